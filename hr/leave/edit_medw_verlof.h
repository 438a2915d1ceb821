// TFEditMedwVerlof: an employee's leave, sickness and overtime categories of a year with their
// released hours and budgets: in edit mode ("Sluiten") the budgets are changed through
// TFEditVerlofUren, in select mode ("Selecteer") it is the category picker of a new leave
// registration in the hours calendar.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class TFrEditTime;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class DBMemo;
}  // namespace ui

class TFEditMedwVerlof : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMedwVerlof(QWidget* parent = nullptr);
    ~TFEditMedwVerlof() override;

    // Edit mode; true when closed with "Sluiten", false through the window frame.
    bool Edit(int MedwId);
    // The chosen category's key with its VerlofType; 0 (and VerlofType 0) when cancelled or when
    // the list is empty.
    int SelectVerlof(int MedwId, int& VerlofType);
    // One budget row per category (deleted ones too) for the employee and year, in one statement
    // on the unique key, so two workstations never make a second row.
    static void FillInMedwCat(int MedwId, int Jaar);
    void LoadList();
    int Jaar() const;
    // "Toegewezen uren wijzigen" on the current category (edit mode, not a NoBudget one).
    void WijzigUren();

    int MedwId = 0;
    bool ReadOnly = true;
    db::Query* QCat;
    db::DataSource DSCat;
    QComboBox* CBJaar;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* MIWijzig;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// One budget row: the released hours and, for a release category, the yearly budget they may not
// exceed; the description.
class TFEditVerlofUren : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditVerlofUren(QWidget* parent = nullptr);

    // Q holds the row to edit; posted when accepted, edits cancelled otherwise.
    bool Edit(db::Dataset& Q, const QString& Titel, int Jaar, bool Vrijgeven);

    bool Vrijgeven = false;
    db::DataSource DS;
    TFrEditTime* eUren;
    QWidget* PBudget;
    TFrEditTime* eBudget;
    ui::DBMemo* MOmschrijving;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

extern TFEditMedwVerlof* FEditMedwVerlof;
TFEditMedwVerlof& EditMedwVerlof();
extern TFEditVerlofUren* FEditVerlofUren;
TFEditVerlofUren& EditVerlofUren();
