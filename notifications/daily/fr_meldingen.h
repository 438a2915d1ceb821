// TFrMeldingen: the main window's notes tab: the logged-in employee's own notes and, with right 3,
// the notes of every employee of the selected region; the group filter, the state marks, deleting
// and the way to the client a note is about.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QToolButton;
class QWidget;
class TFrSearch;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}

class TFrMeldingen : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMeldingen(QWidget* parent = nullptr);
    ~TFrMeldingen() override;

    // Keeps the callbacks, binds the queries to the main connection, hides the tab bar without
    // right 3 and builds the group boxes, all ticked.
    void Init(std::function<void()> SetNewNotes, std::function<void(int ClientId)> NavToClient);
    // The owner's new notes (state 0, not deleted); 0 without a connection.
    int NewNotes(int OwnerId);

    // The actions of the menus and buttons.
    void SetState(int State);
    void Verwijderen();
    void NavigeerNaarClient();
    void SelectAllGroups(bool on);
    void SetFilter();
    void ShowOwnNotes();
    void ShowAllNotes();
    void ChooseRegion(int index);
    // "Meldingen overzicht": the report of the own notes, or of the selected employee's, with
    // the group filter in force.
    void PrintOwn();
    void PrintMedw();
    // The group filter of the ticked boxes; one that matches nothing when none is ticked.
    QString GroupFilter() const;
    // The menu's marks for the current note, as opening the menu does.
    void UpdateMenu();

    // The list the filter applies to now: own notes or the selected employee's.
    db::Query* FilteredList() const { return filtered_; }

    static inline const QString BusyText = QStringLiteral(
        "De meldingen worden op dit moment nog bijgewerkt. Dit duur nog enkele minuten.");
    static inline const QString DeleteQuestion = QStringLiteral("Verwijder geselecteerde mededeling?");

    QGroupBox* PLeft;
    QWidget* FlowPanel1;
    QList<QCheckBox*> GroupBoxes;  // in the order of the note groups' code table
    QToolButton* BSelAll;
    QToolButton* BNoSel;
    QWidget* Panel1;
    ui::TabPager* PageControl1;
    QWidget* TabMessages;
    QWidget* TabAllMessages;
    ui::DBGrid* NotesGrid;
    ui::DBGrid* MedwGrid;
    ui::DBGrid* NoteMedwGrid;
    TFrSearch* FrSearch1;
    TFrSearch* FrSearch3;
    TFrSearch* FrSearch4;
    QToolButton* BHelp;
    QToolButton* BHelp1;
    QWidget* pRegios;
    QComboBox* cbRegios;
    QMenu* NotesMenu;
    QMenu* NoteMedwMenu;
    QMenu* MedwMenu;
    QAction* ActOverzicht;
    QAction* ActOverzichtMedw;
    QAction* ActNieuw;
    QAction* ActNogDoen;
    QAction* ActGedaan;
    QAction* ActVerwijderen;
    QAction* ActNavigeer;
    QAction* ActNavigeerMedw;

    db::Query* QOwnNotes;
    db::Query* QMedw;
    db::Query* QMedwNotes;

protected:
    void OnActivate(bool active) override;

private:
    QString NotesSql(const QString& owner) const;
    void OpenDB();
    void OpenOwnNotes();
    void OpenAllNotes();
    void FillRegios();
    void CloseDB();
    void OpenMedwNotes();
    void NarrowToEmployee();
    void Guarded(const char* where, const std::function<void()>& fn);
    ui::DBGrid* MakeNotesGrid(QWidget* parent, db::DataSource* source, const char* name);

    std::function<void()> setNewNotes_;
    std::function<void(int)> navToClient_;
    db::Query* filtered_ = nullptr;
    db::DataSource dsOwn_;
    db::DataSource dsMedw_;
    db::DataSource dsMedwNotes_;
    int regioId_ = -1;
    bool bulk_ = false;  // holds the filter back while the boxes are set together
};
