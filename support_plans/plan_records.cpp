// TFPlanRecords: writes on the support-plan rows that several editors share.
#include "support_plans/plan_records.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace {
// A default-constructed QDate is invalid, which is how Today() knows that no date has been fixed.
// The value is shared by the whole process, so a date set through SetToday stays in force for
// every later caller until an invalid date is set.
QDate fixedToday;
}

QDate TFPlanRecords::Today() { return fixedToday.isValid() ? fixedToday : QDate::currentDate(); }
void TFPlanRecords::SetToday(const QDate& Date) { fixedToday = Date; }

int TFPlanRecords::AddOverige(int ClientId, int Product) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    // SetSQL gives false both when the statement fails and when no row is found, so either case
    // ends here with 0 and no goal is inserted. Ordering by Ident with limit 1 makes the lowest
    // key the first main goal.
    if (!FData->SetSQL(q,
                       QStringLiteral("select Ident from hoofddoelen where Client_Id=:Client and Product=:Product and "
                                      "Lg_Id=:Lg order by Ident limit 1"),
                       {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product},
                        {QStringLiteral("Lg"), LgOverige}}))
        return 0;
    const int mainGoal = q.FieldByName(QStringLiteral("Ident")).AsInteger();
    q.Close();
    if (!FData->ExecSQL(q,
                        QStringLiteral("insert into doel (HD_Id, Product, Client_Id, Doel, StartDate, VervalDate) values "
                                       "(:HD, :Product, :Client, :Doel, :Start, :Eind)"),
                        {{QStringLiteral("HD"), mainGoal},
                         {QStringLiteral("Product"), Product},
                         {QStringLiteral("Client"), ClientId},
                         {QStringLiteral("Doel"), Overige},
                         {QStringLiteral("Start"), Today()},
                         {QStringLiteral("Eind"), OpenEnd()}}))
        return 0;
    return static_cast<int>(q.LastInsertId());
}

const QString TFPlanRecords::kLinkedMeanwhile = QStringLiteral(
    "Aan deze resultaatafspraak is intussen op een andere werkplek een verslag gekoppeld; de afspraak is niet "
    "verwijderd.");

// The list comes back empty when there are no links, but also when the read fails or FData is
// absent. DeleteAfspraak compares against this list, so an empty one makes it refuse as soon as it
// finds a link.
QList<int> TFPlanRecords::AfspraakLinks(int AfsId) {
    QList<int> links;
    if (!FData) return links;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q, QStringLiteral("select Ident from lg_afs where afs_Id=:Id order by Ident"),
                      {{QStringLiteral("Id"), AfsId}}))
        for (q.First(); !q.Eof(); q.Next()) links << q.FieldByName(QStringLiteral("Ident")).AsInteger();
    return links;
}

namespace {
// A type of its own lets DeleteAfspraak tell this refusal from a failed statement. Its handler has
// to stand before the one for std::exception, which would otherwise catch it and log it as an
// error.
struct AgreementHeld : std::runtime_error {
    AgreementHeld() : std::runtime_error("agreement linked meanwhile") {}
};
}  // namespace

bool TFPlanRecords::DeleteAfspraak(db::Query& Q, const QList<int>& Links, QString* Refusal) {
    if (Refusal) Refusal->clear();
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        const db::Params key{{QStringLiteral("Id"), Q.FieldByName(QStringLiteral("Ident")).AsInteger()}};
        // The agreement's row first, as a journal entry's new link waits for it (log_links), then
        // its links with the gap a new one would go in, both held to the commit.
        db::Query q(&FData->DBConnection);
        // A false result alone can mean that no row was found, while the query is then still
        // active. Only false together with an inactive query counts as a failed read.
        if (!FData->SetSQL(q, QStringLiteral("select Ident from afspraken where Ident=:Id for update"), key) &&
            !q.Active())
            throw std::runtime_error("agreement not read");
        if (!FData->SetSQL(q, QStringLiteral("select Ident from lg_afs where afs_Id=:Id order by Ident for update"), key) &&
            !q.Active())
            throw std::runtime_error("links not read");
        // With Links {4, 7} and rows 4, 7 and 9 in the table, 9 ends the delete. With only row 4
        // left it goes on, because a link that has disappeared is no objection.
        for (q.First(); !q.Eof(); q.Next())
            if (!Links.contains(q.FieldByName(QStringLiteral("Ident")).AsInteger())) throw AgreementHeld();
        q.Close();
        if (!FData->WriteQuery(QStringLiteral("delete from lg_afs where afs_Id=:Id"), key))
            throw std::runtime_error("links not deleted");
        // The agreement goes last, through the caller's dataset, so that a row changed meanwhile
        // surfaces as a WriteConflict. That leaves the try block before Commit, and the links
        // deleted just above stay as well.
        Q.Delete();
        transaction.Commit();
    } catch (const AgreementHeld&) {
        if (Refusal) *Refusal = kLinkedMeanwhile;
        ok = false;
    } catch (const db::WriteConflict& e) {
        if (Refusal) *Refusal = e.Message();
        FData->SysLog(1, QStringLiteral("<TFPlanRecords.DeleteAfspraak>: ") + e.Detail());
        ok = false;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFPlanRecords.DeleteAfspraak>: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    // Reached after success and after each handled failure, when the transaction object has
    // already gone out of scope.
    FData->FlushDeferredLog();
    return ok;
}
