// TFEditLogWMO: the journal-entry editor of the WMO/JW-OZL service (product 0, weeklogboek).
#include "hours/edit_log_wmo.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "hours/care_hooks.h"
#include "hours/log_form.h"
#include "hours/log_records.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Runs the modal editor for one weeklogboek row, from loading and checking to saving or removing
// it. Load reads the row and remembers its stored employee, date and confidentiality; OpenCheck
// fills the controls and decides whether changes are allowed; Open shows the dialog and then saves
// through SaveStep inside a transaction. Mode selects the rules, and Change tells afterwards
// whether the save went through. Started is true only while the dialog is shown, so that field and
// row signals raised during loading do nothing. UpdateDateTime takes the same load and save steps
// without showing the dialog.
TFEditLogWMO* FEditLogWMO = nullptr;

namespace {

const QString kClosedAskInsert = QStringLiteral(
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Wil je toch doorgaan?");
const QString kClosedNoInsert =
    QStringLiteral("Deze periode is al afgesloten, Je kunt geen registratie meer toevoegen in deze periode.");
const QString kEditLogWmoDeclaredViewOnly = QStringLiteral(
    "Deze registratie is al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren. Wil je toch doorgaan (alleen "
    "bekijken)?");
// Only the default: the constructor copies it to ClosedSaveInsert_, which a derived editor may
// replace. The other closed-period texts here are used directly and are the same for every derived
// editor.
const QString kClosedSaveInsert = QStringLiteral(
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Registratie toch "
    "toevoegen?");
const QString kClosedNoSaveInsert =
    QStringLiteral("Deze periode is al afgesloten, Je kunt geen registraties meer toevoegen.");
const QString kClosedAskChange = QStringLiteral(
    "Deze periode is al afgesloten, dus deze registratie moet nog gedeclareerd worden! Wijziging toch doorvoeren?");
const QString kClosedNoChange = QStringLiteral(
    "Deze periode is al afgesloten, Je kunt geen wijzigingen in de registratie maken voor deze periode. Deze "
    "wijziging wordt niet doorgevoerd.");

bool EditLogWmoAsk(const QString& text) { return FMess->Message(text, 3, 1) == 6; }
void EditLogWmoError(const QString& text) { FMess->Message(text, 1); }

// Created on first use and then shared through the global pointer, so callers get a reference
// without checking for null.
TFObj_WMO& EditLogWmoWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}
TFCvsComProc& EditLogWmoComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}
// Without a logged-on user each right counts as absent, so the closed-period checks take their
// strictest branch.
bool EditLogWmoRight(int recht) { return FUser && FUser->IsBevoegd(recht); }
int EditLogWmoUserId() { return FUser ? FUser->Ident() : 0; }

QString EditLogWmoF(const char* name) { return QString::fromLatin1(name); }

}  // namespace

