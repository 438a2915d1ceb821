// TFEditMedwVerlof: the leave categories of an employee's year; TFEditVerlofUren: one budget row.
#include "hr/leave/edit_medw_verlof.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "hr/leave/leave_clock.h"
#include "hr/leave/long_text.h"
#include "hr/leave/year_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the leave categories of one employee for the year chosen in CBJaar, either to change the
// hours per category or to pick one category. Edit and SelectVerlof choose between the two through
// ReadOnly, then call LoadList, which creates absent medew_verlof rows and fills QCat for the
// grid. QCat is a joined list and is not edited itself: WijzigUren opens a second query on the one
// budget row, hands it to TFEditVerlofUren and rereads the list afterwards. Both forms are single
// instances that are reused, so each call sets the mode, the employee and Accept again before the
// window is shown.
TFEditMedwVerlof* FEditMedwVerlof = nullptr;
TFEditVerlofUren* FEditVerlofUren = nullptr;

// Builds the form at the first call and returns the same one afterwards. The destructor clears the
// pointer, so a call after destruction builds a new form.
TFEditMedwVerlof& EditMedwVerlof() {
    if (!FEditMedwVerlof) FEditMedwVerlof = new TFEditMedwVerlof;
    return *FEditMedwVerlof;
}

TFEditVerlofUren& EditVerlofUren() {
    if (!FEditVerlofUren) FEditVerlofUren = new TFEditVerlofUren;
    return *FEditVerlofUren;
}

TFEditMedwVerlof::TFEditMedwVerlof(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditMedwVerlof"));
    setWindowTitle(QStringLiteral("Verlof / Ziekte / Overwerk"));
    setWindowFlag(Qt::Tool);
    resize(480, 420);
    QCat = new db::Query(this);
    DSCat.SetDataSet(QCat);
    // The callback takes no arguments because LoadList reads the employee from MedwId and the year
    // from the combo box each time it runs.
    const leave::YearList parts = leave::MakeYearList(this, &DSCat, [this] { LoadList(); });
    CBJaar = parts.CBJaar;
    DBGrid1 = parts.DBGrid1;
    DBGrid1->AddColumn(QStringLiteral("Cat"), QStringLiteral("Categorie"), 220);
    // UrenStr and VastStr are texts calculated by the query in LoadList, not columns of
    // medew_verlof, so they change only when QCat is read again.
    DBGrid1->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Vrijgegeven"), 80, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("VastStr"), QStringLiteral("Budget"), 80, Qt::AlignRight);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MIWijzig = PopupMenu1->addAction(QStringLiteral("Toegewezen uren wijzigen"), this, [this] { WijzigUren(); });
    MIWijzig->setObjectName(QStringLiteral("MIWijzig"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (ReadOnly || !QCat->Active() || QCat->IsEmpty()) return;
        // WijzigUren tests NoBudget as well, because a double click reaches it without passing
        // through this menu.
        MIWijzig->setVisible(QCat->FieldByName(QStringLiteral("NoBudget")).AsInteger() == 0);
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!ReadOnly) WijzigUren();
    });
    // ButtonRow fills in BOK and BNOK, so it has to run before the two buttons are registered
    // below. Edit and SelectVerlof replace the button text on each call.
    leave::LayOutYearList(this, parts, editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Selecteer")));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
}

TFEditMedwVerlof::~TFEditMedwVerlof() {
    // DSCat is a member and is gone before the base class deletes the child QCat, so the two are
    // separated while both still exist.
    DSCat.SetDataSet(nullptr);
    if (FEditMedwVerlof == this) FEditMedwVerlof = nullptr;
}

// Gives 0 when the combo box has no current item.
int TFEditMedwVerlof::Jaar() const { return CBJaar->currentData().toInt(); }

