// TFrUitzorg: the end-of-care page of a service dossier.
#include "indications/registration/fr_uitzorg.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_post.h"
#include "core/data/enum.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "messaging/obj_wmo.h"
#include "indications/registration/uitzorg_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/rich_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// Edits one client's end-of-care answers, partly through bound editors and partly through plain
// controls. The memos and the date work on the row through DS; the check boxes, radio rows and
// reason list are filled by LoadControls and reach the row only in StoreUitzorg. Init sets the
// product and comes before Start, which opens the row for editing and loads the controls. Stop
// saves first and closes only when the save succeeds. Jeugd, determined in OpenData, chooses the
// reason list for loading and saving and is passed to the report. In the radio rows and the reason
// list, -1 means not answered.
const QString kFrUitzorgCR = QStringLiteral("\r");
const QString kErase = QStringLiteral("Verantwoordelijk verwijderen.");

// Returns the widget it names, with its own type, so creating, naming and assigning to a member
// fit in one expression.
template <class T>
T* FrUitzorgNamed(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// The button ids are the positions in items, starting at 0, so ItemIndex can be stored or compared
// directly. The group's idClicked is passed on as clicked, which fires for clicks but not for
// changes made through SetItemIndex.
TRadioRow::TRadioRow(const QStringList& items, QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("rb%1").arg(i));
        group_->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    connect(group_, &QButtonGroup::idClicked, this, &TRadioRow::clicked);
}

// QButtonGroup gives -1 when no button is checked, the same value the page stores for an
// unanswered question.
int TRadioRow::ItemIndex() const { return group_->checkedId(); }
int TRadioRow::Count() const { return int(group_->buttons().size()); }
QRadioButton* TRadioRow::Button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void TRadioRow::SetItemIndex(int index) {
    // An exclusive group cannot uncheck its last button: "none" needs the group open for a moment.
    group_->setExclusive(false);
    // Ids start at 0, so index -1 matches no button and clears the row. No click signal follows
    // from setChecked: a caller that changes an answer this way must also update whatever depends
    // on it, such as the visibility of PDaginvulling2.
    for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == index);
    group_->setExclusive(true);
}

