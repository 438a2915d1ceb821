// What the indications lend the subsystems below them: the recording of received allocations
// and the copy over an allocation's rows for the message readers
// (messaging/readers/allocation_hooks.h); the indication editors, the period colours and the
// trajectory invoice overview for the hours pages (hours/care_hooks.h).
#pragma once

// Once at start (again without harm).
void RegisterIndicationHooks();
