// TFWordProcs: the Word document service on the DOCX engine.
#include "documents/office/word_procs.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/office/docx_document.h"
#include "platform/sys/documents.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include <exception>

// Keeps at most one office::Document current in doc_, with path_ and readOnly_ describing it, and
// forwards field, marker, table and signature work to it. OpenDocRW, OpenDocRO and NewDoc fill
// these three members together, CloseDoc and SaveAsDoc empty them, and the operations in between
// reach the document through Doc(), which throws when there is none. SetField lets exceptions out
// to its caller; the other editing methods catch them and report through the log or their return
// value. Changes live in memory until Save or SaveAsDoc writes them, and AddSignature runs the
// whole cycle of opening, adding, saving and closing in one call.
TFWordProcs* FWordProcs = nullptr;

TFWordProcs* WordProcs() {
    if (!FWordProcs) FWordProcs = new TFWordProcs;
    return FWordProcs;
}

namespace {

// DocSection and any value outside the enum both end at Body. There is no default label, so a
// compiler can warn when a new TSection value is not handled here.
office::Story StoryOf(TSection section) {
    switch (section) {
        case HeaderSection: return office::Story::Headers;
        case FooterSection: return office::Story::Footers;
        case DocSection: break;
    }
    return office::Story::Body;
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A null label, or one without a pixmap, gives a null QImage. AddSign relies on that to leave the
// picture out.
QImage ImageOf(QLabel* label) { return label ? label->pixmap().toImage() : QImage(); }

// Only the part after the last dot counts: "brief.v2.DOC" is a binary document, "brief.docx" is
// not.
bool IsBinaryDoc(const QString& path) { return QFileInfo(path).suffix().compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0; }

// Word's border codes.
bool BorderOf(int code, office::Border& border) {
    switch (code) {
        case -1: border = office::Border::Top; return true;
        case -2: border = office::Border::Left; return true;
        case -3: border = office::Border::Bottom; return true;
        case -4: border = office::Border::Right; return true;
        // border is left untouched here, and both callers pass it in uninitialised, so they have
        // to test the result before using it.
        default: return false;
    }
}

}  // namespace

TFWordProcs::TFWordProcs(QObject* parent) : QObject(parent) {}
TFWordProcs::~TFWordProcs() = default;

QString TFWordProcs::SignedQuestion() {
    return QStringLiteral("Aan dit document is al een handtekening toegevoegd. Nogmaals een handtekening toevoegen?");
}

QString TFWordProcs::ColorOfIndex(int index) {
    static const char* const colors[] = {"auto",   "000000", "0000FF", "00FFFF", "00FF00", "FF00FF",
                                         "FF0000", "FFFF00", "FFFFFF", "000080", "008080", "008000",
                                         "800080", "800000", "808000", "808080", "C0C0C0"};
    // The table has 17 entries, so 16 is the last valid index: 2 gives "0000FF", 16 gives
    // "C0C0C0", while -1 and 17 give "auto" instead of reading outside the array.
    if (index < 0 || index > 16) return QStringLiteral("auto");
    return QString::fromLatin1(colors[index]);
}

// op is the bare operation name: Log("OpenDoc", "x") writes "<TFWordProcs.OpenDoc>: x". Without a
// data module the message is dropped, so logging never becomes a second failure inside a catch
// block.
void TFWordProcs::Log(const QString& op, const QString& message) const {
    if (FData) FData->SysLog(1, QStringLiteral("<TFWordProcs.") + op + QStringLiteral(">: ") + message);
}

// The reference is good until the next open, new or close replaces doc_, so don't keep it across
// those calls. Because this throws, callers that must not let exceptions out call it inside their
// try block.
office::Document& TFWordProcs::Doc() {
    if (!doc_) throw office::DocxError(QStringLiteral("no document open"));
    return *doc_;
}

bool TFWordProcs::HasDoc() const { return doc_ != nullptr; }

// op is the public operation on whose behalf the file is written, so the log names the caller and
// not this helper. The three refusals are thrown to the catch below, which makes them end in the
// log and in false just like an error from the engine.
bool TFWordProcs::Save(const QString& op) {
    try {
        if (!doc_) throw office::DocxError(QStringLiteral("no document open"));
        if (readOnly_) throw office::DocxError(QStringLiteral("the document is opened read-only: ") + path_);
        if (path_.isEmpty()) throw office::DocxError(QStringLiteral("the new document has no file name yet"));
        doc_->Save(path_);
        return true;
    } catch (const std::exception& e) {
        Log(op, What(e));
        return false;
    }
}

// --- document --------------------------------------------------------------------------------------

void TFWordProcs::OpenDocRW(const QString& DocName, bool Visible) {
    try {
        // The file is loaded into a separate object first. If Open throws, doc_, path_ and
        // readOnly_ have not been touched and still describe the previous document together.
        auto next = std::make_unique<office::Document>();
        next->Open(DocName);
        doc_ = std::move(next);
        // Stored as an absolute path, so a later save does not depend on the working directory and
        // AddSignature can compare it with its own absolute path.
        path_ = QFileInfo(DocName).absoluteFilePath();
        readOnly_ = false;
    } catch (const std::exception& e) {
        Log(QStringLiteral("OpenDoc"), What(e));
        return;
    }
    // Reached only after a successful open; without the return in the catch block this would show
    // the previous document instead.
    if (Visible) ShowAllDoc(true);
}

void TFWordProcs::OpenDocRO(const QString& DocName, bool Visible) {
    const QString path = QFileInfo(DocName).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        Log(QStringLiteral("OpenDocRO"), QStringLiteral("file not found: ") + DocName);
        return;
    }
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    try {
        auto next = std::make_unique<office::Document>();
        next->Open(path);
        // A file that already carries the protection is not written again, so opening the same
        // copy twice changes its contents only the first time.
        if (!next->IsProtectedReadOnly()) {
            next->ProtectReadOnly();
            // The file may still be read-only on disk from an earlier call, which would make the
            // save fail. The owner gets write permission for the moment; it is taken away again
            // further down.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            next->Save(path);
        }
        doc_ = std::move(next);
        path_ = path;
        // From here on Save refuses this document, and ShowAllDoc and CloseDoc skip saving it.
        readOnly_ = true;
    } catch (const std::exception& e) {
        // A binary .doc has no settings part to protect; read-only on disk is all it gets.
        if (!IsBinaryDoc(path)) Log(QStringLiteral("OpenDocRO"), What(e));
    }
    // Outside the try block on purpose of order: it must follow the save, which needs write
    // permission, and it must also run when the engine could not open the file, since that is the
    // route a binary .doc takes.
    QFile::setPermissions(path, readOnly);
    if (Visible) {
        // Told to the user as for every other document the desktop cannot open.
        QString error;
        // Uses the local path and not ShowAllDoc, which would open path_. After a failed open, as
        // with a binary .doc, path_ still belongs to the previous document or is empty.
        if (!sys::OpenDocument(path, &error)) {
            Log(QStringLiteral("OpenDocRO"), error);
            if (FMess) FMess->Message(error, 0);
        }
    }
}

