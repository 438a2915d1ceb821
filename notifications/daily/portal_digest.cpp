// TNotesThread: the client-portal digest: one mail per portal account and client with what is new
// or due in the portal, and notes to the staff when a client acted in the portal.
//
// A digest goes out from this thread over its own SMTP connection, and the items it names change
// status only after the server took it, in one transaction per account and client: a refused or
// failed mail leaves them for the next run. A mark per account, client and day (cp_digest) is
// written before the mail and settled with the statuses: a mail the server took whose statuses
// were not stored (refused, link lost, program killed) is settled by the next run, not sent again.
// A group that fails is logged and the others go on.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "core/ui/notes.h"
#include "documents/mail/email_session.h"
#include "documents/portal/edit_cp_login.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/net/smtp.h"

#include <QDateTime>

#include <exception>
#include <memory>

namespace {

QString CpWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Item kinds and statuses of cp_rechten.
enum { cpDocument = 0, cpAfspraak = 1, cpTaak = 2, cpUpload = 3 };
enum { cpNieuw = 0, cpGemaild = 1, cpHerinnerd = 2, cpGedaan = 3, cpAfgehandeld = 10 };

QString CpText(const db::Query& Q, const char* f) { return Q.FieldByName(QString::fromLatin1(f)).AsString(); }
int CpInt(const db::Query& Q, const char* f) { return Q.FieldByName(QString::fromLatin1(f)).AsInteger(); }
bool CpNull(const db::Query& Q, const char* f) { return Q.FieldByName(QString::fromLatin1(f)).IsNull(); }

// What one account learns about one client, and what the step writes once the group is done.
struct CpGroup {
    int account = 0;
    int client = 0;
    QString email, gebruiker, clientNaam;
    bool isClient = false;
    QStringList newDocs, newAfs, afsReminders, newTasks, taskReminders;
    QList<QPair<int, int>> mailed;  // (cp_rechten Ident, its status once the digest is sent)
    QList<int> confirmed, done, uploaded;  // items whose staff note closes them
    QList<int> closed;                     // items closed without mail or note

    bool HasMail() const {
        return !newDocs.isEmpty() || !newAfs.isEmpty() || !afsReminders.isEmpty() || !newTasks.isEmpty() ||
               !taskReminders.isEmpty();
    }
    bool HasMarks() const { return !confirmed.isEmpty() || !done.isEmpty() || !uploaded.isEmpty(); }
};

const QString kCpSelect = QStringLiteral(
    "select r.Ident, r.Item, r.Recht, r.Status, r.Client_Id as clIdent, a.Ident as accIdent, a.EMail, "
    "if(a.Client_Id = 0, a.Naam, trim(replace(concat_ws(' ', nullif(c.Roepnaam, ''), nullif(c.AchterNaamTV, ''), "
    "nullif(c.AchterNaam, '')), '  ', ' '))) as Gebruiker, "
    "if(a.Client_Id = 0, 0, 1) as isClient, "
    "trim(replace(concat_ws(' ', nullif(c.Roepnaam, ''), nullif(c.AchterNaamTV, ''), nullif(c.AchterNaam, '')), '  ', ' ')) "
    "as ClientNaam, "
    "d.DocName, f.Oms as afOms, f.VanDate, f.Bevestigd, f.BevestigDate, t.Oms as taOms, t.Datum as taDatum, t.Gereed, "
    "t.GereedDate "
    "from cp_rechten r "
    "join cp_accounts a on a.Ident = r.Account_Id "
    "left join clienten c on c.Ident = r.Client_Id "
    "left join portaal_afs f on f.Ident = r.Item_Id and r.Item = 1 "
    "left join portaal_taken t on t.Ident = r.Item_Id and r.Item = 2 "
    "left join documenten d on d.Ident = r.Item_Id and r.Item in (0, 3) "
    "where a.Active = 1 and r.Status <> 10 "
    "order by a.Ident, r.Client_Id, r.Item, r.Ident");

// The latest end of each current service of a client; the indications count for the service of
// their own kind.
const QString kCpActiveProduct = QStringLiteral(
    "select Product from ("
    " select 0 as Product, 1 as Ord, i.EndDate as Eind from indhistory i join zin s on s.Client_Id = i.Client_Id"
    "  where i.Client_Id = :C and i.Deleted = 0 and i.ZinPGB = 0 and s.Status in (0, 1, 3)"
    " union all select 6, 2, i.EndDate from indhistory i join omd s on s.Client_Id = i.Client_Id"
    "  where i.Client_Id = :C and i.Deleted = 0 and i.ZinPGB = 6 and s.Status in (0, 1, 3)"
    " union all select 1, 3, i.EndDate from indhistory i join pgb s on s.Client_Id = i.Client_Id"
    "  where i.Client_Id = :C and i.Deleted = 0 and i.ZinPGB = 1 and s.Status in (0, 1, 3)"
    " union all select 7, 4, t.EndDate from algtraject t join alg s on s.Client_Id = t.Client_Id"
    "  where t.Client_Id = :C and t.Deleted = 0 and t.Status in (0, 1, 3)"
    " union all select 3, 5, BeschikkingEind from uwvtraject where Client_Id = :C and Status in (0, 1, 3)"
    " union all select 5, 6, BeschikkingEind from uwvjobtraject where Client_Id = :C and Status in (0, 1, 3)"
    " union all select 4, 7, p.EindDatum from traject_deeln d join ppt p on p.Ident = d.Traject_Id"
    "  where d.Client_Id = :C and d.Actief <> 0"
    ") x where Eind is not null order by Eind desc, Ord limit 1");

QString CpDay(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// States of a cp_digest mark: 0 written before the mail, 1 the server took it, 2 settled.
enum { cdSending = 0 };

QString DigestItems(const QList<QPair<int, int>>& items) {
    QStringList parts;
    for (const auto& [ident, status] : items) parts << QStringLiteral("%1:%2").arg(ident).arg(status);
    return parts.join(QLatin1Char(','));
}

QList<QPair<int, int>> DigestItems(const QString& text) {
    QList<QPair<int, int>> items;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char(':'));
        if (pair.size() == 2) items.append({pair[0].toInt(), pair[1].toInt()});
    }
    return items;
}

