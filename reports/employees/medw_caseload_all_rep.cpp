// TFMedwCaseloadRep2: the caseload of all employees by home town or by support.
#include "reports/employees/medw_caseload_all_rep.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/employees/caseload.h"
#include "reports/employees/medw_caseload_rep.h"

#include <stdexcept>

using namespace repform;

namespace {

// Prints the caseload of the active employees per team and function, once with a breakdown by home
// town or support and once as percentages per support level and service. In both reports Prepare
// opens the employee list, walks it with MedwCaseloadAllEach and runs a caseload walk on a second
// query for the employees who may be shown. The outcome goes into Lines, one entry per list row in
// the same order. The bands do no calculation over the database: they find their entry by the
// report's row number, so list and Lines must stay in step. Amounts are whole minutes until they
// are printed.
constexpr int kMedwCaseloadAllRight = 41;
const QColor kMedwCaseloadAllGreen(0, 128, 0);

// Dividing by 60.0 keeps the fraction that integer division would drop: 90 minutes is one and a
// half hours.
QString MedwCaseloadAllDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }
// part / whole x 100 in "#,##0.0"; "---" without a whole.
QString MedwCaseloadAllProd(int part, int whole) {
    // The zero test comes first because an employee without available hours would otherwise cause
    // a division by zero. A part of 1080 in a whole of 2160 gives 50.0.
    return whole == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(part) / double(whole) * 100.0);
}
// Exactly zero room counts as room and is green; a shortage is black.
QColor MedwCaseloadAllRoomColor(int minutes) { return minutes >= 0 ? kMedwCaseloadAllGreen : QColor(Qt::black); }

// The available minutes of this week, Monday to Sunday.
int MedwCaseloadAllAvailable(int medw, const QDate& today) {
    // The availability comes from a function set on TFMedwCaseloadRep. When it is not set the
    // report stops here, instead of printing figures based on zero hours.
    if (!TFMedwCaseloadRep::MedwBeschikbaar) throw std::logic_error("no contract availability service");
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday goes back two days (1 - 3), a Sunday six,
    // and a Monday stays where it is.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return TFMedwCaseloadRep::MedwBeschikbaar(medw, monday, monday.addDays(6));
}

}  // namespace

// The active employees of the region filter by team, function and surname; employees without a
// team have no region and get no line.
QString MedwCaseloadAllListSql() {
    // Both reports use this statement, and MedwCaseloadAllEach reads its columns by alias. An
    // employee whose function has no row is kept by the left join, with an empty function name.
    // The headings compare neighbouring rows, so they depend on this order; Ident settles equal
    // names.
    return QStringLiteral("select mw.Ident, mw.Rol_Id, mw.Team_Id, mw.Functie, coalesce(mw.SalarisSchaal, '') SalarisSchaal, ") +
           EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" longname, coalesce(f.IntFunctie, '') functienaam, tm.Naam Team"
                          " from medewerkers mw join teams tm on tm.Ident=mw.Team_Id left join enum_functies f on f.Ident=mw.Functie"
                          " where mw.Active=1 and mw.Deleted=0") +
           RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by tm.Naam, coalesce(f.Nr, 0), mw.Naam, mw.Ident");
}

// Walks the open employee list: the headings follow the list; shown says whether the role holds
// right 41.
void MedwCaseloadAllEach(db::Query& list, const std::function<void(MedwCaseloadHeading&, int medw)>& each) {
    // Start values that differ from the first row's team or function make its headings appear.
    int functie = -1, teamId = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        MedwCaseloadHeading h;
        const int team = list.FieldByName(QStringLiteral("Team_Id")).AsInteger();
        const int func = list.FieldByName(QStringLiteral("Functie")).AsInteger();
        h.team = team != teamId;
        h.teamName = list.FieldByName(QStringLiteral("Team")).AsString();
        // A new team repeats the function heading even when the function stays the same: function
        // 3 in team 1 followed by function 3 in team 2 gives two headings.
        h.function = func != functie || team != teamId;
        h.functionName = list.FieldByName(QStringLiteral("functienaam")).AsString();
        functie = func;
        teamId = team;
        // The right is looked up for the role of the listed employee, not for the user who prints.
        // The headings above were set regardless of it, so a team heading can appear over
        // employees who get no line.
        h.shown = FData->RolIsBevoegd(list.FieldByName(QStringLiteral("Rol_Id")).AsInteger(), kMedwCaseloadAllRight);
        h.name = list.FieldByName(QStringLiteral("longname")).AsString();
        // The cursor still stands on this employee, so the callback may read further columns of
        // the list, but it must not move the cursor.
        each(h, list.FieldByName(QStringLiteral("Ident")).AsInteger());
    }
    // The walk leaves the cursor at the end; the report prints from this same dataset and needs it
    // at the start again.
    list.First();
}

