// TFrOZLOndersteuning, the pages that tie the plan to the dossier: the plan and evaluation tasks
// with the printed plans ("Datum / Planning"), and the plan and evaluation documents ("Documenten"),
// on the pages the plan frames share.
#include "support_plans/fr_ozl_ondersteuning.h"

#include "support_plans/ozl_pp_basis_rep.h"
#include "support_plans/ozl_pp_ext_rep.h"
#include "support_plans/plan_pages.h"

#include "platform/db/query.h"

#include <QCheckBox>
#include <QDateEdit>

// The statement is a static of TPlanPages, so this works without Pages and can be called before
// BuildPlanning.
QString TFrOZLOndersteuning::DocSql() const { return TPlanPages::DocSql(); }

// Describes this frame's tasks and documents in a Setup, builds the shared pages from it, then
// copies their widget and query pointers into the frame's own members. The two date pickers and
// pcOnderst are handed over here, so they must exist before the call.
void TFrOZLOndersteuning::BuildPlanning() {
    // The client goes in as a lambda, not a number: it reads ClientId at the moment it is called,
    // so the pages follow a later Start for another client. The second lambda lets them run this
    // frame's Save and see its result.
    TPlanPages::Setup s = TPlanPages::For(QStringLiteral("TFrOZLOndersteuning"), EPlanDatum, EEvalDatum, pcOnderst, Product, Source, Detail,
                                          [this] { return ClientId; }, [this] { return Save(); });
    s.PlanTasksItem = QStringLiteral("Dossiertaak beheren");
    // The order counts: a caption's position matches the case number in s.Show. "Resultaatgebieden
    // overzicht" is at index 2 and case 2 of list 0 runs PrintResultaten, so a caption inserted or
    // moved here needs the same change there.
    s.Choosers[0] = {QStringLiteral("Ondersteuningsplan (basis) genereren"), QStringLiteral("Ondersteuningsplan (uitgebreid) genereren"),
                     QStringLiteral("Resultaatgebieden overzicht"), QStringLiteral("Doelen overzicht")};
    s.Choosers[1] = {QStringLiteral("Evaluatie (basis) genereren"), QStringLiteral("Evaluatie (uitgebreid) genereren"),
                     QStringLiteral("Evaluatie-resultaat overzicht")};
    s.Generates[0] = {{QStringLiteral("Ondersteuningsplan (basis) genereren"), QStringLiteral("PlanGenereren"),
                       QStringLiteral("PlanGenereren1Click"), [this] { Genereren(0, false); }},
                      {QStringLiteral("Ondersteuningsplan (uitgebreid) genereren"), QStringLiteral("PlanExtGenereren"),
                       QStringLiteral("PlanExtGenereren1Click"), [this] { Genereren(0, true); }}};
    s.Generates[1] = {{QStringLiteral("Evaluatie genereren"), QStringLiteral("EvalGenereren"),
                       QStringLiteral("PlanExtGenereren1Click"), [this] { Genereren(1, false); }}};
    s.PlanDataItem = QStringLiteral("Document gegevens wijzigen");
    s.EvalFormArea0 = true;
    s.MailProduct = 0;
    s.PlanBinWhenOpen = true;
    // Turns a list and a chosen item into one print, with ClientId and Product read when it runs.
    // NoSign reaches only the plan and evaluation prints; the overviews take no such argument. An
    // item without a case prints nothing.
    s.Show = [this](int List, int Item, bool NoSign) {
        TFOZL_PP_Basis_Rep rep;
        if (List == 0) {
            switch (Item) {
                case 0: rep.PrintPPShort(ClientId, Product, NoSign); break;
                // The braces confine ext to this case; without them the jump to the later cases
                // would cross its initialisation, which C++ rejects.
                case 1: {
                    TFOZL_PP_Ext_Rep ext;
                    ext.Print(ClientId, Product, NoSign);
                    break;
                }
                case 2: rep.PrintResultaten(ClientId, Product); break;
                case 3: rep.PrintDoelen(ClientId, Product); break;
                default: break;
            }
        } else {
            switch (Item) {
                case 0: rep.PrintEvalShort(ClientId, Product, NoSign); break;
                case 1: rep.PrintEval(ClientId, Product, NoSign); break;
                case 2: rep.PrintEvalRes(ClientId, Product); break;
                default: break;
            }
        }
    };
    // s is moved from here, so don't read it afterwards. Until this line Pages is null, and the
    // forwarding methods below use it unchecked.
    Pages = new TPlanPages(this, std::move(s));
    // Index 0 is the plan, 1 the evaluation. These are plain pointer copies: the objects are the
    // same ones Pages uses, not a second set.
    for (int i = 0; i < 2; ++i) {
        QTaken[i] = Pages->QTaken[i];
        QDocs[i] = Pages->QDocs[i];
        GridTaken[i] = Pages->GridTaken[i];
        GridDocs[i] = Pages->GridDocs[i];
        FrSearchDocs[i] = Pages->FrSearchDocs[i];
        PopupTaken[i] = Pages->PopupTaken[i];
        PopupDocs[i] = Pages->PopupDocs[i];
    }
    rgPlan = Pages->Chooser[0];
    rgEval = Pages->Chooser[1];
    // Genereren reads these two boxes directly, so it too depends on BuildPlanning having run.
    cbNoPlanSign = Pages->cbNoSign[0];
    cbNoEvalSign = Pages->cbNoSign[1];
    BPlanWeergeven = Pages->BWeergeven[0];
    BEvalWeergeven = Pages->BWeergeven[1];
    TabDocumenten = Pages->TabDocumenten;
}

