// The invoice runs' shared steps: the indication a registration is charged under, one
// transaction per invoice and the outcome told.
#include "invoicing/invoice_run.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace {

// The month (or the indication) has its fixed amount already: nothing to make, no failure.
struct AlreadyCharged {};

// Both end days count: an indication from 1 to 31 March covers a registration of 31 March.
bool RunCovers(const RunHoursRow& r) { return r.Datum >= r.IndBegin && r.Datum <= r.IndEnd; }

// Must run inside the invoice's transaction, since the row lock taken here holds until that ends.
// An invoice of the indication found for the period ends the attempt with AlreadyCharged, which
// Execute does not count as a failure.
void CheckNotCharged(TFData& data, const PlannedInvoice& p) {
    db::Query q(&data.DBConnection);
    // A failed read is noticed by comparing the count before and after, together with the query
    // being active; without this it could pass for an indication that has no invoice yet.
    const int fails = data.FailCount();
    // The indication row locked first: a second workstation charging the same indication waits
    // here until this one committed, and its read below (the first plain read of its
    // transaction) then sees this invoice.
    data.SetSQL(q, QStringLiteral("select Ident from indhistory where Ident = :I for update"),
                {{QStringLiteral("I"), p.FixedIndId}});
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De indicatie kon niet gelezen worden.");
    // A credited invoice (with its credit) no longer charges the month.
    QString sql = QStringLiteral(
        "select count(*) N from factuur f where f.Product = 1 and f.Traject_Id = :I and f.Debit_Id = 0 and "
        "not exists (select 1 from factuur c where c.Debit_Id = f.Ident)");
    db::Params params{{QStringLiteral("I"), p.FixedIndId}};
    if (p.FixedVan.isValid()) {
        // Two periods overlap when each begins no later than the other ends. For a planned March,
        // an invoice from 15 March to 15 April counts and one that ends on 28 February does not.
        sql += QStringLiteral(" and f.DateVan <= :Tot and f.DateTot >= :Van");
        params << qMakePair(QStringLiteral("Van"), QVariant(p.FixedVan)) << qMakePair(QStringLiteral("Tot"), QVariant(p.FixedTot));
    }
    data.SetSQL(q, sql, params);
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De facturen van de indicatie konden niet gelezen worden.");
    if (q.FieldByName(QStringLiteral("N")).AsInteger() > 0) throw AlreadyCharged{};
}

// The registrations locked and read as they are now: each must still hold the minutes the plan
// priced, or the invoice is not made.
void CheckHoursAsPlanned(TFData& data, const PlannedInvoice& p) {
    // The list of keys must not be empty, as "in ()" is no valid SQL; Execute calls this only with
    // LogMinutes filled.
    QStringList ids;
    for (const auto& [logId, minutes] : p.LogMinutes) ids << QString::number(logId);
    db::Query q(&data.DBConnection);
    const int fails = data.FailCount();
    data.SetSQL(q, QStringLiteral("select Ident, Uren from logboek where Ident in (%1) for update").arg(ids.join(u',')));
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De uren konden niet gelezen worden.");
    // A registration deleted since the plan is absent here and compares as -1, so a planned 440
    // minutes fails just as it would against a changed 420.
    QHash<int, int> stored;
    for (q.First(); !q.Eof(); q.Next()) stored.insert(q.FieldByName(QStringLiteral("Ident")).AsInteger(), invoicerun::Minutes(q));
    for (const auto& [logId, minutes] : p.LogMinutes)
        if (stored.value(logId, -1) != minutes) throw FactuurError(invoicerun::kHoursChanged.toStdString());
}

}  // namespace

