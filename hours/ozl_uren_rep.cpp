// TFWMOLogRep: the OZL/OMD hours report on the report engine.
#include "hours/ozl_uren_rep.h"

#include "hours/report_file.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>
#include <exception>

using namespace report;

namespace {

// Lays out and fills a printed list of one client's registrations with totals, a budget comparison
// and an optional signature. The constructor fixes the bands once and hangs handlers on them;
// Build then runs the two queries and sets the heading texts, after which the engine calls the
// handlers row by row. The detail handler adds each row to running sums that the summary and
// budget bands read afterwards, so the bands depend on that order. Print ties the steps together,
// and offers to file the result as a PDF before it closes the queries.
const Font kOzlUrenRepPlain{QStringLiteral("Arial"), 9};
const Font kOzlUrenRepBold{QStringLiteral("Arial"), 9, true};
const Font kOzlUrenRepTitle{QStringLiteral("Arial"), 14, true};
const QString kNum = QStringLiteral("#,##0.00");

// Positions and widths are in the report's units across a body 190 wide. An empty head2 means a
// heading of one line, and right aligns both the heading and the value.
struct OzlUrenRepColumn {
    const char* head1;
    const char* head2;
    double left, width;
    bool right;
};
// The order is shared with other tables: kDetail uses the same index, and kTotals starts at the
// fourth column here. Moving, adding or removing a column means changing those arrays and the
// offset in the summary band as well.
const OzlUrenRepColumn kCols[] = {
    {"Datum", "", 0, 20, false},        {"Medewerker", "", 21, 35, false}, {"Onderwerp", "", 57, 55, false},
    {"Reis-", "uren", 113, 15, true},   {"Dir.", "uren", 129, 15, true},   {"Indir.", "uren", 145, 15, true},
    {"Uren", "", 161, 14, true},        {"Gedecl.", "uren", 176, 14, true},
};
const char* const kDetail[] = {"QRDatum", "QRMedw", "QROnderwerp", "QRReis", "QRDir", "QRIndir", "QRUren", "QRDecl"};
// These names match kCols[3] to kCols[7] and the order of the values array in the summary handler.
const char* const kTotals[] = {"QRTotReis", "QRTotDir", "QRTotIndir", "QRTotUren", "QRTotDecl"};

QString OzlUrenRepNum(double v) { return ui::FormatFloat(kNum, v); }
QString OzlUrenRepDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }

}  // namespace

