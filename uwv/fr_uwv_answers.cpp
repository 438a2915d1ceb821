// TFrUWVAnswers: the shared part of the UWV plan and end report answer pages.
#include "uwv/fr_uwv_answers.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/rich_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Builds a scrolling page of questions and ties the answers to one record of uwvtraject. Init
// connects the query, the Add methods make the rows, and OpenRow loads a record and puts it in
// edit mode. Memos and edits are bound to the record through DSTraject, while other values go
// through Int, Str, SetInt and SetStr. PostRow stores the record and CloseRow drops what was not
// stored. The maps controls_ and rows_ find a question by its name; controls_ and written_
// together tell PostRow which columns belong to this page.
const QString kFrUwvAnswersHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

// Text still being typed reaches the row before the row is read or written.
void CommitPendingEdits(QWidget* page) {
    // The search goes through nested widgets, so the edits inside a results grid are reached too,
    // as are those in hidden rows.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<ui::PendingEdit*>(w)) p->CommitEdit();
}

}  // namespace

// Rows are added to body_, the layout of the widget inside the scroll area. The filter sits on the
// viewport because that is where a scroll area receives its wheel events.
TFrUWVAnswers::TFrUWVAnswers(QWidget* parent) : QWidget(parent) {
    QTraject = new db::Query(this);
    DSTraject.SetDataSet(QTraject);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto* inner = new QWidget(ScrollBox);
    body_ = new QVBoxLayout(inner);
    ScrollBox->setWidget(inner);
    ScrollBox->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
}

// The query is a child object and is deleted by the QWidget base, after the members of this class
// are gone. Detaching here happens while the data source and the query both still exist.
TFrUWVAnswers::~TFrUWVAnswers() { DSTraject.SetDataSet(nullptr); }

// Has to run before OpenRow, which sets no connection itself.
void TFrUWVAnswers::Init() {
    if (FData) QTraject->SetConnection(&FData->DBConnection);
}

// Looks at the row's own flag and at its parents up to this page, so the answer also holds while
// the page itself is not on screen. An unknown name gives false.
bool TFrUWVAnswers::Shows(const QString& Column) const {
    QWidget* row = rows_.value(Column);
    return row && !row->isHidden() && row->isVisibleTo(const_cast<TFrUWVAnswers*>(this));
}

// Keeps both numbers even when it fails, as Items uses them later. False means no data module, a
// failed query or no such record; after true the record is in edit mode.
bool TFrUWVAnswers::OpenRow(int TrajectId_, int Traject_) {
    TrajectId = TrajectId_;
    Traject = Traject_;
    ScrollBox->verticalScrollBar()->setValue(0);
    if (!FData) return false;
    FData->SetSQL(*QTraject, QStringLiteral("select * from uwvtraject where Ident = :I"), {{QStringLiteral("I"), TrajectId}});
    if (!QTraject->Active() || QTraject->IsEmpty()) return false;
    QTraject->Edit();
    return true;
}

// True means stored, or nothing to store because the record was not in edit mode. False means no
// record is open or the store failed; the record is then not closed here, so what was typed is not
// thrown away. Where names the caller in the log line.
bool TFrUWVAnswers::PostRow(const char* Where) {
    if (!QTraject->Active() || QTraject->IsEmpty()) return false;
    try {
        CommitPendingEdits(this);
        // The other pages and the host write the other columns of this row, on this workstation
        // or another, while this page holds it: its post holds only the answers it asks.
        QStringList others;
        // A column counts as another page's when it has no entry in controls_, was not set through
        // SetInt or SetStr, can be written and is no primary key. With a memo on A and a SetStr on
        // B, a writable column C is listed, while A and B stay guarded against changes made
        // elsewhere.
        for (const QString& name : QTraject->FieldNames())
            if (!controls_.contains(name) && !written_.contains(name) && QTraject->CanWrite(QTraject->FieldIndex(name)) &&
                !QTraject->Fields(QTraject->FieldIndex(name)).IsPrimaryKey())
                others << name;
        // Set again at each post, because written_ may have grown since the last one.
        QTraject->SetUnguardedFields(others.join(u';'));
        if (QTraject->InEditMode()) QTraject->Post();
        return true;
    } catch (const db::WriteConflict& e) {
        // An answer of this page changed elsewhere meanwhile: told; the page shows it with what
        // was typed here, which the next leaving stores.
        if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(Where), e.Detail()));
        // The user is shown the conflict's message; its detail goes to the log.
        FMess->Message(editdlg::kNotSaved + u' ' + e.Message(), 1);
        return false;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(Where), QString::fromUtf8(e.what())));
        FMess->Message(editdlg::NotSavedText(e), 1);
        return false;
    }
}

