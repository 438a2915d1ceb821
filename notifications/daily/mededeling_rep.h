// TFMededelingRep: the list of one employee's notes, with the notes page's group filter.
#pragma once

#include "reports/clients/rep_form.h"

class TFMededelingRep : public repform::TFRepForm {
public:
    TFMededelingRep();

    // Own: the page always passes true. Filter: the page's group filter, applied to the rows.
    void Print(int MedwId, bool Own, const QString& Filter);
    Outcome Prepare(int MedwId, bool Own, const QString& Filter);
    static QString BuildQuery();

private:
    std::vector<repform::Column> cols_;
};
