// The maintenance panel's long repairs on the real database: the employee purge, the demo
// anonymiser and the life-area conversion, each with a refused row and a lost link.
#include "core/tests/core_db_fixture.h"
#include "platform/ui/modal_driver.h"
#include "startup/onderhoud.h"

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Gives the repair tests a connected data module and a live panel on the real customer database,
// so that the triggers and killed links act on real transactions. Faults are planted in the
// database, not in the panel: a trigger named t_onderhoud_fail refuses or delays one row, and
// KillWhenAsleep cuts the link during that delay. The file names that the data module hands to its
// delete hook collect in deletedFiles, where a test can see which files were given up.
class OnderhoudLong : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // An ASSERT inside a helper leaves only that helper. The wrapper ends SetUp as well, so no
        // panel is made without a link.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // A trigger is stored in the database and outlives the process. One left by a run that
        // broke off would make the deletes of the next test fail.
        CustomerExec("drop trigger if exists t_onderhoud_fail");
        panel = std::make_unique<TFOnderhoud>();
        panel->Start();
        // The hook holds a pointer to this fixture, so TearDown has to take it off again before
        // deletedFiles is gone.
        FData->SetDeleteFilesHook([this](const QStringList& files) { deletedFiles << files; });
    }
    void TearDown() override {
        // The panel goes first, while the data module it was started on still exists.
        panel.reset();
        // GoogleTest calls TearDown also when SetUp stopped early, so the service may be down here
        // and FData may be null.
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists t_onderhoud_fail");
        if (FData) FData->SetDeleteFilesHook({});
        CoreDbTest::TearDown();
    }

    QString Database() const { return coretest::Databases::Get().customer->Name(); }

    // Kills the data module's link once a statement of it sleeps inside a trigger; join() after.
    std::thread KillWhenAsleep(std::atomic<bool>& stop) {
        // The connection number is asked through FData itself, because the repair runs on that
        // link and the kill must hit exactly that one. It is read before the thread starts, as the
        // link is busy once the repair runs.
        EXPECT_TRUE(FData->SetSQL(*FData->Query, "select connection_id() c"));
        const QString link = FData->Query->FieldByName("c").AsString();
        FData->Query->Close();
        // The number is copied into the thread but the stop flag is a reference, so the caller's
        // flag must live until the join.
        return std::thread([link, &stop] {
            // At most 200 looks with 25 ms between them, so about five seconds, as long as the
            // sleep in the triggers. The flag ends the wait early when the repair came back
            // without sleeping.
            for (int i = 0; i < 200 && !stop; ++i) {
                // MariaDB shows the state 'User sleep' while a statement is inside SLEEP().
                // Waiting for it puts the kill in the middle of the repair's statement, after its
                // earlier writes, and not before the repair has begun.
                if (CustomerValue("select count(*) from information_schema.processlist where Id = " + link +
                                  " and State = 'User sleep'") == "1") {
                    // KILL without a further word ends the whole connection, not just the running
                    // statement, so the server rolls back the open transaction.
                    testsupport::RootExec("KILL " + link);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
    }

    std::unique_ptr<TFOnderhoud> panel;
    QStringList deletedFiles;
};

// --- "Clear Oud Medwerker velden" -------------------------------------------------------------

// The tables with an employee column, read from the schema, and each one's rows per employee.
QMap<QString, QString> EmployeeCounts(const QString& db, int medw) {
    // The key is "table.column", so a table with two employee columns gets two entries and each is
    // compared by itself.
    QMap<QString, QString> out;
    // The columns come from the schema, so a table added later under one of these column names
    // joins the comparison by itself. Views are left out, since they would show the rows of their
    // base tables again.
    const QString cols = CustomerValue(
        "select group_concat(concat(TABLE_NAME, '.', COLUMN_NAME) order by TABLE_NAME, COLUMN_NAME separator ' ') from "
        "information_schema.COLUMNS where TABLE_SCHEMA='" + db + "' and COLUMN_NAME in ('User_Id', 'OwnerId', 'Medw_Id', "
        "'Medew_Id', 'Mw_Id') and TABLE_NAME in (select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA='" + db +
        "' and TABLE_TYPE='BASE TABLE')");
    for (const QString& tc : cols.split(u' ', Qt::SkipEmptyParts)) {
        // For "medw_dipl.Medw_Id" and employee 2 this counts the rows of medw_dipl where
        // Medw_Id=2.
        const QStringList p = tc.split(u'.');
        out.insert(tc, QString::number(Count(p[0], QStringLiteral("%1=%2").arg(p[1]).arg(medw))));
    }
    return out;
}

// Rows for one employee in every table the purge clears, plus hours that must stay.
void EmployeeRows(int medw, const std::function<void(const QString&)>& exec) {
    const QString m = QString::number(medw);
    // The order matters at the incidents: last_insert_id() must still be the Type 1 incident, so
    // its log row comes directly after it and before the Type 0 incident. Both incidents carry the
    // same number in Client_Id, which makes the purge tell them apart by Type.
    exec(QStringLiteral(
             "insert into pwtrace (User_Id, PW) values (%1, 'oud');"
             "insert into notes (OwnerId) values (%1);"
             "insert into medewerkersign (Medw_Id) values (%1);"
             "insert into medew_ziek (Medew_Id) values (%1);"
             "insert into medw_contract (Medw_Id, Datum) values (%1, '2024-03-31');"
             "insert into medw_dipl (Medw_Id) values (%1);"
             "insert into medw_exp (Medw_Id) values (%1);"
             "insert into medw_gesprek (Medw_Id) values (%1);"
             "insert into medw_reg (Medw_Id) values (%1);"
             "insert into medw_werkafspraken (Medw_Id) values (%1);"
             "insert into medwhistory (Mw_Id) values (%1);"
             "insert into incident (Type, Client_Id) values (1, %1);"
             "insert into incident_log (Inc_Id) values (last_insert_id());"
             "insert into incident (Type, Client_Id) values (0, %1);"  // a client incident of client %1 stays
             "insert into logboek (Medw_Id, Client_Id, Product, Datum, Uren) values (%1, 77, 1, '2024-10-27', 7.33)")
             .arg(m));
    // Employee 5 has no documents.
    if (medw != 5)
        exec(QStringLiteral("insert into documenten (Source, MasterType, MasterId, Client_Id, Bestand, Datum) values "
                            "(1, 17, %1, %1, 'medw/%1.pdf', '2024-02-29')")
                 .arg(m));
}

// The columns a name, an address or a date can be in (a number compared with text is 0).
const QString kTextTypes =
    QStringLiteral("DATA_TYPE in ('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext', 'date', 'datetime')");

// In the order of the columns BSN, StraatNaam, Tel, EMail, RekNum, EMailWerk, Token2FA and
// Pincode. PersonalEmployee and ExpectWhole pick them by index, so a new value belongs at the end.
const QStringList kPersonal{"123456782", "Kerkstraat 7", "0612312312", "privé@voorbeeld.nl", "NL91ABNA0417164300",
                            "jan.oud@werk.nl", "geheim-token", "4321"};

// Writes an employee row with all of kPersonal filled in. Active is derived as the opposite of
// deleted: an archived employee 2 gets Deleted 1, Active 0, the login 'login2' and the password
// 'hash2'.
void PersonalEmployee(const std::function<void(const QString&)>& exec, int medw, const QString& naam, int deleted) {
    // The first four arg calls use up %1 to %4, and the last call fills %5 to %12 in one pass. Qt
    // reads up to two digits after the percent sign, so filling %1 does not damage %10, %11 or
    // %12.
    exec(QStringLiteral("insert into medewerkers (Ident, Naam, Roepnaam, Deleted, Active, Gebruiker, Password, BSN, "
                        "StraatNaam, Tel, EMail, RekNum, EMailWerk, Token2FA, Pincode, GebDate, Rol_Id) values "
                        "(%1, '%2', 'Roep', %3, %4, 'login%1', 'hash%1', '%5', '%6', '%7', '%8', '%9', '%10', '%11', "
                        "'%12', '1961-02-28', 3)")
             .arg(medw)
             .arg(naam)
             .arg(deleted)
             .arg(deleted ? 0 : 1)
             .arg(kPersonal[0], kPersonal[1], kPersonal[2], kPersonal[3], kPersonal[4], kPersonal[5], kPersonal[6], kPersonal[7]));
}

// Five employees cover the choices of the purge: 2, 3 and 5 are archived and get a question, 4 is
// active, and 1 is archived but exempt. The absolute counts in the tests rest on this set.
class OnderhoudPurge : public OnderhoudLong {
protected:
    void SetUp() override {
        OnderhoudLong::SetUp();
        Fill();
    }
    // Empties the tables before filling them, so a test can call it again between rounds and still
    // count from a known start.
    void Fill() {
        auto exec = [this](const QString& sql) { CustomerExec(sql); };
        CustomerExec(
            "delete from medewerkers; delete from pwtrace; delete from notes; delete from medewerkersign; "
            "delete from medew_ziek; delete from medw_contract; delete from medw_dipl; delete from medw_exp; "
            "delete from medw_gesprek; delete from medw_reg; delete from medw_werkafspraken; delete from medwhistory; "
            "delete from incident; delete from incident_log; delete from inc_verdeling; delete from logboek; "
            "delete from documenten");
        PersonalEmployee(exec, 1, "Beheerder", 1);  // archived, yet never touched
        PersonalEmployee(exec, 2, "Jan Oud", 1);
        PersonalEmployee(exec, 3, "Piet Nee", 1);
        PersonalEmployee(exec, 4, "Actief", 0);
        PersonalEmployee(exec, 5, "Kees Ook", 1);
        for (int m = 1; m <= 5; ++m) EmployeeRows(m, exec);
    }
    // Whether the employee still has everything the fixture gave it.
    void ExpectWhole(int medw) {
        // Samples the row and five of the tables instead of all of them. It expects one document,
        // so it does not fit employee 5, who has none.
        SCOPED_TRACE(medw);
        // For employee 2 the expected text is login2, the BSN, the account number and Deleted 1,
        // joined by bars. Only employee 4 is expected with Deleted 0, which is why an employee
        // restored during a test needs a check of its own.
        EXPECT_EQ(CustomerValue(QStringLiteral("select concat(Gebruiker, '|', BSN, '|', RekNum, '|', Deleted) from medewerkers "
                                               "where Ident=%1").arg(medw)),
                  QStringLiteral("login%1|%2|%3|%4").arg(medw).arg(kPersonal[0], kPersonal[4]).arg(medw == 4 ? 0 : 1));
        EXPECT_EQ(Count("medw_dipl", QStringLiteral("Medw_Id=%1").arg(medw)), 1);
        EXPECT_EQ(Count("medwhistory", QStringLiteral("Mw_Id=%1").arg(medw)), 1);
        EXPECT_EQ(Count("pwtrace", QStringLiteral("User_Id=%1").arg(medw)), 1);
        EXPECT_EQ(Count("incident", QStringLiteral("Type=1 and Client_Id=%1").arg(medw)), 1);
        EXPECT_EQ(Count("documenten", QStringLiteral("MasterId=%1").arg(medw)), 1);
    }
};

TEST_F(OnderhoudPurge, AsksPerEmployeeAndEmptiesOnlyTheOnesConfirmed) {
    const QString db = Database();
    QMap<int, QMap<QString, QString>> before;
    // The counts are taken before the click, because afterwards there is nothing left to compare
    // with.
    for (int m : {3, 4, 5}) before.insert(m, EmployeeCounts(db, m));
    const QMap<QString, QString> jan = EmployeeCounts(db, 2);

    // Three questions for five employees: 1 and 4 are not asked about. One no between two yeses
    // shows that an answer holds for its own employee and does not end the run.
    messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Jan Oud"), ui::mrYes);
    messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Piet Nee"), ui::mrNo);
    messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Kees Ook"), ui::mrYes);
    ui::drive::Click(panel->BClearOudMedw);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(panel->Lines.first(), "2 - Jan Oud");
    EXPECT_EQ(panel->Lines.last(), "***** Einde *****");

    // Every table with an employee column: the purged tables lose Jan's rows, every other table
    // (his hours) keeps them, and no other employee loses or gains a row anywhere.
    const QStringList purged{"pwtrace.User_Id", "notes.OwnerId", "medewerkersign.Medw_Id", "medew_ziek.Medew_Id",
                             "medw_contract.Medw_Id", "medw_dipl.Medw_Id", "medw_exp.Medw_Id", "medw_gesprek.Medw_Id",
                             "medw_reg.Medw_Id", "medw_werkafspraken.Medw_Id", "medwhistory.Mw_Id"};
    const QMap<QString, QString> janAfter = EmployeeCounts(db, 2);
    ASSERT_FALSE(janAfter.isEmpty());
    for (auto it = janAfter.cbegin(); it != janAfter.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // A purged column must come to 0 and another must keep its old count: medw_dipl.Medw_Id
        // goes from 1 to 0, while logboek.Medw_Id stays at 1.
        EXPECT_EQ(it.value(), purged.contains(it.key()) ? "0" : jan.value(it.key()));
    }
    // Shows that there was a row to lose in each purged table. A misspelled name in the list would
    // give an empty text here and fail, where the loop above would pass it over.
    for (const QString& p : purged) EXPECT_EQ(jan.value(p), "1") << p.toStdString();
    EXPECT_EQ(EmployeeCounts(db, 3), before[3]);
    EXPECT_EQ(EmployeeCounts(db, 4), before[4]);
    EXPECT_EQ(Count("incident", "Type=1 and Client_Id in (2, 5)"), 0);
    // Five log rows were made, one per Type 1 incident. Those of employees 2 and 5 go with their
    // incidents, which leaves three.
    EXPECT_EQ(Count("incident_log"), 3);
    EXPECT_EQ(Count("incident", "Type=0"), 5);  // the clients' incidents stay
    EXPECT_EQ(Count("documenten", "MasterId=2"), 0);
    // There were four documents, as employee 5 has none, and only that of employee 2 goes. The
    // hook must therefore get one name, with no empty entry for employee 5.
    EXPECT_EQ(Count("documenten"), 3);
    EXPECT_EQ(deletedFiles, QStringList{"medw/2.pdf"});

    // Nothing personal left in the row: no column holds a value it had, the login is gone and
    // the name stays for the hours that carry it.
    const QString cols = CustomerValue("select group_concat(concat('`', COLUMN_NAME, '`')) from information_schema.COLUMNS "
                                       "where TABLE_SCHEMA='" + db + "' and TABLE_NAME='medewerkers' and IS_GENERATED='NEVER' and " + kTextTypes);
    QStringList quoted;
    for (const QString& v : kPersonal) quoted << u'\'' + v + u'\'';
    for (const QString& col : cols.split(u',')) {
        SCOPED_TRACE(col.toStdString());
        // The birth date is searched here but not in the line below, where GebDate would match too
        // and upset the list of eight columns.
        EXPECT_EQ(Count("medewerkers", "Ident in (2, 5) and " + col + " in (" + quoted.join(',') + ", '1961-02-28')"), 0);
        // The counter-check: in the rows that were not purged, the same search must find values in
        // exactly the eight columns of kPersonal. Without it, a search that can never match would
        // also pass as an emptied row.
        EXPECT_EQ(Count("medewerkers", "Ident in (1, 3, 4) and " + col + " in (" + quoted.join(',') + ")") > 0,
                  col == "`BSN`" || col == "`StraatNaam`" || col == "`Tel`" || col == "`EMail`" || col == "`RekNum`" ||
                      col == "`EMailWerk`" || col == "`Token2FA`" || col == "`Pincode`");
    }
    // CONCAT gives NULL as soon as one part is NULL, so this also demands that login and password
    // are empty texts. The row reads as name, two empty fields, Active 0, Deleted 1 and role 0.
    EXPECT_EQ(CustomerValue("select concat(Naam, '|', Gebruiker, '|', Password, '|', Active, '|', Deleted, '|', Rol_Id) "
                            "from medewerkers where Ident=2"),
              "Jan Oud|||0|1|0");
    ExpectWhole(1);
    ExpectWhole(3);
    ExpectWhole(4);
}

// A failure during one employee leaves that employee whole, the others are still done, and the
// user is told which one was not.
TEST_F(OnderhoudPurge, ARefusalALostLinkOrARestoreLeavesThatEmployeeWhole) {
    enum class Fault { Refused, LinkLost, Restored };
    for (Fault f : {Fault::Refused, Fault::LinkLost, Fault::Restored}) {
        SCOPED_TRACE(int(f));
        // The round before has emptied employee 5 and may have changed employee 2, so all rows are
        // built anew.
        Fill();
        // The refusal depends on the row: employee 2 fails on medw_dipl while employee 5 passes
        // through the same trigger in the same run.
        if (f == Fault::Refused)
            CustomerExec("create trigger t_onderhoud_fail before delete on medw_dipl for each row "
                         "if OLD.Medw_Id = 2 then signal sqlstate '45000' set message_text = 'geweigerd'; end if");
        // Only the row of employee 2 sleeps, which gives KillWhenAsleep five seconds to find the
        // link in the middle of the delete.
        if (f == Fault::LinkLost)
            CustomerExec("create trigger t_onderhoud_fail before delete on medw_dipl for each row "
                         "set @s = if(OLD.Medw_Id = 2, sleep(5), 0)");
        // Declared outside the if because the OnShow handler refers to it and runs later, during
        // the purge.
        std::unique_ptr<TFData> other;
        if (f == Fault::Restored) {
            other = SecondWorkstation();
            // The second workstation restores the employee while his question is on the screen,
            // thus after the panel chose him as archived and before it deletes. The purge passes
            // only if it looks at Deleted again after the answer.
            messages->OnShow = [&](const QString& text) {
                if (text == TFOnderhoud::ClearQuestion("Jan Oud"))
                    ASSERT_TRUE(other->WriteQuery("update medewerkers set Deleted=0, Active=1 where Ident=2"));
            };
        }
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Jan Oud"), ui::mrYes);
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Piet Nee"), ui::mrNo);
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::ClearQuestion("Kees Ook"), ui::mrYes);
        // The same message is expected for all three faults; only the line in the panel tells a
        // restored employee from a failed one.
        messages->Expect(ui::MessageKind::Error, "Niet verwijderd (er is niets van gewijzigd): Jan Oud.", ui::mrOk);
        std::atomic<bool> stop{false};
        std::thread killer;
        if (f == Fault::LinkLost) killer = KillWhenAsleep(stop);
        EXPECT_EQ(panel->ClearOudMedewerkers(), 1);
        // The flag is set before the join, or a killer that found no sleeping statement would hold
        // up the test until its looks are used up. In the rounds without a killer the thread is
        // empty and not joinable.
        stop = true;
        if (killer.joinable()) killer.join();
        // The handler refers to the second workstation of this round, which is gone when the round
        // ends.
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        // Must go before the next round: Fill deletes from medw_dipl as well, and the trigger
        // would refuse or delay that delete on the row of employee 2.
        CustomerExec("drop trigger if exists t_onderhoud_fail");

        if (f == Fault::Restored) {
            // The restore by the other workstation must stand, so Deleted is 0 here, and
            // ExpectWhole would not accept that.
            EXPECT_EQ(CustomerValue("select concat(Gebruiker, '|', BSN, '|', Deleted) from medewerkers where Ident=2"),
                      QStringLiteral("login2|%1|0").arg(kPersonal[0]));
            EXPECT_TRUE(panel->Lines.contains("*** Medewerker \"Jan Oud\" niet verwijderd: intussen hersteld"));
        } else {
            ExpectWhole(2);
            EXPECT_TRUE(panel->Lines.contains("*** Medewerker \"Jan Oud\" niet verwijderd"));
        }
        // The row at which the trigger struck. The pwtrace and medwhistory rows of the same
        // employee are checked by ExpectWhole in the other two rounds.
        EXPECT_EQ(Count("medw_dipl", "Medw_Id=2"), 1);
        EXPECT_EQ(Count("documenten", "MasterId=2"), 1);
        // Kees, after the failure, is done once; Jan's file stays.
        EXPECT_EQ(CustomerValue("select concat(Naam, '|', Gebruiker, '|', coalesce(BSN, '-')) from medewerkers where Ident=5"),
                  "Kees Ook||-");
        EXPECT_EQ(Count("medw_dipl", "Medw_Id=5"), 0);
        // A file cannot be rolled back, so its name may reach the hook only once the employee's
        // rows are really gone. Employee 5 succeeds but has no documents, so the list must be
        // empty.
        EXPECT_TRUE(deletedFiles.isEmpty()) << deletedFiles.join(' ').toStdString();
        ExpectWhole(3);
        deletedFiles.clear();
    }
}

// --- "Maak demo" ------------------------------------------------------------------------------

TEST(OnderhoudRandom, ReplacementKeepsBlanksLengthAndCapital) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString digits = QStringLiteral("1234567890");
    struct Case {
        QString value, alphabet, pattern;
    };
    // Together the patterns fix the rule: the length is kept up to fifteen, blanks stay in place,
    // even two in a row, and the first letter becomes a capital even when the value began with a
    // small one.
    const Case cases[] = {
        {"Jan Oud", letters, "^[A-Z][a-z]{2} [a-z]{3}$"},            // a blank at the fourth position stays
        {"Abcdefghijklmnopqrst", letters, "^[A-Z][a-z]{14}$"},       // twenty characters become fifteen
        {"", letters, "^[A-Z][a-z]{7}$"},                             // empty: eight random letters
        {"123456782", digits, "^[0-9]{9}$"},                          // a BSN: nine random digits
        {"van  der", letters, "^[A-Z][a-z]{2}  [a-z]{3}$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // The result is random, so one draw could fit a pattern by luck; twenty draws per value
        // make that unlikely.
        for (int i = 0; i < 20; ++i) {
            const QString r = TFOnderhoud::RandomReplace(c.value, c.alphabet);
            EXPECT_TRUE(QRegularExpression(c.pattern).match(r).hasMatch()) << r.toStdString();
        }
    }
}

// Two clients, three invoices and one employee. Invoice 1 shares the postcode 8011AA with client
// 1, and invoice 2 has a postcode of no client. Invoice 3 shares 8261BB with client 2 but has
// product 3, so a match on the postcode alone would wrongly change it.
class OnderhoudDemo : public OnderhoudLong {
protected:
    void SetUp() override {
        OnderhoudLong::SetUp();
        CustomerExec(
            "delete from clienten; delete from factuur; delete from medewerkers;"
            "insert into clienten (Ident, AchterNaam, Voornamen, Roepnaam, GebNaam, BSN, GebDatum, GebPlaats, Straatnaam, "
            "PostCode, Woonplaats, Tel, eMail, NaamPartner, HuisArts, Ouder1, Ouder1EMail, BankRekNr) values "
            "(1, 'Jansen', 'Johannes Petrus', 'Hans', 'Jansen', '111222333', '1980-10-25', 'Zwolle', 'Dorpsweg', '8011AA', "
            "'Zwolle', '0381234567', 'hans@jansen.nl', 'Marie Jansen', 'Dr. Smit', '', '', ''),"
            "(2, 'de Vries', 'Anna', 'Anneke', '', '444555666', '1975-03-29', 'Kampen', 'Hoofdstraat', '8261BB', "
            "'Kampen', '0387654321', 'anna@vries.nl', '', 'Dr. Bakker', 'Kees de Vries', 'kees@vries.nl', "
            "'NL91ABNA0417164300');"
            "insert into factuur (Ident, product, Naam, Adres, Postcode, Woonplaats) values "
            "(1, 1, 'Fam. Jansen', 'Dorpsweg 1', '8011AA', 'Zwolle'),"
            "(2, 1, 'Onbekend Bedrijf', 'Industrieweg 9', '9999ZZ', 'Elders'),"
            "(3, 3, 'Werkgever BV', 'Markt 3', '8261BB', 'Kampen');"
            "insert into medewerkers (Ident, Naam, Voornaam, Roepnaam, BSN, StraatNaam, Tel, EMail, RekNum, GebDate) values "
            "(1, 'Pietersen', 'Pieter', 'Piet', '777888999', 'Laan 1', '0611112222', 'piet@pietersen.nl', "
            "'NL02RABO0123456789', '1970-12-31')");
    }
    // The name and address of invoice 3 are not in this list, but its postcode and town are, since
    // client 2 has the same ones. A full count therefore still finds that invoice after a
    // successful run, and the tests of success count with serviceOne.
    static QStringList Personal() {
        return {"Jansen", "Johannes Petrus", "Hans", "111222333", "1980-10-25", "Zwolle", "Dorpsweg", "8011AA",
                "0381234567", "hans@jansen.nl", "Marie Jansen", "Dr. Smit", "de Vries", "Anna", "Anneke", "444555666",
                "Kampen", "Hoofdstraat", "8261BB", "anna@vries.nl", "Dr. Bakker", "Fam. Jansen", "Dorpsweg 1",
                "Onbekend Bedrijf", "Industrieweg 9", "9999ZZ", "Elders", "Pietersen", "Pieter", "Piet", "777888999",
                "Laan 1", "0611112222", "piet@pietersen.nl", "NL02RABO0123456789", "1970-12-31", "Kees de Vries",
                "kees@vries.nl", "NL91ABNA0417164300"};
    }
    // Rows of the three tables where any column still holds a value of the fixture; serviceOne
    // leaves out the invoices of other services, which the tool does not touch.
    int PersonalLeft(bool serviceOne = false) {
        QStringList quoted;
        for (const QString& v : Personal()) quoted << u'\'' + v + u'\'';
        // Counts matches per column, not rows: client 1 has 'Jansen' as surname and as birth name
        // and adds two for these. The number serves to compare before and after, or to be zero.
        int left = 0;
        for (const char* t : {"clienten", "factuur", "medewerkers"}) {
            const QString cols = CustomerValue(QStringLiteral("select group_concat(concat('`', COLUMN_NAME, '`')) from "
                                                              "information_schema.COLUMNS where TABLE_SCHEMA='%1' and "
                                                              "TABLE_NAME='%2' and IS_GENERATED='NEVER' and ")
                                                   .arg(Database(), QLatin1String(t)) +
                                               kTextTypes);
            // The table name is compared as a std::string because t is a bare pointer, and == on
            // two pointers would compare addresses instead of text.
            for (const QString& col : cols.split(u','))
                left += Count(t, (serviceOne && t == std::string("factuur") ? QStringLiteral("product=1 and ") : QString()) +
                                     col + " in (" + quoted.join(',') + ")");
        }
        return left;
    }
};

TEST_F(OnderhoudDemo, RefusesEveryDatabaseButTheDemoDatabase) {
    const QString db = Database();
    struct Case {
        QString demoName;
        int answer;  // 0: no question
    };
    // The first three names are refused before any question is put. The last passes the name check
    // and is stopped by the answer, yet ends in the same refusal message.
    const Case cases[] = {
        {TFOnderhoud::DemoDatabaseName, 0},  // this database is not the demo database
        {db.toUpper() == db ? db.toLower() : db.toUpper(), 0},  // the name exactly, not its case
        {db + "x", 0},
        {db, ui::mrNo},  // the demo database, but not confirmed
    };
    const int before = PersonalLeft();
    // With nothing to find at the start, the equal counts below would prove nothing.
    ASSERT_GT(before, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demoName.toStdString());
        panel->DemoDatabase = c.demoName;
        if (c.answer) messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::MaakDemoQuestion(), c.answer);
        messages->Expect(ui::MessageKind::Error, TFOnderhoud::MaakDemoRefused(), ui::mrOk);
        ui::drive::Click(panel->BMaakDemo);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(PersonalLeft(), before);
    }
}

