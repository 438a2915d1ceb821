// TFWordProcs: the Word document service. Works on one local .docx at a time through the DOCX
// engine (office::Document) instead of driving a word processor; "showing Word" opens the saved
// file with the desktop's program.
//
// One current local .docx on the DOCX engine; failures are logged "<TFWordProcs.op>: " and never
// shown. "Showing Word" saves and opens the file with the desktop's program; OpenDocRO protects the
// local copy inside and on disk, and TFCvsComProc::OpenFtpDocRO opens Word documents through it.
// The tests read every result with python3-docx (Debian's /usr/bin/python3) as an independent
// reader.
#pragma once

#include <QDate>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;

namespace office {
class Document;
}

// The parts an operation searches: the main text, every header, every footer.
enum TSection { DocSection, HeaderSection, FooterSection };

// Failures are written to the system log as "<TFWordProcs.op>: " + message and never shown;
// the only message is AddSignature's question. A binary .doc cannot be edited: opening it for
// editing fails (logged) and leaves the previous document current. Tables are passed as their
// number (1-based, top-level tables of the main text in document order); 0 is no table.
// Markers match exactly, case included. Values may have any length; control characters other
// than tab and line break are dropped, line breaks become breaks.
class TFWordProcs : public QObject {
    Q_OBJECT
public:
    explicit TFWordProcs(QObject* parent = nullptr);
    ~TFWordProcs() override;

    // --- document ---
    // Makes the file the current document (the previous one is dropped unsaved); Visible opens
    // it with the desktop's program as well.
    void OpenDocRW(const QString& DocName, bool Visible);
    // The file (a local copy) gets read-only protection in its settings part and read-only file
    // mode, and becomes the current document, which is never saved. Visible opens it with the
    // desktop's program. A binary .doc is only made read-only on disk.
    void OpenDocRO(const QString& DocName, bool Visible);
    // A new empty document without a file until SaveAsDoc.
    void NewDoc(bool Visible);
    // Visible: saves pending changes and opens the file with the desktop's program. Hiding a
    // desktop program is not possible: false does nothing.
    void ShowAllDoc(bool Visible);
    void CloseDoc(bool Save);
    void SaveDoc();
    void SaveAsDoc(const QString& FileName);
    QString GetDocName() const;  // the file name without folder, "" without a file
    QString GetDocPath() const;  // the full path, "" without a file
    bool HasDoc() const;

    // --- legacy form fields, numbered from 1 in document order ---
    // Text field: the result becomes Str; check box: checked unless Str is "0". Throws
    // office::DocxError (no document, no such field) to the caller.
    void SetField(int Index, const QString& Str);
    void SetTextField(int Index, const QString& Str);
    void SetCheckBox(int Index, bool Checked);
    void DeleteField(int Index);
    // The picture file as the inline result of text field Index; Width/Height in points, 0 keeps
    // the picture's own size (aspect kept when one of them is 0).
    void SetFileImgField(int Index, const QString& Filename, int Width, int Height);
    void SetImgField(int Index, const QImage& Sign, int Width, int Height);
    void SetImgField(int Index, QLabel* Sign, int Width, int Height);

    // --- markers ---
    // The first occurrence in each part (body, each header, each footer) becomes Str. True.
    bool ReplaceTextOnce(const QString& TextMarker, const QString& Str, TSection SectionType);
    // Every occurrence; true when the parts were searched without error.
    bool ReplaceAllText(const QString& TextMarker, const QString& Str, TSection SectionType);
    // WdReplace 1: once per part, 2: all. False on error.
    bool ReplaceTxt(const QString& TextMarker, const QString& Str, TSection SectionType, unsigned WdReplace);
    // Per occurrence of BTag the text up to the next ETag, in document order per list.
    void FindTags(QChar BTag, QChar ETag, QStringList& DocList, QStringList& HeaderList, QStringList& FooterList);
    // Every occurrence becomes the picture, ImgWidth points wide (200 when 0), aspect kept; true
    // when at least one was replaced.
    bool ReplaceAllImage(const QString& TextMarker, const QImage& Img, TSection SectionType, int ImgWidth);
    bool ReplaceAllImage(const QString& TextMarker, QLabel* Img, TSection SectionType, int ImgWidth);
    // The first occurrence in the main text, the picture at its own size.
    bool ReplaceImage(const QString& TextMarker, const QImage& Img, int ImgWidth);
    bool ReplaceImage(const QString& TextMarker, QLabel* Img, int ImgWidth);
    // The main text from the start of the first BStr to the end of the first EStr stands Times
    // times in succession (also over paragraphs). The user's clipboard is not used.
    bool CopyRegion(const QString& BStr, const QString& EStr, int Times);
    bool ContainsText(const QString& Str);

    // --- tables ---
    int GetTableCount();
    int GetTable(int TableNr);  // TableNr when it exists, else 0
    // The table holding the bookmark; 1 when the bookmark or the table is missing.
    int GetTableByBookMark(const QString& Bookmark);
    int GetRowCount(int Table1);
    int GetColCount(int Table1);
    // The cell's text only (paragraphs joined by "\r"); "" on any error or for table 0.
    QString GetTableCell(int Table1, int Row, int Col);
    bool SetTableCell(int Table1, int Row, int Col, const QString& Str);
    int InsertRow(int Table1);  // the new row's index, 0 on error
    // A new row above Index with the texts (and formatting) of the row that is now Index + 1.
    bool CopyRow(int Table1, int Index);
    void SetColWidth(int Table1, int Column, int Width);  // points
    void SetCellBold(int Table1, int Row, int Col, bool Bold);
    // Word colour indexes (0 automatic, 1 black, 2 blue ... 16 grey 25 %).
    void SetCellColor(int Table1, int Row, int Column, int BackgroundColor, int ForegroundColor);
    // Word border codes: -1 top, -2 left, -3 bottom, -4 right.
    void SetCellBorder(int Table1, int Row, int Column, int Border, bool Visible);
    void ClearBorder(int Table1, int Row, int Col);
    void SetCellBorderDouble(int Table1, int Row, int Column, int Border, bool Visible);
    // Word paragraph alignment: 0 left, 1 centre, 2 right, 3 justified.
    void SetCellAlignment(int Table1, int Row, int Column, int Alignment);

    // --- signature block ---
    // Opens DocName for editing; when it already holds "Ondertekend door: " the user is asked
    // whether to sign again ("Nee": closed unchanged, false). Otherwise the block is added and
    // the file saved; true only when the save succeeded.
    bool AddSignature(const QString& DocName, const QString& Naam, const QDate& Datum, const QImage& Sign, int Width,
                      int Height);
    bool AddSignature(const QString& DocName, const QString& Naam, const QDate& Datum, QLabel* Sign, int Width,
                      int Height);
    // On the current document, only when Naam is not empty: two empty lines, "Ondertekend door: "
    // + Naam, "Datum: " + dd-mm-yyyy, "Handtekening:", the picture and an empty line.
    void AddSign(const QString& DocName, const QString& Naam, const QDate& Datum, const QImage& Sign, int Width,
                 int Height);

    static QString SignedQuestion();
    static QString ColorOfIndex(int index);  // "RRGGBB" or "auto"

private:
    void Log(const QString& op, const QString& message) const;
    office::Document& Doc();  // throws without a current document
    bool Save(const QString& op);

    std::unique_ptr<office::Document> doc_;
    QString path_;
    bool readOnly_ = false;
    bool signOk_ = true;
};

extern TFWordProcs* FWordProcs;
// The single instance, created on first use where the program block has not made it.
TFWordProcs* WordProcs();
