// TFFormGen: picking, filling and storing a fill-in form.
#include "documents/library/form_gen.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "documents/library/select_form.h"
#include "documents/office/word_procs.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

// Fills a form template with data and either stores the result as a document or just shows it.
// FetchTemplate lets a template be chosen and downloads it to the local file FormName; FillIn
// opens that file in the Word engine, expands table rows first and then handles the markers
// between braces. Values looks up the marker definitions and their data, and counts what stayed
// empty in NoTags. FillinSaveForm and FillinForm are the two entries: they catch the exceptions,
// close the document and decide whether the local file is removed. The run works on members and
// the shared engine, so runs cannot overlap.
TFFormGen* FFormGen = nullptr;

TFFormGen& FormGen() {
    if (!FFormGen) FFormGen = new TFFormGen;
    return *FFormGen;
}

namespace {

void FormGenLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFFormGen.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// The nearer of the next "[" and the next "<" from pos, -1 when neither follows.
qsizetype NextItem(const QString& s, qsizetype pos) {
    const qsizetype a = s.indexOf(u'[', pos);
    const qsizetype b = s.indexOf(u'<', pos);
    // The tests for -1 have to come before qMin, which would otherwise pick the -1 of a character
    // that is absent.
    if (a < 0) return b;
    if (b < 0) return a;
    return qMin(a, b);
}

struct RegionItem {
    bool nested = false;
    QString name;  // the sub-marker, or the nested region's marker
    QString text;  // the nested region's whole text
};

}  // namespace

// Values gets this object as its parent, so QObject deletes it and the destructor has nothing to
// do.
TFFormGen::TFFormGen(QObject* parent) : QObject(parent), Values(new TFFormTagValues(this)) {
    setObjectName(QStringLiteral("TFFormGen"));
}

TFFormGen::~TFFormGen() = default;

QString TFFormGen::NotFilledText(int NoTags) {
    return QStringLiteral("In dit formulier is/zijn %1 marker(s) niet ingevuld.").arg(NoTags);
}

// Gives true only when a local copy exists. A cancelled choice, an unknown document and a failed
// download all give false without a message, and the entries then stop silently.
bool TFFormGen::FetchTemplate() {
    // Cleared first, so that after a failed fetch the cleanup in the callers cannot remove a file
    // named by an earlier run.
    FormName.clear();
    DocFormType = 0;
    DocBestand.clear();
    DocDocName.clear();
    int id = 0;
    // PickTemplate, when set, takes the place of the selection window.
    if (PickTemplate) {
        id = PickTemplate(TagInfo.FormType);
    } else {
        if (!FSelectForm) FSelectForm = new TFSelectForm;
        id = FSelectForm->Select(TagInfo.FormType);
    }
    if (id <= 0 || !FData) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select FormType, Bestand, DocName from documenten where Ident = :Id"),
                       {{QStringLiteral("Id"), id}}) ||
        q.IsEmpty())
        return false;
    DocFormType = q.FieldByName(QStringLiteral("FormType")).AsInteger();
    DocBestand = q.FieldByName(QStringLiteral("Bestand")).AsString();
    DocDocName = q.FieldByName(QStringLiteral("DocName")).AsString();
    q.Close();
    FormName = TFCvsComProc::DownloadDocRO(DocBestand, DocDocName);
    return !FormName.isEmpty();
}

// The row's keys are looked up in lower case. No column name, an absent column or a value that is
// not a number gives 0.
int TFFormGen::RowKey(const TTagListRow& Row, const QString& Column) const {
    if (Column.isEmpty()) return 0;
    const auto it = Row.constFind(Column.toLower());
    return it == Row.constEnd() ? 0 : it->toInt();
}

// --- tables --------------------------------------------------------------------------------------

void TFFormGen::ExpandTables() {
    TFWordProcs& word = *WordProcs();
    // Expanding a table adds rows but no tables, so a count taken once stays right. The engine's
    // tables, rows and columns are numbered from 1.
    const int tables = word.GetTableCount();
    for (int t = 1; t <= tables; ++t) ExpandTable(t);
}

