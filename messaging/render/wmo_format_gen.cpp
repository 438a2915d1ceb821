// TFWMOBericht_FormatGen: readable rendering of iWMO/iJW messages.
#include "messaging/render/wmo_format_gen.h"

#include "core/procs/com_proc.h"
#include "core/data/enum.h"
#include "core/ui/info_print.h"
#include "messaging/obj_wmo.h"
#include "messaging/readers/wmo_file.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/messages.h"
#include "platform/xml/xml.h"

#include <QFileInfo>

#include <optional>

// Turns an iWMO or iJW message file into lines of text and, when asked, sends them to the shared
// print window. Print and ShowDocument obtain a file and go through ReadinShown, while ReadinFile
// returns the text without showing it; these routes meet in Readin, which parses the file and
// passes it to Dispatch. Dispatch picks a renderer by message code, and the renderers append
// entries to Memo1, mostly built with Entry so that missing elements leave no empty labels. Text
// flattens Memo1 into lines, and Preview prints them. Showreport, Memo1 and Jeugd are shared state
// on the object, so they must be set before a renderer runs, and each read replaces the text of
// the one before.
TFWMOBericht_FormatGen* FWMOBericht_FormatGen = nullptr;

namespace {

using Opt = std::optional<QString>;
using Path = QStringList;

const QString kDashes(136, QLatin1Char('-'));
const QString kTab = QStringLiteral("\t");

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

using wmofile::ComProc;
using wmofile::Wmo;

// The print window object is made on first use and then kept in the global FInfoPrint. Its callers
// test Showreport first, so a silent read through ReadinFile never creates it.
TFInfoPrint& InfoPrint() {
    if (!FInfoPrint) FInfoPrint = new TFInfoPrint;
    return *FInfoPrint;
}

// The text of the element at path below node; nothing when an element on the way is missing.
Opt V(const xml::Node& node, const Path& path) {
    const xml::Node n = TFObj_WMO::GetNode(node, path);
    // An absent element and an empty one differ here: absent gives nothing, so the label
    // disappears too, while an element that is present without text gives an empty string and its
    // label is still written.
    if (n.IsNull()) return std::nullopt;
    // Trimming removes line breaks and indentation around the text of a formatted XML file. Code
    // comparisons such as the "1" and "2" tests in StatusLine need the bare value.
    return n.Text().trimmed();
}

// A missing value passes through untouched instead of being formatted as an empty date, so that
// Entry can still leave out the whole part.
Opt Date(const Opt& v) { return v ? Opt(TFObj_WMO::GetDateStr(*v)) : std::nullopt; }

// Works like Date for coded values: the table lookup runs only when there is a code, and a missing
// code stays missing.
Opt Enum(EnumTable table, const Opt& v) { return v ? Opt(TFEnum().CodeToStr(table, *v)) : std::nullopt; }

// The commissioner's name; a municipality code is also found when stored without its leading
// zeros or with them ("0363" and "363").
QString OpdrName(const QString& code) {
    // The code is first tried exactly as the message gives it, so the numeric variants below can
    // never override an exact match.
    QString name = TFCvsComProc::GetOpdrNameCode(code);
    bool numeric = false;
    // A code with letters, or one too large for an int, leaves numeric false and skips the
    // variants. Such a code is found by exact match or not at all.
    const int n = code.toInt(&numeric);
    if (name.isEmpty() && numeric && n > 0) {
        name = TFCvsComProc::GetOpdrNameCode(QString::number(n));
        // For "0363" the lookups are "0363", "363" and again "0363"; for "363" they are "363",
        // "363" and "0363", so the last step is the one that finds the stored form with zeros.
        // rightJustified only pads, so a number of more than four digits is looked up unchanged.
        if (name.isEmpty()) name = TFCvsComProc::GetOpdrNameCode(QString::number(n).rightJustified(4, u'0'));
    }
    // The name may still be empty when every lookup fails. OpdrNameCode then shows just the code
    // in brackets, for example "(0363)", so the reader can still identify the party.
    return name;
}

// The client's name by citizen service number; a number the message gives with a leading zero
// is also found when stored without it.
QString ClientName(const QString& bsn) {
    QString name = ComProc().GetClientNameBSN(bsn);
    // The second lookup is for numbers that lost their leading zero in storage: "012345678" is
    // tried again as "12345678". A number without a leading zero gets a single lookup.
    if (name.isEmpty() && bsn.startsWith(u'0')) {
        QString shorter = bsn;
        while (shorter.startsWith(u'0')) shorter.remove(0, 1);
        // A number made up of zeros alone is stripped down to nothing; the test prevents a lookup
        // with an empty key.
        if (!shorter.isEmpty()) name = ComProc().GetClientNameBSN(shorter);
    }
    return name;
}

// Name and code of a commissioner: "name(code)"; nothing without a code element.
Opt OpdrNameCode(const Opt& code) { return code ? Opt(OpdrName(*code) + u'(' + *code + u')') : std::nullopt; }

// An amount in cents with its debit/credit sign; "D" when that element is missing.
Opt Bedrag(const xml::Node& node, const Path& amount, const Path& debetCredit) {
    const Opt a = V(node, amount);
    // Without an amount there is nothing to show, even when a debit/credit element is present.
    if (!a) return std::nullopt;
    // An empty path means that this kind of amount has no sign element, as with ProductTarief in
    // the 323 and 325 renderers. It then takes the same "D" as an amount whose sign element is
    // missing.
    const Opt dc = debetCredit.isEmpty() ? std::nullopt : V(node, debetCredit);
    return TFObj_WMO::GetBedragStr(*a, dc ? *dc : QStringLiteral("D"));
}

// Builds one rendering entry from labelled parts: a part whose value is missing is left out,
// a separator is written only between parts that are there, a line without parts is dropped.
class Entry {
public:
    // With leadingBreak the built text starts with a carriage return. Text turns that into a
    // newline, which shows as a blank line above the entry. The break belongs to the entry and
    // disappears with it when no part has a value.
    explicit Entry(bool leadingBreak = false) : lead_(leadingBreak) {}
    Entry& Part(const QString& sep, const QString& label, const Opt& value) {
        if (!value) return *this;
        // A null cur_ means that no part has been written on this line yet. The separator belongs
        // to the part after it, so when "Afzender: " is missing from a header line, the line
        // starts directly with "Ontvanger: " and not with three tabs.
        if (!cur_.isNull()) cur_ += sep;
        cur_ += label + *value;
        return *this;
    }
    // This form has an empty separator and suits the first part of a line. Used after another part
    // on the same line, it would glue the label straight onto the preceding value.
    Entry& Part(const QString& label, const Opt& value) { return Part(QString(), label, value); }
    // Closes the current line only if something was written on it. Repeated calls, or a call after
    // parts that were all missing, therefore add no blank line, and callers can use it without
    // checking what came before.
    Entry& NewLine() {
        if (!cur_.isNull()) lines_ << cur_;
        // The reset must give a null string, not merely an empty one, because Part and NewLine
        // both test isNull to see whether a line has been started.
        cur_ = QString();
        return *this;
    }
    // The entry's text; nothing when none of its parts was there.
    Opt Build() {
        // The last line is still open in cur_ at this point; without this call it would be lost,
        // and an entry of a single line would count as empty.
        NewLine();
        if (lines_.isEmpty()) return std::nullopt;
        // Lines inside one entry are joined with a carriage return, so the whole entry is one
        // element of Memo1. Text later converts these breaks to newlines.
        return (lead_ ? QStringLiteral("\r") : QString()) + lines_.join(QLatin1Char('\r'));
    }

private:
    bool lead_;
    QStringList lines_;
    QString cur_;
};

// One row of the title table. The table also decides which message codes are rendered at all,
// since Dispatch refuses a code for which Title finds no row.
struct TRenderer {
    int Code;
    const char* Title;
};

}  // namespace

