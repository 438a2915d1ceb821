// TFrAlgTrajectGeg: the data editor of one general trajectory.
#include "trajectories/general/fr_alg_traject_geg.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_kto.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/edit_post.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tasks/taken_def.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_werkgever.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key column shared by the lookup queries; its value is what each combo box entry carries as item
// data.
const QString kAlgGegIdent = QStringLiteral("Ident");

// The button shows an icon only, so the tooltip is the one place where its purpose is spelled out.
QToolButton* AlgGegTool(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// QDateEdit has no empty state and clamps to its minimum, so a missing date must be replaced by a
// real one before it is shown; LoadScreen uses today for that.
QDateEdit* AlgGegDateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

// The layout has no parent here; it gets its owner when the caller adds it to the form. The
// trailing stretch keeps the widgets at the left at their own width.
QHBoxLayout* AlgGegRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    return row;
}

// Folds a null field and an unusable date into one null QDate, so that callers need a single
// isValid() test.
QDate AlgGegDateOf(const db::Field& f) {
    const QDate d = f.AsDate();
    return f.IsNull() || !d.isValid() ? QDate() : d;
}

}  // namespace

// Builds the whole page once and leaves it hidden; Start fills and shows it, Stop writes it back
// and hides it. The editors are not bound to QTraject: they are copied from the record in
// LoadScreen and back to it in Stop. The signals are connected after the widgets are built, and
// the handlers that would disturb loading are held back by Started or by the two budget flags.
TFrAlgTrajectGeg::TFrAlgTrajectGeg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrAlgTrajectGeg1"));
    QTraject = new db::Query(this);
    QOpdr = new db::Query(this);
    QCP = new db::Query(this);
    QSoort = new db::Query(this);
    QWg = new db::Query(this);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    auto* form = new QFormLayout(PContent);

    EBegin = AlgGegDateEdit(PContent, "EBegin");
    EEnd = AlgGegDateEdit(PContent, "EEnd");
    form->addRow(QStringLiteral("Begindatum:"), EBegin);
    form->addRow(QStringLiteral("Einddatum:"), EEnd);
    cbSoort = new QComboBox(PContent);
    cbSoort->setObjectName(QStringLiteral("cbSoort"));
    form->addRow(QStringLiteral("Trajectsoort:"), cbSoort);
    EOmschrijving = new QLineEdit(PContent);
    EOmschrijving->setObjectName(QStringLiteral("EOmschrijving"));
    EOmschrijving->setMaxLength(255);
    form->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
    EOrderNr = new QLineEdit(PContent);
    EOrderNr->setObjectName(QStringLiteral("EOrderNr"));
    EOrderNr->setMaxLength(50);
    form->addRow(QStringLiteral("Ordernummer:"), EOrderNr);

    cbOpdr = new QComboBox(PContent);
    cbOpdr->setObjectName(QStringLiteral("cbOpdr"));
    cbOpdr->setMinimumWidth(220);
    BSearchOpdr = AlgGegTool(PContent, "BSearchOpdr", QStringLiteral("Opdrachtgever zoeken"), QStyle::SP_FileDialogContentsView);
    BClearOpdr = AlgGegTool(PContent, "BClearOpdr", QStringLiteral("Opdrachtgever wissen"), QStyle::SP_DialogDiscardButton);
    form->addRow(QStringLiteral("Opdrachtgever:"), AlgGegRow({cbOpdr, BSearchOpdr, BClearOpdr}));

    // The contact person and its details sit in a panel of their own, so ShowContact can hide them
    // together when no commissioner is chosen.
    PContact = new QWidget(PContent);
    PContact->setObjectName(QStringLiteral("PContact"));
    auto* cl = new QHBoxLayout(PContact);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(new QLabel(QStringLiteral("Contactpersoon:"), PContact));
    cbCP = new QComboBox(PContact);
    cbCP->setObjectName(QStringLiteral("cbCP"));
    cbCP->setMinimumWidth(180);
    BSearchCP = AlgGegTool(PContact, "BSearchCP", QStringLiteral("Contactpersoon zoeken"), QStyle::SP_FileDialogContentsView);
    BClearCP = AlgGegTool(PContact, "BClearCP", QStringLiteral("Contactpersoon wissen"), QStyle::SP_DialogDiscardButton);
    LEmail = new QLabel(PContact);
    LEmail->setObjectName(QStringLiteral("LEmail"));
    LTel = new QLabel(PContact);
    LTel->setObjectName(QStringLiteral("LTel"));
    for (QWidget* w : std::initializer_list<QWidget*>{cbCP, BSearchCP, BClearCP, LEmail, LTel}) cl->addWidget(w);
    cl->addStretch();
    form->addRow(QString(), PContact);

    cbWg = new QComboBox(PContent);
    cbWg->setObjectName(QStringLiteral("cbWg"));
    cbWg->setMinimumWidth(220);
    BSearchWg = AlgGegTool(PContent, "BSearchWg", QStringLiteral("Opdrachtnemer zoeken"), QStyle::SP_FileDialogContentsView);
    form->addRow(QStringLiteral("Opdrachtnemer:"), AlgGegRow({cbWg, BSearchWg}));

    auto* type = new QWidget(PContent);
    type->setObjectName(QStringLiteral("Trajecttype"));
    auto* tl = new QHBoxLayout(type);
    tl->setContentsMargins(0, 0, 0, 0);
    RTotaal = new QRadioButton(QStringLiteral("Traject totaal"), type);
    RTotaal->setObjectName(QStringLiteral("RTotaal"));
    RUurtarief = new QRadioButton(QStringLiteral("Uurtarief"), type);
    RUurtarief->setObjectName(QStringLiteral("RUurtarief"));
    tl->addWidget(RTotaal);
    tl->addWidget(RUurtarief);
    tl->addStretch();
    // The group is exclusive, so precisely one of the two types applies once LoadScreen has
    // checked one. Stop stores it as TrajectType: 1 for an hourly rate, 0 for a total.
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(RTotaal, 0);
    typeGroup->addButton(RUurtarief, 1);
    form->addRow(QStringLiteral("Traject type:"), type);

    GTotaal = new QGroupBox(QStringLiteral("Totaal"), PContent);
    GTotaal->setObjectName(QStringLiteral("GTotaal"));
    auto* gt = new QFormLayout(GTotaal);
    ETotaal = new QLineEdit(GTotaal);
    ETotaal->setObjectName(QStringLiteral("ETotaal"));
    ETotaal->setAlignment(Qt::AlignRight);
    gt->addRow(QStringLiteral("Totaal bedrag (excl. BTW):"), ETotaal);
    GUurtarief = new QGroupBox(QStringLiteral("Uurtarief"), PContent);
    GUurtarief->setObjectName(QStringLiteral("GUurtarief"));
    auto* gu = new QFormLayout(GUurtarief);
    EUurtarief = new QLineEdit(GUurtarief);
    EUurtarief->setObjectName(QStringLiteral("EUurtarief"));
    EUurtarief->setAlignment(Qt::AlignRight);
    gu->addRow(QStringLiteral("Uurtarief (excl. BTW):"), EUurtarief);
    form->addRow(QString(), GTotaal);
    form->addRow(QString(), GUurtarief);

    auto* per = new QWidget(PContent);
    auto* pl = new QHBoxLayout(per);
    pl->setContentsMargins(0, 0, 0, 0);
    RTraject = new QRadioButton(QStringLiteral("Traject"), per);
    RTraject->setObjectName(QStringLiteral("RTraject"));
    RWeek = new QRadioButton(QStringLiteral("Week"), per);
    RWeek->setObjectName(QStringLiteral("RWeek"));
    pl->addWidget(RTraject);
    pl->addWidget(RWeek);
    pl->addStretch();
    // Decides which of the two hour editors is typed in; the other one is disabled and follows by
    // calculation.
    auto* perGroup = new QButtonGroup(this);
    perGroup->addButton(RTraject, 0);
    perGroup->addButton(RWeek, 1);
    form->addRow(QStringLiteral("Uren per:"), per);
    FrTrajectUren = new TFrEditTime(PContent);
    FrTrajectUren->setObjectName(QStringLiteral("FrTrajectUren"));
    FrTrajectUren->SetSign(false);
    FrWeekUren = new TFrEditTime(PContent);
    FrWeekUren->setObjectName(QStringLiteral("FrWeekUren"));
    FrWeekUren->SetSign(false);
    form->addRow(QStringLiteral("Uren per Traject:"), FrTrajectUren);
    form->addRow(QStringLiteral("Uren per Week:"), FrWeekUren);

    CBAfgewezen = new QCheckBox(QStringLiteral("Traject afgewezen (rechts-klik voor reden)"), PContent);
    CBAfgewezen->setObjectName(QStringLiteral("CBAfgewezen"));
    CBGereed = new QCheckBox(QStringLiteral("Traject gereed"), PContent);
    CBGereed->setObjectName(QStringLiteral("CBGereed"));
    form->addRow(QString(), CBAfgewezen);
    form->addRow(QString(), CBGereed);
    BKTO = new QPushButton(QStringLiteral("Klanttevredenheid"), PContent);
    BKTO->setObjectName(QStringLiteral("BKTO"));
    BHelp = new QPushButton(QStringLiteral("Help informatie"), PContent);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    form->addRow(QString(), AlgGegRow({BKTO, BHelp}));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PContent);
    layout->addStretch();

    // A typed "." in an amount is the decimal comma.
    for (QLineEdit* e : {ETotaal, EUurtarief}) e->installEventFilter(this);
    // The right click for the rejection reason is caught in eventFilter, because a check box
    // itself reacts to the left button only.
    CBAfgewezen->installEventFilter(this);

    // Each hour editor recalculates the other. Setting the other one fires its own changed signal,
    // which is why both handlers work with TrajectFlag and WeekFlag.
    connect(FrWeekUren, &TFrEditTime::changed, this, [this] { WeekBudgetChanged(); });
    connect(FrTrajectUren, &TFrEditTime::changed, this, [this] { TrajectBudgetChanged(); });
    connect(EBegin, &QDateEdit::dateChanged, this, [this] { DatesChanged(); });
    connect(EEnd, &QDateEdit::dateChanged, this, [this] { DatesChanged(); });
    // Listening to one button of the pair is enough: in an exclusive group every switch between
    // the two toggles this one as well.
    connect(RTraject, &QRadioButton::toggled, this, [this] { UrenPerChanged(); });
    connect(RTotaal, &QRadioButton::toggled, this, [this] { TrajectTypeChanged(); });
    // Finished and rejected exclude each other, though both may be off. Unchecking the other box
    // fires its handler with false, which does nothing, so the two cannot call each other
    // endlessly.
    connect(CBGereed, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CBAfgewezen->setChecked(false);
    });
    connect(CBAfgewezen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CBGereed->setChecked(false);
    });
    // Another commissioner means another list of contacts, so the chosen contact is dropped. While
    // Start is loading this must not happen: it would run with the boxes half filled, and
    // FillBoxes selects the stored contact itself.
    connect(cbOpdr, &QComboBox::currentIndexChanged, this, [this] {
        if (!Started) return;
        FillCP(0);
        ShowContact();
    });
    connect(cbCP, &QComboBox::currentIndexChanged, this, [this] {
        if (Started) ShowContact();
    });
    connect(BSearchOpdr, &QToolButton::clicked, this, [this] { BSearchOpdrClick(); });
    connect(BClearOpdr, &QToolButton::clicked, this, [this] { BClearOpdrClick(); });
    connect(BSearchCP, &QToolButton::clicked, this, [this] { BSearchCPClick(); });
    connect(BClearCP, &QToolButton::clicked, this, [this] { BClearCPClick(); });
    connect(BSearchWg, &QToolButton::clicked, this, [this] { BSearchWgClick(); });
    connect(BKTO, &QPushButton::clicked, this, [this] { BKTOClick(); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Algemeen_traject#Traject_invullen"));
    });
    PContent->hide();
}

