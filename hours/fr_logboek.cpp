// TFrLogboek: the hours tab of the logboek services, and its window TFLogboek.
#include "hours/fr_logboek.h"

#include "core/ui/sel_week.h"
#include "hours/care_hooks.h"
#include "hours/client_log_week_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "hours/client_log_rep.h"
#include "hours/edit_logging.h"
#include "hours/edit_uwv_logging.h"
#include "hours/logboek_budget.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "platform/ui/tab_pager.h"
#include "hours/uwv_kind.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows a client's journal registrations for one product and weighs the hours used against the
// trajectory's budget. A query per product gives the trajectories common column names, so the
// grid, budget table and gauges read them alike. Product and SourceId select nearly every query
// and must be set before anything is loaded. The current row of QInd is the trajectory that the
// budget, the gauges and the UWV editor work for; without one, those parts are hidden or fall
// back. Adding, changing and deleting run through shared dialogs, after which the list is read
// again. A modal window can host the tab and feeds it before it is shown.
TFLogboek* FLogboek = nullptr;

namespace {

const QString kFrLogboekIdent = QStringLiteral("Ident");

// Takes the global pointer by reference, so the window made on first use is stored there and every
// later call gets the same one. Nothing here deletes it.
template <class T>
T& FrLogboekObj(T*& global) {
    if (!global) global = new T;
    return *global;
}


// The order of the tests matters: a null pointer or a closed query gives false before the row test
// is reached.
bool FrLogboekRows(const db::Query* q) { return q && q->Active() && !q->IsEmpty(); }

// The trajectory list of a product, newest first, with the names the tab reads.
QString TrajectSql(int Product) {
    switch (Product) {
    case 1:
    case 2:
        // Products 1 and 2 share the table and differ in ZinPGB, which is compared with the
        // product number itself. Only product 1 also selects Opdr_Id; for product 2 the
        // placeholder becomes empty text.
        return QStringLiteral(
                   "select i.Ident, i.Client_Id, %1i.ProdCode, i.ToewijzingNummer, i.UrenBB, i.O_Ident, i.BB_Ident, "
                   "i.Ondersteuning, i.Bandbreedte, i.BeginDate, i.EndDate, i.BudgetUren as Uren, i.Ondersteuning as Oms, "
                   "0 as Traject from indhistory i where i.Deleted=0 and i.Client_Id=:C and i.ZinPGB=:P "
                   "order by i.EndDate desc, i.Ident desc")
            .arg(Product == 1 ? QStringLiteral("i.Opdr_Id, ") : QString());
    case 7:
        // Uren is a common name, not a common quantity: here and for product 4 it is a budget per
        // week, while ShowBundel takes it as the hours of the whole trajectory for products 3 and
        // 5.
        return QStringLiteral(
            "select a.Ident, a.Client_Id, a.BeginDate, a.EndDate, a.WeekBudget as Uren, s.Oms, 0 as Traject "
            "from algtraject a left join alg_soort s on s.Ident=a.Soort_Id where a.Client_Id=:C and a.Deleted=0 "
            "order by a.EndDate desc, a.Ident desc");
    case 3:
        return QStringLiteral(
                   "select t.Ident, t.Client_Id, t.BeschikkingStart, t.BeschikkingEind, t.BegeleidingsUren, t.Beschikking, "
                   "t.Traject, t.Status, t.BeschikkingStart as BeginDate, t.BeschikkingEind as EndDate, "
                   "t.BegeleidingsUren as Uren, %1 as Oms from uwvtraject t where t.Client_Id=:C "
                   "order by t.IntakeDate desc, t.BeschikkingEind desc, t.Ident desc")
            .arg(uwv::KindCase(QStringLiteral("t.Traject")));
    case 5:
        // elt counts from 1, hence the + 1: Traject 0 gives 'Plaatsing', 1 gives 'Contract', and
        // any other value gives NULL, so an empty description.
        return QStringLiteral(
            "select t.Ident, t.Client_Id, t.BeschikkingStart, t.BeschikkingEind, t.BudgetUren, t.Beschikking, t.Traject, "
            "t.Status, t.BeschikkingStart as BeginDate, t.BeschikkingEind as EndDate, t.BudgetUren as Uren, "
            "elt(t.Traject + 1, 'Plaatsing', 'Contract') as Oms from uwvjobtraject t where t.Client_Id=:C "
            "order by t.BeschikkingEind desc, t.Ident desc");
    case 4:
        // A project is found by its own number in :S and not by client, so the list holds that one
        // project, also when ClientId is 0.
        return QStringLiteral(
            "select p.*, p.BeginDatum as BeginDate, p.EindDatum as EndDate, p.WeekBudget as Uren, p.Naam as Oms, "
            "0 as Traject from ppt p where p.Ident=:S order by p.EindDatum desc");
    // Empty text tells OpenTrajecten that the product has no trajectories.
    default: return {};
    }
}

// The right that opens the trajectory's invoice overview; 0: none for the product.
int InvoiceRight(int Product) {
    switch (Product) {
    case 1: return Recht::Contract25;
    case 7: return Recht::Logboek;
    case 3: return Recht::UWVTrajecten;
    case 5: return Recht::UWVJob32;
    default: return 0;
    }
}

}  // namespace

