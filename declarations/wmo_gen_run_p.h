// The state of one generation run, shared by the run and the per-indication step.
#pragma once

#include "declarations/wmo_gen_decl.h"
#include "platform/db/currency.h"
#include "platform/db/query.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct TFWMO_GenDecl::Run {
    int RegioId = 0;
    int Year = 0;
    int Month = 0;
    QDateTime MonthStart;  // first day 00:00
    QDateTime MonthEnd;    // last day 23:59:59.999
    bool IsJeugd = false;
    int WMOId = 0;          // the header that received the last line
    bool DeclaratieFound = false;
    bool Opm = false;
    // The headers of this run by party, month and kind: a party that comes back later in the
    // run continues its header instead of opening a second one.
    QHash<QString, int> Headers;
    // Keys of headers made inside the current indication row's transaction.
    QStringList NewKeys;
    // Generic allocation budgets by allocation number, read once per run.
    bool BudgetsRead = false;
    QHash<QString, db::Currency> Budgets;
    db::Query QInd;   // the indication query
    db::Query QWork;  // look-ups of one row

    QString HeaderKey(int OpdrId) const {
        return QStringLiteral("%1|%2|%3|%4").arg(OpdrId).arg(Year).arg(Month).arg(IsJeugd ? 0 : 1);
    }
};
