// The program block: names the application, creates the single instances in their fixed order
// under the load-phase splash, then runs the message loop.
#include "startup/program.h"

#include "clients/edit_eval.h"
#include "core/app_info.h"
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
#include "documents/edit_doc.h"
#include "notifications/edit_incident.h"
#include "startup/auth.h"
#include "startup/check_token.h"
#include "startup/main_window.h"
#include "startup/new_pw.h"
#include "startup/splash.h"
#include "startup/totp.h"

#include "platform/ui/messages.h"
#include "platform/ui/screenshot.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace startup {

namespace {

template <class T, T*& Global>
void Free() {
    T* p = Global;
    Global = nullptr;
    delete p;
}

QStringList& Created() {
    static QStringList created;
    return created;
}

}  // namespace

const std::vector<SingleInstance>& SingleInstances() {
    static const std::vector<SingleInstance> list = {
        {"TFMain", 1, [](const TFInstallSettings& s) { FMain = new TFMain(s); }, &Free<TFMain, FMain>},
        {"TFData", 1, [](const TFInstallSettings& s) { FData = new TFData(s); }, &Free<TFData, FData>},
        // The message box shows every message from here on.
        {"TFTOTP", 4, [](const TFInstallSettings&) { FTOTP = new TFTOTP; }, &Free<TFTOTP, FTOTP>},
        {"TFCheckToken", 4, [](const TFInstallSettings&) { FCheckToken = new TFCheckToken; },
         &Free<TFCheckToken, FCheckToken>},
        {"TFAuth", 4, [](const TFInstallSettings&) { FAuth = new TFAuth; }, &Free<TFAuth, FAuth>},
        {"TFMess", 5,
         [](const TFInstallSettings&) {
             FMess = new TFMess;
             ui::MessageBackend::Install(FMess);
         },
         [] {
             if (&ui::MessageBackend::Current() == FMess) ui::MessageBackend::Install(nullptr);
             Free<TFMess, FMess>();
         }},
        {"TFEnum", 10, [](const TFInstallSettings&) { FEnum = new TFEnum; }, &Free<TFEnum, FEnum>},
        {"TFEditMemo", 12, [](const TFInstallSettings&) { FEditMemo = new TFEditMemo; },
         &Free<TFEditMemo, FEditMemo>},
        {"TFEditIncident", 12, [](const TFInstallSettings&) { FEditIncident = new TFEditIncident; },
         &Free<TFEditIncident, FEditIncident>},
        {"TFEditText", 25, [](const TFInstallSettings&) { FEditText = new TFEditText; },
         &Free<TFEditText, FEditText>},
        {"TFUser", 26, [](const TFInstallSettings&) { FUser = new TFUser; }, &Free<TFUser, FUser>},
        {"TFCvsComProc", 26, [](const TFInstallSettings&) { FCvsComProc = new TFCvsComProc; },
         &Free<TFCvsComProc, FCvsComProc>},
        {"TFEditEval", 28, [](const TFInstallSettings&) { FEditEval = new TFEditEval; },
         &Free<TFEditEval, FEditEval>},
        {"TFSettings", 28, [](const TFInstallSettings&) { FSettings = new TFSettings; },
         &Free<TFSettings, FSettings>},
        {"TFEditDoc", 33, [](const TFInstallSettings&) { FEditDoc = new TFEditDoc; }, &Free<TFEditDoc, FEditDoc>},
        {"TFEditNrText", 37, [](const TFInstallSettings&) { FEditNrText = new TFEditNrText; },
         &Free<TFEditNrText, FEditNrText>},
        {"TFGetText", 37, [](const TFInstallSettings&) { FGetText = new TFGetText; },
         &Free<TFGetText, FGetText>},
        {"TFNewPW", 37,
         [](const TFInstallSettings&) {
             FNewPW = new TFNewPW;
             FNewPW->InstallInUser();
         },
         &Free<TFNewPW, FNewPW>},
        {"TFIcons", 38, [](const TFInstallSettings&) { FIcons = new TFIcons; }, &Free<TFIcons, FIcons>},
        {"TFEditLongText", 41, [](const TFInstallSettings&) { FEditLongText = new TFEditLongText; },
         &Free<TFEditLongText, FEditLongText>},
        {"TFSessie", 42, [](const TFInstallSettings&) { FSessie = new TFSessie; }, &Free<TFSessie, FSessie>},
        {"TFMetaData", 43, [](const TFInstallSettings& s) { FMetaData = new TFMetaData(s); },
         &Free<TFMetaData, FMetaData>},
        {"TFEditDef", 45, [](const TFInstallSettings&) { FEditDef = new TFEditDef; }, &Free<TFEditDef, FEditDef>},
        {"TFEditDatumGereed", 47, [](const TFInstallSettings&) { FEditDatumGereed = new TFEditDatumGereed; },
         &Free<TFEditDatumGereed, FEditDatumGereed>},
    };
    return list;
}

