// Tests of the commissioner editor, the contact-person editor and the contact-person list, on a
// scratch customer database, driven through the modal test driver.
#include "core/ui/edit_cp.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/fr_search.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/root_connection.h"
#include "documents/export_email.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ui::MessageKind;
namespace drive = ui::drive;

// The cells ("A1" -> text) of the first sheet of an XLSX file.
QMap<QString, QString> SheetCells(const QString& path) {
    QMap<QString, QString> cells;
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip) {
        ADD_FAILURE() << "not a zip: " << path.toStdString();
        return cells;
    }
    auto entry = [zip](const char* name) {
        zip_stat_t st;
        zip_file_t* f = zip_stat(zip, name, 0, &st) == 0 ? zip_fopen(zip, name, 0) : nullptr;
        if (!f) return QByteArray();
        QByteArray data(static_cast<int>(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        return data;
    };
    QStringList shared;
    for (QXmlStreamReader x(entry("xl/sharedStrings.xml")); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") shared << QString();
        else if (x.isStartElement() && x.name() == u"t") shared.last() += x.readElementText();
    }
    QString ref, type;
    for (QXmlStreamReader x(entry("xl/worksheets/sheet1.xml")); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : v;
        }
    }
    zip_close(zip);
    return cells;
}

class OpdrTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from opdr_cp; delete from opdrachtgevers;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(exportDir.isValid());
        FEditOpdr = new TFEditOpdr;
        FEditCP = new TFEditCP;
        FOpdr_CP = new TFOpdr_CP;
        FExportEmail = new TFExportEmail;
        FExportEmail->SaveDialog = [this](const QString& proposed) {
            proposedNames << proposed;
            return exportDir.filePath("cp.xlsx");
        };
        FExportEmail->OpenFile = [](const QString&) { ADD_FAILURE() << "nothing to show after a save"; };
        // Another workstation, on a connection of its own.
        second = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        q = std::make_unique<db::Query>(&FData->DBConnection);
        q->SetSQL("select * from opdrachtgevers where Active=1 order by Naam, Ident");
    }
    void TearDown() override {
        q.reset();
        second.reset();
        delete FOpdr_CP;
        FOpdr_CP = nullptr;
        delete FEditCP;
        FEditCP = nullptr;
        delete FEditOpdr;
        FEditOpdr = nullptr;
        delete FExportEmail;
        FExportEmail = nullptr;
        CoreDbTest::TearDown();
    }

    // The stored rows of a table as "a|b|c" (NULL as "-"), by Ident.
    QStringList Stored(const QString& columns, const QString& table = "opdrachtgevers") const {
        QStringList cols = columns.split(',');
        for (QString& c : cols) c = "ifnull(" + c.trimmed() + ", '-')";
        const db::Result r = second->Execute("select concat_ws('|', " + cols.join(',') + ") from " + table +
                                             " order by Ident");
        QStringList out;
        for (const auto& row : r.rows) out << row[0].toString();
        return out;
    }
    QString Current(const QString& field = "Naam") const { return q->FieldByName(field).AsString(); }

    std::unique_ptr<db::Connection> second;
    std::unique_ptr<db::Query> q;
    QTemporaryDir exportDir;
    QStringList proposedNames;
};

// --- commissioners ------------------------------------------------------------------------------

