// TFConJobIndRep and TFConTegoedRep: the contract and job-coaching indication lists and the
// contract hours not yet invoiced.
#include "reports/clients/con_job_ind_rep.h"

#include "core/data/data_module.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"


using namespace repform;

namespace {

// Prepare stores the choices, builds the SQL, opens the query and walks it once to compute hours
// and amounts into a hash keyed by row id; the band handlers then read that hash while the report
// steps through the same rows. The handlers hand state from one row to the next through members,
// so the order in which the bands are added and the order by of each query are part of the logic.
// Both reports go through RunPrint with a lambda around Prepare, and ResetTotals puts the carried
// state back to its start.
const double kConJobTop = 0.3;

// A decimal-hours column in whole minutes.
qint64 ConJobMinutes(const db::Field& f) {
    const db::Currency h = TFEditFactuur::Amount(f);
    // Rounds to whole minutes before the scale is divided out, so the integer division loses
    // nothing: 1.33 hours gives 79.8, becomes 80 and returns 80.
    return h.Mul(db::Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero).Raw() / db::Currency::Scale;
}

// The way back from minutes to decimal hours, for display: 80 minutes print as 1,33. Sums are kept
// in minutes and converted at the end, so the rounding of single lines does not add up in a total.
QString ConJobHours(qint64 minutes) { return db::Currency::FromInt(minutes).Div(60).FormatDutch(2); }

// Puts one empty label per column on a band, named after the column. The captions come later, when
// a BeforePrint handler calls Fill with the same column list, so the list used here and the one
// used there must match.
void ConJobLabels(report::Band& band, const std::vector<Column>& cols, const report::Font& font) {
    for (const Column& c : cols) {
        report::Label& l = band.AddLabel({c.left, kConJobTop, c.width, 5}, QString(), c.name);
        l.SetFont(font);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
}

// Fields are caption, label name, left, width and right-aligned. The values handed to Fill in the
// client band follow this order; inserting a column means inserting a value at the same place
// there.
const std::vector<Column> kConJobClientCols{{QStringLiteral("Nr."), QStringLiteral("LNr"), 2, 10, true},
                                            {QStringLiteral("Client"), QStringLiteral("LClient"), 14, 70},
                                            {QStringLiteral("Woonplaats"), QStringLiteral("LWoonplaats"), 86, 40},
                                            {QStringLiteral("Traject"), QStringLiteral("LTraject"), 128, 50},
                                            {QStringLiteral("1st verantw."), QStringLiteral("LVerantw"), 180, 60}};
// Serves three bands: the indication line uses the names as they are, the page header a copy with
// H behind each name, and the line of future indications a copy with F. The suffixes keep the
// label names of the three apart.
const std::vector<Column> kConJobIndCols{{QStringLiteral("Begindatum"), QStringLiteral("LBegin"), 14, 22},
                                         {QStringLiteral("Einddatum"), QStringLiteral("LEind"), 38, 22},
                                         {QStringLiteral("Productcode"), QStringLiteral("LProdCode"), 62, 24},
                                         {QStringLiteral("Toewijzing"), QStringLiteral("LToewijzing"), 88, 30},
                                         {QStringLiteral("Indicatie"), QStringLiteral("LIndicatie"), 120, 100},
                                         {QStringLiteral("Uren"), QStringLiteral("LUren"), 222, 18, true},
                                         {QStringLiteral("Weektarief"), QStringLiteral("LWeek"), 244, 30, true}};

std::vector<Column> ConJobFutureCols() {
    std::vector<Column> cols = kConJobIndCols;
    // Drops the last column, the week amount, which is not shown for an indication that has yet to
    // start. This relies on Weektarief staying at the end of kConJobIndCols.
    cols.pop_back();
    for (Column& c : cols) c.name += QLatin1Char('F');
    return cols;
}

}  // namespace

// ---- the indication list --------------------------------------------------------------------------

QString TFConJobIndRep::StatusText(int status) {
    // The position in the array is the Status value, 0 to 5, so the order is fixed by the stored
    // data. A new text needs the upper bound below raised with it; a value outside the range
    // yields an empty string.
    static const char* const texts[] = {"Intake", "Aanvraag", "Afgewezen", "Actief", "Inactief", "Wachtlijst"};
    return status >= 0 && status <= 5 ? QLatin1String(texts[status]) : QString();
}

TFConJobIndRep::TFConJobIndRep() : TFRepForm("TFConJobIndRep", QPageLayout::Landscape) {
    // The page header has two caption lines: the client columns from AddPageHeader and, under
    // them, the indication columns. The bands below form a chain on one detail band, and a row
    // passes them in the order heading, client, indication, future indication, commissioner total.
    report::Band& header = AddPageHeader(kConJobClientCols, false);
    std::vector<Column> second = kConJobIndCols;
    QStringList texts;
    for (const Column& c : second) texts << c.caption;
    for (Column& c : second) c.name += QStringLiteral("H");
    AddCaptionLine(header, second, texts);
    report::Report& r = QuickRep1();

    // The commissioner's heading; the row's admission is settled here, as every row passes.
    report::Band& op = r.AddBand(report::BandType::Detail, 6.5, QStringLiteral("QRBand2"));
    op.AddLabel({2, 0.5, 200, 5.5}, QString(), QStringLiteral("LOpNaam")).SetFont(kCaption);
    // Compares the row with OpId, ClId and IndProd, which still describe earlier rows here: the
    // future band updates ClId and IndProd and the total band updates OpId, both further down the
    // chain. Updating them earlier would suppress the heading or the client line.
    op.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        clientShown_ = false;
        const bool admitted = Admitted(row);
        // Without grouping the commissioner does not count. With grouping, a client who has
        // indications under two commissioners gets a client line under both.
        const bool sameOp = !PerOpdr || row.AsInteger(QStringLiteral("opIdent")) == OpId;
        // The client line of this row, decided now so the later bands of the row agree.
        clientShown_ = admitted && !(sameOp && row.AsInteger(QStringLiteral("clIdent")) == ClId &&
                                     row.AsInteger(QStringLiteral("Product")) == IndProd);
        // OpId starts at 0, which is also the opIdent the query gives a row without a
        // commissioner. Such rows at the top of the list therefore print without a heading.
        print = PerOpdr && row.AsInteger(QStringLiteral("opIdent")) != OpId;
        if (print) band.ItemAs<report::Label>(QStringLiteral("LOpNaam")).SetCaption(row.AsString(QStringLiteral("Op_Naam")));
    };