namespace invoicerun {

std::vector<int> ChooseIndication(const std::vector<RunHoursRow>& Rows) {
    QHash<int, int> best;  // registration -> row index
    // The link to the indication decides first, then the later begin date, then the higher key.
    // With indication 3 begun on 1 January and 7 begun on 1 March, both still running, a
    // registration of 10 March goes to 7, unless its SourceId is 3. Of equal rows the first stays.
    auto better = [&](int candidate, int current) {
        const RunHoursRow& c = Rows[candidate];
        const RunHoursRow& o = Rows[current];
        const bool cLinked = c.SourceId != 0 && c.SourceId == c.IndId;
        const bool oLinked = o.SourceId != 0 && o.SourceId == o.IndId;
        if (cLinked != oLinked) return cLinked;
        if (c.IndBegin != o.IndBegin) return c.IndBegin > o.IndBegin;
        return c.IndId > o.IndId;
    };
    for (int i = 0; i < int(Rows.size()); ++i) {
        if (!RunCovers(Rows[i])) continue;
        auto it = best.find(Rows[i].LogId);
        if (it == best.end())
            best.insert(Rows[i].LogId, i);
        else if (better(i, *it))
            *it = i;
    }
    // A registration that is covered at all keeps exactly one row holding its own index; its other
    // rows get -1, so a caller that skips negatives charges it once.
    std::vector<int> chosen(Rows.size(), -1);
    for (int i = 0; i < int(Rows.size()); ++i) {
        auto it = best.find(Rows[i].LogId);
        chosen[i] = it != best.end() && *it == i ? i : -1;
    }
    return chosen;
}

int Minutes(const db::Query& Q, const QString& Field) {
    // Rounding to whole minutes comes after the multiplication: 7.3333 hours times 60 is 439.998
    // and becomes 440. Raw() counts in units of 1/Scale, so the division gives the plain number.
    const db::Currency uren = TFEditFactuur::Amount(Q.FieldByName(Field));
    return static_cast<int>(uren.Mul(db::Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero).Raw() /
                            db::Currency::Scale);
}

TFData& Database(TFData* Data) {
    if (Data) return *Data;
    if (!FData) throw FactuurError("Geen verbinding met de database.");
    return *FData;
}

QString Dmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

InvoiceRunResult Execute(const std::vector<PlannedInvoice>& Plan, const QString& Where, TFData* Data) {
    TFData& data = Database(Data);
    InvoiceRunResult result;
    for (const PlannedInvoice& p : Plan) {
        try {
            MadeFactuur made;
            // The whole invoice with its check runs again when the server refuses it for
            // another workstation's work.
            db::RunTransaction(data.DBConnection, [&] {
                if (p.FixedIndId > 0) CheckNotCharged(data, p);
                if (!p.LogMinutes.empty()) CheckHoursAsPlanned(data, p);
                std::function<void(TFData&, const MadeFactuur&)> markGenerated;
                if (p.Generated)
                    markGenerated = [](TFData& d, const MadeFactuur& m) {
                        const int fails = d.FailCount();
                        if (!d.WriteQuery(QStringLiteral("update factuur set Generated = 1 where Ident = :I"),
                                          {{QStringLiteral("I"), m.Ident}}) ||
                            d.FailCount() != fails)
                            throw FactuurError("De factuur kon niet opgeslagen worden.");
                    };
                made = TFEditFactuur::Instance()->Create(p.Head, p.Lines, markGenerated, &data);
            });
            ++result.Made;
            result.Numbers << made.FactNum;
        } catch (const AlreadyCharged&) {
        } catch (const FactuurError& e) {
            ++result.Failed;
            if (result.FirstError.isEmpty()) result.FirstError = e.Message();
            data.SysLog(1, Where + e.Message());
        } catch (const std::exception& e) {
            ++result.Failed;
            // The user gets a general text for an unexpected error, while the log keeps its
            // technical wording.
            if (result.FirstError.isEmpty()) result.FirstError = QStringLiteral("De factuur kon niet opgeslagen worden.");
            data.SysLog(1, Where + QString::fromUtf8(e.what()));
        }
        if (!data.DBConnection.InTransaction()) data.FlushDeferredLog();
    }
    return result;
}

QString FailedText(const InvoiceRunResult& Result) {
    // The error text is filled in last, so that a percent sign with a digit in it is not taken for
    // one of the earlier places.
    return QStringLiteral("Er zijn %1 facturen gemaakt; %2 facturen konden niet gemaakt worden en zijn helemaal niet "
                          "opgeslagen (de uren blijven open voor een volgende keer).\r%3")
        .arg(Result.Made)
        .arg(Result.Failed)
        .arg(Result.FirstError);
}

void Tell(const InvoiceRunResult& Result, const QString& NothingText) {
    if (!FMess) return;
    // A failure outranks success: with 3 made and 1 failed, the failure text with both counts is
    // told. Invoices skipped as already charged count in neither, so a run of only those tells
    // NothingText.
    if (Result.Failed > 0)
        FMess->Message(FailedText(Result), 1);
    else if (Result.Made > 0)
        FMess->Message(kSucceeded, 2);
    else
        FMess->Message(NothingText, 2);
}

}  // namespace invoicerun
