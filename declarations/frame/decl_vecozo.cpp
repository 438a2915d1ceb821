// TFWMODeclVecozo: sending declarations to VECOZO and applying the status messages and answers.
#include "declarations/frame/decl_vecozo.h"

#include "declarations/wmo325_reader.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "messaging/berichten/vecozo_ontvangst.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_xml.h"
#include "messaging/writer/wmo323.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"
#include "platform/xml/xml.h"

#include <QApplication>

#include <exception>

namespace {

// Submits declarations from table wmo to VECOZO and books the status messages and answers on the
// same rows. Sending marks a row with a trace id, makes a message or reuses the stored one,
// submits it and sets Status 1. Fetching goes through the message lists per type, finds the row
// mainly by that trace id, stores the outcome through vecozo::Ontvangst and confirms a stored
// message after the commit. Both share running_, so neither starts inside the other. OpenDecl has
// to fill QDecl and QDeclReg before the message generator uses them.
const QString kDeclVecozoCR = QStringLiteral("\r");
// Without an AM/PM marker Qt's hh runs from 00 to 23, so five past two in the afternoon reads
// 14:05:00.
const QString kDeclVecozoDateFormat = QStringLiteral("dd-MM-yyyy hh:mm:ss");
// Doubles as "no start date": Ophalen refuses to run when the setting equals it, and
// VerwerkBerichtLijst falls back on it when the setting holds no valid date.
const QDate kDeclVecozoEmptyDate(2000, 1, 1);
const QString kBekijken = QStringLiteral("Dit bericht kun je op de Vecozo-website bekijken.");
const QString kUBekijken = QStringLiteral("U kunt dit bericht op de Vecozo-website bekijken.");

// Made on first use and kept in the global, so later calls work with the same object.
TFVecozoAPI& Api() {
    if (!FVecozoAPI) FVecozoAPI = new TFVecozoAPI;
    return *FVecozoAPI;
}

// DlgType as TFMess: 0 warning, 1 error, 2 information; MsgType 1 asks yes/no.
int Say(const QString& text, int dlgType, int msgType = 0) {
    if (!FMess) FMess = new TFMess;
    // The result is the code of the answer given; AskAgain compares it with 7 to recognise a "no".
    return FMess->Message(text, dlgType, msgType);
}

// Entries carry the tag TFrWMO and not this class's name, so search the system log for that.
// Without a data module the text is dropped.
void DeclVecozoLog(int cat, const char* where, const QString& text) {
    if (FData) FData->SysLog(cat, QStringLiteral("<TFrWMO.%1>: %2").arg(QLatin1String(where), text));
}

// An invalid date gives an empty string, so a message without a readable date still gets its
// texts, with nothing after "van".
QString DeclVecozoStr(const QDateTime& d) { return d.toString(kDeclVecozoDateFormat); }

QString DeclVecozoWhat(const TBericht& b) {
    return b.BerichtType + QStringLiteral("-bericht (") + b.TraceerId + QStringLiteral(") van ") + DeclVecozoStr(b.Datum);
}

QString DeclVecozoUnexpected(const TBericht& b, const QString& closing) {
    return QStringLiteral("Het ") + DeclVecozoWhat(b) + QStringLiteral(" bevat een onverwachte actie: ") + b.Actie +
           QStringLiteral("!") + kDeclVecozoCR + closing;
}

QString DeclVecozoDownloadFailed(const TBericht& b) {
    return QStringLiteral("Er is een fout opgetreden bij het downloaden van het ") + DeclVecozoWhat(b) + QStringLiteral(".") + kDeclVecozoCR +
           kBekijken;
}

using TUitkomst = TFWMODeclVecozo::TUitkomst;

// The receipt confirmed: the message leaves VECOZO's queue. Outcome is what it counts as then.
TUitkomst DeclVecozoConfirm(const TBericht& b, TUitkomst Outcome = TUitkomst::Verwerkt) {
    // A failed confirmation counts as Mislukt whatever Outcome asks for, and that keeps Ophalen
    // from recording the fetch as complete. What was committed stays; vecozo::Verwerkt recognises
    // the message when it is offered again.
    return Api().BevestigOntvangst(b.TraceerId) ? Outcome : TUitkomst::Mislukt;
}

// An answer that could not be read: the user decides whether it comes again with the next fetch.
TUitkomst AskAgain(const TBericht& b, int WMOId) {
    // WMOId 0 means the declaration is not known; the question then leaves its number out.
    const QString text = QStringLiteral("Er is iets misgegaan bij het inlezen van dit retourbericht") +
                         (WMOId ? QStringLiteral(" van declaratie: ") + QString::number(WMOId) : QString()) +
                         QStringLiteral(". Wil je dit bericht later nogmaals opnieuw inlezen?");
    // Only a "no" lets the message go; a closed question keeps it.
    if (Say(text, 1, 1) == 7) return DeclVecozoConfirm(b, TUitkomst::Overgeslagen);
    // Counted as skipped and not as failed although the message stays at VECOZO, so this outcome
    // alone does not stop Ophalen from recording the fetch time.
    return TUitkomst::Overgeslagen;
}

// A write counts as stored only when the call succeeded and the fail counter stood still. Read
// failsBefore right before the write, or an older failure is blamed on it.
bool Written(bool done, int failsBefore) { return done && FData->FailCount() == failsBefore; }

}  // namespace

