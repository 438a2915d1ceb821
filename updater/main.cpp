// main() of orvat_update: the updater program.
#include "core/data/install_settings.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "updater/main_update.h"
#include "updater/meta_data.h"
#include "updater/setup.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvat_update"));
    QApplication::setApplicationVersion(QStringLiteral(ORVAT_VERSION));
    // The dialogs' single button reads "Oke".
    ui::QtMessageBackend messages;
    messages.SetButtonText(ui::mrOk, QStringLiteral("Oke"));
    ui::MessageBackend::Install(&messages);

    // The arguments are taken as the system passed them, as a list: the kept ones are handed on
    // to the restarted program whatever they look like, so no option parsing may claim them.
    TFMainUpdate mainUpdate(QApplication::arguments().mid(1));
    FMainUpdate = &mainUpdate;
    TFSetUp setUp;
    FSetUp = &setUp;
    const QString folder = sys::ProgramFolder();
    updater::TFMetaData metaData(TFInstallSettings::LoadFile(folder + QStringLiteral("orvat.ini")), folder);
    FUpdaterMetaData = &metaData;

    mainUpdate.show();
    const int code = QApplication::exec();
    ui::MessageBackend::Install(nullptr);
    FUpdaterMetaData = nullptr;
    FSetUp = nullptr;
    FMainUpdate = nullptr;
    return code;
}
