// The report launcher: the tree after the removals by rights, account and registered reports, the
// captions, the parameter flow, the client filter, the defaults from a set today, and the window's
// life between openings. On the real customer database, as the login leaves the rights.
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"

#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "platform/ui/colors.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/tab_pager.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/employee_nodes.h"
#include "reports/employees/group_nodes.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/launcher/launcher_nodes.h"
#include "reports/launcher/overzichten.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// A node's address: the tag of its group and its own tag within that group. The defaulted
// comparison lets a test compare a whole pair in one EXPECT_EQ, for instance ran[0] with {1, 4}.
struct Tagged {
    int group, tag;
    bool operator==(const Tagged&) const = default;
};

// Fixture that owns one launcher window and records which reports were run. A test first calls
// Login, then registers its nodes, then calls Open. The registered nodes, the indication filters
// and Today are static to the program, so they are put back around each test.
class OverzichtenTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        launcher::ClearNodes();
        // Pins the launcher's clock, so that expected dates hold whenever the suite runs. From 19
        // December 2026 the previous month is November 2026 and the year lists start at 2027. A
        // test that needs another day replaces this before it calls Open.
        TFOverzichten::Today = [] { return QDate(2026, 12, 19); };
    }
    void TearDown() override {
        // The window goes first, while the nodes and global objects it may use still exist. The
        // nodes are cleared next because their Run functions hold a pointer to this fixture and
        // would dangle in the following test.
        window.reset();
        launcher::ClearNodes();
        launcher::RegisterIndicationFilters({});
        TFOverzichten::Today = [] { return QDate::currentDate(); };
        // These globals belong to the session just ended. Setting them to null after the delete
        // keeps a later test from using a freed object; deleting a null pointer is harmless when a
        // test stopped before they were made.
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }

    // Logs in as employee 5 of the account, with the role's rights and the portal flag; admin
    // through the administrators' account.
    void Login(const QList<int>& rights, bool portal, bool admin = false) {
        // The portal flag is written for both accounts before Start and Connect, so it is already
        // in place when the session is opened, whichever of the two logs in.
        coretest::Databases::Get().meta->Exec(
            QStringLiteral("update accounts set f_ClientPortaal=%1 where AccountRef in ('acme', 'beheer')").arg(int(portal)));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect(admin ? QStringLiteral("beheer") : QStringLiteral("acme")));
        coretest::StartReportSession(Host());
        FUser->UserData.Admin = admin;
        // Role 3 gets exactly the rights asked for: what the database held is deleted, the list is
        // inserted, and only then are the role's rights read into the session. Reading them
        // earlier would leave the previous rights in force.
        CustomerExec("delete from rol_rechten");
        for (int r : rights) CustomerExec(QStringLiteral("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
        coretest::ReadRoleRights(3);
    }

    // Every report of the tree registered, each recording its tag when run.
    void RegisterAll(launcher::Panels panels = 0) {
        // Walks the launcher's own group and node counts instead of a fixed list, so a node added
        // to the tree is registered here as well. All of them get the same panels and no right of
        // their own.
        for (int g = 0; g < TFOverzichten::GroupCount(); ++g)
            for (int t = 0; t < TFOverzichten::NodeCount(g); ++t) Register(g, t, panels);
    }
    // With right 0 the node asks for no right of its own, so whether it appears depends on the
    // launcher's rules for its group and tag. Nodes must be registered before Open, where the tree
    // is checked.
    void Register(int group, int tag, launcher::Panels panels = 0, int right = 0) {
        launcher::Node n;
        n.Group = group;
        n.Tag = tag;
        n.Shown = panels;
        n.Right = right;
        // The tags are captured by value, so the record names the node that really ran and not the
        // row that was clicked. That is how a test notices a row tied to the wrong report.
        n.Run = [this, group, tag](TFOverzichten&) { ran.push_back({group, tag}); };
        launcher::RegisterNode(n);
    }

    // The window is built on the first call only, while Start runs on every call. A second Open in
    // a test therefore stands for reopening the same window, and references taken from the first
    // call stay valid.
    TFOverzichten& Open() {
        if (!window) window = std::make_unique<TFOverzichten>();
        window->Start();
        return *window;
    }

    // Looks for the tag stored in the row and not for its position, because the positions shift as
    // soon as a group is removed. Needs an opened window.
    QTreeWidgetItem* Group(int tag) const {
        for (int i = 0; i < window->AdvTreeView1->topLevelItemCount(); ++i)
            if (window->AdvTreeView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == tag)
                return window->AdvTreeView1->topLevelItem(i);
        return nullptr;
    }
    // A group that is gone gives nullptr just like a missing node: the loop condition tests g
    // before it touches its children. Callers can thus ask for a node without checking its group
    // first.
    QTreeWidgetItem* Node(int group, int tag) const {
        QTreeWidgetItem* g = Group(group);
        for (int i = 0; g && i < g->childCount(); ++i)
            if (g->child(i)->data(0, Qt::UserRole).toInt() == tag) return g->child(i);
        return nullptr;
    }
    // Emits the tree's signal directly, so the row need not be expanded or on screen. A missing
    // node is a fatal failure, but that ends only this helper; the calling test goes on unless it
    // wraps the call.
    void Click(int group, int tag) {
        QTreeWidgetItem* n = Node(group, tag);
        ASSERT_NE(n, nullptr) << group << "/" << tag;
        emit window->AdvTreeView1->itemClicked(n, 0);
    }

    // The nodes that remain, in tree order, each named by its group's and its own tag.
    std::vector<Tagged> Remaining() const {
        std::vector<Tagged> out;
        for (int i = 0; i < window->AdvTreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* g = window->AdvTreeView1->topLevelItem(i);
            for (int c = 0; c < g->childCount(); ++c)
                out.push_back({g->data(0, Qt::UserRole).toInt(), g->child(c)->data(0, Qt::UserRole).toInt()});
        }
        return out;
    }

    // The shown panels of the parameter area, top to bottom.
    QStringList ShownPanels() const {
        // The title and print panels are added by hand around SettingPanels, since the expected
        // lists include them both.
        QList<QWidget*> all{window->PTitle};
        all += window->SettingPanels();
        all << window->pPrint;
        std::vector<QWidget*> shown;
        // isHidden looks at the panel's own state. isVisible would also be false when a parent is
        // not shown, and would then drop panels the launcher did choose.
        for (QWidget* p : all)
            if (!p->isHidden()) shown.push_back(p);
        // Sorts by actual position, so the result shows the order on screen and not the order of
        // SettingPanels. The positions are current only after the layout has run; a caller that
        // has just clicked may need to activate it first.
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList out;
        for (QWidget* p : shown) out << p->objectName();
        return out;
    }

    std::unique_ptr<TFOverzichten> window;
    // The runs in the order they happened; a test that expects nothing to run checks that it is
    // empty.
    std::vector<Tagged> ran;
};

