// The line editor on its own (budget lines, whole volumes, dates of change lines) and the
// requests sub-frame (list texts, order, the deletion rule).
#include "indications/requests/tests/requests_fixture.h"

#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/fr_verzoek.h"
#include "indications/requests/wmo_vot_vow.h"
#include "messaging/writer/wmo315_317.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace reqtest;
using coretest::Count;
namespace drive = ui::drive;

// Drives the line editor and the requests sub-frame through their own widgets, with the test
// database behind them. For the editor, OpenLine stores one line, and a callback handed to
// ModalDriver acts as the user once EditVOT or EditVOW shows the form. Those calls return only
// after the form closes, so the callback must be registered before them, and a message box must be
// announced before the click that raises it. Stored then reads the row back from the database,
// past the editor's own query. The sub-frame is not modal and is called directly: Init, Start,
// then its grid and menu actions.
class LineEditorTest : public RequestsTest {
protected:
    // The text supplies the columns from Status on, in the order of the insert. The request is
    // always stored as an allocation request; whether a test edits a new line or a change line
    // follows from calling EditVOT or EditVOW.
    void OpenLine(const QString& values) {
        CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek) values (40, 1, 3, 0);"
                     "insert into verzoektw (Ident, vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat,"
                     " ProdCode, o_Ident, OnlyBudget, Ondersteuning) values (400, 40, " +
                     values + ");");
        q.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, "select * from verzoektw where Ident = 400");
        editor = std::make_unique<TFEditVOT_VOW>();
    }
    // MySQL's concat_ws leaves out NULL values but keeps empty texts. A result that starts with a
    // bar therefore means that the first column is empty and not NULL.
    QString Stored(const char* columns) {
        return Value(QString("select concat_ws('|', %1) from verzoektw where Ident = 400").arg(QLatin1String(columns)));
    }
    db::Query q;
    std::unique_ptr<TFEditVOT_VOW> editor;
};

// The line starts as hours per week of product 07A02. Ticking the budget box hides unit and
// product and opens the volume for cents. On accepting, the editor itself replaces what the user
// can no longer see: the product code is emptied, the description becomes the generic one, and
// frequency and unit become 6 and 83.
TEST_F(LineEditorTest, ABudgetOnlyAllocationLineStoresTheGenericIndication) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 0, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.eVolume->decimals(), 0);  // hours: whole volumes only
        drive::Click(e.cbOnlyBudget);
        // Visibility is asked relative to the form, so the answer concerns the panel and its
        // parents within the form, whether or not the form itself is on screen.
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
        // With no decimals allowed, the field keeps 3 of the typed 3,9. Stored times ten this
        // gives 30; a fraction that slipped through would give 39.
        drive::Type(e.eVolume, "3,9");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    // The typed fraction never reached the line: what the message sends is what the user saw.
    EXPECT_EQ(Stored("round(Volume * 10)"), "30");
}

// A volume that holds for the whole period belongs to its original dates, so the begin date of
// such a line may not move. The editor lets the user type another date and refuses it only on
// accepting.
TEST_F(LineEditorTest, AChangeLineWithFrequencyPerPeriodKeepsItsBeginDate) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("0, '2031-01-01', '2031-12-31', 500, 83, 6, '07', '07A02', 21, 1, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.LVolume->text(), "Budget (Euro's):");
        EXPECT_TRUE(e.eVolume->isEnabled());
        // In a change line the volume can be edited, but the frequency is locked and the budget
        // box is hidden, since they come from the allocation.
        EXPECT_FALSE(e.cbFrequentie->isEnabled());
        EXPECT_FALSE(e.cbOnlyBudget->isVisibleTo(&e));
        drive::Type(e.EBeginDate, "01-02-2031");
        messages->Expect(ui::MessageKind::Error,
                         "Als de frequentie=looptijd is dan moet de begindatum gelijk zijn aan de orginele begindatum!",
                         ui::mrOk);
        drive::Click(e.BOK);
        // The refused click left the form open, so the same callback puts the original date back,
        // changes the budget and accepts. No second message is announced: this click has to pass
        // without one.
        drive::Type(e.EBeginDate, "01-01-2031");
        drive::Type(e.eVolume, "750,25");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOW(q, 1, false));
    // The product of a copied allocation is not on view: the line stays a budget of its product,
    // so the message asks for euros and not for as many hours.
    EXPECT_EQ(Stored("BeginDate, Volume, OnlyBudget, ProdCode, Eenheid, Frequentie"), "2031-01-01|750.2500|1|07A02|83|6");
}

