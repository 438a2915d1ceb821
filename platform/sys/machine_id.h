// Machine identity: a stable identifier of this workstation, for trusted workstations and sessions.
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The machine id of the system (/etc/machine-id, else /var/lib/dbus/machine-id) as its text;
// CpuId() when neither holds one. The same on every call.
QString MachineId();

// The same rule over the given candidate files, in order: the first non-empty first line wins.
QString MachineIdFrom(const QStringList& idFiles);

// The processor's feature flags as an unsigned 32-bit number in decimal text: register EDX of
// CPUID leaf 1 on x86; elsewhere the first 32 bits of a SHA-256 over the lines of /proc/cpuinfo
// that do not change while the machine runs.
QString CpuId();

}  // namespace sys
