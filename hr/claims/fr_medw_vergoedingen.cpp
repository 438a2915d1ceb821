// The expense and mileage claims with their receipts and their judgement.
#include "hr/claims/fr_medw_vergoedingen.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "core/ui/sel_dates.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "hr/claims/medw_vergoeding_rep.h"
#include "hr/fr_medewerkers.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Delete and LoadDocs find a claim's receipts by kClaimMasterType, kClaimSource and Kind.detail,
// and DocToevoegen and AddFiles pass the same values when storing one. Changing a value here would
// cut the receipts already stored loose from their claims. kClaimCat and kClaimArea are passed on
// when storing but are not searched on.
constexpr int kClaimMasterType = 17, kClaimSource = 1, kClaimCat = 999, kClaimArea = 15;
const QString kClaimHelp = QStringLiteral("Zelt:_HR/Medewerkers (HR)/Declaraties");
const QString kClaimMemoHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");
// Stands for "not judged" in Akkoord_Datum: Insert writes it, and so does Edit when a judge sets a
// claim back to 0. The list doesn't show it, because ClaimStatusSql prints the date for Akkoord 1
// alone.
const QDate kClaimNoDate(2000, 1, 1);

// Expects the claim table under the alias c. Akkoord 0 gives '---', 1 gives the day of approval,
// and whatever else is stored, null included, falls through to 'Afgekeurd'.
QString ClaimStatusSql() {
    return QStringLiteral("case when c.Akkoord=0 then '---' when c.Akkoord=1 then "
                          "date_format(c.Akkoord_Datum, '%d-%m-%Y') else 'Afgekeurd' end as strStatus");
}

// The editors and windows are made at the first call of their accessor and then reused, so what an
// earlier use left in them is still there at the next one.
TFEditOnkosten* FEditOnkostenInstance = nullptr;
TFEditKM* FEditKMInstance = nullptr;
TFMedw_Kosten* FMedwKostenInstance = nullptr;
TFMedw_KM* FMedwKMInstance = nullptr;

}  // namespace

// Everything in which the two sorts of claim differ is held in two constant objects, built at the
// first call. The editor, the list frame and the window take one of them and branch on km.
const ClaimKind& ClaimKind::Kosten() {
    // The 14 ends up in the Detail column of the receipts. Both sorts share master type 17 and
    // have their own tables, so claim 7 of medw_onkosten and claim 7 of medw_km can belong to the
    // same employee; 14 against 15 keeps their receipts apart.
    static const ClaimKind k{false, QStringLiteral("medw_onkosten"), 14, QStringLiteral("Kosten-declaratie"),
                             QStringLiteral(" Kosten-declaraties"), QStringLiteral("Kosten-declaraties")};
    return k;
}

const ClaimKind& ClaimKind::KM() {
    // The table name is pasted into the SQL text of Load and Delete, not bound as a parameter, so
    // it has to remain a fixed name from the code.
    static const ClaimKind k{true, QStringLiteral("medw_km"), 15, QStringLiteral("Kilometer-declaratie"),
                             QStringLiteral(" Kilometer-declaraties"), QStringLiteral("Kilometer-declaraties")};
    return k;
}

// The editor has no parent and is shared by all its callers, so TFEditClaim::Edit sets the
// read-only states, the radio buttons and the focus again at each opening.
TFEditOnkosten& EditOnkosten() {
    if (!FEditOnkostenInstance) FEditOnkostenInstance = new TFEditOnkosten;
    return *FEditOnkostenInstance;
}

TFEditKM& EditKM() {
    if (!FEditKMInstance) FEditKMInstance = new TFEditKM;
    return *FEditKMInstance;
}

// The pointer is kept while the window is closed, so closing must not destroy the window; the next
// call would return a dangling reference.
TFMedw_Kosten& MedwKostenWindow() {
    if (!FMedwKostenInstance) FMedwKostenInstance = new TFMedw_Kosten;
    return *FMedwKostenInstance;
}

TFMedw_KM& MedwKMWindow() {
    if (!FMedwKMInstance) FMedwKMInstance = new TFMedw_KM;
    return *FMedwKMInstance;
}

// --- the editor ----------------------------------------------------------------------------------