// The grids and popup menus already exist when this body runs; it replaces their columns and some
// of their connections with those of the logboek services.
TFrLogboek::TFrLogboek(QWidget* parent) : TFrWMOLogging(parent) {
    setObjectName(QStringLiteral("FrLogboek1"));
    LogTable = QStringLiteral("logboek");
    // OpenClient looks documents up by this type and FilesDropped stores them under it. The two
    // must stay equal, or dropped documents would not be found with their registration.
    DocMasterType = 14;
    HelpPage = QStringLiteral("Algemene_functies/Urenregistratie_(Algemene diensten)");
    LogName = QStringLiteral("TFrLogboek");

    // The column names must match the aliases in the full select of OpenLog. JCP and NotDecl are
    // added for every product; Start shows them for product 5 only.
    GridLog->ClearColumns();
    GridLog->AddColumn(QStringLiteral("BelangrijkStr"), QStringLiteral("!"), 16);
    GridLog->AddColumn(QStringLiteral("GedeclareerdStr"), QStringLiteral("G"), 16);
    GridLog->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridLog->AddColumn(QStringLiteral("Tijd"), QStringLiteral("Tijd"), 45, {}, QStringLiteral("hh:mm"));
    GridLog->AddColumn(QStringLiteral("Onderwerp"), QStringLiteral("Onderwerp"), 180);
    GridLog->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Uren"), 50, Qt::AlignRight);
    GridLog->AddColumn(QStringLiteral("longname"), QStringLiteral("Begeleid door"), 140);
    GridLog->AddColumn(QStringLiteral("DocStr"), QStringLiteral("Doc."), 30);
    GridLog->AddColumn(QStringLiteral("Source_Id"), QStringLiteral("Ref.nr."), 50);
    GridLog->AddColumn(QStringLiteral("JCP"), QStringLiteral("JCP"), 35);
    GridLog->AddColumn(QStringLiteral("NotDecl"), QStringLiteral("Niet gedecl."), 60, Qt::AlignRight);

    // These names are the aliases that each query in TrajectSql supplies; a query for a new
    // product must supply them too.
    GridInd->ClearColumns();
    GridInd->AddColumn(kFrLogboekIdent, QStringLiteral("Ref.nr."), 50);
    GridInd->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 180);
    GridInd->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 70, {}, QStringLiteral("dd-mm-yy"));
    GridInd->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 70, {}, QStringLiteral("dd-mm-yy"));
    GridInd->KeepColumnsInView(3);  // the gauges beside it keep their room
    GridInd->SetRowStyle([this](int row, ui::CellStyle& s) {
        switch (TFCvsComProc::IsActual(GridInd->Value(row, QStringLiteral("BeginDate")).toDate(),
                                       GridInd->Value(row, QStringLiteral("EndDate")).toDate())) {
            case 0: s.foreground = ui::WinColor(5329407); break;
            case 1: s.foreground = ui::WinColor(ui::clGreen); break;
            default: s.foreground = ui::WinColor(8803085); break;
        }
        // Marks the trajectory that the budget and gauges are calculated for. The test on rows
        // comes first, so a closed or empty query is not asked for its current row.
        if (FrLogboekRows(QInd) && row == QInd->CurrentRow()) s.background = ui::WinColor(15907697);
    });
    // The indication window of the OZL tab does not apply to these trajectories.
    disconnect(GridInd, &ui::DBGrid::rowDoubleClicked, this, nullptr);
    // With a null slot, Qt drops every connection from the signal to this object, lambdas
    // included. These calls must therefore stay before the connects further down, or they would
    // remove the new handlers as well.
    disconnect(PopupInd, &QMenu::aboutToShow, this, nullptr);
    disconnect(GridInd, &QWidget::customContextMenuRequested, this, nullptr);

    GridBudget->ClearColumns();
    GridBudget->AddColumn(QStringLiteral("Jaar"), QStringLiteral("Jaar"), 40);
    GridBudget->AddColumn(QStringLiteral("Week"), QStringLiteral("Wk"), 28);
    GridBudget->AddColumn(QStringLiteral("BudgetStr"), QStringLiteral("Budget"), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("InzetStr"), QStringLiteral("Inzet"), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("DeltaStr"), QStringLiteral("Verschil"), 50, Qt::AlignRight);
    GridBudget->AddColumn(QStringLiteral("DeltaPerStr"), QStringLiteral("Periode"), 50, Qt::AlignRight);
    LInzet->setText(QStringLiteral("Inzet:"));

    ActWeekOverzicht = PopupLog->addAction(QStringLiteral("Week urenregistratie overzicht"));
    ActWeekOverzicht->setObjectName(QStringLiteral("ActWeekOverzicht"));
    connect(ActWeekOverzicht, &QAction::triggered, this, [this] { WeekOverzicht(); });
    ActFactOverzicht = PopupInd->addAction(QStringLiteral("Facturen overzicht"));
    ActFactOverzicht->setObjectName(QStringLiteral("ActFactOverzicht"));
    connect(ActFactOverzicht, &QAction::triggered, this, [this] { FactOverzicht(); });
    // Start sets the menu policy by product and right, and the menu opens only under the custom
    // policy. The point is in viewport coordinates, so it is mapped from the viewport and not from
    // the grid.
    connect(GridInd, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (GridInd->contextMenuPolicy() == Qt::CustomContextMenu) PopupInd->popup(GridInd->viewport()->mapToGlobal(p));
    });
    // Decided each time the menu opens, so a print hook installed later and a changed trajectory
    // list are both taken into account.
    connect(PopupInd, &QMenu::aboutToShow, this, [this] {
        ActFactOverzicht->setVisible(static_cast<bool>(hourshooks::PrintTrajectFact));
        ActFactOverzicht->setEnabled(HasTraject());
    });
}

