// TFClientBewaarRep: the clients whose most recent end of care lies more than a term of years
// back, with every end of care they have.
#pragma once

#include "reports/clients/rep_form.h"

class TFClientBewaarRep : public repform::TFRepForm {
public:
    TFClientBewaarRep();

    void Print(int Jaren);
    // Nothing when no client row exists in the user's regions.
    Outcome Prepare(int Jaren);
    static QString BuildQuery();

    // Whole years and the whole months beyond them from the end date to today (0 and 0 when it
    // has not passed).
    static std::pair<int, int> YearsMonths(const QDate& end, const QDate& today);

    int Jaren = 10;
    int clId = 0;    // client still within the term: none of its rows is listed
    int DispId = 0;  // client of the last listed line
    bool Jeugd = false;
    QDate EndDate;

protected:
    void ResetTotals() override;

private:
    std::vector<repform::Column> cols_;
};
