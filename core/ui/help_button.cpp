// The "?" button of a window that opens its help page.
#include "core/ui/help_button.h"

#include "core/ui/help.h"

#include <QPushButton>

QPushButton* NewHelpButton(QWidget* parent, const QString& Tag) {
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setObjectName(QStringLiteral("BHelp"));
    b->setToolTip(QStringLiteral("Help informatie"));
    QObject::connect(b, &QPushButton::clicked, b, [Tag] {
        if (FHelp) FHelp->ShowHelp(Tag);
    });
    return b;
}
