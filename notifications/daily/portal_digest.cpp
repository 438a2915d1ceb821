// TNotesThread: the client-portal digest: one mail per portal account and client with what is new
// or due in the portal, and notes to the staff when a client acted in the portal.
//
// A digest goes out from this thread over its own SMTP connection, and the items it names change
// status only after the server took it, in one transaction per account and client: a refused or
// failed mail leaves them for the next run.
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

        auto finish = [&](CpGroup& g) {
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
                    if (!mail) mail = std::make_unique<TEmailSession>(account, kPortaalMailIntervalMs);
                    const QStringList lists[5] = {g.newDocs, g.newAfs, g.afsReminders, g.newTasks, g.taskReminders};
                    try {
                        mail->Send(PortaalBody(g.gebruiker, bdrNaam, g.isClient, g.clientNaam, lists, url), subject,
                                   g.email.trimmed());
                        sent = true;
                    } catch (const net::SmtpError& e) {
                        Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: ").arg(g.account) +
                                   e.Message());
                    }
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
                    WriteQuery(QStringLiteral("update cp_rechten set Status = :Status where Ident = :Ident"),
                               {{QStringLiteral("Status"), st}, {QStringLiteral("Ident"), ident}});
                conn_->Commit();
            } catch (...) {
                conn_->Rollback();
                if (sent)
                    Log(1, QStringLiteral("<TNotesThread.CheckClientPortaal>: Portaalaccount %1: het bericht is verstuurd, "
                                          "maar de status kon niet worden opgeslagen.")
                               .arg(g.account));
                throw;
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
