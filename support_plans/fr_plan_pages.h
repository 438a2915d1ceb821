// TFrPlanPages: the base of the WMO-style support-plan tab of the OZL and contract dossiers: the
// plan header and newest evaluation, the dates of drawing up with the child-check line, the
// diagnoses, the result agreements with their progress and the indication line; the planning and
// document pages are the shared TPlanPages.
//
// Holds the plan header and newest evaluation (made when missing), the dates of drawing up with the
// child check, the diagnoses with their "Nog onbekend" dates, the agreements list with its editors
// and progress bar, the indication line and the refused save at Stop; its planning and document
// pages are the shared TPlanPages.
#pragma once

#include "platform/db/datasource.h"
#include "support_plans/plan_pages.h"
#include "support_plans/plan_ui.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class TabPager;
class TrackBar;
}  // namespace ui

class TFrPlanPages : public QWidget {
    Q_OBJECT
public:
    // Writes every pending edit; false when one was refused (each failure logged).
    virtual bool Save() = 0;

    // The agreements' menu.
    void AfspraakToevoegen();
    void AfspraakWijzigen();
    void AfspraakVerwijderen();

    // "Datum / Planning" and "Documenten", made by BuildPlanning.
    TPlanPages* Pages = nullptr;

    int ClientId = 0;
    int Product = 0;
    int Source = 0;
    int Detail = 0;
    bool Starting = false;

    db::Query* QPP;
    db::Query* QClient;
    db::Query* QEval;
    db::Query* QAfs;
    db::Query* QWork;
    db::DataSource DSPP, DSEval, DSAfs;

    ui::TabPager* pcOnderst;
    QWidget* TabDatum;
    QWidget* TabDiagnose;
    QWidget* TabResultaten;
    QWidget* TabDocumenten;

    QDateEdit* EPlanDatum;
    QDateEdit* EEvalDatum;
    QLabel* LKindcheck;
    QButtonGroup* rgDiagnose;
    QButtonGroup* rgDiagTekst;
    QWidget* pcDiagnose;
    QDateEdit* EOnderzoekDate[3];
    QCheckBox* cbOnbekend[3];
    ui::DBGrid* GridAfs;
    QMenu* PopupAfs;
    QAction* AfsToevoegen1;
    QAction* AfsWijzigen1;
    QAction* AfsVerwijderen1;
    QWidget* PAfsMemos;
    QGroupBox* PAfsPlan;
    QGroupBox* PAfsEval;
    ui::TrackBar* TBVoortgang;
    QLabel* LVoortgang;
    QLabel* LVoortgangTitel;
    QGroupBox* PAfsStand;
    QLabel* LIndicatie = nullptr;


protected:
    // ClassName: the frame's name in log lines.
    TFrPlanPages(const QString& ClassName, QWidget* parent);

    // The print of chooser List's item Choice.
    virtual void Print(int List, int Choice, bool NoSign) = 0;
    // The visibility rules of the pages, after a change of the diagnosis choice or the agreements.
    virtual void SetVisibility() = 0;

    // "Datum / Planning" with its two panels (captions " Ondersteuningsplan - " / " Evaluatie - "
    // + Subject), the dates of drawing up and the child-check line.
    void BuildDatumPage(const QString& Subject);
    // The task lists, the report choosers and the page "Documenten"; added as the last page.
    void BuildPlanning(const QStringList& PlanItems, const QStringList& EvalItems,
                       const QList<TPlanPages::Generate>& PlanGenerate, const QList<TPlanPages::Generate>& EvalGenerate);
    // The diagnosis radio groups, the three diagnosis sub-pages with their "Nog onbekend" boxes.
    void BuildDiagnose(QWidget* Panel);
    // The agreements list with its menu, the plan texts (label, object name, field), the
    // evaluation texts and the progress track bar.
    void BuildResultaten(QWidget* Page, const std::vector<std::pair<QString, QString>>& PlanMemos,
                         const QStringList& PlanFields);
    // The evaluation side of "Ondersteuning": the indication line, continuation and explanation.
    void BuildSupportEval(QWidget* Panel);

    // The plan for the client and service, made when missing; the newest evaluation in edit mode,
    // made when there is none; the agreements in edit mode. False without a plan row.
    bool OpenPlan();
    // Dates of drawing up (today), the child-check line, diagnosis choices and research dates.
    void GetPlanFields();
    // The evaluation's date and the plan's date, diagnosis choices and research dates (with
    // Extra for the frame's own columns), posted; then the pending agreement. False on a refusal.
    bool SavePlan(const std::function<void()>& Extra);
    // Stop's message when a write was refused: the data stays on screen.
    void TellNotSaved();
    void ShowIndicatie();
    void ShowAfspraak();
    void RefreshAfs();

    void Guard(const QString& where, const std::function<void()>& run);
    void Log(const QString& where, const QString& text) const;
    // Posts a dataset that is being edited; a refusal is logged and counted.
    bool PostPending(db::Dataset& Q, const QString& what, bool withInsert = true);

    // The captions of the two document panels.
    QString DocCaption[2] = {QStringLiteral(" Ondersteuningsplan documenten"), QStringLiteral(" Evaluatie documenten")};
    QString className_;
    planui::ProgressPanel Progress_{};
};
