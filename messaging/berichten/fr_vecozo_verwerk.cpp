// TFrVecozoBerichten: fetching the new messages from VECOZO and processing each one: status
// messages, retours and answers update the outbox, allocations land in the inbox and are read
// in on the user's command.
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/berichten/vecozo_ontvangst.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/readers/read_antw.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/readers/wmo_file.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_xml.h"
#include "messaging/writer/retour_302_320.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/office/zip_api.h"
#include "platform/xml/xml.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <exception>
#include <stdexcept>

namespace {

// A lone carriage return parts the lines in both the message boxes and the row logs. PrependLog
// puts one behind each entry, so an entry that already ends in kCR is followed by a blank line.
const QString kCR = QStringLiteral("\r");
const QString kFrVecozoVerwerkDateFormat = QStringLiteral("dd-MM-yyyy hh:mm:ss");
// Searched for in place of an empty trace id, so that a message without one cannot land on an
// outbox row whose Traceer_Id is empty too. VerwerkRetour also shows it in its log line.
const QString kNotFound = QStringLiteral("*** Niet gevonden ***");
// Stands for "no date". BOntvangenClick treats a setting with this value as a link that is not
// active, and the undo statements in VerwerkAfkeur write the same day as SQL text, so the two must
// change together.
const QDate kEmptyDate(2000, 1, 1);

// The kC texts are closing sentences: Unexpected, DownloadFailed and NoMatch put them on a line of
// their own behind the sentence that says what went wrong.
const QString kC1 =
    QStringLiteral("Het bericht is niet ingelezen in orvat. Dit bericht kun je op de Vecozo-website bekijken.");
const QString kC2 = QStringLiteral(
    "Het bericht is niet ingelezen in orvat. Dit afgekeurde bericht kun je op de Vecozo-website bekijken.");
const QString kC3 = QStringLiteral(
    "Het bericht is niet ingelezen in orvat. Dit bericht kun je op de Vecozo-website "
    "bekijken en evt handmatig inlezen.");
const QString kC4 = QStringLiteral("Dit bericht kun je op de Vecozo-website bekijken.");
const QString kC5 = QStringLiteral("Dit bericht kun je op de Vecozo-website bekijken en evt handmatig inlezen.");
const QString kC6 = QStringLiteral("Probeer dit bericht later nogmaals op te halen.");
const QString kDownloadFailed = QStringLiteral("   - Het downloaden van het bericht is mislukt!");

// The subtypes of the dispatch, each in one row.
enum class Verwerking { None, Afkeur, Retour, Toewijzing, Antwoord };

// The match is exact: no trimming and no change of case, unlike IsToewijzing. "JW302" gives Afkeur
// and "WMO319" gives Antwoord, but "jw302" gives None, and ProcessFetchedMessages then passes the
// message by.
Verwerking VerwerkingOf(const QString& type) {
    static const QStringList afkeur{"WMO302", "JW302", "WMO305", "JW305", "WMO307", "JW307",
                                    "WMO315", "JW315", "WMO317", "JW317", "WMO320", "JW320"};
    static const QStringList retour{"WMO306", "JW306", "WMO308", "JW308", "WMO316", "JW316", "WMO318", "JW318"};
    if (afkeur.contains(type)) return Verwerking::Afkeur;
    if (retour.contains(type)) return Verwerking::Retour;
    if (type == QLatin1String("WMO301") || type == QLatin1String("JW301")) return Verwerking::Toewijzing;
    if (type == QLatin1String("WMO319") || type == QLatin1String("JW319")) return Verwerking::Antwoord;
    return Verwerking::None;
}

// An invalid date gives an empty string, so a message without a readable date still yields a
// usable text with a gap where the date would be.
QString FrVecozoVerwerkStr(const QDateTime& d) { return d.toString(kFrVecozoVerwerkDateFormat); }

// Created on first use and kept in the global pointer, so code that uses FVecozoAPI shares this
// one object.
TFVecozoAPI& FrVecozoVerwerkApi() {
    if (!FVecozoAPI) FVecozoAPI = new TFVecozoAPI;
    return *FVecozoAPI;
}

using wmofile::ComProc;

TFMess& Mess() {
    if (!FMess) FMess = new TFMess;
    return *FMess;
}

void Error(const QString& text) { Mess().Message(text, 1); }

// Without a data module the line is dropped, which lets the catch blocks log without a check of
// their own. The caller's method name is wrapped, so "VerwerkRetour" becomes
// "<TFrVecozoBerichten.VerwerkRetour>: " before the text.
void Log(int cat, const QString& where, const QString& text) {
    if (FData) FData->SysLog(cat, QStringLiteral("<TFrVecozoBerichten.") + where + QStringLiteral(">: ") + text);
}

QString Unexpected(const TBericht& b, const QString& closing) {
    return QStringLiteral("Het ") + b.BerichtType + QStringLiteral("-bericht (") + b.TraceerId +
           QStringLiteral(") van ") + FrVecozoVerwerkStr(b.Datum) + QStringLiteral(" bevat een onverwachte actie: ") + b.Actie +
           QStringLiteral("!") + kCR + closing;
}

// The parenthesis is opened by the caller's w and closed here: type "WMO306", w "-bericht (" and
// id "abc" give "WMO306-bericht (abc) van ...". VerwerkToewijzing passes the client's name as id
// instead of a trace id.
QString DownloadFailed(const TBericht& b, const QString& w, const QString& id, const QString& closing) {
    return QStringLiteral("Er is een fout opgetreden bij het downloaden van het ") + b.BerichtType + w + id +
           QStringLiteral(") van ") + FrVecozoVerwerkStr(b.Datum) + QStringLiteral(".") + kCR + closing;
}

QString NoMatch(const TBericht& b, const QString& w, const QString& closing) {
    return QStringLiteral("Er is geen bericht gevonden in orvat passend bij het ") + b.BerichtType + w + b.TraceerId +
           QStringLiteral(") van ") + FrVecozoVerwerkStr(b.Datum) + QStringLiteral(".") + kCR + closing;
}

// Fetch, action, conversation and trace line.
QString HeadLines(const TBericht& b, const QString& actionSuffix = {}) {
    // Two moments are recorded: the message's own date and the time of processing. The suffix
    // lands directly behind the action, so VerwerkAntwoord gets a line such as "Bericht Status:
    // Antwoord = Afgewezen".
    return QStringLiteral("Datum: ") + FrVecozoVerwerkStr(b.Datum) + QStringLiteral(" / Opgehaald: ") +
           FrVecozoVerwerkStr(QDateTime::currentDateTime()) + kCR + QStringLiteral("Bericht Status: ") + b.Actie + actionSuffix + kCR +
           QStringLiteral("Conversatie id.: ") + b.ConvId + kCR + QStringLiteral("Traceer id.: ") + b.TraceerId + kCR;
}

// The row's log with the entry in front; a row's other columns are written with it.
bool PrependLog(const QString& table, int ident, const QString& entry, const QString& sets = {},
                db::Params params = {}) {
    if (!FData) return false;
    params.append({QStringLiteral("E"), entry + kCR});
    params.append({QStringLiteral("I"), ident});
    return FData->WriteQuery(QStringLiteral("update %1 set %2Log = concat(:E, coalesce(Log, '')) where Ident = :I")
                                 .arg(table, sets.isEmpty() ? QString() : sets + QStringLiteral(", ")),
                             params);
}

// Call this only after the message's effects are committed, or when nothing of it is to be kept. A
// stop between commit and confirmation then only causes a second delivery, which the handlers
// recognise.
void Confirm(const TBericht& b) { FrVecozoVerwerkApi().BevestigOntvangst(b.TraceerId); }

using vecozo::NotStored;
using vecozo::Ontvangst;
using vecozo::Verwerkt;

// An answer (302, 320) to a received message goes at most once: it is kept in vecozo_antwoord
// before the call, and a retry after an unknown outcome sends the same payload under the same ids.
struct TAntwoord {
    // antwOp is the trace id of the received message being answered, trace the id of the answer
    // itself. The order of these fields matters, because the callers fill the struct by position.
    QString antwOp, subtype, trace, conv, gemCode, payload;
    bool sent = false;
    // Only the prefix decides: "JW302" gives JW, and a subtype that does not start with JW counts
    // as WMO.
    QString Family() const { return subtype.startsWith(QLatin1String("JW")) ? QStringLiteral("JW") : QStringLiteral("WMO"); }
};

// Verzonden is not in the list, so a new row takes the column's default. That default has to be 0
// for VerstuurOpenAntwoorden to find the answer again.
const QString kAntwoordInsert = QStringLiteral(
    "insert into vecozo_antwoord (AntwOp_Id, BerichtType, Traceer_Id, Conv_Id, GemCode, PayLoad, Datum) "
    "values (:A, :B, :T, :C, :G, :P, :D)");

// Datum is the moment of keeping, not the date of the message answered. VerstuurOpenAntwoorden
// sends in this order, oldest first.
db::Params AntwoordParams(const TAntwoord& a) {
    return {{QStringLiteral("A"), a.antwOp},  {QStringLiteral("B"), a.subtype}, {QStringLiteral("T"), a.trace},
            {QStringLiteral("C"), a.conv},    {QStringLiteral("G"), a.gemCode}, {QStringLiteral("P"), a.payload},
            {QStringLiteral("D"), QDateTime::currentDateTime()}};
}

// The answer kept before for a.antwOp, which then replaces a; else a is kept now under a new
// trace id. False when it could not be kept (then it is not sent).
bool BewaarAntwoord(TAntwoord& a) {
    if (!FData || a.antwOp.isEmpty()) return false;
    db::Query q(&FData->DBConnection);
    // A rise in FailCount means the lookup itself failed, so it is unknown whether an answer was
    // kept before. Going on to the insert could then give the same message a second answer under a
    // new trace id.
    const int fails = FData->FailCount();
    const bool kept =
        FData->SetSQL(q, QStringLiteral("select * from vecozo_antwoord where AntwOp_Id = :A and BerichtType = :B"),
                      {{QStringLiteral("A"), a.antwOp}, {QStringLiteral("B"), a.subtype}});
    if (FData->FailCount() != fails) return false;
    // The newly made payload gives way to the kept one as well, so a repeat is the same message in
    // content and ids, even if the retour would be generated differently today.
    if (kept) {
        a.trace = q.FieldByName(QStringLiteral("Traceer_Id")).AsString();
        a.conv = q.FieldByName(QStringLiteral("Conv_Id")).AsString();
        a.gemCode = q.FieldByName(QStringLiteral("GemCode")).AsString();
        a.payload = q.FieldByName(QStringLiteral("PayLoad")).AsString();
        // Lets InlezenToewijzing skip the call for an answer that was already taken, while it can
        // still complete the inbox row with its id and text.
        a.sent = q.FieldByName(QStringLiteral("Verzonden")).AsInteger() != 0;
        return true;
    }
    // The id is fixed and stored before any call is made. If the program stops during the call,
    // the next attempt finds this row and reuses the id.
    a.trace = TFCvsComProc::GetGuid();
    return FData->WriteQuery(kAntwoordInsert, AntwoordParams(a));
}

// Submits a kept answer: taken, it is marked sent; refused, it is removed; not known, it stays
// for the next fetch and the user is told.
TFVecozoAPI::TIndienUitkomst VerstuurAntwoord(const TAntwoord& a) {
    // Needs an answer whose row is already in vecozo_antwoord, and an existing FData, which is
    // used here without a check. The key of AntwOp_Id and BerichtType is the one BewaarAntwoord
    // looks for.
    QString why;
    const TFVecozoAPI::TIndienUitkomst outcome =
        FrVecozoVerwerkApi().Indienen(a.conv, a.trace, a.antwOp, a.payload, a.gemCode, a.Family(), a.subtype, &why);
    const db::Params key{{QStringLiteral("A"), a.antwOp}, {QStringLiteral("B"), a.subtype}};
    switch (outcome) {
        case TFVecozoAPI::TIndienUitkomst::Verzonden:
            // The row is kept after sending: it is what tells BewaarAntwoord that this message has
            // been answered, so no second answer goes out.
            FData->WriteQuery(QStringLiteral("update vecozo_antwoord set Verzonden = 1 where AntwOp_Id = :A and "
                                             "BerichtType = :B"),
                              key);
            break;
        case TFVecozoAPI::TIndienUitkomst::NietVerzonden:
            // After a definite refusal nothing has arrived, so the ids need not be kept. Removing
            // the row lets a later attempt make a new answer under a new trace id.
            FData->WriteQuery(QStringLiteral("delete from vecozo_antwoord where AntwOp_Id = :A and BerichtType = :B"),
                              key);
            break;
        case TFVecozoAPI::TIndienUitkomst::Onbekend:
            // The row is left with Verzonden unchanged, which makes VerstuurOpenAntwoorden pick it
            // up at the start of the next fetch. Deleting it here would lose the ids that prevent
            // a duplicate.
            Log(2, QStringLiteral("VerstuurAntwoord"), a.subtype + QStringLiteral(" ") + a.trace + QStringLiteral(": ") + why);
            Error(QStringLiteral("Het is nog niet bekend of Vecozo het retourbericht ") + a.subtype +
                  QStringLiteral(" (traceer id.: ") + a.trace + QStringLiteral(") heeft ontvangen.") + kCR +
                  QStringLiteral("Het wordt bij het volgende ophalen van berichten opnieuw verzonden, met dezelfde "
                                 "kenmerken, zodat er geen tweede bericht ontstaat."));
            break;
    }
    return outcome;
}

QString Indented(const QString& text) { return QString::fromUtf8(vecozo::IndentXml(text.toUtf8())); }

// The text at a path below the document element of an XML text; "" when it is not there.
struct Parsed {
    // An XML error is swallowed and leaves ok false. At then gives "" and Has gives false, so
    // callers see damaged or empty text as a message without fields and need no error path of
    // their own.
    xml::Document doc;
    bool ok = false;
    explicit Parsed(const QString& text) {
        try {
            doc = xml::Document::Parse(text.toUtf8());
            ok = true;
        } catch (const xml::XmlError&) {
        }
    }
    QString At(const QStringList& path) const { return ok ? wmofile::TextAt(doc.Root(), path) : QString(); }
    // Tells an element that is present but empty from one that is absent; At gives "" for both.
    bool Has(const QStringList& path) const { return ok && !TFObj_WMO::GetNode(doc.Root(), path).IsNull(); }
};

// Gives "" for an id of zero or less, a failed query, an unknown commissioner or a blank code, so
// the caller can simply fall back on another code.
QString CodeOfOpdr(int opdrId) {
    if (!FData || opdrId <= 0) return {};
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select GemCode from opdrachtgevers where Ident = :I"),
                       {{QStringLiteral("I"), opdrId}}) ||
        q.IsEmpty())
        return {};
    return q.FieldByName(QStringLiteral("GemCode")).AsString().trimmed();
}

