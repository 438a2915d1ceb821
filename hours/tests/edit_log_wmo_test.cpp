// Tests of the OZL journal-entry editor on MariaDB, driven as the user would: new entries that are
// not saved leave no row, the closed-period rules with and without right 15, moving and resizing,
// goal and agreement links, the default goal "Overige", and the confidential rules.
#include "hours/edit_log_wmo.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "hours/tests/log_editor_fixture.h"
#include "hours/log_records.h"
#include "messaging/obj_wmo.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Texts are given in full because the tests expect the exact message. In the expectations that use
// them, the number is the button pressed: 1 for OK, 6 for Yes, 7 for No.
const QString kClosedNoInsert =
    "Deze periode is al afgesloten, Je kunt geen registratie meer toevoegen in deze periode.";
const QString kClosedAskInsert =
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Wil je toch doorgaan?";
// Asked at the save, after kClosedAskInsert was already answered Yes at the opening. A new entry
// in a closed period therefore needs two confirmations.
const QString kClosedSaveInsert =
    "Deze periode is al afgesloten. Nieuwe registraties moeten opnieuw gedeclareerd worden. Registratie toch "
    "toevoegen?";
// Answering Yes opens the dialog with its left panel disabled; answering No keeps it from opening.
const QString kViewOnly =
    "Deze registratie is al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren. Wil je toch doorgaan (alleen "
    "bekijken)?";
// A question, shown to a user with right 15. Without that right the same change meets kNoChange,
// which can only be acknowledged.
const QString kAskChange =
    "Deze periode is al afgesloten, dus deze registratie moet nog gedeclareerd worden! Wijziging toch doorvoeren?";
const QString kNoChange =
    "Deze periode is al afgesloten, Je kunt geen wijzigingen in de registratie maken voor deze periode. Deze "
    "wijziging wordt niet doorgevoerd.";
const QString kNoneTicked = "Minimaal 1 resultaat of doel moet aangevinkt zijn.";
const QString kEditLogWmoTestZeroHours = "De registratie uren zijn 0. De registratie toch accepteren?";