// --- the tree ---------------------------------------------------------------------------------

struct RemovalCase {
    // One login and the nodes it must lose. The name also becomes the test's name, so it has to
    // stay distinct after its punctuation is replaced.
    const char* name;
    QList<int> rights;
    bool portal;
    bool admin;
    std::vector<Tagged> removed;  // of the full tree; a tag -1 stands for the whole group
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class RemovalTest : public OverzichtenTest, public ::testing::WithParamInterface<RemovalCase> {};

const QList<int> kAllFour{Recht::Organisatiebeheer, Recht::Medewerkers, Recht::Clientlijsten, Recht::AlleClientenlijst};

// Compares the tree with a list worked out from the full tree minus the case's removals, in order.
// Captions and runs are checked too, because a removal may shift rows but must not change which
// report a row stands for.
TEST_P(RemovalTest, TheTreeKeepsItsTagsAfterTheRemovals) {
    const RemovalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Login(c.rights, c.portal, c.admin));
    RegisterAll();
    Open();
    std::vector<Tagged> expected;
    for (int g = 0; g < TFOverzichten::GroupCount(); ++g)
        for (int t = 0; t < TFOverzichten::NodeCount(g); ++t) {
            bool gone = false;
            // A removal matches its exact node or, with tag -1, every node of its group. So {11,
            // -1} drops all of group 11, while {1, 6} drops one node and leaves the rest of group
            // 1.
            for (const Tagged& r : c.removed) gone = gone || (r.group == g && (r.tag == t || r.tag == -1));
            if (!gone) expected.push_back({g, t});
        }
    const std::vector<Tagged> remaining = Remaining();
    // Fatal on purpose: the loop below indexes both lists with the same counter and would read
    // past the end of the shorter one.
    ASSERT_EQ(remaining.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(remaining[i].group, expected[i].group) << i;
        EXPECT_EQ(remaining[i].tag, expected[i].tag) << i;
        // Every row still shows the caption of its own tag.
        EXPECT_EQ(Node(expected[i].group, expected[i].tag)->text(0),
                  TFOverzichten::NodeCaption(expected[i].group, expected[i].tag));
    }
    // The nodes after a removed one still start their own report.
    Click(1, 4);
    // Tag 4 comes after tags 2 and 3, which some cases remove. With both gone it sits in row 2 of
    // its group, so a launcher that went by row would run report 2 here instead of 4.
    window->BPrint->click();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (Tagged{1, 4}));
    EXPECT_EQ(window->Child, 4);
}