void LoadForms(const TFInstallSettings& install, TFSplash& splash) {
    splash.SetProgress(5);
    splash.Start(QStringLiteral("orvat Cliëntvolgsysteem wordt geladen..."), 2);
    splash.StepProgress();
    // The main form's task-bar button: a Qt main window has one of its own.
    splash.StepProgress();
    const std::vector<SingleInstance>& list = SingleInstances();
    auto next = list.begin();
    for (int group = 1; group <= CreationGroups; ++group) {
        for (; next != list.end() && next->group == group; ++next) {
            next->create(install);
            Created() << QString::fromLatin1(next->className);
        }
        if (group < CreationGroups) splash.StepProgress();
    }
    splash.SetProgress(100);
}

QStringList CreatedForms() { return Created(); }

void FreeForms() {
    Free<TFSplash, FSplash>();
    const std::vector<SingleInstance>& list = SingleInstances();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (Created().contains(QString::fromLatin1(it->className))) it->free();
    }
    Created().clear();
}

int RunProgram(QApplication& app, const ProgramOptions& options) {
    QApplication::setApplicationDisplayName(QStringLiteral("orvat Software"));
    struct FreeAtEnd {
        ~FreeAtEnd() { FreeForms(); }
    } freeAtEnd;
    try {
        {
            // The load-phase splash has no owner and lives only for the load phase.
            auto splash = std::make_unique<TFSplash>();
            struct StopSplash {
                TFSplash* s;
                ~StopSplash() { s->Stop(); }
            } stop{splash.get()};
            LoadForms(TFInstallSettings::Load(), *splash);
        }
        FSplash = new TFSplash;

        if (!options.screenshotFile.isEmpty()) {
            // Armed before the showing: the start-up chain runs inside it and may open dialogs.
            const QString file = options.screenshotFile;
            QWidget* window = FMain;
            QTimer::singleShot(500, window, [window, file] {
                try {
                    ui::SaveScreenshot(window, file);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "orvat: %s\n", e.what());
                }
                // The start-up chain may be inside a dialog: close every modal window until the
                // chain has ended, then the loop.
                auto* closer = new QTimer(window);
                QObject::connect(closer, &QTimer::timeout, window, [] {
                    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                    QApplication::quit();
                });
                closer->start(50);
                QApplication::quit();
            });
        }
        // The first showing runs the start-up chain; when it ended the program, the loop ends at once.
        FMain->show();
        app.exec();
    } catch (const std::exception& e) {
        // The unhandled-exception handler of the program: report and end; the program does not
        // start.
        std::fprintf(stderr, "orvat: %s\n", e.what());
        ui::MessageBackend::Install(nullptr);
        if (options.screenshotFile.isEmpty())
            ui::ShowMessage(ui::MessageKind::Error, QString::fromUtf8(e.what()),
                            QApplication::applicationDisplayName(), {ui::mrOk}, ui::mrOk);
    }
    return 0;
}

}  // namespace startup
