// TFWeekRegDD and TFEditActReg: registering a week of planned group-activity attendance.
#include "tasks/week_reg_dd.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/ui/sel_week.h"
#include "core/data/user.h"
#include "hours/log_form.h"
#include "hours/log_records.h"
#include "hours/log_source.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/date_edit.h"
#include "tasks/act_afw.h"
#include "tasks/activities.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

// Shows one week, Monday to Friday, of planned group activities per client and turns the cells
// into hour registrations in one of two journals. Registreer copies the clients and activities and
// runs the form; LoadWeek has ReadWeek cache the journals, occurrences and absences, and FillDay
// builds the cells in TPlanItems from those caches. A cell's State drives the rest: a plain state
// such as "Reg" is still to be written, and an "L_" state is already in a journal. EditCell
// changes a cell through the TFEditActReg dialog, and WriteDays hands the changed cells to
// InsLogboek or DelLogBoek. Those change the journal row and the occurrence's Log_Id under one
// commit, so a reload is needed afterwards to see the stored result.
TFWeekRegDD* FWeekRegDD = nullptr;
TFEditActReg* FEditActReg = nullptr;

// Created on first use and then reused, so fields and widgets keep their values between openings;
// Registreer has to reset what must not carry over.
TFWeekRegDD& WeekRegDD() {
    if (!FWeekRegDD) FWeekRegDD = new TFWeekRegDD;
    return *FWeekRegDD;
}

// The same single dialog serves each edited cell, which is why Edit fills all its controls again
// before showing it.
TFEditActReg& EditActReg() {
    if (!FEditActReg) FEditActReg = new TFEditActReg;
    return *FEditActReg;
}

namespace {

QDate gWeek;  // the week shown, kept between openings

QString DateText(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// The separators keep the numbers apart: client 1 with product 23 gives "1/23/...", client 12 with
// product 3 gives "12/3/...". The project is not part of the key, so FillDay has to test that
// itself.
QString Key(int client, int product, const QDate& d) {
    return QString::number(client) + QLatin1Char('/') + QString::number(product) + QLatin1Char('/') +
           QString::number(d.toJulianDay());
}

// Turns a refused statement into an exception, so a caller inside a transaction leaves before its
// Commit. The message holds the first 50 characters of the SQL and none of the parameter values.
// The returned key has meaning for an insert; updates and deletes look at affected instead.
qint64 WeekRegDdExec(const QString& sql, const db::Params& params, qint64* affected = nullptr) {
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q, sql, params)) throw db::DbError(QStringLiteral("refused: ") + sql.left(50));
    if (affected) *affected = q.RowsAffected();
    return q.LastInsertId();
}

void WeekRegDdLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFWeekRegDD.%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// A journal row the user may rewrite, as TFLogRecords::MaySeeReport decides it, checked again in
// the statement itself: the writer may have made it confidential since the week was loaded.
const QString kMayRewrite = QStringLiteral(" and (Vertrouwelijk=0 or Medw_Id=:Me or :R13<>0)");

// Supplies the two parameters that kMayRewrite names, so both must be appended wherever that
// clause is used. Without a user both are 0, and the clause then matches non-confidential rows and
// rows whose Medw_Id is 0.
db::Params MayRewriteParams() {
    return {{QStringLiteral("Me"), FUser ? FUser->Ident() : 0},
            {QStringLiteral("R13"), int(FUser && FUser->IsBevoegd(Recht::Journaal13))}};
}

// Whether the row is now another writer's confidential entry (the reason a guarded write touched nothing).
bool HiddenNow(const char* table, int logId) {
    db::Query q(&FData->DBConnection);
    // A failed read and a vanished row both answer false; Refused then reads the row again and
    // reports those cases as errors.
    if (!FData->SetSQL(q, QStringLiteral("select Vertrouwelijk, Medw_Id from %1 where Ident=:L").arg(QLatin1String(table)),
                       {{QStringLiteral("L"), logId}}) ||
        q.IsEmpty())
        return false;
    return !TFLogRecords::MaySeeReport(q.FieldByName(QStringLiteral("Vertrouwelijk")).AsInteger() != 0,
                                       q.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
}

const QColor kOdd(0xE4, 0xF1, 0xFC), kEven(0xB3, 0xD8, 0xF7), kFilled(0x71, 0xBB, 0xF2), kWeekRegDdSelected(0x11, 0x72, 0xB7);

}  // namespace

// --- the cell dialog -----------------------------------------------------------------------

TFEditActReg::TFEditActReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditActReg"));
    setWindowTitle(QStringLiteral("Activiteiten registratie"));
    setWindowFlag(Qt::Tool);
    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& text, QWidget* w) {
        logform::AddRow(this, grid, row, text, w);
        // AddRow has already moved row on, so the label just added sits at row - 1. The label is
        // returned because the service label must be hidden together with its combo box.
        return qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 0)->widget());
    };
    EDatum = new QLineEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->setReadOnly(true);
    add(QStringLiteral("Datum:"), EDatum);
    CBDienst = new QComboBox(this);
    CBDienst->setObjectName(QStringLiteral("CBDienst"));
    LDienst = add(QStringLiteral("Dienst:"), CBDienst);
    CBReg = new QComboBox(this);
    CBReg->setObjectName(QStringLiteral("CBReg"));
    // The order of Kinds must match the states array in Edit: 0 is "Reg", 1 is "12u", 2 is "Nul"
    // and 3 is "-". The tests on index 2 here and in Edit rest on the same order.
    CBReg->addItems(Kinds);
    add(QStringLiteral("Registratie:"), CBReg);
    EBegin = new QTimeEdit(this);
    EBegin->setObjectName(QStringLiteral("EBegin"));
    EBegin->setDisplayFormat(QStringLiteral("HH:mm"));
    add(QStringLiteral("Begintijd:"), EBegin);
    EUren = new TFrEditTime(this);
    EUren->setObjectName(QStringLiteral("EUren"));
    EUren->SetSign(false);
    add(QStringLiteral("Uren:"), EUren);
    EInfo = new QLineEdit(this);
    EInfo->setObjectName(QStringLiteral("EInfo"));
    EInfo->setMaxLength(200);
    EInfo->setMinimumWidth(320);
    add(QStringLiteral("Omschrijving registratie:"), EInfo);
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so Edit
    // can preset the kind without wiping the hours. Choosing a zero registration or "-" sets the
    // hours to 0.
    connect(CBReg, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 2) EUren->SetTime(0);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    SetFirstControl(EInfo);
}

// Days count from 0 for Monday here, while GetDagPreFix counts from 1, hence the + 1.
QString TFEditActReg::NrToDag(int Nr) { return TFActiviteiten::GetDagPreFix(Nr + 1); }

