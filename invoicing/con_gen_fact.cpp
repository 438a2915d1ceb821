// TFConGenFact: the contract invoice run.
#include "invoicing/con_gen_fact.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

// Plans contract invoices for a period and has them made, in two passes. DeclareerPGB asks for the
// period and calls Run, which builds a plan with PlanHours and then with PlanFixed, passes each to
// invoicerun::Execute and adds up the results. PlanHours takes indications with IndType 0 and
// bills logged hours, PlanFixed takes the others and bills budgets, so no indication falls in
// both. The two select the same client, indication and commissioner columns, from which ConHead
// fills the invoice head. A failed read throws a FactuurError, which Run catches per pass, so the
// other pass still runs.
TFConGenFact* FConGenFact = nullptr;

namespace {

QString ConText(const db::Query& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsString(); }
int ConInt(const db::Query& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsInteger(); }

// The client, indication and commissioner columns both passes read.
const QString kConColumns = QStringLiteral(
    "cl.Ident clIdent, cl.BSN, cl.Roepnaam, cl.AchterNaamTV, cl.AchterNaam, cl.Straatnaam, cl.HuisNr, cl.HuisNrToev, "
    "cl.PostCode, cl.Woonplaats, cl.eMail clEmail, cl.Regio_Id clRegio, i.Ident indIdent, i.Opdr_Id, i.Zorg, i.Eh, "
    "i.ContractType, i.BeginDate, i.EndDate, i.UurTarief, i.IndType, i.Budget, i.BeschikkingsNr, i.DebNr, i.KlantNrZK, "
    "i.KlantNrSVB, o.Ident opdrIdent, o.Naam opdrNaam, o.Contact opdrContact, o.eMailFact opdrEmail, "
    "o.Adres opdrAdres, o.PostCode opdrPostcode, o.Woonplaats opdrWoonplaats");

// Turns a failed statement into an exception, so that a plan is never built from a query that did
// not open. The failure is recognised by the raised count, or by a query that is not active.
void ConRead(TFData& data, db::Query& q, const QString& sql, const db::Params& params) {
    const int fails = data.FailCount();
    data.SetSQL(q, sql, params);
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De zorgcontract gegevens konden niet gelezen worden.");
}

// The head of a contract invoice for the indication of q's current row over Van..Tot; the
// run's end date gives the due date.
FactuurHead ConHead(const db::Query& q, const QDate& Van, const QDate& Tot, const QDate& RunTot) {
    FactuurHead h;
    // ContractType 0 makes the client the one who is invoiced. Any other value sends the invoice
    // to the commissioner.
    const bool pgb = ConInt(q, "ContractType") == 0;
    const QString naam =
        TFCvsComProc::MakeSpaceString(1, ConText(q, "Roepnaam"), ConText(q, "AchterNaamTV"), ConText(q, "AchterNaam")).trimmed();
    const QString straat =
        TFCvsComProc::MakeSpaceString(1, ConText(q, "Straatnaam"), ConText(q, "HuisNr"), ConText(q, "HuisNrToev")).trimmed();
    h.ClientId = ConInt(q, "clIdent");
    h.RegioId = ConInt(q, "clRegio");
    // Product 1 with the indication's number is the pair by which TFTrajectFactRep looks up
    // invoices and the indhistory row.
    h.Product = 1;
    h.TrajectId = ConInt(q, "indIdent");
    h.Suffix = QString::number(ConInt(q, "DebNr"));
    h.BTW = db::Currency();
    h.VanDate = Van;
    h.TotDate = Tot;
    h.Naam = naam;
    h.ContactEmail = ConText(q, "clEmail");
    h.Adres = straat;
    h.Postcode = ConText(q, "PostCode");
    h.Woonplaats = ConText(q, "Woonplaats");
    // The due date is thirty days after the end of the run, not of the invoiced period: a run to
    // 31 January gives 2 March, or 1 March in a leap year. The parts of the text are separated by
    // a carriage return.
    QString text = QStringLiteral("Vervaldatum: ") + invoicerun::Dmy(RunTot.addDays(30)) + QStringLiteral("\rBSN: ") +
                   ConText(q, "BSN") + QStringLiteral("\rPeriode: ") + invoicerun::Dmy(Van) + QStringLiteral(" t/m ") +
                   invoicerun::Dmy(Tot);
    if (pgb) {
        h.FactType = 1;
        // For a PGB invoice OpdrId holds the client's own number and not one from opdrachtgevers,
        // so it can be read only together with FactType.
        h.OpdrId = h.ClientId;
        h.Oms = QStringLiteral("PGB declaratie");
        text += QStringLiteral("\r\r") + ConText(q, "Zorg") + QStringLiteral("\rWLZ-PGB beschikking nummer: ") +
                ConText(q, "BeschikkingsNr") + QStringLiteral("\rKlantnummer zorgkantoor : ") + ConText(q, "KlantNrZK") +
                QStringLiteral("\rKlantnummer SVB: ") + ConText(q, "KlantNrSVB");
    } else {
        h.FactType = 0;
        h.OpdrId = ConInt(q, "Opdr_Id");
        // Uses the client's name, which stays in the description when the addressee below becomes
        // the commissioner.
        h.Oms = QStringLiteral("Onderaanneming declaratie t.b.v. client ") + naam;
        // Without the commissioner's row the invoice keeps the client's address.
        if (!q.FieldByName(QStringLiteral("opdrIdent")).IsNull()) {
            // Name, contact and address are replaced as a set, so the commissioner's details are
            // not mixed with the client's.
            h.Naam = ConText(q, "opdrNaam");
            h.Contact = ConText(q, "opdrContact");
            h.ContactEmail = ConText(q, "opdrEmail");
            h.Adres = ConText(q, "opdrAdres");
            h.Postcode = ConText(q, "opdrPostcode");
            h.Woonplaats = ConText(q, "opdrWoonplaats");
        }
    }
    h.MFact = text;
    return h;
}

// A parameter the statement does not name is refused: the client only when one was given.
db::Params ConParams(const QDate& Van, const QDate& Tot, int ClientId) {
    db::Params params{{QStringLiteral("Van"), Van}, {QStringLiteral("Tot"), Tot}};
    // Has to follow the same test as the statements in PlanHours and PlanFixed, which add
    // "cl.Ident = :Id" for a ClientId above zero. Zero or less means no restriction to one client.
    if (ClientId > 0) params.append({QStringLiteral("Id"), ClientId});
    return params;
}

// Reuses the caller's query and so replaces its rows. Call it only when the caller has finished
// walking through them. Without a syspar row the footer is empty.
QString ConFooter(TFData& data, db::Query& q) {
    ConRead(data, q, QStringLiteral("select FactVoet from syspar limit 1"), {});
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("FactVoet")).AsString();
}

}  // namespace

