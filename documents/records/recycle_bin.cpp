/*
 * Shows the deleted rows of a caller's document list in a modal window and restores them or
 * deletes them for good. Edit has BinQuery turn the caller's statement and filter into their
 * counterpart for deleted rows, opens QDoc with the result, blocks in ShowModal and then refreshes
 * the caller's query. While the window is open, both menu handlers take bookmarks from Chosen, ask
 * for confirmation and walk QDoc row by row, so the cursor of QDoc decides which document each
 * step touches. FData must exist before Edit, since it supplies the connection and opens the
 * statement.
 */
#include "documents/records/recycle_bin.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

TFPrullenbak* FPrullenbak = nullptr;

namespace {

// The letter case of this clause may differ in the caller's text, but its spacing may not:
// "deleted=0" is found, "Deleted = 0" is not.
const QString kLive = QStringLiteral("Deleted=0");
const QString kBinned = QStringLiteral("Deleted=1");

// Without FData the text is dropped, so callers need no check of their own.
void RecycleBinLog(int cat, const QString& text) {
    if (FData) FData->SysLog(cat, text);
}

// Text with its first "Deleted=0" (any letter case) made "Deleted=1"; false when there is none.
bool ToBinned(QString& text) {
    const qsizetype at = text.indexOf(kLive, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    text.replace(at, kLive.size(), kBinned);
    return true;
}

}  // namespace

TFPrullenbak::TFPrullenbak(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFPrullenbak"));
    setWindowTitle(QStringLiteral("Prullenbak"));
    resize(640, 400);

    QDoc = new db::Query(this);
    QDoc->setObjectName(QStringLiteral("QDoc"));
    DSDoc.SetDataSet(QDoc);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSDoc);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setToolTip(QStringLiteral("Selecteer een groep met Shift+Ctrl"));
    DBGrid1->AddColumn(QStringLiteral("DelDate"), QStringLiteral("Verwijderd op"), 90, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 160);
    DBGrid1->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 260);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the grid itself would
    // not see the clicks that eventFilter waits for.
    DBGrid1->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DocTerugzetten1 = PopupMenu1->addAction(QStringLiteral("Document terug zetten"), this,
                                            &TFPrullenbak::DocTerugzetten1Click);
    DocTerugzetten1->setObjectName(QStringLiteral("DocTerugzetten1"));
    Docverwijderen1 = PopupMenu1->addAction(QStringLiteral("Document definitief verwijderen"), this,
                                            &TFPrullenbak::Docverwijderen1Click);
    Docverwijderen1->setObjectName(QStringLiteral("Docverwijderen1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFPrullenbak::UpdateMenu);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in viewport coordinates, so the viewport does the mapping; mapping
    // through the grid would shift the menu by the header height.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // The actions follow the rows, also for their shortcuts outside the menu.
    connect(QDoc, &db::Dataset::layoutReset, this, &TFPrullenbak::UpdateMenu);
    connect(QDoc, &db::Dataset::rowRemoved, this, &TFPrullenbak::UpdateMenu);

    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrClose); });
    SetEnterAccepts(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    UpdateMenu();
}

// For example "select * from documenten where Deleted=0 order by Datum" with the filter off
// becomes "... where Deleted=1 Order by DelDate Desc" with filter "Deleted=1". If the filter is on
// and reads "Deleted=0 and DocCat='X'", it becomes "Deleted=1 and DocCat='X'". Everything after
// the caller's "order by" is dropped.
bool TFPrullenbak::BinQuery(const QString& Sql, const QString& Filter, bool Filtered, QString& BinSql,
                            QString& BinFilter) {
    // Only the exact lower-case clause: the statement is cut there, and a guess elsewhere could
    // cut a sub-select or a text and list documents of other lists.
    const qsizetype orderBy = Sql.indexOf(QStringLiteral("order by"));
    if (orderBy < 0) return false;
    QString sql = Sql.left(orderBy) + QStringLiteral(" Order by DelDate Desc ");
    // A filter that is switched off does not describe the caller's rows, so its text is ignored.
    // The replacement is not counted as proof below, because inFilter also requires Filtered.
    QString filter = Filtered ? Filter : kBinned;
    // Both texts are converted before the test. Stopping after a hit in the statement would leave
    // "Deleted=0" in the filter, and the two conditions together would match no row.
    const bool inSql = ToBinned(sql);
    const bool inFilter = Filtered && ToBinned(filter);
    // Without "Deleted=0" the list's own rows cannot be told from the bin's: refuse.
    if (!inSql && !inFilter) return false;
    BinSql = sql;
    BinFilter = filter;
    return true;
}