TEST_F(OnderhoudDemo, AnonymisesClientsInvoicesAndEmployeesInOneGo) {
    // Names the scratch database as the demo database; without this the name check would refuse
    // the run.
    panel->DemoDatabase = Database();
    messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::MaakDemoQuestion(), ui::mrYes);
    ASSERT_TRUE(panel->MaakDemo());
    EXPECT_EQ(messages->Pending(), 0);
    // Not one value of the fixture is left in the clients, the service-1 invoices or the employees.
    EXPECT_EQ(PersonalLeft(true), 0);
    // These columns get fixed values instead of random ones, so they can be compared literally.
    EXPECT_EQ(CustomerValue("select concat(Straatnaam, '|', PostCode, '|', Woonplaats, '|', GebDatum, '|', HuisArts) "
                            "from clienten where Ident=2"),
              "Eikweg|1234AB|Ons dorp|2000-01-01|A.J. Dokter");
    // The invoice at client 1's old postcode carries client 1's new surname; the other a random one.
    EXPECT_EQ(CustomerValue("select f.Naam=c.AchterNaam from factuur f, clienten c where f.Ident=1 and c.Ident=1"), "1");
    // 'de Vries' has eight characters with its blank, and the replacement keeps that length.
    // LENGTH counts bytes, which is the same for plain letters.
    EXPECT_EQ(CustomerValue("select length(AchterNaam) from clienten where Ident=2"), "8");
    EXPECT_EQ(CustomerValue("select concat(Naam, '|', Adres, '|', Postcode) from factuur where Ident=3"),
              "Werkgever BV|Markt 3|8261BB");  // another service: untouched
    // The account number must be an empty text, since a NULL would show as a dash. The BSN is
    // random, so only its nine digits' length can be checked.
    EXPECT_EQ(CustomerValue("select concat(StraatNaam, '|', coalesce(RekNum, '-'), '|', GebDate, '|', length(BSN)) from "
                            "medewerkers where Ident=1"),
              "Beukweg||2000-01-01|9");
}

