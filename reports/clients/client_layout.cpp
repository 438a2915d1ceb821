// TFClientLayout: the general-overviews chooser.
#include "reports/clients/client_layout.h"

#include "core/ui/edit_common.h"
#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/data/user.h"
#include "reports/clients/client_adres_rep.h"
#include "reports/clients/client_bewaar_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/client_verjaardag_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_noshow_rep.h"
#include "reports/clients/client_status_rep.h"
#include "reports/clients/wmo_ind_rep.h"
#include "reports/clients/wmo_inzet_reps.h"
#include "reports/clients/wmo_opdr_rep.h"
#include "clients/lists/select_client.h"
#include "core/procs/com_proc.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Runs the dialog in which a user picks one of the general client or care overviews, sets its
// options and prints it. Overzichten is the way in: it prepares the form on first use, shows it
// modally and, once accepted, lets PrintSelected build the matching report. Both groups of radio
// buttons share one button group, whose checked id decides everything else. RGLayoutClick derives
// from that id which option boxes show and which services are on offer, so it has to run after any
// change of item, status filter or week/month choice.
TFClientLayout* FClientLayout = nullptr;

namespace {

// Returns the widget with its own type, so creating, naming and storing it in a member fit in one
// statement.
template <typename T>
T* ClientLayoutNamed(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// The form is a widget, so the first call needs a running QApplication. It gets no parent, hence
// no other widget deletes it.
TFClientLayout& ClientLayout() {
    if (!FClientLayout) FClientLayout = new TFClientLayout;
    return *FClientLayout;
}

TFClientLayout::TFClientLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFClientLayout"));
    setWindowTitle(QStringLiteral("Algemene overzichten"));
    RGLayout = ClientLayoutNamed(new QGroupBox(QStringLiteral("Overzichten"), this), "RGLayout");
    // Radio buttons exclude each other only within one parent, and these stand in two boxes. The
    // shared group keeps a single choice across both.
    Items = new QButtonGroup(this);
    // AddItem adds to the layout of the box, so each box needs its layout before its first item.
    new QVBoxLayout(RGLayout);
    AddItem(QStringLiteral("Cliënten Adressenlijst"), Adressen);
    AddItem(QStringLiteral("Cliënten Verjaardagskalender"), Verjaardagen);
    AddItem(QStringLiteral("Trajecten zonder dossiertaken"), TakenLeeg);
    AddItem(QStringLiteral("Urenregistraties zonder traject"), UrenZonderTraject);

    RGZorg = ClientLayoutNamed(new QGroupBox(QStringLiteral("WMO/JW en dienst overzichten"), this), "RGZorg");
    new QVBoxLayout(RGZorg);
    AddItem(QStringLiteral("Indicaties"), Indicaties, RGZorg);
    AddItem(QStringLiteral("Indicaties jaaroverzicht"), IndicatiesJaar, RGZorg);
    AddItem(QStringLiteral("Indicaties Budget-Inzet"), BudgetInzet, RGZorg);
    AddItem(QStringLiteral("Week-indicatie budget-inzet"), WeekInzet, RGZorg);
    AddItem(QStringLiteral("Cliënt-status \"Wachtlijst\""), StatusWachtlijst, RGZorg);
    AddItem(QStringLiteral("Cliënten-status \"Intake\""), StatusIntake, RGZorg);
    AddItem(QStringLiteral("Cliënten-status \"In aanvraag\""), StatusAanvraag, RGZorg);
    AddItem(QStringLiteral("Cliënten-status \"Afgewezen\""), Afgewezen, RGZorg);
    AddItem(QStringLiteral("Cliënten (woonplaats)"), Woonplaats, RGZorg);
    AddItem(QStringLiteral("Nog te koppelen cliënten"), NogKoppelen, RGZorg);
    AddItem(QStringLiteral("No-show overzicht geselecteerde cliënt"), NoShowClient, RGZorg);
    AddItem(QStringLiteral("No-show overzicht alle cliënten"), NoShowAlle, RGZorg);
    AddItem(QStringLiteral("WMO/JW leeftijdoverzicht per opdrachtgever"), Leeftijd, RGZorg);
    AddItem(QStringLiteral("WMO/JW ondersteuningsniveau per opdrachtgever"), Ondersteuning, RGZorg);

    gbDienst = ClientLayoutNamed(new QGroupBox(QStringLiteral("Dienst"), this), "gbDienst");
    cbDienst = ClientLayoutNamed(new QComboBox(gbDienst), "cbDienst");
    (new QHBoxLayout(gbDienst))->addWidget(cbDienst);

    gbIndicatie = ClientLayoutNamed(new QGroupBox(QStringLiteral("Indicaties"), this), "gbIndicatie");
    cbJV = ClientLayoutNamed(new QComboBox(gbIndicatie), "cbJV");
    // PrintZorg passes the bare index to the report, so the order is fixed: 0 youth, 1 adults, 2
    // both.
    cbJV->addItems({QStringLiteral("Alleen jeugd"), QStringLiteral("Alleen volwassenen"), QStringLiteral("Jeugd en volwassenen")});
    cbJV->setCurrentIndex(2);
    cbIndFilter = ClientLayoutNamed(new QComboBox(gbIndicatie), "cbIndFilter");
    cbIndFilter->addItems(TFWMOIndRep::IndFilters());
    // Connected after the list is filled: adding the first entry already changes the index, and
    // RGLayoutClick would then touch boxes that are not built yet.
    connect(cbIndFilter, &QComboBox::currentIndexChanged, this, [this] { RGLayoutClick(); });
    auto* il = new QFormLayout(gbIndicatie);
    il->addRow(QStringLiteral("Jeugd/volwassen:"), cbJV);
    il->addRow(QStringLiteral("Status:"), cbIndFilter);

    gbJaar = ClientLayoutNamed(new QGroupBox(QStringLiteral("Jaar"), this), "gbJaar");
    eJaar = ClientLayoutNamed(new QSpinBox(gbJaar), "eJaar");
    // The range comes first, since a spin box starts at 0 to 99 and would cut a year such as 2024
    // down to 99.
    eJaar->setRange(2000, 2099);
    eJaar->setValue(QDate::currentDate().year());
    (new QHBoxLayout(gbJaar))->addWidget(eJaar);

    gbWeek = ClientLayoutNamed(new QGroupBox(QStringLiteral("Week of maand"), this), "gbWeek");
    rbWeek = ClientLayoutNamed(new QRadioButton(QStringLiteral("Per week"), gbWeek), "rbWeek");
    rbMaand = ClientLayoutNamed(new QRadioButton(QStringLiteral("Per maand"), gbWeek), "rbMaand");
    rbWeek->setChecked(true);
    FrSelWeek1 = new TFrSelWeek(gbWeek);
    FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
    FrSelMonth1 = new TFrSelMonth(gbWeek);
    FrSelMonth1->setObjectName(QStringLiteral("FrSelMonth1"));
    auto* wl = new QVBoxLayout(gbWeek);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rbWeek);
    kinds->addWidget(rbMaand);
    kinds->addStretch();
    wl->addLayout(kinds);
    wl->addWidget(FrSelWeek1);
    wl->addWidget(FrSelMonth1);
    // One connection covers both buttons: choosing rbMaand unchecks rbWeek, which toggles it too.
    // It follows the setChecked above, so that call does not reach RGLayoutClick before GbPeriode
    // exists.
    connect(rbWeek, &QRadioButton::toggled, this, [this] { RGLayoutClick(); });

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

