// TFTakenRep and TFTakenLayout: the dossier-task reports and their chooser.
#include "tasks/taken_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/sel_dates.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/columns.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"
#include "tasks/task_sql.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds and prints a landscape list of dossier tasks per employee, per team or for one dossier,
// and shows the window in which the user chooses it. The window's Run turns the chosen radio
// button and the kind of report into one of nine Print methods, which all end in Print. Print
// calls Prepare, which stores the choices, runs the text made by Sql, and then sets the title and
// the columns. This order matters: Sql, MakeTitle and Layout read the stored choices, and
// MakeTitle also reads the first record. RepType (0 employee, 1 team, 2 dossier) and Filter (0
// open, 1 overdue, 2 all) steer nearly every step.
TFTakenLayout* FTakenLayout = nullptr;

// The chooser is created once and reused, so its radio button and period keep the user's last
// choice.
TFTakenLayout& TakenLayout() {
    if (!FTakenLayout) FTakenLayout = new TFTakenLayout;
    return *FTakenLayout;
}

namespace {

using report::LayoutUnits;

// The columns of the task line, in layout units: left and width.
struct TakenRepCol {
    double left;
    double width;
};
// Each column starts a little after the previous one ends: Status runs from 0 to 80 and the date
// starts at 85, the task text runs from 365 to 815 and kWie starts at 825. Keep these gaps when
// changing a width.
constexpr TakenRepCol kStatus{0, 80};
constexpr TakenRepCol kTakenRepDatum{85, 65};
constexpr TakenRepCol kDienst{155, 60};
constexpr TakenRepCol kTakenRepClient{220, 140};
constexpr TakenRepCol kTaak{365, 450};
constexpr TakenRepCol kWie{825, 220};

// Only left and width are converted from layout units; top and height are passed on in the
// report's own unit.
QRectF At(const TakenRepCol& c, double top, double height) { return {LayoutUnits(c.left), top, LayoutUnits(c.width), height}; }

const QColor kTakenRepGrey(128, 128, 128);
const QColor kDone(13, 77, 80);
const QColor kTakenRepDue(255, 0, 0);
const QColor kSoon(186, 160, 16);
const QColor kLater(13, 83, 134);

QString TakenRepDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }

}  // namespace

// --- TFTakenRep ------------------------------------------------------------------------------------

