// TFrMedw_Auto and TFEditAuto: the insurance records of an employee's car.
#include "hr/claims/fr_medw_auto.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The one dialog all frames share; EditAuto makes it at the first call, without a parent.
TFEditAuto* FEditAutoInstance = nullptr;

// Newest first; Ident settles the order of rows with the same date, so a row number means the same
// row after a reload.
const QString kAutoListSql =
    QStringLiteral("select * from medew_auto where Medew_Id=:Id order by Datum desc, Ident desc");

// A colour value of the form BGR, as the settings store them.
QString AutoBackground(int bgr) {
    // The lowest byte is red and the third is blue: 0x00C0FF gives red FF, green C0, blue 00, so
    // "#ffc000".
    return QStringLiteral("background-color: %1;").arg(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF).name());
}

}  // namespace

TFEditAuto& EditAuto() {
    if (!FEditAutoInstance) FEditAutoInstance = new TFEditAuto;
    return *FEditAutoInstance;
}

// --- TFEditAuto ----------------------------------------------------------------------------------

TFEditAuto::TFEditAuto(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditAuto"));
    setWindowTitle(QStringLiteral("Autoverzekering"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    // DS has no dataset yet; Edit attaches the caller's for each showing.
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Begindatum:"), EDatum);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(EDatum);
}

// Gives editdlg::InsertRow two steps: one that fills in the new row's employee and dates, and one
// that shows the dialog through Edit, which also posts or cancels the row.
bool TFEditAuto::Insert(db::Dataset& Q, int MedewId) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [MedewId](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Medew_Id")).SetAsInteger(MedewId);
            q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate());
            // Neither the dialog nor the frame has a control for EndDatum, so its value is set
            // here.
            q.FieldByName(QStringLiteral("EndDatum")).SetAsDate(QDate::currentDate());
        },
        [&] { return Edit(Q); });
}

