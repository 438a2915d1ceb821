// The standard bands of the report forms.
#include "platform/report/standard_bands.h"

namespace report {

// Lays four texts over one shaded box, placing them by fractions of the content width plus fixed
// widths in millimetres, and returns pointers to them.
StandardPageFooter AddStandardPageFooter(Report& report, const QString& companyName, const QString& regionCaption,
                                         bool pageOfPages) {
    // Read once, so set margins and orientation before this call; a later change does not move
    // these items.
    const double w = report.ContentWidth();
    const Font font{QStringLiteral("Calibri"), 9, false, true};
    StandardPageFooter f;
    f.band = &report.AddBand(BandType::PageFooter, 6, QStringLiteral("PageFooter"));
    f.band->AddBox(QRectF(0, 0, w, 6), HeaderShade(), QStringLiteral("QRShapeFooter"));
    f.footer = &f.band->AddLabel(QRectF(2, 1.5, w * 0.40, 4), companyName, QStringLiteral("LFooter"));
    f.date = &f.band->AddSysData(QRectF(w * 0.42, 1.5, 36, 4), SysDataKind::Date, QStringLiteral("Datum: "),
                                 QStringLiteral("QRSysDate"));
    f.page = &f.band->AddSysData(QRectF(w * 0.42 + 38, 1.5, 28, 4),
                                 pageOfPages ? SysDataKind::PageOfPages : SysDataKind::PageNumber, QStringLiteral("Blz.: "),
                                 QStringLiteral("QRSysPage"));
    // The page text ends 2 mm before this point. On a 190 mm content width the caption starts at
    // 147.8 and is 40.2 wide; below about 121 mm nothing is left for it.
    const double regionLeft = w * 0.42 + 68;
    f.region = &f.band->AddLabel(QRectF(regionLeft, 1.5, w - regionLeft - 2, 4), regionCaption, QStringLiteral("LRegio"));
    f.region->SetAlignment(Qt::AlignRight);
    for (TextItem* t : std::initializer_list<TextItem*>{f.footer, f.date, f.page, f.region}) t->SetFont(font);
    return f;
}

}  // namespace report
