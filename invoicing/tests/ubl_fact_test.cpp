// The UBL e-invoice: golden files, each also held against the UBL 2.1 element order of the parts
// written and the EN 16931 / NLCIUS business rules the writer promises; the missing-data
// question; and the file name.
#include "invoicing/ubl_fact.h"

#include "platform/xml/xml.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using db::Currency;

Currency UblC(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// The child sequences of the UBL 2.1 schemas for the aggregates written (local names, in schema
// order; only the members that can occur in this profile's documents are listed, anything
// else is reported as unexpected).
const QHash<QString, QStringList>& UblSequences() {
    static const QHash<QString, QStringList> seq = {
        {"Invoice", {"UBLExtensions", "UBLVersionID", "CustomizationID", "ProfileID", "ProfileExecutionID", "ID",
                     "CopyIndicator", "UUID", "IssueDate", "IssueTime", "DueDate", "InvoiceTypeCode", "Note",
                     "TaxPointDate", "DocumentCurrencyCode", "TaxCurrencyCode", "AccountingCost", "BuyerReference",
                     "InvoicePeriod", "OrderReference", "BillingReference", "DespatchDocumentReference",
                     "ReceiptDocumentReference", "OriginatorDocumentReference", "ContractDocumentReference",
                     "AdditionalDocumentReference", "ProjectReference", "AccountingSupplierParty",
                     "AccountingCustomerParty", "PayeeParty", "TaxRepresentativeParty", "Delivery", "PaymentMeans",
                     "PaymentTerms", "AllowanceCharge", "TaxTotal", "LegalMonetaryTotal", "InvoiceLine"}},
        {"CreditNote", {"UBLExtensions", "UBLVersionID", "CustomizationID", "ProfileID", "ProfileExecutionID", "ID",
                        "CopyIndicator", "UUID", "IssueDate", "IssueTime", "TaxPointDate", "CreditNoteTypeCode", "Note",
                        "DocumentCurrencyCode", "TaxCurrencyCode", "AccountingCost", "BuyerReference", "InvoicePeriod",
                        "DiscrepancyResponse", "OrderReference", "BillingReference", "DespatchDocumentReference",
                        "ReceiptDocumentReference", "ContractDocumentReference", "AdditionalDocumentReference",
                        "StatementDocumentReference", "OriginatorDocumentReference", "AccountingSupplierParty",
                        "AccountingCustomerParty", "PayeeParty", "TaxRepresentativeParty", "Delivery", "PaymentMeans",
                        "PaymentTerms", "AllowanceCharge", "TaxTotal", "LegalMonetaryTotal", "CreditNoteLine"}},
        {"OrderReference", {"ID", "SalesOrderID"}},
        {"BillingReference", {"InvoiceDocumentReference", "SelfBilledInvoiceDocumentReference", "CreditNoteDocumentReference"}},
        {"InvoiceDocumentReference", {"ID", "CopyIndicator", "UUID", "IssueDate"}},
        {"AccountingSupplierParty", {"CustomerAssignedAccountID", "Party"}},
        {"AccountingCustomerParty", {"CustomerAssignedAccountID", "Party"}},
        {"Party", {"MarkCareIndicator", "MarkAttentionIndicator", "WebsiteURI", "LogoReferenceID", "EndpointID",
                   "IndustryClassificationCode", "PartyIdentification", "PartyName", "Language", "PostalAddress",
                   "PhysicalLocation", "PartyTaxScheme", "PartyLegalEntity", "Contact"}},
        {"PartyIdentification", {"ID"}},
        {"PartyName", {"Name"}},
        {"PostalAddress", {"ID", "AddressTypeCode", "AddressFormatCode", "Postbox", "Floor", "Room", "StreetName",
                           "AdditionalStreetName", "BlockName", "BuildingName", "BuildingNumber", "InhouseMail",
                           "Department", "MarkAttention", "MarkCare", "PlotIdentification", "CitySubdivisionName",
                           "CityName", "PostalZone", "CountrySubentity", "CountrySubentityCode", "Region", "District",
                           "TimezoneOffset", "AddressLine", "Country"}},
        {"Country", {"IdentificationCode", "Name"}},
        {"PartyTaxScheme", {"RegistrationName", "CompanyID", "TaxLevelCode", "ExemptionReasonCode", "ExemptionReason",
                            "RegistrationAddress", "TaxScheme"}},
        {"TaxScheme", {"ID", "Name", "TaxTypeCode", "CurrencyCode"}},
        {"PartyLegalEntity", {"RegistrationName", "CompanyID", "RegistrationDate", "RegistrationExpirationDate",
                              "CompanyLegalFormCode", "CompanyLegalForm", "SoleProprietorshipIndicator",
                              "CompanyLiquidationStatusCode", "CorporateStockAmount", "FullyPaidSharesIndicator",
                              "RegistrationAddress"}},
        {"Contact", {"ID", "Name", "Telephone", "Telefax", "ElectronicMail", "Note"}},
        {"Delivery", {"ID", "Quantity", "MinimumQuantity", "MaximumQuantity", "ActualDeliveryDate"}},
        {"PaymentMeans", {"ID", "PaymentMeansCode", "PaymentDueDate", "PaymentChannelCode", "InstructionID",
                          "InstructionNote", "PaymentID", "CardAccount", "PayerFinancialAccount", "PayeeFinancialAccount"}},
        {"PayeeFinancialAccount", {"ID", "Name", "AliasName", "AccountTypeCode", "AccountFormatCode", "CurrencyCode",
                                   "FinancialInstitutionBranch"}},
        {"PaymentTerms", {"ID", "PaymentMeansID", "PrepaidPaymentReferenceID", "Note"}},
        {"TaxTotal", {"TaxAmount", "RoundingAmount", "TaxEvidenceIndicator", "TaxIncludedIndicator", "TaxSubtotal"}},
        {"TaxSubtotal", {"TaxableAmount", "TaxAmount", "CalculationSequenceNumeric", "TransactionCurrencyTaxAmount",
                         "Percent", "BaseUnitMeasure", "PerUnitAmount", "TierRange", "TierRatePercent", "TaxCategory"}},
        {"TaxCategory", {"ID", "Name", "Percent", "BaseUnitMeasure", "PerUnitAmount", "TaxExemptionReasonCode",
                         "TaxExemptionReason", "TierRange", "TierRatePercent", "TaxScheme"}},
        {"LegalMonetaryTotal", {"LineExtensionAmount", "TaxExclusiveAmount", "TaxInclusiveAmount",
                                "AllowanceTotalAmount", "ChargeTotalAmount", "PrepaidAmount", "PayableRoundingAmount",
                                "PayableAmount"}},
        {"InvoiceLine", {"ID", "UUID", "Note", "InvoicedQuantity", "LineExtensionAmount", "AccountingCost",
                         "InvoicePeriod", "OrderLineReference", "DocumentReference", "AllowanceCharge", "Item", "Price"}},
        {"CreditNoteLine", {"ID", "UUID", "Note", "CreditedQuantity", "LineExtensionAmount", "AccountingCost",
                            "InvoicePeriod", "OrderLineReference", "DocumentReference", "AllowanceCharge", "Item", "Price"}},
        {"Item", {"Description", "PackQuantity", "PackSizeNumeric", "CatalogueIndicator", "Name",
                  "HazardousRiskIndicator", "AdditionalInformation", "Keyword", "BrandName", "ModelName",
                  "BuyersItemIdentification", "SellersItemIdentification", "ManufacturersItemIdentification",
                  "StandardItemIdentification", "CatalogueItemIdentification", "AdditionalItemIdentification",
                  "CatalogueDocumentReference", "ItemSpecificationDocumentReference", "OriginCountry",
                  "CommodityClassification", "TransactionConditions", "HazardousItem", "ClassifiedTaxCategory"}},
        {"BuyersItemIdentification", {"ID"}},
        {"ClassifiedTaxCategory", {"ID", "Name", "Percent", "BaseUnitMeasure", "PerUnitAmount", "TaxExemptionReasonCode",
                                   "TaxExemptionReason", "TierRange", "TierRatePercent", "TaxScheme"}},
        {"Price", {"PriceAmount", "BaseQuantity", "PriceChangeReason", "PriceTypeCode", "PriceType"}},
        {"RegistrationAddress", {"ID", "StreetName", "AdditionalStreetName", "BuildingNumber", "CityName", "PostalZone",
                                 "CountrySubentity", "AddressLine", "Country"}},
    };
    return seq;
}

// Children with a sequence must follow it; elements without children must hold text.
void UblOrder(const xml::Node& n, const QString& path, QStringList& out) {
    const QList<xml::Node> kids = n.Children();
    if (kids.isEmpty()) {
        if (n.Text().trimmed().isEmpty()) out << "EMPTY " + path;
        return;
    }
    const auto it = UblSequences().find(n.LocalName());
    if (it == UblSequences().end()) {
        out << "UNKNOWN-AGGREGATE " + path;
        return;
    }
    int last = -1;
    for (const xml::Node& k : kids) {
        const int at = it->indexOf(k.LocalName());
        if (at < 0) out << "UNEXPECTED " + path + "/" + k.LocalName();
        else if (at < last) out << "ORDER " + path + "/" + k.LocalName();
        else last = at;
        UblOrder(k, path + "/" + k.LocalName(), out);
    }
}

xml::Node UblAt(const xml::Node& root, const QString& path) { return xml::GetNode(root, path.split('/')); }
QString UblValue(const xml::Node& root, const QString& path) {
    const xml::Node n = UblAt(root, path);
    return n ? n.Text() : QString();
}
Currency UblAmount(const xml::Node& n) { return n ? Currency::FromString(n.Text()) : Currency(); }
Currency UblAmountAt(const xml::Node& root, const QString& path) { return UblAmount(UblAt(root, path)); }

// The rules failed by a document, by their public names.
QStringList UblViolations(const QByteArray& bytes) {
    QStringList out;
    const xml::Document doc = xml::Document::Parse(bytes);
    const xml::Node root = doc.Root();
    UblOrder(root, root.LocalName(), out);
    const bool credit = root.LocalName() == "CreditNote";
    if (UblValue(root, "CustomizationID") != "urn:cen.eu:en16931:2017#compliant#urn:fdc:nen.nl:nlcius:v1.0") out << "CUSTOMIZATION";
    if (UblValue(root, "ProfileID") != "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0") out << "PROFILE";
    const QString type = UblValue(root, credit ? "CreditNoteTypeCode" : "InvoiceTypeCode");
    if (type != (credit ? "381" : "380")) out << "BR-NL-7/8";

    const QString lineName = credit ? "CreditNoteLine" : "InvoiceLine";
    const QString qtyName = credit ? "CreditedQuantity" : "InvoicedQuantity";
    Currency lineSum;
    for (const xml::Node& line : root.Children(lineName)) {
        const Currency amt = UblAmount(line.Child("LineExtensionAmount"));
        lineSum += amt;
        const Currency price = UblAmount(UblAt(line, "Price/PriceAmount"));
        const Currency base = UblAmount(UblAt(line, "Price/BaseQuantity"));
        const Currency qty = UblAmount(line.Child(qtyName));
        if (price < Currency()) out << "BR-27";
        if (base != Currency::FromInt(1)) out << "BASEQUANTITY";
        // Quantity times net price within the rule's slack of two cents.
        if ((qty.Mul(price, 4) - amt).Abs() > UblC("0.02")) out << "PEPPOL-EN16931-R120";
        const QString cat = UblValue(line, "Item/ClassifiedTaxCategory/ID");
        const Currency pct = UblAmountAt(line, "Item/ClassifiedTaxCategory/Percent");
        if (cat == "S" && pct <= Currency()) out << "BR-S-05";
        if (cat == "E" && !pct.IsZero()) out << "BR-E-05";
    }
    const Currency lineExt = UblAmountAt(root, "LegalMonetaryTotal/LineExtensionAmount");
    const Currency taxExcl = UblAmountAt(root, "LegalMonetaryTotal/TaxExclusiveAmount");
    const Currency taxIncl = UblAmountAt(root, "LegalMonetaryTotal/TaxInclusiveAmount");
    const Currency payable = UblAmountAt(root, "LegalMonetaryTotal/PayableAmount");
    const Currency taxTotal = UblAmountAt(root, "TaxTotal/TaxAmount");
    if (lineSum != lineExt) out << "BR-CO-10";
    if (taxExcl != lineExt) out << "BR-CO-13";
    if (taxIncl != taxExcl + taxTotal) out << "BR-CO-15";
    if (payable != taxIncl) out << "BR-CO-16";
    Currency subTax;
    for (const xml::Node& sub : UblAt(root, "TaxTotal").Children("TaxSubtotal")) {
        const QString cat = UblValue(sub, "TaxCategory/ID");
        const Currency pct = UblAmountAt(sub, "TaxCategory/Percent");
        const Currency taxable = UblAmount(sub.Child("TaxableAmount"));
        const Currency tax = UblAmount(sub.Child("TaxAmount"));
        subTax += tax;
        if (cat == "S" && pct <= Currency()) out << "BR-S-05";
        if (cat == "S" && taxable.Mul(pct, 2, db::RoundingMode::HalfAwayFromZero).Div(100, 2, db::RoundingMode::HalfAwayFromZero) != tax)
            out << "BR-S-09";
        if (cat == "E" && (!tax.IsZero() || UblValue(sub, "TaxCategory/TaxExemptionReason").isEmpty())) out << "BR-E-10";
    }
    if (subTax != taxTotal) out << "BR-CO-14";
    if (payable > Currency() && UblValue(root, "DueDate").isEmpty() && UblValue(root, "PaymentTerms/Note").isEmpty())
        out << "BR-CO-25";
    if (credit && UblValue(root, "BillingReference/InvoiceDocumentReference/ID").isEmpty()) out << "CREDIT-REFERENCE";
    if (UblValue(root, "OrderReference/ID").isEmpty() && UblValue(root, "BuyerReference").isEmpty()) out << "BR-NL-2";
    for (const auto& [party, rule] : {std::pair<QString, QString>{"AccountingSupplierParty", "BR-NL-3"}, {"AccountingCustomerParty", "BR-NL-4"}})
        for (const QString part : {"StreetName", "CityName", "PostalZone"})
            if (UblValue(root, party + "/Party/PostalAddress/" + part).isEmpty()) out << rule;
    const xml::Node legal = UblAt(root, "AccountingSupplierParty/Party/PartyLegalEntity/CompanyID");
    if (!legal || !QStringList{"0106", "0190"}.contains(legal.Attribute("schemeID"))) out << "BR-NL-1";
    const bool nlCustomer = UblValue(root, "AccountingCustomerParty/Party/PostalAddress/Country/IdentificationCode") == "NL";
    const xml::Node customerId = UblAt(root, "AccountingCustomerParty/Party/PartyLegalEntity/CompanyID");
    if (nlCustomer && (!customerId || !QStringList{"0106", "0190"}.contains(customerId.Attribute("schemeID"))))
        out << "BR-NL-10";
    if (root.Children(lineName).isEmpty()) out << "BR-16";
    if (UblValue(root, "AccountingSupplierParty/Party/PartyLegalEntity/RegistrationName").isEmpty()) out << "BR-06";
    if (UblValue(root, "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationName").isEmpty()) out << "BR-07";
    if (UblValue(root, "AccountingSupplierParty/Party/EndpointID").isEmpty()) out << "PEPPOL-EN16931-R020";
    if (UblValue(root, "AccountingCustomerParty/Party/EndpointID").isEmpty()) out << "PEPPOL-EN16931-R010";
    if (UblValue(root, "AccountingSupplierParty/Party/PartyTaxScheme/CompanyID").isEmpty()) out << "BR-S-02/BR-E-02";
    out.removeDuplicates();
    return out;
}

// A complete commissioner invoice; the cases change what they test.
UblInvoice UblBase() {
    UblInvoice f;
    f.FactNum = "25-0007/D1020";
    f.FactDate = QDate(2025, 3, 31);
    f.Omschrijving = "Begeleiding maart 2025";
    f.OrderNr = "PO-4711";
    f.BTW = Currency::FromInt(21);
    f.Naam = "Gemeente Oost";
    f.Adres = "Raadhuisplein 1";
    f.Woonplaats = "Oosterhout";
    f.Postcode = "4901 AA";
    f.OIN = "00000001002306608000";
    f.CustVAT = "NL001234567B01";
    f.BdrNaam = "Zorg & Co B.V.";
    f.KvK = "12345678";
    f.VAT = "NL123456789B01";
    f.BdrPostAdres = "Postbus 12";
    f.BdrAdres = "Kerkstraat 5";
    f.BdrPlaats = "Utrecht";
    f.BdrPc = "3511 AB";
    f.BdrTel = "030-1234567";
    f.BdrEMail = "factuur@zorgco.nl";
    f.BdrBankRek = "NL91ABNA0417164300";
    f.Lines = {{UblC("7.3333"), UblC("33.33"), "Begeleiding 7:20 uur"},
               {Currency::FromInt(1), UblC("-10.00"), "Correctie februari"}};
    return f;
}

struct UblCase {
    const char* golden;
    std::function<void(UblInvoice&)> change;
};

const UblCase kUblCases[] = {
    {"ubl_invoice.xml", [](UblInvoice&) {}},
    {"ubl_credit_note.xml",
     [](UblInvoice& f) {
         f.FactNum = "C25-0008";
         f.DebitNum = "25-0002/D1020";
         f.Lines = {{Currency::FromInt(1), UblC("-100.00"), "Creditering begeleiding"}};
     }},
    {"ubl_contract_0.xml",  // a contract invoice of the OA kind: no VAT
     [](UblInvoice& f) {
         f.Product = 1;
         f.BTW = Currency();
         f.FactNum = "25-0010/OA";
         f.Lines = {{UblC("12.5"), UblC("61.25"), "Contracturen OA"}};
     }},
    {"ubl_line_cr.xml",
     [](UblInvoice& f) {
         f.HasClient = true;
         f.ClientName = "Jansen, van, P.";
         f.Lines = {{Currency::FromInt(2), UblC("45.00"), "Begeleiding\r\nmaart"}};
     }},
    {"ubl_total_20_50.xml",
     [](UblInvoice& f) {
         f.Omschrijving.clear();
         f.BdrTel.clear();
         f.Lines = {{Currency::FromInt(1), UblC("20.50"), "Reiskosten"}};
     }},
};

QByteArray UblGolden(const QString& name) {
    QFile file(testsupport::TestEnv::Get().SourceDir() + "/invoicing/tests/golden/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(UblFactTest, GoldenFilesPassTheProfileRules) {
    for (const UblCase& c : kUblCases) {
        SCOPED_TRACE(c.golden);
        UblInvoice f = UblBase();
        c.change(f);
        const QByteArray bytes = TFUBLFact::Document(f);
        const QByteArray golden = UblGolden(c.golden);
        if (bytes != golden) {
            QDir().mkpath(testsupport::TestEnv::Get().SourceDir() + "/var/ubl");
            QFile out(testsupport::TestEnv::Get().SourceDir() + "/var/ubl/" + c.golden);
            if (out.open(QIODevice::WriteOnly)) out.write(bytes);
        }
        EXPECT_EQ(bytes, golden) << "written to var/ubl/" << c.golden;
        EXPECT_EQ(UblViolations(bytes), QStringList());
        EXPECT_TRUE(TFUBLFact::Missing(f).isEmpty()) << TFUBLFact::Missing(f).join(", ").toStdString();
    }
}

// The amounts as the invoice has them, and the sign on the quantity.
TEST(UblFactTest, AmountsAndSigns) {
    struct AmountCase {
        const char* name;
        std::vector<UblInvoice::Line> lines;
        int btw;
        QString root, ex, vat, payable, firstQty, firstPrice;
    };
    const AmountCase cases[] = {
        {"credit -100 at 21%", {{Currency::FromInt(1), UblC("-100"), "x"}}, 21, "CreditNote", "100.00", "21.00", "121.00", "1.00", "100.00"},
        {"20.50 at 21%: 4.305 away from zero", {{Currency::FromInt(1), UblC("20.50"), "x"}}, 21, "Invoice", "20.50", "4.31", "24.81", "1.00", "20.50"},
        {"zero total", {{Currency::FromInt(1), UblC("10"), "x"}, {Currency::FromInt(1), UblC("-10"), "y"}}, 21, "Invoice", "0.00", "0.00", "0.00", "1.00", "10.00"},
        {"negative line on an invoice", {{Currency::FromInt(3), UblC("-5"), "x"}, {Currency::FromInt(1), UblC("40"), "y"}}, 21, "Invoice", "25.00", "5.25", "30.25", "-3.00", "5.00"},
        {"positive line on a credit note", {{Currency::FromInt(1), UblC("8"), "x"}, {Currency::FromInt(2), UblC("-30"), "y"}}, 9, "CreditNote", "52.00", "4.68", "56.68", "-1.00", "8.00"},
        // The minutes priced once (440 x 33,33 / 60), the quantity with the four decimals it has.
        {"7:20 hours at 33.33", {{UblC("7.3333"), UblC("33.33"), "x"}}, 21, "Invoice", "244.42", "51.33", "295.75", "7.3333", "33.33"},
        {"0:47 at 61.37", {{UblC("0.7833"), UblC("61.37"), "x"}}, 21, "Invoice", "48.07", "10.09", "58.16", "0.7833", "61.37"},
        {"2:30 in day parts at 50", {{UblC("0.625"), UblC("50"), "x"}}, 0, "Invoice", "31.25", "0.00", "31.25", "0.6250", "50.00"},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        UblInvoice f = UblBase();
        f.DebitNum = "25-0001";
        f.Lines = c.lines;
        f.BTW = Currency::FromInt(c.btw);
        const QByteArray bytes = TFUBLFact::Document(f);
        const xml::Document doc = xml::Document::Parse(bytes);
        const xml::Node root = doc.Root();
        EXPECT_EQ(root.LocalName(), c.root);
        EXPECT_EQ(UblValue(root, "LegalMonetaryTotal/TaxExclusiveAmount"), c.ex);
        EXPECT_EQ(UblValue(root, "TaxTotal/TaxAmount"), c.vat);
        EXPECT_EQ(UblValue(root, "LegalMonetaryTotal/PayableAmount"), c.payable);
        const QString line = c.root == "Invoice" ? "InvoiceLine" : "CreditNoteLine";
        EXPECT_EQ(UblValue(root, line + (c.root == "Invoice" ? "/InvoicedQuantity" : "/CreditedQuantity")), c.firstQty);
        EXPECT_EQ(UblValue(root, line + "/Price/PriceAmount"), c.firstPrice);
        EXPECT_EQ(UblValue(root, "DueDate").isEmpty(), c.root == "CreditNote");
        EXPECT_EQ(UblViolations(bytes), QStringList());
        // The document's total is the invoice's own.
        EXPECT_EQ(TFUBLFact::Num(f.BedragEx().Abs()), c.ex);
    }
}

// Each missing item named by the question fails just the rule it stands for; the question
// names it.
TEST(UblFactTest, MissingDataFailsItsRuleOnly) {
    struct MissCase {
        const char* item;
        std::function<void(UblInvoice&)> change;
        QStringList rules;
    };
    const MissCase cases[] = {
        {"Opdrachtgever-OIN- of KvK-nummer", [](UblInvoice& f) { f.OIN.clear(); }, {"BR-NL-10", "PEPPOL-EN16931-R010"}},
        {"KvK- of OIN-nummer van de ontvanger (alleen een opdrachtgever heeft er een)",
         [](UblInvoice& f) {  // a client with a personal budget, as Load gives it
             f.FactType = 1;
             f.OIN.clear();
             f.CustVAT.clear();
         },
         {"BR-NL-10", "PEPPOL-EN16931-R010"}},
        {"Ordernummer", [](UblInvoice& f) { f.OrderNr.clear(); }, {"BR-NL-2"}},
        {"Bedrijfs-postcode", [](UblInvoice& f) { f.BdrPc.clear(); }, {"BR-NL-3"}},
        {"Bedrijfs-adres", [](UblInvoice& f) { f.BdrPostAdres.clear(); f.BdrAdres.clear(); }, {"BR-NL-3"}},
        {"Factuur-woonplaats", [](UblInvoice& f) { f.Woonplaats.clear(); }, {"BR-NL-4"}},
        {"Factuur-adres", [](UblInvoice& f) { f.Adres.clear(); }, {"BR-NL-4"}},
        {"Factuur-naam", [](UblInvoice& f) { f.Naam.clear(); }, {"BR-07"}},
        {"Bedrijfs-VAT-nummer", [](UblInvoice& f) { f.VAT.clear(); }, {"BR-S-02/BR-E-02"}},
        {"Bedrijfs-KvK-nummer", [](UblInvoice& f) { f.KvK.clear(); }, {"BR-NL-1", "PEPPOL-EN16931-R020"}},
        {"Bedrijfsnaam", [](UblInvoice& f) { f.BdrNaam.clear(); }, {"BR-06"}},
        {"Factuurregels", [](UblInvoice& f) { f.Lines.clear(); }, {"BR-16"}},
    };
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.item);
        UblInvoice f = UblBase();
        c.change(f);
        EXPECT_EQ(TFUBLFact::Missing(f), QStringList{c.item});
        EXPECT_EQ(UblViolations(TFUBLFact::Document(f)), c.rules);
    }
    // A commissioner without OIN: no endpoint, the registration address instead of the id.
    UblInvoice f = UblBase();
    f.OIN.clear();
    const xml::Document doc = xml::Document::Parse(TFUBLFact::Document(f));
    EXPECT_FALSE(UblAt(doc.Root(), "AccountingCustomerParty/Party/EndpointID"));
    EXPECT_EQ(UblValue(doc.Root(), "AccountingCustomerParty/Party/PartyLegalEntity/RegistrationAddress/CityName"), "Oosterhout");
    EXPECT_FALSE(UblAt(doc.Root(), "AccountingCustomerParty/Party/PartyLegalEntity/CompanyID"));

    // A customer without a VAT number fails no rule and is no reason to refuse.
    UblInvoice noVat = UblBase();
    noVat.CustVAT.clear();
    EXPECT_TRUE(TFUBLFact::Missing(noVat).isEmpty());
    EXPECT_EQ(UblViolations(TFUBLFact::Document(noVat)), QStringList());

    // A UWV job-coaching invoice names order number and product code in one refusal.
    UblInvoice uwv = UblBase();
    uwv.Product = 5;
    uwv.OrderNr.clear();
    uwv.OIN.clear();
    EXPECT_EQ(TFUBLFact::Refusal(TFUBLFact::Missing(uwv)),
              "De UBL-factuur is niet aangemaakt, want de volgende factuurgegevens zijn niet ingevuld: Ordernummer, "
              "UWV-Productcode, Opdrachtgever-OIN- of KvK-nummer.\nZonder deze gegevens keurt de ontvanger de e-factuur af.");
}

