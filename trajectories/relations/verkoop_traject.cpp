// TFEditVerkoopTraject, TFrWgTraject and TFrOpdrTraject: the sales trajectories (wgtraject).
#include "trajectories/relations/verkoop_traject.h"

#include "trajectories/relations/acties.h"
#include "trajectories/relations/logboek_act.h"
#include "trajectories/relations/relations_common.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"
#include "trajectories/select_werkgever.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// Lists the relations that have sales trajectories, with the trajectories of the current relation
// below them, and lets the user add, edit, end or convert one. One frame serves both kinds and
// takes its table, type number and texts from kind_; the two subclasses add columns, a picker and
// the shared list. The frame opens its queries when activated and closes them on leaving, and the
// editor works directly on the frame's QTraject. Ending or converting moves log lines and actions
// first and deletes the trajectory last, inside one transaction.
TFEditVerkoopTraject* FEditVerkoopTraject = nullptr;

using relations::Ensure;
using relations::F;

// Shown both when a deletion and when a conversion to a project fails. The text promises that
// nothing changed, which rests on the moves and the delete sharing one transaction.
const QString TFEditVerkoopTraject::kNotEnded =
    QStringLiteral("Het verkooptraject kon niet worden afgesloten; er is niets gewijzigd.");

// --- TFEditVerkoopTraject ------------------------------------------------------------------------

TFEditVerkoopTraject::TFEditVerkoopTraject(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditVerkoopTraject"));
    setWindowTitle(QStringLiteral("Verkooptraject"));
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(F("Oms"));
    EOms->setMinimumWidth(320);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(F("Datum"));
    // The two check boxes are not bound to the dataset as the edits above are: Edit fills them
    // from the row and CanAccept writes them back.
    CBOpdracht = new QCheckBox(this);
    CBOpdracht->setObjectName(QStringLiteral("CBOpdracht"));
    CBProject = new QCheckBox(this);
    CBProject->setObjectName(QStringLiteral("CBProject"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Traject omschrijving:"), EOms);
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Opdracht:"), CBOpdracht);
    form->addRow(QStringLiteral("Project:"), CBProject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow fills in BOK and BNOK, so it has to run before they are set as accept and cancel
    // buttons.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOms);
    // Enter has no meaning of its own here.
    SetEnterNavigation(false);
    SetEnterAccepts(false);
}

// The data source lets go of the caller's dataset, and the global pointer is cleared only if it
// points to this window, so a second instance would not wipe it.
TFEditVerkoopTraject::~TFEditVerkoopTraject() {
    DS.SetDataSet(nullptr);
    if (FEditVerkoopTraject == this) FEditVerkoopTraject = nullptr;
}

// The first callback fills the owner, the kind and today's date into the new row; the second shows
// the editor on it and reports whether the user accepted.
bool TFEditVerkoopTraject::Insert(db::Dataset& Q, int WgId, int TrType) {
    Accept = false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(F("Wg_Id")).SetAsInteger(WgId);
            q.FieldByName(F("TrajectType")).SetAsInteger(TrType);
            q.FieldByName(F("Datum")).SetAsDate(QDate::currentDate());
        },
        [&] { return Edit(Q); });
}

bool TFEditVerkoopTraject::Edit(db::Dataset& Q) {
    // The window lives on between calls, so an earlier acceptance must not count for this row.
    Accept = false;
    // The callback loads the check boxes, which the data source does not do, and its result tells
    // EditRow whether the user accepted. A null or zero field leaves a box unchecked.
    return editdlg::EditRow(DS, Q, [&] {
        CBOpdracht->setChecked(Q.FieldByName(F("Opdracht")).AsInteger() != 0);
        CBProject->setChecked(Q.FieldByName(F("Project")).AsInteger() != 0);
        EOms->setFocus();
        ShowModal();
        return Accept;
    });
}

// Stores the row while the window is still open; a post that fails makes this return false.
// Without a dataset there is nothing to store and accepting goes through.
bool TFEditVerkoopTraject::CanAccept() {
    db::Dataset* q = DS.DataSet();
    if (!q) return true;
    // Ticking only a check box does not touch the dataset, so it may still be browsing here, and
    // the fields can be set only in edit mode.
    if (!q->InEditMode()) q->Edit();
    q->FieldByName(F("Opdracht")).SetAsInteger(CBOpdracht->isChecked() ? 1 : 0);
    q->FieldByName(F("Project")).SetAsInteger(CBProject->isChecked() ? 1 : 0);
    return editdlg::PostKeepingInput(*q);
}

// Gives the log lines and actions of trajectory TrId back to relation WgId and then deletes the
// trajectory. Each step that reports false is turned into an exception, so every failure takes the
// same way out before Commit and the result is false.
bool TFEditVerkoopTraject::EndTraject(int TrId, int WgId, int TrType) {
    if (!FData) return false;
    bool ok = true;
    try {
        // The transaction lives inside the try block, so it has already ended, without a commit,
        // by the time the handler logs the error.
        db::Transaction transaction(FData->DBConnection);
        // The row goes only after its lines and actions have moved.
        if (!Ensure(FLogboek_Act).TrajectToWgOpdr(TrId, WgId, TrType)) throw std::runtime_error("log lines not moved");
        if (!Ensure(FActies).TrajectToWgOpdr(TrId, WgId, TrType)) throw std::runtime_error("actions not moved");
        if (!FData->WriteQuery(QStringLiteral("delete from wgtraject where Ident=:Tr"), {{F("Tr"), TrId}}))
            throw std::runtime_error("trajectory not deleted");
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError("TFEditVerkoopTraject.EndTraject", e);
        ok = false;
    }
    // Runs after success and failure alike, and only here, where the transaction object no longer
    // exists.
    FData->FlushDeferredLog();
    return ok;
}

// Works like EndTraject, but the log lines and actions go to the project instead of back to the
// relation. The trajectory row is again deleted last, so a failed move keeps it.
bool TFEditVerkoopTraject::TrajectToProject(int TrId, int ProjectId, int TrType) {
    if (!FData) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        if (!Ensure(FLogboek_Act).TrajectToProject(TrId, ProjectId, TrType))
            throw std::runtime_error("log lines not moved");
        if (!Ensure(FActies).TrajectToProject(TrId, ProjectId, TrType)) throw std::runtime_error("actions not moved");
        if (!FData->WriteQuery(QStringLiteral("delete from wgtraject where Ident=:Tr"), {{F("Tr"), TrId}}))
            throw std::runtime_error("trajectory not deleted");
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError("TFEditVerkoopTraject.TrajectToProject", e);
        ok = false;
    }
    FData->FlushDeferredLog();
    return ok;
}

