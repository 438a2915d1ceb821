// TFrIntWerkzaamheden: the internal-work categories an employee has hours assigned on in one
// year, with the hours per year and per week, and the registrations of the chosen category with
// their total; registrations go through TFEditIntUrenReg and may exceed the assigned hours.
// TFViewIntWerk shows any employee's internal work in a window of its own.
#pragma once

#include "hr/leave/fr_uren_kaart.h"

class TFrIntWerkzaamheden : public TFrUrenKaart {
    Q_OBJECT
public:
    explicit TFrIntWerkzaamheden(QWidget* parent = nullptr);

    void GotoIntWerk(int MedwId, int CatId);

protected:
    void OnInit() override;
    void LoadCard() override;
    void Totals() override;
    void Toevoegen() override;
    void Wijzigen() override;
    void Verwijderen() override;
    bool DeleteWhenLocked() const override { return false; }
};

class TFViewIntWerk : public TFViewUrenKaart {
    Q_OBJECT
public:
    explicit TFViewIntWerk(QWidget* parent = nullptr);

    void GoToIntWerk(int MedwId, int CatId) { ShowCard(MedwId, CatId); }
    void Edit(int MedwId) { ShowCard(MedwId, 0); }

    TFrIntWerkzaamheden* FrIntWerkzaamheden1;
};

extern TFViewIntWerk* FViewIntWerk;
TFViewIntWerk& ViewIntWerk();
