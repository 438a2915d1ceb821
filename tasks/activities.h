// TFActiviteiten and TFEditActiviteit: the catalogue of group activities in which clients are
// booked, with the weekday names the planning and the weekly schedule use.
//
// Table activiteiten, soft deletion; an empty MaxAantal is unlimited. The group-activity windows
// are single instances made on first use (Activiteiten(), EditActAfw(), ActPlanning(),
// ActDossiers(), SelectAct()); the general menu's four items reach them.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>

class QLabel;
class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The editor of one activity ("Activiteit"): its name and number of places.
class TFEditActiviteit : public ui::Form {
    Q_OBJECT
public:
    static inline const QString DeleteQuestion = QStringLiteral("Activiteit verwijderen?");

    explicit TFEditActiviteit(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    // Soft deletion: the row stays with Deleted 1, so existing occurrences keep their name.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBEdit* EOms;
    ui::DBEdit* EMaxAantal;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

// The maintenance window "Activiteiten" (modal) with its popup menu and search bar.
class TFActiviteiten : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Zelt:_Basis#Algemene_functies");

    explicit TFActiviteiten(QWidget* parent = nullptr);

    bool Edit();
    // "Maandag" .. "Vrijdag" for 1 .. 5, and "Ma", "Di", "Wo", "Do", "Vrij"; "" otherwise.
    static QString GetDag(int DagNr);
    static QString GetDagPreFix(int DagNr);

    void InsertClick();
    void EditClick();
    void DeleteClick();

    db::Query* QAct;
    db::DataSource DS;
    TFrSearch* FrSearch;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QPushButton* BHelp;
    QPushButton* BSluiten;

private:
    TFEditActiviteit* Editor();
    TFEditActiviteit* ownEditor_ = nullptr;
};

extern TFActiviteiten* FActiviteiten;
extern TFEditActiviteit* FEditActiviteit;
// The single instance, made on first use.
TFActiviteiten& Activiteiten();
