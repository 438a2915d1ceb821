// Tests of the deployment of all employees on MariaDB, read through its text dump: the chosen
// service limits the client hours and the client part of the caseload only; right 41 decides the
// lines and the totals while the headings follow the list; overtime above the contract; an
// employee without registrations; the weekly copies; no employee at all; a refused statement;
// the same employees per service.
#include "reports/employees/medw_inzet_all_rep.h"
#include "reports/employees/medw_inzet_dienst_rep.h"

#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/report/document.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/medw_caseload_rep.h"

#include <gtest/gtest.h>

namespace {

// Monday 19 to Sunday 25 October 2026, the last Sunday of October.
const QDate kInzetAllVan(2026, 10, 19);
const QDate kInzetAllTot(2026, 10, 25);

class MedwInzetAllRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            " delete from enum_functies; delete from rol_rechten; delete from weeklogboek; delete from logboek; delete from actlog;"
            " delete from intwerk_logboek; delete from enum_intwerkcat; delete from verlof_logboek; delete from enum_verlof;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into enum_functies (Ident, Nr, Functie, IntFunctie) values (1, 1, 'B', 'Begeleider'), (2, 2, 'C', 'Coach');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 41), (4, 40);"
            // Ilse holds role 4; Klaas works in the other region, Tom in no team.
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id, Functie, Active) values"
            " (5, 'Vries', 'Jan', 'de', 7, 3, 1, 1), (11, 'Bakker', 'Piet', '', 7, 3, 1, 1), (13, 'Visser', 'Ilse', '', 7, 4, 2, 1),"
            " (12, 'Smit', 'Klaas', '', 9, 3, 1, 1), (14, 'Mol', 'Tom', '', 0, 3, 1, 1);"
            // Jan's caseload: 2:13 a week OZL, 0:47 a week contract, 60% of a project of 2:13.
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pPgb) values (1, 'Jansen', 'Anna', 1, 1, 0), (2, 'Pietersen', 'Bob', 1, 0, 1);"
            "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100);"
            "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (2, 3, 5, 100);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values"
            " (11, 1, 0, '2026-03-29', '2026-12-31', 2.216667, 4), (12, 2, 1, '2026-03-29', '2026-12-31', 0.783333, 0);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id, Load1, WeekBudget, UrenType, Declarabel) values"
            " (41, 'Buurtproject', '2026-01-01', '2026-12-31', 5, 60, 2.216667, 0, 1), (42, 'Intern', '2026-01-01', '2026-12-31', 0, 0, 0, 0, 0);"
            // Jan's hours: 2:13 OZL and 0:47 contract, 1:30 declarable and 1:00 other project work,
            // 0:30 for an employer, 2:00 internal, 7:20 leave, 3:00 sick, 5:00 overtime; 10:00 the next week.
            "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, ReisUren, DirecteUren, IndirecteUren) values"
            " (1, 5, 0, 11, '2026-10-20', 0, 2.216667, 0), (1, 5, 0, 11, '2026-10-26', 0, 10, 0), (1, 11, 0, 11, '2026-10-25', 1, 6, 1);"
            "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
            " (2, 5, 1, 12, '2026-10-21', 0.783333), (0, 5, 4, 41, '2026-10-22', 1.5), (0, 5, 4, 42, '2026-10-19', 1);"
            "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Uren) values (0, 71, 5, '2026-10-23', 0.5);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026);"
            "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values (5, 61, '2026-10-23', 2);"
            "insert into enum_verlof (Ident, Cat, Nr, VerlofType) values (91, 'Vakantie', 1, 0), (92, 'Ziekte', 2, 1), (94, 'Overwerk', 3, 2);"
            "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (5, 91, '2026-10-21', 7.333333),"
            " (5, 92, '2026-10-22', 3), (5, 94, '2026-10-24', 5);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // 36:45 for Jan and 7:20 for Piet whatever the period.
        TFMedwCaseloadRep::MedwBeschikbaar = [](int medw, const QDate&, const QDate&) { return medw == 5 ? 2205 : medw == 11 ? 440 : 0; };
    }
    void TearDown() override {
        TFMedwCaseloadRep::MedwBeschikbaar = {};
        CoreDbTest::TearDown();
    }
    QString Dump(int product, const QDate& van = kInzetAllVan, const QDate& tot = kInzetAllTot) {
        TFMedwInzetAllRep rep;
        EXPECT_EQ(rep.Prepare(false, product, van, tot, {}), repform::TFRepForm::Outcome::Show);
        return rep.QuickRep1().Generate()->TextDump();
    }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
};

