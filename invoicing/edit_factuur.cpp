// TFEditFactuur: invoice rows and lines made, totalled and deleted for other subsystems.
#include "invoicing/edit_factuur.h"

#include "invoicing/edit_factuur_dlg.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QSet>
#include <QStringList>

// Makes, totals, releases and deletes invoices: a head in factuur, lines in factreg, links to
// registered hours in fact_log and the marks on those hours in logboek. Create and RemoveFactuur
// each do their whole job in one transaction, so number, head, lines, links and marks stay in
// step. The helpers in the unnamed namespace run the statements and throw FactuurError on a
// refusal, which makes the transaction around them roll back. Log lines are held back meanwhile
// and flushed once no transaction is open. Amounts are worked out per line as db::Currency, and
// VAT is taken over their sum.
TFEditFactuur* FEditFactuur = nullptr;

namespace {

// The given connection, or the main one when none is given. With neither there is nothing to work
// on, so it throws instead of returning.
TFData& Db(TFData* data) {
    if (data) return *data;
    if (!FData) throw FactuurError("Geen verbinding met de database.");
    return *FData;
}

// One statement that must succeed; the data module has logged a refusal already.
void Write(TFData& data, const QString& sql, const db::Params& params, const char* what) {
    // WriteQuery's result alone is not relied on: a rise in the failure count also counts as a
    // refusal. The exception carries a Dutch text that callers can show to the user.
    const int failsBefore = data.FailCount();
    if (!data.WriteQuery(sql, params) || data.FailCount() != failsBefore) throw FactuurError(what);
}

// Log lines held back while a transaction was open are written once the outermost one ended.
void Flush(TFData& data) {
    if (!data.DBConnection.InTransaction()) data.FlushDeferredLog();
}

// A read that must succeed; no row is no failure (SetSQL is false then too).
void Read(TFData& data, db::Query& q, const QString& sql, const db::Params& params, const char* what) {
    const int failsBefore = data.FailCount();
    data.SetSQL(q, sql, params);
    if (data.FailCount() != failsBefore || !q.Active()) throw FactuurError(what);
}

// A money column as an exact amount: never through a double.
db::Currency Money(const db::Field& f) {
    // An empty column counts as zero. Otherwise the column's digits and scale are brought to the
    // four decimals of db::Currency: 12.50 arrives as mantissa 1250 with scale 2, is multiplied by
    // 100 and becomes raw 125000.
    if (f.IsNull()) return {};
    qint64 mantissa = 0;
    int scale = 0;
    if (db::DecimalParts(f, &mantissa, &scale)) {
        if (scale <= db::Currency::Decimals) {
            qint64 factor = 1;
            for (int i = scale; i < db::Currency::Decimals; ++i) factor *= 10;
            return db::Currency::FromRaw(mantissa * factor);
        }
        // More decimals than Currency holds: 1.234567 has mantissa 1234567 and scale 6, so it is
        // divided by 100 to come back to four decimals.
        qint64 divisor = 1;
        for (int i = db::Currency::Decimals; i < scale; ++i) divisor *= 10;
        return db::Currency::FromRaw(mantissa).Div(divisor);
    }
    const QVariant v = f.Value();
    // Reached only when the field gives no decimal parts. A double column is converted from its
    // double, other types are read as text, and text that is no number becomes zero.
    if (v.typeId() == QMetaType::Double) return db::Currency::FromDouble(v.toDouble());
    return db::Currency::TryFromString(v.toString()).value_or(db::Currency());
}

QString Sql(db::Currency c) { return c.ToString(db::Currency::Decimals); }

// The invoice date is the server's: a workstation whose clock is off would date an invoice in
// another year than its number.
QDate ServerToday(TFData& data) {
    db::Query q(&data.DBConnection);
    Read(data, q, QStringLiteral("select curdate() D"), {}, "De datum van de server kon niet gelezen worden.");
    const QDate d = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("D")).AsDate();
    if (!d.isValid()) throw FactuurError("De datum van de server kon niet gelezen worden.");
    return d;
}

// The products whose invoices mark registrations in logboek. Unmark and Mark both go by this list,
// so that what one releases the other can mark again; Unmark handles 0 and 6 through wmo instead.
bool MarksHours(int Product) {
    switch (Product) {
        case 1: case 2: case 4: case 5: case 7: return true;
        default: return false;
    }
}

