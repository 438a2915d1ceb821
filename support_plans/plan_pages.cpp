// TPlanPages: the planning and documents pages of the support-plan frames.
#include "support_plans/plan_pages.h"

#include "core/ui/fr_search.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "support_plans/plan_ui.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString kPlanPagesIdent = QStringLiteral("Ident");
// Indexed by list, 0 for the plan documents and 1 for the evaluation documents. RefreshDocs
// selects on it and FormulierInvullen stores with it, so a form that was filled in turns up in the
// list it was started from.
constexpr int kDocCat[2] = {4, 13};

// Makes a shared form on first use and keeps it in its global, so later calls from anywhere get
// the same object.
template <class T>
T& PlanPagesObj(T*& global) {
    if (!global) global = new T;
    return *global;
}

using planui::Box;

// Before the stretch that closes the panel.
void Insert(QWidget* panel, QWidget* w, int stretch = 0) { Box(panel)->insertWidget(Box(panel)->count() - 1, w, stretch); }

// Rows are selected whole, because the actions work on a document or task and not on a cell. The
// custom menu policy makes the grid emit the signal that the popup menus are connected to.
ui::DBGrid* PlanPagesGrid(QWidget* parent, const char* name, db::DataSource* ds) {
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(ds);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

QAction* PlanPagesItem(QMenu* menu, const QString& text, const QString& name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

// Active is tested first, so that a closed query is not asked for its rows. The actions use this
// before they read a field.
bool PlanPagesHasRow(db::Query* q) { return q->Active() && !q->IsEmpty(); }

// Below the smallest height of the upper panel the lower panel keeps its caption and button.
constexpr int kLowerCaption = 35;

// Keeps a button in the top right corner of its panel, on the caption line, so that it stays in
// reach when the panel is shrunk to its caption.
class CornerButton : public QObject {
public:
    // The button is the parent of this helper, so the helper disappears with it. The button must
    // already have a parent widget, since the filter is installed on that.
    explicit CornerButton(QToolButton* button) : QObject(button), button_(button) {
        button->parentWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // Show is handled as well as Resize, so that the button is in place as soon as the panel
        // appears.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            button_->move(button_->parentWidget()->width() - button_->width() - 6, 0);
            button_->raise();
        }
        // The event is only observed; the panel still handles it itself.
        return false;
    }

private:
    QToolButton* button_;
};

}  // namespace

// Toggles the upper panel between its smallest height and the height it had before. With Min 100,
// a panel of 240 stores 240 in Fixed and becomes 100; the next call gets 100, which is not above
// Min, and returns 240. A Fixed below Min gives Min.
int TPlanPages::UpperHeight(int Height, PanelSize& Size) {
    if (Height > Size.Min) {
        Size.Fixed = Height;
        return Size.Min;
    }
    return std::max(Size.Fixed, Size.Min);
}

// Toggles in the other direction: the upper panel grows until the lower one has only Min plus its
// caption left, and then goes back. With Min 100 and a parent of 600 the most is 600 - 100 - 35 =
// 465. A height of 240 is stored in Client and becomes 465; the next call returns 240.
int TPlanPages::LowerHeight(int Height, int ParentHeight, PanelSize& Size) {
    // Never below Min, also in a very low window; the clamp below needs its upper bound to be at
    // least its lower one.
    const int most = std::max(Size.Min, ParentHeight - Size.Min - kLowerCaption);
    if (Height < most) {
        Size.Client = Height;
        return most;
    }
    return std::clamp(Size.Client, Size.Min, most);
}

// Fixed and Client are separate memories: shrinking a panel that SizeLower had enlarged to 465
// stores 465, and the next click brings that height back.
void TPlanPages::SizeUpper(int Page) {
    Upper[Page]->setFixedHeight(UpperHeight(Upper[Page]->height(), SizeOf(Page)));
}