// The team heading band with the function heading under it; lineOf gives the current row's
// heading. Gives the function band, under which the employee's bands follow.
report::Band& MedwCaseloadAllHeadings(report::Report& r, const std::function<const MedwCaseloadHeading*()>& lineOf) {
    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBandTeam"));
    team.AddLabel({2, 1, 150, 5.5}, QString(), QStringLiteral("LTeam")).SetFont(kCaption);
    // lineOf is copied into the handlers because they run at print time, long after this function
    // has returned. A null line, for a row outside Lines, suppresses the band.
    team.BeforePrint = [lineOf](report::Band& band, bool& print) {
        const MedwCaseloadHeading* line = lineOf();
        print = line && line->team;
        if (print) band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + line->teamName);
    };
    report::Band& function = r.AddChild(team, 6, QStringLiteral("ChildFunctie"));
    function.AddLabel({6, 0.5, 150, 5}, QString(), QStringLiteral("LFunctie")).SetFont(kLine.Bold());
    function.BeforePrint = [lineOf](report::Band& band, bool& print) {
        const MedwCaseloadHeading* line = lineOf();
        print = line && line->function;
        if (print) band.ItemAs<report::Label>(QStringLiteral("LFunctie")).SetCaption(QStringLiteral("Functie: ") + line->functionName);
    };
    // Handing back the lower band lets the caller hang its employee band under it, which gives the
    // order team, function, employee.
    return function;
}


void TFMedwCaseloadRep2::Tally::Add(const QString& text) {
    // Spaces around the text and differences in case do not make a new entry, and the spelling met
    // first is the one printed. "Breda", "breda " and "Assen" become Assen with 1 and Breda with
    // 2.
    const QString key = text.trimmed();
    for (auto& [oms, count] : rows_)
        if (oms.compare(key, Qt::CaseInsensitive) == 0) {
            ++count;
            return;
        }
    // Inserting at the sorted place keeps the entries in alphabetical order without a later sort;
    // an empty text comes before the others.
    auto at = rows_.begin();
    while (at != rows_.end() && at->first.compare(key, Qt::CaseInsensitive) < 0) ++at;
    rows_.insert(at, {key, 1});
}

QString TFMedwCaseloadRep2::Tally::Text() const {
    QStringList parts;
    // The entries join into one line, such as "Leeg(1), Assen [1], Breda [2]", where the first
    // stands for rows without a value.
    for (const auto& [oms, count] : rows_)
        parts << (oms.isEmpty() ? QStringLiteral("Leeg(%1)").arg(count) : QStringLiteral("%1 [%2]").arg(oms).arg(count));
    return parts.join(QStringLiteral(", "));
}

TFMedwCaseloadRep2::TFMedwCaseloadRep2() : TFRepForm("TFMedwCaseloadRep2", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    // Prepare returns Show even for an empty employee list, so the report has to be able to print
    // without rows.
    QuickRep1().SetPrintIfEmpty(true);
    BuildBands();
}

