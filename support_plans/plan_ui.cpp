// Small pieces the support-plan screens share.
#include "support_plans/plan_ui.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "clients/dossier_parts/edit_pp.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_records.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace planui {

namespace {

// Opens the text editor on the memo's column; the memo's own text is written first.
class DoubleClickEditor : public QObject {
public:
    // The memo is the parent of the filter, so the filter is destroyed with it and memo_ needs no
    // separate check.
    DoubleClickEditor(ui::DBMemo* memo) : QObject(memo), memo_(memo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A read-only memo or one without a data source keeps the ordinary double click, which
        // selects a word. Otherwise returning true stops the event, so that the memo does not
        // handle it as well.
        if (event->type() == QEvent::MouseButtonDblClick && !memo_->isReadOnly() && memo_->DataSource()) {
            memo_->CommitEdit();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(memo_->DataSource(), memo_->DataField(), QString());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ui::DBMemo* memo_;
};

}  // namespace

ui::DBMemo* Memo(QWidget* parent, const QString& name, db::DataSource* DS, const QString& Field) {
    auto* memo = new ui::DBMemo(parent);
    memo->setObjectName(name);
    memo->SetDataSource(DS);
    memo->SetDataField(Field);
    memo->setToolTip(kMemoHint);
    // The filter sits on the viewport because a scrolling text widget receives its mouse events
    // there and not on the outer widget.
    memo->viewport()->installEventFilter(new DoubleClickEditor(memo));
    return memo;
}

// Runs one modal edit of the current row. False means that there was no row, that the user did not
// accept, or that accepted() itself returned false. On a dismissed form the pending edit is
// cancelled here; after acceptance, posting is left to accepted().
bool EditRow(ui::Form& form, db::DataSource& DS, db::Query& Q, const std::function<void()>& show,
             const std::function<bool()>& accepted) {
    // The form can be shown more than once, so an Accept left from an earlier round would
    // otherwise count as this round's answer. It is cleared even when there is no row to edit.
    form.Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // A local object, so it lives until the function returns and still exists while accepted()
    // runs.
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    if (show) show();
    form.ShowModal();
    if (!form.Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // The row may have left edit mode while the form was open. accepted() can therefore rely on
    // finding it in edit mode.
    if (!Q.InEditMode()) Q.Edit();
    return accepted();
}

QWidget* NewPage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}

// With a null Table the query gets no update table and no key. Otherwise rows are written to that
// table by their Ident. The owner deletes the query.
db::Query* FrameQuery(QObject* owner, const char* name, const char* Table) {
    auto* q = new db::Query(owner);
    q->setObjectName(QLatin1String(name));
    if (Table) {
        q->SetUpdateTable(QLatin1String(Table));
        q->SetKeyFields(QStringLiteral("Ident"));
    }
    return q;
}

ui::TabPager* FramePager(QWidget* frame) {
    auto* pager = new ui::TabPager(frame);
    pager->setObjectName(QStringLiteral("pcOnderst"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pager);
    return pager;
}

// Gives the plan and evaluation boxes equal stretch, above each other when Stacked and side by
// side otherwise. Both boxes get a vertical layout here, which Box() and the functions built on it
// need.
std::pair<QGroupBox*, QGroupBox*> Split(QWidget* page, const QString& subject, bool Stacked) {
    auto* plan = new QGroupBox(QStringLiteral(" Ondersteuningsplan - ") + subject, page);
    auto* eval = new QGroupBox(QStringLiteral(" Evaluatie - ") + subject, page);
    new QVBoxLayout(plan);
    new QVBoxLayout(eval);
    for (QGroupBox* g : {plan, eval}) g->setMinimumWidth(0);
    // The two layout classes have no common type for the conditional operator, so one side is cast
    // to the base class and the other converts to it.
    QBoxLayout* layout = Stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(page)) : new QHBoxLayout(page);
    layout->addWidget(plan, 1);
    layout->addWidget(eval, 1);
    return {plan, eval};
}

// Titles are cut at 60 characters: one of 61 becomes its first 59 plus the ellipsis, with the full
// text as tooltip. A shorter caption clears the tooltip, so that none remains from the previous
// record.
void SetCaption(QGroupBox* box, const QString& caption) {
    constexpr int kMax = 60;
    box->setTitle(caption.size() > kMax ? caption.left(kMax - 1) + QChar(0x2026) : caption);
    box->setToolTip(caption.size() > kMax ? caption : QString());
}

// The cast is unchecked: the widget must already have a QVBoxLayout. Labelled and Radio go through
// here, so a new panel needs its layout before either is called on it.
QVBoxLayout* Box(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

void Labelled(QWidget* panel, const QString& label, QWidget* control, int stretch) {
    auto* l = new QLabel(label, panel);
    l->setWordWrap(true);
    Box(panel)->addWidget(l);
    Box(panel)->addWidget(control, stretch);
}

// Each button's id is its position in texts, which is the number that Index() reads and SetIndex()
// sets. Reordering the texts therefore changes what a stored answer means. For "rgHulp" with two
// texts the object names are rgHulp, rgHulpGroup, rgHulp0 and rgHulp1.
QButtonGroup* Radio(QWidget* panel, const QString& title, const QStringList& texts, const char* name, bool column) {
    auto* group = new QGroupBox(title, panel);
    group->setObjectName(QLatin1String(name));
    QBoxLayout* row = column ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    buttons->setObjectName(QLatin1String(name) + QStringLiteral("Group"));
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], group);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch();
    Box(panel)->addWidget(group);
    return buttons;
}

// An index without a button, such as a stored value beyond the choices, leaves the current choice
// as it is.
void SetIndex(QButtonGroup* g, int index) {
    if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

// checkedId() is -1 while nothing is checked, so an unanswered group reads as 0, the same as its
// first choice.
int Index(QButtonGroup* g) { return qMax(0, g->checkedId()); }

ui::DBEdit* Edit(QWidget* parent, const QString& field, db::DataSource* ds) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("E") + field);
    e->SetDataSource(ds);
    e->SetDataField(field);
    return e;
}