TEST_F(OpdrTest, NextDebtorNumberIsTheHighestOfAllRowsPlusOne) {
    const struct {
        const char* rows;
        int next;
    } cases[] = {
        {"", 1},
        {"('A', 7, 1), ('B', 12, 0)", 13},  // the inactive one counts too
        {"('C', NULL, 1)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CustomerExec("delete from opdrachtgevers");
        if (*c.rows) CustomerExec(QString("insert into opdrachtgevers (Naam, DebNr, Active) values ") + c.rows);
        EXPECT_EQ(TFEditOpdr::NextDebNr(), c.next);
    }
}

TEST_F(OpdrTest, AcceptedInsertStoresEveryFieldWithTheNextDebtorNumber) {
    CustomerExec("insert into opdrachtgevers (Naam, DebNr, Active) values ('Bestaand', 7, 1), ('Oud', 12, 0)");
    q->Open();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOpdr>([](TFEditOpdr& f) {
        EXPECT_EQ(f.windowTitle(), "Opdrachtgever");
        EXPECT_EQ(f.EDebNr->text(), "13");
        drive::Type(f.ENaam, "Gemeente Zuid");
        drive::Type(f.EContact, "J. Jansen");
        drive::Type(f.EAdres, "Markt 1");
        drive::Type(f.EPostCode, "1234 AB");
        drive::Type(f.EWoonplaats, "Zuid");
        drive::Type(f.EeMail, "info@zuid.nl");
        drive::Type(f.ETel, "010-1234567");
        drive::Type(f.EGemCode, "0599");
        drive::Type(f.EeMailFact, "factuur@zuid.nl");
        drive::Type(f.EVAT, "NL001");
        drive::Type(f.EOIN, "00000001234567890000");
        drive::Focus(f.EDebNr);
        drive::PressEnter(f.EDebNr);  // Enter on the debtor number accepts
    });
    ASSERT_TRUE(FEditOpdr->Insert(*q));
    EXPECT_EQ(Stored("Naam, Contact, Adres, PostCode, Woonplaats, eMail, Tel, GemCode, DebNr, eMailFact, VAT, OIN, Active"),
              QStringList({"Bestaand||||||||7||||1", "Oud||||||||12||||0",
                           "Gemeente Zuid|J. Jansen|Markt 1|1234 AB|Zuid|info@zuid.nl|010-1234567|0599|13|"
                           "factuur@zuid.nl|NL001|00000001234567890000|1"}));
    EXPECT_EQ(Current(), "Gemeente Zuid");
    EXPECT_EQ(q->State(), db::DatasetState::Browse);
    EXPECT_EQ(q->RecordCount(), 2);
}

TEST_F(OpdrTest, CancelledInsertOrEditChangesNothing) {
    CustomerExec("insert into opdrachtgevers (Naam, DebNr) values ('Bestaand', 4), ('Zeta', 2)");
    q->Open();
    const std::function<void(TFEditOpdr&)> cancels[] = {
        [](TFEditOpdr& f) { drive::Click(f.BNOK); },
        [](TFEditOpdr& f) { drive::CloseWindow(&f); },
    };
    for (const auto& cancel : cancels) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditOpdr>([&](TFEditOpdr& f) {
            EXPECT_EQ(f.EDebNr->text(), "5");
            drive::Type(f.ENaam, "Weg ermee");
            cancel(f);
        }).ExpectForm<TFEditOpdr>([&](TFEditOpdr& f) {
            EXPECT_EQ(f.ENaam->text(), "Bestaand");
            drive::Type(f.ENaam, "Anders");
            drive::Type(f.EDebNr, "9");
            cancel(f);
        });
        EXPECT_FALSE(FEditOpdr->Insert(*q));
        EXPECT_FALSE(FEditOpdr->Edit(*q));
        EXPECT_EQ(Stored("Naam, DebNr"), QStringList({"Bestaand|4", "Zeta|2"}));
        EXPECT_EQ(q->RecordCount(), 2);
        EXPECT_EQ(Current(), "Bestaand") << "still on the row the list was on";
        EXPECT_EQ(q->State(), db::DatasetState::Browse);
    }
    // The number of the cancelled row is free again.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOpdr>([](TFEditOpdr& f) {
        drive::Type(f.ENaam, "Nieuw");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditOpdr->Insert(*q));
    EXPECT_EQ(Stored("Naam, DebNr"), QStringList({"Bestaand|4", "Zeta|2", "Nieuw|5"}));
}

