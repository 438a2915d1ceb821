// TNotesThread: the trajectory checks: hours used of general, UWV and job-coaching trajectories
// and of projects, trajectories started when their period begins, UWV bonus reminders and the
// service statuses brought in line with the client's trajectories.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <cmath>
#include <exception>

namespace {

// The column's date; no date also for the stored "no date".
QDate TrDate(const db::Query& Q, const QString& f) {
    // TrWithin and the bonus steps test dates with isValid() alone. Turning the stored "no date"
    // into a null QDate here lets that one test cover both a missing date and a placeholder one.
    const QDate d = dailycheck::Date(Q, f);
    return dailycheck::IsEmpty(d) ? QDate() : d;
}
int TrInt(const db::Query& Q, const char* f) { return Q.FieldByName(QString::fromLatin1(f)).AsInteger(); }

// Decimal hours as whole minutes.
qint64 TrMinutes(double Hours) { return std::llround(Hours * 60.0); }
// Overload for a column that holds decimal hours: 7.75 becomes 465. Budgets pass through here so
// that they carry the same unit as the minutes summed by GetClientUren and GetSourceUren.
qint64 TrMinutes(const db::Query& Q, const char* f) { return TrMinutes(Q.FieldByName(QString::fromLatin1(f)).AsFloat()); }

// Both ends count, so a period is running on its first and on its last day. A period with either
// date missing is not running, which also means that code behind this test can use both dates
// without checking them again.
bool TrWithin(const QDate& Today, const QDate& From, const QDate& To) {
    return From.isValid() && To.isValid() && From <= Today && Today <= To;
}

// Used / Budget >= Num / Den in whole minutes, so that exactly 80% is 80%; nothing is used of no budget.
bool TrAtLeast(qint64 Used, qint64 Budget, int Num, int Den) { return Budget > 0 && Used * Den >= Budget * Num; }
// Counterpart of TrAtLeast for the upper end of a band, also inclusive. Multiplying crosswise
// avoids fractions: with a budget of 600 minutes and 480 used, 480 * 5 equals 600 * 4, so 4/5 is
// met exactly. A budget of zero makes both functions false, so such a trajectory gets no hours
// warning.
bool TrAtMost(qint64 Used, qint64 Budget, int Num, int Den) { return Budget > 0 && Used * Den <= Budget * Num; }

// a * b / c rounded half away from zero, for the non-negative budgets.
qint64 TrMulDiv(qint64 a, qint64 b, qint64 c) { return c == 0 ? 0 : (2 * a * b + c) / (2 * c); }

// The service status that follows the client's trajectory statuses, in the order of precedence
// given; -1 when none of the statuses is among them.
int TrFollowStatus(const QList<int>& Statuses, std::initializer_list<int> Precedence) {
    // The loop runs over the precedence and not over the statuses, so the order in which the rows
    // were read has no influence. With {3, 1, 0, 4, 2} the statuses 4 and 0 give 0.
    for (int s : Precedence)
        if (Statuses.contains(s)) return s;
    // No valid status is negative here, so SetServiceStatus can take -1 as "leave the service
    // alone".
    return -1;
}

}  // namespace

// Returns the minutes the client used of one product in a period. It works on qWork3_ because the
// checks call it from inside their loop over qWork1_, and reusing that query would lose their
// place. An exception from here reaches the catch of the calling check, which logs it and ends its
// loop.
qint64 TNotesThread::GetClientUren(int ClientId, int Product, const QDate& From, const QDate& To) {
    // A failed sum must end the step rather than read as no hours.
    qWork3_->Close();
    // The sum is rounded once, after adding: three entries of 0.33 hours give 59.4 and so 59
    // minutes, where rounding each entry first would give 60. Without matching rows sum() is NULL,
    // which coalesce turns into 0. The between includes both bounds.
    qWork3_->SetSQL(QStringLiteral("select coalesce(round(sum(Uren) * 60), 0) as Minuten from logboek "
                                   "where Client_Id = :Client and Product = :Product and Datum between :From and :To"));
    qWork3_->Params().ClearValues();
    qWork3_->Params().SetValues({{QStringLiteral("Client"), ClientId},
                                 {QStringLiteral("Product"), Product},
                                 {QStringLiteral("From"), From},
                                 {QStringLiteral("To"), To}});
    qWork3_->Open();
    const qint64 m = qWork3_->FieldByName(QStringLiteral("Minuten")).AsLargeInt();
    qWork3_->Close();
    return m;
}

