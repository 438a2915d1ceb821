// Small pieces the support-plan screens share.
#include "support_plans/plan_ui.h"

#include "core/edit_common.h"
#include "core/edit_memo.h"
#include "platform/db/query.h"
#include "platform/ui/db_memo.h"

#include <QEvent>

namespace planui {

namespace {

// Opens the text editor on the memo's column; the memo's own text is written first.
class DoubleClickEditor : public QObject {
public:
    DoubleClickEditor(ui::DBMemo* memo) : QObject(memo), memo_(memo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick && !memo_->isReadOnly() && memo_->DataSource()) {
            memo_->CommitEdit();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(memo_->DataSource(), memo_->DataField(), QString());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ui::DBMemo* memo_;
};

}  // namespace

ui::DBMemo* Memo(QWidget* parent, const QString& name, db::DataSource* DS, const QString& Field) {
    auto* memo = new ui::DBMemo(parent);
    memo->setObjectName(name);
    memo->SetDataSource(DS);
    memo->SetDataField(Field);
    memo->setToolTip(kMemoHint);
    memo->viewport()->installEventFilter(new DoubleClickEditor(memo));
    return memo;
}

bool EditRow(ui::Form& form, db::DataSource& DS, db::Query& Q, const std::function<void()>& show,
             const std::function<bool()>& accepted) {
    form.Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    if (show) show();
    form.ShowModal();
    if (!form.Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    if (!Q.InEditMode()) Q.Edit();
    return accepted();
}

}  // namespace planui
