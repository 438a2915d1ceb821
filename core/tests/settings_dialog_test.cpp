// Tests of the settings dialog, the logo editor and the satisfaction results list.
#include "core/procs/com_proc.h"
#include "core/ui/edit_logo.h"
#include "core/ui/edit_nr_text.h"
#include "core/ui/kto_results.h"
#include "core/procs/select_regio.h"
#include "core/ui/settings_dialog.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/root_connection.h"
#include "documents/mail/email.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUuid>

#include <functional>

namespace {

using coretest::Count;
using ui::drive::Click;
using ui::drive::Find;

// The fixture fills the one settings row and the tables behind the look-ups, then creates the
// global forms that the dialog can open. Tests drive the real dialog through RunDialog and check
// the outcome with Root or RowDump, which read over a separate link and so see what is stored, not
// what the dialog holds. Pickers outside the dialog are replaced through the hooks of
// TSettingsServices.
class SettingsDialogTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside a helper ends only that helper; the wrapper makes it end SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Employee 7 is inactive and employee 8 belongs to group 11, which reaches only region 2.
        // Both should be left out of the employee look-ups unless the settings row names them.
        CustomerExec(
            "delete from syspar; insert into syspar (Ident) values (1); delete from logos; delete from ktores;"
            "delete from medewerkers; delete from opdrachtgevers;"
            "delete from regios; delete from groep_regios;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (10, 1), (11, 2);"
            // The user works in Noord (group 10); Piet only in Zuid.
            "insert into medewerkers (Ident, Naam, Roepnaam, Active, Groep_Id) values (5, 'Vries', 'Jan', 1, 10), "
            "(6, 'Bakker', 'Els', 1, 10), (7, 'Weg', 'Oud', 0, 10), (8, 'Zuid', 'Piet', 1, 11);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (3, 'UWV Amsterdam', 1), (4, 'UWV Breda', 1);");
        FData->QOpdr->Close();
        FUser->UserData.Ident = 5;
        FUser->UserData.GroepId = 10;
        FObj_Regio = new TFObj_Regio;
        FSettings->FirstInit(Host());
        FSettings->Init();
        FEditLogo = new TFEditLogo;
        FKTOResults = new TFKTOResults;
        FEditNrText = new TFEditNrText;
        // Takes the place of the file dialog. It reads chosenFile at the moment of the call, so a
        // test can change the file between two openings.
        TSettingsServices::ChooseFile = [this](QWidget*, const QString&, const QString&) { return chosenFile; };
    }
    // The hooks are static and hold pointers into the test, so they are cleared first; left in
    // place they would outlive it. The globals are set to null after the delete for the same
    // reason.
    void TearDown() override {
        TSettingsServices::ChooseFile = nullptr;
        TSettingsServices::SelectOpdrachtgever = nullptr;
        delete FEditNrText;
        FEditNrText = nullptr;
        delete FKTOResults;
        FKTOResults = nullptr;
        delete FEditLogo;
        FEditLogo = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // A column as stored, over a root link of this test.
    QVariant Root(const QString& column, const QString& table = QStringLiteral("syspar")) {
        // The link is opened at first use and kept for the rest of the test, so tests that read
        // nothing don't open it.
        if (!root_) root_ = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        // The back quotes are needed for column names such as BTW%.
        const db::Result r = root_->Execute("select `" + column + "` from " + table);
        // Reads the first row only, which is enough for tables with one row. Without a row the
        // result is a null value, the same as for an empty column, so tests that care about the
        // difference count the rows too.
        return r.rows.value(0).value(0);
    }
    QString RootText(const QString& column) { return Root(column).toString(); }
    // The whole settings row as text, to compare before and after.
    QString RowDump() {
        if (!root_) root_ = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        const db::Result r = root_->Execute("select * from syspar");
        QStringList cells;
        // NULL gets its own text, so a column that goes from NULL to an empty string counts as a
        // change.
        for (const QVariant& v : r.rows.value(0)) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return cells.join(u'|');
    }

    // Runs the settings dialog with this handler; the dialog's result.
    bool RunDialog(const std::function<void(TFSettings&)>& handler) {
        // Edit returns only after the dialog has closed, so the handler must be queued first and
        // must close the dialog itself by a button or the close box. The result is true when the
        // dialog was accepted.
        ui::ModalDriver driver;
        driver.ExpectForm<TFSettings>([&](TFSettings& f) { handler(f); });
        return FSettings->Edit();
    }

    // Brings the tab holding w to the front, as the user would before using it.
    static void ShowTab(TFSettings& f, QWidget* w) {
        // A widget that lies on none of these pages, such as the buttons below the tabs, leaves
        // the current tab as it is.
        for (QWidget* page : {f.Dlg->TSBedrijf, f.Dlg->TSProgramma, f.Dlg->TSAlgemeen, f.Dlg->TSFacturen,
                              f.Dlg->TSWMO, f.Dlg->TSTraject, f.Dlg->TSUWV, f.Dlg->TSUWVJob})
            if (page->isAncestorOf(w)) f.Dlg->PageControl1->SetCurrentPage(page);
    }
    template <class T>
    static T* Control(TFSettings& f, const QString& name) {
        // The first search only serves to bring the right tab forward; the caller gets what Find
        // returns after that. When nothing has this name no tab changes and the outcome is left to
        // Find.
        T* w = f.findChild<T*>(name);
        if (w) ShowTab(f, w);
        return Find<T>(&f, name);
    }

    // A picture file of a few kilobytes (noise does not compress), as PNG or JPEG.
    QString PictureFile(const char* format, const QSize& size) {
        // Noise keeps the file large after compression, so the tests store a picture of realistic
        // size. The mask sets the top byte of each pixel, which makes it opaque.
        QImage img(size, QImage::Format_RGB32);
        auto* rng = QRandomGenerator::global();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, rng->generate() | 0xFF000000u);
        // The name depends only on the format, so a second picture of the same format overwrites
        // the first.
        const QString path = QDir::current().filePath(QStringLiteral("logo.") + QString::fromLatin1(format).toLower());
        EXPECT_TRUE(img.save(path, format));
        return path;
    }

    // The path that the replaced file dialog hands back, set by a test before it clicks the open
    // button.
    QString chosenFile;