TFTakenRep::TFTakenRep() : report_(std::make_unique<report::Report>()), Q(new db::Query) {
    using namespace report;
    // The items and handlers are built once here. The handlers read RepType and Q at the time of
    // printing, so one layout serves the three kinds of report.
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(10, 10, 10, 10);
    r.SetDataSet(Q);
    r.SetDefaultFont({QStringLiteral("Calibri"), 9});
    const double width = r.ContentWidth();
    const Font head{QStringLiteral("Calibri"), 9, true};

    Band& header = r.AddBand(BandType::PageHeader, 15, QStringLiteral("PageHeaderBand1"));
    QRTitle = &header.AddLabel({0, 0, width, 7}, QString(), QStringLiteral("QRTitle"));
    QRTitle->SetFont({QStringLiteral("Calibri"), 13, true});
    header.AddBox({0, 9, width, 5.5}, HeaderShade(), QStringLiteral("QRHeadShade"));
    // The item names in this table are used again in the column definitions at the end of the
    // constructor, so a renamed heading must be changed in both places.
    const struct {
        const char* name;
        const char* caption;
        TakenRepCol col;
    } heads[] = {{"QRLStatus", "Status", kStatus}, {"QRLDatum", "Datum", kTakenRepDatum},         {"QRLDienst", "Dienst", kDienst},
                 {"QRLClient", "Cliënt", kTakenRepClient}, {"QRLTaak", "Dossiertaak", kTaak}, {"QRLWie", "Toegekend aan", kWie}};
    for (const auto& h : heads)
        header.AddLabel(At(h.col, 9.5, 5), QString::fromUtf8(h.caption), QLatin1String(h.name)).SetFont(head);

    // The trajectory report has no group key; it never prints the group line either.
    GroupBand = &r.AddGroupHeader([this](const RowRef& row) { return RepType == 2 ? QVariant(0) : row.Value(QStringLiteral("Id")); }, 7,
                                  QStringLiteral("QRGroupWie"));
    auto& group = GroupBand->AddLabel({0, 1.5, width, 5}, QString(), QStringLiteral("QRGroupLabel"));
    group.SetFont(head);
    // The label is captured by reference, which works because it belongs to the band and lives as
    // long as the report. Per team the line shows the team's name, otherwise StrWie.
    GroupBand->BeforePrint = [this, &group](Band&, bool& print) {
        const RowRef row = report_->CurrentRow();
        group.SetCaption(QStringLiteral("Toegekend aan: ") + (RepType == 1 ? row.AsString(QStringLiteral("tmNaam"))
                                                                           : row.AsString(QStringLiteral("StrWie"))));
        // The dossier query selects no Id of its own, so the field is read only for the other two
        // kinds.
        if (RepType != 2) Id = row.AsInteger(QStringLiteral("Id"));
        print = true;
    };

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    // Shares the date's position and is added before it, so that the shade lies behind the text.
    detail.AddBox(At(kTakenRepDatum, 0.2, 4.4), Qt::white, QStringLiteral("QRDatumShade"));
    detail.AddField(At(kStatus, 0.5, 4.5), QStringLiteral("Status"), {}, QStringLiteral("QRStatus"));
    detail.AddField(At(kTakenRepDatum, 0.5, 4.5), QStringLiteral("Datum"), QStringLiteral("dd-mm-yyyy"), QStringLiteral("QRDatum"));
    detail.AddLabel(At(kDienst, 0.5, 4.5), QString(), QStringLiteral("QRDienst"));
    detail.AddLabel(At(kTakenRepClient, 0.5, 4.5), QString(), QStringLiteral("QRClient"));
    detail.AddMemo(At(kTaak, 0.5, 4.5), QString(), QStringLiteral("QRTaak")).SetDataField(QStringLiteral("Omschrijving"));
    detail.AddLabel(At(kWie, 0.5, 4.5), QString(), QStringLiteral("QRWie"));
    // Runs for each record and sets captions and colours anew, because the same items print every
    // line and would otherwise keep the values of the previous record.
    detail.BeforePrint = [this](Band& band, bool&) {
        const db::Query& q = *Q;
        auto i = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsInteger(); };
        auto s = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsString(); };
        const QDate datum = q.FieldByName(QStringLiteral("Datum")).AsDate();
        const QDate today = QDate::currentDate();
        const bool active = i("Active") != 0;
        const bool done = i("Gereed") != 0;
        QColor color = kLater;
        // The order of the tests is the priority: inactive wins over done, and done wins over the
        // date. With today at 10 March, an active unfinished task dated the 10th or earlier is
        // red, the 11th up to the 16th gets kSoon, and from the 17th on it gets kLater.
        if (!active) color = kTakenRepGrey;
        else if (done) color = kDone;
        else if (datum <= today) color = kTakenRepDue;
        else if (datum < today.addDays(7)) color = kSoon;
        band.ItemAs<report::Label>(QStringLiteral("QRDienst")).SetCaption(TFCvsComProc::ProductToStr(i("Product")));
        // A task without a client and with product 4 shows the project's name in the client
        // column.
        band.ItemAs<report::Label>(QStringLiteral("QRClient"))
            .SetCaption(i("Client_Id") == 0 && i("Product") == 4 ? s("Project") : s("clName"));
        // Per team the group line or the title already names the team, so this column shows the
        // employee's name instead.
        band.ItemAs<report::Label>(QStringLiteral("QRWie")).SetCaption(RepType == 1 ? s("LongName") : s("StrWie"));
        // The line mixes fields, labels and a memo, so the items are handled through their common
        // base TextItem. The shade behind the date isn't one of them.
        for (const char* name : {"QRStatus", "QRDatum", "QRDienst", "QRClient", "QRTaak", "QRWie"})
            static_cast<report::TextItem&>(*band.FindItem(QLatin1String(name))).SetFontColor(color);
        // White is set explicitly when there is nothing to mark, otherwise the shade of an earlier
        // record would stay.
        band.ItemAs<report::Shape>(QStringLiteral("QRDatumShade"))
            .SetBrushColor(active && !done && i("Planned") != 0 ? LineShade() : QColor(Qt::white));
    };

    Band& gereed = r.AddChild(detail, 5, QStringLiteral("ChildGereed"));
    gereed.AddField(At(kTakenRepDatum, 0, 4.5), QStringLiteral("GereedDatum"), QStringLiteral("dd-mm-yyyy"), QStringLiteral("QRGereedDatum"));
    // Spans from the start of the service column to the end of the task column: 365 + 450 - 155 =
    // 660 layout units.
    auto& by = gereed.AddLabel(At({kDienst.left, kTaak.left + kTaak.width - kDienst.left}, 0, 4.5), QString(),
                               QStringLiteral("QRGereedDoor"));
    // The extra line appears only under tasks that are done; for others print becomes false and
    // the caption goes unused.
    gereed.BeforePrint = [this, &by](Band&, bool& print) {
        print = Q->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
        by.SetCaption(QStringLiteral("gereed gemeld door ") + Q->FieldByName(QStringLiteral("GereedName")).AsString());
    };

    AddStandardPageFooter(r, QString(), QString());
    // MakeTitle has read from the query before printing starts, so each run is put back on the
    // first record.
    r.BeforePrint = [this](Report&) {
        Q->First();
        Id = 0;
    };

    // Defined after all the items exist, as each column refers to them by name. It ties a heading
    // to its detail items so that Layout moves or hides them together. The Status items belong to
    // no column and therefore stay where they are.
    columns_ = std::make_unique<ColumnLayout>(r);
    columns_->Define(QStringLiteral("Datum"), {QStringLiteral("QRLDatum"), QStringLiteral("QRDatum"), QStringLiteral("QRDatumShade")});
    columns_->Define(QStringLiteral("GereedDatum"), {QStringLiteral("QRGereedDatum")});
    columns_->Define(QStringLiteral("GereedDoor"), {QStringLiteral("QRGereedDoor")});
    columns_->Define(QStringLiteral("Dienst"), {QStringLiteral("QRLDienst"), QStringLiteral("QRDienst")});
    columns_->Define(QStringLiteral("Client"), {QStringLiteral("QRLClient"), QStringLiteral("QRClient")});
    columns_->Define(QStringLiteral("Taak"), {QStringLiteral("QRLTaak"), QStringLiteral("QRTaak")});
    columns_->Define(QStringLiteral("Wie"), {QStringLiteral("QRLWie"), QStringLiteral("QRWie")});
}

