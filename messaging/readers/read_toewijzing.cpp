// TFWMOBericht_ReadToewijzing: reading a received allocation message (301) into the indications.
#include "messaging/readers/read_toewijzing.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/readers/allocation_hooks.h"
#include "messaging/readers/wmo_file.h"
#include "messaging/writer/retour_302_320.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/xml/xml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <exception>

// Turns a received 301 into allocation rows of a client, registering the client when needed.
// ReadBericht (fetched text) and Read (a file) both go through DoRead, which parses and checks the
// whole message before it writes, then handles the products one by one. For each product it fills
// WMO_Mess and Product, lets FindClient settle the client and the service, and calls an allocation
// hook to write the row. WMO_Mess and Product are shared by all these steps and still hold the
// last values when the callers make the 302. The result is 0 when something changed, 3 when
// everything recorded was already known, 1 when nothing was recorded and 2 when the message was
// refused.
TFWMOBericht_ReadToewijzing* FWMOBericht_ReadToewijzing = nullptr;

namespace {

const QString kReadToewijzingCR = QStringLiteral("\r");

using wmofile::ComProc;
using wmofile::Enums;
using wmofile::Message;

// Lets the element paths below be written as plain literals; Latin-1 is enough for the standard's
// element names.
xml::Node Node(const xml::Node& root, std::initializer_list<const char*> path) {
    QStringList p;
    for (const char* s : path) p << QString::fromLatin1(s);
    return TFObj_WMO::GetNode(root, p);
}

// Reads the checked values of one message; the first fault is kept with the element's name.
class Checker {
public:
    // Empty means no fault so far. Parse hands it on as TParsed::Error, and DoRead refuses the
    // message when it is filled.
    QString error;

    QDate Date(const xml::Node& n, const QString& what) {
        // A missing date is no fault and becomes NoDate; only a date that is present but cannot be
        // read is reported.
        if (n.IsNull()) return db::NoDate();
        const std::optional<QDate> d = TFObj_WMO::WMODateToStr(n.Text().trimmed());
        if (!d) {
            Fail(what, n.Text());
            return db::NoDate();
        }
        return *d;
    }
    // A whole number (the standard's volumes and cents); 0 when missing.
    qint64 Whole(const xml::Node& n, const QString& what) {
        if (n.IsNull()) return 0;
        // Fifteen digits at most keeps toLongLong from overflowing, and a number of that size
        // still fits a double exactly, which Parse relies on when it stores the volume. Decimals
        // and a plus sign are refused.
        static const QRegularExpression pattern(QStringLiteral("^-?\\d{1,15}$"));
        const QString t = n.Text().trimmed();
        if (!pattern.match(t).hasMatch()) {
            Fail(what, t);
            return 0;
        }
        return t.toLongLong();
    }

    // A code of one of the standard's lists; one it does not know is a fault, never its first code.
    void Code(EnumTable table, const QString& code, const QString& what) {
        // A missing code passes, since not each product has to carry a unit or frequency.
        if (code.isEmpty()) return;
        bool found = false;
        Enums().CodeToEnum(table, code, &found);
        // The found flag decides, not the returned number, which alone cannot tell an unknown code
        // from a known one.
        if (!found && error.isEmpty())
            error = QStringLiteral("Het bericht bevat bij ") + what + QStringLiteral(" de onbekende code \"") + code +
                    QStringLiteral("\". Het bericht is niet ingelezen.");
    }

private:
    void Fail(const QString& what, const QString& text) {
        // Later faults are dropped, so the user sees the first one in the order in which Parse
        // reads the elements.
        if (error.isEmpty())
            error = QStringLiteral("Het bericht bevat bij ") + what + QStringLiteral(" de ongeldige waarde \"") + text +
                    QStringLiteral("\". Het bericht is niet ingelezen.");
    }
};

// Only a missing element gives the fallback; an element that is present but empty gives empty
// text.
QString TextOr(const xml::Node& n, const QString& fallback) { return n.IsNull() ? fallback : n.Text(); }

}  // namespace

