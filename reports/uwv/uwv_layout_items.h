// The items of the UWV overview choosers for the reports that stand.
#pragma once

// Once at start (again replaces the same items).
void RegisterUwvChooserItems();
