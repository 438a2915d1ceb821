// TFCvsComProc: documents on the file server (local working copies, storing, removing) and
// pictures in database columns.
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/procs/document_hooks.h"
#include "core/data/mess.h"
#include "core/data/session.h"
#include "core/data/sftp_unit.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/net/sftp.h"
#include "platform/report/document.h"
#include "platform/sys/documents.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

namespace {

// Dynamic property on a label that holds the format its picture was read in, such as PNG or JPG.
// SetImageToQ reads it back to encode in that same format.
const char* const kFormatProperty = "orvatPictureFormat";
// The longest local file name of a document copy, in bytes (a file name holds 255).
constexpr int MaxLocalNameBytes = 200;
// True while a label shows the grey ImgLeeg picture, so that SetImageToQ empties the field instead
// of storing the placeholder as a real picture.
const char* const kPlaceholderProperty = "orvatPicturePlaceholder";

QString ComProcDocsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Without a data module the text is dropped, so callers need no check of their own.
void ComProcDocsLog(int cat, const QString& text) {
    if (FData) FData->SysLog(cat, text);
}

// Gives 0 when there is no message object. CopyFtpDoc goes on only after answer 6, so its retry
// loop ends in that case.
int Ask(const QString& text, int dlgType, int msgType) { return FMess ? FMess->Message(text, dlgType, msgType) : 0; }

// Waits on the main thread while the window keeps repainting.
void Pause(int ms) {
    if (ms <= 0) return;
    // The nested loop handles events while it waits, so other slots can run before this returns.
    // Callers should not count on shared state staying the same across the pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Callers put the server name straight behind this text without adding a separator.
QString AccountFolder() { return FData ? FData->AccountDocFolder() : QString(); }

// An extension worth keeping: a few letters or digits.
bool PlainSuffix(const QString& suffix) {
    // For example "docx" passes, while "", "2 (concept)" and anything over ten characters do not.
    if (suffix.isEmpty() || suffix.size() > 10) return false;
    for (const QChar c : suffix)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

// Downloads folder + server name to the local document path under a free name; the path of the
// copy when it exists, else "".
QString DownloadDoc(const QString& FTPName, const QString& FileName, const QString& folder) {
    if (FTPName.isEmpty()) return {};
    // Comes before any folder is made or server contacted: a refused name is logged, shown to the
    // user and ends the download.
    const QString name = TFCvsComProc::SafeServerName(FTPName);
    if (name.isEmpty()) {
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.DownloadDoc>: refused server name: ") + FTPName);
        Ask(QStringLiteral("Het document kan niet worden geopend: de bestandsnaam \"%1\" op de server is niet "
                           "toegestaan.")
                .arg(FTPName),
            0, 0);
        return {};
    }
    if (!FSFtpUnit) return {};
    const QString local = TFCvsComProc::LocalDocPath(name, FileName);
    // LocalDocPath only composes a path, so the folder may still be absent at this point.
    if (!QDir().mkpath(QFileInfo(local).absolutePath())) {
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.DownloadDoc>: cannot create ") + QFileInfo(local).absolutePath());
        Ask(QStringLiteral("Het bestand \"%1\" kan niet lokaal worden opgeslagen in de map %2.")
                .arg(QFileInfo(local).fileName(), QDir::toNativeSeparators(QFileInfo(local).absolutePath())),
            0, 0);
        return {};
    }
    // The path handed back is used instead of local, because a copy under a free name can differ
    // from the one asked for. The existence test turns a path without a file into a failure.
    const QString got = FSFtpUnit->DownloadFile(folder + name, local, false);
    return (!got.isEmpty() && QFileInfo::exists(got)) ? got : QString();
}

// Opens a downloaded copy; refusals of the allow-list are shown.
void OpenLocal(const QString& path) {
    QString error;
    if (!sys::OpenDocument(path, &error)) Ask(error, 0, 0);
}

void ShowPlaceholder(QLabel* Image) {
    if (!Image) return;
    Image->setPixmap(QPixmap::fromImage(TFCvsComProc::ImgLeeg()));
    Image->setProperty(kPlaceholderProperty, true);
    // An invalid QVariant removes the dynamic property, so the format of an earlier picture does
    // not linger on the label.
    Image->setProperty(kFormatProperty, QVariant());
}

// The picture in bytes by its signature: PNG, JPEG, else whatever the content says.
bool LoadPicture(const QByteArray& bytes, QImage& picture, QByteArray& format) {
    // A PNG file starts with byte 0x89, so its letters sit at positions 1 to 3. On shorter input
    // mid returns fewer bytes and the comparison fails without reading past the end.
    if (bytes.mid(1, 3) == "PNG")
        format = "PNG";
    else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xD8)
        format = "JPG";
    else
        format.clear();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only needed when neither signature matched: the reader then looks at the bytes, as there is
    // no file name to judge by.
    if (format.isEmpty()) reader.setDecideFormatFromContent(true);
    picture = reader.read();
    if (picture.isNull()) return false;
    // Passes the detected format back in upper case, for example BMP, so the caller can keep it
    // beside the picture.
    if (format.isEmpty()) format = reader.format().toUpper();
    return true;
}

}  // namespace

// --- names -----------------------------------------------------------------------------------------

QString TFCvsComProc::SafeServerName(const QString& FTPName) {
    // Accepts a relative path, subfolders included, and returns it unchanged; an empty result
    // means refused. "a/b.doc" passes, while "/b.doc", "C:b.doc", "a//b.doc" and "a/../b.doc" do
    // not.
    if (FTPName.isEmpty() || FTPName.contains(QChar(0))) return {};
    if (FTPName.startsWith(u'/') || FTPName.startsWith(u'\\')) return {};
    if (FTPName.size() >= 2 && FTPName[1] == u':') return {};
    // The split works on a copy in which backslashes count as slashes, so "a\..\b" is refused just
    // like "a/../b".
    const QStringList parts = QString(FTPName).replace(u'\\', u'/').split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) return {};
    return FTPName;
}

