// Pick lists of employees, teams and roles that return employee keys.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>


class QAction;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The shape the three pickers share: a grid with full-row selection, the search bar on a title
// click, "Selecteer" (BOK; also a double click) and "Annuleren" (BNOK). Each opens its query on
// the data module's connection when it is shown and closes it afterwards. The set-returning
// calls append to the caller's list; they never clear it and never drop duplicates.
class TFSelectBase : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectBase(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ~TFSelectBase() override;

    // The region filter of the accessible regions (FObj_Regio) on a region column; without
    // the regions object the lists restricted by region show nothing.
    static QString RegioFilter(const QString& Field);

    db::Query* Q;
    db::DataSource DS;
    ui::DBGrid* DBGrid1;
    TFrSearch* FrSearch1;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    // Opens the list; false when the statement failed.
    virtual bool OpenList() = 0;
    // Runs one pick: open, show, take the current row's key, close. 0 when cancelled or empty.
    int PickOne();
    // Runs a multi-select pick; the keys of the taken rows (every marked row when more than one
    // is marked, otherwise the current row). Empty when cancelled or the list is empty.
    QList<int> PickRows(bool* accepted);
    // Active, not deleted employees whose Field (Team_Id or Rol_Id) is Id, appended to List.
    static void AppendEmployees(const QString& Field, int Id, QList<int>& List);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Selecteer medewerker": active employees of the teams in the regions the user may see.
class TFSelectMedw : public TFSelectBase {
    Q_OBJECT
public:
    explicit TFSelectMedw(QWidget* parent = nullptr);

    int Select();                       // the chosen employee's Ident, 0 when cancelled or empty
    int SelectMedwTeam(int TeamId);     // the same, among the employees of one team
    bool SelectMedws(QList<int>& List); // true when accepted with rows; their keys appended

    void SetSortNaam(bool byName);  // the menu's "Sorteer op achternaam" / "Sorteer op team"

    int Mode = 0;  // 0 all, 1 one team
    int TeamId = 0;
    bool SortNaam = false;

    QMenu* PopupMenu;
    QAction* miSortTeam;
    QAction* miSortNaam;

protected:
    bool OpenList() override;
};

// "Selecteer team": active teams of the accessible regions.
class TFSelectTeam : public TFSelectBase {
    Q_OBJECT
public:
    explicit TFSelectTeam(QWidget* parent = nullptr);

    int Select();                        // the chosen team's Ident, 0 when cancelled
    bool SelectMedws(QList<int>& List);  // the active employees of every chosen team

protected:
    bool OpenList() override;
};

// "Selecteer rol": all roles.
class TFSelectRol : public TFSelectBase {
    Q_OBJECT
public:
    explicit TFSelectRol(QWidget* parent = nullptr);

    int Select();                        // the chosen role's Ident, 0 when cancelled
    bool SelectMedws(QList<int>& List);  // the active employees of every chosen role, all regions

protected:
    bool OpenList() override;
};

extern TFSelectMedw* FSelectMedw;
extern TFSelectTeam* FSelectTeam;
extern TFSelectRol* FSelectRol;
