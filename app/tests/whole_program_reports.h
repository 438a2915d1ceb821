// What the whole-program tests of the reports share: a launcher node run with "Weergeven" and a
// preview that must hold some texts.
#pragma once

#include "app/tests/whole_program_fixture.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/launcher/overzichten.h"

#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace wholeprogram {

// The next preview must hold every one of the texts; it is closed.
inline void ExpectReportPreview(ProgramDriver& d, const QStringList& texts) {
    d.OnWindow("FPreview", [&d, texts](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : texts)
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
}

// Clicks the launcher's node of that caption in the group, lets set fill its panels and clicks
// "Weergeven".
inline void RunLauncherNode(ProgramDriver& d, const QString& group, const QString& caption, const std::function<void()>& set = {}) {
    QTreeWidget* tree = FOverzichten->AdvTreeView1;
    QTreeWidgetItem* node = nullptr;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        if (tree->topLevelItem(g)->text(0) == group)
            for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
                if (tree->topLevelItem(g)->child(i)->text(0) == caption) node = tree->topLevelItem(g)->child(i);
    if (!node) {
        d.Fail("the launcher has no node \"" + caption + "\"");
        return;
    }
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    if (set) set();
    FOverzichten->BPrint->click();
}

}  // namespace wholeprogram
