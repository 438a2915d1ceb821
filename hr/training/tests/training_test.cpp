// Tests of the training records on MariaDB and the SFTP server, driven offscreen as the user
// would: the diploma levels' stored values and list positions, the catalogues, the employee's
// registrations and diplomas with their documents, the expertise grid and its save from two
// workstations, the expertise record, and what the rights show.
#include "hr/training/edit_medw_training.h"
#include "hr/training/fr_medw_expertise.h"
#include "hr/training/fr_medw_opleiding.h"
#include "hr/training/training_catalogues.h"

#include "core/data/enum.h"
#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/tests/region_fixture.h"
#include "core/ui/edit_text.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;
using testsupport::Env;
namespace drive = ui::drive;

class TrainingTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        CustomerExec(
            "drop trigger if exists training_refuses; delete from registraties; delete from diplomas; delete from expertises;"
            " delete from medw_reg; delete from medw_dipl; delete from medw_exp; delete from documenten;");
        As(Eva, "8,9");
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists training_refuses");
        delete FEditRegistraties;
        FEditRegistraties = nullptr;
        delete FEditDiplomas;
        FEditDiplomas = nullptr;
        delete FRegistraties;
        FRegistraties = nullptr;
        delete FDiplomas;
        FDiplomas = nullptr;
        delete FExpertises;
        FExpertises = nullptr;
        delete FEditMwReg;
        FEditMwReg = nullptr;
        delete FEditMwDipl;
        FEditMwDipl = nullptr;
        delete FEditText;
        FEditText = nullptr;
        RegionTest::TearDown();
    }
    // Logs in as the employee with these rights besides the role's.
    void As(int medwId, const QString& rights) {
        LoginAs(medwId);
        QString sql = "select 0 as Rechten_Id";
        for (const QString& r : rights.split(',', Qt::SkipEmptyParts)) sql += " union select " + r;
        FData->SetSQL(*FUser->QRolRecht, sql);
    }
    void Refuse(const char* table, const char* when) {
        CustomerExec(QString("CREATE TRIGGER training_refuses BEFORE %1 ON %2 FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'")
                         .arg(when, table));
    }
    void Allow() { CustomerExec("DROP TRIGGER training_refuses"); }
    static QString Rows(const QString& sql) { return CustomerValue(sql); }
};

// --- the code tables -------------------------------------------------------------------------

TEST_F(TrainingTest, DiplomaLevelsConvertBetweenStoredValueAndListPositionThroughTheTable) {
    // The pick list: position and stored value part at "HBO Master".
    struct Case {
        int position;
        int stored;
        const char* text;
    };
    const Case cases[] = {{0, 0, "Overige"}, {4, 4, "MBO4"}, {6, 6, "HBO+"}, {7, 8, "HBO Master"}, {8, 7, "Universiteit"}};
    TFEditDiplomas& ed = EditDiplomas();
    db::Query list;
    list.SetConnection(&FData->DBConnection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ed.PositionOf(c.stored), c.position);
        EXPECT_EQ(ed.StoredAt(c.position), c.stored);
        // The list's text column places each text at its stored value.
        ASSERT_TRUE(FData->SetSQL(list, "select " + EltText(DiplomaNiveaus, QString::number(c.stored)) + " t"));
        EXPECT_EQ(list.Fields(0).AsString(), c.text);
    }
    EXPECT_EQ(ed.PositionOf(QVariant()), 0);  // empty counts as 0
    for (const auto& [stored, text] : {std::pair{0, "---"}, std::pair{1, "SKJ"}}) {
        ASSERT_TRUE(FData->SetSQL(list, "select " + EltText(RegistratieSoorten, QString::number(stored)) + " t"));
        EXPECT_EQ(list.Fields(0).AsString(), text);
    }

    // Through the windows: 8 shows "HBO Master" and preselects the eighth entry; the ninth stores 7.
    CustomerExec("insert into diplomas (Ident, Niveau, Oms) values (1, 8, 'Master Orthopedagogiek')");
    TFDiplomas& w = Diplomas();
    ui::ModalDriver driver;
    driver.ExpectForm<TFDiplomas>([&](TFDiplomas& f) {
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "HBO Master");
        ui::ModalDriver inner;
        inner.ExpectForm<TFEditDiplomas>([&](TFEditDiplomas& e) {
            EXPECT_EQ(e.cbKind->count(), 9);
            EXPECT_EQ(e.cbKind->currentIndex(), 7);
            EXPECT_EQ(e.cbKind->currentText(), "HBO Master");
            e.cbKind->setCurrentIndex(8);
            drive::Click(e.BOK);
        });
        f.Wijzigen();
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "Universiteit");
        drive::Click(f.BSluiten);
    });
    EXPECT_TRUE(w.Edit());
    EXPECT_EQ(Rows("select Niveau from diplomas where Ident=1"), "7");
}

