// Tests of the employer and commissioner lists and their pickers on MariaDB, driven as the user
// would: a new relation cancelled in its editor leaves no row, a deleted one leaves the lists,
// the pickers and the data module's shared lists but keeps its row, mail goes through the
// desktop opener, and the commissioners come back by debtor number on every visit.
#include "trajectories/relations/tests/relations_fixture.h"

#include "trajectories/relations/fr_relaties.h"

#include "platform/db/field.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace relationstest;
namespace drive = ui::drive;

class RelationListsTest : public RelationsTest {};

// One relation kind as the tests drive it.
struct Kind {
    const char* name;
    const char* table;
    bool employer;
};
const Kind kKinds[] = {{"employers", "werkgevers", true}, {"commissioners", "opdrachtgevers", false}};

std::unique_ptr<TFrRelaties> MakeList(const Kind& k) {
    if (k.employer) {
        auto f = std::make_unique<TFrWerkgevers>();
        f->Init();
        return f;
    }
    auto f = std::make_unique<TFrOpdrachtgevers>();
    f->Init(false);
    return f;
}

// Queues the editor of the kind: types the name and accepts, or cancels.
void ExpectEditor(ui::ModalDriver& driver, const Kind& k, const QString& name, bool accept) {
    if (k.employer)
        driver.ExpectForm<TFEditWerkg>([=](TFEditWerkg& e) {
            drive::Type(e.ENaam, name);
            drive::Click(accept ? e.BOK : e.BNOK);
        });
    else
        driver.ExpectForm<TFEditOpdr>([=](TFEditOpdr& e) {
            drive::Type(e.ENaam, name);
            drive::Click(accept ? e.BOK : e.BNOK);
        });
}

db::Query* Shared(const Kind& k) { return k.employer ? FData->QWerkg : FData->QOpdr; }

QStringList PickerNames(const Kind& k) {
    QStringList names;
    ui::ModalDriver driver;
    if (k.employer)
        driver.ExpectForm<TFSelectWerkgever>([&](TFSelectWerkgever& p) {
            for (int r = 0; r < p.QWerkg->VisibleRowCount(); ++r)
                names << p.QWerkg->CellValue(r, p.QWerkg->FieldIndex("Naam")).toString();
            // The picker shows the list without caption or help, every time.
            EXPECT_TRUE(p.FrWerkgevers1->LCaption->text().isEmpty());
            EXPECT_TRUE(p.FrWerkgevers1->BHelp->isHidden());
            drive::Click(p.BNOK);
        });
    else
        driver.ExpectForm<TFSelectOpdrachtgever>([&](TFSelectOpdrachtgever& p) {
            for (int r = 0; r < p.QOpdr->VisibleRowCount(); ++r)
                names << p.QOpdr->CellValue(r, p.QOpdr->FieldIndex("Naam")).toString();
            EXPECT_TRUE(p.FrOpdrachtgevers1->LCaption->text().isEmpty());
            drive::Click(p.BNOK);
        });
    const int chosen = k.employer ? relations::Ensure(FSelectWerkgever).Select()
                                  : relations::Ensure(FSelectOpdrachtgever).Select();
    EXPECT_EQ(chosen, 0);
    return names;
}