// The report holds Q as its data set and its handlers use it, so the report goes first. Q was
// created without an owner and is deleted by hand.
TFTakenRep::~TFTakenRep() {
    report_.reset();
    delete Q;
}

// Puts the text together from the stored choices, with :K as the employee, team or trajectory
// depending on RepType. The joins are left joins, so a task without an employee, team, client or
// trajectory isn't lost through the join itself.
QString TFTakenRep::Sql() const {
    using tasksql::FullName;
    QString sql = QStringLiteral("select dt.*, tr.Naam as Project, ");
    // Id is the key on which the group header breaks: the employee here, the team in the next
    // branch.
    if (RepType == 0) sql += QStringLiteral("mw.Ident as Id, ");
    if (RepType == 1)
        sql += QStringLiteral("tm.Naam as tmNaam, tm.Ident as Id, ") + FullName(QStringLiteral("mw")) + QStringLiteral(" as LongName, ");
    // The dossier report puts the task number before a long status, so task 3 starts with "3: ";
    // the other two use the short status alone.
    sql += (RepType == 2 ? QStringLiteral("concat(dt.Nr, ': ', ") + tasksql::LongStatus(QStringLiteral("dt")) + QStringLiteral(")")
                         : tasksql::ShortStatus(QStringLiteral("dt"))) +
           QStringLiteral(" as Status, case when dt.Active = 0 then concat('X-', dt.KoppelTaak) when dt.Gereed <> 0 then 'Ja'"
                          " else '' end as StrGereed, ") +
           FullName(QStringLiteral("mw2")) + QStringLiteral(" as GereedName, ") + tasksql::ClientName(QStringLiteral("cl")) +
           QStringLiteral(" as clName, ") + tasksql::Wie(QStringLiteral("dt"), QStringLiteral("mw"), QStringLiteral("tm")) +
           QStringLiteral(" as StrWie from dossier_taken dt left join medewerkers mw on mw.Ident = dt.Medw_Id"
                          " left join medewerkers mw2 on mw2.Ident = dt.GereedMedw_Id left join teams tm on tm.Ident = dt.Team_Id"
                          " left join clienten cl on cl.Ident = dt.Client_Id left join ppt tr on tr.Ident = dt.Traject_Id");
    // Alias mt exists only under this condition, and the region test on mt.Regio_Id further down
    // uses the same one. Change both together or the query names an unknown table.
    if (InRegions && RepType == 0) sql += QStringLiteral(" left join teams mt on mt.Ident = mw.Team_Id");
    // Gives every later condition something to follow, so each can start with " and " whether or
    // not others came before it.
    sql += QStringLiteral(" where true");
    // The reports of the task tab, per employee and per team: a task of a client in a region the
    // user lacks is left out, as on the tab's pages.
    if (RepType != 2) sql += QStringLiteral(" and ") + tasksql::ClientRegionCondition(QStringLiteral("dt"), QStringLiteral("cl.Regio_Id"));
    if (InRegions && RepType == 0) sql += QStringLiteral(" and ") + tasksql::RegionCondition(QStringLiteral("mt.Regio_Id"));
    if (InRegions && RepType == 1) sql += QStringLiteral(" and ") + tasksql::RegionCondition(QStringLiteral("tm.Regio_Id"));
    // The bounds are inclusive, so tasks dated on the first and the last day are in the list.
    if (Periode) sql += QStringLiteral(" and dt.Datum between :Van and :Tot");
    // Overdue means strictly before today. A task dated today prints in red in the other lists but
    // doesn't appear in this one. The open list below doesn't test Active, so it also holds
    // inactive tasks.
    if (Filter == 1) sql += QStringLiteral(" and dt.Active = 1 and dt.Gereed = 0 and dt.Datum < curdate()");
    if (Filter == 0) sql += QStringLiteral(" and dt.Gereed = 0");
    const QString order = QStringLiteral(" dt.Datum, dt.Urgent desc, dt.Nr, dt.Omschrijving");
    switch (RepType) {
    case 0:
        // Key 0 asks for all employees, and tasks without an employee are then left out.
        sql += MedwId != 0 ? QStringLiteral(" and dt.Medw_Id = :K") : QStringLiteral(" and dt.Medw_Id <> 0");
        // The employee's key after the name keeps two employees of one surname apart.
        sql += QStringLiteral(" order by mw.Naam, mw.Ident,") + order;
        break;
    case 1:
        // A positive key gives one team and 0 every team; a negative key matches nothing, so the
        // report ends up empty.
        if (TeamId > 0) sql += QStringLiteral(" and dt.Team_Id = :K");
        if (TeamId < 0) sql += QStringLiteral(" and false");
        // Sorting on the team's key after its name keeps the rows of one team together, which the
        // group header needs when two teams share a name.
        sql += QStringLiteral(" and dt.Toegekend = 1 order by tm.Naam, tm.Ident,") + order;
        break;
    default:
        sql += QStringLiteral(" and dt.Product = :P and dt.Traject_Id = :K");
        // The pseudo trajectory 0 holds the unbound tasks of every client of the service.
        if (TrajectId == 0) sql += QStringLiteral(" and dt.Client_Id = :C");
        sql += QStringLiteral(" order by") + order;
        break;
    }
    return sql;
}