// Writes only the head row and gives its Ident. FactNum is stored as given and not checked here. A
// missing period date is replaced by today, each end on its own.
int InsertHead(TFData& data, int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
               const QString& FactNum, const QString& OrderNr, const QString& Oms, const QString& MFact,
               const QString& MNote, const QString& Naam, const QString& Contact, const QString& ContactEmail,
               const QString& Adres, const QString& Postcode, const QString& Woonplaats, db::Currency BTW,
               const QDate& VanDate, const QDate& TotDate) {
    const QDate today = ServerToday(data);
    Write(data,
          QStringLiteral("insert into factuur (Regio_Id, Opdr_Id, FactType, Client_Id, FactNum, OrderNr, Product, "
                         "Traject_Id, `BTW%`, FactDate, DateVan, DateTot, Omschrijving, MFact, MNote, Naam, Contact, "
                         "ContactEmail, Adres, Postcode, Woonplaats) values (:Regio, :Opdr, :Type, :Client, :Num, "
                         ":Order, :Product, :Traject, :BTW, :Today, :Van, :Tot, :Oms, :MFact, :MNote, :Naam, "
                         ":Contact, :Email, :Adres, :Postcode, :Woonplaats)"),
          {{QStringLiteral("Regio"), RegioId},
           {QStringLiteral("Opdr"), OpdrId},
           {QStringLiteral("Type"), FactType},
           {QStringLiteral("Client"), ClientId},
           {QStringLiteral("Num"), FactNum},
           {QStringLiteral("Order"), OrderNr},
           {QStringLiteral("Product"), Product},
           {QStringLiteral("Traject"), TrajectId},
           {QStringLiteral("BTW"), Sql(BTW)},
           {QStringLiteral("Today"), today},
           {QStringLiteral("Van"), VanDate.isValid() ? VanDate : today},
           {QStringLiteral("Tot"), TotDate.isValid() ? TotDate : today},
           {QStringLiteral("Oms"), Oms},
           {QStringLiteral("MFact"), MFact},
           {QStringLiteral("MNote"), MNote},
           {QStringLiteral("Naam"), Naam},
           {QStringLiteral("Contact"), Contact},
           {QStringLiteral("Email"), ContactEmail},
           {QStringLiteral("Adres"), Adres},
           {QStringLiteral("Postcode"), Postcode},
           {QStringLiteral("Woonplaats"), Woonplaats}},
          "De factuur kon niet opgeslagen worden.");
    // Asked before any other insert on this connection, since that would change the last Ident. An
    // Ident of 0 or less would leave the lines without an invoice, so it stops here.
    const int id = data.GetLastIdent();
    if (id <= 0) throw FactuurError("De factuur kon niet opgeslagen worden.");
    return id;
}

// Aantal and Prijs come as decimal text from Sql. The line's total is not stored; LineAmount works
// it out from the two when needed.
void InsertLine(TFData& data, int VlgNr, int FactId, const QString& Oms, const QVariant& Aantal, const QVariant& Prijs) {
    Write(data,
          QStringLiteral("insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) "
                         "values (:Fact, :Nr, :Aantal, :Prijs, :Oms)"),
          {{QStringLiteral("Fact"), FactId},
           {QStringLiteral("Nr"), VlgNr},
           {QStringLiteral("Aantal"), Aantal},
           {QStringLiteral("Prijs"), Prijs},
           {QStringLiteral("Oms"), Oms}},
          "De factuurregel kon niet opgeslagen worden.");
}

// A number that went out (sent, paid, or partly paid) is never issued again: the recipient
// knows it.
bool LeftTheHouse(const db::Query& q) {
    // A part payment is enough, even with both flags off. The query must have selected Verstuurd,
    // Betaald and BetBedrag.
    return q.FieldByName(QStringLiteral("Verstuurd")).AsInteger() != 0 || q.FieldByName(QStringLiteral("Betaald")).AsInteger() != 0 ||
           !Money(q.FieldByName(QStringLiteral("BetBedrag"))).IsZero();
}

// Only the base number goes back, without C prefix or suffix. An empty number is skipped, and the
// duplicate key clause keeps a number that is already in the pool from being refused.
void PutInPool(TFData& data, const QString& FactNum) {
    const QString base = TFEditFactuur::FactNumBase(FactNum);
    if (base.isEmpty()) return;
    Write(data,
          QStringLiteral("insert into factnum_pool (FactNum) values (:Num) on duplicate key update FactNum = values(FactNum)"),
          {{QStringLiteral("Num"), base}}, "Het factuurnummer kon niet teruggezet worden.");
}

// Releases what an invoice charged, by product: the declaration in wmo for 0 and 6, the hours in
// logboek for the products of MarksHours, and for 7 the plan item too. The hours are found through
// fact_log, so the links must still be there when this runs.
void Unmark(TFData& data, int FactId, int Product, const QString& FactNum) {
    const db::Params id{{QStringLiteral("Id"), FactId}};
    if (Product == 0 || Product == 6) {
        Write(data, QStringLiteral("update wmo set Fact_Id = 0, FactNum = '' where Fact_Id = :Id"), id,
              "De declaratie kon niet vrijgegeven worden.");
        return;
    }
    if (!MarksHours(Product)) return;  // UWV re-integration and hand-made invoices mark nothing
    // Hours another live invoice charges (this one credited, they were invoiced again) stay
    // marked for that one.
    Write(data,
          QStringLiteral("update logboek set Gedeclareerd = 0, NotDeclared = 0 where Ident in "
                         "(select Log_Id from fact_log where Fact_Id = :Id) and not exists (select 1 from fact_log o "
                         "join factuur y on y.Ident = o.Fact_Id where o.Log_Id = logboek.Ident and o.Fact_Id <> :Id2 and "
                         "y.Debit_Id = 0 and not exists (select 1 from factuur c where c.Debit_Id = y.Ident))"),
          {{QStringLiteral("Id"), FactId}, {QStringLiteral("Id2"), FactId}}, "De uren konden niet vrijgegeven worden.");
    // The plan item is found by invoice number. An empty number would match the items that carry
    // none, hence the test; the table need not exist in the database.
    if (Product == 7 && !FactNum.isEmpty() && data.HasTable(QStringLiteral("alg_factplan")))
        Write(data, QStringLiteral("update alg_factplan set FactNum = '' where FactNum = :Num"),
              {{QStringLiteral("Num"), FactNum}}, "De factuurplanning kon niet vrijgegeven worden.");
}