TEST_F(RelationListsTest, CancelledNewRelationsLeaveNoRowAndRetiredOnesLeaveEveryList) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        CustomerExec(QString("delete from %1; insert into %1 (Ident, Naam, Active) values (31, 'Anker', 1), "
                             "(32, 'Berk', 1), (33, 'Ceder', 1)")
                         .arg(k.table));
        TFData::ReOpen(*Shared(k));
        TFData::ReFresh(*Shared(k));
        auto list = MakeList(k);
        list->Activate(true);
        ASSERT_EQ(list->Q->RecordCount(), 3);

        {  // cancelled: nothing stays behind, not even a row without a name
            ui::ModalDriver driver;
            ExpectEditor(driver, k, "Nooit", false);
            list->AddClick();
        }
        EXPECT_EQ(Count(k.table), 3);
        {  // accepted: stored, listed and in the shared list at once
            ui::ModalDriver driver;
            ExpectEditor(driver, k, "Duin", true);
            list->AddClick();
        }
        EXPECT_EQ(Count(k.table, "Naam='Duin' and Active=1"), 1);
        if (k.employer) { EXPECT_EQ(CustomerValue("select Medw_Id from werkgevers where Naam='Duin'"), "7"); }
        EXPECT_EQ(list->Q->FieldByName("Naam").AsString(), "Duin");
        EXPECT_TRUE(Shared(k)->Locate("Naam", "Duin"));

        // Retire "Berk": the answer "Nee" keeps it, "Ja" keeps the row but not in any list.
        ASSERT_TRUE(list->Q->Locate("Naam", "Berk"));
        const QString question = (k.employer ? QString("Werkgever \"Berk\" verwijderen?")
                                             : QString("Opdrachtgever \"Berk\" verwijderen?"));
        messages->Expect(question, ui::mrNo);
        list->DeleteClick();
        EXPECT_EQ(Count(k.table, "Ident=32 and Active=1"), 1);
        messages->Expect(question, ui::mrYes);
        list->DeleteClick();
        EXPECT_EQ(Count(k.table, "Ident=32 and Active=0"), 1);
        EXPECT_EQ(Column(*list->Q, "Naam"), (QStringList{"Anker", "Ceder", "Duin"}));
        EXPECT_FALSE(Shared(k)->Locate("Ident", 32));

        // Navigating to the retired key leaves the list where it was.
        ASSERT_TRUE(list->Q->Locate("Naam", "Ceder"));
        list->GotoRelatie(32);
        EXPECT_EQ(list->Q->FieldByName("Naam").AsString(), "Ceder");
        list->GotoRelatie(31);
        EXPECT_EQ(list->Q->FieldByName("Naam").AsString(), "Anker");

        // Leaving the frame closes its list; the picker offers only the active ones.
        list->Activate(false);
        EXPECT_FALSE(list->Q->Active());
        EXPECT_EQ(PickerNames(k), (QStringList{"Anker", "Ceder", "Duin"}));
        EXPECT_EQ(PickerNames(k), (QStringList{"Anker", "Ceder", "Duin"}));
    }
}

TEST_F(RelationListsTest, MailGoesToTheDesktopAndAnEmptyListOffersNothingToPick) {
    CustomerExec("insert into werkgevers (Ident, Naam, eMail, Active) values (41, 'Bakkerij', 'info@bakker.example', 1);"
                 "insert into opdrachtgevers (Ident, Naam, eMail, Active) values (42, 'Gemeente', 'wmo@gem.example', 1)");
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        auto list = MakeList(k);
        list->Activate(true);
        list->MailClick();
    }
    EXPECT_EQ(mails, (QStringList{"mailto:info@bakker.example", "mailto:wmo@gem.example"}));

    CustomerExec("update werkgevers set Active=0; update opdrachtgevers set Active=0");
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectWerkgever>([](TFSelectWerkgever& p) { drive::Click(p.BOK); });
    driver.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) { drive::Click(p.BOK); });
    EXPECT_EQ(relations::Ensure(FSelectWerkgever).Select(), 0);
    EXPECT_EQ(relations::Ensure(FSelectOpdrachtgever).Select(), 0);
}

TEST_F(RelationListsTest, CommissionersComeBackByDebtorNumberAndThePickerChangesNothing) {
    CustomerExec("insert into opdrachtgevers (Ident, Naam, DebNr, Active) values (51, 'Zeist', 1, 1), "
                 "(52, 'Amersfoort', 3, 1), (53, 'Houten', 2, 1)");
    TFrOpdrachtgevers list;
    list.Init(false);
    list.Activate(true);
    EXPECT_EQ(Column(*list.QOpdr, "Naam"), (QStringList{"Zeist", "Houten", "Amersfoort"}));
    list.Sort(true);
    EXPECT_EQ(Column(*list.QOpdr, "Naam"), (QStringList{"Amersfoort", "Houten", "Zeist"}));
    list.Activate(false);
    list.Activate(true);
    EXPECT_EQ(Column(*list.QOpdr, "Naam"), (QStringList{"Zeist", "Houten", "Amersfoort"}));

    // In the picker a double click opens no editor and there is no menu.
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) {
        EXPECT_EQ(p.DBGrid1->contextMenuPolicy(), Qt::NoContextMenu);
        drive::DoubleClickCell(p.DBGrid1, 0, 1);
        ASSERT_TRUE(p.QOpdr->Locate("Naam", "Houten"));
        drive::Click(p.BOK);
    });
    EXPECT_EQ(relations::Ensure(FSelectOpdrachtgever).Select(), 53);
}

}  // namespace
