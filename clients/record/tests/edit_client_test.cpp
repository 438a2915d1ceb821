// Tests of the client record: the editor driven offscreen, the BSN check, client creation and its
// cancel, deletion and service flags, on a scratch customer database.
#include "clients/record/edit_client.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "support_plans/dossier_pages.h"

#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using ui::MessageKind;
namespace drive = ui::drive;

// The user id that SetUp puts in FUser->UserData.Ident. The creation test looks for it in
// Verantw1_Id of the new service row, so it has to be a value that does not appear there by
// default.
constexpr int kUser = 7;

// The tables in which a new client's rows can lie.
const char* const kCreationTables[] = {"zin",         "omd",    "pgb",    "job",      "alg",
                                       "uwv",         "uwvjob", "traject_deeln", "persoonlijkplan", "omd_pp",
                                       "hoofddoelen", "doel"};

// Gives each test emptied client tables, a started and connected program, and fresh instances of
// the globals the editor works with. The tests run the real modal editor: a ModalDriver gets its
// handler first, then Edit, Insert or InsertInRegio opens the form and the handler types and
// clicks in it. Message boxes are announced beforehand through messages, and results are read back
// from the database with Value, Count and RowsOf.
class EditClientTest : public coretest::CoreDbTest {
protected:
    // The order matters: the base fixture comes first, the tables are emptied before the program
    // starts and connects, and FUser is filled before the editor exists.
    void SetUp() override {
        CoreDbTest::SetUp();
        // The plan editor's default goal, as the program registers it at start.
        RegisterSupportPlanDossierPages();
        ORVAT_REQUIRE_SERVICE("mariadb");
        QString sql;
        // All deletes go into one string with a semicolon after each, so the two fixed ones can be
        // appended directly. The table names come from the constant array above.
        for (const char* t : kCreationTables) sql += QStringLiteral("delete from %1;").arg(QLatin1String(t));
        CustomerExec(sql + "delete from clienten; delete from syslog;");
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
        // well, so the lines below do not use FUser after a failed start.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = kUser;
        FCvsComProc = new TFCvsComProc;
        FEditClient = new TFEditClient;
    }
    // FEditPP, FObj_Regio and FSelectRegio are not made in SetUp; a test or the code it runs may
    // have made them. Deleting a null pointer does nothing, and resetting each global to null
    // keeps the next test from using a deleted object.
    void TearDown() override {
        delete FEditClient;
        FEditClient = nullptr;
        delete FEditPP;
        FEditPP = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FSelectRegio;
        FSelectRegio = nullptr;
        CoreDbTest::TearDown();
    }

    // Every row that belongs to the client, as "table=count".
    static QStringList RowsOf(int id) {
        // Tables without rows are left out, so an empty list means that nothing of the client
        // remains. A client with one service row gives "zin=1" and "clienten".
        QStringList found;
        for (const char* t : kCreationTables)
            if (int n = Count(QLatin1String(t), QStringLiteral("Client_Id=%1").arg(id)))
                found << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(n);
        // The client's own row is keyed by Ident instead of Client_Id, so it cannot be part of the
        // loop; it is added without a count.
        if (Count("clienten", QStringLiteral("Ident=%1").arg(id))) found << "clienten";
        return found;
    }

    // The column text is pasted into the select unquoted, so it must be a column name or
    // expression from the test itself. The result is compared as text: a set flag reads "1".
    static QString Value(int id, const QString& column) {
        return CustomerValue(QStringLiteral("select %1 from clienten where Ident=%2").arg(column).arg(id));
    }

    static QString Today() { return QDate::currentDate().toString(Qt::ISODate); }

