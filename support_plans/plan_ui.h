// Small pieces the support-plan screens share: memos that open the text editor on a double-click.
//
// The pieces the plan frames build from: pages, help and diagnosis panels, the agreement list and
// its menu, its progress bar, opening the plan header and the newest evaluation, saving it, the
// indication line.
#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDate;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QVBoxLayout;
class QWidget;
namespace db {
class DataSource;
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class Form;
class TabPager;
class TrackBar;
}  // namespace ui

namespace planui {

inline const QString kMemoHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

// A memo on Field of DS with the hint above; a double-click on it, unless it is read-only, opens
// the text editor on the same column (no title).
ui::DBMemo* Memo(QWidget* parent, const QString& name, db::DataSource* DS, const QString& Field);

// The editor round on the current row of Q: false at once without a row; otherwise DS is bound
// to Q while the row is edited, show (the values the controls cannot take from DS) runs, and the
// form opens modally. Accepted: the row is put back into edit mode when needed and accepted()
// gives the result (it writes and posts); not accepted: the changes are undone, false.
bool EditRow(ui::Form& form, db::DataSource& DS, db::Query& Q, const std::function<void()>& show,
             const std::function<bool()>& accepted);

// --- the building blocks of the plan frames' pages ---

QWidget* NewPage(QWidget* parent, const char* name);
// A query of a frame, writing to Table (keyed by Ident) unless it is null.
db::Query* FrameQuery(QObject* owner, const char* name, const char* Table);
// The frame's pager "pcOnderst", filling the frame.
ui::TabPager* FramePager(QWidget* frame);
// A plan panel beside (Stacked: above) an evaluation panel, captioned " Ondersteuningsplan - " and
// " Evaluatie - " plus the subject; each has a column layout.
std::pair<QGroupBox*, QGroupBox*> Split(QWidget* page, const QString& subject, bool Stacked = false);
// A panel caption naming a long text keeps the panel's width: the text is cut, whole in the hint.
void SetCaption(QGroupBox* box, const QString& caption);
QVBoxLayout* Box(QWidget* w);
void Labelled(QWidget* panel, const QString& label, QWidget* control, int stretch = 1);
// Radio buttons in a row (or a column); the id is the index.
QButtonGroup* Radio(QWidget* panel, const QString& title, const QStringList& texts, const char* name, bool column = false);
void SetIndex(QButtonGroup* g, int index);
int Index(QButtonGroup* g);
ui::DBEdit* Edit(QWidget* parent, const QString& field, db::DataSource* ds);
QDateEdit* DatePicker(QWidget* parent, const QString& name);
// Posts a dataset that is being edited (with Insert also one being inserted); a refusal is
// logged as "<" + LogClass + ".Save>: " + what and gives false.
bool PostPending(db::Dataset& Q, const QString& LogClass, const QString& what, bool withInsert = true);

// The "Hulpverlening" page's plan side: existing support Ja/Nee and the three contact persons.
struct HulpPanel {
    QButtonGroup* rgHulp;
    QWidget* pcHulp;
};
// The evaluation side gets the evaluation of that help (HulpStand of DSEval).
HulpPanel BuildHulp(QWidget* plan, QWidget* eval, db::DataSource* DSPP, db::DataSource* DSEval);

// The "Diagnose" page's plan side: diagnosis Ja/Nee, the standard text and the three diagnoses
// with their research dates and "Nog onbekend" ticks.
struct DiagnosePanel {
    QButtonGroup* rgDiagnose;
    QButtonGroup* rgDiagTekst;
    QWidget* pcDiagnose;
    QDateEdit* EOnderzoekDate[3];
    QCheckBox* cbOnbekend[3];
};
// The evaluation side gets the evaluation of diagnosis and treatment and its current state.
DiagnosePanel BuildDiagnose(QWidget* plan, QWidget* eval, db::DataSource* DSPP, db::DataSource* DSEval);
// The research date column of diagnosis i (0 to 2).
QString OnderzoekDateField(int i);
// The pickers and ticks from the plan header: the empty date ticks "Nog onbekend".
void ShowDiagnoseDates(const DiagnosePanel& p, db::Dataset& PP);
// The plan header's diagnosis and help answers and research dates from the controls; a ticked
// "Nog onbekend" stores the empty date.
void StoreAnswers(const HulpPanel& h, const DiagnosePanel& d, db::Dataset& PP);
// Runs a handler; an exception is logged as "<" + LogClass + "." + where + ">: " and its text.
void Guard(const QString& LogClass, const QString& where, const std::function<void()>& run);
// Writes the text of every data-aware control below w that is still being typed into.
void CommitEdits(QWidget* w);

// The "Datum / Planning" page: the plan panel with the plan date and the child-check reminder above
// the evaluation panel with the evaluation date; both panels end in a stretch (the planning lists
// go above it).
struct DatumPanel {
    QDateEdit* EPlanDatum;
    QLabel* LKindcheck;
    QDateEdit* EEvalDatum;
};
DatumPanel BuildDatum(QWidget* page, const QString& PlanLabel, const QString& EvalLabel);
// "Denk aan de kindcheck (laatst gedaan op " + the date + End.
QString KindcheckText(const QDate& Date, const QString& End);

// The result agreements of the "Resultaten" page's plan side: the list, its two memos (shown only
// with agreements) and its menu with the add, change and delete items Items. Act runs one of them
// (0, 1, 2), guarded under LogClass.
struct AgreementPanel {
    ui::DBGrid* GridAfs;
    QWidget* PAfsMemos;
    QMenu* PopupAfs;
    QAction* Items[3];
};
AgreementPanel BuildAgreements(QWidget* owner, QGroupBox* plan, db::DataSource* DSAfs, db::Query* QAfs,
                               const QStringList& Items, const QString& LogClass, const std::function<void(int)>& Act);
// The agreement menu's operations on the list QAfs: 0 add (for ClientId and Product), 1 change,
// 2 delete; a pending edit is posted first, the list re-read and put into edit mode after.
void AgreementAction(db::Query& QAfs, int Action, int ClientId, int Product, const QString& LogClass);

// The evaluation side of an agreement: "Huidige stand van zaken resultaat" with its two memos of
// DSAfs, and below it "Resultaat voortgang: " with a track bar and its per cent; leaving the bar
// writes PercGereed of QAfs unless Busy (logged under LogClass).
struct ProgressPanel {
    QGroupBox* PAfsStand;
    ui::TrackBar* TBVoortgang;
    QLabel* LVoortgang;
    QLabel* LVoortgangTitel;
};
ProgressPanel BuildProgress(QWidget* owner, QWidget* eval, db::DataSource* DSAfs, db::Query* QAfs,
                            const std::function<bool()>& Busy, const QString& LogClass);
// The current agreement's progress and the plan and evaluation captions naming it; the plain
// captions without one.
void ShowAgreement(db::Query& QAfs, const ProgressPanel& p, QGroupBox* plan, QGroupBox* eval);

// Opens the plan header by Sql; a client without one gets it from the plan dialog's Insert of
// Product, and it is opened again. False when there is still none.
bool OpenPlanHeader(db::Query& QPP, const QString& Sql, const db::Params& Params, int ClientId, int Product);
// Opens the client's evaluations of the service, newest first, adds one when there is none, and
// puts the newest into edit mode.
void OpenEval(db::Query& QEval, int ClientId, int Product);
// The newest evaluation posted with Datum (and re-read), or a pending one cancelled when there is
// none; false when refused.
bool SaveEval(db::Query& QEval, const QDate& Datum, const QString& LogClass);

// The client's indication line of the service: the row of indhistory with the latest end.
// Hours: true gives "Begeleidingsuren: " in hours and minutes, false "Uren: " as "0.00".
QString IndicatieLine(int ClientId, int Product, bool Hours);

}  // namespace planui