// The counterpart of Unmark for a deleted credit invoice: the hours linked to the credited invoice
// are charged again. It sets the mark without looking at its present value, so
// CheckNotHeldElsewhere has to come first.
void Mark(TFData& data, int FactId, int Product) {
    if (!MarksHours(Product)) return;
    Write(data,
          QStringLiteral("update logboek set Gedeclareerd = 1 where Ident in "
                         "(select Log_Id from fact_log where Fact_Id = :Id)"),
          {{QStringLiteral("Id"), FactId}}, "De uren konden niet als gefactureerd gemarkeerd worden.");
}

QString Held(const QString& CreditNum, const QString& DebitNum, const QString& What, const QString& Other) {
    return QStringLiteral("Creditfactuur %1 kan niet verwijderd worden: %2 die factuur %3 dan weer zou factureren, "
                          "staan intussen op factuur %4. Crediteer of verwijder eerst factuur %4.")
        .arg(CreditNum, What, DebitNum, Other);
}

// Deleting a credit invoice makes the credited invoice charge again what the credit released.
// Refused while another live invoice (no credit, not credited) holds any of it: the hours linked
// to the credited invoice, its contract period (a fixed amount, no hours), its plan item, its
// declaration. The rows are read locked: an invoice another workstation makes of them meanwhile
// is waited for and seen, and one made after this commit finds them charged again. A released
// plan item or declaration is marked for the credited invoice again.
void CheckNotHeldElsewhere(TFData& data, int DebitId, const QString& CreditNum) {
    db::Query q(&data.DBConnection);
    const db::Params id{{QStringLiteral("D"), DebitId}};
    Read(data, q,
         QStringLiteral("select FactNum, Product, Traject_Id, DateVan, DateTot, "
                        "exists(select 1 from fact_log l where l.Fact_Id = f.Ident) Linked from factuur f "
                        "where f.Ident = :D for update"),
         id, "De gecrediteerde factuur kon niet gelezen worden.");
    if (q.IsEmpty()) return;  // the credited invoice is gone: nothing charges again
    const QString debitNum = q.FieldByName(QStringLiteral("FactNum")).AsString();
    const int product = q.FieldByName(QStringLiteral("Product")).AsInteger();
    const int trajectId = q.FieldByName(QStringLiteral("Traject_Id")).AsInteger();
    const QDate van = q.FieldByName(QStringLiteral("DateVan")).AsDate();
    const QDate tot = q.FieldByName(QStringLiteral("DateTot")).AsDate();
    // Tells an invoice of hours from one of a fixed amount, which links no registration and must
    // be compared by period.
    const bool linked = q.FieldByName(QStringLiteral("Linked")).AsInteger() != 0;
    // The tail of the searches for another invoice: it ends in order by, limit and for update, so
    // it can only be appended last, after an "and". The invoice table must be called y there.
    const QString live = QStringLiteral(
        "y.Debit_Id = 0 and not exists (select 1 from factuur c where c.Debit_Id = y.Ident) order by y.Ident limit 1 for update");
    // The invoice q found holds What: refused, naming it.
    const auto refuseWhenFound = [&](const QString& What) {
        if (!q.IsEmpty())
            throw FactuurError(Held(CreditNum, debitNum, What, q.FieldByName(QStringLiteral("FactNum")).AsString()).toStdString());
    };

    // The hours are locked first and the search comes after, so an invoice made in between cannot
    // slip past the search.
    if (linked && MarksHours(product)) {
        Read(data, q,
             QStringLiteral("select Ident from logboek where Ident in (select Log_Id from fact_log where Fact_Id = :D) for update"),
             id, "De uren konden niet gelezen worden.");
        Read(data, q,
             QStringLiteral("select y.FactNum from fact_log x join fact_log o on o.Log_Id = x.Log_Id and o.Fact_Id <> x.Fact_Id "
                            "join factuur y on y.Ident = o.Fact_Id where x.Fact_Id = :D and ") + live,
             id, "De uren konden niet gelezen worden.");
        refuseWhenFound(QStringLiteral("de uren"));
    }
    if (!linked && product == 1 && trajectId > 0) {
        // A contract's fixed amount: the contract run locks the indication before it looks.
        if (data.HasTable(QStringLiteral("indhistory")))
            Read(data, q, QStringLiteral("select Ident from indhistory where Ident = :T for update"),
                 {{QStringLiteral("T"), trajectId}}, "De indicatie kon niet gelezen worden.");
        // Two periods overlap when each begins no later than the other ends: 1 to 31 January
        // against 15 January to 14 February is a clash, against 1 to 28 February it is not.
        // Invoices with linked hours are left out, as they charge hours and not the fixed amount.
        Read(data, q,
             QStringLiteral("select y.FactNum from factuur y where y.Ident <> :D and y.Product = 1 and y.Traject_Id = :T and "
                            "y.DateVan <= :Tot and y.DateTot >= :Van and "
                            "not exists (select 1 from fact_log l where l.Fact_Id = y.Ident) and ") + live,
             {{QStringLiteral("D"), DebitId}, {QStringLiteral("T"), trajectId}, {QStringLiteral("Van"), van},
              {QStringLiteral("Tot"), tot}},
             "De facturen van de indicatie konden niet gelezen worden.");
        refuseWhenFound(QStringLiteral("de periode ") + van.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" t/m ") +
                        tot.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" en het bedrag"));
    }
    if ((product == 0 || product == 6) && trajectId > 0 && data.HasTable(QStringLiteral("wmo"))) {
        // A declaration's invoice: the declaration may have been invoiced again meanwhile.
        Read(data, q, QStringLiteral("select Fact_Id from wmo where Ident = :T for update"), {{QStringLiteral("T"), trajectId}},
             "De declaratie kon niet gelezen worden.");
        const int other = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("Fact_Id")).AsInteger();
        // Only another live invoice refuses. When the other one was credited but still exists, the
        // update below leaves the declaration with it; the update takes a declaration that is
        // free, already this invoice's, or linked to an invoice that no longer exists.
        if (other != 0 && other != DebitId) {
            Read(data, q, QStringLiteral("select y.FactNum from factuur y where y.Ident = :O and ") + live,
                 {{QStringLiteral("O"), other}}, "De facturen van de declaratie konden niet gelezen worden.");
            refuseWhenFound(QStringLiteral("de declaratie en haar regels"));
        }
        // The declaration the credit released belongs to the credited invoice again.
        Write(data,
              QStringLiteral("update wmo set Fact_Id = :D, FactNum = :N where Ident = :T and (Fact_Id = 0 or Fact_Id = :D2 or "
                             "not exists (select 1 from factuur y where y.Ident = wmo.Fact_Id))"),
              {{QStringLiteral("D"), DebitId}, {QStringLiteral("N"), debitNum}, {QStringLiteral("T"), trajectId},
               {QStringLiteral("D2"), DebitId}},
              "De declaratie kon niet bijgewerkt worden.");
    }
    if (product == 7 && trajectId > 0 && data.HasTable(QStringLiteral("alg_factplan"))) {
        // A plan item is recognised by traject and exact period, not by overlap. Another invoice
        // number on it refuses the deletion, whether or not that invoice was credited. Should
        // several items share traject and period, the limit in the update marks just one of them.
        const db::Params plan{{QStringLiteral("T"), trajectId}, {QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot},
                              {QStringLiteral("N"), debitNum}};
        Read(data, q,
             QStringLiteral("select FactNum from alg_factplan where Traject_Id = :T and VanDate = :Van and TotDate = :Tot "
                            "and FactNum <> '' and FactNum <> :N order by Ident limit 1 for update"),
             plan, "De factuurplanning kon niet gelezen worden.");
        refuseWhenFound(QStringLiteral("de geplande termijn en het bedrag"));
        // The plan item the credit released belongs to the credited invoice again.
        Write(data,
              QStringLiteral("update alg_factplan set FactNum = :N where Traject_Id = :T and VanDate = :Van and "
                             "TotDate = :Tot and FactNum = '' order by Ident limit 1"),
              plan, "De factuurplanning kon niet bijgewerkt worden.");
    }
}

}  // namespace