// Each single right is left out once, to tie it to its own removal, and then all are left out
// together. The last case shows that an administrator needs none of the rights, but still loses
// node 1/3 when the portal is off.
INSTANTIATE_TEST_SUITE_P(
    Launcher, RemovalTest,
    ::testing::Values(RemovalCase{"every right and the portal", kAllFour, true, false, {}},
                      RemovalCase{"without right 11", {8, 9, 43}, true, false, {{1, 6}}},
                      RemovalCase{"without the client portal", kAllFour, false, false, {{1, 3}}},
                      RemovalCase{"without right 43", {8, 9, 11}, true, false, {{1, 2}}},
                      RemovalCase{"without right 9", {8, 11, 43}, true, false, {{11, -1}}},
                      RemovalCase{"without right 8", {9, 11, 43}, true, false, {{10, -1}}},
                      RemovalCase{"none of them", {}, false, false, {{1, 6}, {1, 3}, {1, 2}, {11, -1}, {10, -1}}},
                      RemovalCase{"an administrator without rights or portal", {}, false, true, {{1, 3}}}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) {
        std::string n;
        // GoogleTest accepts no blanks or punctuation in these names, so "without right 11"
        // becomes "without_right_11". The cast matters because isalnum is undefined for a negative
        // char.
        for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

// Six registrations leave three nodes: one fails on its own right and two point outside the tree.
// Those two must be ignored quietly, without an extra row or a crash.
TEST_F(OverzichtenTest, OnlyTheRegisteredReportsHaveNodesAndEmptyGroupsGo) {
    ASSERT_NO_FATAL_FAILURE(Login(kAllFour, true));
    Register(0, 0);
    Register(1, 5);
    Register(10, 22);
    Register(3, 9, 0, Recht::AlleClientenOMD);  // its own right, which the user lacks
    Register(12, 0);                            // no such group
    Register(0, 5);                             // no such node
    Open();
    const std::vector<Tagged> remaining = Remaining();
    ASSERT_EQ(remaining.size(), 3u);
    EXPECT_EQ(remaining[0], (Tagged{0, 0}));
    EXPECT_EQ(remaining[1], (Tagged{1, 5}));
    EXPECT_EQ(remaining[2], (Tagged{10, 22}));
    // Group 3 had just the node the user may not see, so the group row has to go with it. What
    // stays is groups 0, 1 and 10, which also shows that the tag 10 survives at row 2.
    EXPECT_EQ(window->AdvTreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(Group(10)->text(0), "Medewerkers");
    EXPECT_EQ(Node(10, 22)->text(0), "WMO/JW uren-registratie alle medewerkers");
}

TEST_F(OverzichtenTest, TheCaptionsAreTheUsersOwn) {
    // An administrator with the portal on loses no node, so the complete tree can be checked.
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    RegisterAll();
    TFOverzichten& w = Open();
    EXPECT_EQ(w.windowTitle(), "Overzichten");
    EXPECT_EQ(w.AdvTreeView1->columnCount(), 1);
    EXPECT_EQ(w.AdvTreeView1->headerItem()->text(0), "Overzichten");
    // At least as wide as designed, and so wide that no group or report caption is cut short (the
    // OMD group's is the widest), also with the scroll bar of the opened tree.
    EXPECT_GE(w.AdvTreeView1->width(), 425);
    // Expanding and then processing the events brings the row geometry up to date; visualItemRect
    // gives an empty rectangle for a row inside a collapsed group.
    w.AdvTreeView1->expandAll();
    QApplication::processEvents();
    // The width left for text once both frame edges and a vertical scroll bar are taken off. The
    // scroll bar is subtracted whether or not it is showing, so the check is the strict one.
    const int room = w.AdvTreeView1->width() - 2 * w.AdvTreeView1->frameWidth() -
                     w.AdvTreeView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QTreeWidgetItemIterator it(w.AdvTreeView1); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        // The row's left edge already includes the indentation of its level, so adding the text
        // width in the row's own font gives where the caption ends. Bold group rows are measured
        // in bold.
        const int right = w.AdvTreeView1->visualItemRect(item).left() + QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        EXPECT_LE(right, room) << item->text(0).toStdString();
    }
    w.AdvTreeView1->collapseAll();
    // The tree keeps the left edge, also while no report is chosen.
    EXPECT_LE(w.AdvTreeView1->x(), 12);
    EXPECT_EQ(w.size(), QSize(969, 514));
    EXPECT_TRUE(w.windowFlags() & Qt::Tool);
    EXPECT_TRUE(w.AdvTreeView1->styleSheet().contains(ui::WinColor(16576996).name()));
    // The number of nodes per group, with the group's tag as index. Registering a new report in
    // the tree means raising the count here; a removed or doubled row shows up as a wrong count.
    const QList<int> counts{5, 7, 22, 22, 12, 14, 11, 24, 8, 7, 23, 13};
    ASSERT_EQ(w.AdvTreeView1->topLevelItemCount(), counts.size());
    for (int g = 0; g < counts.size(); ++g) {
        EXPECT_EQ(Group(g)->childCount(), counts[g]) << g;
        EXPECT_TRUE(Group(g)->font(0).bold()) << g;
        EXPECT_FALSE(Group(g)->isExpanded()) << g;
        EXPECT_FALSE(Node(g, 0)->font(0).bold()) << g;
    }
    // Blanks, quotes and spelling as the users know them.
    const struct {
        int group, tag;
        const char* caption;
    } exact[] = {{1, 2, "Melding  incident cliënten (MIC)"},
                 {2, 9, "Cliënten-status \"Afgewezen\" "},
                 {3, 9, "Cliënten-status \"Afgewezen\" (jaaroverzicht)"},
                 {2, 21, "WMO/JW ondersteuninggsniveau per opdrachtgever"},
                 {3, 10, "Cliënten \"Uitzorg\""},
                 {6, 9, "Urenegistraties zonder traject"},
                 {7, 10, "Trajecten \"Beëindigd\" (ordernummerlijst annoniem)"},
                 {7, 21, "klanttevredenheid"},
                 {10, 15, "Medewerkers buddy's "},
                 {11, 8, "Medewerker experitserecord"},
                 {11, 11, "Melding incident medewerkers (MIM)"}};
    // The captions are compared to the letter, including double blanks, trailing blanks and odd
    // spellings, so tidying up a text in the launcher fails here. The literals hold accented
    // letters and are therefore read as UTF-8.
    for (const auto& e : exact) EXPECT_EQ(Node(e.group, e.tag)->text(0), QString::fromUtf8(e.caption)) << e.caption;
    EXPECT_EQ(Group(3)->text(0), "WMO/JW Ondersteuning Maatschappelijke Deelname (OMD)");
    EXPECT_EQ(Group(4)->text(0), "WMO/JW declaraties");
    EXPECT_EQ(Group(5)->text(0), "Zorg contracten (Con)");
    // The other nodes of the two care groups read the same.
    for (int t = 0; t < 22; ++t) {
        // Tag 9 is the one caption in which the groups differ: group 3 adds "(jaaroverzicht)".
        // Both were checked above.
        if (t == 9) continue;
        EXPECT_EQ(Node(2, t)->text(0), Node(3, t)->text(0)) << t;
    }

    Click(1, 2);
    EXPECT_EQ(w.LGroep->text(), "Cliënten");
    EXPECT_EQ(w.LOverzicht->text(), "Overzicht: Melding  incident cliënten (MIC)");
    EXPECT_TRUE(w.LGroep->font().bold());
}

// --- the parameter area -----------------------------------------------------------------------

TEST_F(OverzichtenTest, ThePanelsStackWithoutGapsAndWeergevenComesLast) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    using namespace launcher;
    Register(0, 0);
    Register(1, 1, ClientFilter | DatumVanTot);
    Register(2, 0, ClientFilter | Indicatie | JeugdVolw | DatumVanTot);
    Register(7, 18, ClientFilter | DatumVanTot | UWVTraject | SuccesPerc);
    Register(10, 6, Periodes2 | Periodes2Cum);
    Register(10, 5, Periodes2);
    Register(10, 17, BewaarTermijn);
    TFOverzichten& w = Open();
    // Nothing chosen: no parameters at all.
    EXPECT_TRUE(w.ScrollBox1->isHidden());

    const struct {
        int group, tag;
        QStringList panels;
    } flows[] = {
        {0, 0, {"PTitle", "pPrint"}},
        {1, 1, {"PTitle", "PClientFilter", "pDatumVanTot", "pPrint"}},
        {2, 0, {"PTitle", "PClientFilter", "pDatumVanTot", "pIndicatie", "pJeugdVolw", "pPrint"}},
        {7, 18, {"PTitle", "PClientFilter", "pDatumVanTot", "pUWVTraject", "pSuccesPerc", "pPrint"}},
        {10, 6, {"PTitle", "pPeriodes2", "pPrint"}},
        {10, 17, {"PTitle", "PBewaarTermijn", "pPrint"}},
    };
    for (const auto& f : flows) {
        // The nodes are clicked one after another in the same window, so each flow also proves
        // that panels of the previous node were hidden again.
        Click(f.group, f.tag);
        QApplication::processEvents();
        // A layout normally recalculates later, from the event loop. Activating it here makes the
        // positions final before they are compared.
        w.PSettings->layout()->activate();
        EXPECT_FALSE(w.ScrollBox1->isHidden());
        EXPECT_EQ(ShownPanels(), f.panels) << f.group << "/" << f.tag;
        // Each shown panel starts where the one above it ends.
        QList<QWidget*> shown;
        for (const QString& name : f.panels) shown << w.PSettings->findChild<QWidget*>(name);
        const int spacing = w.PSettings->layout()->spacing();
        for (int i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i]->y(), shown[i - 1]->geometry().bottom() + 1 + spacing) << f.panels[i].toStdString();
    }
    // The cumulative-or-per-week choice belongs to the nodes that read it.
    Click(10, 6);
    EXPECT_FALSE(w.rgCum->isHidden());
    // Both nodes show pPeriodes2, so the panel list cannot tell them apart. Clicking 10/5 after
    // 10/6 checks that the choice is hidden again and not just left off at the start.
    Click(10, 5);
    EXPECT_TRUE(w.rgCum->isHidden());
}