TFWMOBericht_ReadToewijzing::TFWMOBericht_ReadToewijzing(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FWMOBericht_ReadToewijzing"));
}

TFWMOBericht_ReadToewijzing::~TFWMOBericht_ReadToewijzing() {
    // Guards against a second object clearing the pointer of the shared one.
    if (FWMOBericht_ReadToewijzing == this) FWMOBericht_ReadToewijzing = nullptr;
}

TFWMOBericht_ReadToewijzing* TFWMOBericht_ReadToewijzing::Instance() {
    if (!FWMOBericht_ReadToewijzing) FWMOBericht_ReadToewijzing = new TFWMOBericht_ReadToewijzing;
    return FWMOBericht_ReadToewijzing;
}

// Reads the message into a TParsed without touching the database or WMO_Mess, so DoRead can still
// refuse it with nothing changed. Faults do not stop the parsing; they gather in the Checker, and
// p.Error is set once at the end.
TFWMOBericht_ReadToewijzing::TParsed TFWMOBericht_ReadToewijzing::Parse(const xml::Node& Root) {
    TParsed p;
    Checker c;
    p.Code = wmofile::BerichtCode(Root);
    TWMOMess& h = p.Header;
    // Any code other than 414 gives 0 here, also one that is no 301; DoRead refuses those before
    // it uses the value.
    h.Volwassen = p.Code == 414 ? 1 : 0;
    h.GemCode = Node(Root, {"Header", "Afzender"}).Text().trimmed();
    h.BerichtId = Node(Root, {"Header", "BerichtIdentificatie", "Identificatie"}).Text().trimmed();
    h.BerichtDatum = c.Date(Node(Root, {"Header", "BerichtIdentificatie", "Dagtekening"}), QStringLiteral("Dagtekening"));
    h.BasisschemaXsdVersie = Node(Root, {"Header", "XsdVersie", "BasisschemaXsdVersie"}).Text().trimmed();
    h.BerichtXsdVersie = Node(Root, {"Header", "XsdVersie", "BerichtXsdVersie"}).Text().trimmed();
    h.BSN = Node(Root, {"Client", "Bsn"}).Text().trimmed();
    const xml::Node geb = Node(Root, {"Client", "Geboortedatum", "Datum"});
    // Remembered separately because a missing birth date is stored as NoDate; FindClient must not
    // write that to the client.
    p.HasGebDatum = !geb.IsNull();
    h.GebDatum = c.Date(geb, QStringLiteral("Geboortedatum"));

    for (xml::Node tp = Node(Root, {"Client", "ToegewezenProducten", "ToegewezenProduct"}); !tp.IsNull();
         tp = tp.NextSibling(QStringLiteral("ToegewezenProduct"))) {
        TProduct prod;
        TWMOMess& m = prod.Mess;
        m.ToeWijzingsNr = tp.Child(QStringLiteral("ToewijzingNummer")).Text().trimmed();
        // Added to the element name in a fault, for example "Einddatum (toewijzing 123)", so the
        // user can tell which product is wrong.
        const QString where = QStringLiteral(" (toewijzing ") + m.ToeWijzingsNr + u')';
        m.WijzigReden = tp.Child(QStringLiteral("RedenWijziging")).Text().trimmed();
        m.RefAanbieder = tp.Child(QStringLiteral("ReferentieAanbieder")).Text().trimmed();
        m.ProdCat = Node(tp, {"Product", "Categorie"}).Text().trimmed();
        m.ProdCode = Node(tp, {"Product", "Code"}).Text().trimmed();
        m.ToewijzingsDate = c.Date(tp.Child(QStringLiteral("Toewijzingsdatum")), QStringLiteral("Toewijzingsdatum") + where);
        m.BeginDate = c.Date(tp.Child(QStringLiteral("Ingangsdatum")), QStringLiteral("Ingangsdatum") + where);
        m.EindDate = c.Date(tp.Child(QStringLiteral("Einddatum")), QStringLiteral("Einddatum") + where);
        m.Eenheid = Node(tp, {"Omvang", "Eenheid"}).Text().trimmed();
        m.Frequentie = Node(tp, {"Omvang", "Frequentie"}).Text().trimmed();
        c.Code(Enum_Eenheid, m.Eenheid, QStringLiteral("Eenheid") + where);
        c.Code(Enum_Frequentie, m.Frequentie, QStringLiteral("Frequentie") + where);
        // Read as a whole number first; the unit then decides the scale. With the euro unit 12550
        // becomes 125.50, with another unit it stays 12550.
        const qint64 volume = c.Whole(Node(tp, {"Omvang", "Volume"}), QStringLiteral("Volume") + where);
        // The euro unit's volume is in cents.
        m.Volume = Enums().CodeToEnum(Enum_Eenheid, m.Eenheid) == 83 ? volume / 100.0 : double(volume);
        m.Commentaar = TextOr(tp.Child(QStringLiteral("Commentaar")), QStringLiteral("---"));
        const xml::Node budget = tp.Child(QStringLiteral("Budget"));
        const qint64 cents = c.Whole(budget, QStringLiteral("Budget") + where);
        // Scale / 100 is the number of raw currency units in one cent, so the amount is converted
        // in whole numbers without rounding through a double.
        m.Budget = db::Currency::FromRaw(cents * (db::Currency::Scale / 100));
        // This flag picks the route in DoRead. A budget of 0 is treated like a missing one: as an
        // ordinary allocation.
        prod.HasBudget = cents != 0;
        p.Products << prod;
    }
    p.Error = c.error;
    return p;
}

