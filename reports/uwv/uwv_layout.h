// TFUWVLayout "UWV re-integratie overzichten" and TFUWVJobLayout "UWV job coaching overzichten":
// the choosers of the UWV reports that the UWV and UWV job-coaching client lists open with their
// client filter and product. Each report registers its item (from reports/uwv/uwv_layout_items.cpp
// or its own folder); an item nobody registered is absent. The re-integration chooser keeps a
// period, a month range, the trajectory kind with the success and early-stop percentages, and
// the choice whether the satisfaction report shows the comments; the job-coaching chooser a
// period and that choice.
#pragma once

#include "reports/employees/rep_layout.h"

#include <QDate>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class TFrSelDates;
class TFrSelMonth;

class TFUWVLayout : public TFRepLayout {
    Q_OBJECT
public:
    explicit TFUWVLayout(QWidget* parent = nullptr);

    // The item numbers: 0 "UWV cliënten per medewerker" to 23 "Urenregistraties zonder traject".
    static const QStringList& Captions();
    // Item nr starts run with the chooser's values; again for the same number replaces it.
    static void RegisterItem(int nr, std::function<void(TFUWVLayout&)> run);
    static void ClearItems();  // tests

    void Overzichten(int Cl_Filter, int AProduct);

    // The values the reports take.
    QDate PeriodVan() const;
    QDate PeriodTot() const;
    QDate MonthVan() const;  // the first day of the from-month
    QDate MonthTot() const;  // the last day of the to-month
    int TrajectKind() const;  // the code of the kind chosen in cbTraject
    double SuccPerc() const;
    double VroegPerc() const;  // passed also while its box is hidden
    bool Toelichting() const;  // "Ja" in rgToelichting
    // The product the chosen item passes: the planning (15) and satisfaction (21) reports always
    // list the UWV re-integration service; the others take the caller's.
    int ItemProduct() const;

    // The early-stop box and its note follow the chosen trajectory kind.
    void UpdateVroegtijdig();

    int ClFilter = 0;
    int Product = 3;

    QPushButton* BHelp;
    QGroupBox* gbDates;
    TFrSelDates* FrSelDates1;
    QGroupBox* gbMaand;
    TFrSelMonth* FrSelMonthVan;
    TFrSelMonth* FrSelMonthTot;
    QGroupBox* gbTraject;
    QComboBox* cbTraject;
    QGroupBox* GBSuccesPerc;
    QDoubleSpinBox* eSuccPerc;
    QWidget* PVroegtijdig;
    QDoubleSpinBox* eVroegPerc;
    QLabel* LVroegtijdig2;
    QGroupBox* rgToelichting;
    QRadioButton* rbToelichtingNee;
    QRadioButton* rbToelichtingJa;

protected:
    void InitLayout() override;
    void ShowBoxes(int nr) override;
};

class TFUWVJobLayout : public TFRepLayout {
    Q_OBJECT
public:
    explicit TFUWVJobLayout(QWidget* parent = nullptr);

    // The item numbers: 0 "UWVJob trajecten Tijd-Budget" to 7 "Urenregistraties zonder traject".
    static const QStringList& Captions();
    static void RegisterItem(int nr, std::function<void(TFUWVJobLayout&)> run);
    static void ClearItems();  // tests

    void Overzichten(int Cl_Filter, int AProduct);

    QDate PeriodVan() const;
    QDate PeriodTot() const;
    bool Toelichting() const;
    // The satisfaction report (5) always lists the job-coaching service; the others take the
    // caller's product.
    int ItemProduct() const;

    int ClFilter = 0;
    int Product = 5;

    QGroupBox* gbDates;
    TFrSelDates* FrSelDates1;
    QGroupBox* rgToelichting;
    QRadioButton* rbToelichtingNee;
    QRadioButton* rbToelichtingJa;

protected:
    void InitLayout() override;
    void ShowBoxes(int nr) override;
};

// The single instances, made at their first use.
TFUWVLayout& UWVChooser();
TFUWVJobLayout& UWVJobChooser();
