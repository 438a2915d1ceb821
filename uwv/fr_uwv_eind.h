// TFrUWVEindReports: the "Eindrapportage" tab of a UWV trajectory: the end report answers, whose
// questions follow the kind and the answers given, which become the end report document.
#pragma once

#include "uwv/fr_uwv_answers.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QPushButton;

class TFrUWVEindReports : public TFrUWVAnswers {
    Q_OBJECT
public:
    explicit TFrUWVEindReports(QWidget* parent = nullptr);

    // Opens the row in edit, loads the choices and flags and lays the page out.
    void Start(int TrajectId, int Traject);
    // Writes the choices and flags into the row, posts and closes it. A refused post keeps the
    // page started with the row in edit: false.
    bool Stop();

    void CopyResultsClick();
    void CopyActivitiesClick();
    void ClearResultsClick();
    void PrintClick();
    void Layout();

    QComboBox* rgEindSituatieWF;  // kind 1: three situations
    QComboBox* rgEindSituatie;    // the other kinds: two
    QComboBox* rgReden;           // kinds 0 to 5: six reasons
    QComboBox* rgReden6;          // kind 6: four reasons
    QComboBox* rgBereiktWF;
    QComboBox* rgBereiktMod;
    QComboBox* rgPlaatsing;       // kind 0
    QComboBox* rgWerkBehoud;      // kind 6
    QComboBox* rgKlAkkoord;
    QList<QComboBox*> rgGehaald;
    QList<QCheckBox*> Flags;      // in the order of kFlags
    QPushButton* BCopyRes;
    QPushButton* BClearRes;
    QPushButton* BCopyGoals;
    QPushButton* BClearGoals;
    QPushButton* BPrint;

    static const QStringList& FlagColumns();

private:
    void StoreControls();
    int Situation() const;
    bool started_ = false;
};
