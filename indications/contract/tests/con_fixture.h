// Fixture of the contract indication tests: one client with a contract service row, a few
// commissioners and contract tariffs, the current user, and the contract indications list as the
// contract indications tab keeps it (ZinPGB = 1, latest end first).
#pragma once

#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "trajectories/select_opdrachtgever.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace contest {

using coretest::Count;
using coretest::CustomerValue;

inline QDate Today() { return QDate::currentDate(); }
inline QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

class ConIndTest : public coretest::CoreDbTest {
protected:
    static constexpr int kClient = 1;

    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from indhistory; delete from opdrachtgevers; delete from product_tarief; delete from clienthistory;"
            " delete from logboek; delete from dossier_taken; delete from pgb; delete from clienten; delete from syslog;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1), (2, 'Pietersen', 1, 1);"
            "insert into pgb (Client_Id, Status, amJeugd) values (1, 3, 0), (2, 3, 0);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (3, 'Utrecht', 1), (4, 'Amersfoort', 1),"
            " (5, 'Aalten', 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        FUser->UserData.LongName = "Piet Test";
        q = std::make_unique<db::Query>(&FData->DBConnection);
    }
    void TearDown() override {
        q.reset();
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditHist), reinterpret_cast<QObject**>(&FCvsComProc),
                            reinterpret_cast<QObject**>(&FEditDossierTaak), reinterpret_cast<QObject**>(&FTakenDef),
                            reinterpret_cast<QObject**>(&FSelectOpdrachtgever)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }

    // The client's contract indications as the tab lists them.
    void OpenList(int client = kClient) {
        FData->SetSQL(*q, QString("select * from indhistory where Client_Id = %1 and ZinPGB = 1 and Deleted = 0 "
                                  "order by EndDate desc")
                              .arg(client));
        ASSERT_TRUE(q->Active());
    }
    // One column of an indication row as stored ("" when the row is gone).
    static QString Value(int ident, const char* column) {
        return CustomerValue(QString("select %1 from indhistory where Ident = %2").arg(QLatin1String(column)).arg(ident));
    }
    // The client's history lines, oldest first, as "Cat|Omschrijving".
    static QStringList History(int client = kClient) {
        QStringList lines;
        const int n = Count("clienthistory", QString("Client_Id = %1").arg(client));
        for (int i = 0; i < n; ++i)
            lines << CustomerValue(QString("select concat(Cat, '|', Omschrijving) from clienthistory where Client_Id = %1 "
                                           "order by Ident limit 1 offset %2")
                                       .arg(client)
                                       .arg(i));
        return lines;
    }

    std::unique_ptr<db::Query> q;
};

}  // namespace contest
