// TFUitzorgRep: "<dienst> Uit-zorg overzicht".
#include "reports/clients/uitzorg_rep.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"

#include <cmath>

using namespace repform;

namespace {

// The services whose rows carry the end-of-care registration.
bool HasUitzorg(int product) { return product == 0 || product == 1 || product == 2 || product == 6; }

// A negative value means the question was left open. Zero is Nee and a positive value is Ja.
QString UitzorgAnswer(int v) {
    if (v < 0) return QStringLiteral("Niet ingevuld");
    return v != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee");
}

// The index is a zero-based position in the list chosen by youth, so the same number can give a
// different reason for a youth than for an adult client. An index outside the chosen list, such as
// -1, gives an empty text instead of a read past the table.
QString UitzorgReason(bool youth, int index) {
    const EnumTable list = youth ? Enum_RedenEindeJW : Enum_RedenEindeWMO;
    if (index < 0 || index >= int(list.size())) return {};
    return list[size_t(index)].Text.toString();
}

}  // namespace

// The constructor only lays out the bands and hooks up their BeforePrint handlers. No row is read
// here: the handlers take their values from CurrentRow while the report runs on the query that
// Prepare opens.
TFUitzorgRep::TFUitzorgRep() : TFRepForm("TFUitzorgRep", QPageLayout::Landscape), qInd_(std::make_unique<db::Query>()) {
    report::Report& r = QuickRep1();
    // This form has no first-page rule: its title block heads every page of the CSV export too.
    r.SetCsvPageHeaderEveryPage(true);
    // Each column holds caption, label name, left edge and width. The columns must not overlap:
    // the first runs from 2 to 64 and the next starts at 65. The order is also the order of the
    // texts given to Fill in the client line.
    cols_ = {{QStringLiteral("Cliënt"), QStringLiteral("QRclName"), 2, 62},
             {QStringLiteral("Reden"), QStringLiteral("QRReden"), 65, 95},
             {QStringLiteral("Ondersteunings-"), QStringLiteral("QRCijfer"), 161, 36},
             {QStringLiteral("Uit zorg"), QStringLiteral("QRUitzorgDate"), 198, 24},
             {QStringLiteral("Tijd in zorg"), QStringLiteral("QRTijd"), 223, 52}};
    report::Band& header = AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    // Second caption line, completing the split headings: "Ondersteunings-" continues as "cijfer"
    // and "Uit zorg" as "datum". It needs one text per column, so the others are empty.
    AddCaptionLine(header, cols_, {{}, {}, QStringLiteral("cijfer"), QStringLiteral("datum"), {}});

    report::Band& detail = r.AddBand(report::BandType::Detail, 6, QStringLiteral("BandDetail"));
    detail.AddLabel({2, 0.5, 25, 5}, QStringLiteral("Medewerker:"), QStringLiteral("QRLMedw")).SetFont(kLine.Bold());
    detail.AddLabel({28, 0.5, 150, 5}, QString(), QStringLiteral("QRlongname")).SetFont(kLine.Bold());
    // Prints the employee line only when the employee differs from the one on the previous row,
    // which MwId remembers. This depends on the query keeping the rows of one employee together. A
    // row without an employee has mwIdent 0, the same as the reset MwId, so at the head of the
    // list it prints without this line.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int mw = row.AsInteger(QStringLiteral("mwIdent"));
        print = mw != MwId;
        if (!print) return;
        MwId = mw;
        band.ItemAs<report::Label>(QStringLiteral("QRlongname")).SetCaption(row.AsString(QStringLiteral("longname")));
    };

    report::Band& descr = r.AddChild(detail, 5.5, QStringLiteral("BandDescr"));
    for (const Column& c : cols_) descr.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name).SetFont(kLine);
    // Besides filling the client line, this handler does the counting for the summary: it raises
    // Nr and adds to Days. The totals are therefore right only if it runs once for each listed
    // row.
    descr.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int client = row.AsInteger(QStringLiteral("clIdent"));
        const QDate end = row.Value(QStringLiteral("UitzorgDate")).toDate();
        QString sql = QStringLiteral("select BeginDate, EndDate, Volwassen from indhistory where Deleted=0 and Client_Id=:C and ZinPGB=:P");
        // For products 0 and 6, indications with status 0 or 8 do not count as care, so they
        // neither lengthen the period nor decide between the youth and adult reasons.
        if (Product == 0 || Product == 6) sql += QStringLiteral(" and twStatus not in (0, 8)");
        // Newest first is what CareStart expects, and it also makes the first record the newest
        // indication, from which youth is read. Ident settles the order of indications that begin
        // on the same day.
        sql += QStringLiteral(" order by BeginDate desc, Ident desc");
        qInd_->SetConnection(&FData->DBConnection);
        std::vector<std::pair<QDate, QDate>> inds;
        bool youth = false;
        if (FData->SetSQL(*qInd_, sql, {{QStringLiteral("C"), client}, {QStringLiteral("P"), Product}})) {
            // Read before the loop moves on, while the query is still on the newest indication.
            // When nothing is found youth stays false and the reason comes from the adult list.
            youth = qInd_->FieldByName(QStringLiteral("Volwassen")).AsInteger() == 0;
            for (qInd_->First(); !qInd_->Eof(); qInd_->Next())
                inds.emplace_back(qInd_->FieldByName(QStringLiteral("BeginDate")).AsDate(), qInd_->FieldByName(QStringLiteral("EndDate")).AsDate());
        }
        qInd_->Close();
        ++Nr;
        QString tijd;
        // A client without indications keeps an empty length and adds nothing to Days.
        if (!inds.empty()) {
            // The length runs up to the registered end-of-care date, not to the end date of the
            // last indication.
            const QDate start = CareStart(inds);
            tijd = CareLength(start, end);
            Days += start.daysTo(end);
        }
        // The rating is stored from zero, so a stored 7 prints as 8. A set UitzorgGeenCijfer goes
        // first and prints "n.v.t.", whatever the rating field holds.
        const QString cijfer = row.AsInteger(QStringLiteral("UitzorgGeenCijfer")) != 0
                                   ? QStringLiteral("n.v.t.")
                                   : QString::number(row.AsInteger(QStringLiteral("UitzorgCijfer")) + 1);
        Fill(band, cols_,
             {QString::number(Nr) + QStringLiteral(". ") + row.AsString(QStringLiteral("clName")),
              UitzorgReason(youth, row.AsInteger(QStringLiteral("UitzorgIndex"))), cijfer, Dmy(end), tijd});
    };

    // The explanation lines: each prints or not by its own text.
    struct Line {
        const char* name;
        QString caption;  // empty: the caption comes from the row
        std::function<bool(const report::RowRef&)> when;
        std::function<QString(const report::RowRef&)> text;
        // Optional. When it is set, its result replaces the caption for each row; when it is
        // empty, the fixed caption from the layout stays.
        std::function<QString(const report::RowRef&)> question = {};
    };
    // Both helpers keep just the pointer to the field name, so they must be given string literals
    // or other text that outlives the report.
    auto field = [](const char* f) { return [f](const report::RowRef& row) { return row.AsString(QLatin1String(f)); }; };
    auto filled = [](const char* f) { return [f](const report::RowRef& row) { return !row.AsString(QLatin1String(f)).trimmed().isEmpty(); }; };
    const std::vector<Line> lines{
        {"ChildReden", QStringLiteral("Toelichting reden:"), filled("UitzorgReden"), field("UitzorgReden")},
        {"ChildCijfer", QStringLiteral("Toelichting beoordelingscijfer:"), filled("UitzorgGeenCijferReden"), field("UitzorgGeenCijferReden")},
        {"ChildSamenvatting", QStringLiteral("Samenvatting geleverde zorg:"), filled("UitzorgSamenvatting"), field("UitzorgSamenvatting")},
        {"ChildAdvies", QStringLiteral("Advies:"), filled("UitzorgAdvies"), field("UitzorgAdvies")},
        {"ChildPart", QString(), [](const report::RowRef&) { return true; }, field("UitzorgPartReden"),
         [](const report::RowRef& row) {
             return QStringLiteral("Is er gedurende de zorg actief gewerkt aan een daginvulling/maatschappelijke deelname: ") +
                    UitzorgAnswer(row.AsInteger(QStringLiteral("UitzorgPart")));
         }},
        {"ChildPart2", QString(), [](const report::RowRef& row) { return row.AsInteger(QStringLiteral("UitzorgPart")) == 1; },
         field("UitzorgPartReden2"),
         [](const report::RowRef& row) {
             return QStringLiteral("Heeft de ondersteuning geleid tot (behoud van) daginvulling/maatschappelijke deelname? ") +
                    UitzorgAnswer(row.AsInteger(QStringLiteral("UitzorgPart2")));
         }},
    };
    // Each explanation becomes a child band of the client line, with a bold caption above a memo.
    // The names derive from the band, for example ChildAdviesCap and ChildAdviesText, so the
    // handler can find its own two items.
    for (const Line& l : lines) {
        report::Band& child = r.AddChild(descr, 11, QLatin1String(l.name));
        const QString cap = QLatin1String(l.name) + QStringLiteral("Cap");
        const QString memo = QLatin1String(l.name) + QStringLiteral("Text");
        child.AddLabel({8, 0.3, Width() - 10, 5}, l.caption, cap).SetFont(kLine.Bold());
        child.AddMemo({8, 5.8, Width() - 10, 5}, QString(), memo).SetFont(kLine);
        // The Line is captured by value because the lines vector is gone once the constructor
        // returns, while this handler runs later, during printing.
        child.BeforePrint = [this, l, cap, memo](report::Band& band, bool& print) {
            const report::RowRef row = QuickRep1().CurrentRow();
            print = l.when(row);
            if (!print) return;
            if (l.question) band.ItemAs<report::Label>(cap).SetCaption(l.question(row));
            band.ItemAs<report::Memo>(memo).SetText(l.text(row));
        };
    }

    report::Band& summary = r.AddBand(report::BandType::Summary, 3, QStringLiteral("QRBand3"));
    report::Band& average = r.AddChild(summary, 7, QStringLiteral("ChildGemiddeld"));
    report::Label& avg = average.AddLabel({2, 1, Width() - 4, 5.5}, QString(), QStringLiteral("QRGemiddeld"));
    avg.SetFont(kLine.Bold());
    avg.SetAlignment(Qt::AlignRight);
    // Days and Nr are complete only after the last client line, so the average belongs in the
    // summary and cannot be shown in the page header.
    average.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("QRGemiddeld")).SetCaption(AverageText(Days, Nr));
    };
    AddFooter();
}

