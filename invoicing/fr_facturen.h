// TFrFacturen: the list in which users work on invoices by hand: the open invoices (not paid
// in full) or the history (paid in full). The left half lists the invoices, the right half the
// head of the current one with its amounts and its lines. Context menus start the actions: a new
// invoice, its head, deletion, signing and payment booking on the list (reversal on the
// history), the lines on the open list.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

class QAction;
class QLabel;
class QMenu;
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

    // Once, before the first Activate: the open list or the history.
    void Setup(bool History);
    bool History = false;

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
    QMenu* PopupMenu;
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

    static inline const QString kSignedQuestion = QStringLiteral(
        "Deze factuur is al ondertekend. Als de factuur wordt gewijzigd zal de ondertekening verwijderd worden. "
        "De factuur toch wijzigen?");

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    bool SignatureGuard();
    void RemoveSignature();
    void ShowHead();
};