// Same sum as GetClientUren, but by source and without a period: CheckProject sets everything
// booked on the project against the budget of its whole duration. It also uses qWork3_, so the
// caller's loop on qWork1_ stays intact.
qint64 TNotesThread::GetSourceUren(int SourceId, int Product) {
    qWork3_->Close();
    qWork3_->SetSQL(QStringLiteral("select coalesce(round(sum(Uren) * 60), 0) as Minuten from logboek "
                                   "where Source_Id = :Source and Product = :Product"));
    qWork3_->Params().ClearValues();
    qWork3_->Params().SetValues({{QStringLiteral("Source"), SourceId}, {QStringLiteral("Product"), Product}});
    qWork3_->Open();
    const qint64 m = qWork3_->FieldByName(QStringLiteral("Minuten")).AsLargeInt();
    qWork3_->Close();
    return m;
}

// --- general trajectories ------------------------------------------------------------------------

void TNotesThread::CheckAlgTraject() {
    try {
        // The joins give one row per trajectory with the client and the service status beside it.
        // Trajectories with status 2 are left out here, so neither the hours check nor the start
        // below can touch them.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select c.Ident as clIdent, c.RoepNaam, c.AchterNaamTV, c.Achternaam, c.pUWV, "
                                  "t.Ident as trIdent, t.Status, t.TrajectType, t.BeginDate, t.EndDate, t.WeekBudget, "
                                  "a.Status as algStatus, a.Ident as algIdent "
                                  "from algtraject t join clienten c on c.Ident = t.Client_Id "
                                  "join alg a on a.Client_Id = c.Ident "
                                  "where c.Active = 1 and t.Status <> 2 and c.pAlg = 1 order by c.Ident, t.EndDate"))) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                const db::Query& Q = *qWork1_;
                const int client = TrInt(Q, "clIdent");
                const int traject = TrInt(Q, "trIdent");
                const int status = TrInt(Q, "Status");
                const QDate begin = TrDate(Q, QStringLiteral("BeginDate"));
                const QDate end = TrDate(Q, QStringLiteral("EndDate"));
                const QString name = TFBGProcs::MakeClientName(Q);
                // Trajectory and service must both have status 3. TrWithin also guarantees that
                // begin and end are valid, which the day count for the budget needs. The status is
                // the one read with the row, so a trajectory started further down gets its first
                // hours check in a later run.
                if (status == 3 && TrInt(Q, "algStatus") == 3 && TrInt(Q, "TrajectType") == 0 && TrWithin(today_, begin, end)) {
                    // The hours budget of the trajectory: its weekly hours over its days, as the
                    // trajectory editor and report count it (Tarief is an amount, not hours).
                    const qint64 budget = TrMulDiv(TrMinutes(Q, "WeekBudget"), begin.daysTo(end), 7);
                    const qint64 used = GetClientUren(client, 7, begin, end);
                    const QString head = QStringLiteral("Urenverbruik: Traject van client ") + name;
                    QString text;
                    // For a budget of 1200 minutes this text applies from 960 minutes, and the
                    // next one from 1200.
                    if (TrAtLeast(used, budget, 4, 5) && TrAtMost(used, budget, 1, 1)) {
                        text = head + QStringLiteral(": Let op! Er zijn meer dan 80% van de uren gebruikt.");
                        UpdateMelding(11, 0, 82, client, 0, text);
                    }
                    // The 80% text goes out as a melding and must not reach the alert below, so
                    // the text starts empty again before the 100% test.
                    text.clear();
                    if (TrAtLeast(used, budget, 1, 1)) {
                        text = head + QStringLiteral(": Let op! Er zijn meer dan 100% van de uren gebruikt.");
                        UpdateMelding(11, 0, 82, client, 0, text);
                    }
                    // Called on each pass through this check, also with an empty text when less
                    // than the full budget is used, so that the alert call reflects today's
                    // outcome and not just the exceeded budgets.
                    UpdateAlert(7, traject, client, 82, text);
                }
                // A trajectory that is not yet running becomes active on the first run that falls
                // within its period. The start date itself need not be hit: if the job skipped
                // that day, a later day up to the end date still starts it.
                if ((status == 0 || status == 1) && TrWithin(today_, begin, end)) {
                    UpdateMelding(11, 0, 83, client, 0,
                                  QStringLiteral("Start traject: Het Traject van client ") + name +
                                      QStringLiteral(" is gestart op ") + dailycheck::Day(begin) +
                                      QStringLiteral(". Status wordt op actief gezet."));
                    // Once the status is 3 the row no longer meets the condition above, so the
                    // start is reported and logged once and not on each following day.
                    WriteQuery(QStringLiteral("update algtraject set Status = 3 where Ident = :Ident"),
                               {{QStringLiteral("Ident"), traject}});
                    HistItem(client, today_, QStringLiteral("Het Traject is gestart, de status is actief gezet"), 7);
                }
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckAlgTraject>: ") + dailycheck::What(e));
        return;
    }
    // Runs after the loop because it derives the service status from the trajectory statuses the
    // loop may just have set to 3. After an exception or a stop request the method has already
    // returned and the services stay as they are.
    SetAlgStatus();
}

