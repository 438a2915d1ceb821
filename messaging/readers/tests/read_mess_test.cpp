// Tests of the manual import of message files, on MariaDB with documents on the loopback sshd:
// the party check, the dispatch by code, retour messages filed under their client with a local
// copy named after the cleaned identity, and one bad file never stopping the files after it.
#include "messaging/readers/read_mess.h"

#include "core/data/mess.h"
#include "core/data/settings.h"
#include "declarations/registrations.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/readers/tests/reader_fixture.h"
#include "messaging/writer/tests/writer_fixture.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// The name is resolved against the source tree, so the tests don't depend on the directory they
// are started in.
QString Data(const QString& name) {
    return QString::fromUtf8(
        testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/" + name));
}

// The 316 fixture with its values replaced.
QString Wmo316(const QMap<QString, QString>& replace = {}) {
    // Pairs are applied in key order, and each replaces every occurrence of its key. A key that
    // does not occur changes nothing and raises no error, so keys carry the markup around a value:
    // ">41_2<" matches only an element whose whole text is 41_2.
    QString x = Data("wmo316.xml");
    for (auto it = replace.begin(); it != replace.end(); ++it) x.replace(it.key(), it.value());
    return x;
}
// A retour message of another kind in the 316's form: the code, the identity and the element
// prefix changed.
QString Retour(const QString& kind, int code, const QString& identity) {
    // The kind is replaced last and everywhere, so the keys above still have to match the 316's
    // text. Retour("jw318", 487, "44_1") gives code 487, identity 44_1 and the prefix jw318; every
    // other value, such as the parties and the message's own identification, stays that of the
    // 316.
    return Wmo316({{">41_2<", ">" + identity + "<"}, {">445<", QString(">%1<").arg(code)}}).replace("wmo316", kind);
}

// An expected message: its text, or with a star at the end its start.
bool Matches(const QString& expected, const QString& shown) {
    // chopped(1) drops only the star, so "Bestand: x\r*" accepts any text that starts with
    // "Bestand: x\r". A text that really ends in a star can't be given as an exact expectation.
    return expected.endsWith('*') ? shown.startsWith(expected.chopped(1)) : shown == expected;
}

// Gives each test two allocations, five sent messages for retours to refer to, and scripted
// answers in place of message boxes. The reader is a shared instance, so anything set on it lasts
// until TearDown deletes it.
class ReadMessTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // The declaration answers' reader, as the program registers it at start.
        RegisterDeclarationHooks();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // test the code below would go on to a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        // A retour is tied to its client through these rows: 41_2 and 44_1 carry the client
        // directly, while 45_55 and 46_56 also name an allocation, 55 of client 1 and 56 of client
        // 2. The identity 1234567 has no suffix, so only a lookup of the stored text can find it.
        CustomerExec("update syspar set BdrNaam = 'Zorg & Co';"
                     "insert into indhistory (Ident, Client_Id, ZinPGB, ToewijzingNummer) values"
                     " (55, 1, 1, 'T-55'), (56, 2, 0, 'T-56');"
                     // The messages this system sent, by the identities they were written with.
                     "insert into vecozo_out (BerichtType, BerichtId, Ind_Id, Client_Id, Log, RetourBericht) values"
                     " ('WMO315', '41_2', 0, 2, '', ''), ('JW317', '44_1', 0, 1, '', ''),"
                     " ('WMO305', '45_55', 55, 1, '', ''), ('JW307', '46_56', 56, 2, '', ''),"
                     " ('WMO305', '1234567', 55, 1, '', '');");
        // Runs after the update of syspar, so that settings loaded here hold the provider name
        // that WrongParty expects.
        FSettings->Init();
        messages = std::make_unique<ui::ScriptedMessages>();
        // A default for every message, so that no test waits for a click; a test that needs
        // another answer sets it again.
        messages->AnswerAll(ui::mrOk);
    }
    void TearDown() override {
        messages.reset();
        // Deleting the reader also drops its ChooseFiles, whose lambda may refer to locals of the
        // finished test. The pointer is cleared because it is global and would otherwise still
        // point to the deleted object in the next test.
        delete FWMOBericht_ReadMess;
        FWMOBericht_ReadMess = nullptr;
        readertest::FreeAllocationReader();
        WriterDbTest::TearDown();
    }

    static TFWMOBericht_ReadMess& Reader() { return *TFWMOBericht_ReadMess::Instance(); }

    // Returns the full path because the reader's messages name the chosen file by it. A second
    // call with the same name is meant to replace the earlier text, as the case table does with
    // bericht.xml.
    QString Pick(const QString& name, const QString& text) {
        const QString path = PickedPath(name);
        testsupport::WriteFile(path, text.toUtf8());
        return path;
    }
    // Compares number and order as well as text, so an extra message fails the test just like a
    // missing one.
    void ExpectMessages(const QStringList& expected) {
        const QStringList shown = messages->Texts();
        // ASSERT_EQ leaves only this helper, not the test that called it. Callers that go on to
        // use the last message must therefore check that there is one.
        ASSERT_EQ(shown.size(), expected.size()) << shown.join("\n---\n").toStdString();
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Matches(expected[i], shown[i])) << "message " << i << ":\n"
                                                        << shown[i].toStdString() << "\nexpected:\n"
                                                        << expected[i].toStdString();
    }
    // Every file below the session's document folder, relative to it.
    QStringList SessionTree() const {
        QStringList out;
        // Hidden files and subfolders are included, so a copy that landed under an unexpected name
        // or one level deeper still shows up in the comparison.
        QDirIterator it(session_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(session_.path()).relativeFilePath(it.next());
        // QDirIterator gives no fixed order; sorting lets the tests compare with a literal list.
        out.sort();
        return out;
    }
    void ClearSession() {
        // Only files are removed. Folders may stay behind, which does not matter as SessionTree
        // lists files alone.
        for (const QString& f : SessionTree()) QFile::remove(QDir(session_.path()).filePath(f));
    }

    // Stays null when SetUp returned early; the reset in TearDown is harmless then.
    std::unique_ptr<ui::ScriptedMessages> messages;
};

