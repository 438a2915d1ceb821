// TFrTeams and TFEditTeam: the active teams with their incident manager and handler.
#include "hr/fr_teams.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Lists the active teams in a grid and edits them in one modal dialog, which all team frames share
// through this pointer. The frame owns the query; the dialog borrows it as its dataset while it is
// open and loads its own lists of employees and regions each time. Activating the frame runs the
// list query and leaving it closes the query, so the menu actions do nothing on an inactive frame.
// After a save or delete the list is read again, because region and employee names come from
// joins. Deleting clears a flag and keeps the row.
TFEditTeam* FEditTeam = nullptr;

namespace {

// Builds the SQL for a full name from a table alias. coalesce turns NULL into an empty text, so
// the separators stay and double spaces are reduced afterwards: 'A', NULL, 'B' gives 'A  B' and
// then 'A B'. With three NULLs the result is an empty text and not NULL. The alias is pasted into
// the SQL as it is, so pass a fixed name and not input.
QString LongName(const QString& alias) {
    return QStringLiteral("trim(replace(concat_ws(' ', coalesce(%1.Roepnaam, ''), coalesce(%1.NaamTV, ''), "
                          "coalesce(%1.Naam, '')), '  ', ' '))")
        .arg(alias);
}

// The employees are joined twice, once per role. Left joins keep a team in the list when it has no
// region, manager or handler; those columns are then empty. Both names are filled in by one arg
// call, so the text of the first is not searched for the second placeholder.
const QString kFrTeamsListSql = QStringLiteral(
                             "Select t.*, r.Regio, %1 as MMNaam, %2 as MANaam from teams t "
                             "left join regios r on r.Ident = t.Regio_Id "
                             "left join medewerkers mm on mm.Ident = t.MICManager "
                             "left join medewerkers ma on ma.Ident = t.MICAfhandelaar "
                             "where t.Active = 1 order by r.Regio, t.Naam")
                             .arg(LongName(QStringLiteral("mm")), LongName(QStringLiteral("ma")));

// Without a data module the message is dropped, so the catch blocks below need no test.
void FrTeamsLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

}  // namespace

// --- TFEditTeam ----------------------------------------------------------------------------------

TFEditTeam::TFEditTeam(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditTeam"));
    setWindowTitle(QStringLiteral("Team"));
    // Lists for the combo boxes. They are opened in Edit and closed when the dialog ends, so the
    // shared dialog holds no old rows between two uses.
    QMedw = new db::Query(this);
    QRegios = new db::Query(this);
    DSMedw.SetDataSet(QMedw);
    DSRegios.SetDataSet(QRegios);

    ENaam = new ui::DBEdit(this);
    ENaam->setObjectName(QStringLiteral("ENaam"));
    ENaam->SetDataSource(&DS);
    ENaam->SetDataField(QStringLiteral("Naam"));
    ENaam->setMinimumWidth(300);
    EBeschrijving = new ui::DBEdit(this);
    EBeschrijving->setObjectName(QStringLiteral("EBeschrijving"));
    EBeschrijving->SetDataSource(&DS);
    EBeschrijving->SetDataField(QStringLiteral("Beschrijving"));
    // DS supplies the stored number and the list source the text that goes with it. DS has no
    // dataset yet; Edit attaches the one being edited.
    auto lookup = [this](const char* name, const char* field, db::DataSource* list, const char* listField) {
        auto* c = new ui::DBLookupComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->SetDataSource(&DS);
        c->SetDataField(QLatin1String(field));
        c->SetListSource(list);
        c->SetKeyField(QStringLiteral("Ident"));
        c->SetListField(QLatin1String(listField));
        return c;
    };
    // Manager and handler choose from the same employee list, so one query serves both boxes and
    // the same person can be picked twice.
    CBManager = lookup("CBManager", "MICManager", &DSMedw, "LongName");
    CBAfhandelaar = lookup("CBAfhandelaar", "MICAfhandelaar", &DSMedw, "LongName");
    CBRegio = lookup("CBRegio", "Regio_Id", &DSRegios, "Regio");
    // Gives a button that stores 0, meaning nobody. In the list the left join then finds no
    // employee, provided none has Ident 0, and the name stays empty.
    auto clear = [this](const char* name, const char* field, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("X"));
        b->setToolTip(hint);
        const QString f = QLatin1String(field);
        connect(b, &QToolButton::clicked, this, [this, f] {
            // Looked up at the click, because DS is attached to another dataset each time the
            // dialog opens and may have none in between.
            db::Dataset* q = DS.DataSet();
            if (!q || !q->Active() || q->IsEmpty()) return;
            if (!q->InEditMode()) q->Edit();
            q->FieldByName(f).SetAsInteger(0);
        });
        return b;
    };
    BClearManager = clear("BClearManager", "MICManager", QStringLiteral("Team MIC-manager verwijderen."));
    BClearAfhandelaar = clear("BClearAfhandelaar", "MICAfhandelaar", QStringLiteral("Team MIC-afhandelaar verwijderen."));

    auto row = [this](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(b);
        return h;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Teamnaam:"), ENaam);
    form->addRow(QStringLiteral("Beschrijving:"), EBeschrijving);
    form->addRow(QStringLiteral("Team MIC-manager:"), row(CBManager, BClearManager));
    form->addRow(QStringLiteral("Team MIC-afhandelaar:"), row(CBAfhandelaar, BClearAfhandelaar));
    form->addRow(QStringLiteral("Behoort tot regio:"), CBRegio);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // This call creates both buttons and fills the two pointers, so it has to come before they are
    // used below.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
    SetLastControl(EBeschrijving);
}