// Builds the grid from top to bottom with r as the current row; the last widget of a row advances
// it with r++. Most widgets are created without a parent and get one when their layout is attached
// to a widget.
TFrUitzorg::TFrUitzorg(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrUitzorg1"));
    QProd = new db::Query(this);
    QInd = new db::Query(this);
    DS.SetDataSet(QProd);

    PUitzorg = FrUitzorgNamed(new QGroupBox(this), "PUitzorg");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PUitzorg);
    auto* pl = new QVBoxLayout(PUitzorg);
    ScrollBox1 = FrUitzorgNamed(new QScrollArea(PUitzorg), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    pl->addWidget(ScrollBox1);
    auto* body = new QWidget(ScrollBox1);
    ScrollBox1->setWidget(body);
    auto* g = new QGridLayout(body);
    int r = 0;
    // Creates a memo bound to one field of the row. The filter goes on the viewport because a
    // scroll area receives its mouse events there, and memos_ lets eventFilter find which memo was
    // double-clicked.
    auto memo = [&](ui::TMyDBRichEdit*& m, const char* name, const char* field) {
        m = FrUitzorgNamed(new ui::TMyDBRichEdit, name);
        m->SetDataSource(&DS);
        m->SetDataField(QLatin1String(field));
        m->setMinimumHeight(70);
        m->viewport()->installEventFilter(this);
        memos_ << m;
    };
    auto eraser = [&](QToolButton*& b, const char* name) {
        b = FrUitzorgNamed(new QToolButton, name);
        b->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
        b->setToolTip(kErase);
    };

    cbUitzorg = FrUitzorgNamed(new QCheckBox, "cbUitzorg");
    // Display only: the user cannot tick it. LoadControls fills it from the row, BClearAllClick
    // clears it, and StoreUitzorg does not write the Uitzorg field.
    cbUitzorg->setEnabled(false);
    g->addWidget(new QLabel(QStringLiteral("Client uit-zorg:")), r, 0);
    g->addWidget(cbUitzorg, r++, 1);
    cbGereed = FrUitzorgNamed(new QCheckBox, "cbGereed");
    g->addWidget(new QLabel(QStringLiteral("Uit-zorg melding gereed:")), r, 0);
    g->addWidget(cbGereed, r++, 1);
    eDatum = FrUitzorgNamed(new ui::DBDateEdit, "eDatum");
    eDatum->SetDataSource(&DS);
    eDatum->SetDataField(QStringLiteral("UitzorgDate"));
    g->addWidget(new QLabel(QStringLiteral("Uit-zorg datum:")), r, 0);
    g->addWidget(eDatum, r++, 1);
    cbReden = FrUitzorgNamed(new QComboBox, "cbReden");
    g->addWidget(new QLabel(QStringLiteral("Reden uit-zorg:")), r, 0);
    g->addWidget(cbReden, r++, 1, 1, 2);
    memo(mReden, "mReden", "UitzorgReden");
    g->addWidget(new QLabel(QStringLiteral("Toelichting:")), r, 0, Qt::AlignTop);
    g->addWidget(mReden, r++, 1, 1, 2);

    rgDaginvulling1 = FrUitzorgNamed(new TRadioRow({QStringLiteral("Nee"), QStringLiteral("Ja")}), "rgDaginvulling1");
    eraser(BClearVerantw2, "BClearVerantw2");
    g->addWidget(new QLabel(QStringLiteral("Is er gedurende de zorg actief gewerkt aan een daginvulling/maatschappelijke "
                                           "deelname?     ?")),
                 r++, 0, 1, 3);
    g->addWidget(rgDaginvulling1, r, 1);
    g->addWidget(BClearVerantw2, r++, 2, Qt::AlignLeft);
    memo(mPartReden, "mPartReden", "UitzorgPartReden");
    g->addWidget(new QLabel(QStringLiteral("Geef een toelichting:")), r, 0, Qt::AlignTop);
    g->addWidget(mPartReden, r++, 1, 1, 2);

    // The follow-up question has its own container so that its label, buttons and memo can be
    // shown or hidden together; it applies only when the first question is answered with "Ja".
    PDaginvulling2 = FrUitzorgNamed(new QWidget, "PDaginvulling2");
    auto* p2 = new QGridLayout(PDaginvulling2);
    p2->setContentsMargins(0, 0, 0, 0);
    rgDaginvulling2 = FrUitzorgNamed(new TRadioRow({QStringLiteral("Nee"), QStringLiteral("Ja")}), "rgDaginvulling2");
    eraser(SpeedButton1, "SpeedButton1");
    p2->addWidget(new QLabel(QStringLiteral("Heeft de ondersteuning geleid tot (behoud van) daginvulling/maatschappelijke "
                                            "deelname?   ")),
                  0, 0, 1, 3);
    p2->addWidget(rgDaginvulling2, 1, 1);
    p2->addWidget(SpeedButton1, 1, 2, Qt::AlignLeft);
    memo(mPartReden2, "mPartReden2", "UitzorgPartReden2");
    p2->addWidget(new QLabel(QStringLiteral("Geef een toelichting:")), 2, 0, Qt::AlignTop);
    p2->addWidget(mPartReden2, 2, 1, 1, 2);
    p2->setColumnStretch(1, 1);
    g->addWidget(PDaginvulling2, r++, 0, 1, 3);

    memo(mSamenvatting, "mSamenvatting", "UitzorgSamenvatting");
    g->addWidget(new QLabel(QStringLiteral("Samenvatting geleverde\nzorg:")), r, 0, Qt::AlignTop);
    g->addWidget(mSamenvatting, r++, 1, 1, 2);
    memo(mAdvies, "mAdvies", "UitzorgAdvies");
    g->addWidget(new QLabel(QStringLiteral("Advies:")), r, 0, Qt::AlignTop);
    g->addWidget(mAdvies, r++, 1, 1, 2);

    QStringList ratings{QStringLiteral("n.v.t.")};
    // With "n.v.t." at position 0, each number sits at its own position: button 7 has index 7. The
    // row stores one less, so LoadControls and StoreUitzorg convert between the two.
    for (int i = 1; i <= 10; ++i) ratings << QString::number(i);
    rgCijfer = FrUitzorgNamed(new TRadioRow(ratings), "rgCijfer");
    eraser(SpeedButton2, "SpeedButton2");
    g->addWidget(new QLabel(QStringLiteral("Welk cijfer geeft de cliënt aan de algehele ondersteuning die is ontvangen?")),
                 r++, 0, 1, 3);
    g->addWidget(rgCijfer, r, 1);
    g->addWidget(SpeedButton2, r++, 2, Qt::AlignLeft);
    memo(mCijferReden, "mCijferReden", "UitzorgGeenCijferReden");
    g->addWidget(new QLabel(QStringLiteral("Geef een toelichting:")), r, 0, Qt::AlignTop);
    g->addWidget(mCijferReden, r++, 1, 1, 2);

    BClearAll = FrUitzorgNamed(new QPushButton(QStringLiteral("Uit-zorg gegevens wissen")), "BClearAll");
    BPrint = FrUitzorgNamed(new QPushButton(QStringLiteral("Uit-zorg melding")), "BPrint");
    BHelp = FrUitzorgNamed(new QToolButton, "BHelp");
    BHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    auto* bl = new QHBoxLayout;
    bl->addWidget(BClearAll);
    bl->addWidget(BPrint);
    bl->addStretch();
    bl->addWidget(BHelp);
    g->addLayout(bl, r++, 0, 1, 3);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);

    // The index carried by the signal is ignored; the handler reads ItemIndex, which already has
    // the new choice when a click is reported.
    connect(rgDaginvulling1, &TRadioRow::clicked, this, [this](int) { rgDaginvulling1Click(); });
    connect(BClearVerantw2, &QToolButton::clicked, this, [this] { BClearVerantw2Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BClearAll, &QPushButton::clicked, this, [this] { BClearAllClick(); });
    connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
    connect(BHelp, &QToolButton::clicked, this, [this] { BHelpClick(); });
}

