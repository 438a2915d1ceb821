// The rules of the project service.
#include "trajectories/projects/ppt_rules.h"

#include "core/data/data_module.h"
#include "core/data/obj_clients.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace ppt {

namespace {

QString PptDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// The region condition of the project list on ppt p: never outside the user's regions.
QString PptRegioCondition(int RegioId) {
    // Without the region object the condition becomes the SQL literal false, so the lists come
    // back empty instead of unfiltered.
    const QString access = FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("p.Regio_Id")) : QStringLiteral("false");
    if (RegioId == 0) return access;
    // The number goes in first and the access text last, so a percent sign inside the access text
    // is not taken for a placeholder.
    return QStringLiteral("(p.Regio_Id = %1 and %2)").arg(RegioId).arg(access);
}

// The caller must bind :D. The two lists share no project: one that ends on D itself is in the
// current list, and it moves to the archive the day after.
QString PptPeriodCondition(bool Archief) {
    return Archief ? QStringLiteral("p.EindDatum < :D") : QStringLiteral("p.EindDatum >= :D");
}

// One write of the cascade; a refusal ends it (the transaction rolls back).
void PptStep(TFData& data, const QString& sql, const db::Params& params) {
    // A write counts as done only when it returns true and the failure counter has not moved. The
    // exception carries the first 60 characters of the statement, which DeleteProject puts in the
    // log.
    const int failsBefore = data.FailCount();
    if (!data.WriteQuery(sql, params) || data.FailCount() != failsBefore)
        throw std::runtime_error(sql.left(60).toStdString());
}

// The queries cast Tarief to text, so the amount is parsed from its decimal digits and does not
// pass through a double. An empty text gives the default amount.
db::Currency PptMoneyText(const QString& text) {
    return text.isEmpty() ? db::Currency() : db::Currency::FromString(text);
}

}  // namespace

// --- budget ---------------------------------------------------------------------------------

double Weeks(const QDate& Begin, const QDate& End) {
    // The result is at least 1: missing dates and periods shorter than seven days count as one
    // week. The order of the dates does not matter and part weeks stay fractions: 14 days give 2,
    // 10 days about 1.43.
    if (!Begin.isValid() || !End.isValid()) return 1;
    const double w = std::abs(static_cast<double>(Begin.daysTo(End))) / 7.0;
    return w < 1 ? 1 : w;
}

// Rounds to the nearest minute, so 0.33 hour (19.8 minutes) becomes 20; plain truncation would
// give 19.
int ToMinutes(double Hours) { return static_cast<int>(std::lround(Hours * 60.0)); }

// The database holds hours per week, for the whole budget and for the clients' part; the screen
// gets minutes, with management as the difference. With 10 and 8 hours over 4 weeks, type 1 gives
// 600 and 120, another type 2400 and 480.
ShownBudget LoadBudget(int BudgetType, double WeekBudget, double ClientenWeekBudget, double Weeks) {
    if (BudgetType == 1) return {ToMinutes(WeekBudget), ToMinutes(WeekBudget - ClientenWeekBudget)};
    return {ToMinutes(Weeks * WeekBudget), ToMinutes(Weeks * (WeekBudget - ClientenWeekBudget))};
}

// The reverse of LoadBudget, which must get the same number of weeks to show the same figures
// again. For a type other than 1, 2400 and 480 minutes over 4 weeks are 40 and 32 hours, stored as
// 10 and 8 a week.
StoredBudget StoreBudget(int BudgetType, int BudgetMinutes, int ManagementMinutes, double Weeks) {
    // Management is held to the budget first, otherwise the clients' part could become negative. A
    // budget of 600 with 700 for management stores 10 hours and 0 for the clients.
    const int pm = ClampManagement(BudgetMinutes, ManagementMinutes);
    const double budget = BudgetMinutes / 60.0;
    const double clients = (BudgetMinutes - pm) / 60.0;
    if (BudgetType == 1) return {budget, clients};
    if (Weeks <= 0) Weeks = 1;
    return {budget / Weeks, clients / Weeks};
}

