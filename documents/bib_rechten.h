// Library rights: the level picker, the section-rights frame and window, the per-employee frame
// and the settings window with both.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QAction>
#include <QComboBox>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QTabWidget;
class TFrSearch;

namespace db {
class Query;
}

namespace ui {
class DBGrid;
}

// The four levels of bib_recht.Recht: 0 none, 1 read, 2 read and store, 3 also manage.
namespace bibrecht {
QString PickerText(int recht);  // "Geen", "Lezen", ...
QString ListText(int recht);    // "--", "Lezen", ...
// The SQL expression of the list text for a Recht column (NULL stays NULL: no row).
QString ListTextSql(const QString& column);
}  // namespace bibrecht

// "Recht toekennen": picks one of the four levels.
class TFSetBibRecht : public ui::Form {
    Q_OBJECT
public:
    explicit TFSetBibRecht(QWidget* parent = nullptr);
    // Preselects Recht; on "Accepteren" stores the chosen level in Recht and returns true.
    bool GetRecht(int& Recht);

    QComboBox* CBRecht;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// The sections of a library and the employees' levels in the current section.
class TFrBibRechtSectie : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrBibRechtSectie(QWidget* parent = nullptr);

    // BibId 0: the user picks the library from the list shown above the sections.
    void Start(int BibId);
    // Purges the level-0 rows of the shown library and closes the lists.
    void Stop();
    static void DelMedw(int MedwId);

    // Section menu.
    void SectieInsertClick();
    void SectieEditClick();
    bool SectieDeleteClick();
    void RechtenKopierenClick();
    void RechtenPlakkenClick();
    void RechtenVervangenClick();
    void UpdateSectieMenu();
    // Rights menu (all on the current section).
    void AddMedwsClick();
    void AddTeamClick();
    void AddRolClick();
    void AddAllClick();
    void WijzigenClick();
    void VerwijderenClick();
    void DelTeamClick();
    void DelRolClick();
    void DelAllClick();

    void LoadSecties();
    void LoadRechten();
    int CurrentSectie() const;

    int BibId = 0;
    int CopySectieId = 0;
    QString CopySectieNaam;
    bool DBInit = true;

    db::Query* QBib;
    db::Query* QSectie;
    db::Query* QRechten;
    db::DataSource DSBib;
    db::DataSource DSSectie;
    db::DataSource DSRechten;
    ui::DBGrid* GridBib;
    ui::DBGrid* GridSectie;
    ui::DBGrid* GridRechten;
    TFrSearch* FrSearch1;
    QMenu* PopupSectie;
    QAction* ActSectieInsert;
    QAction* ActSectieEdit;
    QAction* ActSectieDelete;
    QAction* ActKopieren;
    QAction* ActPlakken;
    QAction* ActVervangen;
    QMenu* PopupRechten;

protected:
    void OnInit() override;

private:
    enum class Mode { AddMissing, Raise, Set };
    // One row per (current section, employee) at this level, in one transaction.
    void Apply(const QList<int>& medws, int recht, Mode mode);
    void DeleteMedws(const QList<int>& medws);
    // The employees whose rows are selected, or the current row's employee.
    QList<int> SelectedMedws() const;
    QList<int> RegionMedws() const;
    bool AskLevel(int& recht, bool preset);
};

// "Bibliotheek rechten": the section-rights frame for one library.
class TFEditBibRecht : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditBibRecht(QWidget* parent = nullptr);
    void Edit(int BibId);
    // True when the employee has a row, of any level, in a section of the library.
    static bool DocRecht(int BibId, int MedwId);
    // Removes every row of the employee.
    static void DelMedw(int MedwId);

    TFrBibRechtSectie* FrSectie = nullptr;
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

// "Rechten per medewerker": one employee's level in every active section of one library.
class TFrBibRechtMedw : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrBibRechtMedw(QWidget* parent = nullptr);

    void SetSortNaam(bool on);
    void LoadSecties();
    // The level picker on the selected sections (or the current one), then ApplyRecht.
    void RechtenWijzigenClick();
    // Sets the level of the selected sections (or the current one) for the current employee,
    // in one transaction; the selection is cleared and the list reloaded.
    void ApplyRecht(int recht);

    bool SortNaam = false;
    bool DBInit = true;

    db::Query* QMedw;
    db::Query* QBib;
    db::Query* QSecties;
    db::DataSource DSMedw;
    db::DataSource DSBib;
    db::DataSource DSSecties;
    ui::DBGrid* GridBib;
    ui::DBGrid* GridMedw;
    ui::DBGrid* GridSecties;
    TFrSearch* FrSearch1;
    QMenu* PopupMedw;
    QAction* ActSortTeam;
    QAction* ActSortNaam;
    QMenu* PopupSecties;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;

private:
    void OpenMedw();
};

// "Bibliotheekrechten instellen": rights per employee and per section, one tab each.
class TFBibInstel : public ui::Form {
    Q_OBJECT
public:
    explicit TFBibInstel(QWidget* parent = nullptr);
    void Start();

    QTabWidget* Tabs;
    TFrBibRechtMedw* FrMedw = nullptr;
    TFrBibRechtSectie* FrSectie = nullptr;
    QPushButton* BHelp;
    QPushButton* BSluiten;
    bool Started = false;

private:
    void StartTab(int index);
    void StopTab(int index);
    QWidget* pageMedw_;
    QWidget* pageSectie_;
    int current_ = 0;
};

extern TFSetBibRecht* FSetBibRecht;
extern TFEditBibRecht* FEditBibRecht;
extern TFBibInstel* FBibInstel;
