// NsWriter: builds a document in any number of namespaces, all declared on the root element,
// with element and attribute names written as "prefix:name" (no prefix: the default namespace).
#pragma once

#include "platform/xml/xml.h"

#include <QList>
#include <QPair>
#include <QString>

struct _xmlNs;

namespace xml {

class NsWriter {
public:
    // Each namespace as (prefix, uri), declared on the root in this order; an empty prefix is the
    // default namespace. root is "prefix:name" or a name in the default namespace.
    NsWriter(const QString& root, const QList<QPair<QString, QString>>& namespaces);
    ~NsWriter();
    NsWriter(const NsWriter&) = delete;
    NsWriter& operator=(const NsWriter&) = delete;

    Node Root() const;
    // A new last child; a prefix that was not declared throws XmlError.
    Node Add(Node parent, const QString& name);
    Node Add(Node parent, const QString& name, const QString& text);
    // An attribute; "prefix:name" puts it in that namespace.
    void SetAttribute(Node element, const QString& name, const QString& value);

    // UTF-8, an XML declaration without encoding, two-space indentation, one element per line.
    QByteArray ToBytes() const;
    // Throws XmlError when the file cannot be written completely.
    void SaveFile(const QString& path) const;

private:
    _xmlNs* Resolve(const QString& name, QString* local) const;
    _xmlDoc* doc_ = nullptr;
    QList<QPair<QString, _xmlNs*>> ns_;
};

}  // namespace xml
