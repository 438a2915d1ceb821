// The price list, its item editor and its picker.
#include "invoicing/fact_prijslijst.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the price list in a grid frame that works in two modes: as a list to maintain, and inside
// a dialog that picks one item. In the first mode the context menu and double click lead to the
// item editor, which works directly on the frame's query. In the second mode editing is off and a
// double click accepts the row, after which the picker returns its description, number and price.
// The frame must get its connection in OnInit before it is activated; activating opens the query
// and deactivating closes it.
TFEditPrijsLijst* FEditPrijsLijst = nullptr;
TFSelectPrijsLijst* FSelectPrijsLijst = nullptr;

namespace {

const QString kPrijsIdent = QStringLiteral("Ident");

// One editor, made at first use and then reused, so its methods must clear the answer of the
// previous call.
TFEditPrijsLijst& PrijsEditor() {
    if (!FEditPrijsLijst) FEditPrijsLijst = new TFEditPrijsLijst;
    return *FEditPrijsLijst;
}

}  // namespace

QToolButton* FactHelpButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("BHelp"));
    b->setText(QStringLiteral("?"));
    b->setToolTip(QStringLiteral("Help informatie"));
    // The help window is looked up at the click and not when the button is made, so it may be
    // created later.
    QObject::connect(b, &QToolButton::clicked, b, [] {
        if (FHelp) FHelp->ShowHelp(kFactHelpPage);
    });
    return b;
}

// --- the list ---------------------------------------------------------------------------------

TFrFactPrijsLijst::TFrFactPrijsLijst(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrFactPrijsLijst"));
    QPrijslijst = new db::Query(this);
    QPrijslijst->setObjectName(QStringLiteral("QPrijslijst"));
    QPrijslijst->SetUpdateTable(QStringLiteral("factprijslijst"));
    // Ident is the key because it stays the same when an item is changed; Reload and the editor
    // use it to find a row again.
    QPrijslijst->SetKeyFields(kPrijsIdent);
    DSPrijslijst.SetDataSet(QPrijslijst);
    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    DBGrid1 = new ui::DBGrid(PContent);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSPrijslijst);
    DBGrid1->AddColumn(QStringLiteral("VlgNr"), QStringLiteral("Nr"), 50, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 320);
    DBGrid1->AddColumn(QStringLiteral("ArtNr"), QStringLiteral("Artikelnr."), 110);
    DBGrid1->AddColumn(QStringLiteral("Prijs"), QStringLiteral("Prijs"), 90, Qt::AlignRight);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::Form::SetWantsReturn(DBGrid1);
    LCaption = new QLabel(QStringLiteral(" Prijslijst"), PContent);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    BHelp = FactHelpButton(PContent);
    FrSearch1 = new TFrSearch(PContent);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    FrSearch1->AttachGrid(DBGrid1);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(LCaption, 1);
    captionRow->addWidget(BHelp);
    auto* inner = new QVBoxLayout(PContent);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(captionRow);
    inner->addWidget(FrSearch1);
    inner->addWidget(DBGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);
    // The content stays hidden until OnActivate has opened the query.
    PContent->hide();

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Toevoegen1 = PopupMenu->addAction(QStringLiteral("Item toevoegen"), this, [this] { Toevoegen(); });
    Toevoegen1->setObjectName(QStringLiteral("Toevoegen1"));
    Wijzigen1 = PopupMenu->addAction(QStringLiteral("Item wijzigen"), this, [this] { Wijzigen(); });
    Wijzigen1->setObjectName(QStringLiteral("Wijzigen1"));
    Verwijderen1 = PopupMenu->addAction(QStringLiteral("Item verwijderen"), this, [this] { Verwijderen(); });
    Verwijderen1->setObjectName(QStringLiteral("Verwijderen1"));
    // Changing and deleting need a row, adding does not; this is judged anew each time the menu
    // opens.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        const bool rows = QPrijslijst->Active() && !QPrijslijst->IsEmpty();
        Wijzigen1->setEnabled(rows);
        Verwijderen1->setEnabled(rows);
    });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The mode is read when the user clicks, so Setup can be called after the constructor has
        // made these connections.
        if (!Sel) PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    // Typing in the grid searches on the description, although the rows are sorted on VlgNr.
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QPrijslijst->Active()) FCvsComProc->SearchOnChar(*QPrijslijst, QStringLiteral("Omschrijving"), text);
    });
    // The same double click edits the item in the list and accepts it in the picker, by way of the
    // function given to Setup.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!Sel) Wijzigen();
        else if (ReturnProc) ReturnProc();
    });
}

