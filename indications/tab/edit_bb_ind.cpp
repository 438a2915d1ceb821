// TFEditBBInd: the OZL bandwidth indication view and what it writes back on "Accepteren".
#include "indications/tab/edit_bb_ind.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Shows one indication row in a modal dialog with disabled fields and writes the shown and derived
// values back on acceptance. ShowInd sets the order: OpenData binds the row and opens the lists,
// LoadFields fills the controls, StoreFields copies them back and FinishEdit saves. The helpers
// lean on row_ and on the current record of the shared support-product list, both set by OpenData,
// so that step has to come first. Loading can already change the row, which is why it is in edit
// mode before the dialog appears.
TFEditBBInd* FEditBBInd = nullptr;

namespace {

const QString kEditBbIndIdent = QStringLiteral("Ident");
const QString kWarning = QStringLiteral("Waarschuwing: De begindatum is groter of gelijk aan de einddatum!");

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* EditBbIndNamed(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QDateEdit* EditBbIndDateEdit(QWidget* parent, const char* name) {
    auto* e = EditBbIndNamed(new QDateEdit(parent), name);
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// The code is kept as item data, so LoadFields can find an entry with findData and StoreFields can
// write the code back. An inactive entry is not in the list, and a row that still holds its code
// shows no selection.
void EditBbIndFillCombo(QComboBox* cb, EnumTable table) {
    cb->clear();
    for (const TEnum& e : table)
        if (e.Active) cb->addItem(e.Text.toString(), e.Code.toString());
}

TFObj_WMO& EditBbIndWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

// The shared support-product list shows every product while the view is open and gets its
// filter back afterwards, also when the view fails.
class UnfilteredOnderst {
public:
    // Only the filtered flag is switched off here; the text and the flag are both remembered for
    // the destructor. A null query makes the constructor and the destructor do nothing.
    explicit UnfilteredOnderst(db::Query* q) : q_(q) {
        if (!q_) return;
        filter_ = q_->Filter();
        filtered_ = q_->Filtered();
        q_->SetFiltered(false);
    }
    ~UnfilteredOnderst() {
        if (!q_) return;
        // The text goes back before the flag, so filtering is not switched on while another text
        // is still set.
        q_->SetFilter(filter_);
        q_->SetFiltered(filtered_);
    }
    // A copy would put the filter back a second time, at the end of its own life.
    UnfilteredOnderst(const UnfilteredOnderst&) = delete;
    UnfilteredOnderst& operator=(const UnfilteredOnderst&) = delete;

private:
    db::Query* q_;
    QString filter_;
    bool filtered_ = false;
};

}  // namespace

TFEditBBInd::TFEditBBInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditBBInd"));
    setWindowTitle(QStringLiteral("ZIN Indicatie"));
    // Enter does nothing here: the fields are for reading.
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    QBandbreedte = new db::Query(this);
    QBandbreedte->setObjectName(QStringLiteral("QBandbreedte"));

    PFields = EditBbIndNamed(new QWidget(this), "PFields");
    cbOpdr = EditBbIndNamed(new QComboBox(PFields), "cbOpdr");
    eBeschikking = EditBbIndNamed(new QLineEdit(PFields), "eBeschikking");
    eToewijzing = EditBbIndNamed(new QLineEdit(PFields), "eToewijzing");
    eProdCode = EditBbIndNamed(new QLineEdit(PFields), "eProdCode");
    cbOnderst = EditBbIndNamed(new QComboBox(PFields), "cbOnderst");
    cbVProdCat = EditBbIndNamed(new QComboBox(PFields), "cbVProdCat");
    cbjProdCat = EditBbIndNamed(new QComboBox(PFields), "cbjProdCat");
    EBeginDate = EditBbIndDateEdit(PFields, "EBeginDate");
    EEndDate = EditBbIndDateEdit(PFields, "EEndDate");
    rbUren = EditBbIndNamed(new QRadioButton(QStringLiteral("Uren"), PFields), "rbUren");
    rbBandbreedte = EditBbIndNamed(new QRadioButton(QStringLiteral("Bandbreedte"), PFields), "rbBandbreedte");
    // The ids follow the UrenBB values that LoadFields and StoreFields use: 1 for a bandwidth, 0
    // for hours.
    auto* urenBB = new QButtonGroup(this);
    urenBB->addButton(rbUren, 0);
    urenBB->addButton(rbBandbreedte, 1);
    FrUren = EditBbIndNamed(new TFrEditTime(PFields), "FrUren");
    PBandbreedte = EditBbIndNamed(new QGroupBox(QStringLiteral("Bandbreedte"), PFields), "PBandbreedte");
    cbBandbreedte = EditBbIndNamed(new QComboBox(PBandbreedte), "cbBandbreedte");
    rbPerWeek = EditBbIndNamed(new QRadioButton(QStringLiteral("Per week"), PBandbreedte), "rbPerWeek");
    rbPer4Weken = EditBbIndNamed(new QRadioButton(QStringLiteral("Per 4 weken"), PBandbreedte), "rbPer4Weken");
    auto* weken = new QButtonGroup(this);
    weken->addButton(rbPerWeek, 1);
    weken->addButton(rbPer4Weken, 4);
    // The tariff labels are children of the dialog and not of PFields, so disabling PFields in
    // ShowInd does not grey them out.
    LUurtarief = EditBbIndNamed(new QLabel(QStringLiteral("Uurtarief:"), this), "LUurtarief");
    EUurtarief = EditBbIndNamed(new QLabel(this), "EUurtarief");
    EUurtarief->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* cat = new QHBoxLayout;
    cat->addWidget(cbVProdCat);
    cat->addWidget(cbjProdCat);
    auto* kind = new QHBoxLayout;
    kind->addWidget(rbUren);
    kind->addWidget(rbBandbreedte);
    kind->addStretch();
    auto* bbLayout = new QFormLayout(PBandbreedte);
    bbLayout->addRow(QStringLiteral("Bandbreedte:"), cbBandbreedte);
    auto* decl = new QHBoxLayout;
    decl->addWidget(rbPerWeek);
    decl->addWidget(rbPer4Weken);
    decl->addStretch();
    bbLayout->addRow(QStringLiteral("Declareren:"), decl);
    auto* form = new QFormLayout(PFields);
    form->addRow(QStringLiteral("Opdrachtgever:"), cbOpdr);
    form->addRow(QStringLiteral("Beschikkingsnummer:"), eBeschikking);
    form->addRow(QStringLiteral("Toewijzingsnummer:"), eToewijzing);
    form->addRow(QStringLiteral("Productcode:"), eProdCode);
    form->addRow(QStringLiteral("Ondersteuning:"), cbOnderst);
    form->addRow(QStringLiteral("Productcategorie:"), cat);
    form->addRow(QStringLiteral("Begindatum:"), EBeginDate);
    form->addRow(QStringLiteral("Einddatum:"), EEndDate);
    form->addRow(QStringLiteral("Indicatie in:"), kind);
    form->addRow(QStringLiteral("Uren per week:"), FrUren);
    form->addRow(PBandbreedte);
    auto* tarief = new QHBoxLayout;
    tarief->addStretch();
    tarief->addWidget(LUurtarief);
    tarief->addWidget(EUurtarief);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PFields);
    layout->addLayout(tarief);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

TFEditBBInd::~TFEditBBInd() = default;

// Returns without showing anything when the list is closed or empty or there is no data module.
// The local guards below undo their changes in reverse order on each way out: the row is unbound
// first, then the product filter returns, and the fields are enabled last.
void TFEditBBInd::ShowInd(db::Query& Q) {
    if (!Q.Active() || Q.IsEmpty() || !FData) return;
    PFields->setEnabled(false);
    // The dialog outlives this call, so the fields must not stay disabled after it, also when a
    // later step throws.
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{PFields};
    Actual = true;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle((Actual ? QStringLiteral("OZL indicatie") : QStringLiteral("OZL indicatie (historie)")) +
                   QStringLiteral(" Client: ") +
                   FCvsComProc->GetClientName(Q.FieldByName(QStringLiteral("Client_Id")).AsInteger()));
    // Has to stand before OpenData, which fills cbOnderst from this list and looks up the row's
    // product in it. With a filter on, the product could be missing; SupportType would then give 0
    // and the combo would have no selection.
    UnfilteredOnderst unfiltered(FData->QOndersteuning);
    // Runs after FinishEdit, which still needs the row. With row_ null again, SupportType, Adult
    // and UurTarief return their defaults instead of reading a caller's list that may be gone by
    // then.
    struct Unbind {
        TFEditBBInd* f;
        ~Unbind() {
            f->QBandbreedte->Close();
            f->row_ = nullptr;
        }
    } unbind{this};
    OpenData(Q);
    LoadFields();
    // PFields was disabled above, so within this call the focus goes to BOK; a disabled field
    // could not take it.
    SetFirstControl(PFields->isEnabled() ? static_cast<QWidget*>(eBeschikking) : static_cast<QWidget*>(BOK));
    ShowModal();
    // Cancelling also drops the BB_Ident that FillBandbreedtes may have put in the row during
    // loading.
    if (Accept)
        StoreFields();
    else if (Q.InEditMode())
        Q.Cancel();
    // Runs after both answers. After a cancel the row is normally out of edit mode, so nothing is
    // saved and only the check of the dates is left.
    FinishEdit(Q);
}

void TFEditBBInd::OpenData(db::Query& Q) {
    row_ = &Q;
    // Edit mode is needed before the fields are loaded, because FillBandbreedtes may replace
    // BB_Ident in the row.
    if (!Q.InEditMode()) Q.Edit();
    QBandbreedte->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QBandbreedte,
                  QStringLiteral("select Ident, bb_Beschrijving, Type from bandbreedtes order by Ident"));
    cbOpdr->clear();
    if (db::Query* o = FData->QOpdr) {
        FData->SetSQL(*o, o->SQL());
        for (o->First(); o->Active() && !o->Eof(); o->Next())
            cbOpdr->addItem(o->FieldByName(QStringLiteral("Naam")).AsString(), o->FieldByName(kEditBbIndIdent).AsInteger());
    }
    cbOnderst->clear();
    if (db::Query* s = FData->QOndersteuning) {
        FData->SetSQL(*s, s->SQL());
        for (s->First(); s->Active() && !s->Eof(); s->Next())
            cbOnderst->addItem(s->FieldByName(QStringLiteral("Beschrijving")).AsString(), s->FieldByName(kEditBbIndIdent).AsInteger());
        // The loop above left the list at its end. SupportType and Adult read the current record,
        // so the list has to go back to the row's product here.
        if (s->Active()) s->Locate(kEditBbIndIdent, Q.FieldByName(QStringLiteral("O_Ident")).AsInteger());
    }
}

