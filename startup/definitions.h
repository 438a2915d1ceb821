// TFDefinitions and TFAlgSoortDef: the short definition lists and the general trajectory types.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QVariant>

class QTabWidget;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBGrid;
}

// One window for every simple numbered list (Ident, nr, Oms). The caller opens the list on a
// query and hands it over; the window does not own it. RealDel true removes rows, false marks
// them Deleted := 1 (the caller's selection leaves such rows out).
class TFDefinitions : public ui::Form {
    Q_OBJECT
public:
    explicit TFDefinitions(QWidget* parent = nullptr);

    void Edit(db::Dataset& Q, const QString& Title, bool RealDel);
    void Edit2(db::Dataset& Q, const QString& Title, const QString& Info, bool RealDel);
    // A value every row added in the next Edit/Edit2 gets (e.g. Prof := 1 for the professional
    // relation types, so a new row stays in the list it was added to). Cleared when the call ends.
    void SetNewRowValue(const QString& Field, const QVariant& Value);

    // The five lists, each opened on the data module's shared query.
    void EditJobDoelen();
    void EditJobActiviteiten();
    void EditLeefgebieden();
    void EditPersRelTypes();
    void EditProfRelTypes();

    void InsertClick();
    void EditClick();
    void DeleteClick();
    void InfoClick();

    db::Dataset* QDef = nullptr;
    bool RealDel = true;
    QString Info;

    db::DataSource DS;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QToolButton* BInfo;
    QPushButton* BSluiten;

    static const QString LeefgebiedenInfo;

private:
    void Run(const QString& sql, const QString& title, const QString& info, bool realDel);
    QString newField_;
    QVariant newValue_;
};

// The types of general trajectories with their standard results and activities.
class TFAlgSoortDef : public ui::Form {
    Q_OBJECT
public:
    explicit TFAlgSoortDef(QWidget* parent = nullptr);

    void Define();

    void SoortInsertClick();
    void SoortEditClick();
    // After "Traject soort verwijderen ?": the type with its results and activities, in one
    // transaction (a failure keeps all of it). True when deleted. A type that a general
    // trajectory (algtraject.Soort_Id, not deleted) still uses is refused with InUseText.
    bool SoortDeleteClick();

    static inline const QString InUseText =
        QStringLiteral("Deze traject soort is nog in gebruik en kan dus niet verwijderd worden.");
    static inline const QString DeleteFailed =
        QStringLiteral("De traject soort is niet verwijderd; er is niets gewijzigd.");
    // The current type as a new type "<Oms> kopie" with copies of its results and activities,
    // in one transaction. The new type's Ident, 0 when nothing was copied.
    int SoortCopyClick();
    void ResultInsertClick();
    void ResultEditClick();
    void ResultDeleteClick();
    void ActInsertClick();
    void ActEditClick();
    void ActDeleteClick();

    db::Query* QSoort;
    db::Query* QResult;
    db::Query* QAct;
    db::DataSource DSSoort;
    db::DataSource DSResult;
    db::DataSource DSAct;
    ui::DBGrid* GridSoort;
    ui::DBGrid* GridResult;
    ui::DBGrid* GridAct;
    QTabWidget* Pages;
    QMenu* PopupSoort;
    QMenu* PopupResult;
    QMenu* PopupAct;
    QPushButton* BSluiten;

private:
    bool bound_ = false;
};

extern TFDefinitions* FDefinitions;
extern TFAlgSoortDef* FAlgSoortDef;
