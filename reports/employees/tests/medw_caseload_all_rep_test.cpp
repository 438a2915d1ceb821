// Tests of the caseload of all employees on MariaDB, read through its text dump: right 41 decides
// the employee lines and the totals while the team and function headings follow the employee
// list; the home-town and support tallies; the room's colour and a zero divisor; no employee at
// all; a refused statement.
#include "reports/employees/medw_caseload_all_rep.h"

#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/medw_caseload_rep.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QDate kAllRepDay(2026, 10, 25);  // the last Sunday of October: the week of 19 to 25 October

class MedwCaseloadAllRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            " delete from medew_intwerk; delete from enum_intwerkcat; delete from enum_functies; delete from rol_rechten;"
            "update syspar set WerkWekenPerJaar = 42;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into enum_functies (Ident, Nr, Functie, IntFunctie) values (1, 1, 'B', 'Begeleider'), (2, 2, 'C', 'Coach');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 41), (4, 40);"
            // Ilse and Piet hold role 4; Klaas works in the other region, Tom in no team, Eva no longer.
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id, Functie, Active) values"
            " (5, 'Vries', 'Jan', 'de', 7, 3, 1, 1), (11, 'Bakker', 'Piet', '', 7, 4, 1, 1), (13, 'Visser', 'Ilse', '', 7, 4, 2, 1),"
            " (12, 'Smit', 'Klaas', '', 9, 3, 1, 1), (14, 'Mol', 'Tom', '', 0, 3, 1, 1), (15, 'Dijk', 'Eva', '', 7, 3, 1, 0);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026), (63, 'Oud', 2025);"
            "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 61.37), (5, 63, 100), (13, 61, 20);"
            // Jan's clients: two in Utrecht as typed differently, one without a town, one in Amersfoort;
            // two long support texts that differ only after 45 characters.
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Woonplaats, pZin) values"
            " (1, 'Jansen', 'Anna', 1, 'Utrecht', 1), (2, 'Pietersen', 'Bob', 1, 'utrecht ', 1), (3, 'Klaassen', 'Cor', 1, '', 1),"
            " (4, 'Dekker', 'Dirk', 1, 'Amersfoort', 1);"
            "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100), (2, 3, 5, 100), (3, 3, 5, 60), (4, 3, 5, 100);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, Ondersteuning) values"
            " (11, 1, 0, '2026-03-29', '2026-12-31', 2.216667, 4, 'Begeleiding individueel'),"
            " (12, 2, 0, '2026-03-29', '2026-12-31', 0.783333, 4, ' begeleiding INDIVIDUEEL '),"
            " (13, 3, 0, '2026-03-29', '2026-12-31', 7.333333, 4, 'Begeleiding individueel met nadruk op dagstructuur en werk'),"
            " (14, 4, 0, '2026-03-01', '2026-12-31', 0.5, 4, 'Begeleiding individueel met nadruk op dagstructuur en wonen');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // 36:45 a week for Jan, nothing for the others.
        TFMedwCaseloadRep::MedwBeschikbaar = [this](int medw, const QDate& van, const QDate& tot) {
            asked << QString("%1 %2 %3").arg(medw).arg(van.toString("yyyy-MM-dd"), tot.toString("yyyy-MM-dd"));
            return medw == 5 ? 2205 : 0;
        };
    }
    void TearDown() override {
        TFMedwCaseloadRep::MedwBeschikbaar = {};
        CoreDbTest::TearDown();
    }
    QString Prepared(bool byTown) {
        TFMedwCaseloadRep2 rep;
        rep.Today = kAllRepDay;
        EXPECT_EQ(rep.Prepare(byTown), repform::TFRepForm::Outcome::Show);
        return rep.QuickRep1().Generate()->TextDump();
    }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
    QStringList asked;
};