TFEditClaim::TFEditClaim(const ClaimKind& kind, QWidget* parent) : ui::Form(parent), Kind(kind) {
    // One class serves both sorts; the object name tells the two instances apart.
    setObjectName(kind.km ? QStringLiteral("TFEditKM") : QStringLiteral("TFEditOnkosten"));
    setWindowTitle(kind.editorCaption);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum :"), EDatum);
    // Only the fields of the claim's own sort are made. Edit walks over all five edit pointers and
    // skips those that are null, so a field added here has to be added to that loop too.
    if (kind.km) {
        EVan = editdlg::BoundEdit(this, &DS, "EVan", QStringLiteral("Van"));
        ENaar = editdlg::BoundEdit(this, &DS, "ENaar", QStringLiteral("Naar"));
        EKM = editdlg::BoundEdit(this, &DS, "EKM", QStringLiteral("KM"));
        form->addRow(QStringLiteral("Van:"), EVan);
        form->addRow(QStringLiteral("Naar:"), ENaar);
        form->addRow(QStringLiteral("Kilometers:"), EKM);
    } else {
        EOmschrijving = editdlg::BoundEdit(this, &DS, "EOmschrijving", QStringLiteral("Omschrijving"));
        EBedrag = editdlg::BoundEdit(this, &DS, "EBedrag", QStringLiteral("Bedrag"));
        form->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
        form->addRow(QStringLiteral("Bedrag:"), EBedrag);
    }
    // The remark and the judgement share one parent, so Edit can show or hide them with a single
    // call.
    PJudge = new QWidget(this);
    PJudge->setObjectName(QStringLiteral("PJudge"));
    MOpmerking = new ui::DBMemo(PJudge);
    MOpmerking->setObjectName(QStringLiteral("MOpmerking"));
    MOpmerking->SetDataSource(&DS);
    MOpmerking->SetDataField(QStringLiteral("Opmerking"));
    MOpmerking->setToolTip(kClaimMemoHint);
    OpenTextEditorOnDoubleClick(MOpmerking, QString());
    auto* box = new QGroupBox(QStringLiteral("Beoordeling:"), PJudge);
    box->setObjectName(QStringLiteral("RGAkkoordBox"));
    // The button ids are the values stored in Akkoord: 0 not judged, 1 approved, 2 rejected. Edit
    // uses them in both directions without translating, and the SQL and the totals test the same
    // numbers, so the ids can't be renumbered on their own.
    RGAkkoord = new QButtonGroup(this);
    RBNiet = new QRadioButton(QStringLiteral("Niet beoordeeld"), box);
    RBNiet->setObjectName(QStringLiteral("RBNiet"));
    RBAkkoord = new QRadioButton(QStringLiteral("Akkoord"), box);
    RBAkkoord->setObjectName(QStringLiteral("RBAkkoord"));
    RBAfgekeurd = new QRadioButton(QStringLiteral("Afgekeurd"), box);
    RBAfgekeurd->setObjectName(QStringLiteral("RBAfgekeurd"));
    RGAkkoord->addButton(RBNiet, 0);
    RGAkkoord->addButton(RBAkkoord, 1);
    RGAkkoord->addButton(RBAfgekeurd, 2);
    auto* bl = new QHBoxLayout(box);
    bl->addWidget(RBNiet);
    bl->addWidget(RBAkkoord);
    bl->addWidget(RBAfgekeurd);
    auto* jl = new QFormLayout(PJudge);
    jl->setContentsMargins(0, 0, 0, 0);
    jl->addRow(QStringLiteral("Opmerking:"), MOpmerking);
    jl->addRow(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PJudge);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetLastControl(BOK);
}


// Puts an unjudged claim dated today into Q and runs Edit on it as the second step of InsertRow.
// The result is that of the dialog, so a caller can tell a kept claim from a cancelled one.
bool TFEditClaim::Insert(db::Dataset& Q, int MedwId, bool AMedw) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [MedwId](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MedwId);
            q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            // Akkoord has to be 0 before Edit opens: Edit lets the employee fill in the claim's
            // fields only while the stored value is 0.
            q.FieldByName(QStringLiteral("Akkoord")).SetAsInteger(0);
            q.FieldByName(QStringLiteral("Akkoord_Id")).SetAsInteger(0);
            q.FieldByName(QStringLiteral("Akkoord_Datum")).SetAsDate(kClaimNoDate);
        },
        [&] { return Edit(Q, AMedw); });
}

// Serves two roles. With AMedw the employee changes an open claim; without it a user holding the
// right KostenKilometers judges. In the other cases the dialog opens just for reading.
bool TFEditClaim::Edit(db::Dataset& Q, bool AMedw) {
    // The dialog is reused, so the Accept of the previous use has to be cleared before it is
    // shown.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Medw = AMedw;
    // Read once before the dialog opens; both the editable state and the radio button follow from
    // this value.
    const int stored = Q.FieldByName(QStringLiteral("Akkoord")).AsInteger();
    // The employee mode excludes judging, even for a user who holds the right, so nobody approves
    // a claim from the screen on which it is entered. Without a user there is no judging either.
    const bool judge = !Medw && FUser && FUser->IsBevoegd(Recht::KostenKilometers);
    // Once judged, a claim is fixed for the employee. A rejected one, with Akkoord 2, also opens
    // read-only here.
    const bool claimEditable = Medw && stored == 0;
    return editdlg::EditRow(DS, Q, [&] {
        for (ui::DBEdit* e : {EOmschrijving, EBedrag, EVan, ENaar, EKM})
            if (e) e->setReadOnly(!claimEditable);
        EDatum->setEnabled(claimEditable);
        // The employee's own open claim: no judgement part at all.
        PJudge->setVisible(!claimEditable);
        MOpmerking->setReadOnly(!judge);
        for (QRadioButton* b : {RBNiet, RBAkkoord, RBAfgekeurd}) b->setEnabled(judge);
        // An unknown value falls back to the button "Niet beoordeeld": a stored 5 checks button 0.
        // If a judge then accepts, that 0 is what gets written. Checking one button also clears
        // the choice left from the claim shown before, as the group is exclusive.
        if (QAbstractButton* b = RGAkkoord->button(stored >= 0 && stored <= 2 ? stored : 0)) b->setChecked(true);
        // Needed after the judgement part is shown or hidden; the reused window would otherwise
        // keep the height of the previous opening.
        adjustSize();
        // The focus goes to the first field this user can change: Van or Omschrijving for an own
        // open claim, the remark for a judge. When there is nothing to change it goes to the OK
        // button.
        QWidget* first = claimEditable ? (Kind.km ? static_cast<QWidget*>(EVan) : EOmschrijving)
                                       : (judge ? static_cast<QWidget*>(MOpmerking) : BOK);
        SetFirstControl(first);
        ShowModal();
        if (!Accept) return false;
        // Without the right to judge the stored judgement, judge and day stay as they are.
        if (judge) {
            // checkedId gives -1 when no button is checked; that counts as not judged.
            const int chosen = RGAkkoord->checkedId() < 0 ? 0 : RGAkkoord->checkedId();
            Q.FieldByName(QStringLiteral("Akkoord")).SetAsInteger(chosen);
            // Judge and day follow the choice. User 12 choosing 2 stores Akkoord 2, Akkoord_Id 12
            // and today; going back to 0 stores 0, 0 and 1-1-2000, the same values a new claim
            // gets. Accepting without changing an earlier judgement still writes the current user
            // and today over it.
            Q.FieldByName(QStringLiteral("Akkoord_Id")).SetAsInteger(chosen == 0 ? 0 : FUser->Ident());
            Q.FieldByName(QStringLiteral("Akkoord_Datum")).SetAsDate(chosen == 0 ? kClaimNoDate : QDate::currentDate());
        }
        return true;
    });
}

