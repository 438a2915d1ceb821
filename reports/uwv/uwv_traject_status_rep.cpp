// TFUWVTrajectStatusRep: the UWV trajectory overrun reports.
#include "reports/uwv/uwv_traject_status_rep.h"
#include "reports/uwv/uwv_rep_sql.h"

#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// The last three columns have no fixed heading, since their meaning depends on the variant; the
// header band sets their captions by label name, so renaming LKol1 to LKol3 also affects the code
// that looks them up.
const std::vector<Column>& UwvStatusColumns() {
    static const std::vector<Column> cols = {
        {QStringLiteral("Cliënt"), QStringLiteral("QRClient"), 2, 70},
        {QStringLiteral("Medewerker"), QStringLiteral("QRMedw"), 74, 60},
        {QString(), QStringLiteral("LKol1"), 136, 40},
        {QString(), QStringLiteral("LKol2"), 178, 40},
        {QString(), QStringLiteral("LKol3"), 220, 40, true},
    };
    return cols;
}

// What differs between the four reports. dateColumn is used twice, with the tr. prefix in the
// period condition and bare when the row is read, so it must also be in the select list. flags is
// pasted into the where clause and therefore begins with " and".
struct UwvStatusVariant {
    const char* title;
    const char* description;
    const char* dateColumn;
    const char* flags;
};
// Indexed by RepType, so the order must stay that of the variants; the caption table in the header
// band has the same order.
const UwvStatusVariant kUwvStatusVariants[4] = {
    {"UWV traject kennismaking", "(Trajecten met een intake maar nog geen opdracht)", "IntakeDate", " and tr.InTake=1 and tr.Opdracht=0"},
    {"UWV traject opdrachtverstrekking", "(Trajecten met een opdracht maar nog geen beschikking)", "ReintegratieDate",
     " and tr.Opdracht=1 and tr.Beschikking=0"},
    {"UWV traject bijstelling aanvraag", "(Trajecten met een bijstelling verstuurd maar nog geen bijstelling-beschikking)", "BijstelDate",
     " and tr.Bijstelling=1 and tr.BijstelBeschikking=0"},
    {"UWV traject bijstelling factuur", "(Trajecten met een bijstelling-beschikking maar nog geen bijstellingfactuur)", "BijstelStartDate",
     " and tr.Bijstelling=1 and tr.BijstelFact=0"},
};

}  // namespace

