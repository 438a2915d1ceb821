// TFEditWerkg: the editor of one employer (werkgevers).
#include "trajectories/relations/edit_werkg.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Edits one employer in a modal dialog bound to the caller's dataset. Insert prepares a row and
// runs Edit on it; Edit loads the employees for the lookup, binds the row and waits for the
// dialog; on OK, CanAccept posts the row and decides whether the window may close. Delete needs no
// dialog beyond its question: it marks the row inactive and reads the list again. Calls share one
// window object, so Accept is reset at the start of each insert or edit.
TFEditWerkg* FEditWerkg = nullptr;

namespace {

// Builds an input bound to one column of the row behind ds. The control keeps its own object name
// because name and column can differ, as in ENaam and Naam. The minimum width of 220 is only a
// default that the caller may override.
ui::DBEdit* Field(QWidget* parent, db::DataSource* ds, const char* name, const char* field) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(field));
    e->setMinimumWidth(220);
    return e;
}

}  // namespace

TFEditWerkg::TFEditWerkg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditWerkg"));
    setWindowTitle(QStringLiteral("Werkgever"));
    QMedw = new db::Query(this);
    // The lookup has its own data source, apart from DS, so moving through the employees does not
    // move the employer being edited.
    DSMedw.SetDataSet(QMedw);

    ENaam = Field(this, &DS, "ENaam", "Naam");
    EAdres = Field(this, &DS, "EAdres", "Adres");
    EPostCode = Field(this, &DS, "EPostCode", "PostCode");
    // Field has set a minimum of 220, which must come down before the maximum of 80 can make
    // sense.
    EPostCode->setMinimumWidth(70);
    EPostCode->setMaximumWidth(80);
    EWoonplaats = Field(this, &DS, "EWoonplaats", "Woonplaats");
    EWoonplaats->setMinimumWidth(140);
    EWebsite = Field(this, &DS, "EWebsite", "Website");
    EBeschrijving = Field(this, &DS, "EBeschrijving", "Beschrijving");
    LUMedw = new ui::DBLookupComboBox(this);
    LUMedw->setObjectName(QStringLiteral("LUMedw"));
    LUMedw->SetDataSource(&DS);
    // The choice writes the employee's Ident into the employer's Medw_Id, while the user sees
    // longname. The list behind it is empty until Edit loads QMedw.
    LUMedw->SetDataField(QStringLiteral("Medw_Id"));
    LUMedw->SetListSource(&DSMedw);
    LUMedw->SetKeyField(QStringLiteral("Ident"));
    LUMedw->SetListField(QStringLiteral("longname"));

    auto* pc = new QHBoxLayout;
    pc->addWidget(EPostCode);
    pc->addWidget(EWoonplaats, 1);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Naam:"), ENaam);
    top->addRow(QStringLiteral("Adres:"), EAdres);
    top->addRow(QStringLiteral("PC / Woonplaats:"), pc);
    top->addRow(QStringLiteral("Website:"), EWebsite);
    top->addRow(QStringLiteral("Soort bedrijf:"), EBeschrijving);
    top->addRow(QStringLiteral("Verantwoordelijke medewerker:"), LUMedw);

    // Lays out four existing inputs in a titled box; the inputs must be created before the calls
    // below, because their pointers are passed by value.
    auto group = [this](const char* title, ui::DBEdit* name, ui::DBEdit* function, ui::DBEdit* tel, ui::DBEdit* mail) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("Naam:"), name);
        form->addRow(QStringLiteral("Functie:"), function);
        form->addRow(QStringLiteral("Telefoon:"), tel);
        form->addRow(QStringLiteral("eMail:"), mail);
        return box;
    };
    EManager = Field(this, &DS, "EManager", "Manager");
    EFunctie = Field(this, &DS, "EFunctie", "Functie");
    // Tel and eMail carry no contact number, and they are the columns the employers list shows,
    // mails to and exports. The contact persons' cp1 and cp2 columns are not used there.
    ETel = Field(this, &DS, "ETel", "Tel");
    EeMail = Field(this, &DS, "EeMail", "eMail");
    EContactPers1 = Field(this, &DS, "EContactPers1", "ContactPers1");
    EFunctie1 = Field(this, &DS, "EFunctie1", "Functie1");
    Ecp1Tel = Field(this, &DS, "Ecp1Tel", "cp1Tel");
    Ecp1Email = Field(this, &DS, "Ecp1Email", "cp1Email");
    EContactPers2 = Field(this, &DS, "EContactPers2", "ContactPers2");
    EFunctie2 = Field(this, &DS, "EFunctie2", "Functie2");
    Ecp2Tel = Field(this, &DS, "Ecp2Tel", "cp2Tel");
    Ecp2Email = Field(this, &DS, "Ecp2Email", "cp2Email");
    EGemContact = Field(this, &DS, "EGemContact", "GemContact");

    auto* groups = new QHBoxLayout;
    groups->addWidget(group("Leidinggevende", EManager, EFunctie, ETel, EeMail));
    groups->addWidget(group("Contactpersoon 1", EContactPers1, EFunctie1, Ecp1Tel, Ecp1Email));
    groups->addWidget(group("Contactpersoon 2", EContactPers2, EFunctie2, Ecp2Tel, Ecp2Email));
    auto* bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Aanspreekpunt gemeente:"), EGemContact);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
    SetLastControl(EGemContact);
}

