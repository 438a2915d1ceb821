// The invoice overview chooser and its three lists.
#include "invoicing/fact_layout.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/sel_dates.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/items.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

// Lays out, fills and previews three invoice lists that share one class, and shows the dialog that
// chooses between them. A list builds its bands and empty labels once, in its constructor. Print
// then calls Prepare, which opens the invoice query and works out the amounts per invoice in a
// map, and starts the preview. During the preview the band handlers copy the current row into the
// labels and add up the running totals. Layout and handlers are tied together only by label names,
// a prefix plus the column key, so a key or prefix must be changed on both sides.
TFFactLayout* FFactLayout = nullptr;

using report::Band;
using report::BandType;
using report::Label;

namespace {

const report::Font kOvzTitle{QStringLiteral("Calibri"), 14, true};
const report::Font kOvzCaption{QStringLiteral("Calibri"), 10, true};
const report::Font kOvzLine{QStringLiteral("Calibri"), 10};

// One column of a list. The key is the second half of the label names: H, D, G and S before it
// give the caption, detail, subtotal and grand total label. It need not be a field of the query:
// Excl, Btw and Incl are calculated, and Voldaan is filled from the field Betaald.
struct OvzColumn {
    const char* caption;
    const char* key;
    double left, width;
    Qt::Alignment align = Qt::AlignLeft;
};

// The positions are chosen by hand, and in all three lists the last column ends at 277, for
// example 237 + 40 in the Total list. Widening one column therefore means moving the ones after
// it. A right-aligned amount followed by a left-aligned text needs a gap, such as 200 to 204 in
// the open list, or the two would touch.
std::vector<OvzColumn> OvzColumns(TFFactOverzichtRep::Kind kind) {
    using K = TFFactOverzichtRep::Kind;
    const Qt::Alignment R = Qt::AlignRight;
    switch (kind) {
        case K::Open:
            return {{"Factuur", "FactNum", 0, 30},          {"Naam", "Naam", 30, 75},
                    {"Woonplaats", "Woonplaats", 105, 45},  {"Datum", "FactDate", 150, 22},
                    {"Bedrag(in)", "Incl", 172, 28, R},     {"Tegenrek.", "Tegen_Rek", 204, 44},
                    {"Betaald", "BetBedrag", 249, 28, R}};
        case K::Voldaan:
            return {{"Factuur", "FactNum", 0, 28},         {"Naam", "Naam", 28, 60},
                    {"Woonplaats", "Woonplaats", 88, 38},  {"Datum", "FactDate", 126, 20, Qt::AlignHCenter},
                    {"Bedrag(ex)", "Excl", 146, 24, R},    {"BTW", "Btw", 170, 20, R},
                    {"Bedrag(in)", "Incl", 190, 24, R},    {"Betaald", "BetBedrag", 214, 24, R},
                    {"Tegenrek.", "Tegen_Rek", 241, 36}};
        case K::Total:
            return {{"Factuur", "FactNum", 0, 26},         {"Naam", "Naam", 26, 52},
                    {"Woonplaats", "Woonplaats", 78, 34},  {"Datum", "FactDate", 112, 20},
                    {"Bedrag(ex)", "Excl", 132, 22, R},    {"BTW", "Btw", 154, 18, R},
                    {"Bedrag(in)", "Incl", 172, 22, R},    {"Voldaan", "Voldaan", 197, 14},
                    {"Betaald", "BetBedrag", 212, 22, R},  {"Tegenrek.", "Tegen_Rek", 237, 40}};
    }
    // Reached only for a value outside the enum; the report then has no columns.
    return {};
}

QString OvzTitle(TFFactOverzichtRep::Kind kind) {
    using K = TFFactOverzichtRep::Kind;
    return kind == K::Open ? QStringLiteral("Openstaande facturenlijst")
                           : kind == K::Voldaan ? QStringLiteral("Facturenlijst voldaan") : QStringLiteral("Facturenlijst");
}

QString OvzMoney(db::Currency v) { return v.FormatDutch(2); }

// A row of amount labels (excl., VAT, incl., paid) under the columns that show them.
void OvzAmountRow(Band& band, const std::vector<OvzColumn>& cols, const QString& prefix) {
    // The labels get no text here, since the amounts are known only when the band prints.
    for (const OvzColumn& c : cols) {
        const QString key = QLatin1String(c.key);
        // The open list has only Incl and BetBedrag among these four, so its total row gets two
        // labels; the other two lists get four.
        if (key != u"Excl" && key != u"Btw" && key != u"Incl" && key != u"BetBedrag") continue;
        Label& l = band.AddLabel({c.left, 1, c.width, 5}, {}, prefix + key);
        l.SetAlignment(Qt::AlignRight);
        l.SetFont(kOvzCaption);
    }
}

}  // namespace

