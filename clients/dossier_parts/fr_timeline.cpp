// TFrTimeline: a client's trajectories of one service, with for the selected one the hours
// used against its budget, the days passed of its period and where its dossier tasks fall.
#include "clients/dossier_parts/fr_timeline.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/procs/obj_traject.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "platform/ui/timeline.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lists the trajectories of one client and service in a grid and, for the selected row, sets the
// hours used against the budget and the days passed against the period. Start picks the SQL for
// the service, fills the grid and draws the first row; after that the query's AfterScroll redraws
// when the cursor moves. InitFlag holds those redraws back while the frame starts or stops. The
// queries give their columns the same names (Ident, BeginDate, EndDate, Budget, O_Ident, Oms), so
// the grid and DrawTraject read one layout whatever the table.
const QColor kPast(255, 81, 81);
const QColor kCurrent(0, 128, 0);
const QColor kFuture(13, 83, 134);

// Makes a quoted SQL literal for text that is built into a statement instead of bound as a
// parameter. Quotes are doubled, so foto's becomes 'foto''s'. Backslashes are doubled for a server
// that reads them as an escape, where a single one at the end would swallow the closing quote.
QString SqlText(QStringView text) {
    QString s = text.toString();
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// "case <field> when n then 'text' ... else '' end" over a code-to-text function.
template <typename TextOf>
QString CaseOf(const QString& field, int from, int to, TextOf textOf) {
    // Codes without a text get no branch and end in the else, so the column is then '' and not
    // null. At least one code in the range needs a text, because a case without a when is not
    // valid SQL.
    QString sql = QStringLiteral("case ") + field;
    for (int i = from; i <= to; ++i) {
        const QString t = textOf(i);
        if (!t.isEmpty()) sql += QStringLiteral(" when %1 then %2").arg(i).arg(SqlText(t));
    }
    return sql + QStringLiteral(" else '' end");
}

QLineEdit* Figure(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(80);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QString FrTimelineDays(double d) { return ui::FormatFloat(QStringLiteral("#,##0"), d); }

}  // namespace

TFrTimeline::TFrTimeline(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrTimeline"));
    QTraject = new db::Query(this);
    QTaken = new db::Query(this);
    DSTraject = new db::DataSource(QTraject, this);

    GTraject = new ui::DBGrid(this);
    GTraject->setObjectName(QStringLiteral("GTraject"));
    GTraject->SetDataSource(DSTraject);
    GTraject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GTraject->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(113, 187, 242); }"));
    GTraject->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.bold = true;
        style.background = QColor(213, 234, 251);
        // The result of IsActual chooses the colour: 1 is shown as current, 2 as future and other
        // results as past. The task markers on the timeline use the same three colours.
        switch (TFCvsComProc::IsActual(GTraject->Value(row, QStringLiteral("BeginDate")).toDate(),
                                       GTraject->Value(row, QStringLiteral("EndDate")).toDate())) {
        case 1: style.foreground = kCurrent; break;
        case 2: style.foreground = kFuture; break;
        default: style.foreground = kPast; break;
        }
    });

    PTimeline = new QWidget(this);
    PTimeline->setObjectName(QStringLiteral("PTimeline"));
    ETotUren = Figure(PTimeline, QStringLiteral("ETotUren"));
    EVerbruiktUren = Figure(PTimeline, QStringLiteral("EVerbruiktUren"));
    ERestUren = Figure(PTimeline, QStringLiteral("ERestUren"));
    ETotDagen = Figure(PTimeline, QStringLiteral("ETotDagen"));
    EVerstrekenDagen = Figure(PTimeline, QStringLiteral("EVerstrekenDagen"));
    ERestDagen = Figure(PTimeline, QStringLiteral("ERestDagen"));
    Timeline = new ui::Timeline(PTimeline);

    auto* figures = new QGridLayout;
    // Places one group of figures: the title at the given column, the three fields to its right
    // and their headings in the grid row above. Hours take columns 0 to 3 and days 5 to 8; the
    // empty column 4 gets the stretch and keeps the groups apart. Column 0 also tells the helper
    // that it is laying out the hours, which have their own second heading.
    const auto row = [&](int column, const QString& title, QLineEdit* a, QLineEdit* b, QLineEdit* c) {
        figures->addWidget(new QLabel(title, PTimeline), 1, column);
        const QString heads[3] = {QStringLiteral("Totaal aantal"), column == 0 ? QStringLiteral("Verbruikt")
                                                                               : QStringLiteral("Verstreken"),
                                  QStringLiteral("Resterend")};
        QLineEdit* fields[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            figures->addWidget(new QLabel(heads[i], PTimeline), 0, column + 1 + i);
            figures->addWidget(fields[i], 1, column + 1 + i);
        }
    };
    row(0, QStringLiteral("Uren:"), ETotUren, EVerbruiktUren, ERestUren);
    figures->setColumnStretch(4, 1);
    row(5, QStringLiteral("Dagen:"), ETotDagen, EVerstrekenDagen, ERestDagen);

    auto* panel = new QVBoxLayout(PTimeline);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(figures);
    panel->addWidget(Timeline);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GTraject, 1);
    layout->addWidget(PTimeline);
    // The panel stays hidden until Start finds a trajectory to draw.
    PTimeline->hide();
}