// The product is made inactive before the editor opens, so the list no longer offers it. Only the
// begin date is changed, and saving must not put another product in its place: the line describes
// an existing allocation, whose product has to stay as it was.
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

// The opposite of the change line: a new request cannot ask for a product that is no longer
// offered, so the editor falls back on the first one in the list.
TEST_F(LineEditorTest, ANewLineWhoseProductLeftTheListTakesTheFirstListedOne) {
    CustomerExec("update ondersteuning set Active = 0 where Ident = 21");
    TFData::ReFresh(*FData->QOndersteuning);
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        // Adults' products only, in list order; the first is a standard product.
        EXPECT_EQ(e.cbOnderst->currentText(), "07B01  Dagbesteding");
        // Products 22 and 24 remain. Product 21 was just made inactive and 23 is not for adults.
        EXPECT_EQ(e.cbOnderst->count(), 2);
        EXPECT_EQ(e.cbEenheid->currentText(), "dagdeel");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    // The fallback brings its own values along: 6 dagdelen and category 02 from product 22 replace
    // the 4 hours and category 07 that the line had.
    EXPECT_EQ(Stored("o_Ident, ProdCode, Ondersteuning, Eenheid, round(Volume), ProdCat"), "22|07B01|Dagbesteding|2|6|02");
}

// Two ways out of the editor. Cancelling returns false and leaves the typed 9 unsaved, so the row
// still says 4. Accepting with doubtful dates only gives a warning, and confirming it saves the
// line.
TEST_F(LineEditorTest, CancelKeepsTheLineAndWarnsOfAnEndBeforeTheBegin) {
    ASSERT_NO_FATAL_FAILURE(OpenLine("2, '2031-01-01', '2031-12-31', 4, 1, 2, '07', '07A02', 21, 0, ''"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        drive::Type(e.eVolume, "9");
        drive::Click(e.BNOK);
    });
    EXPECT_FALSE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(Stored("round(Volume)"), "4");

    // Begin and end are now the same day, the boundary of the check: equal dates already give the
    // warning.
    CustomerExec("update verzoektw set BeginDate = '2031-12-31' where Ident = 400");
    // The query still holds the row as it was before the update, so it is opened again.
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
        messages->Expect(ui::MessageKind::Error, "De naam van de verwijzer is verplicht bij dit type verwijzer.", ui::mrOk);
        drive::Click(e.BOK);
        // A refused line must keep the form open, so that the user can add the name without losing
        // the rest.
        EXPECT_TRUE(e.isVisible());
        drive::Type(e.EVerwijzer, "Dr. Bakker");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(editor->EditVOT(q, 1, false));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Stored("VerwijzerType, Verwijzer"), "3|Dr. Bakker");
}

