// TFrVerantw: the responsible employees of a client's service, a project participation or a
// project, with the division of the week hours and the holiday substitutes.
#include "clients/dossier/fr_verantw.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "platform/ui/format.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/help.h"
#include "core/procs/obj_traject.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_result.h"

#include <QCheckBox>
#include <QSet>
#include <QColor>
#include <QPalette>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Edits one row that names five responsibles, slots 0 to 4 with the Regievoerder last, plus a
// share of the week hours and a holiday substitute per slot. Init fixes the product; Start or
// StartProjVerantw then loads the row into edit state through LoadRow and fills the controls
// through AfterLoad. The hours on screen are derived from stored percentages, and ComputePerc
// turns edited hours back into percentages, while IniUren silences the change handlers during
// filling. Stop posts the row and logs the differences, Discard drops the edit, and both finish
// through CloseAll.
const char* const kJeugdWerk[] = {
    "--- Niet ingevuld ---",
    "Inzet vakbekwame niet geregistreerde professional",
    "Inzet geregistreerde professional",
    "Inzet geregistreerde professional in combinatie met niet-geregistreerde professional",
    "Inzet niet-geregistreerde professional onder verantwoordelijkheid van een geregistreerde professional",
    "Inzet geregistreerd professional, tevens is een gespecialiseerd behandelaar betrokken",
};

const QString kFrVerantwInfo = QStringLiteral(
    "De vervanger krijgt 2 weken voor de vervanging t/m 1 week na de vervanging toegang tot het cliëntdossier. "
    "De vervangingen worden elke nacht bijgewerkt.");

// Creates the shared helper object on first use, so callers in this unit need no null check before
// asking for an employee's name.
TFCvsComProc& FrVerantwComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// Compares at four decimals, because percentages that went through hours and back carry
// floating-point noise. For example 33.333333 and 33.33334 both become 33.3333 and count as
// unchanged, so Stop does not write or log them.
bool Same4(double a, double b) { return TFCvsComProc::RoundDec(a, 4) == TFCvsComProc::RoundDec(b, 4); }

}  // namespace

// The first slot has no number in its column name and the others carry slot + 1: slot 0 gives
// Vervanger, slot 1 gives Vervanger2. PresetField and AfspraakField follow the same scheme.
QString TFrVerantw::VervangerField(int i) {
    return i == 0 ? QStringLiteral("Vervanger") : QStringLiteral("Vervanger%1").arg(i + 1);
}
QString TFrVerantw::PresetField(int i) {
    return i == 0 ? QStringLiteral("vvPreset") : QStringLiteral("vvPreset%1").arg(i + 1);
}
QString TFrVerantw::AfspraakField(int i) {
    return i == 0 ? QStringLiteral("vvAfspraak") : QStringLiteral("vvAfspraak%1").arg(i + 1);
}

QString TFrVerantw::VerantwLabel(int index) {
    return index == 4 ? QStringLiteral("Regievoerder") : QStringLiteral("Verantwoordelijke %1").arg(index + 1);
}

// Lists each of the five slots, also the unchanged ones. A replaced employee reads "old => new", a
// removed one "old => ---", and a slot that was and stays empty shows just its label. An id of 0
// stands for nobody.
QString TFrVerantw::VerantwRemark(const std::array<int, N>& oldIds, const std::array<int, N>& newIds) {
    QString remark = QStringLiteral("Wijziging in de verantwoordelijke:");
    for (int i = 0; i < N; ++i) {
        remark += QStringLiteral("\r") + QStringLiteral("Verantwoordelijke %1: ").arg(i + 1);
        if (oldIds[i] != 0) remark += FrVerantwComProc().GetMedwName(oldIds[i]);
        if (oldIds[i] != newIds[i])
            remark += newIds[i] != 0 ? QStringLiteral(" => ") + FrVerantwComProc().GetMedwName(newIds[i]) : QStringLiteral(" => ---");
    }
    return remark;
}

