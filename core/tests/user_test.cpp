// Tests of TFUser: the login dialog, rights, read-only work, password age and recent clients.
#include "core/data/session.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user_login.h"
#include "platform/crypto/password.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/stored_passwords.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Runs TFUser against a customer database filled anew for every test, and checks the login dialog
// together with what it leaves in the tables and the log. A test calls Start and Connect, queues
// the messages it expects, and then lets a ModalDriver type into the dialog while LogIn waits for
// it. Results are read from FUser, from the employee and session tables, or from the log. NewRun
// drops the connection and the user, so Start and Connect must follow it before the next login.
// Passwords in the former form are hashed with kSalt.
const QString kSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
// Follows the third wrong-password message of one dialog, after which LogIn returns false.
const QString kGone = QStringLiteral("3 keer verkeerde inloggegevens ingevoerd. Het programma wordt afgesloten.");
const QString kWrongPw = QStringLiteral("Gebruiker of wachtwoord is niet correct.");
const QString kReadOnly =
    QStringLiteral("In dit account kun je geen wijzigingen aanbrengen in orvat maar alleen gegevens inzien!");

// Employee 5 has role 3 with rights 40 and 41 and can write. Employee 6 has role 4 with right 41
// alone and is read-only. Employee 1 has role 9, which has no rights rows, so whatever he may do
// comes from being the administrator.
class UserTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from medewerkers; delete from teams; delete from rol_rechten; delete from rechten;"
            "delete from sessies; delete from lastclient;"
            "insert into rechten (Ident, Oms) values (40, 'Schrijven'), (41, 'Rapporten');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40), (3, 41), (4, 41);"
            "insert into teams (Ident, Naam, Regio_Id) values (2, 'Noord', 7);");
        // Two in the former form (one salted SHA-256 for the installation), one in the current one.
        AddEmployee(1, "Beheerder", "admin", Legacy("geheim1"), 9, 30);
        AddEmployee(5, "Vries", "JanV", testsupport::StoredPassword("geheim5"), 3, 30, 2);
        // This password expired ten days ago, yet the read-only logins below expect to succeed
        // without a password change.
        AddEmployee(6, "Lezer", "lezer", Legacy("geheim6"), 4, -10);
        FSessie = new TFSessie;
    }
    void TearDown() override {
        delete FSessie;
        // Cleared so that the global does not keep pointing at the deleted session.
        FSessie = nullptr;
        CoreDbTest::TearDown();
    }

    // The salt is the same for everybody, so equal passwords give equal values here, unlike in the
    // current form.
    static QString Legacy(const QString& pw) { return TFData::SHA2_Encrypt(pw, kSalt); }
    // Reads the column straight from the table, so a test sees what was really stored and not what
    // FUser remembers.
    static QString Stored(int id) {
        return CustomerValue(QStringLiteral("select Password from medewerkers where Ident=%1").arg(id));
    }

    // pwDays counts from the database's own current date, so the tests do not depend on the day
    // they run; a negative number is a password that has expired.
    void AddEmployee(int id, const QString& naam, const QString& user, const QString& stored, int rol, int pwDays,
                     int team = 0) {
        CustomerExec(QStringLiteral("insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, "
                                    "Rol_Id, Team_Id) values (%1, '%2', 'Jan', '%3', '%4', CURDATE() + INTERVAL %5 "
                                    "DAY, %6, %7)")
                         .arg(id)
                         .arg(naam, user, stored)
                         .arg(pwDays)
                         .arg(rol)
                         .arg(team));
    }

    // Another run of the program: the connection and the logged-in user made anew.
    static void NewRun() {
        // FMetaData and FData stay null until the next Start and Connect, while FUser is replaced
        // at once, because tests set fields on it before they log in.
        delete FMetaData;
        FMetaData = nullptr;
        delete FData;
        FData = nullptr;
        delete FUser;
        FUser = new TFUser;
    }

    // Runs the first login, typing each (name, password) pair and pressing OK after each.
    bool Login(const QList<QPair<QString, QString>>& attempts) {
        // The script has to be registered before LogIn, which does not return while the dialog is
        // open.
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([&](TFUser& f) {
            for (const auto& [user, pw] : attempts) {
                // The dialog closes after a right password or the third wrong one; attempts left
                // over are then not typed into a hidden form.
                if (!f.isVisible()) break;
                ui::drive::Type(f.EUser, user);
                ui::drive::Type(f.EPW, pw);
                ui::drive::Click(f.BOK);
            }
        });
        return FUser->LogIn();
    }
};

