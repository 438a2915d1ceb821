// Tests of the employee list and an employee's life cycle on MariaDB, driven offscreen: what each
// set of rights sees and opens, the region rule, a new employee, archive and restore with a
// refused write, the availability flags, and the delete for good with documents whose keys
// collide with the employee's number, their files on the SFTP server.
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/medw_personalia.h"

#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/tests/region_fixture.h"
#include "notifications/edit_incident.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "reports/employees/show_medw.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;
using testsupport::Env;

class MedwLifecycleTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FObj_Regio = new TFObj_Regio;
        CustomerExec(
            "drop trigger if exists medewerkers_refuses; delete from bib_recht; delete from medw_contract;"
            "update medewerkers set Password='hash', Pincode='1234', BSN='123456782', RekNum='NL91ABNA0417164300',"
            " TelWerk='010-1234567', EMailWerk=concat(lower(Naam), '@zorg.nl'), awMaO=1, awVrijM=1, awOpm='Vrijdag thuis';"
            "insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (1, 6, 1), (1, 7, 1);");
        TFrMedewerkers::ShowCard = [](db::Dataset& Q) { ShowMedw().Show(Q); };
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists medewerkers_refuses");
        TFrMedewerkers::ShowCard = nullptr;
        frame.reset();
        delete FShowMedw;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // Logs in as the employee with these rights besides the role's.
    void As(int medwId, const QString& rights) {
        LoginAs(medwId);
        QString sql = "select 0 as Rechten_Id";
        for (const QString& r : rights.split(',', Qt::SkipEmptyParts)) sql += " union select " + r;
        FData->SetSQL(*FUser->QRolRecht, sql);
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    // The index of a region in the region choice (Regio_Id 0: all the user's regions).
    static int RegioIndex(int regioId) {
        const auto& regios = FObj_Regio->Regios();
        for (int i = 0; i < regios.size(); ++i)
            if (regios.at(i).Regio_Id == regioId) return i;
        return -1;
    }
    void Open() {
        FObj_Regio->SetIndex(RegioIndex(0));
        frame = std::make_unique<TFrMedewerkers>();
        frame->Init();
        frame->Activate(true);
    }
    QList<int> Listed() const {
        QList<int> ids;
        db::Query& q = *frame->QMedw;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Ident").AsInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QStringList VisibleColumns() const {
        QStringList titles;
        for (int c = 0; c < frame->DBGrid1->ColumnCount(); ++c)
            if (!frame->DBGrid1->isColumnHidden(c)) titles << frame->DBGrid1->Column(c).title;
        return titles;
    }
    std::unique_ptr<TFrMedewerkers> frame;
};

TEST_F(MedwLifecycleTest, EachSetOfRightsSeesItsListAndOpensThePageOrTheCard) {
    const QStringList all{"Login", "Regio", "Team", "Naam", "Functie", "Rolnaam", "Regio-toegangsgroep", "Ziekte perc.",
                          "Straatnaam", "Nr", "tv", "Woonplaats", "Postcode", "Telefoon", "Geb. Datum", "eMail",
                          "Login naam", "Medew.Nr."};
    const QStringList four{"Team", "Naam", "Telefoon", "eMail"};
    struct Case {
        const char* rights;
        bool hr;
    };
    for (const Case& c : {Case{"", false}, Case{"8", true}, Case{"8,9", true}, Case{"9,10,44,48,60", false},
                          Case{"8,10,44,48,60", true}}) {
        SCOPED_TRACE(c.rights);
        As(Anna, c.rights);
        Open();
        EXPECT_EQ(frame->PCAllMedw->PageVisible(frame->TabArchief), c.hr);
        EXPECT_EQ(frame->PCAllMedw->tabBar()->isVisibleTo(frame.get()), c.hr);
        EXPECT_EQ(VisibleColumns(), c.hr ? all : four);
        // Hidden columns protect nothing: without right 8 the secrets are not read at all.
        for (const char* secret : {"Password", "Pincode", "BSN", "RekNum", "Gebruiker", "StraatNaam"})
            EXPECT_EQ(frame->QMedw->FindField(secret) != nullptr, c.hr) << secret;
        ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
        ui::ModalDriver driver;
        if (!c.hr)
            driver.ExpectForm<TFShowMedw>([](TFShowMedw& card) {
                EXPECT_EQ(card.LNaam->text(), "Bram");
                EXPECT_EQ(card.LTeam->text(), "Team Noord");
                EXPECT_EQ(card.LEmail->text(), "bram@zorg.nl");
                EXPECT_TRUE(card.Flags[0]->isChecked());
                EXPECT_FALSE(card.Flags[1]->isChecked());
                EXPECT_TRUE(card.Flags[9]->isChecked());
                card.SetModalResult(ui::mrOk);
            });
        frame->OpenMedw();
        EXPECT_EQ(frame->pcMedewerkers->currentWidget() == frame->TabMedw, c.hr);
        EXPECT_EQ(driver.Pending(), 0);
        if (c.hr) {
            EXPECT_EQ(frame->ENaam->text(), "Bram");
            EXPECT_TRUE(frame->FrMedw1->FrMedw_Gegevens1->isVisibleTo(frame.get()));
            frame->BackToList();
        }
        frame->Activate(false);
    }
}