int ClampManagement(int BudgetMinutes, int ManagementMinutes) {
    return ManagementMinutes > BudgetMinutes ? BudgetMinutes : ManagementMinutes;
}

// The caption has to name the unit that LoadBudget shows: a week for type 1, the whole project
// otherwise. "Voor het project" already says the latter, so that case only gets a colon.
QString BudgetCaption(int BudgetType, int UrenType) {
    QString s = UrenType == 1 ? QStringLiteral("Voor elke cliënt") : QStringLiteral("Voor het project");
    if (BudgetType == 1)
        s += QStringLiteral("/week:");
    else if (UrenType == 1)
        s += QStringLiteral("/project:");
    else
        s += QLatin1Char(':');
    return s;
}

QString Hrs(int Minutes) {
    // The sign is taken off before the division, because the hours part of -5 minutes is 0 and
    // would lose it. So -5 gives "-0:05" and -65 gives "-1:05".
    const QString sign = Minutes < 0 ? QStringLiteral("-") : QString();
    const int m = std::abs(Minutes);
    return sign + QString::number(m / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Shows the budget in the unit that was not entered. Over 4 weeks, 600 minutes of type 1 read
// "Projectbudget: 40:00", and 2400 minutes of another type read "Weekbudget: 10:00".
QString BudgetInfo(int BudgetType, int BudgetMinutes, double Weeks) {
    if (BudgetType == 1) return QStringLiteral("Projectbudget: ") + Hrs(static_cast<int>(std::lround(BudgetMinutes * Weeks)));
    return QStringLiteral("Weekbudget: ") + Hrs(static_cast<int>(std::lround(BudgetMinutes / (Weeks <= 0 ? 1 : Weeks))));
}

// --- lists ----------------------------------------------------------------------------------

QString StatusSql() {
    // The first day counts as active and the end day no longer does. A missing date makes the
    // comparison NULL, which gives 'Inactief'. The caller binds :D, the same parameter as in the
    // period condition.
    return QStringLiteral("if(p.BeginDatum <= :D and p.EindDatum > :D, 'Actief', 'Inactief')");
}

QString ProjectListSql(bool Archief, int RegioId, bool OwnOnly) {
    // Opdr_Id points into one of two tables and OpdrType tells which, so both are joined and the
    // name is picked: 0 takes opdrachtgevers, another value werkgevers. MakeInvoice follows the
    // same rule. AlertStr is empty without alerts, '-' when their Alert values add up to 0 and '!'
    // otherwise; AlertColour depends on these texts.
    QString sql = QStringLiteral(
                      "select * from (select p.*, cast(p.Tarief as char) TariefTxt, r.Regio, %1 strPPT, "
                      "if(p.OpdrType = 0, o.Naam, w.Naam) OpdrNaam, "
                      "(select case when count(*) = 0 then '' when sum(a.Alert) = 0 then '-' else '!' end "
                      "from alerts a where a.Traject_Id = p.Ident and a.Product = 4) AlertStr "
                      "from ppt p left join regios r on r.Ident = p.Regio_Id "
                      "left join opdrachtgevers o on o.Ident = p.Opdr_Id "
                      "left join werkgevers w on w.Ident = p.Opdr_Id where %2 and %3) x")
                      .arg(StatusSql(), PptPeriodCondition(Archief), PptRegioCondition(RegioId));
    if (OwnOnly) {
        if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
        const QString own = FObj_Clients->GetClientFilter3(kProduct, 2, 6);
        // The filter lands on the outer select, which has no where of its own yet, so it can use
        // only the column names that x delivers. An empty filter leaves just the period and region
        // conditions.
        if (!own.isEmpty()) sql += QStringLiteral(" where ") + own;
    }
    return sql + QStringLiteral(" order by BeginDatum, Ident");
}

QString ParticipantListSql(bool Archief, int RegioId, int SortType) {
    QString order;
    switch (SortType) {
        case 0: order = QStringLiteral("cl.RoepNaam, cl.AchterNaam"); break;
        case 2: order = QStringLiteral("cl.Kenmerk"); break;
        case 3: order = QStringLiteral("cl.Kenmerk2"); break;
        // hex sorts the first letter by its stored bytes, not by the collation, so names with a
        // capital A (41) come before those with a small a (61). Within one letter the surname
        // sorts as usual.
        default: order = QStringLiteral("hex(left(cl.AchterNaam, 1)), cl.AchterNaam"); break;
    }
    // A NULL inside concat would make the whole name NULL, hence the ifnull calls. An empty middle
    // part leaves two spaces, which replace reduces to one: "Jan", "" and "Smit" give "Jan Smit".
    // Naam has no ifnull, so LongName2 is NULL when there is no second responsible.
    const QString longName = QStringLiteral(
        "trim(replace(concat(ifnull(%1.Roepnaam, ''), ' ', ifnull(%1.NaamTV, ''), ' ', %1.Naam), '  ', ' '))");
    // One row per participation, so a client in two projects appears twice. The period and region
    // conditions test the project, while the region shown is the client's own. The first
    // responsible is an inner join, the second a left join.
    return QStringLiteral(
               "select cl.Ident, cl.Ident Client_Id, cl.email, cl.Mailing, cl.AchterNaam, cl.RoepNaam, cl.AchterNaamTV, "
               "cl.Kenmerk, cl.Kenmerk2, cl.BSN, cl.GebDatum, cl.Regio_Id, cl.EMailContactPers, cl.Ouder1EMail, "
               "cl.Ouder2EMail, r.Regio, if(td.Actief <> 0, 'Actief', 'Beëindigd') Actief, "
               "if(td.AllLogging <> 0, 'Open', '---') AllLog, td.Traject_Id, td.Verantw1_Id, td.Verantw2_Id, "
               "td.Verantw3_Id, td.Verantw4_Id, td.Verantw5_Id, td.Vervanger, td.Vervanger2, td.Vervanger3, "
               "td.Vervanger4, td.Vervanger5, td.AllLogging, td.Ident relIdent, td.Traject_Id trIdent, "
               "concat(cl.AchterNaam, ', ', if(ifnull(cl.AchterNaamTV, '') <> '', concat(cl.AchterNaamTV, ', '), ''), "
               "ifnull(cl.RoepNaam, '')) clName, cl.Ident clIdent, %1 LongName, %2 LongName2 "
               "from traject_deeln td join ppt p on p.Ident = td.Traject_Id "
               "join clienten cl on cl.Ident = td.Client_Id "
               "join medewerkers m1 on m1.Ident = td.Verantw1_Id "
               "left join medewerkers m2 on m2.Ident = td.Verantw2_Id "
               "left join regios r on r.Ident = cl.Regio_Id where %3 and %4 order by %5")
        .arg(longName.arg(QStringLiteral("m1")), longName.arg(QStringLiteral("m2")), PptPeriodCondition(Archief),
             PptRegioCondition(RegioId), order);
}

// The numbers hold red in the lowest byte and blue in the highest: 1362923 is 20 * 65536 + 203 *
// 256 + 235.
unsigned AlertColour(const QString& AlertStr) {
    if (AlertStr == QStringLiteral("!")) return 1362923u;  // amber: red 235, green 203, blue 20
    if (AlertStr == QStringLiteral("-")) return 0x008000u;  // green
    return 16576996u;                                       // the forms' light blue
}

// --- writes ---------------------------------------------------------------------------------

bool DeleteProject(TFData& Data, int ProjectId) {
    db::Query q(&Data.DBConnection);
    try {
        db::Transaction transaction(Data.DBConnection);
        const db::Params p{{QStringLiteral("P"), ProjectId}};
        // The log entries are kept and only detached from the project, so the registered hours
        // survive it.
        PptStep(Data, QStringLiteral("update logboek set Source_Id = 0 where Product = 4 and Source_Id = :P"), p);
        // The participants from the database, not from a list: one hidden by a filter goes too.
        const int failsBefore = Data.FailCount();
        // SetSQL is false on no rows as well: only a failure counts.
        Data.SetSQL(q, QStringLiteral("select Client_Id from traject_deeln where Traject_Id = :P"), p);
        // A project without participants is valid and goes on with an empty list; only a failed or
        // unopened query ends the deletion.
        if (Data.FailCount() != failsBefore || !q.Active())
            throw std::runtime_error("participants not read");
        QList<int> clients;
        for (q.First(); !q.Eof(); q.Next()) clients << q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
        // The participations must go before the loop below. Its "not exists" tests look for
        // remaining rows, and this project's own rows would otherwise keep every client from being
        // cleaned up.
        PptStep(Data, QStringLiteral("delete from traject_deeln where Traject_Id = :P"), p);
        for (int c : clients) {
            const db::Params pc{{QStringLiteral("C"), c}};
            // Only a client without any participation left loses the profile rows and the pPPT
            // mark; one who still takes part in another project keeps both.
            PptStep(Data, QStringLiteral("delete from profiel where Client_Id = :C and not exists "
                                      "(select 1 from traject_deeln d where d.Client_Id = :C)"),
                 pc);
            PptStep(Data, QStringLiteral("update clienten set pPPT = 0 where Ident = :C and not exists "
                                      "(select 1 from traject_deeln d where d.Client_Id = :C)"),
                 pc);
        }
        PptStep(Data, QStringLiteral("delete from ppt where Ident = :P"), p);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The transaction object is local to the try block, so it has already been destroyed here
        // and the logging happens after the rollback.
        Data.FlushDeferredLog();
        Data.SysLog(2, QStringLiteral("DeleteProject: ") + QString::fromUtf8(e.what()));
        return false;
    }
    Data.FlushDeferredLog();
    return true;
}

bool InsertProfiel(TFData& Data, int ProjectId, int ClientId) {
    // The unique key on (Project_Id, Client_Id) keeps one row when two workstations add at once.
    return Data.WriteQuery(QStringLiteral("insert ignore into profiel (Project_Id, Client_Id, Start_Datum) values (:P, :C, :D)"),
                           {{QStringLiteral("P"), ProjectId}, {QStringLiteral("C"), ClientId},
                            {QStringLiteral("D"), QDate::currentDate()}});
}

bool MoveToRegio(TFData& Data, int ProjectId, int RegioId) {
    const int failsBefore = Data.FailCount();
    // The counter is compared after the write, because && evaluates from left to right. Only the
    // project moves; the regions of its participants stay as they are.
    return Data.WriteQuery(QStringLiteral("update ppt set Regio_Id = :R where Ident = :P"),
                           {{QStringLiteral("R"), RegioId}, {QStringLiteral("P"), ProjectId}}) &&
           Data.FailCount() == failsBefore;
}

// --- invoices -------------------------------------------------------------------------------

db::Currency Invoice::Total() const {
    db::Currency t;
    // Each line goes through LineAmount by itself and the results are added, so the total is the
    // sum of the line amounts.
    for (const FactuurLine& l : Lines) t += TFEditFactuur::LineAmount(l.Aantal, l.Prijs);
    return t;
}

QString Invoice::Text() const {
    QString s;
    if (!Omschrijving.isEmpty()) s = Omschrijving + QLatin1Char('\r');
    return s + QStringLiteral("Periode: ") + PptDmy(Van) + QStringLiteral(" tot en met ") + PptDmy(Tot);
}

// Only reads and calculates; nothing is marked as invoiced until MakeInvoice gets the plan. Both
// throw FactuurError when they cannot go on.
Invoice PlanInvoice(TFData& Data, int ProjectId, bool Detailed, const QDate& Van, const QDate& Tot) {
    db::Query q(&Data.DBConnection);
    int failsBefore = Data.FailCount();
    if (!Data.SetSQL(q, QStringLiteral("select p.*, cast(p.Tarief as char) TariefTxt from ppt p where p.Ident = :P"),
                     {{QStringLiteral("P"), ProjectId}}) ||
        Data.FailCount() != failsBefore || q.IsEmpty())
        throw FactuurError("Het project kon niet gelezen worden.");
    Invoice inv;
    inv.ProjectId = ProjectId;
    inv.Naam = q.FieldByName(QStringLiteral("Naam")).AsString();
    inv.Omschrijving = q.FieldByName(QStringLiteral("Omschrijving")).AsString();
    inv.OrderNr = q.FieldByName(QStringLiteral("OrderNr")).AsString();
    inv.RegioId = q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    inv.OpdrType = q.FieldByName(QStringLiteral("OpdrType")).AsInteger();
    inv.OpdrId = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    inv.ProjectType = q.FieldByName(QStringLiteral("ProjectType")).AsInteger();
    inv.Rate = PptMoneyText(q.FieldByName(QStringLiteral("TariefTxt")).AsString());
    // A project of another type than 1 is invoiced as a whole: one line, quantity 1, at the
    // project's rate. The requested period and Detailed are ignored, the project's own dates are
    // used, and LogIds stays empty.
    if (inv.ProjectType != 1) {
        inv.Van = q.FieldByName(QStringLiteral("BeginDatum")).AsDate();
        inv.Tot = q.FieldByName(QStringLiteral("EindDatum")).AsDate();
        inv.Lines.push_back({inv.Naam, db::Currency::FromInt(1), inv.Rate, 0});
        return inv;
    }
    inv.Van = Van;
    inv.Tot = Tot;
    failsBefore = Data.FailCount();
    // Both end dates are included, and hours already invoiced are left out. The result of SetSQL
    // is not used, since a period without hours is allowed; the check below catches real failures.
    Data.SetSQL(q, QStringLiteral("select Ident, Client_Id, Uren from logboek where Product = 4 and Source_Id = :P "
                                  "and Gedeclareerd = 0 and Datum >= :V and Datum <= :T order by Client_Id, Datum, Ident"),
                {{QStringLiteral("P"), ProjectId}, {QStringLiteral("V"), Van}, {QStringLiteral("T"), Tot}});
    if (Data.FailCount() != failsBefore || !q.Active())
        throw FactuurError("De uren konden niet gelezen worden.");
    std::map<int, int> perClient;  // ordered by client: the project's own hours (0) first
    for (q.First(); !q.Eof(); q.Next()) {
        // Rounding is done per registration, before adding. Three entries of 0.33 hour make 3 * 20
        // = 60 minutes, where rounding their sum would give 59. This way the client lines and the
        // total count the same minutes.
        const int minutes = ToMinutes(q.FieldByName(QStringLiteral("Uren")).AsFloat());
        inv.LogIds.push_back(q.FieldByName(QStringLiteral("Ident")).AsInteger());
        perClient[q.FieldByName(QStringLiteral("Client_Id")).AsInteger()] += minutes;
        inv.Minutes += minutes;
    }
    if (!Detailed) {
        // The undetailed invoice gets its single line even when no hours were found, with a
        // quantity from 0 minutes.
        inv.Lines.push_back({inv.Naam, TFEditFactuur::Quantity(inv.Minutes), inv.Rate, 0});
        return inv;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    for (const auto& [client, minutes] : perClient)
        inv.Lines.push_back({client == 0 ? QStringLiteral("Project uren")
                                         : QStringLiteral("Cliënt: ") + FCvsComProc->GetClientName(client),
                             TFEditFactuur::Quantity(minutes), inv.Rate, 0});
    return inv;
}

MadeFactuur MakeInvoice(TFData& Data, const Invoice& Plan) {
    const bool employer = Plan.OpdrType != 0;
    db::Query party(&Data.DBConnection);
    const int failsBefore = Data.FailCount();
    // Both queries deliver the same column names, by way of an alias and a null DebNr, so the code
    // below can read either party alike.
    const QString sql = employer
                            ? QStringLiteral("select Ident, Naam, ContactPers1 Contact, eMail, Adres, PostCode, Woonplaats, "
                                             "null DebNr from werkgevers where Ident = :O and Active <> 0")
                            : QStringLiteral("select Ident, Naam, Contact, eMail, Adres, PostCode, Woonplaats, DebNr "
                                             "from opdrachtgevers where Ident = :O and Active <> 0");
    // A project without a party is refused before a query is run. An inactive party gives the same
    // error as one that does not exist.
    if (Plan.OpdrId == 0 || !Data.SetSQL(party, sql, {{QStringLiteral("O"), Plan.OpdrId}}) ||
        Data.FailCount() != failsBefore || party.IsEmpty())
        throw FactuurError(kUnknownParty.toStdString());
    FactuurHead head;
    head.FactType = employer ? 2 : 0;
    head.RegioId = Plan.RegioId;
    head.OpdrId = Plan.OpdrId;
    head.ClientId = 0;
    head.Product = kProduct;
    head.TrajectId = Plan.ProjectId;
    const db::Field& debNr = party.FieldByName(QStringLiteral("DebNr"));
    head.Suffix = employer || debNr.IsNull() ? QString() : debNr.AsString();
    head.OrderNr = Plan.OrderNr;
    head.Oms = Plan.Naam;
    // The due date counts 30 days from today, not from the end of the period: an invoice made on 1
    // March falls due on 31 March.
    head.MFact = Plan.Text() + QStringLiteral("\rVervaldatum: \t\t") + PptDmy(QDate::currentDate().addDays(30)) +
                 QStringLiteral("\rOrdernr.: \t\t") + Plan.OrderNr;
    head.MNote = FSettings ? FSettings->FactVoet() : QString();
    head.Naam = party.FieldByName(QStringLiteral("Naam")).AsString();
    head.Contact = party.FieldByName(QStringLiteral("Contact")).AsString();
    head.ContactEmail = party.FieldByName(QStringLiteral("eMail")).AsString();
    head.Adres = party.FieldByName(QStringLiteral("Adres")).AsString();
    head.Postcode = party.FieldByName(QStringLiteral("PostCode")).AsString();
    head.Woonplaats = party.FieldByName(QStringLiteral("Woonplaats")).AsString();
    head.BTW = FSettings ? FSettings->BTW() : db::Currency();
    head.VanDate = Plan.Van;
    head.TotDate = Plan.Tot;
    // A detailed invoice of an hourly project without hours has no lines.
    std::vector<FactuurLine> lines;
    for (const FactuurLine& l : Plan.Lines) lines.push_back(l);
    // Only an hourly project settles registrations, so for other types the loop in the callback
    // has nothing to mark.
    const std::vector<int> logIds = Plan.ProjectType == 1 ? Plan.LogIds : std::vector<int>{};
    const QString period = QStringLiteral("periode van ") + PptDmy(Plan.Van) + QStringLiteral(" t/m ") + PptDmy(Plan.Tot);
    const int project = Plan.ProjectId;
    // The callback does the project's own bookkeeping for the invoice just made. It holds copies
    // and so does not depend on Plan, and it reports a refusal by throwing.
    return TFEditFactuur::Instance()->Create(head, lines, [logIds, period, project](TFData& data, const MadeFactuur& m) {
        auto write = [&data](const QString& s, const db::Params& p) {
            const int before = data.FailCount();
            if (!data.WriteQuery(s, p) || data.FailCount() != before)
                throw FactuurError("Het project kon niet bijgewerkt worden.");
        };
        // The project row keeps only its latest invoice; a later one overwrites number, date and
        // period.
        write(QStringLiteral("update ppt set FactNum = :N, FactuurDatum = :D, FactuurPer = :F where Ident = :P"),
              {{QStringLiteral("N"), m.FactNum}, {QStringLiteral("D"), QDate::currentDate()},
               {QStringLiteral("F"), period}, {QStringLiteral("P"), project}});
        // Exactly the registrations counted, by key: one entered since stays open; one invoiced
        // meanwhile by another workstation undoes the whole invoice.
        for (int log : logIds) {
            write(QStringLiteral("update logboek set Gedeclareerd = 1 where Ident = :L and Gedeclareerd = 0"),
                  {{QStringLiteral("L"), log}});
            // The count must be read before the next write. Zero rows means the registration was
            // no longer open.
            if (data.UpdQuery->RowsAffected() != 1) throw FactuurError(TFEditFactuur::kAlreadyInvoiced.toStdString());
            // The link uses the invoice's row key, Ident, while the project row above stores its
            // number, FactNum.
            write(QStringLiteral("insert into fact_log (Fact_Id, Log_Id) values (:F, :L)"),
                  {{QStringLiteral("F"), m.Ident}, {QStringLiteral("L"), log}});
        }
    });
}

}  // namespace ppt