// The report and the query must exist before Build runs, because Build hands the query to the
// report as its data set.
TFFactOverzichtRep::TFFactOverzichtRep(Kind kind)
    : kind_(kind), rep_(std::make_unique<report::Report>()), QFact(std::make_unique<db::Query>()) {
    Build();
}

// Defined here and not in the header, where Report and Query are only declared: unique_ptr needs
// the complete types to delete them.
TFFactOverzichtRep::~TFFactOverzichtRep() = default;

// Runs once per object and reads no data. Texts that depend on the period or on a row stay empty
// here and are set by Prepare or by a BeforePrint handler.
void TFFactOverzichtRep::Build() {
    report::Report& r = *rep_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kOvzLine);
    r.SetDataSet(QFact.get());
    // An invoice selection without rows is a valid result: Prepare does not throw on it, and the
    // report is told to print all the same.
    r.SetPrintIfEmpty(true);
    const double w = r.ContentWidth();
    const std::vector<OvzColumn> cols = OvzColumns(kind_);

    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    header.AddBox({0, 0, w, 14}, report::HeaderShade(), QStringLiteral("QRShapeTitle"));
    header.AddLabel({2, 1, w - 4, 7}, OvzTitle(kind_), QStringLiteral("QRTitle")).SetFont(kOvzTitle);
    // The label QRLPeriode exists only in the lists with a period. Prepare fills it under the same
    // condition, so the two tests must stay equal.
    if (kind_ != Kind::Open) {
        header.AddLabel({2, 8, 18, 5}, QStringLiteral("Periode:"), QStringLiteral("QRLPeriodeCaption")).SetFont(kOvzCaption);
        header.AddLabel({20, 8, 120, 5}, {}, QStringLiteral("QRLPeriode"));
    }
    header.AddBox({0, 15, w, 6}, report::LineShade(), QStringLiteral("QRShapeColumns"));
    for (const OvzColumn& c : cols) {
        Label& l = header.AddLabel({c.left, 15.5, c.width, 5}, QString::fromUtf8(c.caption), QStringLiteral("H") + QLatin1String(c.key));
        l.SetFont(kOvzCaption);
        l.SetAlignment(c.align);
    }

    Band* group = nullptr;
    // A group is a run of rows with the same Product. This works only because Prepare sorts the
    // Total list on Product first; sorted on date alone, one product would be split over several
    // groups.
    if (kind_ == Kind::Total) {
        group = &r.AddGroupHeader(QStringLiteral("Product"), 7, QStringLiteral("GroupBand"));
        group->AddLabel({0, 1.5, 150, 5}, {}, QStringLiteral("QRCategorie")).SetFont(kOvzCaption);
        // Clears the subtotals before the rows of the new group are added, and takes the category
        // name from the row the query stands on.
        group->BeforePrint = [this](Band&, bool&) {
            SubBetaald = SubTotExcl = SubTotBtw = {};
            rep_->ItemAs<Label>(QStringLiteral("QRCategorie"))
                .SetCaption(QStringLiteral("Categorie: ") + TFCvsComProc::ProductToStr(QFact->FieldByName(QStringLiteral("Product")).AsInteger()));
        };
    }

    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    for (const OvzColumn& c : cols) {
        Label& l = detail.AddLabel({c.left, 0.5, c.width, 5}, {}, QStringLiteral("D") + QLatin1String(c.key));
        l.SetAlignment(c.align);
    }
    // Detail also adds the row to the totals, so it has to run once for each printed row.
    detail.BeforePrint = [this](Band&, bool&) { Detail(); };

    if (group) {
        Band& sub = r.AddGroupFooter(*group, 8, QStringLiteral("SubTotalBand"));
        // The line starts at the Excl column, at 132, and is 102 long, so it ends at 234, exactly
        // the right edge of the paid column (212 + 22).
        for (const OvzColumn& c : cols)
            if (QLatin1String(c.key) == u"Excl") sub.AddHorizontalLine(c.left, 0.5, 102, 0.2, QStringLiteral("QRSubLine"));
        OvzAmountRow(sub, cols, QStringLiteral("G"));
        // The group exists only in the Total list, which has all four amount columns, so these
        // labels can be fetched without a test. There is no separate subtotal for Incl: it is the
        // sum of the other two, as it is for a single invoice.
        sub.BeforePrint = [this](Band&, bool&) {
            rep_->ItemAs<Label>(QStringLiteral("GExcl")).SetCaption(OvzMoney(SubTotExcl));
            rep_->ItemAs<Label>(QStringLiteral("GBtw")).SetCaption(OvzMoney(SubTotBtw));
            rep_->ItemAs<Label>(QStringLiteral("GIncl")).SetCaption(OvzMoney(SubTotExcl + SubTotBtw));
            rep_->ItemAs<Label>(QStringLiteral("GBetBedrag")).SetCaption(OvzMoney(SubBetaald));
        };
    }

    Band& summary = r.AddBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    if (kind_ == Kind::Total)
        summary.AddLabel({0, 1, 100, 5}, QStringLiteral("Generaal totaal: "), QStringLiteral("QRLGeneraal")).SetFont(kOvzCaption);
    OvzAmountRow(summary, cols, QStringLiteral("S"));
    // Frames the two totals that all three lists show, the amount including VAT and the amount
    // paid.
    for (const OvzColumn& c : cols) {
        const QString key = QLatin1String(c.key);
        if (key == u"Incl" || key == u"BetBedrag")
            summary.AddShape({c.left, 0.5, c.width, 6.5}, report::ShapeKind::Rectangle, QStringLiteral("QRFrame") + key);
    }
    // FindItem is used because the open list has no SExcl and SBtw label; those amounts are then
    // skipped. The two ways to get SIncl agree, as Incl is Excl plus Btw per invoice: 121.00 and
    // 60.50 make 181.50, and so do 150.00 excluding and 31.50 VAT.
    summary.BeforePrint = [this](Band&, bool&) {
        auto set = [this](const char* name, db::Currency v) {
            if (report::Item* i = rep_->FindItem(QLatin1String(name))) static_cast<Label*>(i)->SetCaption(OvzMoney(v));
        };
        set("SExcl", TotExcl);
        set("SBtw", TotBtw);
        set("SIncl", kind_ == Kind::Open ? TotIncl : TotExcl + TotBtw);
        set("SBetBedrag", Betaald);
    };

    // Both texts are left empty here. The bands above add no LFooter or LRegio, the labels whose
    // captions Prepare sets.
    report::AddStandardPageFooter(r, {}, {});
    // Zeroes the totals at the start of a run and not in Prepare, so running the same report again
    // does not count on from the previous totals.
    r.BeforePrint = [this](report::Report&) { Betaald = TotExcl = TotBtw = TotIncl = SubBetaald = SubTotExcl = SubTotBtw = {}; };
}