// Each test starts from the same small customer database and a fresh dialog object, with employee
// 7 as the user. The helpers write entries straight into the tables and read the result back as
// one line of text, so the checks see what was stored and not what the dialog shows.
class EditLogWmoTest : public coretest::CoreDbTest {
protected:
    // Fills syspar.OZLOndersteuning2 during SetUp. Overriding it works because SetUp runs on the
    // fully constructed fixture; a call from the constructor would not reach the derived class.
    virtual bool WmoStyle() const { return false; }

    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The dates decide what the tests see. February 2025 is covered by indication 100 alone,
        // March by 100 and 102, the second half of the year by 101, and 2026 by none. Goal 42
        // expired in 2020 and agreement 52 has Product 1, so neither may be listed. Client 2 has
        // main goals but no goals beneath them. Changing a date here changes the expected rows in
        // many tests.
        CustomerExec(QString(
            "delete from weeklogboek; delete from lg_doel; delete from lg_afs; delete from doel; delete from hoofddoelen;"
            " delete from afspraken; delete from indhistory; delete from ondersteuning; delete from wmoreg;"
            " delete from wmo; delete from clienten; delete from medewerkers; delete from groep_regios;"
            " delete from syspar; delete from syslog; delete from enum_leefgebieden;"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (12, 12, 'Overige');"
            "insert into syspar (Ident, BdrNaam, OZLOndersteuning2) values (1, 'Zorg BV', %1);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Visser', 1, 1), (2, 'Bakker', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
            " (7, 'Test', 'Piet', 'piet', 1, 1), (8, 'Anders', 'Ans', 'ans', 1, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into ondersteuning (Ident, Beschrijving, Product, ReisTijdDeclareren, IndirecteTijdDecl) values"
            " (1, 'Individuele begeleiding', 0, 0, 1);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, ProdCode, ToewijzingNummer, Ondersteuning,"
            " BeginDate, EndDate, twStatus, Budget, Deleted) values"
            " (100, 1, 0, 1, '02A01', '202500001', 'Individuele begeleiding', '2025-01-01', '2025-06-30', 3, 0, 0),"
            " (101, 1, 0, 1, '02A01', '202500002', 'Individuele begeleiding', '2025-07-01', '2025-12-31', 3, 0, 0),"
            " (102, 1, 0, 1, '02A02', '202500003', 'Kortdurend', '2025-03-01', '2025-03-31', 3, 0, 0);"
            "insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (30, 1, 1, 0), (31, 1, 12, 0),"
            " (32, 2, 1, 0), (33, 2, 12, 0);"
            "insert into doel (Ident, HD_Id, Client_Id, Product, Nr, Doel, VervalDate) values"
            " (40, 30, 1, 0, 1, 'Zelf boodschappen doen', '2100-01-01'), (41, 30, 1, 0, 2, 'Post openen', '2100-01-01'),"
            " (42, 31, 1, 0, 1, 'Oud doel', '2020-01-01');"
            "insert into afspraken (Ident, Client_Id, Product, Source_Id, Item) values"
            " (50, 1, 0, 0, 'Wekelijks budgetoverleg'), (51, 1, 0, 0, 'Vast dagritme'), (52, 1, 1, 0, 'Contract');"
            // March 2025 of client 1 is declared.
            "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, VanDatum, TotDatum) values"
            " (60, 1, 1, 2025, 3, '2025-03-01', '2025-03-31 23:59:59');"
            "insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, Error) values (61, 60, 1, 100, 0);")
                         .arg(WmoStyle() ? 1 : 0));
        // Start and Connect can fail fatally inside their own functions, which by itself returns
        // only from them. The wrapper stops SetUp too, so the lines below don't run without a
        // connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // The same key as the default employee of Entry, so entries count as the user's own unless
        // a test passes employee 8.
        FUser->UserData.Ident = 7;
        // Tests begin without rights; one that needs 13 or 15 grants it itself.
        Grant({});
        FEditLogWMO = new TFEditLogWMO;
    }
    void TearDown() override {
        // The forms go before the base fixture is torn down, so that no dialog object outlives
        // what the base class set up for it.
        logtest::Drop(FEditLogWMO, FObj_WMO, FCvsComProc, FEditMemo);
        CoreDbTest::TearDown();
    }

    static void Grant(std::initializer_list<int> rights) { logtest::Grant(rights); }
    // An entry of client 1 by employee 7 unless told.
    void Entry(int id, const char* datum, double reis, double direct, double indirect, int ind = 100,
                      int gedeclareerd = 0, int medw = 7, int vertrouwelijk = 0) {
        // Year and week come from the same function the program uses. The year belongs to the
        // week, not to the calendar: 2025-12-31 gives 2026, week 1.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        // The indication defaults to 100 whatever the date, and the row is written without checks.
        // That lets a test place an entry in a declared period, which the editor itself would
        // question. The time is fixed at 10:00.
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Medw_Id, Datum, Tijd, ReisUren, "
                             "DirecteUren, IndirecteUren, Ind_Id, Gedeclareerd, Vertrouwelijk, Beschrijving, Jaar, Week) "
                             "values (%1, 1, 0, %2, '%3', '10:00', %4, %5, %6, %7, %8, %9, 'Verslag', %10, %11)")
                         .arg(id).arg(medw).arg(datum).arg(reis).arg(direct).arg(indirect).arg(ind).arg(gedeclareerd)
                         .arg(vertrouwelijk).arg(w.Jaar).arg(w.Week));
    }
    // Adding 0e0 turns the hours into floating point, so one and a half hours reads 1.5 whatever
    // the number of decimals in the column. concat_ws skips nulls, so a null indication would drop
    // out and shift the fields; the expected text with 0 therefore demands a real zero.
    static QString Row(int id) {
        return CustomerValue(QString("select concat_ws('|', Datum, ReisUren + 0e0, DirecteUren + 0e0, "
                                     "IndirecteUren + 0e0, Ind_Id, Jaar, Week) from weeklogboek where Ident = %1")
                                 .arg(id));
    }
    // Goal links count only with Product 0, since lg_doel also holds links of other entries that
    // may have the same log_Id. group_concat over no rows gives null, which would make the whole
    // text null, hence the coalesce: one goal and no agreements reads "doel:41 afs:".
    static QString Links(int id) {
        return CustomerValue(QString("select concat('doel:', coalesce((select group_concat(dl_Id order by dl_Id) from "
                                     "lg_doel where log_Id = %1 and Product = 0), ''), ' afs:', coalesce((select "
                                     "group_concat(afs_Id order by afs_Id) from lg_afs where log_Id = %1), ''))")
                                 .arg(id));
    }
    // The position of the item with this text in the list.
    static int ItemOf(TFEditLogWMO& f, const QString& text) {
        // Returns the first match, so the texts in the seeded goals and agreements must stay
        // different from one another.
        for (int i = 0; i < f.ListView->ItemCount(); ++i)
            if (f.ListView->ItemText(i) == text) return i;
        ADD_FAILURE() << "no item " << text.toStdString();
        return -1;
    }
    // Goes through RowOf because the list also shows group headings, so an item's position is not
    // its row. A click flips the tick: calling this on an item that is already ticked removes its
    // link at the save.
    static void Toggle(TFEditLogWMO& f, const QString& text) {
        drive::ClickCell(f.ListView, f.ListView->RowOf(ItemOf(f, text)), 0);
    }
    static QStringList Rows(TFEditLogWMO& f) { return logtest::ListRows(*f.ListView); }
    // Hours and minutes as typed by the user; 1 and 30 are stored as 1.5.
    static void SetDirect(TFEditLogWMO& f, int hours, int minutes) {
        logtest::TypeHours(f.eDirectetijd, hours, minutes);
    }
};

