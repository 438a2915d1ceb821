// TFrMedw_Expertise and TFMedwExpRecordRep: an employee's expertises and their printed record.
#include "hr/training/fr_medw_expertise.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/ui/help.h"
#include "hr/training/training_catalogues.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/items.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {

// An employee's expertises are edited as ticks in a memory table and written back in one go. Load
// fills that table from the database and keeps what it read in shown_; clicks and the wish editor
// change the table alone. Save compares the table with shown_, writes the differences in one
// transaction and then brings shown_ up to date. The calls run Init, Start, Stop, and Stop does
// the saving. The printed record reads the database with the same query, so ShowRecord saves
// before it prints.
const QString kExpX = QStringLiteral("X");
// The position is the stored level and the text is the field name: kExpLevels[2] is "N2" and goes
// with Niveau 2. Load, CellClicked and Save rely on this match.
const char* const kExpLevels[4] = {"N0", "N1", "N2", "N3"};

void ExpertiseLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

// The name comes from a shared object, made here if no other code has done so yet.
QString ExpMedwName(int MedwId) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return FCvsComProc->GetMedwName(MedwId);
}

}  // namespace

// The employee is tested in the join and not in a where clause, so an expertise without a medw_exp
// row stays in the list with nulls in the me columns. Load and the printed record both read these
// column names.
QString TFrMedw_Expertise::ListSql() {
    return QStringLiteral(
        "select e.Ident Exp_Id, e.Oms, me.Ident mwExp_Id, me.Niveau, me.GeenVoorkeur, me.OplWens from expertises e"
        " left join medw_exp me on (me.Source_Id=e.Ident and me.Medw_Id=:Medw) order by e.Oms, e.Ident");
}

// Gives the wish in the form in which it is compared and written: "cursus; examen" becomes "cursus
// examen". It works on a copy because remove changes the string itself.
QString TFrMedw_Expertise::StoredWish(const QString& wish) {
    QString w = wish;
    return w.remove(QLatin1Char(';'));
}

