// TFWMOBericht_ReadAntw: reading a received answer message (319) into the allocations.
#include "messaging/readers/read_antw.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/readers/allocation_hooks.h"
#include "messaging/readers/wmo_file.h"
#include "messaging/writer/retour_302_320.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/xml/xml.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <exception>

// Applies a received 319 answer to the indhistory rows that carry its reference. Both public
// readers go through DoRead, which first parses and checks the whole message, then changes rows,
// document, history and request status inside one transaction, and only after that deals with the
// 320 retour message. The results stay behind in the members Antwoord, Changed, StoreFailed,
// ClientId and VerzoekId, which each run resets. A true return means the message was dealt with,
// not that a row changed: an unknown reference also returns true, with Changed at 0.
TFWMOBericht_ReadAntw* FWMOBericht_ReadAntw = nullptr;

namespace {

const QString kReadAntwCR = QStringLiteral("\r");
using wmofile::ComProc;
using wmofile::Enums;
using wmofile::Message;
using wmofile::TextAt;

// The state an allocation's dates give once a change request is off the table.
int StateOfDates(const db::Dataset& q) {
    // A date column counts as set when it differs from db::NoDate().
    auto set = [&](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsDate() != db::NoDate(); };
    // The order of the tests is the priority, as a later one overwrites an earlier one. With no
    // dates the state is 3; with twGestart and twTijdGestopt set it is 9; once twGestopt is set as
    // well it is 7.
    int state = 3;
    if (set("twGestart")) state = 4;
    if (set("twTijdGestopt")) state = 9;
    if (set("twGestopt")) state = 7;
    return state;
}

// The columns the other rows of an allocation take over from the answered row.
const QStringList kShared = {QStringLiteral("twStatus"),      QStringLiteral("twJournaal"), QStringLiteral("twToegewezen"),
                             QStringLiteral("twGestart"),     QStringLiteral("twTijdGestopt"),
                             QStringLiteral("twGestopt"),     QStringLiteral("twAfgewezen")};

}  // namespace

TFWMOBericht_ReadAntw::TFWMOBericht_ReadAntw(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FWMOBericht_ReadAntw"));
}

TFWMOBericht_ReadAntw::~TFWMOBericht_ReadAntw() {
    // Clears the global only when it points to this object, so deleting another instance leaves
    // the registered one reachable, and Instance() never hands out a deleted one.
    if (FWMOBericht_ReadAntw == this) FWMOBericht_ReadAntw = nullptr;
}

TFWMOBericht_ReadAntw* TFWMOBericht_ReadAntw::Instance() {
    // Created on first use and without a parent, so no QObject owner deletes it.
    if (!FWMOBericht_ReadAntw) FWMOBericht_ReadAntw = new TFWMOBericht_ReadAntw;
    return FWMOBericht_ReadAntw;
}