// One login from start to end: what is typed, which messages must appear and in what state the
// user and the session table are left.
struct LoginCase {
    const char* name;
    const char* account;
    QList<QPair<QString, QString>> attempts;
    QList<QPair<QString, int>> messages;  // expected texts with the answer given
    bool ok;
    int ident;        // the logged-in employee (0: none)
    bool readOnly;
    int stopStatus4;  // employee recorded with stop status 4, -1 for no such row
};

TEST_F(UserTest, LoginCases) {
    // Three attempts is the limit: two wrong ones followed by the right one still log in, while a
    // third wrong one adds the closing message. An employee known by name is then recorded under
    // his number, an unknown or empty name under 0.
    const QList<LoginCase> cases{
        {"name in another case", "acme", {{"janv", "geheim5"}}, {}, true, 5, false, -1},
        {"two wrong then right",
         "acme",
         {{"JanV", "x"}, {"JanV", "y"}, {"JanV", "geheim5"}},
         {{kWrongPw, ui::mrOk}, {kWrongPw, ui::mrOk}},
         true,
         5,
         false,
         -1},
        {"three wrong passwords",
         "acme",
         {{"JanV", "x"}, {"JanV", "y"}, {"JanV", "z"}},
         {{kWrongPw, ui::mrOk}, {kWrongPw, ui::mrOk}, {kWrongPw, ui::mrOk}, {kGone, ui::mrOk}},
         false,
         0,
         false,
         5},
        {"unknown names",
         "acme",
         {{"piet", "a"}, {"", "b"}, {"piet", "c"}},
         {{kWrongPw, ui::mrOk}, {kWrongPw, ui::mrOk}, {kWrongPw, ui::mrOk}, {kGone, ui::mrOk}},
         false,
         0,
         false,
         0},
        {"role without right 40 is read-only", "acme", {{"lezer", "geheim6"}}, {{kReadOnly, ui::mrOk}}, true, 6,
         true, -1},
        {"employee 1 outside an administrator account", "acme", {{"admin", "geheim1"}}, {{kReadOnly, ui::mrOk}},
         true, 1, true, -1},
        {"employee 1 in the administrator account", "beheer", {{"ADMIN", "geheim1"}}, {}, true, 1, false, -1},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are taken over the whole table, so rows of the previous case would
        // spoil them.
        CustomerExec("delete from sessies");
        Start();
        Connect(QString::fromLatin1(c.account));
        for (const auto& [text, answer] : c.messages) messages->Expect(text, answer);
        EXPECT_EQ(Login(c.attempts), c.ok);
        // Nothing pending means that every expected message has really been shown.
        EXPECT_EQ(messages->Pending(), 0);
        if (c.ok) {
            EXPECT_EQ(FUser->Ident(), c.ident);
            EXPECT_EQ(FUser->IsReadOnly(), c.readOnly);
            // A read-only login has no session row; a normal one has its open row.
            EXPECT_EQ(Count("sessies", QStringLiteral("StopStatus=0 and User_Id=%1").arg(c.ident)), c.readOnly ? 0 : 1);
        }
        // Three failures leave exactly one row with stop status 4; every other case must leave
        // none, hence the check in the else branch.
        if (c.stopStatus4 >= 0)
            EXPECT_EQ(Count("sessies", QStringLiteral("StopStatus=4 and User_Id=%1").arg(c.stopStatus4)), 1);
        else
            EXPECT_EQ(Count("sessies", "StopStatus=4"), 0);
        // The hash never reaches the log.
        for (const QString& row : LogRows()) EXPECT_FALSE(row.contains(TFData::SHA2_Encrypt("x", kSalt)));
        NewRun();
    }
}

