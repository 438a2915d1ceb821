// TFLogLinks: the result agreements and goals a journal entry was worked on, as a check list.
#include "hours/log_links.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "hours/care_hooks.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/check_list_groups.h"

namespace {
// Shows a client's agreements and goals as a check list and writes the changed ticks back as link
// rows of one journal entry. Fill reads both sets with a count of the entry's existing links and
// keeps a row for each item, including whether it was linked at loading. Save compares those rows
// with the ticks now in the list, so Fill must come first, on the same list. The text Save returns
// can go to WithSummary, which places it before the report.
QString LogLinksF(const char* name) { return QString::fromLatin1(name); }
}  // namespace

// Items and Rows are appended in pairs, because Save reads tick i of the list for Rows[i]. Group
// headings get no row. An item added without its row, or in another order, would make Save write
// links for the wrong item.
void TFLogLinks::Fill(ui::GroupCheckList& List, db::Query& QAfs, db::Query& QDoel, int ClientId, int LogId,
                      int Product, const QDate& Datum, bool Goals) {
    List.Clear();
    Rows.clear();
    const db::Params entry{{LogLinksF("Client"), ClientId}, {LogLinksF("Log"), LogId}, {LogLinksF("Product"), Product}};
    if (FData->SetSQL(QAfs,
                      QStringLiteral("select a.Ident, a.Item, (select count(*) from lg_afs l where l.afs_Id=a.Ident and "
                                     "l.log_Id=:Log) Linked from afspraken a where a.Client_Id=:Client and "
                                     "a.Product=:Product and a.Source_Id=0 order by a.Ident"),
                      entry)) {
        List.AddGroup(QStringLiteral("Resultaatafspraken"), Qt::AlignHCenter);
        for (QAfs.First(); !QAfs.Eof(); QAfs.Next()) {
            TRow r;
            r.Item_Id = QAfs.FieldByName(LogLinksF("Ident")).AsInteger();
            r.Checked = QAfs.FieldByName(LogLinksF("Linked")).AsInteger() > 0;
            r.Text = QAfs.FieldByName(LogLinksF("Item")).AsString();
            r.Product = Product;
            List.AddItem(r.Text, r.Checked);
            r.nr = int(Rows.size()) + 1;
            Rows.append(r);
        }
    }
    if (!Goals) return;

    // The expiry test is strict: for a Datum of 10 March, a goal with VervalDate 10 March is left
    // out and one of 11 March is shown. Links are counted per product as well as per entry,
    // matching the delete in Save.
    const QString goals = QStringLiteral(
        "select d.Ident, d.Doel, d.HD_Id, d.Product, h.Lg_Id, e.Naam, (select count(*) from lg_doel l where "
        "l.dl_Id=d.Ident and l.log_Id=:Log and l.Product=:Product) Linked from doel d join hoofddoelen h on "
        "h.Ident=d.HD_Id and h.Product=:Product and d.Product=h.Product join enum_leefgebieden e on e.Ident=h.Lg_Id "
        "where d.Client_Id=:Client and d.VervalDate>:Datum order by e.Nr, d.Nr, d.Doel");
    db::Params params = entry;
    params.append({LogLinksF("Datum"), Datum});
    // The hook may be unset. The query is repeated once, and only when the hook returns something
    // other than 0.
    bool found = FData->SetSQL(QDoel, goals, params);
    // A client with nothing to work on gets the goal "Overige" under life area 12.
    if (!found && hourshooks::AddOverigeGoal && hourshooks::AddOverigeGoal(ClientId, Product) != 0) found = FData->SetSQL(QDoel, goals, params);
    if (!found) return;
    // Starts at -1 so that the first goal opens a heading. A heading follows each change of Lg_Id,
    // relying on the sort by e.Nr: areas 4, 4, 7 give headings before the first and third goal.
    int area = -1;
    for (QDoel.First(); !QDoel.Eof(); QDoel.Next()) {
        const int lg = QDoel.FieldByName(LogLinksF("Lg_Id")).AsInteger();
        if (lg != area) {
            List.AddGroup(QStringLiteral("Doelen: ") + QDoel.FieldByName(LogLinksF("Naam")).AsString(), Qt::AlignHCenter);
            area = lg;
        }
        TRow r;
        r.Doel = true;
        r.Item_Id = QDoel.FieldByName(LogLinksF("Ident")).AsInteger();
        r.HdId = QDoel.FieldByName(LogLinksF("HD_Id")).AsInteger();
        r.LgId = lg;
        r.Product = QDoel.FieldByName(LogLinksF("Product")).AsInteger();
        r.Checked = QDoel.FieldByName(LogLinksF("Linked")).AsInteger() > 0;
        r.Text = QDoel.FieldByName(LogLinksF("Doel")).AsString();
        List.AddItem(r.Text, r.Checked);
        r.nr = int(Rows.size()) + 1;
        Rows.append(r);
    }
}

