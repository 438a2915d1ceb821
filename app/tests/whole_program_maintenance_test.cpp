// The whole program, the maintenance panel: after the administrator's login its title-bar button
// stays hidden; opened the only other way there is (its Start), a repair asks in the program's
// own message box and writes, a listing goes to the console while the main window stays usable,
// the retention report takes the panel's term and the group-activity list opens. A declaration
// answer saved from VECOZO is read through the panel into the declarations tab, once, and not
// while that tab is busy with VECOZO.
#include "app/tests/whole_program_fixture.h"

#include "declarations/frame/fr_wmo.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "startup/onderhoud.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;
using vecozotest::Peer;

TEST_F(WholeProgramTest, TheMaintenancePanelIsHiddenAndItsToolsWorkWhenOpened) {
    // Tasks of products 3 and 5 are the two that the repair must count, and the product 1 task
    // must stay untouched. Client 2's trajectory ended in 2004, more than twenty years ago, so the
    // retention report must list him even with the longer term.
    coretest::Databases::Get().customer->Exec(
        "delete from dossier_taken; delete from clienten; delete from algtraject;"
        "insert into dossier_taken (Product, Client_Id, RelDatum) values (3, 1, 0), (5, 2, 0), (1, 3, 0);"
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, GebDatum) values (2, 'Oud', 'Olga', 1, '1960-05-05');"
        "insert into algtraject (Client_Id, BeginDate, EndDate) values (2, '2001-01-01', '2004-02-29')");
    ProgramDriver d;
    FirstStart(d);
    // The panel is made some time after the login, hence the wait for its pointer before Start is
    // called.
    d.Step("the panel is made", [] { return FOnderhoud != nullptr; }, [&d] {
        if (FMain->BOnderhoud->isVisible()) d.Fail("the maintenance button shows after the login");
        FOnderhoud->Start();
    });
    // A modal panel would block the main window, which has to stay usable beside it.
    d.Step("the panel shows", [] { return FOnderhoud->isVisible(); }, [&d] {
        if (QApplication::activeModalWidget()) d.Fail("the panel is modal");
        // From Monday 21 December to Sunday 3 January is 13 days: 13 / 7 gives 1,86, one whole
        // week fits in it, and it touches ISO weeks 52 and 53, which makes 2.
        FOnderhoud->VanDate->setDate(QDate(2026, 12, 21));
        FOnderhoud->Totdate->setDate(QDate(2027, 1, 3));  // into week 53 of 2026
        // Emptied so that the four week lines can be compared as a whole and the next step can
        // count on from them.
        FOnderhoud->Lines.clear();
        ProgramDriver::Click(*FOnderhoud, "BWeken");
        if (FOnderhoud->Lines != QStringList{"Weekspan: 1,86", "WeeksBetween: 1,00", "NrOfWeeks: 2,00", "NrOfZondag: 1,00"})
            d.Fail("week lines " + FOnderhoud->Lines.join(" / "));
        ProgramDriver::Click(*FOnderhoud, "BUwvTaken");
    });
    d.OnMessage("Bij 2 UWV- en UWV-jobcoachingtaken de relatiedatum op de intakedatum zetten?", "BYes");
    // The four week lines plus the repair's own line make five, so the size shows that the repair
    // has finished.
    d.Step("the tasks are changed", [] { return FOnderhoud->Lines.size() == 5; }, [&d] {
        if (FOnderhoud->Lines.last() != "*** Set UWV/UWVjob taken op intakeDate: 2 taken gewijzigd")
            d.Fail("last line " + FOnderhoud->Lines.last());
        // The retention report with the panel's term, not the ten years it was made for.
        FOnderhoud->EBewaarJaren->setValue(20);
        ProgramDriver::Click(*FOnderhoud, "BBewaarTermijn");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The 20 must come from the spin box set in the step before, and Oud is client 2 with the
        // trajectory that ended in 2004.
        if (!dump.contains("Bewaartermijn langer dan 20 jaar") || !dump.contains("Oud"))
            d.Fail("the retention report:\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    // While the preview is modal it keeps input from the panel, so the next button is pressed once
    // it has gone.
    d.Step("the report is closed", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FOnderhoud, "BActDossier"); });
    d.Step("the group-activity participants show", [] {
        QWidget* w = QApplication::activeWindow();
        // The active window can be another one than the list, so the visible top-level windows are
        // searched by name. Without a match w stays the active window, possibly null, and the test
        // below gives false.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "TFActDossiers" && t->isVisible()) w = t;
        return w && w->objectName() == "TFActDossiers";
    }, [] {
        // The list is closed before the panel, so that neither is left open when the script goes
        // on to stop the program.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "TFActDossiers") t->close();
        FOnderhoud->close();
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // In order of client: the tasks of products 3 and 5 now hold 5 and the product 1 task still
    // holds 0.
    EXPECT_EQ(coretest::CustomerValue("select group_concat(RelDatum order by Client_Id) from dossier_taken"), "5,5,0");
}

// The declarations tab with a submitted declaration (300, its 323 "300_1" sent to Assen, 0106)
// of two lines, and a folder where the answer is saved as VECOZO delivers it: the routing
// envelope and beside it the message itself, "<name>_WMOJW.xml".
class WholeProgramMaintenanceDeclTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // This call can skip or fail the test too, so the same check has to follow it before the
        // messages fixture is loaded.
        RequireVecozoPeer();
        if (IsSkipped() || HasFatalFailure()) return;
        // The right's number fills %1 in both inserts, so role 3 gets exactly the right that is
        // added. The lines ask 2 x 60 = 120 and 1 x 33.33, together 153.33. BerichtId 300_1 and
        // sender 0106 come back in the answer, which is how the two belong together.
        LoadMessagesFixture(
            QStringLiteral(
                "delete from wmo; delete from wmoreg; delete from factuur; delete from factreg; delete from documenten;"
                "insert into rechten (Ident, Oms) values (%1, 'Declaraties');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "update syspar set Vecozo_WMO=1, Vecozo_JW=0, Vecozo_Vanaf='2026-01-01', MessId=70;"
                "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, VanDatum, TotDatum, Status, "
                "BerichtId, Traceer_Id, Payload) values (300, 7, 1, 1, 2025, 3, 1, '2025-03-01', "
                "'2025-03-31 23:59:59.999', 1, '300_1', 'trace-323', '<wmo323/>');"
                "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, ToewijzingNummer, ProdCat, "
                "ProdCode, BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag) values "
                "(31, 300, 20, '123456782', 'Berg', 'A.', '4000901', '07', '07A02', '2025-03-01', '2025-03-31', 1, "
                "'04', 2, 60, 120), "
                "(32, 300, 20, '123456782', 'Berg', 'A.', '4000901', '07', '07A02', '2025-03-01', '2025-03-31', 1, "
                "'04', 1, 33.33, 33.33)")
                .arg(Recht::TabWMODeclaraties));
        ASSERT_TRUE(dir.isValid());
    }

    // The municipality's 325 as the peer answers a 323: the whole message accepted, line 31
    // awarded, line 32 rejected with `code`; the awarded total is what line 31 asks.
    static QString Answer(const QString& code) {
        // Two wrappers for the two namespaces: m for elements of the message itself, b for those
        // of the shared base schema. Inner text goes in unescaped, so it may hold nested elements
        // but no loose markup characters.
        const auto m = [](const QString& name, const QString& inner) {
            return "<wmo325:" + name + ">" + inner + "</wmo325:" + name + ">";
        };
        const auto b = [](const QString& name, const QString& inner) {
            return "<iwmo:" + name + ">" + inner + "</iwmo:" + name + ">";
        };
        // A line is referred to by declaration and line number, so 300_31 means wmoreg row 31 of
        // declaration 300.
        const auto line = [&](const QString& ref, const QString& ret) {
            return m("Prestatie", m("ProductReferentie", b("ReferentieNummer", ref)) + m("RetourCodes", m("RetourCode", ret)));
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wmo325:Bericht "
               "xmlns:iwmo=\"http://www.istandaarden.nl/iwmo/3_2/basisschema/schema\" "
               "xmlns:wmo325=\"http://www.istandaarden.nl/iwmo/3_2/wmo325/schema\">" +
               m("Header", m("BerichtCode", "485") + m("BerichtVersie", "3") + m("BerichtSubversie", "2") +
                               m("Afzender", "0106") + m("Ontvanger", "12345678") +
                               m("BerichtIdentificatie", b("Identificatie", "A-300_1") + b("Dagtekening", "2025-04-30")) +
                               m("DeclaratieIdentificatie", b("Identificatie", "300_1") + b("Dagtekening", "2025-04-01")) +
                               m("RetourCodes", m("RetourCode", "0200"))) +
               m("DeclaratieAntwoord",
                 m("DeclaratieNummer", "300") +
                     m("TotaalIngediendBedrag", b("TotaalBedrag", "15333") + b("DebetCredit", "D")) +
                     m("TotaalToegekendBedrag", b("TotaalBedrag", "12000") + b("DebetCredit", "D")) +
                     m("Clienten", m("Client", m("Bsn", "123456782") +
                                                   m("Prestaties", line("300_31", "0200") + line("300_32", code))))) +
               "</wmo325:Bericht>\n";
    }

    // The answer saved as "antwoord.xml" with its envelope; the message stays listed at the peer,
    // so that its confirmation can be seen.
    QString SaveAnswer() {
        const QString envelope = dir.filePath("antwoord.xml");
        // True when the whole text was written; the file is closed on return, so it is complete
        // before the panel reads it.
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        // EXPECT is used because the function returns a value; ASSERT compiles only in functions
        // that return void.
        EXPECT_TRUE(write(envelope,
                          "<?xml version=\"1.0\"?><Envelope><Header><RouteringHeader><Berichtsubtype>WMO325</Berichtsubtype>"
                          "<Actie>DeclarerenRetour</Actie><Afzender><Code>0106</Code></Afzender></RouteringHeader>"
                          "<ConversatieHeader><ConversatieId>CONV-323</ConversatieId><TraceerId>TRACE-325</TraceerId>"
                          "<AlsAntwoordOp>TRACE-323</AlsAntwoordOp></ConversatieHeader></Header></Envelope>"));
        EXPECT_TRUE(write(dir.filePath("antwoord_WMOJW.xml"), Answer("8001").toUtf8()));
        // The trace id must equal the envelope's TraceerId, or a confirmation could not be matched
        // to this message. The payload is empty, as the content comes from the saved file.
        Peer::Control("/queue", QJsonObject{{"berichttype", "WMO"},
                                            {"messages", QJsonArray{QJsonObject{{"subtype", "WMO325"},
                                                                                {"actie", "DeclarerenRetour"},
                                                                                {"afzender_code", "0106"},
                                                                                {"traceer_id", "TRACE-325"},
                                                                                {"als_antwoord_op", "TRACE-323"},
                                                                                {"payload", ""}}}}});
        return envelope;
    }

    // Null until the main window and its declarations section exist, so that conditions can ask
    // early.
    static TFrWMO* Current() {
        auto* section = FMain ? FMain->findChild<TFrWMODeclaraties*>() : nullptr;
        return section ? section->FrCurrent : nullptr;
    }
    // Busy is part of the test, so a step that waits on this also waits for a running fetch or
    // read to end. The order matters: each part is needed before the next may be asked.
    static bool Listed(const QString& status) {
        return Current() && Current()->Active() && !Current()->Busy() && Current()->QWMO->Active() &&
               Current()->QWMO->RecordCount() == 1 && Current()->QWMO->FieldByName("StatusStr").AsString() == status;
    }

    // Up to the listed declaration, then the panel opened with the saved answer as its file to
    // read, and then `then`.
    void StartWithThePanel(ProgramDriver& d, const QString& file, const std::function<void()>& then) {
        FirstStart(d);
        OpenDeclarationsTab(d);
        // file and then are captured by value because the action runs during RunScript, after this
        // function has returned and its parameters are gone.
        d.Step("the submitted declaration is listed", [] { return Listed("Ingediend"); }, [file, then] {
            FOnderhoud->Start();
            // Takes the place of the file dialog, so a press on BUitFile gets this path without a
            // window that the script would have to answer.
            FOnderhoud->ChooseFiles = [file] { return QStringList{file}; };
            then();
        });
    }

    // Removed with its content when the fixture is destroyed, so the saved answer stays available
    // through the whole run.
    QTemporaryDir dir;
};

TEST_F(WholeProgramMaintenanceDeclTest, ASavedDeclarationAnswerIsAppliedOnceThroughThePanel) {
    const QString file = SaveAnswer();
    ProgramDriver d;
    StartWithThePanel(d, file, [] { ProgramDriver::Click(*FOnderhoud, "BUitFile"); });
    // The status going from Ingediend to Gereed shows that the first read is complete; a second
    // press before that would test something else.
    d.Step("the answer is applied", [] { return Listed("Gereed"); }, [] {
        // Read again: recognised as read before; nothing is applied, filed or confirmed again.
        ProgramDriver::Click(*FOnderhoud, "BUitFile");
    });
    // The trace id appears in lower case here, although the envelope spells it TRACE-325.
    d.OnMessage("Het WMO325-bericht (trace-325) is al eerder ingelezen in orvat. Er is niets opnieuw verwerkt.");
    QStringList console;
    // The status was Gereed already, so it is the message answered just before, not this
    // condition, that shows the second read took place.
    d.Step("read again", [] { return Listed("Gereed"); }, [&console] {
        // Copied before the panel is closed and the program stops, because it is examined after
        // the run.
        console = FOnderhoud->Lines;
        FOnderhoud->close();
        ProgramDriver::Click(*FMain, "BStop");
    });
    RunScript(d);

    EXPECT_EQ(Count("wmo", "Ident = 300 and Status = 2 and Alert = 1 and FactNum <> '' and RetourBericht like '%A-300_1%'"), 1);
    // Together with the next check this means exactly one: the action is in the log at least once,
    // but not twice.
    EXPECT_EQ(Count("wmo", "Ident = 300 and Log like '%DeclarerenRetour%'"), 1);
    EXPECT_EQ(Count("wmo", "Ident = 300 and Log like '%DeclarerenRetour%DeclarerenRetour%'"), 0);
    EXPECT_EQ(coretest::CustomerValue("select group_concat(concat(Ident, ':', Error) order by Ident) from wmoreg"), "31:0,32:1");
    EXPECT_EQ(Count("vecozo_verwerkt", "Traceer_Id = 'trace-325' and BerichtType = 'WMO325'"), 1);
    // The count without a condition shows that nothing else was filed, the next one that the
    // single document is the answer. For MasterType 4 Client_Id holds the declaration's number.
    EXPECT_EQ(Count("documenten"), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 300 and MasterType = 4 and DocName like 'Declaratie_300_Retourbericht_%.xml'"), 1);
    const QString stored = coretest::CustomerValue("select Bestand from documenten");
    EXPECT_TRUE(QFile::exists(ScratchDocument(stored))) << stored.toStdString();
    // One entry after two reads: the repeat was not confirmed again.
    EXPECT_EQ(Peer::State().object().value("confirmed").toArray(), QJsonArray{"trace-325"});
    // A refused file leaves a console line with these words, as the next test shows, so none may
    // be present here.
    EXPECT_EQ(console.filter("Bericht uit file").size(), 0) << console.join("\n").toStdString();
}

TEST_F(WholeProgramMaintenanceDeclTest, AnAnswerIsNotReadWhileTheTabFetchesFromVecozo) {
    const QString file = SaveAnswer();
    // The fetch holds the tab busy while it asks about a message it does not expect.
    Peer::Reset();
    // SaveAnswer also queued its own message, so the reset has to come after it. What remains to
    // fetch is a single message whose action, Goedkeuren, is not one the tab expects, and that
    // raises the question.
    Peer::Control("/queue", QJsonObject{{"berichttype", "WMO"},
                                        {"messages", QJsonArray{QJsonObject{{"subtype", "WMO323"},
                                                                            {"actie", "Goedkeuren"},
                                                                            {"afzender_code", "0106"},
                                                                            {"traceer_id", "TRACE-BUSY"},
                                                                            {"payload", QJsonObject{{"kind", "zip"},
                                                                                                    {"text", "<MeldingCollection/>"}}}}}}});
    ProgramDriver d;
    StartWithThePanel(d, file, [] { QTest::mouseClick(Current()->BFetch, Qt::LeftButton); });
    // Both conditions are needed: the tab must be busy and the question open, so that the press
    // falls in the middle of the fetch.
    d.Step("the tab fetches", [] { return Current()->Busy() && FMess && ProgramDriver::TopWindow() == FMess; }, [&d, &file] {
        FOnderhoud->Lines.clear();
        // The panel is behind the fetch's question: its button is pressed as the program would.
        FOnderhoud->BUitFile->click();
        // Exactly one line: the refusal names the envelope's path and its message type, and
        // nothing else was written to the console.
        if (FOnderhoud->Lines != QStringList{"*** Bericht uit file \"" + file +
                                             "\" (WMO325) niet verwerkt: de declaraties zijn bezig met VECOZO"})
            d.Fail("console " + FOnderhoud->Lines.join(" / "));
    });
    // The question is answered here, after the refusal has been checked; this lets the fetch go on
    // to its closing count, which is 1 for the one queued message.
    d.OnMessage("bevat een onverwachte actie: Goedkeuren!");
    d.OnMessage("1 bericht(en) zijn niet verwerkt.");
    // Listed is false while the tab is busy, so this waits for the fetch to end and also shows
    // that the status has not moved.
    d.Step("the fetch is over", [] { return Listed("Ingediend"); }, [] {
        FOnderhoud->close();
        ProgramDriver::Click(*FMain, "BStop");
    });
    RunScript(d);

    // Status 1 is still submitted. coalesce lets an empty log and a null one both count as nothing
    // written.
    EXPECT_EQ(Count("wmo", "Ident = 300 and Status = 1 and coalesce(Log, '') = ''"), 1);
    EXPECT_EQ(Count("wmoreg", "Error <> 0"), 0);
    EXPECT_EQ(Count("documenten"), 0);
    // The refused answer must not be registered as processed either, since nothing of it was
    // applied.
    EXPECT_EQ(Count("vecozo_verwerkt"), 0);
}

}  // namespace
