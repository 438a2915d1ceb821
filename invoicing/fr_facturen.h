// TFrFacturen: the list in which users work on invoices by hand: the open invoices (not paid
// in full, with their reminder level) or the history (paid in full, one invoice year at a time).
// The left half lists the invoices, the right half the head of the current one with its amounts
// and its lines. Context menus start the actions: a new invoice, its head, deletion (with its
// credit invoice), credit invoices, the move to another region, going between an invoice and its
// credit, signing, the sent mark, UBL, fill-in forms and payment booking on the list (reversal
// on the history), the lines on the open list.
#pragma once

#include "invoicing/edit_fact_reg.h"

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QHash>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QResizeEvent;
class QSplitter;
class QToolButton;
class TFrSearch;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrFacturen : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrFacturen(QWidget* parent = nullptr);

    // Shows the other list positioned on an invoice (its Ident, whether it is paid); given by
    // the hosting page.
    using GotoFactFn = std::function<void(int Ident, bool Paid)>;

    // Once, before the first Activate: the open list or the history, and the way to the other.
    void Setup(bool History, GotoFactFn GotoFact = {});
    bool History = false;
    // The invoice year the history shows; this year at first.
    int Year = 0;
    // The credit invoice of the current invoice, 0 for none; worked out when a list menu opens.
    int CreditId = 0;
    GotoFactFn GotoFact;

    // Shows the invoice in this list (the history first takes its year): true when found and
    // current; otherwise told.
    bool NavToFact(int Ident);
    // Works out CreditId and which items the list menus show for the current invoice.
    void PrepareMenus();
    // The reminder level of an open invoice dated so many days ago: "", "1", "2" or "3".
    static QString HerLevel(int Days);

    // Reads the list again and goes back to the invoice that was current (or Ident when given).
    void Reload(int Ident = 0);
    // The amounts panel of the current invoice.
    void RefreshAmounts();

    // The menu actions.
    void FactToevoegen();
    void FactWijzigen();
    void FactVerwijderen();
    void FactOndertekenen();
    void FactAfboeken();
    void FactTerugboeken();
    void RegToevoegen();
    void RegWijzigen();
    void RegVerwijderen();
    // Saves the current invoice as a UBL e-invoice.
    void FactUBL();
    void CreditFactuur();
    void FactNaarRegio();
    void NavCredit();
    void NavDebit();
    void FactVerstuurd();
    void FactFormulier();
    void RegPrijslijst();

    // The price-list picker: true with the item's text, number and price. Unset, the line
    // menu does not offer the price list.
    static inline std::function<bool(QString& Oms, int& VlgNr, db::Currency& Prijs)> SelectPrijsLijst;

    db::Query* QFact;
    db::Query* QReg;
    db::DataSource DSFact;
    db::DataSource DSReg;
    ui::DBGrid* FactGrid;
    ui::DBGrid* RegGrid;
    QLabel* LCaption;
    QLabel* LNaam;
    QLabel* LFactNum;
    QLabel* LDatum;
    QLabel* LBetreft;
    QLabel* LBedragIncl;
    QLabel* LBedragEx;
    QLabel* LBTW;
    QPlainTextEdit* MFact;
    QPlainTextEdit* MNote;
    QWidget* PTop;
    QWidget* PYear;
    QComboBox* cbYears;
    QWidget* PRegio;
    QComboBox* cbRegios;
    TFrSearch* FrSearch1;
    QToolButton* BHelp;
    QMenu* PopupMenu;
    QMenu* PopupMenuHist;
    QMenu* PopupMenuReg;
    QAction* FactToevoegen1;
    QAction* FactWijzigen1;
    QAction* FactVerwijderen1;
    QAction* FactOndertekenen1;
    QAction* FactAfboeken1;
    QAction* FactTerugboeken1;
    QAction* RegToevoegen1;
    QAction* RegWijzigen1;
    QAction* RegVerwijderen1;
    QAction* FactUBL1;
    QAction* FactUBLSep;
    QAction* Creditfactuurmaken1;
    QAction* FactRegio1;
    QAction* NavCredit1;
    QAction* NavDebit1;
    QAction* Verstuurd1;
    QAction* FactFormulier1;
    // The history's items of the same captions.
    QAction* HFactVerwijderen1;
    QAction* HCreditfactuurmaken1;
    QAction* HFactRegio1;
    QAction* HNavCredit1;
    QAction* HNavDebit1;
    QAction* RegPrijslijst1;

    static inline const QString kSignedQuestion = QStringLiteral(
        "Deze factuur is al ondertekend. Als de factuur wordt gewijzigd zal de ondertekening verwijderd worden. "
        "De factuur toch wijzigen?");
    static inline const QString kCreditToo =
        QStringLiteral("Van deze factuur is ook een creditfactuur gemaakt. Deze creditfactuur ook verwijderen?");
    static inline const QString kCreditExists = QStringLiteral("Van deze factuur bestaat al een creditfactuur.");
    // The credit invoice lies in a region the user lacks: named, and it stays.
    static QString CreditKeptText(const QString& FactNum, const QString& Regio) {
        return QStringLiteral("Van deze factuur is ook een creditfactuur gemaakt (") + FactNum + QStringLiteral(", regio ") + Regio +
               QStringLiteral("). U heeft geen toegang tot die regio; de creditfactuur blijft bestaan.");
    }
    static inline const QString kCreditQuestion = QStringLiteral("Creditfactuur maken van de geselecteerde factuur ?");
    static inline const QString kNotFound = QStringLiteral("Factuur niet gevonden");
    static inline const QString kSentChanged = QStringLiteral(
        "De verstuurd-markering van deze factuur is intussen op een andere werkplek gewijzigd; de factuur wordt opnieuw getoond.");
    static inline const QString kRegioChanged = QStringLiteral(
        "De factuur is intussen op een andere werkplek naar een andere regio overgezet of verwijderd; de lijst wordt "
        "opnieuw getoond.");
    static inline const QString kNotUnsigned =
        QStringLiteral("De ondertekening van de factuur is niet verwijderd; de factuurregel is niet gewijzigd.");

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SignatureGuard();
    // Why the current invoice is read only as stored now (TFEditFactuur::LockWord); empty
    // while it may be changed.
    QString LockWordNow();
    // A change item of a read-only invoice: disabled, the reason in its caption and tip.
    static void ShowReadOnly(QAction* Action, const QString& Caption, const QString& Word);
    // True while the current invoice may be changed; else the reason is told.
    bool MayChange();
    // Goes with a line change of the current invoice: its signature taken off.
    TFEditFactReg::WithLine RemoveSignature();
    // After a stored line change: the list read again on the invoice and the line.
    void LineChanged();
    void ShowHead();
    // Goes to an invoice in this list or, through GotoFact, in the other.
    void NavTo(int Ident);
    void FillRegios();
    int RegioEntries = 0;
    // The amounts excl. VAT of the listed invoices, read with the list: its "Bedrag" column.
    QHash<int, db::Currency> ListBedragEx;
    // Widens the list, as far as the head beside it keeps its room, to show its columns up to the
    // amount whole; once the user moved the divider it stays where it was put.
    void FitList();
    QSplitter* Split = nullptr;
    bool SplitMoved = false;
    bool RefreshingAmounts = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