    // The plan rows the plan-row service makes for a client in the OZL, contract or OMD service.
    static void AddPlanRows(int id, int product) {
        // Product 6 gets a single omd_pp row; any other product gets a plan, a main goal and a
        // goal. The goal insert must come last, because it takes the Ident of the main goal made
        // just before it. It selects on Client_Id alone, which gives one goal as long as the
        // client has one main goal.
        coretest::Databases::Get().customer->Exec(
            product == 6 ? QStringLiteral("insert ignore into omd_pp (Client_Id) values (%1);").arg(id)
                         : QStringLiteral("insert ignore into persoonlijkplan (Client_Id, Product) values (%1, %2);"
                                          "insert ignore into hoofddoelen (Client_Id, Lg_Id, Product) values (%1, 12, %2);"
                                          "insert into doel (HD_Id, Product, Client_Id, Doel) "
                                          "select Ident, %2, %1, 'Overige' from hoofddoelen where Client_Id=%1;")
                               .arg(id)
                               .arg(product));
    }
};

// --- pure rules ---------------------------------------------------------------------------------

TEST(ClientRules, CalendarAge) {
    struct Case {
        QDate born, today;
        int age;
    };
    // Both sides of a birthday are covered. From 31-12-1980 to 1-1-2025 the year numbers differ by
    // 45, but the birthday in 2025 has not come yet, so the age is 44. The last row would give 24
    // if 2000-01-01 were taken as a real birth date.
    const Case cases[] = {
        {{2021, 6, 15}, {2022, 6, 15}, 1},   // first birthday: 365 days are less than 365.25
        {{2021, 6, 15}, {2022, 6, 14}, 0},
        {{1980, 3, 10}, {2024, 3, 10}, 44},  // birthday itself
        {{1980, 3, 10}, {2024, 3, 9}, 43},
        {{1980, 12, 31}, {2025, 1, 1}, 44},
        {{2000, 2, 29}, {2023, 2, 28}, 22},  // leap-day child in a year without 29 February
        {{2000, 2, 29}, {2023, 3, 1}, 23},
        {{2000, 2, 29}, {2024, 2, 29}, 24},
        {{2030, 1, 1}, {2024, 1, 1}, -1},    // not born yet
        {{2000, 1, 1}, {2024, 1, 1}, -1},    // the empty date
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFEditClient::CalendarAge(c.born, c.today), c.age) << c.born.toString().toStdString();
    EXPECT_EQ(TFEditClient::AgeText({2021, 6, 15}, {2022, 6, 15}), "1 jaar");
    // The -1 that CalendarAge gives for an empty date must not reach the screen as "-1 jaar".
    EXPECT_EQ(TFEditClient::AgeText(db::NoDate(), {2022, 6, 15}), "");
}

TEST(ClientRules, OnlyTheEightFlagsAreColumns) {
    EXPECT_EQ(TFEditClient::FlagColumn("pomd"), "pOMD");
    EXPECT_EQ(TFEditClient::FlagColumn("pUWVJob"), "pUWVJob");
    // Only a whole name matches: a trailing space, extra SQL around a valid flag, or a real column
    // that is no service flag all give "". SetProduct depends on this, because the name ends up as
    // a column.
    for (const char* bad : {"", "Active", "pZin=1, Active", "pZin ", "BSN", "pZin;drop table clienten"})
        EXPECT_EQ(TFEditClient::FlagColumn(bad), "") << bad;
    // The position in this list is the product code, so the order is part of the rule: 0 is pZin,
    // 4 is pPPT and 6 is pOMD.
    const QStringList flags{"pZin", "pPGB", "pJob", "pUWV", "pPPT", "pUWVJob", "pOMD", "pAlg"};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(TFEditClient::ProductFlag(p), flags[p]);
    EXPECT_EQ(TFEditClient::ProductFlag(99), "");
}

// --- BSN ----------------------------------------------------------------------------------------

