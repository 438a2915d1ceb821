// The whole program, the daily run's client-portal digest: after the login the run mails the
// client's portal account what is new for her, and the responsible reads on the notes tab that the
// client uploaded a document.
#include "app/tests/whole_program_fixture.h"

#include "notifications/daily/fr_meldingen.h"
#include "notifications/daily/notes_check.h"
#include "platform/ui/tab_pager.h"

namespace {

using namespace wholeprogram;

// Makes the daily run due, lets the login start it, and checks its three results: a mail on the
// test mail server, a note for the employee, and new states in the database. The run works beside
// the script, so the first step waits for all of its visible effects together before anything is
// clicked. These lookups give null until the main window and its tab exist, and the conditions
// depend on that.
TFrMeldingen* DigestNotesFrame() { return FMain ? FMain->findChild<TFrMeldingen*>() : nullptr; }
QWidget* DigestNotesTab() { return FMain ? FMain->findChild<QWidget*>("TabMeldingen") : nullptr; }

TEST_F(WholeProgramTest, TheDailyRunMailsThePortalDigestAndTellsTheResponsibleOfAnUpload) {
    // The time in milliseconds makes the address new for each run, so a mail left on the server by
    // an earlier run cannot satisfy the wait.
    const QString address = QStringLiteral("lotte.%1@orvat.test").arg(QDateTime::currentMSecsSinceEpoch());
    // CheckNoteDate is set to yesterday so that today's run is still due. Role 3 gets the rights
    // for the notes tab and the list, and the right to note 9921 of category 121. Both portal
    // items start with Status 0, so any other value afterwards comes from the run.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral(
            "delete from clienten; delete from zin; delete from indhistory; delete from notes; delete from alerts;"
            "delete from cp_accounts; delete from cp_rechten; delete from documenten;"
            "insert into rechten (Ident, Oms) values (2, 'Tab meldingen'), (3, 'Meldingenlijst');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 2), (3, 3);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
            " (9921, 121, 2, 0, 97, 'Document geupload in het portaal', 0);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (3, 9921, 1);"
            "update syspar set CheckNoteDate = curdate() - interval 1 day, CheckNoteStart = utc_timestamp() - interval 1 hour;"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
            "insert into zin (Ident, Client_Id, Status, Verantw1_Id) values (701, 601, 3, 5);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
            " (801, 601, 0, curdate() - interval 1 month, curdate() + interval 1 year, 2);"
            "insert into documenten (Ident, Client_Id, DocName) values (901, 601, 'Zorgplan'), (902, 601, 'Loonstrook');"
            "insert into cp_accounts (Ident, Client_Id, Naam, EMail, Active) values (61, 601, 'Lotte', '%1', 1);"
            "insert into cp_rechten (Ident, Item, Client_Id, Account_Id, Item_Id, Status) values"
            " (1, 0, 601, 61, 901, 0), (2, 3, 601, 61, 902, 0);")
            .arg(address));
    // Clicks the middle of the tab with the mouse, so the page changes through the tab bar as it
    // does for a user.
    auto clickTab = [](ui::TabPager* pager, QWidget* tab) {
        const int index = pager->indexOf(tab);
        QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
    };
    ProgramDriver d;
    FirstStart(d);
    d.Step("the run has ended, the digest reached the mail server and the tab counts the note",
           [&] {
               // The pointer is tested first, then the end of the run, and the mail server is
               // asked only after that. The badge shows that the note has reached the tab.
               return FNotesCheck && FNotesCheck->Current() && FNotesCheck->IsStopped() && MailArrived(address) &&
                      DigestNotesTab() && FMain->PageControl1->Badge(DigestNotesTab()) >= 1;
           },
           [&] { clickTab(FMain->PageControl1, DigestNotesTab()); });
    // Locate does more than test: it moves the query to the record of category 121, and the action
    // below reads its text from that position.
    d.Step("the notes list shows the upload",
           [] { return DigestNotesFrame() && DigestNotesFrame()->Active() && DigestNotesFrame()->QOwnNotes->Locate("Cat", 121); },
           [&] {
               const QString text = DigestNotesFrame()->QOwnNotes->FieldByName("Beschrijving").AsString();
               // The whole sentence is compared letter for letter, with the client's name built
               // from Roepnaam and AchterNaam.
               if (text != QString::fromUtf8("Cliëntportaal: In het protaal van cliënt Lotte Smit zijn één of meerdere "
                                             "documenten geupload."))
                   d.Fail("the note reads " + text);
               ProgramDriver::Click(*FMain, "BStop");
           });
    RunScript(d);
    // The two items end differently: the one with Item 0 goes from Status 0 to 1, the one with
    // Item 3 from 0 to 10.
    EXPECT_EQ(Count("cp_rechten", "Ident = 1 and Status = 1"), 1);
    EXPECT_EQ(Count("cp_rechten", "Ident = 2 and Status = 10"), 1);
    // The run has moved the date from yesterday to today, which records that today's check was
    // done.
    EXPECT_EQ(Count("syspar", "CheckNoteDate = curdate()"), 1);
}

}  // namespace
