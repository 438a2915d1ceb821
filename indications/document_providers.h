// What the indications subsystem gives the documents: the texts of its form markers (a goal's
// state, its state at the last evaluation, the reason care ended) and the commissioner of the
// mail recipients in the OZL, PGB and OMD services.
#pragma once

// Registers them with the documents; called once at start, again without harm.
void RegisterIndicationDocumentProviders();
