// TFEditFactReg: the dialog "Factuurregel" in which one line of an invoice is added, changed or
// deleted by hand, in the caller's line query (the detail of its invoice query, so a new line
// belongs to the current invoice).
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

#include <functional>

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

    // A write that belongs with the line change (the invoice's signature taken off): run first,
    // in one transaction with the line's store or deletion. Write gives false, or a statement
    // of it is refused: nothing of either is kept, the line stays as stored and Refused is told.
    struct WithLine {
        std::function<bool()> Write;
        QString Refused;
        // When set and not empty after a refused Write: told instead of Refused.
        std::function<QString()> Why;
    };

    // Appends an empty line, posts it and opens it in the dialog; not accepted, the line is
    // deleted again and the result is false.
    bool Insert(db::Dataset& Q, const WithLine& With = {});
    // The same with the text, sequence number and price of a price-list item; the quantity stays
    // empty for the user to fill in.
    bool InsertItem(db::Dataset& Q, const QString& Omschrijving, int VlgNr, db::Currency Prijs, const WithLine& With = {});
    // The dialog on the current line; accepted, it is stored and Q read again on it.
    bool Edit(db::Dataset& Q, const WithLine& With = {});
    // Asks and deletes the current line; true when deleted.
    bool Delete(db::Dataset& Q, const WithLine& With = {});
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
    static inline const QString kNoNumber = QStringLiteral("Vul het volgnummer van de regel in.");
    static inline const QString kEmptyLine =
        QStringLiteral("Een lege factuurregel wordt niet opgeslagen: vul een omschrijving, een aantal of een prijs in.");

    // The number after the highest of the invoice's lines in Q (1 for the first line).
    static int NextVlgNr(db::Dataset& Q);

protected:
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;
};

extern TFEditFactReg* FEditFactReg;