// Returns true only when the trajectory has really ended. An empty list, a refused question and a
// failed transaction all give false, and the caller then leaves its lists as they are.
bool TFEditVerkoopTraject::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Settles a pending edit first, so the question and the keys come from a row that is no longer
    // being changed.
    Q.CheckBrowseMode();
    const int trType = Q.FieldByName(F("TrajectType")).AsInteger();
    const QString question = (trType == 1 ? QStringLiteral("Verkooptraject-logboek terugzetten naar opdrachtgever-logboek en traject ")
                                          : QStringLiteral("Verkooptraject-logboek terugzetten naar werkgever-logboek en traject ")) +
                             QStringLiteral("\"") + Q.FieldByName(F("Oms")).AsString() + QStringLiteral("\" verwijderen?");
    if (!editdlg::AskDelete(question)) return false;
    // The keys are read before the refresh below, after which the current row may be another one
    // or none.
    const bool ended = EndTraject(Q.FieldByName(F("Ident")).AsInteger(), Q.FieldByName(F("Wg_Id")).AsInteger(), trType);
    if (!ended && FMess) FMess->Message(kNotEnded, 1);
    // The list is read again after a failure too, so it shows what the table holds.
    TFData::ReFresh(Q);
    return ended;
}

// --- TFrVerkoopTrajecten -------------------------------------------------------------------------