// Brings alg in line with the trajectories of all clients in one query, without the filter on
// active clients that CheckAlgTraject uses. The rule is kept separately from TrFollowStatus
// because the grouping already reduces each client to two flags.
void TNotesThread::SetAlgStatus() {
    try {
        // Clients without any general trajectory keep the status they have: nothing follows from none.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select a.Client_Id, a.Status, max(t.Status = 3) as Has3, max(t.Status = 0) as Has0 "
                                   "from alg a join algtraject t on t.Client_Id = a.Client_Id "
                                   "group by a.Ident, a.Client_Id, a.Status order by a.Client_Id")))
            return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            // max() over a comparison is 1 as soon as one trajectory meets it. Status 3 wins over
            // 0, and 4 is what remains: a client with trajectories 4 and 0 gets 0, one with 0 and
            // 3 gets 3.
            const int want = TrInt(Q, "Has3") == 1 ? 3 : TrInt(Q, "Has0") == 1 ? 0 : 4;
            // Skipping services that are already right keeps a daily run from writing each row
            // again.
            if (TrInt(Q, "Status") == want) continue;
            WriteQuery(QStringLiteral("update alg set Status = :Status where Client_Id = :Client"),
                       {{QStringLiteral("Status"), want}, {QStringLiteral("Client"), TrInt(Q, "Client_Id")}});
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.SetAlgStatus>: ") + dailycheck::What(e));
    }
}

// --- UWV re-integration --------------------------------------------------------------------------

void TNotesThread::SetServiceStatus(const QString& Trajects, const QString& Service, int ClientId) {
    // Shared by SetUWVStatus and SetUWVJobStatus, which both run while qWork1_ is still in its
    // loop; hence qWork3_. The two table names go into the SQL text because a parameter cannot
    // stand for a table name, so callers must pass fixed names, as both do.
    qWork3_->Close();
    // Reads all trajectories of the client, also those without a Beschikking that the checks
    // filter out. One of those can therefore decide the service status.
    qWork3_->SetSQL(QStringLiteral("select Status from %1 where Client_Id = :Client").arg(Trajects));
    qWork3_->Params().ClearValues();
    qWork3_->Params().SetValues({{QStringLiteral("Client"), ClientId}});
    qWork3_->Open();
    QList<int> statuses;
    for (qWork3_->First(); !qWork3_->Eof(); qWork3_->Next()) statuses << qWork3_->FieldByName(QStringLiteral("Status")).AsInteger();
    // Closed before the update: the list holds what is needed, and qWork3_ is free for the next
    // sum.
    qWork3_->Close();
    // Status 3 comes first, so one active trajectory keeps the service active whatever the others
    // are. Trajectories 2 and 4 give 4; the service gets 2 when no trajectory has one of the other
    // four statuses.
    const int want = TrFollowStatus(statuses, {3, 1, 0, 4, 2});
    // Covers a client without trajectories and one whose statuses are all outside the list: the
    // service keeps what it has.
    if (want < 0) return;
    // The condition on Status leaves a service that already has the wanted value unwritten.
    WriteQuery(QStringLiteral("update %1 set Status = :Status where Client_Id = :Client and Status <> :Status").arg(Service),
               {{QStringLiteral("Status"), want}, {QStringLiteral("Client"), ClientId}});
}

void TNotesThread::SetUWVStatus(int ClientId) { SetServiceStatus(QStringLiteral("uwvtraject"), QStringLiteral("uwv"), ClientId); }

void TNotesThread::SetUWVJobStatus(int ClientId) {
    SetServiceStatus(QStringLiteral("uwvjobtraject"), QStringLiteral("uwvjob"), ClientId);
}

