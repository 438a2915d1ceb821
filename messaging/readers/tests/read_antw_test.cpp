// Tests of the answer reader (319) on MariaDB with documents on the loopback sshd: the state each
// answer gives a request row, what a refused or unmatched answer leaves (nothing), the other rows
// of an allocation that follow and those that do not, the message's file name, the request's
// status, and the retour 320 against the structure of the standard.
#include "messaging/readers/read_antw.h"

#include "core/data/mess.h"
#include "messaging/writer/tests/wmo_structure.h"
#include "messaging/writer/tests/writer_fixture.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// The path is built from the source folder, so the tests read the checked-in messages themselves
// and not a copy beside the test program.
QByteArray ReadAntwTestData(const QString& name) {
    return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/readers/tests/data/" + name);
}

// The fixture answer (WMO, rejection of reference "VZ-77" for reason "3", dated 2025-04-02), the
// values replaced.
QString Answer(const QList<std::pair<QString, QString>>& replace = {}, const QString& file = "wmo319.xml") {
    QString x = QString::fromUtf8(ReadAntwTestData(file));
    // The pairs are applied in order over the whole text, and each replaces every occurrence. A
    // text that does not occur changes nothing and raises no error, so a mistyped pair leaves the
    // plain fixture answer. The brackets in pairs such as ">VZ-77<" tie the match to an element's
    // full content.
    for (const auto& [from, to] : replace) x.replace(from, to);
    return x;
}
// Gives the pair for Answer that swaps the fixture's answer 1 for another. An empty answer takes
// the whole element out instead of leaving it empty, which makes the "no answer" case. The pair
// matches the wmo319 prefix only.
std::pair<QString, QString> Says(const QString& answer) {
    return {"<wmo319:VerzoekAntwoord>1</wmo319:VerzoekAntwoord>",
            answer.isEmpty() ? QString() : "<wmo319:VerzoekAntwoord>" + answer + "</wmo319:VerzoekAntwoord>"};
}

// The structure of a 320 (the same in both standards): the received header, then the retour's
// identity, date and versions; no body.
wmostructure::Rows Message320() {
    return wmostructure::Header() + wmostructure::Rows{{"Header/IdentificatieRetour", 'm', 1, 1},
                                                       {"Header/DagtekeningRetour", 'm', 1, 1},
                                                       {"Header/XsdVersieRetour", 'm', 1, 1},
                                                       {"Header/XsdVersieRetour/BasisschemaXsdVersie", 'b', 1, 1},
                                                       {"Header/XsdVersieRetour/BerichtXsdVersie", 'b', 1, 1}};
}
// Collects the faults in a list instead of asserting, so the caller can print them all at once; an
// empty list means the 320 passed. The wanted namespace and message code both come from the
// variant for 320, chosen by jeugd.
QStringList Check320(const QString& text, bool jeugd) {
    QStringList faults;
    const xml::Document doc = xml::Document::Parse(text.toUtf8());
    const xml::Node root = doc.Root();
    const TWMOVariant v = TWMOVariant::Of(320, !jeugd);
    const QString msgNs = wmobericht::MessageNamespace(v.StdPrefix, v.MsgPrefix);
    if (root.LocalName() != u"Bericht" || root.NamespaceUri() != msgNs) faults << "root: not the Bericht of " + msgNs;
    const wmostructure::Rows rows = Message320();
    // The index keeps a pointer to rows, so rows has to outlive the walk; position maps each path
    // to its place in that list.
    wmostructure::detail::Index idx{{}, &rows};
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) idx.position.insert(rows[i].path, i);
    // The walk starts at the root with an empty path, which is why the paths in Message320 begin
    // with "Header" and not with the root element.
    wmostructure::detail::Walk(root, QString(), idx, msgNs, wmobericht::BaseNamespace(v.StdPrefix), faults);
    const xml::Node h = root.Child("Header");
    if (h.Child("BerichtCode").Text() != QString::number(v.Code)) faults << "BerichtCode: " + h.Child("BerichtCode").Text();
    // The lengths also hold the direction of the retour. It repeats the answer's own sender (4
    // digits, such as 0344) and receiver (8 digits, such as 98765432), so a 320 with the two
    // swapped fails both checks.
    if (!wmobericht::IsDigits(h.Child("Afzender").Text(), 4)) faults << "Afzender: not 4 digits";
    if (!wmobericht::IsDigits(h.Child("Ontvanger").Text(), 8)) faults << "Ontvanger: not 8 digits";
    if (h.Child("IdentificatieRetour").Text().size() > wmobericht::kMaxIdentificatie) faults << "IdentificatieRetour: over 12";
    return faults;
}

