// TFrContractBeheer: the contract-management page of the main window, with the running contracts
// ("Contracten") and the ended ones ("Contract archief") on two tabs, each a TFrContracten: the
// contracts, the work agreements ("Acties") of the current one and its documents.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TFrDocumenten;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrContracten : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrContracten(QWidget* parent = nullptr);

    void Init(bool Archief);
    // Opens the contracts, the agreements and the documents of the current contract.
    void Start();
    // Stores a pending change of the current contract and closes the lists.
    void Stop();

    void ContractInsertClick();
    void ContractEditClick();
    void ContractDeleteClick();
    void AfsprInsertClick();
    void AfsprEditClick();

    // The key of the current contract; 0 when none.
    int ContractId() const;

    bool Archief = false;
    bool Running = false;

    db::Query* QContract;
    db::Query* QAfspr;
    db::DataSource DSContract;
    db::DataSource DSAfspr;
    QWidget* PContent;
    QLabel* LTitel;
    TFrSearch* FrSearch1;
    ui::DBGrid* GridContract;
    ui::DBGrid* GridAfspr;
    TFrDocumenten* FrDocumenten1;
    QMenu* PopupContract;
    QAction* ActContractInsert;
    QAction* ActContractEdit;
    QAction* ActContractDelete;
    QMenu* PopupAfspr;
    QAction* ActAfsprInsert;
    QAction* ActAfsprEdit;
    QToolButton* BHelp;

private:
    void LoadDocuments();
    int shownContract_ = -1;
};

class TFrContractBeheer : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrContractBeheer(QWidget* parent = nullptr);

    ui::TabPager* PageControl1;
    QWidget* TabContracten;
    QWidget* TabArchief;
    QWidget* PContent;
    TFrContracten* FrContracten1;  // running
    TFrContracten* FrContracten2;  // archive
    bool Started = false;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFrContracten* FrameOf(QWidget* page) const;
};
