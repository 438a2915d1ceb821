// TFWMORetourBericht: the 302 and 320 retour messages on the shared writer.
#include "messaging/writer/retour_302_320.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/data/mess.h"
#include "messaging/writer/wmo_bericht_gen.h"

#include <QDateTime>

namespace {

// Builds the 302 and 320 retour messages, sends them out as a file or a client document, and
// records them in the client's history. The four public generators only fill a Retour and choose
// the route; Write does the rest for both numbers. It opens the client, checks the header values,
// requests a new identity, builds the document, outputs it and last adds the history line. Each
// failing step returns an empty string, so later steps do not run. The checks come before the
// identity, so a refused message does not request one.
const QString kRetour302320CR = QStringLiteral("\r");

QString Retour302320Dmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Creates the shared FMess on first use, so an error can be shown even when no other code has made
// it yet.
void Retour302320Error(const QString& text) {
    if (!FMess) FMess = new TFMess;
    FMess->Message(text, 1);
}

}  // namespace

QString TFWMORetourBericht::FileName302(const QString& BerichtId) {
    return QStringLiteral("Retourbericht_toewijzing_") + wmobericht::FileNamePart(BerichtId) + QStringLiteral(".xml");
}

QString TFWMORetourBericht::FileName320(const QString& BerichtId) {
    return QStringLiteral("Retourbericht_Antwoord_") + wmobericht::FileNamePart(BerichtId) + QStringLiteral(".xml");
}

QString TFWMORetourBericht::GenWMO302FromWMO301(const TWMOMess& M, int Product) {
    // The values are matched to the fields of Retour by position. Several neighbours are QString,
    // so reordering the struct without these lists would still compile and swap values. Product
    // becomes Cat, the category of the history line.
    return Write({302, M.Volwassen != 0, M.BerichtId, M.BerichtDatum, M.GemCode, M.ClientId, Product,
                  QStringLiteral("Retourbericht(302) van toewijziging ") + M.ToeWijzingsNr + QStringLiteral(" is aangemaakt."),
                  M.BasisschemaXsdVersie, M.BerichtXsdVersie},
                 true);
}

QString TFWMORetourBericht::Gen302Bericht(const TWMOMess& M, int Product) {
    // Same values as in GenWMO302FromWMO301; only the final false differs, which selects the
    // document route instead of a file. A change to one list belongs in the other too.
    return Write({302, M.Volwassen != 0, M.BerichtId, M.BerichtDatum, M.GemCode, M.ClientId, Product,
                  QStringLiteral("Retourbericht(302) van toewijziging ") + M.ToeWijzingsNr + QStringLiteral(" is aangemaakt."),
                  M.BasisschemaXsdVersie, M.BerichtXsdVersie},
                 false);
}

QString TFWMORetourBericht::GenWMO320FromWMO319(const QString& BerichtId, const QString& GemCode, const QDate& BerichtDatum,
                                                int ClientId, bool Jeugd, const QString& BasisXsd, const QString& BerichtXsd) {
    // Jeugd is inverted because Retour stores Volwassen. The history category is fixed at 9 here,
    // where the 302 takes it from the caller, and the history text names the message identity
    // since no allocation number is passed in.
    return Write({320, !Jeugd, BerichtId, BerichtDatum, GemCode, ClientId, 9,
                  QStringLiteral("Retourbericht(320) van antwoord ") + BerichtId + QStringLiteral(" is aangemaakt."), BasisXsd,
                  BerichtXsd},
                 true);
}

QString TFWMORetourBericht::Gen320Bericht(const QString& BerichtId, const QString& GemCode, const QDate& BerichtDatum,
                                          int ClientId, bool Jeugd, const QString& BasisXsd, const QString& BerichtXsd) {
    // The same Retour as in GenWMO320FromWMO319, sent along the document route.
    return Write({320, !Jeugd, BerichtId, BerichtDatum, GemCode, ClientId, 9,
                  QStringLiteral("Retourbericht(320) van antwoord ") + BerichtId + QStringLiteral(" is aangemaakt."), BasisXsd,
                  BerichtXsd},
                 false);
}

