// TFEditMedwIntWerk: the internal-work categories of a year with the hours assigned to one
// employee; it keeps the year's category list and can give every employee the same hours at
// once. TFEditUren: hours per year, shown with the hours per week they come to.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class TFrEditTime;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class DBMemo;
}  // namespace ui

class TFEditMedwIntWerk : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMedwIntWerk(QWidget* parent = nullptr);
    ~TFEditMedwIntWerk() override;

    // Always false: the dialog has only "Sluiten".
    bool Edit(int MedwId);
    void LoadList();
    int Jaar() const;
    void CatToevoegen();
    void CatWijzigen();
    void CatVerwijderen();
    // The selected employee's hours on the current category; with All, then (on Yes) every
    // employee's. A row left at 0 is deleted.
    void WijzigUren(bool All);

    int MedwId = 0;
    db::Query* QCat;
    db::DataSource DSCat;
    QComboBox* CBJaar;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* MIToevoegen;
    QAction* MIWijzigen;
    QAction* MIVerwijderen;
    QAction* MIUren;
    QAction* MIUrenAlle;
    QPushButton* BOK;
};

class TFEditUren : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditUren(QWidget* parent = nullptr);

    // Q's current row is in edit state (the caller posts); the yearly hours go into Field when
    // accepted. WerkTijd shows the week field.
    bool Edit(db::Dataset& Q, const QString& Field, const QString& Titel, int Jaar, bool WerkTijd);
    static double Weken();

    bool Syncing = false;
    db::DataSource DS;
    TFrEditTime* eJaar;
    QWidget* PWeek;
    TFrEditTime* eWeek;
    QToolButton* BInfo;
    ui::DBMemo* MOmschrijving;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditMedwIntWerk* FEditMedwIntWerk;
TFEditMedwIntWerk& EditMedwIntWerk();
extern TFEditUren* FEditUren;
TFEditUren& EditUren();
