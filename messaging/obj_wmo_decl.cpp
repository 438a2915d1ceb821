// TFObj_WMO: what has been declared, and the invoice that belongs to a declaration.
#include "messaging/obj_wmo.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"

#include <cmath>

namespace {

// A column the query does not have reads as an empty text instead of raising, so an invoice can
// still be made from a QWMO opened without, say, Contact. Blanks around the value are dropped.
QString Text(const db::Dataset& Q, const char* name) {
    const db::Field* f = Q.FindField(QLatin1String(name));
    return f ? f->AsString().trimmed() : QString();
}
// A missing column reads as 0, just like a stored 0. In GenereerFact a row without Volwassen
// therefore gets the label "Jeugd".
int ObjWmoDeclInt(const db::Dataset& Q, const char* name) {
    const db::Field* f = Q.FindField(QLatin1String(name));
    return f ? f->AsInteger() : 0;
}

// Asks through FMess when that exists, where the answer 6 counts as agreement, and otherwise
// through a plain Yes/No box. Anything but a yes gives false, so closing the question changes
// nothing.
bool ObjWmoDeclConfirm(const QString& text) {
    if (FMess) return FMess->Message(text, 3, 1) == 6;
    return ui::ShowMessage(TFMess::KindOf(3), text, TFMess::CaptionOf(3), {ui::mrYes, ui::mrNo}, ui::mrNo) == ui::mrYes;
}

// Makes the shared FCvsComProc on first use and leaves it in the global, so later users get the
// same object and the reference is never null.
TFCvsComProc& ObjWmoDeclComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// Raises when a write was refused, so the transaction around it rolls back.
void ObjWmoDeclWrite(const QString& Sql, const db::Params& params) {
    // The counter is read before the write, because a write is also taken as refused when it
    // raised the fail count while WriteQuery itself gave true.
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(Sql, params) || FData->FailCount() != failsBefore)
        throw FactuurError("De declaratie kon niet bijgewerkt worden.");
}

// The invoice number stored on the declaration, not the caller's copy of the row: that may
// predate the last invoice.
QString StoredFactNum(db::Query& Q, int WMOId) {
    // Opening this select replaces whatever Q held, so callers lend Query2 and never QWMO. No row
    // gives the same empty text as a declaration without a number, and callers read both as "no
    // invoice".
    if (!FData || !FData->SetSQL(Q, QStringLiteral("select FactNum from wmo where Ident=:Id"), {{QStringLiteral("Id"), WMOId}}) ||
        Q.IsEmpty())
        return {};
    return Q.FieldByName(QStringLiteral("FactNum")).AsString().trimmed();
}

// Lets ReplaceFact tell an invoice that really resisted deletion from one that had already
// disappeared. It uses FData unchecked, so the caller must have tested it.
bool InvoiceExists(db::Query& Q, const QString& FactNum) {
    return FData->SetSQL(Q, QStringLiteral("select Ident from factuur where FactNum=:N limit 1"), {{QStringLiteral("N"), FactNum}}) &&
           !Q.IsEmpty();
}

}  // namespace

// --- What has been declared ---------------------------------------------------------------------

double TFObj_WMO::Declared(int IndId, int OpdrId, int Eenheid) {
    Bind();
    // The sum is made per unit because each unit converts differently. The sign comes from the
    // amount, not the quantity: lines of 10 and 4 with a credit line of 4 give 10 + 4 - 4 = 10.
    if (!FData || !FData->SetSQL(*Query,
                                 QStringLiteral("select r.Eenheid, sum(case when r.FactuurBedrag < 0 then -r.ProdAantal "
                                                "else r.ProdAantal end) as Aantal from wmoreg r join wmo w on "
                                                "w.Ident = r.WMO_Id where r.Ind_Id=:Ind and w.Opdr_Id=:Opdr and "
                                                "r.Error=0 group by r.Eenheid"),
                                 {{QStringLiteral("Ind"), IndId}, {QStringLiteral("Opdr"), OpdrId}}))
        return 0;
    // Time in whole minutes, so lines in different units add up exactly (2,2 + 5,9 + 1,9 hours
    // are 10 hours, not a hair over).
    double total = 0;
    // Kept apart from total, which takes only what cannot be counted as time on both sides.
    qint64 minutes = 0;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const int eh = Query->FieldByName(QStringLiteral("Eenheid")).AsInteger();
        const double aantal = Query->FieldByName(QStringLiteral("Aantal")).AsFloat();
        // With Eenheid 1 (hours), a group of 1.5 hours adds 90 minutes and a group of 2 dagdeel
        // adds 8 hours, or 480 minutes. Together that is 570 minutes, given back as 9.5 hours.
        if (IsTijdInd(eh) && IsTijdInd(Eenheid))
            minutes += std::llround(EhToHours(eh, aantal) * 60);
        else
            total += ConvertEh(eh, Eenheid, aantal);
    }
    // Minutes can only differ from 0 when Eenheid is a time unit, so HoursToEh is not called for
    // pieces or euros. The test is on unequal to 0 because credit lines can make the sum negative.
    return minutes != 0 ? total + HoursToEh(Eenheid, double(minutes) / 60) : total;
}