TEST_F(EditLogWmoTest, ANewEntryIsSavedWithItsWeekIndicationAndLinks) {
    // The dialog is modal, so InsertDateTime doesn't return until it closes. The steps must be
    // handed to the driver before the call, and they have to end with a click that closes the
    // form.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
        EXPECT_EQ(f.windowTitle(), "WMO/JW-OZL urenregistratie");
        // The row exists while the dialog is open.
        EXPECT_EQ(Count("weeklogboek", "Client_Id = 1"), 1);
        // The expired goal "Oud doel" is missing and so is its whole group, as no other goal
        // belongs to it. "Contract" is left out for its Product.
        EXPECT_EQ(Rows(f), QStringList({"[Resultaatafspraken]", "Wekelijks budgetoverleg", "Vast dagritme",
                                        "[Doelen: Financiën]", "Zelf boodschappen doen", "Post openen"}));
        // On 10 February only indication 100 is valid, so there is nothing to choose and the new
        // entry is linked to it.
        EXPECT_EQ(f.DBGridDoc->DataSet()->RecordCount(), 1);
        // The notices follow the indication's support type: ReisTijdDeclareren is 0, so the travel
        // notice shows; IndirecteTijdDecl is 1, so the one for indirect time stays away. isHidden
        // looks at the label's own state and doesn't depend on its parents being visible.
        EXPECT_FALSE(f.LReistijdMelding->isHidden());
        EXPECT_TRUE(f.LIndTijdMelding->isHidden());
        EXPECT_FALSE(f.LUMedw->isEnabled());
        Toggle(f, "Post openen");
        Toggle(f, "Wekelijks budgetoverleg");
        SetDirect(f, 1, 30);
        drive::Click(f.BOK);
    });
    const int id = FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 2, 10), QTime(9, 30));
    ASSERT_GT(id, 0);
    // Date, travel, direct and indirect hours, indication, year and week. The 1 hour 30 typed as
    // direct time is 1.5, and 10 February 2025 falls in week 7.
    EXPECT_EQ(Row(id), "2025-02-10|0|1.5|0|100|2025|7");
    EXPECT_EQ(Links(id), "doel:41 afs:50");
    // The link also carries the goal's main goal and life area, taken from goal 41, which hangs
    // under main goal 30 with area 1.
    EXPECT_EQ(Count("lg_doel", QString("log_Id = %1 and hd_Id = 30 and lg_Id = 1 and Client_Id = 1").arg(id)), 1);
    EXPECT_EQ(CustomerValue(QString("select concat(Medw_Id, ' ', Tijd) from weeklogboek where Ident = %1").arg(id)),
              "7 09:30:00");
}

TEST_F(EditLogWmoTest, EveryWayOutWithoutSavingRemovesTheNewEntry) {
    // Cancelled.
    {
        ui::ModalDriver driver;
        // Since the row is already in the table while the dialog is open, Cancel has to delete it
        // and not merely skip a save. The result 0 tells the caller there is no new entry.
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) { drive::Click(f.BNOK); });
        EXPECT_EQ(FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 2, 10), QTime(9, 0)), 0);
    }
    EXPECT_EQ(Count("weeklogboek"), 0);
    // A closed period without right 15: no dialog at all.
    messages->Expect(ui::MessageKind::Error, kClosedNoInsert, 1);
    {
        // No form is announced to this driver: the refusal must come before the dialog is shown.
        ui::ModalDriver driver;
        EXPECT_EQ(FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 3, 10), QTime(9, 0)), 0);
    }
    EXPECT_EQ(Count("weeklogboek"), 0);
    // With right 15 but answering No.
    Grant({15});
    messages->Expect(kClosedAskInsert, 7);
    {
        ui::ModalDriver driver;
        EXPECT_EQ(FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 3, 10), QTime(9, 0)), 0);
    }
    EXPECT_EQ(Count("weeklogboek"), 0);
    // Yes at the opening, No at the save.
    messages->Expect(kClosedAskInsert, 6).Expect(kClosedSaveInsert, 7);
    {
        ui::ModalDriver driver;
        // The entry is complete here, with an agreement ticked and an hour filled in, so the only
        // thing that can stop the save is the No to the second question.
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
            Toggle(f, "Vast dagritme");
            SetDirect(f, 1, 0);
            drive::Click(f.BOK);
        });
        EXPECT_EQ(FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 3, 10), QTime(9, 0)), 0);
    }
    EXPECT_EQ(Count("weeklogboek"), 0);
    // The ticked agreement must not leave a link behind that points to a removed entry.
    EXPECT_EQ(Count("lg_afs"), 0);
    // The database refuses the entry's row.
    CustomerExec("create trigger t_editlog_upd before update on weeklogboek for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    // The trigger fires on updates only, so the insert at the opening still succeeds and the save
    // is what fails. Removing the row afterwards works as well, because a delete doesn't fire it.
    messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
    // Other messages may come with the refusal; they are acknowledged without testing their
    // wording.
    messages->AnswerAll(1);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
            Toggle(f, "Vast dagritme");
            SetDirect(f, 1, 0);
            drive::Click(f.BOK);
        });
        EXPECT_EQ(FEditLogWMO->InsertDateTime(1, 0, QDate(2025, 2, 10), QTime(9, 0)), 0);
    }
    CustomerExec("drop trigger t_editlog_upd");
    EXPECT_EQ(Count("weeklogboek"), 0);
}

