// TFSignaalInstel: the dossier signal flag (meldingen.Alarm) per notification category.
#include "startup/signaal_instel.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "startup/meldingen_instel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user switch a Ja mark on or off per row of meldingen and writes the marks back as Alarm
// 1 or 0. The window's Start drives the frame: it activates it, which reads the rows into a memory
// table, runs modally, then deactivates it, which offers to save. In between, clicks and the
// context menu touch only that memory table, and changed_ records that there is something to ask
// about. The database is thus read once at opening and written at most once after closing.
TFSignaalInstel* FSignaalInstel = nullptr;

namespace {

const QString kSignaalInstelSel = QStringLiteral("Sel");
const QString kSignaalInstelIdent = QStringLiteral("Ident");

// Works on the row the dataset currently stands on. A row that already holds the value is left
// without an Edit and Post.
void SignaalInstelSetSel(db::Dataset& d, const QString& sel) {
    if (d.FieldByName(kSignaalInstelSel).AsString() == sel) return;
    d.Edit();
    d.FieldByName(kSignaalInstelSel).SetAsString(sel);
    d.Post();
}

}  // namespace

TFrSignalering::TFrSignalering(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrSignalering"));
    MemList = new db::MemTable(this);
    // Fill appends its records by position, so the order of these fields must stay the same as the
    // order of the values there.
    MemList->AddField(kSignaalInstelIdent, db::FieldType::Integer);
    MemList->AddField(kSignaalInstelSel, db::FieldType::String, 10);
    MemList->AddField(QStringLiteral("NoteGroep"), db::FieldType::Integer);
    MemList->AddField(QStringLiteral("Nr"), db::FieldType::Integer);
    MemList->AddField(QStringLiteral("GroepStr"), db::FieldType::String, 100);
    MemList->AddField(QStringLiteral("Oms"), db::FieldType::String, 255);
    MemList->AddField(QStringLiteral("Sort"), db::FieldType::String, 10);
    DSList = new db::DataSource(MemList, this);

    FrSearch1 = new TFrSearch(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DSList);
    DBGrid1->AddColumn(kSignaalInstelSel, QStringLiteral("Signalering"), 70, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("GroepStr"), QStringLiteral("Groep"), 120);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Beschrijving"), 320);
    DBGrid1->setToolTip(
        QStringLiteral("klik met de linker muistoets in de selectie kolom om rechten te (de)selecteren."));
    FrSearch1->AttachGrid(DBGrid1);
    // Only a click in the Sel column toggles. The change goes to the current row of MemList and
    // not to index.row(), so it relies on the grid having made the clicked row current.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || index.column() != DBGrid1->ColumnOfField(kSignaalInstelSel)) return;
        if (!MemList->Active() || MemList->IsEmpty()) return;
        SignaalInstelSetSel(*MemList, MemList->FieldByName(kSignaalInstelSel).AsString() == meldsel::Ja ? meldsel::None : meldsel::Ja);
        changed_ = true;
    });

    PMList = new QMenu(this);
    PMList->setObjectName(QStringLiteral("PMList"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, because the grid is a scroll area; mapping it
    // from the grid itself would shift the menu by the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMList->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    QAction* all = PMList->addAction(QStringLiteral("Selecteer alles"));
    all->setObjectName(QStringLiteral("miAllJa"));
    connect(all, &QAction::triggered, this, [this] { SetAll(meldsel::Ja); });
    QAction* none = PMList->addAction(QStringLiteral("Selecteer niets"));
    none->setObjectName(QStringLiteral("miAllNone"));
    connect(none, &QAction::triggered, this, [this] { SetAll(meldsel::None); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
}

// The table is created once; later openings only empty and refill it.
void TFrSignalering::OnInit() {
    if (!MemList->Active()) MemList->CreateDataSet();
}

void TFrSignalering::OnActivate(bool active) {
    if (active) {
        Fill();
        return;
    }
    Save();
    if (FrSearch1->IsOpen()) FrSearch1->sbQuitClick();
}

QString TFrSignalering::Choice(int MeldingId) const {
    if (!MemList->Active()) return {};
    return MemList->Lookup(kSignaalInstelIdent, MeldingId, kSignaalInstelSel).toString();
}

// Walks the rows by number instead of moving the table's current row. Before the table is created
// the list is empty.
QList<int> TFrSignalering::Categories() const {
    QList<int> list;
    if (!MemList->Active()) return list;
    const int field = MemList->FieldIndex(kSignaalInstelIdent);
    for (int r = 0; r < MemList->VisibleRowCount(); ++r) list.append(MemList->CellValue(r, field).toInt());
    return list;
}

// Rereads everything, so unsaved marks from an earlier opening are gone. Without a data module or
// after a failed query it returns false with an empty list and changed_ false, so closing then
// asks and writes nothing.
bool TFrSignalering::Fill() {
    changed_ = false;
    MemList->EmptyDataSet();
    if (!FData) return false;
    // SQL elt counts from 1 while NoteGroep starts at 0, hence the + 1: group 0 takes the first
    // entry of both lists. The second list supplies the sort key, so groups follow the order of
    // the code table and not their number.
    TFEnum e;
    // The elt lists are built from the code table, never from input.
    const QString sql = QStringLiteral(
                            "select m.Ident, m.Alarm, m.NoteGroep, m.Nr, m.Oms, elt(m.NoteGroep + 1, %1) as GroepStr, "
                            "elt(m.NoteGroep + 1, %2) as Sort from meldingen m where m.Alarm in (0, 1) "
                            "order by Sort, m.Nr, m.Ident")
                            .arg(e.GetEltStr(LstNoteGroep), e.GetEltOrder(LstNoteGroep));
    db::Query q(&FData->DBConnection);
    // A failed query is recognised by the fail count going up across the call.
    const int before = FData->FailCount();
    FData->SetSQL(q, sql);
    if (FData->FailCount() != before) return false;
    for (q.First(); !q.Eof(); q.Next())
        MemList->AppendRecord({q.FieldByName(kSignaalInstelIdent).AsInteger(),
                               q.FieldByName(QStringLiteral("Alarm")).AsInteger() == 1 ? meldsel::Ja : meldsel::None,
                               q.FieldByName(QStringLiteral("NoteGroep")).AsInteger(),
                               q.FieldByName(QStringLiteral("Nr")).AsInteger(),
                               q.FieldByName(QStringLiteral("GroepStr")).AsString(),
                               q.FieldByName(QStringLiteral("Oms")).AsString(),
                               q.FieldByName(QStringLiteral("Sort")).AsString()});
    MemList->First();
    return true;
}

// Sets changed_ even when the rows already had the value, so the save question then still appears
// on closing.
void TFrSignalering::SetAll(const QString& Sel) {
    if (!MemList->Active() || MemList->IsEmpty()) return;
    meldsel::ForAllRows(*MemList, [&] { SignaalInstelSetSel(*MemList, Sel); });
    changed_ = true;
}

// Clears changed_ before asking, so one closing gives one question. Any answer other than 6 drops
// the marks, and a failed write is reported but not tried again; the next opening reads the stored
// flags afresh.
void TFrSignalering::Save() {
    if (!changed_) return;
    changed_ = false;
    if (!FData || !FMess || FMess->Message(meldsel::SaveQuestion, 3, 1) != 6) return;
    if (!Write()) FMess->Message(meldsel::SaveFailed, 1);
}

// Collects the marks into a plain list first, so the save loop no longer depends on the table's
// current row. One update goes out per collected row, not just for the changed ones: Ja becomes 1,
// anything else 0.
bool TFrSignalering::Write() {
    QList<QPair<int, int>> flags;
    meldsel::ForAllRows(*MemList, [&] {
        flags.append({MemList->FieldByName(kSignaalInstelIdent).AsInteger(),
                      MemList->FieldByName(kSignaalInstelSel).AsString() == meldsel::Ja ? 1 : 0});
    });
    return meldsel::RunSave(QStringLiteral("TFrSignalering.Save"), [&](db::Query& q, const std::function<void()>& must) {
        for (const auto& [ident, alarm] : flags) {
            // A row whose flag another workstation set to another value meanwhile keeps it.
            FData->ExecSQL(q, QStringLiteral("update meldingen set Alarm = :Alarm where Ident = :Ident and Alarm in (0, 1)"),
                           {{QStringLiteral("Alarm"), alarm}, {kSignaalInstelIdent, ident}});
            must();
        }
    });
}

TFSignaalInstel::TFSignaalInstel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSignaalInstel"));
    setWindowTitle(QStringLiteral("Dossiersignalering instellen"));
    meldsel::BuildHostWindow(*this, BHelp, BClose, QStringLiteral("Algemene_functies/Signalering"));
    resize(620, 520);
}

// Returns silently without a user or the right. The frame is built at the first permitted call and
// reused later.
void TFSignaalInstel::Start() {
    if (!FUser || !FUser->IsBevoegd(Recht::Signaleringinstellingen)) return;
    if (!FrSignalering1) {
        FrSignalering1 = new TFrSignalering(this);
        meldsel::PlaceFrame(*this, FrSignalering1);
        // Has to precede the first Activate, which fills the table created here.
        FrSignalering1->Init();
    }
    FrSignalering1->Activate(true);
    // Blocks until the window is closed, so the deactivation below, with its save question, runs
    // after the user is done.
    ShowModal();
    FrSignalering1->Activate(false);
}
