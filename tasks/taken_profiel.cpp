// TFTakenProfiel: task profiles and the picker of their tasks.
#include "tasks/taken_profiel.h"

#include "core/data/data_module.h"
#include "core/ui/edit_nr_text.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/task_sql.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

// Shows one window in two modes: an administration window to edit, copy, delete and fill profiles,
// and a picker that returns ticked tasks. Start and Select both run Open, which loads the profiles
// and then the tasks of the current one, show the window modally and end in CloseAll. While
// Started is true, moving to another profile reloads the task grid through LoadTaken. Ticks are
// kept in reverse: Unticked holds the keys that are off, so an empty set means everything is
// selected. The editing itself is left to FEditNrText and EditDossierTaak, after which the lists
// are read again.
TFTakenProfiel* FTakenProfiel = nullptr;

// The window is created at the first call and then reused, so fields such as Accept and Unticked
// survive from one showing to the next and have to be reset.
TFTakenProfiel& TakenProfiel() {
    if (!FTakenProfiel) FTakenProfiel = new TFTakenProfiel;
    return *FTakenProfiel;
}

namespace {

const QString kTakenProfielTitle = QStringLiteral("Dossiertaken profiel");

// The query yields the constant 'Ja' as Sel for each row; whether it can be seen is decided by the
// cell style, not by the data. Toegekend chooses the text of StrWie: 0 takes one of five roles by
// VerantwNr, 1 the team, another value the employee. Without the coalesce a missing team name
// would turn the whole "Team ..." text into null.
QString TakenSql() {
    // Status joins up to three marks. A task with AltijdActief 0, KoppelTaak 3, RepeatToEnd 1 and
    // Urgent 1 shows "[X, 3]<H> *"; with AltijdActief 1 and the other two 0 it stays empty.
    return QStringLiteral("select t.*, 'Ja' as Sel,"
                          " concat(if(t.AltijdActief = 0, concat('[X, ', t.KoppelTaak, ']'), ''), if(t.RepeatToEnd <> 0, '<H>', ''),"
                          " if(t.Urgent <> 0, ' *', '')) as Status, ") +
           tasksql::Wanneer(QStringLiteral(" t.o.v. Aanmelddatum")) +
           QStringLiteral(" as strWanneer, case t.Toegekend when 0 then elt(t.VerantwNr, '1ste verantwoordelijke', '2de verantwoordelijke',"
                          " '3de verantwoordelijke', '4de verantwoordelijke', 'Regievoerder') when 1 then concat('Team ', coalesce(tm.Naam, ''))"
                          " else ") +
           tasksql::FullName(QStringLiteral("m")) +
           QStringLiteral(" end as StrWie from taken_profielreg t left join medewerkers m on m.Ident = t.Medw_Id"
                          " left join teams tm on tm.Ident = t.Team_Id where t.Profiel_Id = :P order by t.Nr, t.Omschrijving");
}

}  // namespace

