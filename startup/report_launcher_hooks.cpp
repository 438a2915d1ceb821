/*
 * Connects the report launcher to the main window by handing it the indication list's filters and
 * by installing the click and visibility callbacks of the BOverzichten button.
 */
#include "startup/report_launcher_hooks.h"

#include "reports/clients/wmo_ind_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"
#include "startup/main_window.h"

void ConnectReportLauncher() {
    // The indication status filter of the care groups is the indication list's own.
    launcher::RegisterIndicationFilters(TFWMOIndRep::IndFilters());
    // The launcher window is made on the first click and reused afterwards. HasNodes is called
    // each time the second callback runs, so reports registered later count too.
    mainwin::MenuAction(QStringLiteral("BOverzichten")) = {[](TFMain&) {
                                                               if (!FOverzichten) FOverzichten = new TFOverzichten;
                                                               FOverzichten->Start();
                                                           },
                                                           [] { return launcher::HasNodes(); }};
}