// Call this before the frame is used. IsSel switches off the menu, adding, changing and deleting;
// Return runs when a row is double clicked in that mode and may be empty.
void TFrFactPrijsLijst::Setup(bool IsSel, std::function<void()> Return) {
    Sel = IsSel;
    ReturnProc = std::move(Return);
}

// Sets the connection only; the query is opened by Reload, on activation.
void TFrFactPrijsLijst::OnInit() {
    if (FData) QPrijslijst->SetConnection(&FData->DBConnection);
}

// After deactivation the query is closed, so values of the current row have to be read before it.
void TFrFactPrijsLijst::OnActivate(bool active) {
    if (active) {
        Reload();
        PContent->show();
        DBGrid1->setFocus();
    } else {
        // The search bar is attached to the grid, so it is stopped while the query is still open.
        FrSearch1->Stop();
        PContent->hide();
        QPrijslijst->Close();
    }
}

// Opens the query again and returns to a row. Ident 0 means the current row, whose id must be read
// before the query closes: standing on item 12, the list comes back on item 12. On the first
// opening there is no row and nothing is located.
void TFrFactPrijsLijst::Reload(int Ident) {
    if (!FData) return;
    if (Ident == 0 && QPrijslijst->Active() && !QPrijslijst->IsEmpty()) Ident = QPrijslijst->FieldByName(kPrijsIdent).AsInteger();
    QPrijslijst->Close();
    FData->SetSQL(*QPrijslijst, QStringLiteral("select * from factprijslijst order by VlgNr, Ident"));
    if (QPrijslijst->Active()) {
        // The format is set after each opening of the query, as part of the reload.
        QPrijslijst->FieldByName(QStringLiteral("Prijs")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        if (Ident) QPrijslijst->Locate(kPrijsIdent, Ident);
    }
}

// Copies the current row into the arguments and then closes the list, also when there was no row.
// On false the arguments keep their values.
bool TFrFactPrijsLijst::GetSelection(QString& Omschrijving, int& VlgNr, db::Currency& Prijs) {
    bool found = false;
    if (QPrijslijst->Active() && !QPrijslijst->IsEmpty()) {
        Omschrijving = QPrijslijst->FieldByName(QStringLiteral("Omschrijving")).AsString();
        VlgNr = QPrijslijst->FieldByName(QStringLiteral("VlgNr")).AsInteger();
        Prijs = TFEditFactuur::Amount(QPrijslijst->FieldByName(QStringLiteral("Prijs")));
        found = true;
    }
    // Has to come after the reads above, since it closes the query.
    Activate(false);
    return found;
}

// For use inside the picker, which has its own title and help button.
void TFrFactPrijsLijst::CleanPanel() {
    LCaption->hide();
    BHelp->hide();
    // Without this the widget would not paint the background colour set in its palette.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(228, 241, 252));
    setPalette(p);
}

void TFrFactPrijsLijst::Toevoegen() {
    if (Sel || !QPrijslijst->Active()) return;
    // The search bar's filter would hide the new item.
    FrSearch1->Stop();
    PrijsEditor().Insert(*QPrijslijst);
    FrSearch1->ReStart(kPrijsIdent);
}

// The tests for an open query and a current row are made by the editor's Edit.
void TFrFactPrijsLijst::Wijzigen() {
    if (Sel) return;
    PrijsEditor().Edit(*QPrijslijst);
}

// The editor's Delete asks for confirmation and ignores an empty list.
void TFrFactPrijsLijst::Verwijderen() {
    if (Sel) return;
    PrijsEditor().Delete(*QPrijslijst);
}

// --- the item editor --------------------------------------------------------------------------

TFEditPrijsLijst::TFEditPrijsLijst(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditPrijsLijst"));
    setWindowTitle(QStringLiteral("Prijslijst Item"));
    // The controls are bound to the editor's own data source, which gets its data set in Edit. The
    // editor is thus not tied to one query, only to these field names.
    EVlgNr = editdlg::BoundEdit(this, &DS, "EVlgNr", QStringLiteral("VlgNr"));
    EVlgNr->setMaximumWidth(80);
    MOms = editdlg::BoundMemo(this, &DS, "MOms", QStringLiteral("Omschrijving"));
    MOms->setMinimumSize(360, 80);
    OpenTextEditorOnDoubleClick(MOms, QStringLiteral("Omschrijving"));
    EArtNr = editdlg::BoundEdit(this, &DS, "EArtNr", QStringLiteral("ArtNr"));
    EPrijs = editdlg::BoundEdit(this, &DS, "EPrijs", QStringLiteral("Prijs"));
    EPrijs->setMaximumWidth(120);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(editdlg::FieldGrid(this, {{"Volgnr.:", EVlgNr}, {"Omschrijving:", MOms},
                                                 {"Artikelnr.:", EArtNr}, {"Prijs:", EPrijs}}));
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EVlgNr);
    SetLastControl(EPrijs);
}


