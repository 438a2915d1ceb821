// Contract management: archive rule, new period and the delete cascade.
#include "trajectories/contracts/contract_rules.h"

#include "core/data/data_module.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <stdexcept>

namespace contracts {

namespace {

// Turns a refused step into an exception. Inside DeleteContract this leaves the try block before
// Commit is reached, so one failed step stops all later ones.
void ContractMust(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("contract delete: ") + what);
}

}  // namespace

// The two operators complement each other: a contract whose Einddatum is today still counts as
// running and moves to the archive tomorrow. A NULL Einddatum satisfies neither comparison, so
// such a row is in neither list.
QString ListSql(bool Archief) {
    return QStringLiteral("select * from contracten where Einddatum %1 curdate() order by Startdatum, Ident")
        .arg(Archief ? QStringLiteral("<") : QStringLiteral(">="));
}

QString AgreementsSql() {
    return QStringLiteral(
        "select w.*, if(w.Gereed = 0, '---', 'Ja') as GereedStr from contracten_werkafspraken w "
        "where w.Contract_Id = :Contract_Id order by w.Gereed, w.Datum, w.Ident");
}

QDate NewEndDate(const QDate& Today) { return Today.addMonths(6); }

bool DeleteContract(int ContractId, const std::function<void(int Count)>& Begin, const std::function<void()>& Step) {
    if (!FData || ContractId <= 0) return false;
    // The select and the delete on documenten share these bindings and the same conditions, so the
    // files collected belong to the rows that go.
    const db::Params p{{QStringLiteral("C"), ContractId}, {QStringLiteral("M"), kMasterType}};
    QStringList files;
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query docs(&FData->DBConnection);
        // Every document of the contract, those in the recycle bin included.
        const int failsBefore = FData->FailCount();
        // No rows is no failure: a contract without documents.
        FData->SetSQL(docs,
                      QStringLiteral("select Ident, Bestand from documenten where MasterType = :M and MasterId = :C and "
                                     "Client_Id = 0 for update"),
                      p);
        // SetSQL's outcome is read from two signs: the failure counter has not moved since before
        // the call, and the query is open.
        ContractMust(FData->FailCount() == failsBefore && docs.Active(), "documents read");
        if (Begin) Begin(docs.RecordCount());
        for (docs.First(); !docs.Eof(); docs.Next()) {
            if (Step) Step();
            const QString file = docs.FieldByName(QStringLiteral("Bestand")).AsString();
            // The names are kept here because the rows that hold them are deleted before the files
            // are.
            if (!file.isEmpty()) files << file;
        }
        ContractMust(FData->WriteQuery(QStringLiteral("delete from documenten where MasterType = :M and MasterId = :C "
                                                      "and Client_Id = 0"),
                                       p),
                     "documents");
        const db::Params key{{QStringLiteral("C"), ContractId}};
        ContractMust(FData->WriteQuery(QStringLiteral("delete from contracten_werkafspraken where Contract_Id = :C"), key),
                     "work agreements");
        ContractMust(FData->WriteQuery(QStringLiteral("delete from contracten where Ident = :C"), key), "contract");
        // A last look at the counter catches a failure that was counted without showing in a
        // result above.
        ContractMust(FData->FailCount() == failsBefore, "statement failed");
        transaction.Commit();
    } catch (const std::exception& e) {
        // By now the transaction object has been destroyed, so this entry is written outside it.
        FData->SysLog(1, QStringLiteral("<TFEditContracten.Delete>: ") + QString::fromUtf8(e.what()));
        FData->FlushDeferredLog();
        return false;
    }
    FData->FlushDeferredLog();
    // A file that stays behind does not change the result, since the rows are already gone.
    for (const QString& file : files)
        if (!TFEditDoc::RemoveServerFile(file))
            FData->SysLog(1, QStringLiteral("<TFEditContracten.Delete>: Bestand %1 is niet van de server verwijderd.")
                                 .arg(file));
    return true;
}

}  // namespace contracts
