// DOCX packages: reading and writing the ZIP container with libzip, parsing parts with libxml2.
#include "platform/office/docx_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdio>

namespace office {

namespace {

QString ZipMessage(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

}  // namespace

void Package::Load(const QString& path) {
    parts_.clear();
    int code = 0;
    const QByteArray local = QFile::encodeName(path);
    zip_t* za = zip_open(local.constData(), ZIP_RDONLY, &code);
    if (!za) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            throw DocxError(QStringLiteral("not a Word document package (.docx): ") + path);
        throw DocxError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + ZipMessage(code));
    }
    qint64 total = 0;
    try {
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                throw DocxError(QStringLiteral("damaged package: ") + path);
            const QString name = QString::fromUtf8(st.name);
            if (name.endsWith(u'/')) continue;  // folder entry
            if (!(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > MaxPartSize || total + qint64(st.size) > MaxTotalSize)
                throw DocxError(QStringLiteral("package part too large: ") + name);
            total += qint64(st.size);
            zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
            if (!zf) throw DocxError(QStringLiteral("cannot read part ") + name + QStringLiteral(" of ") + path);
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            const zip_int64_t got = st.size ? zip_fread(zf, data.data(), st.size) : 0;
            zip_fclose(zf);
            if (got != zip_int64_t(st.size)) throw DocxError(QStringLiteral("damaged part ") + name + QStringLiteral(" of ") + path);
            if (Has(name)) throw DocxError(QStringLiteral("duplicate part ") + name);
            parts_.emplace_back(name, std::move(data));
        }
    } catch (...) {
        zip_discard(za);
        parts_.clear();
        throw;
    }
    zip_discard(za);
}

void Package::Save(const QString& path) const {
    const QFileInfo target(path);
    // The permission bits decide, also for a user whom the system would let write anyway.
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        throw DocxError(QStringLiteral("file is read-only: ") + path);
    if (!target.absoluteDir().exists()) throw DocxError(QStringLiteral("folder does not exist: ") + target.absolutePath());
    const QString temp = target.absoluteDir().filePath(
        u'.' + target.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp"));
    const QByteArray tempName = QFile::encodeName(temp);
    int code = 0;
    zip_t* za = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + ZipMessage(code));
    for (const auto& [name, data] : parts_) {
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray entry = name.toUtf8();
        if (!src || zip_file_add(za, entry.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src) zip_source_free(src);
            const QString why = QString::fromUtf8(zip_strerror(za));
            zip_discard(za);
            QFile::remove(temp);
            throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
        }
    }
    if (zip_close(za) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        QFile::remove(temp);
        throw DocxError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    }
    if (target.exists()) QFile::setPermissions(temp, QFile::permissions(path));
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        throw DocxError(QStringLiteral("cannot replace ") + path);
    }
}

bool Package::Has(const QString& name) const {
    for (const auto& part : parts_)
        if (part.first == name) return true;
    return false;
}

QByteArray Package::Read(const QString& name) const {
    for (const auto& part : parts_)
        if (part.first == name) return part.second;
    throw DocxError(QStringLiteral("package part missing: ") + name);
}

void Package::Write(const QString& name, const QByteArray& data) {
    for (auto& part : parts_)
        if (part.first == name) {
            part.second = data;
            return;
        }
    parts_.emplace_back(name, data);
}

QStringList Package::Names() const {
    QStringList names;
    for (const auto& part : parts_) names << part.first;
    return names;
}

QString Package::FreeName(const QString& stem, const QString& suffix) const {
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n) + suffix;
        bool taken = false;
        for (const auto& part : parts_)
            if (part.first.compare(name, Qt::CaseInsensitive) == 0) taken = true;
        if (!taken) return name;
    }
}

xmlDoc* ParseXml(const QByteArray& data, const QString& partName) {
    if (data.size() > Package::MaxPartSize) throw DocxError(QStringLiteral("part too large: ") + partName);
    // Parts of a package never carry a DTD; one that does is refused before libxml2 sees it.
    if (data.contains("<!DOCTYPE") || data.contains("<!ENTITY"))
        throw DocxError(QStringLiteral("document type declaration not allowed in ") + partName);
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, options);
    if (!doc) throw DocxError(QStringLiteral("malformed XML in ") + partName);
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
    QByteArray out(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return out;
}

}  // namespace office