void TFrTimeline::init() {
    // Returning before Init() leaves the frame uninitialised, so a later Start can try again once
    // the data module exists.
    if (!FData) return;
    QTraject->SetConnection(&FData->DBConnection);
    QTaken->SetConnection(&FData->DBConnection);
    // A change of the selected trajectory redraws, but not while the frame starts or stops.
    QTraject->AfterScroll = [this](db::Dataset&) {
        if (!InitFlag) DrawTraject();
    };
    Init();
}

// For products 1 and 7, a budget of 10 hours a week over 1 to 29 January is 28 days or 4 weeks, so
// 40 hours. A missing or reversed period counts 0 days and so gives 0 hours; for other products
// the dates play no part.
double TFrTimeline::WeekBudgetHours(int Product, double Budget, const QDate& Begin, const QDate& End) {
    if (Product == 1 || Product == 7) return Budget * (PeriodDays(Begin, End) / 7.0);
    return Budget;
}

double TFrTimeline::PeriodDays(const QDate& Begin, const QDate& End) {
    if (!Begin.isValid() || !End.isValid()) return 0;
    // The end date itself is not counted: 1 to 31 January gives 30. An end before the begin would
    // be negative and becomes 0.
    return std::max<qint64>(0, Begin.daysTo(End));
}

// The result stays between 0 and PeriodDays, so the days left never drop below 0. For 1 to 31
// January it gives 10 on the 11th, 0 before the 1st, and the full 30 from the 31st on.
double TFrTimeline::ElapsedDays(const QDate& Begin, const QDate& End, const QDate& Today) {
    const double total = PeriodDays(Begin, End);
    if (!Begin.isValid() || !End.isValid()) return 0;
    if (Today >= End) return total;
    if (Today < Begin) return 0;
    return std::min<double>(total, Begin.daysTo(Today));
}

