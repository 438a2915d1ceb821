// TNotesThread: the client checks: birthdays of clients in care, expired investigation and
// re-indication periods with the move from intake to request, clients without recent hours, the
// still-to-link flags of ended services and the linking of recent hours to their indication or
// trajectory.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <exception>

namespace {

// The birthday of someone born on Birth in Year; 29 February is 28 February in other years.
QDate ClBirthday(const QDate& Birth, int Year) {
    // For a valid Birth only 29 February can fail here, which is why the fallback is a fixed day:
    // 29-02-2012 gives 28-02-2025 but 29-02-2028. Callers must drop empty dates first.
    const QDate d(Year, Birth.month(), Birth.day());
    return d.isValid() ? d : QDate(Year, 2, 28);
}

// The service tables of the client checks with their client flag and product.
struct ClService {
    // Serves as table name, as join alias and as the suffix of the id_ and nk_ columns. It is put
    // into the SQL text unquoted, so it must be a plain identifier.
    const char* table;
    const char* flag;
    const char* status;  // alias of the row's status in the client list
    int product;
};
// Drives the joins and the loops that read them back. A further service also needs its flag in the
// fixed column list of ClClientListSql and a line in IsClientActive, which keeps its own list.
const ClService kClServices[] = {{"zin", "pZin", "stZin", 0},    {"omd", "pOMD", "stOMD", 6},
                                 {"pgb", "pPGB", "stPGB", 1},    {"job", "pJob", "stJob", 2},
                                 {"alg", "pAlg", "stAlg", 7},    {"uwv", "pUWV", "stUWV", 3},
                                 {"uwvjob", "pUWVJob", "stUWVJob", 5}};

// The active clients with their service flags, the status, key and link flag of each service row,
// and their project participation (count and latest end).
QString ClClientListSql() {
    // The project figures are subqueries rather than joins, so a client in three projects still
    // gives one row, with pptCount 3 and the latest of the three end dates.
    QString cols = QStringLiteral(
        "c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, c.GebDatum, c.pZin, c.pOMD, c.pPGB, c.pJob, "
        "c.pAlg, c.pUWV, c.pUWVJob, c.pPPT, "
        "(select count(*) from traject_deeln d where d.Client_Id = c.Ident) as pptCount, "
        "(select max(p.EindDatum) from traject_deeln d join ppt p on p.Ident = d.Traject_Id "
        "where d.Client_Id = c.Ident) as pptEind");
    QString joins;
    for (const ClService& s : kClServices) {
        const QString t = QString::fromLatin1(s.table);
        // For zin this adds "zin.Status as stZin, zin.Ident as id_zin, zin.NogKoppelen as nk_zin";
        // the readers build the same names from kClServices.
        cols += QStringLiteral(", %1.Status as %2, %1.Ident as id_%1, %1.NogKoppelen as nk_%1").arg(t, QString::fromLatin1(s.status));
        // A left join keeps clients who have no row in the service table. Their status is then
        // null, which the readers must test before using its number, since 0 is a real status.
        joins += QStringLiteral(" left join %1 %1 on %1.Client_Id = c.Ident").arg(t);
    }
    return QStringLiteral("select ") + cols + QStringLiteral(" from clienten c") + joins +
           QStringLiteral(" where c.Active = 1 order by c.Ident");
}

}  // namespace

// --- birthdays -----------------------------------------------------------------------------------

