// TFDBConvert: brings the customer database up to the conversion level this program expects.
//
// DDL as "if not exists", the read-only login's two-factor column grant when the database's login
// may grant it, then data and version in one transaction.
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <vector>

class QLabel;

namespace db {
class Query;
}

// Runs once per start, right after the customer database connection and before the first
// settings load. Each step whose level is above the level read at the start runs in a
// transaction of its own together with the write of its level. A failed step leaves the stored
// level at the last step that succeeded and the later steps are not run, so the next start runs
// the failed step again before them; the failure goes to the system log and the start goes on. Schema changes a step needs (MariaDB commits DDL at once) come before its
// transaction and are written so that running them again changes nothing.
class TFDBConvert : public ui::Form {
    Q_OBJECT
public:
    explicit TFDBConvert(QWidget* parent = nullptr);

    // The level the last step records.
    static constexpr int Version = 13;

    // The entry point of the start-up chain. Never throws. The checks (missing columns, the
    // read-only grant, the stored level) are skipped when CheckOnLink made them for this link.
    void Convert();
    // The checks of Convert on the thread that made the link, right after it and before the
    // start-up chain uses it: no window, queries of their own; failures are logged as by
    // Convert. The next Convert takes the level read here, once. Never throws.
    static void CheckOnLink();

    // The stored level, 0 when empty; -1 when it cannot be read.
    int GetDBVersion();

    QLabel* Label1;
    db::Query* Query1;  // the steps' working query
    db::Query* Query2;
    db::Query* Query3;
    db::Query* Query4;

private:
    struct Step {
        int level;
        const char* name;
        void (TFDBConvert::*prepare)();  // idempotent schema change before the transaction, or null
        void (TFDBConvert::*change)(db::Query& Q);
    };
    static const std::vector<Step>& Steps();

    // Runs one step with its level write in one transaction; false (logged) when it failed.
    bool RunStep(const Step& step);
    void SetDBVersion(int Level);
    static void ResetQuery(db::Query& Q);
    // The checks of Convert: in one statement when the database has every column, otherwise one
    // by one (the missing column added). level: the stored level, -1 when it cannot be read.
    static void RunChecks(db::Query& Query1, db::Query& Query2, int& level);
    // The three checks in one round trip; false, with nothing done or logged, when the statement
    // fails (a missing column fails it) or gives no row.
    static bool CheckTogether(db::Query& Query1, int& level);
    // Adds the columns a database made before them lacks (information_schema first, no DDL when there).
    static void AddMissingColumns(db::Query& Query1, db::Query& Query2);
    static int ReadDBVersion(db::Query& Q);

    void ConvertToVersion12(db::Query& Q);
    void PrepareVersion13();
    void ConvertToVersion13(db::Query& Q);
};

extern TFDBConvert* FDBConvert;