TFWMODeclVecozo::TFWMODeclVecozo(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FWMODeclVecozo"));
}

// --- the log -------------------------------------------------------------------------------------

QString TFWMODeclVecozo::StatusText(int Status) {
    // Indexed by wmo.Status, so the order is fixed: 0 Aangemaakt, 1 Ingediend, 2 Gereed, 3
    // Afgekeurd, 4 Fout. The elt() list in SetStatus repeats these texts in the same order; change
    // both together.
    static const QStringList texts{QStringLiteral("Aangemaakt"), QStringLiteral("Ingediend"), QStringLiteral("Gereed"),
                                   QStringLiteral("Afgekeurd"), QStringLiteral("Fout")};
    // A status outside the list, such as -1 or 5, gives an empty text instead of an index past the
    // end.
    return Status >= 0 && Status < texts.size() ? texts[Status] : QString();
}

// This is the workstation's local time, while the Verzenden marker is set with the database's own
// now().
QString TFWMODeclVecozo::Now() { return DeclVecozoStr(QDateTime::currentDateTime()); }

// The entry closes with an empty line, because it is put in front of the older text in Log and has
// to stay apart from it.
QString TFWMODeclVecozo::SendEntry(const QString& ConvId, const QString& TraceerId) {
    return QStringLiteral("Datum: ") + Now() + kDeclVecozoCR + QStringLiteral("Bericht Status: Ingediend") + kDeclVecozoCR +
           QStringLiteral("Conversatie id.: ") + ConvId + kDeclVecozoCR + QStringLiteral("Traceer id.: ") + TraceerId + kDeclVecozoCR + kDeclVecozoCR;
}

// Leaves the entry open: it ends with a single line break after the trace id, so the handlers can
// append notices or a report. Datum is the message's own time, Opgehaald the moment it is
// processed here.
QString TFWMODeclVecozo::HeadLines(const TBericht& b) {
    return QStringLiteral("Datum: ") + DeclVecozoStr(b.Datum) + QStringLiteral(" / Opgehaald: ") + Now() + kDeclVecozoCR +
           QStringLiteral("Bericht Status: ") + b.Actie + kDeclVecozoCR + QStringLiteral("Conversatie id.: ") + b.ConvId + kDeclVecozoCR +
           QStringLiteral("Traceer id.: ") + b.TraceerId + kDeclVecozoCR;
}

QString TFWMODeclVecozo::Indented(const QString& Text) {
    if (Text.isEmpty()) return Text;
    // The parse result is thrown away; parsing only tests whether the text is well-formed. Text
    // that fails is returned as it came, so a malformed answer can still be stored and read back.
    try {
        (void)xml::Document::Parse(Text.toUtf8());
    } catch (const std::exception&) {
        return Text;
    }
    return QString::fromUtf8(vecozo::IndentXml(Text.toUtf8()));
}

// --- sending -------------------------------------------------------------------------------------

bool TFWMODeclVecozo::OpenDecl(int WMOId) {
    // Both queries are members and stay open after the return, for VerzendDecl and the generator
    // to read. Each call replaces their rows, so do not open another declaration while one is
    // still being handled.
    QDecl.SetConnection(&FData->DBConnection);
    QDeclReg.SetConnection(&FData->DBConnection);
    // The left join lets a declaration open even when its commissioner's row is gone; Naam and
    // GemCode are null then.
    if (!FData->SetSQL(QDecl,
                       QStringLiteral("select w.*, o.Naam, o.GemCode from wmo w left join opdrachtgevers o on "
                                      "o.Ident = w.Opdr_Id where w.Ident = :I"),
                       {{QStringLiteral("I"), WMOId}}) ||
        QDecl.IsEmpty())
        return false;
    // Only the header is tested for being empty; a declaration without lines is not refused here.
    // In clName, nullif turns empty parts into null and concat_ws skips those: the parts "A", ""
    // and "B" give "A, B", without a stray comma.
    return FData->SetSQL(QDeclReg,
                         QStringLiteral("select r.*, concat_ws(', ', nullif(r.AchterNaam, ''), nullif(r.AchterNaamTV, ''), "
                                        "nullif(r.Voorletters, '')) as clName from wmoreg r where r.WMO_Id = :I "
                                        "order by r.AchterNaam, r.Client_Id, r.BeginDate"),
                         {{QStringLiteral("I"), WMOId}});
}

