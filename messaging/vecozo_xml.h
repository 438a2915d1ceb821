// VecozoXml: the small XML layer of the VECOZO client over libxml2: safe parsing from bytes,
// nodes by local name, text escaping and indented layout for the log.
//
// Parsed without DTD, entities or network; a document with a document type (DOCTYPE) is refused,
// and the caller tells the user which file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

struct _xmlDoc;
struct _xmlNode;

namespace vecozo {

class XmlError : public std::runtime_error {
public:
    explicit XmlError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

using XmlNode = _xmlNode;

// A parsed document. Parsing loads no DTD, expands no entities, reaches no network and refuses
// input larger than MaxBytes or not well-formed (XmlError).
class XmlDoc {
public:
    static constexpr qint64 MaxBytes = 64LL * 1024 * 1024;
    static XmlDoc Parse(const QByteArray& bytes);

    XmlNode* Root() const;
    // The document laid out with an indentation of two blanks (UTF-8).
    QByteArray Indented() const;

private:
    std::shared_ptr<_xmlDoc> doc_;
};

// The node's local name (without prefix).
QString LocalName(const XmlNode* node);
// The first child element with this local name; nullptr when there is none.
XmlNode* Child(const XmlNode* node, const char* local);
// Every child element with this local name, in document order.
QList<XmlNode*> Children(const XmlNode* node, const char* local);
// The first element with this local name at or below node (depth first); nullptr when none.
XmlNode* Find(XmlNode* node, const char* local);
// The node's text content; "" for nullptr.
QString Text(const XmlNode* node);
// The text at a path of local names below node; "" when a step is missing.
QString PathText(const XmlNode* node, std::initializer_list<const char*> path);

// Text and attribute escaping for written XML.
QString Escape(const QString& text);
// The bytes laid out with an indentation of two blanks; the bytes as they are when they do not
// parse.
QByteArray IndentXml(const QByteArray& bytes);

}  // namespace vecozo
