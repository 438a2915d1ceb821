// The settings of one service each on the settings row.
#include "startup/service_settings.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/ui/settings_dialog.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Edits the settings row in FSettings->QSysPar through one dialog per service. The base class's
// Edit runs the whole course: it reads the row again, puts it in edit mode, calls Opened and Load,
// shows the window, then calls Store and posts, or cancels, and ends with Closed. Text, date and
// look-up fields are bound to the row through DS, while check boxes are not and are copied by Load
// and Store. The row is shared with the rest of the program, so the dialogs let go of it
// afterwards but leave it open.
TFWMOSettings* FWMOSettings = nullptr;
TFAlgSettings* FAlgSettings = nullptr;
TFUWVSettings* FUWVSettings = nullptr;
TFUWVJobSettings* FUWVJobSettings = nullptr;

namespace {

QCheckBox* ServiceSettingsCheck(QWidget* parent, const QString& name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

// Writes into the row's field only, so the row has to be in edit mode; the value reaches the table
// with the Post in Edit.
void SetBool(db::Dataset& Q, const QString& column, QCheckBox* c) {
    Q.FieldByName(column).SetValue(c->isChecked() ? 1 : 0);
}

// Every value other than 0 counts as checked: a stored 2 shows as checked and is written back as
// 1.
bool GetBool(db::Dataset& Q, const QString& column) { return Q.FieldByName(column).AsInteger() != 0; }

// Needs FSettings to exist. Edit returns early without it, before any hook or button of the dialog
// can get here.
db::Query& Row() { return *FSettings->QSysPar; }

}  // namespace

// ---------------------------------------------------------------------------------------------

TFServiceSettings::TFServiceSettings(QWidget* parent) : ui::Form(parent) {}

// Has to come last in a dialog's constructor, once its fields are laid out: it installs the
// window's layout and creates BOK and BNOK.
void TFServiceSettings::Finish(QLayout* fields) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

// The binding can be made in the constructor although DS has no dataset yet; Edit attaches the row
// each time the dialog opens.
ui::DBEdit* TFServiceSettings::AddEdit(QWidget* parent, const QString& name, const QString& column) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(&DS);
    e->SetDataField(column);
    return e;
}

// Gives back two things: the combo box as the result, and through row a layout holding the box and
// its clear button, which the caller still has to add to the form. The box shows longname and
// stores the employee's Ident in column.
ui::DBLookupComboBox* TFServiceSettings::AddEmployeeLookup(QWidget* parent, const QString& name,
                                                           const QString& column, db::DataSource* list,
                                                           QLayout** row) {
    auto* c = new ui::DBLookupComboBox(parent);
    c->setObjectName(name);
    c->SetDataSource(&DS);
    c->SetDataField(column);
    c->SetListSource(list);
    c->SetKeyField(QStringLiteral("Ident"));
    c->SetListField(QStringLiteral("longname"));
    auto* clear = new QPushButton(QStringLiteral("X"), parent);
    clear->setObjectName(name + QStringLiteral("Clear"));
    // An auto-default button could react to Enter and empty the field by accident.
    clear->setAutoDefault(false);
    // The column name is captured by value, because the click comes long after the reference
    // parameter is gone. Clearing stores 0 as "no employee", and first returns the row to edit
    // mode if it has left it.
    connect(clear, &QPushButton::clicked, this, [column] {
        if (!Row().InEditMode()) Row().Edit();
        Row().FieldByName(column).SetValue(0);
    });
    auto* h = new QHBoxLayout;
    h->addWidget(c, 1);
    h->addWidget(clear);
    *row = h;
    return c;
}

// Lists the active employees plus the one the column names now, active or not. If the column holds
// 12 and employee 12 has left, 12 is still listed, so the box can show the name. CONCAT_WS skips a
// NULL name part together with its space. The row must be open before this is called, as it
// supplies Current.
void TFServiceSettings::OpenEmployees(db::Query& Q, const QString& column) {
    if (!FData) return;
    Q.Close();
    Q.SetConnection(&FData->DBConnection);
    FData->SetSQL(Q,
                  QStringLiteral("Select Ident, CONCAT_WS(' ', Roepnaam, NaamTV, Naam) longname from medewerkers "
                                 "where Active<>0 or Ident=:Current order by longname"),
                  {{QStringLiteral("Current"), Row().FieldByName(column).AsInteger()}});
}

