// Tests of the OMD journal-entry editor on MariaDB, driven as the user would: the hour spreading
// of a moved entry, the agreements-only list, the default hours of a ticked box, and the rules it
// keeps from the OZL editor (a new entry not saved leaves no row, the report written on its own,
// the confidential report, the relinked indication of a moved entry).
#include "hours/edit_log_omd.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "hours/tests/log_editor_fixture.h"
#include "hours/log_records.h"
#include "messaging/obj_wmo.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

const QString kEditLogOmdTestZeroHours = "De registratie uren zijn 0. De registratie toch accepteren?";
// This text and the next differ only in their closing question. For a new entry in a closed period
// this one comes first, and the next follows on saving.
const QString kEditLogOmdTestClosedAskInsert =
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Wil je toch doorgaan?";
const QString kEditLogOmdTestClosedSaveInsert =
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Registratie toevoegen?";

// The editor is driven on a real database by user 7, who starts without rights; a test grants what
// it needs. Entry seeds a journal row, the editor changes it either through UpdateDateTime or
// through its form with a scripted handler, and Row reads the result back as one line of text.
class EditLogOmdTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // OMD indication 200 runs to the end of June 2025 and 201 from July to December, so the
        // date of an entry decides which applies, and in 2026 there is none. Indication 100 covers
        // the whole year but is for OZL and must not be picked. Of the agreements, 50 and 51
        // belong in the list; 52 is of another product and 53 has a Source_Id.
        CustomerExec(
            "delete from weeklogboek; delete from lg_doel; delete from lg_afs; delete from doel; delete from hoofddoelen;"
            " delete from afspraken; delete from indhistory; delete from ondersteuning; delete from wmoreg;"
            " delete from wmo; delete from clienten; delete from medewerkers; delete from groep_regios;"
            " delete from syspar; delete from syslog; delete from enum_leefgebieden;"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (12, 12, 'Overige');"
            "insert into syspar (Ident, BdrNaam, OZLOndersteuning2) values (1, 'Zorg BV', 0);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Visser', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
            " (7, 'Test', 'Piet', 'piet', 1, 1), (8, 'Anders', 'Ans', 'ans', 1, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into ondersteuning (Ident, Beschrijving, Product, ReisTijdDeclareren, IndirecteTijdDecl) values"
            " (1, 'Dagbesteding', 6, 0, 0);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, ProdCode, ToewijzingNummer, Ondersteuning,"
            " BeginDate, EndDate, twStatus, Budget, Deleted) values"
            " (200, 1, 6, 1, '07A01', '202500011', 'Dagbesteding', '2025-01-01', '2025-06-30', 3, 0, 0),"
            " (201, 1, 6, 1, '07A01', '202500012', 'Dagbesteding', '2025-07-01', '2025-12-31', 3, 0, 0),"
            " (100, 1, 0, 1, '02A01', '202500001', 'Individuele begeleiding', '2025-01-01', '2025-12-31', 3, 0, 0);"
            // An OZL goal that the OMD list must not show.
            "insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (30, 1, 1, 0), (31, 1, 12, 6);"
            "insert into doel (Ident, HD_Id, Client_Id, Product, Nr, Doel, VervalDate) values"
            " (40, 30, 1, 0, 1, 'Zelf boodschappen doen', '2100-01-01');"
            "insert into afspraken (Ident, Client_Id, Product, Source_Id, Item) values"
            " (50, 1, 6, 0, 'Structuur in de week'), (51, 1, 6, 0, 'Samen koken'), (52, 1, 0, 0, 'OZL-afspraak'),"
            " (53, 1, 6, 9, 'Onderdeel');"
            // March 2025 of client 1 is declared.
            "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, VanDatum, TotDatum) values"
            " (60, 1, 1, 2025, 3, '2025-03-01', '2025-03-31 23:59:59');"
            "insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, Error) values (61, 60, 1, 200, 0);");
        // The settings and the user follow the connection, and the editor is made last, when they
        // are in place.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        Grant({});
        FEditLogOMD = new TFEditLogOMD;
    }
    void TearDown() override {
        logtest::Drop(FEditLogOMD, FObj_WMO, FCvsComProc, FEditMemo);
        CoreDbTest::TearDown();
    }
    static void Grant(std::initializer_list<int> rights) { logtest::Grant(rights); }
    void Entry(int id, const char* datum, double direct, double indirect, int ind = 200, int gedeclareerd = 0,
               int medw = 7, int vertrouwelijk = 0) {
        // Year and week are derived from the date, as the program does it, so that they cannot
        // contradict Datum.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        // Travel time that the OMD editor must neither read nor write.
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Medw_Id, Datum, Tijd, ReisUren, "
                             "DirecteUren, IndirecteUren, Ind_Id, Gedeclareerd, Vertrouwelijk, Beschrijving, Jaar, Week) "
                             "values (%1, 1, 6, %2, '%3', '10:00', 0.75, %4, %5, %6, %7, %8, 'Verslag', %9, %10)")
                         .arg(id).arg(medw).arg(datum).arg(direct).arg(indirect).arg(ind).arg(gedeclareerd)
                         .arg(vertrouwelijk).arg(w.Jaar).arg(w.Week));
    }
    static QString Row(int id) {
        // Adding 0e0 turns the hours into a double, which prints without padding zeros: one hour
        // reads "1" and not "1.00", whatever scale the column has.
        return CustomerValue(QString("select concat_ws('|', Datum, ReisUren + 0e0, DirecteUren + 0e0, "
                                     "IndirecteUren + 0e0, Ind_Id) from weeklogboek where Ident = %1")
                                 .arg(id));
    }
    static QStringList Rows(TFEditLogOMD& f) { return logtest::ListRows(*f.ListView); }
    static void SetDirect(TFEditLogOMD& f, int hours, int minutes) {
        logtest::TypeHours(f.eDirectetijd, hours, minutes);
    }
};

