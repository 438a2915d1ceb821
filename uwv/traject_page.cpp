// The shared state and handlers of the UWV trajectory pages.
#include "uwv/traject_page.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_opdr.h"
#include "hours/uwv_kind.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"
#include "trajectories/select_opdrachtgever.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QEvent>

#include <exception>

namespace uwv {

// Ties the current row of QTraject to the header widgets and the document grid of a trajectory
// page. TakeHeader and TakeDocs hand over widgets built elsewhere, so they have to run before the
// handlers that use those widgets. Handlers read ids through Int, write them through SetInt and
// then refill the boxes and contact labels from the row. Document actions pass the client, the
// trajectory and docs_ on to shared helpers. The free functions at the end serve history texts and
// a guarded delete.
TrajectPage::TrajectPage(QWidget* parent, const DocPlace& Docs, const char* DropWhere)
    : QWidget(parent), docs_(Docs), dropWhere_(DropWhere) {}

// Detaches DSDocs before the members are destroyed, so it no longer points at a dataset during
// teardown.
TrajectPage::~TrajectPage() { DSDocs.SetDataSet(nullptr); }

void TrajectPage::TakeHeader(const TrajectHeader& h) {
    BTerug = h.BTerug;
    cbOpdr = h.cbOpdr;
    BSearchOpdr = h.BSearchOpdr;
    BClearOpdr = h.BClearOpdr;
    PContact = h.PContact;
    cbCP = h.cbCP;
    BSearchCP = h.BSearchCP;
    BClearCP = h.BClearCP;
    LTel = h.LTel;
    LEmail = h.LEmail;
    cbTraject = h.cbTraject;
    BHelp = h.BHelp;
}

void TrajectPage::TakeDocs(const TrajectDocs& d) {
    DocGrid = d.Grid;
    DocMenu = d.Menu;
    DocToevoegen = d.Toevoegen;
    DocGegevens = d.Gegevens;
    DocVerwijderen = d.Verwijderen;
    DocOpen = d.Open;
    // Drag and drop events arrive at the grid's viewport, not at the grid itself; eventFilter
    // compares against this same object.
    DocGrid->viewport()->installEventFilter(this);
}

// Without a row the result is 0, the value the handlers here also use for "nothing chosen".
int TrajectPage::Int(const char* field) const {
    return db::HasRows(QTraject) ? QTraject->FieldByName(QLatin1String(field)).AsInteger() : 0;
}

// Does nothing without a row. The value stays a pending edit, as nothing is posted here.
void TrajectPage::SetInt(const char* field, int value) {
    if (!db::HasRows(QTraject)) return;
    if (!QTraject->InEditMode()) QTraject->Edit();
    QTraject->FieldByName(QLatin1String(field)).SetAsInteger(value);
}

// --- commissioner and contact person -------------------------------------------------------------

void TrajectPage::FillOpdr() { FillOpdrBox(cbOpdr, *QOpdr, Int("Opdr_Id")); }

void TrajectPage::FillCP() { FillCPBox(cbCP, *QCP, Int("Opdr_Id"), Int("CP_Id")); }

void TrajectPage::ShowContact() { uwv::ShowContact(PContact, LTel, LEmail, *QCP, Int("Opdr_Id"), Int("CP_Id")); }

void TrajectPage::OpdrChanged(int OpdrId) {
    if (!db::HasRows(QTraject)) return;
    // Compare before SetInt overwrites the old id, or the two would always match.
    const bool changed = OpdrId != Int("Opdr_Id");
    SetInt("Opdr_Id", OpdrId);
    // A contact person belongs to one commissioner. With Opdr_Id 5 and CP_Id 12, choosing 8 resets
    // CP_Id to 0, while choosing 5 again keeps 12. Before Started is set, the stored contact is
    // kept.
    if (changed && Started) SetInt("CP_Id", 0);
    FillOpdr();
    FillCP();
    ShowContact();
}

void TrajectPage::BSearchOpdrClick() {
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    // An id of 0 means no choice was made and leaves the row as it was.
    if (id != 0) OpdrChanged(id);
}

void TrajectPage::BSearchCPClick() {
    if (!db::HasRows(QTraject)) return;
    if (!FOpdr_CP) FOpdr_CP = new TFOpdr_CP;
    const int id = FOpdr_CP->Select(Int("Opdr_Id"));
    if (id != 0) SetInt("CP_Id", id);
    FillCP();
    ShowContact();
}

void TrajectPage::BClearCPClick() {
    SetInt("CP_Id", 0);
    FillCP();
    ShowContact();
}

void TrajectPage::BTerugClick() {
    if (returnProc_) returnProc_();
}

// --- documents -----------------------------------------------------------------------------------

void TrajectPage::OpenDocs(int LocateId) { OpenTrajectDocs(*QDocs, ClientId, docs_.Source, docs_.Detail, TrajectId, LocateId); }

void TrajectPage::DocToevoegenClick() {
    if (db::HasRows(QTraject)) InsertDoc(*QDocs, ClientId, TrajectId, docs_, 0);
}

void TrajectPage::DocGegevensClick() { EditDocData(*QDocs, docs_); }

void TrajectPage::DocVerwijderenClick() {
    if (DeleteDoc(*QDocs)) OpenDocs();
}

void TrajectPage::DocOpenClick() { OpenDoc(*QDocs); }

void TrajectPage::StoreDroppedFiles(const QStringList& Files) {
    // Drops are ignored until the page has started and a trajectory row exists to attach them to.
    if (Started && db::HasRows(QTraject) && !Files.isEmpty()) InsertDroppedDocs(*QDocs, ClientId, TrajectId, docs_, Files);
}

bool TrajectPage::eventFilter(QObject* watched, QEvent* event) {
    // DocGrid is tested first because it stays unset until TakeDocs. Returning true stops further
    // handling of a drop event that was dealt with.
    if (DocGrid && watched == DocGrid->viewport() &&
        FileDrop(event, Started, dropWhere_, [this](const QStringList& files) { StoreDroppedFiles(files); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

// --- the trajectory's transactions ---------------------------------------------------------------

void Must(bool ok, const char* what) {
    // Turns a false result into an exception, so a step failing inside Writes makes DeleteTraject
    // skip its Commit.
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

bool TrajectHistory(int ClientId, const QString& text, int Cat) {
    if (!FEditHist) FEditHist = new TFEditHist;
    // The entry carries today's date with the time set to midnight.
    return FEditHist->InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), text, Cat, QString());
}

QString TrajectLine(int ident, const char* what) {
    // For example, ident 42 with "x" gives "Traject (Ref.nr.: 42) x".
    return QStringLiteral("Traject (Ref.nr.: ") + QString::number(ident) + QStringLiteral(") ") + QLatin1String(what);
}

// Returns true only after the commit. Invoiced returns an invoice number, or an empty string when
// deleting is allowed, and is asked both before and after the user confirms.
bool DeleteTraject(db::Dataset& Q, const char* Where, const QString& Question, const std::function<QString(int)>& Invoiced,
                   const std::function<QString(const QString&)>& InvoicedText, const std::function<void(int, int)>& Writes) {
    if (!FData || !db::HasRows(&Q)) return false;
    const int id = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    try {
        // As stored now: another workstation may have invoiced since the list was read.
        if (const QString nr = Invoiced(id); !nr.isEmpty()) {
            FMess->Message(InvoicedText(nr), 1);
            return false;
        }
    } catch (const std::exception& e) {
        // A failure in this early check is only logged; the check inside the transaction still
        // decides.
        LogError(Where, e);
    }
    // Asked before the transaction opens, so no lock is held while the user thinks.
    if (!editdlg::AskDelete(Question)) return false;
    QString refused;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Repeated because an invoice may have been made while the question was open.
        refused = Invoiced(id);  // the row stays locked until the end
        if (refused.isEmpty()) {
            Writes(id, client);
            transaction.Commit();
        }
    } catch (const std::exception& e) {
        LogError(Where, e);
        // The transaction object is already destroyed when this handler runs, so the log is
        // flushed outside it.
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    FData->FlushDeferredLog();
    // The refusal is shown only now, so the message box does not keep the transaction open.
    if (!refused.isEmpty()) {
        FMess->Message(InvoicedText(refused), 1);
        return false;
    }
    TFData::ReFresh(Q);
    return true;
}

}  // namespace uwv
