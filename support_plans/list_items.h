// The support plans' items in the OZL client list: the support-need catalogue.
#pragma once

void RegisterSupportPlanListItems();
