// TFEditUWVLogging: the journal-entry editor of the UWV services (products 3 and 5, logboek).
#include "hours/edit_uwv_logging.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/obj_traject.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/db_edit.h"

#include <QLabel>
#include <QPushButton>

// Fills the base editor's hooks for the UWV products 3 and 5: trajectories valid around the
// entry's date in the grid and, for product 3, the main activities and activities of the selected
// trajectory in the list. LoadGrid runs first, AfterLoad decides from its result whether the list
// shows, and FillList builds it; a later move to another grid row calls FillList again. TState
// records what was linked when the list was built, and SaveLinks compares that with the ticks to
// insert or delete link rows. Portal entries are refused before any change.
TFEditUWVLogging* FEditUWVLogging = nullptr;

namespace {

QString EditUwvLoggingF(const char* name) { return QString::fromLatin1(name); }

const QString kPortalNoChange = QStringLiteral(
    "Deze urenregistratie komt uit het Jobcoachingportaal. Wijzigen moet je in het Jobcoachingportaal doen.");
const QString kPortalNoDelete =
    QStringLiteral("Deze urenregistratie komt uit het Jobcoachingportaal. Verwijderen is niet meer mogelijk.");

// The main activities or activities of trajectory T of kind K with this entry's links: first those
// from the catalogue of kind K by its order, then the trajectory's own by text.
struct TItems {
    const char* items;    // uwv_res / uwv_act
    const char* catalog;  // uwv_resultaat / uwv_activiteit
    const char* links;    // uwv_log_res / uwv_log_act
    const char* key;      // Res_Id / Act_Id
};
constexpr TItems kRes{"uwv_res", "uwv_resultaat", "uwv_log_res", "Res_Id"};
constexpr TItems kAct{"uwv_act", "uwv_activiteit", "uwv_log_act", "Act_Id"};

// Builds one statement for both item types by filling in the table and key names; the values stay
// bound parameters. The names come from the constants above, so no outside text gets into the SQL.
QString ItemsSql(const TItems& t) {
    // The union's first half takes items from the catalogue, the second the trajectory's own,
    // recognised by Source_Id 0. Own puts the halves in order, Ord sorts the first and OwnText the
    // second: catalogue numbers 3 and 1 plus an own item "Bellen" come out as 1, 3, "Bellen".
    // Ident settles ties. The inner join on Traject drops catalogue items of another kind, and the
    // left join keeps items that have no link yet.
    const QString a = QString::fromLatin1(
        "select x.Ident, x.Traject_Id, c.Oms Text, coalesce(l.Ident, 0) LinkId, 0 Own, c.Nr Ord, '' OwnText from %1 x "
        "join %2 c on c.Ident=x.Source_Id and c.Traject=:Kind left join %3 l on l.%4=x.Ident and l.Log_Id=:Log where "
        "x.Traject_Id=:Traject and x.Source_Id<>0 union all select x.Ident, x.Traject_Id, coalesce(x.Item, '') Text, "
        "coalesce(l.Ident, 0) LinkId, 1 Own, 0 Ord, coalesce(x.Item, '') OwnText from %1 x left join %3 l on "
        "l.%4=x.Ident and l.Log_Id=:Log where x.Traject_Id=:Traject and x.Source_Id=0 order by Own, Ord, OwnText, Ident");
    return a.arg(QString::fromLatin1(t.items), QString::fromLatin1(t.catalog), QString::fromLatin1(t.links),
                 QString::fromLatin1(t.key));
}

}  // namespace

TFEditUWVLogging::TFEditUWVLogging(QWidget* parent) : TFEditLogboekBase(QStringLiteral("TFEditUWVLogging"), parent) {
    // As children of the form, both queries get their connection in LoadRow of the base.
    QRes = new db::Query(this);
    QAct = new db::Query(this);
    EOnderwerp->setObjectName(QStringLiteral("DBEdit2"));
    BRaportage->setObjectName(QStringLiteral("BRaportage"));
    List->setObjectName(QStringLiteral("ListResAct"));
    LList->setText(QStringLiteral("Hoofdactiviteiten en Activiteiten"));
    LInd->setText(QStringLiteral("Trajecten"));
    // Another trajectory chosen in the grid: its activities.
    connect(QInd, &db::Dataset::rowChanged, this, [this](int) {
        // While an entry loads, ListShown may still belong to the previous one, so the handler
        // waits and AfterLoad does the first fill. Afterwards the move to the stored Source_Id in
        // EditEntry comes through here as well, which gives the list the entry's own trajectory
        // instead of the first row.
        if (!Loading && ListShown) FillList();
    });
}

