// TFEditVOT_VOW: the modal editor of one product line (verzoektw) of a request.
//
// Whole volumes except euros; a copied allocation keeps the product and budget it does not show;
// refuses what the 315/317 writers refuse.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

struct TWMOVerzoekRegel;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
}  // namespace ui

// A single long-lived dialog. The caller positions its lines query on the line (a new line is
// posted first); the editor writes the choices into the line and posts it, or cancels them.
class TFEditVOT_VOW : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditVOT_VOW(QWidget* parent = nullptr);
    ~TFEditVOT_VOW() override;

    // The current line of an allocation request / change request; true when accepted.
    bool EditVOT(db::Query& Q, int ClientId, bool Jeugd);
    bool EditVOW(db::Query& Q, int ClientId, bool Jeugd);

    void FillLists();
    void OpenRegel();
    void ShowRegel();
    void ShowProdCat();
    void FilterOndersteuning();
    void TakeProductDefaults();
    void SetVolumeEnabled();
    bool CheckVOWDatum(int Frequentie);
    // Every combination the request message refuses in this line, judged by the writer's own
    // line check on what accepting would store; the first refused field takes the focus.
    // Budget: the budget box is ticked.
    bool CheckStandaard(bool Budget);
    // The line as SaveRegel would store it.
    TWMOVerzoekRegel Regel(bool Budget) const;
    void SaveRegel();
    void CloseRegel();

    // Handlers.
    void cbOnderstCloseUp();
    void sbZoekClick();
    void cbOnlyBudgetClick();
    void BInfoClick();
    void BOkEndateClick();
    void BNokEndDateClick();

    int Verzoek = 0;
    bool IsJeugd = false;
    QString Filter;
    db::Query* QVerzoektw = nullptr;
    db::DataSource DS;

    QWidget* PVerwijzer;
    ui::DBEdit* EVerwijzer;
    QComboBox* cbVerwijzerType;
    QWidget* PProduct;
    QComboBox* cbOnderst;
    QWidget* PProdCode;
    QLineEdit* EZoek;
    QToolButton* sbZoek;
    QComboBox* cbVProdCat;
    QComboBox* cbJProdCat;
    QWidget* PAmount;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    QPushButton* BOkEndate;
    QPushButton* BNokEndDate;
    QLabel* LVolume;
    QDoubleSpinBox* eVolume;
    QWidget* PEenheid;
    QComboBox* cbEenheid;
    QComboBox* cbFrequentie;
    QCheckBox* cbOnlyBudget;
    QToolButton* BInfo;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(db::Query& Q, int ClientId, bool Jeugd, int Kind);
    int ChosenEh() const;
    int ChosenFreq() const;
    int SelectedProduct() const;
    bool LocateProduct(int oIdent);
    void FillProducts();
    void SetDecimals();
    bool Locked(QWidget* w) const;

    bool fillLists_ = true;
    int selected_ = -1;  // product box position when it dropped down
    QDate openBegin_;
};

extern TFEditVOT_VOW* FEditVOT_VOW;
