// TFEditOpdr: the commissioner editor; TFOpdr_CP: the contact persons of one commissioner.
#include "core/ui/edit_opdr.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/procs/document_hooks.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_cp.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Maintains commissioners and the contact persons that belong to them. TFEditOpdr works on the
// caller's dataset: Insert posts a row with a fresh debtor number and then runs Edit on it, while
// Edit leaves the post to CanAccept, inside the open window, so a refused number can be corrected
// there. Other errors travel from CanAccept through error_ back to Edit, which throws them to the
// caller. TFOpdr_CP has its own query, opened for one commissioner when the window is shown and
// closed afterwards. Rows are found again by their Ident after a refresh or a failed insert.
TFEditOpdr* FEditOpdr = nullptr;
TFOpdr_CP* FOpdr_CP = nullptr;

namespace {

const QString kEditOpdrIdent = QStringLiteral("Ident");
const QString kDebNr = QStringLiteral("DebNr");

// Two workstations may hand out the same next number at once; the unique key refuses the second
// insert, which then takes the number after the one that won. A few rounds are plenty.
constexpr int kDebNrAttempts = 5;

// The parent widget owns the new control, so the form's pointers to it need no delete.
ui::DBEdit* FieldEdit(QWidget* parent, db::DataSource* ds, const QString& name, const QString& field) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(ds);
    e->SetDataField(field);
    return e;
}

QLabel* EditOpdrLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}

// After a post: read the rows again and make the row with this key current.
void ReadAgain(db::Dataset& Q, const QVariant id) {  // a copy: Refresh frees the row a field value lives in
    Q.Refresh();
    // With a null key no search is made, and the dataset stays where Refresh left it.
    if (!id.isNull()) Q.Locate(kEditOpdrIdent, id);
}

}  // namespace

// --- TFEditOpdr ---------------------------------------------------------------------------------