TEST_F(EditClientTest, BSNCheck) {
    // Client 1 is the one being checked in most cases. The others each stand for a way a number
    // can already be stored: nine digits with a leading zero, with an archived client (Active 0),
    // and as eight digits without the zero.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, BSN, Active) values "
        "(1, 'Zelf', '', 'Ik', '', 1),"
        "(2, 'Berg', 'van den', 'Anna', '012345611', 1),"
        "(3, 'Oud', '', 'Piet', '111222333', 0),"
        "(4, 'Kort', '', 'Kees', '87654301', 1);");
    const QString wrong = TFEditClient::kBSNWrong;
    // An empty name part is dropped together with its comma: client 2 shows three parts, while
    // client 3 has no AchterNaamTV and shows as "Oud, Piet".
    const QString active = "BSN nummer van deze client komt al voor in orvat (Berg, van den, Anna). ";
    const QString archived = "BSN nummer van deze client komt al voor in het cliënten archief van orvat (Oud, Piet). ";
    struct Case {
        const char* bsn;
        int client;
        QStringList warnings;
    };
    // In the eleven test the digits weigh 9 down to 2 and the last one -1, and the sum must divide
    // by 11. For 123456782 that is 156 - 2 = 154 = 14 x 11; for 123456789 it is 156 - 9 = 147,
    // which leaves 4. The numbers of the stored clients pass too, so their cases give the
    // duplicate warning alone.
    const Case cases[] = {
        {"", 1, {}},
        {"123456782", 1, {}},                   // nine digits, nobody else has it
        {"12345611", 1, {active}},              // eight digits find the stored nine with a leading zero
        {"012345611", 1, {active}},             // leading zero
        {"012345611", 2, {}},                   // the client's own number
        {"087654301", 1, {"BSN nummer van deze client komt al voor in orvat (Kort, Kees). "}},  // stored as eight
        {"111222333", 1, {archived}},           // duplicate of an archived client
        {"1234567a9", 1, {wrong}},              // a letter
        {"1234567", 1, {wrong}},                // seven digits
        {"1234567890", 1, {wrong}},             // ten digits
        {"000000000", 1, {wrong}},              // all zeros pass the eleven test but are no number
        {"123456789", 1, {wrong}},              // fails the eleven test
    };
    for (const Case& c : cases) EXPECT_EQ(TFEditClient::BSNWarnings(c.bsn, c.client), c.warnings) << c.bsn;
}

TEST_F(EditClientTest, AnEightDigitNumberIsStoredPaddedAndADuplicateOnlyWarns) {
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, BSN, Active, Created) values "
        "(1, 'Nieuw', 'Nina', '', 1, '2024-05-02'), (3, 'Oud', 'Piet', '012345611', 0, '2024-05-02');");
    // Client 3 holds the number with its leading zero, while the test types it without. The
    // warning therefore shows that the comparison is made on the padded form.
    const QString archived = "BSN nummer van deze client komt al voor in het cliënten archief van orvat (Oud, Piet). ";
    // Once when the field is left, once as the question before saving.
    messages->Expect(MessageKind::Warning, archived, ui::mrOk).Expect(archived + TFEditClient::kSaveAnyway, ui::mrYes);
    // The handler is only registered here. It runs once Edit has opened the form, since Edit does
    // not return before the form closes.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        drive::Type(f.EBSN, "12345611");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditClient->Edit(1));
    EXPECT_EQ(Value(1, "BSN"), "012345611");
}

