// TFWMOBericht_GenBericht: the writer of the outgoing iWMO/iJW 3.2 messages, with what every
// message shares: variant and codes, namespaces, header, identity, value formats, the client
// block, file names, filing as a client document and the hand-over to the outbox.
//
// The common header every writer builds on: TWMOVariant for prefixes and codes, the wmobericht::
// value rules, TWMODocument with the root, both namespaces of "http://www.istandaarden.nl/" and the
// header block, NewIdentity from the settings' atomic message counter, OpenClient and
// WriteClientBlock, and Output: UTF-8 file, client document, outbox row, in that order, the
// document removed again when queueing fails. Names go out in printable ASCII with base letters,
// the municipality code as 4 digits, and every file-name part from the database is made safe with
// FileNamePart. Coded values are checked against the code lists (messaging/code_lists.h) before a
// message is queued.
//
// Rules of every writer: identities within 12 characters (the counter with "_" and the suffix while
// that fits, else the counter alone; a message is looked up by its stored identity, never by
// splitting it); AGB codes of 8 and municipality codes of 4 digits; no empty elements (Output
// refuses a document with one, naming it; optional values are left out, a missing required value
// stops the writer before a number is drawn). ToewijzingNummer is the standard's integer of 1 to 9
// digits: 305, 307, 317 and 323 refuse any other stored value before a number is drawn (never
// rewriting it), as they refuse texts longer than the standard holds (surname, prefix, product code
// and category, references); initials are cut to six.
//
// The start and stop messages (305, 307) are in wmo_start_stop.cpp: a correction's removal record
// repeats the record as it was sent (twGestart; the stop's twStopBegin, twStopReden, twStopEinde,
// stored by the stop dialog) and is never the same key as the new record. Golden files of both
// variants are in tests/data/; tests/wmo_structure.h holds the schemas' structure of every message.
#pragma once

#include "platform/db/currency.h"
#include "platform/xml/xml.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace db {
class Dataset;
class Query;
}  // namespace db

// --- Variant and message codes ----------------------------------------------------------------

// The three texts and the code a message number has in one of the two standards: iWMO for adults
// (Volwassen), iJW for youth care.
struct TWMOVariant {
    bool Volwassen = true;
    int Nummer = 0;     // 301 ... 325
    int Code = 0;       // "BerichtCode": 418 for an iWMO 305, 438 for an iJW 305; 0 for an unknown number
    QString StdPrefix;  // namespace prefix of the base schema: "iwmo" or "ijw"
    QString MsgPrefix;  // namespace prefix of the message schema: "wmo305" or "jw305"
    QString MsgType;    // type handed to the outbox: "WMO305" or "JW305"

    static TWMOVariant Of(int Nummer, bool Volwassen);
};

