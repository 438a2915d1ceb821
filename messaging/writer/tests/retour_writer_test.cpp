// Tests of the retour messages 302 and 320 on MariaDB and the loopback sshd: the header that
// repeats the received message (its versions included), the retour's own versions, and the
// addresses and identities the standard refuses before a number is drawn.
#include "messaging/writer/tests/wmo_structure.h"
#include "messaging/writer/tests/writer_fixture.h"

#include "messaging/writer/retour_302_320.h"
#include "platform/ui/scripted_messages.h"
#include "platform/xml/xml.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Calls the static generators for a 302 and a 320, reads the returned XML back and compares it
// with golden files, a structure check and single header values. Refused messages are judged by
// what stays unchanged: the counter in syspar and the documenten and clienthistory tables. The
// helpers hold no state; what carries over between calls within a test is the database, so tests
// put the counter or the settings back where a later step depends on them.
class RetourWriterTest : public writertest::WriterDbTest {
protected:
    // A received youth message that the writer accepts as it stands. Tests that need a refusal
    // spoil one field of a copy, so the error can have no other cause.
    static TWMOMess Youth301() {
        TWMOMess m;
        m.BerichtId = "GEM301-22";
        m.BerichtDatum = QDate(2025, 5, 6);
        m.GemCode = "344";
        m.ToeWijzingsNr = "901";
        m.ClientId = 2;
        m.Volwassen = 0;
        m.BasisschemaXsdVersie = "1.0.2";
        m.BerichtXsdVersie = "1.1.0";
        return m;
    }
    // The group tells the two version blocks apart: XsdVersie and XsdVersieRetour hold elements
    // with the same names, so the element name alone would be ambiguous.
    static QString Value(const QString& xml, const QString& group, const QString& element) {
        const xml::Document doc = xml::Document::Parse(xml.toUtf8());
        return xml::GetNode(doc.Root(), {"Header", group, element}).Text();
    }
    // The message is normalised but the golden file is compared as read, so a golden file must be
    // stored in normalised form. A difference is a non-fatal failure, and the remaining checks of
    // the case still run.
    static void ExpectGolden(const QString& message, const QString& name) {
        const QByteArray text = writertest::Normalised(message.toUtf8());
        const QByteArray golden =
            testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/writer/tests/data/" + name);
        if (text != golden) {
            const QString keep = QDir::tempPath() + "/writer-golden/" + name;
            testsupport::WriteFile(keep, text);
            ADD_FAILURE() << name.toStdString() << " differs; actual in " << keep.toStdString();
        }
    }
};

TEST_F(RetourWriterTest, RetoursRepeatTheReceivedHeaderWithItsVersionsAndHaveTheSchemasStructure) {
    const QString j302 = TFWMORetourBericht::Gen302Bericht(Youth301(), 0);
    ASSERT_FALSE(j302.isEmpty());
    // Puts the counter back, so the number drawn for the 320 does not depend on the 302 written
    // just before it.
    CustomerExec("update syspar set MessId = 41");
    const QString w320 = TFWMORetourBericht::Gen320Bericht("GEM-319-8", "0363", QDate(2025, 5, 7), 1, false, "1.0.1", "1.0.3");
    ASSERT_FALSE(w320.isEmpty());
    struct Case {
        const QString& text;
        const char* golden;
        int nummer;
        const char* basis;
        const char* bericht;
    } cases[] = {
        {j302, "jw302.xml", 302, "1.0.2", "1.1.0"},
        {w320, "wmo320.xml", 320, "1.0.1", "1.0.3"},
    };
    // The four received versions all differ, so a swap of the two elements or a version taken from
    // the other message shows up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGolden(c.text, c.golden);
        EXPECT_EQ(wmostructure::Check(c.text.toUtf8(), c.nummer).join("\n").toStdString(), "");
        // The versions the received message was written in, then those of this retour.
        EXPECT_EQ(Value(c.text, "XsdVersie", "BasisschemaXsdVersie"), c.basis);
        EXPECT_EQ(Value(c.text, "XsdVersie", "BerichtXsdVersie"), c.bericht);
        // The retour's own versions come from the writer's constants and must not follow the
        // received ones: the 302 repeats 1.0.2 in XsdVersie whatever this block says.
        EXPECT_EQ(Value(c.text, "XsdVersieRetour", "BasisschemaXsdVersie"), TFWMORetourBericht::kBasisschemaXsdVersie);
        EXPECT_EQ(Value(c.text, "XsdVersieRetour", "BerichtXsdVersie"), TFWMORetourBericht::kBerichtXsdVersie);
    }
    EXPECT_EQ(Count("documenten"), 2);
}

