// The shared parts of the UWV trajectory pages.
#include "uwv/uwv_traject_parts.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "documents/library/form_gen.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "hours/uwv_kind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace uwv {

namespace {

// Key column read for the combo items' data and used as the locate key, so queries handed to these
// helpers must select it under this name.
const QString kIdent = QStringLiteral("Ident");

// The icon comes from the parent's style, so parent must not be null. The parent owns the button;
// callers just keep the pointer.
QToolButton* Tool(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// A width of 0 leaves Qt's own minimum in place, as for cbTraject; any other value becomes the
// minimum width in pixels.
QComboBox* Box(QWidget* parent, const char* name, int width) {
    auto* b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    if (width) b->setMinimumWidth(width);
    return b;
}

// One editor object is shared by all document operations below. It is created at the first call
// and then reused through FEditDoc.
TFEditDoc& EditDoc() {
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    return *FEditDoc;
}

// Active is tested first, so IsEmpty is not asked of a closed query. Operations that work on the
// current row use this as their guard.
bool HasRows(const db::Query& q) { return q.Active() && !q.IsEmpty(); }

QLabel* Label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

// Builds the row from left to right; the order of the addWidget calls is the order on screen. The
// struct holds plain pointers, and Qt's parent chain from h.Widget owns the controls. No signals
// are connected here, so the caller wires the buttons and boxes.
TrajectHeader MakeTrajectHeader(QWidget* parent) {
    TrajectHeader h{};
    h.Widget = new QWidget(parent);
    h.Widget->setObjectName(QStringLiteral("PHeader"));
    auto* hl = new QHBoxLayout(h.Widget);
    hl->setContentsMargins(2, 2, 2, 2);
    h.BTerug = new QToolButton(h.Widget);
    h.BTerug->setObjectName(QStringLiteral("BTerug"));
    h.BTerug->setText(QStringLiteral("Terug"));
    h.BTerug->setToolTip(QStringLiteral("Terug naar trajecten"));
    h.BTerug->setArrowType(Qt::LeftArrow);
    h.BTerug->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hl->addWidget(h.BTerug);
    hl->addWidget(new QLabel(QStringLiteral("Opdrachtgever:"), h.Widget));
    h.cbOpdr = Box(h.Widget, "cbOpdr", 180);
    hl->addWidget(h.cbOpdr);
    h.BSearchOpdr = Tool(h.Widget, "BSearchOpdr", QStringLiteral("Opdrachtgever zoeken"), QStyle::SP_FileDialogContentsView);
    h.BClearOpdr = Tool(h.Widget, "BClearOpdr", QStringLiteral("Opdrachtgever wissen"), QStyle::SP_DialogResetButton);
    hl->addWidget(h.BSearchOpdr);
    hl->addWidget(h.BClearOpdr);
    // The contact controls sit in a panel of their own so that ShowContact can hide or show them,
    // captions and buttons included, with one call.
    h.PContact = new QWidget(h.Widget);
    h.PContact->setObjectName(QStringLiteral("PContact"));
    auto* cl = new QHBoxLayout(h.PContact);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(new QLabel(QStringLiteral("Contactpersoon:"), h.PContact));
    h.cbCP = Box(h.PContact, "cbCP", 140);
    cl->addWidget(h.cbCP);
    h.BSearchCP = Tool(h.PContact, "BSearchCP", QStringLiteral("Contactpersoon zoeken"), QStyle::SP_FileDialogContentsView);
    h.BClearCP = Tool(h.PContact, "BClearCP", QStringLiteral("Contactpersoon wissen"), QStyle::SP_DialogResetButton);
    cl->addWidget(h.BSearchCP);
    cl->addWidget(h.BClearCP);
    h.LTel = Label(h.PContact, "LTel");
    h.LEmail = Label(h.PContact, "LEmail");
    cl->addWidget(h.LTel);
    cl->addWidget(h.LEmail);
    hl->addWidget(h.PContact);
    hl->addWidget(new QLabel(QStringLiteral("Traject:"), h.Widget));
    h.cbTraject = Box(h.Widget, "cbTraject", 0);
    hl->addWidget(h.cbTraject);
    // The stretch takes the spare width, which keeps the help button at the right edge.
    hl->addStretch();
    h.BHelp = new QPushButton(h.Widget);
    h.BHelp->setObjectName(QStringLiteral("BHelp"));
    h.BHelp->setToolTip(QStringLiteral("Help informatie"));
    h.BHelp->setIcon(h.Widget->style()->standardIcon(QStyle::SP_DialogHelpButton));
    hl->addWidget(h.BHelp);
    return h;
}

void FillOpdrBox(QComboBox* box, db::Query& q, int current) {
    box->clear();
    // The blank first item carries 0, the value for no commissioner. It is added before the query
    // runs, so the box still offers it when the query does not open.
    box->addItem(QString(), 0);
    FData->SetSQL(q, QStringLiteral("select Ident, Naam from opdrachtgevers where Active = 1 order by Naam"));
    if (q.Active())
        for (q.First(); !q.Eof(); q.Next())
            box->addItem(q.FieldByName(QStringLiteral("Naam")).AsString(), q.FieldByName(kIdent).AsInteger());
    // findData gives -1 for a value that is not in the list, for example a commissioner no longer
    // active; max turns that into 0, the blank item. A current of 0 finds the blank item directly.
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

// Leaves q open on this commissioner's contacts. Tel and eMail are selected although the box does
// not use them, because ShowContact reads them from the same query.
void FillCPBox(QComboBox* box, db::Query& q, int opdr, int current) {
    box->clear();
    box->addItem(QString(), 0);
    FData->SetSQL(q, QStringLiteral("select Ident, Naam, Tel, eMail from opdr_cp where Opdr_Id = :O and Deleted = 0 order by Naam"),
                  {{QStringLiteral("O"), opdr}});
    if (q.Active())
        for (q.First(); !q.Eof(); q.Next())
            box->addItem(q.FieldByName(QStringLiteral("Naam")).AsString(), q.FieldByName(kIdent).AsInteger());
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

// Call this after FillCPBox has filled q for the same commissioner, since the contact is looked up
// in those rows. The lookup moves q's cursor to the contact found.
void ShowContact(QWidget* panel, QLabel* tel, QLabel* email, db::Query& q, int opdr, int cp) {
    panel->setVisible(opdr != 0);
    // The tests run in this order so that a contact of 0 or a closed query skips the lookup. When
    // found is false, both labels are hidden and emptied, so no details of a previous contact
    // remain.
    const bool found = cp != 0 && q.Active() && q.Locate(kIdent, cp);
    tel->setVisible(found);
    email->setVisible(found);
    tel->setText(found ? QStringLiteral("Tel.: ") + q.FieldByName(QStringLiteral("Tel")).AsString() : QString());
    email->setText(found ? QStringLiteral("eMail: ") + q.FieldByName(QStringLiteral("eMail")).AsString() : QString());
}

TrajectDocs MakeTrajectDocs(QWidget* parent, QWidget* menuParent, db::DataSource* source) {
    TrajectDocs d{};
    d.Grid = new ui::DBGrid(parent);
    d.Grid->setObjectName(QStringLiteral("DocGrid"));
    d.Grid->SetDataSource(source);
    d.Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    d.Grid->AddColumn(QStringLiteral("longname"), QStringLiteral("Toegevoegd door"), 140);
    d.Grid->AddColumn(QStringLiteral("Onderwerp"), QStringLiteral("Onderwerp"), 140);
    d.Grid->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Bijlage"), 50);
    d.Grid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 240);
    d.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    d.Grid->setAcceptDrops(true);
    // In a Qt scroll area the drag events arrive at the viewport, not the outer widget, so the
    // viewport must accept drops as well.
    d.Grid->viewport()->setAcceptDrops(true);
    d.Menu = new QMenu(menuParent);
    d.Menu->setObjectName(QStringLiteral("DocMenu"));
    // Captures d by reference, which is fine because the lambda is used only while this function
    // runs.
    auto item = [&d](const char* name, const QString& text) {
        QAction* a = d.Menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    d.Toevoegen = item("DocToevoegen", QStringLiteral("Document toevoegen"));
    d.Gegevens = item("DocGegevens", QStringLiteral("Document gegevens wijzigen"));
    d.Verwijderen = item("DocVerwijderen", QStringLiteral("Document verwijderen"));
    d.Menu->addSeparator();
    d.Open = item("DocOpen", QStringLiteral("Document openen / wijzigen"));
    // The handler below outlives the local d, so it captures copies of these two pointers instead
    // of d.
    ui::DBGrid* grid = d.Grid;
    QMenu* menu = d.Menu;
    // The signal comes only with the CustomContextMenu policy set above. Its position is in
    // viewport coordinates, hence the mapping through the viewport. With the menu as context
    // object, the connection ends when the menu is destroyed.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    return d;
}

void OpenTrajectDocs(db::Query& q, int ClientId, int Source, int Detail, int MasterId, int LocateId) {
    if (!FData) return;
    // concat_ws skips null name parts but not empty ones: "Jan", "" and "Smit" give two spaces in
    // a row, which replace reduces to "Jan Smit". The left joins keep documents whose category or
    // employee has no row. Ident breaks ties between documents of the same date.
    FData->SetSQL(q,
                  QStringLiteral("select doc.*, en.Cat Onderwerp, if(doc.Signed = 1, 'Ja', '') strSigned, "
                                 "replace(concat_ws(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname "
                                 "from documenten doc left join enum_doccat en on en.Ident = doc.Cat "
                                 "left join medewerkers mw on mw.Ident = doc.Medw_Id "
                                 "where doc.Client_Id = :C and doc.Source = :S and doc.Detail = :D and doc.MasterId = :M "
                                 "and doc.Deleted = 0 order by doc.Datum desc, doc.Ident desc"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("S"), Source}, {QStringLiteral("D"), Detail},
                   {QStringLiteral("M"), MasterId}});
    // Puts the cursor back on a known document after the list is reloaded; a LocateId of 0 skips
    // this.
    if (LocateId && q.Active()) q.Locate(kIdent, LocateId);
}

// Returning false leaves the event to its normal handling, so a filter can return this result
// directly for the event types dealt with here.
bool FileDrop(QEvent* event, bool accepting, const char* where, const std::function<void(const QStringList&)>& store) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Qt derives the drag enter and drag move events from QDropEvent, so one cast serves both.
        // Moves must be accepted too, or the cursor would refuse the drop halfway over the grid.
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasUrls() || !accepting) return false;
        e->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* e = static_cast<QDropEvent*>(event);
    // Links that are not local files are left out: two files and one web link give a list of two.
    // The list can therefore be empty when store receives it.
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    e->acceptProposedAction();
    // Qt does not support exceptions passing through its event delivery, so a failure ends in the
    // log here. The drop still counts as handled and the result is true.
    try {
        store(files);
    } catch (const std::exception& ex) {
        LogError(where, ex);
    }
    return true;
}

// Has no row check, unlike the edit, delete and open operations, because the first document is
// added to an empty list.
void InsertDoc(db::Query& q, int ClientId, int TrajectId, const DocPlace& p, int Category) {
    EditDoc().Insert(q, ClientId, TrajectId, p.MasterType, Category, p.Area, p.Source, p.Detail, QStringLiteral("Cl"), false, false);
}

void InsertDroppedDocs(db::Query& q, int ClientId, int TrajectId, const DocPlace& p, const QStringList& Files) {
    // The 0 is the category: a drop offers no choice of one, where InsertDoc gets it from its
    // caller.
    EditDoc().InsertDocs(q, ClientId, TrajectId, p.MasterType, 0, p.Area, p.Source, p.Detail, QStringLiteral("Cl"), Files, false,
                         false);
}

void EditDocData(db::Query& q, const DocPlace& p) {
    if (HasRows(q)) EditDoc().Edit(q, p.Area, false, false);
}

// Needs a current row in both queries and does nothing without them. Client and dossier come from
// the dossier row, the trajectory from the list's current row.
void FillInTrajectForm(db::Query& dossier, db::Query& trajects, int Product, const DocPlace& p) {
    if (!dossier.Active() || dossier.IsEmpty() || !trajects.Active() || trajects.IsEmpty() || !FData) return;
    TTagInfo info;
    // Clears the record before the known fields are set, so the fields not assigned below hold
    // their cleared values.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(Product);
    info.SourceId = dossier.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = Product;
    info.DossierId = dossier.FieldByName(QStringLiteral("Ident")).AsInteger();
    info.TrajectId = trajects.FieldByName(QStringLiteral("Ident")).AsInteger();
    FormGen().FillinSaveForm(info, 0, 0, FData->SetDocArea(p.Area), p.Area, p.Source, p.Detail, QStringLiteral("Cl"),
                             false);
}

// False both when there is no current row and when the editor's Delete reports false, so a caller
// can refresh only after a real removal.
bool DeleteDoc(db::Query& q) { return HasRows(q) && EditDoc().Delete(q); }

void OpenDoc(db::Query& q) {
    if (!HasRows(q)) return;
    TFCvsComProc::OpenFtpDocRW(q.FieldByName(QStringLiteral("Bestand")).AsString(), q.FieldByName(QStringLiteral("DocName")).AsString());
}

// Call this before MakeTrajectListMenu, which connects to the grid made here. The list page is
// added first and so is the one shown at the start; TabTraject stays empty until HostTrajectPage
// gives it a page.
void MakeTrajectListPages(TrajectListParts& p, QWidget* owner, db::DataSource* source) {
    p.pcTrajecten = new QStackedWidget(owner);
    p.pcTrajecten->setObjectName(QStringLiteral("pcTrajecten"));
    p.TabTrajecten = new QWidget(p.pcTrajecten);
    p.TabTrajecten->setObjectName(QStringLiteral("TabTrajecten"));
    p.TabTraject = new QWidget(p.pcTrajecten);
    p.TabTraject->setObjectName(QStringLiteral("TabTraject"));
    p.pcTrajecten->addWidget(p.TabTrajecten);
    p.pcTrajecten->addWidget(p.TabTraject);

    p.TrajectGrid = new ui::DBGrid(p.TabTrajecten);
    p.TrajectGrid->setObjectName(QStringLiteral("TrajectGrid"));
    p.TrajectGrid->SetDataSource(source);
    p.TrajectGrid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(113, 187, 242); }"));
    p.TrajectGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    HostTrajectPage(p.TabTrajecten, p.TrajectGrid);

    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(p.pcTrajecten);
}

