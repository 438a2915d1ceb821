// TFEditHerInd: requests or withdraws a re-indication on a client's service row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

// Bound to the caller's service row (zin, omd, pgb or job) only while it runs; the caller keeps
// the row in edit state and finds it in edit state again afterwards.
class TFEditHerInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditHerInd(QWidget* parent = nullptr);
    ~TFEditHerInd() override;

    // EndDate: the end of the client's latest indication of the service (the empty date when
    // there is none). True when accepted.
    bool Edit(db::Dataset& Q, const QDate& EndDate, int ZP, const QString& clName);
    // What an accepted dialog writes into the bound row, with the check box's state.
    void Store(db::Dataset& Q, bool Requested);

    QDate EndDate;
    int ZP = 0;
    QString clName;
    QString zpStr;

    db::DataSource DS;
    QCheckBox* cbHerindicatie;
    ui::DBDateEdit* EDateAanvraag;
    ui::DBDateEdit* EDateGesprek;
    ui::DBEdit* EConsulent;
    ui::DBMemo* MOnderbouwing;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEditHerInd* FEditHerInd;
