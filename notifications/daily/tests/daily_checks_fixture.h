// The fixture of the tests of the daily run's checks: the small organisation, one recipient role
// for every category the checks write (Anna, employee 5, reads them all), a client and whole runs
// with the worker's clock at a chosen moment.
#pragma once

#include "notifications/daily/notes_thread.h"

#include "core/data/settings.h"
#include "core/tests/region_fixture.h"
#include "platform/db/query.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace dailychecks {

using namespace regiontest;
using coretest::Count;
using RunOutcome = TNotesThread::Outcome;

// Categories the checks write, and those of them that keep a client alert.
inline const QList<int>& NoteCats() {
    static const QList<int> cats{1,  2,  3,  4,   8,   9,   10,  12,  13,  14,  15,  16,  17,  18,  22,  24,  25, 26,
                                 28, 29, 30, 33,  34,  36,  52,  54,  71,  72,  74,  75,  76,  78,  85,  97,  104, 105,
                                 114, 115, 116, 117, 118, 143, 154,
                                 21, 38, 40, 41, 56, 59, 82, 83, 7, 73, 60, 62,
                                 148, 149, 150, 151, 152, 153, 31, 93, 66, 5, 6};
    return cats;
}
inline const QList<int>& AlarmCats() {
    static const QList<int> cats{8, 14, 17, 18, 22, 29, 30, 33, 34, 36, 52, 54, 71, 72, 75, 76, 78, 85, 97, 104, 105, 114,
                                 115, 116, 117, 118,
                                 21, 38, 56, 59, 82, 148, 149, 150, 151, 152, 153};
    return cats;
}

class DailyChecksTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        QString sql =
            "delete from syspar; insert into syspar (Ident, SysLogLevel, CheckNoteDate, CheckNoteStart) values"
            " (1, 1, '2000-01-01', null);"
            // The dossier sample only where a test asks for it.
            "update syspar set CheckZorgDate = '2100-01-01', CheckUWVDate = '2100-01-01';"
            "delete from notes; delete from alerts; delete from vakantie; delete from sessies; delete from syslog;"
            "delete from indhistory; delete from algtraject; delete from uwvtraject; delete from uwvjobtraject;"
            "delete from verzoek; delete from weeklogboek; delete from logboek; delete from acties;"
            "delete from medw_reg; delete from registraties; delete from ondersteuning;"
            "delete from meldingen; delete from rol_meldingen; delete from rol_team;"
            "update medewerkers set Roepnaam = null, NaamTV = null, GebDate = null, PeriodiekDatum = null,"
            " BeginDatumContract = null, EindDatumContract = null, DatumVOG = null, OnbepaaldContract = 1;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, GebDatum) values"
            " (301, 'Visser', 'de', 'Vera', 1, '2000-01-01');";
        int id = 900;
        for (int cat : NoteCats())
            sql += QString("insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
                           " (%1, %2, 1, 0, %2, 'Melding %2', %3);"
                           "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (30, %1, 0), (32, %1, 0);")
                       .arg(id++)
                       .arg(cat)
                       .arg(AlarmCats().contains(cat) ? 1 : 0);
        CustomerExec(sql);
        FSettings->FirstInit(Host());
        FSettings->Init();
        LoginAs(Anna);
    }

    TNotesRunSetup Setup() const {
        TNotesRunSetup s;
        s.params = FData->Params;
        s.connectionName = QStringLiteral("NoteConnectChecks");
        s.logLevel = 1;
        s.userId = Anna;
        return s;
    }
    // One whole run with the worker's clock at the moment ("yyyy-mm-dd" runs at 07:30); the
    // day is opened first, as on a new morning or after a stopped run.
    RunOutcome RunOn(const QString& day, std::function<void(TNotesThread&, const QString&)> after = {}) {
        CustomerExec("update syspar set CheckNoteDate = null, CheckNoteStart = null");
        const QString moment = day.size() == 10 ? day + " 07:30:00" : day;
        TNotesThread t(Setup());
        t.OnConnected = [moment](db::Connection& c) {
            c.Execute(QStringLiteral("set timestamp = unix_timestamp('%1')").arg(moment));
        };
        if (after) t.AfterStep = [&t, after](const QString& step) { after(t, step); };
        t.start();
        t.wait();
        return t.Result();
    }

    // Anna's note of the category (about the client, or any client for -1): its text, "" for none.
    static QString NoteOf(int cat, int client = -1) {
        return Value(QString("select Beschrijving from notes where OwnerId = 5 and Cat = %1%2 order by Ident limit 1")
                         .arg(cat)
                         .arg(client >= 0 ? QString(" and ClientId = %1").arg(client) : QString()));
    }
    static QString NoteDay(int cat) {
        return Value(QString("select cast(Datum as date) from notes where OwnerId = 5 and Cat = %1 order by Ident limit 1").arg(cat));
    }
    static int NotesOf(int cat) { return Count("notes", QString("OwnerId = 5 and Cat = %1").arg(cat)); }
    static QString AlertOf(int cat) {
        return Value(QString("select AlertMess from alerts where Cat = %1 order by Ident limit 1").arg(cat));
    }
    static int AlertsOf(int cat) { return Count("alerts", QString("Cat = %1").arg(cat)); }
    static QString Syslog() {
        return Value("select group_concat(Mess order by Ident separator '\\n') from syslog where Cat = 1");
    }
    // Everything the run writes, counted.
    static QString Totals() {
        return QString("%1 notes, %2 alerts, %3 client history, %4 log")
            .arg(Count("notes"))
            .arg(Count("alerts"))
            .arg(Count("clienthistory"))
            .arg(Count("syslog", "Cat = 1"));
    }
    void ClearOutput() { CustomerExec("delete from notes; delete from alerts; delete from clienthistory; delete from syslog;"); }
};

}  // namespace dailychecks