private:
    // Opened by Root or RowDump, whichever comes first, and shared by both.
    std::unique_ptr<db::Connection> root_;
};

// ---------------------------------------------------------------------------------------------
// Every setting of the dialog round-trips: typed or chosen in its control, stored in its column.

enum class Kind { Text, Check, Choice, Lookup };

// One row ties a control to the column it must end up in. A new setting in the dialog needs a row
// here to be covered.
struct FieldCase {
    const char* control;
    Kind kind;
    const char* input;  // typed text, the choice's text; unused for a check box (clicked once)
    const char* column;
    const char* stored;  // as the database gives it back (dates: the leading part)
};

// Enters one value the way its kind of control takes it. A check box is clicked once, so it ends
// as the opposite of what was loaded.
void Apply(TFSettings& f, QWidget* w, Kind kind, const QString& input) {
    switch (kind) {
    case Kind::Text:
        ui::drive::Type(w, input);
        break;
    case Kind::Check:
        Click(qobject_cast<QAbstractButton*>(w));
        break;
    case Kind::Choice:
    case Kind::Lookup:
        ui::drive::Choose(qobject_cast<QComboBox*>(w), input);
        break;
    }
    // Moving the focus away makes the control finish its edit, as it would for a user who goes on
    // to the next field.
    ui::drive::Focus(f.Dlg->BOK);
}

