// TFClientStatusRep ("<dienst> client status ...") and TFAfgewezenRep ("...-afgewezen cliënten").
#include "reports/clients/client_status_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Produces two kinds of client lists with waiting times: the OZL and OMD clients on the waiting
// list, in intake or in request, and the clients rejected in a period. Each Prepare sets the
// filter, title and SQL and opens the report; the handlers made in the constructors then fill the
// rows and add to Nr and the totals, from which the summary bands compute averages. Those counters
// must be zero before each generation, which is the work of ResetTotals. In both reports 1 January
// 2000 stands for a date that was not filled in.
const QDate kStatusEmpty(2000, 1, 1);

// Creates the shared FObj_WMO on first use and leaves it in the global, so later calls get the
// same object. Callers must not delete what they receive.
TFObj_WMO& StatusWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

// Every product other than 0 gives omd, so the caller has to refuse other codes first, as
// BuildQuery does.
QString StatusService(int product) { return product == 0 ? QStringLiteral("zin") : QStringLiteral("omd"); }

}  // namespace

// --- the status lists -------------------------------------------------------------------------

TFClientStatusRep::TFClientStatusRep() : TFRepForm("TFClientStatusRep", QPageLayout::Landscape), qInd_(std::make_unique<db::Query>()) {
    // The second value is the name by which the handlers and Prepare find a label; the header
    // label carries the same name with an H in front, such as HQRStatus. A renamed column must be
    // renamed in those lookups too.
    cols_ = {{QStringLiteral("Client"), QStringLiteral("QRclName"), 2, 50},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 53, 30},
             {QStringLiteral("1st verantw."), QStringLiteral("QRlongname"), 84, 38},
             {QStringLiteral("Aanmelddatum"), QStringLiteral("QRamDatum"), 123, 28},
             {QStringLiteral("Status in aanvraag"), QStringLiteral("QRStatus"), 152, 50},
             {QStringLiteral("kenmerk"), QStringLiteral("QRKol1"), 203, 23},
             {QStringLiteral("kenmerk2"), QStringLiteral("QRKol2"), 227, 23},
             {QStringLiteral("Doorlooptijd"), QStringLiteral("QRDLT"), 251, 26, true}};
    report::Band& header = AddPageHeader(cols_, false);
    AddCaptionLine(header, cols_, {{}, {}, {}, {}, {}, {}, {}, QStringLiteral("[dagen]")});
    // This heading spans both kenmerk columns: they run from 203 to 227+23=250, hence the width of
    // 47. Its text depends on the list and is set in Prepare.
    header.AddLabel({203, 4, 47, 5}, QString(), QStringLiteral("QRGroupHead")).SetFont(kSmall);
    report::Band& detail = AddDetail(cols_);
    // Decides per row whether it prints and what it shows. Only the in-request list (RepType 2)
    // drops rows here, and it does so before the counting below, so a dropped row does not touch
    // the average.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const int status = row.AsInteger(QStringLiteral("Status"));
        const QDate today = QDate::currentDate();
        qInd_->SetConnection(&FData->DBConnection);
        // When this returns true, qInd_ stands on the client's last indication and its fields can
        // be read. Every read below is therefore guarded by hasInd.
        const bool hasInd = StatusWmo().GetLastInd(*qInd_, client, Product);
        QString text, kol1 = row.AsString(QStringLiteral("Kenmerk")), kol2 = row.AsString(QStringLiteral("Kenmerk2"));
        // The label is reused for each row, so the bold font of an earlier "Actief zonder
        // indicatie" would otherwise stay on for the rows after it.
        band.ItemAs<report::Label>(QStringLiteral("QRStatus")).SetFont(kLine);
        if (RepType == 2) {
            // The query already leaves out most active clients with an indication; this drops
            // those for whom GetLastInd still finds one. What remains is active without an
            // indication and has no dates to show.
            if (status == 3) {
                if (hasInd) {
                    print = false;
                    return;
                }
                text = QStringLiteral("Actief zonder indicatie");
                band.ItemAs<report::Label>(QStringLiteral("QRStatus")).SetFont(kLine.Bold());
                kol1 = kol2 = QStringLiteral("---");
            } else {
                // A client whose last indication begins after today is left out; one that begins
                // today still prints.
                if (hasInd && qInd_->FieldByName(QStringLiteral("BeginDate")).AsDate() > today) {
                    print = false;
                    return;
                }
                text = QStringLiteral("---");
                // Without an indication -1 is used, which cannot match the 5 or 6 tested below.
                const int tw = hasInd ? qInd_->FieldByName(QStringLiteral("twStatus")).AsInteger() : -1;
                // The first match wins, so a re-indication hides every later text. The
                // conversation counts as held only when its date lies before today; a date of
                // today still gives "---".
                if (row.AsInteger(QStringLiteral("Herindicatie")) != 0) text = QStringLiteral("Herindicatie");
                else if (tw == 5 || tw == 6) text = QStringLiteral("VOW");
                else if (row.AsInteger(QStringLiteral("GeenMeldingProces")) != 0) text = QStringLiteral("Aanmelding met indicatie");
                else if (row.Value(QStringLiteral("WMODate")).toDate().isValid() && row.Value(QStringLiteral("WMODate")).toDate() < today &&
                         row.Value(QStringLiteral("WMODate")).toDate() != kStatusEmpty)
                    text = QStringLiteral("Indicatiegesprek gevoerd");
                // In this list the two columns hold the begin and end date of the last indication
                // instead of the client's kenmerk values, matching the captions Prepare sets.
                kol1 = hasInd ? Dmy(qInd_->FieldByName(QStringLiteral("BeginDate")).AsDate()) : QStringLiteral("---");
                kol2 = hasInd ? Dmy(qInd_->FieldByName(QStringLiteral("EndDate")).AsDate()) : QStringLiteral("---");
            }
        }
        const QDate am = row.Value(QStringLiteral("amDatum")).toDate();
        int days = 0;
        // Days run from registration to today: registered on 1 March and printed on 11 March gives
        // 10. A missing date, a registration of today or later, and a re-indication in the
        // in-request list keep 0, print as "-" and stay out of the average. Rows of 10 and 20 days
        // plus one "-" thus average 15.0, not 10.0.
        if (am.isValid() && am != kStatusEmpty && am < today && (RepType != 2 || row.AsInteger(QStringLiteral("Herindicatie")) == 0)) {
            days = int(am.daysTo(today));
            // Only the rows the list prints count in its average.
            ++Nr;
            TotDLT += days;
        }
        // The values are matched to cols_ by position, so both lists must keep the same order and
        // length.
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Woonplaats")), row.AsString(QStringLiteral("longname")),
              am.isValid() && am != kStatusEmpty ? Dmy(am) : QString(), text, kol1, kol2,
              days == 0 ? QStringLiteral("-") : QString::number(days)});
    };
    report::Band& child = QuickRep1().AddChild(detail, 5, QStringLiteral("ChildBand1"));
    child.SetAllowSplit(true);
    child.AddLabel({10, 0, 22, 5}, QStringLiteral("Opmerking:"), QStringLiteral("QRLOpmerking")).SetFont(kSmall);
    child.AddMemo({33, 0, 240, 5}, QString(), QStringLiteral("QRAfwInzetOpm")).SetFont(kSmall);
    child.BeforePrint = [this](report::Band& band, bool& print) {
        const QString t = QuickRep1().CurrentRow().AsString(QStringLiteral("AfwInzetOpm"));
        // A remark of only spaces or line breaks prints no band, so it leaves no gap under the
        // row.
        print = !t.trimmed().isEmpty();
        // Removing the carriage returns leaves a single line feed for each Windows line ending.
        if (print) band.ItemAs<report::Memo>(QStringLiteral("QRAfwInzetOpm")).SetText(QString(t).remove(QLatin1Char('\r')));
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddLabel({152, 2, 80, 5.5}, QStringLiteral("Gemiddelde doorlooptijd:"), QStringLiteral("QRLGem")).SetFont(kLine.Bold());
    report::Label& avg = summary.AddLabel({251, 2, 26, 5.5}, QString(), QStringLiteral("QRGem"));
    avg.SetFont(kLine.Bold());
    avg.SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](report::Band& band, bool& print) {
        // The waiting list prints no average, although its rows are counted like the others.
        print = RepType != 0;
        // Nr is 0 when no row had a usable waiting time; the dashes then avoid a division by zero.
        band.ItemAs<report::Label>(QStringLiteral("QRGem"))
            .SetCaption(Nr == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(TotDLT) / Nr));
    };
    AddFooter();
}

