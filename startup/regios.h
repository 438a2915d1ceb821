// TFRegios and TFEditRegios: the maintenance of the organisation's regions, and the region access
// checks the main window asks before it navigates to a target.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QLabel;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The editor of one region (Nr, Regio) in the editor-dialog shape.
class TFEditRegios : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditRegios(QWidget* parent = nullptr);

    static inline const QString InUseText =
        QStringLiteral("Deze Regio is nog in gebruik en kan dus niet verwijderd worden.");
    static inline const QString DeleteQuestion = QStringLiteral("Definitie verwijderen?");
    static inline const QString DeleteFailed =
        QStringLiteral("De regio is niet verwijderd; er is niets gewijzigd.");
    static inline const QString NameRequired = QStringLiteral("Vul de naam van de regio in.");

    // The tables whose Regio_Id refers to a region, in the order they are looked up. Every one
    // blocks a deletion: a region that is gone would leave its rows pointing at nothing.
    static const QStringList& ReferringTables();

    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    // Refused with InUseText while any referring table names the region; otherwise after
    // "Definitie verwijderen?" answered "Ja". The look-up and the deletion run in one
    // transaction that holds the region's referring rows, so no row can join in between.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    QLabel* LNr;
    ui::DBEdit* ENr;
    QLabel* LRegio;
    ui::DBEdit* ERegio;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    // "Accepteren" needs a name; without one the dialog says so and stays open.
    bool CanAccept() override;
};

// The regions window (modal, tool window) with its popup menu.
class TFRegios : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Algemene_functies/Regio's");

    explicit TFRegios(QWidget* parent = nullptr);

    // Opens every region ordered by Nr, shows the window modally and closes the list again.
    // False without showing when the user lacks the organisation-management right; a read-only
    // user sees the list without the changing menu items.
    bool Start();

    // The region access checks (see core/data/toegang.h); the main window shows the refusal.
    bool ToegangTot(int RegioId) const;
    bool ToegangTotClient(int ClientId) const;
    bool ToegangTotMedewerker(int MedwId) const;
    bool ToegangTotProject(int ProjectId) const;
    bool ToegangTotWMO(int WMOId) const;
    bool ToegangTotFact(int FactId) const;

    void InsertClick();
    void EditClick();
    void DeleteClick();
    void HelpClick();

    db::Query* QRegios;
    db::DataSource DS;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QPushButton* BHelp;
    QPushButton* BSluiten;

private:
    TFEditRegios* Editor();
    TFEditRegios* ownEditor_ = nullptr;
};

extern TFRegios* FRegios;
extern TFEditRegios* FEditRegios;
