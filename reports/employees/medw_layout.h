// TFMedwLayout "Medewerkers overzichten": the chooser of the employee reports that the employee
// list opens for the employee of its current row. Each report registers its item from its own
// folder; the chooser keeps the 23 captions and the boxes: the time choice by tab (week range,
// month, year, period) with the cumulative or per-week choice, a period, a start week, a year, the
// service, whether projects count, and the retention term in years.
#pragma once

#include "reports/employees/rep_layout.h"

#include <QDate>

#include <functional>
#include <vector>

class QComboBox;
class QRadioButton;
class QSpinBox;
class TFrSelDates;
class TFrSelMonth;
class TFrSelWeek;
namespace ui {
class TabPager;
}

class TFMedwLayout : public TFRepLayout {
    Q_OBJECT
public:
    explicit TFMedwLayout(QWidget* parent = nullptr);

    // The item numbers: 0 "Medewerkersoverzicht" to 22 "WMO/JW Uren-registratie alle medewerkers".
    static const QStringList& Captions();
    // Item nr starts run with the chooser's values; again for the same number replaces it.
    static void RegisterItem(int nr, std::function<void(TFMedwLayout&)> run);
    static void ClearItems();  // tests

    void Overzichten(int AMwId);

    // The values the reports take.
    enum class TimeTab { Week, Maand, Jaar, Periode };
    TimeTab TimeChoice() const;
    QDate TimeVan() const;
    QDate TimeTot() const;
    QString TitleByTab() const;  // "Van week: 3-2025 t/m 7-2025", "Maand: 3-2025", empty, "Periode"
    bool CumPerWeek() const;     // "Per week" chosen in rgCum
    QDate PeriodVan() const;
    QDate PeriodTot() const;
    QDate VanWeek() const;  // the Monday of the week in FrSelVanWeek
    int Year() const;       // cbYears
    int Service() const;    // the product code of cbDienst
    bool Projects() const;  // "Ja" in rgProject
    int Jaren() const;

    int MwId = 0;
    std::vector<int> ProdList;

    ui::TabPager* pcPeriodes;
    QWidget* TSWeek;
    QWidget* TSMaand;
    QWidget* TSJaar;
    QWidget* TSPeriode;
    TFrSelWeek* FrSelWeek1;
    TFrSelWeek* FrSelWeek2;
    QGroupBox* rgCum;
    QRadioButton* rbCumulatief;
    QRadioButton* rbPerWeek;
    TFrSelMonth* PerMaand;
    QComboBox* cbYears2;
    TFrSelDates* FrSelDates2;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QGroupBox* gbWeek;
    TFrSelWeek* FrSelVanWeek;
    QGroupBox* GBJaar;
    QComboBox* cbYears;
    QGroupBox* gbDienst;
    QComboBox* cbDienst;
    QGroupBox* gbProject;
    QRadioButton* rbProjectNee;
    QRadioButton* rbProjectJa;
    QGroupBox* gbBewaartermijn;
    QSpinBox* eJaren;

protected:
    void InitLayout() override;
    void ShowBoxes(int nr) override;
};

// The single instance, made at its first use.
TFMedwLayout& MedwChooser();
