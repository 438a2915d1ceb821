// TFrJobOpdracht: the employer assignments of a job-coaching client and their history.
#include "trajectories/jobcoaching/fr_job_opdracht.h"

#include "clients/dossier/fr_werkgever.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "trajectories/jobcoaching/job_plan.h"
#include "trajectories/jobcoaching/job_rules.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Edits the two current employer assignments on a client's job row and moves them one at a time
// into a history list. Init needs the data module and comes before Start, which opens the job row
// and puts it in edit mode; Stop posts it and closes both queries. The employer and date controls
// work straight on that row through DSJob, while the hours editors are loaded and written back by
// hand. A slot number, 1 or 2, selects the controls in Slots, the columns from
// jobplan::SlotColumns, and the guard that stops a second copy of the same slot.
const QString kJobOpdrIdent = QStringLiteral("Ident");

}  // namespace

TFrJobOpdracht::TFrJobOpdracht(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrJobOpdracht1"));
    QJob = new db::Query(this);
    QOpdrHist = new db::Query(this);
    // The sources are tied to their queries once, for the life of the page. The controls below
    // bind to the sources, so Start and Stop only open and close the queries.
    DSJob.SetDataSet(QJob);
    DSHist.SetDataSet(QOpdrHist);
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral(" Jobcoaching opdracht"), this);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    head->addWidget(caption);
    head->addStretch();
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    // FHelp is looked up at the moment of the click, so the help form may be created after this
    // page; without it the button does nothing.
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Jobcoaching#Opdrachten"));
    });
    head->addWidget(BHelp);
    v->addLayout(head);
    auto* row = new QHBoxLayout;
    for (int s = 1; s <= 2; ++s) {
        // The order of the columns matters throughout this class: c[0] is the employer, c[1] the
        // start date, c[2] the end date and c[3] the hours. Slots counts from 0, so slot 2 uses
        // Slots[1].
        const QStringList c = jobplan::SlotColumns(s);
        SlotControls& sc = Slots[static_cast<size_t>(s - 1)];
        const QString n = QString::number(s);
        auto* col = new QVBoxLayout;
        auto* g = new QGroupBox(QStringLiteral("Jobcoach opdracht"), this);
        g->setObjectName(QStringLiteral("GOpdracht") + n);
        auto* grid = new QGridLayout(g);
        sc.cbWerkg = new ui::DBLookupComboBox(g);
        sc.cbWerkg->setObjectName(QStringLiteral("cbWerkg") + n);
        sc.cbWerkg->SetDataSource(&DSJob);
        sc.cbWerkg->SetDataField(c[0]);
        // DSWerkg has no dataset yet at this point; Init supplies it once the data module is
        // there.
        sc.cbWerkg->SetListSource(&DSWerkg);
        sc.cbWerkg->SetKeyField(kJobOpdrIdent);
        sc.cbWerkg->SetListField(QStringLiteral("Naam"));
        sc.BPick = new QToolButton(g);
        sc.BPick->setObjectName(QStringLiteral("BWerkg") + n);
        sc.BPick->setText(QStringLiteral("..."));
        sc.BClear = new QToolButton(g);
        sc.BClear->setObjectName(QStringLiteral("BWerkgClear") + n);
        sc.BClear->setText(QStringLiteral("X"));
        auto* wr = new QHBoxLayout;
        wr->addWidget(sc.cbWerkg, 1);
        wr->addWidget(sc.BPick);
        wr->addWidget(sc.BClear);
        sc.EStart = new ui::DBDateEdit(g);
        sc.EStart->setObjectName(QStringLiteral("EStart") + n);
        sc.EStart->SetDataSource(&DSJob);
        sc.EStart->SetDataField(c[1]);
        sc.EEind = new ui::DBDateEdit(g);
        sc.EEind->setObjectName(QStringLiteral("EEind") + n);
        sc.EEind->SetDataSource(&DSJob);
        sc.EEind->SetDataField(c[2]);
        // This editor has no data source, unlike the dates above. Start and CopyToHistory fill it
        // and WriteHours takes its value back, so any new code that rereads the row must also call
        // SetTime.
        sc.EUren = new TFrEditTime(g);
        sc.EUren->setObjectName(QStringLiteral("EUren") + n);
        sc.EUren->SetSign(false);
        grid->addWidget(new QLabel(QStringLiteral("Werkgever:"), g), 0, 0);
        grid->addLayout(wr, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Startdatum:"), g), 1, 0);
        grid->addWidget(sc.EStart, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Einddatum:"), g), 2, 0);
        grid->addWidget(sc.EEind, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Beschikbare uren:"), g), 3, 0);
        grid->addWidget(sc.EUren, 3, 1);
        col->addWidget(g);
        sc.BCopy = new QPushButton(QStringLiteral("Kopieer naar historie"), this);
        sc.BCopy->setObjectName(QStringLiteral("BCopy") + n);
        sc.BCopy->setToolTip(QStringLiteral("Vervolg indicatie wordt gekopieerd naar de huidige indicatie"));
        col->addWidget(sc.BCopy);
        row->addLayout(col);
        // The slot number is captured by value, because the loop variable is gone by the time a
        // button is clicked.
        connect(sc.BPick, &QToolButton::clicked, this, [this, s] { PickWerkgever(s); });
        connect(sc.BClear, &QToolButton::clicked, this, [this, s] { ClearWerkgever(s); });
        connect(sc.BCopy, &QPushButton::clicked, this, [this, s] { CopyToHistory(s); });
    }
    v->addLayout(row);
    auto* hist = new QGroupBox(QStringLiteral("Opdracht historie"), this);
    auto* hv = new QVBoxLayout(hist);
    GHistory = new ui::DBGrid(hist);
    GHistory->setObjectName(QStringLiteral("GHistory"));
    GHistory->SetDataSource(&DSHist);
    GHistory->AddColumn(QStringLiteral("Naam"), QStringLiteral("Werkgever"), 220);
    GHistory->AddColumn(QStringLiteral("StartDate"), QStringLiteral("Startdatum"), 90);
    GHistory->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 90);
    GHistory->AddColumn(QStringLiteral("UrenStr"), QStringLiteral("Uren"), 60);
    // With this policy Qt builds the right-click menu from the actions added to the grid, so the
    // delete action needs no menu of its own.
    GHistory->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* del = new QAction(QStringLiteral("Opdracht historie verwijderen"), GHistory);
    del->setObjectName(QStringLiteral("Opdrachthistorieverwijderen1"));
    GHistory->addAction(del);
    connect(del, &QAction::triggered, this, &TFrJobOpdracht::DeleteHistory);
    hv->addWidget(GHistory);
    v->addWidget(hist, 1);
}

// Both queries need the connection before Start runs any SQL on them. The employer list is loaded
// here into the data module's own query, and Start only refreshes the combo boxes that show it.
void TFrJobOpdracht::Init() {
    ui::Frame::Init();
    if (!FData) return;
    QJob->SetConnection(&FData->DBConnection);
    QOpdrHist->SetConnection(&FData->DBConnection);
    if (FData->QWerkg) {
        FData->SetSQL(*FData->QWerkg, QStringLiteral("Select * from werkgevers where active=true order by Naam"));
        DSWerkg.SetDataSet(FData->QWerkg);
    }
}

void TFrJobOpdracht::Start(int Client) {
    ui::Frame::Start();
    ClientId = Client;
    Slots[0].cbWerkg->setFocus();
    // The row has to be fetched before anything below, since the edit mode and the hours both
    // depend on whether the client has one.
    TFCvsComProc::SetClientToProdQ(*QJob, jobtraject::kProduct, ClientId);
    if (db::HasRows(QJob) && !QJob->InEditMode()) QJob->Edit();
    for (auto& s : Slots) s.cbWerkg->RefreshList();
    OpenHistory();
    // The guards hold for one opening of the page only: after a new Start both slots can be copied
    // again.
    Opdr1Ident = 0;
    Opdr2Ident = 0;
    // Without a job row the hours show 0, so values of the previous client do not linger in the
    // editors.
    for (int s = 1; s <= 2; ++s)
        Slots[static_cast<size_t>(s - 1)].EUren->SetTime(
            db::HasRows(QJob) ? QJob->FieldByName(jobplan::SlotColumns(s)[3]).AsFloat() : 0);
    started_ = true;
}

void TFrJobOpdracht::OpenHistory() {
    if (FData) FData->SetSQL(*QOpdrHist, jobplan::HistorySql(), {{QStringLiteral("C"), ClientId}});
}

// Brings the hours of both slots from their editors into the job row without posting it. Stop and
// CopyToHistory call this just before they save.
void TFrJobOpdracht::WriteHours() {
    if (!db::HasRows(QJob)) return;
    for (int s = 1; s <= 2; ++s) {
        TFrEditTime* e = Slots[static_cast<size_t>(s - 1)].EUren;
        e->UpdateTime();
        db::Field& f = QJob->FieldByName(jobplan::SlotColumns(s)[3]);
        // Hours that did not change are skipped, so that they alone do not put the row in edit
        // mode. With 1.5 stored and 1.5 in the editor the difference is 0 and nothing is written;
        // with 1.75 in the editor it is 0.25 and the field is set.
        if (qAbs(f.AsFloat() - e->GetTime()) < 1e-9) continue;
        if (!QJob->InEditMode()) QJob->Edit();
        f.SetAsFloat(e->GetTime());
    }
}

bool TFrJobOpdracht::Stop() {
    // A second Stop, or one without a Start, reports success and touches nothing.
    if (!started_) return true;
    started_ = false;
    bool stored = true;
    for (auto& s : Slots) {
        // A date still being typed must reach the row before the save below, or it would be
        // missing from what is posted.
        s.EStart->CommitEdit();
        s.EEind->CommitEdit();
    }
    WriteHours();
    if (db::HasRows(QJob) && QJob->InEditMode()) stored = editdlg::Save(*QJob);
    // The queries are closed whether or not the save succeeded; the result only travels back to
    // the caller.
    QJob->Close();
    QOpdrHist->Close();
    ui::Frame::Stop();
    return stored;
}

// Checks the slot, asks for confirmation, stores the row, lets jobplan::CopyAssignment do the copy
// in the database and then rereads the row. The copy works from the row's Ident and not from the
// screen, which is why everything is saved first.
bool TFrJobOpdracht::CopyToHistory(int Slot) {
    if (!started_ || !db::HasRows(QJob)) return false;
    const QStringList c = jobplan::SlotColumns(Slot);
    // A reference, so that setting guard at the end marks the right member. It holds the history
    // Ident of the copy made from this slot, or 0 when there is none.
    int& guard = Slot == 1 ? Opdr1Ident : Opdr2Ident;
    // This test comes before the guard, so a slot without an employer gets this message even if it
    // was copied earlier.
    if (QJob->FieldByName(c[0]).AsInteger() == 0) {
        FMess->Message(QStringLiteral("Geen werkgever geselecteerd."), 1);
        return false;
    }
    if (guard != 0) {
        FMess->Message(QStringLiteral("Opdracht is al gekopieerd naar historie."), 0);
        return false;
    }
    if (FMess->Message(Slot == 1 ? QStringLiteral("Kopieer opdracht 1 naar historie?") : QStringLiteral("Kopieer Opdracht 2 naar historie?"),
                       3, 1) != 6)
        return false;
    // What is typed is stored first, so that the copy and the emptied slot are one write.
    Slots[static_cast<size_t>(Slot - 1)].EStart->CommitEdit();
    Slots[static_cast<size_t>(Slot - 1)].EEind->CommitEdit();
    WriteHours();
    // When the save is refused nothing has been copied yet, and the row keeps what was typed.
    if (QJob->InEditMode() && !editdlg::Save(*QJob)) return false;
    const int jobId = QJob->FieldByName(kJobOpdrIdent).AsInteger();
    const int id = jobplan::CopyAssignment(jobId, Slot);
    // The row was changed outside this query, so it is read again, also when the copy failed. The
    // hours editors are then reloaded by hand and the row goes back into edit mode, as Start left
    // it.
    TFData::ReFresh(*QJob);
    if (db::HasRows(QJob)) {
        for (int s = 1; s <= 2; ++s)
            Slots[static_cast<size_t>(s - 1)].EUren->SetTime(QJob->FieldByName(jobplan::SlotColumns(s)[3]).AsFloat());
        QJob->Edit();
    }
    if (id == 0) {
        FMess->Message(QStringLiteral("De opdracht is niet naar de historie gekopieerd."), 1);
        return false;
    }
    // If the copy got Ident 57, the guard becomes 57 and this slot is refused until the page is
    // started again or DeleteHistory removes row 57.
    guard = id;
    OpenHistory();
    return true;
}

void TFrJobOpdracht::PickWerkgever(int Slot) {
    if (!db::HasRows(QJob)) return;
    // The employer picker as the program registered it for the dossier; 0 when cancelled.
    const int id = TFrWerkgever::SelectEmployer ? TFrWerkgever::SelectEmployer() : 0;
    // The field can only be set in edit mode. The change is not posted here; that happens in Stop
    // or CopyToHistory.
    if (!QJob->InEditMode()) QJob->Edit();
    QJob->FieldByName(jobplan::SlotColumns(Slot)[0]).SetAsInteger(id);
}

// Sets the employer to 0, the value CopyToHistory treats as no employer; the dates and hours of
// the slot stay.
void TFrJobOpdracht::ClearWerkgever(int Slot) {
    if (!db::HasRows(QJob)) return;
    if (!QJob->InEditMode()) QJob->Edit();
    QJob->FieldByName(jobplan::SlotColumns(Slot)[0]).SetAsInteger(0);
}

void TFrJobOpdracht::DeleteHistory() {
    if (!db::HasRows(QOpdrHist)) return;
    if (FMess->Message(QStringLiteral("Opdracht historie verwijderen?"), 3, 1) != 6) return;
    // The Ident is read before the delete because it is needed again afterwards to release the
    // guard.
    const int id = QOpdrHist->FieldByName(kJobOpdrIdent).AsInteger();
    if (!FData || !FData->WriteQuery(QStringLiteral("delete from opdrhistory where Ident = :I"), {{QStringLiteral("I"), id}})) {
        FMess->Message(editdlg::kNotDeleted, 1);
        return;
    }
    // Deleting the copy made from a slot in this session lets that slot be copied again; for older
    // history rows neither guard matches.
    if (id == Opdr1Ident) Opdr1Ident = 0;
    if (id == Opdr2Ident) Opdr2Ident = 0;
    OpenHistory();
}
