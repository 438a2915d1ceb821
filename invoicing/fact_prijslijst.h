// The price list: items (number, description, article number, unit price excl. VAT) put on an
// invoice by hand. TFrFactPrijsLijst lists them (editable, or read-only inside the picker),
// TFEditPrijsLijst edits one item ("Prijslijst Item"), TFSelectPrijsLijst picks one
// ("Selecteer prijslijst item").
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TFrSearch;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
}

// The invoicing help page, and the button ("?", hint "Help informatie") that opens it.
inline const QString kFactHelpPage = QStringLiteral("Zelt:_Basis/Factureren");
QToolButton* FactHelpButton(QWidget* parent);

class TFrFactPrijsLijst : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrFactPrijsLijst(QWidget* parent = nullptr);

    // Sel: the picker's read-only list, whose double click calls ReturnProc; otherwise the list
    // with its menu. The content stays hidden until activated.
    void Setup(bool Sel, std::function<void()> ReturnProc);
    // The current item; false on an empty list. Deactivates the list in both cases.
    bool GetSelection(QString& Omschrijving, int& VlgNr, db::Currency& Prijs);
    // The picker's look: no caption and no help button, a light blue background.
    void CleanPanel();
    void Reload(int Ident = 0);

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();

    bool Sel = false;
    std::function<void()> ReturnProc;
    db::Query* QPrijslijst;
    db::DataSource DSPrijslijst;
    QWidget* PContent;
    QLabel* LCaption;
    QToolButton* BHelp;
    // Opened by a click on a column title.
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu;
    QAction* Toevoegen1;
    QAction* Wijzigen1;
    QAction* Verwijderen1;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;
};

class TFEditPrijsLijst : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPrijsLijst(QWidget* parent = nullptr);

    // A new item: a row posted at once and edited; cancelled, the row is deleted again.
    bool Insert(db::Dataset& Q);
    // The current item in the dialog; accepted, stored and Q read again on it.
    bool Edit(db::Dataset& Q);
    // After "Item verwijderen?" the current item is deleted.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBEdit* EVlgNr;
    ui::DBMemo* MOms;
    ui::DBEdit* EArtNr;
    ui::DBEdit* EPrijs;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kDeleteQuestion = QStringLiteral("Item verwijderen?");

protected:
    void showEvent(QShowEvent* event) override;
};

class TFSelectPrijsLijst : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectPrijsLijst(QWidget* parent = nullptr);

    // The picker; true with the chosen item's description, number and price.
    bool Select(QString& Omschrijving, int& VlgNr, db::Currency& Prijs);

    TFrFactPrijsLijst* FrFactPrijslijst1 = nullptr;
    QToolButton* BHelp;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFEditPrijsLijst* FEditPrijsLijst;
extern TFSelectPrijsLijst* FSelectPrijsLijst;
