// Tests of the responsible employees frame: deployment division, history, substitutes, rights
// and storing at Stop.
#include "clients/dossier/edit_proj_verantw.h"
#include "clients/dossier/fr_verantw.h"
#include "clients/dossier/tests/dossier_fixture.h"

#include "core/ui/fr_edit_time.h"
#include "platform/db/query.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

namespace drive = ui::drive;
using coretest::Count;

// Tests the frame that assigns up to five responsible employees, their share of the hours and
// their substitutes. Init picks the service (0 is zin, 6 omd, 7 alg, 4 a project participant),
// Start reads the client's row and Stop stores the changes and writes the history. Tests seed the
// row, act on the controls as a user would, and read the outcome from the database rather than
// from the frame. Rows and fields are indexed from 0 in the code, so index 1 is responsible 2 and
// column Verantw2_Id.
class VerantwTest : public dossiertest::DossierTest {
protected:
    // A general trajectory of the client with a week budget valid today, and its service row.
    void Budget(double hours) const {
        // A budget of 0 means no trajectory at all, not one with 0 hours. The dates are relative
        // to today, so the trajectory is current whenever the test runs.
        if (hours != 0)
            CustomerExec(QString("insert into algtraject (Client_Id, BeginDate, EndDate, Status, WeekBudget) values "
                                 "(501, curdate() - interval 10 day, curdate() + interval 10 day, 3, %1)")
                             .arg(hours));
    }
    // Both arguments are pieces of SQL, so texts need their own quotes: ("Load1", "100") becomes
    // "insert into alg (Client_Id, Load1) values (501, 100)". Left empty, they give a row with
    // just the client.
    void AlgRow(const QString& columns, const QString& values) const {
        CustomerExec("insert into alg (Client_Id" + (columns.isEmpty() ? "" : ", " + columns) + ") values (501" +
                     (values.isEmpty() ? "" : ", " + values) + ")");
    }
    // Init fixes the service for the life of the frame; a test may then call Start and Stop on it
    // several times.
    std::unique_ptr<TFrVerantw> Frame(int product) {
        auto f = std::make_unique<TFrVerantw>();
        f->resize(900, 700);
        f->show();
        f->Init(product);
        return f;
    }
    // Takes any SQL expression, so a concat can compare several columns at once. As concat gives
    // null when one part is null, such a check also proves that emptied columns hold an empty text
    // or 0.
    static QString Alg(const QString& column) { return Value("select " + column + " from alg where Client_Id = 501"); }
    // Types into the inner edit so that the frame's change handling runs, which setting the value
    // from code does not guarantee.
    static void TypeHours(TFrEditTime* e, const QString& hours) { drive::Type(e->eUren, hours); }
};

