// TFWMODecl323: the declaration message 323.
#include "messaging/writer/wmo323.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "messaging/obj_wmo.h"
#include "messaging/code_lists.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>

// Turns one declaration and its lines into a 323 XML document, then either hands it over for
// sending or writes it into a chosen folder. Both routes go through Build, which walks the lines
// twice: first to check them and add up the total, then, once an identity is there, to write them
// grouped by client. The identity and the XML text are kept on the wmo row, and the file route
// compares that stored text with a fresh build to decide whether the old identity still holds. The
// sending route stores them after the output step, the file route before it, with a restore when
// the file fails. Both datasets are moved or read in place, so a caller can't rely on the row QReg
// was on.
TFWMODecl323* FWMODecl323 = nullptr;

namespace {

// Falls back to a plain dialog with just an OK button when FMess does not exist, so the checks
// below can report without the full program running. The same dlgType picks the icon and caption
// there.
int Wmo323Message(const QString& text, int dlgType) {
    if (FMess) return FMess->Message(text, dlgType);
    return ui::ShowMessage(TFMess::KindOf(dlgType), text, TFMess::CaptionOf(dlgType), {ui::mrOk}, ui::mrOk);
}

// Trims, so a column holding nothing but spaces counts as empty in the isEmpty checks of
// CheckLine.
QString Wmo323Str(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsString().trimmed(); }
int Wmo323Int(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsInteger(); }
QDate Wmo323Date(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)).AsDate(); }
// A null or unreadable amount becomes zero instead of an error. For FactuurBedrag that means Build
// passes over the line as one without an amount.
db::Currency Wmo323Money(const db::Dataset& Q, const char* name) {
    const db::Field& f = Q.FieldByName(QLatin1String(name));
    if (f.IsNull()) return {};
    return db::Currency::TryFromString(f.AsString()).value_or(db::Currency());
}

// Values of a line's Eenheid column, which decides how volume and tariff are worked out. The
// message itself carries TijdsEenheidCode, a separate column.
constexpr int kEuro = 83;
constexpr int kMinuten = 0;

// The tariff a line's ProductTarief carries. A minute line carries the rate per hour its amount
// was made of (Bedrag = GeleverdVolume x ProductTarief / 60, checked by the receiver with retour
// code 9346), never the per-minute rate in cents: the product's contract tariff when the amount
// is made of it, else the line's own per-minute rate, else the hourly rate the amount gives.
// Nullopt when no rate in cents makes the amount.
std::optional<db::Currency> Wmo323Tarief(const db::Dataset& QReg) {
    // Worked out without its sign, as are the amount and the minutes below, so a credit line
    // yields the same tariff as the line it cancels.
    const db::Currency tarief = Wmo323Money(QReg, "Tarief").Abs();
    if (Wmo323Int(QReg, "Eenheid") != kMinuten) return tarief;
    // The amount as the message carries it, in whole cents.
    const db::Currency bedrag = Wmo323Money(QReg, "FactuurBedrag").Abs().RoundTo(2);
    // Rounded the same way as the GeleverdVolume that WritePrestatie writes, so the tariff is
    // tested against the volume the receiver will see.
    const qint64 minutes = std::llround(std::fabs(QReg.FieldByName(QStringLiteral("ProdAantal")).AsFloat()));
    // Without minutes there is no amount to test a rate against, and the last candidate would
    // divide by zero.
    if (minutes == 0) return tarief * 60;
    std::vector<db::Currency> candidates;
    // The contract tariff can be looked up only when the object is there and the query has the
    // O_Ident column; otherwise the other two candidates decide.
    if (FObj_WMO && QReg.FindField(QStringLiteral("O_Ident"))) {
        db::Currency contract, stuks;
        int eh = 0;
        FObj_WMO->GetTarief(Wmo323Date(QReg, "BeginDate"), Wmo323Int(QReg, "O_Ident"), contract, stuks, eh);
        // A contract tariff for a unit that is not a time unit can't be turned into an hourly
        // rate, so it is no candidate.
        if (!contract.IsZero() && TFObj_WMO::IsTijdInd(eh)) candidates.push_back(TFObj_WMO::EhToHoursTarief(eh, contract));
    }
    candidates.push_back(tarief * 60);
    // Works back from the amount: 75.00 for 90 minutes gives 75.00 x 60 / 90 = 50.00 per hour.
    // This helps when the stored minute rate was rounded: 0.833 x 60 = 49.98, which would make
    // 74.97.
    candidates.push_back(bedrag.MulDiv(60, minutes, 2));
    // The order is the preference, and the first rate that is in whole cents and gives back the
    // exact amount wins. A later candidate counts only when the earlier ones fail.
    for (const db::Currency& c : candidates)
        if (c.RoundTo(2) == c && TFCvsComProc::MinutesAmount(minutes, c) == bedrag) return c;
    // Reached mostly with long volumes, where one cent in the rate moves the amount by more than a
    // cent. For 600 minutes and 100.05, a rate of 10.00 makes 100.00 and 10.01 makes 100.10, so no
    // rate fits.
    return std::nullopt;
}

