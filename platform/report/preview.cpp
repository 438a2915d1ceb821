// PreviewForm: the modal print preview of a page model.
#include "platform/report/preview.h"

#include "platform/report/exports.h"
#include "platform/report/render.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/messages.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace report {

namespace {

// Shows a page model in a window and prints or exports that same model. Navigation goes through
// ShowPage, which clamps the page number and calls UpdateZoom; that turns the zoom choice into a
// resolution, and Render paints the page into an image for PageView. Resizing and showing the
// window enter the same path at UpdateZoom. Printing and exporting first ask for a printer or a
// path, through a replaceable function or the default dialog, and then hand over the model.
SaveFileChooser& Chooser() {
    static SaveFileChooser chooser;
    return chooser;
}

// Starts out as an empty function, which AskAndPrint takes as the sign to use DefaultSetup.
PrinterSetup& Setup() {
    static PrinterSetup setup;
    return setup;
}

QString DefaultChoose(QWidget* parent, ExportFormat format, const QString& suggested) {
    return ui::GetSaveFileName(parent, QStringLiteral("Opslaan als"), suggested, ExportFileFilter(format));
}

// The dialog works on the caller's printer, so the chosen device and page range are already in it
// when AskAndPrint passes it to PrintPages.
bool DefaultSetup(QWidget* parent, QPrinter& printer, int pages) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pages);
    return dialog.exec() == QDialog::Accepted;
}

// Makes a title usable as a file name: characters that Windows forbids and control characters
// become underscores, so "Omzet 1/2" gives "Omzet 1_2". A title of only spaces is empty after
// trimming and falls back to the fixed name.
QString SafeFileName(const QString& title) {
    QString name = title.trimmed();
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Rapport") : name;
}

constexpr int kPageMargin = 12;  // pixels of grey around the page

struct ZoomChoice {
    const char* text;
    double percent;  // 0: page width, -1: whole page
};
// The combo box is filled in this order and its index is used directly as an index here. The
// constructor relies on page width being entry 0 and whole page entry 1.
constexpr ZoomChoice kZooms[] = {{"Paginabreedte", 0}, {"Hele pagina", -1}, {"50%", 50},  {"75%", 75},
                                 {"100%", 100},        {"150%", 150},       {"200%", 200}};

}  // namespace

SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }
PrinterSetup SetPrinterSetup(PrinterSetup setup) { return std::exchange(Setup(), std::move(setup)); }

bool AskAndPrint(QWidget* parent, const PageModel& model) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(model.title);
    const PrinterSetup& setup = Setup();
    // Calling an empty std::function throws, hence the test before the call.
    const bool go = setup ? setup(parent, printer, model.PageCount()) : DefaultSetup(parent, printer, model.PageCount());
    if (!go) return false;
    PrintPages(model, printer);
    return true;
}

// The position is relative to the screen's own corner; the caller adds the screen's offset. A
// screen of 1920 by 1080 gives left 960 - 550 = 410 and top 540 - 345 = 195, and one of exactly
// 1100 by 690 still counts as large enough.
PreviewPlacement PlacePreview(const QSize& screen) {
    PreviewPlacement p;
    if (screen.width() >= 1100 && screen.height() >= 690) {
        p.geometry = QRect(screen.width() / 2 - 1100 / 2, screen.height() / 2 - 690 / 2, 1100, 690);
    } else {
        p.maximised = true;
        p.geometry = QRect(QPoint(0, 0), screen);
    }
    return p;
}

// The page on a grey desk.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }
    void SetImage(const QImage& image) {
        image_ = image;
        // The image is counted in device pixels and the widget in logical ones: 1200 pixels at a
        // ratio of 1.5 take up 800. The minimum size set from this is what makes the scroll area
        // show its bars when the page does not fit.
        const QSize logical = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
        setMinimumSize(logical + QSize(2 * kPageMargin, 2 * kPageMargin));
        update();
    }
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (image_.isNull()) return;
        const QSize logical = (QSizeF(image_.size()) / image_.devicePixelRatio()).toSize();
        // Centres the page, but keeps the margin when the view is narrow: a view of 1000 with a
        // page of 800 starts at 100, a view of 810 at 12.
        const int x = std::max(kPageMargin, (width() - logical.width()) / 2);
        // The shadow goes first, so the page covers all of it but the strip of 3 pixels at the
        // right and bottom.
        p.fillRect(QRect(QPoint(x + 3, kPageMargin + 3), logical), QColor(60, 60, 60));
        p.drawImage(QPoint(x, kPageMargin), image_);
    }

private:
    QImage image_;
};

