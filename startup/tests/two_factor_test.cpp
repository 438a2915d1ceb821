// Tests of the two-factor login: codes, enrolment through the QR code, the trusted workstation.
#include "core/tests/core_db_fixture.h"
#include "core/data/user_login.h"
#include "platform/crypto/base32.h"
#include "platform/crypto/totp.h"
#include "platform/ui/modal_driver.h"
#include "startup/auth.h"
#include "startup/check_token.h"
#include "startup/totp.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// Checks the second step of the login, from the calculation of codes up to the dialogs that ask
// for them. Tests write the settings and the row of employee 5, call Login() for the password
// step, register the expected forms and message boxes, and then run FCheckToken->Check(). The
// outcome is read back from medewerkers: the secret, the last accepted step, the workstation and
// the date of trust. FTOTP, FAuth and FCheckToken are globals made for each test, and their hooks
// replace the clock, the workstation's id and the elapsed time. A second fixture repeats the path
// on the read-only login and takes column rights away from it.
const QString kTwoFactorTestSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
// The SHA-1 key of RFC 6238's test vectors, "12345678901234567890", in base32.
const QString kRfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
// Shown for each refused code, also for a correct one that was used before or belongs to an
// earlier step.
const QString kWrong = QStringLiteral("De token is niet correct!");

// Codes change every 30 seconds, and a step is the time divided by 30: At(59) lies in step 1.
QDateTime At(qint64 unixSeconds) { return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC); }

TEST(Totp, CodesOfTheRfcVectorsAndTheWindow) {
    TFTOTP totp;
    // The published vectors have eight digits and the program uses the last six, as a number:
    // 94287082 gives 287082. The integer division 59 / 30 gives step 1.
    EXPECT_EQ(totp.CalculateOTP(kRfcSecret, 59 / 30), 287082);             // 94287082
    EXPECT_EQ(totp.CalculateOTP(kRfcSecret, 1111111109 / 30), 81804);      // 07081804: no leading zero
    EXPECT_EQ(totp.CalculateOTP(kRfcSecret, 1234567890 / 30), 5924);       // 89005924
    totp.Clock = [] { return At(59); };
    // Step -1 means the current step, taken from Clock. At second 59 that is step 1, hence the
    // same code as above.
    EXPECT_EQ(totp.CalculateOTP(kRfcSecret, -1), 287082);
    // A secret that cannot be decoded gives 0 instead of an error.
    EXPECT_EQ(totp.CalculateOTP(QStringLiteral("not base32!"), 1), 0);

    // This moment lies 20 seconds into step 66666666. A window of 8 allows 8 steps, or 240
    // seconds, to either side: four minutes is accepted, five minutes is 10 steps and refused.
    // Window 0 takes the current step only, and a negative window takes nothing.
    const qint64 now = 2000000000;
    struct Case {
        qint64 codeTime;
        int window;
        bool ok;
    };
    const Case cases[] = {
        {now, 0, true},        {now - 4 * 60, 8, true}, {now - 5 * 60, 8, false},
        {now + 4 * 60, 8, true}, {now - 30, 0, false},  {now, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeTime - now);
        const int code = crypto::Totp::CodeAt(kRfcSecret, At(c.codeTime));
        EXPECT_EQ(TFTOTP::ValidateAt(kRfcSecret, code, c.window, At(now)), c.ok);
    }
    // 0 is also what the calculation gives for an unusable secret, so without a secret the code 0
    // must be refused too.
    EXPECT_FALSE(TFTOTP::ValidateAt(QString(), 0, 8, At(now)));

    const QString secret = TFTOTP::GenerateOTPSecret(32);
    EXPECT_EQ(secret.size(), 32);
    EXPECT_NE(secret, TFTOTP::GenerateOTPSecret(32));
    // A length of 0 falls back to 32 characters.
    EXPECT_EQ(TFTOTP::GenerateOTPSecret(0).size(), 32);
}

class TwoFactorTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Role 3 has right 40 and so gets the login that may write; role 4 gets no rights here,
        // which the read-only fixture relies on. syspar stays empty, because each test adds its
        // own row through Settings().
        CustomerExec(
            QStringLiteral("delete from medewerkers; delete from sessies; delete from syspar;"
                           "delete from rol_rechten; delete from rechten;"
                           "insert into rechten (Ident, Oms) values (40, 'Schrijven');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40);"
                           "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, Rol_Id) "
                           "values (5, 'Vries', 'Jan', 'JanV', '%1', CURDATE() + INTERVAL 30 DAY, 3)")
                .arg(TFData::SHA2_Encrypt("geheim5", kTwoFactorTestSalt)));
        FTOTP = new TFTOTP;
        // The real clock, matching NowCode(). Tests that count in steps put a fixed one in its
        // place.
        FTOTP->Clock = [] { return QDateTime::currentDateTime(); };
        FAuth = new TFAuth;
        FCheckToken = new TFCheckToken;
        // Reads the member at each call, so a test moves the program to another workstation by
        // assigning a new name.
        FCheckToken->HardwareId = [this] { return workstation; };
    }
    void TearDown() override {
        delete FCheckToken;
        FCheckToken = nullptr;
        delete FAuth;
        FAuth = nullptr;
        delete FTOTP;
        FTOTP = nullptr;
        CoreDbTest::TearDown();
    }

    // Must come before Login(), which loads the settings. It inserts and does not update, so a
    // test that changes the settings first clears syspar.
    void Settings(bool on, int days) {
        CustomerExec(QStringLiteral("insert into syspar (Ident, Desktop2FA, Days2FA) values (1, %1, %2)")
                         .arg(on ? 1 : 0)
                         .arg(days));
    }

    // Does the password step only and leaves Check() to the test. The assertion ends just this
    // method, so a caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Login() {
        Start();
        Connect();
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([](TFUser& f) {
            ui::drive::Type(f.EUser, "JanV");
            ui::drive::Type(f.EPW, "geheim5");
            ui::drive::Click(f.BOK);
        });
        ASSERT_TRUE(FUser->LogIn());
        FSettings->FirstInit(Host());
        FSettings->Init();
    }

    // The connection, the user and the settings of another run of the program.
    static void NewObjects() {
        // FMetaData and FData stay null until Login() connects again, so that call has to follow.
        // FTOTP, FAuth and FCheckToken live on with their hooks.
        delete FMetaData;
        FMetaData = nullptr;
        delete FData;
        FData = nullptr;
        delete FUser;
        FUser = new TFUser;
        delete FSettings;
        FSettings = new TFSettings;
    }

    // The number has no leading zeros, so a code such as 005924 is typed as 5924 and must be
    // accepted that way.
    static QString NowCode(const QString& secret) {
        return QString::number(crypto::Totp::CodeAt(secret, QDateTime::currentDateTime()));
    }

    // Reads the picture with an external program, independent of the code that drew it. Since it
    // returns a value it cannot use ASSERT; a problem is recorded as a failure and gives empty
    // text, and the caller runs on.
    QString Decode(const QImage& image) {
        const QString zbar = QStandardPaths::findExecutable("zbarimg");
        if (zbar.isEmpty()) {
            ADD_FAILURE() << "zbarimg not installed (zbar-tools)";
            return {};
        }
        const QString path = dir.filePath("enrol.png");
        // Scaled up without smoothing, as the paint box draws it.
        if (!image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path, "PNG")) {
            ADD_FAILURE() << "cannot save the QR image";
            return {};
        }
        QProcess p;
        // Other barcode types are switched off before QR is switched on, and the raw output has no
        // type name in front of the text.
        p.start(zbar, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path});
        // The wait also returns false when the program could not be started.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "zbarimg failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        if (text.endsWith('\n')) text.chop(1);
        return text;
    }

    QString workstation = QStringLiteral("WS-A");
    QTemporaryDir dir;
};

TEST_F(TwoFactorTest, NotRequiredAsksNothing) {
    Settings(false, 5);
    Login();
    ui::ModalDriver driver;  // no form expected: any dialog fails the test
    EXPECT_TRUE(FCheckToken->Check());
}

