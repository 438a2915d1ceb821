// The management dashboard joined to the main window's management menu.
#pragma once

void ConnectDashboardHooks();