TEST_F(EditLogWmoTest, AcceptingNeedsATickedItemAndAsksAboutZeroHours) {
    Entry(1, "2025-02-10", 0, 0, 0);
    // One message for each click on OK, in this order: nothing ticked, zero hours answered No,
    // zero hours answered Yes. The first click brings only the error, so the ticks are checked
    // before the hours.
    messages->Expect(ui::MessageKind::Error, kNoneTicked, 1).Expect(kEditLogWmoTestZeroHours, 7).Expect(kEditLogWmoTestZeroHours, 6);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        Toggle(f, "Post openen");
        drive::Click(f.BOK);
        // No to the zero-hours question returns the user to the open dialog with the tick kept, so
        // the third click needs no new input.
        EXPECT_TRUE(f.isVisible());
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogWMO->Edit(1, 1));
    EXPECT_EQ(Links(1), "doel:41 afs:");
}

TEST_F(EditLogWmoTest, LinksAreAddedAndRemovedExactly) {
    Entry(1, "2025-02-10", 0, 1, 0);
    // Has the same goal and agreement as entry 1. If links were removed by goal alone and not by
    // entry as well, this one would lose them too.
    Entry(2, "2025-02-11", 0, 1, 0);
    CustomerExec("insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 40, 30, 1, 1, 0),"
                 " (2, 40, 30, 1, 1, 0), (1, 41, 30, 1, 1, 1);"
                 "insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 50, 1), (2, 50, 1);");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
        EXPECT_TRUE(f.ListView->IsChecked(ItemOf(f, "Zelf boodschappen doen")));
        // The link of a logboek entry with the same key is not this entry's.
        EXPECT_FALSE(f.ListView->IsChecked(ItemOf(f, "Post openen")));
        EXPECT_TRUE(f.ListView->IsChecked(ItemOf(f, "Wekelijks budgetoverleg")));
        Toggle(f, "Zelf boodschappen doen");
        Toggle(f, "Post openen");
        Toggle(f, "Wekelijks budgetoverleg");
        Toggle(f, "Vast dagritme");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditLogWMO->Edit(1, 1));
    EXPECT_EQ(Links(1), "doel:41 afs:51");
    EXPECT_EQ(Links(2), "doel:40 afs:50");
    // Goal 41 was ticked for this entry while a Product 1 link with the same log_Id and goal
    // existed. That link neither stands in for the new one nor gets removed.
    EXPECT_EQ(Count("lg_doel", "log_Id = 1 and Product = 1"), 1);
    // Three rows: the new link of entry 1, the untouched one of entry 2 and the Product 1 link.
    EXPECT_EQ(Count("lg_doel"), 3);
    EXPECT_EQ(Count("lg_afs"), 2);
}

TEST_F(EditLogWmoTest, TheLinksAndTheEntryAreStoredTogetherOrNeither) {
    // Refusing the entry's own row and refusing a link fail at different steps of the save.
    // Whichever step fails, whatever was written before it has to be undone.
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        {"the entry refused", "create trigger t_editlog_refuse before update on weeklogboek for each row "
                              "signal sqlstate '45000' set message_text = 'geweigerd'"},
        {"an agreement link refused", "create trigger t_editlog_refuse before insert on lg_afs for each row "
                                      "signal sqlstate '45000' set message_text = 'geweigerd'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from weeklogboek; delete from lg_doel; delete from lg_afs;");
        Entry(1, "2025-02-10", 0, 1, 0);
        CustomerExec("insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) values (1, 40, 30, 1, 1, 0);"
                     "insert into lg_afs (log_Id, afs_Id, Client_Id) values (1, 50, 1);");
        // Taken before the dialog opens, as the state the failed save must return to.
        const QString entry = Row(1);
        // Created only after the starting rows are in, because the second trigger would refuse the
        // lg_afs row of the setup as well.
        CustomerExec(c.trigger);
        messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
        messages->AnswerAll(1);
        {
            ui::ModalDriver driver;
            driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
                // Each kind of change is made at once: one goal link removed, one added, one
                // agreement added and the hours changed. A partly stored save would show in Links
                // or in Row.
                Toggle(f, "Zelf boodschappen doen");
                Toggle(f, "Post openen");
                Toggle(f, "Vast dagritme");
                SetDirect(f, 2, 20);
                drive::Click(f.BOK);
            });
            FEditLogWMO->Edit(1, 1);
        }
        // Must go before the next round, whose own setup writes to these tables, and before the
        // next test.
        CustomerExec("drop trigger t_editlog_refuse");
        EXPECT_EQ(Links(1), "doel:40 afs:50");
        EXPECT_EQ(Row(1), entry);
        EXPECT_EQ(messages->Pending(), 0);
    }
}