TEST_F(OnderhoudDemo, ARefusalOrALostLinkLeavesTheDatabaseAsItWas) {
    panel->DemoDatabase = Database();
    const int before = PersonalLeft();
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill);
        // The trigger sits on the employees, the last of the three tables. When it strikes, the
        // clients and invoices are already changed, so an unchanged count proves that they share
        // one transaction with the employees.
        CustomerExec(kill ? "create trigger t_onderhoud_fail before update on medewerkers for each row set @s = sleep(5)"
                          : "create trigger t_onderhoud_fail before update on medewerkers for each row "
                            "signal sqlstate '45000' set message_text = 'geweigerd'");
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::MaakDemoQuestion(), ui::mrYes);
        messages->Expect(ui::MessageKind::Error, "De demo-database is niet anoniem gemaakt; er is niets gewijzigd.", ui::mrOk);
        std::atomic<bool> stop{false};
        std::thread killer;
        if (kill) killer = KillWhenAsleep(stop);
        EXPECT_FALSE(panel->MaakDemo());
        stop = true;
        if (killer.joinable()) killer.join();
        // Dropped before the next round, which creates a trigger of the same name, and before the
        // final run, which must get through.
        CustomerExec("drop trigger t_onderhoud_fail");
        EXPECT_EQ(messages->Pending(), 0);
        // The clients and invoices came before the employees: rolled back with them.
        EXPECT_EQ(PersonalLeft(), before);
    }
    // The next run does it all, once.
    messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::MaakDemoQuestion(), ui::mrYes);
    // The same panel and data module are used after the link was killed, so this run also shows
    // that they recover from it.
    EXPECT_TRUE(panel->MaakDemo());
    EXPECT_EQ(PersonalLeft(true), 0);
}

