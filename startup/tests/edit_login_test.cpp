// Tests of the employee login-data editor: login names, passwords, blocking, the two-factor reset.
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "startup/edit_login.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// Expected from two places: the name check before saving, and the refusal by the unique key when
// another workstation was first.
const QString kExists = QStringLiteral("De gebruikersnaam bestaat al, maak een unieke gebruikersnaam aan.");
const QString kBadChars = QStringLiteral("De login naam mag geen \"@\" of \".\" bevatten!");
// One text for two mistakes: an emptied password and a repeat that differs.
const QString kNoPw =
    QStringLiteral("Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met wachtwoord.");
// The weak password in the cases below has six characters, long enough, but consists of small
// letters only.
const QString kWeakPw = QStringLiteral(
    "Een wachtwoord moet minimaal 6 tekens lang zijn en bestaan uit een of meer kleine letter(s), "
    "hoofdletter(s), cijfer(s) en speciale character(s).");
const QString kBlocked = QStringLiteral("Inloggen is geblokkeerd.");
const QString kResetAsk = QStringLiteral(
    "De volgende keer dat de medewerker zich aanmeld moet er een nieuw account aangemaakt worden in de "
    "Authenticator-App. Wilt je dit account resetten?");
// The password that employee 5 starts with; it is stored as the outcome of Hash, so an untouched
// password can be recognised by plain comparison.
const QString kOldPw = QStringLiteral("Oud#wacht1");

// Works on a small set of employees through Q, whose current row is the one the editor changes.
// Outcomes are read back with Value over a connection of its own, so the checks see what was
// stored and not what the form or the dataset still holds.
class EditLoginTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        Start();
        Connect();
        // Employee 5 has a complete login and is the usual subject. 6 is active with another name,
        // 7 is inactive but still has a name, and 8 is active without a login, role or group.
        CustomerExec(QStringLiteral(
                         "delete from medewerkers; delete from rol; delete from groep;"
                         "insert into rol (Ident, Nr, Naam) values (3, 1, 'Medewerker'), (4, 2, 'Beheer');"
                         "insert into groep (Ident, Nr, Groep) values (10, 1, 'Noord'), (11, 2, 'Zuid');"
                         "insert into medewerkers (Ident, Naam, Gebruiker, Password, PWDate, Pincode, Rol_Id, "
                         "Groep_Id, Active, Token2FA, HW_Id, Datum2FA) values "
                         "(5, 'Vries', 'JanV', '%1', CURDATE() + INTERVAL 30 DAY, '1234', 3, 10, 1, "
                         "'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567', 'hw-a', CURDATE() + INTERVAL 5 DAY),"
                         "(6, 'Bakker', 'piet', '', NULL, '', 3, 10, 1, '', '', NULL),"
                         "(7, 'Klaas', 'klaas', '', NULL, '', 3, 10, 0, '', '', NULL),"
                         "(8, 'Leeg', '', '', NULL, '', 0, 0, 1, '', '', NULL)")
                         .arg(Hash(kOldPw)));
        FEditLogin = new TFEditLogin;
        Q = new db::Query;
        Q->SetConnection(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(*Q, QStringLiteral("select * from medewerkers order by Ident")));
        // The editor takes the current row of Q, so a test that needs another employee has to
        // locate that one first.
        ASSERT_TRUE(Q->Locate(QStringLiteral("Ident"), 5));
    }
    void TearDown() override {
        // Q uses the connection of FData, so it goes before the base fixture is taken down.
        delete Q;
        delete FEditLogin;
        FEditLogin = nullptr;
        CoreDbTest::TearDown();
    }

    // The salted form in which the fixture stores the old password. The salt comes from the
    // installation settings, so FData must be up for a hash that compares equal.
    static QString Hash(const QString& pw) { return TFData::SHA2_Encrypt(pw, FData ? FData->Install().PasswordSalt() : QString()); }

    // Opens a new connection for each call and therefore sees committed data only. A NULL and a
    // missing row both give "<null>", which keeps them apart from an empty string.
    QString Value(int ident, const QString& column) const {
        auto c = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        const db::Result r = c->Execute(QStringLiteral("select ") + column + QStringLiteral(" from medewerkers where Ident=:I"),
                                        {{QStringLiteral("I"), ident}});
        return r.rows.isEmpty() || r.rows[0][0].isNull() ? QStringLiteral("<null>") : r.rows[0][0].toString();
    }
    QString PwDate(int ident) const { return Value(ident, QStringLiteral("PWDate")); }
    // Today shifted by n days in ISO form, the text that PwDate is compared with; -1 gives
    // yesterday.
    static QString Days(int n) { return QDate::currentDate().addDays(n).toString(Qt::ISODate); }

    // Runs the editor on employee 5: types the name and (when given) both passwords, presses OK and
    // cancels when the window is still open.
    bool Run(const QString& name, const std::optional<std::pair<QString, QString>>& pw) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
            ui::drive::Type(f.EBegin, name);
            // No pair leaves the password fields alone; a pair of empty strings clears them, which
            // is a different case with a different outcome.
            if (pw) {
                ui::drive::Type(f.EPw1, pw->first);
                ui::drive::Type(f.EEnd, pw->second);
            }
            ui::drive::Click(f.BOK);
            // A refused OK leaves the window open, and Edit returns only when it closes. An
            // accepted one has already closed it.
            if (f.isVisible()) ui::drive::Click(f.BNOK);
        });
        return FEditLogin->Edit(*Q);
    }

    db::Query* Q = nullptr;
};

