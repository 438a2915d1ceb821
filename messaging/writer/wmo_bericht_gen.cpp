// TFWMOBericht_GenBericht: the shared part of every message: variant, namespaces, header,
// identity, value formats, the client block and the output (file, document, outbox).
#include "messaging/writer/wmo_bericht_gen.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_doc.h"
#include "messaging/code_lists.h"
#include "messaging/vecozo_berichten.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Builds one outgoing iWMO or iJW message at a time and delivers it. A TWMOVariant fixes prefixes,
// type and code; a TWMODocument turns them into the XML root and header; the wmobericht functions
// shape the values that go in. The client checks and the client block read the row that OpenClient
// left in QClient, so OpenClient must have returned true first. A message writer checks first,
// then draws an identity, fills the document and hands it to Output, which checks it again before
// saving, filing and queueing. Failures show as a message to the user and a false or empty result.
TFWMOBericht_GenBericht* FWMOBericht_GenBericht = nullptr;

namespace {

// One message number with its code in each standard; BerichtCode picks the column.
struct CodePair {
    int nummer, wmo, jw;
};
// The codes cannot be calculated from each other, which is why they are listed: 301 differs by 22
// between the standards, 305 by 20, 315 by 2 and 317 by 6. The rows are searched from the top, so
// their order has no meaning, but a number should occur once because the first match wins.
constexpr CodePair kCodes[] = {
    {301, 414, 436}, {302, 415, 437}, {305, 418, 438}, {306, 419, 439}, {307, 420, 440},
    {308, 421, 441}, {315, 444, 446}, {316, 445, 447}, {317, 480, 486}, {318, 481, 487},
    {319, 482, 488}, {320, 483, 489}, {323, 484, 490}, {325, 485, 491},
};

// Letters whose base letter Unicode decomposition does not give.
QString SpecialBase(QChar c) {
    // An empty result means "no special case", and AsciiName then tries the Unicode decomposition.
    // Some letters become two, so a name can grow: "Strauß" becomes "Strauss".
    switch (c.unicode()) {
        case 0x00DF: return QStringLiteral("ss");
        case 0x00E6: return QStringLiteral("ae");
        case 0x00C6: return QStringLiteral("AE");
        case 0x0153: return QStringLiteral("oe");
        case 0x0152: return QStringLiteral("OE");
        case 0x00F8: return QStringLiteral("o");
        case 0x00D8: return QStringLiteral("O");
        case 0x0142: return QStringLiteral("l");
        case 0x0141: return QStringLiteral("L");
        case 0x0111: return QStringLiteral("d");
        case 0x0110: return QStringLiteral("D");
        case 0x0131: return QStringLiteral("i");
        case 0x00FE: return QStringLiteral("th");
        case 0x00DE: return QStringLiteral("TH");
        // Curly quotes have no decomposition and would vanish from a name, and the acute accent
        // U+00B4 decomposes to a blank plus a mark. Mapping them to the plain apostrophe keeps a
        // surname such as "in 't Veld" readable.
        case 0x2019:
        case 0x2018:
        case 0x00B4:
        case 0x0060: return QStringLiteral("'");
        default: return {};
    }
}

// Shows a message through FMess when that exists and directly through the ui layer otherwise, so
// the writers can also report without it. The calls below pass dlgType 1 for a refusal and 2 for
// information. With msgType 1 the direct route offers Yes and No instead of OK.
int WmoBerichtGenMessage(const QString& text, int dlgType, int msgType = 0) {
    if (FMess) return FMess->Message(text, dlgType, msgType);
    const ui::MessageKind kind = TFMess::KindOf(dlgType);
    if (msgType == 1)
        return ui::ShowMessage(kind, text, TFMess::CaptionOf(dlgType), {ui::mrYes, ui::mrNo}, ui::mrNo);
    return ui::ShowMessage(kind, text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

}  // namespace

// --- Variant and codes --------------------------------------------------------------------------

TWMOVariant TWMOVariant::Of(int Nummer, bool Volwassen) {
    // Of(305, false) gives code 438, "ijw", "jw305" and "JW305". An unlisted number still gets its
    // three texts, with code 0 as the only sign, so callers must pass a number from kCodes.
    TWMOVariant v;
    v.Volwassen = Volwassen;
    v.Nummer = Nummer;
    v.Code = wmobericht::BerichtCode(Nummer, Volwassen);
    const QString n = QString::number(Nummer);
    v.StdPrefix = Volwassen ? QStringLiteral("iwmo") : QStringLiteral("ijw");
    v.MsgPrefix = (Volwassen ? QStringLiteral("wmo") : QStringLiteral("jw")) + n;
    v.MsgType = (Volwassen ? QStringLiteral("WMO") : QStringLiteral("JW")) + n;
    return v;
}

namespace wmobericht {

// The message number is not part of this address: all messages of one standard share the same base
// schema. The "3_2" here belongs with the version 3 and subversion 2 in WriteMessageHeader, so
// these change together.
QString BaseNamespace(const QString& StdPrefix) {
    return QString::fromUtf16(kNamespaceHost) + StdPrefix + QStringLiteral("/3_2/basisschema/schema");
}

QString MessageNamespace(const QString& StdPrefix, const QString& MsgPrefix) {
    return QString::fromUtf16(kNamespaceHost) + StdPrefix + QStringLiteral("/3_2/") + MsgPrefix +
           QStringLiteral("/schema");
}

int BerichtCode(int Nummer, bool Volwassen) {
    for (const CodePair& c : kCodes)
        if (c.nummer == Nummer) return Volwassen ? c.wmo : c.jw;
    // Zero serves as "not found", since no row holds it as a code.
    return 0;
}

// An invalid date gives an empty string, and the element made from it is then refused by Output as
// empty.
QString FormatDate(const QDate& Datum) { return Datum.toString(QStringLiteral("yyyy-MM-dd")); }

QString FormatBSN(const QString& BSN) { return PadZerosLeft(BSN.trimmed(), 9); }

// The comparison is exact: "m" or "V " gives "0", so the caller trims the stored value first.
QString GeslachtCode(const QString& Geslacht) {
    if (Geslacht == QLatin1String("M")) return QStringLiteral("1");
    if (Geslacht == QLatin1String("V")) return QStringLiteral("2");
    return QStringLiteral("0");
}

// Each character takes the first of three routes that fits: printable ASCII is copied, a listed
// special letter is replaced, and anything else is decomposed with only its ASCII part kept. So
// "é" splits into "e" and an accent, and the accent is dropped. A character outside the 16-bit
// range arrives as two surrogate halves, neither of which yields output.
QString AsciiName(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u >= 32 && u < 127) {
            out += c;
            continue;
        }
        // This has to come before the decomposition, which leaves letters such as "ø" or "ß"
        // whole; they would then be dropped for not being ASCII.
        const QString special = SpecialBase(c);
        if (!special.isEmpty()) {
            out += special;
            continue;
        }
        // The compatibility decomposition puts the base letter first and the marks after it.
        for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
            if (d.unicode() >= 32 && d.unicode() < 127) out += d;
    }
    return out;
}

QString CleanAchternaam(const QString& AchterNaam) { return AsciiName(AchterNaam); }

// "J. P." becomes "JP". The dots and blanks must go here because both are printable ASCII, which
// AsciiName would keep. They would also use up places in the limit of six that WriteClientBlock
// applies.
QString CleanVoorletters(const QString& Voorletters) {
    QString s = Voorletters;
    s.remove(u'.');
    s.remove(u' ');
    return AsciiName(s);
}

QString FormatGemCode(const QString& GemCode) { return PadZerosLeft(GemCode.trimmed(), 4); }

bool IsDigits(const QString& Text, int Count) {
    // Comparing the length first makes this an exact test. An empty text with Count 0 passes, so
    // callers that derive Count from the text must rule out empty themselves.
    if (Text.size() != Count) return false;
    // Only the ASCII digits count; Unicode digits of other scripts, which QChar::isDigit would
    // accept, are refused.
    for (const QChar c : Text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Leading zeros are accepted and the text is not changed. Nine digits at most means the value also
// fits a 32-bit integer.
bool IsNummer(const QString& Text) {
    if (Text.isEmpty() || Text.size() > kMaxNummerDigits) return false;
    return IsDigits(Text, static_cast<int>(Text.size()));
}

// "1.0.0" passes; "1.0" has too few parts, "1..0" has an empty one and "1.01.0" has a leading
// zero.
bool IsXsdVersie(const QString& Text) {
    const QStringList parts = Text.split(u'.');
    if (parts.size() != 3) return false;
    for (const QString& p : parts) {
        // The test for empty is needed next to IsDigits, which accepts an empty text when asked
        // for 0 digits.
        if (p.isEmpty() || !IsDigits(p, static_cast<int>(p.size()))) return false;
        // A whole number has no leading zero ("01" is not one).
        if (p.size() > 1 && p.front() == u'0') return false;
    }
    return true;
}

// A longer category is returned uncut, so its length has to be checked elsewhere. An empty one
// becomes "00" and no longer looks empty afterwards, so a missing category must be noticed before
// this call.
QString FormatProductCategorie(const QString& Categorie) { return Categorie.trimmed().rightJustified(2, u'0'); }

// Characters are replaced one for one, so the length stays the same: "a/b" becomes "a_b" and ".."
// becomes "__". An empty text stays empty. Pass a single part and not a whole path, because the
// separators are replaced too.
QString FileNamePart(const QString& Text) {
    QString out = Text;
    for (QChar& c : out)
        if (c.unicode() < 32 || c.unicode() == 127 || QStringView(u"/\\:'*<>|?\"").contains(c)) c = u'_';
    // A name of dots alone is the folder itself or its parent.
    if (!out.isEmpty() && out.count(u'.') == out.size()) out = QString(out.size(), u'_');
    return out;
}

// The sign is dropped here and travels separately through DebetCredit, so both must be given the
// same amount.
QString CentsRounded(db::Currency Bedrag) {
    const qint64 raw = Bedrag.Raw() < 0 ? -Bedrag.Raw() : Bedrag.Raw();
    // raw is in ten-thousandths: 100 of them make a cent; ties go to the even cent.
    qint64 cents = raw / 100;
    const qint64 rest = raw % 100;
    // Raw 12350 (1.2350) gives 123 cents with rest 50; 123 is odd, so the result is 124. Raw 12450
    // gives 124 with rest 50; 124 is even and stays. A rest of 51 or more rounds up in both cases.
    if (rest > 50 || (rest == 50 && (cents % 2) != 0)) ++cents;
    return QString::number(cents);
}

// Raw 12399 gives 123 here, where CentsRounded gives 124. The sign is dropped in the same way.
QString CentsTruncated(db::Currency Bedrag) {
    const qint64 raw = Bedrag.Raw() < 0 ? -Bedrag.Raw() : Bedrag.Raw();
    return QString::number(raw / 100);
}

QString DebetCredit(db::Currency Bedrag) { return Bedrag.Raw() < 0 ? QStringLiteral("C") : QStringLiteral("D"); }

}  // namespace wmobericht

// --- The document -------------------------------------------------------------------------------

TWMODocument::TWMODocument(const TWMOVariant& Variant)
    : variant_(Variant),
      writer_(std::make_unique<xml::Writer>(QStringLiteral("Bericht"), Variant.StdPrefix,
                                            wmobericht::BaseNamespace(Variant.StdPrefix), Variant.MsgPrefix,
                                            wmobericht::MessageNamespace(Variant.StdPrefix, Variant.MsgPrefix),
                                            xml::Writer::Ns::Second)) {}

TWMODocument::~TWMODocument() = default;

xml::Node TWMODocument::Root() const { return writer_->Root(); }

// Second is the message namespace because the constructor hands the writer the base prefix first
// and the message prefix second. Swapping those arguments would silently swap Msg and Base
// everywhere.
xml::Node TWMODocument::Msg(xml::Node Parent, const QString& Name) {
    return writer_->Add(Parent, Name, xml::Writer::Ns::Second);
}

xml::Node TWMODocument::Msg(xml::Node Parent, const QString& Name, const QString& Text) {
    return writer_->Add(Parent, Name, Text, xml::Writer::Ns::Second);
}

xml::Node TWMODocument::Base(xml::Node Parent, const QString& Name) {
    return writer_->Add(Parent, Name, xml::Writer::Ns::First);
}

xml::Node TWMODocument::Base(xml::Node Parent, const QString& Name, const QString& Text) {
    return writer_->Add(Parent, Name, Text, xml::Writer::Ns::First);
}

// The calls below fix the order of the elements, because each one is appended as the last child.
// Call this once, before any other content is added under the root: a second call would append a
// second header.
xml::Node TWMODocument::WriteMessageHeader(const QString& Identificatie, const QString& Afzender,
                                           const QString& Ontvanger, const QDate& Dagtekening) {
    header_ = Msg(Root(), QStringLiteral("Header"));
    Msg(header_, QStringLiteral("BerichtCode"), QString::number(variant_.Code));
    Msg(header_, QStringLiteral("BerichtVersie"), QStringLiteral("3"));
    Msg(header_, QStringLiteral("BerichtSubversie"), QStringLiteral("2"));
    Msg(header_, QStringLiteral("Afzender"), Afzender);
    Msg(header_, QStringLiteral("Ontvanger"), Ontvanger);
    // The container belongs to the message namespace while its two children come from the base
    // schema, hence Msg for the outer element and Base for the inner ones. XsdVersie below follows
    // the same pattern.
    const xml::Node id = Msg(header_, QStringLiteral("BerichtIdentificatie"));
    Base(id, QStringLiteral("Identificatie"), Identificatie);
    Base(id, QStringLiteral("Dagtekening"), wmobericht::FormatDate(Dagtekening));
    const xml::Node xsd = Msg(header_, QStringLiteral("XsdVersie"));
    Base(xsd, QStringLiteral("BasisschemaXsdVersie"), QStringLiteral("1.0.0"));
    Base(xsd, QStringLiteral("BerichtXsdVersie"), QStringLiteral("1.0.0"));
    return header_;
}

namespace {

// Walks down to the leaves and reports the path of each one that has no text; blanks alone count
// as empty. An element with children is not reported itself, only the empty leaves beneath it.
void CollectEmpty(const xml::Node& node, const QString& path, QStringList& out) {
    const QList<xml::Node> children = node.Children();
    if (children.isEmpty()) {
        if (node.Text().trimmed().isEmpty()) out << path;
        return;
    }
    for (const xml::Node& c : children) CollectEmpty(c, path.isEmpty() ? c.LocalName() : path + u'/' + c.LocalName(), out);
}

// Checks the leaves only, and carries the parent's name along because an element name alone can be
// too little to pick the right code list.
void CollectCodeErrors(const xml::Node& node, const QString& parent, bool volwassen, QStringList& out) {
    const QList<xml::Node> children = node.Children();
    const QString name = node.LocalName();
    if (children.isEmpty()) {
        const QString value = node.Text().trimmed();
        const QString qualified = parent + u'/' + name;
        // A list registered for "Parent/Name" takes precedence over one for the bare name. The key
        // is only a view on one of the two local strings, so it must not outlive this block.
        const QStringView key = codelijst::Codes(volwassen, qualified) ? QStringView(qualified) : QStringView(name);
        if (!codelijst::InLijst(volwassen, key, value)) out << codelijst::Fout(volwassen, name, value);
        return;
    }
    for (const xml::Node& c : children) CollectCodeErrors(c, name, volwassen, out);
}

}  // namespace

QStringList TWMODocument::EmptyElements() const {
    QStringList out;
    // Starting below the root keeps "Bericht" out of the paths shown to the user.
    for (const xml::Node& c : Root().Children()) CollectEmpty(c, c.LocalName(), out);
    return out;
}

QStringList TWMODocument::CodeErrors() const {
    QStringList out;
    // The top-level elements get the root's name as parent, so a qualified key can be found for
    // them as well.
    for (const xml::Node& c : Root().Children()) CollectCodeErrors(c, Root().LocalName(), variant_.Volwassen, out);
    return out;
}

QByteArray TWMODocument::ToBytes() const { return writer_->ToBytes(); }

QString TWMODocument::Text() const { return QString::fromUtf8(writer_->ToBytes()); }

void TWMODocument::SaveFile(const QString& Path) const { writer_->SaveFile(Path); }

// --- The writer ---------------------------------------------------------------------------------

TFWMOBericht_GenBericht::TFWMOBericht_GenBericht(QObject* parent) : QObject(parent), QClient(new db::Query(this)) {
    setObjectName(QStringLiteral("FWMOBericht_GenBericht"));
}

TFWMOBericht_GenBericht::~TFWMOBericht_GenBericht() {
    // Clearing the pointer lets Instance make a new object later instead of returning a deleted
    // one. The comparison protects the pointer when a different instance is destroyed.
    if (FWMOBericht_GenBericht == this) FWMOBericht_GenBericht = nullptr;
}

TFWMOBericht_GenBericht* TFWMOBericht_GenBericht::Instance() {
    // The object gets no parent, so no Qt parent will delete it.
    if (!FWMOBericht_GenBericht) FWMOBericht_GenBericht = new TFWMOBericht_GenBericht;
    return FWMOBericht_GenBericht;
}

QString TFWMOBericht_GenBericht::NewIdentity(int Suffix) {
    // Zero stands for "no number drawn": absent settings, an exception and a counter without a
    // positive value all end in the same message and an empty identity. Callers must stop on that
    // empty result.
    int number = 0;
    try {
        if (FSettings) number = FSettings->GetMessId();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFWMOBericht_GenBericht.NewIdentity>: ") + QString::fromUtf8(e.what()));
        number = 0;
    }
    if (number <= 0) {
        WmoBerichtGenMessage(QStringLiteral("Er kan geen berichtnummer bepaald worden. Het bericht wordt niet gegenereerd."), 1);
        return {};
    }
    const QString withSuffix = QString::number(number) + u'_' + QString::number(Suffix);
    // With suffix 305, number 1234567 gives "1234567_305", 11 characters, and is kept. Number
    // 123456789 would need 13, so it goes out alone. An int has at most 10 digits, so the bare
    // number always fits.
    if (withSuffix.size() <= wmobericht::kMaxIdentificatie) return withSuffix;
    return QString::number(number);
}

// The row stays open in QClient for the checks and the client block, and the next call replaces
// it. In the display name, "Jansen, , Piet" with an empty prefix becomes "Jansen, Piet"; a NULL
// prefix is already skipped by CONCAT_WS.
bool TFWMOBericht_GenBericht::OpenClient(int ClientId) {
    if (!FData) return false;
    QClient->SetConnection(&FData->DBConnection);
    // CONCAT_WS keeps an empty prefix as ", , ": fold that to a single comma.
    return FData->SetSQL(*QClient,
                         QStringLiteral("Select c.*, replace(CONCAT_WS(', ', c.AchterNaam, c.AchterNaamTV, c.Roepnaam), "
                                        "', ,', ',') as clName from clienten c where c.Ident = :Ident"),
                         {{QStringLiteral("Ident"), ClientId}});
}

QString TFWMOBericht_GenBericht::ClientName() const {
    // Without a row the name is simply empty, so an error text can still be put together.
    if (!QClient->Active() || QClient->IsEmpty()) return {};
    return QClient->FieldByName(QStringLiteral("clName")).AsString();
}

// Writes without checking, in a fixed element order. Run CheckClientBlock on the same row first: a
// missing birth date or surname would otherwise become an empty element, which Output refuses only
// after a number has been drawn.
void TFWMOBericht_GenBericht::WriteClientBlock(TWMODocument& Doc, xml::Node Client) {
    const db::Query& q = *QClient;
    Doc.Msg(Client, QStringLiteral("Bsn"), wmobericht::FormatBSN(q.FieldByName(QStringLiteral("BSN")).AsString()));
    const xml::Node geb = Doc.Msg(Client, QStringLiteral("Geboortedatum"));
    Doc.Base(geb, QStringLiteral("Datum"), wmobericht::FormatDate(q.FieldByName(QStringLiteral("GebDatum")).AsDate()));
    Doc.Msg(Client, QStringLiteral("Geslacht"),
            wmobericht::GeslachtCode(q.FieldByName(QStringLiteral("Geslacht")).AsString().trimmed()));
    const xml::Node naam = Doc.Msg(Client, QStringLiteral("Naam"));
    const xml::Node geslachtsnaam = Doc.Base(naam, QStringLiteral("Geslachtsnaam"));
    Doc.Base(geslachtsnaam, QStringLiteral("Achternaam"),
             wmobericht::CleanAchternaam(q.FieldByName(QStringLiteral("AchterNaam")).AsString()));
    const QString tv = q.FieldByName(QStringLiteral("AchterNaamTV")).AsString().trimmed();
    // An optional value is left out altogether when empty, because an element without text would
    // make Output refuse the whole message. The initials below are treated the same way.
    if (!tv.isEmpty()) Doc.Base(geslachtsnaam, QStringLiteral("Voorvoegsel"), tv);
    // The standard holds at most six initials: the first six identify the client well enough
    // next to the BSN, and a client with more still gets a message.
    const QString vl = wmobericht::CleanVoorletters(q.FieldByName(QStringLiteral("Voorletters")).AsString())
                           .left(wmobericht::kMaxVoorletters);
    if (!vl.isEmpty()) Doc.Base(naam, QStringLiteral("Voorletters"), vl);
}

bool TFWMOBericht_GenBericht::CheckBSN() {
    // The BSN is the client's key at the municipality: one failing the eleven test is refused.
    const QString bsn = QClient->FieldByName(QStringLiteral("BSN")).AsString().trimmed();
    // Empty is tested separately so that the user learns whether the number is missing or wrong.
    if (bsn.isEmpty()) {
        WmoBerichtGenMessage(QStringLiteral("Het BSN nummer van client %1 is niet ingevuld! Het bericht wordt niet gegenereerd.")
                    .arg(ClientName()),
                1);
        return false;
    }
    if (!TFCvsComProc::BSNCheck(bsn)) {
        WmoBerichtGenMessage(QStringLiteral("Het BSN nummer \"%1\" van client %2 is niet correct! Het bericht wordt niet gegenereerd.")
                    .arg(bsn, ClientName()),
                1);
        return false;
    }
    return true;
}

// Goes through all the checks instead of stopping at the first failure, so the user sees
// everything to be corrected in one go. After the start ok is only ever set to false, so a later
// check that passes cannot hide an earlier error.
bool TFWMOBericht_GenBericht::CheckClientBlock() {
    const db::Query& q = *QClient;
    bool ok = true;
    // The lambda changes ok through its reference capture, so calling it both reports the field
    // and fails the check.
    const auto tooLong = [&](const QString& field, int max) {
        WmoBerichtGenMessage(QStringLiteral("%1 van client %2 is langer dan %3 tekens! Het bericht wordt niet gegenereerd.")
                    .arg(field, ClientName())
                    .arg(max),
                1);
        ok = false;
    };
    // The surname column holds fewer characters than the standard's 200; printable ASCII may
    // leave nothing of it.
    const QString achternaam = wmobericht::CleanAchternaam(q.FieldByName(QStringLiteral("AchterNaam")).AsString());
    // The cleaned name is tested and not the stored one: a surname written entirely in a non-Latin
    // script is filled in the database but can be empty after AsciiName.
    if (achternaam.trimmed().isEmpty()) {
        WmoBerichtGenMessage(QStringLiteral("De achternaam van client %1 is niet gevuld! Het bericht wordt niet gegenereerd.")
                    .arg(ClientName()),
                1);
        ok = false;
    }
    if (q.FieldByName(QStringLiteral("AchterNaamTV")).AsString().trimmed().size() > wmobericht::kMaxVoorvoegsel)
        tooLong(QStringLiteral("Het voorvoegsel"), wmobericht::kMaxVoorvoegsel);
    // CheckBSN is called unconditionally; joining it as "ok && CheckBSN()" would skip its message
    // after an earlier error.
    if (!CheckBSN()) ok = false;
    // The column keeps NULL for an unknown birth date, so a client born on 1 January 2000 still
    // has one.
    const db::Field& geb = q.FieldByName(QStringLiteral("GebDatum"));
    if (geb.IsNull() || !geb.AsDate().isValid()) {
        WmoBerichtGenMessage(QStringLiteral("De geboortedatum van client %1 is niet ingevuld! Het bericht wordt niet gegenereerd.")
                    .arg(ClientName()),
                1);
        ok = false;
    }
    return ok;
}

// Without settings the code is empty, which CheckAddress reports as missing.
QString TFWMOBericht_GenBericht::AGBCode() { return FSettings ? FSettings->AGBCode().trimmed() : QString(); }

bool TFWMOBericht_GenBericht::CheckAddress(const QString& Afzender, const QString& GemCode) {
    bool ok = true;
    if (Afzender.trimmed().isEmpty()) {
        WmoBerichtGenMessage(QStringLiteral("De AGB-code in de instellingen is niet gevuld! Het bericht wordt niet gegenereerd."), 1);
        ok = false;
    }
    // An empty code would address municipality "0000".
    if (GemCode.trimmed().isEmpty()) {
        WmoBerichtGenMessage(QStringLiteral("De gemeentecode van de opdrachtgever is niet gevuld! Het bericht wordt niet "
                               "gegenereerd."),
                1);
        ok = false;
    }
    // CheckCodeForms stands on the left so that it runs even when ok is already false. With an
    // empty AGB code and municipality code "12a" the user gets both messages. An empty code passes
    // there, so it is not reported twice.
    return CheckCodeForms(Afzender, GemCode) && ok;
}

bool TFWMOBericht_GenBericht::CheckCodeForms(const QString& Afzender, const QString& GemCode) {
    bool ok = true;
    const QString agb = Afzender.trimmed();
    if (!agb.isEmpty() && !wmobericht::IsDigits(agb, 8)) {
        WmoBerichtGenMessage(QStringLiteral("De AGB-code in de instellingen moet uit 8 cijfers bestaan! Het bericht wordt niet "
                               "gegenereerd."),
                1);
        ok = false;
    }
    // The form is tested after padding: "363" becomes "0363" and passes, while "12345" stays five
    // digits and fails.
    if (!GemCode.trimmed().isEmpty() && !wmobericht::IsDigits(wmobericht::FormatGemCode(GemCode), 4)) {
        WmoBerichtGenMessage(QStringLiteral("De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet "
                               "gegenereerd."),
                1);
        ok = false;
    }
    return ok;
}

QString TFWMOBericht_GenBericht::OpdrGemCode(int OpdrId) {
    // No database, no valid id and no matching row all give an empty code, which callers have to
    // treat as missing.
    if (!FData || OpdrId <= 0) return {};
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select GemCode from opdrachtgevers where Ident=:Ident"),
                       {{QStringLiteral("Ident"), OpdrId}}))
        return {};
    return q.FieldByName(QStringLiteral("GemCode")).AsString().trimmed();
}

