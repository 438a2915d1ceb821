// TFEditText: edits one text field of the caller's current row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>

// The editor-dialog shape: Insert appends and posts the row with its keys, runs Edit and removes
// the row again when not accepted; Edit posts on accept and cancels otherwise.
class TFEditText : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditText(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, const QString& Field, const QString& Title);
    // MasterField := MasterId, Client_Id := ClId, Source_Id := 0 and, unless Product is 99 (no
    // service), Product := Product.
    bool InsertItem(db::Dataset& Q, const QVariant& MasterId, const QVariant& ClId, const QString& MasterField,
                    const QString& Field, const QString& Title, int Product);
    // Only Product (not for 99).
    bool InsertProduct(db::Dataset& Q, const QString& Field, const QString& Title, int Product);
    // False without showing anything when Q has no rows.
    bool Edit(db::Dataset& Q, const QString& Field, const QString& Title);
    // False at once without rows; otherwise asks Title + " verwijderen?" and deletes on "Ja".
    bool Delete(db::Dataset& Q, const QString& Title);

    db::DataSource DS;
    QLabel* LText;
    ui::DBEdit* EText;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditText* FEditText;
