// Tests of the contract trajectories page on MariaDB fixture rows, driven through the modal test
// driver: rights, the list with its colours, status clicks, re-indication, the editor menu and
// the form fill-in of a trajectory.
#include "indications/contract/fr_con_indicatie.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/tests/core_db_fixture.h"
#include "documents/library/form_gen.h"
#include "indications/contract/edit_con_ind.h"
#include "messaging/obj_wmo.h"
#include "indications/tab/edit_her_ind.h"
#include "indications/tab/tests/ind_page_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

using indtest::Free;
using indtest::Grant;
using indtest::Today;
using indtest::Ymd;
using indtest::kName;

// Runs the page against real database rows. SetUp empties the tables and inserts one client with
// one contract row, a test adds trajectories, Open builds and starts the page, the test clicks or
// calls its handlers, and Close stops it so the stored result can be read back. Expectations for a
// modal dialog or a message are set before the call that raises it, because that call returns
// after the dialog has closed. Several tests loop over a case table and open a fresh page for each
// case.
class ConTabTest : public coretest::CoreDbTest {
protected:
    // The deletes run before the inserts, so counts such as those on notes begin at zero. Later
    // expectations lean on the fixed rows: client 1 in region 1, contract row 70 with Status 3,
    // and main commissioner 3.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Every notification category of the page goes to employee 10 of role 1.
        CustomerExec(
            "delete from indhistory; delete from opdrachtgevers; delete from pgb; delete from clienten;"
            " delete from clienthistory; delete from notes; delete from meldingen; delete from rol_meldingen;"
            " delete from medewerkers; delete from groep_regios; delete from rol_rechten; delete from logboek;"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Active) values (10, 'A', 'a', 1, 1, 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pPGB) values (1, 'Jan', 'Jansen', 1, 1, 1);"
            "insert into pgb (Ident, Client_Id, Status, Main_Opdr_Id) values (70, 1, 3, 3);"
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Zorgkantoor Utrecht', '0344', 1);" +
            indtest::RouteNotifications({34, 107, 109, 111, 113}, 2000, 1));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        FUser->UserData.LongName = "Piet Test";
        Grant({Recht::ContractIndicatie, Recht::Contract25});
        FNotesGen = new TFNotesGen;
        FNotes = new TFNotes;
        FNotes->Init();
        FCvsComProc = new TFCvsComProc;
    }
    // The page goes first, while the dialogs and services it may call still exist; the base
    // fixture is taken down last.
    void TearDown() override {
        frame.reset();
        Free(FEditHerInd);
        Free(FEditAfwijzing);
        Free(FEditLongText);
        Free(FEditConInd);
        Free(FEditHist);
        Free(FObj_WMO);
        Free(FNotes);
        Free(FNotesGen);
        Free(FCvsComProc);
        CoreDbTest::TearDown();
    }
    void Open() {
        frame = std::make_unique<TFrConIndicatie>();
        frame->Init();
        frame->resize(900, 500);
        frame->show();
        frame->Start(1, kName);
    }
    // The status is written when the page is stopped, so Stop has to run before the frame is
    // destroyed and before a test reads the row.
    void Close() {
        frame->Stop();
        frame.reset();
    }
    // The argument goes into the select as it stands, so an expression works as well as a column
    // name, as in concat(Uitzorg, UitzorgGereed).
    static QString Pgb(const QString& columns) {
        return CustomerValue(QString("select %1 from pgb where Client_Id = 1").arg(columns));
    }
    // The notifications as "Cat|Beschrijving" in the order written.
    static QStringList Notes() {
        // CustomerValue is asked for one value at a time, so the rows are fetched with a growing
        // offset. The order by Ident keeps successive offsets on successive rows.
        QStringList lines;
        const int n = Count("notes");
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Beschrijving) from notes order by Ident limit 1 offset " +
                                   QString::number(i));
        return lines;
    }
    static QStringList History() {
        QStringList lines;
        const int n = Count("clienthistory", "Client_Id = 1");
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Omschrijving) from clienthistory "
                                   "where Client_Id = 1 order by Ident limit 1 offset " +
                                   QString::number(i));
        return lines;
    }
    // Maps a Status code to its button: 0 intake, 1 in application, 2 rejected, 3 active. Inactive
    // (4) isn't mapped; passing it would give the active button.
    QRadioButton* Button(int n) const {
        switch (n) {
        case 0: return frame->cbIntake;
        case 1: return frame->cbInAanvraag;
        case 2: return frame->cbAfgewezen;
        default: return frame->cbActief;
        }
    }

    std::unique_ptr<TFrConIndicatie> frame;
};

