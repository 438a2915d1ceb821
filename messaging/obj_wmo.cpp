// TFObj_WMO: the object itself; its rules are split over obj_wmo_*.cpp by group.
#include "messaging/obj_wmo.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"

TFObj_WMO* FObj_WMO = nullptr;

TFObj_WMO::TFObj_WMO(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FObj_WMO"));
    Query = new db::Query(this);
    Query2 = new db::Query(this);
    QClient = new db::Query(this);
}

void TFObj_WMO::Bind() {
    if (!FData) return;
    // Once per run; again only when the data module was made anew (tests do that).
    if (needBind_ || Query->Connection() != &FData->DBConnection) {
        for (db::Query* q : {Query, Query2, QClient}) q->SetConnection(&FData->DBConnection);
        needBind_ = false;
    }
}