TEST_F(MedwLifecycleTest, TheRegionRuleAllRegionsOneRegionAndNoTeam) {
    As(Eva, "8");  // all regions, region 0 among them
    Open();
    // All of the user's regions: everyone with a team there; Dirk, without a team, never.
    EXPECT_EQ(Listed(), (QList<int>{Fien, Anna, Bram, Cees, Eva}));
    frame->RegioChosen(RegioIndex(Noord));
    EXPECT_EQ(Listed(), (QList<int>{Anna, Bram}));
    // Sorting keeps the region.
    frame->SetSortType(TFrMedewerkers::TSortType::Voornaam);
    EXPECT_EQ(Listed(), (QList<int>{Anna, Bram}));
    EXPECT_EQ(frame->SortMenus.first()->title(), "Sorteren/zoeken (voornaam)");
    frame->RegioChosen(RegioIndex(0));
    EXPECT_EQ(Listed().size(), 5);
}

// The region boxes of the list and the archive show every entry whole: they are filled once the
// tab shows, and again after a choice, and follow their longest entry.
TEST_F(MedwLifecycleTest, TheRegionBoxesShowTheirEntriesWhole) {
    CustomerExec("update regios set Regio = 'Zuidoost-Brabant en de Kempen' where Ident = 2");
    As(Eva, "8");
    FObj_Regio->SetIndex(RegioIndex(0));
    frame = std::make_unique<TFrMedewerkers>();
    frame->resize(1024, 600);
    frame->Init();
    frame->show();
    frame->Activate(true);
    auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        for (QComboBox* box : {frame->cbRegios, frame->cbRegios2}) {
            SCOPED_TRACE(box->objectName().toStdString());
            ASSERT_GT(box->count(), 2);
            // What the style adds around an entry's text: the frame and the arrow.
            QStyleOptionComboBox option;
            option.initFrom(box);
            const int frameAndArrow =
                box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(0, 0), box).width();
            for (int i = 0; i < box->count(); ++i)
                EXPECT_GE(box->sizeHint().width(), box->fontMetrics().horizontalAdvance(box->itemText(i)) + frameAndArrow)
                    << box->itemText(i).toStdString();
            if (box->isVisible()) EXPECT_GE(box->width(), box->sizeHint().width());
        }
    };
    check("first shown");
    frame->RegioChosen(RegioIndex(Zuid));
    check("a region chosen");
}

TEST_F(MedwLifecycleTest, ANewEmployeeJoinsTheFirstTeamOfTheChosenRegionOrIsRefused) {
    CustomerExec("insert into teams (Ident, Naam, Regio_Id, Active) values (19, 'Oud team', 2, 0), (25, 'Zuid twee', 2, 1)");
    As(Eva, "8");  // every region
    Open();
    frame->RegioChosen(RegioIndex(Zuid));
    const int before = Count("medewerkers");
    frame->Toevoegen();
    ASSERT_EQ(Count("medewerkers"), before + 1);
    const QString id = CustomerValue("select max(Ident) from medewerkers");
    EXPECT_EQ(CustomerValue("select concat(Naam, '|', Team_Id, '|', Rol_Id, '|', Groep_Id, '|', Active, Deleted) from "
                            "medewerkers where Ident=" + id),
              "Nieuwe medewerker|21|30|10|10");
    EXPECT_EQ(frame->pcMedewerkers->currentWidget(), frame->TabMedw);
    EXPECT_EQ(frame->FrMedw1->pcMedw->CurrentPage(), frame->FrMedw1->TabPersonalia);
    EXPECT_TRUE(frame->FrMedw1->FrMedw_Personalia1->isVisibleTo(frame.get()));
    frame->BackToList();
    // Oost has no team: refused, told, nothing added.
    frame->RegioChosen(RegioIndex(Oost));
    messages->Expect(TFrMedw_Personalia::NoTeam, ui::mrOk);
    frame->Toevoegen();
    EXPECT_EQ(Count("medewerkers"), before + 1);
    EXPECT_EQ(messages->Pending(), 0);
}

