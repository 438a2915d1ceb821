// The launcher nodes of the declaration reports, in the group "WMO/JW declaraties".
#pragma once

void RegisterDeclarationReportNodes();
