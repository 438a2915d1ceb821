// TFConSignFact: signing, printing and fill-in forms of a client's contract invoices of hours.
#include "invoicing/con_sign_fact.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "documents/library/form_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one client's contract invoices of hours in a grid and offers to sign, print or merge the
// current one into a form. Sign stores the client, connects both queries and lets OpenList fill
// QFact before the window opens; the menu actions then work on the row where QFact stands. QFact
// only feeds the list, while Query is a scratch query loaded afresh at each use: the invoice row
// for signing, the invoice lines for printing. After signing, OpenList runs again so that the grid
// shows the stored state.
TFConSignFact* FConSignFact = nullptr;

namespace {

const QString kSignIdent = QStringLiteral("Ident");

}  // namespace

TFConSignFact::TFConSignFact(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FConSignFact"));
    setWindowTitle(QStringLiteral("Factuur ondertekenen"));
    resize(760, 420);
    QFact = new db::Query(this);
    QFact->setObjectName(QStringLiteral("QFact"));
    QFact->SetKeyFields(kSignIdent);
    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    // Signing works on the row loaded in Query, so its changes go to factuur by Ident.
    Query->SetUpdateTable(QStringLiteral("factuur"));
    Query->SetKeyFields(kSignIdent);
    DSFact.SetDataSet(QFact);
    FactGrid = new ui::DBGrid(this);
    FactGrid->setObjectName(QStringLiteral("FactGrid"));
    FactGrid->SetDataSource(&DSFact);
    FactGrid->AddColumn(QStringLiteral("FactDate"), QStringLiteral("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    FactGrid->AddColumn(QStringLiteral("FactNum"), QStringLiteral("Factuurnr."), 120);
    FactGrid->AddColumn(QStringLiteral("StrSigned"), QStringLiteral("Ondertekend"), 80, Qt::AlignCenter);
    FactGrid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 200);
    FactGrid->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Betreft"), 220);
    FactGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Ondertekenen1 = PopupMenu->addAction(QStringLiteral("Factuur ondertekenen"), this, [this] { Ondertekenen(); });
    Ondertekenen1->setObjectName(QStringLiteral("Ondertekenen1"));
    Printen1 = PopupMenu->addAction(QStringLiteral("Factuur printen"), this, [this] { Printen(); });
    Printen1->setObjectName(QStringLiteral("Printen1"));
    Formulier1 = PopupMenu->addAction(QStringLiteral("Factuur formulier invullen"), this, [this] { Formulier(); });
    Formulier1->setObjectName(QStringLiteral("Formulier1"));
    // Decided each time the menu opens: PrintFact may be set after this window was built, and the
    // list may be empty.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        const bool rows = QFact->Active() && !QFact->IsEmpty();
        Printen1->setVisible(bool(PrintFact));
        for (QAction* a : {Ondertekenen1, Printen1, Formulier1}) a->setEnabled(rows);
    });
    FactGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FactGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(FactGrid->viewport()->mapToGlobal(pos)); });
    // Printen checks PrintFact and the current row itself, so a double click does nothing when
    // either is missing.
    connect(FactGrid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Printen(); });

    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    connect(BClose, &QPushButton::clicked, this, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FactGrid, 1);
    layout->addLayout(buttons);
}

// Reads the list for ClientId and keeps the current invoice current when the list was open
// already. A client without invoices still gives true; a refused statement or a query left closed
// gives false.
bool TFConSignFact::OpenList() {
    if (!FData) return false;
    const int current = QFact->Active() && !QFact->IsEmpty() ? QFact->FieldByName(kSignIdent).AsInteger() : 0;
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("f.Regio_Id")) : QString();
    // The failure count is compared because an empty result must not pass for a failed read.
    const int fails = FData->FailCount();
    // Invoices of hours only: a monthly or one-off amount links no registration.
    FData->SetSQL(*QFact,
                  QStringLiteral("select f.Ident, f.FactDate, f.FactNum, f.Naam, f.Omschrijving, f.Client_Id, f.Product, "
                                 "f.Signed, if(f.Signed = 1, 'Ja', '') StrSigned from factuur f "
                                 "where exists (select 1 from factreg r where r.Fact_Id = f.Ident) and exists "
                                 "(select 1 from fact_log fl join logboek l on l.Ident = fl.Log_Id where fl.Fact_Id = f.Ident "
                                 "and l.Product = 1 and l.Client_Id = :C)") +
                      regio + QStringLiteral(" order by f.FactDate desc, f.Ident desc"),
                  {{QStringLiteral("C"), ClientId}});
    // Reopening the query loses the position; the Ident noted before the read finds the invoice
    // again.
    if (current) QFact->Locate(kSignIdent, current);
    return FData->FailCount() == fails && QFact->Active();
}

void TFConSignFact::Sign(int Client) {
    ClientId = Client;
    if (!FData) return;
    QFact->SetConnection(&FData->DBConnection);
    Query->SetConnection(&FData->DBConnection);
    // Closed first, so that OpenList finds no current row of the previous client to go back to.
    QFact->Close();
    if (!OpenList()) return;
    if (QFact->IsEmpty()) {
        FMess->Message(kNone, 2);
        QFact->Close();
        return;
    }
    ShowModal();
    QFact->Close();
}

// The list holds only some columns, so the whole row is read into Query and handed over for
// signing. A row deleted meanwhile ends it here.
void TFConSignFact::Ondertekenen() {
    if (!FData || !QFact->Active() || QFact->IsEmpty()) return;
    FData->SetSQL(*Query, QStringLiteral("select * from factuur where Ident = :I"),
                  {{QStringLiteral("I"), QFact->FieldByName(kSignIdent).AsInteger()}});
    if (!Query->Active() || Query->IsEmpty()) return;
    TFEditFactuur::Instance()->Sign(*Query);
    OpenList();
}

// The head goes in a local query, since head and lines must be open together for PrintFact. An
// invoice that vanished or has no lines is not printed.
void TFConSignFact::Printen() {
    if (!PrintFact || !FData || !QFact->Active() || QFact->IsEmpty()) return;
    const int id = QFact->FieldByName(kSignIdent).AsInteger();
    db::Query head(&FData->DBConnection);
    FData->SetSQL(head, QStringLiteral("select * from factuur where Ident = :I"), {{QStringLiteral("I"), id}});
    FData->SetSQL(*Query, QStringLiteral("select * from factreg where Fact_Id = :I order by VlgNr"), {{QStringLiteral("I"), id}});
    if (!head.Active() || head.IsEmpty() || !Query->Active() || Query->IsEmpty()) return;
    PrintFact(head, *Query);
}

void TFConSignFact::Formulier() {
    if (!QFact->Active() || QFact->IsEmpty()) return;
    TTagInfo info;
    TFFormGen::ClearTagInfo(info);
    info.FormType = 14;
    info.SourceId = QFact->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = QFact->FieldByName(QStringLiteral("Product")).AsInteger();
    // TrajectId carries the invoice's own Ident here, not its Traject_Id.
    info.TrajectId = QFact->FieldByName(kSignIdent).AsInteger();
    FormGen().FillinForm(info);
}
