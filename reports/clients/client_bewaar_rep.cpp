// TFClientBewaarRep: "Cliënt gegevens bewaartermijn".
#include "reports/clients/client_bewaar_rep.h"

#include "core/procs/com_proc.h"
#include "platform/db/query.h"

#include <cmath>

using namespace repform;

namespace {

// The end of a UWV trajectory: the decision's end when there is a decision, else the rejection
// date of a rejected one (status 2) when it was filled in, else the intake.
QString UwvEnd(const QString& t) {
    // One arg call fills every %1 with the table alias. A null AfgewDate fails the comparison just
    // as a date up to 2000-01-01 does, so both fall through to the intake date.
    return QStringLiteral("case when %1.Beschikking<>0 then %1.BeschikkingEind"
                          " when %1.Status=2 and %1.AfgewDate>'2000-01-01' then %1.AfgewDate"
                          " else %1.IntakeDate end")
        .arg(t);
}

// Builds one select of the union. The parts must give the same columns in the same order, and the
// from text must already hold a where, because the region clause is put straight behind it.
QString Part(const QString& product, const QString& adult, const QString& end, const QString& from) {
    return QStringLiteral("select ") + product + QStringLiteral(" Product, ") + adult + QStringLiteral(" Volwassen, ") + end +
           QStringLiteral(" EndDate, cl.Ident Client_Id, ") + ClientNameSql() + QStringLiteral(" clName, cl.GebDatum from ") +
           from + RegioClause(QStringLiteral("cl.Regio_Id"));
}

}  // namespace

TFClientBewaarRep::TFClientBewaarRep() : TFRepForm("TFClientBewaarRep", QPageLayout::Portrait) {
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 2, 58},
             {QStringLiteral("CliëntNr."), QStringLiteral("QRClientId"), 60, 22, true},
             {QStringLiteral("Dienst"), QStringLiteral("QRDienst"), 85, 30},
             {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 116, 24},
             {QStringLiteral("Jaren"), QStringLiteral("QRJaren"), 140, 13, true},
             {QStringLiteral("Mnd"), QStringLiteral("QRMnd"), 154, 10, true},
             {QString(), QStringLiteral("QRJeugd"), 166, 24}};
    report::Band& header = AddPageHeader(cols_, true);
    Q_UNUSED(header);
    report::Band& detail = AddDetail(cols_);
    // Decides per client on its first row, which is its latest end because of the query's order.
    // If that end lies within the term, clId makes the client's other rows drop out; if not, the
    // older ends pass the same test and are listed too.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        print = false;
        const int client = row.AsInteger(QStringLiteral("Client_Id"));
        if (client == clId) return;
        EndDate = row.Value(QStringLiteral("EndDate")).toDate();
        const QDate today = QDate::currentDate();
        // With a term of 10 years and today 2025-06-01, an end on 2015-05-31 is listed; one on
        // 2015-06-01 reaches today exactly and is not. A null end date counts as within the term.
        if (!(EndDate.isValid() && EndDate.addMonths(Jaren * 12) < today)) {
            // The latest end of this client lies within the term (its rows come latest first).
            clId = client;
            return;
        }
        print = true;
        const int product = row.AsInteger(QStringLiteral("Product"));
        // Follows the case in BuildQuery: a row that is not adult and not product 2 has the 18th
        // birthday as its end. The youth band reads this flag afterwards.
        Jeugd = row.AsInteger(QStringLiteral("Volwassen")) == 0 && product != 2;
        DispId = client;
        const auto [years, months] = YearsMonths(EndDate, today);
        Fill(band, cols_,
             {row.AsString(QStringLiteral("clName")), QString::number(client), TFCvsComProc::ProductToStr(product),
              Dmy(EndDate), QString::number(years), QString::number(months),
              Jeugd ? QStringLiteral("Jeugd indicatie") : QString()});
    };
    // The youth-care line under a youth row of a listed client: the 18th birthday and the time
    // since.
    report::Band& youth = QuickRep1().AddChild(detail, 5, QStringLiteral("ChildBand1"));
    youth.SetFollowsParent(true);
    youth.AddLabel({60, 0, 130, 5}, QString(), QStringLiteral("QRJeugd18")).SetFont(kSmall);
    // Jeugd and DispId still describe the last listed line when a row is skipped, so the client is
    // compared as well; otherwise the line could appear at a client that is not listed.
    youth.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        if (!Jeugd || row.AsInteger(QStringLiteral("Client_Id")) != DispId) {
            print = false;
            return;
        }
        const QDate eighteen = row.Value(QStringLiteral("GebDatum")).toDate().addYears(18);
        const auto [years, months] = YearsMonths(eighteen, QDate::currentDate());
        band.ItemAs<report::Label>(QStringLiteral("QRJeugd18"))
            .SetCaption(QStringLiteral("Jeugd, 18 jaar: ") + Dmy(eighteen) + QStringLiteral("   Jaren: ") +
                        QString::number(years) + QStringLiteral("   Mnd: ") + QString::number(months));
    };
    AddFooter();
}