TEST_F(VerantwTest, DeploymentDivisionFollowsTheBudgetAndIsStoredAsPercentages) {
    struct Case {
        const char* name;
        double budget;
        // The columns and values of the stored row, given to AlgRow.
        QString columns, values;
        std::function<void(TFrVerantw&)> act;
        QList<double> hours;  // eUren1..5 after the action
        QList<double> loads;  // stored Load1..5 after Stop
        // The total of the deviating hours stored after Stop; 0 means that the budget division
        // applies.
        double afwInzet;
        QString history;  // the deployment history description, "" for none
    };
    // Responsible 1 gets what the others leave: 8 of 20 for number 2 leaves 12, stored as 60 and
    // 40 percent. Typing 30 while number 3 has 5 is cut to 20 - 5 = 15, which leaves 0 for number
    // 1 and stores 75 and 25.
    const QList<Case> cases{
        {"8 hours for responsible 2 of a budget of 20", 20, "Verantw1_Id, Verantw2_Id, Load1", "11, 12, 100",
         [](TFrVerantw& f) { TypeHours(f.eUren[1], "8"); }, {12, 8, 0, 0, 0}, {60, 40, 0, 0, 0}, 0,
         "Wijziging in de inzet verdeling"},
        {"30 typed against 20 with 5 elsewhere is clamped to 15", 20,
         "Verantw1_Id, Verantw2_Id, Verantw3_Id, Load1, Load3", "11, 12, 13, 75, 25",
         [](TFrVerantw& f) { TypeHours(f.eUren[1], "30"); }, {0, 15, 5, 0, 0}, {0, 75, 25, 0, 0}, 0,
         "Wijziging in de inzet verdeling"},
        {"hours of an empty responsible become 0", 20, "Verantw1_Id, Load1", "11, 100",
         [](TFrVerantw& f) { TypeHours(f.eUren[2], "4"); }, {20, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, 0, ""},
        {"without a budget the stored loads stay", 0, "Verantw1_Id, Verantw2_Id, Load1, Load2", "11, 12, 70, 30",
         [](TFrVerantw&) {}, {0, 0, 0, 0, 0}, {70, 30, 0, 0, 0}, 0, ""},
        {"deviating 4 and 6 give 40 and 60", 20, "Verantw1_Id, Verantw2_Id, Load1", "11, 12, 100",
         [](TFrVerantw& f) {
             // Deviating hours are divided over their own sum, not over the budget: 4 and 6 add up
             // to 10 and give 40 and 60 percent, while the budget of 20 would give 20 and 30.
             TypeHours(f.eAfwUren[0], "4");
             TypeHours(f.eAfwUren[1], "6");
             EXPECT_DOUBLE_EQ(f.eAfwUrenTot->GetTime(), 10);
             // From index 1, the budget hours are locked while deviating hours are in force, so
             // that two divisions cannot be edited at the same time.
             for (int i = 1; i < TFrVerantw::N; ++i) EXPECT_FALSE(f.eUren[i]->eUren->isEnabled());
         },
         {20, 0, 0, 0, 0}, {40, 60, 0, 0, 0}, 10, "De afwijkende inzet is gedefinieerd: 10:00 uur."},
        {"removing the deviating deployment returns to the budget division", 20,
         "Verantw1_Id, Verantw2_Id, Load1, Load2, AfwInzet", "11, 12, 50, 50, 10",
         [](TFrVerantw& f) { drive::Click(f.sbAfwInzet); }, {10, 10, 0, 0, 0}, {50, 50, 0, 0, 0}, 0,
         "De afwijkende inzet is afgezet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the database, so row, budget and history are removed before each one;
        // the history check below expects at most one line.
        CustomerExec("delete from alg; delete from algtraject; delete from clienthistory;");
        Budget(c.budget);
        AlgRow(c.columns, c.values);
        auto f = Frame(7);
        f->Start(Client, 0);
        EXPECT_DOUBLE_EQ(f->BudgetUren, c.budget);
        c.act(*f);
        for (int i = 0; i < TFrVerantw::N; ++i) EXPECT_NEAR(f->eUren[i]->GetTime(), c.hours[i], 1e-9) << "eUren" << i + 1;
        ASSERT_TRUE(f->Stop());
        // Loads are percentages and are compared after Stop, from the table, whereas the hours
        // above were still those on the screen.
        for (int i = 0; i < TFrVerantw::N; ++i)
            EXPECT_NEAR(Alg(TFrVerantw::LoadField(i)).toDouble(), c.loads[i], 1e-6) << "Load" << i + 1;
        EXPECT_NEAR(Alg("AfwInzet").toDouble(), c.afwInzet, 1e-9);
        const QStringList h = History();
        if (c.history.isEmpty()) {
            EXPECT_TRUE(h.isEmpty()) << h.join(" / ").toStdString();
        } else {
            ASSERT_EQ(h.size(), 1);
            // History() joins description and remark with '|', so the part before the first one is
            // the description.
            EXPECT_EQ(h[0].section('|', 0, 0), c.history);
        }
    }
}

TEST_F(VerantwTest, DeviatingDeploymentRemarkListsEveryResponsibleFromBudgetToDeviatingHours) {
    Budget(20);
    AlgRow("Verantw1_Id, Verantw2_Id, Load1", "11, 12, 100");
    auto f = Frame(7);
    f->Start(Client, 0);
    TypeHours(f->eAfwUren[0], "4");
    TypeHours(f->eAfwUren[1], "6");
    // The percentages follow the typing at once, before anything is stored, and are written with a
    // decimal comma.
    EXPECT_EQ(f->ePerc[0]->text(), "40,00");
    EXPECT_EQ(f->ePerc[1]->text(), "60,00");
    ASSERT_TRUE(f->Stop());
    // The old hours come from the budget: Load1 = 100 of 20 gives 20:00 for number 1. All five
    // places are listed, the empty ones under a general name, and the fifth is then called
    // Regievoerder. Lines end with a bare carriage return.
    EXPECT_EQ(History(), QStringList{"De afwijkende inzet is gedefinieerd: 10:00 uur.|Afwijkende inzet is:\r"
                                     " Anna Aalders: van 20:00 naar 04:00 uur.\r"
                                     " Bert Bos: van 00:00 naar 06:00 uur.\r"
                                     " Verantwoordelijke 3: van 00:00 naar 00:00 uur.\r"
                                     " Verantwoordelijke 4: van 00:00 naar 00:00 uur.\r"
                                     " Regievoerder: van 00:00 naar 00:00 uur.\r"});
}

TEST_F(VerantwTest, ResponsibleHistoryListsAllFiveRowsWithTheChanges) {
    AlgRow("Verantw1_Id, Verantw2_Id, Verantw3_Id, Verantw4_Id, Verantw5_Id, Load1",
           "11, 12, 13, 14, 15, 100");
    auto f = Frame(7);
    f->Start(Client, 0);
    // Choosing the person who is already there is no change and must not show up as one in the
    // history.
    drive::Choose(f->lcpVerantw[1], "Bert Bos");
    EXPECT_EQ(History(), QStringList{});
    drive::Choose(f->lcpVerantw[1], "Cor Cramer");
    // Index 3 is responsible 4; clearing it is stored as 0 and described as "---".
    drive::Click(f->BClearVerantw[3]);
    ASSERT_TRUE(f->Stop());
    // One change is enough to list all five places, so the line shows the whole assignment; "=>"
    // marks the places that changed. Cramer may hold places 2 and 3 together.
    EXPECT_EQ(History(), QStringList{"Wijziging in de verantwoordelijke|Wijziging in de verantwoordelijke:"
                                     "\rVerantwoordelijke 1: Anna Aalders"
                                     "\rVerantwoordelijke 2: Bert Bos => Cor Cramer"
                                     "\rVerantwoordelijke 3: Cor Cramer"
                                     "\rVerantwoordelijke 4: Dina Dekker => ---"
                                     "\rVerantwoordelijke 5: Eva Evers"});
    EXPECT_EQ(Alg("concat(Verantw2_Id, '/', Verantw4_Id)"), "13/0");
    // The 7 is the service number that was given to Init.
    EXPECT_EQ(coretest::CustomerValue("select Cat from clienthistory where Client_Id = 501"), "7");
}

TEST_F(VerantwTest, CoordinatorNotificationFollowsTheCoordinator) {
    AlgRow("Verantw1_Id, Load1", "11, 100");
    auto f = Frame(7);
    f->Start(Client, 0);
    EXPECT_FALSE(f->cbMed[4]->isChecked());
    // Filling the fifth place ticks its notification without a click on the box, and clearing it
    // below takes the tick away again.
    drive::Choose(f->lcpVerantw[4], "Eva Evers");
    EXPECT_TRUE(f->cbMed[4]->isChecked());
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Alg("concat(Verantw5_Id, '/', vw5_Meld)"), "15/1");

    // Started again on the same frame, so the tick now comes from the stored vw5_Meld.
    f->Start(Client, 0);
    EXPECT_TRUE(f->cbMed[4]->isChecked());
    drive::Click(f->BClearVerantw[4]);
    EXPECT_FALSE(f->cbMed[4]->isChecked());
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Alg("concat(Verantw5_Id, '/', vw5_Meld)"), "0/0");
}