// The category lists come from fixed tables, so they are filled on the first load only and kept
// for the following rows.
void TFEditBBInd::FillLists() {
    if (!fillLists_) return;
    EditBbIndFillCombo(cbVProdCat, Enum_ProdCatWMO);
    EditBbIndFillCombo(cbjProdCat, Enum_ProdCatJW);
    fillLists_ = false;
}

// The support product's values come from the shared list, positioned on the row's product.
int TFEditBBInd::SupportType() const {
    db::Query* s = FData ? FData->QOndersteuning : nullptr;
    if (!row_ || !s || !s->Active() || s->IsEmpty()) return 0;
    // Locate may have found no such product, leaving the list on another record. Comparing the
    // idents keeps the type of a different product from being used; the answer is then 0.
    if (s->FieldByName(kEditBbIndIdent).AsInteger() != row_->FieldByName(QStringLiteral("O_Ident")).AsInteger()) return 0;
    const db::Field* type = s->FindField(QStringLiteral("Type"));
    return type ? type->AsInteger() : 0;
}

// The product's own Volwassen decides when the shared list stands on the row's product; otherwise
// the row's Volwassen does. Without a bound row the answer is false.
bool TFEditBBInd::Adult() const {
    db::Query* s = FData ? FData->QOndersteuning : nullptr;
    if (row_ && s && s->Active() && !s->IsEmpty() &&
        s->FieldByName(kEditBbIndIdent).AsInteger() == row_->FieldByName(QStringLiteral("O_Ident")).AsInteger())
        return s->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
    return row_ && row_->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
}

