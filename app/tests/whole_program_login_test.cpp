// The whole program around its questions: a question that is open when the idle lock comes stays
// readable and answerable above the covers, a mistyped password at the lock is told on top of it,
// a session warning that comes while a question is open waits for its answer, every question gets
// the answer the user gave, and a logout after another login closed the row ends it as the
// session rules say.
#include "app/tests/whole_program_fixture.h"
#include "core/data/user_login.h"

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

const QString kQuestion = QStringLiteral("Wil je de wijzigingen bewaren?");
const QString kSecond = QStringLiteral("Wil je ook de planning bijwerken?");
const QString kWarning = QStringLiteral("De huidige sessie is verlopen het programma moet opnieuw opgestart worden.");

// The message window shows this text and is the window on top.
bool MessageOnTop(const QString& text) {
    return FMess && FMess->isVisible() && ProgramDriver::TopWindow() == FMess &&
           FMess->Memo1->toPlainText().contains(text);
}

TEST_F(WholeProgramTest, QuestionsStayOpenThroughTheLockAndTheSessionWarnings) {
    ProgramDriver d;
    IdleClock clock;
    FirstStart(d);

    // A question is open when the idle lock comes.
    int first = -1;
    d.Do("ask a question", [&] { first = FMess->Message(kQuestion, 3, 1); });
    d.Step("the question shows", [] { return MessageOnTop(kQuestion); },
           [&] {
               clock.offset += 10 * 60 * 1000;
               FMain->IdleTimer->setInterval(20);
           });
    d.OnWindow("TFUser",
               [&](QWidget& w) {
                   if (!FMain->Overlay->IsLocked()) d.Fail("the re-login came without the lock");
                   if (!FMess->isVisible() || FMain->Overlay->IsCovered(FMess))
                       d.Fail("the open question went under the lock's cover");
                   ProgramDriver::Type(w, "EPW", "Verkeerd#1");
                   ProgramDriver::Click(w, "BOK");
               })
        // Told on top of the password prompt; the question comes back after it, unanswered.
        .OnMessage(userlogin::WrongLogin)
        .Step("the question shows again", [] { return MessageOnTop(kQuestion); },
              [&] {
                  if (first != -1) d.Fail("the question returned before it was answered");
                  ProgramDriver::Click(*FMess, "BYes");
              })
        .OnWindow("TFUser",
                  [](QWidget& w) {
                      ProgramDriver::Type(w, "EPW", kPassword);
                      ProgramDriver::Click(w, "BOK");
                  })
        .Step("unlocked with the question's own answer", [&] { return !FMain->IsIdle() && first != -1; },
              [&] {
                  FMain->IdleTimer->setInterval(60000);
                  if (first != 6) d.Fail(QStringLiteral("the question gave %1, not Ja (6)").arg(first));
              });

    // A session warning while a question is open waits until the question is answered.
    int second = -1;
    d.Do("ask another question", [&] { second = FMess->Message(kSecond, 3, 1); });
    d.Step("the second question shows", [] { return MessageOnTop(kSecond); },
           [] {
               coretest::Databases::Get().customer->Exec(
                   QStringLiteral("update sessies set QuitCmd=1 where Ident=%1").arg(FSessie->Ident));
               FSessie->Timer1->setInterval(20);
           });
    // The tick that found the quit command is running (its timer is off meanwhile).
    d.Step("the warning is asked", [] { return !FSessie->Timer1->isActive(); },
           [&] {
               if (!MessageOnTop(kSecond)) d.Fail("the session warning took the open question's place");
               ProgramDriver::Click(*FMess, "BNo");
           });
    d.Step("the warning shows after the answer", [] { return MessageOnTop(kWarning); },
           [&] {
               if (second != -1) d.Fail("the question returned while the warning it waited for was open");
               coretest::Databases::Get().customer->Exec(
                   QStringLiteral("update sessies set QuitCmd=0 where Ident=%1").arg(FSessie->Ident));
               FSessie->Timer1->setInterval(30000);
               ProgramDriver::Click(*FMess, "BOk");
           });
    d.Step("the second question has its own answer", [&] { return second != -1 && !FMess->isVisible(); },
           [&] {
               if (second != 7) d.Fail(QStringLiteral("the second question gave %1, not Nee (7)").arg(second));
           });

    // Another login of the same user closed this run's row and asked it to quit; the user stops.
    int session = 0;
    d.Do("another login replaces this run", [&] {
        session = FSessie->Ident;
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("update sessies set QuitCmd=3, StopStatus=7, StartStatus=2 where Ident=%1").arg(session));
        ProgramDriver::Click(*FMain, "BStop");
    });
    RunScript(d);
    ASSERT_GT(session, 0);
    EXPECT_EQ(SessionOf(5, QStringLiteral("Ident=%1 and StopStatus=5 and StartStatus=2").arg(session)), 1);
    EXPECT_EQ(Count("sessies", "StopStatus=0"), 0);
}

// The idle lock with the "Algemene functies" menu open: the menu closes with the lock, a click
// where its item was opens nothing, and after the password the program is as it was.
TEST_F(WholeProgramTest, TheIdleLockClosesAnOpenMenuAndNoItemRunsBeforeThePassword) {
    ProgramDriver d;
    IdleClock clock;
    FirstStart(d);
    QRect itemAt;
    d.Do("open the menu", [&] {
        QTest::mouseClick(FMain->BAlgFuncties, Qt::LeftButton);
        if (QAction* item = FMain->AlgemeenMenu->findChild<QAction*>("RegiosBeheren1"))
            itemAt = FMain->AlgemeenMenu->actionGeometry(item);
    });
    d.Step("the menu is open", [] { return FMain->AlgemeenMenu->isVisible(); },
           [&] {
               if (itemAt.isEmpty()) d.Fail("the menu offers no \"Regio's beheren\"");
               clock.offset += 10 * 60 * 1000;
               FMain->IdleTimer->setInterval(20);
           });
    d.OnWindow("TFUser",
               [&](QWidget& w) {
                   if (!FMain->Overlay->IsLocked()) d.Fail("the re-login came without the lock");
                   if (FMain->AlgemeenMenu->isVisible() || QApplication::activePopupWidget())
                       d.Fail("the menu stayed open over the lock");
                   QTest::mouseClick(FMain->AlgemeenMenu, Qt::LeftButton, {}, itemAt.center());
                   QCoreApplication::processEvents();
                   if (ProgramDriver::VisibleWindows().contains("TFRegios")) d.Fail("a menu item ran before the password");
                   ProgramDriver::Type(w, "EPW", kPassword);
                   ProgramDriver::Click(w, "BOK");
               })
        .Step("unlocked", [] { return FMain && !FMain->IsIdle(); },
              [&] {
                  FMain->IdleTimer->setInterval(60000);
                  if (FMain->Overlay->IsLocked()) d.Fail("the covers stayed after the right password");
                  if (ProgramDriver::VisibleWindows().contains("TFRegios")) d.Fail("the menu's item ran after all");
                  if (FMain->AlgemeenMenu->isVisible()) d.Fail("the menu came back");
              });
    d.Do("stop", [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