TFEditLogWMO::TFEditLogWMO(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditLogWMO"));
    ClosedSaveInsert_ = kClosedSaveInsert;
    InfoText_ = QStringLiteral(
        "Een vertrouwelijke registratie wordt rood weergegeven en de rapportage kan alleen door de schrijver worden "
        "ingezien.");
    setWindowTitle(QStringLiteral("WMO/JW-OZL urenregistratie"));
    QLog = new db::Query(this);
    QMw = new db::Query(this);
    QInd = new db::Query(this);
    QOnderst = new db::Query(this);
    QAfs = new db::Query(this);
    QDoel = new db::Query(this);
    DSLog.SetDataSet(QLog);
    DSMw.SetDataSet(QMw);
    DSInd.SetDataSet(QInd);

    Pleft = new QWidget(this);
    Pleft->setObjectName(QStringLiteral("Pleft"));
    auto* grid = new QGridLayout(Pleft);
    int row = 0;
    const logform::TEntryFields fields =
        logform::AddEntryFields(Pleft, grid, row, &DSLog, &DSMw, EditLogWmoF("eDatum"), EditLogWmoF("EBegin"));
    eDatum = fields.Datum;
    Tijd = fields.Tijd;
    EBegin = fields.Onderwerp;
    LUMedw = fields.Medw;

    // Adds one row of tick box and time editor and moves row on. The event filter on the box is
    // what brings its mouse releases to eventFilter, and from there to HoursBoxClicked; without
    // it, ticking would leave the hours as they were.
    const auto hours = [&](QCheckBox** box, TFrEditTime** edit, const QString& text, const QString& name,
                           const QString& editName) {
        *box = new QCheckBox(text, Pleft);
        (*box)->setObjectName(name);
        (*box)->installEventFilter(this);
        *edit = new TFrEditTime(Pleft);
        (*edit)->setObjectName(editName);
        grid->addWidget(*box, row, 0);
        grid->addWidget(*edit, row, 1);
        ++row;
    };
    hours(&cbReistijd, &eReisTijd, QStringLiteral("Reistijd: "), EditLogWmoF("cbReistijd"), EditLogWmoF("eReisTijd"));
    hours(&cbDirectetijd, &eDirectetijd, QStringLiteral("Directe tijd: "), EditLogWmoF("cbDirectetijd"), EditLogWmoF("eDirectetijd"));
    hours(&cbIndirectetijd, &eIndirectetijd, QStringLiteral("Indirecte tijd: "), EditLogWmoF("cbIndirectetijd"),
          EditLogWmoF("eIndirectetijd"));

    cbNoShow = logform::AddFlag(Pleft, grid, row, QStringLiteral("No show van de client"), EditLogWmoF("cbNoShow"));
    cbVertrouwelijk = logform::AddFlag(Pleft, grid, row, QStringLiteral("Registratie is vertrouwelijk"),
                                       EditLogWmoF("cbVertrouwelijk"), &BInfo, EditLogWmoF("BInfo"));
    cbBelangrijk = logform::AddFlag(Pleft, grid, row, QStringLiteral("Registratie is belangrijk"), EditLogWmoF("cbBelangrijk"),
                                    &BInfo2, EditLogWmoF("BInfo2"));

    const auto notice = [&](const QString& text, const QString& name) {
        auto* l = new QLabel(text, Pleft);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: red"));
        l->setVisible(false);
        grid->addWidget(l, row++, 0, 1, 2);
        return l;
    };
    LReistijdMelding =
        notice(QStringLiteral("(Reistijd kan bij deze indicatie niet gedeclareerd worden!)"), EditLogWmoF("LReistijdMelding"));
    LIndTijdMelding =
        notice(QStringLiteral("(Indirecte tijd kan bij deze indicatie niet gedeclareerd worden!)"), EditLogWmoF("LIndTijdMelding"));

    grid->addWidget(new QLabel(QStringLiteral("Indicatie:"), Pleft), row++, 0, 1, 2);
    DBGridDoc = new ui::DBGrid(Pleft);
    DBGridDoc->setObjectName(QStringLiteral("DBGridDoc"));
    DBGridDoc->SetDataSource(&DSInd);
    DBGridDoc->AddColumn(EditLogWmoF("Ident"), QStringLiteral("Ind.nr."), 50);
    DBGridDoc->AddColumn(EditLogWmoF("twStr"), QStringLiteral("Status"), 80);
    DBGridDoc->AddColumn(EditLogWmoF("ToewijzingNummer"), QStringLiteral("Toewijzing"), 80);
    DBGridDoc->AddColumn(EditLogWmoF("BeginDate"), QStringLiteral("Begindatum"), 75, {}, QStringLiteral("dd-mm-yyyy"));
    DBGridDoc->AddColumn(EditLogWmoF("EndDate"), QStringLiteral("Enddatum"), 75, {}, QStringLiteral("dd-mm-yyyy"));
    DBGridDoc->AddColumn(EditLogWmoF("ProdCode"), QStringLiteral("Prod.code"), 60);
    DBGridDoc->AddColumn(EditLogWmoF("Ondersteuning"), QStringLiteral("Ondersteuning"), 160);
    DBGridDoc->setMinimumHeight(90);
    // The status decides first: the three unassigned states are grey whatever their dates, and the
    // period colour hook is asked only for the others, if it is installed. The background of the
    // current row is set separately, so a selected grey row stays grey on blue.
    DBGridDoc->SetRowStyle([this](int r, ui::CellStyle& style) {
        const QString status = DBGridDoc->Value(r, EditLogWmoF("twStr")).toString();
        if (status == QStringLiteral("Aangemaakt") || status == QStringLiteral("Verzoek") ||
            status == QStringLiteral("Verzoek(o)"))
            style.foreground = QColor(0x80, 0x80, 0x80);
        else if (hourshooks::PeriodColour)
            style.foreground = hourshooks::PeriodColour(DBGridDoc->Value(r, EditLogWmoF("BeginDate")).toDate(),
                                                        DBGridDoc->Value(r, EditLogWmoF("EndDate")).toDate());
        if (r == DBGridDoc->Row()) style.background = QColor(0x71, 0xBB, 0xF2);
    });
    grid->addWidget(DBGridDoc, row++, 0, 1, 2);

    PRight = new QWidget(this);
    PRight->setObjectName(QStringLiteral("PRight"));
    auto* right = new QVBoxLayout(PRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(new QLabel(QStringLiteral("Doelen"), PRight));
    ListView = new ui::GroupCheckList(PRight);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setMinimumWidth(260);
    right->addWidget(ListView);

    BRaportage = new QPushButton(QStringLiteral("Rapportage wijzigen"), this);
    BRaportage->setObjectName(QStringLiteral("BRaportage"));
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
    SetFirstControl(eDatum);
    SetLastControl(BOK);
    SetWantsReturn(ListView);
    SetWantsReturn(DBGridDoc);

    connect(BRaportage, &QPushButton::clicked, this, [this] { RunGuarded(EditLogWmoF("BRaportageClick"), [this] { RaportageClick(); }); });
    // InfoText_ is read at the click and not captured here, so a text set later by a derived
    // constructor is the one shown.
    connect(BInfo, &QToolButton::clicked, this, [this] { FMess->Message(InfoText_, 2); });
    connect(BInfo2, &QToolButton::clicked, this, [] { logform::ShowImportantInfo(); });
    connect(DBGridDoc, &ui::DBGrid::rowDoubleClicked, this,
            [this](int) { RunGuarded(EditLogWmoF("DBGridDocDblClick"), [this] { DblClickIndicatie(); }); });
    // The date: every change reloads the indications of the new date while the dialog is shown.
    connect(QLog, &db::Dataset::fieldChanged, this, [this](int field) {
        // Reacts to the Datum field alone. Load and UpdateDateTime also set or fill this field,
        // but with Started false; OpenCheck loads the indications itself in those cases.
        if (!Started || field != QLog->FieldByName(EditLogWmoF("Datum")).Index()) return;
        LoadIndicaties(EditDate());
    });
    // Another indication can have other declaration rules, so the notices follow the selected row.
    // During loading LoadIndicaties and OpenCheck call SetHints themselves.
    connect(QInd, &db::Dataset::rowChanged, this, [this](int) {
        if (Started) SetHints();
    });
}

// --- small helpers -------------------------------------------------------------------------------

QDate TFEditLogWMO::EditDate() const {
    // An invalid date stands for no loaded entry; LoadIndicaties answers it by closing the
    // indication list.
    if (!QLog->Active() || QLog->IsEmpty()) return {};
    return QLog->FieldByName(EditLogWmoF("Datum")).AsDate();
}

// Gives 0 when no indication can be selected, the same value SaveStep stores in Ind_Id for an
// entry without one.
int TFEditLogWMO::SelectedInd() const {
    if (!QInd->Active() || QInd->IsEmpty()) return 0;
    return QInd->FieldByName(EditLogWmoF("Ident")).AsInteger();
}

// True when either date lies in a declared period of the client. Moving an entry from a declared
// 28 February to an open 3 March therefore still counts as closed. B is looked up only when it is
// valid and differs from A.
bool TFEditLogWMO::Closed(const QDate& A, const QDate& B) {
    return EditLogWmoWmo().PeriodIsDeclared(A, clId) || (B.isValid() && B != A && EditLogWmoWmo().PeriodIsDeclared(B, clId));
}

// Cancels a pending edit and does nothing otherwise, so it can be called on every way out, also
// before the first load.
void TFEditLogWMO::Discard() {
    if (QLog->Active() && QLog->InEditMode()) QLog->Cancel();
}

// Judges by the confidentiality and employee as stored, not by the tick box, so ticking or
// clearing the box in the dialog does not change who may open the report.
bool TFEditLogWMO::MaySeeReport() const { return TFLogRecords::MaySeeReport(storedConfidential_, storedMedw_); }

// The null result for any other box is also the test by which eventFilter ignores boxes without
// hours.
TFrEditTime* TFEditLogWMO::EditorOf(QCheckBox* box) const {
    if (box == cbReistijd) return eReisTijd;
    if (box == cbDirectetijd) return eDirectetijd;
    if (box == cbIndirectetijd) return eIndirectetijd;
    return nullptr;
}

// --- operations ----------------------------------------------------------------------------------

int TFEditLogWMO::Insert(int ClientId, int Prod) {
    const QDateTime now = QDateTime::currentDateTime();
    // Seconds are dropped: an entry made at 14:37:52 gets the time 14:37.
    return InsertDateTime(ClientId, Prod, now.date(), QTime(now.time().hour(), now.time().minute()));
}

// Writes the row first, because the goal and agreement links need its key, and then opens the
// dialog on it. The result is 0 when the insert fails or there is no data module.
int TFEditLogWMO::InsertDateTime(int ClientId, int Prod, const QDate& Datum, const QTime& Tijd_) {
    Mode = mInsert;
    if (!FData) return 0;
    const TFLogRecords::TWeek week = TFLogRecords::WeekOf(Datum);
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q,
                        QStringLiteral("insert into weeklogboek (Client_Id, Datum, Tijd, Medw_Id, Product, Jaar, Week) "
                                       "values (:Client, :Datum, :Tijd, :Medw, :Product, :Jaar, :Week)"),
                        {{EditLogWmoF("Client"), ClientId},
                         {EditLogWmoF("Datum"), Datum},
                         {EditLogWmoF("Tijd"), Tijd_},
                         {EditLogWmoF("Medw"), EditLogWmoUserId()},
                         {EditLogWmoF("Product"), Prod},
                         {EditLogWmoF("Jaar"), week.Jaar},
                         {EditLogWmoF("Week"), week.Week}}))
        return 0;
    // Hands over four steps: getting the new key, editing the entry, cleaning up the dialog state
    // and deleting the row. Deleting needs the same product as the insert.
    return TFLogRecords::InsertThenEdit(
        [&q] { return static_cast<int>(q.LastInsertId()); },
        [this, ClientId](int id) {
            LogId = id;
            // Open returns whether the dialog was accepted, even when the save after it was
            // refused or failed. Change is false in those cases, so it has to be tested too before
            // the new row counts as saved.
            return Load(id) && Open(ClientId) && Change;
        },
        [this] {
            Discard();
            Started = false;
        },
        [Prod](int id) { TFLogRecords::DeleteWeekLog(id, Prod); });
}

