// TFClientLogWeekRep: the week-range hours report on the report engine.
#include "hours/client_log_week_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "hours/report_file.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"

#include <algorithm>
#include <exception>

using namespace report;

namespace {

// Turns the registrations between two ISO weeks into a printable report with one block per week,
// and files it as a PDF on request. The constructor lays out the bands once and hangs the printing
// logic on their BeforePrint callbacks; Build runs the query and fills the header captions. During
// printing each row goes through ReadRow, which adds its hours and activities to members, and the
// detail band lets only the last row of a week through. That works only while the rows arrive in
// date order. PdfName uses the name and weeks that Build stored, so Build has to come first.
const Font kClientLogWeekRepPlain{QStringLiteral("Arial"), 9};
const Font kClientLogWeekRepBold{QStringLiteral("Arial"), 9, true};
const Font kClientLogWeekRepTitle{QStringLiteral("Arial"), 14, true};
const QString kVertrouwelijk = QStringLiteral("--- Deze informatie is vertrouwelijk ---");

QString ClientLogWeekRepNum(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }
QString ClientLogWeekRepDmy(const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); }
// Week 2 of 2021 becomes "2-2021", without a leading zero; the period line and the PDF name share
// this form.
QString WeekYear(int week, int year) { return QString::number(week) + QLatin1Char('-') + QString::number(year); }

}  // namespace