// Session 12 in process 3456 gives Documents/Docs_12_3456 below the local data folder of the
// application. The folder is only named here, not created.
QString TFCvsComProc::WorkFolderFor(int SessionId, qint64 ProcessId) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Documents/Docs_%1_%2").arg(SessionId).arg(ProcessId));
}

QString TFCvsComProc::DocWorkFolder() {
    const QString set = LocalWorkFolder();
    // A work folder that was set to something other than the temporary folder is used as it is.
    // Comparing QDir objects rather than texts makes a trailing slash irrelevant.
    if (QDir(set) != QDir(QDir::tempPath())) return set;
    // Never the shared temporary folder: other users of the machine can read and plant files there.
    // Session and process id: instances without a session row must not share a folder.
    const QString folder =
        WorkFolderFor(FSessie ? FSessie->SesionId() : 0, QCoreApplication::applicationPid());
    // The folder is recorded only once it exists. If it cannot be made the path is still returned,
    // and DownloadDoc reports the problem when its own mkpath fails.
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SetLocalWorkFolder(folder);
    }
    return folder;
}

QString TFCvsComProc::LocalDocPath(const QString& FTPName, const QString& FileName) {
    QString name = FileName;
    // Separators become dashes so that the name cannot point into another folder: "a/b.doc" turns
    // into "a-b.doc". Control characters become underscores.
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\') c = u'-';
        else if (c.unicode() < 32 || c.unicode() == 127) c = u'_';
    }
    name = name.trimmed();
    // Also stays true for an empty name, so "", "." and ".. " all end up as "document".
    bool onlyDots = true;
    for (const QChar c : name)
        if (c != u'.' && c != u' ') onlyDots = false;
    if (onlyDots) name = QStringLiteral("document");
    // A name without a usable extension borrows the one of the server file, since the extension
    // decides which program opens it: "Brief" stored as "x/12.docx" becomes "Brief.docx".
    if (!PlainSuffix(QFileInfo(name).suffix())) {
        const QString server = QString(FTPName).replace(u'\\', u'/').section(u'/', -1);
        const QString suffix = QFileInfo(server).suffix();
        if (PlainSuffix(suffix)) name += u'.' + suffix;
    }
    // A file name holds at most 255 bytes; room is left for the " (n)" of a free name. Only the
    // local copy is shortened, the server name stays.
    if (name.toUtf8().size() > MaxLocalNameBytes) {
        // The extension is set aside first, so that shortening takes characters from the base
        // only. Size is measured in UTF-8 bytes, where a letter such as é counts for two.
        const QString suffix = PlainSuffix(QFileInfo(name).suffix()) ? u'.' + QFileInfo(name).suffix() : QString();
        QString base = name.left(name.size() - suffix.size());
        while (!base.isEmpty() && (base + suffix).toUtf8().size() > MaxLocalNameBytes) base.chop(1);
        // chop works on UTF-16 units and can cut a surrogate pair in half; the half that is left
        // goes too.
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
        name = base.trimmed() + suffix;
    }
    return QDir(DocWorkFolder()).filePath(name);
}

// --- documents ---------------------------------------------------------------------------------------

