// TFEditIndVerhoging and TFEditIndVerlaging: a requested raise or lower of a client's indication.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

// The raise dialog; the lower dialog is the same with its own value and texts. Bound to the
// caller's service row only while it runs; the row is in edit state again afterwards.
class TFEditIndVerhoging : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIndVerhoging(QWidget* parent = nullptr) : TFEditIndVerhoging(false, parent) {}
    ~TFEditIndVerhoging() override;

    // True when accepted.
    bool Edit(db::Dataset& Q, int ZP, const QString& clName);
    void ShowAanvraag(db::Dataset& Q);
    void SaveAanvraag(db::Dataset& Q);

    // 2 for a raise, 3 for a lower.
    int Value() const { return lower_ ? 3 : 2; }

    int ZP = 0;
    QString zpStr;
    QString clName;

    db::DataSource DS;
    QCheckBox* cbAangevraagd;
    ui::DBDateEdit* EDateAanvraag;
    ui::DBDateEdit* EDateHerInd;
    ui::DBEdit* EConsulent;
    ui::DBDateEdit* EDateGesprek;
    ui::DBMemo* MOnderbouwing;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    TFEditIndVerhoging(bool lower, QWidget* parent);
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool lower_;
};

class TFEditIndVerlaging : public TFEditIndVerhoging {
    Q_OBJECT
public:
    explicit TFEditIndVerlaging(QWidget* parent = nullptr) : TFEditIndVerhoging(true, parent) {}
};

extern TFEditIndVerhoging* FEditIndVerhoging;
extern TFEditIndVerlaging* FEditIndVerlaging;
