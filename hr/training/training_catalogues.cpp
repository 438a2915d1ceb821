// The training catalogues and their item editors.
#include "hr/training/training_catalogues.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/edit_text.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

// Lets the user maintain the catalogues of registrations, diplomas and expertises, each in a modal
// list window. A window opens its query, and its add, change and delete actions hand that same
// dataset to an item editor, which works on the list's current row. Registrations and diplomas
// share one editor design with a pick list for a coded column, while expertises go through the
// one-field TFEditText. The accessor functions make windows and editors on first use and keep them
// in these pointers, so whoever deletes one must also set its pointer to null, or the accessor
// would hand out a dead object.
TFEditRegistraties* FEditRegistraties = nullptr;
TFEditDiplomas* FEditDiplomas = nullptr;
TFRegistraties* FRegistraties = nullptr;
TFDiplomas* FDiplomas = nullptr;
TFExpertises* FExpertises = nullptr;

namespace {

const QString kCatIdent = QStringLiteral("Ident");

void CatalogueLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

// The list read again on the row it stood on; a refusal logged and told.
void CatalogueRefresh(db::Dataset& Q, const QString& where) {
    try {
        // The key is taken before the refresh, while the old row is still current. A closed or
        // empty list gives a null key, and then no row is sought afterwards.
        const QVariant id = Q.Active() && !Q.IsEmpty() ? Q.FieldByName(kCatIdent).Value() : QVariant();
        Q.Refresh();
        if (!id.isNull()) Q.Locate(kCatIdent, id);
    } catch (const std::exception& e) {
        CatalogueLog(where, e);
        if (FMess) FMess->Message(QStringLiteral("De lijst kon niet opnieuw gelezen worden."), 1);
    }
}

}  // namespace

// MySQL's elt counts from 1 while the stored codes start at 0, hence the +1: a stored 0 takes the
// first text, a stored 8 the ninth. The column goes into the SQL unquoted, so pass only a column
// name or number from code. Both placeholders are filled in one arg call, so a percent sign in one
// value is not taken for a placeholder.
QString EltText(EnumTable table, const QString& column) {
    return QStringLiteral("elt(%1+1, %2)").arg(column, TFEnum().GetEltStr(table));
}

// --- item editor -----------------------------------------------------------------------------

TFEditCatalogusItem::TFEditCatalogusItem(const Shape& s, QWidget* parent) : ui::Form(parent), shape(s) {
    setObjectName(QLatin1String(s.objectName));
    setWindowTitle(s.caption);
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->setMaxVisibleItems(s.dropDownLines);
    EBegin = new ui::DBEdit(this);
    EBegin->setObjectName(QStringLiteral("EBegin"));
    // Only the name is bound to the data source. The pick list is not, so Edit sets it from the
    // row and CanAccept writes it back.
    EBegin->SetDataSource(&DS);
    EBegin->SetDataField(QStringLiteral("Oms"));
    EBegin->setMinimumWidth(320);
    auto* form = new QFormLayout;
    form->addRow(s.codeLabel, cbKind);
    form->addRow(s.nameLabel, EBegin);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // Focus starts in the name although the pick list stands above it; the tab order below then
    // runs from name to pick list to accept button.
    SetFirstControl(EBegin);
    // Enter on the pick list accepts, as on the accept button.
    SetLastControl(cbKind);
    setTabOrder(EBegin, cbKind);
    setTabOrder(cbKind, BOK);
}

// Level codes and list positions are not the same numbers: diploma level 8 stands at position 7
// and level 7 at position 8. A null code counts as 0.
int TFEditCatalogusItem::PositionOf(const QVariant& stored) const {
    return TFEnum().EnumToActIndex(shape.table, stored.isNull() ? 0 : stored.toInt());
}

// The inverse of PositionOf; storing the bare position would swap levels 7 and 8.
int TFEditCatalogusItem::StoredAt(int position) const { return TFEnum().GetActEnum(shape.table, position); }

