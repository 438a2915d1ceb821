#include "startup/report_launcher_hooks.h"

#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

void ConnectReportLauncher() {
    mainwin::MenuAction(QStringLiteral("BOverzichten")) = {[](TFMain&) {
                                                               if (!FOverzichten) FOverzichten = new TFOverzichten;
                                                               FOverzichten->Start();
                                                           },
                                                           [] { return launcher::HasNodes(); }};
}
