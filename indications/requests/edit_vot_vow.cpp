// TFEditVOT_VOW: the request line editor: support product, period, volume, unit, frequency or a
// budget only, and the referrer of an allocation-request line.
#include "indications/requests/edit_vot_vow.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "messaging/writer/wmo315_317.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

// Edits one request line in a modal window, on a query row that the caller has opened. Run binds
// the row, shows it, waits for the user and then saves or cancels it. The dates and the referrer
// are bound to the row and write to it directly, while the lists, the volume and the budget box
// hold their choice until SaveRegel copies them. CanAccept tests those pending choices through
// Regel, so Regel and SaveRegel must apply the same rules. The product list is the shared
// FData->QOndersteuning; its filter is narrowed while the window is open and put back by
// CloseRegel.
TFEditVOT_VOW* FEditVOT_VOW = nullptr;

namespace {

// Background for fields that are locked, so they stand out from the ones that can be edited.
const QString kWindow = QStringLiteral("background-color: #e4f0fc;");

TFObj_WMO& EditVotVowWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

// Inactive entries are left out. The item data is the text code or the number, depending on
// byCode, and Position must search with the same kind: ProdCat by text, the unit and frequency by
// number.
void FillCombo(QComboBox* cb, EnumTable table, bool byCode) {
    cb->clear();
    for (const TEnum& e : table)
        if (e.Active) cb->addItem(e.Text.toString(), byCode ? QVariant(e.Code.toString()) : QVariant(e.Enum));
}

// A value that is not in the list falls back to the first entry; an empty list gets no selection.
void Position(QComboBox* cb, const QVariant& v) {
    const int i = cb->findData(v);
    cb->setCurrentIndex(i >= 0 ? i : (cb->count() > 0 ? 0 : -1));
}

}  // namespace