TFrVerkoopTrajecten::TFrVerkoopTrajecten(const VerkoopKind& kind, QWidget* parent) : ui::Frame(parent), kind_(kind) {
    QRel = new db::Query(this);
    QRel->setObjectName(QStringLiteral("QRel"));
    DSRel.SetDataSet(QRel);
    QTraject = new db::Query(this);
    QTraject->setObjectName(QStringLiteral("QTraject"));
    // The query also selects computed columns such as OpdrachtStr, so the table and key for
    // writing changes are named explicitly.
    QTraject->SetUpdateTable(QStringLiteral("wgtraject"));
    QTraject->SetKeyFields(F("Ident"));
    DSTraject.SetDataSet(QTraject);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    LCaption = new QLabel(kind_.caption, PContent);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    QFont bold = LCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LCaption->setFont(bold);
    BHelp = new QToolButton(PContent);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    connect(BHelp, &QToolButton::clicked, this, [this] { relations::ShowHelp(kind_.helpTopic); });

    FrSearch1 = new TFrSearch(PContent);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    GridRel = new ui::DBGrid(PContent);
    GridRel->setObjectName(QStringLiteral("GridRel"));
    GridRel->SetDataSource(&DSRel);
    GridRel->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrSearch1->AttachGrid(GridRel);
    // Typing in the relations grid searches on Naam; without the helper object or an open list the
    // keys are ignored.
    connect(GridRel, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QRel->Active()) FCvsComProc->SearchOnChar(*QRel, F("Naam"), text);
    });
    FrSearch2 = new TFrSearch(PContent);
    FrSearch2->setObjectName(QStringLiteral("FrSearch2"));
    FrSearch2->hide();
    GridTraject = new ui::DBGrid(PContent);
    GridTraject->setObjectName(QStringLiteral("GridTraject"));
    GridTraject->SetDataSource(&DSTraject);
    GridTraject->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTraject->AddColumn(F("Datum"), F("Datum"), 85, {}, QStringLiteral("dd-MM-yyyy"));
    GridTraject->AddColumn(F("Oms"), QStringLiteral("Omschrijving"), 320);
    GridTraject->AddColumn(F("OpdrachtStr"), QStringLiteral("Opdracht"), 70, Qt::AlignCenter);
    GridTraject->AddColumn(F("ProjectStr"), QStringLiteral("Project"), 70, Qt::AlignCenter);
    FrSearch2->AttachGrid(GridTraject);
    connect(GridTraject, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    auto* header = new QHBoxLayout;
    header->addWidget(LCaption, 1);
    header->addWidget(BHelp);
    auto* upper = new QWidget(PContent);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(FrSearch1);
    upperLayout->addWidget(GridRel, 1);
    auto* lower = new QWidget(PContent);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(new QLabel(QStringLiteral(" Verkooptrajecten"), lower));
    lowerLayout->addWidget(FrSearch2);
    lowerLayout->addWidget(GridTraject, 1);
    auto* split = new QSplitter(Qt::Vertical, PContent);
    split->addWidget(upper);
    split->addWidget(lower);
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 6, 0, 0);
    content->addLayout(header);
    content->addWidget(split, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);

    const QString rel = kind_.relation;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ActAdd = PopupMenu1->addAction(QStringLiteral("Verkooptraject toevoegen voor de geselecteerde ") + rel, this,
                                   [this] { AddClick(); });
    ActAddExisting = PopupMenu1->addAction(QStringLiteral("Verkooptraject toevoegen voor een bestaande ") + rel, this,
                                           [this] { AddExistingClick(); });
    ActEdit = PopupMenu1->addAction(QStringLiteral("Verkooptraject wijzigen"), this, [this] { EditClick(); });
    ActDelete = PopupMenu1->addAction(QStringLiteral("Verkooptraject verwijderen (registraties gaan terug naar het ") +
                                          rel + QStringLiteral("-logboek)"),
                                      this, [this] { DeleteClick(); });
    PopupMenu1->addSeparator();
    ActLogboek = PopupMenu1->addAction(QStringLiteral("Verkooptraject logboek"), this, [this] { LogboekClick(); });
    ActActies = PopupMenu1->addAction(QStringLiteral("Verkooptraject acties"), this, [this] { ActiesClick(); });
    PopupMenu1->addSeparator();
    ActMakeProject = PopupMenu1->addAction(QStringLiteral("Maak een project aan van het geselecteerde verkooptraject."),
                                           this, [this] { MakeProjectClick(); });
    // The state is worked out each time the menu opens. Adding for an existing relation is left
    // out because it needs no current row. The click handlers test again themselves, since a
    // double click reaches EditClick without the menu.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ActAdd->setEnabled(HasRel());
        for (QAction* a : {ActEdit, ActDelete, ActLogboek, ActActies, ActMakeProject}) a->setEnabled(HasTraject());
    });
    relations::PopupOn(GridTraject, PopupMenu1);
}

