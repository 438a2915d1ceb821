// The code lists of release 3.2 of iWMO and iJW, as the standards publish them (code only).
#include "messaging/code_lists.h"

#include <QHash>

namespace codelijst {

namespace {

using Table = QHash<QString, QStringList>;

// Lists the two standards share.
const QStringList kEenheid{"01", "04", "14", "16", "82", "83", "84"};  // WJ756
const QStringList kFrequentie{"1", "2", "4", "6"};                     // WMO757 / WJ757
const QStringList kRedenVerzoek{"1", "2"};                             // WJ758
const QStringList kStatusAanlevering{"1", "2", "3", "9"};              // COD467
const QStringList kDebetCredit{"C", "D"};                              // COD043
const QStringList kGeslacht{"0", "1", "2"};                            // COD046
const QStringList kVerwijzer{"01", "02", "03", "04", "05", "06", "08"};  // COD327

// Only the product categories and end reasons differ per standard; a list added here reaches both.
// The product list has two keys because callers may pass either element name.
Table Shared(const QStringList& productCategorie, const QStringList& redenBeeindiging) {
    return {
        {QStringLiteral("Product/Categorie"), productCategorie},
        {QStringLiteral("ProductCategorie"), productCategorie},
        {QStringLiteral("RedenBeeindiging"), redenBeeindiging},
        {QStringLiteral("Eenheid"), kEenheid},
        {QStringLiteral("Frequentie"), kFrequentie},
        {QStringLiteral("RedenVerzoek"), kRedenVerzoek},
        {QStringLiteral("StatusAanlevering"), kStatusAanlevering},
        {QStringLiteral("DebetCredit"), kDebetCredit},
        {QStringLiteral("Geslacht"), kGeslacht},
        {QStringLiteral("Verwijzer/Type"), kVerwijzer},
    };
}

// Built on the first call and never changed after, so pointers handed out by Codes stay valid. The
// first call must not come from another file's static initialisation, when the shared lists may
// not exist yet.
const Table& Wmo() {
    static const Table t = Shared(
        // WMO020
        {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18"},
        // WMO588
        {"02", "19", "20", "21", "22", "23", "31", "36", "37", "38", "39"});
    return t;
}

// Codes are text, so the leading zero matters: "02" is an end reason here, "2" is not.
const Table& Jw() {
    static const Table t = Shared(
        // JZ020
        {"31", "32", "33", "34", "35", "36", "37", "38", "40", "41", "42", "43", "44", "45", "46", "47",
         "48", "49", "50", "51", "52", "53", "54", "55"},
        // JZ588
        {"02", "20", "31", "32", "33", "34", "35", "36", "37", "38", "39"});
    return t;
}

}  // namespace

QString Standaard(bool Volwassen) { return Volwassen ? QStringLiteral("iWMO") : QStringLiteral("iJW"); }

// The element name must match a key exactly, including case.
const QStringList* Codes(bool Volwassen, QStringView Element) {
    const Table& t = Volwassen ? Wmo() : Jw();
    const auto it = t.constFind(Element.toString());
    return it == t.constEnd() ? nullptr : &it.value();
}

// End reason "19" passes for adults and is refused for youth care. An empty Code is refused
// wherever a list exists, while an unknown element name lets any code pass.
bool InLijst(bool Volwassen, QStringView Element, const QString& Code) {
    const QStringList* codes = Codes(Volwassen, Element);
    return !codes || codes->contains(Code);
}

// All four values are filled in by one arg call, so a "%1" inside Code is left as typed. Code "19"
// with Veld RedenBeeindiging for youth care reads: RedenBeeindiging "19" komt niet voor in de
// codelijst van iJW.
QString FoutZin(bool Volwassen, const QString& Veld, const QString& Code, const QString& Toevoeging) {
    return QStringLiteral("%1 \"%2\"%3 komt niet voor in de codelijst van %4").arg(Veld, Code, Toevoeging, Standaard(Volwassen));
}

QString Fout(bool Volwassen, const QString& Veld, const QString& Code, const QString& Toevoeging) {
    return FoutZin(Volwassen, Veld, Code, Toevoeging) + u'!';
}

}  // namespace codelijst
