// TFObj_WMO: the object itself; its rules are split over obj_wmo_*.cpp by group.
#include "indications/obj_wmo.h"

TFObj_WMO* FObj_WMO = nullptr;

TFObj_WMO::TFObj_WMO(QObject* parent) : QObject(parent) {}