// The button sits on the lower panel, but it is the upper panel that gets a new height; the lower
// one takes what remains.
void TPlanPages::SizeLower(int Page) {
    QWidget* upper = Upper[Page];
    const int height = LowerHeight(upper->height(), upper->parentWidget()->height(), SizeOf(Page));
    // Compared before the new height is set, because afterwards both values would be equal.
    const bool grown = height > upper->height();
    upper->setFixedHeight(height);
    // A grown upper panel leaves the lower one its caption only, whatever its lists would need.
    Lower[Page]->setMinimumHeight(grown ? SizeOf(Page).Min : 0);
}

// Undoes the fixed heights, so that the layout divides the space again. The heights remembered by
// the toggles are not cleared.
void TPlanPages::ResetPanels() {
    for (int page = 0; page < 2; ++page) {
        Upper[page]->setMinimumHeight(0);
        Upper[page]->setMaximumHeight(QWIDGETSIZE_MAX);
        Lower[page]->setMinimumHeight(0);
    }
}

// The panels are stored first, because the clicks work through Upper and Lower. Page 0 is the
// planning page and page 1 the documents page.
void TPlanPages::AddSizeButtons(int Page, QWidget* upper, QWidget* lower) {
    Upper[Page] = upper;
    Lower[Page] = lower;
    const char* names[2] = {"BPlanningSize", "BDocSize"};
    for (int k = 0; k < 2; ++k) {
        QWidget* panel = k == 0 ? upper : lower;
        auto* b = new QToolButton(panel);
        // Gives BPlanningSize0 for the upper and BPlanningSize1 for the lower panel of page 0, and
        // BDocSize0 and BDocSize1 on page 1.
        b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(names[Page])).arg(k));
        b->setToolTip(QStringLiteral("Vergroten / verkleinen"));
        b->setAutoRaise(true);
        b->setFixedSize(18, 18);
        b->setIcon(panel->style()->standardIcon(k == 0 ? QStyle::SP_TitleBarShadeButton : QStyle::SP_TitleBarUnshadeButton));
        new CornerButton(b);
        BSize[Page][k] = b;
        connect(b, &QToolButton::clicked, this, [this, Page, k] { k == 0 ? SizeUpper(Page) : SizeLower(Page); });
    }
}

// The left joins keep a document in the list when its employee or category is not found. CONCAT_WS
// skips a NULL prefix but not an empty one: "Jan", "" and "Smit" would give two spaces, which
// Replace reduces to one. The newest document comes first, and Ident decides between documents of
// the same date.
QString TPlanPages::DocSql() {
    return QStringLiteral(
        "Select doc.*, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') LongName, en.Cat DocCat,"
        " if(doc.Signed=1, 'Ja', '') StrSigned from documenten doc left join medewerkers mw on (mw.Ident=doc.Medw_Id)"
        " left join enum_doccat en on (en.Ident=doc.Cat) where doc.Cat=:Cat and doc.Client_Id=:Client and"
        " doc.Source=:Source and doc.Detail=:Detail order by doc.Datum desc, doc.Ident desc");
}

// Fills the part of the setup that is needed for each frame. The panels are found as the parents
// of the two date fields, so those must already be placed. Captions, chooser items and extra menu
// items have to be set before the setup goes to the constructor, which builds the pages from them
// at once.
TPlanPages::Setup TPlanPages::For(const QString& LogClass, QWidget* PlanDate, QWidget* EvalDate, ui::TabPager* Pager,
                                  int Product, int Source, int Detail, std::function<int()> ClientId,
                                  std::function<bool()> Save) {
    Setup s;
    s.LogClass = LogClass;
    s.Panels[0] = PlanDate->parentWidget();
    s.Panels[1] = EvalDate->parentWidget();
    s.Pager = Pager;
    s.Product = Product;
    s.Source = Source;
    s.Detail = Detail;
    // Kept as a function and not as a number, so that each refresh asks for the client that is
    // current at that moment.
    s.ClientId = std::move(ClientId);
    s.Save = std::move(Save);
    return s;
}