// Goes through the trajectories with a Beschikking, client by client. For each it checks the
// hours, the bonus dates and the start, and once a client's rows are done SetUWVStatus derives the
// service status from the result.
void TNotesThread::CheckUWVRaportage() {
    try {
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select c.Ident as clIdent, c.RoepNaam, c.AchterNaamTV, c.Achternaam, c.pUWV, "
                                   "t.Ident as trIdent, t.Status, t.Beschikking, t.BeschikkingStart, t.BeschikkingEind, "
                                   "t.BegeleidingsUren, t.Geplaatst, t.PlaatsingDate, t.Bonus, t.BonusDate, t.BonusFact, "
                                   "t.Covid, u.Status as uwvStatus, u.Ident as uwvIdent "
                                   "from uwvtraject t join clienten c on c.Ident = t.Client_Id "
                                   "join uwv u on u.Client_Id = c.Ident "
                                   "where c.Active = 1 and t.Beschikking = 1 and c.pUWV = 1 "
                                   "order by c.Ident, t.BeschikkingEind"))) {
            qWork1_->Close();
            return;
        }
        // The client of the row before; 0 means that no row has been handled yet.
        int previous = 0;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int client = TrInt(Q, "clIdent");
            // Relies on the query's order by client. The status is derived at the change of client
            // because a later row of the same client may still start a trajectory. Rows for
            // clients 12, 12 and 15 update 12 on reaching 15, and 15 after the loop.
            if (previous != 0 && previous != client) SetUWVStatus(previous);
            previous = client;
            const int traject = TrInt(Q, "trIdent");
            const int status = TrInt(Q, "Status");
            const QDate start = TrDate(Q, QStringLiteral("BeschikkingStart"));
            const QDate end = TrDate(Q, QStringLiteral("BeschikkingEind"));
            const QString name = TFBGProcs::MakeClientName(Q);
            const bool noCovid = TrInt(Q, "Covid") == 0;
            if (status == 3) {
                if (TrInt(Q, "uwvStatus") == 3 && TrInt(Q, "Beschikking") == 1 && TrWithin(today_, start, end)) {
                    // The budget is a total for the whole Beschikking, not weekly hours, so it
                    // needs no conversion by days as in CheckAlgTraject.
                    const qint64 budget = TrMinutes(Q, "BegeleidingsUren");
                    const qint64 used = GetClientUren(client, 3, start, end);
                    const QString head = QStringLiteral("Urenverbruik: UWV-traject van client ") + name;
                    QString text;
                    if (TrAtLeast(used, budget, 4, 5) && TrAtMost(used, budget, 1, 1)) {
                        text = head + QStringLiteral(": Let op! Er zijn meer dan 80% van de uren gebruikt.");
                        UpdateMelding(3, 0, 59, client, 0, text);
                    }
                    // As with the general trajectories, the alert carries the text for a fully
                    // used budget and not the 80% one.
                    text.clear();
                    if (TrAtLeast(used, budget, 1, 1)) {
                        text = head + QStringLiteral(": Let op! Er zijn meer dan 100% van de uren gebruikt.");
                        UpdateMelding(3, 0, 59, client, 0, text);
                    }
                    UpdateAlert(3, traject, client, 59, text);
                }
                // Six calendar months after the placement in work a bonus invoice can be asked for.
                QString text;
                const QDate placed = TrDate(Q, QStringLiteral("PlaatsingDate"));
                // addMonths keeps the day of the month or takes the last one there is: a placement
                // on 31 August gives the end of February. The comparison is strict, so a placement
                // on 10 January counts from 11 July.
                if (TrInt(Q, "BonusFact") == 0 && noCovid && TrInt(Q, "Geplaatst") == 1 && placed.isValid() &&
                    today_ > placed.addMonths(6)) {
                    text = QStringLiteral("Bonusfactuur: Voor het UWV-traject van client ") + name +
                           QStringLiteral(" kan een bonufactuur worden aangevraagd. Naar werk plaatsing datum is meer "
                                          "dan 6 maand geleden.");
                    // The melding is limited to the first two weeks: for 10 July as the six-month
                    // date it is sent from 11 up to and including 23 July.
                    if (today_ < placed.addMonths(6).addDays(14)) UpdateMelding(3, 0, 21, client, 0, text);
                }
                UpdateAlert(3, traject, client, 21, text);
            }
            // Tests the status read with the row, so the trajectory started here has skipped the
            // block for status 3 above and gets its hours check in a later run.
            if ((status == 0 || status == 1) && TrWithin(today_, start, end)) {
                UpdateMelding(3, 0, 40, client, 0,
                              QStringLiteral("Start traject: De UWV-beschikking van client ") + name +
                                  QStringLiteral(" is gestart op ") + dailycheck::Day(start) +
                                  QStringLiteral(". Status wordt op actief gezet."));
                WriteQuery(QStringLiteral("update uwvtraject set Status = 3 where Ident = :Ident"),
                           {{QStringLiteral("Ident"), traject}});
                // The service is made active together with the trajectory. SetUWVStatus comes to
                // the same value after the client's last row, since 3 has the highest precedence.
                WriteQuery(QStringLiteral("update uwv set Status = 3 where Client_Id = :Client"),
                           {{QStringLiteral("Client"), client}});
                HistItem(client, today_, QStringLiteral("UWV traject is gestart, de status is actief gezet"), 3);
            }
            QString text;
            const QDate bonus = TrDate(Q, QStringLiteral("BonusDate"));
            // Unlike the placement reminder this one does not depend on the trajectory status: a
            // bonus can also be due on a trajectory that is no longer active. A missing BonusDate
            // gives no reminder.
            if (noCovid && TrInt(Q, "Bonus") == 1 && TrInt(Q, "BonusFact") == 0 && bonus.isValid() && today_ > bonus) {
                text = QStringLiteral("Bonusfactuur: De Bonus voor UWV-traject van client ") + name +
                       QStringLiteral(" kan worden geclaimd per ") + dailycheck::Day(bonus) + QStringLiteral(".");
                // Again two weeks of meldingen: a BonusDate of 1 March gives them from 2 up to and
                // including 14 March.
                if (today_ < bonus.addDays(14)) UpdateMelding(3, 0, 21, client, 0, text);
            }
            UpdateAlert(3, traject, client, 21, text);
        }
        qWork1_->Close();
        // The loop updates a client when the next one appears, so the last client is left for
        // here. With no rows previous is still 0 and nothing is done.
        if (previous != 0) SetUWVStatus(previous);
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckUWVRaportage>: ") + dailycheck::What(e));
    }
}

