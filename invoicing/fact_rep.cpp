// TFFactRep: the invoice and specification print and PDF.
#include "invoicing/fact_rep.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/items.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

using report::Band;
using report::BandType;
using report::Label;
using report::Memo;
using report::Picture;
using report::Report;

namespace {

// Builds the report layout once and then prints many invoices with it. The constructor creates the
// bands and named items. Prepare binds the two datasets, fills the texts that stay the same for
// one invoice and switches parts on or off by product. The band callbacks run while the report is
// generated and look their items up by name. The line band adds to the running totals that the
// summary band then prints. Preview and PDF both go through Prepare first, because the callbacks
// read the dataset pointers it sets.
const report::Font kFactRepPlain{QStringLiteral("Calibri"), 10};
const report::Font kFactRepBold{QStringLiteral("Calibri"), 10, true};
const report::Font kFactRepHeading{QStringLiteral("Calibri"), 16, true};
const report::Font kFactRepName{QStringLiteral("Calibri"), 11, true};
const report::Font kFactRepSender{QStringLiteral("Calibri"), 8};
const report::Font kFactRepSenderName{QStringLiteral("Calibri"), 8, true};

// The sender's lines in the page head when there is no letterhead picture: the company data of
// the settings, as the e-invoice names the supplier (its postal address before its visiting one).
constexpr const char* kFactRepSenderItems[] = {"QRBdrNaam", "QRBdrAdres", "QRBdrPlaats", "QRBdrKvK", "QRBdrVAT", "QRBdrIBAN"};

// The entries pair by index with kFactRepSenderItems, so an absent value stays in the list as an
// empty string instead of being left out. Without a KvK number entry 3 is empty and the VAT id is
// still entry 4. Without settings the list is empty and the page head hides its six sender labels.
QStringList FactRepSenderLines() {
    if (!FSettings) return {};
    const QString post = FSettings->BdrPostAdres().trimmed();
    const QString pc = FSettings->BdrPc().trimmed(), plaats = FSettings->BdrPlaats().trimmed();
    // An empty value drops its tag too, so that the label counts as empty and is hidden instead of
    // printing a bare "KvK: ".
    const auto tagged = [](const QString& tag, const QString& v) { return v.isEmpty() ? QString() : tag + v; };
    // The outer trim removes the two separating spaces when the postcode or the town is missing:
    // an empty postcode with "Utrecht" gives "Utrecht", and two empty parts give an empty line.
    return {FSettings->BdrNaam().trimmed(),
            post.isEmpty() ? FSettings->BdrAdres().trimmed() : post,
            (pc + QStringLiteral("  ") + plaats).trimmed(),
            tagged(QStringLiteral("KvK: "), FSettings->KvKNummer().trimmed()),
            tagged(QStringLiteral("BTW-id: "), FSettings->VAT().trimmed()),
            tagged(QStringLiteral("IBAN: "), FSettings->BdrBankRek().trimmed())};
}

// Columns of the lines (mm, portrait content width 180).
constexpr double kFrOms = 0, kFrOmsW = 100, kFrAantal = 100, kFrEuro1 = 122, kFrPrijs = 126, kFrEuro2 = 152,
                 kFrBedrag = 156, kFrAmountW = 24;

// Gives a null image for a column that is too short or does not decode. The callers test isNull to
// hide the picture item, so a bad picture does not stop the print.
QImage FactRepImage(const QByteArray& bytes) {
    // Short columns hold no picture (as the picture controls treat them).
    if (bytes.size() < TFCvsComProc::MinPictureBytes) return {};
    // The buffer has to be open for reading before the picture is loaded from it as a stream.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage img;
    return TFCvsComProc::StreamToPicture(buffer, img) ? img : QImage();
}

QString FactRepMoney(db::Currency v) { return v.FormatDutch(2); }

// What the invoice's product shows (the table of the invoice kinds).
struct FactRepParts {
    // These defaults are what a product without its own case gets. The cases below fill the fields
    // by position, so a new field belongs at the end, or the flags of the existing cases shift.
    bool qty = true, klantNr = true, totQty = true, clientApproval = true, approvalBand = true, bold = false;
    bool emptyApprovalCaption = false;
};

// Product 3 prints bold lines without quantity and price and without an approval block. Product 4
// keeps the quantity per line but not its total, and has the approval block without the customer's
// half. Products 0 and 6 show the customer number but no quantities.
FactRepParts FactRepPartsOf(int product) {
    switch (product) {
        case 0:
        case 6: return {false, true, false, false, false, false};
        case 99: return {true, true, true, false, false, false};
        case 1: return {true, false, true, true, true, false};
        case 2: return {true, false, true, false, false, false};
        case 3: return {false, false, false, false, false, true};
        case 4: return {true, false, false, false, true, true, true};
        default: return {};
    }
}

}  // namespace