// The refusal of a message for another provider, as the manual import words it; "" when the
// message is addressed to this one.
QString WrongReceiver(const Parsed& p, const QString& what) {
    // A message without a receiver is refused even when the own code is empty too, which is why
    // emptiness is tested before equality. Text that could not be parsed ends here as well,
    // because its receiver reads as "". Without settings the own code is empty and every message
    // is refused.
    const QString agb = FSettings ? FSettings->AGBCode().trimmed() : QString();
    const QString ontvanger = p.At({"Header", "Ontvanger"});
    if (!ontvanger.isEmpty() && ontvanger == agb) return {};
    return (FSettings ? FSettings->BdrNaam() : QString()) + QStringLiteral(" (") + agb +
           QStringLiteral(") is niet de juiste ontvanger voor dit bericht (") + what + QStringLiteral(").");
}

// The request message of a request id: the first existing (type, status) pair in this order.
bool LocateVerzoek(db::Query& Q, int verzoekId) {
    if (!Q.Active()) return false;
    // Status goes before type: a row in status 1 wins from one in status 6, whatever their types.
    // VerwerkRetour sets 1 for a request whose retour was good, and VerwerkAntwoord sets 6 for an
    // answer "Onderzoek", after which another answer or the allocation may still follow. A row in
    // another status, such as 3 or 5, is not found. On success Q stands on the row, and the
    // callers read its fields straight away.
    for (int status : {1, 6})
        for (const char* type : {"WMO315", "WMO317", "JW315", "JW317"})
            if (Q.Locate(QStringLiteral("Ind_Id;BerichtType;Status"),
                         QVariantList{verzoekId, QString::fromLatin1(type), status}))
                return true;
    return false;
}