// Characters XML 1.0 does not allow (a vertical tab from a word processor, other control
// characters, a lone surrogate) never make the document unreadable: they become blanks.
TEST(UblFactTest, ControlCharactersGiveWellFormedXml) {
    UblInvoice f = UblBase();
    f.Naam = QString("Gemeente") + QChar(0x0B) + "Oost";
    f.Omschrijving = QString("Begeleiding") + QChar(0x01) + "maart" + QChar(0xD800);
    f.Lines = {{Currency::FromInt(1), UblC("20.50"), QString("Regel") + QChar(0x0B) + "een" + QChar(0x1F) + "\ttwee\nvervolg"}};
    const QByteArray bytes = TFUBLFact::Document(f);
    const xml::Document doc = xml::Document::Parse(bytes);
    ASSERT_TRUE(doc.Root());
    EXPECT_EQ(UblValue(doc.Root(), "AccountingCustomerParty/Party/PartyName/Name"), "Gemeente Oost");
    EXPECT_EQ(UblValue(doc.Root(), "Note"), "Begeleiding maart ");
    EXPECT_EQ(UblValue(doc.Root(), "InvoiceLine/Item/Description"), "Regel een \ttwee\nvervolg");
    EXPECT_EQ(UblViolations(bytes), QStringList());
    EXPECT_EQ(xml::Xml10Text(QString("a") + QChar(0xFFFE) + QChar(0xD83D) + QChar(0xDE00) + "b"),
              QString("a ") + QChar(0xD83D) + QChar(0xDE00) + "b")
        << "a surrogate pair stays";
}

TEST(UblFactTest, IdentifierSchemeAndFileName) {
    EXPECT_EQ(TFUBLFact::IdScheme("12345678"), "0106");
    EXPECT_EQ(TFUBLFact::IdScheme("00000001002306608000"), "0190");
    EXPECT_EQ(TFUBLFact::IdScheme("1234567"), "0190");
    UblInvoice f = UblBase();
    f.FactDate = QDate(2025, 3, 14);
    EXPECT_EQ(TFUBLFact::FileName(f), "Factuur(UBL)_25-0007 D1020_Gemeente Oost_14-03-2025.xml");
    // Separators and dots in number or name never leave the folder.
    f.FactNum = "../../etc";
    f.Naam = "a\\b/c:d";
    const QString name = TFUBLFact::FileName(f);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains('\\'));
    EXPECT_FALSE(name.contains(".."));
    EXPECT_EQ(QFileInfo(QDir("/tmp/x").filePath(name)).absolutePath(), "/tmp/x");
}

}  // namespace
