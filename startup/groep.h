// TFGroep, TFrGroep and TFEditGroep: the administration of the region access groups.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QVector>

#include <functional>

class QLabel;
class TFrSearch;

namespace db {
class Dataset;
class MemTable;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The editor of one access group: its number, its name and the regions it reaches.
//
// Accepting writes the whole group in one transaction: the group row, the region rows added and
// taken out, and for every real region taken out the repair of the responsibilities of the
// group's employees (TFObj_Regio::DelRegioFromGroep). The questions are asked before it starts;
// a failure rolls all of it back, says so and keeps the dialog open.
class TFEditGroep : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditGroep(QWidget* parent = nullptr);

    static inline const QString AlleRegios = QStringLiteral("Alle regio's samen");
    static inline const QString NoRegion =
        QStringLiteral("Er moet minimaal 1 regio geselecteerd zijn voor een regio-toegangsgroep!");
    static inline const QString RemoveQuestion = QStringLiteral(
        "Als de toegang tot een regio verwijderd wordt uit de regio-toegangsgroep, dan zullen de medewerkers van "
        "deze groep als verantwoordelijke verwijderd worden bij cliënten uit deze regio. \r"
        "De regio('s) verwijderen uit de regio-toegangsgroep?");
    static inline const QString InUseText =
        QStringLiteral("Deze Regio-toegangsgroep is nog in gebruik en kan dus niet verwijderd worden.");
    static inline const QString SaveFailed =
        QStringLiteral("De regio-toegangsgroep is niet opgeslagen; er is niets gewijzigd.");
    static inline const QString DeleteFailed =
        QStringLiteral("De regio-toegangsgroep is niet verwijderd; er is niets gewijzigd.");
    static QString DeleteQuestion(const QString& groep) {
        return QStringLiteral("Regio toegangsgroep \"") + groep + QStringLiteral("\" verwijderen?");
    }

    // A new group is written only when accepted, together with its regions.
    bool Insert(db::Dataset& Q);
    bool Edit(db::Dataset& Q);
    // Refused while an employee has the group; otherwise, after the question, the group and
    // its region rows go in one transaction.
    bool Delete(db::Dataset& Q);

    // Fills TRegios for group G: every region (ticked when the group has it) and, first, the
    // entry for all regions together.
    void BuildRegios(int GroepId);
    // A click in the selection column: toggles "Ja" / empty on that row.
    void ToggleSel(int row);

    db::DataSource DS;
    db::DataSource DSRegios;
    db::MemTable* TRegios;
    QLabel* LNr;
    ui::DBEdit* ENr;
    QLabel* LGroep;
    ui::DBEdit* EGroep;
    QLabel* LRegios;
    QLabel* LNote;
    ui::DBGrid* GridRegios;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    struct Change {
        int regioId;
        bool add;  // false: taken out
    };
    bool Run(db::Dataset& Q, int GroepId);  // GroepId 0: a new group, appended but not posted
    bool Save(const QVector<Change>& changes);

    int groepId_ = 0;
};

// The list of access groups with, beside it, the regions of the selected group.
class TFrGroep : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrGroep(QWidget* parent = nullptr);

    void InsertClick();
    void EditClick();
    void DeleteClick();
    void OverzichtClick();

    // The organisation and access report; set by its subsystem. Without it the item is hidden.
    std::function<void()> OnOverzicht;

    db::Query* QGroep;
    db::Query* QRegios;
    db::DataSource DSGroep;
    db::DataSource DSRegios;
    TFrSearch* FrSearch1;
    ui::DBGrid* GridGroep;
    ui::DBGrid* GridRegios;
    QMenu* PopupMenu;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QAction* ActOverzicht;
    QAction* SepOverzicht;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFEditGroep* Editor();
    void ReloadRegios();
    TFEditGroep* ownEditor_ = nullptr;
};

// The window "Regio-toegangsgroepen" that hosts the frame.
class TFGroep : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Algemene_functies/Regio's");

    explicit TFGroep(QWidget* parent = nullptr);

    // Creates the frame the first time.
    void Init();
    // Init, opens the lists, shows the window modally and closes the lists. False without
    // showing when the user lacks the right for rights settings; a read-only user sees the
    // lists without the changing menu items.
    bool Start();
    void HelpClick();

    TFrGroep* FrGroep = nullptr;
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

extern TFGroep* FGroep;
extern TFEditGroep* FEditGroep;