TEST_F(SettingsDialogTest, EverySettingRoundTripsToItsColumn) {
    // What is typed often differs from what is stored. A decimal comma becomes a point (46,5 is
    // stored as 46.5), a date is turned round (01-03-2025 becomes 2025-03-01), a look-up stores
    // the key (Els Bakker is 6) and a choice stores a number (XXXX is 4). The check boxes start
    // unchecked on the new settings row, so one click must store 1.
    const std::vector<FieldCase> cases{
        {"EBdrNaam", Kind::Text, "Zorg & Co", "BdrNaam", "Zorg & Co"},
        {"EBdrAdres", Kind::Text, "Dorpsstraat 1", "BdrAdres", "Dorpsstraat 1"},
        {"EBdrPC", Kind::Text, "1234 AB", "BdrPC", "1234 AB"},
        {"EBdrPlaats", Kind::Text, "Ede", "BdrPlaats", "Ede"},
        {"EBdrPostAdres", Kind::Text, "Postbus 9", "BdrPostAdres", "Postbus 9"},
        {"EBdrTel", Kind::Text, "0318-123456", "BdrTel", "0318-123456"},
        {"EBdrEMail", Kind::Text, "info@zorg.nl", "BdrEMail", "info@zorg.nl"},
        {"EBdrWebSite", Kind::Text, "zorg.nl", "BdrWebSite", "zorg.nl"},
        {"EKvKNummer", Kind::Text, "12345678", "KvKNummer", "12345678"},
        {"EVAT", Kind::Text, "NL001234567B01", "VAT", "NL001234567B01"},
        {"EBdrBankRek", Kind::Text, "NL91ABNA0417164300", "BdrBankRek", "NL91ABNA0417164300"},
        {"EPWPeriod", Kind::Text, "90", "PWPeriod", "90"},
        {"ELogInTimeOut", Kind::Text, "15", "LogInTimeOut", "15"},
        {"CBSaveUser", Kind::Check, "", "SaveUser", "1"},
        {"LCSignature", Kind::Lookup, "Jan Vries", "SignatureId", "5"},
        {"LCMIM", Kind::Lookup, "Els Bakker", "MIM_Id", "6"},
        {"EWerkWekenPerJaar", Kind::Text, "46,5", "WerkWekenPerJaar", "46.5"},
        {"CBMedwDecl", Kind::Check, "", "MedwDeclaraties", "1"},
        {"EKMVergoeding", Kind::Text, "0,23", "KMVergoeding", "0.23"},
        {"EEMailHost", Kind::Text, "smtp.zorg.nl", "EMailHost", "smtp.zorg.nl"},
        {"EEMailPort", Kind::Text, "587", "EMailPort", "587"},
        {"EEMailUser", Kind::Text, "mailer", "EMailUser", "mailer"},
        {"EEMailPW", Kind::Text, "s3cret!", "EMailPW", "s3cret!"},
        {"EEMailAdres", Kind::Text, "noreply@zorg.nl", "EMailAdres", "noreply@zorg.nl"},
        // A typed full stop before one digit is the decimal separator.
        {"EBTW", Kind::Text, "21.5", "BTW%", "21.5"},
        {"EFactVoet", Kind::Text, "Betaling binnen 30 dagen", "FactVoet", "Betaling binnen 30 dagen"},
        {"EFactHer1", Kind::Text, "14", "FactHer1", "14"},
        {"EFactHer2", Kind::Text, "28", "FactHer2", "28"},
        {"EFactHer3", Kind::Text, "42", "FactHer3", "42"},
        {"CBJaar", Kind::Choice, "JJ", "FactJaar", "2"},
        {"EFactSep", Kind::Text, "-", "FactSep", "-"},
        {"CBCijfers", Kind::Choice, "XXXX", "FactDigits", "4"},
        {"EBoekhoudEMail", Kind::Text, "boekhouding@zorg.nl", "BoekhoudEMail", "boekhouding@zorg.nl"},
        {"CBBoekhoudUBL", Kind::Check, "", "BoekhoudUBL", "1"},
        {"CBBoekhoudPDF", Kind::Check, "", "BoekhoudPDF", "1"},
        {"CBFactLogo", Kind::Check, "", "FactLogo", "1"},
        {"EVecozo_Cert", Kind::Text, "C-123", "Vecozo_Cert", "C-123"},
        {"DTVecozoVanaf", Kind::Text, "01-03-2025", "Vecozo_Vanaf", "2025-03-01"},
        {"ECBSCorrNr", Kind::Text, "CBS-9", "CBSCorrNr", "CBS-9"},
        {"EAGBCode", Kind::Text, "98765432", "AGBCode", "98765432"},
        {"CBVecozoRol", Kind::Choice, "Instelling", "Vecozo_Rol", "2"},
        {"CBVecozoWMO", Kind::Check, "", "Vecozo_WMO", "1"},
        {"CBVecozoJW", Kind::Check, "", "Vecozo_JW", "1"},
        {"CBOZLOnderstLevel", Kind::Check, "", "OZLOnderstLevel", "1"},
        {"CBAlgNoPrint", Kind::Check, "", "AlgNoPrint", "1"},
        {"LCUWVOpdr", Kind::Lookup, "UWV Breda", "UWVOpdr_Id", "4"},
        {"EUWVOpdrachtPer", Kind::Text, "30", "UWVOpdrachtPer", "30"},
        {"EUWVBeschikkingPer", Kind::Text, "40", "UWVBeschikkingPer", "40"},
        {"EUWVBijstelPer", Kind::Text, "50", "UWVBijstelPer", "50"},
        {"CBUWVJobImport", Kind::Check, "", "UWVJobImport", "1"},
        {"EUWVJobUser", Kind::Text, "jobcoach", "UWVJobUser", "jobcoach"},
        {"EUWVJobPw", Kind::Text, "portaal-geheim", "UWVJobPw", "portaal-geheim"},
        {"DTUWVJobStart", Kind::Text, "15-01-2026", "UWVJobStartDate", "2026-01-15"},
    };
    const bool accepted = RunDialog([&](TFSettings& f) {
        EXPECT_EQ(f.windowTitle(), "Programma instellingen");
        EXPECT_EQ(f.Dlg->PageControl1->CurrentPage(), f.Dlg->TSBedrijf);
        // The two secrets are never shown in the clear.
        EXPECT_EQ(f.Dlg->EEMailPW->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.Dlg->EUWVJobPw->echoMode(), QLineEdit::Password);
        // All fields are filled in one opening of the dialog, so a control that overwrites the
        // column of another is caught as well.
        for (const FieldCase& c : cases) {
            SCOPED_TRACE(c.control);
            QWidget* w = Control<QWidget>(f, QString::fromLatin1(c.control));
            Apply(f, w, c.kind, QString::fromUtf8(c.input));
        }
        // The kilometre panel follows its check box.
        EXPECT_TRUE(f.Dlg->PKM->isVisibleTo(f.Dlg->TSAlgemeen));
        Click(f.Dlg->BOK);
    });
    EXPECT_TRUE(accepted);
    for (const FieldCase& c : cases) {
        const QVariant v = Root(QString::fromLatin1(c.column));
        // Brings the value into the form of the table above. Dates become ISO text; decimal
        // columns go through a double, which drops trailing zeros, so 21.50 and 21.5 compare
        // equal.
        const QString stored = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate)
                               : v.typeId() == QMetaType::Double || QString(c.column).contains("Vergoeding") ||
                                       QString(c.column) == "BTW%" || QString(c.column) == "WerkWekenPerJaar"
                                   ? QString::number(v.toDouble())
                                   : v.toString();
        // Only the beginning is compared, because a date column can come back with a time after
        // the date.
        EXPECT_TRUE(stored.startsWith(QString::fromUtf8(c.stored)))
            << c.column << " stored as " << stored.toStdString();
    }
}

// The two employee look-ups offer the active employees of the user's regions; a stored employee
// from elsewhere still shows as stored.
TEST_F(SettingsDialogTest, EmployeeLookupsListTheEmployeesOfTheUsersRegions) {
    // Piet works only in region 2, outside the reach of the user, and is now the stored choice of
    // LCMIM.
    CustomerExec("update syspar set MIM_Id=8");
    RunDialog([&](TFSettings& f) {
        for (const char* name : {"LCSignature", "LCMIM"}) {
            auto* combo = Find<QComboBox>(&f, name);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
            // Blank entries are ignored, so the comparison is about the employees alone.
            items.removeAll(QString());
            // Piet appears in both look-ups although only one of them stores him. The inactive
            // employee 7 is in neither, as no setting names him here.
            EXPECT_EQ(items, QStringList({"Els Bakker", "Jan Vries", "Piet Zuid"})) << name;
        }
        EXPECT_EQ(Find<QComboBox>(&f, "LCMIM")->currentText(), "Piet Zuid");
        Click(f.Dlg->BNOK);
    });
    // With the stored key gone Piet must disappear at the next opening, which shows that the list
    // is built again each time.
    CustomerExec("update syspar set MIM_Id=0");
    RunDialog([&](TFSettings& f) {
        auto* combo = Find<QComboBox>(&f, "LCSignature");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        items.removeAll(QString());
        EXPECT_EQ(items, QStringList({"Els Bakker", "Jan Vries"}));
        Click(f.Dlg->BNOK);
    });
}

