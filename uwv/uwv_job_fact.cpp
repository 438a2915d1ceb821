// The invoices of a UWV jobcoaching trajectory.
#include "uwv/uwv_job_fact.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/invoice_run.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "trajectories/tarieven.h"
#include "hours/uwv_kind.h"

namespace uwvjob {

namespace {

// Makes, prices and removes the first-period, end and strip-card invoices of a jobcoaching
// trajectory. Def() maps each kind to its columns and texts, so MakeInvoice() and RemoveInvoice()
// share one path for the three. MakeInvoice() locks the trajectory row, takes a number and stores
// the invoice before its lines; for the two period invoices SplitRegs() decides which
// registrations go on which line. The total is then read back from the stored lines and written to
// the trajectory row. A failed write throws, which skips the commit at the end.
const QString kIdent = QStringLiteral("Ident");
const QString kCR = QStringLiteral("\r");

QString Dmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// An invoice is never priced at 0 because the tariff could not be read: the invoice is refused.
db::Currency Tariff(const QDate& d) {
    db::Currency tariff;
    if (!TFTarieven::GetTarief(QDateTime(d, QTime(0, 0)), kProduct, tariff))
        throw db::DbError(QStringLiteral("tariff not read"));
    return tariff;
}

// Whole minutes at a tariff as the invoice module prices the line that carries them, so what is
// asked, stored and invoiced is one amount.
db::Currency LineAmount(qint64 Minutes, db::Currency Tariff) {
    return TFEditFactuur::HoursAmount(Minutes, Tariff);
}

void Write(const QString& sql, const db::Params& params, const char* what) {
    // The fail counter is compared as well as the return value, so an error that was only counted
    // also throws and keeps the caller from reaching its commit.
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(sql, params) || FData->FailCount() != failsBefore)
        throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

// The trajectory row, locked until the transaction ends.
void LockRow(db::Query& q, int TrajectId) {
    // The lock lasts only as long as a transaction, so callers open one first. Checks on the row
    // made after this call cannot be overtaken by another workstation.
    if (!FData->SetSQL(q, QStringLiteral("select * from uwvjobtraject where Ident = :I for update"), {{QStringLiteral("I"), TrajectId}}) ||
        q.IsEmpty())
        throw db::DbError(QStringLiteral("trajectory row not read"));
}

QDate DateOf(db::Query& q, const char* column) {
    const QDate d = q.FieldByName(QLatin1String(column)).AsDate();
    // An unset or unreadable date becomes NoDate(), the value StripTariffDay() tests for.
    return d.isValid() ? d : db::NoDate();
}

QString Text(db::Query& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsString(); }

// The invoice's amount without VAT as the invoice module totals its stored lines, so the
// trajectory stores and tells what the invoice asks.
db::Currency InvoiceTotal(int FactId) {
    db::Query lines(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    // An invoice without lines is no failure: its total is 0.
    FData->SetSQL(lines, QStringLiteral("select Aantal, Prijs from factreg where Fact_Id = :F order by VlgNr"),
                  {{QStringLiteral("F"), FactId}});
    // Success is judged by the fail counter and by the query being open, not by the result of
    // SetSQL(), so that an empty result can pass.
    if (FData->FailCount() != failsBefore || !lines.Active()) throw db::DbError(QStringLiteral("invoice lines not read"));
    return TFEditFactuur::BedragEx(lines);
}

}  // namespace

const FactDef& Def(Fact f) {
    // The column names are pasted into SQL and used for field lookups, so they must match
    // uwvjobtraject exactly. The oms text is stored on the invoice and KeptInvoice() searches for
    // it, so changing it hides invoices made under the old text.
    static const FactDef eerste{"Factuur1", "Factuur1Uren", "Factuur1Bedrag", "Factuur1Nr", "Factuur1Per", "Fact1VanDate",
                                "Fact1TotDate", "OrderNr", "DeclaratieNr", "UWVProdCode", "1st periodefactuur Job coaching", 44,
                                "Wil je de gegenereerde factuur uit dit traject verwijderen ?",
                                "De UWV job coaching 1st periodefactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                                "Facturering: De 1st periodefactuur is aangemaakt voor UWV job coaching van Client: ",
                                "Facturering: UWV job coaching 1st periodefactuur verwijderen van Client: "};
    static const FactDef eind{"Factuur2", "Factuur2Uren", "Factuur2Bedrag", "Factuur2Nr", "Factuur2Per", "Fact2VanDate",
                              "Fact2TotDate", "OrderNr", "DeclaratieNr2", "EindProdCode", "Eindfactuur Jobcoaching", 45,
                              "Wil je de gegenereerde factuur uit dit traject verwijderen?",
                              "De UWV job coaching Eindfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                              "Facturering: De eindFactuur is aangemaakt voor UWV job coaching van Client: ",
                              "Facturering: de UWV job coaching Eindfactuur is verwijded van Client: "};
    // The strip card takes its order number from DeclaratieNr3 and has no separate declaration
    // column; the empty decl makes MakeInvoice() leave that memo line out.
    static const FactDef strip{"Factuur3", "Factuur3Uren", "Factuur3Bedrag", "Factuur3Nr", "Factuur3Per", "Fact3VanDate",
                               "Fact3TotDate", "DeclaratieNr3", "", "StripProdCode", "Strippenkaartfactuur Jobcoaching", 50,
                               "Wil je de gegenereerde factuur uit dit traject verwijderen ?",
                               "UWVJob Strippenkaartfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                               "Facturering: Er is een strippenkaartfactuur aangemaakt voor UWV job coaching van Client: ",
                               "Facturering: De UWV job coaching Strippenkaartfactuur is verwijderd van Client: "};
    switch (f) {
    case Fact::Eerste: return eerste;
    case Fact::Eind: return eind;
    case Fact::Strip: break;
    }
    return strip;
}

QString PeriodText(const QDate& Van, const QDate& Tot) { return Dmy(Van) + QStringLiteral(" t/m ") + Dmy(Tot); }

// Walks the registrations once, gathering minutes in a block that becomes a line when the tariff
// changes or the list ends. With a limit of 600 and registrations of 240, 240 and 180 minutes at
// one tariff, the first two fit whole. The third would reach 660, so 120 of its minutes are
// invoiced and 60 go to NotDeclared. The line holds 600 minutes, or 10 hours, and OverMinutes()
// gives 60.
Split SplitRegs(const QList<Reg>& regs, const QDate& Van, const QDate& Tot, const QString& LineText, qint64 LimitMinutes,
                const std::function<db::Currency(const QDate&)>& TariffOf) {
    // Hours are split and compared in whole minutes; a line's quantity is its minutes in hours.
    Split s;
    s.LimitMinutes = LimitMinutes;
    int nr = 1;
    // block counts the minutes of the open line, taken those of the whole invoice. TotalMinutes
    // also counts what is not invoiced, so it runs past taken once the limit is exceeded.
    qint64 block = 0, taken = 0;
    db::Currency blockTariff;
    QDate blockStart = Van, blockEnd = Tot;
    // Leaves block as it is; the caller resets it when another block follows.
    auto closeBlock = [&] {
        s.Lines.push_back({nr++, LineText + kCR + QStringLiteral("Periode \t\t") + PeriodText(blockStart, blockEnd),
                           TFEditFactuur::Quantity(static_cast<int>(block)), blockTariff});
        s.Amount += LineAmount(block, blockTariff);
    };
    for (const Reg& r : regs) {
        const db::Currency tariff = TariffOf(r.Datum);
        if (tariff != blockTariff) {
            // Skips an empty block, as before the first registration or after the limit was
            // reached, so no line with quantity 0 arises.
            if (block != 0) closeBlock();
            blockTariff = tariff;
            // The period printed on a line runs from the first to the last registration charged at
            // its tariff, not over the whole invoice period.
            blockStart = r.Datum;
            block = 0;
        }
        const qint64 m = r.Minutes;
        // Tests against TotalMinutes rather than taken: once one registration has exceeded the
        // limit, a later short one cannot slip in after it.
        if (s.TotalMinutes + m <= s.LimitMinutes) {
            block += m;
            taken += m;
            blockEnd = r.Datum;
            s.Linked << r.Ident;
        } else if (s.LimitMinutes > taken) {
            s.NotDeclared.push_back({r.Ident, m - (s.LimitMinutes - taken)});
            block += s.LimitMinutes - taken;
            taken = s.LimitMinutes;
            blockEnd = r.Datum;
            s.Linked << r.Ident;
        }
        // Added after the test above, which needs the total without this registration.
        s.TotalMinutes += m;
    }
    if (block != 0) closeBlock();
    return s;
}

QDate StripTariffDay(const QDate& StripDate, const QDate& Van, const QDate& Tot) {
    const QDate empty = db::NoDate();
    if (Van.isValid() && Tot.isValid() && Van != empty && Tot != empty) return TFCvsComProc::MidDate(Van, Tot).date();
    return StripDate;
}

// Reads the row without a lock, as nothing is written. Without a database or a row the amount is
// the default value.
db::Currency StripAmount(int TrajectId) {
    if (!FData) return {};
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select * from uwvjobtraject where Ident = :I"), {{QStringLiteral("I"), TrajectId}}) ||
        q.IsEmpty())
        return {};
    const QDate day = StripTariffDay(DateOf(q, "StripDate"), DateOf(q, "Fact3VanDate"), DateOf(q, "Fact3TotDate"));
    // Only the amount the question shows; the invoice itself refuses on a tariff it cannot read.
    db::Currency tariff;
    TFTarieven::GetTarief(QDateTime(day, QTime(0, 0)), kProduct, tariff);
    // Uses the same day, minutes and pricing as the strip-card branch of MakeInvoice(), so the
    // amount asked about agrees with the one invoiced while the row and tariff stay the same.
    return LineAmount(invoicerun::Minutes(q, QStringLiteral("Factuur3Uren")), tariff);
}

Result MakeInvoice(const Request& r) {
    if (!FData || !FSettings) throw db::DbError(QStringLiteral("no database"));
    const FactDef& def = Def(r.Kind);
    db::Query opdr(&FData->DBConnection);
    const int uwvOpdr = FSettings->UWVOpdr_Id();
    // Checked before the transaction starts, so a missing principal takes no invoice number and
    // locks no row.
    if (uwvOpdr == 0 ||
        !FData->SetSQL(opdr, QStringLiteral("select * from opdrachtgevers where Ident = :I and Active = 1"), {{QStringLiteral("I"), uwvOpdr}}) ||
        opdr.IsEmpty())
        throw NoPrincipal();
    auto O = [&opdr](const char* c) { return opdr.FieldByName(QLatin1String(c)).AsString(); };
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const db::Currency btw = FSettings->BTW();
    const QString voet = FSettings->FactVoet();

    Result result;
    db::Transaction transaction(FData->DBConnection);
    db::Query t(&FData->DBConnection);
    LockRow(t, r.TrajectId);
    // Tested only after the lock. When two workstations make the same invoice, the second waits
    // for the first to commit, then finds the flag set and stops with Conflict.
    if (t.FieldByName(QLatin1String(def.flag)).AsInteger() != 0) throw Conflict();
    const int client = t.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int kind = t.FieldByName(QStringLiteral("Traject")).AsInteger();

    // The principal's own contact is the fallback. If the trajectory's CP_Id finds a contact
    // person, both name and address are replaced, even when that person's eMail is empty.
    QString contact = O("Contact"), email = O("eMail");
    db::Query cp(&FData->DBConnection);
    if (FData->SetSQL(cp, QStringLiteral("select Naam, eMail from opdr_cp where Ident = :I"),
                      {{QStringLiteral("I"), t.FieldByName(QStringLiteral("CP_Id")).AsInteger()}}) &&
        !cp.IsEmpty()) {
        contact = cp.FieldByName(QStringLiteral("Naam")).AsString();
        email = cp.FieldByName(QStringLiteral("eMail")).AsString();
    }
    const QString orderNr = Text(t, def.order);
    // The first character is tested before the lookup, because an empty decl names no column.
    const QString declNr = *def.decl ? Text(t, def.decl) : QString();
    QStringList memo{QStringLiteral("Vervaldatum: ") + Dmy(QDate::currentDate().addDays(30)), QStringLiteral("Klant: ") + r.ClientName,
                     QString(), QStringLiteral("Ordernummer: ") + orderNr};
    if (!declNr.isEmpty()) memo << QStringLiteral("Declaratienummer: ") + declNr;
    memo << QStringLiteral("Productcode UWV: ") + Text(t, def.code)
         << QStringLiteral("Productomschrijving: \t\t") + Text(t, "Omschrijving");

    // Taken after the Conflict check and inside the transaction. The debtor number is part of the
    // stored number: 1234 from the pool and debtor 77 give "1234/77". FindInvoice() and
    // RemoveInvoice() compare this full text.
    result.Number = TFSettings::TakeFactNum(*FData) + u'/' + O("DebNr");
    // The invoice comes before its lines and links, which all need the id returned here.
    const int factId = TFEditFactuur::Instance()->MakeFactuur(
        0, FCvsComProc->GetClientRegio(client), opdr.FieldByName(kIdent).AsInteger(), client, kProduct, r.TrajectId,
        result.Number, orderNr, QString::fromUtf8(def.oms), memo.join(kCR), voet, O("Naam"), contact, email, O("Adres"),
        O("PostCode"), O("Woonplaats"), btw);
    const QString kindText = QStringLiteral("Traject \t\t\t") + TFObj_UWVJob::JobTrajectToStr(kind);
    const QDate van = DateOf(t, def.van), tot = DateOf(t, def.tot);
    // For a strip card these minutes are the quantity itself; for the other two they are the upper
    // limit given to SplitRegs().
    const qint64 minutes = invoicerun::Minutes(t, QLatin1String(def.hours));

    if (r.Kind == Fact::Strip) {
        // The line is priced at the tariff the amount uses, so the invoice adds up to it.
        const QDate strip = DateOf(t, "StripDate");
        // Unlike StripAmount(), this throws when no tariff can be read.
        const db::Currency tariff = Tariff(StripTariffDay(strip, van, tot));
        TFEditFactuur::Instance()->FillFactReg(1, factId,
                                               kindText + kCR + QStringLiteral("Opdrachtdatum \t\t") + Dmy(strip) + kCR +
                                                   QStringLiteral("Periode \t\t") + PeriodText(van, tot),
                                               TFEditFactuur::Quantity(static_cast<int>(minutes)), tariff);
    } else {
        // Only registrations on no invoice yet: an overlapping period never charges an hour twice.
        db::Query regs(&FData->DBConnection);
        const int failsBefore = FData->FailCount();
        // No row is no failure: the invoice is made without lines.
        FData->SetSQL(regs,
                           QStringLiteral("select Ident, Datum, Uren from logboek where Product = :P and Source_Id = :T and Type <> 0 "
                                          "and Gedeclareerd = 0 and Datum >= :B and Datum <= :E order by Datum, Ident for update"),
                           {{QStringLiteral("P"), kProduct}, {QStringLiteral("T"), r.TrajectId}, {QStringLiteral("B"), van},
                            {QStringLiteral("E"), tot}});
        if (FData->FailCount() != failsBefore || !regs.Active()) throw db::DbError(QStringLiteral("registrations not read"));
        QList<Reg> list;
        for (regs.First(); !regs.Eof(); regs.Next())
            list.push_back({regs.FieldByName(kIdent).AsInteger(), regs.FieldByName(QStringLiteral("Datum")).AsDate(),
                            invoicerun::Minutes(regs)});
        const QString lineText = kindText + kCR + QStringLiteral("Startdatum \t\t") + Dmy(DateOf(t, "BeschikkingStart"));
        const Split s = SplitRegs(list, van, tot, lineText, minutes, Tariff);
        for (const Line& l : s.Lines) TFEditFactuur::Instance()->FillFactReg(l.Nr, factId, l.Oms, l.Aantal, l.Prijs);
        // A registration invoiced in part is in Linked too, so it is marked and a later invoice
        // will not select it; its remaining minutes are kept only in NotDeclared. Registrations
        // wholly beyond the limit stay unmarked, and a later invoice whose period covers them can
        // still charge them.
        for (int id : s.Linked) {
            Write(QStringLiteral("insert into fact_log (Fact_Id, Log_Id) values (:F, :L)"),
                  {{QStringLiteral("F"), factId}, {QStringLiteral("L"), id}}, "invoice link");
            Write(QStringLiteral("update logboek set Gedeclareerd = 1 where Ident = :L"), {{QStringLiteral("L"), id}}, "mark");
        }
        // The division is left to the server to avoid binary rounding: 60 minutes are stored as
        // 1.000000 and 20 as 0.333333.
        for (const auto& [id, left] : s.NotDeclared)
            // Minutes into the decimal hours column, divided by the server to its six decimals.
            Write(QStringLiteral("update logboek set NotDeclared = cast(:M as decimal(20, 6)) / 60 where Ident = :L"),
                  {{QStringLiteral("M"), left}, {QStringLiteral("L"), id}}, "hours left out");
        result.OverMinutes = s.OverMinutes();
    }
    // Must follow the last FillFactReg() call, since it adds up the stored lines.
    result.Amount = InvoiceTotal(factId);
    // Column names cannot be bound as parameters, so they are filled in from the fixed texts of
    // Def(); the values are bound.
    Write(QStringLiteral("update uwvjobtraject set %1 = 1, %2 = :A, %3 = :N where Ident = :I")
              .arg(QLatin1String(def.flag), QLatin1String(def.amount), QLatin1String(def.number)),
          {{QStringLiteral("A"), result.Amount.ToString(2)}, {QStringLiteral("N"), result.Number}, {QStringLiteral("I"), r.TrajectId}},
          "trajectory invoice");
    transaction.Commit();
    return result;
}

// A blank number is refused before the query, so it cannot match an invoice stored without one. A
// read that fails also gives 0.
int FindInvoice(const QString& FactNum) {
    if (!FData || FactNum.trimmed().isEmpty()) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident from factuur where FactNum = :N"), {{QStringLiteral("N"), FactNum}}) || q.IsEmpty())
        return 0;
    return q.FieldByName(kIdent).AsInteger();
}

void RemoveInvoice(Fact f, int TrajectId, const QString& Number, bool DeleteInvoice) {
    if (!FData) throw db::DbError(QStringLiteral("no database"));
    const FactDef& def = Def(f);
    db::Transaction transaction(FData->DBConnection);
    db::Query t(&FData->DBConnection);
    LockRow(t, TrajectId);
    // Compared under the lock: if the invoice was removed or replaced elsewhere since the window
    // showed it, the number differs and nothing is deleted.
    if (Text(t, def.number) != Number) throw Conflict();
    // Without DeleteInvoice only the trajectory's columns are cleared. The invoice, its links and
    // the registration marks stay, and KeptInvoice() can find the invoice later.
    if (DeleteInvoice) {
        const int factId = FindInvoice(Number);
        if (factId != 0) {
            // Strip cards are left out because MakeInvoice() writes no links or marks for them.
            // For the others the marks are released while the links still exist, and the invoice
            // itself goes last.
            if (f != Fact::Strip) {
                TFEditFactuur::Instance()->UnmarkLog(factId, kProduct, Number);
                Write(QStringLiteral("delete from fact_log where Fact_Id = :F"), {{QStringLiteral("F"), factId}}, "invoice links");
            }
            TFEditFactuur::Instance()->DelFact(factId);
        }
    }
    // Clearing the flag is what lets MakeInvoice() make this kind again; with the flag still set
    // it would throw Conflict.
    Write(QStringLiteral("update uwvjobtraject set %1 = 0, %2 = 0, %3 = '' where Ident = :I")
              .arg(QLatin1String(def.flag), QLatin1String(def.amount), QLatin1String(def.number)),
          {{QStringLiteral("I"), TrajectId}}, "trajectory invoice");
    transaction.Commit();
}

QString KeptInvoice(Fact f, int TrajectId) {
    // Invoices of one trajectory share product and trajectory id, so the description is what tells
    // the three kinds apart.
    return uwv::InvoiceInList(kProduct, TrajectId, QStringLiteral("Omschrijving = :O and ") + uwv::kNotCredited,
                              {{QStringLiteral("O"), QString::fromUtf8(Def(f).oms)}});
}

QString InvoiceNumberOf(int TrajectId) {
    db::Query q(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    if (!FData->SetSQL(q, QStringLiteral("select Factuur1Nr, Factuur2Nr, Factuur3Nr from uwvjobtraject where Ident = :I for update"),
                       {{QStringLiteral("I"), TrajectId}})) {
        // A false result has two meanings: if the fail counter moved, the read failed and this
        // throws; otherwise there is no such row and the answer is empty.
        if (FData->FailCount() != failsBefore) throw db::DbError(QStringLiteral("failed: trajectory row"));
        return {};
    }
    // The first filled column wins, in the order first period, end, strip card; a number of only
    // spaces counts as empty.
    for (const char* c : {"Factuur1Nr", "Factuur2Nr", "Factuur3Nr"}) {
        const QString nr = q.FieldByName(QLatin1String(c)).AsString().trimmed();
        if (!nr.isEmpty()) return nr;
    }
    // An invoice removed from the trajectory but kept in the invoice list still names it.
    return uwv::InvoiceInList(kProduct, TrajectId);
}

}  // namespace uwvjob