// No client without a surname; a wrong BSN or a postcode that is not Dutch is asked about before
// the row is stored, and "Nee" keeps the editor open to correct it.
TEST_F(EditClientTest, SurnameBsnAndPostcodeAreCheckedBeforeSaving) {
    const QString postcode = TFEditClient::kPostcodeWrong;
    const QString bsn = TFEditClient::kBSNWrong;
    struct Case {
        const char* surname;
        const char* bsn;
        const char* postcode;
        QStringList questions;  // asked in turn before saving; the first answers "Nee"
        bool surnameMissing;
    };
    // A surname of spaces counts as missing. When both BSN and postcode are wrong, one question
    // carries both texts, the BSN first. "0123AB" fails only on its leading zero, and the last row
    // shows that an empty BSN and a postcode without a space raise no question.
    const Case cases[] = {
        {"", "123456782", "1234 AB", {}, true},
        {"   ", "", "", {}, true},
        {"Berg", "123456789", "1234 AB", {bsn}, false},
        {"Berg", "123456782", "ABCD12", {postcode}, false},
        {"Berg", "123456789", "0123AB", {bsn + postcode}, false},
        {"Berg", "", "1234AB", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surname) + "/" + c.bsn + "/" + c.postcode);
        // The row starts without a surname in each round, so an empty AchterNaam later on proves
        // that nothing has been stored yet.
        CustomerExec("delete from clienten; insert into clienten (Ident, Created) values (5, '2024-05-02');");
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditClient>([&](TFEditClient& f) {
            messages->AnswerAll(ui::mrOk);  // the BSN warning when the field is left
            drive::Type(f.EAchterNaam, c.surname);
            drive::Type(f.EBSN, c.bsn);
            drive::Type(f.EPostCode, c.postcode);
            // Drops the blanket answer given for leaving the BSN field, so that from here on only
            // the messages announced below are accepted on OK.
            messages->Clear();
            if (c.surnameMissing) {
                messages->Expect(MessageKind::Warning, TFEditClient::kSurnameRequired, ui::mrOk);
            } else if (!c.questions.isEmpty()) {
                messages->Expect(c.questions[0] + TFEditClient::kSaveAnyway, ui::mrNo);
            }
            drive::Click(f.BOK);
            if (c.surnameMissing || !c.questions.isEmpty()) {
                EXPECT_TRUE(f.isVisible()) << "the editor stays open";
                EXPECT_EQ(Value(5, "AchterNaam"), "") << "nothing stored yet";
            }
            // Without a surname the editor can only be left by cancelling, which is why Edit is
            // expected to return false for these cases.
            if (c.surnameMissing) {
                drive::Click(f.BNOK);
                return;
            }
            // The refusal is not remembered: the second OK asks the same question again, and this
            // time "Ja" saves the row.
            if (!c.questions.isEmpty()) {
                messages->Expect(c.questions[0] + TFEditClient::kSaveAnyway, ui::mrYes);
                drive::Click(f.BOK);
            }
        });
        EXPECT_EQ(FEditClient->Edit(5), !c.surnameMissing);
        EXPECT_EQ(Value(5, "AchterNaam"), c.surnameMissing ? "" : c.surname);
    }
}

// --- the editor ---------------------------------------------------------------------------------

TEST_F(EditClientTest, ANameTypedInTheEditorShowsThroughEveryReader) {
    CustomerExec("insert into clienten (Ident, Created) values (5, '2024-05-02');");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        drive::Type(f.EAchterNaam, "Berg");
        drive::Type(f.EAchterNaamTV, "van den");
        drive::Type(f.EVoorletters, "A.B.");
        drive::Type(f.ERoepnaam, "Anna");
        drive::Type(f.EBSN, "123456782");
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditClient->Edit(5));
    EXPECT_EQ(FCvsComProc->GetClientName(5), "Berg, van den, Anna");
    // The static look-up needs a query on the program's own connection; it must give the same name
    // as the member function above.
    db::Query q(&FData->DBConnection);
    EXPECT_EQ(TFCvsComProc::GetClName(q, 5), "Berg, van den, Anna");
    EXPECT_EQ(FCvsComProc->GetClientNameVl(5), "Berg, van den, A.B.");
    EXPECT_EQ(FCvsComProc->GetClientNameBSN("123456782"), "Berg, van den, Anna");
    // MakeClientName reads the row the query stands on, so the record has to be loaded first. It
    // gives the name in spoken order, without commas.
    ASSERT_TRUE(FData->GetRecord(q, "clienten", 5, "Ident"));
    EXPECT_EQ(TFCvsComProc::MakeClientName(q), "Anna van den Berg");
}

