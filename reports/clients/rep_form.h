// TFRepForm: what every report form shares: the report with its shaded page header (title,
// period, column captions) and page footer, the main query on the data module's connection, the
// client-filter and region clauses, the branches per service, and the guarded print sequence.
//
// The main query goes through TFData::SetSQL on the main connection with bound values; totals are
// reset in BeforePrint at every generation; an empty result is previewed with its header; the guard
// logs "<Class.Print>: " and tells "Het overzicht kon niet worden gemaakt."; a service without a
// branch shows nothing and is no failure. ClientFilter/ClientFilter2 write the client filter's bare
// team and region columns against the query's aliases (a join with factuur or ppt stays
// unambiguous) and read the archive kind as kind 3; JoinBranches runs one SELECT per service, each
// with its own filter, joined by "union all". The queries are valid under ONLY_FULL_GROUP_BY; the
// tests run their session so.
#pragma once

#include "platform/db/connection.h"
#include "platform/report/report.h"

#include <QDate>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace report {
class CompositeReport;
}
namespace db {
class Query;
}

namespace repform {

extern const report::Font kTitle;    // Calibri 14 bold
extern const report::Font kCaption;  // Calibri 12 bold
extern const report::Font kLine;     // Calibri 11
extern const report::Font kSmall;    // Calibri 9 italic

// One column: its caption in the page header and its value label in the detail band.
struct Column {
    QString caption;
    QString name;  // the detail label's name
    double left;   // mm from the left margin
    double width;
    bool right = false;
};

// The client's display name in SQL: last name, prefix and first name joined by ", ", an empty
// prefix left out.
QString ClientNameSql(const QString& alias = QStringLiteral("cl."));
// The employee's display name: first name, prefix and last name joined by single blanks.
QString EmployeeNameSql(const QString& alias);
// Street, house number and "-" + suffix when there is one.
QString Address(const QString& street, const QString& number, const QString& suffix);
QString Dmy(const QDate& date);  // "dd-mm-yyyy"

// The client-filter clause of a service for a query in which the service row has the alias
// serviceAlias and the client the alias clientAlias: the service's own fragment with the team
// and region columns it leaves bare written against those aliases, so a report that joins
// another table with such a column (invoices, projects, teams) stays unambiguous. Gives the
// title suffix; a kind outside 0..3 counts as 3 (all clients within the user's rights).
QString ClientFilter(int Product, int Filter, QString& FilterStr, const QString& serviceAlias = QStringLiteral("zp"),
                     const QString& clientAlias = QStringLiteral("cl"));
// The same over all services (the services left-joined under their table names, the project
// participation as p).
QString ClientFilter2(int Filter, QString& FilterStr, const QString& clientAlias = QStringLiteral("cl"));
// Bare Team1_Id..Team3_Id and Regio_Id of a fragment written against the aliases.
QString QualifyColumns(const QString& fragment, const QString& teamAlias, const QString& regioAlias);
// " and ((S=0 and (F=a or F=b)) or (F=S))" for the selected region S; " and false" without
// the region filter.
QString RegioClause(const QString& field);
// The region caption of the page footer: empty when the organisation has no regions.
QString RegioCaption();

// One service's SELECT of a report that covers several services.
struct Branch {
    int product;
    // The SELECT, given the branch's own client-filter clause.
    std::function<QString(const QString& filterStr)> select;
};
// The branches that run for Product (all of them, in their order, for 100; else the one of that
// service), each with its own client-filter clause, joined by " union all " so equal rows of
// different branches or registrations all count. Empty when no branch runs: the report then has
// nothing to show and shows nothing.
QString JoinBranches(int Product, int clFilter, const std::vector<Branch>& branches, QString* lastFilter = nullptr);

// What a form's prepare step found: a report to show; nothing to show (a service without a
// branch, a refused period the user was told about, a report that shows nothing without rows);
// or no report that the user is told of with the guard's text, as after a failure.
enum class Outcome { Show, Nothing, NotMade };

// "Het overzicht kon niet worden gemaakt."
QString NotMade();
// "Het overzicht kon niet gemaakt worden.": the wording of the declaration, hours and employee
// reports.
QString NotPrinted();

// The guarded print sequence: prepare and, when it gives Show, the modal preview of document,
// then after (what follows the preview, such as filing it). A failure (an exception anywhere, a
// statement the data module refused while preparing or generating) is logged as "<where>: " +
// message and told with told; nothing is then shown. Gives true when the preview was shown;
// *failed says whether the report could not be made.
bool GuardedPrint(const QString& where, report::Document& document, const std::function<Outcome()>& prepare,
                  const QString& told, bool* failed = nullptr, const std::function<void()>& after = {});
// The same for a form whose prepare step makes the document anew: document is asked for it after
// prepare.
bool GuardedPrint(const QString& where, const std::function<report::Document*()>& document,
                  const std::function<Outcome()>& prepare, const QString& told, bool* failed = nullptr,
                  const std::function<void()>& after = {});

// The title label "QRTitle" and the report's own title.
void SetTitle(report::Report& r, const QString& title);
// The footer text of the settings in "LFooter" and the region caption in "LRegio".
void SetFooterAndRegion(report::Report& r);
// The exports of the employee and UWV report forms: PDF, RTF and Excel, on some forms CSV too.
std::vector<report::ExportFormat> EmployeeReportExports(bool csv = false);

// The copies of a form's report, one per page of its data (an employee's week, a period), bound
// in one document, for the forms that print either the report alone or a copy per page.
class PageCopies {
public:
    // Count() copies of rep when the document is bound, which exports as formats.
    PageCopies(report::Report& rep, const std::vector<report::ExportFormat>& formats, std::function<int()> Count);
    ~PageCopies();
    report::CompositeReport& Composite() { return *composite_; }
    // What to print: the bound copies when PerPage, else the report itself.
    report::Document& Document(bool PerPage);
    // The page a copy prints: its part of the bound copies when PerPage, else the first.
    int Part(bool PerPage) const;

private:
    report::Report& rep_;
    std::unique_ptr<report::CompositeReport> composite_;
};

// Pages[Part], or an empty page for a part outside them.
template <class P>
const P& PageAt(const std::vector<P>& Pages, int Part) {
    static const P none;
    return Part >= 0 && size_t(Part) < Pages.size() ? Pages[size_t(Part)] : none;
}

class TFRepForm {
public:
    // className names the form in the log ("<TFClientAdresRep.Print>: ...").
    TFRepForm(const char* className, QPageLayout::Orientation orientation);
    virtual ~TFRepForm();
    TFRepForm(const TFRepForm&) = delete;
    TFRepForm& operator=(const TFRepForm&) = delete;