// Fills the dialog from Row.Cell[Day], shows it modally and writes the answers back after
// acceptance. It returns false with Row unchanged when the day is out of range, when the user
// cancels, or when AllProd is set and the row holds no real service to choose from.
bool TFEditActReg::Edit(TPlanRow& Row, int Day, int actId, const QDate& Datum, bool AllProd) {
    if (Day < 0 || Day > 4) return false;
    TPlanCell& c = Row.Cell[Day];
    DD = Day;
    ActId = actId;
    ProdList.clear();
    CBDienst->clear();
    if (AllProd) {
        // 99 is the placeholder RowFor puts in unused cells of a row that spans services, so it is
        // no choice. A row with products 99, 4, 4, 1, 99 offers 4 and 1, and ProdList keeps the
        // same order as the combo box so that an index fits both.
        for (const TPlanCell& other : Row.Cell)
            if (other.Product != 99 && !ProdList.contains(other.Product)) ProdList << other.Product;
        if (ProdList.isEmpty()) return false;
        for (int p : ProdList) CBDienst->addItem(TFCvsComProc::ProductToStr(p));
        // The cell's own service when it has one: another would put its hours on the wrong service.
        const int own = ProdList.indexOf(c.Product);
        CBDienst->setCurrentIndex(own >= 0 ? own : 0);
    }
    LDienst->setVisible(AllProd);
    CBDienst->setVisible(AllProd);
    EDatum->setText(TFActiviteiten::GetDag(Datum.dayOfWeek()) + QLatin1Char(' ') + DateText(Datum));
    // Whatever is not a normal or 12-hour registration, an empty cell included, opens as kind 2
    // with 0 hours. The "L_" states map to the same kinds as their unregistered forms.
    int kind = 2;
    if (c.State == QLatin1String("Reg") || c.State == QLatin1String("L_Reg")) kind = 0;
    if (c.State == QLatin1String("12u") || c.State == QLatin1String("L_12u")) kind = 1;
    CBReg->setCurrentIndex(kind);
    EBegin->setTime(c.Time.isValid() ? c.Time : QTime(0, 0));
    EUren->SetTime(kind >= 2 ? 0 : c.Uren);
    EInfo->setText(c.Info);
    ShowModal();
    if (!Accept) return false;
    static const char* const states[] = {"Reg", "12u", "Nul", "-"};
    // A combo box without a selection gives -1, which is raised to 0 so that the array index stays
    // within the four states.
    const int chosen = qBound(0, CBReg->currentIndex(), 3);
    // The new state has no "L_" prefix, so a cell that was already registered counts as still to
    // be written. Its LogId is left alone, which lets InsLogboek update the existing row instead
    // of adding a second one.
    c.State = QLatin1String(states[chosen]);
    c.Time = EBegin->time();
    // For "Nul" and "-" the cell keeps its old hours. That does not reach the journal: WriteDays
    // passes 0 for "Nul", and "-" leads to a delete.
    if (chosen <= 1) c.Uren = EUren->GetTime();
    // Ch marks the cell as having something to write; InsLogboek and DelLogBoek return at once for
    // a cell where it is not 1.
    c.Ch = 1;
    c.Info = EInfo->text();
    if (AllProd && CBDienst->currentIndex() >= 0) c.Product = ProdList[CBDienst->currentIndex()];
    // A cell without an activity takes the one selected in the grid. That is 0 when the grid shows
    // all activities, so the cell then stays unassigned.
    if (c.Id == 0) c.Id = ActId;
    return true;
}

// --- the grid ------------------------------------------------------------------------------

TFWeekRegDD::TFWeekRegDD(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFWeekRegDD"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::Tool);
    SetEnterNavigation(false);
    // The absence query is a member because it must stay open after ReadWeek: FillDay passes it to
    // IsAfwezig and reads the reason from it.
    QAfw = new db::Query(this);

    PTop = new QWidget(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    FrSelWeek = new TFrSelWeek(PTop);
    FrSelWeek->setObjectName(QStringLiteral("FrSelWeek"));
    FrSelWeek->SetCaption(QStringLiteral("Week:"));
    LPeriode = new QLabel(PTop);
    LPeriode->setObjectName(QStringLiteral("LPeriode"));
    BVorige = new QPushButton(QStringLiteral("Vorige week"), PTop);
    BVorige->setObjectName(QStringLiteral("BVorige"));
    BDeze = new QPushButton(QStringLiteral("Deze week"), PTop);
    BDeze->setObjectName(QStringLiteral("BDeze"));
    BVolgende = new QPushButton(QStringLiteral("Volgende week"), PTop);
    BVolgende->setObjectName(QStringLiteral("BVolgende"));
    LAct = new QLabel(QStringLiteral("Activiteit:"), PTop);
    CBAct = new QComboBox(PTop);
    CBAct->setObjectName(QStringLiteral("CBAct"));
    CBAct->setMaxVisibleItems(25);
    CBAct->setMinimumWidth(220);
    LAct->setBuddy(CBAct);
    auto* top = new QGridLayout(PTop);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(FrSelWeek, 0, 0);
    top->addWidget(LPeriode, 0, 1);
    top->addWidget(BVorige, 0, 2);
    top->addWidget(BDeze, 0, 3);
    top->addWidget(BVolgende, 0, 4);
    top->setColumnStretch(5, 1);
    auto* actRow = new QHBoxLayout;
    actRow->addWidget(LAct);
    actRow->addWidget(CBAct);
    actRow->addStretch();
    top->addLayout(actRow, 1, 0, 1, 6);

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(6);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    Grid->setColumnWidth(0, 200);
    for (int c = 1; c <= 5; ++c) Grid->setColumnWidth(c, 170);
    Grid->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #1172B7; color: white; }"));
    // The label is a child of the viewport, so the rectangle from visualRect can be used as its
    // position without converting coordinates.
    LInfo = new QLabel(Grid->viewport());
    LInfo->setObjectName(QStringLiteral("LInfo"));
    LInfo->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid gray; padding: 2px; }"));
    LInfo->hide();
    InfoTimer = new QTimer(this);
    // Single shot: the label disappears five seconds after the last click on a filled cell, since
    // start() in ShowInfo restarts a running timer.
    InfoTimer->setSingleShot(true);
    InfoTimer->setInterval(5000);
    connect(InfoTimer, &QTimer::timeout, this, [this] {
        try {
            LInfo->hide();
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFWeekRegDD.InfoTimerTimer>: ") + QString::fromUtf8(e.what()));
        }
    });
    MenuDay = new QMenu(this);
    MenuDay->setObjectName(QStringLiteral("MenuDay"));
    // The action has no day of its own. It uses menuDay_, which the header click sets just before
    // the menu pops up.
    MenuDay->addAction(ZeroDayItem, this, [this] { ZeroDayAsk(menuDay_); });

    auto* help = new QLabel(QStringLiteral("Muisbediening:  Linker muistoets = Extra informatie,    Rechter muistoets = "
                                           "Registratie toevoegen/wijzigen"),
                            this);
    auto* bottom = new QHBoxLayout;
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    bottom->addWidget(BHelp);
    for (int d = 0; d < 5; ++d) {
        BReg[d] = new QPushButton(QStringLiteral("Reg. ") + DayName(d), this);
        BReg[d]->setObjectName(QStringLiteral("BReg") + DayName(d));
        bottom->addWidget(BReg[d]);
        // The day is captured by value, so each button keeps its own number after the loop
        // variable is gone.
        connect(BReg[d], &QPushButton::clicked, this, [this, d] { RunGuarded(QStringLiteral("Reg"), [this, d] { RegisterDays(d); }); });
    }
    BRegWeek = new QPushButton(QStringLiteral("Reg. Week"), this);
    BRegWeek->setObjectName(QStringLiteral("BRegWeek"));
    bottom->addWidget(BRegWeek);
    bottom->addStretch();
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    bottom->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PTop);
    layout->addWidget(Grid, 1);
    layout->addWidget(help);
    layout->addLayout(bottom);
    ResizeWithinScreen(1100, 600);

    // -1 stands for the whole week in RegisterDays, WriteDays and DayName.
    connect(BRegWeek, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("RegWeek"), [this] { RegisterDays(-1); }); });
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(2); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(HelpPage);
    });
    connect(BVorige, &QPushButton::clicked, this, [this] { LoadWeek(Monday.addDays(-7)); });
    connect(BVolgende, &QPushButton::clicked, this, [this] { LoadWeek(Monday.addDays(7)); });
    connect(BDeze, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        // Back to Monday: on a Thursday dayOfWeek is 4, so 1 - 4 goes back three days. When that
        // week is already shown nothing is reloaded, and pending edits stay as they are.
        const QDate m = today.addDays(1 - today.dayOfWeek());
        if (m != Monday) LoadWeek(m);
    });
    connect(FrSelWeek->cbWeeks, qOverload<int>(&QComboBox::activated), this, [this] { WeekPicked(); });
    connect(FrSelWeek->cbYears, qOverload<int>(&QComboBox::activated), this, [this] { WeekPicked(); });
    connect(FrSelWeek->cbDate, &ui::DateEdit::dateChanged, this, [this] { WeekPicked(); });
    // Reloads the same week because the activity filter is part of the queries. If there are edits
    // LoadWeek asks about them first, while TPlanItems still holds the rows of the previous
    // activity.
    connect(CBAct, qOverload<int>(&QComboBox::activated), this, [this] { LoadWeek(Monday); });
    connect(Grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = Grid->indexAt(pos);
        // A negative day means the click was not on a day column, such as the one with the
        // client's name, which cannot be edited.
        if (!index.isValid() || DayOfColumn(index.column()) < 0) return;
        // Makes the cell under the pointer current, so the dialog and the highlighted cell refer
        // to the same registration.
        Grid->setCurrentCell(index.row(), index.column());
        RunGuarded(QStringLiteral("Edit"), [this, index] { EditCell(index.row(), DayOfColumn(index.column())); });
    });
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const QRect r = Grid->visualRect(Grid->model()->index(row, column));
        // The position is the lower left corner of the cell, so the text appears just below it. A
        // click outside the day columns also goes through ShowInfo, which then hides the label.
        ShowInfo(row, DayOfColumn(column), r.bottomLeft());
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        menuDay_ = DayOfColumn(column);
        if (menuDay_ < 0) return;
        MenuDay->popup(QCursor::pos());
    });
}

