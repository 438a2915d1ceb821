// MakeCreditFactuur: the credit invoice made in one transaction.
#include "invoicing/fact_credit.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>

namespace {

// Builds a credit invoice as one unit of database work: lock and read the credited row, refuse it
// when it is itself a credit or already has one, take a number, copy the head, release the hours
// and write one negative line. The two helpers turn a failed statement into a FactuurError by
// comparing FailCount before and after it as well as looking at its outcome. That exception,
// leaving the transaction's lambda, is what stops the remaining steps, so a statement added there
// has to report failure the same way.
void CreditWrite(TFData& data, const QString& sql, const db::Params& params, const char* what) {
    const int fails = data.FailCount();
    if (!data.WriteQuery(sql, params) || data.FailCount() != fails) throw FactuurError(what);
}

// An empty result is no failure here: q is then open without rows and the caller has to test
// IsEmpty itself.
void CreditRead(TFData& data, db::Query& q, const QString& sql, const db::Params& params) {
    const int fails = data.FailCount();
    data.SetSQL(q, sql, params);
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De factuur kon niet gelezen worden.");
}

}  // namespace

int MakeCreditFactuur(int FactId) {
    if (!FData) throw FactuurError("Geen verbinding met de database.");
    TFData& data = *FData;
    int creditId = 0;
    try {
        // Run again whole when the server refuses it for another workstation's work.
        db::RunTransaction(data.DBConnection, [&] {
            // The body can run more than once, so the result of an abandoned attempt is cleared
            // first.
            creditId = 0;
            db::Query q(&data.DBConnection);
            // The credited row locked first: a second workstation crediting it waits, then finds
            // this credit invoice below.
            CreditRead(data, q,
                       QStringLiteral("select FactNum, Product, Omschrijving, Debit_Id from factuur where Ident = :Id for update"),
                       {{QStringLiteral("Id"), FactId}});
            if (q.IsEmpty()) throw FactuurError("De factuur bestaat niet meer.");
            // Copied into locals because q is reused by the next CreditRead, after which these
            // fields are gone.
            const QString num = q.FieldByName(QStringLiteral("FactNum")).AsString();
            const int product = q.FieldByName(QStringLiteral("Product")).AsInteger();
            const QString oms = q.FieldByName(QStringLiteral("Omschrijving")).AsString();
            // Debit_Id holds the Ident of the credited invoice, so a value other than 0 marks this
            // row as a credit itself.
            if (q.FieldByName(QStringLiteral("Debit_Id")).AsInteger() != 0)
                throw FactuurError("Van een creditfactuur wordt geen creditfactuur gemaakt.");
            CreditRead(data, q, QStringLiteral("select count(*) N from factuur where Debit_Id = :Id"), {{QStringLiteral("Id"), FactId}});
            if (q.FieldByName(QStringLiteral("N")).AsInteger() > 0) throw FactuurError(kCreditExistsText.toStdString());

            // Taken after the refusals above, so a refused request uses up no number. If
            // TakeFactNum gives 1234, the credit invoice is C1234.
            const QString creditNum = u'C' + TFSettings::TakeFactNum(data);
            // The server copies the row, with Ident going into Debit_Id, the link the count above
            // looks for. Columns outside the list, such as Betaald and BetBedrag, get their table
            // defaults instead of the old invoice's payment. A new factuur column that a credit
            // must inherit has to be added to both halves.
            CreditWrite(data,
                        QStringLiteral(
                            "insert into factuur (FactNum, FactDate, Debit_Id, Omschrijving, MFact, MNote, Regio_Id, DateVan, "
                            "DateTot, Opdr_Id, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, FactType, Product, "
                            "OrderNr, Traject_Id, Client_Id, `BTW%`) select :Num, curdate(), Ident, 'Creditfactuur', :MFact, "
                            "MNote, Regio_Id, DateVan, DateTot, Opdr_Id, Naam, Contact, ContactEmail, Adres, Postcode, "
                            "Woonplaats, FactType, Product, OrderNr, Traject_Id, Client_Id, `BTW%` from factuur where Ident = :Id"),
                        {{QStringLiteral("Num"), creditNum},
                         {QStringLiteral("MFact"), QStringLiteral("Creditfactuur van factuur ") + num + QStringLiteral(": ") + oms},
                         {QStringLiteral("Id"), FactId}},
                        "De creditfactuur kon niet opgeslagen worden.");
            // Read before the next insert, since the line below needs the Ident of the head just
            // written.
            creditId = data.GetLastIdent();
            if (creditId <= 0) throw FactuurError("De creditfactuur kon niet opgeslagen worden.");
            // The credited hours can be invoiced again.
            TFEditFactuur::Instance()->UnmarkLog(FactId, product, num);

            CreditRead(data, q, QStringLiteral("select Aantal, Prijs from factreg where Fact_Id = :Id"), {{QStringLiteral("Id"), FactId}});
            // An invoice without lines gets a credit head without a line.
            if (!q.IsEmpty()) {
                // The lines collapse into one: for an amount excl. VAT of 125.50 the credit line
                // is 1 times -125.50, rounded to cents before the sign is turned.
                const db::Currency ex = TFEditFactuur::BedragEx(q);
                CreditWrite(data,
                            QStringLiteral("insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) "
                                           "values (:F, 1, 1, :Prijs, :Oms)"),
                            {{QStringLiteral("F"), creditId},
                             {QStringLiteral("Prijs"), (-ex.RoundTo(2)).ToString(db::Currency::Decimals)},
                             {QStringLiteral("Oms"), QStringLiteral("Credit bedrag factuur: ") + num}},
                            "De creditfactuurregel kon niet opgeslagen worden.");
            }
        });
    } catch (const FactuurError& e) {
        // Caught before std::exception so that its own text reaches the caller; the handler below
        // replaces other errors by a general message.
        data.SysLog(1, QStringLiteral("<TFrFacturen.Creditfactuurmaken1Click>: ") + e.Message());
        if (!data.DBConnection.InTransaction()) data.FlushDeferredLog();
        throw;
    } catch (const std::exception& e) {
        data.SysLog(1, QStringLiteral("<TFrFacturen.Creditfactuurmaken1Click>: ") + QString::fromUtf8(e.what()));
        if (!data.DBConnection.InTransaction()) data.FlushDeferredLog();
        throw FactuurError("De creditfactuur kon niet opgeslagen worden.");
    }
    // The deferred log is flushed only once no transaction is open on this connection; otherwise
    // it is left waiting.
    if (!data.DBConnection.InTransaction()) data.FlushDeferredLog();
    return creditId;
}