// Inserts rows only for categories that have none yet, so it can run at each load without touching
// stored hours. With 8 categories of which 6 have a row for the year, 2 rows are added. Should
// another workstation add one of them in between, "insert ignore" skips that row instead of
// failing the whole statement.
void TFEditMedwVerlof::FillInMedwCat(int MedwId, int Jaar) {
    if (!FData) return;
    // The unique key keeps one row per employee, category and year.
    FData->WriteQuery(QStringLiteral("insert ignore into medew_verlof (Medew_Id, VerlofCat_Id, Jaar) "
                                     "select :M, c.Ident, :J from enum_verlof c where not exists (select 1 from "
                                     "medew_verlof v where v.Medew_Id=:M and v.VerlofCat_Id=c.Ident and v.Jaar=:J)"),
                      {{QStringLiteral("M"), MedwId}, {QStringLiteral("J"), Jaar}});
}

void TFEditMedwVerlof::LoadList() {
    if (!FData) return;
    // Has to come before the select: WijzigUren edits an existing row and makes none itself. It
    // also runs in select mode, so merely looking at a year creates its rows.
    FillInMedwCat(MedwId, Jaar());
    QCat->SetConnection(&FData->DBConnection);
    // Employee and year stand in the join condition, not in the where clause, so that a category
    // without a row is still listed, with 0 hours. A NoBudget category shows no released hours,
    // and the budget is shown only where Vrijgeven is set: with NoBudget 0 and Vrijgeven 0 the
    // first column has hours and the second is empty. The %1 and %2 places take SQL expressions,
    // while the employee and year are bound as parameters.
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, c.Nr, c.VerlofType, c.NoBudget, c.Vrijgeven, v.Ident MvId, "
                                 "if(c.NoBudget<>0, '', %1) UrenStr, if(c.Vrijgeven<>0, %2, '') VastStr "
                                 "from enum_verlof c left join medew_verlof v on v.VerlofCat_Id=c.Ident and "
                                 "v.Medew_Id=:M and v.Jaar=:J where c.Deleted=0 order by c.Nr, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.UrenVast, 0)"))),
                  {{QStringLiteral("M"), MedwId}, {QStringLiteral("J"), Jaar()}});
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(QStringLiteral("Verlof / Ziekte / Overwerk: ") + FCvsComProc->GetMedwName(MedwId));
}

void TFEditMedwVerlof::WijzigUren() {
    if (ReadOnly || !FData || !QCat->Active() || QCat->IsEmpty()) return;
    if (QCat->FieldByName(QStringLiteral("NoBudget")).AsInteger() != 0) return;
    // The key and the release flag are taken before the refresh, so they belong to the row the
    // user chose even if rereading moves the cursor.
    const QVariant cat = QCat->FieldByName(QStringLiteral("Ident")).Value();
    const bool vrijgeven = QCat->FieldByName(QStringLiteral("Vrijgeven")).AsInteger() == 1;
    TFData::ReFresh(*QCat);
    QCat->Locate(QStringLiteral("Ident"), cat);
    // A separate query on the single table, so that the row can be posted to medew_verlof.
    // Employee, category and year together select at most one row; if there is none,
    // TFEditVerlofUren::Edit returns false without opening.
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("medew_verlof"));
    if (FData->SetSQL(q,
                      QStringLiteral("select * from medew_verlof where Medew_Id=:M and VerlofCat_Id=:C and Jaar=:J"),
                      {{QStringLiteral("M"), MedwId}, {QStringLiteral("C"), cat}, {QStringLiteral("J"), Jaar()}}))
        EditVerlofUren().Edit(q, QStringLiteral("Toegewezen uren"), Jaar(), vrijgeven);
    // Read again after a cancel too; after a save this is what brings the new hours into the
    // calculated columns.
    TFData::ReFresh(*QCat);
    QCat->Locate(QStringLiteral("Ident"), cat);
}

bool TFEditMedwVerlof::Edit(int medwId) {
    // The form is reused, so an Accept left from an earlier call must not count as the answer to
    // this one.
    Accept = false;
    ReadOnly = false;
    MedwId = medwId;
    BOK->setText(QStringLiteral("Sluiten"));
    BNOK->hide();
    LoadList();
    ShowModal();
    QCat->Close();
    return Accept;
}