void TNotesThread::CheckVerjaardagClient() {
    // A failure is logged and ends this check only; it is not passed on to the caller.
    try {
        if (!SetSQL(*qWork1_, ClClientListSql())) return;
        // qWork1_ stays open during the whole loop, so whatever is called inside it must work on
        // other queries.
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const QDate birth = dailycheck::Date(Q, QStringLiteral("GebDatum"));
            if (dailycheck::IsEmpty(birth)) continue;
            // The birthday in the seven days from today, this year's or next year's.
            QDate day;
            // Next year is needed around New Year: on 29-12-2025 a birthday on 2 January has
            // passed for 2025, but 02-01-2026 lies within the window.
            for (int y : {today_.year(), today_.year() + 1}) {
                const QDate b = ClBirthday(birth, y);
                // The window holds today and the six days after it, so the text below counts from
                // 0 to 6 days.
                if (b >= today_ && b < today_.addDays(7)) {
                    day = b;
                    break;
                }
            }
            if (!day.isValid() || !IsClientActive(Q)) continue;
            const int client = Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
            const QString name = TFBGProcs::MakeClientName(Q);
            const QString when = dailycheck::Day(day) + QStringLiteral(" (over ") + QString::number(today_.daysTo(day)) +
                                 QStringLiteral(" dag(en)).");
            bool intake = false;
            for (const ClService& s : kClServices) {
                if (Q.FieldByName(QString::fromLatin1(s.flag)).AsInteger() != 1) continue;
                const db::Field& st = Q.FieldByName(QString::fromLatin1(s.status));
                // One flagged service with status 0 or 1 is enough, even when another is already
                // running: stZin 3 with stOMD 1 gives the intake text.
                if (!st.IsNull() && (st.AsInteger() == 0 || st.AsInteger() == 1)) intake = true;
            }
            // A flagged participant without any project counts as intake too. pptEind is null
            // then, so such a client passed IsClientActive through one of the seven services.
            if (Q.FieldByName(QStringLiteral("pPPT")).AsInteger() == 1 &&
                Q.FieldByName(QStringLiteral("pptCount")).AsInteger() == 0)
                intake = true;
            // The second text, when it applies, is the one that stays.
            const QString text = intake ? QStringLiteral("Verjaardag client ") + name + QStringLiteral(": ") + when +
                                              QStringLiteral(" Deze client is in Intake of in Aanvraag.")
                                        : QStringLiteral("Verjaardag: De verjaardag client ") + name + QStringLiteral(": ") + when;
            // The text contains the days left, so it differs on each day of the window. Birthdays
            // are written as a note only, without an alert.
            UpdateMelding(9, 0, 1, client, 0, text);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckVerjaardagClient>: ") + dailycheck::What(e));
    }
}

// --- investigation and re-indication periods, intake to request ----------------------------------

void TNotesThread::CheckInaanvragen() {
    if (Stopping()) return;
    // Product and table must belong together: CheckInaanvraag takes the flag and categories from
    // the number but reads and updates the table by its name.
    CheckInaanvraag(0, QStringLiteral("zin"));
    if (Stopping()) return;
    CheckInaanvraag(6, QStringLiteral("omd"));
}

