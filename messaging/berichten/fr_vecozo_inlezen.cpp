// TFrVecozoBerichten: "Bericht inlezen in orvat" on the received allocations (301) of the inbox.
#include "messaging/berichten/fr_vecozo_berichten.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QApplication>

#include <exception>

bool TFrVecozoBerichten::IsToewijzing(const QString& BerichtType) {
    const QString t = BerichtType.trimmed().toUpper();
    return t == QLatin1String("WMO301") || t == QLatin1String("JW301");
}

bool TFrVecozoBerichten::BerichtInlezenClick() {
    if (busy_ || !FData || !QIn->Active() || QIn->IsEmpty()) return false;
    const QList<int> keys = Selection(false);
    SetBusy(true);
    bool all = true;
    try {
        for (int key : keys) {
            QApplication::processEvents();
            // The window may have been closed meanwhile: its list is gone.
            if (!QIn->Active()) break;
            if (!QIn->Locate(QStringLiteral("Ident"), key)) continue;
            if (!IsToewijzing(QIn->FieldByName(QStringLiteral("BerichtType")).AsString())) continue;
            if (!InlezenToewijzing()) all = false;
            // The list shows what the reading wrote before the next row is read.
            RefreshIn();
        }
    } catch (const std::exception& e) {
        all = false;
        FData->SysLog(1, QStringLiteral("<TFrVecozoBerichten.BerichtInlezenClick>: ") + QString::fromUtf8(e.what()));
        if (!FMess) FMess = new TFMess;
        FMess->Message(
            QStringLiteral("Er is een fout opgetreden bij het inlezen van het bericht: ") + QString::fromUtf8(e.what()),
            1);
    }
    SetBusy(false);
    if (QIn->Active()) {
        ClearSelection(false);
        RefreshIn();
        RefreshOut();
    }
    return all;
}
