// TFKTORep: the client-satisfaction results recorded on the trajectories of one service in a
// period, grouped by result and numbered within it, with the comment when asked for.
//
// Services 7 (general trajectories), 3 (UWV re-integration) and 5 (UWV job coaching); another
// service shows nothing. Results of equal display order stay apart (their own heading each).
// Without a measurement in the period there is no preview and the user is told so.
#pragma once

#include "reports/clients/rep_form.h"

class TFKTORep : public repform::TFRepForm {
public:
    TFKTORep();

    void Print(int CLFilter, int Product, bool Toelichting, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int CLFilter, int Product, bool Toelichting, const QDate& VanDate, const QDate& TotDate);
    // The statement for the service; empty for a service without satisfaction measurements.
    static QString BuildQuery(int Product, const QString& FilterStr);
    // "Er zijn geen klanttevredenheidsmetingen in deze periode."
    static QString NoRows();

    bool Toelichting = false;
    int ResId = 0;
    int Nr = 0;

protected:
    void ResetTotals() override;
};
