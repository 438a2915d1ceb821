// TFEditLogboekBase: what the journal-entry editors of the logboek services share.
#include "hours/edit_logboek_base.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "hours/log_form.h"
#include "hours/log_records.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Loads one logboek row into the query QLog, lets the user edit it in a modal dialog and stores it
// again; a row can also be inserted, moved or deleted. EditEntry is the central path: LoadRow
// reads the row, virtual hooks fill the grid and the check list, the dialog runs, and SaveLinks
// and Save write the result. InsertDateTime writes a row first and hands its key to EditEntry,
// while UpdateDateTime and Delete reuse LoadRow without opening the dialog. These paths share QLog
// and the flag Loading, which silences dataset events and has to be reset once loading is done.
QString EditLogboekBaseF(const char* name) { return QString::fromLatin1(name); }
// Without a logged-in user no right is granted, so callers need no null check of their own.
bool EditLogboekBaseRight(int recht) { return FUser && FUser->IsBevoegd(recht); }
int EditLogboekBaseUserId() { return FUser ? FUser->Ident() : 0; }

TFCvsComProc& EditLogboekBaseComProc() {
    // The global object is created on first use and then shared, so a caller can rely on the
    // reference whatever ran before.
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

const QString kDeclaredNoMove = QStringLiteral("Deze uren zijn al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren.");
const QString kDeclaredNoDelete = QStringLiteral("Uren zijn al gedeclareerd. Verwijderen is niet meer mogelijk.");

}  // namespace

// Builds the widgets and binds them to the queries, but loads nothing: the queries get their
// connection and SQL later, in LoadRow and the hooks. Subclass constructors run after this one, so
// they can rename widgets and set the captions of LInd and LList.
TFEditLogboekBase::TFEditLogboekBase(const QString& name, QWidget* parent) : ui::Form(parent) {
    setObjectName(name);
    // The queries are direct children of the form on purpose: LoadRow finds them through that
    // parentage to set their connection.
    QLog = new db::Query(this);
    QMw = new db::Query(this);
    QInd = new db::Query(this);
    DSLog.SetDataSet(QLog);
    DSMw.SetDataSet(QMw);
    DSInd.SetDataSet(QInd);

    Pleft = new QWidget(this);
    Pleft->setObjectName(QStringLiteral("Pleft"));
    auto* grid = new QGridLayout(Pleft);
    int row = 0;
    const logform::TEntryFields fields =
        logform::AddEntryFields(Pleft, grid, row, &DSLog, &DSMw, EditLogboekBaseF("eBegin"), EditLogboekBaseF("DBEdit1"));
    eBegin = fields.Datum;
    Tijd = fields.Tijd;
    EOnderwerp = fields.Onderwerp;
    LUMedw = fields.Medw;
    eUren = new TFrEditTime(Pleft);
    eUren->setObjectName(QStringLiteral("eUren"));
    logform::AddRow(Pleft, grid, row, QStringLiteral("Uren:"), eUren);

    cbVertrouwelijk = logform::AddFlag(Pleft, grid, row, QStringLiteral("Registratie is vertrouwelijk"),
                                       EditLogboekBaseF("cbVertrouwelijk"), &BInfo, EditLogboekBaseF("BInfo"));
    cbBelangrijk = logform::AddFlag(Pleft, grid, row, QStringLiteral("Registratie is belangrijk"), EditLogboekBaseF("cbBelangrijk"),
                                    &BInfo2, EditLogboekBaseF("BInfo2"));

    LInd = new QLabel(Pleft);
    LInd->setObjectName(QStringLiteral("LInd"));
    grid->addWidget(LInd, row++, 0, 1, 2);
    DBGridDoc = new ui::DBGrid(Pleft);
    DBGridDoc->setObjectName(QStringLiteral("DBGridDoc"));
    DBGridDoc->SetDataSource(&DSInd);
    // The columns are bound by name, so each SQL statement a LoadGrid override runs has to deliver
    // ident, Oms, BeginDate and EndDate, if necessary through aliases. SelectedSource reads ident
    // as well.
    DBGridDoc->AddColumn(EditLogboekBaseF("ident"), QStringLiteral("Ref.nr."), 50);
    DBGridDoc->AddColumn(EditLogboekBaseF("Oms"), QStringLiteral("Omschrijving"), 160);
    DBGridDoc->AddColumn(EditLogboekBaseF("BeginDate"), QStringLiteral("Begindatum"), 75, {}, QStringLiteral("dd-mm-yyyy"));
    DBGridDoc->AddColumn(EditLogboekBaseF("EndDate"), QStringLiteral("Einddatum"), 75, {}, QStringLiteral("dd-mm-yyyy"));
    DBGridDoc->setMinimumHeight(90);
    grid->addWidget(DBGridDoc, row++, 0, 1, 2);

    PRight = new QWidget(this);
    PRight->setObjectName(QStringLiteral("PRight"));
    auto* right = new QVBoxLayout(PRight);
    right->setContentsMargins(0, 0, 0, 0);
    LList = new QLabel(PRight);
    right->addWidget(LList);
    List = new ui::GroupCheckList(PRight);
    List->setMinimumWidth(260);
    right->addWidget(List);

    BRaportage = new QPushButton(QStringLiteral("Rapportage wijzigen"), this);
    BRaportage->setObjectName(QStringLiteral("BRapportage"));
    auto* panels = new QHBoxLayout;
    panels->addWidget(Pleft, 3);
    panels->addWidget(PRight, 2);
    auto* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    buttons->insertWidget(0, BRaportage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eBegin);
    SetLastControl(BOK);
    SetWantsReturn(List);
    SetWantsReturn(DBGridDoc);

    connect(BRaportage, &QPushButton::clicked, this,
            [this] { RunGuarded(EditLogboekBaseF("BRaportageClick"), [this] { RaportageClick(); }); });
    connect(BInfo, &QToolButton::clicked, this, [] {
        FMess->Message(QStringLiteral("Een vertrouwelijke registratie wordt rood weergegeven en rapportage kan alleen "
                                      "door de schrijver worden ingezien."),
                       2);
    });
    connect(BInfo2, &QToolButton::clicked, this, [] { logform::ShowImportantInfo(); });
    // The date: a change reloads the grid of the new date, except while an entry is loaded.
    connect(QLog, &db::Dataset::fieldChanged, this, [this](int field) {
        // The cheap flags are tested first, so the field lookup runs only while the dialog is
        // open. Changes to other fields are ignored, because the grid depends on the date alone.
        if (Loading || !IsShowingModal() || field != QLog->FieldByName(EditLogboekBaseF("Datum")).Index()) return;
        LoadGrid(EditDate());
    });
}

