// ReplaceFiles and RecoverReplacement over POSIX rename, link and fsync.
#include "platform/sys/replace_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr char kHeader[] = "orvat-replace 1";

struct Entry {
    QString name;
    bool existed = false;  // an old file of that name was there when the run began
};

enum class Phase { Staging, Staged };

QString Slash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// Hidden names derived from the file name alone, so a journal can name nothing else.
QString StagePath(const QString& folder, const QString& name) { return folder + QStringLiteral(".~") + name + QStringLiteral(".new"); }
QString BackupPath(const QString& folder, const QString& name) { return folder + QStringLiteral(".~") + name + QStringLiteral(".old"); }

bool Bare(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'.')) return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 32) return false;
    return true;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString Errno(const QString& what) { return what + QStringLiteral(": ") + SystemError(errno); }

// Two names of one file (a backup link beside its original).
bool SameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::lstat(Native(a).constData(), &sa) == 0 && ::lstat(Native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SyncPath(const QString& path, bool folder) {
    const int fd = ::open(Native(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RemoveIfThere(const QString& path) {
    if (::unlink(Native(path).constData()) != 0 && errno != ENOENT) throw ReplaceError(Errno("cannot remove " + path));
}

void Rename(const QString& from, const QString& to) {
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        throw ReplaceError(Errno("cannot rename " + from + " to " + to));
}

void WriteJournal(const QString& journal, Phase phase, const QList<Entry>& entries) {
    QByteArray text = QByteArray(kHeader) + '\n' + (phase == Phase::Staging ? "staging" : "staged") + '\n';
    for (const Entry& e : entries) text += (e.existed ? "1\t" : "0\t") + e.name.toUtf8() + '\n';
    QSaveFile f(journal);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush())
        throw ReplaceError("cannot write the journal " + journal + ": " + f.errorString());
    ::fsync(f.handle());
    if (!f.commit()) throw ReplaceError("cannot write the journal " + journal + ": " + f.errorString());
    SyncPath(QFileInfo(journal).absolutePath(), true);
}

bool ReadJournal(const QString& journal, Phase& phase, QList<Entry>& entries) {
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QList<QByteArray> lines = f.read(1 << 20).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2 || lines[0] != kHeader) return false;
    if (lines[1] == "staging") phase = Phase::Staging;
    else if (lines[1] == "staged") phase = Phase::Staged;
    else return false;
    QSet<QString> seen;
    for (int i = 2; i < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        if (l.size() < 3 || (l[0] != '0' && l[0] != '1') || l[1] != '\t') return false;
        Entry e{QString::fromUtf8(l.mid(2)), l[0] == '1'};
        if (!Bare(e.name) || seen.contains(e.name)) return false;
        seen.insert(e.name);
        entries << e;
    }
    return !entries.isEmpty();
}

// Copies source to target with the given mode, synced to disk; a partial copy is removed. The
// failure names the system's own error: Qt's text is "Unknown error" for a failed sync or mode.
void CopyWhole(const QString& source, const QString& target, QFileDevice::Permissions mode) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw ReplaceError("cannot read " + source + ": " + in.errorString());
    RemoveIfThere(target);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw ReplaceError("cannot write " + target + ": " + out.errorString());
    QString error;
    QByteArray chunk;
    while (error.isEmpty()) {
        errno = 0;
        chunk = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError) error = "reading: " + (errno ? SystemError(errno) : in.errorString());
        if (!error.isEmpty() || chunk.isEmpty()) break;
        errno = 0;
        if (out.write(chunk) != chunk.size()) error = out.error() != QFileDevice::NoError ? out.errorString() : SystemError(errno ? errno : EIO);
    }
    if (error.isEmpty()) {
        errno = 0;
        if (!out.flush()) error = out.errorString();
        else if (::fsync(out.handle()) != 0) error = SystemError(errno);
    }
    out.close();
    if (error.isEmpty()) {
        errno = 0;
        if (!QFile::setPermissions(target, mode)) error = "setting the mode: " + SystemError(errno ? errno : EPERM);
    }
    if (!error.isEmpty()) {
        ::unlink(Native(target).constData());
        throw ReplaceError("cannot copy " + source + " to " + target + ": " + error);
    }
}

// The last file is renamed last: when its stage is gone and it stands in place, all are in place.
bool AllInPlace(const QString& folder, const QList<Entry>& entries) {
    const QString last = entries.last().name;
    return !Exists(StagePath(folder, last)) && Exists(folder + last);
}

void Finish(const QString& folder, const QList<Entry>& entries) {
    for (const Entry& e : entries) {
        RemoveIfThere(BackupPath(folder, e.name));
        RemoveIfThere(StagePath(folder, e.name));
    }
}

