// Small pieces the support-plan screens share.
#include "support_plans/plan_ui.h"

#include "core/edit_common.h"
#include "core/edit_memo.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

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

namespace planui {

QWidget* NewPage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}

std::pair<QGroupBox*, QGroupBox*> Split(QWidget* page, const QString& subject) {
    auto* plan = new QGroupBox(QStringLiteral(" Ondersteuningsplan - ") + subject, page);
    auto* eval = new QGroupBox(QStringLiteral(" Evaluatie - ") + subject, page);
    new QVBoxLayout(plan);
    new QVBoxLayout(eval);
    for (QGroupBox* g : {plan, eval}) g->setMinimumWidth(0);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(plan, 1);
    layout->addWidget(eval, 1);
    return {plan, eval};
}

void SetCaption(QGroupBox* box, const QString& caption) {
    constexpr int kMax = 60;
    box->setTitle(caption.size() > kMax ? caption.left(kMax - 1) + QChar(0x2026) : caption);
    box->setToolTip(caption.size() > kMax ? caption : QString());
}

QVBoxLayout* Box(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

void Labelled(QWidget* panel, const QString& label, QWidget* control, int stretch) {
    auto* l = new QLabel(label, panel);
    l->setWordWrap(true);
    Box(panel)->addWidget(l);
    Box(panel)->addWidget(control, stretch);
}

QButtonGroup* Radio(QWidget* panel, const QString& title, const QStringList& texts, const char* name, bool column) {
    auto* group = new QGroupBox(title, panel);
    group->setObjectName(QLatin1String(name));
    QBoxLayout* row = column ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName(QLatin1String(name) + QStringLiteral("Group"));
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], group);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch();
    Box(panel)->addWidget(group);
    return buttons;
}

void SetIndex(QButtonGroup* g, int index) {
    if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

int Index(QButtonGroup* g) { return qMax(0, g->checkedId()); }

ui::DBEdit* Edit(QWidget* parent, const QString& field, db::DataSource* ds) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("E") + field);
    e->SetDataSource(ds);
    e->SetDataField(field);
    return e;
}

}  // namespace planui
