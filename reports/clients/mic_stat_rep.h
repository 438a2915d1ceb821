// TFMICStatRep: "Melding Incidenten Clienten": the client incidents of a period grouped by type,
// with per type and in total the number reported in the period, still open and completed, and
// the split by kind (incident / complaint / signal).
#pragma once

#include "reports/clients/rep_form.h"

class TFMICStatRep : public repform::TFRepForm {
public:
    TFMICStatRep();

    // The period dialog, pre-filled with the dates; on OK the report of the chosen period.
    void Print(const QDate& Van, const QDate& Tot);
    void PrintPer(const QDate& Van, const QDate& Tot);
    Outcome Prepare(const QDate& Van, const QDate& Tot);
    static QString BuildQuery();

    // The period dialog; tests set their own. Unset: "Selecteer de incidenten periode".
    std::function<bool(QDate& van, QDate& tot)> AskPeriod;

    int Soort = -1;
    int SubGemeld = 0, SubOpen = 0, SubGereed = 0, SubIncident = 0, SubKlacht = 0, SubSignaal = 0;
    int TotGemeld = 0, TotOpen = 0, TotGereed = 0, TotIncident = 0, TotKlacht = 0, TotSignaal = 0;

protected:
    void ResetTotals() override;

private:
    std::vector<repform::Column> cols_;
};