// Rebuilds the bandwidth list for one type of support and selects the row's bandwidth in it. Needs
// a bound row in edit mode, since it may write BB_Ident; LoadFields calls it for rows in hours
// too, where the list is merely hidden.
void TFEditBBInd::FillBandbreedtes(int Type) {
    db::Query& Q = *row_;
    cbBandbreedte->clear();
    for (QBandbreedte->First(); QBandbreedte->Active() && !QBandbreedte->Eof(); QBandbreedte->Next())
        if (QBandbreedte->FieldByName(QStringLiteral("Type")).AsInteger() == Type)
            cbBandbreedte->addItem(QBandbreedte->FieldByName(QStringLiteral("bb_Beschrijving")).AsString(),
                                   QBandbreedte->FieldByName(kEditBbIndIdent).AsInteger());
    LastType = Type;
    // A bandwidth of another type of support gives way to the first one of the product's type.
    const int bb = Q.FieldByName(QStringLiteral("BB_Ident")).AsInteger();
    // Say bandwidth 5 is of type 1 and bandwidths 7 and 9 are of type 2. For Type 2 the list holds
    // 7 and 9; a row with BB_Ident 5 is not found, so index becomes 0 and BB_Ident becomes 7. When
    // the type has no bandwidths, index stays -1 and the row keeps its value.
    int index = cbBandbreedte->findData(bb);
    if (index < 0 && cbBandbreedte->count() > 0) {
        index = 0;
        Q.FieldByName(QStringLiteral("BB_Ident")).SetAsInteger(cbBandbreedte->itemData(0).toInt());
    }
    cbBandbreedte->setCurrentIndex(index);
}

