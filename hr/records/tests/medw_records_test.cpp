// Tests of an employee's sickness reports, meetings and work agreements on MariaDB, driven
// offscreen: the notifications of category 37, the meeting states and who sees them, the
// documents cell, the meeting documents' recycle bin and files dropped in both views (on the SFTP
// server), the prints through their text dump, the agreement report's region rule, and refused
// writes and a lost connection reported while the program stays up.
#include "hr/records/fr_medw_pg.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/records/fr_medw_ziek.h"
#include "hr/records/medw_records_common.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/edit_memo.h"
#include "core/ui/notes.h"
#include "core/ui/sel_dates.h"
#include "core/tests/region_fixture.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;

// Fixture for the tests below. It owns the globals the frames work with and at most one frame of
// each kind. The helpers build frames as Cees's file opens them, while the tests read the result
// straight from the database, so an assertion does not depend on what a frame happens to show.
class MedwRecordsTest : public RegionTest {
protected:
    // The steps depend on each other: the service check ends the setup before a database is
    // touched, the base data is written before the login, the region list is built after the login
    // because it belongs to that user, and the notes objects come last. Tests therefore begin as
    // Eva with empty sickness, meeting, agreement, document and note tables.
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside StartOn would by itself only leave StartOn; the wrapper makes it
        // end SetUp too, so nothing below runs without a database.
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // The settings row with the system log switched on.
        CustomerExec("insert into syspar (Ident, BdrNaam, SysLogLevel) values (1, 'Zorg & Co', 1)"
                     " on duplicate key update SysLogLevel=1");
        // Runs after the row is in place, with SysLogLevel 1. The tests of refused writes look for
        // their log line through Logged(), so they need the log switched on.
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        // Category 37 goes to the employees of role 30 who may see the region of the sick
        // employee's team: for Cees (Zuid) Anna and Cees, not Dirk.
        CustomerExec(
            "drop trigger if exists medew_ziek_refuses; drop trigger if exists medw_gesprek_refuses;"
            "drop trigger if exists documenten_refuses;"
            "delete from medew_ziek; delete from medw_gesprek; delete from medw_werkafspraken; delete from notes;"
            "delete from meldingen; delete from rol_meldingen; delete from documenten; delete from medewerkersign;"
            "update medewerkers set Active=1, Deleted=0;"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values (137, 37, 3, 10, 1, 'Ziekmelding', 0);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (30, 137, 0);");
        // The region object is reset and filled again after each change of user here, because
        // which regions may be seen follows from who is logged in.
        LoginAs(Eva);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        FNotesGen = new TFNotesGen;
        FNotes = new TFNotes;
        FNotes->Init();
    }
    // Triggers go first, since they live in the database and would make writes of a later test
    // fail. Then the frames are destroyed while the globals they may use still exist, and the
    // globals follow in reverse order of creation. The delete of a bin or document editor that no
    // test opened is harmless, as deleting a null pointer does nothing.
    void TearDown() override {
        CustomerExec("drop trigger if exists medew_ziek_refuses; drop trigger if exists medw_gesprek_refuses;"
                     "drop trigger if exists medw_werkafspraken_refuses; drop trigger if exists documenten_refuses");
        ziek.reset();
        pg.reset();
        werkafs.reset();
        delete FPrullenbak;
        FPrullenbak = nullptr;
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FNotes;
        FNotes = nullptr;
        delete FNotesGen;
        FNotesGen = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // Builds a frame for Cees and keeps it in the fixture. A second call destroys the earlier
    // frame, so a reference from a previous call must not be used afterwards. Init comes before
    // Start because it sets the mode in which the list is opened.
    TFrMedw_Ziek& Ziek(bool ro = false) {
        ziek = std::make_unique<TFrMedw_Ziek>();
        ziek->Init(ro);
        ziek->Start(Cees);
        return *ziek;
    }
    // With mw true this is the employee's own view, with false the manager's. As the new frame
    // replaces the old one, a test that needs both views alive at once has to make the second one
    // itself, as the test of the signing steps does.
    TFrMedw_PG& PG(bool mw, int medw = Cees) {
        pg = std::make_unique<TFrMedw_PG>();
        pg->Init(mw);
        pg->Start(medw);
        return *pg;
    }
    // Only queues the answer: call it before the action that opens the dialog. The day is captured
    // by value because the handler runs after this function has returned.
    static void PickDate(ui::ModalDriver& d, const QDate& day) {
        d.ExpectForm<TFSelDate>([day](TFSelDate& f) {
            f.EBegin->setDate(day);
            f.BOK->click();
        });
    }
    // Counts rows, one for each person notified, so one event for two recipients gives 2. The text
    // must match exactly and is placed between single quotes in the SQL, so it may not contain one
    // itself.
    static int Notes(const QString& text) {
        return CustomerValue(QString("select count(*) from notes where Cat=37 and Beschrijving='%1'").arg(text)).toInt();
    }
    // Lays the report out and returns its text, so that prints can be checked without a printer or
    // a picture comparison.
    static QString Dump(report::Document& doc) { return doc.Generate()->TextDump(); }
    // Whether the "Doc." cell of the meeting list's row is coloured.
    static bool DocCellColoured(TFrMedw_PG& f, int row) {
        // The colour is asked from the model and not from painted pixels. A style without a
        // background holds an invalid brush or colour, which makes validity the test for being
        // coloured.
        return f.Grid->Model()->StyleOf(row, f.Grid->ColumnOfField("DocStr")).background.isValid();
    }
    // Takes the kind of write, such as INSERT or UPDATE, and makes the server refuse it for
    // documenten. SQLSTATE 45000 is the general state for an error raised by SQL code itself. The
    // trigger has a fixed name and stays until dropped, so drop it before calling this again and
    // before a write that should succeed.
    void RefuseDocuments(const char* when) const {
        CustomerExec(QString("CREATE TRIGGER documenten_refuses BEFORE %1 ON documenten FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'")
                         .arg(when));
    }
    // Held by pointer so that TearDown can destroy the frames before the globals; left to the
    // member destructors they would go after TearDown, when those globals are already gone.
    std::unique_ptr<TFrMedw_Ziek> ziek;
    std::unique_ptr<TFrMedw_PG> pg;
    std::unique_ptr<TFrMedw_Werkafs> werkafs;
};

// --- sickness reports ----------------------------------------------------------------------------

TEST_F(MedwRecordsTest, ASicknessReportIsAddedWithItsDayAndEachRecoveryNotifiesOnce) {
    // Without reports there is no record to show, so the detail fields start hidden; they appear
    // once the first report is stored.
    TFrMedw_Ziek& f = Ziek();
    EXPECT_FALSE(f.SBFields->isVisibleTo(&f));
    // In the European Union the clocks go forward on this day. A date that passes through a time
    // of day could slip to the day before or after, so the stored value is compared as a plain
    // date.
    const QDate day(2026, 3, 29);  // the last Sunday of March
    {
        ui::ModalDriver d;
        PickDate(d, day);
        f.Toevoegen();
        // Zero pending means the date dialog really came up and was answered. Without this check
        // an action that never opened it could go unnoticed here.
        EXPECT_EQ(d.Pending(), 0);
    }
    // A new report gets the report day as its recovery date as well. That date means nothing while
    // Gereed is 0, so open or recovered must be judged by Gereed and not by DatumBeter.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Medew_Id, Datum, DatumBeter, Gereed) from medew_ziek"), "7|2026-03-29|2026-03-29|0");
    const QString ziekText = TFrMedw_Ziek::ZiekText(f.MwNaam);
    EXPECT_EQ(ziekText, "Ziekmelding: Medewerker " + f.MwNaam + " is ziek gemeld.");
    EXPECT_TRUE(f.MwNaam.contains("Cees"));
    EXPECT_EQ(Notes(ziekText), 2);  // Anna and Cees
    EXPECT_TRUE(f.SBFields->isVisibleTo(&f));
    EXPECT_EQ(f.Grid->CellText(0, 1), "Nee");

    // Tick, edit without a change, untick, tick again: two recovery notes.
    const QString beter = TFrMedw_Ziek::BeterText(f.MwNaam);
    // The stored state goes 0 to 1, stays 1, back to 0 and to 1 again. A note belongs to the
    // change from 0 to 1, which happens twice; with two recipients that makes 2 x 2 = 4 rows.
    // Saving a report that was already recovered adds none, and neither does unticking.
    const bool steps[] = {true, true, false, true};
    for (bool tick : steps) {
        ui::ModalDriver d;
        // The handler captures the tick by value. It also checks that the panel with the recovery
        // date follows the checkbox at once, before the dialog is closed.
        d.ExpectForm<TFEditZiek>([tick](TFEditZiek& e) {
            e.cbBeter->setChecked(tick);
            EXPECT_EQ(e.PBeter->isVisibleTo(&e), tick);
            e.BOK->click();
        });
        f.Wijzigen();
    }
    EXPECT_EQ(Notes(beter), 4);
    EXPECT_EQ(f.Grid->CellText(0, 1), "29-03-2026");  // recovered on the report day
    EXPECT_EQ(Notes(ziekText), 2);
}

// A second report beside an open one is asked first; a recovery before the report is refused.
TEST_F(MedwRecordsTest, ASecondOpenReportIsAskedAndARecoveryBeforeTheReportRefused) {
    // The row has a recovery date but Gereed 0, so it still counts as open and must lead to the
    // question.
    CustomerExec("insert into medew_ziek (Ident, Medew_Id, Datum, DatumBeter, Gereed) values (1, 7, '2026-11-30', '2026-11-30', 0)");
    TFrMedw_Ziek& f = Ziek();
    const QString question =
        "Er staat al een open ziekmelding van 30-11-2026 (nog niet beter gemeld). Toch een nieuwe ziekmelding maken?";
    // The answer no has to end the action before the date dialog; no dialog is queued here, and
    // the row count stays at 1.
    messages->Expect(question, ui::mrNo);
    f.Toevoegen();
    EXPECT_EQ(Count("medew_ziek"), 1) << "no: nothing added";
    messages->Expect(question, ui::mrYes);
    {
        // After yes the normal path follows with its date dialog, so two open reports may stand
        // side by side when the user confirms it.
        ui::ModalDriver d;
        PickDate(d, QDate(2026, 12, 14));
        f.Toevoegen();
    }
    EXPECT_EQ(Count("medew_ziek"), 2);
    EXPECT_EQ(messages->Pending(), 0);

    // The report of 30-11-2026 recovered on 15-11-2026: refused, the dialog stays until mended.
    f.QZiek->Locate("Ident", 1);
    // Queued once although OK is clicked twice. 15-11 lies before the report day 30-11 and is
    // refused with this message, leaving the dialog open; 16-12 passes without one. A second
    // message would not be answered by this entry.
    messages->Expect(TFEditZiek::kBeterBefore, ui::mrOk);
    ui::ModalDriver d;
    d.ExpectForm<TFEditZiek>([](TFEditZiek& e) {
        e.cbBeter->setChecked(true);
        ui::drive::Type(e.EDatumBeter, "15-11-2026");
        ui::drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        ui::drive::Type(e.EDatumBeter, "16-12-2026");
        ui::drive::Click(e.BOK);
    });
    f.Wijzigen();
    // The refused date has left no trace: what is stored is the second one, with the report marked
    // as recovered.
    EXPECT_EQ(CustomerValue("select concat_ws('|', DatumBeter, Gereed) from medew_ziek where Ident = 1"), "2026-12-16|1");
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(MedwRecordsTest, DeletingKeepsThePositionAndTheLastHidesTheFields) {
    // Three reports of Cees and one of employee 9, which must neither be listed nor touched by
    // what happens in Cees's frame.
    CustomerExec("insert into medew_ziek (Ident, Medew_Id, Datum) values (1, 7, '2026-01-31'), (2, 7, '2026-02-28'),"
                 " (3, 7, '2026-03-31'), (4, 9, '2026-03-31')");
    TFrMedw_Ziek& f = Ziek();
    ASSERT_EQ(f.QZiek->RecordCount(), 3);
    // The list runs from new to old: 31-03, 28-02, 31-01. Record 2 is therefore 28-02, and after
    // its deletion 31-01 moves up to place 2, so the position is kept while the record under it
    // changes.
    f.QZiek->SetRecNo(2);  // 28-02
    messages->Expect("Ziekmelding van datum \"28-02-2026\" verwijderen?", ui::mrYes);
    f.Verwijderen();
    EXPECT_EQ(f.QZiek->RecNo(), 2);
    EXPECT_EQ(f.QZiek->FieldByName("Ident").AsInteger(), 1);
    messages->Expect("Ziekmelding van datum \"31-01-2026\" verwijderen?", ui::mrNo);
    f.Verwijderen();
    EXPECT_EQ(f.QZiek->RecordCount(), 2);
    // Each round deletes the last record: first 31-01, the older of the two left, and then 31-03,
    // which by then is the sole one. The date in the question proves which record was current.
    for (const char* d : {"31-01-2026", "31-03-2026"}) {
        f.QZiek->Last();
        messages->Expect(QString("Ziekmelding van datum \"%1\" verwijderen?").arg(d), ui::mrYes);
        f.Verwijderen();
    }
    EXPECT_EQ(Count("medew_ziek"), 1);  // Eva's stays
    EXPECT_FALSE(f.SBFields->isVisibleTo(&f));
    EXPECT_EQ(Count("notes"), 0);
}

// The actions are called directly, past the disabled panel and the missing menu, because the
// methods themselves must also refuse to work in this mode.
TEST_F(MedwRecordsTest, ReadOnlySicknessReportsOfferNothingToChange) {
    CustomerExec("insert into medew_ziek (Medew_Id, Datum, Reden) values (7, '2026-10-25', 'Griep')");
    TFrMedw_Ziek& f = Ziek(true);
    EXPECT_EQ(f.LCaption->text(), " Ziekmeldingen (alleen lezen)");
    EXPECT_EQ(f.Grid->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(f.PTop->isEnabled());
    EXPECT_FALSE(f.BZiektePerc->isVisibleTo(&f));
    for (ui::DBMemo* m : f.Memos) EXPECT_TRUE(m->isReadOnly());
    f.Toevoegen();
    f.Verwijderen();
    // Closing the frame is a moment at which pending edits could be written; the checks after it
    // show that the row came through unchanged.
    f.Stop();
    EXPECT_EQ(Count("medew_ziek"), 1);
    EXPECT_EQ(CustomerValue("select Reden from medew_ziek"), "Griep");
}

TEST_F(MedwRecordsTest, TheSicknessPrintShowsTheStatusAndOnlyTheFilledSections) {
    CustomerExec("insert into medew_ziek (Medew_Id, Datum, DatumBeter, Gereed, Melding, Reden, Vangnet) values"
                 " (7, '2026-10-25', '2026-10-31', 1, 1, 'Griep', 'Nee'), (9, '2026-10-25', '2026-10-25', 0, 0, '', '')");
    // Cees's row has a recovery, a reason and an answer for the safety net, so those sections
    // print; the answer 'Nee' is text and counts as filled. Eva's row has empty strings there,
    // which drop the headings as well. Her DatumBeter is filled too, but with Gereed 0 the status
    // still reads not recovered.
    struct Case {
        int medw;
        QStringList present, absent;
    };
    const Case cases[] = {
        {Cees,
         {"Ziekmelding", "Status: Medewerker is beter gemeld op: 31-10-2026", "Reden van ziekmelding:", "Griep",
          "Valt de medewerker onder één van de vangnetbepalingen Ziektewet ?"},
         {"ArboDienst:", "Voortgang van het ziekteverloop", "nog niet beter"}},
        {Eva, {"Status: Medewerker is nog niet beter gemeld", "Datum ziekmelding:", "25-10-2026"},
         {"Reden van ziekmelding:", "ArboDienst:", "Contactgegevens verpleging:"}},
    };
    for (const Case& c : cases) {
        // The report reads from this query, so it is declared before the report and outlives it.
        db::Query q(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select * from medew_ziek where Medew_Id=:Id", {{"Id", c.medw}}));
        TFMedw_Ziek_Rep rep;
        rep.Prepare(q, c.medw == Cees ? "Cees" : "Eva");
        const QString dump = Dump(rep.Document());
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString();
    }
}

TEST_F(MedwRecordsTest, ARefusedSicknessReportIsToldLoggedAndNotifiesNobody) {
    TFrMedw_Ziek& f = Ziek();
    // Made after the frame is open, so that reading the list works and just the insert fails.
    CustomerExec("CREATE TRIGGER medew_ziek_refuses BEFORE INSERT ON medew_ziek FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    // Any message gets OK here, so the test must look in Texts() itself to prove that the user was
    // told.
    messages->AnswerAll(ui::mrOk);
    {
        ui::ModalDriver d;
        PickDate(d, QDate(2026, 10, 25));
        f.Toevoegen();
    }
    EXPECT_TRUE(messages->Texts().contains(medwrec::kActionFailed));
    EXPECT_TRUE(Logged("1|<TFrMedw_Ziek.Toevoegen>: ")) << LogRows().join('\n').toStdString();
    EXPECT_EQ(Count("medew_ziek"), 0);
    // Notifying comes after a successful store. Were the order reversed, Anna and Cees would be
    // told of a report that does not exist.
    EXPECT_EQ(Count("notes"), 0);
}

// --- meetings ------------------------------------------------------------------------------------

TEST_F(MedwRecordsTest, AMeetingMovesFromPreparedToDoneToSignedAndBack) {
    TFrMedw_PG& m = PG(false);
    // A new meeting: today, the current user as leader; a cancelled one is gone again.
    {
        ui::ModalDriver d;
        // Cancelling must undo the new record that the editor was working on, so the table is
        // still empty afterwards.
        d.ExpectForm<TFEditMwGesprek>([](TFEditMwGesprek& e) { e.BNOK->click(); });
        m.Toevoegen();
    }
    EXPECT_EQ(Count("medw_gesprek"), 0);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditMwGesprek>([](TFEditMwGesprek& e) {
            // Cees's team lies in Zuid: Anna, Cees, Eva and Fien may lead.
            EXPECT_EQ(e.QLeiders->RecordCount(), 4);
            // The value is set in the dataset behind the editor, so this test does not depend on
            // how the kind of meeting is entered on screen.
            e.DS.DataSet()->FieldByName("Soort").SetAsString("Functioneringsgesprek");
            e.BOK->click();
        });
        m.Toevoegen();
    }
    // 7 is Cees, whose file is open, and 9 is Eva, who is logged in. The date is compared inside
    // the database, and both flags start at 0.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Medw_Id, Mngt_Id, Datum = curdate(), Soort, Gereed, Getekend) from medw_gesprek"),
              "7|9|1|Functioneringsgesprek|0|0");
    CustomerExec("update medw_gesprek set Notitie='Eerste versie'");

    // One round of the manager's edit followed by the employee's look at the meeting. The rounds
    // build on one row, so they cannot be reordered or run separately.
    struct Step {
        const char* what;
        bool gereed;        // the tick in the editor (manager), or -
        bool employeeSign;  // the employee signs off after the step
        const char* expect; // Gereed|Getekend|TekenDatum is today
        bool employeeSees;
    };
    // The three parts of the expected text are Gereed, Getekend and whether TekenDatum is today.
    // In the first round the date is null, which leaves the last part empty. In the last round
    // clearing Gereed also clears Getekend, but the date stays, hence 0|0|1.
    const Step steps[] = {
        {"prepared: the employee sees nothing", false, false, "0|0|", false},
        {"done: the employee sees it and signs, today proposed", true, true, "1|1|1", true},
        {"cleared: the sign-off withdrawn, its date kept", false, false, "0|0|1", false},
    };
    bool signedSince = false;  // the manager's list was read before the employee signed
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The manager's list still holds the row as it was before the signature. The first attempt
        // is therefore refused and leaves 1|1 in the table, and as the list has then read the row
        // again, the same edit below goes through.
        if (signedSince) {
            // The manager's change over the signature he has not seen is told, not stored; the
            // list reads the meeting again and the change made again holds.
            messages->Expect(db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), ui::mrOk);
            ui::ModalDriver d;
            d.ExpectForm<TFEditMwGesprek>([&s](TFEditMwGesprek& e) {
                e.cbGereed->setChecked(s.gereed);
                e.BOK->click();
            });
            m.Wijzigen();
            EXPECT_EQ(messages->Pending(), 0);
            EXPECT_EQ(CustomerValue("select concat_ws('|', Gereed, Getekend) from medw_gesprek"), "1|1");
            signedSince = false;
        }
        {
            ui::ModalDriver d;
            d.ExpectForm<TFEditMwGesprek>([&s](TFEditMwGesprek& e) {
                e.cbGereed->setChecked(s.gereed);
                e.BOK->click();
            });
            m.Wijzigen();
        }
        // A frame of its own and not PG(true), which would destroy the manager's frame that m
        // refers to and with it the outdated list this test needs.
        TFrMedw_PG mine;
        mine.Init(true);
        mine.Start(Cees);
        EXPECT_EQ(mine.QPG->RecordCount(), s.employeeSees ? 1 : 0);
        if (s.employeeSign) {
            ui::ModalDriver d;
            d.ExpectForm<TFEditDatumGereed>([](TFEditDatumGereed& e) {
                // No sign-off date is stored yet at this point, so the dialog proposes today.
                EXPECT_EQ(e.eDatum->text(), QDate::currentDate().toString("dd-MM-yyyy"));
                e.cbGereed->setChecked(true);
                e.BOK->click();
            });
            mine.Aftekenen();
            // From here on the manager's list is behind the table, which the next round has to run
            // into.
            signedSince = true;
        }
        mine.Stop();
        // A null date makes the comparison null, and concat_ws would then leave out the part
        // together with its separator; coalesce keeps the place as an empty text.
        EXPECT_EQ(CustomerValue("select concat_ws('|', Gereed, Getekend, coalesce(TekenDatum = curdate(), '')) from medw_gesprek"),
                  s.expect);
    }
}

// Two workstations on one meeting: the employee signs the notes while the manager's text editor
// is open on them. The manager's change is told and not stored; the signed notes stand.
TEST_F(MedwRecordsTest, NotesSignedOnAnotherWorkstationMeanwhileAreNotChanged) {
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Soort, Notitie, Gereed, Getekend) values"
                 " (1, 7, 9, '2026-03-29', 'Gesprek', 'Afspraak: 32 uur', 1, 0)");
    TFrMedw_PG& m = PG(false);
    // A separate connection, so that the frame under test cannot know of the change before it
    // tries to save.
    auto employee = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    messages->Expect("De wijzigingen zijn niet opgeslagen. " + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(),
                     ui::mrOk);
    ui::ModalDriver d;
    // The handler runs inside NotitieWijzigen, after the row was read and before it is saved. That
    // is the one moment at which the other signature has to fall. Capturing by reference is fine
    // because the call ends before these variables do.
    d.ExpectForm<TFEditMemo>([&](TFEditMemo& e) {
        employee->Execute("update medw_gesprek set Getekend = 1, TekenDatum = '2026-03-30' where Ident = 1");
        m.QPG->FieldByName("Notitie").SetAsString("Afspraak: 24 uur");
        e.BOK->click();
    });
    m.NotitieWijzigen();
    EXPECT_EQ(messages->Pending(), 0);
    // The old text with the new signature: had the save gone through, the employee's signature
    // would stand under 24 hours instead of the 32 that were signed for.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Notitie, Getekend) from medw_gesprek"), "Afspraak: 32 uur|1");
    EXPECT_EQ(m.QPG->FieldByName("Getekend").AsInteger(), 1) << "read again";
}

