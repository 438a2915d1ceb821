// TFUWVDienstRep: per first responsible employee, the decided UWV re-integration trajectories
// running in a span of months: client, decision type, kind, the decision's guidance hours against
// the hours booked on the trajectory (whole minutes, shown decimal) and the evaluation moment,
// three calendar months after the decision's start for "SMZ", six for "Werkbedrijf", clipped to
// the month's end.
//
// Prepare reads the booked hours once, grouped by trajectory, and computes every line; the bands
// only render them. Clients without a first responsible employee form the first group, without a
// name. Without rows there is no preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

#include <QStringList>

#include <vector>

class TFUWVDienstRep : public repform::TFRepForm {
public:
    TFUWVDienstRep();

    void Print(int CLFilter, const QDate& Van, const QDate& Tot);
    Outcome Prepare(int CLFilter, const QDate& Van, const QDate& Tot);

    // "Er zijn geen UWV-trajecten in deze periode."
    static QString NoRows();
    // The evaluation moment of a decision: start + 3 months (type 0, "SMZ") or + 6 months.
    static QDate Evaluatie(const QDate& start, int beschikkingType);

    std::vector<QStringList> Lines;  // by query row, by column

private:
    void BuildBands();
};
