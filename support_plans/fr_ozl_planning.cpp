// TFrOZLOndersteuning, the prints of its planning and document pages: the basis and the extended
// plan, the evaluations and the overviews.
#include "support_plans/fr_ozl_ondersteuning.h"

#include "platform/db/query.h"
#include "support_plans/ozl_pp_basis_rep.h"
#include "support_plans/ozl_pp_ext_rep.h"

#include <QCheckBox>

void TFrOZLOndersteuning::Print(int List, int Choice, bool NoSign) {
    TFOZL_PP_Basis_Rep rep;
    if (List == 0) {
        switch (Choice) {
            case 0: rep.PrintPPShort(ClientId, Product, NoSign); break;
            case 1: {
                TFOZL_PP_Ext_Rep ext;
                ext.Print(ClientId, Product, NoSign);
                break;
            }
            case 2: rep.PrintResultaten(ClientId, Product); break;
            case 3: rep.PrintDoelen(ClientId, Product); break;
            default: break;
        }
        return;
    }
    switch (Choice) {
        case 0: rep.PrintEvalShort(ClientId, Product, NoSign); break;
        case 1: rep.PrintEval(ClientId, Product, NoSign); break;
        case 2: rep.PrintEvalRes(ClientId, Product); break;
        default: break;
    }
}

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
    rep.PrintEval(ClientId, Product, cbNoEvalSign->isChecked());
    if (QDocs[1]->Active()) RefreshDocs(1);
}