// Walks four combinations of two rights over one trajectory that ended yesterday. The trajectory
// right decides whether the status buttons, the context menu and the dialog's fields can be used;
// the other right decides on the invoice overview alone. The double-click opens the dialog in all
// four cases.
TEST_F(ConTabTest, RightsGuardStatusMenuAndDoubleClick) {
    CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values "
                         "(81, 1, 1, '%1', '%2')")
                     .arg(Ymd(Today().addDays(-100)), Ymd(Today().addDays(-1))));
    struct Case {
        const char* what;
        QList<int> rights;
        bool change;
        const char* caption;  // of the dialog a double-click opens
        bool panel;           // its fields can be edited
        bool invoices;        // the declaration-invoice overview is offered
    };
    const QList<Case> cases = {
        {"trajectory right", {Recht::ContractIndicatie}, true, "Contract indicatie (historie)", true, false},
        {"both rights", {Recht::ContractIndicatie, Recht::Contract25}, true, "Contract indicatie (historie)", true, true},
        {"invoice right only", {Recht::Contract25}, false, nullptr, false, true},
        {"no right", {}, false, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grant(c.rights);
        Open();
        for (QRadioButton* b : {frame->cbIntake, frame->cbInAanvraag, frame->cbActief, frame->cbAfgewezen})
            EXPECT_EQ(b->isEnabled(), c.change) << b->objectName().toStdString();
        EXPECT_EQ(frame->IndGrid->contextMenuPolicy(), c.change ? Qt::CustomContextMenu : Qt::NoContextMenu);
        EXPECT_EQ(frame->Declaratiefacturenoverzicht1->isVisible(), c.invoices);
        EXPECT_EQ(frame->SepFact->isVisible(), c.invoices);
        // The status is shown either way.
        EXPECT_TRUE(frame->cbActief->isChecked());
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([&](TFEditConInd& f) {
            // Without a caption in the case the title isn't checked; the dialog is still expected,
            // with its panel disabled.
            if (c.caption) {
                EXPECT_EQ(f.windowTitle(), c.caption);
            }
            EXPECT_EQ(f.PBG->isEnabled(), c.panel);
            drive::Click(f.BNOK);
        });
        frame->IndGridDblClick();
        // An expectation left pending would mean that no dialog opened and the checks inside the
        // lambda never ran.
        EXPECT_EQ(driver.Pending(), 0);
        Close();
    }
    // Nothing was changed by looking.
    EXPECT_EQ(Count("clienthistory"), 0);
    EXPECT_EQ(Count("indhistory", "Ident = 81"), 1);
}

// What counts is the difference between the stored status and the one chosen when the page is
// left. With 3 stored, the clicks 0 and 3 end where they began and give no note, while 0 and 0
// give a single one. Each note also has its history line.
TEST_F(ConTabTest, StatusClicksNotifyAndStoreAtStop) {
    const QString text = "Status wijziging: De Contract-client status van Jan Jansen";
    struct Case {
        const char* what;
        int stored;
        QList<int> clicks;
        QStringList notes;
        int atStop;
    };
    const QList<Case> cases = {
        {"intake", 3, {0}, {"111|" + text + " is op Intake gezet."}, 0},
        {"in application", 3, {1}, {"113|" + text + " is op InAanvraag gezet."}, 1},
        {"active has its own blank", 0, {3}, {"109|Status wijziging: De Contract- client status van Jan Jansen is op Actief gezet."}, 3},
        {"rejected", 3, {2}, {"107|" + text + " is op Afgewezen gezet."}, 2},
        {"the stored status writes nothing", 0, {0}, {}, 0},
        {"rejected again only shows the reason", 2, {2}, {}, 2},
        // Told once the row holds it, and only what it holds.
        {"the same click twice tells once", 3, {0, 0}, {"111|" + text + " is op Intake gezet."}, 0},
        {"there and back tells nothing", 3, {0, 3}, {}, 3},
        {"inactive client to intake", 4, {0}, {"111|" + text + " is op Intake gezet."}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing AfgewReden for each case proves that "Geen budget" comes from this case's
        // dialog and not from an earlier one.
        CustomerExec(QString("delete from notes; delete from clienthistory; update pgb set Status = %1, AfgewReden = ''")
                         .arg(c.stored));
        Open();
        EXPECT_EQ(frame->cbInactief->isChecked(), c.stored == 4);
        ui::ModalDriver driver;
        for (int n : c.clicks) {
            // Rejecting asks for a reason in a modal dialog, so the expectation is queued just
            // before the click. This holds too when 2 is already stored.
            if (n == 2)
                driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
                    f.MToelichting->setPlainText("Geen budget");
                    drive::Click(f.BOK);
                });
            Button(n)->click();
        }
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_FALSE(frame->cbInactief->isChecked());
        // The row is written only when the page is left.
        EXPECT_EQ(Pgb("Status").toInt(), c.stored);
        Close();
        EXPECT_EQ(Notes(), c.notes);
        QStringList history;
        // A history line carries the text of its note under category 100: section drops the note's
        // own number, so "111|Status..." becomes "100|Status...".
        for (const QString& n : c.notes) history << "100|" + n.section('|', 1);
        EXPECT_EQ(History(), history);
        EXPECT_EQ(Pgb("Status").toInt(), c.atStop);
        if (c.clicks.contains(2)) {
            EXPECT_EQ(Pgb("AfgewReden"), "Geen budget");
        }
    }
}

