// TFSelTraject: the trajectory picker.
#include "documents/frame/sel_traject.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick one trajectory of a client from the table that belongs to a product number,
// and hands back its ident. ListSql chooses the statement; Select runs it for the client, shows
// the form modally and afterwards reads the row on which the dataset stands. The grid shows that
// same QTraject through DS, so the current row is the choice and no separate selection is kept.
// Select closes the query before and after use, which lets one form serve many calls.
TFSelTraject* FSelTraject = nullptr;

TFSelTraject::TFSelTraject(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelTraject"));
    setWindowTitle(QStringLiteral("Selecteer een traject"));
    QTraject = new db::Query(this);
    QTraject->SetReadOnly(true);
    DS.SetDataSet(QTraject);
    FrSearch1 = new TFrSearch(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These four columns rely on names that each statement in ListSql delivers, by alias where the
    // table differs; a statement for another product must deliver them too.
    DBGrid1->AddColumn(QStringLiteral("ident"), QStringLiteral("Ref.nr."), 60, Qt::AlignRight | Qt::AlignVCenter);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 220);
    DBGrid1->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    DBGrid1->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    FrSearch1->AttachGrid(DBGrid1);
    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { AcceptClicked(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    resize(520, 320);
}

// DS is a member and is destroyed before the child object QTraject, so the link is undone here
// while both still exist.
TFSelTraject::~TFSelTraject() { DS.SetDataSet(nullptr); }

// Each statement takes the client as its one parameter, :Client. The empty string for other
// products is what makes Select skip the query.
QString TFSelTraject::ListSql(int Product) {
    const TFEnum e;
    switch (Product) {
        case 7:
            return QStringLiteral(
                "Select t.ident, t.Client_Id, t.BeginDate, t.EndDate, t.WeekBudget as Uren, s.Oms from algtraject t "
                "left join alg_soort s on s.Ident = t.Soort_Id where t.Client_Id=:Client order by t.EndDate desc");
        case 3:
            // The kind texts come from the code table, never from input.
            return QStringLiteral(
                       "Select ident, Client_Id, BeschikkingStart, BeschikkingEind, BegeleidingsUren, Beschikking, "
                       "UWVProdCode, OrderNr, Traject, Status, BeschikkingStart as BeginDate, BeschikkingEind as "
                       "EndDate, BegeleidingsUren as Uren, elt(Traject + 1, %1) as Oms from uwvtraject where "
                       "Client_Id=:Client order by InTakeDate desc, BeschikkingEind desc")
                .arg(e.GetEltStr(LstUWVTraject));
        // Traject counts from 0 while SQL's elt counts from 1, hence the + 1: Traject 0 takes the
        // first text of the list put in for %1, Traject 2 the third.
        case 5:
            return QStringLiteral(
                       "Select ident, Client_Id, BeschikkingStart, BeschikkingEind, BudgetUren, Beschikking, "
                       "UWVProdCode, OrderNr, Traject, Status, BeschikkingStart as BeginDate, BeschikkingEind as "
                       "EndDate, BudgetUren as Uren, elt(Traject + 1, %1) as Oms from uwvjobtraject where "
                       "Client_Id=:Client order by BeschikkingEind desc")
                .arg(e.GetEltStr(LstUWVJobTraject));
        default:
            return {};
    }
}

int TFSelTraject::Select(int Product_, int ClientId_) {
    Product = Product_;
    ClientId = ClientId_;
    // Cleared on each call, so that an earlier acceptance does not count when this dialog is
    // cancelled.
    Accept = false;
    QTraject->Close();
    const QString sql = ListSql(Product);
    // Without a data module or a statement the query stays closed; the dialog still opens, and the
    // result is 0.
    if (FData && !sql.isEmpty()) {
        QTraject->SetConnection(&FData->DBConnection);
        FData->SetSQL(*QTraject, sql, {{QStringLiteral("Client"), ClientId}});
    }
    ShowModal();
    int id = 0;
    // The ident has to be read before the Close below, while the dataset still stands on the
    // chosen row.
    if (Accept && QTraject->Active() && !QTraject->IsEmpty()) id = QTraject->FieldByName(QStringLiteral("ident")).AsInteger();
    FrSearch1->Stop();
    QTraject->Close();
    return id;
}