void TFWordProcs::NewDoc(bool Visible) {
    try {
        auto next = std::make_unique<office::Document>();
        next->CreateEmpty();
        doc_ = std::move(next);
        // The empty path marks a document that has no file: Save refuses it and ShowAllDoc returns
        // at once until it has been written by SaveAsDoc and opened again.
        path_.clear();
        readOnly_ = false;
    } catch (const std::exception& e) {
        Log(QStringLiteral("NewDoc"), What(e));
    }
}

void TFWordProcs::ShowAllDoc(bool Visible) {
    if (!Visible || !doc_ || path_.isEmpty()) return;
    // The desktop's program reads the file and not the memory of this process, so pending changes
    // go to disk first. When that save fails nothing is opened, because the user would see an
    // outdated text.
    if (!readOnly_ && doc_->Modified() && !Save(QStringLiteral("ShowAllDoc"))) return;
    QString error;
    if (!sys::OpenDocument(path_, &error)) Log(QStringLiteral("ShowAllDoc"), error);
}

void TFWordProcs::CloseDoc(bool Save) {
    if (!doc_) return;
    // The parameter hides the method of the same name, hence this->. Read-only and unmodified
    // documents are skipped here, so closing them does not put a refusal in the log.
    if (Save && !readOnly_ && doc_->Modified()) this->Save(QStringLiteral("CloseDoc"));
    doc_.reset();
    path_.clear();
    readOnly_ = false;
}