TFClientLogWeekRep::TFClientLogWeekRep()
    : report_(std::make_unique<Report>()), qLog_(std::make_unique<db::Query>()), qRes_(std::make_unique<db::Query>()) {
    // A plain pointer to the query that qLog_ owns: valid as long as this object, and not to be
    // deleted through QLog.
    QLog = qLog_.get();
    Report& r = *report_;
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kClientLogWeekRepPlain);
    r.SetDataSet(QLog);
    // A range without registrations still prints, in line with Build, which returns true for an
    // empty result.
    r.SetPrintIfEmpty(true);

    Band& header = r.AddBand(BandType::PageHeader, 30, QStringLiteral("PageHeaderBand1"));
    // The labels made here without text get their caption later by item name, from Build or a
    // BeforePrint callback, so a changed name has to change there too.
    header.AddLabel({0, 0, 140, 8}, QString(), QStringLiteral("QRTitle")).SetFont(kClientLogWeekRepTitle);
    header.AddSysData({150, 1, 40, 5}, SysDataKind::PageOfPages, QStringLiteral("Pagina "), QStringLiteral("QRPagina"))
        .SetAlignment(Qt::AlignRight);
    header.AddLabel({0, 10, 20, 5}, QStringLiteral("Periode:"), QStringLiteral("QRLPeriode")).SetFont(kClientLogWeekRepBold);
    header.AddLabel({21, 10, 150, 5}, QString(), QStringLiteral("QRPeriode"));
    header.AddLabel({0, 16, 190, 5}, QString(), QStringLiteral("QRClient"));
    header.AddLabel({0, 23, 20, 5}, QStringLiteral("Datum"), QStringLiteral("QRHDatum")).SetFont(kClientLogWeekRepBold);
    header.AddLabel({22, 23, 120, 5}, QString(), QStringLiteral("QRHOnderwerp")).SetFont(kClientLogWeekRepBold);
    Label& uren = header.AddLabel({170, 23, 20, 5}, QStringLiteral("Uren"), QStringLiteral("QRHUren"));
    uren.SetFont(kClientLogWeekRepBold);
    uren.SetAlignment(Qt::AlignRight);
    header.AddHorizontalLine(0, 29, 190);

    Band& detail = r.AddBand(BandType::Detail, 6, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0, 20, 5}, QString(), QStringLiteral("QRDatum"));
    detail.AddMemo({22, 0, 145, 5}, QString(), QStringLiteral("QRText"));
    detail.AddLabel({170, 0, 20, 5}, QString(), QStringLiteral("QRUren")).SetAlignment(Qt::AlignRight);
    // Runs for the rows that end up hidden as well. The callback keeps this, which stays valid
    // because report_ is a member and goes when the object goes.
    detail.BeforePrint = [this](Band& band, bool& print) {
        QStringList lines;
        // Comes before the week test because hidden rows count too. With 2, 3 and 1.5 hours in one
        // week the first two rows print nothing and the third prints 6.50.
        ReadRow(lines);
        const RowRef row = band.Owner().CurrentRow();
        // After the last row there is no next one: next is not valid, sameWeek becomes false and
        // the final week still gets its block.
        const RowRef next = band.Owner().PeekRow(1);
        band.ItemAs<Label>(QStringLiteral("QRDatum")).SetCaption(ClientLogWeekRepDmy(row.Value(QStringLiteral("Datum")).toDate()));
        band.ItemAs<Label>(QStringLiteral("QRUren")).SetCaption(ClientLogWeekRepNum(subUren_));
        // One block per week: the week's last registration prints it.
        const bool sameWeek = next.Valid() && next.AsInteger(QStringLiteral("Week")) == row.AsInteger(QStringLiteral("Week")) &&
                              next.AsInteger(QStringLiteral("Jaar")) == row.AsInteger(QStringLiteral("Jaar"));
        // The hidden row's hours and activities wait in the members, but its subject goes with the
        // local list, so a block shows the subject of the week's last registration.
        if (sameWeek) {
            print = false;
            return;
        }
        // Placed after the week test, so the trajectory is looked up once per printed block and
        // not for each registration.
        if (product_ == 3) {
            // The trajectory of this week's registration, not of the next week's.
            if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
            lines << QStringLiteral("Traject: ") +
                         TFObj_UWV::TrajectToStr(FObj_UWV->GetTraject(row.AsInteger(QStringLiteral("Source_Id")))) +
                         QStringLiteral(".");
        }
        // The week's hours go to the total once, when its block prints; clearing subUren_
        // afterwards keeps them out of the next week.
        totUren_ += subUren_;
        subUren_ = 0;
        // The sort must be stable: for product 3 it keeps the text order that ReadRow made within
        // a number, and for the other products, where nr is 0 throughout, it keeps the order of
        // the registrations.
        std::stable_sort(activiteiten_.begin(), activiteiten_.end(),
                         [](const TActiviteit& a, const TActiviteit& b) { return a.nr < b.nr; });
        for (const TActiviteit& a : activiteiten_) lines << QStringLiteral("- ") + a.Oms;
        // The empty line sets the block apart from the next one; a week without activities does
        // not get it.
        if (!activiteiten_.empty()) lines << QString();
        activiteiten_.clear();
        band.ItemAs<Memo>(QStringLiteral("QRText")).SetLines(lines);
    };

    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddHorizontalLine(120, 0.5, 70);
    summary.AddLabel({22, 2, 100, 5}, QStringLiteral("Totaal aantal uren inzet:"), QStringLiteral("QRLTotaal")).SetFont(kClientLogWeekRepBold);
    summary.AddLabel({170, 2, 20, 5}, QString(), QStringLiteral("QRTotaal")).SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](Band& band, bool& print) {
        // The total is kept for each product but the band is printed for product 3 only.
        print = product_ == 3;
        band.ItemAs<Label>(QStringLiteral("QRTotaal")).SetCaption(ClientLogWeekRepNum(totUren_));
    };

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 150, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({150, 1, 40, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRDatumPrint"))
        .SetAlignment(Qt::AlignRight);

    // Print gives the same Report object to the preview and to the PDF, so a run has to start from
    // zero: leftover hours or activities would end up in its first week and in the total.
    r.BeforePrint = [this](Report&) {
        subUren_ = totUren_ = 0;
        activiteiten_.clear();
    };
}

// Defined here because the header only forward-declares Report and Query, and unique_ptr needs the
// complete types to delete them.
TFClientLogWeekRep::~TFClientLogWeekRep() = default;

QDate TFClientLogWeekRep::MondayOf(int Week, int Year) {
    // 4 January always lies in week 1.
    const QDate jan4(Year, 1, 4);
    // Steps back from 4 January to its Monday, then forward by whole weeks. For week 10 of 2020: 4
    // January is a Saturday (day 6), so 5 days back gives 30 December 2019, and 63 days on gives 2
    // March 2020. Week 53 of a year with 52 weeks comes out as week 1 of the next year.
    return jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (Week - 1));
}