// Ties the queries to the shared connection. Without FData nothing is tied, and Start then shows
// an empty page because it tests FData too.
void TFrAlgTrajectGeg::Init() {
    if (FData)
        for (db::Query* q : {QTraject, QOpdr, QCP, QSoort, QWg}) q->SetConnection(&FData->DBConnection);
}

// A right-button release on the rejected box opens the reason dialog instead of reaching the check
// box, so its tick stays as it was. Everything else goes on to the base class, including all
// clicks while no trajectory is loaded.
bool TFrAlgTrajectGeg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CBAfgewezen && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && Started) {
        RejectedReason();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- loading ---------------------------------------------------------------------------------------

int TFrAlgTrajectGeg::CurrentId(const QComboBox* box) const { return box->currentData().toInt(); }

// Selects the entry with this Ident, or the blank first entry when it is not in the list. Each box
// must therefore start with a blank entry of value 0; CurrentId then gives 0 for "nothing chosen".
void TFrAlgTrajectGeg::SelectId(QComboBox* box, int id) {
    const int i = box->findData(id);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// Lists the active commissioners plus the current one even if it is inactive. Without that
// exception an old trajectory would show a blank box, and Stop would save 0 over its commissioner.
void TFrAlgTrajectGeg::FillOpdr(int current) {
    cbOpdr->clear();
    cbOpdr->addItem(QString(), 0);
    if (FData && FData->SetSQL(*QOpdr, QStringLiteral("select Ident, Naam from opdrachtgevers where Active <> 0 or "
                                                      "Ident = :Cur order by Naam"),
                               {{QStringLiteral("Cur"), current}}))
        for (QOpdr->First(); !QOpdr->Eof(); QOpdr->Next())
            cbOpdr->addItem(QOpdr->FieldByName(QStringLiteral("Naam")).AsString(), QOpdr->FieldByName(kAlgGegIdent).AsInteger());
    SelectId(cbOpdr, current);
}

// Takes the commissioner from cbOpdr, so that box must be filled and set first. Unlike FillOpdr it
// makes no exception for the current one: a deleted contact falls back to the blank entry. QCP
// stays open afterwards because ShowContact looks up the mail address and phone number in it; with
// no commissioner it is closed, so that no contacts of the previous one remain.
void TFrAlgTrajectGeg::FillCP(int current) {
    cbCP->clear();
    cbCP->addItem(QString(), 0);
    const int opdr = CurrentId(cbOpdr);
    if (FData && opdr != 0 &&
        FData->SetSQL(*QCP, QStringLiteral("select Ident, Naam, eMail, Tel from opdr_cp where Opdr_Id = :O and Deleted = 0 "
                                           "order by Naam"),
                      {{QStringLiteral("O"), opdr}}))
        for (QCP->First(); !QCP->Eof(); QCP->Next())
            cbCP->addItem(QCP->FieldByName(QStringLiteral("Naam")).AsString(), QCP->FieldByName(kAlgGegIdent).AsInteger());
    else
        QCP->Close();
    SelectId(cbCP, current);
}

// Works as FillOpdr does: an inactive employer stays in the list as long as it is the current one.
void TFrAlgTrajectGeg::FillWg(int current) {
    cbWg->clear();
    cbWg->addItem(QString(), 0);
    if (FData && FData->SetSQL(*QWg, QStringLiteral("select Ident, Naam from werkgevers where Active <> 0 or Ident = :Cur "
                                                    "order by Naam"),
                               {{QStringLiteral("Cur"), current}}))
        for (QWg->First(); !QWg->Eof(); QWg->Next())
            cbWg->addItem(QWg->FieldByName(QStringLiteral("Naam")).AsString(), QWg->FieldByName(kAlgGegIdent).AsInteger());
    SelectId(cbWg, current);
}

// Fills the four boxes from the trajectory record. FillOpdr has to come before FillCP, which reads
// the commissioner from its box.
void TFrAlgTrajectGeg::FillBoxes() {
    cbSoort->clear();
    cbSoort->addItem(QString(), 0);
    if (FData && FData->SetSQL(*QSoort, QStringLiteral("select Ident, Oms from alg_soort order by Nr, Ident")))
        for (QSoort->First(); !QSoort->Eof(); QSoort->Next())
            cbSoort->addItem(QSoort->FieldByName(QStringLiteral("Oms")).AsString(), QSoort->FieldByName(kAlgGegIdent).AsInteger());
    SelectId(cbSoort, QTraject->FieldByName(QStringLiteral("Soort_Id")).AsInteger());
    FillOpdr(QTraject->FieldByName(QStringLiteral("Opdr_Id")).AsInteger());
    FillCP(QTraject->FieldByName(QStringLiteral("CP_Id")).AsInteger());
    FillWg(QTraject->FieldByName(QStringLiteral("Wg_Id")).AsInteger());
}

// Locate puts QCP on the chosen contact, and the two labels below read from that row. The fields
// are touched only when it was found, so a closed QCP gives empty, hidden labels.
void TFrAlgTrajectGeg::ShowContact() {
    const int opdr = CurrentId(cbOpdr);
    PContact->setVisible(opdr != 0);
    const int cp = CurrentId(cbCP);
    const bool found = cp != 0 && QCP->Active() && QCP->Locate(kAlgGegIdent, cp);
    LEmail->setVisible(found);
    LTel->setVisible(found);
    LEmail->setText(found ? QStringLiteral("eMail: ") + QCP->FieldByName(QStringLiteral("eMail")).AsString() : QString());
    LTel->setText(found ? QStringLiteral("Tel.: ") + QCP->FieldByName(QStringLiteral("Tel")).AsString() : QString());
}

// Budgets are calculated in whole minutes on this page, while the editor and the WeekBudget column
// take hours; this and BudgetMinutes are the two conversions for the editors.
void TFrAlgTrajectGeg::SetBudgetMinutes(TFrEditTime* editor, int minutes) { editor->SetTime(algtraject::Hours(minutes)); }

// For example, 2 hours and 30 minutes give 2 * 60 + 30 = 150.
int TFrAlgTrajectGeg::BudgetMinutes(const TFrEditTime* editor) const { return editor->GetHrs() * 60 + editor->GetMin(); }

// Only the editor of the chosen unit accepts typing. The disabled one keeps being updated by the
// budget handlers.
void TFrAlgTrajectGeg::EnableBudgets() {
    const bool week = RWeek->isChecked();
    FrTrajectUren->SetEnabled(!week);
    FrWeekUren->SetEnabled(week);
}

// Copies the record to the editors. The order matters: the budget is calculated from the dates in
// EBegin and EEnd, so those are set first.
void TFrAlgTrajectGeg::LoadScreen() {
    // Just two statuses have a check box. With any other value both stay off, and Stop lets
    // StatusOnClose work out the status again.
    const int status = QTraject->FieldByName(QStringLiteral("Status")).AsInteger();
    CBAfgewezen->setChecked(status == algtraject::Afgewezen);
    CBGereed->setChecked(status == algtraject::Inactief);
    const QDate today = QDate::currentDate();
    const QDate b = AlgGegDateOf(QTraject->FieldByName(QStringLiteral("BeginDate")));
    const QDate e = AlgGegDateOf(QTraject->FieldByName(QStringLiteral("EndDate")));
    // Both flags down: setting the dates and hours below would otherwise start recalculations from
    // values of the trajectory shown before.
    TrajectFlag = WeekFlag = false;
    // A missing date shows as today, and Stop then saves that date even if the user did not touch
    // it.
    EBegin->setDate(b.isValid() ? b : today);
    EEnd->setDate(e.isValid() ? e : today);
    EOmschrijving->setText(QTraject->FieldByName(QStringLiteral("Omschrijving")).AsString());
    EOrderNr->setText(QTraject->FieldByName(QStringLiteral("OrderNr")).AsString());
    // One column holds either the total or the hourly rate, depending on TrajectType. A null
    // amount is read as 0.
    const db::Currency tarief = db::Currency::FromString(QTraject->FieldByName(QStringLiteral("Tarief")).IsNull()
                                                            ? QStringLiteral("0")
                                                            : QTraject->FieldByName(QStringLiteral("Tarief")).AsString());
    const int type = QTraject->FieldByName(QStringLiteral("TrajectType")).AsInteger();
    (type == 1 ? RUurtarief : RTotaal)->setChecked(true);
    // The stored amount goes only to the editor of its own type; the other gets an empty amount,
    // so nothing is left from an earlier trajectory.
    ETotaal->setText(type == 1 ? algtraject::AmountText(db::Currency()) : algtraject::AmountText(tarief));
    EUurtarief->setText(type == 1 ? algtraject::AmountText(tarief) : algtraject::AmountText(db::Currency()));
    (QTraject->FieldByName(QStringLiteral("UrenPerWeek")).AsInteger() != 0 ? RWeek : RTraject)->setChecked(true);
    // Only the week budget is stored. The hours for the whole trajectory are derived from it and
    // the dates that were just set.
    const int week = algtraject::Minutes(QTraject->FieldByName(QStringLiteral("WeekBudget")).AsFloat());
    SetBudgetMinutes(FrWeekUren, week);
    SetBudgetMinutes(FrTrajectUren, algtraject::TrajectBudget(week, EBegin->date(), EEnd->date()));
    TrajectFlag = WeekFlag = true;
    // Called outright, because a radio button that already had the right state fires no toggled
    // signal, and the enabled editors and visible group would not be set.
    EnableBudgets();
    TrajectTypeChanged();
}

// Loads one trajectory and shows it. Started stays false until everything is filled, so the combo
// box handlers do not react to the loading itself. When the record cannot be loaded, the page
// stays hidden with both ids 0, and a later Stop has nothing to save and returns true.
void TFrAlgTrajectGeg::Start(int Id) {
    Started = false;
    TrajectId = 0;
    ClientId = 0;
    if (!FData || !FData->SetSQL(*QTraject, QStringLiteral("select * from algtraject where Ident = :I"),
                                 {{QStringLiteral("I"), Id}})) {
        QTraject->Close();
        PContent->hide();
        return;
    }
    TrajectId = Id;
    ClientId = QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    FillBoxes();
    ShowContact();
    LoadScreen();
    PContent->show();
    Started = true;
}

// --- budgets ---------------------------------------------------------------------------------------

void TFrAlgTrajectGeg::WeekBudgetChanged() {
    // Down when the change comes from TrajectBudgetChanged or from loading, not from the user.
    // Going on would recalculate the value being typed from its own result.
    if (!TrajectFlag) return;
    // Holds back TrajectBudgetChanged while its editor is set here. The names cross over: WeekFlag
    // guards the handler of the trajectory editor, TrajectFlag the one of the week editor.
    WeekFlag = false;
    SetBudgetMinutes(FrTrajectUren, algtraject::TrajectBudget(BudgetMinutes(FrWeekUren), EBegin->date(), EEnd->date()));
    WeekFlag = true;
}

// The mirror image of WeekBudgetChanged: the typed hours for the trajectory are spread over the
// period to give the week budget, which is the value that gets saved.
void TFrAlgTrajectGeg::TrajectBudgetChanged() {
    if (!WeekFlag) return;
    TrajectFlag = false;
    SetBudgetMinutes(FrWeekUren, algtraject::WeekBudget(BudgetMinutes(FrTrajectUren), EBegin->date(), EEnd->date()));
    TrajectFlag = true;
}

// With a new period the budget in the chosen unit stands and the other is recalculated. With
// "Traject" chosen the total hours stay and the hours per week change; with "Week" it is the other
// way round. Nothing happens while LoadScreen sets the dates.
void TFrAlgTrajectGeg::DatesChanged() {
    if (!TrajectFlag || !WeekFlag) return;
    if (RTraject->isChecked())
        TrajectBudgetChanged();
    else
        WeekBudgetChanged();
}

void TFrAlgTrajectGeg::UrenPerChanged() { EnableBudgets(); }

// Shows only the amount that counts. What was typed in the hidden one is kept on screen, but Stop
// neither checks nor saves it.
void TFrAlgTrajectGeg::TrajectTypeChanged() {
    const bool total = RTotaal->isChecked();
    GTotaal->setVisible(total);
    GUurtarief->setVisible(!total);
}

// --- buttons ---------------------------------------------------------------------------------------

void TFrAlgTrajectGeg::BSearchOpdrClick() {
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    if (id == 0) return;
    // The chosen commissioner can be absent from the box, for instance when it was added after the
    // box was filled. Reading the list again with it as the current one makes sure it is there,
    // even if inactive.
    if (cbOpdr->findData(id) < 0) FillOpdr(id);
    // A real change fires the cbOpdr handler, which refills the contacts. Choosing the same
    // commissioner again fires nothing, so its contact stays selected.
    SelectId(cbOpdr, id);
    ShowContact();
}

void TFrAlgTrajectGeg::BClearOpdrClick() {
    SelectId(cbOpdr, 0);
    // With no commissioner this leaves only the blank entry and closes QCP. It must follow the
    // line above, as FillCP reads the commissioner from the box.
    FillCP(0);
    ShowContact();
}

void TFrAlgTrajectGeg::BSearchCPClick() {
    const int opdr = CurrentId(cbOpdr);
    // Contacts are searched within one commissioner, so without one there is nothing to search.
    if (opdr == 0) return;
    if (!FOpdr_CP) FOpdr_CP = new TFOpdr_CP;
    const int id = FOpdr_CP->Select(opdr);
    if (id == 0) return;
    // Reads the list again instead of only selecting, so a contact added since the last fill can
    // be selected too.
    FillCP(id);
    ShowContact();
}

void TFrAlgTrajectGeg::BClearCPClick() {
    SelectId(cbCP, 0);
    ShowContact();
}

void TFrAlgTrajectGeg::BSearchWgClick() {
    if (!FSelectWerkgever) FSelectWerkgever = new TFSelectWerkgever;
    // A cancelled search (0) clears the employer, as the result is taken as it is.
    const int id = FSelectWerkgever->Select();
    // As with the commissioner, an employer not yet in the box is brought in by refilling with it
    // as the current one.
    if (id != 0 && cbWg->findData(id) < 0) FillWg(id);
    SelectId(cbWg, id);
}

void TFrAlgTrajectGeg::BKTOClick() {
    // The dialog works on the record of QTraject itself, so there must be one. The dialog is made
    // on first use and kept for the next time.
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    if (!FEditKTO) FEditKTO = new TFEditKTO;
    FEditKTO->Edit(*QTraject);
}

// Edits the reason directly in the trajectory record, separately from the rest of the page. An
// accepted reason is posted at once; a cancelled dialog undoes the edit. The other editors keep
// what was typed, since they reach the record only in Stop.
void TFrAlgTrajectGeg::RejectedReason() {
    if (!QTraject->Active() || QTraject->IsEmpty()) return;
    if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
    if (!QTraject->InEditMode()) QTraject->Edit();
    if (FEditAfwijzing->Edit(*QTraject))
        editdlg::PostKeepingInput(*QTraject);
    else
        QTraject->Cancel();
}

// --- writing back ----------------------------------------------------------------------------------

bool TFrAlgTrajectGeg::Stop() {
    // Nothing loaded means nothing to save, so leaving is allowed.
    if (!Started || !QTraject->Active() || QTraject->IsEmpty()) {
        Started = false;
        QTraject->Close();
        PContent->hide();
        return true;
    }
    const bool hourly = RUurtarief->isChecked();
    // Only the amount of the chosen type is checked, so an invalid text in the hidden editor
    // cannot block leaving. The check comes before Edit, so a refusal leaves the record untouched.
    const std::optional<db::Currency> tarief = algtraject::ParseAmount((hourly ? EUurtarief : ETotaal)->text());
    if (!tarief) {
        FMess->Message(QStringLiteral("Het bedrag \"%1\" is geen geldig bedrag.").arg((hourly ? EUurtarief : ETotaal)->text()),
                       1);
        return false;
    }
    const QDate begin = EBegin->date();
    const QDate end = EEnd->date();
    db::Field& amDatum = QTraject->FieldByName(QStringLiteral("amDatum"));
    // amDatum keeps its first value: once filled it is written back unchanged, and only when empty
    // does it take the begin date. Later changes of the begin date therefore do not move it.
    const QDate am = amDatum.IsNull() || amDatum.AsDate() == db::NoDate() ? begin : amDatum.AsDate();
    const int soort = CurrentId(cbSoort);
    // Off during the save; it is put back when the post is refused, because the page then goes on
    // being used.
    Started = false;
    QTraject->Edit();
    QTraject->FieldByName(QStringLiteral("BeginDate")).SetAsDate(begin);
    QTraject->FieldByName(QStringLiteral("EndDate")).SetAsDate(end);
    QTraject->FieldByName(QStringLiteral("Soort_Id")).SetAsInteger(soort);
    QTraject->FieldByName(QStringLiteral("Omschrijving")).SetAsString(EOmschrijving->text());
    QTraject->FieldByName(QStringLiteral("OrderNr")).SetAsString(EOrderNr->text());
    QTraject->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(CurrentId(cbOpdr));
    // A contact belongs to a commissioner, so without one it is saved as 0.
    QTraject->FieldByName(QStringLiteral("CP_Id")).SetAsInteger(CurrentId(cbOpdr) ? CurrentId(cbCP) : 0);
    QTraject->FieldByName(QStringLiteral("Wg_Id")).SetAsInteger(CurrentId(cbWg));
    QTraject->FieldByName(QStringLiteral("TrajectType")).SetAsInteger(hourly ? 1 : 0);
    QTraject->FieldByName(QStringLiteral("Tarief")).SetAsString(tarief->ToString());
    // Saved per week even when the hours were entered for the whole trajectory; the UrenPerWeek
    // column next to it remembers which unit the user chose.
    QTraject->FieldByName(QStringLiteral("WeekBudget")).SetAsFloat(algtraject::Hours(BudgetMinutes(FrWeekUren)));
    QTraject->FieldByName(QStringLiteral("UrenPerWeek")).SetAsInteger(RWeek->isChecked() ? 1 : 0);
    // The status is not simply one of the check boxes: the begin date is weighed against today as
    // well, so saving the same input on another day can give another status.
    QTraject->FieldByName(QStringLiteral("Status"))
        .SetAsInteger(algtraject::StatusOnClose(CBAfgewezen->isChecked(), CBGereed->isChecked(), begin, QDate::currentDate()));
    amDatum.SetAsDate(am);
    if (!editdlg::PostKeepingInput(*QTraject)) {
        // Refused: the page stays with what was typed.
        Started = true;
        return false;
    }
    // From here on the record is saved. These follow-up steps come after the post so that a
    // refused save changes nothing outside the record.
    algtraject::RemoveOtherTypeItems(TrajectId, soort);
    // The period runs from amDatum to three months after the end date. addMonths keeps to the last
    // day of a shorter month: an end date of 30-11-2024 gives 28-02-2025.
    TFCvsComProc::CheckLogboek(ClientId, TrajectId, algtraject::kProduct, am, end.addMonths(3), begin, end);
    TakenDef().UpdateTraject(ClientId, algtraject::kProduct, TrajectId);
    // Closed last; the steps above use the ids and dates copied earlier, not the open record.
    // Start opens the queries again for the next trajectory.
    for (db::Query* q : {QTraject, QCP, QSoort, QOpdr, QWg}) q->Close();
    PContent->hide();
    return true;
}
