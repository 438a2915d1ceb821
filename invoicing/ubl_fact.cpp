// TFUBLFact: the UBL 2.1 / NLCIUS e-invoice writer.
#include "invoicing/ubl_fact.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/progress.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/file_dialog.h"
#include "platform/xml/ns_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

// Reads an invoice with its lines, customer and supplier data into a UblInvoice, checks it for
// gaps, builds the XML in memory and saves it. Write runs these steps in a fixed order: Load,
// Missing, Document, the target callback, then the file. The interactive and the unattended entry
// points share Write and differ in how the path is chosen and in what the user sees around it.
// Document and Missing work on the UblInvoice alone, without the database. A failed read or save
// travels as an exception up to Write, which logs it, tells the user and returns an empty path.
TFUBLFact* FUBLFact = nullptr;

namespace {

// Namespace URIs are identifiers that a reader compares character by character. A changed letter
// here puts the elements in a namespace that no UBL reader recognises, even though the XML still
// parses.
const QString kUblCac = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString kUblCbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
// Used both for the document currency and for the currencyID of the amounts, so the two cannot
// drift apart.
const QString kUblEur = QStringLiteral("EUR");

// Trimming makes a column with only spaces count as empty, which the isEmpty tests in Missing and
// Document depend on.
QString UblText(db::Dataset& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsString().trimmed(); }

// Turns a failed read into an exception by comparing the fail counter before and after the query.
// Without this a failed read would look like a result without rows: an invoice that does not
// exist, or one without lines.
void UblRead(TFData& data, db::Query& q, const QString& sql, const db::Params& params) {
    const int failsBefore = data.FailCount();
    data.SetSQL(q, sql, params);
    if (data.FailCount() != failsBefore || !q.Active()) throw std::runtime_error("De factuurgegevens konden niet gelezen worden.");
}

// The builder: every element with a text is left out when that text is empty.
class UblTree {
public:
    // Keeps only a reference, so the writer must outlive the tree; Document declares the writer
    // first for that reason.
    explicit UblTree(xml::NsWriter& w) : w_(w) {}
    xml::Node Add(xml::Node parent, const QString& name) { return w_.Add(parent, name); }
    // An empty text gives a default Node and writes nothing. Add makes no such test, so callers
    // that need a wrapper element around an optional text check the text first; otherwise an empty
    // wrapper would stay behind in the document.
    xml::Node Text(xml::Node parent, const QString& name, const QString& text) {
        return text.isEmpty() ? xml::Node() : w_.Add(parent, name, text);
    }
    xml::Node Attr(xml::Node parent, const QString& name, const QString& text, const QString& attr, const QString& value) {
        xml::Node n = Text(parent, name, text);
        w_.SetAttribute(n, attr, value);
        return n;
    }
    // Formats through Num, so amounts in the document are rounded to cents in one way and carry
    // the currency the standard asks for.
    void Amount(xml::Node parent, const QString& name, db::Currency v) {
        Attr(parent, name, TFUBLFact::Num(v), QStringLiteral("currencyID"), kUblEur);
    }
    // The country is fixed to NL and does not depend on the other arguments, so the address
    // element has content even when street, city and postcode are all empty.
    void Address(xml::Node parent, const QString& name, const QString& street, const QString& city, const QString& pc) {
        xml::Node a = Add(parent, name);
        Text(a, QStringLiteral("cbc:StreetName"), street);
        Text(a, QStringLiteral("cbc:CityName"), city);
        Text(a, QStringLiteral("cbc:PostalZone"), pc);
        Text(Add(a, QStringLiteral("cac:Country")), QStringLiteral("cbc:IdentificationCode"), QStringLiteral("NL"));
    }
    void TaxScheme(xml::Node parent) {
        Attr(Add(parent, QStringLiteral("cac:TaxScheme")), QStringLiteral("cbc:ID"), QStringLiteral("VAT"),
             QStringLiteral("schemeID"), QStringLiteral("UN/ECE 5153"));
    }

private:
    xml::NsWriter& w_;
};

}  // namespace

// Adds up the same LineAmount that Document writes on the separate lines, so the header total and
// the lines rest on one calculation. An invoice without lines gives the default Currency value.
db::Currency UblInvoice::BedragEx() const {
    db::Currency sum;
    for (const Line& l : Lines) sum += TFEditFactuur::LineAmount(l.Aantal, l.Prijs);
    return sum;
}