// The personal page refuses a BSN failing the eleven test and a postcode that is not Dutch at
// the field: told, the text kept, nothing written; a right value is stored when the page is left.
TEST_F(MedwLifecycleTest, ThePersonalPageRefusesAWrongBsnOrPostcodeAtTheField) {
    CustomerExec("update medewerkers set PostCode='4901 AA' where Ident=6");
    As(Eva, "8");
    TFrMedw_Personalia page;
    page.Init(false, nullptr);
    struct Case {
        const char* field;
        const char* typed;
        const char* stored;  // empty: refused, the stored value stays
    } cases[] = {
        {"BSN", "123456789", ""},
        {"BSN", "12345678a", ""},
        {"PostCode", "abc", ""},
        {"PostCode", "0901 AA", ""},
        {"BSN", "111222333", "111222333"},
        {"PostCode", "1234ab", "1234ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        const QString column = QString::fromLatin1(c.field);
        const QString before = CustomerValue("select " + column + " from medewerkers where Ident=6");
        ASSERT_TRUE(page.Start(Bram));
        auto* e = page.findChild<ui::DBEdit*>("E" + column);
        ASSERT_NE(e, nullptr);
        const bool refused = QString(c.stored).isEmpty();
        if (refused)
            messages->Expect(ui::MessageKind::Error,
                             QString("\"%1\" %2").arg(c.typed, column == "BSN" ? TFrMedw_Personalia::BSNWrong
                                                                               : TFrMedw_Personalia::PostcodeWrong),
                             ui::mrOk);
        ui::drive::Type(e, c.typed);
        EXPECT_EQ(e->CommitEdit(), !refused);
        EXPECT_EQ(e->text(), c.typed);
        EXPECT_EQ(messages->Pending(), 0);
        if (refused) {
            // Corrected back before leaving: nothing of the refused text reaches the row.
            ui::drive::Type(e, before);
            EXPECT_TRUE(e->CommitEdit());
        }
        page.Stop();
        EXPECT_EQ(CustomerValue("select " + column + " from medewerkers where Ident=6"), refused ? before : c.stored);
    }
}

TEST_F(MedwLifecycleTest, ArchiveAndRestoreAskTellAndSurviveARefusedWrite) {
    As(Eva, "8");
    Open();
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
    // No: nothing changes.
    messages->Expect("Medewerker \"Bram\" naar het archief zetten (inlog-gegevens worden verwijderd)?", ui::mrNo);
    frame->NaarArchief();
    EXPECT_EQ(CustomerValue("select concat(Active, Gebruiker) from medewerkers where Ident=6"), "1bram");
    // Refused by the database: told, still current, login kept.
    CustomerExec("CREATE TRIGGER medewerkers_refuses BEFORE UPDATE ON medewerkers FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
    messages->Expect("Medewerker \"Bram\" naar het archief zetten (inlog-gegevens worden verwijderd)?", ui::mrYes);
    messages->AnswerAll(ui::mrOk);
    frame->NaarArchief();
    messages->AnswerNone();
    EXPECT_EQ(CustomerValue("select concat(Active, Gebruiker) from medewerkers where Ident=6"), "1bram");
    EXPECT_EQ(Count("bib_recht", "Medw_Id=6"), 1);
    CustomerExec("DROP TRIGGER medewerkers_refuses");
    // Yes: login, password and pin code emptied, archived, library rights gone, out of the list.
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
    messages->Expect("Medewerker \"Bram\" naar het archief zetten (inlog-gegevens worden verwijderd)?", ui::mrYes);
    frame->NaarArchief();
    EXPECT_EQ(CustomerValue("select concat(Active, '|', coalesce(Gebruiker, ''), '|', coalesce(Password, ''), '|', "
                            "coalesce(Pincode, '')) from medewerkers where Ident=6"),
              "0|||");
    EXPECT_EQ(Count("bib_recht", "Medw_Id=6"), 0);
    EXPECT_FALSE(frame->QMedw->Locate("Ident", Bram));
    // Without a login the short question.
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Cees));
    CustomerExec("update medewerkers set Gebruiker='' where Ident=7");
    frame->LoadList(Cees);
    messages->Expect("Medewerker \"Cees\" naar het archief zetten?", ui::mrYes);
    frame->NaarArchief();
    // The archive shows both; restoring reminds of the login and takes it out of the archive.
    frame->PCAllMedw->SetCurrentPage(frame->TabArchief);
    EXPECT_EQ(Listed(), (QList<int>{Bram, Cees}));
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Bram));
    messages->Expect("Medewerker \"Bram\" terug zetten vanuit het archief zetten?", ui::mrYes);
    messages->Expect("Denk erom de login-gegevens van medewerker \"Bram\" moeten opnieuw ingevuld worden", ui::mrOk);
    frame->Terugzetten();
    EXPECT_EQ(CustomerValue("select concat(Active, coalesce(Gebruiker, '')) from medewerkers where Ident=6"), "1");
    EXPECT_EQ(Listed(), (QList<int>{Cees}));
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(MedwLifecycleTest, ColumnTitlesOpenTheSearchBarTypingFindsInTheOrderAndTheArchiveClosesTheBar) {
    As(Eva, "8");
    CustomerExec("update medewerkers set Active = 0 where Ident = 4");
    Open();
    const QList<int> current = Listed();
    ASSERT_TRUE(current.contains(Bram) && current.contains(Cees) && !current.contains(Fien));
    frame->show();
    ui::drive::ClickTitle(frame->DBGrid1, frame->DBGrid1->ColumnOfField("longname"));
    ASSERT_TRUE(frame->FrSearch1->IsOpen());
    EXPECT_EQ(frame->FrSearch1->LSearch->text(), "Zoek/Filter Naam:");
    frame->FrSearch1->ESearch->setText("bram");
    frame->FrSearch1->sbFilterClick();
    EXPECT_EQ(Listed(), QList<int>{Bram});
    // The archive has its own list: the bar closes and the archive filter is its base.
    frame->PCAllMedw->SetCurrentPage(frame->TabArchief);
    EXPECT_FALSE(frame->FrSearch1->IsOpen());
    EXPECT_EQ(Listed(), QList<int>{Fien});
    frame->PCAllMedw->SetCurrentPage(frame->TabHuidige);
    EXPECT_EQ(Listed(), current);
    // Type-ahead in the field of the order.
    frame->SetSortType(TFrMedewerkers::TSortType::Achternaam);
    for (const auto& [typed, found] : {std::pair{"C", Cees}, std::pair{"E", Eva}}) {
        emit frame->DBGrid1->typeAhead(QString::fromLatin1(typed));
        EXPECT_EQ(frame->QMedw->FieldByName("Ident").AsInteger(), found) << typed;
        if (FCvsComProc) FCvsComProc->KeyTimerTimer();  // the pause that empties the typed text
    }
}

