// The standard bands of the report forms: the shaded page footer strip.
#pragma once

#include "platform/report/band.h"
#include "platform/report/report.h"

#include <QColor>

namespace report {

// The light grey-green of the shaded header and footer strips, and the light blue of shaded lines.
inline QColor HeaderShade() { return QColor(233, 247, 244); }
inline QColor LineShade() { return QColor(228, 241, 252); }

struct StandardPageFooter {
    Band* band = nullptr;
    Label* footer = nullptr;  // "LFooter": the company name, left
    SysData* date = nullptr;  // "Datum: " and the print date
    SysData* page = nullptr;  // "Blz.: " and the page number (or "x van y")
    Label* region = nullptr;  // "LRegio": the region caption, right-aligned
};

// Adds the page footer of the report forms: a 6 mm shaded strip over the content width with the
// company name on the left, "Datum:" with the print date, "Blz.:" with the page number and the
// region caption on the right, all Calibri 9 pt italic. The texts may be set later through the
// returned items (or by name). With pageOfPages the page reads "Blz.: 2 van 5".
StandardPageFooter AddStandardPageFooter(Report& report, const QString& companyName, const QString& regionCaption,
                                         bool pageOfPages = false);

}  // namespace report
