// The whole program on the demo data at its default window size: every tab of the main window,
// the pages of a client's dossier and the windows the demo opens give each text the room it needs
// (labels, buttons, grid titles and their usual values, date and text editors with a value), the
// tab row fits or scrolls, a dossier does not widen the window, and the reports print no text
// over another.
#include "app/tests/whole_program_fixture.h"

#include "clients/dossier/fr_verantw.h"
#include "clients/lists/fr_all_clients.h"
#include "core/data/user.h"
#include "documents/portal/client_portaal_rep.h"
#include "platform/report/fonts.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextDocument>

#include <algorithm>
#include <set>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// A grid value longer than this is a remark, not a usual value: it may be cut.
constexpr int kUsualValueLength = 30;
// The pages the demo client's service dossier shows its first responsible: each is walked.
constexpr int kDossierPages = 9;
const QString kUitzorgWarning = QStringLiteral("Bij Uit-zorg zijn niet alle keuze velden");

QString NameOf(const QWidget* w) {
    QStringList path;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) path.prepend(p->objectName());
    return path.join(u'/');
}

QString PlainText(const QString& text) {
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return t;
}

// The room of a line edit's text: its contents less the text margins and the trailing actions.
int EditRoom(const QLineEdit& e) {
    QStyleOptionFrame option;
    option.initFrom(&e);
    option.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &e) : 0;
    QRect r = e.style()->subElementRect(QStyle::SE_LineEditContents, &option, &e);
    const QMargins m = e.textMargins();
    int room = r.width() - m.left() - m.right() - 2 * 2;
    const int icon = e.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &e);
    for (QAction* a : e.actions())
        if (a->isVisible()) room -= icon + 4;
    return room;
}