TFEditOpdr::TFEditOpdr(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditOpdr"));
    setWindowTitle(QStringLiteral("Opdrachtgever"));
    ENaam = FieldEdit(this, &DS, QStringLiteral("ENaam"), QStringLiteral("Naam"));
    ENaam->setMinimumWidth(320);
    LNaam = EditOpdrLabel(this, QStringLiteral("LNaam"), QStringLiteral("Naam:"), ENaam);
    EContact = FieldEdit(this, &DS, QStringLiteral("EContact"), QStringLiteral("Contact"));
    LContact = EditOpdrLabel(this, QStringLiteral("LContact"), QStringLiteral("Bedrijfs contactpersoon:"), EContact);
    EAdres = FieldEdit(this, &DS, QStringLiteral("EAdres"), QStringLiteral("Adres"));
    LAdres = EditOpdrLabel(this, QStringLiteral("LAdres"), QStringLiteral("Adres:"), EAdres);
    EPostCode = FieldEdit(this, &DS, QStringLiteral("EPostCode"), QStringLiteral("PostCode"));
    EPostCode->setMaximumWidth(80);
    EWoonplaats = FieldEdit(this, &DS, QStringLiteral("EWoonplaats"), QStringLiteral("Woonplaats"));
    LPCWoonplaats = EditOpdrLabel(this, QStringLiteral("LPCWoonplaats"), QStringLiteral("PC / Woonplaats:"), EPostCode);
    EeMail = FieldEdit(this, &DS, QStringLiteral("EeMail"), QStringLiteral("eMail"));
    LeMail = EditOpdrLabel(this, QStringLiteral("LeMail"), QStringLiteral("eMail:"), EeMail);
    ETel = FieldEdit(this, &DS, QStringLiteral("ETel"), QStringLiteral("Tel"));
    LTel = EditOpdrLabel(this, QStringLiteral("LTel"), QStringLiteral("Telefoon:"), ETel);
    EGemCode = FieldEdit(this, &DS, QStringLiteral("EGemCode"), QStringLiteral("GemCode"));
    LGemCode = EditOpdrLabel(this, QStringLiteral("LGemCode"), QStringLiteral("Gemeentecode:"), EGemCode);
    EeMailFact = FieldEdit(this, &DS, QStringLiteral("EeMailFact"), QStringLiteral("eMailFact"));
    LeMailFact = EditOpdrLabel(this, QStringLiteral("LeMailFact"), QStringLiteral("eMail voor facturering:"), EeMailFact);
    EVAT = FieldEdit(this, &DS, QStringLiteral("EVAT"), QStringLiteral("VAT"));
    LVAT = EditOpdrLabel(this, QStringLiteral("LVAT"), QStringLiteral("VAT:"), EVAT);
    EOIN = FieldEdit(this, &DS, QStringLiteral("EOIN"), QStringLiteral("OIN"));
    LOIN = EditOpdrLabel(this, QStringLiteral("LOIN"), QStringLiteral("Org. Id Nummer (OIN of KvK):"), EOIN);
    EDebNr = FieldEdit(this, &DS, QStringLiteral("EDebNr"), kDebNr);
    EDebNr->setMaximumWidth(100);
    LDebNr = EditOpdrLabel(this, QStringLiteral("LDebNr"), QStringLiteral("Debiteurnummer:"), EDebNr);

    auto* grid = new QGridLayout;
    int row = 0;
    // Takes the next grid line on each call, because row is captured by reference. Lines with
    // another layout must move row on themselves.
    auto add = [&](QLabel* label, QWidget* edit) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    add(LNaam, ENaam);
    add(LContact, EContact);
    add(LAdres, EAdres);
    auto* pc = new QHBoxLayout;
    pc->addWidget(EPostCode);
    pc->addWidget(EWoonplaats);
    grid->addWidget(LPCWoonplaats, row, 0);
    grid->addLayout(pc, row, 1);
    ++row;
    add(LeMail, EeMail);
    add(LTel, ETel);
    add(LGemCode, EGemCode);
    add(LeMailFact, EeMailFact);
    add(LVAT, EVAT);
    add(LOIN, EOIN);
    grid->addWidget(LDebNr, row, 0);
    grid->addWidget(EDebNr, row, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
    SetLastControl(EDebNr);
}

QString TFEditOpdr::DuplicateDebNrText(const QString& DebNr) {
    return QStringLiteral("Debiteurnummer %1 is al in gebruik bij een andere opdrachtgever. "
                          "Kies een ander debiteurnummer.")
        .arg(DebNr);
}

// Borrows the data module's shared query and closes it again, so a caller must not be reading from
// that query at the time. Nothing is reserved here: the number is only taken once a row carrying
// it is posted, which is why Insert must be ready for a refusal.
int TFEditOpdr::NextDebNr() {
    if (!FData) return 1;
    db::Query& Q = *FData->Query;
    // Rows without a number are left out, so a null can never come out as the highest value.
    const bool found = FData->SetSQL(
        Q, QStringLiteral("select DebNr from opdrachtgevers where DebNr is not null order by DebNr desc limit 1"));
    // With 1041 as the highest number the next is 1042; gaps lower down are not filled.
    const int next = found ? Q.FieldByName(kDebNr).AsInteger() + 1 : 1;
    Q.Close();
    return next;
}

// The row is posted before the window opens, so its debtor number is taken while the user is still
// typing. The price is that a refusal or an error afterwards must delete a stored row, not just
// cancel an edit.
bool TFEditOpdr::Insert(db::Dataset& Q) {
    Accept = false;
    // A new row that is not kept leaves the list on the row it was on.
    const QVariant previous = Q.IsEmpty() ? QVariant() : Q.FieldByName(kEditOpdrIdent).Value();
    Q.Append();
    int number = NextDebNr();
    // The loop has no condition of its own: it ends by the break after a successful post or by a
    // throw. Refusals on attempts 1 to 4 lead to another round, and the fifth goes to the caller.
    for (int attempt = 1;; ++attempt) {
        Q.FieldByName(kDebNr).SetAsInteger(number);
        try {
            Q.Post();
            break;
        } catch (const db::DbError& e) {
            // If 1042 is refused and the table still seems to end at 1041, NextDebNr gives 1042
            // again and the maximum picks 1043. If others have meanwhile reached 1049, it picks
            // 1050.
            if (e.IsDuplicateKey() && attempt < kDebNrAttempts) {
                // Past the refused number even when this connection's view is not yet fresh.
                number = std::max(NextDebNr(), number + 1);
                continue;
            }
            // The appended row was never stored, so cancelling is enough to get rid of it before
            // the error leaves.
            Q.Cancel();
            throw;
        } catch (...) {
            Q.Cancel();
            throw;
        }
    }
    // Taken while the new row is still current; Edit may refresh the dataset and move it, and both
    // clean-up paths below need this key.
    const QVariant id = Q.FieldByName(kEditOpdrIdent).Value();
    bool accepted = false;
    try {
        accepted = Edit(Q);
    } catch (...) {
        // An unfinished edit is dropped first, so the search and the delete do not start from a
        // half-typed row.
        if (Q.InEditMode()) Q.Cancel();
        if (Q.Locate(kEditOpdrIdent, id)) Q.Delete();
        throw;
    }
    // Found again by its key, so no other row can be removed; this frees its debtor number.
    if (!accepted) {
        if (Q.Locate(kEditOpdrIdent, id)) Q.Delete();
        // previous is null when the list was empty before the insert, and then there is no row to
        // return to.
        if (!previous.isNull()) Q.Locate(kEditOpdrIdent, previous);
    }
    return accepted;
}

// The accepted path has no post of its own: by the time ShowModal returns with Accept set,
// CanAccept has stored the row. What remains is reading the rows again, or cancelling and passing
// on a kept error.
bool TFEditOpdr::Edit(db::Dataset& Q) {
    Accept = false;
    if (Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    // Tells CanAccept which dataset to post while the window runs. Clearing error_ along with it
    // keeps a failure of an earlier call from being thrown in this one.
    target_ = &Q;
    error_ = nullptr;
    Q.Edit();
    ShowModal();
    target_ = nullptr;
    if (Accept) {
        ReadAgain(Q, Q.FieldByName(kEditOpdrIdent).Value());
    } else {
        if (Q.InEditMode()) Q.Cancel();
        // The exchange empties error_ before throwing, so the same error cannot surface twice. The
        // edit is cancelled first, and the caller gets the dataset out of edit mode.
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }
    return Accept;
}

// Does the actual post when the user accepts, and its result decides whether the window may close.
// A duplicate number keeps it open for correction; other failures close it as cancelled.
bool TFEditOpdr::CanAccept() {
    // With nothing in edit mode there is nothing to post, and the window may simply close.
    if (!target_ || !target_->InEditMode()) return true;
    try {
        target_->Post();
        return true;
    } catch (const db::DbError& e) {
        if (e.IsDuplicateKey()) {
            // The dataset keeps its edit buffer, so the dialog still shows what was typed.
            FMess->Message(DuplicateDebNrText(target_->FieldByName(kDebNr).AsString()), 1);
            // The refused number is selected, so typing replaces it at once.
            EDebNr->setFocus();
            EDebNr->selectAll();
            return false;
        }
        // Kept as an exception pointer, so Edit rethrows it with its original type after the
        // window has gone.
        error_ = std::current_exception();
    } catch (...) {
        error_ = std::current_exception();
    }
    // Thrown out of the button's click it would be lost; Edit hands it to the caller.
    SetModalResult(ui::mrCancel);
    return false;
}

// The row is only marked inactive, so its debtor number stays taken and NextDebNr still counts it.
// A refused post throws to the caller instead of giving false.
bool TFEditOpdr::Delete(db::Dataset& Q) {
    if (Q.IsEmpty()) return false;
    const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Opdrachtgever \"") + naam + QStringLiteral("\" verwijderen?"))) return false;
    // The key is read before the refresh. If Q selects active rows only, the row is gone from it
    // afterwards and the search finds nothing.
    const QVariant id = Q.FieldByName(kEditOpdrIdent).Value();
    Q.Edit();
    Q.FieldByName(QStringLiteral("Active")).SetAsInteger(0);
    Q.Post();
    ReadAgain(Q, id);
    return true;
}