// The route without a file. The two ids are reset first, so a caller never sees values from an
// earlier message; ClientId and RetourBericht are filled only on result 0, while VerzoekId can be
// set on other results too.
int TFWMOBericht_ReadToewijzing::ReadBericht(const QString& Bericht, QString& RetourBericht, int& ClientId,
                                            int& VerzoekId) {
    ClientId = 0;
    VerzoekId = 0;
    const int result = DoRead(Bericht.toUtf8(), &VerzoekId);
    if (result == 0) {
        ClientId = WMO_Mess.ClientId;
        // DoRead has already offered the file to the document store, so the working copy is not
        // kept on this route. Read leaves it, because its question to the user names the path.
        if (!LocalFile.isEmpty()) QFile::remove(LocalFile);
        RetourBericht = TFWMORetourBericht::Gen302Bericht(WMO_Mess, Product);
    }
    return result;
}

// The route for a file chosen by hand. A file that cannot be read gives 2, the same result as a
// refused message. The 302 is made only after result 0 and only when the user agrees.
int TFWMOBericht_ReadToewijzing::Read(const QString& FileName) {
    QByteArray bytes;
    try {
        bytes = wmofile::ReadBytes(FileName);
    } catch (const xml::XmlError& e) {
        Message(e.Message(), 1);
        return 2;
    }
    const int result = DoRead(bytes, nullptr);
    if (result == 0 &&
        Message(QStringLiteral("Nieuwe/gewijzigde indicatie(s) voor client ") + ComProc().GetClientName(WMO_Mess.ClientId) +
                    QStringLiteral(" zijn ingelezen en het toewijzigsbericht is opgeslagen in documenten(") +
                    QDir::toNativeSeparators(LocalFile) + QStringLiteral(").") + kReadToewijzingCR +
                    QStringLiteral("Wil je ook een bijbehorend retourbericht(302) aanmaken en opslaan?"),
                3, 1) == 6)
        TFWMORetourBericht::GenWMO302FromWMO301(WMO_Mess, Product);
    return result;
}