void TFWordProcs::SaveDoc() { Save(QStringLiteral("SaveDoc")); }

// Writes the document under the given name and then lets go of it. The new file does not become
// the current document; to continue with it, open it again.
void TFWordProcs::SaveAsDoc(const QString& FileName) {
    if (!doc_) return;
    try {
        doc_->Save(FileName);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SaveAsDoc"), What(e));
    }
    doc_.reset();
    path_.clear();
    readOnly_ = false;
}

QString TFWordProcs::GetDocName() const { return doc_ && !path_.isEmpty() ? QFileInfo(path_).fileName() : QString(); }
QString TFWordProcs::GetDocPath() const { return doc_ ? path_ : QString(); }

// --- form fields -----------------------------------------------------------------------------------

void TFWordProcs::SetField(int Index, const QString& Str) {
    office::Document& doc = Doc();
    switch (doc.FormFieldKind(Index)) {
        case office::FieldKind::Text: doc.SetFormFieldText(Index, Str); break;
        // Only the exact text "0" clears the box; "1", "false" and an empty text all check it.
        case office::FieldKind::CheckBox: doc.SetFormFieldChecked(Index, Str != QStringLiteral("0")); break;
        // A drop-down keeps its choice, and nothing is logged about it.
        case office::FieldKind::DropDown: break;
    }
}

void TFWordProcs::SetTextField(int Index, const QString& Str) {
    try {
        office::Document& doc = Doc();
        // A field of another kind is passed over without a log line, so a wrong index cannot put
        // text into a check box. SetCheckBox applies the same test the other way round.
        if (doc.FormFieldKind(Index) == office::FieldKind::Text) doc.SetFormFieldText(Index, Str);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetTextField"), What(e));
    }
}

void TFWordProcs::SetCheckBox(int Index, bool Checked) {
    try {
        office::Document& doc = Doc();
        if (doc.FormFieldKind(Index) == office::FieldKind::CheckBox) doc.SetFormFieldChecked(Index, Checked);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCheckBox"), What(e));
    }
}

void TFWordProcs::DeleteField(int Index) {
    try {
        Doc().DeleteFormField(Index);
    } catch (const std::exception& e) {
        Log(QStringLiteral("DeleteField"), What(e));
    }
}

void TFWordProcs::SetFileImgField(int Index, const QString& Filename, int Width, int Height) {
    try {
        office::Document& doc = Doc();
        // The kind is tested before the picture is loaded, so the file is not read at all when the
        // field cannot take it.
        if (doc.FormFieldKind(Index) == office::FieldKind::Text)
            doc.SetFormFieldPicture(Index, office::Picture::FromFile(Filename), Width, Height);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetFileImgField"), What(e));
    }
}

void TFWordProcs::SetImgField(int Index, const QImage& Sign, int Width, int Height) {
    try {
        office::Document& doc = Doc();
        if (doc.FormFieldKind(Index) == office::FieldKind::Text)
            doc.SetFormFieldPicture(Index, office::Picture::FromImage(Sign), Width, Height);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetImgField"), What(e));
    }
}

void TFWordProcs::SetImgField(int Index, QLabel* Sign, int Width, int Height) {
    SetImgField(Index, ImageOf(Sign), Width, Height);
}

// --- markers ---------------------------------------------------------------------------------------

bool TFWordProcs::ReplaceTxt(const QString& TextMarker, const QString& Str, TSection SectionType, unsigned WdReplace) {
    try {
        office::Document& doc = Doc();
        // Values other than 1 and 2 change nothing and still count as success: with 0 the method
        // returns true. The last argument tells the engine whether to replace all occurrences or
        // only the first in each part.
        if (WdReplace == 1 || WdReplace == 2) doc.Replace(TextMarker, Str, StoryOf(SectionType), WdReplace == 2);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("ReplaceTxt"), What(e));
        return false;
    }
}