// --- "OZL-Ondersteuning2" ----------------------------------------------------------------------

class OnderhoudOzl : public OnderhoudLong {
protected:
    void SetUp() override {
        OnderhoudLong::SetUp();
        Fill();
    }
    // Plan 500 has support and medication to convert; plan 501 has NoHulp 1 and Med 0, so its
    // texts 'Niet getoond' must not turn up. The selection with Detail_Id 999 belongs to no plan
    // and the goal with product 3 to another service, and both must be left behind. Need 10 is
    // entered before 11 but has the higher Nr, which shows up a conversion that sorts by Ident.
    void Fill() {
        CustomerExec(
            "delete from leefgebieden; delete from lg_item; delete from wmo_ob; delete from wmo_ob_kenmerk; "
            "delete from wmo_ob_subkenmerk; delete from wmo_pp_ob; delete from enum_leefgebieden; delete from enum_ob; "
            "delete from persoonlijkplan; delete from persoonlijkplan_ob; delete from eval; delete from hoofddoelen; "
            "delete from doel;"
            "insert into leefgebieden (Oms) values ('oud gebied');"
            "insert into lg_item (Lg_Id, Client_Id, Beschrijving) values (1, 100, 'oude tekst');"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Wonen'), (2, 2, 'Financiën'), (3, 9, 'Overige');"
            // List 1: level 0 two needs, level 1 none, level 2 one, level 3 only a deleted one; list 2: level 0.
            "insert into enum_ob (Ident, Num, Niveau, Nr, Oms, Deleted) values "
            "(10, 1, 0, 2, 'Hulp bij geld', 0), (11, 1, 0, 1, 'Hulp bij post', 0), (12, 1, 2, 1, 'Structuur', 0), "
            "(13, 1, 3, 1, 'Vervallen', 1), (20, 2, 0, 1, 'Dagbesteding', 0);"
            "insert into persoonlijkplan (Ident, Client_Id, Product, NoHulp, cp1_Naam, cp1_eMail, Med, MedGebruik, "
            "HuidigeSituatie) values "
            "(500, 100, 0, 0, 'W. Wijk', 'w@wijk.nl', 1, 'Dagelijks', 'Woont alleen'),"
            "(501, 101, 0, 1, 'Niet getoond', '', 0, 'Niet getoond', 'Kapot');"
            "insert into eval (Client_Id, Product, Datum, HulpStand, MedDoen, DiaStand) values "
            "(100, 0, '2024-02-29', 'Goed', 'Blijven', 'Stabiel');"
            "insert into persoonlijkplan_ob (Client_Id, Detail_Id, Source_Id) values "
            "(100, 500, 11), (100, 500, 12), (100, 999, 10), (101, 501, 20);"
            "insert into hoofddoelen (Ident, Client_Id, Product, Lg_Id, HuidigeSituatie, Evaluatie) values "
            "(1, 100, 0, 1, 'Huurhuis', ''), (2, 100, 0, 2, '', 'Schulden weg');"
            "insert into doel (HD_Id, Client_Id, Product, Nr, Doel, Evaluatie) values "
            "(1, 100, 0, 1, 'Zelf schoonmaken', 'Lukt'), (1, 100, 0, 2, 'Overige', ''), (1, 100, 3, 3, 'Andere dienst', '')");
    }
    // Every row the conversion writes, as text.
    static QString Snapshot() {
        // The Ident values are part of the text, so rows deleted and written again with the same
        // content would still differ. CONCAT_WS skips NULL, so one empty column does not blank out
        // the whole result.
        return CustomerValue(
            "select concat_ws('#', "
            "(select group_concat(concat_ws('|', Ident, Nr, Oms) order by Ident) from leefgebieden), "
            "(select group_concat(concat_ws('|', Ident, Lg_Id, Client_Id, Product, Datum, Beschrijving) order by Ident) from lg_item), "
            "(select group_concat(concat_ws('|', Ident, Nr, Oms) order by Ident) from wmo_ob), "
            "(select group_concat(concat_ws('|', Ident, OB_Id, Nr, Oms) order by Ident) from wmo_ob_kenmerk), "
            "(select group_concat(concat_ws('|', Ident, Kenmerk_Id, Nr, Oms) order by Ident) from wmo_ob_subkenmerk), "
            "(select group_concat(concat_ws('|', Ident, Detail_Id, Client_Id, Source_Id, Product) order by Ident) from wmo_pp_ob))");
    }
    // Several rows for one area are joined with a tilde. The expected texts have none, so a text
    // written twice fails the comparison.
    static QString Item(int client, const QString& area) {
        return CustomerValue(QStringLiteral("select group_concat(i.Beschrijving order by i.Ident separator '~') from lg_item i "
                                            "join leefgebieden l on l.Ident=i.Lg_Id where i.Client_Id=%1 and l.Oms='%2'")
                                 .arg(client)
                                 .arg(area));
    }
    // Takes the clients expected to fail. The error text is fixed on client 101, so callers can
    // pass only an empty list or that one client.
    void Run(const QList<int>& failedExpected) {
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::OzlQuestion(), ui::mrYes);
        if (!failedExpected.isEmpty())
            messages->Expect(ui::MessageKind::Error,
                             "Niet omgezet (er is niets van gewijzigd): client 101. Nogmaals uitvoeren zet alleen deze "
                             "clienten om.",
                             ui::mrOk);
        EXPECT_EQ(panel->OzlOndersteuning2(), failedExpected);
        EXPECT_EQ(messages->Pending(), 0);
    }
};

