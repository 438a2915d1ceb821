// TFEditPPT: the project editor.
#include "trajectories/projects/edit_ppt.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "trajectories/projects/ppt_rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Runs the project dialog on the current row of the caller's list. Edit loads that row into the
// controls, keeps a snapshot from Values, shows the dialog modally and, once accepted, lets Store
// write the differences, provided the row still holds what the list read. Insert makes the row
// first and then goes through the same Edit, deleting the row again when Edit returns false.
// Signal handlers keep the payer list, the captions and the split of the budget in step with the
// controls. Most of them also run while Edit is loading, so the order in which Edit fills the
// controls matters.
TFEditPPT* FEditPPT = nullptr;

// Builds the shared editor on first use, without a parent. The destructor resets FEditPPT, so a
// call after the editor was destroyed builds a new one instead of returning a dangling reference.
TFEditPPT& EditPPT() {
    if (!FEditPPT) FEditPPT = new TFEditPPT;
    return *FEditPPT;
}

namespace {

// Returns the widget itself, so that creating, naming and assigning to a member fit in one
// expression.
template <class W>
W* PptNamed(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Makes a two-way choice and hands both buttons back through a and b. Each pair needs its own
// QButtonGroup: radio buttons under one parent exclude each other by default, so without it
// checking a payer type would uncheck the invoicing type.
QHBoxLayout* PptPair(QWidget* parent, QRadioButton*& a, const char* na, const QString& ta, QRadioButton*& b,
                     const char* nb, const QString& tb) {
    auto* group = new QButtonGroup(parent);
    a = PptNamed(new QRadioButton(ta, parent), na);
    b = PptNamed(new QRadioButton(tb, parent), nb);
    group->addButton(a, 0);
    group->addButton(b, 1);
    // The first option is the default. It is checked before the constructor connects any handler,
    // so nothing reacts to it yet.
    a->setChecked(true);
    auto* l = new QHBoxLayout;
    l->addWidget(a);
    l->addWidget(b);
    l->addStretch();
    return l;
}

}  // namespace

// The two spin boxes take their object names from the given one: "eBudgetTime1" yields
// "eBudgetTime1Uren" and "eBudgetTime1Min". Minutes stop at 59, so a time can be entered in only
// one way.
TPPTHoursEdit::TPPTHoursEdit(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    EHours = new QSpinBox(this);
    EHours->setObjectName(name + QStringLiteral("Uren"));
    EHours->setRange(0, 99999);
    EMinutes = new QSpinBox(this);
    EMinutes->setObjectName(name + QStringLiteral("Min"));
    EMinutes->setRange(0, 59);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(EHours);
    l->addWidget(new QLabel(QStringLiteral(":"), this));
    l->addWidget(EMinutes);
    l->addStretch();
    connect(EHours, &QSpinBox::valueChanged, this, &TPPTHoursEdit::changed);
    connect(EMinutes, &QSpinBox::valueChanged, this, &TPPTHoursEdit::changed);
}

int TPPTHoursEdit::Minutes() const { return EHours->value() * 60 + EMinutes->value(); }

// Splits a total over both boxes: 135 becomes 2:15, and a negative total becomes 0:00. The boxes
// are blocked so that listeners never see the new hours with the old minutes; they get one
// changed() at the end, even when the value stayed the same.
void TPPTHoursEdit::SetMinutes(int minutes) {
    if (minutes < 0) minutes = 0;
    const QSignalBlocker b1(EHours), b2(EMinutes);
    EHours->setValue(minutes / 60);
    EMinutes->setValue(minutes % 60);
    emit changed();
}

TFEditPPT::TFEditPPT(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPPT"));
    setWindowTitle(QStringLiteral("Projectgegevens"));
    auto* form = new QFormLayout;
    ENaam = PptNamed(new QLineEdit(this), "ENaam");
    EOms = PptNamed(new QLineEdit(this), "EOms");
    BDate = PptNamed(new QDateEdit(this), "BDate");
    EDate = PptNamed(new QDateEdit(this), "EDate");
    for (QDateEdit* d : {BDate, EDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    }
    form->addRow(QStringLiteral("Projectnaam:"), ENaam);
    form->addRow(QStringLiteral("Omschrijving:"), EOms);
    form->addRow(QStringLiteral("Begindatum:"), BDate);
    form->addRow(QStringLiteral("Einddatum:"), EDate);
    cbOpdr = PptNamed(new QComboBox(this), "cbOpdr");
    BSelectOpdr1 = PptNamed(new QPushButton(QStringLiteral("Zoeken"), this), "BSelectOpdr1");
    BClearOpdr1 = PptNamed(new QPushButton(QStringLiteral("Wissen"), this), "BClearOpdr1");
    auto* opdr = new QHBoxLayout;
    opdr->addWidget(cbOpdr, 1);
    opdr->addWidget(BSelectOpdr1);
    opdr->addWidget(BClearOpdr1);
    form->addRow(QStringLiteral("Opdrachtgever:"), opdr);
    form->addRow(QStringLiteral("Type opdrachtgever"),
                 PptPair(this, rbOpdr, "rbOpdr", QStringLiteral("Opdrachtgevers"), rbWerkg, "rbWerkg",
                         QStringLiteral("Werkgevers")));
    EOrderNr = PptNamed(new QLineEdit(this), "EOrderNr");
    form->addRow(QStringLiteral("Ordernummer:"), EOrderNr);
    form->addRow(QStringLiteral("Factureren:"), PptPair(this, rbTotaal, "rbTotaal", QStringLiteral("Project totaal"),
                                                         rbUurtarief, "rbUurtarief", QStringLiteral("Uurtarief")));
    // One place for the amount: the group's title and label follow the invoicing type.
    GTarief = PptNamed(new QGroupBox(QStringLiteral("Totaal"), this), "GTarief");
    LTarief = PptNamed(new QLabel(QStringLiteral("Totaal bedrag (excl. BTW):"), GTarief), "LTarief");
    eTarief = PptNamed(new QLineEdit(GTarief), "eTarief");
    eTarief->setAlignment(Qt::AlignRight);
    auto* gt = new QHBoxLayout(GTarief);
    gt->addWidget(LTarief);
    gt->addWidget(eTarief);
    form->addRow(GTarief);
    form->addRow(QStringLiteral("Budget invoeren:"), PptPair(this, rbBudgetProject, "rbBudgetProject",
                                                              QStringLiteral("per project"), rbBudgetWeek,
                                                              "rbBudgetWeek", QStringLiteral("per week")));
    form->addRow(QStringLiteral("Budget uren toekennen:"),
                 PptPair(this, rbUrenProject, "rbUrenProject", QStringLiteral("per project"), rbUrenClient,
                         "rbUrenClient", QStringLiteral("per cliënt")));
    GBudget = PptNamed(new QGroupBox(QStringLiteral("Budget uren"), this), "GBudget");
    eBudgetTime1 = new TPPTHoursEdit(QStringLiteral("eBudgetTime1"), GBudget);
    // Adding this to the layout of gpm below makes it a child of that group box, whatever parent
    // is given here.
    ePMBudgetTime1 = new TPPTHoursEdit(QStringLiteral("ePMBudgetTime1"), this);
    LBudgetInfo = PptNamed(new QLabel(GBudget), "LBudgetInfo");
    auto* gb = new QFormLayout(GBudget);
    gb->addRow(QStringLiteral("Budget:"), eBudgetTime1);
    gb->addRow(LBudgetInfo);
    form->addRow(GBudget);
    auto* gpm = new QGroupBox(QStringLiteral("Projectmanagement uren"), this);
    auto* gpml = new QFormLayout(gpm);
    gpml->addRow(QStringLiteral("Project management:"), ePMBudgetTime1);
    LClientUren = PptNamed(new QLabel(gpm), "LClientUren");
    gpml->addRow(LClientUren);
    form->addRow(gpm);
    cbDeclarabel = PptNamed(
        new QCheckBox(QStringLiteral("Uren meenemen als declarabele\nuren bij productivieteitsberekening."), this),
        "cbDeclarabel");
    form->addRow(cbDeclarabel);
    LFactuur = PptNamed(new QLabel(this), "LFactuur");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LFactuur);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);