// The service limits the client hours and the caseload's client part; the project, internal,
// leave, sickness and contract hours stay whole; overtime registrations never count.
TEST_F(MedwInzetAllRepTest, TheServiceLimitsClientHoursAndCaseloadOnly) {
    struct Case {
        int product;
        QString jan, piet;
    };
    const Case cases[] = {
        {100, "Jan de Vries | 36,75 | 4,33 | 3,00 | 3,00 | 2,00 | 7,33 | 3,00 | 18,33 | -18,42 | 19,6", "Piet Bakker | 7,33 | 8,00 | 8,00 | 0,67 | 109,1 | 0,67"},
        {0, "Jan de Vries | 36,75 | 3,55 | 2,22 | 3,00 | 2,00 | 7,33 | 3,00 | 17,55 | -19,20 | 16,2", "Piet Bakker | 7,33 | 8,00 | 8,00 | 0,67 | 109,1 | 0,67"},
        {1, "Jan de Vries | 36,75 | 2,12 | 0,78 | 3,00 | 2,00 | 7,33 | 3,00 | 16,12 | -20,63 | 10,0", "Piet Bakker | 7,33 | -7,33 | 0,0"},
        {6, "Jan de Vries | 36,75 | 1,33 | 3,00 | 2,00 | 7,33 | 3,00 | 15,33 | -21,42 | 6,5", "Piet Bakker | 7,33 | -7,33 | 0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const QString dump = Dump(c.product);
        EXPECT_EQ(With(dump, {"Jan de Vries"}), QStringList{c.jan}) << dump.toStdString();
        EXPECT_EQ(With(dump, {"Piet Bakker"}), QStringList{c.piet});
    }
}

// Right 41 decides the lines and the totals; the headings follow the list whatever the rights;
// no employee of another region or without a team.
TEST_F(MedwInzetAllRepTest, RightFortyOneDecidesLinesAndTotals) {
    struct Case {
        const char* rights;
        QStringList names;
        QString totals, fte;
    };
    const Case cases[] = {
        {"(3, 41), (4, 40)", {"Jan de Vries", "Piet Bakker"}, "Totale uren | 44,08 | 4,33 | 11,00 | 3,00 | 2,00 | 7,33 | 3,00 | 26,33 | -17,75 | 44,1 | 0,67",
         "Totale FTE's | 1,22 | 0,12 | 0,31 | 0,08 | 0,06 | 0,20 | 0,08 | 0,73 | 0,02"},
        {"(3, 40), (4, 40)", {}, "Totale uren | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | --- | 0,00",
         "Totale FTE's | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        CustomerExec(QString("delete from rol_rechten; insert into rol_rechten (Rol_Id, Rechten_Id) values %1").arg(c.rights));
        FData->QRolRecht->Close();
        const QString dump = Dump(100);
        QStringList names;
        for (const char* n : {"Jan de Vries", "Piet Bakker", "Ilse Visser", "Klaas Smit", "Tom Mol"})
            if (dump.contains(QLatin1String(n))) names << QLatin1String(n);
        EXPECT_EQ(names, c.names) << dump.toStdString();
        EXPECT_EQ(With(dump, {"Totale uren"}), QStringList{c.totals});
        EXPECT_EQ(With(dump, {"Totale FTE's"}), QStringList{c.fte});
        EXPECT_EQ(With(dump, {"Team: "}), QStringList{"Team: Noordteam"});
        EXPECT_EQ(With(dump, {"Functie: "}), (QStringList{"Functie: Begeleider", "Functie: Coach"}));
        EXPECT_EQ(With(dump, {"Inzet medewerkers (Alle Diensten)"}).size(), 1);
    }
}

// No employee at all: the header and a summary of zeros with "---".
TEST_F(MedwInzetAllRepTest, NoEmployeePrintsHeaderAndZeros) {
    CustomerExec("delete from medewerkers");
    const QString dump = Dump(100);
    EXPECT_EQ(With(dump, {"Medewerker", "Contracturen", "Resterende"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Totale uren"}), QStringList{"Totale uren | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | --- | 0,00"});
    EXPECT_FALSE(dump.contains("inf") || dump.contains("nan"));
}

// Per week: fewer than four days apart shows nothing; each weekly copy has its own caption and totals.
TEST_F(MedwInzetAllRepTest, TheWeeklyCopies) {
    TFMedwInzetAllRep none;
    EXPECT_EQ(none.Prepare(true, 100, kInzetAllVan, kInzetAllVan.addDays(3), {}), repform::TFRepForm::Outcome::Nothing);
    TFMedwInzetAllRep rep;
    ASSERT_EQ(rep.Prepare(true, 0, kInzetAllVan, QDate(2026, 11, 1), {}), repform::TFRepForm::Outcome::Show);
    ASSERT_EQ(rep.Pages.size(), 2u);
    const QString dump = rep.Document().Generate()->TextDump();
    EXPECT_EQ(With(dump, {"Week: "}), (QStringList{"Week: 43-2026; 19-10-2026 t/m 25-10-2026", "Week: 44-2026; 26-10-2026 t/m 01-11-2026"}))
        << dump.toStdString();
    // The 10:00 of the second week only there.
    EXPECT_EQ(rep.Pages[0].tot.client, 133 + 480);
    EXPECT_EQ(rep.Pages[1].tot.client, 600);
    EXPECT_EQ(With(dump, {"Totale uren"}).size(), 2);
}

// Per service: the hours of each service in its column; the project column, its total and the
// declarability only with projects asked; overtime registrations not in the absence.
TEST_F(MedwInzetAllRepTest, PerServiceWithAndWithoutProjects) {
    struct Case {
        bool project;
        QString jan, piet, totals, fte;
    };
    // Jan: 36:45 less 10:20 absence and 2:00 internal leaves 24:25; Piet: 7:20 and 8:00 OZL; together 31:45.
    const Case cases[] = {
        {false, "Jan de Vries | 36,75 | 3,00 | 2,22 | 0,78 | 12,29", "Piet Bakker | 7,33 | 8,00 | 8,00 | 109,09",
         "Totale uren | 44,08 | 11,00 | 10,22 | 0,00 | 0,78 | 0,00 | 0,00 | 0,00 | 0,00 | 34,6",
         "Totale FTE's | 1,22 | 0,31 | 0,28 | 0,00 | 0,02 | 0,00 | 0,00 | 0,00 | 0,00"},
        {true, "Jan de Vries | 36,75 | 6,00 | 2,22 | 0,78 | 3,00 | 24,57", "Piet Bakker | 7,33 | 8,00 | 8,00 | 109,09",
         "Totale uren | 44,08 | 14,00 | 10,22 | 0,00 | 0,78 | 0,00 | 0,00 | 0,00 | 0,00 | 3,00 | 44,1",
         "Totale FTE's | 1,22 | 0,39 | 0,28 | 0,00 | 0,02 | 0,00 | 0,00 | 0,00 | 0,00 | 0,08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        TFMedwInzetDienstRep rep;
        ASSERT_EQ(rep.Prepare(false, c.project, kInzetAllVan, kInzetAllTot, {}), repform::TFRepForm::Outcome::Show);
        const QString dump = rep.Document().Generate()->TextDump();
        EXPECT_EQ(With(dump, {"Jan de Vries"}), QStringList{c.jan}) << dump.toStdString();
        EXPECT_EQ(With(dump, {"Piet Bakker"}), QStringList{c.piet});
        EXPECT_EQ(With(dump, {"Totale uren"}), QStringList{c.totals});
        EXPECT_EQ(With(dump, {"Totale FTE's"}), QStringList{c.fte});
        EXPECT_EQ(With(dump, {"Functie: "}), (QStringList{"Functie: Begeleider", "Functie: Coach"}));
        EXPECT_EQ(dump.contains("Project"), c.project);
    }
    // Per week: each copy its own caption and totals; nothing for fewer than four days.
    TFMedwInzetDienstRep none;
    EXPECT_EQ(none.Prepare(true, false, kInzetAllVan, kInzetAllVan.addDays(2), {}), repform::TFRepForm::Outcome::Nothing);
    TFMedwInzetDienstRep weeks;
    ASSERT_EQ(weeks.Prepare(true, false, kInzetAllVan, QDate(2026, 11, 5), {}), repform::TFRepForm::Outcome::Show);
    ASSERT_EQ(weeks.Pages.size(), 2u);
    EXPECT_EQ(weeks.Pages[0].tot.uren[0], 133 + 480);
    EXPECT_EQ(weeks.Pages[1].tot.uren[0], 600);
    const QString dump = weeks.Document().Generate()->TextDump();
    EXPECT_EQ(With(dump, {"Inzet medewerkers (per diensten)"}).size(), 2) << dump.toStdString();
}

// A refused statement is logged with the operation's name at level 1 and told; no preview.
TEST_F(MedwInzetAllRepTest, ARefusedStatementIsLoggedAndTold) {
    for (const char* table : {"teams", "verlof_logboek", "zin"}) {
        SCOPED_TRACE(table);
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        TFMedwInzetAllRep rep;
        rep.PrintMedw(100, kInzetAllVan, kInzetAllTot, {});
        CustomerExec(QString("rename table %1_weg to %1").arg(table));
        EXPECT_TRUE(rep.LastFailed);
        EXPECT_FALSE(rep.LastShown);
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged("1|<TFMedwInzetRep.PrintMedw>: ")) << LogRows().join('\n').toStdString();
    }
}

}  // namespace
