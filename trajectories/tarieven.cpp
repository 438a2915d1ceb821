// TFTarieven: the tariff look-up of the service products.
#include "trajectories/tarieven.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

TFTarieven* FTarieven = nullptr;

TFTarieven::TFTarieven(QObject* parent) : QObject(parent) {}

double TFTarieven::GetTarief(const QDateTime& Datum, int Product) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    // Only the date counts: a row starting on that very day holds.
    if (!FData->SetSQL(q,
                       QStringLiteral("select Tarief from product_tarief where StartDatum <= :D and Product = :P "
                                      "order by StartDatum desc limit 1"),
                       {{QStringLiteral("D"), Datum.date().toString(Qt::ISODate)}, {QStringLiteral("P"), Product}}) ||
        q.IsEmpty())
        return 0;
    return q.FieldByName(QStringLiteral("Tarief")).AsFloat();
}
