// Tests of the program block: the single instances in their order, the load-phase splash, the
// deferred instances, the message box installed as backend, and a whole run of the block.
#include "startup/program.h"

#include "clients/dossier_parts/edit_eval.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/ui/console.h"
#include "core/data/data_module.h"
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/edit_def.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_nr_text.h"
#include "core/ui/edit_text.h"
#include "core/data/enum.h"
#include "core/data/get_text.h"
#include "core/data/icons.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/session.h"
#include "core/data/settings.h"
#include "core/ui/settings_dialog.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "notifications/edit_incident.h"
#include "startup/auth.h"
#include "startup/edit_login.h"
#include "startup/check_token.h"
#include "startup/main_window.h"
#include "startup/new_pw.h"
#include "startup/totp.h"
#include "startup/splash.h"
#include "trajectories/tarieven.h"

#include "platform/ui/messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QElapsedTimer>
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

// The classes of the creation list that exist so far and are made in the load phase, in the
// list's order.
const QStringList kOrder = {
    "TFMain", "TFData", "TFObj_Regio", "TFPrepare", "TFSFTPSync", "TFSelectItem", "TFTOTP",
    "TFCheckToken", "TFAuth", "TFMess", "TFNotesGen", "TFNotes", "TFNotesCheck", "TFEnum", "TFObj_Clients", "TFHelp",
    "TFExcelProcs", "TFObj_UWV", "TFObj_UWVJob", "TFObj_Alg", "TFWordProcs", "TFUser", "TFCvsComProc",
    "TFSettings", "TFDBConvert", "TFEmail", "TFSFtpUnit", "TFUpdate", "TFObj_WMO", "TFVecozoAPI", "TFdBConsole",
    "TFEditNrText", "TFNewPW", "TFSessie", "TFMetaData", "TFObj_PPT",
    "TFWMOBericht_GenBericht", "TFFormGen", "TFEditFactuur", "TFWMO_GenDecl", "TFWMODecl323",
    "TFWMOBericht_ReadDeclRetour", "TFWMOBericht_FormatGen"};
// The deferred ones, made while the login dialog waits, in the list's order.
const QStringList kDeferred = {
    "TFConsole", "TFEditRegios", "TFRegios", "TFSelectRegio", "TFGroep", "TFEditGroep", "TFVersionInfo", "TFPortaalInstel",
    "TFFuncties", "TFTeams", "TFEditTeam", "TFWMOSettings", "TFAlgSettings", "TFUWVJobSettings", "TFUWVSettings",
    "TFEditKTO", "TFKTOResults", "TFBibInstel", "TFEditBibRecht", "TFSelectMedw", "TFSelectTeam", "TFSelectRol",
    "TFSetBibRecht", "TFMeldingenInstel", "TFSignaalInstel", "TFRechten", "TFAlgSoortDef", "TFEditRol",
    "TFEditMemo", "TFEditIncident", "TFDefinitions", "TFEditFunctie", "TFOpdr_CP", "TFEditCP", "TFEditSign",
    "TFSelWeek", "TFGetText2", "TFEditText", "TFPrikbordDef", "TFEditPrikbord", "TFEditLogin", "TFEditEval",
    "TFWMO_Product", "TFEditOnderst", "TFEditPP", "TFSelDate", "TFSelDates", "TFEditDoc", "TFClientPortaal",
    "TFEditCpAccount", "TFEditPortaalAfs", "TFEditPortaalTaken", "TFEditCpLogin", "TFCPAccount",
    "TFSelectPortaalDoc", "TFSelectPortaalAfs", "TFSelectPortaalTaken", "TFEditClient", "TFSelPeriods",
    "TFEditHist", "TFExportEmail", "TFEditDatum", "TFGetText", "TFIcons", "TFEditOpdr", "TFEditTarief", "TFEditLongText", "TFOnderhoud",
    "TFEditAfwijzing", "TFEditDef", "TFEditLogo", "TFPrullenbak", "TFEditDatumGereed", "TFSelWeekPeriod",
    "TFSignatureRep", "TFFormTags", "TFSelectWerkgever", "TFEditProjVerantw", "TFDossierCard",
    "TFSelectOpdrachtgever", "TFEditWMOInd", "TFWMOBericht_ReadToewijzing", "TFWMOBericht_ReadAntw", "TFWMOBericht_ReadMess", "TFInfo", "TFEditStartInd", "TFEditStopInd", "TFEditPersRel", "TFEditProfRel",
    "TFClientNetwerk", "TFAlerts", "TFShowHist", "TFVecozoBerichten", "TFEditBericht", "TFSelectClient",
    "TFSelDienst", "TFEditVOT_VOW", "TFWMO_VOT_VOW", "TFSelectForm", "TFTakenDef", "TFEditDossierTaak", "TFTakenLayout",
    "TFEditFactReg", "TFFactNumPool", "TFFactAfboeken", "TFEditHerInd",
    "TFTarieven", "TFEditContracten", "TFEditWerkafspr", "TFEditJobTraject",
    "TFEditIndVerhoging",
    "TFEditIndVerlaging", "TFEditOZLToezegging", "TFEditJeugdhulp", "TFSelectEmailTo", "TFSelTraject", "TFDocumenten",
    "TFEditBBInd", "TFWMO_OB", "TFEditConInd", "TFEditWMO", "TFEditDeclReg",
    "TFDashboard", "TFOverzichten"};

