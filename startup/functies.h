// TFFuncties, TFrFuncties, TFEditFunctie and TFTeams: the job functions and the teams window.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>

#include <functional>

class TFrSearch;
class TFrTeams;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The editor of one job function, in the editor-dialog shape.
class TFEditFunctie : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditFunctie(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBEdit* ENr;
    ui::DBEdit* EFunctie;
    ui::DBEdit* EIntFunctie;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString NameRequired = QStringLiteral("Vul de externe functienaam in.");

protected:
    // "Accepteren" needs the external name (the job title); without one the dialog says so and
    // stays open.
    bool CanAccept() override;
};

// The list of job functions with their profiles (one document each on the file server).
class TFrFuncties : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrFuncties(QWidget* parent = nullptr);

    static inline const QString InUseText = QStringLiteral(
        "Deze functie kan niet worden verwijderd omdat deze nog in gebruik is bij een medewerker.");
    static inline const QString NoProfileText = QStringLiteral("Geen functieprofiel gevonden.");

    void InsertClick();
    void EditClick();
    // True when the function was deleted; refused (with InUseText) while an employee has it.
    bool DeleteClick();
    // Replaces the current function's profile by a file the user picks. The old profile goes
    // only after the new one is stored, so a cancelled or failed pick keeps it. True when stored.
    bool ProfielAddClick();
    // Downloads the profile for editing and opens it; NoProfileText without one.
    void ProfielOpenClick();
    // Before the menu shows: "Functieprofiel openen / wijzigen" only for a function with a profile.
    void UpdateMenu();

    // The local file to store as profile; "" when cancelled. A file dialog unless replaced.
    std::function<QString()> ChooseFile;

    db::Query* QFuncties;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActProfielAdd;
    QAction* ActProfielOpen;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFEditFunctie* Editor();
};

// "Functies": the modal window around the function list.
class TFFuncties : public ui::Form {
    Q_OBJECT
public:
    explicit TFFuncties(QWidget* parent = nullptr);
    void Start();
    TFrFuncties* FrFuncties = nullptr;  // made on the first Start
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

// "Teams": the modal window around the teams list of the employees subsystem.
class TFTeams : public ui::Form {
    Q_OBJECT
public:
    explicit TFTeams(QWidget* parent = nullptr);
    void Start();
    TFrTeams* FrTeams = nullptr;  // made on the first Start
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

extern TFFuncties* FFuncties;
extern TFEditFunctie* FEditFunctie;
extern TFTeams* FTeams;