// QProd is a child object that the base destructor deletes after this class's members are gone, so
// DS lets go of it here first.
TFrUitzorg::~TFrUitzorg() { DS.SetDataSet(nullptr); }

// Must run before Start, because OpenData selects the row by Product. The page stays hidden until
// Start has loaded a client.
void TFrUitzorg::Init(int Product_) {
    Product = Product_;
    ui::Frame::Init();
    PUitzorg->setTitle(QStringLiteral(" ") + TFCvsComProc::ProductToStr(Product) + QStringLiteral(" uit-zorg"));
    if (FData) {
        QProd->SetConnection(&FData->DBConnection);
        QInd->SetConnection(&FData->DBConnection);
    }
    PUitzorg->hide();
}

void TFrUitzorg::Start(int ClientId_) {
    ClientId = ClientId_;
    ui::Frame::Start();
    ScrollBox1->verticalScrollBar()->setValue(0);
    // The order matters: LoadControls needs the row and the Jeugd value that OpenData provides.
    // The panel is shown last, so the previous client's answers are not visible while loading.
    OpenData();
    LoadControls();
    PUitzorg->show();
}

// Returns true at once when the page was not started. A refused save returns false before anything
// is hidden or closed, so the row and the user's input stay available for another try.
bool TFrUitzorg::Stop() {
    if (!Started()) return true;
    if (!StoreUitzorg()) return false;
    PUitzorg->hide();
    CloseData();
    ui::Frame::Stop();
    return true;
}

bool TFrUitzorg::HasRow() const { return QProd->Active() && !QProd->IsEmpty(); }

// Writes text still held by the editors into their fields. StoreUitzorg needs this before it reads
// the memo fields for the history remark, and BClearAllClick needs it before emptying them. The
// search covers nested widgets too, and the cast picks out those that implement PendingEdit.
void TFrUitzorg::CommitEdits() {
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(w)) pending->CommitEdit();
}

void TFrUitzorg::OpenData() {
    // Reset first, so that a client without a usable indication does not inherit the value of the
    // previous one.
    Jeugd = false;
    if (!FData) return;
    QProd->SetConnection(&FData->DBConnection);
    QInd->SetConnection(&FData->DBConnection);
    TFCvsComProc::SetClientToProdQ(*QProd, Product, ClientId);
    // The indication with the latest EndDate for this client and product decides: Volwassen 0
    // makes Jeugd true, any other value leaves it false. Deleted indications do not count.
    if (FData->SetSQL(*QInd,
                      QStringLiteral("select Ident, Volwassen from indhistory where Deleted = 0 and Client_Id = :C and "
                                     "ZinPGB = :P order by EndDate desc limit 1"),
                      {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}}))
        Jeugd = QInd->FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
    // Puts the row in edit state for the whole visit. Without a row the page still opens, but
    // StoreUitzorg then has nothing to save and returns true.
    if (HasRow()) QProd->Edit();
}