// Edit's result tells InsertRow whether the new row was accepted; a cancelled one leaves nothing
// in the table.
bool TFEditCatalogusItem::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
}

// Returns true only when the user accepted and the row was posted. Accept is cleared first because
// the form is reused, and an earlier acceptance would otherwise still count.
bool TFEditCatalogusItem::Edit(db::Dataset& Q) {
    Accept = false;
    // Filled once, as the form is kept between calls. It must come before setCurrentIndex, which
    // cannot select anything in an empty list.
    if (cbKind->count() == 0) TFEnum().FillActEnum(shape.table, cbKind);
    if (!Q.Active() || Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    cbKind->setCurrentIndex(PositionOf(Q.FieldByName(shape.codeField).Value()));
    // CanAccept posts to this dataset, so it is set only while the window is open.
    editing_ = &Q;
    ShowModal();
    editing_ = nullptr;
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // The level or kind text in the list is computed by the server in the select, so a changed
    // code shows there only after reading again.
    CatalogueRefresh(Q, QStringLiteral("%1.Edit").arg(objectName()));
    return true;
}

// Commits the typed text, then sets the code, then posts, so that the post carries both. Returning
// false keeps the window open with the user's input, for instance when the database refuses the
// change.
bool TFEditCatalogusItem::CanAccept() {
    if (!editing_) return true;
    if (!CommitEdits()) return false;
    try {
        // Choosing the ninth diploma level, position 8, stores 7.
        editing_->FieldByName(shape.codeField).SetAsInteger(StoredAt(cbKind->currentIndex()));
    } catch (const std::exception& e) {
        CatalogueLog(objectName() + QStringLiteral(".Accept"), e);
        return false;
    }
    return editdlg::PostKeepingInput(*editing_);
}

bool TFEditCatalogusItem::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(shape.deleteQuestion)) return false;
    return editdlg::Remove(Q);
}

// The shape is filled by position, and most of its members are texts, so two swapped ones would
// still compile. The last number is how many entries the pick list shows without scrolling.
TFEditRegistraties::TFEditRegistraties(QWidget* parent)
    : TFEditCatalogusItem({"TFEditRegistraties", QStringLiteral("Registratie"), QStringLiteral("Soortregistratie:"),
                           QStringLiteral("Kind"), QStringLiteral("Registratie:"),
                           QStringLiteral("Registratie verwijderen?"), RegistratieSoorten, 10},
                          parent) {}

TFEditDiplomas::TFEditDiplomas(QWidget* parent)
    : TFEditCatalogusItem({"TFEditDiplomas", QStringLiteral("Diploma/Certificaat"), QStringLiteral("Niveau:"),
                           QStringLiteral("Niveau"), QStringLiteral("Diploma/Certificaat:"),
                           QStringLiteral("Diploma/Certificaat verwijderen?"), DiplomaNiveaus, 15},
                          parent) {}

// --- catalogue window ------------------------------------------------------------------------

TFTrainingCatalogus::TFTrainingCatalogus(const Shape& s, QWidget* parent) : ui::Form(parent), shape(s) {
    setObjectName(QLatin1String(s.objectName));
    setWindowTitle(s.caption);
    QList = new db::Query(this);
    QList->setObjectName(QStringLiteral("QList"));
    QList->SetKeyFields(kCatIdent);
    DS.SetDataSet(QList);
    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setMinimumSize(420, 300);
    FrSearch1->AttachGrid(DBGrid1);
    ui::Form::SetWantsReturn(DBGrid1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MIToevoegen = PopupMenu1->addAction(s.item + QStringLiteral(" toevoegen"), this, [this] { Toevoegen(); });
    MIToevoegen->setObjectName(QStringLiteral("MIToevoegen"));
    MIWijzigen = PopupMenu1->addAction(s.item + QStringLiteral(" wijzigen"), this, [this] { Wijzigen(); });
    MIWijzigen->setObjectName(QStringLiteral("MIWijzigen"));
    MIVerwijderen = PopupMenu1->addAction(s.item + QStringLiteral(" verwijderen"), this, [this] { Verwijderen(); });
    MIVerwijderen->setObjectName(QStringLiteral("MIVerwijderen"));
    // Change and delete are enabled each time the menu opens, according to whether there is a row;
    // adding stays possible in an empty list.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool rows = QList->Active() && !QList->IsEmpty();
        MIWijzigen->setEnabled(rows);
        MIVerwijderen->setEnabled(rows);
        // For a scrolling widget Qt gives this point in viewport coordinates, so it is mapped from
        // the viewport and not from the grid.
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    // The row number is not needed, since Wijzigen works on the dataset's current row.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Wijzigen(); });
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [this] {
        if (FHelp) FHelp->ShowHelp(shape.helpTopic);
    });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetEnterAccepts(false);
}