int TFClientLogWeekRep::Weeks(int VanWeek, int VanYear, int TotWeek, int TotYear) {
    // Counting from Monday to Monday takes year ends and 53-week years along. Week 52 of 2020 to
    // week 2 of 2021 runs from 21 December to 18 January, 28 days, so 4 weeks. An end before the
    // start gives 0.
    const qint64 days = MondayOf(VanWeek, VanYear).daysTo(MondayOf(TotWeek, TotYear).addDays(7));
    return days > 0 ? int(days / 7) : 0;
}

// The empty label doubles as the test for "no report": Build and Print both stop on it, so a
// product added here is let through by both.
QString TFClientLogWeekRep::ProductLabel(int Product) {
    switch (Product) {
    case 1: return QStringLiteral("Contract");
    case 2: return QStringLiteral("Job");
    case 3: return QStringLiteral("UWV");
    case 4: return QStringLiteral("Project");
    case 5: return QStringLiteral("UWVJob");
    case 7: return QStringLiteral("Traject");
    default: return {};
    }
}

// Takes the current row into the week: the subject goes to the caller's list, the hours to
// subUren_ and the activities to activiteiten_. It never clears the members; the detail band does
// that after printing a week.
void TFClientLogWeekRep::ReadRow(QStringList& lines) {
    const RowRef row = report_->CurrentRow();
    const QString onderwerp = row.AsString(QStringLiteral("Onderwerp"));
    if (!onderwerp.isEmpty()) lines << (product_ == 3 ? QStringLiteral("Onderwerp: ") + onderwerp : onderwerp);
    subUren_ += row.AsFloat(QStringLiteral("Uren"));
    // Looks through the whole week so far, not just this registration, so a result booked on two
    // days of one week is listed once.
    auto has = [this](int ident) {
        return std::any_of(activiteiten_.begin(), activiteiten_.end(), [ident](const TActiviteit& a) { return a.Ident == ident; });
    };
    if (product_ != 3) {
        // For a confidential registration the fixed notice takes the place of the description,
        // which then does not get into the report.
        const QString text = row.AsInteger(QStringLiteral("Vertrouwelijk")) != 0 ? kVertrouwelijk
                                                                                 : row.AsString(QStringLiteral("Beschrijving"));
        // One entry per registration, without a test for duplicates: two registrations with the
        // same text give two lines.
        activiteiten_.push_back({row.AsInteger(QStringLiteral("lbIdent")), 0, text});
        return;
    }
    // The results booked on the registration, each once per week.
    const int fails = FData->FailCount();
    // A result with a Source_Id takes its text and number from uwv_resultaat; one without uses its
    // own Item and number 1000. Numbers 12 and 3 plus an own item thus come out as 3, 12, 1000.
    FData->SetSQL(*qRes_,
                       QStringLiteral("select r.Ident, case when r.Source_Id <> 0 then coalesce(u.Oms, '') else "
                                      "coalesce(r.Item, '') end as Oms, case when r.Source_Id <> 0 then coalesce(u.Nr, 0) "
                                      "else 1000 end as nr from uwv_log_res l join uwv_res r on r.Ident = l.Res_Id left join "
                                      "uwv_resultaat u on u.Ident = r.Source_Id where l.Log_Id = :L and l.Client_Id = :C "
                                      "order by nr, Oms"),
                       {{QStringLiteral("L"), row.AsInteger(QStringLiteral("lbIdent"))},
                        {QStringLiteral("C"), row.AsInteger(QStringLiteral("Client_Id"))}});
    // The fail count tells a failed read from a registration that simply has no results; without
    // it the block would print with its results silently left out.
    if (FData->FailCount() != fails) throw std::runtime_error("results not read");
    for (qRes_->First(); !qRes_->Eof(); qRes_->Next()) {
        const int id = qRes_->FieldByName(QStringLiteral("Ident")).AsInteger();
        if (has(id)) continue;
        activiteiten_.push_back(
            {id, qRes_->FieldByName(QStringLiteral("nr")).AsInteger(), qRes_->FieldByName(QStringLiteral("Oms")).AsString()});
    }
    qRes_->Close();
    // Within one number the texts in order, as the query gives them per registration.
    std::stable_sort(activiteiten_.begin(), activiteiten_.end(), [](const TActiviteit& a, const TActiviteit& b) {
        return a.nr != b.nr ? a.nr < b.nr : a.Oms < b.Oms;
    });
}