void TFrUitzorg::LoadControls() {
    // The second argument is used only when there is no row: 0 for flags and -1 for choices, so
    // the page then shows everything as unanswered.
    auto intOf = [this](const char* f, int none) { return HasRow() ? QProd->FieldByName(QLatin1String(f)).AsInteger() : none; };
    cbUitzorg->setChecked(intOf("Uitzorg", 0) == 1);
    cbGereed->setChecked(intOf("UitzorgGereed", 0) == 1);
    // "n.v.t." keeps the number that was stored before it, so it is read first.
    const int cijfer = intOf("UitzorgCijfer", -1);
    // UitzorgGeenCijfer takes precedence over the number. Otherwise the stored value is one below
    // the button: 6 selects button 7, 9 selects button 10, higher values also end at 10, and a
    // negative value selects nothing.
    if (intOf("UitzorgGeenCijfer", 0) == 1)
        rgCijfer->SetItemIndex(0);
    else
        rgCijfer->SetItemIndex(cijfer < 0 ? -1 : qMin(cijfer + 1, 10));
    // Stored values are -1 for no answer, 0 for "Nee" and 1 for "Ja". The bounds keep other
    // numbers within the row, so a stored 4 is shown as "Ja".
    rgDaginvulling1->SetItemIndex(qBound(-1, intOf("UitzorgPart", -1), 1));
    rgDaginvulling2->SetItemIndex(qBound(-1, intOf("UitzorgPart2", -1), 1));
    PDaginvulling2->setVisible(rgDaginvulling1->ItemIndex() == 1);
    if (!FEnum) FEnum = new TFEnum;
    QStringList reasons;
    // UitzorgIndex is a position in this list, so it has meaning only together with the list
    // chosen by Jeugd. The list must be filled before the index can be checked and selected.
    FEnum->FillActEnum(Jeugd ? Enum_RedenEindeJW : Enum_RedenEindeWMO, reasons);
    cbReden->clear();
    cbReden->addItems(reasons);
    const int index = intOf("UitzorgIndex", -1);
    // A position outside the current list is shown as no choice; with 8 reasons, 0 to 7 are
    // accepted and 8 becomes -1. The next save then writes that -1.
    cbReden->setCurrentIndex(index >= 0 && index < reasons.size() ? index : -1);
}

// Any first answer other than "Ja" drops the follow-up answer as well, so a hidden choice does not
// come back when the user later returns to "Ja".
void TFrUitzorg::rgDaginvulling1Click() {
    if (rgDaginvulling1->ItemIndex() != 1) rgDaginvulling2->SetItemIndex(-1);
    PDaginvulling2->setVisible(rgDaginvulling1->ItemIndex() == 1);
}

// Clearing from code sends no click, so rgDaginvulling1Click does not run; the follow-up answer
// and its panel are handled here.
void TFrUitzorg::BClearVerantw2Click() {
    rgDaginvulling1->SetItemIndex(-1);
    rgDaginvulling2->SetItemIndex(-1);
    PDaginvulling2->hide();
}

void TFrUitzorg::SpeedButton1Click() { rgDaginvulling2->SetItemIndex(-1); }
void TFrUitzorg::SpeedButton2Click() { rgCijfer->SetItemIndex(-1); }

void TFrUitzorg::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Uitzorg"));
}

// A double-click on a memo opens its field in the larger editor. It needs a row and a memo that is
// not read-only, but the event is consumed in either case, so the memo does not also select a
// word.
bool TFrUitzorg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (ui::TMyDBRichEdit* m : memos_) {
            if (watched != m->viewport()) continue;
            if (!m->isReadOnly() && HasRow()) {
                if (!FEditMemo) FEditMemo = new TFEditMemo;
                FEditMemo->EditDSField(&DS, m->DataField(), TFCvsComProc::ProductToStr(Product) + QStringLiteral(" uit-zorg"));
            }
            return true;
        }
    }
    return ui::Frame::eventFilter(watched, event);
}