void TFrLogboek::Init(int DocSource, int DocDetail, int DocArea) {
    TFrWMOLogging::Init(Product, DocSource, DocDetail);
    Area = DocArea;
    // FilesDropped files new documents under this category; it is 0 without a data module.
    DefaultCat = FData ? FData->SetDocArea(DocArea) : 0;
    // The declaration run of the OZL tab does not reach logboek rows from here.
    for (QAction* a : {ActNavSep, ActNavigeer, ActBlokkeren, ActDeclOverzicht, ActRegDeclOverzicht}) a->setVisible(false);
}

// Sets all that depends on the product before handing the client to the base class, because
// OpenClient, OpenLog and the budget methods read Product and SourceId from the members and not
// from arguments.
void TFrLogboek::Start(int Client, int Prod, int Source) {
    Product = Prod;
    SourceId = Source;
    DBase = TFCvsComProc::ProdToDBase(Product);
    TFCvsComProc::SetColVisible(*GridLog, QStringLiteral("JCP"), Product == 5);
    TFCvsComProc::SetColVisible(*GridLog, QStringLiteral("NotDecl"), Product == 5);
    const int right = InvoiceRight(Product);
    // A right of 0 means that the product has no invoice overview. For product 4 the test stops at
    // that 0 and the grid gets no context menu, whatever the user's rights are.
    GridInd->setContextMenuPolicy(right && FUser && FUser->IsBevoegd(right) ? Qt::CustomContextMenu : Qt::NoContextMenu);
    LTimeLine->setText(Product == 4 ? QStringLiteral("Projecten / Tijdlijn")
                       : Product == 1 || Product == 2 ? QStringLiteral("Indicatie / Tijdlijn")
                                                      : QStringLiteral("Traject / Tijdlijn"));
    TFrWMOLogging::Start(Client);
}

bool TFrLogboek::HasTraject() const { return FrLogboekRows(QInd); }
// The UWV editor needs Client_Id and Traject from the current trajectory row. A product 3 or 5
// client without a trajectory therefore gets the general editor.
bool TFrLogboek::UwvEditor() const { return (Product == 3 || Product == 5) && HasTraject(); }

