// TFClientAdresRep: the address list of the active clients of all services.
#pragma once

#include "reports/clients/rep_form.h"

class TFClientAdresRep : public repform::TFRepForm {
public:
    TFClientAdresRep();

    void Print(int clFilter);
    // The steps before the preview; Show when there is a report to show.
    Outcome Prepare(int clFilter);
    static QString BuildQuery(const QString& filterStr);

private:
    std::vector<repform::Column> cols_;
};