TFTakenProfiel::TFTakenProfiel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFTakenProfiel"));
    // Both grids show their columns without scrolling.
    ResizeWithinScreen(1120, 520);
    QProfielen = new db::Query(this);
    QProfielen->SetUpdateTable(QStringLiteral("taken_profiel"));
    QProfielen->SetKeyFields(QStringLiteral("Ident"));
    DSProfielen.SetDataSet(QProfielen);
    QTaken = new db::Query(this);
    QTaken->SetUpdateTable(QStringLiteral("taken_profielreg"));
    QTaken->SetKeyFields(QStringLiteral("Ident"));
    DSTaken.SetDataSet(QTaken);

    GridProfielen = new ui::DBGrid(this);
    GridProfielen->setObjectName(QStringLiteral("GridProfielen"));
    GridProfielen->SetDataSource(&DSProfielen);
    GridProfielen->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 40);
    GridProfielen->AddColumn(QStringLiteral("Oms"), QStringLiteral("Profielnaam"), 220);
    // This name has to match the object name given to GridTaken below, since drops are accepted by
    // grid name.
    GridProfielen->SetAcceptDropsFrom({QStringLiteral("GridTaken")});
    GridProfielen->setContextMenuPolicy(Qt::CustomContextMenu);

    FrSearch1 = new TFrSearch(this);
    GridTaken = new ui::DBGrid(this);
    GridTaken->setObjectName(QStringLiteral("GridTaken"));
    GridTaken->SetDataSource(&DSTaken);
    GridTaken->AddColumn(QStringLiteral("Sel"), QStringLiteral("Selectie"), 50, Qt::AlignCenter);
    GridTaken->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 40);
    GridTaken->AddColumn(QStringLiteral("Status"), QStringLiteral("Status"), 70);
    GridTaken->AddColumn(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), 250);
    GridTaken->AddColumn(QStringLiteral("strWanneer"), QStringLiteral("Wanneer"), 220);
    GridTaken->AddColumn(QStringLiteral("StrWie"), QStringLiteral("Toegekend aan"), 160);
    GridTaken->setContextMenuPolicy(Qt::CustomContextMenu);
    GridTaken->setToolTip(QStringLiteral("Kopieer taken door selecteren (met Shift+Ctrl) en slepen naar een profiel"));
    FrSearch1->AttachGrid(GridTaken);
    // "Ja" only for ticked rows: unticked ones get it in the background colour.
    GridTaken->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (column != 0) return;
        // The lookup goes by the task's key and not by row number, so a mark stays with its task
        // if the rows change order.
        if (Unticked.contains(GridTaken->Value(row, QStringLiteral("Ident")).toInt()))
            style.foreground = GridTaken->palette().color(QPalette::Base);
    });

    MenuProfiel = new QMenu(this);
    MenuProfiel->addAction(QStringLiteral("Profiel toevoegen"), this, [this] { RunGuarded("ProfielToevoegen", [this] { ProfielToevoegen(); }); });
    MenuProfiel->addAction(QStringLiteral("Profiel koppiëren"), this, [this] { RunGuarded("ProfielKopieren", [this] { ProfielKopieren(); }); });
    MenuProfiel->addAction(QStringLiteral("Profiel wijzigen"), this, [this] { RunGuarded("ProfielWijzigen", [this] { ProfielWijzigen(); }); });
    MenuProfiel->addAction(QStringLiteral("Profiel verwijderen"), this,
                           [this] { RunGuarded("ProfielVerwijderen", [this] { ProfielVerwijderen(); }); });
    MenuTaak = new QMenu(this);
    MenuTaak->addAction(QStringLiteral("Profieltaak toevoegen"), this, [this] { RunGuarded("TaakToevoegen", [this] { TaakToevoegen(); }); });
    MenuTaak->addAction(QStringLiteral("Profieltaak wijzigen"), this, [this] { RunGuarded("TaakWijzigen", [this] { TaakWijzigen(); }); });
    MenuTaak->addAction(QStringLiteral("Profieltaken verwijderen"), this,
                        [this] { RunGuarded("TakenVerwijderen", [this] { TakenVerwijderen(); }); });
    MenuSelectie = new QMenu(this);
    MenuSelectie->addAction(QStringLiteral("Alles selecteren"), this, [this] { SelectAll(true); });
    MenuSelectie->addAction(QStringLiteral("Niets selecteren"), this, [this] { SelectAll(false); });
    // The picker offers no menu on the profiles, so they can't be changed while tasks are being
    // picked.
    connect(GridProfielen, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!picker_) MenuProfiel->popup(GridProfielen->viewport()->mapToGlobal(pos));
    });
    // The same right-click gives the tick menu in the picker and the edit menu in the
    // administration window.
    connect(GridTaken, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        (picker_ ? MenuSelectie : MenuTaak)->popup(GridTaken->viewport()->mapToGlobal(pos));
    });
    connect(GridProfielen, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!picker_) RunGuarded("ProfielWijzigen", [this] { ProfielWijzigen(); });
    });
    connect(GridTaken, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!picker_) RunGuarded("TaakWijzigen", [this] { TaakWijzigen(); });
    });
    // Sel is the first column added, hence column 0. A click in another column leaves the ticks
    // alone.
    connect(GridTaken, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (picker_ && index.column() == 0) ToggleSel(index.row());
    });
    connect(GridProfielen, &ui::DBGrid::rowsDropped, this,
            [this](ui::DBGrid*, int row) { RunGuarded("DropOnProfiel", [this, row] { DropOnProfiel(row); }); });
    // Open and CloseAll keep Started false, so row changes caused by opening or closing the query
    // load nothing. The comparison with profielShown_ skips a signal for the profile already on
    // show; reloading there would throw away the user's ticks.
    connect(&DSProfielen, &db::DataSource::rowChanged, this, [this] {
        if (Started && ProfielId() != profielShown_) LoadTaken();
    });

    BSelectAll = new QPushButton(QStringLiteral("Selecteer alles"), this);
    BSelectAll->setObjectName(QStringLiteral("BSelectAll"));
    BSelectNone = new QPushButton(QStringLiteral("Selecteer niets"), this);
    BSelectNone->setObjectName(QStringLiteral("BSelectNone"));
    BOK = new QPushButton(QStringLiteral("Kopiëren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    connect(BSelectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(BSelectNone, &QPushButton::clicked, this, [this] { SelectAll(false); });
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(FrSearch1);
    rl->addWidget(GridTaken);
    auto* split = new QSplitter(this);
    split->addWidget(GridProfielen);
    split->addWidget(right);
    // Only the right pane has a stretch factor, so it takes the extra width when the window grows.
    // The sizes 290 and 830 add up to the 1120 asked for the form.
    split->setStretchFactor(1, 3);
    split->setSizes({290, 830});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BSelectAll);
    buttons->addWidget(BSelectNone);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);
}

