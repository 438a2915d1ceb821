// Tests of the machine identity: the system's machine id, and the CPU fallback.
#include "platform/sys/machine_id.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests that the machine id comes from the first candidate file with usable content and otherwise
// from the CPU. WriteFile makes such candidates in a temporary folder, so the order of choice is
// tested apart from the machine's own files. The real id and the CPU id differ per machine, so
// those are tested for form and for staying the same between calls.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(content);
    return path;
}

TEST(MachineId, IsTheSystemMachineIdAndStable) {
    const QString id = sys::MachineId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(sys::MachineId(), id);
    QFile f("/etc/machine-id");
    if (f.open(QIODevice::ReadOnly) && !f.readAll().trimmed().isEmpty()) {
        // The condition above has already read to the end; without going back, the second readAll
        // would return nothing.
        f.seek(0);
        EXPECT_EQ(id, QString::fromLatin1(f.readAll()).trimmed());
    }
}

TEST(MachineId, FirstNonEmptyCandidateWinsElseCpuFeatureFlags) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = WriteFile(dir, "empty", "");
    const QString blank = WriteFile(dir, "blank", "  \n");
    const QString first = WriteFile(dir, "first", "4c4c4544004e\nsecond line\n");
    const QString other = WriteFile(dir, "other", "ffff\n");
    const QString missing = dir.filePath("missing");

    // The missing, empty and blank files are passed over, and only the first line of the chosen
    // file is used.
    EXPECT_EQ(sys::MachineIdFrom({missing, empty, blank, first, other}), "4c4c4544004e");
    EXPECT_EQ(sys::MachineIdFrom({other, first}), "ffff");
    EXPECT_EQ(sys::MachineIdFrom({missing, empty, blank}), sys::CpuId());
    EXPECT_EQ(sys::MachineIdFrom({}), sys::CpuId());
}

TEST(MachineId, CpuIdIsAStableUnsigned32BitDecimal) {
    const QString cpu = sys::CpuId();
    bool ok = false;
    const qulonglong value = cpu.toULongLong(&ok);
    EXPECT_TRUE(ok) << cpu.toStdString();
    // The value was parsed as 64 bits, so the 32-bit limit needs its own check.
    EXPECT_LE(value, 0xFFFFFFFFull);
    EXPECT_EQ(QString::number(value), cpu);  // plain decimal, no leading zeros or signs
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sys::CpuId(), cpu);
}

}  // namespace
