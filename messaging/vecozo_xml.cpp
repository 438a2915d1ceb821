// VecozoXml: libxml2 parsing and reading for the VECOZO client.
#include "messaging/vecozo_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstring>

namespace vecozo {
namespace {

// Parses bytes into a libxml2 tree and offers reading by local name, escaping and indented output
// on top of it. XmlDoc::Parse and IndentXml share ParseBytes, which throws XmlError for input it
// refuses; Parse lets that through, while IndentXml falls back to the original bytes. The node
// functions accept nullptr and return something empty, so lookups can be chained without a test at
// each step. The nodes belong to the document and must not be used after the last XmlDoc sharing
// it is gone.
std::shared_ptr<xmlDoc> ParseBytes(const QByteArray& bytes, int extra) {
    if (bytes.size() > XmlDoc::MaxBytes)
        throw XmlError(QStringLiteral("XML-document is te groot (%1 bytes)").arg(bytes.size()));
    if (bytes.isEmpty()) throw XmlError(QStringLiteral("Leeg XML-document"));
    // No DTD is loaded, no entity substituted, nothing fetched from the network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | extra;
    // Clears the error of an earlier parse, so that the message built below cannot quote it.
    xmlResetLastError();
    xmlDoc* doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        const QString why = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("onbekende fout");
        throw XmlError(QStringLiteral("Geen geldig XML-document: %1 (regel %2)").arg(why).arg(e ? e->line : 0));
    }
    // Ownership is taken before the two checks below, so a document they refuse is freed when they
    // throw.
    std::shared_ptr<xmlDoc> owned(doc, xmlFreeDoc);
    // Documents of these services carry no document type; one that does is refused whole.
    if (doc->intSubset || doc->extSubset) throw XmlError(QStringLiteral("XML-document met een DTD wordt geweigerd"));
    if (!xmlDocGetRootElement(doc)) throw XmlError(QStringLiteral("XML-document zonder element"));
    return owned;
}

QByteArray Dump(xmlDoc* doc) {
    xmlChar* buf = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &buf, &size, "UTF-8", 1);
    QByteArray out(reinterpret_cast<const char*>(buf), size);
    xmlFree(buf);
    return out;
}

// libxml2 keeps the prefix outside name, so "a:Header" and "b:Header" both match "Header". The
// namespace is not compared; case is.
bool IsElement(const xmlNode* n, const char* local) {
    return n->type == XML_ELEMENT_NODE && n->name && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

}  // namespace

XmlDoc XmlDoc::Parse(const QByteArray& bytes) {
    XmlDoc d;
    d.doc_ = ParseBytes(bytes, 0);
    return d;
}

// A default-constructed XmlDoc has no document and gives nullptr here.
XmlNode* XmlDoc::Root() const { return doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr; }

QByteArray XmlDoc::Indented() const { return doc_ ? Dump(doc_.get()) : QByteArray(); }

QString LocalName(const XmlNode* node) {
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char*>(node->name)) : QString();
}

XmlNode* Child(const XmlNode* node, const char* local) {
    if (!node) return nullptr;
    for (xmlNode* c = node->children; c; c = c->next)
        if (IsElement(c, local)) return c;
    return nullptr;
}

QList<XmlNode*> Children(const XmlNode* node, const char* local) {
    QList<XmlNode*> out;
    if (!node) return out;
    for (xmlNode* c = node->children; c; c = c->next)
        if (IsElement(c, local)) out.append(c);
    return out;
}

// Tests the node itself, then goes down each branch before its next sibling. In
// <a><b><c/></b><c/></a> a search for "c" from a returns the one inside b, where Child returns the
// second.
XmlNode* Find(XmlNode* node, const char* local) {
    if (!node) return nullptr;
    if (IsElement(node, local)) return node;
    for (xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            if (XmlNode* hit = Find(c, local)) return hit;
    return nullptr;
}

QString Text(const XmlNode* node) {
    if (!node) return {};
    // This joins the text of all descendants, not just the node's own, into a new string that must
    // be freed with xmlFree.
    xmlChar* t = xmlNodeGetContent(node);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return out;
}

QString PathText(const XmlNode* node, std::initializer_list<const char*> path) {
    const XmlNode* n = node;
    for (const char* step : path) {
        n = Child(n, step);
        if (!n) return {};
    }
    return Text(n);
}

QString Escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    // One pass over the input keeps the "&" of an inserted entity from being escaped again: a<b&c
    // becomes a&lt;b&amp;c.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML 1.0.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
            out += c;
        }
    }
    return out;
}

QByteArray IndentXml(const QByteArray& bytes) {
    try {
        // Whitespace-only nodes are dropped because libxml2 does not indent inside an element that
        // has text children, so existing line breaks would block the new layout.
        const std::shared_ptr<xmlDoc> doc = ParseBytes(bytes, XML_PARSE_NOBLANKS);
        return Dump(doc.get());
    } catch (const XmlError&) {
        return bytes;
    }
}

}  // namespace vecozo