    connect(BSelectOpdr1, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("BSelectOpdr1Click"), [this] { BSelectOpdr1Click(); }); });
    connect(BClearOpdr1, &QPushButton::clicked, this, [this] { BClearOpdr1Click(); });
    // Switching a pair toggles both buttons, one off and one on. Reacting only to the one going on
    // runs the handler once per switch, after the new choice is in place.
    for (QRadioButton* r : {rbOpdr, rbWerkg})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rgOpdrClick();
        });
    for (QRadioButton* r : {rbTotaal, rbUurtarief})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rgTypeClick();
        });
    for (QRadioButton* r : {rbBudgetProject, rbBudgetWeek, rbUrenProject, rbUrenClient})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rgUrenClick();
        });
    for (QDateEdit* d : {BDate, EDate}) connect(d, &QDateEdit::dateChanged, this, [this] { DatesChanged(); });
    connect(eBudgetTime1, &TPPTHoursEdit::changed, this, [this] { BudgetChanged(); });
    connect(ePMBudgetTime1, &TPPTHoursEdit::changed, this, [this] { BudgetChanged(); });
    // A typed "." is the decimal comma.
    connect(eTarief, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.contains(u'.')) return;
        // setText moves the cursor to the end, so its position is put back. Comma and point are
        // equally long, so "12.50" becomes "12,50" with the cursor where it was. textEdited does
        // not fire for setText, so this handler does not call itself.
        const int pos = eTarief->cursorPosition();
        eTarief->setText(QString(t).replace(u'.', u','));
        eTarief->setCursorPosition(pos);
    });
}