    report::Band& client = r.AddChild(op, 5.5, QStringLiteral("ChildClient"));
    ConJobLabels(client, kConJobClientCols, kLine.Bold());
    // Uses the decision taken in the heading band instead of comparing again.
    client.BeforePrint = [this](report::Band& band, bool& print) {
        print = clientShown_;
        if (!print) return;
        const report::RowRef row = QuickRep1().CurrentRow();
        // Counts printed client lines, not distinct clients: one who appears under two
        // commissioners takes two numbers.
        ++Nr;
        // The text joins the service with a status. On the reference-date list the status is the
        // fixed word Actief; the other variants translate the Status of the service row.
        const QString service = Product == 1 ? QStringLiteral("Contract ") : QStringLiteral("JOB ");
        Fill(band, kConJobClientCols,
             {QString::number(Nr), row.AsString(QStringLiteral("clName")), row.AsString(QStringLiteral("Woonplaats")),
              service + (RepType == 0 ? QStringLiteral("Actief") : StatusText(row.AsInteger(QStringLiteral("Status")))),
              row.AsString(QStringLiteral("longname"))});
    };

    report::Band& ind = r.AddChild(op, 5.5, QStringLiteral("ChildInd"));
    ConJobLabels(ind, kConJobIndCols, kLine);
    ind.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QDate begin = row.Value(QStringLiteral("BeginDate")).toDate();
        const QDate end = row.Value(QStringLiteral("EndDate")).toDate();
        // The opposite date test to the one in the future band, so a row prints in at most one of
        // the two. The SQL already limits the begin date for variants 0, 1 and 4; for the
        // re-indication list this test does the splitting, with today as TotDate.
        print = begin <= TotDate && admitted_;
        if (!print) return;
        QString text = row.AsString(QStringLiteral("Ondersteuning"));
        // The remark appears on the running-out list alone, and a planned follow-up takes
        // precedence over a requested re-indication when both hold.
        if (RepType == 1) {
            if (row.AsInteger(QStringLiteral("Vervolg")) != 0) text += QStringLiteral(" (Vervolg indicatie gepland)");
            else if (row.AsInteger(QStringLiteral("Herindicatie")) != 0) text += QStringLiteral(" (Herindicatie aangevraagd)");
        }
        QString uren, week;
        // The re-indication query has no date limits, so it can return an indication that ended
        // before VanDate. That line prints with hours and week amount blank and stays out of both
        // totals.
        if (end >= VanDate) {
            const IndAmounts a = amounts_.value(row.AsInteger(QStringLiteral("indIdent")));
            const db::Currency amount = a.week;
            uren = a.hours.FormatDutch(2);
            week = amount.FormatDutch(2);
            // Two running sums of the same amount: one for the whole list, shown in the summary,
            // and one for the current commissioner, cleared once its total line has printed.
            TotWeekBudget += amount;
            TotWeekOpdr += amount;
        }
        Fill(band, kConJobIndCols,
             {Dmy(begin), Dmy(end), row.AsString(QStringLiteral("ProdCode")), row.AsString(QStringLiteral("ToewijzingNummer")), text,
              uren, week});
    };

    // The handler captures this list by value because the local is gone by the time the report
    // prints.
    const std::vector<Column> future = ConJobFutureCols();
    report::Band& next = r.AddChild(op, 5.5, QStringLiteral("ChildFuture"));
    ConJobLabels(next, future, kLine.Italic());
    next.BeforePrint = [this, future](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QDate begin = row.Value(QStringLiteral("BeginDate")).toDate();
        // Only the re-indication list can get here with a true result, as the other queries demand
        // a begin date on or before TotDate. The line shows hours but no amount and adds nothing
        // to the totals.
        print = begin > TotDate;
        if (print)
            Fill(band, future,
                 {Dmy(begin), Dmy(row.Value(QStringLiteral("EndDate")).toDate()), row.AsString(QStringLiteral("ProdCode")),
                  row.AsString(QStringLiteral("ToewijzingNummer")), row.AsString(QStringLiteral("Ondersteuning")),
                  amounts_.value(row.AsInteger(QStringLiteral("indIdent"))).hours.FormatDutch(2)});
        // Remembers the row for the comparison in the heading band of the next one. This stands in
        // the handler after the client and indication bands, and runs whether or not this band
        // prints. A row that is neither admitted nor in the future leaves the keys as they were.
        if (admitted_ || print) {
            LastCLid = ClId;
            ClId = row.AsInteger(QStringLiteral("clIdent"));
            IndProd = row.AsInteger(QStringLiteral("Product"));
        }
    };

    report::Band& opTot = r.AddChild(op, 6.5, QStringLiteral("ChildOpTot"));
    opTot.SetColor(report::HeaderShade());
    opTot.AddLabel({120, 0.5, 100, 5.5}, QString(), QStringLiteral("LOpTotaal")).SetFont(kCaption);
    report::Label& opAmount = opTot.AddLabel({230, 0.5, 44, 5.5}, QString(), QStringLiteral("LOpBedrag"));
    opAmount.SetFont(kCaption);
    opAmount.SetAlignment(Qt::AlignRight);
    // Closes a commissioner's group by looking one row ahead: the line prints when there is no
    // next row or when its opIdent differs. OpId is set first, even if nothing prints, since the
    // heading band of the next row needs it.
    opTot.BeforePrint = [this](report::Band& band, bool& print) {
        print = false;
        if (!PerOpdr) return;
        report::Report& rep = QuickRep1();
        const report::RowRef row = rep.CurrentRow();
        OpId = row.AsInteger(QStringLiteral("opIdent"));
        const report::RowRef after = rep.PeekRow(1);
        print = !after.Valid() || after.AsInteger(QStringLiteral("opIdent")) != OpId;
        if (!print) return;
        band.ItemAs<report::Label>(QStringLiteral("LOpTotaal")).SetCaption(QStringLiteral("Totale week omzet ") + row.AsString(QStringLiteral("Op_Naam")));
        band.ItemAs<report::Label>(QStringLiteral("LOpBedrag")).SetCaption(QStringLiteral("€  ") + TotWeekOpdr.FormatDutch(2));
        // Cleared after the caption has been set, so the next commissioner starts from zero.
        TotWeekOpdr = {};
    };

    report::Band& summary = r.AddBand(report::BandType::Summary, 13, QStringLiteral("QRBand3"));
    summary.SetColor(report::HeaderShade());
    summary.AddLabel({120, 0.5, 100, 5.5}, QStringLiteral("Totale week omzet:"), QStringLiteral("LWeekTot")).SetFont(kCaption);
    summary.AddLabel({120, 6.5, 100, 5.5}, QStringLiteral("Totale periode omzet (4 weken):"), QStringLiteral("LPerTot")).SetFont(kCaption);
    for (const char* name : {"LWeekBedrag", "LPerBedrag"}) {
        // The second letter of the name picks the line: LWeekBedrag goes at 0.5 beside the week
        // caption, LPerBedrag at 6.5 beside the four-week caption.
        report::Label& l = summary.AddLabel({230, name[1] == 'W' ? 0.5 : 6.5, 44, 5.5}, QString(), QLatin1String(name));
        l.SetFont(kCaption);
        l.SetAlignment(Qt::AlignRight);
    }
    summary.BeforePrint = [this](report::Band& band, bool& print) {
        // The year list gets no summary. Its rows may have run at different times in the year, so
        // their week amounts do not describe one and the same week.
        print = RepType != 4;
        band.ItemAs<report::Label>(QStringLiteral("LWeekBedrag")).SetCaption(QStringLiteral("€  ") + TotWeekBudget.FormatDutch(2));
        // The period figure is four times the week total, not a sum over dates: 1.250,00 a week
        // gives 5.000,00.
        band.ItemAs<report::Label>(QStringLiteral("LPerBedrag")).SetCaption(QStringLiteral("€  ") + (TotWeekBudget * 4).FormatDutch(2));
    };
    AddFooter();
}