TEST_F(VerantwTest, SubstitutionRowsFollowHolidaysThatEndedLessThanAWeekAgo) {
    // Three holidays around the limit: one that ended 6 days ago still counts, one that ended 8
    // days ago does not, and one still to come is ignored because its Akkoord is 1 and not 2.
    CustomerExec("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values "
                 "(11, curdate() - interval 20 day, curdate() - interval 6 day, 2), "
                 "(12, curdate() - interval 20 day, curdate() - interval 8 day, 2), "
                 "(13, curdate() + interval 5 day, curdate() + interval 9 day, 1)");
    // All three places have a stored substitute, but only the first has a holiday that counts, so
    // the other two must be emptied at Stop.
    AlgRow("Verantw1_Id, Verantw2_Id, Verantw3_Id, Load1, vvPreset, vvAfspraak, vvPreset2, Vervanger2, vvAfspraak2, "
           "vvPreset3",
           "11, 12, 13, 100, 14, 'Dina belt maandag', 15, 15, 'Eva neemt over', 14");
    auto f = Frame(7);
    f->Start(Client, 0);
    EXPECT_FALSE(f->pPer[0]->isHidden());
    EXPECT_EQ(f->vvEDate[0]->text(), QDate::currentDate().addDays(-6).toString("dd-MM-yyyy"));
    EXPECT_TRUE(f->pPer[1]->isHidden());
    EXPECT_TRUE(f->pPer[2]->isHidden());  // a rejected holiday is no holiday
    EXPECT_TRUE(f->SubstitutionBadge());
    EXPECT_TRUE(f->rbvv[0]->isChecked());
    EXPECT_FALSE(f->gbVervanger->isHidden());
    EXPECT_EQ(f->gbVervanger->title(), "Afspraken over inzet door vervanger Dina Dekker");
    EXPECT_EQ(f->DBvvAfspraak->toPlainText(), "Dina belt maandag");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Alg("concat(vvPreset, '/', vvAfspraak)"), "14/Dina belt maandag");
    // The substitutions without a valid holiday are gone. The two slashes in a row are the emptied
    // agreement of responsible 2.
    EXPECT_EQ(Alg("concat(vvPreset2, '/', Vervanger2, '/', vvAfspraak2, '/', vvPreset3)"), "0/0//0");
}