QDateEdit* DatePicker(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    d->setMaximumWidth(130);
    return d;
}

// True means that nothing is left in the way: the dataset is closed, has no pending edit, or was
// posted. False means only that the write failed, which has been logged. With withInsert false a
// pending new row is left unposted and the result is still true.
bool PostPending(db::Dataset& Q, const QString& LogClass, const QString& what, bool withInsert) {
    const bool edit = Q.State() == db::DatasetState::Edit || (withInsert && Q.State() == db::DatasetState::Insert);
    if (!Q.Active() || !edit) return true;
    try {
        // The signal comes before Post so that whatever listens to it can put its value into the
        // row while the row can still change.
        emit Q.updateRecord();
        Q.Post();
        return true;
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<") + LogClass + QStringLiteral(".Save>: ") + what + QStringLiteral(": ") +
                                 QString::fromUtf8(e.what()));
        return false;
    }
}

// Builds three contact tabs on the plan side, bound to the plan header through DSPP, and one memo
// on the evaluation side, bound through DSEval. The yes/no group is not bound to a field;
// StoreAnswers writes it.
HulpPanel BuildHulp(QWidget* plan, QWidget* eval, db::DataSource* DSPP, db::DataSource* DSEval) {
    HulpPanel h;
    h.rgHulp = Radio(plan, QStringLiteral("Reeds aanwezig ondersteuning (indien van toepassing):"),
                     {QStringLiteral("Ja"), QStringLiteral("Nee")}, "rgHulp");
    auto* tabs = new QTabWidget(plan);
    tabs->setObjectName(QStringLiteral("pcHulp"));
    h.pcHulp = tabs;
    for (int i = 1; i <= 3; ++i) {
        auto* page = new QWidget(tabs);
        auto* form = new QFormLayout(page);
        // The prefix runs from cp1_ to cp3_, so the first tab edits cp1_Naam and the last one
        // cp3_Organisatie. Its numbering starts at 1, unlike the zero-based diagnosis loops.
        const QString p = QStringLiteral("cp%1_").arg(i);
        form->addRow(QStringLiteral("Naam:"), Edit(page, p + QStringLiteral("Naam"), DSPP));
        form->addRow(QStringLiteral("Adres:"), Edit(page, p + QStringLiteral("Adres"), DSPP));
        form->addRow(QStringLiteral("Telefoon:"), Edit(page, p + QStringLiteral("Tel"), DSPP));
        form->addRow(QStringLiteral("Functie contact persoon:"), Edit(page, p + QStringLiteral("Functie"), DSPP));
        form->addRow(QStringLiteral("E-Mail:"), Edit(page, p + QStringLiteral("eMail"), DSPP));
        form->addRow(QStringLiteral("Organisatie:"), Edit(page, p + QStringLiteral("Organisatie"), DSPP));
        tabs->addTab(page, QStringLiteral("Hulpverlening %1").arg(i));
    }
    Box(plan)->addWidget(tabs, 1);
    Labelled(eval, QStringLiteral("Evaluatie afgelopen periode / huidige stand van zaken"),
             Memo(eval, QStringLiteral("MHulpStand"), DSEval, QStringLiteral("HulpStand")));
    return h;
}

