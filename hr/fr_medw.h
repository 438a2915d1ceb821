// The employee page TFrMedw and its function-data frame TFrMedwFunctie.
//
// TFrMedw shows one employee on the tabs "Gegevens" (TFrMedwGegevens), "Functie" (TFrMedwFunctie)
// and "Personalia" (TFrMedw_Personalia, which also owns the employee's life cycle) and
// "Autoverzekering" (TFrMedw_Auto, the car insurance records); only the frame
// of the selected tab is started. TFrMedwFunctie holds the contract dates, the contract hours and
// FTE of today (TFMedw_Contract), education and deployment, team, functions and buddies, and the
// employee's stored signature, whose row its Start makes when missing. Leaving a tab saves it.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TFrMedwGegevens;
class TFrMedw_Auto;
class TFrMedw_Personalia;
namespace db {
class Dataset;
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
    // "Wijzig contracturen": the history dialog, then the hours and FTE of today again.
    void WijzigContractUren();
    void ShowContractUren();
    // The end date is hidden while the contract is indefinite.
    void UpdateEindDatum();

    static const std::array<const char*, 5>& FlagColumns();

    bool RO = false;
    int MedwId = 0;
    std::function<void(int)> MedwRefresh;
    db::Query* QMedw;
    db::DataSource DS;
    db::Query* QSign;
    db::DataSource DSSign;
    db::Query* QTeams;
    db::DataSource DSTeams;
    db::Query* QFuncties;
    db::DataSource DSFuncties;
    db::Query* QBuddy;
    db::DataSource DSBuddy;
    QLabel* LCaption;
    QGroupBox* GBContract;
    QGroupBox* GBOpleiding;
    QGroupBox* GBTeam;
    QGroupBox* GBOverig;
    QWidget* PEindDatum;
    QLabel* LContractUren;
    QLabel* LFTE;
    // Onbepaald, then Zorg, Re-integratie, Jobcoaching, Advies.
    std::array<QCheckBox*, 5> Flags{};
    QPushButton* BContractUren;
    QPushButton* BHandtekening;
    // "Defineer budget" of internal work and "Definieer budget" of the leave card; hidden until
    // the program sets their dialogs.
    QPushButton* BIntWerkBudget;
    QPushButton* BVerlofBudget;
    static inline std::function<void(int MedwId)> IntWerkBudget;
    static inline std::function<void(int MedwId)> VerlofBudget;
};

class TFrMedw : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw(QWidget* parent = nullptr);

    void Init(bool ReadOnly, std::function<void(int)> MedwRefresh);
    void Start(int MedwId);
    void Stop();
    void SetPersonalia();
    int Insert();
    bool Archief(db::Dataset& Q);
    bool Terug(db::Dataset& Q);
    bool Delete(db::Dataset& Q);

    int MedwId = 0;
    bool Starting = false;
    ui::TabPager* pcMedw;
    QPushButton* BHelp;  // "Zelt:_Basis/Medewerkers/Personalia"
    QWidget* TabGegevens;
    QWidget* TabFunctie;
    QWidget* TabPersonalia;
    QWidget* TabAuto;
    TFrMedwGegevens* FrMedw_Gegevens1;
    TFrMedwFunctie* FrMedw_Functie1;
    TFrMedw_Personalia* FrMedw_Personalia1;
    TFrMedw_Auto* FrMedw_Auto1;

private:
    void StartTab(QWidget* page);
    void StopTab(QWidget* page);
};