TEST_F(VerantwTest, NoSubstituteNeededClearsTheChosenSubstituteAndTheAgreement) {
    // This holiday has yet to begin, in 2 days, and its row can already be worked on.
    CustomerExec("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values "
                 "(12, curdate() + interval 2 day, curdate() + interval 16 day, 2)");
    AlgRow("Verantw1_Id, Verantw2_Id, Load1, vvPreset2, Vervanger2, vvAfspraak2", "11, 12, 100, 14, 14, 'Afspraak'");
    auto f = Frame(7);
    f->Start(Client, 0);
    f->PageControl1->setCurrentWidget(f->TabVervanging);
    // There is one panel with the responsibles, which moves to the tab being shown; its parent
    // therefore tells where it is.
    EXPECT_EQ(f->PVerantw->parentWidget(), f->TabVervanging);
    EXPECT_TRUE(f->cbGekoppeld->isHidden());
    // Ticking the box that no substitute is needed drops the choice and hides the agreement that
    // belonged to it.
    drive::Click(f->cbGV[1]);
    EXPECT_EQ(f->cbVervanging[1]->DisplayText(), "---");
    EXPECT_TRUE(f->gbVervanger->isHidden());
    ASSERT_TRUE(f->Stop());
    // Preset, substitute and agreement are emptied together and vvGeen2 becomes 1, so no agreement
    // stays behind without a substitute.
    EXPECT_EQ(Alg("concat(vvPreset2, '/', Vervanger2, '/', vvAfspraak2, '/', vvGeen2)"), "0/0//1");

    // Choosing a substitute again takes the box back.
    f->Start(Client, 0);
    f->PageControl1->setCurrentWidget(f->TabVervanging);
    EXPECT_TRUE(f->cbGV[1]->isChecked());
    // The box and a chosen substitute exclude each other, so choosing one removes the tick, also
    // when the tick came from the database.
    drive::Choose(f->cbVervanging[1], "Eva Evers");
    EXPECT_FALSE(f->cbGV[1]->isChecked());
    EXPECT_EQ(f->gbVervanger->title(), "Afspraken over inzet door vervanger Eva Evers");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Alg("concat(vvPreset2, '/', vvGeen2)"), "15/0");
}

TEST_F(VerantwTest, ChoosingAnotherResponsibleClearsOnlyThatSubstitution) {
    // Both responsibles have a holiday that counts, so what gets cleared below is due to the new
    // choice and not to an expired holiday.
    CustomerExec("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values "
                 "(11, curdate(), curdate() + interval 3 day, 2), (12, curdate(), curdate() + interval 3 day, 2)");
    AlgRow("Verantw1_Id, Verantw2_Id, Load1, vvPreset, vvPreset2, vvAfspraak2", "11, 12, 100, 14, 15, 'Eva'");
    auto f = Frame(7);
    f->Start(Client, 0);
    drive::Choose(f->lcpVerantw[0], "Anna Aalders");  // the same again: nothing changes
    drive::Choose(f->lcpVerantw[1], "Dina Dekker");
    EXPECT_TRUE(f->pPer[1]->isHidden());
    ASSERT_TRUE(f->Stop());
    // Number 1 keeps substitute 14, while number 2 loses both its substitute and its agreement.
    EXPECT_EQ(Alg("concat(vvPreset, '/', vvPreset2, '/', vvAfspraak2)"), "14/0/");
}