TFEditFactuur::TFEditFactuur(QObject* parent) : QObject(parent) {}

// The global is cleared only when it points at this object, so that Instance makes a new one
// instead of handing out a deleted one.
TFEditFactuur::~TFEditFactuur() {
    delete dialog_;
    if (FEditFactuur == this) FEditFactuur = nullptr;
}

TFEditFactuur* TFEditFactuur::Instance() {
    if (!FEditFactuur) FEditFactuur = new TFEditFactuur;
    return FEditFactuur;
}

// --- records ---------------------------------------------------------------------------------

int TFEditFactuur::MakePerFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                                  const QString& FactNum, const QString& OrderNr, const QString& Oms,
                                  const QString& MFact, const QString& MNote, const QString& Naam,
                                  const QString& Contact, const QString& ContactEmail, const QString& Adres,
                                  const QString& Postcode, const QString& Woonplaats, db::Currency BTW,
                                  const QDate& VanDate, const QDate& TotDate) {
    // The caller brings the number and any transaction; nothing is drawn, marked or linked here as
    // Create does. A FactuurError from the insert reaches the caller.
    return InsertHead(Db(nullptr), FactType, RegioId, OpdrId, ClientId, Product, TrajectId, FactNum, OrderNr, Oms,
                      MFact, MNote, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, BTW, VanDate, TotDate);
}

int TFEditFactuur::MakeFactuur(int FactType, int RegioId, int OpdrId, int ClientId, int Product, int TrajectId,
                               const QString& FactNum, const QString& OrderNr, const QString& Oms,
                               const QString& MFact, const QString& MNote, const QString& Naam,
                               const QString& Contact, const QString& ContactEmail, const QString& Adres,
                               const QString& Postcode, const QString& Woonplaats, db::Currency BTW) {
    // No period given: the invoice's own (the server's) date.
    return MakePerFactuur(FactType, RegioId, OpdrId, ClientId, Product, TrajectId, FactNum, OrderNr, Oms, MFact,
                          MNote, Naam, Contact, ContactEmail, Adres, Postcode, Woonplaats, BTW, QDate(), QDate());
}

