// TFEditBBInd: the read-only view of one OZL indication kept in hours or in a bandwidth.
//
// "Accepteren" writes the support product's name, the bandwidth's name ("---" for hours) and, when
// the stored one is of another type of support (ondersteuning.Type against bandbreedtes.Type), the
// first bandwidth of the product's type.
#pragma once

#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TFrEditTime;

namespace db {
class Query;
}

// A single long-lived modal dialog. ShowInd shows the current row of the caller's list of
// indications with every field disabled; "Accepteren" writes the shown values back (support
// product name, category, bandwidth name or "---", a bandwidth of the product's own type),
// "Annuleren" leaves the row as it is.
class TFEditBBInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditBBInd(QWidget* parent = nullptr);
    ~TFEditBBInd() override;

    void ShowInd(db::Query& Q);

    // The steps of ShowInd, apart for the tests.
    void OpenData(db::Query& Q);
    void LoadFields();
    void StoreFields();
    void FinishEdit(db::Query& Q);
    // The hourly tariff of the support product in the middle of the period.
    double UurTarief() const;

    bool Actual = true;
    int LastType = -1;  // the support type whose bandwidths the list holds

    db::Query* QBandbreedte;

    QWidget* PFields;
    QComboBox* cbOpdr;
    QLineEdit* eBeschikking;
    QLineEdit* eToewijzing;
    QLineEdit* eProdCode;
    QComboBox* cbOnderst;
    QComboBox* cbVProdCat;
    QComboBox* cbjProdCat;
    QDateEdit* EBeginDate;
    QDateEdit* EEndDate;
    QRadioButton* rbUren;
    QRadioButton* rbBandbreedte;
    TFrEditTime* FrUren;
    QWidget* PBandbreedte;
    QComboBox* cbBandbreedte;
    QRadioButton* rbPerWeek;
    QRadioButton* rbPer4Weken;
    QLabel* LUurtarief;
    QLabel* EUurtarief;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    void FillLists();
    void FillBandbreedtes(int Type);
    int SupportType() const;
    bool Adult() const;

    db::Query* row_ = nullptr;  // the caller's list while the dialog is bound
    bool fillLists_ = true;
};

extern TFEditBBInd* FEditBBInd;
