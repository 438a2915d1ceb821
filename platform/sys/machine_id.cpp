// Machine identity from the system's machine id, with the processor's feature flags as fallback.
#include "platform/sys/machine_id.h"

#include <QCryptographicHash>
#include <QFile>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace sys {

namespace {

QString FirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine(4096)).trimmed();
}

}  // namespace

QString MachineIdFrom(const QStringList& idFiles) {
    for (const QString& path : idFiles) {
        const QString id = FirstLine(path);
        if (!id.isEmpty()) return id;
    }
    return CpuId();
}

QString MachineId() {
    return MachineIdFrom({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")});
}

QString CpuId() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return QString::number(edx);
    return QStringLiteral("0");
#else
    // Clock rates and BogoMIPS vary from read to read (and per core); the rest describes the CPU.
    QFile f(QStringLiteral("/proc/cpuinfo"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            const QByteArray key = line.left(line.indexOf(':')).trimmed().toLower();
            if (key.contains("mhz") || key.contains("bogomips")) continue;
            hash.addData(line);
        }
    }
    const QByteArray d = hash.result();
    const quint32 v = (quint32(quint8(d[0])) << 24) | (quint32(quint8(d[1])) << 16) |
                      (quint32(quint8(d[2])) << 8) | quint32(quint8(d[3]));
    return QString::number(v);
#endif
}

}  // namespace sys