PreviewForm::PreviewForm(std::shared_ptr<const PageModel> model, PreviewZoom zoom, QWidget* parent)
    : ui::Form(parent), model_(std::move(model)) {
    // A null model becomes an empty one, so the other methods can use model_ without a check.
    if (!model_) model_ = std::make_shared<PageModel>();
    setObjectName(QStringLiteral("FPreview"));
    // An ordinary window (not a tool window, not on top), which can be maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(model_->title.isEmpty() ? QStringLiteral("Afdrukvoorbeeld") : model_->title);
    SetCentreOnShow(false);
    SetEnterNavigation(false);
    SetEnterAccepts(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout();
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        // SetExportFormats finds the export buttons by these object names, so a name changed here
        // must change there too.
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    first_ = button("BFirst", QStringLiteral("|<"));
    prior_ = button("BPrior", QStringLiteral("<"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("LPage"));
    pageLabel_->setMinimumWidth(110);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    next_ = button("BNext", QStringLiteral(">"));
    last_ = button("BLast", QStringLiteral(">|"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("CBZoom"));
    for (const ZoomChoice& z : kZooms) zoom_->addItem(QString::fromLatin1(z.text));
    bar->addWidget(zoom_);
    bar->addSpacing(12);
    QPushButton* print = button("BPrint", QStringLiteral("Afdrukken"));
    QPushButton* pdf = button("BPdf", QStringLiteral("PDF"));
    QPushButton* xlsx = button("BExcel", QStringLiteral("Excel"));
    QPushButton* csv = button("BCsv", QStringLiteral("CSV"));
    QPushButton* html = button("BHtml", QStringLiteral("HTML"));
    QPushButton* rtf = button("BRtf", QStringLiteral("RTF"));
    bar->addStretch(1);
    QPushButton* close = button("BClose", QStringLiteral("Sluiten"));
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("SAPages"));
    // The view grows with the viewport, which leaves PageView room to centre the page, and scrolls
    // once its minimum size is larger.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { ShowPage(1); });
    connect(prior_, &QPushButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { ShowPage(CurrentPage() + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { ShowPage(PageCount()); });
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box without a selection reports -1, which would index before the start of
        // kZooms.
        zoomIndex_ = std::max(0, index);
        UpdateZoom();
    });
    connect(print, &QPushButton::clicked, this, [this] { PrintModel(); });
    connect(pdf, &QPushButton::clicked, this, [this] { ExportModel(ExportFormat::Pdf); });
    connect(xlsx, &QPushButton::clicked, this, [this] { ExportModel(ExportFormat::Xlsx); });
    connect(csv, &QPushButton::clicked, this, [this] { ExportModel(ExportFormat::Csv); });
    connect(html, &QPushButton::clicked, this, [this] { ExportModel(ExportFormat::Html); });
    connect(rtf, &QPushButton::clicked, this, [this] { ExportModel(ExportFormat::Rtf); });
    connect(close, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrClose); });

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1100, 690);
    const PreviewPlacement placement = PlacePreview(area.size());
    resize(1100, 690);
    if (placement.maximised) setWindowState(Qt::WindowMaximized);
    else move(area.topLeft() + placement.geometry.topLeft());

    // Set directly as well, because setCurrentIndex signals only a change and the filled combo box
    // already stands at 0. ShowPage then draws the first page for either zoom.
    zoomIndex_ = zoom == PreviewZoom::WholePage ? 1 : 0;
    zoom_->setCurrentIndex(zoomIndex_);
    ShowPage(1);
}

PreviewForm::~PreviewForm() = default;

QString PreviewForm::PageCaption() const {
    // CurrentPage is 1 even for an empty model, so the caption puts 0 there itself: "Pagina 0 van
    // 0".
    return QStringLiteral("Pagina %1 van %2").arg(PageCount() == 0 ? 0 : CurrentPage()).arg(PageCount());
}

void PreviewForm::ShowPage(int number) {
    // Callers may pass any number, such as the current page plus one: with 3 pages, 4 becomes 3
    // and 0 becomes 1. The inner max keeps the upper bound from falling below the lower one in an
    // empty model, which std::clamp does not allow.
    page_ = std::clamp(number, 1, std::max(1, PageCount())) - 1;
    pageLabel_->setText(PageCaption());
    first_->setEnabled(page_ > 0);
    prior_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < PageCount());
    last_->setEnabled(page_ + 1 < PageCount());
    UpdateZoom();
}

