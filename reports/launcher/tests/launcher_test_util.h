// What the tests of the launcher's nodes share: a node clicked in the window, its panels set by
// the test and "Weergeven" pressed, read back through the preview's text dump.
#pragma once

#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "reports/launcher/overzichten.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace launchertest {

// The node of the group and tag in the window's tree; nullptr when it is not offered.
inline QTreeWidgetItem* NodeItem(TFOverzichten& f, int group, int tag) {
    QTreeWidget* tree = f.AdvTreeView1;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* item = tree->topLevelItem(g);
        if (item->data(0, Qt::UserRole).toInt() != group) continue;
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->data(0, Qt::UserRole).toInt() == tag) return item->child(i);
    }
    return nullptr;
}

inline void ClickNode(TFOverzichten& f, int group, int tag) {
    QTreeWidgetItem* node = NodeItem(f, group, tag);
    if (!node) {
        ADD_FAILURE() << "the launcher offers no node " << group << "/" << tag;
        return;
    }
    emit f.AdvTreeView1->itemClicked(node, 0);
}

// Clicks the node, lets set fill the panels and presses "Weergeven"; the preview's dump (the
// preview is closed). With preview false no preview is awaited; every form the driver was given
// must have been shown.
inline QString RunNode(ui::ModalDriver& driver, TFOverzichten& f, int group, int tag,
                       const std::function<void(TFOverzichten&)>& set = {}, bool preview = true) {
    ClickNode(f, group, tag);
    if (set) set(f);
    QString dump;
    if (preview)
        driver.Expect("FPreview", [&dump](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
    f.BPrint->click();
    EXPECT_EQ(driver.Pending(), 0) << "node " << group << "/" << tag;
    return dump;
}

}  // namespace launchertest
