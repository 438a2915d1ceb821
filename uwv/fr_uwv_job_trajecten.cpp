// TFrUWVJobTrajecten: the list of a client's UWV jobcoaching trajectories.
#include "uwv/fr_uwv_job_trajecten.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_post.h"
#include "core/ui/help.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "uwv/uwv_traject_parts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "uwv/fr_uwv_job_traject.h"
#include "uwv/uwv_beoordeling.h"
#include "hours/uwv_kind.h"
#include "indications/tab/ind_common.h"
#include "indications/traject_fact_rep.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

namespace {

// Shows one client's trajectories in a grid and switches a paged widget between that grid and the
// page of a single trajectory. Start sets QUWVJob to the client and puts its row in edit state,
// then OpenList fills QTrajecten, whose current row supplies the Ident the row actions work on.
// Each switch away from an open trajectory goes through that page's Stop, and a false from it
// cancels the switch. Init must come before Start, since it gives both queries their connection.
const QString kFrUwvJobTrajectenIdent = QStringLiteral("Ident");



}  // namespace

TFrUWVJobTrajecten::TFrUWVJobTrajecten(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrUWVJobTrajecten1"));
    QUWVJob = new db::Query(this);
    QTrajecten = new db::Query(this);
    DSTrajecten.SetDataSet(QTrajecten);

    uwv::MakeTrajectListPages(*this, this, &DSTrajecten);
    const QString date = QStringLiteral("dd-mm-yyyy");
    const QString money = QStringLiteral("#,##0.00");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    TrajectGrid->AddColumn(kFrUwvJobTrajectenIdent, QStringLiteral("Ref.nr."), 60);
    TrajectGrid->AddColumn(QStringLiteral("Aanvraagnummer"), QStringLiteral("Aanvraagnr."), 90);
    TrajectGrid->AddColumn(QStringLiteral("IntakeDate"), QStringLiteral("Trajectstart"), 80, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("BeschikkingStart"), QStringLiteral("Beschikkingstart"), 90, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("BeschikkingEind"), QStringLiteral("Beschikkingeind"), 90, {}, date);
    TrajectGrid->AddColumn(QStringLiteral("strTraject"), QStringLiteral("Traject"), 80);
    TrajectGrid->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Status"), 80);
    TrajectGrid->AddColumn(QStringLiteral("BudgetUren"), QStringLiteral("Uren"), 60, right, money);
    TrajectGrid->AddColumn(QStringLiteral("DeclaratieNr"), QStringLiteral("Declaratienr."), 90);
    TrajectGrid->AddColumn(QStringLiteral("UWVProdCode"), QStringLiteral("Productcode"), 70);
    // The colour depends on the status text the query produces, so the words in OpenList's select
    // and those compared in RowColour have to stay the same.
    TrajectGrid->SetRowStyle([this](int row, ui::CellStyle& style) {
        style.foreground = RowColour(TrajectGrid->Value(row, QStringLiteral("strStatus")).toString(),
                                     TrajectGrid->Value(row, QStringLiteral("BeschikkingStart")).toDate(),
                                     TrajectGrid->Value(row, QStringLiteral("BeschikkingEind")).toDate());
    });
    FrUWVJobTraject1 = new TFrUWVJobTraject(TabTraject);
    uwv::HostTrajectPage(TabTraject, FrUWVJobTraject1);

    // The number beside each caption reaches AddTraject as the kind and is stored as Traject: 0 is
    // offered here as "Proef plaatsing" but listed as "Plaatsing", 1 is "Contract" in both.
    uwv::MakeTrajectListMenu(
        *this, this, QStringLiteral("Traject toevoegen"), {{"Proef plaatsing", 0}, {"Contract", 1}},
        "TFrUWVJobTrajecten.Add", [this](int kind) { AddTraject(kind); },
        [this](QMenu* m) {
            Beoordeling = m->addAction(QStringLiteral("Beoordeling door werkgever/werknemer"));
            Beoordeling->setObjectName(QStringLiteral("Beoordeling"));
        });

    using uwv::Guarded;
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MenuPopup(); });
    connect(TrajectGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFrUWVJobTrajecten.Open", [this] { OpenTraject(); }));
    connect(TrajectWijzigen, &QAction::triggered, this, Guarded("TFrUWVJobTrajecten.Open", [this] { OpenTraject(); }));
    connect(TrajectVerwijderen, &QAction::triggered, this, Guarded("TFrUWVJobTrajecten.Delete", [this] { DeleteTraject(); }));
    connect(FormulierInvullen, &QAction::triggered, this, Guarded("TFrUWVJobTrajecten.Form", [this] { FormClick(); }));
    connect(FacturenOverzicht, &QAction::triggered, this, Guarded("TFrUWVJobTrajecten.Fact", [this] {
                if (!db::HasRows(QTrajecten)) return;
                TFTrajectFactRep rep;
                rep.Print(5, QTrajecten->FieldByName(kFrUwvJobTrajectenIdent).AsInteger());
            }));
    connect(Beoordeling, &QAction::triggered, this, Guarded("TFrUWVJobTrajecten.Beoordeling", [this] { BeoordelingClick(); }));
    connect(HelpInformatie, &QAction::triggered, this, [this] { BHelpClick(); });
}

