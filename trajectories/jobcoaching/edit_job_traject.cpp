// TFEditJobTraject and TFrJobTraject: the job-coaching trajectory dialog.
#include "trajectories/jobcoaching/edit_job_traject.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/help.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/jobcoaching/fr_job_plan.h"
#include "trajectories/jobcoaching/fr_job_rapport.h"
#include "trajectories/jobcoaching/job_rules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Opens, adds, copies and deletes job-coaching trajectories through a modal dialog that edits one
// row of a trajectory query. Insert and Copy first make a row and then go through Edit, which
// passes both queries to the container's Start, shows the dialog and calls Stop to store what was
// typed. The dates and the rate reach the row through one shared data source, while the hours are
// converted by hand between u:mm text and decimal hours. Init has to precede Start, so Edit runs
// it when there is no container yet. Start and Stop form a pair, with Started marking the open
// state.
TFEditJobTraject* FEditJobTraject = nullptr;

namespace {

constexpr int kJobRight = 27;

const QString kJobIdent = QStringLiteral("Ident");

bool JobMayChange() { return !FUser || (FUser->IsBevoegd(kJobRight) && !FUser->IsReadOnly()); }

// The list again, on the given trajectory.
void JobRefreshOn(db::Query& Q, int Ident) {
    TFData::ReFresh(Q);
    // An Ident of 0 means no trajectory was made, so the cursor stays where the refresh left it.
    if (Ident > 0) Q.Locate(kJobIdent, Ident);
}

}  // namespace

// --- the container ----------------------------------------------------------------------------------