// Asks first, collects the receipts, removes claim and receipts in one transaction and deletes the
// files last. False means nothing was done, because there was no row or the user said no; a
// failure comes as an exception, which the caller's Guard has to take.
bool TFEditClaim::Delete(db::Dataset& Q, db::Dataset& QDoc) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(AskDeleteText())) return false;
    // Key, employee and state are copied from the list before anything is deleted; the statements
    // below work with these copies and not with Q's current row.
    const int claim = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int medw = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    // The state the user saw when choosing to delete. The delete statement asks for it again,
    // which makes it the check against changes from elsewhere.
    const int shownState = Q.FieldByName(QStringLiteral("Akkoord")).AsInteger();
    Q_UNUSED(QDoc);
    // The receipts outside the recycle bin, read again by key so none shown elsewhere is missed.
    db::Query docs(&FData->DBConnection);
    medwrec::Open(docs,
                  QStringLiteral("select Ident, Bestand from documenten where Client_Id=:Medw and MasterId=:Claim and "
                                 "MasterType=:MT and Source=:Src and Detail=:Det and Deleted=0"),
                  {{QStringLiteral("Medw"), medw}, {QStringLiteral("Claim"), claim}, {QStringLiteral("MT"), kClaimMasterType},
                   {QStringLiteral("Src"), kClaimSource}, {QStringLiteral("Det"), Kind.detail}});
    QList<int> ids;
    QStringList files;
    for (docs.First(); !docs.Eof(); docs.Next()) {
        ids << docs.FieldByName(QStringLiteral("Ident")).AsInteger();
        const QString f = docs.FieldByName(QStringLiteral("Bestand")).AsString();
        // A receipt without a file name still has its row deleted; there is just no file to remove
        // for it.
        if (!f.isEmpty()) files << f;
    }
    docs.Close();
    {
        // Commit comes as the last step. Each throw below leaves the block before it, so a claim
        // is not removed while one of its receipts stays behind.
        db::Transaction t(FData->DBConnection);
        // The claim first, in the state the list showed: one judged meanwhile on another
        // workstation is not deleted, and neither are its receipts.
        if (!FData->WriteQuery(QStringLiteral("delete from %1 where Ident=:Id and Akkoord=:Shown and Akkoord<>1").arg(Kind.table),
                               {{QStringLiteral("Id"), claim}, {QStringLiteral("Shown"), shownState}}))
            throw std::runtime_error("the claim was not deleted");
        // A delete that matches nothing is no SQL error, so the count is the only sign of it. It
        // has to be read before the next WriteQuery, which would replace it.
        if (FData->UpdQuery->RowsAffected() != 1)
            throw db::WriteConflict(db::WriteConflict::Kind::Changed,
                                    QStringLiteral("claim %1 of %2 judged or deleted meanwhile").arg(claim).arg(Kind.table));
        // Made only when there are receipts, since the loop below is its only user here.
        if (!ids.isEmpty() && !FClientPortaal) FClientPortaal = new TFClientPortaal;
        for (int id : ids) {
            // The portal's reference is dropped while the receipt's row still exists, and before
            // the row itself goes.
            FClientPortaal->DelCPDocRef(id);
            if (!FData->WriteQuery(QStringLiteral("delete from documenten where Ident=:Id"), {{QStringLiteral("Id"), id}}))
                throw std::runtime_error("a receipt of the claim was not deleted");
        }
        t.Commit();
    }
    // The files only once the rows are gone for good; a file that stays is logged there.
    FData->DeleteServerFiles(files);
    return true;
}

// --- the list frame ------------------------------------------------------------------------------

