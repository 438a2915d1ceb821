// TFEditOnderst: the editor of one support product.
#include "indications/ondersteuning_edit.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Edits one support product in a modal window and marks products as deleted. The text boxes are
// bound to the row through DS, while the lists and check boxes are not: Load fills them from the
// row and Store writes them back. Edit ties this together: attach, load, open the row for editing,
// show the window, then either store and save or cancel. Insert creates a row and runs the same
// Edit on it. Delete skips the window and only changes two flags. A new control without a data
// source therefore needs a line in both Load and Store.
TFEditOnderst* FEditOnderst = nullptr;

namespace {

// Without FEnum a default-constructed table stands in, so the form can be built and filled before
// the global exists. It is static because callers get a reference.
const TFEnum& OndersteuningEditEnums() {
    static const TFEnum e;
    return FEnum ? *FEnum : e;
}

db::Field& OndersteuningEditF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

// A list shows the stored value's entry; a value without one (an old unit or frequency) is
// marked, so that storing keeps it unless the user picks an entry.
const char* const kKeep = "keepStoredValue";

// Puts a stored value into a list and remembers whether it was found. EnumToActIndex still gives
// an index for an unknown value, so the list alone can't tell a real match from a substitute; the
// property records that for StoreEnum.
void ShowEnum(QComboBox* list, EnumTable table, int value) {
    bool found = false;
    list->setCurrentIndex(OndersteuningEditEnums().EnumToActIndex(table, value, &found));
    list->setProperty(kKeep, !found);
}

// Leaves the field alone while the list is marked as showing an unknown value. For example, a unit
// that is no longer in the list survives opening the window, changing the name and accepting. A
// list without the property counts as unmarked and is stored.
void StoreEnum(db::Field& field, QComboBox* list, EnumTable table) {
    if (list->property(kKeep).toBool()) return;
    field.SetAsInteger(OndersteuningEditEnums().IndexToEnum(table, list->currentIndex()));
}

}  // namespace

