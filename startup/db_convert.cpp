// TFDBConvert: the conversion steps of the customer database and the window shown while one runs.
#include "startup/db_convert.h"

#include "core/data/data_module.h"
#include "core/data/user_login.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "startup/program.h"

#include <QLabel>
#include <QVBoxLayout>

#include <atomic>

TFDBConvert* FDBConvert = nullptr;

namespace {

QString DbConvertWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Columns that came without a conversion level.
struct AddedColumn {
    const char* table;
    const char* name;
    const char* definition;
};
constexpr AddedColumn kAddedColumns[] = {{"medewerkers", "Step2FA", "BIGINT NOT NULL DEFAULT 0"}};

// Whether the current login may pass rights on, asked of the server, which shows a login only its
// own rights; with its name ("user@host") as the server knows it.
QString GrantableQuery() {
    return QStringLiteral(
        "(select count(*) from information_schema.user_privileges where grantee=g.name "
        "and is_grantable='YES') + "
        "(select count(*) from information_schema.schema_privileges where grantee=g.name "
        "and table_schema=database() and is_grantable='YES') + "
        "(select count(*) from information_schema.table_privileges where grantee=g.name "
        "and table_schema=database() and table_name='medewerkers' and is_grantable='YES')");
}
QString LoginTable() {
    return QStringLiteral(
        "(select current_user() as cu, concat(char(39), substring_index(current_user(), '@', 1), char(39, 64, 39), "
        "substring_index(current_user(), '@', -1), char(39)) as name) g");
}

// A database made before the read-only login stored its two-factor data lacks the grant that lets
// it; it is given when this database's login may pass that right on, otherwise it is made where
// the logins are made.
void GrantReadOnlyWrite(db::Query& Query1, const QString& login, bool grantable) {
    const qsizetype at = login.lastIndexOf(QLatin1Char('@'));
    if (!grantable || at <= 0) return;
    try {
        FData->RunSQL(Query1, userlogin::ReadOnlyWriteGrant({}, login.left(at) + QStringLiteral("_RO"), login.mid(at + 1)));
        Query1.Close();
    } catch (const std::exception& e) {
        Query1.Close();
        FData->SysLog(1, QStringLiteral("<TFDBConvert.AddReadOnlyGrant>: ") + DbConvertWhat(e));
    }
}

void AddReadOnlyGrant(db::Query& Query1, db::Query& Query2) {
    // Whether it may grant is asked first: no refused statement and no log line at every start of
    // a workstation whose login may not.
    try {
        const int failures = FData->FailCount();
        if (!FData->SetSQL(Query2, QStringLiteral("Select g.cu, ") + GrantableQuery() + QStringLiteral(" as grantable from ") +
                                       LoginTable()) ||
            FData->FailCount() != failures) {
            Query2.Close();
            return;
        }
        const QString login = Query2.FieldByName(QStringLiteral("cu")).AsString();
        const bool grantable = Query2.FieldByName(QStringLiteral("grantable")).AsInteger() > 0;
        Query2.Close();
        GrantReadOnlyWrite(Query1, login, grantable);
    } catch (const std::exception& e) {
        Query1.Close();
        FData->SysLog(1, QStringLiteral("<TFDBConvert.AddReadOnlyGrant>: ") + DbConvertWhat(e));
    }
}

// The level CheckOnLink read, until the next Convert takes it; handed over by the link's end
// (Finish joins its thread before the chain goes on).
std::atomic<int> checkedLevel{-2};  // -2: nothing checked

}  // namespace

TFDBConvert::TFDBConvert(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FDBConvert"));
    setWindowTitle(QStringLiteral("Database aanpassen"));
    setFixedSize(410, 72);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Database will be restructures. One moment please ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Query1 = new db::Query(this);
    Query2 = new db::Query(this);
    Query3 = new db::Query(this);
    Query4 = new db::Query(this);
}

const std::vector<TFDBConvert::Step>& TFDBConvert::Steps() {
    static const std::vector<Step> steps = {
        {12, "ConvertToVersion12", nullptr, &TFDBConvert::ConvertToVersion12},
        {13, "ConvertToVersion13", &TFDBConvert::PrepareVersion13, &TFDBConvert::ConvertToVersion13},
    };
    return steps;
}

bool TFDBConvert::CheckTogether(db::Query& Query1, int& level) {
    // Each column named in a subquery that reads no row: a missing one fails the statement.
    QString columns;
    for (const AddedColumn& c : kAddedColumns)
        columns += QStringLiteral(", (select %1.%2 from %1 limit 0) as c_%2").arg(QLatin1String(c.table), QLatin1String(c.name));
    const QString sql = QStringLiteral("Select g.cu, ") + GrantableQuery() +
                        QStringLiteral(" as grantable, exists(select 1 from syspar) as settings, "
                                       "(select DBVersion from syspar order by Ident limit 1) as level") +
                        columns + QStringLiteral(" from ") + LoginTable();
    db::Result r;
    try {
        r = FData->DBConnection.Execute(sql);
    } catch (const db::DbError&) {
        return false;
    }
    if (r.failed || r.rows.size() != 1 || r.rows[0].size() < 4) return false;
    const QVector<QVariant>& row = r.rows[0];
    GrantReadOnlyWrite(Query1, row[0].toString(), row[1].toLongLong() > 0);
    if (row[2].toLongLong() == 0) {
        FData->SysLog(1, QStringLiteral("<TFDBConvert.GetDBVersion>: the settings row is missing"));
        level = -1;
    } else {
        level = row[3].toInt();  // an empty level is 0
    }
    return true;
}