bool TFEditLogWMO::Edit(int Id, int ClientId) {
    Mode = mEdit;
    // Load replaces this with the client stored in the row. The parameter matters again only in
    // Open, which falls back to it when the stored client is 0.
    clId = ClientId;
    if (!Load(Id)) return false;
    return Open(ClientId);
}

// Works in a fixed order: OpenCheck puts the stored hours in the editors, the new date and time
// are set, the hours are spread to the new total and SaveStep judges the result against the stored
// values.
bool TFEditLogWMO::UpdateDateTime(int Id, const QDate& Datum, const QTime& Tijd_, double Uren) {
    Change = false;
    Mode = mUpdate;
    if (!Load(Id)) return false;
    // The result needs no test: in mUpdate OpenCheck asks nothing and returns true. It must run
    // before the date is changed and the hours are read, since it fills the time editors and the
    // original hours that SaveStep compares with. The closed-period question comes in SaveStep.
    OpenCheck();
    if (!QLog->InEditMode()) QLog->Edit();
    QLog->FieldByName(EditLogWmoF("Datum")).SetAsDate(Datum);
    QLog->FieldByName(EditLogWmoF("Tijd")).SetAsTime(Tijd_);
    Tijd->setTime(Tijd_);
    TFLogRecords::THours h{Travel_ ? eReisTijd->GetTime() : 0, eDirectetijd->GetTime(), eIndirectetijd->GetTime()};
    h = TFLogRecords::SpreadHours(h, Uren);
    eReisTijd->SetTime(h.Reis);
    eDirectetijd->SetTime(h.Direct);
    eIndirectetijd->SetTime(h.Indirect);
    // A refusal cancels the edit, so the new date, time and hours do not stay pending in QLog.
    if (!SaveStep()) {
        Discard();
        return false;
    }
    if (!editdlg::Save(*QLog)) return false;
    return true;
}