TFEditOnderst::TFEditOnderst(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditOnderst"));
    setWindowTitle(QStringLiteral("Ondersteuning"));
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    // The list holds the entries that FillActEnum supplies, so its index is a position and not the
    // stored value. Load and Store have to translate through the same table.
    auto combo = [this](const char* name, EnumTable table) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        OndersteuningEditEnums().FillActEnum(table, c);
        return c;
    };
    auto check = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    EBeschrijving = edit("EBeschrijving", "Beschrijving");
    EBeschrijving->setMinimumWidth(320);
    EProdCode = edit("EProdCode", "Uren_ProdCode");
    EProdCode->setMaximumWidth(120);
    cbNiveau = combo("cbNiveau", LstNiveau);
    cbDienst = new QComboBox(this);
    cbDienst->setObjectName(QStringLiteral("cbDienst"));
    cbDienst->addItems({QStringLiteral("OZL"), QStringLiteral("OMD")});
    cbActive = check("cbActive", "In gebruik als indicatie");
    cbReisTijd = check("cbReisTijd", "Reistijd meenemen in declaratie");
    cbIndirect = check("cbIndirect", "Indirectetijd meenemen in declaratie");
    cbStandaard = check("cbStandaard", "Standaard waarden VOT/VOW");
    BInfo = new QPushButton(QStringLiteral("?"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setMaximumWidth(30);
    // Keeps the button out of the Tab order, so keyboard entry runs from field to field without
    // stopping here.
    BInfo->setFocusPolicy(Qt::NoFocus);
    connect(BInfo, &QPushButton::clicked, this, [] { FMess->Message(InfoText, 2); });

    gbStandaard = new QGroupBox(QStringLiteral("Standaard waarden"), this);
    gbStandaard->setObjectName(QStringLiteral("gbStandaard"));
    // Two lists serve the single field ProdCat, one per age group. UpdateVisibility shows the one
    // that fits cbLeeftijd, and Store reads that same one.
    cbProdCatWMO = combo("cbProdCatWMO", LstProductCatWMO);
    cbProdCatJW = combo("cbProdCatJW", LstProductCatJW);
    EVolume = edit("EVolume", "Volume");
    EVolume->setMaximumWidth(80);
    cbEenheid = combo("cbEenheid", LstEenheid);
    cbFrequentie = combo("cbFrequentie", LstFrequentie);
    auto* cats = new QHBoxLayout;
    cats->setContentsMargins(0, 0, 0, 0);
    cats->addWidget(cbProdCatWMO, 1);
    cats->addWidget(cbProdCatJW, 1);
    auto* std = new QFormLayout(gbStandaard);
    std->addRow(QStringLiteral("Productcategorie:"), cats);
    std->addRow(QStringLiteral("Volume:"), EVolume);
    std->addRow(QStringLiteral("Eenheid:"), cbEenheid);
    std->addRow(QStringLiteral("Frequentie:"), cbFrequentie);

    cbLeeftijd = new QComboBox(this);
    cbLeeftijd->setObjectName(QStringLiteral("cbLeeftijd"));
    cbLeeftijd->addItems({QStringLiteral("Jeugd"), QStringLiteral("Volwassen")});

    auto* standaard = new QHBoxLayout;
    standaard->addWidget(cbStandaard);
    standaard->addWidget(BInfo);
    standaard->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ondersteuning:"), EBeschrijving);
    form->addRow(QStringLiteral("Productcode:"), EProdCode);
    form->addRow(QStringLiteral("Niveau:"), cbNiveau);
    form->addRow(QStringLiteral("Dienst:"), cbDienst);
    form->addRow(QString(), cbActive);
    form->addRow(QString(), cbReisTijd);
    form->addRow(QString(), cbIndirect);
    form->addRow(QString(), standaard);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gbStandaard);
    auto* age = new QFormLayout;
    age->addRow(QStringLiteral("Leeftijd:"), cbLeeftijd);
    layout->addLayout(age);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBeschrijving);
    // Enter on the age choice accepts; elsewhere it moves on.
    SetLastControl(cbLeeftijd);

    // The activated signal comes only from a choice by the user, also when the same entry is
    // picked again. Filling the list in Load therefore leaves the mark as ShowEnum set it. The
    // category lists have no mark and are not part of this loop.
    for (QComboBox* list : {cbNiveau, cbEenheid, cbFrequentie})
        connect(list, &QComboBox::activated, this, [list] { list->setProperty(kKeep, false); });
    // These two signals also fire when Load changes the controls. Load still calls
    // UpdateVisibility itself, because no signal comes when the new value equals the old one.
    connect(cbStandaard, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(cbLeeftijd, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
}

QString TFEditOnderst::DeleteQuestion(const QString& beschrijving) {
    return QStringLiteral("Ondersteuning \"%1\" verwijderen?").arg(beschrijving);
}

// Accept is cleared first, so an early return can't leave the result of a previous session behind.
// IndType is set before the editor runs, and the result of Edit tells InsertRow whether the user
// kept the row.
bool TFEditOnderst::Insert(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active()) return false;
    return editdlg::InsertRow(
        Q, [](db::Dataset& q) { OndersteuningEditF(q, "IndType").SetAsInteger(1); }, [&] { return Edit(Q); });
}

void TFEditOnderst::Load(db::Dataset& Q) {
    const TFEnum& e = OndersteuningEditEnums();
    ShowEnum(cbNiveau, LstNiveau, OndersteuningEditF(Q, "Niveau").AsInteger());
    ShowEnum(cbEenheid, LstEenheid, OndersteuningEditF(Q, "Eenheid").AsInteger());
    ShowEnum(cbFrequentie, LstFrequentie, OndersteuningEditF(Q, "Frequentie").AsInteger());
    const QString cat = OndersteuningEditF(Q, "ProdCat").AsString();
    const bool adult = OndersteuningEditF(Q, "Volwassen").AsInteger() != 0;
    // ProdCat is looked up only in the table of the row's own age group. The other list goes to
    // its first entry, which is what the user sees after switching the age.
    cbProdCatWMO->setCurrentIndex(adult ? e.CodeToActIndex(LstProductCatWMO, cat) : 0);
    cbProdCatJW->setCurrentIndex(adult ? 0 : e.CodeToActIndex(LstProductCatJW, cat));
    cbActive->setChecked(OndersteuningEditF(Q, "Active").AsInteger() != 0);
    cbReisTijd->setChecked(OndersteuningEditF(Q, "ReisTijdDeclareren").AsInteger() != 0);
    cbIndirect->setChecked(OndersteuningEditF(Q, "IndirecteTijdDecl").AsInteger() != 0);
    cbStandaard->setChecked(OndersteuningEditF(Q, "Standaard").AsInteger() != 0);
    cbDienst->setCurrentIndex(OndersteuningEditF(Q, "Product").AsInteger() != 0 ? 1 : 0);
    cbLeeftijd->setCurrentIndex(adult ? 1 : 0);
    UpdateVisibility();
}