int TFEditMedwVerlof::SelectVerlof(int medwId, int& VerlofType) {
    Accept = false;
    // Blocks the context menu and the double click, so that the list can only be chosen from.
    ReadOnly = true;
    VerlofType = 0;
    MedwId = medwId;
    BOK->setText(QStringLiteral("Selecteer"));
    BNOK->show();
    LoadList();
    ShowModal();
    int id = 0;
    // The choice is the current row of the list, so it must be read before QCat is closed.
    if (Accept && QCat->Active() && !QCat->IsEmpty()) {
        id = QCat->FieldByName(QStringLiteral("Ident")).AsInteger();
        VerlofType = QCat->FieldByName(QStringLiteral("VerlofType")).AsInteger();
    }
    QCat->Close();
    return id;
}

// --- TFEditVerlofUren ----------------------------------------------------------------------------

TFEditVerlofUren::TFEditVerlofUren(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditVerlofUren"));
    setWindowFlag(Qt::Tool);
    eUren = new TFrEditTime(this);
    eUren->setObjectName(QStringLiteral("eUren"));
    eUren->SetSign(true);
    // The budget field and its label share one panel, so Edit can show or hide them together.
    PBudget = new QWidget(this);
    PBudget->setObjectName(QStringLiteral("PBudget"));
    eBudget = new TFrEditTime(PBudget);
    eBudget->setObjectName(QStringLiteral("eBudget"));
    eBudget->SetSign(true);
    auto* budget = new QFormLayout(PBudget);
    budget->setContentsMargins(0, 0, 0, 0);
    budget->addRow(QStringLiteral("Jaarbudget:"), eBudget);
    MOmschrijving = new ui::DBMemo(this);
    MOmschrijving->setObjectName(QStringLiteral("MOmschrijving"));
    // The description is bound to the row through DS. The two time fields are not: Edit copies
    // their values in and out.
    leave::SetUpDescription(MOmschrijving, &DS, QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Vrijgegeven uren:"), eUren);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PBudget);
    layout->addWidget(MOmschrijving);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(eUren);
}

// Compares in hours, where one minute is 1/60, and the 1e-9 absorbs rounding in the fractions.
// With a budget of 8:00, 8:00 passes and 8:01 is refused. After a refusal the released hours are
// set to the budget and the dialog stays open. Without Vrijgeven there is no limit, as the budget
// is not shown.
bool TFEditVerlofUren::CanAccept() {
    // Released hours may reach the budget, not a minute beyond it.
    if (Vrijgeven && eUren->GetTime() >= eBudget->GetTime() + 1.0 / 60 - 1e-9) {
        FMess->Message(QStringLiteral("Vrijgegeven uren mogen niet hoger zijn dan het jaarbudget"), 3);
        eUren->SetTime(eBudget->GetTime());
        return false;
    }
    return true;
}

bool TFEditVerlofUren::Edit(db::Dataset& Q, const QString& Titel, int Jaar, bool vrijgeven) {
    (void)Jaar;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Vrijgeven = vrijgeven;
    setWindowTitle(Titel);
    PBudget->setVisible(Vrijgeven);
    return editdlg::EditRow(DS, Q, [&] {
        eUren->SetTime(Q.FieldByName(QStringLiteral("Uren")).AsFloat());
        // Filled even when the panel is hidden, because UrenVast is written back from this field
        // on acceptance; otherwise the value of an earlier row would be stored.
        eBudget->SetTime(Q.FieldByName(QStringLiteral("UrenVast")).AsFloat());
        Accept = false;
        ShowModal();
        if (Accept) {
            Q.FieldByName(QStringLiteral("Uren")).SetAsFloat(eUren->GetTime());
            Q.FieldByName(QStringLiteral("UrenVast")).SetAsFloat(eBudget->GetTime());
            // A refused write is told and undone: not accepted.
            return editdlg::Save(Q);
        }
        return false;
    });
}