// Handles each flagged client in three steps: the investigation period, the re-indication period
// and the move from status 0 to 1. The status is the one read with the list, so a client moved to
// request here is first judged on those periods in a following run.
void TNotesThread::CheckInaanvraag(int Product, const QString& Table) {
    try {
        // Every product other than 0 is treated as OMD, here and in the categories below, so only
        // 0 and 6 may be passed.
        const QString flag = Product == 0 ? QStringLiteral("pZin") : QStringLiteral("pOMD");
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, s.Ident as zpIdent, "
                                   "s.Status, s.GeenMeldingProces, s.EndDateOnderz, s.Herindicatie, s.DateHerIndGesprek, "
                                   "s.WMODate from %1 s join clienten c on c.Ident = s.Client_Id "
                                   "where c.Active = 1 and c.%2 = 1 order by c.Ident")
                        .arg(Table, flag)))
            return;
        const QString label = TFBGProcs::ProductToStr(Product);
        const int ng = TFBGProcs::ProdToNG(Product);
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int client = Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
            const int status = Q.FieldByName(QStringLiteral("Status")).AsInteger();
            const int herind = Q.FieldByName(QStringLiteral("Herindicatie")).AsInteger();
            const QDate endOnderz = dailycheck::Date(Q, QStringLiteral("EndDateOnderz"));
            const QDate gesprek = dailycheck::Date(Q, QStringLiteral("DateHerIndGesprek"));
            const QDate wmoDate = dailycheck::Date(Q, QStringLiteral("WMODate"));
            const QString name = TFBGProcs::MakeClientName(Q);

            // An empty date is no period that ran out.
            const int catOnderz = Product == 0 ? 8 : 14;
            QString text;
            // A period that ends today already counts as expired. Herindicatie must be 0 here and
            // non-zero in the test further down, so one row never gets both texts.
            if (status == 1 && Q.FieldByName(QStringLiteral("GeenMeldingProces")).AsInteger() == 0 &&
                !dailycheck::IsEmpty(endOnderz) && endOnderz <= today_ && herind == 0) {
                text = QStringLiteral("Onderzoekperiode: De ") + label + QStringLiteral("-Onderzoekperiode (in aanvraag) van client ") +
                       name + QStringLiteral(" is verlopen (datum einde onderzoekperiode is ") + dailycheck::Day(endOnderz) +
                       QStringLiteral(").");
                UpdateMelding(ng, 0, catOnderz, client, 0, text);
            }
            // Called with an empty text as well, because that is what removes an alert whose
            // condition has passed. Moving it into the block above would leave such alerts
            // standing.
            UpdateAlert(Product, 0, client, catOnderz, text);

            const int catHerind = Product == 0 ? 29 : 34;
            // The variable is reused; without this the investigation text would also be stored
            // under the re-indication category.
            text.clear();
            // The period runs 42 days from the interview: an interview on 01-03-2025 gives an end
            // of 12-04-2025, and the note appears from that day on.
            if (status == 1 && !dailycheck::IsEmpty(gesprek) && today_ >= gesprek.addDays(42) && herind != 0) {
                text = QStringLiteral("Herindicatie: De ") + label + QStringLiteral("-Herindicatieperiode (in aanvraag) van client ") +
                       name + QStringLiteral(" is verlopen (datum einde Herindicatieperiode is ") +
                       dailycheck::Day(gesprek.addDays(42)) + QStringLiteral(").");
                UpdateMelding(ng, 0, catHerind, client, 0, text);
            }
            UpdateAlert(Product, 0, client, catHerind, text);

            if (status == 0 && !dailycheck::IsEmpty(wmoDate) && wmoDate <= today_) {
                // The status and its history line go together.
                db::Transaction tx(*conn_);
                // The status is tested again in the update because the list may be out of date by
                // now; a row that has since left status 0 is not changed.
                WriteQuery(QStringLiteral("update %1 set Status = 1 where Ident = :Ident and Status = 0").arg(Table),
                           {{QStringLiteral("Ident"), Q.FieldByName(QStringLiteral("zpIdent")).AsInteger()}});
                // Without a changed row there is no history line. The count has to be read before
                // HistItem, which does a write of its own. The line is dated with WMODate, not
                // with the day of the run.
                if (qUpdate_->RowsAffected() == 1)
                    HistItem(client, wmoDate,
                             Product == 0 ? QStringLiteral("Status: De OZL 'In take' status aangepast in 'In Aanvraag' door orvat.")
                                          : QStringLiteral("Status: De OMD 'In take' status aangepast in 'In Aanvraag' door orvat."),
                             Product);
                tx.Commit();
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // Ends the check for this product only; CheckInaanvragen still goes on to the next one.
        Log(1, QStringLiteral("<TNotesThread.CheckInaanvraag>: ") + dailycheck::What(e));
    }
}

// --- clients without recent hours ----------------------------------------------------------------

void TNotesThread::CheckRegistraties() {
    // Each product here needs a case in the switch of CheckRegistratie, which returns without a
    // log line for a number it does not know.
    const struct {
        const char* table;
        int product;
    } kList[] = {{"zin", 0}, {"omd", 6}, {"pgb", 1}, {"alg", 7}, {"uwv", 3}};
    for (const auto& s : kList) {
        if (Stopping()) return;
        CheckRegistratie(QString::fromLatin1(s.table), s.product);
    }
}

