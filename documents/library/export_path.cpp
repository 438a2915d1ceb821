// Safe local names for exported documents.
#include "documents/library/export_path.h"

#include "core/data/sftp_unit.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

namespace docexport {

QString SafeName(const QString& DocName) {
    QString name = DocName;
    // Only the last part of a path counts: a name never chooses its folder.
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127) continue;
        if (QStringView(u":*<>|?\"").contains(c))
            out += u'_';
        else
            out += c;
    }
    out = out.trimmed();
    while (out.endsWith(u'.') || out.endsWith(u' ')) out.chop(1);
    while (out.startsWith(u'.')) out.remove(0, 1);
    if (out.isEmpty()) out = QStringLiteral("document");
    return out;
}

QString TargetPath(const QString& Folder, const QString& DocName) {
    const QFileInfo folder(Folder);
    const QString base = folder.canonicalFilePath();
    if (base.isEmpty() || !folder.isDir()) return {};
    const QString target = TFSFtpUnit::MakeFileUnique(QDir(base).filePath(SafeName(DocName)));
    const QFileInfo info(target);
    // A link in the folder (also one pointing nowhere) could lead the download elsewhere.
    if (info.isSymLink() || info.absoluteDir().canonicalPath() != base) return {};
    return target;
}

}  // namespace docexport