TEST_F(MedwRecordsTest, SignedNotesAreLockedAndASecondSignOffKeepsTheStoredDate) {
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Soort, Notitie, Gereed, Getekend, TekenDatum) values"
                 " (1, 7, 9, '2026-03-29', 'Gesprek', 'Vast', 1, 1, '2026-03-30')");
    TFrMedw_PG& m = PG(false);
    // The refusal comes before the text editor opens; the message is the one thing prepared for
    // here.
    messages->Expect(TFrMedw_PG::Locked, ui::mrOk);
    m.NotitieWijzigen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Notitie from medw_gesprek"), "Vast");
    // The employee opens the sign-off again: the stored date is proposed, unticking withdraws.
    TFrMedw_PG& mine = PG(true);
    ui::ModalDriver d;
    d.ExpectForm<TFEditDatumGereed>([](TFEditDatumGereed& e) {
        // A stored date goes before today, so opening the sign-off again does not move the day of
        // signing.
        EXPECT_EQ(e.eDatum->text(), "30-03-2026");
        e.cbGereed->setChecked(false);
        e.BOK->click();
    });
    mine.Aftekenen();
    // Withdrawing clears the flag and leaves the date, which is what a later sign-off will propose
    // again.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Getekend, TekenDatum) from medw_gesprek"), "0|2026-03-30");
}

