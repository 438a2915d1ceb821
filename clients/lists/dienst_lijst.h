// The description of one service client list: everything in which the seven lists of the
// services tab differ (service table and flag, texts, extra column, rights, menu extras, the
// dossier member), and the list statement built from it on the all-clients query.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TFrDienst;

namespace dienstlijst {

// The extra list column of some services.
enum class Extra { None, ConType, TrajectOms, Ordernrs };

struct TDienstLijst {
    int Product;
    QString FrameName;   // "FrOZL", ...
    QString Table;       // the service table ("zin", ...)
    QString Flag;        // the client flag ("pZin", ...)
    QString Prefix;      // of the service's columns in the all-clients query ("zin", ...)
    QString Name;        // in "Bestaande Cliënt toevoegen aan ..." and "Cliënt verwijderen van ..."
    QString Caption;     // the list panel
    QString Label;       // the service label of the top bar
    QString Help;
    QString AlertTitle;  // prefix of the alerts window title
    QString HistText;    // history line when the client leaves the service
    QString BackHint;
    QString EditCaption;  // "Cliëntgegevens wijzigen" (OZL spells it without diaeresis)
    int FaseAfterAdd;     // phase chosen after adding an existing client
    bool PlanRow;         // a personal plan row on adding an existing client
    bool GotoLog;         // GotoLogReg reaches this list
    bool MainOpdr;        // the service table carries the main commissioner (Main_Opdr_Id)
    bool PlainUWVTexts;   // the UWV columns use the plain status texts
    bool HideClIdent;
    bool Functies;        // the top bar has the functions part
    Extra ExtraColumn;
    // The member that shows the client's dossier; empty until the service's subsystem has one.
    std::function<TFrDienst*(QWidget*)> Member;
};

// The seven lists in the order of the services tab (OZL, OMD, Con, Job, Alg, UWV, UWVJob).
const QList<TDienstLijst>& All();
// The list of a product; nullptr for a product without one.
const TDienstLijst* ForProduct(int Product);

// The status text of a service column ("strOZL" ... "strUWVJob") for a status in a list;
// empty when the status has none.
QString StatusText(const TDienstLijst& d, const QString& column, int status);

// The list statement: one row per active client of the service that has its service row, with
// the columns of the list; `regionCondition` is on "cl.Regio_Id" (made by code, never by input)
// and `order` is "order by ..." on the alias "a" or empty.
QString ListSql(const TDienstLijst& d, const QString& regionCondition, const QString& order);

// The sort keys: 0 Voornaam, 1 Achternaam, 2 Kenmerk, 3 Kenmerk2.
QString OrderSql(int sortType);

}  // namespace dienstlijst