// One attempt on employee 5: what is typed, which messages must come, and what must be stored
// afterwards.
struct LoginCase {
    const char* what;
    QString name;
    std::optional<std::pair<QString, QString>> pw;  // nothing: fields untouched
    QStringList messages;
    bool accepted;
    QString gebruiker;
    // OldPw means the very same hash as before, NewPw a new hash that matches the strong password,
    // NoPw an empty column.
    enum { OldPw, NewPw, NoPw } stored;
    // 30 is the date set before each case, so it means unchanged. A password that is replaced or
    // cleared gets -1, yesterday.
    int pwDays;  // PWDate relative to today
};

TEST_F(EditLoginTest, LoginDataRules) {
    // Has small and capital letters, a digit and a special character, so it passes the rule that
    // the weak one breaks.
    const QString strong = QStringLiteral("Nieuw#pw1");
    const LoginCase cases[] = {
        {"blanks removed, password untouched", " Jan Vries ", std::nullopt, {}, true, "JanVries", LoginCase::OldPw, 30},
        {"other case of another's name", "PIET", std::nullopt, {kExists}, false, "JanV", LoginCase::OldPw, 30},
        {"inactive employee's name is taken too", "Klaas", std::nullopt, {kExists}, false, "JanV", LoginCase::OldPw, 30},
        {"full stop", "jan.v", std::nullopt, {kBadChars}, false, "JanV", LoginCase::OldPw, 30},
        {"at sign", "jan@v", std::nullopt, {kBadChars}, false, "JanV", LoginCase::OldPw, 30},
        {"new password", "JanV", std::pair{strong, strong}, {}, true, "JanV", LoginCase::NewPw, -1},
        {"repeat differs", "JanV", std::pair{strong, QStringLiteral("Nieuw#pw2")}, {kNoPw}, false, "JanV",
         LoginCase::OldPw, 30},
        {"password emptied", "JanV", std::pair{QString(), QString()}, {kNoPw}, false, "JanV", LoginCase::OldPw, 30},
        {"weak password", "JanV", std::pair{QStringLiteral("abcdef"), QStringLiteral("abcdef")}, {kWeakPw}, false,
         "JanV", LoginCase::OldPw, 30},
        {"empty name blocks", "", std::nullopt, {kBlocked}, true, "", LoginCase::NoPw, -1},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Accepted cases change employee 5, so every case first puts the name, the old hash and
        // the date back.
        CustomerExec(QStringLiteral("update medewerkers set Gebruiker='JanV', Password='%1', "
                                    "PWDate=CURDATE() + INTERVAL 30 DAY where Ident=5")
                         .arg(Hash(kOldPw)));
        // The update went past the dataset, which would otherwise still hold the values of the
        // previous case.
        Q->Refresh();
        ASSERT_TRUE(Q->Locate(QStringLiteral("Ident"), 5));
        // 0 is no employee here, so it stands for a hook that was not called.
        int bibFor = 0;
        FEditLogin->DelBibRecht = [&](int id) { bibFor = id; };
        for (const QString& m : c.messages) messages->Expect(m, ui::mrOk);
        EXPECT_EQ(Run(c.name, c.pw), c.accepted);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Value(5, "Gebruiker"), c.gebruiker);
        const QString storedPw = Value(5, "Password");
        if (c.stored == LoginCase::OldPw) {
            EXPECT_EQ(storedPw, Hash(kOldPw));
        } else if (c.stored == LoginCase::NewPw) {
            // A new password is stored in a salted form that cannot be predicted, so it is
            // verified with PasswordMatches and recognised by its prefix.
            EXPECT_TRUE(TFUser::PasswordMatches(strong, storedPw));
            EXPECT_TRUE(storedPw.startsWith("pbkdf2-sha256$")) << storedPw.toStdString();
        } else {
            EXPECT_EQ(storedPw, "");
        }
        EXPECT_EQ(PwDate(5), Days(c.pwDays));
        // The library rights hook must be called with the employee's Ident when the name is
        // emptied, and in no other case.
        EXPECT_EQ(bibFor, c.name.isEmpty() ? 5 : 0);
        // The clear password never reaches the log.
        if (c.pw) {
            for (const QString& line : LogRows()) {
                // Every string contains the empty string, so the emptied password would make each
                // log line fail.
                if (!c.pw->first.isEmpty()) {
                    EXPECT_FALSE(line.contains(c.pw->first)) << line.toStdString();
                }
            }
        }
        // The dataset shows what is stored after an accepted edit.
        if (c.accepted) {
            EXPECT_EQ(Q->FieldByName("Gebruiker").AsString(), c.gebruiker);
        }
    }
}

