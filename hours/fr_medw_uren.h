// TFrMedwUrenReg and TFMedwUrenReg: every hour one employee registered, of all nine kinds, a week,
// work week or day at a time on the planner, from half a year back to a year ahead. The calendar
// writes nothing itself: each insert, change, move, stretch and delete goes through the editor of
// the registration's kind, and the calendar reloads when that editor stored something.
//
// The main window's "Urenregistratie agenda" tab (started for the logged-in employee) and the
// window "Persoonlijke urenregistraties" (the user menu's "Urenregistratie agenda"; made on first
// use, shown without blocking). One union query (RegSql) loads the nine kinds from the Monday of
// today minus six months to the Monday of today plus twelve, kept in memory ordered by date; a
// period is drawn from them on ui::Planner, items tagged by kind (service code, or 100..105 for the
// relations, internal work and leave) and key. A refused drop is drawn back where it is stored; a
// stretch stores whole minutes; leave stored negative stays negative. Navigation goes through the
// host's NavTo... (NavThrough). The insert menu's "Urenregistratie voor meerdere cliënten" and
// "Groepsactiviteiten-registratie per dienst" pick a service (TFSelDienst) and open
// TFMultiClientLog and the week grid. Today/SetToday fix the date for tests. Pickers it uses:
// TFSelVerkoopTraject and TFSelectProject (trajectories/, on wgtraject of
// trajectories/wgtraject.sql) and the leave picker TFEditMedwVerlof::SelectVerlof
// (hr/leave/edit_medw_verlof.h, which fills in the year's budget rows). bench/hourscal_bench times
// loading 18 months (about 8,000 rows) and drawing a week. HR users open another employee's
// calendar read-only from the employee list (TFrMedewerkers::HoursCalendar).
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/planner.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace db {
class Dataset;
class Query;
}

// The host's navigation, one operation per target (see TFMain's NavTo...).
struct MedwUrenNav {
    std::function<void(int ClientId, int Product)> NavToDossier;
    std::function<void(int WgId, int TrajectId)> NavToWgTraject;
    std::function<void(int OpdrId, int TrajectId)> NavToOpdrTraject;
    std::function<void(int MedwId, int CatId)> NavToVerlof;
    std::function<void(int MedwId, int CatId)> NavToIntWerk;
    std::function<void(int ProjectId)> NavToProject;
    std::function<void(int WgId)> NavToWg;
    std::function<void(int OpdrId)> NavToOpdr;
};

// The navigation through a host's NavTo... operations (the main window's); nothing happens once
// the host is gone.
template <class Host>
MedwUrenNav NavThrough(Host* host) {
    QPointer<Host> h(host);
    MedwUrenNav nav;
    nav.NavToDossier = [h](int a, int b) { if (h) h->NavToDossier(a, b); };
    nav.NavToWgTraject = [h](int a, int b) { if (h) h->NavToWGTraject(a, b); };
    nav.NavToOpdrTraject = [h](int a, int b) { if (h) h->NavToOpdrTraject(a, b); };
    nav.NavToVerlof = [h](int a, int b) { if (h) h->NavToVerlof(a, b); };
    nav.NavToIntWerk = [h](int a, int b) { if (h) h->NavToIntWerk(a, b); };
    nav.NavToProject = [h](int a) { if (h) h->NavToProject(a); };
    nav.NavToWg = [h](int a) { if (h) h->NavToWG(a); };
    nav.NavToOpdr = [h](int a) { if (h) h->NavToOpdr(a); };
    return nav;
}

class TFrMedwUrenReg : public ui::Frame {
    Q_OBJECT
public:
    static inline const QString BackLimit = QStringLiteral("De registratie agenda kijkt niet meer dan 1/2 jaar achteruit.");
    static inline const QString AheadLimit = QStringLiteral("De registratie agenda kijkt niet meer dan 1 jaar vooruit.");
    static inline const QString NoService = QStringLiteral("Deze cliënt is niet toegewezen aan een dienst!");
    static inline const QString PortalEntry = QStringLiteral(
        "De registratie is geimporteerd van uit het Jobcoach portaal en kan niet gewijzigd worden");
    static inline const QString HelpPage = QStringLiteral("Algemene_functies/Urenregistratie_agenda");
    static inline const QString ChangedElsewhere = QStringLiteral(
        "De registratie is intussen op een andere werkplek gewijzigd en is niet verplaatst. De agenda toont nu de "
        "registratie zoals die is opgeslagen.");
    static inline const QString GoneElsewhere =
        QStringLiteral("De registratie is intussen op een andere werkplek verwijderd en kan niet verplaatst worden.");
    // The kinds beyond the services' own codes.
    enum Kind { Werkgever = 100, WgTraject = 101, Opdrachtgever = 102, OpdrTraject = 103, IntWerk = 104, Verlof = 105 };
    static const QList<int>& Units();  // minutes per row by ZoomIndex