// InsertRow gets two steps: one that fills in the defaults and one that opens this dialog on the
// new row. Active must be 1, or the new team would not appear in the list, which selects active
// teams. Accept is cleared here too, in case the dialog is never reached.
bool TFEditTeam::Insert(db::Dataset& Q) {
    Accept = false;
    return editdlg::InsertRow(
        Q, [](db::Dataset& q) { q.FieldByName(QStringLiteral("Active")).SetAsInteger(1); }, [&] { return Edit(Q); });
}

// True when the user accepted. Accept is cleared first because the dialog is reused and would
// otherwise still hold the previous answer.
bool TFEditTeam::Edit(db::Dataset& Q) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    // The region is read once, before the dialog opens. Choosing another region in the dialog does
    // not reload the employees, so managers from the new region can be picked after saving and
    // reopening.
    const int regio = Q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    // The dialog has no separate Init, so the connection is set at first use and again if it has
    // changed.
    for (db::Query* q : {QMedw, QRegios})
        if (q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
    // Offers active employees whose group is linked to the region of the team. exists yields one
    // row per employee even if several links match, where a join would repeat the name.
    FData->SetSQL(*QMedw,
                  QStringLiteral("Select m.Ident, %1 as LongName from medewerkers m where m.Active = 1 and exists "
                                 "(select 1 from groep_regios g where g.Groep_Id = m.Groep_Id and g.Regio_Id = :Regio) "
                                 "order by m.Naam, m.Ident")
                      .arg(LongName(QStringLiteral("m"))),
                  {{QStringLiteral("Regio"), regio}});
    FData->SetSQL(*QRegios, QStringLiteral("Select Ident, Nr, Regio from regios order by nr"));
    // Remembered before the refresh, so that the same team can be found again afterwards.
    const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
    {
        // The inner block ends the life of this object before the lookup queries are closed below.
        editdlg::Attach attach(DS, Q);
        Q.Edit();
        ShowModal();
        if (Accept) {
            // Post runs only if the dataset is still in edit mode. The refresh is needed because
            // Regio, MMNaam and MANaam come from the joins and still show the old names; Locate
            // then returns to the team, which may have moved in the sort order.
            if (Q.InEditMode()) Q.Post();
            TFData::ReFresh(Q);
            Q.Locate(QStringLiteral("Ident"), id);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    }
    QMedw->Close();
    QRegios->Close();
    return Accept;
}

// A name of spaces counts as empty, since the text is trimmed for the test; the field itself is
// not trimmed. The message comes first and then the cursor goes to the name. Without a dataset
// there is nothing to test and the answer is true.
bool TFEditTeam::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (q && q->FieldByName(QStringLiteral("Naam")).AsString().trimmed().isEmpty()) {
        FMess->Message(NameRequired, 0);
        ENaam->setFocus();
        return false;
    }
    return true;
}

