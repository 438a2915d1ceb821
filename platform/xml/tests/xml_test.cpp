// Tests of the libxml2 layer: look-ups by local name in namespaced messages, refused and
// unexpanded DTD entities, the size cap, and the writer's exact output.
#include "platform/xml/xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using xml::Document;
using xml::GetNode;
using xml::Node;
using xml::Writer;
using xml::XmlError;

// A 301 as municipalities send it: everything in the message namespace through a prefix, the
// header's children through a default namespace re-declared on the way.
const char kPrefixed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<iWmo:Bericht xmlns:iWmo="http://www.istandaarden.nl/iwmo/3_2/wmo301/schema"
              xmlns:ct="http://www.istandaarden.nl/iwmo/3_2/basisschema/schema">
  <!-- a comment before the header -->
  <iWmo:Header>
    <iWmo:BerichtCode>414</iWmo:BerichtCode>
    <iWmo:BerichtVersie>3</iWmo:BerichtVersie>
    <BerichtSubversie xmlns="http://www.istandaarden.nl/iwmo/3_2/wmo301/schema">2</BerichtSubversie>
    <ct:Afzender code="0363">Gemeente &amp; co</ct:Afzender>
  </iWmo:Header>
  <iWmo:Client><iWmo:Bsn>999999990</iWmo:Bsn><iWmo:Naam><![CDATA[de <Vries>]]></iWmo:Naam></iWmo:Client>
  <iWmo:Client><iWmo:Bsn>123456782</iWmo:Bsn></iWmo:Client>
</iWmo:Bericht>)";

// The same element names as above without a single prefix and in another namespace, so a look-up
// that depended on either would fail on one of the two texts.
const char kDefaultNs[] = R"(<Bericht xmlns="urn:other"><Header><BerichtCode>416</BerichtCode></Header></Bericht>)";

TEST(XmlGetNode, FindsChildrenByLocalNameInAnyNamespace) {
    for (const char* text : {kPrefixed, kDefaultNs}) {
        SCOPED_TRACE(text);
        const Document doc = Document::Parse(text);
        const Node root = doc.Root();
        ASSERT_FALSE(root.IsNull());
        EXPECT_EQ(root.LocalName(), "Bericht");
        const Node code = GetNode(root, {"Header", "BerichtCode"});
        ASSERT_FALSE(code.IsNull());
        // Both texts pass through this line: the prefixed one carries 414, the other 416.
        EXPECT_TRUE(code.Text() == "414" || code.Text() == "416");
        EXPECT_EQ(GetNode(root, {}), root);                                     // empty path: root
        EXPECT_TRUE(GetNode(root, {"Header", "Ontbreekt"}).IsNull());          // missing step
        EXPECT_TRUE(GetNode(root, {"Ontbreekt", "BerichtCode"}).IsNull());     // walk stops
        EXPECT_TRUE(GetNode(Node(), {"Header"}).IsNull());                     // null root
    }
}

TEST(XmlGetNode, ReadsTextAttributesAndSiblings) {
    const Document doc = Document::Parse(kPrefixed);
    const Node root = doc.Root();
    EXPECT_EQ(root.Prefix(), "iWmo");
    EXPECT_EQ(root.NamespaceUri(), "http://www.istandaarden.nl/iwmo/3_2/wmo301/schema");
    // This element has no prefix but re-declares the default namespace; its siblings reach the
    // same namespace through iWmo.
    EXPECT_EQ(GetNode(root, {"Header", "BerichtSubversie"}).Text(), "2");  // default namespace
    const Node sender = GetNode(root, {"Header", "Afzender"});
    EXPECT_EQ(sender.Prefix(), "ct");
    EXPECT_EQ(sender.Text(), "Gemeente & co");
    EXPECT_EQ(sender.Attribute("code"), "0363");
    EXPECT_EQ(sender.Attribute("geen"), "");
    // Nodes compare by the libxml2 pointer they hold, so this proves it is the same element and
    // not just one with the same name.
    EXPECT_EQ(sender.Parent(), root.Child("Header"));

    const QList<Node> clients = root.Children("Client");
    // Fatal on purpose: the lines below index into the list.
    ASSERT_EQ(clients.size(), 2);
    EXPECT_EQ(clients[0].Child("Naam").Text(), "de <Vries>");             // CDATA
    // Line breaks and indentation between the elements are text nodes in the tree; NextSibling has
    // to step over them. After the last Client only such white space follows, hence the null
    // below.
    EXPECT_EQ(clients[0].NextSibling("Client"), clients[1]);
    EXPECT_TRUE(clients[1].NextSibling().IsNull());
    // One Header and two Clients; the white space between them is left out as well.
    EXPECT_EQ(root.Children().size(), 3);                                  // comment not counted
    // Above the document element libxml2 has the document node, which is not an element and so
    // must not come back as a parent.
    EXPECT_TRUE(root.Parent().IsNull());
}

