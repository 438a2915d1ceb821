// TFMICStatRep: the client incident statistics.
#include "reports/clients/mic_stat_rep.h"

#include "core/data/enum.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"

using namespace repform;

namespace {

// Builds and prints the landscape incident report, with counts per type and for the whole. Print
// asks for a period, PrintPer hands Prepare to RunPrint, and Prepare stores the dates and opens
// the query. During printing the detail band counts each row in the Sub fields. The child band
// shows them at the end of a type, adds them to the Tot fields and clears them, and the summary
// shows the Tot fields. The counts rely on rows sorted by type and on ResetTotals clearing the
// previous run.
QString MicStatQuoted(QStringView text) {
    QString s = text.toString();
    // A quote inside an SQL literal is written twice, so a'b becomes 'a''b'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The text of a column's value in a constant code table; the first entry outside it.
QString MicStatCase(const QString& column, EnumTable table) {
    QString sql = QStringLiteral("case ") + column;
    // The number is filled in before the text, so a percent sign in the text is not taken for a
    // placeholder. A null column matches no "when" and gets the else text. The table needs at
    // least one entry, because front() supplies that text.
    for (const TEnum& e : table) sql += QStringLiteral(" when %1 then %2").arg(e.Enum).arg(MicStatQuoted(e.Text));
    return sql + QStringLiteral(" else ") + MicStatQuoted(table.front().Text) + QStringLiteral(" end");
}

const QColor kMsRed(0xC0, 0, 0);

QString MsCounts(int a, int b, int c) {
    return QStringLiteral("%1 / %2 / %3").arg(a).arg(b).arg(c);
}

// The counts line of a group or of the whole: the kinds, and "Gemeld", "Open" and "Gereed" under
// their columns.
void MsCountsBand(report::Band& band, const QString& prefix) {
    band.AddHorizontalLine(0, 0.5, 275);
    band.AddLabel({2, 1.5, 100, 5}, QString(), prefix + QStringLiteral("Kinds")).SetFont(kCaption);
    // The left edges 122, 168 and 227 are those of the columns "Gemeld door", "Ernst" and "Status"
    // in cols_; moving a column means moving its count too.
    band.AddLabel({122, 1.5, 45, 5}, QString(), prefix + QStringLiteral("Gemeld")).SetFont(kCaption);
    band.AddLabel({168, 1.5, 35, 5}, QString(), prefix + QStringLiteral("Open")).SetFont(kCaption);
    band.AddLabel({227, 1.5, 40, 5}, QString(), prefix + QStringLiteral("Gereed")).SetFont(kCaption);
}

void MsSetCounts(report::Band& band, const QString& prefix, const QString& caption, int inc, int kl, int sig, int gemeld,
               int open, int gereed) {
    // The labels are found by name, so prefix and suffix must match those MsCountsBand gave them.
    band.ItemAs<report::Label>(prefix + QStringLiteral("Kinds")).SetCaption(caption + MsCounts(inc, kl, sig));
    band.ItemAs<report::Label>(prefix + QStringLiteral("Gemeld")).SetCaption(QStringLiteral("Gemeld: %1").arg(gemeld));
    band.ItemAs<report::Label>(prefix + QStringLiteral("Open")).SetCaption(QStringLiteral("Open: %1").arg(open));
    band.ItemAs<report::Label>(prefix + QStringLiteral("Gereed")).SetCaption(QStringLiteral("Gereed: %1").arg(gereed));
}

}  // namespace

TFMICStatRep::TFMICStatRep() : TFRepForm("TFMICStatRep", QPageLayout::Landscape) {
    // The last two numbers are left edge and width: 2 + 56 ends at 58 and the next column starts
    // at 59. Fill receives its texts in this same order.
    cols_ = {{QStringLiteral("Soort"), QStringLiteral("QRSoort"), 2, 56},
             {QStringLiteral("Melding"), QStringLiteral("QRMelding"), 59, 18},
             {QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 78, 43},
             {QStringLiteral("Gemeld door"), QStringLiteral("QRLongName"), 122, 45},
             {QStringLiteral("Ernst"), QStringLiteral("QRErnst"), 168, 35},
             {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 204, 22},
             {QStringLiteral("Status"), QStringLiteral("QRStatus"), 227, 18},
             {QStringLiteral("Gereed"), QStringLiteral("QRGereedDate"), 246, 24}};
    AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        print = true;
        const report::RowRef row = QuickRep1().CurrentRow();
        // A row of another kind adds to none of these three, but still counts as reported, open or
        // completed below.
        switch (row.AsInteger(QStringLiteral("Melding"))) {
        case 1: ++SubIncident; break;
        case 2: ++SubKlacht; break;
        case 3: ++SubSignaal; break;
        default: break;
        }
        const int soort = row.AsInteger(QStringLiteral("Soort"));
        QString soortText;
        // The type's text appears only on the first row of its group. Soort must be updated here,
        // because the child band compares the next row with it.
        if (soort != Soort) {
            soortText = row.AsString(QStringLiteral("SoortStr"));
            Soort = soort;
        }
        const bool gereed = row.AsInteger(QStringLiteral("Gereed")) != 0;
        const QDate datum = row.Value(QStringLiteral("Datum")).toDate();
        const QDate gereedDate = row.Value(QStringLiteral("GereedDate")).toDate();
        // Both end dates belong to the period. Reported is counted apart from open and completed:
        // for March, an incident of 20 February completed on 5 March adds to SubGereed but not to
        // SubGemeld.
        const bool inPeriod = datum.isValid() && datum >= VanDate && datum <= TotDate;
        if (inPeriod) ++SubGemeld;
        if (gereed)
            ++SubGereed;
        else
            ++SubOpen;
        Fill(band, cols_,
             {soortText, row.AsString(QStringLiteral("MeldingStr")), row.AsString(QStringLiteral("clName")),
              row.AsString(QStringLiteral("LongName")), row.AsString(QStringLiteral("ErnstStr")), Dmy(datum),
              gereed ? QStringLiteral("Gereed") : QStringLiteral("Open"), gereed ? Dmy(gereedDate) : QStringLiteral("---")});
        // Reported before the period, or completed outside it: in red.
        band.ItemAs<report::Label>(QStringLiteral("QRDatum")).SetFontColor(inPeriod ? QColor(Qt::black) : kMsRed);
        // An open row is never done in the period, so its "---" is red as well. A completion after
        // TotDate is red too, yet still counts in SubGereed.
        const bool doneInPeriod = gereed && gereedDate.isValid() && gereedDate >= VanDate && gereedDate <= TotDate;
        band.ItemAs<report::Label>(QStringLiteral("QRGereedDate")).SetFontColor(doneInPeriod ? QColor(Qt::black) : kMsRed);
    };
    // After the last row of each type: its counts, which then join the totals.
    report::Band& group = QuickRep1().AddChild(detail, 8, QStringLiteral("ChildBand1"));
    group.SetFollowsParent(true);
    MsCountsBand(group, QStringLiteral("QRSub"));
    group.BeforePrint = [this](report::Band& band, bool& print) {
        // The group ends when there is no next row or its type differs. Until then the band stays
        // hidden and the Sub counters run on.
        const report::RowRef next = QuickRep1().PeekRow(1);
        if (next.Valid() && next.AsInteger(QStringLiteral("Soort")) == Soort) {
            print = false;
            return;
        }
        print = true;
        MsSetCounts(band, QStringLiteral("QRSub"), QStringLiteral("Subtotaal: (incident / klacht / signaal) "), SubIncident,
                  SubKlacht, SubSignaal, SubGemeld, SubOpen, SubGereed);
        // The subtotals join the totals after being shown and before being cleared; clearing first
        // would lose them.
        TotGemeld += SubGemeld;
        TotOpen += SubOpen;
        TotGereed += SubGereed;
        TotIncident += SubIncident;
        TotKlacht += SubKlacht;
        TotSignaal += SubSignaal;
        SubGemeld = SubOpen = SubGereed = SubIncident = SubKlacht = SubSignaal = 0;
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 9, QStringLiteral("QRBandSummary"));
    MsCountsBand(summary, QStringLiteral("QRTot"));
    summary.BeforePrint = [this](report::Band& band, bool& print) {
        print = true;
        MsSetCounts(band, QStringLiteral("QRTot"), QStringLiteral("Totaal: (incident / klacht / signaal) "), TotIncident,
                  TotKlacht, TotSignaal, TotGemeld, TotOpen, TotGereed);
    };
    // A period without incidents still gives a report.
    QuickRep1().SetPrintIfEmpty(true);
    AddFooter();
}

