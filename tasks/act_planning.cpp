// TFrWeekPlanning and TFActPlanning: the client week planner of group activities and absences.
#include "tasks/act_planning.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/ui/planner.h"
#include "tasks/act_afw.h"
#include "tasks/act_common.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one client's planned activities and absences a week at a time and passes changes on to the
// edit form behind EditActAfw(). The modal form makes the week frame on its first Edit, then calls
// Start before it shows itself and Stop after it closes. Start fixes the client, product, project
// and range of weeks; GoToWeek picks a week in that range and ShowWeek queries the rows and
// rebuilds the planner items. An item carries its row's Ident as Tag, so a menu choice, double
// click or drop first puts QActAfw back on that row with LocateItem, and the edit form then works
// on the current row.
TFActPlanning* FActPlanning = nullptr;

// The form has no parent and is kept, so a later call gets the same window with the Frame it
// already built. There is no lock: call it from the GUI thread.
TFActPlanning& ActPlanning() {
    if (!FActPlanning) FActPlanning = new TFActPlanning;
    return *FActPlanning;
}

namespace {

// Qt numbers Monday 1 and Sunday 7, so a Wednesday goes back 2 days and a Sunday 6. The lookup in
// TWeek compares exact dates and works because both sides pass through here.
QDate Monday(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }
// Whole minutes since midnight, seconds dropped: 08:30 gives 510. The last minute of a day gives
// 1439, not 1440, which is why ShowWeek corrects an end at DayEnd.
int ActPlanningMinutes(const QTime& t) { return t.msecsSinceStartOfDay() / 60000; }
// The planner's midnight that ends the day is stored as the day's last minute.
QTime TimeOf(int minutes) {
    // Midnight has to be caught first, because QTime(24, 0) is not a valid time. Other values
    // split by 60: 570 becomes 09:30.
    return minutes >= ui::kMinutesPerDay ? TFEditActAfw::DayEnd : QTime(minutes / 60, minutes % 60);
}

}  // namespace