// The given total covers direct plus indirect time, not travel. An increase goes to direct time:
// from 1 + 0.5 to 2.5 gives 2 + 0.5. A decrease is taken from direct time first and then from
// indirect: down to 0.25 is 1.25 less, of which 1 comes from direct and 0.25 from indirect time.
// From 0.25 + 0.25 to -0.5, both reach 0 and the remaining -0.5 ends up in direct time.
TEST_F(EditLogOmdTest, MovingSpreadsTheNewTotalOverDirectAndIndirectTime) {
    struct Case {
        double direct, indirect, uren;
        const char* row;  // date, travel (untouched), direct, indirect, indication
    } cases[] = {
        {1, 0.5, 1, "2025-02-12|0.75|0.5|0.5|200"},
        {1, 0.5, 0.25, "2025-02-12|0.75|0|0.25|200"},
        {1, 0.5, 2.5, "2025-02-12|0.75|2|0.5|200"},
        {1, 0.5, 1.5, "2025-02-12|0.75|1|0.5|200"},
        {0, 0.5, 0, "2025-02-12|0.75|0|0|200"},
        // A shortfall beyond both kinds makes direct time negative.
        {0.25, 0.25, -0.5, "2025-02-12|0.75|-0.5|0|200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direct << "+" << c.indirect << " -> " << c.uren);
        // The cases reuse id 1, so the row of the previous case has to go first.
        CustomerExec("delete from weeklogboek");
        Entry(1, "2025-02-10", c.direct, c.indirect);
        EXPECT_TRUE(FEditLogOMD->UpdateDateTime(1, QDate(2025, 2, 12), QTime(11, 0), c.uren));
        EXPECT_EQ(Row(1), c.row);
    }
}

// The indication is looked up again on each move: 4 August falls under 201, although the entry
// began under 200.
TEST_F(EditLogOmdTest, AMovedUndeclaredEntryCountsAgainstTheIndicationOfItsNewDate) {
    Entry(1, "2025-02-10", 1, 0);
    EXPECT_TRUE(FEditLogOMD->UpdateDateTime(1, QDate(2025, 8, 4), QTime(9, 0), 1));
    EXPECT_EQ(Row(1), "2025-08-04|0.75|1|0|201");
    // No indication covers February 2026, so the link becomes 0 and does not keep the old value.
    EXPECT_TRUE(FEditLogOMD->UpdateDateTime(1, QDate(2026, 2, 2), QTime(9, 0), 1));
    EXPECT_EQ(Row(1), "2026-02-02|0.75|1|0|0");
    // A blocked entry keeps its indication.
    CustomerExec("update weeklogboek set Gedeclareerd = 2, Ind_Id = 200 where Ident = 1");
    // With Gedeclareerd 2 the entry stays on indication 200, even though that ended in June 2025.
    EXPECT_TRUE(FEditLogOMD->UpdateDateTime(1, QDate(2026, 2, 3), QTime(9, 0), 1));
    EXPECT_EQ(Row(1), "2026-02-03|0.75|1|0|200");
}

// Ticking an agreement is optional here, and saving without a tick must not create a link or an
// "Overige" goal on the user's behalf.
TEST_F(EditLogOmdTest, ANewEntryListsOmdAgreementsOnlyAndNeedsNoTick) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) {
        EXPECT_EQ(f.windowTitle(), "WMO/JW OMD urenregistratie");
        EXPECT_EQ(f.Pleft->objectName(), "PLeft");
        EXPECT_TRUE(f.cbReistijd->isHidden());
        EXPECT_TRUE(f.LReistijdMelding->isHidden());
        EXPECT_FALSE(f.LIndTijdMelding->isHidden());
        // The first row is the heading of the group, followed by the two OMD agreements without a
        // Source_Id.
        EXPECT_EQ(Rows(f), QStringList({"[Resultaatafspraken]", "Structuur in de week", "Samen koken"}));
        EXPECT_EQ(f.DBGridDoc->DataSet()->RecordCount(), 1);
        // The question about 0 hours is answered with No, which must leave the form open so that
        // the user can still fill in hours.
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());  // 0 hours, answered No
        // A box just ticked gets the OMD defaults.
        for (QCheckBox* box : {f.cbDirectetijd, f.cbIndirectetijd}) {
            drive::Click(box);
            f.HoursBoxClicked(box, true);
        }
        // The defaults are four hours of direct time and a quarter of an hour of indirect time.
        // With 4.25 hours in total, the second click on OK raises no question.
        EXPECT_DOUBLE_EQ(f.eDirectetijd->GetTime(), 4.0);
        EXPECT_DOUBLE_EQ(f.eIndirectetijd->GetTime(), 0.25);
        drive::Click(f.BOK);
    });
    // The answer is set up before InsertDateTime, because the handler above runs only inside that
    // call.
    messages->Expect(kEditLogOmdTestZeroHours, 7);
    const int id = FEditLogOMD->InsertDateTime(1, 6, QDate(2025, 2, 10), QTime(9, 30));
    ASSERT_GT(id, 0);
    // Travel time is 0, as the form offers no field for it, and the date gives indication 200.
    EXPECT_EQ(Row(id), "2025-02-10|0|4|0.25|200");
    EXPECT_EQ(Count("lg_afs"), 0);
    EXPECT_EQ(Count("doel", "Doel = 'Overige'"), 0);
}

