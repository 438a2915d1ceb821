// Program name and version numbers of orvat, from the build's version.
#include "core/app_info.h"

#include <QStringList>

namespace orvat {

namespace {
int Part(int i) { return QString::fromLatin1(ORVAT_VERSION).split('.').value(i).toInt(); }
}  // namespace

QString ProgramVersion() { return QString::fromLatin1(ORVAT_VERSION); }
int ProgramMajor() { return Part(0); }
int ProgramMinor() { return Part(1); }
int ProgramRelease() { return Part(2); }

}  // namespace orvat