TFrMedwClaims::TFrMedwClaims(const ClaimKind& kind, QWidget* parent) : ui::Frame(parent), Kind(kind) {
    setObjectName(kind.km ? QStringLiteral("FrMedw_KM1") : QStringLiteral("FrMedw_Kosten1"));
    QClaims = new db::Query(this);
    QClaims->setObjectName(QStringLiteral("QClaims"));
    // The select in Load joins other tables and adds computed columns. The update table and the
    // key name the one table, and the row in it, that edits are written to.
    QClaims->SetUpdateTable(kind.table);
    QClaims->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QClaims);
    QDoc = new db::Query(this);
    QDoc->setObjectName(QStringLiteral("QDoc"));
    QDoc->SetUpdateTable(QStringLiteral("documenten"));
    QDoc->SetKeyFields(QStringLiteral("Ident"));
    DSDoc.SetDataSet(QDoc);
    LCaption = new QLabel(kind.frameTitle, this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kClaimHelp);
    });
    CBHistorie = new QCheckBox(QStringLiteral("Historie (beoordeeld) weergeven vanaf:"), this);
    CBHistorie->setObjectName(QStringLiteral("CBHistorie"));
    DTHistorie = new QDateEdit(this);
    DTHistorie->setObjectName(QStringLiteral("DTHistorie"));
    DTHistorie->setCalendarPopup(true);
    DTHistorie->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // Only a click on the box reads the list again, not a change of the date.
    connect(CBHistorie, &QCheckBox::clicked, this, [this] {
        medwrec::Guard(QStringLiteral("TFrMedwClaims.Historie"), [this] { Load(); });
    });
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    if (kind.km) {
        // strStatus, longname and KMBedrag are no columns of the claim table; the select in Load
        // computes them. Renaming an alias there means renaming it here as well.
        Grid->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Beoordeeld"), 80);
        Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80);
        Grid->AddColumn(QStringLiteral("longname"), QStringLiteral("Medewerker"), 140);
        Grid->AddColumn(QStringLiteral("Van"), QStringLiteral("Van"), 110);
        Grid->AddColumn(QStringLiteral("Naar"), QStringLiteral("Naar"), 110);
        Grid->AddColumn(QStringLiteral("KM"), QStringLiteral("Kilometers"), 80, Qt::AlignRight, QStringLiteral("#,##0.0"));
        Grid->AddColumn(QStringLiteral("KMBedrag"), QStringLiteral("Bedrag"), 80, Qt::AlignRight, QStringLiteral("#,##0.00"));
    } else {
        Grid->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Beoordeling"), 80);
        Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80);
        Grid->AddColumn(QStringLiteral("longname"), QStringLiteral("Medewerker"), 140);
        Grid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 220);
        Grid->AddColumn(QStringLiteral("Bedrag"), QStringLiteral("Bedrag"), 80, Qt::AlignRight, QStringLiteral("#,##0.00"));
    }
    // A double click comes past the popup menu and its enabled states, so Wijzigen tests for
    // itself whether there is a row, and Edit decides what may be changed.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Wijzigen(); });
    // The receipts follow the current claim: moving to another row, or a reset of the whole list,
    // reads them again.
    connect(&DS, &db::DataSource::rowChanged, this, [this](int) {
        medwrec::Guard(QStringLiteral("TFrMedwClaims.Receipts"), [this] { LoadDocs(); });
    });
    connect(&DS, &db::DataSource::layoutReset, this, [this] {
        medwrec::Guard(QStringLiteral("TFrMedwClaims.Receipts"), [this] { LoadDocs(); });
    });
    PDocs = new QWidget(this);
    PDocs->setObjectName(QStringLiteral("PDocs"));
    GridDoc = new ui::DBGrid(PDocs);
    GridDoc->setObjectName(QStringLiteral("GridDoc"));
    GridDoc->SetDataSource(&DSDoc);
    GridDoc->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80);
    GridDoc->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 200);
    connect(GridDoc, &ui::DBGrid::rowDoubleClicked, this, [this](int) { DocOpenen(); });
    // Files can be dropped in each mode; AddFiles itself turns them down when the frame isn't the
    // employee's own.
    connect(GridDoc, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) { AddFiles(files); });
    PopupDoc = new QMenu(this);
    PopupDoc->setObjectName(QStringLiteral("PopupDoc"));
    GridDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridDoc, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const bool rows = QDoc->Active() && !QDoc->IsEmpty();
        // Both actions are null when the frame isn't the employee's own, as BuildMenus then offers
        // only opening. Adding needs a current claim, because a receipt is stored under its key.
        if (MIDocVerwijderen) MIDocVerwijderen->setEnabled(rows);
        if (MIDocToevoegen) MIDocToevoegen->setEnabled(CurrentId() != 0);
        PopupDoc->popup(GridDoc->viewport()->mapToGlobal(pos));
    });
    auto* dl = new QVBoxLayout(PDocs);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral(" Documenten"), PDocs));
    dl->addWidget(GridDoc, 1);
    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(CBHistorie);
    head->addWidget(DTHistorie);
    head->addWidget(BHelp);
    LTotaal = new QLabel(this);
    LTotaal->setObjectName(QStringLiteral("LTotaal"));
    LTotaal->setAlignment(Qt::AlignRight);
    auto* list = new QVBoxLayout;
    list->addWidget(Grid, 1);
    list->addWidget(LTotaal);
    auto* body = new QHBoxLayout;
    body->addLayout(list, 3);
    body->addWidget(PDocs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    // Stays hidden until Start has read a list.
    hide();
}

