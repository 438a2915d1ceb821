// TFMedwEigenLayout: "Eigen medewerker overzichten", the chooser of the reports about the
// logged-in employee's own work, each for a period picked in the way its report needs (a date
// range, one week, or the tabs per week, month, year or period). The reports are other rooms'
// forms, set here by the program as they exist; a report whose operations are not set is not
// offered. The defaults are set at the first opening of the run; later openings keep the
// user's last choices.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFrSelDates;
class TFrSelMonth;
class TFrSelWeek;

class TFMedwEigenLayout : public ui::Form {
    Q_OBJECT
public:
    enum Item { Caseload = 0, UrenRegistratie, Inzet, TijdBudget, IntWerk, VakantieWeken, NoShow, WMOUren, ItemCount };
    enum PeriodTab { TabWeek = 0, TabMaand, TabJaar, TabPeriode };

    explicit TFMedwEigenLayout(QWidget* parent = nullptr);

    // Stores MwId, sets the defaults at the first call, shows the dialog and on "Weergeven"
    // prints the chosen report.
    void Overzichten(int AMwId);
    // Whether any report can be offered (the menu item shows only then).
    static bool AnyReport();
    static bool Available(int item);

    void SetItemIndex(int item);
    int ItemIndex() const;
    // The period of the period tabs as chosen.
    QDate TabVan() const;
    QDate TabTot() const;
    void RunReport();

    // The reports, set by the program as they exist (Part of each report's own room).
    static inline std::function<void(int MwId)> PrintCaseload;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot)> PrintUrenReg;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot)> PrintUrenWeekReg;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot, const QString& Titel)> PrintInzet;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot, const QString& Titel)> PrintInzetWeek;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot)> PrintTijdBudget;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot)> PrintIntWerk;
    static inline std::function<void(const QDate& Van)> PrintVakWeek;
    static inline std::function<void(const QDate& Van, const QDate& Tot, const QString& Titel)> PrintNoShow;
    static inline std::function<void(int MwId, const QDate& Van, const QDate& Tot)> PrintWMOUrenReg;
    // Today for the defaults; tests fix it (invalid: the system date).
    static inline QDate FixedToday;

    int MwId = 0;
    bool Initialised = false;
    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QRadioButton* ItemButtons[ItemCount];
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QGroupBox* gbWeek;
    TFrSelWeek* FrSelVanWeek;
    QTabWidget* pcPeriodes;
    TFrSelWeek* FrSelWeek1;
    TFrSelWeek* FrSelWeek2;
    QGroupBox* rgCum;
    QRadioButton* rbCumulatief;
    QRadioButton* rbPerWeek;
    TFrSelMonth* PerMaand;
    QComboBox* cbYears2;
    TFrSelDates* FrSelDates2;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    void InitLayout();
    void ShowItems();
    void RGLayoutClick();
};

// The single instance, made at the first use.
TFMedwEigenLayout& MedwEigenLayout();
extern TFMedwEigenLayout* FMedwEigenLayout;