// Defined here, where the query header is included, because the unique_ptr needs the complete
// db::Query type to delete it.
TFUitzorgRep::~TFUitzorgRep() = default;

QDate TFUitzorgRep::CareStart(const std::vector<std::pair<QDate, QDate>>& inds) {
    if (inds.empty()) return {};
    QDate start = inds.front().first;
    for (size_t i = 1; i < inds.size(); ++i) {
        // Overlapping indications give a negative gap and simply continue the care. If the newest
        // begins on 10 March, an older one ending on 5 March is 5 days away and joins, while one
        // ending on 4 March is 6 days away and stops the walk.
        if (inds[i].second.daysTo(start) > 5) break;
        start = inds[i].first;
    }
    return start;
}

// The average month length decides the number of whole months, and the calendar gives the days
// left over. From 10 January to 20 July 2023 is 191 days: 191 / 30.4375 truncates to 6 months, 10
// January plus 6 months is 10 July, and 10 days remain, giving "6 maanden en 10 dagen".
QString TFUitzorgRep::CareLength(const QDate& start, const QDate& end) {
    const qint64 total = start.daysTo(end);
    const int months = int(std::trunc(double(total) / 30.4375));
    const qint64 days = start.addMonths(months).daysTo(end);
    if (months > 0) {
        QString s = QString::number(months) + QStringLiteral(" maanden");
        // The remainder can be zero or even negative, because calendar months differ from the
        // average. From 1 July to 31 August is 61 days, which counts as 2 months, but 1 July plus
        // 2 months is 1 September, so days is -1 and only the months are shown.
        if (days > 0) s += QStringLiteral(" en ") + QString::number(days) + QStringLiteral(" dagen");
        return s;
    }
    return QString::number(days) + QStringLiteral(" dagen");
}