    // BOK and BNOK are handed over by address to be filled in, so this precedes the lines that use
    // them.
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);

    auto* layout = new QVBoxLayout(this);
    auto* items = new QHBoxLayout;
    items->addWidget(RGLayout, 0, Qt::AlignTop);
    items->addWidget(RGZorg, 0, Qt::AlignTop);
    layout->addLayout(items);
    layout->addWidget(gbDienst);
    layout->addWidget(gbIndicatie);
    layout->addWidget(gbJaar);
    layout->addWidget(gbWeek);
    layout->addWidget(GbPeriode);
    layout->addWidget(gbBewaartermijn);
    // Takes up the height left over when option boxes are hidden.
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // idClicked reports clicks but not setChecked, which is why SetItemIndex calls RGLayoutClick
    // itself.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

// The id becomes the group's id for the button and so the value ItemIndex returns; it must be
// unique over both boxes. Without a box the item goes to RGLayout.
QRadioButton* TFClientLayout::AddItem(const QString& text, int id, QGroupBox* box) {
    if (!box) box = RGLayout;
    auto* b = new QRadioButton(text, box);
    b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(id));
    Items->addButton(b, id);
    box->layout()->addWidget(b);
    return b;
}

// The order here is the order in cbDienst, and the first code is the fallback when the service
// chosen before is not offered. An empty list hides the service box.
QList<int> TFClientLayout::Services(int item) {
    switch (item) {
    case Indicaties: case IndicatiesJaar: case BudgetInzet: case WeekInzet: case StatusWachtlijst: case StatusIntake:
    case StatusAanvraag: case NoShowClient: case NoShowAlle:
        return {0, 6};
    case Afgewezen: return {0, 6, 1, 2};
    case Woonplaats: case NogKoppelen: return {0, 6, 1, 2, 7, 3, 5, 4};
    default: return {};
    }
}