// Takes each client's latest hours of one product and measures their age in days. Both warnings
// share one category, so the six-week text takes the place of the four-week text in the same
// alert.
void TNotesThread::CheckRegistratie(const QString& Table, int Product) {
    try {
        QString flag, hours;
        int cat = 0;
        switch (Product) {
            case 0: flag = QStringLiteral("pZin"); cat = 30; break;
            case 6: flag = QStringLiteral("pOMD"); cat = 36; break;
            case 1: flag = QStringLiteral("pPGB"); cat = 52; break;
            case 7: flag = QStringLiteral("pAlg"); cat = 78; break;
            case 3: flag = QStringLiteral("pUWV"); cat = 72; break;
            default: return;
        }
        // Products 0 and 6 have their hours in weeklogboek, the others in logboek; CheckLogboeken
        // makes the same split with its week field.
        hours = (Product == 0 || Product == 6) ? QStringLiteral("weeklogboek") : QStringLiteral("logboek");
        // The hours are an inner join, so a client who has never had hours for the product is not
        // in the list. Grouping gives one row per client, and max() is not affected if the joins
        // repeat a row.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, "
                                   "max(l.Datum) as LastDate from clienten c join %1 s on s.Client_Id = c.Ident "
                                   "join %2 l on l.Client_Id = c.Ident and l.Product = :Product "
                                   "where c.Active = 1 and c.%3 = 1 and s.Status = 3 "
                                   "group by c.Ident, c.Roepnaam, c.AchterNaamTV, c.AchterNaam order by c.Ident")
                        .arg(Table, hours, flag),
                    {{QStringLiteral("Product"), Product}}))
            return;
        const QString label = TFBGProcs::ProductToStr(Product);
        const int ng = TFBGProcs::ProdToNG(Product);
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int client = Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
            const QDate last = dailycheck::Date(Q, QStringLiteral("LastDate"));
            if (!last.isValid()) continue;
            const QString name = TFBGProcs::MakeClientName(Q);
            // The ISO week-year, as the hours tabs file weeks: Monday 29-12-2025 is week 1 of 2026.
            int weekYear = 0;
            const int week = last.weekNumber(&weekYear);
            const QString from = QString::number(week) + QStringLiteral("/") + QString::number(weekYear) +
                                 QStringLiteral(", Datum: ") + dailycheck::Day(last) + QStringLiteral(".");
            // Hours dated after today give a negative age and therefore no text.
            const qint64 age = last.daysTo(today_);
            QString text;
            // The longer limit is tested first, since an age above 42 is also above 28. Exactly 28
            // days gives no text, 29 to 42 days the first warning and 43 days the second.
            if (age > 42)
                text = QStringLiteral("Logboek registratie: Meer dan 6 weken geen ") + label + QStringLiteral("-registratie bij client ") +
                       name + QStringLiteral(". Registratie moeten worden toegevoegd over afgelopen periode vanaf Week/Jaar: ") + from;
            else if (age > 28)
                text = QStringLiteral("Logboek registratie: Meer dan 4 weken geen ") + label + QStringLiteral("-registratie bij client ") +
                       name + QStringLiteral(". Registratie toevoegen over afgelopen periode vanaf Week/Jaar: ") + from;
            if (!text.isEmpty()) UpdateMelding(ng, 0, cat, client, 0, text);
            // Recent hours leave the text empty, and this call then clears the alert of an earlier
            // day.
            UpdateAlert(Product, 0, client, cat, text);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckRegistratie>: ") + dailycheck::What(e));
    }
}

// --- still-to-link flags -------------------------------------------------------------------------