// The request of a provider's reference: through its request line, else its own reference.
int VerzoekOfReferentie(const QString& referentie) {
    // A reference "0" counts as no reference. Zero is also the result when neither table knows the
    // reference or the queries fail, so callers can use it as "no request".
    if (!FData || referentie.isEmpty() || referentie == QLatin1String("0")) return 0;
    db::Query q(&FData->DBConnection);
    // With the same reference on several lines the lowest Ident wins, which keeps the result the
    // same from one call to the next. The request's own reference is only tried when no line gives
    // a result.
    if (FData->SetSQL(q, QStringLiteral("select Vz_Id from verzoektw where Referentie = :R order by Ident limit 1"),
                      {{QStringLiteral("R"), referentie}}) &&
        !q.IsEmpty())
        return q.FieldByName(QStringLiteral("Vz_Id")).AsInteger();
    if (FData->SetSQL(q, QStringLiteral("select Ident from verzoek where Referentie = :R order by Ident limit 1"),
                      {{QStringLiteral("R"), referentie}}) &&
        !q.IsEmpty())
        return q.FieldByName(QStringLiteral("Ident")).AsInteger();
    return 0;
}

bool LocateTrace(db::Query& Q, const QString& traceId) {
    // The comparison ignores case, since the two sides may write the same id differently. A hit
    // moves Q to the row, and the handlers depend on that position for the fields they read next.
    const QString wanted = traceId.isEmpty() ? kNotFound : traceId;
    return Q.Active() && Q.Locate(QStringLiteral("Traceer_Id"), wanted, db::loCaseInsensitive);
}

}  // namespace

// ---- Fetching ----

bool TFrVecozoBerichten::BOntvangenClick() {
    // False means that nothing was started: a fetch or read is already running, or there are no
    // settings. Once the user has been told something the result is true, also when the list could
    // not be fetched.
    if (busy_) return false;
    if (!FSettings) return false;
    const QDate vanAf = FSettings->VecozoVanAf();
    if (!vanAf.isValid() || vanAf == kEmptyDate) {
        Error(QStringLiteral("De Vecozo-koppeling om berichten te ontvangen is nog niet actief."));
        return true;
    }
    const bool wmo = FSettings->Vecozo_WMO();
    const bool jw = FSettings->Vecozo_JW();
    if (!wmo && !jw) {
        Error(QStringLiteral("WMO en JW berichten zijn in orvat niet geactiveerd."));
        return true;
    }
    // ProcessFetchedMessages lets the event loop run, so the user can click during the fetch. The
    // busy flag makes a second fetch, or BerichtInlezenClick, return at once instead of working on
    // the same lists.
    SetBusy(true);
    ShowWait(true);
    // The messages are matched against the rows as they are now, not as last listed.
    RefreshOut();
    RefreshIn();
    int count = 0;
    bool failed = false;
    // A member rather than a local, because ProcessFetchedMessages returns only the stored count
    // and adds the failures here, over the WMO and the JW list together.
    notStored_ = 0;
    try {
        // This is the "next fetch" that VerstuurAntwoord promises the user: answers with an
        // unknown outcome go out again before new messages are handled.
        VerstuurOpenAntwoorden();
        QList<TBericht> list;
        if (wmo) {
            if (FrVecozoVerwerkApi().LijstOphalen(list, QStringLiteral("WMO"), QString(), 0, 0))
                count += ProcessFetchedMessages(list);
            else
                failed = true;
        }
        // The list is used for both families; emptying it keeps WMO messages from reaching the
        // second round. JW is not tried when the WMO list could not be fetched.
        list.clear();
        if (jw && !failed) {
            if (FrVecozoVerwerkApi().LijstOphalen(list, QStringLiteral("JW"), QString(), 0, 0))
                count += ProcessFetchedMessages(list);
            else
                failed = true;
        }
        // A fetch that left messages unstored at VECOZO is not complete.
        if (!failed && notStored_ == 0) FSettings->SetVecozoBericht(QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("BOntvangenClick"), QString::fromUtf8(e.what()));
    }
    SetLabel();
    // While events were handled the window may have closed its lists, so they are opened again
    // before the refresh.
    EnsureLists();
    RefreshOut();
    RefreshIn();
    ShowWait(false);
    SetBusy(false);
    // No totals are shown after a failed list, because count then covers at most one of the two
    // families.
    if (failed) return true;
    // Stored and unstored messages are counted apart: of 7 handled messages with 2 failures, the
    // text reports 5 fetched and 2 that stay at Vecozo.
    if (notStored_ > 0)
        Mess().Message(QStringLiteral("Er zijn %1 Vecozo-berichten opgehaald. %2 bericht(en) konden niet worden "
                                      "opgeslagen en blijven bij Vecozo staan; haal de berichten later nogmaals op.")
                           .arg(count)
                           .arg(notStored_),
                       1);
    else if (count > 0)
        Mess().Message(QStringLiteral("Alle (%1) Vecozo-berichten zijn opgehaald.").arg(count), 2);
    else
        Mess().Message(QStringLiteral("Er zijn geen nieuwe Vecozo-berichten aanwezig."), 2);
    return true;
}

void TFrVecozoBerichten::EnsureLists() {
    // Only a closed list is opened; one that is still open keeps its rows and position.
    if (!QOut->Active()) OpenOutList();
    if (!QIn->Active()) OpenInList();
}

int TFrVecozoBerichten::ProcessFetchedMessages(const QList<TBericht>& List) {
    int count = 0;
    const QDate vanAf = FSettings ? FSettings->VecozoVanAf() : QDate();
    // The limit is midnight at the start of the chosen day. With 1 March as setting, a message of
    // 28 February 23:59 is skipped, and one of 1 March 00:00 is processed, because only an earlier
    // moment counts as too old.
    const QDateTime start(vanAf.isValid() ? vanAf : kEmptyDate, QTime(0, 0));
    try {
        for (const TBericht& b : List) {
            // Keeps the window responsive during a long list. Because this can also close the
            // window's lists, EnsureLists runs inside the loop before a handler uses QOut or QIn.
            QApplication::processEvents();
            // A message without a readable date is processed rather than dropped unseen.
            if (b.Datum.isValid() && start > b.Datum) {
                // Messages from before the start date are confirmed without being stored, and they
                // do not count in either total.
                Confirm(b);
                continue;
            }
            const Verwerking v = VerwerkingOf(b.BerichtType);
            // A type without a handler is neither downloaded nor confirmed, and it is left out of
            // both counts.
            if (v == Verwerking::None) continue;
            // An empty payload is how a failed download reaches the handlers. Each of them has its
            // own path for it and does not confirm the message then.
            const QString payload = FrVecozoVerwerkApi().DownloadBericht(b.URL);
            EnsureLists();
            bool stored = true;
            switch (v) {
                case Verwerking::Afkeur:
                    stored = VerwerkAfkeur(*QOut, b, payload);
                    break;
                case Verwerking::Retour:
                    stored = VerwerkRetour(*QOut, b, payload);
                    break;
                case Verwerking::Toewijzing:
                    stored = VerwerkToewijzing(*QIn, b, payload);
                    break;
                case Verwerking::Antwoord:
                    stored = VerwerkAntwoord(*QOut, b, payload);
                    break;
                case Verwerking::None:
                    break;
            }
            // A message not stored stays at VECOZO: it is not counted as fetched.
            if (stored)
                ++count;
            else
                ++notStored_;
        }
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("ProcessFetchedMessages"), QString::fromUtf8(e.what()));
    }
    return count;
}

// ---- Processing ----