TEST_F(EditClientTest, EachChangeDateIsSetOnlyByItsOwnTab) {
    // The flags info and ger say which of the two change dates, InfoDate and ger_Date, must become
    // today; the other one must keep its stored value.
    struct Case {
        const char* what;
        std::function<void(TFEditClient&)> act;
        bool info, ger;
    };
    // The third case types another text and then the stored one again. The date is still expected
    // to move, so it is the act of changing that counts and not the difference at saving. Each act
    // first brings its tab to the front, index 3 for the notes and 4 for the entitlements, before
    // it types there.
    const Case cases[] = {
        {"surname only", [](TFEditClient& f) { drive::Type(f.EAchterNaam, "Anders"); }, false, false},
        {"notes text",
         [](TFEditClient& f) {
             f.PageControl1->setCurrentIndex(3);
             drive::Type(f.MInfoOms, "Let op");
         },
         true, false},
        {"notes text changed back",
         [](TFEditClient& f) {
             f.PageControl1->setCurrentIndex(3);
             drive::Type(f.MInfoAantek, "Anders");
             drive::Type(f.MInfoAantek, "Belangrijk");
         },
         true, false},
        {"entitlement answer",
         [](TFEditClient& f) {
             f.PageControl1->setCurrentIndex(4);
             drive::Choose(f.CBGer[3], "Ja");
         },
         false, true},
        {"entitlement date",
         [](TFEditClient& f) {
             f.PageControl1->setCurrentIndex(4);
             drive::Type(f.Eger_ZwDate, "03-04-2024");
         },
         false, true},
        {"entitlement text",
         [](TFEditClient& f) {
             f.PageControl1->setCurrentIndex(4);
             drive::Type(f.Eger_RestCap, "50%");
         },
         false, true},
    };
    for (const Case& c : cases) {
        // Both dates start in the past and differ by a day, so an untouched date, a renewed one
        // and two swapped ones can all be told apart. InfoAantek must hold "Belangrijk" for the
        // case that types the old text back.
        CustomerExec(
            "delete from clienten; insert into clienten (Ident, AchterNaam, InfoAantek, InfoDate, ger_Date, Created) "
            "values (9, 'Ooit', 'Belangrijk', '2020-01-02', '2020-01-03', '2024-05-02');");
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditClient>([&c](TFEditClient& f) {
            c.act(f);
            if (c.info) {
                // The label on the tab has to show the new date while the editor is still open,
                // before OK is clicked.
                EXPECT_EQ(f.LInfoDate->text(), TFEditClient::ChangeDateText(QDate::currentDate())) << c.what;
            }
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditClient->Edit(9)) << c.what;
        EXPECT_EQ(Value(9, "InfoDate"), c.info ? Today() : "2020-01-02") << c.what;
        EXPECT_EQ(Value(9, "ger_Date"), c.ger ? Today() : "2020-01-03") << c.what;
    }
    // The row of the last round is still there, because each round deletes at its start. This
    // shows that the entitlement text itself was saved along with its date.
    EXPECT_EQ(Value(9, "ger_RestCap"), "50%");
}

TEST_F(EditClientTest, CancelLeavesTheRowAsItWas) {
    // Created holds 2000-01-01, which counts as no date, so the title must say that the creation
    // date is unknown.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Mailing, MailDocId, Rijbewijs, NaamCode2, ger_WW, SoortInkomen, "
        "InfoOms, Created) values (4, 'Vast', 1, 77, 1, 2, 1, 'WW', 'Tekst', '2000-01-01');");
    // Joins the columns into one text to compare before and after. concat_ws skips NULL but keeps
    // empty strings, so a NULL that became an empty string would show as an extra separator. The
    // two change dates are included because typing a note must not leave its date behind after a
    // cancel.
    const QString before = CustomerValue(
        "select concat_ws('|', AchterNaam, Mailing, MailDocId, Rijbewijs, NaamCode2, ger_WW, SoortInkomen, InfoOms, "
        "InfoDate, ger_Date) from clienten where Ident=4");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        EXPECT_TRUE(f.windowTitle().endsWith(" (creatie datum onbekend)")) << f.windowTitle().toStdString();
        EXPECT_TRUE(f.CBMailing->isChecked());
        EXPECT_TRUE(f.LMailDoc->text().isEmpty());  // document 77 does not exist
        // Changes several kinds of control, namely edits, a radio button, a check box and a list,
        // because each of them has to be undone by the cancel.
        drive::Type(f.EAchterNaam, "Weg");
        drive::Click(f.RBRijbewijsNee);
        drive::Click(f.CBMailing);
        drive::Choose(f.CBNaamCode2, "Eigen naam");
        f.PageControl1->setCurrentIndex(3);
        drive::Type(f.MInfoOms, "Nieuw");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditClient->Edit(4));
    EXPECT_EQ(CustomerValue("select concat_ws('|', AchterNaam, Mailing, MailDocId, Rijbewijs, NaamCode2, ger_WW, "
                            "SoortInkomen, InfoOms, InfoDate, ger_Date) from clienten where Ident=4"),
              before);
}

