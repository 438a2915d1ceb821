// office::Document: a .docx file opened for editing: markers, legacy form fields, pictures,
// tables, repeated regions and read-only protection, saved so that word processors open it.
//
// Markers split over runs, proofing marks, bookmarks and revision marks are replaced on an exact
// match (values escaped, control characters dropped, blanks kept, breaks as breaks); legacy form
// fields are filled by number; PNG/JPEG pictures are embedded (media part, relationship, content
// type); tables edited; a region repeated over paragraphs in place. A save goes to a temporary file
// moved over the target.
#pragma once

#include "platform/office/docx_package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QImage;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace office {

// The parts an operation works on: the main text, every header, every footer.
enum class Story { Body, Headers, Footers };

// A picture to embed: the bytes as stored (PNG or JPEG) and its own size.
struct Picture {
    QByteArray data;
    QString extension;    // "png" or "jpeg"
    int widthPx = 0;
    int heightPx = 0;
    double widthPt = 0;   // own size at the picture's resolution (96 dpi when it has none)
    double heightPt = 0;

    // PNG and JPEG bytes are kept as they are; any other readable picture becomes PNG.
    static Picture FromBytes(const QByteArray& bytes);  // throws on unreadable data
    static Picture FromFile(const QString& path);       // throws
    static Picture FromImage(const QImage& image);       // as PNG; throws on a null picture
};

enum class FieldKind { Text, CheckBox, DropDown };
enum class Border { Top, Left, Bottom, Right };
enum class Alignment { Left, Center, Right, Justify };

// Every operation throws DocxError on failure; a failed operation changes nothing that a later
// Save would write wrongly. Tables, rows, columns and form fields count from 1.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void Open(const QString& path);
    // A new, empty document (one empty paragraph, A4 page).
    void CreateEmpty();
    void Save(const QString& path);
    bool IsOpen() const { return open_; }
    bool Modified() const { return modified_; }

    // --- text ---
    // Replaces the marker (matched exactly, case included, also when split over runs, proofing
    // marks, bookmarks or revision marks) by the value: the first occurrence in each part, or all.
    // The value takes the formatting of the run where the marker began; tabs and line breaks
    // become tabs and breaks, other control characters are dropped. The number replaced.
    int Replace(const QString& marker, const QString& value, Story story, bool all);
    // Every text between a begin and the next end character, per occurrence of the begin
    // character, in document order; paragraphs are joined by "\r".
    QStringList CollectTags(QChar begin, QChar end, Story story);
    bool Contains(const QString& text, Story story);
    // The text of the parts, paragraphs joined by "\r".
    QString Text(Story story);
    // Replaces the marker by the inline picture at widthPt points (aspect kept), or at its own
    // size when widthPt is 0. The number replaced.
    int ReplaceWithPicture(const QString& marker, const Picture& picture, Story story, bool all, double widthPt);
    // Repeats the body text from the start of the first `begin` to the end of the first `end`
    // (which may lie in a later paragraph of the same story) `times` times in place.
    void RepeatRegion(const QString& begin, const QString& end, int times);

    // --- legacy form fields of the main text, in document order ---
    int FormFieldCount();
    FieldKind FormFieldKind(int index);
    QString FormFieldText(int index);
    bool FormFieldChecked(int index);
    void SetFormFieldText(int index, const QString& text);
    void SetFormFieldChecked(int index, bool checked);
    void DeleteFormField(int index);
    // widthPt/heightPt 0 take the picture's own size for that side (aspect kept when one is 0).
    void SetFormFieldPicture(int index, const Picture& picture, double widthPt, double heightPt);

    // --- tables of the main text (top level, document order) ---
    int TableCount();
    // The table holding the bookmark, or the first table inside its range; 0 when none.
    int TableOfBookmark(const QString& name);
    int RowCount(int table);
    int ColumnCount(int table);
    // The cell's paragraphs joined by "\r" (no end-of-cell characters).
    QString CellText(int table, int row, int column);
    // "\r" (not followed by "\n") starts a new paragraph of the cell; the first run's
    // formatting is kept.
    void SetCellText(int table, int row, int column, const QString& text);
    // A copy of the last row with empty cells; the new row count.
    int AppendRow(int table);
    // A copy of row `row` is inserted above it.
    void CopyRow(int table, int row);
    void SetColumnWidth(int table, int column, double widthPt);
    void SetCellBold(int table, int row, int column, bool bold);
    // Colours as "RRGGBB" or "auto"; an empty text leaves that colour alone.
    void SetCellShading(int table, int row, int column, const QString& fill, const QString& textColor);
    void SetCellBorder(int table, int row, int column, Border border, bool visible, bool doubleLine);
    void SetCellAlignment(int table, int row, int column, Alignment alignment);

    // --- appending to the main text ---
    void AppendParagraph(const QString& text);
    // widthPt/heightPt as SetFormFieldPicture.
    void AppendPictureParagraph(const Picture& picture, double widthPt, double heightPt);

    // Protects against every change but reading (no password) in the settings part.
    void ProtectReadOnly();
    bool IsProtectedReadOnly();

private:
    struct Impl;
    // Every operation begins here: the document must be open. The paragraph texts kept for a run
    // of replacements are dropped by any other operation, which may change the paragraphs.
    void Begin(bool replacing = false);

    std::unique_ptr<Impl> d;
    bool open_ = false;
    bool modified_ = false;
};

}  // namespace office