TFrJobTraject::TFrJobTraject(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrJobTraject1"));
    PageControl1 = new ui::TabPager(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabPlan = new QWidget(PageControl1);
    TabPlan->setObjectName(QStringLiteral("TabPlan"));
    LOpdrachtgever = new QLabel(TabPlan);
    LOpdrachtgever->setObjectName(QStringLiteral("LOpdrachtgever"));
    EBeginDate = new ui::DBDateEdit(TabPlan);
    EBeginDate->setObjectName(QStringLiteral("EBeginDate"));
    // The bound fields hang on DSTraject, not on a query, so Start and Stop attach and detach all
    // three by setting its dataset once.
    EBeginDate->SetDataSource(&DSTraject);
    EBeginDate->SetDataField(QStringLiteral("BeginDate"));
    EEindDate = new ui::DBDateEdit(TabPlan);
    EEindDate->setObjectName(QStringLiteral("EEindDate"));
    EEindDate->SetDataSource(&DSTraject);
    EEindDate->SetDataField(QStringLiteral("EndDate"));
    // Not data-bound: the row holds decimal hours and the user types u:mm, so Start fills this
    // field and Stop reads it back.
    EUren = new QLineEdit(TabPlan);
    EUren->setObjectName(QStringLiteral("EUren"));
    EUren->setMaximumWidth(80);
    EUren->setPlaceholderText(QStringLiteral("u:mm"));
    EUurTarief = new ui::DBEdit(TabPlan);
    EUurTarief->setObjectName(QStringLiteral("EUurTarief"));
    EUurTarief->SetDataSource(&DSTraject);
    EUurTarief->SetDataField(QStringLiteral("UurTarief"));
    EUurTarief->setMaximumWidth(100);
    auto* grid = new QGridLayout;
    // The commissioner is chosen on the plan below.
    LOpdrachtgever->hide();
    grid->addWidget(new QLabel(QStringLiteral("Begindatum:"), TabPlan), 1, 0);
    grid->addWidget(EBeginDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einddatum:"), TabPlan), 2, 0);
    grid->addWidget(EEindDate, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uren:"), TabPlan), 3, 0);
    grid->addWidget(EUren, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uurtarief:"), TabPlan), 4, 0);
    grid->addWidget(EUurTarief, 4, 1);
    grid->setColumnStretch(2, 1);
    auto* pl = new QVBoxLayout(TabPlan);
    pl->addLayout(grid);
    FrJobCoachingPlan1 = new TFrJobCoachingPlan(TabPlan);
    pl->addWidget(FrJobCoachingPlan1, 1);
    // The plan page can close and reopen the whole container through these two callbacks. Stop
    // leaves QTraject and QJob set, which is what lets StartAll start again on the same queries;
    // before the first Start both are null and StartAll does nothing.
    FrJobCoachingPlan1->StopAll = [this] { return Stop(); };
    FrJobCoachingPlan1->StartAll = [this] {
        if (QTraject && QJob) Start(*QTraject, *QJob);
    };
    PageControl1->AddPage(TabPlan, QStringLiteral("Jobcoaching-plan"));
    TabRapport = new QWidget(PageControl1);
    TabRapport->setObjectName(QStringLiteral("TabRapport"));
    auto* rl = new QVBoxLayout(TabRapport);
    rl->setContentsMargins(0, 0, 0, 0);
    FrJobRapport1 = new TFrJobRapport(TabRapport);
    rl->addWidget(FrJobRapport1);
    PageControl1->AddPage(TabRapport, QStringLiteral("Jobcoaching-rapporten"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
}

void TFrJobTraject::Init() {
    ui::Frame::Init();
    // Stop does nothing until the next Start has set this again.
    Started = false;
    FrJobCoachingPlan1->Init();
    FrJobRapport1->Init();
    PageControl1->SetCurrentPage(TabPlan);
}

bool TFrJobTraject::FieldsValid() {
    // A read-only user or an empty query has nothing to store, so closing is not held up.
    if (ReadOnly || !db::HasRows(QTraject)) return true;
    // Moves the typed rate into the row first; without it the check below would read the value
    // from before the typing.
    EUurTarief->CommitEdit();
    const auto tarief = db::Currency::TryFromString(QTraject->FieldByName(QStringLiteral("UurTarief")).Value().toString());
    // The hours are tested first, so when both fields are wrong the cursor goes to the hours. The
    // rate is refused only when it converts to an amount below zero; an amount that does not
    // convert passes.
    QWidget* wrong = ParseMinutes(EUren->text()) < 0 ? static_cast<QWidget*>(EUren)
                     : tarief && tarief->Sign() < 0 ? static_cast<QWidget*>(EUurTarief)
                                                    : nullptr;
    if (!wrong) return true;
    FMess->Message(QStringLiteral("Uren (u:mm) en uurtarief moeten geldig en niet negatief zijn."), 0);
    // Both fields are on the plan page, which must be in front before one of them can show the
    // cursor.
    PageControl1->SetCurrentPage(TabPlan);
    wrong->setFocus();
    return false;
}

int TFrJobTraject::ParseMinutes(const QString& Text) {
    const QString t = Text.trimmed();
    // An emptied field counts as zero hours, not as an error.
    if (t.isEmpty()) return 0;
    // One to five digits of hours, then optionally a colon and exactly two digits from 00 to 59.
    // "12" gives 720 and "1:30" gives 90, while "1:5" and "1:75" give -1. The five-digit limit
    // keeps the result at 5999999 or less, well within an int.
    static const QRegularExpression hm(QStringLiteral("^(\\d{1,5})(?::([0-5]\\d))?$"));
    const auto m = hm.match(t);
    if (!m.hasMatch()) return -1;
    return m.captured(1).toInt() * 60 + (m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
}

QString TFrJobTraject::FormatMinutes(int Minutes) {
    // The minutes are padded to two digits because ParseMinutes demands two: 65 becomes "1:05",
    // which reads back as 65.
    return QStringLiteral("%1:%2").arg(Minutes / 60).arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

void TFrJobTraject::Start(db::Query& Traject, db::Query& Job) {
    ui::Frame::Start();
    QTraject = &Traject;
    QJob = &Job;
    // Determined once per Start; FieldsValid and Stop rely on the same answer until the next
    // Start.
    ReadOnly = !JobMayChange();
    DSTraject.SetDataSet(QTraject);
    LOpdrachtgever->setText(QTraject->FieldByName(QStringLiteral("Naam")).AsString());
    // Kept before any typing reaches the row, so that Stop can put it back when a negative rate is
    // refused.
    storedRate_ = QTraject->FieldByName(QStringLiteral("UurTarief")).Value();
    // Rounded, not truncated, because most minute counts have no exact decimal form. 1:20 is
    // stored as 80 / 60 = 1.333..., and if that comes back as 79.99 minutes, truncating would show
    // 1:19.
    const int minutes = int(std::llround(QTraject->FieldByName(QStringLiteral("BudgetUren")).AsFloat() * 60));
    EUren->setText(FormatMinutes(minutes));
    for (QWidget* w : std::initializer_list<QWidget*>{EBeginDate, EEindDate, EUren, EUurTarief}) w->setEnabled(!ReadOnly);
    PageControl1->SetCurrentPage(TabPlan);
    FrJobCoachingPlan1->Start(*QTraject, *QJob);
    FrJobRapport1->Start(*QJob);
    Started = true;
}

bool TFrJobTraject::Stop() {
    // A second Stop without a Start in between returns true and stores nothing.
    if (!Started || !QTraject) return true;
    // The pages first: the service row and the current report, then the trajectory row.
    bool stored = FrJobRapport1->Stop();
    // The page's Stop stands left of the && so that it runs even when the report page has already
    // failed.
    stored = FrJobCoachingPlan1->Stop() && stored;
    if (!ReadOnly && db::HasRows(QTraject)) {
        const int minutes = ParseMinutes(EUren->text());
        // Typed text that is still in the controls has to be in the row before the rate is checked
        // and the row is saved.
        EBeginDate->CommitEdit();
        EEindDate->CommitEdit();
        EUurTarief->CommitEdit();
        // Typing in a bound field may already have put the row in edit mode; if only the hours
        // changed it may not be, and the assignments below need it.
        if (!QTraject->InEditMode()) QTraject->Edit();
        // A refused field keeps its stored value; the rest of what was typed is stored.
        bool refused = minutes < 0;
        if (minutes >= 0) QTraject->FieldByName(QStringLiteral("BudgetUren")).SetAsFloat(double(minutes) / 60);
        db::Field& rate = QTraject->FieldByName(QStringLiteral("UurTarief"));
        const auto tarief = db::Currency::TryFromString(rate.Value().toString());
        if (tarief && tarief->Sign() < 0) {
            // CommitEdit has already written the negative rate into the row, so saving without
            // this would store it.
            rate.SetValue(storedRate_);
            refused = true;
        }
        if (refused) FMess->Message(kRefusedFields, 0);
        // Save comes first in the expression, so the row is saved even when a page failed or a
        // field was refused; the result is true only if all went well.
        stored = editdlg::Save(*QTraject) && stored && !refused;
    }
    // Outside the ReadOnly test, so this also runs for users who cannot change the trajectory. It
    // follows the save and so takes the dates from the row as it is by then.
    if (db::HasRows(QTraject)) {
        const db::Query& t = *QTraject;
        const QDate b = t.FieldByName(QStringLiteral("BeginDate")).AsDate();
        const QDate e = t.FieldByName(QStringLiteral("EndDate")).AsDate();
        TFCvsComProc::CheckLogboek(t.FieldByName(QStringLiteral("Client_Id")).AsInteger(), t.FieldByName(kJobIdent).AsInteger(),
                                   t.FieldByName(QStringLiteral("ZinPGB")).AsInteger(), b, e, b, e);
    }
    DSTraject.SetDataSet(nullptr);
    Started = false;
    ui::Frame::Stop();
    return stored;
}

// --- the dialog -------------------------------------------------------------------------------------

TFEditJobTraject::TFEditJobTraject(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditJobTraject"));
    setWindowTitle(QStringLiteral("Jobcoachingtraject"));
    resize(560, 360);
    SetEnterAccepts(false);
    PClient = new QWidget(this);
    PClient->setObjectName(QStringLiteral("PClient"));
    new QVBoxLayout(PClient);
    PClient->layout()->setContentsMargins(0, 0, 0, 0);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    // A field that cannot be stored keeps the dialog open with everything typed in it.
    connect(BSluiten, &QPushButton::clicked, this, [this] {
        // The container does not exist until Init has run, hence the null test.
        if (FrJobTraject1 && !FrJobTraject1->FieldsValid()) return;
        SetModalResult(ui::mrOk);
    });
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Jobcoaching#Traject_invullen"));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PClient, 1);
    layout->addLayout(buttons);
}

void TFEditJobTraject::Init() {
    // One container for the dialog; the latest Init's is the one used.
    if (!FrJobTraject1) {
        FrJobTraject1 = new TFrJobTraject(PClient);
        PClient->layout()->addWidget(FrJobTraject1);
    }
    FrJobTraject1->Init();
}

bool TFEditJobTraject::Insert(db::Query& QTraject, db::Query& QJob, int ClientId, int OpdrId) {
    if (!QTraject.Active()) return false;
    // With rows present, the first one in the query's order is the trajectory that gets continued,
    // so that order decides which one it is.
    QTraject.First();
    const int id = QTraject.IsEmpty() ? jobtraject::InsertFirst(ClientId, OpdrId, QDate::currentDate())
                                      : jobtraject::FollowOn(QTraject.FieldByName(kJobIdent).AsInteger());
    if (id == 0) FMess->Message(NotMade, 1);
    JobRefreshOn(QTraject, id);
    Edit(QTraject, QJob);
    return id != 0;
}

bool TFEditJobTraject::Copy(db::Query& QTraject, db::Query& QJob) {
    if (!db::HasRows(&QTraject)) return false;
    const int id = jobtraject::FollowOn(QTraject.FieldByName(kJobIdent).AsInteger());
    // Unlike Insert, a failed copy ends here without opening the dialog.
    if (id == 0) {
        FMess->Message(NotMade, 1);
        return false;
    }
    JobRefreshOn(QTraject, id);
    Edit(QTraject, QJob);
    return true;
}

bool TFEditJobTraject::Edit(db::Query& QTraject, db::Query& QJob) {
    if (!db::HasRows(&QTraject)) return false;
    if (!FrJobTraject1) Init();
    // Read before the dialog opens, so that the list can return to this row after the refresh,
    // wherever the cursor has gone meanwhile.
    const int id = QTraject.FieldByName(kJobIdent).AsInteger();
    FrJobTraject1->Start(QTraject, QJob);
    try {
        // The modal result is not looked at: however the dialog is closed, Stop below stores the
        // data. Only the close button checks the fields beforehand.
        ShowModal();
    } catch (...) {
        // Detaches the fields and clears Started before the exception travels on, so that the
        // container can be started again.
        FrJobTraject1->Stop();
        throw;
    }
    FrJobTraject1->Stop();
    JobRefreshOn(QTraject, id);
    return true;
}

bool TFEditJobTraject::Delete(db::Query& QTraject) {
    if (!db::HasRows(&QTraject)) return false;
    if (!editdlg::AskDelete(DeleteQuestion)) return false;
    if (!jobtraject::Delete(QTraject.FieldByName(kJobIdent).AsInteger())) {
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    // Reached only after a successful delete; a refusal by the user or the database leaves the
    // list as it was.
    TFData::ReFresh(QTraject);
    return true;
}