// Brings typed text into the record without storing it, so that Int and Str can read it.
void TFrUWVAnswers::CommitPending() { CommitPendingEdits(this); }

// Changes not yet posted are lost here, so PostRow has to come first when they must be kept.
void TFrUWVAnswers::CloseRow() {
    if (QTraject->Active() && QTraject->InEditMode()) QTraject->Cancel();
    QTraject->Close();
}

// Gives 0 without an open record, which a caller cannot tell from a stored 0. Text still being
// typed is not seen until CommitPending has run.
int TFrUWVAnswers::Int(const QString& Column) const {
    return QTraject->Active() && !QTraject->IsEmpty() ? QTraject->FieldByName(Column).AsInteger() : 0;
}

QString TFrUWVAnswers::Str(const QString& Column) const {
    return QTraject->Active() && !QTraject->IsEmpty() ? QTraject->FieldByName(Column).AsString() : QString();
}

// Does nothing without an open record. Noting the column in written_ makes PostRow guard it even
// when no control carries its name.
void TFrUWVAnswers::SetInt(const QString& Column, int Value) {
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    if (!QTraject->InEditMode()) QTraject->Edit();
    written_.insert(Column);
    QTraject->FieldByName(Column).SetAsInteger(Value);
}

// Follows the same path as SetInt, including the note in written_.
void TFrUWVAnswers::SetStr(const QString& Column, const QString& Value) {
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    if (!QTraject->InEditMode()) QTraject->Edit();
    written_.insert(Column);
    QTraject->FieldByName(Column).SetAsString(Value);
}

// --- questions ---------------------------------------------------------------------------------

QWidget* TFrUWVAnswers::Row(const QString& Column, QWidget* Control, const QString& Question) {
    auto* row = new QWidget(body_->parentWidget());
    row->setObjectName(QStringLiteral("P") + Column);
    auto* l = new QVBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    if (!Question.isEmpty()) {
        auto* label = new QLabel(Question, row);
        label->setWordWrap(true);
        l->addWidget(label);
    }
    // The callers make the control without a parent; from here the row owns it.
    Control->setParent(row);
    l->addWidget(Control);
    body_->addWidget(row);
    // PostRow and the double-click look in controls_, Show and Shows in rows_. A name used twice
    // replaces the earlier entry, so a second control on one column needs a key of its own.
    controls_.insert(Column, Control);
    rows_.insert(Column, row);
    return row;
}

// The key shares the maps with the column names and so must not repeat one. The text is itself the
// control, hence the empty question.
QLabel* TFrUWVAnswers::AddLabel(const QString& Key, const QString& Text) {
    auto* label = new QLabel(Text);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    Row(Key, label, QString());
    return label;
}

// Key replaces the column as the name of the row and the control, while the data binding stays on
// Column. Without a Key the column name serves for both.
QWidget* TFrUWVAnswers::AddMemo(const QString& Column, const QString& Question, const QString& Key) {
    const QString key = Key.isEmpty() ? Column : Key;
    auto* memo = new ui::TMyDBRichEdit;
    memo->setObjectName(QStringLiteral("m") + key);
    memo->SetDataSource(&DSTraject);
    memo->SetDataField(Column);
    memo->setToolTip(kFrUwvAnswersHint);
    memo->setMinimumHeight(60);
    memo->setMaximumHeight(90);
    // Mouse events of a text area arrive at its viewport, so the filter and the properties are
    // placed there. From the properties eventFilter learns which memo was double-clicked.
    memo->viewport()->installEventFilter(this);
    memo->viewport()->setProperty("column", Column);
    memo->viewport()->setProperty("key", key);
    memo->viewport()->setProperty("question", Question);
    Row(key, memo, Question);
    return memo;
}

