// Thin layer over libxml2: parsing untrusted message bytes safely, walking elements by local
// name, and writing namespaced documents with two-space indentation in UTF-8.
//
// Document::Parse reads under a size cap without DTD loading, entity substitution or network
// (entity references stay unexpanded; Node::Text gives only literal text and CDATA) and refuses a
// document with a document type (DOCTYPE), as every XML parser of the program does; Node::Child and
// GetNode find elements by local name in any namespace; Writer builds a document in two prefixed
// namespaces.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// libxml2's own types stay out of the headers that include this one.
struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace xml {

// What parsing and writing throw: a text that does not make a well-formed document, one over
// the size cap, or a file that cannot be read or written.
class XmlError : public std::runtime_error {
public:
    explicit XmlError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Text as XML 1.0 can hold it: every character the standard does not allow (control
// characters other than tab, line feed and carriage return, a lone surrogate, U+FFFE and
// U+FFFF) becomes a blank, so a vertical tab pasted from a word processor still separates
// words and the document stays well-formed. The writers apply it to every text and attribute.
QString Xml10Text(const QString& text);

// Messages of the care standards are far below this; anything bigger is refused unread.
inline constexpr qsizetype kMaxDocumentBytes = 64 * 1024 * 1024;

// A non-owning view of one element of a Document; valid while that document lives. A default
// (null) node is what look-ups give when nothing matches; every operation on it is harmless.
class Node {
public:
    Node() = default;
    explicit Node(_xmlNode* node) : node_(node) {}

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Node& other) const { return node_ == other.node_; }

    QString LocalName() const;      // name without prefix
    QString NamespaceUri() const;   // "" for an element without namespace
    QString Prefix() const;

    // The element's own character data: its text and CDATA, descendants included. Entity
    // references are not expanded: an undeclared or DTD-declared entity contributes nothing.
    QString Text() const;

    // The first child element with this local name, in any namespace; null when none.
    Node Child(const QString& localName) const;
    // Child elements in document order; with a name, only those with that local name.
    QList<Node> Children() const;
    QList<Node> Children(const QString& localName) const;
    Node Parent() const;  // null for the document element
    // The next element after this one under the same parent (with that local name when given).
    Node NextSibling(const QString& localName = QString()) const;

    // Attribute by local name (any namespace); "" when absent.
    QString Attribute(const QString& localName) const;

    _xmlNode* Raw() const { return node_; }

private:
    _xmlNode* node_ = nullptr;
};

// Walks down from root: each name in turn selects the first child element with that local name
// (any namespace). Null as soon as a step finds none; an empty path gives root itself.
Node GetNode(Node root, const QStringList& path);

// A parsed document. Parsing never loads a DTD, never substitutes entities, never reaches the
// network and refuses input over the size cap, so a received message cannot make the program
// read files or addresses, or grow without bound.
class Document {
public:
    Document() = default;
    ~Document();
    Document(Document&& other) noexcept;
    Document& operator=(Document&& other) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Throws XmlError when data is empty, over maxBytes or not well-formed.
    static Document Parse(const QByteArray& data, qsizetype maxBytes = kMaxDocumentBytes);
    // Reads the file whole (refusing it unread when it is over maxBytes), then Parse.
    static Document ParseFile(const QString& path, qsizetype maxBytes = kMaxDocumentBytes);

    bool IsNull() const { return doc_ == nullptr; }
    Node Root() const;  // the document element

private:
    explicit Document(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_ = nullptr;
};

// Builds a document in two namespaces, both declared on the root with their prefixes, and writes it as UTF-8 with an XML declaration and two-space
// indentation, one element per line.
class Writer {
public:
    enum class Ns { First, Second };

    // root is the local name of the document element, in namespace rootNs; both namespaces
    // are declared on it in the order given.
    Writer(const QString& root, const QString& prefix1, const QString& uri1, const QString& prefix2,
           const QString& uri2, Ns rootNs = Ns::First);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Node Root() const;
    // A new last child of parent in namespace ns; with a text, that text as its content
    // (escaped as needed).
    Node Add(Node parent, const QString& name, Ns ns = Ns::First);
    Node Add(Node parent, const QString& name, const QString& text, Ns ns = Ns::First);
    // Sets an attribute without namespace.
    void SetAttribute(Node element, const QString& name, const QString& value);

    QByteArray ToBytes() const;
    // Throws XmlError when the file cannot be written.
    void SaveFile(const QString& path) const;

private:
    _xmlDoc* doc_ = nullptr;
    _xmlNs* ns1_ = nullptr;
    _xmlNs* ns2_ = nullptr;
};

}  // namespace xml
