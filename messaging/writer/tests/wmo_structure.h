// The structure of the iWMO/iJW 3.2 messages as the published schemas give it (both standards
// share it, but for the youth 319's Woonplaatsbeginsel), and a checker of a message against it:
// every element known, in the namespace of its schema, in schema order, as often as allowed, never
// empty, and the value rules of the standard's tables that a single message shows.
//
// The message schemas declare their elements qualified in the message's namespace; the base
// schema (elementFormDefault qualified too) declares the local elements of its CDT_ types, so the
// children of BerichtIdentificatie, XsdVersie, Geboortedatum, Naam, Product, Omvang, Adres and the
// like are in the base schema's namespace, their parents in the message's.
//
// Every message of both standards (301 to 325, the youth 319 with its Woonplaatsbeginsel) as
// tables, with the value rules one message shows (lengths, 9-digit allocation numbers and BSNs,
// header direction and the versions of retours and the 325, the 323's keys, credit references,
// periods and total). Elements are in the message schema's namespace, the local elements of the
// base schema's CDT_ types (Identificatie, Datum, Achternaam, Categorie, Volume, Huisnummer, ...)
// in the base schema's. wmo_structure_test checks every XML file of the source tree in an
// istandaarden namespace against the table of the message its root's namespace names (the readers',
// renderer's and writers' test messages and the demo's allocation), so a reader is never proven on
// a message no municipality sends.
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

// CDT_Geboortedatum (min: its minOccurs in the message).
inline Rows Birth(int min) {
    return {{"Geboortedatum", 'm', min, 1}, {"Geboortedatum/Datum", 'b', 1, 1}, {"Geboortedatum/DatumGebruik", 'b', 0, 1}};
}

// CDT_Achternaam under name.
inline Rows Surname(const QString& name, int min) {
    return {{name, 'b', min, 1}, {name + "/Achternaam", 'b', 1, 1}, {name + "/Voorvoegsel", 'b', 0, 1}};
}

// CDT_Geboortedatum, CDT_VerkorteNaam: the client block of 305 to 308, 315 and 316.
inline Rows ClientBlock() {
    return Rows{{"Bsn", 'm', 1, 1}} + Birth(1) + Rows{{"Geslacht", 'm', 1, 1}, {"Naam", 'm', 1, 1}} +
           Surname("Naam/Geslachtsnaam", 1) + Rows{{"Naam/Voornamen", 'b', 0, 1}, {"Naam/Voorletters", 'b', 0, 1}};
}

// CDT_VolledigeNaam.
inline Rows FullName() {
    return Rows{{"Naam", 'm', 1, 1}} + Surname("Naam/Geslachtsnaam", 1) + Surname("Naam/Partnernaam", 0) +
           Rows{{"Naam/Voornamen", 'b', 0, 1}, {"Naam/Voorletters", 'b', 0, 1}, {"Naam/NaamGebruik", 'b', 0, 1}};
}

// A retour's codes at the level they refuse (RetourCode is the message schema's element).
inline Rows Codes() { return {{"RetourCodes", 'm', 1, 1}, {"RetourCodes/RetourCode", 'm', 1, -1}}; }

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

// The client of a start (305) or stop (307) and its products, with the retour codes of the
// retour (306, 308) that repeats it.
inline Rows StartStop(bool stop, bool retour) {
    const QString list = stop ? "StopProducten" : "StartProducten", item = list + (stop ? "/StopProduct" : "/StartProduct");
    const Rows codes = retour ? Codes() : Rows{};
    const Rows dates = stop ? Rows{{"Begindatum", 'm', 1, 1}, {"RedenBeeindiging", 'm', 1, 1}, {"Einddatum", 'm', 1, 1}}
                            : Rows{{"Begindatum", 'm', 1, 1}};
    const Rows product = Rows{{"ToewijzingNummer", 'm', 0, 1}} + Product(0) + Rows{{"ToewijzingIngangsdatum", 'm', 0, 1}} +
                         dates + Rows{{"StatusAanlevering", 'm', 1, 1}} + codes;
    return Rows{{"Client", 'm', retour ? 0 : 1, 1}} +
           Under("Client", ClientBlock() + Rows{{list, 'm', 1, 1}, {item, 'm', 1, -1}} + Under(item, product) + codes);
}

inline Rows Message305() { return Header() + StartStop(false, false); }
inline Rows Message307() { return Header() + StartStop(true, false); }