// Runs the reader against the test database and file server, with scripted replies in place of
// message boxes. The reader is one shared object, so its result fields (Changed, ClientId,
// VerzoekId, StoreFailed) tell of the last read and have to be checked before the next one.
class ReadAntwTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the statements below would still run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tests insert requests under fixed numbers (50, 60, 70) and look them up by
        // reference, so rows left from elsewhere could be matched instead.
        CustomerExec("delete from verzoek; delete from verzoektw;");
        messages = std::make_unique<ui::ScriptedMessages>();
        // Yes is the standing reply to every question. A test that needs another reply overrides
        // it with AnswerAll, or with AnswerNone and Expect.
        messages->AnswerAll(ui::mrYes);
    }
    void TearDown() override {
        messages.reset();
        delete FWMOBericht_ReadAntw;
        // The pointer is cleared along with the delete, so the next test does not reach a deleted
        // reader through Instance and no result field carries over.
        FWMOBericht_ReadAntw = nullptr;
        WriterDbTest::TearDown();
    }
    static TFWMOBericht_ReadAntw& Reader() { return *TFWMOBericht_ReadAntw::Instance(); }

    // Reads Xml as fetched from the message service.
    bool Fetched(const QString& Xml, QString* retour = nullptr, int* verzoek = nullptr) {
        // Both outputs start with values the tests can recognise. A refused or unmatched answer
        // leaves "unchanged" in the retour but sets the request number to 0, so a test can tell an
        // output that was written from one left alone.
        QString r = "unchanged";
        int vz = -1;
        const bool ok = Reader().Read_AntwoordBericht(Xml, r, vz);
        if (retour) *retour = r;
        if (verzoek) *verzoek = vz;
        return ok;
    }
    // Every allocation row's state and journal, to see that nothing changed.
    static QString Rows() {
        // One string for the whole table makes a before-and-after comparison a single check, and
        // the ordering by Ident keeps it stable. In SQL, concat gives NULL when any part is NULL
        // and group_concat leaves such a row out, so a row is watched only while these columns are
        // filled.
        return CustomerValue("select group_concat(concat(Ident, ':', twStatus, ':', twAfgewezen, ':', twJournaal) "
                             "order by Ident separator '|') from indhistory");
    }
    // The column text goes into the query as it is, so a caller can pass an expression too, as in
    // "concat(twStatus, twJournaal)" to check two values in one go.
    static QString Ind(int ident, const char* column) {
        return CustomerValue(QString("select %1 from indhistory where Ident = %2").arg(QLatin1String(column)).arg(ident));
    }
    // Compares with complete messages, so a text that is only part of a longer message does not
    // count as shown.
    bool Shown(const QString& text) const { return messages->Texts().contains(text); }
    // Creates the shared object when no code has done so yet, so a test can build an expected
    // message before the first read.
    static QString ClientName(int ident) {
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        return FCvsComProc->GetClientName(ident);
    }

    std::unique_ptr<ui::ScriptedMessages> messages;
};

// --- The answers ---------------------------------------------------------------------------------

