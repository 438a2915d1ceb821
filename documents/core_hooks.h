// Fills the hooks through which core reaches the documents subsystem (core/procs/document_hooks.h).
#pragma once

// Word copies, the file sync, the address export and the test mail. Calling it again is harmless.
void RegisterDocumentsHooks();