bool TFEditLogWMO::Delete(int Id) {
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select * from weeklogboek where Ident=:Id"), {{EditLogWmoF("Id"), Id}})) return false;
    const QDate datum = q.FieldByName(EditLogWmoF("Datum")).AsDate();
    const int client = q.FieldByName(EditLogWmoF("Client_Id")).AsInteger();
    const int product = q.FieldByName(EditLogWmoF("Product")).AsInteger();
    // In a declared period two conditions hold: the user needs the right to change the journal,
    // and the entry itself must not be declared yet. An undeclared entry in such a period can thus
    // still be removed by someone with that right.
    if (EditLogWmoWmo().PeriodIsDeclared(datum, client)) {
        if (!EditLogWmoRight(Recht::JournaalWijzigen)) {
            EditLogWmoError(QStringLiteral("Deze periode is al afgesloten, Je kunt de registratie niet meer verwijderen."));
            return false;
        }
        if (q.FieldByName(EditLogWmoF("Gedeclareerd")).AsInteger() == 1) {
            EditLogWmoError(QStringLiteral("Deze registratie is al gedeclareerd, Je kunt de registratie niet meer verwijderen."));
            return false;
        }
    }
    if (!EditLogWmoAsk(QStringLiteral("Registratie van \"") + QLocale::system().toString(datum, QLocale::ShortFormat) +
             QStringLiteral("\" Verwijderen?")))
        return false;
    QString refusal;
    // A refusal may come with its own explanation; the general message is used only when it stays
    // empty.
    if (!TFLogRecords::DeleteWeekLog(Id, product, q.FieldByName(EditLogWmoF("Gedeclareerd")).AsInteger(), &refusal)) {
        FMess->Message(refusal.isEmpty() ? editdlg::kNotDeleted : refusal, 1);
        return false;
    }
    return true;
}

