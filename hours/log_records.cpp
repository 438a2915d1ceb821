// TFLogRecords: the rules of journal-entry rows that every journal-entry editor shares.
#include "hours/log_records.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCryptographicHash>

#include <cmath>
#include <initializer_list>
#include <stdexcept>

// Works out week numbers and hour divisions, decides on changes in closed periods, and deletes,
// writes or creates journal rows so that a row changed elsewhere is not overwritten or removed
// unseen. The deletions share DeleteInOne, which puts all its statements in one transaction and
// reports a changed or vanished row through an exception of its own. WriteReport compares the
// stored text with what the user saw, and EditReport adds the result to an open dataset.
// InsertThenEdit leaves writing and removing to its callbacks. WeekOf gives week 0 of year 0 for
// an invalid date.
TFLogRecords::TWeek TFLogRecords::WeekOf(const QDate& Datum) {
    TWeek w;
    if (!Datum.isValid()) return w;
    w.Week = Datum.weekNumber(&w.Jaar);
    return w;
}

// Example: direct 1, indirect 0.5 and travel 0.25 set to 0.5 hours must lose 1.25. Direct gives 1
// and becomes 0, indirect gives the other 0.25, and the total is 0.5 with travel untouched.
TFLogRecords::THours TFLogRecords::SpreadHours(const THours& Stored, double Uren) {
    THours h = Stored;
    const double d = Uren - h.Sum();
    if (d >= 0) {
        h.Direct += d;
        return h;
    }
    // Each kind gives what it has, in this order; a kind below 0 already gives less than
    // nothing, so the rest grows by it. Direct time carries what is left at the end.
    double rest = -d;
    for (double* from : {&h.Direct, &h.Indirect, &h.Reis}) {
        if (*from - rest >= 0) {
            *from -= rest;
            return h;
        }
        rest -= *from;
        *from = 0;
    }
    // All three kinds are 0 here, so the negative remainder alone makes the sum equal to Uren: 1
    // direct hour set to -1 ends as direct -1.
    h.Direct = -rest;
    return h;
}

// Six stored decimals cannot hold every minute exactly: 0.333333 hours is 19.99998 minutes and
// becomes 20, the same as a computed third of an hour.
qint64 TFLogRecords::Minutes(double Hours) { return static_cast<qint64>(std::nearbyint(Hours * 60.0)); }

// The order matters: an unchanged entry passes even when it is declared, and the right is looked
// at only for a real change.
TFLogRecords::TClosed TFLogRecords::ChangeInClosedPeriod(bool Unchanged, bool Right15, int Gedeclareerd) {
    if (Unchanged) return TClosed::Go;
    if (Right15 && Gedeclareerd == 0) return TClosed::Ask;
    return TClosed::Refuse;
}

const QString TFLogRecords::kDeclaredMeanwhile =
    QStringLiteral("De registratie is intussen op een andere werkplek gewijzigd (gedeclareerd of gefactureerd) en is niet verwijderd.");
const QString TFLogRecords::kReportChanged = QStringLiteral(
    "Het verslag is intussen op een andere werkplek gewijzigd en is niet opgeslagen. Nu opgeslagen:\n\n%1\n\n"
    "Je eigen tekst wordt weer geopend.");
const QString TFLogRecords::kDeletedMeanwhile = QStringLiteral("De registratie is intussen op een andere werkplek verwijderd.");

namespace {

// Thrown to leave the transaction block before its commit while carrying the text for the user. It
// is a std::exception too, so its catch has to come before the general one.
struct EntryHeld : std::runtime_error {
    explicit EntryHeld(const QString& why) : std::runtime_error(why.toStdString()), refusal(why) {}
    QString refusal;
};

// Runs the statements on the entry's key and Product in one transaction; false, with nothing
// done, when one failed. With table, the entry itself goes last, only while its Gedeclareerd is
// the one the editor decided on: one declared or deleted on another workstation since is refused
// (Refusal) and its links stay.
bool DeleteInOne(const char* where, std::initializer_list<const char*> statements, int LogId, int Product,
                 const char* table = nullptr, int Gedeclareerd = 0, QString* Refusal = nullptr) {
    if (!FData) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        const db::Params key{{QStringLiteral("Id"), LogId}, {QStringLiteral("Product"), Product}};
        for (const char* sql : statements) {
            const QString text = QString::fromLatin1(sql);
            // Only the parameters the statement names are bound, as some of the link statements
            // have no :Product.
            db::Params used;
            for (const auto& p : key)
                if (text.contains(QLatin1Char(':') + p.first)) used.append(p);
            if (!FData->WriteQuery(text, used)) throw std::runtime_error("entry not deleted");
        }
        if (table) {
            const QString t = QString::fromLatin1(table);
            const db::Params id{{QStringLiteral("Id"), LogId}};
            // The check on Gedeclareerd sits in the delete itself, so no other workstation can
            // change it between a check and the deletion.
            if (!FData->WriteQuery(QStringLiteral("delete from %1 where Ident=:Id and Gedeclareerd=:G").arg(t),
                                   {{QStringLiteral("Id"), LogId}, {QStringLiteral("G"), Gedeclareerd}}))
                throw std::runtime_error("entry not deleted");
            // No row deleted means that the entry is gone or has another Gedeclareerd; reading it
            // by key alone tells which. An inactive query means that the read itself failed, which
            // is logged as an error and not told as a refusal.
            if (FData->UpdQuery->RowsAffected() != 1) {
                db::Query q(&FData->DBConnection);
                const bool found = FData->SetSQL(q, QStringLiteral("select Ident from %1 where Ident=:Id").arg(t), id);
                if (!found && !q.Active()) throw std::runtime_error("entry not read");
                throw EntryHeld(found ? TFLogRecords::kDeclaredMeanwhile : TFLogRecords::kDeletedMeanwhile);
            }
        }
        transaction.Commit();
    } catch (const EntryHeld& e) {
        // Set only for a changed or vanished entry. After a failed statement Refusal keeps its old
        // value, so a caller that starts with an empty text can tell the two apart.
        if (Refusal) *Refusal = e.refusal;
        ok = false;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFLogRecords.") + QString::fromLatin1(where) + QStringLiteral(">: ") +
                             QString::fromUtf8(e.what()));
        ok = false;
    }
    FData->FlushDeferredLog();
    return ok;
}

}  // namespace

