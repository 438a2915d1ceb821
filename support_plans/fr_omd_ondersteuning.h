// TFrOMDOndersteuning: the "Ondersteuning" tab of the OMD dossier: the client's OMD plan beside its
// newest evaluation: help from others, diagnoses, result agreements, the expected day parts and
// the day-care answers, with the planning and documents pages of the plan frames.
//
// The "Ondersteuning" tab of TFrOMDDienst (Init(6, 0, 7), started and stopped through its own page;
// a refused Stop keeps the dossier on the tab): the plan header omd_pp (with Locatie, edited on its
// "Ondersteuning" page) and the newest evaluation of product 6 on the pages "Datum / Planning",
// "Hulpverlening", "Diagnose", "Resultaten" (agreements by their text, 100 characters, no progress
// bar), "Ondersteuning" (day parts, day-care answers, the indication line with the hours as hours
// and minutes) and "Documenten" (detail 7, mail addresses of service 6). Tests:
// support_plans/tests/omd_plan_test.cpp, app/tests/whole_program_omdplan_test.cpp.
#pragma once

#include "platform/db/datasource.h"
#include "support_plans/plan_ui.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TPlanPages;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrOMDOndersteuning : public QWidget {
    Q_OBJECT
public:
    explicit TFrOMDOndersteuning(QWidget* parent = nullptr);

    // Product 6; the documents are those of DocSource and DocDetail (7).
    void Init(int Product, int DocSource, int DocDetail);
    // Loads the client's plan, making its header when there is none.
    void Start(int ClientId);
    // Saves and closes; false, with the data kept open and the user told, when the save failed.
    bool Stop();
    // Writes every pending edit; false when one was refused (each failure logged).
    bool Save();

    void AfspraakToevoegen();
    void AfspraakWijzigen();
    void AfspraakVerwijderen();
    // The generate items of the document menus (not saving first): List 0 the plan, 1 the evaluation.
    void Genereren(int List);

    int ClientId = 0;
    int Product = 6;
    int Source = 0;
    int Detail = 7;
    bool Starting = false;

    db::Query* QPP;
    db::Query* QZP;
    db::Query* QClient;
    db::Query* QEval;
    db::Query* QAfs;
    db::DataSource DSPP, DSEval, DSAfs;

    ui::TabPager* pcOnderst;
    QWidget* TabDatum;
    QWidget* TabHulp;
    QWidget* TabDiagnose;
    QWidget* TabResultaten;
    QWidget* TabOndersteuning;
    QWidget* TabDocumenten = nullptr;

    QDateEdit* EPlanDatum;
    QDateEdit* EEvalDatum;
    QLabel* LKindcheck;
    planui::HulpPanel Hulp;
    planui::DiagnosePanel Diag;
    ui::DBGrid* GridAfs;
    QMenu* PopupAfs;
    QAction* AfsToevoegen1;
    QAction* AfsWijzigen1;
    QAction* AfsVerwijderen1;
    QWidget* PAfsMemos;
    QGroupBox* PAfsPlan;
    QGroupBox* PAfsEval;
    QLabel* LIndicatie;

    // The planning and documents pages.
    TPlanPages* Pages = nullptr;

private:
    void OpenDB();
    void GetFields();
    void SetVisibility();
    void ShowAfspraak();
    void RefreshAfs();
    void CloseAll();
    void Guard(const QString& where, const std::function<void()>& run);
};