TEST_F(EditLogWmoTest, AClientWithoutGoalsGetsOverigeOnce) {
    // The first round creates the goal, the second must find it again. Cancelling removes the
    // entry but not the goal, so the count stays 1 after both rounds.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
            EXPECT_EQ(Rows(f), QStringList({"[Doelen: Overige]", "Overige"}));
            drive::Click(f.BNOK);
        });
        EXPECT_EQ(FEditLogWMO->InsertDateTime(2, 0, QDate(2025, 2, 10), QTime(9, 0)), 0);
        // The goal is placed under main goal 33, the client's one in life area 12, "Overige", and
        // not under 32.
        EXPECT_EQ(Count("doel", "Client_Id = 2 and HD_Id = 33 and Product = 0 and Doel = 'Overige'"), 1);
    }
}

// The closed-period rules of a change: the entry of 10 March 2025 (declared) with one hour.
struct ClosedCase {
    const char* what;
    bool right15;
    // With 1 the entry itself is declared and opens for viewing only; with 0 just its period is
    // closed.
    int gedeclareerd;
    enum Change { None, Hours, Date, Indication } change;
    // Messages are expected exactly as listed; an empty list means the dialog opens and saves
    // without a word.
    QStringList messages;  // in order; the questions are answered with answer
    int answer;
    // Tells whether the ticked goal is stored, too: a refused change also discards the links.
    bool saved;
};

class EditLogClosedTest : public EditLogWmoTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(EditLogClosedTest, AChangeInADeclaredPeriodFollowsTheRules) {
    const ClosedCase& c = GetParam();
    if (c.right15) Grant({15});
    Entry(1, "2025-03-10", 0.5, 1, 0, 100, c.gedeclareerd);
    const QString before = Row(1);
    // kNoChange offers no choice, so it is acknowledged with 1 whatever the case's answer says.
    for (const QString& m : c.messages) messages->Expect(m, m == kNoChange ? 1 : c.answer);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogWMO>([&c](TFEditLogWMO& f) {
        // Only the entry's own declared flag locks the fields. In a closed period with an
        // undeclared entry they stay editable, and the rule is applied at the save.
        EXPECT_EQ(f.Pleft->isEnabled(), c.gedeclareerd != 1);
        // Ticked in each case, as OK needs at least one item. The list is outside the lock, so a
        // goal can still be linked to a declared entry.
        Toggle(f, "Post openen");
        switch (c.change) {
        case ClosedCase::None: break;
        case ClosedCase::Hours: SetDirect(f, 2, 0); break;
        // Still in March, so moving within the same closed period counts as a change as well.
        case ClosedCase::Date: drive::Type(f.eDatum, "20-03-2025"); break;
        case ClosedCase::Indication:
            // Both 100 and 102 are valid on 10 March. The entry is linked to 100, and the click
            // has to pick the other one, or no change would be reported.
            ASSERT_EQ(f.DBGridDoc->DataSet()->RecordCount(), 2);
            drive::ClickCell(f.DBGridDoc, 1, 0);
            break;
        }
        drive::Click(f.BOK);
    });
    FEditLogWMO->Edit(1, 1);
    EXPECT_EQ(messages->Pending(), 0);
    if (c.saved) {
        EXPECT_EQ(Links(1), "doel:41 afs:");
        const QString after = Row(1);
        // The stored row differs exactly when a field was changed. In the cases without a change
        // only the links may be new.
        EXPECT_EQ(after != before, c.change != ClosedCase::None) << after.toStdString();
    } else {
        EXPECT_EQ(Row(1), before);
        EXPECT_EQ(Links(1), "doel: afs:");
    }
}

