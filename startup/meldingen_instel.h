// TFMeldingenInstel: which notification categories each role receives, and under which rule.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QString>

#include <functional>

namespace db {
class DataSource;
class Dataset;
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}
class TFrSearch;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;

// The choices as the column "Selectie" shows them, and the texts of the settings windows.
namespace meldsel {
inline const QString None = QStringLiteral("--");
inline const QString Ja = QStringLiteral("Ja");
inline const QString Altijd = QStringLiteral("Altijd");
inline const QString Eigen = QStringLiteral("Eigen");
inline const QString Teams = QStringLiteral("Teams");
inline const QString SaveQuestion = QStringLiteral("Wijzigingen opslaan?");
// A save that could not be written completely is rolled back and reported with this.
inline const QString SaveFailed = QStringLiteral("De wijzigingen zijn niet opgeslagen; er is niets gewijzigd.");

// The Recht stored for a choice of a client or employee category; -1: no row.
int RechtOf(const QString& Sel);
// The choice shown for a stored row (Recht < 0: no row) of an area (1 general, 2 client, 3 employee).
QString SelOf(int Area, int Recht);

// Walks every row of a dataset, also rows the search bar's filter hides, and puts the filter
// and the current row back afterwards.
void ForAllRows(db::Dataset& D, const std::function<void()>& Fn);

// Runs the statements of one save in a transaction on the main connection. Work calls Must()
// after each statement; a failed statement (logged by the data module) or an exception rolls
// everything back. True when committed.
bool RunSave(const QString& Where, const std::function<void(db::Query& Q, const std::function<void()>& Must)>& Work);

// The settings windows' layout: a place for their frame above the row "Help" (opening HelpPage)
// and "Sluiten" (closing with OK).
void BuildHostWindow(ui::Form& Form, QPushButton*& BHelp, QPushButton*& BClose, const QString& HelpPage);
// Puts the frame in its place the first time; true when it was placed now.
bool PlaceFrame(ui::Form& Form, QWidget* Frame);
}  // namespace meldsel

// One notification area of a role: the categories of the area (meldingen.NoteArea) with the
// role's choice. The choices are written only on Save, after the question, in one transaction:
// a failure rolls back, leaves the stored settings as they were and is reported.
class TFrMeldArea : public ui::Frame {
    Q_OBJECT
public:
    int Area() const { return area_; }
    int RolId() const { return rolId_; }
    bool Changed() const { return changed_; }

    // true: loads the choices of RolId; false: saves those of the role shown and closes.
    void Activate(bool Flag, int RolId);
    // Saves the role shown, then loads RolId.
    void SetRol(int RolId);

    // The choice shown for a catalogue row; "" when it is not listed.
    QString Choice(int MeldingId) const;
    // Moves to the category (also when the search bar hides it: the filter is lifted); false
    // when it is not listed.
    bool GotoCategory(int MeldingId);
    // The categories listed, in display order (catalogue Ident).
    QList<int> Categories() const;

    db::MemTable* MemList;  // Ident, Sel, GroepStr, Oms, Nr, Sort
    db::DataSource* DSList;
    ui::DBGrid* DBGrid1;
    TFrSearch* FrSearch1;
    QMenu* PMSel;   // the choice of the current category: radio items, data() is the choice
    QMenu* PMList;  // every category at once
    QList<QAction*> SelActions;

protected:
    TFrMeldArea(int Area, const QString& Name, QWidget* parent);

    void OnInit() override;
    void OnActivate(bool active) override;

    void AddSelItem(const char* Name, const QString& Caption, const QString& Sel);
    // Question empty: no question.
    void AddSetAll(const char* Name, const QString& Caption, const QString& Sel, const QString& Question);
    // The current category's / every category's choice, as the menus set them.
    virtual void SetChoice(const QString& Sel);
    virtual void SetAll(const QString& Sel);
    // Saves the role shown (question, then one transaction) when the list was changed.
    virtual void Save();
    // Reads the role's choices into the list; builds the list first when it must.
    virtual void Load();
    // The employee tab builds its lists on every activation, the others on the first only.
    virtual bool RebuildEachTime() const { return false; }
    // The current category changed (the employee tab follows with its team list).
    virtual void CategoryChanged() {}
    QString CurrentSel() const;
    int CurrentCategory() const;

