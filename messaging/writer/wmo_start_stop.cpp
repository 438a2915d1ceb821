// TFWMOBericht_GenBericht: the start (305) and stop (307) of care messages of one allocation.
#include "messaging/writer/wmo_bericht_gen.h"

#include "core/enum.h"
#include "core/mess.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/messages.h"

#include <optional>

namespace {

int Message(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

QString Str(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsString().trimmed(); }
int Int(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsInteger(); }
QDate Date(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsDate(); }

// The municipality of the allocation's commissioner: the caller's joined column when it has one,
// else the commissioner row itself.
QString GemCodeOf(const db::Dataset& QInd) {
    if (const db::Field* f = QInd.FindField(QStringLiteral("GemCode")); f && !f->AsString().trimmed().isEmpty())
        return f->AsString().trimmed();
    return TFWMOBericht_GenBericht::OpdrGemCode(Int(QInd, "Opdr_Id"));
}

// One "StartProduct" or "StopProduct". Each check that fails is told and leaves its element out;
// false when the record is incomplete.
struct ProductRecord {
    QDate Begindatum;
    std::optional<QString> Reden;  // 307 only
    QDate Einddatum;               // 307 only
    QString Status;                // "1" new, "3" remove
};

bool WriteProduct(TWMODocument& Doc, xml::Node Parent, const QString& Element, const db::Dataset& QInd,
                  const ProductRecord& r) {
    bool complete = true;
    const xml::Node p = Doc.Msg(Parent, Element);
    const QString nr = Str(QInd, "ToewijzingNummer");
    if (nr.isEmpty()) {
        Message(QStringLiteral("ToewijzingNummer is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        complete = false;
    } else {
        Doc.Msg(p, QStringLiteral("ToewijzingNummer"), nr);
    }
    const xml::Node product = Doc.Msg(p, QStringLiteral("Product"));
    const QString cat = Str(QInd, "ProdCat");
    if (cat.isEmpty()) {
        Message(QStringLiteral("Productcategorie is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        complete = false;
    } else {
        Doc.Base(product, QStringLiteral("Categorie"), cat);
    }
    const QString code = Str(QInd, "ProdCode");
    if (!code.isEmpty()) {
        Doc.Base(product, QStringLiteral("Code"), code);
    } else if (QInd.FieldByName(QStringLiteral("Budget")).AsFloat() == 0) {
        // A budget allocation is complete without a product code.
        Message(QStringLiteral("Productcode is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        complete = false;
    }
    Doc.Msg(p, QStringLiteral("ToewijzingIngangsdatum"), wmobericht::FormatDate(Date(QInd, "BeginDate")));
    Doc.Msg(p, QStringLiteral("Begindatum"), wmobericht::FormatDate(r.Begindatum));
    if (r.Reden) {
        Doc.Msg(p, QStringLiteral("RedenBeeindiging"), *r.Reden);
        Doc.Msg(p, QStringLiteral("Einddatum"), wmobericht::FormatDate(r.Einddatum));
    }
    Doc.Msg(p, QStringLiteral("StatusAanlevering"), r.Status);
    return complete;
}

}  // namespace

QString TFWMOBericht_GenBericht::GenereerWMOStart(db::Dataset& QInd, bool Correctie, const QDate& CorrDate,
                                                  bool InFile) {
    if (!QInd.Active() || QInd.IsEmpty()) return {};
    if (!OpenClient(Int(QInd, "Client_Id"))) {
        Message(QStringLiteral("Client niet gevonden, kan file niet genereren. "), 1);
        return {};
    }
    const QString gemCode = GemCodeOf(QInd);
    if (!CheckAddress(AGBCode(), gemCode)) return {};
    const TWMOVariant v = TWMOVariant::Of(305, Int(QInd, "Volwassen") != 0);
    const int indId = Int(QInd, "Ident");
    const QString identity = NewIdentity(indId);
    if (identity.isEmpty()) return {};

    TWMODocument doc(v);
    doc.WriteMessageHeader(identity, AGBCode(), wmobericht::FormatGemCode(gemCode), QDate::currentDate());
    const xml::Node client = doc.Msg(doc.Root(), QStringLiteral("Client"));
    WriteClientBlock(doc, client);
    const xml::Node products = doc.Msg(client, QStringLiteral("StartProducten"));
    if (Correctie)
        WriteProduct(doc, products, QStringLiteral("StartProduct"), QInd,
                     {Date(QInd, "BeginDate"), std::nullopt, {}, QStringLiteral("3")});
    if (!WriteProduct(doc, products, QStringLiteral("StartProduct"), QInd,
                      {CorrDate, std::nullopt, {}, QStringLiteral("1")}))
        return {};

    const QString nr = Str(QInd, "ToewijzingNummer");
    TBerichtOutput out;
    out.FileName = QStringLiteral("Startbericht_") + identity + QStringLiteral("_Toewijzing_") +
                   wmobericht::FileNamePart(nr) + QStringLiteral(".xml");
    out.ClientId = Int(QInd, "Client_Id");
    out.Detail = Int(QInd, "ZinPGB") != 0 ? 7 : 0;
    out.InFile = InFile;
    out.FileInfo = QStringLiteral("Het volgende Start-bestand is aangemaakt en opgeslagen: ");
    out.Queue = true;
    out.BType = v.MsgType;
    out.Naam = QStringLiteral("Startbericht_") + wmobericht::FileNamePart(ClientName()) +
               QStringLiteral("_Toewijzing_") + wmobericht::FileNamePart(nr);
    out.IndId = indId;
    out.OpdrId = Int(QInd, "Opdr_Id");
    out.QueuedInfo = QStringLiteral("Het Startbericht is klaargezet voor verzending.");
    if (!Output(doc, out)) return {};
    return identity;
}

QString TFWMOBericht_GenBericht::GenereerWMOStop(db::Dataset& QInd, bool Correctie, const QDate& StartDatum,
                                                 const QDate& StopDatum, int UitZorgIndex, bool InFile) {
    if (!QInd.Active() || QInd.IsEmpty()) return {};
    if (!OpenClient(Int(QInd, "Client_Id"))) {
        Message(QStringLiteral("Client niet gevonden, kan file niet genereren. "), 1);
        return {};
    }
    const bool volwassen = Int(QInd, "Volwassen") != 0;
    const EnumTable reasons = volwassen ? Enum_RedenEindeWMO : Enum_RedenEindeJW;
    // A position outside the variant's list would silently send the list's first reason.
    int active = 0;
    for (const TEnum& e : reasons)
        if (e.Active) ++active;
    if (UitZorgIndex < 0 || UitZorgIndex >= active) {
        Message(QStringLiteral("De reden van stoppen is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        return {};
    }
    const QString reden = TFEnum().GetActCode(reasons, UitZorgIndex);

    const QString gemCode = GemCodeOf(QInd);
    if (!CheckAddress(AGBCode(), gemCode)) return {};
    const TWMOVariant v = TWMOVariant::Of(307, volwassen);
    const int indId = Int(QInd, "Ident");
    const QString identity = NewIdentity(indId);
    if (identity.isEmpty()) return {};

    TWMODocument doc(v);
    doc.WriteMessageHeader(identity, AGBCode(), wmobericht::FormatGemCode(gemCode), QDate::currentDate());
    const xml::Node client = doc.Msg(doc.Root(), QStringLiteral("Client"));
    WriteClientBlock(doc, client);
    const xml::Node products = doc.Msg(client, QStringLiteral("StopProducten"));
    if (Correctie)
        WriteProduct(doc, products, QStringLiteral("StopProduct"), QInd,
                     {StartDatum, QStringLiteral("20"), Date(QInd, "twTijdGestopt"), QStringLiteral("3")});
    if (!WriteProduct(doc, products, QStringLiteral("StopProduct"), QInd,
                      {StartDatum, reden, StopDatum, QStringLiteral("1")}))
        return {};

    const QString nr = Str(QInd, "ToewijzingNummer");
    TBerichtOutput out;
    out.FileName = QStringLiteral("Stopbericht_") + identity + QStringLiteral("_Toewijzing_") +
                   wmobericht::FileNamePart(nr) + QStringLiteral(".xml");
    out.ClientId = Int(QInd, "Client_Id");
    out.Detail = Int(QInd, "ZinPGB") != 0 ? 7 : 0;
    out.InFile = InFile;
    out.FileInfo = QStringLiteral("Het volgende Stop-bestand is aangemaakt en opgeslagen: ");
    out.Queue = true;
    out.BType = v.MsgType;
    out.Naam = QStringLiteral("Stopbericht_") + wmobericht::FileNamePart(ClientName()) +
               QStringLiteral("_Toewijzing_") + wmobericht::FileNamePart(nr);
    out.IndId = indId;
    out.OpdrId = Int(QInd, "Opdr_Id");
    out.QueuedInfo = QStringLiteral("Het Stopbericht is klaargezet voor verzending.");
    if (!Output(doc, out)) return {};
    return identity;
}
