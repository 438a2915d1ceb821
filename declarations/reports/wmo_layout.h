// TFWMOLayout: the chooser "WMO/JW declaratie  overzichten" of the thirteen declaration reports
// with the period pickers each needs.
//
// One instance of the run that keeps the last choices. The reports: the selected declaration, the
// monthly budget and the not-declarable time (wmo_decl_list_reps.h); turnover with its prognosis
// (TFWMOOmzetRep); the yearly and per-declaration reports (wmo_jaar_reps.h); turnover per product
// code (one copy per month, each selecting its own month when it starts; hours through EhToHours,
// pieces and euros none) and the hours not yet declared with their value (wmo_prodcode_reps.h).
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TFrSelDates;
class TFrSelMonth;

namespace db {
class Dataset;
}

// One instance for the whole run: the choices of one opening stay for the next.
class TFWMOLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFWMOLayout(QWidget* parent = nullptr);

    static const QStringList& Captions();

    // Shows the chooser (the defaults on the first call of the run) and starts the chosen report
    // after "Weergeven"; QWMO and QReg are the frame's declaration and line lists.
    void Overzichten(db::Dataset& QWMO, db::Dataset& QReg);
    // Starts report `item` with the pickers as they stand.
    void Start(int item, db::Dataset* QWMO, db::Dataset* QReg);
    // Shows the pickers the selected report needs.
    void UpdatePickers();
    int Item() const;

    bool Started = false;
    QListWidget* LBOverzichten;
    QGroupBox* GBMaanden;
    TFrSelMonth* FrVanMaand;
    TFrSelMonth* FrTotMaand;
    QGroupBox* GBJaar;
    QComboBox* cbJaar;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QGroupBox* GBMaand;
    TFrSelMonth* FrMaand;
    QGroupBox* GBSoort;
    QRadioButton* RBCumulatief;
    QRadioButton* RBPerMaand;
    QPushButton* BWeergeven;
    QPushButton* BAnnuleren;

private:
    void SetDefaults(const QDate& today);
    bool defaultsSet_ = false;
};

extern TFWMOLayout* FWMOLayout;
TFWMOLayout& WMOLayout();