// Decides whether a row belongs on the list and leaves the answer in admitted_ for the later bands
// of that row. Variants other than running out admit each row.
bool TFConJobIndRep::Admitted(const report::RowRef& row) {
    admitted_ = true;
    if (RepType != 1) return admitted_;
    // The client's newest running indication decides for all of the client's rows.
    const int client = row.AsInteger(QStringLiteral("clIdent"));
    // Relies on the sort order: a client's rows are consecutive and the latest begin date comes
    // first, so the first row seen for a client is the one that decides. With another order by, an
    // older indication could settle the matter.
    if (client != decidedClient_) {
        decidedClient_ = client;
        // The comparison is strict. With 1 March as today the limit is 24 May: an indication
        // ending on 23 May admits the client, one ending on 24 May does not.
        decidedAdmit_ = row.Value(QStringLiteral("EndDate")).toDate() < Vandaag.addDays(84);
    }
    admitted_ = decidedAdmit_;
    return admitted_;
}

// The start values must differ from real rows. IndProd 0 matches neither product 1 nor 2, so the
// first admitted row gets its client line, and decidedClient_ at -1 forces a fresh decision even
// if the previous run ended on the same client.
void TFConJobIndRep::ResetTotals() {
    TotWeekBudget = {};
    TotWeekOpdr = {};
    ClId = 0;
    OpId = 0;
    IndProd = 0;
    LastCLid = -1;
    Nr = 0;
    decidedClient_ = -1;
    decidedAdmit_ = false;
    admitted_ = false;
}

