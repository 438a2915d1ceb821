// The libxml2 layer: safe parsing, look-ups by local name and the namespaced writer.
#include "platform/xml/xml.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <limits>
#include <memory>
#include <mutex>

namespace xml {

namespace {

// libxml2 uses a null pointer for a part that is not there, such as the prefix of an element in a
// default namespace; that becomes a null QString.
QString FromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The name as libxml2 compares it; kept alive by the caller for the duration of the call.
const xmlChar* ToXml(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }

// A null name matches every element. Otherwise the comparison is byte for byte, so case counts,
// and node->name holds no prefix.
bool IsElement(const xmlNode* node, const QByteArray& localName) {
    return node->type == XML_ELEMENT_NODE &&
           (localName.isNull() || xmlStrEqual(node->name, ToXml(localName)));
}

// Text and CDATA below node; entity references and everything else left out.
void CollectText(const xmlNode* node, QByteArray& out) {
    // Depth first in document order: <a>x<b>y</b>z</a> gives "xyz". The recursion goes as deep as
    // the elements nest, which libxml2 limits in a parsed document while XML_PARSE_HUGE is off.
    for (const xmlNode* child = node->children; child; child = child->next) {
        switch (child->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (child->content)
                    out.append(reinterpret_cast<const char*>(child->content));
                break;
            case XML_ELEMENT_NODE:
                CollectText(child, out);
                break;
            default:
                break;
        }
    }
}

// Parse and Writer both come through here, possibly from several threads; call_once lets one
// thread initialise libxml2 while the others wait for it to finish.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

// --- Node -----------------------------------------------------------------------------------

QString Node::LocalName() const { return node_ ? FromXml(node_->name) : QString(); }

QString Node::NamespaceUri() const {
    return node_ && node_->ns ? FromXml(node_->ns->href) : QString();
}

QString Node::Prefix() const {
    return node_ && node_->ns ? FromXml(node_->ns->prefix) : QString();
}

QString Node::Text() const {
    if (!node_)
        return QString();
    // The pieces are joined as bytes and decoded once at the end, so text spread over several
    // nodes becomes one string.
    QByteArray out;
    CollectText(node_, out);
    return QString::fromUtf8(out);
}

Node Node::Child(const QString& localName) const {
    if (!node_)
        return Node();
    // Held in a variable because IsElement compares against its bytes on each pass of the loop.
    const QByteArray name = localName.toUtf8();
    for (xmlNode* child = node_->children; child; child = child->next)
        if (IsElement(child, name))
            return Node(child);
    return Node();
}

QList<Node> Node::Children() const { return Children(QString()); }

QList<Node> Node::Children(const QString& localName) const {
    QList<Node> result;
    if (!node_)
        return result;
    // Null has to stay null here, since that is what makes IsElement accept any name; Children()
    // without arguments relies on it.
    const QByteArray name = localName.isNull() ? QByteArray() : localName.toUtf8();
    for (xmlNode* child = node_->children; child; child = child->next)
        if (IsElement(child, name))
            result.append(Node(child));
    return result;
}

Node Node::Parent() const {
    // The document element hangs below the document node, which has another type; without the type
    // test that node would be handed out as an element.
    if (!node_ || !node_->parent || node_->parent->type != XML_ELEMENT_NODE)
        return Node();
    return Node(node_->parent);
}

Node Node::NextSibling(const QString& localName) const {
    if (!node_)
        return Node();
    const QByteArray name = localName.isNull() ? QByteArray() : localName.toUtf8();
    for (xmlNode* next = node_->next; next; next = next->next)
        if (IsElement(next, name))
            return Node(next);
    return Node();
}

QString Node::Attribute(const QString& localName) const {
    // Only element nodes have a property list, so the type is tested before `properties` is read.
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return QString();
    const QByteArray name = localName.toUtf8();
    // The first match in document order wins. With p:nr="1" q:nr="2" the look-up of "nr" gives
    // "1".
    for (xmlAttr* attr = node_->properties; attr; attr = attr->next) {
        if (!xmlStrEqual(attr->name, ToXml(name)))
            continue;
        QByteArray out;
        for (const xmlNode* child = attr->children; child; child = child->next)
            if (child->type == XML_TEXT_NODE && child->content)
                out.append(reinterpret_cast<const char*>(child->content));
        return QString::fromUtf8(out);
    }
    return QString();
}

Node GetNode(Node root, const QStringList& path) {
    Node node = root;
    for (const QString& name : path) {
        // Stops early only to save work: Child on a null node would give null for the remaining
        // names too.
        if (node.IsNull())
            break;
        node = node.Child(name);
    }
    return node;
}

// --- Document -------------------------------------------------------------------------------

Document::~Document() {
    if (doc_)
        xmlFreeDoc(doc_);
}

// The source is emptied, otherwise both destructors would free the same tree. The tree itself does
// not move, so Node views taken earlier stay valid as long as the new owner lives.
Document::Document(Document&& other) noexcept : doc_(other.doc_) { other.doc_ = nullptr; }

Document& Document::operator=(Document&& other) noexcept {
    // Moving a document onto itself must not free its own tree first.
    if (this != &other) {
        if (doc_)
            xmlFreeDoc(doc_);
        doc_ = other.doc_;
        other.doc_ = nullptr;
    }
    return *this;
}

Document Document::Parse(const QByteArray& data, qsizetype maxBytes) {
    if (data.isEmpty())
        throw XmlError(QStringLiteral("The XML document is empty"));
    if (data.size() > maxBytes)
        throw XmlError(QStringLiteral("The XML document is larger than %1 bytes").arg(maxBytes));
    // libxml2 takes the length as an int. The default cap of 67,108,864 bytes lies far below that
    // limit, so this matters only to a caller who passes a larger maxBytes.
    if (data.size() > std::numeric_limits<int>::max())
        throw XmlError(QStringLiteral("The XML document is too large"));
    InitLibrary();

    // Released on every way out, including the throws below. The parsed document does not belong
    // to the context and has to be freed separately until a Document takes it over.
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt)
        throw XmlError(QStringLiteral("No XML parser available"));
    // No DTD loading, no entity substitution, no network, no default attributes from a DTD,
    // no XInclude, and libxml2's size limits in force (no XML_PARSE_HUGE). Errors are not
    // printed; the first one becomes the exception's text.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // No base address and no encoding are given, so libxml2 derives the encoding from the byte
    // order mark or the XML declaration, with UTF-8 as the default.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), data.constData(), static_cast<int>(data.size()), nullptr,
                                      nullptr, options);
    if (!doc || !ctxt->wellFormed || !xmlDocGetRootElement(doc)) {
        if (doc)
            xmlFreeDoc(doc);
        // The error belongs to the context, so its text is copied into a QString while the context
        // still exists. libxml2 ends its messages with a line break, which trimmed() removes.
        const xmlError* error = xmlCtxtGetLastError(ctxt.get());
        QString text = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                               : QStringLiteral("not well-formed");
        if (error && error->line > 0)
            text += QStringLiteral(" (line %1)").arg(error->line);
        throw XmlError(QStringLiteral("The XML document cannot be read: ") + text);
    }
    // The documents read here never carry a document type; one that does could change its text
    // through entities, so it is refused whole rather than read with parts left out.
    if (doc->intSubset || doc->extSubset) {
        // Even an empty "[]" creates an internal subset, so a pointer that is not null is enough
        // to refuse. The tree has no owner yet and is freed before the throw.
        xmlFreeDoc(doc);
        throw XmlError(QStringLiteral("het document bevat een documenttype (DOCTYPE); dat wordt niet geaccepteerd"));
    }
    return Document(doc);
}