// The unchanged case shows that adding a link alone raises no question, even without right 15. The
// last two show that this right makes no difference once the entry is declared. Test names come
// from the position in the list, because gtest names can't hold spaces or commas; inserting a case
// in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(
    Matrix, EditLogClosedTest,
    testing::Values(
        ClosedCase{"unchanged, no right", false, 0, ClosedCase::None, {}, 0, true},
        ClosedCase{"hours, no right", false, 0, ClosedCase::Hours, {kNoChange}, 1, false},
        ClosedCase{"date, no right", false, 0, ClosedCase::Date, {kNoChange}, 1, false},
        ClosedCase{"indication, no right", false, 0, ClosedCase::Indication, {kNoChange}, 1, false},
        ClosedCase{"hours, right 15, yes", true, 0, ClosedCase::Hours, {kAskChange}, 6, true},
        ClosedCase{"hours, right 15, no", true, 0, ClosedCase::Hours, {kAskChange}, 7, false},
        ClosedCase{"date, right 15, yes", true, 0, ClosedCase::Date, {kAskChange}, 6, true},
        ClosedCase{"indication, right 15, no", true, 0, ClosedCase::Indication, {kAskChange}, 7, false},
        ClosedCase{"declared, view only, links saved", true, 1, ClosedCase::None, {kViewOnly}, 6, true},
        ClosedCase{"declared without right: view only", false, 1, ClosedCase::None, {kViewOnly}, 6, true}),
    [](const testing::TestParamInfo<ClosedCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(EditLogWmoTest, ADeclaredEntryAnsweredNoDoesNotOpen) {
    Entry(1, "2025-03-10", 0, 1, 0, 100, 1);
    // No dialog is announced to the driver: answering No has to end the edit before the form
    // appears.
    messages->Expect(kViewOnly, 7);
    ui::ModalDriver driver;
    EXPECT_FALSE(FEditLogWMO->Edit(1, 1));
    // An unknown key gives false without a message.
    EXPECT_FALSE(FEditLogWMO->Edit(99, 1));
}

TEST_F(EditLogWmoTest, MovingSpreadsTheHoursAndRelinksTheIndication) {
    Entry(1, "2025-02-10", 0.5, 1, 0.5);
    EXPECT_TRUE(FEditLogWMO->UpdateDateTime(1, QDate(2025, 2, 12), QTime(11, 0), 1.5));
    // The new total is 1.5. Travel and indirect time keep their 0.5 each and direct time takes
    // what is left, going from 1 to 0.5.
    EXPECT_EQ(Row(1), "2025-02-12|0.5|0.5|0.5|100|2025|7");
    EXPECT_TRUE(FEditLogWMO->UpdateDateTime(1, QDate(2025, 2, 12), QTime(11, 0), 0.25));
    // A total of 0.25 is less than the travel time alone, so travel is cut to 0.25 and the other
    // two become 0. The hours given up don't return: the next resize to 1 starts from 0.25 travel
    // and puts 0.75 in direct time.
    EXPECT_EQ(Row(1), "2025-02-12|0.25|0|0|100|2025|7");
    // Out of its indication's period: the indication valid at the new date, or none.
    EXPECT_TRUE(FEditLogWMO->UpdateDateTime(1, QDate(2025, 12, 31), QTime(11, 0), 1));
    // Indication 101 ends on this very day, so the end date counts as valid. The last day of 2025
    // lies in week 1 of 2026, which is why the year differs from the date.
    EXPECT_EQ(Row(1), "2025-12-31|0.25|0.75|0|101|2026|1");
    EXPECT_TRUE(FEditLogWMO->UpdateDateTime(1, QDate(2026, 2, 2), QTime(11, 0), 1));
    // No indication covers 2026, and the link becomes 0 instead of staying on 101.
    EXPECT_EQ(Row(1), "2026-02-02|0.25|0.75|0|0|2026|6");
    // A blocked entry keeps its link.
    CustomerExec("update weeklogboek set Gedeclareerd = 2, Ind_Id = 100 where Ident = 1");
    EXPECT_TRUE(FEditLogWMO->UpdateDateTime(1, QDate(2026, 2, 3), QTime(11, 0), 1));
    EXPECT_EQ(Row(1), "2026-02-03|0.25|0.75|0|100|2026|6");
    EXPECT_FALSE(FEditLogWMO->UpdateDateTime(99, QDate(2026, 2, 3), QTime(11, 0), 1));
}

TEST_F(EditLogWmoTest, MovingInOrOutOfADeclaredPeriod) {
    struct Case {
        const char* what;
        const char* from;
        QDate to;
        // The entry starts with 0.5 travel and 1 direct hour, so 1.5 leaves its size alone and 1
        // is a resize.
        double uren;
        bool right15;
        int gedeclareerd;
        QString message;
        int answer;
        bool saved;
    } cases[] = {
        {"into March without right 15", "2025-02-10", QDate(2025, 3, 5), 1.5, false, 0, kNoChange, 1, false},
        {"out of March without right 15", "2025-03-10", QDate(2025, 2, 5), 1.5, false, 0, kNoChange, 1, false},
        {"resized in March with right 15, no", "2025-03-10", QDate(2025, 3, 10), 1, true, 0, kAskChange, 7, false},
        {"resized in March with right 15, yes", "2025-03-10", QDate(2025, 3, 10), 1, true, 0, kAskChange, 6, true},
        {"a declared entry never", "2025-03-10", QDate(2025, 3, 10), 1, true, 1, kNoChange, 1, false},
        {"same place and size", "2025-03-10", QDate(2025, 3, 10), 1.5, false, 1, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from weeklogboek");
        Grant({});
        if (c.right15) Grant({15});
        Entry(1, c.from, 0.5, 1, 0, 100, c.gedeclareerd);
        const QString before = Row(1);
        // The last case expects no message at all. Its date and size are unchanged and only the
        // time goes from 10:00 to 9:00, which doesn't fall under the closed-period rules, even for
        // a declared entry.
        if (!c.message.isEmpty()) messages->Expect(c.message, c.answer);
        EXPECT_EQ(FEditLogWMO->UpdateDateTime(1, c.to, QTime(9, 0), c.uren), c.saved);
        EXPECT_EQ(messages->Pending(), 0);
        // A refused move leaves the whole row as it was, so the hours are not spread before the
        // question is answered.
        if (!c.saved) EXPECT_EQ(Row(1), before);
        else EXPECT_EQ(CustomerValue("select Datum from weeklogboek where Ident = 1"), c.to.toString(Qt::ISODate));
    }
}

TEST_F(EditLogWmoTest, TheReportButtonStoresOnlyTheReport) {
    Entry(1, "2025-03-10", 0, 1, 0);
    Entry(2, "2025-02-10", 0, 1, 0);
    // Entry 1 lies in closed March and the user has no right 15, entry 2 in an open month. The
    // report can be changed in both without a message.
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
            // Typed but never accepted. If the report button stored the whole entry, direct time
            // would become 5; it must stay 1.
            SetDirect(f, 5, 0);
            drive::Click(f.BRaportage);
            drive::Click(f.BNOK);
        });
        // Opens from inside the first form's steps: the click on BRaportage waits until this memo
        // closes, and only then does the click on BNOK follow.
        driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
            m.RichEdit->setPlainText("Nieuw verslag");
            drive::Click(m.BOK);
        });
        // False because the dialog itself was cancelled, although the report has been stored by
        // then.
        EXPECT_FALSE(FEditLogWMO->Edit(id, 1));
        EXPECT_EQ(CustomerValue(QString("select concat(Beschrijving, '|', DirecteUren + 0e0) from weeklogboek where "
                                        "Ident = %1").arg(id)),
                  "Nieuw verslag|1");
    }
}