// A Qt widget takes one layout, so call this once per tab; a second layout would be refused while
// the first exists.
void HostTrajectPage(QWidget* tab, QWidget* page) {
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
}

// The order of the calls is the order of the menu. Own runs in the middle, so the service's items
// land between the form item and the invoices separator; it must hold a callable, even one that
// adds nothing.
void MakeTrajectListMenu(TrajectListParts& p, QWidget* owner, const QString& AddTitle,
                         std::initializer_list<std::pair<const char*, int>> Kinds, const char* AddWhere,
                         const std::function<void(int)>& Add, const std::function<void(QMenu*)>& Own) {
    QMenu* menu = p.PopupMenu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    auto item = [menu](const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    p.AddMenu = menu->addMenu(AddTitle);
    p.AddMenu->setObjectName(QStringLiteral("AddMenu"));
    for (const auto& [text, kind] : Kinds) {
        QAction* act = p.AddMenu->addAction(QString::fromUtf8(text));
        act->setObjectName(QStringLiteral("Add%1").arg(kind));
        // Add and kind are captured by value, because the actions fire long after the caller's
        // function and initializer list are gone. A kind of 3 yields the action "Add3", which
        // calls Add(3).
        QObject::connect(act, &QAction::triggered, owner, Guarded(AddWhere, [Add, k = kind] { Add(k); }));
    }
    p.TrajectWijzigen = item("TrajectWijzigen", QStringLiteral("Traject wijzigen"));
    p.TrajectVerwijderen = item("TrajectVerwijderen", QStringLiteral("Traject verwijderen"));
    menu->addSeparator();
    p.FormulierInvullen = item("FormulierInvullen", QStringLiteral("Formulier invullen en opslaan"));
    Own(menu);
    // Kept in the struct, unlike the other separators, so that it can be hidden together with the
    // invoices item.
    p.SepFact = menu->addSeparator();
    p.FacturenOverzicht = item("FacturenOverzicht", QStringLiteral("Facturen overzicht"));
    menu->addSeparator();
    p.HelpInformatie = item("HelpInformatie", QStringLiteral("Help informatie"));
    ui::DBGrid* grid = p.TrajectGrid;
    QObject::connect(grid, &QWidget::customContextMenuRequested, owner,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

QDateEdit* NewDateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    // In Qt's format MM is the month, while mm would be minutes.
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    d->setCalendarPopup(true);
    // QDateEdit limits its value to the range, so dates before 1900 cannot be entered.
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setDate(db::NoDate());
    return d;
}

void KeepReadOnly(ui::DBEdit* edit) {
    // Takes the place of the link's handler and ignores the state passed in, so a dataset going
    // into edit mode cannot unlock the field. The direct call after it covers the time before the
    // handler first runs.
    edit->Link().onReadOnly = [edit](bool) { edit->setReadOnly(true); };
    edit->setReadOnly(true);
}

// True needs a query that succeeded and counted zero rows. A failed query gives false, so a lost
// connection is not taken for a removed row.
bool RowGone(const QString& Table, int Ident) {
    if (!FData || Ident <= 0) return false;
    db::Query q(&FData->DBConnection);
    // A table name cannot be a bound parameter, so it is put into the text, while Ident is bound.
    // N is read only after SetSQL succeeds, and count(*) then gives one row even when nothing
    // matches.
    return FData->SetSQL(q, QStringLiteral("select count(*) N from %1 where Ident = :I").arg(Table), {{QStringLiteral("I"), Ident}}) &&
           q.FieldByName(QStringLiteral("N")).AsInteger() == 0;
}

// Opens no transaction of its own. The writers do not throw on a failed statement, so the failure
// count is compared before and after: 4 before and 5 after means one failed, and the throw reaches
// the caller. An exception from Records itself passes straight through.
void WriteRecords(const std::function<void()>& Records) {
    if (!Records) return;
    const int fails = FData->FailCount();
    Records();
    if (FData->FailCount() != fails) throw db::DbError(QStringLiteral("failed: notification"));
}

}  // namespace uwv
