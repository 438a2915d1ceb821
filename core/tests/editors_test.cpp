// Tests of the generic record and text editors: insert, edit, delete and cancel through the modal
// test driver, over a memory table and over a real MariaDB table.
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/edit_def.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_nr_text.h"
#include "core/ui/edit_text.h"
#include "core/data/get_text.h"
#include "core/data/mess.h"
#include "core/tests/root_connection.h"

#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

using db::DatasetState;
using db::FieldType;
using ui::MessageKind;
namespace drive = ui::drive;

// The editors and the message box as single instances, over a memory table of items that has
// every column the editors touch. New rows get the next Ident, as an auto-increment key would.
class EditorsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        FMess = new TFMess;
        FEditText = new TFEditText;
        FEditNrText = new TFEditNrText;
        FEditDef = new TFEditDef;
        FGetText = new TFGetText;
        FEditMemo = new TFEditMemo;
        FEditLongText = new TFEditLongText;
        FEditDatumGereed = new TFEditDatumGereed;

        const std::pair<const char*, FieldType> fields[] = {
            {"Ident", FieldType::Integer},     {"Master_Id", FieldType::Integer}, {"Client_Id", FieldType::Integer},
            {"Source_Id", FieldType::Integer}, {"Product", FieldType::Integer},   {"Traject", FieldType::Integer},
            {"Volgnr", FieldType::Integer},    {"Tekst", FieldType::String},      {"nr", FieldType::String},
            {"Oms", FieldType::String},        {"Deleted", FieldType::Integer},   {"Opmerking", FieldType::Memo},
            {"Datum", FieldType::Date},        {"Gereed", FieldType::Integer},
        };
        for (const auto& [name, type] : fields) items.AddField(name, type, type == FieldType::String ? 100 : 0);
        items.CreateDataSet();
        items.OnNewRecord = [this](db::Dataset& d) { d.FieldByName("Ident").SetAsInteger(++lastIdent); };
        items.AfterPost = [this](db::Dataset&) { ++posts; };
        items.AfterDelete = [this](db::Dataset&) { ++deletes; };
        Fill();

        empty.AddField("Ident", FieldType::Integer);
        empty.AddField("Tekst", FieldType::String, 100);
        empty.AddField("Datum", FieldType::Date);
        empty.AddField("Gereed", FieldType::Integer);
        empty.CreateDataSet();
    }
    void TearDown() override {
        for (ui::Form* f : std::initializer_list<ui::Form*>{FEditText, FEditNrText, FEditDef, FGetText, FEditMemo,
                                                             FEditLongText, FEditDatumGereed, FMess})
            delete f;
        FEditText = nullptr;
        FEditNrText = nullptr;
        FEditDef = nullptr;
        FGetText = nullptr;
        FEditMemo = nullptr;
        FEditLongText = nullptr;
        FEditDatumGereed = nullptr;
        FMess = nullptr;
        UiTest::TearDown();
    }

    // The two rows every case starts from.
    void Fill() {
        items.EmptyDataSet();
        items.AppendRecord({1, 7, 42, 0, 2, 0, 1, "eerste", "A", "Alfa", 0, "oude opmerking", QDate(2024, 3, 1), 0});
        items.AppendRecord({2, 7, 42, 0, 2, 0, 2, "tweede", "B", "Beta", 0, QVariant(), QVariant(), 1});
        lastIdent = 2;
        items.First();
        posts = deletes = 0;
    }

    QVariant Value(const char* field) const { return items.FieldByName(field).Value(); }
    QStringList Column(const char* field) {
        QStringList out;
        const db::Bookmark b = items.GetBookmark();
        for (items.First(); !items.Eof(); items.Next()) out << items.FieldByName(field).AsString();
        items.GotoBookmark(b);
        return out;
    }

    db::MemTable items;
    db::MemTable empty;
    int lastIdent = 0;
    int posts = 0;
    int deletes = 0;
};

// --- the insert round: posted with its keys, removed again when not accepted -------------------