void TFMedwCaseloadRep2::BuildBands() {
    report::Report& r = QuickRep1();
    const std::vector<Column> cols = {{QStringLiteral("Medewerker"), QStringLiteral("LNaam"), 2, 60},
                                      {QStringLiteral("Beschikbare"), QStringLiteral("LBeschikbaar"), 63, 20, true},
                                      {QStringLiteral("Interne"), QStringLiteral("LIntern"), 84, 18, true},
                                      {QStringLiteral("Besch-Int"), QStringLiteral("LBeschInt"), 103, 18, true},
                                      {QStringLiteral("Client"), QStringLiteral("LClient"), 122, 18, true},
                                      {QStringLiteral("Ruimte"), QStringLiteral("LRuimte"), 141, 18, true},
                                      {QStringLiteral("Prod."), QStringLiteral("LProd"), 160, 14, true},
                                      {QStringLiteral("Clienten"), QStringLiteral("MBreakdown"), 177, 99}};
    report::Band& header = AddPageHeader(cols, false);
    AddCaptionLine(header, cols,
                   {{}, QStringLiteral("uren"), QStringLiteral("uren"), QStringLiteral("uren"), QStringLiteral("uren"), {}, QStringLiteral("%"),
                    QStringLiteral("Woonplaats")});
    // Kept because Prepare sets the caption above the breakdown for each run, while the bands are
    // built once in the constructor.
    header_ = &header;
    r.SetCsvPageHeaderEveryPage(false);

    // The entry is looked up anew on each call, since Lines is refilled by Prepare and an earlier
    // pointer into it would then be stale.
    const auto lineOf = [this]() -> const MedwCaseloadHeading* {
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
    };
    report::Band& function = MedwCaseloadAllHeadings(r, lineOf);
    report::Band& emp = r.AddChild(function, 5.5, QStringLiteral("ChildMedewerker"));
    for (const Column& c : cols) {
        // The breakdown can be longer than one line and gets a wrapping memo below instead of a
        // label.
        if (c.name == QLatin1String("MBreakdown")) continue;
        report::Label& l = emp.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name);
        l.SetFont(c.name == QLatin1String("LRuimte") ? kLine.Bold() : kLine);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    report::Memo& memo = emp.AddMemo({177, 0.3, 99, 5}, QString(), QStringLiteral("MBreakdown"));
    memo.SetFont(kLine);
    memo.SetWordWrap(true);
    // The memo column is left out, so that the seven texts given to Fill match seven labels.
    const std::vector<Column> lineCols(cols.begin(), cols.end() - 1);
    emp.BeforePrint = [this, lineOf, lineCols](report::Band& band, bool& print) {
        // The downcast holds because lineOf points at elements of Lines, which are of type Line; a
        // null pointer stays null and the band is skipped.
        const Line* line = static_cast<const Line*>(lineOf());
        print = line && line->shown;
        if (!print) return;
        // With 2160 minutes available, 240 internal and 1500 client, P is 1920 (32 hours) and the
        // room 420 (7 hours). The percentage is taken from the full availability, not from P: 1500
        // of 2160 is 69.4.
        const int P = line->available - line->internal;
        Fill(band, lineCols,
             {line->name, MedwCaseloadAllDec(line->available), MedwCaseloadAllDec(line->internal), MedwCaseloadAllDec(P),
              MedwCaseloadAllDec(line->client), MedwCaseloadAllDec(P - line->client), MedwCaseloadAllProd(line->client, line->available)});
        // The label is reused for the next employee, so the colour is set on each line, or the
        // previous one would remain.
        band.ItemAs<report::Label>(QStringLiteral("LRuimte")).SetFontColor(MedwCaseloadAllRoomColor(P - line->client));
        band.ItemAs<report::Memo>(QStringLiteral("MBreakdown")).SetText(line->breakdown);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 14, QStringLiteral("QRBandSummary"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({2, 1.5, 60, 5.5}, QStringLiteral("Totale uren"), QStringLiteral("LTotaleUren")).SetFont(kLine.Bold());
    // Capturing summary by reference works here because this helper is called only while the bands
    // are being built.
    const auto value = [&summary](const QString& name, double left, double top, double width, bool bold) {
        report::Label& l = summary.AddLabel({left, top, width, 5.5}, QString(), name);
        l.SetFont(bold ? kLine.Bold() : kLine);
        l.SetAlignment(Qt::AlignRight);
    };
    value(QStringLiteral("LTotUren"), 122, 1.5, 18, false);
    value(QStringLiteral("LTotRuimte"), 141, 1.5, 18, true);
    value(QStringLiteral("LTotProd"), 160, 1.5, 14, false);
    summary.AddLabel({2, 7.5, 60, 5.5}, QStringLiteral("FTE's"), QStringLiteral("LFte")).SetFont(kLine.Bold());
    value(QStringLiteral("LFteUren"), 122, 7.5, 18, false);
    value(QStringLiteral("LFteRuimte"), 141, 7.5, 18, true);
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("LTotUren")).SetCaption(MedwCaseloadAllDec(TotUren));
        band.ItemAs<report::Label>(QStringLiteral("LTotRuimte")).SetCaption(MedwCaseloadAllDec(TotRuimte));
        band.ItemAs<report::Label>(QStringLiteral("LTotRuimte")).SetFontColor(MedwCaseloadAllRoomColor(TotRuimte));
        // The percentage is worked out from the totals and is not an average of the lines, so
        // employees with more hours weigh more.
        band.ItemAs<report::Label>(QStringLiteral("LTotProd")).SetCaption(MedwCaseloadAllProd(TotUren, TotContract));
        // A full-time equivalent is 36 hours a week here: 4320 minutes is 72 hours, or 2.0.
        band.ItemAs<report::Label>(QStringLiteral("LFteUren")).SetCaption(ui::FormatFloat(QStringLiteral("0.0"), TotUren / 60.0 / 36.0));
        band.ItemAs<report::Label>(QStringLiteral("LFteRuimte")).SetCaption(ui::FormatFloat(QStringLiteral("0.0"), TotRuimte / 60.0 / 36.0));
    };
    AddFooter();
}

