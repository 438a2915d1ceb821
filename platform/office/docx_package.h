// DOCX packages: the ZIP container held in memory and the safe XML parse of its parts.
//
// Parts are parsed without DTD, entities or network, with size caps per part and per package. The
// file is read once and a part unpacked only when it is read (a part that fails its checksum is
// refused then); parts nobody wrote go into the saved file as their stored, compressed bytes in
// their own compression, so a picture is never unpacked or packed again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

typedef struct _xmlDoc xmlDoc;

namespace office {

// What the engine throws: a damaged or foreign file, a missing part, an index out of range.
class DocxError : public std::runtime_error {
public:
    explicit DocxError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The parts of a package by name, in the order of the file. A part is unpacked when it is read;
// parts nobody writes are copied into the saved file as they were stored, still compressed.
class Package {
public:
    // Caps against a ZIP bomb: one part, and all parts together, once unpacked.
    static constexpr qint64 MaxPartSize = 64LL * 1024 * 1024;
    static constexpr qint64 MaxTotalSize = 256LL * 1024 * 1024;

    // Reads the file and its list of parts; a file that is no ZIP (a binary .doc) or breaks the
    // caps throws. The parts themselves are unpacked when read.
    void Load(const QString& path);
    // Writes a new ZIP beside the target and moves it over the target, so a failed write
    // leaves the old file whole. A target that is not writable is refused.
    void Save(const QString& path) const;

    bool Has(const QString& name) const;
    QByteArray Read(const QString& name) const;  // throws when missing or damaged
    void Write(const QString& name, const QByteArray& data);  // replaces or appends
    QStringList Names() const;
    // A part name not yet in use: stem + n + suffix, n counting from 1.
    QString FreeName(const QString& stem, const QString& suffix) const;
    void Clear();

private:
    struct Source;  // the file as read, open as a ZIP archive
    struct Part {
        QString name;
        QByteArray data;     // what Write gave; empty for a part still in the source
        qint64 index = -1;   // the entry in the source, -1 once written
        qint64 size = 0;     // unpacked size of the source entry
        int method = 0;      // its compression method
        bool written = false;
    };
    const Part* Find(const QString& name) const;
    QByteArray Unpack(const Part& part) const;

    std::shared_ptr<Source> source_;
    std::vector<Part> parts_;
};

// Parses a part without DTD, entities or network access; a part with a document type
// declaration, or larger than the cap, is refused. The caller frees the result (xmlFreeDoc).
xmlDoc* ParseXml(const QByteArray& data, const QString& partName);
// The part as UTF-8 with its XML declaration.
QByteArray SerializeXml(xmlDoc* doc);

}  // namespace office
