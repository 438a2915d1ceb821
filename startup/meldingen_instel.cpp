// TFMeldingenInstel: the notification settings per role (rol_meldingen, rol_team).
#include "startup/meldingen_instel.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// Lets a user pick, for each role, which notifications it gets and with which right, and stores
// that in rol_meldingen and rol_team. The window hosts one frame with the role list and three
// tabbed area frames; scrolling the roles or changing tab makes the visible area frame save its
// edits under the old role and load the new one. Each area frame edits an in-memory list, where
// Sel holds the choice as text, and compares it with the stored rows only when saving. The staff
// area adds a second list with the teams of one category at a time. Saving must come before the
// role, tab or category is replaced, because the in-memory lists are reused.
TFMeldingenInstel* FMeldingenInstel = nullptr;

namespace {

// A statement of a save failed (FData logged it): the transaction must roll back.
struct MeldingenInstelStepFailed {};

// Both in-memory tables, notifications and teams, carry these two field names, which is why SetSel
// and IdentsAndChoices work on either. The second is also a column name and a parameter name in
// the SQL below.
const QString kSel = QStringLiteral("Sel");
const QString kMeldingenInstelIdent = QStringLiteral("Ident");

QString MeldingenInstelWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Without FMess the answer counts as no, so the callers leave the data as it is.
bool MeldingenInstelConfirm(const QString& question) { return FMess && FMess->Message(question, 3, 1) == 6; }

void ReportSaveFailed() {
    if (FMess) FMess->Message(meldsel::SaveFailed, 1);
}

}  // namespace

// Runs work inside one transaction and returns true only after the commit. SQL errors do not
// arrive as exceptions here but as a higher FailCount, so work has to call must after each
// statement; without that call a failed statement would be followed by a commit.
bool meldsel::RunSave(const QString& where, const std::function<void(db::Query& q, const std::function<void()>& must)>& work) {
    if (!FData) return false;
    // Taken before the first statement, so failures from earlier, unrelated queries do not abort
    // this save.
    const int before = FData->FailCount();
    const std::function<void()> must = [before] {
        // The throw jumps over the remaining statements and over Commit. The thrown struct is no
        // std::exception, so it gets its own catch and is not logged a second time.
        if (FData->FailCount() != before) throw MeldingenInstelStepFailed{};
    };
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query q(&FData->DBConnection);
        work(q, must);
        transaction.Commit();
        return true;
    } catch (const MeldingenInstelStepFailed&) {
        // The failing statement is logged by the data module.
    } catch (const std::exception& e) {
        // Reached when work, the transaction or the commit itself throws. The caller gets false,
        // and the log line names the place through where.
        FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + MeldingenInstelWhat(e));
    }
    return false;
}

