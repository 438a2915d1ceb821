// What reading an allocation makes on first use (the allocation reader, its editors and lookups),
// freed again so that the next test starts without them.
#pragma once

#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/notes.h"
#include "core/select_regio.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/readers/read_toewijzing.h"

namespace readertest {

inline void FreeAllocationReader() {
    delete FWMOBericht_ReadToewijzing;
    FWMOBericht_ReadToewijzing = nullptr;
    for (QObject** p : {reinterpret_cast<QObject**>(&FEditWMOInd), reinterpret_cast<QObject**>(&FEditEval),
                        reinterpret_cast<QObject**>(&FEditPP), reinterpret_cast<QObject**>(&FNotes),
                        reinterpret_cast<QObject**>(&FObj_Regio), reinterpret_cast<QObject**>(&FSelectRegio)}) {
        delete *p;
        *p = nullptr;
    }
    delete FNotesGen;
    FNotesGen = nullptr;
}

}  // namespace readertest
