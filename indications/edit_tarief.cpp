// TFEditTarief: the editor of one dated tariff row.
#include "indications/edit_tarief.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "platform/db/currency.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Edits one tariff row of a dataset in a modal form, and adds or deletes such rows. The start date
// and both amounts are bound to the row through DS, while the unit list and the month day are
// filled before the dialog and written back by hand after it is accepted. A new row takes the same
// path as an existing one once it has been inserted. Which fields show depends on the product and
// the unit, so every load and every choice of unit ends in UpdateVisibility. The private members
// describe the row loaded last and mean nothing before the first load.
TFEditTarief* FEditTarief = nullptr;

const QString TFEditTarief::InfoStuksText = QStringLiteral(
    "Als de eenheid Stuks(o) is wordt het Uurtarief gebruikt om bij een nieuwe indicatie uit te rekenen hoeveel uren op "
    "deze indicatie verzet mogen worden voor het stuksbedrag.");

const QString TFEditTarief::InfoMaandText = QStringLiteral(
    "Altijd declareren betekent dat, er bij een frequentie per maand, een declaratie gemaakt wordt als de indicatie in "
    "de berteffende maand loopt.\r"
    "Bij niet altijd declareren en een frequentie per maand, kan een dag ingegeven worden. Deze dag geeft bij het "
    "starten en stoppen van de indicatie aan dat:\r"
    "\r"
    "     - als de indicatie voor of op deze dag van de maand is gestart wordt er die maand gedeclareerd\r"
    "\r"
    "     - als de indicatie voor deze dag van de maand is gestopt wordt er niet meer gedeclareerd");

namespace {

// Falls back to a local default instance while the global FEnum is not set, so the constructor can
// fill its unit list without a null check.
const TFEnum& EditTariefEnums() {
    static const TFEnum e;
    return FEnum ? *FEnum : e;
}

db::Field& EditTariefF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

constexpr int kUren = 1;
constexpr int kStuks = 82;

// Pieces and euros are counted, every other unit is time.
bool IsTijdInd(int eenheid) { return eenheid != 82 && eenheid != 83 && eenheid != 84; }

// The text is captured by value, so the button keeps its own copy for later clicks. Without focus
// the button stays out of the Tab order between the input fields.
QPushButton* InfoButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumWidth(30);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QPushButton::clicked, parent, [text] { FMess->Message(text, 2); });
    return b;
}

}  // namespace

TFEditTarief::TFEditTarief(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditTarief"));
    setWindowTitle(QStringLiteral("Wijzig tarief"));
    // Shared set-up for the amount fields: each is bound to a column through DS, so what is typed
    // there needs no copying in Edit.
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        e->setMaximumWidth(120);
        return e;
    };
    EStartDatum = new ui::DBDateEdit(this);
    EStartDatum->setObjectName(QStringLiteral("EStartDatum"));
    EStartDatum->SetDataSource(&DS);
    EStartDatum->SetDataField(QStringLiteral("StartDatum"));
    LTarief = new QLabel(QStringLiteral("Tarief:"), this);
    LTarief->setObjectName(QStringLiteral("LTarief"));
    ETarief = edit("ETarief", "Tarief");
    LEenheid = new QLabel(QStringLiteral("Eenheid:"), this);
    LEenheid->setObjectName(QStringLiteral("LEenheid"));
    cbEenheid = new QComboBox(this);
    cbEenheid->setObjectName(QStringLiteral("cbEenheid"));
    // The list positions come from LstEenheid. Load and ChosenEenheid translate with the same
    // LstEenheid, and have to, or a position would stand for another unit.
    EditTariefEnums().FillActEnum(LstEenheid, cbEenheid);
    LStuksBedrag = new QLabel(QStringLiteral("Stuksbedrag:"), this);
    LStuksBedrag->setObjectName(QStringLiteral("LStuksBedrag"));
    EStuksBedrag = edit("EStuksBedrag", "StuksBedrag");
    BInfoStuks = InfoButton(this, "BInfoStuks", InfoStuksText);

    gbMaand = new QGroupBox(QStringLiteral("Bij frequentie per maand: "), this);
    gbMaand->setObjectName(QStringLiteral("gbMaand"));
    cbAltijd = new QCheckBox(QStringLiteral("Altijd declareren"), gbMaand);
    cbAltijd->setObjectName(QStringLiteral("cbAltijd"));
    EDag = new QSpinBox(gbMaand);
    EDag->setObjectName(QStringLiteral("EDag"));
    // 0 is part of the range because it is the stored form of "always declare"; 1 to 31 are real
    // days of the month.
    EDag->setRange(0, 31);
    BInfoMaand = InfoButton(gbMaand, "BInfoMaand", InfoMaandText);
    auto* maand = new QHBoxLayout(gbMaand);
    maand->addWidget(cbAltijd);
    maand->addWidget(EDag);
    maand->addStretch();
    maand->addWidget(BInfoMaand);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Startdatum:"), this), 0, 0);
    grid->addWidget(EStartDatum, 0, 1);
    grid->addWidget(LTarief, 1, 0);
    grid->addWidget(ETarief, 1, 1);
    grid->addWidget(LStuksBedrag, 2, 0);
    grid->addWidget(EStuksBedrag, 2, 1);
    grid->addWidget(BInfoStuks, 2, 2);
    grid->addWidget(LEenheid, 3, 0);
    grid->addWidget(cbEenheid, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(gbMaand);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ETarief);
    // Enter on the unit list accepts; elsewhere it moves on.
    SetLastControl(cbEenheid);

    // activated comes from a user's choice and not from setCurrentIndex, so Load can position the
    // list without dropping a kept unit.
    connect(cbEenheid, &QComboBox::activated, this, [this] {
        keepEenheid_ = false;
        UpdateVisibility();
    });
    connect(cbAltijd, &QCheckBox::clicked, this, &TFEditTarief::AltijdClicked);
}

