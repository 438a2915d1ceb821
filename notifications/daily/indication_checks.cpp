// TNotesThread: the indication checks of the OZL, OMD and contract services (status, end of care,
// youth registration, hour bundles, interviews) and the reminders of allocation requests that wait
// for an answer and of requests being prepared.
#include "notifications/daily/notes_thread.h"

#include "core/procs/bg_procs.h"
#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <cmath>
#include <exception>

namespace {

// Fractions of a bundle are compared with this margin, so 8 of 10 hours is 80% however the
// division rounds.
constexpr double kIndEps = 1e-9;

// Pieces and euros are no time.
bool IndIsTimeUnit(int Eh) { return Eh != 82 && Eh != 83 && Eh != 84; }

// Picks the note category of the service being checked, so one piece of code can serve several
// products. Product 0 takes the first number, 6 the second and other values the third: IndCat(6,
// 24, 25, 28) gives 25.
int IndCat(int Product, int Ozl, int Omd, int Contract) {
    if (Product == 0) return Ozl;
    if (Product == 6) return Omd;
    return Contract;
}

// Supplies the word for the kind of request used in the overdue-interview texts. A value outside 1
// to 3 falls back to the general word, so the sentence stays readable.
QString IndKindWord(int Herindicatie) {
    switch (Herindicatie) {
        case 1: return QStringLiteral("herindicatie");
        case 2: return QStringLiteral("indicatieverhoging");
        case 3: return QStringLiteral("herindicatieverlaging");
        default: return QStringLiteral("indicatie");
    }
}

// One row of the service-and-indication list, as read when the list was opened.
struct IndRow {
    // The later steps of a row test these values and not the database. An update made in one step
    // therefore does not change what the next steps of the same run see: status stays 3 here even
    // after the row was set to 1.
    int client = 0, zpIdent = 0, status = 0, uitzorg = 0, gereed = 0, herind = 0;
    QDate uitzorgDate, dateAanvraag, dateGesprek;
    // Idents of the responsibles. The checks skip 0 and lower as not filled in.
    int verantw[5] = {0, 0, 0, 0, 0};
    // eh and tw keep their 0 when the list was opened without the allocation columns.
    int indId = 0, freq = 0, eh = 0, opdr = 0, oIdent = 0, volwassen = 1, tw = 0;
    double aantal = 0;
    QDate begin, end;
    QString name;
};

// Copies the current row of the open list into an IndRow. withAllocation must have the same value
// as in the IndListSql call that opened the list, because twStatus and Eh are selected only when
// it is true.
IndRow IndReadRow(db::Query& Q, bool withAllocation) {
    auto i = [&Q](const char* f) { return Q.FieldByName(QString::fromLatin1(f)).AsInteger(); };
    auto d = [&Q](const char* f) { return dailycheck::Date(Q, f); };
    IndRow r;
    r.client = i("clIdent");
    r.zpIdent = i("zpIdent");
    r.status = i("Status");
    r.uitzorg = i("UitZorg");
    r.gereed = i("UitzorgGereed");
    r.herind = i("Herindicatie");
    r.uitzorgDate = d("UitZorgDate");
    r.dateAanvraag = d("DateAanvraag");
    r.dateGesprek = d("DateHerindGesprek");
    // The columns are numbered from 1 and the array from 0, so Verantw1_Id lands in verantw[0] and
    // Verantw5_Id in verantw[4].
    for (int n = 0; n < 5; ++n) r.verantw[n] = Q.FieldByName(QStringLiteral("Verantw%1_Id").arg(n + 1)).AsInteger();
    r.indId = i("IndId");
    r.freq = i("Frequentie");
    r.opdr = i("Opdr_Id");
    r.oIdent = i("O_Ident");
    r.volwassen = i("Volwassen");
    r.aantal = Q.FieldByName(QStringLiteral("Aantal")).AsFloat();
    r.begin = d("BeginDate");
    r.end = d("EndDate");
    if (withAllocation) {
        r.tw = i("twStatus");
        r.eh = i("Eh");
    }
    r.name = TFBGProcs::MakeClientName(Q);
    return r;
}

// Builds the list with one row per indication, on which the service columns of the client repeat.
// Table and Flag become part of the SQL text itself, so they must be fixed names from the code;
// the product is left as the parameter :Product for the caller to bind.
QString IndListSql(const QString& Table, const QString& Flag, bool withAllocation) {
    QString sql = QStringLiteral(
        "select c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, s.Ident as zpIdent, s.Status, "
        "s.Uitzorg as UitZorg, s.UitzorgGereed, s.UitzorgDate as UitZorgDate, s.Herindicatie, s.DateAanvraag, "
        "s.DateHerIndGesprek as DateHerindGesprek, s.Verantw1_Id, s.Verantw2_Id, s.Verantw3_Id, s.Verantw4_Id, "
        "s.Verantw5_Id, i.Ident as IndId, i.BeginDate, i.EndDate, i.Aantal, i.Frequentie, i.Opdr_Id, i.O_Ident, "
        "i.Volwassen");
    if (withAllocation) sql += QStringLiteral(", i.twStatus, i.Eh");
    sql += QStringLiteral(" from %1 s join clienten c on c.Ident = s.Client_Id "
                          "join indhistory i on i.Client_Id = c.Ident "
                          "where c.Active = 1 and i.Deleted = 0 and c.%2 = 1 and i.ZinPGB = :Product")
               .arg(Table, Flag);
    // Indications with twStatus 0 or 8 drop out here, and so does a null, since SQL does not count
    // a comparison with null as true. The client's first row is then the latest of those that
    // remain.
    if (withAllocation) sql += QStringLiteral(" and i.twStatus <> 0 and i.twStatus <> 8");
    // The loops depend on this order. Rows of one client must be adjacent for the comparison with
    // lastClient to work, and the indication that ends last must come first. Of two indications
    // ending 31 December 2023 and 31 December 2024, the second is read first and decides about the
    // end of care.
    sql += QStringLiteral(" order by c.Ident, i.EndDate desc, i.Ident desc");
    return sql;
}

}  // namespace

