// TNotesThread: the office checks: the monthly reminder to send the declarations, declarations
// without an answer, contracts that expire and contract actions still open.
#include "notifications/daily/notes_thread.h"

#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QLocale>

#include <exception>

// Turns dates in the office tables into staff notes through UpdateMelding, for declarations,
// expiring contracts and open contract actions. Each check runs its select on the shared qWork1_,
// passes every row's Ident along with the note text and closes the query, so the checks have to
// run one after another. The contract check starts the action check itself as its last step. A
// standard exception ends the check it occurs in and is logged there, so it does not reach the
// caller.
void TNotesThread::CheckDeclaratie() {
    try {
        // The first eight days of a month remind of the month before, named as the users read it.
        if (today_.day() <= 8) {
            // Going through the date handles the turn of the year: on 5 January this gives 12, not
            // 0.
            const int month = today_.addMonths(-1).month();
            // No row stands behind this reminder, so the last argument is 0, and each run within
            // the eight days passes the same values.
            UpdateMelding(7, 0, 7, 0, 0,
                          QStringLiteral("WMO/JW Declaraties: WMO/JW declaraties insturen voor de maand: ") +
                              QLocale(QLocale::Dutch, QLocale::Netherlands).monthName(month, QLocale::LongFormat));
        }
        // Both ends of the window count: on 30 June it covers declarations sent from 2 to 16 June.
        // Older ones no longer match, answered or not. A RetourDatum of 2000-01-01 stands for no
        // answer yet.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select Ident, cast(DeclDatum as date) as Verstuurd from wmo "
                                  "where Status = 1 and cast(RetourDatum as date) = '2000-01-01' "
                                  "and cast(DeclDatum as date) between :Today - interval 28 day and :Today - interval 14 day "
                                  "order by Ident"),
                   {{QStringLiteral("Today"), today_}})) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                const int ident = qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger();
                UpdateMelding(7, 0, 73, 0, ident,
                              QStringLiteral("WMO/JW Decaratie: De declaratie ") + QString::number(ident) +
                                  QStringLiteral(" is ingediend op ") + dailycheck::Day(dailycheck::Date(*qWork1_, "Verstuurd")) +
                                  QStringLiteral(" en er is nog geen antwoord ontvangen."));
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckDeclaratie>: ") + dailycheck::What(e));
    }
}

void TNotesThread::CheckContracten() {
    try {
        // Between ten and twelve weeks ahead: each contract is reminded on fourteen days.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select Ident, Contract, Einddatum from contracten "
                                  "where Einddatum > :Today + interval 70 day and Einddatum <= :Today + interval 84 day "
                                  "order by Einddatum, Ident"),
                   {{QStringLiteral("Today"), today_}})) {
            // The lower bound is exclusive and the upper one inclusive: on 1 January of a non-leap
            // year, end dates from 13 to 26 March match.
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                // Stopping here leaves the whole method, so the contract actions are skipped too.
                if (Stopping()) return;
                // The 60 sets these notes apart from the 62 of the contract actions, whose Idents
                // come from another table and may be equal.
                UpdateMelding(15, 0, 60, 0, qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger(),
                              QStringLiteral("Contract verloopt: Het contract: ") +
                                  qWork1_->FieldByName(QStringLiteral("Contract")).AsString() +
                                  QStringLiteral(" verloopt binnenkort (de einddatum is ") +
                                  dailycheck::Day(dailycheck::Date(*qWork1_, "Einddatum")) + QStringLiteral(")."));
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckContracten>: ") + dailycheck::What(e));
        // After an exception the actions are not checked in this run; a SetSQL that returns false
        // does not prevent them.
        return;
    }
    // Called only after the Close above, because it loads its own select into the same qWork1_.
    CheckContractActies();
}

void TNotesThread::CheckContractActies() {
    try {
        // An action dated today still matches, but from the next day on it drops out even if
        // Gereed is still 0. The inner join leaves out actions whose contract row is gone.
        if (SetSQL(*qWork1_,
                   QStringLiteral("select a.Ident, a.Omschrijving, a.Datum, c.Contract from contracten_werkafspraken a "
                                  "join contracten c on c.Ident = a.Contract_Id "
                                  "where a.Gereed = 0 and a.Datum >= :Today order by a.Datum, a.Ident"),
                   {{QStringLiteral("Today"), today_}})) {
            for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
                if (Stopping()) return;
                UpdateMelding(15, 0, 62, 0, qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger(),
                              QStringLiteral("Contract-actie: De contract-actie ") +
                                  qWork1_->FieldByName(QStringLiteral("Omschrijving")).AsString() +
                                  QStringLiteral(" van contract ") + qWork1_->FieldByName(QStringLiteral("Contract")).AsString() +
                                  QStringLiteral(" is nog niet gereed (datum: ") + dailycheck::Day(dailycheck::Date(*qWork1_, "Datum")) +
                                  QStringLiteral(")"));
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // CheckContracten makes its call outside its own try, so errors from the actions have to
        // be caught here.
        Log(1, QStringLiteral("<TNotesThread.CheckContractActies>: ") + dailycheck::What(e));
    }
}