TEST_F(OnderhoudOzl, ConvertsListsAndPlanTextsOnce) {
    Run({});
    // The old area is gone and the names of enum_leefgebieden have taken its place, in the order
    // of their Ident.
    EXPECT_EQ(CustomerValue("select group_concat(Oms order by Ident) from leefgebieden"), "Wonen,Financiën,Overige");
    // A level without rows writes no characteristic and does not advance the counter.
    EXPECT_EQ(CustomerValue("select group_concat(concat(o.Nr, ':', o.Oms, ':', k.Nr, ':', k.Oms, ':', "
                            "(select group_concat(s.Nr, '=', s.Oms order by s.Nr) from wmo_ob_subkenmerk s where s.Kenmerk_Id=k.Ident)) "
                            "order by o.Nr, k.Nr separator ' / ') from wmo_ob o join wmo_ob_kenmerk k on k.OB_Id=o.Ident"),
              "1:Ondersteuning zelfstandig leven 1:0:Niveau 1:1=Hulp bij post,2=Hulp bij geld / "
              "1:Ondersteuning zelfstandig leven 1:1:Niveau 1B:1=Structuur / "
              "2:Ondersteuning zelfstandig leven 2:0:Niveau 2:1=Dagbesteding");
    // The selections of a plan that exists, onto the new needs.
    EXPECT_EQ(CustomerValue("select group_concat(concat(p.Client_Id, ':', p.Detail_Id, ':', s.Oms) order by p.Client_Id, s.Oms) "
                            "from wmo_pp_ob p join wmo_ob_subkenmerk s on s.Ident=p.Source_Id"),
              "100:500:Hulp bij post,100:500:Structuur,101:501:Dagbesteding");
    // All blocks of plan 500 land in the area 'Overige', in one row. The contact and the
    // medication come from the plan, the evaluations from the eval row of the same client, and the
    // lines are parted by a carriage return alone.
    EXPECT_EQ(Item(100, "Overige"),
              "*** Gegevens Hulpverlening ***\rNaam: W. Wijk\rEmail: w@wijk.nl\r\rEvaluatie hulpverlening: \rGoed\r\r\r"
              "*** Gegevens Medicatie ***\rMedicatie gebruik: \rDagelijks\r\r"
              "Evaluatie medicatie gebruik; Wat gaan we doen: \rBlijven\r\r\r"
              "*** Huidige situatie ***\rHuidige situatie: \rWoont alleen\r\r\r"
              "*** Evaluatie diagnose ***\rEvaluatie diagnose huidige stand van zaken: \rStabiel\r\r\r");
    // Of plan 501 only the current situation is left: the blocks for support and medication are
    // switched off, and this client has no eval row.
    EXPECT_EQ(Item(101, "Overige"), "*** Huidige situatie ***\rHuidige situatie: \rKapot\r\r\r");
    // Of the three goals under this main goal only one appears. The goal of product 3 and the goal
    // 'Overige' without an evaluation are absent.
    EXPECT_EQ(Item(100, "Wonen"),
              "orvat: GEGEVENS LEEFGEBIED  EN DOELEN VAN WONEN\r\r*** Huidige situatie: \rHuurhuis\r\r\r"
              "*** DOEL: Zelf schoonmaken\r*** EVALUATIE DOEL: Zelf schoonmaken: \rLukt\r\r");
    // The area name is put in capitals including the accented letter, so a conversion that raises
    // only plain letters fails here. The empty current situation gives no heading, and there are
    // no goals to list.
    EXPECT_EQ(Item(100, "Financiën"), "orvat: GEGEVENS LEEFGEBIED  EN DOELEN VAN FINANCIËN\r\r*** Leefgebied evaluatie: \r"
                                      "Schulden weg\r\r\r");
    EXPECT_EQ(Count("lg_item", "Datum<>curdate()"), 0);
    EXPECT_EQ(Count("lg_item", "Beschrijving='oude tekst'"), 0);

    // Run again: nothing changes, nothing is written twice.
    const QString once = Snapshot();
    // Cleared so that the line looked for below can only come from the second run.
    panel->Lines.clear();
    Run({});
    EXPECT_EQ(Snapshot(), once);
    EXPECT_TRUE(panel->Lines.contains("*** OZL-Ondersteuning2: 0 clienten omgezet, 2 al omgezet"));
}

