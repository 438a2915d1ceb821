// NsWriter: the many-namespace document writer on libxml2.
#include "platform/xml/ns_writer.h"

#include <QFile>
#include <QSaveFile>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

namespace xml {

namespace {

// Borrows the bytes of `utf8` without copying. A temporary passed here lives until the end of the
// full expression, which is long enough because libxml2 copies names, URIs and values during the
// call.
const xmlChar* NsXml(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }

}  // namespace

NsWriter::NsWriter(const QString& root, const QList<QPair<QString, QString>>& namespaces) {
    xmlInitParser();
    doc_ = xmlNewDoc(NsXml("1.0"));
    if (!doc_) throw XmlError(QStringLiteral("No memory for the XML document"));
    // Without a colon indexOf gives -1, so mid(0) keeps the whole name: "Invoice" stays "Invoice",
    // while "cbc:ID" has its colon at 3 and mid(4) gives "ID".
    const int colon = root.indexOf(u':');
    xmlNodePtr rootNode = xmlNewDocNode(doc_, nullptr, NsXml(root.mid(colon + 1).toUtf8()), nullptr);
    xmlDocSetRootElement(doc_, rootNode);
    for (const auto& [prefix, uri] : namespaces) {
        const QByteArray p = prefix.toUtf8();
        ns_.append({prefix, xmlNewNs(rootNode, NsXml(uri.toUtf8()), prefix.isEmpty() ? nullptr : NsXml(p))});
    }
    QString local;
    // The root's own namespace comes last: a declaration needs the node to hang on, and Resolve
    // finds only what the loop has put in ns_.
    xmlSetNs(rootNode, Resolve(root, &local));
}

NsWriter::~NsWriter() {
    if (doc_) xmlFreeDoc(doc_);
}

xmlNsPtr NsWriter::Resolve(const QString& name, QString* local) const {
    const int colon = name.indexOf(u':');
    // A null QString equals an empty one in Qt, so an unprefixed name matches a default namespace
    // declared with either.
    const QString prefix = colon < 0 ? QString() : name.left(colon);
    *local = name.mid(colon + 1);
    for (const auto& [p, ns] : ns_)
        if (p == prefix) return ns;
    if (prefix.isEmpty()) return nullptr;
    throw XmlError(QStringLiteral("Undeclared namespace prefix in %1").arg(name));
}

Node NsWriter::Root() const { return Node(xmlDocGetRootElement(doc_)); }

Node NsWriter::Add(Node parent, const QString& name) {
    // Tested before the name is resolved, so a null parent gives a null node even when the prefix
    // is undeclared.
    if (parent.IsNull()) return Node();
    QString local;
    xmlNsPtr ns = Resolve(name, &local);
    return Node(xmlNewChild(parent.Raw(), ns, NsXml(local.toUtf8()), nullptr));
}

Node NsWriter::Add(Node parent, const QString& name, const QString& text) {
    if (parent.IsNull()) return Node();
    QString local;
    xmlNsPtr ns = Resolve(name, &local);
    // xmlNewTextChild escapes the content.
    return Node(xmlNewTextChild(parent.Raw(), ns, NsXml(local.toUtf8()), NsXml(Xml10Text(text).toUtf8())));
}

void NsWriter::SetAttribute(Node element, const QString& name, const QString& value) {
    if (element.IsNull()) return;
    QString local;
    xmlNsPtr ns = Resolve(name, &local);
    const QByteArray v = Xml10Text(value).toUtf8();
    // In XML the default namespace does not reach attributes, so an unprefixed one is set without
    // any, whatever Resolve found.
    if (name.contains(u':'))
        xmlSetNsProp(element.Raw(), ns, NsXml(local.toUtf8()), NsXml(v));
    else
        xmlSetProp(element.Raw(), NsXml(local.toUtf8()), NsXml(v));
}

QByteArray NsWriter::ToBytes() const {
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) throw XmlError(QStringLiteral("No memory for the XML document"));
    // Set before the save context is made, since libxml2 picks up the indent string there.
    xmlIndentTreeOutput = 1;
    xmlTreeIndentString = "  ";
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT);
    if (!save) {
        xmlBufferFree(buffer);
        throw XmlError(QStringLiteral("The XML document cannot be written"));
    }
    const long written = xmlSaveDoc(save, doc_);
    // Closing flushes the output into the buffer, so the buffer is read only after this. The
    // result of the save is kept in `written`, which lets both context and buffer be released
    // before the throw.
    xmlSaveClose(save);
    QByteArray out;
    if (written >= 0)
        out = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    if (written < 0) throw XmlError(QStringLiteral("The XML document cannot be written"));
    // Without an encoding libxml2 would write every non-ASCII character as a reference; the
    // declaration drops the name instead, UTF-8 being the default.
    const QByteArray named = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // Just a match at the very start is replaced, 38 bytes by 21; the same text further on stays.
    if (out.startsWith(named)) out.replace(0, named.size(), QByteArrayLiteral("<?xml version=\"1.0\"?>"));
    return out;
}

void NsWriter::SaveFile(const QString& path) const {
    const QByteArray data = ToBytes();
    // Written aside and renamed, so a failed write never leaves half a file under the name.
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure. Without a commit, QSaveFile
    // discards its temporary file and the existing one stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw XmlError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace xml
