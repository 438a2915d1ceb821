// TFWMOBudgetInzetRep ("OZL/OMD Budget-Inzet lijst") and TFWMOWeekInzetRep ("OZL/OMD week-indicatie
// lijst").
#include "reports/clients/wmo_inzet_reps.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

using namespace repform;

namespace {

// The minutes registered on each allocation of the product, within the dates when given.
QHash<int, wmoinzet::Minutes> InzetMinutes(int product, const QDate& van, const QDate& tot) {
    // Without a valid van the query has no date bounds and adds up the whole log of the product;
    // tot is not tested on its own, so a valid van needs a valid tot. Both end days count. An
    // allocation with no log lines in the range gets no entry in the result.
    QHash<int, wmoinzet::Minutes> out;
    db::Query q(&FData->DBConnection);
    // Each log line is rounded to whole minutes before the sum, so the order of round and sum
    // matters: three lines of 0.33 hours give 3 x 20 = 60 minutes, while rounding their sum of
    // 0.99 hours would give 59.
    QString sql = QStringLiteral("select Ind_Id, sum(round(DirecteUren*60)) d, sum(round(IndirecteUren*60)) i, sum(round(ReisUren*60)) r"
                                 " from weeklogboek where Product=:P");
    db::Params p{{QStringLiteral("P"), product}};
    if (van.isValid()) {
        sql += QStringLiteral(" and Datum>=:Van and Datum<=:Tot");
        p.append({QStringLiteral("Van"), van});
        p.append({QStringLiteral("Tot"), tot});
    }
    // A failed query shows as a rise of the fail count across SetSQL. It has to end in an
    // exception, because an empty result would print as zero use on the allocations.
    const int fails = FData->FailCount();
    FData->SetSQL(q, sql + QStringLiteral(" group by Ind_Id"), p);
    if (FData->FailCount() != fails) throw std::runtime_error("the registered hours were not read");
    for (q.First(); q.Active() && !q.Eof(); q.Next())
        out.insert(q.FieldByName(QStringLiteral("Ind_Id")).AsInteger(),
                   wmoinzet::Minutes{q.FieldByName(QStringLiteral("d")).AsLargeInt(), q.FieldByName(QStringLiteral("i")).AsLargeInt(),
                           q.FieldByName(QStringLiteral("r")).AsLargeInt()});
    return out;
}

// Takes the minutes of the row's allocation and lets the two declaration flags of the same row
// decide what counts. With 120 direct, 30 indirect and 15 travel minutes, indirect declared and
// travel not, the result is 150. The row's query must therefore supply IndIdent, IndirecteTijdDecl
// and ReisTijdDeclareren.
qint64 DeclaredOf(const QHash<int, wmoinzet::Minutes>& log, const report::RowRef& row) {
    const auto it = log.constFind(row.AsInteger(QStringLiteral("IndIdent")));
    // No entry means nothing was registered, which is a normal case and counts as zero minutes.
    if (it == log.constEnd()) return 0;
    return it->Declared(row.AsInteger(QStringLiteral("IndirecteTijdDecl")) != 0, row.AsInteger(QStringLiteral("ReisTijdDeclareren")) != 0);
}

// Builds an SQL expression that turns a status number into its text. MySQL's elt counts from 1 and
// the status from 0, hence the + 1. With an empty list elt would have no texts to choose from and
// the statement would not parse, so an empty literal takes its place. The two-argument arg fills
// both places in one pass, so a percent sign in the list is left alone.
QString InzetElt(const QString& column) {
    if (!FEnum) FEnum = new TFEnum;
    const QString list = FEnum->GetEltStr(Enum_twStatus);
    return list.isEmpty() ? QStringLiteral("''") : QStringLiteral("elt(%1 + 1, %2)").arg(column, list);
}

// The stored unit value is first looked up to get its place in the enumeration, since GetStr is
// given that place and not the value. An unknown unit yields an empty text instead of an error.
QString InzetUnitText(int eh) {
    if (!FEnum) FEnum = new TFEnum;
    const auto at = FEnum->FindEnum(Enum_Eenheid, eh);
    return at ? FEnum->GetStr(Enum_Eenheid, *at) : QString();
}

QString Whole(double v) { return ui::FormatFloat(QStringLiteral("#,##0"), v); }
QString One(double v) { return ui::FormatFloat(QStringLiteral("#,##0.0"), v); }

}  // namespace

// --- budget use per week or month ---------------------------------------------------------------