// Shows the dialog on the current row of Q and returns true only when the user accepted. Accept is
// cleared first because the dialog is reused and would otherwise still hold the previous answer. A
// closed or empty dataset returns false without showing anything.
bool TFEditAuto::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Must come before the dialog is shown: EDatum reads and writes through DS.
    editdlg::Attach attach(DS, Q);
    try {
        Q.Edit();
        EDatum->setFocus();
        ShowModal();
        if (Accept) {
            // Post and Cancel are called only while an edit is still open, as it may have ended
            // while the dialog was up.
            if (Q.InEditMode()) Q.Post();
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (...) {
        // A failed edit or post leaves no half-changed row in the caller's dataset. The exception
        // goes on to the caller; Toevoegen and Wijzigen run inside medwrec::Guard.
        if (Q.InEditMode()) Q.Cancel();
        throw;
    }
    return Accept;
}

// --- TFrMedw_Auto --------------------------------------------------------------------------------

TFrMedw_Auto::TFrMedw_Auto(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Auto1"));
    QAuto = new db::Query(this);
    QAuto->setObjectName(QStringLiteral("QAuto"));
    // The rows are edited in place, so the query has to know the table to write to and Ident as
    // the key that finds the row.
    QAuto->SetUpdateTable(QStringLiteral("medew_auto"));
    QAuto->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QAuto);
    LCaption = new QLabel(QStringLiteral(" Autoverzekering"), this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    BHelp = new QPushButton(QStringLiteral("?"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    // FHelp is looked at when the button is clicked, so the frame can be built before the help
    // exists.
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Declaraties"));
    });
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Begindatum"), 100);
    Grid->setMaximumWidth(140);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(QStringLiteral("Autoverzekering toevoegen"), this, &TFrMedw_Auto::Toevoegen);
    PopupMenu->addAction(QStringLiteral("Autoverzekering wijzigen"), this, &TFrMedw_Auto::Wijzigen);
    PopupMenu->addAction(QStringLiteral("Autoverzekering verwijderen"), this, &TFrMedw_Auto::Verwijderen);
    // Qt sends this signal only under the CustomContextMenu policy, which Init sets for an
    // editable frame; a read-only frame therefore has no menu. The position is relative to the
    // viewport, hence the mapping from there.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!RO) Wijzigen();
    });
    SBDetail = new QScrollArea(this);
    SBDetail->setObjectName(QStringLiteral("SBDetail"));
    SBDetail->setWidgetResizable(true);
    auto* detail = new QWidget(SBDetail);
    EKenteken = new ui::DBEdit(detail);
    EKenteken->setObjectName(QStringLiteral("EKenteken"));
    EKenteken->SetDataSource(&DS);
    EKenteken->SetDataField(QStringLiteral("Kenteken"));
    MOmschrijving = new ui::DBMemo(detail);
    MOmschrijving->setObjectName(QStringLiteral("MOmschrijving"));
    MOmschrijving->SetDataSource(&DS);
    MOmschrijving->SetDataField(QStringLiteral("Omschrijving"));
    MVerzekering = new ui::DBMemo(detail);
    MVerzekering->setObjectName(QStringLiteral("MVerzekering"));
    MVerzekering->SetDataSource(&DS);
    MVerzekering->SetDataField(QStringLiteral("Verzekering"));
    for (ui::DBMemo* m : {MOmschrijving, MVerzekering})
        m->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    auto* dl = new QVBoxLayout(detail);
    auto* plate = new QFormLayout;
    plate->addRow(QStringLiteral("Kenteken auto:"), EKenteken);
    dl->addLayout(plate);
    dl->addWidget(new QLabel(QStringLiteral("Omschrijving verzekering:"), detail));
    dl->addWidget(MOmschrijving, 1);
    dl->addWidget(new QLabel(QStringLiteral("Omschrijving auto:"), detail));
    dl->addWidget(MVerzekering, 1);
    SBDetail->setWidget(detail);
    auto* head = new QHBoxLayout;
    head->addWidget(LCaption, 1);
    head->addWidget(BHelp);
    auto* body = new QHBoxLayout;
    body->addWidget(Grid);
    body->addWidget(SBDetail, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    // The frame stays hidden until Start has loaded an employee.
    hide();
}

// Call this before Start: it gives QAuto its connection and sets RO, which the menu, the double
// click and the change methods go by.
void TFrMedw_Auto::Init(bool ReadOnly) {
    RO = ReadOnly;
    if (FData) QAuto->SetConnection(&FData->DBConnection);
    Grid->setContextMenuPolicy(RO ? Qt::NoContextMenu : Qt::CustomContextMenu);
    // A read-only list: the bound fields take no typing.
    QAuto->SetReadOnly(RO);
    const QString bg = RO ? AutoBackground(kReadOnlyColour) : QStringLiteral("background-color: white;");
    EKenteken->setReadOnly(RO);
    EKenteken->setStyleSheet(bg);
    for (ui::DBMemo* m : {MOmschrijving, MVerzekering}) {
        m->setReadOnly(RO);
        m->setStyleSheet(bg);
        // Only an editable memo opens the text editor on a double click.
        if (!RO) OpenTextEditorOnDoubleClick(m, QString());
    }
    if (RO) LCaption->setText(QStringLiteral(" Autoverzekering") + QStringLiteral(" (alleen lezen)"));
    hide();
}

// Shows the records of employee Id. The number is stored first because Load uses it as the query's
// parameter, and show comes last, so a failure on the way does not bring a hidden frame into view.
void TFrMedw_Auto::Start(int Id) {
    medwrec::Guard(QStringLiteral("TFrMedw_Auto.Start"), [&] {
        MedwId = Id;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        MwNaam = FCvsComProc->GetMedwName(MedwId);
        Load();
        show();
    });
}

