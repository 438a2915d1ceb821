// Tests of the program block: the single instances in their order, the load-phase splash, the
// message box installed as backend, and a whole run of the block.
#include "startup/program.h"

#include "clients/dossier_parts/edit_eval.h"
#include "core/com_proc.h"
#include "core/data_module.h"
#include "core/edit_datum_gereed.h"
#include "core/edit_def.h"
#include "core/edit_long_text.h"
#include "core/edit_memo.h"
#include "core/edit_nr_text.h"
#include "core/edit_text.h"
#include "core/enum.h"
#include "core/get_text.h"
#include "core/icons.h"
#include "core/install_settings.h"
#include "core/mess.h"
#include "core/meta_data.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/user.h"
#include "documents/records/edit_doc.h"
#include "notifications/edit_incident.h"
#include "startup/auth.h"
#include "startup/check_token.h"
#include "startup/main_window.h"
#include "startup/new_pw.h"
#include "startup/totp.h"
#include "startup/splash.h"

#include "platform/ui/messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class ProgramTest : public uitest::UiTest {
protected:
    void TearDown() override {
        startup::FreeForms();
        UiTest::TearDown();
    }
};

// The classes of the creation list that exist so far, in the list's order.
const QStringList kOrder = {"TFMain", "TFData", "TFConsole", "TFObj_Regio", "TFEditRegios", "TFRegios", "TFSelectRegio",
                            "TFGroep", "TFEditGroep", "TFPrepare", "TFVersionInfo", "TFSFTPSync", "TFSelectItem",
                            "TFPortaalInstel", "TFTOTP", "TFCheckToken", "TFAuth", "TFFuncties", "TFTeams",
                            "TFEditTeam", "TFMess", "TFWMOSettings", "TFAlgSettings", "TFUWVJobSettings",
                            "TFUWVSettings", "TFEditKTO", "TFKTOResults", "TFBibInstel", "TFEditBibRecht", "TFSelectMedw",
                            "TFSelectTeam", "TFSelectRol", "TFSetBibRecht", "TFMeldingenInstel",
                            "TFSignaalInstel", "TFRechten", "TFAlgSoortDef", "TFNotesGen", "TFNotes",
                            "TFEnum", "TFObj_Clients", "TFEditRol", "TFEditMemo", "TFEditIncident",
                            "TFDefinitions", "TFHelp", "TFExcelProcs", "TFObj_UWV", "TFObj_UWVJob", "TFEditFunctie",
                            "TFOpdr_CP", "TFEditCP", "TFObj_Alg", "TFWordProcs", "TFEditSign", "TFSelWeek", "TFGetText2", "TFEditText", "TFPrikbordDef",
                            "TFEditPrikbord", "TFUser", "TFEditLogin", "TFCvsComProc", "TFEditEval",
                            "TFSettings", "TFDBConvert", "TFWMO_Product", "TFEmail", "TFEditOnderst", "TFSFtpUnit", "TFEditPP", "TFSelDate", "TFSelDates", "TFUpdate",
                            "TFEditDoc", "TFClientPortaal", "TFEditCpAccount", "TFEditPortaalAfs", "TFEditPortaalTaken", "TFEditCpLogin", "TFCPAccount", "TFSelectPortaalDoc", "TFSelectPortaalAfs", "TFSelectPortaalTaken", "TFEditClient", "TFObj_WMO", "TFVecozoAPI", "TFSelPeriods", "TFEditHist", "TFExportEmail", "TFdBConsole", "TFEditDatum", "TFEditNrText",
                            "TFGetText", "TFNewPW", "TFIcons", "TFEditOpdr", "TFEditTarief", "TFEditLongText", "TFSessie",
                            "TFOnderhoud", "TFMetaData", "TFEditAfwijzing", "TFEditDef", "TFEditLogo", "TFPrullenbak", "TFEditDatumGereed",
                            "TFSelWeekPeriod", "TFSignatureRep", "TFFormTags", "TFObj_PPT", "TFSelectWerkgever", "TFEditProjVerantw", "TFDossierCard", "TFSelectOpdrachtgever", "TFEditWMOInd", "TFWMOBericht_GenBericht", "TFEditStartInd", "TFEditStopInd", "TFEditPersRel", "TFEditProfRel", "TFClientNetwerk", "TFAlerts", "TFShowHist",
                            "TFVecozoBerichten", "TFEditBericht", "TFSelectClient", "TFSelDienst", "TFEditVOT_VOW", "TFWMO_VOT_VOW", "TFSelectForm", "TFFormGen",
                            "TFSelectEmailTo", "TFSelTraject", "TFDocumenten"};

