// What reading an allocation makes on first use (the allocation reader, its editors and lookups),
// freed again so that the next test starts without them.
#pragma once

#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/ui/notes.h"
#include "core/procs/select_regio.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/readers/read_toewijzing.h"

namespace readertest {

// Client 2 in care with service ZIN and the support product 07A02 (Ident 21) with a tariff: what an
// allocation of that product needs to be recorded.
inline constexpr const char* kAllocatable =
    "update clienten set pZin = 1 where Ident = 2;"
    "insert into zin (Client_Id, Status) values (2, 1);"
    "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Product, Active, Volwassen) values"
    " (21, 'Begeleiding individueel', '07A02', 0, 1, 1);"
    "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag) values"
    " (21, 9, '2020-01-01', 60, 1, 0);";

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