TFWeekRegDD::~TFWeekRegDD() = default;

QString TFWeekRegDD::DayName(int Day) { return Day < 0 ? QStringLiteral("Week") : TFEditActReg::NrToDag(Day); }

// Gives the Monday of the week before today. If today is Wednesday the 15th, seven days back is
// Wednesday the 8th, and 1 - 3 takes that to Monday the 6th.
QDate TFWeekRegDD::StartMonday(const QDate& today) {
    const QDate d = today.addDays(-7);
    return d.addDays(1 - d.dayOfWeek());
}

// Any day of the wanted week will do, as it is moved to its Monday. An invalid date clears the
// stored week, and the next Registreer then falls back to StartMonday.
void TFWeekRegDD::SetWeek(const QDate& m) { gWeek = m.isValid() ? m.addDays(1 - m.dayOfWeek()) : QDate(); }

// "Nog reg." marks what still has to be registered and "Gereg." what is in a journal. A state that
// is not listed, the empty one included, gives an empty text, so the cell looks unused.
QString TFWeekRegDD::CellText(const TPlanCell& c) {
    const QString time = c.Time.toString(QStringLiteral("hh:mm"));
    const QString& s = c.State;
    if (s == QLatin1String("Reg")) return time + QStringLiteral(" Nog reg. (") + TFCvsComProc::HrsToStr(c.Uren) + QLatin1Char(')');
    if (s == QLatin1String("12u")) return time + QStringLiteral(" Nog reg. (12U)");
    if (s == QLatin1String("Nul")) return time + QStringLiteral(" Nog reg. (Nul)");
    if (s == QLatin1String("-")) return QStringLiteral("---");
    if (s == QLatin1String("L_Reg")) return time + QStringLiteral(" Gereg. (") + TFCvsComProc::HrsToStr(c.Uren) + QLatin1Char(')');
    if (s == QLatin1String("L_12u")) return time + QStringLiteral(" Gereg. (12U)");
    if (s == QLatin1String("L_Nul")) return time + QStringLiteral(" Gereg. (Nul)");
    return {};
}

// Brings the description and the displayed text in line with State, so it has to run after a
// change to the state, time, hours or description. Both markers are removed before one is added:
// calling it twice does not stack them, and "[12 uurs melding] Wandelen" turned into a zero
// registration becomes "[Nul registratie] Wandelen". The marker is part of Info and is therefore
// stored in the journal too.
void TFWeekRegDD::Normalise(TPlanCell& c) {
    static const QString k12 = QStringLiteral("[12 uurs melding] ");
    static const QString kNul = QStringLiteral("[Nul registratie] ");
    c.Info.remove(k12);
    c.Info.remove(kNul);
    if (c.State == QLatin1String("12u") || c.State == QLatin1String("L_12u")) c.Info.prepend(k12);
    if (c.State == QLatin1String("Nul") || c.State == QLatin1String("L_Nul")) c.Info.prepend(kNul);
    c.Cel = CellText(c);
}

// Returns the Ident of the chosen activity, 0 for entries without a scheduled one, or -1 for no
// filter. ActIdList runs parallel to the entries of CBAct, so the two must be filled and cleared
// together.
int TFWeekRegDD::CurrentActivity() const {
    if (AllAct || CBAct->currentIndex() < 0 || CBAct->currentIndex() >= ActIdList.size()) return -1;
    return ActIdList[CBAct->currentIndex()];
}

// Runs one session of the form and returns when it is closed. QClients is walked once and copied,
// so its cursor ends past the last row and later changes to it do not show. An inactive dataset
// gives an empty grid.
void TFWeekRegDD::Registreer(db::Dataset& QClients, const QString& SubTitle, bool allAct, bool allProducts) {
    setWindowTitle(Caption + SubTitle);
    AllAct = allAct;
    AllProducts = allProducts;
    // Must be false before LoadWeek runs below. A flag left over from an earlier opening would
    // make it offer to write rows that belong to that session.
    Change = false;
    PTop->setFixedHeight(AllAct ? 40 : 70);
    LAct->setVisible(!AllAct);
    CBAct->setVisible(!AllAct);
    LInfo->hide();
    clients_.clear();
    if (QClients.Active())
        for (QClients.First(); !QClients.Eof(); QClients.Next())
            clients_.append({QClients.FieldByName(QStringLiteral("clIdent")).AsInteger(),
                             QClients.FieldByName(QStringLiteral("clName")).AsString(),
                             QClients.FieldByName(QStringLiteral("Product")).AsInteger(),
                             QClients.FieldByName(QStringLiteral("ProjectId")).AsInteger()});
    // actOms_ gets the descriptions of all activities that are not deleted, also when the combo
    // box is hidden, because FillDay looks them up. An occurrence of a deleted activity is
    // therefore not found there.
    actOms_.clear();
    ActIdList.clear();
    CBAct->clear();
    if (FData) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("Select Ident, Oms from activiteiten where Deleted=0 order by Oms")))
            for (q.First(); !q.Eof(); q.Next()) {
                const int id = q.FieldByName(QStringLiteral("Ident")).AsInteger();
                actOms_.insert(id, q.FieldByName(QStringLiteral("Oms")).AsString());
                if (!AllAct) {
                    CBAct->addItem(q.FieldByName(QStringLiteral("Oms")).AsString());
                    ActIdList << id;
                }
            }
    }
    if (!AllAct) {
        // These two entries have no row in the table: 0 selects what is not scheduled and -1
        // switches the filter off. Each addItem needs its matching entry in ActIdList.
        CBAct->addItem(QStringLiteral("Niet ingeroosterd"));
        ActIdList << 0;
        CBAct->addItem(QStringLiteral("Alle activiteiten"));
        ActIdList << -1;
        CBAct->setCurrentIndex(0);
    }
    // gWeek outlives the form's session, so a later opening returns to the week last shown. Only
    // when it is not valid does the previous week become the start.
    if (!gWeek.isValid()) gWeek = StartMonday(QDate::currentDate());
    Monday = gWeek;
    Change = false;
    LoadWeek(gWeek);
    ShowModal();
    // ShowModal has returned, so the cached week is dropped. The next opening reads it again from
    // the database.
    TPlanItems.clear();
    occ_.clear();
    afw_.clear();
    QAfw->Close();
    wmoLog_.clear();
    log_.clear();
    ActIdList.clear();
    InfoTimer->stop();
}