// Returns an empty string for a product other than 1 or 2, which Prepare turns into
// Outcome::Nothing. The product selects both the service table and the flag on the client, and
// these come from fixed literals, as table and column names cannot be bound as parameters.
QString TFConJobIndRep::BuildQuery(int product, int repType, bool perOpdr, const QString& filter) {
    if (product != 1 && product != 2) return {};
    const QString service = product == 1 ? QStringLiteral("pgb") : QStringLiteral("job");
    const QString flag = product == 1 ? QStringLiteral("pPGB") : QStringLiteral("pJob");
    // Each arg call works on the literal just before it, not on the joined string, so a percent
    // sign in the name SQL or the filter is left alone. Vervolg is true when the client has
    // another undeleted indication of the same ZinPGB that begins on or after this one's end date.
    // Employee and commissioner are left joins, so an indication lacking either still appears.
    QString s = QStringLiteral("select %1 Product, cl.Ident clIdent, cl.BSN, cl.Woonplaats, ").arg(product) + ClientNameSql() +
                QStringLiteral(" clName, zp.Ident zpIdent, zp.Status, zp.Herindicatie, zp.Verantw1_Id, ind.Ident indIdent,"
                               " ind.BeginDate, ind.EndDate, ind.UurTarief, ind.BudgetUren, ind.ProdCode, ind.ToewijzingNummer,"
                               " ind.Ondersteuning, ind.Opdr_Id, mw.Ident mwIdent, ") +
                EmployeeNameSql(QStringLiteral("mw.")) +
                QStringLiteral(" longname, IfNull(op.Ident, 0) opIdent, IfNull(op.Naam, '') Op_Naam,"
                               " exists (select 1 from indhistory v where v.Client_Id=ind.Client_Id and v.ZinPGB=ind.ZinPGB"
                               " and v.Deleted=0 and v.Ident<>ind.Ident and v.BeginDate>=ind.EndDate) Vervolg"
                               " from indhistory ind join clienten cl on cl.Ident=ind.Client_Id join ") +
                service +
                QStringLiteral(" zp on zp.Client_Id=cl.Ident left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                               " left join opdrachtgevers op on op.Ident=ind.Opdr_Id where ind.ZinPGB=%1 and ind.Deleted=0 and cl.")
                    .arg(product) +
                flag + QStringLiteral("<>0") + RegioClause(QStringLiteral("cl.Regio_Id")) + filter;
    // This variant has no :Van and :Tot in its text; Prepare leaves the parameters empty for the
    // same RepType. The other variants take indications that overlap the period, with both end
    // dates included.
    if (repType == 2) s += QStringLiteral(" and zp.Herindicatie<>0");
    else s += QStringLiteral(" and ind.BeginDate<=:Tot and ind.EndDate>=:Van");
    // The handlers depend on this order. Equal commissioners and equal clients must be adjacent
    // for headings, client lines and totals, and the ids behind the names keep two with the same
    // name apart. Begin date descending puts the newest indication first for Admitted.
    return s + (perOpdr ? QStringLiteral(" order by Op_Naam, opIdent, clName, clIdent desc, ind.BeginDate desc, indIdent")
                        : QStringLiteral(" order by clName, clIdent desc, ind.BeginDate desc, indIdent"));
}

TFRepForm::Outcome TFConJobIndRep::Prepare(int filter, int product, int repType, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = product;
    RepType = repType;
    // Grouping by commissioner belongs to the reference-date variant and decides the sort order as
    // well as the bands, so it is derived here instead of being passed in.
    PerOpdr = repType == 0;
    VanDate = van;
    TotDate = tot;
    // Comes before BuildQuery, which takes FilterStr; the returned text goes behind the title.
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    const QString sql = BuildQuery(Product, RepType, PerOpdr, FilterStr);
    if (sql.isEmpty()) return Outcome::Nothing;
    QString title = Product == 1 ? QStringLiteral("Contract Indicatielijst") : QStringLiteral("JOB Indicatielijst");
    switch (RepType) {
    case 0: title += QStringLiteral(" (Peildatum: ") + Dmy(van) + QLatin1Char(')'); break;
    case 1: title += QStringLiteral(" (binnen 3 maand afgelopen)"); break;
    case 2: title += QStringLiteral(" (Herindicatie)"); break;
    default: title += QStringLiteral(" (Periode van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot) + QLatin1Char(')'); break;
    }
    SetTitle(title + suffix);
    SetFooterAndRegion();
    db::Params params;
    if (RepType != 2) params = {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}};
    OpenReport(sql, params);
    // Filled before printing starts, so the handlers need no arithmetic. The key is the
    // indication: if the join returns it more than once, the entry is overwritten with the same
    // values. Example: 1.25 hours at 61.33 is 76.6625, stored as 76.66.
    amounts_.clear();
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        const db::Currency hours = TFEditFactuur::Amount(QRep->FieldByName("BudgetUren"));
        amounts_.insert(QRep->FieldByName("indIdent").AsInteger(),
                        {hours, hours.Mul(TFEditFactuur::Amount(QRep->FieldByName("UurTarief")), 2)});
    }
    // The loop leaves the query past its last row; this puts it back on the first for printing.
    QRep->First();
    return Outcome::Show;
}

