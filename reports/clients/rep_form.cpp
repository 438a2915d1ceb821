// TFRepForm: the report form family's shared bands, clauses and print sequence.
#include "reports/clients/rep_form.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/standard_bands.h"

#include <QRegularExpression>

#include <stdexcept>

namespace repform {

using namespace report;

// Lays out the bands that report forms share, writes their SQL clauses and runs a print inside a
// guard. A form builds its header, detail and footer bands first; a print then sets the labels,
// opens the query and previews the result, rewinding the query and resetting totals as generation
// starts. The clauses come from FObj_Clients, created on first use, and FObj_Regio. Failures
// arrive by two routes, exceptions and a changed failure count on FData, and GuardedPrint turns
// both into one message to the user.
const Font kTitle{QStringLiteral("Calibri"), 14, true};
const Font kCaption{QStringLiteral("Calibri"), 12, true};
const Font kLine{QStringLiteral("Calibri"), 11};
const Font kSmall{QStringLiteral("Calibri"), 9, false, true};

// CONCAT_WS skips NULL but keeps an empty string, so an empty prefix leaves a doubled separator
// that Replace folds: "Jansen, , Piet" becomes "Jansen, Piet". The alias must bring its own dot.
QString ClientNameSql(const QString& a) {
    return QStringLiteral("Replace(CONCAT_WS(', ', %1AchterNaam, %1AchterNaamTV, %1Roepnaam), ', ,', ',')").arg(a);
}

// NullIf turns empty parts into NULL, which CONCAT_WS skips, so no double blanks arise. An
// employee missing from a left join gives an empty string, not NULL.
QString EmployeeNameSql(const QString& a) {
    return QStringLiteral("CONCAT_WS(' ', NullIf(%1Roepnaam, ''), NullIf(%1NaamTV, ''), NullIf(%1Naam, ''))").arg(a);
}

// The suffix is trimmed before use: "Dorpsstraat", "12" and " a " give "Dorpsstraat 12-a", and a
// suffix of blanks adds no dash.
QString Address(const QString& street, const QString& number, const QString& suffix) {
    QString s = street + QLatin1Char(' ') + number;
    if (!suffix.trimmed().isEmpty()) s += QLatin1Char('-') + suffix.trimmed();
    return s;
}

QString Dmy(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

QString QualifyColumns(const QString& fragment, const QString& teamAlias, const QString& regioAlias) {
    // Only names that stand alone: "zp.Team1_Id" and "p.Team1_Id" stay as they are.
    static const QRegularExpression team(QStringLiteral("(?<![\\w.])(Team[1-3]_Id)\\b"));
    // The lookbehind refuses a name preceded by a dot or a word character, and the closing \b
    // refuses a longer name such as Regio_Idx.
    static const QRegularExpression regio(QStringLiteral("(?<![\\w.])(Regio_Id)\\b"));
    QString s = fragment;
    // "Team1_Id=5 and cl.Regio_Id=2" with team alias zp becomes "zp.Team1_Id=5 and cl.Regio_Id=2".
    // A second pass changes nothing, because the names now follow a dot.
    s.replace(team, teamAlias + QStringLiteral(".\\1"));
    s.replace(regio, regioAlias + QStringLiteral(".\\1"));
    return s;
}

namespace {

// The archive kind and unknown kinds would give no clause at all, that is every client.
int Kind(int Filter) { return Filter >= 0 && Filter <= 3 ? Filter : 3; }

}  // namespace

QString ClientFilter(int Product, int Filter, QString& FilterStr, const QString& serviceAlias, const QString& clientAlias) {
    FilterStr.clear();
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    QString fragment;
    const QString suffix = FObj_Clients->GetClientFilter(Product, Kind(Filter), fragment);
    // Existing zp. prefixes are renamed before the bare columns are qualified. With service alias
    // s, "zp.Team1_Id=3 and Regio_Id=2" ends as "s.Team1_Id=3 and cl.Regio_Id=2".
    if (serviceAlias != QLatin1String("zp"))
        fragment.replace(QRegularExpression(QStringLiteral("(?<![\\w.])zp\\.")), serviceAlias + QLatin1Char('.'));
    FilterStr = QualifyColumns(fragment, serviceAlias, clientAlias);
    return suffix;
}

QString ClientFilter2(int Filter, QString& FilterStr, const QString& clientAlias) {
    FilterStr.clear();
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    QString fragment;
    const QString suffix = FObj_Clients->GetClientFilter2(Kind(Filter), fragment);
    // The team columns of this fragment are the services' own already; only the region is bare.
    FilterStr = QualifyColumns(fragment, QStringLiteral("zp"), clientAlias);
    return suffix;
}

// Without the region object the clause matches no row, so a missing filter hides data instead of
// showing other regions. The text starts with " and", so it must follow an existing condition.
QString RegioClause(const QString& field) { return FObj_Regio ? FObj_Regio->RegioFilter(field) : QStringLiteral(" and false"); }

QString RegioCaption() { return FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString(); }

QString JoinBranches(int Product, int clFilter, const std::vector<Branch>& branches, QString* lastFilter) {
    QStringList selects;
    for (const Branch& b : branches) {
        if (Product != 100 && b.product != Product) continue;
        QString filter;
        // The branch's own product goes in, not Product: for 100 the services would otherwise
        // share one clause written for no single service. lastFilter keeps the clause of the last
        // branch that ran and stays untouched when none did.
        ClientFilter(b.product, clFilter, filter);
        selects << b.select(filter);
        if (lastFilter) *lastFilter = filter;
    }
    return selects.join(QStringLiteral(" union all "));
}

TFRepForm::TFRepForm(const char* className, QPageLayout::Orientation orientation)
    : className_(className), rep_(std::make_unique<Report>()), query_(std::make_unique<db::Query>()) {
    // QRep is a plain pointer to the query that query_ owns; forms use it but must not delete it.
    QRep = query_.get();
    Report& r = *rep_;
    r.SetOrientation(orientation);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(Font{QStringLiteral("Arial"), 10});
    r.SetDataSet(QRep);
    // A report without rows still shows its title, captions and footer.
    r.SetPrintIfEmpty(true);
    r.SetZoom(PreviewZoom::PageWidth);
    // A repeated generation would otherwise start where the previous one left the cursor and add
    // to its totals. ResetTotals is virtual and is reached here after construction, so the form's
    // own override runs.
    r.BeforePrint = [this](Report&) {
        if (QRep->Active()) QRep->First();
        ResetTotals();
    };
}

TFRepForm::~TFRepForm() = default;

double TFRepForm::Width() const { return rep_->ContentWidth(); }

Band& TFRepForm::AddPageHeader(const std::vector<Column>& columns, bool period, const QString& periodCaption) {
    Report& r = *rep_;
    const double w = Width();
    const double titleHeight = period ? 16 : 10;
    // With a period the band is 16+9=25 mm high and the caption strip covers 17.5 to 24.5 mm;
    // without one it is 19 mm and the strip covers 11.5 to 18.5 mm.
    Band& header = r.AddBand(BandType::PageHeader, titleHeight + 9, QStringLiteral("QRBand1"));
    header.AddBox({0, 0, w, titleHeight}, HeaderShade(), QStringLiteral("QRShape1"));
    header.AddLabel({2, 1.5, w - 4, 7}, QString(), QStringLiteral("QRTitle")).SetFont(kTitle);
    if (period) {
        double left = 2;
        if (!periodCaption.isEmpty()) {
            header.AddLabel({2, 9, 20, 5}, periodCaption, QStringLiteral("QRLabelPeriode")).SetFont(kLine);
            left = 22;
        }
        header.AddLabel({left, 9, w - left - 2, 5}, QString(), QStringLiteral("QRLPeriode")).SetFont(kLine);
    }
    header.AddBox({0, titleHeight + 1.5, w, 7}, HeaderShade(), QStringLiteral("QRShape2"));
    for (const Column& c : columns) {
        // The "H" prefix keeps the caption's name apart from the detail label, which carries the
        // bare column name that Fill looks up.
        Label& l = header.AddLabel({c.left, titleHeight + 2.3, c.width, 5.5}, c.caption, QStringLiteral("H") + c.name);
        l.SetFont(kCaption);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    return header;
}

void TFRepForm::AddCaptionLine(Band& header, const std::vector<Column>& columns, const QStringList& texts) {
    // Taken before the band grows, this is where the first caption line ends: in a 25 mm header
    // 25-1.2=23.8, equal to 16+2.3+5.5. The header must come from AddPageHeader, since the strip
    // is found by its name.
    const double top = header.Height() - 1.2;
    header.SetHeight(header.Height() + 5.5);
    Shape& strip = header.ItemAs<Shape>(QStringLiteral("QRShape2"));
    strip.SetHeight(strip.Rect().height() + 5.5);
    for (size_t i = 0; i < columns.size() && int(i) < texts.size(); ++i) {
        if (texts[int(i)].isEmpty()) continue;
        const Column& c = columns[i];
        Label& l = header.AddLabel({c.left, top, c.width, 5.5}, texts[int(i)], QStringLiteral("H2") + c.name);
        l.SetFont(kCaption);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
}

void TFRepForm::AddColumnLabels(Band& band, const std::vector<Column>& columns, double labelHeight) {
    for (const Column& c : columns) {
        Label& l = band.AddLabel({c.left, 0.3, c.width, labelHeight}, QString(), c.name);
        l.SetFont(kLine);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
}

Band& TFRepForm::AddDetail(const std::vector<Column>& columns, double height) {
    Band& detail = rep_->AddBand(BandType::Detail, height, QStringLiteral("QRBand2"));
    // Labels start 0.3 mm down, so subtracting 0.6 leaves the same gap below: a 5.5 mm band gets
    // 4.9 mm labels.
    AddColumnLabels(detail, columns, height - 0.6);
    return detail;
}

// Texts match columns by position. A column without a text is cleared, so the previous row's value
// can't linger; surplus texts are ignored.
void TFRepForm::Fill(Band& band, const std::vector<Column>& columns, const QStringList& texts) {
    for (size_t i = 0; i < columns.size(); ++i)
        band.ItemAs<Label>(columns[i].name).SetCaption(int(i) < texts.size() ? texts[int(i)] : QString());
}

void TFRepForm::AddFooter() {
    AddStandardPageFooter(*rep_, QString(), QString());
}

void SetTitle(Report& r, const QString& title) {
    r.ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    r.SetTitle(title);
}

void SetFooterAndRegion(Report& r) {
    r.ItemAs<Label>(QStringLiteral("LFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    r.ItemAs<Label>(QStringLiteral("LRegio")).SetCaption(RegioCaption());
}

void TFRepForm::SetTitle(const QString& title) { repform::SetTitle(*rep_, title); }

void TFRepForm::SetPeriod(const QString& text) { rep_->ItemAs<Label>(QStringLiteral("QRLPeriode")).SetCaption(text); }

void TFRepForm::SetFooterAndRegion() { repform::SetFooterAndRegion(*rep_); }

bool TFRepForm::OpenReport(const QString& sql, const db::Params& params) {
    if (!FData) throw std::runtime_error("no data module");
    QRep->SetConnection(&FData->DBConnection);
    // SetSQL's result tells only whether there are rows. A refused statement shows in the failure
    // count, so comparing it separates an empty result, which returns false, from an error, which
    // throws.
    const int before = FData->FailCount();
    const bool rows = FData->SetSQL(*QRep, sql, params);
    // The data module logged the database's own message.
    if (FData->FailCount() != before || !QRep->Active()) throw std::runtime_error("the report query was refused");
    return rows;
}

void TFRepForm::CloseReport() { QRep->Close(); }

QString NotMade() { return QStringLiteral("Het overzicht kon niet worden gemaakt."); }

QString NotPrinted() { return QStringLiteral("Het overzicht kon niet gemaakt worden."); }

bool GuardedPrint(const QString& where, Document& document, const std::function<Outcome()>& prepare, const QString& told,
                  bool* failed, const std::function<void()>& after) {
    return GuardedPrint(where, [&document] { return &document; }, prepare, told, failed, after);
}

// Show without a failure returns true; Nothing returns false in silence; NotMade gives the message
// without a log line; a failure gives both, as far as FData and FMess exist. told must not be
// empty, because a non-empty why is what marks a failure.
bool GuardedPrint(const QString& where, const std::function<Document*()>& document, const std::function<Outcome()>& prepare,
                  const QString& told, bool* failed, const std::function<void()>& after) {
    // Counted before prepare, so that statements refused while preparing and those refused while
    // the preview generates are both noticed afterwards.
    const int failsBefore = FData ? FData->FailCount() : 0;
    bool shown = false;
    bool notMade = false;
    QString why;
    try {
        const Outcome outcome = prepare();
        notMade = outcome == Outcome::NotMade;
        if (outcome == Outcome::Show) {
            // The document is asked for here, not earlier, because prepare may have replaced it.
            document()->Preview();
            shown = true;
        }
        // The data module logged the database's own message and carried on.
        if (FData && FData->FailCount() != failsBefore) why = told;
        else if (shown && after) after();
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        if (why.isEmpty()) why = told;
    }
    const bool fault = !why.isEmpty();
    if (fault && FData) FData->SysLog(1, QLatin1Char('<') + where + QStringLiteral(">: ") + why);
    if ((fault || notMade) && FMess) FMess->Message(told, 1);
    if (failed) *failed = fault || notMade;
    // A preview that did appear still counts as false when a statement failed meanwhile or after
    // threw.
    return shown && !fault;
}

// The query stays open through the modal preview, which reads its rows, and is closed after
// failures too, since GuardedPrint turns standard exceptions into a result.
void TFRepForm::RunPrint(const std::function<Outcome()>& prepare, const char* method) {
    shown_ = GuardedPrint(QLatin1String(className_) + QLatin1Char('.') + QLatin1String(method), *rep_, prepare, NotMade(), &failed_);
    CloseReport();
}

PageCopies::PageCopies(report::Report& rep, const std::vector<report::ExportFormat>& formats, std::function<int()> Count)
    : rep_(rep), composite_(std::make_unique<report::CompositeReport>()) {
    composite_->SetExportFormats(formats);
    // Count is called when the copies are bound, not at construction, so it can follow the current
    // data. Clear drops the copies of an earlier binding, which would otherwise pile up. rep_ is a
    // reference, so the report must outlive this object.
    composite_->OnAddReports = [this, Count = std::move(Count)](report::CompositeReport& c) {
        c.Clear();
        c.AddCopies(rep_, Count());
    };
}

PageCopies::~PageCopies() = default;

report::Document& PageCopies::Document(bool PerPage) {
    if (PerPage) return *composite_;
    return rep_;
}

int PageCopies::Part(bool PerPage) const { return PerPage ? composite_->CurrentPart() : 0; }

std::vector<report::ExportFormat> EmployeeReportExports(bool csv) {
    std::vector<report::ExportFormat> formats{report::ExportFormat::Pdf, report::ExportFormat::Rtf, report::ExportFormat::Xlsx};
    if (csv) formats.push_back(report::ExportFormat::Csv);
    return formats;
}

}  // namespace repform