// Keeps the editor and the message generator in step. A refused case must show its error, put the
// focus on the right field and leave the row alone. An accepted case is handed to the generator,
// which must take the stored line without complaint. A limit changed on one side only makes one of
// these cases fail.
TEST_F(LineEditorTest, AcceptingRefusesWhatTheRequestMessageRefuses) {
    using Edit = std::function<void(TFEditVOT_VOW&)>;
    const Edit none = [](TFEditVOT_VOW&) {};
    const QString tooMuch = "De omvang of het budget is groter dan 99999999.";
    const QString named = "De naam van de verwijzer is verplicht bij dit type verwijzer.";
    // The long code is put on support product 21 and not on the line, which holds 07A02. The error
    // thus shows that the editor checks the code of the chosen product.
    const QString longCode = "De productcode \"07A021\" is langer dan 5 tekens.";
    struct Case {
        const char* what;
        int verzoek;         // 0 allocation request, 1 change request
        const char* line;    // Status, BeginDate ({B}: three days ahead), EndDate, Volume, Eenheid, Frequentie,
                             // ProdCode, OnlyBudget, ToewijzingNummer
        const char* code;    // the product code support product 21 has
        Edit edit;
        QString error;       // "" when the line is accepted
        const char* focus;   // the field that takes the focus; "" when it cannot (a locked field)
    };
    // A line that passes every check as it stands, so a case that starts from it fails only
    // through its own edit.
    const char* weekly = "2, '2031-01-01', '2031-12-31', 4, 1, 2, '07A02', 0, ''";
    const Case cases[] = {
        {"a product code over five characters", 0, weekly, "07A021", none, longCode, "cbOnderst"},
        {"a new line of a change request with a product code over five characters", 1,
         "2, '{B}', '2031-12-31', 4, 1, 2, '07A02', 0, ''", "07A021", none, longCode, "cbOnderst"},
        {"hours over eight digits", 0, weekly, "07A02", [](TFEditVOT_VOW& e) { drive::Type(e.eVolume, "123456789"); },
         tooMuch, "eVolume"},
        {"a budget over 999.999,99 euros", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             drive::Click(e.cbOnlyBudget);
             // The limit applies to cents: 1000000 euros would be 100000000, nine digits, while
             // 999999,99 euros is 99999999 and just fits. That last amount is one of the accepted
             // cases below.
             drive::Type(e.eVolume, "1000000");
         },
         tooMuch, "eVolume"},
        {"euros of a product over 999.999,99", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             drive::Choose(e.cbEenheid, "euros");
             drive::Type(e.eVolume, "1000000");
         },
         tooMuch, "eVolume"},
        {"no begin date", 0, weekly, "07A02", [](TFEditVOT_VOW& e) { drive::Type(e.EBeginDate, ""); },
         "De ingangsdatum is niet gevuld.", "EBeginDate"},
        {"two faults: both told, the first one's field focused", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             // The date is cleared before the volume is typed, yet the volume is reported first.
             // The order of the messages follows the editor's checks and not the user's actions,
             // and the focus goes with the first message.
             drive::Type(e.EBeginDate, "");
             drive::Type(e.eVolume, "123456789");
         },
         tooMuch + "\nDe ingangsdatum is niet gevuld.", "eVolume"},
        {"a general practitioner without name", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) { drive::Choose(e.cbVerwijzerType, "Huisarts"); }, named, "EVerwijzer"},
        {"a specialist whose name has no letter the message can carry", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             drive::Choose(e.cbVerwijzerType, "Medisch specialist");
             // The name is filled in, but nothing of it would be left in the message, so it counts
             // as missing. Dr. Müller further down is accepted, because there only the diacritic
             // is lost.
             drive::Type(e.EVerwijzer, QString::fromUtf8("李医生"));
         },
         named, "EVerwijzer"},
        {"a changed allocation copy whose unit the standard does not know", 1,
         "1, '{B}', '2031-12-31', 4, 5, 2, '07A02', 0, '100'", "07A02", none, "De eenheid is niet gevuld.", ""},
        {"hours per week from a named general practitioner", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             drive::Choose(e.cbVerwijzerType, "Huisarts");
             drive::Type(e.EVerwijzer, QString::fromUtf8("Dr. Müller"));
         },
         "", ""},
        {"a municipality as referrer needs no name", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) { drive::Choose(e.cbVerwijzerType, "Gemeente"); }, "", ""},
        {"99999999 hours", 0, weekly, "07A02", [](TFEditVOT_VOW& e) { drive::Type(e.eVolume, "99999999"); }, "", ""},
        {"a budget of 999.999,99 euros", 0, weekly, "07A02",
         [](TFEditVOT_VOW& e) {
             drive::Click(e.cbOnlyBudget);
             drive::Type(e.eVolume, "999999,99");
         },
         "", ""},
        {"a changed allocation copy", 1, "1, '{B}', '2031-12-31', 4, 1, 2, '07A02', 0, '100'", "07A02", none, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("delete from verzoek; delete from verzoektw; delete from vecozo_out; delete from documenten;"
                             "update ondersteuning set Uren_ProdCode = '%1' where Ident = 21;"
                             "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values"
                             " (40, 1, 3, %2, 1, 0);"
                             "insert into verzoektw (Ident, vz_Id, ProdCat, o_Ident, Status, BeginDate, EndDate, Volume,"
                             " Eenheid, Frequentie, ProdCode, OnlyBudget, ToewijzingNummer) values (400, 40, '07', 21, %3);")
                         .arg(QLatin1String(c.code))
                         .arg(c.verzoek)
                         .arg(QString::fromLatin1(c.line).replace("{B}", Iso(Today().addDays(3)))));
        // The editor takes its products from this lookup set, so the new product code has to be
        // loaded before the form opens.
        TFData::ReFresh(*FData->QOndersteuning);
        q.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, "select * from verzoektw where Ident = 400");
        editor = std::make_unique<TFEditVOT_VOW>();
        messages->Clear();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
            c.edit(e);
            // An accepted line closes the form with the first click. No message is announced for
            // it, and no focus can be looked at afterwards.
            if (c.error.isEmpty()) {
                drive::Click(e.BOK);
                return;
            }
            messages->Expect(ui::MessageKind::Error, c.error, ui::mrOk);
            drive::Click(e.BOK);
            EXPECT_TRUE(e.isVisible());
            // The case with unit 5 has no field to check: the unit of a copied allocation is
            // locked and cannot take the focus.
            if (*c.focus) {
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
            }
            // The form is still open after the refusal. Without this cancel the modal call would
            // not return.
            drive::Click(e.BNOK);
        });
        const bool accepted = c.verzoek == 0 ? editor->EditVOT(q, 1, false) : editor->EditVOW(q, 1, false);
        EXPECT_EQ(accepted, c.error.isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        if (!accepted) {
            // Each refused case starts from code 07A02, volume 4 and no budget, so one text is
            // enough to show that nothing of the edit was saved.
            EXPECT_EQ(Stored("ProdCode, round(Volume), OnlyBudget"), "07A02|4|0");
            continue;
        }
        // What the editor accepts, the message takes as it was stored.
        CustomerExec("update verzoektw set Referentie = '1_1' where Ident = 400");
        // These queries are opened after the update, which gives the line the reference that an
        // allocation request may not lack. The rest of the row is as the editor left it.
        db::Query request(&FData->DBConnection), lines(&FData->DBConnection);
        FData->SetSQL(request, "select * from verzoek where Ident = 40");
        FData->SetSQL(lines, "select * from verzoektw where vz_Id = 40");
        messages->Expect(ui::MessageKind::Information,
                         c.verzoek == 0 ? "Het VOT-bericht is klaargezet voor verzending."
                                        : "Het VOW-bericht is klaargezet voor verzending.",
                         ui::mrOk);
        const QString id = c.verzoek == 0 ? TFWMOVerzoekBericht::GenereerVOT(request, lines, 0, false)
                                          : TFWMOVerzoekBericht::GenereerVOW(request, lines, 0, false);
        EXPECT_FALSE(id.isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
    }
}