TFWMOBudgetInzetRep::TFWMOBudgetInzetRep() : TFRepForm("TFWMOBudgetInzetRep", QPageLayout::Landscape) {
    // Fill receives the row's texts by position, so a column added, removed or moved here needs
    // the same change in the list handed to Fill in the detail band.
    cols_ = {{QStringLiteral("Nr."), QStringLiteral("QRNr"), 2, 10, true},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 13, 48},
             {QStringLiteral("Begindatum"), QStringLiteral("QRBeginDate"), 62, 22},
             {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 85, 22},
             {QStringLiteral("Opdrachtgever"), QStringLiteral("QROpNaam"), 108, 40},
             {QStringLiteral("Prod.code"), QStringLiteral("QRProdCode"), 149, 19},
             {QStringLiteral("1st verantw."), QStringLiteral("QRlongname"), 169, 35},
             {QStringLiteral("Eenheid"), QStringLiteral("QREh"), 205, 18},
             {QStringLiteral("Budget"), QStringLiteral("QRBudget"), 224, 15, true},
             {QStringLiteral("Inzet"), QStringLiteral("QRInzet"), 240, 15, true},
             {QStringLiteral("Verschil"), QStringLiteral("QRVerschil"), 256, 19, true}};
    AddPageHeader(cols_, false);
    report::Band& detail = AddDetail(cols_);
    // Runs while the report prints, long after the constructor, and reads log_, VanTime and
    // TotTime as Prepare left them. The row number goes up with each detail row and starts again
    // through ResetTotals.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        ++Nr;
        const int eh = row.AsInteger(QStringLiteral("Eh"));
        // Use and budget both go from hours to the allocation's unit, so that they can be
        // subtracted. Minutes are divided by 60 first because HoursToEh is given hours.
        const double used = TFObj_WMO::HoursToEh(eh, double(DeclaredOf(log_, row)) / 60.0);
        const double budget = TFObj_WMO::HoursToEh(eh, row.AsFloat(QStringLiteral("BudgetUren"))) * Weeks(VanTime, TotTime);
        // The difference is taken before rounding, so it can deviate from the printed figures: a
        // budget of 10.4 and a use of 12.6 print as 10, 13 and 2. A positive difference means more
        // was used than budgeted, the opposite sign of the room in the week list.
        Fill(band, cols_,
             {QString::number(Nr), row.AsString(QStringLiteral("clName")), Dmy(row.Value(QStringLiteral("BeginDate")).toDate()),
              Dmy(row.Value(QStringLiteral("EndDate")).toDate()), row.AsString(QStringLiteral("Op_Naam")),
              row.AsString(QStringLiteral("ProdCode")), row.AsString(QStringLiteral("longname")), InzetUnitText(eh), Whole(budget), Whole(used),
              Whole(used - budget)});
    };
    AddFooter();
}

// The time part may be negative and then shortens the day count: from 12:00 to 06:00 the next day
// is 1 - 0.25 = 0.75 day. Monday 00:00 to Sunday 23:59:59 is 6 days plus almost one, so
// practically 1 week; with both times at 00:00 it would be 6/7. The absolute value keeps the
// budget from turning negative when the two ends are swapped.
double TFWMOBudgetInzetRep::Weeks(const QDateTime& van, const QDateTime& tot) {
    // Calendar days and the time of day on the clock: the hour a week gains or loses with summer
    // time is no part of its budget.
    const double days = double(van.date().daysTo(tot.date())) + double(van.time().msecsTo(tot.time())) / 86400000.0;
    return std::abs(days) / 7.0;
}

