// TFWMOLeefgebiedRep and TFWMOOndersteuningRep: the situation sketch and the support-need overview.
#include "support_plans/wmo_lg_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/clients/rep_form.h"
#include "support_plans/onderst_behoefte.h"

#include <exception>

using namespace report;

namespace {

const Font kWmoLgRepPlain{QStringLiteral("Calibri"), 10};
const Font kWmoLgRepBold{QStringLiteral("Calibri"), 10, true};

// An invalid date becomes an empty string, so an open end in the period line prints as blank. 5
// March 2024 becomes 05-03-2024.
QString WmoLgRepDmy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

// Lays out the header and footer that both reports share. The derived constructors run afterwards
// and add their own labels to header_ and their own detail bands, so header_ has to be set here.
TWMOListRep::TWMOListRep(const QString& Title)
    : report_(std::make_unique<Report>()), rows_(std::make_unique<db::Query>()), title_(Title) {
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kWmoLgRepPlain);
    r.SetDataSet(rows_.get());
    // A client or plan without rows still gets a page with its title and name.
    r.SetPrintIfEmpty(true);
    r.SetTitle(Title);
    // The height of 22 leaves room for the period line that the situation sketch adds at 15, which
    // ends at 20.
    header_ = &r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    header_->AddLabel({0, 0, 120, 8}, Title, QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    header_->AddLabel({0, 9, 20, 5}, QStringLiteral("Cliënt:")).SetFont(kWmoLgRepBold);
    header_->AddLabel({22, 9, 150, 5}, QString(), QStringLiteral("QRClient"));
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 100, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({110, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({145, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatum"));
}

// Defined here and not in the header because the header only forward-declares Report and Query,
// and the unique_ptr members need the complete types to delete them.
TWMOListRep::~TWMOListRep() { rows_->Close(); }

// Fills the two labels the constructor left empty, finding them by name, so those names must stay
// the same in both places. Without settings the footer text is blank.
void TWMOListRep::SetClient(int ClientId) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    report_->ItemAs<Label>(QStringLiteral("QRClient")).SetCaption(FCvsComProc->GetClientName(ClientId));
    report_->ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
}

// The build step runs inside the guard, so an error while opening the rows is handled in the same
// way as one while printing. The rows are closed after GuardedPrint returns, since the report
// reads from them while it runs.
void TWMOListRep::Show(const QString& Where, const std::function<void()>& build) {
    repform::GuardedPrint(Where, *report_, [&] {
        build();
        return repform::Outcome::Show;
    }, repform::NotMade());
    rows_->Close();
}

// --- situation sketch ---------------------------------------------------------------------------

TFWMOLeefgebiedRep::TFWMOLeefgebiedRep() : TWMOListRep(QStringLiteral("Situatieschets")) {
    header_->AddLabel({0, 15, 20, 5}, QStringLiteral("Periode:")).SetFont(kWmoLgRepBold);
    header_->AddLabel({22, 15, 150, 5}, QString(), QStringLiteral("QRPeriode"));
    Report& r = *report_;
    Band& detail = r.AddBand(BandType::Detail, 0, QStringLiteral("DetailBand1"));
    // "Thema:" before the first report of each theme.
    Band& theme = r.AddChild(detail, 7, QStringLiteral("ChildThema"));
    theme.AddLabel({0, 1, 20, 5}, QStringLiteral("Thema:")).SetFont(kWmoLgRepBold);
    theme.AddField({22, 1, 160, 5}, QStringLiteral("Oms")).SetFont(kWmoLgRepBold);
    // Prints the heading when the theme differs from that of the previous row. Rows with Lg_Id 3,
    // 3, 5 give heading, no heading, heading. This works because the query sorts the rows of a
    // theme together.
    theme.BeforePrint = [this](Band&, bool& print) {
        const int lg = report_->CurrentRow().AsInteger(QStringLiteral("Lg_Id"));
        print = first_ || lg != lastLg_;
        first_ = false;
        lastLg_ = lg;
    };
    Band& entry = r.AddChild(theme, 6, QStringLiteral("ChildItem"));
    // This band hangs under the theme heading, which is suppressed for repeated themes. Without
    // this setting those reports would disappear along with the heading.
    entry.SetFollowsParent(false);
    entry.SetAllowSplit(true);
    entry.AddField({0, 0.5, 20, 5}, QStringLiteral("Datum"), QStringLiteral("dd-mm-yyyy"));
    entry.AddMemo({22, 0.5, 168, 5}, QString(), QStringLiteral("QRBeschrijving")).SetDataField(QStringLiteral("Beschrijving"));
    // Resets the comparison for a new run. Otherwise a second run that starts with the theme the
    // first one ended on would lose its first heading.
    r.BeforePrint = [this](Report&) {
        first_ = true;
        lastLg_ = 0;
    };
}

// Opens the rows and fills the header, and returns false when there is no data module or the query
// did not open. The sort casts Nr to a number, so theme 2 comes before theme 10. The theme's Ident
// comes before the date in the sort, so two themes with the same Nr do not get mixed.
bool TFWMOLeefgebiedRep::Build(int LGId, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate) {
    if (!FData) return false;
    rows_->SetConnection(&FData->DBConnection);
    db::Params p{{QStringLiteral("Client"), ClientId},
                 {QStringLiteral("Product"), Product},
                 {QStringLiteral("Van"), VanDate},
                 {QStringLiteral("Tot"), TotDate}};
    // The Lg parameter is bound under the same condition that adds :Lg to the statement. Change
    // the two together.
    if (LGId != 0) p.append({QStringLiteral("Lg"), LGId});
    // Both ends of the period included.
    FData->SetSQL(*rows_,
                  QStringLiteral("select i.*, l.Oms, l.Nr from lg_item i join leefgebieden l on l.Ident=i.Lg_Id "
                                 "where i.Client_Id=:Client and i.Product=:Product and i.Datum between :Van and :Tot") +
                      (LGId != 0 ? QStringLiteral(" and i.Lg_Id=:Lg") : QString()) +
                      QStringLiteral(" order by cast(l.Nr as unsigned), l.Nr, l.Ident, i.Datum, i.Ident"),
                  p);
    SetClient(ClientId);
    report_->ItemAs<Label>(QStringLiteral("QRPeriode"))
        .SetCaption(QStringLiteral("van ") + WmoLgRepDmy(VanDate) + QStringLiteral(" t/m ") + WmoLgRepDmy(TotDate));
    return rows_->Active();
}

void TFWMOLeefgebiedRep::PrintAll(int ClientId, int Product, const QDate& VanDate, const QDate& TotDate) {
    PrintLG(0, ClientId, Product, VanDate, TotDate);
}

void TFWMOLeefgebiedRep::PrintLG(int LGId, int ClientId, int Product, const QDate& VanDate, const QDate& TotDate) {
    Show(QStringLiteral("TFWMOLeefgebiedRep.Print"), [&] { Build(LGId, ClientId, Product, VanDate, TotDate); });
}

// --- support-need overview ----------------------------------------------------------------------

TFWMOOndersteuningRep::TFWMOOndersteuningRep() : TWMOListRep(QStringLiteral("Ondersteuning overzicht")) {
    header_->AddSysData({150, 0, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "));
    header_->AddSysData({150, 6, 40, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "));
    Report& r = *report_;
    Band& detail = r.AddBand(BandType::Detail, 0, QStringLiteral("DetailBand1"));
    Band& item = r.AddChild(detail, 7, QStringLiteral("ChildItem"));
    item.AddLabel({0, 1, 30, 5}, QStringLiteral("Zorg product: ")).SetFont(kWmoLgRepBold);
    item.AddField({30, 1, 160, 5}, QStringLiteral("Item")).SetFont(kWmoLgRepBold);
    // Leaves first_ set, because the group band below is printed after this one and still has to
    // see it. The group band clears it.
    item.BeforePrint = [this](Band&, bool& print) {
        const int ob = report_->CurrentRow().AsInteger(QStringLiteral("OB_Id"));
        print = first_ || ob != lastOb_;
        lastOb_ = ob;
    };
    Band& groep = r.AddChild(item, 6, QStringLiteral("ChildGroep"));
    groep.SetFollowsParent(false);
    groep.AddLabel({4, 0.5, 4, 5}, QStringLiteral("-"));
    groep.AddLabel({8, 0.5, 20, 5}, QStringLiteral("Kenmerk: "));
    groep.AddField({28, 0.5, 162, 5}, QStringLiteral("Groep"));
    // Rows with need and group (1,4), (1,4), (1,5) print the need and group, then neither, then
    // the group alone. The text band below prints for all three rows.
    groep.BeforePrint = [this](Band&, bool& print) {
        const int g = report_->CurrentRow().AsInteger(QStringLiteral("Groep_Id"));
        print = first_ || g != lastGroep_;
        first_ = false;
        lastGroep_ = g;
    };
    Band& sub = r.AddChild(groep, 6, QStringLiteral("ChildSub"));
    sub.SetFollowsParent(false);
    sub.SetAllowSplit(true);
    sub.AddLabel({12, 0.5, 4, 5}, QStringLiteral("-"));
    sub.AddMemo({16, 0.5, 174, 5}, QString(), QStringLiteral("QROms")).SetDataField(QStringLiteral("Oms"));
    // Both remembered numbers go back to their start values here, and first_ makes the first row
    // print its need and group whatever their numbers are.
    r.BeforePrint = [this](Report&) {
        first_ = true;
        lastOb_ = lastGroep_ = 0;
    };
}

// The rows depend on the plan number alone, which is bound as Detail. ClientId serves just for the
// name in the header.
bool TFWMOOndersteuningRep::Build(int ClientId, int PPId) {
    if (!FData) return false;
    rows_->SetConnection(&FData->DBConnection);
    FData->SetSQL(*rows_, TFOnderstBehoefte::WmoChosenSql(), {{QStringLiteral("Detail"), PPId}});
    SetClient(ClientId);
    return rows_->Active();
}

void TFWMOOndersteuningRep::Print(int ClientId, int Product, int PPId) {
    (void)Product;
    Show(QStringLiteral("TFWMOOndersteuningRep.Print"), [&] { Build(ClientId, PPId); });
}