// The queries are made before the pages, because the grids and menus built there refer to them.
// Index 0 is the plan and index 1 the evaluation in every array of this class.
TPlanPages::TPlanPages(QObject* owner, Setup setup) : QObject(owner), s_(std::move(setup)) {
    const char* names[2] = {"Plan", "Eval"};
    for (int i = 0; i < 2; ++i) {
        QTaken[i] = new db::Query(this);
        QTaken[i]->setObjectName(QStringLiteral("Q%1Taken").arg(QLatin1String(names[i])));
        DSTaken[i].SetDataSet(QTaken[i]);
        QDocs[i] = new db::Query(this);
        QDocs[i]->setObjectName(QStringLiteral("Q%1Docs").arg(QLatin1String(names[i])));
        // The rows come from a join, so the table that changes are written to is named here
        // together with its key.
        QDocs[i]->SetUpdateTable(QStringLiteral("documenten"));
        QDocs[i]->SetKeyFields(kPlanPagesIdent);
        DSDocs[i].SetDataSet(QDocs[i]);
    }
    BuildPlanning();
    BuildDocuments();
}

// Passes the owner's log class and the name of the action along, so that the frames sharing this
// class can be told apart.
void TPlanPages::Guard(const QString& where, const std::function<void()>& run) const { planui::Guard(s_.LogClass, where, run); }

// Builds the same block twice, for plan and evaluation: a caption, the task grid with its menu,
// and beside it the chooser with the report button. The panels already have their own layout, and
// everything goes in before its closing stretch.
void TPlanPages::BuildPlanning() {
    // The planning lists with their report choosers.
    for (int i = 0; i < 2; ++i) {
        QWidget* panel = s_.Panels[i];
        auto* caption = new QLabel(i == 0 ? QStringLiteral("Ondersteuningsplan planning:") : QStringLiteral("Evaluatie planning:"),
                                   panel);
        Insert(panel, caption);
        GridTaken[i] = PlanPagesGrid(panel, i == 0 ? "GridPlanTaken" : "GridEvalTaken", &DSTaken[i]);
        GridTaken[i]->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 100, {}, QStringLiteral("dd-mm-yyyy"));
        GridTaken[i]->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60);
        // A few rows high, beside its report chooser.
        GridTaken[i]->setMinimumHeight(110);
        GridTaken[i]->setMaximumHeight(170);
        // Side by side, so the plan and evaluation panels fit one above the other.
        auto* line = new QWidget(panel);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(GridTaken[i], 1);
        Insert(panel, line);
        PopupTaken[i] = new QMenu(GridTaken[i]);
        QAction* afh = PlanPagesItem(PopupTaken[i], QStringLiteral("Dossiertaak afhandelen"), QStringLiteral("TaakAfhandelen%1").arg(i));
        QAction* beheer = PlanPagesItem(PopupTaken[i], i == 0 ? s_.PlanTasksItem : QStringLiteral("Dossiertaken beheren"),
                               QStringLiteral("TakenBeheren%1").arg(i));
        connect(afh, &QAction::triggered, this, [this, i] { Guard(QStringLiteral("TaakAfhandelen"), [this, i] { TaakAfhandelen(i); }); });
        connect(beheer, &QAction::triggered, this, [this] { Guard(QStringLiteral("TakenBeheren"), [this] { TakenBeheren(); }); });
        // The tasks are read again just before the menu opens, and only then is it decided whether
        // the selected task can be handled; the other way round the item could follow an outdated
        // list.
        connect(PopupTaken[i], &QMenu::aboutToShow, this, [this, i, afh] {
            Guard(QStringLiteral("PopupTaken"), [this] { RefreshPlanning(); });
            afh->setEnabled(PlanPagesHasRow(QTaken[i]));
        });
        ui::DBGrid* g = GridTaken[i];
        QMenu* m = PopupTaken[i];
        // The grid reports the position relative to its viewport, so it is converted from there
        // and not from the grid, which also contains the header.
        connect(g, &QWidget::customContextMenuRequested, m, [m, g](const QPoint& p) { m->popup(g->viewport()->mapToGlobal(p)); });
        // A double click takes the same path as the menu item but skips the menu's check, which is
        // why TaakAfhandelen tests for a row itself.
        connect(g, &QAbstractItemView::doubleClicked, this,
                [this, i] { Guard(QStringLiteral("TaakAfhandelen"), [this, i] { TaakAfhandelen(i); }); });

        auto* chooser = new QGroupBox(i == 0 ? QStringLiteral("Ondersteuningsplan overzichten") : QStringLiteral("Evaluatie overzichten"),
                                      panel);
        chooser->setObjectName(i == 0 ? QStringLiteral("rgPlan") : QStringLiteral("rgEval"));
        auto* col = new QVBoxLayout(chooser);
        auto* group = new QButtonGroup(chooser);
        const QStringList& items = s_.Choosers[i];
        for (int k = 0; k < items.size(); ++k) {
            auto* b = new QRadioButton(items[k], chooser);
            b->setObjectName(QStringLiteral("%1%2").arg(chooser->objectName()).arg(k));
            // The id is the position of the item in the list; Weergeven passes it on to Show, so
            // the order of the choices is part of the agreement with the frame.
            group->addButton(b, k);
            col->addWidget(b);
        }
        // Makes sure that a choice is always checked. Each chooser therefore needs at least one
        // item.
        group->button(0)->setChecked(true);
        auto* row = new QHBoxLayout;
        auto* show = new QPushButton(QStringLiteral("Weergeven"), chooser);
        show->setObjectName(i == 0 ? QStringLiteral("BPlanWeergeven") : QStringLiteral("BEvalWeergeven"));
        auto* nosign = new QCheckBox(QStringLiteral("Zonder handtekening"), chooser);
        nosign->setObjectName(i == 0 ? QStringLiteral("cbNoPlanSign") : QStringLiteral("cbNoEvalSign"));
        row->addWidget(show);
        row->addWidget(nosign);
        row->addStretch();
        col->addLayout(row);
        col->addStretch();
        lineLayout->addWidget(chooser, 1);
        connect(show, &QPushButton::clicked, this, [this, i] { Guard(QStringLiteral("Weergeven"), [this, i] { Weergeven(i); }); });
        Chooser[i] = group;
        cbNoSign[i] = nosign;
        BWeergeven[i] = show;
    }
    AddSizeButtons(0, s_.Panels[0], s_.Panels[1]);
}