// --- UWV job coaching ----------------------------------------------------------------------------

void TNotesThread::CheckUWVJob() {
    // Same course as CheckUWVRaportage for the job-coaching tables: rows ordered by client,
    // SetUWVJobStatus at each change of client and once more after the loop.
    try {
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select j.Status, c.Ident as clIdent, c.RoepNaam, c.AchterNaamTV, c.Achternaam, c.pUWVJob, "
                                   "t.Ident as trIdent, t.Status as trStatus, t.Traject, t.Beschikking, t.BeschikkingStart, "
                                   "t.BeschikkingEind, t.BudgetUren, j.Ident as jobIdent "
                                   "from uwvjobtraject t join clienten c on c.Ident = t.Client_Id "
                                   "join uwvjob j on j.Client_Id = c.Ident "
                                   "where c.Active = 1 and t.Beschikking = 1 and c.pUWVJob = 1 "
                                   "order by c.Ident, t.BeschikkingEind"))) {
            qWork1_->Close();
            return;
        }
        int previous = 0;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int client = TrInt(Q, "clIdent");
            if (previous != 0 && previous != client) SetUWVJobStatus(previous);
            previous = client;
            const int traject = TrInt(Q, "trIdent");
            // In this query Status is the column of uwvjob, the service; the trajectory's own
            // status is called trStatus. In CheckUWVRaportage it is the other way round, so code
            // cannot be copied between the two unchanged.
            const int service = TrInt(Q, "Status");
            const QDate start = TrDate(Q, QStringLiteral("BeschikkingStart"));
            const QDate end = TrDate(Q, QStringLiteral("BeschikkingEind"));
            const QString name = TFBGProcs::MakeClientName(Q);
            if (service == 3 && TrInt(Q, "Beschikking") == 1 && TrWithin(today_, start, end)) {
                const qint64 budget = TrMinutes(Q, "BudgetUren");
                const qint64 used = GetClientUren(client, 5, start, end);
                const QString head = QStringLiteral("Urenverbruik: UWVJob-traject van client ") + name;
                QString text;
                // There is an extra step at half the budget here. Of 2400 minutes, 1300 used gives
                // the 50% text, 2000 the 80% text and 2500 the 100% text.
                if (TrAtLeast(used, budget, 1, 2) && TrAtMost(used, budget, 4, 5)) {
                    text = head + QStringLiteral(": Let op! Er zijn meer dan 50% van de uren gebruikt.");
                    UpdateMelding(5, 0, 56, client, 0, text);
                }
                if (TrAtLeast(used, budget, 4, 5) && TrAtMost(used, budget, 1, 1)) {
                    text = head + QStringLiteral(": Let op! Er zijn meer dan 80% van de uren gebruikt, ophoging aanvragen.");
                    UpdateMelding(5, 0, 56, client, 0, text);
                }
                // Drops the 50% and 80% texts, which go out as meldingen, so that the alert gets a
                // text from 100% on.
                text.clear();
                if (TrAtLeast(used, budget, 1, 1)) {
                    text = head + QStringLiteral(": Let op! Er zijn meer dan 100% van de uren gebruikt, ophoging aanvragen.");
                    UpdateMelding(5, 0, 56, client, 0, text);
                }
                UpdateAlert(5, traject, client, 56, text);
            }
            // The start depends on the status of the service, not on that of the trajectory: a
            // service with status 2, 3 or 4 starts nothing.
            if (TrWithin(today_, start, end) && service != 3 && service != 2 && service != 4) {
                UpdateMelding(5, 0, 41, client, 0,
                              QStringLiteral("Start traject: De UWV-jobcoaching beschikking van client ") + name +
                                  QStringLiteral(" is gestart op ") + dailycheck::Day(start) +
                                  QStringLiteral(". Status wordt op actief gezet."));
                WriteQuery(QStringLiteral("update uwvjobtraject set Status = 3 where Ident = :Ident"),
                           {{QStringLiteral("Ident"), traject}});
                // This write takes the service out of the condition above for the next run, so the
                // start is not reported again every day.
                WriteQuery(QStringLiteral("update uwvjob set Status = 3 where Client_Id = :Client"),
                           {{QStringLiteral("Client"), client}});
                HistItem(client, today_,
                         QStringLiteral("UWV-jobcoaching traject ") + TFBGProcs::UWVJob_TrajectToStr(TrInt(Q, "Traject")) +
                             QStringLiteral(" is gestart, de status is actief gezet"),
                         5);
            }
        }
        qWork1_->Close();
        if (previous != 0) SetUWVJobStatus(previous);
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckUWVJob>: ") + dailycheck::What(e));
    }
}

