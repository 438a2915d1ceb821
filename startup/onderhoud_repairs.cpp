// The maintenance panel's repairs: each asks first and writes in one transaction.
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "startup/onderhoud.h"

namespace {

constexpr int kConfirmation = 3;
constexpr int kYesNo = 1;
constexpr int kYes = 6;

QString OnderhoudRepairsWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A statement that the data module logged as failed ends the repair.
struct OnderhoudRepairsStepFailed {};

}  // namespace

QString TFOnderhoud::CopyQuestion(int rows, int ClientId) {
    return QStringLiteral("%1 urenregels van client %2 kopi\u00EBren naar de weekuren?").arg(rows).arg(ClientId);
}

QString TFOnderhoud::KoppelQuestion(int indications) {
    return QStringLiteral("De weekuren van %1 OZL- en OMD-indicaties opnieuw koppelen?").arg(indications);
}

bool TFOnderhoud::Confirm(const QString& question) {
    return FMess && FMess->Message(question, kConfirmation, kYesNo) == kYes;
}

bool TFOnderhoud::InTransaction(const QString& method, const std::function<bool()>& work) {
    if (!FData) return false;
    try {
        db::Transaction transaction(FData->DBConnection);
        if (!work()) return false;  // rolled back by the destructor
        transaction.Commit();
        return true;
    } catch (const OnderhoudRepairsStepFailed&) {
        return false;  // logged by the data module
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFOnderhoud.%1>: ").arg(method) + OnderhoudRepairsWhat(e));
        return false;
    }
}

bool TFOnderhoud::CopyFromLogboek(int ClientId) {
    if (!FData || ClientId <= 0) return false;
    Query->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*Query,
                       QStringLiteral("select Client_Id, Medw_Id, Datum, Jaar, Week, Beschrijving, Uren from logboek "
                                      "where Client_Id=:Client_Id and Product=1 order by Ident"),
                       {{QStringLiteral("Client_Id"), ClientId}}))
        return false;
    if (!Confirm(CopyQuestion(Query->RecordCount(), ClientId))) return false;

    int copied = 0;
    const bool ok = InTransaction(QStringLiteral("CopyFromLogboek"), [&] {
        const int failsBefore = FData->FailCount();
        for (Query->First(); !Query->Eof(); Query->Next()) {
            auto value = [&](const char* field) { return Query->FieldByName(QLatin1String(field)).Value(); };
            FData->WriteQuery(
                QStringLiteral("insert into weeklogboek (Client_Id, Medw_Id, Datum, Jaar, Week, Beschrijving, "
                               "Product, DirecteUren) values (:Client_Id, :Medw_Id, :Datum, :Jaar, :Week, "
                               ":Beschrijving, 0, :Uren)"),
                {{QStringLiteral("Client_Id"), value("Client_Id")},
                 {QStringLiteral("Medw_Id"), value("Medw_Id")},
                 {QStringLiteral("Datum"), value("Datum")},
                 {QStringLiteral("Jaar"), value("Jaar")},
                 {QStringLiteral("Week"), value("Week")},
                 {QStringLiteral("Beschrijving"), value("Beschrijving")},
                 {QStringLiteral("Uren"), value("Uren")}});
            if (FData->FailCount() != failsBefore) throw OnderhoudRepairsStepFailed{};
            ++copied;
        }
        return true;
    });
    Display(ok ? QStringLiteral("*** Copy from Logboek: %1 regels gekopieerd").arg(copied)
               : QStringLiteral("*** Copy from Logboek: niets gekopieerd"));
    return ok;
}

bool TFOnderhoud::KoppelWMOIndicatie() {
    if (!FData) return false;
    Query1->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*Query1,
                       QStringLiteral("select Ident, Client_Id, ZinPGB, BeginDate, EndDate from indhistory "
                                      "where Deleted=0 and ZinPGB in (0, 6) order by EndDate desc, Ident desc")))
        return false;
    if (!Confirm(KoppelQuestion(Query1->RecordCount()))) return false;

    int linked = 0;
    const bool ok = InTransaction(QStringLiteral("KoppelWMOIndicatie"), [&] {
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            const TFCvsComProc::TRelinkResult r = TFCvsComProc::CheckLogInd(
                Query1->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                Query1->FieldByName(QStringLiteral("Ident")).AsInteger(),
                Query1->FieldByName(QStringLiteral("ZinPGB")).AsInteger(),
                Query1->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                Query1->FieldByName(QStringLiteral("EndDate")).AsDate());
            // The relinking joined this transaction; its failure leaves nothing to commit.
            if (!r.Ok) return false;
            linked += r.Linked + r.Moved;
        }
        return true;
    });
    Display(ok ? QStringLiteral("*** Koppel WMO Indicatie aan Logboek: %1 regels gekoppeld").arg(linked)
               : QStringLiteral("*** Koppel WMO Indicatie aan Logboek: niets gewijzigd"));
    return ok;
}