TEST_F(MedwRecordsTest, TheEmployeeViewReadsOnlyTheOwnMeetingsThatAreDone) {
    // Meeting 1 is Cees's and done, 2 is his but not done, and in 3 he is the leader of Eva's
    // meeting. His own view must give just number 1: leading a meeting does not make it one of his
    // own. The manager's view of his file gives 1 and 2.
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Gereed) values"
                 " (1, 7, 9, '2026-01-31', 1), (2, 7, 9, '2026-02-28', 0), (3, 9, 7, '2026-03-31', 1)");
    EXPECT_TRUE(TFrMedw_PG::ListSql(true).contains("g.Gereed<>0"));
    TFrMedw_PG& mine = PG(true);
    EXPECT_EQ(mine.QPG->RecordCount(), 1);
    EXPECT_EQ(mine.QPG->FieldByName("Ident").AsInteger(), 1);
    EXPECT_TRUE(mine.MNotitie->isReadOnly());
    EXPECT_EQ(mine.DocGrid->contextMenuPolicy(), Qt::NoContextMenu);
    // Called directly although the view offers no way to them. They must return without opening an
    // editor, leaving edit mode or adding a row.
    mine.Toevoegen();
    mine.Wijzigen();
    mine.NotitieWijzigen();
    EXPECT_FALSE(mine.QPG->InEditMode());
    EXPECT_EQ(Count("medw_gesprek"), 3);
    TFrMedw_PG& all = PG(false);
    EXPECT_EQ(all.QPG->RecordCount(), 2);
    EXPECT_EQ(all.Grid->CellText(0, all.Grid->ColumnOfField("LongName")), "Eva");  // no first name: no blank
}