// Repeats one template row for the rows of a list. A first pass looks for the "{[" that opens the
// row and the "]}" that closes it, possibly in another cell; the second copies the row and fills
// the cells. A row "{[a]" and "[b]}" with three list rows becomes three rows. Nothing is changed
// until both ends and a filled list are found.
void TFFormGen::ExpandTable(int Table) {
    TFWordProcs& word = *WordProcs();
    const int rows = word.GetRowCount(Table);
    const int cols = word.GetColCount(Table);
    int startRow = 0, masterId = 0;
    bool closed = false;
    for (int r = 1; r <= rows && !closed; ++r)
        for (int c = 1; c <= cols && !closed; ++c) {
            const QString text = word.GetTableCell(Table, r, c);
            qsizetype from = 0;
            if (!startRow) {
                const qsizetype i = text.indexOf(QStringLiteral("{["));
                if (i < 0) continue;
                const qsizetype j = text.indexOf(u']', i + 2);
                if (j < 0) continue;
                const QString name = text.mid(i + 2, j - i - 2);
                const TTagDef* def = name.contains(u' ') ? nullptr : Values->FindTag(name);
                if (!def) continue;
                startRow = r;
                // The first marker decides the list for the whole row, through the definition its
                // Master_Id points to.
                masterId = def->Master_Id;
                // The search for the end starts at this "]" itself, so one marker can open and
                // close the row: in "{[a]}" both searches find position 3.
                from = j;
            }
            const qsizetype k = text.indexOf(QStringLiteral("]}"), from);
            if (k < 0) continue;
            const qsizetype open = text.lastIndexOf(u'[', k);
            if (open >= 0 && !text.mid(open, k - open).contains(u' ')) closed = true;
        }
    if (!startRow || !closed) return;
    const TTagDef* list = Values->FindTagById(masterId);
    TTagList items;
    if (!list || !Values->OpenList(*list, 0, items) || items.isEmpty()) return;
    // The template row serves as the first result, so three items need two copies. Copying comes
    // before filling, while the row still holds its markers.
    for (int i = 1; i < items.size(); ++i) word.CopyRow(Table, startRow);
    for (int k = 0; k < items.size(); ++k) {
        const int row = startRow + k;
        for (int c = 1; c <= cols; ++c) {
            QString text = word.GetTableCell(Table, row, c);
            const QString before = text;
            const qsizetype ob = text.indexOf(QStringLiteral("{["));
            // Just the brace goes here and below; the square brackets stay for the replacement
            // loop.
            if (ob >= 0) text.remove(ob, 1);
            const qsizetype cb = text.indexOf(QStringLiteral("]}"));
            if (cb >= 0) text.remove(cb + 1, 1);
            // Each "[name]" pair is one sub-marker; only the marker itself is replaced.
            qsizetype pos = 0;
            while (true) {
                const qsizetype open = text.indexOf(u'[', pos);
                if (open < 0) break;
                const qsizetype close = text.indexOf(u']', open + 1);
                if (close < 0) break;
                const QString name = text.mid(open + 1, close - open - 1);
                // Not a marker, so the search moves one character on and can still find one
                // inside: in "[x [a]" the first try gives "x [a", the next gives "a".
                if (name.isEmpty() || name.contains(u'[') || name.contains(u' ')) {
                    pos = open + 1;
                    continue;
                }
                QString value;
                if (const TTagDef* def = Values->FindTag(name)) {
                    const TTagValue v = Values->SubTagValue(*def, items[k]);
                    // A cell is written back as plain text, so a picture gives the empty value
                    // here; ExpandRegion can place pictures.
                    value = v.kind == TTagValue::Text ? v.text : TFFormTagValues::EmptyValue;
                } else {
                    ++Values->NoTags;
                    value = TFFormTagValues::EmptyValue;
                }
                text.replace(open, close - open + 1, value);
                // Continues after the inserted value, so that square brackets in the data are not
                // taken for markers.
                pos = open + value.size();
            }
            if (text != before) word.SetTableCell(Table, row, c, text);
        }
    }
}

// --- repeating regions ---------------------------------------------------------------------------