// The first field has no number: 0 gives OnderzoekDate, 1 gives OnderzoekDate2 and 2 gives
// OnderzoekDate3. ShowDiagnoseDates and StoreAnswers both use this, so reading and writing stay on
// the same fields.
QString OnderzoekDateField(int i) {
    return i == 0 ? QStringLiteral("OnderzoekDate") : QStringLiteral("OnderzoekDate%1").arg(i + 1);
}

// The text fields are bound to the plan header, but the radio groups, date pickers and "Nog
// onbekend" boxes are not. Their values move only through ShowDiagnoseDates and StoreAnswers, and
// the radio groups still have to be set by the caller.
DiagnosePanel BuildDiagnose(QWidget* plan, QWidget* eval, db::DataSource* DSPP, db::DataSource* DSEval) {
    DiagnosePanel d;
    d.rgDiagnose = Radio(plan, QStringLiteral("Diagnosegegevens:"), {QStringLiteral("Ja"), QStringLiteral("Nee")}, "rgDiagnose");
    d.rgDiagTekst = Radio(plan, QStringLiteral("Selecteer standaard tekst"),
                          {QStringLiteral("Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose"),
                           QStringLiteral("Geen diagnose bekend, psychodiagnostisch onderzoek volgt")},
                          "rgDiagTekst", true);
    auto* tabs = new QTabWidget(plan);
    tabs->setObjectName(QStringLiteral("pcDiagnose"));
    d.pcDiagnose = tabs;
    for (int i = 0; i < 3; ++i) {
        // Field names leave out the number on the first tab while object names do not: tab 1 edits
        // Diagnose in MDiagnose1, tab 2 edits Diagnose2 in MDiagnose2.
        const QString n = i == 0 ? QString() : QString::number(i + 1);
        auto* page = new QWidget(tabs);
        auto* v = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Naam onderzoeker/instanties:"), Edit(page, QStringLiteral("Onderzoeker") + n, DSPP));
        d.EOnderzoekDate[i] = DatePicker(page, QStringLiteral("EOnderzoekDate%1").arg(i + 1));
        d.cbOnbekend[i] = new QCheckBox(QStringLiteral("Nog onbekend"), page);
        d.cbOnbekend[i]->setObjectName(QStringLiteral("cbOnbekend%1").arg(i + 1));
        auto* row = new QHBoxLayout;
        row->addWidget(d.EOnderzoekDate[i]);
        row->addWidget(d.cbOnbekend[i]);
        row->addStretch();
        form->addRow(QStringLiteral("Datum onderzoek:"), row);
        v->addLayout(form);
        v->addWidget(new QLabel(QStringLiteral("Diagnose:"), page));
        v->addWidget(Memo(page, QStringLiteral("MDiagnose%1").arg(i + 1), DSPP, QStringLiteral("Diagnose") + n), 1);
        tabs->addTab(page, QStringLiteral("Diagnose %1").arg(i + 1));
        // The pointer is copied because d is a local that is returned, so the slot must not refer
        // to it. With the picker as context the connection ends when the picker is destroyed.
        QDateEdit* picker = d.EOnderzoekDate[i];
        QObject::connect(d.cbOnbekend[i], &QCheckBox::toggled, picker, [picker](bool unknown) { picker->setEnabled(!unknown); });
    }
    Box(plan)->addWidget(tabs, 1);
    Labelled(eval, QStringLiteral("Evaluatie diagnose / behandeling"),
             Memo(eval, QStringLiteral("MDiaBehandeling"), DSEval, QStringLiteral("DiaBehandeling")));
    Labelled(eval, QStringLiteral("Huidige stand van zaken"), Memo(eval, QStringLiteral("MDiaStand"), DSEval, QStringLiteral("DiaStand")));
    return d;
}