// Only collects values and reports nothing to the user. A problem is left in Error for DoRead to
// show, so parsing has no side effects.
TFWMOBericht_ReadAntw::TAntwoord TFWMOBericht_ReadAntw::Parse(const xml::Node& Root) {
    TAntwoord a;
    a.Code = wmofile::BerichtCode(Root);
    a.Jeugd = a.Code == 488;
    a.BerichtId = TextAt(Root, {"Header", "BerichtIdentificatie", "Identificatie"});
    a.BerichtDatum = db::NoDate();
    const xml::Node dag = TFObj_WMO::GetNode(Root, {QStringLiteral("Header"), QStringLiteral("BerichtIdentificatie"),
                                                    QStringLiteral("Dagtekening")});
    // A missing Dagtekening is accepted and leaves the empty date; one that is present but is no
    // real date fills Error, which makes DoRead refuse the message.
    if (!dag.IsNull()) {
        if (const std::optional<QDate> d = TFObj_WMO::WMODateToStr(dag.Text().trimmed()))
            a.BerichtDatum = *d;
        else
            a.Error = QStringLiteral("Het bericht bevat bij Dagtekening de ongeldige waarde \"") + dag.Text() +
                      QStringLiteral("\". Het antwoordbericht is niet verwerkt.");
    }
    a.Afzender = TextAt(Root, {"Header", "Afzender"});
    a.Ontvanger = TextAt(Root, {"Header", "Ontvanger"});
    a.BasisschemaXsdVersie = TextAt(Root, {"Header", "XsdVersie", "BasisschemaXsdVersie"});
    a.BerichtXsdVersie = TextAt(Root, {"Header", "XsdVersie", "BerichtXsdVersie"});
    const xml::Node ref = TFObj_WMO::GetNode(Root, {QStringLiteral("Antwoord"), QStringLiteral("ReferentieAanbieder")});
    // A missing element gives "0", while an element that is empty or holds only semicolons gives
    // an empty text, which DoRead treats as not found. Semicolons are taken out before the
    // look-up: "VZ;12" is searched as "VZ12".
    a.Referentie = ref.IsNull() ? QStringLiteral("0") : ref.Text().trimmed().remove(u';');
    a.VerzoekAntwoord = TextAt(Root, {"Antwoord", "VerzoekAntwoord"});
    a.RedenAfwijzing = TextAt(Root, {"Antwoord", "RedenAfwijzingVerzoek"});
    return a;
}

// RetourBericht is written only when the answer has been stored; on every earlier return it keeps
// the caller's value. VerzoekId_ is 0 unless the status of a request was updated.
bool TFWMOBericht_ReadAntw::Read_AntwoordBericht(const QString& Bericht, QString& RetourBericht, int& VerzoekId_) {
    VerzoekId_ = 0;
    const bool ok = DoRead(Bericht.toUtf8(), true, &RetourBericht);
    VerzoekId_ = VerzoekId;
    return ok;
}

bool TFWMOBericht_ReadAntw::Read_Antwoord(const QByteArray& Xml) { return DoRead(Xml, false, nullptr); }