TEST_F(MedwRecordsTest, TheDocCellIsColouredWhileTheMeetingHasADocument) {
    // Documents belong to a meeting through the client and the meeting id together. Document 503
    // carries meeting id 2 but another client, and 502 is in the recycle bin, so meeting 2 counts
    // as having none. Meeting 1 is the newer one and stands in row 0.
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Gereed) values (1, 7, 9, '2026-02-28', 1), (2, 7, 9, '2026-01-31', 1);"
                 "insert into documenten (Ident, Client_Id, MasterType, MasterId, Source, Detail, DocName, Deleted) values"
                 " (501, 7, 21, 1, 1, 12, 'Verslag', 0), (502, 7, 21, 2, 1, 12, 'Oud', 1), (503, 9, 21, 2, 1, 12, 'Van Eva', 0)");
    TFrMedw_PG& m = PG(false);
    const int docCol = m.Grid->ColumnOfField("DocStr");
    auto coloured = [&](int row) { return m.Grid->Model()->StyleOf(row, docCol).background.isValid(); };
    EXPECT_TRUE(coloured(0));   // meeting 1: its document
    EXPECT_FALSE(coloured(1));  // meeting 2: only one in the recycle bin, and another employee's
    EXPECT_EQ(m.QDocs->RecordCount(), 1);
    CustomerExec("update documenten set Deleted=1 where Ident=501");
    // The colour follows from what was read when the list was opened, and the document was binned
    // outside the frame; closing and starting again reads it anew.
    m.Stop();
    m.Start(Cees);
    EXPECT_FALSE(coloured(0));
    // Deleting a meeting leaves its documents.
    messages->Expect("Het geselecteerd overleg verwijderen?", ui::mrYes);
    m.Verwijderen();
    EXPECT_EQ(Count("documenten"), 3);
}