// Only the start date decides the month: a line running from 28 March to 3 April counts for March
// and not for April.
bool TFObj_WMO::DeclExist(int IndId, int Month, int Year) {
    Bind();
    return FData && FData->SetSQL(*Query,
                                  QStringLiteral("select Ident from wmoreg where Ind_Id=:Ind and Crediet=0 and Error=0 "
                                                 "and month(BeginDate)=:M and year(BeginDate)=:Y limit 1"),
                                  {{QStringLiteral("Ind"), IndId}, {QStringLiteral("M"), Month}, {QStringLiteral("Y"), Year}}) &&
           !Query->IsEmpty();
}

// The period tested is that of the declaration, not of the line. One line for a single week makes
// every day of a declaration over March count as declared, 1 and 31 March included.
bool TFObj_WMO::PeriodIsDeclared(const QDate& Datum, int ClientId) {
    Bind();
    // The period ends on its last day at 23:59:59.999; compare dates so that whole day counts.
    return FData && FData->SetSQL(*Query,
                                  QStringLiteral("select r.Ident from wmoreg r join wmo w on w.Ident = r.WMO_Id where "
                                                 "r.Client_Id=:Client and r.Error=0 and date(w.VanDatum)<=:D and "
                                                 "date(w.TotDatum)>=:D limit 1"),
                                  {{QStringLiteral("Client"), ClientId}, {QStringLiteral("D"), Datum}}) &&
           !Query->IsEmpty();
}

// WMOId is cleared first, so each early return leaves it at 0. The left join keeps a line whose
// declaration row is gone: WMOId then still gets the number stored on the line, and the result is
// false.
bool TFObj_WMO::DeclIsHistory(int& WMOId, int RegId) {
    WMOId = 0;
    Bind();
    if (!FData || !FData->SetSQL(*Query,
                                 QStringLiteral("select r.WMO_Id, coalesce(w.Historie, 0) as Historie from wmoreg r "
                                                "left join wmo w on w.Ident = r.WMO_Id where r.Ident=:Id"),
                                 {{QStringLiteral("Id"), RegId}}) ||
        Query->IsEmpty())
        return false;
    WMOId = Query->FieldByName(QStringLiteral("WMO_Id")).AsInteger();
    return Query->FieldByName(QStringLiteral("Historie")).AsInteger() == 1;
}

// Writes through the caller's own cursor, so QWMO must stand on the declaration meant and be open
// for editing. A closed or empty QWMO is left alone.
void TFObj_WMO::SetWMOHistorie(db::Query& QWMO, bool Flag) {
    if (!QWMO.Active() || QWMO.IsEmpty()) return;
    QWMO.Edit();
    QWMO.FieldByName(QStringLiteral("Historie")).SetAsInteger(Flag ? 1 : 0);
    QWMO.Post();
}

// --- The invoice of a declaration ---------------------------------------------------------------

db::Currency TFObj_WMO::MakeFactuur(db::Query& QWMO, db::Query& QReg) {
    // A zero result has several causes: no declaration row, a refused question, nothing to invoice
    // or a failure. Callers cannot tell these apart by the amount.
    if (!QWMO.Active() || QWMO.IsEmpty()) return {};
    const int wmoId = ObjWmoDeclInt(QWMO, "Ident");
    Bind();
    // The question comes before ReplaceFact opens its transaction, so no transaction stays open
    // while the user thinks.
    if (!StoredFactNum(*Query2, wmoId).isEmpty() &&
        !ObjWmoDeclConfirm(QStringLiteral("Er is al een factuur gegenereerd voor declaratie ") + QString::number(wmoId) +
                 QStringLiteral(". Deze factuur verwijderen en een nieuwe aanmaken ?")))
        return {};
    return ReplaceFact(QWMO, QReg);
}

db::Currency TFObj_WMO::MakeNewFact(db::Query& QWMO, db::Query& QReg) {
    if (!QWMO.Active() || QWMO.IsEmpty()) return {};
    return ReplaceFact(QWMO, QReg);
}

// Everything from reading the old number to making the new invoice happens in one transaction. The
// writes go by SQL on the declaration's Ident, so the caller's QWMO row still shows the old
// FactNum and Fact_Id until it is read again.
db::Currency TFObj_WMO::ReplaceFact(db::Query& QWMO, db::Query& QReg) {
    Bind();
    if (!FData) return {};
    const int wmoId = ObjWmoDeclInt(QWMO, "Ident");
    db::Currency total;
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and the log
        // line written there falls outside the rolled-back work.
        db::Transaction transaction(FData->DBConnection);
        const QString oldNum = StoredFactNum(*Query2, wmoId);
        // A number whose invoice is gone already is no failure.
        if (!oldNum.isEmpty() && !ObjWmoDeclComProc().DelFactuur(oldNum) && InvoiceExists(*Query2, oldNum))
            throw FactuurError("De oude factuur kon niet verwijderd worden.");
        // Nothing left to invoice: the declaration no longer points to the deleted invoice.
        ObjWmoDeclWrite(QStringLiteral("update wmo set FactNum='', Fact_Id=0 where Ident=:Id"), {{QStringLiteral("Id"), wmoId}});
        // May give zero without making an invoice. The commit then still stands, with the old
        // invoice deleted and the declaration's fields cleared.
        total = GenereerFact(QWMO, QReg);
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->FlushDeferredLog();
        FData->SysLog(1, QStringLiteral("<TFObj_WMO.GenereerFact>: ") + QString::fromUtf8(e.what()));
        return {};
    }
    FData->FlushDeferredLog();
    return total;
}

