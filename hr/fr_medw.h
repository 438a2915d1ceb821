// The employee page TFrMedw and its function-data frame TFrMedwFunctie. Of the function data only
// "Overige gegevens" with the employee's stored signature is here; the page's other tabs and
// groups come with the rest of the employee record.
//
// For now only the tab "Functie" (TFrMedwFunctie, only "Overige gegevens"), whose Start makes a
// missing medewerkersign row; its "Digitale handtekening" opens TFEditMedwHandtekening.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class TabPager;
}

class TFrMedwFunctie : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedwFunctie(QWidget* parent = nullptr);

    void Init(bool ReadOnly, std::function<void(int)> MedwRefresh);
    // False (and hidden) when the employee row is missing. A missing signature row is made.
    bool Start(int MedwId);
    void Stop();
    void DigitaleHandtekening();

    bool RO = false;
    int MedwId = 0;
    std::function<void(int)> MedwRefresh;
    db::Query* QMedw;
    db::Query* QSign;
    db::DataSource DSSign;
    QLabel* LCaption;
    QGroupBox* GBOverig;
    QPushButton* BHandtekening;
};

class TFrMedw : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw(QWidget* parent = nullptr);

    void Init(bool ReadOnly, std::function<void(int)> MedwRefresh);
    void Start(int MedwId);
    void Stop();

    int MedwId = 0;
    bool Starting = false;
    ui::TabPager* pcMedw;
    QWidget* TabFunctie;
    TFrMedwFunctie* FrMedw_Functie1;

private:
    void StartTab(QWidget* page);
    void StopTab(QWidget* page);
};
