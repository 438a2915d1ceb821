// TFUWVTrajectsRep: the UWV trajectory lists.
#include "reports/uwv/uwv_trajects_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "platform/db/currency.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/uwv/uwv_rep_sql.h"
#include "reports/uwv/uwv_succes_rep.h"

#include <QHash>

#include <stdexcept>

using namespace repform;
using db::Currency;

namespace {

// The columns in their places; the lead time (9) stands where the result columns (7, 8) stand,
// as no variant shows both.
const std::vector<Column>& UwvTrajectsColumns() {
    // The position in this table is the key everywhere else: the caption lists and each line's
    // texts use the same index, so t[8] in Prepare lands under LDLT3. Inserting a column shifts
    // them all. LDLT3 (216 to 246) overlaps QRLSucces and the start of QRLEindFact, so a row must
    // not fill both sides.
    static const std::vector<Column> cols = {
        {QString(), QStringLiteral("QRLOrdernr"), 2, 32},
        {QStringLiteral("Traject"), QStringLiteral("LTraject"), 35, 22},
        {QStringLiteral("Cliënt"), QStringLiteral("LClient"), 58, 56},
        {QString(), QStringLiteral("QEindRapport"), 115, 22},
        {QString(), QStringLiteral("QBDate"), 138, 30},
        {QString(), QStringLiteral("QEDate"), 169, 46},
        {QString(), QStringLiteral("QRLSucces"), 216, 26},
        {QString(), QStringLiteral("QRLEindFact"), 245, 32, true},
        {QString(), QStringLiteral("LDLT3"), 216, 30, true},
    };
    return cols;
}

// The two caption lines of each variant, by column.
struct UwvTrajectsCaptions {
    QStringList top, bottom;
};
// Gives nine entries per line, in column order, with {} for a column the variant leaves blank. The
// ended lists differ only in their first caption.
UwvTrajectsCaptions UwvTrajectsCaptionsOf(TFUWVTrajectsRep::TRepType type) {
    using R = TFUWVTrajectsRep;
    const QString traject = QStringLiteral("Traject"), client = QStringLiteral("Cliënt");
    switch (type) {
    case R::Intake:
        return {{{}, traject, client, QStringLiteral("Intake"), QStringLiteral("Afwijk."), QStringLiteral("Opmerking"), {}, {},
                 QStringLiteral("Doorlooptijd")},
                {{}, {}, {}, QStringLiteral("datum"), QStringLiteral("Budget"), {}, {}, {}, QStringLiteral("[dagen]")}};
    case R::InAanvraag:
        return {{{}, traject, client, QStringLiteral("Opdracht"), QStringLiteral("Reintegratieplan"), QStringLiteral("verzonden"), {}, {},
                 QStringLiteral("Doorlooptijd")},
                {{}, {}, {}, QStringLiteral("datum"), QStringLiteral("datum"), {}, {}, {}, QStringLiteral("[dagen]")}};
    case R::Start:
        return {{QStringLiteral("OrderNr."), traject, client, {}, QStringLiteral("Beschikking"), {}, QStringLiteral("Startfactuur"), {}, {}},
                {{}, {}, {}, {}, QStringLiteral("begin"), QStringLiteral("eind"), {}, {}, {}}};
    case R::Eind:
    case R::Medw:
        return {{type == R::Eind ? QStringLiteral("OrderNr.") : QStringLiteral("Medewerker"), traject, client, QStringLiteral("Eind-"),
                 QStringLiteral("Beschikking"), {}, QStringLiteral("Succes"), QStringLiteral("Gem. uurtarief"), {}},
                {{}, {}, {}, QStringLiteral("rapport"), QStringLiteral("begin"), QStringLiteral("eind"), {}, QStringLiteral("(excl. BTW)"), {}}};
    }
    // Reached only by a value outside the enum; the empty lists then give blank captions, because
    // Prepare reads them with value().
    return {};
}

// 1 January 2000 stands for a date not filled in: printed empty, no lead time.
QDate UwvTrajectsRealDate(const QDate& d) { return d.isValid() && d != QDate(2000, 1, 1) ? d : QDate(); }
// Filters before formatting, so an invalid date and the placeholder date both come out as empty
// text.
QString UwvTrajectsDate(const QDate& d) {
    const QDate real = UwvTrajectsRealDate(d);
    return real.isValid() ? Dmy(real) : QString();
}

// The results of a group: every row, by result those whose end report is ready, and those
// whose end report is not ready.
struct UwvTrajectsCounts {
    // aantal is geenStatus plus the rows with a ready end report. A ready row whose result is not
    // 0, 1 or 2 counts as filled in but in none of the three results, so the percentages need not
    // add up to 100.
    int aantal = 0, succes = 0, gSucces = 0, neutraal = 0, geenStatus = 0;
    void Add(bool ready, int result) {
        ++aantal;
        if (!ready) {
            ++geenStatus;
            return;
        }
        if (result == 0) ++succes;
        if (result == 1) ++gSucces;
        if (result == 2) ++neutraal;
    }
    // The base of the percentages: rows without a ready end report count in aantal but do not
    // press the percentages down.
    int Ingevuld() const { return aantal - geenStatus; }
    // " = 12,5%", or " = ---" while nothing is filled in.
    QString P(int x) const {
        const QString p = TFUWVSuccesRep::Percent(x, Ingevuld());
        return QStringLiteral(" = ") + p + (Ingevuld() == 0 ? QString() : QStringLiteral("%"));
    }
    // "      Aantal ingevuld = n,      Succes = p%[,      Neutraal = p%],      Geen succes = p%": with
    // neutral apart (by employee) or within no success (by kind).
    QString Results(bool neutralApart) const {
        QString s = QStringLiteral("      Aantal ingevuld = ") + QString::number(Ingevuld()) + QStringLiteral(",      Succes") + P(succes);
        // With 10 rows, 2 of them not ready, 5 successes, 2 neutral and 1 without success, the
        // base is 8. Apart, neutral is 2 of 8 and no success 1 of 8; otherwise no success is 3 of
        // 8.
        if (neutralApart) return s + QStringLiteral(",      Neutraal") + P(neutraal) + QStringLiteral(",      Geen succes") + P(gSucces);
        return s + QStringLiteral(",      Geen succes") + P(gSucces + neutraal);
    }
};

}  // namespace

