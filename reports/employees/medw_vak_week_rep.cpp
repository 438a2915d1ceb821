// TFMedwVakWeekRep: the holiday weeks of the employees.
#include "reports/employees/medw_vak_week_rep.h"

#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "platform/ui/format.h"

#include <bitset>

using namespace repform;

// Shows a fixed run of weeks as a grid and gives each active employee one line with his working
// days off per week. Prepare sets the period and opens the query, after which ComputeLines walks
// the rows once and folds the holidays of an employee into one Line. The band handlers made in the
// constructor run later and look up what is ready in Lines: an employee's first row prints, his
// further rows print nothing. VanDate has to be a Monday, because the day bits and week captions
// are counted from it.
const QColor TFMedwVakWeekRep::Approved(0, 196, 0);
const QColor TFMedwVakWeekRep::Undecided(192, 192, 192);
const QColor TFMedwVakWeekRep::WeekShade(233, 247, 244);

namespace {
constexpr double kMedwVakWeekLeft = 62;
constexpr double kMedwVakWeekWidth = 214;
}  // namespace

TFMedwVakWeekRep::TFMedwVakWeekRep() : TFRepForm("TFMedwVakWeekRep", QPageLayout::Landscape) {
    report::Report& r = QuickRep1();
    report::Band& header = AddPageHeader({}, true, QStringLiteral("Periode:"));
    // Under the title: "Medewerker" and the two header rows of the weeks.
    const double top = header.Height() - 7.5;
    header.SetHeight(header.Height() + 5);
    header.ItemAs<report::Shape>(QStringLiteral("QRShape2")).SetHeight(12);
    header.AddLabel({2, top + 3, 58, 5.5}, QStringLiteral("Medewerker"), QStringLiteral("LMedewerker")).SetFont(kCaption);
    header_ = std::make_unique<report::CellGrid>(header, QStringLiteral("QRPGrid1"), QRectF(kMedwVakWeekLeft, top, kMedwVakWeekWidth, 11), 2, Weeks);
    header_->SetFont(kSmall);
    r.SetCsvPageHeaderEveryPage(false);
    header.BeforePrint = [this](report::Band&, bool&) {
        for (int i = 0; i < header_->ColCount(); ++i) {
            const QDate monday = VanDate.addDays(7 * i);
            header_->SetCell(0, i, QString::number(monday.day()) + QLatin1Char('-') + ui::FormatDateTime(QStringLiteral("mmm"), monday));
            header_->SetCell(1, i, QStringLiteral("   ") + QString::number(monday.weekNumber()), WeekShade);
        }
    };

    report::Band& team = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBandTeam"));
    team.AddLabel({2, 1, 150, 5.5}, QString(), QStringLiteral("LTeam")).SetFont(kCaption);
    team.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const Line* line = LineAt(row.Row());
        // A heading comes only on the first row of an employee whose team differs from the last
        // one printed; LineAt gives null on his further rows.
        print = line && line->teamId != TeamId;
        if (!print) return;
        TeamId = line->teamId;
        band.ItemAs<report::Label>(QStringLiteral("LTeam")).SetCaption(QStringLiteral("Team: ") + row.AsString(QStringLiteral("Team")));
    };
    report::Band& emp = r.AddChild(team, 5.5, QStringLiteral("ChildMedw"));
    name_ = std::make_unique<report::CellGrid>(emp, QStringLiteral("LName"), QRectF(2, 0, kMedwVakWeekLeft - 2, 5.5), 1, 1);
    name_->SetFont(kSmall);
    weeks_ = std::make_unique<report::CellGrid>(emp, QStringLiteral("QRPGrid2"), QRectF(kMedwVakWeekLeft, 0, kMedwVakWeekWidth, 5.5), 1, Weeks);
    weeks_->SetFont(kSmall);
    weeks_->SetAlignment(Qt::AlignHCenter);
    emp.BeforePrint = [this](report::Band&, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const Line* line = LineAt(row.Row());
        // The line depends on its own test, not on the team band's: the second employee of a team
        // has no heading above him but still needs his line.
        print = line != nullptr;
        if (!print) return;
        MwId = line->mwId;
        weeks_->Clear();
        name_->SetText(0, 0, row.AsString(QStringLiteral("LongName")));
        for (int i = 0; i < Weeks; ++i) weeks_->SetCell(0, i, line->cells[size_t(i)].text, line->cells[size_t(i)].color);
    };
    AddFooter();
}

QString TFMedwVakWeekRep::NoRows() { return QStringLiteral("Er zijn geen medewerkers om te tonen."); }