bool TFWordProcs::ReplaceTextOnce(const QString& TextMarker, const QString& Str, TSection SectionType) {
    // The result is not passed on. A caller that must know whether the operation failed should use
    // ReplaceTxt with 1; here a failure shows only in the log.
    ReplaceTxt(TextMarker, Str, SectionType, 1);
    return true;
}

bool TFWordProcs::ReplaceAllText(const QString& TextMarker, const QString& Str, TSection SectionType) {
    // True does not mean that the marker was present: a search that finds nothing ends without an
    // error as well.
    return ReplaceTxt(TextMarker, Str, SectionType, 2);
}

void TFWordProcs::FindTags(QChar BTag, QChar ETag, QStringList& DocList, QStringList& HeaderList,
                           QStringList& FooterList) {
    try {
        office::Document& doc = Doc();
        // The results are appended and the lists are not cleared first, so a caller reusing its
        // lists collects the tags of several documents. If a later part throws, the lists filled
        // before it keep their tags.
        HeaderList << doc.CollectTags(BTag, ETag, office::Story::Headers);
        FooterList << doc.CollectTags(BTag, ETag, office::Story::Footers);
        DocList << doc.CollectTags(BTag, ETag, office::Story::Body);
    } catch (const std::exception& e) {
        Log(QStringLiteral("FindTags"), What(e));
    }
}

bool TFWordProcs::ReplaceAllImage(const QString& TextMarker, const QImage& Img, TSection SectionType, int ImgWidth) {
    try {
        office::Document& doc = Doc();
        // Zero and negative widths both become 200. The engine's count is turned into the result:
        // 3 replacements give true, 0 gives false without a log line.
        return doc.ReplaceWithPicture(TextMarker, office::Picture::FromImage(Img), StoryOf(SectionType), true,
                                      ImgWidth > 0 ? ImgWidth : 200) > 0;
    } catch (const std::exception& e) {
        Log(QStringLiteral("ReplaceImg"), What(e));
        return false;
    }
}

bool TFWordProcs::ReplaceAllImage(const QString& TextMarker, QLabel* Img, TSection SectionType, int ImgWidth) {
    return ReplaceAllImage(TextMarker, ImageOf(Img), SectionType, ImgWidth);
}

bool TFWordProcs::ReplaceImage(const QString& TextMarker, const QImage& Img, int ImgWidth) {
    try {
        office::Document& doc = Doc();
        // Looks for the marker first, so a template without it costs no picture conversion and
        // simply returns false.
        if (!doc.Contains(TextMarker, office::Story::Body)) return false;
        return doc.ReplaceWithPicture(TextMarker, office::Picture::FromImage(Img), office::Story::Body, false, 0) > 0;
    } catch (const std::exception& e) {
        Log(QStringLiteral("ReplaceImg"), What(e));
        return false;
    }
}

bool TFWordProcs::ReplaceImage(const QString& TextMarker, QLabel* Img, int ImgWidth) {
    return ReplaceImage(TextMarker, ImageOf(Img), ImgWidth);
}

bool TFWordProcs::CopyRegion(const QString& BStr, const QString& EStr, int Times) {
    try {
        Doc().RepeatRegion(BStr, EStr, Times);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("CopyRegion"), What(e));
        return false;
    }
}

bool TFWordProcs::ContainsText(const QString& Str) {
    try {
        // Only the main text is searched; a marker that stands in a header or footer alone gives
        // false.
        return Doc().Contains(Str, office::Story::Body);
    } catch (const std::exception& e) {
        Log(QStringLiteral("ContainsText"), What(e));
        return false;
    }
}

// --- tables ----------------------------------------------------------------------------------------

int TFWordProcs::GetTableCount() {
    try {
        return Doc().TableCount();
    } catch (const std::exception& e) {
        Log(QStringLiteral("GetTableCount"), What(e));
        return 0;
    }
}