namespace {

// Changes the current row only. A row that already has the value is skipped, which saves an Edit
// and Post per row when a whole list is set.
void SetSel(db::Dataset& d, const QString& sel) {
    if (d.FieldByName(kSel).AsString() == sel) return;
    d.Edit();
    d.FieldByName(kSel).SetAsString(sel);
    d.Post();
}

QList<QPair<int, QString>> IdentsAndChoices(db::Dataset& d) {
    QList<QPair<int, QString>> list;
    // Goes through ForAllRows, so rows hidden by the search filter are in the list too and a save
    // covers the complete table.
    meldsel::ForAllRows(d, [&] { list.append({d.FieldByName(kMeldingenInstelIdent).AsInteger(), d.FieldByName(kSel).AsString()}); });
    return list;
}

// Sets a flag for the lifetime of the object.
class FlagOn {
public:
    // Keeps the earlier value and puts that back, not false, so a guard inside another guard does
    // not end the outer one too soon.
    explicit FlagOn(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagOn() { flag_ = old_; }
    FlagOn(const FlagOn&) = delete;
    FlagOn& operator=(const FlagOn&) = delete;

private:
    bool& flag_;
    bool old_;
};

QMenu* GridMenu(ui::DBGrid* grid, QWidget* owner) {
    auto* menu = new QMenu(owner);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the context object of the connection, so the link ends when the menu is
    // destroyed. For a scroll area the signal gives the position in viewport coordinates, hence
    // the mapping through viewport().
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    return menu;
}

}  // namespace

// --- meldsel ---

void meldsel::BuildHostWindow(ui::Form& form, QPushButton*& help, QPushButton*& close, const QString& helpPage) {
    // help and close are output parameters: the caller's pointers are filled here, while the form
    // owns the buttons as their parent.
    help = new QPushButton(QStringLiteral("Help"), &form);
    help->setObjectName(QStringLiteral("BHelp"));
    help->setToolTip(QStringLiteral("Help informatie"));
    close = new QPushButton(QStringLiteral("Sluiten"), &form);
    close->setObjectName(QStringLiteral("BClose"));
    QObject::connect(help, &QPushButton::clicked, &form, [helpPage] {
        if (FHelp) FHelp->ShowHelp(helpPage);
    });
    // Closing only sets the modal result. The saving is done by the code that opened the window,
    // after the modal loop ends.
    QObject::connect(close, &QPushButton::clicked, &form, [&form] { form.SetModalResult(ui::mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(&form);
    layout->addStretch();  // holds the frame's place until the window is first started
    layout->addLayout(buttons);
    form.SetEnterNavigation(false);
}

bool meldsel::PlaceFrame(ui::Form& form, QWidget* frame) {
    auto* layout = qobject_cast<QVBoxLayout*>(form.layout());
    // A frame that is already in the layout is refused. Going on would take out item 0 again,
    // which by then is the frame's own layout item.
    if (!layout || layout->indexOf(frame) >= 0) return false;
    // takeAt hands over ownership of the item, so it has to be deleted here. On first use this is
    // the stretch that BuildHostWindow put at index 0; the frame then takes that place with
    // stretch factor 1.
    delete layout->takeAt(0);
    layout->insertWidget(0, frame, 1);
    return true;
}

// Turns the text in Sel into the number stored in Recht. Altijd and Ja give the same number;
// anything else, None included, gives -1, which the save code reads as "no row in rol_meldingen".
int meldsel::RechtOf(const QString& Sel) {
    if (Sel == Altijd || Sel == Ja) return nrAltijd;
    if (Sel == Eigen) return nrEigen;
    if (Sel == Teams) return nrTeams;
    return -1;
}

// The way back from RechtOf needs the area, because one number has two texts: nrAltijd reads as Ja
// in the general area and as Altijd in the others. A negative right stands for a missing row and
// becomes None.
QString meldsel::SelOf(int Area, int Recht) {
    if (Recht < 0) return None;
    // In the general area the existence of a row is all that counts, so its number is not looked
    // at. WriteChoices relies on this and does not update existing rows there.
    if (Area == naAlgemeen) return Ja;
    switch (Recht) {
    case nrAltijd: return Altijd;
    case nrEigen: return Eigen;
    case nrTeams: return Teams;
    default: return None;
    }
}

// Calls Fn with the cursor on each row in turn, including rows the filter hides, and then puts
// back filter, cursor and controls. Does nothing on a closed dataset. The cursor really moves, so
// callers that walk MemList set walking_ to keep its scroll handler quiet.
void meldsel::ForAllRows(db::Dataset& D, const std::function<void()>& Fn) {
    if (!D.Active()) return;
    const db::Bookmark mark = D.GetBookmark();
    const bool filtered = D.Filtered();
    D.DisableControls();
    // Used on both the normal and the exception path. The filter goes back on before the bookmark
    // is used, so that the cursor is placed last, and the validity check covers a row that can no
    // longer be reached.
    auto restore = [&] {
        if (filtered) D.SetFiltered(true);
        if (D.BookmarkValid(mark)) D.GotoBookmark(mark);
        D.EnableControls();
    };
    try {
        if (filtered) D.SetFiltered(false);
        for (D.First(); !D.Eof(); D.Next()) Fn();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// --- TFrMeldArea ---

TFrMeldArea::TFrMeldArea(int Area, const QString& Name, QWidget* parent) : ui::Frame(parent), area_(Area) {
    setObjectName(Name);
    MemList = new db::MemTable(this);
    MemList->AddField(kMeldingenInstelIdent, db::FieldType::Integer);
    MemList->AddField(kSel, db::FieldType::String, 10);
    MemList->AddField(QStringLiteral("GroepStr"), db::FieldType::String, 100);
    MemList->AddField(QStringLiteral("Oms"), db::FieldType::String, 255);
    MemList->AddField(QStringLiteral("Nr"), db::FieldType::Integer);
    MemList->AddField(QStringLiteral("Sort"), db::FieldType::String, 10);
    // A scroll by the user has to reach CategoryChanged, a scroll by our own loops must not: in
    // the staff area it would save and load teams for each row passed.
    MemList->AfterScroll = [this](db::Dataset&) {
        if (!walking_) CategoryChanged();
    };
    DSList = new db::DataSource(MemList, this);

    FrSearch1 = new TFrSearch(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DSList);
    DBGrid1->AddColumn(kSel, QStringLiteral("Selectie"), 60, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("GroepStr"), QStringLiteral("Groep"), 120);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Melding"), 320);
    // The search bar works on this grid and can filter MemList, which is why loading and saving
    // walk the rows with the filter switched off.
    FrSearch1->AttachGrid(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) SelClick(index.column());
    });

    // Two menus serve the one grid: PMSel opens on a click in the Sel column and sets a single
    // row, PMList is the context menu and sets the whole list.
    PMSel = new QMenu(this);
    PMSel->setObjectName(QStringLiteral("PMSel"));
    PMList = GridMenu(DBGrid1, this);
    PMList->setObjectName(QStringLiteral("PMList"));

    auto* left = new QVBoxLayout;
    left->addWidget(FrSearch1);
    left->addWidget(DBGrid1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
}

void TFrMeldArea::AddSelItem(const char* Name, const QString& Caption, const QString& Sel) {
    // The group is kept as a child of the menu, so the first call creates it and later calls find
    // the same one. Being exclusive, it shows one choice as checked.
    QActionGroup* group = PMSel->findChild<QActionGroup*>();
    if (!group) {
        group = new QActionGroup(PMSel);
        group->setExclusive(true);
    }
    QAction* a = PMSel->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    a->setCheckable(true);
    // SelClick compares this value with the Sel of the row to decide which item is checked, so it
    // must be the exact text stored in the table.
    a->setData(Sel);
    group->addAction(a);
    SelActions.append(a);
    connect(a, &QAction::triggered, this, [this, Sel] {
        PMSel->hide();
        SetChoice(Sel);
    });
}

void TFrMeldArea::AddSetAll(const char* Name, const QString& Caption, const QString& Sel, const QString& Question) {
    QAction* a = PMList->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    connect(a, &QAction::triggered, this, [this, Sel, Question] {
        if (!MemList->Active() || MemList->IsEmpty()) return;
        // An empty question means that the action runs at once; the general area uses this.
        if (!Question.isEmpty() && !MeldingenInstelConfirm(Question)) return;
        SetAll(Sel);
    });
}

void TFrMeldArea::OnInit() {
    if (!MemList->Active()) MemList->CreateDataSet();
}

void TFrMeldArea::OnActivate(bool active) {
    if (active) {
        Load();
        return;
    }
    // Saves while rolId_ still names the role whose choices are in the list.
    Save();
    if (FrSearch1->IsOpen()) FrSearch1->sbQuitClick();
}

void TFrMeldArea::Activate(bool Flag, int RolId) {
    // The role is taken over only when switching on, and before the base call, so that a Load
    // during activation finds it. When switching off the argument is ignored and the save still
    // goes to the role that was loaded.
    if (Flag) rolId_ = RolId;
    ui::Frame::Activate(Flag);
}

void TFrMeldArea::SetRol(int RolId) {
    // An inactive frame has nothing loaded, so it only remembers the role.
    if (!Active()) {
        rolId_ = RolId;
        return;
    }
    // The order matters: Save writes under the old rolId_, and only then may the new role be set
    // and loaded. With the assignment first, the edits would land on the wrong role.
    Save();
    rolId_ = RolId;
    Load();
}

QString TFrMeldArea::CurrentSel() const {
    if (!MemList->Active() || MemList->IsEmpty()) return {};
    return MemList->FieldByName(kSel).AsString();
}

int TFrMeldArea::CurrentCategory() const {
    // 0 stands for "no current row". SelClick, SetChoice and the team code test for it before they
    // act.
    if (!MemList->Active() || MemList->IsEmpty()) return 0;
    return MemList->FieldByName(kMeldingenInstelIdent).AsInteger();
}

QString TFrMeldArea::Choice(int MeldingId) const {
    if (!MemList->Active()) return {};
    return MemList->Lookup(kMeldingenInstelIdent, MeldingId, kSel).toString();
}

bool TFrMeldArea::GotoCategory(int MeldingId) {
    return MemList->Active() && MemList->Locate(kMeldingenInstelIdent, MeldingId);
}

QList<int> TFrMeldArea::Categories() const {
    QList<int> list;
    if (!MemList->Active()) return list;
    const int field = MemList->FieldIndex(kMeldingenInstelIdent);
    // Reads the cells by row number and leaves the cursor alone, so no scroll handler runs. Rows
    // hidden by a filter are not counted as visible and are left out.
    for (int r = 0; r < MemList->VisibleRowCount(); ++r) list.append(MemList->CellValue(r, field).toInt());
    return list;
}

void TFrMeldArea::SelClick(int column) {
    if (column != DBGrid1->ColumnOfField(kSel) || CurrentCategory() == 0) return;
    const QString sel = CurrentSel();
    for (QAction* a : SelActions) a->setChecked(a->data().toString() == sel);
    changed_ = true;
    PMSel->popup(QCursor::pos());
}

void TFrMeldArea::SetChoice(const QString& Sel) {
    if (CurrentCategory() == 0) return;
    changed_ = true;
    // A scroll event raised by the edit must not pass for a change of category. The staff area
    // updates its teams itself after this call.
    FlagOn walking(walking_);
    SetSel(*MemList, Sel);
}

void TFrMeldArea::SetAll(const QString& Sel) {
    changed_ = true;
    FlagOn walking(walking_);
    meldsel::ForAllRows(*MemList, [&] { SetSel(*MemList, Sel); });
}

// Fills the list with the notifications of this area, all on None; the role's own choices are
// added by Load. Returns false when there is no data module or the query fails, which makes Load
// try again the next time.
bool TFrMeldArea::BuildList() {
    FlagOn walking(walking_);
    MemList->EmptyDataSet();
    if (!FData) return false;
    TFEnum e;
    // The elt lists are built from the code table, never from input.
    const QString sql = QStringLiteral(
                            "select m.Ident, m.Nr, m.Oms, elt(m.NoteGroep + 1, %1) as GroepStr, "
                            "elt(m.NoteGroep + 1, %2) as Sort from meldingen m where m.NoteArea = :Area "
                            "order by Sort, m.Nr, m.Ident")
                            .arg(e.GetEltStr(LstNoteGroep), e.GetEltOrder(LstNoteGroep));
    // MySQL's elt counts from 1 while NoteGroep counts from 0, hence the + 1 in the query:
    // NoteGroep 0 takes the first entry of the list. Sort turns the same number into its place in
    // the display order.
    db::Query q(&FData->DBConnection);
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, {{QStringLiteral("Area"), area_}});
    if (FData->FailCount() != before) return false;
    for (q.First(); !q.Eof(); q.Next())
        MemList->AppendRecord({q.FieldByName(kMeldingenInstelIdent).AsInteger(), meldsel::None,
                               q.FieldByName(QStringLiteral("GroepStr")).AsString(),
                               q.FieldByName(QStringLiteral("Oms")).AsString(),
                               q.FieldByName(QStringLiteral("Nr")).AsInteger(),
                               q.FieldByName(QStringLiteral("Sort")).AsString()});
    MemList->First();
    return true;
}

void TFrMeldArea::Load() {
    // The list of notifications does not depend on the role, so it is built once and kept, unless
    // RebuildEachTime asks for a new one or the last build failed.
    if (!built_ || RebuildEachTime()) built_ = BuildList();
    changed_ = false;
    // Stays in force until the end of Load, so CategoryChanged does not run here. The staff area
    // calls it itself once its teams are ready.
    FlagOn walking(walking_);
    QHash<int, int> recht;
    // With no role, the hash stays empty and the loop below sets the whole list to None.
    if (FData && built_ && rolId_ > 0) {
        db::Query q(&FData->DBConnection);
        const int before = FData->FailCount();
        FData->SetSQL(q,
                      QStringLiteral("select rm.Melding_Id, rm.Recht from rol_meldingen rm "
                                     "join meldingen m on m.Ident = rm.Melding_Id "
                                     "where m.NoteArea = :Area and rm.Rol_Id = :Rol"),
                      {{QStringLiteral("Area"), area_}, {QStringLiteral("Rol"), rolId_}});
        if (FData->FailCount() != before) {
            // An empty list cannot be saved over the stored choices it failed to show.
            MemList->EmptyDataSet();
            // Forces a new BuildList on the next Load; otherwise the emptied list would be taken
            // for a finished one.
            built_ = false;
            return;
        }
        for (q.First(); !q.Eof(); q.Next())
            recht.insert(q.FieldByName(QStringLiteral("Melding_Id")).AsInteger(),
                         q.FieldByName(QStringLiteral("Recht")).AsInteger());
    }
    meldsel::ForAllRows(*MemList, [&] {
        const int id = MemList->FieldByName(kMeldingenInstelIdent).AsInteger();
        // A notification without a stored row gives -1 and so None. For example, in the client
        // area with only notification 12 stored as nrEigen, row 12 shows Eigen and row 13 shows
        // None. Rows are reset too, so nothing remains of the previous role.
        SetSel(*MemList, meldsel::SelOf(area_, recht.value(id, -1)));
    });
}

void TFrMeldArea::Save() {
    if (!changed_) return;
    // Cleared before the question, so one set of edits is asked about once. After a no, nothing is
    // written and the next Load shows the stored choices again.
    changed_ = false;
    if (rolId_ <= 0 || !FData) return;
    if (!MeldingenInstelConfirm(meldsel::SaveQuestion)) return;
    if (!WriteChoices()) ReportSaveFailed();
}

// Brings rol_meldingen in line with the list by comparing the two, so unchanged choices cause no
// statement. The choices are read before the transaction starts, which keeps the grid work outside
// the row locks.
bool TFrMeldArea::WriteChoices() {
    QList<QPair<int, QString>> choices;
    {
        FlagOn walking(walking_);
        choices = IdentsAndChoices(*MemList);
    }
    return meldsel::RunSave(QStringLiteral("TFrMeldArea.Save"), [&](db::Query& q, const std::function<void()>& must) {
        const db::Params rol{{QStringLiteral("Area"), area_}, {QStringLiteral("Rol"), rolId_}};
        // "for update" locks the rows of this role and area until the commit, so the comparison
        // below stays true while the changes are written.
        FData->SetSQL(q,
                      QStringLiteral("select rm.Ident, rm.Melding_Id, rm.Recht from rol_meldingen rm "
                                     "join meldingen m on m.Ident = rm.Melding_Id "
                                     "where m.NoteArea = :Area and rm.Rol_Id = :Rol for update"),
                      rol);
        must();
        struct Stored {
            int ident, recht;
        };
        QHash<int, Stored> stored;
        for (q.First(); !q.Eof(); q.Next())
            stored.insert(q.FieldByName(QStringLiteral("Melding_Id")).AsInteger(),
                          {q.FieldByName(kMeldingenInstelIdent).AsInteger(), q.FieldByName(QStringLiteral("Recht")).AsInteger()});
        // The same query object runs the statements below, so its result is first copied into
        // stored and then closed.
        q.Close();
        for (const auto& [melding, sel] : choices) {
            const int recht = meldsel::RechtOf(sel);
            const auto it = stored.constFind(melding);
            // Four outcomes. Stored and now None: delete. Stored with another right: update,
            // except in the general area. Not stored but chosen: insert. Otherwise nothing. With 5
            // stored as nrEigen and 7 as nrAltijd, the choices 5 = Altijd, 7 = None, 9 = Eigen
            // give an update, a delete and an insert.
            if (it != stored.constEnd()) {
                if (recht < 0)
                    FData->ExecSQL(q, QStringLiteral("delete from rol_meldingen where Ident = :Ident"),
                                   {{kMeldingenInstelIdent, it->ident}});
                else if (area_ != naAlgemeen && it->recht != recht)
                    FData->ExecSQL(q, QStringLiteral("update rol_meldingen set Recht = :Recht where Ident = :Ident"),
                                   {{QStringLiteral("Recht"), recht}, {kMeldingenInstelIdent, it->ident}});
            } else if (recht >= 0) {
                FData->ExecSQL(q,
                               QStringLiteral("insert into rol_meldingen (Rol_Id, Melding_Id, Recht) "
                                              "values (:Rol, :Melding, :Recht)"),
                               {{QStringLiteral("Rol"), rolId_},
                                {QStringLiteral("Melding"), melding},
                                {QStringLiteral("Recht"), area_ == naAlgemeen ? 0 : recht}});
            }
            must();
        }
    });
}

// --- the three areas ---

TFrMeldAlg::TFrMeldAlg(QWidget* parent) : TFrMeldArea(naAlgemeen, QStringLiteral("TFrMeldAlg"), parent) {
    AddSelItem("miSelNone", QStringLiteral("Melding niet selecteren"), meldsel::None);
    AddSelItem("miSelJa", QStringLiteral("Melding selecteren"), meldsel::Ja);
    // The empty last argument means no confirmation is asked.
    AddSetAll("miAllNone", QStringLiteral("Selecteer niets"), meldsel::None, {});
    AddSetAll("miAllJa", QStringLiteral("Selecteer alles"), meldsel::Ja, {});
}

TFrMeldClient::TFrMeldClient(QWidget* parent) : TFrMeldArea(naClient, QStringLiteral("TFrMeldClient"), parent) {
    AddSelItem("miSelNone", QStringLiteral("Geen melding"), meldsel::None);
    // Only None, Altijd and Eigen are offered here; the choice Teams belongs to the staff area,
    // which has the team list that goes with it.
    AddSelItem("miSelAltijd", QStringLiteral("Altijd een melding"), meldsel::Altijd);
    AddSelItem("miSelEigen", QStringLiteral("Melding van eigen cliënten"), meldsel::Eigen);
    AddSetAll("miAllNone", QStringLiteral("Zet alles op '--'"), meldsel::None,
              QStringLiteral("Alle melding selecties verwijderen?"));
    AddSetAll("miAllAltijd", QStringLiteral("Zet alles op Altijd"), meldsel::Altijd,
              QStringLiteral("Alle meldingen selecteren?"));
    AddSetAll("miAllEigen", QStringLiteral("Zet alles op Eigen"), meldsel::Eigen,
              QStringLiteral("Alle meldingen op \"Eigen clienten\" zetten?"));
}

TFrMeldMedw::TFrMeldMedw(QWidget* parent) : TFrMeldArea(naMedewerker, QStringLiteral("TFrMeldMedw"), parent) {
    AddSelItem("miSelNone", QStringLiteral("Geen melding"), meldsel::None);
    AddSelItem("miSelAltijd", QStringLiteral("Altijd een melding"), meldsel::Altijd);
    // The same value as in the client area, where it means the role's own clients. Here the
    // caption ties it to the user's own team; the stored number is equal and NoteArea tells the
    // two apart.
    AddSelItem("miSelEigen", QStringLiteral("Melding van medewerkers uit het eigen team"), meldsel::Eigen);
    AddSelItem("miSelTeams", QStringLiteral("Melding van medewerkers uit de geselecteerde teams"), meldsel::Teams);
    AddSetAll("miAllNone", QStringLiteral("Zet alles op '--'"), meldsel::None,
              QStringLiteral("Alle melding selecties verwijderen?"));
    AddSetAll("miAllAltijd", QStringLiteral("Zet alles op Altijd"), meldsel::Altijd,
              QStringLiteral("Alle meldingen selecteren?"));
    AddSetAll("miAllEigen", QStringLiteral("Zet alles op Eigen"), meldsel::Eigen,
              QStringLiteral("Alle meldingen op \"Eigen Team\" zetten?"));
    AddSetAll("miAllTeams", QStringLiteral("Zet alles op Teams"), meldsel::Teams,
              QStringLiteral("Alle meldingen op \"Geselecteerde Teams\" zetten?"));

    // The teams of one category at a time; teamCat_ says which one. No scroll handler is set,
    // since moving through the teams changes nothing else.
    MemTeams = new db::MemTable(this);
    MemTeams->AddField(kMeldingenInstelIdent, db::FieldType::Integer);
    MemTeams->AddField(kSel, db::FieldType::String, 10);
    MemTeams->AddField(QStringLiteral("Naam"), db::FieldType::String, 100);
    DSTeams = new db::DataSource(MemTeams, this);

    PTeams = new QWidget(this);
    PTeams->setObjectName(QStringLiteral("PTeams"));
    FrSearch2 = new TFrSearch(PTeams);
    DBGrid2 = new ui::DBGrid(PTeams);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DSTeams);
    DBGrid2->AddColumn(kSel, QStringLiteral("Selectie"), 60, Qt::AlignCenter);
    DBGrid2->AddColumn(QStringLiteral("Naam"), QStringLiteral("Team"), 180);
    FrSearch2->AttachGrid(DBGrid2);
    connect(DBGrid2, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || index.column() != DBGrid2->ColumnOfField(kSel)) return;
        if (!MemTeams->Active() || MemTeams->IsEmpty()) return;
        // A click in the Sel column switches between Ja and None straight away, without a menu.
        // The row clicked is the current one by then, as the lines above read no other row.
        SetSel(*MemTeams, MemTeams->FieldByName(kSel).AsString() == meldsel::Ja ? meldsel::None : meldsel::Ja);
        teamsChanged_ = true;
    });
    PMTeams = GridMenu(DBGrid2, this);
    PMTeams->setObjectName(QStringLiteral("PMTeams"));
    QAction* all = PMTeams->addAction(QStringLiteral("Selecteer alles"));
    all->setObjectName(QStringLiteral("miTeamsAll"));
    connect(all, &QAction::triggered, this, [this] {
        if (MeldingenInstelConfirm(QStringLiteral("Alle teams selecteren?"))) SetAllTeams(meldsel::Ja);
    });
    QAction* none = PMTeams->addAction(QStringLiteral("Selecteer niets"));
    none->setObjectName(QStringLiteral("miTeamsNone"));
    connect(none, &QAction::triggered, this, [this] {
        if (MeldingenInstelConfirm(QStringLiteral("Alle teams selecties verwijderen?"))) SetAllTeams(meldsel::None);
    });

    auto* teams = new QVBoxLayout(PTeams);
    teams->setContentsMargins(0, 0, 0, 0);
    teams->addWidget(FrSearch2);
    teams->addWidget(DBGrid2, 1);
    // The base constructor has already made the horizontal layout, so the team panel is added to
    // the right of the notifications. It stays hidden until ShowTeams finds a row set to Teams.
    if (auto* layout = qobject_cast<QHBoxLayout*>(this->layout())) layout->addWidget(PTeams);
    PTeams->hide();
}

void TFrMeldMedw::OnInit() {
    TFrMeldArea::OnInit();
    if (!MemTeams->Active()) MemTeams->CreateDataSet();
}

QString TFrMeldMedw::TeamChoice(int TeamId) const {
    if (!MemTeams->Active()) return {};
    return MemTeams->Lookup(kMeldingenInstelIdent, TeamId, kSel).toString();
}

// Rebuilds the team list with no team chosen. It drops unsaved team edits, so SaveTeams has to run
// before it.
bool TFrMeldMedw::BuildTeams() {
    MemTeams->EmptyDataSet();
    // 0 means that no category's teams are loaded, which makes the next CategoryChanged on a row
    // set to Teams fetch them.
    teamCat_ = 0;
    teamsChanged_ = false;
    if (!FData) return false;
    // Without the region object the condition is false and the list stays empty, instead of
    // showing teams from all regions.
    QString regio = QStringLiteral(" and false");
    if (FObj_Regio) {
        FObj_Regio->Init();  // builds the regions on first use only
        regio = FObj_Regio->RegioFilter(QStringLiteral("tm.Regio_Id"));
    }
    db::Query q(&FData->DBConnection);
    const int before = FData->FailCount();
    FData->SetSQL(q, QStringLiteral("select tm.Ident, tm.Naam from teams tm where tm.Active <> 0") + regio +
                         QStringLiteral(" order by tm.Naam, tm.Ident"));
    if (FData->FailCount() != before) return false;
    for (q.First(); !q.Eof(); q.Next())
        MemTeams->AppendRecord({q.FieldByName(kMeldingenInstelIdent).AsInteger(), meldsel::None,
                                q.FieldByName(QStringLiteral("Naam")).AsString()});
    MemTeams->First();
    return true;
}

// Shows the stored teams of one category for the current role. teamCat_ is set first, because it
// decides where later edits are written; teams without a stored row go back to None.
void TFrMeldMedw::LoadTeams(int MeldingId) {
    teamCat_ = MeldingId;
    teamsChanged_ = false;
    QSet<int> chosen;
    if (FData && RolId() > 0 && MeldingId > 0) {
        db::Query q(&FData->DBConnection);
        const int before = FData->FailCount();
        FData->SetSQL(q, QStringLiteral("select Team_Id from rol_team where Rol_Id = :Rol and Melding_Id = :Melding"),
                      {{QStringLiteral("Rol"), RolId()}, {QStringLiteral("Melding"), MeldingId}});
        if (FData->FailCount() != before) {
            // Nothing shown, so nothing can be saved over the stored teams.
            MemTeams->EmptyDataSet();
            return;
        }
        for (q.First(); !q.Eof(); q.Next()) chosen.insert(q.FieldByName(QStringLiteral("Team_Id")).AsInteger());
    }
    meldsel::ForAllRows(*MemTeams, [&] {
        SetSel(*MemTeams, chosen.contains(MemTeams->FieldByName(kMeldingenInstelIdent).AsInteger()) ? meldsel::Ja : meldsel::None);
    });
}

// Writes the edited teams to the category in teamCat_, which need not be the current row. It must
// therefore run before LoadTeams moves teamCat_ on. No question is asked here.
void TFrMeldMedw::SaveTeams() {
    if (!teamsChanged_) return;
    teamsChanged_ = false;
    if (teamCat_ <= 0 || RolId() <= 0 || !FData) return;
    if (!WriteTeams()) ReportSaveFailed();
}

bool TFrMeldMedw::WriteTeams() {
    // Role and category are copied along with the choices, so the save works with one fixed key
    // throughout.
    const QList<QPair<int, QString>> choices = IdentsAndChoices(*MemTeams);
    const int rol = RolId();
    const int melding = teamCat_;
    return meldsel::RunSave(QStringLiteral("TFrMeldMedw.SaveTeams"), [&](db::Query& q, const std::function<void()>& must) {
        const db::Params key{{QStringLiteral("Rol"), rol}, {QStringLiteral("Melding"), melding}};
        FData->SetSQL(q,
                      QStringLiteral("select Ident, Team_Id from rol_team where Rol_Id = :Rol and Melding_Id = :Melding "
                                     "for update"),
                      key);
        must();
        QHash<int, int> stored;
        for (q.First(); !q.Eof(); q.Next())
            stored.insert(q.FieldByName(QStringLiteral("Team_Id")).AsInteger(), q.FieldByName(kMeldingenInstelIdent).AsInteger());
        q.Close();
        // Teams outside the list (other regions) are not touched.
        for (const auto& [team, sel] : choices) {
            // A stored row means the team is chosen, so only inserts and deletes are needed. With
            // teams 3, 4 and 9 stored and a list of 3 = Ja, 4 = None, 5 = Ja, row 4 is deleted, 5
            // is inserted, 3 is kept and 9, not in the list, stays.
            const bool chosen = sel == meldsel::Ja;
            if (chosen && !stored.contains(team)) {
                FData->ExecSQL(q,
                               QStringLiteral("insert into rol_team (Rol_Id, Melding_Id, Team_Id) "
                                              "values (:Rol, :Melding, :Team)"),
                               {{QStringLiteral("Rol"), rol}, {QStringLiteral("Melding"), melding},
                                {QStringLiteral("Team"), team}});
            } else if (!chosen && stored.contains(team)) {
                FData->ExecSQL(q, QStringLiteral("delete from rol_team where Ident = :Ident"),
                               {{kMeldingenInstelIdent, stored.value(team)}});
            }
            must();
        }
    });
}

void TFrMeldMedw::SetAllTeams(const QString& Sel) {
    if (!MemTeams->Active() || MemTeams->IsEmpty()) return;
    meldsel::ForAllRows(*MemTeams, [&] { SetSel(*MemTeams, Sel); });
    // Only marks the edit; the rows are written by the next SaveTeams.
    teamsChanged_ = true;
}

void TFrMeldMedw::ShowTeams() { PTeams->setVisible(CurrentSel() == meldsel::Teams); }

// Saves the teams of the category being left and loads those of the new one if it is set to Teams.
// Otherwise teamCat_ keeps the old category. Example: from 10 (Teams) to 11 (Altijd) saves 10 and
// hides the panel; back on 10 the list is still right and is shown without a query.
void TFrMeldMedw::CategoryChanged() {
    const int current = CurrentCategory();
    if (current != teamCat_) {
        SaveTeams();
        if (CurrentSel() == meldsel::Teams) LoadTeams(current);
    }
    ShowTeams();
}

void TFrMeldMedw::SetChoice(const QString& Sel) {
    TFrMeldArea::SetChoice(Sel);
    const int current = CurrentCategory();
    // The row did not scroll, so CategoryChanged does not run when a row becomes Teams. The same
    // save and load is done here, otherwise the panel would show the teams of another category.
    if (Sel == meldsel::Teams && current != teamCat_) {
        SaveTeams();
        LoadTeams(current);
    }
    ShowTeams();
}

void TFrMeldMedw::SetAll(const QString& Sel) {
    TFrMeldArea::SetAll(Sel);
    if (Sel == meldsel::Teams) {
        const int current = CurrentCategory();
        // The current category is loaded first, so that teamCat_ is right before SetAllTeams
        // clears the list and marks it as changed.
        if (current != teamCat_) {
            SaveTeams();
            LoadTeams(current);
        }
        SetAllTeams(meldsel::None);
    }
    ShowTeams();
}

void TFrMeldMedw::Save() {
    // The teams have their own changed flag and go first; the base class then asks its question
    // about the choices alone.
    SaveTeams();
    TFrMeldArea::Save();
}

void TFrMeldMedw::Load() {
    TFrMeldArea::Load();
    // The order matters: the base Load fills the choices, BuildTeams resets teamCat_ to 0, and
    // only then can CategoryChanged see a difference and load the teams for the new role. With the
    // old teamCat_ left in place, the same category under another role would not be read again.
    BuildTeams();
    CategoryChanged();
}

// --- TFrMeldingSetting ---

std::function<bool(TFrMeldingSetting::RolAction, db::Query&)>& TFrMeldingSetting::RolHook() {
    // One hook for all instances, made on first use, so it can be set from anywhere regardless of
    // the order in which globals are created. While it is empty the role menu is hidden and
    // RunRolAction does nothing.
    static std::function<bool(RolAction, db::Query&)> hook;
    return hook;
}

TFrMeldingSetting::TFrMeldingSetting(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrMeldingSetting"));
    QRol = new db::Query(this);
    QRol->AfterScroll = [this](db::Dataset&) { RolScrolled(); };
    DSRol = new db::DataSource(QRol, this);

    FrSearchRol = new TFrSearch(this);
    DBGridRol = new ui::DBGrid(this);
    DBGridRol->setObjectName(QStringLiteral("DBGridRol"));
    DBGridRol->SetDataSource(DSRol);
    DBGridRol->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 40);
    DBGridRol->AddColumn(QStringLiteral("Naam"), QStringLiteral("Rolnaam"), 140);
    DBGridRol->AddColumn(QStringLiteral("Oms"), QStringLiteral("Beschrijving"), 200);
    FrSearchRol->AttachGrid(DBGridRol);