// --- TFOpdr_CP ----------------------------------------------------------------------------------

TFOpdr_CP::TFOpdr_CP(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFOpdr_CP"));
    setWindowTitle(QStringLiteral("Contactpersonen"));
    setFixedSize(658, 420);
    QCP = new db::Query(this);
    QCP->setObjectName(QStringLiteral("QCP"));
    DS.SetDataSet(QCP);

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    TariefGrid = new ui::DBGrid(this);
    TariefGrid->setObjectName(QStringLiteral("TariefGrid"));
    TariefGrid->SetDataSource(&DS);
    TariefGrid->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 40, Qt::AlignRight);
    TariefGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    TariefGrid->AddColumn(QStringLiteral("Tel"), QStringLiteral("Telefoon"), 120);
    TariefGrid->AddColumn(QStringLiteral("eMail"), QStringLiteral("e-Mail"), 220);
    TariefGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::Form::SetWantsReturn(TariefGrid);
    FrSearch1->AttachGrid(TariefGrid);
    // Typed characters search the Naam column. The query is open only while Open runs the window,
    // hence the check on Active.
    connect(TariefGrid, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QCP->Active()) FCvsComProc->SearchOnChar(*QCP, QStringLiteral("Naam"), text);
    });
    connect(TariefGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditCP(); });

    CPMenu = new QMenu(this);
    CPMenu->setObjectName(QStringLiteral("CPMenu"));
    MAdd = CPMenu->addAction(QStringLiteral("Contactpersoon toevoegen"), this, [this] { AddCP(); });
    MEdit = CPMenu->addAction(QStringLiteral("Contactpersoon wijzigen"), this, [this] { EditCP(); });
    MDelete = CPMenu->addAction(QStringLiteral("Contactpersoon verwijderen"), this, [this] { DeleteCP(); });
    CPMenu->addSeparator();
    MExport = CPMenu->addAction(QStringLiteral("Exporteer eMail adressen"), this, [this] { ExportEmail(); });
    TariefGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TariefGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { CPMenu->popup(TariefGrid->viewport()->mapToGlobal(pos)); });

    BSelect = new QPushButton(QStringLiteral("Selecteer"), this);
    BSelect->setObjectName(QStringLiteral("BSelect"));
    BOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    SetAcceptButton(BSelect);
    // "Sluiten" counts as cancel, so closing the list that way leaves Accept false and makes
    // Select return 0.
    SetCancelButton(BOK);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSelect);
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(TariefGrid, 1);
    layout->addLayout(buttons);
}