// --- the catalogues --------------------------------------------------------------------------

TEST_F(TrainingTest, ACatalogueItemIsKeptOnlyWhenAcceptedAndARefusalIsTold) {
    TFRegistraties& w = Registraties();
    ui::ModalDriver driver;
    driver.ExpectForm<TFRegistraties>([&](TFRegistraties& f) {
        {
            // Cancelled: no row left behind; a new item shows "---".
            ui::ModalDriver inner;
            inner.ExpectForm<TFEditRegistraties>([](TFEditRegistraties& e) {
                EXPECT_EQ(e.cbKind->currentText(), "---");
                drive::Type(e.EBegin, "Weg");
                drive::Click(e.BNOK);
            });
            f.Toevoegen();
        }
        EXPECT_EQ(Count("registraties"), 0);
        EXPECT_EQ(f.QList->RecordCount(), 0);
        {
            ui::ModalDriver inner;
            inner.ExpectForm<TFEditRegistraties>([](TFEditRegistraties& e) {
                drive::Type(e.EBegin, "SKJ jeugdzorg");
                e.cbKind->setCurrentIndex(1);
                drive::Click(e.BOK);
            });
            f.Toevoegen();
        }
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "SKJ");
        // A change the database refuses: told, the window stays with the text; cancelling leaves
        // the row as stored.
        Refuse("registraties", "UPDATE");
        {
            ui::ModalDriver inner;
            inner.ExpectForm<TFEditRegistraties>([&](TFEditRegistraties& e) {
                drive::Type(e.EBegin, "Ander");
                messages->Expect("De wijzigingen zijn niet opgeslagen. geweigerd", ui::mrOk);
                drive::Click(e.BOK);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(e.EBegin->text(), "Ander");
                drive::Click(e.BNOK);
            });
            f.Wijzigen();
        }
        Allow();
        messages->Expect("Registratie verwijderen?", ui::mrNo);
        f.Verwijderen();
        drive::Click(f.BSluiten);
    });
    w.Edit();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Rows("select concat(Kind, '|', Oms) from registraties"), "1|SKJ jeugdzorg");

    // The expertise catalogue through the one-field editor, refreshed after adding.
    TFExpertises& x = Expertises();
    driver.ExpectForm<TFExpertises>([&](TFExpertises& f) {
        ui::ModalDriver inner;
        inner.ExpectForm<TFEditText>([](TFEditText& e) {
            drive::Type(e.EText, "Autisme");
            drive::Click(e.BOK);
        });
        f.Toevoegen();
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "Autisme");
        drive::Click(f.BSluiten);
    });
    x.Edit();
    EXPECT_EQ(Count("expertises"), 1);
}

// --- the employee's registrations and diplomas -------------------------------------------------

class TrainingFrameTest : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame = std::make_unique<TFrMedwOpleiding>();
        frame->Init();
    }
    void TearDown() override {
        if (frame) frame->Stop();
        frame.reset();
        TrainingTest::TearDown();
    }
    std::unique_ptr<TFrMedwOpleiding> frame;
};

TEST_F(TrainingFrameTest, AnEmptyCatalogueBlocksANewRegistrationAndDiploma) {
    frame->Start(Cees);
    messages->Expect(TFEditMwReg::kEmpty, ui::mrOk);
    frame->RegToevoegen();
    messages->Expect(TFEditMwDipl::kEmpty, ui::mrOk);
    frame->DiplToevoegen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("medw_reg") + Count("medw_dipl"), 0);

    // With catalogues: the first registration by name is preselected; cancelling removes the row.
    CustomerExec("insert into registraties (Ident, Kind, Oms) values (1, 0, 'Zorgregister'), (2, 1, 'SKJ');"
                 "insert into diplomas (Ident, Niveau, Oms) values (1, 5, 'HBO Social Work')");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMwReg>([](TFEditMwReg& e) {
            EXPECT_EQ(e.LCReg->currentText(), "SKJ");
            drive::Click(e.BNOK);
        });
        frame->RegToevoegen();
        driver.ExpectForm<TFEditMwReg>([](TFEditMwReg& e) {
            drive::Type(e.ERegNummer, "SKJ-123");
            drive::Click(e.BOK);
        });
        frame->RegToevoegen();
    }
    EXPECT_EQ(Rows("select concat_ws('|', Medw_Id, Source_Id, RegNummer) from medw_reg"), "7|2|SKJ-123");
    EXPECT_EQ(frame->GridReg->CellText(0, 0), "SKJ");
}