void TFEditPrijsLijst::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // The form is reused, so without this the focus could still be where the previous call left
    // it.
    EVlgNr->setFocus();
}

// Edit is passed along as the step in which the user fills in the new row, so adding and changing
// share the same window and saving. Accept is cleared here as well, for the case that Edit is not
// reached.
bool TFEditPrijsLijst::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

// True only when the user accepted and the row was saved. A failed save returns before the
// refresh, so the list is not reread then.
bool TFEditPrijsLijst::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    editdlg::Attach attach(DS, Q);
    // Remembered before the change, because a new VlgNr can move the item: going from 2 to 9 puts
    // it lower in the list, and only the id still finds it.
    const QVariant id = Q.FieldByName(kPrijsIdent).Value();
    Q.Edit();
    ShowModal();
    if (!Accept) {
        // Cancels only if the row is still being edited, as the data set may have left that state
        // while the window was open.
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    if (!editdlg::Save(Q)) return false;
    Q.Refresh();
    // A row without an id yet, such as a new one, cannot be located this way and is skipped.
    if (!id.isNull()) Q.Locate(kPrijsIdent, id);
    return true;
}

// Each step runs only if the one before it succeeded: a row, the user's consent, the removal. The
// list is reread only after an actual removal.
bool TFEditPrijsLijst::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kDeleteQuestion)) return false;
    if (!editdlg::Remove(Q)) return false;
    Q.Refresh();
    return true;
}

// --- the picker -------------------------------------------------------------------------------

TFSelectPrijsLijst::TFSelectPrijsLijst(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FSelectPrijsLijst"));
    setWindowTitle(QStringLiteral("Selecteer prijslijst item"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    FrFactPrijslijst1 = new TFrFactPrijsLijst(this);
    // A double click in the frame closes the dialog with the same result as an accepted choice.
    FrFactPrijslijst1->Setup(true, [this] {
        Accept = true;
        SetModalResult(ui::mrOk);
    });
    FrFactPrijslijst1->CleanPanel();
    layout->addWidget(FrFactPrijslijst1, 1);
    auto* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    BHelp = FactHelpButton(this);
    buttons->insertWidget(0, BHelp);
    layout->addLayout(buttons);
    BOK->setText(QStringLiteral("Selecteer"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterNavigation(false);
}

void TFSelectPrijsLijst::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // With the focus on the grid the user can type to search at once.
    FrFactPrijslijst1->DBGrid1->setFocus();
}

// True only when the user accepted and there was a row to take; accepting an empty list gives
// false and leaves the arguments as they were.
bool TFSelectPrijsLijst::Select(QString& Omschrijving, int& VlgNr, db::Currency& Prijs) {
    Accept = false;
    FrFactPrijslijst1->Init();
    // Opened before the window shows, so the list is there under the test driver too.
    FrFactPrijslijst1->Activate(true);
    ShowModal();
    // Kept apart because the next line overwrites Accept with the final result, while the user's
    // own answer is still needed after it.
    const bool accepted = Accept;
    Accept = accepted && FrFactPrijslijst1->GetSelection(Omschrijving, VlgNr, Prijs);
    // GetSelection has already closed the list after an acceptance, so only the cancelled case is
    // left to close here.
    if (!accepted) FrFactPrijslijst1->Activate(false);
    return Accept;
}