// Whether a login name exists shows neither in the answer nor in the log nor in the work done:
// an unknown name has its password checked against a stored value of the current form too.
TEST_F(UserTest, AnUnknownNameAndAWrongPasswordLookTheSame) {
    // These three lines fix what the dummy value must be: in the current form, with nothing to
    // renew, and not matched by an empty password. If it fell behind the current form, checking an
    // unknown name would differ from checking a known one.
    EXPECT_TRUE(crypto::PasswordHash::IsCurrentForm(userlogin::DummyHash()));
    EXPECT_FALSE(crypto::PasswordHash::NeedsRehash(userlogin::DummyHash()));
    EXPECT_FALSE(TFUser::PasswordMatches("", userlogin::DummyHash()));
    QStringList logs;
    for (const char* name : {"JanV", "piet"}) {
        SCOPED_TRACE(name);
        CustomerExec("delete from sessies");
        // Starts each name with an empty log, so that the two logs can be compared as a whole.
        QFile::remove(TFData::LogFileName());
        Start();
        Connect();
        messages->Expect(ui::MessageKind::Warning, kWrongPw, ui::mrOk);
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([&](TFUser& f) {
            ui::drive::Type(f.EUser, name);
            ui::drive::Type(f.EPW, "fout");
            ui::drive::Click(f.BOK);
            // After a refusal the password is wiped and the name stays, for a known and an unknown
            // name alike.
            EXPECT_TRUE(f.EPW->text().isEmpty());
            EXPECT_EQ(f.EUser->text(), name);
            // One wrong attempt leaves the dialog open; cancelling ends it, so LogIn returns false
            // without the closing message.
            f.BNOK->click();
        });
        EXPECT_FALSE(FUser->LogIn());
        EXPECT_EQ(messages->Pending(), 0);
        QStringList lines;
        for (const QString& line : ReadTextFile(TFData::LogFileName()).split('\n'))
            if (line.contains("TFUser")) lines << line.mid(line.indexOf("<TFUser"));
        logs << lines.join('\n');
        NewRun();
    }
    EXPECT_EQ(logs[0], logs[1]);
    // Pins the text itself as well, because two empty logs would also be equal.
    EXPECT_EQ(logs[0], "<TFUser.CheckPW>: Wachtwoord niet correct");
}

// A refused login works through the same PBKDF2 count whatever made it fail, so its time does not
// tell a known name from an unknown one, nor an old stored form from a new one. The work is
// counted, not timed.
TEST_F(UserTest, EveryFailedLoginCostsTheSamePbkdf2Work) {
    // A stored value of the current form with a smaller count than the default.
    AddEmployee(8, "Klein", "klein", crypto::PasswordHash::Make("geheim8", 1000), 3, 30);
    // The cases differ in why they fail: no password, no such name, the former form, or a stored
    // value with another count.
    const struct {
        const char* name;
        const char* user;
        const char* pw;
    } cases[] = {
        {"empty password of a known name", "JanV", ""},
        {"empty password of an unknown name", "piet", ""},
        {"wrong password of the former SHA-256 form", "admin", "fout"},
        {"unknown name", "piet", "fout"},
        {"wrong password", "JanV", "fout"},
        {"wrong password of a smaller count", "klein", "fout"},
    };
    Start();
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages->Expect(ui::MessageKind::Warning, kWrongPw, ui::mrOk);
        quint64 work = 0;
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([&](TFUser& f) {
            ui::drive::Type(f.EUser, c.user);
            ui::drive::Type(f.EPW, c.pw);
            // IterationsDone is a running total, so it is read right before and after the click to
            // count the work of this one attempt.
            const quint64 before = crypto::PasswordHash::IterationsDone();
            ui::drive::Click(f.BOK);
            work = crypto::PasswordHash::IterationsDone() - before;
            f.BNOK->click();
        });
        EXPECT_FALSE(FUser->LogIn());
        EXPECT_EQ(messages->Pending(), 0);
        // The total must be exact. For "klein" the stored value accounts for 1000 iterations and
        // the rest has to be made up; for the former SHA-256 form the whole count has to be done
        // besides the old check.
        EXPECT_EQ(work, quint64(crypto::PasswordHash::DefaultIterations));
        // Each case gets a new user, so failed attempts do not add up to the limit of three.
        NewRun();
        Start();
        Connect();
    }
}

TEST_F(UserTest, LoadsEmployeeDataAndRights) {
    Start();
    Connect();
    ASSERT_TRUE(Login({{"JanV", "geheim5"}}));
    // The first name is the fixed 'Jan' that AddEmployee gives everyone, put before the surname.
    EXPECT_EQ(FUser->LongName(), "Jan Vries");
    EXPECT_EQ(FUser->User(), "JanV");
    EXPECT_EQ(FUser->Team(), 2);
    EXPECT_EQ(FUser->Regio(), 7);  // from the team
    EXPECT_TRUE(FUser->IsBevoegd(40));
    EXPECT_TRUE(FUser->IsBevoegd(41));
    // Right 42 is not among the rows of role 3, which shows that rights come from the role and are
    // not granted by default.
    EXPECT_FALSE(FUser->IsBevoegd(42));
    EXPECT_FALSE(FUser->IsAdmin());
    // The account file keeps the typed login name.
    EXPECT_TRUE(ReadTextFile(TFMetaData::AccountFileName()).contains("JanV"));
}