void ShowDiagnoseDates(const DiagnosePanel& p, db::Dataset& PP) {
    for (int i = 0; i < 3; ++i) {
        const QDate d = PP.FieldByName(OnderzoekDateField(i)).AsDate();
        const bool unknown = !d.isValid() || d == TFPlanRecords::EmptyDate();
        p.EOnderzoekDate[i]->setDate(unknown ? TFPlanRecords::Today() : d);
        p.cbOnbekend[i]->setChecked(unknown);
        // Set directly because toggled fires only when the tick changes; a box that already has
        // the right state would leave the picker untouched.
        p.EOnderzoekDate[i]->setEnabled(!unknown);
    }
}

// Only fills the fields; the caller needs PP in edit mode beforehand and has to post it
// afterwards. The button positions are stored, so "Ja" becomes 0 and "Nee" becomes 1 in NoDiagnose
// and NoHulp.
void StoreAnswers(const HulpPanel& h, const DiagnosePanel& d, db::Dataset& PP) {
    PP.FieldByName(QStringLiteral("NoDiagnose")).SetValue(Index(d.rgDiagnose));
    PP.FieldByName(QStringLiteral("DiagTekst")).SetValue(Index(d.rgDiagTekst));
    PP.FieldByName(QStringLiteral("NoHulp")).SetValue(Index(h.rgHulp));
    for (int i = 0; i < 3; ++i)
        PP.FieldByName(OnderzoekDateField(i))
            .SetValue(d.cbOnbekend[i]->isChecked() ? TFPlanRecords::EmptyDate() : d.EOnderzoekDate[i]->date());
}

QString IndicatieLine(int ClientId, int Product, bool Hours) {
    if (!FData) return QStringLiteral("Geen indicatie gegevens bekend.");
    db::Query q(&FData->DBConnection);
    // The row with the latest EndDate wins, and of equal end dates the highest Ident. No matching
    // row and a failed read give the same text as a missing FData.
    if (!FData->SetSQL(q,
                       QStringLiteral("select ProdCode, Ondersteuning, BudgetUren from indhistory where Client_Id=:Client "
                                      "and Deleted=0 and ZinPGB=:Product and Budget=0 and twStatus<>8 "
                                      "order by EndDate desc, Ident desc limit 1"),
                       {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}}))
        return QStringLiteral("Geen indicatie gegevens bekend.");
    // With Hours the amount goes through HrsToStr; without it 2.5 is shown as 2.50, with a point
    // whatever the locale.
    const double uren = q.FieldByName(QStringLiteral("BudgetUren")).AsFloat();
    return QStringLiteral("Indicatie gegevens,   Productcode: ") + q.FieldByName(QStringLiteral("ProdCode")).AsString() +
           QStringLiteral(",   Ondersteuning: ") + q.FieldByName(QStringLiteral("Ondersteuning")).AsString() +
           (Hours ? QStringLiteral(",   Begeleidingsuren: ") + TFCvsComProc::HrsToStr(uren)
                  : QStringLiteral(",   Uren: ") + QString::number(uren, 'f', 2));
}

// Keeps exceptions derived from std::exception from escaping into Qt's signal handling, where
// slots must not throw. The work stops at the point of failure, and the caller gets no result that
// tells so.
void Guard(const QString& LogClass, const QString& where, const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<") + LogClass + QLatin1Char('.') + where + QStringLiteral(">: ") +
                                 QString::fromUtf8(e.what()));
    }
}

// The search covers the whole tree below w, but not w itself. dynamic_cast finds the controls that
// also implement PendingEdit and passes over the others.
void CommitEdits(QWidget* w) {
    for (QWidget* c : w->findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(c)) pending->CommitEdit();
}