TEST_F(TwoFactorTest, EnrolmentThroughTheQrCodeAndItsFirstCode) {
    Settings(true, 5);
    Login();
    QString secret;
    messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFAuth>([&](TFAuth& f) {
        EXPECT_EQ(f.windowTitle(), "QR-Code voor Autenticator account");
        // What the phone reads is all the user gets: the secret comes from the decoded address.
        QString text = Decode(f.QRBitmap());
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        const QString prefix = QStringLiteral("otpauth://totp/orvat Cliëntvolgsysteem?secret=");
        ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
        // Everything after the prefix counts as the secret, so the length check below also fails
        // when another parameter follows it.
        secret = text.mid(prefix.size());
        EXPECT_EQ(secret.size(), 32);
        const QString code = NowCode(secret);
        // One higher is a different code, and the remainder keeps it within six digits: 999999
        // becomes 0.
        ui::drive::Type(f.eToken, QString::number((code.toInt() + 1) % 1000000));
        ui::drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        // Typed in groups, as the app shows it.
        ui::drive::Type(f.eToken, code.left(3) + "  " + code.mid(3));
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FCheckToken->Check());
    EXPECT_EQ(messages->Pending(), 0);
    // The picture contains the secret, so the form must not keep it after the enrolment.
    EXPECT_TRUE(FAuth->QRBitmap().isNull());
    // The row holds the secret read from the picture, this workstation, and trust up to five days
    // from today, as Days2FA says.
    EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and Token2FA='%1' and HW_Id='WS-A' and "
                                                  "Datum2FA=CURDATE() + INTERVAL 5 DAY")
                                       .arg(secret)),
              1);

    // Trusted from now on this workstation: no code asked.
    ui::ModalDriver none;
    EXPECT_TRUE(FCheckToken->Check());
}

TEST_F(TwoFactorTest, CancelledEnrolmentEndsTheLogin) {
    Settings(true, 5);
    Login();
    ui::ModalDriver driver;
    driver.ExpectForm<TFAuth>([](TFAuth& f) { ui::drive::Click(f.BNOK); });
    EXPECT_FALSE(FCheckToken->Check());
    // No secret may stay behind, or the next login would ask for a code from an account the user
    // never finished adding.
    EXPECT_EQ(Count("medewerkers", "Ident=5 and (Token2FA is null or Token2FA='')"), 1);
}

TEST_F(TwoFactorTest, TrustedWorkstationOrACode) {
    // Check() skips the question only when a workstation is stored, it is the current one, and
    // Datum2FA lies after today. A date of today is no longer enough.
    struct Case {
        const char* name;
        QString storedHw;
        int trustedDays;  // Datum2FA relative to today
        int days2fa;
        QString workstation;
        bool asked;
        bool cancel;
    };
    const QList<Case> cases{
        {"trusted here", "WS-A", 3, 5, "WS-A", false, false},
        {"trust moved to B, now on A", "WS-B", 3, 5, "WS-A", true, false},
        {"trust expired", "WS-A", -1, 5, "WS-A", true, false},
        {"Days2FA 0: trusted until today only", "WS-A", 0, 0, "WS-A", true, false},
        {"no workstation stored", "", 3, 5, "", true, false},
        {"code cancelled", "WS-B", 3, 5, "WS-A", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from syspar; delete from sessies");
        Settings(true, c.days2fa);
        // Step2FA goes back to 0 because the cases can run within the same 30 seconds; the step
        // accepted in the previous case would otherwise refuse this one's code.
        CustomerExec(QStringLiteral("update medewerkers set Token2FA='%1', HW_Id='%2', Step2FA=0, "
                                    "Datum2FA=CURDATE() + INTERVAL %3 DAY where Ident=5")
                         .arg(kRfcSecret, c.storedHw)
                         .arg(c.trustedDays));
        Login();
        workstation = c.workstation;
        ui::ModalDriver driver;
        if (c.asked) {
            driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
                EXPECT_EQ(f.windowTitle(), "Token van de Authenticator-App");
                if (c.cancel) {
                    ui::drive::Click(f.BNOK);
                    return;
                }
                // A code of another secret is refused and the dialog stays open.
                ui::drive::Type(f.eToken, NowCode(QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP")));
                ui::drive::Click(f.BOK);
                EXPECT_TRUE(f.isVisible());
                ui::drive::Type(f.eToken, NowCode(kRfcSecret));
                ui::drive::Click(f.BOK);
            });
            if (!c.cancel) messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
        }
        EXPECT_EQ(FCheckToken->Check(), !c.cancel);
        EXPECT_EQ(messages->Pending(), 0);
        // An accepted code moves the trust here: with WS-B stored and the program on WS-A, the row
        // changes to WS-A with a date Days2FA from today.
        if (c.asked && !c.cancel) {
            EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and HW_Id='%1' and Datum2FA=CURDATE() + "
                                                          "INTERVAL %2 DAY")
                                               .arg(c.workstation)
                                               .arg(c.days2fa)),
                      1);
        } else {
            // Without an accepted code the stored workstation and date stay as they were, also
            // after a cancel.
            EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and HW_Id='%1' and Datum2FA=CURDATE() + "
                                                          "INTERVAL %2 DAY")
                                               .arg(c.storedHw)
                                               .arg(c.trustedDays)),
                      1);
        }
        // The next case logs in as a fresh run and loads its own settings.
        NewObjects();
    }
}

