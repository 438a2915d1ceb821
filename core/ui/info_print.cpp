// TFInfoPrint: prints a title and a plain or XML text as a one-column report with preview.
#include "core/ui/info_print.h"

#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/ui/colors.h"

// Builds the report layout once and fills it again for each print. Both print methods end in Show,
// which replaces the title and the lines before opening the preview, so nothing of an earlier
// print remains.
TFInfoPrint* FInfoPrint = nullptr;

TFInfoPrint::TFInfoPrint() : report_(std::make_unique<report::Report>()) {
    using namespace report;
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(10, 10, 10, 10);
    r.SetZoom(PreviewZoom::PageWidth);
    // The strip and the memo take this full width. In the strip the title ends at 122, the date
    // runs from 125 to 165 and the page number from 168 to 188, so they stay clear of each other
    // within 190.
    const double width = r.ContentWidth();  // 190 mm

    Band& header = r.AddBand(BandType::PageHeader, 12, QStringLiteral("PageHeaderBand1"));
    header.AddBox({0, 0, width, 10}, ui::WinColor(HeaderColour), QStringLiteral("QRShape1"));
    QRTitle = &header.AddLabel({2, 2, 120, 6}, QString(), QStringLiteral("QRTitle"));
    QRTitle->SetFont({QStringLiteral("Calibri"), 12, true});
    const Font bold11{QStringLiteral("Calibri"), 11, true};
    header.AddSysData({125, 2, 40, 6}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRSysData1"))
        .SetFont(bold11);
    header.AddSysData({168, 2, 20, 6}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRSysData2"))
        .SetFont(bold11);

    Band& title = r.AddBand(BandType::Title, 6, QStringLiteral("TitleBand1"));
    QRMemo1 = &title.AddMemo({0, 0, width, 6}, QString(), QStringLiteral("QRMemo1"));
    QRMemo1->SetFont({QStringLiteral("Calibri"), 11});
    // Lets the band break over pages, as the text may be far longer than its initial height of 6.
    title.SetAllowSplit(true);
}

TFInfoPrint::~TFInfoPrint() = default;

void TFInfoPrint::Show(const QString& Title, const QStringList& Lines) {
    try {
        QRTitle->SetCaption(Title);
        QRMemo1->SetLines(Lines);
        report_->SetTitle(Title);
        report_->Preview();
    } catch (...) {
        // A failed print leaves the caller's work untouched; nothing to tell.
    }
}

void TFInfoPrint::Print(const QString& Title, const QStringList& Lines) { Show(Title, Lines); }

void TFInfoPrint::PrintXML(const QString& Title, const QStringList& Lines) {
    // A copy, because the caller's lines are const and must keep their tabs. A line with two
    // leading tabs is printed with six blanks in front.
    QStringList lines = Lines;
    for (QString& l : lines) l.replace(QLatin1Char('\t'), QStringLiteral("   "));
    Show(Title, lines);
}