TEST_F(MedwRecordsTest, TheMeetingsRecycleBinListsOnlyItsOwnDocumentsAndPutsThemBack) {
    // Meeting 1 has "Verslag"; binned already: one of meeting 2, Eva's under the same meeting id
    // and one of Cees's other lists.
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Gereed) values (1, 7, 9, '2026-02-28', 1), (2, 7, 9, '2026-01-31', 1);"
                 "insert into documenten (Ident, Client_Id, MasterType, MasterId, Source, Detail, Cat, DocName, Deleted, DelDate) values"
                 " (501, 7, 21, 1, 1, 12, 170, 'Verslag', 0, null), (502, 7, 21, 2, 1, 12, 170, 'Ander gesprek', 1, '2026-02-01'),"
                 " (503, 9, 21, 1, 1, 12, 170, 'Van Eva', 1, '2026-02-01'), (504, 7, 21, 1, 1, 9, 145, 'Diploma', 1, '2026-02-01')");
    // The manager's view opens on the newest meeting, number 1, so the bin below belongs to that
    // one.
    TFrMedw_PG& m = PG(false);
    ASSERT_EQ(m.QPG->FieldByName("Ident").AsInteger(), 1);
    EXPECT_EQ(m.MenuDocs->actions().last(), m.MIDocPrullenbak);
    EXPECT_EQ(m.MIDocPrullenbak->text(), "Prullenbak");
    // Deleting from the list marks the document as deleted and keeps its row, which is what makes
    // putting it back possible.
    messages->Expect("Document \"Verslag\" verwijderen?", ui::mrYes);
    m.DocVerwijderen();
    EXPECT_TRUE(m.QDocs->IsEmpty());
    EXPECT_FALSE(DocCellColoured(m, 0));

    // A refused restore keeps the document in the bin and the list as it was.
    RefuseDocuments("UPDATE");
    // Opens the bin and tries to put the document back. The argument is how many documents are
    // expected to return, 0 or 1, so the bin must hold 1 or 0 afterwards. It is used twice with
    // the same steps, once with the update refused and once without.
    const auto restore = [&](int restored) {
        ui::ModalDriver d;
        d.ExpectForm<TFPrullenbak>([&](TFPrullenbak& bin) {
            // Of the four documents in the bin just one fits: 502 is of another meeting, 503 of
            // another client, and 504 shares client and meeting id but has another Detail.
            ASSERT_EQ(bin.QDoc->RecordCount(), 1);
            EXPECT_EQ(bin.QDoc->FieldByName("DocName").AsString(), "Verslag");
            EXPECT_EQ(bin.DBGrid1->CellText(0, 2), "Beoordelingsgesprek");
            messages->Expect("Document \"Verslag\" terug zetten?", ui::mrYes);
            bin.DocTerugzetten1->trigger();
            EXPECT_EQ(bin.QDoc->RecordCount(), 1 - restored);
            bin.BSluiten->click();
        });
        m.MIDocPrullenbak->trigger();
        EXPECT_EQ(d.Pending(), 0);
        EXPECT_EQ(messages->Pending(), 0);
    };
    restore(0);
    EXPECT_TRUE(Logged("1|<TFPrullenbak.DocTerugzetten1Click>: ")) << LogRows().join('\n').toStdString();
    EXPECT_EQ(CustomerValue("select Deleted from documenten where Ident=501"), "1");
    EXPECT_TRUE(m.QDocs->IsEmpty());
    EXPECT_FALSE(DocCellColoured(m, 0));
    CustomerExec("drop trigger documenten_refuses");

    restore(1);
    EXPECT_EQ(m.QDocs->RecordCount(), 1);
    EXPECT_EQ(m.DocGrid->CellText(0, m.DocGrid->ColumnOfField("DocName")), "Verslag");
    EXPECT_TRUE(DocCellColoured(m, 0));
    // The other three are still in the bin: putting one back must not reach beyond its own row.
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from documenten where Deleted=1"), "502,503,504");

    // Closed, and in the employee view, there is no bin to open.
    ui::ModalDriver none;  // any window shown would fail the test
    m.Stop();
    // After Stop there is no meeting whose bin could be opened, so the call has to return without
    // a window.
    m.DocPrullenbak();
    TFrMedw_PG& mine = PG(true);
    EXPECT_EQ(mine.DocGrid->contextMenuPolicy(), Qt::NoContextMenu);
    mine.DocPrullenbak();
}