int TFWMOBericht_ReadToewijzing::DoRead(const QByteArray& Xml, int* VerzoekId) {
    // Reset before the first return, so after a refused message neither field describes the
    // previous document.
    LocalFile.clear();
    DocumentFiled = false;
    if (!FData) return 2;
    // 1, 2: version and kind.
    xml::Document doc;
    // A text that cannot be parsed or fails the check ends here, before Parse looks at any
    // element.
    if (!wmofile::ParseChecked(Xml, doc, QStringLiteral("TFWMOBericht_ReadToewijzing.Read"))) return 2;
    const xml::Node root = doc.Root();
    const TParsed parsed = Parse(root);
    // Tells the user that an allocation led to no change. The client's name is looked up with the
    // BSN from this message, as WMO_Mess may not have been filled yet.
    auto noChanges = [&](const QString& nr) {
        Message(QStringLiteral("Er zijn naar aanleiding van dit toewijzingbericht voor toewijzing ") + nr +
                    QStringLiteral(" geen wijzigingen in orvat doorgevoerd voor Client ") +
                    ComProc().GetClientNameBSN(parsed.Header.BSN) + u'.',
                2);
    };
    if (parsed.Code != 414 && parsed.Code != 436) {
        Message(QStringLiteral("Het bericht in geen geldig WMO301 of JW301 toewijzingbericht."), 1);
        noChanges(WMO_Mess.ToeWijzingsNr);
        return 2;
    }
    // The whole message is checked before anything changes.
    if (!parsed.Error.isEmpty()) {
        Message(parsed.Error, 1);
        return 2;
    }

    // 3, 4, 5: header, commissioner, client.
    int result = 1;
    const TWMOMess& h = parsed.Header;
    WMO_Mess.Volwassen = h.Volwassen;
    if (!h.GemCode.isEmpty()) WMO_Mess.GemCode = h.GemCode;
    // The commissioner is looked up by municipality code and 0 means unknown. Stopping here keeps
    // products from being written without a commissioner.
    WMO_Mess.OpdrId = wmofile::OpdrOfGemCode(WMO_Mess.GemCode);
    if (WMO_Mess.OpdrId == 0) {
        Message(QStringLiteral("Een opdrachtgever met gemeente-code \"") + WMO_Mess.GemCode +
                    QStringLiteral("\" komt niet voor in orvat."),
                1);
        noChanges(parsed.Products.isEmpty() ? QString() : parsed.Products.last().Mess.ToeWijzingsNr);
        return 1;
    }
    if (!h.BerichtId.isEmpty()) WMO_Mess.BerichtId = h.BerichtId;
    WMO_Mess.BerichtDatum = h.BerichtDatum;
    if (!h.BSN.isEmpty()) WMO_Mess.BSN = h.BSN;
    WMO_Mess.GebDatum = h.GebDatum;
    WMO_Mess.BasisschemaXsdVersie = h.BasisschemaXsdVersie;
    WMO_Mess.BerichtXsdVersie = h.BerichtXsdVersie;

    // 6: the products, in the message's order.
    db::Query QIndHist(&FData->DBConnection);
    // One query object serves all products; it is reopened for each with the client's current
    // rows, and the hooks receive it with indhistory as its update table.
    QIndHist.SetUpdateTable(QStringLiteral("indhistory"));
    for (const TProduct& prod : parsed.Products) {
        const TWMOMess& m = prod.Mess;
        // The hooks, FindClient and the 302 all read the product from WMO_Mess, so these fields
        // must be copied before any of them is called.
        WMO_Mess.ToeWijzingsNr = m.ToeWijzingsNr;
        WMO_Mess.WijzigReden = m.WijzigReden;
        WMO_Mess.RefAanbieder = m.RefAanbieder;
        WMO_Mess.ProdCat = m.ProdCat;
        WMO_Mess.ProdCode = m.ProdCode;
        WMO_Mess.ToewijzingsDate = m.ToewijzingsDate;
        WMO_Mess.BeginDate = m.BeginDate;
        WMO_Mess.EindDate = m.EindDate;
        WMO_Mess.Eenheid = m.Eenheid;
        WMO_Mess.Volume = m.Volume;
        WMO_Mess.Frequentie = m.Frequentie;
        WMO_Mess.Commentaar = m.Commentaar;
        WMO_Mess.Budget = m.Budget;

        // Declared inside the loop so that one product's outcome cannot leak into the next. The
        // hook's return value says whether the allocation was recorded, and unchanged whether it
        // was there already.
        bool recorded = false;
        bool unchanged = false;
        try {
            if (prod.HasBudget) {
                Product = 0;
                if (FindClient(root, parsed, Product, true)) {
                    // Only budget rows are offered to this hook; the other branch selects Budget =
                    // 0, so the two sorts of allocation never mix. An empty result is no obstacle,
                    // as a new client has no rows yet.
                    FData->SetSQL(QIndHist,
                                  QStringLiteral("select * from indhistory where Client_Id = :C and Deleted = 0 and Budget <> 0"),
                                  {{QStringLiteral("C"), WMO_Mess.ClientId}});
                    // The hook is tested before the call; when it is unset, the product counts as
                    // not recorded.
                    recorded = allochooks::InsertGenToewijzing &&
                               allochooks::InsertGenToewijzing(QIndHist, WMO_Mess, Product, &unchanged);
                }
            } else {
                db::Query q(&FData->DBConnection);
                if (!FData->SetSQL(q, QStringLiteral("select Product from ondersteuning where Uren_ProdCode = :P order by Ident limit 1"),
                                   {{QStringLiteral("P"), m.ProdCode}})) {
                    Message(QStringLiteral("De productcode ") + m.ProdCode + QStringLiteral(" komt niet voor in orvat."), 1);
                    // Skips just this product; the result reached so far stands and the next
                    // product is still handled.
                    continue;
                }
                // Reduces the product to two values, 0 or 6. FindClient uses the difference to
                // choose between the pZin and pOMD sides.
                Product = q.FieldByName(QStringLiteral("Product")).AsInteger() == 0 ? 0 : 6;
                if (FindClient(root, parsed, Product, false)) {
                    FData->SetSQL(QIndHist,
                                  QStringLiteral("select * from indhistory where Client_Id = :C and Deleted = 0 and Budget = 0"),
                                  {{QStringLiteral("C"), WMO_Mess.ClientId}});
                    recorded = allochooks::InsertToewijzing &&
                               allochooks::InsertToewijzing(QIndHist, WMO_Mess, Product, &unchanged);
                }
            }
        } catch (const std::exception& e) {
            // One product that cannot be written does not stop the others.
            FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadToewijzing.Read>: ") + QString::fromUtf8(e.what()));
            Message(QStringLiteral("De toewijzing ") + m.ToeWijzingsNr + QStringLiteral(" kon niet verwerkt worden."), 1);
            recorded = false;
        }
        // One real change is enough for 0, and 0 is never lowered again. Products that are
        // unchanged, changed and unchanged take the result from 1 to 3, then to 0, where it stays.
        if (recorded && !unchanged) result = 0;
        if (recorded && unchanged && result != 0) result = 3;
    }

    // 9: the answered request.
    if (!WMO_Mess.RefAanbieder.isEmpty()) {
        db::Query q(&FData->DBConnection);
        int verzoek = 0;
        if (FData->SetSQL(q, QStringLiteral("select Vz_Id from verzoektw where Referentie = :R order by Ident limit 1"),
                          {{QStringLiteral("R"), WMO_Mess.RefAanbieder}}))
            verzoek = q.FieldByName(QStringLiteral("Vz_Id")).AsInteger();
        else if (FData->SetSQL(q, QStringLiteral("select Ident from verzoek where Referentie = :R order by Ident limit 1"),
                               {{QStringLiteral("R"), WMO_Mess.RefAanbieder}}))
            verzoek = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        if (verzoek > 0) {
            FData->WriteQuery(QStringLiteral("update verzoek set Status = 6 where Ident = :I"), {{QStringLiteral("I"), verzoek}});
            // Read passes no pointer: the request's status is then updated just the same, but its
            // id is not handed back.
            if (VerzoekId) *VerzoekId = verzoek;
        }
    }

    // 10: the message as a client document; the name's parts from the message made safe.
    if (result == 0) {
        // The identity comes from the message, so it goes through FileNamePart before it becomes
        // part of a path.
        LocalFile = QDir(TFCvsComProc::DocWorkFolder())
                        .filePath(QStringLiteral("Toewijzingsbericht_") + wmobericht::FileNamePart(WMO_Mess.BerichtId) +
                                  QStringLiteral(".xml"));
        TFCvsComProc::MakeFile(LocalFile, QString::fromUtf8(Xml));
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        DocumentFiled =
            FEditDoc->Ins(WMO_Mess.ClientId, 0, 5, 3, 0, 0, 4, 0, QStringLiteral("Cl"), LocalFile, true, false, true, true) > 0;
    } else if (result != 3) {
        noChanges(WMO_Mess.ToeWijzingsNr);
    }
    return result;
}