// Entry 2 has links to the same agreements and serves as a control: saving or deleting entry 1
// must not touch them.
TEST_F(EditLogOmdTest, AgreementLinksAreAddedAndRemovedExactly) {
    Entry(1, "2025-02-10", 1, 0);
    Entry(2, "2025-02-11", 1, 0);
    CustomerExec("insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 50, 1), (2, 50, 1), (2, 51, 1);"
                 "insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 40, 30, 1, 1, 6);");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) {
        EXPECT_TRUE(f.ListView->IsChecked(0));
        EXPECT_FALSE(f.ListView->IsChecked(1));
        // A click toggles the box, so agreement 50 loses its tick and 51 gains one. RowOf turns
        // the number of an item into its row, which is needed because the heading takes up a row
        // as well.
        drive::ClickCell(f.ListView, f.ListView->RowOf(0), 0);
        drive::ClickCell(f.ListView, f.ListView->RowOf(1), 0);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogOMD->Edit(1, 1));
    EXPECT_EQ(CustomerValue("select group_concat(concat(log_Id, ':', afs_Id) order by log_Id, afs_Id) from lg_afs"),
              "1:51,2:50,2:51");
    // Deleting takes the entry's goal links of product 6 and leaves its agreement links.
    messages->Expect(QString("Registratie van \"%1\" Verwijderen?")
                         .arg(QLocale::system().toString(QDate(2025, 2, 10), QLocale::ShortFormat)),
                     6);
    EXPECT_TRUE(FEditLogOMD->Delete(1));
    EXPECT_EQ(Count("weeklogboek", "Ident = 1"), 0);
    EXPECT_EQ(Count("lg_doel"), 0);
    EXPECT_EQ(Count("lg_afs", "log_Id = 1"), 1);
}