TFrWeekPlanning::TFrWeekPlanning(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrWeekPlanning"));
    QAct = new db::Query(this);
    QActAfw = new db::Query(this);
    // QActAfw is the query handed to the edit form, so it gets a table and key for updates; QAct
    // and QAfw are just read here. Their connection is set in Start.
    QActAfw->SetUpdateTable(QStringLiteral("actafw"));
    QActAfw->SetKeyFields(QStringLiteral("Ident"));
    QAfw = new db::Query(this);

    LWeekNr = new QLabel(this);
    LWeekNr->setObjectName(QStringLiteral("LWeekNr"));
    BVorige = new QPushButton(QStringLiteral("Vorige week"), this);
    BVorige->setObjectName(QStringLiteral("BVorige"));
    BDeze = new QPushButton(QStringLiteral("Deze week"), this);
    BDeze->setObjectName(QStringLiteral("BDeze"));
    BVolgende = new QPushButton(QStringLiteral("Volgende week"), this);
    BVolgende->setObjectName(QStringLiteral("BVolgende"));
    // BDate is a Monday, so seven days either way is the neighbouring Monday. GoToWeek deals with
    // a step past the end of the range.
    connect(BVorige, &QPushButton::clicked, this, [this] { GoToWeek(BDate.addDays(-7)); });
    connect(BDeze, &QPushButton::clicked, this, [this] { GoToWeek(QDate::currentDate()); });
    connect(BVolgende, &QPushButton::clicked, this, [this] { GoToWeek(BDate.addDays(7)); });

    Planner = new ui::Planner(this);
    Planner->setObjectName(QStringLiteral("Planner"));
    Planner->SetView(ui::PlannerView::WorkWeek);
    Planner->SetUnit(30);
    Planner->SetActiveHours(8 * 60, 18 * 60);
    Planner->SetTitle(QStringLiteral("  Groepsactiviteiten-planner"));

    CellMenu = new QMenu(this);
    ActPlannen = CellMenu->addAction(QStringLiteral("Activiteit plannen"), this, [this] { PlanActivity(false, 0); });
    AfwPlannen = CellMenu->addAction(QStringLiteral("Afwezigheid plannen"), this, [this] { PlanActivity(true, 0); });
    ItemMenu = new QMenu(this);
    // These two plan at the place of the clicked item: PrepareItemMenu copies the item's day and
    // start into selDay_ and selMinute_, which PlanActivity reads.
    ItemActPlannen = ItemMenu->addAction(QStringLiteral("Activiteit plannen"), this, [this] { PlanActivity(false, 0); });
    ItemAfwPlannen = ItemMenu->addAction(QStringLiteral("Afwezigheid plannen"), this, [this] { PlanActivity(true, 0); });
    MIWijzig = ItemMenu->addAction(QStringLiteral("Activiteit/Afwezigheid wijzigen"), this, [this] { EditItem(false); });
    // A row outside a series uses the plain action and a series row this submenu. Both exist from
    // the start and PrepareItemMenu shows one of the two; the delete entries below work the same
    // way.
    SMWijzig = new QMenu(QStringLiteral("Activiteit/Afwezigheid wijzigen"), ItemMenu);
    MIExemplaarWijzigen = SMWijzig->addAction(QStringLiteral("Exemplaar wijzigen"), this, [this] { EditItem(false); });
    MISerieWijzigen = SMWijzig->addAction(QStringLiteral("Serie wijzigen na deze datum"), this, [this] { EditItem(true); });
    SMWijzigAction = ItemMenu->addMenu(SMWijzig);
    MIVerwijder = ItemMenu->addAction(QStringLiteral("Activiteit/Afwezigheid verwijderen"), this, [this] { DeleteItem(false); });
    SMVerwijder = new QMenu(QStringLiteral("Activiteit/Afwezigheid verwijderen"), ItemMenu);
    MIExemplaarVerwijderen = SMVerwijder->addAction(QStringLiteral("Exemplaar verwijderen"), this, [this] { DeleteItem(false); });
    MISerieVerwijderen = SMVerwijder->addAction(QStringLiteral("Serie verwijderen"), this, [this] { DeleteItem(true); });
    SMVerwijderAction = ItemMenu->addMenu(SMVerwijder);
    MIAfwVoorAct = ItemMenu->addAction(QStringLiteral("Afwezigheid plannen voor deze activiteit"), this, [this] {
        if (Planner->SelectedItem() < 0 || !LocateItem(Planner->SelectedItem())) return;
        // The values are taken out of the row before the call, so the arguments do not depend on
        // where QActAfw stands once InsertAfw works with it.
        const int actId = QActAfw->FieldByName(QStringLiteral("Act_Id")).AsInteger();
        const QDate datum = QActAfw->FieldByName(QStringLiteral("Datum")).AsDate();
        const QTime b = QActAfw->FieldByName(QStringLiteral("BeginTime")).AsTime();
        const QTime e = QActAfw->FieldByName(QStringLiteral("EndTime")).AsTime();
        if (EditActAfw().InsertAfw(*QActAfw, actId, ClientId, Product, ProjectId, datum, b, e)) ShowWeek();
    });

    connect(Planner, &ui::Planner::CellContextMenu, this, [this](int day, int minute, const QPoint& pos) {
        // The state is set before popup, which returns at once; the chosen action runs later and
        // reads what was remembered here.
        PrepareCellMenu(day, minute);
        CellMenu->popup(pos);
    });
    connect(Planner, &ui::Planner::ItemContextMenu, this, [this](int index, const QPoint& pos) {
        PrepareItemMenu(index);
        ItemMenu->popup(pos);
    });
    connect(Planner, &ui::Planner::CellsSelected, this, [this](int day, int minute) {
        selDay_ = day;
        selMinute_ = minute;
    });
    connect(Planner, &ui::Planner::ItemDoubleClicked, this, [this](int index) {
        // EditItem works on the planner's selection and not on an index, so the item has to be
        // selected first.
        Planner->SelectItem(index);
        EditItem(false);
    });
    connect(Planner, &ui::Planner::ItemDragging, this, [this](int, int, int start, int end) {
        Planner->SetDragCaption(ui::Planner::TimeText(start) + QStringLiteral(" - ") + ui::Planner::TimeText(end));
    });
    // The kind of drag is ignored: a move and a stretch both arrive as a day, a start and an end,
    // and Dropped stores all three.
    connect(Planner, &ui::Planner::ItemDropped, this,
            [this](int index, int day, int start, int end, ui::PlannerDrag) { Dropped(index, day, start, end); });

    auto* top = new QHBoxLayout;
    top->addWidget(BVorige);
    top->addWidget(BDeze);
    top->addWidget(BVolgende);
    top->addStretch();
    top->addWidget(LWeekNr);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(Planner, 1);
}