// Integer division drops fractions twice. With 400 days over 3 clients the average is 133 days,
// which is 4 months of 30 days and 13 days. An empty list gives an empty text and avoids dividing
// by zero.
QString TFUitzorgRep::AverageText(qint64 days, int nr) {
    if (nr == 0) return {};
    const qint64 average = days / nr;
    const qint64 months = average / 30, rest = average % 30;
    if (months == 0) return QStringLiteral("Gemiddelde zorgtijd: ") + QString::number(rest) + QStringLiteral(" dagen");
    QString s = QStringLiteral("Gemiddelde zorgtijd: ") + QString::number(months) + QStringLiteral(" maanden");
    if (rest > 0) s += QStringLiteral(" en ") + QString::number(rest) + QStringLiteral(" dagen");
    return s;
}

TFRepForm::Outcome TFUitzorgRep::Prepare(int filter, int product, const QDate& van, const QDate& tot) {
    // Other services stop here, before any member is changed or a query is opened.
    if (!HasUitzorg(product)) return Outcome::Nothing;
    clFilter = filter;
    Product = product;
    VanDate = van;
    TotDate = tot;
    const QString dBase = TFCvsComProc::ProdToDBase(product);
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" tot en met ") + Dmy(tot));
    // Must come before the SQL is built: ClientFilter works with FilterStr, which is added to the
    // where clause below, and its result completes the title.
    SetTitle(TFCvsComProc::ProductToStr(product) + QStringLiteral(" Uit-zorg overzicht") + ClientFilter(product, clFilter, FilterStr));
    SetFooterAndRegion();
    // The left joins keep a registration whose client or employee record is missing. Sorting on
    // mwIdent after the name keeps two employees with the same name apart, which the employee line
    // needs. The table name is joined into the text because a table cannot be a bound parameter;
    // the dates are bound.
    const QString sql =
        QStringLiteral("select cl.Ident clIdent, ") + ClientNameSql() +
        QStringLiteral(" clName, zp.Uitzorg, zp.UitzorgDate, zp.UitzorgIndex, zp.UitzorgReden, zp.UitzorgCijfer, zp.UitzorgGeenCijfer,"
                       " zp.UitzorgGeenCijferReden, zp.UitzorgSamenvatting, zp.UitzorgAdvies, zp.UitzorgPart, zp.UitzorgPartReden,"
                       " zp.UitzorgPart2, zp.UitzorgPartReden2, mw.Naam, coalesce(mw.Ident, 0) mwIdent, ") +
        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" longname from ") + dBase +
        QStringLiteral(" zp left join clienten cl on cl.Ident=zp.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                       " where zp.Uitzorg<>0 and zp.UitzorgDate>=:VanDate and zp.UitzorgDate<=:TotDate") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr +
        QStringLiteral(" order by mw.Naam, mwIdent, zp.UitzorgDate, cl.Ident");
    OpenReport(sql, {{QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}});
    return Outcome::Show;
}

void TFUitzorgRep::Print(int filter, int product, const QDate& van, const QDate& tot) {
    // The lambda refers to the arguments of this call, so it may only be used before Print
    // returns.
    RunPrint([&] { return Prepare(filter, product, van, tot); });
}