    bool walking_ = false;  // the rows are being walked: cursor moves are not the user's

private:
    bool BuildList();
    bool WriteChoices();
    void SelClick(int column);

    int area_;
    int rolId_ = 0;
    bool changed_ = false;
    bool built_ = false;
};

// Tab "Algemene meldingen" (area 1): "Ja" or "--".
class TFrMeldAlg : public TFrMeldArea {
    Q_OBJECT
public:
    explicit TFrMeldAlg(QWidget* parent = nullptr);
};

// Tab "Cliënten meldingen" (area 2): "Altijd", "Eigen" or "--".
class TFrMeldClient : public TFrMeldArea {
    Q_OBJECT
public:
    explicit TFrMeldClient(QWidget* parent = nullptr);
};

// Tab "Medewerker meldingen" (area 3): also "Teams", with the teams chosen per category. The team
// list belongs to the category whose teams were loaded last; it is saved without a question on
// every change of category or role and on leaving the tab, in a transaction of its own.
class TFrMeldMedw : public TFrMeldArea {
    Q_OBJECT
public:
    explicit TFrMeldMedw(QWidget* parent = nullptr);

    // The category whose teams the team list holds (0: none) and whether it was changed.
    int TeamCategory() const { return teamCat_; }
    bool TeamsChanged() const { return teamsChanged_; }
    // The choice shown for a team; "" when it is not listed.
    QString TeamChoice(int TeamId) const;

    db::MemTable* MemTeams;  // Ident, Sel, Naam
    db::DataSource* DSTeams;
    ui::DBGrid* DBGrid2;
    TFrSearch* FrSearch2;
    QWidget* PTeams;
    QMenu* PMTeams;

protected:
    void OnInit() override;
    void SetChoice(const QString& Sel) override;
    void SetAll(const QString& Sel) override;
    void Save() override;
    void Load() override;
    bool RebuildEachTime() const override { return true; }
    void CategoryChanged() override;

private:
    bool BuildTeams();
    void LoadTeams(int MeldingId);
    void SaveTeams();
    bool WriteTeams();
    void SetAllTeams(const QString& Sel);
    void ShowTeams();

    int teamCat_ = 0;
    bool teamsChanged_ = false;
};

// The roles on the left, the three area tabs on the right. A change of role or tab saves the
// tab's choices for the role shown before the next are loaded.
class TFrMeldingSetting : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMeldingSetting(QWidget* parent = nullptr);

    // The role editor's actions on the role list (a role editor that is not part of these
    // windows): each hook returns true when it changed the list; without a hook its menu item is hidden.
    enum RolAction { RolInsert, RolCopy, RolEdit, RolDelete };
    static std::function<bool(RolAction, db::Query& QRol)>& RolHook();

    bool Running() const { return running_; }
    int CurrentRol() const;
    TFrMeldArea* CurrentFrame() const;

    db::Query* QRol;
    db::DataSource* DSRol;
    ui::DBGrid* DBGridRol;
    TFrSearch* FrSearchRol;
    QMenu* PMRol;
    QTabWidget* PageControl1;
    TFrMeldAlg* FrMeldAlg1;
    TFrMeldClient* FrMeldClient1;
    TFrMeldMedw* FrMeldMedw1;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void TabChanged(int index);
    void RolScrolled();
    void RunRolAction(RolAction action);
    TFrMeldArea* FrameAt(int index) const;

    bool running_ = false;
    bool opening_ = false;
    int tab_ = 0;
};

// The modal window of the menu item "Meldingen/Rol instellingen".
class TFMeldingenInstel : public ui::Form {
    Q_OBJECT
public:
    explicit TFMeldingenInstel(QWidget* parent = nullptr);

    // Needs the right Meldingeninstellingen; without it nothing is shown.
    void Start();

    TFrMeldingSetting* FrMeldingSetting1 = nullptr;
    QPushButton* BHelp;
    QPushButton* BClose;
};

extern TFMeldingenInstel* FMeldingenInstel;