const QString kCpStatus = QStringLiteral("update cp_rechten set Status = :Status where Ident = :Ident");
// A mark's items move on only: what the client did since (confirmed, done) or what was closed stays.
const QString kCpStatusForward =
    QStringLiteral("update cp_rechten set Status = :Status where Ident = :Ident and Status < :Status");
const QString kCdSettle = QStringLiteral(
    "update cp_digest set Status = 2 where Account_Id = :A and Client_Id = :C and Datum = :D");

}  // namespace

QString TNotesThread::FormatItemList(const QStringList& List) {
    QString out;
    for (const QString& item : List) out += QStringLiteral("  - ") + item + QStringLiteral("\r\n");
    return out;
}

QString TNotesThread::PortaalBody(const QString& Gebruiker, const QString& BdrNaam, bool IsClient,
                                  const QString& ClientNaam, const QStringList Lists[5], const QString& Url) {
    static const char* const kHeadings[5] = {
        "De volgende nieuwe document(en) staan voor je klaar:", "De volgende nieuwe afspraken zijn gemaakt:",
        "Een herinnering voor de volgende afspraken:", "De volgende nieuwe taken staan voor je klaar:",
        "Een herinnering aan de volgende taken:"};
    const QString crlf = QStringLiteral("\r\n");
    QString body = QStringLiteral("Beste ") + Gebruiker + QStringLiteral(",") + crlf + crlf;
    body += QStringLiteral("Deze email is gegenereerd vanuit het ") + BdrNaam + QStringLiteral("-cliëntportaal.") + crlf + crlf;
    body += IsClient ? QStringLiteral("Vanuit het cliëntportaal hebben we de volgende melding(en) voor je.")
                     : QStringLiteral("Vanuit het cliëntportaal van ") + ClientNaam +
                           QStringLiteral(" hebben we de volgende melding(en) voor je.");
    body += crlf + crlf;
    for (int i = 0; i < 5; ++i) {
        if (Lists[i].isEmpty()) continue;
        body += QString::fromUtf8(kHeadings[i]) + crlf + FormatItemList(Lists[i]) + crlf;
    }
    body += QStringLiteral("Voor meer informatie kun je inloggen in het cliëntportaal: ") + Url + crlf + crlf;
    body += QStringLiteral("Afzender: ") + BdrNaam + QStringLiteral(".");
    return body;
}

