// The support plans' hooks in the hours pages.
#include "support_plans/registrations.h"

#include "hours/care_hooks.h"
#include "support_plans/plan_records.h"

void RegisterSupportPlanHooks() { hourshooks::AddOverigeGoal = &TFPlanRecords::AddOverige; }