// The queries are children of the frame and are deleted by the QObject base, after the data source
// members have gone. The links between them are therefore cut here, while both sides still exist.
TFrVerkoopTrajecten::~TFrVerkoopTrajecten() {
    QTraject->SetMasterSource(nullptr, QString());
    DSTraject.SetDataSet(nullptr);
    DSRel.SetDataSet(nullptr);
}

void TFrVerkoopTrajecten::OnInit() {
    if (FData) {
        QRel->SetConnection(&FData->DBConnection);
        QTraject->SetConnection(&FData->DBConnection);
    }
    PContent->hide();
}

// Each visit reads the lists anew with no preferred relation or trajectory. Leaving stops the
// searches and closes the queries, so a hidden frame keeps no list open.
void TFrVerkoopTrajecten::OnActivate(bool active) {
    if (active) {
        OpenLists(0, 0);
        PContent->show();
        GridRel->setFocus();
    } else {
        PContent->hide();
        FrSearch1->Stop();
        FrSearch2->Stop();
        // The detail is unlinked before the queries close, so closing the relations does not set
        // off another read of the trajectories.
        QTraject->SetMasterSource(nullptr, QString());
        QTraject->Close();
        QRel->Close();
        // Other windows use the data module's list of these relations, which is refreshed on
        // leaving; SharedList gives null when there is no data module.
        if (db::Query* shared = SharedList()) TFData::ReFresh(*shared);
    }
}

// Lists active relations with at least one trajectory of this kind. Both subqueries test
// TrajectType as well as Wg_Id, because employers and commissioners have separate keys: a
// trajectory of commissioner 93 must not bring employer 93 into the employers' list. Rel and
// Traject name the rows to stand on afterwards, with 0 for no preference.
void TFrVerkoopTrajecten::OpenLists(int Rel, int Traject) {
    if (!FData) return;
    // The old link goes first; otherwise the trajectories would follow the relations query while
    // it is being replaced.
    QTraject->SetMasterSource(nullptr, QString());
    // Table and kind come from the code, never from input. The trajectories are a detail of the
    // relations: read again for each relation that becomes current (its Wg_Id).
    FData->SetSQL(*QRel,
                  QStringLiteral("select r.*, (select min(t.Ident) from wgtraject t where t.Wg_Id=r.Ident and "
                                 "t.TrajectType=%2) trIdent from %1 r where r.Active=true and exists (select 1 from "
                                 "wgtraject t where t.Wg_Id=r.Ident and t.TrajectType=%2) order by r.Naam, r.Ident")
                      .arg(kind_.table)
                      .arg(kind_.trType));
    // Trajectories without an assignment or project come first, then the newest: 2025-03-31 stands
    // above 2025-03-01, and on equal dates the higher Ident wins. With no relation in the list,
    // Wg_Id is bound to 0.
    FData->SetSQL(*QTraject,
                  QStringLiteral("select t.*, if(t.Opdracht<>0, 'Ja', '---') OpdrachtStr, if(t.Project<>0, 'Ja', '---') "
                                 "ProjectStr from wgtraject t where t.TrajectType=:Type and t.Wg_Id=:Wg_Id "
                                 "order by t.Opdracht, t.Project, t.Datum desc, t.Ident desc"),
                  {{F("Type"), kind_.trType}, {F("Wg_Id"), HasRel() ? QRel->FieldByName(F("Ident")).AsInteger() : 0}});
    // From here on the Ident of the current relation feeds the Wg_Id parameter.
    QTraject->SetMasterSource(QRel, F("Ident"), F("Wg_Id"));
    GotoTraject(Rel, Traject);
}

// The relation has to be found first, because moving to it is what loads its trajectories. An
// unknown relation ends the search there, and an unknown trajectory still leaves the right
// relation current.
void TFrVerkoopTrajecten::GotoTraject(int Rel, int Traject) {
    if (!QRel->Active() || !Rel) return;
    if (!QRel->Locate(F("Ident"), Rel)) return;
    if (Traject && QTraject->Active()) QTraject->Locate(F("Ident"), Traject);
}

