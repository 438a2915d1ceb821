// TFUWVMwStatusRep: the UWV re-integration clients per first responsible employee, one line per
// trajectory in intake, assignment or decided, with its status, kind, dates, guidance hours and
// indicated duration. A decision not begun yet prints its begin date red, one already ended its
// end date red; the other dates print black.
//
// Prepare computes the heading and line of every row once; the bands only render them. Clients
// without a first responsible employee sort first, without a heading. Without rows there is no
// preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

#include <QStringList>

#include <vector>

class TFUWVMwStatusRep : public repform::TFRepForm {
public:
    TFUWVMwStatusRep();

    void Print(int CLFilter);
    Outcome Prepare(int CLFilter);

    // "Er zijn geen UWV-trajecten om te tonen."
    static QString NoRows();

    QDate Today;  // the day the dates are measured against; today when not set

    struct Line {
        QString heading;  // the employee's name above his first line; empty: no heading
        QStringList texts;  // by column
        bool redBegin = false, redEnd = false;
    };
    std::vector<Line> Lines;

private:
    void BuildBands();
};
