// TFrMedwUrenReg and TFMedwUrenReg: the employee hours calendar.
#include "hours/fr_medw_uren.h"

#include "clients/lists/select_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/ui/sel_dienst.h"
#include "core/data/user.h"
#include "hours/edit_log_omd.h"
#include "hours/edit_log_wmo.h"
#include "hours/edit_logging.h"
#include "hours/all_week_reg.h"
#include "hours/edit_uwv_logging.h"
#include "hours/multi_client_log.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/edit_medw_verlof.h"
#include "hours/log_records.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "reports/employees/medw_uren_week_reg_rep.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Shows one employee's hour registrations, drawn from five log tables, as coloured blocks on a
// week or day planner, and lets them be added, changed, dragged, deleted or followed to their
// dossier. One union query loads a window of about a year and a half into memory, sorted by date;
// paging then only cuts the visible days out of that list. A planner item carries product and
// record number, which lead back to the loaded row and decide which editor or table handles an
// action. After a stored change the list is read again and the same period redrawn. The frame
// needs Init before Start, and Stop empties it; the form at the end hosts it in a window of its
// own.
TFMedwUrenReg* FMedwUrenReg = nullptr;

// Creates the window on first use. The destructor clears FMedwUrenReg, so a call after the window
// was destroyed makes a new one instead of returning a dangling pointer.
TFMedwUrenReg& MedwUrenReg() {
    if (!FMedwUrenReg) FMedwUrenReg = new TFMedwUrenReg;
    return *FMedwUrenReg;
}

namespace {

// The date that stands in for today; while it is invalid the system clock is used.
QDate fr_medw_uren_today_;

// Qt numbers Monday 1 to Sunday 7, so a Wednesday moves by 1 - 3 = -2 days and a Monday stays
// where it is.
QDate FrMedwUrenMonday(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }
// Minutes since midnight, seconds cut off: 09:30:45 gives 570. An invalid time counts as midnight.
int FrMedwUrenMinutes(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 60000 : 0; }
// The clamp keeps the result inside one day, because a QTime of 24:00 would be invalid. 510 gives
// 08:30, a negative value 00:00.
QTime FrMedwUrenTimeOf(int minutes) {
    minutes = std::clamp(minutes, 0, ui::kMinutesPerDay - 1);
    return QTime(minutes / 60, minutes % 60);
}
// Record numbers come from different tables and can coincide, so the product is part of the key.
// It takes the low 12 bits: record 7 of product 104 gives 7 * 4096 + 104 = 28776. A product above
// 4095 would lose its high bits and could collide.
qint64 FrMedwUrenKey(int Ident, int Product) { return (qint64(Ident) << 12) | qint64(Product & 0xFFF); }

// Takes the global pointer by reference, so the object made here is stored in that global and
// later callers share it.
template <class T>
T& FrMedwUrenEnsure(T*& instance) {
    if (!instance) instance = new T;
    return *instance;
}

// Indexed with dayOfWeek() - 1, hence Monday first.
const char* const kFrMedwUrenDays[7] = {"Ma", "Di", "Wo", "Do", "Vrij", "Za", "Zo"};

// The client's name as the lists show it: an empty middle part leaves one comma.
const QString kClName = QStringLiteral(
    "Replace(Concat_WS(', ', cl.AchterNaam, cl.AchterNaamTV, cl.Roepnaam), ', ,', ',')");

}  // namespace

// Planner row heights in minutes, from fine to coarse. ZoomIndex points into this list, so the
// order gives ZoomIn and ZoomOut their direction, and OnInit's start index depends on the length.
const QList<int>& TFrMedwUrenReg::Units() {
    static const QList<int> units{1, 5, 10, 15, 30};
    return units;
}

QDate TFrMedwUrenReg::Today() { return fr_medw_uren_today_.isValid() ? fr_medw_uren_today_ : QDate::currentDate(); }
// Passing an invalid date returns Today to the system clock.
void TFrMedwUrenReg::SetToday(const QDate& date) { fr_medw_uren_today_ = date; }
// Both ends of the window are moved back to a Monday. LoadWeeks steps by seven days from the start
// and GoToDate looks weeks up by their Monday, so a start on another weekday would make those
// lookups fail.
QDate TFrMedwUrenReg::RangeStart(const QDate& today) { return FrMedwUrenMonday(today.addMonths(-6)); }
QDate TFrMedwUrenReg::RangeEnd(const QDate& today) { return FrMedwUrenMonday(today.addMonths(12)); }