// Must run after the query has been opened, because the team, project and client names come from
// its current record.
QString TFTakenRep::MakeTitle() {
    // Indexed by Filter, so the order has to stay open, overdue, all, and Filter must lie between
    // 0 and 2.
    static const char* const kFirst[] = {"Open ", "Verlopen ", ""};
    const QString first = QString::fromLatin1(kFirst[Filter]);
    QString title;
    if (RepType == 0) {
        // Without a leading word the noun itself has to start with the capital: filter 1 gives
        // "Verlopen dossiertaken", filter 2 "Dossiertaken".
        const QString base = Filter == 2 ? QStringLiteral("Dossiertaken") : first + QStringLiteral("dossiertaken");
        title = MedwId != 0 && FCvsComProc ? base + QStringLiteral(" van ") + FCvsComProc->GetMedwName(MedwId) : base;
    } else if (RepType == 1) {
        const QString base = Filter == 2 ? QStringLiteral("Dossiertaken") : first + QStringLiteral("dossiertaken");
        title = TeamId != 0 ? base + QStringLiteral(" van team ") + Q->FieldByName(QStringLiteral("tmNaam")).AsString()
                            : base + QStringLiteral(" per team");
    } else {
        // The first record decides for the whole title: a Client_Id of 0 or less makes it a
        // project title with the trajectory number, otherwise the client is named.
        const bool project = Q->FieldByName(QStringLiteral("Client_Id")).AsInteger() <= 0;
        title = first + TFCvsComProc::ProductToStr(Product) +
                (project ? QStringLiteral("_dossiertaken van project ") + Q->FieldByName(QStringLiteral("Project")).AsString() +
                               QStringLiteral(" Ref.nr.: ") + QString::number(TrajectId)
                         : QStringLiteral("_dossiertaken van cliënt ") + Q->FieldByName(QStringLiteral("clName")).AsString());
    }
    if (Periode) title += QStringLiteral(" (van ") + TakenRepDmy(VanDate) + QStringLiteral(" t/m ") + TakenRepDmy(TotDate) + QStringLiteral(")");
    return title;
}

