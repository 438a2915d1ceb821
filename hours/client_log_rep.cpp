// TFClientLogRep: the logboek hours report on the report engine.
#include "hours/client_log_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "hours/logboek_budget.h"
#include "hours/ozl_uren_rep.h"
#include "hours/report_file.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

#include <QLabel>
#include <QPixmap>

#include <exception>

using namespace report;

namespace {

// Lays out, fills and prints a report of logbook hours for one client or one project. The
// constructor places the bands and gives them closures that read the queries and members at print
// time. Build sets those members, opens the queries and writes the header texts, so it must
// succeed before the report runs. While the rows print, SubUren grows, and the total and budget
// bands read it afterwards. Print hands Build and the filing step to GuardedPrint and closes the
// queries at the end.
const Font kClientLogRepPlain{QStringLiteral("Arial"), 9};
const Font kBold{QStringLiteral("Arial"), 9, true};
const Font kClientLogRepTitle{QStringLiteral("Arial"), 14, true};

QString ClientLogRepNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }
QString ClientLogRepDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }


// Decides in Build whether the service's own table is joined and whether QIndHist is opened. The
// budget band is narrower: it prints for product 1 alone.
bool HasService(int Prod) { return Prod == 1 || Prod == 2; }

}  // namespace

TFClientLogRep::TFClientLogRep()
    : report_(std::make_unique<Report>()),
      qRep_(std::make_unique<db::Query>()),
      qInd_(std::make_unique<db::Query>()),
      qAct_(std::make_unique<db::Query>()) {
    // The public pointers are views of the queries held by the unique_ptr members. They stay valid
    // as long as this object and must not be deleted by a user of the class.
    QRep = qRep_.get();
    QIndHist = qInd_.get();
    QAct = qAct_.get();
    Report& r = *report_;
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kClientLogRepPlain);
    r.SetDataSet(QRep);
    // A period without registrations still gives a report, with its header and a total of zero.
    r.SetPrintIfEmpty(true);

    // The labels left empty here get their text in Build, which finds them by name; a renamed
    // label must be renamed there too.
    Band& header = r.AddBand(BandType::PageHeader, 30, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 150, 8}, QString(), QStringLiteral("QRTitle")).SetFont(kClientLogRepTitle);
    header.AddLabel({0, 10, 20, 5}, QStringLiteral("Periode:"), QStringLiteral("QRLPeriode")).SetFont(kBold);
    header.AddLabel({21, 10, 150, 5}, QString(), QStringLiteral("QRPeriode"));
    header.AddLabel({0, 16, 190, 5}, QString(), QStringLiteral("QRClient"));
    header.AddLabel({0, 23, 6, 5}, QStringLiteral("G"), QStringLiteral("QRHG")).SetFont(kBold);
    header.AddLabel({7, 23, 45, 5}, QStringLiteral("Medewerker"), QStringLiteral("QRHMedw")).SetFont(kBold);
    header.AddLabel({53, 23, 22, 5}, QStringLiteral("Datum"), QStringLiteral("QRHDatum")).SetFont(kBold);
    header.AddLabel({76, 23, 95, 5}, QString(), QStringLiteral("QRHOnderwerp")).SetFont(kBold);
    Label& hUren = header.AddLabel({172, 23, 18, 5}, QStringLiteral("Uren"), QStringLiteral("QRHUren"));
    hUren.SetFont(kBold);
    hUren.SetAlignment(Qt::AlignRight);
    header.AddHorizontalLine(0, 29, 190);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0, 6, 5}, QString(), QStringLiteral("QRG"));
    detail.AddLabel({7, 0, 45, 5}, QString(), QStringLiteral("QRMedw"));
    detail.AddLabel({53, 0, 22, 5}, QString(), QStringLiteral("QRDatum"));
    // A memo instead of a label, because Subject can return several lines for product 3.
    detail.AddMemo({76, 0, 95, 5}, QString(), QStringLiteral("QROnderwerp"));
    detail.AddLabel({172, 0, 18, 5}, QString(), QStringLiteral("QRUren")).SetAlignment(Qt::AlignRight);
    // The closures capture this, so the report may not run after the object is gone.
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        // 1 prints "v", 2 prints "x", and other values leave the cell blank.
        const int g = row.AsInteger(QStringLiteral("Gedeclareerd"));
        set("QRG", g == 1 ? QStringLiteral("v") : g == 2 ? QStringLiteral("x") : QString());
        set("QRMedw", row.AsString(QStringLiteral("longname")));
        set("QRDatum", ClientLogRepDmy(row.Value(QStringLiteral("Datum")).toDate()));
        // Passes the subject and key of the row being printed, so the text does not depend on the
        // current record of QRep.
        band.ItemAs<Memo>(QStringLiteral("QROnderwerp"))
            .SetText(Subject(row.AsString(QStringLiteral("Onderwerp")), row.AsInteger(QStringLiteral("Ident"))));
        const double uren = row.AsFloat(QStringLiteral("Uren"));
        set("QRUren", ClientLogRepNum(uren));
        // The total is built up as a side effect of printing, so it is complete only after the
        // last detail row.
        SubUren += uren;
    };
    Band& text = r.AddChild(detail, 5, QStringLiteral("ChildText"));
    text.AddMemo({7, 0, 164, 5}, QString(), QStringLiteral("QRText"));
    text.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const QString t = row.AsString(QStringLiteral("Beschrijving"));
        // A confidential registration without text still prints, with the notice in place of the
        // text. Without LogText the band is left out for every row.
        print = LogText && (!t.isEmpty() || row.AsInteger(QStringLiteral("Vertrouwelijk")) != 0);
        // A confidential text never prints, whoever prints the report.
        band.ItemAs<Memo>(QStringLiteral("QRText"))
            .SetText(row.AsInteger(QStringLiteral("Vertrouwelijk")) != 0 ? QStringLiteral("--- Deze informatie is vertrouwelijk ---")
                                                                         : t);
    };
    Band& sep = r.AddChild(text, 1.5, QStringLiteral("ChildSep"));
    sep.AddHorizontalLine(0, 0.5, 190);
    sep.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        // The same condition as in ChildText, so the line appears just under rows that printed a
        // text or notice. Change the two together.
        print = LogText && (!row.AsString(QStringLiteral("Beschrijving")).isEmpty() ||
                            row.AsInteger(QStringLiteral("Vertrouwelijk")) != 0);
    };

    // The total after the last registration of a client; one client per report, so the summary.
    Band& total = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    total.AddHorizontalLine(150, 0.5, 40);
    total.AddLabel({76, 2, 95, 5}, QString(), QStringLiteral("QRLTotaal")).SetFont(kBold);
    total.AddLabel({172, 2, 18, 5}, QString(), QStringLiteral("QRTotaal")).SetAlignment(Qt::AlignRight);
    // The summary comes after the detail rows, so SubUren holds the sum of all printed hours here.
    total.BeforePrint = [this](Band& band, bool&) {
        band.ItemAs<Label>(QStringLiteral("QRLTotaal"))
            .SetCaption(ClientId != 0 ? QStringLiteral("Client ") + clName + QStringLiteral(" totaal aantal uren inzet:")
                                      : QStringLiteral("Totaal aantal uren inzet:"));
        band.ItemAs<Label>(QStringLiteral("QRTotaal")).SetCaption(ClientLogRepNum(SubUren));
    };
    Band& budget = r.AddChild(total, 12, QStringLiteral("ChildBudget"));
    budget.AddLabel({76, 0, 95, 5}, QStringLiteral("Uren budget:"), QStringLiteral("QRLBudget")).SetFont(kBold);
    budget.AddLabel({172, 0, 18, 5}, QString(), QStringLiteral("QRBudget")).SetAlignment(Qt::AlignRight);
    budget.AddLabel({76, 6, 95, 5}, QStringLiteral("Uren verschil (inzet-budget):"), QStringLiteral("QRLVerschil")).SetFont(kBold);
    budget.AddLabel({172, 6, 18, 5}, QString(), QStringLiteral("QRVerschil")).SetAlignment(Qt::AlignRight);
    budget.BeforePrint = [this](Band& band, bool& print) {
        // Only product 1 shows the budget. With 12.5 hours registered and a budget of 10 the
        // difference is 2.5; a negative figure means fewer hours than budgeted.
        print = Prod == 1;
        const double b = BudgetUren();
        band.ItemAs<Label>(QStringLiteral("QRBudget")).SetCaption(ClientLogRepNum(b));
        band.ItemAs<Label>(QStringLiteral("QRVerschil")).SetCaption(ClientLogRepNum(SubUren - b));
    };
    Band& sign = r.AddChild(budget, 40, QStringLiteral("ChildSign"));
    sign.AddLabel({0, 2, 100, 5}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRLSign")).SetFont(kBold);
    sign.AddLabel({0, 8, 100, 5}, QString(), QStringLiteral("QRSignDate"));
    sign.AddPicture({0, 14, 60, 18}, QImage(), QStringLiteral("QRSignImage")).SetStretch(true);
    sign.AddLabel({0, 33, 100, 5}, QString(), QStringLiteral("QRSignedBy"));
    sign.BeforePrint = [this](Band& band, bool& print) {
        // Signed is false until AskSignature has obtained a signature, so an unsigned report has
        // no signature block. The date shown is the day of printing, not one from the period.
        print = Signed;
        band.ItemAs<Label>(QStringLiteral("QRSignDate")).SetCaption(QStringLiteral("Datum: ") + ClientLogRepDmy(QDate::currentDate()));
        band.ItemAs<Picture>(QStringLiteral("QRSignImage")).SetImage(Sign);
        band.ItemAs<Label>(QStringLiteral("QRSignedBy")).SetCaption(SignedBy);
    };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 120, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({121, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatumPrint"));
    footer.AddSysData({162, 1, 28, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"))
        .SetAlignment(Qt::AlignRight);

    // The report can run more than once on the same data, for the preview and again for the PDF.
    // Without this reset a second run would add its hours to those of the first.
    r.BeforePrint = [this](Report&) { SubUren = 0; };
    r.OnPreviewStart = [this](Document&) { AskSignature(); };
}

// Defined here because the header only forward-declares Report and Query, and the unique_ptr
// members need the complete types to delete them.
TFClientLogRep::~TFClientLogRep() = default;

// Reads the current record of QRep and gives an empty text when the query is closed or has no
// rows.
QString TFClientLogRep::Subject() const {
    if (!QRep->Active() || QRep->IsEmpty()) return {};
    return Subject(QRep->FieldByName(QStringLiteral("Onderwerp")).AsString(), QRep->FieldByName(QStringLiteral("Ident")).AsInteger());
}

// For product 3, subject "Intake" with two results A and B gives three lines: "Onderwerp: Intake",
// "- A" and "- B". For other products the subject is returned unchanged.
QString TFClientLogRep::Subject(const QString& onderwerp, int Ident) const {
    QStringList lines;
    if (!onderwerp.isEmpty()) lines << (Prod == 3 ? QStringLiteral("Onderwerp: ") + onderwerp : onderwerp);
    if (Prod == 3 && QAct->Active()) {
        const int logCol = QAct->FieldIndex(QStringLiteral("Log_Id"));
        const int omsCol = QAct->FieldIndex(QStringLiteral("Oms"));
        // QAct holds the results of all the client's registrations, also those outside the period,
        // so each one is matched on its Log_Id.
        for (int r = 0; r < QAct->VisibleRowCount(); ++r)
            if (QAct->CellValue(r, logCol).toInt() == Ident)
                lines << QStringLiteral("- ") + QAct->CellValue(r, omsCol).toString();
    }
    return lines.join(QLatin1Char('\n'));
}

double TFClientLogRep::BudgetUren() const {
    // The query is opened for products 1 and 2 only; for the others the budget is 0.
    if (!QIndHist->Active()) return 0;
    double sum = 0;
    const int b = QIndHist->FieldIndex(QStringLiteral("BeginDate"));
    const int e = QIndHist->FieldIndex(QStringLiteral("EndDate"));
    const int u = QIndHist->FieldIndex(QStringLiteral("BudgetUren"));
    for (int w = 0; w < Weeks; ++w) {
        // Each week is judged by its first day, counted from DateVan. An indication of 3 hours
        // that begins on the fourth day of a two-week period misses week one and counts in week
        // two, which gives 3.
        const QDate day = DateVan.addDays(7 * w);
        double week = 0;
        // Both end dates belong to the indication, and indications that overlap on this day are
        // added together.
        for (int r = 0; r < QIndHist->VisibleRowCount(); ++r)
            if (QIndHist->CellValue(r, b).toDate() <= day && QIndHist->CellValue(r, e).toDate() >= day)
                week += QIndHist->CellValue(r, u).toDouble();
        // TruncEuro works on the sum of each week and not on the grand total; moving it out of the
        // loop could change the result.
        sum += TFCvsComProc::TruncEuro(week);
    }
    return sum;
}

// The members are overwritten before the queries run, so after a false result they already
// describe the new request and the report should not be printed.
bool TFClientLogRep::Build(int Client, int Source, int Product, const QDate& VanDate, const QDate& TotDate, bool Text) {
    if (!FData || Product < 0 || Product > 7) return false;
    ClientId = Client;
    SourceId = Source;
    Prod = Product;
    LogText = Text;
    DateVan = VanDate;
    DateTot = TotDate;
    Weeks = TFWMOLogRep::Weeks(VanDate, TotDate);
    // Clears the signature of an earlier report, so that it cannot appear under other hours.
    Signed = false;
    Sign = QImage();
    clName.clear();
    clIdent = 0;
    for (db::Query* q : {QRep, QIndHist, QAct}) q->SetConnection(&FData->DBConnection);
    // A table name cannot be bound as a parameter, so it is put into the statement text; it comes
    // from the checked product number.
    const QString table = TFCvsComProc::ProdToDBase(Product);
    const bool client = ClientId != 0;
    QString sql = QStringLiteral(
        "select mw.Ident as mwIdent, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') as longname, "
        "lb.Ident, lb.Client_Id, lb.Medw_Id, lb.Datum, lb.Onderwerp, lb.Tijd, lb.Week, lb.Uren, lb.Gedeclareerd, "
        "lb.Beschrijving, lb.Product, lb.Vertrouwelijk ");
    // The name and address columns exist only in the client form of the statement. Code that reads
    // them must test for a client first, as f does below.
    sql += client ? QStringLiteral(", cl.Ident as clIdent, Replace(CONCAT_WS(', ', cl.AchterNaam, cl.AchterNaamTV, "
                                   "cl.Roepnaam), ', ,', ',') as clName, cl.StraatNaam, cl.HuisNr, cl.HuisNrToev, "
                                   "cl.Postcode, cl.Woonplaats ")
                  : QStringLiteral(", 0 as clIdent ");
    if (HasService(Product)) sql += QStringLiteral(", zp.Ident as zpIdent, zp.Client_Id as zpClient_Id, zp.Status ");
    sql += QStringLiteral("from logboek lb join medewerkers mw on mw.Ident=lb.Medw_Id ");
    if (client) sql += QStringLiteral("join clienten cl on cl.Ident=lb.Client_Id ");
    // Joins on cl.Ident, and cl is present only with a client, so products 1 and 2 need a ClientId
    // other than 0. As an inner join it also drops all registrations when the client has no row in
    // the service table.
    if (HasService(Product)) sql += QStringLiteral("join %1 zp on zp.Client_Id=cl.Ident ").arg(table);
    // Both dates are included. For a project's general hours ClientId is 0, which selects the
    // registrations without a client.
    sql += QStringLiteral("where lb.Datum>=:B and lb.Datum<=:E and lb.Product=:P and lb.Client_Id=:C ");
    // Only product 4 is narrowed to one source, the project; this holds for a client's hours as
    // well as for the general ones.
    if (Product == 4) sql += QStringLiteral("and lb.Source_Id=:S ");
    sql += QStringLiteral("order by lb.Datum, lb.Ident");
    // One list serves all three statements, although S occurs only in the product 4 text; each
    // statement goes through logboek::Named together with this list.
    const db::Params p{{QStringLiteral("B"), VanDate}, {QStringLiteral("E"), TotDate}, {QStringLiteral("P"), Product},
                       {QStringLiteral("C"), ClientId}, {QStringLiteral("S"), SourceId}};
    // SetSQL is false for an empty result too: only a query that did not open fails the report.
    FData->SetSQL(*QRep, sql, logboek::Named(sql, p));
    if (!QRep->Active()) return false;
    // Selects the indications that overlap the period, leaving out one that begins on its last
    // day. BudgetUren then decides per week which of them count.
    const QString ind = QStringLiteral(
        "select ind.Ident, ind.Client_Id, ind.BeginDate, ind.EndDate, ind.BudgetUren, ind.ProdCode, ind.ToewijzingNummer, "
        "ind.UrenBB, ind.O_Ident, ind.BB_Ident, ind.Ondersteuning, ind.Bandbreedte from indhistory ind where ind.Deleted=0 "
        "and ind.Budget=0 and ind.Client_Id=:C and ind.ZinPGB=:P and ind.EndDate>=:B and ind.BeginDate<:E "
        "order by ind.BeginDate");
    if (HasService(Product)) {
        FData->SetSQL(*QIndHist, ind, logboek::Named(ind, p));
        if (!QIndHist->Active()) return false;
    }
    // The first half takes descriptions from uwv_resultaat, the second takes the item text of rows
    // whose Source_Id is 0. Those get nr 1000, so they sort after results with a lower number.
    const QString act = QStringLiteral(
        "select res.Oms, lr.Log_Id, res.nr from uwv_log_res lr left join uwv_res ur on lr.Res_Id=ur.Ident "
        "left join uwv_resultaat res on ur.Source_Id=res.Ident where lr.Client_Id=:C and ur.Source_Id<>0 "
        "union select ur.Item as Oms, lr.Log_Id, 1000 as nr from uwv_log_res lr left join uwv_res ur on lr.Res_Id=ur.Ident "
        "where lr.Client_Id=:C and ur.Source_Id=0 order by nr, Oms");
    if (Product == 3) {
        FData->SetSQL(*QAct, act, logboek::Named(act, p));
        if (!QAct->Active()) return false;
    }

    const QString title = TFCvsComProc::ProductToStr(Product) + QStringLiteral("-Urenregistratie");
    Report& r = *report_;
    r.SetTitle(title);
    auto set = [&](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    set("QRTitle", title);
    set("QRPeriode", QStringLiteral("van ") + ClientLogRepDmy(VanDate) + QStringLiteral(" t/m ") + ClientLogRepDmy(TotDate));
    set("QRHOnderwerp", Product == 3 ? QStringLiteral("Onderwerp / Hoofdactiviteiten") : QStringLiteral("Onderwerp"));
    const bool rows = !QRep->IsEmpty();
    // Gives an empty text when there is no row or no client, so the header can be composed without
    // reading a missing record or column.
    auto f = [&](const char* name) { return rows && client ? QRep->FieldByName(QLatin1String(name)).AsString() : QString(); };
    if (client) {
        clName = f("clName");
        // The key comes from the first registration. A client without registrations in the period
        // keeps clIdent 0, and then neither signing nor filing is offered.
        clIdent = rows ? QRep->FieldByName(QStringLiteral("clIdent")).AsInteger() : 0;
    }
    if (client || Product != 4) {
        QString huisNr = f("HuisNr");
        // Number 12 with addition "a" becomes "12-a"; without an addition there is no dash.
        if (!f("HuisNrToev").isEmpty()) huisNr += QStringLiteral("-") + f("HuisNrToev");
        set("QRClient", QStringLiteral("Client: ") + clName + QLatin1Char(' ') +
                            TFCvsComProc::MakeSpaceString(1, f("StraatNaam"), huisNr, QString()).trimmed() +
                            QLatin1Char(' ') + f("Postcode") + QLatin1Char(' ') + f("Woonplaats"));
    } else {
        // Product 4 without a client has no address to show, so the header names the project
        // instead, or "---" when it is not found.
        db::Query q(&FData->DBConnection);
        const bool found = FData->SetSQL(q, QStringLiteral("select Ident, Naam from ppt where Ident=:S"),
                                         {{QStringLiteral("S"), SourceId}}) &&
                           !q.IsEmpty();
        set("QRClient", found ? QStringLiteral("Project: ") + q.FieldByName(QStringLiteral("Naam")).AsString() +
                                    QStringLiteral(" (Algemeen)")
                              : QStringLiteral("---"));
    }
    set("QRFooter", FSettings ? FSettings->Footer() : QString());
    return true;
}

// Runs at the start of each preview and first drops the previous signature. The version with texts
// is never signed, and neither is a report without client or rows.
void TFClientLogRep::AskSignature() {
    Signed = false;
    Sign = QImage();
    if (LogText || clIdent == 0 || !QRep->Active() || QRep->IsEmpty()) return;
    SignedBy = clName;
    Signed = reportfile::AskClientSignature(clName, Sign);
}

QString TFClientLogRep::PdfName() const { return reportfile::HoursReportPdfName(clName, DateVan, DateTot); }

// Keeps the key of the filed document in StoredIdent; 0 means that nothing was filed.
bool TFClientLogRep::Store() {
    StoredIdent = reportfile::StoreClientPdf(*report_, PdfName(), clIdent, Prod, QStringLiteral("TFClientLogRep"));
    return StoredIdent != 0;
}

void TFClientLogRep::Print(int Client, int Source, int Product, const QDate& VanDate, const QDate& TotDate, bool Text) {
    // Reset before the product check, so a caller reads a key here only when this call filed the
    // report.
    StoredIdent = 0;
    if (Product < 0 || Product > 7) return;
    // The closures use the arguments by reference and the open queries, so showing and filing must
    // be finished when GuardedPrint returns.
    repform::GuardedPrint(
        QStringLiteral("TFClientLogRep.Print"), *report_,
        [&] {
            return Build(Client, Source, Product, VanDate, TotDate, Text) ? repform::Outcome::Show : repform::Outcome::NotMade;
        },
        repform::NotPrinted(), nullptr,
        [&] {
            // A report without client has no dossier to be filed in.
            if (clIdent != 0 && FMess->Message(QStringLiteral("Urenregistratie-rapportage opslaan in orvat?"), 3, 1) == 6) Store();
        });
    // Build opens QIndHist and QAct for certain products only, while BudgetUren and Subject just
    // test whether they are open. Closing all three keeps rows of this report out of the next one.
    for (db::Query* q : {QRep, QIndHist, QAct}) q->Close();
}