TEST_F(TrainingFrameTest, TheDocumentQuestionFollowsDocumentenNvt) {
    CustomerExec("insert into diplomas (Ident, Niveau, Oms) values (1, 5, 'HBO Social Work')");
    frame->Start(Cees);
    struct Case {
        bool nvt;
        bool asked;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.nvt);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMwDipl>([&](TFEditMwDipl& e) {
            e.cbDocNvt->setChecked(c.nvt);
            drive::Click(e.BOK);
        });
        if (c.asked) messages->Expect(TFEditMwDipl::kAskDocs, ui::mrNo);
        if (Count("medw_dipl") == 0) frame->DiplToevoegen();
        else frame->DiplWijzigen();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Rows("select concat_ws('|', Medw_Id, Source_Id, DocNvt, Datum=curdate()) from medw_dipl"),
                  QString("7|1|%1|1").arg(c.nvt ? 1 : 0));
    }
    EXPECT_EQ(Count("documenten"), 0);
    EXPECT_EQ(frame->GridDipl->CellText(0, 1), "HBO");
}

TEST_F(TrainingFrameTest, FilesDroppedWithoutADiplomaAreRefused) {
    frame->Start(Cees);
    messages->Expect(TFrMedwOpleiding::kNoDiploma, ui::mrOk);
    frame->StoreDroppedFiles({"/tmp/diploma.pdf"});
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("documenten"), 0);
    // "Document toevoegen" is not offered either.
    frame->DocToevoegen();
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(TrainingFrameTest, RegistratiesBeherenNeedsRight8Or9) {
    struct Case {
        const char* rights;
        bool shown;
    };
    for (const Case c : {Case{"8,9", true}, Case{"8", true}, Case{"9", true}, Case{"", false}}) {
        SCOPED_TRACE(c.rights);
        As(Eva, c.rights);
        TFrMedwOpleiding f;
        f.Init();
        EXPECT_EQ(f.MIRegBeheren->isVisible(), c.shown);
        EXPECT_EQ(f.MIRegSep->isVisible(), c.shown);
        // The diploma catalogue is not restricted.
        EXPECT_TRUE(f.MIDiplBeheren->isVisible());
    }
}

