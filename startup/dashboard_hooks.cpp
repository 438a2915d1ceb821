/*
 * Fills two hooks of the main window, the Dashbord1 menu action and the management start. Both
 * share one FDashboard, created by whichever runs first; the management start initialises it if
 * that has not happened yet.
 */
#include "startup/dashboard_hooks.h"

#include "reports/clients/dashboard.h"
#include "startup/main_window.h"

void ConnectDashboardHooks() {
    mainwin::MenuAction(QStringLiteral("Dashbord1")) = {[](TFMain&) {
                                                            if (!FDashboard) FDashboard = new TFDashboard;
                                                            FDashboard->View();
                                                        },
                                                        {}};
    mainwin::ManagementInit() = [] {
        if (!FDashboard) FDashboard = new TFDashboard;
        if (!FDashboard->Initialized()) FDashboard->Init();
    };
}
