// TFJobGenFact: the job-coaching invoice run.
#include "invoicing/job_gen_fact.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/sel_dates.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

TFJobGenFact* FJobGenFact = nullptr;

namespace {

QString JobText(const db::Query& q, const char* column) { return q.FieldByName(QLatin1String(column)).AsString(); }

// The prefix picks the first or the second employer's columns. Both come from left joins and hold
// nothing when no employer is linked, so Plan calls this only for a nonzero employer key.
QString JobEmployer(const db::Query& q, const char* prefix) {
    auto f = [&](const char* c) { return q.FieldByName(QLatin1String(prefix) + QLatin1String(c)).AsString(); };
    return QStringLiteral("\rWerkgever: \t\t") +
           TFCvsComProc::MakeSpaceString(5, f("Naam"), f("Adres"), f("PostCode") + u' ' + f("Woonplaats"));
}

}  // namespace

TFJobGenFact::TFJobGenFact(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FJobGenFact"));
    setWindowTitle(QStringLiteral("Genereer declaratie file"));
    auto* box = new QGroupBox(QStringLiteral("Periode"), this);
    FrSelDates1 = new TFrSelDates(box);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(FrSelDates1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The whole previous month, once; later runs start from the period last chosen.
    const QDate first = QDate::currentDate().addMonths(-1);
    // addMonths falls back to the month's last day where needed, so on 31 March 2024 it gives 29
    // February and the period becomes 1 to 29 February.
    FrSelDates1->SetDate(QDate(first.year(), first.month(), 1), QDate(first.year(), first.month(), first.daysInMonth()));
}

void TFJobGenFact::Declareer(int OpdrId, const QString& Naam) { Start(TRepType::Opdr, OpdrId, Naam); }

void TFJobGenFact::DeclareerClient(int ClientId, const QString& Naam) { Start(TRepType::Client, ClientId, Naam); }

void TFJobGenFact::Start(TRepType Type, int Id, const QString& Naam) {
    RepType = Type;
    setWindowTitle(QStringLiteral("Genereer Job declaratie: ") + Naam);
    // Cleared before the dialog opens, so that an acceptance from an earlier run does not count
    // for this one; a dialog closed without accepting then makes no invoices.
    Accept = false;
    ShowModal();
    if (!Accept) return;
    DateVan = FrSelDates1->GetBeginDate();
    DateTot = FrSelDates1->GetEndDate();
    DeclareJob(Id);
}

// The catch is for errors from before the first invoice, such as no connection or a failed read in
// Plan; Execute counts those of single invoices itself. Failed is set to 1 so that Tell shows the
// reason rather than kNothing.
void TFJobGenFact::DeclareJob(int Id) {
    InvoiceRunResult result;
    try {
        result = Run(RepType, Id, DateVan, DateTot);
    } catch (const FactuurError& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFJobGenFact.DeclareJob>: ") + e.Message());
        result.Failed = 1;
        result.FirstError = e.Message();
    }
    invoicerun::Tell(result, kNothing);
}

// Reads everything first and writes nothing: the query gives pairs of a registration and an
// indication, ChooseIndication keeps one pair per covered registration, and the kept pairs are
// grouped into invoices. No rows are locked here, so Execute checks the minutes again when it
// makes each invoice.
std::vector<PlannedInvoice> TFJobGenFact::Plan(TRepType Type, int Id, const QDate& Van, const QDate& Tot, TFData* Data) {
    TFData& data = invoicerun::Database(Data);
    db::Query q(&data.DBConnection);
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("cl.Regio_Id")) : QString();
    const int fails = data.FailCount();
    db::Params params{{QStringLiteral("Van"), Van}, {QStringLiteral("Tot"), Tot}};
    if (Type == TRepType::Client) params.append({QStringLiteral("Id"), Id});
    // An indication only has to overlap the period here; whether it covers the registration's own
    // day is settled by ChooseIndication. A registration with two such indications comes back as
    // two rows. The inner join on medewerkers supplies no column but drops clients whose
    // Verantw1_Id matches no row there.
    data.SetSQL(q,
                QStringLiteral(
                    "select cl.Ident clIdent, cl.BSN, cl.Roepnaam, cl.AchterNaamTV, cl.AchterNaam, cl.Straatnaam, cl.HuisNr, "
                    "cl.HuisNrToev, cl.PostCode, cl.Woonplaats, cl.Regio_Id clRegio, j.JCWerkg_Id, j.JCWerkg2_Id, "
                    "i.Ident indIdent, i.BeginDate, i.EndDate, i.UurTarief, i.Opdr_Id, l.Ident lbIdent, l.Datum, l.Uren, "
                    "l.Source_Id lbSource, o.Naam opdrNaam, o.Adres opdrAdres, o.Woonplaats opdrWoonplaats, "
                    "o.PostCode opdrPostcode, o.Contact opdrContact, o.DebNr opDebNr, w1.Naam wg1_Naam, "
                    "w1.Adres wg1_Adres, w1.PostCode wg1_PostCode, w1.Woonplaats wg1_Woonplaats, w2.Naam wg2_Naam, "
                    "w2.Adres wg2_Adres, w2.PostCode wg2_PostCode, w2.Woonplaats wg2_Woonplaats "
                    "from clienten cl "
                    "join job j on j.Client_Id = cl.Ident "
                    "join medewerkers m on m.Ident = j.Verantw1_Id "
                    "join indhistory i on i.Client_Id = cl.Ident and i.Deleted = 0 and i.ZinPGB = 2 "
                    "join opdrachtgevers o on o.Ident = i.Opdr_Id "
                    "join logboek l on l.Client_Id = cl.Ident and l.Product = 2 and l.Gedeclareerd = 0 "
                    "left join werkgevers w1 on w1.Ident = j.JCWerkg_Id "
                    "left join werkgevers w2 on w2.Ident = j.JCWerkg2_Id "
                    "where cl.pJob = 1 and i.BeginDate <= :Tot and i.EndDate >= :Van and l.Datum >= :Van and "
                    "l.Datum <= :Tot") +
                    regio + (Type == TRepType::Client ? QStringLiteral(" and cl.Ident = :Id") : QString()) +
                    QStringLiteral(" order by cl.AchterNaam, cl.Ident, l.Datum, l.Ident, i.Ident"),
                params);
    if (data.FailCount() != fails || !q.Active()) throw FactuurError("De uren konden niet gelezen worden.");

    std::vector<RunHoursRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.FieldByName(QStringLiteral("lbIdent")).AsInteger(), q.FieldByName(QStringLiteral("lbSource")).AsInteger(),
                        q.FieldByName(QStringLiteral("Datum")).AsDate(), q.FieldByName(QStringLiteral("indIdent")).AsInteger(),
                        q.FieldByName(QStringLiteral("BeginDate")).AsDate(), q.FieldByName(QStringLiteral("EndDate")).AsDate()});
    const std::vector<int> chosen = invoicerun::ChooseIndication(rows);

    // One invoice per client and commissioner, in the order of the list: a client whose hours
    // lie under two commissioners' indications gets one for each, each charging its own.
    std::vector<PlannedInvoice> plan;
    // Holds positions in plan, not pointers, since push_back may move the invoices in memory.
    std::map<std::pair<int, int>, size_t> open;
    // The second pass must walk the same rows in the same order as the first, because chosen goes
    // by row index. The step to the next row stands in the loop head, so that a continue moves
    // both the index and the query.
    q.First();
    for (int i = 0; i < int(rows.size()); ++i, q.Next()) {
        if (chosen[i] < 0) continue;
        const int clientId = q.FieldByName(QStringLiteral("clIdent")).AsInteger();
        const int opdrId = q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        // Filtered only now, after the choice among the client's indications under all
        // commissioners. Had the SQL kept just this commissioner's, a registration that belongs
        // under another commissioner's later indication could have been charged here.
        if (Type == TRepType::Opdr && opdrId != Id) continue;
        auto it = open.find({clientId, opdrId});
        if (it == open.end()) {
            PlannedInvoice p;
            FactuurHead& h = p.Head;
            const QString naam = TFCvsComProc::MakeSpaceString(1, JobText(q, "Roepnaam"), JobText(q, "AchterNaamTV"),
                                                               JobText(q, "AchterNaam")).trimmed();
            const QString straat = TFCvsComProc::MakeSpaceString(1, JobText(q, "Straatnaam"), JobText(q, "HuisNr"),
                                                                 JobText(q, "HuisNrToev")).trimmed();
            h.FactType = 0;
            h.RegioId = q.FieldByName(QStringLiteral("clRegio")).AsInteger();
            h.OpdrId = opdrId;
            h.ClientId = clientId;
            h.Product = 2;
            // Taken from the first registration on the invoice; later lines under another
            // indication of the same commissioner do not change it.
            h.TrajectId = rows[i].IndId;
            h.Suffix = QString::number(q.FieldByName(QStringLiteral("opDebNr")).AsInteger());
            h.Oms = QStringLiteral("Jobcoaching declaratie cliënt ") + naam;
            // With a period ending on 31 March the due date printed is 30 April: 30 days after the
            // period's end, not after the day of the run.
            QString text = QStringLiteral("Cliënt: ") + naam + QStringLiteral("\rAdres: ") + straat +
                           QStringLiteral("\rWoonplaats: ") + JobText(q, "PostCode") + QStringLiteral("   ") +
                           JobText(q, "Woonplaats") + QStringLiteral("\r\rVervaldatum: ") + invoicerun::Dmy(Tot.addDays(30)) +
                           QStringLiteral("\rBSN: ") + JobText(q, "BSN") + QStringLiteral("\rPeriode: ") +
                           invoicerun::Dmy(Van) + QStringLiteral(" t/m ") + invoicerun::Dmy(Tot) + u'\r';
            if (q.FieldByName(QStringLiteral("JCWerkg_Id")).AsInteger() != 0) text += JobEmployer(q, "wg1_");
            if (q.FieldByName(QStringLiteral("JCWerkg2_Id")).AsInteger() != 0) text += JobEmployer(q, "wg2_");
            h.MFact = text;
            h.Naam = JobText(q, "opdrNaam");
            h.Contact = JobText(q, "opdrContact");
            h.Adres = JobText(q, "opdrAdres");
            h.Postcode = JobText(q, "opdrPostcode");
            h.Woonplaats = JobText(q, "opdrWoonplaats");
            h.VanDate = Van;
            h.TotDate = Tot;
            plan.push_back(std::move(p));
            // The iterator now points at the new entry, so the lines below serve a new invoice and
            // one opened earlier alike.
            it = open.emplace(std::make_pair(clientId, opdrId), plan.size() - 1).first;
        }
        const QDate datum = rows[i].Datum;
        // The minutes noted here are the same that give the quantity of the line below, so the
        // later check compares against what is really charged.
        plan[it->second].LogMinutes.emplace_back(rows[i].LogId, invoicerun::Minutes(q));
        // weekNumber() gives the ISO week, so 1 January 2021 reads as week 53.
        plan[it->second].Lines.push_back({QStringLiteral("Week: ") + QString::number(datum.weekNumber()) +
                                              QStringLiteral("   Datum: ") + invoicerun::Dmy(datum),
                                          TFEditFactuur::Quantity(invoicerun::Minutes(q)),
                                          TFEditFactuur::Amount(q.FieldByName(QStringLiteral("UurTarief"))), rows[i].LogId});
    }
    // Comes after the loop because q is used again here, and SetSQL replaces the rows that the
    // loop was reading.
    if (!plan.empty()) {
        // The VAT and the footnote of the settings row, read on the run's own connection.
        data.SetSQL(q, QStringLiteral("select `BTW%` BTW, FactVoet from syspar limit 1"));
        if (data.FailCount() != fails || !q.Active()) throw FactuurError("De instellingen konden niet gelezen worden.");
        // Without a settings row the plan still goes on, with a default Currency as VAT and no
        // footnote.
        const db::Currency btw = q.IsEmpty() ? db::Currency() : TFEditFactuur::Amount(q.FieldByName(QStringLiteral("BTW")));
        const QString voet = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("FactVoet")).AsString();
        for (PlannedInvoice& p : plan) {
            p.Head.BTW = btw;
            p.Head.MNote = voet;
        }
    }
    return plan;
}

// Works without the dialog, on the period given. A FactuurError from Plan leaves here before
// Execute starts, so no invoice has been made by then.
InvoiceRunResult TFJobGenFact::Run(TRepType Type, int Id, const QDate& Van, const QDate& Tot, TFData* Data) {
    return invoicerun::Execute(Plan(Type, Id, Van, Tot, Data), QStringLiteral("<TFJobGenFact.DeclareJob>: "), Data);
}
