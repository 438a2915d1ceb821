// The roles and rights window: TFRechten with the roles frame TFrRechten, the rights frame
// TFrRechtInstel and the role editor TFEditRol.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QSet>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class Dataset;
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The role editor: order number, name and description of a `rol` row.
class TFEditRol : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditRol(QWidget* parent = nullptr);

    // Appends a role and edits it; a cancelled edit removes the new row again.
    bool Insert(db::Dataset& Q);
    // Edits Q's current role; false without a row or when cancelled.
    bool Edit(db::Dataset& Q);
    // Deletes Q's current role with its rights and notification settings, after a question.
    // Refused while any employee, active or not, still has the role.
    bool Delete(db::Dataset& Q);
    // Copies Q's current role with its rights, notification settings and teams, all or nothing.
    // The new role's Ident, 0 when nothing was copied.
    int CopyRolId(db::Dataset& Q);
    bool CopyRol(db::Dataset& Q) { return CopyRolId(Q) != 0; }
    // Stores the edit; a refusal is shown and keeps the window open with what was typed.
    bool CanAccept() override;

    db::DataSource DS;
    ui::DBEdit* ENr;
    ui::DBEdit* ENaam;
    ui::DBEdit* EOms;
    QPushButton* BOK;
    QPushButton* BNOK;
    db::Query* QCheck;

private:
    void BindQueries();
};

// The rights frame: every right with its mark for the shown role.
class TFrRechtInstel : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrRechtInstel(QWidget* parent = nullptr);

    using ui::Frame::Activate;
    // True: fills the list once per run, then shows RolId's marks. False: saves the shown role
    // (asking first when marks changed) and closes the queries; the list stays filled.
    void Activate(bool Flag, int RolId);
    // Saves the shown role, then shows RolId.
    void SetRolRecht(int RolId);
    void OpenRechten();
    void FillRechten();
    void LoadRolRecht(int Rol);
    // Asks "Wijzigingen opslaan?" when marks changed; Yes writes the difference to the role in
    // one transaction (a failure keeps the stored rights and says so). Changed is false afterwards.
    // False only when a save was asked for and failed.
    bool SaveRolRecht(int Rol);

    // The menu actions: toggle the current row, mark all, mark none.
    void ToggleCurrent();
    void SelectAll(bool on);

    // The category text and the three-digit display position of a `rechten.Cat`; an unknown
    // category counts as the first one of the code table.
    static QString CatStr(int Cat);
    static QString CatSort(int Cat);
    // The rights the list marks "Ja".
    QSet<int> Marked() const;

    int CurrentRol = 0;
    bool Changed = false;

    db::MemTable* Rechten;  // Ident, Cat, Nr, CatStr, Sort, Oms, Uitleg, Sel (0/1, shown "Ja"/"--")
    db::DataSource DSRechten;
    db::Query* QRechten;
    db::Query* QRolRecht;
    ui::DBGrid* Grid;
    TFrSearch* FrSearch;
    QMenu* PopupMenu;
    QAction* ARecht;
    QAction* AAlles;
    QAction* ANiets;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void BindQueries();
    void SetMark(bool on);

    int activateRol_ = 0;
};

// The roles frame: the list of roles and, beside it, the rights of the current role.
class TFrRechten : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrRechten(QWidget* parent = nullptr);

    void AddRol();
    void CopyRol();
    void EditRol();
    void DeleteRol();
    int CurrentRolId() const;

    db::Query* QRol;
    db::DataSource DSRol;
    ui::DBGrid* Grid;
    TFrSearch* FrSearch;
    TFrRechtInstel* FrRechtInstel;
    QMenu* PopupMenu;
    QAction* AAdd;
    QAction* ACopy;
    QAction* AEdit;
    QAction* ADelete;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void RolChanged();
    bool quiet_ = false;  // opening the roles: no reaction to the row change
};

// The window "Rechten instellingen".
class TFRechten : public ui::Form {
    Q_OBJECT
public:
    explicit TFRechten(QWidget* parent = nullptr);

    void Start();

    TFrRechten* FrRechten = nullptr;
    QPushButton* BClose;
    QPushButton* BHelp;

private:
    QWidget* host_;
};

extern TFRechten* FRechten;
extern TFEditRol* FEditRol;