TEST_F(ReadAntwTest, EachAnswerGivesTheRowTheRequestAndTheJournalTheirState) {
    // Request 50 (a VOT) with its line carrying the reference; request 60 a VOW carrying it itself.
    struct Case {
        const char* what;
        QString row;  // the values of row 300 (client 2, OZL, commissioner 3)
        QList<std::pair<QString, QString>> replace;
        int state;
        // A rejected new request gets the date of the answer; where no rejection date is set, the
        // column reads "2000-01-01".
        QString afgewezen;
        QString lines;  // the journal entry's answer lines
        int verzoek;    // the request whose status is set, 0 none
        // Both requests start at 1. An answer under investigation makes the matching one 4 and a
        // rejection makes it 5; the other has to stay 1.
        QString status50, status60;
    };
    const QString vot = "twVerzoekRef = 'VZ-77'";
    // The change request has its own reference column. twVerzoekRef holds a different value here,
    // so the row can be found only through twWijzigenRef.
    const QString vow = "twWijzigenRef = 'VZ-77', twVerzoekRef = 'VZ-1', twToegewezen = '2025-01-01'";
    // A new request in state 1 or 2 goes to 2 under investigation and to 8 otherwise, even for
    // answer 3 or none. A change request in state 5 goes to 6 under investigation; when rejected,
    // the row falls back to the state its dates tell: no start 3, started 4, also twTijdGestopt 9,
    // also twGestopt 7. Answers other than 1 and 2 move the row but leave both requests at 1 and
    // report request 0.
    const Case cases[] = {
        {"VOT rejected", vot + ", twStatus = 1", {}, 8, "2025-04-02", "Antwoord: Verzoek is afgewezen\rReden: Geen contract",
         50, "5", "1"},
        {"VOT under investigation", vot + ", twStatus = 1", {Says("2")}, 2, "2000-01-01", "Antwoord: Aanvraag in onderzoek",
         50, "4", "1"},
        {"VOT investigated, then rejected", vot + ", twStatus = 2", {}, 8, "2025-04-02",
         "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 50, "5", "1"},
        {"VOT, answer 3", vot + ", twStatus = 1", {Says("3")}, 8, "2025-04-02", "", 0, "1", "1"},
        {"VOT, no answer", vot + ", twStatus = 1", {Says("")}, 8, "2025-04-02", "Antwoord: Onbekend", 0, "1", "1"},
        {"an unknown reason shows the first", vot + ", twStatus = 1",
         {{"<wmo319:RedenAfwijzingVerzoek>3<", "<wmo319:RedenAfwijzingVerzoek>12<"}}, 8, "2025-04-02",
         "Antwoord: Verzoek is afgewezen\rReden: Geen wijziging maar nieuwe aanvraag", 50, "5", "1"},
        {"VOW under investigation", vow + ", twStatus = 5", {Says("2")}, 6, "2000-01-01", "Antwoord: Aanvraag in onderzoek",
         60, "1", "4"},
        {"VOW rejected, care not started", vow + ", twStatus = 5", {}, 3, "2000-01-01",
         "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 60, "1", "5"},
        {"VOW rejected, care started", vow + ", twStatus = 6, twGestart = '2025-02-01'", {}, 4, "2000-01-01",
         "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 60, "1", "5"},
        {"VOW rejected, care paused", vow + ", twStatus = 5, twGestart = '2025-02-01', twTijdGestopt = '2025-03-01'", {}, 9,
         "2000-01-01", "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 60, "1", "5"},
        {"VOW rejected, care stopped", vow + ", twStatus = 5, twGestart = '2025-02-01', twTijdGestopt = '2025-03-01', "
                                             "twGestopt = '2025-03-15'",
         {}, 7, "2000-01-01", "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 60, "1", "5"},
        {"no reference looks for \"0\"", "twVerzoekRef = '0', twStatus = 1",
         {{"    <wmo319:ReferentieAanbieder>VZ-77</wmo319:ReferentieAanbieder>\n", ""}}, 8, "2025-04-02",
         "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 0, "1", "1"},
        {"semicolons are dropped from the reference", vot + ", twStatus = 1",
         {{">VZ-77<", ">VZ;-77;<"}}, 8, "2025-04-02", "Antwoord: Verzoek is afgewezen\rReden: Geen contract", 50, "5", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same rows. Reference VZ-77 stands both on the line of request
        // 50 and on request 60 itself, so the kind of row 300 has to decide which request is
        // updated; a search that ignores the kind would set the wrong one. The closing update lays
        // the case's own values over the common row.
        CustomerExec("delete from indhistory; delete from clienthistory; delete from documenten; delete from verzoek;"
                     " delete from verzoektw;"
                     "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1), (60, 2, 'VZ-77', 1);"
                     "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
                     "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twJournaal) values"
                     " (300, 2, 0, 3, 'T-1', 'eerder');"
                     "update indhistory set " + c.row + " where Ident = 300;");
        messages->Clear();
        QString retour;
        int verzoek = -1;
        ASSERT_TRUE(Fetched(Answer(c.replace), &retour, &verzoek));
        EXPECT_EQ(Ind(300, "twStatus").toInt(), c.state);
        EXPECT_EQ(Ind(300, "twAfgewezen"), c.afgewezen);
        // The expected reference is derived from the case's description, so renaming the "no
        // reference" case changes what is expected here. The semicolon case also expects "VZ-77",
        // since ";" is dropped before the search and the journal entry.
        const QString ref = QString(c.what).startsWith("no reference") ? "0" : "VZ-77";
        const bool isVot = !QString(c.row).contains("twWijzigenRef");
        // The title for a change request ends in a space. The entry therefore has two spaces
        // before its date, and the client history text is looked up with that same space.
        const QString title = isVot ? "Antwoord op Verzoek om toewijzing (VOT)" : "Antwoord op Verzoek om wijziging (VOW) ";
        // The message date 2025-04-02 appears as 02-04-2025. For answer 3 the answer lines are
        // empty, which leaves a blank line between the reference and the closing line.
        const QString entry = "\r=====[ " + title + " (02-04-2025) ]=====\rReferentie: " + ref + "\r" + c.lines +
                              "\r=====[ Piet Test ]=====\r\r";
        // A new entry goes in front of the existing journal, so the newest is on top and "eerder"
        // is kept at the end.
        EXPECT_EQ(Ind(300, "twJournaal"), entry + "eerder");
        EXPECT_EQ(verzoek, c.verzoek);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), c.status50);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 60"), c.status60);
        // The client's history has the answer; the message is filed under the OZL service.
        EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', Cat, '|', Opmerking) from clienthistory where Omschrijving = '" +
                                title + "'"),
                  "2|0|" + entry);
        // Detail 4 is the 320 that is filed as well, so leaving it out singles out the answer's
        // own document. Its Detail follows the service of the row: 0 here for ZinPGB 0.
        EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', MasterType, '|', Cat, '|', Detail) from documenten "
                                "where Detail <> 4"),
                  "2|5|3|0");
        // Bestand names the file on the server. The content has to be the received message as it
        // came, apart from white space at either end.
        EXPECT_EQ(ServerFile(CustomerValue("select Bestand from documenten where Detail <> 4")).trimmed(),
                  Answer(c.replace).toUtf8().trimmed());
        EXPECT_TRUE(Check320(retour, false).isEmpty()) << Check320(retour, false).join("\n").toStdString();
        // The local copy made for the upload is gone once the document is on the server.
        EXPECT_TRUE(SessionFiles().isEmpty());
        // A fetched answer that is applied shows the user nothing, neither a notice nor a
        // question.
        EXPECT_EQ(messages->Texts(), QStringList());
    }
}

// A youth-care municipality refuses the request because the client lives elsewhere: the reason
// reaches the journal in words, and the request is closed as refused.
TEST_F(ReadAntwTest, AYouthCareRefusalNamesTheResidenceRule) {
    // No request rows are inserted here, so the allocation row has to reach its rejected state
    // without one.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal) values"
                 " (300, 2, 0, 4, 'VZ-88', 1, 'eerder');");
    QString retour;
    int verzoek = -1;
    ASSERT_TRUE(Fetched(Answer({}, "jw319_woonplaatsbeginsel.xml"), &retour, &verzoek));
    EXPECT_EQ(Ind(300, "concat(twStatus, '|', twAfgewezen)"), "8|2025-04-02");
    // The "\r" at both ends makes the match cover whole journal lines, so a reason with extra text
    // before or after it would fail.
    EXPECT_TRUE(Ind(300, "twJournaal").contains("\rAntwoord: Verzoek is afgewezen\rReden: Woonplaatsbeginsel\r"))
        << Ind(300, "twJournaal").toStdString();
    EXPECT_TRUE(Check320(retour, true).isEmpty()) << Check320(retour, true).join("\n").toStdString();
}