int TFMedwCaseloadRep2::InternalMinutes(int medw) const {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // A refused statement shows itself through the data module's failure count, so the count is
    // compared before and after. Without this a failed read would pass for an employee without
    // internal work.
    const int before = FData->FailCount();
    FData->SetSQL(q,
                  QStringLiteral("select coalesce(sum(w.Uren), 0) Uren from medew_intwerk w join enum_intwerkcat c on c.Ident=w.IntwerkCat_Id"
                                 " where w.Medew_Id=:M and c.Deleted=0 and c.Jaar=:J"),
                  {{QStringLiteral("M"), medw}, {QStringLiteral("J"), Jaar}});
    if (FData->FailCount() != before) throw std::runtime_error("the internal work of an employee could not be read");
    const double weeks = FSettings ? FSettings->WerkWekenPerJaar() : 0.0;
    // The hours are kept per year and are spread over the working weeks: 92 hours over 46 weeks is
    // 2 hours, or 120 minutes. Without settings or a positive number of weeks the internal work
    // counts as zero, which also avoids the division.
    if (q.IsEmpty() || weeks <= 0) return 0;
    return TFCaseLoad::ShareMinutes(q.FieldByName(QStringLiteral("Uren")).AsFloat() / weeks);
}

TFRepForm::Outcome TFMedwCaseloadRep2::Prepare(bool byHomeTown) {
    RepWpl = byHomeTown;
    // A date set beforehand is respected. Jaar follows from it and must be set before
    // InternalMinutes uses it in its query.
    if (!Today.isValid()) Today = QDate::currentDate();
    Jaar = Today.year();
    Lines.clear();
    // The totals are added up below, so a second run on the same form would otherwise continue
    // from the first.
    TotUren = TotContract = TotRuimte = 0;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    header_->ItemAs<report::Label>(QStringLiteral("H2MBreakdown")).SetCaption(RepWpl ? QStringLiteral("Woonplaats") : QStringLiteral("Indicatie"));
    SetTitle(QStringLiteral("Caseload: Medewerkers"));
    SetFooterAndRegion();
    OpenReport(MedwCaseloadAllListSql());
    // The caseload rows need a query of their own, because QRep is being walked and is printed
    // from afterwards.
    db::Query rows;
    MedwCaseloadAllEach(*QRep, [&](MedwCaseloadHeading& h, int medw) {
        Line line;
        static_cast<MedwCaseloadHeading&>(line) = h;
        if (line.shown) {
            Tally tally;
            TFCaseLoad::SetQuery(rows, medw);
            const QString key = RepWpl ? QStringLiteral("Woonplaats") : QStringLiteral("Ondersteuning");
            // The callback runs for counted rows and reads them by row number, leaving the cursor
            // of the walk alone. The tally therefore counts rows, not people: a client with two
            // counted rows adds two to his home town.
            line.client = TFCaseLoad::Walk(rows, Today, medw, [&](int row, const TFCaseLoad::Result&) {
                tally.Add(report::RowRef(&rows, row).AsString(key));
            });
            rows.Close();
            line.breakdown = tally.Text();
            line.internal = InternalMinutes(medw);
            line.available = MedwCaseloadAllAvailable(medw, Today);
            TotUren += line.client;
            TotContract += line.available;
            // This is the same sum as the room on the line, so the total equals the lines added
            // together; a shortage of one employee lowers it.
            TotRuimte += line.available - line.internal - line.client;
        }
        // An employee who may not be shown is added too, without figures. Skipping him would shift
        // the later entries against the rows of the list.
        Lines.push_back(std::move(line));
    });
    return Outcome::Show;
}

void TFMedwCaseloadRep2::PrintWoonplaatsList() {
    RunPrint([&] { return Prepare(true); }, "PrintWoonplaatsList");
}

void TFMedwCaseloadRep2::PrintIndicatieList() {
    RunPrint([&] { return Prepare(false); }, "PrintIndicatieList");
}

// ---- per support level

