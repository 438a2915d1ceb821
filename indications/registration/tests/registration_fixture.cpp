// Fixture of the registration and end-of-care tests.
#include "indications/registration/tests/registration_fixture.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/data/enum.h"
#include "core/ui/notes.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "messaging/obj_wmo.h"
#include "indications/registration/fr_aanmelden.h"
#include "core/tests/test_sftp.h"

#include <QDir>

#include <gtest/gtest.h>


namespace regtest {

// Gives each test a known customer database, a logged-in user and a document store. SetUp runs in
// a fixed order: it checks the services, refills the tables, connects, fills in the global
// settings and user, opens the store and grants the rights. TearDown removes what a test may leave
// in static hooks and global forms before the store and the base fixture close. Iso writes a date
// as yyyy-MM-dd, the form SQL literals take.
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

void RegistrationTest::SetUp() {
    CoreDbTest::SetUp();
    ORVAT_REQUIRE_SERVICE("mariadb");
    ORVAT_REQUIRE_SERVICE("sftp");
    // The three service rows have different idents, so a SourceId of 11 in a notification can only
    // mean the zin row. rol_meldingen comes last because it selects from the meldingen rows
    // inserted just before it.
    CustomerExec(
        "delete from zin; delete from omd; delete from job; delete from pgb; delete from indhistory;"
        " delete from opdrachtgevers; delete from clienthistory; delete from clienten; delete from documenten;"
        " delete from notes; delete from syslog; delete from meldingen; delete from rol_meldingen; delete from medewerkers;"
        " delete from groep_regios;"
        "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Voorletters, Geslacht, BSN, GebDatum, Regio_Id,"
        " Active, pZin, pOMD, pJob) values (1, 'Jansen', 'van', 'Jan', 'J.', 'M', '123456782', '1980-05-01', 1, 1, 1, 1, 1);"
        "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Amersfoort', '307', 1);"
        "insert into zin (Ident, Client_Id, Status) values (11, 1, 3);"
        "insert into omd (Ident, Client_Id, Status) values (12, 1, 3);"
        "insert into job (Ident, Client_Id, Status) values (13, 1, 0);"
        // Every notification of these pages goes to employee 10, who sees region 1.
        "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
        "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Active) values (10, 'A', 'a', 1, 1, 1);"
        "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values"
        " (146, 46, 1, 0, 1, 'w'), (158, 58, 1, 6, 1, 'w'), (164, 64, 1, 0, 1, 'i'), (165, 65, 1, 0, 1, 'a'),"
        " (210, 110, 1, 6, 1, 'i'), (212, 112, 1, 2, 1, 'a'), (117, 17, 1, 0, 1, 'u'), (118, 18, 1, 6, 1, 'u'),"
        " (122, 22, 1, 1, 1, 'u');"
        "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) select 1, Ident, 0 from meldingen;");
    // A fatal failure here ends SetUp, and googletest then skips the test body but still runs
    // TearDown.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 7;
    FUser->UserData.LongName = "Piet Test";
    ASSERT_NO_FATAL_FAILURE(store_.Open("rg"));
    ASSERT_NO_FATAL_FAILURE(Rights({17}));
}

void RegistrationTest::TearDown() {
    // Tests assign lambdas that capture their own locals by reference, so the hooks must not stay
    // set after the test.
    TFrAanmelden::EditJeugdhulp = nullptr;
    TFrAanmelden::EditToezegging = nullptr;
    TFrAanmelden::UpdateTasks = nullptr;
    for (QObject** p : {reinterpret_cast<QObject**>(&FEditDoc), reinterpret_cast<QObject**>(&FEditSign),
                        reinterpret_cast<QObject**>(&FEditHist), reinterpret_cast<QObject**>(&FObj_WMO),
                        reinterpret_cast<QObject**>(&FCvsComProc), reinterpret_cast<QObject**>(&FNotes),
                        reinterpret_cast<QObject**>(&FEditMemo)}) {
        // Forms a test did not create are null, and deleting null does nothing.
        delete *p;
        *p = nullptr;
    }
    store_.Close();
    CoreDbTest::TearDown();
}

// concat_ws skips NULL columns together with their separator but keeps empty strings, so an
// expected "|1|3" means that the first column is empty and not NULL.
QString RegistrationTest::Row(const char* table, const char* columns) {
    return Value(QString("select concat_ws('|', %1) from %2 where Client_Id = 1").arg(QLatin1String(columns), QLatin1String(table)));
}

}  // namespace regtest