// --- helpers -------------------------------------------------------------------------------------

QDate TFEditLogboekBase::EditDate() const {
    // With no row loaded the result is a null date instead of a read from an empty dataset.
    if (!QLog->Active() || QLog->IsEmpty()) return {};
    return QLog->FieldByName(EditLogboekBaseF("Datum")).AsDate();
}

int TFEditLogboekBase::SelectedSource() const {
    // 0 stands for "no grid row", and EditEntry stores it as such in Source_Id when the grid is
    // closed or empty.
    if (!QInd->Active() || QInd->IsEmpty()) return 0;
    return QInd->FieldByName(EditLogboekBaseF("ident")).AsInteger();
}

void TFEditLogboekBase::SetWidth(int Width) { resize(Width, height()); }

void TFEditLogboekBase::Discard() {
    // Cancel is called only in edit mode, so this can be used at any point, also before the first
    // load or after a save.
    if (QLog->Active() && QLog->InEditMode()) QLog->Cancel();
}

bool TFEditLogboekBase::MaySeeReport() const {
    // Judged by the values LoadRow kept and not by the fields or the check box, so ticking or
    // clearing the confidential box, or choosing another employee, does not change who may see the
    // report while the dialog is open.
    return TFLogRecords::MaySeeReport(storedConfidential_, storedMedw_);
}