// VAT is taken once over the total and not per line, because adding up VAT rounded per line can
// differ by cents from VAT over the sum.
db::Currency UblInvoice::Vat() const { return TFEditFactuur::VatOn(BedragEx(), BTW); }

// The dialog is a replaceable function, so another way of choosing a path can be put in its place
// without touching Genereer. The constructor does not set FUBLFact; only Instance does.
TFUBLFact::TFUBLFact(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FUBLFact"));
    SaveDialog = [](const QString& proposed) {
        return ui::GetSaveFileName(nullptr, QStringLiteral("UBL-factuur opslaan"), proposed,
                                   QStringLiteral("UBL-factuur (*.xml)"));
    };
}

// Creates the object on first use and hands out the same one afterwards. It has no parent, so Qt's
// ownership tree does not delete it.
TFUBLFact* TFUBLFact::Instance() {
    if (!FUBLFact) FUBLFact = new TFUBLFact;
    return FUBLFact;
}

// Halves go away from zero, so rounding is symmetric: 2.345 becomes 2.35 and -2.345 becomes -2.35.
// A credit note, whose amounts have their sign flipped, therefore shows the same digits as the
// stored amounts.
QString TFUBLFact::Num(db::Currency v) {
    return v.RoundTo(2, db::RoundingMode::HalfAwayFromZero).ToString(2);
}

// Tells the two kinds of identifier apart by shape alone: exactly eight digits, such as 12345678,
// is a KvK number and gets 0106. Anything else gets 0190, including an empty text or eight digits
// with a space between them, so the input must be trimmed beforehand.
QString TFUBLFact::IdScheme(const QString& id) {
    static const QRegularExpression kvk(QStringLiteral("^[0-9]{8}$"));
    return kvk.match(id).hasMatch() ? QStringLiteral("0106") : QStringLiteral("0190");
}