// Only the shared instance clears the pointer; destroying a separately made editor leaves it
// alone.
TFEditPPT::~TFEditPPT() {
    if (FEditPPT == this) FEditPPT = nullptr;
}

int TFEditPPT::BudgetType() const { return rbBudgetWeek->isChecked() ? 1 : 0; }
int TFEditPPT::UrenType() const { return rbUrenClient->isChecked() ? 1 : 0; }
double TFEditPPT::PickerWeeks() const { return ppt::Weeks(BDate->date(), EDate->date()); }

// 0 means no payer, both for the blank first row and for a list without a current row.
int TFEditPPT::OpdrId() const { return cbOpdr->currentIndex() < 0 ? 0 : cbOpdr->currentData().toInt(); }

// A key that is not in the list selects the blank first row, so OpdrId() then gives 0.
void TFEditPPT::SetOpdrId(int id) {
    const int i = cbOpdr->findData(id);
    cbOpdr->setCurrentIndex(i >= 0 ? i : 0);
}

// Rebuilds the list for the payer type now checked, so the radio buttons must be set before the
// call. The blank row with key 0 comes first and is all that remains without a data module or when
// the query fails. Only active parties are listed; a keep that belongs to an inactive one ends on
// the blank row.
void TFEditPPT::FillParties(int keep) {
    cbOpdr->clear();
    cbOpdr->addItem(QString(), 0);
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    const QString sql = rbWerkg->isChecked()
                            ? QStringLiteral("select Ident, Naam from werkgevers where Active <> 0 order by Naam")
                            : QStringLiteral("select Ident, Naam from opdrachtgevers where Active <> 0 order by Naam");
    if (FData->SetSQL(q, sql))
        for (q.First(); !q.Eof(); q.Next())
            cbOpdr->addItem(q.FieldByName(QStringLiteral("Naam")).AsString(), q.FieldByName(QStringLiteral("Ident")).AsInteger());
    SetOpdrId(keep);
}

void TFEditPPT::BSelectOpdr1Click() {
    // The picker of the chosen payer type: a commissioner key stored as an employer bills the wrong party.
    const std::function<int()>& pick = rbWerkg->isChecked() ? SelectEmployer : SelectCommissioner;
    FillParties(pick ? pick() : 0);
}

void TFEditPPT::BClearOpdr1Click() { SetOpdrId(0); }

void TFEditPPT::rgOpdrClick() {
    // Another kind of payer: the key of the former kind means nothing in the new list.
    FillParties(0);
}

