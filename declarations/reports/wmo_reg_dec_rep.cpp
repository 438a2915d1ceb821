// TFWMORegDecRep: registrations and declarations of an indication, previewed as one document.
#include "declarations/reports/wmo_reg_dec_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

namespace {

using namespace report;

// Prints one indication as two reports in a row, its registered hours and its declared lines, and
// sets each total against the indication's bundle in minutes. The constructor makes the layouts
// and handlers. Build reads the indication's row, fills the members the handlers use (IndId,
// ClientId, K and the two time flags) and opens the queries, so it must come before printing. The
// handlers add up the rows and the summaries hand the totals to FillBundle. Labels are found by
// name, mostly with the prefix Reg or Decl, so the code that makes a label and the code that fills
// it must spell it alike.
const Font kWmoRegDecRepPlain{QStringLiteral("Arial"), 9};
const Font kWmoRegDecRepBold{QStringLiteral("Arial"), 9, true};
const Font kWmoRegDecRepTitle{QStringLiteral("Arial"), 12, true};
const QString kWmoRegDecRepNum = QStringLiteral("#,##0.00");
constexpr double kWmoRegDecRepWidth = 180;

QString Num(double v) { return ui::FormatFloat(kWmoRegDecRepNum, v); }

// A column caption of two lines.
void Caption(Band& band, double left, double width, const char* line1, const char* line2, bool right, const QString& name) {
    // The lines sit at 1.0 and 5.5 from the top, and their labels get the name followed by 0 or 1.
    // An empty second line still makes a label.
    for (int i = 0; i < 2; ++i) {
        Label& l = band.AddLabel({left, 1.0 + 4.5 * i, width, 4.5}, QString::fromUtf8(i == 0 ? line1 : line2),
                                 name + QString::number(i));
        l.SetFont(kWmoRegDecRepBold);
        if (right) l.SetAlignment(Qt::AlignRight);
    }
}

// Makes an empty label that a BeforePrint handler fills later through its name. The reference is
// returned so that the caller can set the font of a total.
Label& Value(Band& band, double left, double width, const QString& name, bool right = true) {
    Label& l = band.AddLabel({left, 0, width, 5}, QString(), name);
    if (right) l.SetAlignment(Qt::AlignRight);
    return l;
}

// Page header with the report's name and the indication's heading line.
void Header(Report& r, const QString& name, const QString& prefix) {
    // The prefix keeps the names of the two reports apart. Build looks up the Heading label made
    // here, and the Footer label made below, to set their texts.
    Band& header = r.AddBand(BandType::PageHeader, 16, prefix + QStringLiteral("PageHeader"));
    header.AddLabel({0, 0, 130, 7}, name, prefix + QStringLiteral("Title")).SetFont(kWmoRegDecRepTitle);
    header.AddSysData({140, 1, 40, 5}, SysDataKind::PageOfPages, QStringLiteral("Pagina "), prefix + QStringLiteral("Pagina"));
    header.AddLabel({0, 9, kWmoRegDecRepWidth, 5}, QString(), prefix + QStringLiteral("Heading"));
}

void Footer(Report& r, const QString& prefix) {
    Band& footer = r.AddBand(BandType::PageFooter, 8, prefix + QStringLiteral("PageFooter"));
    footer.AddLabel({0, 1, 120, 5}, QString(), prefix + QStringLiteral("Footer"));
    footer.AddSysData({140, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), prefix + QStringLiteral("Datum"));
}

// The bundle line under a summary: bundle, counted amount and difference, in minutes and hours.
void BundleBand(Report& r, Band& summary, const QString& prefix, const char* countCaption) {
    // The child band follows the summary it is added to and has no handler of its own; the
    // summary's BeforePrint fills it through FillBundle.
    Band& child = r.AddChild(summary, 20, prefix + QStringLiteral("Bundel"));
    const char* const captions[] = {"Indicatie bundel:", countCaption, "Verschil:"};
    // These parts return in FillBundle: prefix, one of these names and then Min or Uren, as in
    // RegVerschilUren. A name changed here must be changed there too.
    const char* const names[] = {"K", "Aantal", "Verschil"};
    child.AddLabel({70, 1, 30, 5}, QStringLiteral("minuten"), prefix + QStringLiteral("LMin")).SetAlignment(Qt::AlignRight);
    child.AddLabel({105, 1, 30, 5}, QStringLiteral("uren"), prefix + QStringLiteral("LUren")).SetAlignment(Qt::AlignRight);
    for (int i = 0; i < 3; ++i) {
        const double top = 6.0 + 4.5 * i;
        child.AddLabel({0, top, 60, 4.5}, QString::fromUtf8(captions[i]), prefix + QStringLiteral("L") + QLatin1String(names[i]))
            .SetFont(kWmoRegDecRepBold);
        child.AddLabel({70, top, 30, 4.5}, QString(), prefix + QLatin1String(names[i]) + QStringLiteral("Min"))
            .SetAlignment(Qt::AlignRight);
        child.AddLabel({105, top, 30, 4.5}, QString(), prefix + QLatin1String(names[i]) + QStringLiteral("Uren"))
            .SetAlignment(Qt::AlignRight);
    }
}

// Both amounts come in as minutes and are divided by 60 for the hours column. A bundle of 600 with
// 450 counted gives 150 minutes, and 10, 7.5 and 2.5 hours. The difference is bundle minus
// counted, so it turns negative once more is counted than the bundle holds.
void FillBundle(Report& r, const QString& prefix, double k, double counted) {
    auto set = [&](const char* name, const char* unit, double v) {
        r.ItemAs<Label>(prefix + QLatin1String(name) + QLatin1String(unit)).SetCaption(Num(v));
    };
    set("K", "Min", k);
    set("Aantal", "Min", counted);
    set("Verschil", "Min", k - counted);
    set("K", "Uren", k / 60);
    set("Aantal", "Uren", counted / 60);
    set("Verschil", "Uren", (k - counted) / 60);
}

// EhToHours does the conversion from the unit, so the bundle and the declared lines are brought to
// minutes in the same way.
double ToMinutes(int Eh, double Aantal) { return TFObj_WMO::EhToHours(Eh, Aantal) * 60; }

}  // namespace

