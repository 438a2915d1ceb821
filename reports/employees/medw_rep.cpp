// TFMedwRep: "Medewerkersoverzicht", "Medewerkers aanwezigheid" and "HR Medewerkersoverzicht".
#include "reports/employees/medw_rep.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"

#include <array>
#include <stdexcept>
#include <tuple>

using namespace repform;

namespace {

// Prints three employee reports from one set of bands, with RepType deciding which bands and
// labels show. Print, PrintAanw and PrintHR go through Run to Prepare, which sets the type, opens
// the query and, except for attendance, collects the contract minutes per row and their total. The
// BeforePrint handlers then read RepType, ContractMinutes and TotUren while printing, so Prepare
// has to finish first. The flags below stand in pairs per day, O before M, and serve both as field
// names and as check box names.
const std::array<const char*, 10> kMedwRepFlags{"awMaO", "awMaM", "awDiO", "awDiM", "awWoO",
                                                "awWoM", "awDoO", "awDoM", "awVrijO", "awVrijM"};
// The labels only the HR list prints.
const QStringList kMedwRepHrOnly{QStringLiteral("LZiek3"), QStringLiteral("Lper3"), QStringLiteral("LSal3"), QStringLiteral("LJubileum")};

// The five anniversaries of the contract start; one column each, empty outside the half year.
QString MedwRepJubilees() {
    QString sql;
    for (int n : {5, 10, 15, 20, 25}) {
        const QString at = QStringLiteral("(mw.BeginDatumContract + interval %1 year)").arg(n);
        // The window is open at both ends: with a Today of 10 March 2025, a contract begun on 1
        // June 2015 gives "1-06-25 (10j)" in Jub10, while an anniversary on 10 March or 10
        // September 2025 gives an empty text. A missing start date also ends in the else branch.
        // The first arg fills in the date expression and the second the number of years, which
        // makes the names Na5, Nb5 and Jub5 for n = 5.
        sql += QStringLiteral(", case when %1 > :Na%2 and %1 < :Nb%2 + interval 6 month then concat(date_format(%1, '%e-%m-%y'), ' (%2j)')"
                              " else '' end Jub%2")
                   .arg(at)
                   .arg(n);
    }
    return sql;
}

}  // namespace

TFMedwRep::TFMedwRep() : TFRepForm("TFMedwRep", QPageLayout::Landscape) { BuildBands(); }

QString TFMedwRep::Hours(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }

// One FTE is 36 hours or 2160 minutes, so 1440 minutes counts as 0.67.
QString TFMedwRep::Fte(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / (36.0 * 60.0)); }