// Builds both lists with the same columns, search bar and menu, and adds the page to the pager
// when everything is in it.
void TPlanPages::BuildDocuments() {
    // "Documenten": plan documents above evaluation documents.
    TabDocumenten = new QWidget(s_.Pager);
    TabDocumenten->setObjectName(QStringLiteral("TabPlanDocumenten"));
    auto* page = new QVBoxLayout(TabDocumenten);
    QGroupBox* boxes[2];
    for (int i = 0; i < 2; ++i) {
        auto* box = boxes[i] = new QGroupBox(s_.DocCaptions[i], TabDocumenten);
        auto* v = new QVBoxLayout(box);
        GridDocs[i] = PlanPagesGrid(box, i == 0 ? "GridPlanDocs" : "GridEvalDocs", &DSDocs[i]);
        GridDocs[i]->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
        GridDocs[i]->AddColumn(QStringLiteral("LongName"), QStringLiteral("Toegevoegd door"), 160);
        GridDocs[i]->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
        GridDocs[i]->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Bijlage"), 60);
        GridDocs[i]->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 300);
        GridDocs[i]->horizontalHeader()->setStretchLastSection(true);  // a long name gets the free room
        v->addWidget(GridDocs[i]);
        FrSearchDocs[i] = new TFrSearch(box);
        FrSearchDocs[i]->setObjectName(i == 0 ? QStringLiteral("FrSearchPlanDocs") : QStringLiteral("FrSearchEvalDocs"));
        v->addWidget(FrSearchDocs[i]);
        FrSearchDocs[i]->AttachGrid(GridDocs[i]);
        page->addWidget(box, 1);

        QMenu* m = PopupDocs[i] = new QMenu(GridDocs[i]);
        const QString n = QString::number(i);
        // The action runs long after this loop has ended, so the name and the function are
        // captured as copies.
        auto on = [this](QAction* a, const QString& where, std::function<void()> run) {
            connect(a, &QAction::triggered, this, [this, where, run] { Guard(where, run); });
        };
        // The frame's own items come first in the menu, above the standard ones.
        for (const Generate& g : s_.Generates[i]) on(PlanPagesItem(m, g.Text, g.Name), g.Where, g.Run);
        const QString what = i == 0 ? QStringLiteral("Ondersteuningsplan") : QStringLiteral("Evaluatie");
        QAction* open = PlanPagesItem(m, what + QStringLiteral(" openen / wijzigen"), QStringLiteral("DocOpenen") + n);
        on(open, QStringLiteral("DocOpenen"), [this, i] { DocOpenen(i); });
        QAction* del = PlanPagesItem(m, what + QStringLiteral(" verwijderen"), QStringLiteral("DocVerwijderen") + n);
        on(del, QStringLiteral("DocVerwijderen"), [this, i] { DocVerwijderen(i); });
        m->addSeparator();
        on(PlanPagesItem(m, QStringLiteral("Formulier invullen en opslaan"), QStringLiteral("Formulier") + n),
           QStringLiteral("Formulier"), [this, i] { FormulierInvullen(i); });
        m->addSeparator();
        QAction* data = PlanPagesItem(m, i == 0 ? s_.PlanDataItem : QStringLiteral("Document gegevens wijzigen"), QStringLiteral("DocGegevens") + n);
        on(data, QStringLiteral("DocGegevens"), [this, i] { DocGegevens(i); });
        QAction* mail = PlanPagesItem(m, QStringLiteral("Document verzenden per eMail"), QStringLiteral("DocMailen") + n);
        on(mail, QStringLiteral("DocMailen"), [this, i] { DocMailen(i); });
        QAction* sign = PlanPagesItem(m, QStringLiteral("Handtekening (digitale bijlage)"), QStringLiteral("DocOndertekenen") + n);
        on(sign, QStringLiteral("DocOndertekenen"), [this, i] { DocOndertekenen(i); });
        QAction* print = PlanPagesItem(m, QStringLiteral("Handtekening als bijlage printen"), QStringLiteral("HandtekeningPrinten") + n);
        on(print, QStringLiteral("HandtekeningPrinten"), [this, i] { HandtekeningPrinten(i); });
        m->addSeparator();
        QAction* bin = PlanPagesItem(m, QStringLiteral("Prullenbak"), QStringLiteral("Prullenbak") + n);
        on(bin, QStringLiteral("Prullenbak1Click"), [this, i] { Prullenbak(i); });
        // Set at each opening, because the list may have been refreshed or emptied since the last
        // time.
        connect(m, &QMenu::aboutToShow, this, [this, i, open, del, data, mail, sign, print, bin] {
            const bool row = PlanPagesHasRow(QDocs[i]);
            for (QAction* a : {open, del, data, mail, sign, print}) a->setEnabled(row);
            // The OZL plan documents' bin opens whenever the list is open, the others with a document.
            bin->setEnabled(i == 0 && s_.PlanBinWhenOpen ? QDocs[i]->Active() : row);
        });
        ui::DBGrid* g = GridDocs[i];
        // Also converted from the viewport, as with the task grids.
        connect(g, &QWidget::customContextMenuRequested, m, [m, g](const QPoint& p) { m->popup(g->viewport()->mapToGlobal(p)); });
        connect(g, &QAbstractItemView::doubleClicked, this, [this, i] { Guard(QStringLiteral("DocOpenen"), [this, i] { DocOpenen(i); }); });
    }
    AddSizeButtons(1, boxes[0], boxes[1]);
    s_.Pager->AddPage(TabDocumenten, QStringLiteral("Documenten"));
}