// Runs the three services one after the other on the shared work queries, so a list must be
// finished before the next one opens. A stop request is looked at before each service and again
// inside the loops, between rows.
void TNotesThread::CheckIndicaties() {
    if (Stopping()) return;
    CheckWMOInd(QStringLiteral("zin"), QStringLiteral("OZL"), 0);
    if (Stopping()) return;
    CheckWMOInd(QStringLiteral("omd"), QStringLiteral("OMD"), 6);
    if (Stopping()) return;
    CheckIndConJob(QStringLiteral("pgb"), QStringLiteral("Contract"), 1);
}

// Tells whether the client has an indication for the product that covers today, with begin and end
// day both included and rows with a Budget other than 0 left out. It uses qWork2_, because the
// callers are still walking through their list on qWork1_.
bool TNotesThread::HasRunningIndication(int ClientId, int Product) {
    QString sql = QStringLiteral(
        "select Ident from indhistory where Client_Id = :Client and ZinPGB = :Product and Deleted = 0 and Budget = 0 "
        "and BeginDate <= :Today and EndDate >= :Today");
    // For OZL and OMD an indication must also be past the waiting for its allocation, so 1 and 2
    // do not count as running. With 5 or 6, where a change was asked for, it still does. Contract
    // indications are judged without twStatus.
    if (Product == 0 || Product == 6) sql += QStringLiteral(" and twStatus not in (0, 8, 1, 2)");
    const bool found = SetSQL(*qWork2_, sql,
                              {{QStringLiteral("Client"), ClientId},
                               {QStringLiteral("Product"), Product},
                               {QStringLiteral("Today"), today_}});
    qWork2_->Close();
    return found;
}