// Members are destroyed before the QWidget base deletes its children, so the data source lets go
// of QTrajecten here, while both still exist.
TFrUWVJobTrajecten::~TFrUWVJobTrajecten() { DSTrajecten.SetDataSet(nullptr); }

QColor TFrUWVJobTrajecten::RowColour(const QString& Status, const QDate& Begin, const QDate& End) {
    // These are the texts for status 0 and 1. A rejected trajectory, status 2, falls through and
    // is coloured by its decision dates like the later ones.
    if (Status == QLatin1String("Begin") || Status == QLatin1String("Aanvraag")) return QColor(13, 83, 134);
    return indtab::PeriodColour(Begin, End);
}

void TFrUWVJobTrajecten::Init() {
    if (FData)
        for (db::Query* q : {QUWVJob, QTrajecten}) q->SetConnection(&FData->DBConnection);
    pcTrajecten->setCurrentWidget(TabTrajecten);
    // Without a logged-on user the right counts as missing, so the invoice overview and its
    // separator stay hidden.
    const bool r32 = FUser && FUser->IsBevoegd(Recht::UWVJob32);
    SepFact->setVisible(r32);
    FacturenOverzicht->setVisible(r32);
    FrUWVJobTraject1->Init([this] { BackToList(); }, true);
    hide();
}

void TFrUWVJobTrajecten::Start(int Id) {
    ClientId = Id;
    pcTrajecten->setCurrentWidget(TabTrajecten);
    if (FData) {
        TFCvsComProc::SetClientToProdQ(*QUWVJob, TFrUWVJobTraject::Product, ClientId);
        // The product row stays in edit state while the tab is open; Stop posts it. A client
        // without such a row is still listed, through the ClientId fallback in OpenList.
        if (db::HasRows(QUWVJob)) QUWVJob->Edit();
    }
    OpenList();
    show();
}

// Saves from the inside out: first the open trajectory, then the product row. A refusal at either
// step shows the widget again and returns before the queries are closed, so the input is kept. If
// only the product row is refused, the list page is already in front, and a second Stop skips the
// trajectory page.
bool TFrUWVJobTrajecten::Stop() {
    hide();
    if (pcTrajecten->currentWidget() == TabTraject && !FrUWVJobTraject1->Stop()) {
        show();
        return false;
    }
    pcTrajecten->setCurrentWidget(TabTrajecten);
    if (QUWVJob->Active() && !editdlg::PostKeepingInput(*QUWVJob)) {
        show();
        return false;
    }
    QTrajecten->Close();
    QUWVJob->Close();
    return true;
}

