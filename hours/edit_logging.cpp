// TFEditLogging: the journal-entry editor of the logboek services Contract, JOB, Project and
// Alg. traject (products 1, 2, 4 and 7).
#include "hours/edit_logging.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/check_list_groups.h"

#include <QLabel>

// Fills the base editor's hooks for products 1, 2, 4 and 7: which rows the hours can count
// against, which goals can be ticked and how those ticks are stored. The base loads the row and
// then calls LoadGrid and AfterLoad, which both branch on Product. Goals are loaded together with
// their existing links, and on accepting SaveLinks writes only the differences. That works because
// the state rows and the visible list are filled in the same order and matched by index.
TFEditLogging* FEditLogging = nullptr;

namespace {

QString EditLoggingF(const char* name) { return QString::fromLatin1(name); }

const QString kDeclaredAsk = QStringLiteral(
    "Uren zijn al gedeclareerd. Als u doorgaat moet u mogelijkerwijs gegenereerde facturen herstellen. Wil je toch "
    "doorgaan met wijzigen?");
const QString kDeclaredViewOnly = QStringLiteral(
    "Deze uren zijn al gedeclareerd. Je kunt geen wijzigingen meer doorvoeren. Wil je toch doorgaan (alleen "
    "bekijken)?");

}  // namespace

TFEditLogging::TFEditLogging(QWidget* parent) : TFEditLogboekBase(QStringLiteral("TFEditLogging"), parent) {
    // Created with the form as parent, so LoadRow in the base gives both queries their connection.
    QDoel = new db::Query(this);
    QAfs = new db::Query(this);
    List->setObjectName(QStringLiteral("ListView"));
    LList->setText(QStringLiteral("Doelen"));
}

int TFEditLogging::Product() const {
    // -1 matches no product, so without a loaded row the branches on the product simply do
    // nothing.
    return QLog->Active() && !QLog->IsEmpty() ? QLog->FieldByName(EditLoggingF("Product")).AsInteger() : -1;
}

bool TFEditLogging::Edit(int Id, int ClientId) {
    Q_UNUSED(ClientId);
    return EditEntry(Id);
}

// Each statement renames its columns to ident, Oms, BeginDate and EndDate, the names the grid of
// the base reads. It runs at loading and again when the date changes in the dialog.
void TFEditLogging::LoadGrid(const QDate& D) {
    const int product = Product();
    const db::Params params{{EditLoggingF("Client"), ClId}, {EditLoggingF("D"), D}};
    bool loaded = false;
    switch (product) {
    case 1:
    case 2:
        LInd->setText(QStringLiteral("Indicatie"));
        // The product number itself serves as the ZinPGB filter, so products 1 and 2 share one
        // statement. Both date limits are inclusive: an indication still shows on its last day.
        loaded = FData->SetSQL(*QInd,
                               QStringLiteral("select Ident ident, Ondersteuning Oms, BeginDate, EndDate from indhistory "
                                              "where Client_Id=:Client and ZinPGB=:Zin and Deleted=0 and BeginDate<=:D "
                                              "and EndDate>=:D order by EndDate desc"),
                               {{EditLoggingF("Client"), ClId}, {EditLoggingF("Zin"), product}, {EditLoggingF("D"), D}});
        break;
    case 7:
        LInd->setText(QStringLiteral("Trajecten"));
        loaded = FData->SetSQL(
            *QInd,
            QStringLiteral("select a.Ident ident, coalesce(s.Oms, '') Oms, a.BeginDate, a.EndDate from algtraject a "
                           "left join alg_soort s on s.Ident=a.Soort_Id where a.Client_Id=:Client and a.Deleted=0 and "
                           "(a.amDatum<=:D or (a.BeginDate<=:D and date_add(a.EndDate, interval 84 day)>=:D)) "
                           "order by a.EndDate desc"),
            params);
        break;
    case 4:
        LInd->setText(QStringLiteral("Projecten"));
        // Only the project the entry already points to is shown, whatever the date, so the project
        // cannot be switched here.
        loaded = FData->SetSQL(*QInd,
                               QStringLiteral("select Ident ident, Naam Oms, BeginDatum BeginDate, EindDatum EndDate "
                                              "from ppt where Ident=:Source"),
                               {{EditLoggingF("Source"), QLog->FieldByName(EditLoggingF("Source_Id")).AsInteger()}});
        break;
    default: break;
    }
    // For an unknown product or a failed query the old result is closed; otherwise rows of an
    // earlier entry could stay visible and be stored as Source_Id.
    if (!loaded && QInd->Active()) QInd->Close();
}

void TFEditLogging::AfterLoad() {
    const int product = Product();
    // State and list are emptied together, also for products without a list, so that no rows of
    // the previous entry remain.
    TState.Clear();
    JobState.clear();
    List->Clear();
    ListShown = product == 1 || product == 2;
    PRight->setVisible(ListShown);
    SetWidth(ListShown ? 1100 : 500);
    if (product == 1) TState.Fill(*List, *QAfs, *QDoel, ClId, LogId, 1, EditDate(), true);
    if (product == 2) FillJobGoals();
}