void TFWeekRegDD::WeekPicked() {
    // ShowPeriod changes the same controls this handler listens to. Without the flag, showing a
    // week could start another load.
    if (settingWeek_) return;
    const QDate m = FrSelWeek->VanDate().date();
    if (m.isValid() && m != Monday) LoadWeek(m);
}

// Puts the current Monday into the week selector, the period label and the column titles. Monday +
// 4 is the Friday, the last day shown.
void TFWeekRegDD::ShowPeriod() {
    settingWeek_ = true;
    FrSelWeek->SetWeekYear(Monday);
    settingWeek_ = false;
    LPeriode->setText(DateText(Monday) + QStringLiteral(" t/m ") + DateText(Monday.addDays(4)));
    QStringList titles{QStringLiteral("Cliënt")};
    for (int d = 0; d < 5; ++d) titles << DayName(d) + QLatin1Char(' ') + DateText(Monday.addDays(d));
    Grid->setHorizontalHeaderLabels(titles);
}

// Replaces the grid by the week that contains M. The order matters: edits are settled first, then
// Monday moves, then the caches are read, and only after that are the cells built and drawn.
void TFWeekRegDD::LoadWeek(const QDate& M) {
    if (Change) {
        // Only the answer 6 writes the edits; after any other answer they are lost, because the
        // rows are rebuilt below.
        if (FMess->Message(DayName(-1) + QStringLiteral("-uren aanpassen/opnemen in de urenregistratie?"), 3, 1) == 6) {
            // The grid still holds the edited week; register it without asking again.
            const QDate keep = Monday;
            // WriteDays computes its dates from Monday, so that must be the week in which the edit
            // was made, as EditCell noted it in ChangeDate.
            Monday = ChangeDate;
            WriteDays(-1);
            Monday = keep;
        }
    }
    Change = false;
    Monday = M.addDays(1 - M.dayOfWeek());
    gWeek = Monday;
    const int K = CurrentActivity();
    ReadWeek(K);
    TPlanItems.clear();
    for (const ClientRow& c : clients_)
        for (int d = 0; d < 5; ++d) FillDay(c, d, Monday.addDays(d), K);
    // ReadWeek also lets rows with activity 0 through. Across all services only cells of the
    // chosen activity remain: with K = 7, a row with activity 7 on Monday and 0 on Tuesday keeps
    // its Monday, and a row with nothing left is dropped.
    if (!AllAct && AllProducts && K != -1) {
        std::vector<TPlanRow> kept;
        for (TPlanRow& r : TPlanItems) {
            bool any = false;
            for (TPlanCell& c : r.Cell) {
                if (c.Id != K) {
                    // An emptied State also keeps the cell out of the journal, since WriteDays
                    // does nothing for a state it does not recognise, even if Ch is still 1.
                    c.State.clear();
                    c.Cel.clear();
                }
                any |= !c.State.isEmpty();
            }
            if (any) kept.push_back(std::move(r));
        }
        TPlanItems.swap(kept);
    }
    Change = false;
    ShowPeriod();
    Draw();
    if (!TPlanItems.empty()) Grid->setCurrentCell(0, 0);
}