TEST_F(OnderhoudOzl, ARefusedOrLostRowRollsBackItsClientOnly) {
    // The first round ends with both clients converted, so the second needs the old data back. The
    // panel's lines are cleared as well, or the report on client 101 from the first round would
    // satisfy the check of the second.
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill);
        if (kill) {
            Fill();
            panel->Lines.clear();
        }
        // 'Kapot' occurs only in the plan of client 101, so the trigger leaves the texts of client
        // 100 alone.
        CustomerExec(kill ? "create trigger t_onderhoud_fail before insert on lg_item for each row "
                            "set @s = if(NEW.Beschrijving like '%Kapot%', sleep(5), 0)"
                          : "create trigger t_onderhoud_fail before insert on lg_item for each row "
                            "if NEW.Beschrijving like '%Kapot%' then signal sqlstate '45000' set message_text = 'geweigerd'; end if");
        std::atomic<bool> stop{false};
        std::thread killer;
        if (kill) killer = KillWhenAsleep(stop);
        Run({101});
        // Same order as in the other tests with a killer: raise the flag, then join, and only then
        // let the flag and the thread go out of scope.
        stop = true;
        if (killer.joinable()) killer.join();
        CustomerExec("drop trigger t_onderhoud_fail");
        EXPECT_TRUE(panel->Lines.contains("*** Client 101 niet omgezet"));
        // Client 101's selection went with its text; client 100 is whole.
        EXPECT_EQ(Count("wmo_pp_ob", "Client_Id=101"), 0);
        EXPECT_EQ(Count("lg_item", "Client_Id=101"), 0);
        // One text each for 'Overige', 'Wonen' and 'Financiën'. The two selections of this client
        // are those of plan 500; the third has no plan.
        EXPECT_EQ(Count("lg_item", "Client_Id=100"), 3);
        EXPECT_EQ(Count("wmo_pp_ob", "Client_Id=100"), 2);

        // The next run converts only client 101, and the lists stay as they are.
        const QString lists = CustomerValue("select group_concat(Ident order by Ident) from wmo_ob_subkenmerk");
        // Read without a filter on the client, which is right at this point because client 101 has
        // no rows yet. After the next run the comparison must filter on client 100.
        const QString client100 = CustomerValue("select group_concat(Ident, Beschrijving order by Ident) from lg_item");
        Run({});
        // The selections of client 100 point to these numbers through Source_Id. Lists built again
        // would get new numbers and leave the selections without a need.
        EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from wmo_ob_subkenmerk"), lists);
        EXPECT_EQ(Count("lg_item", "Client_Id=101"), 1);
        EXPECT_EQ(CustomerValue("select group_concat(s.Oms) from wmo_pp_ob p join wmo_ob_subkenmerk s on s.Ident=p.Source_Id "
                                "where p.Client_Id=101"),
                  "Dagbesteding");
        EXPECT_EQ(CustomerValue("select group_concat(Ident, Beschrijving order by Ident) from lg_item where Client_Id=100"),
                  client100);
    }
}

}  // namespace
