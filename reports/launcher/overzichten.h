// TFOverzichten: the report launcher. A modeless window beside the main window: the tree of every
// report group on the left, the parameter panels of the chosen report on the right, "Weergeven"
// runs it. Made once and kept, so the chosen report and every value stay between openings; the
// tree, its removals by rights and the defaults are settled at the first Init of the run.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFrSelDates;
class TFrSelMonth;
class TFrSelWeek;

namespace ui {
class DateEdit;
class TabPager;
}  // namespace ui

class TFOverzichten : public ui::Form {
    Q_OBJECT
public:
    explicit TFOverzichten(QWidget* parent = nullptr);
    ~TFOverzichten() override;

    // Where the defaults take today from; tests set it before the first Init.
    static inline std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The tree as designed: group captions and, per group, the report captions in tag order.
    static int GroupCount();
    static int NodeCount(int Group);
    static QString GroupCaption(int Group);
    static QString NodeCaption(int Group, int Tag);
    // The right that gives a group's client-filter combo its four entries; 0: the group has no
    // client filter; -1: any of the services' all-clients rights (the clients group).
    static int ClientRight(int Group);

    void Start();
    void Init();
    bool Initialized() const { return !firstInit_; }
    void AdvTreeView1NodeClick(QTreeWidgetItem* node);
    void BPrintClick();
    void BNOKClick();

    int Parent = -1;
    int Child = -1;
    std::vector<int> ProdList;

    // What the runners read, at the moment "Weergeven" is pressed.
    int ClFilter() const;         // the code of cbClients's entry, by the chosen group's list
    int User() const;             // the logged-in user's employee id
    enum class TimeTab { Week, Maand, Jaar, Periode };
    TimeTab TimeChoice() const;   // the active tab of pPeriodes2
    QDate TimeVan() const;        // the two dates of that tab
    QDate TimeTot() const;
    QString WeekTitle() const;    // "Van week: 3-2025 t/m 7-2025"
    QString MonthTitle() const;   // "Maand: 3-2025"
    QString TitleByTab() const;   // week title, month title, empty, "Periode"
    bool CumPerWeek() const;      // "Per week" chosen in rgCum
    int Service() const;          // the product code of cbDienst's entry
    int Year2() const;            // the year chosen in cbYears2, cbYears3
    int Year3() const;

    QTreeWidget* AdvTreeView1;
    QScrollArea* ScrollBox1;
    QWidget* PSettings;  // the flow of panels inside the scroll area

    QWidget* PTitle;
    QLabel* LGroep;
    QLabel* LOverzicht;

    QWidget* PClientFilter;
    QComboBox* cbClients;

    QWidget* pPeriodes;
    ui::TabPager* PCPeriodes;
    QWidget* TSWeek;
    QWidget* TSMaand;
    TFrSelWeek* PerWeek;
    TFrSelMonth* PerMaand;

    QWidget* pPeriodes2;
    ui::TabPager* PCPeriodes2;
    QWidget* TSWeek2;
    QWidget* TSMaand2;
    QWidget* TSJaar2;
    QWidget* TSPeriode2;
    TFrSelWeek* FrSelWeek1;
    TFrSelWeek* FrSelWeek2;
    QGroupBox* rgCum;
    QRadioButton* rbCumulatief;
    QRadioButton* rbPerWeek;
    TFrSelMonth* PerMaand2;
    QComboBox* cbYears2;
    TFrSelDates* FrSelDates2;

    QGroupBox* pDatumVanTot;
    TFrSelDates* FrSelDates1;
    QGroupBox* PDatum;
    ui::DateEdit* EDatum;
    QGroupBox* pJaar;
    QComboBox* cbYears3;
    QGroupBox* pMaanden;
    TFrSelMonth* FrSelMonthVan;
    TFrSelMonth* FrSelMonthTot;
    QWidget* pMaand;
    TFrSelMonth* FrSelMonth1;
    QGroupBox* pWeek;
    TFrSelWeek* FrSelVanWeek;
    QGroupBox* pIndicatie;
    QComboBox* cbFilter;
    QGroupBox* pUWVTraject;
    QComboBox* cbTraject;
    QGroupBox* pDienst;
    QComboBox* cbDienst;
    QGroupBox* pProject;
    QRadioButton* rbProjectNee;
    QRadioButton* rbProjectJa;
    QGroupBox* PCum;
    QRadioButton* rbCum2Cumulatief;
    QRadioButton* rbCum2PerMaand;
    QGroupBox* pJeugdVolw;
    QRadioButton* rbJeugd;
    QRadioButton* rbVolw;
    QRadioButton* rbJeugdVolw;
    QGroupBox* pSuccesPerc;
    QDoubleSpinBox* eSuccPerc;
    QDoubleSpinBox* eVroegPerc;
    QGroupBox* pToelichting;
    QRadioButton* rbToelichtingNee;
    QRadioButton* rbToelichtingJa;
    QGroupBox* PBewaarTermijn;
    QSpinBox* eJaren;
    QWidget* pPrint;
    QPushButton* BPrint;
    QPushButton* BNOK;

    // The parameter panels in their order (without the title and "Weergeven").
    QList<QWidget*> SettingPanels() const;

private:
    void NumberNodes();
    void FillServiceList();
    void CollapseGroups();
    void HideAllSettings();
    void ShowSettings();
    void RunSelectedReport();
    void FillClientFilter(int Group);
    // Leaves out the nodes nobody registered, those the rights or the account withhold, and the
    // groups left without a node.
    void RemoveNodes();
    QTreeWidgetItem* GroupItem(int Group) const;

    bool firstInit_ = true;
};

extern TFOverzichten* FOverzichten;