TEST_F(OverzichtenTest, ANodeClickRefillsTheClientFilterByTheGroupsRight) {
    // The user has one service right, that of the group with tag 2, and is no administrator. That
    // makes the groups differ: 2 and 1 offer all clients, 3 and 9 do not.
    ASSERT_NO_FATAL_FAILURE(Login({Recht::AlleClientenOZL}, true));
    using namespace launcher;
    Register(1, 0, ClientFilter);
    Register(2, 11, ClientFilter);
    Register(2, 12, ClientFilter);
    Register(3, 11, ClientFilter);
    Register(9, 2);
    TFOverzichten& w = Open();
    const QStringList four{"Alle cliënten", "Alle eigen cliënten", "Primaire cliënten", "Secundaire cliënten"};
    const QStringList three{"Alle eigen cliënten", "Primaire cliënten", "Secundaire cliënten"};
    auto entries = [&] {
        QStringList out;
        for (int i = 0; i < w.cbClients->count(); ++i) out << w.cbClients->itemText(i);
        return out;
    };
    Click(2, 11);
    EXPECT_EQ(entries(), four);
    // ClFilter follows the meaning of the entry and not its index. In the list of four, index 0
    // gives 3 and index 3 gives 1; in the list of three, index 0 gives 2 and index 1 gives 0.
    // Returning the index would pick the wrong clients as soon as the first entry is missing.
    EXPECT_EQ(w.ClFilter(), 3);
    w.cbClients->setCurrentIndex(3);
    EXPECT_EQ(w.ClFilter(), 1);
    // Another node of the same group starts from the first entry again.
    Click(2, 12);
    EXPECT_EQ(w.cbClients->currentIndex(), 0);
    EXPECT_EQ(w.ClFilter(), 3);
    // OMD's right the user lacks; any one service right gives the clients group all four.
    Click(3, 11);
    EXPECT_EQ(entries(), three);
    EXPECT_EQ(w.ClFilter(), 2);
    w.cbClients->setCurrentIndex(1);
    EXPECT_EQ(w.ClFilter(), 0);
    Click(1, 0);
    EXPECT_EQ(entries(), four);
    // The projects group refills by its own right but shows no filter.
    Click(9, 2);
    EXPECT_EQ(entries(), three);
    EXPECT_TRUE(w.PClientFilter->isHidden());
}