// Fills the caches FillDay works from. They are all emptied first, so a query that fails leaves a
// part of the week blank instead of showing data of the week before.
void TFWeekRegDD::ReadWeek(int K) {
    occ_.clear();
    afw_.clear();
    occBy_.clear();
    afwBy_.clear();
    wmoLog_.clear();
    log_.clear();
    wmoBy_.clear();
    logBy_.clear();
    wmoLinked_.clear();
    linked_.clear();
    QAfw->Close();
    if (!FData) return;
    // The upper bound is the Saturday and is excluded by Datum<:Tot, so the range covers exactly
    // Monday to Friday, also if a date carries a time.
    db::Params params{{QStringLiteral("Van"), Monday}, {QStringLiteral("Tot"), Monday.addDays(5)}};
    QString actFilter;
    if (!AllAct && K != -1) {
        // Activity 0 comes along with the chosen one, so K = 7 reads activities 0 and 7. Entries
        // without an activity thus stay visible next to the chosen one.
        actFilter = QStringLiteral(" and Act_Id in (0, :K)");
        params << qMakePair(QStringLiteral("K"), QVariant(K));
    }
    // The journals are read for every service; the occurrences of one service's set only for it.
    QString prodFilter;
    // A separate copy, because the journal queries have no :P and must not receive that parameter.
    db::Params occParams = params;
    if (!AllProducts && !clients_.isEmpty()) {
        prodFilter = QStringLiteral(" and Product=:P");
        // The first client's service stands for the whole list, so without AllProducts the clients
        // passed in should share one service.
        occParams << qMakePair(QStringLiteral("P"), QVariant(clients_.first().Product));
    }
    const QString week = QStringLiteral(" Datum>=:Van and Datum<:Tot");
    // Reads one journal into two structures: the rows by Ident, and per client, product and day
    // the list of Idents in query order. Both journals use it, so their queries must deliver the
    // same column names.
    auto readLogs = [&](const QString& sql, QHash<int, LogRow>& rows, QHash<QString, QList<int>>& by, const char* hours) {
        db::Query q(&FData->DBConnection);
        if (!FData->SetSQL(q, sql, params)) return;
        // The fields are looked up by name once; the references follow the cursor, which saves
        // thirteen searches per row in the loop.
        db::Field& ident = q.FieldByName(QStringLiteral("Ident"));
        db::Field& client = q.FieldByName(QStringLiteral("Client_Id"));
        db::Field& product = q.FieldByName(QStringLiteral("Product"));
        db::Field& source = q.FieldByName(QStringLiteral("Source_Id"));
        db::Field& act = q.FieldByName(QStringLiteral("Act_Id"));
        db::Field& sub = q.FieldByName(QStringLiteral("SubType"));
        db::Field& decl = q.FieldByName(QStringLiteral("Gedeclareerd"));
        db::Field& datum = q.FieldByName(QStringLiteral("Datum"));
        db::Field& tijd = q.FieldByName(QStringLiteral("Tijd"));
        db::Field& uren = q.FieldByName(QLatin1String(hours));
        db::Field& text = q.FieldByName(QStringLiteral("Beschrijving"));
        db::Field& confidential = q.FieldByName(QStringLiteral("Vertrouwelijk"));
        db::Field& writer = q.FieldByName(QStringLiteral("Medw_Id"));
        for (q.First(); !q.Eof(); q.Next()) {
            LogRow r;
            r.Ident = ident.AsInteger();
            r.ClientId = client.AsInteger();
            r.Product = product.AsInteger();
            r.SourceId = source.AsInteger();
            r.ActId = act.AsInteger();
            r.SubType = sub.AsInteger();
            r.Gedeclareerd = decl.AsInteger();
            r.Datum = datum.AsDate();
            // A row without a time is treated as midnight, so the cell has a valid time to show.
            r.Tijd = tijd.IsNull() ? QTime(0, 0) : tijd.AsTime();
            r.Uren = uren.AsFloat();
            // The same rule as the journal lists: another writer's confidential text needs right 13.
            r.Hidden = !TFLogRecords::MaySeeReport(confidential.AsInteger() != 0, writer.AsInteger());
            // The real text of a hidden row stays out of the cache, and so out of the grid. That
            // is also why such a row must not be written back: it would store the placeholder.
            r.Beschrijving = r.Hidden ? ConfidentialText : text.AsString();
            by[Key(r.ClientId, r.Product, r.Datum)] << r.Ident;
            rows.insert(r.Ident, r);
        }
    };
    // The week journal has its hours in DirecteUren, which is renamed here, and a constant 0 fills
    // the source column so that readLogs can treat both journals alike.
    readLogs(QStringLiteral("Select Ident, Client_Id, Product, 0 as Source_Id, Act_Id, SubType, Gedeclareerd, Datum, Tijd, "
                            "DirecteUren as Uren, Beschrijving, Vertrouwelijk, Medw_Id from weeklogboek where Type=1 and") +
                 week + actFilter + QStringLiteral(" order by Client_Id, Product, Datum, Ident"),
             wmoLog_, wmoBy_, "Uren");
    readLogs(QStringLiteral("Select Ident, Client_Id, Product, Source_Id, Act_Id, SubType, Gedeclareerd, Datum, Tijd, Uren, "
                            "Beschrijving, Vertrouwelijk, Medw_Id from logboek where Type=1 and") +
                 week + actFilter + QStringLiteral(" order by Client_Id, Product, Datum, Ident"),
             log_, logBy_, "Uren");
    // The placeholder %1 picks attended (1) or absent (0) entries from the same table. The hours
    // are whole minutes divided by 60: 09:00 to 10:30 is 5400 seconds, 90 minutes, 1.5 hours.
    const QString occSql = QStringLiteral("Select Ident, Client_Id, Product, Project_Id, Act_Id, Log_Id, Datum, BeginTime, "
                                          "EndTime, Reden, Aanwezig, floor(time_to_sec(timediff(EndTime, BeginTime)) / 60) / 60"
                                          " as uren from actafw where Aanwezig=%1 and") +
                           week + prodFilter + actFilter +
                           QStringLiteral(" order by Client_Id, Datum, BeginTime, EndTime");
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q, occSql.arg(1), occParams)) {
        for (q.First(); !q.Eof(); q.Next()) {
            Occurrence o;
            o.Ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
            o.ClientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
            o.Product = q.FieldByName(QStringLiteral("Product")).AsInteger();
            o.ProjectId = q.FieldByName(QStringLiteral("Project_Id")).AsInteger();
            o.ActId = q.FieldByName(QStringLiteral("Act_Id")).AsInteger();
            o.LogId = q.FieldByName(QStringLiteral("Log_Id")).AsInteger();
            o.Datum = q.FieldByName(QStringLiteral("Datum")).AsDate();
            o.Begin = q.FieldByName(QStringLiteral("BeginTime")).AsTime();
            o.End = q.FieldByName(QStringLiteral("EndTime")).AsTime();
            o.Uren = q.FieldByName(QStringLiteral("uren")).AsFloat();
            // An occurrence's Log_Id is a key of the journal of its own service.
            if (o.LogId > 0) (logsource::IsWeekLog(o.Product) ? wmoLinked_ : linked_).insert(o.LogId);
            // Stores the index the occurrence is about to get, so this must come before push_back.
            // Indexes stay right when the vector grows, whereas pointers would not.
            occBy_[Key(o.ClientId, o.Product, o.Datum)] << int(occ_.size());
            occ_.push_back(o);
        }
    }
    QAfw->SetConnection(&FData->DBConnection);
    // The rows with Aanwezig=0 stay in the open query. afwBy_ only notes which client has any
    // absence on which day, whatever the service, as a quick test for FillDay.
    if (FData->SetSQL(*QAfw, occSql.arg(0), occParams))
        for (QAfw->First(); !QAfw->Eof(); QAfw->Next())
            afwBy_.insert(QString::number(QAfw->FieldByName(QStringLiteral("Client_Id")).AsInteger()) + QLatin1Char('/') +
                          QString::number(QAfw->FieldByName(QStringLiteral("Datum")).AsDate().toJulianDay()));
}

// Both journals number their own rows, so an Ident says nothing without the flag for the journal.
// The result is null when the row was not in the week or filter that was read, and the pointer
// holds until ReadWeek clears the caches.
const TFWeekRegDD::LogRow* TFWeekRegDD::FindLog(bool week, int Ident) const {
    const QHash<int, LogRow>& rows = week ? wmoLog_ : log_;
    auto it = rows.constFind(Ident);
    return it == rows.constEnd() ? nullptr : &*it;
}

// Finds the client's first row that is still free on this day, or adds one. With two activities on
// Monday and one on Tuesday the client gets two rows, and Tuesday's goes in the first. A cell
// counts as free while its State is empty, so the caller must set State before asking again.
// Adding a row can move the others, hence an index and not a reference.
int TFWeekRegDD::RowFor(const ClientRow& c, int Day) {
    for (size_t r = 0; r < TPlanItems.size(); ++r)
        if (TPlanItems[r].ClientId == c.clIdent && TPlanItems[r].Cell[Day].State.isEmpty()) return int(r);
    TPlanRow row;
    row.Client = c.clName;
    row.ClientId = c.clIdent;
    for (TPlanCell& cell : row.Cell) {
        // 99 means no service yet. Edit leaves it out of the choices, and FillDay replaces it once
        // something is planned or registered in the cell.
        cell.Product = AllProducts ? 99 : c.Product;
        cell.ProjectId = AllProducts ? 0 : c.ProjectId;
    }
    TPlanItems.push_back(row);
    return int(TPlanItems.size()) - 1;
}

// Lays a journal row over a cell, replacing what the plan said.
void TFWeekRegDD::ShowRegistration(TPlanCell& cell, const LogRow& log, bool week) {
    // For the week journal the time already in the cell is kept: the planned start, or the 08:00
    // that FillDay sets for an entry without a plan.
    if (!week) cell.Time = log.Tijd;
    cell.Uren = log.Uren;
    // Zero minutes is tested first, so a 12-hour entry without hours shows as a zero registration.
    cell.State = TFLogRecords::Minutes(log.Uren) == 0 ? QStringLiteral("L_Nul")
                 : log.SubType == 1                  ? QStringLiteral("L_12u")
                                                     : QStringLiteral("L_Reg");
    cell.Info = log.Beschrijving;
    // What is shown now equals the journal, so there is nothing to write until the user changes
    // the cell.
    cell.Ch = 0;
}

