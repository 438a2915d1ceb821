// TFEditFactuurDlg: the record dialog "Factuur" in which an invoice's head is entered or
// changed by hand; TFEditFactuur opens it (Insert, Edit) and signs invoices (Sign).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

class TFEditFactuurDlg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditFactuurDlg(QWidget* parent = nullptr);

    db::Query* QFact;
    db::DataSource DSFact;
    ui::DBEdit* ENaam;
    ui::DBEdit* EContact;
    ui::DBEdit* EContactEmail;
    ui::DBEdit* EAdres;
    ui::DBEdit* EPostcode;
    ui::DBEdit* EWoonplaats;
    QLabel* LFactNum;
    QCheckBox* CBVerstuurd;
    ui::DBEdit* EBTW;
    ui::DBDateEdit* EDatum;
    ui::DBEdit* EOrderNr;
    ui::DBEdit* EOmschrijving;
    ui::DBMemo* MFact;
    ui::DBMemo* MNote;
    QPushButton* BOK;
    QPushButton* BNOK;
    QLabel* Image1;  // the signature while signing, never shown

    static inline const QString kMemoHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

protected:
    void showEvent(QShowEvent* event) override;
};
