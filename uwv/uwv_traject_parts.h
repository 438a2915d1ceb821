// The parts the UWV re-integration and jobcoaching trajectory pages share: the header with the
// commissioner and its contact person, and the trajectory's documents grid with its menu; and
// what their two lists share: the list and trajectory pages, and the list's menu.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

namespace uwv {

// Back, "Opdrachtgever:" with its search and clear buttons, the contact panel ("Contactpersoon:",
// search, clear, phone, e-mail), "Traject:" and help, in one row.
struct TrajectHeader {
    QWidget* Widget;
    QToolButton* BTerug;
    QComboBox* cbOpdr;
    QToolButton* BSearchOpdr;
    QToolButton* BClearOpdr;
    QWidget* PContact;
    QComboBox* cbCP;
    QToolButton* BSearchCP;
    QToolButton* BClearCP;
    QLabel* LTel;
    QLabel* LEmail;
    QComboBox* cbTraject;
    QPushButton* BHelp;
};
TrajectHeader MakeTrajectHeader(QWidget* parent);

// The active commissioners (q) into the box, current selected ("" for none).
void FillOpdrBox(QComboBox* box, db::Query& q, int current);
// The commissioner's contact persons still active (q) into the box, current selected.
void FillCPBox(QComboBox* box, db::Query& q, int opdr, int current);
// The contact panel shows with a commissioner; phone and e-mail only of a contact person still
// active for it (found in q).
void ShowContact(QWidget* panel, QLabel* tel, QLabel* email, db::Query& q, int opdr, int cp);

// The documents grid (date, added by, subject, attachment, name) with its menu.
struct TrajectDocs {
    ui::DBGrid* Grid;
    QMenu* Menu;
    QAction* Toevoegen;
    QAction* Gegevens;
    QAction* Verwijderen;
    QAction* Open;
};
// The grid's viewport takes dropped files: install an event filter on it that calls FileDrop.
TrajectDocs MakeTrajectDocs(QWidget* parent, QWidget* menuParent, db::DataSource* source);
// The client's documents of the trajectory (source, detail, master), newest first.
void OpenTrajectDocs(db::Query& q, int ClientId, int Source, int Detail, int MasterId, int LocateId);
// Handles a drag or drop of files on the documents grid: true when the event was taken. The
// files of a drop go to store (when accepting), whose failures are logged as where.
bool FileDrop(QEvent* event, bool accepting, const char* where, const std::function<void(const QStringList&)>& store);

// Where a trajectory's documents are filed, and the documents menu's operations on the list q
// of them (prefix "Cl", no library document, no revision).
struct DocPlace {
    int MasterType, Area, Source, Detail;
};
void InsertDoc(db::Query& q, int ClientId, int TrajectId, const DocPlace& p, int Category);
void InsertDroppedDocs(db::Query& q, int ClientId, int TrajectId, const DocPlace& p, const QStringList& Files);
void EditDocData(db::Query& q, const DocPlace& p);
// "Formulier invullen en opslaan" for the current trajectory of a service's list: a form filled
// in for the client of the dossier row and stored as a document of the trajectory.
void FillInTrajectForm(db::Query& dossier, db::Query& trajects, int Product, const DocPlace& p);
// True when the document went to the recycle bin.
bool DeleteDoc(db::Query& q);
void OpenDoc(db::Query& q);

// The "Trajecten" tab of a UWV service, which both lists hold: two pages without headers, the
// list of the client's trajectories and the page that hosts the one opened, and the list's menu.
struct TrajectListParts {
    QStackedWidget* pcTrajecten;
    QWidget* TabTrajecten;
    QWidget* TabTraject;
    ui::DBGrid* TrajectGrid;

    QMenu* PopupMenu;
    QMenu* AddMenu;
    QAction* TrajectWijzigen;
    QAction* TrajectVerwijderen;
    QAction* FormulierInvullen;
    QAction* SepFact;
    QAction* FacturenOverzicht;
    QAction* HelpInformatie;
};
// The pages fill owner; the grid is bound to source, with the selection colour and a context
// menu. The caller adds the grid's columns and row colours.
void MakeTrajectListPages(TrajectListParts& p, QWidget* owner, db::DataSource* source);
// The trajectory page (made with the tab as parent) fills its tab.
void HostTrajectPage(QWidget* tab, QWidget* page);
// The list's menu, shown at the grid's context menu: the add submenu (an item per kind, named
// "Add<kind>", calling Add with a failure logged as AddWhere), "Traject wijzigen", "Traject
// verwijderen", "Formulier invullen en opslaan", the service's own items (Own), "Facturen
// overzicht" behind its separator and "Help informatie".
void MakeTrajectListMenu(TrajectListParts& p, QWidget* owner, const QString& AddTitle,
                         std::initializer_list<std::pair<const char*, int>> Kinds, const char* AddWhere,
                         const std::function<void(int)>& Add, const std::function<void(QMenu*)>& Own);

// A date picker as the workflows show them: dd-MM-yyyy with a calendar, the empty date at first.
QDateEdit* NewDateEdit(QWidget* parent, const char* name);

// A data-aware edit that stays read-only whatever its dataset allows (invoice numbers, texts
// written by others).
void KeepReadOnly(ui::DBEdit* edit);

// The trajectory row Ident of Table is no longer on the server (removed at another workstation):
// a refused save of it cannot succeed later, so its page lets the user go. False when unknown.
bool RowGone(const QString& Table, int Ident);

// Runs Records (notification writers, which leave a failure to the log) inside the caller's
// transaction; a failed statement among them throws, so the caller rolls all back.
void WriteRecords(const std::function<void()>& Records);

}  // namespace uwv