// --- opening -------------------------------------------------------------------------------------

bool TFEditLogWMO::Load(int Id) {
    // The dialog object is reused, so the signals are switched off and a pending edit and the old
    // list are dropped before another row is read.
    Started = false;
    Discard();
    TState.Clear();
    ListView->Clear();
    QLog->SetConnection(&FData->DBConnection);
    for (db::Query* q : {QMw, QInd, QOnderst, QAfs, QDoel}) q->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QLog, QStringLiteral("select * from weeklogboek where Ident=:Id"), {{EditLogWmoF("Id"), Id}})) {
        QLog->Close();
        return false;
    }
    // These copies keep the row as it was in the database, while the fields of QLog change during
    // editing. The closed-period rules and MaySeeReport depend on them. clId and LogId must be set
    // before the employee list and FillList, which use them.
    clId = QLog->FieldByName(EditLogWmoF("Client_Id")).AsInteger();
    LogId = QLog->FieldByName(EditLogWmoF("Ident")).AsInteger();
    storedMedw_ = QLog->FieldByName(EditLogWmoF("Medw_Id")).AsInteger();
    storedDate_ = QLog->FieldByName(EditLogWmoF("Datum")).AsDate();
    storedConfidential_ = QLog->FieldByName(EditLogWmoF("Vertrouwelijk")).AsInteger() != 0;
    TFCvsComProc::GetUsersInRegio(*QMw, EditLogWmoComProc().GetClientRegio(clId));
    FillList();
    Tijd->setTime(QLog->FieldByName(EditLogWmoF("Tijd")).AsTime());
    QLog->Edit();
    return true;
}

// Returns whether the user accepted the dialog, not whether the entry was saved; for that a caller
// has to look at Change. A refusal by OpenCheck returns false without showing anything.
bool TFEditLogWMO::Open(int ClientId) {
    if (ClientId > 0 && clId == 0) clId = ClientId;
    Accept = false;
    Started = false;
    LUMedw->setEnabled(EditLogWmoRight(Recht::JournaalWijzigen));
    if (!OpenCheck()) {
        Discard();
        return false;
    }
    Pleft->setEnabled(Change);
    BRaportage->setEnabled(MaySeeReport());
    // In view-only mode the left panel is disabled and the date cannot take the focus, so the list
    // comes first.
    SetFirstControl(Change ? static_cast<QWidget*>(eDatum) : static_cast<QWidget*>(ListView));
    Started = true;
    try {
        ShowModal();
    } catch (...) {
        // An exception must not leave Started true, or the next load would react to its own field
        // changes.
        Started = false;
        throw;
    }
    Started = false;
    if (!Accept) {
        Discard();
        return Accept;
    }
    // The goal and agreement links go with the entry: a refusal of either keeps neither.
    try {
        // The transaction begins after the dialog has closed, so none stays open while the user is
        // typing. Commit is reached only when the checks, the links and the entry itself have all
        // succeeded.
        db::Transaction tx(FData->DBConnection);
        // SaveLinks returns no result, so a failed link statement shows only as a higher count.
        // With 3 failures before and 4 after, the edit is cancelled and nothing is committed.
        const int failsBefore = FData->FailCount();
        if (!SaveStep()) {
            Discard();
        } else if (FData->FailCount() != failsBefore) {
            Discard();
            Change = false;
            FMess->Message(editdlg::kNotSaved, 1);
        } else if (editdlg::Save(*QLog)) {
            tx.Commit();
        } else {
            Change = false;
        }
    } catch (const std::exception& e) {
        // Tells InsertDateTime that the entry was not saved although the dialog was accepted.
        Change = false;
        FData->SysLog(1, QStringLiteral("<TFEditLogWMO.Open>: ") + QString::fromUtf8(e.what()));
        FMess->Message(editdlg::kNotSaved, 1);
    }
    return Accept;
}