TEST_F(EditLogWmoTest, AnotherEmployeesConfidentialReportNeedsRight13) {
    // Both entries are confidential; they differ in the employee, 8 here and the user's own 7 in
    // the next.
    Entry(1, "2025-02-10", 0, 1, 0, 100, 0, 8, 1);
    Entry(2, "2025-02-10", 0, 1, 0, 100, 0, 7, 1);
    struct Case {
        int id;
        bool right13;
        bool shown;
    } cases[] = {{1, false, false}, {1, true, true}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << c.right13);
        Grant({});
        if (c.right13) Grant({13});
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogWMO>([&c](TFEditLogWMO& f) {
            EXPECT_EQ(!f.cbVertrouwelijk->isHidden(), c.shown);
            EXPECT_EQ(!f.BInfo->isHidden(), c.shown);
            EXPECT_EQ(f.BRaportage->isEnabled(), c.shown);
            EXPECT_EQ(f.MaySeeReport(), c.shown);
            // Entry 1 is opened in two cases, and the first leaves the goal linked. A plain toggle
            // would untick it in the second, and OK would be refused for having nothing ticked.
            if (!f.ListView->IsChecked(ItemOf(f, "Post openen"))) Toggle(f, "Post openen");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogWMO->Edit(c.id, 1));
        // Saving an entry whose report was hidden must keep both the text and the confidential
        // mark. A save that wrote back the empty or hidden controls would show here.
        EXPECT_EQ(CustomerValue(QString("select concat(Vertrouwelijk, Beschrijving) from weeklogboek where Ident = %1")
                                    .arg(c.id)),
                  "1Verslag");
    }
}

