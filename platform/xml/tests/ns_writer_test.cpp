// The many-namespace writer: prefixes resolved, attributes in their namespace, a declaration
// without encoding and UTF-8 text as it is; an undeclared prefix is refused.
#include "platform/xml/ns_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(NsWriterTest, WritesPrefixedElementsAndRefusesUnknownPrefixes) {
    xml::NsWriter w("Invoice", {{QString(), "urn:doc"}, {"cbc", "urn:cbc"}, {"xsi", "http://www.w3.org/2001/XMLSchema-instance"}});
    w.SetAttribute(w.Root(), "xsi:schemaLocation", "urn:doc doc.xsd");
    // The two bytes C3 A9 are one UTF-8 character and must come out unchanged, while & and < are
    // escaped.
    xml::Node id = w.Add(w.Root(), "cbc:ID", QString::fromUtf8("Caf\xc3\xa9 & <1>"));
    w.SetAttribute(id, "schemeID", "0106");
    w.Add(w.Root(), "Plain");
    // The prefix is resolved before a node is made, so the refused call leaves no trace in the
    // output compared below.
    EXPECT_THROW(w.Add(w.Root(), "cac:Party"), xml::XmlError);
    const QByteArray out = w.ToBytes();
    EXPECT_EQ(out,
              "<?xml version=\"1.0\"?>\n"
              "<Invoice xmlns=\"urn:doc\" xmlns:cbc=\"urn:cbc\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:doc doc.xsd\">\n"
              "  <cbc:ID schemeID=\"0106\">Caf\xc3\xa9 &amp; &lt;1&gt;</cbc:ID>\n"
              "  <Plain/>\n"
              "</Invoice>\n");
    const xml::Document doc = xml::Document::Parse(out);
    // Child ignores prefixes, so the namespace is checked separately; the unprefixed "Plain" must
    // have landed in the default one.
    EXPECT_EQ(doc.Root().Child("ID").NamespaceUri(), "urn:cbc");
    EXPECT_EQ(doc.Root().Child("Plain").NamespaceUri(), "urn:doc");
}

TEST(NsWriterTest, AFileThatCannotBeWrittenThrows) {
    xml::NsWriter w("a", {{QString(), "urn:a"}});
    // The folder does not exist, so opening the file already fails and SaveFile turns that into an
    // XmlError.
    EXPECT_THROW(w.SaveFile("/nonexistent-folder/x/a.xml"), xml::XmlError);
}

}  // namespace
