// The structure of the outgoing iWMO/iJW 3.2 messages as the published schemas give it (both
// standards share it for these messages), and a checker of a written message against it: every
// element known, in the namespace of its schema, in schema order, as often as allowed, never empty.
#pragma once

#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/xml/xml.h"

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

inline Rows ForMessage(int Nummer) {
    switch (Nummer) {
        case 305: return Message305();
        case 307: return Message307();
        case 315: return Message315();
        case 317: return Message317();
        default: return {};
    }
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
    if (!wmobericht::IsDigits(h.Child("Afzender").Text(), 8)) faults << "Afzender: not 8 digits";
    if (!wmobericht::IsDigits(h.Child("Ontvanger").Text(), 4)) faults << "Ontvanger: not 4 digits";
    if (h.Child("BerichtIdentificatie").Child("Identificatie").Text().size() > wmobericht::kMaxIdentificatie)
        faults << "Identificatie: longer than 12";
    static const QRegularExpression version(QStringLiteral("^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$"));
    for (const char* x : {"BasisschemaXsdVersie", "BerichtXsdVersie"})
        if (!version.match(h.Child("XsdVersie").Child(x).Text()).hasMatch()) faults << QString("%1: not a version").arg(x);
    return faults;
}

}  // namespace wmostructure
