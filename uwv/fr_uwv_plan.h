// TFrUWVPlanReports: the "Re-integratieplan" tab of a UWV trajectory: the plan answers, shown by
// kind, which become the re-integration plan document.
#pragma once

#include "uwv/fr_uwv_answers.h"

class QComboBox;
class QPushButton;

class TFrUWVPlanReports : public TFrUWVAnswers {
    Q_OBJECT
public:
    explicit TFrUWVPlanReports(QWidget* parent = nullptr);

    // Opens the row in edit, fills empty course answers with their defaults (pending edits of the
    // row) and lays the page out for the kind.
    void Start(int TrajectId, int Traject);
    // Writes the special-rate choice, posts and closes the row. A refused post keeps the page
    // started with the row in edit: false.
    bool Stop();

    void CopyActivitiesClick();
    void ClearActivitiesClick();
    void CopyResultsClick();
    void ClearResultsClick();
    void PrintClick();
    void Layout();

    static QString BeginActDefault() { return QStringLiteral("Binnen 5 dagen na akkoord op dit plan."); }
    static QString AfwijkingDefault() { return QStringLiteral("Hier wordt niet van afgeweken."); }

    QComboBox* rgSpecTarief;
    QPushButton* BCopyAct;
    QPushButton* BClearAct;
    QPushButton* BCopyRes;
    QPushButton* BClearRes;
    QPushButton* BPrint;

private:
    void StoreChoice();
    bool started_ = false;
};
