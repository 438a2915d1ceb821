// TFEditConInd: the editor of one contract indication (an indhistory row with ZinPGB = 1): a
// trajectory with its period, contract type, commissioner, weekly hours and invoicing.
//
// "Contract indicatie": period, contract type, commissioner (a cancelled picker keeps it, the
// eraser button clears it), weekly hours, and invoicing by an hour or half-day tariff or by a
// monthly or one-off amount. A first trajectory starts today for twelve weeks at the contract
// tariff of that day; otherwise "add" and "copy" follow on the latest or the current row for twelve
// weeks. A tariff shown per half-day is stored per hour; amounts stay exact (db::Currency, the
// stored decimals copied as they are, never through a double). A changed tariff or amount goes into
// the client's history, and the youth-help flag reaches the contract row (only while the trajectory
// runs), once the row is stored; then the dossier tasks are recomputed, and after every edit,
// cancelled or not, the hours of the period are linked to the trajectory that covers them. A
// cancelled dialog removes an added row by its key together with its dossier tasks in one
// transaction; deletion asks first, then unlinks the hours, removes the tasks, writes the history
// line and deletes the row in one transaction. "Dossiertaken" opens the task manager.
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
class TFrEditTime;

namespace db {
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// A single long-lived modal dialog; while open it is bound to the caller's list of contract
// indications (Q, a query on indhistory of the data module's connection, latest end first) and
// edits its current row. Every operation leaves Q positioned on the row it worked on.
class TFEditConInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditConInd(QWidget* parent = nullptr);
    ~TFEditConInd() override;

    // Adds a follow-on copy of Q's first row, or a first row with today's contract tariff, and
    // edits it; a cancelled dialog removes the row and its dossier tasks again. True when accepted.
    bool Insert(db::Query& Q, int Client_Id, int Opdr_Id);
    // Adds a follow-on copy of Q's current row and edits it; false when the source is gone or the
    // dialog is cancelled (the copy is removed again).
    bool Copy(db::Query& Q);
    // Edits Q's current row; Actual false shows it as history. False at once on an empty Q.
    bool Edit(db::Query& Q, bool Actual);
    // The same dialog with the field panel disabled.
    void ShowInd(db::Query& Q);
    // Asks "Indicatie verwijderen?"; unlinks the hours, removes the dossier tasks, writes the
    // history line and removes the row, all or nothing. True when deleted.
    bool Delete(db::Query& Q);

    // The contract tariff (product 1) that applies on Datum: the newest one started on or before
    // it; 0 when there is none.
    static db::Currency ContractTarief(const QDate& Datum);

    // Handlers.
    void BOKClick();
    void BNOKClick();
    void rgFactuurClick();
    void BSelectOpdr1Click();
    void BClearOpdr1Click();
    void BTakenClick();

    bool Actual = true;
    db::Currency Tarief;  // UurTarief as loaded, per hour
    db::Currency Budget;  // Budget as loaded

    db::DataSource DS;
    db::DataSource DSOpdr;

    QWidget* PBG;
    QComboBox* cbContractType;
    ui::DBDateEdit* BeginDate;
    ui::DBDateEdit* EndDate;
    ui::DBLookupComboBox* AdvDBLookupComboBox1;
    QPushButton* BSelectOpdr1;
    QPushButton* BClearOpdr1;
    QCheckBox* cbJeugd;
    ui::DBEdit* EBegin;   // BeschikkingsNr
    ui::DBEdit* DBEdit5;  // KlantNrZK
    ui::DBEdit* DBEdit2;  // ProdCode
    ui::DBEdit* DBEdit6;  // KlantNrSVB
    ui::DBEdit* DBEdit9;  // Zorg
    TFrEditTime* eUren;   // BudgetUren
    QGroupBox* rgFactuur;
    QRadioButton* rbPerTarief;  // "Uur / dagdeel tarief"
    QRadioButton* rbPerBedrag;  // "Maand / eenmalig bedrag"
    QWidget* pTarief;
    QGroupBox* rgTarief;       // "Tariefeenheid"
    QRadioButton* rbUren;      // "Uren"
    QRadioButton* rbDagdelen;  // "Dagdelen"
    ui::DBEdit* DBEdit3;       // UurTarief
    QWidget* pBedrag;
    QGroupBox* rgBedrag;       // "Bedrag factureren"
    QRadioButton* rbPerMaand;  // "Per maand"
    QRadioButton* rbEenmalig;  // "Eenmalig"
    ui::DBEdit* DBEdit1;       // Budget
    ui::DBEdit* EEnd;          // DebNr
    QPushButton* BTaken;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    void OpenData(db::Query& Q);
    void LoadFields();
    void StoreFields();
    void FinishEdit(db::Query& Q);
    bool CopyInd(db::Query& Q, int Ident);
    void CopyIndRow(db::Query& Q, db::Query& Src);
    void SetFactuurPanels();
    bool RemoveAdded(db::Query& Q, int Ident, int ClientId);
    void SetPanelEnabled(bool on);
    void WritePending(int ClientId);

    db::Query* row_ = nullptr;  // the caller's list while the dialog is bound
    db::Query* QSrc;
    QButtonGroup* factuurGroup_;
    QButtonGroup* tariefGroup_;
    QButtonGroup* bedragGroup_;
    bool perDagdeel_ = false;  // LoadFields showed the tariff per half-day
    bool stored_ = true;       // false when the last write of the dialog cycle failed
    int added_ = 0;            // the row CopyInd or Insert just added
    int pendingJeugd_ = -1;    // amJeugd for the contract row, -1 for no change
    QString pendingHistory_;   // the history line of a changed tariff or amount
};

extern TFEditConInd* FEditConInd;
// The single instance, made on first use where the program block did not make it.
TFEditConInd& EditConInd();