// --- What changes nothing ------------------------------------------------------------------------

TEST_F(ReadAntwTest, AnAnswerRefusedOrWithoutAnOpenRequestChangesNothing) {
    // Each row tempts a wrong match: 301 has a reference but is in state 3, 302 is deleted, and
    // 303 is in state 1 with an empty reference. Row 303 is the one that an answer whose reference
    // shrinks to nothing would hit if empty were compared with empty.
    CustomerExec("insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
                 "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal) values"
                 " (300, 2, 0, 3, 'VZ-77', 1, 'eerder'), (301, 2, 0, 3, 'VZ-99', 3, ''), (302, 2, 0, 3, 'VZ-55', 1, ''),"
                 " (303, 1, 0, 3, '', 1, '');"
                 "update indhistory set Deleted = 1 where Ident = 302;");
    const QString before = Rows();
    struct Case {
        const char* what;
        QString xml;
        // True only says that the message itself was acceptable; an answer that finds no open
        // request also returns true. The result alone therefore does not show that anything was
        // applied.
        bool result;
        QString message;  // a text that is shown
    };
    // "vz-77 " differs from row 300 in case and in a trailing space, which a lenient database
    // comparison can overlook, and the message shows it without the space. 2025-02-30 has the
    // right form but is no calendar day. An unclosed element gives the same message as a wrong
    // version.
    const Case cases[] = {
        {"no row carries the reference", Answer({{">VZ-77<", ">VZ-78<"}}), true,
         "Bijbehorend indicatie-verzoek met referentie \"VZ-78\" is niet gevonden. Het antwoordbericht is niet verwerkt."},
        {"the reference compared exactly", Answer({{">VZ-77<", ">vz-77 <"}}), true,
         "Bijbehorend indicatie-verzoek met referentie \"vz-77\" is niet gevonden. Het antwoordbericht is niet verwerkt."},
        {"a reference of semicolons only", Answer({{">VZ-77<", ">;;<"}}), true,
         "Bijbehorend indicatie-verzoek met referentie \"\" is niet gevonden. Het antwoordbericht is niet verwerkt."},
        {"only a deleted row carries it", Answer({{">VZ-77<", ">VZ-55<"}}), true,
         "Bijbehorend indicatie-verzoek met referentie \"VZ-55\" is niet gevonden. Het antwoordbericht is niet verwerkt."},
        {"the row is in no request state", Answer({{">VZ-77<", ">VZ-99<"}}), true,
         "Er staat geen VOT of VOW open voor client " + ClientName(2) + "."},
        {"a date that is no date, checked before any change",
         Answer({{"<iwmo:Dagtekening>2025-04-02<", "<iwmo:Dagtekening>2025-02-30<"}}), false,
         "Het bericht bevat bij Dagtekening de ongeldige waarde \"2025-02-30\". Het antwoordbericht is niet verwerkt."},
        {"addressed to another provider", Answer({{">98765432<", ">12345678<"}}), false,
         "Het antwoordbericht is gericht aan ontvanger \"12345678\" en niet aan deze zorgaanbieder (AGB-code 98765432). "
         "Het antwoordbericht is niet verwerkt."},
        {"another version", Answer({{"<wmo319:BerichtSubversie>2", "<wmo319:BerichtSubversie>1"}}), false,
         "Het geselecteerde bestand is niet correct of is niet van de goede versie."},
        {"not a 319", Answer({{"<wmo319:BerichtCode>482", "<wmo319:BerichtCode>414"}}), false,
         "Het geselecteerde bestand in geen geldig WMO319 of JW319 bestand."},
        {"not XML", "<wmo319:Bericht>", false, "Het geselecteerde bestand is niet correct of is niet van de goede versie."},
    };
    // The rows are not reset between cases, since every case has to leave them as they were. A
    // case that does change something will make the later ones fail too, so look at the first
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->Clear();
        QString retour;
        int verzoek = -1;
        EXPECT_EQ(Fetched(c.xml, &retour, &verzoek), c.result);
        EXPECT_TRUE(Shown(c.message)) << messages->Texts().join("\n").toStdString();
        EXPECT_EQ(retour, "unchanged");
        // The request number went in as -1, so 0 shows that the reader wrote it.
        EXPECT_EQ(verzoek, 0);
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), "1");
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(Count("clienthistory"), 0);
        EXPECT_TRUE(SessionFiles().isEmpty());
    }
}