bool TFWMOBericht_ReadAntw::DoRead(const QByteArray& Xml, bool Vecozo, QString* RetourBericht) {
    // Reset before the first return, so a refused message cannot leave the outcome of the previous
    // one in the members.
    Antwoord = {};
    Changed = 0;
    StoreFailed = false;
    ClientId = 0;
    VerzoekId = 0;
    if (!FData) return false;

    // 1, 2: version and kind.
    xml::Document doc;
    if (!wmofile::ParseChecked(Xml, doc, QStringLiteral("TFWMOBericht_ReadAntw.Read"))) return false;
    const xml::Node root = doc.Root();
    Antwoord = Parse(root);
    const TAntwoord& a = Antwoord;
    if (a.Code != 482 && a.Code != 488) {
        Message(QStringLiteral("Het geselecteerde bestand in geen geldig WMO319 of JW319 bestand."), 1);
        return false;
    }
    // Every value is checked before anything changes: a bad date refuses the whole message.
    if (!a.Error.isEmpty()) {
        Message(a.Error, 1);
        return false;
    }
    // An answer addressed to another provider is not ours to apply.
    const QString agb = TFWMOBericht_GenBericht::AGBCode();
    // Without an AGB code of our own there is nothing to compare with, and the check is skipped.
    if (!agb.isEmpty() && a.Ontvanger != agb) {
        Message(QStringLiteral("Het antwoordbericht is gericht aan ontvanger \"") + a.Ontvanger +
                    QStringLiteral("\" en niet aan deze zorgaanbieder (AGB-code ") + agb +
                    QStringLiteral("). Het antwoordbericht is niet verwerkt."),
                1);
        return false;
    }

    // 4: the rows that carry the reference, compared exactly. An empty reference (one of only
    // semicolons) is carried by every row without a request: it answers none of them.
    db::Query q(&FData->DBConnection);
    // The rows are changed through this query with Edit and Post, which need to know the table to
    // write to.
    q.SetUpdateTable(QStringLiteral("indhistory"));
    if (a.Referentie.isEmpty() ||
        !FData->SetSQL(q,
                       QStringLiteral("select * from indhistory where Deleted = 0 and (BINARY twVerzoekRef = BINARY :R or "
                                      "BINARY twWijzigenRef = BINARY :R) order by Ident"),
                       {{QStringLiteral("R"), a.Referentie}})) {
        Message(QStringLiteral("Bijbehorend indicatie-verzoek met referentie \"") + a.Referentie +
                    QStringLiteral("\" is niet gevonden. Het antwoordbericht is niet verwerkt."),
                1);
        return true;
    }

    // 5: title and kind.
    q.First();
    // The first row by Ident decides the title: when its twVerzoekRef holds the reference this
    // answers a VOT, otherwise the match came from twWijzigenRef and it answers a VOW.
    const bool vot = q.FieldByName(QStringLiteral("twVerzoekRef")).AsString() == a.Referentie;
    const QString title = vot ? QStringLiteral("Antwoord op Verzoek om toewijzing (VOT)")
                              : QStringLiteral("Antwoord op Verzoek om wijziging (VOW) ");
    bool kindVot = vot;

    // 6, 7: the answer text, the request's new status and the journal entry.
    QString answer;
    // 0 means that the request's status is left alone; only the answers "1" and "2" set a new one.
    int verzoekStatus = 0;
    if (a.VerzoekAntwoord.isEmpty()) {
        answer = QStringLiteral("Antwoord: Onbekend");
    } else if (a.VerzoekAntwoord == u"1") {
        answer = QStringLiteral("Antwoord: Verzoek is afgewezen") + kReadAntwCR + QStringLiteral("Reden: ") +
                 Enums().CodeToStr(Enum_RedenAfwijzingVerzoek, a.RedenAfwijzing);
        verzoekStatus = 5;
    } else if (a.VerzoekAntwoord == u"2") {
        answer = QStringLiteral("Antwoord: Aanvraag in onderzoek");
        verzoekStatus = 4;
    }
    // The entry is built once and used for both the journals and the client's history. It is put
    // in front of a row's existing journal, so the newest entry stands on top; the closing line's
    // carriage returns separate the two.
    const QString entry = kReadAntwCR + TFObj_WMO::JournaalDate(title, a.BerichtDatum) + kReadAntwCR + QStringLiteral("Referentie: ") +
                          a.Referentie + kReadAntwCR + answer + kReadAntwCR + TFObj_WMO::JournaalEndLine();
    const bool inOnderzoek = a.VerzoekAntwoord == u"2";

    // 8 to 11: the rows in a request state, the message filed as a client document, the client's
    // history and the request's status, all or none: a failed statement or a refused upload undoes
    // the others, so the answer can be read again and is then applied once.
    db::Connection& con = FData->DBConnection;
    // When the caller already has a transaction open, this method neither commits nor rolls back,
    // and the caller must do so. StoreFailed and the false return tell it that storing failed.
    const bool ownTransaction = !con.InTransaction();
    // Rows of one allocation already given their state by an earlier row of the look-up.
    QSet<QString> shared;
    const QString localFile = QDir(TFCvsComProc::DocWorkFolder())
                                  .filePath(QStringLiteral("Toewijzingsbericht_Antwoord_") +
                                            wmobericht::FileNamePart(a.Referentie) + QStringLiteral(".xml"));
    int docIdent = 0;
    QString summary;
    try {
        if (ownTransaction) con.StartTransaction();
        for (q.First(); !q.Eof(); q.Next()) {
            const int state = q.FieldByName(QStringLiteral("twStatus")).AsInteger();
            const QString nr = q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
            // The separator keeps neighbouring values apart: client 1 with order 23 would
            // otherwise give the same key as client 12 with order 3.
            const QString key = QStringList{q.FieldByName(QStringLiteral("Client_Id")).AsString(),
                                            q.FieldByName(QStringLiteral("Opdr_Id")).AsString(),
                                            q.FieldByName(QStringLiteral("ZinPGB")).AsString(), nr}
                                    .join(u'\x1f');
            // States 1 and 2 are an open request for allocation. Each such row is updated by
            // itself, without the copy to other rows that the change requests below need.
            if (state == 1 || state == 2) {
                q.Edit();
                if (inOnderzoek) {
                    q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(2);
                } else {
                    q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(8);
                    q.FieldByName(QStringLiteral("twAfgewezen")).SetAsDate(a.BerichtDatum);
                }
                q.FieldByName(QStringLiteral("twJournaal"))
                    .SetAsString(entry + q.FieldByName(QStringLiteral("twJournaal")).AsString());
                q.Post();
                kindVot = true;
                ++Changed;
            } else if (state == 5 || state == 6) {
                // CopyToAllocation has already written the result to this row, while q may still
                // hold the old state. Handling it again would put the same entry in the journal
                // twice. Rows without an allocation number cannot be grouped this way and are each
                // handled.
                if (!nr.trimmed().isEmpty() && shared.contains(key)) continue;
                q.Edit();
                // Under investigation the change request stays open as 6. Otherwise the allocation
                // returns to the state its dates give: a row in state 5 with only twGestart set
                // goes back to 4.
                q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(inOnderzoek ? 6 : StateOfDates(q));
                q.FieldByName(QStringLiteral("twJournaal"))
                    .SetAsString(entry + q.FieldByName(QStringLiteral("twJournaal")).AsString());
                q.Post();
                // The other rows of the allocation follow, as with start and stop of care.
                if (!allochooks::CopyToAllocation || !allochooks::CopyToAllocation(q, kShared))
                    throw std::runtime_error("de andere regels van de toewijzing zijn niet bijgewerkt");
                if (!nr.trimmed().isEmpty()) shared.insert(key);
                // The last changed row decides in which table the request is looked up further
                // down.
                kindVot = false;
                ++Changed;
            }
        }

        // 9, 10: the client of the last row.
        q.Last();
        ClientId = q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        const int zinPgb = q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
        const QString name = ComProc().GetClientName(ClientId);
        // None of the rows was in state 1, 2, 5 or 6. The commit only closes the transaction, and
        // no document, history line or retour message is made.
        if (Changed == 0) {
            if (ownTransaction) con.Commit();
            Message(QStringLiteral("Er staat geen VOT of VOW open voor client ") + name + u'.', 1);
            return true;
        }

        // 11.1: the message as a client document; the reference is made safe as a file-name part.
        // Without its document the answer is not applied: the upload's refusal undoes the rows.
        TFCvsComProc::MakeFile(localFile, QString::fromUtf8(Xml));
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        docIdent = FEditDoc->Ins(ClientId, 0, 5, 3, 0, 0, zinPgb != 0 ? 7 : 0, 0, QStringLiteral("Cl"), localFile, true,
                                 false, true, true);
        // The upload works from this work file, so it can go only after Ins; the catch block
        // removes it too if something throws earlier.
        QFile::remove(localFile);
        if (docIdent <= 0) throw std::runtime_error("het antwoordbericht is niet als document opgeslagen");

        // 11.2, 11.3: the client's history and the summary.
        if (!FEditHist) FEditHist = new TFEditHist;
        if (!FEditHist->InsertItem(ClientId, HisClient, QDateTime::currentDateTime(), title, zinPgb, entry))
            throw std::runtime_error("de historie van de cliënt is niet bijgewerkt");
        summary = title + u' ' + name + QStringLiteral(". ") + answer;

        // 11.6: the request's status.
        if (verzoekStatus != 0) {
            db::Query r(&FData->DBConnection);
            int verzoek = 0;
            // The two kinds are found by different routes: a VOT through the reference on its
            // verzoektw line, which points to the request with Vz_Id, a VOW through the reference
            // on verzoek itself. If a reference occurs more than once, the lowest Ident is taken.
            if (kindVot) {
                if (FData->SetSQL(r, QStringLiteral("select Vz_Id from verzoektw where BINARY Referentie = BINARY :R order by Ident limit 1"),
                                  {{QStringLiteral("R"), a.Referentie}}))
                    verzoek = r.FieldByName(QStringLiteral("Vz_Id")).AsInteger();
            } else if (FData->SetSQL(r, QStringLiteral("select Ident from verzoek where BINARY Referentie = BINARY :R order by Ident limit 1"),
                                     {{QStringLiteral("R"), a.Referentie}})) {
                verzoek = r.FieldByName(QStringLiteral("Ident")).AsInteger();
            }
            // VerzoekId is filled only after a successful update, so a caller can take a value
            // above 0 as a request whose status has changed.
            if (verzoek > 0 && FData->WriteQuery(QStringLiteral("update verzoek set Status = :S where Ident = :I"),
                                                 {{QStringLiteral("S"), verzoekStatus}, {QStringLiteral("I"), verzoek}}))
                VerzoekId = verzoek;
        }
        if (ownTransaction) con.Commit();
    } catch (const std::exception& e) {
        QFile::remove(localFile);
        // A document row rolled back leaves no file behind on the server either.
        QString bestand;
        // The file name has to be read before the rollback, because the document row that holds it
        // disappears with it.
        if (docIdent > 0) {
            db::Query d(&FData->DBConnection);
            if (FData->SetSQL(d, QStringLiteral("select Bestand from documenten where Ident = :I"),
                              {{QStringLiteral("I"), docIdent}}) &&
                !d.IsEmpty())
                bestand = d.FieldByName(QStringLiteral("Bestand")).AsString();
        }
        if (ownTransaction && con.InTransaction()) con.Rollback();
        // An exception between Edit and Post leaves the row in edit mode; Cancel drops those
        // pending values.
        if (q.InEditMode()) q.Cancel();
        // The server file is removed only when the rollback happened here. Inside a caller's
        // transaction the document row may still exist and refer to it.
        if (ownTransaction && !bestand.isEmpty() && !TFEditDoc::RemoveServerFile(bestand))
            FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadAntw.Read>: file not removed from the server: ") + bestand);
        StoreFailed = true;
        FData->SysLog(1, QStringLiteral("<TFWMOBericht_ReadAntw.Read>: ") + QString::fromUtf8(e.what()));
        Message(QStringLiteral("Het antwoordbericht met referentie \"") + a.Referentie +
                    QStringLiteral("\" kon niet verwerkt worden. Er is niets gewijzigd."),
                1);
        // These were counted while the rows were being changed and no longer hold after the
        // failure.
        Changed = 0;
        VerzoekId = 0;
        return false;
    }

    // 11.4: the retour message 320, once the answer is stored.
    if (Vecozo) {
        // Here the 320 is handed back as text through RetourBericht, without a question to the
        // user. The other route asks first and generates the message only when the dialog returns
        // 6.
        const QString retour = TFWMORetourBericht::Gen320Bericht(a.BerichtId, a.Afzender, a.BerichtDatum, ClientId, a.Jeugd,
                                                                 a.BasisschemaXsdVersie, a.BerichtXsdVersie);
        if (RetourBericht) *RetourBericht = retour;
    } else if (Message(QStringLiteral("Het volgende antwoordbericht is ingelezen. ") + kReadAntwCR + summary + u'.' + kReadAntwCR +
                           QStringLiteral("Wil je ook een bijbehorend retourbericht(320) aanmaken en opslaan ?"),
                       3, 1) == 6) {
        TFWMORetourBericht::GenWMO320FromWMO319(a.BerichtId, a.Afzender, a.BerichtDatum, ClientId, a.Jeugd,
                                                a.BasisschemaXsdVersie, a.BerichtXsdVersie);
    }
    return true;
}
