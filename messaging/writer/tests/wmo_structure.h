// The structure of the outgoing iWMO/iJW 3.2 messages as the published schemas give it (both
// standards share it for these messages), and a checker of a written message against it: every
// element known, in the namespace of its schema, in schema order, as often as allowed, never empty,
// and the value rules of the standard's tables that a single message shows.
#pragma once

#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/xml/xml.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace wmostructure {

// One element: its path below the root, 'm' message schema or 'b' base schema, and how often it
// may occur under one parent (max -1: unbounded). Rows are in schema order within each parent.
struct Row {
    QString path;
    char ns;
    int min, max;
};
using Rows = std::vector<Row>;

inline Rows Under(const QString& prefix, const Rows& rows) {
    Rows out;
    for (const Row& r : rows) out.push_back({prefix + u'/' + r.path, r.ns, r.min, r.max});
    return out;
}
inline Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Rows Header() {
    return {{"Header", 'm', 1, 1},
            {"Header/BerichtCode", 'm', 1, 1},
            {"Header/BerichtVersie", 'm', 1, 1},
            {"Header/BerichtSubversie", 'm', 1, 1},
            {"Header/Afzender", 'm', 1, 1},
            {"Header/Ontvanger", 'm', 1, 1},
            {"Header/BerichtIdentificatie", 'm', 1, 1},
            {"Header/BerichtIdentificatie/Identificatie", 'b', 1, 1},
            {"Header/BerichtIdentificatie/Dagtekening", 'b', 1, 1},
            {"Header/XsdVersie", 'm', 1, 1},
            {"Header/XsdVersie/BasisschemaXsdVersie", 'b', 1, 1},
            {"Header/XsdVersie/BerichtXsdVersie", 'b', 1, 1}};
}

// CDT_Geboortedatum, CDT_VerkorteNaam: the client block of 305, 307 and 315.
inline Rows ClientBlock() {
    return {{"Bsn", 'm', 1, 1},
            {"Geboortedatum", 'm', 1, 1},
            {"Geboortedatum/Datum", 'b', 1, 1},
            {"Geboortedatum/DatumGebruik", 'b', 0, 1},
            {"Geslacht", 'm', 1, 1},
            {"Naam", 'm', 1, 1},
            {"Naam/Geslachtsnaam", 'b', 1, 1},
            {"Naam/Geslachtsnaam/Achternaam", 'b', 1, 1},
            {"Naam/Geslachtsnaam/Voorvoegsel", 'b', 0, 1},
            {"Naam/Voornamen", 'b', 0, 1},
            {"Naam/Voorletters", 'b', 0, 1}};
}

// CDT_Product with its minOccurs in the message.
inline Rows Product(int min) { return {{"Product", 'm', min, 1}, {"Product/Categorie", 'b', 1, 1}, {"Product/Code", 'b', 0, 1}}; }
// CDT_Omvang and LDT_Budget, both optional.
inline Rows Extent() {
    return {{"Omvang", 'm', 0, 1},
            {"Omvang/Volume", 'b', 1, 1},
            {"Omvang/Eenheid", 'b', 1, 1},
            {"Omvang/Frequentie", 'b', 1, 1},
            {"Budget", 'm', 0, 1}};
}

inline Rows Message305() {
    const Rows product = Rows{{"ToewijzingNummer", 'm', 0, 1}} + Product(0) +
                         Rows{{"ToewijzingIngangsdatum", 'm', 0, 1}, {"Begindatum", 'm', 1, 1}, {"StatusAanlevering", 'm', 1, 1}};
    return Header() + Rows{{"Client", 'm', 1, 1}} + Under("Client", ClientBlock()) +
           Rows{{"Client/StartProducten", 'm', 1, 1}, {"Client/StartProducten/StartProduct", 'm', 1, -1}} +
           Under("Client/StartProducten/StartProduct", product);
}

inline Rows Message307() {
    const Rows product = Rows{{"ToewijzingNummer", 'm', 0, 1}} + Product(0) +
                         Rows{{"ToewijzingIngangsdatum", 'm', 0, 1},
                              {"Begindatum", 'm', 1, 1},
                              {"RedenBeeindiging", 'm', 1, 1},
                              {"Einddatum", 'm', 1, 1},
                              {"StatusAanlevering", 'm', 1, 1}};
    return Header() + Rows{{"Client", 'm', 1, 1}} + Under("Client", ClientBlock()) +
           Rows{{"Client/StopProducten", 'm', 1, 1}, {"Client/StopProducten/StopProduct", 'm', 1, -1}} +
           Under("Client/StopProducten/StopProduct", product);
}

