// TFEditOZLToezegging: the commitment of an indication; TFEditJeugdhulp: the youth-help details.
// Both edit a client service row the caller holds in edit state.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class TFrEditTime;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

class TFEditOZLToezegging : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditOZLToezegging(QWidget* parent = nullptr);
    ~TFEditOZLToezegging() override;

    // Naam is the default of "Toegezegd door:"; Datum is not used. True when accepted.
    bool Edit(db::Dataset& Q, const QDate& Datum, const QString& Naam);
    // As Edit, with the period proposed as Datum to Datum + 56 days.
    bool EditNew(db::Dataset& Q, const QDate& Datum, const QString& Naam);

    db::DataSource DS;
    db::DataSource DSOpdr;
    ui::DBEdit* ENaam;
    ui::DBLookupComboBox* cbOpdr;
    QToolButton* BSelectOpdr;
    QToolButton* BClearOpdr;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    QToolButton* BClearDates;
    TFrEditTime* FrUren;
    ui::DBEdit* EProdCode;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    bool Run(db::Dataset& Q, const QDate* NewDate, const QString& Naam);
};

class TFEditJeugdhulp : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditJeugdhulp(QWidget* parent = nullptr);

    // True when accepted.
    bool Edit(db::Dataset& Q);

    QCheckBox* cbCrisis;
    QComboBox* cbVerwijzer;
    QComboBox* cbHulpvorm;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditOZLToezegging* FEditOZLToezegging;
extern TFEditJeugdhulp* FEditJeugdhulp;