// QCP is a child object, deleted by the base class destructor after the member DS is already gone.
// The link is cut here while both still exist.
TFOpdr_CP::~TFOpdr_CP() { DS.SetDataSet(nullptr); }

// Common path of Edit and Select; choosing only decides whether "Selecteer" is visible. Without a
// data module the window still appears, but the query is not opened, and the menu actions return
// at their Active checks.
void TFOpdr_CP::Open(int Id, bool choosing) {
    Accept = false;
    OpdrId = Id;
    BSelect->setVisible(choosing);
    if (FData) {
        QCP->SetConnection(&FData->DBConnection);
        FData->SetSQL(*QCP, QStringLiteral("select * from opdr_cp where Deleted=0 and Opdr_Id=:OpdrId order by Nr, Naam"),
                      {{QStringLiteral("OpdrId"), Id}});
    }
    ShowModal();
    // After this no row can be read, so a caller must pick up what it needs while the window is
    // still open, as Select does.
    QCP->Close();
}

bool TFOpdr_CP::Edit(int Id, const QString& Name) {
    // Set before the window opens, because ExportEmail builds its file name from it.
    Opdrachtgever = Name;
    Open(Id, false);
    return true;
}

// Returns a key only if "Selecteer" was clicked on a row and the window was accepted. Clicking it
// on Ident 37 stores 37 and returns 37; on an empty list it stores 0.
int TFOpdr_CP::Select(int Id) {
    Opdrachtgever.clear();
    int chosen = 0;
    // Read before the list closes: only "Selecteer" on a row chooses it.
    const auto conn = connect(BSelect, &QPushButton::clicked, this, [&] {
        chosen = QCP->Active() && !QCP->IsEmpty() ? QCP->FieldByName(kEditOpdrIdent).AsInteger() : 0;
    });
    try {
        Open(Id, true);
    } catch (...) {
        // The click handler refers to the local variable chosen, so it must be disconnected on
        // both ways out. A later click would otherwise write to a variable that no longer exists.
        disconnect(conn);
        throw;
    }
    disconnect(conn);
    return Accept ? chosen : 0;
}

// The search frame is stopped around the insert and started again on success and on error alike,
// so a failed insert does not leave it stopped. The contact editor is created on first use and
// then shared.
void TFOpdr_CP::AddCP() {
    if (!QCP->Active()) return;
    if (!FEditCP) FEditCP = new TFEditCP;
    FrSearch1->Stop();
    try {
        FEditCP->Insert(*QCP, OpdrId);
    } catch (...) {
        FrSearch1->ReStart(kEditOpdrIdent);
        throw;
    }
    FrSearch1->ReStart(kEditOpdrIdent);
}

void TFOpdr_CP::EditCP() {
    if (!QCP->Active()) return;
    if (!FEditCP) FEditCP = new TFEditCP;
    FEditCP->Edit(*QCP);
}

void TFOpdr_CP::DeleteCP() {
    if (!QCP->Active()) return;
    if (!FEditCP) FEditCP = new TFEditCP;
    FEditCP->Delete(*QCP);
}

void TFOpdr_CP::ExportEmail() {
    if (!QCP->Active()) return;
    // The export is a hook that may be unset; the menu item then does nothing.
    if (!dochooks::ExportEmail) return;
    dochooks::ExportEmail(*QCP, QStringLiteral("Email contactpersonen ") + TFCvsComProc::CleanUpFilename(Opdrachtgever),
                          {}, {}, QStringLiteral("Naam"), QStringLiteral("eMail"), false);
}
