// TFMedwVergoedingRep: the printed claim lists.
#include "hr/claims/medw_vergoeding_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/items.h"

#include <exception>

using report::Band;
using report::BandType;
using report::Label;
using report::Report;
using report::SysDataKind;

namespace {

// Builds the printed claim list once, in the constructor, as bands of named labels, and fills it
// per print from the state the caller set. Each print operation stores kind, employee, period and
// list type and calls Show, which runs Prepare and then opens the preview. Prepare sets titles,
// column visibility and allowance and opens QRep with the SQL of ListSql. While the pages are
// generated, the detail callback fills the labels of a row and adds to TotKM and TotBedrag, which
// the summary callback prints at the end. The totals are therefore right only when a pass starts
// with them at zero.
const report::Font kVergRepPlain{QStringLiteral("Calibri"), 10};
const report::Font kVergRepBold{QStringLiteral("Calibri"), 10, true};

// Column positions (mm, landscape content width 277).
constexpr double kVergDatum = 0, kVergOms = 22, kVergMedw = 112, kVergKm = 162, kVergBedrag = 184, kVergDoor = 212,
                 kVergJDatum = 255;

// Empty text becomes a zero amount and never reaches FromString, so a claim without a value counts
// as 0.
db::Currency VergMoney(const QString& text) {
    return text.isEmpty() ? db::Currency() : db::Currency::FromString(text);
}

}  // namespace

QString TFMedwVergoedingRep::NotPrinted() { return QStringLiteral("Het overzicht kon niet gemaakt worden."); }