// Overwrites a matching history line or inserts a new one. The search uses the end-of-care date,
// client and product; when several lines match, the one with the highest Ident is updated.
void TFrUitzorg::WriteHistory(const QString& Title, const QString& Remark) {
    // Only a line of the end of care itself is replaced; other lines of that day stay as they are.
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    const QDate date = QProd->FieldByName(QStringLiteral("UitzorgDate")).AsDate();
    if (FData->SetSQL(q,
                      QStringLiteral("select Ident from clienthistory where Client_Id = :C and Datum = :D and Cat = :P "
                                     "and Omschrijving like 'Uit-Zorg: %' order by Ident desc limit 1"),
                      {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), date}, {QStringLiteral("P"), Product}})) {
        FData->WriteQuery(QStringLiteral("update clienthistory set Omschrijving = :T, Opmerking = :R where Ident = :I"),
                          {{QStringLiteral("T"), Title},
                           {QStringLiteral("R"), Remark},
                           {QStringLiteral("I"), q.FieldByName(QStringLiteral("Ident")).AsInteger()}});
        return;
    }
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), Title, Product, Remark);
}

// Sets EindDeclPerc to 0 on the client's last indication for this product. StoreUitzorg queues it
// when the chosen reason has another code than PlanCode.
void TFrUitzorg::ResetEindDecl() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    db::Query ind;
    ind.SetConnection(&FData->DBConnection);
    if (!FObj_WMO->GetLastInd(ind, ClientId, Product) || ind.IsEmpty()) return;
    auto intOf = [&](const char* f) { return ind.FieldByName(QLatin1String(f)).AsInteger(); };
    // Each of these conditions leaves the indication alone: a time-based unit, a Frequentie other
    // than 6, an EindDecl_Id that is already filled, or a percentage that is already 0.
    if (TFObj_WMO::IsTijdInd(intOf("Eh")) || intOf("Frequentie") != 6 || intOf("EindDecl_Id") != 0 ||
        ind.FieldByName(QStringLiteral("EindDeclPerc")).AsFloat() == 0)
        return;
    FData->WriteQuery(QStringLiteral("update indhistory set EindDeclPerc = 0 where Ident = :I"),
                      {{QStringLiteral("I"), intOf("Ident")}});
}

