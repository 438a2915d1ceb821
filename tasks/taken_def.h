// TFTakenDef: the dossier-task engine of the task manager, run without its window by the screens
// that change a trajectory's dates or responsible employees.
//
// UpdateTraject/UpdateAll keep the trajectory record of products 0, 6 and 1 with the OZL/OMD pseudo
// trajectory: the date pass, the assignee by responsible-employee number, repeat groups filled to
// the end or cut back, copies and their renumbering in one transaction. The date pass finds a row
// again by its Ident, never by position; a repeat head with a step below 1 or an unknown unit is
// passed over with a system-log line (written outside the group's transaction, which holds log
// lines back). Tables dossier_taken, taken_profiel, taken_profielreg; the services' registration
// date amDatum on zin, omd and pgb.
//
// Product 3 (UWV re-integration) has its record from uwvtraject with the client's uwv row: without
// a decision the period is the registration plus 3 and plus 12 months, with one the decision's
// start and end; product 5 (UWV jobcoaching) likewise from uwvjobtraject with the uwvjob row, its
// list ordered by the latest start. bench/tasks_bench measures UpdateTraject on a year-long UWV
// trajectory with 50 tasks, 10 of them weekly heads.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWidget>

class TFTakenDef : public QObject {
    Q_OBJECT
public:
    // One trajectory as the tasks see it (indications of products 0, 6, 1; UWV re-integration
    // trajectories of product 3, general trajectories of product 7); Ident 0 with Sort 1 is the pseudo
    // trajectory of OZL/OMD.
    struct Traject {
        int Ident = 0;
        QDate IntakeDate, BeginDate, EndDate;
        int Client_Id = 0;
        int Verantw[5] = {0, 0, 0, 0, 0};
        QString Oms;
        int Sort = 0;
    };

    explicit TFTakenDef(QObject* parent = nullptr);
    ~TFTakenDef() override;

    // Recomputes one trajectory's tasks: dates, assignees and repetitions.
    void UpdateTraject(int ClientId, int Product, int TrajectId);
    // The same for every trajectory of the client's product.
    void UpdateAll(int ClientId, int Product);

    // The client's trajectories of the product, in list order; false when there are none.
    bool OpenTrajectList();
    // One trajectory by key, without the list's status conditions; false when not found.
    bool OpenTraject(int TrajectId);

    // ---- The task manager window and the steps it runs (taken_manager.cpp) ----

    // The modal "Dossiertaken" window on the client's trajectories of the product; "Geen traject
    // gevonden?" and no window when there are none.
    void Start(bool Afh, int ClientId, int Product, int TrajectId);
    // Makes trajectory Id of the open list (or, when not listed, read by key) the one computed.
    bool UseTraject(int Id);
    // The date pass and repetitions of the current trajectory, as after every change.
    void Recalc();
    // Deletes the open copies of a head's group (or of every group) and generates them anew.
    void RebuildRepeats(int HeadId);
    void RebuildAllRepeats();
    // After a repeating task's date changed: its group's open copies after it are made anew.
    void ShiftRepeats(int TaskId);

    int Product = 0;
    int ClientId = 0;
    int TrajectId = 0;
    QVector<Traject> Trajects;  // the open list, or the single trajectory
    Traject Current;            // the trajectory being computed

private:
    struct Task {
        int Ident = 0, Nr = 0, Gereed = 0, Active = 1, RelDatum = 0, DatumDelta = 0, Eenheid = 0, Taak_Nr = 0;
        int Toegekend = 0, VerantwNr = 1, Medw_Id = 0;
        int Repeat_Id = 0, RepeatToEnd = 0, RepeatDelta = 0, RepeatEh = 0;
        QDate Datum, GereedDatum;
    };
    static bool NeverEnds(const Task& t);
    bool ServiceRow(Traject& t);
    void OpenAllTasks();
    void CalcAllDates();
    void CalcTaskDate(int ident);
    bool AddRepeats();
    bool FillRepeats(const Task& t, const QDate& EndDate);
    void RecalcAfterRepeats();
    void RunCurrent();

    QVector<Task> tasks_;
    QWidget* window_ = nullptr;  // the "Dossiertaken" window, made on first Start
};

extern TFTakenDef* FTakenDef;
// The single instance, made on first use where the program block did not make it.
TFTakenDef& TakenDef();