TEST_F(MedwLifecycleTest, TheAvailabilityFlagsAndContactsRoundTripThroughTheTab) {
    As(Anna, "8");
    TFrMedwGegevens f;
    f.Init(false);
    ASSERT_TRUE(f.Start(Bram));
    EXPECT_TRUE(f.Flags[0]->isChecked());
    EXPECT_FALSE(f.GBIncident->isVisibleTo(&f));  // another employee's record
    f.Flags[0]->setChecked(false);
    f.Flags[1]->setChecked(true);  // Monday afternoon
    f.Stop();
    EXPECT_EQ(CustomerValue("select concat(awMaO, awMaM, awDiO, awVrijM) from medewerkers where Ident=6"), "0101");
    ASSERT_TRUE(f.Start(Bram));
    EXPECT_FALSE(f.Flags[0]->isChecked());
    EXPECT_TRUE(f.Flags[1]->isChecked());
    f.Stop();
    // A double click into the remark opens the text editor; its text is stored with the row.
    ASSERT_TRUE(f.Start(Bram));
    f.show();
    auto* opm = f.findChild<ui::DBMemo*>("MawOpm");
    ASSERT_NE(opm, nullptr);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
            EXPECT_EQ(m.DBRichEdit->toPlainText(), "Vrijdag thuis");
            ui::drive::Type(m.DBRichEdit, "Vrijdag thuis\nwoensdag op kantoor");
            ui::drive::Click(m.BOK);
        });
        const QPointF at(5, 5);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, opm->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(opm->viewport(), &click);
        EXPECT_EQ(driver.Pending(), 0);
    }
    f.Stop();
    EXPECT_EQ(CustomerValue("select awOpm from medewerkers where Ident=6"), "Vrijdag thuis\nwoensdag op kantoor");
    EXPECT_FALSE(f.Start(99));
    // No second function: warned.
    ASSERT_TRUE(f.Start(Bram));
    messages->Expect(TFrMedwGegevens::NoSecond, ui::mrOk);
    f.ShowFunctie(2);
    f.Stop();
}