TEST_F(MedwRecordsTest, TheMeetingPrintHasTheSignatureBandOnlyWhenSignedAndAnsweredYes) {
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Soort, Notitie, Gereed, Getekend, TekenDatum) values"
                 " (1, 7, 9, '2026-03-29', 'Gesprek', 'Goed gegaan', 1, 1, '2026-03-31'),"
                 " (2, 9, 7, '2026-10-25', 'Voorbereiding', 'Concept', 0, 0, NULL)");
    struct Case {
        int ident;
        int answer;  // to the signature question; 0: not asked
        bool band;
    };
    // Meeting 1 is signed, so the question is asked and the answer decides on the band. Meeting 2
    // is not signed: the question must not appear, and without it there is no band.
    const Case cases[] = {{1, ui::mrYes, true}, {1, ui::mrNo, false}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        db::Query q(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select * from medw_gesprek where Ident=:Id", {{"Id", c.ident}}));
        if (c.answer) messages->Expect(TFMedw_PG_Rep::AskSign, c.answer);
        QString shown;
        ui::ModalDriver d;
        // The text is taken while the preview is open, because the form and its pages are out of
        // reach once Print has returned. Cancel then closes it without printing.
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        TFMedw_PG_Rep rep;
        rep.Print(q, "Medewerker");
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(shown.contains("Overleg aantekeningen Medewerker")) << shown.toStdString();
        EXPECT_EQ(shown.contains("Tekenen voor gezien en akkoord"), c.band) << shown.toStdString();
        // The status line belongs to a meeting that is not done, so it shows for number 2 and
        // stays away for the signed one.
        EXPECT_EQ(shown.contains("(Status: Het overleg is nog niet gereed gemeld)"), c.ident == 2);
    }
}

