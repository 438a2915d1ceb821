// TFrFacturen: the open invoices or the history, with the current invoice's head and lines.
#include "invoicing/fr_facturen.h"

#include "invoicing/edit_fact_reg.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_afboeken.h"
#include "invoicing/fact_doc_items.h"
#include "invoicing/ubl_fact.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString kFrFactIdent = QStringLiteral("Ident");

QLabel* FrFactValue(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* FrFactAmount(QWidget* parent, const char* name) {
    QLabel* l = FrFactValue(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    return l;
}

}  // namespace

TFrFacturen::TFrFacturen(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrFacturen"));
    QFact = new db::Query(this);
    QFact->setObjectName(QStringLiteral("QFact"));
    QFact->SetUpdateTable(QStringLiteral("factuur"));
    QFact->SetKeyFields(kFrFactIdent);
    QReg = new db::Query(this);
    QReg->setObjectName(QStringLiteral("QReg"));
    QReg->SetUpdateTable(QStringLiteral("factreg"));
    QReg->SetKeyFields(kFrFactIdent);
    QReg->SetMasterSource(QFact, kFrFactIdent, QStringLiteral("Fact_Id"));
    DSFact.SetDataSet(QFact);
    DSReg.SetDataSet(QReg);

    LCaption = new QLabel(this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    FactGrid = new ui::DBGrid(this);
    FactGrid->setObjectName(QStringLiteral("FactGrid"));
    FactGrid->SetDataSource(&DSFact);
    FactGrid->AddColumn(QStringLiteral("StrVerstuurd"), QStringLiteral("Verstuurd"), 70, Qt::AlignCenter);
    FactGrid->AddColumn(QStringLiteral("FactNum"), QStringLiteral("Factuurnr."), 130);
    FactGrid->AddColumn(QStringLiteral("FactDate"), QStringLiteral("Datum"), 90);
    FactGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 220);
    FactGrid->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Ondertekend"), 80, Qt::AlignCenter);
    FactGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::Form::SetWantsReturn(FactGrid);

    RegGrid = new ui::DBGrid(this);
    RegGrid->setObjectName(QStringLiteral("RegGrid"));
    RegGrid->SetDataSource(&DSReg);
    RegGrid->AddColumn(QStringLiteral("VlgNr"), QStringLiteral("Nr"), 40, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("Aantal"), QStringLiteral("Aantal"), 70, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("Prijs"), QStringLiteral("Prijs"), 90, Qt::AlignRight);
    RegGrid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 300);
    RegGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    LNaam = FrFactValue(this, "LNaam");
    LFactNum = FrFactValue(this, "LFactNum");
    LDatum = FrFactValue(this, "LDatum");
    LBetreft = FrFactValue(this, "LBetreft");
    LBedragIncl = FrFactAmount(this, "LBedragIncl");
    LBedragEx = FrFactAmount(this, "LBedragEx");
    LBTW = FrFactAmount(this, "LBTW");

    auto* head = new QGridLayout;
    int row = 0;
    for (auto [caption, value] : {std::pair<const char*, QLabel*>{"Opdrachtgever:", LNaam}, {"Factuurnr.:", LFactNum},
                                  {"Datum:", LDatum}, {"Betreft:", LBetreft}}) {
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        head->addWidget(value, row++, 1, 1, 3);
    }
    int col = 0;
    for (auto [caption, value] : {std::pair<const char*, QLabel*>{"Bedrag incl.:", LBedragIncl}, {"Bedrag excl.:", LBedragEx},
                                  {"BTW:", LBTW}}) {
        auto* box = new QHBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(caption), this));
        box->addWidget(value);
        head->addLayout(box, row, col++);
    }
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addLayout(head);
    rightLayout->addWidget(RegGrid, 1);
    auto* split = new QSplitter(this);
    split->addWidget(FactGrid);
    split->addWidget(right);
    // The list shows its columns whole; the head and lines take the rest.
    FactGrid->setMinimumWidth(340);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LCaption);
    layout->addWidget(split, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FactToevoegen1 = PopupMenu->addAction(QStringLiteral("Factuur toevoegen"), this, [this] { FactToevoegen(); });
    FactWijzigen1 = PopupMenu->addAction(QStringLiteral("Factuur wijzigen"), this, [this] { FactWijzigen(); });
    FactTerugboeken1 = PopupMenu->addAction(QStringLiteral("Factuur terugboeken"), this, [this] { FactTerugboeken(); });
    FactVerwijderen1 = PopupMenu->addAction(QStringLiteral("Factuur verwijderen"), this, [this] { FactVerwijderen(); });
    PopupMenu->addSeparator();
    FactOndertekenen1 = PopupMenu->addAction(QStringLiteral("Factuur laten ondertekenen"), this, [this] { FactOndertekenen(); });
    FactAfboeken1 = PopupMenu->addAction(QStringLiteral("Factuur afboeken"), this, [this] { FactAfboeken(); });
    FactUBLSep = PopupMenu->addSeparator();
    FactUBL1 = PopupMenu->addAction(QStringLiteral("Factuur opslaan in UBL formaat"), this, [this] { FactUBL(); });
    FactUBL1->setObjectName(QStringLiteral("FactUBL1"));
    for (auto [a, name] : {std::pair<QAction*, const char*>{FactToevoegen1, "FactToevoegen1"}, {FactWijzigen1, "FactWijzigen1"},
                           {FactTerugboeken1, "FactTerugboeken1"}, {FactVerwijderen1, "FactVerwijderen1"},
                           {FactOndertekenen1, "FactOndertekenen1"}, {FactAfboeken1, "FactAfboeken1"}})
        a->setObjectName(QLatin1String(name));
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        const bool rows = QFact->Active() && !QFact->IsEmpty();
        FactToevoegen1->setVisible(!History);
        FactWijzigen1->setVisible(!History);
        FactTerugboeken1->setVisible(History);
        // Signing is asked for contract invoices.
        FactOndertekenen1->setVisible(!History && rows && QFact->FieldByName(QStringLiteral("Product")).AsInteger() == 1);
        FactAfboeken1->setVisible(!History);
        for (QAction* a : {FactWijzigen1, FactTerugboeken1, FactVerwijderen1, FactAfboeken1}) a->setEnabled(rows);
        FactUBLSep->setVisible(!History);
        FactUBL1->setVisible(!History);
        FactUBL1->setEnabled(rows);
    });
    FactGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FactGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(FactGrid->viewport()->mapToGlobal(pos)); });
    connect(FactGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!History) FactWijzigen();
    });

    PopupMenuReg = new QMenu(this);
    PopupMenuReg->setObjectName(QStringLiteral("PopupMenuReg"));
    RegToevoegen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel toevoegen"), this, [this] { RegToevoegen(); });
    RegWijzigen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel wijzigen"), this, [this] { RegWijzigen(); });
    RegVerwijderen1 = PopupMenuReg->addAction(QStringLiteral("Factuurregel verwijderen"), this, [this] { RegVerwijderen(); });
    for (auto [a, name] : {std::pair<QAction*, const char*>{RegToevoegen1, "RegToevoegen1"}, {RegWijzigen1, "RegWijzigen1"},
                           {RegVerwijderen1, "RegVerwijderen1"}})
        a->setObjectName(QLatin1String(name));
    connect(PopupMenuReg, &QMenu::aboutToShow, this, [this] {
        RegToevoegen1->setEnabled(QFact->Active() && !QFact->IsEmpty());
        const bool lines = QReg->Active() && !QReg->IsEmpty();
        RegWijzigen1->setEnabled(lines);
        RegVerwijderen1->setEnabled(lines);
    });
    RegGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RegGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!History) PopupMenuReg->popup(RegGrid->viewport()->mapToGlobal(pos));
    });
    connect(RegGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { RegWijzigen(); });
    connect(&DSFact, &db::DataSource::rowChanged, this, [this](int) { ShowHead(); });
    // Print, mail and export items.
    AddFactDocItems(*this);
}