// Walks through the indications of OZL or OMD. Steps marked by first act once per client, on the
// latest indication, and the others on each row. Service changes go straight to the database, with
// a history item where one is written, while notes and alerts carry the message to the staff.
void TNotesThread::CheckWMOInd(const QString& Table, const QString& Label, int Product) {
    try {
        const QString flag = Table == QLatin1String("zin") ? QStringLiteral("pZin") : QStringLiteral("pOMD");
        if (!SetSQL(*qWork1_, IndListSql(Table, flag, true), {{QStringLiteral("Product"), Product}})) return;
        const QString prod = TFBGProcs::ProductToStr(Product);
        const int ng = TFBGProcs::ProdToNG(Product);
        // Notes are filed under the note group from ProdToNG, whereas the alerts below take the
        // product number itself. Keep the two apart when adding a step.
        auto note = [&](int cat, int client, const QString& text) { UpdateMelding(ng, 0, cat, client, 0, text); };
        // Starts at a value unlike a client ident, so the first row of the list counts as a new
        // client.
        int lastClient = -1;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            // Stopping is tested between rows and not within one, so a stop request does not
            // separate a status change from its history item and note.
            if (Stopping()) return;
            const IndRow r = IndReadRow(*qWork1_, true);
            const bool first = r.client != lastClient;
            // Both end days belong to the indication: one that runs from 1 March to 31 May is in
            // range on 31 May and out of range on 1 June.
            const bool inRange = r.begin <= today_ && today_ <= r.end;
            // These are the states in which an answer is still awaited. CheckToewijzing reminds
            // about the same four: 1 and 2 for a request for allocation, 5 and 6 for a request for
            // change.
            const bool requested = r.tw == 1 || r.tw == 2 || r.tw == 5 || r.tw == 6;
            QString text;

            // 1. End of care set while the service is in care.
            if (first && r.uitzorg != 0 &&
                (r.status == 0 || r.status == 1 || (r.status == 3 && r.begin >= r.uitzorgDate))) {
                // With status 3 the flag is cleared only if the latest indication begins on or
                // after the end-of-care date. End of care on 1 March and a begin on 1 April means
                // that care was resumed; an indication that began on 1 January leaves the flag
                // alone, as it is the one that is ending.
                WriteQuery(QStringLiteral("update %1 set Uitzorg = 0, UitzorgGereed = 0 where Ident = :Ident").arg(Table),
                           {{QStringLiteral("Ident"), r.zpIdent}});
                HistItem(r.client, today_,
                         QStringLiteral("In-zorg: De ") + Label +
                             QStringLiteral(" uit-zorg indicatie is afgezet door orvat omdat de client-status in-zorg is."),
                         Product);
            }

            // 2. Youth registration of the responsibles.
            const int catJeugd = IndCat(Product, 85, 117, 118);
            text.clear();
            // The status is the one read with the list. An indication that step 4 starts in this
            // run is therefore tested for youth registration in the next run, when status 3 is
            // read.
            if (r.volwassen == 0 && inRange && r.status == 3) {
                bool any = false;
                // One registered responsible is enough, and after the first hit no further lookups
                // are made. If none of the five is filled in, any stays false and the note is
                // written as well.
                for (int v : r.verantw) any = any || (v > 0 && HasYouthRegistration(v));
                if (!any) {
                    text = QStringLiteral("Jeugdregistratie: Voor de ") + prod + QStringLiteral("-jeugdindicatie van client ") +
                           r.name + QStringLiteral(" is geen verantwoordelijke met jeugdregistratie (SKJ) toegewezen.");
                    note(catJeugd, r.client, text);
                }
            }
            // Called for adults and for rows without a problem too, then with an empty text, so
            // that an alert from an earlier run does not stay after its cause is gone. The other
            // steps follow the same pattern.
            UpdateAlert(Product, r.indId, r.client, catJeugd, text);

            // 3. Hour bundle.
            const int catBundel = IndCat(Product, 33, 97, 0);
            // Declared outside the bundle test because step 4 reads it. It stays 0 for an
            // indication without an hour bundle, which can then start without this limit.
            double used = 0;
            text.clear();
            // The test on aantal also protects the division below from a zero. The begin date is
            // not tested, so a bundle that has yet to begin is counted as well.
            if (today_ <= r.end && r.aantal > 0 && r.freq == 6 && IndIsTimeUnit(r.eh)) {
                QString expr = QStringLiteral("DirecteUren");
                // Looks up whether indirect and travel time count towards the bundle. If the
                // service is not found, known is false, the fields are not read and both kinds of
                // time are counted.
                const bool known = SetSQL(*qWork2_,
                                          QStringLiteral("select IndirecteTijdDecl, ReisTijdDeclareren from ondersteuning "
                                                         "where Ident = :Ident"),
                                          {{QStringLiteral("Ident"), r.oIdent}});
                if (!known || qWork2_->FieldByName(QStringLiteral("IndirecteTijdDecl")).AsInteger() == 1)
                    expr += QStringLiteral(" + IndirecteUren");
                if (!known || qWork2_->FieldByName(QStringLiteral("ReisTijdDeclareren")).AsInteger() == 1)
                    expr += QStringLiteral(" + ReisUren");
                // Both flags must have been read by now, since the next query reuses qWork2_ and
                // replaces their row. Minutes stay 0 if that query gives no row.
                qint64 minutes = 0;
                // The log holds hours; the sum is rounded to whole minutes in the database, so 7.5
                // hours arrive as 450. Without log lines coalesce turns the null sum into 0. expr
                // is put together from fixed column names, which is why it may go into the SQL
                // text.
                if (SetSQL(*qWork2_,
                           QStringLiteral("select round(coalesce(sum(%1), 0) * 60) as Minuten from weeklogboek "
                                          "where Client_Id = :Client and Product = :Product and Ind_Id = :Ind "
                                          "and Datum >= :BDate and Datum <= :EDate")
                               .arg(expr),
                           {{QStringLiteral("Client"), r.client},
                            {QStringLiteral("Product"), Product},
                            {QStringLiteral("Ind"), r.indId},
                            {QStringLiteral("BDate"), r.begin},
                            {QStringLiteral("EDate"), r.end}}))
                    minutes = qWork2_->FieldByName(QStringLiteral("Minuten")).AsLargeInt();
                qWork2_->Close();
                // Converts the used time to the unit of the indication and divides by the size of
                // the bundle. If that unit is the hour, 480 minutes on a bundle of 10 give 8 / 10
                // = 0.8, just enough for the first warning.
                used = TFBGProcs::WMO_HoursToEh(r.eh, minutes / 60.0) / r.aantal;
                // Warns from 80% up to and including 100%, with the percentage rounded to a whole
                // number: 0.846 is shown as 85%. Above 100% this text is not used.
                if (used >= 0.8 - kIndEps && used <= 1 + kIndEps) {
                    text = QStringLiteral("Urenbundel: Van de ") + prod + QStringLiteral("-indicatie urenbundel van client ") +
                           r.name + QStringLiteral(" is al ") + QString::number(std::llround(used * 100)) +
                           QStringLiteral("% gebruikt.");
                    note(catBundel, r.client, text);
                }
                // At exactly 100% with status 3 this block follows the one above. Its text then
                // replaces the percentage text, and the alert below receives this one.
                if (used >= 1 - kIndEps && r.status == 3) {
                    // Takes the client out of the active status. Because r.status 3 is required,
                    // the change, its history item and this note do not come back on the next run,
                    // when status 1 is read.
                    WriteQuery(QStringLiteral("update %1 set Status = 1 where Client_Id = :Client").arg(Table),
                               {{QStringLiteral("Client"), r.client}});
                    text = QStringLiteral("Urenbundel: Van de ") + prod + QStringLiteral("-indicatie urenbundel van client ") +
                           r.name +
                           QStringLiteral(" is al meer dan 100% gebruikt. De status wordt op 'In aanvraag' gezet.");
                    HistItem(r.client, today_, text, Product);
                    note(catBundel, r.client, text);
                }
            }
            UpdateAlert(Product, r.indId, r.client, catBundel, text);

            // 4. Start of the indication.
            if (inRange && (r.status == 5 || r.status == 0 || r.status == 1) && r.tw != 1 && r.tw != 2 &&
                used < 1 - kIndEps) {
                // The limit on used prevents a tug of war: a client put on status 1 for a full
                // bundle would otherwise be made active again by the same indication. Allocations
                // still awaited, 1 and 2, do not start either. This step is not tied to the first
                // row, so a current indication can start while a later one is already registered
                // for next year.
                WriteQuery(QStringLiteral("update %1 set Uitzorg = 0, UitzorgGereed = 0, Status = 3 where Client_Id = :Client")
                               .arg(Table),
                           {{QStringLiteral("Client"), r.client}});
                HistItem(r.client, today_,
                         QStringLiteral("Status: De ") + Label +
                             QStringLiteral("-status is op 'Actief' gezet door orvat omdat de indicatie begint."),
                         Product);
                QString t = QStringLiteral("Start indicatie: De ") + prod + QStringLiteral("-indicatie van client ") + r.name +
                            QStringLiteral(" is gestart. Status is naar 'Actief' gewijzigd.");
                // The sentence about the start message is left out when twStatus is 4.
                if (r.tw != 4) t += QStringLiteral(" Startbericht kan verstuurd worden.");
                note(IndCat(Product, 24, 25, 28), r.client, t);
            }

            // 5. A change or re-indication asked for without a running allocated indication.
            if (first && r.status == 3 && !inRange && (requested || r.herind != 0) &&
                !HasRunningIndication(r.client, Product)) {
                // HasRunningIndication stands last in the condition, so its query runs only when
                // the rest holds. It is needed because the latest indication may lie in the future
                // while an older one still covers today; in that case the client stays active.
                WriteQuery(QStringLiteral("update %1 set Status = 1 where Client_Id = :Client").arg(Table),
                           {{QStringLiteral("Client"), r.client}});
                HistItem(r.client, today_,
                         Label + QStringLiteral(" status op 'In Aanvraag' gezet door orvat omdat er een verzoek om "
                                                "wijziging/herindicatie is ingedient."),
                         Product);
                note(IndCat(Product, 2, 3, 4), r.client,
                     QStringLiteral("Wijziging/herindicatie: Voor de ") + prod + QStringLiteral("-indicatie van client ") +
                         r.name +
                         QStringLiteral(" is een verzoek om wijziging/herindicatie ingedient. De status is naar "
                                        "'In aanvraag' gewijzigd."));
            }

            // 6. The indication interview is overdue.
            const int catGesprek = IndCat(Product, 54, 104, 105);
            text.clear();
            // The four weeks include the 28th day: a request of 1 March is overdue from 29 March,
            // as long as no interview date is filled in. A request without a valid date is passed
            // over. If step 5 has just set the status to 1, r.status is still 3 and the reminder
            // goes out in this run; in the next it does not.
            if (r.herind != 0 && r.dateAanvraag.isValid() && today_ >= r.dateAanvraag.addDays(28) &&
                dailycheck::IsEmpty(r.dateGesprek) && r.status == 3) {
                text = QStringLiteral("Indicatiegesprek: ") + dailycheck::Day(r.dateAanvraag) + QStringLiteral(" ") + prod +
                       QStringLiteral("-") + IndKindWord(r.herind) + QStringLiteral(" aangevraagd voor client (") + r.name +
                       QStringLiteral(")") +
                       QStringLiteral(" is inmiddels 4 weken geleden. Bellen met lokale toegang om te komen tot een "
                                      "indicatiegesprek.");
                note(catGesprek, r.client, text);
            }
            UpdateAlert(Product, r.indId, r.client, catGesprek, text);

            // 7. End of the indication and end of care, judged by the client's latest indication.
            if (first) {
                const int catEinde = IndCat(Product, 17, 18, 22);
                QString noteText, histText;
                // Strictly after the end date, so the last day still counts as care. An open
                // request or re-indication keeps the client out of this step; such clients belong
                // to step 5, and the two cannot both act on one row.
                if (today_ > r.end && !requested && r.herind == 0 && (r.status == 2 || r.status == 3)) {
                    // Compares with the end-of-care date as it was read, not with the date that
                    // the update below may write.
                    const bool past = today_ >= r.uitzorgDate;
                    if (r.uitzorg == 0) {
                        // First run after the end. With an end on 31 May the flag is set on 1 June
                        // with 31 May as its date. Later runs then read Uitzorg 1 and a date in
                        // the past, and continue with the branches below. Status 2 is left as it
                        // is, so the second placeholder is then empty.
                        WriteQuery(QStringLiteral("update %1 set Uitzorg = 1, UitzorgDate = :End%2 where Ident = :Ident")
                                       .arg(Table, r.status == 2 ? QString() : QStringLiteral(", Status = 3")),
                                   {{QStringLiteral("End"), r.end}, {QStringLiteral("Ident"), r.zpIdent}});
                        noteText = QStringLiteral("Einde indicatie: De ") + prod + QStringLiteral("-indicatie van client ") +
                                   r.name + QStringLiteral(" is afgelopen op ") + dailycheck::Day(r.end) +
                                   QStringLiteral(". Uit-zorg indicatie is aangezet. Uit-zorg reden opgeven en gereed melden.");
                        histText = QStringLiteral("Uit-Zorg: ") + Label +
                                   QStringLiteral(" indicatie 'Uit-zorg' aangezet door orvat omdat de indicatie is afgelopen.");
                        note(catEinde, r.client, noteText);
                    }
                    // The last stage: once the end of care is reported complete and its date has
                    // been reached, the service goes to status 4. The outer condition accepts only
                    // 2 and 3, so later runs pass this client by. These texts replace those of the
                    // branch above if both apply.
                    if (r.gereed == 1 && past && r.status != 4) {
                        WriteQuery(QStringLiteral("update %1 set Status = 4 where Ident = :Ident").arg(Table),
                                   {{QStringLiteral("Ident"), r.zpIdent}});
                        noteText = QStringLiteral("Uit-zorg: Client ") + r.name + QStringLiteral(" is uit-zorg gemeld (") +
                                   dailycheck::Day(r.uitzorgDate) + QStringLiteral(") voor product ") + Label +
                                   QStringLiteral(". Status is inactief gezet.");
                        histText = QStringLiteral("Uit-zorg: De ") + Label +
                                   QStringLiteral(" Status is inactief gezet door orvat omdat de client Uit-zorg gemeld is.");
                    }
                    // The stage in between, repeated on each run until the end of care is reported
                    // complete. It changes nothing in the service and leaves histText empty, so no
                    // history item is written for it.
                    if (r.uitzorg == 1 && r.gereed == 0 && past && r.status != 4) {
                        noteText = QStringLiteral("Uit-zorg: Client ") + r.name + QStringLiteral(" is uit-zorg gemeld (") +
                                   dailycheck::Day(r.uitzorgDate) + QStringLiteral(") voor product ") + Label +
                                   QStringLiteral(". De uitzorg procedure moet nog worden afgerond; Uit-zorg reden opgeven en "
                                                  "gereed melden.");
                    }
                    // The note must be written before noteText is cleared below: completing the
                    // end of care is still announced once as a note, while the alert call gets an
                    // empty text.
                    if (!noteText.isEmpty()) {
                        if (!histText.isEmpty()) HistItem(r.client, today_, histText, Product);
                        note(catEinde, r.client, noteText);
                    }
                    // A completed end of care keeps no alert.
                    if (r.gereed == 1 && past) noteText.clear();
                }
                // Stands inside the test on first, so this alert hangs on the latest indication of
                // the client; older ones get no call for this category.
                UpdateAlert(Product, r.indId, r.client, catEinde, noteText);
            }
            lastClient = r.client;
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // An error ends the check for the remaining clients of this service, but it is logged and
        // not passed on, so CheckIndicaties goes on with the next service.
        Log(1, QStringLiteral("<TNotesThread.CheckWMOInd>: ") + dailycheck::What(e));
    }
}