int TFWordProcs::GetTable(int TableNr) {
    // With three tables, 3 gives 3, while 4 and 0 give 0. If counting fails, count is 0 and no
    // number passes, so the result can go to GetTableCell, which answers table 0 with an empty
    // text.
    const int count = GetTableCount();
    return TableNr >= 1 && TableNr <= count ? TableNr : 0;
}

int TFWordProcs::GetTableByBookMark(const QString& Bookmark) {
    try {
        const int t = Doc().TableOfBookmark(Bookmark);
        // Falls back to the first table, both here and after an error. A caller therefore cannot
        // tell a bookmark in table 1 from a missing one, and the document may have no table at
        // all.
        return t > 0 ? t : 1;
    } catch (const std::exception& e) {
        Log(QStringLiteral("GetTableByBookMark"), What(e));
        return 1;
    }
}

int TFWordProcs::GetRowCount(int Table1) {
    try {
        return Doc().RowCount(Table1);
    } catch (const std::exception& e) {
        Log(QStringLiteral("GetRowCount"), What(e));
        // With 0 rows a caller's loop from 1 to the count does not run at all. GetColCount does
        // the same for columns.
        return 0;
    }
}

int TFWordProcs::GetColCount(int Table1) {
    try {
        return Doc().ColumnCount(Table1);
    } catch (const std::exception& e) {
        Log(QStringLiteral("GetColCount"), What(e));
        return 0;
    }
}

QString TFWordProcs::GetTableCell(int Table1, int Row, int Col) {
    // Tested before the engine is called and without Doc(), so reading from no table or no
    // document stays silent instead of filling the log during a loop over cells.
    if (Table1 <= 0 || !doc_) return {};
    try {
        return doc_->CellText(Table1, Row, Col);
    } catch (const std::exception&) {
        return {};  // rows with merged cells have fewer cells than the table has columns
    }
}

bool TFWordProcs::SetTableCell(int Table1, int Row, int Col, const QString& Str) {
    try {
        Doc().SetCellText(Table1, Row, Col, Str);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetTableCell"), What(e));
        return false;
    }
}

int TFWordProcs::InsertRow(int Table1) {
    try {
        return Doc().AppendRow(Table1);
    } catch (const std::exception& e) {
        Log(QStringLiteral("InsertRow"), What(e));
        return 0;
    }
}

bool TFWordProcs::CopyRow(int Table1, int Index) {
    try {
        Doc().CopyRow(Table1, Index);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("CopyRow"), What(e));
        return false;
    }
}

void TFWordProcs::SetColWidth(int Table1, int Column, int Width) {
    try {
        Doc().SetColumnWidth(Table1, Column, Width);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetColWidth"), What(e));
    }
}

void TFWordProcs::SetCellBold(int Table1, int Row, int Col, bool Bold) {
    try {
        Doc().SetCellBold(Table1, Row, Col, Bold);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCellBold"), What(e));
    }
}

void TFWordProcs::SetCellColor(int Table1, int Row, int Column, int BackgroundColor, int ForegroundColor) {
    try {
        // Colour indexes outside 0 to 16 do not fail; ColorOfIndex turns them into "auto".
        Doc().SetCellShading(Table1, Row, Column, ColorOfIndex(BackgroundColor), ColorOfIndex(ForegroundColor));
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCellColor"), What(e));
    }
}

