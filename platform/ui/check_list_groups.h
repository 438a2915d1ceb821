// GroupCheckList: a list of check boxes under group headers.
//
// Headers centred or left-aligned, never tickable; a click anywhere on an item row, or Space,
// toggles it.
#pragma once

#include <QListWidget>
#include <QString>
#include <QVector>

namespace ui {

// The rows are group headers and ticked or unticked items, in the order they were added. Headers
// are drawn bold on a shaded strip, centred or left-aligned as added; they cannot be ticked or
// selected. Items are numbered from 0 in the order added, headers not counted. A click anywhere
// on an item row, or the space bar on it, toggles it.
class GroupCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit GroupCheckList(QWidget* parent = nullptr);

    void Clear();
    void AddGroup(const QString& caption, Qt::Alignment alignment = Qt::AlignHCenter);
    // The new item's number.
    int AddItem(const QString& caption, bool checked);

    int ItemCount() const { return int(items_.size()); }
    int GroupCount() const { return count() - ItemCount(); }
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    int CheckedCount() const;
    QString ItemText(int index) const;
    QListWidgetItem* Item(int index) const;
    // The row of an item in the widget (headers included), -1 for a number out of range.
    int RowOf(int index) const;
    // True for a header row.
    bool IsGroupRow(int row) const;

signals:
    void toggled(int index, bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Toggle(QListWidgetItem* item);
    int IndexOf(QListWidgetItem* item) const;

    QVector<QListWidgetItem*> items_;
};

}  // namespace ui