// After closing there is no current row to remember, so the next refresh does not look for a row
// of the previous client.
void TPlanPages::Close() {
    for (int i = 0; i < 2; ++i) {
        QTaken[i]->Close();
        QDocs[i]->Close();
    }
}

// Reads both task lists for the current client and returns to the task that was selected. Only
// active tasks are shown, newest first; Cat is the list number plus one, so 1 for the plan and 2
// for the evaluation.
void TPlanPages::RefreshPlanning() {
    if (!FData) return;
    for (int i = 0; i < 2; ++i) {
        // Read before the query is reopened, since the current row is lost by that; 0 means there
        // is nothing to go back to.
        const int keep = PlanPagesHasRow(QTaken[i]) ? QTaken[i]->FieldByName(kPlanPagesIdent).AsInteger() : 0;
        QTaken[i]->SetConnection(&FData->DBConnection);
        FData->SetSQL(*QTaken[i],
                      QStringLiteral("select dt.*, if(dt.Gereed=0, 'Nee', 'Ja') as GereedStr from dossier_taken dt where "
                                     "dt.Client_Id=:Client and dt.Product=:Product and dt.Active<>0 and dt.Cat=:Cat "
                                     "order by dt.Datum desc, dt.Ident desc"),
                      {{QStringLiteral("Client"), s_.ClientId()}, {QStringLiteral("Product"), s_.Product}, {QStringLiteral("Cat"), i + 1}});
        if (keep) QTaken[i]->Locate(kPlanPagesIdent, keep);
    }
}

