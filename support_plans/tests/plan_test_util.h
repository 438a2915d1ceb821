// What the plan tests share: a dataset column as texts, a tree as lines and ticking an item as
// the user does.
#pragma once

#include "core/ui/fr_items.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal_driver.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace plantest {

// The column's texts in row order; the current row is kept.
inline QStringList Column(db::Dataset& q, const QString& field) {
    QStringList values;
    if (!q.Active()) return values;
    const int keep = q.RecNo();
    for (q.First(); !q.Eof(); q.Next()) values << q.FieldByName(field).AsString();
    q.SetRecNo(keep);
    return values;
}

// Nodes indented two blanks a level, "[x]"/"[ ]" before the tickable items.
inline QStringList Shape(QTreeWidget* tree) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString box;
        if (TFrItems::IsItemNode(*it)) box = (*it)->checkState(0) == Qt::Checked ? "[x] " : "[ ] ";
        QString indent;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) indent += "  ";
        lines << indent + box + (*it)->text(0);
    }
    return lines;
}

inline void Toggle(QTreeWidget* tree, int tag) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TFrItems::IsItemNode(*it) && TFrItems::Tag(*it) == tag) {
            ui::drive::Focus(tree);
            tree->setCurrentItem(*it);
            ui::drive::Key(tree, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            return;
        }
    ADD_FAILURE() << "no item " << tag;
}

}  // namespace plantest
