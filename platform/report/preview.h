// PreviewForm: the modal print preview of a page model, with page navigation, zoom, printing
// and the exports, all from the same model (no new generation, no new query).
#pragma once

#include "platform/report/document.h"
#include "platform/report/page_model.h"
#include "platform/ui/form.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace report {

// How the preview asks for an export file and for the printer. The defaults show QFileDialog
// and QPrintDialog; tests install their own. Each setter returns the one it replaces; an empty
// function restores the default.
using SaveFileChooser = std::function<QString(QWidget* parent, ExportFormat format, const QString& suggestedPath)>;
using PrinterSetup = std::function<bool(QWidget* parent, QPrinter& printer, int pageCount)>;
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);
PrinterSetup SetPrinterSetup(PrinterSetup setup);

// Asks for the printer (the printer setup above) and prints the model; false when cancelled.
// Throws ReportError when the printer cannot print.
bool AskAndPrint(QWidget* parent, const PageModel& model);

// 1100 by 690 centred on a screen that holds it (left = width div 2 - 550, top = height div 2 - 345),
// otherwise maximised.
struct PreviewPlacement {
    bool maximised = false;
    QRect geometry;
};
PreviewPlacement PlacePreview(const QSize& screen);

class PageView;

class PreviewForm : public ui::Form {
    Q_OBJECT
public:
    explicit PreviewForm(std::shared_ptr<const PageModel> model, PreviewZoom zoom = PreviewZoom::PageWidth,
                         QWidget* parent = nullptr);
    ~PreviewForm() override;

    const PageModel& Model() const { return *model_; }
    int PageCount() const { return model_->PageCount(); }
    int CurrentPage() const { return page_ + 1; }  // 1-based
    void ShowPage(int number);                      // clamped to the pages there are
    QString PageCaption() const;                    // "Pagina 1 van 3"
    // Device pixels per inch of the page on screen.
    double Dpi() const { return dpi_; }

    // The buttons' actions: true when done, false when the user cancelled (or it failed, which
    // the user is told).
    bool PrintModel();
    bool ExportModel(ExportFormat format);
    // Shows only the export buttons of these formats.
    void SetExportFormats(const std::vector<ExportFormat>& formats);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateZoom();
    void Render();

    std::shared_ptr<const PageModel> model_;
    int page_ = 0;
    int zoomIndex_ = 0;
    double dpi_ = 96;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* prior_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
};

}  // namespace report
