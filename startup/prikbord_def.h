// TFPrikbordDef and TFEditPrikbord: the maintenance of the bulletin-board announcements.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

// The editor of one announcement, in the editor-dialog shape: Insert appends and posts the row,
// runs Edit and deletes the row again when not accepted; Edit posts on "Accepteren" and cancels
// on "Annuleren", so a cancelled edit leaves the row as it was. A post the server refuses is
// shown (SaveFailed) and the dialog stays open with what was typed.
class TFEditPrikbord : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPrikbord(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    bool Delete(db::Dataset& Q);

    static inline const QString SaveFailed = QStringLiteral(
        "De prikbordmelding is niet opgeslagen; de database heeft de wijziging geweigerd.");
    static inline const QString DeleteFailed = QStringLiteral("De prikbordmelding is niet verwijderd.");

    // Opens the large text editor on the text; the text goes back into the row being edited
    // (not posted), so "Annuleren" still undoes it.
    void EditTekstLarge();

    db::DataSource DS;
    ui::DBEdit* EOnderwerp;
    ui::DBMemo* ETekst;
    ui::DBDateEdit* EDatum;
    ui::DBDateEdit* EEindDatum;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The maintenance window (modal) with every announcement, opened from the management menu.
class TFPrikbordDef : public ui::Form {
    Q_OBJECT
public:
    // The right that opens the management functions.
    static constexpr int ManagementRight = 1;

    explicit TFPrikbordDef(QWidget* parent = nullptr);

    // Shows the window; false without showing when the user lacks the management right.
    // Without the read-write right the list is shown but cannot be changed.
    bool Edit();

    void InsertClick();
    void EditClick();
    void DeleteClick();
    void HelpClick();

    db::Query* QPrikbord;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* Grid;
    ui::DBMemo* MTekst;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QPushButton* BHelp;
    QPushButton* BSluiten;

private:
    TFEditPrikbord* Editor();
    TFEditPrikbord* ownEditor_ = nullptr;
};

extern TFPrikbordDef* FPrikbordDef;
extern TFEditPrikbord* FEditPrikbord;