void TFrLogboek::OpenTrajecten() {
    const QString sql = TrajectSql(Product);
    // Closing the query drops the trajectories of an earlier product, so HasTraject turns false
    // and the budget and gauges do not work on old rows.
    if (sql.isEmpty()) {
        QInd->Close();
        return;
    }
    // The three values are offered together with the text because the queries differ in what they
    // use: :C and :P for products 1 and 2, :C alone for 3, 5 and 7, and :S alone for 4.
    FData->SetSQL(*QInd, sql,
                  logboek::Named(sql, {{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}, {QStringLiteral("S"), SourceId}}));
}

// Loads the registrations, documents and trajectories of a client, then derives the budget and the
// state of the panels from them. Returns false without a data module or when the client is not
// known for the product. ClientId has then already changed, while the lists have not been read
// again.
bool TFrLogboek::OpenClient(int Id) {
    ClientId = Id;
    if (!FData) return false;
    // Client 0 skips the lookup, as there is no client record to find. For product 4,
    // GetWeekBudget then takes the budget of the whole project.
    if (ClientId != 0) {
        const bool found =
            Product == 4
                ? FData->SetSQL(*QProd,
                                QStringLiteral("select d.*, p.Naam from traject_deeln d left join ppt p on p.Ident=d.Traject_Id "
                                               "where d.Client_Id=:C"),
                                {{QStringLiteral("C"), ClientId}})
                : TFCvsComProc::SetClientToProdQ(*QProd, Product, ClientId);
        if (!found || !FrLogboekRows(QProd)) return false;
    }
    OpenLog(*QLog, ClientId, false);
    FData->SetSQL(*QDocAvail,
                  QStringLiteral("select Ident, MasterId from documenten where Client_Id=:C and MasterType=:T and Deleted=0"),
                  {{QStringLiteral("C"), ClientId}, {QStringLiteral("T"), DocMasterType}});
    OpenTrajecten();
    // Must come after OpenTrajecten, which decides HasTraject, and before CalcBudgetInzet, which
    // does nothing but clear the totals while this panel is hidden.
    PBudget->setVisible(HasTraject());
    CalcBudgetInzet();
    RefreshDocs();
    ShowLogText();
    ReadOnly = !HasLog();
    MRapportage->setEnabled(HasLog());
    // Comes after CalcBudgetInzet, because ShowBundel, called from there, decides whether the
    // gauges are shown.
    PTimeLine->setVisible(HasTraject() && !PGauges->isHidden());
    return true;
}

// Opens the registrations of client Id in one of two forms with the same selection and order: a
// short one with the hours and declared flag, or the full one for the list. Returns whether the
// query could be opened.
bool TFrLogboek::OpenLog(db::Query& Query, int Id, bool ForDeclaration) {
    const bool contract = Product == 1;
    // Deleted=0 stands in the join and not in the where clause, so a registration whose indication
    // was deleted stays in the result, with OpdrId 0 through the coalesce.
    const QString join = contract ? QStringLiteral("left join indhistory i on i.Ident=lb.Source_Id and i.Deleted=0 "
                                                   "left join opdrachtgevers op on op.Ident=i.Opdr_Id ")
                                  : QString();
    const QString opdr = contract ? QStringLiteral(", coalesce(i.Opdr_Id, 0) as OpdrId") : QString();
    // For product 4 only the registrations of the chosen project are listed; for the other
    // products those of all the client's trajectories, newest first.
    const QString where = QStringLiteral("where lb.Product=:P and lb.Client_Id=:C ") +
                          (Product == 4 ? QStringLiteral("and lb.Source_Id=:S ") : QString()) +
                          QStringLiteral("order by lb.Datum desc, lb.Tijd desc, lb.Ident desc");
    // Me and R13 decide on confidential text. With Me 7 and R13 0, a confidential row of employee
    // 12 gets an empty Beschrijving, while employee 7's own row keeps its text. Without a user
    // both are 0.
    const db::Params p{{QStringLiteral("C"), Id},
                       {QStringLiteral("P"), Product},
                       {QStringLiteral("S"), SourceId},
                       {QStringLiteral("Me"), FUser ? FUser->Ident() : 0},
                       {QStringLiteral("R13"), FUser && FUser->IsBevoegd(Recht::Journaal13) ? 1 : 0}};
    if (ForDeclaration) {
        const QString sql = QStringLiteral("select lb.Ident, lb.Uren, lb.Gedeclareerd") + opdr +
                            QStringLiteral(" from logboek lb ") + join + where;
        return FData->SetSQL(Query, sql, logboek::Named(sql, p));
    }
    // Another employee's confidential text never reaches the list without right 13, so neither the
    // memo nor the search bar can show it.
    const QString sql =
        QStringLiteral(
            "select lb.Ident, lb.Client_Id, lb.Medw_Id, lb.Product, lb.Source_Id, lb.Datum, lb.Tijd, lb.Jaar, lb.Week, "
            "lb.Uren, lb.Onderwerp, if(lb.Vertrouwelijk=1 and lb.Medw_Id<>:Me and :R13=0, '', lb.Beschrijving) as "
            "Beschrijving, lb.Vertrouwelijk, lb.Belangrijk, lb.State, lb.Type, lb.Gedeclareerd, lb.NotDeclared, "
            "'' as BelangrijkStr, %1 as UrenStr, if(lb.NotDeclared<>0, %2, '') as NotDecl, "
            "if(lb.Gedeclareerd=1, 'v', '') as GedeclareerdStr, '' as DocStr, if(lb.Type<>0, 'ja', '') as JCP, "
            "mw.naam, mw.Ident as mwIdent, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') as longname")
            .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("lb.Uren")),
                 TFCvsComProc::DBHrsToTime(QStringLiteral("lb.NotDeclared"))) +
        opdr + QStringLiteral(" from logboek lb ") + join + QStringLiteral("left join medewerkers mw on mw.Ident=lb.Medw_Id ") +
        where;
    return FData->SetSQL(Query, sql, logboek::Named(sql, p));
}

