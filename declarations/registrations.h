// What the declarations lend the subsystems below them: the declaration reports of the
// indications' page and of the OZL hours page, and the reader of declaration answers among the
// received messages.
#pragma once

// Once at start (again without harm).
void RegisterDeclarationHooks();
