// Tests of the version-message viewer with its unread marker, and of the licence notices.
#include "core/ui/edit_memo.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"
#include "startup/version_info.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

const QString kVersionInfoTestSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");
const QString kPw = QStringLiteral("Geheim!5a");

// Each test starts with four known messages, one logged-in employee, a viewer that has not been
// started and a loose label as its badge. Links the viewer wants to open land in opened, so a test
// can compare them and no browser is needed.
class VersionInfoTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Rows 3 and 7 are the ones the viewer should offer. Row 9 is switched off, and row 11
        // asks for major version 999, far above the running program. Message 7 is therefore the
        // newest one that counts, and the tests expect 7 as the marker once read.
        coretest::Databases::Get().meta->Exec(
            "delete from messages;"
            "insert into messages (Ident, Active, Major, Minor, Rel, datum, Titel, Oms, Link) values "
            "(3, 1, 0, 0, 1, '2026-01-10 09:00:00', 'Oud bericht', "
            "  '{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 Arial;}}\\\\f0 Gewoon \\\\b Belangrijk\\\\b0  einde\\\\par}', ''),"
            "(7, 1, 0, 0, 2, '2026-03-01 09:00:00', 'Nieuwe versie', 'Zie de site.', 'https://example.org/v7'),"
            "(9, 0, 0, 0, 3, '2026-04-01 09:00:00', 'Ingetrokken', 'x', ''),"
            "(11, 1, 999, 0, 0, '2026-05-01 09:00:00', 'Toekomst', 'x', '')");
        // LastMessage starts at 0, below message 7, so employee 5 begins with unread news. The
        // password is stored as the hash of kPw, because the login below types the plain text.
        CustomerExec(QStringLiteral("delete from medewerkers; delete from sessies; delete from rol_rechten;"
                                    "delete from rechten; insert into rechten (Ident, Oms) values (40, 'Schrijven');"
                                    "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40);"
                                    "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, "
                                    "Rol_Id, LastMessage) values (5, 'Vries', 'Jan', 'JanV', '%1', "
                                    "CURDATE() + INTERVAL 30 DAY, 3, 0)")
                         .arg(TFData::SHA2_Encrypt(kPw, kVersionInfoTestSalt)));
        Start();
        Connect();
        // LogIn blocks on its modal form, so the answer has to be queued before the call. The
        // driver then fills in the form and clicks from inside that modal loop.
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([](TFUser& f) {
            ui::drive::Type(f.EUser, "JanV");
            ui::drive::Type(f.EPW, kPw);
            ui::drive::Click(f.BOK);
        });
        // A fatal failure here skips the test body, but TearDown still runs. The badge is then
        // still null, which delete accepts.
        ASSERT_TRUE(FUser->LogIn());
        FVersionInfo = new TFVersionInfo;
        badge = new QLabel;
        FVersionInfo->OpenLink = [this](const QString& link) { opened << link; };
    }
    // The viewer goes before the badge, because the callback it was given writes to that label.
    // The global pointer is cleared so nothing later reaches a deleted form.
    void TearDown() override {
        delete FVersionInfo;
        FVersionInfo = nullptr;
        delete badge;
        CoreDbTest::TearDown();
    }

    bool StartViewer() {
        return FVersionInfo->Start([this](bool unread) { TFVersionInfo::ApplyUnread(unread, badge); });
    }
    // Recognises just the two values the tests work with. Any other marker, or a missing employee
    // row, comes back as -1 and so fails a comparison with 0 or 7.
    static int LastMessage() {
        return Count(QStringLiteral("medewerkers"), QStringLiteral("Ident=5 and LastMessage=7")) ? 7
               : Count(QStringLiteral("medewerkers"), QStringLiteral("Ident=5 and LastMessage=0")) ? 0
                                                                                                  : -1;
    }
    // isVisibleTo asks whether the link would show along with its form, so the answer does not
    // depend on the window itself being on screen.
    static bool LinkShown() { return FVersionInfo->LLink->isVisibleTo(FVersionInfo); }

    QLabel* badge = nullptr;
    QStringList opened;
};