void TFrUWVJobTrajecten::OpenList(int LocateId) {
    if (!FData) return;
    const int client = db::HasRows(QUWVJob) ? QUWVJob->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // elt counts from 1 while the stored numbers start at 0, hence the + 1: Status 3 asks for the
    // fourth word, 'Beschikking'. A number outside the words gives null. Rows without an
    // application date sort after those with one, and Ident settles ties.
    FData->SetSQL(*QTrajecten,
                  QStringLiteral("select t.*, elt(t.Traject + 1, 'Plaatsing', 'Contract') strTraject, "
                                 "elt(t.Status + 1, 'Begin', 'Aanvraag', 'Afgewezen', 'Beschikking', 'Beeindigd') strStatus "
                                 "from uwvjobtraject t where t.Client_Id = :C "
                                 "order by t.InAanvraagDate desc, t.BeschikkingStart desc, t.Ident desc"),
                  {{QStringLiteral("C"), client}});
    if (LocateId && QTrajecten->Active()) QTrajecten->Locate(kFrUwvJobTrajectenIdent, LocateId);
}

void TFrUWVJobTrajecten::OpenTraject() {
    if (!db::HasRows(QTrajecten)) return;
    // A trajectory still on the page is stored before another is loaded over it; if that fails,
    // the page stays on the old one.
    if (pcTrajecten->currentWidget() == TabTraject && !FrUWVJobTraject1->Stop()) return;
    FrUWVJobTraject1->Start(QTrajecten->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                            QTrajecten->FieldByName(kFrUwvJobTrajectenIdent).AsInteger());
    pcTrajecten->setCurrentWidget(TabTraject);
}

void TFrUWVJobTrajecten::BackToList() {
    // The Ident is taken before Stop, so the list can return to the same row. The list is queried
    // again only after the save, which lets it show the new status and dates.
    const int id = FrUWVJobTraject1->TrajectId;
    if (pcTrajecten->currentWidget() == TabTraject && !FrUWVJobTraject1->Stop()) return;
    OpenList(id);
    pcTrajecten->setCurrentWidget(TabTrajecten);
}

void TFrUWVJobTrajecten::AddTraject(int Kind) {
    if (!QTrajecten->Active()) return;
    const int client = db::HasRows(QUWVJob) ? QUWVJob->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    // Insert gives 0 when nothing was made, and the list is then left as it was. Otherwise
    // OpenList must locate the new Ident first, because OpenTraject opens whichever row is
    // current.
    const int id = TFrUWVJobTraject::Insert(*QTrajecten, client, Kind);
    if (!id) return;
    OpenList(id);
    OpenTraject();
}

void TFrUWVJobTrajecten::DeleteTraject() {
    if (!db::HasRows(QTrajecten)) return;
    TFrUWVJobTraject::Delete(*QTrajecten);
    // Reopened whether or not Delete removed the row, and without an Ident to locate.
    OpenList();
}

void TFrUWVJobTrajecten::FormClick() {
    // The form draws on both the product row and the selected trajectory, so it needs a row in
    // each.
    if (!db::HasRows(QUWVJob) || !db::HasRows(QTrajecten)) return;
    uwv::FillInTrajectForm(*QUWVJob, *QTrajecten, TFrUWVJobTraject::Product,
                           {TFrUWVJobTraject::kMasterType, TFrUWVJobTraject::kDocArea, TFrUWVJobTraject::kDocSource, TFrUWVJobTraject::kDocDetail});
}

void TFrUWVJobTrajecten::BeoordelingClick() {
    if (!db::HasRows(QTrajecten)) return;
    const int client = db::HasRows(QUWVJob) ? QUWVJob->FieldByName(QStringLiteral("Client_Id")).AsInteger() : ClientId;
    EditUWVJob_Beoordeling().Edit(client, QTrajecten->FieldByName(kFrUwvJobTrajectenIdent).AsInteger());
}

void TFrUWVJobTrajecten::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_jobcoaching#UWV_jobcoaching"));
}

void TFrUWVJobTrajecten::MenuPopup() {
    const bool rows = db::HasRows(QTrajecten);
    for (QAction* a : {TrajectWijzigen, TrajectVerwijderen, FormulierInvullen, Beoordeling, FacturenOverzicht}) a->setEnabled(rows);
    // Adding needs only an open query, not a row; otherwise a client with an empty list could
    // never get a first trajectory.
    AddMenu->setEnabled(QTrajecten->Active());
}
