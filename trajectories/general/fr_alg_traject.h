// TFrAlgTraject: one general trajectory on its pages: the data editor, the chosen standard results
// and activities of its type with the specific ones, and its documents. Embedded in the client's
// trajectory list (with a back button) and on the dossier page "Ondersteuning" (without), where it
// shows the client's trajectory with the latest end date.
#pragma once

#include "platform/db/datasource.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class TFrAlgFact;
class TFrAlgTrajectGeg;
class TFrAlgTrajectIntake;
class TFrAlgPlan;
class TFrAlgTrajectEval;
class TFrItems;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// init once; Start(ClientId, TrajectId) loads the trajectory (0: the latest by end date, with the
// offer to create one when the client has none), Stop leaves it and writes the client's service
// status.
class TFrAlgTraject : public QWidget {
    Q_OBJECT
public:
    using ReturnProcT = std::function<void()>;

    explicit TFrAlgTraject(QWidget* parent = nullptr);
    ~TFrAlgTraject() override;

    void init(ReturnProcT ReturnProc, bool Terug);
    void Start(int ClientId, int TrajectId);
    // False when the page shown refused to be left (its change is kept there).
    bool Stop();
    // A new trajectory of the client under the commissioner; its Ident, 0 when none was made.
    static int Insert(int ClientId, int OpdrId);
    // Deletes the current trajectory of Q after "Traject verwijderen?"; true when it was deleted.
    static bool Delete(db::Query& Q);

    void BTerugClick();
    // The standard items of the type (Act: activities) and the picker over them.
    void SelectItems(bool Act);
    void ShowItems(bool Act);
    void SpecAdd(bool Act);
    void SpecEdit(bool Act);
    void SpecDelete(bool Act);
    // The document menu.
    void OpenDocs(int LocateId = 0);
    void DocToevoegenClick();
    void DocGegevensClick();
    void DocVerwijderenClick();
    void DocOpenClick();
    void DocMailClick();
    void DocFormClick();
    void DocSignClick();
    void DocSignWordClick();
    void DocPrintSignClick();
    void DocPrullenbakClick();
    void StoreDroppedFiles(const QStringList& Files);
    void DocMenuPopup();

    int ClientId = 0;
    int TrajectId = 0;
    int AlgId = 0;
    bool Started = false;

    db::Query* QTraject;
    db::Query* QAlg;
    db::Query* QResults;
    db::Query* QActs;
    db::Query* QSpecRes;
    db::Query* QSpecAct;
    db::Query* QDocs;
    db::DataSource DSSpecRes;
    db::DataSource DSSpecAct;
    db::DataSource DSDocs;

    QWidget* PContent;
    QTabWidget* pcTraject;
    QToolButton* BTerug;
    QWidget* TabGegevens;
    QWidget* TabResultaten;
    QWidget* TabActiviteiten;
    QWidget* TabDocumenten;
    TFrAlgTrajectGeg* FrAlgTrajectGeg1;
    // The intake, plan and evaluation texts (fr_alg_plan_pages.h).
    QWidget* TabIntake;
    QWidget* TabPlan;
    QWidget* TabEval;
    TFrAlgTrajectIntake* FrAlgTrajectIntake1;
    TFrAlgPlan* FrAlgPlan1;
    TFrAlgTrajectEval* FrAlgTrajectEval1;
    TFrItems* FrResultaten;
    TFrItems* FrActiviteiten;
    // "Facturering": the invoice plan and the invoices made from it.
    QWidget* TabFacturering;
    TFrAlgFact* FrAlgFact1;
    ui::DBGrid* GridSpecRes;
    ui::DBGrid* GridSpecAct;
    QMenu* MenuSpecRes;
    QMenu* MenuSpecAct;
    TFrSearch* DocSearch;
    ui::DBGrid* DocGrid;
    QMenu* DocMenu;
    QAction* DocToevoegen;
    QAction* DocGegevens;
    QAction* DocVerwijderen;
    QAction* DocOpen;
    QAction* DocMail;
    QAction* DocForm;
    QAction* DocSign;
    QAction* DocSignWord;
    QAction* DocPrintSign;
    QAction* DocPrullenbak;

private:
    void Load(int TrajectId);
    void PageStart(QWidget* page);
    bool PageStop(QWidget* page);
    void OpenItems(bool Act);
    void OpenSpec(bool Act, int LocateId = 0);
    bool HasDoc() const;

    ReturnProcT returnProc_;
    QWidget* current_ = nullptr;
    bool switching_ = false;
};