QString TFCvsComProc::DownloadDocRO(const QString& FTPName, const QString& FileName) {
    return DownloadDoc(FTPName, FileName, AccountFolder());
}

QString TFCvsComProc::DownloadDocRW(const QString& FTPName, const QString& FileName) {
    // The hook hears of the copy only after a successful download. The SyncFiles of this class
    // goes before the one in dochooks, and with neither set the plain path is returned.
    const QString path = DownloadDocRO(FTPName, FileName);
    if (path.isEmpty()) return path;
    if (SyncFiles)
        SyncFiles(path, FTPName);
    else if (dochooks::SyncFiles)
        dochooks::SyncFiles(path, FTPName);
    return path;
}

QString TFCvsComProc::OpenFtpDocRO(const QString& FTPName, const QString& FileName) {
    const QString path = DownloadDocRO(FTPName, FileName);
    if (path.isEmpty()) return {};
    // A Word document also gets read-only protection inside, so its program offers no editing.
    if (IsWordDoc(QFileInfo(path).fileName()) && dochooks::OpenWordDocRO) {
        // This branch returns before the permission change and OpenLocal, so opening the document
        // is left to the hook.
        dochooks::OpenWordDocRO(path);
        return path;
    }
    // A read-only copy: changes cannot be saved over it by accident.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    OpenLocal(path);
    // The path comes back even when OpenLocal refused the document: a non-empty result means
    // downloaded, not opened.
    return path;
}

QString TFCvsComProc::OpenFtpDocRW(const QString& FTPName, const QString& FileName) {
    // SyncFiles is called within this step, so before another program gets the chance to change
    // the copy.
    const QString path = DownloadDocRW(FTPName, FileName);
    if (path.isEmpty()) return {};
    OpenLocal(path);
    return path;
}

QString TFCvsComProc::DownLoadTemp(int TempId) {
    if (!FData || !FData->QTemplates) return {};
    db::Query& q = *FData->QTemplates;
    try {
        if (!q.Active()) q.Open();
        // Locate moves the cursor of the shared template query, and the fields below are read from
        // the row it stops on.
        if (!q.Locate(QStringLiteral("Ident"), TempId)) return {};
    } catch (const std::exception& e) {
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.DownLoadTemp>: ") + ComProcDocsWhat(e));
        return {};
    }
    const QString docName = q.FieldByName(QStringLiteral("DocName")).AsString();
    const QString bestand = q.FieldByName(QStringLiteral("Bestand")).AsString();
    // The same arguments go to DownloadDoc further down, so this is the path it will ask for.
    const QString local = LocalDocPath(bestand, docName);
    // A copy still open in another program cannot be fetched again.
    if (QFileInfo::exists(local)) QFile::remove(local);
    if (QFileInfo::exists(local)) return {};
    const QString got = DownloadDoc(bestand, docName, SharedTemplatesFolder());
    if (got.isEmpty()) return {};
    // Every fill-in works on a file of its own.
    const QFileInfo info(got);
    const QString stamped =
        TFSFtpUnit::MakeFileUnique(info.dir().filePath(GetTimeStamp() + u'_' + info.fileName()));
    // Renaming frees the plain name for the next download of this template. If it fails the caller
    // gets nothing, as the copy would not be a file of its own.
    if (!QFile::rename(got, stamped)) return {};
    return stamped;
}

namespace {

// What keeps a local file from being sent, in the user's words: gone, not readable for this
// user, or (what is left) held by another program.
QString LocalUploadProblem(const QString& path) {
    // Called after an upload has failed, so the order of the tests matters: each one rules out a
    // cause, and what remains is reported as a file in use, even when opening it works here.
    const QFileInfo info(path);
    // A link whose target is gone does not exist for QFileInfo, yet it is still there; it falls
    // through to the next test and is reported as not being a file.
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("Het bestand ") + path + QStringLiteral(" bestaat niet (meer). ");
    if (!info.isFile()) return QStringLiteral("Het bestand ") + path + QStringLiteral(" is geen bestand. ");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) && f.error() == QFileDevice::PermissionsError)
        return QStringLiteral("U heeft geen rechten om het bestand ") + path + QStringLiteral(" te lezen. ");
    return QStringLiteral("Het bestand ") + path +
           QStringLiteral(" wordt gebruikt door een ander programma. Dit programma moet afgesloten worden. ");
}

}  // namespace