// Sets WMO_Mess.ClientId and, for a product without budget, the service and the amount. It tries
// three things in order: a client already in the service, a client known by BSN but not yet in it,
// and a new client. False means the product must be skipped.
bool TFWMOBericht_ReadToewijzing::FindClient(const xml::Node& Root, const TParsed& P, int ProductCode, bool Budget) {
    // Without a citizen service number no client can be found or registered.
    if (WMO_Mess.BSN.trimmed().isEmpty()) return false;
    // The column name limits the search to clients of this service; 0 therefore does not yet mean
    // that the person is unknown.
    WMO_Mess.ClientId = ComProc().GetClientId(WMO_Mess.BSN, ProductCode != 0 ? QStringLiteral("pOMD") : QStringLiteral("pZin"));
    if (WMO_Mess.ClientId == 0) {
        db::Query q(&FData->DBConnection);
        // The same key expression is applied to the column and to the value sent, so both are
        // compared in one form.
        if (FData->SetSQL(q,
                          QStringLiteral("select Ident from clienten where %1 = %2 order by Ident limit 1")
                              .arg(TFCvsComProc::BSNKeySql(QStringLiteral("BSN")),
                                   TFCvsComProc::BSNKeySql(QStringLiteral(":B"))),
                          {{QStringLiteral("B"), WMO_Mess.BSN}}) &&
            !q.IsEmpty())
            WMO_Mess.ClientId = q.FieldByName(QStringLiteral("Ident")).AsInteger();
        else if (!RegisterClient(Root))
            return false;
        // Added to the service, in intake, with a personal plan.
        const bool omd = ProductCode != 0;
        FData->WriteQuery(QStringLiteral("update clienten set ") + (omd ? QStringLiteral("pOMD") : QStringLiteral("pZin")) +
                              QStringLiteral(" = 1 where Ident = :I"),
                          {{QStringLiteral("I"), WMO_Mess.ClientId}});
        // The service record has to be there before the status update below, which would otherwise
        // find no row to change.
        if (omd) FData->OMDCheckAdd(WMO_Mess.ClientId);
        else FData->OZLCheckAdd(WMO_Mess.ClientId);
        FData->WriteQuery(QStringLiteral("update ") + (omd ? QStringLiteral("omd") : QStringLiteral("zin")) +
                              QStringLiteral(" set Status = 0 where Client_Id = :I"),
                          {{QStringLiteral("I"), WMO_Mess.ClientId}});
        if (!FEditPP) FEditPP = new TFEditPP;
        FEditPP->Insert(WMO_Mess.ClientId, omd ? 6 : 0);
    }
    // Fills in a birth date only where the record still has the placeholder 2000-01-01; a date
    // entered earlier is not overwritten.
    if (P.HasGebDatum)
        FData->WriteQuery(QStringLiteral("update clienten set GebDatum = :D where Ident = :I and GebDatum = '2000-01-01'"),
                          {{QStringLiteral("D"), P.Header.GebDatum}, {QStringLiteral("I"), WMO_Mess.ClientId}});
    // A budget allocation needs no service, unit or amount, so it stops here with the client
    // found.
    if (Budget) return true;

    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select o.Ident, t.Eenheid from ondersteuning o left join product_tarief t on "
                                      "t.Source_Id = o.Ident where o.Uren_ProdCode = :P order by t.StartDatum desc"),
                       {{QStringLiteral("P"), WMO_Mess.ProdCode}})) {
        Message(QStringLiteral("De productcode ") + WMO_Mess.ProdCode + QStringLiteral(" komt niet voor in orvat."), 1);
        return false;
    }
    const int eh = Enums().CodeToEnum(Enum_Eenheid, WMO_Mess.Eenheid);
    // The fallback is the first row, the one with the latest tariff start. Suppose the rows are
    // service 12 with unit 4, then service 15 with unit 1: a message with unit 1 gets 15, and one
    // with unit 9 gets 12.
    int oIdent = q.FieldByName(QStringLiteral("Ident")).AsInteger();
    for (q.First(); !q.Eof(); q.Next())
        if (!q.FieldByName(QStringLiteral("Eenheid")).IsNull() && q.FieldByName(QStringLiteral("Eenheid")).AsInteger() == eh) {
            oIdent = q.FieldByName(QStringLiteral("Ident")).AsInteger();
            break;
        }
    WMO_Mess.O_Ident = oIdent;
    WMO_Mess.UrenBB = 0;
    // Computes the amount over the whole term from the frequency, the volume and the two dates;
    // Parse has already refused unknown frequency codes.
    WMO_Mess.Aantal = TFObj_WMO::LooptijdVolume(Enums().CodeToEnum(Enum_Frequentie, WMO_Mess.Frequentie), WMO_Mess.Volume,
                                                WMO_Mess.BeginDate, WMO_Mess.EindDate);
    return true;
}