// Saves the page and is used by both Stop and BPrintClick. True also covers having no data module
// or no row, so a page without a record can still be closed. Only a refused post gives false;
// incomplete answers give a warning after saving.
bool TFrUitzorg::StoreUitzorg() {
    if (!FData || !HasRow()) return true;
    CommitEdits();
    // An earlier save may have left the row in browse state, and fields can be set only while it
    // is being edited.
    if (QProd->State() == db::DatasetState::Browse) QProd->Edit();
    auto field = [this](const char* f) -> db::Field& { return QProd->FieldByName(QLatin1String(f)); };
    const QString product = TFCvsComProc::ProductToStr(Product);
    const int part1 = rgDaginvulling1->ItemIndex();
    // The follow-up counts only after "Ja". If part1 is 0, part2 becomes -1 whatever
    // rgDaginvulling2 holds, so the row never stores a follow-up answer to "Nee".
    const int part2 = part1 == 1 ? rgDaginvulling2->ItemIndex() : -1;
    const int rating = rgCijfer->ItemIndex();
    // The history line, the notification and the reset of the final declaration go with the row.
    std::vector<std::function<void()>> records;
    const int gereedBefore = field("UitzorgGereed").AsInteger();
    // Only the change from 0 to 1 is recorded. A later save of a row that already has
    // UitzorgGereed 1 adds no history line and no notification, even if the texts have changed.
    if (cbGereed->isChecked() && gereedBefore == 0) {
        QString dag;
        if (part1 == 1) {
            dag += kFrUitzorgCR + kFrUitzorgCR + QStringLiteral("Toelichting daginvulling/maatschappelijke deelname:") + kFrUitzorgCR +
                   field("UitzorgPartReden").AsString();
            if (part2 == 1)
                dag += kFrUitzorgCR + kFrUitzorgCR + QStringLiteral("Toelichting behoud van daginvulling/maatschappelijke deelname:") + kFrUitzorgCR +
                       field("UitzorgPartReden2").AsString();
        }
        const QString date = field("UitzorgDate").AsDate().toString(QStringLiteral("dd-MM-yyyy"));
        // WriteHistory searches for lines that start with "Uit-Zorg: ". Changing this opening here
        // without changing the search would add new lines instead of replacing the existing one.
        const QString title = QStringLiteral("Uit-Zorg: ") + product + QStringLiteral("-einde zorg melding aangezet.");
        const QString remark =
            QStringLiteral("Einde zorg vastgesteld voor ") + date + QLatin1Char('.') + kFrUitzorgCR + kFrUitzorgCR + QStringLiteral("Reden: ") +
            kFrUitzorgCR + cbReden->currentText() + kFrUitzorgCR + kFrUitzorgCR + QStringLiteral("Toelichting:") + kFrUitzorgCR + field("UitzorgReden").AsString() +
            kFrUitzorgCR + kFrUitzorgCR + QStringLiteral("Samenvatting:") + kFrUitzorgCR + field("UitzorgSamenvatting").AsString() + kFrUitzorgCR + kFrUitzorgCR +
            QStringLiteral("Advies:") + kFrUitzorgCR + field("UitzorgAdvies").AsString() + dag + kFrUitzorgCR + kFrUitzorgCR +
            QStringLiteral("Cijfer voor ondersteuning:") +
            (rating == 0 ? QStringLiteral("n.v.t.") : QString::number(rating < 0 ? 0 : rating));
        // The texts are built now and copied into the action, which runs later during the post; it
        // does not depend on the local variables of this block.
        records.push_back([this, title, remark] { WriteHistory(title, remark); });
        // Products 0, 6 and 1 give categories 17, 18 and 22. Any other product gives 0 and gets
        // the history line but no notification.
        const int cat = Product == 0 ? 17 : Product == 6 ? 18 : Product == 1 ? 22 : 0;
        if (cat != 0) {
            records.push_back([this, cat, product, date] {
                if (!FNotes) {
                    FNotes = new TFNotes;
                    FNotes->Init();
                }
                if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
                FNotes->InsertMelding(TFCvsComProc::ProdToNG(Product), 0, cat, ClientId,
                                      QProd->FieldByName(QStringLiteral("Ident")).AsInteger(),
                                      QDateTime(QDate::currentDate(), QTime(0, 0)),
                                      QStringLiteral("Uit-zorg: ") + product + QStringLiteral(" Uit-zorg melding voor client ") +
                                          FCvsComProc->GetClientName(ClientId) + QStringLiteral(" aangezet met ingang van ") +
                                          date + QLatin1Char('.'));
            });
        }
    }
    field("UitzorgGereed").SetAsInteger(cbGereed->isChecked() ? 1 : 0);
    // No choice stores -1. "n.v.t." sets only the flag and leaves UitzorgCijfer untouched. Button
    // 8 stores 7 and clears the flag, which LoadControls turns back into button 8.
    if (rating < 0) {
        field("UitzorgCijfer").SetAsInteger(-1);
        field("UitzorgGeenCijfer").SetAsInteger(0);
    } else if (rating == 0) {
        field("UitzorgGeenCijfer").SetAsInteger(1);
    } else {
        field("UitzorgGeenCijfer").SetAsInteger(0);
        field("UitzorgCijfer").SetAsInteger(rating - 1);
    }
    const int reason = cbReden->currentIndex();
    field("UitzorgIndex").SetAsInteger(reason);
    field("UitzorgPart").SetAsInteger(part1);
    field("UitzorgPart2").SetAsInteger(part2);
    if (reason >= 0) {
        if (!FEnum) FEnum = new TFEnum;
        // Compared by code rather than by position, because positions depend on the list in use.
        // The reset is only queued here and runs with the other records.
        if (FEnum->GetActCode(Jeugd ? Enum_RedenEindeJW : Enum_RedenEindeWMO, reason) != PlanCode())
            records.push_back([this] { ResetEindDecl(); });
    }
    QString refusal;
    // The queued actions run inside this call, in the order they were added: history line,
    // notification, then the declaration reset. On refusal the reason comes back in refusal and is
    // shown to the user.
    if (!editdlg::PostWithRecords(*QProd, "TFrUitzorg.StoreUitzorg", [&] { for (const auto& r : records) r(); },
                                  &refusal)) {
        // Back to what is stored, so the next try writes the history line again.
        if (QProd->InEditMode()) field("UitzorgGereed").SetAsInteger(gereedBefore);
        FMess->Message(QStringLiteral("De uit-zorg gegevens konden niet worden opgeslagen.") + u' ' + refusal, 1);
        return false;
    }
    // Only a started end of care is incomplete: a client who is not ending care is not warned
    // on every visit of the page.
    bool started = cbUitzorg->isChecked() || cbGereed->isChecked() || part1 >= 0 || rating >= 0 || reason >= 0;
    for (const char* f : {"UitzorgReden", "UitzorgSamenvatting", "UitzorgAdvies"})
        started = started || !field(f).AsString().trimmed().isEmpty();
    // "Nee" needs no follow-up, so part2 is missed only when part1 is 1. "n.v.t." is index 0 and
    // counts as a rating. The row has already been stored at this point, so the message does not
    // hold up Stop or printing.
    if (started && (part1 < 0 || (part1 == 1 && part2 < 0) || rating < 0 || reason < 0))
        FMess->Message(QStringLiteral("Waarschuwing: Bij Uit-zorg zijn niet alle keuze velden ingevuld!"), 0);
    return true;
}