double TFWMORegDecRep::Bundel(int Frequentie, int Eh, double Aantal, double BudgetUren, const QDate& Begin,
                              const QDate& End) {
    // With Frequentie 6, Aantal is the amount for the whole indication and the dates play no part.
    // Any other value takes BudgetUren as an amount per week, converted through the same unit Eh.
    if (Frequentie == 6) return ToMinutes(Eh, Aantal);
    // Both dates are days of the indication.
    const double weeks = End < Begin ? 0 : static_cast<double>(Begin.daysTo(End) + 1) / 7;
    // From 1 to 28 January is 27 days apart, plus 1 is 28, so 4 weeks; a BudgetUren worth 120
    // minutes then gives 480. Part weeks count in proportion, and an end before the begin gives 0.
    return weeks * ToMinutes(Eh, BudgetUren);
}

TFWMORegDecRep::TFWMORegDecRep()
    : composite_(std::make_unique<CompositeReport>()),
      regRep_(std::make_unique<Report>()),
      declRep_(std::make_unique<Report>()),
      qReg_(std::make_unique<db::Query>()),
      qDecl_(std::make_unique<db::Query>()),
      qSum_(std::make_unique<db::Query>()) {
    // Plain pointers to queries that the unique_ptr members own, so they must not be deleted. They
    // are set first because the reports take them as data sets further down.
    QReg = qReg_.get();
    QDecl = qDecl_.get();

    // Registrations ("Logboekregistratie overzicht").
    Report& reg = *regRep_;
    reg.SetOrientation(QPageLayout::Portrait);
    reg.SetMargins(15, 10, 15, 10);
    reg.SetDefaultFont(kWmoRegDecRepPlain);
    reg.SetDataSet(QReg);
    // An indication without registrations still gets its page, with zero totals and the full
    // bundle as difference.
    reg.SetPrintIfEmpty(true);
    Header(reg, QStringLiteral("Logboekregistratie overzicht"), QStringLiteral("Reg"));
    Band& regCols = reg.AddBand(BandType::ColumnHeader, 11, QStringLiteral("RegColumns"));
    Caption(regCols, 0, 60, "Medewerker", "", false, QStringLiteral("RegCMedw"));
    Caption(regCols, 62, 25, "Logboek", "datum", false, QStringLiteral("RegCDatum"));
    Caption(regCols, 89, 12, "Wk", "", true, QStringLiteral("RegCWk"));
    Caption(regCols, 110, 30, "Registratie", "uren", true, QStringLiteral("RegCUren"));
    Caption(regCols, 145, 30, "Registratie", "minuten", true, QStringLiteral("RegCMin"));
    regCols.AddHorizontalLine(0, 10.5, kWmoRegDecRepWidth);
    Band& regDetail = reg.AddBand(BandType::Detail, 5, QStringLiteral("RegDetail"));
    Value(regDetail, 0, 60, QStringLiteral("RegMedw"), false);
    Value(regDetail, 62, 25, QStringLiteral("RegDatum"), false);
    Value(regDetail, 89, 12, QStringLiteral("RegWk"));
    Value(regDetail, 110, 30, QStringLiteral("RegUren"));
    Value(regDetail, 145, 30, QStringLiteral("RegMin"));
    // Rows are not filtered here: each one adds its counted hours to regHours_ and prints them in
    // hours and in minutes, so the total equals the sum of the unrounded rows.
    regDetail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const double hours = CountedHours(row);
        regHours_ += hours;
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        set("RegMedw", row.AsString(QStringLiteral("LongName")));
        set("RegDatum", ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), row.Value(QStringLiteral("Datum")).toDate()));
        set("RegWk", row.AsString(QStringLiteral("Week")));
        set("RegUren", Num(hours));
        set("RegMin", Num(hours * 60));
    };
    Band& regSum = reg.AddBand(BandType::Summary, 7, QStringLiteral("RegSummary"));
    regSum.AddHorizontalLine(110, 0.5, 65);
    regSum.AddLabel({0, 1.5, 60, 5}, QStringLiteral("Totaal:"), QStringLiteral("RegTotaal")).SetFont(kWmoRegDecRepBold);
    Value(regSum, 110, 30, QStringLiteral("RegTotUren")).SetFont(kWmoRegDecRepBold);
    Value(regSum, 145, 30, QStringLiteral("RegTotMin")).SetFont(kWmoRegDecRepBold);
    // Runs after the detail rows, when regHours_ is complete. K is in minutes, so the hours are
    // multiplied by 60 before they go to FillBundle.
    regSum.BeforePrint = [this](Band& band, bool&) {
        band.ItemAs<Label>(QStringLiteral("RegTotUren")).SetCaption(Num(regHours_));
        band.ItemAs<Label>(QStringLiteral("RegTotMin")).SetCaption(Num(regHours_ * 60));
        FillBundle(band.Owner(), QStringLiteral("Reg"), K, regHours_ * 60);
    };
    BundleBand(reg, regSum, QStringLiteral("Reg"), "Registratie aantal:");
    Footer(reg, QStringLiteral("Reg"));
    // The sum lives in a member, so it has to return to zero and the query to its first row each
    // time the report starts.
    reg.BeforePrint = [this](Report&) {
        regHours_ = 0;
        QReg->First();
    };

    // Declarations ("Declaratie overzicht").
    Report& decl = *declRep_;
    decl.SetOrientation(QPageLayout::Portrait);
    decl.SetMargins(15, 10, 15, 10);
    decl.SetDefaultFont(kWmoRegDecRepPlain);
    decl.SetDataSet(QDecl);
    decl.SetPrintIfEmpty(true);
    Header(decl, QStringLiteral("Declaratie overzicht"), QStringLiteral("Decl"));
    Band& declCols = decl.AddBand(BandType::ColumnHeader, 11, QStringLiteral("DeclColumns"));
    Caption(declCols, 0, 24, "Declaratie", "referentie", false, QStringLiteral("DeclCRef"));
    Caption(declCols, 26, 12, "Jaar", "", false, QStringLiteral("DeclCJaar"));
    Caption(declCols, 40, 22, "Maand/", "Periode nr.", true, QStringLiteral("DeclCPeriode"));
    Caption(declCols, 64, 16, "Mnd/", "Per.", false, QStringLiteral("DeclCMnd"));
    Caption(declCols, 82, 22, "Declaratie", "uren", true, QStringLiteral("DeclCUren"));
    Caption(declCols, 106, 24, "Declaratie", "minuten", true, QStringLiteral("DeclCMin"));
    Caption(declCols, 132, 24, "Registratie", "minuten", true, QStringLiteral("DeclCReg"));
    Caption(declCols, 158, 22, "Verschil", "minuten", true, QStringLiteral("DeclCVerschil"));
    declCols.AddHorizontalLine(0, 10.5, kWmoRegDecRepWidth);
    Band& declDetail = decl.AddBand(BandType::Detail, 5, QStringLiteral("DeclDetail"));
    Value(declDetail, 0, 24, QStringLiteral("DeclRef"), false);
    Value(declDetail, 26, 12, QStringLiteral("DeclJaar"), false);
    Value(declDetail, 40, 22, QStringLiteral("DeclPeriode"));
    Value(declDetail, 64, 16, QStringLiteral("DeclMnd"), false);
    Value(declDetail, 82, 22, QStringLiteral("DeclUren"));
    Value(declDetail, 106, 24, QStringLiteral("DeclMin"));
    Value(declDetail, 132, 24, QStringLiteral("DeclReg"));
    Value(declDetail, 158, 22, QStringLiteral("DeclVerschil"));
    // Compares the declared minutes of a line with the registered minutes of its period. The
    // difference is declared minus registered, the other way round from a bundle difference, which
    // subtracts the counted amount.
    declDetail.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        const int year = row.AsInteger(QStringLiteral("Year"));
        const int period = row.AsInteger(QStringLiteral("Period"));
        const bool month = row.AsInteger(QStringLiteral("Month")) != 0;
        double minutes = row.IsNull(QStringLiteral("RegId"))
                             ? 0
                             : ToMinutes(row.AsInteger(QStringLiteral("Eenheid")), row.AsFloat(QStringLiteral("ProdAantal")));
        // The sign is taken from the invoice amount: a line of 120 minutes with a negative amount
        // counts as -120 and so cancels the line it credits.
        if (row.AsFloat(QStringLiteral("Factuurbedrag")) < 0) minutes = -minutes;
        // The registered minutes of a period count on its first line only.
        double registered = 0;
        // Two lines of 60 and 30 minutes in a month with 90 registered show 90 and 0 as
        // registered, with differences of -30 and 30, and the total comes out at 0. Repeating the
        // 90 on both lines would count it twice. This needs the lines of a period to be adjacent,
        // which the sort in Build provides.
        if (year != lastYear_ || period != lastPeriod_) {
            // Month tells whether Period is a calendar month or a period number whose dates
            // TFCvsComProc knows. For February 2024 the last day is 1 March minus one day, 29
            // February.
            const QDate begin = month ? QDate(year, period, 1) : TFCvsComProc::PeriodBeginDate(year, period);
            const QDate end = month ? begin.addMonths(1).addDays(-1) : TFCvsComProc::PeriodEndDate(year, period);
            // Runs a query of its own in the middle of printing. It uses qSum_, so the position in
            // QDecl, which drives this band, does not move.
            registered = RegMinutes(begin, end);
            lastYear_ = year;
            lastPeriod_ = period;
        }
        declMinutes_ += minutes;
        declRegMinutes_ += registered;
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        set("DeclRef", row.AsString(QStringLiteral("wmoId")) + QLatin1Char('/') + row.AsString(QStringLiteral("RegId")));
        set("DeclJaar", QString::number(year));
        set("DeclPeriode", QString::number(period));
        set("DeclMnd", month ? QStringLiteral("Maand") : QStringLiteral("Periode"));
        set("DeclUren", Num(minutes / 60));
        set("DeclMin", Num(minutes));
        set("DeclReg", Num(registered));
        set("DeclVerschil", Num(minutes - registered));
    };
    Band& declSum = decl.AddBand(BandType::Summary, 7, QStringLiteral("DeclSummary"));
    declSum.AddHorizontalLine(82, 0.5, 98);
    declSum.AddLabel({0, 1.5, 60, 5}, QStringLiteral("Totaal:"), QStringLiteral("DeclTotaal")).SetFont(kWmoRegDecRepBold);
    Value(declSum, 82, 22, QStringLiteral("DeclTotUren")).SetFont(kWmoRegDecRepBold);
    Value(declSum, 106, 24, QStringLiteral("DeclTotMin")).SetFont(kWmoRegDecRepBold);
    Value(declSum, 132, 24, QStringLiteral("DeclTotReg")).SetFont(kWmoRegDecRepBold);
    Value(declSum, 158, 22, QStringLiteral("DeclTotVerschil")).SetFont(kWmoRegDecRepBold);
    // The bundle is set against the declared minutes here, where the first report sets it against
    // the registered ones.
    declSum.BeforePrint = [this](Band& band, bool&) {
        auto set = [&](const char* name, const QString& text) { band.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
        set("DeclTotUren", Num(declMinutes_ / 60));
        set("DeclTotMin", ui::FormatFloat(QStringLiteral("0"), declMinutes_));
        set("DeclTotReg", Num(declRegMinutes_));
        set("DeclTotVerschil", Num(declMinutes_ - declRegMinutes_));
        FillBundle(band.Owner(), QStringLiteral("Decl"), K, declMinutes_);
    };
    BundleBand(decl, declSum, QStringLiteral("Decl"), "Declaratie aantal:");
    Footer(decl, QStringLiteral("Decl"));
    // No row has year -1, so the first line is seen as a new period and fetches its registered
    // minutes, also when the report runs again.
    decl.BeforePrint = [this](Report&) {
        declMinutes_ = 0;
        declRegMinutes_ = 0;
        lastYear_ = lastPeriod_ = -1;
        QDecl->First();
    };

    // The order of adding is the order in the document: registrations first, then declarations.
    // Both reports stay owned by the members.
    composite_->Add(reg);
    composite_->Add(decl);
}