inline Rows Message315() {
    const Rows product = Rows{{"ReferentieAanbieder", 'm', 1, 1}, {"BeschikkingNummer", 'm', 0, 1}} + Product(0) +
                         Rows{{"BeschikkingIngangsdatum", 'm', 0, 1},
                              {"ToewijzingIngangsdatum", 'm', 1, 1},
                              {"ToewijzingEinddatum", 'm', 0, 1}} +
                         Extent() +
                         Rows{{"Verwijzer", 'm', 1, 1},
                              {"Verwijzer/Type", 'b', 1, 1},
                              {"Verwijzer/Naam", 'b', 0, 1},
                              {"Verwijzer/ZorgverlenerCode", 'b', 0, 1},
                              {"Raamcontract", 'm', 0, 1},
                              {"Commentaar", 'm', 0, 1}};
    return Header() + Rows{{"Client", 'm', 1, 1}} + Under("Client", ClientBlock()) +
           Rows{{"Client/Commentaar", 'm', 0, 1},
                {"Client/AangevraagdeProducten", 'm', 1, 1},
                {"Client/AangevraagdeProducten/AangevraagdProduct", 'm', 1, -1}} +
           Under("Client/AangevraagdeProducten/AangevraagdProduct", product);
}

inline Rows Message317() {
    const QString v = "Client/Verzoek";
    const Rows dates = Rows{{"GewensteIngangsdatum", 'm', 1, 1}, {"Einddatum", 'm', 0, 1}} + Extent();
    return Header() +
           Rows{{"Client", 'm', 1, 1},
                {"Client/Bsn", 'm', 1, 1},
                {v, 'm', 1, 1},
                {v + "/ReferentieAanbieder", 'm', 1, 1},
                {v + "/RedenVerzoek", 'm', 1, 1},
                {v + "/OngewijzigdeProducten", 'm', 0, 1},
                {v + "/OngewijzigdeProducten/OngewijzigdProduct", 'm', 1, -1},
                {v + "/OngewijzigdeProducten/OngewijzigdProduct/ToewijzingNummer", 'm', 1, 1},
                {v + "/TeWijzigenProducten", 'm', 0, 1},
                {v + "/TeWijzigenProducten/TeWijzigenProduct", 'm', 1, -1}} +
           Under(v + "/TeWijzigenProducten/TeWijzigenProduct", Rows{{"ToewijzingNummer", 'm', 1, 1}} + dates) +
           Rows{{v + "/NieuweProducten", 'm', 0, 1}, {v + "/NieuweProducten/NieuwProduct", 'm', 1, -1}} +
           Under(v + "/NieuweProducten/NieuwProduct", Product(0) + dates);
}

// The retour header: the received message's header, then the retour's identity, date and
// versions; retour codes only where the retour refuses a part.
inline Rows RetourHeader() {
    return Header() + Rows{{"Header/IdentificatieRetour", 'm', 1, 1},
                           {"Header/DagtekeningRetour", 'm', 1, 1},
                           {"Header/XsltVersie", 'm', 0, 1},
                           {"Header/XsdVersieRetour", 'm', 1, 1},
                           {"Header/XsdVersieRetour/BasisschemaXsdVersie", 'b', 1, 1},
                           {"Header/XsdVersieRetour/BerichtXsdVersie", 'b', 1, 1},
                           {"Header/RetourCodes", 'm', 0, 1},
                           {"Header/RetourCodes/RetourCode", 'm', 1, -1}};
}

inline Rows RetourCodes(const QString& parent) {
    return {{parent + "/RetourCodes", 'm', 1, 1}, {parent + "/RetourCodes/RetourCode", 'm', 1, -1}};
}

