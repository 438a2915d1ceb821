// The rules of the project service (product 4) that the editor, the project list and invoicing
// share: budget arithmetic in whole minutes, the list statements, the delete cascade, the
// participant report row and the invoice of a project.
#pragma once

#include "invoicing/edit_factuur.h"
#include "platform/db/currency.h"

#include <QDate>
#include <QString>

#include <vector>

class TFData;

namespace ppt {

inline constexpr int kProduct = 4;
inline constexpr int kRegioRight = 72;  // all projects, not only one's own
inline constexpr int kParticipantRight = 11;

// --- budget ---------------------------------------------------------------------------------

// The weeks of a project: the days between the dates divided by 7; less than one week counts as 1.
double Weeks(const QDate& Begin, const QDate& End);

// What the editor shows, in whole minutes.
struct ShownBudget {
    int Budget = 0;
    int Management = 0;
};
// What is stored, in decimal hours per week.
struct StoredBudget {
    double WeekBudget = 0;
    double ClientenWeekBudget = 0;
};

// BudgetType 1: per week, 0: per project (over Weeks).
ShownBudget LoadBudget(int BudgetType, double WeekBudget, double ClientenWeekBudget, double Weeks);
StoredBudget StoreBudget(int BudgetType, int BudgetMinutes, int ManagementMinutes, double Weeks);
// Project management never exceeds the budget.
int ClampManagement(int BudgetMinutes, int ManagementMinutes);
// "Voor elke cliënt/week:" and its variants.
QString BudgetCaption(int BudgetType, int UrenType);
// "Projectbudget: ..." per week, "Weekbudget: ..." per project.
QString BudgetInfo(int BudgetType, int BudgetMinutes, double Weeks);
// "h:mm".
QString Hrs(int Minutes);
int ToMinutes(double Hours);

// --- lists ----------------------------------------------------------------------------------

// The status text of ppt p against :D (today).
QString StatusSql();
// The project list: archive or current against :D, in the selected region (0: every accessible
// one; never a region outside the user's access); OwnOnly keeps the projects the user or the
// user's team is named in. Computed: Regio, strPPT, OpdrNaam, AlertStr.
QString ProjectListSql(bool Archief, int RegioId, bool OwnOnly);
// Every participation of the projects the list may show (same region and period), with the
// client and the first two responsibles; only participations with an existing first responsible.
// SortType 0 first name, 1 surname (capitals first), 2 Kenmerk, 3 Kenmerk2.
QString ParticipantListSql(bool Archief, int RegioId, int SortType);
// The alert mark's background: amber for "!", green for "-", the forms' light blue for none.
unsigned AlertColour(const QString& AlertStr);

// --- writes ---------------------------------------------------------------------------------

// Deletes a project in one transaction: its hours lose the project (Source_Id 0), its
// participations go, and a client left without any participation loses its participant reports
// and pPPT. Stops at the first refused step and changes nothing; false then (logged).
bool DeleteProject(TFData& Data, int ProjectId);
// The participant report row, dated today; a row already there (another workstation) counts.
bool InsertProfiel(TFData& Data, int ProjectId, int ClientId);
// Moves the project to another region; false when refused.
bool MoveToRegio(TFData& Data, int ProjectId, int RegioId);

// --- invoices -------------------------------------------------------------------------------

// One invoice of a project as it will be made.
struct Invoice {
    int ProjectId = 0;
    QString Naam, Omschrijving, OrderNr;
    int RegioId = 0, OpdrType = 0, OpdrId = 0, ProjectType = 0;
    db::Currency Rate;
    QDate Van, Tot;
    std::vector<FactuurLine> Lines;
    std::vector<int> LogIds;  // the registrations counted, to mark and link
    int Minutes = 0;
    db::Currency Total() const;
    // "Omschrijving\rPeriode: dd-mm-yyyy tot en met dd-mm-yyyy".
    QString Text() const;
};

// Reads the project and, for an hourly one, its undeclared hours of Van..Tot; a fixed amount
// takes the project's own period. Detailed hourly invoices get a line per participant, the
// project's own hours ("Project uren") first. Throws FactuurError.
Invoice PlanInvoice(TFData& Data, int ProjectId, bool Detailed, const QDate& Van, const QDate& Tot);
// Makes the invoice in one transaction: number, row, lines, the project's FactNum/FactuurDatum/
// FactuurPer, the marks and links of exactly the registrations counted. A registration invoiced
// meanwhile, or any refusal, leaves nothing. Throws FactuurError ("Opdrachtgever is niet bekend"
// without an active paying party).
MadeFactuur MakeInvoice(TFData& Data, const Invoice& Plan);

inline const QString kUnknownParty = QStringLiteral("Opdrachtgever is niet bekend");
inline const QString kNotDeleted = QStringLiteral("Het project is niet verwijderd; er is niets gewijzigd.");

}  // namespace ppt