// Builds one union over the log tables, with a separate branch for each kind of registration. The
// date must stay the first sort key, since ShowPeriod does a binary search on it.
QString TFrMedwUrenReg::RegSql(int MwId, const QDate& Van, const QDate& Tot) {
    // The employee and the dates are typed values of the code, never text of the user.
    const QString m = QString::number(MwId);
    // Both bounds are inclusive. The text names the alias lb, so each branch that uses it has to
    // give its log table that alias.
    const QString period = QStringLiteral(" lb.Datum>=") + TFCvsComProc::FormatDbDate(Van) +
                           QStringLiteral(" and lb.Datum<=") + TFCvsComProc::FormatDbDate(Tot);
    // The four relation kinds share the table actlog and differ in LogType, here 0, 1, 4 and 5.
    // These are the same numbers the insert menu passes to InsertRelation.
    auto relation = [&](int product, int sort, int logType, const QString& table, const QString& prefix,
                        const QString& column) {
        // The left join keeps a registration whose relation no longer exists; Coalesce then leaves
        // only the prefix as its name. For Werkgever the placeholders become r.Naam and werkgevers
        // r.
        return QStringLiteral(" Select %1 Product, %2 Sort, lb.Ident, lb.Datum, lb.Tijd, lb.Source_Id clIdent, lb.Uren "
                              "TotUren, Concat('%3', Coalesce(r.%4, '')) clName, lb.Source_Id from actlog lb left join "
                              "%5 r on r.Ident=lb.Source_Id where")
                   .arg(product)
                   .arg(sort)
                   .arg(prefix, column, table) +
               period + QStringLiteral(" and lb.Medw_Id=") + m + QStringLiteral(" and (lb.LogType=%1)").arg(logType);
    };
    // A union matches columns by position and takes their names from the first branch, so a new
    // column must go into every branch at the same place. The meaning of clIdent and Source_Id
    // varies: both hold the client for client hours, project hours have clIdent 0 and the project
    // in Source_Id, and leave has the category in clIdent and its VerlofType in Source_Id.
    const QStringList parts{
        QStringLiteral(" Select lb.Product, 1 Sort, lb.Ident, lb.Datum, lb.Tijd, lb.Client_Id clIdent, "
                       "(lb.ReisUren+lb.DirecteUren+lb.IndirecteUren) TotUren, Concat('Client: ', Coalesce(") +
            kClName +
            QStringLiteral(", '')) clName, lb.Client_Id Source_Id from weeklogboek lb left join clienten cl on "
                           "cl.Ident=lb.Client_Id where") +
            period + QStringLiteral(" and lb.Medw_Id=") + m,
        QStringLiteral(" Select lb.Product, 1 Sort, lb.Ident, lb.Datum, lb.Tijd, lb.Client_Id clIdent, lb.Uren TotUren, "
                       "Concat('Client: ', Coalesce(") +
            kClName +
            QStringLiteral(", '')) clName, lb.Client_Id Source_Id from logboek lb left join clienten cl on "
                           "cl.Ident=lb.Client_Id where") +
            period + QStringLiteral(" and lb.Medw_Id=") + m + QStringLiteral(" and lb.Client_Id<>0"),
        QStringLiteral(" Select lb.Product, 3 Sort, lb.Ident, lb.Datum, lb.Tijd, 0 clIdent, lb.Uren TotUren, "
                       "Concat('Project: ', Coalesce(p.Naam, '')) clName, lb.Source_Id from logboek lb left join ppt p "
                       "on p.Ident=lb.Source_Id where") +
            period + QStringLiteral(" and lb.Medw_Id=") + m + QStringLiteral(" and lb.Client_Id=0"),
        relation(Werkgever, 4, 0, QStringLiteral("werkgevers"), QStringLiteral("Werkgever: "), QStringLiteral("Naam")),
        relation(WgTraject, 5, 1, QStringLiteral("wgtraject"), QStringLiteral("Werkgever verkooptraject: "),
                 QStringLiteral("Oms")),
        relation(Opdrachtgever, 4, 4, QStringLiteral("opdrachtgevers"), QStringLiteral("Opdrachtgever: "),
                 QStringLiteral("Naam")),
        relation(OpdrTraject, 5, 5, QStringLiteral("wgtraject"), QStringLiteral("Opdrachtgever verkooptraject: "),
                 QStringLiteral("Oms")),
        QStringLiteral(" Select 104 Product, 6 Sort, lb.Ident, lb.Datum, lb.Tijd, lb.IntWerkCat_Id clIdent, lb.Uren "
                       "TotUren, Concat('Internwerk: ', Coalesce(c.Cat, '')) clName, lb.IntWerkCat_Id Source_Id from "
                       "intwerk_logboek lb left join enum_intwerkcat c on c.Ident=lb.IntWerkCat_Id where") +
            period + QStringLiteral(" and lb.Medew_Id=") + m,
        QStringLiteral(" Select 105 Product, 7 Sort, lb.Ident, lb.Datum, lb.Tijd, lb.VerlofCat_Id clIdent, lb.Uren "
                       "TotUren, Coalesce(c.Cat, '') clName, Coalesce(c.VerlofType, 0) Source_Id from verlof_logboek lb "
                       "left join enum_verlof c on c.Ident=lb.VerlofCat_Id where") +
            period + QStringLiteral(" and lb.Medew_Id=") + m,
    };
    // Ordered by date; the rest only makes the order of one day the same on every load.
    return QStringLiteral("Select Product, Sort, Ident, Datum, Tijd, clIdent, TotUren uren, clName, Source_Id from ( ") +
           parts.join(QStringLiteral(" Union")) + QStringLiteral(" ) Log order by Datum, Tijd, Product, Ident");
}

// The first test is a range, so it relies on the relation kinds having adjacent values, with
// Werkgever lowest and OpdrTraject highest. Client and project services fall through to blue. The
// text behind BInfo explains these colours to the user and has to change along with them.
QColor TFrMedwUrenReg::KindColor(int Product) {
    if (Product >= Werkgever && Product <= OpdrTraject) return QColor(186, 160, 16);
    if (Product == IntWerk) return QColor(167, 71, 1);
    if (Product == Verlof) return QColor(20, 122, 115);
    return QColor(17, 114, 183);
}

// Turns a loaded row into a planner block. Tag and Number hold product and record number, the pair
// RegOf uses to find the row again; day is the column counted from the first day shown.
ui::PlannerItem TFrMedwUrenReg::MakeItem(const Reg& reg, int day, bool readOnly) {
    ui::PlannerItem item;
    item.Tag = reg.Product;
    item.Number = reg.Ident;
    item.Day = day;
    item.Start = FrMedwUrenMinutes(reg.Tijd);
    // The length uses the absolute hours, because a negative registration would otherwise end
    // before it starts. Rounding absorbs decimal hours: 09:30 with -1.25 hours starts at 570 and
    // ends at 570 + 75 = 645.
    item.End = item.Start + int(std::lround(std::fabs(reg.uren) * 60.0));
    const QColor c = KindColor(reg.Product);
    item.BorderColor = item.CaptionColor = item.TrackColor = item.SelectedTrackColor = c;
    // Only the caption is cut off at midnight. A block from 23:00 with two hours keeps End 1380 +
    // 120 = 1500, while its caption stops at the end of the day.
    item.Caption = ui::Planner::TimeText(std::min(item.Start, ui::kMinutesPerDay)) + QStringLiteral(" - ") +
                   ui::Planner::TimeText(std::min(item.End, ui::kMinutesPerDay));
    QString text = reg.clName;
    // Values below Werkgever are client or project services and get a line with the service name;
    // for the other kinds the prefix in clName already tells what they are.
    if (reg.Product < Werkgever) text += QStringLiteral("\rDienst: ") + TFCvsComProc::ProductToStr(reg.Product);
    text += QStringLiteral("\rDuur: ") + TFCvsComProc::HrsToStr(reg.uren);
    item.Text = text;
    item.Hint = item.Caption + QLatin1Char(' ') + text;
    // The block's height no longer shows the sign, so red text marks negative hours.
    item.RedFont = reg.uren < 0;
    item.Selectable = !readOnly;
    return item;
}

// The menu text for jumping to the row's origin. An empty result means there is nowhere to go, and
// PrepareItemMenu then hides the item. Its cases should stay in step with those of Navigate.
QString TFrMedwUrenReg::NavCaption(const Reg& reg) {
    switch (reg.Product) {
        case 0: case 1: case 2: case 3: case 5: case 6: case 7:
            return QStringLiteral("Navigeer naar cliëntdossier");
        case 4:
            // Product 4 occurs with and without a client. The project branch of RegSql sets
            // clIdent to 0, and that is what tells them apart.
            return reg.clIdent == 0 ? QStringLiteral("Navigeer naar project") : QStringLiteral("Navigeer naar cliëntdossier");
        case Werkgever: return QStringLiteral("Navigeer naar werkgever");
        case WgTraject: return QStringLiteral("Navigeer naar werkgever verkooptraject");
        case Opdrachtgever: return QStringLiteral("Navigeer naar opdrachtgever");
        case OpdrTraject: return QStringLiteral("Navigeer naar opdrachtgever verkooptraject");
        case IntWerk: return QStringLiteral("Navigeer naar internwerk project");
        case Verlof: return QStringLiteral("Navigeer naar verlof/ziekte/overwerk");
        default: return QString();
    }
}