TEST_F(VerantwTest, WithoutRight63OnlyFlagsAndYouthCareFieldsAreStored) {
    // Has to come before the frame is made, since the caption with the read-only remark is checked
    // before Start.
    SetRight63(false);
    // A holiday that ended 20 days ago no longer counts. With right 63 the stored substitute would
    // be cleared at Stop; without it, 14 and 'Oud' have to stay.
    CustomerExec("insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values "
                 "(11, curdate() - interval 30 day, curdate() - interval 20 day, 2)");
    CustomerExec("insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, Load1, Load2, vvPreset, vvAfspraak, amJeugd, JeugdWerk) "
                 "values (501, 11, 12, 55, 45, 14, 'Oud', 1, 0)");
    auto f = Frame(0);
    EXPECT_TRUE(f->LCaption->text().endsWith(" (toewijzing is alleen lezen)"));
    f->Start(Client, 0);
    // The assignment is locked in two ways: fields are disabled, and the buttons that would change
    // them are hidden.
    EXPECT_FALSE(f->lcpVerantw[1]->isEnabled());
    EXPECT_FALSE(f->eUren[1]->eUren->isEnabled());
    EXPECT_FALSE(f->cbVervanging[0]->isEnabled());
    EXPECT_TRUE(f->BClearVerantw[1]->isHidden());
    EXPECT_TRUE(f->sbAfwInzet->isHidden());
    ASSERT_FALSE(f->PJeugd->isHidden());
    // The flags and the youth care fields stay usable without the right, and these four actions
    // are all that Stop may write.
    drive::Click(f->cbMed[1]);
    drive::Click(f->cbGekoppeld);
    drive::Choose(f->cbJeugdWerk, "Inzet geregistreerde professional");
    drive::Type(f->reJeugdOpm, "Toelichting");
    ASSERT_TRUE(f->Stop());
    // The choice in the list is stored as its index, here 2.
    EXPECT_EQ(Value("select concat(vw2_Meld, '/', NogKoppelen, '/', JeugdWerk, '/', JeugdWerkOpm) from zin"),
              "1/1/2/Toelichting");
    // The loads of 55 and 45 must come back unchanged and not as a division worked out again at
    // Stop.
    EXPECT_EQ(Value("select concat(Verantw1_Id, '/', Verantw2_Id, '/', Load1, '/', Load2, '/', vvPreset, '/', vvAfspraak) "
                    "from zin"),
              "11/12/55/45/14/Oud");
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(VerantwTest, YouthCarePanelOnlyForWmoServicesOfYouthCare) {
    // The zin row has amJeugd 0 and the omd row 1, so the flag and not just the service decides
    // whether the panel shows.
    CustomerExec("insert into zin (Client_Id, Load1, amJeugd) values (501, 100, 0);"
                 "insert into omd (Client_Id, Load1, amJeugd, JeugdWerk) values (501, 100, 1, 3);");
    AlgRow("Load1", "100");
    auto zin = Frame(0);
    zin->Start(Client, 0);
    EXPECT_TRUE(zin->PJeugd->isHidden());
    auto omd = Frame(6);
    omd->Start(Client, 0);
    EXPECT_FALSE(omd->PJeugd->isHidden());
    // The stored JeugdWerk 3 selects entry 3 of the list.
    EXPECT_EQ(omd->cbJeugdWerk->currentIndex(), 3);
    auto alg = Frame(7);
    alg->Start(Client, 0);
    EXPECT_TRUE(alg->PJeugd->isHidden());
    // The && stops at the first refusal, so a failing Stop leaves the frames after it running.
    EXPECT_TRUE(zin->Stop() && omd->Stop() && alg->Stop());
}

TEST_F(VerantwTest, RefusedPostIsReportedKeepsTheValuesAndWritesNoHistory) {
    AlgRow("Verantw1_Id, Verantw2_Id, Load1", "11, 12, 100");
    auto f = Frame(7);
    f->Start(Client, 0);
    drive::Choose(f->lcpVerantw[1], "Cor Cramer");
    drive::Click(f->cbMed[1]);
    // Set after Start, so that reading the row succeeds and only the storing is refused.
    RefuseUpdates("alg");
    messages->Expect(ui::MessageKind::Error,
                     "De wijzigingen van de verantwoordelijken zijn niet opgeslagen. "
                     "Controleer de verbinding en probeer het opnieuw.",
                     ui::mrOk);
    // A false result means the frame is still running with its panel shown, and the caller must
    // not leave the page.
    EXPECT_FALSE(f->Stop());
    EXPECT_TRUE(f->Started());
    EXPECT_FALSE(f->Panel->isHidden());
    EXPECT_EQ(f->lcpVerantw[1]->DisplayText(), "Cor Cramer");
    EXPECT_TRUE(f->cbMed[1]->isChecked());
    EXPECT_TRUE(History().isEmpty());
    // The row still has the old values in both columns, so nothing was stored halfway.
    EXPECT_EQ(Alg("concat(Verantw2_Id, '/', vw2_Meld)"), "12/0");

    // Once the server takes it, the same values are stored and described.
    CustomerExec("drop trigger refuse_update");
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Alg("concat(Verantw2_Id, '/', vw2_Meld)"), "13/1");
    // Exactly one line in total: the refused attempt added none, and the second one still
    // describes the change from the original value.
    ASSERT_EQ(History().size(), 1);
    EXPECT_TRUE(History()[0].contains("Bert Bos => Cor Cramer"));
}