TEST_F(MedwLifecycleTest, TheFunctionTabShowsHoursAndFteOfToday) {
    As(Anna, "8");
    CustomerExec("insert into medw_contract (Medw_Id, Datum, ContractUren) values (6, curdate() - interval 1 year, 2160),"
                 " (7, curdate(), 1080), (7, curdate() + interval 1 day, 2160)");
    TFrMedwFunctie f;
    f.Init(false, {});
    struct Case {
        int id;
        const char* hours;
        double fte;
    };
    for (const Case& c : {Case{Bram, "36,00", 1.0}, Case{Cees, "18,00", 0.5}, Case{Eva, "0,00", 0.0}}) {
        ASSERT_TRUE(f.Start(c.id));
        EXPECT_EQ(f.LContractUren->text(), c.hours);
        EXPECT_EQ(f.LFTE->text(), QLocale().toString(c.fte, 'f', 2));
        f.Stop();
    }
    // Indefinite hides the end date at once; stored on leaving.
    ASSERT_TRUE(f.Start(Bram));
    f.Flags[0]->setChecked(true);
    EXPECT_FALSE(f.PEindDatum->isVisibleTo(&f));
    f.Stop();
    EXPECT_EQ(CustomerValue("select OnbepaaldContract from medewerkers where Ident=6"), "1");
}

// "Ziekte perc." shows the percentage of the contract row in force today: the newest dated on or
// before today, none at all being 0.
TEST_F(MedwLifecycleTest, TheSicknessPercentageIsTodaysFromTheContractHistory) {
    CustomerExec("update medewerkers set ZiektePerc=99;"
                 "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values"
                 " (6, curdate() - interval 1 year, 2160, 20), (6, curdate() - interval 1 day, 2160, 35),"
                 " (6, curdate() + interval 1 day, 2160, 50), (7, curdate(), 1080, 33), (9, curdate() + interval 1 month, 2160, 10)");
    As(Eva, "8");
    Open();
    const int column = frame->DBGrid1->ColumnOfField("ZiektePercNu");
    ASSERT_GE(column, 0);
    EXPECT_EQ(frame->DBGrid1->Column(column).title, "Ziekte perc.");
    EXPECT_FALSE(frame->DBGrid1->isColumnHidden(column));
    for (const auto& [medw, perc] : {std::pair{Bram, 35}, std::pair{Cees, 33}, std::pair{Eva, 0}, std::pair{Anna, 0}}) {
        SCOPED_TRACE(medw);
        ASSERT_TRUE(frame->QMedw->Locate("Ident", medw));
        EXPECT_EQ(frame->QMedw->FieldByName("ZiektePercNu").AsInteger(), perc);
    }
}

