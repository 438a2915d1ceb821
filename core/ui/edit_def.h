// TFEditDef: edits a definition row (nr, Oms) of the caller's list, with a soft delete.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>

// The editor-dialog shape over definition lists. On accept the list is refreshed from the store
// and the edited row (by Ident) is made current again.
class TFEditDef : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDef(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q);
    bool InsertItem(db::Dataset& Q, const QVariant& MasterId, const QString& Field);  // Field := MasterId
    bool InsertTraject(db::Dataset& Q, const QVariant& Traject);                       // Traject := Traject
    bool Edit(db::Dataset& Q);
    // Both only with rows, after "Definitie verwijderen?" answered "Ja": Delete removes the row,
    // SetDelete sets Deleted := 1; both refresh the list.
    bool Delete(db::Dataset& Q);
    bool SetDelete(db::Dataset& Q);

    db::DataSource DS;
    QLabel* LBegin;
    ui::DBEdit* EBegin;  // nr, upper case
    QLabel* LEnd;
    ui::DBEdit* EEnd;    // Oms
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditDef* FEditDef;