// Posts what is still in edit or insert state before closing both queries. An exception from that
// post goes to the system log and the closing continues.
void TFrUitzorg::CloseData() {
    if (QProd->Active() && (QProd->State() == db::DatasetState::Edit || QProd->State() == db::DatasetState::Insert)) {
        try {
            QProd->Post();
        } catch (const std::exception& e) {
            if (FData) FData->SysLog(1, QStringLiteral("<TFrUitzorg.CloseData>: ") + QString::fromUtf8(e.what()));
        }
    }
    QProd->Close();
    QInd->Close();
}

// Empties both the row and the controls after confirmation. Both are needed: StoreUitzorg copies
// the controls back into the row, so an old choice left on screen would return at the next save.
// Nothing is posted here, and existing history lines stay.
void TFrUitzorg::BClearAllClick() {
    if (!HasRow()) return;
    if (FMess->Message(QStringLiteral("Wil je alle uitzorggegevens wissen?"), 3, 1) != 6) return;
    // Text still waiting in an editor is committed first, so it is cleared with the rest instead
    // of being written over the emptied field by a later CommitEdits.
    CommitEdits();
    if (QProd->State() == db::DatasetState::Browse) QProd->Edit();
    // With UitzorgGereed back at 0, ticking cbGereed again counts as a new change from 0 to 1 in
    // StoreUitzorg and is recorded again.
    for (const char* f : {"Uitzorg", "UitzorgGereed", "UitzorgGeenCijfer"}) QProd->FieldByName(QLatin1String(f)).SetAsInteger(0);
    for (const char* f : {"UitzorgPart", "UitzorgPart2", "UitzorgIndex", "UitzorgCijfer"})
        QProd->FieldByName(QLatin1String(f)).SetAsInteger(-1);
    for (const char* f : {"UitzorgReden", "UitzorgPartReden", "UitzorgPartReden2", "UitzorgSamenvatting", "UitzorgAdvies",
                          "UitzorgGeenCijferReden"})
        QProd->FieldByName(QLatin1String(f)).SetAsString(QString());
    // The date becomes today instead of empty. StoreUitzorg does not look at the date when
    // deciding whether an end of care has started, so this alone causes no warning.
    QProd->FieldByName(QStringLiteral("UitzorgDate")).SetAsDate(QDate::currentDate());
    cbUitzorg->setChecked(false);
    cbGereed->setChecked(false);
    rgDaginvulling1->SetItemIndex(-1);
    rgDaginvulling2->SetItemIndex(-1);
    PDaginvulling2->hide();
    rgCijfer->SetItemIndex(-1);
    cbReden->setCurrentIndex(-1);
}

// An unfinished end of care can be printed after confirmation; any answer other than 6 stops
// before the save.
void TFrUitzorg::BPrintClick() {
    if (!cbGereed->isChecked() &&
        FMess->Message(QStringLiteral("Uit-zorg is nog niet gereed. Toch de uit-zorg melding printen?"), 3, 1) != 6)
        return;
    // The report reads the stored end of care: a refused save prints nothing.
    if (!StoreUitzorg()) return;
    {
        TFClientUitzorgRep rep;
        rep.Print(Product, ClientId, Jeugd);
    }
    // Saving can leave the row in browse state while the page stays open, so editing is resumed
    // for the bound fields.
    if (HasRow() && QProd->State() == db::DatasetState::Browse) QProd->Edit();
}