TEST_F(UserTest, AFormerHashIsCheckedOnceThenStoredInTheCurrentForm) {
    const QString legacy = Legacy("geheim1");
    Start();
    Connect("beheer");
    // A wrong password changes nothing.
    messages->Expect(kWrongPw, ui::mrOk);
    // Both attempts happen in one dialog: the first is refused, the second matches the former hash
    // and replaces it.
    ASSERT_TRUE(Login({{"admin", "fout"}, {"admin", "geheim1"}}));
    const QString now = Stored(1);
    EXPECT_NE(now, legacy);
    EXPECT_TRUE(now.startsWith("pbkdf2-sha256$")) << now.toStdString();
    EXPECT_TRUE(TFUser::PasswordMatches("geheim1", now));
    // A value in the new form must still refuse another password, or the match above would prove
    // little.
    EXPECT_FALSE(TFUser::PasswordMatches("geheim2", now));
    // Each employee gets a salt of his own: the same password is stored differently.
    CustomerExec(QStringLiteral("update medewerkers set Password='%1' where Ident=6").arg(TFUser::HashPassword("geheim1")));
    EXPECT_NE(Stored(6), now);
    EXPECT_TRUE(TFUser::PasswordMatches("geheim1", Stored(6)));
    // The next login checks the new form; the value stays as it is.
    ASSERT_TRUE(FUser->CheckPW("geheim1"));
    // Unchanged to the letter: a new hash would have a new salt, so a needless rewrite would show
    // here.
    EXPECT_EQ(Stored(1), now);
}

TEST_F(UserTest, TheLoginReadsOnlyTheRowOfTheNameTyped) {
    Start();
    Connect();
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        // Nothing typed yet: no employee's row on this workstation.
        EXPECT_TRUE(f.QUser->IsEmpty());
        ui::drive::Type(f.EUser, "JANV");
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    ASSERT_TRUE(FUser->LogIn());
    // The query holds the one matching row, found although the name was typed in capitals.
    EXPECT_EQ(FUser->QUser->RecordCount(), 1);
    EXPECT_EQ(FUser->QUser->FieldByName("Ident").AsInteger(), 5);
    // A blocked login (empty name) is never found by typing nothing.
    CustomerExec("update medewerkers set Gebruiker='' where Ident=6");
    messages->Expect(kWrongPw, ui::mrOk);
    ui::ModalDriver empty;
    empty.ExpectForm<TFUser>([&](TFUser& f) {
        ui::drive::Type(f.EPW, "geheim6");
        ui::drive::Click(f.BOK);
        f.BNOK->click();
    });
    // The first FUser is already logged in, so the second dialog needs a new one; the connection
    // stays open.
    delete FUser;
    FUser = new TFUser;
    EXPECT_FALSE(FUser->LogIn());
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(UserTest, StorePasswordSetsWhatTheLoginAccepts) {
    Start();
    Connect();
    // Takes the password as typed and stores its hash; the login below proves that the two agree.
    ASSERT_TRUE(TFUser::StorePassword(6, "Nieuw-6x", QDate::currentDate().addDays(30)));
    EXPECT_EQ(Count("medewerkers", "Ident=6 and PWDate=CURDATE() + INTERVAL 30 DAY"), 1);
    EXPECT_FALSE(TFUser::StorePassword(6, "", QDate::currentDate()));  // never an empty password
    // Employee 6 lacks right 40, so even a successful login shows the read-only message.
    messages->Expect(kReadOnly, ui::mrOk);
    EXPECT_TRUE(Login({{"lezer", "Nieuw-6x"}}));
    EXPECT_EQ(FUser->Ident(), 6);
}

TEST_F(UserTest, AdministratorHoldsEveryRightOnlyInAdministratorAccount) {
    Start();
    Connect("beheer");
    ASSERT_TRUE(Login({{"admin", "geheim1"}}));
    EXPECT_TRUE(FUser->IsAdmin());
    // No such right exists in the table, so the answer can only come from being the administrator,
    // not from a role.
    EXPECT_TRUE(FUser->IsBevoegd(12345));
}

// One password age, in days until it expires, with the answers given and what must have become of
// the stored password.
struct AgeCase {
    int days;
    QString newPw;  // what the password-change dialog gives
    QList<QPair<QString, int>> messages;
    bool ok;
    bool changed;
};

TEST_F(UserTest, PasswordAge) {
    const QString ask6 = QStringLiteral("Wachtwoord moet worden aangepast binnen 6 dagen. Wachtwoord nu wijzigen ?");
    const QString done = QStringLiteral("Wachtwoord is aangepast.");
    // The borders are at 0 and 6 days. At 0 or below a change is forced and cancelling it fails
    // the login; at 6 the user is asked and may decline; at 7 nothing is said.
    const QList<AgeCase> cases{
        {0, "nieuw0", {{done, ui::mrOk}}, true, true},
        {0, "", {}, false, false},  // cancelled: the login fails
        {-3, "nieuw3", {{done, ui::mrOk}}, true, true},
        {6, "", {{ask6, ui::mrNo}}, true, false},
        {6, "nieuw6", {{ask6, ui::mrYes}, {done, ui::mrOk}}, true, true},
        {7, "", {}, true, false},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.days);
        // Restores the old password every round, because an earlier case may have replaced it.
        CustomerExec(QStringLiteral("update medewerkers set Password='%1', PWDate=CURDATE() + INTERVAL %2 DAY "
                                    "where Ident=5")
                         .arg(testsupport::StoredPassword("geheim5"))
                         .arg(c.days));
        CustomerExec("delete from sessies");
        Start();
        Connect();
        int asked = 0;
        // Stands in for the password-change dialog: it returns the new password, and an empty text
        // means that the user cancelled.
        FUser->NewPassWord = [&](int id) {
            EXPECT_EQ(id, 5);
            ++asked;
            return c.newPw;
        };
        for (const auto& [text, answer] : c.messages) messages->Expect(text, answer);
        EXPECT_EQ(Login({{"JanV", "geheim5"}}), c.ok);
        EXPECT_EQ(messages->Pending(), 0);
        // Where no new password is given, newPw is empty and must not match, which agrees with
        // changed being false.
        EXPECT_EQ(TFUser::PasswordMatches(c.newPw, Stored(5)), c.changed);
        EXPECT_EQ(TFUser::PasswordMatches("geheim5", Stored(5)), !c.changed);
        if (c.changed) {
            // The new date must lie beyond the 7 days, so that the next login does not ask again.
            EXPECT_EQ(Count("medewerkers", "Ident=5 and PWDate > CURDATE() + INTERVAL 7 DAY"), 1);
        }
        NewRun();
    }
}

