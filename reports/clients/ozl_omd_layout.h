// TFOZLOMDLayout: the "OZL overzichten" / "OMD overzichten" chooser of the OZL and OMD client
// lists: the 22 overviews of those services (indications, time budget, budget use, status lists,
// end of care, clients by town, youth and registration lists, evaluations, no-shows, blocked care,
// clients to link, trajectories without tasks, hours without trajectory, the commissioner
// overviews) with the pickers each needs.
//
// OZLOMDLayout(), made on first use; its pickers are prepared once (period the previous month,
// years from next year down to ten back) and keep the user's choices from one opening to the next.
// Reached through the lists' menu item registered in list_items.cpp.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TFrSelDates;
class TFrSelMonth;
class TFrSelWeek;

class TFOZLOMDLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFOZLOMDLayout(QWidget* parent = nullptr);

    enum Item {
        Indicaties = 0,
        TijdBudget,
        BudgetInzet,
        WeekInzet,
        IndicatiesJaar,
        Aanmeld,
        StatusWachtlijst,
        StatusIntake,
        StatusAanvraag,
        Afgewezen,
        Uitzorg,
        Woonplaats,
        Jeugd,
        EvalJaar,
        NoShowClient,
        NoShowAlle,
        Geblokkeerd,
        NogKoppelen,
        TakenLeeg,
        UrenZonderTraject,
        Leeftijd,
        Ondersteuning,
        ItemCount
    };
    static QStringList ItemTexts();
    // The indication status filter's explanation shown by BInfo, one line each.
    static QString FilterInfo();
    // The period the chooser starts with: the whole month before today's.
    static std::pair<QDate, QDate> PreviousMonth(const QDate& today);
    // Next year down to ten years back.
    static QStringList YearList(int year);

    // Shows the chooser for the list's client filter, service (0 or 6) and current client (0 for
    // none) and, on "Weergeven", prints the chosen overview.
    void Overzichten(int ClFilter, int Product, int ClientId);
    void PrintSelected();

    int ItemIndex() const;
    void SetItemIndex(int index);
    void RGLayoutClick();

    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QGroupBox* GbIndFilter;
    QComboBox* cbFilter;
    QToolButton* BInfo;
    QGroupBox* gbDates;
    TFrSelDates* FrSelDates1;
    QGroupBox* GBYear;
    QComboBox* cbYears;
    QGroupBox* rgJVSelectie;
    QButtonGroup* JVItems;
    QTabWidget* pcPeriodes;
    QWidget* TabWeek;
    QWidget* TabMaand;
    TFrSelWeek* PerWeek;
    TFrSelMonth* PerMaand;
    QGroupBox* gbMaand;
    TFrSelMonth* FrMaand;
    QPushButton* BOK;
    QPushButton* BNOK;

    int Cl_Filter = 3;
    int ClientId = 0;
    int Product = 0;
    // The day the first preparation takes its defaults from (today unless set before).
    QDate Today;

private:
    void PrepareLayout();
    void BInfoClick();

    bool first_ = true;
};

TFOZLOMDLayout& OZLOMDLayout();
extern TFOZLOMDLayout* FOZLOMDLayout;