// A click on the inactive label explains that the status can't be chosen and shows the stored
// reason. The row, the notes and the history must stay as they were.
TEST_F(ConTabTest, InactiveIsNeverSetByHand) {
    CustomerExec("update pgb set Status = 4, SuccesReden = 'Traject afgelopen'");
    Open();
    EXPECT_TRUE(frame->cbInactief->isChecked());
    messages->Expect(ui::MessageKind::Information, "De Client status kan niet handmatig naar inactief gezet worden.", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLongText>([](TFEditLongText& f) {
        EXPECT_EQ(f.windowTitle(), "Reden van status Inactief");
        EXPECT_EQ(f.EText->toPlainText(), "Traject afgelopen");
        f.close();
    });
    frame->LInactiefClick();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(frame->cbInactief->isChecked());
    Close();
    EXPECT_EQ(Pgb("Status").toInt(), 4);
    EXPECT_EQ(Count("notes"), 0);
    EXPECT_EQ(Count("clienthistory"), 0);
}

// The dialog receives the end of the latest trajectory, and its answer sets the status, the
// re-indication flag and the end-of-care flags. An end 30 days ahead leaves status 3 alone; an end
// yesterday, or no trajectory, turns it into 1. Withdrawing the request brings status 1 back to 3.
TEST_F(ConTabTest, ReIndicationPassesTheLatestEndAndClearsTheEndOfCare) {
    struct Case {
        const char* what;
        int status, herind;
        int latestEnd;  // days from today of the latest trajectory's end; 0: no trajectory
        bool tick;
        int statusAfter, herindAfter, uitzorgAfter;
    };
    const QList<Case> cases = {
        {"no trajectory: the empty date, in application", 3, 0, 0, true, 1, 1, 0},
        {"a running trajectory keeps the status", 3, 0, 30, true, 3, 1, 0},
        {"an ended trajectory: in application", 3, 0, -1, true, 1, 1, 0},
        {"withdrawn: active, the end of care stays", 1, 1, 30, false, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both end-of-care flags start at 1, so "00" at the end shows that they were cleared and
        // "11" that they were left alone.
        CustomerExec(QString("delete from notes; delete from clienthistory; delete from indhistory;"
                             "update pgb set Status = %1, Herindicatie = %2, Uitzorg = 1, UitzorgGereed = 1")
                         .arg(c.status)
                         .arg(c.herind));
        // The first of these three rows must be picked: the second is older, and the third ends in
        // 2030 but has ZinPGB 0 and so mustn't count for this page.
        if (c.latestEnd)
            CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate) values "
                                 "(1, 1, '2020-01-01', '%1'), (1, 1, '2019-01-01', '2019-12-31'), (1, 0, '2020-01-01', '2030-12-31')")
                             .arg(Ymd(Today().addDays(c.latestEnd))));
        Open();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHerInd>([&](TFEditHerInd& f) {
            EXPECT_EQ(f.EndDate, c.latestEnd ? Today().addDays(c.latestEnd) : QDate(2000, 1, 1));
            EXPECT_EQ(f.ZP, 1);
            EXPECT_EQ(f.clName, kName);
            f.cbHerindicatie->setChecked(c.tick);
            // Accepting without the tick raises a question; the scripted answer 6 lets the dialog
            // go on, so the withdrawal is stored.
            if (!c.tick)
                messages->Expect(ui::MessageKind::Warning, "Herindicatie aangevraagd is niet geselecteerd. Wil je toch doorgaan?", 6);
            drive::Click(f.BOK);
        });
        drive::Click(frame->BHer);
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(frame->cbInAanvraag->isChecked(), c.statusAfter == 1);
        EXPECT_EQ(frame->gbHerindicatie->title(),
                  c.herindAfter == 1 ? "Indicatie-status: Herindicatie aangevraagd" : "Indicatie-status: Normaal");
        EXPECT_EQ(frame->BHer->icon().isNull(), c.herindAfter != 1);
        Close();
        EXPECT_EQ(Pgb("Status").toInt(), c.statusAfter);
        EXPECT_EQ(Pgb("Herindicatie").toInt(), c.herindAfter);
        EXPECT_EQ(Pgb("concat(Uitzorg, UitzorgGereed)"), c.uitzorgAfter ? "11" : "00");
    }
}

