// TFMIMStatRep: "Melding Incidenten Medewerker statistiek": the employee incident reports open at
// some time in a period (reported on or before its end, not finished before its start), of the
// employees of the user's regions, one line per kind: incidents / complaints / signals, how many
// were reported in the period, are open and are finished ("---" for none), with the totals. Kind
// 99 comes after the others; a report of kind 99 counts in none of the three. Printed also when
// empty.
#pragma once

#include "reports/clients/rep_form.h"

#include <QHash>

#include <functional>

class TFMIMStatRep : public repform::TFRepForm {
public:
    TFMIMStatRep();

    // The period dialog with the dates as its start; on OK the report of the chosen period.
    void Print(const QDate& VanDate, const QDate& TotDate);
    void PrintRep(const QDate& VanDate, const QDate& TotDate);
    Outcome Prepare(const QDate& VanDate, const QDate& TotDate);
    static QString BuildQuery();

    // The period dialog; tests set their own. Unset: "Selecteer de incidenten periode".
    std::function<bool(QDate& van, QDate& tot)> AskPeriod;

    struct Counts {
        int Incident = 0, Klacht = 0, Signaal = 0, Gemeld = 0, Open = 0, Gereed = 0;
    };
    QHash<int, Counts> PerSoort;  // by kind
    Counts Tot;
};
