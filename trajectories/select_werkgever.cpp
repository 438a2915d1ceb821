// TFSelectWerkgever: the modal picker of an active employer.
#include "trajectories/select_werkgever.h"

#include "core/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectWerkgever* FSelectWerkgever = nullptr;

TFSelectWerkgever::TFSelectWerkgever(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FSelectWerkgever"));
    setWindowTitle(QStringLiteral("Selecteer werkgever"));
    resize(760, 480);
    QWerkg = new db::Query(this);
    DS.SetDataSet(QWerkg);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 180);
    DBGrid1->AddColumn(QStringLiteral("Beschrijving"), QStringLiteral("Soort bedrijf"), 120);
    DBGrid1->AddColumn(QStringLiteral("Adres"), QStringLiteral("Adres"), 140);
    DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 100);
    DBGrid1->AddColumn(QStringLiteral("PostCode"), QStringLiteral("Postcode"), 70);
    DBGrid1->AddColumn(QStringLiteral("Tel"), QStringLiteral("Telefoon"), 90);
    DBGrid1->AddColumn(QStringLiteral("Manager"), QStringLiteral("Manager"), 110);
    DBGrid1->AddColumn(QStringLiteral("eMail"), QStringLiteral("eMail"), 140);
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

TFSelectWerkgever::~TFSelectWerkgever() {
    DS.SetDataSet(nullptr);
    if (FSelectWerkgever == this) FSelectWerkgever = nullptr;
}

int TFSelectWerkgever::Select() {
    Accept = false;
    if (!FData) return 0;
    QWerkg->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QWerkg, QStringLiteral("select * from werkgevers where Active=true order by Naam, Ident"));
    ShowModal();
    int id = 0;
    if (Accept && QWerkg->Active() && !QWerkg->IsEmpty()) id = QWerkg->FieldByName(QStringLiteral("Ident")).AsInteger();
    QWerkg->Close();
    // Pick lists elsewhere show a changed list of employers.
    if (FData->QWerkg && FData->QWerkg->Active()) TFData::ReFresh(*FData->QWerkg);
    return id;
}