// Makes Id the current entry: QLog holds its row, and ClId, LogId and the stored values are copied
// from it. The hooks use those members, so they have to run after this. On false QLog is closed,
// while the members still hold the values of the entry before.
bool TFEditLogboekBase::LoadRow(int Id) {
    // Pending edits of the previous entry are cancelled before QLog gets a new statement.
    Discard();
    // Covers the queries that subclasses add with this form as parent too, such as QDoel or QRes.
    // A query with another parent would be left without this connection.
    for (db::Query* q : findChildren<db::Query*>(Qt::FindDirectChildrenOnly)) q->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QLog, QStringLiteral("select * from logboek where Ident=:Id"), {{EditLogboekBaseF("Id"), Id}})) {
        QLog->Close();
        return false;
    }
    ClId = QLog->FieldByName(EditLogboekBaseF("Client_Id")).AsInteger();
    LogId = QLog->FieldByName(EditLogboekBaseF("Ident")).AsInteger();
    // Kept apart from the fields, because the user can change both in the dialog while
    // MaySeeReport has to go by what was stored.
    storedMedw_ = QLog->FieldByName(EditLogboekBaseF("Medw_Id")).AsInteger();
    storedConfidential_ = QLog->FieldByName(EditLogboekBaseF("Vertrouwelijk")).AsInteger() != 0;
    return true;
}

// --- operations ----------------------------------------------------------------------------------

int TFEditLogboekBase::Insert(int ClientId, int Prod, int Value) {
    const QDateTime now = QDateTime::currentDateTime();
    // The clock is read once, so date and time belong to the same moment even around midnight.
    // Seconds are dropped: 14:37:52 becomes 14:37:00.
    return InsertDateTime(ClientId, Prod, Value, now.date(), QTime(now.time().hour(), now.time().minute()));
}

int TFEditLogboekBase::InsertDateTime(int ClientId, int Prod, int Value, const QDate& Datum, const QTime& Tijd_) {
    if (!FData) return 0;
    // InsertThenEdit receives the steps as callbacks: write the row, run the dialog, cancel
    // pending edits and remove the new row. The row needs its key before the dialog opens, because
    // the link rows written by SaveLinks refer to LogId.
    return TFLogRecords::InsertThenEdit(
        [&] {
            // Jaar and Week come as a pair from WeekOf, so Jaar is not simply taken from the year
            // of Datum. EditEntry and UpdateDateTime compute the pair again whenever they store a
            // date.
            const TFLogRecords::TWeek week = TFLogRecords::WeekOf(Datum);
            db::Query q(&FData->DBConnection);
            // The column name from NewRowColumn is pasted into the statement, since a column
            // cannot be a bound parameter; a hook must therefore return a fixed name. All values
            // are bound.
            if (!FData->ExecSQL(q,
                                QStringLiteral("insert into logboek (Client_Id, Datum, Tijd, Medw_Id, Product, ") +
                                    NewRowColumn() +
                                    QStringLiteral(", Jaar, Week) values (:Client, :Datum, :Tijd, :Medw, :Product, "
                                                   ":Value, :Jaar, :Week)"),
                                {{EditLogboekBaseF("Client"), ClientId},
                                 {EditLogboekBaseF("Datum"), Datum},
                                 {EditLogboekBaseF("Tijd"), Tijd_},
                                 {EditLogboekBaseF("Medw"), EditLogboekBaseUserId()},
                                 {EditLogboekBaseF("Product"), Prod},
                                 {EditLogboekBaseF("Value"), Value},
                                 {EditLogboekBaseF("Jaar"), week.Jaar},
                                 {EditLogboekBaseF("Week"), week.Week}}))
                return 0;
            return static_cast<int>(q.LastInsertId());
        },
        [this](int id) { return EditEntry(id); }, [this] { Discard(); },
        [this](int id) {
            // Removal runs under Loading, so the date handler does not reload the grid for a row
            // that is going away.
            Loading = true;
            TFLogRecords::RemoveNewLog(id);
            Loading = false;
        });
}

