// TFEditBericht: the details of one outbox or inbox row: references, dates, log and both XML texts.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBMemo;
}

// Modeless; bound to the list query it was opened with and showing that query's current row.
class TFEditBericht : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditBericht(QWidget* parent = nullptr);

    // Shows the current row of Q (nothing when Q has no rows); returns Accept (false).
    bool Edit(db::Query& Q);
    // Closes the window; the message frame calls it when it stops.
    void Stop();

    void BShowBerichtClick();
    void BShowRetourberichtClick();

    db::DataSource DS;
    QLabel* LIdent;
    QLabel* LConvId;
    QLabel* LDatum;
    QLabel* LRetourDatum;
    ui::DBMemo* MLog;
    QPushButton* BShowBericht;
    QPushButton* BShowRetourbericht;
    QPushButton* BNOK;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(const QString& field) const;
};

extern TFEditBericht* FEditBericht;