Document Document::ParseFile(const QString& path, qsizetype maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XmlError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > maxBytes)
        throw XmlError(QStringLiteral("The XML document is larger than %1 bytes").arg(maxBytes));
    // One byte more than allowed is requested, because the file can grow after the size check or
    // report no size at all. With a cap of 10, a file grown to 50 bytes yields 11, which Parse
    // refuses, and no more than that is held in memory.
    const QByteArray data = file.read(maxBytes + 1);
    return Parse(data, maxBytes);
}

Node Document::Root() const { return doc_ ? Node(xmlDocGetRootElement(doc_)) : Node(); }

QString Xml10Text(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        // A character above U+FFFF takes two units, a high and a low surrogate. The pair is
        // stepped over whole, as the range test below would blank both halves: D83D DE00 stays, a
        // lone D83D becomes a blank.
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        // One unit is replaced by one, so the length and the index stay right: "a", vertical tab,
        // "b" becomes "a b".
        if (!allowed) out[i] = u' ';
    }
    return out;
}

// --- Writer ---------------------------------------------------------------------------------

Writer::Writer(const QString& root, const QString& prefix1, const QString& uri1, const QString& prefix2,
               const QString& uri2, Ns rootNs) {
    InitLibrary();
    doc_ = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    // Created without a namespace, since both declarations need this node to exist; xmlSetNs
    // assigns one of them afterwards.
    xmlNodePtr rootNode = xmlNewDocNode(doc_, nullptr, ToXml(root.toUtf8()), nullptr);
    xmlDocSetRootElement(doc_, rootNode);
    // Both declarations belong to the root and are freed with the document. The writer keeps the
    // pointers so that each added element refers to them instead of declaring its own.
    ns1_ = xmlNewNs(rootNode, ToXml(uri1.toUtf8()), ToXml(prefix1.toUtf8()));
    ns2_ = xmlNewNs(rootNode, ToXml(uri2.toUtf8()), ToXml(prefix2.toUtf8()));
    xmlSetNs(rootNode, rootNs == Ns::First ? ns1_ : ns2_);
}

