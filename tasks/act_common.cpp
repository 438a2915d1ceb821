// What the group-activity windows share.
#include "tasks/act_common.h"

#include "core/ui/help.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace actwin {

// Makes both buttons as children of parent and hands them back through help and close; the
// returned row has no owner until the caller adds it to a layout.
QHBoxLayout* HelpRow(QWidget* parent, const QString& HelpPage, QPushButton** help, QPushButton** close,
                     const QString& closeText, const QString& closeName) {
    *help = new QPushButton(QStringLiteral("Help"), parent);
    (*help)->setObjectName(QStringLiteral("BHelp"));
    (*help)->setToolTip(QStringLiteral("Help informatie"));
    // HelpPage is captured by value because the click comes long after the call; FHelp is tested
    // at that moment.
    QObject::connect(*help, &QPushButton::clicked, parent, [HelpPage] {
        if (FHelp) FHelp->ShowHelp(HelpPage);
    });
    *close = new QPushButton(closeText, parent);
    (*close)->setObjectName(closeName);
    auto* row = new QHBoxLayout;
    row->addWidget(*help);
    row->addStretch();
    row->addWidget(*close);
    return row;
}

}  // namespace actwin