// The controls that are loaded by hand show the stored values, and write them back normalised.
TEST_F(SettingsDialogTest, StoredValuesLoadIntoTheControlsAndNormaliseOnAccept) {
    // The values are picked to need care on loading: 7 digits is more than the list offers,
    // SaveUser is 2 where the box knows only on and off, and SignatureId names an inactive
    // employee.
    CustomerExec(
        "update syspar set FactJaar=4, FactDigits=7, Vecozo_Rol=1, SaveUser=2, BoekhoudPDF=0, MedwDeclaraties=0,"
        " OZLOndersteuning2=1, NoOZLProgress=1, UWVOpdr_Id=3, SignatureId=7, FactSep='.'");
    const bool accepted = RunDialog([&](TFSettings& f) {
        struct Shown {
            const char* combo;
            const char* text;
        };
        // Seven digits shows as XXXXX, the longest choice. LCUWVOpdr and LCUWVJobOpdr both show
        // employer 3, because they share the column UWVOpdr_Id. The inactive employee 7 still
        // appears by name as the stored signature.
        for (const Shown& s : {Shown{"CBJaar", "JJJJ"}, Shown{"CBCijfers", "XXXXX"}, Shown{"CBVecozoRol", "Praktijk"},
                               Shown{"LCUWVOpdr", "UWV Amsterdam"}, Shown{"LCUWVJobOpdr", "UWV Amsterdam"},
                               Shown{"LCSignature", "Oud Weg"}})
            EXPECT_EQ(Find<QComboBox>(&f, s.combo)->currentText(), s.text) << s.combo;
        EXPECT_TRUE(f.Dlg->CBSaveUser->isChecked());  // any value other than 0
        EXPECT_FALSE(f.Dlg->CBBoekhoudPDF->isChecked());
        // MedwDeclaraties is 0, so the kilometre panel is hidden; the round trip test covers the
        // other state.
        EXPECT_FALSE(f.Dlg->PKM->isVisibleTo(f.Dlg->TSAlgemeen));
        // The newer OZL page shows the progress switch instead of the level switch.
        EXPECT_FALSE(f.Dlg->CBOZLOnderstLevel->isVisibleTo(f.Dlg->TSWMO));
        EXPECT_TRUE(f.Dlg->CBNoOZLProgress->isVisibleTo(f.Dlg->TSWMO));
        EXPECT_TRUE(f.Dlg->CBNoOZLProgress->isChecked());
        EXPECT_EQ(f.Dlg->EBEMName->text(), bemform::NotFilled);
        Click(f.Dlg->BOK);
    });
    EXPECT_TRUE(accepted);
    // Nothing was touched in the dialog, so each difference comes from loading and saving: 7
    // digits is stored as 5 and SaveUser 2 as 1, while values that were already regular stay the
    // same.
    EXPECT_EQ(RootText("FactJaar"), "4");
    EXPECT_EQ(RootText("FactDigits"), "5");
    EXPECT_EQ(RootText("Vecozo_Rol"), "1");
    EXPECT_EQ(RootText("SaveUser"), "1");
    EXPECT_EQ(RootText("NoOZLProgress"), "1");
    EXPECT_EQ(RootText("UWVOpdr_Id"), "3");
}