void TFPrullenbak::Edit(db::Query& Q) {
    if (!Q.Active() || !FData) return;
    QDoc->SetConnection(&FData->DBConnection);
    // Closed before the checks, so a refusal leaves no rows of an earlier caller behind.
    QDoc->Close();
    QString sql, filter;
    if (!BinQuery(Q.SQL(), Q.Filter(), Q.Filtered(), sql, filter)) {
        RecycleBinLog(1, QStringLiteral("<TFPrullenbak.Edit>: statement without \"order by\" or \"Deleted=0\": ") + Q.SQL());
        if (FMess) FMess->Message(kRefused, 0);
        return;
    }
    QDoc->SetMasterSource(Q.MasterSource(), Q.MasterFields(), Q.DetailFields());
    QDoc->SetIndexFieldNames(Q.IndexFieldNames());
    // Putting a row back posts through QDoc, so it needs the caller's update table as well.
    QDoc->SetUpdateTable(Q.UpdateTable());
    // The caller's parameter values, for the names the bin's statement still has.
    db::Params params;
    // The cut at "order by" can remove parameters: with "order by Datum limit :Max" the name Max
    // no longer occurs, and its value is left out.
    const QStringList wanted = db::ParamList::ParseNames(sql);
    const QSet<QString> names(wanted.begin(), wanted.end());
    for (const auto& [name, value] : Q.Params().ToParams())
        if (names.contains(name)) params.append({name, value});
    // A filter that raises an exception is refused here, before the statement is opened.
    try {
        QDoc->SetFilter(filter);
        QDoc->SetFiltered(true);
    } catch (const std::exception& e) {
        RecycleBinLog(1, QStringLiteral("<TFPrullenbak.Edit>: ") + QString::fromUtf8(e.what()));
        if (FMess) FMess->Message(kRefused, 0);
        return;
    }
    // The outcome is read from Active afterwards; the window is not shown for a query that stayed
    // closed.
    FData->SetSQL(*QDoc, sql, params);
    if (!QDoc->Active()) {
        if (FMess) FMess->Message(QStringLiteral("De prullenbak kon niet geopend worden."), 1);
        return;
    }
    UpdateMenu();
    ShowModal();
    QDoc->Close();
    if (Q.Active()) TFData::ReFresh(Q);
}

// Although const, this moves the cursor of QDoc while it collects a multiple selection, and puts
// it back afterwards. An inactive or empty query gives an empty list, on which both handlers stop.
QList<db::Bookmark> TFPrullenbak::Chosen() const {
    QList<db::Bookmark> rows;
    if (!QDoc->Active() || QDoc->IsEmpty()) return rows;
    const QList<int> selected = DBGrid1->SelectedRows();
    if (selected.size() > 1) {
        const int current = QDoc->RecNo();
        for (int row : selected) {
            // Grid rows count from 0 and record numbers from 1, so grid row 4 is record 5.
            QDoc->SetRecNo(row + 1);
            rows << QDoc->GetBookmark();
        }
        QDoc->SetRecNo(current);
    } else {
        // With one selected row or none, the current record of QDoc counts, which is also the
        // record whose name the question shows.
        rows << QDoc->GetBookmark();
    }
    return rows;
}

void TFPrullenbak::UpdateMenu() {
    const bool rows = QDoc->Active() && !QDoc->IsEmpty();
    DocTerugzetten1->setEnabled(rows);
    Docverwijderen1->setEnabled(rows);
}

void TFPrullenbak::DocTerugzetten1Click() {
    const QList<db::Bookmark> rows = Chosen();
    if (rows.isEmpty()) return;
    const QString ask = rows.size() > 1 ? QStringLiteral("Geselecteerde documenten terug zetten?")
                                        : QStringLiteral("Document \"%1\" terug zetten?")
                                              .arg(QDoc->FieldByName(QStringLiteral("DocName")).AsString());
    // The rows were fixed before the question. Without FMess nobody can confirm, so nothing
    // changes.
    if (!FMess || FMess->Message(ask, 3, 1) != 6) return;
    try {
        for (const db::Bookmark& row : rows) {
            QDoc->GotoBookmark(row);
            // Back in the list, but not back in the portal: a share left over from before the
            // bin is taken away as well, so the user decides anew what the client sees.
            if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
            // The share goes before the row is changed: if this throws, the document is still in
            // the bin and not back in the list with its old share.
            FClientPortaal->DelCPDocRef(QDoc->FieldByName(QStringLiteral("Ident")).AsInteger());
            QDoc->Edit();
            QDoc->FieldByName(QStringLiteral("Deleted")).SetValue(0);
            QDoc->Post();
        }
    } catch (const std::exception& e) {
        // An exception ends the loop: rows already posted stay restored, later ones stay in the
        // bin. A half-finished edit is cancelled so that QDoc does not remain in edit mode.
        if (QDoc->InEditMode()) QDoc->Cancel();
        RecycleBinLog(1, QStringLiteral("<TFPrullenbak.DocTerugzetten1Click>: ") + QString::fromUtf8(e.what()));
    }
    // The selection is by row position, and after rows have left the list those positions can
    // belong to other documents.
    DBGrid1->clearSelection();
    UpdateMenu();
}

void TFPrullenbak::Docverwijderen1Click() {
    const QList<db::Bookmark> rows = Chosen();
    if (rows.isEmpty()) return;
    const QString ask = rows.size() > 1 ? QStringLiteral("Geselecteerde documenten verwijderen?")
                                        : QStringLiteral("Document \"%1\" verwijderen?")
                                              .arg(QDoc->FieldByName(QStringLiteral("DocName")).AsString());
    if (!FMess || FMess->Message(ask, 3, 1) != 6) return;
    // Created only after the confirmation, and kept in the global for later use.
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    try {
        for (const db::Bookmark& row : rows) {
            // A row the delete refused stays; one it dropped leaves the others' bookmarks valid.
            if (!QDoc->BookmarkValid(row)) continue;
            // TrashDel receives the dataset and no row, so the cursor must stand on the document
            // before the call.
            QDoc->GotoBookmark(row);
            FEditDoc->TrashDel(*QDoc);
        }
    } catch (const std::exception& e) {
        RecycleBinLog(1, QStringLiteral("<TFPrullenbak.Docverwijderen1Click>: ") + QString::fromUtf8(e.what()));
    }
    DBGrid1->clearSelection();
    UpdateMenu();
}

bool TFPrullenbak::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The modifiers must match exactly: Ctrl+Shift with Alt as well does not extend the
        // selection. The event still goes on to the base class.
        if (mouse->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) TFCvsComProc::SelectGridRange(*DBGrid1);
    }
    return ui::Form::eventFilter(watched, event);
}