TFRepForm::Outcome TFWMOBudgetInzetRep::Prepare(int filter, int product, int period, int year, TPerType perType, const QDateTime& van,
                                                const QDateTime& tot) {
    // Another product stops here, before a member is changed or a query is run. The rest of the
    // method relies on this: everything that is not 0 is handled as OMD.
    if (product != 0 && product != 6) return Outcome::Nothing;
    clFilter = filter;
    Product = product;
    // The full times are kept for Weeks, while the title and the queries work with the dates
    // alone.
    VanTime = van;
    TotTime = tot;
    VanDate = van.date();
    TotDate = tot.date();
    QString title = Product == 0 ? QStringLiteral("OZL Budget-Inzet lijst") : QStringLiteral("OMD Budget-Inzet lijst");
    title += QStringLiteral(" van ") + Dmy(VanDate) + QStringLiteral(" t/m ") + Dmy(TotDate);
    // Period, year and perType serve the title only; the range of the list comes from van and tot,
    // so the caller has to keep them in agreement. The month is held within 1 to 12, because
    // monthName has no name for other numbers: 13 is shown as the twelfth month.
    if (perType == TPerType::Week)
        title += QStringLiteral(" (week: %1 van jaar: %2)").arg(period).arg(year);
    else
        title += QStringLiteral(" (maand: %1 van jaar: %2)").arg(QLocale().monthName(qBound(1, period, 12)), QString::number(year));
    // ClientFilter is handed FilterStr, which the query below appends, so this call has to come
    // before the statement is built.
    title += ClientFilter(Product, clFilter, FilterStr);
    SetTitle(title);
    SetFooterAndRegion();
    // Must be filled for this product and period before the report runs, since the detail band
    // looks up each row's use in it.
    log_ = InzetMinutes(Product, VanDate, TotDate);
    const QString service = Product == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    // Client, service record and allocation are inner joins, so a row needs all three; a missing
    // employee, support product or organisation merely leaves its fields empty. Without a support
    // product both declaration flags become 1 and indirect and travel time count. An allocation
    // qualifies when it overlaps the period by at least a day: for March, one that ends on 1 March
    // is listed and one that ends on 28 February is not. The identifiers in the order keep clients
    // of the same name apart.
    const QString sql =
        QStringLiteral("select %1 product, cl.Ident clIdent, ").arg(Product) + ClientNameSql() +
        QStringLiteral(" clName, zp.Ident, zp.Status, zp.Client_Id, zp.Herindicatie, zp.Verantw1_Id, zp.UitZorgDate, ind.Ident IndIdent,"
                       " ind.BeginDate, ind.EndDate, ind.BudgetUren, ind.Eh, ind.Aantal, ind.ProdCode, ind.ToewijzingNummer, ind.UrenBB,"
                       " ind.O_Ident, ind.BB_Ident, ind.Ondersteuning, ind.Opdr_Id, ind.Volwassen, ") +
        InzetElt(QStringLiteral("ind.twStatus")) +
        QStringLiteral(" twStr, coalesce(os.ReisTijdDeclareren, 1) ReisTijdDeclareren, coalesce(os.IndirecteTijdDecl, 1) IndirecteTijdDecl,"
                       " mw.Ident mwIdent, mw.Team_Id, ") +
        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname, op.Ident opIdent, op.Naam Op_Naam from clienten cl join ") + service +
        QStringLiteral(" zp on zp.Client_Id=cl.Ident left join medewerkers mw on mw.Ident=zp.Verantw1_Id join indhistory ind on ind.Client_Id=cl.Ident"
                       " left join ondersteuning os on os.Ident=ind.O_Ident left join opdrachtgevers op on op.Ident=ind.Opdr_Id"
                       " where ind.Deleted=0 and ind.Budget=0 and zp.Status=3 and cl.") +
        (Product == 0 ? QStringLiteral("pZin") : QStringLiteral("pOMD")) +
        QStringLiteral("<>0 and ind.ZinPGB=%1 and ind.twStatus<>8 and ind.UrenBB=0").arg(Product) + RegioClause(QStringLiteral("cl.Regio_Id")) +
        FilterStr + QStringLiteral(" and ind.BeginDate<=:TotDate and ind.EndDate>=:VanDate order by clName, clIdent, ind.BeginDate, IndIdent");
    OpenReport(sql, {{QStringLiteral("VanDate"), VanDate}, {QStringLiteral("TotDate"), TotDate}});
    return Outcome::Show;
}

void TFWMOBudgetInzetRep::Print(int filter, int product, int period, int year, TPerType perType, const QDateTime& van,
                                const QDateTime& tot) {
    // The lambda holds the parameters by reference, so it may be called during RunPrint but not
    // kept for later.
    RunPrint([&] { return Prepare(filter, product, period, year, perType, van, tot); });
}

// --- weekly allocations per month -----------------------------------------------------------------