void TFConJobIndRep::Run(int filter, int product, int repType, const QDate& van, const QDate& tot) {
    // The lambda borrows the arguments by reference, so it may not be kept beyond this call.
    RunPrint([&] { return Prepare(filter, product, repType, van, tot); });
}

// One date serves as both ends of the period, which selects the indications that run on that day.
void TFConJobIndRep::Print(int filter, int product, const QDate& datum) { Run(filter, product, 0, datum, datum); }
void TFConJobIndRep::PrintAflopend(int filter, int product) { Run(filter, product, 1, Vandaag, Vandaag); }
// Today does not reach the SQL here, but it still divides the rows: ended before today prints
// without amounts, starting after today goes to the future line.
void TFConJobIndRep::PrintHerindicatie(int filter, int product) { Run(filter, product, 2, Vandaag, Vandaag); }
void TFConJobIndRep::PrintYear(int filter, int product, int year) { Run(filter, product, 4, QDate(year, 1, 1), QDate(year, 12, 31)); }

// ---- the hours not yet invoiced ---------------------------------------------------------------------

TFConTegoedRep::TFConTegoedRep() : TFRepForm("TFConTegoedRep", QPageLayout::Landscape) {
    // The order is that of the values in the detail handler. The left and width of the hours and
    // amount columns return as plain numbers in totalLine below, so moving a column means changing
    // them there too.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("LclName"), 2, 80},
             {QStringLiteral("Medewerker"), QStringLiteral("LMedewerker"), 84, 60},
             {QStringLiteral("Datum"), QStringLiteral("LDatum"), 146, 24},
             {QStringLiteral("Wk"), QStringLiteral("LWeek"), 172, 10, true},
             {QStringLiteral("Uren"), QStringLiteral("LUren"), 186, 24, true},
             {QStringLiteral("OHW-Bedrag"), QStringLiteral("LBedrag"), 214, 30, true}};
    AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const Line line = lines_.value(row.AsInteger(QStringLiteral("lbIdent")));
        // Added before the decision to print, so the subtotal band that follows already includes
        // the current row, the client's last one too.
        SubMinuten += line.minutes;
        SubBedrag += line.amount;
        print = line.minutes != 0;
        if (!print) return;
        // The name stands on the client's first printed line.
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const bool first = client != clId;
        // Set after the return for rows of zero minutes, so a skipped row does not use up the
        // client's name.
        clId = client;
        Fill(band, cols_,
             {first ? row.AsString(QStringLiteral("clName")) : QString(), row.AsString(QStringLiteral("mwName")),
              Dmy(row.Value(QStringLiteral("Datum")).toDate()), row.AsString(QStringLiteral("Week")), ConJobHours(line.minutes),
              line.amount.FormatDutch(2)});
    };
    report::Report& r = QuickRep1();
    // Lays out a text, an hours and an amount label for both the subtotal and the grand total. The
    // prefix, LSub or LTot, keeps their names apart and is repeated in the handlers that look the
    // labels up.
    const auto totalLine = [](report::Band& band, const QString& prefix) {
        band.AddLabel({84, 0.5, 98, 5.5}, QString(), prefix + QStringLiteral("Tekst")).SetFont(kCaption);
        for (const auto& [name, left] : {std::pair{QStringLiteral("Uren"), 186.0}, std::pair{QStringLiteral("Bedrag"), 214.0}}) {
            report::Label& l = band.AddLabel({left, 0.5, name == QLatin1String("Uren") ? 24.0 : 30.0, 5.5}, QString(), prefix + name);
            l.SetFont(kCaption);
            l.SetAlignment(Qt::AlignRight);
        }
    };
    report::Band& sub = r.AddChild(detail, 6.5, QStringLiteral("ChildBand1"));
    sub.SetColor(report::HeaderShade());
    totalLine(sub, QStringLiteral("LSub"));
    sub.BeforePrint = [this](report::Band& band, bool& print) {
        report::Report& rep = QuickRep1();
        const report::RowRef next = rep.PeekRow(1);
        const report::RowRef row = rep.CurrentRow();
        // True on the last row of a client: there is no next row, or it belongs to someone else.
        // This holds because the query keeps a client's rows together.
        print = !next.Valid() || next.AsInteger(QStringLiteral("clIdent")) != row.AsInteger(QStringLiteral("clIdent"));
        if (!print) return;
        // A client whose minutes sum to zero gets no subtotal line, yet the code below still runs,
        // so the amount reaches the grand total and the sums are cleared for the next client.
        print = SubMinuten != 0;
        band.ItemAs<report::Label>(QStringLiteral("LSubTekst")).SetCaption(QStringLiteral("Totaal ") + row.AsString(QStringLiteral("clName")) + QLatin1Char(':'));
        band.ItemAs<report::Label>(QStringLiteral("LSubUren")).SetCaption(ConJobHours(SubMinuten));
        band.ItemAs<report::Label>(QStringLiteral("LSubBedrag")).SetCaption(SubBedrag.FormatDutch(2));
        // The grand total grows by subtotals, not by rows: clients of 90 and 45 minutes give 135,
        // printed as 2,25.
        TotMinuten += SubMinuten;
        TotBedrag += SubBedrag;
        SubMinuten = 0;
        SubBedrag = {};
    };
    report::Band& summary = r.AddBand(report::BandType::Summary, 7, QStringLiteral("QRBand3"));
    summary.SetColor(report::HeaderShade());
    totalLine(summary, QStringLiteral("LTot"));
    summary.ItemAs<report::Label>(QStringLiteral("LTotTekst")).SetCaption(QStringLiteral("Totaal:"));
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("LTotUren")).SetCaption(ConJobHours(TotMinuten));
        band.ItemAs<report::Label>(QStringLiteral("LTotBedrag")).SetCaption(TotBedrag.FormatDutch(2));
    };
    AddFooter();
}

