// TFrWMOOndersteuning: the support-plan tab of the OZL and contract dossiers when the setting
// OZLOndersteuning2 is on: diagnoses, a situation sketch of dated reports per theme, the result
// agreements with their situation and progress, the three-level support needs, the indication and
// the evaluation, with the planning and document pages of every plan tab.
//
// Pages "Datum / Planning", "Diagnose", "Situatieschets" (the themes of leefgebieden, a deleted one
// while it holds reports, with dated lg_item reports; a double-click on either list or the report
// text opens that report's text), "Resultaten" ("Huidige situatie?"), "Ondersteuning" (the
// three-level wmo_ob tree, choices in wmo_pp_ob with the service code through
// TFOnderstBehoefte::SelectOB; hidden for the contract service) and "Documenten"; pages without
// their catalogue rows are hidden. Prints: TFWMO_PP_Basis_Rep (wmo_pp_basis_rep.h, four modes, a
// cover page that counts only in the page total, report::PageNumbering::WithinPart, while the
// extended OZL plan numbers on from its cover) and wmo_lg_rep.h (TFWMOLeefgebiedRep, the situation
// sketch of a period with both ends included; TFWMOOndersteuningRep, the chosen support needs).
// Tests: support_plans/tests/wmo_plan_test.cpp, app/tests/whole_program_wmoplan_test.cpp.
#pragma once

#include "support_plans/fr_plan_pages.h"

#include <QDate>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class TFrItems;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class DBMemo;
}  // namespace ui

class TFrWMOOndersteuning : public TFrPlanPages {
    Q_OBJECT
public:
    explicit TFrWMOOndersteuning(QWidget* parent = nullptr);

    // Product 0 (OZL, document detail 0) or 1 (contract, detail 1; no page "Ondersteuning").
    void Init(int Product, int DocSource, int DocDetail);
    // Loads the client's plan, making it when there is none.
    void Start(int ClientId);
    // Saves and closes; false, with the data kept open and the user told, when the save failed.
    bool Stop();
    bool Save() override;
    // An evaluation row with only client and service when the client has none.
    static void CreateEval(int ClientId, int Product);

    // The situation sketch: report dates of the current theme.
    void RapportageToevoegen();
    void RapportageWijzigen();
    void RapportageVerwijderen();
    // The text of the current report in the text editor; nothing without a report.
    void RapportageTekst();
    void OverzichtThema();
    void OverzichtAlle();
    // The support needs.
    void SelecteerOB();
    void OverzichtOB();
    void ShowOB();

    // The period the situation-sketch overviews offer.
    QDate VanDate, TotDate;

    db::Query* QThemas;
    db::Query* QItems;
    db::DataSource DSThemas, DSItems;

    QWidget* TabSituatie;
    QWidget* TabOndersteuning;
    ui::DBGrid* GridThemas;
    ui::DBGrid* GridItems;
    // The current report's text, read-only: it is edited in the text editor.
    QPlainTextEdit* MBeschrijving;
    QMenu* PopupLG;
    QAction* Toevoegen1;
    QAction* Wijzig1;
    QAction* Verwijder1;
    QAction* OverzichtThema1;
    QAction* OverzichtAlle1;
    QWidget* POB;
    TFrItems* OBTree1 = nullptr;
    QMenu* PopupOB;

protected:
    void Print(int List, int Choice, bool NoSign) override;
    void SetVisibility() override;

private:
    bool OpenDB();
    void OpenThemas(int LocateId = 0);
    void OpenItems(int LocateId = 0);
    void ShowBeschrijving();
    int CurrentThema() const;
    int PlanId() const;
    void CloseAll();
};