// Loops until the upload succeeds or a retry is ruled out. With Ask false the first failure ends
// it. With Ask true a plain false result gets one silent retry after a pause, while an exception
// is put to the user as a question.
bool TFCvsComProc::CopyFtpDoc(const QString& FromFile, const QString& ToFile, bool Ask) {
    const QString name = SafeServerName(ToFile);
    if (name.isEmpty()) {
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.CopyFtpDoc>: refused server name: ") + ToFile);
        return false;
    }
    if (!FSFtpUnit) return false;
    const QString server = AccountFolder() + name;
    bool silentRetryDone = false;
    for (;;) {
        try {
            // Success needs both: the upload reports true and the file is then found on the
            // server.
            if (FSFtpUnit->UploadFile(FromFile, server) && FSFtpUnit->FileOnServer(server)) return true;
            if (silentRetryDone || !Ask) return false;
            silentRetryDone = true;
            Pause(CopyRetryPauseMs);
        } catch (const std::exception& e) {
            QString text = ComProcDocsWhat(e);
            // Line breaks are flattened so that the text fits on one log line and reads on in the
            // question. The pair goes first, otherwise it would leave two spaces.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
            const auto* sftp = dynamic_cast<const net::SftpError*>(&e);
            // Exceptions of another type count as Remote, so for those the text searches below
            // decide which message is shown.
            const auto kind = sftp ? sftp->GetKind() : net::SftpError::Kind::Remote;
            if (kind == net::SftpError::Kind::Local || text.contains(QStringLiteral("Cannot open file")))
                text = LocalUploadProblem(FromFile);
            else if (kind == net::SftpError::Kind::Connect || kind == net::SftpError::Kind::NotConnected ||
                     text.contains(QStringLiteral("Unkown host")) ||
                     text.contains(QStringLiteral("Cannot send data to server")))
                text = QStringLiteral("Er is geen verbinding via het internet met de orvat-server.");
            ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.CopyFtpDoc>: ") + text + QStringLiteral(", Filename: ") + FromFile +
                       QStringLiteral(" => ") + ToFile);
            // The parameter Ask hides the function of that name, hence the leading colons. Without
            // permission to ask, the test stops before a message appears.
            if (!Ask ||
                ::Ask(text + QStringLiteral(" Het bestand is niet opgeslagen! Wil je het nogmaals proberen?"), 1, 1) != 6)
                return false;
            // A retry chosen by the user starts afresh, with a new silent retry of its own.
            silentRetryDone = false;
        }
    }
}

bool TFCvsComProc::SaveFTPBestand(const QString& FileName, const QString& Bestand) {
    // Mind the swapped order: FileName is the name on the server and Bestand the local file, while
    // CopyFtpDoc takes the local file first.
    return CopyFtpDoc(Bestand, FileName);
}

bool TFCvsComProc::DeleteFtpDoc(const QString& FileName) {
    const QString name = SafeServerName(FileName);
    if (name.isEmpty() || !FSFtpUnit) return false;
    return FSFtpUnit->FileDelete(AccountFolder() + name);
}

bool TFCvsComProc::DeleteFtpDocToRecycleBin(const QString& FileName, const QString& DocName) {
    if (FileName.isEmpty()) return false;
    const QString local = DownloadDocRO(FileName, DocName);
    if (!local.isEmpty()) {
        // moveToTrash can fail, for instance where there is no trash. The copy is then deleted, so
        // that it does not stay behind in the work folder.
        QFile::moveToTrash(local);
        if (QFileInfo::exists(local)) QFile::remove(local);
    }
    return DeleteFtpDoc(FileName);
}

bool TFCvsComProc::IsWordDoc(const QString& DocName) {
    // Judged by extension only, in any case: "Brief.DOCX" counts, "Brief.docm" does not.
    const QString suffix = QFileInfo(DocName).suffix().toLower();
    return suffix == QStringLiteral("doc") || suffix == QStringLiteral("docx");
}

bool TFCvsComProc::DeleteDoc(const QString& FileName) {
    // A file that is already gone, or an empty name, counts as deleted.
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) return true;
    QFile::remove(FileName);
    return !QFileInfo::exists(FileName);
}

bool TFCvsComProc::CopyFileInUse(const QString& FromFile, const QString& ToFile) {
    if (!QFileInfo::exists(FromFile)) return false;
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(ToFile) && !QFile::remove(ToFile)) return false;
    return QFile::copy(FromFile, ToFile);
}

bool TFCvsComProc::CopyDoc(const QString& FromFile, const QString& ToFile) {
    if (!QFileInfo::exists(FromFile)) return false;
    // Unlike CopyFileInUse, this creates the target folder when it is missing.
    if (!QDir().mkpath(QFileInfo(ToFile).absolutePath())) return false;
    if (QFileInfo::exists(ToFile) && !QFile::remove(ToFile)) return false;
    return QFile::copy(FromFile, ToFile);
}