void TFEditPPT::rgTypeClick() {
    const bool hourly = rbUurtarief->isChecked();
    GTarief->setTitle(hourly ? QStringLiteral("Uurtarief") : QStringLiteral("Totaal"));
    LTarief->setText(hourly ? QStringLiteral("Uurtarief (excl. BTW):") : QStringLiteral("Totaal bedrag (excl. BTW):"));
}

// Refreshes what depends on the budget type, the hours type or the dates. BudgetChanged writes the
// same info label when the hours change.
void TFEditPPT::rgUrenClick() {
    GBudget->setTitle(ppt::BudgetCaption(BudgetType(), UrenType()));
    LBudgetInfo->setText(ppt::BudgetInfo(BudgetType(), eBudgetTime1->Minutes(), PickerWeeks()));
}

// Edit sets the begin date before the end date. Until Started is true this does nothing, so no
// info is worked out from the new begin date and the previous project's end date.
void TFEditPPT::DatesChanged() {
    if (Started) rgUrenClick();
}

// Keeps management hours within the budget; clients get the rest. With a budget of 10:00 and
// management at 12:00, management is lowered to 10:00 and 0 minutes are left for clients.
void TFEditPPT::BudgetChanged() {
    const int budget = eBudgetTime1->Minutes();
    if (ePMBudgetTime1->Minutes() > budget) {
        // SetMinutes emits changed(), which is connected to this very method; blocking it prevents
        // a nested call.
        const QSignalBlocker b(ePMBudgetTime1);
        ePMBudgetTime1->SetMinutes(budget);
    }
    LClientUren->setText(QStringLiteral("Clienturen: ") + ppt::Hrs(budget - ePMBudgetTime1->Minutes()));
    LBudgetInfo->setText(ppt::BudgetInfo(BudgetType(), budget, PickerWeeks()));
}

// Trimming serves only the test: Values stores the name as typed, spaces included.
bool TFEditPPT::CanAccept() {
    // A nameless project shows as an empty line in every list and choice.
    if (ENaam->text().trimmed().isEmpty()) {
        FMess->Message(kNameRequired, 1);
        ENaam->setFocus();
        return false;
    }
    // The amount read here is not kept; Values parses the text again.
    std::optional<db::Currency> tarief;
    return editdlg::ReadTypedAmount(eTarief, tarief);
}

// Returns true only when the dialog was accepted and Store succeeded, which includes having
// nothing to write. Cancelling leaves the row as it was.
bool TFEditPPT::Edit(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    Started = false;
    const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    auto f = [&Q](const char* n) -> const db::Field& { return Q.FieldByName(QLatin1String(n)); };
    ENaam->setText(f("Naam").AsString());
    EOms->setText(f("Omschrijving").AsString());
    BDate->setDate(f("BeginDatum").AsDate());
    EDate->setDate(f("EindDatum").AsDate());
    EOrderNr->setText(f("OrderNr").AsString());
    (f("OpdrType").AsInteger() == 1 ? rbWerkg : rbOpdr)->setChecked(true);
    (f("ProjectType").AsInteger() == 1 ? rbUurtarief : rbTotaal)->setChecked(true);
    (f("BudgetType").AsInteger() == 1 ? rbBudgetWeek : rbBudgetProject)->setChecked(true);
    (f("UrenType").AsInteger() == 1 ? rbUrenClient : rbUrenProject)->setChecked(true);
    cbDeclarabel->setChecked(f("Declarabel").AsInteger() != 0);
    // A list that carries TariefTxt supplies the rate from that column; otherwise Tarief is used.
    // An empty value stays an empty box rather than a zero amount.
    const QString tarief = Q.FindField(QStringLiteral("TariefTxt")) ? f("TariefTxt").AsString() : f("Tarief").AsString();
    eTarief->setText(tarief.isEmpty() ? QString() : db::Currency::FromString(tarief).FormatDutch(2, false));
    // This must follow the payer type buttons: checking another type runs rgOpdrClick, which would
    // reset the payer to 0, and FillParties picks its table by that type.
    FillParties(f("Opdr_Id").AsInteger());
    const ppt::ShownBudget shown =
        ppt::LoadBudget(f("BudgetType").AsInteger(), f("WeekBudget").AsFloat(), f("ClientenWeekBudget").AsFloat(),
                        ppt::Weeks(f("BeginDatum").AsDate(), f("EindDatum").AsDate()));
    // The budget goes in before the management hours. The other way round, BudgetChanged would cut
    // management down to the budget still showing from before: in a new dialog that is 0, so 2:00
    // would become 0:00.
    eBudgetTime1->SetMinutes(shown.Budget);
    ePMBudgetTime1->SetMinutes(shown.Management);
    // Called explicitly because toggled does not fire for a button that was already checked, as
    // when two projects of the same type are edited in turn.
    rgTypeClick();
    rgUrenClick();
    BudgetChanged();
    const QString num = f("FactNum").AsString();
    LFactuur->setText(num.isEmpty() ? QString()
                                    : QStringLiteral("Laatste factuurnr: ") + num + QStringLiteral(" (") +
                                          f("FactuurPer").AsString() + u')');
    // Taken from the controls and not from the row, so that anything the controls show differently
    // does not count as a change. A payer who is no longer active shows as the blank row, yet the
    // stored key stays unless the user picks another.
    shown_ = Values();
    Started = true;
    ShowModal();
    Started = false;
    if (!Accept) return false;
    return Store(Q, ident);
}