bool TFrVecozoBerichten::VerwerkAfkeur(db::Query& Q, const TBericht& Bericht, const QString& Payload) {
    try {
        // The result says whether the message may count as fetched, not whether it changed
        // anything: it is true for an unexpected action, a repeat or a message without a match,
        // and false only when storing failed.
        if (Bericht.Actie != QLatin1String("Afkeuren")) {
            Error(Unexpected(Bericht, kC1));
            Confirm(Bericht);
            return true;
        }
        // A rejection that was stored before but is delivered again only needs its confirmation.
        // Going on would put a second entry in the row's log and undo the same step twice.
        if (Verwerkt(Bericht)) {
            Confirm(Bericht);
            return true;
        }
        // Nothing in the outbox can be changed, so the user is told and the message is confirmed.
        // Without the confirmation the same text would return at later fetches.
        if (!LocateTrace(Q, Bericht.AntwId)) {
            Error(NoMatch(Bericht, QStringLiteral("-afkeurbericht ("), kC2));
            Confirm(Bericht);
            return true;
        }
        const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
        const QString type = Q.FieldByName(QStringLiteral("BerichtType")).AsString().trimmed();
        // What this id points to depends on the type of the rejected message: a row of indhistory
        // for 305 and 307, a row of verzoek for 315 and 317.
        const int indId = Q.FieldByName(QStringLiteral("Ind_Id")).AsInteger();
        QString entry = HeadLines(Bericht);
        if (!Payload.isEmpty()) {
            entry += vecozo::NoticeLines(Payload);
        } else {
            entry += kDownloadFailed + kCR;
        }
        // From here the writes belong together: the undo in indhistory or verzoek and the outbox
        // row go through the same object and are only final after Commit.
        Ontvangst store(Bericht);
        // What the rejected message had started is undone, with the row, or neither.
        if (type == QLatin1String("WMO305") || type == QLatin1String("JW305"))
            store.Write(QStringLiteral("update indhistory set twStatus = 3, twGestart = '2000-01-01' where Ident = :I"),
                        {{QStringLiteral("I"), indId}});
        else if (type == QLatin1String("WMO307") || type == QLatin1String("JW307"))
            store.Write(QStringLiteral("update indhistory set twStatus = 4, twTijdGestopt = '2000-01-01', "
                                       "twGestopt = '2000-01-01' where Ident = :I"),
                        {{QStringLiteral("I"), indId}});
        else if (QStringList{"WMO315", "JW315", "WMO317", "JW317"}.contains(type))
            store.Write(QStringLiteral("update verzoek set Status = 5 where Ident = :I"), {{QStringLiteral("I"), indId}});
        // Status 3 marks the outbox row as rejected, also when the download failed, since the
        // action alone already tells that. RetourBericht is then stored empty and filled when the
        // message comes in again. The undo statements write fixed values, so running them a second
        // time gives the same result.
        store.Log(QStringLiteral("vecozo_out"), ident, entry,
                  QStringLiteral("Status = 3, RetourBericht = :R, RetourDatum = :D"),
                  {{QStringLiteral("R"), Payload}, {QStringLiteral("D"), Bericht.Datum}});
        // A failed download comes back at the next fetch and completes the row.
        if (!store.Commit(!Payload.isEmpty())) return false;
        if (Payload.isEmpty())
            Error(DownloadFailed(Bericht, QStringLiteral("-bericht ("), Bericht.TraceerId, kC1));
        else
            Confirm(Bericht);
        return true;
    } catch (const std::exception& e) {
        // Returning false without confirming makes ProcessFetchedMessages count the message as
        // unstored, and it stays at VECOZO for another try.
        Log(1, QStringLiteral("VerwerkAfkeur"), QString::fromUtf8(e.what()));
        Error(NotStored(Bericht));
        return false;
    }
}

namespace {

// The subtype of the message a retour answers.
QString AnsweredType(const QString& retourType) {
    // Only the last three digits are swapped and the family stays: "JW308" loses "308", keeps "JW"
    // and becomes "JW307". A type outside the four pairs gives "".
    static const QList<std::pair<QString, QString>> pairs{
        {"306", "305"}, {"308", "307"}, {"316", "315"}, {"318", "317"}};
    for (const auto& [retour, sent] : pairs)
        if (retourType.endsWith(retour)) return retourType.left(retourType.size() - 3) + sent;
    return {};
}

}  // namespace

// Files the retour as a document of the client. Returns the client's id on success, 0 when there
// is nothing to file it under, and -1 when the filing itself failed. VerwerkRetour stores the
// message in the first two cases and refuses it in the last.
int TFrVecozoBerichten::ArchiveerRetour(const TBericht& Bericht, const QString& Payload, const QString& SentType,
                                        int IndId, int ClientId) {
    if (!FData) return 0;
    const QString type = Bericht.BerichtType;
    QString prefix;
    if (type.endsWith(QLatin1String("306")))
        prefix = QStringLiteral("Retour_startbericht_");
    else if (type.endsWith(QLatin1String("308")))
        prefix = QStringLiteral("Retour_stopbericht_");
    else if (type.endsWith(QLatin1String("316")))
        prefix = QStringLiteral("Retour_VOT_bericht_");
    else if (type.endsWith(QLatin1String("318")))
        prefix = QStringLiteral("Retour_VOW_bericht_");
    else
        return 0;
    // The identity is read from the retour itself. If the XML cannot be parsed it is empty, and
    // the file name then has nothing between its prefix and the rest.
    const QString id = Parsed(Payload).At({"Header", "BerichtIdentificatie", "Identificatie"});
    const bool startStop = SentType.endsWith(QLatin1String("305")) || SentType.endsWith(QLatin1String("307"));

    // Filed under what the message it answers was about, as stored when it was written.
    int clientId = 0;
    // Requests keep 4. For start and stop messages the value follows ZinPGB of the allocation row:
    // 0 stays 0, and another value becomes 7.
    int detail = 4;
    QString fileName;
    db::Query q(&FData->DBConnection);
    if (startStop) {
        // For 305 and 307 the client comes from the allocation row, not from the ClientId
        // argument. If that row is gone the retour is still processed, only without a document.
        if (!FData->SetSQL(
                q, QStringLiteral("select Client_Id, ZinPGB, ToewijzingNummer from indhistory where Ident = :I"),
                {{QStringLiteral("I"), IndId}}) ||
            q.IsEmpty())
            return 0;
        clientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        detail = q.FieldByName(QStringLiteral("ZinPGB")).AsInteger() == 0 ? 0 : 7;
        fileName = prefix + id + QStringLiteral("_Toewijzing_") +
                   q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString().trimmed() + QStringLiteral(".xml");
    } else {
        // Requests have no indhistory row to go by, so the client stored with the outbox row is
        // used and the file name has no allocation number.
        clientId = ClientId;
        fileName = prefix + id + QStringLiteral(".xml");
    }
    if (clientId <= 0) return 0;
    // The identity comes from outside: it names a file of the work folder, nothing else.
    const QString local =
        QDir(TFCvsComProc::DocWorkFolder()).filePath(TFCvsComProc::StrToPath(fileName).replace(u'\\', u'_'));
    // The file in the work folder is only a carrier: it must exist before Ins reads it in, and it
    // is removed after Ins returns, whether or not a document was made.
    TFCvsComProc::MakeFile(local, Payload);
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int doc =
        FEditDoc->Ins(clientId, 0, 5, 3, 0, 0, detail, 0, QStringLiteral("Cl"), local, true, false, true, true);
    QFile::remove(local);
    return doc > 0 ? clientId : -1;
}