// Builds the controls, menus and signal connections without reading data; the period comes with
// OnInit and the rows with Start.
TFrMedwUrenReg::TFrMedwUrenReg(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrMedwUrenReg"));
    QReg = new db::Query(this);

    BVorige = new QPushButton(QStringLiteral("Vorige"), this);
    BVorige->setObjectName(QStringLiteral("BVorige"));
    BNu = new QPushButton(QStringLiteral("Nu"), this);
    BNu->setObjectName(QStringLiteral("BNu"));
    BVolgende = new QPushButton(QStringLiteral("Volgende"), this);
    BVolgende->setObjectName(QStringLiteral("BVolgende"));
    LWeekNr = new QLabel(this);
    LWeekNr->setObjectName(QStringLiteral("LWeekNr"));
    BZoomOut = new QToolButton(this);
    BZoomOut->setObjectName(QStringLiteral("BZoomOut"));
    BZoomOut->setText(QStringLiteral("-"));
    BZoomOut->setToolTip(QStringLiteral("Uitzoomen"));
    BZoomIn = new QToolButton(this);
    BZoomIn->setObjectName(QStringLiteral("BZoomIn"));
    BZoomIn->setText(QStringLiteral("+"));
    BZoomIn->setToolTip(QStringLiteral("Inzoomen"));
    // The radio buttons share this box as parent, which makes them exclude one another. The one
    // checked below has to match the view given to the planner.
    auto* periode = new QGroupBox(QStringLiteral("Periode: "), this);
    RBWeek = new QRadioButton(QStringLiteral("Week"), periode);
    RBWeek->setObjectName(QStringLiteral("RBWeek"));
    RBWerkweek = new QRadioButton(QStringLiteral("Werkweek"), periode);
    RBWerkweek->setObjectName(QStringLiteral("RBWerkweek"));
    RBDag = new QRadioButton(QStringLiteral("Dag"), periode);
    RBDag->setObjectName(QStringLiteral("RBDag"));
    RBWeek->setChecked(true);
    auto* periodeLayout = new QHBoxLayout(periode);
    periodeLayout->setContentsMargins(6, 0, 6, 0);
    for (QRadioButton* rb : {RBWeek, RBWerkweek, RBDag}) periodeLayout->addWidget(rb);
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BInfo = new QToolButton(this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setText(QStringLiteral("i"));
    BInfo->setToolTip(QStringLiteral("Informatie"));

    Planner = new ui::Planner(this);
    Planner->setObjectName(QStringLiteral("Planner"));
    Planner->SetView(ui::PlannerView::Week);
    Planner->SetActiveHours(7 * 60, 18 * 60);

    connect(BVorige, &QPushButton::clicked, this, [this] { Vorige(); });
    connect(BNu, &QPushButton::clicked, this, [this] { Nu(); });
    connect(BVolgende, &QPushButton::clicked, this, [this] { Volgende(); });
    connect(BZoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(BZoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
    // The handlers hang on clicked and not on toggled: SetView calls setChecked on these same
    // buttons, which does not emit clicked, so it cannot call itself again.
    connect(RBWeek, &QRadioButton::clicked, this, [this] { SetView(ui::PlannerView::Week); });
    connect(RBWerkweek, &QRadioButton::clicked, this, [this] { SetView(ui::PlannerView::WorkWeek); });
    connect(RBDag, &QRadioButton::clicked, this, [this] { SetView(ui::PlannerView::Day); });
    // FHelp is tested at the moment of the click, since it may not exist; Start also hides the
    // button in that case.
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(HelpPage);
    });
    connect(BInfo, &QToolButton::clicked, this, [] {
        FMess->Message(QStringLiteral("Betekenis van de kleuren:\r   - Blauw: Cliënten uren,\r   - Rood: Interne uren,\r"
                                      "   - Orange: Verkooptraject uren,\r   - Groen: Verlof / ziekte uren."),
                       2);
    });

    MenuInsert = new QMenu(this);
    MenuInsert->setObjectName(QStringLiteral("MenuInsert"));
    MIClient = MenuInsert->addAction(QStringLiteral("Cliënt urenregistratie toevoegen"), this, [this] { InsertClient(); });
    MIProject = MenuInsert->addAction(QStringLiteral("Project urenregistratie toevoegen"), this, [this] { InsertProject(); });
    MenuInsert->addSeparator();
    MIMulti = MenuInsert->addAction(QStringLiteral("Urenregistratie voor meerdere cliënten"), this, [this] { InsertMulti(); });
    MIGroep = MenuInsert->addAction(QStringLiteral("Groepsactiviteiten-registratie per dienst"), this,
                                    [this] { InsertGroep(); });
    MenuInsert->addSeparator();
    MIIntWerk = MenuInsert->addAction(QStringLiteral("Internwerk urenregistratie toevoegen"), this, [this] { InsertIntWerk(); });
    MIVerlof = MenuInsert->addAction(QStringLiteral("Verlof/Ziekte/Overwerk urenregistratie toevoegen"), this,
                                     [this] { InsertVerlof(); });
    MenuInsert->addSeparator();
    MIWerkgever = MenuInsert->addAction(QStringLiteral("Werkgever urenregistratie toevoegen"), this,
                                        [this] { InsertRelation(0); });
    MIOpdrachtgever = MenuInsert->addAction(QStringLiteral("Opdrachtgever urenregistratie toevoegen"), this,
                                            [this] { InsertRelation(4); });
    MenuInsert->addSeparator();
    MIWgTraject = MenuInsert->addAction(QStringLiteral("Verkoop-traject (werkgever)  urenregistratie toevoegen"), this,
                                        [this] { InsertRelation(1); });
    MIOpdrTraject = MenuInsert->addAction(QStringLiteral("Verkoop-traject (opdrachtgever) urenregistratie toevoegen"), this,
                                          [this] { InsertRelation(5); });
    MenuInsert->addSeparator();
    MIOverzicht = MenuInsert->addAction(QStringLiteral("Urenregistratie overzicht"), this, [this] { PrintWeek(); });
    MenuInsert->addSeparator();
    MIVernieuwen = MenuInsert->addAction(QStringLiteral("Vernieuwen"), this, [this] { Refresh(); });

    MenuChange = new QMenu(this);
    MenuChange->setObjectName(QStringLiteral("MenuChange"));
    MIWijzigen = MenuChange->addAction(QStringLiteral("Urenregistratie wijzigen"), this, [this] { EditItem(); });
    MIVerwijderen = MenuChange->addAction(QStringLiteral("Urenregistratie verwijderen"), this, [this] { DeleteItem(); });
    MISepChange = MenuChange->addSeparator();
    MINavigeer = MenuChange->addAction(QStringLiteral("Navigeer naar cliëntdossier"), this, [this] { Navigate(); });

    // Remembers the cell last selected, as the fallback for InsertDate and InsertTime when the
    // planner has no selection left.
    connect(Planner, &ui::Planner::CellsSelected, this, [this](int day, int minute) {
        selDay_ = day;
        selMinute_ = minute;
    });
    // With cells selected, the new registration goes to that selection; otherwise to the cell
    // under the mouse. A read-only calendar offers no insert menu.
    connect(Planner, &ui::Planner::CellContextMenu, this, [this](int day, int minute, const QPoint& pos) {
        if (ReadOnly) return;
        if (!Planner->HasCellSelection()) {
            selDay_ = day;
            selMinute_ = minute;
        }
        MenuInsert->popup(pos);
    });
    // Opens in a read-only calendar too, because navigating stays possible there. PrepareItemMenu
    // has to run before the popup, as it decides which items are visible.
    connect(Planner, &ui::Planner::ItemContextMenu, this, [this](int index, const QPoint& pos) {
        PrepareItemMenu(index);
        MenuChange->popup(pos);
    });
    connect(Planner, &ui::Planner::ItemDoubleClicked, this, [this](int index) {
        if (ReadOnly) return;
        Planner->SelectItem(index);
        EditItem();
    });
    connect(Planner, &ui::Planner::ZoomKey, this, [this](int step) {
        // "+" does what the zoom-out button does, "-" what the zoom-in button does.
        if (step > 0)
            ZoomOut();
        else
            ZoomIn();
    });
    connect(Planner, &ui::Planner::ItemDragging, this, [this](int, int, int start, int end) {
        Planner->SetDragCaption(ui::Planner::TimeText(start) + QStringLiteral(" - ") + ui::Planner::TimeText(end));
    });
    connect(Planner, &ui::Planner::ItemDropped, this,
            [this](int index, int day, int start, int end, ui::PlannerDrag kind) { Dropped(index, day, start, end, kind); });

    auto* top = new QHBoxLayout;
    top->addWidget(BVorige);
    top->addWidget(BNu);
    top->addWidget(BVolgende);
    top->addSpacing(12);
    top->addWidget(LWeekNr);
    top->addSpacing(12);
    top->addWidget(BZoomOut);
    top->addWidget(BZoomIn);
    top->addSpacing(12);
    top->addWidget(periode);
    top->addStretch();
    top->addWidget(BHelp);
    top->addWidget(BInfo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(Planner, 1);
}

TFrMedwUrenReg::~TFrMedwUrenReg() = default;

// The navigation callbacks are copied here, so a callback filled in by the caller afterwards does
// not reach this frame.
void TFrMedwUrenReg::Init(const MedwUrenNav& nav) {
    Nav = nav;
    ui::Frame::Init();
}

// Sets window, zoom and start week here and not in Start, so that a Stop followed by a Start
// returns to the period last shown.
void TFrMedwUrenReg::OnInit() {
    const QDate today = Today();
    VanDatum = RangeStart(today);
    TotDatum = RangeEnd(today);
    // Index 4 is the coarsest unit, 30 minutes. Row 14 then begins at 14 * 30 = 420 minutes,
    // 07:00, where the active hours start; with another unit the same row number would be another
    // time.
    ZoomIndex = 4;
    Planner->SetUnit(Units()[ZoomIndex]);
    Planner->ScrollToRow(14);
    BDate = FrMedwUrenMonday(today);
    BDateOffSet = 0;
}

// The order matters: LoadRegs filters on MwId, and GoToDate needs the weeks of LoadWeeks and draws
// the rows of LoadRegs. BDate may be any weekday here: on a Wednesday in the day view GoToDate
// finds the Monday, and ShowPeriod adds the kept offset of 2 again.
void TFrMedwUrenReg::Start(int mwId, bool readOnly) {
    ui::Frame::Start();
    MwId = mwId;
    ReadOnly = readOnly;
    Planner->SetReadOnly(ReadOnly);
    BHelp->setVisible(FHelp != nullptr);
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    Planner->SetTitle(QStringLiteral("  Urenregistratie agenda: ") + FCvsComProc->GetMedwName(MwId));
    LoadRegs();
    LoadWeeks();
    GoToDate(BDate);
}

// Drops the loaded rows and weeks. WeekIndex -1 makes ShowPeriod and the paging buttons do nothing
// until the next Start; BDate and BDateOffSet are kept for it.
void TFrMedwUrenReg::Stop() {
    TWeek.clear();
    WeekIndex = -1;
    regs_.clear();
    byKey_.clear();
    QReg->Close();
    ui::Frame::Stop();
}

// Reads the whole window for the employee into regs_, with byKey_ as index. Both are emptied
// first, so without a database or after a failed query the calendar is empty and does not show the
// previous employee's rows.
void TFrMedwUrenReg::LoadRegs() {
    regs_.clear();
    byKey_.clear();
    if (!FData) return;
    if (QReg->Connection() != &FData->DBConnection) QReg->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QReg, RegSql(MwId, VanDatum, TotDatum))) return;
    regs_.reserve(size_t(QReg->RecordCount()));
    // The fields are looked up once before the loop, which saves nine searches by name for each
    // row.
    db::Field& product = QReg->FieldByName(QStringLiteral("Product"));
    db::Field& sort = QReg->FieldByName(QStringLiteral("Sort"));
    db::Field& ident = QReg->FieldByName(QStringLiteral("Ident"));
    db::Field& datum = QReg->FieldByName(QStringLiteral("Datum"));
    db::Field& tijd = QReg->FieldByName(QStringLiteral("Tijd"));
    db::Field& clIdent = QReg->FieldByName(QStringLiteral("clIdent"));
    db::Field& uren = QReg->FieldByName(QStringLiteral("uren"));
    db::Field& clName = QReg->FieldByName(QStringLiteral("clName"));
    db::Field& source = QReg->FieldByName(QStringLiteral("Source_Id"));
    for (QReg->First(); !QReg->Eof(); QReg->Next()) {
        Reg r;
        r.Product = product.AsInteger();
        r.Sort = sort.AsInteger();
        r.Ident = ident.AsInteger();
        r.Datum = datum.AsDate();
        // A missing time becomes midnight. Dropped applies the same rule when it compares,
        // otherwise a row without a time would count as changed.
        r.Tijd = tijd.IsNull() ? QTime(0, 0) : tijd.AsTime();
        r.clIdent = clIdent.AsInteger();
        r.uren = uren.AsFloat();
        r.clName = clName.AsString();
        r.Source_Id = source.AsInteger();
        // The index is the size before push_back, so this line has to come first. Positions are
        // stored and not pointers, because those would break when the vector grows.
        byKey_.insert(FrMedwUrenKey(r.Ident, r.Product), int(regs_.size()));
        regs_.push_back(std::move(r));
    }
}