// Returns false only when the invoice row does not exist, and then leaves f untouched. A missing
// connection or a failed read throws, so a caller can tell "not there" from "could not look".
// Data, when given, is used instead of the global FData.
bool TFUBLFact::Load(int FactId, UblInvoice& f, TFData* Data) {
    if (!Data && !FData) throw std::runtime_error("Geen verbinding met de database.");
    TFData& data = Data ? *Data : *FData;
    db::Query q(&data.DBConnection);
    UblRead(data, q, QStringLiteral("select * from factuur where Ident = :I"), {{QStringLiteral("I"), FactId}});
    if (q.IsEmpty()) return false;
    // Starts from a clean record, because several fields below are filled only under a condition.
    // Without the reset a reused f could keep the customer identifiers or product code of an
    // earlier invoice.
    f = UblInvoice();
    f.FactType = q.FieldByName(QStringLiteral("FactType")).AsInteger();
    f.Product = q.FieldByName(QStringLiteral("Product")).AsInteger();
    f.FactNum = UblText(q, "FactNum");
    f.FactDate = q.FieldByName(QStringLiteral("FactDate")).AsDate();
    f.Omschrijving = UblText(q, "Omschrijving");
    f.OrderNr = UblText(q, "OrderNr");
    f.BTW = TFEditFactuur::Amount(q.FieldByName(QStringLiteral("BTW%")));
    f.Naam = UblText(q, "Naam");
    f.Adres = UblText(q, "Adres");
    f.Woonplaats = UblText(q, "Woonplaats");
    f.Postcode = UblText(q, "Postcode");
    // The ids are needed only to look up related rows, so they stay local and do not become part
    // of the UblInvoice.
    const int opdrId = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    const int clientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int trajectId = q.FieldByName(QStringLiteral("Traject_Id")).AsInteger();
    const int debitId = q.FieldByName(QStringLiteral("Debit_Id")).AsInteger();

    // This second query is reused for the lookups that follow, so whatever is needed from one
    // result has to be copied into f before the next read. The sort on VlgNr, with Ident to break
    // ties, fixes the line order and thereby the line numbers that Document hands out.
    db::Query r(&data.DBConnection);
    UblRead(data, r, QStringLiteral("select Aantal, Prijs, Omschrijving from factreg where Fact_Id = :I order by VlgNr, Ident"),
            {{QStringLiteral("I"), FactId}});
    for (r.First(); !r.Eof(); r.Next())
        f.Lines.push_back({TFEditFactuur::Amount(r.FieldByName(QStringLiteral("Aantal"))),
                           TFEditFactuur::Amount(r.FieldByName(QStringLiteral("Prijs"))),
                           r.FieldByName(QStringLiteral("Omschrijving")).AsString()});

    // Opdr_Id names a client or an employer for kinds 1 and 2: a commissioner with the same
    // number is someone else, so those invoices carry no customer identifiers.
    if (f.FactType == 0 && opdrId > 0) {
        UblRead(data, r, QStringLiteral("select OIN, VAT from opdrachtgevers where Ident = :I"), {{QStringLiteral("I"), opdrId}});
        if (!r.IsEmpty()) {
            f.OIN = UblText(r, "OIN");
            f.CustVAT = UblText(r, "VAT");
        }
    }
    // HasClient is set even when no name can be fetched. Document therefore tests the name as well
    // before it uses it.
    if (clientId != 0) {
        f.HasClient = true;
        if (FCvsComProc) f.ClientName = FCvsComProc->GetClientNameVl(clientId).trimmed();
    }
    // Looks up the number of the invoice that this one credits. When the row is gone DebitNum
    // stays empty, and Document then leaves out the billing reference and uses a general payment
    // term.
    if (debitId > 0) {
        UblRead(data, r, QStringLiteral("select FactNum from factuur where Ident = :I"), {{QStringLiteral("I"), debitId}});
        if (!r.IsEmpty()) f.DebitNum = UblText(r, "FactNum");
    }
    // A product code is looked up only for products 3 and 5, the same two for which Missing
    // demands one. A change to this pair has to be made in both places.
    if (trajectId > 0 && f.Product == 3) {
        UblRead(data, r, QStringLiteral("select * from uwvtraject where Ident = :I"), {{QStringLiteral("I"), trajectId}});
        if (!r.IsEmpty()) {
            // A later match overrides an earlier one.
            const auto match = [&](const char* nr, const QString& code) {
                // The test for an empty number keeps an unfilled column from matching an invoice
                // that has no number itself.
                if (!UblText(r, nr).isEmpty() && UblText(r, nr) == f.FactNum) f.ProdCode = code;
            };
            // The order of these calls decides the outcome. If StartFactNr and BonusFactNr both
            // equal this invoice's number, UWVProdCode is set first and BonusProdCode then
            // replaces it.
            match("StartFactNr", UblText(r, "UWVProdCode"));
            match("BonusFactNr", UblText(r, "BonusProdCode"));
            match("BijstelFactNr", UblText(r, "BijstelProdCode"));
            match("TochSuccesFactNr", UblText(r, "TochSuccesProdCode"));
            match("EindFactNr", r.FieldByName(QStringLiteral("Succes")).AsInteger() == 0 ? UblText(r, "EindProdCode")
                                                                                         : UblText(r, "GeenSProdCode"));
        }
    } else if (trajectId > 0 && f.Product == 5) {
        UblRead(data, r, QStringLiteral("select * from uwvjobtraject where Ident = :I"), {{QStringLiteral("I"), trajectId}});
        if (!r.IsEmpty()) {
            const auto match = [&](const char* nr, const QString& code) {
                if (!UblText(r, nr).isEmpty() && UblText(r, nr) == f.FactNum) f.ProdCode = code;
            };
            match("Factuur1Nr", UblText(r, "UWVProdCode"));
            match("Factuur2Nr", UblText(r, "EindProdCode"));
            match("Factuur3Nr", UblText(r, "StripProdCode"));
        }
    }
    // Without settings the supplier fields stay empty. That is not an error here: Missing will
    // name them and Write will refuse the invoice.
    if (FSettings) {
        f.BdrNaam = FSettings->BdrNaam().trimmed();
        f.KvK = FSettings->KvKNummer().trimmed();
        f.VAT = FSettings->VAT().trimmed();
        f.BdrPostAdres = FSettings->BdrPostAdres().trimmed();
        f.BdrAdres = FSettings->BdrAdres().trimmed();
        f.BdrPlaats = FSettings->BdrPlaats().trimmed();
        f.BdrPc = FSettings->BdrPc().trimmed();
        f.BdrTel = FSettings->BdrTel().trimmed();
        f.BdrEMail = FSettings->BdrEMail().trimmed();
        f.BdrBankRek = FSettings->BdrBankRek().trimmed();
    }
    return true;
}