void TFrFacturen::Setup(bool Hist) {
    History = Hist;
    LCaption->setText(History ? QStringLiteral(" Factuur historie") : QStringLiteral(" Facturen"));
}

void TFrFacturen::OnInit() {
    if (!FData) return;
    QFact->SetConnection(&FData->DBConnection);
    QReg->SetConnection(&FData->DBConnection);
}

void TFrFacturen::OnActivate(bool active) {
    if (active) Reload();
}

void TFrFacturen::Reload(int Ident) {
    if (!FData) return;
    if (Ident == 0 && QFact->Active() && !QFact->IsEmpty()) Ident = QFact->FieldByName(kFrFactIdent).AsInteger();
    // The region condition is made of the user's region ids only.
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("f.Regio_Id")) : QString();
    FData->SetSQL(*QFact,
                  QStringLiteral("select f.*, if(f.Verstuurd = 1, 'Ja', '') StrVerstuurd, if(f.Signed <> 0, 'Ja', '') StrSigned "
                                 "from factuur f where f.Betaald = :Paid") +
                      regio + QStringLiteral(" order by f.FactDate desc, f.FactNum desc"),
                  {{QStringLiteral("Paid"), History ? 1 : 0}});
    if (!QReg->Active() && QFact->Active())
        FData->SetSQL(*QReg, QStringLiteral("select * from factreg where Fact_Id = :Fact_Id order by VlgNr"));
    if (Ident != 0 && QFact->Active()) QFact->Locate(kFrFactIdent, Ident);
    ShowHead();
}