// Fills the controls from the bound row. An ident or code that its list does not hold gives index
// -1 from findData, which leaves that combo without a selection.
void TFEditBBInd::LoadFields() {
    db::Query& Q = *row_;
    FillLists();
    auto text = [&](const char* f) { return Q.FieldByName(QLatin1String(f)).AsString(); };
    auto num = [&](const char* f) { return Q.FieldByName(QLatin1String(f)).AsInteger(); };
    cbOpdr->setCurrentIndex(cbOpdr->findData(num("Opdr_Id")));
    eBeschikking->setText(text("BeschikkingsNr"));
    eToewijzing->setText(text("ToewijzingNummer"));
    eProdCode->setText(text("ProdCode"));
    cbOnderst->setCurrentIndex(cbOnderst->findData(num("O_Ident")));
    EBeginDate->setDate(Q.FieldByName(QStringLiteral("BeginDate")).AsDate());
    EEndDate->setDate(Q.FieldByName(QStringLiteral("EndDate")).AsDate());
    // Both category lists get the same code, and Adult decides below which of the two is visible.
    const QString cat = text("ProdCat");
    cbVProdCat->setCurrentIndex(cbVProdCat->findData(cat));
    cbjProdCat->setCurrentIndex(cbjProdCat->findData(cat));
    const bool adult = Adult();
    cbVProdCat->setVisible(adult);
    cbjProdCat->setVisible(!adult);
    // Only 1 means a bandwidth; any other value, an empty one read as 0 included, is shown as
    // hours.
    const bool bandwidth = num("UrenBB") == 1;
    rbUren->setChecked(!bandwidth);
    rbBandbreedte->setChecked(bandwidth);
    FrUren->SetTime(Q.FieldByName(QStringLiteral("BudgetUren")).AsFloat());
    FrUren->SetEnabled(!bandwidth);
    (num("Weken") == 1 ? rbPerWeek : rbPer4Weken)->setChecked(true);
    // Relies on the position OpenData gave the product list, and comes before ShowModal so that
    // StoreFields finds the right bandwidth name selected.
    FillBandbreedtes(SupportType());
    PBandbreedte->setVisible(bandwidth);
    EUurtarief->setText(ui::FormatFloat(QStringLiteral("#,##0.00"), UurTarief()));
}

