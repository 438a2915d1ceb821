// OpenDocument: allow-list of document types, then the desktop's program (or the test hook).
#include "platform/sys/documents.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace sys {

namespace {

// Holds the one opener of the process, returned by reference so that it can be replaced. It starts
// empty, which means the desktop is used.
DocumentOpener& DocumentsOpener() {
    static DocumentOpener opener;
    return opener;
}

QString Extension(const QString& path) {
    // Only the part after the last dot counts: "brief.pdf.EXE" gives "exe".
    return QFileInfo(path).suffix().toLower();
}

QString TypeRefusal(const QString& ext) {
    return QStringLiteral("Dit type bestand kan niet worden geopend: ") + (ext.isEmpty() ? QString() : "." + ext);
}

// Always returns false, so a caller can set the message and refuse in one statement; error may be
// null.
bool Refuse(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

const QStringList& DocumentExtensions() {
    static const QStringList list = {
        "pdf", "doc", "docx", "xls", "xlsx", "odt", "ods", "rtf", "txt", "csv", "jpg", "jpeg", "png",
        "gif", "bmp", "tif", "tiff", "xml", "html", "htm", "eml", "msg", "zip",
    };
    return list;
}

bool IsDocumentType(const QString& path) {
    const QString ext = Extension(path);
    return !ext.isEmpty() && DocumentExtensions().contains(ext);
}

bool OpenDocument(const QString& path, QString* error) {
    if (!IsDocumentType(path)) return Refuse(error, TypeRefusal(Extension(path)));
    const QFileInfo info(path);
    // QFileInfo follows links, so a link without a target counts as missing, and a folder named
    // like a document is refused here too.
    if (!info.exists() || !info.isFile()) return Refuse(error, QStringLiteral("Het bestand bestaat niet: ") + path);
    // The desktop decides by the file it finally reads: a link named x.pdf to a script is a script.
    const QString target = info.canonicalFilePath();
    if (!IsDocumentType(target)) return Refuse(error, TypeRefusal(Extension(target)));
    // Built from the resolved target and not from path, so the file whose type was checked is the
    // one handed over.
    const QUrl url = QUrl::fromLocalFile(target);
    const bool opened = DocumentsOpener() ? DocumentsOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened) return Refuse(error, QStringLiteral("Het bestand kan niet worden geopend: ") + path);
    if (error) error->clear();
    return true;
}

void SetDocumentOpener(DocumentOpener opener) {
    DocumentsOpener() = std::move(opener);
}

}  // namespace sys