// The file server refuses the answer's document (its folder read-only): nothing of the answer
// stays and the user is told; read again once the server takes it, the answer is applied once.
// Both ways in: fetched from the message service and imported from a file.
TEST_F(ReadAntwTest, AnAnswerWhoseDocumentIsRefusedIsNotAppliedAndAppliesOnceReadAgain) {
    const QString folder = testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents";
    // The folder's permissions are kept so that they can be put back exactly. The refusal relies
    // on a file server that does not write as root, because root ignores a missing write
    // permission.
    const QFileDevice::Permissions was = QFile::permissions(folder);
    // No retry of the upload, no 320 of the imported answer.
    messages->AnswerAll(ui::mrNo);
    for (const bool fetched : {true, false}) {
        SCOPED_TRACE(fetched ? "fetched" : "imported");
        // The second round needs the same start as the first, which ended with the answer applied.
        CustomerExec("delete from verzoek; delete from verzoektw; delete from indhistory; delete from documenten;"
                     "delete from clienthistory;"
                     "insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
                     "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
                     "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus, twJournaal) values"
                     " (300, 2, 0, 3, 'VZ-77', 1, 'eerder');");
        // Files from the first round would spoil the later check for an empty folder. They have to
        // go before the folder is made read-only, since removing a file needs write permission on
        // its folder.
        for (const QString& f : ServerFiles()) QFile::remove(folder + "/" + f);
        const QString before = Rows();
        const auto read = [&] { return fetched ? Fetched(Answer()) : Reader().Read_Antwoord(Answer().toUtf8()); };

        // Read and execute stay, so the folder can still be entered and listed and only writing
        // fails. If the permissions could not be set, the upload would succeed and the checks
        // below would mean nothing, hence the assert.
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
        messages->Clear();
        // Holds the return value of the read, so false means the answer was refused. It is stored
        // first so that the permissions are restored before any check, and a failing one cannot
        // leave the folder read-only.
        const bool refused = read();
        QFile::setPermissions(folder, was);
        EXPECT_FALSE(refused);
        EXPECT_TRUE(Reader().StoreFailed);
        EXPECT_EQ(Reader().VerzoekId, 0);
        // The state, the request, the history and the document belong together: a failed upload
        // has to leave none of them behind.
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), "1");
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(Count("clienthistory"), 0);
        EXPECT_TRUE(ServerFiles().isEmpty()) << ServerFiles().join(", ").toStdString();
        EXPECT_TRUE(SessionFiles().isEmpty());
        EXPECT_TRUE(Shown("Het antwoordbericht met referentie \"VZ-77\" kon niet verwerkt worden. Er is niets gewijzigd."))
            << messages->Texts().join("\n").toStdString();

        messages->Clear();
        ASSERT_TRUE(read()) << messages->Texts().join("\n").toStdString();
        EXPECT_EQ(Ind(300, "twStatus"), "8");
        // Exactly one entry shows that the failed attempt left no journal text for the second
        // reading to add to.
        EXPECT_EQ(Ind(300, "twJournaal").count("Referentie: VZ-77"), 1);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), "5");
        // The answer filed once (a fetched one's 320 too), a file for each row.
        EXPECT_EQ(Count("documenten", "DocName = 'Toewijzingsbericht_Antwoord_VZ-77.xml'"), 1);
        // A fetched answer leaves two documents, the answer and its 320; the imported one leaves
        // one, because the question about the 320 is answered with no. The number of files has to
        // follow in both rounds.
        EXPECT_EQ(ServerFiles().size(), Count("documenten"));
        EXPECT_EQ(Count("clienthistory", "Omschrijving = 'Antwoord op Verzoek om toewijzing (VOT)'"), 1);
    }
}