int TFWMODeclVecozo::Verzend(const QList<int>& WMOIds) {
    // The callbacks run while a batch is in progress, so a call made from inside one must be
    // turned away. The 0 returned then is the same as for a batch whose first declaration failed.
    if (running_ || ui::Progress::Busy() || !FData) return 0;
    running_ = true;
    int sent = 0;
    // The first declaration that fails ends the batch: with three ids and a failure on the second,
    // the result is 1 and the third is not tried.
    for (int id : WMOIds) {
        if (Pump) Pump();
        if (!VerzendDecl(id)) break;
        ++sent;
    }
    // VerzendDecl turns standard exceptions into false, so a failure there still arrives here and
    // frees the flag for the next batch or fetch.
    running_ = false;
    return sent;
}

namespace {

// Whether the statement changed exactly one row: a claim that another workstation holds changes none.
bool ChangesOneRow(const QString& Sql, const db::Params& Params) {
    // Test and change are one statement, so two workstations cannot both pass the test before
    // either writes. A failed statement gives false too; callers cannot tell it from a row that
    // did not match.
    db::Query q(&FData->DBConnection);
    return FData->ExecSQL(q, Sql, Params) && q.RowsAffected() == 1;
}

QString ElsewhereText(const QString& ident) {
    return QStringLiteral("Declaratie ") + ident +
           QStringLiteral(" wordt op een andere werkplek naar Vecozo verzonden. Er is geen bericht verzonden. "
                          "Is dat niet zo, zet de status dan handmatig op \"Aangemaakt\" en verzend de "
                          "declaratie opnieuw.");
}

}  // namespace

// Empties ids, message and marker together, so the next try starts a new conversation. The
// conditions on Status and trace id keep it off a declaration that has been marked as sent, or
// given other ids, in the meantime.
bool TFWMODeclVecozo::Unclaim(int WMOId, const QString& Trace) {
    return ChangesOneRow(QStringLiteral("update wmo set Conv_Id = '', Traceer_Id = '', Payload = '', Verzenden = NULL "
                                        "where Ident = :I and Status = 0 and Traceer_Id = :T"),
                         {{QStringLiteral("I"), WMOId}, {QStringLiteral("T"), Trace}});
}

// Used for sending a stored message again. The marker has to be empty, so a second workstation is
// refused until Verzenden is cleared: by ReleaseSending, by Unclaim, by storing Status 1 or by
// SetStatus.
bool TFWMODeclVecozo::ClaimSending(int WMOId, const QString& Trace) {
    return ChangesOneRow(QStringLiteral("update wmo set Verzenden = now() where Ident = :I and Status = 0 and "
                                        "Traceer_Id = :T and Verzenden is null"),
                         {{QStringLiteral("I"), WMOId}, {QStringLiteral("T"), Trace}});
}

// Unlike Unclaim this keeps the ids and the message, so the same message can go again. The trace
// id in the condition keeps it off a row that has been given other ids since.
void TFWMODeclVecozo::ReleaseSending(int WMOId, const QString& Trace) {
    db::Query q(&FData->DBConnection);
    FData->ExecSQL(q, QStringLiteral("update wmo set Verzenden = NULL where Ident = :I and Traceer_Id = :T"),
                   {{QStringLiteral("I"), WMOId}, {QStringLiteral("T"), Trace}});
}