// With a LocateId the list jumps to that document, for example one just made; with 0 it stays on
// the current one.
void TPlanPages::RefreshDocs(int List, int LocateId) {
    if (!FData) return;
    db::Query& q = *QDocs[List];
    const int keep = LocateId ? LocateId : (PlanPagesHasRow(&q) ? q.FieldByName(kPlanPagesIdent).AsInteger() : 0);
    q.SetConnection(&FData->DBConnection);
    // The statement also fetches deleted documents, and this filter hides them from the list.
    // Prullenbak receives this same query.
    q.SetFilter(QStringLiteral("Deleted=0"));
    q.SetFiltered(true);
    FData->SetSQL(q, DocSql(),
                  {{QStringLiteral("Cat"), kDocCat[List]},
                   {QStringLiteral("Client"), s_.ClientId()},
                   {QStringLiteral("Source"), s_.Source},
                   {QStringLiteral("Detail"), s_.Detail}});
    if (keep) q.Locate(kPlanPagesIdent, keep);
}

// Handling a task can change its row, so both planning lists are read again, also when the user
// left the dialog without doing anything.
void TPlanPages::TaakAfhandelen(int List) {
    if (!PlanPagesHasRow(QTaken[List])) return;
    EditDossierTaakAfh().AfHandelen(*QTaken[List]);
    RefreshPlanning();
}

void TPlanPages::TakenBeheren() {
    // Without a client there is nothing to manage tasks for.
    if (s_.ClientId() <= 0) return;
    TakenDef().Start(false, s_.ClientId(), s_.Product, 0);
    RefreshPlanning();
}

// Saves first, so that the frame can put away its edits before the report is made. The document
// list is read afterwards, because a report can be stored as a document from its preview.
void TPlanPages::Weergeven(int List) {
    if (s_.Save) s_.Save();
    if (s_.Show) s_.Show(List, Chooser[List]->checkedId(), cbNoSign[List]->isChecked());
    RefreshDocs(List);
}

void TPlanPages::DocOpenen(int List) {
    db::Query* q = QDocs[List];
    if (!PlanPagesHasRow(q)) return;
    TFCvsComProc::OpenFtpDocRW(q->FieldByName(QStringLiteral("Bestand")).AsString(),
                               q->FieldByName(QStringLiteral("DocName")).AsString());
}

// Asks with the document's name in the question, and any answer other than 6 leaves the document
// alone.
void TPlanPages::DocVerwijderen(int List) {
    db::Query* q = QDocs[List];
    if (!PlanPagesHasRow(q)) return;
    if (FMess->Message(QStringLiteral("Document \"") + q->FieldByName(QStringLiteral("DocName")).AsString() +
                           QStringLiteral("\" verwijderen?"),
                       3, 1) != 6)
        return;
    PlanPagesObj(FEditDoc).Del(*q);
    RefreshDocs(List);
}

