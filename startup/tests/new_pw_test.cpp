// Tests of the password change: the strength rule, the order of the checks, the history in pwtrace.
#include "core/tests/core_db_fixture.h"
#include "platform/ui/modal_driver.h"
#include "platform/crypto/password.h"
// The scratch-database fixture is built only into the core tests; this binary compiles it once here.
#include "core/ui/help.h"
#include "platform/sys/url.h"
#include "startup/new_pw.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

const QString kNewPwTestSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
const QString kCurrent = QStringLiteral("Oud-wachtw0ord");
const QString kWrongCurrent = QStringLiteral("Huidige wachtwoord is niet correct.");
const QString kSame = QStringLiteral("Nieuw wachtwoord is gelijk aan het huidige wachtwoord.");
const QString kRepeat = QStringLiteral("Herhaald wachtwoord komt niet overeen met nieuw wachtwoord.");
const QString kWeak = QStringLiteral(
    "Nieuw wachtwoord is niet sterk genoeg (Wachtwoord moet minimaal 6 tekens lang zijn en bestaan uit een of "
    "meer kleine letters, hoofdletters, cijfers en speciale characters). ");
const QString kUsed = QStringLiteral("Nieuw wachtwoord is al eerder gebruikt. ");

TEST(NewPwStrength, ClassesAndLength) {
    struct Case {
        const char* pw;
        bool strong;
    };
    const Case cases[] = {
        {"Abcde1", false},           // six characters, no symbol
        {"Abcde1!", true},           // one punctuation character added
        {"abcdefgh1!xyz", false},    // no upper case, whatever the length
        {"ABCDEF1!", false},         // no lower case
        {"Abcdef!?", false},         // no digit
        {"Ab1!x", false},            // all four classes but five characters
        {"Ab1!xy", true},            // the minimum
        {"Ab1 xy", false},           // a blank is no symbol
        {"\xc3\x89\xc3\xa9" "1!ab", false},  // accented letters count toward the length only
        {"\xc3\x89" "b1!dE", true},
        {"Ab1~xy", true}, {"Ab1`xy", true}, {"Ab1@xy", true}, {"Ab1/xy", true}, {"Ab1:xy", true},
        {"Ab1{xy", true}, {"Ab1[xy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pw);
        EXPECT_EQ(TFNewPW::IsStrong(QString::fromUtf8(c.pw)), c.strong);
    }
}

class NewPwTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            QStringLiteral("delete from medewerkers; delete from pwtrace; delete from sessies; delete from syspar;"
                           "delete from rol_rechten; delete from rechten;"
                           "insert into rechten (Ident, Oms) values (40, 'Schrijven');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40);"
                           "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, Rol_Id) "
                           "values (5, 'Vries', 'Jan', 'JanV', '%1', CURDATE() + INTERVAL 30 DAY, 3),"
                           "(6, 'Ander', 'Piet', 'PietA', '%1', CURDATE() + INTERVAL 30 DAY, 3)")
                .arg(Hash(kCurrent)));
        FNewPW = new TFNewPW;
    }
    void TearDown() override {
        delete FNewPW;
        FNewPW = nullptr;
        CoreDbTest::TearDown();
    }

    // The former stored form (one salted SHA-256 for the installation).
    static QString Hash(const QString& pw) { return TFData::SHA2_Encrypt(pw, kNewPwTestSalt); }
    static QString LastTrace(int user) {
        return coretest::CustomerValue(
            QStringLiteral("select PW from pwtrace where User_Id=%1 order by ident desc limit 1").arg(user));
    }

    void LoginAs5() {
        Start();
        Connect();
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([](TFUser& f) {
            ui::drive::Type(f.EUser, "JanV");
            ui::drive::Type(f.EPW, kCurrent);
            ui::drive::Click(f.BOK);
        });
        ASSERT_TRUE(FUser->LogIn());
    }

    // History rows of employee 5 for these passwords, oldest first: in the former and the
    // current form by turns, as a database has them after the change of form. The current form
    // at a small count: a check reads the count from the value, and every new password is
    // compared with every row, so the production count would be paid a dozen times per case.
    void StoreHistory(const QStringList& pws) {
        for (int i = 0; i < pws.size(); ++i)
            CustomerExec(QStringLiteral("insert into pwtrace (User_Id, PW) values (5, '%1')")
                             .arg(i % 2 == 0 ? Hash(pws[i]) : crypto::PasswordHash::Make(pws[i], 1000)));
    }

    // Types the three fields and presses OK; true when the dialog closed.
    static bool Submit(TFNewPW& f, const QString& current, const QString& new1, const QString& new2) {
        ui::drive::Type(f.EPW, current);
        ui::drive::Type(f.ENewPW1, new1);
        ui::drive::Type(f.ENewPW2, new2);
        ui::drive::Click(f.BOK);
        return !f.isVisible();
    }
};