int TNotesThread::InsertMelding(int Groep, int Type, int Cat, int ClientId, int Source, const QString& Text) {
    TFNotesGen gen;
    return gen.InsMelding(*qNote_, *qRolMeldMedw_, *qMedwRegio_, *qVerantw_, *qRolTeam_, *qUpdate_, Groep, Type, Cat,
                          ClientId, Source, QDateTime(today_, QTime(0, 0)), Text);
}

int TNotesThread::ActiveProduct(int ClientId) {
    try {
        qWork2_->Close();
        qWork2_->SetSQL(kCpActiveProduct);
        qWork2_->Params().ClearValues();
        qWork2_->Params().SetValues({{QStringLiteral("C"), ClientId}});
        qWork2_->Open();
        const int product = qWork2_->IsEmpty() ? 99 : qWork2_->FieldByName(QStringLiteral("Product")).AsInteger();
        qWork2_->Close();
        return product;
    } catch (const std::exception& e) {
        qWork2_->Close();
        Log(1, QStringLiteral("<TNotesThread.ActiveProduct>: ") + CpWhat(e));
        return 99;
    }
}

void TNotesThread::CheckClientPortaal() {
    try {
        if (!SetSQL(*qWork2_, QStringLiteral("select BdrNaam, EMailAdres, EMailHost, EMailPort, EMailUser, EMailPW from syspar"))) {
            qWork2_->Close();
            return;
        }
        const QString bdrNaam = CpText(*qWork2_, "BdrNaam");
        TMailAccount company;
        company.Adres = CpText(*qWork2_, "EMailAdres").trimmed();
        company.Host = CpText(*qWork2_, "EMailHost").trimmed();
        company.Port = CpInt(*qWork2_, "EMailPort");
        company.User = CpText(*qWork2_, "EMailUser").trimmed();
        company.PW = CpText(*qWork2_, "EMailPW");
        qWork2_->Close();
        const TMailAccount account = TEmailSession::Choose(company);
        // Made at the first digest, so a day without one opens no connection.
        std::unique_ptr<TEmailSession> mail;
        bool noAccountLogged = false;
        const QString url = TFEditCpLogin::PortaalUrl();
        const QString subject = QStringLiteral("Meldingen vanuit het ") + bdrNaam + QStringLiteral("-cliëntportaal.");
        const QDateTime afsHorizon(today_.addDays(3), QTime(0, 0));
        const QDate taskHorizon = today_.addDays(3);

        SettleDigests();

        // The group's digest, once a day at most: the mark goes in before the mail, so a second
        // mark of the day is refused by its key and an unsettled one of an earlier day stops it.
        auto mailGroup = [&](CpGroup& g) -> bool {
            const db::Params key{{QStringLiteral("A"), g.account}, {QStringLiteral("C"), g.client},
                                 {QStringLiteral("D"), today_}};
            const db::Result marked = conn_->Execute(
                QStringLiteral("select 1 from cp_digest where Account_Id = :A and Client_Id = :C "
                               "and (Datum = :D or Status < 2) limit 1"),
                key);
            if (!marked.rows.isEmpty()) return false;
            conn_->Execute(QStringLiteral("insert into cp_digest (Account_Id, Client_Id, Datum, Status, Items) "
                                          "values (:A, :C, :D, 0, :Items)"),
                           key + db::Params{{QStringLiteral("Items"), DigestItems(g.mailed)}});
            if (!mail) mail = std::make_unique<TEmailSession>(account, kPortaalMailIntervalMs);
            const QStringList lists[5] = {g.newDocs, g.newAfs, g.afsReminders, g.newTasks, g.taskReminders};
            try {
                mail->Send(PortaalBody(g.gebruiker, bdrNaam, g.isClient, g.clientNaam, lists, url), subject,
                           g.email.trimmed());
            } catch (const net::SmtpError& e) {
                Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: ").arg(g.account) + e.Message());
                // Not sent: the mark goes, so the next run tries again.
                conn_->Execute(QStringLiteral("delete from cp_digest where Account_Id = :A and Client_Id = :C "
                                              "and Datum = :D and Status = 0"),
                               key);
                return false;
            }
            // The server took it; from here on the mark says so even if the statuses fail.
            try {
                conn_->Execute(QStringLiteral("update cp_digest set Status = 1 where Account_Id = :A and Client_Id = :C "
                                              "and Datum = :D"),
                               key);
            } catch (const std::exception& e) {
                Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: ").arg(g.account) + CpWhat(e));
            }
            return true;
        };

        auto finishGroup = [&](CpGroup& g) {
            bool sent = false;
            if (g.HasMail()) {
                if (!account.Complete()) {
                    if (!noAccountLogged)
                        Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Er is geen volledig e-mailaccount; "
                                              "de portaalberichten blijven staan voor de volgende keer."));
                    noAccountLogged = true;
                } else if (!TEmailSession::ValidRecipient(g.email)) {
                    Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1 heeft geen geldig "
                                          "e-mailadres; geen bericht verstuurd.")
                               .arg(g.account));
                } else {
                    sent = mailGroup(g);
                }
            }
            // Most groups are read every day with nothing new: they cost no transaction.
            if (!sent && g.closed.isEmpty() && !g.HasMarks()) return;
            const int product = g.HasMarks() ? ActiveProduct(g.client) : 99;
            conn_->StartTransaction();
            try {
                QList<QPair<int, int>> status;
                if (sent) status = g.mailed;
                for (int id : g.closed) status.append({id, cpAfgehandeld});
                if (g.HasMarks() && product == 99) {
                    // No current service: nobody to tell, the client's action is closed.
                    for (const QList<int>* l : {&g.confirmed, &g.done, &g.uploaded})
                        for (int id : *l) status.append({id, cpAfgehandeld});
                } else if (g.HasMarks()) {
                    const struct {
                        const QList<int>* items;
                        int cat;
                        const char* text;
                    } marks[] = {
                        {&g.confirmed, 119, " is zijn één of meerdere afspraken bevestigd."},
                        {&g.done, 120, " is zijn één of meerdere taken gereed gemeld."},
                        {&g.uploaded, 121, " zijn één of meerdere documenten geupload."},
                    };
                    for (const auto& m : marks) {
                        if (m.items->isEmpty()) continue;
                        // A note that reached nobody (refused, or no recipient yet) leaves the
                        // client's action for the next run.
                        const int written = InsertMelding(TFBGProcs::ProdToNG(product), 0, m.cat, g.client, 0,
                                                          QStringLiteral("Cliëntportaal: In het protaal van cliënt ") +
                                                              g.clientNaam + QString::fromUtf8(m.text));
                        if (written > 0)
                            for (int id : *m.items) status.append({id, cpAfgehandeld});
                    }
                }
                for (const auto& [ident, st] : status)
                    WriteQuery(kCpStatus, {{QStringLiteral("Status"), st}, {QStringLiteral("Ident"), ident}});
                if (sent)
                    WriteQuery(kCdSettle, {{QStringLiteral("A"), g.account}, {QStringLiteral("C"), g.client},
                                           {QStringLiteral("D"), today_}});
                if (AfterStep) AfterStep(QStringLiteral("CheckClientPortaal.Commit"));
                conn_->Commit();
            } catch (...) {
                conn_->Rollback();
                if (sent)
                    Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: het bericht is verstuurd, "
                                          "maar de status kon niet worden opgeslagen; de volgende run legt die vast.")
                               .arg(g.account));
                throw;
            }
        };
        auto finish = [&](CpGroup& g) {
            try {
                finishGroup(g);
            } catch (const std::exception& e) {
                // One account's failure leaves the others their digest today.
                Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1, cliënt %2: ")
                           .arg(g.account)
                           .arg(g.client) +
                           CpWhat(e));
            }
        };

        if (SetSQL(*qWork1_, kCpSelect)) {
            CpGroup g;
            bool open = false;
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                const db::Query& Q = *qWork1_;
                const int accountId = CpInt(Q, "accIdent");
                const int client = CpInt(Q, "clIdent");
                if (open && (accountId != g.account || client != g.client)) {
                    finish(g);
                    g = CpGroup{};
                    open = false;
                }
                if (!open) {
                    g.account = accountId;
                    g.client = client;
                    g.email = CpText(Q, "EMail");
                    g.gebruiker = CpText(Q, "Gebruiker");
                    g.clientNaam = CpText(Q, "ClientNaam");
                    g.isClient = CpInt(Q, "isClient") == 1;
                    open = true;
                }
                const int ident = CpInt(Q, "Ident");
                const int status = CpInt(Q, "Status");
                switch (CpInt(Q, "Item")) {
                case cpDocument:
                    if (CpNull(Q, "DocName")) g.closed << ident;  // the document is gone
                    else if (status == cpNieuw) {
                        g.newDocs << CpText(Q, "DocName");
                        g.mailed.append({ident, cpGemaild});
                    }
                    break;
                case cpAfspraak: {
                    if (CpNull(Q, "afOms")) {
                        g.closed << ident;
                        break;
                    }
                    const QDateTime van = Q.FieldByName(QStringLiteral("VanDate")).AsDateTime();
                    const QString line = CpText(Q, "afOms") + QStringLiteral(" (datum: ") + CpDay(van.date()) +
                                         QStringLiteral(", tijd: ") + van.time().toString(QStringLiteral("hh:mm")) +
                                         QStringLiteral(")");
                    if (status == cpNieuw) {
                        g.newAfs << line;
                        g.mailed.append({ident, cpGemaild});
                    } else if (status == cpGemaild && van.isValid() && van <= afsHorizon) {
                        g.afsReminders << line;
                        g.mailed.append({ident, cpHerinnerd});
                    } else if (status == cpGedaan) {
                        g.confirmed << ident;
                    }
                    break;
                }
                case cpTaak: {
                    if (CpNull(Q, "taOms")) {
                        g.closed << ident;
                        break;
                    }
                    const QDate datum = Q.FieldByName(QStringLiteral("taDatum")).AsDate();
                    const QString line = CpText(Q, "taOms") + QStringLiteral(" (datum: ") + CpDay(datum) + QStringLiteral(")");
                    if (status == cpNieuw) {
                        g.newTasks << line;
                        g.mailed.append({ident, cpGemaild});
                    } else if (status == cpGemaild && datum.isValid() && datum <= taskHorizon) {
                        g.taskReminders << line;
                        g.mailed.append({ident, cpHerinnerd});
                    } else if (status == cpGedaan) {
                        g.done << ident;
                    }
                    break;
                }
                case cpUpload:
                    if (status == cpNieuw) g.uploaded << ident;
                    break;
                default: break;
                }
            }
            if (open) finish(g);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        qWork1_->Close();
        Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: ") + CpWhat(e));
    }
}

