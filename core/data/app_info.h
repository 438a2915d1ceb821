// Program name and version numbers of orvat.
#pragma once

#include <QString>

namespace orvat {

QString ProgramVersion();  // "major.minor.release"
int ProgramMajor();
int ProgramMinor();
int ProgramRelease();

}  // namespace orvat
