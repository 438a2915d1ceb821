// Expense claims (medw_onkosten) and mileage claims (medw_km) of employees, with receipts as
// documents (master type 17, source 1, detail 14 or 15, category 999, area 15). One family built
// once over ClaimKind: the editors TFEditOnkosten and TFEditKM, the list frames TFrMedw_Kosten
// and TFrMedw_KM (employee view: own claims, editable until judged; judging view: right 60
// approves or rejects), the container TFrMedwVergoedingen with the tabs "KM-vergoeding" and
// "Onkosten vergoeding", and the non-modal windows TFMedw_Kosten and TFMedw_KM over all
// employees. A deleted claim takes its receipts with it in one transaction, their files after
// the commit; receipts already in the recycle bin stay.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QWidget;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
class TabPager;
}

// What differs between the two kinds of claim.
struct ClaimKind {
    bool km;
    QString table;
    int detail;  // the receipts' document detail
    QString editorCaption;
    QString frameTitle;
    QString windowTitle;
    static const ClaimKind& Kosten();
    static const ClaimKind& KM();
};

// The claim editor: modal, long-lived.
class TFEditClaim : public ui::Form {
    Q_OBJECT
public:
    TFEditClaim(const ClaimKind& kind, QWidget* parent = nullptr);

    // A new claim of the employee dated today; removed again when not accepted.
    bool Insert(db::Dataset& Q, int MedwId, bool AMedw);
    // The current claim in the view it was opened from; a judgement is written only with right 60.
    bool Edit(db::Dataset& Q, bool AMedw);
    // Asks, then deletes the claim with its receipts (rows in one transaction, files after it).
    bool Delete(db::Dataset& Q, db::Dataset& QDoc);

    const ClaimKind& Kind;
    bool Medw = true;
    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    ui::DBEdit* EOmschrijving = nullptr;  // expenses
    ui::DBEdit* EBedrag = nullptr;
    ui::DBEdit* EVan = nullptr;  // mileage
    ui::DBEdit* ENaar = nullptr;
    ui::DBEdit* EKM = nullptr;
    QWidget* PJudge;
    ui::DBMemo* MOpmerking;
    QButtonGroup* RGAkkoord;
    QRadioButton* RBNiet;
    QRadioButton* RBAkkoord;
    QRadioButton* RBAfgekeurd;
    QPushButton* BOK;
    QPushButton* BNOK;

    static QString AskDeleteText() { return QStringLiteral("Declaratie (incl. evt. documenten) verwijderen?"); }

protected:
};

class TFEditOnkosten : public TFEditClaim {
    Q_OBJECT
public:
    explicit TFEditOnkosten(QWidget* parent = nullptr) : TFEditClaim(ClaimKind::Kosten(), parent) {}
};
class TFEditKM : public TFEditClaim {
    Q_OBJECT
public:
    explicit TFEditKM(QWidget* parent = nullptr) : TFEditClaim(ClaimKind::KM(), parent) {}
};
TFEditOnkosten& EditOnkosten();
TFEditKM& EditKM();

// A claim list with the receipts of the current claim.
class TFrMedwClaims : public ui::Frame {
    Q_OBJECT
public:
    TFrMedwClaims(const ClaimKind& kind, QWidget* parent = nullptr);

    void Init(bool AMedw);
    void Start(int AMedwId);
    void Stop();

    void Toevoegen();
    void Wijzigen();  // also "Declaratie beoordelen" and a double click
    void Verwijderen();
    void OverzichtOpen();
    void OverzichtBeoordeeld();
    void OverzichtAlle();
    void DocToevoegen();
    void DocOpenen();
    void DocVerwijderen();
    void Prullenbak();
    void AddFiles(const QStringList& files);

    // The list again (history box and date), on the claim with key LocateId when given.
    void Load(int LocateId = 0);
    // The receipts of the current claim, by its employee and key.
    void LoadDocs();
    TFEditClaim& Editor();
    // The totals line under the list: "Totaal: 12,5 km, € 4,75" (kilometres only for mileage).
    QString TotalsText();

    const ClaimKind& Kind;
    bool Medw = true;
    int MedwId = 0;
    QDate VanDate, TotDate;
    db::Query* QClaims;
    db::Query* QDoc;
    db::DataSource DS;
    db::DataSource DSDoc;
    QLabel* LCaption;
    QPushButton* BHelp;
    ui::DBGrid* Grid;
    QLabel* LTotaal;  // the list's kilometres and amount, judged rejected ones left out (as the print)
    ui::DBGrid* GridDoc;
    QWidget* PDocs;
    QCheckBox* CBHistorie;
    QDateEdit* DTHistorie;
    QMenu* PopupMenu = nullptr;  // none in the judging view without right 60
    QMenu* PopupDoc;
    QAction* MIToevoegen = nullptr;
    QAction* MIWijzigen = nullptr;
    QAction* MIVerwijderen = nullptr;
    QAction* MIBeoordelen = nullptr;
    QAction* MIDocToevoegen = nullptr;
    QAction* MIDocVerwijderen = nullptr;
    QAction* MIPrullenbak = nullptr;

private:
    int CurrentId() const;
    int CurrentMedw() const;
    void BuildMenus();
};

class TFrMedw_Kosten : public TFrMedwClaims {
    Q_OBJECT
public:
    explicit TFrMedw_Kosten(QWidget* parent = nullptr) : TFrMedwClaims(ClaimKind::Kosten(), parent) {}
};
class TFrMedw_KM : public TFrMedwClaims {
    Q_OBJECT
public:
    explicit TFrMedw_KM(QWidget* parent = nullptr) : TFrMedwClaims(ClaimKind::KM(), parent) {}
};

// The tabs "KM-vergoeding" and "Onkosten vergoeding"; exactly the selected tab's frame runs.
class TFrMedwVergoedingen : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedwVergoedingen(QWidget* parent = nullptr);
    void Init(bool AMedw);
    void Start(int AMedwId);
    void Stop();

    int MedwId = 0;
    bool Running = false;
    ui::TabPager* PC;
    QWidget* TabKM;
    QWidget* TabKosten;
    TFrMedw_KM* FrKM;
    TFrMedw_Kosten* FrKosten;
};

// "Kosten-declaraties" / "Kilometer-declaraties": the claims of all employees, non-modal.
class TFMedwClaimsWindow : public ui::Form {
    Q_OBJECT
public:
    TFMedwClaimsWindow(const ClaimKind& kind, QWidget* parent = nullptr);
    void Edit(int AMedwId);
    const ClaimKind& Kind;
    TFrMedwClaims* Frame = nullptr;  // made on the first call
    QPushButton* BSluiten;

protected:
    void closeEvent(QCloseEvent* event) override;
};
class TFMedw_Kosten : public TFMedwClaimsWindow {
    Q_OBJECT
public:
    explicit TFMedw_Kosten(QWidget* parent = nullptr) : TFMedwClaimsWindow(ClaimKind::Kosten(), parent) {}
};
class TFMedw_KM : public TFMedwClaimsWindow {
    Q_OBJECT
public:
    explicit TFMedw_KM(QWidget* parent = nullptr) : TFMedwClaimsWindow(ClaimKind::KM(), parent) {}
};
TFMedw_Kosten& MedwKostenWindow();
TFMedw_KM& MedwKMWindow();

// The claims hooked into the employee list and the personal section (while claims are in use).
void RegisterClaimsHooks();