// Defined here, where query.h makes db::Query a complete type, because the unique_ptr member needs
// that to delete its query.
TFClientStatusRep::~TFClientStatusRep() = default;

// Returns an empty string for products other than 0 and 6, which Prepare turns into
// Outcome::Nothing. filterStr is pasted behind the where clause, so it must be empty or continue
// that clause with its own "and".
QString TFClientStatusRep::BuildQuery(int product, int repType, const QString& filterStr) {
    if (product != 0 && product != 6) return {};
    QString status;
    // Status 5 is the waiting list and 0 the intake. Any other repType gives the in-request list:
    // status 1, plus active clients (status 3) for whom the subquery finds no indication of this
    // product.
    switch (repType) {
    case 0: status = QStringLiteral(" and zp.Status=5"); break;
    case 1: status = QStringLiteral(" and zp.Status=0"); break;
    default:
        // An indication of another service hides no active client of this one.
        status = QStringLiteral(" and (zp.Status=1 or (zp.Status=3 and not exists (select 1 from indhistory ind where ind.Deleted=0"
                                " and ind.Budget=0 and ind.Client_Id=zp.Client_Id and ind.ZinPGB=%1 and ind.twStatus not in (0, 8))))")
                     .arg(product);
        break;
    }
    // The employee is left joined so that a client without a first responsible still appears. The
    // waiting list and intake start with the oldest registration, the in-request list goes by
    // name; clIdent settles ties, so the order is the same on each run.
    return QStringLiteral("select %1 Product, cl.Ident clIdent, cl.Woonplaats, cl.Kenmerk, cl.Kenmerk2, ").arg(product) + ClientNameSql() +
           QStringLiteral(" clName, zp.Ident, zp.Status, zp.Client_Id, zp.Verantw1_Id, zp.AfwInzetOpm, zp.GeenMeldingProces, zp.amDatum,"
                          " zp.WMODate, zp.Herindicatie, mw.Ident mwIdent, mw.Team_Id, ") +
           EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname from clienten cl join ") + StatusService(product) +
           QStringLiteral(" zp on zp.Client_Id=cl.Ident left join medewerkers mw on mw.Ident=zp.Verantw1_Id where cl.") +
           (product == 0 ? QStringLiteral("pZin") : QStringLiteral("pOMD")) + QStringLiteral("<>0") + RegioClause(QStringLiteral("cl.Regio_Id")) +
           status + filterStr +
           (repType == 2 ? QStringLiteral(" order by clName, clIdent") : QStringLiteral(" order by amDatum, clName, clIdent"));
}

