// The message view of the documents frame: a stored iWMO/iJW message file shown in readable form.
#pragma once

// Registers it with the documents frame; called once at start, again without harm.
void RegisterMessageDocumentViewer();