TEST_F(NewPwTest, ChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        QString current, new1, new2;
        QString refusal;  // empty: accepted
    };
    const QList<Case> cases{
        {"wrong current", "Fout-wachtw0ord", "Nieuw-W8woord", "Nieuw-W8woord", kWrongCurrent},
        {"current differs in case", "oud-wachtw0ord", "Nieuw-W8woord", "Nieuw-W8woord", kWrongCurrent},
        // the same weak-looking password again is refused as equal before the strength rule
        {"same as current", kCurrent, kCurrent, kCurrent, kSame},
        {"repetition differs", kCurrent, "Nieuw-W8woord", "nieuw-W8woord", kRepeat},
        {"weak", kCurrent, "abcdef", "abcdef", kWeak},
        {"five characters", kCurrent, "Ab1!x", "Ab1!x", kWeak},
        {"used before", kCurrent, "Eerder-1", "Eerder-1", kUsed},
        {"used before, current form", kCurrent, "Eerder-2", "Eerder-2", kUsed},
        {"accepted", kCurrent, "Nieuw-W8woord", "Nieuw-W8woord", {}},
    };
    LoginAs5();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from pwtrace");
        StoreHistory({"Eerder-1", "Eerder-2"});
        if (!c.refusal.isEmpty()) messages->Expect(ui::MessageKind::Warning, c.refusal, ui::mrOk);
        ui::ModalDriver driver;
        driver.ExpectForm<TFNewPW>([&](TFNewPW& f) {
            EXPECT_EQ(f.windowTitle(), "Wachtwoord wijzigen");
            const bool closed = Submit(f, c.current, c.new1, c.new2);
            EXPECT_EQ(closed, c.refusal.isEmpty());
            if (!closed) {
                EXPECT_TRUE(f.EPW->text().isEmpty() && f.ENewPW1->text().isEmpty() && f.ENewPW2->text().isEmpty());
                ui::drive::Click(f.BNOK);
            }
        });
        QString pw = "x";
        EXPECT_EQ(FNewPW->NewPassWord(5, pw), c.refusal.isEmpty());
        EXPECT_EQ(pw, c.refusal.isEmpty() ? c.new1 : QString());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(FNewPW->ENewPW1->text().isEmpty());
        EXPECT_EQ(Count("pwtrace", "User_Id=5"), c.refusal.isEmpty() ? 3 : 2);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(TFUser::PasswordMatches(c.new1, LastTrace(5)));
            EXPECT_TRUE(LastTrace(5).startsWith("pbkdf2-sha256$"));
        }
    }
}