// Returns 0 when the query is closed or empty; the callers read 0 as "no profile".
int TFTakenProfiel::ProfielId() const {
    if (!QProfielen->Active() || QProfielen->IsEmpty()) return 0;
    return QProfielen->FieldByName(QStringLiteral("Ident")).AsInteger();
}

void TFTakenProfiel::LoadTaken() {
    // Recorded before the query runs, so that the rowChanged handler already sees this profile as
    // shown. DropOnProfiel later uses the value as the source of the dragged tasks.
    profielShown_ = ProfielId();
    GridTaken->clearSelection();
    if (FData && QTaken->Connection() != &FData->DBConnection) QTaken->SetConnection(&FData->DBConnection);
    if (FData) FData->SetSQL(*QTaken, TakenSql(), {{QStringLiteral("P"), profielShown_}});
    // A change of profile ticks all its tasks again.
    Unticked.clear();
    GridTaken->viewport()->update();
}

// Prepares either mode from scratch, because the same window serves both: every setting that
// differs is set here for both values of picker. Started goes back to true only after both lists
// are loaded, otherwise opening the profiles could load the tasks a first time through rowChanged.
void TFTakenProfiel::Open(bool picker) {
    picker_ = picker;
    Started = false;
    BSelectAll->setVisible(picker);
    BSelectNone->setVisible(picker);
    BOK->setVisible(picker);
    BNOK->setText(picker ? QStringLiteral("Annuleren") : QStringLiteral("Sluiten"));
    // The picker works with ticks in column 0, so that column shows only there; selecting several
    // rows and dragging them belong to the administration window.
    GridTaken->setColumnHidden(0, !picker);
    GridTaken->SetMultiSelect(!picker);
    GridTaken->SetRowDrag(!picker);
    if (FData && QProfielen->Connection() != &FData->DBConnection) QProfielen->SetConnection(&FData->DBConnection);
    if (FData) FData->SetSQL(*QProfielen, QStringLiteral("select Ident, Nr, Oms from taken_profiel order by Nr, Oms"));
    LoadTaken();
    Started = true;
}