TEST_F(EditLoginTest, RoleAndGroupAreStoredAndTheHashIsNeverShown) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
        EXPECT_EQ(f.cbRol->DisplayText(), "Medewerker");
        EXPECT_EQ(f.AdvDBLookupComboBox1->DisplayText(), "Noord");
        // The field must show something, so that a password is seen to exist, but not the stored
        // hash.
        EXPECT_FALSE(f.EPw1->text().contains(Hash(kOldPw)));
        EXPECT_FALSE(f.EPw1->text().isEmpty());
        ui::drive::Choose(f.cbRol, "Beheer");
        ui::drive::Choose(f.AdvDBLookupComboBox1, "Zuid");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogin->Edit(*Q));
    EXPECT_EQ(Value(5, "Rol_Id"), "4");
    EXPECT_EQ(Value(5, "Groep_Id"), "11");
    // Saving with the password field untouched must not store the text shown in it as a new
    // password.
    EXPECT_EQ(Value(5, "Password"), Hash(kOldPw));

    // Cancelled: nothing changes.
    ui::ModalDriver again;
    again.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
        ui::drive::Choose(f.cbRol, "Medewerker");
        ui::drive::Type(f.EBegin, "anders");
        ui::drive::Click(f.BNOK);
    });
    // The role stays on Beheer from the first edit: the second window chose Medewerker but was
    // cancelled.
    EXPECT_FALSE(FEditLogin->Edit(*Q));
    EXPECT_EQ(Value(5, "Rol_Id"), "4");
    EXPECT_EQ(Value(5, "Gebruiker"), "JanV");
}