// Saves the frame, collects the details the form generator needs, lets the user fill in the form
// and selects the new document in the list.
void TPlanPages::FormulierInvullen(int List) {
    if (s_.Save) s_.Save();
    const int ClientId = s_.ClientId();
    const int Product = s_.Product;
    TTagInfo info;
    // Cleared before filling, so that the fields not set below have a known start.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(Product);
    info.Product = Product;
    info.SourceId = ClientId;
    db::Query zp(&FData->DBConnection);
    // The dossier is filled in only when the client is found in the product; otherwise DossierId
    // stays as ClearTagInfo left it.
    if (TFCvsComProc::SetClientToProdQ(zp, Product, ClientId)) info.DossierId = zp.FieldByName(kPlanPagesIdent).AsInteger();
    if (List == 1 && s_.EvalFormArea0) FData->SetDocArea(0);
    const int id = FormGen().FillinSaveForm(info, 0, 0, kDocCat[List], 0, 0, TFCvsComProc::ProdToDetailDoc(Product),
                                            QStringLiteral("Cl"), false);
    // When the id is 0 the list keeps its current row.
    RefreshDocs(List, id);
}

// The list is read again afterwards, since the changed data can move the document to another place
// in the date order.
void TPlanPages::DocGegevens(int List) {
    if (!PlanPagesHasRow(QDocs[List])) return;
    PlanPagesObj(FEditDoc).Edit(*QDocs[List], 0, false, false);
    RefreshDocs(List);
}

void TPlanPages::DocMailen(int List) {
    db::Query* q = QDocs[List];
    if (!PlanPagesHasRow(q)) return;
    // Downloaded before an address is asked for, so that the user does not choose one for a
    // document that cannot be fetched.
    const QString local = TFCvsComProc::DownloadDocRO(q->FieldByName(QStringLiteral("Bestand")).AsString(),
                                                      q->FieldByName(QStringLiteral("DocName")).AsString());
    if (local.isEmpty()) {
        FMess->Message(QStringLiteral("Geen document gevonden."), 1);
        return;
    }
    QString to;
    // The mail opens only when the choice was accepted and has produced an address. The product
    // used here is MailProduct, which the frame can set apart from Product.
    if (PlanPagesObj(FSelectEmailTo).Select(s_.MailProduct, s_.ClientId(), 0, to) && !to.isEmpty())
        PlanPagesObj(FEmail).OpenMailAttachment(QString(), QString(), to, QString(), {local});
}

// Signing changes the "Bijlage" column, which the query derives from Signed, so the list has to be
// read again.
void TPlanPages::DocOndertekenen(int List) {
    if (PlanPagesHasRow(QDocs[List])) PlanPagesObj(FEditDoc).DigitalSign(*QDocs[List]);
    RefreshDocs(List);
}

void TPlanPages::HandtekeningPrinten(int List) {
    db::Query* q = QDocs[List];
    if (!PlanPagesHasRow(q)) return;
    // Only carries the signature to the report. It ends with this method, so Print must not keep
    // the pointer after it returns.
    QLabel picture;
    TFCvsComProc::SetQToImage(*q, QStringLiteral("Sign"), &picture);
    PlanPagesObj(FSignatureRep).Print(q->FieldByName(QStringLiteral("SignedBy")).AsString(),
                             q->FieldByName(QStringLiteral("DocName")).AsString(),
                             q->FieldByName(QStringLiteral("Datum")).AsDate(),
                             q->FieldByName(QStringLiteral("SignDate")).AsDate(), &picture);
}

void TPlanPages::Prullenbak(int List) {
    db::Query* q = QDocs[List];
    // Repeats the rule of the menu item: the plan list with PlanBinWhenOpen may open the bin
    // without a visible document, while other lists need one.
    if (!q->Active() || (!(List == 0 && s_.PlanBinWhenOpen) && q->IsEmpty())) return;
    PlanPagesObj(FPrullenbak).Edit(*q);
    // The list is read again, because the bin works on the same query and may have changed which
    // documents are deleted.
    RefreshDocs(List);
}