// The layout is built once per object and reused by later prints. Whatever one invoice hides
// therefore has to be shown again explicitly for the next one.
TFFactRep::TFFactRep() : rep_(std::make_unique<Report>()) { Build(); }

TFFactRep::~TFFactRep() = default;

QString TFFactRep::CleanPart(const QString& text) {
    // StrToPath gives "/" its "_"; CleanUpFilename then takes "\", ":" and the dots of "..".
    return TFCvsComProc::CleanUpFilename(TFCvsComProc::StrToPath(text));
}

// Number and name are cleaned, the prefix is used as given. "Factuur_", "1001", "Gemeente" and 5
// March 2024 give "Factuur_1001_Gemeente_05-03-2024.pdf".
QString TFFactRep::FileName(const QString& Prefix, const QString& FactNum, const QString& Naam, const QDate& FactDate) {
    return Prefix + CleanPart(FactNum) + u'_' + CleanPart(Naam) + u'_' + FactDate.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(".pdf");
}

// The item and band names given here are the keys by which Prepare and the callbacks find them
// again, so a rename has to be made in both places. The callbacks capture this, which holds
// because the class cannot be copied and owns the report they hang on.
void TFFactRep::Build() {
    Report& r = *rep_;
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kFactRepPlain);
    // An invoice without lines still has a head and totals to print.
    r.SetPrintIfEmpty(true);
    // Items placed relative to w line up with the fixed column positions only while w is 180: the
    // last column ends at 156 + 24 = 180.
    const double w = r.ContentWidth();

    Band& ph = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    ph.AddPicture({0, 0, 60, 20}, {}, QStringLiteral("QRImageLogo"));
    ph.AddLabel({w - 30, 0, 12, 5}, QStringLiteral("Blz.:"), QStringLiteral("QRLBlz"));
    ph.AddSysData({w - 18, 0, 18, 5}, report::SysDataKind::PageNumber, {}, QStringLiteral("QRSysPage"));
    double top = 0;
    // Six lines of 3.5 mm take 21 of the band's 22 mm, so a seventh would run out of it. The first
    // line, at top 0, is the name and gets the bold font.
    for (const char* n : kFactRepSenderItems) {
        ph.AddLabel({w - 70, top, 70, 3.5}, {}, QString::fromUtf8(n))
            .SetFont(top == 0 ? kFactRepSenderName : kFactRepSender);
        top += 3.5;
    }
    ph.BeforePrint = [this](Band&, bool&) {
        // The page label from the second page on; the sender on the first, where it takes the
        // page label's place.
        const bool later = rep_->PageNumber() > 1;
        rep_->ItemAs<Label>(QStringLiteral("QRLBlz")).SetVisible(later);
        rep_->FindItem(QStringLiteral("QRSysPage"))->SetVisible(later);
        // sender_ is empty when a letterhead picture is shown. The labels then get an empty
        // caption and are hidden by the same test that hides a single missing line.
        for (qsizetype i = 0; i < qsizetype(std::size(kFactRepSenderItems)); ++i) {
            Label& l = rep_->ItemAs<Label>(QString::fromUtf8(kFactRepSenderItems[i]));
            l.SetCaption(i < sender_.size() ? sender_[i] : QString());
            l.SetVisible(!later && !l.Caption().isEmpty());
        }
    };

    Band& name = r.AddBand(BandType::Title, 6, QStringLiteral("NameBand"));
    name.AddLabel({0, 0, 110, 6}, {}, QStringLiteral("QRNaam")).SetFont(kFactRepName);

    Band& contact = r.AddChild(name, 5, QStringLiteral("ContactBand"));
    contact.AddLabel({0, 0, 110, 5}, {}, QStringLiteral("QRContact"));
    // Without a contact person the band is not printed, so no lone "t.a.v." appears.
    contact.BeforePrint = [this](Band&, bool& print) {
        const QString c = fact_ ? fact_->FieldByName(QStringLiteral("Contact")).AsString().trimmed() : QString();
        print = !c.isEmpty();
        rep_->ItemAs<Label>(QStringLiteral("QRContact")).SetCaption(QStringLiteral("t.a.v. ") + c);
    };

    Band& head = r.AddChild(contact, 45, QStringLiteral("HeadBand"));
    head.AddLabel({0, 0, 110, 5}, {}, QStringLiteral("QRAdres"));
    head.AddLabel({0, 5, 110, 5}, {}, QStringLiteral("QRPlaats"));
    head.AddLabel({0, 16, w, 8}, QStringLiteral("F A C T U U R"), QStringLiteral("QRLFactuur")).SetFont(kFactRepHeading);
    const struct {
        double top;
        const char* caption;
        const char* label;
        const char* value;
    } headLines[] = {{26, "Factuurdatum:", "QRLFactDate", "QRFactDate"},
                     {31, "Vervaldatum:", "QRLDueDate", "QRDueDate"},
                     {36, "Factuurnummer:", "QRLFactNum", "QRFactNum"},
                     {41, "Klantnummer:", "QRLKlantNr", "QRKlantNr"}};
    for (const auto& h : headLines) {
        head.AddLabel({0, h.top, 32, 5}, QString::fromUtf8(h.caption), QString::fromUtf8(h.label)).SetFont(kFactRepBold);
        head.AddLabel({34, h.top, 80, 5}, {}, QString::fromUtf8(h.value));
    }
    // A specification leaves out the address, the title and the dates here. Name, contact and
    // subject sit in bands of their own and are still printed.
    head.BeforePrint = [this](Band&, bool& print) {
        if (RepSpec) {
            print = false;
            return;
        }
        db::Dataset& f = *fact_;
        rep_->ItemAs<Label>(QStringLiteral("QRAdres")).SetCaption(f.FieldByName(QStringLiteral("Adres")).AsString());
        rep_->ItemAs<Label>(QStringLiteral("QRPlaats"))
            .SetCaption(f.FieldByName(QStringLiteral("Postcode")).AsString() + QStringLiteral("  ") +
                        f.FieldByName(QStringLiteral("Woonplaats")).AsString());
        // addMonths stays within the following month: an invoice of 31-01-2024 gets the due date
        // 29-02-2024, not a day in March.
        const QDate factDate = f.FieldByName(QStringLiteral("FactDate")).AsDate();
        rep_->ItemAs<Label>(QStringLiteral("QRFactDate")).SetCaption(factDate.toString(QStringLiteral("dd-MM-yyyy")));
        // The payment term the e-invoice states: one month from the invoice date.
        rep_->ItemAs<Label>(QStringLiteral("QRDueDate"))
            .SetCaption(factDate.addMonths(1).toString(QStringLiteral("dd-MM-yyyy")));
        rep_->ItemAs<Label>(QStringLiteral("QRFactNum")).SetCaption(f.FieldByName(QStringLiteral("FactNum")).AsString());
        rep_->ItemAs<Label>(QStringLiteral("QRKlantNr")).SetCaption(klantNr_);
    };

    // These texts do not change during a print, so Prepare sets them once and the band needs no
    // callback.
    Band& subject = r.AddChild(head, 12, QStringLiteral("SubjectBand"));
    subject.AddLabel({0, 2, 20, 5}, QStringLiteral("Betreft:"), QStringLiteral("QRLBetreft")).SetFont(kFactRepBold);
    subject.AddLabel({22, 2, w - 22, 5}, {}, QStringLiteral("QROmschrijving"));
    subject.AddMemo({0, 8, w, 4}, {}, QStringLiteral("QRMFact"));

    Band& columns = r.AddChild(subject, 8, QStringLiteral("ColumnBand"));
    columns.AddBox({0, 1.5, w, 6}, report::LineShade(), QStringLiteral("QRShapeColumns"));
    const struct {
        double left, width;
        const char* caption;
        const char* name;
        bool right;
    } heads[] = {{kFrOms, kFrOmsW, "Omschrijving", "QRLOms", false},
                 {kFrAantal, 20, "Aantal", "QRLAantal", true},
                 {kFrPrijs, kFrAmountW, "Prijs", "QRLPrijs", true},
                 {kFrBedrag, kFrAmountW, "Bedrag", "QRLBedrag", true}};
    // The inset of 1 mm is taken from the width as well, so the right edge stays where it was: the
    // price caption runs from 127 to 150, and the prices below it from 126 to 150.
    for (const auto& h : heads) {
        Label& l = columns.AddLabel({h.left + 1, 2, h.width - 1, 5}, QString::fromUtf8(h.caption), QString::fromUtf8(h.name));
        l.SetFont(kFactRepBold);
        if (h.right) l.SetAlignment(Qt::AlignRight);
    }

    Band& line = r.AddBand(BandType::Detail, 5.5, QStringLiteral("SpecHeaderBand"));
    line.AddMemo({kFrOms + 1, 0.5, kFrOmsW - 3, 5}, {}, QStringLiteral("QRMOms"));
    line.AddLabel({kFrAantal, 0.5, 20, 5}, {}, QStringLiteral("QRAantal")).SetAlignment(Qt::AlignRight);
    // The euro sign is a label of its own in the 4 mm before the amount (122 to 126, 152 to 156).
    // The signs stay in one column however long the amounts are.
    line.AddLabel({kFrEuro1, 0.5, 4, 5}, QStringLiteral("€"), QStringLiteral("QRLEuroPrijs"));
    line.AddLabel({kFrPrijs, 0.5, kFrAmountW, 5}, {}, QStringLiteral("QRPrijs")).SetAlignment(Qt::AlignRight);
    line.AddLabel({kFrEuro2, 0.5, 4, 5}, QStringLiteral("€"), QStringLiteral("QRLEuroBedrag"));
    line.AddLabel({kFrBedrag, 0.5, kFrAmountW, 5}, {}, QStringLiteral("QRBedrag")).SetAlignment(Qt::AlignRight);
    // Runs for a line as it is printed and takes its values from the row on which RegTable then
    // stands. It also adds to the totals, so it may run only once per line between two resets of
    // them.
    line.BeforePrint = [this](Band&, bool&) {
        db::Dataset& g = *reg_;
        // The quantity as stored (four decimals for minutes), the price in cents: what is
        // printed multiplies to the line amount, as every total and the e-invoice take it.
        const db::Currency aantal = TFEditFactuur::Amount(g.FieldByName(QStringLiteral("Aantal")));
        // Rounding before multiplying keeps the paper consistent: 12.344 is printed as 12.34 and 3
        // pieces give 37.02, where the unrounded price would give 37.032 and print as 37.03.
        const db::Currency prijs = TFEditFactuur::Amount(g.FieldByName(QStringLiteral("Prijs"))).RoundTo(2);
        const db::Currency bedrag = TFEditFactuur::LineAmount(aantal, prijs);
        Memo& oms = rep_->ItemAs<Memo>(QStringLiteral("QRMOms"));
        oms.SetText(g.FieldByName(QStringLiteral("Omschrijving")).AsString());
        oms.SetFont(boldLines_ ? kFactRepBold : kFactRepPlain);
        rep_->ItemAs<Label>(QStringLiteral("QRAantal")).SetCaption(TFEditFactuur::QuantityText(aantal));
        rep_->ItemAs<Label>(QStringLiteral("QRPrijs")).SetCaption(FactRepMoney(prijs));
        rep_->ItemAs<Label>(QStringLiteral("QRBedrag")).SetCaption(FactRepMoney(bedrag));
        // Both totals grow for products that hide the quantity too, since hiding an item does not
        // affect the sums.
        TotAantal += aantal;
        TotExcl += bedrag;
    };

    Band& totals = r.AddBand(BandType::Summary, 20, QStringLiteral("SpecBand"));
    totals.AddHorizontalLine(kFrAantal, 1, w - kFrAantal, 0.2, QStringLiteral("QRLineTotals"));
    totals.AddLabel({kFrAantal - 30, 2, 30, 5}, QStringLiteral("Totaal "), QStringLiteral("QRLTotAantal")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrAantal, 2, 20, 5}, {}, QStringLiteral("QRTotAantal")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrPrijs, 2, kFrAmountW, 5}, QStringLiteral("Totaal excl."), QStringLiteral("QRLTotExcl")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrEuro2, 2, 4, 5}, QStringLiteral("€"), QStringLiteral("QRLEuroExcl"));
    totals.AddLabel({kFrBedrag, 2, kFrAmountW, 5}, {}, QStringLiteral("QRTotExcl")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrPrijs, 7, kFrAmountW, 5}, {}, QStringLiteral("QRBTWPerc")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrEuro2, 7, 4, 5}, QStringLiteral("€"), QStringLiteral("QRLEuroBTW"));
    totals.AddLabel({kFrBedrag, 7, kFrAmountW, 5}, {}, QStringLiteral("QRBTW")).SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrPrijs, 13, kFrAmountW, 5}, QStringLiteral("Totaal"), QStringLiteral("QRLTotaal"))
        .SetAlignment(Qt::AlignRight);
    totals.AddLabel({kFrEuro2, 13, 4, 5}, QStringLiteral("€"), QStringLiteral("QRLEuroTotaal")).SetFont(kFactRepBold);
    Label& grand = totals.AddLabel({kFrBedrag, 13, kFrAmountW, 5}, {}, QStringLiteral("QRTotaal"));
    grand.SetAlignment(Qt::AlignRight);
    grand.SetFont(kFactRepBold);
    // The summary comes after the last line, so TotAantal and TotExcl are complete here. Three
    // lines of 0.12 at 21% give 0.0756 on the total of 0.36, which is 0.08 in cents; rounding line
    // by line would give three times 0.03, or 0.09.
    totals.BeforePrint = [this](Band&, bool&) {
        const db::Currency perc = TFEditFactuur::Amount(fact_->FieldByName(QStringLiteral("BTW%")));
        // VAT once on the total, as the invoice amount function computes it.
        const db::Currency btw = TFEditFactuur::VatOn(TotExcl, perc);
        // The grand total is the sum of the two figures above it, so 100.00 and 21.00 of VAT give
        // 121.00.
        TotIncl = TotExcl + btw;
        rep_->ItemAs<Label>(QStringLiteral("QRTotAantal")).SetCaption(TFEditFactuur::QuantityText(TotAantal));
        rep_->ItemAs<Label>(QStringLiteral("QRTotExcl")).SetCaption(FactRepMoney(TotExcl));
        rep_->ItemAs<Label>(QStringLiteral("QRBTWPerc")).SetCaption(perc.FormatDutch(1, false) + QStringLiteral("% BTW"));
        rep_->ItemAs<Label>(QStringLiteral("QRBTW")).SetCaption(FactRepMoney(btw));
        rep_->ItemAs<Label>(QStringLiteral("QRTotaal")).SetCaption(FactRepMoney(TotIncl));
    };

    Band& note = r.AddChild(totals, 10, QStringLiteral("NoteBand"));
    note.AddMemo({0, 4, w, 5}, {}, QStringLiteral("QRMNote")).SetAlignment(Qt::AlignHCenter);
    note.BeforePrint = [this](Band&, bool& print) { print = !RepSpec; };

    // The left half, 0 to 85, holds the company's signature and the print date, the right half, 95
    // to 180, the customer's. Prepare also disables the band for products without approval.
    Band& akkoord = r.AddChild(note, 40, QStringLiteral("AkkoordBand"));
    akkoord.AddLabel({0, 4, 85, 5}, {}, QStringLiteral("QRLOndertekening")).SetFont(kFactRepBold);
    akkoord.AddPicture({0, 10, 60, 22}, {}, QStringLiteral("QRImageOrg"));
    akkoord.AddLabel({0, 33, 85, 5}, {}, QStringLiteral("QRLDatum"));
    akkoord.AddLabel({95, 4, 85, 5}, {}, QStringLiteral("QRLAkkoord")).SetFont(kFactRepBold);
    akkoord.AddPicture({95, 10, 60, 22}, {}, QStringLiteral("QRImageSign"));
    akkoord.BeforePrint = [this](Band&, bool& print) {
        if (RepSpec) {
            print = false;
            return;
        }
        // This is the day of printing, not the invoice date, so a reprint on another day carries
        // another date.
        rep_->ItemAs<Label>(QStringLiteral("QRLDatum"))
            .SetCaption(QStringLiteral("Datum: ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
        Picture& org = rep_->ItemAs<Picture>(QStringLiteral("QRImageOrg"));
        org.SetImage(orgSign_);
        org.SetVisible(!orgSign_.isNull());
        Label& right = rep_->ItemAs<Label>(QStringLiteral("QRLAkkoord"));
        Picture& sign = rep_->ItemAs<Picture>(QStringLiteral("QRImageSign"));
        // The Signed flag decides, not the presence of a picture: with Signed 0 neither the name
        // nor a stored signature is printed.
        const bool signedInv = fact_->FieldByName(QStringLiteral("Signed")).AsInteger() != 0;
        if (showClientApproval_) {
            right.SetCaption(QStringLiteral("Akkoord cliënt: ") +
                             (signedInv ? fact_->FieldByName(QStringLiteral("SignedBy")).AsString() : QString()));
            sign.SetImage(signedInv ? clientSign_ : QImage());
            sign.SetVisible(signedInv && !clientSign_.isNull());
        } else {
            // Emptied on purpose, because the items keep what an earlier print with the same
            // report gave them. After a signed invoice of product 1, one of product 4 would
            // otherwise still show that customer's approval.
            right.SetCaption({});
            sign.SetVisible(false);
        }
    };

    // The totals restart with each generation. Without this a second run over the same invoice
    // would add to the first, and a total of 100.00 would become 200.00.
    r.BeforePrint = [this](Report&) {
        TotAantal = {};
        TotExcl = {};
        TotIncl = {};
    };
}

// Has to run before the report is generated, and both datasets must stay alive and open until that
// is done, because only pointers to them are kept. The invoice is the row on which FactTable
// stands.
void TFFactRep::Prepare(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec) {
    fact_ = &FactTable;
    reg_ = &RegTable;
    RepSpec = Spec;
    Report& r = *rep_;
    r.SetDataSet(&RegTable);
    // Without a row there is nothing for the callbacks to read. Show and Save catch the exception
    // and turn it into their own kind of failure.
    if (!FactTable.Active() || FactTable.IsEmpty()) throw std::runtime_error("no invoice to print");

    Picture& logo = r.ItemAs<Picture>(QStringLiteral("QRImageLogo"));
    QImage logoImg;
    // The picture needs the settings, their switch for it and the icon module. If one is missing
    // the image stays null, the picture is hidden and the sender is printed as text.
    if (FSettings && FSettings->FactLogo() && FIcons) logoImg = FIcons->Img_FrontPageLogo.toImage();
    logo.SetImage(logoImg);
    logo.SetVisible(!logoImg.isNull());
    // A letterhead picture carries the sender itself.
    sender_ = logoImg.isNull() ? FactRepSenderLines() : QStringList();

    product_ = FactTable.FieldByName(QStringLiteral("Product")).AsInteger();
    const FactRepParts parts = FactRepPartsOf(product_);
    showQty_ = parts.qty;
    boldLines_ = parts.bold;
    // The customer's half needs a product that asks for it and a full invoice; a specification has
    // no approval at all.
    showClientApproval_ = parts.clientApproval && !Spec;
    // Visibility is set both ways, not just switched off, since the previous invoice may have
    // hidden the same items. The amount column is not in the list and is shown for every product.
    for (const char* n : {"QRLAantal", "QRLPrijs", "QRAantal", "QRPrijs", "QRLEuroPrijs"})
        r.FindItem(QString::fromUtf8(n))->SetVisible(showQty_);
    for (const char* n : {"QRLTotAantal", "QRTotAantal"}) r.FindItem(QString::fromUtf8(n))->SetVisible(parts.totQty);
    r.FindBand(QStringLiteral("AkkoordBand"))->SetEnabled(parts.approvalBand && !Spec);

    const QString title = (Spec ? QStringLiteral("Specificatie ") : QStringLiteral("Factuur ")) +
                          FactTable.FieldByName(QStringLiteral("FactNum")).AsString();
    r.SetTitle(title);
    r.ItemAs<Label>(QStringLiteral("QRNaam")).SetCaption(FactTable.FieldByName(QStringLiteral("Naam")).AsString());
    r.ItemAs<Label>(QStringLiteral("QROmschrijving")).SetCaption(FactTable.FieldByName(QStringLiteral("Omschrijving")).AsString());
    r.ItemAs<Memo>(QStringLiteral("QRMFact")).SetText(FactTable.FieldByName(QStringLiteral("MFact")).AsString());
    r.ItemAs<Memo>(QStringLiteral("QRMNote")).SetText(FactTable.FieldByName(QStringLiteral("MNote")).AsString());
    r.ItemAs<Label>(QStringLiteral("QRLOndertekening"))
        .SetCaption(QStringLiteral("Ondertekening ") + (FSettings ? FSettings->BdrNaam() : QString()) + u':');

    // With a FactType other than 0 the number printed is Opdr_Id itself; with 0 the debtor number
    // is looked up from it.
    const int opdrId = FactTable.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    klantNr_ = QString::number(FactTable.FieldByName(QStringLiteral("FactType")).AsInteger() != 0
                                   ? opdrId
                                   : TFCvsComProc::GetOpdrDebNr(opdrId));
    // A customer without a number gets no "Klantnummer: 0".
    const bool klantNr = parts.klantNr && klantNr_ != QStringLiteral("0");
    for (const char* n : {"QRLKlantNr", "QRKlantNr"}) r.FindItem(QString::fromUtf8(n))->SetVisible(klantNr);
    clientSign_ = FactRepImage(FactTable.FieldByName(QStringLiteral("Sign")).AsBytes());
    // Cleared first, so that a print that skips the query or finds no signature does not show the
    // one loaded for an earlier invoice.
    orgSign_ = QImage();
    if (parts.approvalBand && !Spec && FData && FSettings) {
        db::Query q(&FData->DBConnection);
        // A false result alone does not tell a missing signature from a failed query, so the
        // failure counter is compared as well. No signature prints an invoice without the picture;
        // a failed read stops the print.
        const int before = FData->FailCount();
        const bool found = FData->SetSQL(q, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :Id"),
                                         {{QStringLiteral("Id"), FSettings->SignatureId()}});
        if (FData->FailCount() != before) throw std::runtime_error("the signature could not be read");
        if (found) orgSign_ = FactRepImage(q.FieldByName(QStringLiteral("HandTekening")).AsBytes());
    }
}

// Preparing and previewing share one try block, so a failure in either is logged and then told to
// the user. The method name only serves the log line, such as "<TFFactRep.Print>: no invoice to
// print".
void TFFactRep::Show(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec, const char* method) {
    try {
        Prepare(FactTable, RegTable, Spec);
        rep_->Preview();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFFactRep.") + QLatin1String(method) + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
        if (FMess) FMess->Message(kNotPrinted, 1);
    }
}

void TFFactRep::Print(db::Dataset& FactTable, db::Dataset& RegTable) { Show(FactTable, RegTable, false, "Print"); }

void TFFactRep::PrintSpec(db::Dataset& FactTable, db::Dataset& RegTable) { Show(FactTable, RegTable, true, "PrintSpec"); }

// A failure is logged but not told to the user, unlike in Show. The caller has to test for the
// empty path.
QString TFFactRep::Save(db::Dataset& FactTable, db::Dataset& RegTable, bool Spec, const QString& Dir, const char* method) {
    try {
        // An empty folder is refused up front, because QDir takes an empty path as the current
        // directory and the file would end up there.
        if (Dir.trimmed().isEmpty()) throw std::runtime_error("no folder for the file");
        Prepare(FactTable, RegTable, Spec);
        const QString name = FileName(Spec ? QStringLiteral("Specificatie_") : QStringLiteral("Factuur_"),
                                      FactTable.FieldByName(QStringLiteral("FactNum")).AsString(),
                                      FactTable.FieldByName(QStringLiteral("Naam")).AsString(),
                                      FactTable.FieldByName(QStringLiteral("FactDate")).AsDate());
        // The cleaned name holds no separator, so the file stays inside Dir.
        const QString path = QDir(Dir).filePath(name);
        // The name is the same for a second save of one invoice. With the earlier file gone, the
        // existence check after SavePDF can only be met by the file just written.
        QFile::remove(path);
        TFCvsComProc::SavePDF(*rep_, path);
        if (!QFileInfo::exists(path)) throw std::runtime_error("the PDF file was not written");
        return path;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFFactRep.") + QLatin1String(method) + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

QString TFFactRep::SaveFactPDF(db::Dataset& FactTable, db::Dataset& RegTable) {
    return Save(FactTable, RegTable, false, TFCvsComProc::DocWorkFolder(), "SaveFactPDF");
}

// The caller's folder is used as given; an empty one yields an empty path and a log line.
QString TFFactRep::SaveFactPDFDir(db::Dataset& FactTable, db::Dataset& RegTable, const QString& Dir) {
    return Save(FactTable, RegTable, false, Dir, "SaveFactPDFDir");
}

QString TFFactRep::SaveSpecPDF(db::Dataset& FactTable, db::Dataset& RegTable) {
    return Save(FactTable, RegTable, true, TFCvsComProc::DocWorkFolder(), "SaveSpecPDF");
}