// One entry for each Monday, both ends included. WeekIndex starts at the first week; Start follows
// with GoToDate, which sets the real one.
void TFrMedwUrenReg::LoadWeeks() {
    TWeek.clear();
    for (QDate d = VanDatum; d <= TotDatum; d = d.addDays(7)) TWeek << d;
    WeekIndex = TWeek.isEmpty() ? -1 : 0;
}

// Shows the week holding the date and leaves BDateOffSet alone, so callers in the day view set
// that first. Outside the window it stops at the nearest end and says so.
void TFrMedwUrenReg::GoToDate(const QDate& date) {
    if (TWeek.isEmpty()) return;
    const int index = TWeek.indexOf(FrMedwUrenMonday(date));
    if (index >= 0) {
        WeekIndex = index;
    } else if (date < VanDatum) {
        WeekIndex = 0;
        FMess->Message(BackLimit, 2);
    } else {
        // Reached from the last week by Volgende: its Monday plus seven days is not in the list
        // and not before VanDatum, so the last week simply stays.
        WeekIndex = int(TWeek.size()) - 1;
        FMess->Message(AheadLimit, 2);
    }
    ShowPeriod();
}

// Redraws the visible days from memory without touching the database. BDate is derived here as the
// week's Monday plus BDateOffSet, which is not 0 only in the day view.
void TFrMedwUrenReg::ShowPeriod() {
    if (WeekIndex < 0 || WeekIndex >= TWeek.size()) return;
    BDate = TWeek[WeekIndex].addDays(BDateOffSet);
    LWeekNr->setText(QStringLiteral("Weeknr.: ") + QString::number(BDate.weekNumber()));
    // The selection is remembered by product and record number, because the item's index loses its
    // meaning once the items are replaced.
    const int selected = Planner->SelectedItem();
    const int selTag = selected >= 0 ? Planner->Item(selected).Tag : -1;
    const qint64 selNumber = selected >= 0 ? Planner->Item(selected).Number : 0;
    Planner->ClearItems();
    Planner->SetStartDate(BDate);
    Planner->ClearDayCaptions();
    const int days = Planner->DayCount();
    for (int i = 0; i < days; ++i) {
        const QDate d = BDate.addDays(i);
        Planner->SetDayCaption(i, QString::fromLatin1(kFrMedwUrenDays[d.dayOfWeek() - 1]) + QLatin1Char(' ') +
                                      d.toString(QStringLiteral("dd-MM-yyyy")));
    }
    QList<ui::PlannerItem> items;
    const QDate last = BDate.addDays(days);
    // Works because the query sorts by date. The end is exclusive: with seven days from a Monday,
    // last is the next Monday and its rows are left out.
    auto it = std::lower_bound(regs_.begin(), regs_.end(), BDate,
                               [](const Reg& r, const QDate& d) { return r.Datum < d; });
    for (; it != regs_.end() && it->Datum < last; ++it) items << MakeItem(*it, int(BDate.daysTo(it->Datum)), ReadOnly);
    Planner->SetItems(items);
    // The index kept for the context menu pointed into the old items.
    menuItem_ = -1;
    // The item is selected again if it still lies in the period shown; after a delete or a move to
    // another week FindItem does not find it.
    if (selTag >= 0 && !ReadOnly) {
        const int again = Planner->FindItem(selTag, selNumber);
        if (again >= 0) Planner->SelectItem(again);
    }
}