void PreviewForm::UpdateZoom() {
    // An empty model has no page to index; the view then shows only the grey desk.
    if (PageCount() == 0) {
        view_->SetImage({});
        return;
    }
    const Page& page = model_->pages[static_cast<size_t>(page_)];
    const double percent = kZooms[zoomIndex_].percent;
    // The area without the scroll bars the previous zoom needed, so a zoom does not depend on it.
    const QSize area = scroll_->maximumViewportSize() -
                       QSize(2 * kPageMargin + scroll_->verticalScrollBar()->sizeHint().width(), 2 * kPageMargin);
    // Pixels available divided by the paper's width in inches: 827 pixels for A4, 8.27 inches
    // wide, give about 100 dpi. The floor of 20 pixels keeps the result positive in a very small
    // window.
    const double byWidth = std::max(20, area.width()) / (page.size.width() / kMmPerInch);
    const double byHeight = std::max(20, area.height()) / (page.size.height() / kMmPerInch);
    // 96 dpi counts as 100%, so 150% is 144 dpi. The choices 0 and -1 are no real percentages and
    // are replaced by a fitted value in the next lines.
    double dpi = 96 * percent / 100;
    if (percent == 0) dpi = byWidth;
    else if (percent < 0) dpi = std::min(byWidth, byHeight);
    // The lower limit keeps a tiny window from producing an empty image; A4 is then still 83 by
    // 117 logical pixels.
    dpi_ = std::max(10.0, dpi);
    Render();
}

// dpi_ counts logical pixels. On a screen with ratio 2 a page at 96 dpi is painted at 192, and
// marking the image with that ratio makes it appear at its intended size, only sharper.
void PreviewForm::Render() {
    const double ratio = devicePixelRatioF();
    QImage image = RenderPage(*model_, page_, dpi_ * ratio);
    image.setDevicePixelRatio(ratio);
    view_->SetImage(image);
}

void PreviewForm::resizeEvent(QResizeEvent* event) {
    ui::Form::resizeEvent(event);
    // view_ is null until the constructor has created it.
    if (view_) UpdateZoom();
}

void PreviewForm::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // The window's first resize comes before its page area is laid out; the zoom is fitted to
    // the area it has once shown.
    if (view_) UpdateZoom();
}

// Page keys are used up here. Home and End change the page only together with Ctrl; without it
// they go on to the base class, like other keys.
void PreviewForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown: ShowPage(CurrentPage() + 1); return;
    case Qt::Key_PageUp: ShowPage(CurrentPage() - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowPage(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowPage(PageCount());
            return;
        }
        break;
    default: break;
    }
    ui::Form::keyPressEvent(event);
}

// PrintPages reports failure by throwing ReportError. It is caught here because this runs from a
// button's signal, and Qt does not support exceptions passing through its signal delivery.
bool PreviewForm::PrintModel() {
    try {
        return AskAndPrint(this, *model_);
    } catch (const ReportError& e) {
        ui::ShowMessage(ui::MessageKind::Error, QStringLiteral("Afdrukken is mislukt: ") + e.Message(),
                        QStringLiteral("Afdrukken"), {ui::mrOk});
        return false;
    }
}

void PreviewForm::SetExportFormats(const std::vector<ExportFormat>& formats) {
    static constexpr struct {
        ExportFormat format;
        const char* button;
    } kButtons[] = {{ExportFormat::Pdf, "BPdf"}, {ExportFormat::Xlsx, "BExcel"}, {ExportFormat::Csv, "BCsv"},
                    {ExportFormat::Html, "BHtml"}, {ExportFormat::Rtf, "BRtf"}};
    // A format absent from the list hides its button, so an empty list hides all the export
    // buttons; printing stays available.
    for (const auto& b : kButtons)
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(b.button)))
            button->setVisible(std::find(formats.begin(), formats.end(), b.format) != formats.end());
}

bool PreviewForm::ExportModel(ExportFormat format) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(SafeFileName(model_->title) + QLatin1Char('.') + ExportSuffix(format));
    const SaveFileChooser& chooser = Chooser();
    QString path = chooser ? chooser(this, format, suggested) : DefaultChoose(this, format, suggested);
    // An empty path means the user cancelled, so there is no message.
    if (path.isEmpty()) return false;
    // Only a name without a suffix gets one: "omzet" is completed, while "omzet.txt" stays as
    // typed and still receives the content of the chosen format.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ExportSuffix(format);
    try {
        WriteExport(*model_, format, path);
        return true;
    } catch (const ReportError& e) {
        ui::ShowMessage(ui::MessageKind::Error, QStringLiteral("Het bestand is niet opgeslagen: ") + e.Message(),
                        QStringLiteral("Opslaan als"), {ui::mrOk});
        return false;
    }
}

}  // namespace report
