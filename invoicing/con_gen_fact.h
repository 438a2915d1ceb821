// TFConGenFact: the dialog "Genereer zorgcontract facturen" that asks a period and makes the
// contract invoices of it in two passes: the open hours of indications invoiced per hour or day
// part, and the fixed amounts of indications invoiced per month or once. Started from the
// contract client list, for all clients or one.
#pragma once

#include "invoicing/invoice_run.h"
#include "platform/ui/form.h"

#include <QDate>

class QDateEdit;
class QPushButton;
class TFData;

class TFConGenFact : public ui::Form {
    Q_OBJECT
public:
    explicit TFConGenFact(QWidget* parent = nullptr);

    // Asks the period and runs both passes for ClientId, or for all clients when it is 0.
    void DeclareerPGB(int ClientId);

    // The invoices of each pass, read on Data (the main connection when none). Throw
    // FactuurError when the rows cannot be read.
    static std::vector<PlannedInvoice> PlanHours(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data = nullptr);
    static std::vector<PlannedInvoice> PlanFixed(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data = nullptr);
    // Both passes, each invoice in its own transaction; a pass that cannot be read counts as
    // one failure and the other pass still runs.
    static InvoiceRunResult Run(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data = nullptr);

    QDate DateVan, DateTot;
    QDateEdit* VanDate;
    QDateEdit* TotDate;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kNothing =
        QStringLiteral("Voor deze periode zijn er geen Zorgcontract declaraties gevonden.");
};

extern TFConGenFact* FConGenFact;