bool TFrVerkoopTrajecten::HasRel() const { return QRel->Active() && !QRel->IsEmpty(); }
bool TFrVerkoopTrajecten::HasTraject() const { return HasRel() && QTraject->Active() && !QTraject->IsEmpty(); }
// Zero stands for no current row, here and in TrajectId, so callers can test the number itself.
int TFrVerkoopTrajecten::RelId() const { return HasRel() ? QRel->FieldByName(F("Ident")).AsInteger() : 0; }
int TFrVerkoopTrajecten::TrajectId() const {
    return HasTraject() ? QTraject->FieldByName(F("Ident")).AsInteger() : 0;
}

void TFrVerkoopTrajecten::AddClick() {
    if (!QRel->Active()) return;
    // With no relation to add to, the user is asked to pick one instead.
    if (QRel->IsEmpty()) return AddExistingClick();
    FrSearch2->Stop();
    Ensure(FEditVerkoopTraject).Insert(*QTraject, RelId(), kind_.trType);
    FrSearch2->ReStart(F("Ident"));
}

// The picked relation may have no trajectory yet and so be missing from QRel. The row is therefore
// inserted with a separate query, and the lists are rebuilt around it, which brings the relation
// into view.
void TFrVerkoopTrajecten::AddExistingClick() {
    if (!FData) return;
    const int rel = PickRelation();
    // Zero means the picker was left without a choice, and nothing has been touched yet.
    if (!rel) return;
    FrSearch2->Stop();
    db::Query insert(&FData->DBConnection);
    if (!FData->ExecSQL(insert,
                        QStringLiteral("insert into wgtraject (Wg_Id, TrajectType, Datum) values (:Wg, :Type, :Datum)"),
                        {{F("Wg"), rel}, {F("Type"), kind_.trType}, {F("Datum"), QDate::currentDate()}})) {
        // The search was stopped before the insert, so the failing path has to start it again as
        // well.
        FrSearch2->ReStart(F("Ident"));
        if (FMess) FMess->Message(QStringLiteral("Het verkooptraject is niet toegevoegd."), 1);
        return;
    }
    // The new key is taken before the lists are reopened, because it is needed to find the row in
    // them.
    const int id = static_cast<int>(insert.LastInsertId());
    OpenLists(rel, id);
    FrSearch2->ReStart(F("Ident"));
    // Cancelling the editor keeps the new trajectory.
    if (TrajectId() == id) Ensure(FEditVerkoopTraject).Edit(*QTraject);
}

void TFrVerkoopTrajecten::EditClick() {
    if (HasTraject()) Ensure(FEditVerkoopTraject).Edit(*QTraject);
}

// Brings the lists in line after a trajectory has gone. If commissioner 93 has 902 and 903 and 903
// ends, 902 remains and the cursor stays on 93; once 902 ends too, the detail is empty and both
// lists are rebuilt without 93.
void TFrVerkoopTrajecten::AfterEnding(int Rel) {
    // Unlinked, the refresh repeats the query for the relation it was last read for, and the link
    // is restored straight after.
    QTraject->SetMasterSource(nullptr, QString());
    TFData::ReFresh(*QTraject);
    QTraject->SetMasterSource(QRel, F("Ident"), F("Wg_Id"));
    // A relation without trajectories leaves the list.
    if (QTraject->IsEmpty()) OpenLists(0, 0);
    else GotoTraject(Rel, 0);
}

void TFrVerkoopTrajecten::DeleteClick() {
    if (!HasTraject()) return;
    // Taken before the deletion, so the cursor can return to the same relation afterwards.
    const int rel = RelId();
    if (Ensure(FEditVerkoopTraject).Delete(*QTraject)) AfterEnding(rel);
}

void TFrVerkoopTrajecten::LogboekClick() {
    if (!HasTraject()) return;
    const bool opdr = kind_.trType != 0;
    // The log window gets the trajectory's own key as its source, not the relation's, with a pair
    // of numbers that depends on the kind: 5 and 11 for commissioners, 1 and 7 for employers.
    Ensure(FLogboek_Act).Start(TrajectId(), opdr ? 5 : 1, opdr ? 11 : 7, 1, 5, QTraject->FieldByName(F("Oms")).AsString(),
                               true, true);
}