// The count is tested because an empty box has no current data, and toInt would turn that into 0,
// which is a real service code.
int TFClientLayout::Dienst() const { return cbDienst->count() == 0 ? -1 : cbDienst->currentData().toInt(); }

// A code that is not in the list leaves the current choice as it is.
void TFClientLayout::SetDienst(int product) {
    const int at = cbDienst->findData(product);
    if (at >= 0) cbDienst->setCurrentIndex(at);
}

// Refills cbDienst for the checked item. With service 7 chosen under Woonplaats, a switch to
// Indicaties offers 0 and 6, so SetDienst finds nothing and 0, the first entry, stays selected.
// Passing through a general item empties the list, and the next care item starts at its first
// service again.
void TFClientLayout::FillDiensten() {
    // The service stays chosen while the next item offers it.
    const int before = Dienst();
    const QList<int> services = Services(ItemIndex());
    cbDienst->clear();
    for (int p : services) cbDienst->addItem(TFCvsComProc::ProductToStr(p), p);
    if (before >= 0) SetDienst(before);
}

// Gives -1 while no button is checked, as after construction; Services and both print switches
// then fall through to their defaults.
int TFClientLayout::ItemIndex() const { return Items->checkedId(); }

// An id without a button, such as Bewaartermijn for a user without the right, keeps the item
// checked before; the boxes are refreshed either way.
void TFClientLayout::SetItemIndex(int index) {
    if (QAbstractButton* b = Items->button(index)) b->setChecked(true);
    RGLayoutClick();
}

// The general items; the care items stand in RGZorg.
int TFClientLayout::ItemCount() const { return int(RGLayout->findChildren<QRadioButton*>().size()); }

void TFClientLayout::PrepareLayout() {
    // Once per run: later uses keep the item, period and term chosen before.
    if (!first_) return;
    first_ = false;
    // Proposes the whole next month. Only year and month are used, so 31 January, which addMonths
    // turns into the last day of February, still gives 1 February up to that last day, and
    // December moves on to January of the next year.
    const QDate next = QDate::currentDate().addMonths(1);
    FrSelDates1->SetDate(QDate(next.year(), next.month(), 1), QDate(next.year(), next.month(), next.daysInMonth()));
    // Without the right no button with this id exists, so the item cannot be checked and its term
    // box stays hidden.
    if (FUser && FUser->IsBevoegd(Recht::Clientlijsten)) AddItem(QStringLiteral("Cliënten bewaartermijn overzicht"), Bewaartermijn);
    FrSelWeek1->SetWeekYear(QDate::currentDate());
    FrSelMonth1->SetPeriod(QDate::currentDate());
    SetItemIndex(Adressen);
}

// Recomputes the visibility of every option box from the current state, so it can be repeated at
// will and does not depend on what was shown before.
void TFClientLayout::RGLayoutClick() {
    const int item = ItemIndex();
    // For Indicaties the status filter decides as well: the numbers are positions in
    // TFWMOIndRep::IndFilters(), so a change of order there must be followed here.
    GbPeriode->setVisible(item == Verjaardagen || item == UrenZonderTraject ||
                          (item == Indicaties && (cbIndFilter->currentIndex() <= 7 || cbIndFilter->currentIndex() == 11)) ||
                          item == Afgewezen || item == NoShowClient || item == NoShowAlle || item == Leeftijd ||
                          item == Ondersteuning);
    gbBewaartermijn->setVisible(item == Bewaartermijn);
    // Must precede the next line, which reads the new number of services.
    FillDiensten();
    gbDienst->setVisible(cbDienst->count() > 0);
    gbIndicatie->setVisible(item == Indicaties || item == IndicatiesJaar);
    cbIndFilter->setVisible(item == Indicaties);
    gbJaar->setVisible(item == IndicatiesJaar);
    gbWeek->setVisible(item == BudgetInzet || item == WeekInzet);
    rbWeek->setVisible(item == BudgetInzet);
    rbMaand->setVisible(item == BudgetInzet);
    // The budget overview follows the week/month choice, while WeekInzet takes the month selector
    // whatever rbWeek says.
    FrSelWeek1->setVisible(item == BudgetInzet && rbWeek->isChecked());
    FrSelMonth1->setVisible(item == WeekInzet || (item == BudgetInzet && rbMaand->isChecked()));
    adjustSize();
}