// 1 January 2000 stands for an empty date here, just as an invalid one does.
bool Wmo323Filled(const QDate& d) { return d.isValid() && d != QDate(2000, 1, 1); }

// The standard knows no declaration or product period before 2021.
const QDate kFirstPeriod(2021, 1, 1);

// Declaration and line number joined, such as 12_345. CheckLine measures the result of this same
// function, so the length it judges is the length WritePrestatie writes.
QString ReferentieNummer(int WMOId, const db::Dataset& QReg) {
    return QString::number(WMOId) + u'_' + QString::number(Wmo323Int(QReg, "Ident"));
}

// Whether the line has every value its "Prestatie" requires, each in the standard's form; each
// fault is told with the client's name.
bool CheckLine(const db::Dataset& QReg, int WMOId, bool Volwassen) {
    // The client's name is put behind each text, which is why the texts below end in a colon and a
    // space.
    const QString name = Wmo323Str(QReg, "clName");
    bool complete = true;
    // Reports and carries on, so the user sees all faults of this line in one go. Build stops at
    // the first line that returns false, so faults in later lines show up on a next attempt.
    const auto missing = [&](const QString& text) {
        Wmo323Message(text + name, 1);
        complete = false;
    };
    const db::Currency bedrag = Wmo323Money(QReg, "FactuurBedrag");
    // A negative amount is what makes a line a credit. The earlier reference is demanded just for
    // those lines, and WritePrestatie tests the same sign before writing it.
    const bool credit = bedrag < db::Currency();
    if (!TFCvsComProc::BSNCheck(Wmo323Str(QReg, "BSN"))) missing(QStringLiteral("BSN-nummer in niet correct gevuld van client: "));
    const QString vorig = Wmo323Str(QReg, "RefNrCredit");
    if (credit && vorig.isEmpty())
        missing(QStringLiteral("Het referentienummer van de gecrediteerde prestatie is niet gevuld van client: "));
    else if (credit && vorig.size() > wmobericht::kMaxReferentieNummer)
        missing(QStringLiteral("Het referentienummer \"%1\" van de gecrediteerde prestatie is langer dan %2 tekens, van client: ")
                    .arg(vorig)
                    .arg(wmobericht::kMaxReferentieNummer));
    if (ReferentieNummer(WMOId, QReg).size() > wmobericht::kMaxReferentieNummer)
        missing(QStringLiteral("Het referentienummer van de prestatie is langer dan %1 tekens, van client: ")
                    .arg(wmobericht::kMaxReferentieNummer));
    const QString nr = Wmo323Str(QReg, "ToewijzingNummer");
    if (nr.isEmpty())
        missing(QStringLiteral("Toewijzingnummer is niet gevult van client: "));
    else if (!wmobericht::IsNummer(nr))
        // The municipality finds its allocation by this number: it goes as it was allocated.
        missing(QStringLiteral("Toewijzingnummer \"%1\" is geen nummer van 1 tot 9 cijfers, van client: ").arg(nr));
    // The category is looked up in the list in its formatted form, the one WritePrestatie writes,
    // not as it was typed. The length is tested before formatting.
    const QString cat = Wmo323Str(QReg, "ProdCat");
    if (cat.isEmpty())
        missing(QStringLiteral("Productcategorie is niet gevult van client: "));
    else if (cat.size() > wmobericht::kMaxProductCategorie)
        missing(QStringLiteral("Productcategorie \"%1\" is langer dan 2 tekens, van client: ").arg(cat));
    else if (const QString written = wmobericht::FormatProductCategorie(cat);
             !codelijst::InLijst(Volwassen, u"ProductCategorie", written))
        missing(codelijst::FoutZin(Volwassen, QStringLiteral("Productcategorie"), written) + QStringLiteral(", van client: "));
    const QString code = Wmo323Str(QReg, "ProdCode");
    if (code.isEmpty())
        missing(QStringLiteral("Productcode is niet gevult van client: "));
    else if (code.size() > wmobericht::kMaxProductCode)
        missing(QStringLiteral("Productcode \"%1\" is langer dan 5 tekens, van client: ").arg(code));
    // The list depends on Volwassen, so the same unit code may be accepted for one kind of
    // declaration and refused for the other.
    const QString eenheid = Wmo323Str(QReg, "TijdsEenheidCode");
    if (eenheid.isEmpty())
        missing(QStringLiteral("De eenheid is niet gevuld van client: "));
    else if (eenheid.size() > wmobericht::kMaxEenheid)
        missing(QStringLiteral("De eenheid \"%1\" is langer dan 2 tekens, van client: ").arg(eenheid));
    else if (!codelijst::InLijst(Volwassen, u"Eenheid", eenheid))
        missing(codelijst::FoutZin(Volwassen, QStringLiteral("Eenheid"), eenheid) + QStringLiteral(", van client: "));
    // A product period lies within one calendar month, from 2021 on.
    const QDate begin = Wmo323Date(QReg, "BeginDate"), end = Wmo323Date(QReg, "EndDate");
    // Year and month are both compared: 31 January to 1 February fails on the month, and 1 March
    // 2023 to 31 March 2024 fails on the year although the months match.
    if (!Wmo323Filled(begin) || !Wmo323Filled(end) || end < begin || begin < kFirstPeriod || begin.year() != end.year() ||
        begin.month() != end.month())
        missing(QStringLiteral("De periode van de prestatie valt niet binnen één kalendermaand, van client: "));
    const auto over = [](const QString& digits) { return digits.toLongLong() > wmobericht::kMaxVolume; };
    // Runs the full search for a tariff, so a minute line whose amount can't be rebuilt is stopped
    // here and WritePrestatie can count on finding one.
    const std::optional<db::Currency> tarief = Wmo323Tarief(QReg);
    if (!tarief)
        missing(QStringLiteral("Het bedrag van de prestatie is niet het volume maal een tarief per uur in centen, van client: "));
    // The limit is held against the numbers as they will be written, money in cents. A missing
    // tariff counts as zero here, as it was already reported just above.
    if (over(wmobericht::CentsRounded(bedrag)) || over(wmobericht::CentsRounded(tarief.value_or(db::Currency()))) ||
        std::llround(std::fabs(QReg.FieldByName(QStringLiteral("ProdAantal")).AsFloat())) > wmobericht::kMaxVolume)
        missing(QStringLiteral("Het volume, tarief of bedrag van de prestatie is te groot, van client: "));
    return complete;
}

