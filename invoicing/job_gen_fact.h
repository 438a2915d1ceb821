// TFJobGenFact: the dialog "Genereer Job declaratie: <name>" that asks a period and invoices the
// job-coaching hours of that period not invoiced yet: one invoice per client and commissioner,
// one line per registration, started from the job-coaching client list.
#pragma once

#include "invoicing/invoice_run.h"
#include "platform/ui/form.h"

#include <QDate>

class QPushButton;
class TFData;
class TFrSelDates;

class TFJobGenFact : public ui::Form {
    Q_OBJECT
public:
    enum class TRepType { Opdr, Client };

    explicit TFJobGenFact(QWidget* parent = nullptr);

    // The run for every client whose charged indication has commissioner OpdrId.
    void Declareer(int OpdrId, const QString& Naam);
    // The run for one client.
    void DeclareerClient(int ClientId, const QString& Naam);

    // The invoices the period's open hours give, read on Data (the main connection when none).
    // Throws FactuurError when the hours cannot be read.
    static std::vector<PlannedInvoice> Plan(TRepType Type, int Id, const QDate& Van, const QDate& Tot,
                                            TFData* Data = nullptr);
    // Plan and make them, one transaction each.
    static InvoiceRunResult Run(TRepType Type, int Id, const QDate& Van, const QDate& Tot, TFData* Data = nullptr);

    TRepType RepType = TRepType::Client;
    QDate DateVan, DateTot;
    TFrSelDates* FrSelDates1;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kNothing =
        QStringLiteral("Er zijn in deze periode geen JobCoaching declaraties gevonden.");

private:
    void Start(TRepType Type, int Id, const QString& Naam);
    void DeclareJob(int Id);
};

extern TFJobGenFact* FJobGenFact;