// Shared value rules of all messages. Stateless.
namespace wmobericht {

// An identity (Identificatie, IdentificatieRetour) has at most this many characters.
inline constexpr int kMaxIdentificatie = 12;

// The host of the published schemas, in front of every namespace.
inline constexpr char16_t kNamespaceHost[] = u"http://www.istandaarden.nl/";

// "http://www.istandaarden.nl/iwmo/3_2/basisschema/schema"
QString BaseNamespace(const QString& StdPrefix);
// "http://www.istandaarden.nl/iwmo/3_2/wmo305/schema"
QString MessageNamespace(const QString& StdPrefix, const QString& MsgPrefix);
// The code of message Nummer (301 ... 325) in the standard; 0 when the number is not one of them.
int BerichtCode(int Nummer, bool Volwassen);

// "yyyy-MM-dd".
QString FormatDate(const QDate& Datum);
// The stored citizen service number padded on the left with "0" to 9 characters.
QString FormatBSN(const QString& BSN);
// "1" for "M", "2" for "V", "0" for anything else.
QString GeslachtCode(const QString& Geslacht);
// Printable ASCII only; a letter with a diacritic becomes its base letter ("Müller" -> "Muller"),
// other characters outside printable ASCII are dropped.
QString AsciiName(const QString& Text);
// The surname as written: AsciiName of AchterNaam.
QString CleanAchternaam(const QString& AchterNaam);
// Initials without "." and blanks, as AsciiName.
QString CleanVoorletters(const QString& Voorletters);
// The municipality code as 4 digits: a code stored without its leading zero still addresses
// the municipality ("363" -> "0363"). Blanks are trimmed; a longer code stays as it is.
QString FormatGemCode(const QString& GemCode);
// The product category as the messages carry it: a category stored with one digit gets its
// leading zero ("3" -> "03"), in the request, the start and stop and the declaration alike.
QString FormatProductCategorie(const QString& Categorie);
// True when Text is exactly Count digits ("0363" for a municipality, 8 for an AGB code).
bool IsDigits(const QString& Text, int Count);
// The standard's numbers (ToewijzingNummer, BeschikkingNummer) are integers of at most this many
// digits; a stored number in any other form is refused, never rewritten.
inline constexpr int kMaxNummerDigits = 9;
// True when Text is 1 to kMaxNummerDigits digits.
bool IsNummer(const QString& Text);
// The longest texts the standard accepts in the elements the writers fill.
inline constexpr int kMaxVoorvoegsel = 10;
inline constexpr int kMaxVoorletters = 6;
inline constexpr int kMaxProductCategorie = 2;
inline constexpr int kMaxProductCode = 5;
inline constexpr int kMaxReferentie = 36;        // ReferentieAanbieder
inline constexpr int kMaxReferentieNummer = 20;  // ReferentieNummer, VorigReferentieNummer of a 323
inline constexpr int kMaxEenheid = 2;
// Volume, Budget, Bedrag and ProductTarief: at most 8 digits.
inline constexpr qint64 kMaxVolume = 99999999;
// "major.minor.patch", three whole numbers with dots, as the XSD versions are written.
bool IsXsdVersie(const QString& Text);
// A text from the database or a message made safe as part of a file name: path separators,
// drive colons, control characters and the characters of StrToPath become "_", and a part that
// would be "." or ".." (or only dots) becomes "_", so the file stays in its folder.
QString FileNamePart(const QString& Text);
// Whole cents of the absolute amount, rounded (ties to even) or cut towards zero.
QString CentsRounded(db::Currency Bedrag);
QString CentsTruncated(db::Currency Bedrag);
// "D" for an amount of 0 or more, "C" for a negative amount.
QString DebetCredit(db::Currency Bedrag);

}  // namespace wmobericht

// --- One message under construction -----------------------------------------------------------

// The XML document of one message: the root "Bericht" in the message namespace with both
// namespace declarations (the base schema's first). Elements are added in document order.
class TWMODocument {
public:
    explicit TWMODocument(const TWMOVariant& Variant);
    ~TWMODocument();
    TWMODocument(const TWMODocument&) = delete;
    TWMODocument& operator=(const TWMODocument&) = delete;

    const TWMOVariant& Variant() const { return variant_; }
    xml::Node Root() const;
    // The "Header" element once WriteMessageHeader wrote it; null before.
    xml::Node Header() const { return header_; }

    // A new last child of Parent in the message namespace (Msg) or the base namespace (Base).
    xml::Node Msg(xml::Node Parent, const QString& Name);
    xml::Node Msg(xml::Node Parent, const QString& Name, const QString& Text);
    xml::Node Base(xml::Node Parent, const QString& Name);
    xml::Node Base(xml::Node Parent, const QString& Name, const QString& Text);

    // The header block under the root, in the order of the standard: code, version 3.2, sender,
    // receiver, identity and date, both XSD versions "1.0.0". Returns the "Header" element.
    xml::Node WriteMessageHeader(const QString& Identificatie, const QString& Afzender, const QString& Ontvanger,
                                 const QDate& Dagtekening);

    // The paths ("Client/StartProducten/StartProduct/Product/Code") of elements without child
    // elements and without text; the standard refuses every one of them.
    QStringList EmptyElements() const;
    // The coded elements whose value is not in the list of the document's standard (codelijst),
    // each as its refusal text, in document order.
    QStringList CodeErrors() const;

    // UTF-8 bytes with the XML declaration, two-space indentation, one element per line.
    QByteArray ToBytes() const;
    // The same text as a string (what the outbox stores).
    QString Text() const;
    // Throws xml::XmlError when the file cannot be written.
    void SaveFile(const QString& Path) const;

private:
    TWMOVariant variant_;
    std::unique_ptr<xml::Writer> writer_;
    xml::Node header_;
};

// --- Filing -----------------------------------------------------------------------------------

// How a finished message leaves the writer (see TFWMOBericht_GenBericht::Output).
struct TBerichtOutput {
    QString FileName;  // from the message's name pattern, its parts already made safe with FileNamePart
    int ClientId = 0;
    // The document arguments of TFEditDoc::Ins (MasterId, SourceId 0; BibDoc, NoShow, AddSign true).
    int MasterType = 5;
    int Cat = 3;
    int Area = 0;
    int Source = 0;
    int Detail = 0;
    QString Prefix = QStringLiteral("Cl");
    // True: the user picks the file in the save dialog; false: the session's document folder.
    bool InFile = false;
    // Information shown for a file the user picked; the file name follows in double quotes.
    // Empty: nothing is shown.
    QString FileInfo;
    // Queueing in the outbox (only when not InFile): type, name and ids of the outbox row, and
    // the information shown afterwards (empty: nothing shown).
    bool Queue = false;
    QString BType;
    QString Naam;
    int IndId = 0;
    int OpdrId = 0;
    QString QueuedInfo;
    // The local file is deleted after filing (the retour messages handed back as text).
    bool DeleteLocal = false;
};

