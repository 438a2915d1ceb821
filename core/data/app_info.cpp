// Program name and version numbers of orvat, from the build's version.
#include "core/data/app_info.h"

#include <QStringList>

namespace orvat {

namespace {
// The version text stands in the program file between two NUL bytes of its own, so a release
// tool (and the update test) can find it whatever the linker places before it.
[[gnu::used]] const char kVersion[] = "\0" ORVAT_VERSION;

QString Version() { return QString::fromLatin1(kVersion + 1); }
int Part(int i) { return Version().split('.').value(i).toInt(); }
}  // namespace

QString ProgramVersion() { return Version(); }
int ProgramMajor() { return Part(0); }
int ProgramMinor() { return Part(1); }
int ProgramRelease() { return Part(2); }

}  // namespace orvat
