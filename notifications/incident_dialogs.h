// TFEditIncAant and TFEditIncGereed: the notes of managers and handlers on an incident, and the
// completion (or reopening) of an incident with its remark.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;
class QTimeEdit;
namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBMemo;
}  // namespace ui

class TFEditIncAant : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIncAant(QWidget* parent = nullptr);
    ~TFEditIncAant() override;

    // A new note on incident IncId by the current user in the notes list Q; true when accepted.
    // Cancelled: the new row is gone again.
    bool Insert(db::Dataset& Q, int IncId);
    // The editor on Q's current note, read-only unless EditFlag; true when accepted and stored.
    bool Edit(db::Dataset& Q, bool EditFlag);
    // Deletes the current note for good after the question; true when deleted.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    QTimeEdit* ETijd;
    ui::DBMemo* MAantekening;
    ui::DBMemo* MActies;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    bool editable_ = false;
};

class TFEditIncGereed : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIncGereed(QWidget* parent = nullptr);
    ~TFEditIncGereed() override;

    // The completion dialog on Q's current incident; true when accepted and stored. The
    // completion notifications go out once the step from open to completed is stored, and only
    // from the workstation that stored it.
    bool Edit(db::Dataset& Q);

    db::DataSource DS;
    QCheckBox* CBGereed;
    ui::DBMemo* MOpm;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditIncAant* FEditIncAant;
extern TFEditIncGereed* FEditIncGereed;
TFEditIncAant& EditIncAant();
TFEditIncGereed& EditIncGereed();