TFWMOBericht_FormatGen::TFWMOBericht_FormatGen(QObject* parent) : QObject(parent) {}

TFWMOBericht_FormatGen::~TFWMOBericht_FormatGen() {
    // Only the shared instance clears the global; destroying a separately created object leaves it
    // alone. After the shared one is gone, the next call to Instance makes a new one instead of
    // returning a dangling pointer.
    if (FWMOBericht_FormatGen == this) FWMOBericht_FormatGen = nullptr;
}

TFWMOBericht_FormatGen* TFWMOBericht_FormatGen::Instance() {
    if (!FWMOBericht_FormatGen) FWMOBericht_FormatGen = new TFWMOBericht_FormatGen();
    return FWMOBericht_FormatGen;
}

// When ChooseFile is set it is asked for the path in place of the file dialog, which lets a caller
// supply a file without that dialog.
void TFWMOBericht_FormatGen::Print(QWidget* Parent) {
    const QString file =
        ChooseFile ? ChooseFile(Parent)
                   : ui::GetOpenFileName(Parent, QStringLiteral("Berichtbestand vertonen"),
                                         QStringLiteral("XML bestanden (*.xml);;Alle bestanden (*)"));
    // An empty name means that no file was chosen. Returning here, before Readin, keeps the text
    // of the previous message in Memo1.
    if (file.isEmpty()) return;
    ReadinShown(file);
}

// Unlike ReadinShown, this route does not catch xml::XmlError, so a caller has to handle a file
// that cannot be parsed. The result is the full text, including any Melding block.
QString TFWMOBericht_FormatGen::ReadinFile(const QString& FileName) { return Readin(FileName, false); }

void TFWMOBericht_FormatGen::ShowDocument(const QString& FTPFile, const QString& DocName) {
    const QString local = TFCvsComProc::DownloadDocRO(FTPFile, DocName);
    // Without a local copy there is nothing to read, so the call ends with no message from here
    // and with the earlier text still in place.
    if (local.isEmpty()) return;
    ReadinShown(local);
}

// Wraps the visible routes so that an unreadable file ends in a message box. Only xml::XmlError is
// caught; any other exception travels on to the caller. Readin empties Memo1 before it reads, so
// after a failure the text of the previous message is already gone.
void TFWMOBericht_FormatGen::ReadinShown(const QString& FileName) {
    try {
        Readin(FileName, true);
    } catch (const xml::XmlError& e) {
        ui::ShowMessage(ui::MessageKind::Error,
                        QStringLiteral("Het bestand ") + QFileInfo(FileName).fileName() +
                            QStringLiteral(" kan niet gelezen worden: ") + e.Message(),
                        QStringLiteral("Foutmelding"), {ui::mrOk}, ui::mrOk);
    }
}

