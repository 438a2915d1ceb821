// TFWMO_OB: the window "Ondersteuningsbehoeften beheren": the three-level catalogue of support
// needs (care products, their characteristics and sub-characteristics).
//
// Tables wmo_ob, wmo_ob_kenmerk, wmo_ob_subkenmerk, soft deletes; from the settings menu.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QMenu;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Three linked lists side by side, each ordered by number then text, each with its own menu; a
// double click edits. Removal is soft (Deleted 1) and leaves the rows below untouched.
class TFWMO_OB : public ui::Form {
    Q_OBJECT
public:
    explicit TFWMO_OB(QWidget* parent = nullptr);

    // Opens the lists, shows the window modally and closes the lists afterwards.
    void Edit();
    // The lists on the data module's connection; Edit uses it, so do the tests.
    void OpenLists();
    void CloseLists();

    // The list menus.
    void OBToevoegenClick();
    void OBWijzigenClick();
    void OBVerwijderenClick();
    void KenmerkToevoegenClick();
    void KenmerkWijzigenClick();
    void KenmerkVerwijderenClick();
    void SubToevoegenClick();
    void SubWijzigenClick();
    void SubVerwijderenClick();
    void BInfoClick();

    static constexpr int ListLength = 300;  // characters of a text shown in the lists

    db::Query* QOB;
    db::Query* QKenmerk;
    db::Query* QSubkenmerk;
    db::DataSource DSOB;
    db::DataSource DSKenmerk;
    db::DataSource DSSubkenmerk;
    ui::DBGrid* GridOB;
    ui::DBGrid* GridKenmerk;
    ui::DBGrid* GridSubkenmerk;
    QMenu* PopupOB;
    QMenu* PopupKenmerk;
    QMenu* PopupSubkenmerk;
    QAction* OBToevoegen1;
    QAction* OBWijzigen1;
    QAction* OBVerwijderen1;
    QAction* KenmerkToevoegen1;
    QAction* KenmerkWijzigen1;
    QAction* KenmerkVerwijderen1;
    QAction* SubToevoegen1;
    QAction* SubWijzigen1;
    QAction* SubVerwijderen1;
    QPushButton* BInfo;
    QPushButton* BSluiten;

private:
    // Appends a row under the master's selected row, stores it and edits its text.
    void AddText(db::Query& Q, db::DataSource& DS, db::Query& Master, const QString& MasterField,
                 const QString& Titel);
    void EditText(db::Query& Q, db::DataSource& DS, const QString& Titel);
    void Remove(db::Query& Q);
    void UpdateMenus();
};

extern TFWMO_OB* FWMO_OB;