// One checked line as a "Prestatie" under Prestaties, its children in the standard's order.
void WritePrestatie(TWMODocument& Doc, xml::Node Prestaties, const db::Dataset& QReg, int WMOId) {
    // Expects a line that CheckLine has accepted: nothing is tested again here, and an empty or
    // overlong value would go into the message as it is. The order of the calls is the order of
    // the elements, so moving one changes the message.
    const db::Currency bedrag = Wmo323Money(QReg, "FactuurBedrag");
    const bool credit = bedrag < db::Currency();
    const QString nr = Wmo323Str(QReg, "ToewijzingNummer");
    const QString cat = Wmo323Str(QReg, "ProdCat");
    const QString code = Wmo323Str(QReg, "ProdCode");
    const QString eenheidCode = Wmo323Str(QReg, "TijdsEenheidCode");
    const QString vorig = Wmo323Str(QReg, "RefNrCredit");

    const xml::Node p = Doc.Msg(Prestaties, QStringLiteral("Prestatie"));
    const xml::Node ref = Doc.Msg(p, QStringLiteral("ProductReferentie"));
    Doc.Base(ref, QStringLiteral("ReferentieNummer"), ReferentieNummer(WMOId, QReg));
    // Only a credit line refers to the line it cancels.
    if (credit) Doc.Base(ref, QStringLiteral("VorigReferentieNummer"), vorig);
    Doc.Msg(p, QStringLiteral("ToewijzingNummer"), nr);
    Doc.Msg(p, QStringLiteral("ProductCategorie"), wmobericht::FormatProductCategorie(cat));
    Doc.Msg(p, QStringLiteral("ProductCode"), code);
    const xml::Node periode = Doc.Msg(p, QStringLiteral("ProductPeriode"));
    Doc.Base(periode, QStringLiteral("Begindatum"), wmobericht::FormatDate(Wmo323Date(QReg, "BeginDate")));
    Doc.Base(periode, QStringLiteral("Einddatum"), wmobericht::FormatDate(Wmo323Date(QReg, "EndDate")));
    const int eenheid = Wmo323Int(QReg, "Eenheid");
    // For a euro line the amount itself is the volume, so GeleverdVolume and Bedrag get the same
    // figure and the tariff further down is left out. For the other units the volume is the
    // rounded quantity without its sign.
    if (eenheid == kEuro)
        Doc.Msg(p, QStringLiteral("GeleverdVolume"), wmobericht::CentsRounded(bedrag));
    else
        Doc.Msg(p, QStringLiteral("GeleverdVolume"),
                QString::number(std::llround(std::fabs(QReg.FieldByName(QStringLiteral("ProdAantal")).AsFloat()))));
    Doc.Msg(p, QStringLiteral("Eenheid"), eenheidCode);
    // The fallback to zero is there for the type; CheckLine has refused lines for which no tariff
    // is found.
    if (eenheid != kEuro)
        Doc.Msg(p, QStringLiteral("ProductTarief"), wmobericht::CentsRounded(Wmo323Tarief(QReg).value_or(db::Currency())));
    const xml::Node ingediend = Doc.Msg(p, QStringLiteral("IngediendBedrag"));
    Doc.Base(ingediend, QStringLiteral("Bedrag"), wmobericht::CentsRounded(bedrag));
    // Tells debit from credit by the sign of the amount, which the volume and tariff above do not
    // show.
    Doc.Base(ingediend, QStringLiteral("DebetCredit"), wmobericht::DebetCredit(bedrag));
}