// Fills the controls from the row and then decides about access. A false result means the dialog
// is not opened; true with Change still false means it opens for viewing only.
bool TFEditLogWMO::OpenCheck() {
    Change = false;
    for (TFrEditTime* e : {eReisTijd, eDirectetijd, eIndirectetijd}) e->SetSign(true);
    const double reis = Travel_ ? QLog->FieldByName(EditLogWmoF("ReisUren")).AsFloat() : 0.0;
    const double dir = QLog->FieldByName(EditLogWmoF("DirecteUren")).AsFloat();
    const double indir = QLog->FieldByName(EditLogWmoF("IndirecteUren")).AsFloat();
    cbReistijd->setChecked(reis != 0);
    cbDirectetijd->setChecked(dir != 0);
    cbIndirectetijd->setChecked(indir != 0);
    cbNoShow->setChecked(QLog->FieldByName(EditLogWmoF("NoShowAct")).AsInteger() != 0);
    cbVertrouwelijk->setChecked(storedConfidential_);
    cbBelangrijk->setChecked(QLog->FieldByName(EditLogWmoF("Belangrijk")).AsInteger() != 0);
    // A user who may not see the report does not see the flag either. The hidden box still holds
    // the stored value, so SaveStep writes it back unchanged.
    const bool showFlag = MaySeeReport();
    cbVertrouwelijk->setVisible(showFlag);
    BInfo->setVisible(showFlag);
    eReisTijd->SetTime(reis);
    eDirectetijd->SetTime(dir);
    eIndirectetijd->SetTime(indir);
    // The hours as loaded, kept for SaveStep to tell whether an entry in a closed period was
    // really changed.
    ReisUren = reis;
    DirUren = dir;
    InDirUren = indir;

    const QDate datum = EditDate();
    LoadIndicaties(datum);
    const int indId = QLog->FieldByName(EditLogWmoF("Ind_Id")).AsInteger();
    if (indId != 0 && QInd->Active() && !QInd->IsEmpty()) {
        const int here = SelectedInd();
        // When the linked indication is not in the list for this date, the selection goes back to
        // the row that was current before the search.
        if (!QInd->Locate(EditLogWmoF("Ident"), indId)) QInd->Locate(EditLogWmoF("Ident"), here);
        SetHints();
    }

    // A move without dialog passes here in any period, because SaveStep applies the closed-period
    // rules once the new date is known.
    if (Mode == mUpdate || !EditLogWmoWmo().PeriodIsDeclared(datum, clId)) {
        Change = true;
        return true;
    }
    if (Mode == mInsert) {
        if (EditLogWmoRight(Recht::JournaalWijzigen)) {
            if (!EditLogWmoAsk(kClosedAskInsert)) return false;
            Change = true;
            return true;
        }
        EditLogWmoError(kClosedNoInsert);
        return false;
    }
    // Change is still false here, so answering yes opens the entry with the left panel disabled.
    if (QLog->FieldByName(EditLogWmoF("Gedeclareerd")).AsInteger() == 1) return EditLogWmoAsk(kEditLogWmoDeclaredViewOnly);
    Change = true;
    return true;
}

void TFEditLogWMO::LoadIndicaties(const QDate& Datum) {
    // Without a valid date or a result the list is closed, so no indications of an earlier date or
    // client remain selectable. SetHints then hides both notices.
    if (!Datum.isValid() || !EditLogWmoWmo().GetIndicatie(*QInd, clId, Prod_, Datum)) {
        if (QInd->Active()) QInd->Close();
    }
    SetHints();
}

void TFEditLogWMO::SetHints() {
    // Both notices start hidden and appear only when the support type of the selected indication
    // has 0 in the matching column. An editor without travel time never shows the travel notice.
    bool reis = false, indirect = false;
    if (QInd->Active() && !QInd->IsEmpty() &&
        FData->SetSQL(*QOnderst, QStringLiteral("select * from ondersteuning where Ident=:Id"),
                      {{EditLogWmoF("Id"), QInd->FieldByName(EditLogWmoF("O_Ident")).AsInteger()}})) {
        reis = Travel_ && QOnderst->FieldByName(EditLogWmoF("ReisTijdDeclareren")).AsInteger() == 0;
        indirect = QOnderst->FieldByName(EditLogWmoF("IndirecteTijdDecl")).AsInteger() == 0;
    }
    LReistijdMelding->setVisible(reis);
    LIndTijdMelding->setVisible(indirect);
}

void TFEditLogWMO::FillList() {
    // With the WMO-style setting the OZL list holds the agreements only.
    const bool goals = Goals_ && !(FSettings && FSettings->OZLOndersteuning2());
    TState.Fill(*ListView, *QAfs, *QDoel, clId, LogId, Prod_, EditDate(), goals);
}