// The contract counterpart of CheckWMOInd. There is no allocation and no hour bundle here, so
// requests are recognised by Herindicatie alone. The category numbers are written out and match
// the third argument of the IndCat calls there; change them in both places.
void TNotesThread::CheckIndConJob(const QString& Table, const QString& Label, int Product) {
    try {
        if (!SetSQL(*qWork1_, IndListSql(Table, QStringLiteral("pPGB"), false), {{QStringLiteral("Product"), Product}}))
            return;
        const QString prod = TFBGProcs::ProductToStr(Product);
        const int ng = TFBGProcs::ProdToNG(Product);
        auto note = [&](int cat, int client, const QString& text) { UpdateMelding(ng, 0, cat, client, 0, text); };
        int lastClient = -1;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            // False as in the IndListSql call above: the list has no twStatus or Eh column to
            // read.
            const IndRow r = IndReadRow(*qWork1_, false);
            const bool first = r.client != lastClient;
            const bool inRange = r.begin <= today_ && today_ <= r.end;
            QString text;

            // 1. End of care set while the service is in care.
            if (first && r.uitzorg != 0 &&
                (r.status == 0 || r.status == 1 || (r.status == 3 && r.begin >= r.uitzorgDate))) {
                WriteQuery(QStringLiteral("update %1 set Uitzorg = 0, UitzorgGereed = 0 where Ident = :Ident").arg(Table),
                           {{QStringLiteral("Ident"), r.zpIdent}});
                HistItem(r.client, today_,
                         QStringLiteral("In-zorg: De ") + Label +
                             QStringLiteral(" uit-zorg indicatie is afgezet door orvat omdat de client-status in-zorg is."),
                         Product);
            }

            // 2. Start of the indication (a waiting list is not started here).
            if (inRange && (r.status == 0 || r.status == 1)) {
                // Goes by Client_Id and also wipes an earlier end of care, so that the client who
                // becomes active again does not carry an old flag into step 6.
                WriteQuery(QStringLiteral("update %1 set Uitzorg = 0, UitzorgGereed = 0, Status = 3 where Client_Id = :Client")
                               .arg(Table),
                           {{QStringLiteral("Client"), r.client}});
                HistItem(r.client, today_,
                         QStringLiteral("Start indicatie: De ") + Label +
                             QStringLiteral(" status is op 'Actief' gezet door orvat omdat de indicatie begint."),
                         Product);
                note(28, r.client,
                     QStringLiteral("Start indicatie: De ") + prod + QStringLiteral("-indicatie van client ") + r.name +
                         QStringLiteral(" is gestart. Status is naar 'Actief' gewijzigd."));
            }

            // 3. Youth registration of the responsibles.
            text.clear();
            // Uses the status from the list, so a youth indication started in step 2 is checked
            // from the next run on.
            if (r.volwassen == 0 && inRange && r.status == 3) {
                bool any = false;
                for (int v : r.verantw) any = any || (v > 0 && HasYouthRegistration(v));
                if (!any) {
                    text = QStringLiteral("Jeugdregistratie: Voor de ") + prod + QStringLiteral("-jeugdindicatie van client ") +
                           r.name + QStringLiteral(" is geen verantwoordelijke met jeugdregistratie (SKJ) toegewezen.");
                    note(118, r.client, text);
                }
            }
            UpdateAlert(Product, r.indId, r.client, 118, text);

            // 4. A re-indication asked for without a running indication.
            if (first && r.status == 3 && !inRange && r.herind != 0 && !HasRunningIndication(r.client, Product)) {
                // Acts once: the next run reads status 1 and the condition fails. When the new
                // indication begins, step 2 brings the status back to 3.
                WriteQuery(QStringLiteral("update %1 set Status = 1 where Client_Id = :Client").arg(Table),
                           {{QStringLiteral("Client"), r.client}});
                HistItem(r.client, today_,
                         Label + QStringLiteral(" status op 'In Aanvraag' gezet door orvat omdat een herindicatie is aangevraagd."),
                         Product);
                const QString head = QStringLiteral("Herindicatie: Voor de ") + prod + QStringLiteral("-indicatie van client ") + r.name;
                QString t;
                // A 0 cannot arrive here, because the condition above asks for a Herindicatie. The
                // default catches values outside 1 to 3.
                switch (r.herind) {
                    case 1: t = head + QStringLiteral(" is een herindicatie aangevraagd. De status is naar 'In aanvraag' gewijzigd."); break;
                    case 2: t = head + QStringLiteral(" is een Verhoging aangevraagd. De status is naar 'In aanvraag' gewijzigd."); break;
                    case 3: t = head + QStringLiteral(" is een Verlaging aangevraagd. De status is naar 'In aanvraag' gewijzigd."); break;
                    default: t = QStringLiteral("Mededeling is onbekend"); break;
                }
                note(4, r.client, t);
            }

            // 5. The re-indication interview is overdue.
            text.clear();
            // Counts from the request date, the 28th day included, and stops as soon as an
            // interview date is filled in or the status is no longer 3. The empty text then goes
            // to the alert.
            if (r.herind != 0 && r.dateAanvraag.isValid() && today_ >= r.dateAanvraag.addDays(28) &&
                dailycheck::IsEmpty(r.dateGesprek) && r.status == 3) {
                text = QStringLiteral("Herindicatiegesprek: Op ") + dailycheck::Day(r.dateAanvraag) + QStringLiteral(" is ") + prod +
                       QStringLiteral("-") + IndKindWord(r.herind) + QStringLiteral(" aangevraagd voor client (") + r.name +
                       QStringLiteral(")") +
                       QStringLiteral(" en dat is inmiddels 4 weken geleden. Bellen met lokale toegang om te komen tot een "
                                      "indicatiegesprek.");
                note(105, r.client, text);
            }
            UpdateAlert(Product, r.indId, r.client, 105, text);

            // 6. End of the indication and end of care.
            if (first) {
                QString noteText, histText;
                // Without allocation data an open Herindicatie is the only thing that holds the
                // end of care back. As in CheckWMOInd, the end date itself still counts as care.
                if (today_ > r.end && r.herind == 0 && (r.status == 3 || r.status == 2)) {
                    const bool past = today_ >= r.uitzorgDate;
                    if (r.uitzorg == 0) {
                        // Sets the flag with the end date of the indication as the end-of-care
                        // date. Once the next run reads that date, past is true and only the
                        // completion report is awaited.
                        WriteQuery(QStringLiteral("update %1 set Uitzorg = 1, UitzorgDate = :End%2 where Ident = :Ident")
                                       .arg(Table, r.status == 2 ? QString() : QStringLiteral(", Status = 3")),
                                   {{QStringLiteral("End"), r.end}, {QStringLiteral("Ident"), r.zpIdent}});
                        noteText = QStringLiteral("Einde indicatie: De ") + Label + QStringLiteral("-indicatie van client ") +
                                   r.name + QStringLiteral(" is afgelopen op ") + dailycheck::Day(r.end) +
                                   QStringLiteral(". Uit zorg indicatie is aangezet. Uit zorg reden opgeven en gereed melden.");
                        histText = QStringLiteral("Uit-zorg: ") + Label +
                                   QStringLiteral(" indicatie 'Uit-zorg' aangezet door orvat omdat de indicatie is afgelopen.");
                        note(22, r.client, noteText);
                    }
                    // Closes the service with status 4 when the end of care is complete and its
                    // date has been reached. After that the outer condition no longer lets the
                    // client in.
                    if (r.gereed == 1 && past && r.status != 4) {
                        WriteQuery(QStringLiteral("update %1 set Status = 4 where Ident = :Ident").arg(Table),
                                   {{QStringLiteral("Ident"), r.zpIdent}});
                        noteText = QStringLiteral("Uit-zorg: Client ") + r.name + QStringLiteral(" is uit-zorg gemeld (") +
                                   dailycheck::Day(r.uitzorgDate) + QStringLiteral(") voor product ") + Label +
                                   QStringLiteral(". Status is inactief gezet.");
                        histText = QStringLiteral("Uit-zorg: ") + Label +
                                   QStringLiteral(" Status inactief gezet door orvat omdat client Uit-zorg gemeld is.");
                    }
                    if (!noteText.isEmpty()) {
                        if (!histText.isEmpty()) HistItem(r.client, today_, histText, Product);
                        note(22, r.client, noteText);
                    }
                    // Must stay behind the note above, which still needs the text.
                    if (r.gereed == 1 && past) noteText.clear();
                }
                UpdateAlert(Product, r.indId, r.client, 22, noteText);
            }
            lastClient = r.client;
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckIndConJob>: ") + dailycheck::What(e));
    }
}

