// TFMedwCaseloadRep: "Caseload: <employee>", every client, service and project on which one
// employee's caseload counts today: the budget source's dates (red when over or not begun), the
// service, the weekly budget, a deviating budget and the employee's share, with the shares of the
// other responsible employees under each client row; then the client hours, the internal-work
// hours per week of the year's allotments and how these fit the hours the contract makes available
// this week.
//
// The report form shape of the employee reports: Prepare reads and computes everything once (the
// row set, the counted rows with their texts and other responsibles, the internal work, the
// capacity); the bands only render those values, so preview, print and every export show the same.
// Shares are whole minutes; a zero divisor (working weeks per year, available hours) counts 0. A
// row set without rows shows no preview; the user is told there is nothing to show. Another
// employee than the user is shown only when his team lies in the user's regions.
#pragma once

#include "reports/clients/rep_form.h"
#include "reports/employees/caseload.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TFMedwCaseloadRep : public repform::TFRepForm {
public:
    TFMedwCaseloadRep();

    void Print(int MwId);
    Outcome Prepare(int MwId);

    // "Er is geen caseload van deze medewerker om te tonen."
    static QString NoRows();
    // value / whole x 100 as "#,##0.00"; 0 without a whole.
    static QString Percent(int minutes, int whole);
    // The service text of a row.
    QString TrajectText(const report::RowRef& row) const;

    // The minutes an employee's contracts make available from Van to Tot, both included; set by
    // the program block from the contract history of hr/ (which includes this folder).
    static inline std::function<int(int MedwId, const QDate& Van, const QDate& Tot)> MedwBeschikbaar;

    int MwId = 0;
    int Jaar = 0;
    QDate Today;  // the day of the caseload; today when not set

    // What Prepare computed, read by the bands.
    struct Line {
        bool counts = false;
        TFCaseLoad::Result res;
        int minutes = 0;  // the employee's share
        QString traject, remarks;
        // The other responsibles' lines: name and share, by slot; empty when not printed.
        std::array<QString, 5> inzetName, inzetShare;
    };
    std::vector<Line> Lines;
    int TotUren = 0;  // minutes
    int IntUren = 0;  // minutes per week
    int Beschikbaar = 0;  // minutes this week
    QStringList IntCats, IntHours;
    QString ContractUrenOpm;

private:
    struct Verzoek {
        bool her = false, indPlus = false, indMin = false, urenPlus = false, urenMin = false, eind = false;
    };
    void LoadVerzoek();
    void LoadIntWerk();
    bool MaySee(int medw) const;
    void BuildBands();

    QHash<int, Verzoek> verzoek_;  // by indication
};
