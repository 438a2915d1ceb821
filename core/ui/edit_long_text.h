// TFEditLongText: edits one long text field of a row the caller keeps in edit mode.
#pragma once

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

// The caller puts Q in edit mode before and posts after; the dialog only loads the field's text
// and writes it back on accept. Enter is a line break.
class TFEditLongText : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditLongText(QWidget* parent = nullptr);

    // False without showing anything when Q has no rows.
    bool Edit(db::Dataset& Q, const QString& Field, const QString& Titel);

    QLabel* LText;
    QPlainTextEdit* EText;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditLongText* FEditLongText;