void TFFormGen::ExpandRegion(const QString& M, int Parent) {
    // Fills one repeating region, M being its text from "<name>" to "</name>". The content is
    // first split into markers and nested regions, then the region is copied and filled per list
    // row; a nested region goes through this same method with a key from the outer row as Parent.
    TFWordProcs& word = *WordProcs();
    const qsizetype lt = M.indexOf(u'<');
    const qsizetype gt = M.indexOf(u'>');
    if (lt < 0 || gt < lt) return;
    const QString name = M.mid(lt + 1, gt - lt - 1);
    const QString openTag = u'<' + name + u'>';
    const QString closeTag = QStringLiteral("</") + name + u'>';
    const qsizetype end = M.lastIndexOf(closeTag);
    // For "<a>[b]</a>" the opening tag ends at 2 and the closing tag starts at 6, which leaves
    // "[b]". Without a closing tag the content runs to the end of M.
    const QString content = end > gt ? M.mid(gt + 1, end - gt - 1) : M.mid(gt + 1);

    QList<RegionItem> items;
    qsizetype p = NextItem(content, 0);
    while (p >= 0 && p < content.size()) {
        if (content[p] == u'[') {
            const qsizetype e = content.indexOf(u']', p);
            if (e < 0) break;
            items.append({false, content.mid(p + 1, e - p - 1), {}});
            p = NextItem(content, e + 1);
        } else {
            const qsizetype e = content.indexOf(u'>', p);
            if (e < 0) break;
            const QString child = content.mid(p + 1, e - p - 1);
            // A closing tag that matches no opened child ends the scan; the items found so far are
            // still used.
            if (child.startsWith(u'/')) break;
            const QString childClose = QStringLiteral("</") + child + u'>';
            const qsizetype ce = content.indexOf(childClose, e);
            if (ce < 0) break;
            // The nested region is kept whole, tags included, and the scan resumes behind it. Its
            // inner markers are thus filled from its own rows and not from the outer row.
            items.append({true, child, content.mid(p, ce + childClose.size() - p)});
            p = NextItem(content, ce + childClose.size());
        }
    }

    const TTagDef* def = Values->FindTag(name);
    TTagList rows;
    if (!def || !Values->OpenList(*def, Parent, rows) || rows.isEmpty()) {
        // An unknown name, a failed list and an empty list count as one unfilled marker for the
        // whole region, however many markers it holds.
        ++Values->NoTags;
        const QString whole = M.mid(lt, end >= 0 ? end + closeTag.size() - lt : -1);
        if (!whole.contains(u'\r')) {
            word.ReplaceTextOnce(whole, TFFormTagValues::EmptyValue, DocSection);
        } else {
            // Over paragraphs: the tags give way to the empty value and the markers go.
            word.ReplaceTextOnce(openTag, TFFormTagValues::EmptyValue, DocSection);
            for (const RegionItem& item : items)
                if (!item.nested) word.ReplaceTextOnce(u'[' + item.name + u']', QString(), DocSection);
            word.ReplaceTextOnce(closeTag, QString(), DocSection);
        }
        return;
    }
    word.CopyRegion(openTag, closeTag, int(rows.size()));
    for (const TTagListRow& row : rows) {
        // Each list row uses up one pair of tags and one set of markers, which leaves the next
        // copy for the next row. Leaving a tag behind would shift the rows after it.
        word.ReplaceTextOnce(openTag, QString(), DocSection);
        for (const RegionItem& item : items) {
            if (item.nested) {
                const TTagDef* child = Values->FindTag(item.name);
                // The column named by the child's Table holds the key that selects its rows. An
                // unknown child passes 0, and the call then puts the empty value in its place.
                ExpandRegion(item.text, child ? RowKey(row, child->Table) : 0);
                continue;
            }
            const TTagDef* sub = Values->FindTag(item.name);
            if (!sub) continue;
            const QString marker = u'[' + item.name + u']';
            const TTagValue v = Values->SubTagValue(*sub, row);
            if (v.kind == TTagValue::Picture)
                word.ReplaceImage(marker, v.picture, v.width);
            else
                word.ReplaceTextOnce(marker, v.kind == TTagValue::Text ? v.text : TFFormTagValues::EmptyValue,
                                     DocSection);
        }
        word.ReplaceTextOnce(closeTag, QString(), DocSection);
    }
}

// --- the run -------------------------------------------------------------------------------------

bool TFFormGen::FillIn(const QString& File, int TemplateFormType) {
    TFWordProcs& word = *WordProcs();
    Values->TagInfo = TagInfo;
    Values->ResetCount();
    NoTags = 0;
    bool result = false;
    if (FProgress) FProgress->Start(100, QStringLiteral("De markers worden ingevuld."));
    try {
        word.OpenDocRW(File, false);
        // Checks that the engine really holds this file before a marker is replaced; with another
        // document still current, the fill would change that one.
        if (!word.HasDoc() || word.GetDocPath() != QFileInfo(File).absoluteFilePath())
            throw std::runtime_error("the template cannot be opened for editing");
        Values->OpenTags(TemplateFormType);
        // Has to run before FindTags: it takes the braces off the repeated rows, which would
        // otherwise be collected as ordinary markers.
        ExpandTables();
        QStringList body, headers, footers;
        word.FindTags(u'{', u'}', body, headers, footers);
        const int total = int(body.size() + headers.size() + footers.size());
        // Restarts the progress with the real number of markers, as the 100 above was a
        // provisional total.
        if (FProgress) FProgress->Start(qMax(total, 1), QStringLiteral("De markers worden ingevuld."));
        if (total == 0) {
            if (FProgress) FProgress->Stop();
            if (FMess) FMess->Message(kNoMarkers, 0);
        } else {
            // The first character behind the brace chooses the treatment: "<" is a repeating
            // region, "(" loses its braces and keeps its text, so "{(x)}" becomes "(x)", and the
            // rest is resolved as a single marker.
            auto handle = [&](const QStringList& list, TSection part) {
                for (const QString& m : list) {
                    if (m.startsWith(u'<')) {
                        word.ReplaceTextOnce(QStringLiteral("{"), QString(), DocSection);
                        ExpandRegion(m, 0);
                        word.ReplaceTextOnce(QStringLiteral("}"), QString(), DocSection);
                    } else if (m.startsWith(u'(')) {
                        word.ReplaceTextOnce(QStringLiteral("{"), QString(), part);
                        word.ReplaceTextOnce(QStringLiteral("}"), QString(), part);
                    } else {
                        Values->ResolveTag(m, part, word);
                    }
                    if (FProgress) FProgress->Step();
                }
            };
            handle(headers, HeaderSection);
            handle(footers, FooterSection);
            handle(body, DocSection);
            result = true;
        }
    } catch (...) {
        if (FProgress) FProgress->Stop();
        // The count is handed over on failure as well; the rethrow leaves closing the document and
        // telling the user to the entries.
        NoTags = Values->NoTags;
        throw;
    }
    if (FProgress) FProgress->Stop();
    NoTags = Values->NoTags;
    return result;
}

