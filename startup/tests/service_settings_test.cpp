// Tests of the four service settings dialogs and the client-portal settings.
#include "startup/portaal_instel.h"
#include "startup/service_settings.h"

#include "core/ui/settings_dialog.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/root_connection.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::drive::Click;
using ui::drive::Find;

// Drives the settings dialogs with scripted clicks and typing, then checks what reached the syspar
// row of the customer database. SetUp seeds that one row, three employees and two documents, loads
// the settings and builds four dialogs, which the tests work through with the table in Cases(). A
// form expectation goes to the ModalDriver before Edit(), because its steps run while Edit() has
// the dialog open. Results are read over a separate root connection, so they show what was stored
// and not what the program remembers. The hooks in TSettingsServices are static and shared by all
// tests, so each test sets what it needs and they are cleared afterwards.
class ServiceSettingsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // The later checks rely on these rows: employee 5 has a NaamTV and shows as "Jan de
        // Vries", 6 has none and shows as "Els Bakker", 7 is inactive. Documents 41 and 42 have
        // different names, so the shown name tells which of them is stored.
        CustomerExec(
            "delete from syspar; insert into syspar (Ident) values (1); delete from medewerkers;"
            "delete from documenten;"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Active) values (5, 'Vries', 'Jan', 'de', 1),"
            " (6, 'Bakker', 'Els', NULL, 1), (7, 'Weg', 'Oud', NULL, 0);"
            "insert into documenten (Ident, DocName, Bestand) values (41, 'bem-oud.docx', 'Temp_41.docx'),"
            " (42, 'bem-nieuw.docx', 'Temp_42.docx')");
        // The settings are loaded after the row is seeded and before the dialogs are built.
        FSettings->FirstInit(Host());
        FSettings->Init();
        wmo = std::make_unique<TFWMOSettings>();
        alg = std::make_unique<TFAlgSettings>();
        uwv = std::make_unique<TFUWVSettings>();
        job = std::make_unique<TFUWVJobSettings>();
        // Stands in for the file picker, which would otherwise wait for a user. The round-trip
        // test's store hook answers 42 for exactly this name.
        TSettingsServices::ChooseFile = [](QWidget*, const QString&, const QString&) { return QStringLiteral("bem.docx"); };
    }
    void TearDown() override {
        TSettingsServices::ChooseFile = nullptr;
        TSettingsServices::StoreBEMDocument = nullptr;
        CoreDbTest::TearDown();
    }

    // Reads one syspar value as text. The root connection is opened at the first call and kept. A
    // NULL, like a missing row, comes back as empty text, so a stored "0" and a NULL can be told
    // apart.
    QString Root(const QString& column) {
        if (!root_) root_ = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        const QVariant v = root_->Execute("select `" + column + "` from syspar").rows.value(0).value(0);
        // A date column may arrive as a date-time; only the day is kept, so it compares with text
        // such as "2026-02-02".
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate) : v.toString();
    }
    QString RowDump() {
        if (!root_) root_ = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        // NULL is written as a word, so a column that changes from NULL to empty text also changes
        // the dump.
        QStringList cells;
        for (const QVariant& v : root_->Execute("select * from syspar").rows.value(0))
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return cells.join(u'|');
    }

    TFServiceSettings* Dialog(const QString& name) {
        // Looks up by objectName, so the case table can hold plain text. An unknown name gives
        // nullptr.
        for (TFServiceSettings* d : std::initializer_list<TFServiceSettings*>{wmo.get(), alg.get(), uwv.get(), job.get()})
            if (d->objectName() == name) return d;
        return nullptr;
    }

    std::unique_ptr<TFWMOSettings> wmo;
    std::unique_ptr<TFAlgSettings> alg;
    std::unique_ptr<TFUWVSettings> uwv;
    std::unique_ptr<TFUWVJobSettings> job;

private:
    std::unique_ptr<db::Connection> root_;
};

// Check and Button are both clicked; they are kept apart because only a Check step has a state to
// verify when the dialog is opened again.
enum class Kind { Text, Check, Choice, Button };

// One action on the control with this object name. The input is the text to type or the entry to
// choose, and is ignored for Check and Button.
struct Step {
    const char* control;
    Kind kind;
    const char* input;
};

// The dialog's name serves both for the driver's expectation and for Dialog(). The stored values
// are compared as text, the way Root() returns them.
struct DialogCase {
    const char* dialog;
    const char* caption;
    QSize area;
    std::vector<Step> steps;
    std::vector<std::pair<const char*, const char*>> stored;  // column, value after accepting
};

// A Check step toggles rather than sets: it turns a box on from the seeded row, but turns
// UWVJobImport off in the cancel test, where the row starts at 1.
void Do(QWidget* root, const Step& s) {
    QWidget* w = Find<QWidget>(root, s.control);
    switch (s.kind) {
    case Kind::Text:
        ui::drive::Type(w, QString::fromUtf8(s.input));
        break;
    case Kind::Check:
    case Kind::Button:
        Click(qobject_cast<QAbstractButton*>(w));
        break;
    case Kind::Choice:
        ui::drive::Choose(qobject_cast<QComboBox*>(w), QString::fromUtf8(s.input));
        break;
    }
}

