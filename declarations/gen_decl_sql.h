// Statements of the declaration engine that raise instead of logging and going on: inside an
// indication row's transaction a refused statement must roll the whole row back.
#pragma once

#include "core/data/data_module.h"
#include "platform/db/query.h"

#include <stdexcept>

namespace gendecl {

inline db::Connection& Conn() {
    if (!FData) throw std::runtime_error("Er is geen verbinding met de database.");
    return FData->DBConnection;
}

// Runs a write; raises when the database refused it.
inline void Write(const QString& Sql, const db::Params& params) {
    const int failsBefore = FData->FailCount();
    if (!FData->WriteQuery(Sql, params) || FData->FailCount() != failsBefore)
        throw std::runtime_error("De declaratie kon niet bijgewerkt worden.");
}

// Opens Q; true when it has rows, raises when the database refused the statement.
inline bool Read(db::Query& Q, const QString& Sql, const db::Params& params) {
    if (!Q.Connection()) Q.SetConnection(&Conn());
    const int failsBefore = FData->FailCount();
    const bool rows = FData->SetSQL(Q, Sql, params);
    if (FData->FailCount() != failsBefore) throw std::runtime_error("De gegevens van de declaratie konden niet gelezen worden.");
    return rows;
}

}  // namespace gendecl
