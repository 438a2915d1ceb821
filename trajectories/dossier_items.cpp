// The trajectories' part of the client dossier.
#include "trajectories/dossier_items.h"

#include "clients/dossier/fr_werkgever.h"
#include "hours/fr_medw_uren.h"
#include "trajectories/edit_logging_act.h"
#include "trajectories/sel_verkoop_traject.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"
#include "trajectories/select_werkgever.h"

namespace {

// Takes the shared pointer by reference, so the window made on first use is stored there and later
// calls get the same one.
template <class T>
T& DossierItemsEnsure(T*& instance) {
    if (!instance) instance = new T;
    return *instance;
}

}  // namespace

// Fills static callbacks of the employer page and the hours calendar, so that those call the
// trajectories' windows without including them. It must run before either is used. Nothing is
// created here: the windows come into being when a callback first needs them.
void RegisterTrajectoryDossierItems() {
    TFrWerkgever::SelectEmployer = [] {
        if (!FSelectWerkgever) FSelectWerkgever = new TFSelectWerkgever;
        return FSelectWerkgever->Select();
    };
    // The employee hours calendar's pickers and its editor of actlog entries.
    TFrMedwUrenReg::Activities = {
        [] { DossierItemsEnsure(FEditLogging_Act); },
        [] { return SelectProject().SelectAll(); },
        [](bool Employer) { return Employer ? DossierItemsEnsure(FSelectWerkgever).Select() : DossierItemsEnsure(FSelectOpdrachtgever).Select(); },
        [](int Relation, int TrType) { return SelVerkoopTraject().Select(Relation, TrType); },
        [](int LogType, int MwId, int SourceId, const QDate& Datum, const QTime& Tijd) {
            // The last argument selects hour registration: the editor shows the hours field and
            // asks for confirmation when the hours are zero.
            return DossierItemsEnsure(FEditLogging_Act).InsertDateTime(LogType, MwId, SourceId, Datum, Tijd, true);
        },
        [](int LogId) { return DossierItemsEnsure(FEditLogging_Act).Edit(LogId, true); },
        [](db::Dataset& QLog, const QDate& Datum, const QTime& Tijd, double Uren) {
            return DossierItemsEnsure(FEditLogging_Act).UpdateDateTime(QLog, Datum, Tijd, Uren);
        },
        [](db::Dataset& QLog) { return DossierItemsEnsure(FEditLogging_Act).DelReg(QLog); },
    };
}