// Entries are joined with newlines, and the carriage returns inside them become newlines as well.
// Entries "a" and "\rb\rc" give "a", a blank line, "b" and "c". Memo1 itself is not changed, so
// this can be called more than once.
QString TFWMOBericht_FormatGen::Text() const {
    QString text = Memo1.join(QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// An empty string is stored too and shows as a blank line; the renderers use that for spacing. The
// overload for optional values drops missing ones instead, so the argument's type decides between
// a blank line and no line.
void TFWMOBericht_FormatGen::Add(const QString& Entry) { Memo1 << Entry; }

void TFWMOBericht_FormatGen::Add(const std::optional<QString>& Entry) {
    // Skipping a missing entry here lets renderers hand over the result of Entry::Build directly,
    // without testing it each time.
    if (Entry) Memo1 << *Entry;
}

void TFWMOBericht_FormatGen::Preview(const QString& Title) {
    // The text is split again because one element of Memo1 can hold several lines, while the print
    // call gets one string per line. Memo1 is not emptied afterwards, so a later preview of the
    // same file repeats this text with the additions.
    if (Showreport) InfoPrint().Print(Title, Text().split(QLatin1Char('\n')));
}

QString TFWMOBericht_FormatGen::Readin(const QString& FileName, bool Show) {
    // This has to be set before Dispatch runs, because Preview and the raw XML branch read it to
    // decide whether anything appears on screen.
    Showreport = Show;
    FN = QFileInfo(FileName).fileName();
    // The object is reused between files, and Add only appends. Without clearing, a new message
    // would be placed below the previous one.
    Memo1.clear();

    // Read once: the same bytes are parsed and, when no renderer applies, shown as they stand.
    const QByteArray data = wmofile::ReadBytes(FileName);
    const xml::Document doc = xml::Document::Parse(data);
    const xml::Node root = doc.Root();

    // Stays false in two cases: the version check fails, or Dispatch does not know the message
    // code. Both lead to the plain XML display below, so a readable file still gives some output.
    bool rendered = false;
    if (Wmo().CheckBerichtVersie(root, 3, 2)) {
        rendered = Dispatch(root, wmofile::BerichtCode(root));
    }
    if (!rendered) {
        QString xmlText = QString::fromUtf8(data);
        // Text turns every carriage return into a newline. If the Windows line ends stayed in,
        // each XML line would be followed by a blank one in the returned text.
        xmlText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A final newline would make split produce an extra empty last line: "a\nb\n" has to give
        // two lines, not three.
        if (xmlText.endsWith(QLatin1Char('\n'))) xmlText.chop(1);
        Memo1 = xmlText.split(QLatin1Char('\n'));
        // The raw display bypasses Preview, because the lines are XML and go to PrintXML, with the
        // file name from FN as the title.
        if (Showreport) InfoPrint().PrintXML(QStringLiteral("Bestand: ") + FN, Memo1);
    }

    // The Melding block is added below whatever Memo1 already holds, rendered or raw. With
    // Showreport on, such a file is printed a second time with the block included, and the
    // returned text has both parts.
    const xml::Node melding = root.Child(QStringLiteral("Melding"));
    if (!melding.IsNull()) {
        // Here value_or turns a missing element into an empty string, which selects the Add that
        // stores it. The headings of this block therefore stay in place with an empty value,
        // whereas an optional value would be dropped.
        Add(QStringLiteral("Meldingcode: ") + V(melding, {QStringLiteral("Code")}).value_or(QString()));
        Add(QString());
        Add(QStringLiteral("Omschrijving:"));
        Add(V(melding, {QStringLiteral("Omschrijving")}).value_or(QString()));
        Add(QString());
        Add(QStringLiteral("Toelichting:"));
        Add(V(melding, {QStringLiteral("Toelichting")}).value_or(QString()));
        Preview(QStringLiteral("Melding"));
    }
    return Text();
}

// Finds the title with a linear search through a table that is built once. The table works as the
// list of supported codes, so a new message type needs a row here as well as a case in Dispatch.
QString TFWMOBericht_FormatGen::Title(int Code) {
    static const TRenderer kTitles[] = {
        {414, "Retourbericht WMO301"},
        {436, "Retourbericht JW301"},
        {418, "Startbericht WMO305"},
        {438, "Startbericht JW305"},
        {419, "Retourbericht Start-bericht (WMO306): "},
        {439, "Retourbericht Start-bericht (JW306): "},
        {420, "Stopbericht WMO307"},
        {440, "Stopbericht JW307"},
        {421, "Retourbericht Stop-bericht (WMO308): "},
        {441, "Retourbericht Stop-bericht (JW308): "},
        {444, "VOT-bericht WMO315"},
        {446, "VOT-bericht JW315"},
        {445, "Retourbericht VOT (WMO316): "},
        {447, "Retourbericht VOT (JW316): "},
        {480, "VOW-bericht WMO317"},
        {486, "VOW-bericht JW317"},
        {481, "Retourbericht VOW (WMO318): "},
        {487, "Retourbericht VOW (JWO318): "},
        {482, "Antwoord-bericht WMO319"},
        {488, "Antwoord-bericht JW319"},
        {483, "Retourbericht antwoordbericht (WMO320): "},
        {489, "Retourbericht antwoordbericht (JW320): "},
        {484, "Declaratie-bericht WMO323"},
        {490, "Declaratie-bericht JW323"},
        {485, "Declaratie-retourbericht WMO325"},
        {491, "Declaratie-retourbericht JW325"},
    };
    for (const TRenderer& r : kTitles)
        if (r.Code == Code) return QString::fromUtf8(r.Title);
    // An empty title tells Dispatch that the code is unknown, which makes Readin fall back to the
    // raw XML.
    return QString();
}

bool TFWMOBericht_FormatGen::Dispatch(const xml::Node& Root, int Code) {
    const QString title = Title(Code);
    // The check must come before the switch. It keeps unknown codes out of the default branch,
    // where they would be presented as return messages.
    if (title.isEmpty()) return false;
    switch (Code) {
        // Render301 and Render325 read the youth flag from the member Jeugd, while the others get
        // it as an argument. It is set for both variants because the object is reused: after a
        // 436, a 414 would otherwise still use the youth categories.
        case 414: Jeugd = false; Render301(Root); break;
        case 436: Jeugd = true; Render301(Root); break;
        case 418: case 438: Render305(Root); break;
        case 420: Render307(Root, false); break;
        case 440: Render307(Root, true); break;
        case 444: Render315(Root, false); break;
        case 446: Render315(Root, true); break;
        case 480: Render317(Root, false); break;
        case 486: Render317(Root, true); break;
        case 481: Render318(Root, false); break;
        case 487: Render318(Root, true); break;
        case 482: case 488: Render319(Root); break;
        case 484: Render323(Root, false); break;
        case 490: Render323(Root, true); break;
        case 485: Jeugd = false; Render325(Root); break;
        case 491: Jeugd = true; Render325(Root); break;
        case 483: case 489: RetourHeader(Root, true); break;
        // Reached only by codes in the title table that have no case of their own: 419, 439, 421,
        // 441, 445 and 447. A code added to the table without a case also ends up here and shows
        // just the return header.
        default: RetourHeader(Root, false); break;  // 306, 308, 316
    }
    // Runs after the renderer, since it prints what Memo1 holds at that moment.
    Preview(title);
    return true;
}

// --- Shared blocks -------------------------------------------------------------------------------

void TFWMOBericht_FormatGen::HeaderLine(const xml::Node& Root, bool Received) {
    const xml::Node h = Root.Child(QStringLiteral("Header"));
    const Opt afz = V(h, {QStringLiteral("Afzender")});
    const Opt ont = V(h, {QStringLiteral("Ontvanger")});
    Entry e;
    // Received tells which side is the commissioner, and only that side gets a name lookup: the
    // sender when true, as for 319 and 325, and the recipient when false, as for 305, 307, 315,
    // 317 and 323. The other side is shown as the bare code from the message.
    e.Part(QStringLiteral("Afzender: "), Received ? OpdrNameCode(afz) : afz)
        .Part(Tabs(3), QStringLiteral("Ontvanger: "), Received ? ont : OpdrNameCode(ont))
        .NewLine()
        .Part(QStringLiteral("Bericht-identificatie: "),
              V(h, {QStringLiteral("BerichtIdentificatie"), QStringLiteral("Identificatie")}))
        .Part(Tabs(3), QStringLiteral("Bericht-dagtekening: "),
              Date(V(h, {QStringLiteral("BerichtIdentificatie"), QStringLiteral("Dagtekening")})));
    Add(e.Build());
}

void TFWMOBericht_FormatGen::ClientLine(const xml::Node& Client) {
    const Opt bsn = V(Client, {QStringLiteral("Bsn")});
    // Without the number there is no key for the name lookup, so the whole line is left out. A
    // number that is present but unknown still gives a line, with an empty name before the
    // brackets.
    if (!bsn) return;
    Add(QStringLiteral("Client naam (BSN): ") + kTab + ClientName(*bsn) + QStringLiteral(" (") + *bsn +
        u')');
}

// Translates the delivery status of one product. A missing status and a code other than 1, 2, 3 or
// 9 both add nothing, so no "Status: " label appears without a meaning behind it.
void TFWMOBericht_FormatGen::StatusLine(const xml::Node& Product) {
    const Opt s = V(Product, {QStringLiteral("StatusAanlevering")});
    if (!s) return;
    QString text;
    if (*s == QLatin1String("1"))
        text = QStringLiteral("Eerste aanlevering");
    else if (*s == QLatin1String("2"))
        text = QStringLiteral("Gewijzigde aanlevering");
    else if (*s == QLatin1String("3"))
        text = QStringLiteral("Verwijderde aanlevering");
    else if (*s == QLatin1String("9"))
        text = QStringLiteral("Niet van toepassing (ongewijzigd)");
    else
        return;
    Add(QStringLiteral("Status: ") + Tabs(4) + text);
}

// Writes one line per return code directly below Node, each with the label repeated. A node
// without codes adds nothing, because the loop then never starts. Codes of nested elements are not
// collected, so callers invoke this separately for the header, the client, the request and each
// product.
void TFWMOBericht_FormatGen::RetourCodes(const xml::Node& Node, const QString& Label) {
    for (xml::Node rc = TFObj_WMO::GetNode(Node, {QStringLiteral("RetourCodes"), QStringLiteral("RetourCode")});
         !rc.IsNull(); rc = rc.NextSibling(QStringLiteral("RetourCode")))
        Add(Label + Wmo().GetRetourcodeStr(rc.Text().trimmed()));
}

void TFWMOBericht_FormatGen::RetourHeader(const xml::Node& Root, bool Swapped) {
    const xml::Node h = Root.Child(QStringLiteral("Header"));
    const Opt afz = V(h, {QStringLiteral("Afzender")});
    const Opt ont = V(h, {QStringLiteral("Ontvanger")});
    const QString van = QStringLiteral("Retour op een bericht van: ");
    const QString aan = QStringLiteral("Retour op een bericht gestuurd aan: ");
    // Swapped changes both the order of the two lines and the side that gets the name lookup. For
    // 483 and 489 the sender is treated as the commissioner and comes first; for the other return
    // messages the recipient is, and it comes second.
    if (Swapped) {
        Add(Entry().Part(aan, OpdrNameCode(afz)).Build());
        Add(Entry().Part(van, ont).Build());
    } else {
        Add(Entry().Part(van, afz).Build());
        Add(Entry().Part(aan, OpdrNameCode(ont)).Build());
    }
    // The header carries two identifications. BerichtIdentificatie belongs to the message that is
    // being answered, and IdentificatieRetour, further down, to the return message itself.
    Add(Entry()
            .Part(QStringLiteral("Identificatie bericht: "),
                  V(h, {QStringLiteral("BerichtIdentificatie"), QStringLiteral("Identificatie")}))
            .Build());
    Add(Entry()
            .Part(QStringLiteral("Dagtekening bericht: "),
                  Date(V(h, {QStringLiteral("BerichtIdentificatie"), QStringLiteral("Dagtekening")})))
            .Build());
    Add(QString());
    Add(Entry().Part(QStringLiteral("Identificatie retourbericht: "), V(h, {QStringLiteral("IdentificatieRetour")})).Build());
    Add(Entry().Part(QStringLiteral("Dagtekening retourbericht: "), Date(V(h, {QStringLiteral("DagtekeningRetour")}))).Build());
    Add(QString());
    RetourCodes(h, QStringLiteral("Bericht retourcode: "));
    // Takes the first Client element only. Codes on lower levels, such as those of the request in
    // a 318, are left to the renderer that calls this.
    RetourCodes(Root.Child(QStringLiteral("Client")), QStringLiteral("Client retourcode: "));
}

// --- 301 ---------------------------------------------------------------------------------------

void TFWMOBericht_FormatGen::Render301(const xml::Node& Root) {
    const xml::Node h = Root.Child(QStringLiteral("Header"));
    Add(Entry()
            .Part(QStringLiteral("Afzender: "), OpdrNameCode(V(h, {QStringLiteral("Afzender")})))
            .Part(Tabs(2), QStringLiteral("WMO aanbieder: "), V(h, {QStringLiteral("Ontvanger")}))
            .Part(Tabs(2), QStringLiteral("Verzenddatum: "),
                  Date(V(h, {QStringLiteral("BerichtIdentificatie"), QStringLiteral("Dagtekening")})))
            .Build());
    // Category codes are looked up in separate tables for the two laws, so Jeugd has to be set
    // before this point; Dispatch does that just before the call.
    const EnumTable cats = Jeugd ? Enum_ProdCatJW : Enum_ProdCatWMO;
    // Clients are direct children of the root here and may repeat. Each one gets its own ruled
    // block, in the order of the file.
    for (xml::Node c = Root.Child(QStringLiteral("Client")); !c.IsNull(); c = c.NextSibling(QStringLiteral("Client"))) {
        Add(QString());
        Add(kDashes);
        Add(QStringLiteral("CLIENTGEGEVENS"));
        Add(Entry().Part(QStringLiteral("BSN: ") + Tabs(3), V(c, {QStringLiteral("Bsn")})).Build());
        const QString naam = QStringLiteral("Naam");
        const QString gn = QStringLiteral("Geslachtsnaam");
        Add(Entry()
                .Part(QStringLiteral("Naam: ") + Tabs(3), V(c, {naam, gn, QStringLiteral("Achternaam")}))
                .Part(Tabs(2), QStringLiteral("Voorvoegsel: "), V(c, {naam, gn, QStringLiteral("Voorvoegsel")}))
                .Part(Tabs(2), QStringLiteral("Voorletters: "), V(c, {naam, QStringLiteral("Voorletters")}))
                .Build());
        Add(Entry()
                .Part(QStringLiteral("Geboortedatum: ") + kTab,
                      Date(V(c, {QStringLiteral("Geboortedatum"), QStringLiteral("Datum")})))
                .Build());
        const Opt geslacht = V(c, {QStringLiteral("Geslacht")});
        // A value that is not a number becomes 0 through toInt, and GetGeslachtStr then decides
        // what is shown for it.
        if (geslacht) Add(QStringLiteral("Geslacht: ") + Tabs(2) + TFObj_WMO::GetGeslachtStr(geslacht->toInt()));
        const Path adres{QStringLiteral("Contactgegevens"), QStringLiteral("Contact"), QStringLiteral("Adres")};
        // Prefixes the address path so the calls below name just the last steps: a({"Postcode"})
        // reads Contactgegevens, Contact, Adres, Postcode. It refers to the loop variable c, so it
        // is valid only within this pass of the loop.
        const auto a = [&](const QStringList& rest) { return V(c, adres + rest); };
        Add(Entry()
                .Part(QStringLiteral("Straatnaam: ") + Tabs(2), a({QStringLiteral("Straatnaam")}))
                .Part(Tabs(2), QStringLiteral("Huisnummer: "), a({QStringLiteral("Huis"), QStringLiteral("Huisnummer")}))
                .Part(kTab, QStringLiteral("Toevoeging: "),
                      a({QStringLiteral("Huis"), QStringLiteral("HuisnummerToevoeging")}))
                .Build());
        // Address and comment share one entry on two lines. When both address parts are missing,
        // NewLine closes nothing and the comment becomes the first line.
        Add(Entry()
                .Part(QStringLiteral("Postcode: ") + Tabs(2), a({QStringLiteral("Postcode")}))
                .Part(Tabs(3), QStringLiteral("Plaatsnaam: "), a({QStringLiteral("Plaatsnaam")}))
                .NewLine()
                .Part(QStringLiteral("Commentaar: ") + Tabs(2), V(c, {QStringLiteral("Commentaar")}))
                .Build());
        Add(QString());
        Add(kDashes);
        Add(QStringLiteral("TOEGEWEZEN PRODUCT(EN)"));
        for (xml::Node p =
                 TFObj_WMO::GetNode(c, {QStringLiteral("ToegewezenProducten"), QStringLiteral("ToegewezenProduct")});
             !p.IsNull(); p = p.NextSibling(QStringLiteral("ToegewezenProduct"))) {
            // Each label gets an entry of its own, so a missing element removes exactly one line
            // and leaves the rest of the product as it is.
            const auto line = [&](const QString& label, const Opt& v) { Add(Entry().Part(label, v).Build()); };
            line(QStringLiteral("Toewijzingnummer: ") + kTab, V(p, {QStringLiteral("ToewijzingNummer")}));
            line(QStringLiteral("Referentie: ") + Tabs(2), V(p, {QStringLiteral("ReferentieAanbieder")}));
            line(QStringLiteral("Categorie: ") + Tabs(2),
                 Enum(cats, V(p, {QStringLiteral("Product"), QStringLiteral("Categorie")})));
            line(QStringLiteral("Code: ") + Tabs(3), V(p, {QStringLiteral("Product"), QStringLiteral("Code")}));
            line(QStringLiteral("Volume: ") + Tabs(2), V(p, {QStringLiteral("Omvang"), QStringLiteral("Volume")}));
            line(QStringLiteral("Eenheid: ") + Tabs(2),
                 Enum(Enum_Eenheid, V(p, {QStringLiteral("Omvang"), QStringLiteral("Eenheid")})));
            line(QStringLiteral("Frequentie: ") + Tabs(2),
                 Enum(Enum_Frequentie, V(p, {QStringLiteral("Omvang"), QStringLiteral("Frequentie")})));
            const Opt budget = V(p, {QStringLiteral("Budget")});
            // Budget is read without a debit/credit element, so "D" is passed as a fixed sign. The
            // outer test is needed because GetBedragStr takes a string and not an optional value.
            if (budget) line(QStringLiteral("Budget: ") + Tabs(2), TFObj_WMO::GetBedragStr(*budget, QStringLiteral("D")));
            line(QStringLiteral("Ingangsdatum: ") + Tabs(2), Date(V(p, {QStringLiteral("Ingangsdatum")})));
            line(QStringLiteral("Einddatum: ") + Tabs(2), Date(V(p, {QStringLiteral("Einddatum")})));
            line(QStringLiteral("Toewijzingsdatum: ") + kTab, Date(V(p, {QStringLiteral("Toewijzingsdatum")})));
            line(QStringLiteral("Toewijzingstijd: ") + kTab, V(p, {QStringLiteral("Toewijzingstijd")}));
            line(QStringLiteral("Reden wijziging: "), Enum(Enum_RedenWijziging, V(p, {QStringLiteral("RedenWijziging")})));
            line(QStringLiteral("Commentaar: ") + Tabs(2), V(p, {QStringLiteral("Commentaar")}));
            // The blank line closes every product, including the last, which keeps consecutive
            // products apart.
            Add(QString());
        }
    }
}

// --- 305, 307 ----------------------------------------------------------------------------------

void TFWMOBericht_FormatGen::Render305(const xml::Node& Root) {
    HeaderLine(Root, false);
    const xml::Node c = Root.Child(QStringLiteral("Client"));
    // One client is expected here: the first Client element is used, without the loop that
    // Render301 has.
    ClientLine(c);
    for (xml::Node p = TFObj_WMO::GetNode(c, {QStringLiteral("StartProducten"), QStringLiteral("StartProduct")});
         !p.IsNull(); p = p.NextSibling(QStringLiteral("StartProduct"))) {
        // The leading break puts a blank line above each product. It is tied to the assignment
        // number, so a product without that element follows the previous one directly.
        Add(Entry(true).Part(QStringLiteral("Toewijzingnr.: ") + Tabs(3), V(p, {QStringLiteral("ToewijzingNummer")})).Build());
        Add(Entry().Part(QStringLiteral("Productcode: ") + Tabs(3), V(p, {QStringLiteral("Product"), QStringLiteral("Code")})).Build());
        Add(Entry()
                .Part(QStringLiteral("Toewijzing ingangsdatum: ") + kTab, Date(V(p, {QStringLiteral("ToewijzingIngangsdatum")})))
                .Build());
        Add(Entry().Part(QStringLiteral("Startdatum: ") + Tabs(3), Date(V(p, {QStringLiteral("Begindatum")}))).Build());
        StatusLine(p);
    }
}

void TFWMOBericht_FormatGen::Render307(const xml::Node& Root, bool Youth) {
    HeaderLine(Root, false);
    const xml::Node c = Root.Child(QStringLiteral("Client"));
    ClientLine(c);
    for (xml::Node p = TFObj_WMO::GetNode(c, {QStringLiteral("StopProducten"), QStringLiteral("StopProduct")});
         !p.IsNull(); p = p.NextSibling(QStringLiteral("StopProduct"))) {
        Add(Entry(true).Part(QStringLiteral("Toewijzingnr.: ") + Tabs(3), V(p, {QStringLiteral("ToewijzingNummer")})).Build());
        Add(Entry().Part(QStringLiteral("Productcode: ") + Tabs(3), V(p, {QStringLiteral("Product"), QStringLiteral("Code")})).Build());
        Add(Entry()
                .Part(QStringLiteral("Toewijzing ingangsdatum: ") + kTab, Date(V(p, {QStringLiteral("ToewijzingIngangsdatum")})))
                .Build());
        Add(Entry().Part(QStringLiteral("Einddatum: ") + Tabs(3), Date(V(p, {QStringLiteral("Einddatum")}))).Build());
        // The reasons for ending come from different tables for the two laws, so the same code can
        // have another text in a 440 than in a 420. This is the only place where Youth matters in
        // this renderer.
        Add(Entry()
                .Part(QStringLiteral("Reden beiendiging: ") + Tabs(2),
                      Enum(Youth ? Enum_RedenEindeJW : Enum_RedenEindeWMO, V(p, {QStringLiteral("RedenBeeindiging")})))
                .Build());
        StatusLine(p);
    }
}

// --- 315, 317, 318 -----------------------------------------------------------------------------

namespace {

// "Volume: v" + 2 tabs + "Eenheid: u" + 1 tab + "Frequentie: f" on the entry's current line.
void OmvangParts(Entry& e, const xml::Node& p) {
    // Adds to the line that is open in the entry and neither starts nor closes one. "Volume: " has
    // no separator, so callers call NewLine first when the entry already has text; otherwise it
    // would stick to the previous value.
    e.Part(QStringLiteral("Volume: "), V(p, {QStringLiteral("Omvang"), QStringLiteral("Volume")}))
        .Part(Tabs(2), QStringLiteral("Eenheid: "), Enum(Enum_Eenheid, V(p, {QStringLiteral("Omvang"), QStringLiteral("Eenheid")})))
        .Part(kTab, QStringLiteral("Frequentie: "),
              Enum(Enum_Frequentie, V(p, {QStringLiteral("Omvang"), QStringLiteral("Frequentie")})));
}

void PeriodParts(Entry& e, const xml::Node& p, const QString& beginLabel, const QString& begin, const QString& end) {
    // The names of the elements are parameters because messages differ: a 315 has
    // ToewijzingIngangsdatum and ToewijzingEinddatum, a 317 has GewensteIngangsdatum and
    // Einddatum. Each name is a single step below p, not a path.
    e.Part(beginLabel, Date(V(p, {begin}))).Part(Tabs(2), QStringLiteral("Einddatum: "), Date(V(p, {end})));
}

void ProductParts(Entry& e, const xml::Node& p, EnumTable cats) {
    // Starts with NewLine, so it can follow PeriodParts directly, even when both dates were
    // missing. The line with the product code stays open, which is why callers call NewLine before
    // adding OmvangParts.
    e.NewLine()
        .Part(QStringLiteral("Productcategorie: "), Enum(cats, V(p, {QStringLiteral("Product"), QStringLiteral("Categorie")})))
        .NewLine()
        .Part(QStringLiteral("Productcode: "), V(p, {QStringLiteral("Product"), QStringLiteral("Code")}));
}

}  // namespace

void TFWMOBericht_FormatGen::Render315(const xml::Node& Root, bool Youth) {
    HeaderLine(Root, false);
    const xml::Node c = Root.Child(QStringLiteral("Client"));
    ClientLine(c);
    const EnumTable cats = Youth ? Enum_ProdCatJW : Enum_ProdCatWMO;
    for (xml::Node p =
             TFObj_WMO::GetNode(c, {QStringLiteral("AangevraagdeProducten"), QStringLiteral("AangevraagdProduct")});
         !p.IsNull(); p = p.NextSibling(QStringLiteral("AangevraagdProduct"))) {
        // One entry collects all lines of a product through the helper functions. The product
        // therefore gets a single blank line above it, whichever of its elements happens to be the
        // first one present.
        Entry e(true);
        e.Part(QStringLiteral("Referentie aanbieder: "), V(p, {QStringLiteral("ReferentieAanbieder")})).NewLine();
        PeriodParts(e, p, QStringLiteral("Begindatum: "), QStringLiteral("ToewijzingIngangsdatum"),
                    QStringLiteral("ToewijzingEinddatum"));
        ProductParts(e, p, cats);
        e.NewLine();
        OmvangParts(e, p);
        e.NewLine()
            .Part(QStringLiteral("Verwijzertype: "),
                  Enum(Enum_VerwijzerType, V(p, {QStringLiteral("Verwijzer"), QStringLiteral("Type")})))
            .Part(kTab, QStringLiteral("Verwijzernaam: "), V(p, {QStringLiteral("Verwijzer"), QStringLiteral("Naam")}));
        Add(e.Build());
    }
}

void TFWMOBericht_FormatGen::Render317(const xml::Node& Root, bool Youth) {
    HeaderLine(Root, false);
    const xml::Node c = Root.Child(QStringLiteral("Client"));
    ClientLine(c);
    const xml::Node verzoek = c.Child(QStringLiteral("Verzoek"));
    Add(Entry().Part(QStringLiteral("Referentie aanbieder: "), V(verzoek, {QStringLiteral("ReferentieAanbieder")})).Build());
    const EnumTable cats = Youth ? Enum_ProdCatJW : Enum_ProdCatWMO;

    // Shared frame for the three product lists of a request. It finds the first item, prints the
    // title and builds one entry per item; render only fills in the parts. Calling Build inside
    // render is not needed, since it happens here.
    const auto section = [&](const QString& title, const QString& list, const QString& item, auto&& render) {
        xml::Node p = TFObj_WMO::GetNode(verzoek, {list, item});
        // Leaving before the title is written prevents a heading without products below it.
        if (p.IsNull()) return;
        // The carriage return gives a blank line above the title, in addition to the blank line
        // that the previous section added at its end.
        Add(QStringLiteral("\r") + title);
        for (; !p.IsNull(); p = p.NextSibling(item)) {
            Entry e;
            render(e, p);
            Add(e.Build());
        }
        Add(QString());
    };
    section(QStringLiteral("Ongewijzigde product(en)"), QStringLiteral("OngewijzigdeProducten"),
            QStringLiteral("OngewijzigdProduct"), [](Entry& e, const xml::Node& p) {
                e.Part(QStringLiteral("Toewijzingsnr.: "), V(p, {QStringLiteral("ToewijzingNummer")}));
            });
    section(QStringLiteral("Gewijzigde product(en)"), QStringLiteral("TeWijzigenProducten"),
            QStringLiteral("TeWijzigenProduct"), [](Entry& e, const xml::Node& p) {
                e.Part(QStringLiteral("Toewijzingsnr.: "), V(p, {QStringLiteral("ToewijzingNummer")})).NewLine();
                PeriodParts(e, p, QStringLiteral("Gewenste ingangsdatum: "), QStringLiteral("GewensteIngangsdatum"),
                            QStringLiteral("Einddatum"));
                e.NewLine();
                OmvangParts(e, p);
            });
    section(QStringLiteral("Nieuwe product(en)"), QStringLiteral("NieuweProducten"), QStringLiteral("NieuwProduct"),
            [cats](Entry& e, const xml::Node& p) {
                PeriodParts(e, p, QStringLiteral("Gewenste ingangsdatum: "), QStringLiteral("GewensteIngangsdatum"),
                            QStringLiteral("Einddatum"));
                // Only new products show category and code here. The other two lists identify the
                // product by its assignment number.
                ProductParts(e, p, cats);
                e.NewLine();
                OmvangParts(e, p);
            });
}

void TFWMOBericht_FormatGen::Render318(const xml::Node& Root, bool Youth) {
    RetourHeader(Root, false);
    Add(QString());
    const xml::Node verzoek = TFObj_WMO::GetNode(Root, {QStringLiteral("Client"), QStringLiteral("Verzoek")});
    // A return message can be answered on header or client level alone. In that case the text ends
    // after the return header and its codes.
    if (verzoek.IsNull()) return;
    Add(Entry().Part(QStringLiteral("Verzoek Referentie: "), V(verzoek, {QStringLiteral("ReferentieAanbieder")})).Build());
    RetourCodes(verzoek, QStringLiteral("Verzoek retourcode: "));
    const EnumTable cats = Youth ? Enum_ProdCatJW : Enum_ProdCatWMO;
    const QString retour = QStringLiteral("Retourcode: ");

    // Resembles the section helper of Render317, but puts the return codes of each product
    // directly below its assignment number, so every code can be traced to its product. An absent
    // list adds no title and no blank line.
    const auto numbered = [&](const QString& title, const QString& list, const QString& item) {
        xml::Node p = TFObj_WMO::GetNode(verzoek, {list, item});
        if (p.IsNull()) return;
        Add(QString());
        Add(title);
        for (; !p.IsNull(); p = p.NextSibling(item)) {
            Add(Entry().Part(QStringLiteral("Toewijzingnummer: "), V(p, {QStringLiteral("ToewijzingNummer")})).Build());
            RetourCodes(p, retour);
        }
    };
    numbered(QStringLiteral("Ongewijzigde Producten"), QStringLiteral("OngewijzigdeProducten"),
             QStringLiteral("OngewijzigdProduct"));
    numbered(QStringLiteral("Te wijzigen producten"), QStringLiteral("TeWijzigenProducten"),
             QStringLiteral("TeWijzigenProduct"));

    xml::Node p = TFObj_WMO::GetNode(verzoek, {QStringLiteral("NieuweProducten"), QStringLiteral("NieuwProduct")});
    if (p.IsNull()) return;
    Add(QString());
    Add(QStringLiteral("Nieuwe producten"));
    for (; !p.IsNull(); p = p.NextSibling(QStringLiteral("NieuwProduct"))) {
        // New products are shown by period, category, code and volume instead of an assignment
        // number. The helpers fill separate entries here, so each group is dropped on its own when
        // its elements are missing, and the return codes follow last.
        Entry period;
        PeriodParts(period, p, QStringLiteral("Gewenste ingangsdatum: "), QStringLiteral("GewensteIngangsdatum"),
                    QStringLiteral("Einddatum"));
        Add(period.Build());
        Add(Entry()
                .Part(QStringLiteral("Productcategorie: "), Enum(cats, V(p, {QStringLiteral("Product"), QStringLiteral("Categorie")})))
                .Build());
        Add(Entry().Part(QStringLiteral("Productcode: "), V(p, {QStringLiteral("Product"), QStringLiteral("Code")})).Build());
        Entry omvang;
        OmvangParts(omvang, p);
        Add(omvang.Build());
        RetourCodes(p, retour);
    }
}

// --- 319 ---------------------------------------------------------------------------------------

void TFWMOBericht_FormatGen::Render319(const xml::Node& Root) {
    HeaderLine(Root, true);
    xml::Node a = Root.Child(QStringLiteral("Antwoord"));
    // The answer is accepted in two places: directly below the root or inside Client. The root is
    // tried first, so the other is used only when that one is absent.
    if (a.IsNull()) a = TFObj_WMO::GetNode(Root, {QStringLiteral("Client"), QStringLiteral("Antwoord")});
    if (a.IsNull()) return;
    Entry e(true);
    e.Part(QStringLiteral("Referentie aanbieder: "), V(a, {QStringLiteral("ReferentieAanbieder")})).NewLine();
    const Opt antwoord = V(a, {QStringLiteral("VerzoekAntwoord")});
    // Comparing an optional with a string is false when the element is missing, so neither
    // sentence is written then; the same holds for other codes. The empty QString passed to Part
    // counts as a value that is present, which is what makes the sentence appear with nothing
    // after it.
    if (antwoord == QStringLiteral("1"))
        e.Part(QStringLiteral("Antwoord: Verzoek is afgewezen."), QString()).NewLine();
    else if (antwoord == QStringLiteral("2"))
        e.Part(QStringLiteral("Antwoord: Aanvraag in onderzoek."), QString()).NewLine();
    // Does not depend on the answer code: a reason is shown whenever the element is there. The
    // NewLine after each sentence keeps it from being joined to the line above.
    e.Part(QStringLiteral("Reden van Afwijzing: "),
           Enum(Enum_RedenAfwijzingVerzoek, V(a, {QStringLiteral("RedenAfwijzingVerzoek")})));
    Add(e.Build());
}

// --- 323, 325 ----------------------------------------------------------------------------------

void TFWMOBericht_FormatGen::Render323(const xml::Node& Root, bool Youth) {
    HeaderLine(Root, false);
    const xml::Node d = Root.Child(QStringLiteral("Declaratie"));
    // Without a declaration only the header line is shown. Dispatch still counts the message as
    // rendered, so the raw XML is not used.
    if (d.IsNull()) return;
    const QString per = QStringLiteral("DeclaratiePeriode");
    // Claim number, period, date and total form one entry, so they share a single blank line above
    // them, and any missing element removes just its own line.
    Add(Entry(true)
            .Part(QStringLiteral("Declaratienr.: "), V(d, {QStringLiteral("DeclaratieNummer")}))
            .NewLine()
            .Part(QStringLiteral("Declaratie-periode begindatum: "), Date(V(d, {per, QStringLiteral("Begindatum")})))
            .NewLine()
            .Part(QStringLiteral("Declaratie-periode einddatum: "), Date(V(d, {per, QStringLiteral("Einddatum")})))
            .NewLine()
            .Part(QStringLiteral("Declaratie-dagtekening: "), Date(V(d, {QStringLiteral("DeclaratieDagtekening")})))
            .NewLine()
            .Part(QStringLiteral("Totaal ingediend bedrag: "),
                  Bedrag(d, {QStringLiteral("TotaalIngediendBedrag"), QStringLiteral("TotaalBedrag")},
                         {QStringLiteral("TotaalIngediendBedrag"), QStringLiteral("DebetCredit")}))
            .Build());
    const EnumTable cats = Youth ? Enum_ProdCatJW : Enum_ProdCatWMO;
    for (xml::Node c = TFObj_WMO::GetNode(d, {QStringLiteral("Clienten"), QStringLiteral("Client")}); !c.IsNull();
         c = c.NextSibling(QStringLiteral("Client"))) {
        // This repeats ClientLine with a blank line above it. A client without a number loses only
        // this line; its deliveries are still listed below.
        const Opt bsn = V(c, {QStringLiteral("Bsn")});
        if (bsn)
            Add(QStringLiteral("\rClient naam (BSN): ") + kTab + ClientName(*bsn) +
                QStringLiteral(" (") + *bsn + u')');
        for (xml::Node p = TFObj_WMO::GetNode(c, {QStringLiteral("Prestaties"), QStringLiteral("Prestatie")});
             !p.IsNull(); p = p.NextSibling(QStringLiteral("Prestatie"))) {
            // The result is kept as an optional so that the trailing break is added only to an
            // entry with content. That break becomes a blank line after each delivery, and a
            // delivery without any known element leaves no trace.
            const Opt e =
                Entry()
                    .Part(QStringLiteral("Referentienr.: "),
                          V(p, {QStringLiteral("ProductReferentie"), QStringLiteral("ReferentieNummer")}))
                    .Part(Tabs(4), QStringLiteral("Toewijzingnr.: "), V(p, {QStringLiteral("ToewijzingNummer")}))
                    .NewLine()
                    .Part(QStringLiteral("Productperiode begindatum: "),
                          Date(V(p, {QStringLiteral("ProductPeriode"), QStringLiteral("Begindatum")})))
                    .Part(kTab, QStringLiteral("Productperiode einddatum: "),
                          Date(V(p, {QStringLiteral("ProductPeriode"), QStringLiteral("Einddatum")})))
                    .NewLine()
                    .Part(QStringLiteral("Productcode: "), V(p, {QStringLiteral("ProductCode")}))
                    .Part(Tabs(4), QStringLiteral("Productcategorie: "), Enum(cats, V(p, {QStringLiteral("ProductCategorie")})))
                    .NewLine()
                    .Part(QStringLiteral("Geleverd volume: "), V(p, {QStringLiteral("GeleverdVolume")}))
                    .Part(Tabs(4), QStringLiteral("Eenheid: "), Enum(Enum_Eenheid, V(p, {QStringLiteral("Eenheid")})))
                    .Part(kTab, QStringLiteral("Tarief: "), Bedrag(p, {QStringLiteral("ProductTarief")}, {}))
                    .NewLine()
                    .Part(QStringLiteral("Totaal ingediend bedrag: "),
                          Bedrag(p, {QStringLiteral("IngediendBedrag"), QStringLiteral("Bedrag")},
                                 {QStringLiteral("IngediendBedrag"), QStringLiteral("DebetCredit")}))
                    .Build();
            if (e) Add(*e + QStringLiteral("\r"));
        }
    }
}

void TFWMOBericht_FormatGen::Render325(const xml::Node& Root) {
    HeaderLine(Root, true);
    const xml::Node h = Root.Child(QStringLiteral("Header"));
    const QString di = QStringLiteral("DeclaratieIdentificatie");
    Add(Entry(true)
            .Part(QStringLiteral("Declaratie-identificatie: "), V(h, {di, QStringLiteral("Identificatie")}))
            .Part(kTab, QStringLiteral("Declaratie-dagtekening: "), Date(V(h, {di, QStringLiteral("Dagtekening")})))
            .Build());
    // Codes for the message as a whole come before the declaration. Codes per delivery and per
    // client are written further down, next to what they concern.
    RetourCodes(h, QStringLiteral("Bericht retourcode: "));
    Add(QString());
    const xml::Node d = Root.Child(QStringLiteral("DeclaratieAntwoord"));
    Add(Entry().Part(QStringLiteral("Declaratienummer: "), V(d, {QStringLiteral("DeclaratieNummer")})).Build());
    // Submitted and granted totals stand side by side for comparison. Each has its own
    // debit/credit element, so their signs can differ, and if the first is missing the second
    // starts the line without the tab.
    Add(Entry()
            .Part(QStringLiteral("Totaal ingediend bedrag : "),
                  Bedrag(d, {QStringLiteral("TotaalIngediendBedrag"), QStringLiteral("TotaalBedrag")},
                         {QStringLiteral("TotaalIngediendBedrag"), QStringLiteral("DebetCredit")}))
            .Part(kTab, QStringLiteral("Totaal toegekend bedrag : "),
                  Bedrag(d, {QStringLiteral("TotaalToegekendBedrag"), QStringLiteral("TotaalBedrag")},
                         {QStringLiteral("TotaalToegekendBedrag"), QStringLiteral("DebetCredit")}))
            .Build());
    // Depends on the member Jeugd, as in Render301, because this renderer has no Youth parameter;
    // Dispatch sets it for 485 and 491.
    const EnumTable cats = Jeugd ? Enum_ProdCatJW : Enum_ProdCatWMO;
    for (xml::Node c = TFObj_WMO::GetNode(d, {QStringLiteral("Clienten"), QStringLiteral("Client")}); !c.IsNull();
         c = c.NextSibling(QStringLiteral("Client"))) {
        Add(QString());
        Add(kDashes);
        const Opt bsn = V(c, {QStringLiteral("Bsn")});
        if (bsn) Add(QStringLiteral("Client naam (BSN): ") + ClientName(*bsn) + u'(' + *bsn + u')');
        for (xml::Node p = TFObj_WMO::GetNode(c, {QStringLiteral("Prestaties"), QStringLiteral("Prestatie")});
             !p.IsNull(); p = p.NextSibling(QStringLiteral("Prestatie"))) {
            // The delivery is spread over three entries. Only this one has the leading break, so
            // the lines below it follow without a gap.
            Add(Entry(true)
                    .Part(QStringLiteral("Toewijzingnr: "), V(p, {QStringLiteral("ToewijzingNummer")}))
                    .Part(Tabs(3), QStringLiteral("Refrentienr: "),
                          V(p, {QStringLiteral("ProductReferentie"), QStringLiteral("ReferentieNummer")}))
                    .NewLine()
                    .Part(QStringLiteral("Begindatum: "), Date(V(p, {QStringLiteral("ProductPeriode"), QStringLiteral("Begindatum")})))
                    .Part(Tabs(2), QStringLiteral("Einddatum: "),
                          Date(V(p, {QStringLiteral("ProductPeriode"), QStringLiteral("Einddatum")})))
                    .Build());
            Add(Entry()
                    .Part(QStringLiteral("Productcategorie: "), Enum(cats, V(p, {QStringLiteral("ProductCategorie")})))
                    .NewLine()
                    .Part(QStringLiteral("Productcode: "), V(p, {QStringLiteral("ProductCode")}))
                    .Part(kTab, QStringLiteral("Geleverd volume: "), V(p, {QStringLiteral("GeleverdVolume")}))
                    .Part(kTab, QStringLiteral("Eenheid: "), Enum(Enum_Eenheid, V(p, {QStringLiteral("Eenheid")})))
                    .Part(kTab, QStringLiteral("Producttarief: "), Bedrag(p, {QStringLiteral("ProductTarief")}, {}))
                    .Build());
            Add(Entry()
                    .Part(QStringLiteral("Ingediend bedrag: "),
                          Bedrag(p, {QStringLiteral("IngediendBedrag"), QStringLiteral("Bedrag")},
                                 {QStringLiteral("IngediendBedrag"), QStringLiteral("DebetCredit")}))
                    .Build());
            // The blank lines before and after the codes are added even when there are none, so a
            // delivery without return codes is followed by two blank lines.
            Add(QString());
            RetourCodes(p, QStringLiteral("Prestatie retourcode: "));
            Add(QString());
        }
        // The client's own codes come after all of its deliveries. The label tells them apart from
        // the delivery codes just above.
        RetourCodes(c, QStringLiteral("Client retourcode: "));
    }
}