// Sets the buttons too, so a call from code leaves them right. The offset goes back to 0, so the
// day view opens on the Monday of the current week.
void TFrMedwUrenReg::SetView(ui::PlannerView view) {
    Planner->SetView(view);
    RBWeek->setChecked(view == ui::PlannerView::Week);
    RBWerkweek->setChecked(view == ui::PlannerView::WorkWeek);
    RBDag->setChecked(view == ui::PlannerView::Day);
    BDateOffSet = 0;
    ShowPeriod();
}

// The day view walks through offsets 0 to 6. On Sunday the offset becomes 7, is set to 0 and the
// next week opens on its Monday; the other views move a week at once.
void TFrMedwUrenReg::Volgende() {
    if (WeekIndex < 0) return;
    if (Planner->View() == ui::PlannerView::Day) {
        if (++BDateOffSet < 7) {
            ShowPeriod();
            return;
        }
        BDateOffSet = 0;
    }
    GoToDate(TWeek[WeekIndex].addDays(7));
}

// The mirror of Volgende: from Monday the offset would be -1, so it becomes 6 and the previous
// week opens on its Sunday.
void TFrMedwUrenReg::Vorige() {
    if (WeekIndex < 0) return;
    if (Planner->View() == ui::PlannerView::Day) {
        if (--BDateOffSet >= 0) {
            ShowPeriod();
            return;
        }
        BDateOffSet = 6;
    }
    GoToDate(TWeek[WeekIndex].addDays(-7));
}

// The offset is set before GoToDate, because ShowPeriod uses it to derive the day. On a Thursday
// it is 4 - 1 = 3.
void TFrMedwUrenReg::Nu() {
    if (WeekIndex < 0) return;
    if (Planner->View() == ui::PlannerView::Day) BDateOffSet = Today().dayOfWeek() - 1;
    GoToDate(Today());
}

// Zooming in means fewer minutes per row, so it moves down in Units: from index 4 to 3 is from 30
// to 15 minutes. At the finest unit nothing happens.
void TFrMedwUrenReg::ZoomIn() {
    if (ZoomIndex <= 0) return;
    Planner->SetUnit(Units()[--ZoomIndex]);
}

void TFrMedwUrenReg::ZoomOut() {
    if (ZoomIndex >= int(Units().size()) - 1) return;
    Planner->SetUnit(Units()[++ZoomIndex]);
}

// TWeek, WeekIndex and BDateOffSet stay as they are, so the same period comes back with fresh
// rows. Pointers obtained from FindReg or RegOf are invalid afterwards.
void TFrMedwUrenReg::Reload() {
    LoadRegs();
    ShowPeriod();
}

void TFrMedwUrenReg::Refresh() { Reload(); }

// Returns a pointer into regs_, or null when the key is unknown. It holds only until the next
// LoadRegs, which is why the actions below copy the row before they open an editor.
const TFrMedwUrenReg::Reg* TFrMedwUrenReg::FindReg(int Ident, int Product) const {
    const auto it = byKey_.constFind(FrMedwUrenKey(Ident, Product));
    return it == byKey_.constEnd() ? nullptr : &regs_[size_t(*it)];
}

// Goes from planner index to loaded row through the item's Tag and Number. An index out of range,
// such as -1 for no selection, gives null.
const TFrMedwUrenReg::Reg* TFrMedwUrenReg::RegOf(int index) const {
    if (index < 0 || index >= Planner->ItemCount()) return nullptr;
    const ui::PlannerItem& item = Planner->Item(index);
    return FindReg(int(item.Number), item.Tag);
}

// Stores which item the menu belongs to. In read-only mode nothing gets selected here, so Navigate
// depends on this stored index.
void TFrMedwUrenReg::PrepareItemMenu(int index) {
    menuItem_ = index;
    if (!ReadOnly && index >= 0) Planner->SelectItem(index);
    MIWijzigen->setVisible(!ReadOnly);
    MIVerwijderen->setVisible(!ReadOnly);
    MISepChange->setVisible(!ReadOnly);
    const Reg* reg = RegOf(index);
    const QString caption = reg ? NavCaption(*reg) : QString();
    MINavigeer->setVisible(!caption.isEmpty());
    // Without a navigation item the separator would have nothing below it.
    if (caption.isEmpty())
        MISepChange->setVisible(false);
    else
        MINavigeer->setText(caption);
}

// The planner's day is a column number, so it is added to the first day shown. A negative day,
// meaning no cell was chosen, falls back to that first day.
QDate TFrMedwUrenReg::InsertDate() const {
    int day = selDay_;
    int minute = selMinute_;
    if (Planner->HasCellSelection()) {
        day = Planner->SelectedDay();
        minute = Planner->SelectionStart();
    }
    (void)minute;
    return BDate.addDays(std::max(day, 0));
}

// Without a chosen cell the proposal is 08:00, 480 minutes.
QTime TFrMedwUrenReg::InsertTime() const {
    int minute = Planner->HasCellSelection() ? Planner->SelectionStart() : selMinute_;
    if (minute < 0) minute = 8 * 60;
    return FrMedwUrenTimeOf(minute);
}

// Creates the editors that do not exist yet. It has to run before the code below uses the FEdit
// pointers, which may still be null until then.
void TFrMedwUrenReg::EnsureEditors() {
    FrMedwUrenEnsure(FEditLogWMO);
    FrMedwUrenEnsure(FEditLogOMD);
    FrMedwUrenEnsure(FEditLogging);
    FrMedwUrenEnsure(FEditUWVLogging);
    if (Activities.Prepare) Activities.Prepare();
    FrMedwUrenEnsure(FEditIntUrenReg);
}