// Blanks around a well-formed version are dropped, and a malformed one gives way to 1.0.0: "a.b.c"
// and an empty text both end up as 1.0.0, and the retour is still written.
TEST_F(RetourWriterTest, AReceivedVersionOutsideTheStandardsFormIsNotRepeated) {
    struct Case {
        const char* received;
        const char* written;
    } cases[] = {
        {"1.2.3", "1.2.3"}, {" 1.2.3 ", "1.2.3"}, {"1.0", "1.0.0"},   {"", "1.0.0"},
        {"01.0.0", "1.0.0"}, {"1.0.0.0", "1.0.0"}, {"a.b.c", "1.0.0"}, {"1..0", "1.0.0"},
    };
    // The same text goes in as both versions, so every form is tried in both places.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        const QString text = TFWMORetourBericht::Gen320Bericht("GEM-319-8", "0363", QDate(2025, 5, 7), 1, true, c.received,
                                                               c.received);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(Value(text, "XsdVersie", "BasisschemaXsdVersie"), c.written);
        EXPECT_EQ(Value(text, "XsdVersie", "BerichtXsdVersie"), c.written);
        EXPECT_EQ(wmostructure::Check(text.toUtf8(), 320).join("\n").toStdString(), "");
    }
}

TEST_F(RetourWriterTest, ARetourTheStandardRefusesIsNotWrittenAndDrawsNoNumber) {
    const QString tail = " Het bericht wordt niet gegenereerd.";
    // Each row has one wrong value beside valid ones. Three digits such as "344" are accepted
    // although the error speaks of four; "12345" and "36A" are not. An identity of one blank
    // counts as missing.
    struct Case {
        const char* what;
        const char* gemCode;
        const char* berichtId;
        const char* agb;
        QString error;
    } cases[] = {
        {"a municipality code of five digits", "12345", "GEM301-22", "98765432",
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan!" + tail},
        {"a municipality code with a letter", "36A", "GEM301-22", "98765432",
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan!" + tail},
        {"an AGB code of seven digits", "344", "GEM301-22", "9876543",
         "De AGB-code in de instellingen moet uit 8 cijfers bestaan!" + tail},
        {"no received identity", "344", " ", "98765432",
         "Het retourbericht(302) kan niet aangemaakt worden: de berichtidentificatie van het ontvangen bericht ontbreekt."},
        {"no municipality code", "", "GEM301-22", "98765432",
         "Het retourbericht(302) kan niet aangemaakt worden: de gemeentecode (Afzender) ontbreekt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("update syspar set MessId = 41, AGBCode = '%1'").arg(c.agb));
        FSettings->GetMessId();  // re-reads the settings row, drawing a number
        // Must be read after the call above, which itself moves the counter on from 41; read
        // earlier, the comparison below would fail without any message being written.
        const QString before = CustomerValue("select MessId from syspar");
        TWMOMess m = Youth301();
        m.GemCode = c.gemCode;
        m.BerichtId = c.berichtId;
        // The expected error has to be registered before the call that shows it; Pending() at zero
        // afterwards proves that it was shown.
        messages->Expect(ui::MessageKind::Error, c.error, ui::mrOk);
        EXPECT_EQ(TFWMORetourBericht::Gen302Bericht(m, 0), "");
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(CustomerValue("select MessId from syspar"), before);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(Count("clienthistory"), 0);
        EXPECT_TRUE(SessionFiles().isEmpty());
    }
}

}  // namespace