bool TFrVecozoBerichten::VerwerkRetour(db::Query& Q, const TBericht& Bericht, const QString& Payload) {
    try {
        // Closing and opening runs the query again, so descriptions of return codes added since
        // the last time are found below.
        if (FData && FData->QWMO_Code) {
            FData->QWMO_Code->Close();
            FData->QWMO_Code->Open();
        }
        static const QStringList acties{"StartOndersteuningRetour", "StopOndersteuningRetour",
                                        "StartJeugdhulpRetour",     "StopJeugdhulpRetour",
                                        "VerzoekToewijzingRetour",  "VerzoekWijzigingRetour"};
        // The action is checked against the whole list, not against the message type. Requests and
        // start or stop messages part only later, when the status is chosen.
        if (!acties.contains(Bericht.Actie)) {
            Error(Unexpected(Bericht, kC1));
            Confirm(Bericht);
            return true;
        }
        if (Verwerkt(Bericht)) {
            Confirm(Bericht);
            return true;
        }
        const QString wanted = Bericht.AntwId.isEmpty() ? kNotFound : Bericht.AntwId;
        // The message answered: by its trace id, else by the identity it was written with.
        bool found = LocateTrace(Q, Bericht.AntwId);
        // Without a payload there is no identity to search by, so a failed download can only be
        // matched on its trace id.
        const QString identity = Payload.isEmpty() ? QString() : wmofile::IdentityOf(Payload);
        if (!found && !identity.isEmpty() && Q.Active())
            found = Q.Locate(QStringLiteral("BerichtId;BerichtType"),
                             QVariantList{identity, AnsweredType(Bericht.BerichtType)});
        // Opened before the retour is filed, so that a failed filing can still block the commit
        // through Check.
        Ontvangst store(Bericht);
        if (found) {
            const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
            const int clientId =
                Payload.isEmpty() ? 0
                                  : ArchiveerRetour(Bericht, Payload, Q.FieldByName(QStringLiteral("BerichtType")).AsString(),
                                                    Q.FieldByName(QStringLiteral("Ind_Id")).AsInteger(),
                                                    Q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
            // Only -1 blocks the commit. Zero passes, because a retour without a client to file it
            // under must still update its outbox row.
            store.Check(clientId >= 0);
            QString entry =
                QStringLiteral("Datum: ") + FrVecozoVerwerkStr(Bericht.Datum) + QStringLiteral(" Retourbericht ontvangen.") + kCR;
            // Minus one means "leave the status as it is" and holds as long as there is no payload
            // to read a return code from.
            int status = -1;
            if (!Payload.isEmpty()) {
                const QString code = Parsed(Payload).At({"Header", "RetourCodes", "RetourCode"});
                // Three outcomes count as good: no code at all, 0200 and 8001. Another code sets
                // status 4 and is written in the log, as "(code) description" when the code table
                // knows it and as the bare code otherwise.
                if (!code.isEmpty() && code != QLatin1String("0200") && code != QLatin1String("8001")) {
                    status = 4;
                    QString shown = code;
                    if (FData && FData->QWMO_Code && FData->QWMO_Code->Active() &&
                        FData->QWMO_Code->Locate(QStringLiteral("RetourCode"), code))
                        shown = QStringLiteral("(") + code + QStringLiteral(") ") +
                                FData->QWMO_Code->FieldByName(QStringLiteral("Oms")).AsString();
                    entry += QStringLiteral("Retourcode: ") + shown + kCR;
                } else {
                    const bool request = Bericht.Actie == QLatin1String("VerzoekToewijzingRetour") ||
                                         Bericht.Actie == QLatin1String("VerzoekWijzigingRetour");
                    // A start or stop message is finished with its retour and gets 2. A request
                    // still waits for an answer and gets 1, the first status LocateVerzoek
                    // searches for.
                    status = request ? 1 : 2;
                }
            } else {
                entry += kDownloadFailed + kCR;
            }
            QString sets = QStringLiteral("RetourBericht = :R, RetourDatum = :D");
            db::Params params{{QStringLiteral("R"), Payload}, {QStringLiteral("D"), Bericht.Datum}};
            if (status >= 0) {
                // The column and its parameter are added together, because a parameter without its
                // place in the SQL, or the reverse, would not match.
                sets += QStringLiteral(", Status = :S");
                params.append({QStringLiteral("S"), status});
            }
            store.Log(QStringLiteral("vecozo_out"), ident, entry, sets, params);
            if (!store.Commit(!Payload.isEmpty())) return false;
            if (Payload.isEmpty())
                Error(DownloadFailed(Bericht, QStringLiteral("-bericht ("), Bericht.TraceerId, kC4));
        } else {
            // There is no row to write to, yet the store is still committed before the
            // confirmation below, just as in the branch with a row.
            if (!store.Commit(!Payload.isEmpty())) return false;
            Log(3, QStringLiteral("VerwerkRetour"),
                QStringLiteral("Declaratie bericht niet gevonden in orvat met TraceerId: ") + wanted);
            Error(NoMatch(Bericht, QStringLiteral("-retourbericht ("), kC1));
        }
        // Reached by both branches, and only after their commit succeeded. A retour without
        // payload stays unconfirmed, so a later fetch can supply it.
        if (!Payload.isEmpty()) Confirm(Bericht);
        return true;
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("VerwerkRetour"), QString::fromUtf8(e.what()));
        Error(NotStored(Bericht));
        return false;
    }
}

bool TFrVecozoBerichten::VerwerkToewijzing(db::Query& Q, const TBericht& Bericht, const QString& Payload) {
    Q_UNUSED(Q);
    try {
        // Unlike the other handlers this one does not confirm a message with an unexpected action;
        // it only tells the user.
        if (Bericht.Actie != QLatin1String("Toewijzen")) {
            Error(Unexpected(Bericht, kC3));
            return true;
        }
        if (!FData) return false;
        const Parsed p(Payload);
        // Builds the name shown in the inbox, such as "Toewijzing Surname, A.B.". The comma is
        // only added when the message has an element for the initials. Without a payload just the
        // word "Toewijzing" with a space remains, until the row is completed.
        QString naam = p.At({"Client", "Naam", "Geslachtsnaam", "Achternaam"});
        if (p.Has({"Client", "Naam", "Voorletters"}))
            naam += QStringLiteral(", ") + p.At({"Client", "Naam", "Voorletters"});
        naam = QStringLiteral("Toewijzing ") + naam;
        const QString stored = Payload.isEmpty() ? QString() : Indented(Payload);

        // A message fetched before (its confirmation lost, or its download failed) has its row.
        db::Query q(&FData->DBConnection);
        // Zero stands for "no row yet". Status 4 is that of a row still waiting for its payload,
        // and only such a row is worked on further.
        int ident = 0;
        int oldStatus = 0;
        if (FData->SetSQL(q, QStringLiteral("select Ident, Status from vecozo_in where Traceer_Id = :T"),
                          {{QStringLiteral("T"), Bericht.TraceerId}}) &&
            !q.IsEmpty()) {
            // The table is searched, not the list in Q, so the outcome does not depend on which
            // rows the window shows.
            ident = q.FieldByName(QStringLiteral("Ident")).AsInteger();
            oldStatus = q.FieldByName(QStringLiteral("Status")).AsInteger();
        }
        // Received in full before: only its confirmation was missing.
        if (ident != 0 && oldStatus != 4) {
            if (!Payload.isEmpty()) Confirm(Bericht);
            return true;
        }
        const db::Params values{{QStringLiteral("Datum"), Bericht.Datum},
                                {QStringLiteral("BerichtType"), Bericht.BerichtType},
                                {QStringLiteral("Conv_Id"), Bericht.ConvId},
                                {QStringLiteral("Traceer_Id"), Bericht.TraceerId},
                                {QStringLiteral("AntwOp_Id"), Bericht.AntwId},
                                {QStringLiteral("Naam"), naam},
                                {QStringLiteral("Opdr_Id"), wmofile::OpdrOfGemCode(Bericht.Code)},
                                {QStringLiteral("PayLoad"), stored}};
        Ontvangst store(Bericht);
        // A new row starts in status 4, even when the payload is there. The update below moves it
        // to 0, so new rows and rows that waited become readable by the same statement.
        // LastInsertId supplies the Ident which that update needs.
        if (ident == 0) {
            db::Query ins(&FData->DBConnection);
            if (store.Check(FData->ExecSQL(
                    ins,
                    QStringLiteral("insert into vecozo_in (Datum, BerichtType, Conv_Id, Traceer_Id, AntwOp_Id, "
                                   "Naam, Opdr_Id, PayLoad, Status, Log, RetourBericht) values (:Datum, "
                                   ":BerichtType, :Conv_Id, :Traceer_Id, :AntwOp_Id, :Naam, :Opdr_Id, "
                                   ":PayLoad, 4, '', '')"),
                    values)))
                ident = static_cast<int>(ins.LastInsertId());
        }
        QString entry = HeadLines(Bericht);
        QString sets;
        db::Params params;
        if (!Payload.isEmpty()) {
            // The row that waited for its payload gets it.
            sets = QStringLiteral("Status = 0, PayLoad = :P, Naam = :N, Opdr_Id = :O");
            // Name and commissioner are written again for a row that waited, since its name was
            // made without a payload.
            params = {{QStringLiteral("P"), stored},
                      {QStringLiteral("N"), naam},
                      {QStringLiteral("O"), wmofile::OpdrOfGemCode(Bericht.Code)}};
        } else {
            entry += QStringLiteral(
                         "   - Het downloaden van het bericht is mislukt! Het toewijzingsbericht is niet goed "
                         "ontvangen door orvat.") +
                     kCR;
        }
        // Without a payload sets is empty: only the log grows and the row stays in status 4 for
        // the next delivery.
        store.Log(QStringLiteral("vecozo_in"), ident, entry, sets, params);
        // The flag is false here, because an allocation is recognised by its inbox row and that
        // row's status, not through Verwerkt.
        if (!store.Commit(false)) return false;
        if (Payload.isEmpty())
            Error(DownloadFailed(Bericht, QStringLiteral("-toewijzingsbericht ("), naam, kC6));
        else
            Confirm(Bericht);
        return true;
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("VerwerkToewijzing"), QString::fromUtf8(e.what()));
        Error(NotStored(Bericht));
        return false;
    }
}