// Gives the budget per week of the current trajectory, 0 without one. Product 4 also hands over an
// amount from the project: the client's share, or that of the whole project when ClientId is 0.
// For the other products this amount stays 0.
double TFrLogboek::GetWeekBudget() {
    if (!HasTraject()) return 0;
    double project = 0;
    if (Product == 4)
        project = ClientId != 0 ? FrLogboekObj(FObj_PPT).GetWeekBudgetPerClient(SourceId) : FrLogboekObj(FObj_PPT).GetProjectWeekbudget(SourceId);
    return logboek::WeekBudget(Product, true, QInd->FieldByName(QStringLiteral("Uren")).AsFloat(),
                               QInd->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                               QInd->FieldByName(QStringLiteral("EndDate")).AsDate(), project);
}

// Compares the hours per week with the budget per week and refreshes the totals and gauges. It
// works on the current row of QInd and keeps the user's place in the list.
void TFrLogboek::CalcBudgetInzet() {
    // isHidden looks at the panel's own setting. isVisible would be false as long as the window is
    // not on screen, and TFLogboek::Start loads the tab before showing it.
    if (PBudget->isHidden() || !HasTraject()) {
        TotBudget = TotInzet = 0;
        return;
    }
    const int keep = LogId();
    // The early return stands above this line, so it cannot leave the list's controls disabled.
    // Each later return added here must enable them again.
    QLog->DisableControls();
    const int traject = QInd->FieldByName(kFrLogboekIdent).AsInteger();
    const QDate B = QInd->FieldByName(QStringLiteral("BeginDate")).AsDate();
    QDate E = QInd->FieldByName(QStringLiteral("EndDate")).AsDate();
    // The newest registration of this trajectory, else the newest of the list; read from the
    // stored rows, so a search filter on the list never shortens the budget.
    QDate newest;
    {
        const QString sql = QStringLiteral("select Source_Id, Datum from logboek lb where lb.Product=:P and lb.Client_Id=:C ") +
                            (Product == 4 ? QStringLiteral("and lb.Source_Id=:S ") : QString()) +
                            QStringLiteral("order by lb.Datum desc, lb.Tijd desc, lb.Ident desc");
        db::Query all(&FData->DBConnection);
        if (FData->SetSQL(all, sql,
                          logboek::Named(sql, {{QStringLiteral("C"), ClientId},
                                               {QStringLiteral("P"), Product},
                                               {QStringLiteral("S"), SourceId}})) &&
            !all.IsEmpty()) {
            all.First();
            // The rows come newest first, so the first one is the fallback and the first match in
            // the loop is the newest of this trajectory. With day 10 for trajectory 8 and day 3
            // for trajectory 5, trajectory 5 gets day 3; trajectory 6, without rows, gets day 10.
            newest = all.FieldByName(QStringLiteral("Datum")).AsDate();
            for (; !all.Eof(); all.Next())
                if (all.FieldByName(QStringLiteral("Source_Id")).AsInteger() == traject) {
                    newest = all.FieldByName(QStringLiteral("Datum")).AsDate();
                    break;
                }
        }
    }
    // E is now the end of the table and no longer always the trajectory's own end date. It also
    // bounds the query below; ShowBundel reads EndDate from QInd again. With no registrations at
    // all, newest is an invalid date.
    E = logboek::TableEnd(Product, E, newest);
    // For products 3 and 7 every registration on the trajectory counts, also one dated outside its
    // period. The others count from B up to and including E.
    const bool period = Product != 3 && Product != 7;
    // Gives one row per week: 2.5 and 1.5 hours in the same week become 4, dated with the earliest
    // of the two. Rows with client 0 count along with the client's own. Product 4 has no client
    // test, so all hours on the project count.
    const QString inzet = QStringLiteral("select min(Datum) as Datum, Jaar, Week, sum(Uren) as Uren from logboek "
                                         "where Source_Id=:T and Product=:P ") +
                          (period ? QStringLiteral("and Datum>=:B and Datum<=:E ") : QString()) +
                          (Product != 4 ? QStringLiteral("and Client_Id in (:C, 0) ") : QString()) +
                          QStringLiteral("group by Source_Id, Week, Jaar order by Jaar desc, Week desc");
    FData->SetSQL(*QInzet, inzet,
                  logboek::Named(inzet, {{QStringLiteral("T"), traject},
                                {QStringLiteral("P"), Product},
                                {QStringLiteral("B"), B},
                                {QStringLiteral("E"), E},
                                {QStringLiteral("C"), ClientId}}));
    QList<logboek::TWeekUren> rows;
    // If the query did not open, rows stays empty and the table is still built, from the budget
    // alone.
    if (QInzet->Active())
        for (QInzet->First(); !QInzet->Eof(); QInzet->Next())
            rows << logboek::TWeekUren{QInzet->FieldByName(QStringLiteral("Jaar")).AsInteger(),
                                       QInzet->FieldByName(QStringLiteral("Week")).AsInteger(),
                                       QInzet->FieldByName(QStringLiteral("Datum")).AsDate(),
                                       QInzet->FieldByName(QStringLiteral("Uren")).AsFloat()};
    FillBudgetTable(logboek::Weeks(Product, B, E, GetWeekBudget(), rows, Today()));
    // A UWV trajectory's budget is its hours in all, whatever the weeks add up to.
    if (Product == 3) TotBudget = QInd->FieldByName(QStringLiteral("Uren")).AsFloat();
    TBudgetInzet->First();
    // Comes after the correction of TotBudget for product 3, so that the totals show the corrected
    // amount.
    ShowTotals(false);
    // Puts the list back on the registration that was current at the start, while its controls are
    // still off; 0 means that there was none.
    if (keep) QLog->Locate(kFrLogboekIdent, keep);
    QLog->EnableControls();
    ShowBundel(TotInzet);
}

