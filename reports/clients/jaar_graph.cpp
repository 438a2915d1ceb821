/*
 * Shows up to three successive years of period figures as bar series in one chart, with a total or
 * average per year beside it. The data comes from memory tables laid out by DefineJaarTable;
 * SetGraph copies their rows into the chart and computes the labels, so it has to be called again
 * after a table changes. The legend handler shifts the bars according to how many years are
 * switched on. Saving and printing work on the chart as it stands, and get their file name or
 * printer through replaceable functions.
 */
#include "reports/clients/jaar_graph.h"

#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "platform/db/memtable.h"
#include "platform/ui/bar_chart.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/format.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kJaarColors[3] = {QColor(0xFF, 0xA2, 0x75), QColor(0x3D, 0xA2, 0xED), QColor(0x63, 0xC7, 0xB0)};
// Indexed like the colours and the series, oldest year first.
constexpr double kJaarOffsets[3] = {-0.25, 0, 0.25};

// A null or closed table gives an empty list, so that year simply has no bars. The walk follows
// the index on X_Value, so the points come in period order.
QList<QPair<int, double>> JaarPoints(db::MemTable* T) {
    QList<QPair<int, double>> out;
    if (!T || !T->Active()) return out;
    const db::Bookmark at = T->GetBookmark();
    for (T->First(); !T->Eof(); T->Next())
        out.append({T->FieldByName("X_Value").AsInteger(), T->FieldByName("Y_Value").AsFloat()});
    if (T->BookmarkValid(at)) T->GotoBookmark(at);
    return out;
}

}  // namespace

// Replaces whatever layout the table had and leaves it closed; opening it is up to the caller.
void DefineJaarTable(db::MemTable& T) {
    T.Close();
    T.ClearFieldDefs();
    T.AddField(QStringLiteral("X_Value"), db::FieldType::Integer);
    T.AddField(QStringLiteral("Y_Value"), db::FieldType::Float);
    T.AddField(QStringLiteral("Samples"), db::FieldType::Integer);
    T.AddField(QStringLiteral("Bedrag"), db::FieldType::Float);
    T.AddField(QStringLiteral("Uren"), db::FieldType::Float);
    T.SetIndexFieldNames(QStringLiteral("X_Value"));
}

// Returns a reference to one static function shared by all frames, so assigning to it replaces the
// dialog everywhere. An empty result means the user cancelled.
std::function<QString(QWidget*)>& TFrJaarGraph::AskSaveFile() {
    static std::function<QString(QWidget*)> ask = [](QWidget* parent) {
        return ui::GetSaveFileName(parent, QStringLiteral("Grafiek opslaan"), QStringLiteral("grafiek.bmp"),
                                   QStringLiteral("Bitmap (*.bmp);;PNG (*.png)"));
    };
    return ask;
}

// Replaceable in the same way as AskSaveFile. The dialog writes the user's choices into the
// printer passed in; false stops the printing.
std::function<bool(QWidget*, QPrinter&)>& TFrJaarGraph::AskPrinter() {
    static std::function<bool(QWidget*, QPrinter&)> ask = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return ask;
}