TFConGenFact::TFConGenFact(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FConGenFact"));
    setWindowTitle(QStringLiteral("Genereer zorgcontract facturen"));
    auto* box = new QGroupBox(QStringLiteral("Periode"), this);
    VanDate = new QDateEdit(box);
    VanDate->setObjectName(QStringLiteral("VanDate"));
    TotDate = new QDateEdit(box);
    TotDate->setObjectName(QStringLiteral("TotDate"));
    for (QDateEdit* e : {VanDate, TotDate}) {
        e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        e->setCalendarPopup(true);
    }
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Van datum (incl.):"), VanDate);
    form->addRow(QStringLiteral("t/m datum (incl.):"), TotDate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    // ButtonRow fills in BOK and BNOK, so it has to come before they are set as accept and cancel
    // button.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The whole previous month, once; later runs start from the period last chosen.
    const QDate first = QDate::currentDate().addMonths(-1);
    // Only the year and month of first are used. On 31 March addMonths(-1) gives the last day of
    // February, and the period becomes the whole of February.
    VanDate->setDate(QDate(first.year(), first.month(), 1));
    TotDate->setDate(QDate(first.year(), first.month(), first.daysInMonth()));
}

void TFConGenFact::DeclareerPGB(int ClientId) {
    setWindowTitle(QStringLiteral("Genereer zorgcontract facturen"));
    // The form can be shown more than once, so an earlier acceptance is cleared before the dialog
    // opens.
    Accept = false;
    ShowModal();
    if (!Accept) return;
    DateVan = VanDate->date();
    DateTot = TotDate->date();
    invoicerun::Tell(Run(ClientId, DateVan, DateTot), kNothing);
}

// Reads the uninvoiced log entries of the period with the indications they could belong to, keeps
// the rows ChooseIndication selects and groups them into invoices. Both dates are inclusive. It
// only plans; nothing is written here.
std::vector<PlannedInvoice> TFConGenFact::PlanHours(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data) {
    TFData& data = invoicerun::Database(Data);
    db::Query q(&data.DBConnection);
    // The filter is pasted into the where clause, and without a region object it is empty and adds
    // no restriction.
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("cl.Regio_Id")) : QString();
    ConRead(data, q,
            QStringLiteral("select ") + kConColumns +
                QStringLiteral(", l.Ident lbIdent, l.Datum, l.Tijd, l.Uren, l.Source_Id lbSource from clienten cl "
                               "join pgb p on p.Client_Id = cl.Ident "
                               "join indhistory i on i.Client_Id = cl.Ident and i.Deleted = 0 and i.ZinPGB = 1 and "
                               "i.IndType = 0 "
                               "join logboek l on l.Client_Id = cl.Ident and l.Product = 1 and l.Gedeclareerd = 0 "
                               "left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                               "where cl.pPGB = 1 and i.BeginDate <= :Tot and i.EndDate >= :Van and l.Datum >= :Van and "
                               "l.Datum <= :Tot") +
                regio + (ClientId > 0 ? QStringLiteral(" and cl.Ident = :Id") : QString()) +
                QStringLiteral(" order by cl.AchterNaam, cl.Ident, l.Datum, l.Ident, i.Ident"),
            ConParams(Van, Tot, ClientId));
    // Copied in the order of the query, so that index i in rows, the same index in chosen and the
    // i-th record of q are one and the same row.
    std::vector<RunHoursRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({ConInt(q, "lbIdent"), ConInt(q, "lbSource"), q.FieldByName(QStringLiteral("Datum")).AsDate(),
                        ConInt(q, "indIdent"), q.FieldByName(QStringLiteral("BeginDate")).AsDate(),
                        q.FieldByName(QStringLiteral("EndDate")).AsDate()});
    // The join repeats a log entry for each matching indication: an entry of a client with two
    // indications in the period comes back twice. Rows with a negative result are skipped below,
    // which keeps the repeats off the invoices.
    const std::vector<int> chosen = invoicerun::ChooseIndication(rows);

    // A PGB client is invoiced himself: one invoice for all his PGB hours. An OA indication's
    // hours go to its commissioner: one invoice per client and commissioner, never a PGB hour
    // on a commissioner's invoice or the other way round.
    std::vector<PlannedInvoice> plan;
    // Maps a group to its index in plan. An index stays valid when push_back moves the vector's
    // contents; a pointer or reference would not.
    std::map<std::tuple<int, int, int>, size_t> open;
    q.First();
    // The cursor moves in the loop header, so that it stays level with i when a row is skipped by
    // continue.
    for (int i = 0; i < int(rows.size()); ++i, q.Next()) {
        if (chosen[i] < 0) continue;
        const int clientId = ConInt(q, "clIdent");
        const int type = ConInt(q, "ContractType") == 0 ? 0 : 1;
        // For PGB the commissioner is set to 0, so client 12 with indications naming commissioners
        // 4 and 9 has one key, (12, 0, 0). For other contracts the keys are (12, 1, 4) and (12, 1,
        // 9), which makes two invoices.
        const auto key = std::make_tuple(clientId, type, type == 0 ? 0 : ConInt(q, "Opdr_Id"));
        auto it = open.find(key);
        if (it == open.end()) {
            PlannedInvoice p;
            // The head comes from the row that opens the group. Later rows add minutes and lines
            // but leave the head as it is.
            p.Head = ConHead(q, Van, Tot, Tot);
            p.Generated = true;
            plan.push_back(std::move(p));
            it = open.emplace(key, plan.size() - 1).first;
        }
        const QDate datum = rows[i].Datum;
        const qint64 minutes = invoicerun::Minutes(q);
        plan[it->second].LogMinutes.emplace_back(rows[i].LogId, int(minutes));
        const db::Currency tarief = TFEditFactuur::Amount(q.FieldByName(QStringLiteral("UurTarief")));
        // UurTarief is a price per hour, so a day part costs four times as much. With a rate of
        // 40, 150 minutes is 2,5 hours at 40 or 0,625 day part at 160, and both come to 100.
        const bool uren = ConInt(q, "Eh") == 1;
        // weekNumber counts ISO weeks, so the first days of January can still show week 52 or 53.
        const QString text = QStringLiteral("Week: ") + QString::number(datum.weekNumber()) + QStringLiteral("   Datum: ") +
                             invoicerun::Dmy(datum) + QStringLiteral("   Tijd: ") +
                             q.FieldByName(QStringLiteral("Tijd")).AsTime().toString(QStringLiteral("HH:mm")) +
                             QStringLiteral("    Begeleiding") + (uren ? QStringLiteral(" (Uren)") : QStringLiteral(" (Dagdelen)"));
        // A day part is four hours. The quantity comes from the whole minutes in its own unit,
        // never from rounded hours, so 2:30 is 0,625 day part and the line is priced once.
        plan[it->second].Lines.push_back({text, TFEditFactuur::Quantity(minutes, uren ? 60 : 240), uren ? tarief : tarief * 4,
                                          rows[i].LogId});
    }
    if (!plan.empty()) {
        // Read after the loop because ConFooter overwrites q, and only when there is an invoice to
        // put it on.
        const QString voet = ConFooter(data, q);
        for (PlannedInvoice& p : plan) p.Head.MNote = voet;
    }
    return plan;
}