// Of the five rows three may show: 94 is marked deleted and 95 has ZinPGB 0. The others are
// expected by begin date, latest first: 93, 92, 91.
TEST_F(ConTabTest, ListShowsTheClientsContractTrajectoriesLatestFirst) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeginDate, EndDate, ContractType, Eh, Frequentie,"
        " BudgetUren, UurTarief, IndType, Budget, Zorg, ProdCode, BeschikkingsNr, Deleted) values"
        " (91, 1, 1, 3, '2026-01-01', '2026-03-31', 0, 1, 2, 4.5, 52.35, 0, 0, 'Begeleiding', 'P01', 'B-91', 0),"
        " (92, 1, 1, 3, '2026-04-01', '2026-06-30', 1, 2, 2, 8, 10.00, 0, 0, '', '', '', 0),"
        " (93, 1, 1, 0, '2026-07-01', '2026-09-30', 0, 1, 4, 2, 10.00, 1, 1250.55, '', '', '', 0),"
        " (94, 1, 1, 3, '2026-10-01', '2026-12-31', 0, 1, 2, 2, 10.00, 0, 0, '', '', '', 1),"
        " (95, 1, 0, 3, '2027-01-01', '2027-12-31', 0, 1, 2, 2, 10.00, 0, 0, '', '', '', 0)");
    Open();
    ui::DBGrid* g = frame->IndGrid;
    ASSERT_EQ(frame->QInd->RecordCount(), 3);
    // Looks cells up by field name, so these checks don't depend on the column order.
    auto cell = [g](int row, const char* field) { return g->CellText(row, g->ColumnOfField(field)).trimmed(); };
    struct Row {
        const char *ident, *begin, *type, *volume, *unit, *freq, *tarief, *naam;
    };
    // Several values are derived. 4.5 budget hours read as 4:30. With Eh 2, 8 hours become 2
    // dagdeel and the rate of 10.00 becomes 40,00, both by a factor of 4. Row 93 has IndType 1 and
    // shows its Budget of 1250.55 in place of the rate; its Opdr_Id of 0 leaves the name blank.
    const QList<Row> rows = {
        {"93", "01-07-2026", "PGB", "2:00", "uren", "per maand", "1.250,55", ""},
        {"92", "01-04-2026", "OA", "2", "dagdeel", "per week", "40,00", "Zorgkantoor Utrecht"},
        {"91", "01-01-2026", "PGB", "4:30", "uren", "per week", "52,35", "Zorgkantoor Utrecht"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(i, "Ident"), rows[i].ident);
        EXPECT_EQ(cell(i, "BeginDate"), rows[i].begin);
        EXPECT_EQ(cell(i, "StrConType"), rows[i].type);
        EXPECT_EQ(cell(i, "AantalEh"), rows[i].volume);
        EXPECT_EQ(cell(i, "EhStr"), rows[i].unit);
        EXPECT_EQ(cell(i, "FreqStr"), rows[i].freq);
        EXPECT_EQ(cell(i, "Tarief"), rows[i].tarief);
        EXPECT_EQ(cell(i, "Naam"), rows[i].naam);
    }
    EXPECT_EQ(cell(2, "Zorg"), "Begeleiding");
    EXPECT_EQ(cell(2, "ProdCode"), "P01");
    EXPECT_EQ(cell(2, "BeschikkingsNr"), "B-91");
    EXPECT_EQ(g->Column(0).title, "Ref.nr.");
    Close();
}

