// RTF in and out of a QTextDocument: the subset a rich edit of the system writes.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace ui::rtf {

// Whether the text is RTF markup (starts with "{\rtf", leading blanks allowed).
bool IsRtf(const QByteArray& data);
bool IsRtf(const QString& text);

// Replaces the document's content with the RTF's. Understood: paragraphs (\par, \pard), line
// breaks, tabs, bold, italic, underline, font size (\fs), font (\f with the font table), text
// colour (\cf with the colour table), alignment, left indent, bullets (\pn...\pnlvlblt, \ls) and
// numbered lists (\pnlvlbody, \pndec),
// \'hh (Windows-1252) and \u characters. Everything else (pictures, style sheets, document
// info, fields' instructions, unknown \* destinations) is skipped; malformed input never throws,
// it gives what could be read.
void Read(const QByteArray& data, QTextDocument& document);
// The same for RTF held as text (a database column): characters beyond Windows-1252 that a
// conversion put in the markup are read as themselves.
void Read(const QString& text, QTextDocument& document);
// The plain characters of an RTF text.
QString ToPlainText(const QByteArray& data);
QString ToPlainText(const QString& text);

// The document as RTF of the same subset, ANSI code page 1252 with \u for other characters.
QByteArray Write(const QTextDocument& document);

}  // namespace ui::rtf
