// TFrOZLOndersteuning: the "Ondersteuning" tab of the OZL and contract dossiers: a client's support
// plan beside its newest evaluation, subject by subject.
//
// Added by TFrDienst::AddOndersteuningTab/CreateOndersteuningFrame after "Trajecten"; with the
// setting OZLOndersteuning2 on, the same page holds TFrWMOOndersteuning instead. Pages "Datum /
// Planning" (the two dates and the child-check reminder only), "Hulpverlening", "Diagnose",
// "Medicatie", "Situatie", "Resultaten", "Leefgebieden" and "Ondersteuning" (hidden for product 1).
// Start makes a missing plan through TFEditPP::Insert and an evaluation row when there is none, and
// empties the life-area list, so it is rebuilt from the shown client's main goals when the page is
// entered (counts leave out goals whose status is exactly "Vervallen"). The "Nog onbekend" ticks
// store the empty date; unticked, the picker's date. Save posts the evaluation, the plan header,
// the goal cards, the goal, main goal and agreement; Stop runs it and, when the database refuses a
// row, logs it, tells the user, keeps the data open and returns false, so the dossier stays on the
// tab with the text on screen. The goal cards (TFrDoelEvalCard, one per goal of the shown life area
// whose lapse date is today or later) live in a ui::CardScrollArea; the goals list is in a
// ui::CollapsiblePanel ("Doelen beheren"); the agreement's progress is a ui::TrackBar stored when
// it loses the focus. Tests: support_plans/tests/ozl_plan_test.cpp (offscreen on MariaDB with a
// fixed today), app/tests/whole_program_plan_test.cpp.
#pragma once

#include "platform/db/datasource.h"
#include "support_plans/plan_ui.h"

#include <QList>
#include <QString>
#include <QWidget>

class TFrSearch;
class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TFrDoelEvalCard;
class TFrItems;
class TPlanPages;
namespace db {
class Query;
}
namespace ui {
class CardScrollArea;
class CollapsiblePanel;
class DBEdit;
class DBGrid;
class DBMemo;
class TabPager;
class TrackBar;
}  // namespace ui

class TFrOZLOndersteuning : public QWidget {
    Q_OBJECT
public:
    explicit TFrOZLOndersteuning(QWidget* parent = nullptr);

    // Product 0 (OZL) or 1 (contract; the page "Ondersteuning" is hidden).
    void Init(int Product, int DocSource, int DocDetail);
    // Loads the client's plan, making it (with its main goals) when there is none.
    void Start(int ClientId);
    // Saves and closes; false, with the data kept open and the user told, when the save failed.
    bool Stop();
    // Writes every pending edit; false when one was refused (each failure logged).
    bool Save();

    // The life-area list: rebuilt at every Start, only its counts on later entries of the page.
    void FillLeefgebieden();
    void ShowLeefgebied();
    void RebuildCards();
    bool SaveCards();
    QList<TFrDoelEvalCard*> Cards() const;

    // The menus of the agreements and the goals.
    void AfspraakToevoegen();
    void AfspraakWijzigen();
    void AfspraakVerwijderen();
    void DoelToevoegen();
    void DoelWijzigen();
    void DoelVerwijderen();
    void SelectOZL(int Num);
    void ShowOZL(int Num);

    // --- "Datum / Planning" and "Documenten": the plan and evaluation tasks and documents ---
    // List: 0 plan, 1 evaluation.
    void RefreshPlanning();
    void RefreshDocs(int List, int LocateId = 0);
    void TaakAfhandelen(int List);
    void TakenBeheren();
    // "Weergeven" of a chooser: the frame saved, the chosen print, the documents re-read.
    void Weergeven(int List);
    // The generate items of the document menus (not saving first).
    void Genereren(int List, bool Uitgebreid);
    void DocOpenen(int List);
    void DocVerwijderen(int List);
    void FormulierInvullen(int List);
    void DocGegevens(int List);
    void DocMailen(int List);
    void DocOndertekenen(int List);
    void HandtekeningPrinten(int List);
    void Prullenbak(int List);
    // The document list statement of a category; its "Deleted=0" is the filter, as the recycle
    // bin expects.
    QString DocSql() const;