// The first and the last day both belong to the period, so the cases sit right on those edges. The
// colour function is checked by itself first and then through the grid's model.
TEST_F(ConTabTest, RowsAreColouredByTheirPeriod) {
    const QDate t = Today();
    struct Case {
        QDate begin, end;
        QColor colour;
    };
    const QList<Case> cases = {
        {t.addDays(-30), t.addDays(-1), QColor(255, 81, 81)},  // ended yesterday
        {t.addDays(-30), t, QColor(0, 128, 0)},                // ends today: still current
        {t, t.addDays(30), QColor(0, 128, 0)},                 // starts today
        {t.addDays(1), t.addDays(30), QColor(13, 83, 134)},    // starts tomorrow
    };
    for (const Case& c : cases) EXPECT_EQ(TFrConIndicatie::RowColour(c.begin, c.end), c.colour) << Ymd(c.begin).toStdString();
    // The grid paints its rows with them.
    CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values "
                         "(96, 1, 1, '%1', '%2'), (97, 1, 1, '%3', '%4')")
                     .arg(Ymd(t.addDays(1)), Ymd(t.addDays(30)), Ymd(t.addDays(-30)), Ymd(t.addDays(-1))));
    Open();
    QAbstractItemModel* m = frame->IndGrid->model();
    // Row 0 is trajectory 96, since it begins later than 97. The two checks use different columns
    // because the colour belongs to the row and not to one cell.
    EXPECT_EQ(m->data(m->index(0, 3), Qt::ForegroundRole).value<QBrush>().color(), QColor(13, 83, 134));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 81, 81));
    Close();
}

// Goes from an empty list to one trajectory and on to a form. The popup handler is called directly
// because the actions are triggered without opening the menu, and their enabled state is checked
// after it.
TEST_F(ConTabTest, MenuAddsThroughTheEditorAndAFormIsFilledForTheTrajectory) {
    Open();
    ASSERT_EQ(frame->QInd->RecordCount(), 0);
    frame->PopupMenuPopup();
    EXPECT_TRUE(frame->Indicatietoevoegen1->isEnabled());
    EXPECT_FALSE(frame->Indicatiewijzigen1->isEnabled());
    EXPECT_FALSE(frame->Formulierinvullenenopslaan1->isEnabled());
    {
        // A cancelled editor leaves nothing behind.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) { drive::Click(f.BNOK); });
        frame->Indicatietoevoegen1->trigger();
        EXPECT_EQ(driver.Pending(), 0);
    }
    EXPECT_EQ(frame->QInd->RecordCount(), 0);
    EXPECT_EQ(Count("indhistory"), 0);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) {
            EXPECT_EQ(f.windowTitle(), "Contract indicatie");
            // Accepted as it opens, so the values checked below are the editor's own defaults:
            // ZinPGB 1, today as begin date, and commissioner 3, the Main_Opdr_Id of the contract
            // row.
            drive::Click(f.BOK);
        });
        frame->Indicatietoevoegen1->trigger();
        EXPECT_EQ(driver.Pending(), 0);
    }
    // The list is the editor's dataset: the new row shows at once, with the main commissioner.
    ASSERT_EQ(frame->QInd->RecordCount(), 1);
    const int ident = frame->QInd->FieldByName("Ident").AsInteger();
    EXPECT_EQ(CustomerValue(QString("select concat(ZinPGB, '|', Opdr_Id, '|', BeginDate) from indhistory where Ident = %1")
                                .arg(ident)),
              "1|3|" + Ymd(Today()));

    // The fill-in carries the client, its contract row and the chosen trajectory.
    TTagInfo seen;
    // Starts at -1, so a fill-in that never reaches the hook fails the check on the form type.
    int formType = -1;
    FormGen().PickTemplate = [&](int ft) {
        formType = ft;
        seen = FormGen().TagInfo;
        return 0;
    };
    frame->PopupMenuPopup();
    EXPECT_TRUE(frame->Formulierinvullenenopslaan1->isEnabled());
    frame->Formulierinvullenenopslaan1->trigger();
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    FormGen().PickTemplate = nullptr;
    EXPECT_EQ(formType, 8);
    EXPECT_EQ(seen.SourceId, 1);
    EXPECT_EQ(seen.Product, 1);
    EXPECT_EQ(seen.DossierId, 70);
    EXPECT_EQ(seen.TrajectId, ident);
    Close();
}

}  // namespace
