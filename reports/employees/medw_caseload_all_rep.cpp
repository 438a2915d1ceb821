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

constexpr int kMedwCaseloadAllRight = 41;
const QColor kMedwCaseloadAllGreen(0, 128, 0);

QString MedwCaseloadAllDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }
// part / whole x 100 in "#,##0.0"; "---" without a whole.
QString MedwCaseloadAllProd(int part, int whole) {
    return whole == 0 ? QStringLiteral("---") : ui::FormatFloat(QStringLiteral("#,##0.0"), double(part) / double(whole) * 100.0);
}
QColor MedwCaseloadAllRoomColor(int minutes) { return minutes >= 0 ? kMedwCaseloadAllGreen : QColor(Qt::black); }

}  // namespace

void TFMedwCaseloadRep2::Tally::Add(const QString& text) {
    const QString key = text.trimmed();
    for (auto& [oms, count] : rows_)
        if (oms.compare(key, Qt::CaseInsensitive) == 0) {
            ++count;
            return;
        }
    auto at = rows_.begin();
    while (at != rows_.end() && at->first.compare(key, Qt::CaseInsensitive) < 0) ++at;
    rows_.insert(at, {key, 1});
}

QString TFMedwCaseloadRep2::Tally::Text() const {
    QStringList parts;
    for (const auto& [oms, count] : rows_)
        parts << (oms.isEmpty() ? QStringLiteral("Leeg(%1)").arg(count) : QStringLiteral("%1 [%2]").arg(oms).arg(count));
    return parts.join(QStringLiteral(", "));
}

TFMedwCaseloadRep2::TFMedwCaseloadRep2() : TFRepForm("TFMedwCaseloadRep2", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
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
    header_ = &header;
    r.SetCsvPageHeaderEveryPage(false);

    const auto lineOf = [this]() -> const Line* {
        const int row = QuickRep1().CurrentRow().Row();
        return row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
    };
    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBandTeam"));
    team.AddLabel({2, 1, 150, 5.5}, QString(), QStringLiteral("LTeam")).SetFont(kCaption);
    team.BeforePrint = [lineOf](report::Band& band, bool& print) {
        const Line* line = lineOf();
        print = line && line->team;
        if (print) band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + line->teamName);
    };
    report::Band& function = r.AddChild(team, 6, QStringLiteral("ChildFunctie"));
    function.AddLabel({6, 0.5, 150, 5}, QString(), QStringLiteral("LFunctie")).SetFont(kLine.Bold());
    function.BeforePrint = [lineOf](report::Band& band, bool& print) {
        const Line* line = lineOf();
        print = line && line->function;
        if (print) band.ItemAs<report::Label>(QStringLiteral("LFunctie")).SetCaption(QStringLiteral("Functie: ") + line->functionName);
    };
    report::Band& emp = r.AddChild(function, 5.5, QStringLiteral("ChildMedewerker"));
    for (const Column& c : cols) {
        if (c.name == QLatin1String("MBreakdown")) continue;
        report::Label& l = emp.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name);
        l.SetFont(c.name == QLatin1String("LRuimte") ? kLine.Bold() : kLine);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    report::Memo& memo = emp.AddMemo({177, 0.3, 99, 5}, QString(), QStringLiteral("MBreakdown"));
    memo.SetFont(kLine);
    memo.SetWordWrap(true);
    const std::vector<Column> lineCols(cols.begin(), cols.end() - 1);
    emp.BeforePrint = [this, lineOf, lineCols](report::Band& band, bool& print) {
        const Line* line = lineOf();
        print = line && line->shown;
        if (!print) return;
        const int P = line->available - line->internal;
        Fill(band, lineCols,
             {line->name, MedwCaseloadAllDec(line->available), MedwCaseloadAllDec(line->internal), MedwCaseloadAllDec(P),
              MedwCaseloadAllDec(line->client), MedwCaseloadAllDec(P - line->client), MedwCaseloadAllProd(line->client, line->available)});
        band.ItemAs<report::Label>(QStringLiteral("LRuimte")).SetFontColor(MedwCaseloadAllRoomColor(P - line->client));
        band.ItemAs<report::Memo>(QStringLiteral("MBreakdown")).SetText(line->breakdown);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 14, QStringLiteral("QRBandSummary"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({2, 1.5, 60, 5.5}, QStringLiteral("Totale uren"), QStringLiteral("LTotaleUren")).SetFont(kLine.Bold());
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
        band.ItemAs<report::Label>(QStringLiteral("LTotProd")).SetCaption(MedwCaseloadAllProd(TotUren, TotContract));
        band.ItemAs<report::Label>(QStringLiteral("LFteUren")).SetCaption(ui::FormatFloat(QStringLiteral("0.0"), TotUren / 60.0 / 36.0));
        band.ItemAs<report::Label>(QStringLiteral("LFteRuimte")).SetCaption(ui::FormatFloat(QStringLiteral("0.0"), TotRuimte / 60.0 / 36.0));
    };
    AddFooter();
}