void TFCvsComProc::OpenDoc(const QString& FileName) {
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) {
        Ask(QStringLiteral("Kan opgegeven bestand niet vinden."), 0, 0);
        return;
    }
    OpenLocal(FileName);
}

void TFCvsComProc::SavePDF(report::Document& Report, const QString& Filename) {
    // Only the file name is cleaned: the folders of the path stay as given.
    const QFileInfo info(Filename);
    const QString name = StrToPath(info.fileName());
    // A bare name is handed on bare; otherwise the cleaned name is put back behind its folders.
    Report.SavePDF(Filename.contains(u'/') ? QDir(info.path()).filePath(name) : name);
}

// --- pictures ------------------------------------------------------------------------------------------

QImage TFCvsComProc::ImgLeeg() {
    // Drawn on the first call and kept; later calls return the same picture, which QImage shares
    // until someone changes it.
    static const QImage placeholder = [] {
        QImage img(48, 48, QImage::Format_ARGB32);
        img.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter p(&img);
        p.setPen(QColor(0xBB, 0xBB, 0xBB));
        // An outline of width 47 covers pixels 0 to 47, which is exactly the edge of the 48-pixel
        // image.
        p.drawRect(0, 0, 47, 47);
        p.drawLine(0, 0, 47, 47);
        p.drawLine(0, 47, 47, 0);
        return img;
    }();
    return placeholder;
}

bool TFCvsComProc::SetQToImage(db::Dataset& Q, const QString& FieldName, QLabel* Image) {
    try {
        const QByteArray bytes = Q.FieldByName(FieldName).AsBytes();
        // Too few bytes means there is no picture, which is normal and not logged. Unreadable
        // bytes do take the logged path through the exception below.
        if (bytes.size() < MinPictureBytes) {
            ShowPlaceholder(Image);
            return false;
        }
        QImage picture;
        QByteArray format;
        if (!LoadPicture(bytes, picture, format)) throw ComProcError(QStringLiteral("the picture cannot be read"));
        // With a null label the call still tells whether the field holds a readable picture.
        if (Image) {
            Image->setPixmap(QPixmap::fromImage(picture));
            Image->setProperty(kPlaceholderProperty, false);
            Image->setProperty(kFormatProperty, format);
        }
        return true;
    } catch (const std::exception& e) {
        ShowPlaceholder(Image);
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.SetQToImage>: ") + ComProcDocsWhat(e));
        return false;
    }
}

void TFCvsComProc::SetImageToQ(db::Dataset& Q, const QString& FieldName, QLabel* Image) {
    try {
        db::Field& field = Q.FieldByName(FieldName);
        const QPixmap pixmap = Image ? Image->pixmap() : QPixmap();
        // No label, no pixmap or the placeholder all mean that there is no picture to keep, so the
        // field is emptied.
        if (!Image || pixmap.isNull() || Image->property(kPlaceholderProperty).toBool()) {
            field.Clear();
            ShowPlaceholder(Image);
            return;
        }
        QByteArray format = Image->property(kFormatProperty).toByteArray();
        if (format.isEmpty()) format = "PNG";
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded anew, so the stored bytes can differ from those that were read,
        // and JPG loses some quality each time.
        if (!pixmap.toImage().save(&buffer, format.constData()))
            throw ComProcError(QStringLiteral("the picture cannot be saved as ") + QString::fromLatin1(format));
        // Only the field value is set here; posting the row is up to the caller.
        field.SetAsBytes(buffer.data());
    } catch (const std::exception& e) {
        ShowPlaceholder(Image);
        ComProcDocsLog(1, QStringLiteral("<TFCvsComProc.SetImageToQ>: ") + ComProcDocsWhat(e));
    }
}

bool TFCvsComProc::SetQImgToQImg(db::Dataset& QFrom, db::Dataset& QTo, const QString& FieldFrom,
                                 const QString& FieldTo) {
    try {
        // The bytes are copied without decoding, so format and quality stay the same. A failure is
        // reported by the result only and not logged.
        QTo.FieldByName(FieldTo).SetAsBytes(QFrom.FieldByName(FieldFrom).AsBytes());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TFCvsComProc::StreamToPicture(QIODevice& Stream, QImage& Picture) {
    if (!Stream.isOpen() && !Stream.open(QIODevice::ReadOnly)) return false;
    // Rewinds a stream that was already read or written, so the whole content counts. A sequential
    // one cannot seek and is read from where it stands.
    if (!Stream.isSequential()) Stream.seek(0);
    QByteArray format;
    return LoadPicture(Stream.readAll(), Picture, format);
}