// Shows the budget and use over the whole trajectory. The argument is ignored: the used hours are
// asked for again by trajectory, as the week table can cover another period.
void TFrLogboek::ShowBundel(double) {
    if (!HasTraject() || Product < 1 || Product > 7 || Product == 6) {
        SetGaugesVisible(false);
        return;
    }
    const QDate B = QInd->FieldByName(QStringLiteral("BeginDate")).AsDate();
    const QDate E = QInd->FieldByName(QStringLiteral("EndDate")).AsDate();
    const double Wb = GetWeekBudget();
    const int traject = QInd->FieldByName(kFrLogboekIdent).AsInteger();
    const double used = TFCvsComProc::GetLogboekUren(ClientId, Product, traject, true, true);
    // Products 3 and 5 hold the total itself. For the others it is the number of weeks times the
    // week budget: 70 days at 4 hours gives 70 / 7.0 * 4 = 40. The end date itself is not counted,
    // and 7.0 keeps part weeks.
    const double T = Product == 3 || Product == 5 ? QInd->FieldByName(QStringLiteral("Uren")).AsFloat() : B.daysTo(E) / 7.0 * Wb;
    LBundel->setText(QStringLiteral("tot ") + ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), E));
    ShowGauges(T, used, B, E, false, Product == 1 || Product == 2 || Product == 7);
}