int TFEditTarief::ChosenEenheid() const {
    // A stored unit without an entry of its own (week, 84) stays until another one is chosen.
    if (keepEenheid_) return loadedEenheid_;
    // Example: a row with unit 84 that is not in the list keeps 84 through the line above. After
    // the user picks an entry, the position in the list decides.
    return EditTariefEnums().IndexToEnum(LstEenheid, cbEenheid->currentIndex());
}

bool TFEditTarief::Insert(db::Dataset& Q, int Product) {
    Accept = false;
    if (!Q.Active()) return false;
    // The first function fills the new row and the second runs the dialog on it. The unit is
    // preset for hourly products only; for the others it is left to the dialog.
    return editdlg::InsertRow(
        Q,
        [Product](db::Dataset& q) {
            EditTariefF(q, "StartDatum").SetAsDate(QDate::currentDate());
            EditTariefF(q, "Product").SetAsInteger(Product);
            if (HourlyOnly(Product)) EditTariefF(q, "Eenheid").SetAsInteger(kUren);
        },
        [&] { return Edit(Q); });
}

// Copies the unbound values of the row into the widgets. UpdateVisibility comes last because it
// reads product_, the kept unit and the day set here.
void TFEditTarief::Load(db::Dataset& Q) {
    product_ = EditTariefF(Q, "Product").AsInteger();
    // For an hourly product the stored unit is ignored and hours are taken, whatever the row
    // holds.
    const int eenheid = HourlyOnly(product_) ? kUren : EditTariefF(Q, "Eenheid").AsInteger();
    bool found = false;
    cbEenheid->setCurrentIndex(EditTariefEnums().EnumToActIndex(LstEenheid, eenheid, &found));
    loadedEenheid_ = eenheid;
    // When the unit has no entry, the list position says nothing about the row, so the loaded
    // value stays in force.
    keepEenheid_ = !found;
    const int dag = EditTariefF(Q, "MaandDeclDag").AsInteger();
    EDag->setValue(dag);
    // Day 0 ticks the box; day 10, for example, leaves it clear and shows 10 in EDag.
    cbAltijd->setChecked(dag == 0);
    UpdateVisibility();
}

// Examples: unit 82 shows the piece amount, the label "Uurtarief:" and the month group; 83 shows
// the month group with "Tarief:"; hours (1) hide both. Products 1 and 5 hide the unit list as
// well.
void TFEditTarief::UpdateVisibility() {
    const bool hourly = HourlyOnly(product_);
    const int eenheid = ChosenEenheid();
    LEenheid->setVisible(!hourly);
    cbEenheid->setVisible(!hourly);
    const bool stuks = !hourly && eenheid == kStuks;
    LStuksBedrag->setVisible(stuks);
    EStuksBedrag->setVisible(stuks);
    BInfoStuks->setVisible(stuks);
    LTarief->setText(hourly || stuks ? QStringLiteral("Uurtarief:") : QStringLiteral("Tarief:"));
    gbMaand->setVisible(!hourly && !IsTijdInd(eenheid));
    EDag->setVisible(EDag->value() != 0);
    // Hourly only: the small dialog.
    SetLastControl(hourly ? static_cast<QWidget*>(ETarief) : cbEenheid);
}

void TFEditTarief::AltijdClicked(bool checked) {
    // Going back from "always" needs a day other than 0, so the box starts at 15. A day entered
    // earlier is not restored.
    EDag->setValue(checked ? 0 : 15);
    EDag->setVisible(!checked);
}


// Refuses negative amounts. An empty field or text that cannot be read as an amount does not block
// here, and without a dataset there is nothing to check.
bool TFEditTarief::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q) return true;
    for (const char* name : {"Tarief", "StuksBedrag"}) {
        const db::Field& f = EditTariefF(*q, name);
        if (f.IsNull()) continue;
        const auto amount = db::Currency::TryFromString(f.Value().toString());
        if (amount && amount->Sign() < 0) {
            FMess->Message(NegativeText, 0);
            ETarief->setFocus();
            return false;
        }
    }
    return true;
}

// Runs the dialog on the current row. False means cancelled or not saved; true comes after the
// save and the refresh.
bool TFEditTarief::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A named local, so it lives until the method returns and covers both the dialog and the save.
    editdlg::Attach attach(DS, Q);
    Load(Q);
    Q.Edit();
    ShowModal();
    if (!Accept) {
        // Cancel throws away what the bound fields have already put in the row.
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // The unit and the day are not bound, so they enter the row here, after acceptance and before
    // the save. A hidden unit list is not consulted for hourly products.
    EditTariefF(Q, "Eenheid").SetAsInteger(HourlyOnly(product_) ? kUren : ChosenEenheid());
    EditTariefF(Q, "MaandDeclDag").SetAsInteger(cbAltijd->isChecked() ? 0 : EDag->value());
    if (Q.InEditMode() && !editdlg::Save(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}

bool TFEditTarief::Delete(db::Dataset& Q) {
    // The question comes only after the row check, so an empty list never asks. The refresh is
    // reached only after a successful removal.
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(DeleteQuestion)) return false;
    if (!editdlg::Remove(Q)) return false;
    TFData::ReFresh(Q);
    return true;
}