void TFrVecozoBerichten::VerstuurOpenAntwoorden() {
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select * from vecozo_antwoord where Verzonden = 0 order by Datum"))) return;
    // The rows are copied before the first send, because VerstuurAntwoord updates and deletes in
    // the table being read. The copies keep sent at false, which fits the condition of the query.
    QList<TAntwoord> open;
    for (q.First(); !q.Eof(); q.Next())
        open.append({q.FieldByName(QStringLiteral("AntwOp_Id")).AsString(),
                     q.FieldByName(QStringLiteral("BerichtType")).AsString(),
                     q.FieldByName(QStringLiteral("Traceer_Id")).AsString(),
                     q.FieldByName(QStringLiteral("Conv_Id")).AsString(),
                     q.FieldByName(QStringLiteral("GemCode")).AsString(),
                     q.FieldByName(QStringLiteral("PayLoad")).AsString()});
    for (const TAntwoord& a : open) {
        // Only a 302 has more to record. A 320 had its id written in the outbox log when
        // VerwerkAntwoord kept it.
        if (VerstuurAntwoord(a) != TFVecozoAPI::TIndienUitkomst::Verzonden || !a.subtype.endsWith(QLatin1String("302")))
            continue;
        // Filling RetourBericht completes the inbox row. As long as it is empty, InlezenToewijzing
        // takes the row for one whose 302 still has to be made.
        db::Query in(&FData->DBConnection);
        if (FData->SetSQL(in, QStringLiteral("select Ident from vecozo_in where Traceer_Id = :T"),
                          {{QStringLiteral("T"), a.antwOp}}) &&
            !in.IsEmpty())
            PrependLog(QStringLiteral("vecozo_in"), in.FieldByName(QStringLiteral("Ident")).AsInteger(),
                       QStringLiteral("RetourBericht id.: ") + a.trace + kCR,
                       QStringLiteral("RetourDatum = :RD, RetourBericht = :RB"),
                       {{QStringLiteral("RD"), QDateTime::currentDateTime()}, {QStringLiteral("RB"), a.payload}});
    }
}

