// TFActDossiers: the participants of the group activities on one day.
#include "tasks/act_dossiers.h"

#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/procs/select_regio.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "tasks/act_afw.h"
#include "tasks/act_common.h"
#include "tasks/act_planning.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Shows who is booked on a chosen day for a chosen activity, and marks the bookings that an
// absence covers. Start binds the queries, fills the choices when needed and goes through
// ChoiceClosed to BuildList, which a new activity or date reaches the same way. BuildList joins
// two queries, bookings and absences, into the memory table behind the grid. Datum and ActId
// remember what the list was built for, so an unchanged choice is not queried again. The menu
// actions work on the current row of that table.
TFActDossiers* FActDossiers = nullptr;

// Made without a parent on the first call; closing the window leaves the object, and with it the
// chosen activity and date, for the next Start.
TFActDossiers& ActDossiers() {
    if (!FActDossiers) FActDossiers = new TFActDossiers;
    return *FActDossiers;
}

namespace {
QString RegionFilter(const QString& field) {
    // Without a region object the condition is "false", so the list stays empty instead of showing
    // clients of every region.
    return FObj_Regio ? FObj_Regio->GetSQL(field) : QStringLiteral("false");
}
}  // namespace

TFActDossiers::TFActDossiers(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFActDossiers"));
    setWindowTitle(QStringLiteral("Groepsactiviteit deelnemers"));
    resize(760, 520);
    QAct = new db::Query(this);
    QAanw = new db::Query(this);
    QAfw = new db::Query(this);
    TList = new db::MemTable(this);
    // The order of the AddField calls is the order of the values in AppendRecord in BuildList;
    // change both together.
    for (const char* f : {"Ident", "Client_Id", "Product", "Project_Id", "Act_Id"})
        TList->AddField(QLatin1String(f), db::FieldType::Integer);
    TList->AddField(QStringLiteral("clName"), db::FieldType::String, 100);
    TList->AddField(QStringLiteral("BTimeStr"), db::FieldType::String, 5);
    TList->AddField(QStringLiteral("ETimeStr"), db::FieldType::String, 5);
    TList->AddField(QStringLiteral("Activiteit"), db::FieldType::String, 50);
    TList->AddField(QStringLiteral("Status"), db::FieldType::String, 50);
    DS.SetDataSet(TList);

    CBAct = new QComboBox(this);
    CBAct->setObjectName(QStringLiteral("CBAct"));
    CBAct->setMaxVisibleItems(25);
    CBAct->setMinimumWidth(240);
    TDatum = new db::MemTable(this);
    TDatum->AddField(QStringLiteral("Datum"), db::FieldType::Date);
    TDatum->CreateDataSet();
    // The date editor needs a dataset field to bind to, so this table holds exactly one row;
    // ChosenDate reads the date back from it.
    TDatum->AppendRecord({QDate::currentDate()});
    DSDatum.SetDataSet(TDatum);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DSDatum);
    EDatum->SetDataField(QStringLiteral("Datum"));
    // activated fires only on a user's choice, so clear and setCurrentIndex in FillActivities do
    // not start a query.
    connect(CBAct, &QComboBox::activated, this, [this](int) { ChoiceClosed(); });
    // A typed date lands when it is confirmed or left, a calendar choice at once.
    connect(&DSDatum, &db::DataSource::fieldChanged, this, [this](int) { ChoiceClosed(); });

    FrSearch = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("clName"), QStringLiteral("Cliënt"), 220);
    Grid->AddColumn(QStringLiteral("BTimeStr"), QStringLiteral("Begintijd"), 70);
    Grid->AddColumn(QStringLiteral("ETimeStr"), QStringLiteral("Eindtijd"), 70);
    Grid->AddColumn(QStringLiteral("Activiteit"), QStringLiteral("Activiteit"), 160);
    Grid->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 180);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    FrSearch->AttachGrid(Grid);
    PopupMenu = new QMenu(this);
    MINavigeer = PopupMenu->addAction(QStringLiteral("Navigeer naar het cliëntdossier"), this, &TFActDossiers::Navigate);
    MIPlanning = PopupMenu->addAction(QStringLiteral("Groepsactiviteiten planning"), this, &TFActDossiers::Planning);
    MIVernieuwen = PopupMenu->addAction(QStringLiteral("Vernieuwen"), this, &TFActDossiers::Vernieuwen);
    // A grid reports the position in viewport coordinates, hence the mapping through the viewport
    // and not through the grid itself.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Navigate(); });

    // HelpRow sets BHelp and BSluiten, so the connect on BSluiten has to come after it.
    QHBoxLayout* buttons = actwin::HelpRow(this, HelpPage, &BHelp, &BSluiten);
    connect(BSluiten, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Activiteit:"), this));
    top->addWidget(CBAct);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    top->addWidget(EDatum);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FrSearch);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Fills CBAct and ActIdList in step: the id at an index belongs to the item at that index. With