// Builds the bands once; their captions are filled later through the item names, so a name changed
// here must change in the handlers and in Build too. The handlers capture this, which holds
// because the object owns the report they hang on.
TFWMOLogRep::TFWMOLogRep()
    : report_(std::make_unique<Report>()), qLog_(std::make_unique<db::Query>()), qInd_(std::make_unique<db::Query>()) {
    // QLog and QInd only point at queries owned by the unique_ptr members, so callers must not
    // delete them.
    QLog = qLog_.get();
    QInd = qInd_.get();
    Report& r = *report_;
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kOzlUrenRepPlain);
    r.SetDataSet(QLog);
    // A period without registrations still gives a report, with headings, zero totals and the
    // budget.
    r.SetPrintIfEmpty(true);

    Band& header = r.AddBand(BandType::PageHeader, 34, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 0, 120, 8}, QString(), QStringLiteral("QRTitle")).SetFont(kOzlUrenRepTitle);
    header.AddSysData({150, 1, 40, 5}, SysDataKind::PageOfPages, QStringLiteral("Pagina "), QStringLiteral("QRPagina"))
        .SetAlignment(Qt::AlignRight);
    header.AddLabel({0, 10, 20, 5}, QStringLiteral("Periode:"), QStringLiteral("QRLPeriode")).SetFont(kOzlUrenRepBold);
    header.AddLabel({21, 10, 150, 5}, QString(), QStringLiteral("QRPeriode"));
    header.AddLabel({0, 16, 190, 5}, QString(), QStringLiteral("QRClient"));
    for (int i = 0; i < int(std::size(kCols)); ++i) {
        const OzlUrenRepColumn& c = kCols[i];
        Label& a = header.AddLabel({c.left, 23, c.width, 5}, QString::fromUtf8(c.head1), QStringLiteral("QRH%1a").arg(i));
        a.SetFont(kOzlUrenRepBold);
        if (c.right) a.SetAlignment(Qt::AlignRight);
        if (*c.head2) {
            Label& b = header.AddLabel({c.left, 27, c.width, 5}, QString::fromUtf8(c.head2), QStringLiteral("QRH%1b").arg(i));
            b.SetFont(kOzlUrenRepBold);
            if (c.right) b.SetAlignment(Qt::AlignRight);
        }
    }
    header.AddHorizontalLine(0, 33, 190);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    for (int i = 0; i < int(std::size(kCols)); ++i) {
        Label& l = detail.AddLabel({kCols[i].left, 0, kCols[i].width, 5}, QString(), QLatin1String(kDetail[i]));
        if (kCols[i].right) l.SetAlignment(Qt::AlignRight);
    }
    // Runs before each detail row prints and does two jobs: it fills the labels from the current
    // row and adds the row's hours to the totals. A row that passed here twice in one run would
    // count twice.
    detail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        set("QRDatum", OzlUrenRepDmy(row.Value(QStringLiteral("Datum")).toDate()));
        set("QRMedw", row.AsString(QStringLiteral("longname")));
        set("QROnderwerp", row.AsString(QStringLiteral("Onderwerp")));
        const double reis = row.AsFloat(QStringLiteral("ReisUren"));
        const double dir = row.AsFloat(QStringLiteral("DirecteUren"));
        const double indir = row.AsFloat(QStringLiteral("IndirecteUren"));
        const double uren = row.AsFloat(QStringLiteral("Uren"));
        set("QRReis", OzlUrenRepNum(reis));
        set("QRDir", OzlUrenRepNum(dir));
        set("QRIndir", OzlUrenRepNum(indir));
        set("QRUren", OzlUrenRepNum(uren));
        reis_ += reis;
        dir_ += dir;
        indir_ += indir;
        uren_ += uren;
        Label& decl = band.ItemAs<Label>(QStringLiteral("QRDecl"));
        // Only a declared row shows an amount and adds to decl_; any other row shows dashes, so
        // the total of this column covers declared rows alone.
        if (row.AsInteger(QStringLiteral("Gedeclareerd")) == 1) {
            const double d = row.AsFloat(QStringLiteral("Declared"));
            decl.SetCaption(OzlUrenRepNum(d));
            // Bold marks a declared amount that differs from ToDeclare by more than 0.01: 2.00
            // against 2.50 is bold, 2.00 against 2.005 is plain. The font is set for each row
            // because the same label serves them all, and bold would otherwise carry over to the
            // next row.
            decl.SetFont(std::abs(d - row.AsFloat(QStringLiteral("ToDeclare"))) > 0.01 ? kOzlUrenRepBold : kOzlUrenRepPlain);
            decl_ += d;
        } else {
            decl.SetCaption(QStringLiteral("---"));
            decl.SetFont(kOzlUrenRepPlain);
        }
    };
    // The closing line belongs to this child band, so it appears only under rows whose text band
    // prints.
    Band& text = r.AddChild(detail, 6, QStringLiteral("ChildText"));
    text.AddMemo({21, 0, 169, 5}, QString(), QStringLiteral("QRText"));
    text.AddHorizontalLine(0, 5.5, 190);
    text.BeforePrint = [this](Band& band, bool& print) {
        const RowRef row = band.Owner().CurrentRow();
        const QString t = row.AsString(QStringLiteral("Beschrijving"));
        // The test looks at the real text, so a confidential row without a description prints no
        // band and no notice either.
        print = logText_ && !t.isEmpty();
        // A confidential text never prints, whoever prints the report.
        band.ItemAs<Memo>(QStringLiteral("QRText"))
            .SetText(row.AsInteger(QStringLiteral("Vertrouwelijk")) != 0 ? QStringLiteral("--- Deze informatie is vertrouwelijk ---") : t);
    };

    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddHorizontalLine(113, 0.5, 77);
    summary.AddLabel({57, 2, 55, 5}, QStringLiteral("Totaal aantal uren inzet:"), QStringLiteral("QRLTotaal")).SetFont(kOzlUrenRepBold);
    for (int i = 0; i < 5; ++i) {
        // The offset of 3 skips date, employee and subject: total 0 comes under the travel column
        // at 113, total 4 under the declared column at 176.
        const OzlUrenRepColumn& c = kCols[i + 3];
        summary.AddLabel({c.left, 2, c.width, 5}, QString(), QLatin1String(kTotals[i])).SetAlignment(Qt::AlignRight);
    }
    summary.BeforePrint = [this](Band& band, bool&) {
        const double values[] = {reis_, dir_, indir_, uren_, decl_};
        for (int i = 0; i < 5; ++i) band.ItemAs<Label>(QLatin1String(kTotals[i])).SetCaption(OzlUrenRepNum(values[i]));
    };
    // The bands after the list form a chain, summary, budget and signature, each a child of the
    // one before, so they follow the last row in that order.
    Band& budget = r.AddChild(summary, 12, QStringLiteral("ChildBudget"));
    budget.AddLabel({57, 0, 55, 5}, QStringLiteral("Uren budget:"), QStringLiteral("QRLBudget")).SetFont(kOzlUrenRepBold);
    budget.AddLabel({161, 0, 14, 5}, QString(), QStringLiteral("QRBudget")).SetAlignment(Qt::AlignRight);
    budget.AddLabel({57, 6, 100, 5}, QStringLiteral("Uren verschil (inzet-budget):"), QStringLiteral("QRLVerschil")).SetFont(kOzlUrenRepBold);
    budget.AddLabel({161, 6, 14, 5}, QString(), QStringLiteral("QRVerschil")).SetAlignment(Qt::AlignRight);
    budget.BeforePrint = [this](Band& band, bool&) {
        const double b = BudgetUren();
        band.ItemAs<Label>(QStringLiteral("QRBudget")).SetCaption(OzlUrenRepNum(b));
        // All hours spent count here, travel and indirect time included, not the declared ones.
        // With 12.5 hours against a budget of 10 it shows 2.50; a negative figure means budget is
        // left.
        band.ItemAs<Label>(QStringLiteral("QRVerschil")).SetCaption(OzlUrenRepNum(uren_ - b));
    };
    Band& sign = r.AddChild(budget, 40, QStringLiteral("ChildSign"));
    sign.AddLabel({0, 2, 100, 5}, QStringLiteral("Tekenen voor gezien en akkoord"), QStringLiteral("QRLSign")).SetFont(kOzlUrenRepBold);
    sign.AddLabel({0, 8, 100, 5}, QString(), QStringLiteral("QRSignedBy"));
    sign.AddLabel({0, 14, 100, 5}, QString(), QStringLiteral("QRSignDate"));
    sign.AddPicture({0, 20, 60, 18}, QImage(), QStringLiteral("QRSignImage")).SetStretch(true);
    sign.BeforePrint = [this](Band& band, bool& print) {
        // Build clears Signed and AskSignature sets it, so the band is left out unless a signature
        // was given.
        print = Signed;
        band.ItemAs<Label>(QStringLiteral("QRSignedBy")).SetCaption(SignedBy);
        band.ItemAs<Label>(QStringLiteral("QRSignDate")).SetCaption(QStringLiteral("Datum: ") + OzlUrenRepDmy(QDate::currentDate()));
        band.ItemAs<Picture>(QStringLiteral("QRSignImage")).SetImage(Sign);
    };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 150, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({150, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatumPrint"))
        .SetAlignment(Qt::AlignRight);

    // The sums live in the object and not in the engine, so they must restart at zero for each
    // run; otherwise a second run would print the hours of both.
    r.BeforePrint = [this](Report&) { reis_ = dir_ = indir_ = uren_ = decl_ = 0; };
    r.OnPreviewStart = [this](Document&) { AskSignature(); };
}

// Defined here because the header only forward-declares Report and Query, and unique_ptr needs the
// complete types to delete them.
TFWMOLogRep::~TFWMOLogRep() = default;

// Dates 30 days apart give 4 weeks and the two days left over are dropped. Equal or reversed dates
// give 0, and so a budget of 0.
int TFWMOLogRep::Weeks(const QDate& VanDate, const QDate& TotDate) {
    const qint64 days = VanDate.daysTo(TotDate);
    return days > 0 ? int(days / 7) : 0;
}

// Steps through the period in weeks counted from van_, not from Monday, and for each first day
// adds the weekly budgets of the indications that cover it, both end dates included. An indication
// starting on the third day of a four-week period thus counts for three weeks. It needs Build to
// have set the dates and opened QInd; once that is closed the result is 0.
double TFWMOLogRep::BudgetUren() const {
    double sum = 0;
    if (!QInd->Active()) return 0;
    const int weeks = Weeks(van_, tot_);
    for (int w = 0; w < weeks; ++w) {
        const QDate day = van_.addDays(7 * w);
        double week = 0;
        for (int r = 0; r < QInd->VisibleRowCount(); ++r) {
            const QDate b = QInd->CellValue(r, QInd->FieldIndex(QStringLiteral("BeginDate"))).toDate();
            const QDate e = QInd->CellValue(r, QInd->FieldIndex(QStringLiteral("EndDate"))).toDate();
            if (b <= day && e >= day) week += QInd->CellValue(r, QInd->FieldIndex(QStringLiteral("BudgetUren"))).toDouble();
        }
        // TruncEuro is applied to each week's sum and not to the total, so the remainders of
        // separate weeks are not added together.
        sum += TFCvsComProc::TruncEuro(week);
    }
    return sum;
}

// Must succeed before anything prints: it sets the period, the text choice and the client fields
// that the handlers, the signature and the file name use. It returns at the first failing query,
// and the captions are then still those of an earlier build.
bool TFWMOLogRep::Build(int ClientId, int Product, const QDate& VanDate, const QDate& TotDate, bool LogText) {
    if (!FData) return false;
    product_ = Product;
    logText_ = LogText;
    van_ = VanDate;
    tot_ = TotDate;
    // Cleared on every build, so that a signature given for one report can't turn up on the next.
    Signed = false;
    Sign = QImage();
    QLog->SetConnection(&FData->DBConnection);
    QInd->SetConnection(&FData->DBConnection);
    const db::Params p{{QStringLiteral("C"), ClientId},
                       {QStringLiteral("P"), Product},
                       {QStringLiteral("B"), VanDate},
                       {QStringLiteral("E"), TotDate}};
    // Ident as second sort key keeps registrations of the same day in a fixed order. CONCAT_WS
    // skips nulls, so nullif drops an empty AchterNaamTV together with its separator. The client
    // is left joined, so a registration stays in the list when its client row is not found, while
    // the join on medewerkers does require a match.
    if (!FData->SetSQL(
            *QLog,
            QStringLiteral(
                "select w.*, (w.ReisUren + w.DirecteUren + w.IndirecteUren) as Uren, cl.Ident as clIdent, "
                "Replace(CONCAT_WS(', ', cl.AchterNaam, nullif(cl.AchterNaamTV, ''), cl.Roepnaam), ', , ', ', ') as clName, "
                "cl.StraatNaam, cl.HuisNr, cl.HuisNrToev, cl.Postcode, cl.Woonplaats, mw.Ident as mwIdent, "
                "Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') as longname "
                "from weeklogboek w join medewerkers mw on mw.Ident=w.Medw_Id left join clienten cl on cl.Ident=w.Client_Id "
                "where w.Client_Id=:C and w.Product=:P and w.Datum>=:B and w.Datum<=:E order by w.Datum, w.Ident"),
            p))
        return false;
    // Takes every indication that overlaps the period, even partly; BudgetUren then decides week
    // by week which of them count.
    if (!FData->SetSQL(*QInd,
                       QStringLiteral("select i.ident, i.Client_Id, i.BeginDate, i.EndDate, i.BudgetUren, i.Eh, i.ProdCode, "
                                      "i.ToewijzingNummer from indhistory i where i.Client_Id=:C and i.ZinPGB=:P and "
                                      "i.Deleted=0 and i.Budget=0 and i.EndDate>=:B and i.BeginDate<:E order by i.BeginDate"),
                       p))
        return false;
    const QString title = Product == 0 ? QStringLiteral("OZL-Urenregistratie") : QStringLiteral("OMD-Urenregistratie");
    Report& r = *report_;
    r.SetTitle(title);
    auto set = [&](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    set("QRTitle", title);
    set("QRPeriode", QStringLiteral("van ") + OzlUrenRepDmy(VanDate) + QStringLiteral(" t/m ") + OzlUrenRepDmy(TotDate));
    // Name, number and address come from the first registration, as there is no separate client
    // query. Without rows they are empty and clIdent is 0, which also keeps AskSignature from
    // asking.
    const bool rows = !QLog->IsEmpty();
    auto f = [&](const char* name) { return rows ? QLog->FieldByName(QLatin1String(name)).AsString() : QString(); };
    clName = f("clName");
    clIdent = rows ? QLog->FieldByName(QStringLiteral("clIdent")).AsInteger() : 0;
    QString huisNr = f("HuisNr");
    // The addition is joined with a dash, 12 and A becoming 12-A; without one no dash appears.
    if (!f("HuisNrToev").isEmpty()) huisNr += QStringLiteral("-") + f("HuisNrToev");
    set("QRClient", QStringLiteral("Client: ") + clName + QLatin1Char(' ') +
                        TFCvsComProc::MakeSpaceString(1, f("StraatNaam"), huisNr, QString()).trimmed() + QLatin1Char(' ') +
                        f("Postcode") + QLatin1Char(' ') + f("Woonplaats"));
    set("QRFooter", FSettings ? FSettings->Footer() : QString());
    return true;
}

void TFWMOLogRep::AskSignature() {
    Signed = false;
    Sign = QImage();
    // Only the version without texts is offered for signing, and only when there are registrations
    // of a known client.
    if (logText_ || clIdent == 0 || !QLog->Active() || QLog->IsEmpty()) return;
    SignedBy = clName;
    Signed = reportfile::AskClientSignature(clName, Sign);
}

// Uses the name and dates kept by Build, so it gives a useful path only after that.
QString TFWMOLogRep::PdfName() const { return reportfile::HoursReportPdfName(clName, van_, tot_); }

bool TFWMOLogRep::Store() {
    StoredIdent = reportfile::StoreClientPdf(*report_, PdfName(), clIdent, product_, QStringLiteral("TFWMOLogRep"));
    return StoredIdent != 0;
}

// The time of day is dropped from both limits, so the queries compare whole dates.
void TFWMOLogRep::Print(int ClientId, int Product, const QDateTime& VanDate, const QDateTime& TotDate, bool LogText) {
    // Reset first, so that a print that is cancelled, fails or is not filed doesn't leave the
    // number of an earlier document.
    StoredIdent = 0;
    repform::GuardedPrint(
        QStringLiteral("TFWMOLogRep.Print"), *report_,
        [&] {
            return Build(ClientId, Product, VanDate.date(), TotDate.date(), LogText) ? repform::Outcome::Show
                                                                                     : repform::Outcome::NotMade;
        },
        repform::NotPrinted(), nullptr,
        [&] {
            // The value 6 is the Yes answer; with any other answer nothing is stored and
            // StoredIdent stays 0.
            if (FMess->Message(QStringLiteral("Urenregistratie-rapportage opslaan in orvat?"), 3, 1) == 6) Store();
        });
    // Closed only after printing and filing are done, because the band handlers read rows from
    // both queries while the report is made.
    QLog->Close();
    QInd->Close();
}
