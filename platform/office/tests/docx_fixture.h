// Test documents written the way a word processor writes them (namespaces, revision ids, proofing
// marks, bookmarks, legacy form fields, settings and style parts), and a ZIP writer for them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

namespace docxtest {

using Parts = QList<QPair<QString, QByteArray>>;

// Writes the parts, in order, as a ZIP; false when that fails.
inline bool WriteZip(const QString& path, const Parts& parts) {
    // The order of `parts` becomes the order of entries in the archive. An empty `data` still
    // gives an entry, of size zero.
    int code = 0;
    const QByteArray name = path.toLocal8Bit();
    // ZIP_TRUNCATE makes libzip ignore whatever archive is already at `path`, so entries of an
    // earlier fixture don't mix with these. ZIP_CREATE lets the path be new.
    zip_t* za = zip_open(name.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return false;
    for (const auto& [entry, data] : parts) {
        // The last argument 0 means libzip neither copies nor frees the bytes; it reads them in
        // zip_close. They belong to `parts`, which the caller keeps alive for the whole call. A
        // buffer made inside the loop would be gone by the time it is read.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        // Without ZIP_FL_OVERWRITE, adding a name that is already in the archive fails, so two
        // parts with the same path make the whole write return false.
        if (!src || zip_file_add(za, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // Discarding drops the pending entries without writing, so a failure halfway leaves no
            // partial archive.
            zip_discard(za);
            return false;
        }
    }
    // Entries are only queued until this call, which compresses and writes them. A full disk or an
    // unwritable target therefore shows up here, not in the loop.
    return zip_close(za) == 0;
}

// Attributes for a root element, without a space in front or a ">" behind; each user supplies
// both. A prefix named in mc:Ignorable must be declared on or above that element, so w14, w15 and
// wp14 can't be dropped from the list alone. P() also relies on w14 for its paragraph ids.
inline const char* kDocNs =
    "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
    "xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\" "
    "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
    "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" mc:Ignorable=\"w14 w15 wp14\"";

// Nothing may come before an XML declaration, so this is applied once, to a complete part with a
// single root element, never to a fragment that is still to be joined to others.
inline QByteArray Xml(const QByteArray& body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") + body;
}

// A paragraph as Word writes plain text: revision ids and one run.
inline QByteArray P(const QByteArray& text, const QByteArray& id = "1A2B3C4D") {
    // `text` goes in unescaped: a caller that wants "<" or "&" in the text passes the entity.
    // xml:space="preserve" keeps spaces at the ends of the text. An empty text still gives a
    // paragraph with one run and an empty w:t.
    return "<w:p w14:paraId=\"" + id + "\" w14:textId=\"77777777\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\">"
           "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A table cell of the given width (twips) holding runs.
inline QByteArray Tc(const QByteArray& runs, int width = 4531) {
    // A cell must contain a paragraph, so one is written even for empty `runs`: Tc("") gives a
    // valid empty cell. `runs` may hold anything allowed inside a paragraph, such as bookmark
    // marks around a run. The default width equals the grid columns in FormDocument(); change them
    // together.
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/></w:tcPr>"
           "<w:p w:rsidR=\"00B2C3D4\" w:rsidRDefault=\"00B2C3D4\">" + runs + "</w:p></w:tc>";
}
// Like P(), this takes text that is already escaped. Preserved spaces matter here because runs are
// joined: "Regel " followed by a run "[nr]" must read "Regel [nr]", not "Regel[nr]".
inline QByteArray R(const QByteArray& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }

// A legacy text form field (FORMTEXT) with Word's five-space default result.
inline QByteArray TextField(const QByteArray& name) {
    // A field is a sequence of runs, not one element: begin (with the form data), instruction,
    // separate, result, end. What stands between separate and end is the value on show, so this
    // order can't change. The result is five U+2002 en spaces of three UTF-8 bytes each, 15 bytes
    // in all, and does not match five ASCII spaces. The "<" after the last \x82 ends that escape;
    // a hex digit there would be taken into it.
    return "<w:bookmarkStart w:id=\"20\" w:name=\"" + name + "\"/>"
           "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name + "\"/><w:enabled/>"
           "<w:calcOnExit w:val=\"0\"/><w:textInput/></w:ffData></w:fldChar></w:r>"
           "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
           "<w:r><w:rPr><w:noProof/></w:rPr><w:t>\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82</w:t></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"20\"/>";
}
// A legacy check box (FORMCHECKBOX); `checked` writes Word's <w:checked/>.
inline QByteArray CheckBox(const QByteArray& name, bool checked) {
    // The state is in the form data, not in a result: nothing stands between separate and end.
    // w:default is 0 in both cases, so an unchecked box is one without w:checked, and a reader has
    // to fall back to the default. Unlike TextField(), no bookmark surrounds the field.
    return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name + "\"/><w:enabled/>"
           "<w:calcOnExit w:val=\"0\"/><w:checkBox><w:sizeAuto/><w:default w:val=\"0\"/>" +
           QByteArray(checked ? "<w:checked/>" : "") +
           "</w:checkBox></w:ffData></w:fldChar></w:r>"
           "<w:r><w:instrText xml:space=\"preserve\"> FORMCHECKBOX </w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// The main document of the form fixture, in this order:
//  1 "Naam: {naam}", the marker over three runs ("{na" bold, "a" bold italic inside an insertion,
//    "m}" bold) with a proofing mark and a bookmark between them
//  2 "Anders: {Naam}" (another marker, by case)
//  3 "Opmerking: {opm}."
//  4 "Veld: " text field 1, " Ja: " check box 2 (unchecked), " Nee: " check box 3 (checked),
//    " Extra: " text field 4
//  5 the table "tabel" (bookmark in its first cell): "Datum"|"Omschrijving",
//    "{[datum]"|"[oms]]}", "Totaal"|"" with a grid of two columns
//  6 "{<regels>Regel [nr]" and 7 "met tekst</regels>}": a region over two paragraphs
//  8 "Logo: {logo} einde"
//  the section names header1.xml (rId8) and footer1.xml (rId9)
inline QByteArray FormDocument() {
    QByteArray body;
    // Joined in document order the runs give "Naam: " + "{na" + "a" + "m}" = "Naam: {naam}". No
    // single w:t holds the marker, and its middle run is one level deeper, inside w:ins, so a
    // search per run or among the direct children of w:p misses it. The _GoBack bookmark is empty
    // and adds no text.
    body += "<w:p w14:paraId=\"0F1E2D3C\" w14:textId=\"0F1E2D3C\" w:rsidR=\"00C4D5E6\" w:rsidRDefault=\"00C4D5E6\">"
            "<w:pPr><w:rPr><w:lang w:val=\"nl-NL\"/></w:rPr></w:pPr>"
            "<w:r><w:rPr><w:lang w:val=\"nl-NL\"/></w:rPr><w:t xml:space=\"preserve\">Naam: </w:t></w:r>"
            "<w:proofErr w:type=\"spellStart\"/>"
            "<w:r w:rsidR=\"00F1E2D3\"><w:rPr><w:b/><w:lang w:val=\"nl-NL\"/></w:rPr><w:t>{na</w:t></w:r>"
            "<w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/>"
            "<w:ins w:id=\"1\" w:author=\"Medewerker\" w:date=\"2024-03-01T10:00:00Z\">"
            "<w:r w:rsidR=\"00E1F2A3\"><w:rPr><w:b/><w:i/><w:lang w:val=\"nl-NL\"/></w:rPr><w:t>a</w:t></w:r></w:ins>"
            "<w:r><w:rPr><w:b/><w:lang w:val=\"nl-NL\"/></w:rPr><w:t>m}</w:t></w:r>"
            "<w:proofErr w:type=\"spellEnd\"/></w:p>";
    // The marker lies within one run here, the plain counterpart of the split one above.
    body += P("Anders: {Naam}", "11111111");
    body += P("Opmerking: {opm}.", "22222222");
    // All four fields share one paragraph and are numbered by their position in it, text and check
    // boxes together: Tekst1 is 1, Selectievakje1 is 2, Selectievakje2 is 3, Tekst2 is 4. Adding a
    // field in between shifts the later numbers.
    body += "<w:p w:rsidR=\"00D1D2D3\" w:rsidRDefault=\"00D1D2D3\">" + R("Veld: ") + TextField("Tekst1") + R(" Ja: ") +
            CheckBox("Selectievakje1", false) + R(" Nee: ") + CheckBox("Selectievakje2", true) + R(" Extra: ") +
            TextField("Tekst2") + "</w:p>";
    // The repeating row is marked across cells: "{" opens in the first cell and "}" closes in the
    // second, so neither cell holds a balanced marker by itself. The second cell is split once
    // more, "[oms" + "]]}" = "[oms]]}". The header row above and the "Totaal" row below are
    // outside the braces. The bookmark "tabel" covers only the text of the first cell, so finding
    // the table from it means going up from the cell.
    body += "<w:tbl><w:tblPr><w:tblStyle w:val=\"Tabelraster\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
            "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" "
            "w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4531\"/><w:gridCol w:w=\"4531\"/>"
            "</w:tblGrid>"
            "<w:tr w:rsidR=\"00A0A0A0\" w14:paraId=\"3A3A3A3A\" w14:textId=\"3A3A3A3A\">" +
            Tc("<w:bookmarkStart w:id=\"2\" w:name=\"tabel\"/>" + R("Datum") + "<w:bookmarkEnd w:id=\"2\"/>") +
            Tc(R("Omschrijving")) + "</w:tr>"
            "<w:tr w:rsidR=\"00A0A0A1\">" + Tc(R("{[datum]")) + Tc("<w:r><w:t>[oms</w:t></w:r><w:r><w:t>]]}</w:t></w:r>") +
            "</w:tr><w:tr w:rsidR=\"00A0A0A2\">" + Tc(R("Totaal")) + Tc("") + "</w:tr></w:tbl>";
    // The angle brackets are text, not markup, hence &lt; and &gt;; unescaped they would become an
    // element and break the part. The italic [nr] is a run of its own, with formatting that
    // differs from the text before it.
    body += "<w:p w:rsidR=\"00E0E0E0\" w:rsidRDefault=\"00E0E0E0\"><w:pPr><w:pStyle w:val=\"Lijstalinea\"/></w:pPr>" +
            R("{&lt;regels&gt;Regel ") + "<w:r><w:rPr><w:i/></w:rPr><w:t>[nr]</w:t></w:r></w:p>";
    // The closing tag is split inside itself: "met tekst</regels" + ">}". Together with the
    // paragraph above, the region starts in one w:p and ends in the next.
    body += "<w:p w:rsidR=\"00E0E0E1\" w:rsidRDefault=\"00E0E0E1\">" + R("met tekst&lt;/regels") + R("&gt;}") + "</w:p>";
    // The marker has text on both sides within one run, so putting something else than text in its
    // place means splitting that run.
    body += P("Logo: {logo} einde", "33333333");
    // The section properties must be the last child of w:body, so new content goes above this.
    // rId8 and rId9 are looked up in word/_rels/document.xml.rels, which WordParts() writes. Sizes
    // are in twips: the text width is 11906 - 2 * 1417 = 9072, and the table's two columns of 4531
    // take 9062 of it.
    body += "<w:sectPr w:rsidR=\"00A1B2C3\"><w:headerReference w:type=\"default\" r:id=\"rId8\"/>"
            "<w:footerReference w:type=\"default\" r:id=\"rId9\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
            "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" "
            "w:footer=\"708\" w:gutter=\"0\"/><w:cols w:space=\"708\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>";
    // The explicit QByteArray is needed because a literal and kDocNs are both plain pointers,
    // which can't be added.
    return Xml(QByteArray("<w:document ") + kDocNs + "><w:body>" + body + "</w:body></w:document>");
}

// `root` is the local name, "hdr" or "ftr", and is used for both the opening and the closing tag.
// `paragraphs` must hold at least one block, as the format doesn't allow an empty header or
// footer; WriteBody() passes P("") for that reason.
inline QByteArray HeaderFooter(const char* root, const QByteArray& paragraphs) {
    return Xml(QByteArray("<w:") + root + " " + kDocNs + ">" + paragraphs + "</w:" + root + ">");
}

// Every part of a document as Word 2016 saves it; `document` is the main part.
inline Parts WordParts(const QByteArray& document, const QByteArray& header, const QByteArray& footer) {
    // The arguments differ in form: `document` is a finished part, declaration and root included,
    // while `header` and `footer` are bare paragraphs that get their root here. The parts refer to
    // each other by name, so adding or renaming one means changing its entry, its content type and
    // its relationship together.
    Parts parts;
    // The eight overrides cover the parts other than this one and the two .rels files, which go by
    // the extension default. Part names here start with "/", the ZIP entry names do not:
    // "/word/styles.xml" is the entry "word/styles.xml".
    parts << qMakePair(QStringLiteral("[Content_Types].xml"),
                       Xml("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                           "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                           "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                           "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                           "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                           "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
                           "<Override PartName=\"/word/fontTable.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>"
                           "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                           "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                           "</Types>"));
    // Readers start here: the main part is found by the relationship type ending in
    // officeDocument, not by its id or position, and it is listed last. Targets are relative to
    // the root of the package.
    parts << qMakePair(QStringLiteral("_rels/.rels"),
                       Xml("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                           "</Relationships>"));
    parts << qMakePair(QStringLiteral("word/document.xml"), document);
    // Targets are relative to word/, so "header1.xml" means word/header1.xml. Ids count per .rels
    // file: rId3 is the settings part here and docProps/app.xml in the package relationships. rId8
    // and rId9 must match the references in the section properties of both FormDocument() and
    // WriteBody().
    parts << qMakePair(QStringLiteral("word/_rels/document.xml.rels"),
                       Xml("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
                           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
                           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                           "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
                           "<Relationship Id=\"rId10\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable\" Target=\"fontTable.xml\"/>"
                           "</Relationships>"));
    parts << qMakePair(QStringLiteral("word/header1.xml"), HeaderFooter("hdr", header));
    parts << qMakePair(QStringLiteral("word/footer1.xml"), HeaderFooter("ftr", footer));
    // Paragraphs and tables refer to a style by w:styleId, which is localized here, while w:name
    // keeps the built-in English name: "Lijstalinea" is "List Paragraph". Code that looks for a
    // style has to know which of the two it has. w:sz counts half points, so 22 is 11 pt.
    parts << qMakePair(QStringLiteral("word/styles.xml"),
                       Xml("<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                           "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\"/>"
                           "<w:sz w:val=\"22\"/><w:lang w:val=\"nl-NL\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standaard\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
                           "<w:style w:type=\"paragraph\" w:styleId=\"Lijstalinea\"><w:name w:val=\"List Paragraph\"/>"
                           "<w:basedOn w:val=\"Standaard\"/><w:pPr><w:ind w:left=\"720\"/></w:pPr></w:style>"
                           "<w:style w:type=\"table\" w:styleId=\"Tabelraster\"><w:name w:val=\"Table Grid\"/>"
                           "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                           "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style>"
                           "</w:styles>"));
    // The decimal symbol is a comma and the list separator a semicolon, in line with the nl-NL
    // language of the text. The rsid listed is the one that P() puts on its paragraphs.
    parts << qMakePair(QStringLiteral("word/settings.xml"),
                       Xml("<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                           "<w:zoom w:percent=\"100\"/><w:proofState w:spelling=\"clean\" w:grammar=\"clean\"/>"
                           "<w:defaultTabStop w:val=\"708\"/><w:hyphenationZone w:val=\"425\"/>"
                           "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
                           "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
                           "<w:rsids><w:rsidRoot w:val=\"00A1B2C3\"/><w:rsid w:val=\"00A1B2C3\"/></w:rsids>"
                           "<w:themeFontLang w:val=\"nl-NL\"/><w:decimalSymbol w:val=\",\"/><w:listSeparator w:val=\";\"/>"
                           "</w:settings>"));
    parts << qMakePair(QStringLiteral("word/fontTable.xml"),
                       Xml("<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                           "<w:font w:name=\"Calibri\"><w:panose1 w:val=\"020F0502020204030204\"/><w:charset w:val=\"00\"/>"
                           "<w:family w:val=\"swiss\"/><w:pitch w:val=\"variable\"/></w:font></w:fonts>"));
    // xsi:type on dcterms:created is required by the package format, and its value is a prefixed
    // name, so both the xsi and the dcterms declarations must stay.
    parts << qMakePair(QStringLiteral("docProps/core.xml"),
                       Xml("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>Formulier</dc:title>"
                           "<dc:creator>Medewerker</dc:creator><cp:revision>3</cp:revision>"
                           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-01T09:00:00Z</dcterms:created></cp:coreProperties>"));
    parts << qMakePair(QStringLiteral("docProps/app.xml"),
                       Xml("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                           "<Template>Normal.dotm</Template><Application>Microsoft Office Word</Application></Properties>"));
    return parts;
}

// The form fixture: header "Kop {kop}", footer "Voet {voet} pagina" with a PAGE field.
inline Parts FormParts() {
    // Written out by hand because P() makes a single run. PAGE has the same begin, separate and
    // end marks as the form fields but no w:ffData, which is what tells it apart from them. The
    // "1" is the stored result, so the joined text reads "Voet {voet} pagina 1".
    const QByteArray footer = "<w:p w:rsidR=\"00F0F0F0\" w:rsidRDefault=\"00F0F0F0\"><w:pPr><w:pStyle w:val=\"Voettekst\"/></w:pPr>" +
                              R("Voet {voet} pagina ") +
                              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    // The markers {kop} and {voet} occur only in the header and footer parts, so code that reads
    // just word/document.xml doesn't see them.
    return WordParts(FormDocument(), P("Kop {kop}", "44444444"), footer);
}

inline bool WriteForm(const QString& path) { return WriteZip(path, FormParts()); }

// A document whose body holds only these paragraphs (already XML), with an empty header and footer.
inline bool WriteBody(const QString& path, const QByteArray& paragraphs) {
    // `paragraphs` goes in unchecked, so it must be well-formed and may use only prefixes declared
    // in kDocNs. An empty value leaves a body with just the section properties. Those still refer
    // to rId8 and rId9, because WordParts() writes both parts in any case.
    const QByteArray doc = Xml(QByteArray("<w:document ") + kDocNs + "><w:body>" + paragraphs +
                               "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId8\"/>"
                               "<w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
                               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
    return WriteZip(path, WordParts(doc, P(""), P("")));
}

// The first bytes of a binary Word 97-2003 document.
inline QByteArray BinaryDoc() {
    // The length is given so that exactly the eight signature bytes are taken, without the
    // literal's terminating zero.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // 8 + 504 = 512 bytes, the size of a compound file header. Past the signature it is all zeros,
    // so the format can be recognized from the start of the data but there is no document to read.
    bytes += QByteArray(504, '\0');
    return bytes;
}

}  // namespace docxtest