TFWMOWeekInzetRep::TFWMOWeekInzetRep() : TFRepForm("TFWMOWeekInzetRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Opdrachtgever"), QStringLiteral("QROpNaam"), 2, 38},
             {QStringLiteral("1st verantw."), QStringLiteral("QRlongname"), 41, 34},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 76, 44},
             {QStringLiteral("Ind. ref."), QStringLiteral("QRIndIdent"), 120, 18, true},
             {QStringLiteral("Volume"), QStringLiteral("QRWeek"), 140, 22, true},
             {QStringLiteral("Volume in "), QStringLiteral("QRVolMaand"), 163, 22, true},
             {QStringLiteral("Inzet in "), QStringLiteral("QRInzetMaand"), 186, 22, true},
             {QStringLiteral("Ruimte in"), QStringLiteral("QRRuimteMaand"), 209, 22, true},
             {QStringLiteral("Volume"), QStringLiteral("QRVolTot"), 232, 22, true},
             {QStringLiteral("Totale"), QStringLiteral("QRRuimteTot"), 255, 22, true}};
    report::Band& header = AddPageHeader(cols_, false);
    // The captions of the second and third header line go by column position; the four empty
    // entries skip the columns that have no such line.
    AddCaptionLine(header, cols_,
                   {{}, {}, {}, {}, QStringLiteral("per week"), QStringLiteral("deze maand"), QStringLiteral("deze maand"),
                    QStringLiteral("deze maand"), QStringLiteral("Totaal"), QStringLiteral("Ruimte")});
    const QString unit = QStringLiteral("[Uren]");
    AddCaptionLine(header, cols_, {{}, {}, {}, {}, unit, unit, unit, unit, unit, unit});
    report::Band& detail = AddDetail(cols_);
    // Prints one allocation and adds it to the totals of its organisation, which the child band
    // below prints and clears.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int opdr = row.AsInteger(QStringLiteral("Opdr_Id"));
        // The organisation's name appears on the first of its consecutive rows: identifiers 4, 4,
        // 7 give name, blank, name. This depends on the query keeping the rows of an organisation
        // together.
        const QString opNaam = opdr != OpdrId ? row.AsString(QStringLiteral("Op_Naam")) : QString();
        OpdrId = opdr;
        const QDate b = row.Value(QStringLiteral("BeginDate")).toDate();
        const QDate e = row.Value(QStringLiteral("EndDate")).toDate();
        const double week = row.AsFloat(QStringLiteral("BudgetUren"));
        // The allocation is cut to the part inside the period, so one from 15 March to 30 June
        // counts in March from the 15th to the 31st. The query admits overlapping allocations
        // only, so from does not pass to.
        const QDate from = b >= VanDate ? b : VanDate;
        const QDate to = e <= TotDate ? e : TotDate;
        const double volume = TFObj_WMO::NrOfWeeks(from, to) * week;
        const double use = double(DeclaredOf(log_, row)) / 60.0;
        const double room = volume - use;
        // The total covers the allocation's whole term, not the period: 1 to 29 January is 28 days
        // or 4 weeks, which at 2 hours a week makes 8 hours. The use set against it therefore
        // comes from totLog_, which has no date bounds.
        const double total = std::abs(double(b.daysTo(e))) / 7.0 * week;
        const double totalRoom = total - double(DeclaredOf(totLog_, row)) / 60.0;
        TotBudget += total;
        // An overspent allocation does not reduce the room of the others: rooms of 5, -3 and 4 add
        // up to 9. As a result the total room can be higher than total volume minus total use.
        if (totalRoom > 0) TotRuimte += totalRoom;
        Fill(band, cols_,
             {opNaam, row.AsString(QStringLiteral("longname")), row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("IndIdent")),
              One(week), One(volume), One(use), One(room), One(total), One(totalRoom)});
        // Black is set explicitly because the same label serves the following rows; otherwise one
        // negative row would leave the rest red.
        band.ItemAs<report::Label>(QStringLiteral("QRRuimteMaand")).SetFontColor(room < 0 ? QColor(Qt::red) : QColor(Qt::black));
        band.ItemAs<report::Label>(QStringLiteral("QRRuimteTot")).SetFontColor(totalRoom < 0 ? QColor(Qt::red) : QColor(Qt::black));
    };
    report::Band& total = QuickRep1().AddChild(detail, 7, QStringLiteral("ChildBand1"));
    total.AddLabel({76, 1, 150, 5.5}, QString(), QStringLiteral("QRTotNaam")).SetFont(kLine.Bold());
    for (const char* n : {"QRTotBudget", "QRTotRuimte"}) {
        // The left edges 232 and 255 and the width 22 repeat those of the last two columns, so
        // that the totals stand beneath them; they must move along with cols_.
        report::Label& l = total.AddLabel({QLatin1String(n) == QLatin1String("QRTotBudget") ? 232.0 : 255.0, 1, 22, 5.5}, QString(),
                                          QLatin1String(n));
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    }
    total.BeforePrint = [this](report::Band& band, bool& print) {
        report::Report& r = QuickRep1();
        // The total line belongs after the last row of an organisation, which shows when the next
        // row has another identifier or does not exist. On the other rows the band is suppressed
        // and the sums run on.
        const report::RowRef next = r.PeekRow(1);
        print = !next.Valid() || next.AsInteger(QStringLiteral("Opdr_Id")) != r.CurrentRow().AsInteger(QStringLiteral("Opdr_Id"));
        if (!print) return;
        band.ItemAs<report::Label>(QStringLiteral("QRTotNaam"))
            .SetCaption(QStringLiteral("Totaal ") + r.CurrentRow().AsString(QStringLiteral("Op_Naam")) + QLatin1Char(':'));
        band.ItemAs<report::Label>(QStringLiteral("QRTotBudget")).SetCaption(ui::FormatFloat(QStringLiteral("#,##0.00"), TotBudget));
        band.ItemAs<report::Label>(QStringLiteral("QRTotRuimte")).SetCaption(ui::FormatFloat(QStringLiteral("#,##0.00"), TotRuimte));
        // Clearing comes after both captions are set, so the next organisation starts from zero.
        TotBudget = TotRuimte = 0;
    };
    AddFooter();
}