int TFMedwCaseloadRep2::InternalMinutes(int medw) const {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    const int before = FData->FailCount();
    FData->SetSQL(q,
                  QStringLiteral("select coalesce(sum(w.Uren), 0) Uren from medew_intwerk w join enum_intwerkcat c on c.Ident=w.IntwerkCat_Id"
                                 " where w.Medew_Id=:M and c.Deleted=0 and c.Jaar=:J"),
                  {{QStringLiteral("M"), medw}, {QStringLiteral("J"), Jaar}});
    if (FData->FailCount() != before) throw std::runtime_error("the internal work of an employee could not be read");
    const double weeks = FSettings ? FSettings->WerkWekenPerJaar() : 0.0;
    if (q.IsEmpty() || weeks <= 0) return 0;
    return TFCaseLoad::ShareMinutes(q.FieldByName(QStringLiteral("Uren")).AsFloat() / weeks);
}

TFRepForm::Outcome TFMedwCaseloadRep2::Prepare(bool byHomeTown) {
    RepWpl = byHomeTown;
    if (!Today.isValid()) Today = QDate::currentDate();
    Jaar = Today.year();
    Lines.clear();
    TotUren = TotContract = TotRuimte = 0;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!TFMedwCaseloadRep::MedwBeschikbaar) throw std::logic_error("no contract availability service");
    header_->ItemAs<report::Label>(QStringLiteral("H2MBreakdown")).SetCaption(RepWpl ? QStringLiteral("Woonplaats") : QStringLiteral("Indicatie"));
    SetTitle(QStringLiteral("Caseload: Medewerkers"));
    SetFooterAndRegion();
    // Employees without a team have no region: they get no line.
    OpenReport(QStringLiteral("select mw.Ident, mw.Rol_Id, mw.Team_Id, mw.Functie, ") + EmployeeNameSql(QStringLiteral("mw.")) +
               QStringLiteral(" longname, coalesce(f.IntFunctie, '') functienaam, tm.Naam Team"
                              " from medewerkers mw join teams tm on tm.Ident=mw.Team_Id left join enum_functies f on f.Ident=mw.Functie"
                              " where mw.Active=1 and mw.Deleted=0") +
               RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by tm.Naam, coalesce(f.Nr, 0), mw.Naam, mw.Ident"));
    const QDate monday = Today.addDays(1 - Today.dayOfWeek());
    db::Query rows;
    int functie = -1, teamId = 0;
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        Line line;
        const int medw = QRep->FieldByName(QStringLiteral("Ident")).AsInteger();
        const int team = QRep->FieldByName(QStringLiteral("Team_Id")).AsInteger();
        const int func = QRep->FieldByName(QStringLiteral("Functie")).AsInteger();
        line.team = team != teamId;
        line.teamName = QRep->FieldByName(QStringLiteral("Team")).AsString();
        line.function = func != functie || team != teamId;
        line.functionName = QRep->FieldByName(QStringLiteral("functienaam")).AsString();
        functie = func;
        teamId = team;
        line.shown = FData->RolIsBevoegd(QRep->FieldByName(QStringLiteral("Rol_Id")).AsInteger(), kMedwCaseloadAllRight);
        if (line.shown) {
            line.name = QRep->FieldByName(QStringLiteral("longname")).AsString();
            Tally tally;
            TFCaseLoad::SetQuery(rows, medw);
            const QString key = RepWpl ? QStringLiteral("Woonplaats") : QStringLiteral("Ondersteuning");
            line.client = TFCaseLoad::Walk(rows, Today, medw, [&](int row, const TFCaseLoad::Result&) {
                tally.Add(report::RowRef(&rows, row).AsString(key));
            });
            rows.Close();
            line.breakdown = tally.Text();
            line.internal = InternalMinutes(medw);
            line.available = TFMedwCaseloadRep::MedwBeschikbaar(medw, monday, monday.addDays(6));
            TotUren += line.client;
            TotContract += line.available;
            TotRuimte += line.available - line.internal - line.client;
        }
        Lines.push_back(std::move(line));
    }
    QRep->First();
    return Outcome::Show;
}

void TFMedwCaseloadRep2::PrintWoonplaatsList() {
    RunPrint([&] { return Prepare(true); }, "PrintWoonplaatsList");
}

void TFMedwCaseloadRep2::PrintIndicatieList() {
    RunPrint([&] { return Prepare(false); }, "PrintIndicatieList");
}
