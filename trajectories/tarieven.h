// TFTarieven: the dated tariffs of a service product (product_tarief); here the look-up of the
// tariff that holds on a date.
//
// GetTarief takes the row with the latest start on or before the date.
#pragma once

#include <QDateTime>
#include <QObject>

class TFTarieven : public QObject {
    Q_OBJECT
public:
    explicit TFTarieven(QObject* parent = nullptr);

    // The Tarief of the product's row with the latest StartDatum on or before the calendar date
    // of Datum; 0 when there is none (or the look-up failed, which the data module logs).
    static double GetTarief(const QDateTime& Datum, int Product);
};

extern TFTarieven* FTarieven;