void TFEditOnderst::UpdateVisibility() {
    gbStandaard->setVisible(cbStandaard->isChecked());
    const bool adult = cbLeeftijd->currentIndex() == 1;
    cbProdCatWMO->setVisible(adult);
    cbProdCatJW->setVisible(!adult);
}

// Copies the unbound controls into the row. It needs the row in edit mode, which Edit takes care
// of before showing the window.
void TFEditOnderst::Store(db::Dataset& Q) {
    const TFEnum& e = OndersteuningEditEnums();
    OndersteuningEditF(Q, "Active").SetAsInteger(cbActive->isChecked() ? 1 : 0);
    OndersteuningEditF(Q, "ReisTijdDeclareren").SetAsInteger(cbReisTijd->isChecked() ? 1 : 0);
    OndersteuningEditF(Q, "IndirecteTijdDecl").SetAsInteger(cbIndirect->isChecked() ? 1 : 0);
    OndersteuningEditF(Q, "Standaard").SetAsInteger(cbStandaard->isChecked() ? 1 : 0);
    // The list index is not the stored value: OZL (index 0) is stored as 0 and OMD (index 1) as 6.
    // Load treats any value other than 0 as OMD.
    OndersteuningEditF(Q, "Product").SetAsInteger(cbDienst->currentIndex() == 1 ? 6 : 0);
    // The defaults are stored from their lists also while their group is hidden.
    StoreEnum(OndersteuningEditF(Q, "Niveau"), cbNiveau, LstNiveau);
    StoreEnum(OndersteuningEditF(Q, "Frequentie"), cbFrequentie, LstFrequentie);
    StoreEnum(OndersteuningEditF(Q, "Eenheid"), cbEenheid, LstEenheid);
    const int adult = cbLeeftijd->currentIndex() == 1 ? 1 : 0;
    OndersteuningEditF(Q, "Volwassen").SetAsInteger(adult);
    // The code comes from the list of the chosen age group, so it has to match the Volwassen value
    // written just before. A choice made in the hidden list is dropped.
    OndersteuningEditF(Q, "ProdCat").SetAsString(adult ? e.GetActCode(LstProductCatWMO, cbProdCatWMO->currentIndex())
                                      : e.GetActCode(LstProductCatJW, cbProdCatJW->currentIndex()));
}

// A name of only spaces counts as empty. The name is read from the row, since EBeschrijving is
// bound to it; without a dataset there is nothing to check. On refusal the focus goes to the name
// box.
bool TFEditOnderst::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (q && OndersteuningEditF(*q, "Beschrijving").AsString().trimmed().isEmpty()) {
        FMess->Message(NameRequired, 0);
        EBeschrijving->setFocus();
        return false;
    }
    return true;
}

bool TFEditOnderst::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A local object, so it lasts until Edit returns by any of the paths below.
    editdlg::Attach attach(DS, Q);
    Load(Q);
    // The row is opened for editing before the window shows, so what the bound boxes change can be
    // discarded with one Cancel.
    Q.Edit();
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    Store(Q);
    // A refused save returns false without a refresh, and Insert passes that result on to
    // InsertRow.
    if (!editdlg::Save(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}

// False covers an empty list, a declined question and a refused save alike; callers can't tell
// them apart.
bool TFEditOnderst::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(DeleteQuestion(OndersteuningEditF(Q, "Beschrijving").AsString()))) return false;
    // The row stays: indications and declarations still name the product.
    Q.Edit();
    OndersteuningEditF(Q, "Deleted").SetAsInteger(1);
    OndersteuningEditF(Q, "Active").SetAsInteger(0);
    if (!editdlg::Save(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}