    db::Query* QTaken[2];
    db::Query* QDocs[2];
    ui::DBGrid* GridTaken[2];
    ui::DBGrid* GridDocs[2];
    // The search bar of each document list, opened from a column title.
    TFrSearch* FrSearchDocs[2] = {};
    QMenu* PopupTaken[2];
    QMenu* PopupDocs[2];
    QButtonGroup* rgPlan;
    QButtonGroup* rgEval;
    QCheckBox* cbNoPlanSign;
    QCheckBox* cbNoEvalSign;
    QPushButton* BPlanWeergeven;
    QPushButton* BEvalWeergeven;
    QWidget* TabDocumenten;

    int ClientId = 0;
    int Product = 0;
    int Source = 0;
    int Detail = 0;
    bool Starting = false;
    QList<int> LG;

    db::Query* QPP;
    db::Query* QClient;
    db::Query* QHD;
    db::Query* QDoel;
    db::Query* QEval;
    db::Query* QAfs;
    db::Query* QWork;
    db::DataSource DSPP, DSHD, DSDoel, DSEval, DSAfs;

    ui::TabPager* pcOnderst;
    QWidget* TabDatum;
    QWidget* TabHulp;
    QWidget* TabDiagnose;
    QWidget* TabMedicatie;
    QWidget* TabSituatie;
    QWidget* TabResultaten;
    QWidget* TabLeefgebieden;
    QWidget* TabOndersteuning;

    QDateEdit* EPlanDatum;
    QDateEdit* EEvalDatum;
    QLabel* LKindcheck;
    QButtonGroup* rgHulp;
    QWidget* pcHulp;
    QButtonGroup* rgDiagnose;
    QButtonGroup* rgDiagTekst;
    QWidget* pcDiagnose;
    QDateEdit* EOnderzoekDate[3];
    QCheckBox* cbOnbekend[3];
    QButtonGroup* rgMed;
    QLabel* LBEM;
    ui::DBMemo* MMedGebruik;
    ui::DBGrid* GridAfs;
    QMenu* PopupAfs;
    QAction* AfsToevoegen1;
    QAction* AfsWijzigen1;
    QAction* AfsVerwijderen1;
    QWidget* PAfsMemos;
    QGroupBox* PAfsPlan;
    QGroupBox* PAfsEval;
    ui::TrackBar* TBVoortgang;
    QLabel* LVoortgang;
    QListWidget* lbLeefgebied;
    QGroupBox* PLgPlan;
    QGroupBox* PLgEval;
    QLabel* LEvalLG;
    ui::CollapsiblePanel* PDoelen;
    ui::DBGrid* GridDoel;
    QMenu* PopupDoel;
    QAction* DoelToevoegen1;
    QAction* DoelWijzigen1;
    QAction* DoelVerwijderen1;
    ui::CardScrollArea* Cards_;
    TFrItems* OZL1Tree1 = nullptr;
    TFrItems* OZL2Tree1 = nullptr;
    QLabel* LIndicatie;

public:
    // The planning and documents pages it shares with the other plan frames.
    TPlanPages* PlanPages() const { return Pages; }

private:
    void BuildPlanning();
    void StopPlanning();
    bool OpenDB();
    void GetFields();
    void ShowIndicatie();
    void SetVisibility();
    void ShowAfspraak();
    void RefreshAfs();
    void RefreshDoelen();
    void CloseAll();
    int CurrentDoel() const;
    void LocateDoel(int Id);
    // Runs a handler; an exception is logged with the frame's prefix.
    void Guard(const QString& where, const std::function<void()>& run);
    QString DoelSql() const;
    bool leftPage_ = false;
    TPlanPages* Pages = nullptr;
    planui::HulpPanel Hulp_;
    planui::DiagnosePanel Diag_;
    planui::ProgressPanel Progress_{};
};
