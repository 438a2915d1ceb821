// TFEditIncident: the incident editor and service. Client incidents (type 0, subject a client)
// and employee incidents (type 1, subject an employee): create, edit, delete, announce, and the
// removal of all incidents of a deleted client or employee.
//
// Responsible employees are looked up when they are needed: for a client incident the MIC
// manager and handler of the reporter's team, for an employee incident the MIM manager of the
// settings. The distribution list of an employee incident is written at once, row by row; a new
// incident whose editor is cancelled takes its distribution rows along.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimeEdit;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

namespace incident {

// Note categories and groups of the incident notifications.
constexpr int kCatMicMeld = 87, kCatMimMeld = 88, kCatMicGereed = 89, kCatMimGereed = 90;
constexpr int kGroepClient = 9, kGroepMedw = 10;

// The MIC manager and handler of the team of an employee (0 when none).
struct MicResponsible {
    int manager = 0;
    int handler = 0;
};
MicResponsible MicOf(int medwId);
// The MIM manager of the settings; 0 when none.
int MimManager();

// The SQL of the reporter's (or any employee's) name: first name, prefix and last name joined by
// single blanks.
QString MedwNameSql(const QString& alias);
// An employee's full name, "" when not found.
QString MedwName(int medwId);
// A client's display name ("AchterNaam, AchterNaamTV, Roepnaam"), "" when not found.
QString ClientName(int clientId);

// The state of an incident as stored now (another workstation may have changed it).
struct Stored {
    bool found = false;  // present and not deleted
    int type = 0;
    int reporter = 0;
    int subject = 0;
    bool gereed = false;
};
Stored Read(int ident);

// The code-table text of a value; the first entry ("Nog Invullen") for one outside the table.
QString MeldingText(int value);
QString SoortText(int value);
QString SoortCode(int value);
QString ErnstText(int value);

}  // namespace incident

class TFEditIncident : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIncident(QWidget* parent = nullptr);
    ~TFEditIncident() override;

    // Creates an incident of IncType with reporter MwId and subject ClientId and edits it; true
    // when accepted. Refused (no one to receive it): told, nothing written, false.
    bool Insert(db::Dataset& Q, int MwId, int ClientId, int IncType);
    // The modal editor on Q's current row, read-only unless EditFlag; true when accepted.
    bool Edit(db::Dataset& Q, bool EditFlag);
    // Marks the current incident deleted after the question; true when stored.
    bool Delete(db::Dataset& Q);

    // Hard deletes every client incident (DelAllMIC) or employee incident (DelAllMIM) of the
    // person, deleted ones included, with their notes and distribution rows. No question, no
    // notification. They run inside the caller's transaction and stop at the first statement
    // that fails (false), so the caller rolls the whole removal back.
    bool DelAllMIC(int BetrokkenId);
    bool DelAllMIM(int BetrokkenId);

    // The report notifications of Q's current incident; the notes written.
    int MeldIncident(db::Dataset& Q);
    // The completion notifications of Q's current incident, once its completion is stored; the
    // notes written.
    int GereedMeldIncident(db::Dataset& Q);

    // The distribution list's "Medewerker toevoegen": the employees chosen. Unset: the
    // multi-select employee picker. False when cancelled.
    std::function<bool(QList<int>& chosen)> PickEmployees;
    // Adds the chosen employees to the distribution list of incident IncId, skipping the
    // reporter, the MIM manager and those listed already; the number added.
    int AddVerdeling(int IncId, int Reporter, const QList<int>& chosen);
    void BInsertClick();
    void BDeleteClick();
    void LoadVerdeling();

    static inline const QString kNoMic = QStringLiteral(
        "Voor jouw team is geen MIC-Manager en MIC-Afhandelaar aangewezen, neem contact op met de teammanager!");
    static inline const QString kNoMim =
        QStringLiteral("In orvat is geen MIM-Manager aangewezen, neem contact op met de systeem beheerder!");
    static inline const QString kNotFilled =
        QStringLiteral("De \"Melding\", \"Soort\" en \"Ernst\" van het incident moeten ingevuld zijn.");
    static inline const QString kWarning =
        QStringLiteral("Bij acuut gevaar of een dreiging bel je altijd direct je leidinggevende !");

    db::Query* QIncident;
    db::Query* QVerdeling;
    db::DataSource DS;
    db::DataSource DSVerdeling;
    ui::DBDateEdit* EDatum;
    QTimeEdit* ETijd;
    ui::DBEdit* ELocatie;
    ui::DBEdit* EPlaats;
    QComboBox* CBSoort;
    QComboBox* CBMelding;
    QComboBox* CBErnst;
    ui::DBMemo* MOms;
    ui::DBMemo* MBetrokkenen;
    ui::DBMemo* MVerbetering;
    QWidget* PClient;
    QLabel* LAfhandelaar;
    QLabel* LWarning;
    QWidget* PVerdeling;
    ui::DBGrid* GVerdeling;
    QPushButton* BInsert;
    QPushButton* BDelete;
    QMenu* PopupVerdeling;
    QLabel* LManager;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool DelAll(int Type, int BetrokkenId);
    bool editable_ = false;
    int incId_ = 0;
    int reporter_ = 0;
};

extern TFEditIncident* FEditIncident;
TFEditIncident& EditIncident();