class FrVerzoekTest : public RequestsTest {};

// Requests 50, 51 and 52 belong to client 1 and differ in kind, status and dates; request 53
// belongs to client 2 and must not appear. Dates of 2000-01-01 stand for not filled and have to
// show as empty cells.
TEST_F(FrVerzoekTest, ListsTheRequestsAndOffersDeletionByStatusAndRight) {
    CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Status, Aangemaakt, Akkoord, Ingediend, Reden,"
                 " Referentie) values"
                 " (50, 1, 4, 0, 0, '2026-03-01', '2000-01-01', '2000-01-01', 1, ''),"
                 " (51, 1, 3, 1, 3, '2026-03-01', '2026-03-02', '2026-03-03', 1, '77_1'),"
                 " (52, 1, 3, 1, 2, '2026-02-01', '2026-02-05', '2000-01-01', 0, ''),"
                 " (53, 2, 3, 0, 0, '2026-03-01', '2000-01-01', '2000-01-01', 0, '');");
    TFrVerzoek frame;
    frame.Init(0);
    // The commissioner given here does not narrow the list: requests of commissioner 3 are shown
    // as well.
    frame.Start(1, 4);
    ui::DBGrid* g = frame.DBGrid1;
    ASSERT_EQ(g->model()->rowCount(), 3);
    // Newest first; on the same day the later-made one first.
    QStringList rows;
    // Joining the cells of a row to one text checks the columns, their order and the date format
    // in one comparison.
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < g->ColumnCount(); ++c) cells << g->CellText(r, c);
        rows << cells.join('|');
    }
    // Requests 50 and 51 share a creation day, so the higher number 51 comes first. Both have
    // reason 1, but only the change request shows its text; an allocation request has no reason
    // and shows n.v.t. instead.
    EXPECT_EQ(rows, (QStringList{"Ingediend|Amersfoort|VOW|01-03-2026|02-03-2026|03-03-2026|Wijziging in zorgplan|77_1",
                                 "Aangemaakt|Utrecht|VOT|01-03-2026|||n.v.t.|",
                                 "Akkoord|Amersfoort|VOW|01-02-2026|05-02-2026||Verandering in cliëntsituatie|"}));

    struct Case {
        std::initializer_list<int> rights;
        int row;
        bool offered;
    };
    // The rows have status 3, 0 and 2 from top to bottom. With rights 19 and 21 deletion is
    // offered for status 0 only; right 20 also offers it for the submitted and the approved
    // request.
    const Case cases[] = {{{19, 21}, 0, false}, {{19, 21}, 1, true}, {{19, 21}, 2, false},
                          {{20}, 0, true},      {{20}, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_NO_FATAL_FAILURE(Rights(c.rights));
        // Record numbers start at 1 and grid rows at 0, so row 0 is record 1.
        frame.QVerzoek->SetRecNo(c.row + 1);
        // The menu is not opened: the handler is called directly, and it decides for the current
        // record and the current rights whether the action is visible.
        frame.PopupMenuPopup();
        EXPECT_EQ(frame.Verwijderen1->isVisible(), c.offered);
    }

    // Deleting asks first; the request of status 0 goes with its lines.
    CustomerExec("insert into verzoektw (vz_Id, Status) values (50, 2)");
    // The loop above left the last row selected, so request 50 is looked up before deleting.
    frame.QVerzoek->Locate("Ident", 50);
    messages->Expect(ui::MessageKind::Confirmation, "Verzoek verwijderen?", ui::mrNo);
    frame.Verwijderen1->trigger();
    // Answering no must leave the request in place. The same action is then triggered again with
    // yes.
    EXPECT_EQ(Count("verzoek", "Ident = 50"), 1);
    messages->Expect(ui::MessageKind::Confirmation, "Verzoek verwijderen?", ui::mrYes);
    frame.Verwijderen1->trigger();
    EXPECT_EQ(Count("verzoek", "Ident = 50"), 0);
    // The lines must go with their request, or they would stay behind without an owner.
    EXPECT_EQ(Count("verzoektw", "vz_Id = 50"), 0);
    // The grid has been reloaded by the deletion itself; the test does not refresh it.
    EXPECT_EQ(g->model()->rowCount(), 2);
    frame.Stop();
}

}  // namespace