// Stores the arguments for the callbacks and PdfName, opens QLog and fills the header. QLog stays
// open afterwards because the report reads its rows while printing; Print closes it.
bool TFClientLogWeekRep::Build(int ClientId, int SourceId, int Product, int VanWeek, int VanYear, int TotWeek,
                               int TotYear) {
    const QString label = ProductLabel(Product);
    if (label.isEmpty() || !FData) return false;
    clientId_ = ClientId;
    product_ = Product;
    vanWeek_ = VanWeek;
    vanYear_ = VanYear;
    totWeek_ = TotWeek;
    totYear_ = TotYear;
    QLog->SetConnection(&FData->DBConnection);
    qRes_->SetConnection(&FData->DBConnection);
    // tot is the Monday after the last week and is compared with "<", so that week's Sunday counts
    // in full, even if Datum carries a time.
    const QDate van = MondayOf(VanWeek, VanYear), tot = MondayOf(TotWeek, TotYear).addDays(7);
    // The left join keeps registrations whose client record is gone. CONCAT_WS skips nulls, so
    // turning an empty AchterNaamTV into null gives "A, B" and not "A, , B".
    QString sql = QStringLiteral(
        "select l.Ident as lbIdent, l.Client_Id, l.Source_Id, l.Medw_Id, l.Datum, l.Onderwerp, l.Tijd, l.Jaar, l.Week, "
        "l.Uren, l.Gedeclareerd, l.Beschrijving, l.Product, l.State, l.Vertrouwelijk, coalesce(cl.Ident, 0) as clIdent, "
        "Replace(CONCAT_WS(', ', cl.AchterNaam, nullif(cl.AchterNaamTV, ''), cl.Roepnaam), ', , ', ', ') as clName, "
        "cl.StraatNaam, cl.HuisNr, cl.HuisNrToev, cl.Postcode, cl.Woonplaats "
        "from logboek l left join clienten cl on cl.Ident = l.Client_Id "
        "where l.Client_Id = :C and l.Product = :P and l.Datum >= :B and l.Datum < :E");
    db::Params p{{QStringLiteral("C"), ClientId}, {QStringLiteral("P"), Product}, {QStringLiteral("B"), van},
                 {QStringLiteral("E"), tot}};
    // For a project the product alone would mix the hours of all the client's projects; Source_Id
    // narrows them to the one asked for.
    if (Product == 4) {
        sql += QStringLiteral(" and l.Source_Id = :S");
        p.append({QStringLiteral("S"), SourceId});
    }
    // The detail band only compares a row with the next one, so the rows of a week must be
    // adjacent; Ident fixes the order within a day.
    sql += QStringLiteral(" order by l.Datum, l.Ident");
    // An empty range is an empty report; only a failed read is not.
    const int fails = FData->FailCount();
    FData->SetSQL(*QLog, sql, p);
    if (FData->FailCount() != fails || !QLog->Active()) return false;

    const QString title = label + QStringLiteral("-Urenregistratie");
    Report& r = *report_;
    r.SetTitle(title);
    auto set = [&](const char* name, const QString& text) { r.ItemAs<Label>(QLatin1String(name)).SetCaption(text); };
    set("QRTitle", title);
    set("QRPeriode", QStringLiteral("van week ") + WeekYear(VanWeek, VanYear) + QStringLiteral(" t/m ") +
                         WeekYear(TotWeek, TotYear) + QStringLiteral(" (") +
                         QString::number(Weeks(VanWeek, VanYear, TotWeek, TotYear)) + QStringLiteral(" weken)"));
    set("QRHOnderwerp", Product == 3 ? QStringLiteral("Onderwerp / Hoofdactiviteiten") : QStringLiteral("Onderwerp"));
    // Without rows there is no record to read fields from: the texts stay empty and clIdent
    // becomes 0, also clearing what an earlier Build left.
    const bool rows = !QLog->IsEmpty();
    auto f = [&](const char* name) { return rows ? QLog->FieldByName(QLatin1String(name)).AsString() : QString(); };
    clName = f("clName");
    clIdent = rows ? QLog->FieldByName(QStringLiteral("clIdent")).AsInteger() : 0;
    // Only client 0 with product 4, a project's own hours, takes the other branch and shows the
    // project's name in place of a client and address.
    if (ClientId != 0 || Product != 4) {
        QString huisNr = f("HuisNr");
        // Number 12 with addition "a" becomes "12-a"; without an addition no dash is added.
        if (!f("HuisNrToev").isEmpty()) huisNr += QStringLiteral("-") + f("HuisNrToev");
        set("QRClient", QStringLiteral("Client: ") + clName + QLatin1Char(' ') +
                            TFCvsComProc::MakeSpaceString(1, f("StraatNaam"), huisNr, QString()).trimmed() +
                            QLatin1Char(' ') + f("Postcode") + QLatin1Char(' ') + f("Woonplaats"));
    } else {
        // Stays "---" when the project cannot be read or does not exist; the report is made all
        // the same.
        QString project = QStringLiteral("---");
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Naam from ppt where Ident = :S"), {{QStringLiteral("S"), SourceId}}) &&
            !q.IsEmpty())
            project = q.FieldByName(QStringLiteral("Naam")).AsString() + QStringLiteral(" (Algemeen)");
        set("QRClient", QStringLiteral("Project: ") + project);
    }
    set("QRFooter", FSettings ? FSettings->Footer() : QString());
    return true;
}