TEST_F(SettingsDialogTest, SeparatorWithSlashIsRefusedAndTheDialogStaysOpen) {
    messages->Expect(ui::MessageKind::Confirmation,
                     "In de factuurformaat scheiding mag het teken \"/\" niet voorkomen", ui::mrOk);
    const bool accepted = RunDialog([&](TFSettings& f) {
        ui::drive::Type(Control<QLineEdit>(f, "EFactSep"), "/");
        Click(f.Dlg->BOK);
        // The refusal must not close the dialog, and the same opening must accept a corrected
        // separator.
        EXPECT_TRUE(f.isVisible());
        ui::drive::Type(Control<QLineEdit>(f, "EFactSep"), "-");
        Click(f.Dlg->BOK);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(RootText("FactSep"), "-");
}

// Each e-mail field takes an address or nothing; anything else is refused in Dutch, with the
// field shown and focused, and nothing is stored until it is mended.
TEST_F(SettingsDialogTest, AnEMailFieldTakesOnlyAnAddress) {
    struct Case {
        const char* control;
        const char* column;
        const char* typed;
        bool refused;
    };
    // Each refused text breaks an address in its own way: no at sign, a domain without a dot, a
    // space, two at signs, two dots in a row. An empty text is accepted and clears the column, and
    // a hyphen in the domain is allowed.
    const Case cases[] = {
        {"EEMailAdres", "EMailAdres", "geen-email", true},
        {"EEMailAdres", "EMailAdres", "info@zorg", true},
        {"EEMailAdres", "EMailAdres", "in fo@zorg.nl", true},
        {"EBdrEMail", "BdrEMail", "info@@zorg.nl", true},
        {"EBoekhoudEMail", "BoekhoudEMail", "boekhouding@zorg..nl", true},
        {"EEMailAdres", "EMailAdres", "", false},
        {"EBoekhoudEMail", "BoekhoudEMail", "fin.admin@zorg-groep.nl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.typed + "\"");
        // Every round starts from a known address, so a refused text can be told from one that was
        // stored, and clearing the field is a real change.
        CustomerExec(QString("update syspar set %1 = 'oud@zorg.nl'").arg(c.column));
        if (c.refused)
            messages->Expect(ui::MessageKind::Error, QString("\"%1\" is geen geldig e-mailadres.").arg(c.typed), ui::mrOk);
        const bool accepted = RunDialog([&](TFSettings& f) {
            auto* edit = Control<QLineEdit>(f, c.control);
            ui::drive::Type(edit, c.typed);
            Click(f.Dlg->BOK);
            // An accepted address has closed the dialog with the click on BOK, so there is nothing
            // left to check or cancel.
            if (!c.refused) return;
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(edit->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), edit);
            // Read while the dialog is still open: the refusal must come before anything is
            // written.
            EXPECT_EQ(RootText(c.column), "oud@zorg.nl");
            Click(f.Dlg->BNOK);
        });
        EXPECT_EQ(accepted, !c.refused);
        EXPECT_EQ(messages->Pending(), 0);
        // The refused rounds end with a cancel and keep the old address; the others hold exactly
        // what was typed.
        EXPECT_EQ(RootText(c.column), c.refused ? "oud@zorg.nl" : c.typed);
    }
}

TEST_F(SettingsDialogTest, LettersInANumberFieldAreRefusedInDutchAndTheDialogStaysOpen) {
    // The data layer's own text ("... is not a valid integer value for field 'PWPeriod'") is
    // logged, not shown.
    messages->Expect(ui::MessageKind::Error, "\"abc\" is geen geldig geheel getal.", ui::mrOk);
    QStringList logged;
    // SetErrorLog returns the logger that was active, which has to be put back at the end of the
    // test.
    const ui::ErrorLog previous = ui::SetErrorLog([&](const QString& t) { logged << t; });
    const bool accepted = RunDialog([&](TFSettings& f) {
        // The first click on BOK must be refused and the second accepted, within the same opening
        // of the dialog.
        ui::drive::Type(Control<QLineEdit>(f, "EPWPeriod"), "abc");
        Click(f.Dlg->BOK);
        EXPECT_TRUE(f.isVisible());
        ui::drive::Type(Control<QLineEdit>(f, "EPWPeriod"), "60");
        Click(f.Dlg->BOK);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(RootText("PWPeriod"), "60");
    // Put back before the ASSERT below: a fatal failure would leave the test at once, with a
    // logger still pointing at the local list.
    ui::SetErrorLog(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("'abc' is not a valid integer value for field 'PWPeriod'"))
        << logged.first().toStdString();
}

// Whatever happens in the dialog, "Annuleren" and the close button leave the stored row as it
// was: typed fields, clicked boxes, cleared look-ups and a cancelled commissioner pick.
TEST_F(SettingsDialogTest, CancelOrAPickerCancelLeavesTheRowAsItWas) {
    // The fields that the handler changes start with values of their own, so a write that slips
    // through is visible in the row.
    CustomerExec("update syspar set BdrNaam='Oud', UWVOpdr_Id=3, SignatureId=5, SaveUser=1, FactJaar=2");
    const QString before = RowDump();
    int picks = 0;
    // Stands in for the picker of commissioners. A result of 0 means that the user cancelled; the
    // counter proves that the button really called it.
    TSettingsServices::SelectOpdrachtgever = [&] {
        ++picks;
        return 0;
    };
    struct Ending {
        const char* name;
        std::function<void(TFSettings&)> close;
    };
    const std::vector<Ending> endings{
        {"Annuleren", [](TFSettings& f) { Click(f.Dlg->BNOK); }},
        {"close button", [](TFSettings& f) { ui::drive::CloseWindow(&f); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        // Changes one control of each sort before closing: a text, a check box, a cleared look-up,
        // a choice and a pick. None of them may reach the row.
        const bool accepted = RunDialog([&](TFSettings& f) {
            ui::drive::Type(Control<QLineEdit>(f, "EBdrNaam"), "Nieuw");
            Click(Control<QCheckBox>(f, "CBSaveUser"));
            Click(Control<QPushButton>(f, "BClearSignature"));
            ui::drive::Choose(Control<QComboBox>(f, "CBJaar"), "JJJJ");
            Click(Control<QPushButton>(f, "LCUWVOpdrSelect"));
            e.close(f);
        });
        EXPECT_FALSE(accepted);
        // The entire row is compared, so a change in a column that the handler never touched is
        // found too.
        EXPECT_EQ(RowDump(), before);
    }
    EXPECT_EQ(picks, 2);

    // A cancelled pick keeps the commissioner also when the dialog is accepted; a real pick
    // and the clear button change it.
    RunDialog([&](TFSettings& f) {
        // The hook still returns 0 here. The commissioner must stay as it was, both on the screen
        // and after BOK.
        Click(Control<QPushButton>(f, "LCUWVJobOpdrSelect"));
        EXPECT_EQ(f.Dlg->LCUWVJobOpdr->currentText(), "UWV Amsterdam");
        Click(f.Dlg->BOK);
    });
    EXPECT_EQ(RootText("UWVOpdr_Id"), "3");
    // From here on the picker yields a real key, so the combo must follow at once and BOK must
    // store it.
    TSettingsServices::SelectOpdrachtgever = [] { return 4; };
    RunDialog([&](TFSettings& f) {
        Click(Control<QPushButton>(f, "LCUWVOpdrSelect"));
        EXPECT_EQ(f.Dlg->LCUWVOpdr->currentText(), "UWV Breda");
        Click(f.Dlg->BOK);
    });
    EXPECT_EQ(RootText("UWVOpdr_Id"), "4");
    RunDialog([&](TFSettings& f) {
        // Clears through the button of the other look-up. Both write UWVOpdr_Id, which becomes 0
        // and not NULL.
        Click(Control<QPushButton>(f, "LCUWVJobOpdrClear"));
        Click(f.Dlg->BOK);
    });
    EXPECT_EQ(RootText("UWVOpdr_Id"), "0");
}

// ---------------------------------------------------------------------------------------------
// The test e-mail goes out in the background with the account as typed, unsaved, while the
// dialog stays usable; cancelling afterwards stores nothing, and neither the log nor a message
// shows the password.

class SettingsMailTest : public SettingsDialogTest {
protected:
    // Adds the mail part on top of the settings fixture: a CA entry in the installation file and
    // the global FEmail, in that order.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("smtp");
        // The installation names the CA of the mail server.
        QFile ini(TFInstallSettings::FileName());
        // Opened for appending so that the settings already in the file are kept.
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(("\n[Mail]\nCaFile=" + testsupport::TestEnv::Get().Value("ORVAT_SMTP_CA") + "\n").toUtf8());
        ini.close();
        // Created after the file is closed, so the CA entry is already on disk.
        FEmail = new TFEmail;
    }
    void TearDown() override {
        delete FEmail;
        FEmail = nullptr;
        SettingsDialogTest::TearDown();
    }
    // The dialog's event loop runs on while the mail travels.
    static void WaitForMail() {
        // Runs the event loop in short slices until nothing is pending, with a limit of 30
        // seconds. When the limit is reached the expectation below fails and the test goes on
        // instead of hanging.
        const QDeadlineTimer deadline(30000);
        while (FEmail->Pending() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(FEmail->Pending(), 0);
    }
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();

    // The stored messages addressed to this recipient.
    QList<QByteArray> Delivered(const QString& to) const {
        // Searches the raw text of each stored message for the address. The folder can also hold
        // mail of other tests, so callers must use an address that occurs nowhere else.
        QList<QByteArray> found;
        const QDir dir(env.Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray raw = file.readAll();
            if (raw.contains(to.toUtf8())) found << raw;
        }
        return found;
    }

    // Fills in the account in the dialog only; nothing is saved. The password is a parameter so
    // that a test can give a wrong one.
    void TypeAccount(TFSettings& f, const QString& password) {
        const QList<QPair<const char*, QString>> account{
            {"EEMailHost", env.Value("ORVAT_SMTP_HOST")},
            {"EEMailPort", env.Value("ORVAT_SMTP_PORT")},
            {"EEMailUser", env.Value("ORVAT_SMTP_USER")},
            {"EEMailPW", password},
            {"EEMailAdres", QStringLiteral("zorg@orvat.test")},
        };
        for (const auto& [name, value] : account) ui::drive::Type(Control<QLineEdit>(f, name), value);
    }
};

TEST_F(SettingsMailTest, TestMailReachesTheServerAndCancelStoresNothing) {
    const QString before = RowDump();
    // A new address for each run, so that messages left by an earlier run are not counted.
    const QString to = QStringLiteral("st-%1@orvat.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    // The messages come in the order of the two clicks: the first has no address to send to, the
    // second reports success once the mail is out.
    messages->Expect(ui::MessageKind::Error, "Er is geen emailadres ingevuld", ui::mrOk);
    messages->Expect(ui::MessageKind::Information, "De test e-mail is verzonden naar " + to + ".", ui::mrOk);
    RunDialog([&](TFSettings& f) {
        TypeAccount(f, env.Value("ORVAT_SMTP_PASSWORD"));
        Click(f.Dlg->BTestMail);  // no address yet
        ui::drive::Type(f.Dlg->ETestAdres, to);
        Click(f.Dlg->BTestMail);
        // Returned at once: the dialog is still open and takes input while the mail travels.
        EXPECT_TRUE(f.isVisible());
        // Typed before WaitForMail, so the sending is not yet known to have finished when the
        // dialog takes this input.
        ui::drive::Type(Control<QLineEdit>(f, "EBdrNaam"), QStringLiteral("Zorg BV"));
        // The wait comes before the cancel, so the report on the mail arrives while the dialog is
        // still open.
        WaitForMail();
        Click(f.Dlg->BNOK);
    });
    EXPECT_EQ(messages->Pending(), 0);
    const QList<QByteArray> mails = Delivered(to);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].contains("Subject: Test e-mail"));
    EXPECT_TRUE(mails[0].contains("Dit is een test e-mail van orvat."));
    EXPECT_TRUE(mails[0].contains("Content-Type: text/html")) << "the test mail has its HTML part";
    EXPECT_TRUE(mails[0].contains("zorg@orvat.test"));
    // The account and the company name were typed but cancelled, so the mail must have been sent
    // from the values in the dialog, without saving them.
    EXPECT_EQ(RowDump(), before);
}

TEST_F(SettingsMailTest, RefusedPasswordIsReportedWithoutTheSecret) {
    // A password that is unique to this run can be searched for in messages and log without a
    // chance match.
    const QString secret = QStringLiteral("Wrong-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString to = QStringLiteral("st-%1@orvat.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    CustomerExec("update syspar set SysLogLevel=1");
    // Loads the settings again, so that the log level just written takes effect before the mail is
    // sent.
    FSettings->Init();
    // The text includes the answer of the mail server and is not known beforehand, so any message
    // is accepted now and checked by its beginning afterwards.
    messages->AnswerAll(ui::mrOk);
    RunDialog([&](TFSettings& f) {
        TypeAccount(f, secret);
        ui::drive::Type(f.Dlg->ETestAdres, to);
        Click(f.Dlg->BTestMail);
        WaitForMail();
        Click(f.Dlg->BOK);
    });
    // Fatal, because the lines below read the first message and would go out of range on an empty
    // list.
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_EQ(messages->Shown()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(messages->Shown()[0].text.startsWith("orvat: Fout bij het versturen van een e-mail (Message: "))
        << messages->Shown()[0].text.toStdString();
    EXPECT_TRUE(Delivered(to).isEmpty());
    EXPECT_FALSE(messages->Shown()[0].text.contains(secret));
    const QStringList log = LogRows();
    // Exactly one log line, so the failure is recorded and not repeated.
    EXPECT_TRUE(log.filter("<TFEmail.SendEmailDirect>").size() == 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(secret).isEmpty());
    // Accepted: the row holds the password as the data model has it.
    EXPECT_EQ(RootText("EMailPW"), secret);
}

// ---------------------------------------------------------------------------------------------
// Logos

struct PictureCase {
    // Serves both as the format name for saving the picture and as the trace text of the round.
    const char* format;
    // The first bytes of a file in this format, used to check that the stored data kept its
    // format.
    QByteArray signature;
};

TEST_F(SettingsDialogTest, LogoPicturesAreStoredAsChosenAndLoadAgain) {
    // With the row in place the editor has to update it; the case without a row is in the next
    // test.
    CustomerExec("insert into logos (Ident) values (1)");
    // The lengths are passed explicitly, so each signature has exactly the bytes meant. The second
    // round stores over the picture of the first, which also covers replacing one format by
    // another.
    for (const PictureCase& c : {PictureCase{"PNG", QByteArray("\x89PNG", 4)}, PictureCase{"JPEG", QByteArray("\xFF\xD8", 2)}}) {
        SCOPED_TRACE(c.format);
        chosenFile = PictureFile(c.format, QSize(160, 80));
        QFile file(chosenFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            EXPECT_EQ(f.windowTitle(), "Titellogo");
            // Edit takes the height before the width: 80 and 160 give an area of 164 by 84, which
            // is 4 more in each direction than the picture.
            EXPECT_EQ(f.PLogo->size(), QSize(164, 84));
            Click(f.BOpen);
            Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogo->Edit("TitleLogo", "Titellogo", 80, 160));
        const QByteArray stored = Root("TitleLogo", "logos").toByteArray();
        // The file is stored byte for byte. Encoding it again would change a JPEG even at the same
        // size.
        EXPECT_EQ(stored, bytes);
        EXPECT_TRUE(stored.startsWith(c.signature));
        // Loaded again as the shared pictures load it.
        db::Query q;
        // Goes through the connection of the program itself, not the root link, as the shared
        // pictures do.
        q.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, "Select * from logos");
        QLabel label;
        EXPECT_TRUE(TFCvsComProc::SetQToImage(q, "TitleLogo", &label));
        EXPECT_EQ(label.pixmap().size(), QSize(160, 80));
    }
    // The editor was opened for the title logo and must leave the other column alone.
    EXPECT_TRUE(Root("FrontPageLogo", "logos").isNull());
}

TEST_F(SettingsDialogTest, LogoDeleteCancelAndMissingRow) {
    // No row yet: the editor opens all the same; cancelled it writes nothing, accepted it makes
    // the row.
    chosenFile = PictureFile("PNG", QSize(400, 200));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            Click(f.BOpen);
            Click(f.BNOK);
        });
        // A picture had been chosen, so a cancel has to discard it and must not create the row
        // either.
        EXPECT_FALSE(FEditLogo->Edit("TitleLogo", "Titellogo", 80, 160));
    }
    EXPECT_EQ(Count("logos"), 0);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            Click(f.BOpen);
            Click(f.BOK);
        });
        // Fatal, since the rest of the test builds on the picture stored here.
        ASSERT_TRUE(FEditLogo->Edit("FrontPageLogo", "Voorbladlogo", 200, 400));
    }
    EXPECT_EQ(Count("logos"), 1);
    const QByteArray stored = Root("FrontPageLogo", "logos").toByteArray();
    // Guards the comparison further down: two empty values would also be equal.
    ASSERT_FALSE(stored.isEmpty());

    // A replacement or a deletion that is cancelled changes nothing; one answered "Nee" neither.
    chosenFile = PictureFile("JPEG", QSize(400, 200));
    // The answers are used in this order: the first click on delete gets "Nee", the second "Ja".
    messages->Expect("Logo verwijderen?", ui::mrNo);
    messages->Expect("Logo verwijderen?", ui::mrYes);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            Click(f.BOpen);
            Click(f.BDelete);  // "Nee"
            Click(f.BDelete);  // "Ja"
            // At this point the editor has both loaded a new picture and deleted it; the cancel
            // must undo the two together.
            Click(f.BNOK);
        });
        EXPECT_FALSE(FEditLogo->Edit("FrontPageLogo", "Voorbladlogo", 200, 400));
    }
    EXPECT_EQ(Root("FrontPageLogo", "logos").toByteArray(), stored);

    // Deleted and accepted: the column is empty and the picture shows the placeholder.
    messages->Expect("Logo verwijderen?", ui::mrYes);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            Click(f.BDelete);
            Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogo->Edit("FrontPageLogo", "Voorbladlogo", 200, 400));
    }
    EXPECT_TRUE(Root("FrontPageLogo", "logos").isNull());
}