// Start binds both Client and Product whatever the service, so each statement has to use both
// parameters. Tables without a source for O_Ident return a constant 0, because DrawTraject reads
// that field for every service.
QString TFrTimeline::TrajectSql() const {
    switch (Product) {
    case 0:
    case 6: {
        // The status texts live in LstIndStatus and not in the database, so they are written into
        // the statement as a case over the codes -1 to 40. A code that is not in the list gives an
        // empty text and gets no branch.
        const QString status = CaseOf(QStringLiteral("twStatus"), -1, 40, [](int s) {
            for (const TEnum& e : LstIndStatus)
                if (e.Enum == s) return e.Text.toString();
            return QString();
        });
        // concat_ws skips nulls but keeps empty strings, so nullif turns each empty part into
        // null. Without it, a row lacking a ToewijzingNummer would show two commas in a row. Rows
        // with twStatus 8 are left out.
        return QStringLiteral("select Ident, BeginDate, EndDate, Aantal Budget, O_Ident, Eh, Volume, Frequentie, "
                              "concat_ws(', ', nullif(%1, ''), nullif(trim(ToewijzingNummer), ''), nullif(trim(ProdCode), ''), "
                              "nullif(trim(Ondersteuning), '')) Oms from indhistory "
                              "where Deleted=0 and Client_Id=:Client and ZinPGB=:Product and twStatus<>8 "
                              "order by EndDate desc, Ident desc")
            .arg(status);
    }
    case 1:
    case 2:
        return QStringLiteral("select Ident, BeginDate, EndDate, BudgetUren Budget, 0 O_Ident, "
                              "case ContractType when 0 then 'PGB' when 1 then 'Onderaanneming' else '' end Oms "
                              "from indhistory where Deleted=0 and Client_Id=:Client and ZinPGB=:Product "
                              "order by EndDate desc, Ident desc");
    case 7:
        // The condition :Product=7 is true whenever this branch is chosen; it gives the bound
        // parameter a place in a query that does not filter on a service column. The branches for
        // 3 and 5 do the same.
        return QStringLiteral("select Ident, BeginDate, EndDate, WeekBudget Budget, 0 O_Ident, Omschrijving Oms "
                              "from algtraject where Deleted=0 and Client_Id=:Client and :Product=7 "
                              "order by EndDate desc, Ident desc");
    case 3:
        return QStringLiteral("select Ident, BeschikkingStart BeginDate, BeschikkingEind EndDate, "
                              "BegeleidingsUren Budget, 0 O_Ident, %1 Oms from uwvtraject "
                              "where Client_Id=:Client and :Product=3 order by BeschikkingEind desc, Ident desc")
            .arg(CaseOf(QStringLiteral("Traject"), 0, 20, [](int t) { return TFObj_UWV::TrajectToStr(t); }));
    case 5:
        return QStringLiteral("select Ident, BeschikkingStart BeginDate, BeschikkingEind EndDate, "
                              "BudgetUren Budget, 0 O_Ident, %1 Oms from uwvjobtraject "
                              "where Client_Id=:Client and :Product=5 order by BeschikkingEind desc, Ident desc")
            .arg(CaseOf(QStringLiteral("Traject"), 0, 20, [](int t) { return TFObj_UWVJob::JobTrajectToStr(t); }));
    default:
        // An empty statement means there are no trajectories to list for this service; Start then
        // opens nothing and hides the panel.
        return {};
    }
}

void TFrTimeline::Start(int AProduct, int AClientId) {
    Product = AProduct;
    ClientId = AClientId;
    // Set before the query is closed and reopened, so that a scroll during the change does not
    // draw a half-loaded trajectory.
    InitFlag = true;
    if (!Initialized()) init();
    FreeMarkers();
    QTraject->Close();
    GTraject->ClearColumns();
    const QString sql = TrajectSql();
    bool any = false;
    if (FData && !sql.isEmpty() &&
        FData->SetSQL(*QTraject, sql, {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}})) {
        GTraject->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref. nr."), 50, Qt::AlignRight);
        GTraject->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {},
                            QStringLiteral("dd-mm-yyyy"));
        GTraject->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {},
                            QStringLiteral("dd-mm-yyyy"));
        GTraject->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
        any = !QTraject->IsEmpty();
    }
    ui::Frame::Start();
    if (any) {
        // The first row is drawn by a direct call, because AfterScroll is still held back, and
        // only then is InitFlag lowered. The statements sort on the end date downwards, so this is
        // the trajectory that ends last. Without rows the flag stays set.
        QTraject->First();
        DrawTraject();
        InitFlag = false;
    }
    PTimeline->setVisible(any);
}

void TFrTimeline::Stop() {
    // The flag goes up before the queries close, so AfterScroll cannot start a drawing on a query
    // that is going away.
    InitFlag = true;
    FreeMarkers();
    QTraject->Close();
    QTaken->Close();
    ui::Frame::Stop();
}

void TFrTimeline::FreeMarkers() {
    // RepDateList mirrors the markers held by Timeline, so the two are emptied together.
    RepDateList.clear();
    Timeline->ClearMarkers();
}