// Fills the labels of the current invoice and then adds its amounts to the totals. The amounts
// come from the map that Prepare filled, so Prepare must have run for the rows now in the query.
void TFFactOverzichtRep::Detail() {
    db::Query& f = *QFact;
    const Amounts a = Of(f.FieldByName(QStringLiteral("Ident")).AsInteger());
    const db::Currency paid = TFEditFactuur::Amount(f.FieldByName(QStringLiteral("BetBedrag")));
    // A column that this list does not have is passed over: the open list has no label for Excl,
    // Btw or Voldaan. That lets one routine serve all three lists.
    auto set = [this](const char* key, const QString& text) {
        if (report::Item* i = rep_->FindItem(QStringLiteral("D") + QLatin1String(key))) static_cast<Label*>(i)->SetCaption(text);
    };
    set("FactNum", f.FieldByName(QStringLiteral("FactNum")).AsString());
    set("Naam", f.FieldByName(QStringLiteral("Naam")).AsString());
    set("Woonplaats", f.FieldByName(QStringLiteral("Woonplaats")).AsString());
    set("FactDate", f.FieldByName(QStringLiteral("FactDate")).AsDate().toString(QStringLiteral("dd-MM-yyyy")));
    set("Excl", OvzMoney(a.Excl));
    set("Btw", OvzMoney(a.Btw));
    set("Incl", OvzMoney(a.Incl));
    set("Voldaan", f.FieldByName(QStringLiteral("Betaald")).AsInteger() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"));
    set("BetBedrag", OvzMoney(paid));
    set("Tegen_Rek", f.FieldByName(QStringLiteral("Tegen_Rek")).AsString());
    // This member sums the amounts from the field BetBedrag; the field that is also called Betaald
    // is the yes or no flag shown under Voldaan.
    Betaald += paid;
    TotExcl += a.Excl;
    TotBtw += a.Btw;
    TotIncl += a.Incl;
    // The subtotals are kept up in all three lists, but only the Total list clears them per group
    // and prints them.
    SubBetaald += paid;
    SubTotExcl += a.Excl;
    SubTotBtw += a.Btw;
}

// An id that is not in the map gives default amounts; the lookup adds nothing to the map.
TFFactOverzichtRep::Amounts TFFactOverzichtRep::Of(int FactId) const { return amounts_.value(FactId); }

// Runs two queries on the same condition, one for the invoices and one for their lines. It sums
// the lines per invoice, stores the three amounts under the invoice id, and leaves the invoice
// query open on its first row for the report.
void TFFactOverzichtRep::Prepare(const QDate& DateVan, const QDate& DateTot) {
    if (!FData) throw std::runtime_error("no data module");
    // The region condition holds the user's region ids only.
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("Regio_Id")) : QStringLiteral(" and false");
    QString where;
    QString order = QStringLiteral(" order by FactDate, FactNum");
    db::Params params;
    switch (kind_) {
        case Kind::Open: where = QStringLiteral("Betaald = 0"); break;
        // The period is tested against the invoice date, not a payment date, and between includes
        // both bounds.
        case Kind::Voldaan:
            where = QStringLiteral("Betaald <> 0 and FactDate between :Van and :Tot");
            break;
        // Product has to come first in the order, because the group header starts a new group when
        // it changes.
        case Kind::Total:
            where = QStringLiteral("FactDate between :Van and :Tot");
            order = QStringLiteral(" order by Product, FactDate, FactNum");
            break;
    }
    // The open list has no :Van and :Tot in its SQL, so it passes no parameters and ignores the
    // dates.
    if (kind_ != Kind::Open) params = {{QStringLiteral("Van"), DateVan}, {QStringLiteral("Tot"), DateTot}};
    // The region part starts with " and", so each kind must supply a condition before it. Without
    // a region object the open list gets "Betaald = 0 and false", which selects nothing rather
    // than all regions.
    const QString condition = where + regio;
    // A refused statement is noticed by the counter going up. Only the difference counts: a value
    // of 3 left by earlier failures is no error here, but 3 becoming 4 is.
    const int before = FData->FailCount();
    QFact->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QFact, QStringLiteral("select * from factuur where ") + condition + order, params);
    // The lines of every listed invoice, each summed with the invoice amount function.
    db::Query lines(&FData->DBConnection);
    // Repeats the invoice condition with the same parameters, so the lines fetched belong to the
    // listed invoices and one query serves them all.
    FData->SetSQL(lines,
                  QStringLiteral("select Fact_Id, Aantal, Prijs from factreg where Fact_Id in (select Ident from factuur where ") +
                      condition + QStringLiteral(")"),
                  params);
    // Checks both queries together, as a list with invoices but without their lines would show
    // amounts of zero.
    if (FData->FailCount() != before || !QFact->Active() || !lines.Active())
        throw std::runtime_error("the overview query was refused");
    // Drops the amounts of an earlier Prepare on the same object.
    amounts_.clear();
    QHash<int, db::Currency> excl;
    // The first line of an invoice creates its entry and later lines add to it: lines of 25.00 and
    // 10.00 with one Fact_Id give 35.00.
    for (lines.First(); !lines.Eof(); lines.Next())
        excl[lines.FieldByName(QStringLiteral("Fact_Id")).AsInteger()] +=
            TFEditFactuur::LineAmount(TFEditFactuur::Amount(lines.FieldByName(QStringLiteral("Aantal"))),
                                      TFEditFactuur::Amount(lines.FieldByName(QStringLiteral("Prijs"))));
    for (QFact->First(); !QFact->Eof(); QFact->Next()) {
        const int id = QFact->FieldByName(QStringLiteral("Ident")).AsInteger();
        Amounts a;
        // An invoice without lines has no entry in the sums and gets the default amount.
        a.Excl = excl.value(id);
        // VAT is taken on the sum, with the rate stored on the invoice itself. Per line it could
        // differ: at 21 percent, two lines of 0.12 rounded to cents give 0.03 twice, so 0.06,
        // while their sum of 0.24 gives 0.05.
        a.Btw = TFEditFactuur::VatOn(a.Excl, TFEditFactuur::Amount(QFact->FieldByName(QStringLiteral("BTW%"))));
        a.Incl = a.Excl + a.Btw;
        amounts_.insert(id, a);
    }
    // The loop above left the query at its end; the report has to start at the first row.
    QFact->First();

    report::Report& r = *rep_;
    r.SetTitle(OvzTitle(kind_));
    if (kind_ != Kind::Open)
        r.ItemAs<Label>(QStringLiteral("QRLPeriode"))
            .SetCaption(QStringLiteral("van ") + DateVan.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" t/m ") +
                        DateTot.toString(QStringLiteral("dd-MM-yyyy")));
    r.ItemAs<Label>(QStringLiteral("LFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    r.ItemAs<Label>(QStringLiteral("LRegio"))
        .SetCaption(FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
}

// The query must stay open during the preview, as the bands read their rows from it. It is closed
// afterwards, also when an exception was caught.
void TFFactOverzichtRep::Print(const QDate& DateVan, const QDate& DateTot) {
    try {
        Prepare(DateVan, DateTot);
        rep_->Preview();
    } catch (const std::exception& e) {
        // Indexed by the value of Kind, so the order must follow the enum: Open 0, Voldaan 1,
        // Total 2.
        static const char* names[] = {"TFFactOpenRep", "TFFactVoldaanRep", "TFFactTotalRep"};
        if (FData)
            FData->SysLog(1, QStringLiteral("<") + QLatin1String(names[static_cast<int>(kind_)]) + QStringLiteral(".Print>: ") +
                                 QString::fromUtf8(e.what()));
        // The user gets a fixed text; the text of the exception goes to the log only.
        if (FMess) FMess->Message(NotMade(), 1);
    }
    QFact->Close();
}

// --- the chooser --------------------------------------------------------------------------------

TFFactLayout::TFFactLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FFactLayout"));
    setWindowTitle(QStringLiteral("Facturen overzichten"));
    auto* rg = new QGroupBox(QStringLiteral("Overzichten"), this);
    rg->setObjectName(QStringLiteral("RGLayout"));
    auto* rgLayout = new QVBoxLayout(rg);
    RGLayoutItem0 = new QRadioButton(QStringLiteral("Facturen openstaand"), rg);
    RGLayoutItem1 = new QRadioButton(QStringLiteral("Facturen voldaan"), rg);
    RGLayoutItem2 = new QRadioButton(QStringLiteral("Facturen openstaand en voldaan"), rg);
    int n = 0;
    for (QRadioButton* b : {RGLayoutItem0, RGLayoutItem1, RGLayoutItem2}) {
        b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(n++));
        rgLayout->addWidget(b);
        // A change of choice toggles two buttons, one off and one on. Reacting only to the one
        // switched on gives a single update.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) RGLayoutClick();
        });
    }
    GBPeriode = new QGroupBox(QStringLiteral("Periode"), this);
    GBPeriode->setObjectName(QStringLiteral("GBPeriode"));
    auto* pLayout = new QVBoxLayout(GBPeriode);
    FrSelDates1 = new TFrSelDates(GBPeriode);
    pLayout->addWidget(FrSelDates1);
    // The whole previous month, once per run; afterwards what was chosen last.
    const QDate first = QDate::currentDate().addMonths(-1);
    // Only the year and month of the shifted date are used. On 31 March addMonths gives the last
    // day of February, which still yields 1 February up to the end of that month.
    FrSelDates1->SetDate(QDate(first.year(), first.month(), 1), QDate(first.year(), first.month(), first.daysInMonth()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rg);
    layout->addWidget(GBPeriode);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    BOK->setText(QStringLiteral("Weergeven"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The open list is the starting choice, so the period group starts hidden.
    RGLayoutItem0->setChecked(true);
    RGLayoutClick();
}

// Gives 0 when neither of the last two buttons is checked, so there is a usable choice in that
// case too.
int TFFactLayout::ItemIndex() const { return RGLayoutItem1->isChecked() ? 1 : RGLayoutItem2->isChecked() ? 2 : 0; }

void TFFactLayout::RGLayoutClick() { GBPeriode->setVisible(ItemIndex() != 0); }

// The answer is cleared first, because the form can be shown again and would otherwise still hold
// an earlier acceptance. The chosen button and dates stay in the controls between calls.
void TFFactLayout::Overzichten() {
    Accept = false;
    ShowModal();
    if (!Accept) return;
    const QDate van = FrSelDates1->GetBeginDate(), tot = FrSelDates1->GetEndDate();
    // Each report is a temporary that lives until its Print returns, which covers the whole modal
    // preview.
    switch (ItemIndex()) {
        case 0: TFFactOpenRep().Print(); break;
        case 1: TFFactVoldaanRep().Print(van, tot); break;
        default: TFFactTotalRep().Print(van, tot); break;
    }
}