// The callbacks set here capture this and find their labels by name, so a renamed item must be
// renamed in the callbacks and in Prepare too. QRep is only attached at this point; Prepare opens
// it.
TFMedwVergoedingRep::TFMedwVergoedingRep() : rep_(std::make_unique<Report>()), QRep(new db::Query) {
    Report& r = *rep_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kVergRepPlain);
    r.SetDataSet(QRep);
    // An empty list still gives a document, with the column headers and totals of zero.
    r.SetPrintIfEmpty(true);
    r.SetCsvPageHeaderEveryPage(false);
    Band& title = r.AddBand(BandType::Title, 16, QStringLiteral("TitleBand1"));
    title.AddLabel({0, 0, 277, 8}, QString(), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    title.AddLabel({0, 9, 277, 6}, QString(), QStringLiteral("QRLPeriode"));
    Band& header = r.AddBand(BandType::ColumnHeader, 7, QStringLiteral("PageHeaderBand1"));
    // Each column ends at least 2 mm before the next one starts (Omschrijving runs from 22 to 110,
    // Medewerker starts at 112) and the last ends at 277, the content width. The detail labels
    // repeat these widths, so change both together.
    const struct {
        double left, width;
        const char* caption;
        const char* name;
        bool right;
    } heads[] = {{kVergDatum, 20, "Datum", "HDatum", false},       {kVergOms, 88, "Omschrijving", "HOms", false},
                 {kVergMedw, 48, "Medewerker", "HMedw", false},     {kVergKm, 20, "Kilometers", "HKM", true},
                 {kVergBedrag, 24, "Bedrag", "HBedrag", true},      {kVergDoor, 41, "Beoordeeld door", "HDoor", false},
                 {kVergJDatum, 22, "Datum", "HJDatum", false}};
    for (const auto& h : heads) {
        Label& l = header.AddLabel({h.left, 1, h.width, 5}, QString::fromUtf8(h.caption), QString::fromUtf8(h.name));
        l.SetFont(kVergRepBold);
        if (h.right) l.SetAlignment(Qt::AlignRight);
    }
    header.AddShape({0, 6.5, 277, 0.3}, report::ShapeKind::HorizontalLine);
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    detail.AddLabel({kVergDatum, 0.5, 20, 5}, QString(), QStringLiteral("QRDatum"));
    detail.AddLabel({kVergOms, 0.5, 88, 5}, QString(), QStringLiteral("QROmschrijving"));
    detail.AddLabel({kVergMedw, 0.5, 48, 5}, QString(), QStringLiteral("QRMedewerker"));
    detail.AddLabel({kVergKm, 0.5, 20, 5}, QString(), QStringLiteral("QRKM")).SetAlignment(Qt::AlignRight);
    detail.AddLabel({kVergBedrag, 0.5, 24, 5}, QString(), QStringLiteral("QRBedrag")).SetAlignment(Qt::AlignRight);
    detail.AddLabel({kVergDoor, 0.5, 41, 5}, QString(), QStringLiteral("QRDoor"));
    detail.AddLabel({kVergJDatum, 0.5, 22, 5}, QString(), QStringLiteral("QRJDatum"));
    // Runs for each row and does two jobs: it writes the captions and it adds the row to the
    // totals. Running it twice for a row without a reset in between would count that row double.
    detail.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        Report& rr = *rep_;
        rr.ItemAs<Label>(QStringLiteral("QRDatum")).SetCaption(medwrec::Dmy(row.Value(QStringLiteral("Datum")).toDate()));
        rr.ItemAs<Label>(QStringLiteral("QRMedewerker")).SetCaption(row.AsString(QStringLiteral("longname")));
        // A mileage claim is described by its route, made from Van and Naar; an expense has its
        // own text.
        rr.ItemAs<Label>(QStringLiteral("QROmschrijving"))
            .SetCaption(KM ? QStringLiteral("Van: ") + row.AsString(QStringLiteral("Van")) + QStringLiteral(" naar ") +
                                 row.AsString(QStringLiteral("Naar"))
                           : row.AsString(QStringLiteral("Omschrijving")));
        // 0 is open, 1 approved and 2 rejected.
        const int akkoord = row.AsInteger(QStringLiteral("Akkoord"));
        const db::Currency km = KM ? VergMoney(row.AsString(QStringLiteral("KM"))) : db::Currency();
        rr.ItemAs<Label>(QStringLiteral("QRKM")).SetCaption(KM ? km.FormatDutch(1) : QString());
        QString bedrag;
        // A rejected claim shows the word in place of its amount and skips both totals, though its
        // kilometres were already put in the column above.
        if (akkoord == 2) {
            bedrag = QStringLiteral("Afgekeurd");
        } else if (KM) {
            // With an allowance of 0,19, 33,3 km gives 6,327: the row prints 6,33 and the total
            // takes 6,327. The printed rows can therefore add up to slightly more or less than the
            // printed total.
            const db::Currency amount = km.Mul(KMVergoeding);  // exact to four decimals
            bedrag = amount.FormatDutch(2);
            TotKM += km;
            TotBedrag += amount;
        } else {
            const db::Currency amount = VergMoney(row.AsString(QStringLiteral("Bedrag")));
            bedrag = amount.FormatDutch(2);
            TotBedrag += amount;
        }
        rr.ItemAs<Label>(QStringLiteral("QRBedrag")).SetCaption(bedrag);
        // The state decides and not the date, because an open claim can carry a filler date, such
        // as 2000-01-01 in the tests.
        const bool judged = akkoord != 0;
        rr.ItemAs<Label>(QStringLiteral("QRDoor"))
            .SetCaption(judged ? row.AsString(QStringLiteral("Akkoord_Naam")) : QStringLiteral("---"));
        rr.ItemAs<Label>(QStringLiteral("QRJDatum"))
            .SetCaption(judged ? medwrec::Dmy(row.Value(QStringLiteral("Akkoord_Datum")).toDate()) : QStringLiteral("---"));
    };
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddShape({kVergKm, 0.5, 20, 0.3}, report::ShapeKind::HorizontalLine, QStringLiteral("QRKMLine"));
    summary.AddShape({kVergBedrag, 0.5, 24, 0.3}, report::ShapeKind::HorizontalLine);
    summary.AddLabel({kVergMedw, 1.5, 48, 5}, QStringLiteral("Totaal:")).SetFont(kVergRepBold);
    summary.AddLabel({kVergKm, 1.5, 20, 5}, QString(), QStringLiteral("QRTotKM")).SetAlignment(Qt::AlignRight);
    summary.AddLabel({kVergBedrag, 1.5, 24, 5}, QString(), QStringLiteral("QRTotBedrag")).SetAlignment(Qt::AlignRight);
    // The totals are read here and not in Prepare, since they are complete only after the last
    // detail row.
    summary.BeforePrint = [this](Band&, bool&) {
        rep_->ItemAs<Label>(QStringLiteral("QRTotBedrag")).SetCaption(TotBedrag.FormatDutch(2));
        rep_->ItemAs<Label>(QStringLiteral("QRTotKM")).SetCaption(KM ? TotKM.FormatDutch(2) : QString());
    };
    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, 110, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddLabel({112, 1, 70, 5}, QString(), QStringLiteral("QRRegio"));
    footer.AddSysData({185, 1, 30, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({220, 1, 57, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("QRPrintDatum"));
    // Printing from the preview walks again: the totals start anew.
    r.BeforePrint = [this](Report&) {
        TotBedrag = db::Currency();
        TotKM = db::Currency();
        // A former pass has moved the query through its rows, so it goes back to the first; a
        // closed query is left alone.
        if (QRep->Active()) QRep->First();
    };
}

// QRep is a raw pointer owned by this object and is freed by hand; rep_ frees itself after this
// body.
TFMedwVergoedingRep::~TFMedwVergoedingRep() {
    QRep->Close();
    delete QRep;
}

QString TFMedwVergoedingRep::RegionSql(db::Params& p) {
    if (!FObj_Regio) return QStringLiteral("false");
    const int regio = FObj_Regio->GetRegioId();
    // GetSQL gives only numbers over the fixed column name.
    if (regio == 0) return QStringLiteral("(") + FObj_Regio->GetSQL(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" or tm.Regio_Id=0)");
    p.append({QStringLiteral("Regio"), regio});
    return QStringLiteral("tm.Regio_Id=:Regio");
}

// Puts the query together in three steps: the joined select, then the employee or region
// condition, then the state or period with the sort order. Each parameter is appended beside the
// text that names it, so the two stay in step.
QString TFMedwVergoedingRep::ListSql(db::Params& p) const {
    const QString status =
        QStringLiteral("case when c.Akkoord=0 then '---' when c.Akkoord=1 then date_format(c.Akkoord_Datum, '%d-%m-%Y') "
                       "else 'Afgekeurd' end as strStatus");
    // The joins are left joins so that a claim stays in the list when no judge, employee or team
    // matches, as with an open claim whose Akkoord_Id is 0. Alias m is the claimant, j the judge.
    QString sql = QStringLiteral("select c.*, %1, %2 as longname, %3 as Akkoord_Naam from %4 c "
                                 "left join medewerkers m on m.Ident=c.Medw_Id "
                                 "left join medewerkers j on j.Ident=c.Akkoord_Id "
                                 "left join teams tm on tm.Ident=m.Team_Id where ")
                      .arg(status, medwrec::LongNameSql(QStringLiteral("m")), medwrec::LongNameSql(QStringLiteral("j")),
                           KM ? QStringLiteral("medw_km") : QStringLiteral("medw_onkosten"));
    // With one employee given, the region plays no part; 0 means every employee within the region
    // condition.
    if (MedwId != 0) {
        sql += QStringLiteral("c.Medw_Id=:MedwId");
        p.append({QStringLiteral("MedwId"), MedwId});
    } else {
        sql += RegionSql(p);
    }
    // Ident breaks ties between claims of the same day, newest key first. Both period bounds are
    // inclusive.
    switch (RepType) {
    case 1:
        sql += QStringLiteral(" and c.Akkoord=0 order by c.Datum desc, c.Ident desc");
        break;
    // The period applies to the day of judgement: a claim of 27-02 judged on 31-03 belongs to
    // March here, but to February in the full list.
    case 2:
        sql += QStringLiteral(" and c.Akkoord<>0 and c.Akkoord_Datum between :Van and :Tot "
                              "order by c.Akkoord_Datum desc, c.Ident desc");
        p.append({QStringLiteral("Van"), VanDate});
        p.append({QStringLiteral("Tot"), TotDate});
        break;
    default:
        sql += QStringLiteral(" and c.Datum between :Van and :Tot order by c.Datum desc, c.Ident desc");
        p.append({QStringLiteral("Van"), VanDate});
        p.append({QStringLiteral("Tot"), TotDate});
        break;
    }
    return sql;
}

// Needs KM, MedwId, RepType and, except for the open list, the dates to be set first. It lets
// exceptions through; Show catches them.
void TFMedwVergoedingRep::Prepare() {
    static const char* const titles[3][2] = {
        {"Kosten-declaratielijst", "Kilometer-declaratielijst"},
        {"Open kosten-declaratielijst", "Open Kilo-declaratielijst"},
        {"Beoordeelde kosten-declaratielijst", "Beoordeelde Kilometer-declaratielijst"},
    };
    // Any value other than 1 or 2 counts as 0, just as the default branch of ListSql does, so
    // title and rows agree.
    const int t = RepType == 1 ? 1 : (RepType == 2 ? 2 : 0);
    const QString title = QString::fromUtf8(titles[t][KM ? 1 : 0]);
    Report& r = *rep_;
    r.SetTitle(title);
    r.ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    r.ItemAs<Label>(QStringLiteral("QRLPeriode"))
        .SetCaption(RepType == 1 ? QString()
                                 : QStringLiteral("Periode van ") + medwrec::Dmy(VanDate) + QStringLiteral(" t/m ") +
                                       medwrec::Dmy(TotDate));
    // Set on every call, both ways, because one object can print mileage after expenses.
    for (const QString& n : {QStringLiteral("HKM"), QStringLiteral("QRKM"), QStringLiteral("QRTotKM"), QStringLiteral("QRKMLine")})
        r.FindItem(n)->SetVisible(KM);
    // Read anew for each print, so a changed allowance counts the next time. Without settings it
    // is zero and so are all mileage amounts.
    KMVergoeding = FSettings ? FSettings->KMVergoeding() : db::Currency();
    r.ItemAs<Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    // The region is named only when the list covers all employees, the one case in which it
    // restricts the rows.
    r.ItemAs<Label>(QStringLiteral("QRRegio"))
        .SetCaption(MedwId == 0 && FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
    db::Params p;
    const QString sql = ListSql(p);
    medwrec::Open(*QRep, sql, p);
    QRep->First();
    TotBedrag = db::Currency();
    TotKM = db::Currency();
}

// No exception leaves this method: either catch logs the failure and tells the user if there is a
// message object.
void TFMedwVergoedingRep::Show() {
    try {
        Prepare();
        rep_->Preview();
    } catch (const std::exception& e) {
        medwrec::Log(QStringLiteral("TFMedwVergoedingRep.Print"), QString::fromUtf8(e.what()));
        if (FMess) FMess->Message(NotPrinted(), 1);
    } catch (...) {
        medwrec::Log(QStringLiteral("TFMedwVergoedingRep.Print"), QStringLiteral("onbekende fout"));
        if (FMess) FMess->Message(NotPrinted(), 1);
    }
    // Closed only after the preview returns, since printing from it walks the query again. After a
    // failure this line is reached as well.
    QRep->Close();
}

// Leaves the dates as they were; the open list does not use them.
void TFMedwVergoedingRep::PrintOpen(bool AKM, int AMedwId) {
    KM = AKM;
    MedwId = AMedwId;
    RepType = 1;
    Show();
}

// Van and Tot are days of judgement and both count.
void TFMedwVergoedingRep::PrintClosed(bool AKM, int AMedwId, const QDate& Van, const QDate& Tot) {
    KM = AKM;
    MedwId = AMedwId;
    VanDate = Van;
    TotDate = Tot;
    RepType = 2;
    Show();
}

// Van and Tot are the claims' own dates here; open, approved and rejected claims all appear.
void TFMedwVergoedingRep::PrintAll(bool AKM, int AMedwId, const QDate& Van, const QDate& Tot) {
    KM = AKM;
    MedwId = AMedwId;
    VanDate = Van;
    TotDate = Tot;
    RepType = 0;
    Show();
}
