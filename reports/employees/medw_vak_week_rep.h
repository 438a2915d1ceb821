// TFMedwVakWeekRep "Medewerkers - vakantie weekoverzicht": a grid of 20 weeks from a Monday with,
// per active employee of the visible regions (grouped under their team), the working days off per
// week: the number on green when every holiday touching that week is approved, otherwise in
// parentheses on silver. The days of all holidays touching a week count once each, so two
// holidays in one week add up and overlapping ones do not count twice. No preview without rows.
#pragma once

#include "platform/report/cell_grid.h"
#include "reports/clients/rep_form.h"

#include <QColor>

#include <array>
#include <memory>
#include <vector>

class TFMedwVakWeekRep : public repform::TFRepForm {
public:
    static constexpr int Weeks = 20;
    TFMedwVakWeekRep();

    void Print(const QDate& VanDate);
    Outcome Prepare(const QDate& VanDate);
    static QString NoRows();  // "Er zijn geen medewerkers om te tonen."

    static const QColor Approved;   // RGB 0, 196, 0
    static const QColor Undecided;  // silver
    static const QColor WeekShade;  // RGB 233, 247, 244

    struct Cell {
        QString text;
        QColor color = Qt::white;
    };
    // One employee: from his first row on; the week cells as the line prints them.
    struct Line {
        int firstRow = 0;
        int mwId = 0;
        int teamId = 0;
        std::array<Cell, Weeks> cells;
    };
    std::vector<Line> Lines;
    int MwId = 0;
    int TeamId = 0;

protected:
    void ResetTotals() override;

private:
    const Line* LineAt(int row) const;
    void ComputeLines();

    std::unique_ptr<report::CellGrid> header_;
    std::unique_ptr<report::CellGrid> weeks_;
    std::unique_ptr<report::CellGrid> name_;
};
