// DOCX packages: the ZIP container held in memory and the safe XML parse of its parts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

typedef struct _xmlDoc xmlDoc;

namespace office {

// What the engine throws: a damaged or foreign file, a missing part, an index out of range.
class DocxError : public std::runtime_error {
public:
    explicit DocxError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The parts of a package by name, in the order of the file. Parts nobody changes are written
// back with the bytes they were read with.
class Package {
public:
    // Caps against a ZIP bomb: one part, and all parts together, once unpacked.
    static constexpr qint64 MaxPartSize = 64LL * 1024 * 1024;
    static constexpr qint64 MaxTotalSize = 256LL * 1024 * 1024;

    // Reads every part; a file that is no ZIP (a binary .doc) or breaks the caps throws.
    void Load(const QString& path);
    // Writes a new ZIP beside the target and moves it over the target, so a failed write
    // leaves the old file whole. A target that is not writable is refused.
    void Save(const QString& path) const;

    bool Has(const QString& name) const;
    QByteArray Read(const QString& name) const;  // throws when missing
    void Write(const QString& name, const QByteArray& data);  // replaces or appends
    QStringList Names() const;
    // A part name not yet in use: stem + n + suffix, n counting from 1.
    QString FreeName(const QString& stem, const QString& suffix) const;
    void Clear() { parts_.clear(); }

private:
    std::vector<std::pair<QString, QByteArray>> parts_;
};

// Parses a part without DTD, entities or network access; a part with a document type
// declaration, or larger than the cap, is refused. The caller frees the result (xmlFreeDoc).
xmlDoc* ParseXml(const QByteArray& data, const QString& partName);
// The part as UTF-8 with its XML declaration.
QByteArray SerializeXml(xmlDoc* doc);

}  // namespace office