// True means the message went to VECOZO, false covers refusals, unknown outcomes and errors. The
// order matters: the row is claimed before a message is made, so two workstations do not each make
// one, and the status is written after the submission has answered.
bool TFWMODeclVecozo::VerzendDecl(int WMOId) {
    const QString ident = QString::number(WMOId);
    QString sending;  // the trace id this workstation marked as being sent
    const QString notSent = QStringLiteral("Er is een fout opgetreden bij het verzenden van bericht ") + ident +
                            QStringLiteral(" naar Vecozo. Het bericht is niet verzonden! Probeer het later nog een keer.");
    try {
        if (!FData || !OpenDecl(WMOId)) {
            Say(notSent, 0);
            return false;
        }
        const auto str = [this](const char* name) { return QDecl.FieldByName(QLatin1String(name)).AsString().trimmed(); };
        // The status comes from the row as just opened, not from the list on screen. It can still
        // change after this test, which is why the claiming updates repeat Status = 0 in their
        // conditions.
        if (QDecl.FieldByName(QStringLiteral("Status")).AsInteger() != 0) {
            Say(QStringLiteral("Voor declaratie met ref.nr. ") + ident +
                    QStringLiteral(" is al een bericht verzonden. Je kan niet nogmaals een bericht verzenden!"),
                0);
            return false;
        }
        QString conv = str("Conv_Id");
        QString trace = str("Traceer_Id");
        // Read without the trim that str applies, so a message that is sent again is the stored
        // text unchanged.
        QString payload = QDecl.FieldByName(QStringLiteral("Payload")).AsString();
        // Ids claimed without a stored message: another workstation is making it now. A message
        // of this one would be a second one in the same conversation.
        if (!trace.isEmpty() && payload.isEmpty()) {
            Say(ElsewhereText(ident), 0);
            return false;
        }
        // Ids and message stored by an earlier try whose outcome is not known (or whose status
        // was not stored): the same message goes again under the same ids, nothing new is made,
        // unless the lines changed since; then a new message goes under new ids.
        bool resend = !trace.isEmpty() && !payload.isEmpty();
        if (resend) {
            // The stored message may be on its way from another workstation right now: only the
            // one that marks it as being sent submits it.
            if (!ClaimSending(WMOId, trace)) {
                Say(ElsewhereText(ident), 0);
                return false;
            }
            // Set only after the claim succeeded, so the exception handler cannot release a marker
            // that belongs to another workstation.
            sending = trace;
            // There are three results: no value ends this try and keeps ids and message, false
            // gives them up for new ones, and true submits the stored message as it is.
            const std::optional<bool> same =
                TFWMODecl323::Instance()->Unchanged(QDecl, QDeclReg, str("BerichtId"), payload);
            if (!same) {  // the lines were told as they are
                ReleaseSending(WMOId, trace);
                return false;
            }
            if (!*same) {
                if (!Unclaim(WMOId, trace)) {
                    Say(notSent, 0);
                    return false;
                }
                // The local copies have to follow the row: the empty trace makes the block below
                // take new ids, and clearing resend makes it generate a new message.
                conv.clear();
                trace.clear();
                resend = false;
            }
        }
        bool claimed = false;
        // Reached for a first send and for a stored message whose lines changed. In both cases the
        // row has no ids at this point, which is what the claiming update asks for.
        if (!resend) {
            if (trace.isEmpty()) {
                // A new conversation starts with one GUID as both conversation and trace id. It is
                // on the row before anything is submitted, because the fetch looks up an answer's
                // AntwId in Traceer_Id.
                conv = TFCvsComProc::GetGuid();
                trace = conv;
                // A second workstation sending the same declaration finds the ids taken.
                if (!ChangesOneRow(QStringLiteral("update wmo set Conv_Id = :C, Traceer_Id = :T, Verzenden = now() "
                                                  "where Ident = :I and Status = 0 and Traceer_Id = ''"),
                                   {{QStringLiteral("C"), conv}, {QStringLiteral("T"), trace}, {QStringLiteral("I"), WMOId}})) {
                    Say(notSent, 0);
                    return false;
                }
                claimed = true;
                sending = trace;
            }
            if (conv.isEmpty()) conv = trace;
            payload.clear();
            TFWMODecl323::Instance()->GenereerDeclaratie(QDecl, QDeclReg, payload);
            // An empty payload is the sign that no message was made. The claim is then given back;
            // a row left with ids but no message would be refused at the next try as being made
            // elsewhere.
            if (payload.isEmpty()) {
                if (claimed) Unclaim(WMOId, trace);
                Say(QStringLiteral("Er is een fout opgetreden bij het verzenden van declaratie ") + ident +
                        QStringLiteral(" aar Vecozo. Er is geen bericht verzonden. Probeer het later nog een keer."),
                    0);
                return false;
            }
        }
        const bool adult = QDecl.FieldByName(QStringLiteral("Volwassen")).AsInteger() == 1;
        // Volwassen 1 sends as type WMO with subtype WMO323; any other value sends as JW with
        // JW323.
        const QString type = adult ? QStringLiteral("WMO") : QStringLiteral("JW");
        const QString gemCode =
            wmobericht::FormatGemCode(TFCvsComProc::GetOpdrCode(QDecl.FieldByName(QStringLiteral("Opdr_Id")).AsInteger()));
        // Last callback before the submission; the row already carries its ids and the marker by
        // now.
        if (Submitting) Submitting(WMOId);
        QString why;
        const TFVecozoAPI::TIndienUitkomst outcome =
            Api().Indienen(conv, trace, QString(), payload, gemCode, type, type + QStringLiteral("323"), &why);
        if (outcome == TFVecozoAPI::TIndienUitkomst::NietVerzonden) {
            // Refused for certain, also a message sent again: a later try starts afresh, with
            // new ids and a message of the lines as they are then.
            Unclaim(WMOId, trace);
            Say(notSent + kDeclVecozoCR + QStringLiteral("Oorzaak: ") + why, 0);
            return false;
        }
        // Status stays 0 here, and that lets the next try pass the status check and reach the
        // branch that resends the stored message.
        if (outcome == TFVecozoAPI::TIndienUitkomst::Onbekend) {
            // Not on its way any more: a later try may send the same message again.
            ReleaseSending(WMOId, trace);
            DeclVecozoLog(2, "VerzendDecl", QStringLiteral("declaratie %1, conversatie id %2: %3").arg(ident, conv, why));
            Say(QStringLiteral("Het is nog niet bekend of Vecozo declaratie ") + ident +
                    QStringLiteral(" heeft ontvangen (conversatie id.: ") + conv + QStringLiteral(").") + kDeclVecozoCR +
                    QStringLiteral("Controleer op de Vecozo-website of het bericht is aangekomen. Verstuur je het "
                                   "opnieuw, dan gaat hetzelfde bericht met dezelfde kenmerken, zodat er geen tweede "
                                   "bericht ontstaat."),
                0);
            return false;
        }
        // Taken after the submission, so failures counted before it do not make the status update
        // look failed.
        const int failsBefore = FData->FailCount();
        // The new entry goes in front of the old log. The coalesce is needed because concat gives
        // NULL as soon as one argument is NULL, and a first entry would be lost.
        const bool stored = Written(
            FData->WriteQuery(QStringLiteral("update wmo set DeclDatum = :D, Status = 1, Verzenden = NULL, "
                                             "Log = concat(:E, coalesce(Log, '')) where Ident = :I and Status = 0"),
                              {{QStringLiteral("D"), QDateTime::currentDateTime()},
                               {QStringLiteral("E"), SendEntry(conv, trace)},
                               {QStringLiteral("I"), WMOId}}),
            failsBefore);
        if (!stored) {
            // VECOZO has it, and the ids and message are stored: its answers still find the
            // declaration, and sending it again repeats the same message under the same ids.
            ReleaseSending(WMOId, trace);
            DeclVecozoLog(1, "VerzendDecl",
                QStringLiteral("declaratie %1 ingediend met conversatie id %2, maar de status is niet opgeslagen").arg(ident, conv));
            Say(QStringLiteral("Declaratie ") + ident +
                    QStringLiteral(" is verzonden naar Vecozo, maar de status kon niet worden opgeslagen. Zet de status "
                                   "handmatig op \"Ingediend\"; verstuur de declaratie niet opnieuw."),
                1);
        }
        // Also reached when the status could not be stored: the message has gone, so Verzend
        // counts it and goes on with the next declaration.
        return true;
    } catch (const std::exception& e) {
        DeclVecozoLog(1, "VerzendDecl", QString::fromUtf8(e.what()));
        try {
            // Releasing runs a query of its own, which can throw again, for instance on a lost
            // connection. The inner try keeps that from leaving the handler, so Verzend still gets
            // its false and resets running_.
            if (!sending.isEmpty()) ReleaseSending(WMOId, sending);
        } catch (const std::exception&) {
        }
        return false;
    }
}