bool TFLogRecords::DeleteWeekLog(int LogId, int Product, int Gedeclareerd, QString* Refusal) {
    return DeleteInOne("DeleteWeekLog", {"delete from lg_doel where log_Id=:Id and Product=:Product"}, LogId, Product,
                       "weeklogboek", Gedeclareerd, Refusal);
}

bool TFLogRecords::DeleteLog(int LogId, int Product, bool GoalLinks, int Gedeclareerd, QString* Refusal) {
    // With an empty statement list only the conditional delete of the entry runs.
    if (!GoalLinks) return DeleteInOne("DeleteLog", {}, LogId, Product, "logboek", Gedeclareerd, Refusal);
    return DeleteInOne("DeleteLog", {"delete from lg_doel where log_Id=:Id and Product=:Product"}, LogId, Product,
                       "logboek", Gedeclareerd, Refusal);
}

// No table is passed, so the entry goes without a check on Gedeclareerd or on the number of rows.
// The product of the goal links is fixed in the statement, which leaves the 0 passed as Product
// unused.
bool TFLogRecords::RemoveNewLog(int LogId) {
    return DeleteInOne("RemoveNewLog",
                       {"delete from lg_doel where log_Id=:Id and Product=1", "delete from job_log_doel where log_Id=:Id", "delete from uwv_log_res where Log_Id=:Id",
                        "delete from uwv_log_act where Log_Id=:Id", "delete from logboek where Ident=:Id"},
                       LogId, 0);
}

// Without a logged-on user only reports that are not confidential are visible.
bool TFLogRecords::MaySeeReport(bool Confidential, int Writer) {
    if (!Confidential) return true;
    if (FUser && Writer == FUser->Ident()) return true;
    return FUser && FUser->IsBevoegd(Recht::Journaal13);
}

bool TFLogRecords::WriteReport(const QString& Table, int LogId, QString& Text) {
    if (!FData) return false;
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    // Written over the text as the editor opened on it (by its MD5: a TEXT column, any character
    // set): a report another workstation stored meanwhile is shown to the user, and the editor
    // opens again on what was typed, never written over unseen.
    QString shown = Text;
    for (;;) {
        if (!FEditMemo->EditField(Text, QString())) return false;
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(shown.toUtf8(), QCryptographicHash::Md5).toHex());
        const int fails = FData->FailCount();
        // The hash is taken over UTF-8 on both sides, and coalesce makes a report that is still
        // NULL match an empty text.
        if (!FData->WriteQuery(QStringLiteral("update ") + Table +
                                   QStringLiteral(" set Beschrijving=:B where Ident=:Id and "
                                                  "MD5(CONVERT(coalesce(Beschrijving, '') USING utf8mb4))=:Shown"),
                               {{QStringLiteral("B"), Text}, {QStringLiteral("Id"), LogId}, {QStringLiteral("Shown"), md5}}) ||
            FData->FailCount() != fails) {
            FMess->Message(editdlg::kNotSaved, 1);
            return false;
        }
        if (FData->UpdQuery->RowsAffected() == 1) return true;
        db::Query q(&FData->DBConnection);
        const bool found = FData->SetSQL(q, QStringLiteral("select Beschrijving from ") + Table + QStringLiteral(" where Ident=:Id"),
                                         {{QStringLiteral("Id"), LogId}});
        if (!found) {
            FMess->Message(q.Active() ? kDeletedMeanwhile : editdlg::kNotSaved, 1);
            return false;
        }
        // Text keeps what the user typed and only the expected version moves on. Opened on A,
        // typed B, stored meanwhile C: the editor returns with B, and accepting it replaces C only
        // if C is still there.
        shown = q.FieldByName(QStringLiteral("Beschrijving")).AsString();
        FMess->Message(kReportChanged.arg(shown), 1);
    }
}

void TFLogRecords::EditReport(db::Dataset& Log, const QString& Table, int LogId) {
    if (!Log.Active() || Log.IsEmpty()) return;
    QString text = Log.FieldByName(QStringLiteral("Beschrijving")).AsString();
    // The dataset is touched only after the table was written, so a cancelled or refused report
    // leaves Log as it was.
    if (!WriteReport(Table, LogId, text)) return;
    if (!Log.InEditMode()) Log.Edit();
    Log.FieldByName(QStringLiteral("Beschrijving")).SetAsString(text);
}

int TFLogRecords::InsertThenEdit(const std::function<int()>& NewRow, const std::function<bool(int)>& Edit,
                                 const std::function<void()>& Discard, const std::function<void(int)>& Remove) {
    // Outside the try block: when NewRow throws there is no key yet, and neither Discard nor
    // Remove is called.
    const int id = NewRow();
    if (id <= 0) return 0;
    bool saved = false;
    try {
        saved = Edit(id);
    } catch (...) {
        // Whatever went wrong while the new entry was open, it must not stay behind.
        Discard();
        Remove(id);
        throw;
    }
    if (saved) return id;
    // The open edit is dropped before its row is deleted, in the same order as after an exception.
    Discard();
    Remove(id);
    return 0;
}
