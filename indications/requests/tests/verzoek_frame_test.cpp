// The line editor on its own (budget lines, whole volumes, dates of change lines) and the
// requests sub-frame (list texts, order, the deletion rule).
#include "indications/requests/tests/requests_fixture.h"

#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/fr_verzoek.h"
#include "indications/requests/wmo_vot_vow.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace reqtest;
using coretest::Count;
namespace drive = ui::drive;

class LineEditorTest : public RequestsTest {
protected:
    void OpenLine(const QString& values) {
        CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek) values (40, 1, 3, 0);"
                     "insert into verzoektw (Ident, vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat,"
                     " ProdCode, o_Ident, OnlyBudget, Ondersteuning) values (400, 40, " +
                     values + ");");
        q.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, "select * from verzoektw where Ident = 400");
        editor = std::make_unique<TFEditVOT_VOW>();
    }
    QString Stored(const char* columns) {
        return Value(QString("select concat_ws('|', %1) from verzoektw where Ident = 400").arg(QLatin1String(columns)));
    }
    db::Query q;
    std::unique_ptr<TFEditVOT_VOW> editor;
};

TEST_F(LineEditorTest, ABudgetOnlyAllocationLineStoresTheGenericIndication) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 0, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.eVolume->decimals(), 0);  // hours: whole volumes only
        drive::Click(e.cbOnlyBudget);
        EXPECT_FALSE(e.PEenheid->isVisibleTo(&e));
        EXPECT_FALSE(e.PProdCode->isVisibleTo(&e));
        EXPECT_EQ(e.eVolume->decimals(), 2);
        drive::Type(e.eVolume, "1250,55");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(Stored("ProdCode, Ondersteuning, Frequentie, Eenheid, OnlyBudget, Volume"),
              "|Generieke Indicatie|6|83|1|1250.5500");
}

TEST_F(LineEditorTest, VolumesAreWholeForEveryUnitButEuros) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 0, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        for (const char* unit : {"minuten", "uren", "dagdeel", "etmaal", "stuks(o)"}) {
            drive::Choose(e.cbEenheid, unit);
            EXPECT_EQ(e.eVolume->decimals(), 0) << unit;
        }
        drive::Choose(e.cbEenheid, "euros");
        EXPECT_EQ(e.eVolume->decimals(), 2);
        drive::Choose(e.cbEenheid, "uren");
        drive::Type(e.eVolume, "3,9");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    // The typed fraction never reached the line: what the message sends is what the user saw.
    EXPECT_EQ(Stored("round(Volume * 10)"), "30");
}

TEST_F(LineEditorTest, AChangeLineWithFrequencyPerPeriodKeepsItsBeginDate) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("0, '2031-01-01', '2031-12-31', 500, 83, 6, '07', '07A02', 21, 1, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.LVolume->text(), "Budget (Euro's):");
        EXPECT_TRUE(e.eVolume->isEnabled());
        EXPECT_FALSE(e.cbFrequentie->isEnabled());
        EXPECT_FALSE(e.cbOnlyBudget->isVisibleTo(&e));
        drive::Type(e.EBeginDate, "01-02-2031");
        messages->Expect(ui::MessageKind::Error,
                         "Als de frequentie=looptijd is dan moet de begindatum gelijk zijn aan de orginele begindatum!",
                         ui::mrOk);
        drive::Click(e.BOK);
        drive::Type(e.EBeginDate, "01-01-2031");
        drive::Type(e.eVolume, "750,25");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOW(q, 1, false));
    // The product of a copied allocation is not on view: the line stays a budget of its product,
    // so the message asks for euros and not for as many hours.
    EXPECT_EQ(Stored("BeginDate, Volume, OnlyBudget, ProdCode, Eenheid, Frequentie"), "2031-01-01|750.2500|1|07A02|83|6");
}

