// TFActies and TFEditActies: the actions (acties) of one owner, with their due dates.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
class DBSpinBox;
}  // namespace ui

// The editor of one action over the caller's list.
class TFEditActies : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditActies(QWidget* parent = nullptr);
    ~TFEditActies() override;

    // A new action of the current user due today, posted, then edited; removed when not accepted.
    bool Insert(db::Dataset& Q, int SourceId, int ActieType);
    bool Edit(db::Dataset& Q);
    // "Geselecteerde actie verwijderen ?"; false on an empty list or a "Nee".
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;  // Enter here accepts
    ui::DBEdit* EOmschrijving;
    QCheckBox* CBGereed;
    ui::DBMemo* MBeschrijving;
    ui::DBSpinBox* EMeldDagen;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    // A double click on the details opens the long-text editor.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The list window of one owner's actions: open ones first, the earliest due date first.
class TFActies : public ui::Form {
    Q_OBJECT
public:
    explicit TFActies(QWidget* parent = nullptr);
    ~TFActies() override;

    void Start(int SourceId, int ActieType);
    // A sales trajectory's actions (TrType 0 employer, 1 commissioner) to a project, or back to
    // its employer or commissioner. One transaction: on a failure nothing moved (false).
    bool TrajectToProject(int TrId, int ProjectId, int TrType);
    bool TrajectToWgOpdr(int TrId, int WgId, int TrType);
    // The statement of the list of one owner.
    static QString ListSql();

    int SourceId = 0;
    int ActieType = 0;
    db::Query* QActies;
    db::DataSource DS;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* ActAdd;
    QAction* ActEdit;
    QAction* ActDelete;
    QPushButton* BSluiten;
    QPushButton* BHelp;

private:
    bool Move(int TrId, int TrType, int NewType, int NewSource, const char* where);
};

extern TFActies* FActies;
extern TFEditActies* FEditActies;

// The main window's "Persoonlijke acties (Todo-lijst)": the logged-in employee's own actions,
// only while the database is connected.
void StartPersonalActions();
