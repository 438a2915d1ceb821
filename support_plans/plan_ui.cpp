// Small pieces the support-plan screens share.
#include "support_plans/plan_ui.h"

#include "core/edit_memo.h"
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

}  // namespace planui