// Runs once, after Edit has made the frame. It gives the planner a week and captions before any
// rows are read; ShowWeek sets both again for the chosen week.
void TFrWeekPlanning::Init() {
    BDate = Monday(QDate::currentDate());
    Planner->SetStartDate(BDate);
    static const char* const days[5] = {"Ma", "Di", "Wo", "Do", "Vrij"};
    for (int i = 0; i < 5; ++i)
        Planner->SetDayCaption(i, QString::fromLatin1(days[i]) + QLatin1Char(' ') + BDate.addDays(i).toString(QStringLiteral("dd-MM-yyyy")));
    // With a unit of 30 minutes, row 16 is 08:00 (16 x 30 = 480), the start of the active hours.
    Planner->ScrollToRow(16);
}

// Everything the queries use (client, product, project, connection, range) must be set before
// GoToWeek, which runs them through ShowWeek. With the year back and year ahead that Edit passes,
// TWeek gets 105 or 106 Mondays, depending on the weekday of today.
void TFrWeekPlanning::Start(int clientId, int product, int projectId, const QDate& VanDate, const QDate& TotDate) {
    ClientId = clientId;
    Product = product;
    // Just product 4 keeps its project. For another product the id is dropped, so product 1 with
    // project 12 is searched and planned with Project_Id 0.
    ProjectId = product == 4 ? projectId : 0;
    // Bound on every start: the data module may have been made anew since the last one.
    for (db::Query* q : {QAct, QActAfw, QAfw})
        if (FData && q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
    // Both ends become Mondays. TotDatum is therefore the first day of the last week, and
    // OpenQueries adds 6 days to take in that week's Sunday.
    VanDatum = Monday(VanDate);
    TotDatum = Monday(TotDate);
    TWeek.clear();
    for (QDate d = VanDatum; d <= TotDatum; d = d.addDays(7)) TWeek << d;
    if (FData) FData->SetSQL(*QAct, QStringLiteral("Select Ident, Oms from activiteiten where Deleted = 0"));
    GoToWeek(QDate::currentDate());
    show();
}

// Leaves the frame idle until the next Start: with TWeek empty GoToWeek returns at once, and with
// the queries closed LocateItem and PlanActivity do nothing.
void TFrWeekPlanning::Stop() {
    TWeek.clear();
    Planner->ClearItems();
    for (db::Query* q : {QAct, QActAfw, QAfw}) q->Close();
}

// TWeek holds each Monday from VanDatum to TotDatum, so a Monday not in it lies before or after
// the range. "Volgende week" on the last week asks for TotDatum + 7, stays on the last week and
// gives the message. The week is redrawn in that case too.
void TFrWeekPlanning::GoToWeek(const QDate& D) {
    if (TWeek.isEmpty()) return;
    const QDate monday = Monday(D);
    if (TWeek.contains(monday)) {
        BDate = monday;
    } else if (monday < VanDatum) {
        BDate = TWeek.first();
        FMess->Message(BackLimit, 2);
    } else {
        BDate = TWeek.last();
        FMess->Message(AheadLimit, 2);
    }
    ShowWeek();
}

// Reads the rows of the whole range, not just the shown week; ShowWeek picks its five days from
// them. The result tells whether QActAfw opened.
bool TFrWeekPlanning::OpenQueries() {
    if (!FData) return false;
    const db::Params params{{QStringLiteral("C"), ClientId},
                            {QStringLiteral("P"), Product},
                            {QStringLiteral("J"), ProjectId},
                            {QStringLiteral("V"), VanDatum},
                            {QStringLiteral("T"), TotDatum.addDays(6)}};
    const QString where = QStringLiteral(" from actafw where Product = :P and Project_Id = :J and Client_Id = :C and "
                                         "Datum between :V and :T");
    // With equal date and times, "Aanwezig desc" puts the activity before the absence.
    FData->SetSQL(*QActAfw, QStringLiteral("Select *") + where +
                                QStringLiteral(" order by Datum, BeginTime, EndTime, Aanwezig desc"),
                  params);
    // The absences have a query of their own, so that the check in ShowWeek can search them
    // without moving QActAfw, over which its loop runs.
    FData->SetSQL(*QAfw, QStringLiteral("Select *") + where + QStringLiteral(" and Aanwezig = 0 order by Datum, BeginTime, EndTime"),
                  params);
    return QActAfw->Active();
}

// Id 0, a closed QAct and an id missing from the activities that are not deleted all give "Niet
// ingeroosterd".
QString TFrWeekPlanning::ActName(int ActId) const {
    if (ActId != 0 && QAct->Active()) {
        const QVariant oms = QAct->Lookup(QStringLiteral("Ident"), ActId, QStringLiteral("Oms"));
        if (!oms.isNull()) return oms.toString();
    }
    return QStringLiteral("Niet ingeroosterd");
}

// Reads the rows anew on each call, so a stored change shows at once. If the query does not open,
// the week number and captions are still right above an empty planner.
void TFrWeekPlanning::ShowWeek() {
    const bool opened = OpenQueries();
    LWeekNr->setText(QStringLiteral("Weeknr.: ") + QString::number(BDate.weekNumber()));
    // The selection is kept by Tag, since the rebuilt list can give the same row another index. It
    // has to be read before ClearItems; 0 means that nothing was selected.
    const int selected = Planner->SelectedItem();
    const int selectedTag = selected >= 0 ? Planner->Item(selected).Tag : 0;
    Planner->ClearItems();
    Planner->SetStartDate(BDate);
    static const char* const days[5] = {"Ma", "Di", "Wo", "Do", "Vrij"};
    for (int i = 0; i < 5; ++i)
        Planner->SetDayCaption(i, QString::fromLatin1(days[i]) + QLatin1Char(' ') + BDate.addDays(i).toString(QStringLiteral("dd-MM-yyyy")));
    if (!opened) return;
    QList<ui::PlannerItem> items;
    for (QActAfw->First(); !QActAfw->Eof(); QActAfw->Next()) {
        auto f = [this](const char* name) -> db::Field& { return QActAfw->FieldByName(QLatin1String(name)); };
        // Days from the shown Monday: Wednesday is 2. Saturday and Sunday (5 and 6) and rows of
        // other weeks fall outside 0 to 4 and are skipped.
        const int day = int(BDate.daysTo(f("Datum").AsDate()));
        if (day < 0 || day > 4) continue;
        ui::PlannerItem item;
        item.Tag = f("Ident").AsInteger();
        item.Day = day;
        item.Start = ActPlanningMinutes(f("BeginTime").AsTime());
        item.End = ActPlanningMinutes(f("EndTime").AsTime());
        // The day's last minute is drawn to the end of the day.
        if (f("EndTime").AsTime() == TFEditActAfw::DayEnd) item.End = ui::kMinutesPerDay;
        const bool serie = f("Serie_Id").AsInteger() != 0;
        auto braced = [serie](const QString& s) { return serie ? QStringLiteral("{") + s + QStringLiteral("}") : s; };
        QString text;
        if (f("Aanwezig").AsInteger() == 1) {
            text = QStringLiteral("Activiteit: ") + braced(ActName(f("Act_Id").AsInteger()));
            // A planned activity stays one item when the client is absent; it then changes colour
            // and gets the absence line on top. The absence row itself is drawn as an item of its
            // own.
            const bool absent = TFEditActAfw::IsAfwezig(*QAfw, f("Datum").AsDate(), f("BeginTime").AsTime(),
                                                        f("EndTime").AsTime(), f("Act_Id").AsInteger(), ClientId,
                                                        f("Product").AsInteger(), f("Project_Id").AsInteger());
            item.Color = absent ? AfwezigColor : ActColor;
            if (absent) text = QStringLiteral("*** Afwezig ***\r") + text;
        } else {
            const QString reden = f("Reden").AsString();
            text = braced(QStringLiteral("Reden afwezigheid: ") + (reden.isEmpty() ? QStringLiteral("---") : reden));
            item.Color = AfwColor;
        }
        item.TrackColor = item.Color.darker(130);
        item.Caption = ui::Planner::TimeText(item.Start) + QStringLiteral(" - ") + ui::Planner::TimeText(item.End);
        item.Text = text;
        item.Hint = item.Caption + QLatin1Char(' ') + text;
        items << item;
    }
    Planner->SetItems(items);
    if (selectedTag) Planner->SelectItem(Planner->FindItem(selectedTag, 0));
}

// Moves QActAfw to the item's row, which callers need before they read fields or call the edit
// form. An index of -1, for no selection, gives false.
bool TFrWeekPlanning::LocateItem(int index) {
    if (index < 0 || index >= Planner->ItemCount() || !QActAfw->Active()) return false;
    return QActAfw->Locate(QStringLiteral("Ident"), Planner->Item(index).Tag);
}

void TFrWeekPlanning::PrepareCellMenu(int day, int minute) {
    selDay_ = day;
    selMinute_ = minute;
}

// An item whose row is not found counts as no series, so the plain actions appear but are
// disabled.
void TFrWeekPlanning::PrepareItemMenu(int index) {
    const bool found = LocateItem(index);
    if (found) {
        // The menu's actions take Planner->SelectedItem(), so a right click has to select the item
        // as well.
        Planner->SelectItem(index);
        selDay_ = Planner->Item(index).Day;
        selMinute_ = Planner->Item(index).Start;
    }
    const bool serie = found && QActAfw->FieldByName(QStringLiteral("Serie_Id")).AsInteger() != 0;
    const bool activity = found && QActAfw->FieldByName(QStringLiteral("Aanwezig")).AsInteger() == 1;
    MIWijzig->setVisible(!serie);
    MIVerwijder->setVisible(!serie);
    SMWijzigAction->setVisible(serie);
    SMVerwijderAction->setVisible(serie);
    for (QAction* a : {MIWijzig, MIVerwijder, SMWijzigAction, SMVerwijderAction}) a->setEnabled(found);
    MIAfwVoorAct->setEnabled(activity);
}

// Plans at the remembered cell: selDay_ 2 and selMinute_ 570 mean Wednesday 09:30 of the shown
// week, with the end from DefaultEnd. ActId is used for an absence alone; the menus pass 0.
void TFrWeekPlanning::PlanActivity(bool absence, int ActId) {
    if (!QActAfw->Active()) return;
    const QDate datum = BDate.addDays(selDay_);
    const QTime start = TimeOf(selMinute_);
    const QTime end = TFEditActAfw::DefaultEnd(start);
    const bool done = absence ? EditActAfw().InsertAfw(*QActAfw, ActId, ClientId, Product, ProjectId, datum, start, end)
                              : EditActAfw().Insert(*QActAfw, ClientId, Product, ProjectId, datum, start, end);
    if (done) ShowWeek();
}

void TFrWeekPlanning::EditItem(bool serie) {
    if (!LocateItem(Planner->SelectedItem())) return;
    if (EditActAfw().Edit(*QActAfw, serie)) ShowWeek();
}

void TFrWeekPlanning::DeleteItem(bool serie) {
    if (!LocateItem(Planner->SelectedItem())) return;
    if (EditActAfw().Delete(*QActAfw, serie)) ShowWeek();
}

// Redraws whatever Update gives back, so the planner shows the stored times again and not the
// place where the item was dropped. A stretch to midnight is stored as DayEnd through TimeOf.
void TFrWeekPlanning::Dropped(int index, int day, int start, int end) {
    if (!LocateItem(index)) return;
    EditActAfw().Update(*QActAfw, BDate.addDays(day), TimeOf(start), TimeOf(end));
    ShowWeek();
}

// --- TFActPlanning -------------------------------------------------------------------------------

TFActPlanning::TFActPlanning(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFActPlanning"));
    setWindowFlag(Qt::Tool);
    resize(1000, 720);
    auto* legend = new QHBoxLayout;
    auto square = [this, legend](const QColor& c, const QString& text) {
        auto* box = new QLabel(this);
        box->setFixedSize(14, 14);
        box->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
        legend->addWidget(box);
        legend->addWidget(new QLabel(text, this));
        legend->addSpacing(12);
    };
    square(TFrWeekPlanning::ActColor, QStringLiteral("= Activiteit gepland"));
    square(TFrWeekPlanning::AfwezigColor, QStringLiteral("= Afwezig bij een activiteit"));
    square(Qt::white, QStringLiteral("= Afwezigheid gepland"));
    legend->addWidget(new QLabel(QStringLiteral("... = Activiteit"), this));
    legend->addSpacing(12);
    legend->addWidget(new QLabel(QStringLiteral("{...} = Activiteiten serie"), this));
    legend->addStretch();
    // An empty holder; Edit puts the week frame into its layout on first use.
    PRight = new QWidget(this);
    auto* right = new QVBoxLayout(PRight);
    right->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* buttons = actwin::HelpRow(this, HelpPage, &BHelp, &BSluiten);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(legend);
    layout->addWidget(PRight, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// ShowModal waits until the window closes, so Start has to come before it and Stop after it. The
// result is true whether or not something was changed.
bool TFActPlanning::Edit(int ClientId, int Product, int ProjectId) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral("-Activiteitenplanning ") +
                   FCvsComProc->GetClientName(ClientId));
    if (!Frame) {
        Frame = new TFrWeekPlanning(PRight);
        PRight->layout()->addWidget(Frame);
        Frame->Init();
    }
    const QDate today = QDate::currentDate();
    // The end is moved on to the Sunday of its week below: a Thursday (4) gets 3 days more, a
    // Sunday none.
    const QDate last = today.addDays(365);
    Frame->Start(ClientId, Product, ProjectId, Monday(today.addDays(-365)), last.addDays(7 - last.dayOfWeek()));
    ShowModal();
    Frame->Stop();
    return true;
}