bool TFrVecozoBerichten::InlezenToewijzing() {
    // Works on the row QIn stands on, so the caller must locate it first, as BerichtInlezenClick
    // does for each selected key.
    if (!FData || !QIn->Active() || QIn->IsEmpty()) return false;
    const int ident = QIn->FieldByName(QStringLiteral("Ident")).AsInteger();
    const int status = QIn->FieldByName(QStringLiteral("Status")).AsInteger();
    const QString type = QIn->FieldByName(QStringLiteral("BerichtType")).AsString().trimmed().toUpper();
    const bool retourSent = !QIn->FieldByName(QStringLiteral("RetourBericht")).AsString().isEmpty();
    // A row read in whose 302 did not go out may be read in again for its 302 only.
    const bool only302 = status == 2 && !retourSent;
    // Status 0 is unread and 2 is read in. A row in status 2 with an empty RetourBericht goes on
    // for its 302 alone; with a filled one it stops here, so an allocation is not recorded twice.
    if (status != 0 && !only302) {
        Error(QStringLiteral("Het bericht met ref. nr. %1 is al ingelezen.").arg(ident));
        return false;
    }
    QString bericht = QIn->FieldByName(QStringLiteral("PayLoad")).AsString();
    if (bericht.trimmed().isEmpty()) {
        Error(QStringLiteral("Het bericht met ref. nr. %1 is niet goed ontvangen en kan niet ingelezen worden.")
                  .arg(ident));
        return false;
    }
    // A row may still hold the payload as it came: base64 of a ZIP around the XML.
    if (!bericht.trimmed().startsWith(u'<')) {
        // Without libzip the payload is intact but cannot be opened here: the row stays unread,
        // to be read in once the library is installed.
        try {
            // Called for its exception only: a missing library is a matter of this computer, and
            // the user must not be told that the message itself is damaged.
            lib::Zip();
        } catch (const sys::LibraryMissing& e) {
            Log(1, QStringLiteral("InlezenToewijzing"), QString::fromUtf8(e.what()));
            Error(QStringLiteral("Het bericht met ref. nr. %1 kan nu niet ingelezen worden. %2 Het bericht blijft "
                                 "ongelezen staan en kan ingelezen worden zodra de bibliotheek is geïnstalleerd.")
                      .arg(ident)
                      .arg(QString::fromUtf8(e.what())));
            return false;
        }
        try {
            // Base64 is decoded first, then the ZIP is unpacked, and the result is read as UTF-8.
            // A failure in this chain counts as a badly received message and leaves the row as it
            // was.
            bericht = QString::fromUtf8(TFVecozoAPI::UnpackPayload(QByteArray::fromBase64(bericht.toLatin1())));
        } catch (const std::exception& e) {
            Log(1, QStringLiteral("InlezenToewijzing"), QString::fromUtf8(e.what()));
            Error(QStringLiteral("Het bericht met ref. nr. %1 is niet goed ontvangen en kan niet ingelezen worden.")
                      .arg(ident));
            return false;
        }
    }
    // Text that is not valid XML is turned away here too, since its receiver reads as "". Past
    // this check p holds a parsed document, which the 302-only path needs when it uses
    // p.doc.Root().
    const Parsed p(bericht);
    const QString wrong = WrongReceiver(p, QIn->FieldByName(QStringLiteral("Naam")).AsString());
    if (!wrong.isEmpty()) {
        Error(wrong);
        return false;
    }

    // A shared object: WMO_Mess and DocumentFiled belong to its last ReadBericht, so they are read
    // directly after the call and before events can run.
    TFWMOBericht_ReadToewijzing& reader = *TFWMOBericht_ReadToewijzing::Instance();
    QString retour;
    int clientId = QIn->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    int verzoekId = 0;
    QString gemCode;
    QString berichtId;
    QString entry;
    const QString datum = FrVecozoVerwerkStr(QIn->FieldByName(QStringLiteral("Datum")).AsDateTime());
    // Sets, params and entry collect what the retour step has to record. They are written to the
    // inbox row in a single PrependLog at the end.
    QString sets;
    db::Params params;
    if (only302) {
        // The allocation is recorded; only its retour is made again.
        const TFWMOBericht_ReadToewijzing::TParsed parsed = TFWMOBericht_ReadToewijzing::Parse(p.doc.Root());
        // The header read from the XML is completed with the client stored in the inbox row when
        // the allocation was read in.
        TWMOMess m = parsed.Header;
        m.ClientId = clientId;
        if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
        // Without a client, or with a negative result, the retour is made with product 0.
        const int product = clientId > 0 ? FObj_WMO->GetActiveProd(clientId) : 0;
        retour = TFWMORetourBericht::Gen302Bericht(m, product < 0 ? 0 : product);
        gemCode = m.GemCode;
        berichtId = m.BerichtId;
    } else {
        // The allocation, its documents, the answered request and the inbox row with its log:
        // all or nothing. The retour goes only once they are committed.
        const int failsBefore = FData->FailCount();
        db::Transaction tx(FData->DBConnection);
        // Marks where this reading starts. A database rollback does not remove files, so
        // RollbackWithFiles needs it to know which documents came after.
        const qint64 docsBefore = vecozo::LastDocument();
        bool stored = false;
        try {
            // Zero means read in. With another result the work is rolled back and the method stops
            // without a message of its own. The retour, the client and the request come back
            // through the arguments.
            const int result = reader.ReadBericht(bericht, retour, clientId, verzoekId);
            if (result != 0) {
                vecozo::RollbackWithFiles(tx, docsBefore);
                return false;
            }
            // Goes to the catch below, so a missing document ends in the same rollback and the
            // same message as a failed write.
            if (!reader.DocumentFiled) throw std::runtime_error("the allocation message was not filed");
            gemCode = reader.WMO_Mess.GemCode;
            berichtId = reader.WMO_Mess.BerichtId;
            // An allocation can be the outcome of a request. Its outbox row then gets status 2
            // with the allocation as its return message; when no open row is found the allocation
            // is read in all the same.
            if (verzoekId != 0 && LocateVerzoek(*QOut, verzoekId))
                PrependLog(QStringLiteral("vecozo_out"), QOut->FieldByName(QStringLiteral("Ident")).AsInteger(),
                           QStringLiteral("Datum: ") + datum + QStringLiteral(" Toewijzing ontvangen.") + kCR,
                           QStringLiteral("Status = 2, RetourBericht = :R, RetourDatum = :D"),
                           {{QStringLiteral("R"), QIn->FieldByName(QStringLiteral("PayLoad")).AsString()},
                            {QStringLiteral("D"), QIn->FieldByName(QStringLiteral("Datum")).AsDateTime()}});
            // Status and client are written inside the transaction, so the row cannot show "read
            // in" without the allocation behind it.
            PrependLog(QStringLiteral("vecozo_in"), ident,
                       QStringLiteral("Toewijzingsbericht ingelezen in orvat: ") + FrVecozoVerwerkStr(QDateTime::currentDateTime()) + kCR,
                       QStringLiteral("Status = 2, Client_Id = :C"), {{QStringLiteral("C"), clientId}});
            if (FData->FailCount() == failsBefore && !tx.Failed()) {
                tx.Commit();
                stored = true;
            }
        } catch (const std::exception& e) {
            Log(1, QStringLiteral("InlezenToewijzing"), QString::fromUtf8(e.what()));
        }
        if (!stored) {
            vecozo::RollbackWithFiles(tx, docsBefore);
            // Runs after the rollback, so the held-back log lines survive it; the successful path
            // does the same after its commit.
            FData->FlushDeferredLog();
            Error(QStringLiteral("Het bericht met ref. nr. %1 kon niet ingelezen worden. Er is niets gewijzigd; lees het "
                                 "bericht later opnieuw in.")
                      .arg(ident));
            return false;
        }
        FData->FlushDeferredLog();
    }
    // The allocation is committed by now. What goes wrong from here on concerns only the 302, and
    // the row can be read in again for that.
    try {
        // The addressee is the row's commissioner, else the message's sender.
        const QString rowCode = CodeOfOpdr(QIn->FieldByName(QStringLiteral("Opdr_Id")).AsInteger());
        if (!rowCode.isEmpty()) gemCode = rowCode;
        const QString family = type == QLatin1String("JW301") ? QStringLiteral("JW") : QStringLiteral("WMO");
        const QString subtype = family + QStringLiteral("302");
        const QString conv = QIn->FieldByName(QStringLiteral("Conv_Id")).AsString();
        if (conv.isEmpty() && !retour.isEmpty()) {
            // A row that came without a conversation (put in by hand) cannot be answered in one:
            // its 302 waits in the outbox to be sent on its own.
            const int opdr = wmofile::OpdrOfGemCode(gemCode);
            // Once the 302 is in the outbox, RetourBericht is filled, so reading this row in again
            // will not produce a second one. If SetBericht fails nothing is recorded and the row
            // stays open for its 302.
            if (SetBericht(retour, subtype, TFWMORetourBericht::FileName302(berichtId), clientId, 0, opdr)) {
                sets = QStringLiteral("RetourDatum = :RD, RetourBericht = :RB");
                params.append({QStringLiteral("RD"), QDateTime::currentDateTime()});
                params.append({QStringLiteral("RB"), retour});
                entry += QStringLiteral("RetourBericht klaargezet in de verzendlijst.") + kCR;
            }
        } else {
            using Uitkomst = TFVecozoAPI::TIndienUitkomst;
            // The trace id is left empty because BewaarAntwoord supplies it, either a new one or
            // that of an answer kept earlier.
            TAntwoord a{QIn->FieldByName(QStringLiteral("Traceer_Id")).AsString(), subtype, {}, conv, gemCode, retour};
            // Starting from "not sent" covers the cases in which no call is made: there is no
            // retour, or the answer could not be kept.
            Uitkomst outcome = Uitkomst::NietVerzonden;
            if (!retour.isEmpty() && BewaarAntwoord(a)) outcome = a.sent ? Uitkomst::Verzonden : VerstuurAntwoord(a);
            if (outcome == Uitkomst::Verzonden) {
                sets = QStringLiteral("RetourDatum = :RD, RetourBericht = :RB");
                params.append({QStringLiteral("RD"), QDateTime::currentDateTime()});
                // The payload comes from the answer, not from retour, because BewaarAntwoord may
                // have replaced it with the text kept earlier.
                params.append({QStringLiteral("RB"), a.payload});
                entry += QStringLiteral("RetourBericht id.: ") + a.trace + kCR;
            } else if (outcome == Uitkomst::Onbekend) {
                // Sent again with the same ids at the next fetch.
                entry += QStringLiteral("   - Verzending van het RetourBericht niet bevestigd (id.: ") + a.trace +
                         QStringLiteral("); het wordt bij het volgende ophalen opnieuw verzonden.") + kCR;
            } else {
                // Sets stays empty here, as it does for an unknown outcome. RetourBericht is thus
                // not filled, and the row can be read in again for its 302.
                Error(QStringLiteral("Er is een fout opgetreden bij het verzenden van het retourbericht ") + subtype +
                      QStringLiteral(".") + kCR + QStringLiteral("Het bericht is niet verzonden."));
                entry += QStringLiteral(
                             "   - Er is een fout opgetreden bij het verzenden van het retourbericht. Het "
                             "RetourBericht is niet verzonden") +
                         kCR;
            }
        }
    } catch (...) {
        // If the 302 had already gone out or been queued, that must still reach the row, or a next
        // reading would make it again. The exception then goes on to BerichtInlezenClick, which
        // logs it, tells the user and stops with the remaining rows.
        if (!sets.isEmpty() || !entry.isEmpty()) PrependLog(QStringLiteral("vecozo_in"), ident, entry, sets, params);
        throw;
    }
    // Without its retour stored the row stays one whose 302 can be made again.
    if (!entry.isEmpty() && !PrependLog(QStringLiteral("vecozo_in"), ident, entry, sets, params))
        Error(QStringLiteral("Het retourbericht van het bericht met ref. nr. %1 kon niet bij het bericht opgeslagen "
                             "worden.")
                  .arg(ident));
    // A newly read allocation counts as a success even when its 302 did not go out; the user has
    // been told that separately. A 302-only run succeeds when a retour could be made.
    return !only302 || !retour.isEmpty();
}