// Clicking the very same node again is enough to go back to the week page. This differs from
// closing and reopening the window, which keeps what the user had chosen.
TEST_F(OverzichtenTest, AClickOnTheWeekOrMonthChoiceStartsOnTheWeek) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    Register(2, 2, launcher::ClientFilter | launcher::Periodes);
    TFOverzichten& w = Open();
    Click(2, 2);
    w.PCPeriodes->SetCurrentPage(w.TSMaand);
    Click(2, 2);
    EXPECT_EQ(w.PCPeriodes->CurrentPage(), w.TSWeek);
}

// --- the defaults -------------------------------------------------------------------------------

struct DefaultsCase {
    QDate today;
    QDate periodVan, periodTot;  // the previous calendar month
    int weekNr, weekYear;        // ISO week of today
};

class DefaultsTest : public OverzichtenTest, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(DefaultsTest, TheDefaultsFollowToday) {
    const DefaultsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    RegisterAll();
    // The filters and Today must both be set before Open, because the window takes its defaults
    // when it is first built and started.
    launcher::RegisterIndicationFilters({"Lopende indicaties", "Verzoek"});
    TFOverzichten::Today = [c] { return c.today; };
    TFOverzichten& w = Open();

    EXPECT_EQ(w.EDatum->date(), c.today);
    for (TFrSelDates* d : {w.FrSelDates1, w.FrSelDates2}) {
        EXPECT_EQ(d->GetBeginDate(), c.periodVan);
        EXPECT_EQ(d->GetEndDate(), c.periodTot);
    }
    // The "from" month starts on the previous month while the other month controls start on the
    // current one. For 10 January 2027 that is December 2026 against January 2027, so the year has
    // to go back along with the month.
    EXPECT_EQ(w.FrSelMonthVan->Month(), c.periodVan.month());
    EXPECT_EQ(w.FrSelMonthVan->Year(), c.periodVan.year());
    for (TFrSelMonth* m : {w.FrSelMonthTot, w.FrSelMonth1, w.PerMaand, w.PerMaand2}) {
        EXPECT_EQ(m->Month(), c.today.month()) << m->objectName().toStdString();
        EXPECT_EQ(m->Year(), c.today.year()) << m->objectName().toStdString();
    }
    for (TFrSelWeek* wk : {w.PerWeek, w.FrSelWeek1, w.FrSelWeek2, w.FrSelVanWeek}) {
        EXPECT_EQ(wk->Week(), c.weekNr) << wk->objectName().toStdString();
        EXPECT_EQ(wk->Year(), c.weekYear) << wk->objectName().toStdString();
    }
    // Twelve entries run downwards from next year to ten years back. In 2028 that is 2029 at index
    // 0 to 2018 at index 11, which puts the current year at index 1.
    for (QComboBox* years : {w.cbYears2, w.cbYears3}) {
        ASSERT_EQ(years->count(), 12);
        EXPECT_EQ(years->itemText(0), QString::number(c.today.year() + 1));
        EXPECT_EQ(years->itemText(11), QString::number(c.today.year() - 10));
        EXPECT_EQ(years->currentIndex(), 1);
    }
    EXPECT_EQ(w.Year2(), c.today.year());
    EXPECT_EQ(w.Year3(), c.today.year());
    EXPECT_EQ(w.PCPeriodes->CurrentPage(), w.TSWeek);
    EXPECT_EQ(w.PCPeriodes2->CurrentPage(), w.TSWeek2);
    EXPECT_EQ(w.TimeChoice(), TFOverzichten::TimeTab::Week);
    // From and to default to the same week, so the range is Monday to Sunday. For 25 October 2026,
    // itself a Sunday, that is 19 to 25 October.
    EXPECT_EQ(w.TimeVan(), w.FrSelWeek1->VanDate().date());
    EXPECT_EQ(w.TimeVan().dayOfWeek(), 1);
    EXPECT_EQ(w.TimeTot(), w.TimeVan().addDays(6));
    // Uses the week's own year: on 1 January 2027 the title reads "Van week: 53-2026 t/m 53-2026".
    // Pairing the week with the calendar year would name a week 53 of 2027.
    EXPECT_EQ(w.WeekTitle(), QStringLiteral("Van week: %1-%2 t/m %1-%2").arg(c.weekNr).arg(c.weekYear));
    EXPECT_DOUBLE_EQ(w.eSuccPerc->value(), 75.0);
    EXPECT_DOUBLE_EQ(w.eVroegPerc->value(), 25.0);
    EXPECT_EQ(w.eSuccPerc->decimals(), 1);
    EXPECT_EQ(w.eJaren->value(), 10);
    EXPECT_TRUE(w.rbJeugdVolw->isChecked());
    EXPECT_TRUE(w.rbCumulatief->isChecked());
    EXPECT_TRUE(w.rbCum2Cumulatief->isChecked());
    EXPECT_TRUE(w.rbProjectNee->isChecked());
    EXPECT_TRUE(w.rbToelichtingNee->isChecked());
    EXPECT_EQ(w.cbFilter->count(), 2);
    EXPECT_EQ(w.cbFilter->currentText(), "Lopende indicaties");
    // The trajectories depend on what the database holds, so just a filled list with its first
    // entry chosen is required.
    EXPECT_GT(w.cbTraject->count(), 0);
    EXPECT_EQ(w.cbTraject->currentIndex(), 0);
    QStringList services;
    for (int i = 0; i < w.cbDienst->count(); ++i) services << w.cbDienst->itemText(i);
    EXPECT_EQ(services, (QStringList{"Alle Diensten", "WMO/JW-OZL", "WMO/JW-OMD", "Contract", "JOB", "Alg. traject",
                                     "UWV re-int", "UWV job"}));
    EXPECT_EQ(w.Service(), 100);
    w.cbDienst->setCurrentIndex(7);
    EXPECT_EQ(w.Service(), 5);
    // ProdList runs parallel to the entries of cbDienst: index 0 gives 100 and index 7 gives 5, as
    // Service returned above. Inserting or moving a service means changing both at the same place.
    EXPECT_EQ(w.ProdList, (std::vector<int>{100, 0, 6, 1, 2, 7, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, DefaultsTest,
    ::testing::Values(
        // A leap year's February, and the same date a year later.
        DefaultsCase{QDate(2028, 3, 15), QDate(2028, 2, 1), QDate(2028, 2, 29), 11, 2028},
        DefaultsCase{QDate(2027, 3, 15), QDate(2027, 2, 1), QDate(2027, 2, 28), 11, 2027},
        // January goes back into December of the year before.
        DefaultsCase{QDate(2027, 1, 10), QDate(2026, 12, 1), QDate(2026, 12, 31), 1, 2027},
        // A month end whose day the month before lacks.
        DefaultsCase{QDate(2026, 3, 31), QDate(2026, 2, 1), QDate(2026, 2, 28), 14, 2026},
        // Week 53: the first days of 2027 still belong to the week-year 2026.
        DefaultsCase{QDate(2027, 1, 1), QDate(2026, 12, 1), QDate(2026, 12, 31), 53, 2026},
        DefaultsCase{QDate(2026, 12, 31), QDate(2026, 11, 1), QDate(2026, 11, 30), 53, 2026},
        // The last Sunday of October: the week still ends that day.
        DefaultsCase{QDate(2026, 10, 25), QDate(2026, 9, 1), QDate(2026, 9, 30), 43, 2026}));

// Puts different values behind each tab and then switches, so a date taken from the wrong tab
// would show. No node is clicked; the choices can be read without one.
TEST_F(OverzichtenTest, TheTimeChoiceGivesTheDatesAndTitleOfItsTab) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    RegisterAll();
    TFOverzichten::Today = [] { return QDate(2025, 3, 12); };
    TFOverzichten& w = Open();
    // The range runs from the Monday of the first week to the Sunday of the second: week 3 of 2025
    // starts on 13 January and week 7 ends on 16 February.
    w.FrSelWeek1->SetWeekYear2(3, 2025);
    w.FrSelWeek2->SetWeekYear2(7, 2025);
    EXPECT_EQ(w.TimeVan(), QDate(2025, 1, 13));
    EXPECT_EQ(w.TimeTot(), QDate(2025, 2, 16));
    EXPECT_EQ(w.TitleByTab(), "Van week: 3-2025 t/m 7-2025");
    w.PCPeriodes2->SetCurrentPage(w.TSMaand2);
    EXPECT_EQ(w.TimeChoice(), TFOverzichten::TimeTab::Maand);
    EXPECT_EQ(w.TimeVan(), QDate(2025, 3, 1));
    EXPECT_EQ(w.TimeTot(), QDate(2025, 3, 31));
    EXPECT_EQ(w.TitleByTab(), "Maand: 3-2025");
    w.PCPeriodes2->SetCurrentPage(w.TSJaar2);
    // Index 0 is the year after today, here 2026, and the range becomes that whole year. The year
    // tab gives an empty title, so a report that uses it gets no text from TitleByTab.
    w.cbYears2->setCurrentIndex(0);
    EXPECT_EQ(w.TimeVan(), QDate(2026, 1, 1));
    EXPECT_EQ(w.TimeTot(), QDate(2026, 12, 31));
    EXPECT_EQ(w.TitleByTab(), "");
    w.PCPeriodes2->SetCurrentPage(w.TSPeriode2);
    // The period tab still holds its default, the month before 12 March 2025, which is all of
    // February.
    EXPECT_EQ(w.TimeVan(), QDate(2025, 2, 1));
    EXPECT_EQ(w.TimeTot(), QDate(2025, 2, 28));
    EXPECT_EQ(w.TitleByTab(), "Periode");
}

// --- the window's life --------------------------------------------------------------------------

TEST_F(OverzichtenTest, ClosingAndReopeningKeepsTheChoiceAndTheValues) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    Register(1, 1, launcher::ClientFilter | launcher::DatumVanTot);
    Register(1, 0, launcher::ClientFilter);
    TFOverzichten& w = Open();
    Click(1, 1);
    w.cbClients->setCurrentIndex(2);
    w.FrSelDates1->SetDate(QDate(2024, 2, 29), QDate(2024, 3, 31));
    w.cbYears3->setCurrentIndex(4);
    // This button hides the window but does not destroy it: the object stays with the fixture, and
    // w is used again after the second Open.
    w.BNOK->click();
    EXPECT_FALSE(w.isVisible());

    // A later start does not set the defaults again, whatever today is by then.
    TFOverzichten::Today = [] { return QDate(2030, 6, 30); };
    Open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Parent, 1);
    EXPECT_EQ(w.Child, 1);
    EXPECT_EQ(w.LOverzicht->text(), "Overzicht: Verjaardagskalender");
    EXPECT_EQ(w.cbClients->currentIndex(), 2);
    EXPECT_EQ(w.FrSelDates1->GetBeginDate(), QDate(2024, 2, 29));
    EXPECT_EQ(w.cbYears3->currentIndex(), 4);
    // The list still begins at 2026 + 1. Had the second Start filled it again with the new day, it
    // would begin at 2031 and the chosen index would stand for another year.
    EXPECT_EQ(w.cbYears3->itemText(0), "2027");
    EXPECT_FALSE(w.PClientFilter->isHidden());
    // Starting again must not add the groups a second time.
    EXPECT_EQ(w.AdvTreeView1->topLevelItemCount(), 1);
    w.BPrint->click();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (Tagged{1, 1}));
}