// A login with administrator rights or all regions is asked first, naming the role, its rights,
// the group and the regions; "Nee" keeps the window open with nothing stored. A login already
// held with the same role and group is not asked again.
TEST_F(EditLoginTest, ALoginWithAdministratorRightsOrAllRegionsIsAskedFirst) {
    // Role 4 holds the rights 42 and 38 named in the question, and also 11, which role 3 has as
    // well without being asked about. Group 12 reaches all regions through the single entry 0,
    // group 13 by listing both regions, and groups 10 and 11 have one region each.
    CustomerExec("delete from rol_rechten; delete from regios; delete from groep_regios;"
                 "insert ignore into rechten (Ident, Oms) values (42, 'Rechten instellingen'), (38, 'Programma instellingen');"
                 "insert into rol_rechten (Rol_Id, Rechten_Id) values (4, 42), (4, 38), (4, 11), (3, 11);"
                 "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
                 "insert into groep (Ident, Nr, Groep) values (12, 3, 'Alle regio''s'), (13, 4, 'Noord en Zuid');"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (10, 1), (11, 2), (12, 0), (13, 1), (13, 2);");
    const QString beheer =
        QStringLiteral("de rol \"Beheer\" geeft beheerdersrechten (Programma instellingen, Rechten instellingen)");
    const auto regios = [](const QString& groep) {
        return QStringLiteral("de regio-toegangsgroep \"") + groep + QStringLiteral("\" geeft toegang tot alle regio's (Noord, Zuid)");
    };
    // Takes the text by value because it changes the first letter. When role and regions are
    // joined by " en ", only the start of the whole sentence gets a capital.
    const auto question = [](QString text) {
        text[0] = text[0].toUpper();
        return QStringLiteral("Let op: ") + text + QStringLiteral(". Deze login met deze rechten geven?");
    };
    struct Case {
        const char* what;
        int rol, groep;
        QString asked;  // empty: no question
        // 0 where no question is expected; it differs from mrNo, so such a case counts as
        // accepted.
        int answer;
    };
    const Case cases[] = {
        {"a plain role in one region", 3, 10, {}, 0},
        {"administrator rights, no", 4, 10, question(beheer), ui::mrNo},
        {"administrator rights, yes", 4, 10, question(beheer), ui::mrYes},
        {"region 0 of all regions", 3, 12, question(regios("Alle regio's")), ui::mrYes},
        {"every region one by one", 3, 13, question(regios("Noord en Zuid")), ui::mrYes},
        {"both", 4, 12, question(beheer + " en " + regios("Alle regio's")), ui::mrYes},
    };
    const QString strong = QStringLiteral("Nieuw#pw1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Employee 8 goes back to having no login, with the role and group of the case already in
        // place. Only a name and password are typed, so the question must come from giving the
        // login itself.
        CustomerExec(QString("update medewerkers set Gebruiker='', Password='', Rol_Id=%1, Groep_Id=%2 where Ident=8")
                         .arg(c.rol)
                         .arg(c.groep));
        // Opens the query again so that it holds the role and group just written.
        ASSERT_TRUE(FData->SetSQL(*Q, QStringLiteral("select * from medewerkers order by Ident")));
        ASSERT_TRUE(Q->Locate(QStringLiteral("Ident"), 8));
        if (!c.asked.isEmpty()) messages->Expect(c.asked, c.answer);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
            ui::drive::Type(f.EBegin, "leeg");
            ui::drive::Type(f.EPw1, strong);
            ui::drive::Type(f.EEnd, strong);
            ui::drive::Click(f.BOK);
            if (f.isVisible()) ui::drive::Click(f.BNOK);
        });
        const bool refused = c.answer == ui::mrNo;
        EXPECT_EQ(FEditLogin->Edit(*Q), !refused);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Value(8, "Gebruiker"), refused ? "" : "leeg");
        // The password must be missing exactly when the answer was no, and present otherwise.
        EXPECT_EQ(Value(8, "Password").isEmpty(), refused);
    }
    // Held already with the same role and group: a new password is not asked about; moved onto
    // the administrator role it is.
    ASSERT_TRUE(FData->SetSQL(*Q, QStringLiteral("select * from medewerkers order by Ident")));
    ASSERT_TRUE(Q->Locate(QStringLiteral("Ident"), 8));
    ui::ModalDriver same;
    // The last case left employee 8 with role 4 and group 12, both of which were asked about then.
    // No message is queued now, because only the password changes.
    same.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
        ui::drive::Type(f.EPw1, "Ander#pw2");
        ui::drive::Type(f.EEnd, "Ander#pw2");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogin->Edit(*Q));
    ASSERT_TRUE(Q->Locate(QStringLiteral("Ident"), 5));
    // Only the role is named: employee 5 stays in group 10, which reaches one of the two regions.
    messages->Expect(question(beheer), ui::mrNo);
    ui::ModalDriver moved;
    moved.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
        ui::drive::Choose(f.cbRol, "Beheer");
        ui::drive::Click(f.BOK);
        if (f.isVisible()) ui::drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditLogin->Edit(*Q));
    EXPECT_EQ(Value(5, "Rol_Id"), "3");
    EXPECT_EQ(messages->Pending(), 0);
}