void TNotesThread::CheckClient() {
    // Works in two passes: the list is read to its end and closed, and only then are the flags
    // written, so no row changes under the open query. There is no transaction around the updates;
    // after a stop halfway, the flags not yet cleared are found again by the next run.
    try {
        if (!SetSQL(*qWork1_, ClClientListSql())) return;
        struct Clear {
            QString table;
            int ident;
        };
        QVector<Clear> clears;
        QVector<int> clients;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            const db::Query& Q = *qWork1_;
            for (const ClService& s : kClServices) {
                const QString t = QString::fromLatin1(s.table);
                if (Q.FieldByName(QString::fromLatin1(s.flag)).AsInteger() != 1) continue;
                const db::Field& st = Q.FieldByName(QString::fromLatin1(s.status));
                // Only status 4 clears the flag. Status 2, which IsClientActive also treats as not
                // active, keeps it.
                if (st.IsNull() || st.AsInteger() != 4) continue;
                if (Q.FieldByName(QStringLiteral("nk_") + t).AsInteger() != 1) continue;
                clears.append({t, Q.FieldByName(QStringLiteral("id_") + t).AsInteger()});
            }
            if (Q.FieldByName(QStringLiteral("pPPT")).AsInteger() == 1)
                clients << Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
        }
        qWork1_->Close();
        for (const Clear& c : clears) {
            if (Stopping()) return;
            WriteQuery(QStringLiteral("update %1 set NogKoppelen = 0 where Ident = :Ident").arg(c.table),
                       {{QStringLiteral("Ident"), c.ident}});
        }
        // Projects keep their link flag only where the installation has one.
        const db::Result col = conn_->Execute(
            QStringLiteral("select count(*) from information_schema.columns where table_schema = database() "
                           "and table_name = 'ppt' and column_name = 'NogKoppelen'"));
        // This return ends the whole method, so the service flags have to be handled before it.
        if (col.rows.isEmpty() || col.rows.first().value(0).toInt() == 0) return;
        for (int client : clients) {
            if (Stopping()) return;
            // The flag belongs to the project, so clearing it through one client clears it for all
            // its participants. A project ending today fails the strict comparison and loses its
            // flag.
            WriteQuery(QStringLiteral("update ppt p join traject_deeln d on d.Traject_Id = p.Ident set p.NogKoppelen = 0 "
                                      "where d.Client_Id = :Client and p.NogKoppelen = 1 "
                                      "and not (p.BeginDatum < :Today and p.EindDatum > :Today)"),
                       {{QStringLiteral("Client"), client}, {QStringLiteral("Today"), today_}});
        }
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckClient>: ") + dailycheck::What(e));
    }
}

// --- linking hours -------------------------------------------------------------------------------