namespace {

// The product codes of the service columns after the twelve levels.
int MedwCaseloadLevelColumn(int product) {
    // Columns 0 to 11 are the support levels, 12 to 16 the services. Products 0 and 6 also end in
    // the default here; Prepare gives them a column by their level.
    switch (product) {
    case 1: return 12;  // contract
    case 7: return 13;  // general trajectory
    case 3: return 14;  // UWV
    case 5: return 15;  // UWV job coaching
    case 4: return 16;  // project
    default: return -1; // JOB counts in no column
    }
}

const char* const kMedwCaseloadLevels[12] = {"1a", "1b", "1c", "2a", "2b", "2c", "3a", "3b", "3c", "4a", "4b", "4c"};

}  // namespace

TFMedwCaseloadRep3::TFMedwCaseloadRep3() : TFRepForm("TFMedwCaseloadRep3", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    QuickRep1().SetPrintIfEmpty(true);
    BuildBands();
}

QString TFMedwCaseloadRep3::Share(int part, int whole) {
    // A zero share stays blank to keep the wide table readable, and the same test prevents a
    // division by zero. 450 of 1500 minutes gives 30.0.
    return part == 0 || whole == 0 ? QString() : ui::FormatFloat(QStringLiteral("#,##0.0"), double(part) * 100.0 / double(whole));
}

void TFMedwCaseloadRep3::BuildBands() {
    report::Report& r = QuickRep1();
    std::vector<Column> cols = {{QStringLiteral("Medewerker"), QStringLiteral("LNaam"), 2, 60},
                                {QStringLiteral("Beschikbare"), QStringLiteral("LBeschikbaar"), 63, 20, true},
                                {QStringLiteral("Client"), QStringLiteral("LClient"), 84, 18, true},
                                {QStringLiteral("Schaal"), QStringLiteral("LSchaal"), 104, 14}};
    // These six places serve both level lines: levels 0 to 5 on the employee's line, 6 to 11
    // beneath it. In cols they take positions 4 to 9, on which the slices below rely.
    for (int i = 0; i < 6; ++i) cols.push_back({QString(), QStringLiteral("LNiveau%1").arg(i), 119 + i * 14.0, 13, true});
    const char* const services[5] = {"Con", "Traject", "UWV", "UWVJob", "Project"};
    for (int i = 0; i < 5; ++i) cols.push_back({QString::fromLatin1(services[i]), QStringLiteral("LDienst%1").arg(i), 204 + i * 14.5, 14, true});
    // The first heading line spans the six level columns.
    std::vector<Column> head(cols.begin(), cols.begin() + 4);
    // The width of 83 runs from the first level column at 119 to the end of the sixth, 189 + 13 =
    // 202.
    head.push_back({QStringLiteral("OZL/OMD (WMO/JW) [%]"), QStringLiteral("HNiveaus"), 119, 83});
    head.insert(head.end(), cols.begin() + 10, cols.end());
    report::Band& header = AddPageHeader(head, false);
    QStringList second = {{}, QStringLiteral("uren"), QStringLiteral("uren"), {}};
    for (int i = 0; i < 6; ++i) second << QString::fromLatin1(kMedwCaseloadLevels[i]);
    for (int i = 0; i < 5; ++i) second << QStringLiteral("[%]");
    AddCaptionLine(header, cols, second);
    std::vector<Column> third(cols.begin() + 4, cols.begin() + 10);
    // The prefix keeps these names apart from those of the second heading line; Prepare finds the
    // labels as H23LNiveau0 to H23LNiveau5.
    for (Column& c : third) c.name = QStringLiteral("3") + c.name;
    QStringList high;
    for (int i = 6; i < 12; ++i) high << QString::fromLatin1(kMedwCaseloadLevels[i]);
    AddCaptionLine(header, third, high);
    header_ = &header;
    r.SetCsvPageHeaderEveryPage(false);

    const auto lineOf = [this]() -> const MedwCaseloadHeading* {
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
    };
    report::Band& function = MedwCaseloadAllHeadings(r, lineOf);
    report::Band& emp = r.AddChild(function, 5.5, QStringLiteral("ChildMedewerker"));
    AddColumnLabels(emp, cols);
    emp.BeforePrint = [this, lineOf, cols](report::Band& band, bool& print) {
        const Line* line = static_cast<const Line*>(lineOf());
        print = line && line->shown;
        if (!print) return;
        QStringList texts = {line->name, MedwCaseloadAllDec(line->available), MedwCaseloadAllDec(line->client), line->scale};
        for (int i = 0; i < 6; ++i) texts << Share(line->totals[size_t(i)], line->client);
        // Levels 6 to 11 are passed over because they have their own band. Four texts, six levels
        // and the services follow the order of cols.
        for (int i = 12; i < kColumns; ++i) texts << Share(line->totals[size_t(i)], line->client);
        Fill(band, cols, texts);
    };
    report::Band& levels = r.AddChild(emp, 5.5, QStringLiteral("ChildNiveau"));
    std::vector<Column> levelCols(cols.begin() + 4, cols.begin() + 10);
    for (Column& c : levelCols) c.name = QStringLiteral("L3") + c.name;
    for (const Column& c : levelCols) levels.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name).SetAlignment(Qt::AlignRight);
    levels.BeforePrint = [this, lineOf, levelCols](report::Band& band, bool& print) {
        const Line* line = static_cast<const Line*>(lineOf());
        // The second line appears only for an employee with minutes in one of the higher levels.
        print = line && line->shown && line->levelLine;
        if (!print) return;
        QStringList texts;
        for (int i = 6; i < 12; ++i) texts << Share(line->totals[size_t(i)], line->client);
        Fill(band, levelCols, texts);
    };
    AddFooter();
}

