// Sample windows of the tests, built the way the system's windows are built on this layer.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_spin_box.h"
#include "platform/ui/form.h"

#include <QFormLayout>
#include <QPushButton>

namespace uitest {

// An editor dialog in the system's shape: Edit(Q) binds DS, puts Q in edit, shows modally, posts
// on accept and cancels otherwise.
class TFEditClient : public ui::Form {
public:
    // The controls are bound to DS while it has no dataset yet; Edit() supplies one for the time
    // of the dialog. The buttons get their parent when addRow() places them in the form's layout.
    TFEditClient() {
        setObjectName("TFEditClient");
        auto* l = new QFormLayout(this);
        EName = Add<ui::DBEdit>(l, "EName", "Naam");
        EPostcode = Add<ui::DBEdit>(l, "EPostcode", "Postcode");
        // Four digits, a space, then two letters turned into capitals: typing 1234ab gives "1234
        // AB".
        EPostcode->setInputMask("9999 >AA");
        ECode = Add<ui::DBEdit>(l, "ECode", "Code");
        ECode->SetUpperCase(true);
        EOpm = Add<ui::DBMemo>(l, "EOpm", "Opmerking");
        cbActief = Add<ui::DBCheckBox>(l, "cbActief", "Actief");
        EAantal = Add<ui::DBSpinBox>(l, "EAantal", "Aantal");
        eGeboren = Add<ui::DBDateEdit>(l, "eGeboren", "Geboortedatum");
        cbMedw = Add<ui::DBLookupComboBox>(l, "cbMedw", "Medw_Id");
        // Medw_Id is matched with Ident in the list and shown as Naam. The owner of the form must
        // give listDS its dataset.
        cbMedw->SetListSource(&listDS);
        cbMedw->SetKeyField("Ident");
        cbMedw->SetListField("Naam");
        auto* ok = new QPushButton("Accepteren");
        ok->setObjectName("BOK");
        auto* cancel = new QPushButton("Annuleren");
        cancel->setObjectName("BNOK");
        l->addRow(ok, cancel);
        SetAcceptButton(ok);
        SetCancelButton(cancel);
    }

    bool Edit(db::Dataset& q) {
        // Cleared first, so an earlier accepted run cannot make an empty dataset or a closed
        // dialog count as accepted.
        Accept = false;
        if (q.IsEmpty()) return false;
        DS.SetDataSet(&q);
        q.Edit();
        ShowModal();
        if (Accept) {
            // The record may already have been posted while the dialog was open; then there is
            // nothing left to post.
            if (q.InEditMode()) q.Post();
        } else {
            q.Cancel();
        }
        DS.SetDataSet(nullptr);
        return Accept;
    }

    db::DataSource DS;
    db::DataSource listDS;
    ui::DBEdit* EName;
    ui::DBEdit* EPostcode;
    ui::DBEdit* ECode;
    ui::DBMemo* EOpm;
    ui::DBCheckBox* cbActief;
    ui::DBSpinBox* EAantal;
    ui::DBDateEdit* eGeboren;
    ui::DBLookupComboBox* cbMedw;

private:
    // The field name serves as the row's label too.
    template <class T>
    T* Add(QFormLayout* l, const char* name, const char* field) {
        auto* w = new T;
        w->setObjectName(name);
        w->SetDataSource(&DS);
        w->SetDataField(field);
        l->addRow(field, w);
        return w;
    }
};

}  // namespace uitest
