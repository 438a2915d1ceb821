// TFEditFactReg: the dialog "Factuurregel" in which one line of an invoice is added, changed or
// deleted by hand, in the caller's line query (the detail of its invoice query, so a new line
// belongs to the current invoice).
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QPushButton;
namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
class DBMemo;
}  // namespace ui

class TFEditFactReg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditFactReg(QWidget* parent = nullptr);

    // Appends an empty line, posts it and opens it in the dialog; not accepted, the line is
    // deleted again and the result is false.
    bool Insert(db::Dataset& Q);
    // The same with the text, sequence number and price of a price-list item; the quantity stays
    // empty for the user to fill in.
    bool InsertItem(db::Dataset& Q, const QString& Omschrijving, int VlgNr, db::Currency Prijs);
    // The dialog on the current line; accepted, it is stored and Q read again on it.
    bool Edit(db::Dataset& Q);
    // Asks and deletes the current line; true when deleted.
    bool Delete(db::Dataset& Q);
    // One line written directly, as the invoice service does. Throws FactuurError.
    void MakeFactReg(int VlgNr, int FactId, const QString& Oms, db::Currency Aantal, db::Currency Bedrag);

    db::DataSource DS;
    ui::DBEdit* EVlgNr;
    ui::DBMemo* MOms;
    ui::DBEdit* EAantal;
    ui::DBEdit* EPrijs;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kDeleteQuestion = QStringLiteral("Factuurregel verwijderen?");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TFEditFactReg* FEditFactReg;