// The 302 repeats the allocation with retour codes per class only when it refuses parts of it;
// its classes are listed to the product, the level a retour code can refuse.
inline Rows Message302() {
    const QString p = "Client/ToegewezenProducten/ToegewezenProduct";
    return RetourHeader() +
           Rows{{"Client", 'm', 0, 1},
                {"Client/Bsn", 'm', 1, 1},
                {"Client/Geboortedatum", 'm', 1, 1},
                {"Client/Geslacht", 'm', 1, 1},
                {"Client/Naam", 'm', 1, 1},
                {"Client/Communicatie", 'm', 0, 1},
                {"Client/JuridischeStatus", 'm', 0, 1},
                {"Client/WettelijkeVertegenwoordiging", 'm', 0, 1},
                {"Client/Commentaar", 'm', 0, 1},
                {"Client/Relaties", 'm', 0, 1},
                {"Client/Contactgegevens", 'm', 1, 1},
                {"Client/ToegewezenProducten", 'm', 1, 1},
                {p, 'm', 1, -1},
                {p + "/ToewijzingNummer", 'm', 1, 1},
                {p + "/ReferentieAanbieder", 'm', 0, 1}} +
           Under(p, Product(0)) +
           Rows{{p + "/Toewijzingsdatum", 'm', 1, 1},
                {p + "/Toewijzingstijd", 'm', 1, 1},
                {p + "/Ingangsdatum", 'm', 1, 1},
                {p + "/Einddatum", 'm', 0, 1},
                {p + "/RedenWijziging", 'm', 0, 1}} +
           Under(p, Extent()) + Rows{{p + "/Commentaar", 'm', 0, 1}} + RetourCodes(p) + RetourCodes("Client");
}

inline Rows Message320() {
    return RetourHeader() + Rows{{"Antwoord", 'm', 0, 1},
                                 {"Antwoord/ReferentieAanbieder", 'm', 1, 1},
                                 {"Antwoord/VerzoekAntwoord", 'm', 1, 1},
                                 {"Antwoord/RedenAfwijzingVerzoek", 'm', 0, 1}} +
           RetourCodes("Antwoord");
}

// CDT_GeslotenPeriode, CDT_BedragMetDC and CDT_TotaalBedragMetDC.
inline Rows Periode(const QString& name) {
    return {{name, 'm', 1, 1}, {name + "/Begindatum", 'b', 1, 1}, {name + "/Einddatum", 'b', 1, 1}};
}

inline Rows Message323() {
    const QString d = "Declaratie", p = "Declaratie/Clienten/Client/Prestaties/Prestatie";
    return Header() + Rows{{d, 'm', 1, 1}, {d + "/DeclaratieNummer", 'm', 1, 1}} + Under(d, Periode("DeclaratiePeriode")) +
           Rows{{d + "/DeclaratieDagtekening", 'm', 1, 1},
                {d + "/TotaalIngediendBedrag", 'm', 1, 1},
                {d + "/TotaalIngediendBedrag/TotaalBedrag", 'b', 1, 1},
                {d + "/TotaalIngediendBedrag/DebetCredit", 'b', 1, 1},
                {d + "/Clienten", 'm', 1, 1},
                {d + "/Clienten/Client", 'm', 1, -1},
                {d + "/Clienten/Client/Bsn", 'm', 1, 1},
                {d + "/Clienten/Client/Prestaties", 'm', 1, 1},
                {p, 'm', 1, -1},
                {p + "/ProductReferentie", 'm', 1, 1},
                {p + "/ProductReferentie/ReferentieNummer", 'b', 1, 1},
                {p + "/ProductReferentie/VorigReferentieNummer", 'b', 0, 1},
                {p + "/ToewijzingNummer", 'm', 1, 1},
                {p + "/ProductCategorie", 'm', 1, 1},
                {p + "/ProductCode", 'm', 1, 1}} +
           Under(p, Periode("ProductPeriode")) +
           Rows{{p + "/GeleverdVolume", 'm', 1, 1},
                {p + "/Eenheid", 'm', 1, 1},
                {p + "/ProductTarief", 'm', 0, 1},
                {p + "/IngediendBedrag", 'm', 1, 1},
                {p + "/IngediendBedrag/Bedrag", 'b', 1, 1},
                {p + "/IngediendBedrag/DebetCredit", 'b', 1, 1}};
}

inline Rows ForMessage(int Nummer) {
    switch (Nummer) {
        case 302: return Message302();
        case 305: return Message305();
        case 307: return Message307();
        case 315: return Message315();
        case 317: return Message317();
        case 320: return Message320();
        case 323: return Message323();
        default: return {};
    }
}