// Which roles hold right 41 decides the lines and the totals; the headings stay.
TEST_F(MedwCaseloadAllRepTest, RightFortyOneDecidesLinesAndTotals) {
    struct Case {
        const char* rights;  // rol_rechten rows
        QStringList lines;   // the employee lines, in order
        QString totals, fte;
    };
    const Case cases[] = {
        {"(3, 41), (4, 40)", {"Jan de Vries | 36,75 | 1,47 | 35,28 | 7,90 | 27,38 | 21,5 | Leeg(1), Amersfoort [1], Utrecht [2]"}, "Totale uren | 7,90 | 27,38 | 21,5", "FTE's | 0,2 | 0,8"},
        {"(3, 40), (4, 40)", {}, "Totale uren | 0,00 | 0,00 | ---", "FTE's | 0,0 | 0,0"},
        // Ilse: internal work but nothing available, a negative room and "---".
        {"(3, 41), (4, 41)",
         {"Piet Bakker | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | ---", "Jan de Vries | 36,75 | 1,47 | 35,28 | 7,90 | 27,38 | 21,5 | Leeg(1), Amersfoort [1], Utrecht [2]",
          "Ilse Visser | 0,00 | 0,48 | -0,48 | 0,00 | -0,48 | ---"},
         "Totale uren | 7,90 | 26,90 | 21,5",
         "FTE's | 0,2 | 0,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        CustomerExec(QString("delete from rol_rechten; insert into rol_rechten (Rol_Id, Rechten_Id) values %1").arg(c.rights));
        FData->QRolRecht->Close();
        asked.clear();
        const QString dump = Prepared(true);
        // In team, function and surname order; none of another region, without a team or inactive.
        EXPECT_EQ(With(dump, {" | "}).filter(QRegularExpression("^(?!Totale|FTE|Medewerker|uren)(?!.*Blz\\.:)[^|]+ \\| ")), c.lines)
            << dump.toStdString();
        EXPECT_EQ(With(dump, {"Totale uren"}), QStringList{c.totals});
        EXPECT_EQ(With(dump, {"FTE's"}), QStringList{c.fte});
        // The headings follow the list whatever the rights, each once; no team outside the region.
        EXPECT_EQ(With(dump, {"Team: "}), QStringList{"Team: Noordteam"});
        EXPECT_EQ(With(dump, {"Functie: "}), (QStringList{"Functie: Begeleider", "Functie: Coach"}));
        // Only shown employees are asked for their hours, each for Monday to Sunday.
        for (const QString& a : asked) EXPECT_TRUE(a.endsWith(" 2026-10-19 2026-10-25")) << a.toStdString();
        EXPECT_EQ(asked.size(), c.lines.size());
    }
}

// The support tally keeps the whole text: two long texts that differ only late stay apart.
TEST_F(MedwCaseloadAllRepTest, TheHomeTownAndSupportTallies) {
    const QString byTown = Prepared(true);
    EXPECT_EQ(With(byTown, {"Woonplaats"}).size(), 1);
    // The label stretches over lines as it needs.
    const QString bySupport = Prepared(false).replace('\n', ' ');
    EXPECT_TRUE(bySupport.contains("Begeleiding individueel [2], Begeleiding individueel met nadruk op dagstructuur en werk [1],"
                                   " Begeleiding individueel met nadruk op dagstructuur en wonen [1]"))
        << bySupport.toStdString();
    EXPECT_EQ(With(bySupport, {"Indicatie"}).size(), 1);
    EXPECT_FALSE(bySupport.contains("Woonplaats"));
}

// The tally trims, compares without regard to case, keeps the text first met, orders by text.
TEST_F(MedwCaseloadAllRepTest, TallyTable) {
    struct Case {
        QStringList in;
        QString out;
    };
    const Case cases[] = {{{}, ""},
                          {{"Utrecht", "utrecht ", ""}, "Leeg(1), Utrecht [2]"},
                          {{" ", "", "Zeist", "ZEIST"}, "Leeg(2), Zeist [2]"},
                          {{"b", "A", "a "}, "A [2], b [1]"}};
    for (const Case& c : cases) {
        TFMedwCaseloadRep2::Tally t;
        for (const QString& s : c.in) t.Add(s);
        EXPECT_EQ(t.Text(), c.out) << c.in.join('|').toStdString();
    }
}

// No employee in the region filter: the headings and a summary of zeros still print.
TEST_F(MedwCaseloadAllRepTest, NoEmployeeAtAll) {
    CustomerExec("delete from medewerkers");
    const QString dump = Prepared(true);
    EXPECT_TRUE(dump.contains("Caseload: Medewerkers")) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Medewerker", "Beschikbare", "Clienten"}).size(), 1);
    EXPECT_EQ(With(dump, {"Totale uren"}), QStringList{"Totale uren | 0,00 | 0,00 | ---"});
    EXPECT_EQ(With(dump, {"FTE's"}), QStringList{"FTE's | 0,0 | 0,0"});
    EXPECT_FALSE(dump.contains("inf") || dump.contains("nan"));
}

// A statement refused on the way (the employee list, the row set, the internal work) is logged
// with the operation's name at level 1 and told; no preview.
TEST_F(MedwCaseloadAllRepTest, ARefusedStatementIsLoggedAndTold) {
    for (const char* table : {"teams", "zin", "enum_intwerkcat"}) {
        SCOPED_TRACE(table);
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        TFMedwCaseloadRep2 rep;
        rep.Today = kAllRepDay;
        rep.PrintWoonplaatsList();
        CustomerExec(QString("rename table %1_weg to %1").arg(table));
        EXPECT_TRUE(rep.Failed());
        EXPECT_FALSE(rep.Shown());
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged("1|<TFMedwCaseloadRep2.PrintWoonplaatsList>: ")) << LogRows().join('\n').toStdString();
    }
}