// Fills one client's cells for one day in two passes: first the planned occurrences, with their
// registration laid over them if there is one, then the journal rows that no occurrence points at.
void TFWeekRegDD::FillDay(const ClientRow& c, int Day, const QDate& d, int K) {
    Q_UNUSED(K);
    const int P = c.Product, J = c.ProjectId;
    const bool week = logsource::IsWeekLog(P);
    const QString key = Key(c.clIdent, P, d);
    const bool absentDay = afwBy_.contains(QString::number(c.clIdent) + QLatin1Char('/') + QString::number(d.toJulianDay()));
    for (int index : occBy_.value(key)) {
        const Occurrence& o = occ_[size_t(index)];
        // The key has no project in it. For product 4 a client can be listed once per project, and
        // without this test each of those entries would show the occurrences of all of them.
        if (P == 4 && o.ProjectId != J) continue;
        // Asked again for each occurrence, because a second one on the same day needs a row of its
        // own.
        TPlanRow& row = TPlanItems[size_t(RowFor(c, Day))];
        TPlanCell& cell = row.Cell[Day];
        cell.Ident = o.Ident;
        cell.Uren = o.Uren;
        cell.Product = o.Product;
        cell.ProjectId = o.ProjectId;
        cell.Time = o.Begin;
        cell.LogId = o.LogId;
        cell.LogWeek = week;
        // A planned activity counts as something to write from the start, so registering the day
        // books it without an edit. ShowRegistration puts it back to 0 if it is registered
        // already.
        cell.Ch = 1;
        const auto act = actOms_.constFind(o.ActId);
        // The call leaves QAfw on the absence it matched, because the reason is read from that
        // record straight afterwards. A planned activity during an absence is proposed as a zero
        // registration.
        if (absentDay && TFEditActAfw::IsAfwezig(*QAfw, d, o.Begin, o.End, o.ActId, c.clIdent, o.Product, o.ProjectId)) {
            cell.State = QStringLiteral("Nul");
            // The planned hours stay in cell.Uren, but WriteDays books 0 for this state.
            cell.Info = QStringLiteral("(Afwezig: ") + QAfw->FieldByName(QStringLiteral("Reden")).AsString() +
                        QStringLiteral(") ") + (act != actOms_.constEnd() ? *act : QString());
            cell.Id = o.ActId;
        } else {
            cell.State = QStringLiteral("Reg");
            cell.Info = QStringLiteral("Begeleiding (") + TFCvsComProc::HrsToStr(o.Uren) + QStringLiteral("): ") +
                        (act != actOms_.constEnd() ? *act : QStringLiteral("Niet geroosterd"));
            // An activity that is no longer in the list is stored as 0, in line with the text
            // "Niet geroosterd".
            cell.Id = act != actOms_.constEnd() ? o.ActId : 0;
        }
        // If the linked row was not read, or belongs to another client or project, the cell stays
        // a plan still to be registered and keeps the old LogId. InsLogboek uses that key when it
        // links a new row.
        if (cell.LogId > 0) {
            const LogRow* log = FindLog(week, cell.LogId);
            if (log && log->ClientId == c.clIdent && (P != 4 || log->SourceId == J)) {
                cell.Product = P;
                cell.ProjectId = J;
                ShowRegistration(cell, *log, week);
            }
        }
        Normalise(cell);
    }
    for (int ident : (week ? wmoBy_ : logBy_).value(key)) {
        // These rows were handled with their occurrence in the pass above; without this test they
        // would appear twice.
        if ((week ? wmoLinked_ : linked_).contains(ident)) continue;
        const LogRow* log = FindLog(week, ident);
        // For product 4, project 0 means no restriction here, while any other project shows only
        // its own rows.
        if (!log || (P == 4 && J != 0 && log->SourceId != J)) continue;
        TPlanRow& row = TPlanItems[size_t(RowFor(c, Day))];
        TPlanCell& cell = row.Cell[Day];
        cell.LogId = ident;
        cell.LogWeek = week;
        // No occurrence belongs to this entry. The value 0 makes InsLogboek and DelLogBoek leave
        // actafw alone.
        cell.Ident = 0;
        cell.Product = P;
        cell.ProjectId = J;
        cell.Time = week ? QTime(8, 0) : log->Tijd;
        cell.Id = log->ActId;
        ShowRegistration(cell, *log, week);
        Normalise(cell);
    }
}

void TFWeekRegDD::Draw() {
    // Items of rows beyond the new count go away; DrawRow reuses the remaining ones and overwrites
    // their text, colour and font.
    Grid->setRowCount(int(TPlanItems.size()));
    for (int r = 0; r < int(TPlanItems.size()); ++r) DrawRow(r);
}

void TFWeekRegDD::DrawRow(int r) {
    const TPlanRow& row = TPlanItems[size_t(r)];
    const QColor rowColour = (r % 2 == 0) ? kOdd : kEven;  // row numbers count from 1
    auto put = [&](int column, const QString& text, const QColor& bg, bool bold) {
        // Creates an item the first time a cell is drawn and hands it to the grid, which owns it
        // from then on.
        QTableWidgetItem* item = Grid->item(r, column);
        if (!item) {
            item = new QTableWidgetItem;
            Grid->setItem(r, column, item);
        }
        item->setText(text);
        item->setBackground(bg);
        QFont f = item->font();
        f.setBold(bold);
        item->setFont(f);
    };
    put(0, row.Client, rowColour, false);
    for (int d = 0; d < 5; ++d) {
        const QString& s = row.Cell[d].State;
        // A cell marked "-" is coloured as if it were empty. Bold text is for what still has to be
        // written, so a registered cell is filled but not bold.
        const bool filled = !s.isEmpty() && s != QLatin1String("-");
        const bool pending = s == QLatin1String("Reg") || s == QLatin1String("12u") || s == QLatin1String("Nul");
        put(d + 1, row.Cell[d].Cel, filled ? kFilled : rowColour, pending);
    }
}

// Lets the user change one cell and returns whether that happened. The change stays in memory
// until WriteDays runs.
bool TFWeekRegDD::EditCell(int Row, int Day) {
    if (Row < 0 || Row >= int(TPlanItems.size()) || Day < 0 || Day > 4) return false;
    // Not even its service may change: the entry would be written anew with the placeholder text.
    const TPlanCell& cell = TPlanItems[size_t(Row)].Cell[Day];
    const LogRow* log = cell.LogId > 0 ? FindLog(logsource::IsWeekLog(cell.Product), cell.LogId) : nullptr;
    if (log && log->Hidden) {
        FMess->Message(ConfidentialCell, 1);
        return false;
    }
    const int K = CurrentActivity();
    // The activity offered to a cell that has none; without a single chosen activity that is 0.
    const int A = (!AllAct && K != -1) ? K : 0;
    // The dialog works on a copy, so the row in the grid is replaced only after acceptance.
    TPlanRow copy = TPlanItems[size_t(Row)];
    if (!EditActReg().Edit(copy, Day, A, Monday.addDays(Day), AllProducts)) return false;
    TPlanItems[size_t(Row)] = copy;
    Change = true;
    // Remembers which week the edit belongs to, for LoadWeek to write it under the right dates.
    ChangeDate = Monday;
    Normalise(TPlanItems[size_t(Row)].Cell[Day]);
    DrawRow(Row);
    return true;
}

// Asks for the description first and for confirmation second; leaving either one stops before
// anything is changed. An empty description is accepted.
void TFWeekRegDD::ZeroDayAsk(int Day) {
    if (Day < 0 || Day > 4) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Nul registratie"),
                                               QStringLiteral("Omschrijving nul-registratie"), QLineEdit::Normal, {}, &ok);
    if (!ok) return;
    if (FMess->Message(QStringLiteral("Alle ") + DayName(Day) + QStringLiteral("-registraties vervangen door een nul-registratie?"),
                       3, 1) != 6)
        return;
    ZeroDay(Day, text);
}

// Turns the day's filled cells into zero registrations with the same text, including those already
// registered. Empty cells are skipped, so no entries appear for clients without one. Declared or
// confidential rows change in the grid too, but InsLogboek refuses them when writing.
void TFWeekRegDD::ZeroDay(int Day, const QString& Text) {
    if (Day < 0 || Day > 4) return;
    for (int r = 0; r < int(TPlanItems.size()); ++r) {
        TPlanCell& c = TPlanItems[size_t(r)].Cell[Day];
        if (c.State.isEmpty()) continue;
        c.State = QStringLiteral("Nul");
        c.Ch = 1;
        c.Info = Text;
        c.Uren = 0;
        Normalise(c);
        DrawRow(r);
    }
}