// A new responsible takes over the dossier tasks assigned to that place, as after a registration.
TEST_F(VerantwTest, ANewResponsibleCarriesTheDossierTasks) {
    // Task 1 belongs to place 2 and task 2 to place 1, through VerantwNr, and their Medw_Id
    // matches who holds these places now.
    CustomerExec("insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, Load1) values (501, 11, 12, 100);"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Deleted) values"
                 " (100, 501, 0, curdate() - interval 10 day, curdate() + interval 80 day, 4, 0);"
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, Toegekend, VerantwNr,"
                 " Medw_Id) values (1, 501, 0, 100, 1, 5, 0, 2, 12), (2, 501, 0, 100, 2, 5, 0, 1, 11)");
    auto f = Frame(0);
    f->Start(Client, 0);
    drive::Choose(f->lcpVerantw[1], "Cor Cramer");
    ASSERT_TRUE(f->Stop());
    // Only the task of place 2 moves, from 12 to 13; the task of place 1 stays with 11.
    EXPECT_EQ(Value("select group_concat(concat(Ident, ':', Medw_Id) order by Ident) from dossier_taken"), "1:13,2:11");
}

// Another workstation changes the row while the frame holds it: the stop writes nothing, says so
// and shows the row as it is now; the choice made again is stored over the new row.
TEST_F(VerantwTest, AStopOverAnotherWorkstationsChangeIsToldAndReadAgain) {
    AlgRow("Verantw1_Id, Verantw2_Id, Load1, Team1_Id", "11, 12, 100, 0");
    auto f = Frame(7);
    f->Start(Client, 0);
    // The user touches just this flag, while the other workstation changes other columns. That is
    // still a conflict, so the row as a whole is guarded and not the single column.
    drive::Click(f->cbGekoppeld);
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute("update alg set Verantw2_Id = 14, Team1_Id = 3, AfwInzetOpm = 'elders' where Client_Id = 501");
    // The text is taken from WriteConflict itself, so the test follows its wording.
    messages->Expect(db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
    EXPECT_FALSE(f->Stop());
    EXPECT_EQ(Alg("concat(Verantw2_Id, '/', Team1_Id, '/', AfwInzetOpm, '/', NogKoppelen)"), "14/3/elders/0");
    EXPECT_TRUE(History().isEmpty());
    // The frame has read the row again, which drops the user's tick; it has to be set once more
    // before the next Stop.
    EXPECT_FALSE(f->cbGekoppeld->isChecked());
    drive::Click(f->cbGekoppeld);
    ASSERT_TRUE(f->Stop());
    // The second Stop adds the flag and leaves the other workstation's three values alone.
    EXPECT_EQ(Alg("concat(Verantw2_Id, '/', Team1_Id, '/', AfwInzetOpm, '/', NogKoppelen)"), "14/3/elders/1");
}

// A service row the caller read already is edited as a copy only when it is the client's row of
// the frame's service, open and not being edited; else the frame reads the row itself. Either way
// only what the user changed is written, and the caller's row stays as it was.
TEST_F(VerantwTest, TheCallersServiceRowIsTakenOnlyWhenItIsTheFramesOwn) {
    struct Case {
        const char* name;
        QString sql;  // the caller's row; "" for none
        bool editing, closed;
        // True when the frame should start from the caller's row instead of reading its own.
        bool taken;
    };
    const QList<Case> cases{
        {"the client's row of the service", "select * from alg where Client_Id = 501", false, false, true},
        {"another service's row", "select * from zin where Client_Id = 501", false, false, false},
        {"another client's row", "select * from alg where Client_Id = 502", false, false, false},
        {"no row", "select * from alg where Client_Id = 503", false, false, false},
        {"a row being edited", "select * from alg where Client_Id = 501", true, false, false},
        {"a closed query", "select * from alg where Client_Id = 501", false, true, false},
        {"no query", "", false, false, false},
    };
    AlgRow("Verantw1_Id, Verantw2_Id, Load1", "11, 12, 100");
    CustomerExec("insert into alg (Client_Id, Verantw1_Id, Load1) values (502, 14, 100);"
                 "insert into zin (Client_Id, Verantw1_Id, Load1) values (501, 13, 100);");
    // One frame serves all the cases, so a row taken over in one must not linger in the next.
    auto f = Frame(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("update alg set Verantw1_Id = 11, Verantw2_Id = 12 where Client_Id = 501; delete from clienthistory;");
        db::Query row(&FData->DBConnection);
        // An open query is accepted whatever SetSQL returns, which allows for the case whose query
        // finds no row.
        if (!c.sql.isEmpty()) { ASSERT_TRUE(FData->SetSQL(row, c.sql) || row.Active()); }
        if (c.editing) row.Edit();
        if (c.closed) row.Close();
        // Another workstation changes the row after the caller read it.
        CustomerExec("update alg set Verantw1_Id = 15 where Client_Id = 501");
        f->Start(Client, 0, c.sql.isEmpty() ? nullptr : &row);
        ASSERT_TRUE(f->HasRow());
        // The caller read its row while place 1 held 11, and the table now has 15. So the name
        // tells which was used: Anna for the caller's copy, Eva for a fresh read.
        EXPECT_EQ(f->lcpVerantw[0]->DisplayText(), c.taken ? "Anna Aalders" : "Eva Evers");
        EXPECT_EQ(f->lcpVerantw[1]->DisplayText(), "Bert Bos");
        drive::Choose(f->lcpVerantw[1], "Cor Cramer");
        if (c.taken) {
            // The caller read its row before the other workstation's change: the stop over it is
            // told, the frame reads the row itself, and the choice is made again on it.
            messages->Expect(db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
            EXPECT_FALSE(f->Stop());
            // The refused Stop wrote nothing: 15 comes from the other workstation and 12 is still
            // the old second responsible.
            EXPECT_EQ(Alg("concat(Verantw1_Id, '/', Verantw2_Id)"), "15/12");
            EXPECT_EQ(f->lcpVerantw[0]->DisplayText(), "Eva Evers");
            drive::Choose(f->lcpVerantw[1], "Cor Cramer");
        }
        ASSERT_TRUE(f->Stop());
        // In every case the end is the same: the other workstation's 15 is kept and the user's 13
        // is stored beside it.
        EXPECT_EQ(Alg("concat(Verantw1_Id, '/', Verantw2_Id)"), "15/13");
        ASSERT_EQ(History().size(), 1);
        EXPECT_TRUE(History()[0].contains("Verantwoordelijke 1: Eva Evers\r")) << History()[0].toStdString();
        // The rows offered by mistake must stay untouched: the zin row and client 502 still have
        // no second responsible.
        EXPECT_EQ(coretest::Count("zin", "Verantw2_Id = 0"), 1);
        EXPECT_EQ(Value("select Verantw2_Id from alg where Client_Id = 502"), "0");
        // Looks at the caller's own record where there is one to read: the 13 chosen in the frame
        // must not appear in it, as the frame works on a copy.
        if (row.Active() && !row.IsEmpty() && row.FindField("Verantw2_Id") && !c.editing) {
            EXPECT_NE(row.FieldByName("Verantw2_Id").AsInteger(), 13);
        }
        // Ends the edit that the case began, so the query is not destroyed halfway through it.
        if (row.InEditMode()) row.Cancel();
    }
}

TEST_F(VerantwTest, ClientWithoutServiceRowStoresNothing) {
    auto f = Frame(7);
    // The base fixture emptied alg and no row is added here. Start must cope with that, and Stop
    // returns true because there is nothing to store.
    f->Start(Client, 0);
    EXPECT_FALSE(f->HasRow());
    EXPECT_FALSE(f->PageControl1->isEnabled());
    EXPECT_TRUE(f->Stop());
    EXPECT_EQ(Count("alg"), 0);
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(VerantwTest, ParticipantRowUsesTheProjectBudgetPerClientAndWritesNoDeploymentHistory) {
    // Three participants, but 503 has Actief 0, so the week budget of 12 is shared by two and
    // gives 6 hours each.
    CustomerExec("insert into ppt (Ident, Regio_Id, ClientenWeekBudget, UrenType) values (40, 1, 12, 0);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id, Load1) values "
                 "(501, 40, 1, 11, 100), (502, 40, 1, 0, 100), (503, 40, 0, 0, 100)");
    auto f = Frame(4);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabVervanging);
    f->Start(Client, 40);
    EXPECT_DOUBLE_EQ(f->BudgetUren, 6);
    drive::Choose(f->lcpVerantw[1], "Bert Bos");
    // SetTime is called from code, so the change handler is run by hand. With 3 of 6 hours, places
    // 1 and 2 both end at 50 percent.
    f->eUren[1]->SetTime(3);
    f->UrenChange(1);
    ASSERT_TRUE(f->Stop());
    EXPECT_EQ(Value("select concat(Verantw2_Id, '/', Load1, '/', Load2) from traject_deeln where Client_Id = 501"),
              "12/50/50");
    // The division changed too, but the one line is about the responsibles: for a participant the
    // deployment is not described.
    ASSERT_EQ(History().size(), 1);
    EXPECT_TRUE(History()[0].startsWith("Wijziging in de verantwoordelijke|"));
}

TEST_F(VerantwTest, ProjectResponsiblesWindowPassesANewFirstResponsibleToParticipantsWhenAsked) {
    // Participant 502 has a different first responsible than the project, and 503 is in project
    // 41, so the test can tell which rows are overwritten.
    CustomerExec("insert into ppt (Ident, Regio_Id, Verantw1_Id) values (40, 1, 11);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (501, 40, 11), (502, 40, 12), "
                 "(503, 41, 11)");
    const QString question = "De 1ste verantwoordelijke voor het project is gewijzigd. Wil je voor alle deelnemers "
                             "de 1ste verantwoordelijke ook hierop aanpassen?";
    TFEditProjVerantw w;
    TFrVerantw* first = nullptr;
    // First round, answer no: the project gets Dina and the participants keep 11, 12 and 11.
    // Second round, answer yes: both participants of project 40 get 15, also the one who had 12,
    // and project 41 is left alone.
    for (const auto& [name, answer, participants] :
         {std::tuple{"Dina", ui::mrNo, QString("11,12,11")}, std::tuple{"Eva", ui::mrYes, QString("15,15,11")}}) {
        SCOPED_TRACE(name);
        ui::ModalDriver driver;
        // The handler is set before Edit because the window is modal: Edit does not return until
        // the driver has pressed OK.
        driver.ExpectForm<TFEditProjVerantw>([&](TFEditProjVerantw& f) {
            EXPECT_EQ(f.windowTitle(), "Project verantwoordelijke");
            EXPECT_TRUE(f.FrVerantw1->BHelp->isHidden());
            drive::Choose(f.FrVerantw1->lcpVerantw[0], QString(name) == "Dina" ? "Dina Dekker" : "Eva Evers");
            drive::Click(f.BOK);
        });
        messages->Expect(ui::MessageKind::Confirmation, question, answer);
        w.Edit(40);
        if (!first) first = w.FrVerantw1;
        EXPECT_EQ(w.FrVerantw1, first);  // one frame for every opening
        EXPECT_EQ(Value("select group_concat(Verantw1_Id order by Client_Id) from traject_deeln"), participants);
    }
    // The second round started from the value stored by the first, so the project ends with Eva.
    EXPECT_EQ(Value("select Verantw1_Id from ppt"), "15");
    EXPECT_EQ(Count("clienthistory"), 0);
}

TEST_F(VerantwTest, InformationButtonExplainsTheSubstituteAccess) {
    AlgRow("Load1", "100");
    auto f = Frame(7);
    f->Start(Client, 0);
    f->PageControl1->setCurrentWidget(f->TabVervanging);
    messages->Expect(ui::MessageKind::Information,
                     "De vervanger krijgt 2 weken voor de vervanging t/m 1 week na de vervanging toegang tot het "
                     "cliëntdossier. De vervangingen worden elke nacht bijgewerkt.",
                     ui::mrOk);
    // The message has to be announced before this click, since the button shows it at once.
    drive::Click(f->BInfo);
    EXPECT_TRUE(f->Stop());
}

}  // namespace