// Every visible text of the window that needs more room than it has: "where: text needs n, has m".
QStringList TextFaults(QWidget& window, const QString& label) {
    QStringList faults;
    auto fault = [&](const QWidget* w, const QString& text, int need, int room) {
        faults << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5").arg(label, NameOf(w), text).arg(need).arg(room);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &window) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = PlainText(l->text());
            if (text.isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()) || text.contains(u'\n')) continue;
            const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
            const int room = l->contentsRect().width();
            if (need > room) fault(l, text, need, room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString text = PlainText(b->text());
            if (text.isEmpty() || qobject_cast<QTabBar*>(b->parentWidget())) continue;
            // The button's own measure of what its text, icon and frame need.
            if (b->sizeHint().width() > b->width() + 1) fault(b, text, b->sizeHint().width(), b->width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString text = e->displayText();
            if (text.isEmpty() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
            const int need = e->fontMetrics().horizontalAdvance(text);
            const int room = qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ? e->width() - 4 : EditRoom(*e);
            // Only dates and short values must show whole; a long text scrolls in its editor.
            const bool date = qobject_cast<ui::DBDateEdit*>(e) || qobject_cast<QDateEdit*>(e->parentWidget());
            if ((date || text.size() <= 12) && need > room) fault(e, text, need, room);
        } else if (auto* g = qobject_cast<QTableView*>(w)) {
            QHeaderView* header = g->horizontalHeader();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const int cellMargin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
            QAbstractItemModel* model = g->model();
            if (!model || header->isHidden()) continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                if (g->isColumnHidden(c) || g->columnWidth(c) <= 0) continue;
                const int room = g->columnWidth(c);
                const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                const int need = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
                if (!title.isEmpty() && need > room) fault(g, QStringLiteral("title ") + title, need, room);
                for (int r = 0; r < std::min(model->rowCount(), 20); ++r) {
                    const QString value = model->index(r, c).data(Qt::DisplayRole).toString();
                    if (value.isEmpty() || value.size() > kUsualValueLength || value.contains(u'\n')) continue;
                    const int v = g->fontMetrics().horizontalAdvance(value) + cellMargin;
                    if (v > room) {
                        fault(g, QStringLiteral("%1 value %2").arg(title, value), v, room);
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

// Text runs of a report page that print over each other, or past the paper's edge.
QStringList ReportFaults(const report::PageModel& model, const QString& label) {
    QStringList faults;
    report::TextMeasure measure;
    for (const report::Page& page : model.pages) {
        struct Extent {
            QRectF rect;
            QString text;
        };
        std::vector<Extent> runs;
        for (const report::Primitive& p : page.items) {
            const auto* t = std::get_if<report::TextRun>(&p);
            if (!t || t->text.trimmed().isEmpty()) continue;
            const report::Font& font = model.fonts[static_cast<size_t>(t->font)];
            const double width = measure.WidthWithTabs(font, t->text, t->tabStop);
            const double ascent = measure.Ascent(font);
            const double height = font.size * 25.4 / 72;
            runs.push_back({QRectF(t->origin.x(), t->origin.y() - ascent, width, height), t->text});
            if (t->origin.x() + width > page.size.width() + 0.01)
                faults << QStringLiteral("%1 page %2: \"%3\" runs past the paper").arg(label).arg(page.number).arg(t->text);
        }
        for (size_t i = 0; i < runs.size(); ++i)
            for (size_t j = i + 1; j < runs.size(); ++j) {
                const QRectF both = runs[i].rect.intersected(runs[j].rect);
                // A shared pixel row or a touching edge is no overlap.
                if (both.width() > 0.3 && both.height() > 0.5)
                    faults << QStringLiteral("%1 page %2: \"%3\" and \"%4\" overlap")
                                  .arg(label)
                                  .arg(page.number)
                                  .arg(runs[i].text, runs[j].text);
            }
    }
    return faults;
}

// The tables the demo data (schema-order.txt's "customer-demo" files) fills, but those of the
// fixture's organisation, and the files.
struct DemoData {
    QStringList files;
    std::set<QString> tables;

    static DemoData Read() {
        const QString source = testsupport::TestEnv::Get().SourceDir();
        const QString order = QString::fromUtf8(testsupport::ReadAll(source + "/schema-order.txt"));
        const std::set<QString> kept = {"medewerkers", "rol", "rol_rechten", "regios", "groep", "groep_regios",
                                        "syspar", "rechten", "bib_recht"};
        static const QRegularExpression insert(QStringLiteral("INSERT\\s+(?:IGNORE\\s+)?INTO\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        DemoData d;
        for (const QString& line : order.split(u'\n')) {
            if (!line.startsWith(QStringLiteral("customer-demo:"))) continue;
            const QString file = source + "/" + line.mid(14).trimmed();
            d.files << file;
            const QString sql = QString::fromUtf8(testsupport::ReadAll(file));
            for (auto m = insert.globalMatch(sql); m.hasNext();) {
                const QString table = m.next().captured(1).toLower();
                if (!kept.count(table)) d.tables.insert(table);
            }
        }
        return d;
    }
    void Clear() const {
        QString sql;
        for (const QString& t : tables) sql += QStringLiteral("delete from %1;").arg(t);
        coretest::Databases::Get().customer->Exec(sql);
    }
    // Loads the files on emptied tables; the fixture's administrator gets every right the
    // database is delivered with, as the demo user has them.
    void Load() const {
        Clear();
        for (const QString& f : files) coretest::Databases::Get().customer->Exec(QString::fromUtf8(testsupport::ReadAll(f)));
        const QString schema = QString::fromUtf8(
            testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/core/data/schema.sql"));
        const qsizetype from = schema.indexOf(QStringLiteral("INSERT IGNORE INTO rechten"));
        ASSERT_GE(from, 0) << "the schema delivers no rights";
        coretest::Databases::Get().customer->Exec(
            schema.mid(from, schema.indexOf(QStringLiteral(");\n"), from) - from + 2));
        coretest::Databases::Get().customer->Exec(
            "insert ignore into rol_rechten (Rol_Id, Rechten_Id) select 3, Ident from rechten;"
            "update medewerkers set Groep_Id = 4 where Ident = 5");
    }
};

class WholeProgramLayoutTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        demo_.Load();
        loaded_ = true;
    }
    // The tests after this one find the tables as the others leave them.
    void TearDown() override {
        if (loaded_) demo_.Clear();
        WholeProgramTest::TearDown();
    }

    // Waits until the window has been on screen for a few turns of the event loop, so its
    // posted layout and fill-in work has run (no window loads its data on another thread).
    void Settle(ProgramDriver& d, const QString& what, std::function<bool()> shown, ProgramDriver::Action act) {
        auto since = std::make_shared<QElapsedTimer>();
        d.Step(
            what,
            [since, shown] {
                if (!shown()) {
                    since->invalidate();
                    return false;
                }
                if (!since->isValid()) since->start();
                return since->elapsed() > 100;
            },
            std::move(act));
    }

    DemoData demo_ = DemoData::Read();
    bool loaded_ = false;
    QStringList faults_;
};

TEST_F(WholeProgramLayoutTest, EveryTextOfTheDemoWindowsAndReportsHasItsRoom) {
    ProgramDriver d(60000);
    FirstStart(d);
    auto width = std::make_shared<int>(0);
    d.Do("the main window at its default size", [width] {
        FMain->showNormal();
        FMain->resize(1024, 700);
        *width = FMain->width();
    });
    // Every tab of the main window.
    auto pages = std::make_shared<QList<QWidget*>>();
    d.Do("list the tabs", [&d, pages] {
        *pages = FMain->PageControl1->VisiblePages();
        // The walk below looks at this many: a tab more or less is a fault, not a skip.
        if (pages->size() != MainTabCount)
            d.Fail(QStringLiteral("the main window shows %1 tabs, the walk expects %2").arg(pages->size()).arg(MainTabCount));
    });
    for (int i = 0; i < MainTabCount; ++i) {
        d.Do(QStringLiteral("tab %1").arg(i), [pages, i] {
            if (i < pages->size()) FMain->PageControl1->SetCurrentPage(pages->at(i));
        });
        Settle(d, QStringLiteral("tab %1 is shown").arg(i), [] { return true; }, [this, pages, i] {
            if (i >= pages->size()) return;
            const QString tab = QStringLiteral("tab ") + FMain->PageControl1->Title(pages->at(i));
            faults_ << TextFaults(*FMain, tab);
            if (QWidget* modal = QApplication::activeModalWidget()) {
                faults_ << tab + QStringLiteral(" opened \"") + modal->windowTitle() + QStringLiteral("\"");
                modal->close();
            }
        });
    }
    d.Do("the tab row", [this, width] {
        QTabBar* bar = FMain->PageControl1->tabBar();
        if (bar->sizeHint().width() > FMain->PageControl1->width() && !bar->usesScrollButtons())
            faults_ << QStringLiteral("the tab row needs %1 px, has %2 and does not scroll")
                           .arg(bar->sizeHint().width())
                           .arg(FMain->PageControl1->width());
        if (FMain->width() != *width) faults_ << QStringLiteral("the tabs widened the window to %1").arg(FMain->width());
    });
    // The OZL dossier of Marieke Visser, page by page, as her first responsible sees it.
    d.Do("open the dossier", [] {
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("update zin set Verantw1_Id = %1 where Client_Id = 1").arg(FUser->Ident()));
        // A document as the start of care files it: the longest name the demo's dossier lists.
        coretest::Databases::Get().customer->Exec(QStringLiteral(
            "insert into documenten (Client_Id, Datum, RevDatum, Medw_Id, MasterType, MasterId, Source, Detail, Cat, "
            "DocName, Bestand, Deleted, DelDate) values (1, curdate(), '2000-01-01', 1, 0, 0, 0, 4, 3, "
            "'Startbericht_1_901_Toewijzing_202600001.xml', 'Cl_1_Doc_0_0_999.xml', 0, '2000-01-01')"));
        FMain->NavToDossier(1, 0);
    });
    auto dossier = std::make_shared<TFrOZLDienst*>(nullptr);
    Settle(
        d, "the dossier is shown",
        [dossier] {
            for (TFrClientDossier* c : FMain->findChildren<TFrClientDossier*>())
                if (c->isVisible() && c->ClientId == 1 && c->FrOZL1->Started) *dossier = c->FrOZL1;
            return *dossier != nullptr;
        },
        [this, width, dossier] {
            if (FMain->width() != *width)
                faults_ << QStringLiteral("opening the dossier widened the window from %1 to %2").arg(*width).arg(FMain->width());
            // A dossier larger than the window (here a narrow one) scrolls below the tab row:
            // scrolled to its far corner, the row itself stays inside the window, so every tab can
            // be reached.
            FMain->resize(560, 420);
            QApplication::sendPostedEvents();
            FMain->layout()->activate();
            for (QWidget* p = (*dossier)->parentWidget(); p; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) {
                    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                    break;
                }
            QTabBar* bar = FMain->PageControl1->tabBar();
            const QRect row(bar->mapTo(FMain, QPoint(0, 0)), bar->size());
            if (!FMain->rect().contains(row))
                faults_ << QStringLiteral("in a %1x%2 window with the dossier scrolled, the tab row lies at %3,%4 %5x%6")
                               .arg(FMain->width())
                               .arg(FMain->height())
                               .arg(row.x())
                               .arg(row.y())
                               .arg(row.width())
                               .arg(row.height());
            FMain->resize(*width, 700);
        });
    auto dossierPages = std::make_shared<QList<QWidget*>>();
    d.Do("list the dossier pages", [&d, dossier, dossierPages] {
        if ((*dossier)->ActivePage() == (*dossier)->TabVertrouwelijk) d.Fail("the dossier refused its first responsible");
        *dossierPages = (*dossier)->pcDienst->VisiblePages();
        if (dossierPages->size() != kDossierPages)
            d.Fail(QStringLiteral("the dossier shows %1 pages, the walk expects %2").arg(dossierPages->size()).arg(kDossierPages));
    });
    for (int i = 0; i < kDossierPages; ++i) {
        d.Do(QStringLiteral("dossier page %1").arg(i), [dossier, dossierPages, i] {
            if (i < dossierPages->size()) (*dossier)->SelectTab(dossierPages->at(i));
        });
        // Leaving the end-of-care page warns while its choices are open, as it does any user;
        // any other window on the way is a fault.
        d.Step(
            QStringLiteral("dossier page %1 is entered").arg(i),
            [dossier, dossierPages, i] {
                return QApplication::activeModalWidget() || i >= dossierPages->size() ||
                       (*dossier)->ActivePage() == dossierPages->at(i);
            },
            [this, dossierPages, i] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                if (modal == FMess && FMess->Memo1->toPlainText().contains(kUitzorgWarning)) {
                    ProgramDriver::Click(*FMess, "BOk");
                    return;
                }
                faults_ << QStringLiteral("entering the dossier page %1 opened \"%2\"")
                               .arg(i < dossierPages->size() ? dossierPages->at(i)->objectName() : QString(),
                                    modal->windowTitle());
                modal->close();
            });
        Settle(d, QStringLiteral("dossier page %1 is shown").arg(i), [] { return !QApplication::activeModalWidget(); },
               [this, dossier, dossierPages, i, width] {
                   if (i >= dossierPages->size()) return;
                   QWidget* page = dossierPages->at(i);
                   const QString tab = QStringLiteral("dossier ") + page->objectName();
                   if ((*dossier)->ActivePage() != page) faults_ << tab + QStringLiteral(" was not entered");
                   faults_ << TextFaults(*FMain, tab);
                   // At the default size a dossier page fits the window's width: nothing of it
                   // lies beyond a sideways scroll.
                   QApplication::sendPostedEvents();
                   for (QWidget* p = (*dossier)->parentWidget(); p; p = p->parentWidget())
                       if (auto* area = qobject_cast<QScrollArea*>(p)) {
                           if (const int over = area->horizontalScrollBar()->maximum(); over > 0) {
                               // The deepest part that is about as wide as the page itself.
                               const int pageWidth = page->minimumSizeHint().width();
                               QWidget* widest = page;
                               int depth = 0;
                               for (QWidget* w : page->findChildren<QWidget*>()) {
                                   if (!w->isVisible() || w->minimumSizeHint().width() < pageWidth - 40) continue;
                                   int d = 0;
                                   for (QWidget* p = w; p != page; p = p->parentWidget()) ++d;
                                   if (d > depth) depth = d, widest = w;
                               }
                               faults_ << QStringLiteral("the %1 scrolls sideways by %2 px (widest part %3, %4 px)")
                                              .arg(tab)
                                              .arg(over)
                                              .arg(NameOf(widest))
                                              .arg(widest->minimumSizeHint().width());
                           }
                           break;
                       }
                   if (FMain->width() != *width)
                       faults_ << QStringLiteral("the %1 widened the window to %2").arg(tab).arg(FMain->width());
               });
    }
    // The client portal overview.
    d.Step("back in the main window", [] { return !QApplication::activeModalWidget(); }, [this] {
        TFClientPortaalRep rep;
        if (!rep.Build()) {
            faults_ << QStringLiteral("the portal overview was not made");
            return;
        }
        faults_ << ReportFaults(*rep.QuickRep().Generate(), QStringLiteral("portal overview"));
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    EXPECT_TRUE(faults_.isEmpty()) << faults_.join(u'\n').toStdString();
}

// A dossier page whose change the server refuses keeps the user on it: leaving the main window's
// tab is refused, the change stays on screen, and once the server takes it the tab can be left.
TEST_F(WholeProgramLayoutTest, ADossierThatCannotStoreItsChangeKeepsTheUserOnItsTab) {
    ProgramDriver d(60000);
    FirstStart(d);
    d.Do("open the dossier of a client of the user", [] {
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("update zin set Verantw1_Id = %1 where Client_Id = 1").arg(FUser->Ident()));
        FMain->NavToDossier(1, 0);
    });
    auto verantw = std::make_shared<TFrVerantw*>(nullptr);
    Settle(
        d, "the dossier is shown",
        [] {
            for (TFrClientDossier* c : FMain->findChildren<TFrClientDossier*>())
                if (c->isVisible() && c->ClientId == 1 && c->FrOZL1->Started) return true;
            return false;
        },
        [] {
            for (TFrClientDossier* c : FMain->findChildren<TFrClientDossier*>())
                if (c->isVisible() && c->ClientId == 1)
                    if (QWidget* page = c->FrOZL1->findChild<QWidget*>("TabVerantw")) {
                        c->FrOZL1->SelectTab(page);
                    }
        });
    auto chosen = std::make_shared<QString>();
    Settle(
        d, "the responsibles are shown",
        [verantw] {
            for (TFrVerantw* f : FMain->findChildren<TFrVerantw*>())
                if (f->isVisible() && f->HasRow()) *verantw = f;
            return *verantw != nullptr;
        },
        [verantw, chosen] {
            // The second responsible is to be told of changes: refused by the server when stored.
            QCheckBox* tell = (*verantw)->cbMed[1];
            *chosen = tell->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
            ui::drive::Click(tell);
            coretest::Databases::Get().customer->Exec(
                "create trigger refuse_zin before update on zin for each row signal sqlstate '45000' set message_text = "
                "'geweigerd'");
            FMain->PageControl1->SetCurrentPage(FMain->TabPage(MainTab::Main));
        });
    d.OnMessage("De wijzigingen van de verantwoordelijken zijn niet opgeslagen.");
    d.Step("the refusal is closed", [] { return !QApplication::activeModalWidget(); }, [&d, verantw, chosen] {
        auto* list = qobject_cast<TFrAllClients*>(FMain->TabFrame(MainTab::Clienten));
        if (FMain->CurrentTab() != MainTab::Clienten) d.Fail("the refused change left the clients tab");
        if (!list || !list->DossierShown()) d.Fail("the refused change closed the dossier");
        if ((*verantw)->cbMed[1]->isChecked() != (*chosen == "1")) d.Fail("the change is gone from the page");
        coretest::Databases::Get().customer->Exec("drop trigger refuse_zin");
        FMain->PageControl1->SetCurrentPage(FMain->TabPage(MainTab::Main));
    });
    d.Step("the stored change lets the tab go", [] { return FMain->CurrentTab() == MainTab::Main; }, [&d, chosen] {
        if (coretest::CustomerValue("select vw2_Meld from zin where Client_Id = 1") != *chosen)
            d.Fail("the change was not stored once the server took it");
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    coretest::Databases::Get().customer->Exec("drop trigger if exists refuse_zin");
}

}  // namespace