// Turns of the event loop until the condition holds or two seconds have passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QList<const void*> DeferredGlobals() {
    return {FEditMemo, FEditIncident, FEditText, FEditEval, FEditDoc, FEditLongText, FEditDef, FEditDatumGereed,
            FEditLogin, FEditClient, FIcons, FTarieven, FConsole, FGetText};
}

TEST_F(ProgramTest, CreatesTheSingleInstancesInTheirOrderUnderTheLoadPhaseSplash) {
    TFSplash splash;
    QList<int> positions;
    QObject::connect(splash.PBar, &QProgressBar::valueChanged, [&](int v) { positions << v; });
    startup::LoadForms(TFInstallSettings(), splash);

    EXPECT_EQ(startup::CreatedForms(), kOrder);
    const QList<const void*> globals = {FMain,  FData,       FTOTP,    FCheckToken, FAuth,  FMess,  FEnum,
                                        FUser,  FCvsComProc, FSettings, FEditNrText, FNewPW, FSessie,
                                        FMetaData};
    for (int i = 0; i < globals.size(); ++i) EXPECT_NE(globals[i], nullptr) << i;
    for (const void* g : DeferredGlobals()) EXPECT_EQ(g, nullptr);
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
    QStringList atLoad, deferred;
    for (const startup::SingleInstance& s : startup::SingleInstances()) {
        EXPECT_GE(s.group, group) << s.className;
        EXPECT_GE(s.group, 1);
        EXPECT_LE(s.group, startup::CreationGroups);
        group = s.group;
        (s.making == startup::Making::Deferred ? deferred : atLoad) << QString::fromLatin1(s.className);
    }
    EXPECT_EQ(atLoad, kOrder);
    EXPECT_EQ(deferred, kDeferred);
}