const std::vector<DialogCase>& Cases() {
    static const std::vector<DialogCase> cases{
        {"TFWMOSettings",
         "WMO/JW Instellingen",
         QSize(731, 260),
         {{"LCCheckZorg", Kind::Choice, "Jan de Vries"},
          {"EWMOEvalPeriode", Kind::Text, "6"},
          {"ECBSCorrNr", Kind::Text, "CBS-7"},
          {"EAGBCode", Kind::Text, "12345678"},
          {"CBOZLOnderstLevel", Kind::Check, ""},
          {"BBEMSave", Kind::Button, ""}},
         {{"CheckZorgId", "5"},
          {"WMOEvalPeriode", "6"},
          {"CBSCorrNr", "CBS-7"},
          {"AGBCode", "12345678"},
          {"OZLOnderstLevel", "1"},
          {"BEMTemp_Id", "42"}}},
        {"TFAlgSettings", "Algemeen traject Instellingen", QSize(605, 144), {{"CBAlgNoPrint", Kind::Check, ""}},
         {{"AlgNoPrint", "1"}}},
        {"TFUWVSettings", "UWV re-integratie Instellingen", QSize(605, 144),
         {{"LCCheckUWV", Kind::Choice, "Els Bakker"}}, {{"CheckUWVId", "6"}}},
        {"TFUWVJobSettings",
         "UWV jobcoaching Instellingen",
         QSize(657, 214),
         {{"CBUWVJobImport", Kind::Check, ""},
          {"EUWVJobUser", Kind::Text, "coach"},
          {"EUWVJobPw", Kind::Text, "geheim-42"},
          {"DTUWVJobStart", Kind::Text, "02-02-2026"}},
         {{"UWVJobImport", "1"}, {"UWVJobUser", "coach"}, {"UWVJobPw", "geheim-42"}, {"UWVJobStartDate", "2026-02-02"}}},
    };
    return cases;
}

TEST_F(ServiceSettingsTest, EachDialogRoundTripsItsSettings) {
    // Any name other than the picked one gives 0, the answer for a failed store, so a wrong file
    // name shows up as a BEMTemp_Id that is not 42.
    TSettingsServices::StoreBEMDocument = [](const QString& file) { return file == "bem.docx" ? 42 : 0; };
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.dialog);
        TFServiceSettings* d = Dialog(c.dialog);
        ASSERT_NE(d, nullptr);
        ui::ModalDriver driver;
        driver.Expect(c.dialog, [&](ui::Form& f) {
            EXPECT_EQ(f.windowTitle(), c.caption);
            EXPECT_EQ(f.size(), c.area);
            for (const Step& s : c.steps) Do(&f, s);
            Click(d->BOK);
        });
        EXPECT_TRUE(d->Edit());
        for (const auto& [column, value] : c.stored) EXPECT_EQ(Root(column), value) << column;
    }
    EXPECT_EQ(job->EUWVJobPw->echoMode(), QLineEdit::Password);
    // The name belongs to document 42 and is not the picked "bem.docx", so it was looked up from
    // the stored id.
    EXPECT_EQ(wmo->EBEMName->text(), "bem-nieuw.docx");

    // Stored values load back into the check boxes and the date.
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.dialog);
        ui::ModalDriver driver;
        driver.Expect(c.dialog, [&](ui::Form& f) {
            for (const Step& s : c.steps) {
                if (s.kind == Kind::Check) {
                    EXPECT_TRUE(Find<QCheckBox>(&f, s.control)->isChecked()) << s.control;
                }
            }
            if (&f == job.get()) {
                EXPECT_EQ(job->DTUWVJobStart->text(), "02-02-2026");
            }
            // The second round only looks; it closes with BNOK, for which Edit() returns false.
            Click(Dialog(c.dialog)->BNOK);
        });
        EXPECT_FALSE(Dialog(c.dialog)->Edit());
    }
}