TEST_F(MedwRecordsTest, AMeetingEditRefusedBySecondWorkstationKeepsTheStoredRow) {
    CustomerExec("insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Soort, Gereed) values (1, 7, 9, '2026-03-29', 'Oud', 0)");
    TFrMedw_PG& m = PG(false);
    // Stands in for a refusal by the server at the moment of saving; the list was opened before
    // and reads normally.
    CustomerExec("CREATE TRIGGER medw_gesprek_refuses BEFORE UPDATE ON medw_gesprek FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->AnswerAll(ui::mrOk);
    ui::ModalDriver d;
    d.ExpectForm<TFEditMwGesprek>([](TFEditMwGesprek& e) {
        e.DS.DataSet()->FieldByName("Soort").SetAsString("Nieuw");
        e.BOK->click();
    });
    m.Wijzigen();
    EXPECT_EQ(CustomerValue("select Soort from medw_gesprek"), "Oud");
    EXPECT_TRUE(messages->Texts().contains(medwrec::kActionFailed));
    EXPECT_TRUE(Logged("1|<TFrMedw_PG.Wijzigen>: "));
    // A failed save must also cancel the edit. A dataset left in edit mode would carry the refused
    // value into the next action or into closing the frame.
    EXPECT_FALSE(m.QPG->InEditMode());
}

// Meeting documents stored on the SFTP server.
class MeetingDocumentsTest : public MedwRecordsTest {
protected:
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the database is used further.
    void SetUp() override {
        MedwRecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(local_.isValid());
        // The store is opened before a frame exists, so dropped files have a server to go to.
        ASSERT_NO_FATAL_FAILURE(store_.Open("pg"));
        // Right 40 lets the roles of Cees (30) and Eva (31) write server files; it counts from the next login.
        CustomerExec("insert into rol_rechten (Rol_Id, Rechten_Id) values (30, 40), (31, 40);"
                     "insert into medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Gereed) values"
                     " (1, 7, 9, '2026-02-28', 1), (2, 7, 9, '2026-01-31', 1)");
    }
    // The frame goes first, then the store it may still use, and the database last. The base
    // resets the same pointer again, which does nothing on an empty one.
    void TearDown() override {
        pg.reset();
        store_.Close();
        MedwRecordsTest::TearDown();
    }
    // Creates the file on disk and gives its full path, since a drop passes paths and the frame
    // has to read the contents itself. The temporary directory removes it after the test.
    QString LocalFile(const QString& name) {
        const QString path = local_.filePath(name);
        testsupport::WriteFile(path, "verslag van het gesprek");
        return path;
    }
    QStringList ServerFiles() const { return store_.ServerFiles(); }
    // Drags the files from the desktop onto the document list and drops them; whether it took them.
    static bool Drop(TFrMedw_PG& f, const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : files) urls << QUrl::fromLocalFile(file);
        mime.setUrls(urls);
        QWidget* target = f.DocGrid->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Cleared beforehand, so that being accepted can only come from the receiving side. As
        // with a real drag, no drop follows when the entry was not accepted.
        enter.ignore();
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    QTemporaryDir local_;
    coretest::TestFileStore store_;
};

TEST_F(MeetingDocumentsTest, FilesDroppedInEitherViewAreStoredWithTheSelectedMeeting) {
    struct Case {
        const char* what;
        bool mw;
        int user;  // who drops: the manager, or the employee in the personal section
        QStringList files;
    };
    // The manager drops one file and the employee two. Both rounds use meeting 2, so the second
    // one starts with a document already there.
    const Case cases[] = {
        {"manager view", false, Eva, {"verslag.pdf"}},
        {"employee view", true, Cees, {"reactie.pdf", "bijlage.docx"}},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The login comes before the frame is built, since the right to write server files counts
        // from the login.
        LoginAs(c.user);
        TFrMedw_PG& f = PG(c.mw);
        // Meeting 2 is not the one a fresh list stands on. Selecting it shows that files go to the
        // chosen meeting and not simply to the first.
        ASSERT_TRUE(f.QPG->Locate("Ident", 2));
        EXPECT_EQ(DocCellColoured(f, 1), stored > 0);
        QStringList paths;
        for (const QString& name : c.files) paths << LocalFile(name);
        ASSERT_TRUE(Drop(f, paths));
        EXPECT_EQ(messages->Pending(), 0);
        stored += int(c.files.size());
        for (const QString& name : c.files) {
            SCOPED_TRACE(name.toStdString());
            // Client_Id stays 7 in both rounds, as the file is Cees's, while Medw_Id is the one
            // who dropped it: 9 for Eva and then 7 for Cees himself. The master id 2 is the
            // selected meeting.
            EXPECT_EQ(CustomerValue("select concat_ws('|', Client_Id, MasterType, MasterId, Source, Detail, Cat, Medw_Id, Deleted)"
                                    " from documenten where DocName='" + name + "'"),
                      QString("7|21|2|1|12|170|%1|0").arg(c.user));
            const QString bestand = CustomerValue("select Bestand from documenten where DocName='" + name + "'");
            // The server name starts with the client, master type and meeting, here 7, 21 and 2;
            // what comes after that is not fixed by this test. The row and the server must agree
            // on the full name, or the document could not be opened later.
            EXPECT_TRUE(bestand.startsWith("Mw_7_Doc_21_2_")) << bestand.toStdString();
            EXPECT_TRUE(ServerFiles().contains(bestand)) << bestand.toStdString();
        }
        // The meeting's list shows them with the default category; only its "Doc." cell is coloured.
        EXPECT_EQ(f.QPG->FieldByName("Ident").AsInteger(), 2);
        // One document after the first round and 1 + 2 = 3 after the second, so files from both
        // views end up in the same list.
        EXPECT_EQ(f.QDocs->RecordCount(), stored);
        EXPECT_EQ(f.DocGrid->CellText(0, f.DocGrid->ColumnOfField("DocCat")), "Beoordelingsgesprek");
        EXPECT_TRUE(DocCellColoured(f, 1));
        EXPECT_FALSE(DocCellColoured(f, 0));
    }
    EXPECT_EQ(coretest::Count("documenten"), stored);
    // As many files as rows: no file without a record and no record without a file.
    EXPECT_EQ(ServerFiles().size(), stored);
}

TEST_F(MeetingDocumentsTest, ARefusedDropIsToldAndLeavesNoRowNorFileUntilDroppedAgain) {
    LoginAs(Cees);
    TFrMedw_PG& f = PG(true);
    ASSERT_EQ(f.QPG->FieldByName("Ident").AsInteger(), 1);
    const QString file = LocalFile("reactie.pdf");
    RefuseDocuments("INSERT");
    // The message names the file by its short name, not by its path.
    messages->Expect(TFEditDoc::kStoreFailed.arg("reactie.pdf"), ui::mrOk);
    // The drop itself is accepted even though storing fails; the failure reaches the user through
    // the message.
    ASSERT_TRUE(Drop(f, {file}));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(coretest::Count("documenten"), 0);
    // File and row must stand or fall together, so a refused row may not leave its file behind on
    // the server.
    EXPECT_TRUE(ServerFiles().isEmpty()) << ServerFiles().join(',').toStdString();
    EXPECT_TRUE(f.QDocs->IsEmpty());
    EXPECT_FALSE(DocCellColoured(f, 0));
    // Dropped again once the server takes it: stored once.
    CustomerExec("drop trigger documenten_refuses");
    ASSERT_TRUE(Drop(f, {file}));
    EXPECT_EQ(messages->Pending(), 0);
    // One row in total, for meeting 1 and by Cees: the failed attempt has left nothing that the
    // second one doubles.
    EXPECT_EQ(CustomerValue("select concat_ws('|', count(*), min(MasterId), min(Medw_Id)) from documenten"), "1|1|7");
    EXPECT_EQ(ServerFiles().size(), 1);
    EXPECT_EQ(f.QDocs->RecordCount(), 1);
    EXPECT_TRUE(DocCellColoured(f, 0));
}

// --- work agreements -----------------------------------------------------------------------------

TEST_F(MedwRecordsTest, AgreementsListOpenOnesFirstAndANewOneIsDatedToday) {
    CustomerExec("insert into medw_werkafspraken (Ident, Medw_Id, Datum, Omschrijving, Gereed) values"
                 " (1, 7, '2026-01-31', 'a', 1), (2, 7, '2026-03-29', 'b', 0), (3, 7, '2026-02-28', 'c', 0), (4, 9, '2026-01-01', 'd', 0)");
    werkafs = std::make_unique<TFrMedw_Werkafs>();
    werkafs->Init(false);
    werkafs->Start(Cees);
    // Walks the list from the first record and joins each description with its status text, '---'
    // for open and 'Ja' for done. The walk leaves the list at its end.
    auto order = [&] {
        QStringList ids;
        for (werkafs->QAfspr->First(); !werkafs->QAfspr->Eof(); werkafs->QAfspr->Next())
            ids << werkafs->QAfspr->FieldByName("Omschrijving").AsString() + werkafs->QAfspr->FieldByName("GereedStr").AsString();
        return ids.join(',');
    };
    // Open ones come first, by date from old to new: c of 28-02 and then b of 29-03. The oldest of
    // the three, a, comes last because it is done. Agreement d belongs to employee 9 and is not
    // listed.
    EXPECT_EQ(order(), "c---,b---,aJa");
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditMwWerkafspr>([](TFEditMwWerkafspr& e) {
            e.MOmschrijving->setPlainText("n");
            e.BOK->click();
        });
        werkafs->Toevoegen();
    }
    EXPECT_EQ(order(), "c---,b---,n---,aJa");
    EXPECT_EQ(CustomerValue("select Datum = curdate() from medw_werkafspraken where Omschrijving='n'"), "1");
    // The read-only view offers only the overview.
    TFrMedw_Werkafs ro;
    // A frame beside the fixture's own, opened read-only on the same employee.
    ro.Init(true);
    ro.Start(Cees);
    EXPECT_EQ(ro.MenuRO->actions().size(), 1);
    EXPECT_EQ(ro.MenuRO->actions().first()->text(), "Werkafspraken overzicht");
    ro.Toevoegen();
    // Four rows from the start and the one added above; the call in the read-only view added
    // nothing.
    EXPECT_EQ(Count("medw_werkafspraken"), 5);
}