// Takes no claim and does not look at Status, so a declaration that was already sent can be
// written to a file too. An empty result means, among other things, that the declaration could not
// be opened.
QString TFWMODeclVecozo::BerichtBestand(int WMOId, const QString& Path) {
    if (!FData || !OpenDecl(WMOId)) return {};
    return TFWMODecl323::Instance()->GenereerDeclaratieFile(QDecl, QDeclReg, Path);
}

// --- fetching ------------------------------------------------------------------------------------

bool TFWMODeclVecozo::Ophalen() {
    // False means that the fetch did not start. True only tells that it ran; LijstMislukt and
    // Telling hold how it went.
    if (running_ || ui::Progress::Busy() || !FData || !FSettings) return false;
    // Reset after the guard, so a call refused because a fetch is running leaves that fetch's
    // totals alone.
    LijstMislukt = false;
    Telling = {};
    const QDate vanAf = FSettings->VecozoVanAf();
    if (!vanAf.isValid() || vanAf == kDeclVecozoEmptyDate) {
        Say(kNietActief, 1);
        return false;
    }
    const bool wmo = FSettings->Vecozo_WMO();
    const bool jw = FSettings->Vecozo_JW();
    if (!wmo && !jw) {
        Say(kNietGeactiveerd, 1);
        return false;
    }
    running_ = true;
    struct List {
        const char* type;
        const char* subtype;
        bool on;
    };
    // Status messages before answers: an answer never overtakes the rejection of its message.
    const List lists[] = {{"WMO", "WMO323", wmo}, {"JW", "JW323", jw}, {"WMO", "WMO325", wmo}, {"JW", "JW325", jw}};
    QList<TBericht> lijst;
    try {
        for (const List& l : lists) {
            // One failed list skips the remaining ones. Going on after a missed list of status
            // messages would let the answers overtake them.
            if (!l.on || LijstMislukt) continue;
            lijst.clear();
            if (!Api().LijstOphalen(lijst, QLatin1String(l.type), QLatin1String(l.subtype), 0, 0)) {
                LijstMislukt = true;
                continue;
            }
            const TTelling t = VerwerkBerichtLijst(lijst);
            Telling.Verwerkt += t.Verwerkt;
            Telling.Mislukt += t.Mislukt;
            Telling.NietVerwerkt += t.NietVerwerkt;
        }
        // A fetch that left messages at VECOZO by a failure is not complete.
        if (!LijstMislukt && Telling.Mislukt == 0) FSettings->SetVecozoDecl(QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        // An exception on the way here skips recording the fetch time. The flag is still reset
        // below, and the caller gets true.
        DeclVecozoLog(1, "Ophalen", QString::fromUtf8(e.what()));
    }
    running_ = false;
    return true;
}

// Empty after a failed list, so the caller has to test for that. Otherwise totals of 5, 0 and 0
// give the "Alle (5)" text, three zeros give kGeenNieuwe, and 4, 1 and 2 give one text with a
// sentence for each number.
QString TFWMODeclVecozo::Samenvatting() const {
    if (LijstMislukt) return {};
    if (Telling.Mislukt == 0 && Telling.NietVerwerkt == 0)
        return Telling.Verwerkt > 0
                   ? QStringLiteral("Alle (") + QString::number(Telling.Verwerkt) + QStringLiteral(") Vecozo berichten  zijn opgehaald.")
                   : kGeenNieuwe;
    QString text = QStringLiteral("Er zijn %1 Vecozo berichten opgehaald en verwerkt.").arg(Telling.Verwerkt);
    if (Telling.Mislukt > 0)
        text += QStringLiteral(" %1 bericht(en) konden niet worden verwerkt en blijven bij Vecozo staan; haal de "
                               "berichten later nogmaals op.")
                    .arg(Telling.Mislukt);
    if (Telling.NietVerwerkt > 0) text += QStringLiteral(" %1 bericht(en) zijn niet verwerkt.").arg(Telling.NietVerwerkt);
    return text;
}

TFWMODeclVecozo::TTelling TFWMODeclVecozo::VerwerkBerichtLijst(const QList<TBericht>& Lijst) {
    TTelling t;
    const QDate vanAf = FSettings ? FSettings->VecozoVanAf() : QDate();
    // The link starts at midnight of the chosen day. A message of exactly 00:00:00 on that day is
    // processed; one of a second earlier is confirmed unread.
    const QDateTime start(vanAf.isValid() ? vanAf : kDeclVecozoEmptyDate, QTime(0, 0));
    try {
        for (const TBericht& b : Lijst) {
            if (Pump)
                Pump();
            else
                QApplication::processEvents();
            // Before the link started: let go unread. A message without a readable date is read.
            if (b.Datum.isValid() && start > b.Datum) {
                // Neither the result nor the message is counted, so a fetch that meets nothing but
                // such old messages is summed up as having nothing new.
                Api().BevestigOntvangst(b.TraceerId);
                continue;
            }
            // Each known type sets u; another type goes straight to the next message, without
            // being confirmed or counted, and so stays at VECOZO.
            TUitkomst u;
            if (b.BerichtType == QLatin1String("WMO323") || b.BerichtType == QLatin1String("JW323"))
                u = VerwerkBericht323(b, Api().DownloadBericht(b.URL));
            else if (b.BerichtType == QLatin1String("WMO325") || b.BerichtType == QLatin1String("JW325"))
                u = VerwerkBericht325(b, Api().DownloadBericht(b.URL));
            else
                continue;
            switch (u) {
                case TUitkomst::Verwerkt: ++t.Verwerkt; break;
                case TUitkomst::Mislukt: ++t.Mislukt; break;
                // Overgeslagen holds two kinds: messages confirmed without being applied to a
                // declaration, and messages that AskAgain left at VECOZO.
                case TUitkomst::Overgeslagen: ++t.NietVerwerkt; break;
            }
        }
    } catch (const std::exception& e) {
        DeclVecozoLog(1, "VerzendBericht", QString::fromUtf8(e.what()));
    }
    return t;
}

// Books the rejection of a sent message: Status 3 and the notices in Log. Receipt is confirmed
// after the commit; the other way round, a failed store would lose a message that has already left
// the queue. An empty Payload stands for a failed download.
TUitkomst TFWMODeclVecozo::VerwerkBericht323(const TBericht& b, const QString& Payload) {
    try {
        // Only a rejection is expected for this type. Another action is shown to the user and
        // confirmed, and the declaration stays as it is.
        if (b.Actie != QLatin1String("Afkeuren")) {
            Say(DeclVecozoUnexpected(b, kBekijken), 1);
            return DeclVecozoConfirm(b, TUitkomst::Overgeslagen);
        }
        // Stored before and its confirmation lost: only confirmed.
        if (vecozo::Verwerkt(b)) return DeclVecozoConfirm(b);
        int wmoId = 0;
        QFind.SetConnection(&FData->DBConnection);
        // An empty AntwId is not searched for, as it would match declarations that have no trace
        // id yet. Should several rows carry the same id, the one with the highest Ident is taken.
        if (!b.AntwId.isEmpty() &&
            FData->SetSQL(QFind, QStringLiteral("select Ident from wmo where Traceer_Id = :T order by Ident desc limit 1"),
                          {{QStringLiteral("T"), b.AntwId.toLower()}}) &&
            !QFind.IsEmpty())
            wmoId = QFind.FieldByName(QStringLiteral("Ident")).AsInteger();
        if (!wmoId) {
            DeclVecozoLog(1, "VerwerkBericht323",
                QStringLiteral("Declaratie bericht niet gevonden in orvat met TraceerId: ") + b.AntwId);
            Say(QStringLiteral("Het ") + DeclVecozoWhat(b) + QStringLiteral(" is niet gevonden in orvat.") + kDeclVecozoCR +
                    QStringLiteral("Dit bericht is afgekeurd en kun je op de Vecozo-website bekijken."),
                1);
            // Confirmed although nothing was stored, so the same notice does not come back with
            // each fetch.
            return DeclVecozoConfirm(b, TUitkomst::Overgeslagen);
        }
        QString entry = HeadLines(b);
        if (!Payload.isEmpty()) {
            entry += vecozo::NoticeLines(Payload);
        } else {
            entry += QStringLiteral("   - Het downloaden van het bericht is mislukt!") + kDeclVecozoCR;
        }
        vecozo::Ontvangst store(b);
        db::Params params{{QStringLiteral("D"), b.Datum}};
        // R is bound only when the assignment below contains RetourBericht = :R. After a failed
        // download an answer stored earlier is therefore not overwritten with an empty text.
        if (!Payload.isEmpty()) params.append({QStringLiteral("R"), Indented(Payload)});
        store.Log(QStringLiteral("wmo"), wmoId, entry,
                  QStringLiteral("Status = 3, RetourDatum = :D") +
                      (Payload.isEmpty() ? QString() : QStringLiteral(", RetourBericht = :R")),
                  params);
        // A failed download stays at VECOZO: the next fetch brings its notices.
        if (!store.Commit(!Payload.isEmpty())) return TUitkomst::Mislukt;
        // The rejection itself is already committed here, with a line in Log about the failed
        // download. Mislukt leaves the message unconfirmed, so it can be offered again.
        if (Payload.isEmpty()) {
            Say(DeclVecozoDownloadFailed(b), 1);
            return TUitkomst::Mislukt;
        }
        return DeclVecozoConfirm(b);
    } catch (const std::exception& e) {
        DeclVecozoLog(1, "VerwerkBericht323", QString::fromUtf8(e.what()));
        return TUitkomst::Mislukt;
    }
}

TUitkomst TFWMODeclVecozo::VerwerkBericht325(const TBericht& b, const QString& Payload) {
    try {
        // Nothing has been stored at this early return or the next one, and the user decides
        // whether the message is kept. The handler of the 323 messages, in contrast, confirms an
        // unexpected action without asking.
        if (b.Actie != QLatin1String("DeclarerenRetour") && b.Actie != QLatin1String("InhoudelijkeFout")) {
            Say(DeclVecozoUnexpected(b, kUBekijken), 1);
            return AskAgain(b, 0);
        }
        if (Payload.isEmpty()) {
            Say(DeclVecozoDownloadFailed(b), 1);
            return AskAgain(b, 0);
        }
        // Has to come before the reader runs: an answer that was already stored would otherwise
        // have its changes applied a second time.
        if (vecozo::Verwerkt(b)) return DeclVecozoConfirm(b);
        // The reader's changes and this frame's are one store with the message's trace id.
        vecozo::Ontvangst store(b);
        TFWMOBericht_ReadDeclRetour& reader = *TFWMOBericht_ReadDeclRetour::Instance();
        QString report;
        int wmoId = 0;
        // The result steers the rest: 0 leaves the message to the user's choice, 5 gives Status 4,
        // 4 gives Status 3, and 2 or 3 raise Alert on a DeclarerenRetour. WrongSender belongs to
        // this read, so it is tested right after it on the shared reader.
        const int result = reader.ReadInBericht(Payload, b.TraceerId, report, wmoId);
        // From another municipality: nothing is applied, the declaration keeps what it has.
        if (reader.WrongSender) return AskAgain(b, wmoId);
        // The placeholder avoids searching with an empty trace id, which would match declarations
        // that were not sent.
        const QString antw = b.AntwId.isEmpty() ? kNotFound : b.AntwId.toLower();
        QFind.SetConnection(&FData->DBConnection);
        int found = 0;
        // A row found by trace id wins over one found by number, because the comparison sorts as 1
        // before 0. If the trace id belongs to declaration 12 and the answer names 40, row 12 is
        // taken, although 40 is the higher Ident.
        if (FData->SetSQL(QFind,
                          QStringLiteral("select Ident from wmo where Traceer_Id = :T or Ident = :W "
                                         "order by (Traceer_Id = :T2) desc, Ident desc limit 1"),
                          {{QStringLiteral("T"), antw}, {QStringLiteral("W"), wmoId}, {QStringLiteral("T2"), antw}}) &&
            !QFind.IsEmpty())
            found = QFind.FieldByName(QStringLiteral("Ident")).AsInteger();
        if (!found) {
            DeclVecozoLog(3, "VerwerkBericht325",
                QStringLiteral("Declaratie bericht niet gevonden in orvat met WMOId: %1; TraceerId: %2").arg(wmoId).arg(antw));
            Say(QStringLiteral("Er is geen declaratie-bericht gevonden in orvat bij het ") + b.BerichtType +
                    QStringLiteral("-retourbericht (") + b.TraceerId + QStringLiteral(") van ") + DeclVecozoStr(b.Datum) +
                    QStringLiteral(".") + kDeclVecozoCR + kUBekijken,
                1);
            // The store is committed even without a matching row, as the reader may have put
            // changes of its own into it; only the log and status of a declaration are left out.
            if (!store.Commit(result != 0)) return TUitkomst::Mislukt;
            return result != 0 ? DeclVecozoConfirm(b, TUitkomst::Overgeslagen) : AskAgain(b, wmoId);
        }
        QString entry = HeadLines(b);
        QString sets = QStringLiteral("RetourDatum = :D, RetourBericht = :R");
        db::Params params{{QStringLiteral("D"), b.Datum}, {QStringLiteral("R"), Indented(Payload)}};
        // -1 means that Status and Alert are left as they are, as happens with result 0.
        int status = -1;
        int alert = 0;
        // Tested first, so a reading error gives Status 4 whichever action the message carries.
        if (result == 5) {
            status = 4;
            entry += QStringLiteral("Er is een fout opgetreden bij het inlezen van het declaratie retourbericht.") + kDeclVecozoCR;
        } else if (result != 0) {
            // InhoudelijkeFout gives Status 3 for each result that gets here. DeclarerenRetour
            // with result 3 gives Status 2 and Alert 1, and with result 4 it gives Status 3 and
            // Alert 0. Alert goes only with Status 2, the same rule UpdateAlert in decl_ops.cpp
            // follows.
            if (b.Actie == QLatin1String("InhoudelijkeFout") || result == 4) status = 3;
            if (b.Actie == QLatin1String("DeclarerenRetour") && result != 4) {
                status = 2;
                alert = result == 2 || result == 3 ? 1 : 0;
            }
        }
        // The clause and its two values are added together, so the statement has no placeholder
        // without a value.
        if (status >= 0) {
            sets += QStringLiteral(", Status = :S, Alert = :A");
            params.append({QStringLiteral("S"), status});
            params.append({QStringLiteral("A"), alert});
        }
        if (!report.isEmpty())
            entry += QStringLiteral("----------") + kDeclVecozoCR + report + kDeclVecozoCR + QStringLiteral("----------") + kDeclVecozoCR;
        store.Log(QStringLiteral("wmo"), found, entry, sets, params);
        // The flag passed to Commit is the same condition that chooses below between confirming
        // and asking, so an unread answer is not handled as a finished one.
        if (!store.Commit(result != 0)) return TUitkomst::Mislukt;
        // The question names the number found in the answer, or else the row matched by trace id.
        return result != 0 ? DeclVecozoConfirm(b) : AskAgain(b, wmoId ? wmoId : found);
    } catch (const std::exception& e) {
        DeclVecozoLog(1, "VerwerkBericht325", QString::fromUtf8(e.what()));
        return TUitkomst::Mislukt;
    }
}

// --- the status by hand ----------------------------------------------------------------------------

bool TFWMODeclVecozo::SetStatus(const QList<int>& WMOIds, int Status) {
    // An empty selection counts as success, since there is nothing to change.
    if (!FData || WMOIds.isEmpty()) return true;
    const int failsBefore = FData->FailCount();
    try {
        // All declarations change or none: a failure on the third of five returns before the
        // commit, and the first two are rolled back with it.
        db::Transaction tx(FData->DBConnection);
        // MySQL runs these assignments from left to right, so their order carries meaning. Log and
        // Traceer_Id still need the old Status, which is therefore set last; Conv_Id and Payload
        // test the new Traceer_Id. The list of elt() starts at 1, hence Status + 1. Going from 4
        // to 0 empties ids and message, so the next send makes a new one; going from 1 to 0 with a
        // stored Payload keeps them, and VerzendDecl takes its resend path.
        for (int id : WMOIds) {
            // The old status goes into the entry as the row holds it now; Log is assigned first.
            if (!FData->WriteQuery(
                    QStringLiteral("update wmo set Log = concat(:Head, coalesce(elt(Status + 1, 'Aangemaakt', 'Ingediend', "
                                   "'Gereed', 'Afgekeurd', 'Fout'), ''), ' naar ', :New, '\r\r', coalesce(Log, '')), "
                                   "Alert = if(:S1 in (0, 1, 3), 0, Alert), "
                                   // Back to "Aangemaakt" after a certain refusal, or from a claim
                                   // that never stored its message: the next send is a new message.
                                   "Traceer_Id = if(:S3 = 0 and (Status in (3, 4) or coalesce(Payload, '') = ''), '', "
                                   "Traceer_Id), Conv_Id = if(Traceer_Id = '', '', Conv_Id), "
                                   "Payload = if(Traceer_Id = '', '', Payload), Verzenden = NULL, Status = :S2 "
                                   "where Ident = :I"),
                    {{QStringLiteral("Head"), QStringLiteral("Datum: ") + Now() + kDeclVecozoCR +
                                                  QStringLiteral("Berichtstatus handmatig aangepast van: ")},
                     {QStringLiteral("New"), StatusText(Status)},
                     {QStringLiteral("S1"), Status},
                     {QStringLiteral("S2"), Status},
                     {QStringLiteral("S3"), Status},
                     {QStringLiteral("I"), id}}) ||
                FData->FailCount() != failsBefore)
                return false;
        }
        tx.Commit();
        return true;
    } catch (const std::exception& e) {
        // The exception skips the commit, so an error halfway leaves the whole selection with its
        // old statuses.
        DeclVecozoLog(1, "SetStatus", QString::fromUtf8(e.what()));
        return false;
    }
}