TEST_F(OverzichtenTest, WeergevenWithoutAChosenReportAndAGroupClickDoNothing) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true, true));
    Register(0, 0);
    TFOverzichten& w = Open();
    w.BPrint->click();
    // The group row and its first node both carry the tag 0, so the tag alone cannot tell them
    // apart. A click on the group must still leave Parent and Child at -1, which means that
    // nothing is chosen.
    emit w.AdvTreeView1->itemClicked(Group(0), 0);
    w.BPrint->click();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(w.Parent, -1);
    EXPECT_EQ(w.Child, -1);
    EXPECT_TRUE(w.ScrollBox1->isHidden());
    // After a report was chosen a group click leaves it chosen.
    Click(0, 0);
    emit w.AdvTreeView1->itemClicked(Group(0), 0);
    w.BPrint->click();
    // One run in total: the two earlier presses did nothing, and the group click did not clear the
    // chosen report or start it by itself.
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(w.LOverzicht->text(), "Overzicht: Caseload");
}

TEST_F(OverzichtenTest, AReportThatFailsIsLoggedAndToldAndTheWindowStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(Login({}, true));
    int runs = 0;
    // Built by hand because Register's Run merely records, while this one has to fail the first
    // time and succeed the second.
    launcher::Node n;
    n.Group = 0;
    n.Tag = 4;
    n.Shown = launcher::DatumVanTot;
    n.Run = [&runs](TFOverzichten& w) {
        ++runs;
        if (runs == 1) throw std::runtime_error("Lost connection to server during query");
        // On the second run the period is still the default for the pinned day, the first of
        // November 2026, so the failure has not disturbed the panels.
        EXPECT_EQ(w.FrSelDates1->GetBeginDate(), QDate(2026, 11, 1));
    };
    launcher::RegisterNode(n);
    TFOverzichten& w = Open();
    Click(0, 4);
    // The message is announced to the fixture before the click, because it appears while the click
    // is being handled. The exception must end there: the user gets a general text and the log
    // gets the real cause.
    messages->Expect("Het overzicht kon niet gemaakt worden.", ui::mrOk);
    w.BPrint->click();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(Logged("1|<TFOverzichten.BPrintClick>: Lost connection to server during query"));
    EXPECT_TRUE(w.isVisible());
    w.BPrint->click();
    EXPECT_EQ(runs, 2);
}

