// TFEditWerkg: the editor of one employer (werkgevers).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// The editor-dialog shape over the caller's list of employers, positioned on the row to edit.
// A deleted employer keeps its row (Active false) with its log, actions, documents and
// trajectories; it only leaves the lists.
class TFEditWerkg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditWerkg(QWidget* parent = nullptr);
    ~TFEditWerkg() override;

    // A new row of the current user, posted, then edited; removed again when not accepted.
    bool Insert(db::Dataset& Q);
    // False at once on an empty list.
    bool Edit(db::Dataset& Q);
    // 'Werkgever "<Naam>" verwijderen?', then Active := false; true when stored.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    db::DataSource DSMedw;
    db::Query* QMedw;
    ui::DBEdit* ENaam;
    ui::DBEdit* EAdres;
    ui::DBEdit* EPostCode;
    ui::DBEdit* EWoonplaats;
    ui::DBEdit* EWebsite;
    ui::DBEdit* EBeschrijving;
    ui::DBEdit* EManager;
    ui::DBEdit* EFunctie;
    ui::DBEdit* ETel;
    ui::DBEdit* EeMail;
    ui::DBEdit* EContactPers1;
    ui::DBEdit* EFunctie1;
    ui::DBEdit* Ecp1Tel;
    ui::DBEdit* Ecp1Email;
    ui::DBEdit* EContactPers2;
    ui::DBEdit* EFunctie2;
    ui::DBEdit* Ecp2Tel;
    ui::DBEdit* Ecp2Email;
    ui::DBLookupComboBox* LUMedw;
    ui::DBEdit* EGemContact;  // Enter here accepts
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

extern TFEditWerkg* FEditWerkg;