void TFTakenRep::Layout() {
    using report::LayoutUnits;
    // Starts from the defined positions each time. Without it a second Prepare on the same object
    // would add the shift of the date column to the previous one.
    columns_->Reset();
    if (RepType == 0) {
        columns_->Hide(QStringLiteral("Wie"));
        // Hiding the last column frees its room, so the task text can widen from 450 to 650 and
        // run from 365 to 1015.
        columns_->SetWidth(QStringLiteral("Taak"), LayoutUnits(650));
    } else if (RepType == 2) {
        columns_->Hide(QStringLiteral("Dienst"));
        columns_->Hide(QStringLiteral("Client"));
        // Gives the longer status text 30 units more, which moves the date from 85 to 115. The
        // next two lines read the new position, so they must come after this one: the completion
        // date goes to 115 and the text beside it to 115 + 65 + 10 = 190.
        columns_->MoveBy(QStringLiteral("Datum"), LayoutUnits(30));
        columns_->MoveTo(QStringLiteral("GereedDatum"), columns_->Left(QStringLiteral("Datum")));
        columns_->MoveTo(QStringLiteral("GereedDoor"), columns_->Left(QStringLiteral("Datum")) + LayoutUnits(kTakenRepDatum.width + 10));
        // The task text moves into the place of the hidden client column, from 365 to 220.
        columns_->MoveTo(QStringLiteral("Taak"), LayoutUnits(kTakenRepClient.left));
        columns_->SetWidth(QStringLiteral("Taak"), LayoutUnits(615));
    }
    // The group line only in the variants of every employee and every team.
    GroupBand->SetEnabled((RepType == 0 && MedwId == 0) || (RepType == 1 && TeamId == 0));
}