// True only when the user accepted and the row was posted. Without settings it returns false, and
// a missing settings row is thrown to the caller.
bool TFServiceSettings::Edit() {
    Accept = false;
    if (!FSettings) return false;
    db::Query& q = Row();
    // The newest row: another workstation may have changed it since it was loaded here.
    q.Close();
    q.Open();
    // Thrown before DS is attached and before Opened runs, so there is nothing to undo.
    if (q.IsEmpty()) throw db::DbError(QStringLiteral("The settings row is missing"));
    DS.SetDataSet(&q);
    q.Edit();
    // Opened comes before Load so that look-up lists are filled by the time the values are shown.
    // Both find the row already in edit mode.
    Opened();
    Load();
    ShowModal();
    bool stored = false;
    try {
        if (Accept) {
            // The row can have left edit mode while the window was open, and Store can only set
            // fields in that mode.
            if (!q.InEditMode()) q.Edit();
            Store();
        } else if (q.InEditMode()) {
            q.Cancel();
        }
        // After a cancel the row is out of edit mode and this step is skipped; after an acceptance
        // it posts the bound fields and Store's values together.
        if (q.InEditMode()) {
            q.Post();
            stored = Accept;
        }
    } catch (const db::DbError& e) {
        // The window is already closed here, so a refused post loses what was typed: the message
        // is shown, the row gets its old values back and the result stays false.
        if (FData) FData->SysLog(1, QStringLiteral("<%1.Edit>: ").arg(objectName()) + e.Message());
        FMess->Message(e.Message(), 1);
        if (q.InEditMode()) q.Cancel();
    }
    // Detached first, so the dialog's controls no longer follow the shared row once the dialog is
    // done with it.
    DS.SetDataSet(nullptr);
    Closed();
    return stored;
}

// ---------------------------------------------------------------------------------------------

TFWMOSettings::TFWMOSettings(QWidget* parent) : TFServiceSettings(parent) {
    setObjectName(QStringLiteral("TFWMOSettings"));
    setWindowTitle(QStringLiteral("WMO/JW Instellingen"));
    resize(731, 260);
    QMw = new db::Query(this);
    auto* form = new QFormLayout;
    QLayout* row = nullptr;
    LCCheckZorg = AddEmployeeLookup(this, QStringLiteral("LCCheckZorg"), QStringLiteral("CheckZorgId"), &DSMw, &row);
    form->addRow(QStringLiteral("Medewerker die zorg-dossiers controleert:"), row);
    EWMOEvalPeriode = AddEdit(this, QStringLiteral("EWMOEvalPeriode"), QStringLiteral("WMOEvalPeriode"));
    EWMOEvalPeriode->setMaximumWidth(60);
    form->addRow(QStringLiteral("Evaluatie  periode [maanden]:"), EWMOEvalPeriode);
    // Not bound to the row: the column holds only a document number, and this box shows the name
    // that belongs to it.
    EBEMName = new QLineEdit(this);
    EBEMName->setObjectName(QStringLiteral("EBEMName"));
    EBEMName->setReadOnly(true);
    BBEMSave = new QPushButton(QStringLiteral("B.E.M. Opslaan"), this);
    BBEMSave->setObjectName(QStringLiteral("BBEMSave"));
    BBEMOpen = new QPushButton(QStringLiteral("B.E.M. Openen"), this);
    BBEMOpen->setObjectName(QStringLiteral("BBEMOpen"));
    BBEMOpen->setToolTip(QStringLiteral("Open B.E.M. document (alleen lezen)"));
    BBEMClear = new QPushButton(QStringLiteral("X"), this);
    BBEMClear->setObjectName(QStringLiteral("BBEMClear"));
    for (QPushButton* b : {BBEMSave, BBEMOpen, BBEMClear}) b->setAutoDefault(false);
    connect(BBEMSave, &QPushButton::clicked, this, [this] { bemform::Save(this, Row(), EBEMName); });
    // The number is read at the click, so the button follows what the row holds at that moment and
    // not what it held when the dialog opened.
    connect(BBEMOpen, &QPushButton::clicked, this,
            [] { bemform::Open(Row().FieldByName(QStringLiteral("BEMTemp_Id")).AsInteger()); });
    connect(BBEMClear, &QPushButton::clicked, this, [this] { bemform::Clear(Row(), EBEMName); });
    auto* bem = new QHBoxLayout;
    bem->addWidget(EBEMName, 1);
    bem->addWidget(BBEMSave);
    bem->addWidget(BBEMOpen);
    bem->addWidget(BBEMClear);
    form->addRow(QStringLiteral("Beoordeling van Eigen beheer Medicatie (B.E.M) formulier:"), bem);
    ECBSCorrNr = AddEdit(this, QStringLiteral("ECBSCorrNr"), QStringLiteral("CBSCorrNr"));
    form->addRow(QStringLiteral("CBS Correspondentienummer:"), ECBSCorrNr);
    EAGBCode = AddEdit(this, QStringLiteral("EAGBCode"), QStringLiteral("AGBCode"));
    form->addRow(QStringLiteral("AGB-code:"), EAGBCode);
    CBOZLOnderstLevel = ServiceSettingsCheck(this, QStringLiteral("CBOZLOnderstLevel"),
                              QStringLiteral("Van OZL-ondersteuningsbehoeften alleen het niveau weergeven:"));
    form->addRow(CBOZLOnderstLevel);
    Finish(form);
    SetFirstControl(EAGBCode);
}

// The combo box is refreshed last, when its list source has an open query to read from.
void TFWMOSettings::Opened() {
    OpenEmployees(*QMw, QStringLiteral("CheckZorgId"));
    DSMw.SetDataSet(QMw);
    LCCheckZorg->RefreshList();
}

