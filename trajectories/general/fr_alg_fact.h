// TFrAlgFact: the page "Facturering" of a general trajectory: the invoice type and amount of the
// trajectory, its invoice plan (by hand, per period of months or from its invoicing tasks, the
// amount spread so the plan adds up) and the invoice generated from a plan item through the
// invoice service: one line for the period of a trajectory total, one line per open hours entry of
// an hourly trajectory (those hours marked and linked), with the item's number, all in one
// transaction. Generating again first deletes the earlier invoice as the invoice list does (its
// hours released, its number back to the pool).
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"

#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;

namespace db {
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// Init once; Start(TrajectId) opens the trajectory (in edit), its plan (newest first) and its
// invoicing tasks; Stop writes the invoice type and amount back (false when refused: the page
// keeps what was typed).
class TFrAlgFact : public QWidget {
    Q_OBJECT
public:
    explicit TFrAlgFact(QWidget* parent = nullptr);
    ~TFrAlgFact() override;

    void Init();
    void Start(int TrajectId);
    bool Stop();
    bool Loaded() const { return TrajectId != 0; }

    // The radio group's choice: 0 trajectory total, 1 hourly rate.
    int FType() const;
    void TypeChanged();

    // The plan menu.
    void FactToevoegenClick();
    void FactToevoegenTakenClick();
    void FactFreqClick();
    void FactWijzigenClick();
    void FactVerwijderenClick();
    void FactAllesVerwijderenClick();
    void FactGenererenClick();
    void FactOverzichtClick();
    // "Factuur overzicht" needs right 12, as the trajectory list's "Facturen overzicht".
    static bool MayOverzicht();
    // The task menu.
    void TakenMenuPopup();
    void TaakAfhandelenClick();
    void TakenBeherenClick();
    void FactGeselecteerdClick();

    void OpenPlan(int LocateId = 0);
    void OpenTaken();

    static inline const QString kNotDeletable =
        QStringLiteral("Dit plan item kan niet worden verwijderd omdat er al een factuur aan gekoppeld is.");
    static inline const QString kDeleteAll = QStringLiteral("Verwijder alle geplande facturen uit de planning?");
    static inline const QString kRegenerate = QStringLiteral(
        "Deze factuur is al gegenereed. Wil je de gegenereerde factuur verwijderen en een nieuwe genereren?");
    static inline const QString kUnknownOpdr = QStringLiteral("Opdrachtgever is niet bekend");
    static inline const QString kPeriodTooShort = QStringLiteral("De periode moet minimaal 1 maand zijn.");
    static inline const QString kPlanTaken =
        QStringLiteral("Dit plan item is intussen al gefactureerd; er is geen factuur gemaakt.");
    static inline const QString kPlanChanged =
        QStringLiteral("Dit plan item is intussen op een andere werkplek gewijzigd; er is geen factuur gemaakt. "
                       "De planning is opnieuw gelezen.");

    int TrajectId = 0;
    int ClientId = 0;

    db::Query* QTraject;
    db::Query* QFactPlan;
    db::Query* QTaken;
    db::DataSource DSTraject;
    db::DataSource DSFactPlan;
    db::DataSource DSTaken;

    QWidget* PContent;
    QGroupBox* PFacturering;
    QGroupBox* RGFacturatie;
    QRadioButton* RTraject;
    QRadioButton* RUurtarief;
    QGroupBox* GBedrag;
    QLabel* LTarief;
    ui::DBEdit* ETarief;
    ui::DBGrid* FactGrid;
    QGroupBox* PPlanning;
    ui::DBGrid* TakenGrid;

    QMenu* FactMenu;
    QAction* FactToevoegen;
    QAction* FactToevoegenTaken;
    QAction* FactFreq;
    QAction* FactWijzigen;
    QAction* FactVerwijderen;
    QAction* FactAllesVerwijderen;
    QAction* FactGenereren;
    QAction* FactOverzicht;
    QMenu* TakenMenu;
    QAction* TaakAfhandelen;
    QAction* TakenBeheren;
    QAction* FactGeselecteerd;

protected:

private:
    // The amount field written into the row; false when what was typed is no amount (told).
    bool TakeTarief(db::Currency& Tarief);
    // The type and amount posted, so an invoice is made from what the page shows.
    bool SaveTraject();
    // The earlier invoice of the current item deleted as a whole; false when refused (told).
    bool RemoveEarlier(int PlanId, const QString& FactNum);
    void AddForTasks(const QList<int>& Rows);
    int CurrentPlanId() const;
};