// Bedrag is stored in Prijs, so it is the price per unit that LineAmount multiplies by Aantal.
// This is one insert and marks no hours.
void TFEditFactuur::FillFactReg(int VlgNr, int FactId, const QString& Oms, db::Currency Aantal, db::Currency Bedrag) {
    InsertLine(Db(nullptr), VlgNr, FactId, Oms, Sql(Aantal), Sql(Bedrag));
}


// Draws a number, writes head and lines, marks and links the hours, totals the invoice and lets
// the caller add its own writes, all in one transaction. A throw from any of these steps undoes
// the others.
MadeFactuur TFEditFactuur::Create(const FactuurHead& Head, const std::vector<FactuurLine>& Lines,
                                  const std::function<void(TFData&, const MadeFactuur&)>& InTransaction,
                                  TFData* Data) {
    TFData& data = Db(Data);
    MadeFactuur made;
    try {
        // Run again whole when the server refuses it for another workstation's invoice.
        db::RunTransaction(data.DBConnection, [&] {
            // A rerun starts from an empty result; otherwise the line amounts of the refused
            // attempt would be added in again.
            made = MadeFactuur{};
            // Drawn inside the transaction: a rollback puts a pooled number back and the counter
            // where it was, and the counter's row lock holds another workstation until the commit.
            const QString base = TFSettings::TakeFactNum(data);
            // The suffix follows a slash, which is where FactNumBase cuts it off again when the
            // number goes back to the pool.
            made.FactNum = Head.Suffix.isEmpty() ? base : base + u'/' + Head.Suffix;
            made.Ident = InsertHead(data, Head.FactType, Head.RegioId, Head.OpdrId, Head.ClientId, Head.Product,
                                    Head.TrajectId, made.FactNum, Head.OrderNr, Head.Oms, Head.MFact, Head.MNote, Head.Naam,
                                    Head.Contact, Head.ContactEmail, Head.Adres, Head.Postcode, Head.Woonplaats, Head.BTW,
                                    Head.VanDate, Head.TotDate);
            int vlgNr = 0;
            QSet<int> logIds;
            QStringList inList, links;
            for (const FactuurLine& l : Lines) {
                InsertLine(data, ++vlgNr, made.Ident, l.Oms, Sql(l.Aantal), Sql(l.Prijs));
                made.BedragEx += LineAmount(l.Aantal, l.Prijs);
                if (l.LogId <= 0) continue;
                // A registration on two lines would be charged twice.
                if (logIds.contains(l.LogId)) throw FactuurError(kAlreadyInvoiced.toStdString());
                logIds.insert(l.LogId);
                inList << QString::number(l.LogId);
                links << QStringLiteral("(%1, %2)").arg(made.Ident).arg(l.LogId);
            }
            // With no registrations the "in" list would be empty, which is not valid SQL.
            if (!logIds.isEmpty()) {
                // Only registrations still open are taken, all in one statement: one that another
                // workstation invoiced in between stops the whole invoice instead of being charged twice.
                Write(data,
                      QStringLiteral("update logboek set Gedeclareerd = 1 where Ident in (%1) and Gedeclareerd = 0").arg(inList.join(u',')),
                      {}, "De uren konden niet als gefactureerd gemarkeerd worden.");
                // Five registrations and four rows changed means that one was no longer open, so
                // the whole invoice is rolled back. The count must be read before the next Write
                // replaces it.
                if (data.UpdQuery->RowsAffected() != logIds.size()) throw FactuurError(kAlreadyInvoiced.toStdString());
                Write(data, QStringLiteral("insert into fact_log (Fact_Id, Log_Id) values ") + links.join(QStringLiteral(", ")), {},
                      "De uren konden niet aan de factuur gekoppeld worden.");
            }
            // VAT is taken once over the sum of the lines, not per line, as FactBedragIn does for
            // a stored invoice.
            made.BedragIn = BedragIn(made.BedragEx, Head.BTW);
            // A throw from here undoes the invoice too. It can run more than once when the
            // transaction is run again, so it should change nothing that a rollback cannot undo.
            if (InTransaction) InTransaction(data, made);
        });
    } catch (const FactuurError& e) {
        data.SysLog(1, QStringLiteral("<TFEditFactuur.Create>: ") + e.Message());
        Flush(data);
        throw;
    } catch (const std::exception& e) {
        data.SysLog(1, QStringLiteral("<TFEditFactuur.Create>: ") + QString::fromUtf8(e.what()));
        Flush(data);
        throw FactuurError("De factuur kon niet opgeslagen worden.");
    }
    Flush(data);
    return made;
}