// Looks up the tariff that holds on the middle day of the period, so a tariff change within the
// period counts by the side on which that day falls. GetTarief fills tarief, stuks and eh; only
// the tariff and its unit eh are used, to convert to an amount per hour. Gives 0 when no row is
// bound.
double TFEditBBInd::UurTarief() const {
    if (!row_) return 0;
    const QDate mid = TFCvsComProc::MidDate(row_->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                            row_->FieldByName(QStringLiteral("EndDate")).AsDate())
                          .date();
    db::Currency tarief, stuks;
    int eh = 1;
    EditBbIndWmo().GetTarief(mid, row_->FieldByName(QStringLiteral("O_Ident")).AsInteger(), tarief, stuks, eh);
    return TFObj_WMO::EhToHoursTarief(eh, tarief).ToDouble();
}

// Copies the controls to the row without saving it; FinishEdit does that. BB_Ident is not written
// here, because FillBandbreedtes already put any replacement in the row.
void TFEditBBInd::StoreFields() {
    db::Query& Q = *row_;
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("BeginDate")).SetAsDate(EBeginDate->date());
    Q.FieldByName(QStringLiteral("EndDate")).SetAsDate(EEndDate->date());
    const int urenBB = rbBandbreedte->isChecked() ? 1 : 0;
    Q.FieldByName(QStringLiteral("UrenBB")).SetAsInteger(urenBB);
    QComboBox* cat = Q.FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0 ? cbVProdCat : cbjProdCat;
    // Without a selection the row keeps the category it had, so a code that is no longer in the
    // list is not wiped.
    if (cat->currentIndex() >= 0) Q.FieldByName(QStringLiteral("ProdCat")).SetAsString(cat->currentData().toString());
    Q.FieldByName(QStringLiteral("BudgetUren")).SetAsFloat(FrUren->GetTime());
    Q.FieldByName(QStringLiteral("Ondersteuning")).SetAsString(cbOnderst->currentText());
    Q.FieldByName(QStringLiteral("Bandbreedte"))
        .SetAsString(urenBB == 1 ? cbBandbreedte->currentText() : QStringLiteral("---"));
}

// Saves a row that is in edit mode and then checks its period, whether or not anything was saved.
void TFEditBBInd::FinishEdit(db::Query& Q) {
    if (Q.IsEmpty()) return;
    if (Q.InEditMode()) {
        // The ident is taken before saving, because refreshing can move the list to another
        // record. Locate returns to the row, so that CheckLogInd and the date check below read the
        // same indication.
        const int ident = Q.FieldByName(kEditBbIndIdent).AsInteger();
        // When saving fails, the refresh and CheckLogInd are skipped, but the date check still
        // runs.
        if (editdlg::Save(Q)) {
            TFData::ReFresh(Q);
            Q.Locate(kEditBbIndIdent, ident);
            TFCvsComProc::CheckLogInd(Q.FieldByName(QStringLiteral("Client_Id")).AsInteger(), ident,
                                      Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger(),
                                      Q.FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                      Q.FieldByName(QStringLiteral("EndDate")).AsDate());
        }
    }
    // A period that begins and ends on the same day warns too. The message comes after the save
    // and holds nothing back.
    if (Q.FieldByName(QStringLiteral("BeginDate")).AsDate() >= Q.FieldByName(QStringLiteral("EndDate")).AsDate())
        FMess->Message(kWarning, 0);
}