void TNotesThread::SettleDigests() {
    // Marks a mail left behind: the server took it (1), or the run ended while sending (0) and it
    // may have gone. Either way it is not mailed again; its items get the status it gave them.
    QVector<QVector<QVariant>> open;
    try {
        const db::Result r = conn_->Execute(QStringLiteral(
            "select Account_Id, Client_Id, Datum, Status, Items from cp_digest where Status < 2 "
            "order by Datum, Account_Id, Client_Id"));
        open = r.rows;
        // Settled marks are kept a month, for the question whether a digest went out.
        conn_->Execute(QStringLiteral("delete from cp_digest where Status = 2 and Datum < :D - interval 31 day"),
                       {{QStringLiteral("D"), today_}});
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.SettleDigests>: ") + CpWhat(e));
        return;
    }
    for (const QVector<QVariant>& row : open) {
        const int accountId = row.value(0).toInt(), client = row.value(1).toInt();
        const QDate day = row.value(2).toDate();
        conn_->StartTransaction();
        try {
            for (const auto& [ident, st] : DigestItems(row.value(4).toString()))
                WriteQuery(kCpStatusForward, {{QStringLiteral("Status"), st}, {QStringLiteral("Ident"), ident}});
            WriteQuery(kCdSettle, {{QStringLiteral("A"), accountId}, {QStringLiteral("C"), client}, {QStringLiteral("D"), day}});
            conn_->Commit();
        } catch (const std::exception& e) {
            conn_->Rollback();
            Log(1, QStringLiteral("<TNotesThread.SettleDigests>: Portaalaccount %1, cliënt %2: ").arg(accountId).arg(client) +
                       CpWhat(e));
            continue;
        }
        if (row.value(3).toInt() == cdSending)
            Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: het bericht van %2 is mogelijk niet "
                                  "verstuurd; het wordt niet nogmaals verstuurd.")
                       .arg(accountId)
                       .arg(CpDay(day)));
    }
}