// The row stays in the table with Active at 0, so employees and other records that refer to the
// team keep a valid number. The refresh takes it out of the list, and the team lookup on the
// employee page skips it too. False means that nothing was selected or the user said no.
bool TFEditTeam::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Team \"%1\" verwijderen?").arg(naam))) return false;
    Q.Edit();
    Q.FieldByName(QStringLiteral("Active")).SetAsInteger(0);
    Q.Post();
    TFData::ReFresh(Q);
    return true;
}

// --- TFrTeams ------------------------------------------------------------------------------------

TFrTeams::TFrTeams(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrTeams"));
    QTeams = new db::Query(this);
    QTeams->setObjectName(QStringLiteral("QTeams"));
    // The list query joins other tables, so the table that receives the changes is named here.
    QTeams->SetUpdateTable(QStringLiteral("teams"));
    QTeams->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QTeams);
    FrSearch1 = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    // The first argument is a column of the list query. The two names are the aliases MMNaam and
    // MANaam from that select, so renaming an alias there empties a column here.
    Grid->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 120);
    Grid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 160);
    Grid->AddColumn(QStringLiteral("Beschrijving"), QStringLiteral("Beschrijving"), 220);
    Grid->AddColumn(QStringLiteral("MMNaam"), QStringLiteral("MIC-manager"), 160);
    Grid->AddColumn(QStringLiteral("MANaam"), QStringLiteral("MIC-afhandelaar"), 160);
    FrSearch1->AttachGrid(Grid);
    PopupMenu = new QMenu(this);
    ActInsert = PopupMenu->addAction(QStringLiteral("Team toevoegen"), this, &TFrTeams::InsertClick);
    ActEdit = PopupMenu->addAction(QStringLiteral("Team wijzigen"), this, &TFrTeams::EditClick);
    ActDelete = PopupMenu->addAction(QStringLiteral("Team verwijderen"), this, &TFrTeams::DeleteClick);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    // A double click does the same as the menu item, including its checks; the row number is not
    // needed because the dialog edits the current row of the query.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addWidget(Grid, 1);
}

// Made at first use and without a parent, so the dialog is not tied to the life of the frame that
// happened to open it.
TFEditTeam* TFrTeams::Editor() {
    if (!FEditTeam) FEditTeam = new TFEditTeam;
    return FEditTeam;
}

void TFrTeams::OnInit() {
    if (FData) QTeams->SetConnection(&FData->DBConnection);
}

// The query runs again at each activation, so changes made elsewhere show up when the user
// returns. On leaving, the search is stopped before the query behind its grid closes. The shared
// list of functions in the data module is refreshed then as well.
void TFrTeams::OnActivate(bool active) {
    if (!FData) return;
    if (active) {
        FData->SetSQL(*QTeams, kFrTeamsListSql);
        return;
    }
    FrSearch1->Stop();
    QTeams->Close();
    TFData::ReFresh(*FData->QEnum_Functies);
}

// The search is stopped before the row is added. It restarts after the catch block, so this also
// happens when the insert failed or was cancelled.
void TFrTeams::InsertClick() {
    if (!QTeams->Active()) return;
    FrSearch1->Stop();
    try {
        Editor()->Insert(*QTeams);
    } catch (const std::exception& e) {
        FrTeamsLogError("TFrTeams.InsertClick", e);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

// An empty list needs no test here, because the dialog's Edit returns false for it. Exceptions are
// caught in the slot and logged, so they do not reach the Qt event loop.
void TFrTeams::EditClick() {
    if (!QTeams->Active()) return;
    try {
        Editor()->Edit(*QTeams);
    } catch (const std::exception& e) {
        FrTeamsLogError("TFrTeams.EditClick", e);
    }
}

// Confirmation and refresh happen inside the dialog class, whose window is not shown for this; the
// result is not needed here.
void TFrTeams::DeleteClick() {
    if (!QTeams->Active()) return;
    try {
        Editor()->Delete(*QTeams);
    } catch (const std::exception& e) {
        FrTeamsLogError("TFrTeams.DeleteClick", e);
    }
}