// Runs the whole dialog for an existing row. The order matters: row, employees, grid, list, edit
// mode, permission, controls, dialog, links, row. The result is true only when the user accepted
// and Save reported success.
bool TFEditLogboekBase::EditEntry(int Id) {
    Accept = false;
    // MayOpen can disable this panel for one entry, so it is enabled again before the next.
    Pleft->setEnabled(true);
    Loading = true;
    if (!FData || !LoadRow(Id)) {
        Loading = false;
        return false;
    }
    try {
        // The employee choices depend on the region of the client, and ClId is only known once
        // LoadRow has run.
        TFCvsComProc::GetUsersInRegio(*QMw, EditLogboekBaseComProc().GetClientRegio(ClId));
        // The grid goes first, because an AfterLoad override may look at QInd to decide whether
        // there is a list to show.
        LoadGrid(EditDate());
        AfterLoad();
        QLog->Edit();
    } catch (...) {
        // Left at true, the flag would keep the date handler silent for later entries as well, so
        // it is reset before the exception moves on.
        Loading = false;
        throw;
    }
    Loading = false;
    // Asked after loading, because the answer depends on fields of QLog. By then the row is in
    // edit mode, hence the Discard on refusal.
    if (!MayOpen()) {
        Discard();
        return false;
    }
    setWindowTitle(TFCvsComProc::ProductToStr(QLog->FieldByName(EditLogboekBaseF("Product")).AsInteger()) +
                   QStringLiteral(" urenregistratie"));
    eUren->SetSign(true);
    eUren->SetTime(QLog->FieldByName(EditLogboekBaseF("Uren")).AsFloat());
    Tijd->setTime(QLog->FieldByName(EditLogboekBaseF("Tijd")).AsTime());
    // Set even when the box is hidden below, because accepting writes its state back: a hidden
    // confidential entry is stored as 1 again and does not lose its mark.
    cbVertrouwelijk->setChecked(storedConfidential_);
    cbBelangrijk->setChecked(QLog->FieldByName(EditLogboekBaseF("Belangrijk")).AsInteger() != 0);
    const bool see = MaySeeReport();
    cbVertrouwelijk->setVisible(see);
    BInfo->setVisible(see);
    BRaportage->setEnabled(see);
    const int source = QLog->FieldByName(EditLogboekBaseF("Source_Id")).AsInteger();
    // Moves the grid to the row the entry already counts against, since SelectedSource takes the
    // current row when saving. This happens after Loading was reset, so a handler on row changes
    // can react to the move.
    if (source != 0 && QInd->Active() && !QInd->IsEmpty()) QInd->Locate(EditLogboekBaseF("ident"), source);
    LUMedw->setEnabled(EditLogboekBaseRight(Recht::JournaalWijzigen));
    SetFirstControl(Pleft->isEnabled() ? static_cast<QWidget*>(eBegin) : static_cast<QWidget*>(List));

    ShowModal();
    if (!Accept) {
        Discard();
        return false;
    }
    // The report editor works on the same QLog while the dialog is open, so edit mode is checked
    // again before fields are set.
    if (!QLog->InEditMode()) QLog->Edit();
    // Has to come before Save: an override may still change fields of QLog, as TFEditLogging does
    // with Beschrijving, and those changes go along with the row.
    SaveLinks();
    // The date may have been changed in the dialog, so year and week are derived anew from the
    // field.
    const TFLogRecords::TWeek week = TFLogRecords::WeekOf(EditDate());
    QLog->FieldByName(EditLogboekBaseF("Jaar")).SetAsInteger(week.Jaar);
    QLog->FieldByName(EditLogboekBaseF("Week")).SetAsInteger(week.Week);
    QLog->FieldByName(EditLogboekBaseF("Tijd")).SetAsTime(Tijd->time());
    QLog->FieldByName(EditLogboekBaseF("Uren")).SetAsFloat(eUren->GetTime());
    QLog->FieldByName(EditLogboekBaseF("Vertrouwelijk")).SetAsInteger(cbVertrouwelijk->isChecked() ? 1 : 0);
    QLog->FieldByName(EditLogboekBaseF("Belangrijk")).SetAsInteger(cbBelangrijk->isChecked() ? 1 : 0);
    QLog->FieldByName(EditLogboekBaseF("Source_Id")).SetAsInteger(SelectedSource());
    return editdlg::Save(*QLog);
}