// The delete for good, with the documents' files on the SFTP server.
class MedwDeleteTest : public MedwLifecycleTest {
protected:
    void SetUp() override {
        MedwLifecycleTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid());
        scratch_ = QString("md-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(testsupport::MakeServerFolder(scratch_ + dir));
        FSettings->FirstInit(Host());
        coretest::UseTestSftp(scratch_, keys_.path());
        FData->SetDeleteFilesHook([this](const QStringList& files) {
            // Seen from another session: the rows are committed before the files go.
            rowsAtHook = Count("documenten", "Ident in (501, 503, 504)");
            FSFtpUnit->DeleteAccountFiles(files);
        });
        TFrMedw_Personalia::DelIncidents = [](int id) {
            if (!FEditIncident) FEditIncident = new TFEditIncident;
            FEditIncident->DelAllMIM(id);
        };
        // Cees (7) and the rows that collide with his number: Eva's (9) diploma and receipt
        // documents whose MasterId is 7, Eva's meeting 7, client 7's incident.
        QString sql =
            "delete from documenten; delete from incident; delete from incident_log; delete from notes; delete from pwtrace;"
            "delete from medewerkersign; delete from medw_reg; delete from medwhistory; delete from medw_dipl;"
            " delete from medw_exp;"
            "insert into documenten (Ident, Source, MasterType, MasterId, Client_Id, Detail, Bestand) values"
            " (501, 1, 17, 7, 0, 0, 'Mw_7_501.pdf'),"   // Cees's personal library
            " (502, 1, 17, 7, 9, 9, 'Mw_9_502.pdf'),"   // Eva's diploma of training 7
            " (503, 1, 17, 40, 7, 9, 'Mw_7_503.pdf'),"  // Cees's diploma
            " (504, 1, 21, 3, 7, 12, 'Mw_7_504.pdf'),"  // Cees's meeting
            " (505, 1, 21, 7, 9, 12, 'Mw_9_505.pdf'),"  // Eva's meeting 7
            " (506, 1, 17, 7, 9, 14, 'Mw_9_506.pdf'),"  // Eva's receipt 7
            " (507, 0, 0, 7, 7, 0, 'Cl_7_507.pdf');"    // client 7's dossier document
            "insert into incident (Ident, Type, Client_Id) values (81, 1, 7), (82, 0, 7), (83, 1, 9);"
            "insert into incident_log (Inc_Id) values (81), (82);"
            "insert into notes (OwnerId) values (7), (9); insert into pwtrace (User_Id, PW) values (7, 'x'), (9, 'y');"
            "insert into medewerkersign (Medw_Id) values (7), (9); insert into medw_reg (Medw_Id) values (7), (9);"
            // Cees's diploma 40 (document 503) and expertise, Eva's the same.
            "insert into medw_dipl (Ident, Medw_Id, Source_Id) values (40, 7, 1), (41, 9, 1);"
            "insert into medw_exp (Medw_Id, Source_Id, Niveau) values (7, 1, 2), (9, 1, 3);"
            "insert into medw_contract (Medw_Id, Datum, ContractUren) values (7, '2026-01-01', 2160), (9, '2026-01-01', 2160);"
            "insert into medwhistory (Mw_Id, Medw_Id) values (7, 9), (9, 7);"
            "delete from medew_ziek; delete from medw_gesprek; delete from medw_werkafspraken;"
            "insert into medew_ziek (Medew_Id, Datum) values (7, '2026-03-29'), (9, '2026-03-29');"
            "insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum) values (3, 7, 9, '2026-02-28'), (7, 9, 7, '2026-02-28');"
            "insert into medw_werkafspraken (Medw_Id, Datum) values (7, '2026-10-25'), (9, '2026-10-25');"
            "update medewerkers set Active=0, Voornaam='Cornelis', GetrNaam='Smit', Voorletters='C.', StraatNaam='Laan',"
            " awOpm='x', Functie=3, Groep_Id=14 where Ident=7;";
        CustomerExec(sql);
        for (const char* f : {"Mw_7_501.pdf", "Mw_9_502.pdf", "Mw_7_503.pdf", "Mw_7_504.pdf", "Mw_9_505.pdf", "Mw_9_506.pdf",
                              "Cl_7_507.pdf"})
            ASSERT_NO_FATAL_FAILURE(PutServerFile(f));
    }
    void PutServerFile(const QString& f) {
        testsupport::WriteFile(ServerPath(f), "inhoud");
        // As the SFTP account would have stored it.
        const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
        ASSERT_NE(pw, nullptr);
        ASSERT_EQ(::chown(ServerPath(f).toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
    }
    void TearDown() override {
        TFrMedw_Personalia::DelIncidents = nullptr;
        if (FData) FData->SetDeleteFilesHook({});
        CustomerExec("drop trigger if exists medw_reg_refuses");
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        MedwLifecycleTest::TearDown();
    }
    QString ServerPath(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    QStringList ServerFiles() const {
        return QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents").entryList(QDir::Files, QDir::Name);
    }
    QString Snapshot() const {
        return CustomerValue(
            "select concat_ws('|', (select count(*) from documenten), (select count(*) from incident), (select count(*) from "
            "notes), (select count(*) from pwtrace), (select count(*) from medewerkersign), (select count(*) from medw_reg),"
            " (select count(*) from medw_contract), (select count(*) from medwhistory), (select count(*) from medw_dipl),"
            " (select count(*) from medw_exp), (select count(*) from medew_ziek),"
            " (select count(*) from medw_gesprek), (select count(*) from medw_werkafspraken), (select concat(Deleted, "
            "coalesce(StraatNaam, '')) from medewerkers where Ident=7))");
    }
    QTemporaryDir keys_;
    QString scratch_;
    int rowsAtHook = -1;
};

TEST_F(MedwDeleteTest, OnlyTheEmployeesOwnRowsDocumentsAndFilesGoAndTheRowKeepsItsNamedColumns) {
    As(Eva, "8,40");  // 40: writing, which removing server files asks
    Open();
    frame->PCAllMedw->SetCurrentPage(frame->TabArchief);
    ASSERT_TRUE(frame->QMedw->Locate("Ident", Cees));
    // A refused statement in the middle: nothing goes, no file, the user told.
    const QString before = Snapshot();
    CustomerExec("CREATE TRIGGER medw_reg_refuses BEFORE DELETE ON medw_reg FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect("Medewerker \"Cees\" definitief uit orvat verwijderen?", ui::mrYes);
    messages->Expect(TFrMedw_Personalia::NotDeleted, ui::mrOk);
    frame->Verwijderen();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ServerFiles().size(), 7);
    EXPECT_EQ(rowsAtHook, -1);
    CustomerExec("DROP TRIGGER medw_reg_refuses");

    ASSERT_TRUE(frame->QMedw->Locate("Ident", Cees));
    messages->Expect("Medewerker \"Cees\" definitief uit orvat verwijderen?", ui::mrYes);
    frame->Verwijderen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(rowsAtHook, 0);
    EXPECT_EQ(ServerFiles(), (QStringList{"Cl_7_507.pdf", "Mw_9_502.pdf", "Mw_9_505.pdf", "Mw_9_506.pdf"}));
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from documenten"), "502,505,506,507");
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from incident"), "82,83");
    EXPECT_EQ(Count("incident_log"), 1);
    for (const char* t : {"notes", "pwtrace"}) EXPECT_EQ(Count(t), 1) << t;
    for (const char* t : {"medewerkersign", "medw_reg", "medw_contract", "medw_dipl", "medw_exp"})
        EXPECT_EQ(Count(t, "Medw_Id=7"), 0) << t;
    for (const char* t : {"medw_dipl", "medw_exp"}) EXPECT_EQ(Count(t, "Medw_Id=9"), 1) << t;
    EXPECT_EQ(Count("medw_contract"), 1);
    // Sickness reports (their employee column is Medew_Id), meetings and work agreements: only Eva's stay.
    EXPECT_EQ(CustomerValue("select group_concat(Medew_Id) from medew_ziek"), "9");
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from medw_gesprek"), "7");
    EXPECT_EQ(CustomerValue("select group_concat(Medw_Id) from medw_werkafspraken"), "9");
    EXPECT_EQ(CustomerValue("select group_concat(Mw_Id) from medwhistory"), "9");
    EXPECT_EQ(Count("bib_recht", "Medw_Id=7"), 0);
    // The named columns stay; everything else is back to its default.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Ident, Naam, Voornaam, GetrNaam, Voorletters, Team_Id, Active, Deleted)"
                            " from medewerkers where Ident=7"),
              "7|Cees|Cornelis|Smit|C.|21|0|1");
    EXPECT_EQ(CustomerValue("select concat(coalesce(Gebruiker, '-'), coalesce(Password, '-'), coalesce(Pincode, '-'),"
                            " coalesce(BSN, '-'), coalesce(RekNum, '-'), coalesce(StraatNaam, '-'), coalesce(awOpm, '-'),"
                            " Functie, Groep_Id, awMaO) from medewerkers where Ident=7"),
              "-------000");
    EXPECT_EQ(TFrMedw_Personalia::MedwKeptColumns(),
              QString(CustomerValue("select group_concat(COLUMN_NAME order by ORDINAL_POSITION separator ',') from "
                                    "(select COLUMN_NAME, ORDINAL_POSITION from information_schema.COLUMNS where "
                                    "TABLE_SCHEMA=database() and TABLE_NAME='medewerkers' order by ORDINAL_POSITION "
                                    "limit 10) c"))
                  .split(','));
    // In neither list any more; a second delete of the same employee (another workstation) harms nothing.
    EXPECT_FALSE(frame->QMedw->Locate("Ident", Cees));
    EXPECT_TRUE(TFrMedw_Personalia::DeleteForGood(Cees)) << LogRows().join("\n").toStdString();
    EXPECT_EQ(Count("medewerkers", "Ident=9 and Deleted=0"), 1);
}

