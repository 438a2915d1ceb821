// TFSignatureRep: the one-page sheet that prints a stored document signature as an attachment.
#include "documents/records/signature_rep.h"

#include "core/data/settings.h"
#include "platform/db/dataset.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

TFSignatureRep* FSignatureRep = nullptr;

namespace {

constexpr double kSignatureRepMmPerInch = 25.4;
constexpr double kScreenDpi = 96;
// 45 mm is 45 * 96 / 25.4 = 170.08, so 170 whole pixels at the screen resolution used here.
constexpr double kSignatureBandHeight = 45;  // mm: the pad's 150 pixels fit at their own size

// Rounds down, so a band is never taken to be larger than it is. The small addition keeps a result
// such as 95.9999999999, meant to be 96, from dropping to 95.
int MmToPixels(double mm) { return int(std::floor(mm * kScreenDpi / kSignatureRepMmPerInch + 1e-9)); }
double PixelsToMm(int px) { return px * kSignatureRepMmPerInch / kScreenDpi; }

}  // namespace

// Lays out the fixed parts of the sheet in millimetres and keeps pointers to the items that Fill
// completes later. Those items belong to the report, so the pointers are usable only as long as
// report_ lives.
TFSignatureRep::TFSignatureRep() : report_(std::make_unique<report::Report>()) {
    using namespace report;
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(15, 15, 15, 15);
    r.SetZoom(PreviewZoom::PageWidth);
    // Read after orientation and margins are set, because both determine the width left for
    // content.
    const double width = r.ContentWidth();
    const Font text{QStringLiteral("Calibri"), 11};
    const Font bold = text.Bold();

    Band& title = r.AddBand(BandType::Title, 24, QStringLiteral("TitleBand1"));
    QRTitle = &title.AddLabel({0, 0, width, 8}, QString(), QStringLiteral("QRTitle"));
    QRTitle->SetFont({QStringLiteral("Calibri"), 14, true});
    title.AddLabel({0, 12, 30, 6}, QStringLiteral("Document:"), QStringLiteral("QRLabelDoc")).SetFont(bold);
    QRDocName = &title.AddMemo({32, 12, width - 32, 6}, QString(), QStringLiteral("QRDocName"));
    QRDocName->SetFont(text);

    Band& child = r.AddChild(title, 34, QStringLiteral("ChildBand1"));
    child.AddLabel({0, 2, 60, 7}, QStringLiteral("Ondertekening:"), QStringLiteral("QRLabelSign"))
        .SetFont({QStringLiteral("Calibri"), 12, true});
    child.AddLabel({0, 11, 40, 6}, QStringLiteral("Ondertekend door:"), QStringLiteral("QRLabelBy")).SetFont(bold);
    QRSignedBy = &child.AddLabel({42, 11, width - 42, 6}, QString(), QStringLiteral("QRSignedBy"));
    QRSignedBy->SetFont(text);
    child.AddLabel({0, 18, 40, 6}, QStringLiteral("Datum:"), QStringLiteral("QRLabelDate")).SetFont(bold);
    QRSignDate = &child.AddLabel({42, 18, 40, 6}, QString(), QStringLiteral("QRSignDate"));
    QRSignDate->SetFont(text);
    child.AddLabel({0, 26, 40, 6}, QStringLiteral("Handtekening:"), QStringLiteral("QRLabelPicture")).SetFont(bold);

    SignatureBand = &r.AddChild(title, kSignatureBandHeight, QStringLiteral("SignatureBand"));
    // The size is a placeholder; Fill replaces it once the picture is known.
    QRSign = &SignatureBand->AddPicture({0, 0, 10, 10}, QImage(), QStringLiteral("QRSign"));

    const StandardPageFooter footer = AddStandardPageFooter(r, QString(), QString());
    LFooter = footer.footer;
}

TFSignatureRep::~TFSignatureRep() = default;

// A content width of 180 mm, for example, gives 680 by 170 pixels.
QSize TFSignatureRep::SignatureBandPixels() const {
    return {MmToPixels(report_->ContentWidth()), MmToPixels(SignatureBand->Height())};
}