// Started is cleared first so that closing the queries can't trigger a reload. The -1 differs from
// the 0 that ProfielId gives without a profile, so it stands for "nothing loaded".
void TFTakenProfiel::CloseAll() {
    Started = false;
    QTaken->Close();
    QProfielen->Close();
    profielShown_ = -1;
}

void TFTakenProfiel::Start() {
    setWindowTitle(QStringLiteral("Profielen voor dossiertaken definiëren"));
    Open(false);
    ShowModal();
    CloseAll();
}

// Accept is cleared first because a previous showing may have left it true. List and ProfielIdOut
// stay untouched on cancel or when the profile has no tasks. With every task unticked, List is
// emptied and ProfielIdOut is filled, yet the result is false.
bool TFTakenProfiel::Select(int& ProfielIdOut, QList<int>& List) {
    Accept = false;
    setWindowTitle(QStringLiteral("Dossiertaken selecteren"));
    Open(true);
    ShowModal();
    bool result = false;
    if (Accept && QTaken->Active() && !QTaken->IsEmpty()) {
        List.clear();
        // Walks the grid's rows up to the query's record count, so both must hold the same rows.
        // With tasks 11, 12 and 13 and 12 in Unticked, List becomes 11, 13. This has to happen
        // before CloseAll, which closes the query.
        for (int row = 0; row < QTaken->RecordCount(); ++row) {
            const int id = GridTaken->Value(row, QStringLiteral("Ident")).toInt();
            if (!Unticked.contains(id)) List << id;
        }
        ProfielIdOut = ProfielId();
        result = !List.isEmpty();
    }
    CloseAll();
    return result;
}

void TFTakenProfiel::ToggleSel(int row) {
    const int id = GridTaken->Value(row, QStringLiteral("Ident")).toInt();
    // QSet::remove returns false when the key wasn't there, so this one line flips the mark either
    // way.
    if (!Unticked.remove(id)) Unticked.insert(id);
    GridTaken->viewport()->update();
}

// Selecting all is just an empty set; selecting none puts the key of each row in it. The data
// doesn't change, so the grid is told to repaint.
void TFTakenProfiel::SelectAll(bool on) {
    Unticked.clear();
    if (!on)
        for (int row = 0; row < QTaken->RecordCount(); ++row) Unticked.insert(GridTaken->Value(row, QStringLiteral("Ident")).toInt());
    GridTaken->viewport()->update();
}

// Needs FData and an opened QProfielen. The shared editor FEditNrText is created by whichever
// action needs it first.
void TFTakenProfiel::ProfielToevoegen() {
    if (!FEditNrText) FEditNrText = new TFEditNrText;
    FEditNrText->Insert(*QProfielen, QStringLiteral("Nr"), QStringLiteral("Oms"), kTakenProfielTitle);
    FData->RefreshLocate(*QProfielen, QStringLiteral("Ident"));
}

void TFTakenProfiel::ProfielWijzigen() {
    if (ProfielId() == 0) return;
    if (!FEditNrText) FEditNrText = new TFEditNrText;
    FEditNrText->Edit(*QProfielen, QStringLiteral("Nr"), QStringLiteral("Oms"), kTakenProfielTitle);
    FData->RefreshLocate(*QProfielen, QStringLiteral("Ident"));
}

// A result of 0 from CopyProfiel means there is no copy to go to. Otherwise the refresh has to
// come before Locate, as the new profile isn't yet among the rows read earlier.
void TFTakenProfiel::ProfielKopieren() {
    const int source = ProfielId();
    if (source == 0) return;
    const int copy = EditDossierTaak().CopyProfiel(source);
    if (copy == 0) return;
    QProfielen->Refresh();
    QProfielen->Locate(QStringLiteral("Ident"), copy);
    LoadTaken();
    QTaken->First();
}

