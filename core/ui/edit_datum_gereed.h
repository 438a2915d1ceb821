// TFEditDatumGereed: edits a date field and a done flag of the caller's current row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

// The box is ticked only when CheckField holds 1; on accept the date and 1 or 0 are written and
// the row posted, otherwise the edit is cancelled. Enter on the date accepts.
class TFEditDatumGereed : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDatumGereed(QWidget* parent = nullptr);

    // False without showing anything when Q has no rows.
    bool Edit(db::Dataset& Q, const QString& Title, const QString& DateField, const QString& DateText,
              const QString& CheckField, const QString& CheckText);

    db::DataSource DS;
    QLabel* LDatum;
    ui::DBDateEdit* eDatum;
    QCheckBox* cbGereed;
    QPushButton* BOK;
    QPushButton* BNOK;

    // The field names of the call in progress.
    QString DateField;
    QString CheckField;
};

extern TFEditDatumGereed* FEditDatumGereed;