// --- allocation and request reminders ------------------------------------------------------------

void TNotesThread::CheckToewijzing() {
    try {
        // The left join does not bring in indications without a client, since the condition on
        // c.Active rejects the null. Only products 0 and 6 come back, which is why a product other
        // than 0 can be treated as OMD below.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select i.ZinPGB as Product, i.twStatus, i.twVerzoek, i.twVerzoekRef, i.twWijzigen, "
                                   "i.twWijzigenRef, c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, c.Active, "
                                   "c.pZin, c.pOMD from indhistory i left join clienten c on c.Ident = i.Client_Id "
                                   "where c.Active = 1 and i.Deleted = 0 and i.ZinPGB in (0, 6) "
                                   "and i.twStatus in (1, 2, 5, 6)")))
            return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            db::Query& Q = *qWork1_;
            const int product = Q.FieldByName(QStringLiteral("Product")).AsInteger();
            const int tw = Q.FieldByName(QStringLiteral("twStatus")).AsInteger();
            const int client = Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
            auto d = [&Q](const char* f) { return dailycheck::Date(Q, f); };
            const QDate verzoek = d("twVerzoek"), wijzigen = d("twWijzigen");
            const QString label = product != 0 ? QStringLiteral("OMD") : QStringLiteral("OZL");
            const int cat = product != 0 ? 114 : 71;
            const QString name = TFBGProcs::MakeClientName(Q);
            // True from day from up to, but not including, day to after sending. For a request of
            // 1 March and the limits 7 and 21 that is 8 March through 21 March. A missing date
            // gives false.
            auto within = [this](const QDate& sent, int from, int to) {
                return sent.isValid() && sent.addDays(from) <= today_ && today_ < sent.addDays(to);
            };
            // Both texts are put together before it is known which one applies. The branches below
            // use one only after its date has proved valid, so a text built with an empty date is
            // never sent.
            const QString vot = QStringLiteral("Verzoek om toewijzing: Voor client ") + name + QStringLiteral(" is voor ") + label +
                                QStringLiteral(" een verzoek om toewijzing (VOT, Ref: ") +
                                Q.FieldByName(QStringLiteral("twVerzoekRef")).AsString() + QStringLiteral(") ingediend op ") +
                                dailycheck::Day(verzoek);
            const QString vow = QStringLiteral("Verzoek om wijzing: Voor client ") + name + QStringLiteral(" is voor ") + label +
                                QStringLiteral(" een verzoek om wijzing (VOW, Ref: ") +
                                Q.FieldByName(QStringLiteral("twWijzigenRef")).AsString() + QStringLiteral(") ingediend op ") +
                                dailycheck::Day(wijzigen);
            const QString days5 = QStringLiteral(" en er is nog geen antwoord ontvangen binnen 5 dagen.");
            const QString weeks8 = QStringLiteral(" en er is nog geen antwoord op onderzoek ontvangen binnen 8 weken.");
            QString text;
            bool write = false;
            // The first two states count from the date of the request for allocation, the other
            // two from the date of the request for change. Short waits are reported from day 7 to
            // day 20, long ones from day 56 to day 69.
            if (tw == 1 && within(verzoek, 7, 21)) {
                text = vot + days5;
                write = true;
            } else if (tw == 2 && within(verzoek, 56, 70)) {
                text = vot + weeks8;
                write = true;
            } else if (tw == 5 && within(wijzigen, 7, 21)) {
                text = vow + days5;
                write = true;
            } else if (tw == 6 && wijzigen.isValid() && wijzigen.addDays(56) <= today_) {
                // The alert stays for as long as the investigation lasts; the note only for two weeks.
                text = vow + weeks8;
                // For a change sent on 1 March the note is written from 26 April through 9 May,
                // while the alert text continues after that.
                write = today_ < wijzigen.addDays(70);
            }
            if (write) UpdateMelding(TFBGProcs::ProdToNG(product), 0, cat, client, 0, text);
            // Passes 0 where the indication checks pass an indication ident, so this alert belongs
            // to the client as a whole. Outside the windows text is empty and no reminder is
            // shown.
            UpdateAlert(product != 0 ? 6 : 0, 0, client, cat, text);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckToewijzing>: ") + dailycheck::What(e));
    }
}