QString TFWMOBericht_GenBericht::PickSaveFile(const QString& Suggested) {
    // A function set in ChooseSaveFile replaces the dialog completely; its empty result also
    // counts as cancelled.
    if (ChooseSaveFile) return ChooseSaveFile(Suggested);
    return ui::GetSaveFileName(nullptr, QStringLiteral("Declaratie bericht opslaan in folder:"), Suggested,
                               QStringLiteral("XML-bestanden (*.xml);;Alle bestanden (*)"));
}

// The order matters: both checks come before a file exists, the file before the document that
// refers to it, and the document before the outbox row. Each failure ends the run there, so
// nothing is queued that was not filed.
bool TFWMOBericht_GenBericht::Output(const TWMODocument& Doc, const TBerichtOutput& Out, QString* SavedPath) {
    // The last guard of every writer: the standard refuses a message with an empty element.
    if (const QStringList empty = Doc.EmptyElements(); !empty.isEmpty()) {
        WmoBerichtGenMessage(QStringLiteral("Het bericht bevat een leeg gegeven (%1)! Het bericht wordt niet gegenereerd.")
                    .arg(empty.join(QStringLiteral(", "))),
                1);
        return false;
    }
    // What the writers' own checks let through still never leaves with a code the standard
    // does not know.
    if (const QStringList wrong = Doc.CodeErrors(); !wrong.isEmpty()) {
        WmoBerichtGenMessage(wrong.join(u'\n') + QStringLiteral(" Het bericht wordt niet gegenereerd."), 1);
        return false;
    }
    QString path;
    if (Out.InFile) {
        path = PickSaveFile(Out.FileName);
        if (path.isEmpty()) return false;
        // A name typed as "bericht" is saved as "bericht.xml"; a name that already has an
        // extension is left alone.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xml");
    } else {
        path = QDir(TFCvsComProc::DocWorkFolder()).filePath(Out.FileName);
    }
    try {
        Doc.SaveFile(path);
    } catch (const xml::XmlError& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFWMOBericht_GenBericht.Output>: ") + e.Message());
        WmoBerichtGenMessage(QStringLiteral("Het bericht kon niet opgeslagen worden in \"%1\".").arg(QDir::toNativeSeparators(path)), 1);
        return false;
    }
    // The path is handed back as soon as the file is written, so it can be filled even when a
    // later step makes the result false. Callers should go by the return value.
    if (SavedPath) *SavedPath = path;

    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int docId = FEditDoc->Ins(Out.ClientId, 0, Out.MasterType, Out.Cat, Out.Area, Out.Source, Out.Detail, 0,
                                    Out.Prefix, path, true, false, true, true);
    if (docId <= 0) {
        // The document service told the user; a message that is not filed is not sent either.
        if (!Out.InFile) QFile::remove(path);
        return false;
    }

    // A message saved to a file the user chose is never queued, even when Out.Queue is set.
    if (Out.InFile) {
        if (!Out.FileInfo.isEmpty()) WmoBerichtGenMessage(Out.FileInfo + u'"' + QDir::toNativeSeparators(path) + u'"', 2);
    } else if (Out.Queue) {
        // The outbox gets the text of the same document that was just saved, so the filed copy and
        // the sent message have the same content.
        if (!TFVecozoBerichten::SetBericht(Doc.Text(), Out.BType, Out.Naam, Out.ClientId, Out.IndId, Out.OpdrId)) {
            // Without its outbox row the message does not exist: its document goes again.
            FEditDoc->DelFinalIdent(docId, true);
            WmoBerichtGenMessage(QStringLiteral("Het bericht kon niet klaargezet worden voor verzending. Het bericht is niet "
                                   "aangemaakt."),
                    1);
            return false;
        }
        if (!Out.QueuedInfo.isEmpty()) WmoBerichtGenMessage(Out.QueuedInfo, 2);
    }
    // Reached only after every step succeeded. A file the user picked is kept regardless of
    // DeleteLocal.
    if (Out.DeleteLocal && !Out.InFile) QFile::remove(path);
    return true;
}