// Returns the labels of the fields still to be filled in, in the user's language; an empty list
// means Document may be called. It gathers all gaps instead of stopping at the first, so the user
// can repair them in one go. Optional data, such as telephone, bank account and the customer's VAT
// number, is not checked. Because Load fills OIN only for FactType 0, other kinds end up in this
// list every time.
QStringList TFUBLFact::Missing(const UblInvoice& f) {
    QStringList m;
    const bool uwv = f.Product == 3 || f.Product == 5;
    // The Dutch profile wants an order (or buyer) reference on every invoice.
    if (f.OrderNr.isEmpty()) m << QStringLiteral("Ordernummer");
    // UWV takes no invoice without its product code.
    if (uwv && f.ProdCode.isEmpty()) m << QStringLiteral("UWV-Productcode");
    if (f.BdrNaam.isEmpty()) m << QStringLiteral("Bedrijfsnaam");
    if (f.KvK.isEmpty()) m << QStringLiteral("Bedrijfs-KvK-nummer");
    if (f.VAT.isEmpty()) m << QStringLiteral("Bedrijfs-VAT-nummer");
    // One of the two addresses is enough, since Document falls back to BdrAdres when BdrPostAdres
    // is empty.
    if (f.BdrPostAdres.isEmpty() && f.BdrAdres.isEmpty()) m << QStringLiteral("Bedrijfs-adres");
    if (f.BdrPlaats.isEmpty()) m << QStringLiteral("Bedrijfs-plaats");
    if (f.BdrPc.isEmpty()) m << QStringLiteral("Bedrijfs-postcode");
    // A Dutch customer needs a KvK or OIN number as its legal identifier. Only commissioners
    // have one; a client with a personal budget or an employer never does.
    if (f.OIN.isEmpty())
        m << (f.FactType == 0 ? QStringLiteral("Opdrachtgever-OIN- of KvK-nummer")
                              : QStringLiteral("KvK- of OIN-nummer van de ontvanger (alleen een opdrachtgever heeft er een)"));
    if (f.Naam.isEmpty()) m << QStringLiteral("Factuur-naam");
    if (f.Adres.isEmpty()) m << QStringLiteral("Factuur-adres");
    if (f.Woonplaats.isEmpty()) m << QStringLiteral("Factuur-woonplaats");
    if (f.Postcode.isEmpty()) m << QStringLiteral("Factuur-postcode");
    if (f.Lines.empty()) m << QStringLiteral("Factuurregels");
    return m;
}

QString TFUBLFact::Refusal(const QStringList& missing) {
    return QStringLiteral("De UBL-factuur is niet aangemaakt, want de volgende factuurgegevens zijn niet ingevuld: ") +
           missing.join(QStringLiteral(", ")) + QStringLiteral(".\nZonder deze gegevens keurt de ontvanger de e-factuur af.");
}

// Number and customer name are cleaned separately because both are free text and could hold
// characters a file name cannot. With number 2024-001, name Klant and 5 March 2024, and nothing to
// clean, the result is Factuur(UBL)_2024-001_Klant_05-03-2024.xml.
QString TFUBLFact::FileName(const UblInvoice& f) {
    return QStringLiteral("Factuur(UBL)_") + TFCvsComProc::CleanUpFilename(f.FactNum) + u'_' +
           TFCvsComProc::CleanUpFilename(f.Naam) + u'_' + f.FactDate.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral(".xml");
}