// Clears the remembered client together with the sums, so that the first printed line of a new run
// shows its name again.
void TFConTegoedRep::ResetTotals() {
    clId = 0;
    SubMinuten = TotMinuten = 0;
    SubBedrag = TotBedrag = {};
}

// Selects the logbook rows of the product with Gedeclareerd 0 and a date from :Van through :Tot.
// The indication is a left join on both id and product, so a row without a match stays, with
// IndIdent 0. The client filter sits inside an exists, so a client with several service rows does
// not multiply the hours. Sorting on the client id after the surname keeps namesakes in separate
// blocks for the subtotals.
QString TFConTegoedRep::BuildQuery(int product, const QString& filter) {
    // Used in the filter's exists clause. Product 2 reads job and another value falls back to pgb;
    // unlike the indication list, no product is refused.
    const QString service = product == 2 ? QStringLiteral("job") : QStringLiteral("pgb");
    // The tariff of the product valid on the row's date: the latest start on or before it, the
    // newest row of a day.
    return QStringLiteral("select lb.Ident lbIdent, lb.Datum, lb.Week, lb.Uren, cl.Ident clIdent, ") + ClientNameSql() +
           QStringLiteral(" clName, ") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" mwName, IfNull(ind.Ident, 0) IndIdent, ind.BeginDate, ind.EndDate, ind.UurTarief,"
                          " (select t.Tarief from product_tarief t where t.Product=%1 and t.StartDatum<=lb.Datum"
                          " order by t.StartDatum desc, t.Ident desc limit 1) ProdTarief"
                          " from logboek lb join clienten cl on cl.Ident=lb.Client_Id left join medewerkers mw on mw.Ident=lb.Medw_Id"
                          " left join indhistory ind on ind.Ident=lb.Source_Id and ind.ZinPGB=%1"
                          " where lb.Product=%1 and lb.Gedeclareerd=0 and lb.Datum>=:Van and lb.Datum<=:Tot")
               .arg(product) +
           RegioClause(QStringLiteral("cl.Regio_Id")) +
           (filter.isEmpty() ? QString()
                             : QStringLiteral(" and exists (select 1 from ") + service +
                                   QStringLiteral(" zp where zp.Client_Id=cl.Ident") + filter + QLatin1Char(')')) +
           QStringLiteral(" order by cl.AchterNaam, cl.Ident, lb.Datum, lb.Ident");
}