TEST_F(ServiceSettingsTest, CancelLeavesTheRowAsItWas) {
    // Each of these values differs from what the steps enter or toggle, for example 7 against 5
    // and 41 against 42, so a write that slips through changes the dump.
    CustomerExec("update syspar set CheckZorgId=7, BEMTemp_Id=41, CheckUWVId=5, UWVJobUser='oud', UWVJobImport=1");
    const QString before = RowDump();
    // The upload itself succeeds here, and cancelling must still leave BEMTemp_Id at 41.
    TSettingsServices::StoreBEMDocument = [](const QString&) { return 42; };
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.dialog);
        ui::ModalDriver driver;
        driver.Expect(c.dialog, [&](ui::Form& f) {
            for (const Step& s : c.steps) Do(&f, s);
            Click(Dialog(c.dialog)->BNOK);
        });
        EXPECT_FALSE(Dialog(c.dialog)->Edit());
        // Compared after each dialog, so the trace names the one that wrote.
        EXPECT_EQ(RowDump(), before);
    }
    // The inactive employee still shows as the stored checker; a failed document store and the
    // clear buttons behave as their names say.
    TSettingsServices::StoreBEMDocument = [](const QString&) { return 0; };
    ui::ModalDriver driver;
    driver.Expect("TFWMOSettings", [&](ui::Form& f) {
        EXPECT_EQ(wmo->LCCheckZorg->currentText(), "Oud Weg");
        EXPECT_EQ(wmo->EBEMName->text(), "bem-oud.docx");
        Click(wmo->BBEMSave);  // the upload fails: the old form stays
        EXPECT_EQ(wmo->EBEMName->text(), "bem-oud.docx");
        Click(&f, "LCCheckZorgClear");
        Click(wmo->BOK);
    });
    EXPECT_TRUE(wmo->Edit());
    // A cleared choice is stored as 0 and not as NULL, which Root() would return as empty text.
    EXPECT_EQ(Root("CheckZorgId"), "0");
    // Accepting after the failed upload keeps the old document id; the 0 from the store hook must
    // not be saved.
    EXPECT_EQ(Root("BEMTemp_Id"), "41");
    driver.Expect("TFWMOSettings", [&](ui::Form&) {
        Click(wmo->BBEMClear);
        EXPECT_EQ(wmo->EBEMName->text(), bemform::NotFilled);
        Click(wmo->BOK);
    });
    EXPECT_TRUE(wmo->Edit());
    EXPECT_EQ(Root("BEMTemp_Id"), "0");
}

// ---------------------------------------------------------------------------------------------
// Client portal: no cancel, whatever the lists show when the window closes is stored.

TEST_F(ServiceSettingsTest, PortalLevelsAreStoredHoweverTheWindowCloses) {
    // One dialog object serves all the rounds, so each opening has to show the current levels and
    // not those of the round before.
    TFPortaalInstel dialog;
    // Holds a way to close the window, the entries to choose and the levels they must store. A
    // level is the number of the entry, counted from 0: "Geen documenten" is 0, "Documenten lezen"
    // 1, "Documenten lezen en aanbieden" 2.
    struct Close {
        const char* name;
        std::function<void(TFPortaalInstel&)> close;
        const char *doc, *afspraken, *taken;
        const char *storedDoc, *storedAfspraken, *storedTaken;
    };
    // The second round chooses another level in each list, so 2, 1, 1 becomes 0, 2, 0 and values
    // left from the first round cannot pass.
    const std::vector<Close> closes{
        {"Sluiten", [](TFPortaalInstel& f) { Click(f.BClose); }, "Documenten lezen en aanbieden", "Afspraken zien",
         "Taken zien en gereed melden", "2", "1", "1"},
        {"close button", [](TFPortaalInstel& f) { ui::drive::CloseWindow(&f); }, "Geen documenten",
         "Afspraken zien en bevestigen", "Geen taken", "0", "2", "0"},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        driver.ExpectForm<TFPortaalInstel>([&](TFPortaalInstel& f) {
            EXPECT_EQ(f.windowTitle(), "Cliëntportaal instellingen");
            ui::drive::Choose(f.CBDoc, c.doc);
            ui::drive::Choose(f.CBAfspraken, c.afspraken);
            ui::drive::Choose(f.CBTaken, c.taken);
            c.close(f);
        });
        dialog.Edit();
        EXPECT_EQ(Root("cp_Doc"), c.storedDoc);
        EXPECT_EQ(Root("cp_Afspraken"), c.storedAfspraken);
        EXPECT_EQ(Root("cp_Taken"), c.storedTaken);
    }

    // The stored levels are shown; a level outside a list shows nothing and stays as it was.
    CustomerExec("update syspar set cp_Doc=1, cp_Afspraken=0, cp_Taken=5");
    // The row was changed outside the program, so the settings are loaded again before the dialog
    // shows them.
    FSettings->Init();
    int managed = 0;
    // The hook counts through a reference to a local variable, so it is cleared before the test
    // returns.
    TSettingsServices::EditCPAccounts = [&] { ++managed; };
    ui::ModalDriver driver;
    driver.ExpectForm<TFPortaalInstel>([&](TFPortaalInstel& f) {
        EXPECT_EQ(f.CBDoc->currentText(), "Documenten lezen");
        EXPECT_EQ(f.CBAfspraken->currentText(), "Geen afspraken");
        EXPECT_EQ(f.CBTaken->currentIndex(), -1);
        Click(f.BBeheer);
        Click(f.BClose);
    });
    dialog.Edit();
    TSettingsServices::EditCPAccounts = nullptr;
    EXPECT_EQ(managed, 1);
    EXPECT_EQ(Root("cp_Doc"), "1");
    // Closing stores the lists, but one without a selection must not overwrite its level with 0 or
    // -1.
    EXPECT_EQ(Root("cp_Taken"), "5");
}

}  // namespace