// Shows the time and full description of a clicked cell. An empty cell, a "-" cell and the client
// column hide the label instead. The range tests come first, as the state is read with the same
// indexes.
void TFWeekRegDD::ShowInfo(int Row, int Day, const QPoint& at) {
    static const QStringList kinds{QStringLiteral("Reg"), QStringLiteral("12u"), QStringLiteral("Nul"),
                                   QStringLiteral("L_Reg"), QStringLiteral("L_12u"), QStringLiteral("L_Nul")};
    if (Row < 0 || Row >= int(TPlanItems.size()) || Day < 0 || !kinds.contains(TPlanItems[size_t(Row)].Cell[Day].State)) {
        LInfo->hide();
        return;
    }
    const TPlanCell& c = TPlanItems[size_t(Row)].Cell[Day];
    LInfo->setText(c.Time.toString(QStringLiteral("hh:mm")) + QStringLiteral(": ") + c.Info + QLatin1Char(' '));
    LInfo->adjustSize();
    LInfo->move(at);
    LInfo->show();
    LInfo->raise();
    InfoTimer->start();
}

// Registers one day, or the whole week for -1, after confirmation.
void TFWeekRegDD::RegisterDays(int Day) {
    if (FMess->Message(DayName(Day) + QStringLiteral("-uren aanpassen/opnemen in de urenregistratie?"), 3, 1) != 6) return;
    const int currentRow = Grid->currentRow();
    WriteDays(Day);
    // Must be false before LoadWeek, which would otherwise ask about the same edits and write them
    // a second time.
    Change = false;
    // Reads back what the database now holds, so refused cells return to their stored state. The
    // number of rows may have changed, hence the check before the old row is selected again.
    LoadWeek(Monday);
    if (currentRow >= 0 && currentRow < Grid->rowCount()) Grid->setCurrentCell(currentRow, 0);
}

// Writes the cells of one day, or of all five for -1. Problems are gathered in three flags and
// reported once at the end, so one refused cell does not stop the others. Ch is not cleared here;
// the rows must be reloaded afterwards.
void TFWeekRegDD::WriteDays(int Day) {
    Gedecl = false;
    WriteFailed = false;
    hiddenSkipped_ = false;
    for (int d = 0; d < 5; ++d) {
        if (Day >= 0 && d != Day) continue;
        bool any = false;
        // A day on which no cell is marked as changed is skipped as a whole.
        for (const TPlanRow& r : TPlanItems) any |= r.Cell[d].Ch != 0;
        if (!any) continue;
        const QDate date = Monday.addDays(d);
        for (TPlanRow& r : TPlanItems) {
            const QString& s = r.Cell[d].State;
            // The last argument is the subtype: 0 normal, 1 for 12 hours, 2 for zero. The "L_"
            // states and the empty one match no branch and are left as they are.
            if (s == QLatin1String("Reg")) InsLogboek(r, d, date, r.Cell[d].Uren, 0);
            else if (s == QLatin1String("12u")) InsLogboek(r, d, date, r.Cell[d].Uren, 1);
            else if (s == QLatin1String("Nul")) InsLogboek(r, d, date, 0, 2);
            else if (s == QLatin1String("-")) DelLogBoek(r, d, date);
        }
    }
    Change = false;
    if (Gedecl) FMess->Message(DeclaredError, 1);
    if (hiddenSkipped_) FMess->Message(ConfidentialError, 1);
    if (WriteFailed) FMess->Message(WriteError, 1);
}

// Finds out why a guarded update or delete touched no row. Confidential and declared rows set a
// flag for WriteDays; a row that is gone, that has another client, or that is not declared at all
// throws, and the caller's catch records it as a write failure.
void TFWeekRegDD::Refused(const char* table, int LogId, int ClientId) {
    if (HiddenNow(table, LogId)) {
        hiddenSkipped_ = true;
        return;
    }
    db::Query q(&FData->DBConnection);
    // An empty result and a failed query must be told apart, so the failure count is compared
    // before and after; otherwise a database error would be reported as a missing row.
    const int fails = FData->FailCount();
    FData->SetSQL(q, QStringLiteral("select Gedeclareerd from %1 where Ident=:L and Client_Id=:C").arg(QLatin1String(table)),
                  {{QStringLiteral("L"), LogId}, {QStringLiteral("C"), ClientId}});
    if (FData->FailCount() != fails || !q.Active()) throw db::DbError(QStringLiteral("the registration could not be read back"));
    if (q.IsEmpty()) throw db::DbError(QStringLiteral("the registration is gone or belongs to another client"));
    const int declared = q.FieldByName(QStringLiteral("Gedeclareerd")).AsInteger();
    if (declared == 0) throw db::DbError(QStringLiteral("the registration was not written"));
    // Other non-zero values end without a message, just as they do in InsLogboek and DelLogBoek.
    if (declared == 1) Gedecl = true;
}