// --- the reports' own nodes ------------------------------------------------------------------------

// What runs is what the user sees: the deployment reads the cumulative choice on the week tab, so
// the personal "Uren-inzet" shows it there as the employee group's does; the hours report has none.
TEST_F(OverzichtenTest, TheDeploymentNodesShowTheirCumulativeChoiceOnTheWeekTab) {
    // All four rights are needed here: without right 8 the launcher drops the whole of group 10,
    // and three of the nodes below belong to it.
    ASSERT_NO_FATAL_FAILURE(Login(kAllFour, true));
    RegisterEmployeeReportNodes();
    RegisterEmployeeGroupNodes();
    TFOverzichten& w = Open();
    const struct {
        int group, tag;
        bool cum;
    } nodes[] = {{0, 3, true}, {10, 6, true}, {10, 21, true}, {0, 1, false}, {10, 5, false}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(testing::Message() << n.group << "/" << n.tag);
        ASSERT_NE(Node(n.group, n.tag), nullptr);
        Click(n.group, n.tag);
        // The click may leave another page in front, so the week page is chosen before the
        // cumulative choice is checked.
        w.PCPeriodes2->SetCurrentPage(w.TSWeek2);
        EXPECT_FALSE(w.pPeriodes2->isHidden());
        EXPECT_EQ(!w.rgCum->isHidden(), n.cum);
    }
}

