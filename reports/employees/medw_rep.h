// TFMedwRep: the three lists of the organisation's employees from one form: the employee list with
// the contract and FTE (of the active employees, or the archive of the inactive ones), the
// attendance list with the standard presence per half day, and the HR list that adds the sickness
// percentage, the periodic raise, the salary scale and the service jubilees of the coming half
// year. The lists cover the whole organisation: no region condition.
//
// Prepare reads the rows and each employee's contract hours of today once; the bands render them.
// FTE is the contract minutes / 36 hours; the totals are exact sums of minutes. Jubilees come from
// the database's date arithmetic: the 5th to 25th anniversary of the contract start strictly after
// today and strictly before today + 6 months.
#pragma once

#include "reports/clients/rep_form.h"

#include <functional>
#include <vector>

class TFMedwRep : public repform::TFRepForm {
public:
    enum Variant { List = 0, Attendance = 1, HR = 2 };
    TFMedwRep();

    void Print(bool Archief);
    void PrintAanw();
    void PrintHR();
    Outcome Prepare(int RepType, bool Archief);

    // The weekly contract minutes of an employee on a day; set by the program block from the
    // contract history of hr/ (which includes this folder).
    static inline std::function<int(int MedwId, const QDate& Date)> MedwContractUren;

    // "#,##0.00" of minutes as hours, and of the FTE of minutes.
    static QString Hours(int minutes);
    static QString Fte(int minutes);

    int RepType = List;
    bool Archief = false;
    QDate Today;  // the day of the contract hours and the jubilees; today when not set

    std::vector<int> ContractMinutes;  // by row
    int TotUren = 0;  // minutes

private:
    void BuildBands();
    void Run(const char* method, int type, bool archief);
};