TEST_F(LineEditorTest, AChangeLineKeepsAProductThatLeftTheList) {
    CustomerExec("update ondersteuning set Active = 0 where Ident = 21");
    TFData::ReFresh(*FData->QOndersteuning);
    ASSERT_NO_FATAL_FAILURE(OpenLine("0, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, 'Begeleiding individueel'"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        drive::Type(e.EBeginDate, Dmy(Today().addDays(3)));
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOW(q, 1, false));
    EXPECT_EQ(Stored("o_Ident, ProdCode, Ondersteuning"), "21|07A02|Begeleiding individueel");
}

TEST_F(LineEditorTest, ANewLineWhoseProductLeftTheListTakesTheFirstListedOne) {
    CustomerExec("update ondersteuning set Active = 0 where Ident = 21");
    TFData::ReFresh(*FData->QOndersteuning);
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        // Adults' products only, in list order; the first is a standard product.
        EXPECT_EQ(e.cbOnderst->currentText(), "07B01  Dagbesteding");
        EXPECT_EQ(e.cbOnderst->count(), 2);
        EXPECT_EQ(e.cbEenheid->currentText(), "dagdeel");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(Stored("o_Ident, ProdCode, Ondersteuning, Eenheid, round(Volume), ProdCat"), "22|07B01|Dagbesteding|2|6|02");
}

TEST_F(LineEditorTest, CancelKeepsTheLineAndWarnsOfAnEndBeforeTheBegin) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        drive::Type(e.eVolume, "9");
        drive::Click(e.BNOK);
    });
    EXPECT_FALSE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(Stored("round(Volume)"), "4");

    CustomerExec("update verzoektw set BeginDate = '2031-12-31' where Ident = 400");
    FData->SetSQL(q, "select * from verzoektw where Ident = 400");
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) { drive::Click(e.BOK); });
    messages->Expect(ui::MessageKind::Confirmation, "Waarschuwing: De begindatum is groter of gelijk aan de einddatum!",
                     ui::mrOk);
    EXPECT_TRUE(editor->EditVOT(q, 1, false));
}

TEST_F(LineEditorTest, AReferrerOfANamedKindNeedsItsName) {
    // The request names a youth doctor, a GP, a certified institution or a specialist: the
    // municipality refuses such a referrer without name.
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        drive::Choose(e.cbVerwijzerType, "Jeugdarts");
        messages->Expect(ui::MessageKind::Error, "Bij dit type verwijzer is de naam van de verwijzer verplicht!", ui::mrOk);
        drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        drive::Type(e.EVerwijzer, "Dr. Bakker");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Stored("VerwijzerType, Verwijzer"), "3|Dr. Bakker");
}

class FrVerzoekTest : public RequestsTest {};

TEST_F(FrVerzoekTest, ListsTheRequestsAndOffersDeletionByStatusAndRight) {
    CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Status, Aangemaakt, Akkoord, Ingediend, Reden,"
                 " Referentie) values"
                 " (50, 1, 4, 0, 0, '2026-03-01', '2000-01-01', '2000-01-01', 1, ''),"
                 " (51, 1, 3, 1, 3, '2026-03-01', '2026-03-02', '2026-03-03', 1, '77_1'),"
                 " (52, 1, 3, 1, 2, '2026-02-01', '2026-02-05', '2000-01-01', 0, ''),"
                 " (53, 2, 3, 0, 0, '2026-03-01', '2000-01-01', '2000-01-01', 0, '');");
    TFrVerzoek frame;
    frame.Init(0);
    frame.Start(1, 4);
    ui::DBGrid* g = frame.DBGrid1;
    ASSERT_EQ(g->model()->rowCount(), 3);
    // Newest first; on the same day the later-made one first.
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < g->ColumnCount(); ++c) cells << g->CellText(r, c);
        rows << cells.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"Ingediend|Amersfoort|VOW|01-03-2026|02-03-2026|03-03-2026|Wijziging in zorgplan|77_1",
                                 "Aangemaakt|Utrecht|VOT|01-03-2026|||n.v.t.|",
                                 "Akkoord|Amersfoort|VOW|01-02-2026|05-02-2026||Verandering in cliëntsituatie|"}));

    struct Case {
        std::initializer_list<int> rights;
        int row;
        bool offered;
    };
    const Case cases[] = {{{19, 21}, 0, false}, {{19, 21}, 1, true}, {{19, 21}, 2, false},
                          {{20}, 0, true},      {{20}, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_NO_FATAL_FAILURE(Rights(c.rights));
        frame.QVerzoek->SetRecNo(c.row + 1);
        frame.PopupMenuPopup();
        EXPECT_EQ(frame.Verwijderen1->isVisible(), c.offered);
    }

    // Deleting asks first; the request of status 0 goes with its lines.
    CustomerExec("insert into verzoektw (vz_Id, Status) values (50, 2)");
    frame.QVerzoek->Locate("Ident", 50);
    messages->Expect(ui::MessageKind::Confirmation, "Verzoek verwijderen?", ui::mrNo);
    frame.Verwijderen1->trigger();
    EXPECT_EQ(Count("verzoek", "Ident = 50"), 1);
    messages->Expect(ui::MessageKind::Confirmation, "Verzoek verwijderen?", ui::mrYes);
    frame.Verwijderen1->trigger();
    EXPECT_EQ(Count("verzoek", "Ident = 50"), 0);
    EXPECT_EQ(Count("verzoektw", "vz_Id = 50"), 0);
    EXPECT_EQ(g->model()->rowCount(), 2);
    frame.Stop();
}

}  // namespace