void TFWMOSettings::Load() {
    // Storing the form needs the document store, which another part of the program provides.
    BBEMSave->setVisible(bool(TSettingsServices::StoreBEMDocument));
    CBOZLOnderstLevel->setChecked(GetBool(Row(), QStringLiteral("OZLOnderstLevel")));
    EBEMName->setText(bemform::DocName(Row().FieldByName(QStringLiteral("BEMTemp_Id")).AsInteger()));
}

// The other editable columns of this dialog are bound or handled by the B.E.M. buttons, so the
// check box is all that is left to copy.
void TFWMOSettings::Store() { SetBool(Row(), QStringLiteral("OZLOnderstLevel"), CBOZLOnderstLevel); }

// The list is detached before its query closes, so the combo box is not left looking at a closed
// dataset. The next Opened attaches it again.
void TFWMOSettings::Closed() {
    DSMw.SetDataSet(nullptr);
    QMw->Close();
}

// ---------------------------------------------------------------------------------------------

TFAlgSettings::TFAlgSettings(QWidget* parent) : TFServiceSettings(parent) {
    setObjectName(QStringLiteral("TFAlgSettings"));
    setWindowTitle(QStringLiteral("Algemeen traject Instellingen"));
    resize(605, 144);
    auto* form = new QFormLayout;
    CBAlgNoPrint = ServiceSettingsCheck(this, QStringLiteral("CBAlgNoPrint"),
                         QStringLiteral("Print knoppen verbergen (voor het printen van het plan en de evaluatie)"));
    form->addRow(CBAlgNoPrint);
    Finish(form);
}

// AlgNoPrint is the only column this dialog edits, so this pair carries all its data.
void TFAlgSettings::Load() { CBAlgNoPrint->setChecked(GetBool(Row(), QStringLiteral("AlgNoPrint"))); }
void TFAlgSettings::Store() { SetBool(Row(), QStringLiteral("AlgNoPrint"), CBAlgNoPrint); }

// ---------------------------------------------------------------------------------------------

TFUWVSettings::TFUWVSettings(QWidget* parent) : TFServiceSettings(parent) {
    setObjectName(QStringLiteral("TFUWVSettings"));
    setWindowTitle(QStringLiteral("UWV re-integratie Instellingen"));
    resize(605, 144);
    QMw = new db::Query(this);
    auto* form = new QFormLayout;
    QLayout* row = nullptr;
    LCCheckUWV = AddEmployeeLookup(this, QStringLiteral("LCCheckUWV"), QStringLiteral("CheckUWVId"), &DSMw, &row);
    form->addRow(QStringLiteral("Medewerker die UWV-dossiers controleert:"), row);
    Finish(form);
}

// The dialog's single field is the bound look-up. Its employee list is read anew at each opening,
// because the employee to keep in it depends on the row's current CheckUWVId.
void TFUWVSettings::Opened() {
    OpenEmployees(*QMw, QStringLiteral("CheckUWVId"));
    DSMw.SetDataSet(QMw);
    LCCheckUWV->RefreshList();
}

void TFUWVSettings::Closed() {
    DSMw.SetDataSet(nullptr);
    QMw->Close();
}

// ---------------------------------------------------------------------------------------------

TFUWVJobSettings::TFUWVJobSettings(QWidget* parent) : TFServiceSettings(parent) {
    setObjectName(QStringLiteral("TFUWVJobSettings"));
    setWindowTitle(QStringLiteral("UWV jobcoaching Instellingen"));
    resize(657, 214);
    auto* form = new QFormLayout;
    CBUWVJobImport = ServiceSettingsCheck(this, QStringLiteral("CBUWVJobImport"),
                           QStringLiteral("Importeer gegevens van het UWV Jobcoachportaal"));
    form->addRow(CBUWVJobImport);
    EUWVJobUser = AddEdit(this, QStringLiteral("EUWVJobUser"), QStringLiteral("UWVJobUser"));
    form->addRow(QStringLiteral("Gebruikersnaam:"), EUWVJobUser);
    EUWVJobPw = AddEdit(this, QStringLiteral("EUWVJobPw"), QStringLiteral("UWVJobPw"));
    EUWVJobPw->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Wachtwoord:"), EUWVJobPw);
    // Bound like the text fields, so the start date needs no line in Load or Store.
    DTUWVJobStart = new ui::DBDateEdit(this);
    DTUWVJobStart->setObjectName(QStringLiteral("DTUWVJobStart"));
    DTUWVJobStart->SetDataSource(&DS);
    DTUWVJobStart->SetDataField(QStringLiteral("UWVJobStartDate"));
    DTUWVJobStart->setMaximumWidth(110);
    form->addRow(QStringLiteral("Importeren vanaf datum:"), DTUWVJobStart);
    Finish(form);
}

// Only the import mark is copied by hand; the user name, password and start date reach the row
// through their bindings.
void TFUWVJobSettings::Load() { CBUWVJobImport->setChecked(GetBool(Row(), QStringLiteral("UWVJobImport"))); }
void TFUWVJobSettings::Store() { SetBool(Row(), QStringLiteral("UWVJobImport"), CBUWVJobImport); }