TFRepForm::Outcome TFClientStatusRep::Prepare(int filter, int product, int repType) {
    clFilter = filter;
    Product = product;
    RepType = repType;
    static const char* const words[] = {"Wachtlijst", "Intake", "In aanvraag"};
    // Must come before BuildQuery: this call fills FilterStr, which the query takes over, and
    // returns the text for the title.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    const QString sql = BuildQuery(Product, RepType, FilterStr);
    if (sql.isEmpty()) return Outcome::Nothing;
    // The words stand in RepType order, and qBound keeps the index within the three of them.
    SetTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral(" client status \"") + QLatin1String(words[qBound(0, RepType, 2)]) +
             QLatin1Char('"') + suffix);
    report::Report& r = QuickRep1();
    const bool ia = RepType == 2;
    // The visibility and captions are set for both cases, not only for the in-request list, so
    // that nothing of an earlier list remains when the same object prints another one.
    r.ItemAs<report::Label>(QStringLiteral("QRStatus")).SetVisible(ia);
    r.ItemAs<report::Label>(QStringLiteral("HQRStatus")).SetVisible(ia);
    r.ItemAs<report::Label>(QStringLiteral("QRGroupHead"))
        .SetCaption(ia ? QStringLiteral("----- Vorige indicatie -----") : QStringLiteral("---------- Filter ----------"));
    r.ItemAs<report::Label>(QStringLiteral("HQRKol1")).SetCaption(ia ? QStringLiteral("Begindatum") : QStringLiteral("kenmerk"));
    r.ItemAs<report::Label>(QStringLiteral("HQRKol2")).SetCaption(ia ? QStringLiteral("Einddatum") : QStringLiteral("kenmerk2"));
    SetFooterAndRegion();
    // Nothing is printed for an empty list.
    if (!OpenReport(sql)) return Outcome::Nothing;
    return Outcome::Show;
}

void TFClientStatusRep::Print_wl(int filter, int product) { RunPrint([&] { return Prepare(filter, product, 0); }); }
void TFClientStatusRep::Print_it(int filter, int product) { RunPrint([&] { return Prepare(filter, product, 1); }); }
void TFClientStatusRep::Print_ia(int filter, int product) { RunPrint([&] { return Prepare(filter, product, 2); }); }