// The order of steps matters as in the budget list: the product check first, then the title with
// its ClientFilter call, then both logs, and the query last.
TFRepForm::Outcome TFWMOWeekInzetRep::Prepare(int filter, int product, const QDateTime& van, const QDateTime& tot) {
    if (product != 0 && product != 6) return Outcome::Nothing;
    clFilter = filter;
    Product = product;
    VanDate = van.date();
    TotDate = tot.date();
    SetTitle((Product == 0 ? QStringLiteral("OZL week-indicatie lijst") : QStringLiteral("OMD week-indicatie lijst")) + QStringLiteral(" van ") +
             Dmy(VanDate) + QStringLiteral(" t/m ") + Dmy(TotDate) + ClientFilter(Product, clFilter, FilterStr));
    SetFooterAndRegion();
    log_ = InzetMinutes(Product, VanDate, TotDate);
    // Empty dates lift the bounds, so this holds the use over the allocation's whole life for the
    // total room, next to the use within the period in log_.
    totLog_ = InzetMinutes(Product, {}, {});
    const QString service = Product == 0 ? QStringLiteral("zin") : QStringLiteral("omd");
    // Starts from the allocations and uses left joins throughout, so a missing service record does
    // not by itself drop a row, unlike in the budget list. Sorting on the organisation's
    // identifier after its name keeps two organisations of the same name in separate groups; the
    // name suppression and the total band both depend on that order.
    const QString sql =
        QStringLiteral("select %1 product, cl.Ident clIdent, ").arg(Product) + ClientNameSql() +
        QStringLiteral(" clName, zp.Verantw1_Id, ind.Ident IndIdent, ind.BeginDate, ind.EndDate, ind.BudgetUren, ind.Eh, ind.Opdr_Id, ind.O_Ident,"
                       " coalesce(os.ReisTijdDeclareren, 1) ReisTijdDeclareren, coalesce(os.IndirecteTijdDecl, 1) IndirecteTijdDecl,"
                       " mw.Ident mwIdent, mw.Team_Id, ") +
        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname, op.Naam Op_Naam from indhistory ind") +
        QStringLiteral(" left join ondersteuning os on os.Ident=ind.O_Ident left join opdrachtgevers op on op.Ident=ind.Opdr_Id left join ") +
        service +
        QStringLiteral(" zp on zp.Client_Id=ind.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                       " left join clienten cl on cl.Ident=ind.Client_Id where ind.Deleted=0 and ind.Budget=0 and ind.Frequentie=2"
                       " and ind.ZinPGB=%1 and ind.twStatus<>8 and ind.UrenBB=0")
            .arg(Product) +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr +
        QStringLiteral(" and ind.BeginDate<=:TotDate and ind.EndDate>=:VanDate order by Op_Naam, ind.Opdr_Id, clName, IndIdent");
    OpenReport(sql, {{QStringLiteral("VanDate"), VanDate}, {QStringLiteral("TotDate"), TotDate}});
    return Outcome::Show;
}

void TFWMOWeekInzetRep::Print(int filter, int product, const QDateTime& van, const QDateTime& tot) {
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