// Returns the picture's size in pixels within the band. In a band of 680 by 170, a picture of 600
// by 150 keeps its size, and one of 800 by 300 is halved to 400 by 150. One of 2000 by 400 is
// still too large at 1000 by 200, so it is scaled to 680 by 136 and stretched is set.
QSize TFSignatureRep::FitSignature(const QSize& picture, const QSize& band, bool* stretched) {
    int w = picture.width();
    int h = picture.height();
    bool stretch = false;
    if (w > band.width() || h > band.height()) {
        w /= 2;
        h /= 2;
        // The checks on the original size prevent a division by zero below.
        if ((w > band.width() || h > band.height()) && picture.width() > 0 && picture.height() > 0) {
            if (w > band.width()) {
                // Calculated from the original size, not the halved one, so the rounding of the
                // halving does not affect the proportions. The 64-bit product cannot overflow.
                h = int(qint64(band.width()) * picture.height() / picture.width());
                w = band.width();
            }
            // Tests the height the width step may just have set. 1600 by 800 first becomes 680 by
            // 340, then 340 by 170; this step only narrows the width, so both limits hold
            // afterwards.
            if (h > band.height()) {
                w = int(qint64(band.height()) * picture.width() / picture.height());
                h = band.height();
            }
            stretch = true;
        }
    }
    if (stretched) *stretched = stretch;
    return {w, h};
}

void TFSignatureRep::Fill(const QString& Naam, const QString& DocName, const QDate& DocDatum, const QDate& SignDatum,
                          const QImage& Sign) {
    const QString title = QStringLiteral("Document opgeslagen op ") + ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), DocDatum);
    QRTitle->SetCaption(title);
    report_->SetTitle(title);
    QRDocName->SetText(DocName);
    QRSignedBy->SetCaption(Naam);
    QRSignDate->SetCaption(ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), SignDatum));
    // Read at each fill, so the sheet carries the footer text that applies at that moment; without
    // FSettings it is empty.
    LFooter->SetCaption(FSettings ? FSettings->Footer() : QString());
    bool stretch = false;
    // The fit is made in pixels and converted back to millimetres for the report: a height of 150
    // pixels becomes 39.69 mm. A null image has size 0 by 0 and gets an empty rectangle.
    const QSize size = FitSignature(Sign.size(), SignatureBandPixels(), &stretch);
    QRSign->SetImage(Sign);
    QRSign->SetStretch(stretch);
    QRSign->SetRect({0, 0, PixelsToMm(size.width()), PixelsToMm(size.height())});
}

// Prints from the current row of Docs. Bytes that cannot be decoded leave the pixmap null, and the
// sheet then comes without a picture. The fields are read outside the try block of Print, so an
// exception raised there reaches the caller.
void TFSignatureRep::PrintOfDocument(const db::Dataset& Docs) {
    QLabel picture;
    QPixmap pixmap;
    pixmap.loadFromData(Docs.FieldByName(QStringLiteral("Sign")).AsBytes());
    picture.setPixmap(pixmap);
    Print(Docs.FieldByName(QStringLiteral("SignedBy")).AsString(), Docs.FieldByName(QStringLiteral("DocName")).AsString(),
          Docs.FieldByName(QStringLiteral("Datum")).AsDate(), Docs.FieldByName(QStringLiteral("SignDate")).AsDate(),
          &picture);
}

void TFSignatureRep::Print(const QString& Naam, const QString& DocName, const QDate& DocDatum, const QDate& SignDatum,
                           QLabel* Sign) {
    try {
        // Sign may be null. The label is not needed after this line, so one on the caller's stack
        // will do.
        const QImage picture = Sign ? Sign->pixmap().toImage() : QImage();
        Fill(Naam, DocName, DocDatum, SignDatum, picture);
        report_->Preview();
    } catch (...) {
        // The sheet is an extra; a failure to print it leaves nothing to repair.
    }
}
