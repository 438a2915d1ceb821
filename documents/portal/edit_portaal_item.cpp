// TFEditPortaalItem: the shared part of the portal appointment and task editors.
#include "documents/portal/edit_portaal_item.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Runs a modal edit of the current dataset row and removes items or single shares, with kind_
// supplying the table, item number and texts that differ per editor. A derived constructor calls
// NewMemo, builds its rows and then calls LayOut. Edit wraps the dialog in the dataset's edit
// state, and EditNew uses it for a fresh item, falling back on Remove. Kind holds bare character
// pointers, so its texts must outlive the editor, as string literals do.
TFEditPortaalItem::TFEditPortaalItem(const Kind& kind, QWidget* parent) : ui::Form(parent), kind_(kind) {}

void TFEditPortaalItem::NewMemo() {
    MBeschrijving = new ui::DBMemo(this);
    MBeschrijving->setObjectName(QStringLiteral("MBeschrijving"));
    MBeschrijving->SetDataSource(&DS);
    MBeschrijving->SetDataField(QStringLiteral("Beschrijving"));
    MBeschrijving->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Mouse events of a scrolling editor arrive at its viewport, so a filter on the memo itself
    // would miss the double click.
    MBeschrijving->viewport()->installEventFilter(this);
    new ui::SpellHighlighter(MBeschrijving->document());
}

void TFEditPortaalItem::LayOut(QFormLayout* form) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

bool TFEditPortaalItem::eventFilter(QObject* watched, QEvent* event) {
    if (MBeschrijving && watched == MBeschrijving->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !MBeschrijving->isReadOnly()) {
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(&DS, QStringLiteral("Beschrijving"), QString::fromUtf8(kind_.MemoTitle));
        // Returning true ends the event here, so the memo does not also handle the double click. A
        // read-only memo skips this branch and keeps its ordinary behaviour.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

bool TFEditPortaalItem::Edit(db::Dataset& Q) {
    // Cleared before the first return, since the form is reused and would otherwise still hold the
    // answer of an earlier run.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    DS.SetDataSet(&Q);
    try {
        Q.Edit();
        // Load runs after the row has entered edit state and before the dialog shows; Store
        // mirrors it, running before Post so that its values are part of what is posted.
        Load(Q);
        ShowModal();
        if (Accept) {
            Store(Q);
            if (Q.InEditMode()) Q.Post();
            TFData::ReFresh(Q);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<%1.Edit>: ").arg(QLatin1String(kind_.Editor)) + QString::fromUtf8(e.what()));
        if (Q.InEditMode()) Q.Cancel();
        // An exception counts as a cancel, which makes EditNew remove a newly inserted item as
        // well.
        Accept = false;
    }
    // The dataset belongs to the caller, so the bound controls let go of it on success, cancel and
    // failure alike.
    DS.SetDataSet(nullptr);
    return Accept;
}

bool TFEditPortaalItem::EditNew(db::Dataset& Q, int item) {
    if (item <= 0) return false;
    // The item was inserted by a separate statement, so Q must be read again before Locate can
    // find it.
    TFData::ReFresh(Q);
    if (!Q.Locate(QStringLiteral("Ident"), item)) return false;
    if (Edit(Q)) return true;
    // Remove works on the current row, so the item is located again first; if it is no longer in
    // the list, nothing is deleted.
    if (Q.Locate(QStringLiteral("Ident"), item)) Remove(Q);
    return false;
}

bool TFEditPortaalItem::DeleteRef(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QString::fromUtf8(kind_.AskRef), 3, 1) != ui::mrYes) return false;
    const bool done = DelRef(Q);
    TFData::ReFresh(Q);
    return done;
}

bool TFEditPortaalItem::DelRef(db::Dataset& Q) {
    return portaal::DelRowRef(QStringLiteral("%1.DelRef").arg(QLatin1String(kind_.Editor)), Q, kind_.Item,
                              QLatin1String(kind_.Table));
}

bool TFEditPortaalItem::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FMess->Message(QString::fromUtf8(kind_.AskAll), 3, 1) != ui::mrYes) return false;
    return Remove(Q);
}

bool TFEditPortaalItem::Remove(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const bool done =
        portaal::DelRowItem(QStringLiteral("%1.Delete").arg(QLatin1String(kind_.Editor)), Q, kind_.Item, QLatin1String(kind_.Table));
    TFData::ReFresh(Q);
    return done;
}
