// TFMIMStatRep: the employee incident statistics.
#include "reports/employees/mim_stat_rep.h"

#include "core/data/enum.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

using namespace repform;

namespace {

// Counts employee incidents per kind and prints one line for each kind with a total below. Prepare
// does the counting: it opens the query, walks the rows and adds each to PerSoort under its kind
// and to Tot. The report then goes over the same rows again, but its bands add nothing; they use
// the rows to find where a kind ends and read the finished counts. Print asks for a period first
// and hands it to PrintRep, which can also be called directly.
QString MimStatCount(int n) { return n == 0 ? QStringLiteral("---") : QString::number(n); }
QString MimStatKinds(const TFMIMStatRep::Counts& c) { return QStringLiteral("%1 / %2 / %3").arg(c.Incident).arg(c.Klacht).arg(c.Signaal); }

}  // namespace

TFMIMStatRep::TFMIMStatRep() : TFRepForm("TFMIMStatRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    const std::vector<Column> cols{{QStringLiteral("Soort"), QStringLiteral("QRSoortStr"), 2, 80},
                                   {QStringLiteral("Melding"), QStringLiteral("LMelding"), 85, 35},
                                   {QStringLiteral("Gemeld"), QStringLiteral("LGemeld"), 122, 20, true},
                                   {QStringLiteral("Open"), QStringLiteral("LOpen"), 144, 20, true},
                                   {QStringLiteral("Gereed"), QStringLiteral("LGereed"), 166, 20, true}};
    AddPageHeader(cols, true, QStringLiteral("Periode:"));
    report::Report& r = QuickRep1();
    r.SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    // One line per kind: on the kind's last row, with what Prepare counted for it.
    detail.BeforePrint = [this, cols](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int soort = row.AsInteger(QStringLiteral("Soort"));
        const report::RowRef next = QuickRep1().PeekRow(1);
        // The query sorts by Soort, so a kind is one run of rows: kinds 1, 1, 4 print at the
        // second and third row. On the last row next is not valid, which ends the last kind.
        print = !(next.Valid() && next.AsInteger(QStringLiteral("Soort")) == soort);
        if (!print) return;
        const Counts c = PerSoort.value(soort);
        Fill(band, cols, {row.AsString(QStringLiteral("SoortStr")), MimStatKinds(c), MimStatCount(c.Gemeld), MimStatCount(c.Open), MimStatCount(c.Gereed)});
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand2"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({2, 1.5, 20, 5}, QStringLiteral("Totaal:"), QStringLiteral("QRLabelTotaal")).SetFont(kCaption);
    summary.AddLabel({24, 1.5, 60, 5}, QStringLiteral("(incident / klacht / signaal)"), QStringLiteral("QRLabelUitleg")).SetFont(kLine);
    const std::vector<Column> tot{{QString(), QStringLiteral("LTotMelding"), 85, 35},
                                  {QString(), QStringLiteral("LTotGemeld"), 122, 20, true},
                                  {QString(), QStringLiteral("LTotOpen"), 144, 20, true},
                                  {QString(), QStringLiteral("LTotGereed"), 166, 20, true}};
    for (const Column& c : tot) {
        report::Label& l = summary.AddLabel({c.left, 1.5, c.width, 5}, QString(), c.name);
        l.SetFont(kCaption);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    summary.BeforePrint = [this, tot](report::Band& band, bool& print) {
        print = true;
        // Plain numbers here: a total of zero prints as 0, unlike the dashes in the lines.
        Fill(band, tot, {MimStatKinds(Tot), QString::number(Tot.Gemeld), QString::number(Tot.Open), QString::number(Tot.Gereed)});
    };
    AddFooter();
}

// For a period of March, an incident reported on 10 February and finished on 5 March is in;
// finished on 20 February it is out. inc.Client_Id is matched with medewerkers, so the region is
// that of the employee's team.
QString TFMIMStatRep::BuildQuery() {
    // The kind text: empty for a value outside the code table (elt gives null).
    return QStringLiteral("select inc.Ident, inc.Melding, inc.Soort, inc.Datum, inc.Gereed, inc.GereedDate, IfNull(elt(inc.Soort + 1, %1), '') SoortStr"
                          " from incident inc left join medewerkers mw on mw.Ident=inc.Client_Id left join teams tm on tm.Ident=mw.Team_Id"
                          " where inc.Deleted=0 and inc.Type=1")
               .arg(TFEnum().GetEltStr(LstMIMSoort)) +
           RegioClause(QStringLiteral("tm.Regio_Id")) +
           QStringLiteral(" and (inc.GereedDate>=:Van or inc.Gereed=0) and inc.Datum<=:Tot order by inc.Soort, inc.Melding, inc.Ident");
}

TFRepForm::Outcome TFMIMStatRep::Prepare(const QDate& van, const QDate& tot) {
    VanDate = van;
    TotDate = tot;
    // Cleared first, or a second Prepare on the same object would add to the old counts.
    PerSoort.clear();
    Tot = {};
    SetPeriod(Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetTitle(QStringLiteral("Melding Incidenten Medewerker statistiek"));
    SetFooterAndRegion();
    OpenReport(BuildQuery(), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        // A new kind starts with all counts at zero. c refers into the hash, so nothing may be
        // inserted while it is in use.
        Counts& c = PerSoort[QRep->FieldByName(QStringLiteral("Soort")).AsInteger()];
        int* kinds[] = {&c.Incident, &c.Klacht, &c.Signaal};
        int* totKinds[] = {&Tot.Incident, &Tot.Klacht, &Tot.Signaal};
        const int melding = QRep->FieldByName(QStringLiteral("Melding")).AsInteger();
        // Melding 2 raises Klacht in the kind and in the totals. Another value raises none of the
        // three, but the incident still counts below, so the three can add up to less than Open
        // and Gereed together.
        if (melding >= 1 && melding <= 3) {
            ++*kinds[melding - 1];
            ++*totKinds[melding - 1];
        }
        const QDate datum = QRep->FieldByName(QStringLiteral("Datum")).Value().toDate();
        // An incident from before van counts as open or finished, but not as reported in this
        // period.
        if (datum.isValid() && datum >= van && datum <= tot) {
            ++c.Gemeld;
            ++Tot.Gemeld;
        }
        if (QRep->FieldByName(QStringLiteral("Gereed")).AsInteger() == 0) {
            ++c.Open;
            ++Tot.Open;
        } else {
            ++c.Gereed;
            ++Tot.Gereed;
        }
    }
    QRep->First();
    return Outcome::Show;
}

void TFMIMStatRep::PrintRep(const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(van, tot); });
}

void TFMIMStatRep::Print(const QDate& van, const QDate& tot) {
    // Copies, because the dialog changes the dates; when it is cancelled nothing is prepared or
    // printed.
    QDate v = van, t = tot;
    bool ok = false;
    if (AskPeriod) {
        ok = AskPeriod(v, t);
    } else {
        if (!FSelDates) FSelDates = new TFSelDates;
        ok = FSelDates->GetDate(v, t, QStringLiteral("Selecteer de incidenten periode"));
    }
    if (ok) PrintRep(v, t);
}