TEST_F(UserTest, KeyboardAndCaptions) {
    Start();
    Connect();
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("orvat Cliëntvolgsysteem: Aanmelden"));
        EXPECT_EQ(f.BOK->text(), "Accepteren");
        EXPECT_EQ(f.BNOK->text(), "Annuleren");
        EXPECT_FALSE(f.BMin->isVisible());
        EXPECT_FALSE(f.PAdmin->isVisible());
        // Laid out to its content: the size it asks for, every field inside it.
        EXPECT_EQ(f.size(), f.sizeHint());
        // Each field's corner is converted to the form's coordinates first, since a widget's own
        // position is relative to its parent.
        for (QWidget* w : {static_cast<QWidget*>(f.EAccount), static_cast<QWidget*>(f.EUser),
                           static_cast<QWidget*>(f.EPW), static_cast<QWidget*>(f.BOK), static_cast<QWidget*>(f.BNOK)})
            EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        EXPECT_LT(f.width(), f.MaxWidth);  // narrower without the database list
        ui::drive::Type(f.EUser, "JanV");
        ui::drive::PressEnter(f.EUser);
        EXPECT_EQ(QApplication::focusWidget(), f.EPW);
        ui::drive::PressEnter(f.EPW);  // empty: stays, counts nothing
        EXPECT_EQ(QApplication::focusWidget(), f.EPW);
        EXPECT_TRUE(f.isVisible());
        // An empty password sent with Enter is not an attempt and must not bring the user nearer
        // to the limit of three.
        EXPECT_EQ(f.Count, 0);
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::PressEnter(f.EPW);
    });
    EXPECT_TRUE(FUser->LogIn());

    // The re-login after the lock: name fixed, "Stoppen", the right password accepts.
    ui::ModalDriver relogin;
    // Runs on the same FUser that has just logged in, as the name shown and locked here is that
    // user's.
    relogin.ExpectForm<TFUser>([&](TFUser& f) {
        EXPECT_FALSE(f.EUser->isEnabled());
        EXPECT_EQ(f.BNOK->text(), "Stoppen");
        EXPECT_TRUE(f.BMin->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.EPW);
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FUser->ReLogIn());
}