TFWMORegDecRep::~TFWMORegDecRep() = default;

// Direct time counts in full, indirect and travel time only if their flag is set. With 1 direct,
// 0.25 indirect and 0.5 travel and just ReisTijd on, the result is 1.5. RegMinutes applies the
// same rule in SQL, so a change here belongs there as well, or the two reports will disagree.
double TFWMORegDecRep::CountedHours(const report::RowRef& row) const {
    double hours = row.AsFloat(QStringLiteral("DirecteUren"));
    if (IndTijd) hours += row.AsFloat(QStringLiteral("IndirecteUren"));
    if (ReisTijd) hours += row.AsFloat(QStringLiteral("ReisUren"));
    return hours;
}

// Adds up the registered time of this client and indication from Begin to End, both days included.
// The range is the declared period itself, while the registration list is bound to the dates of
// the indication.
double TFWMORegDecRep::RegMinutes(const QDate& Begin, const QDate& End) {
    QString sum = QStringLiteral("lb.DirecteUren");
    if (IndTijd) sum += QStringLiteral(" + lb.IndirecteUren");
    if (ReisTijd) sum += QStringLiteral(" + lb.ReisUren");
    FData->SetSQL(*qSum_,
                       QStringLiteral("select coalesce(sum(%1), 0) as Uren from weeklogboek lb "
                                      "where lb.Client_Id = :C and lb.Ind_Id = :I and lb.Datum between :B and :E")
                           .arg(sum),
                       {{QStringLiteral("C"), ClientId}, {QStringLiteral("I"), IndId}, {QStringLiteral("B"), Begin},
                        {QStringLiteral("E"), End}});
    // A query that did not open counts as 0 minutes, so the line still prints. A period without
    // registrations also gives 0, through the coalesce.
    if (!qSum_->Active() || qSum_->IsEmpty()) return 0;
    const double hours = qSum_->FieldByName(QStringLiteral("Uren")).AsFloat();
    qSum_->Close();
    return hours * 60;
}