void TFrOZLOndersteuning::StopPlanning() { Pages->Close(); }
void TFrOZLOndersteuning::RefreshPlanning() { Pages->RefreshPlanning(); }
void TFrOZLOndersteuning::RefreshDocs(int List, int LocateId) { Pages->RefreshDocs(List, LocateId); }
void TFrOZLOndersteuning::TaakAfhandelen(int List) { Pages->TaakAfhandelen(List); }
void TFrOZLOndersteuning::TakenBeheren() { Pages->TakenBeheren(); }
void TFrOZLOndersteuning::Weergeven(int List) { Pages->Weergeven(List); }
void TFrOZLOndersteuning::DocOpenen(int List) { Pages->DocOpenen(List); }
void TFrOZLOndersteuning::DocVerwijderen(int List) { Pages->DocVerwijderen(List); }
void TFrOZLOndersteuning::FormulierInvullen(int List) { Pages->FormulierInvullen(List); }
void TFrOZLOndersteuning::DocGegevens(int List) { Pages->DocGegevens(List); }
void TFrOZLOndersteuning::DocMailen(int List) { Pages->DocMailen(List); }
void TFrOZLOndersteuning::DocOndertekenen(int List) { Pages->DocOndertekenen(List); }
void TFrOZLOndersteuning::HandtekeningPrinten(int List) { Pages->HandtekeningPrinten(List); }
void TFrOZLOndersteuning::Prullenbak(int List) { Pages->Prullenbak(List); }

// Prints straight from the menu, without the chooser or s.Show. Any List other than 0 counts as
// the evaluation, where Uitgebreid is ignored.
void TFrOZLOndersteuning::Genereren(int List, bool Uitgebreid) {
    if (List == 0) {
        if (Uitgebreid) {
            TFOZL_PP_Ext_Rep ext;
            ext.Print(ClientId, Product, cbNoPlanSign->isChecked());
        } else {
            TFOZL_PP_Basis_Rep rep;
            rep.PrintPPShort(ClientId, Product, cbNoPlanSign->isChecked());
        }
        RefreshDocs(0);
        return;
    }
    TFOZL_PP_Basis_Rep rep;
    // The same print as chooser item 1 of the evaluation, not the short PrintEvalShort of item 0.
    rep.PrintEval(ClientId, Product, cbNoEvalSign->isChecked());
    // The evaluation documents are re-read only when their query is already open, whereas the plan
    // branch above refreshes its list regardless.
    if (QDocs[1]->Active()) RefreshDocs(1);
}