// --- projects ------------------------------------------------------------------------------------

void TNotesThread::CheckProject() {
    // Projects have no client and no service status to follow, so this check consists of the hours
    // comparison alone.
    try {
        // The query itself selects the projects running today, both dates included, which is why
        // the loop has no TrWithin test.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select Ident, Naam, BeginDatum, EindDatum, WeekBudget from ppt "
                                  "where BeginDatum <= :Today and EindDatum >= :Today order by Ident"),
                   {{QStringLiteral("Today"), today_}})) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                const db::Query& Q = *qWork1_;
                const int project = TrInt(Q, "Ident");
                const qint64 days = Q.FieldByName(QStringLiteral("BeginDatum")).AsDate().daysTo(
                    Q.FieldByName(QStringLiteral("EindDatum")).AsDate());
                // At least one week, however short the project.
                const qint64 week = TrMinutes(Q, "WeekBudget");
                // Ten hours a week over 14 days is 1200 minutes. For a project of 3 days the
                // formula would give 257 minutes; it gets the full 600 instead. This also keeps a
                // project of one day from having budget 0 and so no warning at all.
                const qint64 budget = days < 7 ? week : TrMulDiv(week, days, 7);
                // Takes all hours booked on the project, also any dated outside its period.
                const qint64 used = GetSourceUren(project, 4);
                const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
                QString text;
                if (TrAtLeast(used, budget, 4, 5) && TrAtMost(used, budget, 1, 1)) {
                    text = QStringLiteral("Urenverbruik: Project ") + naam +
                           QStringLiteral(": Let op! Er zijn meer dan 80% van de uren zijn gebruikt.");
                    // The client argument is 0 and the project goes in as the source, the reverse
                    // of the client trajectories above.
                    UpdateMelding(4, 0, 38, 0, project, text);
                }
                // Keeps the 80% text out of the alert, as in the other checks.
                text.clear();
                if (TrAtLeast(used, budget, 1, 1)) {
                    text = QStringLiteral("Urenverbruik: Project ") + naam +
                           QStringLiteral(": Let op! Er zijn meer dan 100% van de uren gebruikt.");
                    UpdateMelding(4, 0, 38, 0, project, text);
                }
                UpdateAlert(4, project, project, 38, text);
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckProject>: ") + dailycheck::What(e));
    }
}