// Ties the progress display to a scope, so that Build's many early returns, and an exception, also
// end it. Without a progress window each step does nothing.
struct Wmo323ProgressScope {
    Wmo323ProgressScope() {
        if (FProgress) FProgress->StartLoop(10, QStringLiteral("Genereer WMO-bestanden..."));
    }
    ~Wmo323ProgressScope() {
        if (FProgress) FProgress->Stop();
    }
    void Step() {
        if (FProgress) FProgress->Step();
    }
};

}  // namespace

TFWMODecl323::TFWMODecl323(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FWMODecl323")); }

TFWMODecl323::~TFWMODecl323() = default;

// Creates the object on first use and keeps one that is already there. The constructor does not
// fill FWMODecl323 itself, so an object made directly does not become the shared one.
TFWMODecl323* TFWMODecl323::Instance() {
    if (!FWMODecl323) FWMODecl323 = new TFWMODecl323;
    return FWMODecl323;
}

// Gives names such as Declaratie(V)_12_Naam_Maand_3_2024_Bericht_Id.xml, with (J) instead of (V)
// when Volwassen is 0. The name and the identity are free text and go through FileNamePart first;
// the other parts are numbers or fixed words.
QString TFWMODecl323::DeclFileName(const db::Dataset& QWMO, const QString& Identity) {
    return QStringLiteral("Declaratie") + (Wmo323Int(QWMO, "Volwassen") != 0 ? QStringLiteral("(V)") : QStringLiteral("(J)")) +
           u'_' + QString::number(Wmo323Int(QWMO, "Ident")) + u'_' + wmobericht::FileNamePart(Wmo323Str(QWMO, "Naam")) +
           QStringLiteral("_Maand_") + QString::number(Wmo323Int(QWMO, "Period")) + u'_' + QString::number(Wmo323Int(QWMO, "Year")) +
           QStringLiteral("_Bericht_") + wmobericht::FileNamePart(Identity) + QStringLiteral(".xml");
}

// Works in a fixed order: address, period, lines, total, identity, document. A refusal in the
// first four costs no message number. Identity is both input and output: with Reuse it brings the
// identity to keep, and after a failure it is empty.
std::unique_ptr<TWMODocument> TFWMODecl323::Build(db::Dataset& QWMO, db::Dataset& QReg, QString& Identity, bool Reuse) {
    // Copied before the clear on the next line, which would otherwise wipe the identity the caller
    // wants reused.
    const QString reused = Reuse ? Identity : QString();
    Identity.clear();
    // Stops without a word to the user. An open QReg without lines gets past this and is reported
    // further down as a declaration without approved lines.
    if (!QWMO.Active() || QWMO.IsEmpty() || !QReg.Active()) return nullptr;
    Wmo323ProgressScope progress;
    TFWMOBericht_GenBericht& writer = *TFWMOBericht_GenBericht::Instance();
    try {
        const int wmoId = Wmo323Int(QWMO, "Ident");
        // The commissioner's municipality: the caller's joined column, else the commissioner row.
        const db::Field* gem = QWMO.FindField(QStringLiteral("GemCode"));
        QString gemCode = gem ? gem->AsString().trimmed() : QString();
        if (gemCode.isEmpty()) gemCode = TFWMOBericht_GenBericht::OpdrGemCode(Wmo323Int(QWMO, "Opdr_Id"));
        const QString agb = TFWMOBericht_GenBericht::AGBCode();
        if (!TFWMOBericht_GenBericht::CheckAddress(agb, gemCode)) return nullptr;
        // The standard declares one whole calendar month, from 2021 on.
        const QDate van = Wmo323Date(QWMO, "VanDatum"), tot = Wmo323Date(QWMO, "TotDatum");
        // Adding a month and taking off a day gives the last day of the month whatever its length:
        // 1 February 2024 becomes 1 March and then 29 February. TotDatum must be exactly that day.
        if (!van.isValid() || van.day() != 1 || van < kFirstPeriod || tot != van.addMonths(1).addDays(-1)) {
            Wmo323Message(QStringLiteral("De declaratieperiode van declaratie ") + QString::number(wmoId) +
                        QStringLiteral(" is geen hele kalendermaand. Er is geen bericht aangemaakt."),
                    1);
            return nullptr;
        }

        // Check the lines before a message number is drawn: a declaration that cannot be built
        // uses none.
        db::Currency total;
        // Kept apart from the total, since lines that cancel out also add up to zero and deserve a
        // different message from having no lines at all.
        bool any = false;
        for (QReg.First(); !QReg.Eof(); QReg.Next()) {
            progress.Step();
            // Lines with an Error and lines without an amount are skipped silently. The writing
            // loop below has the same two tests, and they must stay equal: otherwise the total
            // would not match the lines in the message, or an unchecked line would be written.
            if (Wmo323Int(QReg, "Error") != 0) continue;
            const db::Currency bedrag = Wmo323Money(QReg, "FactuurBedrag");
            if (bedrag.IsZero()) continue;
            if (!CheckLine(QReg, wmoId, Wmo323Int(QWMO, "Volwassen") != 0)) return nullptr;
            // The total is that of the lines as written: each in whole cents.
            total += bedrag.RoundTo(2);
            any = true;
        }
        if (!any) {
            Wmo323Message(QStringLiteral("Declaratie ") + QString::number(wmoId) +
                        QStringLiteral(" heeft geen goedgekeurde declaratieregels met een bedrag. Er is geen bericht "
                                       "aangemaakt."),
                    1);
            return nullptr;
        }
        // At most twelve digits of cents fit, so 9,999,999,999.99 is the largest total that
        // passes.
        if (wmobericht::CentsRounded(total).size() > 12) {
            Wmo323Message(QStringLiteral("Het totaalbedrag van declaratie ") + QString::number(wmoId) +
                        QStringLiteral(" is te groot. Er is geen bericht aangemaakt."),
                    1);
            return nullptr;
        }
        // Happens when debit and credit lines balance, for example 100.00 and -100.00.
        if (total.IsZero()) {
            Wmo323Message(QStringLiteral("De declaratieregels van declaratie ") + QString::number(wmoId) +
                        QStringLiteral(" tellen op tot 0. Er is geen bericht aangemaakt."),
                    1);
            return nullptr;
        }

        const TWMOVariant v = TWMOVariant::Of(323, Wmo323Int(QWMO, "Volwassen") != 0);
        // Holds the Prestaties node of each client already written, so lines of one client need
        // not be next to each other in QReg.
        QHash<QString, xml::Node> prestaties;  // one "Client" per BSN
        // Reuse takes the given identity and draws no new number. An empty one, given or drawn,
        // ends the build here.
        Identity = Reuse ? reused : writer.NewIdentity(wmoId);
        if (Identity.isEmpty()) return nullptr;
        auto doc = std::make_unique<TWMODocument>(v);
        doc->WriteMessageHeader(Identity, agb, wmobericht::FormatGemCode(gemCode), QDate::currentDate());
        const xml::Node d = doc->Msg(doc->Root(), QStringLiteral("Declaratie"));
        doc->Msg(d, QStringLiteral("DeclaratieNummer"), QString::number(wmoId));
        const xml::Node periode = doc->Msg(d, QStringLiteral("DeclaratiePeriode"));
        doc->Base(periode, QStringLiteral("Begindatum"), wmobericht::FormatDate(Wmo323Date(QWMO, "VanDatum")));
        doc->Base(periode, QStringLiteral("Einddatum"), wmobericht::FormatDate(Wmo323Date(QWMO, "TotDatum")));
        doc->Msg(d, QStringLiteral("DeclaratieDagtekening"), wmobericht::FormatDate(QDate::currentDate()));
        const xml::Node totaal = doc->Msg(d, QStringLiteral("TotaalIngediendBedrag"));
        // Written ahead of the lines, which is one more reason the total has to be known from the
        // first loop.
        doc->Base(totaal, QStringLiteral("TotaalBedrag"), wmobericht::CentsRounded(total));
        doc->Base(totaal, QStringLiteral("DebetCredit"), wmobericht::DebetCredit(total));
        const xml::Node clienten = doc->Msg(d, QStringLiteral("Clienten"));
        for (QReg.First(); !QReg.Eof(); QReg.Next()) {
            if (Wmo323Int(QReg, "Error") != 0) continue;
            if (Wmo323Money(QReg, "FactuurBedrag").IsZero()) continue;
            // The formatted BSN is the key, so two spellings that format alike end up under one
            // client. Clients appear in the order of their first line.
            const QString bsn = wmobericht::FormatBSN(Wmo323Str(QReg, "BSN"));
            xml::Node node = prestaties.value(bsn);
            if (node.IsNull()) {
                const xml::Node client = doc->Msg(clienten, QStringLiteral("Client"));
                doc->Msg(client, QStringLiteral("Bsn"), bsn);
                node = doc->Msg(client, QStringLiteral("Prestaties"));
                prestaties.insert(bsn, node);
            }
            WritePrestatie(*doc, node, QReg, wmoId);
        }
        return doc;
    } catch (const std::exception& e) {
        // An exception ends as a log entry and a null result, so callers see it as any other
        // refusal. The identity is cleared because no document goes with it.
        if (FData) FData->SysLog(1, QStringLiteral("<TFWMOBericht_GenBericht.GenereerDeclaratie>: ") + QString::fromUtf8(e.what()));
        Identity.clear();
        return nullptr;
    }
}

std::optional<bool> TFWMODecl323::Unchanged(db::Dataset& QWMO, db::Dataset& QReg, const QString& Identity,
                                            const QString& Stored) {
    // Build empties and refills the identity it is given, so it works on a copy. Passing Reuse
    // keeps this comparison from using up a message number.
    QString identity = Identity;
    const std::unique_ptr<TWMODocument> doc = Build(QWMO, QReg, identity, true);
    if (!doc) return std::nullopt;
    // Made on another day, the same lines differ only in the dates of the day.
    static const QRegularExpression day(QStringLiteral("(Dagtekening>)\\d{4}-\\d{2}-\\d{2}(<)"));
    const auto dayless = [](QString text) { return text.replace(day, QStringLiteral("\\1\\2")); };
    return dayless(doc->Text()) == dayless(Stored);
}

// Succeeds only when the query reports success and the failure counter has not moved, so a failure
// that shows in just one of the two is also noticed. The counter must be read before the query
// runs.
bool TFWMODecl323::StoreIdentity(int WMOId, const QString& Identity, const QString& Bericht) {
    if (!FData) return false;
    const int failsBefore = FData->FailCount();
    return FData->WriteQuery(QStringLiteral("update wmo set BerichtId=:Id, Payload=:Payload where Ident=:WMO"),
                             {{QStringLiteral("Id"), Identity}, {QStringLiteral("Payload"), Bericht}, {QStringLiteral("WMO"), WMOId}}) &&
           FData->FailCount() == failsBefore;
}

// Bericht stays empty until both the output and the storing have succeeded, so a caller can take a
// filled text as a finished declaration.
QString TFWMODecl323::GenereerDeclaratie(db::Dataset& QWMO, db::Dataset& QReg, QString& Bericht) {
    Bericht.clear();
    QString identity;
    const std::unique_ptr<TWMODocument> doc = Build(QWMO, QReg, identity);
    if (!doc) return {};
    const int wmoId = Wmo323Int(QWMO, "Ident");
    const QString text = doc->Text();
    TBerichtOutput out;
    out.FileName = DeclFileName(QWMO, identity);
    out.ClientId = wmoId;
    out.MasterType = 4;
    out.Cat = 0;
    out.Area = 9;
    out.Source = 3;
    out.Detail = 4;
    out.Prefix = QStringLiteral("Wmo");
    out.InFile = false;
    out.DeleteLocal = true;
    QString path;
    // When the output fails, the wmo row has not been touched and still holds its earlier identity
    // and text.
    if (!TFWMOBericht_GenBericht::Instance()->Output(*doc, out, &path)) return {};
    // The answer finds its declaration through this identity: without it nothing may be sent.
    if (!StoreIdentity(wmoId, identity, text)) {
        Wmo323Message(QStringLiteral("De berichtidentificatie van declaratie ") + QString::number(wmoId) +
                    QStringLiteral(" kon niet opgeslagen worden. Het bericht wordt niet verzonden."),
                1);
        return {};
    }
    Bericht = text;
    return path;
}

// Decides first whether the stored identity can be kept, then builds, claims the row if the
// message is new, and writes the file last. Each failure ends in the same closing message, on top
// of any reason Build has already given.
QString TFWMODecl323::GenereerDeclaratieFile(db::Dataset& QWMO, db::Dataset& QReg, const QString& Path) {
    // The number serves the error text as well as the queries; 0 stands in when no declaration is
    // selected.
    const int wmoId = QWMO.Active() && !QWMO.IsEmpty() ? Wmo323Int(QWMO, "Ident") : 0;
    const auto failed = [wmoId] {
        Wmo323Message(QStringLiteral("Er is een fout opgetreden bij declaratie ") + QString::number(wmoId) +
                    QStringLiteral(". Er is geen bestand aangemaakt."),
                2);
        return QString();
    };
    // The file and the row carry one identity, whatever the status says. A message still held
    // for its VECOZO answers is written as it is, under its own identity; any other (none yet,
    // refused, or lines corrected since, also after the status was set to "Ingediend" by hand)
    // is a new message whose identity replaces the stored one.
    if (!FData) return failed();
    // Nulls are read as empty strings, so the tests below and the comparison in the update need to
    // deal with just one form of empty.
    const db::Result row = FData->DBConnection.Execute(
        QStringLiteral("select coalesce(BerichtId, ''), coalesce(Traceer_Id, ''), Status, coalesce(Payload, ''), "
                       "coalesce(Conv_Id, '') from wmo where Ident = :I"),
        {{QStringLiteral("I"), wmoId}});
    if (row.rows.isEmpty()) return failed();
    const QString storedId = row.rows[0].value(0).toString(), trace = row.rows[0].value(1).toString();
    const int status = row.rows[0].value(2).toInt();
    bool reuse = false;
    // Reuse needs a stored identity, a trace id, a status other than 3 or 4, and lines that still
    // make the stored message. The comparison comes last because it builds the whole document.
    if (!storedId.isEmpty() && !trace.isEmpty() && status != 3 && status != 4) {
        const std::optional<bool> same = Unchanged(QWMO, QReg, storedId, row.rows[0].value(3).toString());
        if (!same) return failed();
        reuse = *same;
    }
    // Left empty for a new message, for which Build draws the identity.
    QString identity = reuse ? storedId : QString();
    const std::unique_ptr<TWMODocument> doc = Build(QWMO, QReg, identity, reuse);
    if (!doc) return failed();
    TBerichtOutput out;
    out.FileName = DeclFileName(QWMO, identity);
    out.ClientId = wmoId;
    out.MasterType = 4;
    out.Cat = 0;
    out.Area = 9;
    out.Source = 3;
    out.Detail = 4;
    out.Prefix = QStringLiteral("Wmo");
    // The folder was chosen before: the writer's file choice answers with it.
    out.InFile = true;
    // A new message replaces the stored one, with its VECOZO ids, before its file is written and
    // as this copy read the row: a submission made elsewhere in the meantime keeps its own and no
    // file is made. A file that cannot be written gives the row back.
    const QString oldPayload = row.rows[0].value(3).toString(), oldConv = row.rows[0].value(4).toString();
    // Counts a statement as done only if exactly one row changed. That is how a row altered in the
    // meantime is noticed: the where clause then matches nothing, which is no database error.
    // Exceptions become false, so the caller can still close with its own message.
    const auto store = [&](const QString& sql, const db::Params& params) {
        const int failsBefore = FData->FailCount();
        try {
            const db::Result r = FData->DBConnection.Execute(sql, params);
            return !r.failed && r.affectedRows == 1 && FData->FailCount() == failsBefore;
        } catch (const std::exception&) {
            return false;
        }
    };
    // The old identity and trace id in the where clause must still be what was read above. If
    // another station has filled in a trace id since, no row matches and the function stops before
    // a file exists. With reuse the row already holds the right values and is left alone.
    if (!reuse &&
        !store(QStringLiteral("update wmo set BerichtId = :Id, Payload = :Payload, Conv_Id = '', Traceer_Id = '' where "
                              "Ident = :WMO and coalesce(BerichtId, '') = :OldId and coalesce(Traceer_Id, '') = :OldTrace"),
               {{QStringLiteral("Id"), identity},
                {QStringLiteral("Payload"), doc->Text()},
                {QStringLiteral("WMO"), wmoId},
                {QStringLiteral("OldId"), storedId},
                {QStringLiteral("OldTrace"), trace}}))
        return failed();
    TFWMOBericht_GenBericht& writer = *TFWMOBericht_GenBericht::Instance();
    // The shared writer asks this hook for a file name. It is replaced for one call by an answer
    // with the fixed target, then put back so that other messages ask the user again.
    const auto saved = writer.ChooseSaveFile;
    const QString target = QDir(Path).filePath(out.FileName);
    writer.ChooseSaveFile = [target](const QString&) { return target; };
    QString path;
    const bool ok = writer.Output(*doc, out, &path);
    writer.ChooseSaveFile = saved;
    if (!ok) {
        // Puts back all four columns, but only while the row still carries the identity stored
        // above, so a newer message from elsewhere is not overwritten. With reuse nothing was
        // changed, so nothing is restored.
        if (!reuse)
            store(QStringLiteral("update wmo set BerichtId = :OldId, Payload = :OldPayload, Conv_Id = :OldConv, "
                                 "Traceer_Id = :OldTrace where Ident = :WMO and BerichtId = :Id"),
                  {{QStringLiteral("Id"), identity},
                   {QStringLiteral("WMO"), wmoId},
                   {QStringLiteral("OldId"), storedId},
                   {QStringLiteral("OldPayload"), oldPayload},
                   {QStringLiteral("OldConv"), oldConv},
                   {QStringLiteral("OldTrace"), trace}});
        return failed();
    }
    return path;
}

// Lets the user pick a file but uses just its folder: choosing /data/uit/x.xml gives /data/uit/.
// The file name is dropped, as DeclFileName makes one for each declaration.
QString TFWMODecl323::GetDeclPath() {
    const QString suggested = QStringLiteral("Declaratie_Berichten.xml");
    QString chosen;
    if (ChooseDeclFile)
        chosen = ChooseDeclFile(suggested);
    else
        chosen = ui::GetSaveFileName(nullptr, QStringLiteral("Declaratie bericht opslaan in folder:"), suggested,
                                     QStringLiteral("XML-bestanden (*.xml)"));
    if (chosen.isEmpty()) return {};
    QString folder = QFileInfo(chosen).absolutePath();
    // The test avoids a double separator for a root folder, whose path already ends in one.
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}