// Plans invoices for a fixed amount from the indications whose term overlaps the period. IndType 2
// gives one invoice for the whole term and IndType 1 one per calendar month; other values give
// none.
std::vector<PlannedInvoice> TFConGenFact::PlanFixed(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data) {
    TFData& data = invoicerun::Database(Data);
    db::Query q(&data.DBConnection);
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("cl.Regio_Id")) : QString();
    ConRead(data, q,
            QStringLiteral("select ") + kConColumns +
                QStringLiteral(" from clienten cl join pgb p on p.Client_Id = cl.Ident "
                               "join indhistory i on i.Client_Id = cl.Ident and i.Deleted = 0 and i.ZinPGB = 1 and "
                               "i.IndType <> 0 "
                               "left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                               "where cl.pPGB = 1 and i.BeginDate <= :Tot and i.EndDate >= :Van") +
                regio + (ClientId > 0 ? QStringLiteral(" and cl.Ident = :Id") : QString()) +
                QStringLiteral(" order by cl.AchterNaam, cl.Ident, i.BeginDate, i.Ident"),
            ConParams(Van, Tot, ClientId));
    std::vector<PlannedInvoice> plan;
    for (q.First(); !q.Eof(); q.Next()) {
        const int indType = ConInt(q, "IndType");
        const QDate begin = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
        const QDate end = q.FieldByName(QStringLiteral("EndDate")).AsDate();
        // Adds one invoice for the current row. pVan and pTot are the period printed on it, mVan
        // and mTot the full calendar month it stands for, or empty dates when it is not monthly.
        auto add = [&](const QDate& pVan, const QDate& pTot, const QDate& mVan, const QDate& mTot) {
            PlannedInvoice p;
            p.Head = ConHead(q, pVan, pTot, Tot);
            // The Budget is charged once as quantity 1, also for a month the indication covers
            // only in part. The last value is 0 because no log entry lies behind this line.
            p.Lines.push_back({QStringLiteral("Van ") + invoicerun::Dmy(pVan) + QStringLiteral(" tot en met ") +
                                   invoicerun::Dmy(pTot) + QStringLiteral("  Begeleiding"),
                               db::Currency::FromInt(1), TFEditFactuur::Amount(q.FieldByName(QStringLiteral("Budget"))), 0});
            p.FixedIndId = ConInt(q, "indIdent");
            p.FixedVan = mVan;
            p.FixedTot = mTot;
            p.Generated = true;
            plan.push_back(std::move(p));
        };
        if (indType == 2) {
            // Uses the indication's own begin and end, even where they lie outside the period of
            // the run.
            add(begin, end, {}, {});
        } else if (indType == 1) {
            // Every calendar month the run's period touches, also the last one when the
            // period ends before its start's day number.
            for (QDate m(Van.year(), Van.month(), 1); m <= Tot; m = m.addMonths(1)) {
                const QDate last(m.year(), m.month(), m.daysInMonth());
                // The month is cut to the indication's term, not to the run's period. With a term
                // from 10 March to 20 April, a run from 15 March to 10 April gives 10 to 31 March
                // and 1 to 20 April.
                const QDate pVan = std::max(begin, m), pTot = std::min(end, last);
                // The term can overlap the run but miss one of its months. For a term ending on 20
                // April, May would start after it ends and is passed over.
                if (pVan > pTot) continue;
                add(pVan, pTot, m, last);
            }
        }
    }
    if (!plan.empty()) {
        const QString voet = ConFooter(data, q);
        for (PlannedInvoice& p : plan) p.Head.MNote = voet;
    }
    return plan;
}