// A code is taken once: the same code again, or one of an earlier step, is refused even within
// the window; a later step is taken. The clock is fixed, so the steps are known.
TEST_F(TwoFactorTest, AnAcceptedCodeAndOlderOnesAreRefused) {
    // Exactly the first second of step 66666667, so the steps below count from a known number.
    const qint64 now = 2000000010;
    FTOTP->Clock = [now] { return At(now); };
    Settings(true, 0);  // a code at every check
    CustomerExec(QStringLiteral("update medewerkers set Token2FA='%1', HW_Id='WS-A', Step2FA=0 where Ident=5")
                     .arg(kRfcSecret));
    Login();
    const qint64 step = now / 30;
    auto code = [](qint64 s) { return QString::number(crypto::Totp::CodeForStep(crypto::Base32Decode(kRfcSecret), s)); };
    // A step whose code is typed, and whether it should be accepted.
    struct Try {
        qint64 step;
        bool taken;
    };
    // One dialog per check; within a check, the tries in order until one is taken.
    const QList<QList<Try>> checks{
        {{step - 2, true}},
        {{step - 2, false}, {step - 3, false}, {step, true}},
        {{step, false}, {step - 1, false}, {step + 1, true}},
    };
    for (const QList<Try>& tries : checks) {
        for (const Try& t : tries)
            if (!t.taken) messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
        ui::ModalDriver driver;
        driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
            for (const Try& t : tries) {
                ui::drive::Type(f.eToken, code(t.step));
                ui::drive::Click(f.BOK);
                EXPECT_EQ(f.isVisible(), !t.taken) << t.step - step;
            }
        });
        EXPECT_TRUE(FCheckToken->Check());
        EXPECT_EQ(messages->Pending(), 0);
        // The row keeps the step of the accepted code, not that of the current time.
        EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and Step2FA=%1").arg(tries.last().step)), 1);
    }
    // Taken on another workstation meanwhile: this one refuses it too.
    CustomerExec(QStringLiteral("update medewerkers set Step2FA=%1 where Ident=5").arg(step + 3));
    messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
        // This step is later than the last one accepted here, step + 1, so it is refused only if
        // the check looks at the step + 3 now in the database.
        ui::drive::Type(f.eToken, code(step + 2));
        ui::drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        ui::drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FCheckToken->Check());
    EXPECT_EQ(messages->Pending(), 0);
}