TEST_F(EditLogWmoTest, DeletingFollowsTheDeclaredPeriod) {
    struct Case {
        const char* what;
        const char* datum;
        int gedeclareerd;
        bool right15;
        QString message;
        int answer;
        bool deleted;
    } cases[] = {
        {"open period, yes", "2025-02-10", 1, false, "Registratie van \"%1\" Verwijderen?", 6, true},
        {"open period, no", "2025-02-10", 0, false, "Registratie van \"%1\" Verwijderen?", 7, false},
        {"closed without right 15", "2025-03-10", 0, false,
         "Deze periode is al afgesloten, Je kunt de registratie niet meer verwijderen.", 1, false},
        {"closed and declared", "2025-03-10", 1, true,
         "Deze registratie is al gedeclareerd, Je kunt de registratie niet meer verwijderen.", 1, false},
        {"closed with right 15", "2025-03-10", 0, true, "Registratie van \"%1\" Verwijderen?", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from weeklogboek; delete from lg_doel; delete from lg_afs;");
        Grant({});
        if (c.right15) Grant({15});
        Entry(1, c.datum, 0, 1, 0, 100, c.gedeclareerd);
        CustomerExec("insert into lg_doel (log_Id, dl_Id, Product) values (1, 40, 0), (1, 41, 0);"
                     "insert into lg_afs (log_Id, afs_Id) values (1, 50);");
        // The question names the entry's date in the short format of the system's locale. Building
        // the expected text the same way keeps the test independent of the machine's language
        // settings.
        messages->Expect(c.message.contains("%1")
                             ? c.message.arg(QLocale::system().toString(QDate::fromString(c.datum, Qt::ISODate),
                                                                        QLocale::ShortFormat))
                             : c.message,
                         c.answer);
        EXPECT_EQ(FEditLogWMO->Delete(1), c.deleted);
        EXPECT_EQ(Count("weeklogboek"), c.deleted ? 0 : 1);
        // The goal links go together with the entry, and a refusal or a No keeps both of them.
        EXPECT_EQ(Count("lg_doel"), c.deleted ? 0 : 2);
        EXPECT_EQ(Count("lg_afs"), 1);
    }
    // An unknown key gives false, with no question asked.
    EXPECT_FALSE(FEditLogWMO->Delete(99));
}

// While the delete question waits, another workstation declares the entry or deletes it: the
// answer deletes nothing (the goal links stay), the user reads why, the list shows it as it is.
TEST_F(EditLogWmoTest, AnEntryDeclaredOrDeletedWhileTheQuestionWaitsIsKept) {
    // Each case holds the statement run from the other workstation, the text the user gets to read
    // and the number of entries left afterwards.
    struct Case {
        const char* what;
        const char* other;
        QString told;
        int left;
    } cases[] = {
        {"declared meanwhile", "update weeklogboek set Gedeclareerd = 1, Decl_Id = 7 where Ident = 1",
         TFLogRecords::kDeclaredMeanwhile, 1},
        {"deleted meanwhile", "delete from weeklogboek where Ident = 1", TFLogRecords::kDeletedMeanwhile, 0},
    };
    auto other = SecondWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from weeklogboek; delete from lg_doel; delete from lg_afs;");
        // 7 hours and 20 minutes is 7.333..., a value with no exact decimal or binary form, unlike
        // the whole and half hours in most other entries.
        Entry(1, "2025-02-10", 0, 7.0 + 20.0 / 60, 0);
        CustomerExec("insert into lg_doel (log_Id, dl_Id, Product) values (1, 40, 0), (1, 41, 0);");
        const QString question = QString("Registratie van \"%1\" Verwijderen?")
                                     .arg(QLocale::system().toString(QDate(2025, 2, 10), QLocale::ShortFormat));
        // Runs while the question is on screen, before its answer is given, so the other
        // workstation's change lands between the first check and the delete. The text is compared
        // because the second message comes through here too and must not run the statement again.
        messages->OnShow = [&](const QString& text) {
            if (text == question) {
                ASSERT_TRUE(other->WriteQuery(QString::fromLatin1(c.other)));
            }
        };
        messages->Expect(question, 6).Expect(c.told, 1);
        EXPECT_FALSE(FEditLogWMO->Delete(1));
        // The handler holds references to variables of this round, so it has to be cleared before
        // they go out of scope.
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("weeklogboek"), c.left);
        // Two in both cases: the other workstation removed only the entry's row, and a delete that
        // no longer applies may not clean up the links on its own.
        EXPECT_EQ(Count("lg_doel"), 2);
    }
}

// The same database and helpers with the other setting of syspar.OZLOndersteuning2. The tests of
// the base fixture are not repeated for it.
class EditLogWmoStyleTest : public EditLogWmoTest {
protected:
    bool WmoStyle() const override { return true; }
};

TEST_F(EditLogWmoStyleTest, TickedAgreementsGoInFrontOfTheReport) {
    Entry(1, "2025-02-10", 0, 1, 0);
    // Confidential and written by employee 8, while the user lacks right 13, so its report may not
    // be rewritten.
    Entry(2, "2025-02-10", 0, 1, 0, 100, 0, 8, 1);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogWMO>([](TFEditLogWMO& f) {
            // Client 1 still has valid goals, but this style lists agreements only.
            EXPECT_EQ(Rows(f), QStringList({"[Resultaatafspraken]", "Wekelijks budgetoverleg", "Vast dagritme"}));
            Toggle(f, "Wekelijks budgetoverleg");
            Toggle(f, "Vast dagritme");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogWMO->Edit(id, 1));
        // The links are stored for both entries; only the change to the report depends on being
        // allowed to see it.
        EXPECT_EQ(Links(id), "doel: afs:50,51");
    }
    // The heading ends with one carriage return and each agreement with two, in the order of the
    // list. The existing report follows unchanged after the last of them.
    EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident = 1"),
              "Gewerkt aan de volgende resultaatafspraken:\r- Wekelijks budgetoverleg\r\r- Vast dagritme\r\rVerslag");
    // Another employee's confidential report stays as it was.
    EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident = 2"), "Verslag");
}

}  // namespace
