// The declarations' hooks in the indications.
#include "declarations/registrations.h"

#include "declarations/reports/wmo_ind_decl_rep.h"
#include "declarations/reports/wmo_reg_dec_rep.h"
#include "indications/tab/fr_wmo_indicatie.h"

void RegisterDeclarationHooks() {
    TFrWMOIndicatie::PrintDeclOverview = [](int IndId) {
        TFWMOIndDeclRep rep;
        rep.Print(IndId);
    };
    TFrWMOIndicatie::PrintRegDeclOverview = [](db::Dataset& QInd) {
        TFWMORegDecRep rep;
        rep.Print(QInd);
    };
}
