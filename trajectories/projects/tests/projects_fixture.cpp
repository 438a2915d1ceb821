// Fixture of the project tests.
#include "trajectories/projects/tests/projects_fixture.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/notes.h"
#include "startup/dossier_registrations.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"
#include "trajectories/select_werkgever.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace projecttest {

// yyyy-MM-dd, the form MariaDB takes in a date literal and gives back when a date is read as text.
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

namespace {

// Takes the pointer by reference so that the global itself becomes null and the next test doesn't
// find a deleted form. Deleting null does nothing, so forms a test never opened need no check.
template <class T>
void FreeProjectGlobal(T*& p) {
    delete p;
    p = nullptr;
}

}  // namespace

void ProjectTest::SetUp() {
    CoreDbTest::SetUp();
    startup::RegisterDossierContributions();
    ORVAT_REQUIRE_SERVICE("mariadb");
    // Read once and handed to both forms, so that they and the test data keep the same day when a
    // run passes midnight.
    today = QDate::currentDate();
    TFrPPT::SetToday(today);
    TFSelectProject::SetToday(today);
    // Each test starts from the same rows with fixed ids, which the tests use directly. Group 50
    // has Noord and Zuid but not West, the region of client 503; commissioner 32 is inactive.
    // syspar gets a row if it has none and is then updated, so the invoice counter starts at 6
    // whatever an earlier test did.
    CustomerExec(
        "delete from ppt; delete from traject_deeln; delete from profiel; delete from clienten; delete from medewerkers;"
        " delete from groep_regios; delete from regios; delete from opdrachtgevers; delete from werkgevers;"
        " delete from logboek; delete from alerts; delete from factuur; delete from factreg; delete from fact_log;"
        " delete from factnum_pool; delete from notes; delete from meldingen; delete from syslog;"
        "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'West');"
        "insert into groep_regios (Groep_Id, Regio_Id) values (50, 1), (50, 2), (50, 0);"
        "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Groep_Id, Active) values (7, 'Test', 'Piet', null, 50, 1),"
        " (11, 'Aalders', 'Anna', 'van', 50, 1), (12, 'Bos', 'Bert', null, 50, 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, AchterNaamTV, Regio_Id, Active, pPPT, BSN, GebDatum) values"
        " (501, 'Kees', 'Klant', '', 1, 1, 0, '111222333', '1990-03-31'),"
        " (502, 'Lies', 'Vries', 'de', 1, 1, 0, '222333444', '1985-10-27'),"
        " (503, 'Mark', 'Ver', '', 3, 1, 0, '333444555', '1970-01-01');"
        "insert into opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, eMail, DebNr, Active) values"
        " (31, 'Gemeente Zwolle', 'Afdeling Financiën', 'Grote Markt 20', '8011 LW', 'Zwolle', 'f@zwolle.test', 1020, 1),"
        " (32, 'Gemeente Oud', '', '', '', '', '', null, 0);"
        "insert into werkgevers (Ident, Naam, ContactPers1, eMail, Adres, PostCode, Woonplaats, Active) values"
        " (21, 'Bakkerij De Korenaar', 'Jan Bakker', 'info@korenaar.test', 'Dorpsstraat 12', '9711 AB', 'Groningen', 1);"
        "insert into syspar (Ident) select 1 from dual where not exists (select * from syspar);"
        "update syspar set FactJaar = 2, FactSep = '-', FactDigits = 4, FactNum = 6, FactNumYear = " +
        QString::number(today.year()) + ", `BTW%` = 21, FactVoet = 'Betaling binnen 30 dagen.';");
    // A fatal assertion leaves just the function it is in; the macro makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    // Matches the seeded employee 7 of group 50, and is set before the region list below is built
    // for that user.
    FUser->UserData.Ident = 7;
    FUser->UserData.LongName = "Piet Test";
    FUser->UserData.RegioId = 0;
    FUser->UserData.TeamId = 0;
    FUser->UserData.GroepId = 50;
    ASSERT_NO_FATAL_FAILURE(Rights({72, 11}));
    FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    // "Alle toegankelijke regio's" first, then Noord and Zuid.
    FObj_Regio->SetIndex(0);
}