TFUWVTrajectStatusRep::TFUWVTrajectStatusRep() : TFRepForm("TFUWVTrajectStatusRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFUWVTrajectStatusRep::NoRows() { return QStringLiteral("Er zijn geen UWV-trajecten om te tonen."); }

// The term in days comes from the settings at each call, so a changed setting is picked up. It is
// 0 without settings and for the variant that has no term, BijstelFact.
int TFUWVTrajectStatusRep::AllowedDays() const {
    if (!FSettings) return 0;
    switch (RepType) {
    case Kennismaking: return FSettings->UWVOpdrachtPer();
    case Opdracht: return FSettings->UWVBeschikkingPer();
    case Bijstelling: return FSettings->UWVBijstellingPer();
    default: return 0;
    }
}

void TFUWVTrajectStatusRep::BuildBands() {
    const std::vector<Column>& cols = UwvStatusColumns();
    report::Band& header = AddPageHeader(cols, true, QStringLiteral("Periode:"));
    header.AddLabel({80, 9, 190, 5}, QString(), QStringLiteral("LOmschrijving")).SetFont(kLine);
    // The single spaces hold the place of the second caption line, whose labels are filled in per
    // variant below.
    AddCaptionLine(header, cols, {{}, {}, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
    // The handler already on the header is kept and runs first; assigning a new one without
    // calling it would drop its work.
    header.BeforePrint = [this, prev = header.BeforePrint](report::Band& band, bool& print) {
        if (prev) prev(band, print);
        // The captions of the variant; N read afresh for every header.
        const QString n = QString::number(AllowedDays());
        static const char* const first[4][2] = {{"Aanmeldings-", "datum"}, {"Re-int.plan-", "datum"}, {"Bijstelling", "verstuurd"},
                                                {"Beschikkings-", "datum"}};
        // Both lists must end up with three entries, one per variable column, because the loop
        // below reads indexes 0 to 2. Each case therefore appends exactly two to each list, an
        // empty one where the column has no heading.
        QStringList top = {QString::fromUtf8(first[RepType][0])}, bottom = {QString::fromUtf8(first[RepType][1])};
        switch (RepType) {
        case Kennismaking:
            top << QStringLiteral("Kennismakings-") << QStringLiteral("Overschrijding");
            bottom << QStringLiteral("datum") << QStringLiteral("(") + n + QStringLiteral(" dagen)");
            break;
        case Opdracht:
        case Bijstelling:
            top << QStringLiteral("Einde periode") << QStringLiteral("Overschrijding");
            bottom << QStringLiteral("(na ") + n + QStringLiteral(" dagen)") << QStringLiteral("(na ") + n + QStringLiteral(" dagen)");
            break;
        default:
            top << QStringLiteral("Begeleidings-") << QString();
            bottom << QStringLiteral("uren") << QString();
            break;
        }
        const std::vector<Column>& c = UwvStatusColumns();
        // i + 2 skips the client and employee columns, so i = 0 sets the labels HLKol1 and
        // H2LKol1.
        for (int i = 0; i < 3; ++i) {
            band.ItemAs<report::Label>(QStringLiteral("H") + c[size_t(i + 2)].name).SetCaption(top[i]);
            band.ItemAs<report::Label>(QStringLiteral("H2") + c[size_t(i + 2)].name).SetCaption(bottom[i]);
        }
    };
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        // Lines holds one entry per query row in query order, so the row number is its index; a
        // row outside it is not printed.
        print = row >= 0 && size_t(row) < Lines.size();
        if (!print) return;
        Fill(band, UwvStatusColumns(), Lines[size_t(row)].texts);
        // The colour is set for every row, black included, because the label is reused and would
        // otherwise stay red after the first overrun.
        band.ItemAs<report::Label>(QStringLiteral("LKol3")).SetFontColor(Lines[size_t(row)].red ? QColor(255, 0, 0) : QColor(Qt::black));
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVTrajectStatusRep::Prepare(int repType, int filter, const QDate& van, const QDate& tot) {
    // Bounded because RepType indexes tables of four: 7 becomes 3 and -1 becomes 0.
    RepType = qBound(0, repType, 3);
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    Lines.clear();
    // A day set beforehand is kept and the overrun is measured against it; otherwise the current
    // date is taken once and stays for later calls.
    if (!Today.isValid()) Today = QDate::currentDate();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const UwvStatusVariant& v = kUwvStatusVariants[RepType];
    // The filter's bare region and team columns against the client and its UWV row.
    const QString suffix = ClientFilter(3, clFilter, FilterStr, QStringLiteral("zp"), QStringLiteral("cl"));
    SetTitle(QString::fromUtf8(v.title) + suffix);
    // Comes after SetTitle, so the report itself ends up with the plain variant title, without the
    // filter suffix.
    QuickRep1().SetTitle(QString::fromUtf8(v.title));
    QuickRep1().ItemAs<report::Label>(QStringLiteral("LOmschrijving")).SetCaption(QString::fromUtf8(v.description));
    SetPeriod(QStringLiteral("van  ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    const QString date = QStringLiteral("tr.") + QLatin1String(v.dateColumn);
    // The left joins keep a trajectory whose client has no responsible employee, with an empty
    // name. The condition on cl.pUWV still needs an existing client. Both period bounds are
    // inclusive, on the variant's own date column.
    const QString sql =
        QStringLiteral("select tr.Ident trIdent, tr.IntakeDate, tr.KennisMaking, tr.OpdrachtDate, tr.ReintegratieDate, tr.BeschikkingDate,"
                       " tr.BijstelDate, tr.BijstelStartDate, tr.BijstelBeschikking, tr.BegeleidingsUren, tr.BijstelFact, tr.BijstelFactNr,"
                       " cl.Ident clIdent, ") +
        ClientNameSql() + QStringLiteral(" clName, ") + EmployeeNameSql(QStringLiteral("mw.")) +
        QStringLiteral(" longname from uwvtraject tr left join uwv zp on zp.Client_Id=tr.Client_Id left join clienten cl on cl.Ident=tr.Client_Id"
                       " left join medewerkers mw on zp.Verantw1_Id=mw.Ident where tr.Status<>2 and cl.pUWV<>0") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + QStringLiteral(" and ") + date + QStringLiteral(">=:Van and ") + date +
        QStringLiteral("<=:Tot") + QLatin1String(v.flags) + FilterStr + QStringLiteral(" order by cl.Achternaam, cl.Ident, tr.Ident");
    // Without rows the user gets a message, if there is a message object, and the outcome Nothing
    // is returned.
    if (!OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        Line line;
        const QDate d = QRep->FieldByName(QLatin1String(v.dateColumn)).AsDate();
        QString col2, col3;
        // This variant shows the guidance hours instead of a term, leaves the last column empty
        // and does not touch the red mark.
        if (RepType == BijstelFact) {
            col2 = ui::FormatFloat(QStringLiteral("#,##0.0"), QRep->FieldByName(QStringLiteral("BegeleidingsUren")).AsFloat());
        } else {
            const int n = AllowedDays();  // afresh for every row
            // The first variant prints the date of the introduction, blank when there is none; the
            // other two print the day the term ends.
            col2 = RepType == Kennismaking ? UwvDateText(QRep->FieldByName(QStringLiteral("KennisMaking")).AsDate()) : Dmy(d.addDays(n));
            // Counts the days from the variant's date to Today, negative when that date is still
            // to come. With a term of 14 days and a date of 1 March, 15 March gives 14 and stays
            // black, while 16 March gives 15 and turns red.
            const qint64 delta = d.daysTo(Today);
            col3 = QString::number(delta);
            line.red = delta > n;
        }
        // The order of the texts is that of UwvStatusColumns.
        line.texts = {QRep->FieldByName(QStringLiteral("clName")).AsString(), QRep->FieldByName(QStringLiteral("longname")).AsString(), Dmy(d),
                      col2, col3};
        Lines.push_back(line);
    }
    // Back to the first row, since the loop above has left the query at its end.
    QRep->First();
    return Outcome::Show;
}

void TFUWVTrajectStatusRep::Print(int repType, int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(repType, filter, van, tot); });
}
