// The overview choosers of the contract, job-coaching and general-trajectory lists in their menus.
#pragma once

// Once at start (again without harm).
void RegisterServiceLayoutListItems();