// Counts this client's registrations on the current trajectory, straight from the table and so
// independent of any filter on the list. Gives 0 without a trajectory or when the query fails.
int TFrLogboek::RegistrationCount() {
    if (!HasTraject() || !FData) return 0;
    int count = 0;
    if (FData->SetSQL(*QCount,
                      QStringLiteral("select count(*) as N from logboek where Client_Id=:C and Product=:P and Source_Id=:T"),
                      {{QStringLiteral("C"), ClientId},
                       {QStringLiteral("P"), Product},
                       {QStringLiteral("T"), QInd->FieldByName(kFrLogboekIdent).AsInteger()}}))
        count = QCount->FieldByName(QStringLiteral("N")).AsInteger();
    QCount->Close();
    return count;
}

// Uren is in both forms that OpenLog selects, so this also works on a query opened for
// declaration.
double TFrLogboek::DeclHours(db::Query& Q) { return Q.FieldByName(QStringLiteral("Uren")).AsFloat(); }

// The base class sets ReadOnly first; the test here can only switch it on, so a row that the base
// class keeps closed is not opened.
void TFrLogboek::CheckRegistratie() {
    TFrWMOLogging::CheckRegistratie();
    // A registration of the jobcoach portal is the portal's: nobody changes it here.
    if (Product == 5 && HasLog() && QLog->FieldByName(QStringLiteral("Type")).AsInteger() != 0) {
        ReadOnly = true;
        MRapportage->setToolTip(QStringLiteral("Wijzigingen zijn niet toegestaan."));
    }
}

void TFrLogboek::LogMenuShow() {
    const bool row = HasLog();
    // Follows ReadOnly, so for a portal registration that CheckRegistratie has closed both actions
    // are greyed.
    ActWijzigen->setEnabled(row && !ReadOnly);
    ActVerwijderen->setEnabled(row && !ReadOnly);
}

// Only warns; the registration is already stored and stays as it is. The first and last day belong
// to the period, so a registration on EndDate gives no warning.
void TFrLogboek::CheckPeriode(const QDate& Datum) {
    if (!HasTraject() || !Datum.isValid()) return;
    if (Datum < QInd->FieldByName(QStringLiteral("BeginDate")).AsDate() ||
        Datum > QInd->FieldByName(QStringLiteral("EndDate")).AsDate())
        FMess->Message(QStringLiteral("Waarschuwing: De registratie valt buiten de project periode."), 2);
}

// Started is off while the dialog is open and the list is read again. Every way out, an exception
// included, must switch it back on. An id of 0 means that nothing was added, and the budget is
// then left as it is.
void TFrLogboek::RegistratieToevoegen() {
    Started = false;
    int id = 0;
    try {
        if (UwvEditor()) {
            // The client comes from the trajectory row and the kind of trajectory goes along, to
            // be stored in State of the new registration.
            id = FrLogboekObj(FEditUWVLogging).Insert(QInd->FieldByName(QStringLiteral("Client_Id")).AsInteger(), Product,
                                             QInd->FieldByName(QStringLiteral("Traject")).AsInteger());
        } else {
            FrSearch1->Stop();
            id = FrLogboekObj(FEditLogging).Insert(ClientId, Product, SourceId);
            if (Product == 4 && id) {
                // Read again at this point because CheckPeriode needs the stored date. The test on
                // LogId prevents a warning about another registration when the new one is not the
                // current row.
                ReReadLog(id);
                if (LogId() == id) CheckPeriode(QLog->FieldByName(QStringLiteral("Datum")).AsDate());
            }
            FrSearch1->ReStart(kFrLogboekIdent);
        }
    } catch (...) {
        Started = true;
        throw;
    }
    if (id) {
        ReReadLog(id);
        Started = true;
        CalcBudgetInzet();
    } else {
        Started = true;
    }
    // This reset must come before CheckRegistratie. The other way round, a portal registration
    // that was just closed would be opened for changes again.
    ReadOnly = !HasLog();
    CheckRegistratie();
    MRapportage->setEnabled(HasLog());
}

void TFrLogboek::RegistratieWijzigen() {
    if (!HasLog() || ReadOnly) return;
    if (Product == 5 && QLog->FieldByName(QStringLiteral("Type")).AsInteger() != 0) {
        FMess->Message(QStringLiteral("De registratie is geimporteerd van uit het Jobcoach portaal en kan niet gewijzigd worden"), 2);
        return;
    }
    QLog->CheckBrowseMode();
    const int id = LogId();
    // The second argument differs by editor: the kind of trajectory for the UWV one, the client
    // for the general one.
    const bool saved = UwvEditor() ? FrLogboekObj(FEditUWVLogging).Edit(id, QInd->FieldByName(QStringLiteral("Traject")).AsInteger())
                                   : FrLogboekObj(FEditLogging).Edit(id, ClientId);
    if (saved) AfterChange(id);
    // Product 4 gets the period warning whether or not the dialog saved, provided the same
    // registration is still current.
    if (Product == 4 && HasLog() && LogId() == id) CheckPeriode(QLog->FieldByName(QStringLiteral("Datum")).AsDate());
}