void TNotesThread::CheckLogboeken() {
    // Each indication or trajectory is relinked in one transaction of its own (declared and
    // blocked hours stay where they are); a logout is honoured between them. An error ends the run.
    struct Item {
        // source is the key of the indication or trajectory row, and product tells which kind it
        // is: 7 for algtraject, 3 for uwvtraject, 5 for uwvjobtraject, otherwise the ZinPGB of
        // indhistory.
        int client, source, product;
        // Two periods: bdate to edate may be wider than the row's own period, which is btraject to
        // etraject. For indications and uwvjobtraject they are equal. The items are filled by
        // position, so the order of these fields matters.
        QDate bdate, edate, btraject, etraject;
        bool week;
    };
    // Filled completely before the first relink. The order of the queries and of their rows is
    // also the order in which the relinks run.
    QVector<Item> items;
    const db::Params since{{QStringLiteral("Today"), today_}};
    // d and i read the row qWork1_ stands on at that moment, so they are only of use inside the
    // loops that follow a call of list.
    auto d = [this](const char* f) { return dailycheck::Date(*qWork1_, QString::fromLatin1(f)); };
    auto i = [this](const char* f) { return qWork1_->FieldByName(QString::fromLatin1(f)).AsInteger(); };
    auto list = [&](const QString& sql) {
        qWork1_->Close();
        qWork1_->SetSQL(sql);
        qWork1_->Params().ClearValues();
        qWork1_->Params().SetValues(since);
        qWork1_->Open();
    };

    // Takes indications still running or ended at most 365 days ago: on 10-06-2025 that is an end
    // from 10-06-2024 on. The latest end goes first, then the higher rate, then the newest row.
    list(QStringLiteral("select Ident, Client_Id, ZinPGB, BeginDate, EndDate from indhistory where Deleted = 0 "
                        "and ZinPGB in (0, 6) and EndDate >= :Today - interval 365 day "
                        "order by EndDate desc, UurTarief desc, Ident desc"));
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next())
        items.append({i("Client_Id"), i("Ident"), i("ZinPGB"), d("BeginDate"), d("EndDate"), d("BeginDate"), d("EndDate"), true});
    list(QStringLiteral("select Ident, Client_Id, ZinPGB, BeginDate, EndDate from indhistory where Deleted = 0 "
                        "and ZinPGB in (1, 2) and EndDate >= :Today - interval 365 day "
                        "order by EndDate desc, UurTarief desc, Ident desc"));
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next())
        items.append({i("Client_Id"), i("Ident"), i("ZinPGB"), d("BeginDate"), d("EndDate"), d("BeginDate"), d("EndDate"), false});
    // Chosen by the begin date, unlike the other lists, so a trajectory without an end date can be
    // included too.
    list(QStringLiteral("select Ident, Client_Id, amDatum, BeginDate, EndDate from algtraject where Deleted = 0 "
                        "and BeginDate >= :Today - interval 365 day "
                        "order by BeginDate desc, Ident desc"));
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
        const QDate end = d("EndDate");
        // The wider period starts at amDatum and runs three months past the end, so an end of
        // 30-11-2025 becomes 28-02-2026. An empty end is passed on as it is, because adding months
        // to the stored "no date" would turn it into an ordinary date.
        items.append({i("Client_Id"), i("Ident"), 7, d("amDatum"), dailycheck::IsEmpty(end) ? end : end.addMonths(3), d("BeginDate"), end,
                      false});
    }
    list(QStringLiteral("select Ident, Client_Id, InTakeDate, BeschikkingStart, BeschikkingEind from uwvtraject "
                        "where Beschikking <> 0 and BeschikkingEind >= :Today - interval 365 day "
                        "order by BeschikkingEind desc, Ident desc"));
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
        const QDate intake = d("InTakeDate"), start = d("BeschikkingStart"), end = d("BeschikkingEind");
        // The wider period starts at the intake when that precedes the decision: intake
        // 03-02-2025, start 01-03-2025 and end 31-08-2025 give 03-02-2025 to 30-11-2025.
        items.append({i("Client_Id"), i("Ident"), 3, intake.isValid() && intake < start ? intake : start,
                      dailycheck::IsEmpty(end) ? end : end.addMonths(3), start, end, false});
    }
    list(QStringLiteral("select Ident, Client_Id, BeschikkingStart, BeschikkingEind from uwvjobtraject "
                        "where Beschikking <> 0 and BeschikkingEind >= :Today - interval 365 day "
                        "order by BeschikkingEind desc, Ident desc"));
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next())
        items.append({i("Client_Id"), i("Ident"), 5, d("BeschikkingStart"), d("BeschikkingEind"), d("BeschikkingStart"),
                      d("BeschikkingEind"), false});
    qWork1_->Close();

    for (const Item& it : items) {
        if (Stopping()) return;
        const TFCvsComProc::TRelinkResult r =
            it.week ? TFCvsComProc::Check_WeekLogboek(*qWork2_, *qWork3_, it.client, it.source, it.product, it.bdate,
                                                      it.edate, it.btraject, it.etraject)
                    : TFCvsComProc::Check_Logboek(*qWork2_, *qWork3_, it.client, it.source, it.product, it.bdate,
                                                  it.edate, it.btraject, it.etraject);
        // Nothing in this method catches this, so the remaining items are skipped; those already
        // relinked keep their result, having had their own transactions.
        if (!r.Ok) throw db::DbError(r.Error);
        // Optional hook, called only after a successful relink and before the next item starts.
        if (AfterRelink) AfterRelink(it.product, it.source);
    }
}