// Reads all job-coaching goals of the client, and the left join on job_log_doel adds the link of
// this entry if there is one. A goal without a link thus still appears, with LinkId 0.
void TFEditLogging::FillJobGoals() {
    List->AddGroup(QStringLiteral("Jobcoaching doelen"), Qt::AlignHCenter);
    if (!FData->SetSQL(*QDoel,
                       QStringLiteral("select r.Ident, r.Source_Id, coalesce(j.Oms, '') Oms, coalesce(r.Item, '') Item, "
                                      "coalesce(l.Ident, 0) LinkId from job_rep_doel r left join job_doel j on "
                                      "j.Ident=r.Source_Id left join job_log_doel l on l.doel_Id=r.Ident and "
                                      "l.log_Id=:Log where r.Client_Id=:Client order by j.Nr, r.Ident"),
                       {{EditLoggingF("Client"), ClId}, {EditLoggingF("Log"), LogId}}))
        return;
    for (QDoel->First(); !QDoel->Eof(); QDoel->Next()) {
        TJobRow r;
        // Ident is the key of the link and Item_Id that of the goal: goal 12 linked through row
        // 340 gives Ident 340, Item_Id 12 and Checked true; unlinked it gives 0, 12 and false.
        r.Ident = QDoel->FieldByName(EditLoggingF("LinkId")).AsInteger();
        r.Item_Id = QDoel->FieldByName(EditLoggingF("Ident")).AsInteger();
        r.Checked = r.Ident != 0;
        // A Source_Id of 0 means there is no standard goal to take a description from, so the text
        // comes from the goal's own Item.
        r.Extra = QDoel->FieldByName(EditLoggingF("Source_Id")).AsInteger() == 0;
        List->AddItem(r.Extra ? QDoel->FieldByName(EditLoggingF("Item")).AsString() : QDoel->FieldByName(EditLoggingF("Oms")).AsString(),
                      r.Checked);
        // Exactly one state row per list item, in the same order: SaveLinks relies on index i
        // meaning the same goal in both.
        JobState.append(r);
    }
}

bool TFEditLogging::MayOpen() {
    // An entry that is not declared opens without a question; the right only matters from here on.
    if (QLog->FieldByName(EditLoggingF("Gedeclareerd")).AsInteger() == 0) return true;
    if (FUser && FUser->IsBevoegd(Recht::JournaalWijzigen)) return FMess->Message(kDeclaredAsk, 3, 1) == 6;
    Pleft->setEnabled(false);
    return FMess->Message(kDeclaredViewOnly, 3, 1) == 6;
}

QString TFEditLogging::DeclaredMoveQuestion() const {
    return QStringLiteral(
        "Uren zijn al gedeclareerd. Als je doorgaat moet u mogelijkerwijs gegenereerde facturen herstellen. Wil je "
        "toch doorgaan met wijzigen?");
}

bool TFEditLogging::ListAccepted() {
    // Only product 1 demands a ticked goal; a job-coaching entry may be stored without one.
    if (Product() == 1 && List->CheckedCount() == 0) {
        FMess->Message(QStringLiteral("Minimaal 1 doel moet aangevinkt zijn."), 1);
        return false;
    }
    return true;
}

// Called by EditEntry after accepting, while QLog is in edit mode and before the row is saved.
void TFEditLogging::SaveLinks() {
    const int product = Product();
    if (product == 1) {
        const QString summary = TState.Save(*List, ClId, LogId, true);
        // The summary goes into the report text only when the setting is on, there is something to
        // add and the user may see that report. The field is only set here; the Save that follows
        // in EditEntry stores it.
        if (FSettings && FSettings->OZLOndersteuning2() && !summary.isEmpty() && MaySeeReport()) {
            db::Field& text = QLog->FieldByName(EditLoggingF("Beschrijving"));
            text.SetAsString(TFLogLinks::WithSummary(summary, text.AsString()));
        }
    }
    // Products 4 and 7 have no list, and product 1 was handled above.
    if (product != 2) return;
    for (int i = 0; i < JobState.size(); ++i) {
        const TJobRow& r = JobState.at(i);
        const bool now = List->IsChecked(i);
        // Compares the tick with the state at loading. A goal ticked and cleared again in the
        // dialog causes no write, and an unchanged link keeps its row.
        if (now && !r.Checked)
            FData->WriteQuery(QStringLiteral("insert into job_log_doel (log_Id, doel_Id, Client_Id, ExtraDoel) values "
                                             "(:Log, :Doel, :Client, :Extra)"),
                              {{EditLoggingF("Log"), LogId}, {EditLoggingF("Doel"), r.Item_Id}, {EditLoggingF("Client"), ClId}, {EditLoggingF("Extra"), r.Extra ? 1 : 0}});
        else if (!now && r.Checked)
            FData->WriteQuery(QStringLiteral("delete from job_log_doel where Ident=:Id"), {{EditLoggingF("Id"), r.Ident}});
    }
}