TFEditClaim& TFrMedwClaims::Editor() {
    if (Kind.km) return EditKM();
    return EditOnkosten();
}

// Builds both menus for the mode and the user's rights. An employee gets add, change and delete, a
// judge gets judging, and someone who is neither gets no menu on the claims and can only open
// receipts.
void TFrMedwClaims::BuildMenus() {
    // The actions are owned by their menu and go with it, so the pointers to them are cleared
    // right away; the context menu handlers test them for null.
    delete PopupMenu;
    PopupMenu = nullptr;
    MIToevoegen = MIWijzigen = MIVerwijderen = MIBeoordelen = nullptr;
    PopupDoc->clear();
    MIDocToevoegen = MIDocVerwijderen = MIPrullenbak = nullptr;
    const bool judge = FUser && FUser->IsBevoegd(Recht::KostenKilometers);
    if (Medw || judge) {
        PopupMenu = new QMenu(this);
        PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
        if (Medw) {
            MIToevoegen = PopupMenu->addAction(QStringLiteral("Declaratie toevoegen"), this, &TFrMedwClaims::Toevoegen);
            MIWijzigen = PopupMenu->addAction(QStringLiteral("Declaratie wijzigen"), this, &TFrMedwClaims::Wijzigen);
            MIVerwijderen = PopupMenu->addAction(QStringLiteral("Declaratie verwijderen"), this, &TFrMedwClaims::Verwijderen);
        } else {
            // Judging runs through the same method as changing; Edit tells the two apart by the
            // mode.
            MIBeoordelen = PopupMenu->addAction(QStringLiteral("Declaratie beoordelen"), this, &TFrMedwClaims::Wijzigen);
        }
        PopupMenu->addSeparator();
        PopupMenu->addAction(QStringLiteral("Overzicht open decaraties"), this, &TFrMedwClaims::OverzichtOpen);
        PopupMenu->addAction(QStringLiteral("Overzicht beoordeelde declaraties"), this, &TFrMedwClaims::OverzichtBeoordeeld);
        PopupMenu->addAction(QStringLiteral("Overzicht alle declaraties"), this, &TFrMedwClaims::OverzichtAlle);
    }
    if (Medw) {
        MIDocToevoegen = PopupDoc->addAction(QStringLiteral("Document toevoegen"), this, &TFrMedwClaims::DocToevoegen);
        PopupDoc->addAction(QStringLiteral("Document openen"), this, &TFrMedwClaims::DocOpenen);
        MIDocVerwijderen = PopupDoc->addAction(QStringLiteral("Document verwijderen"), this, &TFrMedwClaims::DocVerwijderen);
        MIPrullenbak = PopupDoc->addAction(QStringLiteral("Prullenbak"), this, &TFrMedwClaims::Prullenbak);
    } else {
        PopupDoc->addAction(QStringLiteral("Document openen"), this, &TFrMedwClaims::DocOpenen);
    }
    Grid->setContextMenuPolicy(PopupMenu ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// Has to run before Start, because the queries get their connection here. It may run again for
// another mode: the menus are rebuilt and the handler is replaced.
void TFrMedwClaims::Init(bool AMedw) {
    Medw = AMedw;
    if (FData) {
        QClaims->SetConnection(&FData->DBConnection);
        QDoc->SetConnection(&FData->DBConnection);
    }
    const QDate today = QDate::currentDate();
    // The proposed period for the printed overviews is the whole previous month. On 15 March 2024
    // first is 1 March, so VanDate becomes 1 February and TotDate 29 February; starting from the
    // first of the month avoids trouble with months of different length.
    const QDate first(today.year(), today.month(), 1);
    VanDate = first.addMonths(-1);
    TotDate = first.addDays(-1);
    CBHistorie->setChecked(false);
    // The history starts six months back. Start doesn't touch the box or the date, so a choice
    // made for one employee still holds for the next.
    DTHistorie->setDate(today.addMonths(-6));
    BuildMenus();
    // Without this a second Init would add a second handler, and one right click would then open
    // the menu twice.
    disconnect(Grid, &QWidget::customContextMenuRequested, this, nullptr);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!PopupMenu) return;
        const bool rows = QClaims->Active() && !QClaims->IsEmpty();
        if (MIWijzigen) MIWijzigen->setEnabled(rows);
        if (MIBeoordelen) MIBeoordelen->setEnabled(rows);
        // An approved claim stays; an open or rejected one may go.
        if (MIVerwijderen)
            MIVerwijderen->setEnabled(rows && QClaims->FieldByName(QStringLiteral("Akkoord")).AsInteger() != 1);
        PopupMenu->popup(Grid->viewport()->mapToGlobal(pos));
    });
    hide();
}

// 0 means there is no current claim. The callers use it that way: Load then searches for no row,
// and adding a receipt stops.
int TFrMedwClaims::CurrentId() const {
    return QClaims->Active() && !QClaims->IsEmpty() ? QClaims->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}