    // The trajectories' side of the calendar: their pickers (0 when none is picked) and the
    // editor of the employer and client-relation entries (actlog); set by the trajectories at
    // start.
    struct TActivityHooks {
        std::function<void()> Prepare;  // makes the editor, before the rows it gets are read
        std::function<int()> SelectProject;
        std::function<int(bool Employer)> SelectRelation;  // an employer, else a client relation
        std::function<int(int Relation, int TrType)> SelectSale;
        std::function<int(int LogType, int MwId, int SourceId, const QDate& Datum, const QTime& Tijd)> Insert;
        std::function<bool(int LogId)> Edit;
        std::function<bool(db::Dataset& QLog, const QDate& Datum, const QTime& Tijd, double Uren)> Move;
        std::function<bool(db::Dataset& QLog)> Delete;
    };
    static inline TActivityHooks Activities;

    // One loaded registration.
    struct Reg {
        int Product = 0;
        int Sort = 0;
        int Ident = 0;
        QDate Datum;
        QTime Tijd;
        int clIdent = 0;
        double uren = 0;
        QString clName;
        int Source_Id = 0;
    };

    explicit TFrMedwUrenReg(QWidget* parent = nullptr);
    ~TFrMedwUrenReg() override;

    // Today as the calendar sees it; tests fix it, an invalid date gives the system date back.
    static QDate Today();
    static void SetToday(const QDate& date);
    // The Monday of the week of today minus six months, and of today plus twelve months.
    static QDate RangeStart(const QDate& today);
    static QDate RangeEnd(const QDate& today);
    static QString RegSql(int MwId, const QDate& Van, const QDate& Tot);
    // The planner item of a registration drawn at column day.
    static ui::PlannerItem MakeItem(const Reg& reg, int day, bool readOnly);
    static QColor KindColor(int Product);
    static QString NavCaption(const Reg& reg);  // "" when the kind has no navigation

    using ui::Frame::Init;
    void Init(const MedwUrenNav& nav);
    void Start(int MwId, bool ReadOnly);
    void Stop();

    void LoadRegs();
    void LoadWeeks();
    void GoToDate(const QDate& date);
    void ShowPeriod();
    void SetView(ui::PlannerView view);
    void Volgende();
    void Vorige();
    void Nu();
    void ZoomIn();
    void ZoomOut();
    void Refresh();
    // The item menu's state for an item (the context menu calls it).
    void PrepareItemMenu(int index);
    // The insert menu's day and time: the grid selection, else the first shown day at 08:00.
    QDate InsertDate() const;
    QTime InsertTime() const;

    void InsertClient();
    // Several clients at once, and the activity week grid, for a service picked first.
    void InsertMulti();
    void InsertGroep();
    void InsertProject();
    void InsertIntWerk();
    void InsertVerlof();
    void InsertRelation(int LogType);
    void PrintWeek();
    void EditItem();
    void DeleteItem();
    void Navigate();
    void Dropped(int index, int day, int start, int end, ui::PlannerDrag kind);
    // The registration of a planner item; nullptr when it is no longer loaded.
    const Reg* RegOf(int index) const;
    const Reg* FindReg(int Ident, int Product) const;
    const std::vector<Reg>& Regs() const { return regs_; }

    int MwId = 0;
    bool ReadOnly = false;
    QDate VanDatum, TotDatum, BDate;
    int BDateOffSet = 0;
    int ZoomIndex = 4;
    QList<QDate> TWeek;
    int WeekIndex = -1;  // the current row of TWeek
    MedwUrenNav Nav;

    db::Query* QReg;
    QPushButton* BVorige;
    QPushButton* BNu;
    QPushButton* BVolgende;
    QLabel* LWeekNr;
    QToolButton* BZoomOut;
    QToolButton* BZoomIn;
    QRadioButton* RBWeek;
    QRadioButton* RBWerkweek;
    QRadioButton* RBDag;
    QToolButton* BHelp;
    QToolButton* BInfo;
    ui::Planner* Planner;
    QMenu* MenuInsert;
    QMenu* MenuChange;
    QAction *MIClient, *MIProject, *MIMulti, *MIGroep, *MIIntWerk, *MIVerlof, *MIWerkgever, *MIOpdrachtgever,
        *MIWgTraject, *MIOpdrTraject, *MIOverzicht, *MIVernieuwen;
    QAction *MIWijzigen, *MIVerwijderen, *MISepChange, *MINavigeer;

protected:
    void OnInit() override;

private:
    void Reload();  // the rows again and the period redrawn
    void EnsureEditors();
    bool PickService(int& product, int& clFilter);
    bool ReadRow(db::Query& q, const QString& table, int Ident);
    int menuItem_ = -1;  // the item the item menu opened on
    int selDay_ = -1;
    int selMinute_ = -1;
    std::vector<Reg> regs_;  // ordered by Datum
    QHash<qint64, int> byKey_;  // (Ident, Product) -> index in regs_
};

// "Persoonlijke urenregistraties": one calendar in a window of its own, shown without blocking.
class TFMedwUrenReg : public ui::Form {
    Q_OBJECT
public:
    explicit TFMedwUrenReg(QWidget* parent = nullptr);
    ~TFMedwUrenReg() override;

    // The host's navigation for the calendar, set before the first Edit.
    static MedwUrenNav& Navigation();
    void Edit(int MwId, bool ReadOnly);

    int MwId = 0;
    bool ReadOnly = false;
    TFrMedwUrenReg* Frame = nullptr;
    QPushButton* BSluiten;

protected:
    void hideEvent(class QHideEvent* event) override;
};

extern TFMedwUrenReg* FMedwUrenReg;
TFMedwUrenReg& MedwUrenReg();