void TFTakenProfiel::ProfielVerwijderen() {
    // The key is kept before the delete, because afterwards the current row may be another profile
    // and ProfielId would give the wrong key for the tasks.
    const int id = ProfielId();
    if (id == 0) return;
    if (!FEditNrText) FEditNrText = new TFEditNrText;
    // The profile and its tasks go together or not at all.
    try {
        db::Transaction transaction(FData->DBConnection);
        // The count is compared after both deletes, so a failure that FData counted also leads to
        // a rollback even if WriteQuery returned true. With 4 before and 5 after, nothing is
        // committed.
        const int fails = FData->FailCount();
        // When the profile isn't deleted, the method leaves before its tasks are touched and
        // without a commit or a reload.
        if (!FEditNrText->Delete(*QProfielen, kTakenProfielTitle)) return;
        if (!FData->WriteQuery(QStringLiteral("delete from taken_profielreg where Profiel_Id = :P"), {{QStringLiteral("P"), id}}) ||
            FData->FailCount() != fails) {
            transaction.Rollback();
            FMess->Message(QStringLiteral("Het verwijderen is niet gelukt."), 1);
        } else {
            transaction.Commit();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFTakenProfiel.ProfielVerwijderen>: ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("Het verwijderen is niet gelukt."), 1);
    }
    // Reached after a commit, a rollback and an exception alike, so the grids show what the
    // database holds after each of these.
    QProfielen->Refresh();
    LoadTaken();
}

void TFTakenProfiel::TaakToevoegen() {
    // The search is halted while the task is inserted and resumed on Ident afterwards, so the two
    // calls belong together around the insert.
    FrSearch1->Stop();
    EditDossierTaak().InsertProfielTaak(*QTaken, ProfielId());
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFTakenProfiel::TaakWijzigen() {
    if (QTaken->IsEmpty()) return;
    EditDossierTaak().EditProfielTaak(*QTaken);
}

void TFTakenProfiel::TakenVerwijderen() {
    if (!QTaken->Active() || QTaken->IsEmpty()) return;
    // The keys are gathered before anything is deleted. Without selected rows the current task is
    // taken, so the menu also works on a single row.
    QList<int> ids;
    for (const QVariant& v : GridTaken->SelectedValues(QStringLiteral("Ident"))) ids << v.toInt();
    if (ids.isEmpty()) ids << QTaken->FieldByName(QStringLiteral("Ident")).AsInteger();
    const QString question = ids.size() > 1 ? QStringLiteral("Geselecteerde taken verwijderen?") : QStringLiteral("Geselecteerde taak verwijderen?");
    if (FMess->Message(question, 3, 1) != 6) return;
    // DeleteProfiel is given the key of a task here, not of a profile. The list is reloaded once
    // after the loop, not after each task.
    for (int id : ids) EditDossierTaak().DeleteProfiel(id);
    GridTaken->clearSelection();
    LoadTaken();
}

void TFTakenProfiel::DropOnProfiel(int TargetRow) {
    if (FMess->Message(QStringLiteral("Taak(en) kopiëren naar een ander profiel?"), 3, 1) != 6) return;
    // The dragged tasks belong to the profile whose tasks are loaded, so the source comes from
    // profielShown_ and not from the current profile row.
    const int source = profielShown_;
    const int target = GridProfielen->Value(TargetRow, QStringLiteral("Ident")).toInt();
    // A row that yields no key gives 0, and then nothing is copied.
    if (target == 0) return;
    QList<int> ids;
    for (const QVariant& v : GridTaken->SelectedValues(QStringLiteral("Ident"))) ids << v.toInt();
    if (ids.isEmpty() && !QTaken->IsEmpty()) ids << QTaken->FieldByName(QStringLiteral("Ident")).AsInteger();
    GridTaken->clearSelection();
    // Onto another profile the references follow the copies; onto its own they stay.
    EditDossierTaak().CopyTakenToProfiel(ids, true, target, target != source);
    // Needed when tasks are dropped on their own profile, for example from 5 to 5: the copies then
    // belong in the grid on show. From 5 to 8 the grid still shows the tasks of 5.
    LoadTaken();
}
