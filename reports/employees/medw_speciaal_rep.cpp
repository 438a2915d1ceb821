// TFMedwSpeciaalRep: the certificate-of-conduct and emergency-contact lists.
#include "reports/employees/medw_speciaal_rep.h"

#include "core/data/enum.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

using namespace repform;

namespace {

// The columns of the two layouts; the page header's captions are switched by layout.
const std::vector<Column>& SpeciaalVogCols() {
    // The same list places the labels in the constructor and tells Fill which labels to set, so
    // the values passed to Fill must follow this column order.
    static const std::vector<Column> cols{{QStringLiteral("Medewerker"), QStringLiteral("QRLongName"), 2, 90},
                                          {QStringLiteral("VOGdatum"), QStringLiteral("QRDatumVOG"), 95, 30},
                                          {QStringLiteral("Geldig tot"), QStringLiteral("LGeldigheid"), 128, 30}};
    return cols;
}
const std::vector<Column>& SpeciaalNoodCols() {
    // The two telephone columns have no caption. SpeciaalHeading skips them, while their labels in
    // the line are still created and filled.
    static const std::vector<Column> cols{{QStringLiteral("Medewerker"), QStringLiteral("QRNoodName"), 2, 70},
                                          {QStringLiteral("Contact persoon 1"), QStringLiteral("QRNoodCP1"), 74, 50},
                                          {QString(), QStringLiteral("QRNoodTel1"), 125, 35},
                                          {QStringLiteral("Contact persoon 2"), QStringLiteral("QRNoodCP2"), 162, 50},
                                          {QString(), QStringLiteral("QRNoodTel2"), 213, 35}};
    return cols;
}

// A heading strip of one layout, printed only in that layout.
void SpeciaalHeading(report::Report& r, report::Band& parent, const QString& name, const std::vector<Column>& cols,
                     const std::function<bool()>& shown) {
    report::Band& band = r.AddChild(parent, 7, name);
    for (const Column& c : cols)
        if (!c.caption.isEmpty()) band.AddLabel({c.left, 1, c.width, 5.5}, c.caption, QStringLiteral("H") + c.name).SetFont(kCaption);
    // The condition is captured by value: the band calls it at print time, long after the
    // reference passed to this function has gone.
    band.BeforePrint = [shown](report::Band&, bool& print) { print = shown(); };
}

}  // namespace

// Both layouts are built once. The bands look at RepType only when they print, so one object can
// serve either list, depending on what Prepare set last.
TFMedwSpeciaalRep::TFMedwSpeciaalRep() : TFRepForm("TFMedwSpeciaalRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    report::Report& r = QuickRep1();
    // The page header gets no columns of its own, because the captions come from the two heading
    // strips below it.
    report::Band& header = AddPageHeader({}, false);
    r.SetCsvPageHeaderEveryPage(false);
    SpeciaalHeading(r, header, QStringLiteral("ChildBand1"), SpeciaalVogCols(), [this] { return RepType == 0; });
    // header.Child() is the strip added just before, so the second strip hangs from the first.
    // Swapping or removing the first call changes what this line attaches to.
    SpeciaalHeading(r, *header.Child(), QStringLiteral("ChildBand2"), SpeciaalNoodCols(), [this] { return RepType == 1; });

    report::Band& detail = AddDetail(SpeciaalVogCols());
    // The certificate line is the detail band itself and the contact line is its child. For each
    // row exactly one of them sets print to true, provided RepType is 0 or 1.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        print = RepType == 0;
        if (!print) return;
        const report::RowRef row = QuickRep1().CurrentRow();
        QDate vog = row.Value(QStringLiteral("DatumVOG")).toDate();
        // NoDate() stands for an unfilled date in the data. Turning it into an invalid QDate lets
        // one isValid test leave both date columns empty.
        if (vog == NoDate()) vog = QDate();
        Fill(band, SpeciaalVogCols(), {row.AsString(QStringLiteral("LongName")), vog.isValid() ? Dmy(vog) : QString(), vog.isValid() ? Dmy(Geldigheid(vog)) : QString()});
    };
    // In the contact list the parent detail band does not print, so this layout depends on the
    // child being offered for printing even then.
    report::Band& nood = r.AddChild(detail, 5.5, QStringLiteral("ChildBand3"));
    for (const Column& c : SpeciaalNoodCols()) nood.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name).SetFont(kLine);
    nood.BeforePrint = [this](report::Band& band, bool& print) {
        print = RepType == 1;
        if (!print) return;
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, SpeciaalNoodCols(),
             {row.AsString(QStringLiteral("LongName")), row.AsString(QStringLiteral("NoodCP1")), row.AsString(QStringLiteral("NoodTel1")),
              row.AsString(QStringLiteral("NoodCP2")), row.AsString(QStringLiteral("NoodTel2"))});
    };
    AddFooter();
}

// addMonths keeps the day of the month where it exists: 29 February plus 36 months gives 28
// February, as the third year after a leap year has no 29th.
QDate TFMedwSpeciaalRep::Geldigheid(const QDate& vog) { return vog.isValid() ? vog.addMonths(36) : QDate(); }

// RepType is stored first because the bands choose their layout by it. The type also picks the
// title and the order; the selected columns are the same for both lists. Ident closes each order,
// so employees with equal dates or names keep a fixed sequence.
TFRepForm::Outcome TFMedwSpeciaalRep::Prepare(int type) {
    RepType = type;
    SetTitle(type == 0 ? QStringLiteral("Medewerkers VOG overzicht") : QStringLiteral("Medewerkers contacten i.g.v. nood"));
    SetFooterAndRegion();
    // Without a date first (null sorts first), then oldest first.
    const bool rows = OpenReport(QStringLiteral("select mw.Ident, mw.DatumVOG, mw.NoodCP1, mw.NoodTel1, mw.NoodCP2, mw.NoodTel2, ") +
                                 EmployeeNameSql(QStringLiteral("mw.")) +
                                 QStringLiteral(" LongName from medewerkers mw left join teams tm on mw.Team_Id=tm.Ident"
                                                " where (mw.Active=1) and (mw.Deleted=0)") +
                                 RegioClause(QStringLiteral("tm.Regio_Id")) +
                                 (type == 0 ? QStringLiteral(" order by mw.DatumVOG, mw.Naam, mw.Ident") : QStringLiteral(" order by mw.Naam, mw.Roepnaam, mw.Ident")));
    // Nothing to list is reported here and passed on as Outcome::Nothing. The message is skipped
    // when there is no FMess.
    if (!rows) {
        if (FMess) FMess->Message(QStringLiteral("Er zijn geen medewerkers om te tonen."), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

void TFMedwSpeciaalRep::PrintVOG() {
    RunPrint([this] { return Prepare(0); });
}

void TFMedwSpeciaalRep::PrintNood() {
    RunPrint([this] { return Prepare(1); });
}