// The client of a request for an allocation (315) and its products, with the retour codes of the
// retour (316).
inline Rows Aanvraag(bool retour) {
    const QString item = "AangevraagdeProducten/AangevraagdProduct";
    const Rows codes = retour ? Codes() : Rows{};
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
                              {"Commentaar", 'm', 0, 1}} +
                         codes;
    return Rows{{"Client", 'm', retour ? 0 : 1, 1}} +
           Under("Client", ClientBlock() +
                               Rows{{"Commentaar", 'm', 0, 1}, {"AangevraagdeProducten", 'm', 1, 1}, {item, 'm', 1, -1}} +
                               Under(item, product) + codes);
}

inline Rows Message315() { return Header() + Aanvraag(false); }

// The client of a request for a change (317), with the retour codes of the retour (318).
inline Rows Wijziging(bool retour) {
    const QString v = "Client/Verzoek";
    const Rows codes = retour ? Codes() : Rows{};
    const Rows dates = Rows{{"GewensteIngangsdatum", 'm', 1, 1}, {"Einddatum", 'm', 0, 1}} + Extent() + codes;
    return Rows{{"Client", 'm', retour ? 0 : 1, 1},
                {"Client/Bsn", 'm', 1, 1},
                {v, 'm', 1, 1},
                {v + "/ReferentieAanbieder", 'm', 1, 1},
                {v + "/RedenVerzoek", 'm', 1, 1},
                {v + "/OngewijzigdeProducten", 'm', 0, 1},
                {v + "/OngewijzigdeProducten/OngewijzigdProduct", 'm', 1, -1},
                {v + "/OngewijzigdeProducten/OngewijzigdProduct/ToewijzingNummer", 'm', 1, 1}} +
           Under(v + "/OngewijzigdeProducten/OngewijzigdProduct", codes) +
           Rows{{v + "/TeWijzigenProducten", 'm', 0, 1}, {v + "/TeWijzigenProducten/TeWijzigenProduct", 'm', 1, -1}} +
           Under(v + "/TeWijzigenProducten/TeWijzigenProduct", Rows{{"ToewijzingNummer", 'm', 1, 1}} + dates) +
           Rows{{v + "/NieuweProducten", 'm', 0, 1}, {v + "/NieuweProducten/NieuwProduct", 'm', 1, -1}} +
           Under(v + "/NieuweProducten/NieuwProduct", Product(0) + dates) + Under(v, codes) + Under("Client", codes);
}

inline Rows Message317() { return Header() + Wijziging(false); }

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

inline Rows RetourCodes(const QString& parent) { return Under(parent, Codes()); }

// CDT_Adres.
inline Rows Address() {
    return {{"Adres", 'm', 0, 1},
            {"Adres/Huis", 'b', 0, 1},
            {"Adres/Huis/Huisnummer", 'b', 1, 1},
            {"Adres/Huis/Huisletter", 'b', 0, 1},
            {"Adres/Huis/HuisnummerToevoeging", 'b', 0, 1},
            {"Adres/Huis/AanduidingWoonadres", 'b', 0, 1},
            {"Adres/Postcode", 'b', 0, 1},
            {"Adres/Straatnaam", 'b', 0, 1},
            {"Adres/Plaatsnaam", 'b', 0, 1},
            {"Adres/LandCode", 'b', 0, 1}};
}

// CDT_Telefoon under name.
inline Rows Phone(const QString& name, int min) {
    return {{name, 'b', min, 1}, {name + "/Telefoonnummer", 'b', 1, 1}, {name + "/Landnummer", 'b', 1, 1}};
}

// The allocation's Contact of the client or a relation.
inline Rows Contact() {
    return Rows{{"Soort", 'm', 1, 1}} + Address() + Rows{{"Organisatie", 'm', 0, 1}, {"Telefoon", 'm', 0, 1}} +
           Phone("Telefoon/Telefoon01", 1) + Phone("Telefoon/Telefoon02", 0) +
           Rows{{"Emailadres", 'm', 0, 1}, {"Periode", 'm', 0, 1}, {"Periode/Begindatum", 'b', 0, 1}, {"Periode/Einddatum", 'b', 0, 1}};
}