TEST_F(UserTest, SavedLoginNameAndPasswordPeriodComeFromTheSettings) {
    // PWPeriod 30 sets how long a new password lasts, and a PWDate of today forces the change that
    // makes the period visible.
    CustomerExec("delete from syspar; insert into syspar (Ident, SaveUser, PWPeriod) values (1, 1, 30);"
                 "update medewerkers set PWDate=CURDATE() where Ident=5");
    Start();
    // Written before DataConnect, so that the account and the saved name are there when the
    // program connects.
    WriteAccountFile("acme", "JanV");
    ASSERT_TRUE(FData->DataConnect(Host()));
    // Loads the syspar row inserted above; it comes after DataConnect because it needs the
    // connection.
    FSettings->FirstInit(Host());
    FUser->NewPassWord = [](int) { return QStringLiteral("nieuw"); };
    messages->Expect(QStringLiteral("Wachtwoord is aangepast."), ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([&](TFUser& f) {
        EXPECT_EQ(f.EUser->text(), "JanV");
        // With the name already filled in, the cursor starts at the password.
        EXPECT_EQ(QApplication::focusWidget(), f.EPW);
        ui::drive::Type(f.EPW, "geheim5");
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FUser->LogIn());
    // Today plus the 30 days of PWPeriod.
    EXPECT_EQ(Count("medewerkers", "Ident=5 and PWDate = CURDATE() + INTERVAL 30 DAY"), 1);
    // SetUp above does not empty syspar, so the row is removed here to keep it from other tests.
    CustomerExec("delete from syspar");
}

TEST_F(UserTest, SetLastClientKeepsAtMostEight) {
    Start();
    Connect();
    // No login is needed: the list is kept per employee number, so setting the number is enough.
    FUser->UserData.Ident = 5;
    // Eight recent clients with distinct times: client 101 the oldest.
    for (int i = 1; i <= 8; ++i)
        CustomerExec(QStringLiteral("insert into lastclient (Medw_Id, Client_Id, Product, Datum) values "
                                    "(5, %1, 1, '2026-01-%2 10:00:00')")
                         .arg(100 + i)
                         .arg(i, 2, 10, QLatin1Char('0')));
    FUser->SetLastClient(109, 4);  // the ninth overwrites the oldest
    EXPECT_EQ(Count("lastclient", "Medw_Id=5"), 8);
    EXPECT_EQ(Count("lastclient", "Client_Id=101"), 0);
    // The seeded rows are all from January 2026, so a later date shows that the time was written
    // anew.
    EXPECT_EQ(Count("lastclient", "Client_Id=109 and Product=4 and Datum > '2026-02-01'"), 1);

    // Client 102 is the oldest one left now that 101 is gone; it must be updated in place and not
    // push out another.
    FUser->SetLastClient(102, 6);  // already in the list: refreshed, not added
    EXPECT_EQ(Count("lastclient", "Medw_Id=5"), 8);
    EXPECT_EQ(Count("lastclient", "Client_Id=102 and Product=6 and Datum > '2026-02-01'"), 1);

    // A list that grew too long elsewhere is trimmed to 8.
    for (int i = 1; i <= 10; ++i)
        CustomerExec(QStringLiteral("insert into lastclient (Medw_Id, Client_Id, Product, Datum) values "
                                    "(6, %1, 1, '2026-01-%2 10:00:00')")
                         .arg(200 + i)
                         .arg(i, 2, 10, QLatin1Char('0')));
    FUser->UserData.Ident = 6;
    FUser->SetLastClient(300, 2);
    EXPECT_EQ(Count("lastclient", "Medw_Id=6"), 8);
    // Ten rows plus a new client must become eight: 201, 202 and 203 go, 204 to 210 stay, and 300
    // makes the eighth.
    EXPECT_EQ(Count("lastclient", "Medw_Id=6 and Client_Id in (201, 202, 203)"), 0);
    EXPECT_EQ(Count("lastclient", "Medw_Id=6 and Client_Id=300"), 1);

    // Fewer than eight: a new row.
    FUser->UserData.Ident = 7;
    // Employee 7 has no rows yet, so nothing is overwritten.
    FUser->SetLastClient(400, 3);
    EXPECT_EQ(Count("lastclient", "Medw_Id=7 and Client_Id=400 and Product=3"), 1);
}

}  // namespace
