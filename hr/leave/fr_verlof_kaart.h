// TFrVerlofKaart: an employee's leave, sickness and overtime card of one year: the categories
// with their available and budgeted hours, the registrations of the chosen category with what is
// left of it, and the overall balance; registrations are added, copied to the next working day,
// changed and deleted through TFEditIntUrenReg, with a warning when a budget is overrun.
// TFViewVerlofkaart shows any employee's card in a window of its own.
#pragma once

#include "hr/leave/fr_uren_kaart.h"

class TFrVerlofKaart : public TFrUrenKaart {
    Q_OBJECT
public:
    explicit TFrVerlofKaart(QWidget* parent = nullptr);

    void GotoVerlof(int MedwId, int CatId);
    // The day a copy of a registration of that day lands on: the next day, Monday for a Friday.
    static QDate NextWorkDay(const QDate& Datum);
    // "1.234,50 (1234:30)": decimal hours and h:mm, of the hours rounded to whole minutes.
    static QString FormatUren(double Uren);
    static QString FormatMinuten(qint64 Minuten);
    // Decimal hours as whole minutes, as each registration counts on the card and the reports.
    static qint64 Minuten(double Uren) { return qRound64(Uren * 60); }
    void Kopieer();
    // The current category's available minutes minus its registrations'.
    qint64 Verschil = 0;

    bool Updating = false;
    db::Query* QBudget;
    db::Query* QActual;
    QLabel* LTotaal;

protected:
    void OnInit() override;
    void LoadCard() override;
    void Totals() override;
    void Toevoegen() override;
    void Wijzigen() override;
    void Verwijderen() override;
    bool DeleteWhenLocked() const override { return true; }

private:
    bool Sign() const;
    void Overrun();
};

class TFViewVerlofkaart : public TFViewUrenKaart {
    Q_OBJECT
public:
    explicit TFViewVerlofkaart(QWidget* parent = nullptr);

    void GoToVerlof(int MedwId, int CatId) { ShowCard(MedwId, CatId); }
    void Edit(int MedwId) { ShowCard(MedwId, 0); }

    TFrVerlofKaart* FrVerlofKaart1;
};

extern TFViewVerlofkaart* FViewVerlofkaart;
TFViewVerlofkaart& ViewVerlofkaart();