// The registrations of one source not yet invoiced, both period ends included, oldest first. It
// takes no lock: between this read and Create another workstation may invoice them, which Create's
// row count catches.
std::vector<OpenHours> TFEditFactuur::FindOpenHours(int Product, int SourceId, const QDate& Van, const QDate& Tot,
                                                    TFData* Data) {
    TFData& data = Db(Data);
    db::Query q(&data.DBConnection);
    Read(data, q,
         QStringLiteral("select Ident, Datum, Uren from logboek where Gedeclareerd = 0 and Product = :P and "
                        "Source_Id = :S and Datum >= :V and Datum <= :T order by Datum, Ident"),
         {{QStringLiteral("P"), Product}, {QStringLiteral("S"), SourceId}, {QStringLiteral("V"), Van},
          {QStringLiteral("T"), Tot}},
         "De uren konden niet gelezen worden.");
    std::vector<OpenHours> hours;
    for (q.First(); !q.Eof(); q.Next()) {
        // Hours are kept as decimal hours; an entry is whole minutes.
        const db::Currency uren = Money(q.FieldByName(QStringLiteral("Uren")));
        // Decimal hours do not hold all minutes exactly: 80 minutes kept as 1.3333 times 60 gives
        // 79.998, and rounding to whole minutes gives 80 again. Dividing the raw value by the
        // scale then gives the plain integer.
        const int minutes = static_cast<int>(uren.Mul(db::Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero)
                                                 .Raw() / db::Currency::Scale);
        hours.push_back({q.FieldByName(QStringLiteral("Ident")).AsInteger(), q.FieldByName(QStringLiteral("Datum")).AsDate(),
                         minutes});
    }
    return hours;
}

// One line per registration. LogId goes with it, so that Create marks and links that registration;
// 90 minutes become quantity 1.5 at the hourly price.
FactuurLine TFEditFactuur::HoursLine(const OpenHours& Hours, db::Currency Tarief) {
    return {QStringLiteral("Datum ") + Hours.Datum.toString(QStringLiteral("dd-MM-yyyy")), Quantity(Hours.Minutes),
            Tarief, Hours.LogId};
}

// --- deleting --------------------------------------------------------------------------------

void TFEditFactuur::RemoveFactuur(int FactId, TFData* Data, bool OnlyIfHome) {
    TFData& data = Db(Data);
    try {
        // The steps have a fixed order: lock and read the row, check, delete the lines, settle the
        // marks, return the number and delete the row last. A throw at one of them undoes those
        // before it.
        db::RunTransaction(data.DBConnection, [&] {
            db::Query q(&data.DBConnection);
            // The row locked: a second workstation deleting the same invoice waits and then finds it gone.
            Read(data, q,
                 QStringLiteral("select FactNum, Product, Debit_Id, Verstuurd, Betaald, BetBedrag from factuur where Ident = :Id "
                                "for update"),
                 {{QStringLiteral("Id"), FactId}}, "De factuur kon niet gelezen worden.");
            if (q.IsEmpty()) throw FactuurError("De factuur bestaat niet meer.");
            const QString num = q.FieldByName(QStringLiteral("FactNum")).AsString();
            const int product = q.FieldByName(QStringLiteral("Product")).AsInteger();
            const int debitId = q.FieldByName(QStringLiteral("Debit_Id")).AsInteger();
            const bool wentOut = LeftTheHouse(q);
            // The user was asked about an invoice still in the house: one sent or paid since is
            // asked about again, not deleted on that answer.
            if (wentOut && OnlyIfHome) throw FactuurError(kLeftMeanwhile.toStdString());
            const db::Params id{{QStringLiteral("Id"), FactId}};
            // Debit_Id is set on a credit invoice and names the invoice it credits. The check runs
            // before anything is deleted and leaves locks that keep its answer true until the
            // commit.
            if (debitId != 0) CheckNotHeldElsewhere(data, debitId, num);
            Write(data, QStringLiteral("delete from factreg where Fact_Id = :Id"), id,
                  "De factuurregels konden niet verwijderd worden.");
            if (debitId != 0) {
                Mark(data, debitId, product);
            } else {
                Unmark(data, FactId, product, num);
                // The links of a deleted invoice point nowhere; released hours are free for the next one.
                Write(data, QStringLiteral("delete from fact_log where Fact_Id = :Id"), id,
                      "De koppeling met de uren kon niet verwijderd worden.");
            }
            if (!wentOut) PutInPool(data, num);
            Write(data, QStringLiteral("delete from factuur where Ident = :Id"), id, "De factuur kon niet verwijderd worden.");
        });
    } catch (const FactuurError& e) {
        data.SysLog(1, QStringLiteral("<TFEditFactuur.RemoveFactuur>: ") + e.Message());
        Flush(data);
        throw;
    } catch (const std::exception& e) {
        data.SysLog(1, QStringLiteral("<TFEditFactuur.RemoveFactuur>: ") + QString::fromUtf8(e.what()));
        Flush(data);
        throw FactuurError(kNotDeleted.toStdString());
    }
    Flush(data);
}

