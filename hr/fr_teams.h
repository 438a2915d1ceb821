// TFrTeams and TFEditTeam: the active teams with their incident manager and handler.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
}  // namespace ui

// The editor of one team. The manager and handler are picked from the active employees whose
// access group reaches the team's region as it was when the editor opened.
class TFEditTeam : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditTeam(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    // Retires the team (Active := 0) after the question; teams are never deleted.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    db::Query* QMedw;
    db::Query* QRegios;
    db::DataSource DSMedw;
    db::DataSource DSRegios;
    ui::DBEdit* ENaam;
    ui::DBEdit* EBeschrijving;
    ui::DBLookupComboBox* CBManager;
    ui::DBLookupComboBox* CBAfhandelaar;
    ui::DBLookupComboBox* CBRegio;
    QToolButton* BClearManager;
    QToolButton* BClearAfhandelaar;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString NameRequired = QStringLiteral("Vul de naam van het team in.");

protected:
    // "Accepteren" needs a team name; without one the dialog says so and stays open.
    bool CanAccept() override;
};

class TFrTeams : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrTeams(QWidget* parent = nullptr);

    void InsertClick();
    void EditClick();
    void DeleteClick();

    db::Query* QTeams;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFEditTeam* Editor();
};

extern TFEditTeam* FEditTeam;