// Checks run from hard to soft: the row must exist, Refused may block it, and only then does the
// declared state count. Source_Id and the links stay as they are; only date, week, time and hours
// change.
bool TFEditLogboekBase::UpdateDateTime(int Id, const QDate& Datum, const QTime& Tijd_, double Uren) {
    if (!FData) return false;
    Loading = true;
    const bool found = LoadRow(Id);
    Loading = false;
    if (!found) return false;
    if (Refused(false)) return false;
    if (QLog->FieldByName(EditLogboekBaseF("Gedeclareerd")).AsInteger() != 0) {
        // Moving within its day changes nothing that was declared: not stored, no question.
        if (TFLogRecords::SameMinutes(Uren, QLog->FieldByName(EditLogboekBaseF("Uren")).AsFloat()) &&
            Datum == QLog->FieldByName(EditLogboekBaseF("Datum")).AsDate())
            return false;
        if (EditLogboekBaseRight(Recht::JournaalWijzigen)) {
            // Only answer 6 continues; any other result leaves the row untouched, as edit mode has
            // not started yet.
            if (FMess->Message(DeclaredMoveQuestion(), 3, 1) != 6) return false;
        } else {
            FMess->Message(kDeclaredNoMove, 3);
            return false;
        }
    }
    // Setting Datum raises fieldChanged; the flag keeps the handler from reloading the grid for
    // it.
    Loading = true;
    QLog->Edit();
    const TFLogRecords::TWeek week = TFLogRecords::WeekOf(Datum);
    QLog->FieldByName(EditLogboekBaseF("Datum")).SetAsDate(Datum);
    QLog->FieldByName(EditLogboekBaseF("Jaar")).SetAsInteger(week.Jaar);
    QLog->FieldByName(EditLogboekBaseF("Week")).SetAsInteger(week.Week);
    QLog->FieldByName(EditLogboekBaseF("Tijd")).SetAsTime(Tijd_);
    QLog->FieldByName(EditLogboekBaseF("Uren")).SetAsFloat(Uren);
    Loading = false;
    return editdlg::Save(*QLog);
}

bool TFEditLogboekBase::Delete(int Id) {
    if (!FData) return false;
    Loading = true;
    const bool found = LoadRow(Id);
    Loading = false;
    if (!found) return false;
    if (Refused(true)) return false;
    // Compares with 1 and not with "not 0" as UpdateDateTime does: another nonzero value passes
    // here and is handed to DeleteLog below.
    if (QLog->FieldByName(EditLogboekBaseF("Gedeclareerd")).AsInteger() == 1) {
        FMess->Message(kDeclaredNoDelete, 0);
        return false;
    }
    // Read now because QLog is closed before the delete, after which its fields can no longer be
    // used.
    const QDate datum = QLog->FieldByName(EditLogboekBaseF("Datum")).AsDate();
    const int product = QLog->FieldByName(EditLogboekBaseF("Product")).AsInteger();
    const int gedeclareerd = QLog->FieldByName(EditLogboekBaseF("Gedeclareerd")).AsInteger();
    if (!editdlg::AskDelete(QStringLiteral("Rapportage van \"") +
                            QLocale::system().toString(datum, QLocale::ShortFormat) + QStringLiteral("\" Verwijderen?")))
        return false;
    QLog->Close();
    QString refusal;
    if (!TFLogRecords::DeleteLog(Id, product, DeletesGoalLinks(), gedeclareerd, &refusal)) {
        // DeleteLog can give its own reason through refusal; when it leaves the text empty, the
        // general message is shown.
        FMess->Message(refusal.isEmpty() ? editdlg::kNotDeleted : refusal, 1);
        return false;
    }
    return true;
}

// --- the dialog ----------------------------------------------------------------------------------

bool TFEditLogboekBase::CanAccept() {
    // The list rule goes first, so the question about zero hours is not asked for an entry that
    // would be refused anyway.
    if (!ListAccepted()) return false;
    if (TFLogRecords::Minutes(eUren->GetTime()) == 0 &&
        FMess->Message(QStringLiteral("De registratie uren zijn 0. De registratie toch accepteren?"), 3, 1) != 6)
        return false;
    return true;
}

void TFEditLogboekBase::RaportageClick() {
    // Only the report text is written here; the rest of the entry waits for Accepteren.
    if (MaySeeReport()) TFLogRecords::EditReport(*QLog, QStringLiteral("logboek"), LogId);
}