TFrJaarGraph::TFrJaarGraph(QWidget* parent) : ui::Frame(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    PTop = new QWidget(this);
    PTop->setObjectName("PTop");
    auto* top = new QHBoxLayout(PTop);
    BOpslaan = new QPushButton(QStringLiteral("Opslaan"), PTop);
    BOpslaan->setObjectName("BOpslaan");
    BPrint = new QPushButton(QStringLiteral("Print"), PTop);
    BPrint->setObjectName("BPrint");
    top->addWidget(BOpslaan);
    top->addWidget(BPrint);
    top->addStretch();
    PTotals = new QWidget(PTop);
    PTotals->setObjectName("PTotals");
    auto* grid = new QGridLayout(PTotals);
    grid->setContentsMargins(0, 0, 0, 0);
    // Addresses of the member pointers, so that the loop can create the labels and assign the
    // members in one go.
    QLabel** caps[3] = {&LTot1, &LTot2, &LTot3};
    QLabel** figs[3] = {&eJaar1, &eJaar2, &eJaar3};
    for (int i = 0; i < 3; ++i) {
        *caps[i] = new QLabel(PTotals);
        (*caps[i])->setObjectName(QStringLiteral("LTot%1").arg(i + 1));
        *figs[i] = new QLabel(PTotals);
        (*figs[i])->setObjectName(QStringLiteral("eJaar%1").arg(i + 1));
        (*figs[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(*caps[i], i, 0);
        grid->addWidget(*figs[i], i, 1);
    }
    top->addWidget(PTotals);
    lay->addWidget(PTop);

    DBChart1 = new ui::BarChart(this);
    DBChart1->setObjectName("DBChart1");
    QList<ui::BarSeries> series;
    for (int i = 0; i < 3; ++i) {
        ui::BarSeries s;
        s.Color = kJaarColors[i];
        s.Offset = kJaarOffsets[i];
        s.Active = i == 2;  // the older years are switched on through the legend
        series << s;
    }
    DBChart1->SetSeries(series);
    DBChart1->SetTextColor(QColor(0x0D, 0x53, 0x86));
    DBChart1->SetGradient(QColor(0xE4, 0xF1, 0xFC), QColor(0xB3, 0xD8, 0xF7));
    DBChart1->SetFoot(QStringLiteral("Regio"));
    DBChart1->SetBarWidth(0.5);
    lay->addWidget(DBChart1, 1);
    // Only the latest year starts active, so this call sets the offsets to 0 and centres its bars
    // from the start.
    DBChart1ClickLegend();

    connect(BOpslaan, &QPushButton::clicked, this, &TFrJaarGraph::BOpslaanClick);
    connect(BPrint, &QPushButton::clicked, this, &TFrJaarGraph::BPrintClick);
    connect(DBChart1, &ui::BarChart::LegendClicked, this, [this](int) { DBChart1ClickLegend(); });
}

// With Showing 2 the result is an average weighted by Samples, otherwise a plain sum of Y_Value.
// Months of 50 with 2 samples and 80 with 1 sample give (100 + 80) / 3 = 60, not 65. A null or
// closed table gives 0.
double TFrJaarGraph::YearFigure(db::MemTable* T, int Showing) {
    if (!T || !T->Active()) return 0;
    double sum = 0;
    qint64 samples = 0;
    for (T->First(); !T->Eof(); T->Next()) {
        const double y = T->FieldByName("Y_Value").AsFloat();
        const int n = T->FieldByName("Samples").AsInteger();
        sum += Showing == 2 ? y * n : y;
        samples += n;
    }
    // A year without samples would divide by zero, so it counts as 0.
    if (Showing == 2) return samples == 0 ? 0 : sum / samples;
    return sum;
}

void TFrJaarGraph::SetGraph(const TJaarGraphDef& GraphDef) {
    def_ = GraphDef;
    DBChart1->SetFoot(FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
    DBChart1->SetTitle(def_.Title);
    DBChart1->SetLeftTitle(def_.LeftTitle);
    DBChart1->SetBottomTitle(def_.BottomTitle);
    db::MemTable* tables[3] = {def_.TJaar1, def_.TJaar2, def_.TJaar3};
    QLabel* caps[3] = {LTot1, LTot2, LTot3};
    QLabel* figs[3] = {eJaar1, eJaar2, eJaar3};
    PTotals->setVisible(def_.Showing != 0);
    for (int i = 0; i < 3; ++i) {
        // TJaar1 is the oldest year: for Jaar 2024 the series are 2022, 2023 and 2024.
        const int year = def_.Jaar - 2 + i;
        DBChart1->SetSeriesTitle(i, QString::number(year));
        DBChart1->SetSeriesPoints(i, JaarPoints(tables[i]));
        // With Showing 0 the totals panel is hidden, so its labels need no text.
        if (def_.Showing == 0) continue;
        caps[i]->setText((def_.Showing == 2 ? QStringLiteral("Gem. jaar ") : QStringLiteral("Totaal jaar ")) +
                         QString::number(year) + QStringLiteral(":"));
        figs[i]->setText(ui::FormatFloat(def_.Decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"),
                                         YearFigure(tables[i], def_.Showing)));
    }
}

void TFrJaarGraph::DBChart1ClickLegend() {
    // A single visible year is centred on its period; with more, each year returns to its own
    // offset. The active series are counted afresh, so it doesn't matter which legend entry was
    // clicked.
    const bool single = DBChart1->ActiveCount() == 1;
    for (int i = 0; i < 3; ++i) DBChart1->SetSeriesOffset(i, single ? 0 : kJaarOffsets[i]);
}

void TFrJaarGraph::BPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    if (!AskPrinter() || !AskPrinter()(this, printer)) return;
    // Set after the dialog, so landscape overrides the orientation chosen there, and before the
    // painter begins, so it applies to the first page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&printer)) {
        if (FMess) FMess->Message(QStringLiteral("De grafiek kon niet worden afgedrukt."), 1);
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // QRect built from two points includes both corners, hence the - 1: a page 1000 pixels wide is
    // drawn from 20 up to and including 999.
    DBChart1->Draw(p, QRect(QPoint(20, 20), QPoint(page.width() - 1, page.height() - 1)));
    p.end();
}

void TFrJaarGraph::BOpslaanClick() {
    const QString name = AskSaveFile() ? AskSaveFile()(this) : QString();
    if (name.isEmpty()) return;
    // A bitmap unless the user chose another known extension (PNG).
    const char* format = name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
    // SaveImage stands first in the condition so that the image is written even when FMess is
    // null; only the message depends on it.
    if (!DBChart1->SaveImage(name, format) && FMess)
        FMess->Message(QStringLiteral("De grafiek kon niet worden opgeslagen als ") + name + QStringLiteral("."), 1);
}
