// Tests of the printed claim lists on MariaDB: the mileage money and its totals, rejected claims,
// the open, judged and full lists with their boundary days, the region rule, and a refused query
// that is logged and told.
#include "hr/claims/medw_vergoeding_rep.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using namespace regiontest;

// Runs the printed claim lists against a real database and compares their text. The fixture sets
// an allowance of 0,19, empties both claim tables, logs in and builds the region object that the
// report reads through a global pointer. Most tests insert claims, set the report's fields
// directly and take the text from Dump, which needs no window. The last test goes through the
// print operations, with a scripted preview and a scripted message.
class MedwVergoedingRepTest : public RegionTest {
protected:
    // The order matters: the settings row is written before FirstInit, and the login comes before
    // the region object is initialised for that user. A failure in StartOn ends the set-up at
    // once.
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // The row may exist already, so the insert turns into an update of the three values the
        // tests depend on.
        CustomerExec("insert into syspar (Ident, BdrNaam, SysLogLevel, MedwDeclaraties, KMVergoeding)"
                     " values (1, 'Zorg & Co', 1, 1, 0.19)"
                     " on duplicate key update SysLogLevel=1, MedwDeclaraties=1, KMVergoeding=0.19");
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        // The tests compare totals and row counts, so claims left by an earlier run would spoil
        // them.
        CustomerExec("delete from medw_km; delete from medw_onkosten; update medewerkers set Active=1, Deleted=0");
        LoginAs(Eva);
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    // The last test renames medw_km to medw_km_weg; a table left under that name would make its
    // next rename fail. The region pointer is cleared after the delete because the report tests it
    // for null.
    void TearDown() override {
        CustomerExec("drop table if exists medw_km_weg");
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // Set the report's fields before calling this. Generating runs the row callbacks, so
    // afterwards TotKM and TotBedrag of the report can be checked too.
    static QString Dump(TFMedwVergoedingRep& rep) {
        rep.Prepare();
        return rep.Document().Generate()->TextDump();
    }
    // SetIndex wants a position in the list and not a region key, hence the search. If no region
    // matches, the selection stays as it was.
    void SelectRegio(int regio) {
        for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
            if (FObj_Regio->Regios().at(i).Regio_Id == regio) FObj_Regio->SetIndex(i);
    }
};

TEST_F(MedwVergoedingRepTest, MileageIsPaidAtTheAllowanceAndTheTotalSumsTheUnroundedAmounts) {
    // 100 km at 0,19 is 19,00; twice 33,3 km gives 6,327 each (printed 6,33), so the total is
    // 31,654 (31,65) where the lines add up to 31,66. The rejected 50 km keeps its kilometres
    // and adds to neither total.
    CustomerExec("insert into medw_km (Medw_Id, Datum, Van, Naar, KM, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                 " (7, '2026-03-31', 'Utrecht', 'Zeist', 100, 0, 0, '2000-01-01'),"
                 " (7, '2026-03-30', 'Zeist', 'Bunnik', 33.3, 0, 0, '2000-01-01'),"
                 " (7, '2026-03-29', 'Bunnik', 'Utrecht', 33.3, 0, 0, '2000-01-01'),"
                 " (7, '2026-03-28', 'Utrecht', 'Amersfoort', 50, 2, 9, '2026-03-29')");
    TFMedwVergoedingRep rep;
    rep.KM = true;
    rep.MedwId = Cees;
    rep.RepType = 0;
    rep.VanDate = QDate(2026, 3, 1);
    // The 100 km claim is dated on this very day, so it also proves that the last day counts.
    rep.TotDate = QDate(2026, 3, 31);
    const QString dump = Dump(rep);
    for (const char* s : {"Kilometer-declaratielijst", "Periode van 01-03-2026 t/m 31-03-2026", "Van: Utrecht naar Zeist",
                          "100,0", "19,00", "33,3", "6,33", "Afgekeurd", "50,0", "31,65", "166,60", "Kilometers"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(s))) << s << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("31,66")) << dump.toStdString();
    // 50 km at 0,19 would be 9,50.
    EXPECT_FALSE(dump.contains("9,50")) << "the rejected claim is paid";
    EXPECT_EQ(rep.TotBedrag, db::Currency::FromString(u"31.654"));
    // 100 + 33,3 + 33,3; the rejected 50 km is left out.
    EXPECT_EQ(rep.TotKM, db::Currency::FromString(u"166.6"));
    // A second generation (printing from the preview) repeats the same totals.
    rep.Document().Generate();
    // Without the reset at the start of a pass this would be 63,308.
    EXPECT_EQ(rep.TotBedrag, db::Currency::FromString(u"31.654"));
}