TFRepForm::Outcome TFConTegoedRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    const QString suffix = ClientFilter(Product, clFilter, FilterStr);
    SetTitle(QStringLiteral("Contract: uren tegoedlijst") + suffix);
    SetPeriod(QStringLiteral("van  ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    OpenReport(BuildQuery(Product, FilterStr), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    // One entry per logbook row, looked up again by lbIdent in the detail handler.
    lines_.clear();
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        Line line;
        line.minutes = ConJobMinutes(QRep->FieldByName("Uren"));
        // The choice depends on whether an indication was found, not on its rate: a found
        // indication with a rate of zero is valued at zero and does not fall back to the product
        // tariff.
        const db::Currency tarief = QRep->FieldByName("IndIdent").AsInteger() > 0 ? TFEditFactuur::Amount(QRep->FieldByName("UurTarief"))
                                                                                   : TFEditFactuur::Amount(QRep->FieldByName("ProdTarief"));
        // Valued from the rounded minutes, the same figure the hours column and the totals use, so
        // hours and amounts on paper share one basis.
        line.amount = TFEditFactuur::HoursAmount(line.minutes, tarief);
        lines_.insert(QRep->FieldByName("lbIdent").AsInteger(), line);
    }
    QRep->First();
    return Outcome::Show;
}

void TFConTegoedRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