// Stores the caller's filter kind before showing the form, as PrintSelected reads it from
// clFilter. Closing without accepting prints nothing, but the choices remain for the next use.
void TFClientLayout::Overzichten(int filter) {
    PrepareLayout();
    clFilter = filter;
    RGLayoutClick();
    ShowModal();
    if (Accept) PrintSelected();
}

// Each report is a temporary object that lives until its Print returns. The period is read for
// every item, though only some reports receive it.
void TFClientLayout::PrintSelected() {
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    switch (ItemIndex()) {
    case Adressen: TFClientAdresRep().Print(clFilter); break;
    case Verjaardagen: TFClientVerjaardagRep().Print(clFilter, van, tot); break;
    case TakenLeeg: TFTakenLeegRep().Print(clFilter, 100); break;
    case UrenZonderTraject: TFClientRegNoTrajectRep().Print(clFilter, 100, van, tot); break;
    case Bewaartermijn: TFClientBewaarRep().Print(eJaren->value()); break;
    default: PrintZorg(ItemIndex(), van, tot); break;
    }
}

// The service is -1 for items that offer none; Leeftijd and Ondersteuning therefore do not pass it
// on.
void TFClientLayout::PrintZorg(int item, const QDate& van, const QDate& tot) {
    const int p = Dienst();
    switch (item) {
    case Indicaties: TFWMOIndRep().Print(clFilter, cbJV->currentIndex(), cbIndFilter->currentIndex(), p, van, tot); break;
    case IndicatiesJaar: TFWMOIndRep().PrintYear(clFilter, cbJV->currentIndex(), p, eJaar->value()); break;
    case BudgetInzet:
        // The type goes along because the number alone is ambiguous: 5 can be week 5 or May.
        if (rbWeek->isChecked())
            TFWMOBudgetInzetRep().Print(clFilter, p, FrSelWeek1->Week(), FrSelWeek1->Year(), TPerType::Week, FrSelWeek1->VanDate(),
                                        FrSelWeek1->TotDate());
        else
            TFWMOBudgetInzetRep().Print(clFilter, p, FrSelMonth1->Month(), FrSelMonth1->Year(), TPerType::Maand, FrSelMonth1->VanDate(),
                                        FrSelMonth1->TotDate());
        break;
    case WeekInzet: TFWMOWeekInzetRep().Print(clFilter, p, FrSelMonth1->VanDate(), FrSelMonth1->TotDate()); break;
    case StatusWachtlijst: TFClientStatusRep().Print_wl(clFilter, p); break;
    case StatusIntake: TFClientStatusRep().Print_it(clFilter, p); break;
    case StatusAanvraag: TFClientStatusRep().Print_ia(clFilter, p); break;
    case Afgewezen: TFAfgewezenRep().Print(clFilter, p, van, tot); break;
    case Woonplaats: TFClientPlaatsRep().Print(clFilter, p); break;
    case NogKoppelen: TFClientKoppelRep().Print_Koppelen(clFilter, p); break;
    case NoShowClient: {
        if (!FSelectClient) FSelectClient = new TFSelectClient;
        // The OZL and OMD clients.
        const int client = FSelectClient->SelectOnly(9);
        // The test matters because TFClientNoShowRep takes client 0 as all clients; a selection
        // without a client must not turn into the full list.
        if (client > 0) TFClientNoShowRep().Print(clFilter, client, p, van, tot);
        break;
    }
    case NoShowAlle: TFClientNoShowRep().Print(clFilter, 0, p, van, tot); break;
    case Leeftijd: TFWMOOpdrRep().PrintLeeftijd(clFilter, van, tot); break;
    case Ondersteuning: TFWMOOpdrRep().PrintOndersteuning(clFilter, van, tot); break;
    default: break;
    }
}
