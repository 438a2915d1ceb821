// TFFactAfboeken: payments booked on an invoice: the dialog "Factuur afboeken" for a partial
// or full payment, the reversal ("terugboeken": the invoice is open again, its paid amount and
// date kept) and a full payment without dialog.
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

#include <optional>

namespace ui {
class DateEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TFData;
namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
}

class TFFactAfboeken : public ui::Form {
    Q_OBJECT
public:
    explicit TFFactAfboeken(QWidget* parent = nullptr);

    // Books a payment on the invoice current in Q, Bedrag being the amount to pay (with VAT).
    // The booking is one statement checked against what the dialog showed: a payment another
    // workstation booked meanwhile stops it (told), nothing is written then. True when the
    // dialog was accepted and the booking stored.
    bool Afboeken(db::Dataset& Q, db::Currency Bedrag);
    // After a question the invoice current in Q is open again; paid amount and date stay.
    bool Terugboeken(db::Dataset& Q);
    // The invoice as paid in full: BetBedrag Bedrag in cents, Betaald set; BetDate unchanged.
    // Throws FactuurError.
    static void FactVoldaan(int FactId, db::Currency Bedrag, TFData* Data = nullptr);

    // Full when x is more than what is left minus one cent.
    static bool IsFull(db::Currency x, db::Currency NogBetalen);
    // A payment of the other sign than the invoice (paid on a credit invoice, paid back on a
    // debit one).
    static bool WrongSign(db::Currency x, db::Currency Totaal);

    db::DataSource DS;
    db::Currency Totaal;
    db::Currency NogBetalen;
    QLabel* LNaam;
    QLabel* LFactNum;
    QLabel* LDatum;
    QLabel* LBetreft;
    QLabel* LTotaal;
    QLabel* LAlBetaald;
    QLabel* LNogBetalen;
    QLineEdit* EBetaald;
    ui::DateEdit* EBetDate;
    ui::DBEdit* ETegenRek;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kNoAmount = QStringLiteral("Vul het betaalde bedrag in.");
    // After the typed account number in quotes.
    static inline const QString kNoIban =
        QStringLiteral("\" is geen geldig IBAN-nummer: de controlecijfers kloppen niet. Vul de tegenrekening als IBAN in of laat het veld leeg.");
    static inline const QString kChanged =
        QStringLiteral("De betaling van deze factuur is intussen op een andere werkplek gewijzigd; er is niets afgeboekt.");
    static inline const QString kNotStored = QStringLiteral("De betaling is niet opgeslagen.");
    static inline const QString kReversalChanged = QStringLiteral(
        "De betaling van deze factuur is intussen op een andere werkplek gewijzigd; er is niets teruggeboekt.");
    // %1 the amount typed, %2 the invoice's amount.
    static inline const QString kCreditSign = QStringLiteral(
        "Dit is een creditfactuur (€ %2): een terugbetaling wordt als negatief bedrag afgeboekt, € %1 kan niet. "
        "Er is niets afgeboekt.");
    static inline const QString kDebitSign = QStringLiteral(
        "Een betaling op deze factuur (€ %2) wordt als positief bedrag afgeboekt, € %1 kan niet; een terugbetaling gaat "
        "met een creditfactuur. Er is niets afgeboekt.");
    // %1 the amount typed, %2 still open, %3 the difference.
    static inline const QString kOverpaid = QStringLiteral(
        "Het bedrag € %1 is € %3 meer dan er nog open staat (€ %2). Toch dit bedrag afboeken?");

protected:
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<db::Currency> typed_;
};

extern TFFactAfboeken* FFactAfboeken;