// Pass 0 bills the hours and pass 1 the fixed amounts. The second plan is made only after the
// first has been executed.
InvoiceRunResult TFConGenFact::Run(int ClientId, const QDate& Van, const QDate& Tot, TFData* Data) {
    const QString where = QStringLiteral("<TFConGenFact.Declareren>: ");
    InvoiceRunResult total;
    for (int pass = 0; pass < 2; ++pass) {
        InvoiceRunResult r;
        try {
            // Planning and executing stand in one try, so a FactuurError from either ends this
            // pass only. Other exceptions leave Run.
            r = invoicerun::Execute(pass == 0 ? PlanHours(ClientId, Van, Tot, Data) : PlanFixed(ClientId, Van, Tot, Data),
                                    where, Data);
        } catch (const FactuurError& e) {
            invoicerun::Database(Data).SysLog(1, where + e.Message());
            // A pass that threw counts as one failure, however many invoices it had planned. The
            // assignment to r did not take place, so its other fields still have their initial
            // values.
            r.Failed = 1;
            r.FirstError = e.Message();
        }
        total.Made += r.Made;
        total.Failed += r.Failed;
        total.Numbers += r.Numbers;
        // Keeps the earliest message: an error in the hours pass is not replaced by one from the
        // fixed pass.
        if (total.FirstError.isEmpty()) total.FirstError = r.FirstError;
    }
    return total;
}