TEST_F(EditorsTest, InsertNotAcceptedPostsTheRowThenDeletesIt) {
    using Run = std::function<bool()>;
    struct Case {
        const char* what;
        Run insert;
        std::function<void(ui::Form&)> leave;
    };
    auto cancel = [](ui::Form& f) {
        drive::Type(drive::Find<QWidget>(&f, f.objectName() == "TFEditDef" ? "EEnd" : "EText"), "getypt");
        drive::Click(&f, "BNOK");
    };
    auto close = [](ui::Form& f) { drive::CloseWindow(&f); };
    const Case cases[] = {
        {"TFEditText.Insert, Annuleren", [&] { return FEditText->Insert(items, "Tekst", "Opmerking"); }, cancel},
        {"TFEditText.InsertItem, closed", [&] {
             return FEditText->InsertItem(items, 7, 42, "Master_Id", "Tekst", "Opmerking", 2);
         }, close},
        {"TFEditNrText.Insert, Annuleren", [&] { return FEditNrText->Insert(items, "Volgnr", "Tekst", "Resultaat"); },
         cancel},
        {"TFEditDef.InsertTraject, Annuleren", [&] { return FEditDef->InsertTraject(items, 5); }, cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts = deletes = 0;
        ui::ModalDriver driver;
        int rowsWhileOpen = 0;
        driver.Expect([&](ui::Form& f) {
            rowsWhileOpen = items.RecordCount();
            c.leave(f);
        });
        EXPECT_FALSE(c.insert());
        EXPECT_EQ(rowsWhileOpen, 3);
        EXPECT_EQ(posts, 1);    // the new row was stored before the dialog opened
        EXPECT_EQ(deletes, 1);  // and removed after it
        EXPECT_EQ(items.RecordCount(), 2);
        EXPECT_EQ(Column("Tekst"), QStringList({"eerste", "tweede"}));
        EXPECT_EQ(items.State(), DatasetState::Browse);
    }
}

TEST_F(EditorsTest, InsertItemFillsTheKeysAndKeepsTheAcceptedRow) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditText>([](TFEditText& f) {
        EXPECT_EQ(f.windowTitle(), "Aandachtspunt");
        EXPECT_EQ(f.LText->text(), "Aandachtspunt:");
        EXPECT_EQ(QApplication::focusWidget(), f.EText);
        drive::Type(f.EText, "Let op de trap");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditText->InsertItem(items, 9, 43, "Master_Id", "Tekst", "Aandachtspunt", 6));
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_EQ(items.State(), DatasetState::Browse);
    EXPECT_EQ(Value("Ident").toInt(), 3);
    EXPECT_EQ(Value("Master_Id").toInt(), 9);
    EXPECT_EQ(Value("Client_Id").toInt(), 43);
    EXPECT_EQ(Value("Source_Id").toInt(), 0);
    EXPECT_FALSE(Value("Source_Id").isNull());
    EXPECT_EQ(Value("Product").toInt(), 6);
    EXPECT_EQ(Value("Tekst").toString(), "Let op de trap");
    EXPECT_TRUE(FEditText->Accept);
}

TEST_F(EditorsTest, ProductNinetyNineLeavesTheProductColumnAlone) {
    struct Case {
        const char* what;
        std::function<bool()> insert;
        int product;  // -1: NULL
        bool clientSet;
    };
    const Case cases[] = {
        {"InsertItem 99", [&] { return FEditText->InsertItem(items, 9, 43, "Master_Id", "Tekst", "Punt", 99); }, -1,
         true},
        {"InsertProduct 99", [&] { return FEditText->InsertProduct(items, "Tekst", "Punt", 99); }, -1, false},
        {"InsertProduct 3", [&] { return FEditText->InsertProduct(items, "Tekst", "Punt", 3); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditText>([](TFEditText& f) {
            drive::Type(f.EText, "x");
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(c.insert());
        EXPECT_EQ(Value("Product").isNull(), c.product < 0);
        if (c.product >= 0) {
            EXPECT_EQ(Value("Product").toInt(), c.product);
        }
        EXPECT_EQ(Value("Client_Id").isNull(), !c.clientSet);
    }
}

// --- editing ----------------------------------------------------------------------------------

TEST_F(EditorsTest, EditOnAnEmptyDatasetShowsNothingAndReturnsFalse) {
    ui::ModalDriver driver;  // any dialog shown would be reported as unexpected
    EXPECT_FALSE(FEditText->Edit(empty, "Tekst", "Opmerking"));
    EXPECT_FALSE(FEditNrText->Edit(empty, "Ident", "Tekst", "Resultaat"));
    EXPECT_FALSE(FEditDef->Edit(empty));
    EXPECT_FALSE(FEditLongText->Edit(empty, "Tekst", "Reden"));
    EXPECT_FALSE(FEditDatumGereed->Edit(empty, "Rapport", "Datum", "Rapportdatum:", "Gereed", "Gereed"));
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.State(), DatasetState::Browse);
}

TEST_F(EditorsTest, TextEditPostsOnAcceptAndCancelsOtherwise) {
    struct Case {
        const char* what;
        std::function<void(TFEditText&)> finish;
        bool accepted;
    };
    const Case cases[] = {
        {"Accepteren", [](TFEditText& f) { drive::Click(f.BOK); }, true},
        {"Enter in the text", [](TFEditText& f) { drive::PressEnter(f.EText); }, true},
        {"Annuleren", [](TFEditText& f) { drive::Click(f.BNOK); }, false},
        {"closed", [](TFEditText& f) { drive::CloseWindow(&f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.First();
        items.Edit();
        items.FieldByName("Tekst").SetAsString("eerste");
        items.Post();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditText>([&](TFEditText& f) {
            EXPECT_EQ(f.EText->text(), "eerste");
            drive::Type(f.EText, "gewijzigd");
            c.finish(f);
        });
        EXPECT_EQ(FEditText->Edit(items, "Tekst", "Opmerking"), c.accepted);
        EXPECT_EQ(items.State(), DatasetState::Browse);
        EXPECT_EQ(Value("Tekst").toString(), c.accepted ? "gewijzigd" : "eerste");
        EXPECT_EQ(FEditText->DS.DataSet(), nullptr);  // detached after the call
    }
}

TEST_F(EditorsTest, NrTextStartsOnTheNumberAndAcceptsWithEnterFromTheText) {
    items.Last();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditNrText>([](TFEditNrText& f) {
        EXPECT_EQ(f.windowTitle(), "Resultaat");
        EXPECT_EQ(f.LNr->text(), "Volgnr.:");
        EXPECT_EQ(f.LText->text(), "Resultaat:");
        EXPECT_EQ(QApplication::focusWidget(), f.ENr);
        drive::Type(f.ENr, "12");
        drive::PressEnter(f.ENr);  // moves on, does not accept
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.EText);
        drive::Type(f.EText, "Doel gehaald");
        drive::PressEnter(f.EText);
    });
    EXPECT_TRUE(FEditNrText->Edit(items, "Volgnr", "Tekst", "Resultaat"));
    EXPECT_EQ(Value("Ident").toInt(), 2);
    EXPECT_EQ(Value("Volgnr").toInt(), 12);
    EXPECT_EQ(Value("Tekst").toString(), "Doel gehaald");
}

TEST_F(EditorsTest, DefinitionEditTypesUpperCaseAndKeepsTheEditedRowCurrent) {
    items.SetIndexFieldNames("nr");
    items.First();  // "A", Ident 1
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDef>([](TFEditDef& f) {
        EXPECT_EQ(f.windowTitle(), "Definitie");
        EXPECT_EQ(f.LBegin->text(), "Nummer:");
        EXPECT_EQ(f.LEnd->text(), "Definitie:");
        drive::Type(f.EBegin, "zz");
        EXPECT_EQ(f.EBegin->text(), "ZZ");
        drive::Type(f.EEnd, "Zulu");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditDef->Edit(items));
    // The row sorted to the end and is still the current one.
    EXPECT_EQ(Value("Ident").toInt(), 1);
    EXPECT_EQ(Value("nr").toString(), "ZZ");
    EXPECT_EQ(Value("Oms").toString(), "Zulu");
    EXPECT_EQ(items.RecNo(), 2);
    EXPECT_EQ(items.State(), DatasetState::Browse);
}

TEST_F(EditorsTest, DefinitionInsertItemFillsTheNamedField) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDef>([](TFEditDef& f) {
        drive::Type(f.EBegin, "c");
        drive::Type(f.EEnd, "Charlie");
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(FEditDef->InsertItem(items, 11, "Master_Id"));
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_EQ(Value("Master_Id").toInt(), 11);
    EXPECT_EQ(Value("nr").toString(), "C");
    EXPECT_EQ(Value("Oms").toString(), "Charlie");
}

// --- deletion ---------------------------------------------------------------------------------

TEST_F(EditorsTest, DeleteAsksTheQuestionAndDeletesOnlyOnYes) {
    struct Case {
        const char* what;
        std::function<bool()> del;
        const char* question;
        int answer;
        bool result;
        int rowsAfter;
        int deletedFlag;  // of the first row afterwards
    };
    const Case cases[] = {
        {"TFEditText No", [&] { return FEditText->Delete(items, "Aandachtspunt"); }, "Aandachtspunt verwijderen?",
         ui::mrNo, false, 2, 0},
        {"TFEditText closed", [&] { return FEditText->Delete(items, "Aandachtspunt"); }, "Aandachtspunt verwijderen?",
         0, false, 2, 0},
        {"TFEditText Yes", [&] { return FEditText->Delete(items, "Aandachtspunt"); }, "Aandachtspunt verwijderen?",
         ui::mrYes, true, 1, 0},
        {"TFEditNrText Yes", [&] { return FEditNrText->Delete(items, "Resultaat"); }, "Resultaat verwijderen?",
         ui::mrYes, true, 1, 0},
        {"TFEditDef.Delete No", [&] { return FEditDef->Delete(items); }, "Definitie verwijderen?", ui::mrNo, false, 2,
         0},
        {"TFEditDef.Delete Yes", [&] { return FEditDef->Delete(items); }, "Definitie verwijderen?", ui::mrYes, true,
         1, 0},
        {"TFEditDef.SetDelete No", [&] { return FEditDef->SetDelete(items); }, "Definitie verwijderen?", ui::mrNo,
         false, 2, 0},
        {"TFEditDef.SetDelete Yes", [&] { return FEditDef->SetDelete(items); }, "Definitie verwijderen?", ui::mrYes,
         true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        ui::ScriptedMessages msgs;
        msgs.Expect(MessageKind::Confirmation, c.question, c.answer);
        EXPECT_EQ(c.del(), c.result);
        ASSERT_EQ(msgs.Shown().size(), 1);
        EXPECT_EQ(msgs.Shown().first().buttons, QList<int>({ui::mrYes, ui::mrNo}));
        EXPECT_EQ(items.RecordCount(), c.rowsAfter);
        items.First();
        EXPECT_EQ(Value("Deleted").toInt(), c.deletedFlag);
        EXPECT_EQ(items.State(), DatasetState::Browse);
    }
}

TEST_F(EditorsTest, DeleteWithoutRowsAsksOnlyWhereTheDialogDoesNotCheck) {
    ui::ScriptedMessages msgs;  // no expectation: a question would be reported
    EXPECT_FALSE(FEditText->Delete(empty, "Aandachtspunt"));
    EXPECT_FALSE(FEditDef->Delete(empty));
    EXPECT_FALSE(FEditDef->SetDelete(empty));
    EXPECT_TRUE(msgs.Shown().isEmpty());
    // The numbered-text dialog asks first; "Nee" leaves it at that.
    msgs.Expect(MessageKind::Confirmation, "Resultaat verwijderen?", ui::mrNo);
    EXPECT_FALSE(FEditNrText->Delete(empty, "Resultaat"));
}

// --- one line of text -------------------------------------------------------------------------

TEST_F(EditorsTest, GetTextReturnsTheTextOnlyWhenAccepted) {
    struct Case {
        const char* what;
        std::function<void(TFGetText&)> finish;
        const char* result;
    };
    const Case cases[] = {
        {"Accepteren", [](TFGetText& f) { drive::Click(f.BOK); }, "demo-zorg"},
        {"Enter", [](TFGetText& f) { drive::PressEnter(f.EText); }, "demo-zorg"},
        {"Annuleren", [](TFGetText& f) { drive::Click(f.BNOK); }, ""},
        {"closed", [](TFGetText& f) { drive::CloseWindow(&f); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFGetText>([&](TFGetText& f) {
            EXPECT_EQ(f.windowTitle(), "Account");
            EXPECT_EQ(f.LDescr->text(), "Accountnaam:");
            EXPECT_EQ(f.EText->text(), "standaard");
            EXPECT_EQ(QApplication::focusWidget(), f.EText);
            drive::Type(f.EText, "demo-zorg");
            c.finish(f);
        });
        EXPECT_EQ(FGetText->Edit("Account", "Accountnaam", "standaard"), c.result);
    }
}

TEST_F(EditorsTest, GetTextCourierOnlyForThatCall) {
    ui::ModalDriver driver;
    QString during;
    driver.ExpectForm<TFGetText>([&](TFGetText& f) {
        during = f.EText->font().family();
        drive::Click(f.BOK);
    });
    EXPECT_EQ(FGetText->EditCourier("Sleutel", "Code", "ABCD"), "ABCD");
    EXPECT_EQ(during, "Courier New");
    EXPECT_EQ(FGetText->EText->font().family(), "Tahoma");
}

// --- the memo editor ----------------------------------------------------------------------------

TEST_F(EditorsTest, MemoFieldIsPostedWithTheNewTextOrWithTheOldOne) {
    db::DataSource ds(&items);
    struct Case {
        const char* what;
        std::function<void(TFEditMemo&)> finish;
        const char* text;
    };
    const Case cases[] = {
        {"Accepteren", [](TFEditMemo& f) { drive::Click(f.BOK); }, "nieuwe opmerking\nregel twee"},
        {"Annuleren after typing", [](TFEditMemo& f) { drive::Click(f.BNOK); }, "oude opmerking"},
        {"closed while typing", [](TFEditMemo& f) { drive::CloseWindow(&f); }, "oude opmerking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.First();
        items.Edit();
        items.FieldByName("Opmerking").SetAsString("oude opmerking");
        items.Post();
        posts = 0;
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMemo>([&](TFEditMemo& f) {
            EXPECT_EQ(f.windowTitle(), "Tekst-editor: Opmerking");
            EXPECT_TRUE(f.DBRichEdit->isVisible());
            EXPECT_FALSE(f.RichEdit->isVisible());
            EXPECT_FALSE(f.PNummer->isVisible());
            EXPECT_EQ(f.DBRichEdit->toPlainText(), "oude opmerking");
            drive::Type(f.DBRichEdit, "nieuwe opmerking\nregel twee");
            c.finish(f);
        });
        FEditMemo->EditDSField(&ds, "Opmerking", "Opmerking");
        EXPECT_EQ(Value("Opmerking").toString(), c.text);
        EXPECT_EQ(items.State(), DatasetState::Browse);
        EXPECT_EQ(posts, 1);  // posted in both cases
        EXPECT_EQ(FEditMemo->DBRichEdit->DataSource(), nullptr);
    }
}

TEST_F(EditorsTest, MemoPostsAnEditInProgressFirstAndReturnsToEditMode) {
    db::DataSource ds(&items);
    items.First();
    items.Edit();
    items.FieldByName("Tekst").SetAsString("al gewijzigd");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        drive::Type(f.DBRichEdit, "ander");
        drive::Click(f.BNOK);
    });
    FEditMemo->EditDSField(&ds, "Opmerking", "");
    EXPECT_EQ(FEditMemo->windowTitle(), "Tekst-editor");
    EXPECT_EQ(items.State(), DatasetState::Edit);
    EXPECT_EQ(Value("Opmerking").toString(), "oude opmerking");
    items.Cancel();
    // The change made before the editor opened was stored, not lost with the cancel.
    EXPECT_EQ(Value("Tekst").toString(), "al gewijzigd");
}

TEST_F(EditorsTest, MemoWithNumberStripPutsBothBackWhenNotAccepted) {
    db::DataSource ds(&items);
    items.First();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        EXPECT_TRUE(f.PNummer->isVisible());
        EXPECT_EQ(f.ENummer->text(), "A");
        drive::Type(f.ENummer, "q7");
        EXPECT_EQ(f.ENummer->text(), "Q7");
        drive::Type(f.DBRichEdit, "weg");
        drive::Click(f.BNOK);
    }).ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        drive::Type(f.ENummer, "q7");
        drive::Type(f.DBRichEdit, "blijft");
        drive::Click(f.BOK);
    });
    FEditMemo->EditDSFieldNr(&ds, "Opmerking", "nr", "Bericht");
    EXPECT_EQ(Value("nr").toString(), "A");
    EXPECT_EQ(Value("Opmerking").toString(), "oude opmerking");
    EXPECT_FALSE(FEditMemo->PNummer->isVisibleTo(FEditMemo));
    FEditMemo->EditDSFieldNr(&ds, "Opmerking", "nr", "Bericht");
    EXPECT_EQ(Value("nr").toString(), "Q7");
    EXPECT_EQ(Value("Opmerking").toString(), "blijft");
}

TEST_F(EditorsTest, MemoEditsAStringAndShowsOneReadOnly) {
    QString text = "regel een\nregel twee";
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        EXPECT_TRUE(f.RichEdit->isVisible());
        EXPECT_FALSE(f.DBRichEdit->isVisible());
        EXPECT_EQ(f.RichEdit->textCursor().position(), 0);
        drive::Type(f.RichEdit, "anders");
        drive::Click(f.BNOK);
    }).ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        drive::Type(f.RichEdit, "nieuw");
        drive::Click(f.BOK);
    }).ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        EXPECT_EQ(f.windowTitle(), "Tekst-editor: Licentie");
        EXPECT_FALSE(f.BOK->isVisible());
        EXPECT_EQ(f.BNOK->text(), "Sluiten");
        EXPECT_TRUE(f.RichEdit->isReadOnly());
        EXPECT_EQ(f.RichEdit->palette().color(QPalette::Base), ui::WinColor(16576996));
        EXPECT_EQ(f.RichEdit->toPlainText(), "Voorwaarden");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditMemo->EditField(text, "Notitie"));
    EXPECT_EQ(text, "regel een\nregel twee");
    EXPECT_TRUE(FEditMemo->EditField(text, "Notitie"));
    EXPECT_EQ(text, "nieuw");
    FEditMemo->ShowField("Voorwaarden", "Licentie");
    // Ready for the next edit again.
    EXPECT_TRUE(FEditMemo->BOK->isVisibleTo(FEditMemo));
    EXPECT_FALSE(FEditMemo->RichEdit->isReadOnly());
    EXPECT_EQ(FEditMemo->RichEdit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(FEditMemo->BNOK->text(), "Annuleren");
    EXPECT_EQ(FEditMemo->size(), QSize(620, 548));
}

// --- the long text and the date with done flag ------------------------------------------------

TEST_F(EditorsTest, LongTextWritesIntoTheCallersEditOnlyOnAccept) {
    items.First();
    items.Edit();  // the caller's edit
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLongText>([](TFEditLongText& f) {
        EXPECT_EQ(f.windowTitle(), "Reden van beeindigen");
        EXPECT_EQ(f.LText->text(), "Reden van beeindigen:");
        EXPECT_EQ(f.EText->toPlainText(), "oude opmerking");
        drive::Type(f.EText, "verhuisd\nnaar elders");
        drive::Click(f.BNOK);
    }).ExpectForm<TFEditLongText>([](TFEditLongText& f) {
        drive::Type(f.EText, "verhuisd\nnaar elders");
        drive::Click(f.BOK);
    });
    EXPECT_FALSE(FEditLongText->Edit(items, "Opmerking", "Reden van beeindigen"));
    EXPECT_EQ(Value("Opmerking").toString(), "oude opmerking");
    EXPECT_TRUE(FEditLongText->Edit(items, "Opmerking", "Reden van beeindigen"));
    EXPECT_EQ(items.State(), DatasetState::Edit);  // the caller posts
    EXPECT_EQ(Value("Opmerking").toString(), "verhuisd\nnaar elders");
    EXPECT_EQ(posts, 0);
}

TEST_F(EditorsTest, DateAndDoneFlagTickForAnyNonZeroAndWriteOneOrZero) {
    struct Case {
        const char* what;
        QVariant stored;
        bool ticked;
        std::function<void(TFEditDatumGereed&)> act;
        bool accepted;
        QVariant written;
        QDate date;
    };
    const QDate old(2024, 3, 1);
    const Case cases[] = {
        {"2 shows ticked, accepted as 1", 2, true, [](TFEditDatumGereed& f) { drive::Click(f.BOK); }, true, 1, old},
        {"1 shows ticked, unticked gives 0", 1, true,
         [](TFEditDatumGereed& f) {
             drive::Click(f.cbGereed);
             drive::Click(f.BOK);
         },
         true, 0, old},
        {"0 ticked gives 1, date by Enter", 0, false,
         [](TFEditDatumGereed& f) {
             drive::Click(f.cbGereed);
             drive::Type(f.eDatum, "15-04-2024");
             drive::PressEnter(f.eDatum);
         },
         true, 1, QDate(2024, 4, 15)},
        {"Annuleren keeps both", 2, true,
         [](TFEditDatumGereed& f) {
             drive::Click(f.cbGereed);
             drive::Type(f.eDatum, "15-04-2024");
             drive::Click(f.BNOK);
         },
         false, 2, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.First();
        items.Edit();
        items.FieldByName("Gereed").SetValue(c.stored);
        items.FieldByName("Datum").SetAsDate(old);
        items.Post();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDatumGereed>([&](TFEditDatumGereed& f) {
            EXPECT_EQ(f.windowTitle(), "Gesprek");
            EXPECT_EQ(f.LDatum->text(), "Gespreksdatum:");
            EXPECT_EQ(f.cbGereed->text(), "Afgerond");
            EXPECT_EQ(f.cbGereed->isChecked(), c.ticked);
            EXPECT_EQ(f.eDatum->text(), "01-03-2024");
            EXPECT_EQ(QApplication::focusWidget(), f.eDatum);
            EXPECT_EQ(f.DateField, "Datum");
            EXPECT_EQ(f.CheckField, "Gereed");
            c.act(f);
        });
        EXPECT_EQ(FEditDatumGereed->Edit(items, "Gesprek", "Datum", "Gespreksdatum:", "Gereed", "Afgerond"),
                  c.accepted);
        EXPECT_EQ(items.State(), DatasetState::Browse);
        EXPECT_EQ(Value("Gereed").toInt(), c.written.toInt());
        EXPECT_EQ(Value("Datum").toDate(), c.date);
        EXPECT_TRUE(FEditDatumGereed->DateField.isEmpty());
    }
}

// --- over a real MariaDB table ------------------------------------------------------------------


// One scratch database for the binary's database cases, dropped at the end.
std::unique_ptr<testsupport::ScratchDatabase>& SharedDb() {
    static std::unique_ptr<testsupport::ScratchDatabase> db;
    return db;
}
class DropEditorsDb : public ::testing::Environment {
public:
    void TearDown() override { SharedDb().reset(); }
};
[[maybe_unused]] const auto* const kDropEditorsDb = ::testing::AddGlobalTestEnvironment(new DropEditorsDb);

class EditorsDbTest : public EditorsTest {
protected:
    void SetUp() override {
        EditorsTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        if (!SharedDb()) SharedDb() = std::make_unique<testsupport::ScratchDatabase>("customer", "editors");
        scratch = SharedDb().get();
        scratch->Exec(R"(
            DROP TABLE IF EXISTS ed_punten;
            CREATE TABLE ed_punten (
                Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
                Master_Id INT NOT NULL DEFAULT 0,
                Client_Id INT NOT NULL DEFAULT 0,
                Source_Id INT NOT NULL DEFAULT -1,
                Product INT NOT NULL DEFAULT 99,
                Tekst VARCHAR(200),
                nr VARCHAR(10),
                Oms VARCHAR(100),
                Deleted TINYINT NOT NULL DEFAULT 0);
            INSERT INTO ed_punten (Master_Id, Client_Id, Source_Id, Product, Tekst, nr, Oms)
                VALUES (5, 42, 0, 2, 'bestaand', 'A', 'Alfa');)");
        connection = coretest::RootConnection(scratch->Name());
        q = std::make_unique<db::Query>(connection.get());
        q->SetSQL("select * from ed_punten where Client_Id=:Cl and Deleted=0 order by Ident");
        q->ParamByName("Cl").SetAsInteger(42);
        q->Open();
    }
    void TearDown() override {
        q.reset();
        connection.reset();
        EditorsTest::TearDown();
    }
    // What the server holds, read on a second query.
    QStringList Stored(const QString& columns = "Tekst") {
        db::Query check(connection.get());
        check.SetSQL("select concat_ws('|', " + columns + ") v from ed_punten order by Ident");
        check.Open();
        QStringList out;
        for (; !check.Eof(); check.Next()) out << check.FieldByName("v").AsString();
        return out;
    }

    testsupport::ScratchDatabase* scratch = nullptr;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Query> q;
};

TEST_F(EditorsDbTest, InsertEditDeleteAndCancelReachTheServer) {
    // Insert, accepted: the row with its keys and text is stored; Product 99 keeps the default.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditText>([](TFEditText& f) {
        drive::Type(f.EText, "nieuw punt");
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditText->InsertItem(*q, 5, 42, "Master_Id", "Tekst", "Punt", 99));
    EXPECT_EQ(Stored("Tekst, Master_Id, Client_Id, Source_Id, Product"),
              QStringList({"bestaand|5|42|0|2", "nieuw punt|5|42|0|99"}));
    const int newIdent = q->FieldByName("Ident").AsInteger();
    EXPECT_GT(newIdent, 1);

    // Insert, cancelled: stored first, removed again.
    driver.ExpectForm<TFEditText>([](TFEditText& f) {
        drive::Type(f.EText, "weg ermee");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(FEditText->InsertItem(*q, 5, 42, "Master_Id", "Tekst", "Punt", 3));
    EXPECT_EQ(Stored(), QStringList({"bestaand", "nieuw punt"}));
    EXPECT_EQ(q->RecordCount(), 2);

    // Edit, accepted and cancelled.
    q->Locate("Ident", newIdent);
    driver.ExpectForm<TFEditText>([](TFEditText& f) {
        drive::Type(f.EText, "aangepast");
        drive::Click(f.BOK);
    }).ExpectForm<TFEditText>([](TFEditText& f) {
        drive::Type(f.EText, "niet bewaard");
        drive::Click(f.BNOK);
    });
    EXPECT_TRUE(FEditText->Edit(*q, "Tekst", "Punt"));
    EXPECT_FALSE(FEditText->Edit(*q, "Tekst", "Punt"));
    EXPECT_EQ(Stored(), QStringList({"bestaand", "aangepast"}));

    // Delete on "Ja".
    ui::ScriptedMessages msgs;
    msgs.Expect(MessageKind::Confirmation, "Punt verwijderen?", ui::mrYes);
    EXPECT_TRUE(FEditText->Delete(*q, "Punt"));
    EXPECT_EQ(Stored(), QStringList({"bestaand"}));
}

TEST_F(EditorsDbTest, DefinitionSoftDeleteKeepsTheRowAndEditRefreshesFromTheServer) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDef>([](TFEditDef& f) {
        drive::Type(f.EBegin, "b");
        drive::Type(f.EEnd, "Bravo");
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditDef->InsertItem(*q, 42, "Client_Id"));
    const int bravo = q->FieldByName("Ident").AsInteger();
    EXPECT_EQ(Stored("nr, Oms, Deleted"), QStringList({"A|Alfa|0", "B|Bravo|0"}));
    EXPECT_EQ(q->FieldByName("Oms").AsString(), "Bravo");

    ui::ScriptedMessages msgs;
    msgs.Expect(MessageKind::Confirmation, "Definitie verwijderen?", ui::mrYes);
    q->Locate("Ident", bravo);
    EXPECT_TRUE(FEditDef->SetDelete(*q));
    // Still stored, marked deleted, and out of the refreshed list.
    EXPECT_EQ(Stored("nr, Deleted"), QStringList({"A|0", "B|1"}));
    EXPECT_EQ(q->RecordCount(), 1);
}

}  // namespace
