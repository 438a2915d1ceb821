// The whole program, the CBS youth-care file: from the OMD list's menu "Jeugdhulpgegevens genereren
// voor het CBS" the period is chosen, the data are passed on, the file is saved where the user
// chose and its readable overview printed.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "core/ui/sel_dates.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/tab_pager.h"
#include "reports/clients/cbs_rapport.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;

// Makes the CBS file from the OMD list as a user would, then reads the saved file back and checks
// it by character position. The save dialog is replaced by a function that records the proposed
// name and returns a path in a temporary directory. The script answers the period window and two
// questions, and checks the printed overview. Only after RunScript are the proposed name and the
// file's contents compared.
TFrDiensten* CbsWalkTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
// The list is picked by number; the step that waits for the OMD page confirms that it is also the
// list currently shown.
TFrDienstClienten* CbsWalkOMD() { return CbsWalkTab() ? CbsWalkTab()->List(6) : nullptr; }

TEST_F(WholeProgramTest, TheOmdListWritesTheCbsYouthCareFileAndPrintsItsOverview) {
    // Some values are stored in a form the file may not keep: postcode '9711 lm' must come out as
    // 9711LM and municipality code '14' as 0014. The colon in 'Zorg: Noord' tests the proposed
    // file name.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from opdrachtgevers;"
        "update syspar set CBSCorrNr = 'CBS-9', BdrNaam = 'Zorg: Noord';"
        "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (941, 'Gemeente Groningen', '14', 1);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pOMD, BSN, Geslacht, PostCode, GebDatum) values"
        " (761, 'Lotte', 'Smit', 1, 1, '', 'v', '9711 lm', '2012-03-31');"
        "insert into omd (Client_Id, Verantw1_Id, Status, amCrisis, amVerwijzer, amHulpvorm, UitzorgIndex) values"
        " (761, 5, 3, 0, 2, 3, -1);"
        "insert into indhistory (Client_Id, ZinPGB, Volwassen, twStatus, BeginDate, EndDate, Opdr_Id) values"
        " (761, 6, 0, 7, '2024-03-31', '2024-10-27', 941);");
    QTemporaryDir dir;
    // Stops before the save dialog is replaced, so a failure here leaves nothing to restore.
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("spiegel.ASC");
    TFGenCBSRapport* rep = TFGenCBSRapport::Instance();
    // The report object is a single shared instance, so the replaced dialog would stay in force
    // for later tests unless the old one is kept and put back.
    const auto saved = rep->SaveDialog;
    QString proposed;
    // The proposed name is captured by reference to be checked afterwards, the path by value. Both
    // belong to this test, another reason not to leave the function installed.
    rep->SaveDialog = [&proposed, path](const QString& p) {
        proposed = p;
        return path;
    };
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    d.Do("open the OMD list", [&d] {
        ui::TabPager* pages = CbsWalkTab()->PageControl;
        const int tab = pages->indexOf(pages->findChild<QWidget*>("TabOMD"));
        if (tab < 0) return d.Fail("the OMD page is not shown");
        // The click goes to the middle of the tab itself, so the page is changed by the same route
        // as a user's click.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(tab).center());
    });
    // Besides the record count, the list must be the current one, because a loaded list on a
    // hidden page could not receive the menu click.
    d.Step("the OMD page lists the client",
           [] {
               TFrDienstClienten* list = CbsWalkOMD();
               return list && CbsWalkTab()->CurrentList() == list && list->Active() && list->QClients->RecordCount() == 1;
           },
           [] { OpenGridMenu(CbsWalkOMD()->DBGrid1, CbsWalkOMD()->PopupMenu); });
    d.Step("the list menu shows", [] { return CbsWalkOMD()->PopupMenu->isVisible(); }, [&d] {
        QMenu* menu = CbsWalkOMD()->PopupMenu;
        if (!ClickItem(menu, menu->findChild<QAction*>("JeugdhulpCBS1"))) {
            d.Fail("\"Jeugdhulpgegevens genereren voor het CBS\" not offered");
            // An open menu would hold on to the input and block the rest of the script, so it is
            // closed on failure.
            menu->hide();
        }
    });
    d.OnWindow("TFSelDates", [&d](QWidget& w) {
        if (w.windowTitle() != "CBS Spiegelrapport periode") d.Fail("caption " + w.windowTitle());
        // The period is the second half of 2024. The indication started before it, on 31 March,
        // and ends within it, on 27 October, so it overlaps without fitting inside.
        FSelDates->FrSelDates1->SetDate(QDate(2024, 7, 1), QDate(2024, 12, 31));
        ProgramDriver::Click(w, "BOK");
    });
    // The questions are answered in the order in which they come: first passing on the data, then
    // printing. Without the second Yes no preview would appear for the next handler.
    d.OnMessage("Gegevens doorleveren aan de gemeenten?", "BYes");
    d.OnMessage("Wil je het spiegelrapport printen?", "BYes");
    d.OnWindow("FPreview", [&d, path](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : {QString("Bestand: ") + path, QString("CBS spiegelrapport over de periode: 01-07-2024 t/m 31-12-2024"),
                                 QString("1  Smit, Lotte     Opdrachtgever: Gemeente Groningen")})
            if (!dump.contains(s)) d.Fail(QString("the overview lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // Put back directly after the run and ahead of the ASSERT lines, which leave the test at once
    // when they fail.
    rep->SaveDialog = saved;

    // The colon has become an underscore, and the date is the last day of the chosen period.
    EXPECT_EQ(proposed, "Zorg_ Noord_20241231.ASC");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return at the end of each line and an empty
    // last element, which makes four elements for three records.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // header, one client, trailer, and nothing after the last CR LF
    // The text field has a fixed width: five characters of CBS-9 and five spaces.
    EXPECT_EQ(lines[0].mid(70, 10), "CBS-9     ");
    EXPECT_EQ(lines[0].mid(171, 1), "J");
    // Among the fields are client number 761 filled up with zeros, birth date 20120331, postcode
    // 9711LM, code 0014, and the indication's dates 20240331 and 20241027. One field of the wrong
    // width would shift all that follow.
    EXPECT_EQ(lines[1].left(68), "04000000000761999999999V201203319711LM001420240331020202002024102701");
    // The trailer counts one client record and is filled up with spaces to 2 + 8 + 190 = 200
    // characters before the carriage return.
    EXPECT_EQ(lines[2], QByteArray("99") + "00000001" + QByteArray(190, ' ') + "\r");
}

}  // namespace