    PMRol = GridMenu(DBGridRol, this);
    PMRol->setObjectName(QStringLiteral("PMRol"));
    const struct {
        const char* name;
        const char* caption;
        RolAction action;
    } items[] = {{"miRolInsert", "Rol toevoegen", RolInsert},
                 {"miRolCopy", "Rol kopieren", RolCopy},
                 {"miRolEdit", "Rol wijzigen", RolEdit},
                 {"miRolDelete", "Rol verwijderen", RolDelete}};
    for (const auto& item : items) {
        QAction* a = PMRol->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        // Copied so the lambda holds a value; item refers to a local array that is gone after the
        // constructor.
        const RolAction action = item.action;
        connect(a, &QAction::triggered, this, [this, action] { RunRolAction(action); });
    }
    connect(DBGridRol, &ui::DBGrid::rowDoubleClicked, this, [this](int) { RunRolAction(RolEdit); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent because addTab takes them over. The order of the tabs must match
    // the numbers in FrameAt.
    FrMeldAlg1 = new TFrMeldAlg;
    FrMeldClient1 = new TFrMeldClient;
    FrMeldMedw1 = new TFrMeldMedw;
    PageControl1->addTab(FrMeldAlg1, QStringLiteral("Algemene meldingen"));
    PageControl1->addTab(FrMeldClient1, QStringLiteral("Cliënten meldingen"));
    PageControl1->addTab(FrMeldMedw1, QStringLiteral("Medewerker meldingen"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrMeldingSetting::TabChanged);

    auto* left = new QVBoxLayout;
    left->addWidget(FrSearchRol);
    left->addWidget(DBGridRol, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addWidget(PageControl1, 1);
}

TFrMeldArea* TFrMeldingSetting::FrameAt(int index) const {
    switch (index) {
    case 1: return FrMeldClient1;
    case 2: return FrMeldMedw1;
    default: return FrMeldAlg1;
    }
}

// Uses tab_ and not the index of the tab widget: in TabChanged the widget is already on the new
// page while the old frame still has to be saved.
TFrMeldArea* TFrMeldingSetting::CurrentFrame() const { return FrameAt(tab_); }

int TFrMeldingSetting::CurrentRol() const {
    // 0 means no role. The area frames then show the list on None and skip saving.
    if (!QRol->Active() || QRol->IsEmpty()) return 0;
    return QRol->FieldByName(kMeldingenInstelIdent).AsInteger();
}

void TFrMeldingSetting::OnInit() {
    if (FData) QRol->SetConnection(&FData->DBConnection);
    FrMeldAlg1->Init();
    FrMeldClient1->Init();
    FrMeldMedw1->Init();
}

void TFrMeldingSetting::OnActivate(bool active) {
    if (active) {
        {
            // Opening the query moves its cursor, and RolScrolled must not react to that before
            // the first frame is active.
            FlagOn opening(opening_);
            if (FData) FData->SetSQL(*QRol, QStringLiteral("select Ident, Nr, Naam, Oms from rol order by Nr, Naam"));
        }
        for (QAction* a : PMRol->actions()) a->setVisible(bool(RolHook()));
        {
            // Going back to the first tab is not a change by the user, so the signal is blocked
            // and tab_ is set by hand.
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(0);
        }
        tab_ = 0;
        FrMeldAlg1->Activate(true, CurrentRol());
        running_ = true;
        return;
    }
    // Switched off first, so the scroll events of closing QRol no longer reach a frame. The frame
    // saves its edits before the role list is closed.
    running_ = false;
    CurrentFrame()->Activate(false, CurrentRol());
    if (FrSearchRol->IsOpen()) FrSearchRol->sbQuitClick();
    QRol->Close();
}

void TFrMeldingSetting::TabChanged(int index) {
    // Outside a session there is nothing to save or load, so only the index is remembered.
    if (!running_) {
        tab_ = index;
        return;
    }
    // From tab 0 to tab 2 this saves the general frame, sets tab_ to 2 and loads the staff frame
    // with the current role. CurrentFrame gives a different frame before and after the assignment.
    CurrentFrame()->Activate(false, CurrentRol());
    tab_ = index;
    CurrentFrame()->Activate(true, CurrentRol());
}

void TFrMeldingSetting::RolScrolled() {
    if (!running_ || opening_) return;
    TFrMeldArea* frame = CurrentFrame();
    // The comparison prevents a save question and a reload when the cursor event leaves the same
    // role current. Only the visible frame follows; the others get the role when their tab is
    // opened.
    if (frame->RolId() != CurrentRol()) frame->SetRol(CurrentRol());
}

void TFrMeldingSetting::RunRolAction(RolAction action) {
    const auto& hook = RolHook();
    if (!hook || !QRol->Active()) return;
    bool changed = false;
    if (action == RolInsert) {
        // The new row must not be hidden by the search bar's filter.
        FrSearchRol->Stop();
        changed = hook(action, *QRol);
        // Starts the search again after the hook, whether or not a role was added. The key field
        // is passed along with it.
        FrSearchRol->ReStart(kMeldingenInstelIdent);
    } else {
        // Edit and delete need a current role; copy is passed on to the hook even when the list is
        // empty.
        if (QRol->IsEmpty() && action != RolCopy) return;
        changed = hook(action, *QRol);
    }
    if (changed && action == RolCopy) TFData::ReFresh(*QRol);
    // The hook may have left another role current, or none. Calling this directly makes the frame
    // follow even if no scroll event came.
    RolScrolled();
}

// --- TFMeldingenInstel ---

TFMeldingenInstel::TFMeldingenInstel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMeldingenInstel"));
    setWindowTitle(QStringLiteral("Meldingen instellen"));
    meldsel::BuildHostWindow(*this, BHelp, BClose, QStringLiteral("Algemene_functies/Meldingen_instellen"));
    resize(900, 560);
}

void TFMeldingenInstel::Start() {
    // Without a user or the right for these settings, nothing is built or shown.
    if (!FUser || !FUser->IsBevoegd(Recht::Meldingeninstellingen)) return;
    // The frame is made on the first start and reused later; PlaceFrame and Init therefore run
    // once.
    if (!FrMeldingSetting1) {
        FrMeldingSetting1 = new TFrMeldingSetting(this);
        meldsel::PlaceFrame(*this, FrMeldingSetting1);
        FrMeldingSetting1->Init();
    }
    // Loads the roles and the first tab before the window appears. ShowModal returns only when the
    // window is closed, and the call after it then saves what is still open on the current tab,
    // including the save question.
    FrMeldingSetting1->Activate(true);
    ShowModal();
    FrMeldingSetting1->Activate(false);
}