// Builds the controls once, without data; each Run loads a row into them.
TFEditVOT_VOW::TFEditVOT_VOW(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditVOT_VOW"));
    // Names the widget and hands it back with its own type, so creating, naming and assigning fit
    // in one statement.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    PVerwijzer = named(new QWidget(this), "PVerwijzer");
    auto* ver = new QGridLayout(PVerwijzer);
    ver->setContentsMargins(0, 0, 0, 0);
    EVerwijzer = named(new ui::DBEdit(PVerwijzer), "EVerwijzer");
    EVerwijzer->SetDataSource(&DS);
    EVerwijzer->SetDataField(QStringLiteral("Verwijzer"));
    cbVerwijzerType = named(new QComboBox(PVerwijzer), "cbVerwijzerType");
    ver->addWidget(new QLabel(QStringLiteral("Verwijzer:"), PVerwijzer), 0, 0);
    ver->addWidget(EVerwijzer, 0, 1);
    ver->addWidget(new QLabel(QStringLiteral("Type:"), PVerwijzer), 1, 0);
    ver->addWidget(cbVerwijzerType, 1, 1);

    PProduct = named(new QWidget(this), "PProduct");
    auto* prod = new QGridLayout(PProduct);
    prod->setContentsMargins(0, 0, 0, 0);
    PProdCode = named(new QWidget(PProduct), "PProdCode");
    auto* code = new QHBoxLayout(PProdCode);
    code->setContentsMargins(0, 0, 0, 0);
    cbOnderst = named(new QComboBox(PProdCode), "cbOnderst");
    cbOnderst->setMinimumWidth(320);
    EZoek = named(new QLineEdit(PProdCode), "EZoek");
    sbZoek = named(new QToolButton(PProdCode), "sbZoek");
    sbZoek->setText(QStringLiteral("Zoek"));
    code->addWidget(new QLabel(QStringLiteral("Productcode:"), PProdCode));
    code->addWidget(cbOnderst, 1);
    code->addWidget(new QLabel(QStringLiteral("Zoek code:"), PProdCode));
    code->addWidget(EZoek);
    code->addWidget(sbZoek);
    cbVProdCat = named(new QComboBox(PProduct), "cbVProdCat");
    cbJProdCat = named(new QComboBox(PProduct), "cbJProdCat");
    cbVProdCat->setMaxVisibleItems(25);
    cbJProdCat->setMaxVisibleItems(25);
    auto* cats = new QHBoxLayout;
    cats->addWidget(new QLabel(QStringLiteral("Productcategorie:"), PProduct));
    cats->addWidget(cbVProdCat, 1);
    cats->addWidget(cbJProdCat, 1);
    prod->addWidget(PProdCode, 0, 0);
    prod->addLayout(cats, 1, 0);

    PAmount = named(new QWidget(this), "PAmount");
    auto* am = new QGridLayout(PAmount);
    am->setContentsMargins(0, 0, 0, 0);
    EBeginDate = named(new ui::DBDateEdit(PAmount), "EBeginDate");
    EBeginDate->SetDataSource(&DS);
    EBeginDate->SetDataField(QStringLiteral("BeginDate"));
    EEndDate = named(new ui::DBDateEdit(PAmount), "EEndDate");
    EEndDate->SetDataSource(&DS);
    EEndDate->SetDataField(QStringLiteral("EndDate"));
    BOkEndate = named(new QPushButton(QStringLiteral("Vertoon einddatum"), PAmount), "BOkEndate");
    BNokEndDate = named(new QPushButton(QStringLiteral("Verberg einddatum"), PAmount), "BNokEndDate");
    auto* dates = new QHBoxLayout;
    dates->addWidget(EBeginDate);
    dates->addWidget(EEndDate);
    dates->addWidget(BOkEndate);
    dates->addWidget(BNokEndDate);
    LVolume = named(new QLabel(QStringLiteral("Volume:"), PAmount), "LVolume");
    eVolume = named(new QDoubleSpinBox(PAmount), "eVolume");
    // The lower bound keeps negative volumes out at the control itself.
    eVolume->setRange(0, 1e9);
    eVolume->setLocale(ui::DutchLocale());
    eVolume->setGroupSeparatorShown(true);
    PEenheid = named(new QWidget(PAmount), "PEenheid");
    auto* eh = new QHBoxLayout(PEenheid);
    eh->setContentsMargins(0, 0, 0, 0);
    cbEenheid = named(new QComboBox(PEenheid), "cbEenheid");
    cbFrequentie = named(new QComboBox(PEenheid), "cbFrequentie");
    eh->addWidget(new QLabel(QStringLiteral("Eenheid:"), PEenheid));
    eh->addWidget(cbEenheid);
    eh->addWidget(new QLabel(QStringLiteral("Frequentie:"), PEenheid));
    eh->addWidget(cbFrequentie);
    am->addWidget(new QLabel(QStringLiteral("Ingangsdatum / Einddatum:"), PAmount), 0, 0);
    am->addLayout(dates, 0, 1);
    am->addWidget(LVolume, 1, 0);
    am->addWidget(eVolume, 1, 1);
    am->addWidget(PEenheid, 2, 0, 1, 2);

    cbOnlyBudget = named(new QCheckBox(QStringLiteral("Alleen budget invullen"), this), "cbOnlyBudget");
    BInfo = named(new QToolButton(this), "BInfo");
    BInfo->setText(QStringLiteral("?"));
    auto* budget = new QHBoxLayout;
    budget->addWidget(cbOnlyBudget);
    budget->addWidget(BInfo);
    budget->addStretch();

    BOK = named(new QPushButton(QStringLiteral("Accepteren"), this), "BOK");
    BNOK = named(new QPushButton(QStringLiteral("Annuleren"), this), "BNOK");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PVerwijzer);
    layout->addWidget(PProduct);
    layout->addWidget(PAmount);
    layout->addLayout(budget);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBeginDate);
    // Keeps Qt from turning a focused button into the one that Enter presses, so Enter stays with
    // the accept button.
    for (QPushButton* b : {BOkEndate, BNokEndDate, BOK, BNOK}) b->setAutoDefault(false);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // placing a product from code does not run this handler.
    connect(cbOnderst, qOverload<int>(&QComboBox::activated), this,
            [this] { RunGuarded(QStringLiteral("cbOnderstCloseUp"), [this] { cbOnderstCloseUp(); }); });
    connect(sbZoek, &QToolButton::clicked, this, [this] { RunGuarded(QStringLiteral("sbZoekClick"), [this] { sbZoekClick(); }); });
    SetWantsReturn(EZoek);
    EZoek->installEventFilter(this);
    // The clicked signal does not fire on setChecked, which is why ShowRegel calls the handler
    // itself.
    connect(cbOnlyBudget, &QCheckBox::clicked, this, [this] { cbOnlyBudgetClick(); });
    connect(BInfo, &QToolButton::clicked, this, [this] { BInfoClick(); });
    connect(BOkEndate, &QPushButton::clicked, this, [this] { BOkEndateClick(); });
    connect(BNokEndDate, &QPushButton::clicked, this,
            [this] { RunGuarded(QStringLiteral("BNokEndDateClick"), [this] { BNokEndDateClick(); }); });
    // This signal does fire when code moves the list, so the decimals also follow a unit set by
    // Position.
    connect(cbEenheid, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { SetDecimals(); });
    resize(640, 360);
}