TEST_F(OpdrTest, DebtorNumberTakenFromAnotherWorkstationKeepsTheDialogAndItsInput) {
    CustomerExec("insert into opdrachtgevers (Naam, DebNr) values ('Alfa', 1)");
    q->Open();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOpdr>([&](TFEditOpdr& f) {
        drive::Type(f.ENaam, "Alfa BV");
        drive::Type(f.EDebNr, "20");
        // Saved elsewhere while this dialog is open.
        second->Execute("insert into opdrachtgevers (Naam, DebNr) values ('Beta', 20)");
        messages->Expect(MessageKind::Error, TFEditOpdr::DuplicateDebNrText("20"), ui::mrOk);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ENaam->text(), "Alfa BV");
        EXPECT_EQ(f.EDebNr->text(), "20");
        drive::Type(f.EDebNr, "21");
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditOpdr->Edit(*q));
    EXPECT_EQ(Stored("Naam, DebNr"), QStringList({"Alfa BV|21", "Beta|20"}));
    EXPECT_EQ(Current(), "Alfa BV");
    EXPECT_EQ(q->RecordCount(), 2);

    // The same refusal on a new row; giving up removes the new row and nothing else.
    driver.ExpectForm<TFEditOpdr>([&](TFEditOpdr& f) {
        EXPECT_EQ(f.EDebNr->text(), "22");
        drive::Type(f.ENaam, "Gamma");
        drive::Type(f.EDebNr, "21");
        messages->Expect(MessageKind::Error, TFEditOpdr::DuplicateDebNrText("21"), ui::mrOk);
        drive::Click(f.BOK);
        EXPECT_EQ(f.ENaam->text(), "Gamma");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditOpdr->Insert(*q));
    EXPECT_EQ(Stored("Naam, DebNr"), QStringList({"Alfa BV|21", "Beta|20"}));
}

TEST_F(OpdrTest, NewRowSkipsADebtorNumberAnotherWorkstationTookMeanwhile) {
    CustomerExec("insert into opdrachtgevers (Naam, DebNr) values ('Alfa', 4)");
    q->Open();
    // This connection still sees the table as it was when its transaction began, so it hands out
    // 5, which the other workstation has just saved.
    FData->DBConnection.StartTransaction();
    FData->DBConnection.Execute("select count(*) from opdrachtgevers");
    second->Execute("insert into opdrachtgevers (Naam, DebNr) values ('Elders', 5)");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOpdr>([](TFEditOpdr& f) {
        EXPECT_EQ(f.EDebNr->text(), "6");
        drive::Type(f.ENaam, "Hier");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditOpdr->Insert(*q));
    FData->DBConnection.Commit();
    EXPECT_EQ(Stored("Naam, DebNr"), QStringList({"Alfa|4", "Elders|5", "Hier|6"}));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(OpdrTest, DeleteAsksAndOnlyMarksTheRowInactive) {
    CustomerExec("insert into opdrachtgevers (Naam, DebNr) values ('Alfa', 1)");
    q->Open();
    const QString question = "Opdrachtgever \"Alfa\" verwijderen?";
    messages->Expect(MessageKind::Confirmation, question, ui::mrNo);
    EXPECT_FALSE(FEditOpdr->Delete(*q));
    EXPECT_EQ(Stored("Naam, Active"), QStringList({"Alfa|1"}));
    messages->Expect(MessageKind::Confirmation, question, ui::mrYes);
    EXPECT_TRUE(FEditOpdr->Delete(*q));
    EXPECT_EQ(Stored("Naam, DebNr, Active"), QStringList({"Alfa|1|0"}));
    EXPECT_TRUE(q->IsEmpty()) << "the list shows active rows only";
    EXPECT_FALSE(FEditOpdr->Delete(*q)) << "nothing to ask without rows";
}

// --- contact persons ----------------------------------------------------------------------------

class ContactPersonsTest : public OpdrTest {
protected:
    void SetUp() override {
        OpdrTest::SetUp();
        if (IsSkipped()) return;
        CustomerExec(
            "insert into opdrachtgevers (Ident, Naam, DebNr) values (5, 'Alfa', 1), (6, 'Leeg', 2);"
            "insert into opdr_cp (Opdr_Id, Nr, Naam, eMail, Tel, Deleted) values"
            " (5, 2, 'Bert', 'bert@alfa.nl', '010', 0), (5, 1, 'Anna', 'anna@alfa.nl', '', 0),"
            " (5, 3, 'Weg', 'weg@alfa.nl', '', 1), (7, 1, 'Ander', 'x@y.nl', '', 0);");
    }
    int CpId(const QString& naam) const {
        return second->Execute("select Ident from opdr_cp where Naam='" + naam + "'").rows.value(0).value(0).toInt();
    }
    static QStringList Names(TFOpdr_CP& f) {
        QStringList out;
        for (int r = 0; r < f.TariefGrid->Model()->rowCount(); ++r) out << f.TariefGrid->Value(r, "Naam").toString();
        return out;
    }
};

TEST_F(ContactPersonsTest, ManagingAddsChangesDeletesAndExports) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFOpdr_CP>([&](TFOpdr_CP& f) {
        EXPECT_EQ(f.windowTitle(), "Contactpersonen");
        EXPECT_FALSE(f.BSelect->isVisible());
        EXPECT_EQ(Names(f), QStringList({"Anna", "Bert"}));
        f.MAdd->trigger();
        EXPECT_EQ(f.QCP->FieldByName("Naam").AsString(), "Cees");
        drive::DoubleClickCell(f.TariefGrid, 0, 1);  // Anna
        f.QCP->Locate("Naam", "Bert");
        messages->Expect(MessageKind::Confirmation, "Contactpersoon \"Bert\" verwijderen?", ui::mrYes);
        f.MDelete->trigger();
        EXPECT_EQ(Names(f), QStringList({"Anna", "Cees"}));
        f.MExport->trigger();
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditCP>([](TFEditCP& f) {
        EXPECT_EQ(f.windowTitle(), "Opdrachtgever contactpersoon");
        drive::Type(f.ENr, "3");
        drive::Type(f.ENaam, "Cees");
        drive::Type(f.ETel, "030");
        drive::Type(f.EeMail, "cees@alfa.nl");
        drive::PressEnter(f.EeMail);  // Enter on the e-mail address accepts
    });
    driver.ExpectForm<TFEditCP>([](TFEditCP& f) {
        EXPECT_EQ(f.ENaam->text(), "Anna");
        drive::Type(f.ETel, "020");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FOpdr_CP->Edit(5, "Alfa/Zuid: B.V."));
    EXPECT_FALSE(FOpdr_CP->QCP->Active());

    EXPECT_EQ(Stored("Opdr_Id, Nr, Naam, eMail, Tel, Deleted", "opdr_cp"),
              QStringList({"5|2|Bert|bert@alfa.nl|010|1", "5|1|Anna|anna@alfa.nl|020|0", "5|3|Weg|weg@alfa.nl||1",
                           "7|1|Ander|x@y.nl||0", "5|3|Cees|cees@alfa.nl|030|0"}));

    // The export: the listed contact persons only, names in C and addresses in D.
    EXPECT_EQ(proposedNames, QStringList({"Email contactpersonen Alfa Zuid_ B_V_.xlsx"}));
    const QMap<QString, QString> cells = SheetCells(exportDir.filePath("cp.xlsx"));
    QMap<QString, QString> expected{{"A1", "Email contactpersonen Alfa Zuid_ B_V_"},
                                    {"C3", "Achteraam"},
                                    {"D3", "Email Cliënt"},
                                    {"E3", "Email Contactpersoon"},
                                    {"F3", "Email Ouder1"},
                                    {"G3", "Email Ouder2"},
                                    {"C4", "Anna"},
                                    {"D4", "anna@alfa.nl"},
                                    {"C5", "Cees"},
                                    {"D5", "cees@alfa.nl"}};
    EXPECT_EQ(cells, expected);
}

TEST_F(ContactPersonsTest, CancelledAddOrChangeLeavesTheContactPersonsAsTheyWere) {
    const QStringList before = Stored("Opdr_Id, Nr, Naam, eMail, Tel, Deleted", "opdr_cp");
    ui::ModalDriver driver;
    driver.ExpectForm<TFOpdr_CP>([&](TFOpdr_CP& f) {
        f.MAdd->trigger();
        f.MEdit->trigger();
        messages->Expect(MessageKind::Confirmation, "Contactpersoon \"Anna\" verwijderen?", ui::mrNo);
        f.MDelete->trigger();
        EXPECT_EQ(Names(f), QStringList({"Anna", "Bert"}));
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditCP>([](TFEditCP& f) {
        drive::Type(f.ENaam, "Niet bewaard");
        drive::Click(f.BNOK);
    });
    driver.ExpectForm<TFEditCP>([](TFEditCP& f) {
        drive::Type(f.ENaam, "Ook niet");
        drive::CloseWindow(&f);
    });
    EXPECT_TRUE(FOpdr_CP->Edit(5, "Alfa"));
    EXPECT_EQ(Stored("Opdr_Id, Nr, Naam, eMail, Tel, Deleted", "opdr_cp"), before);
}

TEST_F(ContactPersonsTest, SelectReturnsTheChosenRowOnlyForSelecteer) {
    struct Case {
        int opdr;
        const char* row;  // the row clicked first, "" none
        bool select;      // "Selecteer", otherwise "Sluiten"
        const char* chosen;
    };
    const Case cases[] = {
        {6, "", false, ""}, {6, "", true, ""},  // no contact persons
        {5, "Bert", true, "Bert"}, {5, "Bert", false, ""}, {5, "", true, "Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.opdr).arg(c.row).arg(c.select).toStdString());
        ui::ModalDriver driver;
        driver.ExpectForm<TFOpdr_CP>([&](TFOpdr_CP& f) {
            EXPECT_TRUE(f.BSelect->isVisible());
            if (*c.row) drive::ClickCell(f.TariefGrid, int(Names(f).indexOf(c.row)), 1);
            drive::Click(c.select ? f.BSelect : f.BOK);
        });
        EXPECT_EQ(FOpdr_CP->Select(c.opdr), *c.chosen ? CpId(c.chosen) : 0);
        EXPECT_TRUE(FOpdr_CP->Opdrachtgever.isEmpty());
    }
}

TEST_F(ContactPersonsTest, AddedRowStaysCurrentUnderASearchFilterItDoesNotPass) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFOpdr_CP>([&](TFOpdr_CP& f) {
        drive::ClickTitle(f.TariefGrid, 1);
        ASSERT_TRUE(f.FrSearch1->IsOpen());
        EXPECT_EQ(f.FrSearch1->SearchField(), "Naam");
        drive::Type(f.FrSearch1->ESearch, "Anna");
        drive::Click(f.FrSearch1->sbFilter);
        ASSERT_EQ(Names(f), QStringList({"Anna"}));
        f.MAdd->trigger();
        EXPECT_EQ(f.QCP->FieldByName("Naam").AsString(), "Zeno");
        drive::Click(f.BOK);
    });
    driver.ExpectForm<TFEditCP>([](TFEditCP& f) {
        drive::Type(f.ENaam, "Zeno");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FOpdr_CP->Edit(5, "Alfa"));
    EXPECT_EQ(Stored("Opdr_Id, Naam", "opdr_cp").last(), "5|Zeno");
}

}  // namespace