DatumPanel BuildDatum(QWidget* page, const QString& PlanLabel, const QString& EvalLabel) {
    DatumPanel d;
    auto [plan, eval] = Split(page, QStringLiteral("Datum / Planning"), true);
    d.EPlanDatum = DatePicker(plan, QStringLiteral("EPlanDatum"));
    Labelled(plan, PlanLabel, d.EPlanDatum, 0);
    d.LKindcheck = new QLabel(plan);
    d.LKindcheck->setObjectName(QStringLiteral("LKindcheck"));
    d.LKindcheck->setWordWrap(true);
    Box(plan)->addWidget(d.LKindcheck);
    // The trailing stretch keeps the controls at the top. TPlanPages expects its planning panels
    // to end in one, so later additions must respect it.
    Box(plan)->addStretch();
    d.EEvalDatum = DatePicker(eval, QStringLiteral("EEvalDatum"));
    Labelled(eval, EvalLabel, d.EEvalDatum, 0);
    Box(eval)->addStretch();
    return d;
}

QString KindcheckText(const QDate& Date, const QString& End) {
    return QStringLiteral("Denk aan de kindcheck (laatst gedaan op ") +
           ui::DateInText(Date) + End;
}

// Puts the agreement grid and two memos on the plan box, all bound to DSAfs, so the memos show the
// row selected in the grid. The menu items pass 0, 1 or 2 to Act for add, change and delete, the
// same numbers that AgreementAction takes.
AgreementPanel BuildAgreements(QWidget* owner, QGroupBox* plan, db::DataSource* DSAfs, db::Query* QAfs,
                               const QStringList& Items, const QString& LogClass, const std::function<void(int)>& Act) {
    AgreementPanel a;
    a.GridAfs = new ui::DBGrid(plan);
    a.GridAfs->setObjectName(QStringLiteral("GridAfs"));
    a.GridAfs->SetDataSource(DSAfs);
    a.GridAfs->AddColumn(QStringLiteral("Afspraak"), QStringLiteral("Resultaatafspraak"), 400);
    a.GridAfs->setSelectionBehavior(QAbstractItemView::SelectRows);
    Box(plan)->addWidget(a.GridAfs, 1);
    a.PAfsMemos = new QWidget(plan);
    a.PAfsMemos->setObjectName(QStringLiteral("PAfsMemos"));
    new QVBoxLayout(a.PAfsMemos);
    a.PAfsMemos->layout()->setContentsMargins(0, 0, 0, 0);
    Labelled(a.PAfsMemos, QStringLiteral("Resultaatafspraken uitgebreid"),
             Memo(a.PAfsMemos, QStringLiteral("MItem"), DSAfs, QStringLiteral("Item")));
    Labelled(a.PAfsMemos, QStringLiteral("Ondersteuningsbehoefte: Wat gaan we doen?"),
             Memo(a.PAfsMemos, QStringLiteral("MActie"), DSAfs, QStringLiteral("Actie")));
    Box(plan)->addWidget(a.PAfsMemos, 2);
    a.PopupAfs = new QMenu(owner);
    const char* names[3] = {"AfsToevoegen1", "AfsWijzigen1", "AfsVerwijderen1"};
    const char* wheres[3] = {"AfsToevoegen", "AfsWijzigen", "AfsVerwijderen"};
    for (int i = 0; i < 3; ++i) {
        // value(i) gives an empty text when Items is shorter than three, so all three actions
        // exist for the code below.
        a.Items[i] = a.PopupAfs->addAction(Items.value(i));
        a.Items[i]->setObjectName(QLatin1String(names[i]));
        const QString where = QLatin1String(wheres[i]);
        // The outer lambda copies what it needs because it outlives this function. The inner one
        // may use references, as Guard runs it before returning.
        QObject::connect(a.Items[i], &QAction::triggered, owner, [LogClass, where, Act, i] { Guard(LogClass, where, [&] { Act(i); }); });
    }
    QAction* add = a.Items[0];
    QAction* change = a.Items[1];
    QAction* del = a.Items[2];
    // The state is worked out each time the menu opens. Adding needs only an open dataset, whereas
    // changing and deleting need a row.
    QObject::connect(a.PopupAfs, &QMenu::aboutToShow, owner, [QAfs, add, change, del] {
        const bool row = QAfs->Active() && !QAfs->IsEmpty();
        add->setEnabled(QAfs->Active());
        change->setEnabled(row);
        del->setEnabled(row);
    });
    a.GridAfs->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::DBGrid* grid = a.GridAfs;
    QMenu* menu = a.PopupAfs;
    // A scroll area reports this position relative to its viewport, so the viewport has to do the
    // mapping. Mapping from the grid would shift the menu by the header and frame.
    QObject::connect(grid, &QWidget::customContextMenuRequested, owner,
                     [grid, menu](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    return a;
}

// Handles 0 add, 1 change and 2 delete. Changing or deleting without a row does nothing, while
// adding also works on an empty list.
void AgreementAction(db::Query& QAfs, int Action, int ClientId, int Product, const QString& LogClass) {
    const bool row = QAfs.Active() && !QAfs.IsEmpty();
    if (Action != 0 && !row) return;
    // A pending edit of the current row is posted first. When that fails, adding stops, because it
    // would move away from the unsaved row; changing and deleting continue on that same row.
    if (!PostPending(QAfs, LogClass, QStringLiteral("afspraken"), false) && Action == 0) return;
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    if (Action == 0) FEditResAf->Insert(QAfs, ClientId, Product);
    if (Action == 1) FEditResAf->Edit(QAfs);
    if (Action == 2) FEditResAf->Delete(QAfs);
    // Skipped after a delete, when the key to return to may be gone.
    if (Action != 2 && QAfs.Active() && !QAfs.IsEmpty()) FData->RefreshLocate(QAfs, QStringLiteral("Ident"));
    // Leaves the current row in edit mode after the action, as the progress bar does after its own
    // save.
    if (QAfs.Active() && !QAfs.IsEmpty() && !QAfs.InEditMode()) QAfs.Edit();
}

// Builds the progress side of the same agreement row that BuildAgreements shows. The memos are
// bound to DSAfs, but the track bar is not: ShowAgreement fills it and the focusLeft handler
// stores it.
ProgressPanel BuildProgress(QWidget* owner, QWidget* eval, db::DataSource* DSAfs, db::Query* QAfs,
                            const std::function<bool()>& Busy, const QString& LogClass) {
    ProgressPanel p;
    p.PAfsStand = new QGroupBox(QStringLiteral("Huidige stand van zaken resultaat"), eval);
    p.PAfsStand->setObjectName(QStringLiteral("PAfsStand"));
    new QVBoxLayout(p.PAfsStand);
    Labelled(p.PAfsStand, QStringLiteral("Toelichting behaalde resultaat"),
             Memo(p.PAfsStand, QStringLiteral("MResStand"), DSAfs, QStringLiteral("ResStand")));
    Labelled(p.PAfsStand, QStringLiteral("Wat gaan we de komende periode doen?"),
             Memo(p.PAfsStand, QStringLiteral("MResDoen"), DSAfs, QStringLiteral("ResDoen")));
    Box(eval)->addWidget(p.PAfsStand, 1);
    p.TBVoortgang = new ui::TrackBar(eval);
    p.TBVoortgang->setObjectName(QStringLiteral("TBVoortgang"));
    p.LVoortgang = new QLabel(QStringLiteral("0%"), eval);
    p.LVoortgang->setObjectName(QStringLiteral("LVoortgang"));
    p.LVoortgangTitel = new QLabel(QStringLiteral("Resultaat voortgang: "), eval);
    auto* row = new QHBoxLayout;
    row->addWidget(p.LVoortgangTitel);
    row->addWidget(p.TBVoortgang, 1);
    row->addWidget(p.LVoortgang);
    Box(eval)->addLayout(row);
    QLabel* perc = p.LVoortgang;
    // The label follows each movement of the bar; nothing is written until the bar loses focus.
    QObject::connect(p.TBVoortgang, &QSlider::valueChanged, owner,
                     [perc](int v) { perc->setText(QString::number(v) + QLatin1Char('%')); });
    QObject::connect(p.TBVoortgang, &ui::TrackBar::focusLeft, owner, [QAfs, Busy, LogClass](int v) {
        Guard(LogClass, QStringLiteral("TBVoortgangExit"), [&] {
            // Busy is the caller's way to hold back the write. Without a row there is nothing to
            // store the value in.
            if (Busy() || !QAfs->Active() || QAfs->IsEmpty()) return;
            if (!QAfs->InEditMode()) QAfs->Edit();
            // Leaving the bar at 40 stores 40 in PercGereed and posts the row, along with other
            // changes pending in it. The row then returns to edit mode.
            QAfs->FieldByName(QStringLiteral("PercGereed")).SetValue(v);
            PostPending(*QAfs, LogClass, QStringLiteral("afspraken"));
            QAfs->Edit();
        });
    });
    return p;
}

// To be called whenever the current agreement changes, since the bar and the captions are not
// bound to the data. Without a row the bar goes to 0 and the captions lose the agreement's name.
void ShowAgreement(db::Query& QAfs, const ProgressPanel& p, QGroupBox* plan, QGroupBox* eval) {
    if (QAfs.Active() && !QAfs.IsEmpty()) {
        const QString afspraak = QAfs.FieldByName(QStringLiteral("Afspraak")).AsString();
        p.TBVoortgang->setValue(QAfs.FieldByName(QStringLiteral("PercGereed")).AsInteger());
        SetCaption(plan, QStringLiteral(" Ondersteuningsplan - Resultaatgebied: ") + afspraak);
        SetCaption(eval, QStringLiteral(" Evaluatie - Resultaatgebied: ") + afspraak);
    } else {
        p.TBVoortgang->setValue(0);
        SetCaption(plan, QStringLiteral(" Ondersteuningsplan"));
        SetCaption(eval, QStringLiteral(" Evaluatie"));
    }
    // Written out because valueChanged is not emitted when the new row has the same percentage as
    // the previous one.
    p.LVoortgang->setText(QString::number(p.TBVoortgang->value()) + QLatin1Char('%'));
}

bool OpenPlanHeader(db::Query& QPP, const QString& Sql, const db::Params& Params, int ClientId, int Product) {
    if (!FData) return false;
    const int fails = FData->FailCount();
    // SetSQL also returns false for an empty result, so the failure count tells the two apart. If
    // it stays at 3, the read worked and found nothing, and a header is made. If it rises to 4,
    // the read failed and nothing is inserted, since a header may well exist.
    if (!FData->SetSQL(QPP, Sql, Params) && FData->FailCount() == fails) {
        if (!FEditPP) FEditPP = new TFEditPP;
        FEditPP->Insert(ClientId, Product);
        // The insert does not go through QPP, so the same statement is run again to load the new
        // header. The return value then tells whether a row is really there.
        FData->SetSQL(QPP, Sql, Params);
    }
    return QPP.Active() && !QPP.IsEmpty();
}

// Makes sure the client has an evaluation for this service and leaves the latest one in edit mode.
// Opening can therefore write to the database: the first call for a client without one adds a row.
void OpenEval(db::Query& QEval, int ClientId, int Product) {
    if (!FData) return;
    const QString sql = QStringLiteral(
        "select * from eval where Client_Id=:Client and Product=:Product and Deleted=0 order by Datum desc, Ident desc");
    // False while the query is active means an empty result, and only then is a row added. After a
    // failed read the query is inactive and nothing is written.
    if (!FData->SetSQL(QEval, sql, {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product}}) &&
        QEval.Active()) {
        QEval.Append();
        QEval.FieldByName(QStringLiteral("Client_Id")).SetValue(ClientId);
        QEval.FieldByName(QStringLiteral("Product")).SetValue(Product);
        QEval.Post();
    }
    if (QEval.Active() && !QEval.IsEmpty()) {
        // The statement sorts by Datum and then Ident, both descending, so the first row is the
        // most recent evaluation.
        QEval.First();
        QEval.Edit();
    }
}

// False is returned only when the post fails, so that the caller can stop; having no evaluation
// counts as success. Datum comes from the caller because the date picker is not bound to the
// field.
bool SaveEval(db::Query& QEval, const QDate& Datum, const QString& LogClass) {
    if (QEval.Active() && !QEval.IsEmpty()) {
        if (!QEval.InEditMode()) QEval.Edit();
        QEval.FieldByName(QStringLiteral("Datum")).SetValue(Datum);
        if (!PostPending(QEval, LogClass, QStringLiteral("eval"))) return false;
        // Read again after the post, which has ended edit mode; this function does not start a new
        // edit.
        TFData::ReFresh(QEval);
    } else if (QEval.Active() && QEval.InEditMode()) {
        // An edit state without a row has nothing to save, so it is dropped.
        QEval.Cancel();
    }
    return true;
}

}  // namespace planui