// --- rejected clients ---------------------------------------------------------------------------

TFAfgewezenRep::TFAfgewezenRep() : TFRepForm("TFAfgewezenRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Nr."), QStringLiteral("QRNr"), 2, 10, true},
             {QStringLiteral("Client"), QStringLiteral("QRclName"), 14, 50},
             {QStringLiteral("Afgewezen"), QStringLiteral("QRAfgewDate"), 65, 24},
             {QStringLiteral("1st verantw."), QStringLiteral("QRlongname"), 90, 38},
             {QStringLiteral("Reden en toelichting van de afwijzing"), QStringLiteral("QRReden"), 129, 96},
             {QStringLiteral("Tijd"), QStringLiteral("QRDagen"), 226, 22, true},
             {QStringLiteral("Inzet"), QStringLiteral("QRUren"), 250, 26, true}};
    report::Band& header = AddPageHeader(cols_, false);
    AddCaptionLine(header, cols_, {{}, {}, {}, {}, {}, QStringLiteral("[dagen]"), QStringLiteral("[uren]")});
    // The band is 11 high to hold two lines: the reason is cut to a height of 5 and the
    // explanation runs from 5.5 to 10.5 below it.
    report::Band& detail = AddDetail(cols_, 11);
    detail.ItemAs<report::Label>(QStringLiteral("QRReden")).SetHeight(5);
    detail.AddLabel({129, 5.5, 96, 5}, QString(), QStringLiteral("QRToelichting")).SetFont(kLine);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        static const char* const reasons[] = {"Overige", "Gekozen voor ander bureau", "Opdrachtgever niet akkoord",
                                              "Cliënt heeft zich teruggetrokken"};
        const int index = row.AsInteger(QStringLiteral("AfgewezenIndex"));
        // An index outside 0 to 3 falls back to "Overige" instead of reading past the table. The
        // words are decoded as UTF-8 because of the ë in "Cliënt".
        const QString reden = QStringLiteral("Reden: ") + QString::fromUtf8(reasons[index >= 0 && index <= 3 ? index : 0]);
        const QString toel = row.AsString(QStringLiteral("AfgewReden"));
        band.ItemAs<report::Label>(QStringLiteral("QRToelichting"))
            .SetCaption(toel.isEmpty() ? QString() : QStringLiteral("Toelichting:  ") + toel);
        const QDate am = row.Value(QStringLiteral("amDatum")).toDate();
        const QDate afgew = row.Value(QStringLiteral("AfgewDate")).toDate();
        const bool known = am.isValid() && am != kStatusEmpty;
        // Counts from registration to rejection, not to today. Without a known registration date
        // it is 0 for the total and the row shows "-".
        const int days = known ? int(am.daysTo(afgew)) : 0;
        TotDLT += days;
        // Nr is both the number printed before the row and the divisor of the averages, so it goes
        // up for each row.
        ++Nr;
        // The hours spent from the registration to the rejection, in whole minutes.
        QString uren = QStringLiteral("---");
        db::Query q(&FData->DBConnection);
        // The count is taken before the query so that a failure can be told from a client without
        // hours: a failed query leaves "---" and adds nothing, no hours gives 0.00.
        const int fails = FData->FailCount();
        // Each logbook row is rounded to minutes before the sum, so 1.25 hours counts as 75. The
        // coalesce is needed because a sum over no rows is NULL. Both dates are inclusive, and an
        // unknown registration date lets the period start at 1 January 2000.
        FData->SetSQL(q, QStringLiteral("select coalesce(sum(round((DirecteUren+IndirecteUren+ReisUren)*60)), 0) m from weeklogboek"
                                        " where Client_Id=:C and Product=:P and Datum>=:Van and Datum<=:Tot"),
                      {{QStringLiteral("C"), row.AsInteger(QStringLiteral("clIdent"))},
                       {QStringLiteral("P"), Product},
                       {QStringLiteral("Van"), known ? am : kStatusEmpty},
                       {QStringLiteral("Tot"), afgew}});
        if (FData->FailCount() == fails && q.Active()) {
            const qint64 m = q.FieldByName(QStringLiteral("m")).AsLargeInt();
            // The sum stays in minutes and is converted only for printing: 150 minutes shows as
            // 2.50.
            TotUren += m;
            uren = ui::FormatFloat(QStringLiteral("#,##0.00"), double(m) / 60.0);
        }
        Fill(band, cols_,
             {QString::number(Nr), row.AsString(QStringLiteral("clName")), Dmy(afgew), row.AsString(QStringLiteral("longname")), reden,
              known ? QString::number(days) : QStringLiteral("-"), uren});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 14, QStringLiteral("QRBand3"));
    summary.AddLabel({129, 2, 95, 5.5}, QStringLiteral("Gemiddelde doorlooptijd / inzet:"), QStringLiteral("QRLGem")).SetFont(kLine.Bold());
    summary.AddLabel({129, 8, 95, 5.5}, QStringLiteral("Totale inzet:"), QStringLiteral("QRLTot")).SetFont(kLine.Bold());
    for (const char* n : {"QRGemDagen", "QRGemUren", "QRTotUren"}) {
        const QString name = QLatin1String(n);
        const bool days = name == QLatin1String("QRGemDagen");
        // The positions repeat those of the Tijd and Inzet columns, 226 and 250, so the figures
        // stand under them; only the total hours go on the second line, at 8. If a column in cols_
        // moves, these numbers must move too.
        report::Label& l = summary.AddLabel({days ? 226.0 : 250.0, name == QLatin1String("QRTotUren") ? 8.0 : 2.0, days ? 22.0 : 26.0, 5.5}, QString(), name);
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    }
    // With 300 minutes over 2 rows the average shows 2.50 and the total 5.00. Without rows all
    // three show dashes, which also avoids dividing by zero.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        const bool none = Nr == 0;
        band.ItemAs<report::Label>(QStringLiteral("QRGemDagen"))
            .SetCaption(none ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(TotDLT) / Nr));
        band.ItemAs<report::Label>(QStringLiteral("QRGemUren"))
            .SetCaption(none ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.00"), double(TotUren) / 60.0 / Nr));
        band.ItemAs<report::Label>(QStringLiteral("QRTotUren"))
            .SetCaption(none ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.00"), double(TotUren) / 60.0));
    };
    AddFooter();
}