// --- The other rows of an allocation -------------------------------------------------------------

TEST_F(ReadAntwTest, AChangeAnswerReachesTheOtherRowsOfItsAllocationOnly) {
    // Row 300 carries the change request on allocation T-1 of client 2 at commissioner 3 (OZL).
    // 301 is the same allocation (and carries the reference too); the others only look alike.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, twWijzigenRef, twStatus,"
                 " twGestart, twJournaal) values"
                 " (300, 2, 0, 3, 'T-1', 'VZ-77', 5, '2025-02-01', 'a'),"
                 " (301, 2, 0, 3, 'T-1', 'VZ-77', 5, '2025-02-01', 'a'),"
                 " (302, 2, 0, 3, 'T-1', '', 5, '2025-02-01', 'a'),"
                 " (310, 1, 0, 3, 'T-1', '', 5, '2025-02-01', 'a'),"
                 " (311, 2, 0, 4, 'T-1', '', 5, '2025-02-01', 'a'),"
                 " (312, 2, 6, 3, 'T-1', '', 5, '2025-02-01', 'a'),"
                 " (313, 2, 0, 3, 't-1', '', 5, '2025-02-01', 'a'),"
                 " (314, 2, 0, 3, 'T-1', '', 5, '2025-02-01', 'a'),"
                 " (320, 2, 0, 3, '', 'VZ-88', 5, '2000-01-01', 'b'),"
                 " (321, 2, 0, 3, '', '', 5, '2000-01-01', 'b');"
                 "update indhistory set Deleted = 1 where Ident = 314;");
    ASSERT_TRUE(Fetched(Answer({Says("2")})));
    // Three rows get a new state and two of them carry the reference, yet the count is 1.
    EXPECT_EQ(Reader().Changed, 1);
    const QString journal = Ind(300, "twJournaal");
    EXPECT_TRUE(journal.startsWith("\r=====[ Antwoord op Verzoek om wijziging (VOW)  (02-04-2025) ]=====")) << journal.toStdString();
    // Row 300 is reached by its own reference and again as a fellow row of 301, which carries the
    // reference too. A second entry here would mean that the answer was applied twice.
    EXPECT_EQ(journal.count("Referentie: VZ-77"), 1);
    for (int ident : {300, 301, 302}) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(Ind(ident, "twStatus"), "6");
        // The rows that follow get the same journal as row 300. Row 302 has no reference, so it
        // can be reached only through the shared allocation.
        EXPECT_EQ(Ind(ident, "twJournaal"), journal);
    }
    // Each of these differs from row 300's allocation in one point: 310 the client, 311 the
    // commissioner, 312 the service, 313 the case of the number, and 314 is deleted. "5a" is the
    // old state 5 followed by the old journal "a".
    for (int ident : {310, 311, 312, 313, 314}) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(Ind(ident, "concat(twStatus, twJournaal)"), "5a");
    }

    // A row without an allocation number shares it with nothing.
    ASSERT_TRUE(Fetched(Answer({{">VZ-77<", ">VZ-88<"}})));
    // The rejection puts the row back to 3 and not 4, because a twGestart of 2000-01-01 counts as
    // not started.
    EXPECT_EQ(Ind(320, "twStatus"), "3");
    // Rows 320 and 321 have the same client, commissioner and service and both an empty number, so
    // comparing the numbers alone would have taken 321 along.
    EXPECT_EQ(Ind(321, "concat(twStatus, twJournaal)"), "5b");
}