TEST_F(MedwRecordsTest, TheAgreementReportNamesEachEmployeeOnceWithinPeriodAndRegion) {
    // Anna (Noord), Cees and Eva (Zuid), Dirk without team; Bram inactive.
    CustomerExec("update medewerkers set Active=0 where Ident=6;"
                 "insert into medw_werkafspraken (Medw_Id, Datum, Omschrijving, Gereed) values"
                 " (7, '2026-03-01', 'Cees een', 0), (7, '2026-03-15', 'Cees twee', 1), (7, '2026-03-31', 'Cees drie', 0),"
                 " (7, '2026-04-01', 'Cees buiten', 0), (5, '2026-03-10', 'Anna een', 0), (9, '2026-02-28', 'Eva buiten', 0),"
                 " (8, '2026-03-10', 'Dirk een', 0), (6, '2026-03-10', 'Bram een', 0)");
    struct Case {
        int regio;
        QStringList present, absent;
    };
    // Both ends of the period count: 01-03 and 31-03 are in, 28-02 and 01-04 are out. With region
    // 0 Anna appears too, but Dirk, who has no team, and the inactive Bram stay out there as well.
    // With Zuid Anna drops away.
    const Case cases[] = {
        {0, {"Cees een", "Cees twee", "Cees drie", "Anna een"}, {"Cees buiten", "Eva buiten", "Dirk", "Bram"}},
        {Zuid, {"Cees een", "Cees drie"}, {"Anna", "Dirk", "Bram"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        // SetIndex wants a place in the list and not a region id, so the id is looked up first. An
        // id that is not found gives place 0.
        FObj_Regio->SetIndex([&] {
            for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
                if (FObj_Regio->Regios().at(i).Regio_Id == c.regio) return i;
            return 0;
        }());
        TFMedw_WerkAfsRep rep;
        // Selects the report over employees, which uses the period and the chosen region; without
        // it the report is for the one employee in MwId.
        rep.All = true;
        rep.VanDate = QDate(2026, 3, 1);
        rep.TotDate = QDate(2026, 3, 31);
        rep.Prepare();
        const QString dump = Dump(rep.Document());
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString();
        // One heading and the agreements een, twee and drie, each of which has the name in its
        // text: 1 + 3 = 4. A heading repeated for each agreement would give more.
        EXPECT_EQ(dump.count("Cees"), 4) << dump.toStdString();  // the name once, then three agreements
    }
    // One employee: any date; an id of nobody active gives an empty list.
    TFMedw_WerkAfsRep one;
    one.MwId = Cees;
    one.Prepare();
    // All four agreements of Cees, including that of 01-04, because no period applies to a single
    // employee.
    EXPECT_EQ(one.List().RecordCount(), 4);
    // Id 0 must give an empty list and not be taken as no filter, which would print everybody's
    // agreements.
    one.MwId = 0;
    one.Prepare();
    EXPECT_EQ(one.List().RecordCount(), 0);
}

// --- a lost connection ---------------------------------------------------------------------------

TEST_F(MedwRecordsTest, ALostConnectionDuringAnActionIsLoggedAndToldWhileTheProgramStaysUp) {
    CustomerExec("insert into medw_werkafspraken (Medw_Id, Datum, Omschrijving) values (7, '2026-03-29', 'a')");
    werkafs = std::make_unique<TFrMedw_Werkafs>();
    werkafs->Init(false);
    werkafs->Start(Cees);
    // The server ends this workstation's connection while the editor is open.
    db::Query id(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(id, "select connection_id()"));
    const QString connection = id.Fields(0).AsString();
    id.Close();
    messages->AnswerAll(ui::mrOk);
    ui::ModalDriver d;
    // The connection is closed while the editor is open, so the record has been read and the first
    // thing to fail is the save behind OK.
    d.ExpectForm<TFEditMwWerkafspr>([&](TFEditMwWerkafspr& e) {
        e.cbGereed->setChecked(true);
        FData->DBConnection.Close();
        e.BOK->click();
    });
    werkafs->Wijzigen();
    EXPECT_TRUE(messages->Texts().contains(medwrec::kActionFailed)) << messages->Texts().join('|').toStdString();
    // The line goes to the system log, or to the local file while the database cannot take it.
    EXPECT_TRUE(Logged("1|<TFrMedw_Werkafs.Wijzigen>: ") ||
                [] {
                    // Second place to look for the line: a log that writes to the database cannot
                    // record that the database is gone, so either place satisfies the test.
                    QFile f(TFData::LogFileName());
                    return f.open(QIODevice::ReadOnly) && f.readAll().contains("<TFrMedw_Werkafs.Wijzigen>: ");
                }())
        << LogRows().join('\n').toStdString();
    // The tick never reached the table, and the frame has left edit mode, so it is not stuck on a
    // change it cannot store.
    EXPECT_EQ(CustomerValue("select Gereed from medw_werkafspraken"), "0");
    EXPECT_FALSE(werkafs->QAfspr->InEditMode());
}

}  // namespace
