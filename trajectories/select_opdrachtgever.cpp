// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#include "trajectories/select_opdrachtgever.h"

#include "core/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectOpdrachtgever* FSelectOpdrachtgever = nullptr;

TFSelectOpdrachtgever::TFSelectOpdrachtgever(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FSelectOpdrachtgever"));
    setWindowTitle(QStringLiteral("Selecteer opdrachtgever"));
    resize(640, 420);
    QOpdr = new db::Query(this);
    DS.SetDataSet(QOpdr);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 120);
    DBGrid1->AddColumn(QStringLiteral("GemCode"), QStringLiteral("Gemeentecode"), 90);
    DBGrid1->AddColumn(QStringLiteral("Contact"), QStringLiteral("Contact"), 120);
    DBGrid1->AddColumn(QStringLiteral("Ident"), QStringLiteral("Nr."), 50, Qt::AlignRight);
    SetWantsReturn(DBGrid1);

    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);
}

TFSelectOpdrachtgever::~TFSelectOpdrachtgever() {
    DS.SetDataSet(nullptr);
    if (FSelectOpdrachtgever == this) FSelectOpdrachtgever = nullptr;
}

int TFSelectOpdrachtgever::Select() {
    Accept = false;
    if (!FData) return 0;
    QOpdr->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QOpdr, QStringLiteral("select * from opdrachtgevers where Active = true order by Naam, Ident"));
    ShowModal();
    int id = 0;
    if (Accept && QOpdr->Active() && !QOpdr->IsEmpty()) id = QOpdr->FieldByName(QStringLiteral("Ident")).AsInteger();
    QOpdr->Close();
    return id;
}
