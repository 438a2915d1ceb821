// Small helpers the relation lists, logs, actions and sales trajectories share.
#include "trajectories/relations/relations_common.h"

#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "platform/ui/db_grid.h"

#include <QMenu>

namespace relations {

// Covers the menu, help, logging and SQL needs of the relation screens; the help and log helpers
// do nothing while their global object is null.
void PopupOn(ui::DBGrid* grid, QMenu* menu) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid, menu](const QPoint& pos) {
        if (menu) menu->popup(grid->viewport()->mapToGlobal(pos));
    });
}

void ShowHelp(const QString& topic) {
    if (FHelp) FHelp->ShowHelp(topic);
}

void LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// concat_ws skips null parts; an empty NaamTV still adds its separator, so 'Jan', '', 'Vries'
// gives two blanks, which replace makes one.
QString LongNameSql(const QString& a) {
    return QStringLiteral("trim(replace(concat_ws(' ', %1.Roepnaam, %1.NaamTV, %1.Naam), '  ', ' '))").arg(a);
}

}  // namespace relations
