// TFOnderstBehoefte: the OZL support-need catalogue (two lists with levels A to C) and a plan's
// choices from it; TFEditOB: the editor of one catalogue entry.
//
// The entry editor TFEditOB (soft delete; the window opens on an empty list too) and a plan's
// choices through the item selection tree (SetOBPP, SelectOBPP, ShowOBPP, GetOBPP); reached from
// "Wijzig Ondersteuningsbehoefte 1/2" of the OZL client list (right 16).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class TFrItems;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class DBMemo;
class DBSpinBox;
}  // namespace ui

class TFOnderstBehoefte : public ui::Form {
    Q_OBJECT
public:
    explicit TFOnderstBehoefte(QWidget* parent = nullptr);

    // The catalogue window of list Num (1 or 2): its entries not removed, by level and number.
    // It opens on an empty list too, so that its first entry can be added.
    void EditOB(int Num);
    // The catalogue of list Num on the data module's connection; EditOB uses it, so do the tests.
    void OpenCatalogue(int Num);

    // The plan's chosen entries of list Num, grouped by "Niveau 1A" and so on, collapsed and
    // read-only in Tree (emptied without choices).
    void SetOBPP(int Num, int DetailId, TFrItems* Tree);
    // The same in the modal read-only tree titled Titel; nothing without choices.
    void ShowOBPP(int Num, int DetailId, const QString& Titel);
    // The selection dialog over every entry not removed or chosen, ticked as chosen; the ticks
    // that changed are written to persoonlijkplan_ob, then the choices are shown in Tree.
    bool SelectOBPP(int Num, int ClientId, int DetailId, TFrItems* Tree);
    // The chosen texts, a blank line between them; with the setting OZLOnderstLevel only the
    // levels ("Niveau 1A"), one a line, never level 0.
    QString GetOBPP(int Num, int DetailId);

    // The WMO-style three-level catalogue: the plan's chosen sub-characteristics under their
    // characteristic and top item, expanded and read-only in Tree.
    void SetOB(int DetailId, TFrItems* Tree);
    // The same in the modal read-only tree titled Titel.
    void ShowOB(int DetailId, const QString& Titel);
    // The selection dialog over every sub-characteristic (removed ones only when chosen); the
    // ticks that changed are written to wmo_pp_ob with the service, then shown in Tree.
    bool SelectOB(int ClientId, int Product, int DetailId, TFrItems* Tree);
    // The chosen rows of a plan (:Detail), in the three levels' order, as the tree and the
    // support-need overview read them.
    static QString WmoChosenSql();

    // The catalogue menu.
    void Toevoegen();
    void Wijzigen();
    void Verwijderen();

    int Num = 1;
    db::Query* QOB;  // the catalogue being edited
    db::Query* QPP;  // the plan operations
    db::DataSource DSOB;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* Toevoegen1;
    QAction* Wijzigen1;
    QAction* Verwijderen1;
    QPushButton* BSluiten;

private:
    void Bind();
    bool OpenChosen(int Num, int DetailId);
    bool OpenWmoChosen(int DetailId);
};

// "Ondersteuningsbehoefte": number, level and text of one catalogue entry.
class TFEditOB : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditOB(QWidget* parent = nullptr);

    bool Insert(db::Query& Q, int Num);
    bool Edit(db::Query& Q);
    // "Definitie "<Oms>" verwijderen?"; a removed entry stays in the plans that chose it.
    bool Delete(db::Query& Q);

    db::DataSource DS;
    ui::DBSpinBox* ENr;
    QComboBox* cbNiveau;
    ui::DBMemo* MOms;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFOnderstBehoefte* FOnderstBehoefte;
extern TFEditOB* FEditOB;