TEST_F(OverzichtenTest, CaseloadPreviewsTheLoggedInUsersOwnCaseload) {
    // The rows go in before Login, so that employee 5 and role 3 exist when the session starts.
    // The indications run from 30 days before to 60 days after the database's own current date,
    // because pinning Today does not move the server's clock.
    CustomerExec(
        "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
        " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
        " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from medew_intwerk;"
        "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
        "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
        "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
        "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values"
        " (5, 'Vries', 'Jan', 'de', 7, 3), (11, 'Bakker', 'Piet', '', 7, 3);"
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pPGB) values"
        " (1, 'Jansen', 'Anna', 1, 1), (2, 'Pietersen', 'Bob', 1, 1);"
        // Anna is the user's, Bob only Piet's.
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (1, 3, 5, 100), (2, 3, 11, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values"
        " (21, 1, 1, curdate() - interval 30 day, curdate() + interval 60 day, 7.333333),"
        " (22, 2, 1, curdate() - interval 30 day, curdate() + interval 60 day, 2.216667);");
    ASSERT_NO_FATAL_FAILURE(Login({}, true));
    // Replaces the lookup of an employee's availability with a fixed answer, so the report needs
    // no work schedules. This hook is static and TearDown does not reset it, which is why the test
    // empties it again below.
    TFMedwCaseloadRep::MedwBeschikbaar = [](int medw, const QDate&, const QDate&) { return medw == 5 ? 2205 : 0; };
    RegisterEmployeeReportNodes();
    TFOverzichten& w = Open();
    ASSERT_NE(Node(0, 0), nullptr);
    Click(0, 0);
    EXPECT_EQ(ShownPanels(), (QStringList{"PTitle", "pPrint"}));
    QString dump;
    {
        ui::ModalDriver driver;
        // The handler has to be in place before the button is clicked, since the preview opens
        // during that click. It copies the text while the form still exists and closes it, so that
        // the click can return.
        driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
            dump = f.Model().TextDump();
            f.close();
        });
        w.BPrint->click();
    }
    TFMedwCaseloadRep::MedwBeschikbaar = {};
    // The name is put together from first name, prefix and surname: "Jan", "de" and "Vries".
    EXPECT_TRUE(dump.contains("Caseload: Jan de Vries")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Jansen, Anna")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Pietersen")) << dump.toStdString();
    // Anna's budget of 7.333333 hours printed as hours and minutes: 0.333333 times 60 is 20
    // minutes, so 07:20.
    EXPECT_TRUE(dump.contains("07:20")) << dump.toStdString();
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