// --- The message's file, the retour 320 ----------------------------------------------------------

TEST_F(ReadAntwTest, AReferenceWithPathPartsNamesAFileInTheDocumentFolder) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus) values"
                 " (300, 2, 6, 3, '../../x/y', 1);");
    // The reference has to match the row with its slashes and dots intact; only the file name made
    // from it is altered.
    ASSERT_TRUE(Fetched(Answer({{">VZ-77<", ">../../x/y<"}})));
    EXPECT_EQ(Ind(300, "twStatus"), "8");
    // Filed under the OMD service, from a local file inside the session's folder.
    EXPECT_EQ(CustomerValue("select Detail from documenten where Detail <> 4"), "7");
    const QString server = CustomerValue("select Bestand from documenten where Detail <> 4");
    EXPECT_FALSE(server.contains('/')) << server.toStdString();
    EXPECT_TRUE(ServerFiles().contains(server));
    EXPECT_TRUE(SessionFiles().isEmpty());
    EXPECT_TRUE(QDir(TFCvsComProc::DocWorkFolder() + "/../..").entryList({"y*"}).isEmpty());
}

TEST_F(ReadAntwTest, TheRetourRepeatsTheAnswerForTheClientOfTheLastRow) {
    // The counter is set so that the retour's identity can be predicted: 41 becomes the 42 in
    // "42_2". Two clients share one reference, and only the first row is waiting for an answer.
    CustomerExec("update syspar set MessId = 41;"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus) values"
                 " (300, 1, 0, 4, 'VZ-88', 1), (301, 2, 0, 4, 'VZ-88', 3);");
    QString retour;
    int verzoek = -1;
    ASSERT_TRUE(Fetched(Answer({}, "jw319.xml"), &retour, &verzoek));
    EXPECT_EQ(Ind(300, "twStatus"), "2");
    // Row 300 of client 1 is the one that changed, but the client reported is that of the last row
    // with the reference, even though that row was in state 3.
    EXPECT_EQ(Reader().ClientId, 2);
    EXPECT_EQ(verzoek, 0);  // no request line carries the reference
    EXPECT_TRUE(Check320(retour, true).isEmpty()) << Check320(retour, true).join("\n").toStdString();
    const xml::Document doc = xml::Document::Parse(retour.toUtf8());
    const xml::Node h = doc.Root().Child("Header");
    // Each call starts from a fresh copy of the header node, so the paths are independent of one
    // another.
    auto at = [&](std::initializer_list<const char*> path) {
        xml::Node n = h;
        for (const char* p : path) n = n.Child(p);
        return n.Text();
    };
    EXPECT_EQ(at({"BerichtCode"}), "489");
    EXPECT_EQ(at({"Afzender"}), "0344");
    EXPECT_EQ(at({"Ontvanger"}), "98765432");
    // The answer's own identity is repeated, while IdentificatieRetour below is the new number of
    // the retour itself.
    EXPECT_EQ(at({"BerichtIdentificatie", "Identificatie"}), "JGD-319-3");
    EXPECT_EQ(at({"BerichtIdentificatie", "Dagtekening"}), "2025-04-02");
    EXPECT_EQ(at({"XsdVersie", "BasisschemaXsdVersie"}), "1.2.0");
    EXPECT_EQ(at({"XsdVersie", "BerichtXsdVersie"}), "1.1.0");
    EXPECT_EQ(at({"IdentificatieRetour"}), "42_2");
    // The 320 is filed and noted under that client; the answer itself too.
    EXPECT_EQ(CustomerValue("select group_concat(concat(Client_Id, ':', Detail) order by Detail) from documenten"), "2:0,2:4");
    EXPECT_EQ(Count("clienthistory", "Client_Id = 2 and Omschrijving = 'Retourbericht(320) van antwoord JGD-319-3 is aangemaakt.'"), 1);
}