// Needs a Build first, for the weeks and clName. It writes "tm" where the page has "t/m", since a
// slash would split the file name into folders.
QString TFClientLogWeekRep::PdfName() const {
    // The client's name is only a name component: whatever it holds stays inside the working folder.
    const QString name = clName + QStringLiteral(" urenregistratie-rapportage (") + WeekYear(vanWeek_, vanYear_) +
                         QStringLiteral(" tm ") + WeekYear(totWeek_, totYear_) + QStringLiteral(").pdf");
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(name));
}

void TFClientLogWeekRep::Print(int ClientId, int SourceId, int Product, int VanWeek, int VanYear, int TotWeek,
                               int TotYear) {
    // Reset before the first return, so a print that is refused or not filed does not leave the
    // previous document's key.
    StoredIdent = 0;
    if (ProductLabel(Product).isEmpty()) return;
    repform::GuardedPrint(
        QStringLiteral("TFClientLogWeekRep.Print"), *report_,
        [&] {
            return Build(ClientId, SourceId, Product, VanWeek, VanYear, TotWeek, TotYear) ? repform::Outcome::Show
                                                                                          : repform::Outcome::NotMade;
        },
        repform::NotPrinted(), nullptr,
        [&] {
            // A project's own hours have no client to file them under.
            if (ClientId == 0 || FMess->Message(QStringLiteral("Urenregistratie-rapportage opslaan in orvat?"), 3, 1) != 6) return;
            // An empty report has no row to take the name from, so it is fetched here, before
            // PdfName puts it in the file name.
            if (clName.isEmpty()) {
                if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
                clName = FCvsComProc->GetClientName(ClientId);
            }
            StoredIdent = reportfile::StoreClientPdf(*report_, PdfName(), ClientId, Product, QStringLiteral("TFClientLogWeekRep"));
        });
    // The report has finished reading, so both queries can close. clName and StoredIdent are left
    // for the caller.
    QLog->Close();
    qRes_->Close();
    activiteiten_.clear();
}
