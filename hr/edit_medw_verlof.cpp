// TFEditMedwVerlof: the leave categories of an employee's year, in select mode.
#include "hr/edit_medw_verlof.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Modal picker of one leave category. SelectVerlof stores the employee and calls LoadList, which
// adds the missing budget rows of the chosen year and reads the categories with their hours into
// QCat; the grid shows that query through DSCat. Picking another year runs LoadList again for the
// same employee. The row QCat stands on when the dialog closes is the choice, so it is read before
// the query is closed. One form is reused for later calls and keeps the year picked last.
TFEditMedwVerlof* FEditMedwVerlof = nullptr;

TFEditMedwVerlof& EditMedwVerlof() {
    if (!FEditMedwVerlof) FEditMedwVerlof = new TFEditMedwVerlof;
    return *FEditMedwVerlof;
}

TFEditMedwVerlof::TFEditMedwVerlof(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditMedwVerlof"));
    setWindowTitle(QStringLiteral("Verlof / Ziekte / Overwerk"));
    setWindowFlag(Qt::Tool);
    resize(480, 420);
    QCat = new db::Query(this);
    DSCat.SetDataSet(QCat);
    CBJaar = new QComboBox(this);
    CBJaar->setObjectName(QStringLiteral("CBJaar"));
    // Next year first, down to ten years back; the present year at the start.
    const int year = QDate::currentDate().year();
    for (int y = year + 1; y >= year - 10; --y) CBJaar->addItem(QString::number(y), y);
    // The list starts with next year, so index 1 is the present one: in 2024 it runs 2025, 2024
    // down to 2014.
    CBJaar->setCurrentIndex(1);
    // activated comes only from a choice by the user, so setting the index above runs no query
    // before an employee is known.
    connect(CBJaar, &QComboBox::activated, this, [this](int) { LoadList(); });
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSCat);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(QStringLiteral("Cat"), QStringLiteral("Categorie"), 220);
    DBGrid1->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Vrijgegeven"), 80, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("VastStr"), QStringLiteral("Budget"), 80, Qt::AlignRight);
    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), this));
    top->addWidget(CBJaar);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
}

TFEditMedwVerlof::~TFEditMedwVerlof() {
    // DSCat is a member and goes before the base class deletes the child QCat, so the two are
    // parted first.
    DSCat.SetDataSet(nullptr);
    if (FEditMedwVerlof == this) FEditMedwVerlof = nullptr;
}

int TFEditMedwVerlof::Jaar() const { return CBJaar->currentData().toInt(); }

// Adds only what is missing: with 8 categories and 5 rows present, 3 are inserted. The "ignore"
// lets a row that another session adds in the meantime pass without an error.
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
    FillInMedwCat(MedwId, Jaar());
    QCat->SetConnection(&FData->DBConnection);
    // Employee and year are tested in the join, not in the where, so a category without a budget
    // row stays listed and coalesce gives it 0 hours. NoBudget blanks the released hours; the
    // budget shows only where Vrijgeven is set.
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, c.Nr, c.VerlofType, c.NoBudget, c.Vrijgeven, "
                                 "if(c.NoBudget<>0, '', %1) UrenStr, if(c.Vrijgeven<>0, %2, '') VastStr "
                                 "from enum_verlof c left join medew_verlof v on v.VerlofCat_Id=c.Ident and "
                                 "v.Medew_Id=:M and v.Jaar=:J where c.Deleted=0 order by c.Nr, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(v.UrenVast, 0)"))),
                  {{QStringLiteral("M"), MedwId}, {QStringLiteral("J"), Jaar()}});
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(QStringLiteral("Verlof / Ziekte / Overwerk: ") + FCvsComProc->GetMedwName(MedwId));
}

int TFEditMedwVerlof::SelectVerlof(int medwId, int& VerlofType) {
    // The form is reused, so an earlier acceptance must not count for this call.
    Accept = false;
    VerlofType = 0;
    MedwId = medwId;
    LoadList();
    ShowModal();
    int id = 0;
    if (Accept && QCat->Active() && !QCat->IsEmpty()) {
        id = QCat->FieldByName(QStringLiteral("Ident")).AsInteger();
        VerlofType = QCat->FieldByName(QStringLiteral("VerlofType")).AsInteger();
    }
    QCat->Close();
    return id;
}