// ListSql comes from the derived catalogue, so this cannot be called from the base constructor.
// Without FData the list stays closed, and the add, change and delete actions then return at once.
void TFTrainingCatalogus::OpenList() {
    if (!FData) return;
    QList->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QList, ListSql());
}

// Each item is stored by its own editor, so closing the window has nothing left to save or undo
// and the result is true in every case. The list is read anew at each opening.
bool TFTrainingCatalogus::Edit() {
    OpenList();
    ShowModal();
    FrSearch1->Stop();
    QList->Close();
    return true;
}

void TFTrainingCatalogus::Toevoegen() {
    if (!QList->Active()) return;
    FrSearch1->Stop();
    try {
        const bool added = InsertItem(*QList);
        // TFEditCatalogusItem::Edit already reads the list again itself; RefreshAfterEdit lets a
        // catalogue with another editor have it done here.
        if (added && RefreshAfterEdit()) CatalogueRefresh(*QList, objectName() + QStringLiteral(".Toevoegen"));
    } catch (const std::exception& e) {
        CatalogueLog(objectName() + QStringLiteral(".Toevoegen"), e);
        if (FMess) FMess->Message(editdlg::NotSavedText(e), 1);
    }
    // Stands after the try block, so the search stopped above is resumed after a failure too.
    FrSearch1->ReStart(kCatIdent);
}

void TFTrainingCatalogus::Wijzigen() {
    // The menu disables this action on an empty list, but a double click does not pass through the
    // menu.
    if (!QList->Active() || QList->IsEmpty()) return;
    try {
        if (EditItem(*QList) && RefreshAfterEdit()) CatalogueRefresh(*QList, objectName() + QStringLiteral(".Wijzigen"));
    } catch (const std::exception& e) {
        CatalogueLog(objectName() + QStringLiteral(".Wijzigen"), e);
        if (FMess) FMess->Message(editdlg::NotSavedText(e), 1);
    }
}

void TFTrainingCatalogus::Verwijderen() {
    if (!QList->Active() || QList->IsEmpty()) return;
    try {
        // The result is ignored: answering no to the question is not an error. Only an exception
        // is logged and told.
        DeleteItem(*QList);
    } catch (const std::exception& e) {
        CatalogueLog(objectName() + QStringLiteral(".Verwijderen"), e);
        if (FMess) FMess->Message(editdlg::kNotDeleted, 1);
    }
}