TFRepForm::Outcome TFAfgewezenRep::Prepare(int filter, int zp, const QDate& van, const QDate& tot) {
    // Refuses other products before any member changes. The words below rely on this: their last
    // case, "Job", can then only mean product 2.
    if (zp != 0 && zp != 1 && zp != 2 && zp != 6) return Outcome::Nothing;
    clFilter = filter;
    Product = zp;
    VanDate = van;
    TotDate = tot;
    // The table name becomes part of the SQL text, since a table cannot be passed as a bound
    // parameter the way the dates are.
    dBase = TFCvsComProc::ProdToDBase(zp);
    const char* word = zp == 0 ? "OZL" : zp == 6 ? "OMD" : zp == 1 ? "Contract" : "Job";
    // Fills FilterStr as well as returning the title suffix, so it has to run before the SQL below
    // is put together.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    SetTitle(QLatin1String(word) + QStringLiteral("-afgewezen cliënten") + suffix + QStringLiteral(" Periode van ") + Dmy(van) +
             QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Status 2 marks a rejected client. The left join keeps rejections without a first
    // responsible, and both period dates are inclusive.
    const QString sql = QStringLiteral("select cl.Ident clIdent, ") + ClientNameSql() +
                        QStringLiteral(" clName, zp.Ident, zp.Status, zp.Client_Id, zp.Herindicatie, zp.Verantw1_Id, zp.AfgewDate, zp.AfgewReden,"
                                       " zp.AfgewezenIndex, zp.amDatum, mw.Ident mwIdent, mw.Team_Id, ") +
                        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname from clienten cl join ") + dBase +
                        QStringLiteral(" zp on zp.Client_Id=cl.Ident left join medewerkers mw on mw.Ident=zp.Verantw1_Id where zp.Status=2") +
                        RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" and zp.AfgewDate>=:VanDate and zp.AfgewDate<=:TotDate") +
                        FilterStr + QStringLiteral(" order by cl.AchterNaam, cl.Ident, zp.AfgewDate");
    // An empty period shows a message instead of a report, provided that FMess exists; the outcome
    // is Nothing either way.
    if (!OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}})) {
        if (FMess) FMess->Message(QStringLiteral("Er zijn geen afgewezen trajecten gevonden voor deze periode."), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

void TFAfgewezenRep::Print(int filter, int zp, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, zp, van, tot); });
}