// Rows keeps the state from loading, as Save is const. Saving again without a new Fill would
// therefore repeat the same inserts and deletes. LogId must be the entry's own id, since each link
// row is written with it.
QString TFLogLinks::Save(const ui::GroupCheckList& List, int ClientId, int LogId, bool GoalLinks) const {
    QString summary;
    QStringList gone;
    for (int i = 0; i < Rows.size(); ++i) {
        const TRow& r = Rows.at(i);
        const bool now = List.IsChecked(i);
        if (now == r.Checked) continue;
        if (r.Doel) {
            // Without GoalLinks a changed goal tick is passed over: nothing is written and nothing
            // reported.
            if (!GoalLinks) continue;
            if (now)
                FData->WriteQuery(QStringLiteral("insert into lg_doel (log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) "
                                                 "values (:Log, :Dl, :Hd, :Lg, :Client, :Product)"),
                                  {{LogLinksF("Log"), LogId},
                                   {LogLinksF("Dl"), r.Item_Id},
                                   {LogLinksF("Hd"), r.HdId},
                                   {LogLinksF("Lg"), r.LgId},
                                   {LogLinksF("Client"), ClientId},
                                   {LogLinksF("Product"), r.Product}});
            else
                FData->WriteQuery(QStringLiteral("delete from lg_doel where log_Id=:Log and dl_Id=:Dl and Product=:Product"),
                                  {{LogLinksF("Log"), LogId}, {LogLinksF("Dl"), r.Item_Id}, {LogLinksF("Product"), r.Product}});
        } else if (now) {
            // Only to an agreement still there: the read waits for a delete of it under way
            // (TFPlanRecords::DeleteAfspraak), which then leaves nothing to link.
            const bool written =
                FData->WriteQuery(QStringLiteral("insert into lg_afs (log_Id, afs_Id, Client_Id) select :Log, Ident, :Client "
                                                 "from afspraken where Ident=:Afs"),
                                  {{LogLinksF("Log"), LogId}, {LogLinksF("Afs"), r.Item_Id}, {LogLinksF("Client"), ClientId}});
            // The affected count belongs to the last write, so it is read before the next one. One
            // row means linked, and the text joins the summary; a successful write of 0 rows means
            // the agreement no longer exists. A failed write lands in neither list.
            if (written && FData->UpdQuery->RowsAffected() > 0)
                summary += QStringLiteral("- ") + r.Text + QStringLiteral("\r\r");
            else if (written)
                gone << r.Text;
        } else {
            // Removing a link adds nothing to the summary, which names new links only.
            FData->WriteQuery(QStringLiteral("delete from lg_afs where log_Id=:Log and afs_Id=:Afs"),
                              {{LogLinksF("Log"), LogId}, {LogLinksF("Afs"), r.Item_Id}});
        }
    }
    // One message after the loop covers all missing agreements. The separator closes and reopens
    // the quotes of the template, so A and B read as "A", "B".
    if (!gone.isEmpty() && FMess) FMess->Message(kAgreementGone.arg(gone.join(QStringLiteral("\", \""))), 0);
    return summary;
}

// The heading is added even for an empty Summary, so a caller that wants no bare heading tests for
// that first. Save ends each line with two carriage returns, which leaves a blank line before
// Report.
QString TFLogLinks::WithSummary(const QString& Summary, const QString& Report) {
    return QStringLiteral("Gewerkt aan de volgende resultaatafspraken:\r") + Summary + Report;
}