// On an empty logos table: the first button makes the row, the second stores into the same row.
TEST_F(SettingsDialogTest, LogoButtonsOpenTheEditorOnTheirColumn) {
    chosenFile = PictureFile("PNG", QSize(160, 80));
    struct Button {
        const char* name;
        const char* title;
        QSize area;
    };
    // The expected areas are 160 by 80 and 400 by 200, each with 4 added in both directions.
    for (const Button& b : {Button{"BTitleLogo", "Titellogo", QSize(164, 84)},
                            Button{"BFrontLogo", "Voorbladlogo", QSize(404, 204)}}) {
        SCOPED_TRACE(b.name);
        ui::ModalDriver driver;
        // The forms are queued in the order in which they open. The click in this handler opens
        // the logo editor, whose handler runs before the click returns; only then is the settings
        // dialog cancelled.
        driver.ExpectForm<TFSettings>([&](TFSettings& f) {
            Click(Control<QPushButton>(f, b.name));
            Click(f.Dlg->BNOK);
        });
        driver.ExpectForm<TFEditLogo>([&](TFEditLogo& f) {
            EXPECT_EQ(f.windowTitle(), b.title);
            EXPECT_EQ(f.PLogo->size(), b.area);
            Click(f.BOpen);
            Click(f.BOK);
        });
        // The settings dialog is cancelled, yet the logos below are stored: the editor saves on
        // its own BOK, independent of the dialog around it.
        EXPECT_FALSE(FSettings->Edit());
    }
    // One row after two buttons: the second one found the row made by the first.
    EXPECT_EQ(Count("logos"), 1);
    EXPECT_FALSE(Root("TitleLogo", "logos").isNull());
    EXPECT_FALSE(Root("FrontPageLogo", "logos").isNull());
}