// Works on the row where QInd stands and does not move it. False means there is nothing to print:
// no data module, no indication row, or one of the two lists could not be opened.
bool TFWMORegDecRep::Build(db::Dataset& QInd) {
    if (!FData || !QInd.Active() || QInd.IsEmpty()) return false;
    auto field = [&](const char* f) -> db::Field& { return QInd.FieldByName(QLatin1String(f)); };
    IndId = field("Ident").AsInteger();
    ClientId = field("Client_Id").AsInteger();
    const QDate begin = field("BeginDate").AsDate();
    const QDate end = field("EndDate").AsDate();
    // K is the bundle in minutes that both summaries use, so it is worked out once here.
    K = Bundel(field("Frequentie").AsInteger(), field("Eh").AsInteger(), field("Aantal").AsFloat(),
               field("BudgetUren").AsFloat(), begin, end);
    // The shared object is made at first use and left in place for later callers.
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    const int product = field("O_Ident").AsInteger();
    // The product decides which kinds of time count. Both flags must be known before the report
    // runs, since CountedHours and RegMinutes read them for each row or period.
    ReisTijd = FObj_WMO->ReisTijdInDecl(product);
    IndTijd = FObj_WMO->IndTijdInDecl(product);
    for (db::Query* q : {QReg, QDecl, qSum_.get()}) q->SetConnection(&FData->DBConnection);
    // No registrations or no lines still print: SetSQL's false for an empty result is no failure.
    FData->SetSQL(*QReg,
                       QStringLiteral("Select lb.*, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname "
                                      "from weeklogboek lb left join medewerkers mw on mw.Ident = lb.Medw_Id "
                                      "where lb.Datum between :B and :E and lb.Client_Id = :C and lb.Ind_Id = :I "
                                      "order by lb.Datum"),
                       {{QStringLiteral("B"), begin}, {QStringLiteral("E"), end}, {QStringLiteral("C"), ClientId},
                        {QStringLiteral("I"), IndId}});
    // The lines are chosen by indication alone, without a date range. Sorting by year, month flag
    // and period puts the lines of one period together, which the detail band relies on to show
    // registered minutes once.
    FData->SetSQL(*QDecl,
                       QStringLiteral("Select wmo.Ident wmoId, wmo.Year, wmo.Period, wmo.Month, reg.Ident RegId, reg.BeginDate, "
                                      "reg.Eenheid, reg.ProdAantal, reg.Factuurbedrag "
                                      "from wmo left join wmoreg reg on wmo.Ident = reg.WMO_Id "
                                      "where reg.Error = 0 and reg.Ind_Id = :I order by wmo.Year, wmo.Month, wmo.Period, reg.BeginDate, reg.Ident"),
                       {{QStringLiteral("I"), IndId}});
    // Tests whether the queries are open rather than what SetSQL returned, so an empty list goes
    // on to print and a failed one stops.
    if (!QReg->Active() || !QDecl->Active()) return false;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString heading = QStringLiteral("Client: ") + FCvsComProc->GetClientName(ClientId) +
                            QStringLiteral("  -  Productcode: ") + field("ProdCode").AsString() +
                            QStringLiteral(" -  Toewijzing: ") + field("ToewijzingNummer").AsString() +
                            QStringLiteral(" - Refnr.: ") + QString::number(IndId);
    // Without settings the footer stays empty and the report prints all the same.
    const QString footer = FSettings ? FSettings->Footer() : QString();
    // Both reports get the same heading and footer text. The prefixes must match those the
    // constructor gave to Header and Footer.
    for (const char* prefix : {"Reg", "Decl"}) {
        Report& r = QLatin1String(prefix) == QLatin1String("Reg") ? *regRep_ : *declRep_;
        r.ItemAs<Label>(QLatin1String(prefix) + QStringLiteral("Heading")).SetCaption(heading);
        r.ItemAs<Label>(QLatin1String(prefix) + QStringLiteral("Footer")).SetCaption(footer);
    }
    composite_->SetTitle(QStringLiteral("Registratie-Declaratie overzicht"));
    return true;
}

QString TFWMORegDecRep::NotPrinted() { return repform::NotPrinted(); }

// Build runs inside GuardedPrint, and its false becomes the outcome Nothing. The two lists are
// closed only afterwards, because the bands read from them while printing; QInd belongs to the
// caller and stays open.
void TFWMORegDecRep::Print(db::Dataset& QInd) {
    repform::GuardedPrint(QStringLiteral("TFWMORegDecRep.Print"), *composite_,
                          [&] { return Build(QInd) ? repform::Outcome::Show : repform::Outcome::Nothing; }, NotPrinted());
    QReg->Close();
    QDecl->Close();
}
