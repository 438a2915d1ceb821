// What the support plans lend the subsystems below them: the default goal "Overige" for the
// journal's goal links (hours/care_hooks.h).
#pragma once

// Once at start (again without harm).
void RegisterSupportPlanHooks();
