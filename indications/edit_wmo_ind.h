// TFEditWMOInd: the editor of one OZL or OMD indication row (indhistory) with its allocation state.
//
// Its dossier-task calls (indtasks) go to the task engine: a deleted or cancelled indication's
// tasks go in its transaction, changed dates recompute the trajectory; "Dossiertaken" opens the
// task manager on the indication's service. A status chosen by hand (ClaimStatus) is written on the
// row still as the dialog showed it, else refused with a message, the other edits kept. The user's
// check of one product recorded on indhistory (TFToewijzingen) runs here too.
#pragma once

#include "platform/db/datasource.h"
#include "indications/edit_start_ind.h"
#include "platform/ui/form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// The dossier tasks of an indication's trajectory, kept by the task engine.
namespace indtasks {
// Deletes every dossier task of the trajectory (product, indication, client).
void DelAllTraject(int Product, int IndId, int ClientId);
// Recomputes the trajectory's dossier tasks after its dates changed.
void UpdateTraject(int ClientId, int Product, int IndId);
// Whether the dossier-task manager can be opened ("Dossiertaken" is hidden until then).
bool TaskManagerAvailable();
}  // namespace indtasks

// A single long-lived modal dialog; while open it is bound to the caller's list of indications
// (Q, a query on indhistory of the data module's connection) and edits its current row.
class TFEditWMOInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditWMOInd(QWidget* parent = nullptr);
    ~TFEditWMOInd() override;

    // Adds a row (a follow-on copy of Q's first row, or a first row) and edits it; a cancelled
    // dialog removes the row and its tasks again in one transaction. True when accepted.
    bool Insert(db::Query& Q, int Client_Id, int Product);
    // Edits Q's current row; Actual false shows it as history. False at once on an empty Q.
    bool Edit(db::Query& Q, bool Actual);
    // Asks "Indicatie verwijderen?"; the tasks, the history line, the unlinked weekly hours and
    // the deletion mark are written in one transaction. True when deleted.
    bool Delete(db::Query& Q);
    // Shows Q's current row read-only; only a changed declaration split is stored.
    void ShowInd(db::Query& Q);

    // The steps of the dialog cycle, also used when received allocations are applied.
    bool RunDialog(db::Query& Q, bool Actual);
    void OpenData(db::Query& Q);
    void LoadFields();
    void StoreFields();
    void FinishEdit(db::Query& Q);

    void SetReadOnly(bool Flag);
    void ShowPanels();
    void ShowProdCat();
    void UpdateOverview();
    double GetWeeks() const;

    // Handlers.
    void BSelectOpdr1Click();
    void BCalcUurvolumeClick();
    void AdvGlowButton1Click();
    void cbOnderst1CloseUp();
    void BInfoClick();
    void BInfo2Click();
    void BInfo3Click();

    bool Actual = true;
    bool RO_Flag = false;
    QString ProdCat;
    db::Query* QInd;
    db::Query* QOnderst;
    db::DataSource DS;
    db::DataSource DSOpdr;
    db::DataSource DSOnderst;

    QWidget* PUpper;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    QComboBox* cbStatus;
    QDateEdit* EStatusDate;
    ui::DBLookupComboBox* cbOpdr;
    QPushButton* BSelectOpdr1;
    QLineEdit* eToewijzing;
    ui::DBEdit* eBeschikking;
    QComboBox* cbVProdCat;
    QComboBox* cbjProdCat;
    QWidget* PBudget;
    ui::DBEdit* eBudget;
    QWidget* PSpecifiek;
    ui::DBLookupComboBox* cbOnderst1;
    ui::DBEdit* eProdCode;
    QDoubleSpinBox* eVolume;
    QComboBox* cbEenheid;
    QComboBox* cbFrequentie;
    QGroupBox* GOverzicht;
    QLabel* LVolLooptijd;
    QLabel* LTariefEh;
    QLabel* LUurtarief;
    QLabel* LWeken;
    QLabel* LPerWeek;
    QGroupBox* GOverzicht2;
    QLabel* LWeken2;
    QLabel* LPerWeek2;
    ui::DBEdit* eUrenvolume;
    QPushButton* BCalcUurvolume;
    QPushButton* BInfo3;
    QWidget* PStuksbedrag;
    QLabel* LStuksbedrag;
    QGroupBox* GDecl;
    ui::DBEdit* eStartPerc;
    ui::DBEdit* eEindPerc;
    QPushButton* AdvGlowButton1;
    QPushButton* BInfo;
    QCheckBox* cbDeclInd;
    QPushButton* BInfo2;
    QPushButton* BTaken;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool CopyInd(db::Query& Q);
    void FillLists();
    int ChosenEh() const;
    int ChosenFreq() const;
    void TariefOf(double& Tarief, double& Stuks, int& Eh);
    void SetStatusDates();
    // The chosen status is written on its own, claimed on the row as the dialog showed it.
    void ClaimStatus(db::Query& Q);

    db::Query* row_ = nullptr;  // the caller's list while the dialog is bound
    db::Query* QSrc;
    bool fillLists_ = true;
    bool loading_ = false;
    bool stored_ = true;  // false when the last write of the dialog cycle failed
    struct TStatusChange {
        bool pending = false;
        int status = 0;
        TFEditStartInd::TSeen seen;
        QList<QPair<QString, QDate>> dates;
    } statusChange_;
    bool statusWritten_ = false;  // the dialog cycle wrote the chosen status
};

extern TFEditWMOInd* FEditWMOInd;