void TNotesThread::CheckVerzoeken() {
    try {
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select v.Status, v.Aangemaakt, v.Akkoord, v.Ingediend, v.Gesprek, v.Verzoek, "
                                   "c.Ident as clIdent, c.Roepnaam, c.AchterNaamTV, c.AchterNaam, c.Active, c.pZin, c.pOMD "
                                   "from verzoek v left join clienten c on c.Ident = v.Client_Id "
                                   "where c.Active = 1 and v.Status in (0, 2, 3, 4)")))
            return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            db::Query& Q = *qWork1_;
            auto d = [&Q](const char* f) { return dailycheck::Date(Q, f); };
            const int status = Q.FieldByName(QStringLiteral("Status")).AsInteger();
            const int soort = Q.FieldByName(QStringLiteral("Verzoek")).AsInteger();
            const int client = Q.FieldByName(QStringLiteral("clIdent")).AsInteger();
            // A request is not tied to one service here; the reminder follows the services
            // switched on for the client. With both on, each group gets its own note and alert,
            // and with neither nothing is written.
            const bool zin = Q.FieldByName(QStringLiteral("pZin")).AsInteger() == 1;
            const bool omd = Q.FieldByName(QStringLiteral("pOMD")).AsInteger() == 1;
            const QDate aangemaakt = d("Aangemaakt"), akkoord = d("Akkoord"), gesprek = d("Gesprek");
            const QString kind = soort != 0 ? QStringLiteral("Verzoek om wijziging (VOW)") : QStringLiteral("Verzoek om toewijzing (VOT)");
            const QString name = TFBGProcs::MakeClientName(Q);
            // Each reminder: a note per service group when due, then the alerts with the text or none.
            auto remind = [&](bool due, const QString& text, int catZin, int catOmd) {
                // The text is built by the caller whether or not the reminder is due, and is
                // dropped here if it is not. The alert calls below run in both cases, so a
                // reminder that is no longer due is passed on as an empty text.
                const QString t = due ? text : QString();
                if (due && zin) UpdateMelding(0, 0, catZin, client, 0, t);
                if (due && omd) UpdateMelding(6, 0, catOmd, client, 0, t);
                if (zin) UpdateAlert(0, 0, client, catZin, t);
                if (omd) UpdateAlert(6, 0, client, catOmd, t);
            };
            // Due from the third day after creation: made on 1 March, reminded from 4 March. There
            // is no last day; it goes on while the request keeps status 0.
            remind(status == 0 && aangemaakt.isValid() && today_ >= aangemaakt.addDays(3),
                   QStringLiteral("Verzoek accorderen: Voor client ") + name + QStringLiteral(" is een ") + kind +
                       QStringLiteral(" aangemaakt (") + dailycheck::Day(aangemaakt) + QStringLiteral("), maar deze is nog niet geaccodeerd."),
                   75, 115);
            // The same three days, now counted from the approval date, for a request that stays on
            // status 2.
            remind(status == 2 && akkoord.isValid() && today_ >= akkoord.addDays(3),
                   QStringLiteral("Verzoek indienen: Voor client ") + name + QStringLiteral(" is een ") + kind +
                       QStringLiteral(" akkoord (") + dailycheck::Day(akkoord) + QStringLiteral(") maar is nog niet ingediend."),
                   76, 116);
            // Only for requests of kind 1 that have no interview date four weeks after creation.
            // The categories 54 and 104 are also those of the interview step in CheckWMOInd, but
            // there the alert carries an indication ident and here 0.
            remind(soort == 1 && (status == 3 || status == 4) && aangemaakt.isValid() &&
                       today_ >= aangemaakt.addDays(28) && dailycheck::IsEmpty(gesprek),
                   QStringLiteral("Herindicatiegesprek: Voor client ") + name + QStringLiteral(" is een ") + kind +
                       QStringLiteral(" aangemaakt (") + dailycheck::Day(aangemaakt) +
                       QStringLiteral(") maar er is nog geen herindicatie gesprek gepland."),
                   54, 104);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckVerzoeken>: ") + dailycheck::What(e));
    }
}
