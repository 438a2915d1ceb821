// The declarations' hooks in the indications and the message readers.
#include "declarations/registrations.h"

#include "declarations/reports/wmo_ind_decl_rep.h"
#include "declarations/reports/wmo_reg_dec_rep.h"
#include "declarations/wmo325_reader.h"
#include "hours/care_hooks.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "messaging/readers/read_mess.h"

// Fills static hook slots with capture-free lambdas, so that the indication, hours and message
// code can start declaration work; each report lives on the stack for one call.
void RegisterDeclarationHooks() {
    TFrWMOIndicatie::PrintDeclOverview = [](int IndId) {
        TFWMOIndDeclRep rep;
        rep.Print(IndId);
    };
    TFrWMOIndicatie::PrintRegDeclOverview = [](db::Dataset& QInd) {
        TFWMORegDecRep rep;
        rep.Print(QInd);
    };
    // Copies the slots as they stand now, so both lines must follow the assignments above.
    hourshooks::PrintDeclOverview = TFrWMOIndicatie::PrintDeclOverview;
    hourshooks::PrintRegDeclOverview = TFrWMOIndicatie::PrintRegDeclOverview;
    TFWMOBericht_ReadMess::ReadDeclAnswer = [](const xml::Node& Root, const QString& FileName, const QString& Text) {
        TFWMOBericht_ReadDeclRetour::Instance()->ReadInXML(Root, FileName, Text);
    };
}