// Per support level: the levels by the indication's support row, the services by product; JOB rows
// in the client hours only; an indication without a support row in no level; the level line and
// its heading only where levels 3a to 4c are in use.
TEST_F(MedwCaseloadAllRepTest, ThePerSupportLevelReport) {
    CustomerExec(
        "delete from ondersteuning; delete from rol_rechten; insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 41), (4, 41);"
        "insert into ondersteuning (Ident, Beschrijving, Niveau) values (51, 'Licht', 0), (52, 'Midden', 5), (53, 'Zwaar', 8);"
        "update medewerkers set SalarisSchaal = 'Schaal 8' where Ident = 5;"
        // 2:13 at 1a, 0:47 at 2c, 4:24 without a support row, 0:30 pointing to none.
        "update indhistory set O_Ident = case Ident when 11 then 51 when 12 then 52 when 14 then 99 else 0 end;"
        // Piet coaches a job only.
        "update clienten set pJob = 1 where Ident = 1;"
        "insert into job (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 11, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (15, 1, 2, '2026-03-29', '2026-12-31', 1);");
    FData->QRolRecht->Close();
    const auto dumpOf = [this] {
        TFMedwCaseloadRep3 rep;
        rep.Today = kAllRepDay;
        EXPECT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
        return rep.QuickRep1().Generate()->TextDump();
    };
    struct Case {
        const char* change;
        QStringList jan;  // Jan's line and his level line
        bool thirdHeading;
    };
    const Case cases[] = {
        {"", {"Jan de Vries | 36,75 | 7,90 | Schaal 8 | 28,1 | 9,9"}, true},
        {"update indhistory set O_Ident = 53 where Ident = 13", {"Jan de Vries | 36,75 | 7,90 | Schaal 8 | 28,1 | 9,9", "55,7"}, true},
        {"update indhistory set O_Ident = 0 where Ident = 13; delete from ondersteuning where Niveau > 5",
         {"Jan de Vries | 36,75 | 7,90 | Schaal 8 | 28,1 | 9,9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        if (*c.change) CustomerExec(c.change);
        const QString dump = dumpOf();
        const QStringList lines = dump.split('\n');
        const int at = lines.indexOf(c.jan.first());
        ASSERT_GE(at, 0) << dump.toStdString();
        EXPECT_EQ(lines.mid(at, c.jan.size()), c.jan);
        EXPECT_EQ(lines.value(at + c.jan.size()).startsWith("Functie: ") || lines.value(at + c.jan.size()).startsWith("Ilse"), true) << dump.toStdString();
        // His job's client hours as the caseload engine gives them, and no percentage at all.
        EXPECT_EQ(With(dump, {"Piet Bakker"}), QStringList{"Piet Bakker | 0,00 | 0,03"});
        EXPECT_EQ(dump.contains("3a | 3b | 3c | 4a | 4b | 4c"), c.thirdHeading) << dump.toStdString();
        EXPECT_EQ(With(dump, {"Functie: "}), (QStringList{"Functie: Begeleider", "Functie: Coach"}));
    }
}

}  // namespace
