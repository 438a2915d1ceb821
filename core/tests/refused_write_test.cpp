// Writes of the read-only login: the server refuses them and the connection swallows the error
// (no box, no exception from the statement), yet nothing built on them reports a save: the
// editors, the settings setters, the recent clients and the two-factor fields of the user row.
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "core/tests/core_db_fixture.h"

#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using ui::MessageKind;

class RefusedWriteTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from syspar; delete from lastclient; delete from medewerkers; delete from clienthistory;"
            "insert into syspar (Ident, WMOKladblaadje, cp_Doc) values (1, 'oud', 2);"
            "insert into medewerkers (Ident, Naam, Gebruiker, HW_Id, Datum2FA, Token2FA) values "
            "(6, 'Lezer', 'lezer', 'pc-1', '2026-01-01', 'OUDGEHEIM');"
            "insert into clienthistory (Ident, Client_Id, Omschrijving) values (1, 42, 'eerste');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->UserData.ReadOnly = true;
        FUser->UserData.Ident = 6;
        FData->ConnectReadOnly();
        ASSERT_TRUE(FData->DBConnection.IsOpen());
        ASSERT_EQ(FData->DBConnection.ConnectionDefName(), "ROConnect");
    }
    void TearDown() override {
        delete FEditText;
        FEditText = nullptr;
        CoreDbTest::TearDown();
    }

    QString Stored(const QString& sql) {
        db::Query q(&FData->DBConnection);
        q.SetSQL(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }
};

TEST_F(RefusedWriteTest, SettingsSettersThrowAndTheRowKeepsTheStoredValue) {
    EXPECT_THROW(FSettings->SetWMO_Opm("nieuw"), db::DbError);
    EXPECT_FALSE(FSettings->QSysPar->InEditMode());
    EXPECT_EQ(FSettings->GetWMO_Opm(), "oud");
    EXPECT_THROW(FSettings->Set_cp_Doc(5), db::DbError);
    EXPECT_EQ(FSettings->Get_cp_Doc(), 2);
    // A later setter does not carry the refused value along.
    EXPECT_EQ(Count("syspar", "WMOKladblaadje='oud' and cp_Doc=2"), 1);
    EXPECT_TRUE(messages->Shown().isEmpty()) << "no box for a read-only user";
}

TEST_F(RefusedWriteTest, RecentClientsAreNotReportedStored) {
    // An empty list (append), a known client (edit), a full list (delete and edit).
    EXPECT_FALSE(FUser->SetLastClient(101, 1));
    EXPECT_EQ(FUser->QLast->RecordCount(), 0) << "a refused row stayed in the list";
    CustomerExec("insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (6, 101, 1, '2026-01-01')");
    EXPECT_FALSE(FUser->SetLastClient(101, 3));
    EXPECT_EQ(FUser->QLast->FieldByName("Product").AsInteger(), 1);
    for (int i = 2; i <= 10; ++i)
        CustomerExec(QStringLiteral("insert into lastclient (Medw_Id, Client_Id, Product, Datum) values "
                                    "(6, %1, 1, '2026-01-%2')")
                         .arg(100 + i)
                         .arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_FALSE(FUser->SetLastClient(300, 2));
    EXPECT_EQ(FUser->QLast->State(), db::DatasetState::Browse);
    EXPECT_EQ(Count("lastclient", "Medw_Id=6"), 10);
    EXPECT_EQ(Count("lastclient", "Product<>1"), 0);
}

// The read-only login may store the two-factor secret (and step), nothing else of the row: the
// trusted workstation keeps what the table holds.
TEST_F(RefusedWriteTest, OfTheTwoFactorFieldsOnlyTheSecretIsStored) {
    db::Query& u = *FUser->QUser;
    u.SetConnection(&FData->DBConnection);
    u.SetSQL("Select * from medewerkers where Ident=6");
    u.SetUpdateTable("medewerkers");
    u.SetKeyFields("Ident");
    u.Open();
    ASSERT_EQ(u.RecordCount(), 1);

    EXPECT_TRUE(FUser->SetSecret2FA("NIEUWGEHEIM"));
    EXPECT_FALSE(FUser->SetHwId("pc-2"));
    EXPECT_FALSE(FUser->SetDatum2FA(QDate(2030, 1, 1)));
    // What the login reads next is what the table holds: the workstation is not trusted.
    EXPECT_EQ(FUser->Secret2FA(), "NIEUWGEHEIM");
    EXPECT_EQ(FUser->HwId(), "pc-1");
    EXPECT_EQ(FUser->Datum2FA(), QDate(2026, 1, 1));
    EXPECT_EQ(Count("medewerkers", "Ident=6 and Token2FA='NIEUWGEHEIM' and HW_Id='pc-1' and Datum2FA='2026-01-01'"), 1);
}

TEST_F(RefusedWriteTest, EditorsSayNothingWasSavedAndShowTheStoredRow) {
    FEditText = new TFEditText;
    db::Query q(&FData->DBConnection);
    q.SetSQL("Select Ident, Client_Id, Omschrijving from clienthistory where Client_Id=42");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);

    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditText>([](TFEditText& f) {
            ui::drive::Type(f.EText, "gewijzigd");
            ui::drive::Click(f.BOK);
        });
        messages->Expect(MessageKind::Error, editdlg::kNotSaved, ui::mrOk);
        EXPECT_FALSE(FEditText->Edit(q, "Omschrijving", "Omschrijving"));
    }
    EXPECT_EQ(q.State(), db::DatasetState::Browse);
    EXPECT_EQ(q.FieldByName("Omschrijving").AsString(), "eerste");

    {
        // The new row is refused before the dialog would open.
        messages->Expect(MessageKind::Error, editdlg::kNotSaved, ui::mrOk);
        EXPECT_FALSE(FEditText->Insert(q, "Omschrijving", "Omschrijving"));
    }
    EXPECT_EQ(q.RecordCount(), 1);

    messages->Expect(MessageKind::Confirmation, "Gebeurtenis verwijderen?", ui::mrYes);
    messages->Expect(MessageKind::Error, editdlg::kNotDeleted, ui::mrOk);
    EXPECT_FALSE(FEditText->Delete(q, "Gebeurtenis"));
    EXPECT_EQ(q.RecordCount(), 1);

    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("clienthistory", "Client_Id=42"), 1);
    EXPECT_EQ(Count("clienthistory", "Omschrijving='eerste'"), 1);
}

}  // namespace
