// TFEditKTO: the client satisfaction result of a trajectory row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBLookupComboBox;
class DBMemo;
}  // namespace ui

class TFEditKTO : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditKTO(QWidget* parent = nullptr);

    // False at once on an empty Q. Pending changes of Q are posted first; a row without a result
    // gets the first one offered. Accepted: KTO written and Q posted; otherwise the edit is
    // cancelled. A Q that was editing is editing again afterwards.
    bool Edit(db::Dataset& Q);

    static inline const QString NotTicked = QStringLiteral("Klanttevredenheid is niet aangevinkt. Toch afsluiten?");

    db::Query* QRes;
    db::DataSource DS;
    db::DataSource DSRes;
    QCheckBox* CBKTO;
    QLabel* LDatum;
    ui::DBDateEdit* EDatum;
    QLabel* LRes;
    ui::DBLookupComboBox* CBRes;
    QLabel* LOms;
    ui::DBMemo* MOms;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEditKTO* FEditKTO;