void TFrFacturen::ShowHead() {
    const bool row = QFact->Active() && !QFact->IsEmpty();
    auto text = [&](const char* column) { return row ? QFact->FieldByName(QLatin1String(column)).AsString() : QString(); };
    LNaam->setText(text("Naam"));
    LFactNum->setText(text("FactNum"));
    LDatum->setText(row ? QFact->FieldByName(QStringLiteral("FactDate")).AsDate().toString(QStringLiteral("dd-MM-yyyy")) : QString());
    LBetreft->setText(text("Omschrijving"));
    RefreshAmounts();
}

void TFrFacturen::RefreshAmounts() {
    const db::Currency ex = TFEditFactuur::BedragEx(*QReg);
    const db::Currency in = TFEditFactuur::FactBedragIn(*QFact, *QReg);
    LBedragEx->setText(ex.FormatDutch(2));
    LBTW->setText((in - ex).FormatDutch(2));
    LBedragIncl->setText(in.FormatDutch(2));
}

void TFrFacturen::FactToevoegen() {
    if (History || !QFact->Active()) return;
    TFEditFactuur::Instance()->Insert(*QFact, 99);
    RefreshAmounts();
}

void TFrFacturen::FactWijzigen() {
    if (!QFact->Active()) return;
    TFEditFactuur::Instance()->Edit(*QFact);
    ShowHead();
}

void TFrFacturen::FactVerwijderen() {
    if (!QFact->Active()) return;
    TFEditFactuur::Instance()->Delete(*QFact, *QReg);
    ShowHead();
}

void TFrFacturen::FactOndertekenen() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    TFEditFactuur::Instance()->Sign(*QFact);
    Reload();
}

void TFrFacturen::FactAfboeken() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    if (!FFactAfboeken) FFactAfboeken = new TFFactAfboeken;
    // The amount with VAT, as the invoice prints it.
    if (FFactAfboeken->Afboeken(*QFact, TFEditFactuur::FactBedragIn(*QFact, *QReg))) Reload(id);
    ShowHead();
}

void TFrFacturen::FactTerugboeken() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    if (!FFactAfboeken) FFactAfboeken = new TFFactAfboeken;
    if (FFactAfboeken->Terugboeken(*QFact)) Reload();
}

bool TFrFacturen::SignatureGuard() {
    if (!QFact->Active() || QFact->IsEmpty()) return false;
    if (QFact->FieldByName(QStringLiteral("Signed")).AsInteger() == 0) return true;
    return FMess->Message(kSignedQuestion, 3, 1) == 6;
}

void TFrFacturen::RemoveSignature() {
    if (!FData || !QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kFrFactIdent).AsInteger();
    // A changed invoice is no longer the one that was signed.
    FData->WriteQuery(QStringLiteral("update factuur set Signed = 0, SignedBy = '', Sign = null, SignDate = '2000-01-01' "
                                     "where Ident = :Id"),
                      {{QStringLiteral("Id"), id}});
    const int line = QReg->Active() && !QReg->IsEmpty() ? QReg->FieldByName(kFrFactIdent).AsInteger() : 0;
    Reload(id);
    if (line) QReg->Locate(kFrFactIdent, line);
}

void TFrFacturen::RegToevoegen() {
    if (History || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    if (FEditFactReg->Insert(*QReg)) RemoveSignature();
    RefreshAmounts();
}

void TFrFacturen::RegWijzigen() {
    if (!QReg->Active() || QReg->IsEmpty() || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    if (FEditFactReg->Edit(*QReg)) RemoveSignature();
    RefreshAmounts();
}

void TFrFacturen::RegVerwijderen() {
    if (History || !QReg->Active() || QReg->IsEmpty() || !SignatureGuard()) return;
    if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
    if (FEditFactReg->Delete(*QReg)) RemoveSignature();
    RefreshAmounts();
}

void TFrFacturen::FactUBL() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    TFUBLFact::Instance()->Genereer(QFact->FieldByName(kFrFactIdent).AsInteger());
}