TEST_F(ReadAntwTest, AnImportedAnswerOffersTheRetourAsAFile) {
    CustomerExec("insert into verzoek (Ident, Client_Id, Referentie, Status) values (50, 2, 'VZ-5', 1);"
                 "insert into verzoektw (Ident, vz_Id, Referentie) values (70, 50, 'VZ-77');"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, twVerzoekRef, twStatus) values"
                 " (300, 2, 0, 3, 'VZ-77', 1);");
    const QString picked = PickedPath("retour320.xml");
    // Replaces the save dialog, so the test decides where the 320 goes and no window has to be
    // answered.
    Writer().ChooseSaveFile = [picked](const QString&) { return picked; };
    // The message has to match to the letter, including the "\r" line breaks and the full stop
    // that follows the reason.
    const QString question = "Het volgende antwoordbericht is ingelezen. \rAntwoord op Verzoek om toewijzing (VOT) " +
                             ClientName(2) +
                             ". Antwoord: Verzoek is afgewezen\rReden: Geen contract.\rWil je ook een bijbehorend "
                             "retourbericht(320) aanmaken en opslaan ?";
    // The order matters: the round with no has to find no file at the chosen path, and the round
    // with yes leaves one there.
    for (const int answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        // The first round rejected the request, so the row and the request are opened again; the
        // documents are cleared because they are counted for each round.
        CustomerExec("update indhistory set twStatus = 1; update verzoek set Status = 1; delete from documenten;");
        messages->Clear();
        // Drops the standing yes, so that the replies come from the expected questions alone;
        // Pending then shows that each of them was really asked.
        messages->AnswerNone();
        messages->Expect(question, answer);
        if (answer == ui::mrYes)
            messages->Expect("Het volgende Retour-bestand(320) is aangemaakt en opgeslagen in documenten: \"" + picked + "\"",
                             ui::mrOk);
        ASSERT_TRUE(Reader().Read_Antwoord(Answer().toUtf8()));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Ind(300, "twStatus"), "8");
        // Declining the 320 does not undo the answer: the row, the request and the reported number
        // are the same in both rounds.
        EXPECT_EQ(Reader().VerzoekId, 50);
        EXPECT_EQ(CustomerValue("select Status from verzoek where Ident = 50"), "5");
        EXPECT_EQ(QFile::exists(picked), answer == ui::mrYes);
        // The answer is filed in either round; the 320 is the second document only when the user
        // wanted it.
        EXPECT_EQ(Count("documenten"), answer == ui::mrYes ? 2 : 1);
    }
    // Reads the file that the last round wrote, so the saved 320 gets the same structure check as
    // a fetched one.
    EXPECT_TRUE(Check320(QString::fromUtf8(testsupport::ReadAll(picked)), false).isEmpty());
}

}  // namespace