// The longest text of a leaf element, by its name (the standard's LDT restrictions); 0: no limit
// checked here.
inline int MaxLength(const QString& name) {
    static const QHash<QString, int> max{
        {"Identificatie", 12},     {"IdentificatieRetour", 12}, {"ReferentieAanbieder", 36}, {"ReferentieNummer", 20},
        {"VorigReferentieNummer", 20}, {"Categorie", 2},       {"ProductCategorie", 2},     {"Code", 5},
        {"ProductCode", 5},        {"Achternaam", 200},        {"Voorvoegsel", 10},         {"Voorletters", 6},
        {"Eenheid", 2},            {"Commentaar", 200},        {"Naam", 64},        {"DeclaratieNummer", 12},    {"Bsn", 9}};
    return max.value(name);
}

namespace detail {

struct Index {
    QHash<QString, int> position;
    const Rows* rows;
};

inline void Walk(const xml::Node& parent, const QString& path, const Index& idx, const QString& msgNs,
                 const QString& baseNs, QStringList& faults) {
    int last = -1;
    QHash<QString, int> counts;
    const QList<xml::Node> children = parent.Children();
    for (const xml::Node& c : children) {
        const QString p = path.isEmpty() ? c.LocalName() : path + u'/' + c.LocalName();
        const auto it = idx.position.constFind(p);
        if (it == idx.position.constEnd()) {
            faults << p + ": not in the schema";
            continue;
        }
        const Row& row = (*idx.rows)[*it];
        const QString want = row.ns == 'm' ? msgNs : baseNs;
        if (c.NamespaceUri() != want) faults << p + ": namespace " + c.NamespaceUri() + ", not " + want;
        if (*it < last) faults << p + ": out of schema order";
        last = std::max(last, *it);
        ++counts[p];
        if (c.Children().isEmpty() && c.Text().trimmed().isEmpty()) faults << p + ": empty element";
        Walk(c, p, idx, msgNs, baseNs, faults);
    }
    // Cardinality of every element the schema allows directly under this one.
    for (const Row& r : *idx.rows) {
        const qsizetype slash = r.path.lastIndexOf(u'/');
        const QString parentPath = slash < 0 ? QString() : r.path.left(slash);
        if (parentPath != path) continue;
        const int n = counts.value(r.path);
        if (n < r.min) faults << r.path + ": missing";
        if (r.max >= 0 && n > r.max) faults << r.path + ": " + QString::number(n) + " times";
    }
}

// The rules of single values anywhere in a message: lengths, and allocation numbers as the
// standard's 9-digit integers.
inline void Values(const xml::Node& parent, const QString& path, QStringList& faults) {
    for (const xml::Node& c : parent.Children()) {
        const QString p = path.isEmpty() ? c.LocalName() : path + u'/' + c.LocalName();
        if (!c.Children().isEmpty()) {
            Values(c, p, faults);
            continue;
        }
        const int max = MaxLength(c.LocalName());
        if (max > 0 && c.Text().size() > max) faults << p + ": longer than " + QString::number(max);
        if (c.LocalName() == u"ToewijzingNummer" && !wmobericht::IsNummer(c.Text()))
            faults << p + ": not a number of 1 to 9 digits";
    }
}

inline qint64 Cents(const xml::Node& withDC, const char* amount) {
    const qint64 v = withDC.Child(amount).Text().toLongLong();
    return withDC.Child("DebetCredit").Text() == u"C" ? -v : v;
}

// The rules across the elements of a 323: one Client per BSN, unique line references, the
// earlier reference exactly on credit lines, euro lines without tariff, periods within one
// month, and a total that is the sum of the lines.
inline void Declaratie(const xml::Node& d, QStringList& faults) {
    QHash<QString, int> bsns, refs;
    qint64 sum = 0;
    for (const xml::Node& client : d.Child("Clienten").Children("Client")) {
        const QString bsn = client.Child("Bsn").Text();
        if (bsns[bsn]++ == 1) faults << "Client " + bsn + ": more than one Client with this BSN";
        for (const xml::Node& p : client.Child("Prestaties").Children("Prestatie")) {
            const xml::Node ref = p.Child("ProductReferentie");
            const QString nr = ref.Child("ReferentieNummer").Text();
            if (refs[nr]++ == 1) faults << "Prestatie " + nr + ": reference used twice";
            const xml::Node bedrag = p.Child("IngediendBedrag");
            const bool credit = bedrag.Child("DebetCredit").Text() == u"C";
            if (credit == ref.Child("VorigReferentieNummer").IsNull())
                faults << "Prestatie " + nr + (credit ? ": credit without VorigReferentieNummer" : ": VorigReferentieNummer on a debit line");
            const bool euro = p.Child("Eenheid").Text() == u"83";
            if (euro != p.Child("ProductTarief").IsNull()) faults << "Prestatie " + nr + ": ProductTarief against its unit";
            if (euro && p.Child("GeleverdVolume").Text() != bedrag.Child("Bedrag").Text())
                faults << "Prestatie " + nr + ": euro volume differs from its amount";
            const QDate b = QDate::fromString(p.Child("ProductPeriode").Child("Begindatum").Text(), Qt::ISODate);
            const QDate e = QDate::fromString(p.Child("ProductPeriode").Child("Einddatum").Text(), Qt::ISODate);
            if (!b.isValid() || !e.isValid() || e < b || b.month() != e.month() || b.year() != e.year())
                faults << "Prestatie " + nr + ": period not within one month";
            sum += Cents(bedrag, "Bedrag");
        }
    }
    if (Cents(d.Child("TotaalIngediendBedrag"), "TotaalBedrag") != sum) faults << "TotaalIngediendBedrag: not the sum of the lines";
    const QDate van = QDate::fromString(d.Child("DeclaratiePeriode").Child("Begindatum").Text(), Qt::ISODate);
    const QDate tot = QDate::fromString(d.Child("DeclaratiePeriode").Child("Einddatum").Text(), Qt::ISODate);
    if (!van.isValid() || van.day() != 1 || tot != van.addMonths(1).addDays(-1)) faults << "DeclaratiePeriode: not one calendar month";
}

}  // namespace detail