// Puts every old file back (a backup is made just before its rename, so a backup means the
// file may have been replaced) and removes new files that had no old one. While the stage is
// still there its rename never happened and the old file stands in place: its backup (a second
// link, or a copy that may be partial) is only removed. Renaming one link of a file onto
// another is a no-op that would leave the backup behind.
void Undo(const QString& folder, const QList<Entry>& entries, Phase phase) {
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const Entry& e = entries[i];
        const QString target = folder + e.name, stage = StagePath(folder, e.name), backup = BackupPath(folder, e.name);
        if (e.existed) {
            if (Exists(stage) || SameFile(backup, target)) RemoveIfThere(backup);
            else if (Exists(backup)) Rename(backup, target);
        } else if (phase == Phase::Staged && !Exists(stage)) {
            RemoveIfThere(target);  // it was renamed into place
        }
        RemoveIfThere(stage);
    }
    SyncPath(folder, true);
}

}  // namespace

Recovery RecoverReplacement(const QString& folderIn, const QString& journal) {
    const QString folder = Slash(folderIn);
    if (!Exists(journal)) return Recovery::None;
    Phase phase = Phase::Staging;
    QList<Entry> entries;
    if (!ReadJournal(journal, phase, entries)) {
        RemoveIfThere(journal);
        return Recovery::RolledBack;
    }
    Recovery result;
    if (phase == Phase::Staged && AllInPlace(folder, entries)) {
        Finish(folder, entries);
        result = Recovery::Finished;
    } else {
        Undo(folder, entries, phase);
        result = Recovery::RolledBack;
    }
    RemoveIfThere(journal);
    SyncPath(QFileInfo(journal).absolutePath(), true);
    return result;
}

bool ReplaceFiles(const QString& folderIn, const QList<ReplaceFile>& files, const QString& journal,
                  const ReplaceStepHook& step) {
    const QString folder = Slash(folderIn);
    if (files.isEmpty()) throw ReplaceError(QStringLiteral("no files to replace"));
    QList<Entry> entries;
    QSet<QString> seen;
    for (const ReplaceFile& f : files) {
        if (!Bare(f.name) || seen.contains(f.name)) throw ReplaceError("not a bare file name, or named twice: " + f.name);
        seen.insert(f.name);
    }
    RecoverReplacement(folder, journal);
    for (const ReplaceFile& f : files) {
        const QFileInfo target(folder + f.name);
        if (target.isSymLink() || (target.exists() && !target.isFile()))
            throw ReplaceError("not a plain file: " + folder + f.name);
        if (!QFileInfo(f.source).isFile()) throw ReplaceError("not a file: " + f.source);
        entries << Entry{f.name, target.exists()};
    }
    auto go = [&](const QString& name) { return !step || step(name); };

    Phase phase = Phase::Staging;
    try {
        for (const Entry& e : entries) {
            RemoveIfThere(StagePath(folder, e.name));
            RemoveIfThere(BackupPath(folder, e.name));
        }
        WriteJournal(journal, phase, entries);
        if (!go(QStringLiteral("journal"))) return false;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString target = folder + entries[i].name;
            const auto mode = entries[i].existed ? QFile::permissions(target) : QFile::permissions(files[i].source);
            CopyWhole(files[i].source, StagePath(folder, entries[i].name), mode);
            if (!go(QStringLiteral("staged ") + entries[i].name)) return false;
        }
        SyncPath(folder, true);
        phase = Phase::Staged;
        WriteJournal(journal, phase, entries);
        if (!go(QStringLiteral("staged"))) return false;
        for (const Entry& e : entries) {
            const QString target = folder + e.name, backup = BackupPath(folder, e.name);
            // The old file keeps its name until the new one takes it: the backup is a second link.
            if (e.existed && ::link(Native(target).constData(), Native(backup).constData()) != 0) {
                if (errno != EPERM && errno != EXDEV && errno != ENOTSUP)
                    throw ReplaceError(Errno("cannot keep the old " + target));
                CopyWhole(target, backup, QFile::permissions(target));
            }
            if (e.existed) {
                SyncPath(folder, true);
                if (!go(QStringLiteral("kept ") + e.name)) return false;
            }
            Rename(StagePath(folder, e.name), target);
            if (!go(QStringLiteral("replaced ") + e.name)) return false;
        }
        SyncPath(folder, true);
    } catch (const std::exception& failure) {
        const QString why = QString::fromUtf8(failure.what());
        try {
            Undo(folder, entries, phase);
            RemoveIfThere(journal);
        } catch (const std::exception& undo) {
            throw ReplaceError(why + "; putting the old files back failed too (the journal stays): " +
                               QString::fromUtf8(undo.what()));
        }
        throw ReplaceError(why);
    }
    Finish(folder, entries);
    RemoveIfThere(journal);
    SyncPath(QFileInfo(journal).absolutePath(), true);
    return go(QStringLiteral("done"));
}

}  // namespace sys
