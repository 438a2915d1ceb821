// Tests of the participant list per activity and day and of the weekly activity schedule on
// MariaDB; the schedule is read through the report's text dump.
#include "tasks/act_dossiers.h"
#include "tasks/act_week_rooster.h"

#include "core/data/settings.h"
#include "platform/db/memtable.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "tasks/tests/act_fixture.h"

#include <QComboBox>
#include "platform/ui/db_date_edit.h"

#include <gtest/gtest.h>

namespace {

const QDate kMonday(2025, 12, 15);

class ActDossiersTest : public acttest::ActDbTest {
protected:
    void TearDown() override {
        delete FActDossiers;
        FActDossiers = nullptr;
        ActDbTest::TearDown();
    }
    // The list as "clName|BTimeStr|ETimeStr|Activiteit|Status" lines, in its order.
    static QStringList Lines(TFActDossiers& w) {
        QStringList out;
        for (w.TList->First(); !w.TList->Eof(); w.TList->Next()) {
            QStringList cells;
            for (const char* f : {"clName", "BTimeStr", "ETimeStr", "Activiteit", "Status"})
                cells << w.TList->FieldByName(f).AsString();
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(ActDossiersTest, TheDaysBookingsWithTheirAbsences) {
    Plan(1, 0, kMonday, "13:00", "15:00", 1, 2);
    Plan(1, 0, kMonday, "09:00", "11:00", 1, 1);
    Plan(2, 0, kMonday, "09:00", "12:00", 1, 1);
    Plan(2, 0, kMonday, "10:00", "11:00", 0, 0, "Tandarts");  // every activity
    Plan(1, 0, kMonday, "13:30", "14:00", 0, 1, "Alleen koken");  // another activity
    Plan(4, 6, kMonday, "10:00", "11:00", 1, 0);
    Plan(3, 0, kMonday, "09:00", "11:00", 1, 1);  // another region
    Plan(1, 0, kMonday.addDays(1), "09:00", "11:00", 1, 1);
    TFActDossiers& w = ActDossiers();
    w.Start();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActIdList, (QList<int>{1, 2, 3, 0, -1}));
    EXPECT_EQ(w.CBAct->itemText(3), "Niet ingeroosterd");
    EXPECT_EQ(w.CBAct->itemText(4), "Alle activiteiten");
    w.BuildList(kMonday, -1);
    EXPECT_EQ(Lines(w), (QStringList{"Berg, van den, Tom|09:00|12:00|Koken|Afwezig: Tandarts",
                                     "Jansen, Jan|09:00|11:00|Koken|",
                                     "Akker, Piet|10:00|11:00||",
                                     "Jansen, Jan|13:00|15:00|Tuinieren|"}));
    w.BuildList(kMonday, 0);
    EXPECT_EQ(Lines(w), QStringList{"Akker, Piet|10:00|11:00||"});
    w.BuildList(kMonday, 1);
    EXPECT_EQ(Lines(w).size(), 2);

    // A project participant goes to the project, others to their dossier.
    QList<QPair<int, int>> dossiers;
    QList<int> projects;
    TFActDossiers::NavToDossier = [&](int c, int p) { dossiers << qMakePair(c, p); };
    TFActDossiers::NavToProject = [&](int p) { projects << p; };
    Plan(1, 4, kMonday, "16:00", "17:00", 1, 2, {}, 0, 9);
    w.BuildList(kMonday, 2);
    ASSERT_EQ(w.TList->RecordCount(), 2);
    w.TList->First();
    w.Navigate();
    w.TList->Next();
    w.Navigate();
    EXPECT_EQ(dossiers, (QList<QPair<int, int>>{{1, 0}}));
    EXPECT_EQ(projects, QList<int>{9});
    TFActDossiers::NavToDossier = nullptr;
    TFActDossiers::NavToProject = nullptr;
    w.close();
    EXPECT_FALSE(w.TList->Active());
}

TEST_F(ActDossiersTest, ATypedDateListsThatDay) {
    Plan(1, 0, kMonday, "09:00", "11:00", 1, 1);
    Plan(2, 0, kMonday.addDays(1), "13:00", "15:00", 1, 1);
    TFActDossiers& w = ActDossiers();
    w.Start();
    ui::drive::Choose(w.CBAct, "Alle activiteiten");
    // Typed and confirmed with Enter.
    ui::drive::Type(w.EDatum, "16-12-2025");
    ui::drive::PressEnter(w.EDatum);
    EXPECT_EQ(w.Datum, kMonday.addDays(1));
    EXPECT_EQ(Lines(w), QStringList{"Berg, van den, Tom|13:00|15:00|Koken|"});
    EXPECT_TRUE(w.isVisible());
    // Typed and left for the activity list.
    ui::drive::Type(w.EDatum, "15-12-2025");
    ui::drive::Focus(w.CBAct);
    EXPECT_EQ(w.Datum, kMonday);
    EXPECT_EQ(Lines(w), QStringList{"Jansen, Jan|09:00|11:00|Koken|"});
    // The calendar still picks at once.
    w.EDatum->ChooseDate(kMonday.addDays(1));
    EXPECT_EQ(w.Datum, kMonday.addDays(1));
    w.close();
}

class ActWeekRoosterTest : public acttest::ActDbTest {
protected:
    void SetUp() override {
        ActDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FSettings->FirstInit(Host());
    }
    QString Dump(bool perDienst, const QList<int>& selected, int weeks = 1) {
        TFActWeekRoosterRep rep;
        const bool any = rep.Prepare(perDienst, kMonday, QDateTime(kMonday.addDays(7 * weeks - 1), QTime(23, 59, 59, 999)),
                                     [selected](int id) { return selected.contains(id); });
        return any ? rep.Composite().Generate()->TextDump() : QString();
    }
};

TEST_F(ActWeekRoosterTest, CountsMorningAndAfternoonAndPagesPerActivity) {
    // Koken on Monday: 11-14 counts in both halves, 11-13 in the morning, 12-13 in the afternoon.
    Plan(1, 0, kMonday, "11:00", "14:00", 1, 1);
    Plan(2, 0, kMonday, "11:00", "13:00", 1, 1);
    Plan(4, 6, kMonday, "12:00", "13:00", 1, 1);
    // Two bookings of one client on Tuesday, one absent; the absent one counts nowhere.
    Plan(1, 0, kMonday.addDays(1), "09:00", "10:00", 1, 1);
    Plan(1, 0, kMonday.addDays(1), "14:00", "15:00", 1, 1);
    Plan(1, 0, kMonday.addDays(1), "14:00", "15:00", 0, 0, "Ziek");
    // Tuinieren, an unselected activity (Zwemmen), a service flag off (client 4 has no OZL),
    // another region, a deleted activity, and one without activity.
    Plan(2, 0, kMonday.addDays(4), "10:00", "11:00", 1, 2);
    Plan(1, 0, kMonday, "10:00", "11:00", 1, 3);
    Plan(4, 0, kMonday, "09:00", "10:00", 1, 1);
    Plan(3, 0, kMonday, "09:00", "10:00", 1, 1);
    Plan(2, 0, kMonday.addDays(2), "09:00", "10:00", 1, 4);
    Plan(2, 0, kMonday.addDays(3), "15:00", "16:00", 1, 0);
    const QString dump = Dump(false, {1, 2});
    ASSERT_FALSE(dump.isEmpty());
    SCOPED_TRACE(dump.toStdString());
    const QStringList pages = dump.split(QRegularExpression("=== page \\d+ of \\d+ ===\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("Week: 51-2025   (Van 15-12-2025 t/m 21-12-2025)"));
    EXPECT_TRUE(pages[0].contains("Activiteit: Koken (max. plaatsen 2)"));
    EXPECT_TRUE(pages[0].contains("Naam | Ma 15-12-2025 | Di 16-12-2025 | Wo 17-12-2025 | Do 18-12-2025 | Vrij 19-12-2025"));
    // Akker's OZL booking is left out (no OZL), Visser is of another region.
    EXPECT_TRUE(pages[0].contains("Akker, Piet | 12:00 - 13:00\n"));
    EXPECT_TRUE(pages[0].contains("Berg, van den, Tom | 11:00 - 13:00"));
    // Jansen's two Tuesday bookings share his one line, one under the other.
    EXPECT_TRUE(pages[0].contains("Jansen, Jan\n11:00 - 14:00 | 09:00 - 10:00 | 14:00 - 15:00 (Afwezig)\n"));
    EXPECT_EQ(pages[0].count("Jansen"), 1);
    EXPECT_TRUE(pages[0].contains("Aantal plaatsen geboekt | 3 | 1\n"));
    EXPECT_TRUE(pages[0].contains("In de ochtend geboekt | 2 | 1\n"));
    EXPECT_TRUE(pages[0].contains("In de middag geboekt | 2\n"));
    EXPECT_TRUE(pages[1].contains("Activiteit: Niet ingeroosterd (max. plaatsen )"));
    EXPECT_TRUE(pages[1].contains("Berg, van den, Tom | 15:00 - 16:00"));
    EXPECT_TRUE(pages[2].contains("Activiteit: Tuinieren (max. plaatsen )"));
    EXPECT_FALSE(dump.contains("Zwemmen"));
    EXPECT_FALSE(dump.contains("Biljart"));
    EXPECT_FALSE(dump.contains("Visser"));
}

// Per service the OMD client comes after the OZL ones; by name he comes first.
TEST_F(ActWeekRoosterTest, SortedByServiceOrByName) {
    Plan(1, 0, kMonday, "09:00", "10:00", 1, 1);
    Plan(4, 6, kMonday, "09:00", "10:00", 1, 1);
    auto order = [&](bool perDienst) {
        const QString dump = Dump(perDienst, {1});
        return dump.indexOf("Akker") < dump.indexOf("Jansen") ? "Akker" : "Jansen";
    };
    EXPECT_STREQ(order(false), "Akker");
    EXPECT_STREQ(order(true), "Jansen");
    // A week without bookings prints nothing: two weeks give one page.
    const QString two = Dump(false, {1}, 2);
    EXPECT_TRUE(two.contains("=== page 1 of 1 ==="));
    EXPECT_TRUE(Dump(false, {1}, 0).isEmpty());
}

}  // namespace
