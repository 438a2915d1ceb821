// TFEditMemo: the text editor of long text fields, of texts held in a string, and a read-only viewer.
#include "core/ui/edit_memo.h"

#include "core/ui/edit_common.h"

#include "platform/db/datasource.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Runs one modal window in three ways: bound to a field of a dataset row, on a copy of a string,
// or as a viewer of a string. EditDSField and EditDSFieldNr both lead to EditDS, which binds the
// data-aware editor, shows the window and then posts the row whatever the user chose. ShowField
// dresses the plain editor as read-only and borrows EditField for the display. One window can
// serve many calls, so each path picks the visible editor itself and undoes its bindings or
// read-only look through a local guard object. The double-click filter reaches EditDSField through
// a shared window that it creates on first use.
TFEditMemo* FEditMemo = nullptr;

namespace {

void EditMemoSetBackground(QPlainTextEdit* edit, const QColor& colour) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, colour);
    edit->setPalette(p);
}

}  // namespace

TFEditMemo::TFEditMemo(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMemo"));
    setWindowTitle(QStringLiteral("Tekst-editor"));

    PNummer = new QWidget(this);
    PNummer->setObjectName(QStringLiteral("PNummer"));
    LNummer = new QLabel(QStringLiteral("Nummer:"), PNummer);
    LNummer->setObjectName(QStringLiteral("LNummer"));
    ENummer = new ui::DBEdit(PNummer);
    ENummer->setObjectName(QStringLiteral("ENummer"));
    ENummer->SetUpperCase(true);
    ENummer->setMaximumWidth(100);
    LNummer->setBuddy(ENummer);
    auto* strip = new QHBoxLayout(PNummer);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(LNummer);
    strip->addWidget(ENummer);
    strip->addStretch();
    PNummer->hide();

    DBRichEdit = new ui::DBMemo(this);
    DBRichEdit->setObjectName(QStringLiteral("DBRichEdit"));
    DBRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit = new QPlainTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of putting a tab character into the text.
    RichEdit->setTabChangesFocus(true);
    EditMemoSetBackground(RichEdit, Qt::white);
    RichEdit->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PNummer);
    layout->addWidget(DBRichEdit, 1);
    layout->addWidget(RichEdit, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterNavigation(false);
    resize(620, 548);
}

void TFEditMemo::SetCaption(const QString& Titel) {
    setWindowTitle(Titel.isEmpty() ? QStringLiteral("Tekst-editor") : QStringLiteral("Tekst-editor: ") + Titel);
}

void TFEditMemo::EditDSField(db::DataSource* DS, const QString& Field, const QString& Titel) {
    EditDS(DS, Field, QString(), Titel);
}

void TFEditMemo::EditDSFieldNr(db::DataSource* DS, const QString& Field, const QString& NrField,
                               const QString& Titel) {
    EditDS(DS, Field, NrField, Titel);
}

void TFEditMemo::EditDS(db::DataSource* DS, const QString& Field, const QString& NrField, const QString& Titel) {
    const bool withNr = !NrField.isEmpty();
    RichEdit->hide();
    DBRichEdit->show();
    PNummer->setVisible(withNr);
    Accept = false;
    SetCaption(Titel);

    // Without a dataset the window is not shown at all, and Accept stays false.
    db::Dataset* ds = DS ? DS->DataSet() : nullptr;
    if (!ds) return;
    const bool wasEditing = ds->InEditMode();
    // Stores what the caller had pending, so a later cancel puts back only the fields edited here.
    // When that save fails the window does not open.
    if (wasEditing && !editdlg::Save(*ds)) return;

    // The values to put back when the edit is not accepted.
    const QVariant oldText = ds->FieldByName(Field).Value();
    const QVariant oldNr = withNr ? ds->FieldByName(NrField).Value() : QVariant();

    // Unbinds on every way out, also when Edit or ShowModal throws. It is destroyed after the
    // final Save, so the editors are still bound while the row is stored.
    struct Unbind {
        TFEditMemo* f;
        ~Unbind() {
            f->DBRichEdit->SetDataSource(nullptr);
            f->DBRichEdit->SetDataField(QString());
            f->ENummer->SetDataSource(nullptr);
            f->ENummer->SetDataField(QString());
            f->PNummer->hide();
        }
    } unbind{this};
    DBRichEdit->SetDataField(Field);
    DBRichEdit->SetDataSource(DS);
    if (withNr) {
        ENummer->SetDataField(NrField);
        ENummer->SetDataSource(DS);
    }
    ds->Edit();
    ShowModal();
    // A refusal by the user does not cancel the edit: the old values go back into the buffer and
    // the save below posts them. With "abc" changed to "abd" and then cancelled, "abc" is written.
    // If the dataset has left edit mode meanwhile, there is no buffer to restore.
    if (!Accept && ds->InEditMode()) {
        ds->FieldByName(Field).SetValue(oldText);
        if (withNr) ds->FieldByName(NrField).SetValue(oldNr);
    }
    // Accept tells the caller whether the text is stored.
    if (!editdlg::Save(*ds)) Accept = false;
    else if (wasEditing) ds->Edit();
}

// The widget holds a working copy, so Text keeps its old value unless the window is accepted.
bool TFEditMemo::EditField(QString& Text, const QString& Titel) {
    PNummer->hide();
    DBRichEdit->hide();
    RichEdit->show();
    Accept = false;
    SetCaption(Titel);
    RichEdit->setPlainText(Text);
    RichEdit->moveCursor(QTextCursor::Start);
    RichEdit->ensureCursorVisible();
    ShowModal();
    if (Accept) Text = RichEdit->toPlainText();
    return Accept;
}

void TFEditMemo::ShowField(const QString& Text, const QString& Titel) {
    BOK->hide();
    RichEdit->setReadOnly(true);
    EditMemoSetBackground(RichEdit, ui::WinColor(ViewColour));
    BNOK->setText(QStringLiteral("Sluiten"));
    // EditField resets neither the read-only state nor the buttons, so without this guard the next
    // string edit would open as a viewer. It also runs when the window throws.
    struct Restore {
        TFEditMemo* f;
        ~Restore() {
            f->BOK->show();
            f->RichEdit->setReadOnly(false);
            EditMemoSetBackground(f->RichEdit, Qt::white);
            f->BNOK->setText(QStringLiteral("Annuleren"));
        }
    } restore{this};
    // EditField needs a string it may replace; the copy keeps the caller's Text constant, and the
    // result is dropped.
    QString copy = Text;
    EditField(copy, Titel);
}

namespace {

// Being a child of the memo, the filter is deleted along with it, so memo_ cannot outlive its
// target while events are filtered.
class TextEditorOnDoubleClick : public QObject {
public:
    TextEditorOnDoubleClick(ui::DBMemo* memo, QString title) : QObject(memo), memo_(memo), title_(std::move(title)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        db::DataSource* source = memo_->DataSource();
        // Returning false leaves the double click to the memo's own handling, such as selecting a
        // word. Only when the editor has been opened is the event swallowed.
        if (memo_->isReadOnly() || !source || !source->DataSet() || !source->DataSet()->Active()) return false;
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(source, memo_->DataField(), title_);
        return true;
    }

private:
    ui::DBMemo* memo_;
    QString title_;
};

}  // namespace

void OpenTextEditorOnDoubleClick(ui::DBMemo* memo, const QString& title) {
    memo->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // A scroll area receives its mouse events on the viewport, so a filter on the memo itself
    // would not see the double click.
    memo->viewport()->installEventFilter(new TextEditorOnDoubleClick(memo, title));
}