int TFFormGen::FillinSaveForm(TTagInfo TagInfo_, int MasterId, int MasterType, int Cat, int Area, int Source,
                              int Detail, const QString& Prefix, bool BibDoc) {
    TagInfo = TagInfo_;
    Values->TagInfo = TagInfo;
    // Completes the copy held by Values, so the result is copied back before the template choice
    // and Ins use it.
    Values->CompleteTagInfo();
    TagInfo = Values->TagInfo;
    int id = 0;
    bool filled = false;
    try {
        if (!FetchTemplate()) return 0;
        // Without a form type, or for a file that is not a Word document, the fill is skipped and
        // the template is stored as it is.
        if (TagInfo.FormType != 0 && TFCvsComProc::IsWordDoc(DocDocName)) {
            if (!DocDocName.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive)) {
                // The engine edits .docx only: a half-filled .doc is never stored.
                if (FMess) FMess->Message(kBinaryDoc, 0);
                // This return passes by the cleanup at the end, so the local file is removed here.
                QFile::remove(FormName);
                return 0;
            }
            filled = true;
            FillIn(FormName, DocFormType);
            // Closed before Ins, which takes the filled form from the local file by name.
            WordProcs()->CloseDoc(true);
        }
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        id = FEditDoc->Ins(TagInfo.SourceId, MasterId, MasterType, Cat, Area, Source, Detail, 0, Prefix, FormName, BibDoc,
                           false, false, true);
        // The stored name and file are read back by id, so the user goes on in the stored document
        // and the local copy can be removed.
        if (id > 0 && FData) {
            db::Query q;
            q.SetConnection(&FData->DBConnection);
            if (FData->SetSQL(q, QStringLiteral("Select Bestand, DocName from documenten where Ident = :Id"),
                              {{QStringLiteral("Id"), id}}) &&
                !q.IsEmpty())
                TFCvsComProc::OpenFtpDocRW(q.FieldByName(QStringLiteral("Bestand")).AsString(),
                                           q.FieldByName(QStringLiteral("DocName")).AsString());
            // Needs the filled flag because NoTags is reset in FillIn; without a fill it could
            // still hold the count of an earlier run.
            if (filled && NoTags > 0 && FMess) FMess->Message(NotFilledText(NoTags), 0);
        }
    } catch (const std::exception& e) {
        FormGenLogError("FillinSaveForm", e);
        WordProcs()->CloseDoc(false);
        // Nothing half-filled is stored.
        if (id == 0 && FMess) FMess->Message(kFillFailed.arg(DocDocName), 1);
        id = 0;
    }
    if (!FormName.isEmpty()) QFile::remove(FormName);
    return id;
}

// Fills a form for viewing without storing it. On success the local file stays, because the user's
// program has it open; the other paths that got as far as a download remove it.
bool TFFormGen::FillinForm(TTagInfo TagInfo_) {
    TagInfo = TagInfo_;
    try {
        if (!FetchTemplate()) return false;
        if (TagInfo.FormType != 0 && TFCvsComProc::IsWordDoc(DocDocName)) {
            if (!DocDocName.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive)) {
                if (FMess) FMess->Message(kBinaryDoc, 0);
                QFile::remove(FormName);
                return false;
            }
            // False means that FillIn found no markers and has already said so, so no second
            // message follows.
            const bool markers = FillIn(FormName, DocFormType);
            if (markers && NoTags > 0 && FMess) FMess->Message(NotFilledText(NoTags), 0);
            // The filled local file opens with the desktop's program; nothing is stored.
            WordProcs()->ShowAllDoc(true);
            return true;
        }
        if (FMess) FMess->Message(kNoMarkers, 0);
        QFile::remove(FormName);
    } catch (const std::exception& e) {
        FormGenLogError("FillinForm", e);
        // The engine has to release the file before it is removed below.
        WordProcs()->CloseDoc(false);
        if (FMess) FMess->Message(kFillFailed.arg(DocDocName), 1);
        if (!FormName.isEmpty()) QFile::remove(FormName);
    }
    return false;
}