QString TFWMORetourBericht::Write(const Retour& R, bool InFile) {
    TFWMOBericht_GenBericht* gen = TFWMOBericht_GenBericht::Instance();
    // The client must be open before anything else, and a client that cannot be opened ends the
    // call with an empty result.
    if (!gen->OpenClient(R.ClientId)) return {};

    const QString nr = QString::number(R.Nummer);
    const QString agb = TFWMOBericht_GenBericht::AGBCode();
    // Every element of the retour header is required: a missing value stops the message.
    QString missing;
    // The chain reports only the first value that is missing: without a message identity and a
    // municipality code, the user reads about the identity first. A date of 1 January 2000 counts
    // as missing, just like an invalid one.
    if (R.BerichtId.trimmed().isEmpty()) missing = QStringLiteral("de berichtidentificatie van het ontvangen bericht");
    else if (!R.BerichtDatum.isValid() || R.BerichtDatum == QDate(2000, 1, 1))
        missing = QStringLiteral("de dagtekening van het ontvangen bericht");
    else if (R.GemCode.trimmed().isEmpty()) missing = QStringLiteral("de gemeentecode (Afzender)");
    else if (agb.isEmpty()) missing = QStringLiteral("de AGB-code in de instellingen (Ontvanger)");
    if (!missing.isEmpty()) {
        Retour302320Error(QStringLiteral("Het retourbericht(") + nr + QStringLiteral(") kan niet aangemaakt worden: ") + missing +
              QStringLiteral(" ontbreekt."));
        return {};
    }
    // The retour goes from the provider's AGB code to the municipality, both in the standard's form.
    if (!TFWMOBericht_GenBericht::CheckCodeForms(agb, R.GemCode)) return {};

    const QString retourId = gen->NewIdentity(R.ClientId);
    if (retourId.isEmpty()) return {};
    // Read once, so that the header and the history line carry the same date even when midnight
    // passes in between.
    const QDate today = QDate::currentDate();

    // The number and the adult flag together choose the variant; the message code and prefix used
    // below come from it, not from R.Nummer.
    TWMODocument doc(TWMOVariant::Of(R.Nummer, R.Volwassen));
    // The header repeats the received message's header (its identity, date, sender and the
    // versions it was written in), then adds this retour's identity, date and versions.
    const xml::Node header = doc.Msg(doc.Root(), QStringLiteral("Header"));
    doc.Msg(header, QStringLiteral("BerichtCode"), QString::number(doc.Variant().Code));
    doc.Msg(header, QStringLiteral("BerichtVersie"), QStringLiteral("3"));
    doc.Msg(header, QStringLiteral("BerichtSubversie"), QStringLiteral("2"));
    // Sender and receiver stay as they were in the received message, so the municipality is
    // Afzender although the retour travels to it. Swapping them would no longer repeat that
    // header.
    doc.Msg(header, QStringLiteral("Afzender"), wmobericht::FormatGemCode(R.GemCode));
    doc.Msg(header, QStringLiteral("Ontvanger"), agb);
    const xml::Node id = doc.Msg(header, QStringLiteral("BerichtIdentificatie"));
    // Trimmed to agree with the check above, which also ignores surrounding blanks.
    doc.Base(id, QStringLiteral("Identificatie"), R.BerichtId.trimmed());
    doc.Base(id, QStringLiteral("Dagtekening"), wmobericht::FormatDate(R.BerichtDatum));
    const xml::Node xsd = doc.Msg(header, QStringLiteral("XsdVersie"));
    // A received version that is missing or not in the standard's form cannot be repeated: the
    // versions this writer follows stand in for it.
    const QString basis = R.BasisXsd.trimmed(), bericht = R.BerichtXsd.trimmed();
    // Each version is judged separately, so one can be repeated while the other is replaced: a
    // received "1.0" does not have three numbers and goes out as kBasisschemaXsdVersie.
    doc.Base(xsd, QStringLiteral("BasisschemaXsdVersie"), wmobericht::IsXsdVersie(basis) ? basis : kBasisschemaXsdVersie);
    doc.Base(xsd, QStringLiteral("BerichtXsdVersie"), wmobericht::IsXsdVersie(bericht) ? bericht : kBerichtXsdVersie);
    doc.Msg(header, QStringLiteral("IdentificatieRetour"), retourId);
    doc.Msg(header, QStringLiteral("DagtekeningRetour"), wmobericht::FormatDate(today));
    const xml::Node xsdRetour = doc.Msg(header, QStringLiteral("XsdVersieRetour"));
    doc.Base(xsdRetour, QStringLiteral("BasisschemaXsdVersie"), kBasisschemaXsdVersie);
    doc.Base(xsdRetour, QStringLiteral("BerichtXsdVersie"), kBerichtXsdVersie);

    TBerichtOutput out;
    out.FileName = R.Nummer == 302 ? FileName302(R.BerichtId) : FileName320(R.BerichtId);
    out.ClientId = R.ClientId;
    out.MasterType = 5;
    out.Cat = 3;
    out.Detail = 4;
    out.Prefix = QStringLiteral("Cl");
    out.InFile = InFile;
    out.FileInfo = QStringLiteral("Het volgende Retour-bestand(") + nr +
                   QStringLiteral(") is aangemaakt en opgeslagen in documenten: ");
    // The two flags are opposites: only the document route asks for DeleteLocal, never the file
    // the user picked.
    out.DeleteLocal = !InFile;
    // Leaving here on failure keeps the history free of messages that did not go out.
    if (!gen->Output(doc, out)) return {};

    // The text for the history line, its parts separated by a single carriage return. The choice
    // of date label needs its parentheses, since + binds tighter than ?: and the condition would
    // otherwise take in the text before it.
    const QString remark =
        QStringLiteral("WMO Retourbericht ") + nr + QStringLiteral(" (") + doc.Variant().MsgPrefix + QStringLiteral(")") + kRetour302320CR +
        QStringLiteral("Berichtindentificatie toewijzing: ") + R.BerichtId + kRetour302320CR + QStringLiteral("Gemeente: ") +
        TFCvsComProc::GetOpdrNameCode(R.GemCode) + QStringLiteral("(") + R.GemCode + QStringLiteral(")") + kRetour302320CR +
        (R.Nummer == 302 ? QStringLiteral("Dagtekening Toewijzing: ") : QStringLiteral("Dagtekening Antwoord: ")) +
        Retour302320Dmy(R.BerichtDatum) + kRetour302320CR + QStringLiteral("Retour Berichtindentificatie: ") + retourId + kRetour302320CR +
        QStringLiteral("Retour Dagtekening: ") + Retour302320Dmy(today) + kRetour302320CR;
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(R.ClientId, HisClient, QDateTime::currentDateTime(), R.HistOms, R.Cat, remark);
    // Both routes return the XML text, so callers can tell success by a non-empty result.
    return doc.Text();
}
