// TFClientLayout: the general-overviews chooser.
#include "reports/clients/client_layout.h"

#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/data/user.h"
#include "reports/clients/client_adres_rep.h"
#include "reports/clients/client_bewaar_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/client_verjaardag_rep.h"
#include "reports/clients/taken_leeg_rep.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFClientLayout* FClientLayout = nullptr;

namespace {

template <typename T>
T* ClientLayoutNamed(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TFClientLayout& ClientLayout() {
    if (!FClientLayout) FClientLayout = new TFClientLayout;
    return *FClientLayout;
}

TFClientLayout::TFClientLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFClientLayout"));
    setWindowTitle(QStringLiteral("Algemene overzichten"));
    RGLayout = ClientLayoutNamed(new QGroupBox(QStringLiteral("Overzichten"), this), "RGLayout");
    Items = new QButtonGroup(this);
    new QVBoxLayout(RGLayout);
    AddItem(QStringLiteral("Cliënten Adressenlijst"), Adressen);
    AddItem(QStringLiteral("Cliënten Verjaardagskalender"), Verjaardagen);
    AddItem(QStringLiteral("Trajecten zonder dossiertaken"), TakenLeeg);
    AddItem(QStringLiteral("Urenregistraties zonder traject"), UrenZonderTraject);

    GbPeriode = ClientLayoutNamed(new QGroupBox(QStringLiteral("Periode"), this), "GbPeriode");
    FrSelDates1 = new TFrSelDates(GbPeriode);
    (new QVBoxLayout(GbPeriode))->addWidget(FrSelDates1);

    gbBewaartermijn = ClientLayoutNamed(new QGroupBox(QStringLiteral("Bewaartermijn"), this), "gbBewaartermijn");
    LJaren = ClientLayoutNamed(new QLabel(QStringLiteral("Bewaartermijn ouder dan [jaren]:"), gbBewaartermijn), "LJaren");
    eJaren = ClientLayoutNamed(new QSpinBox(gbBewaartermijn), "eJaren");
    eJaren->setRange(0, 99);
    eJaren->setValue(10);
    auto* tl = new QHBoxLayout(gbBewaartermijn);
    tl->addWidget(LJaren);
    tl->addWidget(eJaren);
    tl->addStretch();

    BOK = ClientLayoutNamed(new QPushButton(QStringLiteral("Weergeven"), this), "BOK");
    BNOK = ClientLayoutNamed(new QPushButton(QStringLiteral("Annuleren"), this), "BNOK");
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    layout->addWidget(GbPeriode);
    layout->addWidget(gbBewaartermijn);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

QRadioButton* TFClientLayout::AddItem(const QString& text, int id) {
    auto* b = new QRadioButton(text, RGLayout);
    b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(id));
    Items->addButton(b, id);
    RGLayout->layout()->addWidget(b);
    return b;
}

int TFClientLayout::ItemIndex() const { return Items->checkedId(); }

void TFClientLayout::SetItemIndex(int index) {
    if (QAbstractButton* b = Items->button(index)) b->setChecked(true);
    RGLayoutClick();
}

int TFClientLayout::ItemCount() const { return int(Items->buttons().size()); }

void TFClientLayout::PrepareLayout() {
    // Once per run: later uses keep the item, period and term chosen before.
    if (!first_) return;
    first_ = false;
    const QDate next = QDate::currentDate().addMonths(1);
    FrSelDates1->SetDate(QDate(next.year(), next.month(), 1), QDate(next.year(), next.month(), next.daysInMonth()));
    if (FUser && FUser->IsBevoegd(Recht::Clientlijsten)) AddItem(QStringLiteral("Cliënten bewaartermijn overzicht"), Bewaartermijn);
    SetItemIndex(Adressen);
}

void TFClientLayout::RGLayoutClick() {
    const int item = ItemIndex();
    GbPeriode->setVisible(item == Verjaardagen || item == UrenZonderTraject);
    gbBewaartermijn->setVisible(item == Bewaartermijn);
    adjustSize();
}

void TFClientLayout::Overzichten(int filter) {
    PrepareLayout();
    clFilter = filter;
    RGLayoutClick();
    ShowModal();
    if (Accept) PrintSelected();
}

void TFClientLayout::PrintSelected() {
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    switch (ItemIndex()) {
    case Adressen: TFClientAdresRep().Print(clFilter); break;
    case Verjaardagen: TFClientVerjaardagRep().Print(clFilter, van, tot); break;
    case TakenLeeg: TFTakenLeegRep().Print(clFilter, 100); break;
    case UrenZonderTraject: TFClientRegNoTrajectRep().Print(clFilter, 100, van, tot); break;
    case Bewaartermijn: TFClientBewaarRep().Print(eJaren->value()); break;
    default: break;
    }
}
