// The CBS youth-care file in the OZL, OMD and contract lists' menu.
#pragma once

// Once at start (again without harm).
void RegisterCbsListItems();