bool TFrVecozoBerichten::VerwerkAntwoord(db::Query& Q, const TBericht& Bericht, const QString& Payload) {
    try {
        if (Bericht.Actie != QLatin1String("Antwoord")) {
            Error(Unexpected(Bericht, kC5));
            Confirm(Bericht);
            return true;
        }
        // Without its content an answer cannot be tied to a request, so nothing is written. It is
        // left unconfirmed and can be downloaded again at a later fetch.
        if (Payload.isEmpty()) {
            Error(DownloadFailed(Bericht, QStringLiteral("-antwoordbericht ("), Bericht.TraceerId, kC1));
            return true;
        }
        if (Verwerkt(Bericht)) {
            Confirm(Bericht);
            return true;
        }
        const Parsed p(Payload);
        // The user, the log and VECOZO are all informed, and the store is not opened yet, so a
        // message for another provider changes nothing here.
        const QString wrong = WrongReceiver(p, Bericht.BerichtType + QStringLiteral("-bericht ") + Bericht.TraceerId);
        if (!wrong.isEmpty()) {
            Error(wrong + kCR + kC4);
            Log(2, QStringLiteral("VerwerkAntwoord"), wrong);
            Confirm(Bericht);
            return true;
        }
        QString retour;
        int verzoekId = 0;
        // The reader's changes to the allocations join the message's own writes.
        Ontvangst store(Bericht);
        // Shared like the allocation reader: StoreFailed and Antwoord hold the result of the
        // latest call. The store must be open before the call, because the reader writes to the
        // allocations itself.
        TFWMOBericht_ReadAntw& reader = *TFWMOBericht_ReadAntw::Instance();
        const bool read = reader.Read_AntwoordBericht(Payload, retour, verzoekId);
        if (!read) {
            // Two failures with opposite results. If storing failed the message stays unconfirmed
            // for another try. If the message could not be read, a repeat would end the same way,
            // so it is logged and confirmed.
            if (reader.StoreFailed) {
                store.Check(false);
                store.Commit(false);
                return false;
            }
            Log(2, QStringLiteral("VerwerkAntwoord"), QStringLiteral("Antwoordbericht niet goed ingelezen."));
            Confirm(Bericht);
            return true;
        }
        // An answer that sets no request status (code 3) still names its request.
        if (verzoekId == 0) verzoekId = VerzoekOfReferentie(reader.Antwoord.Referentie);
        // The reader may have changed allocations even though no outbox row fits, so its work is
        // committed before the message is logged and confirmed.
        if (verzoekId == 0 || !LocateVerzoek(Q, verzoekId)) {
            if (!store.Commit(true)) return false;
            Log(2, QStringLiteral("VerwerkAntwoord"),
                verzoekId == 0 ? QStringLiteral("Geen referentie gevonden in de Verzoek.")
                               : QStringLiteral("Geen bericht gevonden passend bij dit antwoordbericht. VerzoekId: %1")
                                     .arg(verzoekId));
            Confirm(Bericht);
            return true;
        }
        const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
        // A missing or non-numeric element gives 0, which is treated like other codes: the text
        // stays "---" and the row keeps its status.
        const int code = p.At({"Antwoord", "VerzoekAntwoord"}).toInt();
        QString sets = QStringLiteral("RetourBericht = :R, RetourDatum = :D");
        db::Params params{{QStringLiteral("R"), Payload}, {QStringLiteral("D"), Bericht.Datum}};
        QString text = QStringLiteral("---");
        // Code 1 gives "Afgewezen" and status 5, code 2 gives "Onderzoek" and status 6.
        // LocateVerzoek still finds a row in status 6, so a later answer to the same request can
        // be matched, while status 5 ends the search for it.
        if (code == 1 || code == 2) {
            text = code == 1 ? QStringLiteral("Afgewezen") : QStringLiteral("Onderzoek");
            sets += QStringLiteral(", Status = :S");
            params.append({QStringLiteral("S"), code == 1 ? 5 : 6});
        }
        QString entry = HeadLines(Bericht, QStringLiteral(" = ") + text);
        // The 320's identity is stored with the answer before it goes out: a second delivery of
        // the answer is recognised and sends none.
        const bool jw = Bericht.BerichtType == QLatin1String("JW319");
        // The trace id is only made when the reader produced a retour. An empty trace therefore
        // means that there is no 320 to keep, log or send, and both tests below depend on it.
        const TAntwoord answer{Bericht.TraceerId, jw ? QStringLiteral("JW320") : QStringLiteral("WMO320"),
                               retour.isEmpty() ? QString() : TFCvsComProc::GetGuid(), Bericht.ConvId, Bericht.Code,
                               retour};
        const QString& trace = answer.trace;
        if (!trace.isEmpty()) {
            entry += QStringLiteral("RetourBericht id.: ") + trace + kCR;
            // Kept with the answer: after an unknown outcome it goes again under these ids.
            store.Write(kAntwoordInsert, AntwoordParams(answer));
        }
        store.Log(QStringLiteral("vecozo_out"), ident, entry, sets, params);
        // The order matters: first commit the answer with its 320, then confirm, then send. A stop
        // after the commit leaves the 320 as an unsent row for VerstuurOpenAntwoorden, and a
        // repeated answer is caught by Verwerkt.
        if (!store.Commit(true)) return false;
        Confirm(Bericht);
        if (!trace.isEmpty()) {
            const QString& subtype = answer.subtype;
            // Only the definite refusal is handled here. VerstuurAntwoord tells the user about an
            // unknown outcome itself, and a sent answer already has its id in the log.
            if (VerstuurAntwoord(answer) == TFVecozoAPI::TIndienUitkomst::NietVerzonden) {
                Error(QStringLiteral("Er is een fout opgetreden bij het indienen van het retourbericht ") + subtype +
                      QStringLiteral(".") + kCR + QStringLiteral("Het retourbericht is niet verzonden."));
                // The store is already committed, so this line is a separate write that lands
                // above the entry with the 320's id.
                PrependLog(QStringLiteral("vecozo_out"), ident,
                           QStringLiteral("   - Er is een fout opgetreden bij het verzenden van het retourbericht. "
                                          "Het Retourbericht is niet verzonden.") +
                               kCR);
            }
        }
        return true;
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("VerwerkAntwoord"), QString::fromUtf8(e.what()));
        Error(NotStored(Bericht));
        return false;
    }
}

// ---- Messages read from disk ----

namespace {

// A saved message read in again: what it caused is stored (and its receipt confirmed, or left to
// the next fetch), so it is only told.
bool ToldReadBefore(bool stored, const TBericht& b) {
    // True tells the caller to stop, because the user has now been told that the message was read
    // before.
    if (!stored) return false;
    Mess().Message(vecozo::ReadBefore(b), 2);
    return true;
}

}  // namespace

void TFrVecozoBerichten::VerwerkTestAfkeur(const TBericht& Bericht, const QString& Payload) {
    // The check comes before the lists are opened, so a message that was read before leaves the
    // window as it is. VerwerkAfkeur checks again, but would then confirm silently, without
    // telling the user.
    if (ToldReadBefore(Verwerkt(Bericht), Bericht)) return;
    OpenOutList();
    OpenInList();
    VerwerkAfkeur(*QOut, Bericht, Payload);
    RefreshOut();
}

void TFrVecozoBerichten::VerwerkTestRetour(const TBericht& Bericht, const QString& Payload) {
    if (ToldReadBefore(Verwerkt(Bericht), Bericht)) return;
    // The handler searches QOut for the message being answered, so the list is opened first;
    // otherwise LocateTrace gives no match on a closed list.
    OpenOutList();
    OpenInList();
    VerwerkRetour(*QOut, Bericht, Payload);
    RefreshOut();
}

void TFrVecozoBerichten::VerwerkTestToewijzing(const TBericht& Bericht, const QString& Payload) {
    // An allocation is stored as its inbox row; one still waiting for its payload is completed.
    bool stored = false;
    // Without a trace id there is nothing to look up, and the message goes to the handler. Status
    // 4 is left out of the query, so a row that waits for its payload can be completed from the
    // saved file.
    if (FData && !Bericht.TraceerId.isEmpty()) {
        db::Query q(&FData->DBConnection);
        stored = FData->SetSQL(q, QStringLiteral("select Ident from vecozo_in where Traceer_Id = :T and Status <> 4"),
                               {{QStringLiteral("T"), Bericht.TraceerId}}) &&
                 !q.IsEmpty();
    }
    if (ToldReadBefore(stored, Bericht)) return;
    OpenOutList();
    OpenInList();
    // QIn is passed for the common form of the handlers; the row itself is written in the table,
    // which is why the inbox has to be refreshed afterwards.
    VerwerkToewijzing(*QIn, Bericht, Payload);
    RefreshOut();
    RefreshIn();
}

void TFrVecozoBerichten::VerwerkTestAntwoord(const TBericht& Bericht, const QString& Payload) {
    if (ToldReadBefore(Verwerkt(Bericht), Bericht)) return;
    OpenOutList();
    OpenInList();
    VerwerkAntwoord(*QOut, Bericht, Payload);
    // Both lists are refreshed, while the rejection and the retour above only refresh the outbox.
    RefreshOut();
    RefreshIn();
}