int TFEditUWVLogging::Product() const {
    return QLog->Active() && !QLog->IsEmpty() ? QLog->FieldByName(EditUwvLoggingF("Product")).AsInteger() : -1;
}

bool TFEditUWVLogging::Portal() const {
    // The product is tested first, so Type is not read without a loaded row, where Product gives
    // -1. For product 3 the value of Type plays no part.
    return Product() == 5 && QLog->FieldByName(EditUwvLoggingF("Type")).AsInteger() != 0;
}

bool TFEditUWVLogging::Edit(int Id, int Traject) {
    Q_UNUSED(Traject);
    return EditEntry(Id);
}

// The two products read different tables, in which the same Traject number has a different
// meaning: 0 is "Naar Werk" for product 3 and "Plaatsing" for product 5. The column is selected
// besides the grid columns because FillList needs it as the kind.
void TFEditUWVLogging::LoadGrid(const QDate& D) {
    const db::Params params{{EditUwvLoggingF("Client"), ClId}, {EditUwvLoggingF("D"), D}};
    bool loaded = false;
    if (Product() == 3)
        loaded = FData->SetSQL(
            *QInd,
            QStringLiteral("select t.Ident ident, t.Client_Id, t.Traject, t.BeschikkingStart BeginDate, "
                           "t.BeschikkingEind EndDate, case t.Traject when 0 then 'Naar Werk' when 1 then "
                           "'WerkFit maken' when 2 then 'Participatie' when 3 then 'Deelname' when 4 then 'Assessment' "
                           "when 5 then 'Scholing' when 6 then 'Werkbehoud' else '' end Oms from uwvtraject t where "
                           "t.Client_Id=:Client and ((t.Beschikking=1 and (t.BeschikkingStart<=:D or "
                           "t.IntakeDate<=:D) and date_add(t.BeschikkingEind, interval 3 month)>=:D) or "
                           "(t.Beschikking=0 and t.IntakeDate<=:D and date_add(t.IntakeDate, interval 6 month)>=:D)) "
                           "order by t.IntakeDate desc, t.BeschikkingEind"),
            params);
    else if (Product() == 5)
        loaded = FData->SetSQL(
            *QInd,
            QStringLiteral("select t.Ident ident, t.Client_Id, t.Traject, t.BeschikkingStart BeginDate, "
                           "t.BeschikkingEind EndDate, case t.Traject when 0 then 'Plaatsing' when 1 then 'Contract' "
                           "else '' end Oms from uwvjobtraject t where t.Client_Id=:Client and "
                           "t.BeschikkingStart<=:D and date_add(t.BeschikkingEind, interval 6 month)>=:D "
                           "order by t.BeschikkingEind desc"),
            params);
    // Without a usable result the old rows are closed, so SelectedSource gives 0 and not a
    // trajectory of an earlier entry.
    if (!loaded && QInd->Active()) QInd->Close();
}

void TFEditUWVLogging::AfterLoad() {
    // Depends on the grid LoadGrid has just filled: without a trajectory there is nothing to list,
    // even for product 3.
    ListShown = Product() == 3 && QInd->Active() && !QInd->IsEmpty();
    PRight->setVisible(ListShown);
    SetWidth(ListShown ? 1000 : 500);
    TState.clear();
    List->Clear();
    if (ListShown) FillList();
}