TEST(XmlParse, RefusesAnyDocumentTypeAndReadsNoFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.filePath("geheim.txt");
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("GEHEIME-INHOUD");
    secret.close();
    // A file URL with reserved characters percent-encoded, so it can stand in a SYSTEM identifier
    // whatever the temporary folder is called.
    const QByteArray fileUrl = QUrl::fromLocalFile(secretPath).toEncoded();

    // Each entity refers ten times to the one before it. lol0 has 15 characters, so lol9 would
    // stand for 10^9 copies of it, 15 billion characters, from an input of well under two
    // kilobytes.
    QByteArray amplified = "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [\n<!ENTITY lol0 \"lollollollollol\">\n";
    for (int i = 1; i < 10; ++i)
        amplified += QStringLiteral("<!ENTITY lol%1 \"%2\">\n")
                         .arg(i)
                         .arg(QStringLiteral("&lol%1;").arg(i - 1).repeated(10))
                         .toUtf8();
    amplified += "]>\n<lolz>&lol9;</lolz>";
    const struct {
        const char* what;
        QByteArray text;
        // A piece of text the error must contain. Cases that leave it out expect the refusal of
        // the document type itself; the amplification case names another one because parsing
        // already fails there.
        const char* why = "DOCTYPE";
    } cases[] = {
        {"internal and external entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Bericht [\n  <!ENTITY intern \"UITGEBREID\">\n  <!ENTITY extern SYSTEM \"" +
             fileUrl + "\">\n  <!ATTLIST Header soort CDATA \"standaard\">\n]>\n"
                       "<Bericht><Header a=\"x&intern;y\">voor&intern;na|&extern;|</Header></Bericht>"},
        // libxml2 finds the loop in the document type first: refused all the same.
        {"entity amplification", amplified, "entity reference loop"},
        {"an external DTD only", "<!DOCTYPE Bericht SYSTEM \"" + fileUrl + "\"><Bericht/>"},
        {"an empty internal subset", "<!DOCTYPE Bericht []><Bericht/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain EXPECT_THROW would not show the message, and the reason for the refusal is part
        // of what is tested.
        try {
            Document::Parse(c.text);
            // Reached when Parse returned normally. It records a failure without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const XmlError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.why))) << e.Message().toStdString();
        }
    }
}

TEST(XmlParse, RefusesEmptyOversizedAndMalformedInput) {
    struct Case {
        const char* name;
        QByteArray data;
        // Passed to Parse as maxBytes. With the default cap a case has to fail on its content;
        // "over the cap" is well-formed, but its 3 + 100 + 4 = 107 bytes exceed the 50 allowed.
        qsizetype cap;
    };
    const Case cases[] = {
        {"empty", QByteArray(), xml::kMaxDocumentBytes},
        {"over the cap", QByteArray("<a>") + QByteArray(100, 'x') + "</a>", 50},
        {"unclosed", "<a><b></a>", xml::kMaxDocumentBytes},
        {"two roots", "<a/><b/>", xml::kMaxDocumentBytes},
        {"text only", "gewoon tekst", xml::kMaxDocumentBytes},
        {"undeclared entity", "<a>&onbekend;</a>", xml::kMaxDocumentBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Document::Parse(c.data, c.cap), XmlError);
    }
    // Exactly at the cap is accepted.
    const QByteArray exact = "<a>12345</a>";
    // The text is 3 + 5 + 4 = 12 bytes and the cap is 12 too: Parse refuses only what is larger.
    EXPECT_EQ(Document::Parse(exact, exact.size()).Root().Text(), "12345");
}

TEST(XmlParse, ParseFileRefusesMissingAndOversizedFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_THROW(Document::ParseFile(dir.filePath("geen.xml")), XmlError);
    QFile file(dir.filePath("groot.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kDefaultNs);
    file.close();
    // The same file is refused with a cap of 10 bytes and read with the default one on the next
    // line, so it is the size and not the content that fails here.
    EXPECT_THROW(Document::ParseFile(file.fileName(), 10), XmlError);
    EXPECT_EQ(GetNode(Document::ParseFile(file.fileName()).Root(), {"Header", "BerichtCode"}).Text(), "416");
}

TEST(XmlWriter, WritesTwoPrefixesIndentedUtf8) {
    // The root is put in the second namespace, although the declarations keep the order of the
    // arguments: ct first, then iWmo.
    Writer writer("Bericht", "ct", "http://example.nl/basisschema/schema", "iWmo", "http://example.nl/wmo302/schema",
                  Writer::Ns::Second);
    const Node header = writer.Add(writer.Root(), "Header", Writer::Ns::Second);
    writer.Add(header, "BerichtCode", "415", Writer::Ns::Second);
    writer.Add(header, "Naam", QStringLiteral("Cliënt & <zoon>"), Writer::Ns::First);
    // An empty text still gives the element a text node, so it is written as a start and an end
    // tag rather than as one self-closing tag.
    writer.Add(header, "Leeg", QString(), Writer::Ns::Second);
    const Node client = writer.Add(writer.Root(), "Client", Writer::Ns::Second);
    writer.SetAttribute(client, "nr", "1");
    writer.Add(client, "Bsn", "999999990", Writer::Ns::First);
    // A null parent yields a null node and adds nothing; the expected output below has no "Los".
    EXPECT_TRUE(writer.Add(Node(), "Los").IsNull());

    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<iWmo:Bericht xmlns:ct=\"http://example.nl/basisschema/schema\" "
        "xmlns:iWmo=\"http://example.nl/wmo302/schema\">\n"
        "  <iWmo:Header>\n"
        "    <iWmo:BerichtCode>415</iWmo:BerichtCode>\n"
        "    <ct:Naam>Cli\xC3\xAB" "nt &amp; &lt;zoon&gt;</ct:Naam>\n"
        "    <iWmo:Leeg></iWmo:Leeg>\n"
        "  </iWmo:Header>\n"
        "  <iWmo:Client nr=\"1\">\n"
        "    <ct:Bsn>999999990</ct:Bsn>\n"
        "  </iWmo:Client>\n"
        "</iWmo:Bericht>\n";
    // Compared as std::string, so a mismatch is shown as text.
    EXPECT_EQ(writer.ToBytes().toStdString(), expected.toStdString());

    // What the writer writes, the reader reads back.
    const Document back = Document::Parse(writer.ToBytes());
    // Reading back undoes the escaping: the text equals what was passed to Add, not what stands in
    // the bytes.
    EXPECT_EQ(GetNode(back.Root(), {"Header", "Naam"}).Text(), QStringLiteral("Cliënt & <zoon>"));
    EXPECT_EQ(GetNode(back.Root(), {"Header", "Naam"}).NamespaceUri(), "http://example.nl/basisschema/schema");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("bericht.xml");
    writer.SaveFile(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // ToBytes leaves the document as it is, so a second call gives the same bytes as the ones
    // saved.
    EXPECT_EQ(saved.readAll(), writer.ToBytes());
    // SaveFile does not create folders; a missing one makes the open fail.
    EXPECT_THROW(writer.SaveFile(dir.filePath("geen-map/bericht.xml")), XmlError);
}

}  // namespace
