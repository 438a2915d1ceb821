// GroupCheckList: a list of check boxes under group headers.
#include "platform/ui/check_list_groups.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

namespace {
// Marks header rows; IsGroupRow reads it back, and item rows leave it unset.
constexpr int kGroupRole = Qt::UserRole + 1;
}

GroupCheckList::GroupCheckList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
}

void GroupCheckList::Clear() {
    // clear() deletes the row items, so the pointers in items_ go first. Calling the inherited
    // clear() directly would leave them dangling.
    items_.clear();
    clear();
}

void GroupCheckList::AddGroup(const QString& caption, Qt::Alignment alignment) {
    auto* item = new QListWidgetItem(caption, this);
    item->setData(kGroupRole, true);
    // Without the selectable and checkable flags a header can be neither selected nor ticked, and
    // with no check state set it shows no box.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(palette().alternateBase());
}

int GroupCheckList::AddItem(const QString& caption, bool checked) {
    auto* item = new QListWidgetItem(caption, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Only items enter this list, which gives them their numbers. After header, A, header, B, item
    // B has number 1 but row 3.
    items_.append(item);
    return int(items_.size()) - 1;
}

QListWidgetItem* GroupCheckList::Item(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

bool GroupCheckList::IsChecked(int index) const {
    const QListWidgetItem* item = Item(index);
    return item && item->checkState() == Qt::Checked;
}

void GroupCheckList::SetChecked(int index, bool checked) {
    // Does not emit toggled; that signal comes from Toggle, for user input only.
    if (QListWidgetItem* item = Item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int GroupCheckList::CheckedCount() const {
    int n = 0;
    for (const QListWidgetItem* item : items_)
        if (item->checkState() == Qt::Checked) ++n;
    return n;
}

QString GroupCheckList::ItemText(int index) const {
    const QListWidgetItem* item = Item(index);
    return item ? item->text() : QString();
}

int GroupCheckList::RowOf(int index) const {
    const QListWidgetItem* item = Item(index);
    return item ? row(item) : -1;
}

bool GroupCheckList::IsGroupRow(int r) const {
    const QListWidgetItem* it = item(r);
    return it && it->data(kGroupRole).toBool();
}

int GroupCheckList::IndexOf(QListWidgetItem* item) const { return int(items_.indexOf(item)); }

void GroupCheckList::Toggle(QListWidgetItem* item) {
    const int index = IndexOf(item);
    // Headers and a null item have index -1, so this test has to come before item is used.
    if (index < 0 || !isEnabled()) return;
    const bool checked = item->checkState() != Qt::Checked;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Emitted after the state is set, so a handler calling IsChecked sees the new value.
    emit toggled(index, checked);
}

void GroupCheckList::mouseReleaseEvent(QMouseEvent* event) {
    // The row under the pointer at release counts, not the one that was pressed. Headers, empty
    // space and other buttons go to the base class.
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && item && IndexOf(item) >= 0) {
        // The whole row toggles, not only its box: the box itself is not handed to the view.
        Toggle(item);
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void GroupCheckList::keyPressEvent(QKeyEvent* event) {
    // Space is handled here and not passed on, because the base view would flip a checkable item a
    // second time.
    if (event->key() == Qt::Key_Space && currentItem() && IndexOf(currentItem()) >= 0) {
        Toggle(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace ui