// Builds the whole document in memory and returns its bytes, without touching disk or database. It
// does not check completeness itself, so Missing should have come back empty first. The UBL
// schemas prescribe the order of child elements, so the calls below cannot be rearranged freely:
// moving one can make the file invalid although all its data is present.
QByteArray TFUBLFact::Document(const UblInvoice& f) {
    const bool credit = f.IsCredit();
    // A credit note states in its document type that money goes back, so its amounts are turned
    // around. Stored lines adding up to -100.00 are written as 100.00, while an ordinary invoice
    // keeps its signs.
    const int sign = credit ? -1 : 1;
    const db::Currency ex = f.BedragEx() * sign;
    const db::Currency vat = f.Vat() * sign;
    // A 0 % invoice is exempt: the standard rate category needs a rate above zero.
    const bool exempt = f.BTW.IsZero();
    const QString cat = exempt ? QStringLiteral("E") : QStringLiteral("S");
    const QString doc = credit ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
    const QString docNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:") + doc + QStringLiteral("-2");

    // The root belongs to the default namespace, which differs between Invoice and CreditNote. The
    // prefixes used in the element names further on must be declared here.
    xml::NsWriter w(doc, {{QString(), docNs},
                          {QStringLiteral("cac"), kUblCac},
                          {QStringLiteral("cbc"), kUblCbc},
                          {QStringLiteral("ext"), QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2")},
                          {QStringLiteral("xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")},
                          {QStringLiteral("ns2"), QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:UnqualifiedDataTypes-2")},
                          {QStringLiteral("ns1"), QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:QualifiedDataTypes-2")},
                          {QStringLiteral("ns3"), QStringLiteral("urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2")}});
    UblTree t(w);
    xml::Node root = w.Root();
    w.SetAttribute(root, QStringLiteral("xsi:schemaLocation"),
                   docNs + QStringLiteral(" http://docs.oasis-open.org/ubl/os-UBL-2.1/xsd/maindoc/UBL-") + doc +
                       QStringLiteral("-2.1.xsd"));
    const QString date = f.FactDate.toString(QStringLiteral("yyyy-MM-dd"));
    t.Text(root, QStringLiteral("cbc:UBLVersionID"), QStringLiteral("2.1"));
    t.Text(root, QStringLiteral("cbc:CustomizationID"), QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:fdc:nen.nl:nlcius:v1.0"));
    t.Text(root, QStringLiteral("cbc:ProfileID"), QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
    t.Text(root, QStringLiteral("cbc:ID"), f.FactNum);
    t.Text(root, QStringLiteral("cbc:IssueDate"), date);
    // addMonths keeps to the calendar and falls back to the last day of a shorter month: 31
    // January gives 28 or 29 February.
    if (!credit) t.Text(root, QStringLiteral("cbc:DueDate"), f.FactDate.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")));
    t.Text(root, credit ? QStringLiteral("cbc:CreditNoteTypeCode") : QStringLiteral("cbc:InvoiceTypeCode"),
           credit ? QStringLiteral("381") : QStringLiteral("380"));
    t.Text(root, QStringLiteral("cbc:Note"), f.Omschrijving);
    t.Text(root, QStringLiteral("cbc:DocumentCurrencyCode"), kUblEur);
    // The wrapper is added only together with its content, as Text alone would leave an empty
    // OrderReference behind.
    if (!f.OrderNr.isEmpty()) t.Text(t.Add(root, QStringLiteral("cac:OrderReference")), QStringLiteral("cbc:ID"), f.OrderNr);
    if (credit && !f.DebitNum.isEmpty())
        t.Text(t.Add(t.Add(root, QStringLiteral("cac:BillingReference")), QStringLiteral("cac:InvoiceDocumentReference")),
               QStringLiteral("cbc:ID"), f.DebitNum);

    // Supplier.
    xml::Node sp = t.Add(t.Add(root, QStringLiteral("cac:AccountingSupplierParty")), QStringLiteral("cac:Party"));
    t.Attr(sp, QStringLiteral("cbc:EndpointID"), f.KvK, QStringLiteral("schemeID"), QStringLiteral("0106"));
    if (!f.KvK.isEmpty()) t.Text(t.Add(sp, QStringLiteral("cac:PartyIdentification")), QStringLiteral("cbc:ID"), f.KvK);
    if (!f.BdrNaam.isEmpty()) t.Text(t.Add(sp, QStringLiteral("cac:PartyName")), QStringLiteral("cbc:Name"), f.BdrNaam);
    t.Address(sp, QStringLiteral("cac:PostalAddress"), f.BdrPostAdres.isEmpty() ? f.BdrAdres : f.BdrPostAdres, f.BdrPlaats, f.BdrPc);
    if (!f.VAT.isEmpty()) {
        xml::Node ts = t.Add(sp, QStringLiteral("cac:PartyTaxScheme"));
        t.Text(ts, QStringLiteral("cbc:CompanyID"), f.VAT);
        t.Text(t.Add(ts, QStringLiteral("cac:TaxScheme")), QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
    }
    xml::Node sl = t.Add(sp, QStringLiteral("cac:PartyLegalEntity"));
    t.Text(sl, QStringLiteral("cbc:RegistrationName"), f.BdrNaam);
    t.Attr(sl, QStringLiteral("cbc:CompanyID"), f.KvK, QStringLiteral("schemeID"), QStringLiteral("0106"));
    if (!f.BdrNaam.isEmpty() || !f.BdrTel.isEmpty() || !f.BdrEMail.isEmpty()) {
        xml::Node c = t.Add(sp, QStringLiteral("cac:Contact"));
        t.Text(c, QStringLiteral("cbc:Name"), f.BdrNaam);
        t.Text(c, QStringLiteral("cbc:Telephone"), f.BdrTel);
        t.Text(c, QStringLiteral("cbc:ElectronicMail"), f.BdrEMail);
    }

    // Customer.
    const QString scheme = IdScheme(f.OIN);
    xml::Node cp = t.Add(t.Add(root, QStringLiteral("cac:AccountingCustomerParty")), QStringLiteral("cac:Party"));
    t.Attr(cp, QStringLiteral("cbc:EndpointID"), f.OIN, QStringLiteral("schemeID"), scheme);
    if (!f.Naam.isEmpty()) t.Text(t.Add(cp, QStringLiteral("cac:PartyName")), QStringLiteral("cbc:Name"), f.Naam);
    t.Address(cp, QStringLiteral("cac:PostalAddress"), f.Adres, f.Woonplaats, f.Postcode);
    if (!f.CustVAT.isEmpty()) {
        xml::Node ts = t.Add(cp, QStringLiteral("cac:PartyTaxScheme"));
        t.Text(ts, QStringLiteral("cbc:CompanyID"), f.CustVAT);
        t.Text(t.Add(ts, QStringLiteral("cac:TaxScheme")), QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
    }
    xml::Node cl = t.Add(cp, QStringLiteral("cac:PartyLegalEntity"));
    t.Text(cl, QStringLiteral("cbc:RegistrationName"), f.Naam);
    // Write refuses an invoice without OIN before it gets here, so the registration address is
    // reached only when Document is called without that check.
    if (!f.OIN.isEmpty())
        t.Attr(cl, QStringLiteral("cbc:CompanyID"), f.OIN, QStringLiteral("schemeID"), scheme);
    else
        t.Address(cl, QStringLiteral("cac:RegistrationAddress"), f.Adres, f.Woonplaats, f.Postcode);

    // The invoice date also serves as the delivery date.
    t.Text(t.Add(root, QStringLiteral("cac:Delivery")), QStringLiteral("cbc:ActualDeliveryDate"), date);
    xml::Node pm = t.Add(root, QStringLiteral("cac:PaymentMeans"));
    t.Text(pm, QStringLiteral("cbc:PaymentMeansCode"), QStringLiteral("57"));
    if (!f.BdrBankRek.isEmpty())
        t.Text(t.Add(pm, QStringLiteral("cac:PayeeFinancialAccount")), QStringLiteral("cbc:ID"), f.BdrBankRek);
    // A credit note has no due date; its terms name the credited invoice instead.
    if (credit)
        t.Text(t.Add(root, QStringLiteral("cac:PaymentTerms")), QStringLiteral("cbc:Note"),
               f.DebitNum.isEmpty() ? QStringLiteral("Creditfactuur")
                                    : QStringLiteral("Creditfactuur van factuur ") + f.DebitNum);

    // Shared by the tax subtotal and the lines, so their category and rate agree by construction.
    // The exemption reason belongs only in the subtotal, which is why the lines pass false.
    const auto category = [&](xml::Node parent, const QString& name, bool withReason) {
        xml::Node c = t.Add(parent, name);
        t.Text(c, QStringLiteral("cbc:ID"), cat);
        t.Text(c, QStringLiteral("cbc:Percent"), Num(f.BTW));
        if (exempt && withReason) t.Text(c, QStringLiteral("cbc:TaxExemptionReason"), QStringLiteral("Vrijgesteld van btw"));
        t.TaxScheme(c);
    };
    xml::Node tt = t.Add(root, QStringLiteral("cac:TaxTotal"));
    t.Amount(tt, QStringLiteral("cbc:TaxAmount"), vat);
    // One subtotal is enough because the invoice has a single rate for all its lines; its amounts
    // therefore equal the totals.
    xml::Node st = t.Add(tt, QStringLiteral("cac:TaxSubtotal"));
    t.Amount(st, QStringLiteral("cbc:TaxableAmount"), ex);
    t.Amount(st, QStringLiteral("cbc:TaxAmount"), vat);
    category(st, QStringLiteral("cac:TaxCategory"), true);

    xml::Node mt = t.Add(root, QStringLiteral("cac:LegalMonetaryTotal"));
    t.Amount(mt, QStringLiteral("cbc:LineExtensionAmount"), ex);
    t.Amount(mt, QStringLiteral("cbc:TaxExclusiveAmount"), ex);
    // Nothing is deducted as prepaid, so the amount to pay equals the total including VAT.
    t.Amount(mt, QStringLiteral("cbc:TaxInclusiveAmount"), ex + vat);
    t.Amount(mt, QStringLiteral("cbc:PayableAmount"), ex + vat);

    const QString itemName = f.HasClient && !f.ClientName.isEmpty() ? f.ClientName : QStringLiteral("Geleverde dienst");
    int pos = 0;
    for (const UblInvoice::Line& l : f.Lines) {
        ++pos;
        // The price stays zero or positive; the sign of a line goes on its quantity, so
        // quantity times price is the line amount in either document.
        const db::Currency price = l.Prijs.RoundTo(2).Abs();
        // Combines the document's sign with that of the price. On an invoice, 2 at -15.00 becomes
        // quantity -2, price 15.00 and amount -30.00. On a credit note the two minus signs cancel
        // out: quantity 2, price 15.00 and amount 30.00.
        const int qtySign = sign * (l.Prijs < db::Currency() ? -1 : 1);
        // The quantity as stored (four decimals for minutes), so quantity times price is the line amount.
        const db::Currency qty = l.Aantal * qtySign;
        xml::Node line = t.Add(root, credit ? QStringLiteral("cac:CreditNoteLine") : QStringLiteral("cac:InvoiceLine"));
        t.Text(line, QStringLiteral("cbc:ID"), QString::number(pos));
        t.Attr(line, credit ? QStringLiteral("cbc:CreditedQuantity") : QStringLiteral("cbc:InvoicedQuantity"),
               TFEditFactuur::QuantityText(qty, false),
               QStringLiteral("unitCode"), QStringLiteral("ZZ"));
        // Computed from the stored quantity and price, not from the adjusted ones above, so it
        // matches what BedragEx adds up for the totals.
        t.Amount(line, QStringLiteral("cbc:LineExtensionAmount"), TFEditFactuur::LineAmount(l.Aantal, l.Prijs) * sign);
        xml::Node item = t.Add(line, QStringLiteral("cac:Item"));
        // Carriage returns separate the parts of a description and become " / ", which keeps it on
        // one line. Client A with the text Advies gives "Klant: A / Advies". A description of only
        // spaces is passed on as empty, so that Text leaves the element out.
        QString desc = (f.HasClient && !f.ClientName.isEmpty() ? QStringLiteral("Klant: ") + f.ClientName + u'\r' : QString()) + l.Oms;
        desc.replace(u'\r', QStringLiteral(" / "));
        t.Text(item, QStringLiteral("cbc:Description"), desc.trimmed().isEmpty() ? QString() : desc);
        t.Text(item, QStringLiteral("cbc:Name"), itemName);
        if (!f.ProdCode.isEmpty())
            t.Text(t.Add(item, QStringLiteral("cac:BuyersItemIdentification")), QStringLiteral("cbc:ID"), f.ProdCode);
        category(item, QStringLiteral("cac:ClassifiedTaxCategory"), false);
        xml::Node pr = t.Add(line, QStringLiteral("cac:Price"));
        t.Amount(pr, QStringLiteral("cbc:PriceAmount"), price);
        t.Attr(pr, QStringLiteral("cbc:BaseQuantity"), QStringLiteral("1"), QStringLiteral("unitCode"), QStringLiteral("ZZ"));
    }
    return w.ToBytes();
}

// Returns the path of the written file, or an empty string when there is none. A refusal or an
// exception is reported to the user; an unknown invoice or an empty path from target ends
// silently. The method argument serves only the log entry, and beforeTelling runs ahead of each
// message.
QString TFUBLFact::Write(int FactId, const std::function<QString(const UblInvoice&)>& target, const QString& method,
                         const std::function<void()>& beforeTelling) {
    const auto tell = [&beforeTelling](const QString& text, int kind) {
        if (beforeTelling) beforeTelling();
        if (FMess) FMess->Message(text, kind);
    };
    try {
        UblInvoice f;
        if (!Load(FactId, f)) return {};
        // A file the receiver's validation refuses is never made: the user is told what to fill in.
        const QStringList missing = Missing(f);
        if (!missing.isEmpty()) {
            tell(Refusal(missing), 0);
            return {};
        }
        // The document is built before target is asked for a path, so the user is not bothered
        // with a save dialog for an invoice that cannot be made.
        const QByteArray bytes = Document(f);
        const QString path = target(f);
        if (path.isEmpty()) return {};
        // QSaveFile writes to a temporary file and puts it in place only on commit. If opening,
        // writing or committing fails, a file already at that path keeps its old content.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(QStringLiteral("Het bestand %1 kon niet geschreven worden: %2")
                                         .arg(QDir::toNativeSeparators(path), file.errorString())
                                         .toStdString());
        return path;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFUBLFact.") + method + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
        tell(QStringLiteral("De UBL-factuur is niet aangemaakt. ") + QString::fromUtf8(e.what()), 1);
        return {};
    }
}

// Returns true only when a file has been written. False covers an unknown invoice, a refusal, a
// cancelled dialog and an error alike; Write has by then shown the message where there is one.
bool TFUBLFact::Genereer(int FactId) {
    // While the progress window runs, input to every other window is dropped: it is stopped before
    // the save dialog and before any message, or the user could not answer them.
    const auto stopProgress = [] {
        if (FProgress) FProgress->Stop();
    };
    if (FProgress) FProgress->StartLoop(10, QStringLiteral("Genereer UBL-facturen ..."));
    const QString path = Write(FactId, [this, stopProgress](const UblInvoice& f) -> QString {
        stopProgress();
        // Without a dialog function the choice counts as cancelled.
        QString chosen = SaveDialog ? SaveDialog(QStringLiteral("Factuur ") + TFCvsComProc::CleanUpFilename(f.FactNum) +
                                                 QStringLiteral(".xml"))
                                    : QString();
        if (chosen.isEmpty()) return {};
        // Adds the extension only when the name has none: "factuur" becomes "factuur.xml", while
        // "factuur.txt" is left as typed.
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".xml");
        return chosen;
    }, QStringLiteral("Genereer"), stopProgress);
    // Covers the exits on which neither the target callback nor a message stopped the window, such
    // as an unknown invoice. After a normal save this is a second call to Stop.
    stopProgress();
    if (path.isEmpty()) return false;
    if (FMess)
        FMess->Message(QStringLiteral("Het volgende bestand is aangemaakt en opgeslagen: ") + QDir::toNativeSeparators(path), 2);
    return true;
}

QString TFUBLFact::GenereerFile(int FactId) { return SaveUBLFile(FactId, TFCvsComProc::DocWorkFolder()); }

// Saves without asking for a path, and an existing file with the same name is replaced. Refusals
// and errors are still shown through Write. Capturing Dir by reference is sound because Write
// calls the function before it returns.
QString TFUBLFact::SaveUBLFile(int FactId, const QString& Dir) {
    return Write(FactId, [&Dir](const UblInvoice& f) {
        // The cleaned name has no separators, so the file stays inside Dir.
        return QDir(Dir).filePath(FileName(f));
    }, QStringLiteral("GenereerPDF"));
}