void TFMICStatRep::ResetTotals() {
    // No row has been seen yet. If the last type of the previous run stayed here, a new run
    // starting with that same type would miss its text on the first row.
    Soort = -1;
    SubGemeld = SubOpen = SubGereed = SubIncident = SubKlacht = SubSignaal = 0;
    TotGemeld = TotOpen = TotGereed = TotIncident = TotKlacht = TotSignaal = 0;
}

QString TFMICStatRep::BuildQuery() {
    // Open incidents are kept however old they are, completed ones only from Van on, and nothing
    // reported after Tot. The left join keeps incidents without a known employee. Sorting on
    // i.Soort first is what makes the groups. The single arg call fills all five places in one
    // pass, so a "%1" inside an inserted text stays as it is.
    return QStringLiteral("select i.Ident, i.Melding, i.Soort, i.Ernst, i.Datum, i.Gereed, i.GereedDate, %1 as MeldingStr, "
                          "%2 as SoortStr, %3 as ErnstStr, %4 as LongName, %5 as clName from incident i "
                          "join clienten cl on cl.Ident=i.Client_Id left join medewerkers m on m.Ident=i.Medw_Id "
                          "where i.Deleted=0 and i.Type=0 and (i.Gereed=0 or i.GereedDate>=:Van) and i.Datum<=:Tot")
               .arg(MicStatCase(QStringLiteral("i.Melding"), LstIncidentType),
                    MicStatCase(QStringLiteral("i.Soort"), LstMIMSoort), MicStatCase(QStringLiteral("i.Ernst"), LstMICSoort),
                    EmployeeNameSql(QStringLiteral("m.")), ClientNameSql()) +
           RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" order by i.Soort, clName, LongName, i.Datum, i.Ident");
}

