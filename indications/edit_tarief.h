// TFEditTarief: the editor of one dated tariff row of product_tarief, for the support products
// (service 9) and for the tariffs windows of the other services (hourly tariff only for 1 and 5).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

namespace db {
class Dataset;
}

namespace ui {
class DBDateEdit;
class DBEdit;
}

class TFEditTarief : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditTarief(QWidget* parent = nullptr);

    // Appends a row starting today for Product (unit hours for 1 and 5), posts it and edits it;
    // the row goes again unless accepted. Source_Id comes from the list's master row.
    bool Insert(db::Dataset& Q, int Product);
    // The modal editor of Q's current row; false at once on an empty list.
    bool Edit(db::Dataset& Q);
    // Asks "Tarief verwijderen?" and deletes the row on Yes; true when deleted.
    bool Delete(db::Dataset& Q);

    // Services whose tariff is an hourly tariff without unit choice.
    static bool HourlyOnly(int product) { return product == 1 || product == 5; }

    static inline const QString DeleteQuestion = QStringLiteral("Tarief verwijderen?");
    static inline const QString NegativeText = QStringLiteral("Een tarief of stuksbedrag kan niet negatief zijn.");
    static const QString InfoStuksText;
    static const QString InfoMaandText;

    db::DataSource DS;
    ui::DBDateEdit* EStartDatum;
    QLabel* LTarief;
    ui::DBEdit* ETarief;
    QLabel* LEenheid;
    QComboBox* cbEenheid;
    QLabel* LStuksBedrag;
    ui::DBEdit* EStuksBedrag;
    QPushButton* BInfoStuks;
    QGroupBox* gbMaand;      // "Bij frequentie per maand: "
    QCheckBox* cbAltijd;     // "Altijd declareren"
    QSpinBox* EDag;
    QPushButton* BInfoMaand;
    QPushButton* BOK;
    QPushButton* BNOK;

    // The unit the list shows (its Enum value).
    int ChosenEenheid() const;

protected:
    bool CanAccept() override;

private:
    void Load(db::Dataset& Q);
    void UpdateVisibility();
    void AltijdClicked(bool checked);

    int product_ = 0;
    int loadedEenheid_ = 0;
    bool keepEenheid_ = false;
};

extern TFEditTarief* FEditTarief;