// An employee without the write right works on the read-only login. It stores the secret and the
// last accepted step all the same (and nothing else), so the enrolment holds and a code is taken
// once, whichever workstation tries it again; where they cannot be stored, no login.
class ReadOnlyTwoFactorTest : public TwoFactorTest {
protected:
    void SetUp() override {
        TwoFactorTest::SetUp();
        // A skip or a failed assertion in the base SetUp ends only that method; without this line
        // the statements below would run without a prepared database.
        if (IsSkipped() || HasFatalFailure()) return;
        FTOTP->Clock = [this] { return At(now); };
        Grant();
        Settings(true, 5);
        CustomerExec("update medewerkers set Rol_Id=4 where Ident=5");
    }
    // Runs after a skipped SetUp too, when there may be no server to send the grant to.
    void TearDown() override {
        // The logins are shared by the whole binary: the grant is back whatever the test did.
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) Grant();
        TwoFactorTest::TearDown();
    }
    static QString ReadOnlyUser() { return coretest::Databases::Get().user + "_RO"; }
    // Uses the program's own grant statement, so the tests run with the rights the program hands
    // out.
    static void Grant() {
        testsupport::RootExec(userlogin::ReadOnlyWriteGrant(coretest::Databases::Get().customer->Name(), ReadOnlyUser(), "%"));
    }
    // Takes single columns out of the grant. The columns must be granted at that moment, so
    // Grant() goes first when an earlier case has revoked them.
    static void Revoke(const QString& columns) {
        testsupport::RootExec(QStringLiteral("REVOKE UPDATE (%1) ON `%2`.medewerkers FROM '%3'@'%'")
                                  .arg(columns, coretest::Databases::Get().customer->Name(), ReadOnlyUser()));
    }
    // A new run of the program on another workstation: its own connection, the read-only login.
    void NewRun() {
        NewObjects();
        Login();
        // On the login that may write, storing would succeed without the special grant and these
        // tests would prove nothing.
        ASSERT_TRUE(FUser->IsReadOnly());
    }
    // Uses the member secret, so Enrol() or the test must have filled it first.
    QString Code(qint64 step) const {
        return QString::number(crypto::Totp::CodeForStep(crypto::Base32Decode(secret), step));
    }
    // Enrols through the QR code with the code of this step; the secret comes from the picture.
    void Enrol(qint64 step) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFAuth>([&](TFAuth& f) {
            QString text = Decode(f.QRBitmap());
            if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
            // Skips the seven characters of "secret=" and takes the rest.
            secret = text.mid(text.indexOf("secret=") + 7);
            ui::drive::Type(f.eToken, Code(step));
            ui::drive::Click(f.BOK);
        });
        // Kept in a member, because some tests expect the enrolment to succeed and others expect
        // it to be refused.
        enrolled = FCheckToken->Check();
    }

    qint64 now = 2000000010;
    QString secret;
    bool enrolled = false;
};

TEST_F(ReadOnlyTwoFactorTest, EnrolsOnceAndTakesEachCodeOnceOnEveryWorkstation) {
    const qint64 step = now / 30;
    ASSERT_NO_FATAL_FAILURE(NewRun());
    Enrol(step);
    EXPECT_TRUE(enrolled);
    ASSERT_EQ(secret.size(), 32);
    // Both values were written through the read-only login.
    EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and Token2FA='%1' and Step2FA=%2").arg(secret).arg(step)),
              1);

    // The next login, from another connection, asks only for the code; the enrolment's code is
    // refused there, a new one is taken.
    workstation = "WS-B";
    ASSERT_NO_FATAL_FAILURE(NewRun());
    messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
        ui::drive::Type(f.eToken, Code(step));
        ui::drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        // The clock still stands at step; the next code is one step ahead, within the window and
        // later than the stored one.
        ui::drive::Type(f.eToken, Code(step + 1));
        ui::drive::Click(f.BOK);
    });
    EXPECT_TRUE(FCheckToken->Check());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("medewerkers", QStringLiteral("Ident=5 and Token2FA='%1' and Step2FA=%2").arg(secret).arg(step + 1)),
              1);

    // The read-only login may write these two columns and nothing else.
    auto ro = testsupport::OpenDb(coretest::Databases::Get().customer->Name(), ReadOnlyUser(),
                                  coretest::Databases::Get().password);
    // Tried directly on a connection of that login. HW_Id and Datum2FA are refused as well, so
    // this login cannot record a trusted workstation.
    for (const char* update : {"update medewerkers set Naam='x' where Ident=5",
                               "update medewerkers set HW_Id='WS-X', Datum2FA=CURDATE() + INTERVAL 9 DAY where Ident=5",
                               "update medewerkers set Password='' where Ident=5", "delete from sessies"}) {
        SCOPED_TRACE(update);
        EXPECT_THROW(ro->Execute(QString::fromLatin1(update)), db::DbError);
    }
    EXPECT_EQ(Count("medewerkers", "Ident=5 and Naam='Vries' and Password<>''"), 1);
}