    static QString NotMade() { return repform::NotMade(); }

    report::Report& QuickRep1() { return *rep_; }
    db::Query* QRep;

    int clFilter = 0;
    int Product = 100;
    QDate VanDate, TotDate;
    QString FilterStr;

    using Outcome = repform::Outcome;
    // True when the last Print showed its preview; Failed when it could not be made (logged and
    // told).
    bool Shown() const { return shown_; }
    bool Failed() const { return failed_; }

protected:
    // The print sequence around a form's own steps: prepare (fields, labels, query) and, when it
    // gives Show, the modal preview; the query is closed afterwards. GuardedPrint under
    // "<Class.Print>" (or the operation named) with NotMade().
    void RunPrint(const std::function<Outcome()>& prepare, const char* method = "Print");

    // The page header: a shaded title block with QRTitle and, with a period, QRLPeriode behind
    // periodCaption (which may be empty), then a shaded strip with the bold column captions. The
    // detail band with one label per column follows.
    report::Band& AddPageHeader(const std::vector<Column>& columns, bool period, const QString& periodCaption = {});
    report::Band& AddDetail(const std::vector<Column>& columns, double height = 5.5);
    // A label per column on band, labelHeight mm high below 0,3 mm, in the line font; right-aligned
    // where the column says so. The band's BeforePrint fills them (Fill).
    static void AddColumnLabels(report::Band& band, const std::vector<Column>& columns, double labelHeight = 5);
    // A second caption line under the columns' captions (units, the rest of a two-line head): the
    // header and its shaded strip grow by one line. texts by column; an empty one adds nothing.
    void AddCaptionLine(report::Band& header, const std::vector<Column>& columns, const QStringList& texts);
    void AddFooter();

    // Steps 3 to 6: the title with the suffix (also the report's title), footer and region caption.
    void SetTitle(const QString& title);
    void SetPeriod(const QString& text);
    void SetFooterAndRegion();
    // Step 7: the query on the data module's main connection; true when it has rows. Throws when
    // the database refused it.
    bool OpenReport(const QString& sql, const db::Params& params = {});
    void CloseReport();

    // Running totals and group-change fields of the form: reset at the start of every generation.
    virtual void ResetTotals() {}

    double Width() const;
    void Fill(report::Band& band, const std::vector<Column>& columns, const QStringList& texts);

    const char* className_;

private:
    std::unique_ptr<report::Report> rep_;
    std::unique_ptr<db::Query> query_;
    bool shown_ = false;
    bool failed_ = false;
};

}  // namespace repform
