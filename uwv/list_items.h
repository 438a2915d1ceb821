// The UWV services' items in their client lists: the standard activities, the jobcoach portal's
// import log and the assessment reports.
#pragma once

void RegisterUwvListItems();