TEST_F(ReadOnlyTwoFactorTest, WithoutTheGrantTheLoginIsRefused) {
    const QString notStored = userlogin::TwoFactorNotStored;
    const qint64 step = now / 30;
    // Which columns are revoked, whether the employee already has a secret, and whether one is in
    // the row afterwards.
    struct Case {
        const char* name;
        const char* revoke;
        bool enrolledBefore;
        bool secretStored;
    };
    const Case cases[] = {
        {"enrolment: neither can be stored", "Token2FA, Step2FA", false, false},
        {"enrolment: the step is stored, the secret not", "Token2FA", false, false},
        {"a code: the step cannot be stored", "Step2FA", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the full grant, so each case lacks just the columns it names.
        Grant();
        CustomerExec(QStringLiteral("update medewerkers set Token2FA='%1', Step2FA=0 where Ident=5")
                         .arg(c.enrolledBefore ? kRfcSecret : QString()));
        Revoke(QString::fromLatin1(c.revoke));
        ASSERT_NO_FATAL_FAILURE(NewRun());
        messages->Expect(ui::MessageKind::Error, notStored, ui::mrOk);
        if (c.enrolledBefore) {
            secret = kRfcSecret;
            ui::ModalDriver driver;
            driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
                ui::drive::Type(f.eToken, Code(step));
                ui::drive::Click(f.BOK);
                // The code is right, so the dialog closes, but Check() still fails: a step that
                // cannot be stored could be used again.
                EXPECT_FALSE(f.isVisible());
            });
            EXPECT_FALSE(FCheckToken->Check());
        } else {
            Enrol(step);
            EXPECT_FALSE(enrolled);
        }
        EXPECT_EQ(messages->Pending(), 0);
        // In the second case the step can be written and the secret cannot, and the login must not
        // go on with half an enrolment. In the third the earlier secret is still there.
        EXPECT_EQ(Count("medewerkers", "Ident=5 and Token2FA<>''"), c.secretStored ? 1 : 0);
    }
}

TEST_F(TwoFactorTest, FiveWrongCodesInARowMakeTheNextTryWait) {
    const qint64 now = 2000000010;
    FTOTP->Clock = [now] { return At(now); };
    qint64 ms = 1000000;
    // The waiting time has a clock of its own. Moving it leaves the time for the codes where it
    // is, so the right code stays right throughout the test.
    FCheckToken->ElapsedMs = [&ms] { return ms; };
    Settings(true, 0);
    CustomerExec(QStringLiteral("update medewerkers set Token2FA='%1', HW_Id='WS-A', Step2FA=0 where Ident=5")
                     .arg(kRfcSecret));
    Login();
    const QString right = QString::number(crypto::Totp::CodeAt(kRfcSecret, At(now)));
    const QString wrong = QString::number((right.toInt() + 1) % 1000000);
    auto waitText = [](int s) {
        return QStringLiteral("Te vaak een onjuiste token ingevoerd. Wacht nog %1 seconden voor de volgende poging.")
            .arg(s);
    };
    // Four refusals show the plain text and the fifth adds the wait. The two warnings belong to
    // the tries made during the wait.
    for (int i = 0; i < 4; ++i) messages->Expect(ui::MessageKind::Error, kWrong, ui::mrOk);
    messages->Expect(ui::MessageKind::Error, kWrong + "\n" + waitText(30), ui::mrOk);
    messages->Expect(ui::MessageKind::Warning, waitText(30), ui::mrOk);
    messages->Expect(ui::MessageKind::Warning, waitText(1), ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFCheckToken>([&](TFCheckToken& f) {
        for (int i = 0; i < 5; ++i) {
            ui::drive::Type(f.eToken, wrong);
            ui::drive::Click(f.BOK);
        }
        EXPECT_EQ(f.WaitSeconds(), 30);
        EXPECT_TRUE(f.LWait->isVisible());
        EXPECT_EQ(f.LWait->text(), waitText(30));
        EXPECT_FALSE(f.BOK->isEnabled());
        // While waiting even the right code is not looked at.
        ui::drive::Type(f.eToken, right);
        // The button is disabled, so the handler is called directly: it has to refuse by itself
        // and not rely on the button.
        f.BOKClick();
        EXPECT_TRUE(f.isVisible());
        // 500 of the 30000 milliseconds remain, which the message rounds up to 1 second.
        ms += 29500;
        f.BOKClick();
        EXPECT_TRUE(f.isVisible());
        // Now the full 30000 milliseconds have passed and the wait is over.
        ms += 500;
        EXPECT_EQ(f.WaitSeconds(), 0);
        // The right code is still in the field from before, and is now checked and accepted.
        f.BOKClick();
        EXPECT_FALSE(f.isVisible());
        // The form is used again for later checks, so the message is hidden and the button enabled
        // once a code is accepted.
        EXPECT_FALSE(f.LWait->isVisible());
        EXPECT_TRUE(f.BOK->isEnabled());
    });
    EXPECT_TRUE(FCheckToken->Check());
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