// Asks, deletes and reads both datasets again. A sent or paid invoice gets an extra question
// first; only answer 6 goes on. RemoveFactuur can still refuse, and its reason is then told.
bool TFEditFactuur::Delete(db::Dataset& Q, db::Dataset& QReg) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString num = Q.FieldByName(QStringLiteral("FactNum")).AsString();
    const int factId = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    // The state as stored now, not as the list read it.
    TFData& data = Db(nullptr);
    db::Query state(&data.DBConnection);
    try {
        Read(data, state, QStringLiteral("select Verstuurd, Betaald, BetBedrag from factuur where Ident = :Id"),
             {{QStringLiteral("Id"), factId}}, "De factuur kon niet gelezen worden.");
    } catch (const FactuurError& e) {
        FMess->Message(kNotDeleted + u' ' + e.Message(), 1);
        return false;
    }
    // An invoice already gone is not home either, but skips the extra question; RemoveFactuur then
    // reports that it no longer exists.
    const bool home = !state.IsEmpty() && !LeftTheHouse(state);
    if (!state.IsEmpty() && !home && FMess->Message(kSentQuestion.arg(num), 3, 1) != 6) return false;
    if (FMess->Message(QStringLiteral("Factuur \"") + num +
                           QStringLiteral("\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?"),
                       3, 1) != 6)
        return false;
    try {
        // home is passed on, so an invoice sent while the question stood open is refused instead
        // of deleted.
        RemoveFactuur(factId, nullptr, home);
    } catch (const FactuurError& e) {
        FMess->Message(kNotDeleted + u' ' + e.Message(), 1);
        if (QReg.Active()) QReg.Refresh();
        Q.Refresh();
        return false;
    }
    if (QReg.Active()) QReg.Refresh();
    Q.Refresh();
    return true;
}

// A smaller deletion than RemoveFactuur: lines, number and row. Marks and fact_log links are left
// as they are, with UnmarkLog as the separate call for releasing hours. An invoice that is not
// there is no error here.
void TFEditFactuur::DelFact(int FactId) {
    TFData& data = Db(nullptr);
    const db::Params id{{QStringLiteral("Id"), FactId}};
    try {
        // Joins the caller's transaction, or is one of its own: never lines gone and the row kept.
        db::Transaction transaction(data.DBConnection);
        db::Query q(&data.DBConnection);
        Read(data, q,
             QStringLiteral("select FactNum, Verstuurd, Betaald, BetBedrag from factuur where Ident = :Id for update"), id,
             "De factuur kon niet gelezen worden.");
        Write(data, QStringLiteral("delete from factreg where Fact_Id = :Id"), id,
              "De factuurregels konden niet verwijderd worden.");
        if (!q.IsEmpty() && !LeftTheHouse(q)) PutInPool(data, q.FieldByName(QStringLiteral("FactNum")).AsString());
        Write(data, QStringLiteral("delete from factuur where Ident = :Id"), id, "De factuur kon niet verwijderd worden.");
        transaction.Commit();
    } catch (const FactuurError&) {
        Flush(data);
        throw;
    } catch (const std::exception& e) {
        data.SysLog(1, QStringLiteral("<TFEditFactuur.DelFact>: ") + QString::fromUtf8(e.what()));
        Flush(data);
        throw FactuurError(kNotDeleted.toStdString());
    }
    Flush(data);
}

// Strips one leading capital C and everything from the first slash: C1042/3 gives 1042. An empty
// number stays empty, which PutInPool skips.
QString TFEditFactuur::FactNumBase(const QString& FactNum) {
    QString base = FactNum.trimmed();
    if (base.startsWith(u'C')) base.remove(0, 1);
    const int slash = base.indexOf(u'/');
    if (slash >= 0) base.truncate(slash);
    return base.trimmed();
}

void TFEditFactuur::ReturnFactNum(const QString& FactNum) { PutInPool(Db(nullptr), FactNum); }

void TFEditFactuur::UnmarkLog(int FactId, int Product, const QString& FactNum) {
    Unmark(Db(nullptr), FactId, Product, FactNum);
}

void TFEditFactuur::MarkLog(int FactId, int Product) { Mark(Db(nullptr), FactId, Product); }

// --- read only -------------------------------------------------------------------------------

QString TFEditFactuur::LockWord(bool Verstuurd, bool Betaald, bool IsCredit, bool Credited) {
    // The first that applies wins, so a credited invoice that was also paid is called credited. An
    // empty word means the invoice may still be changed.
    if (IsCredit) return QStringLiteral("creditfactuur");
    if (Credited) return QStringLiteral("gecrediteerd");
    if (Betaald) return QStringLiteral("betaald");
    if (Verstuurd) return QStringLiteral("verstuurd");
    return {};
}

// Compares with the literal words given by LockWord and LockedNow, so a word changed there must be
// changed here too. It is meant for a locked invoice: an empty word would leave a gap in the
// sentence.
QString TFEditFactuur::LockedText(const QString& Word) {
    if (Word == QStringLiteral("creditfactuur"))
        return QStringLiteral("Dit is een creditfactuur; die wordt niet gewijzigd, zodat zij de gecrediteerde factuur "
                              "precies opheft.");
    if (Word == QStringLiteral("bestaat niet meer")) return QStringLiteral("De factuur bestaat niet meer.");
    return QStringLiteral("Deze factuur is ") + Word +
           QStringLiteral(" en wordt niet meer gewijzigd; een correctie gaat met een creditfactuur.");
}

// Reads the state anew with the row locked. The lock lasts until the surrounding transaction ends,
// so call it inside the one that makes the change; otherwise another workstation could send the
// invoice right after. A part payment counts as paid.
QString TFEditFactuur::LockedNow(int FactId, TFData* Data) {
    TFData& data = Db(Data);
    db::Query q(&data.DBConnection);
    Read(data, q,
         QStringLiteral("select Verstuurd, Betaald, BetBedrag, Debit_Id, "
                        "exists(select 1 from factuur c where c.Debit_Id = f.Ident) Credited from factuur f "
                        "where f.Ident = :Id for update"),
         {{QStringLiteral("Id"), FactId}}, "De factuur kon niet gelezen worden.");
    if (q.IsEmpty()) return QStringLiteral("bestaat niet meer");
    return LockWord(q.FieldByName(QStringLiteral("Verstuurd")).AsInteger() != 0,
                    q.FieldByName(QStringLiteral("Betaald")).AsInteger() != 0 ||
                        !Money(q.FieldByName(QStringLiteral("BetBedrag"))).IsZero(),
                    q.FieldByName(QStringLiteral("Debit_Id")).AsInteger() != 0,
                    q.FieldByName(QStringLiteral("Credited")).AsInteger() != 0);
}