// Writes one cell in a transaction of its own, so a failure leaves the other cells standing. An
// existing row in the right journal is updated; otherwise a row is inserted and the occurrence
// pointed at it. The cached row is tested first to refuse early, and the statements repeat those
// tests against the current data.
void TFWeekRegDD::InsLogboek(TPlanRow& Row, int Day, const QDate& d, double Uren, int SubType) {
    TPlanCell& c = Row.Cell[Day];
    if (c.Ch != 1 || !FData) return;
    const bool week = logsource::IsWeekLog(c.Product);
    const char* table = week ? "weeklogboek" : "logboek";
    try {
        // The cell's key is looked up in the journal it came from, and only as this client's row.
        const LogRow* existing = c.LogId > 0 ? FindLog(c.LogWeek, c.LogId) : nullptr;
        // A key that leads to another client's row is treated as no registration, so that row is
        // not overwritten.
        if (existing && existing->ClientId != Row.ClientId) existing = nullptr;
        if (existing && existing->Gedeclareerd == 1) {
            Gedecl = true;
            return;
        }
        if (existing && existing->Gedeclareerd != 0) return;
        // Rewriting would put the grid's text over one the user cannot read and make them its writer.
        if (existing && existing->Hidden) {
            hiddenSkipped_ = true;
            return;
        }
        // A service of the other journal: the old row goes and a new one is written there.
        const bool otherJournal = existing && c.LogWeek != week;
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(d);
        // JOB rows have no indication or trajectory; every other product links its own.
        const bool setSource = c.Product != 2;
        int source = 0;
        // For product 4 the source is the project itself. The others ask SourceAt for the one that
        // goes with this client on this date, and for product 2 the column is left out of the
        // statements.
        if (c.Product == 4)
            source = c.ProjectId;
        else if (setSource)
            source = logsource::SourceAt(c.Product, Row.ClientId, d);
        db::Params p{{QStringLiteral("C"), Row.ClientId}, {QStringLiteral("D"), d},
                     {QStringLiteral("J"), w.Jaar},       {QStringLiteral("W"), w.Week},
                     {QStringLiteral("M"), FUser ? FUser->Ident() : 0},
                     {QStringLiteral("P"), c.Product},    {QStringLiteral("S"), SubType},
                     {QStringLiteral("A"), c.Id},         {QStringLiteral("B"), c.Info},
                     {QStringLiteral("T"), c.Time},       {QStringLiteral("U"), Uren}};
        // Added only when the statement has an :I, so parameters and SQL stay in step. The same
        // goes for :L and the rights parameters, which only the update gets.
        if (setSource) p << qMakePair(QStringLiteral("I"), QVariant(source));
        const QString hours = week ? QStringLiteral("DirecteUren") : QStringLiteral("Uren");
        const QString link = week ? QStringLiteral("Ind_Id") : QStringLiteral("Source_Id");
        // The occurrence keeps the service of its registration, so its Log_Id names a row of
        // the journal it is read from.
        const db::Params occ{{QStringLiteral("O"), c.Ident}, {QStringLiteral("P"), c.Product},
                             {QStringLiteral("J"), c.Product == 4 ? c.ProjectId : 0}};
        // The journal row and the occurrence fall under one Commit. The refusals and exceptions
        // below leave the block without reaching it.
        db::Transaction transaction(FData->DBConnection);
        if (existing && !otherJournal) {
            p << qMakePair(QStringLiteral("L"), QVariant(c.LogId)) << MayRewriteParams();
            qint64 affected = 0;
            // Only while still undeclared: another workstation may have declared it meanwhile.
            WeekRegDdExec(QStringLiteral("update %1 set Client_Id=:C, Onderwerp='Activiteit', Datum=:D, Jaar=:J, Week=:W, Medw_Id=:M, "
                                "Product=:P, Type=1, SubType=:S, Act_Id=:A, Beschrijving=:B, Tijd=:T, %2=:U")
                         .arg(QLatin1String(table), hours) +
                     (setSource ? QStringLiteral(", ") + link + QStringLiteral("=:I") : QString()) +
                     QStringLiteral(" where Ident=:L and Client_Id=:C and Gedeclareerd=0") + kMayRewrite,
                 p, &affected);
            if (affected == 0) {
                Refused(table, c.LogId, Row.ClientId);
                return;
            }
            // The link is kept, but the service may have changed within the same journal. The test
            // on Log_Id leaves an occurrence alone that by now points at another row.
            if (c.Ident > 0)
                WeekRegDdExec(QStringLiteral("update actafw set Product=:P, Project_Id=:J where Ident=:O and Log_Id=:L"),
                     db::Params(occ) << qMakePair(QStringLiteral("L"), QVariant(c.LogId)));
        } else {
            // Example: a cell with row 50 in logboek is switched to a service of the week journal.
            // Row 50 is deleted, a new row, say 81, goes into weeklogboek, and the occurrence's
            // Log_Id goes from 50 to 81.
            if (otherJournal) {
                const char* old = c.LogWeek ? "weeklogboek" : "logboek";
                qint64 affected = 0;
                WeekRegDdExec(QStringLiteral("delete from %1 where Ident=:L and Client_Id=:C and Gedeclareerd=0").arg(QLatin1String(old)) +
                         kMayRewrite,
                     db::Params{{QStringLiteral("L"), c.LogId}, {QStringLiteral("C"), Row.ClientId}} << MayRewriteParams(),
                     &affected);
                // The old row could not be removed, so nothing is inserted either; the hours would
                // otherwise stand in both journals.
                if (affected == 0) {
                    Refused(old, c.LogId, Row.ClientId);
                    return;
                }
            }
            const qint64 id =
                WeekRegDdExec(QStringLiteral("insert into %1 (Client_Id, Onderwerp, Datum, Jaar, Week, Medw_Id, Product, Type, SubType, "
                                    "Act_Id, Beschrijving, Tijd, %2%3) values (:C, 'Activiteit', :D, :J, :W, :M, :P, 1, :S, :A, "
                                    ":B, :T, :U%4)")
                         .arg(QLatin1String(table), hours, setSource ? QStringLiteral(", ") + link : QString(),
                              setSource ? QStringLiteral(", :I") : QString()),
                     p);
            // Without a key the occurrence cannot be linked, so this must stop before the update
            // of actafw.
            if (id <= 0) throw db::DbError(QStringLiteral("no key for the new registration"));
            if (c.Ident > 0) {
                // The occurrence points at its registration in the same transaction; one that
                // another workstation registered meanwhile is not registered twice.
                qint64 affected = 0;
                // Accepts an occurrence without a registration or with the one this cell knew.
                // With an old key of 50, Log_Id 0 or 50 is replaced; if it has become 93 no row
                // matches, and the exception keeps the insert from being committed.
                WeekRegDdExec(QStringLiteral("update actafw set Log_Id=:L, Product=:P, Project_Id=:J where Ident=:O and Log_Id in (0, :Old)"),
                     db::Params(occ) << qMakePair(QStringLiteral("L"), QVariant(id))
                                     << qMakePair(QStringLiteral("Old"), QVariant(c.LogId)),
                     &affected);
                if (affected == 0) throw db::DbError(QStringLiteral("the occurrence is registered already or gone"));
            }
            transaction.Commit();
            // Set after the Commit, so a failed write leaves the cell pointing at the row it had.
            c.LogId = int(id);
            c.LogWeek = week;
            FData->FlushDeferredLog();
            return;
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        // The exception ends here, so WriteDays carries on with the next cell and shows one
        // message for all failures.
        WriteFailed = true;
        WeekRegDdLogError("InsLogboek", e);
    }
    FData->FlushDeferredLog();
}

// Removes the registration behind a cell set to "-". A cell without a journal key has nothing to
// delete, so a planned activity that was not yet registered just stays unregistered.
void TFWeekRegDD::DelLogBoek(TPlanRow& Row, int Day, const QDate& d) {
    Q_UNUSED(d);
    TPlanCell& c = Row.Cell[Day];
    if (c.Ch != 1 || c.LogId <= 0 || !FData) return;
    // The journal the key came from, whatever service the cell was switched to.
    const char* table = c.LogWeek ? "weeklogboek" : "logboek";
    const LogRow* existing = FindLog(c.LogWeek, c.LogId);
    // Unlike InsLogboek, this stops when the row was not read or belongs to another client, since
    // there is then nothing known to delete.
    if (!existing || existing->ClientId != Row.ClientId) return;
    if (existing->Gedeclareerd == 1) {
        Gedecl = true;
        return;
    }
    // Blocked or invoiced rows stay as well: deleting them would lose booked hours.
    if (existing->Gedeclareerd != 0) return;
    // Another writer's confidential entry is not the user's to delete unseen.
    if (existing->Hidden) {
        hiddenSkipped_ = true;
        return;
    }
    try {
        db::Transaction transaction(FData->DBConnection);
        qint64 affected = 0;
        // Repeats the client, declaration and confidentiality tests in the statement, as the
        // cached row may be out of date by now.
        WeekRegDdExec(QStringLiteral("delete from %1 where Ident=:L and Client_Id=:C and Gedeclareerd=0").arg(QLatin1String(table)) +
                 kMayRewrite,
             db::Params{{QStringLiteral("L"), c.LogId}, {QStringLiteral("C"), Row.ClientId}} << MayRewriteParams(), &affected);
        if (affected == 0) {
            Refused(table, c.LogId, Row.ClientId);
            return;
        }
        // The occurrence itself stays and only loses its link, so after a reload it shows up again
        // as still to be registered. The test on Log_Id spares a link that has since been changed.
        if (c.Ident > 0)
            WeekRegDdExec(QStringLiteral("update actafw set Log_Id=0 where Ident=:O and Log_Id=:L"),
                 {{QStringLiteral("O"), c.Ident}, {QStringLiteral("L"), c.LogId}});
        transaction.Commit();
        // Cleared after the Commit, so the cell no longer refers to a deleted row.
        c.LogId = 0;
    } catch (const std::exception& e) {
        WriteFailed = true;
        WeekRegDdLogError("DelLogBoek", e);
    }
    FData->FlushDeferredLog();
}