// The name is the one SetUp stores and the number is the receiver in the 301 fixture. The same
// text is expected for a 301 with another receiver and for a 316 with another sender, since a
// retour must answer something the provider sent itself.
QString WrongParty(const QString& file) {
    return "Zorg & Co (98765432) is niet de juiste ontvanger voor dit bericht (" + file + ").";
}
// Expected when the code was recognised but the message could not be handled, for example a retour
// whose client is not found. Unreadable below is for codes the import does not take at all.
QString NotRead(const QString& file) { return "Bestand " + file + " kan niet ingelezen worden."; }
QString Unreadable(const QString& file) {
    return "Het geselecteerde bestand " + file + " kan niet worden ingelezen.";
}

// One table covers the whole dispatch. A wrong party or version and an unknown code leave no
// trace; a 302, a 320 or a retour without a client leaves its local copy but no document; a retour
// that finds its client leaves both.
TEST_F(ReadMessTest, EachFileIsCheckedDispatchedAndRetoursFiledUnderTheirClient) {
    struct Case {
        const char* what;
        QString text;
        QStringList messages;    // in order; "%1" is the chosen file
        QString localCopy;       // the file left in the document folder, "" for none
        QString document;        // "Client_Id|Detail|Cat|MasterType" of the document filed, "" for none
        QString infoEnd;         // the end of the information message, when one is expected
    };
    // The star leaves the rest open, because the readable content of the message follows these two
    // lines. That part and the ending are checked separately in the loop.
    const auto filed = [](const QString& local, const QString& client) {
        return "Bestand: " + local + "\rBericht betreft client: " + client + "\r*";
    };
    // The replacements work on the literal text of the fixtures. If a fixture's layout or values
    // change, a replacement may match nothing and the case would then test the unchanged message.
    const Case cases[] = {
        {"a 301 for another provider",
         Data("wmo301_twee_producten.xml").replace("<wmo301:Ontvanger>98765432", "<wmo301:Ontvanger>11111111"),
         {WrongParty("%1")}, "", "", ""},
        {"a 301 without receiver", Data("wmo301_twee_producten.xml").replace("<wmo301:Ontvanger>98765432</wmo301:Ontvanger>", ""),
         {WrongParty("%1")}, "", "", ""},
        {"a 301 of release 3.1",
         Data("wmo301_twee_producten.xml").replace("<wmo301:BerichtSubversie>2", "<wmo301:BerichtSubversie>1"),
         {"De versie van dit bericht is 3.1. Dit komt niet overeen met de huidige versie van de i-Stadaard (3.2)!"}, "", "",
         ""},
        {"a 302 is copied and then refused", Data("wmo302.xml"), {NotRead("%1")}, "GEM-301-0001.xml", "", ""},
        {"a JW320 likewise", Data("jw320.xml"), {NotRead("%1")}, "GEM-319-7.xml", "", ""},
        {"a 316 whose second field is no number", Wmo316({{">41_2<", ">41_x<"}}), {NotRead("%1")},
         "Retour_VOT bericht_41_x.xml", "", ""},
        {"a 316 naming a client that does not exist", Wmo316({{">41_2<", ">41_99<"}}), {NotRead("%1")},
         "Retour_VOT bericht_41_99.xml", "", ""},
        {"a 316 filed under its client", Wmo316(),
         {filed("Retour_VOT bericht_41_2.xml", "Berg, van den, Anna")}, "Retour_VOT bericht_41_2.xml",
         "2|4|3|5", "\r\rHet bestand Retour_VOT bericht_41_2.xml is opgeslagen in orvat."},
        {"a JW318 filed under its client", Retour("jw318", 487, "44_1"),
         {filed("Retour_VOW bericht_44_1.xml", "Müller, Jan")}, "Retour_VOW bericht_44_1.xml", "1|4|3|5",
         "\r\rHet bestand Retour_VOW bericht_44_1.xml is opgeslagen in orvat."},
        {"a 306 under the client of its allocation, youth detail", Retour("wmo306", 419, "45_55"),
         {filed("Retour_startbericht_45_55.xml", "Müller, Jan")}, "Retour_startbericht_45_55.xml",
         "1|7|3|5", ""},
        {"a JW308 under the client of its allocation", Retour("jw308", 441, "46_56"),
         {filed("Retour_stopbericht_46_56.xml", "Berg, van den, Anna")}, "Retour_stopbericht_46_56.xml",
         "2|0|3|5", ""},
        // The identity is matched as stored, never taken apart.
        {"a 306 whose identity has no suffix", Retour("wmo306", 419, "1234567"),
         {filed("Retour_startbericht_1234567.xml", "Müller, Jan")}, "Retour_startbericht_1234567.xml", "1|7|3|5", ""},
        {"a 308 whose suffix names an allocation this system sent nothing for", Retour("wmo308", 421, "47_55"),
         {NotRead("%1")}, "Retour_stopbericht_47_55.xml", "", ""},
        {"a 308 of an allocation that is not there", Retour("wmo308", 421, "46_77"), {NotRead("%1")},
         "Retour_stopbericht_46_77.xml", "", ""},
        {"a 316 the provider did not send", Wmo316({{"<wmo316:Afzender>98765432", "<wmo316:Afzender>12121212"}}),
         {WrongParty("%1")}, "", "", ""},
        {"a 316 of release 3.1", Wmo316({{"<wmo316:BerichtSubversie>2", "<wmo316:BerichtSubversie>1"}}),
         {"De versie van dit bericht is 3.1. Dit komt niet overeen met de huidige versie van de i-Stadaard (3.2)!"}, "", "",
         ""},
        {"the provider's own 315", Retour("wmo315", 444, "41_2"), {Unreadable("%1")}, "", "", ""},
        {"a code the import does not know", Retour("wmo999", 999, "41_2"), {Unreadable("%1")}, "", "", ""},
        {"a code that is no number", Wmo316({{">445<", ">WMO316<"}}),
         {Unreadable("%1")}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages, document rows and local files are cleared for each case, while the allocations
        // and sent messages of SetUp stay for all of them.
        messages->Clear();
        CustomerExec("delete from documenten");
        ClearSession();
        const QString file = Pick("bericht.xml", c.text);
        // Only the rows in documenten were deleted, not the files on the server, so these add up
        // over the cases. The upload is therefore checked as one more than this number.
        const qsizetype stored = ServerFiles().size();
        QStringList expected;
        // replace() leaves a text without "%1" as it is, whereas arg() would print a warning for
        // the version messages. The temporary QString is needed because the table is const.
        for (const QString& m : c.messages) expected << QString(m).replace("%1", file);
        Reader().ReadFile(file);
        ExpectMessages(expected);
        EXPECT_EQ(SessionTree(), c.localCopy.isEmpty() ? QStringList() : QStringList{c.localCopy});
        if (!c.localCopy.isEmpty()) {
            // Byte for byte the chosen file: the copy changes only the name, not the content.
            EXPECT_EQ(testsupport::ReadAll(QDir(session_.path()).filePath(c.localCopy)), c.text.toUtf8());
        }
        if (c.document.isEmpty()) {
            EXPECT_EQ(Count("documenten"), 0);
        } else {
            // Joining the columns checks client, detail, category and type in one comparison. The
            // count after it makes sure this is the only row.
            EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', Detail, '|', Cat, '|', MasterType) from documenten"),
                      c.document);
            EXPECT_EQ(Count("documenten"), 1);
            EXPECT_EQ(ServerFiles().size(), stored + 1);
        }
        // The emptiness test avoids last() on an empty list when ExpectMessages has already
        // reported a failure. GEM-316-0007 is the fixture's own identification, which Retour
        // leaves alone, so it holds for every filed case.
        if (!c.document.isEmpty() && !messages->Texts().isEmpty()) {
            // The readable text of the chosen file sits between the head lines and the end.
            EXPECT_TRUE(messages->Texts().last().contains("Identificatie retourbericht: GEM-316-0007"))
                << messages->Texts().last().toStdString();
        }
        if (!c.infoEnd.isEmpty() && !messages->Texts().isEmpty()) {
            EXPECT_TRUE(messages->Texts().last().endsWith(c.infoEnd)) << messages->Texts().last().toStdString();
            EXPECT_EQ(messages->Shown().last().kind, ui::MessageKind::Information);
        }
        // Importing a retour or refusing a 301 must neither add an allocation nor remove one of
        // the two from SetUp.
        EXPECT_EQ(Count("indhistory"), 2);
    }
}