TEST_F(VersionInfoTest, OpeningMarksReadAndTheBoxTogglesTheMarker) {
    // A new label is empty already. Without this text the later check for an empty badge would
    // pass even if the viewer never touched it.
    badge->setText(QStringLiteral("!"));
    ASSERT_TRUE(FUser->NewMess());

    EXPECT_FALSE(StartViewer());
    EXPECT_TRUE(FVersionInfo->isVisible());
    EXPECT_FALSE(FVersionInfo->CBUnread->isChecked());
    EXPECT_EQ(badge->text(), QString());
    EXPECT_EQ(LastMessage(), 7);
    EXPECT_FALSE(FUser->NewMess());

    // Ticking the box sets the marker back from 7 to 0, which brings back both the badge and
    // NewMess. The second click below stores 7 again.
    ui::drive::Click(FVersionInfo->CBUnread);
    EXPECT_EQ(badge->text(), QStringLiteral("!"));
    EXPECT_EQ(LastMessage(), 0);
    EXPECT_TRUE(FUser->NewMess());

    ui::drive::Click(FVersionInfo->CBUnread);
    EXPECT_EQ(badge->text(), QString());
    EXPECT_EQ(LastMessage(), 7);
}

TEST_F(VersionInfoTest, ShowsActiveReleasedMessagesNewestFirstWithBodyAndLink) {
    StartViewer();
    ui::DBGrid* g = FVersionInfo->GMessages;
    ASSERT_EQ(g->Model()->rowCount(), 2);  // inactive and future messages are not offered
    EXPECT_EQ(g->Value(0, QStringLiteral("Titel")).toString(), QStringLiteral("Nieuwe versie"));
    EXPECT_EQ(g->Value(1, QStringLiteral("Titel")).toString(), QStringLiteral("Oud bericht"));
    EXPECT_EQ(g->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Onderwerp"));

    EXPECT_EQ(FVersionInfo->REOms->toPlainText(), QStringLiteral("Zie de site."));
    ASSERT_TRUE(LinkShown());
    ui::drive::Click(FVersionInfo->LLink);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/v7")});

    // The older message: RTF shown formatted, no link.
    FMetaData->QMessage->Next();
    // Moving the dataset, without touching the grid, is enough to change body and link: the viewer
    // follows the current row of QMessage. Message 3 has an empty Link.
    EXPECT_FALSE(LinkShown());
    QTextDocument* doc = FVersionInfo->REOms->document();
    EXPECT_EQ(doc->toPlainText().trimmed(), QStringLiteral("Gewoon Belangrijk einde"));
    const int at = doc->toPlainText().indexOf(QStringLiteral("Belangrijk"));
    QTextCursor boldPart(doc), plainPart(doc);
    // charFormat describes the character before the cursor. In "Gewoon Belangrijk einde" the bold
    // word starts at 7, where the cursor would still report the plain space; position 9 lies
    // inside the word.
    boldPart.setPosition(at + 2);
    plainPart.setPosition(2);
    EXPECT_GE(boldPart.charFormat().fontWeight(), QFont::Bold);
    EXPECT_LT(plainPart.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(FVersionInfo->REOms->isReadOnly());
}

TEST_F(VersionInfoTest, SecondStartKeepsTheBindingAndMarksReadAgain) {
    StartViewer();
    FMetaData->QMessage->Next();
    ui::drive::Click(FVersionInfo->CBUnread);
    // The box must really have reset the marker here, or the 7 expected after the second start
    // would prove nothing.
    ASSERT_EQ(LastMessage(), 0);
    FVersionInfo->close();

    StartViewer();
    EXPECT_EQ(FMetaData->QMessage->RecNo(), 2);  // not rebound: the row the user left stays current
    EXPECT_FALSE(LinkShown());
    EXPECT_FALSE(FVersionInfo->CBUnread->isChecked());
    // The row in view is message 3, yet 7 is stored: opening marks up to the newest offered
    // message, not the one being read.
    EXPECT_EQ(LastMessage(), 7);
    EXPECT_EQ(badge->text(), QString());
}

TEST_F(VersionInfoTest, NoNewerMessageThanTheMarkerMeansNothingUnread) {
    CustomerExec("update medewerkers set LastMessage=7 where Ident=5");
    // The update bypasses the program, so the user's query is read again before NewMess is asked.
    // Marker 7 equals the newest offered message; the future message 11 does not count as unread.
    FUser->QUser->Refresh();
    EXPECT_FALSE(FUser->NewMess());
}

// --- licence notices (no database) ---

TEST(LicenseInfo, NamesEveryComponentTheProgramLinksWithItsLicence) {
    const QString text = TFLicenseInfo::Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Gebruikte componenten van derden en hun licentie text:\n")));
    struct Case {
        const char* component;
        const char* licence;
    };
    // The rows stand in the order of the notices, since the number is counted along with the loop.
    // A new component needs its row at the same place here.
    const Case cases[] = {
        {"Qt 6", "GNU Lesser General Public License version 3"},
        {"MariaDB Connector/C", "LGPL-2.1-or-later"},
        {"libssh", "GNU Lesser General Public License version 2.1"},
        {"libcurl", "curl license"},
        {"OpenSSL", "Apache License 2.0"},
        {"libxml2", "MIT License"},
        {"libzip", "BSD 3-Clause"},
        {"libxlsxwriter", "BSD 2-Clause"},
        {"libqrencode", "LGPL-2.1-or-later"},
        {"Hunspell", "Mozilla Public License"},
        {"zlib", "zlib License"},
    };
    int nr = 0;
    int last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Numbered in order: "n. component", then the rights holder, then the licence.
        const QString head = QStringLiteral("\n%1. %2").arg(++nr).arg(QLatin1String(c.component));
        const int at = text.indexOf(head);
        // Each heading must lie beyond the previous one, which proves the order as well as the
        // presence. Starting from 0 works because the introduction comes before the first heading.
        ASSERT_GT(at, last);
        last = at;
        // Skipping the leading newline makes lines[0] the heading, so 1 is the rights holder, 2
        // the licence and 3 the start of what follows.
        const QStringList lines = text.mid(at + 1).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Copyright (C) "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains(QLatin1String(c.licence))) << lines[2].toStdString();
        EXPECT_FALSE(lines[3].isEmpty());
    }
    // With eleven rows this looks for a line starting with "12. ", so a component added to the
    // text but not to the table fails the test.
    EXPECT_EQ(text.indexOf(QStringLiteral("\n%1. ").arg(nr + 1)), -1);
}

class LicenseInfoView : public uitest::UiTest {};

TEST_F(LicenseInfoView, StartShowsTheTextReadOnlyWithItsTitle) {
    FEditMemo = new TFEditMemo;
    QString shown, title;
    bool readOnly = false;
    {
        ui::ModalDriver driver;
        // The values are copied while the form is open and compared after Start has returned, when
        // the dialog is done.
        driver.ExpectForm<TFEditMemo>([&](TFEditMemo& f) {
            shown = f.RichEdit->toPlainText();
            title = f.windowTitle();
            readOnly = f.RichEdit->isReadOnly();
            ui::drive::Click(f.BNOK);
        });
        TFLicenseInfo::Start();
    }
    EXPECT_EQ(shown, TFLicenseInfo::Text());
    EXPECT_TRUE(title.contains(QStringLiteral("Licentie informatie van derden"))) << title.toStdString();
    EXPECT_TRUE(readOnly);
    delete FEditMemo;
    FEditMemo = nullptr;
}

}  // namespace