TFUWVTrajectsRep::TFUWVTrajectsRep() : TFRepForm("TFUWVTrajectsRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFUWVTrajectsRep::NoRows() { return QStringLiteral("Er zijn geen UWV-trajecten om te tonen."); }

// Builds the bands once, for all variants. The label names given here are how Prepare and the
// BeforePrint handlers find the labels again, so a renamed label must be renamed there too.
void TFUWVTrajectsRep::BuildBands() {
    report::Report& r = QuickRep1();
    const std::vector<Column>& cols = UwvTrajectsColumns();
    report::Band& header = AddPageHeader(cols, true, QStringLiteral("Periode:"));
    // The second caption line starts with a blank per column; Prepare replaces these through the
    // H2 names once the variant is known.
    QStringList blanks;
    for (size_t i = 0; i < cols.size(); ++i) blanks << QStringLiteral(" ");
    AddCaptionLine(header, cols, blanks);
    r.SetCsvPageHeaderEveryPage(false);

    // Finds the prepared line by the dataset's row number, so Lines must keep the order of QRep.
    // Outside the range it gives null and the bands print nothing. The pointer is good only until
    // Lines is resized.
    const auto lineAt = [this]() -> const Line* {
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
    };
    // The employee's name above his first trajectory.
    report::Band& heading = r.AddBand(report::BandType::Detail, 6, QStringLiteral("BandDetail"));
    heading.AddLabel({2, 0.5, 150, 5}, QString(), QStringLiteral("LongName")).SetFont(kLine.Bold());
    heading.BeforePrint = [lineAt](report::Band& band, bool& print) {
        const Line* line = lineAt();
        print = line && !line->heading.isEmpty();
        if (print) band.ItemAs<report::Label>(QStringLiteral("LongName")).SetCaption(line->heading);
    };
    report::Band& row = r.AddChild(heading, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(row, cols);
    // QEDate is in this list because the intake variant puts the free text of AfwInzetOpm in that
    // column, not a date.
    UwvWrapLabels(row, {"QRLOrdernr", "LClient", "QEDate"});
    row.BeforePrint = [this, lineAt](report::Band& band, bool& print) {
        const Line* line = lineAt();
        print = line != nullptr;
        if (print) Fill(band, UwvTrajectsColumns(), line->texts);
    };
    // The kind's or the employee's count and results after its last trajectory.
    report::Band& group = r.AddChild(heading, 7, QStringLiteral("ChildBand2"));
    group.AddLabel({2, 1, Width() - 4, 5}, QString(), QStringLiteral("LTrRes")).SetFont(kLine.Bold());
    // Prepare puts a groupLine only on the last row of a group, so testing for an empty text is
    // enough to place this band.
    group.BeforePrint = [lineAt](report::Band& band, bool& print) {
        const Line* line = lineAt();
        print = line && !line->groupLine.isEmpty();
        if (print) band.ItemAs<report::Label>(QStringLiteral("LTrRes")).SetCaption(line->groupLine);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand2"));
    summary.AddHorizontalLine(0, 0.5, Width());
    // LTotRes shares its strip with LDLT4 and LDLT5. Prepare gives a text either to the first or
    // to the other two, never to both sides.
    summary.AddLabel({2, 1.5, Width() - 4, 5}, QString(), QStringLiteral("LTotRes")).SetFont(kLine.Bold());
    summary.AddLabel({138, 1.5, 76, 5}, QString(), QStringLiteral("LDLT4")).SetFont(kLine.Bold());
    // Has the left edge and width of the LDLT3 column, so the average stands under the days.
    report::Label& average = summary.AddLabel({216, 1.5, 30, 5}, QString(), QStringLiteral("LDLT5"));
    average.SetFont(kLine.Bold());
    average.SetAlignment(Qt::AlignRight);
    AddFooter();
}

// Sets the captions and titles, opens the variant's query, reads the booked hours for the ended
// lists, and then walks the rows once to fill Lines and the counts. Gives Nothing when there are
// no rows and throws when the hours cannot be read.
TFRepForm::Outcome TFUWVTrajectsRep::Prepare(TRepType type, int filter, const QDate& van, const QDate& tot, bool anoniem) {
    RepType = type;
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    // The list by employee shows client names whatever the caller asks for.
    Anoniem = type != Medw && anoniem;
    // Emptied before anything can fail, so a run that stops early leaves no lines of the previous
    // one.
    Lines.clear();
    if (!Today.isValid()) Today = QDate::currentDate();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    report::Report& r = QuickRep1();
    // The three flags steer the rest. Start has none of them, Eind only ended, Medw both
    // byEmployee and ended, and the two lead time lists both byEmployee and leadTime.
    const bool byEmployee = type == Medw || type == Intake || type == InAanvraag;
    const bool leadTime = type == Intake || type == InAanvraag;
    const bool ended = type == Eind || type == Medw;

    // Indexed by the enum value, so the order must follow TRepType; both ended lists carry the
    // same title.
    static const char* const titles[] = {"UWV gestarte trajecten", "UWV beeindigde trajecten", "UWV beeindigde trajecten",
                                         "UWV intake trajecten", "UWV in-aanvraag trajecten"};
    const QString title = QString::fromUtf8(titles[type]);
    // The filter's bare region and team columns against the client and its UWV row.
    const QString suffix = ClientFilter(3, clFilter, FilterStr, QStringLiteral("zp"), QStringLiteral("cl"));
    SetTitle(title + suffix);
    r.SetTitle(title);
    r.ItemAs<report::Label>(QStringLiteral("QRLabelPeriode")).SetCaption(leadTime ? QString() : QStringLiteral("Periode:"));
    // The plus signs bind tighter than the conditional, so the whole period text belongs to the
    // second branch and the lead time lists, which get no dates, show nothing.
    SetPeriod(leadTime ? QString() : QStringLiteral("van ") + Dmy(van) + QStringLiteral(" tot en met ") + Dmy(tot));
    SetFooterAndRegion();
    const UwvTrajectsCaptions captions = UwvTrajectsCaptionsOf(type);
    const std::vector<Column>& cols = UwvTrajectsColumns();
    // Every caption is set, blank ones too, so that a second run with another variant keeps none
    // of the earlier captions.
    for (size_t i = 0; i < cols.size(); ++i) {
        r.ItemAs<report::Label>(QStringLiteral("H") + cols[i].name).SetCaption(captions.top.value(int(i)));
        r.ItemAs<report::Label>(QStringLiteral("H2") + cols[i].name).SetCaption(captions.bottom.value(int(i)));
    }

    QString condition, order;
    db::Params params;
    switch (type) {
    case Start:
        // between includes both ends, so a decision that starts on the first or the last day of
        // the period is listed.
        condition = QStringLiteral(" and tr.Beschikking=1 and tr.BeschikkingStart between :Van and :Tot");
        order = QStringLiteral("tr.Traject, tr.OrderNr, tr.Ident");
        break;
    case Eind:
    case Medw:
        // Two ways in: a ready end report dated in the period, or a decision ending in it. The
        // second also brings in trajectories without a ready report; these show "---" as result
        // and count as not filled in.
        condition = QStringLiteral(
            " and tr.Beschikking=1 and ((tr.EindRapportGereed<>0 and tr.EindrapportDate between :Van and :Tot)"
            " or tr.BeschikkingEind between :Van and :Tot)");
        // The group lines depend on this order, as a group is closed when the next row differs.
        // mwIdent after the name keeps two employees with the same name from being mixed.
        order = type == Eind ? QStringLiteral("tr.Traject, tr.OrderNr, tr.Ident") : QStringLiteral("LongName, mwIdent, tr.EindrapportDate, tr.Ident");
        break;
    case Intake:
        // Both the client's UWV row and the trajectory must have status 0 here; the application
        // list asks for 1 in both.
        condition = QStringLiteral(" and tr.Beschikking=0 and zp.Status=0 and tr.Status=0");
        order = QStringLiteral("LongName, mwIdent, tr.IntakeDate, tr.Ident");
        break;
    case InAanvraag:
        condition = QStringLiteral(" and tr.Beschikking=0 and zp.Status=1 and tr.Status=1");
        order = QStringLiteral("LongName, mwIdent, tr.OpdrachtDate, tr.Ident");
        break;
    }
    // Only the conditions of the period lists contain :Van and :Tot, so the lead time lists bind
    // nothing.
    if (!leadTime) params = {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}};
    // The left join keeps trajectories without a first responsible employee; coalesce gives them
    // mwIdent 0. The other joins are inner, so a client needs both a uwv row and a trajectory to
    // appear.
    const QString sql =
        QStringLiteral("select tr.Ident trIdent, tr.Status, tr.Succes, tr.Traject, tr.OrderNr, tr.BeschikkingStart, tr.BeschikkingEind,"
                       " tr.IntakeDate, tr.Kennismaking, tr.OpdrachtDate, tr.ReintegratieGereedDate, tr.ReintegratieDate,"
                       " tr.EindrapportDate, tr.EindRapportGereed, tr.StartFact, tr.BonusFact, tr.BijstelFact, tr.TochSuccesFact,"
                       " tr.EindFact, tr.StartFactBedrag, tr.BonusFactBedrag, tr.BijstelFactBedrag, tr.TochSuccesBedrag,"
                       " tr.SuccesFactBedrag, tr.GeenSuccesFactBedrag, zp.Ident zpIdent, zp.AfwInzet, ") +
        TFCvsComProc::DBHrsToTime(QStringLiteral("zp.AfwInzet")) +
        QStringLiteral(" AfwInzetTijd, zp.AfwInzetOpm, cl.Ident clIdent, cl.Voorletters, cl.RoepNaam, cl.Achternaam, cl.AchterNaamTV,"
                       " cl.Regio_Id, ") +
        ClientNameSql() + QStringLiteral(" clName, coalesce(mw.Ident, 0) mwIdent, mw.Naam, mw.Team_Id, ") + EmployeeNameSql(QStringLiteral("mw.")) +
        QStringLiteral(" LongName from clienten cl join uwv zp on cl.Ident=zp.Client_Id join uwvtraject tr on zp.Client_Id=tr.Client_Id"
                       " left join medewerkers mw on mw.Ident=zp.Verantw1_Id where cl.pUWV=1") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr + condition + QStringLiteral(" order by ") + order;
    if (!OpenReport(sql, params)) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }

    // The hours booked on the invoiced ended trajectories, once, in whole minutes per registration.
    QHash<int, qint64> minutes;
    if (ended) {
        QStringList marks;
        db::Params ids;
        for (QRep->First(); !QRep->Eof(); QRep->Next()) {
            // Only rows with EindFact 1 print an hourly rate, so the hours of the others are not
            // asked for.
            if (QRep->FieldByName(QStringLiteral("EindFact")).AsInteger() != 1) continue;
            // The mark and the parameter below take their number from ids.size() before the push:
            // the first is T0 in both. Pushing first would make them differ.
            marks << QStringLiteral(":T%1").arg(ids.size());
            ids.push_back({QStringLiteral("T%1").arg(ids.size()), QRep->FieldByName(QStringLiteral("trIdent")).AsInteger()});
        }
        // Without invoiced trajectories the query would end in an empty "in ()", which is not
        // valid SQL.
        if (!ids.empty()) {
            db::Query q(&FData->DBConnection);
            // Taken just before the read, so that a higher count afterwards points to this query
            // and not to an earlier failure.
            const int before = FData->FailCount();
            // Each booking is rounded to minutes before the sum: three bookings of 0.33 hours are
            // 19.8 minutes each, rounded to 20, and give 60, where rounding the sum would give 59.
            FData->SetSQL(q,
                          QStringLiteral("select lb.Source_Id, sum(round(lb.Uren * 60)) Minuten from logboek lb where lb.Product=3"
                                         " and lb.Source_Id in (") +
                              marks.join(QLatin1Char(',')) + QStringLiteral(") group by lb.Source_Id"),
                          ids);
            // A rate left out for a refused read would pass for "Geen uren": the report is not made.
            if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("the booked hours could not be read");
            // A trajectory without bookings gets no entry here; the lookup below then yields 0
            // minutes.
            for (q.First(); !q.Eof(); q.Next())
                minutes.insert(q.FieldByName(QStringLiteral("Source_Id")).AsInteger(), q.FieldByName(QStringLiteral("Minuten")).AsLargeInt());
        }
    }

    // Sized in advance so that the index in Lines equals the row number in QRep, which lineAt
    // relies on.
    Lines.resize(size_t(QRep->VisibleRowCount()));
    // all runs over the whole report; kind and employee are reset at the end of each group in the
    // lists that print them.
    UwvTrajectsCounts all, kind, employee;
    // The sum of the days and, in nr, the number of rows that had a date to count from; together
    // they make the average.
    qint64 totDlt = 0;
    int nr = 0;
    // 0 is also the id of rows without an employee, so when those come first they get no heading.
    int mwId = 0;
    int i = 0;
    const auto money = [this](const char* f) { return Currency::FromString(QRep->FieldByName(QString::fromLatin1(f)).AsString()); };
    const auto flag = [this](const char* f) { return QRep->FieldByName(QString::fromLatin1(f)).AsInteger() != 0; };
    for (QRep->First(); !QRep->Eof() && size_t(i) < Lines.size(); QRep->Next(), ++i) {
        Line& line = Lines[size_t(i)];
        const int mw = QRep->FieldByName(QStringLiteral("mwIdent")).AsInteger();
        const QString longName = QRep->FieldByName(QStringLiteral("LongName")).AsString();
        if (byEmployee && mw != mwId) {
            line.heading = longName;
            mwId = mw;
        }
        const int traject = QRep->FieldByName(QStringLiteral("Traject")).AsInteger();
        const int result = QRep->FieldByName(QStringLiteral("Succes")).AsInteger();
        const bool ready = flag("EindRapportGereed");
        // All three counters get every row, whatever the variant; which of them is printed is
        // decided further on.
        for (UwvTrajectsCounts* c : {&all, &kind, &employee}) c->Add(ready, result);

        // Starts with an empty text for each column, so a column that the variant does not use
        // prints blank.
        QStringList t(int(UwvTrajectsColumns().size()));
        if (type == Start || type == Eind) t[0] = QRep->FieldByName(QStringLiteral("OrderNr")).AsString();
        t[1] = TFObj_UWV::TrajectToStr(traject);
        t[2] = Anoniem ? QStringLiteral("Clientnr.") + QRep->FieldByName(QStringLiteral("clIdent")).AsString()
                       : QRep->FieldByName(QStringLiteral("clName")).AsString();
        const QDate start = QRep->FieldByName(QStringLiteral("BeschikkingStart")).AsDate();
        const QDate end = QRep->FieldByName(QStringLiteral("BeschikkingEind")).AsDate();
        if (leadTime) {
            // Whole days since the intake or the assignment; a day today or later counts as 0.
            const QDate since = UwvTrajectsRealDate(QRep->FieldByName(type == Intake ? QStringLiteral("IntakeDate") : QStringLiteral("OpdrachtDate")).AsDate());
            if (since.isValid()) {
                // With Today at 31 March, a start on 1 March gives 30 days. A start on 5 April
                // gives 0 but still counts in the average.
                const qint64 days = since < Today ? since.daysTo(Today) : 0;
                ++nr;
                totDlt += days;
                t[8] = QString::number(days);
            }
            if (type == Intake) {
                t[3] = UwvTrajectsDate(QRep->FieldByName(QStringLiteral("Kennismaking")).AsDate());
                // No deviating budget (0) prints nothing.
                if (QRep->FieldByName(QStringLiteral("AfwInzet")).AsFloat() != 0.0)
                    t[4] = QRep->FieldByName(QStringLiteral("AfwInzetTijd")).AsString().trimmed();
                // simplified() turns line breaks and runs of spaces in the note into single
                // spaces.
                t[5] = QRep->FieldByName(QStringLiteral("AfwInzetOpm")).AsString().simplified();
            } else {
                t[3] = UwvTrajectsDate(QRep->FieldByName(QStringLiteral("OpdrachtDate")).AsDate());
                t[4] = UwvTrajectsDate(QRep->FieldByName(QStringLiteral("ReintegratieGereedDate")).AsDate());
                t[5] = UwvTrajectsDate(QRep->FieldByName(QStringLiteral("ReintegratieDate")).AsDate());
            }
        } else {
            if (ended) t[3] = UwvTrajectsDate(QRep->FieldByName(QStringLiteral("EindrapportDate")).AsDate());
            t[4] = UwvTrajectsDate(start);
            t[5] = UwvTrajectsDate(end);
        }
        // The default for the period lists. It stays when the end report is not ready and, in the
        // list by employee, also when the result is outside 0 to 2.
        if (!leadTime) t[6] = QStringLiteral("---");
        if (type == Start) t[6] = flag("StartFact") ? QStringLiteral("Ja") : QStringLiteral("Nee");
        // Neutral (2) prints "Nee" here, in line with the group line by kind, which counts neutral
        // within no success.
        if (type == Eind && ready) t[6] = result == 0 ? QStringLiteral("Ja") : QStringLiteral("Nee");
        // By employee the result shows only once the end report is ready, as by kind.
        if (type == Medw && ready && result >= 0 && result <= 2)
            t[6] = result == 0 ? QStringLiteral("Ja") : (result == 1 ? QStringLiteral("Nee") : QStringLiteral("Neutraal"));
        if (ended) {
            const int eindFact = QRep->FieldByName(QStringLiteral("EindFact")).AsInteger();
            if (eindFact == 0) {
                t[7] = QStringLiteral("Geen eindfactuur");
            } else if (eindFact != 1) {
                t[7] = QStringLiteral("Eindfactuur n.v.t.");
            } else {
                const qint64 m = minutes.value(QRep->FieldByName(QStringLiteral("trIdent")).AsInteger());
                // Also keeps the division by m below from running on zero.
                if (m <= 0) {
                    t[7] = QStringLiteral("Geen uren");
                } else {
                    // The invoices whose flags are set, whatever their dates.
                    Currency amount;
                    if (flag("StartFact")) amount += money("StartFactBedrag");
                    if (flag("BonusFact")) amount += money("BonusFactBedrag");
                    if (flag("BijstelFact")) amount += money("BijstelFactBedrag");
                    // Exactly one of the two result amounts is added. The TochSucces amount comes
                    // on top only for kind 0, without success, and with its flag set.
                    if (result == 0) {
                        amount += money("SuccesFactBedrag");
                    } else {
                        amount += money("GeenSuccesFactBedrag");
                        if (traject == 0 && flag("TochSuccesFact")) amount += money("TochSuccesBedrag");
                    }
                    // The VAT percentage as the settings hold it now.
                    const Currency btw = FSettings ? FSettings->BTW() : Currency();
                    // The amount without VAT times 60 over the minutes: 1000.00 over 480 minutes
                    // is 60000 / 480 = 125.00 an hour. Without settings the VAT percentage is 0.
                    t[7] = TFCvsComProc::CalcExclBtw(amount, btw).MulDiv(60, m, 2).FormatDutch(2);
                }
            }
        }
        line.texts = t;

        // The group ends where the next row belongs to another kind or employee, or there is none.
        const bool last = size_t(i + 1) == Lines.size();
        if (type == Start || type == Eind) {
            // Looks at the next row without moving QRep. last is tested first, so no row past the
            // end is read.
            const bool ends = last || report::RowRef(QRep, i + 1).AsInteger(QStringLiteral("Traject")) != traject;
            if (ends) {
                const QString label = TFObj_UWV::TrajectToStr(traject);
                line.groupLine = type == Start ? QStringLiteral("Aantal ") + label + QStringLiteral(" trajecten: ") + QString::number(kind.aantal)
                                               : label + QLatin1Char(':') + kind.Results(false);
                // Reset only after the text is made, so the next kind counts from zero.
                kind = {};
            }
        }
        if (type == Medw) {
            // Compares the id and not the name, so namesakes each get their own line.
            const bool ends = last || report::RowRef(QRep, i + 1).AsInteger(QStringLiteral("mwIdent")) != mw;
            if (ends) {
                line.groupLine = (longName.isEmpty() ? QStringLiteral("Geen medewerker") : longName) + QLatin1Char(':') + employee.Results(true);
                employee = {};
            }
        }
    }

    QString totRes, avg;
    if (type == Start) totRes = QStringLiteral("Totaal aantal = ") + QString::number(all.aantal);
    // Neutral stands apart only by employee, so the total is split in the same way as the group
    // lines above it.
    if (ended) totRes = QStringLiteral("Totaal resultaat:") + all.Results(type == Medw);
    // Rows without a date are in neither number: 46 days over 4 dated rows is 11.5, however many
    // undated rows there are. nr 0 is caught before the division.
    if (leadTime) avg = nr == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(totDlt) / double(nr));
    // All three labels are set each time, empty where unused, so nothing of an earlier variant
    // stays in the summary.
    r.ItemAs<report::Label>(QStringLiteral("LTotRes")).SetCaption(totRes);
    r.ItemAs<report::Label>(QStringLiteral("LDLT4")).SetCaption(leadTime ? QStringLiteral("Gemiddelde doorlooptijd:") : QString());
    r.ItemAs<report::Label>(QStringLiteral("LDLT5")).SetCaption(avg);
    // The loop left the dataset at its end; the bands look up their lines by the current row, so
    // the report has to start at the first one.
    QRep->First();
    return Outcome::Show;
}

// The named Print methods all come through here; the lead time lists pass empty dates, which
// Prepare does not use for them.
void TFUWVTrajectsRep::Print(TRepType type, int filter, const QDate& van, const QDate& tot, bool anoniem) {
    RunPrint([&] { return Prepare(type, filter, van, tot, anoniem); });
}
