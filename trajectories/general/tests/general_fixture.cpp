// Fixture of the general-trajectory tests.
#include "trajectories/general/tests/general_fixture.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_kto.h"
#include "core/data/data_module.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_items.h"
#include "documents/frame/select_email_to.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "startup/dossier_registrations.h"
#include "tasks/taken_def.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <gtest/gtest.h>

namespace generaltest {

// Builds a known database state for a trajectory test, connects the program's global modules to it
// and undoes both afterwards. SetUp empties and seeds the tables first, then starts and connects
// the data module, and last fills in the user and rights. Tests then add trajectories with Traject
// and may ask for a file store or for a trigger that refuses writes. TearDown relies on the
// trigger names that Refuse has collected, and frees the global dialogs so that the next test
// starts with null pointers.
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Takes the pointer by reference, so the global itself becomes null and not just a copy. A global
// that was never created is fine, because deleting null does nothing.
template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

void GeneralTest::SetUp() {
    CoreDbTest::SetUp();
    startup::RegisterDossierContributions();
    ORVAT_REQUIRE_SERVICE("mariadb");
    today = QDate::currentDate();
    // The rows hang together by number: client 501 and group 50 share region 1, the employees
    // belong to group 50, and the Traject column of the results and activities points at the
    // alg_soort row. Change a number in one place and the link is lost.
    CustomerExec(
        "delete from alg; delete from algtraject; delete from alg_res; delete from alg_act; delete from alg_factplan;"
        " delete from alg_soort; delete from alg_resultaat; delete from alg_activiteit; delete from clienthistory;"
        " delete from clienten; delete from medewerkers; delete from groep_regios; delete from opdrachtgevers;"
        " delete from opdr_cp; delete from werkgevers; delete from logboek; delete from dossier_taken;"
        " delete from documenten; delete from lastclient; delete from syslog;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pAlg, EMail) values"
        " (501, 'Kees', 'Klant', 1, 1, 1, 'kees@orvat.test');"
        "insert into groep_regios (Groep_Id, Regio_Id) values (50, 1);"
        "insert into medewerkers (Ident, Naam, Roepnaam, Groep_Id, Active) values (7, 'Test', 'Piet', 50, 1),"
        " (11, 'Aalders', 'Anna', 50, 1), (12, 'Bos', 'Bert', 50, 1);"
        "insert into alg (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (70, 501, 0, 11, 0);"
        "insert into opdrachtgevers (Ident, Naam, Active) values (31, 'Gemeente Zwolle', 1), (32, 'Gemeente Assen', 1);"
        "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail, Tel, Deleted) values (41, 31, 'Karin Mulder',"
        " 'k.mulder@zwolle.test', '038-1234567', 0);"
        "insert into werkgevers (Ident, Naam, Active) values (21, 'Bakkerij De Korenaar', 1);"
        "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Schuldhulp'), (2, '2', 'Dagbesteding');"
        "insert into alg_resultaat (Ident, Traject, Nr, Oms) values (1, 1, '1', 'Schulden in beeld'),"
        " (2, 1, '2', 'Regeling getroffen'), (3, 2, '1', 'Dagritme');"
        "insert into alg_activiteit (Ident, Traject, Nr, Oms) values (1, 1, '1', 'Intake'), (2, 2, '1', 'Kennismaking');");
    // A failed ASSERT inside a helper leaves just that helper. The wrapper makes SetUp stop as
    // well, so nothing below runs without a connection.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 7;
    FUser->UserData.LongName = "Piet Test";
    FUser->UserData.RegioId = 0;
    FUser->UserData.TeamId = 0;
    ASSERT_NO_FATAL_FAILURE(Rights({}));
}

void GeneralTest::TearDown() {
    // SetUp can end before there is a customer database, hence the test. A trigger left behind
    // would refuse statements of later tests; "if exists" covers a test that already dropped its
    // own.
    if (coretest::Databases::Get().customer)
        for (const QString& t : triggers_) CustomerExec("drop trigger if exists " + t);
    Free(FEditHist);
    Free(FEditText);
    Free(FSelectItem);
    Free(FEditDoc);
    Free(FSelectEmailTo);
    Free(FEmail);
    Free(FEditKTO);
    Free(FEditAfwijzing);
    Free(FCvsComProc);
    Free(FObj_Alg);
    Free(FTakenDef);
    store_.Close();
    CoreDbTest::TearDown();
}

int GeneralTest::Traject(const QDate& begin, const QDate& end, int status, int soort, int opdr) {
    // The begin date fills two columns: Traject(2025-01-01, 2025-03-12) also writes amDatum
    // 2025-01-01, the registration date from which task dates are counted.
    CustomerExec(QString("insert into algtraject (Client_Id, Soort_Id, BeginDate, EndDate, Status, Opdr_Id, amDatum)"
                         " values (501, %1, '%2', '%3', %4, %5, '%2')")
                     .arg(soort)
                     .arg(Iso(begin), Iso(end))
                     .arg(status)
                     .arg(opdr));
    return Value("select max(Ident) from algtraject").toInt();
}

void GeneralTest::UseFileStore() {
    ORVAT_REQUIRE_SERVICE("sftp");
    ASSERT_NO_FATAL_FAILURE(store_.Open("gt"));
}

QString GeneralTest::ServerPath(const QString& bestand) const {
    return store_.ServerFolder() + "/accounts/acme/documents/" + bestand;
}

void GeneralTest::Refuse(const QString& name, const QString& event, const QString& table) {
    // Noted before the trigger is created, so TearDown knows the name whatever happens next. The
    // trigger fires per row, so a statement that touches no row still passes.
    triggers_ << name;
    CustomerExec(QString("create trigger %1 before %2 on %3 for each row signal sqlstate '45000' set message_text = "
                         "'geweigerd'")
                     .arg(name, event, table));
}

QStringList GeneralTest::History() {
    QStringList lines;
    // CustomerValue yields one value per query, so the lines are counted first and then fetched by
    // offset in Ident order. No history gives an empty list.
    const int n = Count("clienthistory", "Client_Id = 501");
    for (int i = 0; i < n; ++i)
        lines << CustomerValue("select Omschrijving from clienthistory where Client_Id = 501 order by Ident limit 1 offset " +
                               QString::number(i));
    return lines;
}

}  // namespace generaltest