QWidget* TFrUWVAnswers::AddEdit(const QString& Column, const QString& Question, const QString& Key) {
    const QString key = Key.isEmpty() ? Column : Key;
    auto* edit = new ui::DBEdit;
    edit->setObjectName(QStringLiteral("e") + key);
    edit->SetDataSource(&DSTraject);
    edit->SetDataField(Column);
    Row(key, edit, Question);
    return edit;
}

// The box is not bound to DSTraject here: the caller has to carry the value between box and
// record. Its column does count as this page's in PostRow.
QComboBox* TFrUWVAnswers::AddChoice(const QString& Column, const QString& Question, const QStringList& Options) {
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("rg") + Column);
    box->addItems(Options);
    Row(Column, box, Question);
    return box;
}

// Not bound to the record here either, as with AddChoice. The box shows its own text, so the row
// gets no question label.
QCheckBox* TFrUWVAnswers::AddFlag(const QString& Column, const QString& Text) {
    auto* box = new QCheckBox(Text);
    box->setObjectName(QStringLiteral("cb") + Column);
    Row(Column, box, QString());
    return box;
}

// Makes five lines of a result and its hours. Prefix X binds them to XRes1 and XResUren1 up to
// XRes5 and XResUren5, and the whole grid is shown or hidden under the name ResX. The buttons are
// handed back unconnected.
void TFrUWVAnswers::AddResults(const QString& Prefix, const QString& Question, const QString& CopyText,
                               QPushButton** Copy, QPushButton** Clear) {
    auto* grid = new QWidget;
    auto* gl = new QVBoxLayout(grid);
    gl->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 5; ++i) {
        auto* line = new QWidget(grid);
        auto* hl = new QHBoxLayout(line);
        hl->setContentsMargins(0, 0, 0, 0);
        auto* res = new ui::DBEdit(line);
        res->setObjectName(QStringLiteral("e%1Res%2").arg(Prefix).arg(i));
        res->SetDataSource(&DSTraject);
        res->SetDataField(Prefix + QStringLiteral("Res%1").arg(i));
        auto* hours = new ui::DBEdit(line);
        hours->setObjectName(QStringLiteral("e%1ResUren%2").arg(Prefix).arg(i));
        hours->SetDataSource(&DSTraject);
        hours->SetDataField(Prefix + QStringLiteral("ResUren%1").arg(i));
        hours->setMaximumWidth(70);
        hl->addWidget(res, 1);
        hl->addWidget(new QLabel(QStringLiteral("Uren:"), line));
        hl->addWidget(hours);
        gl->addWidget(line);
        // Row registers just the grid, so the edits are entered here one by one. Otherwise PostRow
        // would take their columns for those of other pages.
        controls_.insert(Prefix + QStringLiteral("Res%1").arg(i), res);
        controls_.insert(Prefix + QStringLiteral("ResUren%1").arg(i), hours);
    }
    gl->addWidget(CopyClearButtons(Prefix + QStringLiteral("Res"), CopyText, QStringLiteral("Verwijder alle resultaten en uren."),
                                   Copy, Clear));
    Row(QStringLiteral("Res") + Prefix, grid, Question);
}

// Copy and Clear are filled without a check and must not be null. The buttons belong to the
// returned widget, which the caller has to place in a layout.
QWidget* TFrUWVAnswers::CopyClearButtons(const QString& Name, const QString& CopyText, const QString& ClearHint,
                                         QPushButton** Copy, QPushButton** Clear) {
    auto* buttons = new QWidget;
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    *Copy = new QPushButton(CopyText, buttons);
    (*Copy)->setObjectName(QStringLiteral("BCopy") + Name);
    *Clear = new QPushButton(QStringLiteral("Wissen"), buttons);
    (*Clear)->setObjectName(QStringLiteral("BClear") + Name);
    (*Clear)->setToolTip(ClearHint);
    bl->addWidget(*Copy);
    bl->addWidget(*Clear);
    bl->addStretch();
    return buttons;
}