TEST_F(EditClientTest, AcceptingWritesTheUnboundControlsBackUnchanged) {
    // Counted back from the current day, so that the editor shows "30 jaar" whenever the test
    // runs.
    const QDate born = QDate::currentDate().addYears(-30);
    CustomerExec(QStringLiteral("insert into clienten (Ident, AchterNaam, Roepnaam, Mailing, Auto, Schulden, "
                                "StadsBankIndex, ger_Bij80, SoortInkomen2, Geslacht, GebDatum, Created) values "
                                "(4, 'Vast', 'Vera', 1, 1, 1, 3, 2, 'eigen tekst', 'V', '%1', '2024-05-02');")
                     .arg(born.toString(Qt::ISODate)));
    // Rijbewijs and BSNCheck are not given in the insert. They are compared too, so that accepting
    // does not turn an unanswered question into an answer.
    const QString columns = "concat_ws('|', Mailing, Auto, Schulden, Rijbewijs, StadsBankIndex, ger_Bij80, "
                            "SoortInkomen2, Geslacht, BSNCheck)";
    const QString before = CustomerValue("select " + columns + " from clienten where Ident=4");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        EXPECT_EQ(f.windowTitle(), "Clientgegevens Vera Vast (gecreëerd op 02-05-2024)");
        EXPECT_EQ(f.ELeeftijd->text(), "30 jaar");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditClient->Edit(4));
    EXPECT_EQ(CustomerValue("select " + columns + " from clienten where Ident=4"), before);
}