// Adds up the rows as they were loaded, without a query of its own. Rejected claims don't count:
// approved claims of 10.00 and 5.00 beside a rejected one of 7.50 give 15.00. The text is empty
// while the query is closed.
QString TFrMedwClaims::TotalsText() {
    if (!QClaims->Active()) return {};
    auto money = [this](const char* column) {
        // An empty or unreadable amount counts as zero, so one such row doesn't spoil the total.
        return db::Currency::TryFromString(QClaims->FieldByName(QLatin1String(column)).AsString()).value_or(db::Currency());
    };
    db::Currency km, amount;
    // The walk moves the current row of the same query the grid shows. The position is kept, the
    // controls are switched off meanwhile, and the row is restored before they are switched on
    // again, so the grid and the receipts don't follow the walk.
    const int recNo = QClaims->RecNo();
    QClaims->DisableControls();
    for (QClaims->First(); !QClaims->Eof(); QClaims->Next()) {
        if (QClaims->FieldByName(QStringLiteral("Akkoord")).AsInteger() == 2) continue;
        if (Kind.km) km += money("KM");
        amount += money(Kind.km ? "KMBedrag" : "Bedrag");
    }
    QClaims->SetRecNo(recNo);
    QClaims->EnableControls();
    return QStringLiteral("Totaal: ") + (Kind.km ? km.FormatDutch(1) + QStringLiteral(" km, ") : QString()) +
           QStringLiteral("€ ") + amount.FormatDutch(2);
}

// The employee of the current claim, not the frame's MedwId: that is 0 in the windows over all
// employees, while a receipt has to be stored and found under the real one.
int TFrMedwClaims::CurrentMedw() const {
    return QClaims->Active() && !QClaims->IsEmpty() ? QClaims->FieldByName(QStringLiteral("Medw_Id")).AsInteger() : 0;
}

// Reads the list again from the database and puts the cursor back on LocateId when that claim is
// still listed. The conditions on employee or region and on the state are added to one statement,
// each with its own named parameter.
void TFrMedwClaims::Load(int LocateId) {
    db::Params p;
    // A mileage claim's amount as the print makes it: the kilometres at the settings' rate; a
    // rejected claim has none.
    const QString kmAmount = Kind.km ? QStringLiteral(", if(c.Akkoord = 2, null, c.KM * :Rate) as KMBedrag") : QString();
    if (Kind.km)
        p.append({QStringLiteral("Rate"),
                  (FSettings ? FSettings->KMVergoeding() : db::Currency()).ToString(db::Currency::Decimals)});
    // The left joins keep a claim in the result when its employee or team isn't found; an inner
    // join would drop it silently.
    QString sql = QStringLiteral("select c.*, %1, %2 as longname%4 from %3 c left join medewerkers m on m.Ident=c.Medw_Id "
                                 "left join teams tm on tm.Ident=m.Team_Id where ")
                      .arg(ClaimStatusSql(), medwrec::LongNameSql(QStringLiteral("m")), Kind.table, kmAmount);
    // 0 stands for all employees; the windows opened by the hooks pass it.
    if (MedwId != 0) {
        sql += QStringLiteral("c.Medw_Id=:Medw and ");
        p.append({QStringLiteral("Medw"), MedwId});
    } else {
        // Over all employees the list, and so the judging, keeps to the regions its print shows.
        sql += TFMedwVergoedingRep::RegionSql(p) + QStringLiteral(" and ");
    }
    // The box switches between two separate lists and doesn't add one to the other: judged claims
    // since the chosen day, latest judgement first, or the open claims. A claim therefore leaves
    // the open list as soon as it is judged. Ident settles the order within one day.
    if (CBHistorie->isChecked()) {
        sql += QStringLiteral("c.Akkoord<>0 and c.Akkoord_Datum>=:Vanaf order by c.Akkoord_Datum desc, c.Ident desc");
        p.append({QStringLiteral("Vanaf"), DTHistorie->date()});
    } else {
        sql += QStringLiteral("c.Akkoord=0 order by c.Datum desc, c.Ident desc");
    }
    medwrec::Open(*QClaims, sql, p);
    // Before Locate, as the totals walk through all the rows and return to where they began.
    LTotaal->setText(TotalsText());
    // Locate finds nothing when the claim has moved to the other list, for example right after it
    // was judged.
    if (LocateId) QClaims->Locate(QStringLiteral("Ident"), LocateId);
    LoadDocs();
}

// These conditions have to match the values DocToevoegen and AddFiles store, and the select in
// Delete; a receipt that differs in one of them would neither show here nor be deleted with its
// claim.
void TFrMedwClaims::LoadDocs() {
    const int claim = CurrentId();
    // By the claim's own employee and key: the windows over all employees show receipts too.
    medwrec::Open(*QDoc,
                  QStringLiteral("select * from documenten where Client_Id=:Medw and MasterId=:Claim and MasterType=:MT "
                                 "and Source=:Src and Detail=:Det and Deleted=0 order by Datum desc, Ident desc"),
                  {{QStringLiteral("Medw"), CurrentMedw()}, {QStringLiteral("Claim"), claim},
                   {QStringLiteral("MT"), kClaimMasterType}, {QStringLiteral("Src"), kClaimSource},
                   {QStringLiteral("Det"), Kind.detail}});
}

// Shows the frame only after the list has been read: when Load throws, show isn't reached and the
// frame stays as it was.
void TFrMedwClaims::Start(int AMedwId) {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Start"), [&] {
        MedwId = AMedwId;
        Load();
        // Without claims there is nothing to hang a receipt on, so that part is hidden. Toevoegen
        // shows it again after the first claim.
        PDocs->setVisible(!QClaims->IsEmpty());
        show();
    });
}