// Diploma documents on the SFTP server.
class DiplomaDocumentsTest : public TrainingFrameTest {
protected:
    void SetUp() override {
        TrainingFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        As(Eva, "8,9,40");  // 40: writing, which removing server files asks
        ASSERT_TRUE(keys_.isValid());
        scratch_ = QString("tr-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(testsupport::MakeServerFolder(scratch_ + dir));
        FSettings->FirstInit(Host());
        coretest::UseTestSftp(scratch_, keys_.path());
        FData->SetDeleteFilesHook([this](const QStringList& files) {
            // Seen from another session: the rows are gone before the files go.
            rowsAtHook = Count("documenten");
            FSFtpUnit->DeleteAccountFiles(files);
        });
        // Diploma 40 of Cees with two documents (one in the recycle bin), diploma 41 with one;
        // Eva's document under master 40 is hers.
        CustomerExec(
            "insert into diplomas (Ident, Niveau, Oms) values (1, 5, 'HBO Social Work');"
            "insert into medw_dipl (Ident, Medw_Id, Source_Id, Behaald) values (40, 7, 1, '2020-06-30'), (41, 7, 1, '2018-06-30'),"
            " (42, 9, 1, '2019-06-30');"
            "insert into documenten (Ident, Client_Id, MasterType, MasterId, Source, Detail, Cat, DocName, Bestand, Deleted)"
            " values (601, 7, 17, 40, 1, 9, 145, 'Diploma.pdf', 'Mw_7_Doc_17_40_601.pdf', 0),"
            " (602, 7, 17, 40, 1, 9, 145, 'Cijferlijst.pdf', 'Mw_7_Doc_17_40_602.pdf', 1),"
            " (603, 7, 17, 41, 1, 9, 145, 'Oud.pdf', 'Mw_7_Doc_17_41_603.pdf', 0),"
            " (604, 9, 17, 40, 1, 9, 145, 'Eva.pdf', 'Mw_9_Doc_17_40_604.pdf', 0);");
        for (const char* f : {"Mw_7_Doc_17_40_601.pdf", "Mw_7_Doc_17_40_602.pdf", "Mw_7_Doc_17_41_603.pdf",
                              "Mw_9_Doc_17_40_604.pdf"}) {
            testsupport::WriteFile(ServerPath(f), "inhoud");
            const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
            ASSERT_NE(pw, nullptr);
            ASSERT_EQ(::chown(ServerPath(f).toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
        }
    }
    void TearDown() override {
        if (FData) FData->SetDeleteFilesHook({});
        if (frame) frame->Stop();
        frame.reset();
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        TrainingFrameTest::TearDown();
    }
    QString ServerPath(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    QStringList ServerFiles() const {
        return QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents").entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir keys_;
    QString scratch_;
    int rowsAtHook = -1;
};

// A diploma whose achieved date was left empty lists it empty, not as the table's empty date.
TEST_F(DiplomaDocumentsTest, AnEmptyAchievedDateStaysEmptyInTheList) {
    CustomerExec("insert into medw_dipl (Ident, Medw_Id, Source_Id, Behaald) values (43, 7, 1, '2000-01-01')");
    frame->Start(Cees);
    ASSERT_EQ(frame->QDipl->RecordCount(), 3);
    EXPECT_EQ(frame->GridDipl->CellText(0, 0), "30-06-2020");
    EXPECT_EQ(frame->GridDipl->CellText(2, 0), "");
}

TEST_F(DiplomaDocumentsTest, ADiplomaGoesWithItsDocumentsRowsInOneTransactionFilesAfter) {
    frame->Start(Cees);
    // Newest first; the selected diploma shows only its own live documents.
    ASSERT_EQ(frame->DiplId(), 40);
    EXPECT_EQ(frame->QDocs->RecordCount(), 1);
    EXPECT_EQ(frame->GridDocs->CellText(0, 3), "Diploma.pdf");
    frame->QDipl->Next();
    EXPECT_EQ(frame->GridDocs->CellText(0, 3), "Oud.pdf");
    frame->QDipl->First();

    // Refused halfway: nothing goes, no file, the user told.
    Refuse("medw_dipl", "DELETE");
    messages->Expect("Diploma/Certificaat verwijderen?", ui::mrYes);
    messages->Expect(TFEditMwDipl::kNotDeleted, ui::mrOk);
    frame->DiplVerwijderen();
    EXPECT_EQ(Count("documenten"), 4);
    EXPECT_EQ(Count("medw_dipl"), 3);
    EXPECT_EQ(ServerFiles().size(), 4);
    EXPECT_EQ(rowsAtHook, -1);
    Allow();

    messages->Expect("Diploma/Certificaat verwijderen?", ui::mrYes);
    frame->DiplVerwijderen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(rowsAtHook, 2);
    EXPECT_EQ(Rows("select group_concat(Ident order by Ident) from medw_dipl"), "41,42");
    EXPECT_EQ(Rows("select group_concat(Ident order by Ident) from documenten"), "603,604");
    EXPECT_EQ(ServerFiles(), (QStringList{"Mw_7_Doc_17_41_603.pdf", "Mw_9_Doc_17_40_604.pdf"}));
    // The list moved on to the remaining diploma and its document.
    EXPECT_EQ(frame->DiplId(), 41);
    EXPECT_EQ(frame->GridDocs->CellText(0, 3), "Oud.pdf");
}

// --- expertises ------------------------------------------------------------------------------

class ExpertiseTest : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FSettings->FirstInit(Host());
        CustomerExec("insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Schulden'), (3, 'Verslaving')");
    }
    std::unique_ptr<TFrMedw_Expertise> Frame() {
        auto f = std::make_unique<TFrMedw_Expertise>();
        f->Init();
        f->resize(900, 300);
        f->show();
        return f;
    }
    static QString Row(TFrMedw_Expertise& f, int row) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c) cells << f.DBGrid1->CellText(row, c);
        return cells.join('|');
    }
};

TEST_F(ExpertiseTest, ClicksMoveTheLevelAndToggleNoPreferenceAndSavesWriteOnlyWhatChanged) {
    auto f = Frame();
    f->Start(Cees);
    ASSERT_EQ(f->TMedwExp->RecordCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Row(*f, r), "X||||");
    // Column 3 is "N2", 2 "N1", 5 "Geen voorkeur", 0 the name (nothing).
    drive::ClickCell(f->DBGrid1, 1, 3);
    drive::ClickCell(f->DBGrid1, 1, 2);
    drive::ClickCell(f->DBGrid1, 1, 0);
    drive::ClickCell(f->DBGrid1, 2, 5);
    drive::ClickCell(f->DBGrid1, 0, 5);
    drive::ClickCell(f->DBGrid1, 0, 5);
    EXPECT_EQ(Row(*f, 0), "X||||");
    EXPECT_EQ(Row(*f, 1), "|X|||");
    EXPECT_EQ(Row(*f, 2), "X||||X");
    EXPECT_EQ(Count("medw_exp"), 0);  // nothing written while clicking

    // The first save writes one row per expertise, a second none.
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(Rows("select group_concat(concat_ws(':', Source_Id, Niveau, GeenVoorkeur) order by Source_Id) from medw_exp"
                   " where Medw_Id=7"),
              "1:0:0,2:1:0,3:0:1");
    Refuse("medw_exp", "INSERT");
    CustomerExec("CREATE TRIGGER training_refuses_update BEFORE UPDATE ON medw_exp FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    EXPECT_TRUE(f->Save());
    f->Stop();  // leaving the tab after a save (a print does the same) writes nothing again
    CustomerExec("DROP TRIGGER training_refuses_update");
    Allow();
    EXPECT_EQ(Count("medw_exp"), 3);

    // A change after a refused save: told, nothing stored, the grid keeps the click.
    f->Start(Cees);
    EXPECT_EQ(Row(*f, 1), "|X|||");
    drive::ClickCell(f->DBGrid1, 1, 4);
    Refuse("medw_exp", "UPDATE");  // the stored row's update is refused
    messages->Expect(TFrMedw_Expertise::kNotSaved, ui::mrOk);
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(Row(*f, 1), "|||X|");
    Allow();
    EXPECT_TRUE(f->Save());
    EXPECT_EQ(Rows("select Niveau from medw_exp where Medw_Id=7 and Source_Id=2"), "3");
    f->Stop();
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(ExpertiseTest, TwoFirstSavesAtOnceStoreOneRowPerExpertise) {
    // Two workstations show the employee before either saved, each changing another expertise.
    auto a = Frame();
    auto b = Frame();
    a->Start(Cees);
    b->Start(Cees);
    drive::ClickCell(a->DBGrid1, 0, 2);
    drive::ClickCell(b->DBGrid1, 1, 4);
    ASSERT_TRUE(a->Save());
    ASSERT_TRUE(b->Save());
    // One row each; neither save undoes the other's change.
    EXPECT_EQ(Count("medw_exp", "Medw_Id=7"), 3);
    EXPECT_EQ(Rows("select group_concat(concat_ws(':', Source_Id, Niveau) order by Source_Id) from medw_exp where Medw_Id=7"),
              "1:1,2:3,3:0");
    a->Stop();
    b->Stop();
    EXPECT_EQ(Count("medw_exp", "Medw_Id=7"), 3);
}

// Two workstations change expertises of one employee after both read them: a different one each
// is stored on both; the same one on both is told to the later, which reads them again.
TEST_F(ExpertiseTest, TwoWorkstationsChangingExpertisesKeepEachOthersChanges) {
    CustomerExec("insert into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur, OplWens) values"
                 " (7, 1, 1, 0, ''), (7, 2, 1, 0, ''), (7, 3, 1, 0, '')");
    auto a = Frame();
    auto b = Frame();
    a->Start(Cees);
    b->Start(Cees);
    drive::ClickCell(a->DBGrid1, 0, 3);  // Autisme to N2 here
    drive::ClickCell(b->DBGrid1, 1, 4);  // Schulden to N3 on the other
    ASSERT_TRUE(a->Save());
    ASSERT_TRUE(b->Save());
    EXPECT_EQ(Rows("select group_concat(concat_ws(':', Source_Id, Niveau) order by Source_Id) from medw_exp where Medw_Id=7"),
              "1:2,2:3,3:1");

    drive::ClickCell(a->DBGrid1, 2, 3);  // Verslaving to N2 here
    drive::ClickCell(b->DBGrid1, 2, 4);  // and to N3 on the other, which read it before
    ASSERT_TRUE(a->Save());
    messages->Expect(TFrMedw_Expertise::kChangedElsewhere, ui::mrOk);
    EXPECT_FALSE(b->Save());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Rows("select group_concat(concat_ws(':', Source_Id, Niveau) order by Source_Id) from medw_exp where Medw_Id=7"),
              "1:2,2:3,3:2");
    EXPECT_EQ(Row(*b, 2), "||X||") << "read again";
    a->Stop();
    b->Stop();
}

TEST_F(ExpertiseTest, ALongWishShows255AndPrintsInFullWithoutSemicolons) {
    QString wish;
    for (int i = 0; wish.size() < 300; ++i) wish += QString("woord%1 ").arg(i, 3, 10, QChar('0'));
    wish = wish.left(290) + " \"quote\"; einde";
    ASSERT_GT(wish.size(), 300);
    auto f = Frame();
    f->Start(Cees);
    f->TMedwExp->First();
    f->TMedwExp->Edit();
    f->TMedwExp->FieldByName("OplWens").SetAsString(wish);
    f->TMedwExp->FieldByName("Wens").SetAsString(wish.left(255));
    f->TMedwExp->Post();
    EXPECT_EQ(f->DBGrid1->CellText(0, 6).size(), 255);
    ASSERT_TRUE(f->Save());
    QString stored = wish;
    stored.remove(';');
    EXPECT_EQ(Rows("select OplWens from medw_exp where Medw_Id=7 and Source_Id=1"), stored);
    EXPECT_TRUE(stored.contains("\"quote\""));

    // The record: one line per expertise, the full wish over as many lines as it needs.
    TFMedwExpRecordRep rep;
    ASSERT_EQ(rep.Prepare(Cees), repform::Outcome::Show);
    const QString dump = rep.QuickRep1().Generate()->TextDump();
    EXPECT_TRUE(dump.contains("Expertiserecord: Cees")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Opleidingswens"));
    QString flat = dump;
    flat.remove(QRegularExpression("\\s"));
    QString full = stored;
    full.remove(QRegularExpression("\\s"));
    EXPECT_TRUE(flat.contains(full)) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Schulden"));
    f->Stop();

    // Printed through the menu: saved first, the preview shown.
    f->Start(Cees);
    ui::ModalDriver driver;
    QString previewed;
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
        previewed = p.Model().TextDump();
        p.SetModalResult(ui::mrCancel);
    });
    f->ShowRecord();
    EXPECT_TRUE(previewed.contains("Verslaving"));
    f->Stop();
    EXPECT_EQ(Count("medw_exp", "Medw_Id=7"), 3);
}

TEST_F(ExpertiseTest, AnEmptyCatalogueShowsNoRecordAndAnExpertiseGoneFromItIsNotShown) {
    CustomerExec("insert into medw_exp (Medw_Id, Source_Id, Niveau) values (7, 99, 2)");
    auto f = Frame();
    f->Start(Cees);
    EXPECT_EQ(f->TMedwExp->RecordCount(), 3);
    f->Stop();
    CustomerExec("delete from expertises");
    TFMedwExpRecordRep rep;
    EXPECT_EQ(rep.Prepare(Cees), repform::Outcome::Nothing);
    // No preview is shown (a driver without a handler would fail on one).
    ui::ModalDriver driver;
    TFMedwExpRecordRep().Print(Cees);
    EXPECT_EQ(driver.Shown(), 0);
}

}  // namespace

namespace {

// A record that cannot be made is logged at level 1 and told, not swallowed.
TEST_F(ExpertiseTest, ARecordThatCannotBeMadeIsLoggedAndTold) {
    CustomerExec("delete from syslog; rename table medw_exp to medw_exp_weg");
    messages->Expect(repform::NotMade(), ui::mrOk);
    TFMedwExpRecordRep().Print(Cees);
    CustomerExec("rename table medw_exp_weg to medw_exp");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_GE(Count("syslog", "Cat=1 and Mess like '<TFMedwExpRecordRep.Print>: %'"), 1);
}

}  // namespace
