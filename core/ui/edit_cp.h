// TFEditCP: the editor of one contact person of a commissioner (opdr_cp).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QPushButton>

namespace db {
class Dataset;
}

// The editor-dialog shape over the caller's query Q on opdr_cp, positioned on the row to edit.
// On accept the row is posted, Q is read again and the row is current again by its Ident.
// A failed post keeps the dialog open with what was typed and reaches the caller only when
// the user gives up (the error is then thrown from Edit/Insert).
class TFEditCP : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditCP(QWidget* parent = nullptr);

    // A new row with Opdr_Id := OpdrId, posted, then edited; removed again when not accepted.
    bool Insert(db::Dataset& Q, int OpdrId);
    bool Edit(db::Dataset& Q);
    // With rows only, after 'Contactpersoon "<Naam>" verwijderen?' answered "Ja": Deleted := 1.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    QLabel* LNr;
    ui::DBEdit* ENr;  // first field
    QLabel* LNaam;
    ui::DBEdit* ENaam;
    QLabel* LeMail;
    ui::DBEdit* EeMail;  // Enter accepts here
    QLabel* LTel;
    ui::DBEdit* ETel;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    db::Dataset* target_ = nullptr;
    std::exception_ptr error_;
};

extern TFEditCP* FEditCP;