void TFDBConvert::RunChecks(db::Query& Query1, db::Query& Query2, int& level) {
    if (CheckTogether(Query1, level)) return;
    AddMissingColumns(Query1, Query2);
    AddReadOnlyGrant(Query1, Query2);
    level = ReadDBVersion(Query2);
}

void TFDBConvert::CheckOnLink() {
    if (!FData) return;
    startup::TraceMark("link up");
    try {
        db::Query q1(&FData->DBConnection), q2(&FData->DBConnection);
        int level = -1;
        RunChecks(q1, q2, level);
        checkedLevel = level;
        startup::TraceMark("link checked");
    } catch (const std::exception& e) {
        // Not checked: Convert checks on its own thread.
        FData->SysLog(1, QStringLiteral("<TFDBConvert.CheckOnLink>: ") + DbConvertWhat(e));
    }
}

void TFDBConvert::Convert() {
    if (!FData) return;
    for (db::Query* q : {Query1, Query2, Query3, Query4}) q->SetConnection(&FData->DBConnection);
    int current = checkedLevel.exchange(-2);
    if (current == -2) RunChecks(*Query1, *Query2, current);
    if (current < 0) return;
    for (const Step& step : Steps()) {
        if (current >= step.level) continue;
        if (!isVisible()) {
            show();
            repaint();
        }
        // The stored level only advances over steps that succeeded in order: after a failure the
        // later steps wait, so the failed one runs again on the next start.
        if (!RunStep(step)) break;
    }
    hide();
}

int TFDBConvert::GetDBVersion() { return ReadDBVersion(*Query2); }

int TFDBConvert::ReadDBVersion(db::Query& Query2) {
    try {
        const int failures = FData->FailCount();
        if (!FData->SetSQL(Query2, QStringLiteral("Select DBVersion from syspar order by Ident limit 1"))) {
            // No settings row (or a failed read, logged already): nothing can be recorded, so no
            // step runs.
            if (FData->FailCount() == failures)
                FData->SysLog(1, QStringLiteral("<TFDBConvert.GetDBVersion>: the settings row is missing"));
            return -1;
        }
        const int level = Query2.FieldByName(QStringLiteral("DBVersion")).AsInteger();
        Query2.Close();
        return level;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFDBConvert.GetDBVersion>: ") + DbConvertWhat(e));
        return -1;
    }
}

bool TFDBConvert::RunStep(const Step& step) {
    try {
        ResetQuery(*Query1);
        if (step.prepare) (this->*step.prepare)();
        db::Transaction transaction(FData->DBConnection);
        (this->*step.change)(*Query1);
        SetDBVersion(step.level);
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction has rolled back by now, so this line is not lost with it.
        Query1->Close();
        FData->SysLog(1, QStringLiteral("<TFDBConvert.") + QLatin1String(step.name) + QStringLiteral(">: ") + DbConvertWhat(e));
        return false;
    }
}

void TFDBConvert::SetDBVersion(int Level) {
    // Never lowers the level: another workstation may have gone further in the meantime.
    FData->RunSQL(*Query1, QStringLiteral("Update syspar set DBVersion=:Level where coalesce(DBVersion, 0) < :Level"),
                  {{QStringLiteral("Level"), Level}});
    Query1->Close();
}

void TFDBConvert::AddMissingColumns(db::Query& Query1, db::Query& Query2) {
    // Looked up first, so a database that has them sees no DDL at all.
    for (const AddedColumn& c : kAddedColumns) {
        try {
            const int failures = FData->FailCount();
            if (FData->SetSQL(Query2,
                              QStringLiteral("Select 1 from information_schema.columns where table_schema=database() "
                                             "and table_name=:T and column_name=:C"),
                              {{QStringLiteral("T"), QString::fromLatin1(c.table)},
                               {QStringLiteral("C"), QString::fromLatin1(c.name)}}) ||
                FData->FailCount() != failures) {
                Query2.Close();
                continue;
            }
            Query2.Close();
            FData->RunSQL(Query1, QStringLiteral("Alter table %1 add column if not exists %2 %3")
                                       .arg(QLatin1String(c.table), QLatin1String(c.name), QLatin1String(c.definition)));
            Query1.Close();
        } catch (const std::exception& e) {
            Query1.Close();
            FData->SysLog(1, QStringLiteral("<TFDBConvert.AddMissingColumns>: ") + DbConvertWhat(e));
        }
    }
}

void TFDBConvert::ResetQuery(db::Query& Q) {
    Q.Close();
    Q.SetFiltered(false);
    Q.SetFilter(QString());
    Q.SetSQL(QString());
}

void TFDBConvert::ConvertToVersion12(db::Query&) {
    // Level 12 changes no data; only the level is recorded.
}

void TFDBConvert::PrepareVersion13() {
    // A database from before level 13 may lack the document flags; adding them is a no-op when
    // they exist.
    FData->RunSQL(*Query1, QStringLiteral("Alter table uwvjobtraject "
                                          "add column if not exists DocAO INT NOT NULL DEFAULT 0, "
                                          "add column if not exists DocProefPlaats INT NOT NULL DEFAULT 0"));
    Query1->Close();
}

void TFDBConvert::ConvertToVersion13(db::Query& Q) {
    // A trial-placement document counts as the employer's document from now on. Running it
    // twice sets the same values.
    FData->RunSQL(Q, QStringLiteral("Update uwvjobtraject set DocAO=1 "
                                    "where coalesce(DocProefPlaats, 0) <> 0 or coalesce(DocAO, 0) <> 0"));
    Q.Close();
}