TFRepForm::Outcome TFMedwCaseloadRep3::Prepare() {
    if (!Today.isValid()) Today = QDate::currentDate();
    Lines.clear();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The support rows' levels, by row.
    QHash<int, int> niveau;
    {
        // The levels are read once into a hash, which saves a query per caseload row during the
        // walks.
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        const int before = FData->FailCount();
        FData->SetSQL(q, QStringLiteral("select Ident, Niveau from ondersteuning"));
        if (FData->FailCount() != before) throw std::runtime_error("the support levels could not be read");
        for (q.First(); !q.Eof(); q.Next()) niveau.insert(q.FieldByName(QStringLiteral("Ident")).AsInteger(), q.FieldByName(QStringLiteral("Niveau")).AsInteger());
    }
    HighLevels = false;
    // This looks at the whole support table, not at the caseloads printed, so the higher headings
    // can appear although no employee has such a line.
    for (const int n : niveau) HighLevels = HighLevels || (n >= 6 && n <= 11);
    for (int i = 6; i < 12; ++i)
        header_->ItemAs<report::Label>(QStringLiteral("H23LNiveau%1").arg(i - 6)).SetCaption(HighLevels ? QString::fromLatin1(kMedwCaseloadLevels[i]) : QString());
    SetTitle(QStringLiteral("Caseload per ondersteuning niveau: Medewerkers"));
    SetFooterAndRegion();
    OpenReport(MedwCaseloadAllListSql());
    db::Query rows;
    MedwCaseloadAllEach(*QRep, [&](MedwCaseloadHeading& h, int medw) {
        Line line;
        static_cast<MedwCaseloadHeading&>(line) = h;
        if (line.shown) {
            // Read from the list's current row, which is still this employee's.
            line.scale = QRep->FieldByName(QStringLiteral("SalarisSchaal")).AsString();
            TFCaseLoad::SetQuery(rows, medw);
            line.client = TFCaseLoad::Walk(rows, Today, medw, [&](int row, const TFCaseLoad::Result& res) {
                const report::RowRef r(&rows, row);
                const int product = r.AsInteger(QStringLiteral("Product"));
                int column = MedwCaseloadLevelColumn(product);
                if (product == 0 || product == 6) {
                    const auto it = niveau.constFind(r.AsInteger(QStringLiteral("O_Ident")));
                    // A support row that is missing, or whose level lies outside 0 to 11, gets no
                    // column; the test also keeps the index within the level columns.
                    column = it != niveau.constEnd() && *it >= 0 && *it <= 11 ? *it : -1;
                }
                // Rows without a column still count in line.client, so the percentages of a line
                // can stay below 100: of 600 minutes, 480 in columns and 120 without one show 80
                // together.
                if (column >= 0) line.totals[size_t(column)] += TFCaseLoad::ShareMinutes(res.MwBudget);
            });
            rows.Close();
            // Decided after the walk, when the totals are complete. A row whose share rounds to
            // zero minutes does not bring up the second line.
            for (int i = 6; i < 12; ++i) line.levelLine = line.levelLine || line.totals[size_t(i)] != 0;
            line.available = MedwCaseloadAllAvailable(medw, Today);
        }
        Lines.push_back(std::move(line));
    });
    return Outcome::Show;
}

void TFMedwCaseloadRep3::PrintOnderst() {
    RunPrint([&] { return Prepare(); }, "PrintOnderst");
}