void TFrTimeline::DrawTraject() {
    if (!QTraject->Active() || QTraject->IsEmpty() || !FData) return;
    const int ident = QTraject->FieldByName(QStringLiteral("Ident")).AsInteger();
    const QDate begin = QTraject->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate end = QTraject->FieldByName(QStringLiteral("EndDate")).AsDate();
    const double budget = QTraject->FieldByName(QStringLiteral("Budget")).AsFloat();
    const int oIdent = QTraject->FieldByName(QStringLiteral("O_Ident")).AsInteger();

    double B = 0;
    bool travel = true;
    bool indirect = true;
    if (Product == 0 || Product == 6) {
        // For OZL and OMD the hours come from the callback and not from the Budget column. As long
        // as no callback is set, the budget stays 0 and both travel and indirect time are passed
        // on as true.
        if (WmoLookUp) {
            const WmoTraject t = WmoLookUp(ident, oIdent);
            B = t.Volume;
            travel = t.Travel;
            indirect = t.Indirect;
        }
    } else {
        B = WeekBudgetHours(Product, budget, begin, end);
    }
    double U = 0;
    // A failure while the hours are added up is logged and leaves U at 0, so the rest of the
    // trajectory is still drawn, with the whole budget shown as remaining.
    try {
        U = TFCvsComProc::GetLogboekUren(ClientId, Product, ident, travel, indirect);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFrTimeline.DrawTraject>: ") + QString::fromUtf8(e.what()));
    }
    const double D = PeriodDays(begin, end);
    const double E = ElapsedDays(begin, end, Today());

    ui::TimelineBar hours;
    bool overrun = false;
    // BarPosition also reports through overrun whether the hours exceed the budget, and that turns
    // the bar from green to red. The days bar does not ask for this, since E cannot be larger than
    // D.
    hours.Position = ui::Timeline::BarPosition(U, B, &overrun);
    hours.Fill = overrun ? QColor(255, 85, 85) : QColor(64, 176, 151);
    hours.Left = QStringLiteral("00:00");
    hours.Centre = QStringLiteral("Verbruikte uren: ") + TFCvsComProc::HrsToStr(U);
    hours.Right = TFCvsComProc::HrsToStr(B);
    Timeline->SetHoursBar(hours);

    ui::TimelineBar days;
    days.Position = ui::Timeline::BarPosition(E, D);
    days.Fill = QColor(61, 162, 237);
    days.Left = begin.toString(QStringLiteral("dd-MM-yyyy"));
    days.Right = end.toString(QStringLiteral("dd-MM-yyyy"));
    days.Centre = QStringLiteral("Verstreken dagen: ") + FrTimelineDays(E);
    Timeline->SetDaysBar(days);

    ETotUren->setText(TFCvsComProc::HrsToStr(B));
    EVerbruiktUren->setText(TFCvsComProc::HrsToStr(U));
    // This goes negative when more is used than budgeted: 40 hours with 45 used passes -5 to
    // HrsToStr.
    ERestUren->setText(TFCvsComProc::HrsToStr(B - U));
    ETotDagen->setText(FrTimelineDays(D));
    EVerstrekenDagen->setText(FrTimelineDays(E));
    ERestDagen->setText(FrTimelineDays(D - E));

    // Task markers of this trajectory.
    FreeMarkers();
    QList<ui::TimelineMarker> markers;
    // When the tasks cannot be read, the list stays empty and the timeline is drawn without
    // markers.
    if (FData->SetSQL(*QTaken,
                      QStringLiteral("select Ident, Datum, Omschrijving, Gereed from dossier_taken "
                                     "where Product=:Product and Traject_Id=:Traject order by Ident"),
                      {{QStringLiteral("Product"), Product}, {QStringLiteral("Traject"), ident}})) {
        const QDate today = Today();
        for (QTaken->First(); !QTaken->Eof(); QTaken->Next()) {
            ui::TimelineMarker m;
            m.Date = QTaken->FieldByName(QStringLiteral("Datum")).AsDate();
            const bool done = QTaken->FieldByName(QStringLiteral("Gereed")).AsBoolean();
            const QString text = QTaken->FieldByName(QStringLiteral("Omschrijving")).AsString() +
                                 (done ? QStringLiteral("; Gereed") : QStringLiteral("; Open"));
            // A finished task is green whatever its date. An open one is red when its date lies
            // before today and blue from today on, so a task due today does not count as late yet.
            m.Color = done ? kCurrent : (m.Date < today ? kPast : kFuture);
            m.Caption = m.Date.toString(QStringLiteral("dd-MM-yy"));
            m.Hint = m.Date.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(": ") + text;
            markers << m;
        }
    }
    Timeline->SetMarkers(markers, begin, D);
    // Timeline works out the line and label places from the begin date and the length D, so they
    // are read back from it after SetMarkers and not taken from the local list.
    for (const ui::TimelineMarker& m : Timeline->Markers()) RepDateList << TRepDate{m.Date, m.Line, m.Label};
}
