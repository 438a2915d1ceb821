// Where the general overviews are offered: the service lists' "Algemene overzichten" and the
// all-clients tab's menu.
#pragma once

class TFrAllClients;

// The service lists' item, once at start (again without harm).
void RegisterClientReportListItems();
// The all-clients tab's item, on the frame just made.
void AddClientOverviewItems(TFrAllClients& list);
// The OZL and OMD lists' "OZL overzichten" / "OMD overzichten" (part of the registration above).
void RegisterOZLOMDListItems();
