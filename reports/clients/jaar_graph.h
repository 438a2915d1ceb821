// The three-year graph frame of the management dashboard: one bar series per year (the chosen
// year and the two before it), period by period, with the yearly totals or weighted averages and
// buttons to save or print the chart.
#pragma once

#include "platform/ui/frame.h"

#include <QString>

#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QWidget;

namespace db {
class MemTable;
}
namespace ui {
class BarChart;
}

struct TJaarGraphDef {
    QString Title;
    QString SubTitle;  // carried, not shown
    QString LeftTitle;
    QString BottomTitle;
    db::MemTable* TJaar1 = nullptr;  // year Jaar - 2 (not owned)
    db::MemTable* TJaar2 = nullptr;  // year Jaar - 1
    db::MemTable* TJaar3 = nullptr;  // year Jaar
    int Jaar = 0;
    int Periodes = 12;
    int Showing = 0;  // 0 no figures, 1 yearly totals, 2 weighted yearly averages
    int Decimals = 2;  // of the figures: 2, or 0 for counts
};

// The layout of the host's memory tables: X_Value, Y_Value, Samples, Bedrag, Uren, sorted on X_Value.
void DefineJaarTable(db::MemTable& T);

class TFrJaarGraph : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrJaarGraph(QWidget* parent = nullptr);

    void SetGraph(const TJaarGraphDef& GraphDef);

    void BOpslaanClick();
    void BPrintClick();
    void DBChart1ClickLegend();

    // How the frame asks for the file and the printer; tests install their own. The file asker
    // returns the chosen name ("" when cancelled); the printer asker sets up the printer and
    // returns whether to print.
    static std::function<QString(QWidget* parent)>& AskSaveFile();
    static std::function<bool(QWidget* parent, QPrinter& printer)>& AskPrinter();

    // The yearly figure of one table: the sum of Y_Value (Showing 1) or its average weighted by
    // Samples (Showing 2, 0 without samples).
    static double YearFigure(db::MemTable* T, int Showing);

    ui::BarChart* DBChart1;
    QWidget* PTop;
    QWidget* PTotals;
    QPushButton* BOpslaan;
    QPushButton* BPrint;
    QLabel* LTot1;
    QLabel* LTot2;
    QLabel* LTot3;
    QLabel* eJaar1;
    QLabel* eJaar2;
    QLabel* eJaar3;

private:
    TJaarGraphDef def_;
};