// The identity comes from the message and becomes part of a file name. Each slash or backslash
// turns into an underscore and dots stay, so "../../x_2" gives ".._.._x_2", and "/tmp/x_2" gives
// "_tmp_x_2" after the underscore that is already in the prefix.
TEST_F(ReadMessTest, ACraftedIdentityKeepsTheLocalCopyInTheDocumentFolder) {
    const struct {
        QString identity;
        QString local;
    } cases[] = {
        {"../../x_2", "Retour_VOT bericht_.._.._x_2.xml"},
        {"..\\..\\x_2", "Retour_VOT bericht_.._.._x_2.xml"},
        {"/tmp/x_2", "Retour_VOT bericht__tmp_x_2.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity.toStdString());
        CustomerExec("delete from documenten");
        ClearSession();
        // The XML gets the identity as it is, since it holds no characters that need escaping
        // there. In the SQL below each backslash is doubled, because MariaDB reads it as an
        // escape; the stored value must equal the uncleaned identity or the retour would not find
        // its request.
        QString xmlIdentity = c.identity;
        // The request this system sent under that identity.
        CustomerExec("insert into vecozo_out (BerichtType, BerichtId, Client_Id, Log, RetourBericht) values ('WMO315', '" +
                     QString(c.identity).replace("\\", "\\\\") + "', 2, '', '')");
        Reader().ReadFile(Pick("retour.xml", Wmo316({{">41_2<", ">" + xmlIdentity + "<"}})));
        EXPECT_EQ(SessionTree(), QStringList{c.local});
        // LocalFile still holds the path of the last read. Comparing its folder shows that no part
        // of the identity was taken as a directory.
        EXPECT_EQ(QFileInfo(Reader().LocalFile).absoluteDir(), QDir(session_.path()));
        EXPECT_EQ(Count("documenten", "Client_Id = 2"), 1);
    }
    // The places that the raw identities point to must stay empty.
    EXPECT_FALSE(QFileInfo::exists(QDir(session_.path()).filePath("../../x_2.xml")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/x_2.xml"));
}

// Eight files go through one ReadIn: seven that fail in different ways and a good 316 at the end,
// which is only filed if every failure before it was contained.
TEST_F(ReadMessTest, ReadInImportsTheChosenFilesInOrderAndABadFileDoesNotStopTheNext) {
    const QString a = Pick("a.xml", Data("wmo301_twee_producten.xml").replace(">98765432<", ">11111111<"));
    const QString b = Pick("b.xml", Data("wmo302.xml"));
    const QString notXml = Pick("c.xml", "Dit is geen XML <Bericht>");
    const QString empty = Pick("d.xml", "");
    const QString d = Pick("e.xml", Wmo316());
    const QString antwoord = Pick("f.xml", Data("wmo319.xml"));
    // Sender and receiver are swapped, since this answer comes from the municipality to the
    // provider. The keys include the element names, so the second swap can't undo the first, and
    // the prefix is changed only after they have matched.
    const QString declRetour = Pick("g.xml", Wmo316({{"<wmo316:Afzender>98765432", "<wmo316:Afzender>0363"},
                                                     {"<wmo316:Ontvanger>0363", "<wmo316:Ontvanger>98765432"},
                                                     {">445<", ">485<"}})
                                                 .replace("wmo316", "wmo325"));
    int asked = 0;
    // Replaces the file dialog. The list order is the import order, and weg.xml is never written,
    // so it stands for a file that has gone between choosing and reading.
    Reader().ChooseFiles = [&] {
        ++asked;
        return QStringList{a, b, notXml, antwoord, empty, PickedPath("weg.xml"), declRetour, d};
    };
    // False is expected here and also after a cancelled choice, so the result alone does not tell
    // a caller whether something was filed.
    EXPECT_FALSE(Reader().ReadIn());
    EXPECT_EQ(asked, 1);
    // One message for each file, in the order chosen. The answer and the declaration retour get
    // the texts of their own readers, which shows that they were handed on.
    ExpectMessages({WrongParty(a), NotRead(b),
                    "Het bestand " + notXml + " is geen geldig XML-bestand en kan niet worden ingelezen.",
                    // the answer reader's own
                    "Bijbehorend indicatie-verzoek met referentie \"VZ-77\" is niet gevonden. Het antwoordbericht is "
                    "niet verwerkt.",
                    "Het bestand " + empty + " is geen geldig XML-bestand en kan niet worden ingelezen.",
                    "Het bestand " + PickedPath("weg.xml") + " kan niet gelezen worden.",
                    // the declaration-answer reader's report
                    "Fout opgetreden bij het inlezen van declaratie retourbericht 0. Deze declaratie is niet aanwezig*",
                    "Bestand: Retour_VOT bericht_41_2.xml\r*"});
    EXPECT_EQ(Count("documenten", "Client_Id = 2"), 1);
    // Only the 302 and the 316 got as far as a local copy; the refused 301, the broken files and
    // the two handed on left none.
    EXPECT_EQ(SessionTree(), (QStringList{"GEM-301-0001.xml", "Retour_VOT bericht_41_2.xml"}));

    // Cancelled: nothing is read and nothing shown.
    messages->Clear();
    Reader().ChooseFiles = [] { return QStringList(); };
    EXPECT_FALSE(Reader().ReadIn());
    EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(ReadMessTest, AnAllocationForTheProviderIsRecordedByTheAllocationReader) {
    // The rows of SetUp go first, so that the count below sees only what this import records.
    CustomerExec(QString::fromUtf8("delete from indhistory; delete from ondersteuning; delete from product_tarief;"
                                   " delete from zin;") +
                 readertest::kAllocatable);
    // Takes the place of the OK that SetUp gives to every message, so the message itself is the
    // only document filed.
    messages->AnswerAll(ui::mrNo);  // no 302 file
    ui::ModalDriver driver;
    // One dialog for two products: 99Z99 is unknown and is skipped before the check.
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { ui::drive::Click(f.BOK); });
    Reader().ReadFile(Pick("toewijzing.xml", Data("wmo301_twee_producten.xml")));
    // Zero means the dialog really appeared; without this a skipped check would go unnoticed.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(Count("indhistory", "Client_Id = 2 and ToewijzingNummer = '4000901' and twStatus = 3"), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 2"), 1);
    EXPECT_TRUE(messages->Texts().contains("De productcode 99Z99 komt niet voor in orvat."));
}

}  // namespace