// The bound dataset belongs to the caller, so it is let go before the controls disappear. The
// global is cleared only when it points to this window.
TFEditVOT_VOW::~TFEditVOT_VOW() {
    DS.SetDataSet(nullptr);
    if (FEditVOT_VOW == this) FEditVOT_VOW = nullptr;
}

bool TFEditVOT_VOW::eventFilter(QObject* watched, QEvent* event) {
    // Enter released in the search field searches, as the search button does.
    if (watched == EZoek && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded(QStringLiteral("FormKeyUp"), [this] { sbZoekClick(); });
            // The key is reported as handled, so it does not go on to the form or the field.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// --- entry points ----------------------------------------------------------------------------------

bool TFEditVOT_VOW::EditVOT(db::Query& Q, int ClientId, bool Jeugd) { return Run(Q, ClientId, Jeugd, 0); }
// Kind 1 hides the referrer and the budget choice and adds the start date rule of CheckVOWDatum.
bool TFEditVOT_VOW::EditVOW(db::Query& Q, int ClientId, bool Jeugd) { return Run(Q, ClientId, Jeugd, 1); }

// Expects Q open on the line to edit and returns whether the user accepted. Accept is cleared
// first, so the early return and a closed window both count as not accepted.
bool TFEditVOT_VOW::Run(db::Query& Q, int ClientId, bool Jeugd, int Kind) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    QVerzoektw = &Q;
    IsJeugd = Jeugd;
    Verzoek = Kind;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString name = FCvsComProc->GetClientName(ClientId);
    setWindowTitle((Kind == 0 ? QStringLiteral("Verzoek om toewijzing: ") : QStringLiteral("Verzoek om wijziging: ")) + name);
    const bool nieuw = Q.FieldByName(QStringLiteral("Status")).AsInteger() == 2;
    PVerwijzer->setVisible(Kind == 0);
    // The hidden state of this panel is more than looks: FilterOndersteuning, Regel and SaveRegel
    // read it to tell a copied allocation, which keeps its product, from a line whose product is
    // chosen here.
    PProduct->setVisible(Kind == 0 || nieuw);
    // The budget choice belongs to allocation requests only.
    cbOnlyBudget->setVisible(Kind == 0);
    BInfo->setVisible(Kind == 0);
    int h = PAmount->sizeHint().height() + 100;
    if (Kind == 0) h += PVerwijzer->sizeHint().height();
    // Tests isHidden because isVisible is still false for every child until the window itself is
    // shown.
    if (!PProduct->isHidden()) h += PProduct->sizeHint().height();
    resize(width(), h);
    // Must come before ShowRegel, since it binds the row, puts it in edit mode and saves the
    // filter that FilterOndersteuning builds on.
    OpenRegel();
    EEndDate->setVisible(true);
    ShowRegel();
    SetVolumeEnabled();
    ShowModal();
    if (Accept) {
        // The pending choices are only copied here; CloseRegel does the posting. After a Cancel
        // the row is no longer in edit mode, so CloseRegel posts nothing.
        SaveRegel();
    } else if (Q.InEditMode()) {
        Q.Cancel();
    }
    // Runs after a cancel too, because the shared product list must get its filter back.
    CloseRegel();
    return Accept;
}

// --- showing -----------------------------------------------------------------------------------------

void TFEditVOT_VOW::FillLists() {
    // The choices are the same for each line, so the lists are filled once per window.
    if (!fillLists_) return;
    FillCombo(cbVProdCat, Enum_ProdCatWMO, true);
    FillCombo(cbJProdCat, Enum_ProdCatJW, true);
    FillCombo(cbFrequentie, Enum_Frequentie, false);
    FillCombo(cbEenheid, Enum_Eenheid, false);
    FillCombo(cbVerwijzerType, Enum_VerwijzerType, false);
    for (QComboBox* cb : {cbVProdCat, cbJProdCat, cbFrequentie, cbEenheid, cbVerwijzerType}) cb->setCurrentIndex(0);
    fillLists_ = false;
}

void TFEditVOT_VOW::OpenRegel() {
    DS.SetDataSet(QVerzoektw);
    // Setting fields below, such as a replacement product, needs the row in edit mode.
    if (!QVerzoektw->InEditMode()) QVerzoektw->Edit();
    // Kept before the user can change the date; CheckVOWDatum compares the new start date with it.
    openBegin_ = QVerzoektw->FieldByName(QStringLiteral("BeginDate")).AsDate();
    db::Query* list = FData->QOndersteuning;
    if (list && !list->Active()) TFData::ReOpen(*list);
    // The list's own filter, saved to build the age filter on and to restore afterwards.
    Filter = list ? list->Filter() : QString();
}

void TFEditVOT_VOW::ShowRegel() {
    FillLists();
    db::Query& Q = *QVerzoektw;
    ShowProdCat();
    Position(cbEenheid, Q.FieldByName(QStringLiteral("Eenheid")).AsInteger());
    Position(cbFrequentie, Q.FieldByName(QStringLiteral("Frequentie")).AsInteger());
    Position(cbVerwijzerType, Q.FieldByName(QStringLiteral("VerwijzerType")).AsInteger());
    // The decimals come before the value, because the spin box rounds to the decimals it has:
    // 12.75 set with none would become 13.
    SetDecimals();
    eVolume->setValue(Q.FieldByName(QStringLiteral("Volume")).AsFloat());
    // Comes after the volume and the lists, since replacing a missing product may put that
    // product's defaults over them.
    FilterOndersteuning();
    cbOnlyBudget->setChecked(Verzoek == 0 && Q.FieldByName(QStringLiteral("OnlyBudget")).AsInteger() != 0);
    cbOnlyBudgetClick();
}

// Youth and adult care have separate category lists; one is shown and the other hidden, and the
// same choice by IsJeugd returns when the category is checked and saved.
void TFEditVOT_VOW::ShowProdCat() {
    const QString cat = QVerzoektw->FieldByName(QStringLiteral("ProdCat")).AsString();
    cbJProdCat->setVisible(IsJeugd);
    cbVProdCat->setVisible(!IsJeugd);
    Position(IsJeugd ? cbJProdCat : cbVProdCat, cat);
}

void TFEditVOT_VOW::FillProducts() {
    cbOnderst->clear();
    db::Query* list = FData->QOndersteuning;
    if (!list || !list->Active()) return;
    // Walks the shared list itself and leaves it past the last record, so code that needs a
    // product's fields must use Locate or First afterwards. The item data is the product's Ident.
    for (list->First(); !list->Eof(); list->Next())
        cbOnderst->addItem(list->FieldByName(QStringLiteral("Uren_ProdCode")).AsString() + QStringLiteral("  ") +
                               list->FieldByName(QStringLiteral("Beschrijving")).AsString(),
                           list->FieldByName(QStringLiteral("Ident")).AsInteger());
}

// Moves the combo and the shared list together. When either lacks the product it returns false and
// the combo keeps its position.
bool TFEditVOT_VOW::LocateProduct(int oIdent) {
    db::Query* list = FData->QOndersteuning;
    const int i = cbOnderst->findData(oIdent);
    if (i < 0 || !list || !list->Locate(QStringLiteral("Ident"), oIdent)) return false;
    cbOnderst->setCurrentIndex(i);
    return true;
}

void TFEditVOT_VOW::FilterOndersteuning() {
    db::Query* list = FData->QOndersteuning;
    if (!list) return;
    const QString age = IsJeugd ? QStringLiteral("Volwassen=0") : QStringLiteral("Volwassen=1");
    // Starts from the saved filter each time, so the age clauses do not pile up: a saved filter
    // "A=1" becomes "A=1 and Volwassen=0" for youth care.
    list->SetFilter(Filter.isEmpty() ? age : Filter + QStringLiteral(" and ") + age);
    list->SetFiltered(true);
    FillProducts();
    const int o = QVerzoektw->FieldByName(QStringLiteral("o_Ident")).AsInteger();
    // A copied allocation whose product the user cannot see keeps its product.
    if (!LocateProduct(o) && cbOnderst->count() > 0 && !PProduct->isHidden()) {
        // A product that left the list gives way to the first listed one.
        list->First();
        // Index 0 and the list's first record are the same product, since FillProducts adds them
        // in list order.
        cbOnderst->setCurrentIndex(0);
        QVerzoektw->FieldByName(QStringLiteral("o_Ident")).SetAsInteger(list->FieldByName(QStringLiteral("Ident")).AsInteger());
        TakeProductDefaults();
    }
}

// Copies volume, unit, frequency and category from the chosen product, but only when its Standaard
// is set; otherwise the values already entered stay.
void TFEditVOT_VOW::TakeProductDefaults() {
    db::Query* list = FData->QOndersteuning;
    const int o = SelectedProduct();
    if (!list || o <= 0 || !list->Locate(QStringLiteral("Ident"), o)) return;
    if (list->FieldByName(QStringLiteral("Standaard")).AsInteger() == 0) return;
    const double volume = list->FieldByName(QStringLiteral("Volume")).AsFloat();
    QVerzoektw->FieldByName(QStringLiteral("Volume")).SetAsFloat(volume);
    Position(cbEenheid, list->FieldByName(QStringLiteral("Eenheid")).AsInteger());
    Position(cbFrequentie, list->FieldByName(QStringLiteral("Frequentie")).AsInteger());
    Position(IsJeugd ? cbJProdCat : cbVProdCat, list->FieldByName(QStringLiteral("ProdCat")).AsString());
    // The new unit may allow a different number of decimals, so these are set before the volume is
    // shown.
    SetDecimals();
    eVolume->setValue(volume);
}

bool TFEditVOT_VOW::Locked(QWidget* w) const { return !w->isEnabled(); }

// Unit and frequency are open for a line with Status 2 only. The volume is also open for frequency
// 6, unit 83 or a budget: a copied line with frequency 6 can change its volume, while one with
// another frequency, another unit and no budget is locked. It reads the stored row and not the
// lists, so later choices do not alter the locks.
void TFEditVOT_VOW::SetVolumeEnabled() {
    db::Query& Q = *QVerzoektw;
    const bool nieuw = Q.FieldByName(QStringLiteral("Status")).AsInteger() == 2;
    const bool budget = Q.FieldByName(QStringLiteral("OnlyBudget")).AsInteger() != 0;
    const bool volume = nieuw || Q.FieldByName(QStringLiteral("Frequentie")).AsInteger() == 6 ||
                        Q.FieldByName(QStringLiteral("Eenheid")).AsInteger() == 83 || budget;
    cbEenheid->setEnabled(nieuw);
    cbFrequentie->setEnabled(nieuw);
    eVolume->setEnabled(volume);
    for (QWidget* w : std::initializer_list<QWidget*>{cbEenheid, cbFrequentie, eVolume})
        w->setStyleSheet(Locked(w) ? kWindow : QString());
    LVolume->setText(budget ? QStringLiteral("Budget (Euro's):") : QStringLiteral("Volume:"));
    SetDecimals();
}

// Whole volumes for every unit but euros, as the indication dialog takes them: a typed fraction
// is never cut off unseen by the message.
void TFEditVOT_VOW::SetDecimals() {
    // The row's own OnlyBudget is tested as well, because ShowRegel calls this before it has set
    // the checkbox. The checks on QVerzoektw are needed as the signal can also come while no row
    // is bound.
    const bool euros = ChosenEh() == 83 || cbOnlyBudget->isChecked() ||
                       (QVerzoektw && QVerzoektw->Active() && !QVerzoektw->IsEmpty() &&
                        QVerzoektw->FieldByName(QStringLiteral("OnlyBudget")).AsInteger() != 0);
    eVolume->setDecimals(euros ? 2 : 0);
}

// --- choices -----------------------------------------------------------------------------------------

int TFEditVOT_VOW::ChosenEh() const { return cbEenheid->currentIndex() < 0 ? -1 : cbEenheid->currentData().toInt(); }
// No selection gives -1, which Regel and SaveRegel take as a sign to leave the row's value alone.
int TFEditVOT_VOW::ChosenFreq() const {
    return cbFrequentie->currentIndex() < 0 ? -1 : cbFrequentie->currentData().toInt();
}
// No selection gives 0; the callers go on only with a number above 0.
int TFEditVOT_VOW::SelectedProduct() const { return cbOnderst->currentIndex() < 0 ? 0 : cbOnderst->currentData().toInt(); }

void TFEditVOT_VOW::cbOnderstCloseUp() {
    const int o = SelectedProduct();
    if (o <= 0) return;
    // Compared before the field is overwritten. Picking the same product again therefore keeps a
    // volume that the user has typed.
    const bool changed = o != QVerzoektw->FieldByName(QStringLiteral("o_Ident")).AsInteger();
    QVerzoektw->FieldByName(QStringLiteral("o_Ident")).SetAsInteger(o);
    if (FData->QOndersteuning && FData->QOndersteuning->Locate(QStringLiteral("Ident"), o))
        QVerzoektw->FieldByName(QStringLiteral("Ondersteuning"))
            .SetAsString(FData->QOndersteuning->FieldByName(QStringLiteral("Beschrijving")).AsString());
    if (changed) TakeProductDefaults();
}

void TFEditVOT_VOW::sbZoekClick() {
    db::Query* list = FData->QOndersteuning;
    const QString text = EZoek->text();
    if (!list || text.isEmpty() || !list->Active() || list->IsEmpty()) return;
    const int o = SelectedProduct();
    // Puts the shared list on the chosen product, so the search begins there.
    if (o > 0) list->Locate(QStringLiteral("Ident"), o);
    TFCvsComProc::SearchOnStr(*list, QStringLiteral("Uren_ProdCode"), text);
    const int found = list->FieldByName(QStringLiteral("Ident")).AsInteger();
    // Ending on the current product changes nothing, so its defaults are not applied over the
    // user's values.
    if (found == o) return;
    // SearchOnStr stays on the row it started from when nothing matches.
    if (!list->FieldByName(QStringLiteral("Uren_ProdCode")).AsString().contains(text, Qt::CaseInsensitive)) return;
    // Moving the combo from code does not run cbOnderstCloseUp, so the product and its defaults
    // are set here. The description follows in SaveRegel.
    cbOnderst->setCurrentIndex(cbOnderst->findData(found));
    QVerzoektw->FieldByName(QStringLiteral("o_Ident")).SetAsInteger(found);
    TakeProductDefaults();
}

// A budget has no product code, unit or frequency to choose, so those controls disappear; the
// category stays in view.
void TFEditVOT_VOW::cbOnlyBudgetClick() {
    const bool budget = cbOnlyBudget->isChecked();
    PEenheid->setVisible(!budget);
    PProdCode->setVisible(!budget);
    SetDecimals();
}

void TFEditVOT_VOW::BInfoClick() { FMess->Message(QStringLiteral("Bij een generieke indicatie alleen een budget invullen."), 2); }

void TFEditVOT_VOW::BOkEndateClick() { EEndDate->setVisible(true); }

// The date is emptied along with hiding it, so no end date is stored that the user cannot see.
void TFEditVOT_VOW::BNokEndDateClick() {
    EEndDate->setVisible(false);
    QVerzoektw->FieldByName(QStringLiteral("EndDate")).SetAsDate(db::NoDate());
}

// --- accepting -----------------------------------------------------------------------------------------

bool TFEditVOT_VOW::CanAccept() {
    // Brings an edit still open in a control into the row first; the dates read below could
    // otherwise be the old ones.
    if (!CommitEdits()) return false;
    const bool budget = Verzoek == 0 && cbOnlyBudget->isChecked();
    // With a budget the lists are hidden and their positions mean nothing, so the fixed pair of
    // unit 83 and frequency 6 is checked, the same that SaveRegel stores.
    const int eh = budget ? 83 : ChosenEh();
    const int freq = budget ? 6 : ChosenFreq();
    const QDate b = QVerzoektw->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate e = QVerzoektw->FieldByName(QStringLiteral("EndDate")).AsDate();
    if (!EditVotVowWmo().IsValidToewijzing(eh, freq, b, e)) return false;
    // The checks stop at the first that fails, so the user gets the messages of one check at a
    // time.
    if (Verzoek == 1 && !CheckVOWDatum(freq)) return false;
    return CheckStandaard(budget);
}

// Builds the line as it would be saved without touching the row: a copy of the row with the
// pending choices laid over it. A rule changed here must change in SaveRegel as well, or the check
// judges something other than what is stored.
TWMOVerzoekRegel TFEditVOT_VOW::Regel(bool Budget) const {
    TWMOVerzoekRegel r = TWMOVerzoekRegel::Of(*QVerzoektw);
    r.Volume = db::Currency::FromDouble(eVolume->value());
    if (Budget) {
        r.ProdCode.clear();
        r.Frequentie = 6;
        r.Eenheid = 83;
        r.OnlyBudget = true;
    } else if (!PProduct->isHidden()) {
        // A copy of a current allocation keeps its product and budget; any other line takes the
        // product and the lists' choices.
        db::Query* list = FData->QOndersteuning;
        // When the product is not in the list, the code already in the row stays.
        if (const int o = SelectedProduct(); list && o > 0 && list->Locate(QStringLiteral("Ident"), o))
            r.ProdCode = list->FieldByName(QStringLiteral("Uren_ProdCode")).AsString().trimmed();
        if (ChosenFreq() >= 0) r.Frequentie = ChosenFreq();
        if (ChosenEh() >= 0) r.Eenheid = ChosenEh();
        r.OnlyBudget = false;
    }
    if (Verzoek == 0 && cbVerwijzerType->currentIndex() >= 0) r.VerwijzerType = cbVerwijzerType->currentData().toInt();
    QComboBox* cat = IsJeugd ? cbJProdCat : cbVProdCat;
    if (!PProduct->isHidden() && cat->currentIndex() >= 0) r.ProdCat = cat->currentData().toString();
    return r;
}

bool TFEditVOT_VOW::CheckStandaard(bool Budget) {
    using Veld = TWMOVerzoekRegel::Veld;
    using Soort = TWMOVerzoekRegel::Soort;
    const int status = QVerzoektw->FieldByName(QStringLiteral("Status")).AsInteger();
    // Verzoek 0 is checked as requested. A change request is checked as new when its Status is 2,
    // and otherwise as an allocation to be changed.
    const Soort kind = Verzoek == 0 ? Soort::Aangevraagd : status == 2 ? Soort::Nieuw : Soort::TeWijzigen;
    QStringList texts;
    QWidget* focus = nullptr;
    for (const TWMOVerzoekRegel::Probleem& p : Regel(Budget).Problemen(kind)) {
        // The reference and the allocation number are the request window's, not this editor's.
        if (p.veld == Veld::Referentie || p.veld == Veld::ToewijzingNummer) continue;
        // Makes a sentence of each problem: "abc" becomes "Abc.".
        texts << p.tekst.left(1).toUpper() + p.tekst.mid(1) + QLatin1Char('.');
        // The first problem that is reported decides the focus; the loop goes on to collect the
        // other texts for one message.
        if (focus) continue;
        switch (p.veld) {
            case Veld::ProdCat: focus = IsJeugd ? cbJProdCat : cbVProdCat; break;
            case Veld::ProdCode: focus = cbOnderst; break;
            case Veld::Budget: focus = cbOnlyBudget; break;
            case Veld::Volume: focus = eVolume; break;
            case Veld::BeginDate: focus = EBeginDate; break;
            // A hidden date field cannot take the focus, so the button that shows it gets it.
            case Veld::EndDate: focus = EEndDate->isHidden() ? static_cast<QWidget*>(BOkEndate) : EEndDate; break;
            case Veld::Eenheid: focus = cbEenheid; break;
            case Veld::Frequentie: focus = cbFrequentie; break;
            case Veld::Verwijzer: focus = EVerwijzer; break;
            default: break;
        }
    }
    if (texts.isEmpty()) return true;
    FMess->Message(texts.join(QLatin1Char('\n')), 1);
    // The control may be hidden or locked for this kind of line, such as the volume of a copied
    // allocation; then the focus stays where it is.
    if (focus && focus->isVisibleTo(this) && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TFEditVOT_VOW::CheckVOWDatum(int Frequentie) {
    const QDate b = QVerzoektw->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate e = QVerzoektw->FieldByName(QStringLiteral("EndDate")).AsDate();
    if (Frequentie != 6) {
        // Today itself passes, and so does a start date equal to the end date.
        if (b < QDate::currentDate() || b > e) {
            FMess->Message(QStringLiteral("De begindatum moet in de toekomst liggen, maar niet na de einddatum!"), 1);
            return false;
        }
    } else if (b != openBegin_) {
        // With frequency 6 the start date may not move at all: it must equal the date the line had
        // when the window opened.
        FMess->Message(
            QStringLiteral("Als de frequentie=looptijd is dan moet de begindatum gelijk zijn aan de orginele begindatum!"), 1);
        return false;
    }
    return true;
}

// Copies the pending choices into the row, in three cases: budget only, a copied allocation, or a
// line with its own product.
void TFEditVOT_VOW::SaveRegel() {
    db::Query& Q = *QVerzoektw;
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("Volume")).SetAsFloat(eVolume->value());
    if (Verzoek == 0 && cbOnlyBudget->isChecked()) {
        // A budget line carries no product code; a fixed description, unit and frequency take the
        // place of the choices.
        Q.FieldByName(QStringLiteral("ProdCode")).SetAsString(QString());
        Q.FieldByName(QStringLiteral("Ondersteuning")).SetAsString(QStringLiteral("Generieke Indicatie"));
        Q.FieldByName(QStringLiteral("Frequentie")).SetAsInteger(6);
        Q.FieldByName(QStringLiteral("Eenheid")).SetAsInteger(83);
        Q.FieldByName(QStringLiteral("OnlyBudget")).SetAsInteger(1);
    } else if (PProduct->isHidden()) {
        // A copy of a current allocation: only its period and volume can change here, so its
        // product and a budget stay what the allocation has.
    } else {
        db::Query* list = FData->QOndersteuning;
        const int o = SelectedProduct();
        // Product code, description and o_Ident are written together, or not at all when the
        // product cannot be found, so they keep describing one product.
        if (list && o > 0 && list->Locate(QStringLiteral("Ident"), o)) {
            Q.FieldByName(QStringLiteral("ProdCode")).SetAsString(list->FieldByName(QStringLiteral("Uren_ProdCode")).AsString());
            Q.FieldByName(QStringLiteral("Ondersteuning")).SetAsString(list->FieldByName(QStringLiteral("Beschrijving")).AsString());
            Q.FieldByName(QStringLiteral("o_Ident")).SetAsInteger(o);
        }
        if (ChosenFreq() >= 0) Q.FieldByName(QStringLiteral("Frequentie")).SetAsInteger(ChosenFreq());
        if (ChosenEh() >= 0) Q.FieldByName(QStringLiteral("Eenheid")).SetAsInteger(ChosenEh());
        // Clears the mark of a line that was a budget before and now has a product.
        Q.FieldByName(QStringLiteral("OnlyBudget")).SetAsInteger(0);
    }
    if (Verzoek == 0 && cbVerwijzerType->currentIndex() >= 0)
        Q.FieldByName(QStringLiteral("VerwijzerType")).SetAsInteger(cbVerwijzerType->currentData().toInt());
    QComboBox* cat = IsJeugd ? cbJProdCat : cbVProdCat;
    // Applies to a budget line too, since the category stays visible there.
    if (!PProduct->isHidden() && cat->currentIndex() >= 0)
        Q.FieldByName(QStringLiteral("ProdCat")).SetAsString(cat->currentData().toString());
}

// Posts what is open, warns about the dates, restores the shared list and lets the row go. The
// query itself stays open for the caller.
void TFEditVOT_VOW::CloseRegel() {
    db::Query& Q = *QVerzoektw;
    try {
        if (Q.InEditMode()) Q.Post();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFEditVOT_VOW.CloseRegel>: ") + QString::fromUtf8(e.what()));
        // A failed post leaves the row in edit mode, so the changes are dropped before the user is
        // told.
        if (Q.InEditMode()) Q.Cancel();
        FMess->Message(QStringLiteral("De wijzigingen zijn niet opgeslagen."), 1);
    }
    if (!Q.IsEmpty()) {
        const QDate e = Q.FieldByName(QStringLiteral("EndDate")).AsDate();
        // Only a warning: the row has been dealt with by now. Equal dates are reported too, and a
        // line without an end date is skipped.
        if (e != db::NoDate() && Q.FieldByName(QStringLiteral("BeginDate")).AsDate() >= e)
            FMess->Message(QStringLiteral("Waarschuwing: De begindatum is groter of gelijk aan de einddatum!"), 3);
    }
    if (db::Query* list = FData->QOndersteuning) {
        // Other users of the shared list must not be left with the age clause of this window.
        list->SetFilter(Filter);
        list->SetFiltered(true);
    }
    // The controls are unbound before the pointer is dropped, so they do not stay tied to a query
    // that the caller may close or free.
    DS.SetDataSet(nullptr);
    QVerzoektw = nullptr;
}