// Adds a client from the message's Client element. Number check, question and region choice all
// come before the insert, so refusing or cancelling at any of them leaves no half-filled client
// behind. The other columns are then filled one by one.
bool TFWMOBericht_ReadToewijzing::RegisterClient(const xml::Node& Root) {
    // Only a real citizen service number may become a new client.
    if (!TFCvsComProc::BSNCheck(WMO_Mess.BSN.trimmed())) {
        Message(QStringLiteral("Het BSN \"") + WMO_Mess.BSN +
                    QStringLiteral("\" in het bericht is geen geldig burgerservicenummer (elfproef). Er is geen "
                                   "client toegevoegd en het bericht is niet ingelezen."),
                1);
        return false;
    }
    const xml::Node client = Root.Child(QStringLiteral("Client"));
    auto text = [&](std::initializer_list<const char*> path) { return Node(client, path); };
    QString name;
    // Builds the name for the question from the parts that are present, each followed by a space:
    // Jan, de and Vries give "Jan de Vries".
    for (const xml::Node& n : {text({"Naam", "Voornamen"}), text({"Naam", "Geslachtsnaam", "Voorvoegsel"})})
        if (!n.IsNull()) name += n.Text() + u' ';
    if (const xml::Node n = text({"Naam", "Geslachtsnaam", "Achternaam"}); !n.IsNull()) name += n.Text();
    if (Message(QStringLiteral("Een client ") + name + QStringLiteral(" met BSN \"") + WMO_Mess.BSN +
                    QStringLiteral("\" komt niet voor in orvat. Client toevoegen?"),
                1, 1) != 6)
        return false;
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    int regio = 0;
    if (!FObj_Regio->GetSelectedRegio(regio)) return false;

    QString bsn = WMO_Mess.BSN;
    bsn.remove(u';');
    if (!FData->WriteQuery(QStringLiteral("insert into clienten (BSN, Regio_Id) values (:B, :R)"),
                           {{QStringLiteral("B"), bsn}, {QStringLiteral("R"), regio}}))
        return false;
    // Must directly follow the insert, because a later insert would change the last id. All
    // updates below use this value as their key.
    WMO_Mess.ClientId = FData->GetLastIdent();
    if (WMO_Mess.ClientId <= 0) return false;

    // Writes one column, and only when its element is in the message, so a missing element leaves
    // the column as the insert made it. The column name is joined into the SQL and must stay a
    // literal from this code; the value is bound.
    auto set = [&](const char* column, const xml::Node& n, const QVariant& value) {
        if (n.IsNull()) return;
        FData->WriteQuery(QStringLiteral("update clienten set ") + QString::fromLatin1(column) +
                              QStringLiteral(" = :V where Ident = :I"),
                          {{QStringLiteral("V"), value}, {QStringLiteral("I"), WMO_Mess.ClientId}});
    };
    auto setText = [&](const char* column, std::initializer_list<const char*> path) {
        const xml::Node n = text(path);
        set(column, n, n.Text());
    };
    const xml::Node geslacht = client.Child(QStringLiteral("Geslacht"));
    const QString g = geslacht.Text().trimmed();
    set("Geslacht", geslacht, g == QLatin1String("1") ? QStringLiteral("M") : g == QLatin1String("2") ? QStringLiteral("V") : QStringLiteral("-"));
    setText("Achternaam", {"Naam", "Geslachtsnaam", "Achternaam"});
    const xml::Node geb = text({"Geboortedatum", "Datum"});
    // Runs before the birth date update in FindClient, which then finds no placeholder left when
    // the message had a date.
    if (const std::optional<QDate> d = TFObj_WMO::WMODateToStr(geb.Text().trimmed())) set("GebDatum", geb, *d);
    setText("AchternaamTV", {"Naam", "Geslachtsnaam", "Voorvoegsel"});
    setText("VoorNamen", {"Naam", "Voornamen"});
    // The message's first names fill both the first names and the calling name.
    setText("Roepnaam", {"Naam", "Voornamen"});
    setText("Voorletters", {"Naam", "Voorletters"});
    setText("NaamPartner", {"Naam", "Partnernaam", "Achternaam"});
    setText("VoorvoegselPartner", {"Naam", "Partnernaam", "Voorvoegsel"});
    // NaamGebruik 1 to 4 are the client record's orders of naming.
    const xml::Node gebruik = text({"Naam", "NaamGebruik"});
    // Missing or non-numeric text converts to 0 and falls outside the range, so the column is left
    // alone.
    if (const int code = gebruik.Text().trimmed().toInt(); code >= 1 && code <= 4) set("NaamCode2", gebruik, code);
    // The address registered in the BRP (Soort 01) comes first, else the first one sent.
    xml::Node contact = Node(client, {"Contactgegevens", "Contact"});
    // Starts from the first contact and replaces it only when one of sort 01 turns up; all address
    // fields, the phone number and the mail address then come from that one contact.
    for (xml::Node c = contact; !c.IsNull(); c = c.NextSibling(QStringLiteral("Contact")))
        if (c.Child(QStringLiteral("Soort")).Text().trimmed() == QLatin1String("01")) {
            contact = c;
            break;
        }
    const auto setContact = [&](const char* column, std::initializer_list<const char*> path) {
        const xml::Node n = Node(contact, path);
        set(column, n, n.Text());
    };
    setContact("HuisNr", {"Adres", "Huis", "Huisnummer"});
    const QString letter = Node(contact, {"Adres", "Huis", "Huisletter"}).Text().trimmed();
    const QString toevoeging = Node(contact, {"Adres", "Huis", "HuisnummerToevoeging"}).Text().trimmed();
    // Letter and addition share one column: "A" and "2" become "A 2", and "A" alone stays "A"
    // without a trailing space. The Huis element is passed only to show that there is something to
    // write.
    if (!letter.isEmpty() || !toevoeging.isEmpty())
        set("HuisNrToev", Node(contact, {"Adres", "Huis"}),
            letter + (!letter.isEmpty() && !toevoeging.isEmpty() ? QStringLiteral(" ") : QString()) + toevoeging);
    setContact("Postcode", {"Adres", "Postcode"});
    setContact("Straatnaam", {"Adres", "Straatnaam"});
    setContact("Woonplaats", {"Adres", "Plaatsnaam"});
    setContact("Tel", {"Telefoon", "Telefoon01", "Telefoonnummer"});
    setContact("eMail", {"Emailadres"});
    return true;
}