Writer::~Writer() {
    if (doc_)
        xmlFreeDoc(doc_);
}

Node Writer::Root() const { return Node(xmlDocGetRootElement(doc_)); }

Node Writer::Add(Node parent, const QString& name, Ns ns) {
    if (parent.IsNull())
        return Node();
    // Without content the element has no child nodes and is written as a self-closing tag until
    // something is added to it.
    return Node(xmlNewChild(parent.Raw(), ns == Ns::First ? ns1_ : ns2_, ToXml(name.toUtf8()), nullptr));
}

Node Writer::Add(Node parent, const QString& name, const QString& text, Ns ns) {
    if (parent.IsNull())
        return Node();
    // xmlNewTextChild escapes the content ("&", "<", ">").
    return Node(xmlNewTextChild(parent.Raw(), ns == Ns::First ? ns1_ : ns2_, ToXml(name.toUtf8()),
                                ToXml(Xml10Text(text).toUtf8())));
}

void Writer::SetAttribute(Node element, const QString& name, const QString& value) {
    // Setting a name that the element already has replaces its value. Xml10Text comes first
    // because escaping cannot represent the characters it blanks.
    if (!element.IsNull())
        xmlSetProp(element.Raw(), ToXml(name.toUtf8()), ToXml(Xml10Text(value).toUtf8()));
}

QByteArray Writer::ToBytes() const {
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        throw XmlError(QStringLiteral("No memory for the XML document"));
    // Two-space indentation, one element per line, UTF-8 characters as they are.
    xmlIndentTreeOutput = 1;
    xmlTreeIndentString = "  ";
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT);
    if (!save) {
        xmlBufferFree(buffer);
        throw XmlError(QStringLiteral("The XML document cannot be written"));
    }
    const long written = xmlSaveDoc(save, doc_);
    // The output reaches the buffer completely only once the context is closed, so the content is
    // copied after this and before the buffer is freed.
    xmlSaveClose(save);
    QByteArray out;
    if (written >= 0)
        out = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    if (written < 0)
        throw XmlError(QStringLiteral("The XML document cannot be written"));
    return out;
}

void Writer::SaveFile(const QString& path) const {
    // Built before the file is opened, so a document that cannot be serialised leaves an existing
    // file untouched.
    const QByteArray data = ToBytes();
    QFile file(path);
    // A short write counts as a failure, and flush pushes Qt's own buffer out so that errors such
    // as a full disk show up here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush())
        throw XmlError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    // Closing can report an error of its own, so the state is checked once more before the save
    // counts as done.
    if (file.error() != QFileDevice::NoError)
        throw XmlError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace xml