// The row is not entered in rows_, so Show and Shows cannot reach it.
void TFrUWVAnswers::AddButtonRow(QPushButton* Button) {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 6, 0, 6);
    Button->setParent(row);
    l->addWidget(Button);
    l->addStretch();
    body_->addWidget(row);
}

// An unknown name is ignored. Hiding a row leaves its value in the record, and PostRow still
// treats the column as this page's.
void TFrUWVAnswers::Show(const QString& Column, bool On) {
    if (QWidget* row = rows_.value(Column)) row->setVisible(On);
}

void TFrUWVAnswers::ShowAll(const QStringList& Columns, bool On) {
    for (const QString& c : Columns) Show(c, On);
}

// --- items --------------------------------------------------------------------------------------

QStringList TFrUWVAnswers::Items(bool Results) {
    QStringList items;
    if (!FData) return items;
    // The left join keeps items with Source_Id 0 even when no description matches them. Linked
    // items must have a description belonging to the current Traject.
    const QString sql = Results ? QStringLiteral("select i.Source_Id, i.Item, d.Oms from uwv_res i left join uwv_resultaat d on "
                                                 "d.Ident = i.Source_Id where i.Traject_Id = :T and (i.Source_Id = 0 or d.Traject = :K) "
                                                 "order by i.Item, d.Nr, i.Ident")
                                : QStringLiteral("select i.Source_Id, i.Item, d.Oms from uwv_act i left join uwv_activiteit d on "
                                                 "d.Ident = i.Source_Id where i.Traject_Id = :T and (i.Source_Id = 0 or d.Traject = :K) "
                                                 "order by i.Item, d.Nr, i.Ident");
    // A query of its own leaves the record in QTraject open and in edit mode.
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, sql, {{QStringLiteral("T"), TrajectId}, {QStringLiteral("K"), Traject}})) return items;
    // An item with Source_Id 0 gives its own text; a linked one gives the description from the
    // joined table.
    for (q.First(); !q.Eof(); q.Next())
        items << (q.FieldByName(QStringLiteral("Source_Id")).AsInteger() == 0 ? q.FieldByName(QStringLiteral("Item")).AsString()
                                                                                : q.FieldByName(QStringLiteral("Oms")).AsString());
    return items;
}

void TFrUWVAnswers::CopyItems(bool Results, const QString& Prefix) {
    // Text still being typed is committed first, so that it cannot land on top of a copied result
    // later.
    CommitPendingEdits(this);
    const QStringList items = Items(Results);
    // Of seven items the first five are copied. With two items only Res1 and Res2 change; the
    // other results and the hours stay as they were.
    for (int i = 0; i < items.size() && i < 5; ++i) SetStr(Prefix + QStringLiteral("Res%1").arg(i + 1), items[i]);
}

// Empties the five results and sets their hours to 0 in the record; nothing is stored until
// PostRow.
void TFrUWVAnswers::ClearResults(const QString& Prefix) {
    CommitPendingEdits(this);
    for (int i = 1; i <= 5; ++i) {
        SetStr(Prefix + QStringLiteral("Res%1").arg(i), QString());
        SetInt(Prefix + QStringLiteral("ResUren%1").arg(i), 0);
    }
}

bool TFrUWVAnswers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == ScrollBox->viewport()) {
        auto* w = static_cast<QWheelEvent*>(event);
        // True ends the event here; otherwise it goes on to the normal handling below.
        if (TFCvsComProc::VertScrollBox(ScrollBox, w->globalPosition().toPoint(), w->angleDelta().y())) return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString column = watched->property("column").toString();
        // Widgets without the column property, such as the page's own viewport, give no memo and
        // are passed over. The lookup uses the key, as the memo may be registered under another
        // name than its column.
        auto* memo = column.isEmpty() ? nullptr
                                      : qobject_cast<ui::TMyDBRichEdit*>(controls_.value(watched->property("key").toString()));
        if (memo && !memo->isReadOnly()) {
            // The text editor works on the field and not on the memo, so the typed text must be in
            // the record before it opens.
            CommitPendingEdits(this);
            // The editor window is made at first use and kept for the next time.
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSTraject, column, watched->property("question").toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