// three activities, indexes 0 to 2 hold their Idents, index 3 holds 0 and index 4 holds -1. When
// the query fails the two fixed choices are still there.
void TFActDossiers::FillActivities() {
    CBAct->clear();
    ActIdList.clear();
    if (FData && FData->SetSQL(*QAct, QStringLiteral("Select Ident, Oms from activiteiten where Deleted = 0")))
        for (QAct->First(); !QAct->Eof(); QAct->Next()) {
            CBAct->addItem(QAct->FieldByName(QStringLiteral("Oms")).AsString());
            ActIdList << QAct->FieldByName(QStringLiteral("Ident")).AsInteger();
        }
    QAct->Close();
    CBAct->addItem(QStringLiteral("Niet ingeroosterd"));
    ActIdList << 0;
    CBAct->addItem(QStringLiteral("Alle activiteiten"));
    ActIdList << -1;
    CBAct->setCurrentIndex(0);
    {
        const QSignalBlocker quiet(&DSDatum);  // the caller builds the list
        TDatum->Edit();
        TDatum->FieldByName(QStringLiteral("Datum")).SetValue(QDate::currentDate());
    }
    // The data source was silenced while the date was set, so the editor is told to read the field
    // here.
    EDatum->Link().Read();
}

void TFActDossiers::Start() {
    // Bound on every start: the data module may have been made anew since the last one.
    for (db::Query* q : {QAct, QAanw, QAfw})
        if (FData && q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
    if (!started_) {
        FillActivities();
        started_ = true;
    }
    // An invalid date and -2, which no fixed choice uses, differ from the current choice, so
    // ChoiceClosed rebuilds the list even when the same day and activity are still selected.
    Datum = QDate();
    ActId = -2;
    ChoiceClosed();
    show();
    raise();
}

void TFActDossiers::ChoiceClosed() {
    const int index = CBAct->currentIndex();
    // An index outside the list, such as -1 for no selection, counts as all activities.
    const int act = index >= 0 && index < ActIdList.size() ? ActIdList[index] : -1;
    const QDate datum = ChosenDate();
    if (datum != Datum || act != ActId) BuildList(datum, act);
}

QDate TFActDossiers::ChosenDate() const {
    return TDatum->Active() && !TDatum->IsEmpty() ? TDatum->FieldByName(QStringLiteral("Datum")).AsDate() : QDate();
}

// Builds the list for one day; actId -1 drops the activity condition, while 0 is an ordinary value
// to match. The choice is recorded first, so ChoiceClosed sees it as handled.
void TFActDossiers::BuildList(const QDate& datum, int actId) {
    Datum = datum;
    ActId = actId;
    if (!FData) return;
    // concat_ws skips nulls but not empty strings, so nullif keeps an empty middle part out: "A",
    // "" and "B" give "A, B" and not "A, , B".
    QString sql = QStringLiteral(
        "Select f.Ident, f.Client_Id, f.Product, f.Project_Id, f.Act_Id, f.BeginTime, f.EndTime, "
        "concat_ws(', ', cl.AchterNaam, nullif(cl.AchterNaamTV, ''), cl.Roepnaam) as clName, a.Oms as Activiteit "
        "from actafw f left join clienten cl on cl.Ident = f.Client_Id left join activiteiten a on a.Ident = f.Act_Id "
        "where f.Aanwezig = 1 and f.Datum = :D");
    db::Params params{{QStringLiteral("D"), datum}};
    if (actId != -1) {
        sql += QStringLiteral(" and f.Act_Id = :A");
        params.append({QStringLiteral("A"), actId});
    }
    // Bookings and absence reasons are the clients' data: only those of the user's regions.
    sql += QStringLiteral(" and ") + RegionFilter(QStringLiteral("cl.Regio_Id")) +
           QStringLiteral(" order by clName, f.Client_Id, f.BeginTime, f.EndTime");
    FData->SetSQL(*QAanw, sql, params);
    // Absences are read for the whole day without the region condition; a reason reaches the grid
    // only beside a booking that passed it.
    FData->SetSQL(*QAfw,
                  QStringLiteral("Select f.* from actafw f where f.Aanwezig = 0 and f.Datum = :D "
                                 "order by f.Client_Id, f.BeginTime, f.EndTime"),
                  {{QStringLiteral("D"), datum}});
    // The current row is remembered by Ident, since its position can change with the rebuild; if
    // it is gone the first row is taken.
    const QVariant keep = TList->Active() && !TList->IsEmpty() ? TList->FieldByName(QStringLiteral("Ident")).Value() : QVariant();
    if (!TList->Active()) TList->CreateDataSet();
    TList->DisableControls();
    // The sort index is off while the table is emptied and filled, and set again once all rows are
    // in.
    TList->SetIndexFieldNames(QString());
    TList->EmptyDataSet();
    if (QAanw->Active())
        for (QAanw->First(); !QAanw->Eof(); QAanw->Next()) {
            auto f = [this](const char* n) -> db::Field& { return QAanw->FieldByName(QLatin1String(n)); };
            QString status;
            // A hit leaves QAfw on the covering absence, so Reden must be read before QAfw moves.
            // The text is cut to the 50 characters of Status: "Afwezig: " takes 9, leaving 41 for
            // the reason.
            if (TFEditActAfw::IsAfwezig(*QAfw, datum, f("BeginTime").AsTime(), f("EndTime").AsTime(), f("Act_Id").AsInteger(),
                                        f("Client_Id").AsInteger(), f("Product").AsInteger(), f("Project_Id").AsInteger()))
                status = (QStringLiteral("Afwezig: ") + QAfw->FieldByName(QStringLiteral("Reden")).AsString()).left(50);
            TList->AppendRecord({f("Ident").Value(), f("Client_Id").Value(), f("Product").Value(), f("Project_Id").Value(),
                                 f("Act_Id").Value(), f("clName").AsString().left(100),
                                 f("BeginTime").AsTime().toString(QStringLiteral("HH:mm")),
                                 f("EndTime").AsTime().toString(QStringLiteral("HH:mm")), f("Activiteit").AsString(),
                                 status});
        }
    // The times sort correctly as text because HH:mm has leading zeros: "09:30" comes before
    // "10:00".
    TList->SetIndexFieldNames(QStringLiteral("BTimeStr;clName;Client_Id"));
    if (keep.isNull() || !TList->Locate(QStringLiteral("Ident"), keep)) TList->First();
    TList->EnableControls();
}

void TFActDossiers::Navigate() {
    if (!TList->Active() || TList->IsEmpty()) return;
    const int client = TList->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int product = TList->FieldByName(QStringLiteral("Product")).AsInteger();
    if (client == 0) return;
    // Product 4 is opened by its project, every other product by client and product number; a
    // handler that is not set makes this do nothing.
    if (product == 4) {
        if (NavToProject) NavToProject(TList->FieldByName(QStringLiteral("Project_Id")).AsInteger());
    } else if (NavToDossier) {
        NavToDossier(client, product);
    }
}

void TFActDossiers::Planning() {
    if (!TList->Active() || TList->IsEmpty()) return;
    const int client = TList->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int product = TList->FieldByName(QStringLiteral("Product")).AsInteger();
    if (client == 0) return;
    ActPlanning().Edit(client, product, product == 4 ? TList->FieldByName(QStringLiteral("Project_Id")).AsInteger() : 0);
    // Calls BuildList directly, because date and activity are unchanged and ChoiceClosed would
    // skip the query although the planning may have changed.
    BuildList(Datum, ActId);
}

// Clearing started_ makes Start reload the activities, which also puts the choice back on the
// first item and on today. The selected row is kept only if it occurs in that new list.
void TFActDossiers::Vernieuwen() {
    const QVariant keep = TList->Active() && !TList->IsEmpty() ? TList->FieldByName(QStringLiteral("Ident")).Value() : QVariant();
    QAanw->Close();
    QAfw->Close();
    started_ = false;
    Start();
    if (!keep.isNull()) TList->Locate(QStringLiteral("Ident"), keep);
}

void TFActDossiers::closeEvent(QCloseEvent* event) {
    QAanw->Close();
    QAfw->Close();
    // With TList closed, the next BuildList creates it anew and has no row to return to, so it
    // starts at the first one.
    if (TList->Active()) TList->Close();
    Datum = QDate();
    ActId = -2;
    ui::Form::closeEvent(event);
}