void ProjectTest::TearDown() {
    // Triggers live in the database and outlast the connection: one left behind would refuse the
    // deletes or inserts of the next SetUp. Without a customer database, as after a skipped SetUp,
    // there is nothing to drop.
    if (coretest::Databases::Get().customer)
        for (const QString& t : triggers_) CustomerExec("drop trigger if exists " + t);
    FreeProjectGlobal(FEditPPT);
    FreeProjectGlobal(FSelectProject);
    FreeProjectGlobal(FSelectWerkgever);
    FreeProjectGlobal(FSelectOpdrachtgever);
    FreeProjectGlobal(FNotes);
    FreeProjectGlobal(FCvsComProc);
    FreeProjectGlobal(FSelectRegio);
    FreeProjectGlobal(FObj_Regio);
    // A null date, so that the day fixed in SetUp doesn't carry over to later tests.
    TFrPPT::SetToday({});
    TFSelectProject::SetToday({});
    CoreDbTest::TearDown();
}

// The three texts are filled in by one arg call; the calls after it each take the lowest marker
// left, so their order must follow the numbering. tarief goes into the SQL as a decimal literal
// and needs a point, as in 33.33.
int ProjectTest::Project(const QString& naam, const QDate& begin, const QDate& end, int regio, int opdrType, int opdrId,
                         int projectType, const QString& tarief, int verantw1) {
    CustomerExec(QString("insert into ppt (Naam, Omschrijving, OrderNr, BeginDatum, EindDatum, Regio_Id, OpdrType, Opdr_Id,"
                         " ProjectType, Tarief, Verantw1_Id) values ('%1', 'Omschrijving %1', 'ORD-7', '%2', '%3', %4, %5, %6,"
                         " %7, %8, %9)")
                     .arg(naam, Iso(begin), Iso(end))
                     .arg(regio)
                     .arg(opdrType)
                     .arg(opdrId)
                     .arg(projectType)
                     .arg(tarief)
                     .arg(verantw1));
    // The table numbers its rows itself, so the highest Ident is the row just inserted.
    return Value("select max(Ident) from ppt").toInt();
}

// Adds the participation and sets the client's pPPT flag with it, the pair that ppt::DeleteProject
// has to undo. In the SQL %1 is the client and %2 the project, the reverse of the parameters.
void ProjectTest::Participant(int project, int client, int verantw1) {
    CustomerExec(QString("insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (%1, %2, 1, %3);"
                         "update clienten set pPPT = 1 where Ident = %1")
                     .arg(client)
                     .arg(project)
                     .arg(verantw1));
}

// Takes minutes and stores hours: 90 becomes 1.5. Client 0 enters hours of the project itself, and
// gedeclareerd 1 a registration that was invoiced before.
int ProjectTest::Hours(int project, int client, const QDate& datum, int minutes, int gedeclareerd) {
    CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren, Gedeclareerd) values"
                         " (%1, 4, %2, '%3', %4 / 60, %5)")
                     .arg(client)
                     .arg(project)
                     .arg(Iso(datum))
                     .arg(minutes)
                     .arg(gedeclareerd));
    return Value("select max(Ident) from logboek").toInt();
}

// Makes the database refuse an insert, update or delete on the table, to test what a rule does
// when a step fails halfway. SQLSTATE 45000 is the general code for an error raised by SQL itself.
// The trigger fires per row, so a statement that hits no row still succeeds.
void ProjectTest::Refuse(const QString& name, const QString& event, const QString& table) {
    CustomerExec("drop trigger if exists " + name);
    CustomerExec(QString("create trigger %1 before %2 on %3 for each row signal sqlstate '45000' set message_text = 'refused'")
                     .arg(name, event, table));
    // Remembered for TearDown, which drops it.
    triggers_ << name;
}

// The query must yield a column Ident; it is wrapped as a derived table, which needs the alias x.
// No rows give an empty list, as the empty part is skipped, and the numeric sort lets callers
// compare without regard to the query's order.
QList<int> ProjectTest::Ids(const QString& sql) {
    QList<int> out;
    for (const QString& v : CustomerValue("select group_concat(Ident separator ',') from (" + sql + ") x").split(',', Qt::SkipEmptyParts))
        out << v.toInt();
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace projecttest