void TFMedwRep::BuildBands() {
    report::Report& r = QuickRep1();
    const std::vector<Column> cols = {{QStringLiteral("Team"), QStringLiteral("QRTeam"), 2, 40},
                                      {QStringLiteral("Medewerker"), QStringLiteral("QRLongName"), 43, 55},
                                      {QStringLiteral("Geboorte-"), QStringLiteral("QRGebDate"), 99, 20},
                                      {QStringLiteral("Contract-"), QStringLiteral("QRBegin"), 120, 20},
                                      {QStringLiteral("Contract-"), QStringLiteral("LEindContract"), 141, 21},
                                      {QStringLiteral("Contract-"), QStringLiteral("LContractUren"), 163, 17, true},
                                      {QStringLiteral("FTE"), QStringLiteral("QRFte"), 181, 12, true},
                                      {QStringLiteral("Ziekte"), QStringLiteral("LZiek3"), 195, 12, true},
                                      {QStringLiteral("Periodiek-"), QStringLiteral("Lper3"), 209, 20},
                                      {QStringLiteral("Salaris-"), QStringLiteral("LSal3"), 231, 15},
                                      {QStringLiteral("Jubileum *"), QStringLiteral("LJubileum"), 247, 30}};
    report::Band& header = AddPageHeader(cols, false);
    AddCaptionLine(header, cols,
                   {{}, {}, QStringLiteral("datum"), QStringLiteral("begin"), QStringLiteral("eind"), QStringLiteral("uren"), {},
                    QStringLiteral("perc."), QStringLiteral("datum"), QStringLiteral("schaal"), QStringLiteral("(in 6 mnd)")});
    // The attendance head over the same strip.
    const double top1 = header.ItemAs<report::Label>(QStringLiteral("HQRTeam")).Top();
    // The attendance captions reuse the heights of the two existing caption lines. They overlap
    // the other headings, and the header's BeforePrint shows one set or the other.
    const double top2 = header.ItemAs<report::Label>(QStringLiteral("H2QRGebDate")).Top();
    static const char* const days[5] = {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag"};
    for (int d = 0; d < 5; ++d) {
        const double left = 100 + d * 30;
        header.AddLabel({left, top1, 28, 5.5}, QLatin1String(days[d]), QStringLiteral("HAw%1").arg(d)).SetFont(kCaption);
        header.AddLabel({left, top2, 28, 5.5}, QStringLiteral("O         M"), QStringLiteral("H2Aw%1").arg(d)).SetFont(kCaption);
    }
    r.SetCsvPageHeaderEveryPage(false);
    header.BeforePrint = [this, cols](report::Band& band, bool&) {
        const bool aanw = RepType == Attendance;
        // Counting starts at 2 because team and name head all three reports. Columns 2 to 6, birth
        // date to FTE, show in the plain list and the HR list; 7 to 10 show in the HR list only
        // and must be the same columns as kMedwRepHrOnly. Inserting a column means adjusting these
        // bounds.
        for (size_t i = 2; i < cols.size(); ++i) {
            const bool on = !aanw && (i < 7 || RepType == HR);
            band.ItemAs<report::Label>(QStringLiteral("H") + cols[i].name).SetVisible(on);
            // A column may lack a second caption label; the cast then gives null and the column is
            // passed over.
            if (auto* l = dynamic_cast<report::Label*>(band.FindItem(QStringLiteral("H2") + cols[i].name))) l->SetVisible(on);
        }
        for (int d = 0; d < 5; ++d) {
            band.ItemAs<report::Label>(QStringLiteral("HAw%1").arg(d)).SetVisible(aanw);
            band.ItemAs<report::Label>(QStringLiteral("H2Aw%1").arg(d)).SetVisible(aanw);
        }
    };

    report::Band& detail = AddDetail(cols);
    detail.BeforePrint = [this, cols](report::Band& band, bool& print) {
        // For attendance this band stays out and its child ChildAanw prints in its place, so just
        // one of the two appears per employee.
        print = RepType != Attendance;
        if (!print) return;
        const report::RowRef row = QuickRep1().CurrentRow();
        // ContractMinutes was filled in the order of the query, so the row number is its index.
        // The lower bound is tested before the cast to size_t, as a negative number would turn
        // into a huge one. A row outside the list counts as 0 minutes.
        const int minutes = row.Row() >= 0 && size_t(row.Row()) < ContractMinutes.size() ? ContractMinutes[size_t(row.Row())] : 0;
        QString jub;
        // At most one of the five texts is filled, because the anniversaries lie five years apart
        // and the window is half a year. Joining them simply picks that one.
        for (int n : {5, 10, 15, 20, 25}) jub += row.AsString(QStringLiteral("Jub%1").arg(n));
        Fill(band, cols,
             {row.AsString(QStringLiteral("Team")), row.AsString(QStringLiteral("LongName")), Dmy(row.Value(QStringLiteral("GebDate")).toDate()),
              Dmy(row.Value(QStringLiteral("BeginDatumContract")).toDate()),
              row.AsInteger(QStringLiteral("OnbepaaldContract")) != 0 ? QStringLiteral("Onbepaald")
                                                                      : Dmy(row.Value(QStringLiteral("EindDatumContract")).toDate()),
              Hours(minutes), Fte(minutes), row.AsString(QStringLiteral("ZiektePerc")), Dmy(row.Value(QStringLiteral("PeriodiekDatum")).toDate()),
              row.AsString(QStringLiteral("SalarisSchaal")), jub});
        for (const QString& name : kMedwRepHrOnly) band.ItemAs<report::Label>(name).SetVisible(RepType == HR);
    };

    report::Band& aanw = r.AddChild(detail, 6, QStringLiteral("ChildAanw"));
    aanw.AddLabel({2, 0.3, 40, 5.4}, QString(), QStringLiteral("QRTeamAw")).SetFont(kLine);
    aanw.AddLabel({43, 0.3, 55, 5.4}, QString(), QStringLiteral("QRLongNameAw")).SetFont(kLine);
    // Whole division by two gives the day and the remainder gives O or M. Flag 5, awWoM, lands at
    // 101.5 + 2 * 30 + 12 = 173.5, inside the Wednesday column that starts at 160. The offsets
    // must follow the day captions in the header, which also stand 30 apart.
    for (int i = 0; i < 10; ++i) aanw.AddCheckBox({101.5 + (i / 2) * 30 + (i % 2) * 12, 0.8, 4, 4}, QLatin1String(kMedwRepFlags[size_t(i)]));
    aanw.BeforePrint = [this](report::Band& band, bool& print) {
        print = RepType == Attendance;
        if (!print) return;
        const report::RowRef row = QuickRep1().CurrentRow();
        band.ItemAs<report::Label>(QStringLiteral("QRTeamAw")).SetCaption(row.AsString(QStringLiteral("Team")));
        band.ItemAs<report::Label>(QStringLiteral("QRLongNameAw")).SetCaption(row.AsString(QStringLiteral("LongName")));
        for (const char* f : kMedwRepFlags) band.ItemAs<report::CheckBox>(QLatin1String(f)).SetChecked(row.AsInteger(QLatin1String(f)) != 0);
    };

    report::Band& remark = r.AddChild(aanw, 6, QStringLiteral("ChildOpm"));
    remark.AddLabel({43, 0.5, 45, 5}, QStringLiteral("Contracturen opmerking:"), QStringLiteral("LOpmCaption")).SetFont(kSmall);
    report::Memo& opm = remark.AddMemo({90, 0.5, 185, 5}, QString(), QStringLiteral("MContractUrenOpm"));
    opm.SetFont(kSmall);
    remark.BeforePrint = [this](report::Band& band, bool& print) {
        const QString text = QuickRep1().CurrentRow().AsString(QStringLiteral("ContractUrenOpm"));
        // The remark line takes up room only for an employee who has a remark, and not on the
        // attendance report.
        print = RepType != Attendance && TFCvsComProc::StrNotEmpty(text);
        band.ItemAs<report::Memo>(QStringLiteral("MContractUrenOpm")).SetText(text);
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({141, 1.5, 21, 5.5}, QStringLiteral("Totaal:"), QStringLiteral("LTotaal")).SetFont(kLine.Bold());
    // Left and width repeat those of the hours and FTE columns, so the totals stand right under
    // their figures.
    for (const auto& [name, left, width] : {std::tuple{"QRLTotUren", 163.0, 17.0}, std::tuple{"QRLTotFTE", 181.0, 12.0}}) {
        report::Label& l = summary.AddLabel({left, 1.5, width, 5.5}, QString(), QLatin1String(name));
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    }
    summary.BeforePrint = [this](report::Band& band, bool& print) {
        print = RepType != Attendance;
        // TotUren holds minutes despite its name; Hours and Fte do the conversion. Both totals
        // come from the summed minutes, not from the rounded figures in the rows, so they can
        // differ slightly from a sum of the printed values.
        band.ItemAs<report::Label>(QStringLiteral("QRLTotUren")).SetCaption(Hours(TotUren));
        band.ItemAs<report::Label>(QStringLiteral("QRLTotFTE")).SetCaption(Fte(TotUren));
    };
    report::Band& note = r.AddChild(summary, 6, QStringLiteral("ChildJubileum"));
    note.AddLabel({2, 0.5, 200, 5}, QStringLiteral("*) Jubileums (5j, 10j, 15j, 20j en 25j) van het komend half jaar."),
                  QStringLiteral("LJubNote"))
        .SetFont(kSmall);
    // The note explains the asterisk in the anniversary heading, which only the HR list shows.
    note.BeforePrint = [this](report::Band&, bool& print) { print = RepType == HR; };
    AddFooter();
}

TFRepForm::Outcome TFMedwRep::Prepare(int type, bool archief) {
    RepType = type;
    // The archive choice counts for the plain list only; attendance and HR keep to the active
    // employees whatever is passed.
    Archief = type == List && archief;
    if (!Today.isValid()) Today = QDate::currentDate();
    // Both are cleared first because the loop below appends and adds; a second Prepare on the same
    // object would otherwise shift the minutes against the rows and count the total twice.
    ContractMinutes.clear();
    TotUren = 0;
    const QString title = RepType == Attendance ? QStringLiteral("Medewerkers aanwezigheid")
                          : RepType == HR       ? QStringLiteral("HR Medewerkersoverzicht")
                          : Archief             ? QStringLiteral("Medewerkersoverzicht (archief)")
                                                : QStringLiteral("Medewerkersoverzicht");
    SetTitle(title);
    SetFooterAndRegion();
    db::Params params{{QStringLiteral("A"), Archief ? 0 : 1}};
    // Each anniversary column has its own pair of placeholders, so Today is bound ten times. The
    // years listed here must be the same as in MedwRepJubilees and in the detail handler.
    for (int n : {5, 10, 15, 20, 25}) {
        params.push_back({QStringLiteral("Na%1").arg(n), Today});
        params.push_back({QStringLiteral("Nb%1").arg(n), Today});
    }
    OpenReport(QStringLiteral("select mw.*, ") + EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" LongName, tm.Naam Team") +
                   MedwRepJubilees() +
                   QStringLiteral(" from medewerkers mw left join teams tm on tm.Ident=mw.Team_Id where mw.Active=:A and mw.Deleted=0"
                                  " order by tm.Naam, mw.Naam, mw.Ident"),
               params);
    if (RepType != Attendance) {
        // Tested before the loop, so a service that was not set raises this error even when the
        // query returned no employees. Attendance prints no hours and does without the service.
        if (!MedwContractUren) throw std::logic_error("no contract hours service");
        for (QRep->First(); !QRep->Eof(); QRep->Next()) {
            // The hours are those that apply on Today, the same date as used for the
            // anniversaries. One entry is added per row, zero included, to keep index and row
            // number equal.
            ContractMinutes.push_back(MedwContractUren(QRep->FieldByName(QStringLiteral("Ident")).AsInteger(), Today));
            TotUren += ContractMinutes.back();
        }
        // The loop leaves the dataset at its end, so it is put back on the first row before the
        // report is shown.
        QRep->First();
    }
    return Outcome::Show;
}

void TFMedwRep::Run(const char* method, int type, bool archief) {
    // The method name goes along to RunPrint because three entry points share this call.
    RunPrint([&] { return Prepare(type, archief); }, method);
}

void TFMedwRep::Print(bool archief) { Run("Print", List, archief); }

void TFMedwRep::PrintAanw() { Run("PrintAanw", Attendance, false); }

void TFMedwRep::PrintHR() { Run("PrintHR", HR, false); }