// ---------------------------------------------------------------------------------------------
// Satisfaction results

TEST_F(SettingsDialogTest, ResultsListAddsChangesAndDeletes) {
    // Nr runs against Ident for the two visible results, so a list in key order would show them
    // the wrong way round.
    CustomerExec(
        "insert into ktores (Ident, Nr, Oms, Deleted) values (1, 2, 'Tevreden', 0), (2, 1, 'Zeer tevreden', 0),"
        " (3, 0, 'Vervallen', 1)");
    messages->Expect("Resultaat verwijderen?", ui::mrYes);
    ui::ModalDriver driver;
    // This handler drives the list and queues nothing itself; the two edit forms it opens are
    // answered by the handlers registered below, first for the addition and then for the change.
    driver.ExpectForm<TFKTOResults>([&](TFKTOResults& f) {
        EXPECT_EQ(f.windowTitle(), "Klanttevredenheid resultaten");
        ASSERT_EQ(f.QRes->RecordCount(), 2);  // not the deleted one, ordered by Nr
        EXPECT_EQ(f.Grid->CellText(0, 1), "Zeer tevreden");
        EXPECT_EQ(f.Grid->CellText(1, 1), "Tevreden");
        f.AAdd->trigger();
        EXPECT_EQ(f.QRes->RecordCount(), 3);
        // The new result has Nr 3 and therefore comes last, in row 2.
        EXPECT_EQ(f.Grid->CellText(2, 1), "Ontevreden");
        ui::drive::DoubleClickCell(f.Grid, 0, 1);  // changes "Zeer tevreden"
        ui::drive::ClickCell(f.Grid, 1, 1);
        // Works on the current row, which is why row 1 is clicked first. The confirmation was
        // queued at the start of the test.
        f.ADelete->trigger();  // "Tevreden"
        Click(f.BClose);
    });
    // Answers the form opened by AAdd, with a number and a text typed in.
    driver.ExpectForm<TFEditNrText>([](TFEditNrText& e) {
        EXPECT_EQ(e.windowTitle(), "Resultaat");
        ui::drive::Type(e.ENr, "3");
        ui::drive::Type(e.EText, "Ontevreden");
        Click(e.BOK);
    });
    // Answers the form opened by the double click. Only the text is typed, so the number stays
    // what it was.
    driver.ExpectForm<TFEditNrText>([](TFEditNrText& e) {
        ui::drive::Type(e.EText, "Heel tevreden");
        Click(e.BOK);
    });
    FKTOResults->Edit();
    // The query must be closed again when the list closes.
    EXPECT_FALSE(FKTOResults->QRes->Active());
    // Three rows at the start, one added and one deleted. "Vervallen" is still among them, because
    // it was only flagged and the list never showed it.
    EXPECT_EQ(Count("ktores"), 3);  // the deleted row is removed, not flagged
    EXPECT_EQ(Count("ktores", "Ident=1"), 0);
    EXPECT_EQ(Count("ktores", "Ident=2 and Oms='Heel tevreden'"), 1);
    EXPECT_EQ(Count("ktores", "Nr=3 and Oms='Ontevreden' and Deleted=0"), 1);
}

}  // namespace
