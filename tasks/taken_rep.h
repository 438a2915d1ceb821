// TFTakenRep: the printed lists of dossier tasks per employee, per team and per trajectory (open,
// overdue or all, optionally for a period of due dates); TFTakenLayout: the chooser
// "Dossiertaken overzichten" every caller starts them through.
//
// One query text by kind and filter; the bands' columns hidden, moved and widened per kind through
// report::ColumnLayout. The own-team report of an employee without a team asks with NoTeam and
// finds nothing; the all-employees and all-teams variants are menu items of the right-59 pages
// only; the report of the OZL/OMD pseudo trajectory 0 is limited to the client of the calling
// window.
#pragma once

#include "platform/report/report.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFrSelDates;

namespace db {
class Query;
}
namespace report {
class ColumnLayout;
class Label;
class Band;
}

class TFTakenRep {
public:
    TFTakenRep();
    ~TFTakenRep();

    // A team key that selects no task: the own-team report of an employee without a team
    // (TeamId 0 is every team).
    static constexpr int NoTeam = -1;
    static inline const QString NothingFound = QStringLiteral("Geen dossiertaken gevonden.");
    // A list that could not be read is not "nothing found".
    static inline const QString ReadFailed =
        QStringLiteral("De dossiertaken konden niet worden gelezen. Het overzicht is niet gemaakt.");

    // Each stores its arguments, opens the list and, when it holds tasks, shows the preview;
    // without tasks it tells "Geen dossiertaken gevonden.", when the list or the report fails
    // ReadFailed. True when a preview was shown.
    bool PrintOpenMedw(int MedwId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintVerlopenMedw(int MedwId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintAlleMedw(int MedwId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintOpenTeam(int TeamId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintVerlopenTeam(int TeamId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintAlleTeam(int TeamId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    // ClientId limits the pseudo trajectory 0 (tasks bound to no indication) to one client.
    bool PrintOpenDossier(int Product, int TrajectId, int ClientId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintVerlopenDossier(int Product, int TrajectId, int ClientId, bool Periode, const QDate& VanDate, const QDate& TotDate);
    bool PrintAlleDossier(int Product, int TrajectId, int ClientId, bool Periode, const QDate& VanDate, const QDate& TotDate);

    // Opens the list and lays the report out for the variant; true when it holds tasks. Key is
    // the employee, the team or the trajectory by RepType. Print and the tests.
    bool Prepare(int RepType, int Filter, int Key, int Product, int ClientId, bool Periode, const QDate& VanDate,
                 const QDate& TotDate);
    QString Title() const { return title_; }
    report::Report& QuickRep() { return *report_; }
    db::Query& Query() { return *Q; }

    int MedwId = 0;
    int TeamId = 0;
    int Product = 0;
    int TrajectId = 0;
    int ClientId = 0;
    int Id = 0;
    int Filter = 0;  // 0 open, 1 overdue, 2 all
    bool Periode = false;
    QDate VanDate;
    QDate TotDate;
    int RepType = 0;  // 0 per employee, 1 per team, 2 per trajectory
    // The reports of the pages per employee and per team keep to what those lists show: the
    // employee's team or the team in the user's regions. Every report per employee or per team
    // leaves out the tasks of clients in regions the user lacks.
    bool InRegions = false;

private:
    bool readFailed_ = false;
    bool Print(int RepType, int Filter, int Key, int Product, int ClientId, bool Periode, const QDate& VanDate,
               const QDate& TotDate);
    QString Sql() const;
    QString MakeTitle();
    void Layout();

    std::unique_ptr<report::Report> report_;
    std::unique_ptr<report::ColumnLayout> columns_;
    db::Query* Q;
    report::Label* QRTitle = nullptr;
    report::Band* GroupBand = nullptr;
    QString title_;
};

class TFTakenLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFTakenLayout(QWidget* parent = nullptr);

    // Reports per employee; 0 is every employee (only the pages of right 59 ask for it).
    // InRegions: see TFTakenRep::InRegions.
    void OverzichtenMedw(int MedwId, bool InRegions = false);
    // Reports per team; 0 is every team, TFTakenRep::NoTeam none (an employee without a team).
    void OverzichtenTeam(int TeamId, bool InRegions = false);
    // Reports of one trajectory of the client (or project) of the calling window.
    void OverzichtenDossier(int Product, int TrajectId, int ClientId);

    bool Started = false;
    int RepType = 0;
    QRadioButton* RBOpen;
    QRadioButton* RBVerlopen;
    QRadioButton* RBAlle;
    QCheckBox* CBPeriode;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QPushButton* BWeergeven;
    QPushButton* BAnnuleren;

private:
    void Run(int RepType, int Key, int Product, int ClientId, bool InRegions = false);
    int Choice() const;
};

extern TFTakenLayout* FTakenLayout;
TFTakenLayout& TakenLayout();