void TFrLogboek::RegistratieVerwijderen() {
    if (!HasLog()) return;
    // A Type other than 0 marks a registration from the portal. It is refused here with a message,
    // before the delete dialog is called.
    if (Product == 5 && QLog->FieldByName(QStringLiteral("Type")).AsInteger() != 0) {
        FMess->Message(QStringLiteral("De registratie is geimporteerd van uit het Jobcoach portaal en kan niet verwijderd worden"), 2);
        return;
    }
    const int id = LogId();
    // Not deleted: perhaps invoiced or deleted on another workstation meanwhile; shown as it is now.
    AfterChange(FrLogboekObj(FEditLogging).Delete(id) ? 0 : id);
    MRapportage->setEnabled(HasLog());
}

// The dialog starts from the last period used and writes the choice into both dates. Cancelling
// leaves the remembered period alone.
void TFrLogboek::UrenOverzicht(bool LogText) {
    QDate van = VanDate.date(), tot = TotDate.date();
    if (!FrLogboekObj(FSelDates).GetDate(van, tot)) return;
    VanDate = QDateTime(van, QTime(0, 0));
    // The remembered end is the last second of the day, so that the whole last day falls within
    // the period; the report itself gets plain dates.
    TotDate = QDateTime(tot, QTime(23, 59, 59));
    TFClientLogRep rep;
    rep.Print(ClientId, SourceId, Product, van, tot, LogText);
}

// The numbers go as week, year, week, year, both to the dialog and to the report. All are plain
// ints, so the compiler would not notice a swapped pair.
void TFrLogboek::WeekOverzicht() {
    int vw = 0, vj = 0, tw = 0, tj = 0;
    if (!FrLogboekObj(FSelWeekPeriod).GetPeriod(vw, vj, tw, tj)) return;
    TFClientLogWeekRep rep;
    rep.Print(ClientId, SourceId, Product, vw, vj, tw, tj);
}

void TFrLogboek::FactOverzicht() {
    if (!HasTraject()) return;
    // The hook may be empty, in which case nothing is printed; the menu hides the action then too.
    if (hourshooks::PrintTrajectFact) hourshooks::PrintTrajectFact(Product, QInd->FieldByName(kFrLogboekIdent).AsInteger());
}

// Stores the files with the current registration; without one, or when it is read-only, the drop
// is ignored. Product 4 also passes the project number. The list is read again afterwards, so that
// it reflects the new documents.
void TFrLogboek::FilesDropped(const QStringList& Files) {
    if (!HasLog() || ReadOnly || Files.isEmpty()) return;
    if (Product == 4)
        FrLogboekObj(FEditDoc).InsertProjectDocs(*QDoc, ClientId, LogId(), DocMasterType, DefaultCat, Area, Source, Detail, SourceId,
                                        QStringLiteral("Cl"), Files, false, false);
    else
        FrLogboekObj(FEditDoc).InsertDocs(*QDoc, ClientId, LogId(), DocMasterType, DefaultCat, Area, Source, Detail,
                                 QStringLiteral("Cl"), Files, false, false);
    ReReadLog(LogId());
}

TFLogboek::TFLogboek(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FLogboek"));
    setWindowTitle(QStringLiteral("Urenregistratie"));
    ResizeWithinScreen(1100, 700);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    buttons->addWidget(BSluiten);
    layout->addLayout(buttons);
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
}

// The tab is made on the first call and reused after that. It goes above the button row and takes
// the spare height. Init must precede Start, and both run before ShowModal, which returns only
// when the window closes; Stop then ends the tab's work.
void TFLogboek::Start(int DocSource, int DocDetail, int DocArea, int ClientId, int Product, int SourceId) {
    if (!FrLogboek1) {
        FrLogboek1 = new TFrLogboek(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, FrLogboek1, 1);
    }
    FrLogboek1->Init(DocSource, DocDetail, DocArea);
    FrLogboek1->Start(ClientId, Product, SourceId);
    ShowModal();
    FrLogboek1->Stop();
}