// Reads a single record into q and names its table and key, so an editor that receives q can write
// the row back. False also when the record no longer exists, so callers can stop on that one
// answer.
bool TFrMedwUrenReg::ReadRow(db::Query& q, const QString& table, int Ident) {
    if (!FData) return false;
    q.SetConnection(&FData->DBConnection);
    q.SetUpdateTable(table);
    q.SetKeyFields(QStringLiteral("Ident"));
    // The table is a fixed name of the code; the key a number.
    return FData->SetSQL(q, QStringLiteral("Select * from %1 lb where Ident=%2").arg(table).arg(Ident)) && !q.IsEmpty();
}

// Asks for a service and derives the client filter for the dialogs that follow: 3 when the user
// holds the service's right from AllRight, otherwise 2, also without a user. False means no
// service was chosen, and the outputs should not be used.
bool TFrMedwUrenReg::PickService(int& product, int& clFilter) {
    int project = 0;
    product = 0;
    if (!FrMedwUrenEnsure(FSelDienst).Select2(product, project, 0, false, QStringLiteral("Selecteer dienst"))) return false;
    clFilter = FUser && FUser->IsBevoegd(TFObj_Clients::AllRight(product)) ? 3 : 2;
    return true;
}

void TFrMedwUrenReg::InsertMulti() {
    int product = 0, clFilter = 2;
    if (!PickService(product, clFilter)) return;
    if (MultiClientLog().Insert(product, clFilter, InsertDate(), InsertTime())) Reload();
}

// Reloads unconditionally, because no result of the group registration is looked at here, unlike
// InsertMulti.
void TFrMedwUrenReg::InsertGroep() {
    int product = 0, clFilter = 2;
    if (!PickService(product, clFilter)) return;
    AllWeekReg().Registreer(0, clFilter, product, 0);
    Reload();
}

// Chooses client, then service, then the editor belonging to it. Date and time are read before the
// dialogs, so the registration keeps the cell the user started from.
void TFrMedwUrenReg::InsertClient() {
    if (!FData || !FUser) return;
    const QDate datum = InsertDate();
    const QTime tijd = InsertTime();
    const int clFilter = FUser->IsBevoegd(Recht::AlleClientenlijst) ? 3 : 2;
    const int clientId = FrMedwUrenEnsure(FSelectClient).SelectAllClientsFilt(clFilter, 7);
    if (clientId == 0) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select pZin, pOMD, pPGB, pAlg, pUWV, pUWVJob, pPPT from clienten where Ident=:Id"),
                       {{QStringLiteral("Id"), clientId}}) ||
        q.IsEmpty())
        return;
    // Filled in the order of the flags below, and the first entry is the proposal. A client with
    // pOMD and pUWV set gives 6 and 3, so the selection opens on 6.
    QList<int> services;
    const std::pair<const char*, int> flags[] = {{"pZin", 0}, {"pOMD", 6}, {"pPGB", 1}, {"pAlg", 7},
                                                 {"pUWV", 3}, {"pUWVJob", 5}, {"pPPT", 4}};
    for (const auto& [flag, product] : flags)
        if (q.FieldByName(QLatin1String(flag)).AsInteger() != 0) services << product;
    if (services.isEmpty()) {
        FMess->Message(NoService, 0);
        return;
    }
    int product = services.first();
    int project = 0;
    // A single service needs no question, except service 4: that one also needs a project, which
    // only the selection dialog supplies.
    if (services.size() > 1 || services.contains(4)) {
        if (!FrMedwUrenEnsure(FSelDienst).SelectFilter(product, project, clientId, services, QStringLiteral("Selecteer dienst")))
            return;
    }
    EnsureEditors();
    int key = 0;
    // The services 0 and 6 have their own editors, 1, 4 and 7 share one, as do 3 and 5. The
    // project is passed for service 4 alone. The key stays 0 when nothing was stored, and then
    // there is no reload.
    switch (product) {
        case 0: key = FEditLogWMO->InsertDateTime(clientId, 0, datum, tijd); break;
        case 6: key = FEditLogOMD->InsertDateTime(clientId, 6, datum, tijd); break;
        case 1: case 4: case 7:
            key = FEditLogging->InsertDateTime(clientId, product, product == 4 ? project : 0, datum, tijd);
            break;
        case 3: case 5: key = FEditUWVLogging->InsertDateTime(clientId, product, 0, datum, tijd); break;
        default: break;
    }
    if (key) Reload();
}

// Registers hours on a project without a client: client 0 with product 4, the combination RegSql
// shows as a project. If the hook for choosing a project is not set, nothing happens.
void TFrMedwUrenReg::InsertProject() {
    const QDate datum = InsertDate();
    const QTime tijd = InsertTime();
    const int project = Activities.SelectProject ? Activities.SelectProject() : 0;
    if (project == 0) return;
    EnsureEditors();
    if (FEditLogging->InsertDateTime(0, 4, project, datum, tijd)) Reload();
}

void TFrMedwUrenReg::InsertIntWerk() {
    if (!FData) return;
    const QDate datum = InsertDate();
    const QTime tijd = InsertTime();
    const int cat = FrMedwUrenEnsure(FSelectIntWerk).Select(MwId);
    if (cat == 0) return;
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("intwerk_logboek"));
    q.SetKeyFields(QStringLiteral("Ident"));
    // The query ties q to the table's columns for the editor. One row is enough for that, so the
    // limit keeps it from fetching the employee's whole history.
    FData->SetSQL(q, QStringLiteral("Select * from intwerk_logboek lb where Medew_Id=%1 limit 1").arg(MwId));
    EnsureEditors();
    if (FEditIntUrenReg->InsertDateTime(q, MwId, cat, datum, tijd, QStringLiteral("IntWerkCat_Id"), false)) Reload();
}

void TFrMedwUrenReg::InsertVerlof() {
    if (!FData) return;
    const QDate datum = InsertDate();
    const QTime tijd = InsertTime();
    int verlofType = 0;
    // Gives the category and fills verlofType. Zero and negative answers both end the action.
    const int cat = EditMedwVerlof().SelectVerlof(MwId, verlofType);
    if (cat <= 0) return;
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("verlof_logboek"));
    q.SetKeyFields(QStringLiteral("Ident"));
    FData->SetSQL(q, QStringLiteral("Select * from verlof_logboek lb where Medew_Id=%1 limit 1").arg(MwId));
    EnsureEditors();
    // The last argument is true for leave type 2 only. EditItem derives the same flag from
    // enum_verlof, so both places must keep the same rule.
    if (FEditIntUrenReg->InsertDateTime(q, MwId, cat, datum, tijd, QStringLiteral("VerlofCat_Id"), verlofType == 2))
        Reload();
}