// The invoice head is made only at the first line that counts, so a declaration without such lines
// uses up no invoice number. Must run inside the caller's transaction, since a throw halfway
// leaves a head with part of its lines.
db::Currency TFObj_WMO::GenereerFact(db::Query& QWMO, db::Query& QReg) {
    const int wmoId = ObjWmoDeclInt(QWMO, "Ident");
    const QString label = ObjWmoDeclInt(QWMO, "Volwassen") == 0 ? QStringLiteral("Jeugd") : QStringLiteral("Volwassenen");
    db::Currency total;
    int factId = 0;
    int vlgNr = 0;
    if (!QReg.Active()) return {};
    for (QReg.First(); !QReg.Eof(); QReg.Next()) {
        if (QReg.FieldByName(QStringLiteral("Error")).AsInteger() != 0) continue;
        const db::Field& amount = QReg.FieldByName(QStringLiteral("FactuurBedrag"));
        // A null or unreadable amount becomes zero, and the next check then leaves the line out.
        const db::Currency bedrag =
            amount.IsNull() ? db::Currency() : db::Currency::TryFromString(amount.AsString()).value_or(db::Currency());
        if (bedrag.IsZero()) continue;
        if (factId == 0) {
            if (!FSettings) throw FactuurError("Geen instellingen.");
            // The declaration's Ident is the tail of the number: for declaration 57 it ends in
            // "/57".
            const QString factNum = FSettings->GetNewFactNum() + u'/' + QString::number(wmoId);
            const QString oms = label + QStringLiteral(" declaratie over periode ") + Text(QWMO, "Period") + u'-' +
                                Text(QWMO, "Year") + QStringLiteral(" voor ") + Text(QWMO, "Naam");
            factId = TFEditFactuur::Instance()->MakeFactuur(
                0, ObjWmoDeclInt(QWMO, "Regio_Id"), ObjWmoDeclInt(QWMO, "Opdr_Id"), 0, 0, wmoId, factNum, QString(), oms, QString(),
                FSettings->FactVoet(), Text(QWMO, "Naam"), Text(QWMO, "Contact"), Text(QWMO, "Email"),
                Text(QWMO, "Adres"), Text(QWMO, "Postcode"), Text(QWMO, "Woonplaats"), db::Currency());
            ObjWmoDeclWrite(QStringLiteral("update wmo set Fact_Id=:Fact, FactNum=:Num where Ident=:Id"),
                  {{QStringLiteral("Fact"), factId}, {QStringLiteral("Num"), factNum}, {QStringLiteral("Id"), wmoId}});
            ObjWmoDeclWrite(QStringLiteral("update factuur set Verstuurd=1 where Ident=:Fact"), {{QStringLiteral("Fact"), factId}});
        }
        // In cents: the invoice's total is the sum of its rounded lines.
        const db::Currency prijs = bedrag.RoundTo(2);
        // The number goes up only here, so skipped lines leave no gaps: the invoice lines run 1,
        // 2, 3.
        TFEditFactuur::Instance()->FillFactReg(++vlgNr, factId,
                                               QStringLiteral("Declaratie Cliënt: ") + Text(QReg, "clName"), db::Currency::FromInt(1), prijs);
        // Adds the rounded price, not bedrag: two lines of 10.004 give 10.00 + 10.00 = 20.00,
        // where rounding afterwards would give 20.01 and differ from the lines.
        total += prijs;
    }
    return total;
}

void TFObj_WMO::DelFactuur(db::Query& QWMO) {
    if (!FData || !QWMO.Active() || QWMO.IsEmpty()) return;
    const int wmoId = ObjWmoDeclInt(QWMO, "Ident");
    Bind();
    const QString num = StoredFactNum(*Query2, wmoId);
    // Leaves before a transaction is opened; Fact_Id is not touched either.
    if (num.isEmpty()) return;
    try {
        db::Transaction transaction(FData->DBConnection);
        ObjWmoDeclComProc().DelFactuur(num);
        // A refused update throws before the commit, so the deletion above is undone and the
        // declaration keeps its number.
        ObjWmoDeclWrite(QStringLiteral("update wmo set FactNum='', Fact_Id=0 where Ident=:Id"), {{QStringLiteral("Id"), wmoId}});
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->FlushDeferredLog();
        FData->SysLog(1, QStringLiteral("<TFObj_WMO.DelFactuur>: ") + QString::fromUtf8(e.what()));
        return;
    }
    FData->FlushDeferredLog();
}
