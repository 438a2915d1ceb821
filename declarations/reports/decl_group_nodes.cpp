// The launcher nodes of the declaration reports: the turnover over whole months, the year
// overviews, the declarations of a period, the remaining budgets and the undeclarable time.
#include "declarations/reports/decl_group_nodes.h"

#include "clients/lists/select_client.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "declarations/reports/wmo_decl_list_reps.h"
#include "declarations/reports/wmo_jaar_reps.h"
#include "declarations/reports/wmo_omzet_rep.h"
#include "declarations/reports/wmo_prodcode_reps.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <QRadioButton>

#include <functional>

namespace {

constexpr int kDeclGroupNodesGroup = 4;  // "WMO/JW declaraties"

void DeclGroupNodesAdd(int tag, launcher::Panels shown, std::function<void(TFOverzichten&)> run) {
    launcher::RegisterNode(kDeclGroupNodesGroup, tag, shown, std::move(run));
}

// The month range: from the first day of the from-month to the last day of the to-month.
struct DeclGroupNodesMonths {
    int vanMaand, vanJaar, totMaand, totJaar;
    QDate van, tot;
};
DeclGroupNodesMonths DeclGroupNodesMonthRange(const TFOverzichten& f) {
    return {f.FrSelMonthVan->Month(), f.FrSelMonthVan->Year(),  f.FrSelMonthTot->Month(),
            f.FrSelMonthTot->Year(),  f.FrSelMonthVan->VanDate().date(), f.FrSelMonthTot->TotDate().date()};
}

QDate DeclGroupNodesVan(const TFOverzichten& f) { return f.FrSelDates1->GetBeginDate(); }
QDate DeclGroupNodesTot(const TFOverzichten& f) { return f.FrSelDates1->GetEndDate(); }

}  // namespace

void RegisterDeclarationReportNodes() {
    using launcher::DatumVanTot;
    using launcher::Jaar;
    using launcher::Maanden;
    DeclGroupNodesAdd(0, Maanden, [](TFOverzichten& f) {  // "Omzet volwassenen (+prognose)"
        const DeclGroupNodesMonths m = DeclGroupNodesMonthRange(f);
        TFWMOOmzetRep().PrintVolwassen(0, m.vanMaand, m.vanJaar, m.totMaand, m.totJaar, m.van, m.tot);
    });
    DeclGroupNodesAdd(1, Maanden, [](TFOverzichten& f) {  // "Omzet jeugd (+ prognose)"
        const DeclGroupNodesMonths m = DeclGroupNodesMonthRange(f);
        TFWMOOmzetRep().PrintJeugd(0, m.vanMaand, m.vanJaar, m.totMaand, m.totJaar, m.van, m.tot);
    });
    DeclGroupNodesAdd(2, Maanden | launcher::Cum, [](TFOverzichten& f) {  // "Omzet productcodes"
        const DeclGroupNodesMonths m = DeclGroupNodesMonthRange(f);
        if (f.rbCum2PerMaand->isChecked()) TFWMOProdcodeOmzetRep().PrintMaand(m.van, m.tot);
        else TFWMOProdcodeOmzetRep().Print(m.van, m.tot);
    });
    DeclGroupNodesAdd(3, Jaar, [](TFOverzichten& f) { TFWMOJaarRep().Print(f.Year3()); });
    DeclGroupNodesAdd(4, Jaar, [](TFOverzichten& f) { TFWMOClientJaarRep().PrintNaam(f.Year3()); });
    DeclGroupNodesAdd(5, Jaar, [](TFOverzichten& f) { TFWMOClientJaarRep().PrintNr(f.Year3()); });
    DeclGroupNodesAdd(6, Maanden, [](TFOverzichten& f) {  // "Declaraties over een periode"
        const DeclGroupNodesMonths m = DeclGroupNodesMonthRange(f);
        TFWMOPerDeclRep().Print(m.vanMaand, m.vanJaar, m.totMaand, m.totJaar, m.van, m.tot);
    });
    // One client that takes OZL or OMD (the clients that lack both have no budget to list);
    // a cancelled pick starts nothing.
    DeclGroupNodesAdd(7, DatumVanTot, [](TFOverzichten& f) {  // "Tegoed lijst per cliënt"
        if (!FSelectClient) FSelectClient = new TFSelectClient;
        const int client = FSelectClient->SelectOnly(9);
        if (client > 0) TFWMOTegoedRep().Print(client, DeclGroupNodesVan(f), DeclGroupNodesTot(f));
    });
    DeclGroupNodesAdd(8, DatumVanTot, [](TFOverzichten& f) { TFWMOTegoedRep().Print(0, DeclGroupNodesVan(f), DeclGroupNodesTot(f)); });
    DeclGroupNodesAdd(9, DatumVanTot, [](TFOverzichten& f) { TFWMOTegoedRep().Printj(0, DeclGroupNodesVan(f), DeclGroupNodesTot(f)); });
    DeclGroupNodesAdd(10, DatumVanTot, [](TFOverzichten& f) { TFWMONotDeclReisTijdRep().Print(DeclGroupNodesVan(f), DeclGroupNodesTot(f)); });
    DeclGroupNodesAdd(11, launcher::Maand, [](TFOverzichten& f) {  // "Te declareren maandbudget overzicht"
        TFWMODeclBudgetRep().Print(f.FrSelMonth1->VanDate(), f.FrSelMonth1->TotDate());
    });
}
