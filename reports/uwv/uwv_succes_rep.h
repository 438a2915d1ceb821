// TFUWVSuccesRep: "UWV trajecten succes percentages": per UWV re-integration trajectory kind, the
// decided trajectories whose decision ends in the period and how they ended (not successful,
// neutral, successful, neutral or not successful, stopped early), each as a count and as a
// percentage of that kind's own count.
//
// Prepare reads the rows (ordered by kind) and counts every group once; the detail band prints
// on the last row of a group only, so preview, print and every export show the same lines. For
// the work-fit kind "stopped early" means ended before the evaluation (VoorEval), for every other
// kind ended early (VroegTijdig). Only clients of the user's regions and client rights count.
#pragma once

#include "reports/clients/rep_form.h"

#include <vector>

class TFUWVSuccesRep : public repform::TFRepForm {
public:
    TFUWVSuccesRep();

    void Print(int CLFilter, const QDate& Van, const QDate& Tot);
    Outcome Prepare(int CLFilter, const QDate& Van, const QDate& Tot);

    // count / whole x 100 as "#,##0.0"; "---" without a whole.
    static QString Percent(int count, int whole);

    struct Group {
        int Traject = 0;
        int Aantal = 0, Succes = 0, GSucces = 0, Neutraal = 0, Vroeg = 0;
    };
    // By row: the group that ends on that row; Aantal 0 on the rows within a group.
    std::vector<Group> Lines;
};
