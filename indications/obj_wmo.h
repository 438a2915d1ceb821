// TFObj_WMO: the WMO and youth-care rules every subsystem asks (units, volumes, weeks,
// indications, tariffs, budgets, message headers, journal lines and code texts).
#pragma once

#include <QObject>

class TFObj_WMO : public QObject {
    Q_OBJECT
public:
    explicit TFObj_WMO(QObject* parent = nullptr);

    // --- Units, volumes and conversions -------------------------------------------------------


    // --- Indication, tariff and budget look-ups -----------------------------------------------


    // --- Message helpers, journal lines and texts ---------------------------------------------


    // --- Support products ---------------------------------------------------------------------

};

extern TFObj_WMO* FObj_WMO;
