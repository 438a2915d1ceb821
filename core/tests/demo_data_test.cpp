// The demo's data scripts against the schema: they load into fresh databases, load again
// without harm, and give the demo what it promises (an administrator who reaches everything).
#include "tests/support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void LoadDemoData(const testsupport::ScratchDatabase& db, const QString& kind) {
    const QStringList files = testsupport::SchemaFiles(kind);
    ASSERT_FALSE(files.isEmpty()) << "no " << kind.toStdString() << " files in schema-order.txt";
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        try {
            db.Exec(QString::fromUtf8(f.readAll()));
        } catch (const std::exception& e) {
            FAIL() << path.toStdString() << ": " << e.what();
        }
    }
}

qint64 Number(db::Connection& c, const QString& sql) {
    const db::Result r = c.Execute(sql);
    return r.rows.isEmpty() ? -1 : r.rows.first().first().toLongLong();
}

QString Text(db::Connection& c, const QString& sql) {
    const db::Result r = c.Execute(sql);
    return r.rows.isEmpty() ? QString() : r.rows.first().first().toString();
}

TEST(DemoDataTest, LoadsTwiceIntoFreshDatabasesAndMakesTheDemoLoginAnAdministrator) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const auto made = testsupport::MakeScratchDatabases({{"meta", "demo_meta"}, {"customer", "demo_customer"}});
    const testsupport::ScratchDatabase& meta = *made[0];
    const testsupport::ScratchDatabase& customer = *made[1];
    ASSERT_NO_FATAL_FAILURE(LoadDemoData(meta, "meta-demo"));
    ASSERT_NO_FATAL_FAILURE(LoadDemoData(customer, "customer-demo"));

    auto c = testsupport::OpenDb(customer.Name());
    // A user who changed the demo keeps the change when the demo loads its data again.
    c->Execute("update syspar set LogInTimeOut = 30 where Ident = 1");
    c->Execute("update regios set Regio = 'Noordoost' where Ident = 1");
    // The run of the demo took a freed number for a new invoice, with the debtor's suffix as the
    // program writes it, and another one carries a number the pool holds as a credit's "C" number.
    c->Execute("delete from factnum_pool where FactNum = '26-0026'");
    c->Execute("insert into factuur (Ident, FactNum, Naam, Product, FactDate) values (99001, '26-0026/4120', 'Demo', 99, curdate()),"
               " (99002, 'C26-0028', 'Demo', 99, curdate())");
    const qint64 rowsBefore = Number(*c, "select (select count(*) from rol_rechten) + (select count(*) from meldingen) "
                                         "+ (select count(*) from prikbord) + (select count(*) from bib_recht)");
    ASSERT_NO_FATAL_FAILURE(LoadDemoData(customer, "customer-demo"));
    ASSERT_NO_FATAL_FAILURE(LoadDemoData(meta, "meta-demo"));
    EXPECT_EQ(Number(*c, "select (select count(*) from rol_rechten) + (select count(*) from meldingen) "
                         "+ (select count(*) from prikbord) + (select count(*) from bib_recht)"),
              rowsBefore);
    EXPECT_EQ(Number(*c, "select LogInTimeOut from syspar where Ident = 1"), 30);
    EXPECT_EQ(Number(*c, "select count(*) from regios where Regio = 'Noordoost'"), 1);
    // A number enters the pool only while no invoice carries it, so the next invoice never
    // draws a number in use; the others stay free.
    EXPECT_EQ(Number(*c, "select count(*) from factnum_pool p join factuur f on f.FactNum in (p.FactNum, concat('C', p.FactNum))"
                         " or f.FactNum like concat(p.FactNum, '/%') or f.FactNum like concat('C', p.FactNum, '/%')"),
              0);
    EXPECT_EQ(Text(*c, "select group_concat(FactNum order by FactNum) from factnum_pool"), "26-0024,26-0029");
    // Hour registrations carry their ISO week-year and week, as the program stores them.
    EXPECT_GT(Number(*c, "select count(*) from logboek"), 0);
    EXPECT_EQ(Text(*c, "select group_concat(Ident, ': ', Datum, ' in ', Jaar, '/', Week order by Ident) from logboek "
                       "where not (Jaar <=> yearweek(Datum, 3) div 100 and Week <=> yearweek(Datum, 3) mod 100)"),
              "");

    // The leave card counts the categories its text names (leave, above-statutory, carried-over
    // leave and overtime), and the demo login has overtime worked and taken off to count.
    EXPECT_EQ(Text(*c, "select group_concat(Ident order by Ident) from enum_verlof where Optellen <> 0 and Deleted = 0"),
              "1,2,4,6");
    EXPECT_EQ(Text(*c, "select concat_ws('|', sum(Uren > 0) > 0, sum(Uren < 0) > 0) from verlof_logboek where VerlofCat_Id = 6 "
                       "and year(Datum) = year(curdate()) and Medew_Id = (select Ident from medewerkers where Gebruiker = 'demo')"),
              "1|1");

    // The demo login: a role with every right, an access group that reaches every region, a team
    // in a region, and a password date that forces no change at the first login.
    EXPECT_EQ(Number(*c, "select count(*) from rechten r left join rol_rechten rr on rr.Rechten_Id = r.Ident "
                         "and rr.Rol_Id = (select Rol_Id from medewerkers where Gebruiker = 'demo') "
                         "where rr.Ident is null"),
              0);
    EXPECT_GT(Number(*c, "select count(*) from rechten"), 60);
    EXPECT_EQ(Number(*c, "select count(*) from medewerkers mw join rol on rol.Ident = mw.Rol_Id "
                         "join groep g on g.Ident = mw.Groep_Id join groep_regios gr on gr.Groep_Id = g.Ident "
                         "and gr.Regio_Id = 0 join teams t on t.Ident = mw.Team_Id join regios r on r.Ident = t.Regio_Id "
                         "where mw.Gebruiker = 'demo' and mw.Active = 1 and mw.PWDate > curdate() + interval 7 day"),
              1);
    EXPECT_GT(Number(*c, "select count(*) from regios"), 1) << "the caption shows the region only when there is a choice";

    // Each window has something to show.
    EXPECT_GT(Number(*c, "select count(*) from prikbord where curdate() between Datum and EindDatum"), 0);
    EXPECT_GT(Number(*c, "select count(*) from meldingen where Alarm = 1"), 0);
    EXPECT_GT(Number(*c, "select count(*) from bib_recht where Medw_Id = 1"), 0);
    EXPECT_GT(Number(*c, "select count(*) from leefgebieden where Deleted = 0"), 0);
    // The demo client's OZL plan and journal entries, linked to goals of that plan.
    EXPECT_EQ(Number(*c, "select count(*) from hoofddoelen h join enum_leefgebieden e on e.Ident = h.Lg_Id "
                         "where h.Client_Id = 1 and h.Product = 0"),
              12);
    EXPECT_GT(Number(*c, "select count(*) from weeklogboek w join indhistory i on i.Ident = w.Ind_Id "
                         "join lg_doel l on l.log_Id = w.Ident and l.Product = 0 join doel d on d.Ident = l.dl_Id "
                         "where w.Client_Id = 1 and w.Datum between i.BeginDate and i.EndDate"),
              0);
    EXPECT_GT(Number(*c, "select count(*) from client_rel_type where Prof <> 0"), 0);
    EXPECT_GT(Number(*c, "select count(*) from client_rel_type where Prof = 0"), 0);
    EXPECT_GT(Number(*c, "select count(*) from alg_resultaat r join alg_soort s on s.Ident = r.Traject"), 0);
    // Picture columns of 500 bytes or less count as empty.
    EXPECT_GT(Number(*c, "select least(length(TitleLogo), length(FrontPageLogo)) from logos"), 500);
    auto m = testsupport::OpenDb(meta.Name());
    EXPECT_GT(Number(*m, "select count(*) from messages where Active = 1"), 0);
}

}  // namespace