// The allocation (301): the client in full, its relations and addresses, and the products.
inline Rows Message301() {
    const QString r = "Relaties/Relatie", p = "ToegewezenProducten/ToegewezenProduct";
    const Rows relation = Rows{{"Nummer", 'm', 1, 1}, {"Volgorde", 'm', 0, 1}, {"Soort", 'm', 1, 1}} + Birth(0) +
                          Rows{{"Geslacht", 'm', 0, 1}} + FullName() + Rows{{"Contact", 'm', 1, 1}} + Under("Contact", Contact());
    const Rows product = Rows{{"ToewijzingNummer", 'm', 1, 1}, {"ReferentieAanbieder", 'm', 0, 1}} + Product(0) +
                         Rows{{"Toewijzingsdatum", 'm', 1, 1},
                              {"Toewijzingstijd", 'm', 1, 1},
                              {"Ingangsdatum", 'm', 1, 1},
                              {"Einddatum", 'm', 0, 1},
                              {"RedenWijziging", 'm', 0, 1}} +
                         Extent() + Rows{{"Commentaar", 'm', 0, 1}};
    const Rows client = Rows{{"Bsn", 'm', 1, 1}} + Birth(1) + Rows{{"Geslacht", 'm', 1, 1}} + FullName() +
                        Rows{{"Communicatie", 'm', 0, 1},
                             {"Communicatie/Vorm", 'b', 1, 1},
                             {"Communicatie/Taal", 'b', 0, 1},
                             {"JuridischeStatus", 'm', 0, 1},
                             {"WettelijkeVertegenwoordiging", 'm', 0, 1},
                             {"Commentaar", 'm', 0, 1},
                             {"Relaties", 'm', 0, 1},
                             {r, 'm', 1, -1}} +
                        Under(r, relation) +
                        Rows{{"Contactgegevens", 'm', 1, 1}, {"Contactgegevens/Contact", 'm', 1, -1}} +
                        Under("Contactgegevens/Contact", Contact()) +
                        Rows{{"ToegewezenProducten", 'm', 1, 1}, {p, 'm', 1, -1}} + Under(p, product);
    return Header() + Rows{{"Client", 'm', 1, 1}} + Under("Client", client);
}

inline Rows Message306() { return RetourHeader() + StartStop(false, true); }
inline Rows Message308() { return RetourHeader() + StartStop(true, true); }
inline Rows Message316() { return RetourHeader() + Aanvraag(true); }
inline Rows Message318() { return RetourHeader() + Wijziging(true); }

