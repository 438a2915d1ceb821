// Replacing a set of files in one folder as a whole: every file is there in its old or its new
// form at any moment, and a journal lets a later run finish or undo an interrupted replacement.
//
// Staged copies, one rename each, the old files kept as backup links until all are in place. The
// step hook reports every step, also "kept <name>" between a backup link and its rename. The
// recovery (run by the updater and by the program's housekeeping at start) removes a backup that is
// still a link of the file in place instead of renaming it onto itself.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace sys {

class ReplaceError : public std::runtime_error {
public:
    explicit ReplaceError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

struct ReplaceFile {
    QString source;  // full path of the new file
    QString name;    // bare file name in the target folder
};

// Called after every step with its name ("journal", "staged <name>", "staged", "kept <name>" (the
// old file has its backup; only for a file that existed), "replaced <name>", "done"). Returning
// false abandons the run on the spot, as a crash would: nothing is rolled back or cleaned up
// (tests of interruptions). An exception thrown by it fails the run, which
// is rolled back.
using ReplaceStepHook = std::function<bool(const QString& step)>;

// Replaces folder/name by a copy of source for every file, in the given order (put the file
// that must stay startable last). Each copy is staged under a hidden temporary name in folder
// with the mode of the file it replaces (of its source when there is none), then put in place
// by one rename; the old files stay beside them until all are in place. journal (a file in a
// folder that exists) records the run before anything changes. An interrupted earlier run with
// this journal is recovered first.
//
// Returns true when every file is in place and the journal is gone; false only when the step
// hook abandoned the run. On any failure everything is put back as it was and ReplaceError
// is thrown.
bool ReplaceFiles(const QString& folder, const QList<ReplaceFile>& files, const QString& journal,
                  const ReplaceStepHook& step = {});

enum class Recovery {
    None,        // no journal: nothing was interrupted
    Finished,    // all new files were in place: the leftovers of the old ones were removed
    RolledBack,  // the old files were put back
};

// Finishes or undoes the replacement that journal describes, then removes the journal. A
// journal that cannot be read is removed without touching any file (every file is whole in
// either form). Throws ReplaceError when a file cannot be put back; the journal then stays.
Recovery RecoverReplacement(const QString& folder, const QString& journal);

}  // namespace sys