// --- the dialog ----------------------------------------------------------------------------------

void TFEditLogWMO::HoursBoxClicked(QCheckBox* box, bool leftButton) {
    TFrEditTime* edit = EditorOf(box);
    if (!edit) return;
    if (leftButton) {
        // A box just ticked gets a default only when its time is 0: 0:30 for travel, 0:15 for
        // indirect time and DefaultDirect_ for direct time. Hours already filled in are kept, and
        // clearing the box sets them to 0.
        if (box->isChecked() && edit->GetTime() == 0)
            edit->SetTime(box == cbReistijd ? 0.5 : box == cbDirectetijd ? DefaultDirect_ : 0.25);
        else if (!box->isChecked())
            edit->SetTime(0);
    }
    // Runs for other mouse buttons too: as long as there are hours, the box stays ticked. After a
    // left click that clears the box the time is already 0, so it stays cleared.
    if (edit->GetTime() != 0) box->setChecked(true);
}

bool TFEditLogWMO::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto* box = qobject_cast<QCheckBox*>(watched); box && EditorOf(box)) {
            // Read now, because the event no longer exists when the queued call runs.
            const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            // The box toggles itself on this release first; the hours follow its new state.
            QMetaObject::invokeMethod(this, [this, box, left] { HoursBoxClicked(box, left); }, Qt::QueuedConnection);
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditLogWMO::CanAccept() {
    // An empty list does not block the entry: the rule holds only when there is something to tick.
    if (Goals_ && ListView->ItemCount() > 0 && ListView->CheckedCount() == 0) {
        EditLogWmoError(QStringLiteral("Minimaal 1 resultaat of doel moet aangevinkt zijn."));
        return false;
    }
    // Travel time can be added without testing Travel_, since OpenCheck sets it to 0 in an editor
    // that does not register it. Zero hours are allowed after a question.
    const double sum = eReisTijd->GetTime() + eDirectetijd->GetTime() + eIndirectetijd->GetTime();
    if (TFLogRecords::Minutes(sum) == 0 &&
        !EditLogWmoAsk(QStringLiteral("De registratie uren zijn 0. De registratie toch accepteren?")))
        return false;
    return true;
}

void TFEditLogWMO::RaportageClick() {
    // Only the report text is written here: the other fields of the entry are stored by the
    // save step, under its checks, or not at all.
    if (MaySeeReport()) TFLogRecords::EditReport(*QLog, QStringLiteral("weeklogboek"), LogId);
}

void TFEditLogWMO::DblClickIndicatie() {
    if (!QInd->Active() || QInd->IsEmpty()) return;
    // The hook is optional; without it a double click does nothing.
    if (hourshooks::ShowIndication) hourshooks::ShowIndication(*QInd);
}

// --- saving --------------------------------------------------------------------------------------

bool TFEditLogWMO::SaveStep() {
    // Stays false on each refusal below, which is how InsertDateTime learns that the accepted
    // entry was not saved.
    Change = false;
    const QDate edited = EditDate();
    bool go = true;
    if (Mode == mInsert) {
        // Only the chosen date counts for a new entry. The date may have been changed in the
        // dialog, so the check made at opening is repeated here.
        if (EditLogWmoWmo().PeriodIsDeclared(edited, clId)) {
            if (EditLogWmoRight(Recht::JournaalWijzigen)) {
                go = EditLogWmoAsk(ClosedSaveInsert_);
            } else {
                EditLogWmoError(kClosedNoSaveInsert);
                go = false;
            }
        }
    } else {
        const QDate stored = storedDate_;
        // An existing entry is tested on its old and its new date, so it can be moved neither into
        // nor out of a declared period without these rules.
        if (Closed(edited, stored.isValid() ? stored : edited)) {
            // Unchanged means the same hours, date and indication. Changes to the time of day, the
            // flags, the goals or the report do not count as a change here.
            const bool unchanged = TFLogRecords::SameMinutes(eReisTijd->GetTime(), ReisUren) &&
                                   TFLogRecords::SameMinutes(eDirectetijd->GetTime(), DirUren) &&
                                   TFLogRecords::SameMinutes(eIndirectetijd->GetTime(), InDirUren) &&
                                   (!stored.isValid() || stored == edited) &&
                                   QLog->FieldByName(EditLogWmoF("Ind_Id")).AsInteger() == SelectedInd();
            switch (TFLogRecords::ChangeInClosedPeriod(unchanged, EditLogWmoRight(Recht::JournaalWijzigen),
                                                       QLog->FieldByName(EditLogWmoF("Gedeclareerd")).AsInteger())) {
            case TFLogRecords::TClosed::Go: break;
            case TFLogRecords::TClosed::Ask: go = EditLogWmoAsk(kClosedAskChange); break;
            case TFLogRecords::TClosed::Refuse:
                EditLogWmoError(kClosedNoChange);
                go = false;
                break;
            }
        }
    }
    if (!go) return false;

    Change = true;
    if (!QLog->InEditMode()) QLog->Edit();
    // A move without dialog skips the links and flags: it changes only the date, time and hours,
    // and UpdateDateTime has already set the time.
    if (Mode == mInsert || Mode == mEdit) {
        SaveLinks();
        QLog->FieldByName(EditLogWmoF("Vertrouwelijk")).SetAsInteger(cbVertrouwelijk->isChecked() ? 1 : 0);
        QLog->FieldByName(EditLogWmoF("Belangrijk")).SetAsInteger(cbBelangrijk->isChecked() ? 1 : 0);
        QLog->FieldByName(EditLogWmoF("Tijd")).SetAsTime(Tijd->time());
    }
    // Year and week are stored beside the date and must be derived again, or a moved entry would
    // keep the week of its old date.
    const TFLogRecords::TWeek week = TFLogRecords::WeekOf(edited);
    QLog->FieldByName(EditLogWmoF("Jaar")).SetAsInteger(week.Jaar);
    QLog->FieldByName(EditLogWmoF("Week")).SetAsInteger(week.Week);
    // Without travel registration the stored value is left alone rather than overwritten with 0.
    if (Travel_) QLog->FieldByName(EditLogWmoF("ReisUren")).SetAsFloat(eReisTijd->GetTime());
    QLog->FieldByName(EditLogWmoF("DirecteUren")).SetAsFloat(eDirectetijd->GetTime());
    QLog->FieldByName(EditLogWmoF("IndirecteUren")).SetAsFloat(eIndirectetijd->GetTime());

    if (Mode == mInsert || Mode == mEdit) {
        QLog->FieldByName(EditLogWmoF("NoShowAct")).SetAsInteger(cbNoShow->isChecked() ? 1 : 0);
        int indId = 0;
        if (QInd->Active() && !QInd->IsEmpty()) {
            const QDate begin = QInd->FieldByName(EditLogWmoF("BeginDate")).AsDate();
            const QDate end = QInd->FieldByName(EditLogWmoF("EndDate")).AsDate();
            // Both end dates belong to the period: with 1 to 31 March, an entry on 31 March is
            // linked and one on 1 April is not. Outside it the user gets a message and the entry
            // is saved with Ind_Id 0.
            if (edited >= begin && edited <= end) {
                indId = SelectedInd();
                // Only a warning; the link to the unassigned indication is still stored.
                if (!TFObj_WMO::IsToegewezen(QInd->FieldByName(EditLogWmoF("twStatus")).AsInteger()))
                    FMess->Message(QStringLiteral("De geselecteerde indicatie is niet toegewezen!"), 0);
            } else {
                EditLogWmoError(QStringLiteral("Uren registratie valt buiten de periode van de indicatie!"));
            }
        }
        QLog->FieldByName(EditLogWmoF("Ind_Id")).SetAsInteger(indId);
    } else if (QLog->FieldByName(EditLogWmoF("Gedeclareerd")).AsInteger() == 0) {
        // A moved entry that is not declared counts against the indication valid at its new date,
        // as the relinking after a changed indication does; else its hours would never be declared.
        if (storedDate_ != edited) {
            // The indication is looked up for the new date because the list in QInd was loaded for
            // the old one. An entry that stays on its date keeps its link.
            db::Query q(&FData->DBConnection);
            QLog->FieldByName(EditLogWmoF("Ind_Id")).SetAsInteger(TFCvsComProc::GetValidIndicatie(q, clId, Prod_, edited));
        }
    }
    return true;
}

void TFEditLogWMO::SaveLinks() {
    const bool wmoStyle = FSettings && FSettings->OZLOndersteuning2();
    // Writes the ticked links and returns a summary text. Only with the WMO-style setting is that
    // summary worked into the report, in Beschrijving.
    const QString summary = TState.Save(*ListView, clId, LogId, Goals_ && !wmoStyle);
    // The report of another employee's confidential entry is not this user's to change.
    if (wmoStyle && !summary.isEmpty() && MaySeeReport()) {
        db::Field& text = QLog->FieldByName(EditLogWmoF("Beschrijving"));
        text.SetAsString(TFLogLinks::WithSummary(summary, text.AsString()));
    }
}
