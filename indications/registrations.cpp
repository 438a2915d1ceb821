// The indications' hooks in the message readers and the hours pages.
#include "indications/registrations.h"

#include "hours/care_hooks.h"
#include "indications/allocations/insert_toewijzing.h"
#include "indications/edit_wmo_ind.h"
#include "indications/start_stop_zorg.h"
#include "indications/tab/edit_bb_ind.h"
#include "indications/tab/ind_common.h"
#include "indications/traject_fact_rep.h"
#include "messaging/readers/allocation_hooks.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

// Fills the function pointers through which the message readers and hours pages reach the
// indication code, so those parts need not include it. Each hook passes its arguments straight on,
// except ShowIndication, which picks an editor by the row's UrenBB field. It must run before a
// hook is first used; running it again stores the same functions.
void RegisterIndicationHooks() {
    allochooks::InsertToewijzing = [](db::Query& Q, const TWMOMess& M, int Product, bool* Unchanged) {
        return TFToewijzingen::InsertToewijzing(Q, M, Product, Unchanged);
    };
    allochooks::InsertGenToewijzing = [](db::Query& Q, const TWMOMess& M, int Product, bool* Unchanged) {
        return TFToewijzingen::InsertGenToewijzing(Q, M, Product, Unchanged);
    };
    allochooks::CopyToAllocation = [](const db::Dataset& Q, const QStringList& Columns) {
        return startstop::CopyToAllocation(Q, Columns);
    };
    // An indication kept in hours or in a bandwidth has its own (read-only) view.
    hourshooks::ShowIndication = [](db::Query& QInd) {
        if (QInd.FieldByName(QStringLiteral("UrenBB")).AsInteger() == 1) {
            // The editor is made on first use and kept in its global, so later calls reuse the
            // same window.
            if (!FEditBBInd) FEditBBInd = new TFEditBBInd;
            FEditBBInd->ShowInd(QInd);
            return;
        }
        if (!FEditWMOInd) FEditWMOInd = new TFEditWMOInd;
        FEditWMOInd->ShowInd(QInd);
    };
    hourshooks::PeriodColour = [](const QDate& Begin, const QDate& End) { return indtab::PeriodColour(Begin, End); };
    hourshooks::PrintTrajectFact = [](int Product, int TrajectId) {
        // Lives for a single print; nothing is kept between two overviews.
        TFTrajectFactRep rep;
        rep.Print(Product, TrajectId);
    };
}