// For 2015-03-10 to 2025-06-01: 3736 days / 365.25 gives 10 years, and the 83 days left after
// 2025-03-10 / 30.4375 give 2 months.
std::pair<int, int> TFClientBewaarRep::YearsMonths(const QDate& end, const QDate& today) {
    if (!end.isValid() || end >= today) return {0, 0};
    const int years = int(std::trunc(double(end.daysTo(today)) / 365.25));
    const int months = int(std::trunc(double(end.addYears(years).daysTo(today)) / 30.4375));
    return {years, std::max(months, 0)};
}

// A clId left from an earlier run would drop that client unjudged if it came first in the next
// one.
void TFClientBewaarRep::ResetTotals() {
    clId = 0;
    DispId = 0;
    Jeugd = false;
}

QString TFClientBewaarRep::BuildQuery() {
    const QStringList parts{
        Part(QStringLiteral("ih.ZinPGB"), QStringLiteral("ih.Volwassen"),
             QStringLiteral("case when ih.Volwassen=1 or ih.ZinPGB=2 then ih.EndDate else cl.GebDatum + interval 18 year end"),
             QStringLiteral("indhistory ih join clienten cl on cl.Ident=ih.Client_Id where 1=1")),
        Part(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("a.EndDate"),
             QStringLiteral("algtraject a join clienten cl on cl.Ident=a.Client_Id where 1=1")),
        Part(QStringLiteral("3"), QStringLiteral("1"), UwvEnd(QStringLiteral("u")),
             QStringLiteral("uwvtraject u join clienten cl on cl.Ident=u.Client_Id where 1=1")),
        Part(QStringLiteral("5"), QStringLiteral("1"), UwvEnd(QStringLiteral("uj")),
             QStringLiteral("uwvjobtraject uj join clienten cl on cl.Ident=uj.Client_Id where 1=1")),
        Part(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("pp.EindDatum"),
             QStringLiteral("traject_deeln td left join ppt pp on pp.Ident=td.Traject_Id"
                            " join clienten cl on cl.Ident=td.Client_Id where 1=1")),
    };
    // The order by covers the whole union. Client_Id keeps namesakes apart, and the descending end
    // date is what the detail band relies on to judge a client by its first row.
    return parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by clName, Client_Id, EndDate desc");
}

TFRepForm::Outcome TFClientBewaarRep::Prepare(int jaren) {
    // A negative term becomes 0, which lists clients whose latest end lies before today. Jaren
    // must be set before printing, as the detail band reads it for each row.
    Jaren = std::max(jaren, 0);
    SetPeriod(QStringLiteral("Bewaartermijn langer dan ") + QString::number(Jaren) + QStringLiteral(" jaar"));
    // Tests for rows before the term is applied: when all clients are still within it, the outcome
    // is Show with no lines listed.
    if (!OpenReport(BuildQuery())) return Outcome::Nothing;
    SetTitle(QStringLiteral("Cliënt gegevens bewaartermijn"));
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFClientBewaarRep::Print(int jaren) {
    RunPrint([&] { return Prepare(jaren); });
}