// The order of the columns is fixed: Store compares this list with shown_ position by position and
// numbers its parameters by the same index.
QVector<QPair<QString, QVariant>> TFEditPPT::Values() const {
    const ppt::StoredBudget stored =
        ppt::StoreBudget(BudgetType(), eBudgetTime1->Minutes(), ePMBudgetTime1->Minutes(), PickerWeeks());
    // Text that cannot be read as an amount yields a default Currency here; CanAccept checks the
    // box before the dialog's values are stored.
    const db::Currency tarief = db::Currency::FromTyped(eTarief->text()).value_or(db::Currency());
    return {{QStringLiteral("Naam"), ENaam->text()},
            {QStringLiteral("Omschrijving"), EOms->text()},
            {QStringLiteral("BeginDatum"), BDate->date()},
            {QStringLiteral("EindDatum"), EDate->date()},
            {QStringLiteral("Opdr_Id"), OpdrId()},
            {QStringLiteral("OpdrType"), rbWerkg->isChecked() ? 1 : 0},
            {QStringLiteral("OrderNr"), EOrderNr->text()},
            {QStringLiteral("ProjectType"), rbUurtarief->isChecked() ? 1 : 0},
            {QStringLiteral("Tarief"), tarief.ToString(2)},
            {QStringLiteral("BudgetType"), BudgetType()},
            {QStringLiteral("UrenType"), UrenType()},
            {QStringLiteral("WeekBudget"), stored.WeekBudget},
            {QStringLiteral("ClientenWeekBudget"), stored.ClientenWeekBudget},
            {QStringLiteral("Declarabel"), cbDeclarabel->isChecked() ? 1 : 0}};
}