// The walk over the schema: every table with an employee column gets a row of Cees; after the
// delete none is left but the rows kept on purpose, each with its reason. Cees's claim receipt
// and a document of his confidential log go with their files. A table added later with an
// employee column fails the walk until the delete names it.
TEST_F(MedwDeleteTest, NoTableWithAnEmployeeColumnKeepsTheEmployeeButWhatIsKeptOnPurpose) {
    As(Eva, "8,40");
    using P = TFrMedw_Personalia;
    QSet<QString> named;
    QMap<QString, QString> kept;  // table.column: the rows that stay
    for (const P::OwnedRows& r : P::MedwOwnedRows()) named << QString("%1.%2").arg(r.table, r.column);
    for (const P::OwnedRows& r : P::MedwClearedRows()) named << QString("%1.%2").arg(r.table, r.column);
    for (const P::KeptRows& k : P::MedwKeptRows()) {
        EXPECT_STRNE(k.reason, "") << k.table;
        const QString key = QString("%1.%2").arg(k.table, k.column);
        named << key;
        kept.insert(key, QString::fromLatin1(k.rows).replace(":Id", "7"));
    }
    db::Query q(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(q,
                              "select table_name as T, column_name as C from information_schema.columns "
                              "where table_schema=database() and column_name in ('Medw_Id', 'Medew_Id', 'Mw_Id', 'MedwId', "
                              "'User_Id', 'OwnerId') and table_name in (select table_name from information_schema.tables "
                              "where table_schema=database() and table_type='BASE TABLE') order by table_name, column_name",
                              {}));
    QList<QPair<QString, QString>> columns;
    QStringList unnamed;
    for (q.First(); !q.Eof(); q.Next()) {
        columns.append({q.FieldByName("T").AsString(), q.FieldByName("C").AsString()});
        if (!named.contains(columns.last().first + "." + columns.last().second)) unnamed << columns.last().first + "." + columns.last().second;
    }
    q.Close();
    EXPECT_GT(columns.size(), 30) << "the walk found the employee tables";
    EXPECT_TRUE(unnamed.isEmpty()) << "employee columns the delete does not name: " << unnamed.join(", ").toStdString();
    QString sql;
    for (const auto& [table, column] : columns) sql += QString("insert ignore into `%1` (`%2`) values (7);").arg(table, column);
    // The rows owned through another column: the confidential log and the employee's own actions.
    for (const P::OwnedRows& r : P::MedwOwnedRows())
        if (*r.where) sql += QString("insert ignore into `%1` set `%2`=7, %3;").arg(r.table, r.column, r.where);
    // A claim receipt and a document of the confidential log, with their files.
    sql += "insert into documenten (Ident, Source, MasterType, MasterId, Client_Id, Detail, Bestand) values"
           " (518, 1, 17, 1, 7, 14, 'Mw_7_518.pdf'), (519, 1, 15, 1, 7, 12, 'Alg_7_519.pdf');";
    CustomerExec(sql);
    ASSERT_NO_FATAL_FAILURE(PutServerFile("Mw_7_518.pdf"));
    ASSERT_NO_FATAL_FAILURE(PutServerFile("Alg_7_519.pdf"));
    for (const auto& [table, column] : columns) ASSERT_GE(Count(table, QString("`%1`=7").arg(column)), 1) << table.toStdString();

    ASSERT_TRUE(P::DeleteForGood(Cees)) << LogRows().join("\n").toStdString();
    QStringList left;
    for (const auto& [table, column] : columns) {
        const QString key = table + "." + column;
        QString where = QString("`%1`=7").arg(column);
        if (kept.contains(key)) {
            if (kept[key].isEmpty()) continue;
            where += " and not (" + kept[key] + ")";
        }
        if (const int n = Count(table, where)) left << QString("%1=%2").arg(key).arg(n);
    }
    for (const P::OwnedRows& r : P::MedwOwnedRows())
        if (*r.where && Count(r.table, QString("`%1`=7 and %2").arg(r.column, r.where))) left << r.table;
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_EQ(Count("documenten", "Ident in (518, 519)"), 0);
    for (const char* f : {"Mw_7_518.pdf", "Alg_7_519.pdf"}) EXPECT_FALSE(ServerFiles().contains(f)) << f;
    EXPECT_EQ(Count("medewerkers", "Ident=7 and Deleted=1 and Naam='Cees'"), 1);
}

}  // namespace