// Leaving the frame saves what was typed in the detail panel, then closes the list. Hiding is done
// outside the guard, so it happens even when the saving fails.
void TFrMedw_Auto::Stop() {
    hide();
    medwrec::Guard(QStringLiteral("TFrMedw_Auto.Stop"), [&] {
        if (QAuto->Active() && QAuto->InEditMode()) {
            // A read-only frame must not write, so an edit that is somehow open is dropped.
            if (RO)
                QAuto->Cancel();
            else
                QAuto->Post();
        }
        QAuto->Close();
    });
}

// Reads the list again and puts the cursor back. LocateId goes before RecNo; with both 0 the
// cursor stays where opening the query leaves it. After deleting row 2 of 4, RecNo 2 lands on the
// row that used to be third.
void TFrMedw_Auto::Load(int RecNo, int LocateId) {
    // A change typed in the detail panel is saved before the list is read again.
    if (QAuto->Active() && QAuto->InEditMode()) QAuto->Post();
    medwrec::Open(*QAuto, kAutoListSql, {{QStringLiteral("Id"), MedwId}});
    if (LocateId)
        QAuto->Locate(QStringLiteral("Ident"), LocateId);
    else if (RecNo > 0 && !QAuto->IsEmpty())
        QAuto->SetRecNo(RecNo);  // clamped: the deleted last one leaves the cursor on the new last
    // Without a row there is nothing for the bound fields to show or change, so the panel is
    // hidden.
    SBDetail->setVisible(!QAuto->IsEmpty());
}

// Adds a record through the dialog and reloads the list. RO is tested here as well as in the menu
// policy, so no other caller can add to a read-only list.
void TFrMedw_Auto::Toevoegen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Auto.Toevoegen"), [&] {
        // Saves a change typed in the detail panel before the cursor moves to the new row.
        if (QAuto->InEditMode()) QAuto->Post();
        EditAuto().Insert(*QAuto, MedwId);
        // Taken before Load, which opens the query anew. An empty list, as after cancelling the
        // first record, gives 0 and Load then looks for no row.
        const int id = QAuto->IsEmpty() ? 0 : QAuto->FieldByName(QStringLiteral("Ident")).AsInteger();
        Load(0, id);
    });
}

void TFrMedw_Auto::Wijzigen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Auto.Wijzigen"), [&] {
        if (!QAuto->Active() || QAuto->IsEmpty()) return;
        if (QAuto->InEditMode()) QAuto->Post();
        // The row is found again by Ident and not by its position, because a changed Datum can
        // move it in the newest-first order.
        const int id = QAuto->FieldByName(QStringLiteral("Ident")).AsInteger();
        EditAuto().Edit(*QAuto);
        Load(0, id);
    });
}

void TFrMedw_Auto::Verwijderen() {
    if (RO) return;
    medwrec::Guard(QStringLiteral("TFrMedw_Auto.Verwijderen"), [&] {
        if (!QAuto->Active() || QAuto->IsEmpty()) return;
        // The pending change is saved first, so the question below names the date as stored.
        if (QAuto->InEditMode()) QAuto->Post();
        const QString q = QStringLiteral("Autoverzekering van datum \"%1\" verwijderen?")
                              .arg(medwrec::Dmy(QAuto->FieldByName(QStringLiteral("Datum")).AsDate()));
        if (!editdlg::AskDelete(q)) return;
        // The position is kept, not the Ident, as the row with that Ident is about to go.
        const int recNo = QAuto->RecNo();
        // The delete goes to the database directly and not through QAuto, so the list shows it
        // only after Load. A false result becomes an exception, which skips that reload and hands
        // the failure to the guard.
        if (!FData->WriteQuery(QStringLiteral("delete from medew_auto where Ident=:Id"),
                               {{QStringLiteral("Id"), QAuto->FieldByName(QStringLiteral("Ident")).Value()}}))
            throw std::runtime_error("the car insurance record was not deleted");
        Load(recNo);
    });
}