// An agreement deleted on another workstation while the entry is open gets no link (none points
// at a row that is gone), and the user is told.
TEST_F(EditLogOmdTest, AnAgreementDeletedWhileTheEntryIsOpenGetsNoLink) {
    // The entry starts without links, so what is found afterwards comes from this one save.
    Entry(1, "2025-02-10", 1, 0);
    auto other = SecondWorkstation();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogOMD>([&](TFEditLogOMD& f) {
        drive::ClickCell(f.ListView, f.ListView->RowOf(0), 0);
        drive::ClickCell(f.ListView, f.ListView->RowOf(1), 0);
        // The delete falls between the tick and OK, so the list still shows an agreement that the
        // table no longer has.
        ASSERT_TRUE(other->WriteQuery("delete from afspraken where Ident = 51"));
        drive::Click(f.BOK);
    });
    messages->Expect(TFLogLinks::kAgreementGone.arg("Samen koken"), ui::mrOk);
    // The save succeeds all the same: the entry and its link to agreement 50 are kept, and just
    // the link to 51 is dropped.
    EXPECT_TRUE(FEditLogOMD->Edit(1, 1));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select group_concat(concat(log_Id, ':', afs_Id) order by log_Id, afs_Id) from lg_afs"), "1:50");
}

// March 2025 is declared for client 1, and the user has no rights here. Saving goes through
// without a question because direct and indirect time are still 1 and 0.5.
TEST_F(EditLogOmdTest, UnchangedHoursInADeclaredPeriodSaveWithoutAQuestion) {
    Entry(1, "2025-03-10", 1, 0.5);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) { drive::Click(f.BOK); });
    EXPECT_TRUE(FEditLogOMD->Edit(1, 1));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Row(1), "2025-03-10|0.75|1|0.5|200");
}

// Right 15 is granted for the closed period. Saying Yes to the first question and No to the one at
// saving must come to the same as cancelling: the result is 0 and no row remains.
TEST_F(EditLogOmdTest, ANewEntryInAClosedPeriodAsksTheOmdQuestionAndLeavesNoRowOnNo) {
    Grant({15});
    messages->Expect(kEditLogOmdTestClosedAskInsert, 6).Expect(kEditLogOmdTestClosedSaveInsert, 7);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) {
            SetDirect(f, 1, 0);
            drive::Click(f.BOK);
        });
        EXPECT_EQ(FEditLogOMD->InsertDateTime(1, 6, QDate(2025, 3, 10), QTime(9, 0)), 0);
    }
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) { drive::Click(f.BNOK); });
        EXPECT_EQ(FEditLogOMD->InsertDateTime(1, 6, QDate(2025, 2, 10), QTime(9, 0)), 0);
    }
    // One count covers both rounds.
    EXPECT_EQ(Count("weeklogboek"), 0);
}

// The entry belongs to employee 8 and is confidential, while the user is 7. Without right 13 the
// confidentiality box is hidden and the report cannot be opened.
TEST_F(EditLogOmdTest, TheReportIsWrittenOnItsOwnAndAConfidentialOneNeedsRight13) {
    Entry(1, "2025-02-10", 1, 0, 200, 0, 8, 1);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) {
            EXPECT_TRUE(f.cbVertrouwelijk->isHidden());
            EXPECT_FALSE(f.BRaportage->isEnabled());
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditLogOMD->Edit(1, 1));
    }
    Grant({13});
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogOMD>([](TFEditLogOMD& f) {
        EXPECT_FALSE(f.cbVertrouwelijk->isHidden());
        // The typed 5 hours are there to be thrown away: after cancelling, the row must still have
        // 1 hour.
        SetDirect(f, 5, 0);
        drive::Click(f.BRaportage);
        drive::Click(f.BNOK);
    });
    // The memo opens from within the handler above, at the click on the report button, so its own
    // handler must be in place before Edit is called.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
        m.RichEdit->setPlainText("Nieuw verslag");
        drive::Click(m.BOK);
    });
    // Edit returns false because the entry was cancelled, yet the new report is in the row: it was
    // written when the memo was closed with OK, apart from the other fields.
    EXPECT_FALSE(FEditLogOMD->Edit(1, 1));
    EXPECT_EQ(CustomerValue("select concat(Beschrijving, '|', DirecteUren + 0e0) from weeklogboek where Ident = 1"),
              "Nieuw verslag|1");
}

}  // namespace
