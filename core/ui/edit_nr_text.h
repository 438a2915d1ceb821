// TFEditNrText: edits a sequence number and a text of the caller's current row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

// The editor-dialog shape; the focus starts on the number, Enter in the text accepts.
class TFEditNrText : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditNrText(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, const QString& NrField, const QString& TextField, const QString& Title);
    bool Edit(db::Dataset& Q, const QString& NrField, const QString& TextField, const QString& Title);
    // Asks Title + " verwijderen?" (without first looking for a row) and deletes on "Ja".
    bool Delete(db::Dataset& Q, const QString& Title);

    db::DataSource DS;
    QLabel* LNr;
    ui::DBEdit* ENr;
    QLabel* LText;
    ui::DBEdit* EText;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditNrText* FEditNrText;