// Builds the controls and connects their signals, without touching the database: the queries get
// their connection in Init and their rows in Start. The panel stays hidden until AfterLoad has
// filled it.
TFrVerantw::TFrVerantw(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrVerantw"));
    QZP = new db::Query(this);
    DSZP = new db::DataSource(QZP, this);
    DSZP->SetAutoEdit(false);
    QVak = new db::Query(this);
    QMedw = new db::Query(this);
    DSMedw = new db::DataSource(QMedw, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    outer->addWidget(Panel);
    auto* pl = new QVBoxLayout(Panel);
    auto* top = new QHBoxLayout;
    LCaption = new QLabel(QStringLiteral(" Verantwoordelijke"), Panel);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    BHelp = new QPushButton(QStringLiteral("Help informatie"), Panel);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    top->addWidget(LCaption, 1);
    top->addWidget(BHelp);
    pl->addLayout(top);
    PageControl1 = new QTabWidget(Panel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pl->addWidget(PageControl1, 1);
    TabInzet = new QWidget;
    TabInzet->setObjectName(QStringLiteral("TabInzet"));
    TabVervanging = new QWidget;
    TabVervanging->setObjectName(QStringLiteral("TabVervanging"));
    PageControl1->addTab(TabInzet, QStringLiteral("Verantwoordelijke inzet"));
    PageControl1->addTab(TabVervanging, QStringLiteral("Vakantie inzet"));
    auto* inzet = new QVBoxLayout(TabInzet);
    auto* vervanging = new QVBoxLayout(TabVervanging);

    // The responsibles, shown on whichever tab is active.
    PVerantw = new QGroupBox(QStringLiteral("Verantwoordelijke"));
    PVerantw->setObjectName(QStringLiteral("PVerantw"));
    auto* vg = new QGridLayout(PVerantw);
    vg->addWidget(new QLabel(QStringLiteral("Meldingen")), 0, 3);
    const QStringList rows = {QStringLiteral("1st:"), QStringLiteral("2de:"), QStringLiteral("3de:"), QStringLiteral("4de:"),
                              QStringLiteral("Regievoerder:")};
    // The combo boxes are bound to the row itself, so a choice ends up in the edited record, and
    // the other methods read the responsibles back with FieldInt instead of asking the controls.
    for (int i = 0; i < N; ++i) {
        vg->addWidget(new QLabel(rows[i]), i + 1, 0);
        lcpVerantw[i] = new ui::DBLookupComboBox;
        lcpVerantw[i]->setObjectName(QStringLiteral("lcpVerantw%1").arg(i + 1));
        lcpVerantw[i]->setToolTip(QStringLiteral("Medewerkers"));
        lcpVerantw[i]->SetDataSource(DSZP);
        lcpVerantw[i]->SetDataField(VerantwField(i));
        lcpVerantw[i]->SetListSource(DSMedw);
        lcpVerantw[i]->SetKeyField(QStringLiteral("Ident"));
        lcpVerantw[i]->SetListField(QStringLiteral("longname"));
        vg->addWidget(lcpVerantw[i], i + 1, 1);
        connect(lcpVerantw[i], &QComboBox::activated, this, [this, i] { VerantwChosen(i); });
        // The first slot gets no clear button: its employee can be replaced but not removed here.
        // Loops over BClearVerantw therefore start at 1.
        if (i > 0) {
            BClearVerantw[i] = new QToolButton;
            BClearVerantw[i]->setObjectName(QStringLiteral("BClearVerantw%1").arg(i + 1));
            BClearVerantw[i]->setText(QStringLiteral("X"));
            BClearVerantw[i]->setToolTip(QStringLiteral("Verantwoordelijke verwijderen."));
            vg->addWidget(BClearVerantw[i], i + 1, 2);
            connect(BClearVerantw[i], &QToolButton::clicked, this, [this, i] { BClearVerantwClick(i); });
        }
        cbMed[i] = new QCheckBox;
        cbMed[i]->setObjectName(QStringLiteral("cbMed%1").arg(i + 1));
        vg->addWidget(cbMed[i], i + 1, 3);
    }
    // The first responsible's notification box is fixed on and has no stored flag. AfterLoad and
    // Stop both skip slot 0 when they handle the vwN_Meld columns.
    cbMed[0]->setChecked(true);
    cbMed[0]->setEnabled(false);
    cbMed[0]->setToolTip(QStringLiteral("De 1st verantwoordelijke ontvangt altijd alle meldingen over de client"));
    for (int i = 1; i < N; ++i) cbMed[i]->setToolTip(QStringLiteral("Meldingen over de client ontvangen"));
    // The Regievoerder's box cannot be clicked because it follows the assignment: it is ticked
    // when somebody holds slot 4 and unticked when the slot is empty.
    cbMed[4]->setEnabled(false);
    cbGekoppeld = new QCheckBox(QStringLiteral("Verantwoordelijke moeten nog gekoppeld worden"));
    cbGekoppeld->setObjectName(QStringLiteral("cbGekoppeld"));
    vg->addWidget(cbGekoppeld, N + 1, 0, 1, 4);
    inzet->addWidget(PVerantw);

    PJeugd = new QGroupBox;
    PJeugd->setObjectName(QStringLiteral("PJeugd"));
    auto* jg = new QGridLayout(PJeugd);
    jg->addWidget(new QLabel(QStringLiteral("Verantwoorde werktoedeling Jeugd: ")), 0, 0);
    cbJeugdWerk = new QComboBox;
    cbJeugdWerk->setObjectName(QStringLiteral("cbJeugdWerk"));
    // The position in this list is the value stored in JeugdWerk. Reordering or inserting texts
    // would change the meaning of rows already saved; a new text belongs at the end.
    for (const char* t : kJeugdWerk) cbJeugdWerk->addItem(QString::fromUtf8(t));
    jg->addWidget(cbJeugdWerk, 0, 1);
    jg->addWidget(new QLabel(QStringLiteral("Toelichting werktoedeling Jeugd: ")), 1, 0);
    reJeugdOpm = new ui::DBMemo;
    reJeugdOpm->setObjectName(QStringLiteral("reJeugdOpm"));
    jg->addWidget(reJeugdOpm, 1, 1);
    inzet->addWidget(PJeugd);

    // Deployment: budget division or a deviating deployment.
    auto* dg = new QGridLayout;
    dg->addWidget(new QLabel(QStringLiteral("Uren/week")), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Afwijkend")), 0, 2);
    dg->addWidget(new QLabel(QStringLiteral("Percentage")), 0, 3);
    for (int i = 0; i < N; ++i) {
        dg->addWidget(new QLabel(rows[i]), i + 1, 0);
        eUren[i] = new TFrEditTime;
        eUren[i]->setObjectName(QStringLiteral("eUren%1").arg(i + 1));
        dg->addWidget(eUren[i], i + 1, 1);
        eAfwUren[i] = new TFrEditTime;
        eAfwUren[i]->setObjectName(QStringLiteral("eAfwUren%1").arg(i + 1));
        dg->addWidget(eAfwUren[i], i + 1, 2);
        ePerc[i] = new QLineEdit;
        ePerc[i]->setObjectName(QStringLiteral("ePerc%1").arg(i + 1));
        ePerc[i]->setReadOnly(true);
        dg->addWidget(ePerc[i], i + 1, 3);
        dg->addWidget(new QLabel(QStringLiteral("%")), i + 1, 4);
        // Slot 0 has no handler for its budget hours, since ComputePerc fills it with whatever the
        // other four leave over. Its deviating hours are typed in like the rest, so the next
        // connection covers all five slots.
        if (i > 0) connect(eUren[i], &TFrEditTime::changed, this, [this, i] { UrenChange(i); });
        connect(eAfwUren[i], &TFrEditTime::changed, this, [this, i] { AfwUrenChange(i); });
    }
    dg->addWidget(new QLabel(QStringLiteral("budget")), N + 1, 0);
    eUrenTot = new TFrEditTime;
    eUrenTot->setObjectName(QStringLiteral("eUrenTot"));
    dg->addWidget(eUrenTot, N + 1, 1);
    eAfwUrenTot = new TFrEditTime;
    eAfwUrenTot->setObjectName(QStringLiteral("eAfwUrenTot"));
    dg->addWidget(eAfwUrenTot, N + 1, 2);
    sbAfwInzet = new QToolButton;
    sbAfwInzet->setObjectName(QStringLiteral("sbAfwInzet"));
    sbAfwInzet->setText(QStringLiteral("Afwijkende inzet verwijderen"));
    dg->addWidget(sbAfwInzet, N + 1, 3);
    connect(sbAfwInzet, &QToolButton::clicked, this, [this] { sbAfwInzetClick(); });
    inzet->addLayout(dg);
    inzet->addWidget(new QLabel(QStringLiteral("Opmerking afwijkende inzet:")));
    MyDBRichEdit1 = new ui::DBMemo;
    MyDBRichEdit1->setObjectName(QStringLiteral("MyDBRichEdit1"));
    MyDBRichEdit1->SetDataSource(DSZP);
    MyDBRichEdit1->SetDataField(QStringLiteral("AfwInzetOpm"));
    inzet->addWidget(MyDBRichEdit1);

    // Substitution during approved holidays.
    auto* sg = new QGridLayout;
    sg->addWidget(new QLabel(QStringLiteral("Vervanging")), 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Vakantieperiode")), 0, 3);
    sg->addWidget(new QLabel(QStringLiteral("Afspraak")), 0, 4);
    sg->addWidget(new QLabel(QStringLiteral("Geen vervanging nodig")), 0, 5);
    for (int i = 0; i < N; ++i) {
        cbVervanging[i] = new ui::DBLookupComboBox;
        cbVervanging[i]->setObjectName(QStringLiteral("cbVervanging%1").arg(i + 1));
        cbVervanging[i]->setToolTip(QStringLiteral("Medewerkers"));
        cbVervanging[i]->SetDataSource(DSZP);
        cbVervanging[i]->SetDataField(PresetField(i));
        cbVervanging[i]->SetListSource(DSMedw);
        cbVervanging[i]->SetListField(QStringLiteral("longname"));
        connect(cbVervanging[i], &QComboBox::activated, this, [this, i] { VervangingChosen(i); });
        sbClearVV[i] = new QToolButton;
        sbClearVV[i]->setObjectName(QStringLiteral("sbClearVV%1").arg(i + 1));
        sbClearVV[i]->setText(QStringLiteral("X"));
        sbClearVV[i]->setToolTip(QStringLiteral("Vervanger verwijderen."));
        connect(sbClearVV[i], &QToolButton::clicked, this, [this, i] { sbClearVVClick(i); });
        // Holds the substitute combo, its clear button and both dates, so that ShowPeriods can
        // hide a slot's period, and Init can disable it, through one widget.
        pPer[i] = new QWidget;
        pPer[i]->setObjectName(QStringLiteral("pPer%1").arg(i + 1));
        auto* ph = new QHBoxLayout(pPer[i]);
        ph->setContentsMargins(0, 0, 0, 0);
        vvBDate[i] = new QLineEdit;
        vvBDate[i]->setObjectName(QStringLiteral("vvBDate%1").arg(i + 1));
        vvBDate[i]->setReadOnly(true);
        vvEDate[i] = new QLineEdit;
        vvEDate[i]->setObjectName(QStringLiteral("vvEDate%1").arg(i + 1));
        vvEDate[i]->setReadOnly(true);
        ph->addWidget(cbVervanging[i], 2);
        ph->addWidget(sbClearVV[i]);
        ph->addWidget(vvBDate[i]);
        ph->addWidget(new QLabel(QStringLiteral("t/m")));
        ph->addWidget(vvEDate[i]);
        rbvv[i] = new QRadioButton;
        rbvv[i]->setObjectName(QStringLiteral("rbvv%1").arg(i + 1));
        connect(rbvv[i], &QRadioButton::clicked, this, [this, i] { RadioClick(i); });
        cbGV[i] = new QCheckBox;
        cbGV[i]->setObjectName(QStringLiteral("cbGV%1").arg(i + 1));
        connect(cbGV[i], &QCheckBox::clicked, this, [this, i] { cbGVClick(i); });
        perLabel_[i] = new QLabel(rows[i]);
        sg->addWidget(perLabel_[i], i + 1, 0);
        sg->addWidget(pPer[i], i + 1, 1, 1, 3);
        sg->addWidget(rbvv[i], i + 1, 4);
        sg->addWidget(cbGV[i], i + 1, 5);
    }
    vervanging->addLayout(sg);
    gbVervanger = new QGroupBox(QStringLiteral("Afspraken over inzet door vervanger"));
    gbVervanger->setObjectName(QStringLiteral("gbVervanger"));
    auto* gl = new QVBoxLayout(gbVervanger);
    // One memo serves the five agreement columns. It gets its data source here and its column from
    // ShowAfspraak, depending on the selected radio button.
    DBvvAfspraak = new ui::DBMemo;
    DBvvAfspraak->setObjectName(QStringLiteral("DBvvAfspraak"));
    DBvvAfspraak->SetDataSource(DSZP);
    gl->addWidget(DBvvAfspraak);
    vervanging->addWidget(gbVervanger);
    BInfo = new QPushButton(QStringLiteral("Informatie"));
    BInfo->setObjectName(QStringLiteral("BInfo"));
    vervanging->addWidget(BInfo, 0, Qt::AlignLeft);
    vervanging->addStretch(1);

    // The filter sits on the viewport because a Qt scroll area receives its mouse events there and
    // not on the memo widget itself.
    for (ui::DBMemo* m : {MyDBRichEdit1, reJeugdOpm, DBvvAfspraak}) {
        m->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
        m->viewport()->installEventFilter(this);
    }
    connect(BInfo, &QPushButton::clicked, this, [this] { BInfoClick(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    Panel->hide();
}

// Handles a double-click on one of the three memos completely. Returning true stops the event, so
// the memo's own double-click handling does not run as well.
bool TFrVerantw::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (ui::DBMemo* m : {MyDBRichEdit1, reJeugdOpm, DBvvAfspraak}) {
            if (watched == m->viewport()) {
                MemoDblClick(m);
                return true;
            }
        }
    }
    return ui::Frame::eventFilter(watched, event);
}

void TFrVerantw::OnInit() {}

// Has to run before Start or StartProjVerantw, because Product decides which table is read, where
// the budget comes from and which tabs exist. It also settles the user's rights once for the life
// of the frame.
void TFrVerantw::Init(int Prod) {
    ui::Frame::Init();
    Product = Prod;
    if (FData) {
        QZP->SetConnection(&FData->DBConnection);
        QVak->SetConnection(&FData->DBConnection);
        QMedw->SetConnection(&FData->DBConnection);
    }
    PageControl1->setCurrentWidget(TabInzet);
    // These three fields are results, not input: the budget, the remainder for slot 0 and the sum
    // of the deviating hours. They stay disabled whatever rights the user has.
    eUrenTot->SetEnabled(false);
    eUren[0]->SetEnabled(false);
    eAfwUrenTot->SetEnabled(false);
    // Product 4 offers no deployment tab, so its percentages are not edited here and Stop skips
    // the deployment history for it.
    if (Product == 4) {
        PageControl1->setCurrentWidget(TabVervanging);
        PageControl1->setTabVisible(PageControl1->indexOf(TabInzet), false);
    }
    // Without a logged-on user the right counts as missing, which leaves the assignment read-only.
    // The flag is used again in ComputePerc, ClearSubstitution and Stop.
    right63_ = FUser && FUser->IsBevoegd(Recht::Verantwoordelijken);
    if (!right63_) {
        LCaption->setText(LCaption->text() + QStringLiteral(" (toewijzing is alleen lezen)"));
        for (int i = 1; i < N; ++i) BClearVerantw[i]->hide();
        sbAfwInzet->hide();
        for (int i = 0; i < N; ++i) {
            lcpVerantw[i]->setEnabled(false);
            eUren[i]->SetEnabled(false);
            eAfwUren[i]->SetEnabled(false);
            cbVervanging[i]->setEnabled(false);
            // Disabling the container also disables the clear button inside it. The radio buttons
            // lie outside and stay usable, so a reader can still switch between the agreements.
            pPer[i]->setEnabled(false);
            cbGV[i]->setEnabled(false);
        }
    }
    // Called directly because setCurrentWidget emits no signal when the tab is already current,
    // and PVerantw would then have no place in a tab.
    PageControl1Change();
    Panel->hide();
}

// Clearing the caption also removes the read-only suffix that Init appends, so the order of the
// two calls decides what the caption shows.
void TFrVerantw::CleanPanel() {
    LCaption->clear();
    Panel->layout()->setContentsMargins(10, 10, 10, 10);
    BHelp->hide();
    setAutoFillBackground(true);
    QPalette p = palette();
    // BGR packs blue highest: 252 * 65536 + 241 * 256 + 228 = 16576996, which gives red 228, green
    // 241 and blue 252 here.
    p.setColor(QPalette::Window, QColor(228, 241, 252));  // BGR 16576996
    setPalette(p);
}

// The condition for every field access in this class. rowOpen_ is set by LoadRow alone and dropped
// by CloseAll, so the answer turns false before the query itself is closed.
bool TFrVerantw::HasRow() const { return rowOpen_ && QZP->Active() && !QZP->IsEmpty(); }

// Returns 0 without a row and also when the loaded table lacks the column. That lets the same code
// read service, project and participant rows, with 0 meaning nobody, off or not filled in.
int TFrVerantw::FieldInt(const QString& name) const {
    if (!HasRow()) return 0;
    db::Field* f = QZP->FindField(name);
    return f ? f->AsInteger() : 0;
}

double TFrVerantw::FieldFloat(const QString& name) const {
    if (!HasRow()) return 0;
    db::Field* f = QZP->FindField(name);
    return f ? f->AsFloat() : 0;
}

// Changes the edited record only; the database sees it when Stop posts. Without a row or column
// the call does nothing, so callers need not know which table is loaded.
void TFrVerantw::SetField(const QString& name, const QVariant& value) {
    if (!HasRow()) return;
    if (db::Field* f = QZP->FindField(name)) f->SetValue(value);
}

// Looks at the group's own hidden flag and not at isVisible, which is also false when a parent is
// hidden. Stop hides the panel before it asks, so isVisible would lose the youth choice.
bool TFrVerantw::JeugdShown() const { return !PJeugd->isHidden(); }

// Moves the one group of responsibles to the top of the active tab. Both tabs got a QVBoxLayout in
// the constructor, which the cast relies on.
void TFrVerantw::PageControl1Change() {
    QWidget* tab = PageControl1->currentWidget();
    if (!tab) return;
    if (PVerantw->parentWidget() != tab) {
        auto* l = static_cast<QVBoxLayout*>(tab->layout());
        l->insertWidget(0, PVerantw);
        // Qt makes a widget invisible when it changes parent, so it has to be shown again after
        // the move.
        PVerantw->show();
    }
    cbGekoppeld->setVisible(tab == TabInzet);
}

// Decides whether the caller's loaded row can replace a query of our own. It must be one client's
// row from this product's table, and not in edit mode, since such a record may hold changes that
// are not stored yet. Projects and product 4 use other tables and are refused.
bool TFrVerantw::TakesRow(const db::Query* Row) const {
    if (!Row || ProjectVerantw || Product == 4 || !Row->Active() || Row->IsEmpty() || Row->InEditMode()) return false;
    const db::Field* client = Row->FindField(QStringLiteral("Client_Id"));
    return client && client->AsInteger() == ClientId &&
           Row->BaseTable().compare(TFCvsComProc::ProdToDBase(Product), Qt::CaseInsensitive) == 0;
}

// Picks the source of the row: the caller's copy, the project in ppt, the participant in
// traject_deeln for product 4, or else the client's row of the service. Returns false when nothing
// was found, and the frame then shows disabled.
bool TFrVerantw::LoadRow(const db::Query* Row) {
    rowOpen_ = false;
    if (!FData) return false;
    bool ok = false;
    if (TakesRow(Row)) {
        QZP->CopyFrom(*Row);
        ok = true;
    } else if (ProjectVerantw) {
        ok = FData->SetSQL(*QZP, QStringLiteral("select * from ppt where Ident=:P"), {{QStringLiteral("P"), ProjectId}});
    } else if (Product == 4) {
        ok = FData->SetSQL(*QZP, QStringLiteral("select * from traject_deeln where Traject_Id=:P and Client_Id=:C"),
                           {{QStringLiteral("P"), ProjectId}, {QStringLiteral("C"), ClientId}});
    } else {
        // An open query counts as loaded even when the call reports false; whether it holds a row
        // is tested just below.
        ok = TFCvsComProc::SetClientToProdQ(*QZP, Product, ClientId) || QZP->Active();
    }
    rowOpen_ = ok && QZP->Active() && !QZP->IsEmpty();
    // The record stays in edit state from here until Stop posts it or Discard cancels it. SetField
    // and the bound controls write into that record.
    if (rowOpen_) QZP->Edit();
    return rowOpen_;
}

// Gives the client's or project's hours per week as of today, by product. Needs ClientId,
// ProjectId and the loaded row in place, so it runs after LoadRow. An unknown product or a caught
// exception yields 0, and ComputePerc then keeps the stored percentages.
double TFrVerantw::GetBudgetUren() {
    const QDate today = QDate::currentDate();
    double uren = 0;
    try {
        switch (Product) {
        case 0:
        case 1:
        case 6:
            uren = BudgetHours ? BudgetHours(ClientId, Product, today, today) : 0;
            // While a client with Status 1 is being re-indicated there may be no current budget.
            // The hours then come from the history row with the latest end date. HasRow also
            // guarantees FData here, because LoadRow returns no row without it.
            if (uren == 0 && HasRow() && FieldInt(QStringLiteral("Status")) == 1 &&
                FieldInt(QStringLiteral("Herindicatie")) != 0) {
                db::Query q(&FData->DBConnection);
                if (FData->SetSQL(q,
                                  QStringLiteral("select BudgetUren from indhistory where Client_Id=:C and Deleted=0 and "
                                                 "Budget=0 and ZinPGB=:P and twStatus in (3,4,5,6,7,9) "
                                                 "order by EndDate desc limit 1"),
                                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}}) &&
                    !q.IsEmpty())
                    uren = q.Fields(0).AsFloat();
            }
            break;
        case 2:
            uren = TFCvsComProc::GetJobPGBBudgetUren(ClientId, 2, today);
            break;
        case 3:
            if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
            uren = FObj_UWV->GetWeekBudget(ClientId, today);
            break;
        case 5:
            if (!FObj_UWVJob) FObj_UWVJob = new TFObj_UWVJob;
            uren = FObj_UWVJob->GetJobWeekBudget(ClientId, today);
            break;
        case 7:
            if (!FObj_Alg) FObj_Alg = new TFObj_Alg;
            uren = FObj_Alg->GetWeekBudget(ClientId, today);
            break;
        case 4:
            if (!FObj_PPT) FObj_PPT = new TFObj_PPT;
            // A ClientId of 0 comes from StartProjVerantw and asks for the budget of the whole
            // project; otherwise it is the share per client.
            uren = ClientId != 0 ? FObj_PPT->GetWeekBudgetPerClient(ProjectId) : FObj_PPT->GetProjectWeekbudget(ProjectId);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFrVerantw.GetBudgetUren>: ") + QString::fromUtf8(e.what()));
        uren = 0;
    }
    return uren;
}

// Opens the responsibles of one client. Row is optional and spares a query when TakesRow accepts
// it; Stop calls this without it after a conflict, to read the row anew.
void TFrVerantw::Start(int AClientId, int AProjectId, const db::Query* Row) {
    ClientId = AClientId;
    ProjectId = AProjectId;
    ProjectVerantw = false;
    PageControl1->setCurrentWidget(Product == 4 ? TabVervanging : TabInzet);
    PageControl1Change();
    LoadRow(Row);
    const bool jeugdProduct = Product == 0 || Product == 1 || Product == 6;
    // The youth group needs both a youth product and the client's own amJeugd flag. Its visibility
    // later tells Stop whether to write JeugdWerk.
    PJeugd->setVisible(jeugdProduct && FieldInt(QStringLiteral("amJeugd")) != 0);
    if (jeugdProduct && HasRow()) {
        reJeugdOpm->SetDataSource(DSZP);
        reJeugdOpm->SetDataField(QStringLiteral("JeugdWerkOpm"));
        const int idx = FieldInt(QStringLiteral("JeugdWerk"));
        // A stored value outside the list falls back to entry 0, "Niet ingevuld", so the combo box
        // always has a valid index for Stop to save.
        cbJeugdWerk->setCurrentIndex(idx >= 0 && idx < cbJeugdWerk->count() ? idx : 0);
    } else {
        reJeugdOpm->SetDataSource(nullptr);
    }
    // The region decides which employees can be chosen. The client on the row goes first; the
    // argument serves when there is no row or it names no client.
    const int clientOfRow = HasRow() ? FieldInt(QStringLiteral("Client_Id")) : ClientId;
    AfterLoad(FrVerantwComProc().GetClientRegio(clientOfRow != 0 ? clientOfRow : ClientId));
}

// Opens the responsibles of the project itself. Setting ClientId to 0 makes GetBudgetUren take the
// project total, and ProjectVerantw sends LoadRow to ppt. The region comes from the project row.
void TFrVerantw::StartProjVerantw(int AProjectId) {
    ProjectId = AProjectId;
    ClientId = 0;
    ProjectVerantw = true;
    PageControl1->setCurrentWidget(Product == 4 ? TabVervanging : TabInzet);
    PageControl1Change();
    LoadRow();
    PJeugd->hide();
    reJeugdOpm->SetDataSource(nullptr);
    AfterLoad(FieldInt(QStringLiteral("Regio_Id")));
}

// Fills everything that follows from the loaded row, for both ways of starting. The order matters:
// the stored percentages and the budget must be known before LoadHours, and the holidays before
// ShowPeriods.
void TFrVerantw::AfterLoad(int RegioId) {
    PageControl1->setEnabled(HasRow());
    // Approved holidays still to come, running, or ended less than seven days ago.
    if (FData)
        FData->SetSQL(*QVak, QStringLiteral("select Ident, Medw_Id, BeginDatum, EindDatum from vakantie where Akkoord=2 "
                                            "and EindDatum + interval 7 day > curdate() order by EindDatum, Ident"));
    TFCvsComProc::GetUsersInRegio(*QMedw, RegioId);
    // Keeps the values as they were loaded. Stop compares against them to decide what to write and
    // log, and lastVerantw_ moves along with each choice while OldVw does not.
    for (int i = 0; i < N; ++i) {
        storedLoad_[i] = FieldFloat(LoadField(i));
        OldVw[i] = FieldInt(VerantwField(i));
        lastVerantw_[i] = OldVw[i];
    }
    storedAfwInzet_ = FieldFloat(QStringLiteral("AfwInzet"));

    // Setting times from code may raise the same signals as typing. The flag makes UrenChange and
    // AfwUrenChange return at once, so half-filled fields are not recalculated.
    IniUren = true;
    BudgetUren = GetBudgetUren();
    LoadHours();
    ShowPeriods();
    IniUren = false;

    for (int i = 1; i < N - 1; ++i) cbMed[i]->setChecked(FieldInt(QStringLiteral("vw%1_Meld").arg(i + 1)) != 0);
    cbMed[4]->setChecked(OldVw[4] != 0);
    cbGekoppeld->setChecked(FieldInt(QStringLiteral("NogKoppelen")) != 0);
    // Comes after ShowPeriods, which unticks the slots without a holiday; the stored value is put
    // back for those too.
    for (int i = 0; i < N; ++i) cbGV[i]->setChecked(FieldInt(GeenField(i)) != 0);
    // The lowest period with an agreement text ends selected.
    for (int i = N - 1; i >= 0; --i) {
        const bool has = HasRow() && !QZP->FieldByName(AfspraakField(i)).AsString().isEmpty() && !rbvv[i]->isHidden();
        // Qt refuses to untick the selected button of an exclusive set, so the exclusiveness is
        // lifted for the change and restored afterwards.
        rbvv[i]->setAutoExclusive(false);
        rbvv[i]->setChecked(has);
        rbvv[i]->setAutoExclusive(true);
        if (has) {
            for (int j = i + 1; j < N; ++j) rbvv[j]->setChecked(false);
        }
    }
    ShowAfspraak();
    ui::Frame::Start();
    Panel->show();
}

// Turns stored percentages into hours for both columns. With a budget of 20, a deviating total of
// 8 and a load of 25, the slot shows 5 and 2 hours. Expects IniUren to be set by the caller.
void TFrVerantw::LoadHours() {
    const double afw = storedAfwInzet_;
    eAfwUrenTot->SetTime(afw);
    eUrenTot->SetTime(BudgetUren);
    for (int i = 0; i < N; ++i) {
        eUren[i]->SetTime(BudgetUren * storedLoad_[i] / 100);
        eAfwUren[i]->SetTime(afw * storedLoad_[i] / 100);
    }
    ComputePerc();
}

// Derives the percentages that Stop saves, in one of two modes. A non-zero deviating total takes
// precedence; otherwise the budget is divided, with slot 0 as the remainder.
void TFrVerantw::ComputePerc() {
    const double afwTot = eAfwUrenTot->GetTime();
    if (afwTot != 0) {
        // The share of the deviating total: 2 hours out of 8 gives 25 percent. The budget hours
        // are locked meanwhile, as they have no effect in this mode.
        for (int i = 0; i < N; ++i) Perc[i] = eAfwUren[i]->GetTime() * 100 / afwTot;
        for (int i = 1; i < N; ++i) eUren[i]->SetEnabled(false);
    } else {
        double others = 0;
        for (int i = 1; i < N; ++i) others += eUren[i]->GetTime();
        // With a budget of 20 and 5 + 3 hours for the others, slot 0 gets 12 hours, which is 60
        // percent.
        eUren[0]->SetTime(eUrenTot->GetTime() - others);
        // Without a budget there is nothing to divide by, so the stored percentages are kept
        // instead of being replaced by zeros.
        for (int i = 0; i < N; ++i)
            Perc[i] = BudgetUren != 0 ? eUren[i]->GetTime() * 100 / BudgetUren : FieldFloat(LoadField(i));
        for (int i = 1; i < N; ++i) eUren[i]->SetEnabled(right63_);
    }
    for (int i = 0; i < N; ++i) ePerc[i]->setText(ui::FormatFloat(QStringLiteral("0.00"), Perc[i]));
}

// Limits typed budget hours: a slot without a responsible goes back to 0, and a slot that pushes
// the total over the budget is cut to what is left.
void TFrVerantw::UrenChange(int i) {
    if (IniUren) return;
    IniUren = true;
    if (FieldInt(VerantwField(i)) == 0) {
        eUren[i]->SetTime(0);
    } else {
        double total = 0;
        for (int j = 1; j < N; ++j) total += eUren[j]->GetTime();
        // With a budget of 20, 12 hours elsewhere and 10 typed, the total is 22 and the field
        // becomes 20 - (22 - 10) = 8. Slot 0 is left out of the total because it takes the
        // remainder. The small margin absorbs rounding in the sum.
        if (total > BudgetUren + 1e-9) eUren[i]->SetTime(BudgetUren - (total - eUren[i]->GetTime()));
    }
    ComputePerc();
    IniUren = false;
}

// Adds the deviating hours of the five slots into the total, with no upper limit. When the last
// hours are emptied the total becomes 0 and ComputePerc returns to the budget division.
void TFrVerantw::AfwUrenChange(int i) {
    if (IniUren) return;
    IniUren = true;
    if (FieldInt(VerantwField(i)) == 0) eAfwUren[i]->SetTime(0);
    double sum = 0;
    for (int j = 0; j < N; ++j) sum += eAfwUren[j]->GetTime();
    eAfwUrenTot->SetTime(sum);
    ComputePerc();
    IniUren = false;
}

// Returns to the budget division. The hours in the budget column were left alone while deviating
// hours applied, so that division comes back as it was.
void TFrVerantw::sbAfwInzetClick() {
    IniUren = true;
    for (int i = 0; i < N; ++i) eAfwUren[i]->SetTime(0);
    eAfwUrenTot->SetTime(0);
    ComputePerc();
    IniUren = false;
}

// Empties the substitute, the preset and the agreement together, so that no agreement remains for
// a substitute who is gone.
void TFrVerantw::ClearSubstitution(int i) {
    // Without the assignment right the substitution columns are not this user's to change.
    if (!right63_) return;
    SetField(VervangerField(i), 0);
    SetField(PresetField(i), 0);
    SetField(AfspraakField(i), QString());
}

// Runs when a combo box item is picked, which Qt also reports when the same item is picked again.
// Comparing with the previous id keeps the substitute in that case; a different employee loses it,
// because the agreement concerned the former one's holiday. The slot's hours stay.
void TFrVerantw::VerantwChosen(int i) {
    const int now = FieldInt(VerantwField(i));
    VerantwId = lastVerantw_[i];
    if (i == 4) cbMed[4]->setChecked(now != 0);
    if (now != VerantwId) {
        ClearSubstitution(i);
        ShowPeriods();
    }
    lastVerantw_[i] = now;
}

// Empties a slot with its hours, notification and substitute. In the budget division slot 0 takes
// over the freed hours: with a budget of 20, clearing 5 hours raises it from 12 to 17. With
// deviating hours the total shrinks instead.
void TFrVerantw::BClearVerantwClick(int i) {
    if (i <= 0 || !HasRow()) return;
    SetField(VerantwField(i), 0);
    // Remembered as empty, so that picking the same employee again counts as a change in
    // VerantwChosen.
    lastVerantw_[i] = 0;
    ClearSubstitution(i);
    cbMed[i]->setChecked(false);
    IniUren = true;
    eUren[i]->SetTime(0);
    eAfwUren[i]->SetTime(0);
    double sum = 0;
    for (int j = 0; j < N; ++j) sum += eAfwUren[j]->GetTime();
    eAfwUrenTot->SetTime(sum);
    ComputePerc();
    IniUren = false;
    ShowPeriods();
}

// Matches each responsible with an approved holiday and shows the substitution controls for those
// who have one. Called after each change of a responsible, since the periods belong to the
// employee and not to the slot.
void TFrVerantw::ShowPeriods() {
    int first = -1;
    int shown = 0;
    for (int i = 0; i < N; ++i) {
        const int medw = FieldInt(VerantwField(i));
        bool found = false;
        if (medw != 0 && QVak->Active()) {
            // QVak is sorted by end date and the search stops at the first match, so an employee
            // with two holidays shows the one that ends first.
            for (int r = 0; r < QVak->VisibleRowCount() && !found; ++r) {
                if (QVak->CellValue(r, QVak->FieldIndex(QStringLiteral("Medw_Id"))).toInt() != medw) continue;
                found = true;
                vvBDate[i]->setText(QVak->CellValue(r, QVak->FieldIndex(QStringLiteral("BeginDatum"))).toDate().toString(QStringLiteral("dd-MM-yyyy")));
                vvEDate[i]->setText(QVak->CellValue(r, QVak->FieldIndex(QStringLiteral("EindDatum"))).toDate().toString(QStringLiteral("dd-MM-yyyy")));
            }
        }
        pPer[i]->setVisible(found);
        perLabel_[i]->setVisible(found);
        rbvv[i]->setVisible(found);
        cbGV[i]->setVisible(found);
        if (found) {
            ++shown;
            if (first < 0) first = i;
        } else {
            cbGV[i]->setChecked(false);
            rbvv[i]->setAutoExclusive(false);
            rbvv[i]->setChecked(false);
            rbvv[i]->setAutoExclusive(true);
            // A slot without a holiday loses its substitute in the edited record, already while
            // loading; the next Stop stores that.
            ClearSubstitution(i);
        }
    }
    // Selects the lowest slot that has a holiday. The buttons exclude each other, so an earlier
    // selection higher up gives way.
    if (first >= 0) rbvv[first]->setChecked(true);
    badge_ = shown > 0;
    PageControl1->setTabText(PageControl1->indexOf(TabVervanging),
                             badge_ ? QStringLiteral("Vakantie inzet (!)") : QStringLiteral("Vakantie inzet"));
    ShowAfspraak();
}

// Points the shared memo at the agreement of the selected, visible period. The box stays hidden
// when nothing is selected or when that period has no substitute yet.
void TFrVerantw::ShowAfspraak() {
    gbVervanger->hide();
    for (int i = 0; i < N; ++i) {
        if (!rbvv[i]->isChecked() || rbvv[i]->isHidden()) continue;
        DBvvAfspraak->SetDataField(AfspraakField(i));
        if (FieldInt(PresetField(i)) != 0) {
            gbVervanger->setTitle(QStringLiteral("Afspraken over inzet door vervanger ") + cbVervanging[i]->DisplayText());
            gbVervanger->show();
        }
        return;
    }
}

// Choosing a substitute contradicts "no substitution needed", so that box is unticked. setChecked
// emits no clicked signal, so cbGVClick does not wipe the new choice, and ShowAfspraak has to be
// called here directly.
void TFrVerantw::VervangingChosen(int i) {
    cbGV[i]->setChecked(false);
    rbvv[i]->setChecked(true);
    ShowAfspraak();
}

// Ticking the box removes the substitute at once. Unticking brings nothing back; the substitute
// has to be chosen again.
void TFrVerantw::cbGVClick(int i) {
    if (cbGV[i]->isChecked()) sbClearVVClick(i);
}

// Reached through the clear button and the "no substitution" box, both of which Init disables
// without the assignment right. ShowPeriods then selects the first slot with a holiday, which can
// be this one again.
void TFrVerantw::sbClearVVClick(int i) {
    if (!HasRow()) return;
    SetField(VervangerField(i), 0);
    SetField(PresetField(i), 0);
    SetField(AfspraakField(i), QString());
    rbvv[i]->setAutoExclusive(false);
    rbvv[i]->setChecked(false);
    rbvv[i]->setAutoExclusive(true);
    ShowPeriods();
}

void TFrVerantw::RadioClick(int) { ShowAfspraak(); }

void TFrVerantw::BInfoClick() {
    ui::ShowMessage(ui::MessageKind::Information, kFrVerantwInfo, QString(), {ui::mrOk});
}

void TFrVerantw::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Verantwoordelijke_toewijzen"));
}

void TFrVerantw::MemoDblClick(ui::DBMemo* memo) {
    if (memo->isReadOnly() || !HasRow() || memo->DataField().isEmpty()) return;
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    // Stores what was typed in the memo first, so the large editor starts from the current text
    // and not from the last committed one.
    memo->CommitEdit();
    FEditMemo->EditDSField(DSZP, memo->DataField(), QString());
}

// Describes the change in deployment for the client history, or leaves both texts empty when
// nothing differs. It compares the controls with the values kept at loading.
void TFrVerantw::DeploymentHistory(QString& Oms, QString& Opm) const {
    Oms.clear();
    Opm.clear();
    const double T = eAfwUrenTot->GetTime();
    const double A = storedAfwInzet_;
    const double U = BudgetUren;
    bool same = Same4(T, A);
    for (int i = 0; i < N; ++i) same = same && Same4(Perc[i], storedLoad_[i]);
    // A changed percentage is enough to continue, even when the deviating total is the same.
    if (same) return;
    QString heading;
    // Old and new hours each have their own base: the deviating total where one applied, otherwise
    // the budget. Going from a budget of 20 at 25 percent to a deviating 10 at 40 percent reads
    // "van 5 naar 4 uur".
    double oldBase = U, newBase = U;
    if (T != 0 && A == 0) {
        Oms = QStringLiteral("De afwijkende inzet is gedefinieerd: ") + TFCvsComProc::HrsToStr(T) + QStringLiteral(" uur.");
        heading = QStringLiteral("Afwijkende inzet is:");
        newBase = T;
    } else if (T != 0) {
        Oms = QStringLiteral("De afwijkende inzet is aangepast van ") + TFCvsComProc::HrsToStr(A) + QStringLiteral(" naar ") +
              TFCvsComProc::HrsToStr(T) + QStringLiteral(" uur.");
        heading = QStringLiteral("De afwijkende inzet is gewijzigd in:");
        oldBase = A;
        newBase = T;
    } else if (A != 0) {
        Oms = QStringLiteral("De afwijkende inzet is afgezet");
        heading = QStringLiteral("De inzet is gewijzigd van afwijkende inzet naar een inzet verdeling van:");
        oldBase = A;
    } else {
        Oms = QStringLiteral("Wijziging in de inzet verdeling");
        heading = QStringLiteral("Wijziging in inzet verdeling:");
    }
    Opm = heading + QStringLiteral("\r");
    for (int i = 0; i < N; ++i) {
        // Reads the responsible now on the row, so both hour figures stand behind the new name; an
        // empty slot gets its label instead.
        const int id = FieldInt(VerantwField(i));
        const QString name = id != 0 ? FrVerantwComProc().GetMedwName(id) : VerantwLabel(i);
        Opm += QStringLiteral(" ") + name + QStringLiteral(": van ") + TFCvsComProc::HrsToStr(oldBase * storedLoad_[i] / 100) +
               QStringLiteral(" naar ") + TFCvsComProc::HrsToStr(newBase * Perc[i] / 100) + QStringLiteral(" uur.\r");
    }
}

// Saves and closes the frame. True means it is closed, or was not open; false means the save
// failed and the panel is back on screen, so the caller has to stay.
bool TFrVerantw::Stop() {
    if (!Started()) return true;
    Panel->hide();
    // Text still being typed in a memo reaches the record only through this commit, so it has to
    // come before the comparison and the post.
    for (ui::DBMemo* m : {MyDBRichEdit1, reJeugdOpm, DBvvAfspraak}) m->CommitEdit();

    std::array<int, N> newVw{};
    for (int i = 0; i < N; ++i) newVw[i] = FieldInt(VerantwField(i));
    const bool vwChanged = newVw != OldVw;
    // The texts are composed before the post, while the old and new values are both at hand, and
    // are inserted only after it has succeeded.
    QString depOms, depOpm, vwOpm;
    int histClient = 0;
    bool askParticipants = false;
    if (ProjectVerantw) {
        askParticipants = HasRow() && newVw[0] != OldVw[0];
    } else if (HasRow()) {
        histClient = FieldInt(QStringLiteral("Client_Id"));
        if (Product != 4) DeploymentHistory(depOms, depOpm);
        if (vwChanged) vwOpm = VerantwRemark(OldVw, newVw);
    }

    if (HasRow()) {
        if (right63_) {
            // Slot 1 gets 100 minus the other four instead of its own calculated share, so the
            // stored division adds up to 100. With 25 and 15 for others it becomes 60; with no
            // hours elsewhere it is 100.
            double load1 = 100;
            for (int i = 1; i < N; ++i) load1 -= Perc[i];
            const double loads[N] = {load1, Perc[1], Perc[2], Perc[3], Perc[4]};
            // Unchanged values stay unwritten, so another workstation's division is not overwritten.
            for (int i = 0; i < N; ++i)
                if (!Same4(loads[i], storedLoad_[i])) SetField(LoadField(i), TFCvsComProc::RoundDec(loads[i], 10));
            if (!Same4(eAfwUrenTot->GetTime(), storedAfwInzet_)) SetField(QStringLiteral("AfwInzet"), eAfwUrenTot->GetTime());
        }
        // These flags fall outside the assignment right and are written for any user, unlike the
        // division above.
        for (int i = 1; i < N; ++i) SetField(QStringLiteral("vw%1_Meld").arg(i + 1), cbMed[i]->isChecked() ? 1 : 0);
        SetField(QStringLiteral("NogKoppelen"), cbGekoppeld->isChecked() ? 1 : 0);
        for (int i = 0; i < N; ++i) SetField(GeenField(i), cbGV[i]->isChecked() ? 1 : 0);
        // Left untouched when the youth group was not shown, as the combo box may then hold a
        // value from an earlier client.
        if (JeugdShown()) SetField(QStringLiteral("JeugdWerk"), cbJeugdWerk->currentIndex());
        try {
            // The other tabs of the dossier write the other columns of this row while the frame
            // holds it: its post holds the responsibles' own columns only.
            QSet<QString> own{QStringLiteral("AfwInzet"), QStringLiteral("AfwInzetOpm"), QStringLiteral("NogKoppelen"),
                              QStringLiteral("JeugdWerk"), QStringLiteral("JeugdWerkOpm")};
            // A column that this frame starts to write must be added to this set, or it will be
            // passed on below as belonging to the other tabs.
            for (int i = 0; i < N; ++i)
                own << VerantwField(i) << VervangerField(i) << PresetField(i) << AfspraakField(i) << GeenField(i)
                    << LoadField(i) << QStringLiteral("vw%1_Meld").arg(i + 1);
            QStringList others;
            for (const QString& name : QZP->FieldNames()) {
                const int f = QZP->FieldIndex(name);
                if (!own.contains(name) && QZP->CanWrite(f) && !QZP->Fields(f).IsPrimaryKey()) others << name;
            }
            QZP->SetUnguardedFields(others.join(u';'));
            if (QZP->State() == db::DatasetState::Edit || QZP->State() == db::DatasetState::Insert) QZP->Post();
        } catch (const db::WriteConflict& e) {
            // The choices were made on the row as it was: the frame shows it as it is now, and
            // the user chooses again.
            if (FData) FData->SysLog(1, QStringLiteral("<TFrVerantw.Stop>: ") + e.Detail());
            ui::ShowMessage(ui::MessageKind::Warning, e.Message(), QString(), {ui::mrOk});
            // The refused edit is dropped before the row is read again; Start then takes fresh
            // values as the new base for comparison.
            if (QZP->InEditMode()) QZP->Cancel();
            if (ProjectVerantw) StartProjVerantw(ProjectId);
            else Start(ClientId, ProjectId);
            Panel->show();
            return false;
        } catch (const std::exception& e) {
            // Unlike a conflict, another failure reloads nothing. The values kept at loading still
            // stand, so a second attempt works out the same differences again.
            if (FData) FData->SysLog(1, QStringLiteral("<TFrVerantw.Stop>: ") + QString::fromUtf8(e.what()));
            ui::ShowMessage(ui::MessageKind::Error,
                            QStringLiteral("De wijzigingen van de verantwoordelijken zijn niet opgeslagen. "
                                           "Controleer de verbinding en probeer het opnieuw."),
                            QString(), {ui::mrOk});
            Panel->show();
            return false;
        }
    }

    // Only what was stored is described.
    if (!depOms.isEmpty() || !vwOpm.isEmpty()) {
        if (!FEditHist) FEditHist = new TFEditHist;
        const QDateTime now = QDateTime::currentDateTime();
        if (!depOms.isEmpty()) FEditHist->InsertItem(histClient, HisClient, now, depOms, Product, depOpm);
        if (!vwOpm.isEmpty())
            FEditHist->InsertItem(histClient, HisClient, now, QStringLiteral("Wijziging in de verantwoordelijke"), Product, vwOpm);
    }
    // Asked only after the project row was stored, so a failed save does not reach the
    // participants.
    if (askParticipants &&
        ui::ShowMessage(ui::MessageKind::Confirmation,
                        QStringLiteral("De 1ste verantwoordelijke voor het project is gewijzigd. Wil je voor alle deelnemers "
                                       "de 1ste verantwoordelijke ook hierop aanpassen?"),
                        QString(), {ui::mrYes, ui::mrNo}) == ui::mrYes) {
        // Overwrites the first responsible of each participant in the project, also where it
        // differed from the project's former one.
        FData->WriteQuery(QStringLiteral("update traject_deeln set Verantw1_Id=:V where Traject_Id=:P"),
                          {{QStringLiteral("V"), newVw[0]}, {QStringLiteral("P"), ProjectId}});
    }
    if (vwChanged) UpdateDossierTasks(ClientId, Product);
    CloseAll();
    return true;
}

void TFrVerantw::UpdateDossierTasks(int ClientId, int Product) {
    // The dossier tasks follow the new responsibles, as after a registration.
    if (UpdateTasks) UpdateTasks(ClientId, Product);
}

// Leaves without saving: the cancel drops everything written to the record since LoadRow,
// including substitutes cleared by ShowPeriods, and no history is added.
void TFrVerantw::Discard() {
    if (!Started()) return;
    Panel->hide();
    if (QZP->State() == db::DatasetState::Edit || QZP->State() == db::DatasetState::Insert) QZP->Cancel();
    CloseAll();
}

// The shared end of Stop and Discard, to be called after the record was posted or cancelled.
// rowOpen_ goes first, so a handler that runs during closing finds no row. The youth memo is
// unbound because the next row may come from a table without its column.
void TFrVerantw::CloseAll() {
    rowOpen_ = false;
    reJeugdOpm->SetDataSource(nullptr);
    QZP->Close();
    QVak->Close();
    QMedw->Close();
    ui::Frame::Stop();
}