void TFMedwVakWeekRep::ResetTotals() { MwId = TeamId = 0; }

// A null result is normal: it marks a second or later holiday row of an employee, whose days are
// already in his line.
const TFMedwVakWeekRep::Line* TFMedwVakWeekRep::LineAt(int row) const {
    for (const Line& l : Lines)
        if (l.firstRow == row) return &l;
    return nullptr;
}

void TFMedwVakWeekRep::ComputeLines() {
    Lines.clear();
    // Per employee and week: the working days off (bit 0 Monday) and whether all were approved.
    std::array<std::bitset<5>, Weeks> days;
    std::array<bool, Weeks> approved{};
    // Writes the collected days into the last line, so it has to run before a new Line is added,
    // and once more after the loop for the last employee. On the first row Lines is empty and
    // there is nothing to write. Weeks without days keep their empty white cell.
    auto close = [&] {
        if (Lines.empty()) return;
        for (int i = 0; i < Weeks; ++i) {
            const size_t n = days[size_t(i)].count();
            if (n == 0) continue;
            Cell& c = Lines.back().cells[size_t(i)];
            c.text = approved[size_t(i)] ? QString::number(n) : QStringLiteral("(%1)").arg(n);
            c.color = approved[size_t(i)] ? Approved : Undecided;
        }
    };
    int row = 0;
    for (QRep->First(); !QRep->Eof(); QRep->Next(), ++row) {
        const int mw = QRep->FieldByName(QStringLiteral("MwId")).AsInteger();
        if (Lines.empty() || Lines.back().mwId != mw) {
            close();
            Line l;
            l.firstRow = row;
            l.mwId = mw;
            l.teamId = QRep->FieldByName(QStringLiteral("Team_Id")).AsInteger();
            Lines.push_back(l);
            days.fill({});
            approved.fill(true);
        }
        // The left join gives an employee without holidays one row with empty dates; his line is
        // made above and stays blank.
        if (QRep->FieldByName(QStringLiteral("BeginDatum")).IsNull()) continue;
        const QDate begin = QRep->FieldByName(QStringLiteral("BeginDatum")).AsDate();
        const QDate end = QRep->FieldByName(QStringLiteral("EindDatum")).AsDate();
        const bool ok = QRep->FieldByName(QStringLiteral("Akkoord")).AsInteger() == 2;
        // A holiday from Wednesday to the next Tuesday is cut into two weeks: bits 2 to 4 in the
        // first (3 days), bits 0 and 1 in the second (2 days). Saturday and Sunday lie outside
        // monday to friday, so a holiday of just a weekend neither sets a day nor touches
        // approved.
        for (int i = 0; i < Weeks; ++i) {
            const QDate monday = VanDate.addDays(7 * i);
            const QDate friday = monday.addDays(4);
            if (begin > friday || end < monday) continue;
            const QDate from = std::max(begin, monday), to = std::min(end, friday);
            for (QDate d = from; d <= to; d = d.addDays(1)) days[size_t(i)].set(size_t(monday.daysTo(d)));
            // One holiday that is not approved is enough for parentheses: Monday to Wednesday
            // approved and Wednesday to Friday not gives (5).
            approved[size_t(i)] = approved[size_t(i)] && ok;
        }
    }
    close();
    QRep->First();
}

TFRepForm::Outcome TFMedwVakWeekRep::Prepare(const QDate& van) {
    VanDate = van;
    // 20 columns of 7 days less one: 139 days after VanDate, the Sunday of the last week.
    TotDate = VanDate.addDays(-1 + 7 * header_->ColCount());
    SetPeriod(QStringLiteral("Van week %1-%2 t/m %3-%4").arg(VanDate.weekNumber()).arg(VanDate.year()).arg(TotDate.weekNumber()).arg(TotDate.year()));
    const bool rows =
        OpenReport(QStringLiteral("select v.BeginDatum, v.EindDatum, v.Akkoord, mw.Ident MwId, ") + EmployeeNameSql(QStringLiteral("mw.")) +
                   QStringLiteral(" LongName, tm.Naam Team, tm.Ident Team_Id from medewerkers mw left join teams tm on tm.Ident=mw.Team_Id"
                                  " left join vakantie v on v.Medw_Id=mw.Ident where mw.Active=1") +
                   RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by tm.Naam, mw.Naam, mw.Ident, v.BeginDatum, v.Ident"));
    if (!rows) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    ComputeLines();
    SetTitle(QStringLiteral("Medewerkers - vakantie weekoverzicht"));
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFMedwVakWeekRep::Print(const QDate& van) {
    RunPrint([&] { return Prepare(van); });
}