// The unique key settles what the name check cannot see: another workstation saving the same
// name (in another case) while this one is being accepted.
TEST_F(EditLoginTest, NameTakenByAnotherWorkstationMeanwhileIsRefused) {
    auto other = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
    // The new name stays uncommitted, so the name check here cannot see it, while the post runs
    // into the lock that the other transaction holds.
    other->StartTransaction();
    other->Execute("update medewerkers set Gebruiker='NIEUW' where Ident=6");
    // Written by the test and read by the committing thread, hence atomic.
    std::atomic<bool> stop{false};
    // Commits once this workstation's post waits on the other's uncommitted name.
    std::thread committer([&] {
        // The thread has its own connection; the one in other must stay inside its open
        // transaction until the commit.
        auto watch = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        // The lock table does not always show the wait; an update of the employees that has run
        // for a second in the process list is waiting too.
        const QString waits = QStringLiteral(
            "select (select count(*) from information_schema.innodb_lock_waits) + "
            "(select count(*) from information_schema.processlist where id <> connection_id() and time >= 1 "
            "and info like 'update%medewerkers%')");
        // Looks every 50 ms, at most 600 times, so about 30 seconds. However the loop ends, the
        // commit follows, so the waiting post is not held up for good.
        for (int i = 0; i < 600 && !stop; ++i) {
            const db::Result r = watch->Execute(waits);
            if (!r.rows.isEmpty() && r.rows[0][0].toInt() > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        other->Commit();
    });
    messages->Expect(kExists, ui::mrOk);
    // Read before the edit, as the refusal must leave exactly these values behind.
    const QString pwBefore = Value(5, "Password"), dateBefore = PwDate(5);
    bool stillOpen = false;
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
        ui::drive::Type(f.EBegin, "nieuw");
        // A new password with it: refused together with the name.
        ui::drive::Type(f.EPw1, "Nieuw#pw1");
        ui::drive::Type(f.EEnd, "Nieuw#pw1");
        ui::drive::Click(f.BOK);
        // Noted before the cancel, which closes the window in either case.
        stillOpen = f.isVisible();
        stop = true;
        ui::drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditLogin->Edit(*Q));
    // Set again for the case that the window never came up and the lambda did not run; join would
    // otherwise wait for the whole loop.
    stop = true;
    // The name of employee 6 is certain only after the commit, so the thread is joined before the
    // checks. Destroying a thread that is still joinable would also end the program.
    committer.join();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Value(5, "Gebruiker"), "JanV");
    EXPECT_EQ(Value(6, "Gebruiker"), "NIEUW");
    // "Annuleren" after the refusal leaves the stored password and its date as they were.
    EXPECT_EQ(Value(5, "Password"), pwBefore);
    EXPECT_EQ(PwDate(5), dateBefore);
}

