// TFMedwInzetRep: "Inzet: <employee>", the deployment of one employee over a period: per client
// and service the budget agreed, the employee's caseload share and the hours he registered, the
// hours no row took, then his project work with the employer and commissioner work, internal
// work and leave against their yearly budgets, and how all of it fits his contract hours.
//
// Three ways to print: over the whole period (Print), one complete report per week of the period
// in one preview (PrintWeek, see weekly_walk.h), and the OZL rows only with their hourly tariff
// and turnover (PrintOZLOmzet). Prepare reads and computes every page set once; the bands only
// render it, so preview, print and each export show the same. Hours are whole minutes printed as
// decimal hours; budgets for a period are the weekly value x working days / 5; turnover is in the
// currency type. The registrations are read once for the requested period and found per service
// row through a keyed index. Another employee than the user is shown only when his team lies in
// the user's regions; a refused statement is logged and told.
#pragma once

#include "platform/db/currency.h"
#include "reports/clients/rep_form.h"
#include "reports/employees/weekly_walk.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {
class Document;
}  // namespace report

class TFMedwInzetRep : public repform::TFRepForm {
public:
    TFMedwInzetRep();
    ~TFMedwInzetRep() override;

    enum class Variant { Period, Week, Omzet };

    void Print(int MwId, const QDate& Van, const QDate& Tot, const QString& Titel);
    void PrintWeek(int MwId, const QDate& Van, const QDate& Tot, const QString& Titel);
    void PrintOZLOmzet(int MwId, const QDate& Van, const QDate& Tot, const QString& Titel);
    Outcome Prepare(Variant variant, int MwId, const QDate& Van, const QDate& Tot, const QString& Titel);
    // What the preview shows: the report, or the weekly copies of it.
    report::Document& Document();

    // "Er is geen inzet van deze medewerker om te tonen."
    static QString NoRows();
    // Minutes as decimal hours "#,##0.00".
    static QString Dec(int minutes);

    QDate Today;  // for the red dates; today when not set
    // The last print showed its preview; it could not be made (logged and told).
    bool LastShown = false, LastFailed = false;

    // One service row as a page set prints it.
    struct Line {
        bool prints = false;
        QString traject, budget, load, inzet, delta, tarief, omzet;
        bool redEnd = false, redBegin = false;
    };
    // Lines of a section that stand side by side.
    struct Lists {
        QStringList a, b, c, d;
        void Add(const QString& A, const QString& B, const QString& C, const QString& D) {
            a << A;
            b << B;
            c << C;
            d << D;
        }
    };
    // One page set: the whole period, or one week of it.
    struct Page {
        weekwalk::Week period;
        int workDays = 0;
        QString periode;
        std::vector<Line> lines;  // by row of QRep
        int totAfs = 0, totBudget = 0, totClInzet = 0, noTraject = 0;
        db::Currency totOmzet;
        Lists project, intWerk, verlof;
        int projUren = 0, projUrenDecl = 0, projLoad = 0;
        int intUren = 0, intBudget = 0;
        int verlofUren = 0, verlofBudget = 0;
        int contract = 0;
    };
    std::vector<Page> Pages;

    int MwId = 0;
    int Jaar = 0;
    QDate OrgVanDate;
    QString Titel;
    bool OZLOmzet = false;
    bool WeekRep = false;

private:
    struct Regs;
    void BuildBands();
    void BuildRepQuery();
    void LoadVerzoek();
    void LoadRegistrations(const QDate& van, const QDate& tot);
    bool MaySee(int medw) const;
    void ComputeClients(Page& page);
    void ComputeProjects(Page& page);
    void ComputeIntWerk(Page& page);
    void ComputeVerlof(Page& page);
    int GetInzetUren(int clIdent, int product, int key, const QDate& from, const QDate& to) const;
    int GetClientUren(const QDate& from, const QDate& to) const;
    QString TrajectText(int row) const;
    const Page& Current() const;
    void Run(Variant variant, int medw, const QDate& van, const QDate& tot, const QString& titel);

    struct Verzoek {
        bool her = false, indPlus = false, indMin = false, urenPlus = false, urenMin = false, eind = false;
    };
    QHash<int, Verzoek> verzoek_;
    std::unique_ptr<Regs> regs_;
    repform::PageCopies copies_;
};