// Returns true only when there are records to print, with the title, footer and columns set. On
// false, readFailed_ lets Print tell a failed read from an empty result.
bool TFTakenRep::Prepare(int repType, int filter, int key, int product, int clientId, bool periode, const QDate& van,
                         const QDate& tot) {
    RepType = repType;
    Filter = filter;
    // The one key is stored in the field that fits the kind of report and the other two become 0,
    // so nothing remains from an earlier call.
    MedwId = repType == 0 ? key : 0;
    TeamId = repType == 1 ? key : 0;
    TrajectId = repType == 2 ? key : 0;
    Product = product;
    ClientId = clientId;
    Periode = periode;
    VanDate = van;
    TotDate = tot;
    Id = 0;
    if (!FData) return false;
    if (Q->Connection() != &FData->DBConnection) Q->SetConnection(&FData->DBConnection);
    db::Params params{{QStringLiteral("K"), key}, {QStringLiteral("P"), product}, {QStringLiteral("C"), clientId},
                      {QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}};
    const QString sql = Sql();
    // Only the parameters the text names are bound.
    db::Params used;
    // This is a plain substring test. A new parameter whose name begins another one, such as T
    // beside Tot, would be taken as used by mistake. For one employee without a period only K is
    // bound.
    for (const auto& p : params)
        if (sql.contains(QLatin1Char(':') + p.first)) used.append(p);
    const int fails = FData->FailCount();
    readFailed_ = false;
    if (!FData->SetSQL(*Q, sql, used)) {
        // SetSQL also gives false when nothing was found, so the failure count decides: if it
        // changed, the read failed; if it is equal, the list is empty.
        readFailed_ = FData->FailCount() != fails;
        Q->Close();
        return false;
    }
    title_ = MakeTitle();
    QRTitle->SetCaption(title_);
    report_->SetTitle(title_);
    // Filled at each preparation rather than in the constructor, so the footer follows the current
    // settings and is empty without FSettings.
    report_->ItemAs<report::Label>(QStringLiteral("LFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    Layout();
    return true;
}

bool TFTakenRep::Print(int repType, int filter, int key, int product, int clientId, bool periode, const QDate& van,
                       const QDate& tot) {
    // The callback gives one of three outcomes: show the report, not made after a failed read, or
    // nothing to show. Only the last brings up the NothingFound message here, so a failed read
    // isn't presented as an empty list.
    const bool shown = repform::GuardedPrint(QStringLiteral("TFTakenRep.Print"), *report_, [&] {
        if (Prepare(repType, filter, key, product, clientId, periode, van, tot)) return repform::Outcome::Show;
        if (readFailed_) return repform::Outcome::NotMade;
        if (FMess) FMess->Message(NothingFound, 3);
        return repform::Outcome::Nothing;
    }, ReadFailed);
    // Closed only after GuardedPrint returns, since the report reads its lines from this query.
    Q->Close();
    return shown;
}

// In these nine methods the first number passed to Print is the RepType and the second the Filter.
// The employee and team variants pass 0 for product and client.
bool TFTakenRep::PrintOpenMedw(int m, bool p, const QDate& v, const QDate& t) { return Print(0, 0, m, 0, 0, p, v, t); }
bool TFTakenRep::PrintVerlopenMedw(int m, bool p, const QDate& v, const QDate& t) { return Print(0, 1, m, 0, 0, p, v, t); }
bool TFTakenRep::PrintAlleMedw(int m, bool p, const QDate& v, const QDate& t) { return Print(0, 2, m, 0, 0, p, v, t); }
bool TFTakenRep::PrintOpenTeam(int tm, bool p, const QDate& v, const QDate& t) { return Print(1, 0, tm, 0, 0, p, v, t); }
bool TFTakenRep::PrintVerlopenTeam(int tm, bool p, const QDate& v, const QDate& t) { return Print(1, 1, tm, 0, 0, p, v, t); }
bool TFTakenRep::PrintAlleTeam(int tm, bool p, const QDate& v, const QDate& t) { return Print(1, 2, tm, 0, 0, p, v, t); }
// The dossier variants take product before trajectory, while Print wants the key, here the
// trajectory, before the product. Keep the swap when editing these calls.
bool TFTakenRep::PrintOpenDossier(int pr, int tr, int c, bool p, const QDate& v, const QDate& t) { return Print(2, 0, tr, pr, c, p, v, t); }
bool TFTakenRep::PrintVerlopenDossier(int pr, int tr, int c, bool p, const QDate& v, const QDate& t) {
    return Print(2, 1, tr, pr, c, p, v, t);
}
bool TFTakenRep::PrintAlleDossier(int pr, int tr, int c, bool p, const QDate& v, const QDate& t) { return Print(2, 2, tr, pr, c, p, v, t); }

// --- TFTakenLayout ---------------------------------------------------------------------------------

TFTakenLayout::TFTakenLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFTakenLayout"));
    setWindowTitle(QStringLiteral("Dossiertaken overzichten"));
    auto* choice = new QGroupBox(QStringLiteral("Overzichten"), this);
    choice->setObjectName(QStringLiteral("RGOverzichten"));
    RBOpen = tasksql::Named(new QRadioButton(QStringLiteral("Alle open dossiertaken"), choice), "RBOpen");
    RBVerlopen = tasksql::Named(new QRadioButton(QStringLiteral("Alle verlopen dossiertaken"), choice), "RBVerlopen");
    RBAlle = tasksql::Named(new QRadioButton(QStringLiteral("Alle dossiertaken"), choice), "RBAlle");
    RBOpen->setChecked(true);
    auto* cl = new QVBoxLayout(choice);
    for (QRadioButton* b : {RBOpen, RBVerlopen, RBAlle}) cl->addWidget(b);
    CBPeriode = tasksql::Named(new QCheckBox(QStringLiteral("Overzicht per periode"), this), "CBPeriode");
    GBPeriode = tasksql::Named(new QGroupBox(QStringLiteral("Periode"), this), "GBPeriode");
    FrSelDates1 = new TFrSelDates(GBPeriode);
    const QDate today = QDate::currentDate();
    // Proposes the whole current month; daysInMonth gives the right last day, such as 29 in
    // February of a leap year.
    FrSelDates1->SetDate(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
    auto* pl = new QVBoxLayout(GBPeriode);
    pl->addWidget(FrSelDates1);
    // Starts hidden to agree with the unticked check box; from then on the toggled signal shows
    // and hides it.
    GBPeriode->setVisible(false);
    connect(CBPeriode, &QCheckBox::toggled, GBPeriode, &QWidget::setVisible);
    BWeergeven = tasksql::Named(new QPushButton(QStringLiteral("Weergeven"), this), "BWeergeven");
    BAnnuleren = tasksql::Named(new QPushButton(QStringLiteral("Annuleren"), this), "BAnnuleren");
    SetAcceptButton(BWeergeven);
    SetCancelButton(BAnnuleren);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BWeergeven);
    buttons->addWidget(BAnnuleren);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(CBPeriode);
    layout->addWidget(GBPeriode);
    layout->addStretch();
    layout->addLayout(buttons);
}

// The numbers are the same as those of Filter in TFTakenRep. Open is the fallback when neither of
// the other two buttons is checked.
int TFTakenLayout::Choice() const { return RBVerlopen->isChecked() ? 1 : RBAlle->isChecked() ? 2 : 0; }

void TFTakenLayout::OverzichtenMedw(int MedwId, bool InRegions) { Run(0, MedwId, 0, 0, InRegions); }

void TFTakenLayout::OverzichtenTeam(int TeamId, bool InRegions) { Run(1, TeamId, 0, 0, InRegions); }

// Run expects the key before the product, so the trajectory goes first. The region flag isn't
// passed and keeps its default.
void TFTakenLayout::OverzichtenDossier(int Product, int TrajectId, int ClientId) { Run(2, TrajectId, Product, ClientId); }

// Nothing is printed unless the window was accepted. The dates are read even without a period, but
// then periode is false and the query and the title ignore them.
void TFTakenLayout::Run(int repType, int key, int product, int clientId, bool inRegions) {
    RepType = repType;
    Started = true;
    ShowModal();
    Started = false;
    if (!Accept) return;
    const bool periode = CBPeriode->isChecked();
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    TFTakenRep rep;
    // Has to be set before printing, because Sql reads it to add the region conditions.
    rep.InRegions = inRegions;
    // Packs both choices into one number, three kinds per filter: overdue (1) for a team (1) gives
    // 1 * 3 + 1 = 4. That is unique only while repType stays between 0 and 2. The default branch
    // is 8, all tasks of a dossier.
    switch (Choice() * 3 + repType) {
    case 0: rep.PrintOpenMedw(key, periode, van, tot); break;
    case 1: rep.PrintOpenTeam(key, periode, van, tot); break;
    case 2: rep.PrintOpenDossier(product, key, clientId, periode, van, tot); break;
    case 3: rep.PrintVerlopenMedw(key, periode, van, tot); break;
    case 4: rep.PrintVerlopenTeam(key, periode, van, tot); break;
    case 5: rep.PrintVerlopenDossier(product, key, clientId, periode, van, tot); break;
    case 6: rep.PrintAlleMedw(key, periode, van, tot); break;
    case 7: rep.PrintAlleTeam(key, periode, van, tot); break;
    default: rep.PrintAlleDossier(product, key, clientId, periode, van, tot); break;
    }
}