TEST_F(EditLoginTest, UniqueKeyIgnoresCaseAndAllowsManyBlockedLogins) {
    struct Case {
        const char* name;
        bool refused;
    };
    // "JANV" and "janv" both clash with JanV of employee 5. The empty name is accepted although
    // employee 8 already has one, so blocked logins do not stand in each other's way.
    const Case cases[] = {{"JANV", true}, {"janv", true}, {"", false}, {"Janv2", false}};
    // Starts above the Idents of the fixture and goes up for refused rows too, so a refusal can
    // only come from the name.
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql =
            QStringLiteral("insert into medewerkers (Ident, Naam, Gebruiker) values (%1, 'X', '%2')").arg(id++).arg(c.name);
        if (c.refused) EXPECT_ANY_THROW(CustomerExec(sql));
        else EXPECT_NO_THROW(CustomerExec(sql));
    }
    // A missing name is accepted besides the empty ones.
    EXPECT_NO_THROW(CustomerExec("insert into medewerkers (Ident, Naam, Gebruiker) values (30, 'Y', NULL)"));
}

TEST_F(EditLoginTest, ResetOfTheTwoFactorEnrolment) {
    // No comes first, because yes erases the values that the first round must find unchanged.
    for (const int answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        messages->Expect(kResetAsk, answer);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
            ui::drive::Click(f.BResetAccount);
            // Written at once, before the window closes, and kept when it is cancelled.
            EXPECT_EQ(Value(5, "Token2FA"), answer == ui::mrYes ? "" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
            EXPECT_EQ(Value(5, "HW_Id"), answer == ui::mrYes ? "" : "hw-a");
            ui::drive::Click(f.BNOK);
        });
        // Edit reports a cancelled window even when the reset itself was written and stays.
        EXPECT_FALSE(FEditLogin->Edit(*Q));
        EXPECT_EQ(Value(5, "Token2FA"), answer == ui::mrYes ? "" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
        EXPECT_EQ(Value(5, "Gebruiker"), "JanV");
        EXPECT_EQ(Value(5, "Password"), Hash(kOldPw));
    }
}

TEST_F(EditLoginTest, BlockAccountAndActiveUser) {
    int bibFor = 0;
    FEditLogin->DelBibRecht = [&](int id) { bibFor = id; };
    // Acts on the current row, employee 5, without opening a window.
    FEditLogin->BlockAccount(*Q);
    for (const char* column : {"Gebruiker", "Password", "Pincode"}) EXPECT_EQ(Value(5, column), "") << column;
    EXPECT_EQ(Value(5, "Rol_Id"), "0");
    EXPECT_EQ(Value(5, "Groep_Id"), "0");
    EXPECT_EQ(bibFor, 0);  // the library rights stay

    // Only 6 is both active and in possession of a login name. 5 has just lost its name, 7 is
    // inactive, 8 is active but has no name, and 999 does not exist.
    const std::pair<int, bool> users[] = {{5, false}, {6, true}, {7, false}, {8, false}, {999, false}};
    for (const auto& [id, active] : users) EXPECT_EQ(FEditLogin->IsActiveUser(id), active) << id;

    // The second argument is the employee to leave out: "PIET" belongs to 6, so it is taken for 5
    // but free for 6 itself. An empty name never counts as taken, although 5 and 8 both have one.
    EXPECT_TRUE(FEditLogin->LoginNameExists("PIET", 5));
    EXPECT_FALSE(FEditLogin->LoginNameExists("piet", 6));
    EXPECT_FALSE(FEditLogin->LoginNameExists("", 6));

    Q->Close();
    FEditLogin->BlockAccount(*Q);  // no rows: nothing happens
    // Without a current row there is nothing to edit, so the outcome is the same as for a
    // cancelled window.
    EXPECT_FALSE(FEditLogin->Edit(*Q));
}

}  // namespace
