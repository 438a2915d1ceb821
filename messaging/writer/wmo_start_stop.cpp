// TFWMOBericht_GenBericht: the start (305) and stop (307) of care messages of one allocation.
#include "messaging/writer/wmo_bericht_gen.h"

#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/code_lists.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/messages.h"

#include <optional>

namespace {

int WmoStartStopMessage(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

QString WmoStartStopStr(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsString().trimmed(); }
int WmoStartStopInt(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsInteger(); }
QDate WmoStartStopDate(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsDate(); }

// The municipality of the allocation's commissioner: the caller's joined column when it has one,
// else the commissioner row itself.
QString GemCodeOf(const db::Dataset& QInd) {
    if (const db::Field* f = QInd.FindField(QStringLiteral("GemCode")); f && !f->AsString().trimmed().isEmpty())
        return f->AsString().trimmed();
    return TFWMOBericht_GenBericht::OpdrGemCode(WmoStartStopInt(QInd, "Opdr_Id"));
}

// One "StartProduct" or "StopProduct" as it goes out. Its key is ToewijzingNummer, Product and
// Begindatum, for a stop record also RedenBeeindiging and Einddatum.
struct ProductRecord {
    QDate Begindatum;
    std::optional<QString> Reden;  // 307 only
    QDate Einddatum;               // 307 only
    QString Status;                // "1" new, "3" remove
};

bool Filled(const QDate& d) { return d.isValid() && d != db::NoDate(); }

QDate DateOr(const db::Dataset& Q, const char* name, const QDate& fallback) {
    if (const db::Field* f = Q.FindField(QLatin1String(name)); f && Filled(f->AsDate())) return f->AsDate();
    return fallback;
}

// The checks of one record, each failure told; false when the record cannot be written. They
// run before anything is drawn or written, for every record of the message. Earlier names the
// earlier message a removal record repeats ("" for the new record).
bool CheckProduct(const db::Dataset& QInd, const ProductRecord& r, const QString& ClientName,
                  const QString& Earlier = {}) {
    bool complete = true;
    auto fail = [&](const QString& text) {
        WmoStartStopMessage(text + QStringLiteral(" Het bericht wordt niet gegenereerd."), 1);
        complete = false;
    };
    const bool volwassen = QInd.FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
    const QString nr = WmoStartStopStr(QInd, "ToewijzingNummer");
    const QString cat = WmoStartStopStr(QInd, "ProdCat");
    const QString code = WmoStartStopStr(QInd, "ProdCode");
    if (nr.isEmpty())
        fail(QStringLiteral("ToewijzingNummer is niet gevuld!"));
    else if (Earlier.isEmpty() && !wmobericht::IsNummer(nr))
        // The number is the municipality's key of the allocation: it goes as it was allocated.
        fail(QStringLiteral("ToewijzingNummer \"%1\" van client %2 is geen nummer van 1 tot 9 cijfers!").arg(nr, ClientName));
    if (cat.isEmpty())
        fail(QStringLiteral("Productcategorie is niet gevuld!"));
    else if (Earlier.isEmpty() && cat.size() > wmobericht::kMaxProductCategorie)
        fail(QStringLiteral("Productcategorie \"%1\" van client %2 is langer dan 2 tekens!").arg(cat, ClientName));
    else if (const QString written = wmobericht::FormatProductCategorie(cat);
             Earlier.isEmpty() && !codelijst::InLijst(volwassen, u"Product/Categorie", written))
        // Both records carry the allocation's one category: checked once, with the new record.
        fail(codelijst::Fout(volwassen, QStringLiteral("Productcategorie"), written, QStringLiteral(" van client ") + ClientName));
    // A budget allocation is complete without a product code.
    if (code.isEmpty() && QInd.FieldByName(QStringLiteral("Budget")).AsFloat() == 0)
        fail(QStringLiteral("Productcode is niet gevuld!"));
    else if (Earlier.isEmpty() && code.size() > wmobericht::kMaxProductCode)
        fail(QStringLiteral("Productcode \"%1\" van client %2 is langer dan 5 tekens!").arg(code, ClientName));
    const QString missing = Earlier.isEmpty() ? QStringLiteral(" is niet gevuld!")
                                              : QStringLiteral(" van het vorige ") + Earlier + QStringLiteral(" is niet bekend!");
    if (!Filled(r.Begindatum)) fail(QStringLiteral("De begindatum") + missing);
    if (r.Reden) {
        if (r.Reden->isEmpty())
            fail(QStringLiteral("De reden van stoppen is niet gevuld!"));
        else if (!codelijst::InLijst(volwassen, u"RedenBeeindiging", *r.Reden))
            fail(codelijst::Fout(volwassen, QStringLiteral("RedenBeeindiging"), *r.Reden,
                                 Earlier.isEmpty() ? QString() : QStringLiteral(" van het vorige ") + Earlier));
        if (!Filled(r.Einddatum)) fail(QStringLiteral("De einddatum") + missing);
    }
    return complete;
}

// A correction: the removal record must be another record than the new one, or the municipality
// holds two records with one key.
bool CheckDistinct(const ProductRecord& removed, const ProductRecord& added, const char* text) {
    if (removed.Begindatum != added.Begindatum || removed.Reden != added.Reden || removed.Einddatum != added.Einddatum)
        return true;
    WmoStartStopMessage(QString::fromUtf8(text), 1);
    return false;
}

void WriteProduct(TWMODocument& Doc, xml::Node Parent, const QString& Element, const db::Dataset& QInd,
                  const ProductRecord& r) {
    const xml::Node p = Doc.Msg(Parent, Element);
    Doc.Msg(p, QStringLiteral("ToewijzingNummer"), WmoStartStopStr(QInd, "ToewijzingNummer"));
    const xml::Node product = Doc.Msg(p, QStringLiteral("Product"));
    Doc.Base(product, QStringLiteral("Categorie"), wmobericht::FormatProductCategorie(WmoStartStopStr(QInd, "ProdCat")));
    if (const QString code = WmoStartStopStr(QInd, "ProdCode"); !code.isEmpty()) Doc.Base(product, QStringLiteral("Code"), code);
    // Optional, and left out rather than sent as the empty date.
    if (const QDate ingang = WmoStartStopDate(QInd, "BeginDate"); Filled(ingang))
        Doc.Msg(p, QStringLiteral("ToewijzingIngangsdatum"), wmobericht::FormatDate(ingang));
    Doc.Msg(p, QStringLiteral("Begindatum"), wmobericht::FormatDate(r.Begindatum));
    if (r.Reden) {
        Doc.Msg(p, QStringLiteral("RedenBeeindiging"), *r.Reden);
        Doc.Msg(p, QStringLiteral("Einddatum"), wmobericht::FormatDate(r.Einddatum));
    }
    Doc.Msg(p, QStringLiteral("StatusAanlevering"), r.Status);
}

// What a 305 and a 307 share once their records are made: the checks, the identity, the message
// with the removal record first on a correction, and its output. Kind is "Start" or "Stop".
QString WriteStartStop(TFWMOBericht_GenBericht& G, db::Dataset& QInd, const TWMOVariant& v, const QString& gemCode,
                       bool Correctie, const ProductRecord& removed, const ProductRecord& added,
                       const char* distinctText, const QString& Kind, bool InFile) {
    bool complete = true;
    if (Correctie) {
        complete = CheckProduct(QInd, removed, G.ClientName(), Kind.toLower() + QStringLiteral("bericht"));
        if (complete) complete = CheckDistinct(removed, added, distinctText);
    }
    if (!CheckProduct(QInd, added, G.ClientName()) || !complete || !G.CheckClientBlock()) return {};
    const int indId = WmoStartStopInt(QInd, "Ident");
    const QString identity = G.NewIdentity(indId);
    if (identity.isEmpty()) return {};

    TWMODocument doc(v);
    doc.WriteMessageHeader(identity, TFWMOBericht_GenBericht::AGBCode(), wmobericht::FormatGemCode(gemCode),
                           QDate::currentDate());
    const xml::Node client = doc.Msg(doc.Root(), QStringLiteral("Client"));
    G.WriteClientBlock(doc, client);
    const QString element = Kind + QStringLiteral("Product");
    const xml::Node products = doc.Msg(client, element + QStringLiteral("en"));
    if (Correctie) WriteProduct(doc, products, element, QInd, removed);
    WriteProduct(doc, products, element, QInd, added);

    const QString nr = WmoStartStopStr(QInd, "ToewijzingNummer");
    const QString prefix = Kind + QStringLiteral("bericht_");
    TBerichtOutput out;
    out.FileName = prefix + identity + QStringLiteral("_Toewijzing_") + wmobericht::FileNamePart(nr) +
                   QStringLiteral(".xml");
    out.ClientId = WmoStartStopInt(QInd, "Client_Id");
    out.Detail = WmoStartStopInt(QInd, "ZinPGB") != 0 ? 7 : 0;
    out.InFile = InFile;
    out.FileInfo = QStringLiteral("Het volgende ") + Kind + QStringLiteral("-bestand is aangemaakt en opgeslagen: ");
    out.Queue = true;
    out.BType = v.MsgType;
    out.Naam = prefix + wmobericht::FileNamePart(G.ClientName()) + QStringLiteral("_Toewijzing_") +
               wmobericht::FileNamePart(nr);
    out.IndId = indId;
    out.OpdrId = WmoStartStopInt(QInd, "Opdr_Id");
    out.QueuedInfo = QStringLiteral("Het ") + Kind + QStringLiteral("bericht is klaargezet voor verzending.");
    if (!G.Output(doc, out)) return {};
    return identity;
}

}  // namespace

QString TFWMOBericht_GenBericht::GenereerWMOStart(db::Dataset& QInd, bool Correctie, const QDate& CorrDate,
                                                  bool InFile) {
    if (!QInd.Active() || QInd.IsEmpty()) return {};
    if (!OpenClient(WmoStartStopInt(QInd, "Client_Id"))) {
        WmoStartStopMessage(QStringLiteral("Client niet gevonden, kan file niet genereren. "), 1);
        return {};
    }
    const QString gemCode = GemCodeOf(QInd);
    if (!CheckAddress(AGBCode(), gemCode)) return {};
    const TWMOVariant v = TWMOVariant::Of(305, WmoStartStopInt(QInd, "Volwassen") != 0);
    // The removal record repeats the start as it was sent before: twGestart holds that date
    // until the new start is recorded.
    const ProductRecord removed{DateOr(QInd, "twGestart", {}), std::nullopt, {}, QStringLiteral("3")};
    const ProductRecord added{CorrDate, std::nullopt, {}, QStringLiteral("1")};
    return WriteStartStop(*this, QInd, v, gemCode, Correctie, removed, added,
                          "Startdatum mag niet gelijk zijn aan de startdatum uit het vorige bericht.",
                          QStringLiteral("Start"), InFile);
}

QString TFWMOBericht_GenBericht::GenereerWMOStop(db::Dataset& QInd, bool Correctie, const QDate& StartDatum,
                                                 const QDate& StopDatum, int UitZorgIndex, bool InFile) {
    if (!QInd.Active() || QInd.IsEmpty()) return {};
    if (!OpenClient(WmoStartStopInt(QInd, "Client_Id"))) {
        WmoStartStopMessage(QStringLiteral("Client niet gevonden, kan file niet genereren. "), 1);
        return {};
    }
    const bool volwassen = WmoStartStopInt(QInd, "Volwassen") != 0;
    const EnumTable reasons = volwassen ? Enum_RedenEindeWMO : Enum_RedenEindeJW;
    // A position outside the variant's list would silently send the list's first reason.
    int active = 0;
    for (const TEnum& e : reasons)
        if (e.Active) ++active;
    if (UitZorgIndex < 0 || UitZorgIndex >= active) {
        WmoStartStopMessage(QStringLiteral("De reden van stoppen is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        return {};
    }
    const QString reden = TFEnum().GetActCode(reasons, UitZorgIndex);

    const QString gemCode = GemCodeOf(QInd);
    if (!CheckAddress(AGBCode(), gemCode)) return {};
    const TWMOVariant v = TWMOVariant::Of(307, volwassen);
    // The removal record repeats the earlier stop as it was sent; a row from before that was
    // kept can only have had the temporary stop, with its date in twTijdGestopt.
    const db::Field* sentReden = QInd.FindField(QStringLiteral("twStopReden"));
    const QString earlierReden = sentReden && !sentReden->AsString().trimmed().isEmpty()
                                     ? sentReden->AsString().trimmed()
                                     : QStringLiteral("20");
    const ProductRecord removed{DateOr(QInd, "twStopBegin", StartDatum), earlierReden,
                                DateOr(QInd, "twStopEinde", DateOr(QInd, "twTijdGestopt", {})), QStringLiteral("3")};
    const ProductRecord added{StartDatum, reden, StopDatum, QStringLiteral("1")};
    return WriteStartStop(*this, QInd, v, gemCode, Correctie, removed, added,
                          "Het stopbericht is gelijk aan het vorige stopbericht! Het bericht wordt niet gegenereerd.",
                          QStringLiteral("Stop"), InFile);
}