TEST_F(EditClientTest, AnUnknownClientShowsNothing) {
    ui::ModalDriver driver;
    EXPECT_FALSE(FEditClient->Edit(12345));
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(EditClientTest, ARefusedSaveKeepsTheDialogOpenAndReportsNoSuccess) {
    CustomerExec("insert into clienten (Ident, AchterNaam, Created) values (4, 'Vast', '2024-05-02');");
    FUser->UserData.ReadOnly = true;
    FData->ConnectReadOnly();
    // Makes sure the program really is on the read-only connection; otherwise the save would
    // succeed and the refusal would not be tested.
    ASSERT_EQ(FData->DBConnection.ConnectionDefName(), "ROConnect");
    messages->Expect(MessageKind::Error, "De wijzigingen zijn niet opgeslagen.", ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
        drive::Type(f.EAchterNaam, "Nieuw");
        drive::Click(f.BOK);
        // Still open, with what was typed.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EAchterNaam->text(), "Nieuw");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditClient->Edit(4));
    EXPECT_EQ(Value(4, "AchterNaam"), "Vast");
    // Creating is refused as a whole: nothing is made, and the user hears it.
    messages->Expect(MessageKind::Error, TFEditClient::kInsertFailed, ui::mrOk);
    // The count below stays 1 for client 4, so the refused creation has not left a row behind.
    EXPECT_EQ(FEditClient->InsertInRegio(1, 0, 0), 0);
    EXPECT_EQ(Count("clienten"), 1);
}

// --- creation and its cancel --------------------------------------------------------------------

TEST_F(EditClientTest, CancelledCreationLeavesNoRowOfTheClient) {
    // Client 100 takes part in the same project 3 that product 4 uses below. Removing a cancelled
    // client by project alone would take this row along.
    CustomerExec("insert into clienten (Ident, AchterNaam) values (100, 'Ander');"
                 "insert into traject_deeln (Client_Id, Traject_Id) values (100, 3);");
    // Codes 0 to 7 each have a flag column; 99 and 42 have none, and for them the flag check is
    // skipped. Code 42 is also the one case where the new client gets region 0 instead of the
    // region passed in.
    for (int product : {0, 1, 2, 3, 4, 5, 6, 7, 99, 42}) {
        // A cancelled creation returns 0, so the new Ident can only be picked up from the form's
        // query while the editor is open.
        int created = 0;
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditClient>([&](TFEditClient& f) {
            created = f.QClient->FieldByName("Ident").AsInteger();
            // What the creation made is there while the editor is open.
            const QString flag = TFEditClient::ProductFlag(product);
            if (!flag.isEmpty()) {
                EXPECT_EQ(Value(created, flag), "1") << product;
            }
            EXPECT_EQ(Value(created, "Regio_Id"), product == 42 ? "0" : "2") << product;
            EXPECT_EQ(Value(created, "Created"), Today()) << product;
            // Adds the plan rows by hand for products 0, 1 and 6, so that the cancel has rows in
            // those tables to remove as well.
            if (product == 0 || product == 1 || product == 6) AddPlanRows(created, product);
            drive::Type(f.EAchterNaam, "Afgebroken");
            drive::Click(f.BNOK);
        });
        EXPECT_EQ(FEditClient->InsertInRegio(2, product, 3), 0) << product;
        // Proves that the editor was opened and the Ident captured. With created still 0 the next
        // check would find no rows and pass without testing anything.
        ASSERT_GT(created, 0) << product;
        EXPECT_EQ(RowsOf(created), QStringList()) << product;
    }
    // The other participant of the project stays.
    EXPECT_EQ(Count("traject_deeln", "Client_Id=100 and Traject_Id=3"), 1);
    EXPECT_EQ(Count("clienten"), 1);
}

// What the editor of a new client made before it was cancelled goes too: a signed consent
// document with its server file, after the commit.
TEST_F(EditClientTest, CancelledCreationRemovesTheDocumentsItMade) {
    QStringList files;
    // The hook collects the names of the files to be deleted, so the test can compare them without
    // a file server.
    FData->SetDeleteFilesHook([&](const QStringList& f) { files << f; });
    int created = 0;
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([&](TFEditClient& f) {
        created = f.QClient->FieldByName("Ident").AsInteger();
        // Both %1 markers are replaced by the same Ident, so the file name carries the client's
        // number just as the expected name further down does.
        CustomerExec(QStringLiteral("insert into documenten (Client_Id, Source, DocName, Bestand) values "
                                    "(%1, 0, 'Toestemming.pdf', 'Cl_%1_Doc_0_0_1.pdf')")
                         .arg(created));
        drive::Click(f.BNOK);
    });
    EXPECT_EQ(FEditClient->InsertInRegio(2, 0, 0), 0);
    ASSERT_GT(created, 0);
    EXPECT_EQ(RowsOf(created), QStringList());
    // The table documenten is not among those RowsOf looks through, so it needs a count of its
    // own.
    EXPECT_EQ(Count("documenten", QStringLiteral("Client_Id=%1").arg(created)), 0);
    EXPECT_EQ(files, QStringList{QStringLiteral("Cl_%1_Doc_0_0_1.pdf").arg(created)});
    // The hook refers to the local list, and FData outlives this function. It must be cleared
    // before the list goes out of scope.
    FData->SetDeleteFilesHook({});
}

TEST_F(EditClientTest, AcceptedCreationKeepsTheClientWithItsServiceRow) {
    struct Case {
        int product;
        const char* table;
    };
    // The project id 5 is passed for all three products, but only product 4 should use it. That is
    // why exactly one traject_deeln row with Traject_Id 5 is expected after the loop.
    for (const Case& c : {Case{0, "zin"}, Case{4, "traject_deeln"}, Case{7, "alg"}}) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditClient>([](TFEditClient& f) {
            drive::Type(f.EAchterNaam, "Blijft");
            drive::Click(f.BOK);
        });
        const int id = FEditClient->InsertInRegio(1, c.product, 5);
        ASSERT_GT(id, 0) << c.product;
        EXPECT_EQ(Value(id, "AchterNaam"), "Blijft");
        EXPECT_EQ(Count(c.table, QStringLiteral("Client_Id=%1 and Verantw1_Id=%2").arg(id).arg(kUser)), 1) << c.table;
    }
    EXPECT_EQ(Count("traject_deeln", "Traject_Id=5"), 1);
}

TEST_F(EditClientTest, NoRegionChosenCreatesNothing) {
    // The user's group is given two regions, so there is a real choice to put to the user.
    CustomerExec("delete from regios; delete from groep_regios;"
                 "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1), (4, 2);");
    FUser->UserData.GroepId = 4;
    // TearDown deletes this object and resets the global.
    FObj_Regio = new TFObj_Regio;  // not initialised: stands on all regions
    ui::ModalDriver driver;
    // Only the region question is announced, by its class name. Cancelling it must end Insert
    // before the editor opens or a row is written.
    driver.Expect("TFSelectRegio", [](ui::Form& f) { drive::Click(f.CancelButton()); });
    EXPECT_EQ(FEditClient->Insert(0, 0), 0);
    EXPECT_EQ(Count("clienten"), 0);
    EXPECT_EQ(Count("zin"), 0);
}

// --- deletion and service flags -----------------------------------------------------------------

TEST_F(EditClientTest, DeleteIsRefusedWhileAnyFlagIsSet) {
    // Each flag is set alone on a new row, so every one of them must block the deletion by itself.
    // Only the warning is announced; the confirmation question must not come.
    for (const char* flag : {"pZin", "pOMD", "pPGB", "pJob", "pAlg", "pUWV", "pUWVJob", "pPPT"}) {
        CustomerExec(QStringLiteral("delete from clienten; insert into clienten (Ident, AchterNaam, %1) values (8, 'X', 1);")
                         .arg(QLatin1String(flag)));
        messages->Expect(MessageKind::Warning, TFEditClient::kStillInService, ui::mrOk);
        EXPECT_FALSE(FEditClient->Delete(8)) << flag;
        EXPECT_EQ(Count("clienten", "Ident=8"), 1) << flag;
    }
    // Cleared, the client goes after the question; "Nee" keeps it.
    CustomerExec("update clienten set pPPT=0 where Ident=8; update clienten set Roepnaam='Xander' where Ident=8;");
    // The loop ends with pPPT set, so clearing that one flag is enough to allow the deletion. The
    // question puts the Roepnaam "Xander" before the surname "X".
    const QString question = "Client \"Xander X\" verwijderen uit orvat ?";
    messages->Expect(MessageKind::Confirmation, question, ui::mrNo);
    EXPECT_FALSE(FEditClient->Delete(8));
    EXPECT_EQ(Count("clienten", "Ident=8"), 1);
    messages->Expect(MessageKind::Confirmation, question, ui::mrYes);
    EXPECT_TRUE(FEditClient->Delete(8));
    EXPECT_EQ(Count("clienten", "Ident=8"), 0);
    EXPECT_FALSE(FEditClient->Delete(8));  // gone: silently false
}

TEST_F(EditClientTest, SetProductWritesOnlyAFlag) {
    // Active starts at 1 so that the last check can show whether a refused call has touched it.
    CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam, pOMD, Active) values (6, 'Dam', 'Jan', 0, 1);");
    EXPECT_TRUE(FEditClient->SetProduct(6, 1, "pOMD"));  // asks nothing
    EXPECT_EQ(Value(6, "pOMD"), "1");
    const QString question = "Client \"Jan Dam\" verwijderen van deze dienst ?";
    messages->Expect(MessageKind::Confirmation, question, ui::mrNo);
    EXPECT_FALSE(FEditClient->SetProduct(6, 0, "pOMD"));
    EXPECT_EQ(Value(6, "pOMD"), "1");
    messages->Expect(MessageKind::Confirmation, question, ui::mrYes);
    // The name is given in lower case and must still reach pOMD, as FlagColumn ignores case.
    EXPECT_TRUE(FEditClient->SetProduct(6, 0, "pomd"));
    EXPECT_EQ(Value(6, "pOMD"), "0");
    // A caller's text is never a column.
    EXPECT_FALSE(FEditClient->SetProduct(6, 0, "Active=0, pOMD"));
    EXPECT_FALSE(FEditClient->SetProduct(6, 1, "Active"));
    EXPECT_FALSE(FEditClient->SetProduct(6, 2, "pOMD"));
    // An unknown client gives false, even with a valid flag and value.
    EXPECT_FALSE(FEditClient->SetProduct(99, 1, "pOMD"));
    // Would be 0 if the text "Active=0, pOMD" had been passed on into the update.
    EXPECT_EQ(Value(6, "Active"), "1");
}

}  // namespace