TFrMedw_Expertise::TFrMedw_Expertise(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedw_Expertise1"));
    QExp = new db::Query(this);
    QExp->setObjectName(QStringLiteral("QExp"));
    TMedwExp = new db::MemTable(this);
    TMedwExp->setObjectName(QStringLiteral("TMedwExp"));
    // Load appends its values by position, so the order of these fields and of the list in
    // AppendRecord has to stay equal.
    TMedwExp->AddField(QStringLiteral("Exp_Id"), db::FieldType::Integer);
    TMedwExp->AddField(QStringLiteral("MwExp_Id"), db::FieldType::Integer);
    TMedwExp->AddField(QStringLiteral("Oms"), db::FieldType::String, 150);
    for (const char* n : kExpLevels) TMedwExp->AddField(QLatin1String(n), db::FieldType::String, 1);
    TMedwExp->AddField(QStringLiteral("GeenVoorkeur"), db::FieldType::String, 1);
    // OplWens holds the whole text and is what Save stores; Wens is its first 255 characters, for
    // the grid column.
    TMedwExp->AddField(QStringLiteral("OplWens"), db::FieldType::Memo);
    TMedwExp->AddField(QStringLiteral("Wens"), db::FieldType::String, 255);
    DS.SetDataSet(TMedwExp);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("PExpertise"));
    auto* caption = new QLabel(QStringLiteral(" Expertises"), Panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    BHelp = new QPushButton(QStringLiteral("Help"), Panel);
    BHelp->setObjectName(QStringLiteral("BHelpExpertise"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen#Expertises"));
    });
    DBGrid1 = new ui::DBGrid(Panel);
    DBGrid1->setObjectName(QStringLiteral("DBGridExpertise"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing in the grid is off: cells change through CellClicked and EditWens, which keep the
    // ticks exclusive and Wens equal to the start of OplWens.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Expertise"), 220);
    DBGrid1->AddColumn(QStringLiteral("N0"), QStringLiteral("---"), 40, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("N1"), QStringLiteral("N1"), 40, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("N2"), QStringLiteral("N2"), 40, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("N3"), QStringLiteral("N3"), 40, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("GeenVoorkeur"), QStringLiteral("Geen voorkeur"), 90, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("Wens"), QStringLiteral("Opleidingswens"), 360);
    DBGrid1->setToolTip(QStringLiteral("Klik in kolom --, N1, N2, N3 of \"Geen voorkeur\" om het juiste niveau en "
                                       "voorkeur van de expertise aan te geven."));
    // Only the column is passed on; CellClicked changes the current row of the table.
    connect(DBGrid1, &ui::DBGrid::cellReleased, this, [this](int, int column) { CellClicked(column); });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditWens(); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenuExpertise"));
    MIWens = PopupMenu1->addAction(QStringLiteral("Opleidingswens invullen"), this, [this] { EditWens(); });
    MIWens->setObjectName(QStringLiteral("MIWens"));
    MIBeheren = PopupMenu1->addAction(QStringLiteral("Expertises beheren"), this, [] { Expertises().Edit(); });
    MIBeheren->setObjectName(QStringLiteral("MIExpertisesBeheren"));
    MIRecord = PopupMenu1->addAction(QStringLiteral("Expertisesrecord weergeven"), this, [this] { ShowRecord(); });
    MIRecord->setObjectName(QStringLiteral("MIRecord"));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Set each time the menu opens, because the table may have been closed or emptied since
        // the last time.
        MIWens->setEnabled(TMedwExp->Active() && !TMedwExp->IsEmpty());
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    auto* top = new QHBoxLayout;
    top->addWidget(caption, 1);
    top->addWidget(BHelp);
    auto* p = new QVBoxLayout(Panel);
    p->setContentsMargins(0, 0, 0, 0);
    p->addLayout(top);
    p->addWidget(DBGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel);
}

// QExp gets its connection here and not in Load, so Init has to come before the first Start. No
// data is read yet.
void TFrMedw_Expertise::Init() {
    if (FData) QExp->SetConnection(&FData->DBConnection);
    Started_ = false;
    Panel->hide();
}

// Makes a fresh table and a fresh shown_ for MedwId, dropping whatever was not saved. When the
// query gives nothing, the table is open but empty, and a later Save finds nothing to write.
void TFrMedw_Expertise::Load() {
    TMedwExp->Close();
    TMedwExp->CreateDataSet();
    TMedwExp->SetIndexFieldNames(QStringLiteral("Oms"));
    shown_.clear();
    if (!FData || !FData->SetSQL(*QExp, ListSql(), {{QStringLiteral("Medw"), MedwId}})) return;
    // The grid is held still while rows are added one by one.
    TMedwExp->DisableControls();
    for (QExp->First(); !QExp->Eof(); QExp->Next()) {
        const QString wish = QExp->FieldByName(QStringLiteral("OplWens")).AsString();
        const int mwExp = QExp->FieldByName(QStringLiteral("mwExp_Id")).AsInteger();
        // The values as read, against which Save detects changes. A missing medw_exp row is kept
        // as mwExp 0 with level 0 and no preference, so mwExp also tells Save whether to insert or
        // to update.
        shown_.insert(QExp->FieldByName(QStringLiteral("Exp_Id")).AsInteger(),
                      {mwExp > 0 ? mwExp : 0, mwExp > 0 ? QExp->FieldByName(QStringLiteral("Niveau")).AsInteger() : 0,
                       mwExp > 0 ? QExp->FieldByName(QStringLiteral("GeenVoorkeur")).AsInteger() : 0,
                       StoredWish(wish)});
        QString ticks[4];
        QString none;
        // No row yet counts as level 0 and ticks N0. A row with Niveau 2 and GeenVoorkeur 1 ticks
        // N2 and the preference column, leaving the other three levels blank.
        if (mwExp <= 0) {
            ticks[0] = kExpX;
        } else {
            const int level = QExp->FieldByName(QStringLiteral("Niveau")).AsInteger();
            // The test keeps the index inside the four ticks.
            if (level >= 0 && level <= 3) ticks[level] = kExpX;
            if (QExp->FieldByName(QStringLiteral("GeenVoorkeur")).AsInteger() == 1) none = kExpX;
        }
        TMedwExp->AppendRecord({QExp->FieldByName(QStringLiteral("Exp_Id")).AsInteger(), mwExp > 0 ? mwExp : 0,
                                QExp->FieldByName(QStringLiteral("Oms")).AsString(), ticks[0], ticks[1], ticks[2],
                                ticks[3], none, wish, wish.left(255)});
    }
    TMedwExp->EnableControls();
    TMedwExp->First();
}

void TFrMedw_Expertise::Start(int Id) {
    // Set before Load, whose query uses it. Start itself writes nothing and Load discards the
    // table, so Stop has to come first when another employee is still showing.
    MedwId = Id;
    MwNaam = ExpMedwName(Id);
    try {
        Load();
    } catch (const std::exception& e) {
        ExpertiseLog(QStringLiteral("TFrMedw_Expertise.Start"), e);
    }
    // Set even when the read failed, so that Stop still closes the query and the table.
    Started_ = true;
    Panel->show();
}

void TFrMedw_Expertise::Stop() {
    Panel->hide();
    if (!Started_) return;
    // Cleared before Save, so a second Stop only hides the panel. Save needs the table open and
    // therefore comes before the two Close calls; its result is not used, since it tells the user
    // about a failure itself.
    Started_ = false;
    Save();
    QExp->Close();
    TMedwExp->Close();
}

// Turns the column into a level or the preference by its field name, so columns may be moved
// without touching this code. Clicks on the other columns do nothing, and the database is not
// written until Save.
void TFrMedw_Expertise::CellClicked(int column) {
    if (!TMedwExp->Active() || TMedwExp->IsEmpty() || column < 0 || column >= DBGrid1->ColumnCount()) return;
    const QString field = DBGrid1->Column(column).fieldName;
    int level = -1;
    for (int i = 0; i < 4; ++i)
        if (field == QLatin1String(kExpLevels[i])) level = i;
    const bool preference = field == QLatin1String("GeenVoorkeur");
    if (level < 0 && !preference) return;
    try {
        TMedwExp->Edit();
        if (level >= 0) {
            // All four fields are written, so one level is ticked at a time: from N0, a click on
            // N2 clears N0 and sets N2. Clicking the level that is already ticked leaves it so.
            for (int i = 0; i < 4; ++i) TMedwExp->FieldByName(QLatin1String(kExpLevels[i])).SetAsString(i == level ? kExpX : QString());
        } else {
            db::Field& f = TMedwExp->FieldByName(QStringLiteral("GeenVoorkeur"));
            // The preference is a switch, independent of the level: a second click clears it.
            f.SetAsString(f.AsString() == kExpX ? QString() : kExpX);
        }
        TMedwExp->Post();
    } catch (const std::exception& e) {
        ExpertiseLog(QStringLiteral("TFrMedw_Expertise.CellClicked"), e);
        if (TMedwExp->InEditMode()) TMedwExp->Cancel();
    }
}

void TFrMedw_Expertise::EditWens() {
    if (!TMedwExp->Active() || TMedwExp->IsEmpty()) return;
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->EditDSField(&DS, QStringLiteral("OplWens"), QStringLiteral("Opleidingswens"));
    try {
        // The memo editor works on OplWens alone, so Wens is derived again afterwards; without
        // this the grid would keep showing the old text.
        TMedwExp->Edit();
        TMedwExp->FieldByName(QStringLiteral("Wens"))
            .SetAsString(TMedwExp->FieldByName(QStringLiteral("OplWens")).AsString().left(255));
        TMedwExp->Post();
    } catch (const std::exception& e) {
        ExpertiseLog(QStringLiteral("TFrMedw_Expertise.EditWens"), e);
        if (TMedwExp->InEditMode()) TMedwExp->Cancel();
    }
}

// Returns true when everything is stored or there was nothing to store. The work has three stages:
// collect the rows to write, write them in one transaction, then record the result in the table
// and in shown_.
bool TFrMedw_Expertise::Save() {
    if (!FData || !TMedwExp->Active()) return false;
    // A row still being edited is posted first, so that its values are part of the comparison.
    if (TMedwExp->InEditMode()) TMedwExp->Post();
    struct Pending {
        db::Bookmark row;
        int expId;
        Shown now;
        bool changed;  // here; else only the employee's first row of the expertise
    };
    std::vector<Pending> writes;
    std::vector<std::pair<db::Bookmark, int>> idents;
    const db::Bookmark at = TMedwExp->GetBookmark();
    TMedwExp->DisableControls();
    bool saved = false;
    bool changedElsewhere = false;
    try {
        // Only what was changed on this showing: another workstation's change of another
        // expertise of the employee stays.
        for (TMedwExp->First(); !TMedwExp->Eof(); TMedwExp->Next()) {
            const int expId = TMedwExp->FieldByName(QStringLiteral("Exp_Id")).AsInteger();
            if (expId == 0) continue;
            // Starts from what was read, so that now carries the mwExp of the row; level,
            // preference and wish are then replaced by those in the table.
            Shown now = shown_.value(expId);
            // Level 0 is the outcome when none of N1 to N3 is ticked, so N0 itself is not read.
            now.level = 0;
            for (int i = 1; i < 4; ++i)
                if (TMedwExp->FieldByName(QLatin1String(kExpLevels[i])).AsString() == kExpX) now.level = i;
            now.none = TMedwExp->FieldByName(QStringLiteral("GeenVoorkeur")).AsString() == kExpX ? 1 : 0;
            now.wish = StoredWish(TMedwExp->FieldByName(QStringLiteral("OplWens")).AsString());
            const Shown was = shown_.value(expId);
            const bool changed = now.level != was.level || now.none != was.none || now.wish != was.wish;
            // The first save also makes the rows of the untouched expertises.
            if (!changed && was.mwExp != 0) continue;
            writes.push_back({TMedwExp->GetBookmark(), expId, now, changed});
        }
        if (!writes.empty()) {
            const int failsBefore = FData->FailCount();
            // All entries are stored or none: the throws below leave this block before Commit.
            db::Transaction transaction(FData->DBConnection);
            db::Query q;
            q.SetConnection(&FData->DBConnection);
            for (const Pending& w : writes) {
                const Shown was = shown_.value(w.expId);
                const db::Params p{{QStringLiteral("Medw"), MedwId},        {QStringLiteral("Exp"), w.expId},
                             {QStringLiteral("Niveau"), w.now.level}, {QStringLiteral("Geen"), w.now.none},
                             {QStringLiteral("Wens"), w.now.wish}};
                // An entry with a row gets here only if it was changed, so the new values differ
                // from the old ones in the where clause. If level 1 was read, 2 is chosen and
                // another workstation has stored 3, Niveau=1 matches nothing and no row is
                // affected.
                if (was.mwExp != 0) {
                    // Over the row as it was read.
                    const db::Params held{{QStringLiteral("Niveau"), w.now.level},   {QStringLiteral("Geen"), w.now.none},
                                          {QStringLiteral("Wens"), w.now.wish},      {QStringLiteral("I"), was.mwExp},
                                          {QStringLiteral("OldNiveau"), was.level}, {QStringLiteral("OldGeen"), was.none},
                                          {QStringLiteral("OldWens"), was.wish}};
                    FData->WriteQuery(QStringLiteral("update medw_exp set Niveau=:Niveau, GeenVoorkeur=:Geen, OplWens=:Wens"
                                                     " where Ident=:I and Niveau=:OldNiveau and GeenVoorkeur=:OldGeen and"
                                                     " coalesce(OplWens, '')=:OldWens"),
                                      held);
                } else {
                    // One row per employee and expertise. Another workstation's row made
                    // meanwhile takes this change only while it still holds what this showing
                    // read: no row, which is level 0 without preference or wish.
                    FData->WriteQuery(QStringLiteral("insert ignore into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur,"
                                                     " OplWens) values (:Medw, :Exp, :Niveau, :Geen, :Wens)"),
                                      p);
                    // The failure test comes first, so a refused insert is not followed by the
                    // update. An untouched expertise accepts the row it finds and needs no update.
                    if (FData->FailCount() == failsBefore && FData->UpdQuery->RowsAffected() == 0 && w.changed)
                        FData->WriteQuery(QStringLiteral("update medw_exp set Niveau=:Niveau, GeenVoorkeur=:Geen, OplWens=:Wens"
                                                         " where Medw_Id=:Medw and Source_Id=:Exp and Niveau=0 and"
                                                         " GeenVoorkeur=0 and coalesce(OplWens, '')=''"),
                                          p);
                }
                if (FData->FailCount() != failsBefore) throw std::runtime_error("an expertise was not stored");
                // RowsAffected belongs to the last WriteQuery, so it is read before any further
                // one. A changed entry has to have touched one row, by either the insert or an
                // update; anything else undoes the whole save.
                if (w.changed && FData->UpdQuery->RowsAffected() != 1) {
                    changedElsewhere = true;
                    throw std::runtime_error("an expertise changed on another workstation meanwhile");
                }
                // Read back by employee and expertise, which gives the Ident whether the row was
                // inserted here, updated, or made by another workstation.
                FData->SetSQL(q, QStringLiteral("select Ident from medw_exp where Medw_Id=:Medw and Source_Id=:Exp"),
                              {{QStringLiteral("Medw"), MedwId}, {QStringLiteral("Exp"), w.expId}});
                if (FData->FailCount() != failsBefore || q.IsEmpty()) throw std::runtime_error("an expertise was not stored");
                idents.push_back({w.row, q.Fields(0).AsInteger()});
            }
            transaction.Commit();
        }
        saved = true;
    } catch (const std::exception& e) {
        ExpertiseLog(QStringLiteral("TFrMedw_Expertise.Save"), e);
    }
    FData->FlushDeferredLog();
    // The commit is behind us, so an error while bringing the table up to date is logged but
    // leaves saved true.
    try {
        // A later save of this showing updates the rows written now, as written.
        if (saved) {
            for (const auto& [row, ident] : idents) {
                TMedwExp->GotoBookmark(row);
                TMedwExp->Edit();
                TMedwExp->FieldByName(QStringLiteral("MwExp_Id")).SetAsInteger(ident);
                TMedwExp->Post();
            }
            for (size_t i = 0; i < writes.size(); ++i) {
                // An untouched expertise whose row another workstation made first is not known
                // as written here: read again at the next showing.
                if (!writes[i].changed) {
                    // idents has one entry for each entry of writes, in the same order. Only mwExp
                    // is taken over: if the other workstation stored level 3, shown_ keeps 0, and
                    // a later change here looks for Niveau=0, finds none and is refused instead of
                    // overwriting the 3.
                    shown_[writes[i].expId].mwExp = idents[i].second;
                    continue;
                }
                Shown stored = writes[i].now;
                stored.mwExp = idents[i].second;
                shown_.insert(writes[i].expId, stored);
            }
        }
        if (TMedwExp->BookmarkValid(at)) TMedwExp->GotoBookmark(at);
    } catch (const std::exception& e) {
        ExpertiseLog(QStringLiteral("TFrMedw_Expertise.Save"), e);
    }
    TMedwExp->EnableControls();
    if (changedElsewhere) {
        if (FMess) FMess->Message(kChangedElsewhere, 1);
        try {
            // Shows the state now in the database and renews shown_, so a next Save compares with
            // current values. The changes of this showing are gone and have to be made again; Save
            // still returns false.
            Load();
        } catch (const std::exception& e) {
            ExpertiseLog(QStringLiteral("TFrMedw_Expertise.Save"), e);
        }
    } else if (!saved && FMess) {
        FMess->Message(kNotSaved, 1);
    }
    return saved;
}

void TFrMedw_Expertise::ShowRecord() {
    if (!Started_) return;
    // The report reads the database and not the table, so a failed save stops here instead of
    // printing old values.
    if (!Save()) return;
    TFMedwExpRecordRep rep;
    rep.Print(MedwId);
}

// --- the expertise record --------------------------------------------------------------------

TFMedwExpRecordRep::TFMedwExpRecordRep() : TFRepForm("TFMedwExpRecordRep", QPageLayout::Portrait) {
    const double w = Width();
    // The third and fourth number are the left edge and the width: Expertise runs from 2 to 60 and
    // the next column starts at 62. The wish is kept out of cols_ because it is printed as a memo,
    // and joins only the header list.
    cols_ = {{QStringLiteral("Expertise"), QStringLiteral("QROms"), 2, 58},
             {QStringLiteral("---"), QStringLiteral("QRN0"), 62, 10},
             {QStringLiteral("N1"), QStringLiteral("QRN1"), 73, 10},
             {QStringLiteral("N2"), QStringLiteral("QRN2"), 84, 10},
             {QStringLiteral("N3"), QStringLiteral("QRN3"), 95, 10},
             {QStringLiteral("Geen voorkeur"), QStringLiteral("QRGeen"), 107, 26}};
    std::vector<repform::Column> header = cols_;
    header.push_back({QStringLiteral("Opleidingswens"), QStringLiteral("QRWens"), 135, w - 137});
    AddPageHeader(header, false);
    report::Band& detail = AddDetail(cols_);
    // Uses the same left edge and width as its heading. With a page width of 190 the memo is 53
    // wide and ends at 188, leaving 2 free on the right.
    detail.AddMemo({135, 0.3, w - 137, 4.9}, QString(), QStringLiteral("QRWens")).SetFont(repform::kLine);
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QVariant stored = row.Value(QStringLiteral("Niveau"));
        // No medw_exp row gives a null level, printed as an X under "---", just as the grid shows
        // it.
        const int level = stored.isNull() ? 0 : stored.toInt();
        // The texts follow the order of cols_ and need one entry for each column: the name, four
        // levels, the preference. Level 2 gives the name, two blanks, an X and a blank, then the
        // preference.
        QStringList texts{row.AsString(QStringLiteral("Oms"))};
        for (int i = 0; i < 4; ++i) texts << (level == i ? QStringLiteral("X") : QString());
        texts << (row.AsInteger(QStringLiteral("GeenVoorkeur")) == 1 ? QStringLiteral("X") : QString());
        Fill(band, cols_, texts);
        band.ItemAs<report::Memo>(QStringLiteral("QRWens")).SetText(row.AsString(QStringLiteral("OplWens")));
    };
    AddFooter();
}

repform::TFRepForm::Outcome TFMedwExpRecordRep::Prepare(int MedwId) {
    SetTitle(QStringLiteral("Expertiserecord: ") + ExpMedwName(MedwId));
    SetFooterAndRegion();
    // When the query yields nothing to print, the outcome is Nothing and no report is shown.
    if (!OpenReport(TFrMedw_Expertise::ListSql(), {{QStringLiteral("Medw"), MedwId}})) return Outcome::Nothing;
    return Outcome::Show;
}

void TFMedwExpRecordRep::Print(int MedwId) {
    RunPrint([&] { return Prepare(MedwId); });
}
