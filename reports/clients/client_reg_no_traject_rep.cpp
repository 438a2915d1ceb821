// TFClientRegNoTrajectRep: "Overzicht urenregistraties zonder traject".
#include "reports/clients/client_reg_no_traject_rep.h"

#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

// Lists the hours registrations in a period whose link to an indication or trajectory is 0,
// service by service, and totals them. Prepare stores the selection, has BuildQuery make the SQL
// and opens the report; the handlers set here then work on the rows. The detail handler adds the
// minutes of its row to TotUren and the summary handler prints that sum, so the total is complete
// only after the last row. ResetTotals clears it for another generation.
TFClientRegNoTrajectRep::TFClientRegNoTrajectRep() : TFRepForm("TFClientRegNoTrajectRep", QPageLayout::Portrait) {
    cols_ = {{QStringLiteral("Dienst"), QStringLiteral("QRDienst"), 2, 30},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 33, 80},
             {QStringLiteral("Reg. datum"), QStringLiteral("QRDatum"), 114, 28},
             {QStringLiteral("Uren"), QStringLiteral("QRUren"), 143, 22, true}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const qint64 minutes = row.Value(QStringLiteral("Minuten")).toLongLong();
        // Adding whole minutes keeps the total exact where the printed rows are rounded: three
        // rows of 20 minutes each print as 0.3, but together they are 60 minutes and print as 1.0.
        TotUren += minutes;
        Fill(band, cols_,
             {row.AsString(QStringLiteral("Dienst")), row.AsString(QStringLiteral("clName")),
              Dmy(row.Value(QStringLiteral("Datum")).toDate()), Hours(minutes)});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(143, 1, 22);
    summary.AddLabel({114, 2, 28, 5.5}, QStringLiteral("Totaal: "), QStringLiteral("QRLTotaal")).SetFont(kLine.Bold());
    report::Label& total = summary.AddLabel({143, 2, 22, 5.5}, QString(), QStringLiteral("QRTotUren"));
    total.SetFont(kLine.Bold());
    total.SetAlignment(Qt::AlignRight);
    // The caption is set when the band prints, because TotUren is still zero while the constructor
    // runs.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRTotUren")).SetCaption(Hours(TotUren));
    };
    AddFooter();
}

// Dividing by 60.0 keeps the fraction, so 90 minutes gives 1.5; an integer division would give 1.
QString TFClientRegNoTrajectRep::Hours(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.0"), double(minutes) / 60.0); }

QString TFClientRegNoTrajectRep::BuildQuery(int product, int filter) {
    // Hours are decimal in the rows; each registration counts in whole minutes.
    auto branch = [](int sort, const char* label, int p, const QString& service, const QString& traject, bool weekly) {
        // The inner lambda must capture by value: it is called through the Branch after this call
        // has returned, when references to its parameters would no longer be valid.
        return Branch{p, [=](const QString& filterStr) {
                          const QString hours = weekly ? QStringLiteral("lb.ReisUren+lb.DirecteUren+lb.IndirecteUren")
                                                       : QStringLiteral("lb.Uren");
                          const QString link = weekly ? QStringLiteral("lb.Ind_Id") : QStringLiteral("lb.Source_Id");
                          // A registration is listed when its link is 0 while its client does have
                          // a row in the trajectory table; clients without any trajectory there
                          // stay out. AchterNaam and Ident are selected only because the final
                          // order by needs them as result columns.
                          return QStringLiteral("select %1 Sort, '%2' Dienst, lb.Ident LogId, lb.Datum, ")
                                     .arg(sort)
                                     .arg(QLatin1String(label)) +
                                 ClientNameSql() + QStringLiteral(" clName, cl.AchterNaam, cl.Ident, Cast(Round((") + hours +
                                 QStringLiteral(")*60) as signed) Minuten from ") +
                                 (weekly ? QStringLiteral("weeklogboek") : QStringLiteral("logboek")) +
                                 QStringLiteral(" lb join clienten cl on cl.Ident=lb.Client_Id join ") + service +
                                 QStringLiteral(" zp on zp.Client_Id=lb.Client_Id where lb.Product=%1 and ").arg(p) + link +
                                 QStringLiteral("=0 and cl.Active=1 and zp.Status<>2 and lb.Gedeclareerd<>2") +
                                 QStringLiteral(" and exists (select 1 from %1 tr where tr.Client_Id=lb.Client_Id)").arg(traject) +
                                 RegioClause(QStringLiteral("cl.Regio_Id")) +
                                 QStringLiteral(" and lb.Datum>=:VanDate and lb.Datum<=:TotDate") + filterStr;
                      }};
    };
    // The first number fixes the place of the service in the list, the third argument is its
    // product code in the logbook. The last argument chooses between weeklogboek, with three hour
    // columns and Ind_Id, and logboek, with Uren and Source_Id.
    const std::vector<Branch> branches{
        branch(1, "OZL", 0, QStringLiteral("zin"), QStringLiteral("indhistory"), true),
        branch(2, "OMD", 6, QStringLiteral("omd"), QStringLiteral("indhistory"), true),
        branch(3, "Con", 1, QStringLiteral("pgb"), QStringLiteral("indhistory"), false),
        branch(4, "Alg.Traject", 7, QStringLiteral("alg"), QStringLiteral("algtraject"), false),
        branch(5, "UWV-Reint", 3, QStringLiteral("uwv"), QStringLiteral("uwvtraject"), false),
        branch(6, "UWV-Job", 5, QStringLiteral("uwvjob"), QStringLiteral("uwvjobtraject"), false),
    };
    const QString selects = JoinBranches(product, filter, branches);
    // This test has to come before the order by is appended, otherwise Prepare could not recognise
    // a selection without branches by its empty string.
    if (selects.isEmpty()) return {};
    return selects + QStringLiteral(" order by Sort, AchterNaam, Ident, Datum, LogId");
}

TFRepForm::Outcome TFClientRegNoTrajectRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    const QString sql = BuildQuery(Product, clFilter);
    if (sql.isEmpty()) return Outcome::Nothing;
    SetPeriod(QStringLiteral("Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    SetTitle(QStringLiteral("Overzicht urenregistraties zonder traject") + suffix);
    SetFooterAndRegion();
    // The result is not tested, so a period without registrations still gives a report, with a
    // total of zero.
    OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}});
    return Outcome::Show;
}

void TFClientRegNoTrajectRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