void TFrVerkoopTrajecten::ActiesClick() {
    // Employers use 2 here but 1 for the log above, while commissioners use 5 in both, so the two
    // calls cannot share one number.
    if (HasTraject()) Ensure(FActies).Start(TrajectId(), kind_.trType != 0 ? 5 : 2);
}

// Moves the log lines and actions of the current trajectory to a project the user picks, after
// which the trajectory itself disappears.
void TFrVerkoopTrajecten::MakeProjectClick() {
    if (!HasTraject()) return;
    const int rel = RelId();
    const int tr = TrajectId();
    // The choice is narrowed to projects of this trajectory's owner, given by owner type and
    // Wg_Id; 0 means no project was chosen and ends the action.
    const int project = SelectProject().Select(kind_.projectOwnerType, QTraject->FieldByName(F("Wg_Id")).AsInteger());
    if (!project) return;
    if (!TFEditVerkoopTraject::TrajectToProject(tr, project, kind_.trType) && FMess)
        FMess->Message(TFEditVerkoopTraject::kNotEnded, 1);
    // Runs after a failure too; the trajectory is then still in the table and stays listed.
    AfterEnding(rel);
}

// --- the two kinds -------------------------------------------------------------------------------

TFrWgTraject::TFrWgTraject(QWidget* parent)
    : TFrVerkoopTrajecten({0, QStringLiteral("werkgevers"), QStringLiteral(" Werkgevers-verkooptrajecten"),
                           QStringLiteral("werkgever"),
                           QStringLiteral("Zelt:_Basis/Werkgevers#Werkgever_verkoop-trajecten_beheren"), 1},
                          parent) {
    setObjectName(QStringLiteral("TFrWgTraject"));
    GridRel->AddColumn(F("Naam"), F("Naam"), 180);
    GridRel->AddColumn(F("Beschrijving"), QStringLiteral("Soort bedrijf"), 120);
    GridRel->AddColumn(F("Adres"), F("Adres"), 150);
    GridRel->AddColumn(F("Woonplaats"), F("Woonplaats"), 110);
    GridRel->AddColumn(F("PostCode"), QStringLiteral("Postcode"), 70);
    GridRel->AddColumn(F("Tel"), QStringLiteral("Telefoon"), 100);
    GridRel->AddColumn(F("Manager"), F("Manager"), 120);
    GridRel->AddColumn(F("eMail"), F("eMail"), 170);
}

int TFrWgTraject::PickRelation() { return Ensure(FSelectWerkgever).Select(); }
// Null without a data module, which OnActivate checks before it refreshes.
db::Query* TFrWgTraject::SharedList() const { return FData ? FData->QWerkg : nullptr; }

TFrOpdrTraject::TFrOpdrTraject(QWidget* parent)
    : TFrVerkoopTrajecten({1, QStringLiteral("opdrachtgevers"), QStringLiteral(" Opdrachtgevers-verkooptrajecten"),
                           QStringLiteral("opdrachtgever"), QStringLiteral("Zelt:_Basis#Opdrachtgevers"), 0},
                          parent) {
    // The two numbers in this kind run opposite ways: trajectory type 1 goes with project owner
    // type 0 here, and 0 with 1 for employers. Using one for the other would offer projects of the
    // wrong kind of owner.
    setObjectName(QStringLiteral("TFrOpdrTraject"));
    GridRel->AddColumn(F("Naam"), F("Naam"), 180);
    GridRel->AddColumn(F("Adres"), F("Adres"), 150);
    GridRel->AddColumn(F("Woonplaats"), F("Woonplaats"), 110);
    GridRel->AddColumn(F("PostCode"), QStringLiteral("Postcode"), 70);
    GridRel->AddColumn(F("Tel"), QStringLiteral("Telefoon"), 100);
    GridRel->AddColumn(F("Contact"), QStringLiteral("Contactpersoon"), 120);
    GridRel->AddColumn(F("eMail"), F("eMail"), 170);
}

int TFrOpdrTraject::PickRelation() { return Ensure(FSelectOpdrachtgever).Select(); }
db::Query* TFrOpdrTraject::SharedList() const { return FData ? FData->QOpdr : nullptr; }