// --- amounts ---------------------------------------------------------------------------------

db::Currency TFEditFactuur::Amount(const db::Field& f) { return Money(f); }

// 90 minutes per 60 is 1.5, 180 per day part of 240 is 0.75, and 80 per 60 is 1.3333, as far as
// four decimals go. UnitMinutes must not be 0.
db::Currency TFEditFactuur::Quantity(qint64 Minutes, qint64 UnitMinutes) {
    return db::Currency::FromInt(Minutes).Div(UnitMinutes);
}

db::Currency TFEditFactuur::LineAmount(db::Currency Aantal, db::Currency Prijs) {
    // The price as the invoice prints it, in cents.
    const db::Currency prijs = Prijs.RoundTo(2);
    // Whole minutes in hours (m/60) or in day parts (m/240) are a whole number of 240ths, and
    // four decimals are fine enough to tell which: such a quantity is priced exactly by it.
    constexpr qint64 kParts = 240;
    const qint64 parts =
        Aantal.Mul(db::Currency::FromInt(kParts), 0, db::RoundingMode::HalfAwayFromZero).Raw() / db::Currency::Scale;
    // 80 minutes are kept as 1.3333; times 240 is 319.992, rounded 320, and 320/240 gives 1.3333
    // back, so at 300.00 the line is 400.00 and not 399.99. A quantity such as 1.2345 does not
    // come back (296/240 is 1.2333) and is multiplied as it stands.
    if (Quantity(parts, kParts) == Aantal) return TFCvsComProc::MinutesAmount(parts, prijs, kParts);
    return Aantal.Mul(prijs, 2);
}

// The rate is rounded to cents first, as in LineAmount, so that an amount worked out from minutes
// agrees with the invoice line.
db::Currency TFEditFactuur::HoursAmount(qint64 Minutes, db::Currency Tarief) {
    return TFCvsComProc::MinutesAmount(Minutes, Tarief.RoundTo(2));
}

// 1.5 shows as 1.50, but 1.3333 keeps four decimals, because two would show a quantity that does
// not match the amount.
QString TFEditFactuur::QuantityText(db::Currency Aantal, bool Dutch) {
    const int decimals = Aantal.RoundTo(2) == Aantal ? 2 : 4;
    return Dutch ? Aantal.FormatDutch(decimals) : Aantal.ToString(decimals);
}

db::Currency TFEditFactuur::VatOn(db::Currency BedragEx, db::Currency Perc) { return TFCvsComProc::CalcBTW(BedragEx, Perc); }

// Walks the caller's own dataset, so the controls are held still and the current record is put
// back afterwards. A closed dataset totals zero.
db::Currency TFEditFactuur::BedragEx(db::Dataset& QFactReg) {
    if (!QFactReg.Active()) return {};
    const int recNo = QFactReg.RecNo();
    QFactReg.DisableControls();
    db::Currency sum;
    for (QFactReg.First(); !QFactReg.Eof(); QFactReg.Next())
        sum += LineAmount(Money(QFactReg.FieldByName(QStringLiteral("Aantal"))),
                          Money(QFactReg.FieldByName(QStringLiteral("Prijs"))));
    QFactReg.SetRecNo(recNo);
    QFactReg.EnableControls();
    return sum;
}

// Without an invoice row there is no VAT percentage, so the amount without VAT is returned.
db::Currency TFEditFactuur::FactBedragIn(db::Dataset& QFact, db::Dataset& QFactReg) {
    const db::Currency ex = BedragEx(QFactReg);
    if (ex.IsZero() || !QFact.Active() || QFact.IsEmpty()) return ex;
    return BedragIn(ex, Money(QFact.FieldByName(QStringLiteral("BTW%"))));
}

// 100.00 at 21 percent gives 121.00. A zero amount skips the VAT.
db::Currency TFEditFactuur::BedragIn(db::Currency BedragEx, db::Currency Perc) {
    return BedragEx.IsZero() ? db::Currency() : BedragEx + VatOn(BedragEx, Perc);
}

// Totals the lines of many invoices in one pass, in whatever order they come. An invoice without
// lines gets no entry, and the dataset is left at its end.
QHash<int, db::Currency> TFEditFactuur::BedragExPerFact(db::Dataset& Lines) {
    QHash<int, db::Currency> sums;
    if (!Lines.Active()) return sums;
    for (Lines.First(); !Lines.Eof(); Lines.Next())
        sums[Lines.FieldByName(QStringLiteral("Fact_Id")).AsInteger()] +=
            LineAmount(Money(Lines.FieldByName(QStringLiteral("Aantal"))), Money(Lines.FieldByName(QStringLiteral("Prijs"))));
    return sums;
}