bool TFEditPPT::Store(db::Dataset& Q, int ident) {
    // Only what was changed in the dialog, over the row as the list read it: a rate or a name
    // another workstation stored meanwhile is not written back from the list.
    const QVector<QPair<QString, QVariant>> now = Values();
    QStringList sets, held;
    db::Params params{{QStringLiteral("I"), ident}};
    for (qsizetype i = 0; i < now.size(); ++i) {
        const QString& column = now[i].first;
        const db::Field* field = Q.FindField(column);
        const QString v = QStringLiteral("v%1").arg(i), o = QStringLiteral("o%1").arg(i);
        if (i >= shown_.size() || shown_[i].second != now[i].second) {
            sets << column + QStringLiteral(" = :") + v;
            params.append({v, now[i].second});
        }
        // A column the list does not select has no old value to compare with; it is still written
        // when changed, but without a condition.
        if (!field) continue;
        // A budget is a floating-point column: held within a millionth of its value.
        if (field->DataType() == db::FieldType::Float && !field->IsNull())
            held << QStringLiteral("abs(%1 - :%2) <= abs(:%2) * 1e-6").arg(column, o);
        else
            held << column + QStringLiteral(" <=> :") + o;
        params.append({o, field->Value()});
    }
    // An unchanged dialog counts as success, without a write or a refresh of the list.
    if (sets.isEmpty()) return true;
    // Failure shows in the result or in a raised fail counter; either one ends the save with a
    // message.
    const int failsBefore = FData->FailCount();
    const bool ok = FData->WriteQuery(QStringLiteral("update ppt set ") + sets.join(QStringLiteral(", ")) +
                                          QStringLiteral(" where Ident = :I") +
                                          (held.isEmpty() ? QString() : QStringLiteral(" and ") + held.join(QStringLiteral(" and "))),
                                      params);
    if (!ok || FData->FailCount() != failsBefore) {
        FMess->Message(kNotSaved, 1);
        return false;
    }
    if (FData->UpdQuery->RowsAffected() == 0) {
        // The connection counts matched rows: none is a row gone or changed meanwhile.
        db::Query q(&FData->DBConnection);
        // No row matched, so the key alone is looked up to tell a deleted project from a changed
        // one. A lookup that fails is reported as deleted.
        const bool gone =
            !FData->SetSQL(q, QStringLiteral("select Ident from ppt where Ident = :I"), {{QStringLiteral("I"), ident}}) ||
            q.IsEmpty();
        FMess->Message(gone ? kGone : kChanged, 1);
        Q.Refresh();
        Q.Locate(QStringLiteral("Ident"), ident);
        return false;
    }
    // Refresh reads the list again, so the row is looked up by key to make it current once more.
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), ident);
    return true;
}

// The row is inserted before the dialog opens, because Edit and Store work on an existing row with
// a key. Without a region nothing is inserted. The end date is three calendar months on: 15
// January gives 15 April, and 30 November gives the last day of February.
bool TFEditPPT::Insert(db::Dataset& Q, int OpdrType, int OpdrId) {
    if (!FData) return false;
    int regio = 0;
    if (!FObj_Regio || !FObj_Regio->GetSelectedRegio(regio)) return false;
    const QDate today = QDate::currentDate();
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(QStringLiteral("insert into ppt (Regio_Id, BeginDatum, EindDatum, Opdr_Id, OpdrType, Verantw1_Id) "
                                          "values (:R, :B, :E, :O, :OT, :V)"),
                           {{QStringLiteral("R"), regio}, {QStringLiteral("B"), today},
                            {QStringLiteral("E"), today.addMonths(3)}, {QStringLiteral("O"), OpdrId},
                            {QStringLiteral("OT"), OpdrType}, {QStringLiteral("V"), FUser ? FUser->Ident() : 0}}) ||
        FData->FailCount() != failsBefore) {
        FMess->Message(kNotSaved, 1);
        return false;
    }
    const int ident = FData->GetLastIdent();
    Q.Refresh();
    // The new row is removed not only on cancel, but also when the refreshed list does not contain
    // it or when saving fails.
    if (!Q.Locate(QStringLiteral("Ident"), ident) || !Edit(Q)) {
        FData->WriteQuery(QStringLiteral("delete from ppt where Ident = :I"), {{QStringLiteral("I"), ident}});
        Q.Refresh();
        return false;
    }
    return true;
}

// The key is read before the question is asked, and only answer 6 goes on to delete. After a
// failed delete the list is not read again.
bool TFEditPPT::Delete(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    if (FMess->Message(QStringLiteral("Traject \"") + Q.FieldByName(QStringLiteral("Naam")).AsString() +
                           QStringLiteral("\" verwijderen?"),
                       3, 1) != 6)
        return false;
    if (!ppt::DeleteProject(*FData, ident)) {
        FMess->Message(ppt::kNotDeleted, 1);
        return false;
    }
    Q.Refresh();
    return true;
}

bool TFEditPPT::InsertProfiel(int ProjectId, int ClientId) {
    if (FData) ppt::InsertProfiel(*FData, ProjectId, ClientId);
    return true;
}
