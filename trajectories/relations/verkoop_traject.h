// TFEditVerkoopTraject, TFrWgTraject and TFrOpdrTraject: the sales trajectories (wgtraject) of
// employers and commissioners, their editor and their two endings.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TFrSearch;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
}  // namespace ui

// The editor of one trajectory over the caller's list. Ending a trajectory returns its log lines
// and actions to its employer or commissioner and then deletes it, all in one transaction.
class TFEditVerkoopTraject : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditVerkoopTraject(QWidget* parent = nullptr);
    ~TFEditVerkoopTraject() override;

    bool Insert(db::Dataset& Q, int WgId, int TrType);
    bool Edit(db::Dataset& Q);
    // Asks, then ends the current trajectory of Q (Q is read again); true when done.
    bool Delete(db::Dataset& Q);

    // The endings without a question; one transaction each, false (nothing changed) on a failure.
    static bool EndTraject(int TrId, int WgId, int TrType);
    static bool TrajectToProject(int TrId, int ProjectId, int TrType);
    // The message when an ending failed.
    static const QString kNotEnded;

    db::DataSource DS;
    ui::DBEdit* EOms;
    ui::DBDateEdit* EDatum;
    QCheckBox* CBOpdracht;
    QCheckBox* CBProject;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

// What the employer and commissioner trajectory frames differ in.
struct VerkoopKind {
    int trType;               // 0 employer, 1 commissioner
    QString table;            // of the relations
    QString caption;
    QString relation;         // "werkgever" / "opdrachtgever" in the menu texts
    QString helpTopic;
    int projectOwnerType;     // passed to the project picker
};

// The relations of one kind that have trajectories, each with its trajectories below.
class TFrVerkoopTrajecten : public ui::Frame {
    Q_OBJECT
public:
    // Makes the relation and then its trajectory current; either stays where it was when not
    // listed.
    void GotoTraject(int RelId, int TrajectId);

    void AddClick();
    void AddExistingClick();
    void EditClick();
    void DeleteClick();
    void LogboekClick();
    void ActiesClick();
    void MakeProjectClick();

    int TrType() const { return kind_.trType; }

    db::Query* QRel;
    db::Query* QTraject;
    db::DataSource DSRel;
    db::DataSource DSTraject;
    QWidget* PContent;
    QLabel* LCaption;
    QToolButton* BHelp;
    TFrSearch* FrSearch1;
    TFrSearch* FrSearch2;
    ui::DBGrid* GridRel;
    ui::DBGrid* GridTraject;
    QMenu* PopupMenu1;
    QAction* ActAdd;
    QAction* ActAddExisting;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActLogboek;
    QAction* ActActies;
    QAction* ActMakeProject;

protected:
    TFrVerkoopTrajecten(const VerkoopKind& kind, QWidget* parent);
    ~TFrVerkoopTrajecten() override;
    void OnInit() override;
    void OnActivate(bool active) override;
    virtual int PickRelation() = 0;
    virtual db::Query* SharedList() const = 0;

private:
    void OpenLists(int RelId, int TrajectId);
    bool HasRel() const;
    bool HasTraject() const;
    int RelId() const;
    int TrajectId() const;
    void AfterEnding(int RelId);

    VerkoopKind kind_;
};

class TFrWgTraject : public TFrVerkoopTrajecten {
    Q_OBJECT
public:
    explicit TFrWgTraject(QWidget* parent = nullptr);
    void GotoWgTraject(int WgId, int TrajectId) { GotoTraject(WgId, TrajectId); }

protected:
    int PickRelation() override;
    db::Query* SharedList() const override;
};

class TFrOpdrTraject : public TFrVerkoopTrajecten {
    Q_OBJECT
public:
    explicit TFrOpdrTraject(QWidget* parent = nullptr);
    void GotoOpdrTraject(int OpdrId, int TrajectId) { GotoTraject(OpdrId, TrajectId); }

protected:
    int PickRelation() override;
    db::Query* SharedList() const override;
};

extern TFEditVerkoopTraject* FEditVerkoopTraject;
