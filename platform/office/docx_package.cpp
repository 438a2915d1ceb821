// DOCX packages: reading and writing the ZIP container with libzip, parsing parts with libxml2.
#include "platform/office/docx_package.h"
#include "platform/office/zip_api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace office {

namespace {

// libzip is opened with the first package; without it no document can be read or written.
const lib::ZipApi& Zip() {
    // A missing libzip surfaces as DocxError, so callers of this code catch one exception type for
    // a missing library and a damaged file alike.
    try {
        return lib::Zip();
    } catch (const sys::LibraryMissing& e) {
        throw DocxError(QString::fromUtf8(e.what()));
    }
}

// The text belongs to the error object, so it is copied into a QString before zip_error_fini
// releases it.
QString ZipMessage(int code) {
    zip_error_t error;
    Zip().zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(Zip().zip_error_strerror(&error));
    Zip().zip_error_fini(&error);
    return text;
}

// The archive made in memory, into a new file at temp; a failed write leaves no file behind.
void WriteArchive(zip_source_t* archive, const QString& temp, const QString& path) {
    QFile file(temp);
    // Always throws, so the code after a call is not reached. The file is closed before it is
    // removed, and the message names the target, not the temporary file.
    const auto fail = [&](const QString& why) {
        file.close();
        QFile::remove(temp);
        throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    };
    const auto archiveError = [&] {
        return QString::fromUtf8(Zip().zip_error_strerror(Zip().zip_source_error(archive)));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail(file.errorString());
    if (Zip().zip_source_open(archive) != 0) fail(archiveError());
    // Read in pieces of 65536 bytes until libzip returns 0: an archive of 150000 bytes comes as
    // 65536, 65536 and 18928.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    zip_int64_t total = 0;
    for (;;) {
        const zip_int64_t got = Zip().zip_source_read(archive, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            // The reason is taken before the close, which may change the error state of the
            // source.
            const QString why = archiveError();
            Zip().zip_source_close(archive);
            fail(why);
        }
        if (got == 0) break;
        if (file.write(chunk.constData(), got) != got) {
            Zip().zip_source_close(archive);
            fail(file.errorString());
        }
        total += got;
    }
    Zip().zip_source_close(archive);
    // An archive without entries is no file at all for libzip: never write that as a document.
    if (total == 0) fail(QStringLiteral("empty package"));
    // QFile buffers its writes, so a full disk may show only here. Save renames the file only
    // after the flush and the close have both gone through.
    if (!file.flush()) fail(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError) fail(file.errorString());
}

}  // namespace

// The destructor body runs before the members are destroyed, so the archive is discarded while its
// bytes still exist. The bytes must not change once libzip has their address.
struct Package::Source {
    QByteArray file;  // libzip reads the archive from these bytes, so a later change of the file cannot mix in
    zip_t* za = nullptr;
    ~Source() {
        if (za) Zip().zip_discard(za);
    }
};

void Package::Clear() {
    parts_.clear();
    source_.reset();
}

// The package is emptied first and filled from locals at the very end, so a load that throws
// leaves it empty, never half filled.
void Package::Load(const QString& path) {
    Clear();
    auto source = std::make_shared<Source>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + file.errorString());
    source->file = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DocxError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + file.errorString());
    file.close();
    zip_error_t error;
    Zip().zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: it stays owned by source->file, whose address
    // holds because Source lives on the heap.
    zip_source_t* src = Zip().zip_source_buffer_create(source->file.constData(), zip_uint64_t(source->file.size()), 0, &error);
    if (src) {
        source->za = Zip().zip_open_from_source(src, ZIP_RDONLY, &error);
        // zip_open_from_source takes over src only on success; after a failure it is still ours to
        // free.
        if (!source->za) Zip().zip_source_free(src);
    }
    if (!source->za) {
        const int code = Zip().zip_error_code_zip(&error);
        Zip().zip_error_fini(&error);
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            throw DocxError(QStringLiteral("not a Word document package (.docx): ") + path);
        throw DocxError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + ZipMessage(code));
    }
    Zip().zip_error_fini(&error);
    std::vector<Part> parts;
    qint64 total = 0;
    const zip_int64_t count = Zip().zip_get_num_entries(source->za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        Zip().zip_stat_init(&st);
        if (Zip().zip_stat_index(source->za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw DocxError(QStringLiteral("damaged package: ") + path);
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/')) continue;  // folder entry
        // Checked on the sizes the archive states, before anything is unpacked. A part of exactly
        // 64 MiB passes; one of 60 MiB after 200 MiB of others is refused, as 260 is above 256.
        if (!(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > MaxPartSize || total + qint64(st.size) > MaxTotalSize)
            throw DocxError(QStringLiteral("package part too large: ") + name);
        total += qint64(st.size);
        // Find returns the first match, so a second entry of the same name could never be read.
        for (const Part& p : parts)
            if (p.name == name) throw DocxError(QStringLiteral("duplicate part ") + name);
        Part part;
        part.name = name;
        // The number of the ZIP entry, not the position in parts: when a folder entry comes first,
        // the part after it has index 1 and position 0.
        part.index = i;
        part.size = qint64(st.size);
        part.method = (st.valid & ZIP_STAT_COMP_METHOD) ? int(st.comp_method) : ZIP_CM_DEFLATE;
        parts.push_back(std::move(part));
    }
    source_ = std::move(source);
    parts_ = std::move(parts);
}

// Reads from the source entry, so it is meant for parts not yet written. The buffer starts
// uninitialized and is returned only when exactly part.size bytes came in.
QByteArray Package::Unpack(const Part& part) const {
    zip_file_t* zf = Zip().zip_fopen_index(source_->za, zip_uint64_t(part.index), 0);
    if (!zf) throw DocxError(QStringLiteral("cannot read part ") + part.name);
    QByteArray data(qsizetype(part.size), Qt::Uninitialized);
    const zip_int64_t got = part.size ? Zip().zip_fread(zf, data.data(), zip_uint64_t(part.size)) : 0;
    // Reading one byte past the end lets libzip check the checksum of the whole part.
    char extra = 0;
    // Gives 0 at a proper end, 1 when the entry holds more than its stated size, and -1 when the
    // checksum does not match.
    const zip_int64_t more = Zip().zip_fread(zf, &extra, 1);
    Zip().zip_fclose(zf);
    if (got != part.size || more != 0) throw DocxError(QStringLiteral("damaged part ") + part.name);
    return data;
}

// Checks the target, builds the archive in memory, writes it to a temporary file and renames that.
// The package itself is left as it was, so it can be saved again, also over the file it was loaded
// from.
void Package::Save(const QString& path) const {
    const QFileInfo target(path);
    // The permission bits decide, also for a user whom the system would let write anyway.
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        throw DocxError(QStringLiteral("file is read-only: ") + path);
    if (!target.absoluteDir().exists()) throw DocxError(QStringLiteral("folder does not exist: ") + target.absolutePath());
    // In the folder of the target, so the rename stays within one file system. For out.docx the
    // name is ".out.docx.", 12 hex digits and ".tmp".
    const QString temp = target.absoluteDir().filePath(
        u'.' + target.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp"));
    // The archive is made in memory and written to disk once: libzip writing to a file would
    // write a temporary file of its own first and then move it.
    zip_error_t error;
    Zip().zip_error_init(&error);
    zip_source_t* out = Zip().zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = nullptr;
    if (out) {
        // Two references now: one goes to the archive and is released by zip_close, the other
        // keeps the finished bytes readable. When opening fails, both are freed here by hand.
        Zip().zip_source_keep(out);  // still read after zip_close
        za = Zip().zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!za) Zip().zip_source_free(out);  // the reference zip_open_from_source did not take
    }
    if (!za) {
        const int code = Zip().zip_error_code_zip(&error);
        Zip().zip_error_fini(&error);
        if (out) Zip().zip_source_free(out);
        throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + ZipMessage(code));
    }
    Zip().zip_error_fini(&error);
    const std::unique_ptr<zip_source_t, decltype(lib::ZipApi::zip_source_free)> written(out, Zip().zip_source_free);
    // Usable only while za is open; after a successful zip_close the handle is gone.
    const auto fail = [&](const QString& why) {
        Zip().zip_discard(za);
        throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    };
    // zip_close reads the buffers of unpacked parts only at the end: they are kept until then.
    std::vector<QByteArray> unpacked;
    unpacked.reserve(parts_.size());
    const QByteArray none;
    for (const Part& part : parts_) {
        // An unchanged part stored or deflated goes over as its compressed bytes; libzip
        // then neither unpacks nor packs it again.
        const bool raw = !part.written && (part.method == ZIP_CM_STORE || part.method == ZIP_CM_DEFLATE);
        if (!part.written && !raw) {
            try {
                // Unpack throws by itself, but the archive being built must be discarded first, so
                // the error goes through fail.
                unpacked.push_back(Unpack(part));
            } catch (const DocxError& e) {
                fail(QString::fromUtf8(e.what()));
            }
        }
        const QByteArray& data = part.written ? part.data : raw ? none : unpacked.back();
        // A raw part hands over its whole entry, from 0 to the end (-1), still compressed, and
        // does not use data. Otherwise libzip keeps only a pointer, so part.data and unpacked must
        // stay unchanged until zip_close.
        zip_source_t* src = raw ? Zip().zip_source_zip(za, source_->za, zip_uint64_t(part.index), ZIP_FL_COMPRESSED, 0, -1)
                                : Zip().zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray entry = part.name.toUtf8();
        const zip_int64_t added = src ? Zip().zip_file_add(za, entry.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (added < 0) {
            // The source passes to the archive only when the entry was added; otherwise it is
            // freed here.
            if (src) Zip().zip_source_free(src);
            fail(QString::fromUtf8(Zip().zip_strerror(za)));
        }
        // The new entry gets the method of the old one, so a picture stored without compression
        // stays stored.
        if (raw && Zip().zip_set_file_compression(za, zip_uint64_t(added), part.method, 0) != 0)
            fail(QString::fromUtf8(Zip().zip_strerror(za)));
    }
    if (Zip().zip_close(za) != 0) {
        const QString why = QString::fromUtf8(Zip().zip_strerror(za));
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        Zip().zip_discard(za);
        throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    }
    WriteArchive(out, temp, path);
    // The rename puts a new file in the place of the old one, so the old permissions are copied
    // over beforehand.
    if (target.exists()) QFile::setPermissions(temp, QFile::permissions(path));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        throw DocxError(QStringLiteral("cannot replace ") + path);
    }
}

// Points into parts_, so the result is good only until a Write adds a part or the package is
// loaded or cleared.
const Package::Part* Package::Find(const QString& name) const {
    for (const Part& part : parts_)
        if (part.name == name) return &part;
    return nullptr;
}

bool Package::Has(const QString& name) const { return Find(name) != nullptr; }

// An unwritten part is unpacked and checked anew on each call; nothing is kept.
QByteArray Package::Read(const QString& name) const {
    const Part* part = Find(name);
    if (!part) throw DocxError(QStringLiteral("package part missing: ") + name);
    return part->written ? part->data : Unpack(*part);
}

void Package::Write(const QString& name, const QByteArray& data) {
    for (Part& part : parts_)
        if (part.name == name) {
            // A replaced part keeps its place in the order. From now on the written flag makes
            // Read and Save use data and leave the source entry alone.
            part.data = data;
            part.written = true;
            return;
        }
    Part part;
    part.name = name;
    part.data = data;
    part.written = true;
    parts_.push_back(std::move(part));
}

QStringList Package::Names() const {
    QStringList names;
    for (const Part& part : parts_) names << part.name;
    return names;
}

// Names are compared without case, as package part names differing only in case count as equal:
// with Image1.png present, image2.png is the answer. The name is not reserved, so Write has to
// follow before the next call.
QString Package::FreeName(const QString& stem, const QString& suffix) const {
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n) + suffix;
        bool taken = false;
        for (const Part& part : parts_)
            if (part.name.compare(name, Qt::CaseInsensitive) == 0) taken = true;
        if (!taken) return name;
    }
}

xmlDoc* ParseXml(const QByteArray& data, const QString& partName) {
    if (data.size() > Package::MaxPartSize) throw DocxError(QStringLiteral("part too large: ") + partName);
    // Parts of a package never carry a DTD; one that does is refused before libxml2 sees it.
    if (data.contains("<!DOCTYPE") || data.contains("<!ENTITY"))
        throw DocxError(QStringLiteral("document type declaration not allowed in ") + partName);
    // XML_PARSE_NOENT is left out on purpose of this list, so entities are not substituted; the
    // last two options keep libxml2 from printing messages.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, options);
    if (!doc) throw DocxError(QStringLiteral("malformed XML in ") + partName);
    // Looks at the parsed tree as well, which covers a declaration in an encoding the byte search
    // does not match, such as UTF-16.
    if (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        throw DocxError(QStringLiteral("unexpected content in ") + partName);
    }
    return doc;
}

QByteArray SerializeXml(xmlDoc* doc) {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &size, "UTF-8");
    if (!mem) throw DocxError(QStringLiteral("cannot serialize XML"));
    // Copied before xmlFree, since the buffer was allocated by libxml2.
    QByteArray out(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return out;
}

}  // namespace office