// The faults of a written message against the structure of message Nummer in the variant the
// root's namespace names; empty when it conforms. Also the value rules of the header.
inline QStringList Check(const QByteArray& Xml, int Nummer) {
    QStringList faults;
    const xml::Document doc = xml::Document::Parse(Xml);
    const xml::Node root = doc.Root();
    const bool volwassen = root.Prefix().startsWith(u"wmo");
    const TWMOVariant v = TWMOVariant::Of(Nummer, volwassen);
    const QString msgNs = wmobericht::MessageNamespace(v.StdPrefix, v.MsgPrefix);
    const QString baseNs = wmobericht::BaseNamespace(v.StdPrefix);
    if (root.LocalName() != u"Bericht" || root.NamespaceUri() != msgNs) faults << "root: not the Bericht of " + msgNs;
    const Rows rows = ForMessage(Nummer);
    detail::Index idx{{}, &rows};
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) idx.position.insert(rows[i].path, i);
    detail::Walk(root, QString(), idx, msgNs, baseNs, faults);

    const xml::Node h = root.Child("Header");
    if (h.Child("BerichtCode").Text() != QString::number(v.Code)) faults << "BerichtCode: " + h.Child("BerichtCode").Text();
    // A retour goes from the municipality's code to the provider's, like the message it answers.
    const bool retour = Nummer == 302 || Nummer == 320;
    const QString agb = retour ? "Ontvanger" : "Afzender", gem = retour ? "Afzender" : "Ontvanger";
    if (!wmobericht::IsDigits(h.Child(agb).Text(), 8)) faults << agb + ": not 8 digits";
    if (!wmobericht::IsDigits(h.Child(gem).Text(), 4)) faults << gem + ": not 4 digits";
    if (h.Child("BerichtIdentificatie").Child("Identificatie").Text().size() > wmobericht::kMaxIdentificatie)
        faults << "Identificatie: longer than 12";
    static const QRegularExpression version(QStringLiteral("^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$"));
    QStringList versions{"XsdVersie"};
    if (retour) versions << "XsdVersieRetour";
    for (const QString& group : versions)
        for (const char* x : {"BasisschemaXsdVersie", "BerichtXsdVersie"})
            if (!version.match(h.Child(group).Child(x).Text()).hasMatch())
                faults << QString("%1/%2: not a version").arg(group, x);
    detail::Values(root, QString(), faults);
    if (Nummer == 323) detail::Declaratie(root.Child("Declaratie"), faults);
    return faults;
}

}  // namespace wmostructure