// Hides before closing, so the emptied grids aren't seen. Start opens both queries again.
void TFrMedwClaims::Stop() {
    hide();
    QClaims->Close();
    QDoc->Close();
}

void TFrMedwClaims::Toevoegen() {
    if (!Medw) return;
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Toevoegen"), [&] {
        const bool added = Editor().Insert(*QClaims, MedwId, Medw);
        // The key is taken before Load, which replaces the rows. After a cancelled dialog it is 0
        // and the list is just read again.
        const int id = added ? CurrentId() : 0;
        Load(id);
        if (added) PDocs->setVisible(true);
    });
}

void TFrMedwClaims::Wijzigen() {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Wijzigen"), [&] {
        if (!QClaims->Active() || QClaims->IsEmpty()) return;
        const int id = CurrentId();
        Editor().Edit(*QClaims, Medw);
        // Read again after a cancel too. The status, the name and the mileage amount come from the
        // select, so an edited row shows them correctly only after a reload.
        Load(id);
    });
}

void TFrMedwClaims::Verwijderen() {
    if (!Medw) return;
    const bool done = medwrec::Guard(QStringLiteral("TFrMedwClaims.Verwijderen"), [&] {
        if (!QClaims->Active() || QClaims->IsEmpty()) return;
        // The menu already disables this for an approved claim; the check holds for other ways in.
        // Delete tests the stored state once more, since the list can be out of date.
        if (QClaims->FieldByName(QStringLiteral("Akkoord")).AsInteger() == 1) return;
        if (Editor().Delete(*QClaims, *QDoc)) Load();
    });
    // Refused, or judged meanwhile elsewhere: the list shows the claims as they are now.
    if (!done) Load(CurrentId());
}

// The three overviews print from the database by sort and employee; the rows in the grid and the
// history box play no part. MedwId 0 passes on as it is.
void TFrMedwClaims::OverzichtOpen() {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Overzicht"), [&] {
        TFMedwVergoedingRep rep;
        rep.PrintOpen(Kind.km, MedwId);
    });
}

void TFrMedwClaims::OverzichtBeoordeeld() {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Overzicht"), [&] {
        if (!FSelDates) FSelDates = new TFSelDates;
        // A cancelled period ends here without a print. The two overviews with a period share the
        // same members VanDate and TotDate.
        if (!FSelDates->GetDate(VanDate, TotDate)) return;
        TFMedwVergoedingRep rep;
        rep.PrintClosed(Kind.km, MedwId, VanDate, TotDate);
    });
}

void TFrMedwClaims::OverzichtAlle() {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Overzicht"), [&] {
        if (!FSelDates) FSelDates = new TFSelDates;
        if (!FSelDates->GetDate(VanDate, TotDate)) return;
        TFMedwVergoedingRep rep;
        rep.PrintAll(Kind.km, MedwId, VanDate, TotDate);
    });
}

void TFrMedwClaims::DocToevoegen() {
    if (!Medw) return;
    medwrec::Guard(QStringLiteral("TFrMedwClaims.DocToevoegen"), [&] {
        // Without a current claim there is no key to store the receipt under, so nothing is added.
        const int claim = CurrentId();
        if (!claim) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->InsertNoShow(*QDoc, CurrentMedw(), claim, kClaimMasterType, kClaimCat, kClaimArea, kClaimSource,
                               Kind.detail, QStringLiteral("Mw"), false, false);
        LoadDocs();
    });
}

// The counterpart of DocToevoegen for dropped files: the same keys, with the list of files given
// instead of chosen.
void TFrMedwClaims::AddFiles(const QStringList& files) {
    if (!Medw || files.isEmpty()) return;
    medwrec::Guard(QStringLiteral("TFrMedwClaims.AddFiles"), [&] {
        const int claim = CurrentId();
        if (!claim) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->InsertDocs(*QDoc, CurrentMedw(), claim, kClaimMasterType, kClaimCat, kClaimArea, kClaimSource,
                             Kind.detail, QStringLiteral("Mw"), files, false, false);
        LoadDocs();
    });
}

// Has no test on Medw, unlike the other receipt actions: a judge has to be able to read the
// receipts.
void TFrMedwClaims::DocOpenen() {
    medwrec::Guard(QStringLiteral("TFrMedwClaims.DocOpenen"), [&] {
        if (!QDoc->Active() || QDoc->IsEmpty()) return;
        TFCvsComProc::OpenFtpDocRW(QDoc->FieldByName(QStringLiteral("Bestand")).AsString(),
                                   QDoc->FieldByName(QStringLiteral("DocName")).AsString());
    });
}

void TFrMedwClaims::DocVerwijderen() {
    if (!Medw) return;
    medwrec::Guard(QStringLiteral("TFrMedwClaims.DocVerwijderen"), [&] {
        if (!QDoc->Active() || QDoc->IsEmpty()) return;
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        if (FEditDoc->Delete(*QDoc)) LoadDocs();
    });
}

void TFrMedwClaims::Prullenbak() {
    if (!Medw) return;
    medwrec::Guard(QStringLiteral("TFrMedwClaims.Prullenbak"), [&] {
        if (!QDoc->Active()) return;
        if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
        // The recycle bin can change which receipts are live, so the list is read again whatever
        // the user did there.
        FPrullenbak->Edit(*QDoc);
        LoadDocs();
    });
}