// The answer (319) has no client; the youth variant may name the municipality of residence.
inline Rows Message319(bool Volwassen) {
    Rows rows = Header() + Rows{{"Antwoord", 'm', 1, 1},
                                {"Antwoord/ReferentieAanbieder", 'm', 1, 1},
                                {"Antwoord/VerzoekAntwoord", 'm', 1, 1},
                                {"Antwoord/RedenAfwijzingVerzoek", 'm', 0, 1}};
    if (!Volwassen) rows = rows + Rows{{"Antwoord/Woonplaatsbeginsel", 'm', 0, 1}, {"Antwoord/Woonplaatsbeginsel/Gemeente", 'm', 1, 1}};
    return rows;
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

// CDT_TotaalBedragMetDC under name.
inline Rows Total(const QString& name) {
    return {{name, 'm', 1, 1}, {name + "/TotaalBedrag", 'b', 1, 1}, {name + "/DebetCredit", 'b', 1, 1}};
}

// The clients and their lines of a declaration (323), with the retour codes of its answer (325).
inline Rows Clienten(int min, bool retour) {
    const QString c = "Clienten/Client", p = "Clienten/Client/Prestaties/Prestatie";
    const Rows codes = retour ? Codes() : Rows{};
    return Rows{{"Clienten", 'm', min, 1},
                {c, 'm', 1, -1},
                {c + "/Bsn", 'm', 1, 1},
                {c + "/Prestaties", 'm', 1, 1},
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
                {p + "/IngediendBedrag/DebetCredit", 'b', 1, 1}} +
           Under(p, codes) + Under(c, codes);
}

inline Rows Message323() {
    const QString d = "Declaratie";
    return Header() + Rows{{d, 'm', 1, 1}, {d + "/DeclaratieNummer", 'm', 1, 1}} + Under(d, Periode("DeclaratiePeriode")) +
           Rows{{d + "/DeclaratieDagtekening", 'm', 1, 1}} + Under(d, Total("TotaalIngediendBedrag") + Clienten(1, false));
}

// The answer to a declaration (325): its header names the declaration, its codes are always there.
inline Rows Message325() {
    const QString d = "DeclaratieAntwoord";
    return Header() +
           Rows{{"Header/DeclaratieIdentificatie", 'm', 1, 1},
                {"Header/DeclaratieIdentificatie/Identificatie", 'b', 1, 1},
                {"Header/DeclaratieIdentificatie/Dagtekening", 'b', 1, 1},
                {"Header/XsltVersie", 'm', 0, 1},
                {"Header/XsdVersieDeclaratie", 'm', 1, 1},
                {"Header/XsdVersieDeclaratie/BasisschemaXsdVersie", 'b', 1, 1},
                {"Header/XsdVersieDeclaratie/BerichtXsdVersie", 'b', 1, 1}} +
           RetourCodes("Header") + Rows{{d, 'm', 0, 1}, {d + "/DeclaratieNummer", 'm', 1, 1}} +
           Under(d, Total("TotaalIngediendBedrag") + Total("TotaalToegekendBedrag") + Clienten(0, true) + Codes());
}

inline Rows ForMessage(int Nummer, bool Volwassen = true) {
    switch (Nummer) {
        case 301: return Message301();
        case 302: return Message302();
        case 305: return Message305();
        case 306: return Message306();
        case 307: return Message307();
        case 308: return Message308();
        case 315: return Message315();
        case 316: return Message316();
        case 317: return Message317();
        case 318: return Message318();
        case 319: return Message319(Volwassen);
        case 320: return Message320();
        case 323: return Message323();
        case 325: return Message325();
        default: return {};
    }
}

// Who sends the message: the municipality (its header's Afzender) or the provider. A retour on
// the provider's message repeats that message's header.
inline bool FromMunicipality(int Nummer) { return Nummer == 301 || Nummer == 302 || Nummer == 319 || Nummer == 320 || Nummer == 325; }
// The retours, with the versions of the retour after those of the message they answer.
inline bool IsRetour(int Nummer) {
    return Nummer == 302 || Nummer == 306 || Nummer == 308 || Nummer == 316 || Nummer == 318 || Nummer == 320;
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

// The rules of single values anywhere in a message: lengths, allocation numbers as the standard's
// 9-digit integers, and citizen service numbers of 9 digits.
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
        if (c.LocalName() == u"Bsn" && !wmobericht::IsDigits(c.Text(), 9)) faults << p + ": not 9 digits";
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
    // The standard is the root's namespace's; the prefix is the sender's choice.
    const bool volwassen = root.NamespaceUri().startsWith(QString::fromUtf16(wmobericht::kNamespaceHost) + "iwmo/");
    const TWMOVariant v = TWMOVariant::Of(Nummer, volwassen);
    const QString msgNs = wmobericht::MessageNamespace(v.StdPrefix, v.MsgPrefix);
    const QString baseNs = wmobericht::BaseNamespace(v.StdPrefix);
    if (root.LocalName() != u"Bericht" || root.NamespaceUri() != msgNs) faults << "root: not the Bericht of " + msgNs;
    const Rows rows = ForMessage(Nummer, volwassen);
    if (rows.empty()) faults << "no structure for message " + QString::number(Nummer);
    detail::Index idx{{}, &rows};
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) idx.position.insert(rows[i].path, i);
    detail::Walk(root, QString(), idx, msgNs, baseNs, faults);

    const xml::Node h = root.Child("Header");
    if (h.Child("BerichtCode").Text() != QString::number(v.Code)) faults << "BerichtCode: " + h.Child("BerichtCode").Text();
    const bool gemeente = FromMunicipality(Nummer);
    const QString agb = gemeente ? "Ontvanger" : "Afzender", gem = gemeente ? "Afzender" : "Ontvanger";
    if (!wmobericht::IsDigits(h.Child(agb).Text(), 8)) faults << agb + ": not 8 digits";
    if (!wmobericht::IsDigits(h.Child(gem).Text(), 4)) faults << gem + ": not 4 digits";
    if (h.Child("BerichtIdentificatie").Child("Identificatie").Text().size() > wmobericht::kMaxIdentificatie)
        faults << "Identificatie: longer than 12";
    static const QRegularExpression version(QStringLiteral("^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$"));
    QStringList versions{"XsdVersie"};
    if (IsRetour(Nummer)) versions << "XsdVersieRetour";
    if (Nummer == 325) versions << "XsdVersieDeclaratie";
    for (const QString& group : versions)
        for (const char* x : {"BasisschemaXsdVersie", "BerichtXsdVersie"})
            if (!version.match(h.Child(group).Child(x).Text()).hasMatch())
                faults << QString("%1/%2: not a version").arg(group, x);
    detail::Values(root, QString(), faults);
    if (Nummer == 323) detail::Declaratie(root.Child("Declaratie"), faults);
    return faults;
}

}  // namespace wmostructure
