// TFMedwHRLayout "HR overzichten": the chooser of the HR reports that the employee list opens for
// the employee of its current row. Each report registers its item from its own folder; the
// chooser keeps the twelve captions and the boxes: a year ("Jaar", the leave budgets) and a
// period ("Periode", the leave taken, the work agreements and the meetings). Item 8 takes the
// list's employee as it was passed.
#pragma once

#include "reports/employees/rep_layout.h"

#include <QDate>

#include <functional>

class QComboBox;
class TFrSelDates;

class TFMedwHRLayout : public TFRepLayout {
    Q_OBJECT
public:
    explicit TFMedwHRLayout(QWidget* parent = nullptr);

    // The item numbers: 0 "Medewerkersoverzicht" to 11 "Nood-contactpersonen overzicht".
    static const QStringList& Captions();
    // Item nr starts run with the chooser's values; again for the same number replaces it.
    static void RegisterItem(int nr, std::function<void(TFMedwHRLayout&)> run);
    static void ClearItems();  // tests

    void Overzichten(int AMwId);

    int Year() const;  // cbYears
    QDate PeriodVan() const;
    QDate PeriodTot() const;

    int MwId = 0;
    QGroupBox* GBJaar;
    QComboBox* cbYears;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;

protected:
    void InitLayout() override;
    void ShowBoxes(int nr) override;
};

// The single instance, made at its first use.
TFMedwHRLayout& MedwHRChooser();
// Registers the items of this folder's HR reports (the HR employee list, meetings, certificates,
// diplomas, profile search, emergency contacts); the program block calls it once at start-up.
void RegisterHRChooserItems();