TEST_F(MedwVergoedingRepTest, OpenJudgedAndAllListsKeepToTheirStateAndBoundaryDays) {
    // Each claim tests one edge: an open one inside March and one before it, one dated in February
    // but approved on the last day of March, and one dated in March but rejected a day after it.
    CustomerExec("insert into medw_onkosten (Medw_Id, Datum, Omschrijving, Bedrag, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                 " (7, '2026-03-02', 'open maart', 33.33, 0, 0, '2000-01-01'),"
                 " (7, '2026-02-27', 'akkoord laatste dag', 7.20, 1, 9, '2026-03-31'),"
                 " (7, '2026-03-15', 'afgekeurd in maart', 12.00, 2, 9, '2026-04-01'),"
                 " (7, '2026-02-28', 'open februari', 5.00, 0, 0, '2000-01-01')");
    struct Case {
        int repType;
        QStringList present, absent;
        const char* total;
        const char* title;
    };
    // Open: 33,33 + 5,00 = 38,33, whatever the date. Judged in March: only the 7,20. Dated in
    // March: 33,33, as the rejected 12,00 is listed but not added. The text search is
    // case-sensitive, so "afgekeurd" matches the description and "Afgekeurd" the printed state.
    const Case cases[] = {
        {1, {"open maart", "open februari", "---"}, {"akkoord laatste dag", "afgekeurd", "Periode"}, "38,33",
         "Open kosten-declaratielijst"},
        {2, {"akkoord laatste dag", "Eva", "31-03-2026"}, {"open", "afgekeurd in maart"}, "7,20",
         "Beoordeelde kosten-declaratielijst"},
        {0, {"open maart", "afgekeurd in maart", "Afgekeurd"}, {"akkoord laatste dag", "open februari"}, "33,33",
         "Kosten-declaratielijst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repType);
        TFMedwVergoedingRep rep;
        rep.MedwId = Cees;
        rep.RepType = c.repType;
        rep.VanDate = QDate(2026, 3, 1);
        rep.TotDate = QDate(2026, 3, 31);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        EXPECT_TRUE(dump.contains(QStringLiteral("Totaal:"))) << dump.toStdString();
        EXPECT_TRUE(dump.contains(c.total)) << dump.toStdString();
        // The column header exists in every report and is only hidden for expenses, so this checks
        // the visibility set by Prepare.
        EXPECT_FALSE(dump.contains("Kilometers")) << "expenses print no kilometre column";
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
    // An empty result prints the headers and totals of zero.
    TFMedwVergoedingRep none;
    // KM and RepType keep their defaults, so this is the open expense list of someone without
    // claims.
    none.MedwId = Dirk;
    const QString dump = Dump(none);
    EXPECT_TRUE(dump.contains("Omschrijving") && dump.contains("0,00")) << dump.toStdString();
}

TEST_F(MedwVergoedingRepTest, AllEmployeesFollowTheRegionOfTheirTeam) {
    // Anna (Noord), Cees (Zuid), Dirk without a team, Bram moved to a team without a region.
    CustomerExec("insert into teams (Ident, Naam, Regio_Id) values (29, 'Zonder regio', 0)"
                 " on duplicate key update Regio_Id=0;"
                 "update medewerkers set Team_Id=29 where Ident=6;"
                 "insert into medw_onkosten (Medw_Id, Datum, Omschrijving, Bedrag) values"
                 " (5, '2026-03-02', 'claim Anna', 1), (7, '2026-03-02', 'claim Cees', 1),"
                 " (8, '2026-03-02', 'claim Dirk', 1), (6, '2026-03-02', 'claim Bram', 1)");
    struct Case {
        int regio;
        QStringList present, absent;
    };
    // With region 0 the list covers the user's regions and teams of region 0, so Bram appears;
    // with Zuid chosen he drops out. Dirk has no team and is missing from both.
    const Case cases[] = {
        {0, {"claim Anna", "claim Cees", "claim Bram"}, {"claim Dirk"}},
        {Zuid, {"claim Cees"}, {"claim Anna", "claim Bram", "claim Dirk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        // Must come before Dump, as the region is read when the query is built.
        SelectRegio(c.regio);
        TFMedwVergoedingRep rep;
        rep.MedwId = 0;
        // The claims were inserted without Akkoord, so they appear here only because the column
        // defaults to 0, open.
        rep.RepType = 1;
        const QString dump = Dump(rep);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString();
    }
}

TEST_F(MedwVergoedingRepTest, APrintShowsThePreviewAndARefusedQueryIsLoggedAndTold) {
    // The open list has no period, so the current date does no harm; 10 km at 0,19 gives the 1,90
    // checked below.
    CustomerExec("insert into medw_km (Medw_Id, Datum, Van, Naar, KM) values (7, CURDATE(), 'A', 'B', 10)");
    {
        QString shown;
        ui::ModalDriver d;
        // Registered before PrintOpen, because the preview is modal: the handler copies the text
        // while the form is open and then closes it.
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        TFMedwVergoedingRep rep;
        rep.PrintOpen(true, Cees);
        EXPECT_TRUE(shown.contains("Open Kilo-declaratielijst")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("1,90")) << shown.toStdString();
    }
    // With its table gone the query fails inside Prepare, which takes Show into its error path.
    CustomerExec("rename table medw_km to medw_km_weg");
    // The answer has to be ready before the print, since the message appears during PrintAll.
    messages->AnswerAll(ui::mrOk);
    TFMedwVergoedingRep rep;
    rep.PrintAll(true, Cees, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Renamed back before the checks, because the count at the end reads medw_km again and expects
    // its one row.
    CustomerExec("rename table medw_km_weg to medw_km");
    EXPECT_TRUE(messages->Texts().contains(TFMedwVergoedingRep::NotPrinted()));
    // The leading 1 is the log level.
    EXPECT_TRUE(Logged("1|<TFMedwVergoedingRep.Print>: ")) << LogRows().join('\n').toStdString();
    EXPECT_EQ(Count("medw_km"), 1);
}

}  // namespace