// --- the container -------------------------------------------------------------------------------

TFrMedwVergoedingen::TFrMedwVergoedingen(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedwVergoedingen1"));
    PC = new ui::TabPager(this);
    PC->setObjectName(QStringLiteral("PCVergoedingen"));
    // Wraps a frame in a page of its own and gives that page back; the handlers below compare the
    // page they receive with TabKM and TabKosten.
    auto tab = [this](const char* name, const QString& caption, QWidget* frame) {
        auto* t = new QWidget(PC);
        t->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(t);
        l->setContentsMargins(0, 0, 0, 0);
        frame->setParent(t);
        l->addWidget(frame);
        PC->AddPage(t, caption);
        return t;
    };
    FrKM = new TFrMedw_KM;
    FrKosten = new TFrMedw_Kosten;
    TabKM = tab("TabKM", QStringLiteral("KM-vergoeding"), FrKM);
    TabKosten = tab("TabKosten", QStringLiteral("Onkosten vergoeding"), FrKosten);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PC);
    connect(PC, &ui::TabPager::pageLeft, this, [this](QWidget* p) {
        // Only the visible tab keeps its queries open: leaving a page stops its frame, entering
        // one starts it. While Running is false page changes have no effect on the frames.
        if (!Running) return;
        if (p == TabKM) FrKM->Stop();
        if (p == TabKosten) FrKosten->Stop();
    });
    connect(PC, &ui::TabPager::pageEntered, this, [this](QWidget* p) {
        if (!Running) return;
        if (p == TabKM) FrKM->Start(MedwId);
        if (p == TabKosten) FrKosten->Start(MedwId);
    });
}

void TFrMedwVergoedingen::Init(bool AMedw) {
    FrKM->Init(AMedw);
    FrKosten->Init(AMedw);
}

void TFrMedwVergoedingen::Start(int AMedwId) {
    MedwId = AMedwId;
    // Running is off while the first tab is selected, so that the page signals don't start a
    // frame. The frames are then handled directly, which also works when TabKM was already in
    // front and no signal comes. Otherwise the mileage list could be read twice.
    Running = false;
    PC->SetCurrentPage(TabKM);
    Running = true;
    FrKosten->Stop();
    FrKM->Start(MedwId);
}

void TFrMedwVergoedingen::Stop() {
    // Cleared first, so a later page change can't open a query for an employee whose page has been
    // left.
    Running = false;
    if (PC->CurrentPage() == TabKosten)
        FrKosten->Stop();
    else
        FrKM->Stop();
}

// --- the windows ---------------------------------------------------------------------------------

TFMedwClaimsWindow::TFMedwClaimsWindow(const ClaimKind& kind, QWidget* parent) : ui::Form(parent), Kind(kind) {
    setObjectName(kind.km ? QStringLiteral("TFMedw_KM") : QStringLiteral("TFMedw_Kosten"));
    setWindowTitle(kind.windowTitle);
    setModal(false);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { close(); });
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("BHelpWindow"));
    connect(help, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kClaimHelp);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    resize(900, 500);
}

void TFMedwClaimsWindow::Edit(int AMedwId) {
    if (!Frame) {
        Frame = Kind.km ? static_cast<TFrMedwClaims*>(new TFrMedw_KM(this)) : new TFrMedw_Kosten(this);
        // The cast relies on the constructor having set a QVBoxLayout. Index 0 puts the frame
        // above the row of buttons, and the stretch gives it the remaining height.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, Frame, 1);
        // False means the judging mode: claims can't be added or deleted from these windows.
        Frame->Init(false);
    } else {
        // Hides the old list first. If reading the new one fails, the frame stays hidden and
        // doesn't show the rows of the previous call as if they were current.
        Frame->Stop();
    }
    Frame->Start(AMedwId);
    show();
    raise();
}

void TFMedwClaimsWindow::closeEvent(QCloseEvent* event) {
    // Closes the queries; the window and its frame remain, and the next Edit reads the list again.
    if (Frame) Frame->Stop();
    ui::Form::closeEvent(event);
}

// --- hooks ---------------------------------------------------------------------------------------

void RegisterClaimsHooks() {
    // Evaluated at each call and not at registration, so the settings may be loaded later. Until
    // they are, the answer is no.
    const auto inUse = [] { return FSettings && FSettings->MedwDecl(); };
    TFrMedewerkers::InUseDecl = inUse;
    // The window is made only when the hook is called, so registering builds no widgets.
    TFrMedewerkers::KmDeclaraties = [] { MedwKMWindow().Edit(0); };
    TFrMedewerkers::OnkostenDeclaraties = [] { MedwKostenWindow().Edit(0); };
    TFrMedewerkers::RegisterPage({QStringLiteral("TabOnkosten"), QStringLiteral("Declaraties"), 10, Recht::Medewerkers,
                                  [](QWidget* page) {
                                      // The page is the frame's parent and so owns it; the two
                                      // functions below keep the bare pointer and may be called
                                      // only while the page exists.
                                      auto* frame = new TFrMedwVergoedingen(page);
                                      frame->Init(false);
                                      return TFrMedewerkers::MedwPart{frame, [frame](int MedwId) { frame->Start(MedwId); },
                                                                      [frame] { frame->Stop(); }};
                                  },
                                  inUse});
}
