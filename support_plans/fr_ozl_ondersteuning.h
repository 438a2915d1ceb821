// TFrOZLOndersteuning: the "Ondersteuning" tab of the OZL and contract dossiers: a client's support
// plan beside its newest evaluation, subject by subject.
#pragma once

#include "platform/db/datasource.h"
#include "support_plans/fr_plan_pages.h"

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

class TFrOZLOndersteuning : public TFrPlanPages {
    Q_OBJECT
public:
    explicit TFrOZLOndersteuning(QWidget* parent = nullptr);

    // Product 0 (OZL) or 1 (contract; the page "Ondersteuning" is hidden).
    void Init(int Product, int DocSource, int DocDetail);
    // Loads the client's plan, making it (with its main goals) when there is none.
    void Start(int ClientId);
    // Saves and closes; false, with the data kept open and the user told, when the save failed.
    bool Stop();
    bool Save() override;

    // The life-area list: rebuilt at every Start, only its counts on later entries of the page.
    void FillLeefgebieden();
    void ShowLeefgebied();
    void RebuildCards();
    bool SaveCards();
    QList<TFrDoelEvalCard*> Cards() const;

    // The menus of the goals.
    void DoelToevoegen();
    void DoelWijzigen();
    void DoelVerwijderen();
    void SelectOZL(int Num);
    void ShowOZL(int Num);

    // The generate items of the document menus (not saving first).
    void Genereren(int List, bool Uitgebreid);

    QList<int> LG;

    db::Query* QHD;
    db::Query* QDoel;
    db::DataSource DSHD, DSDoel;

    QWidget* TabHulp;
    QWidget* TabMedicatie;
    QWidget* TabSituatie;
    QWidget* TabLeefgebieden;
    QWidget* TabOndersteuning;

    QButtonGroup* rgHulp;
    QWidget* pcHulp;
    QButtonGroup* rgMed;
    QLabel* LBEM;
    ui::DBMemo* MMedGebruik;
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

protected:
    void Print(int List, int Choice, bool NoSign) override;
    void SetVisibility() override;

private:
    bool OpenDB();
    void GetFields();
    void RefreshDoelen();
    void CloseAll();
    int CurrentDoel() const;
    void LocateDoel(int Id);
    QString DoelSql() const;
};