// The deferred instances come after the load phase's, in the list's order, once; the hooks of
// the ones missing at load are connected when they exist; one a caller made already is kept.
TEST_F(ProgramTest, MakeDeferredMakesTheRestOnceAndConnectsTheirHooks) {
    startup::MakeDeferred();  // before the load phase: nothing
    EXPECT_TRUE(startup::CreatedForms().isEmpty());
    EXPECT_EQ(FEditClient, nullptr);

    TFSplash splash;
    startup::LoadForms(TFInstallSettings(), splash);
    TSettingsServices::StoreBEMDocument = nullptr;
    auto* early = new TFEditClient;
    FEditClient = early;
    startup::MakeDeferred();

    EXPECT_EQ(startup::CreatedForms(), kOrder + kDeferred);
    for (const void* g : DeferredGlobals()) EXPECT_NE(g, nullptr);
    EXPECT_EQ(FEditClient, early);
    ASSERT_NE(FEditLogin, nullptr);
    EXPECT_TRUE(bool(FEditLogin->DelBibRecht));
    EXPECT_TRUE(bool(TSettingsServices::StoreBEMDocument));

    TFEditMemo* memo = FEditMemo;
    startup::MakeDeferred();
    EXPECT_EQ(FEditMemo, memo);
    EXPECT_EQ(startup::CreatedForms().size(), kOrder.size() + kDeferred.size());

    startup::FreeForms();
    for (const void* g : DeferredGlobals()) EXPECT_EQ(g, nullptr);
}

// From the window's first paint on, one deferred instance per turn of the event loop, none
// before it; steps still queued when the program block ends make nothing.
TEST_F(ProgramTest, TheDeferredInstancesFollowTheFirstPaintOfTheLoginDialog) {
    TFSplash splash;
    startup::LoadForms(TFInstallSettings(), splash);
    QWidget login;
    login.resize(200, 100);
    // What had been made when the dialog painted, and after the turn of that paint.
    struct AtPaint : QObject {
        qsizetype during = -1, after = -1;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && during < 0) {
                during = startup::CreatedForms().size();
                QTimer::singleShot(0, this, [this] { after = startup::CreatedForms().size(); });
            }
            return false;
        }
    } atPaint;
    login.installEventFilter(&atPaint);
    startup::MakeDeferredAfterPaint(&login);
    QCoreApplication::processEvents();
    EXPECT_EQ(startup::CreatedForms(), kOrder);

    login.show();
    ASSERT_TRUE(WaitFor([&] { return atPaint.after >= 0; }));
    EXPECT_EQ(atPaint.during, kOrder.size());
    EXPECT_LT(atPaint.after, kOrder.size() + kDeferred.size());
    EXPECT_TRUE(WaitFor([] { return startup::CreatedForms().size() == kOrder.size() + kDeferred.size(); }));
    EXPECT_EQ(startup::CreatedForms(), kOrder + kDeferred);
    EXPECT_NE(FEditClient, nullptr);

    // The dialog paints, and the program block ends and loads anew before the first step: the
    // steps of the old one make nothing in the new one, whose dialog has not painted.
    startup::FreeForms();
    startup::LoadForms(TFInstallSettings(), splash);
    QWidget again;
    struct ReloadAtPaint : QObject {
        TFSplash* splash;
        bool reloaded = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !reloaded) {
                reloaded = true;
                startup::FreeForms();
                startup::LoadForms(TFInstallSettings(), *splash);
            }
            return false;
        }
    } reloadAtPaint;
    reloadAtPaint.splash = &splash;
    again.installEventFilter(&reloadAtPaint);
    startup::MakeDeferredAfterPaint(&again);
    again.show();
    ASSERT_TRUE(WaitFor([&] { return reloadAtPaint.reloaded; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(startup::CreatedForms(), kOrder);
    EXPECT_EQ(FEditClient, nullptr);
}

TEST_F(ProgramTest, FreeFormsClearsEveryGlobalAndTheBackend) {
    TFSplash splash;
    startup::LoadForms(TFInstallSettings(), splash);
    startup::MakeDeferred();
    startup::FreeForms();
    EXPECT_TRUE(startup::CreatedForms().isEmpty());
    for (const void* g : {static_cast<const void*>(FData), static_cast<const void*>(FMess),
                          static_cast<const void*>(FGetText), static_cast<const void*>(FIcons),
                          static_cast<const void*>(FMetaData), static_cast<const void*>(FSplash)})
        EXPECT_EQ(g, nullptr);
    for (const void* g : DeferredGlobals()) EXPECT_EQ(g, nullptr);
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