TFEditWerkg::~TFEditWerkg() {
    // Both sources are detached first: the members go before the base class deletes the child
    // controls and QMedw, and the employer dataset belongs to the caller.
    DS.SetDataSet(nullptr);
    DSMedw.SetDataSet(nullptr);
    if (FEditWerkg == this) FEditWerkg = nullptr;
}

bool TFEditWerkg::Insert(db::Dataset& Q) {
    Accept = false;
    // The current user becomes the responsible employee, or 0 when nobody is logged in; the user
    // can still choose another in the lookup.
    return editdlg::InsertRow(
        Q, [](db::Dataset& q) { q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(FUser ? FUser->Ident() : 0); },
        [&] { return Edit(Q); });
}

bool TFEditWerkg::Edit(db::Dataset& Q) {
    Accept = false;
    // Checked before the employees are loaded, so an empty or closed list costs no query and opens
    // no window.
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    // The connection has to be set before this call, and the call has to come before the dialog,
    // so that the lookup can show the name for the stored Medw_Id.
    TFCvsComProc::GetUsersInRegios(*QMedw);
    const bool accepted = editdlg::EditRow(DS, Q, [this] {
        ENaam->setFocus();
        ShowModal();
        return Accept;
    });
    // The employees are needed only while the dialog is open; closing them makes the next Edit
    // load a current list.
    QMedw->Close();
    return accepted;
}

bool TFEditWerkg::CanAccept() {
    // With no dataset attached there is nothing to store and closing is allowed; otherwise the
    // result of the post decides.
    db::Dataset* q = DS.DataSet();
    // Stored here, so a refusal keeps the window open with what was typed.
    return !q || editdlg::PostKeepingInput(*q);
}

bool TFEditWerkg::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A pending edit is settled first, so the question shows the settled name and the change of
    // Active starts from a clean row state.
    Q.CheckBrowseMode();
    if (!editdlg::AskDelete(QStringLiteral("Werkgever \"") + Q.FieldByName(QStringLiteral("Naam")).AsString() +
                            QStringLiteral("\" verwijderen?")))
        return false;
    Q.Edit();
    // The row is updated, not deleted, so records that refer to this Ident keep their employer.
    Q.FieldByName(QStringLiteral("Active")).SetAsInteger(0);
    if (!editdlg::Save(Q)) return false;
    // Reading again makes the row disappear from a list that selects on Active. When saving failed
    // this is not reached and the result is false; without a data module only the refresh is
    // skipped.
    if (FData) FData->RefreshLocate(Q, QStringLiteral("Ident"));
    return true;
}
