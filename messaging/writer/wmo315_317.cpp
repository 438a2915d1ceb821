// TFWMOVerzoekBericht: the 315 and 317 request messages of one request row and its lines.
#include "messaging/writer/wmo315_317.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/code_lists.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

#include <QStringList>

#include <cmath>

namespace {

// Without the FMess object the same text is shown directly, with the kind and caption that belong
// to dlgType and OK as the one button.
int Wmo315317Message(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

// Trimming here makes a value of blanks count as empty in the checks and keeps stray spaces out of
// the message.
QString Wmo315317Str(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsString().trimmed(); }
int Wmo315317Int(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsInteger(); }
QDate Wmo315317Date(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsDate(); }

// The text of the field is tried first because it keeps the decimals exact; the double is the
// fallback for text that does not parse as an amount.
db::Currency Wmo315317Amount(const db::Dataset& Q, const char* name) {
    const db::Field& f = Q.FieldByName(QLatin1String(name));
    if (const auto c = db::Currency::TryFromString(f.AsString())) return *c;
    return db::Currency::FromDouble(f.AsFloat());
}

// A date can be absent in two ways, as an invalid QDate or as the database's own NoDate value, and
// both must count as not filled.
bool Wmo315317Filled(const QDate& d) { return d.isValid() && d != db::NoDate(); }

// The frequency list is the same in both standards.
bool IsFrequentie(int f) { return f > 0 && codelijst::InLijst(true, u"Frequentie", QString::number(f)); }

// The number an extent element carries: whole units ("Volume"), or whole cents for euros and for
// a "Budget"; cut, never rounded, as the standard counts whole units and cents.
QString ExtentValue(const TWMOVerzoekRegel& R) {
    // With a volume of 12.50, a budget or unit 83 gives "1250", while another unit gives "12".
    // CentsTruncated drops the sign, so a negative amount has to be refused before this value is
    // used.
    if (R.IsBudget() || R.Eenheid == 83) return wmobericht::CentsTruncated(R.Volume);
    return QString::number(static_cast<qint64>(std::trunc(R.Volume.ToDouble())));
}

// The extent of a line: "Omvang" for a product with a code, else "Budget".
void WriteExtent(TWMODocument& Doc, xml::Node Parent, const db::Dataset& L) {
    // The row is read afresh, without its Volwassen flag, which the extent does not need. The unit
    // and frequency can be written unchecked here because Problemen has already refused lines
    // where they are missing or unknown.
    const TWMOVerzoekRegel R = TWMOVerzoekRegel::Of(L);
    if (!R.IsBudget()) {
        const xml::Node omvang = Doc.Msg(Parent, QStringLiteral("Omvang"));
        Doc.Base(omvang, QStringLiteral("Volume"), ExtentValue(R));
        TFEnum e;
        Doc.Base(omvang, QStringLiteral("Eenheid"), e.EnumToCode(Enum_Eenheid, R.Eenheid));
        Doc.Base(omvang, QStringLiteral("Frequentie"), QString::number(R.Frequentie));
    } else {
        Doc.Msg(Parent, QStringLiteral("Budget"), ExtentValue(R));
    }
}

// The referrer code of a line; the first kind when the number is none of the list.
QString VerwijzerCode(int VerwijzerType) {
    // Both the check in Problemen and the written Type element go through this function, so an
    // unknown number is judged by the same code that is sent.
    bool found = false;
    const QString type = TFEnum().EnumToCode(Enum_VerwijzerType, VerwijzerType, &found);
    return found ? type : Enum_VerwijzerType[0].Code.toString();
}

// A referrer name in printable ASCII within the standard's 64 characters.
QString VerwijzerNaam(const QString& Verwijzer) { return wmobericht::AsciiName(Verwijzer.trimmed()).trimmed().left(64); }

using LineKind = TWMOVerzoekRegel::Soort;

// Any status other than 0 and 1 counts as new, so the caller must first drop those outside 0 to 2,
// as CheckLines does.
LineKind KindOf(int status) {
    return status == 0 ? LineKind::Ongewijzigd : status == 1 ? LineKind::TeWijzigen : LineKind::Nieuw;
}

// Every line checked before a number is drawn; false after one error listing all problems.
bool CheckLines(db::Query& Lines, bool vot, bool volwassen, const QString& ClientName) {
    // The walk leaves the cursor behind the last row, so whoever writes the lines afterwards has
    // to start again with First.
    QStringList problems;
    int n = 0;
    for (Lines.First(); Lines.Active() && !Lines.Eof(); Lines.Next()) {
        // Rows that are skipped below are counted too, so "Regel 3" is the third row of the list
        // as the user sees it and not the third one checked.
        ++n;
        const int status = Wmo315317Int(Lines, "Status");
        // A change request writes no line with a status outside 0 to 2, so such a line cannot
        // block the message either.
        if (!vot && (status < 0 || status > 2)) continue;
        TWMOVerzoekRegel R = TWMOVerzoekRegel::Of(Lines);
        // Of leaves the flag unset, and Problemen compares the product category with the code list
        // only when it is set.
        R.Volwassen = volwassen;
        for (const TWMOVerzoekRegel::Probleem& p : R.Problemen(vot ? LineKind::Aangevraagd : KindOf(status), ClientName))
            problems << QStringLiteral("Regel %1: %2.").arg(n).arg(p.tekst);
    }
    if (vot && n == 0) problems << QStringLiteral("Het verzoek heeft geen aangevraagde producten.");
    if (problems.isEmpty()) return true;
    Wmo315317Message(problems.join(u'\n') + QStringLiteral("\nHet bericht wordt niet gegenereerd."), 1);
    return false;
}

// Without an end date the element is left out altogether instead of written empty.
void WriteEnd(TWMODocument& Doc, xml::Node Parent, const QString& Name, const db::Dataset& L) {
    if (const QDate e = Wmo315317Date(L, "EndDate"); Wmo315317Filled(e)) Doc.Msg(Parent, Name, wmobericht::FormatDate(e));
}

// The steps both messages share up to the header; the identity, or "" after the user was told.
struct Start {
    // Stays empty until all checks have passed and NewIdentity has been called; Begin fills the
    // other three fields.
    QString identity;
    QString gemCode;
    int opdrId = 0;
    int clientId = 0;
};

// Missing rows stop the work at once, but an empty AGB code, municipality code or BSN is reported
// one by one, so the user sees all of them in one attempt. A closed or empty request returns false
// without a message.
bool Begin(TFWMOBericht_GenBericht& W, const db::Query& QVerzoek, Start& s) {
    const QString notFound = QStringLiteral("Cliënt of opdrachtgever niet gevonden, kan file niet genereren.");
    if (!FData || !QVerzoek.Active() || QVerzoek.IsEmpty()) return false;
    s.opdrId = Wmo315317Int(QVerzoek, "Opdr_Id");
    s.clientId = Wmo315317Int(QVerzoek, "Client_Id");
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select GemCode from opdrachtgevers where Ident=:Ident"),
                       {{QStringLiteral("Ident"), s.opdrId}})) {
        Wmo315317Message(notFound, 1);
        return false;
    }
    s.gemCode = q.FieldByName(QStringLiteral("GemCode")).AsString().trimmed();
    // Must come before the BSN check below, which reads the client from W.QClient, as the file
    // name and the 317 body do later.
    if (!W.OpenClient(s.clientId)) {
        Wmo315317Message(notFound, 1);
        return false;
    }
    bool ok = true;
    // Without a sender the municipality cannot answer.
    if (TFWMOBericht_GenBericht::AGBCode().isEmpty()) {
        Wmo315317Message(QStringLiteral("De AGB-code in de instellingen is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        ok = false;
    }
    if (s.gemCode.isEmpty()) {
        Wmo315317Message(QStringLiteral("De gemeentecode van de opdrachtgever is niet ingevuld!"), 1);
        ok = false;
    }
    // The raw value is tested because FormatBSN turns an empty BSN into nine zeros, which would
    // look filled.
    if (W.QClient->FieldByName(QStringLiteral("BSN")).AsString().trimmed().isEmpty()) {
        Wmo315317Message(QStringLiteral("Het BSN nummer van de client is niet ingevuld!"), 1);
        ok = false;
    }
    // CheckCodeForms stands on the left of && so that it runs even when ok is already false.
    return TFWMOBericht_GenBericht::CheckCodeForms(TFWMOBericht_GenBericht::AGBCode(), s.gemCode) && ok;
}

// "VOT_" + names + "_Bericht_" + identity: the names of the client joined with "_".
QString NamesPart(const TFWMOBericht_GenBericht& W) {
    QStringList parts;
    // Empty names are skipped so that no double underscore appears: "Jansen", no prefix and "Jan"
    // give "Jansen_Jan".
    for (const char* f : {"AchterNaam", "AchterNaamTV", "Roepnaam"}) {
        const QString p = W.QClient->FieldByName(QLatin1String(f)).AsString().trimmed();
        if (!p.isEmpty()) parts << p;
    }
    return wmobericht::FileNamePart(parts.join(u'_'));
}

// Returns the identity only when Output succeeds, so an empty result tells the caller that the
// message did not go out. With kind "VOT", the name above and identity "42_100", the file is
// called "VOT_Jansen_Jan_Bericht_42_100.xml".
QString Finish(TFWMOBericht_GenBericht& W, const TWMODocument& Doc, const db::Query& QVerzoek, const Start& s,
               const QString& kind, bool InFile) {
    TBerichtOutput out;
    out.FileName = kind + QStringLiteral("_") + NamesPart(W) + QStringLiteral("_Bericht_") + s.identity + QStringLiteral(".xml");
    out.ClientId = s.clientId;
    out.Detail = 4;
    out.InFile = InFile;
    out.FileInfo = QStringLiteral("Het volgende ") + kind + QStringLiteral("-bestand is aangemaakt en opgeslagen: ");
    out.Queue = true;
    // The type of the variant, such as WMO315 for an adult and JW317 for a youth.
    out.BType = Doc.Variant().MsgType;
    out.Naam = kind + QStringLiteral("_") + wmobericht::FileNamePart(W.ClientName()) + QStringLiteral("_Bericht_") + s.identity;
    out.IndId = Wmo315317Int(QVerzoek, "Ident");
    out.OpdrId = s.opdrId;
    out.QueuedInfo = QStringLiteral("Het ") + kind + QStringLiteral("-bericht is klaargezet voor verzending.");
    if (!W.Output(Doc, out)) return {};
    return s.identity;
}

}  // namespace

// Copies one row without judging it: dates may be unfilled and numbers out of range until
// Problemen has looked. Volwassen is not set here; a caller that knows the standard fills it in.
TWMOVerzoekRegel TWMOVerzoekRegel::Of(const db::Dataset& L) {
    TWMOVerzoekRegel R;
    R.Referentie = Wmo315317Str(L, "Referentie");
    R.ToewijzingNummer = Wmo315317Str(L, "ToewijzingNummer");
    R.ProdCat = Wmo315317Str(L, "ProdCat");
    R.ProdCode = Wmo315317Str(L, "ProdCode");
    R.OnlyBudget = Wmo315317Int(L, "OnlyBudget") != 0;
    R.Volume = Wmo315317Amount(L, "Volume");
    R.Eenheid = Wmo315317Int(L, "Eenheid");
    R.Frequentie = Wmo315317Int(L, "Frequentie");
    R.BeginDate = Wmo315317Date(L, "BeginDate");
    R.EndDate = Wmo315317Date(L, "EndDate");
    R.VerwijzerType = Wmo315317Int(L, "VerwijzerType");
    R.Verwijzer = Wmo315317Str(L, "Verwijzer");
    return R;
}

// Gathers every problem instead of stopping at the first, each tied to the field it concerns; an
// empty result means the line may be sent. Kind decides what is looked at: an unchanged line needs
// just its allocation number, a changed one also dates and extent, a new one product, dates and
// extent, and a requested one adds its reference and referrer.
QVector<TWMOVerzoekRegel::Probleem> TWMOVerzoekRegel::Problemen(Soort Kind, const QString& ClientName) const {
    QVector<Probleem> out;
    auto add = [&out](Veld v, const QString& t) { out.push_back({v, t}); };
    if (Kind == Soort::Aangevraagd) {
        const QString ref = Referentie.trimmed();
        if (ref.isEmpty())
            add(Veld::Referentie, QStringLiteral("de referentie is niet gevuld"));
        else if (ref.size() > wmobericht::kMaxReferentie)
            add(Veld::Referentie,
                QStringLiteral("de referentie \"%1\" is langer dan %2 tekens").arg(ref).arg(wmobericht::kMaxReferentie));
    }
    if (Kind == Soort::Ongewijzigd || Kind == Soort::TeWijzigen) {
        const QString nr = ToewijzingNummer.trimmed();
        // One to nine digits are required, so "T-100" is reported and not stripped down to 100.
        if (nr.isEmpty())
            add(Veld::ToewijzingNummer, QStringLiteral("het toewijzingnummer is niet gevuld"));
        else if (!wmobericht::IsNummer(nr))
            // The municipality's key of the allocation goes as it was allocated: never rewritten.
            add(Veld::ToewijzingNummer,
                QStringLiteral("het toewijzingnummer \"%1\" van client %2 is geen nummer van 1 tot 9 cijfers").arg(nr, ClientName));
        // An unchanged line is sent with nothing but its number, so its dates and volume are not
        // examined.
        if (Kind == Soort::Ongewijzigd) return out;
    }
    const QString code = ProdCode.trimmed();
    // A line to be changed is sent without a product, so its category and code are not checked.
    const bool withProduct = Kind == Soort::Aangevraagd || Kind == Soort::Nieuw;
    if (withProduct) {
        // The category yields at most one problem: empty, too long, or absent from the code list.
        // The list is searched with the formatted value, the form that goes into the message.
        const QString cat = ProdCat.trimmed();
        if (cat.isEmpty())
            add(Veld::ProdCat, QStringLiteral("de productcategorie is niet gevuld"));
        else if (cat.size() > wmobericht::kMaxProductCategorie)
            add(Veld::ProdCat, QStringLiteral("de productcategorie \"%1\" is langer dan %2 tekens")
                                   .arg(cat)
                                   .arg(wmobericht::kMaxProductCategorie));
        else if (const QString written = wmobericht::FormatProductCategorie(cat);
                 Volwassen && !codelijst::InLijst(*Volwassen, u"Product/Categorie", written))
            add(Veld::ProdCat, QStringLiteral("de productcategorie \"%1\" komt niet voor in de codelijst van %2")
                                   .arg(written, codelijst::Standaard(*Volwassen)));
        // An empty code is allowed, since the Code element is then left out; only the length is
        // limited.
        if (code.size() > wmobericht::kMaxProductCode)
            add(Veld::ProdCode,
                QStringLiteral("de productcode \"%1\" is langer dan %2 tekens").arg(code).arg(wmobericht::kMaxProductCode));
    }
    // The sign is tested first because ExtentValue may drop it: a budget of -12.34 would come out
    // as 1234. The maximum applies to the number as written, so a budget of 500.00 counts as
    // 50000.
    if (Volume < db::Currency())
        add(Veld::Volume, QStringLiteral("de omvang of het budget is negatief"));
    else if (ExtentValue(*this).toLongLong() > wmobericht::kMaxVolume)
        add(Veld::Volume, QStringLiteral("de omvang of het budget is groter dan %1").arg(wmobericht::kMaxVolume));
    const bool begin = Wmo315317Filled(BeginDate), end = Wmo315317Filled(EndDate);
    if (!begin) add(Veld::BeginDate, QStringLiteral("de ingangsdatum is niet gevuld"));
    // Compared only when both dates are filled, so that an absent one does not give a second,
    // misleading message. An end on the begin date itself is accepted.
    if (end && begin && EndDate < BeginDate) add(Veld::EndDate, QStringLiteral("de einddatum ligt voor de ingangsdatum"));
    if (IsBudget()) {
        // A product code asks for a volume, and a volume and a budget exclude each other.
        if (withProduct && !code.isEmpty())
            add(Veld::Budget, QStringLiteral("een product met productcode vraagt een omvang, geen budget"));
        if (!end) add(Veld::EndDate, QStringLiteral("bij een budget is een einddatum verplicht"));
    } else {
        bool unit = false;
        // EnumToCode reports through unit whether the number is in the list; the rule on days
        // below uses the code only when it is.
        const QString unitCode = TFEnum().EnumToCode(Enum_Eenheid, Eenheid, &unit);
        if (!unit) add(Veld::Eenheid, QStringLiteral("de eenheid is niet gevuld"));
        // Zero or less is reported as not filled, and a positive number outside the code list as
        // unknown, so one line never gets both messages.
        if (Frequentie <= 0)
            add(Veld::Frequentie, QStringLiteral("de frequentie is niet gevuld"));
        else if (!IsFrequentie(Frequentie))
            add(Veld::Frequentie, QStringLiteral("de frequentie \"%1\" komt niet voor in de codelijst van %2")
                                      .arg(Frequentie)
                                      .arg(Volwassen ? codelijst::Standaard(*Volwassen) : QStringLiteral("de standaard")));
        if (Frequentie == 2 && !end)
            add(Veld::EndDate, QStringLiteral("bij de frequentie per week is een einddatum verplicht"));
        // Parts of a day, whole days and euros are not asked per day (from 2021 on).
        const bool perDagVerboden = unitCode == u"14" || unitCode == u"16" || unitCode == u"83" || unitCode == u"84";
        // With unit code 14 and frequency 1, an end date of 2020-12-31 passes, while 2021-01-01 or
        // no end date at all is refused, since an open period runs past 2020.
        if (unit && Frequentie == 1 && perDagVerboden && (!end || EndDate > QDate(2020, 12, 31)))
            add(Veld::Frequentie, QStringLiteral("bij deze eenheid is de frequentie per dag niet toegestaan"));
    }
    if (Kind == Soort::Aangevraagd) {
        // A referrer of these kinds is named (there is no care-provider code to send instead).
        const QString type = VerwijzerCode(VerwijzerType);
        const bool named = type == u"02" || type == u"03" || type == u"04" || type == u"05";
        // The name is tested in the form in which it is written, so one that loses all its
        // characters in the reduction to ASCII counts as missing.
        if (named && VerwijzerNaam(Verwijzer).isEmpty())
            add(Veld::Verwijzer, QStringLiteral("de naam van de verwijzer is verplicht bij dit type verwijzer"));
    }
    return out;
}

// Runs the checks, draws the identity, builds the document and hands it to Finish. Returns the
// identity, or an empty string when a check, the numbering or the output failed.
QString TFWMOVerzoekBericht::GenereerVOT(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile) {
    Q_UNUSED(Product);
    TFWMOBericht_GenBericht& W = *TFWMOBericht_GenBericht::Instance();
    Start s;
    const bool volwassen = Wmo315317Int(QVerzoek, "Volwassen") != 0;
    // The order matters: Begin opens the client whose name CheckLines puts in its messages, and ||
    // stops at the first step that fails.
    if (!Begin(W, QVerzoek, s) || !CheckLines(QVerzoekTw, true, volwassen, W.ClientName()) || !W.CheckClientBlock())
        return {};
    const TWMOVariant v = TWMOVariant::Of(315, volwassen);
    // Drawn after all checks, so a refused request uses up no number.
    s.identity = W.NewIdentity(s.clientId);
    if (s.identity.isEmpty()) return {};

    TWMODocument doc(v);
    doc.WriteMessageHeader(s.identity, TFWMOBericht_GenBericht::AGBCode(), wmobericht::FormatGemCode(s.gemCode),
                           QDate::currentDate());
    const xml::Node client = doc.Msg(doc.Root(), QStringLiteral("Client"));
    W.WriteClientBlock(doc, client);
    const xml::Node products = doc.Msg(client, QStringLiteral("AangevraagdeProducten"));
    // First is needed again because CheckLines left the list at its end. BeginDate is written
    // without a test since an unfilled one has already been refused.
    for (QVerzoekTw.First(); QVerzoekTw.Active() && !QVerzoekTw.Eof(); QVerzoekTw.Next()) {
        const db::Dataset& L = QVerzoekTw;
        const xml::Node p = doc.Msg(products, QStringLiteral("AangevraagdProduct"));
        doc.Msg(p, QStringLiteral("ReferentieAanbieder"), Wmo315317Str(L, "Referentie"));
        const xml::Node product = doc.Msg(p, QStringLiteral("Product"));
        doc.Base(product, QStringLiteral("Categorie"), wmobericht::FormatProductCategorie(Wmo315317Str(L, "ProdCat")));
        if (!Wmo315317Str(L, "ProdCode").isEmpty()) doc.Base(product, QStringLiteral("Code"), Wmo315317Str(L, "ProdCode"));
        doc.Msg(p, QStringLiteral("ToewijzingIngangsdatum"), wmobericht::FormatDate(Wmo315317Date(L, "BeginDate")));
        WriteEnd(doc, p, QStringLiteral("ToewijzingEinddatum"), L);
        WriteExtent(doc, p, L);
        // Required, and only ever with a type and, when known, a name.
        const xml::Node verwijzer = doc.Msg(p, QStringLiteral("Verwijzer"));
        doc.Base(verwijzer, QStringLiteral("Type"), VerwijzerCode(Wmo315317Int(L, "VerwijzerType")));
        if (const QString naam = VerwijzerNaam(Wmo315317Str(L, "Verwijzer")); !naam.isEmpty()) doc.Base(verwijzer, QStringLiteral("Naam"), naam);
    }
    return Finish(W, doc, QVerzoek, s, QStringLiteral("VOT"), InFile);
}

// Follows the same path as GenereerVOT, but sorts the lines into three groups by status. The
// client is sent as a BSN alone, so CheckBSN takes the place of the check of the whole client
// block.
QString TFWMOVerzoekBericht::GenereerVOW(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile) {
    Q_UNUSED(Product);
    TFWMOBericht_GenBericht& W = *TFWMOBericht_GenBericht::Instance();
    Start s;
    const bool volwassen = Wmo315317Int(QVerzoek, "Volwassen") != 0;
    if (!Begin(W, QVerzoek, s) || !CheckLines(QVerzoekTw, false, volwassen, W.ClientName()) || !W.CheckBSN()) return {};
    // The reason is stored as its position in the list ("1" is 0); another stored value is no
    // reason to send.
    const QString reden = QString::number(Wmo315317Int(QVerzoek, "Reden") + 1);
    if (!codelijst::InLijst(volwassen, u"RedenVerzoek", reden)) {
        Wmo315317Message(QStringLiteral("De reden van het verzoek om wijziging is onbekend! Het bericht wordt niet gegenereerd."), 1);
        return {};
    }
    const TWMOVariant v = TWMOVariant::Of(317, volwassen);
    s.identity = W.NewIdentity(s.clientId);
    if (s.identity.isEmpty()) return {};

    TWMODocument doc(v);
    doc.WriteMessageHeader(s.identity, TFWMOBericht_GenBericht::AGBCode(), wmobericht::FormatGemCode(s.gemCode),
                           QDate::currentDate());
    const xml::Node client = doc.Msg(doc.Root(), QStringLiteral("Client"));
    doc.Msg(client, QStringLiteral("Bsn"), wmobericht::FormatBSN(W.QClient->FieldByName(QStringLiteral("BSN")).AsString()));
    const xml::Node verzoek = doc.Msg(client, QStringLiteral("Verzoek"));
    // The request as a whole is referred to by the identity of the message; in a 315 each product
    // carries its own reference instead.
    doc.Msg(verzoek, QStringLiteral("ReferentieAanbieder"), s.identity);
    doc.Msg(verzoek, QStringLiteral("RedenVerzoek"), reden);

    // The groups in status order, each with its lines in the order of the list.
    const char* groups[] = {"OngewijzigdeProducten", "TeWijzigenProducten", "NieuweProducten"};
    // Both arrays are indexed by status and must keep the same order: 0 unchanged, 1 to be
    // changed, 2 new.
    const char* items[] = {"OngewijzigdProduct", "TeWijzigenProduct", "NieuwProduct"};
    // The list is walked once per status, because its rows may be mixed while the message wants
    // each group in one piece. A row with another status matches no pass and is left out.
    for (int status = 0; status <= 2; ++status) {
        xml::Node group;
        bool made = false;
        for (QVerzoekTw.First(); QVerzoekTw.Active() && !QVerzoekTw.Eof(); QVerzoekTw.Next()) {
            const db::Dataset& L = QVerzoekTw;
            if (Wmo315317Int(L, "Status") != status) continue;
            // The group is made with its first line, so a status without lines leaves no empty
            // element behind.
            if (!made) {
                group = doc.Msg(verzoek, QLatin1String(groups[status]));
                made = true;
            }
            const xml::Node p = doc.Msg(group, QLatin1String(items[status]));
            if (status == 0) {
                doc.Msg(p, QStringLiteral("ToewijzingNummer"), Wmo315317Str(L, "ToewijzingNummer"));
                continue;
            }
            // A changed line is identified by its existing allocation, a new one by its product;
            // dates and extent follow for both.
            if (status == 1) {
                doc.Msg(p, QStringLiteral("ToewijzingNummer"), Wmo315317Str(L, "ToewijzingNummer"));
            } else {
                const xml::Node product = doc.Msg(p, QStringLiteral("Product"));
                doc.Base(product, QStringLiteral("Categorie"), wmobericht::FormatProductCategorie(Wmo315317Str(L, "ProdCat")));
                if (!Wmo315317Str(L, "ProdCode").isEmpty()) doc.Base(product, QStringLiteral("Code"), Wmo315317Str(L, "ProdCode"));
            }
            doc.Msg(p, QStringLiteral("GewensteIngangsdatum"), wmobericht::FormatDate(Wmo315317Date(L, "BeginDate")));
            WriteEnd(doc, p, QStringLiteral("Einddatum"), L);
            WriteExtent(doc, p, L);
        }
    }
    return Finish(W, doc, QVerzoek, s, QStringLiteral("VOW"), InFile);
}
