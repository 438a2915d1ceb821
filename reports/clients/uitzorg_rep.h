// TFUitzorgRep: the clients whose care in one service ended in a period, grouped by the first
// responsible, with the end-of-care registration (reason from the youth or adult list by the
// newest indication, rating, explanations, day-activity answers) and the length of the
// continuous care before it; the average over the listed clients closes the list. Only the
// clients of the user's regions are listed.
#pragma once

#include "reports/clients/rep_form.h"

#include <memory>

class TFUitzorgRep : public repform::TFRepForm {
public:
    TFUitzorgRep();
    ~TFUitzorgRep() override;

    void Print(int ClFilter, int Product, const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(int ClFilter, int Product, const QDate& VanDate, const QDate& TotDate);

    // The start of the continuous care: from the newest indication back while the gap to the
    // next older one is at most 5 days. inds: (begin, end), newest begin first.
    static QDate CareStart(const std::vector<std::pair<QDate, QDate>>& inds);
    // "n maanden en d dagen" of the length of care from start to end (30.4375-day months).
    static QString CareLength(const QDate& start, const QDate& end);
    // The summary's text for the summed days over the listed clients (30-day months).
    static QString AverageText(qint64 days, int nr);

    int MwId = 0;
    int Nr = 0;
    qint64 Days = 0;

protected:
    void ResetTotals() override {
        MwId = 0;
        Nr = 0;
        Days = 0;
    }

private:
    std::unique_ptr<db::Query> qInd_;
    std::vector<repform::Column> cols_;
};
