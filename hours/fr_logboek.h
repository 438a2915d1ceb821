// TFrLogboek: the hours tab of the logboek services (contract, JOB, UWV re-integration, project,
// UWV jobcoaching, general trajectory): the client's registrations of the product with their
// texts and documents, and for the trajectory chosen the weekly budget use, the gauges and the
// timeline, on the OZL/OMD hours tab's controls. TFLogboek shows one for a project's own hours.
//
// The "Urenregistratie" tab of the logboek services, a subclass of the OZL tab's controls with
// hooks: its table, document master type 14 and area, list query, trajectory list per product, week
// table, gauges, editors TFEditLogging/TFEditUWVLogging, portal rows of product 5 read-only. The
// contract, UWV and UWV jobcoaching dossiers host it (TFrDienst::AddLogboekTab, the UWV members
// open on it), and TFLogboek shows one modally for a project's own hours. Its weekly budget and
// table span are logboek_budget.h (logboek::, the four-week periods shared with
// ozluren::ClosePeriod). Its "Week urenregistratie overzicht" and the trajectory grid's "Facturen
// overzicht" print TFClientLogWeekRep and TFTrajectFactRep.
#pragma once

#include "hours/fr_ozl_uren.h"
#include "platform/ui/form.h"

class QPushButton;

class TFrLogboek : public TFrWMOLogging {
    Q_OBJECT
public:
    explicit TFrLogboek(QWidget* parent = nullptr);

    void Init(int DocSource, int DocDetail, int DocArea);
    // ClientId 0: the registrations of project SourceId without client (product 4).
    void Start(int ClientId, int Product, int SourceId);

    bool OpenClient(int ClientId) override;
    bool OpenLog(db::Query& Query, int ClientId, bool ForDeclaration) override;
    void CalcBudgetInzet() override;
    void ShowBundel(double Used) override;
    void CheckRegistratie() override;
    void RegistratieToevoegen() override;
    void RegistratieWijzigen() override;
    void RegistratieVerwijderen() override;
    void UrenOverzicht(bool LogText) override;
    void FilesDropped(const QStringList& Files) override;

    // The trajectory's hours per week (see logboek::WeekBudget).
    double GetWeekBudget();
    // The warning when Datum lies outside the project's period.
    void CheckPeriode(const QDate& Datum);

    // The week-range hours report and the trajectory's invoice overview come with their reports:
    // their items stay hidden until then.
    QAction* ActWeekOverzicht;
    QAction* ActFactOverzicht;

protected:
    void LogMenuShow() override;
    int RegistrationCount() override;
    double DeclHours(db::Query& Q) override;

private:
    bool HasTraject() const;
    void WeekOverzicht();
    void FactOverzicht();
    bool UwvEditor() const;
    void OpenTrajecten();
};

class TFLogboek : public ui::Form {
    Q_OBJECT
public:
    explicit TFLogboek(QWidget* parent = nullptr);

    void Start(int DocSource, int DocDetail, int DocArea, int ClientId, int Product, int SourceId);

    TFrLogboek* FrLogboek1 = nullptr;
    QPushButton* BSluiten;
};

extern TFLogboek* FLogboek;