TEST_F(NewPwTest, EmptyCurrentPasswordMakesOkDoNothing) {
    LoginAs5();
    ui::ModalDriver driver;
    driver.ExpectForm<TFNewPW>([&](TFNewPW& f) {
        EXPECT_FALSE(Submit(f, "", "Nieuw-W8woord", "Nieuw-W8woord"));
        EXPECT_EQ(f.ENewPW1->text(), "Nieuw-W8woord");  // not even cleared
        ui::drive::Click(f.BNOK);
    });
    QString pw;
    EXPECT_FALSE(FNewPW->NewPassWord(5, pw));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(NewPwTest, HistoryKeepsElevenRowsAndComparesBeforePruning) {
    LoginAs5();
    QStringList eleven;
    for (int i = 1; i <= 11; ++i) eleven << QStringLiteral("Oude-%1x").arg(i);
    StoreHistory(eleven);
    CustomerExec("insert into pwtrace (User_Id, PW) values (6, 'other user')");

    // The oldest row still counts, and the check itself prunes it.
    EXPECT_TRUE(FNewPW->UsedBefore("Oude-1x"));
    EXPECT_EQ(Count("pwtrace", "User_Id=5"), 10);
    EXPECT_EQ(Count("pwtrace", QStringLiteral("PW='%1'").arg(Hash("Oude-1x"))), 0);
    EXPECT_FALSE(FNewPW->UsedBefore("Oude-1x"));
    EXPECT_TRUE(FNewPW->UsedBefore("Oude-11x"));
    EXPECT_EQ(Count("pwtrace", "User_Id=5"), 10);  // ten rows: nothing more pruned

    ui::ModalDriver driver;
    driver.ExpectForm<TFNewPW>([&](TFNewPW& f) { EXPECT_TRUE(Submit(f, kCurrent, "Nieuw-W8woord", "Nieuw-W8woord")); });
    QString pw;
    ASSERT_TRUE(FNewPW->NewPassWord(5, pw));
    EXPECT_EQ(Count("pwtrace", "User_Id=5"), 11);
    ui::ModalDriver again;
    again.ExpectForm<TFNewPW>([&](TFNewPW& f) { EXPECT_TRUE(Submit(f, kCurrent, "Ander-W8woord", "Ander-W8woord")); });
    ASSERT_TRUE(FNewPW->NewPassWord(5, pw));
    EXPECT_EQ(Count("pwtrace", "User_Id=5"), 11);  // one pruned, one added
    EXPECT_EQ(Count("pwtrace", "User_Id=6"), 1);
}

TEST_F(NewPwTest, ForcedChangeAtLoginStoresTheNewPassword) {
    CustomerExec("update medewerkers set PWDate=CURDATE() - INTERVAL 1 DAY where Ident=5");
    Start();
    Connect();
    FNewPW->InstallInUser();
    messages->Expect(QStringLiteral("Wachtwoord is aangepast."), ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFUser>([](TFUser& f) {
        ui::drive::Type(f.EUser, "JanV");
        ui::drive::Type(f.EPW, kCurrent);
        ui::drive::Click(f.BOK);
    });
    driver.ExpectForm<TFNewPW>([&](TFNewPW& f) { EXPECT_TRUE(Submit(f, kCurrent, "Nieuw-W8woord", "Nieuw-W8woord")); });
    EXPECT_TRUE(FUser->LogIn());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(TFUser::PasswordMatches(
        "Nieuw-W8woord", coretest::CustomerValue("select Password from medewerkers where Ident=5")));
    EXPECT_TRUE(TFUser::PasswordMatches("Nieuw-W8woord", LastTrace(5)));
    EXPECT_EQ(Count("pwtrace", "User_Id=5"), 1);
}

TEST_F(NewPwTest, TheHelpButtonOpensTheLoginHelpPage) {
    QStringList opened;
    sys::SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    FHelp = new TFHelp;
    FHelp->Init(TFInstallSettings::FromText("[Web]\nHelpUrl=https://wiki.example/index.php?title=\n"));
    FNewPW->BHelp->click();
    delete FHelp;
    FHelp = nullptr;
    sys::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith("https://wiki.example/index.php?title=Beginnen_met_orvat")) << opened[0].toStdString();
    EXPECT_TRUE(opened[0].endsWith("#Inloggen_orvat")) << opened[0].toStdString();
}

}  // namespace
