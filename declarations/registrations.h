// What the declarations lend the subsystems below them: the declaration reports of the
// indications' page.
#pragma once

// Once at start (again without harm).
void RegisterDeclarationHooks();