// --- The writer -------------------------------------------------------------------------------

// One instance, FWMOBericht_GenBericht, created at start-up and never shown; code that may run
// without the program block uses Instance(), which makes it on first use. Every message uses a
// fresh TWMODocument freed at the end of its operation. Errors the user must know of are shown
// through the message box; a result is empty whenever nothing was written.
class TFWMOBericht_GenBericht : public QObject {
    Q_OBJECT
public:
    explicit TFWMOBericht_GenBericht(QObject* parent = nullptr);
    ~TFWMOBericht_GenBericht() override;

    static TFWMOBericht_GenBericht* Instance();

    // --- Start and stop of care (305, 307) ---
    // QInd is positioned on the allocation row (indhistory). The message identity, or "" when
    // nothing was written (the writer has told the user why).
    QString GenereerWMOStart(db::Dataset& QInd, bool Correctie, const QDate& CorrDate, bool InFile);
    QString GenereerWMOStop(db::Dataset& QInd, bool Correctie, const QDate& StartDatum, const QDate& StopDatum,
                            int UitZorgIndex, bool InFile);

    // --- Shared steps, for every message writer ---

    // A new message identity of at most kMaxIdentificatie characters: the next number of the
    // settings' message counter (one atomic draw), "_" and Suffix while that fits, else the
    // number alone. The counter makes it unique per provider either way; the suffix is only a
    // reading aid, so code that looks a message up keeps the identity itself, never splits it.
    // "" after an error message when the counter cannot be drawn. A drawn number is never reused.
    QString NewIdentity(int Suffix);
    // Opens QClient on the client row (all columns of clienten plus clName, the display name
    // "AchterNaam, AchterNaamTV, Roepnaam" without an empty middle part); true when it exists.
    bool OpenClient(int ClientId);
    // The client identification block from QClient under Client (Bsn, Geboortedatum, Geslacht,
    // Naam with Achternaam, Voorvoegsel and Voorletters only when not empty; the initials cut to
    // the standard's six).
    void WriteClientBlock(TWMODocument& Doc, xml::Node Client);
    // Whether QClient's row fills the client block as the standard wants it (a surname in printable
    // ASCII, a prefix within the standard's length, a BSN passing the eleven test, a birth date);
    // an error naming the field and the client for each one that does not.
    bool CheckClientBlock();
    // Whether QClient's BSN is filled and passes the eleven test; an error naming the client if not.
    bool CheckBSN();
    // The display name of QClient's row.
    QString ClientName() const;
    // The provider's AGB code, sender of every message the provider starts.
    static QString AGBCode();
    // Whether a message the provider starts has a sender (the AGB code of the settings, 8 digits)
    // and a receiver (the commissioner's municipality code, 4 digits once FormatGemCode padded
    // it); an error for each one missing or malformed.
    static bool CheckAddress(const QString& Afzender, const QString& GemCode);
    // Only the form of both codes, for writers that tell missing codes with texts of their own;
    // an empty code passes here.
    static bool CheckCodeForms(const QString& Afzender, const QString& GemCode);
    // The municipality code of commissioner OpdrId (any, active or not); "" when none.
    static QString OpdrGemCode(int OpdrId);

    // Refuses (with an error naming the element) a document with an empty element or a code
    // outside its standard's list, then saves
    // the document (UTF-8), files it as a client document and, when asked, queues it in
    // the outbox, with the information messages of Out. True when every step succeeded; false
    // when the save dialog was cancelled (nothing said) or a step failed (the user was told;
    // a filed document is removed again when queueing fails). SavedPath gets the file written.
    bool Output(const TWMODocument& Doc, const TBerichtOutput& Out, QString* SavedPath = nullptr);

    // The save dialog ("Declaratie bericht opslaan in folder:") with the suggested name; "" when
    // cancelled. Tests set their own; unset: the program's save dialog.
    std::function<QString(const QString& Suggested)> ChooseSaveFile;

    db::Query* QClient;

private:
    QString PickSaveFile(const QString& Suggested);
};

extern TFWMOBericht_GenBericht* FWMOBericht_GenBericht;