// LogType 0 and 1 belong to employers, 4 and 5 to the opdrachtgever side. For 0 and 4 the relation
// itself is the source; 1 and 5 need a second choice. LogType 5 thus asks for a relation with
// employer false, then for its sale with kind 1, and stores the id of the sale.
void TFrMedwUrenReg::InsertRelation(int LogType) {
    const QDate datum = InsertDate();
    const QTime tijd = InsertTime();
    const bool employer = LogType == 0 || LogType == 1;
    const int relation = Activities.SelectRelation ? Activities.SelectRelation(employer) : 0;
    if (relation == 0) return;
    int source = relation;
    if (LogType == 1 || LogType == 5) {
        source = Activities.SelectSale ? Activities.SelectSale(relation, LogType == 1 ? 0 : 1) : 0;
        if (source == 0) return;
    }
    EnsureEditors();
    // An unset Insert hook counts as nothing stored, so the calendar is not read again.
    if (Activities.Insert && Activities.Insert(LogType, MwId, source, datum, tijd)) Reload();
}

void TFrMedwUrenReg::PrintWeek() {
    TFMedwUrenWeekRegRep rep;
    // Both dates belong to the range, so adding six days makes seven.
    rep.Print(MwId, BDate, BDate.addDays(6));
}

// Opens the editor for the row's product and reloads only when it reports a stored change. The
// read-only test is repeated here, so the rule does not depend on the menu or double click that
// led to it.
void TFrMedwUrenReg::EditItem() {
    const int index = menuItem_ >= 0 ? menuItem_ : Planner->SelectedItem();
    const Reg* found = RegOf(index);
    if (!found || ReadOnly) return;
    const Reg reg = *found;
    EnsureEditors();
    db::Query q;
    bool stored = false;
    switch (reg.Product) {
        case 0: case 6:
            // The record is read again and not taken from memory: this gives the current
            // Client_Id, and the action ends quietly when the record has been deleted.
            if (!ReadRow(q, QStringLiteral("weeklogboek"), reg.Ident)) return;
            stored = (reg.Product == 0 ? static_cast<TFEditLogWMO*>(FEditLogWMO) : FEditLogOMD)
                         ->Edit(reg.Ident, q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
            break;
        case 1: case 4: case 7:
            if (!ReadRow(q, QStringLiteral("logboek"), reg.Ident)) return;
            stored = FEditLogging->Edit(reg.Ident, q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
            break;
        case 3: case 5:
            if (!ReadRow(q, QStringLiteral("logboek"), reg.Ident)) return;
            // Product 5 rows with a Type other than 0 are portal entries; the user gets a message
            // and the editor stays closed.
            if (reg.Product == 5 && q.FieldByName(QStringLiteral("Type")).AsInteger() != 0) {
                FMess->Message(PortalEntry, 2);
                return;
            }
            stored = FEditUWVLogging->Edit(reg.Ident, q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
            break;
        case Werkgever: case WgTraject: case Opdrachtgever: case OpdrTraject:
            stored = Activities.Edit && Activities.Edit(reg.Ident);
            break;
        case IntWerk:
            if (!ReadRow(q, QStringLiteral("intwerk_logboek"), reg.Ident)) return;
            stored = FEditIntUrenReg->Edit(q, QStringLiteral("IntWerkCat_Id"), false);
            break;
        case Verlof: {
            if (!ReadRow(q, QStringLiteral("verlof_logboek"), reg.Ident)) return;
            db::Query t(&FData->DBConnection);
            FData->SetSQL(t, QStringLiteral("Select VerlofType from enum_verlof where Ident=:Id"),
                          {{QStringLiteral("Id"), q.FieldByName(QStringLiteral("VerlofCat_Id")).AsInteger()}});
            // Whether the editor works with a sign follows from the category, not from the
            // registration. If the category cannot be read the flag is false.
            const bool sign = t.Active() && !t.IsEmpty() && t.FieldByName(QStringLiteral("VerlofType")).AsInteger() == 2;
            stored = FEditIntUrenReg->Edit(q, QStringLiteral("VerlofCat_Id"), sign);
            break;
        }
        default: return;  // a JOB registration is not changed here
    }
    if (stored) Reload();
}

// The service editors delete by record number, the others want the record itself in a query. For
// those ReadRow comes first in the condition, so a vanished record stops the delete and no reload
// follows.
void TFrMedwUrenReg::DeleteItem() {
    const int index = menuItem_ >= 0 ? menuItem_ : Planner->SelectedItem();
    const Reg* found = RegOf(index);
    if (!found || ReadOnly) return;
    const Reg reg = *found;
    EnsureEditors();
    db::Query q;
    bool done = false;
    switch (reg.Product) {
        case 0: done = FEditLogWMO->Delete(reg.Ident); break;
        case 6: done = FEditLogOMD->Delete(reg.Ident); break;
        case 1: case 4: case 7: done = FEditLogging->Delete(reg.Ident); break;
        case 3: case 5: done = FEditUWVLogging->Delete(reg.Ident); break;
        case Werkgever: case WgTraject: case Opdrachtgever: case OpdrTraject:
            done = Activities.Delete && ReadRow(q, QStringLiteral("actlog"), reg.Ident) && Activities.Delete(q);
            break;
        case IntWerk:
            done = ReadRow(q, QStringLiteral("intwerk_logboek"), reg.Ident) && FEditIntUrenReg->Delete(q);
            break;
        case Verlof:
            done = ReadRow(q, QStringLiteral("verlof_logboek"), reg.Ident) && FEditIntUrenReg->Delete(q);
            break;
        default: return;
    }
    if (done) Reload();
}

// Works in a read-only calendar as well, and for product 2, which cannot be edited here. A
// callback that is not set makes the jump do nothing.
void TFrMedwUrenReg::Navigate() {
    const int index = menuItem_ >= 0 ? menuItem_ : Planner->SelectedItem();
    const Reg* found = RegOf(index);
    if (!found) return;
    const Reg reg = *found;
    auto call2 = [](const std::function<void(int, int)>& go, int a, int b) {
        if (go) go(a, b);
    };
    auto call1 = [](const std::function<void(int)>& go, int a) {
        if (go) go(a);
    };
    switch (reg.Product) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            // Hours without a client have no dossier to open, so they lead to the project.
            if (reg.Product == 4 && reg.clIdent == 0)
                call1(Nav.NavToProject, reg.Source_Id);
            else
                call2(Nav.NavToDossier, reg.clIdent, reg.Product);
            break;
        case Werkgever: call1(Nav.NavToWg, reg.Source_Id); break;
        case Opdrachtgever: call1(Nav.NavToOpdr, reg.Source_Id); break;
        case WgTraject:
        case OpdrTraject: {
            // The registration knows only the sale, while the destination also wants the relation
            // it belongs to. Both kinds of sale are stored in wgtraject, so one lookup of Wg_Id
            // serves them; a sale that is gone ends the action.
            if (!FData) return;
            db::Query q(&FData->DBConnection);
            if (!FData->SetSQL(q, QStringLiteral("Select Wg_Id from wgtraject where Ident=:Id"),
                               {{QStringLiteral("Id"), reg.Source_Id}}) ||
                q.IsEmpty())
                return;
            const int wg = q.FieldByName(QStringLiteral("Wg_Id")).AsInteger();
            call2(reg.Product == WgTraject ? Nav.NavToWgTraject : Nav.NavToOpdrTraject, wg, reg.Source_Id);
            break;
        }
        // For internal work and leave clIdent holds the category, so the jump goes to this
        // employee and that category.
        case IntWerk: call2(Nav.NavToIntWerk, MwId, reg.clIdent); break;
        case Verlof: call2(Nav.NavToVerlof, MwId, reg.clIdent); break;
        default: break;
    }
}

// Handles a dragged or stretched block in two steps: first it compares the loaded row with the
// database, then the editor of its product writes the new date, time and hours. Stretching 09:00
// to 10:15 gives (615 - 540) / 60 = 1.25 hours. A refusal ends at the bottom, where the block is
// put back.
void TFrMedwUrenReg::Dropped(int index, int day, int start, int end, ui::PlannerDrag kind) {
    const Reg* found = ReadOnly ? nullptr : RegOf(index);
    bool stored = false;
    if (found && found->Product != 2) {
        // The drag acts on the row as it was read: changed or gone since, nothing is written
        // (its hours would be the old ones) and the user is told.
        const Reg reg = *found;
        // Product 6 must be tested before the range 1 to 7, which includes it but belongs to
        // another table.
        const char* table = reg.Product == 0 || reg.Product == 6 ? "weeklogboek"
                            : reg.Product >= 1 && reg.Product <= 7 ? "logboek"
                            : reg.Product == IntWerk           ? "intwerk_logboek"
                            : reg.Product == Verlof            ? "verlof_logboek"
                                                               : "actlog";
        // The same sum as in RegSql; with a different expression the comparison below would report
        // unchanged rows as changed.
        const QString hours = reg.Product == 0 || reg.Product == 6
                                  ? QStringLiteral("ReisUren + DirecteUren + IndirecteUren")
                                  : QStringLiteral("Uren");
        db::Query now(&FData->DBConnection);
        // Comparing the count before and after shows whether this one query failed. A failure says
        // nothing about the record, so the drop is refused without claiming it was changed or
        // deleted.
        const int fails = FData->FailCount();
        FData->SetSQL(now, QStringLiteral("select Datum, Tijd, %1 as Uren from %2 where Ident=:I").arg(hours, QLatin1String(table)),
                      {{QStringLiteral("I"), reg.Ident}});
        if (FData->FailCount() != fails || !now.Active()) {
            found = nullptr;
        } else if (now.IsEmpty()) {
            FMess->Message(GoneElsewhere, 1);
            Reload();
            return;
        } else {
            const db::Field& t = now.FieldByName(QStringLiteral("Tijd"));
            // Date, time with the same midnight rule as LoadRegs, and hours must match the loaded
            // row. The hours go through SameMinutes, since an exact test on floating values could
            // fail on a rounding difference.
            if (now.FieldByName(QStringLiteral("Datum")).AsDate() != reg.Datum ||
                (t.IsNull() ? QTime(0, 0) : t.AsTime()) != reg.Tijd ||
                !TFLogRecords::SameMinutes(now.FieldByName(QStringLiteral("Uren")).AsFloat(), reg.uren)) {
                FMess->Message(ChangedElsewhere, 1);
                Reload();
                return;
            }
        }
    }
    if (found) {
        const Reg reg = *found;
        // The planner reports a column, so the date is counted from the first day shown.
        const QDate datum = BDate.addDays(day);
        const QTime tijd = FrMedwUrenTimeOf(start);
        // A stretch gives whole minutes; a move keeps the stored hours, sign included.
        double uren = kind == ui::PlannerDrag::Move ? reg.uren : TFCvsComProc::RoundMin((end - start) / 60.0);
        EnsureEditors();
        db::Query q;
        // The editors of the services find the record by number; the remaining kinds get it in q,
        // and a record that cannot be read leaves stored false, so the block goes back.
        switch (reg.Product) {
            case 0: stored = FEditLogWMO->UpdateDateTime(reg.Ident, datum, tijd, uren); break;
            case 6: stored = FEditLogOMD->UpdateDateTime(reg.Ident, datum, tijd, uren); break;
            case 1: case 4: case 7: stored = FEditLogging->UpdateDateTime(reg.Ident, datum, tijd, uren); break;
            case 3: case 5: stored = FEditUWVLogging->UpdateDateTime(reg.Ident, datum, tijd, uren); break;
            case Werkgever: case WgTraject: case Opdrachtgever: case OpdrTraject:
                stored = Activities.Move && ReadRow(q, QStringLiteral("actlog"), reg.Ident) &&
                         Activities.Move(q, datum, tijd, uren);
                break;
            case IntWerk:
                stored = ReadRow(q, QStringLiteral("intwerk_logboek"), reg.Ident) &&
                         FEditIntUrenReg->UpdateDateTime(q, datum, tijd, uren);
                break;
            case Verlof:
                // Negative leave hours stay negative, also when stretched.
                if (reg.uren < 0) uren = -std::fabs(uren);
                stored = ReadRow(q, QStringLiteral("verlof_logboek"), reg.Ident) &&
                         FEditIntUrenReg->UpdateDateTime(q, datum, tijd, uren);
                break;
            default: break;  // a JOB registration is not moved here
        }
    }
    if (stored) {
        Reload();
        return;
    }
    // Refused: the item goes back where it is stored at once, so a failed change never shows as done.
    Planner->RejectDrop();
    // Draws the blocks again from the loaded rows, which the failed drop has not altered.
    ShowPeriod();
}

// --- TFMedwUrenReg -------------------------------------------------------------------------------

MedwUrenNav& TFMedwUrenReg::Navigation() {
    // One set of callbacks shared by the windows of this class. They must be filled before the
    // first Edit, since that is when the frame copies them.
    static MedwUrenNav nav;
    return nav;
}

TFMedwUrenReg::TFMedwUrenReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FMedwUrenReg"));
    setWindowTitle(QStringLiteral("Persoonlijke urenregistraties"));
    setWindowFlag(Qt::Tool);
    ResizeWithinScreen(1100, 760);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    // Keeps the button at the bottom until Edit puts the frame in this place.
    layout->addStretch();
    layout->addLayout(buttons);
    SetEnterNavigation(false);
    SetCentreOnShow(true);
}

// The test keeps the destruction of a separately made window from clearing the pointer to the
// shared one.
TFMedwUrenReg::~TFMedwUrenReg() {
    if (FMedwUrenReg == this) FMedwUrenReg = nullptr;
}

// Shows the calendar of an employee. The frame is created at the first call and kept; a running
// one is stopped first, so switching employee does not leave rows of the previous one behind.
void TFMedwUrenReg::Edit(int mwId, bool readOnly) {
    MwId = mwId;
    ReadOnly = readOnly;
    if (!Frame) {
        Frame = new TFrMedwUrenReg(this);
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        // takeAt hands the layout item over to the caller, so it has to be deleted here. The cast
        // above holds because the constructor installed a QVBoxLayout.
        delete layout->takeAt(0);  // the stretch that held the frame's place
        layout->insertWidget(0, Frame, 1);
        Frame->Init(Navigation());
    }
    if (Frame->Started()) Frame->Stop();
    Frame->Start(MwId, ReadOnly);
    show();
    raise();
    activateWindow();
}

// Hiding the window releases the loaded rows. Edit starts the frame again, so the window should be
// reopened through Edit and not with a plain show. The frame is null when the window was never
// filled.
void TFMedwUrenReg::hideEvent(QHideEvent* event) {
    if (Frame && Frame->Started()) Frame->Stop();
    ui::Form::hideEvent(event);
}