TFRegistraties::TFRegistraties(QWidget* parent)
    : TFTrainingCatalogus({"TFRegistraties", QStringLiteral("Registraties"), QStringLiteral("Registratie"),
                           QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen#Registraties")},
                          parent) {
    // The select adds a computed column, so the table to write to is named explicitly. The grid
    // columns below must match names that ListSql returns, including its alias.
    QList->SetUpdateTable(QStringLiteral("registraties"));
    DBGrid1->AddColumn(QStringLiteral("strKind"), QStringLiteral("Soort"), 90);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Registratie"), 300);
}

QString TFRegistraties::ListSql() const {
    return QStringLiteral("select r.*, ") + EltText(RegistratieSoorten, QStringLiteral("r.Kind")) +
           QStringLiteral(" strKind from registraties r order by r.Oms");
}

bool TFRegistraties::InsertItem(db::Dataset& Q) { return EditRegistraties().Insert(Q); }
bool TFRegistraties::EditItem(db::Dataset& Q) { return EditRegistraties().Edit(Q); }
bool TFRegistraties::DeleteItem(db::Dataset& Q) { return EditRegistraties().Delete(Q); }

TFDiplomas::TFDiplomas(QWidget* parent)
    : TFTrainingCatalogus({"TFDiplomas", QStringLiteral("Diploma's/Certificaten"), QStringLiteral("Diploma/Certificaat"),
                           QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen#Diploma's_/_Certificaten")},
                          parent) {
    QList->SetUpdateTable(QStringLiteral("diplomas"));
    DBGrid1->AddColumn(QStringLiteral("strNiveau"), QStringLiteral("Niveau"), 90);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Diploma/Certificaat"), 300);
}

// Equal names are ordered by stored code, not by list position, so "HBO Master" (8) comes after
// "Universiteit" (7).
QString TFDiplomas::ListSql() const {
    return QStringLiteral("select d.*, ") + EltText(DiplomaNiveaus, QStringLiteral("d.Niveau")) +
           QStringLiteral(" strNiveau from diplomas d order by d.Oms, d.Niveau");
}

bool TFDiplomas::InsertItem(db::Dataset& Q) { return EditDiplomas().Insert(Q); }
bool TFDiplomas::EditItem(db::Dataset& Q) { return EditDiplomas().Edit(Q); }
bool TFDiplomas::DeleteItem(db::Dataset& Q) { return EditDiplomas().Delete(Q); }

TFExpertises::TFExpertises(QWidget* parent)
    : TFTrainingCatalogus({"TFExpertises", QStringLiteral("Expertises"), QStringLiteral("Expertise"),
                           QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen#Expertises")},
                          parent) {
    QList->SetUpdateTable(QStringLiteral("expertises"));
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Expertise"), 360);
}

QString TFExpertises::ListSql() const { return QStringLiteral("select e.* from expertises e order by e.Oms"); }

namespace {
// FEditText is shared with code outside the catalogues, so it is created only when nobody has done
// so yet.
TFEditText& CatalogueEditText() {
    if (!FEditText) FEditText = new TFEditText;
    return *FEditText;
}
}  // namespace

// The shared editor is not tied to one table, so the field and the caption go along with each
// call.
bool TFExpertises::InsertItem(db::Dataset& Q) {
    return CatalogueEditText().Insert(Q, QStringLiteral("Oms"), QStringLiteral("Expertise"));
}
bool TFExpertises::EditItem(db::Dataset& Q) {
    return CatalogueEditText().Edit(Q, QStringLiteral("Oms"), QStringLiteral("Expertise"));
}
bool TFExpertises::DeleteItem(db::Dataset& Q) { return CatalogueEditText().Delete(Q, QStringLiteral("Expertise")); }

// Made without a parent, so no other widget deletes it. As with any Qt widget, the first call must
// come from the GUI thread.
TFEditRegistraties& EditRegistraties() {
    if (!FEditRegistraties) FEditRegistraties = new TFEditRegistraties;
    return *FEditRegistraties;
}
TFEditDiplomas& EditDiplomas() {
    if (!FEditDiplomas) FEditDiplomas = new TFEditDiplomas;
    return *FEditDiplomas;
}
TFRegistraties& Registraties() {
    if (!FRegistraties) FRegistraties = new TFRegistraties;
    return *FRegistraties;
}
TFDiplomas& Diplomas() {
    if (!FDiplomas) FDiplomas = new TFDiplomas;
    return *FDiplomas;
}
TFExpertises& Expertises() {
    if (!FExpertises) FExpertises = new TFExpertises;
    return *FExpertises;
}