// Rebuilds list and state from the links stored for LogId and the current grid row. Both are
// emptied first, also when there is no row, so that they stay equally long.
void TFEditUWVLogging::FillList() {
    TState.clear();
    List->Clear();
    if (!QInd->Active() || QInd->IsEmpty()) return;
    const int kind = QInd->FieldByName(EditUwvLoggingF("Traject")).AsInteger();
    // Both groups share these parameters; Kind picks the catalogue part and Traject the items of
    // the selected trajectory.
    const db::Params params{{EditUwvLoggingF("Traject"), SelectedSource()}, {EditUwvLoggingF("Kind"), kind}, {EditUwvLoggingF("Log"), LogId}};
    const QString name = TFObj_UWV::TrajectToStr(kind);
    const auto group = [&](db::Query& q, const TItems& t, int act, const QString& caption) {
        List->AddGroup(name + caption, Qt::AlignLeft);
        // After a failed query the caption stays without items. Nothing is added to TState either,
        // so the indexes of the other group still fit.
        if (!FData->SetSQL(q, ItemsSql(t), params)) return;
        for (q.First(); !q.Eof(); q.Next()) {
            TStateRow r;
            r.Ident = q.FieldByName(EditUwvLoggingF("LinkId")).AsInteger();
            r.ResActId = q.FieldByName(EditUwvLoggingF("Ident")).AsInteger();
            r.TrajectId = q.FieldByName(EditUwvLoggingF("Traject_Id")).AsInteger();
            // LinkId is 0 when this entry has no link to the item; any other value is the key
            // SaveLinks needs to delete that link.
            r.Checked = r.Ident != 0;
            r.Act = act;
            List->AddItem(q.FieldByName(EditUwvLoggingF("Text")).AsString(), r.Checked);
            // Taken before the append, so numbering starts at 1 and continues over both groups:
            // after three main activities the first activity gets nr 4 at index 3.
            r.nr = int(TState.size()) + 1;
            TState.append(r);
        }
    };
    // The main activities have to go first in both list and state; act 0 or 1 later tells
    // SaveLinks which link table a row belongs to.
    group(*QRes, kRes, 0, QStringLiteral(" hoofdactiviteiten"));
    group(*QAct, kAct, 1, QStringLiteral(" activiteiten"));
}

// Used by MayOpen and UpdateDateTime with false and by Delete with true. The flag only picks the
// text; the decision itself is the same, and no right overrules it.
bool TFEditUWVLogging::Refused(bool Deleting) {
    if (!Portal()) return false;
    FMess->Message(Deleting ? kPortalNoDelete : kPortalNoChange, 1);
    return true;
}

bool TFEditUWVLogging::MayOpen() {
    // Comes before the declared check, so a portal entry gets its own message and no question
    // about going on.
    if (Refused(false)) return false;
    if (QLog->FieldByName(EditUwvLoggingF("Gedeclareerd")).AsInteger() == 0) return true;
    // With the right the user may go on by giving answer 6; without it a declared entry does not
    // open at all.
    if (FUser && FUser->IsBevoegd(Recht::JournaalWijzigen))
        return FMess->Message(QStringLiteral("Uren zijn al gedeclareerd. Als je doorgaat moet je mogelijkerwijs "
                                             "gegenereerde facturen herstellen. Wil je toch doorgaan met wijzigen?"),
                              3, 1) == 6;
    FMess->Message(QStringLiteral("Uren zijn al gedeclareerd. Wijzigen is niet meer mogelijk."), 0);
    return false;
}

QString TFEditUWVLogging::DeclaredMoveQuestion() const {
    return QStringLiteral(
        "Uren zijn al gedeclareerd. Als je doorgaat moet je mogelijkerwijs gegenereerde facturen herstellen. Wilt je "
        "toch doorgaan met wijzigen?");
}

void TFEditUWVLogging::SaveLinks() {
    // Without a visible list there are no ticks to compare, so existing links are left alone.
    if (!ListShown) return;
    for (int i = 0; i < TState.size(); ++i) {
        const TStateRow& r = TState.at(i);
        const bool now = List->IsChecked(i);
        // Main activities and activities live in separate tables with separate keys, so a delete
        // with the wrong table could hit an unrelated link with the same Ident.
        const bool act = r.Act == 1;
        // Only differences are written: a new tick inserts a link with the trajectory the item
        // came from, a cleared one deletes by link key, and unchanged rows cause no query.
        if (now && !r.Checked)
            FData->WriteQuery(act ? QStringLiteral("insert into uwv_log_act (Log_Id, Act_Id, Client_Id, Traject_Id) "
                                                   "values (:Log, :Item, :Client, :Traject)")
                                  : QStringLiteral("insert into uwv_log_res (Log_Id, Res_Id, Client_Id, Traject_Id) "
                                                   "values (:Log, :Item, :Client, :Traject)"),
                              {{EditUwvLoggingF("Log"), LogId}, {EditUwvLoggingF("Item"), r.ResActId}, {EditUwvLoggingF("Client"), ClId}, {EditUwvLoggingF("Traject"), r.TrajectId}});
        else if (!now && r.Checked)
            FData->WriteQuery(act ? QStringLiteral("delete from uwv_log_act where Ident=:Id")
                                  : QStringLiteral("delete from uwv_log_res where Ident=:Id"),
                              {{EditUwvLoggingF("Id"), r.Ident}});
    }
}
