// What the job-coaching and contract invoice runs share: one registration charged once, the
// invoices of a period planned from the rows read and then made one transaction each, and the
// outcome told with what was made and what failed.
#pragma once

#include "invoicing/edit_factuur.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TFData;
namespace db {
class Query;
}

// One invoice a run is about to make.
struct PlannedInvoice {
    FactuurHead Head;
    std::vector<FactuurLine> Lines;
    // A fixed amount is charged once per indication and month (or once in all): checked again,
    // with the indication locked, inside the invoice's own transaction. 0: hours, no check.
    int FixedIndId = 0;
    QDate FixedVan, FixedTot;  // the month; not valid: any invoice of the indication counts
    // Marks the row as written by the contract run (column Generated); other runs leave it 0.
    bool Generated = false;
    // The whole minutes of each hours registration (by key) as the plan read them: checked again,
    // with the registrations locked, inside the invoice's transaction, so that hours changed on
    // another workstation since are never invoiced as they were. Empty: no check.
    std::vector<std::pair<int, int>> LogMinutes;
};

struct InvoiceRunResult {
    int Made = 0;
    int Failed = 0;
    QString FirstError;
    QStringList Numbers;
};

// A pair of an hours registration and one indication of its client that the run's query gave.
struct RunHoursRow {
    int LogId = 0;
    int SourceId = 0;  // the indication the registration is linked to, 0 for none
    QDate Datum;
    int IndId = 0;
    QDate IndBegin, IndEnd;
};

namespace invoicerun {

// The indication each registration is charged under, by row index into Rows: the one it is
// linked to when that covers its date, else the covering one that began last. A registration
// outside all its indications gets none (-1). Rows of one registration may stand anywhere.
std::vector<int> ChooseIndication(const std::vector<RunHoursRow>& Rows);

// The hours of a registration in whole minutes (7:20 stays 440, not 7,33 hours).
int Minutes(const db::Query& Q, const QString& Field = QStringLiteral("Uren"));

// "dd-mm-yyyy".
QString Dmy(const QDate& d);

// The connection a run works on: Data, else the program's; none is an invoice error.
TFData& Database(TFData* Data);

// The invoices one after the other, each in its own transaction (TFEditFactuur::Create) with its
// Generated mark when planned so: a failure undoes only that invoice, is logged under Where and
// counted; the rest go on.
InvoiceRunResult Execute(const std::vector<PlannedInvoice>& Plan, const QString& Where, TFData* Data = nullptr);

// Tells the outcome: success only when something was made and nothing failed; NothingText when
// there was nothing to invoice.
void Tell(const InvoiceRunResult& Result, const QString& NothingText);

inline const QString kSucceeded = QStringLiteral("Facturen zijn succesvol gegenereerd.");
inline const QString kHoursChanged =
    QStringLiteral("De uren van een registratie zijn intussen op een andere werkplek gewijzigd of verwijderd.");
// "%1 factuur/facturen gemaakt; %2 niet: <reason>".
QString FailedText(const InvoiceRunResult& Result);

}  // namespace invoicerun
