// The UWV services' items in their client lists: the standard activities, the jobcoach portal's
// import log, the assessment reports and the overview choosers.
#pragma once

void RegisterUwvListItems();