TEST_F(ProgramTest, CreatesTheSingleInstancesInTheirOrderUnderTheLoadPhaseSplash) {
    TFSplash splash;
    QList<int> positions;
    QObject::connect(splash.PBar, &QProgressBar::valueChanged, [&](int v) { positions << v; });
    startup::LoadForms(TFInstallSettings(), splash);

    EXPECT_EQ(startup::CreatedForms(), kOrder);
    const QList<const void*> globals = {FMain, FData, FTOTP, FCheckToken, FAuth,      FMess,      FEnum,        FEditMemo, FEditIncident,
                                        FEditText,  FUser,      FCvsComProc,  FEditEval, FSettings,
                                        FEditDoc,   FEditNrText, FGetText, FNewPW,    FIcons,    FEditLongText,
                                        FSessie,    FMetaData,  FEditDef,   FEditDatumGereed};
    for (int i = 0; i < globals.size(); ++i) EXPECT_NE(globals[i], nullptr) << kOrder[i].toStdString();
    // From here on every message goes through the message box window.
    EXPECT_EQ(&ui::MessageBackend::Current(), static_cast<ui::MessageBackend*>(FMess));

    // SetProgress(5), Start back to 0, then 50 steps of 2 that end exactly on 100: the time-out
    // is never armed, and the closing SetProgress(100) changes nothing.
    QList<int> expected{5, 0};
    for (int p = 2; p <= 100; p += 2) expected << p;
    EXPECT_EQ(positions, expected);
    EXPECT_FALSE(splash.TimerTimeOut->isActive());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.LMess->text(), "orvat Cliëntvolgsysteem wordt geladen...");
}

TEST_F(ProgramTest, CreationListFollowsTheGroups) {
    int group = 0;
    QStringList names;
    for (const startup::SingleInstance& s : startup::SingleInstances()) {
        EXPECT_GE(s.group, group) << s.className;
        EXPECT_GE(s.group, 1);
        EXPECT_LE(s.group, startup::CreationGroups);
        group = s.group;
        names << QString::fromLatin1(s.className);
    }
    EXPECT_EQ(names, kOrder);
}

TEST_F(ProgramTest, FreeFormsClearsEveryGlobalAndTheBackend) {
    TFSplash splash;
    startup::LoadForms(TFInstallSettings(), splash);
    startup::FreeForms();
    EXPECT_TRUE(startup::CreatedForms().isEmpty());
    for (const void* g : {static_cast<const void*>(FData), static_cast<const void*>(FMess),
                          static_cast<const void*>(FEditText), static_cast<const void*>(FGetText),
                          static_cast<const void*>(FIcons), static_cast<const void*>(FMetaData),
                          static_cast<const void*>(FSplash)})
        EXPECT_EQ(g, nullptr);
    EXPECT_NE(&ui::MessageBackend::Current(), static_cast<ui::MessageBackend*>(FMess));
}

TEST_F(ProgramTest, AWholeRunShowsAWindowAndEndsWithEverythingFreed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray installBefore = qgetenv("ORVAT_INSTALL_DIR");
    qputenv("ORVAT_INSTALL_DIR", dir.path().toUtf8());  // no settings file: empty settings
    const QString shot = dir.filePath("shot.png");
    bool splashHidden = false;
    QStringList createdDuringRun;
    // Looks at the running program once the message loop runs.
    QTimer::singleShot(100, [&] {
        splashHidden = FSplash && !FSplash->isVisible();
        createdDuringRun = startup::CreatedForms();
    });
    startup::ProgramOptions options;
    options.screenshotFile = shot;
    EXPECT_EQ(startup::RunProgram(*qApp, options), 0);
    qputenv("ORVAT_INSTALL_DIR", installBefore);

    EXPECT_EQ(QApplication::applicationDisplayName(), "orvat Software");
    EXPECT_TRUE(splashHidden);  // the start-phase splash exists, hidden
    EXPECT_EQ(createdDuringRun, kOrder);
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_TRUE(startup::CreatedForms().isEmpty());
    EXPECT_EQ(FSplash, nullptr);
    EXPECT_EQ(FData, nullptr);
}

}  // namespace