void TFWordProcs::SetCellBorder(int Table1, int Row, int Column, int Border, bool Visible) {
    try {
        office::Border border;
        // Thrown to the catch below, so an unknown code is logged like an engine error and the
        // cell is not touched.
        if (!BorderOf(Border, border)) throw office::DocxError(QStringLiteral("unknown border %1").arg(Border));
        Doc().SetCellBorder(Table1, Row, Column, border, Visible, false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCellBorder"), What(e));
    }
}

void TFWordProcs::ClearBorder(int Table1, int Row, int Col) {
    // Each side is a separate SetCellBorder call with its own catch, so a failure on one side is
    // logged and the remaining sides are still tried.
    for (int border : {-2, -3, -1, -4}) SetCellBorder(Table1, Row, Col, border, false);
}

void TFWordProcs::SetCellBorderDouble(int Table1, int Row, int Column, int Border, bool Visible) {
    try {
        office::Border border;
        if (!BorderOf(Border, border)) throw office::DocxError(QStringLiteral("unknown border %1").arg(Border));
        // The final true asks for a double line; SetCellBorder passes false there and is otherwise
        // the same.
        Doc().SetCellBorder(Table1, Row, Column, border, Visible, true);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCellBorderDouble"), What(e));
    }
}

void TFWordProcs::SetCellAlignment(int Table1, int Row, int Column, int Alignment) {
    try {
        // Values outside 1 to 3 do not fail: both 0 and, say, 7 align left.
        const office::Alignment a = Alignment == 1   ? office::Alignment::Center
                                    : Alignment == 2 ? office::Alignment::Right
                                    : Alignment == 3 ? office::Alignment::Justify
                                                     : office::Alignment::Left;
        Doc().SetCellAlignment(Table1, Row, Column, a);
    } catch (const std::exception& e) {
        Log(QStringLiteral("SetCellAlignment"), What(e));
    }
}

// --- signature block -------------------------------------------------------------------------------

bool TFWordProcs::AddSignature(const QString& DocName, const QString& Naam, const QDate& Datum, const QImage& Sign,
                               int Width, int Height) {
    const QString path = QFileInfo(DocName).absoluteFilePath();
    OpenDocRW(DocName, false);
    // OpenDocRW returns nothing, and on failure the earlier document stays current. Comparing the
    // paths keeps the signature out of that other document, and readOnly_ catches the case where
    // the same file was still current through OpenDocRO.
    if (!doc_ || path_ != path || readOnly_) return false;
    if (ContainsText(QStringLiteral("Ondertekend door: "))) {
        // Without a message service the answer is 0. As only 6 continues, a document that was
        // already signed is then closed unchanged.
        const int answer = FMess ? FMess->Message(SignedQuestion(), 3, 1) : 0;
        if (answer != 6) {
            CloseDoc(false);
            return false;
        }
    }
    // AddSign returns nothing and only ever sets this to false. It has to be reset first, or a
    // failure in an earlier call would block saving this time.
    signOk_ = true;
    AddSign(DocName, Naam, Datum, Sign, Width, Height);
    // A block that could not be added whole is not saved.
    const bool saved = signOk_ && (!doc_->Modified() || Save(QStringLiteral("AddSignature")));
    // Must be false: the save has been done by now if it was due. After a failed AddSign the
    // document is modified but incomplete, and true would write exactly that block to the file.
    CloseDoc(false);
    return saved;
}

bool TFWordProcs::AddSignature(const QString& DocName, const QString& Naam, const QDate& Datum, QLabel* Sign,
                               int Width, int Height) {
    return AddSignature(DocName, Naam, Datum, ImageOf(Sign), Width, Height);
}

void TFWordProcs::AddSign(const QString& DocName, const QString& Naam, const QDate& Datum, const QImage& Sign,
                          int Width, int Height) {
    if (Naam.isEmpty()) return;
    try {
        office::Document& doc = Doc();
        doc.AppendParagraph(QString());
        doc.AppendParagraph(QString());
        doc.AppendParagraph(QStringLiteral("Ondertekend door: ") + Naam);
        // Day and month get two digits, so 5 March becomes 05-03 followed by the year. An invalid
        // QDate gives an empty text after the label.
        doc.AppendParagraph(QStringLiteral("Datum: ") + Datum.toString(QStringLiteral("dd-MM-yyyy")));
        doc.AppendParagraph(QStringLiteral("Handtekening:"));
        // Without an image the label "Handtekening:" still stands, and the block counts as
        // complete.
        if (!Sign.isNull()) doc.AppendPictureParagraph(office::Picture::FromImage(Sign), Width, Height);
        doc.AppendParagraph(QString());
    } catch (const std::exception& e) {
        // Paragraphs added before the failure stay in the document in memory. The flag is how
        // AddSignature learns that it must drop them.
        signOk_ = false;
        Log(QStringLiteral("AddSign"), What(e));
    }
}