TFRepForm::Outcome TFMICStatRep::Prepare(const QDate& Van, const QDate& Tot) {
    // The bands compare with these fields while printing, so they must hold the same dates as the
    // query's :Van and :Tot.
    VanDate = Van;
    TotDate = Tot;
    SetPeriod(Dmy(Van) + QStringLiteral(" t/m ") + Dmy(Tot));
    SetTitle(QStringLiteral("Melding Incidenten Clienten"));
    SetFooterAndRegion();
    OpenReport(BuildQuery(), {{QStringLiteral("Van"), Van}, {QStringLiteral("Tot"), Tot}});
    return Outcome::Show;
}

void TFMICStatRep::PrintPer(const QDate& Van, const QDate& Tot) {
    RunPrint([&] { return Prepare(Van, Tot); });
}

void TFMICStatRep::Print(const QDate& Van, const QDate& Tot) {
    // Working copies: the dialog changes them, and cancelling prints nothing.
    QDate van = Van, tot = Tot;
    bool ok = false;
    if (AskPeriod) {
        ok = AskPeriod(van, tot);
    } else {
        if (!FSelDates) FSelDates = new TFSelDates;
        ok = FSelDates->GetDate(van, tot, QStringLiteral("Selecteer de incidenten periode"));
    }
    if (ok) PrintPer(van, tot);
}
