// What the indications lend the subsystems below them: the recording of received allocations
// and the copy over an allocation's rows for the message readers
// (messaging/readers/allocation_hooks.h).
#pragma once

// Once at start (again without harm).
void RegisterIndicationHooks();
