// The request window driven offscreen on MariaDB (documents on sshd): the creation rules, a
// change request and an allocation request from creation to submission, deleting submitted
// requests, and a cancelled edit.
#include "indications/requests/tests/requests_fixture.h"

#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/wmo_vot_vow.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace reqtest;
using coretest::Count;
namespace drive = ui::drive;

const QString kQueued317 = "Het VOW-bericht is klaargezet voor verzending.";
const QString kQueued315 = "Het VOT-bericht is klaargezet voor verzending.";

class VerzoekWindowTest : public RequestsTest {
protected:
    // Reads from line number row, counted from 0 in order of Ident, so in the order the lines were
    // added. The column text goes into the select as it stands, which lets a test pass a whole
    // expression such as concat(...); it must not hold a percent sign followed by a digit, because
    // the later arg calls would fill that in.
    static QString Line(int vz, int row, const char* column) {
        return Value(QString("select %1 from verzoektw where vz_Id = %2 order by Ident limit 1 offset %3")
                         .arg(QLatin1String(column))
                         .arg(vz)
                         .arg(row));
    }
    // Relies on the newest request having the highest Ident, so call it before anything else adds
    // a request.
    static int LastVerzoek() { return Value("select max(Ident) from verzoek").toInt(); }
};

TEST_F(VerzoekWindowTest, CreationRulesRefuseWithTheirTexts) {
    struct Case {
        const char* what;
        int status;        // of the client's only allocation; -1 none
        const char* extra;  // further columns of it
        QString vowError;  // "" when a change request may be made
    };
    const QString open = "Voor deze client is er al een verzoek ingedient!";
    const QString none = "Geen toewijzing aanwezig/gestart voor deze client. Een verzoek om wijziging kan niet gedaan worden.";
    // Statuses 1, 2, 5 and 6 count as a request still open and give the first text. A rejected
    // allocation, one whose end date has passed and no allocation at all leave nothing to change
    // and give the second.
    const Case cases[] = {
        {"pending request", 1, "", open},
        {"pending request under investigation", 2, "", open},
        {"being changed", 5, "", open},
        {"being changed, under investigation", 6, "", open},
        {"only rejected", 8, "", none},
        {"ended", 4, "EndDate = '2020-01-01', BeginDate = '2019-01-01'", none},
        {"no allocation", -1, "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from empty tables, so the one allocation added below is the only thing
        // that can decide which refusal appears.
        CustomerExec("delete from indhistory; delete from verzoek; delete from verzoektw;");
        if (c.status >= 0) Allocation(100, c.status, QString::fromLatin1(c.extra));
        messages->Clear();
        messages->Expect(ui::MessageKind::Error, c.vowError, ui::mrOk);
        // The refusal has to come before a request row is written, hence the count of 0 after the
        // call.
        EXPECT_FALSE(window->InsertVOW(1, 0));
        EXPECT_EQ(Count("verzoek"), 0);
    }

    // An allocation request beside a current allocation needs the user's word that it is for
    // another commissioner.
    CustomerExec("delete from indhistory;");
    Allocation(100, 4);
    messages->Clear();
    messages->Expect(ui::MessageKind::Error,
                     "Er is al een verzoek of een toewijzing actief. Voor deze opdrachtgever kan geen VOT meer ingediend "
                     "worden. Wil je voor een andere opdractgever een VOT indienen?",
                     ui::mrNo);
    // Answering No must stop the creation before any row is made; the Yes branch below starts from
    // the same allocation.
    EXPECT_FALSE(window->InsertVOT(1, 0, 3));
    EXPECT_EQ(Count("verzoek"), 0);

    // Yes opens the window; submitting for the commissioner that has the allocation is refused,
    // and a request cancelled without lines goes without a question.
    messages->Expect(ui::MessageKind::Error,
                     "Er is al een verzoek of een toewijzing actief. Voor deze opdrachtgever kan geen VOT meer ingediend "
                     "worden. Wil je voor een andere opdractgever een VOT indienen?",
                     ui::mrYes);
    // The window is modal and InsertVOT returns only after it closes, so what must happen inside
    // it is registered before the call.
    ui::ModalDriver driver;
    driver.ExpectForm<TFWMO_VOT_VOW>([&](TFWMO_VOT_VOW& f) {
        EXPECT_EQ(f.windowTitle(), "Verzoek om toewijzing (VOT): Jansen, van, Jan");
        // The request row is already in the table with status 0 while the window is open.
        // Cancelling therefore has to delete it, which the count of 0 after the call proves.
        EXPECT_EQ(Count("verzoek", "Status = 0 and Verzoek = 0 and Opdr_Id = 3 and Volwassen = 1"), 1);
        EXPECT_FALSE(f.PHuidig->isVisibleTo(&f));
        EXPECT_TRUE(f.PVOT->isVisibleTo(&f));
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(window->InsertVOT(1, 0, 3));
    EXPECT_EQ(Count("verzoek"), 0);
}

TEST_F(VerzoekWindowTest, ChangeRequestWithAChangedAndANewLineIsApprovedAndSubmittedInOneOpening) {
    // The old journal text is there to show that submission adds to the journal and does not
    // replace it.
    Allocation(100, 4, QString("twGestart = '%1', twJournaal = 'oud'").arg(Iso(Today().addDays(-29))));
    const QDate newBegin = Today().addDays(7);
    const QDate follow = Today().addDays(61);
    ui::ModalDriver driver;
    // The three forms are registered in the order in which they open: the request window, the
    // editor of the changed line, then the editor of the new line. The two editors run nested
    // inside this first callback, at the double click and at the add action.
    driver.ExpectForm<TFWMO_VOT_VOW>([&](TFWMO_VOT_VOW& f) {
        EXPECT_EQ(f.windowTitle(), "Verzoek om wijziging (VOW): Jansen, van, Jan");
        EXPECT_TRUE(f.PHuidig->isVisibleTo(&f));
        EXPECT_EQ(f.DBGrid2->model()->rowCount(), 1);
        // A failed ASSERT leaves only the callback, not the test; it is here because the cell read
        // below needs row 0 to exist.
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "Ongewijzigd");
        EXPECT_FALSE(f.BGenereer->isEnabled());
        // Nothing changed yet: the request cannot be accepted.
        messages->Expect(ui::MessageKind::Error, "Geen nieuwe of gewijzigde toewijziging aanwezig!", ui::mrOk);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        // Opens the first editor callback and returns after that editor has closed, so the next
        // line already sees the new state of the row.
        drive::DoubleClickCell(f.DBGrid1, 0, 0);
        EXPECT_EQ(f.DBGrid1->CellText(0, 0), "Gewijzigd");
        // Called directly because no menu is opened here; this is the step that decides which menu
        // actions are visible and enabled.
        f.PopupMenu1Popup();
        EXPECT_TRUE(f.Herstelwijzigingen1->isVisible());
        // Runs the second editor callback to its end before the row count is checked.
        f.Toewijzingtoevoegen1->trigger();
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 2);
        // Approval is what enables BGenereer, which was still disabled when the window opened.
        drive::Click(f.rbAkkoord);
        EXPECT_TRUE(f.BGenereer->isEnabled());
        // The message appears during the click, so the expected answer has to be in place before
        // it.
        messages->Expect(ui::MessageKind::Information, kQueued317, ui::mrOk);
        drive::Click(f.BGenereer);
    });
    // The changed line: a later begin date; unit and frequency locked for a weekly copy.
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.windowTitle(), "Verzoek om wijziging: Jansen, van, Jan");
        EXPECT_FALSE(e.PProduct->isVisibleTo(&e));
        EXPECT_FALSE(e.PVerwijzer->isVisibleTo(&e));
        EXPECT_FALSE(e.cbEenheid->isEnabled());
        EXPECT_FALSE(e.eVolume->isEnabled());
        // The line still carries the begin date of the allocation, 30 days ago, so accepting it
        // unaltered is refused and the editor stays open for a second attempt.
        messages->Expect(ui::MessageKind::Error, "De begindatum moet in de toekomst liggen, maar niet na de einddatum!",
                         ui::mrOk);
        drive::Click(e.BOK);  // the copied begin date lies in the past
        EXPECT_TRUE(e.isVisible());
        drive::Type(e.EBeginDate, Dmy(newBegin));
        drive::Click(e.BOK);
    });
    // The new line follows on the allocation; moved one day so it does not touch it.
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_TRUE(e.PProduct->isVisibleTo(&e));
        // The editor proposes day 60 from today as the begin date; the test types day 61.
        EXPECT_EQ(e.EBeginDate->Date(), Today().addDays(60));
        EXPECT_TRUE(e.cbEenheid->isEnabled());
        drive::Type(e.EBeginDate, Dmy(follow));
        drive::Click(e.BOK);
    });
    // True means the request was submitted. By the time this returns all three callbacks have run,
    // so everything below reads the final database state.
    ASSERT_TRUE(window->InsertVOW(1, 0));

    const int vz = LastVerzoek();
    const QString ref = Value(QString("select Referentie from verzoek where Ident = %1").arg(vz));
    // A reference is the message number, an underscore and the client id: number 41 for client 1
    // gives 41_1.
    EXPECT_EQ(ref, "41_1");
    // One concat checks the columns together: status 3 for submitted, approval and submission both
    // dated today, commissioner 3 and the adult flag. A NULL in one of them would make the whole
    // text NULL and fail the comparison.
    EXPECT_EQ(Value(QString("select concat(Status, '|', Akkoord, '|', Ingediend, '|', Opdr_Id, '|', Volwassen) from verzoek "
                            "where Ident = %1")
                        .arg(vz)),
              QString("3|%1|%1|3|1").arg(Iso(Today())));
    // The changed allocation is marked, its values untouched: the change travels in the message.
    EXPECT_EQ(Alloc(100, "twStatus"), "5");
    EXPECT_EQ(Alloc(100, "twWijzigenRef"), ref);
    EXPECT_EQ(Alloc(100, "twWijzigen"), Iso(Today()));
    // Still 30 days ago, although the line asks for a begin date 7 days ahead.
    EXPECT_EQ(Alloc(100, "BeginDate"), Iso(Today().addDays(-30)));
    // New journal text is placed before the old, so the original word must still be the last thing
    // in the field.
    EXPECT_TRUE(Alloc(100, "twJournaal").endsWith("oud"));
    EXPECT_TRUE(Alloc(100, "twJournaal").contains("\rBegindatum van " + Dmy(Today().addDays(-30)) + " naar " + Dmy(newBegin)));
    // The new line became an allocation in "Verzoek" that the line points at.
    const int ind = Value("select Ident from indhistory where Ident <> 100").toInt();
    EXPECT_GT(ind, 0);
    EXPECT_EQ(Value(QString("select concat(twStatus, '|', twVerzoekRef, '|', ToewijzingNummer, '|', BeginDate, '|', Opdr_Id, "
                            "'|', ZinPGB, '|', Eh, '|', Ondersteuning) from indhistory where Ident = %1")
                        .arg(ind)),
              QString("1|%1||%2|3|0|1|Begeleiding individueel").arg(ref, Iso(follow)));
    EXPECT_EQ(Value(QString("select Ind_Id from verzoektw where vz_Id = %1 and Status = 2").arg(vz)).toInt(), ind);
    EXPECT_EQ(Value(QString("select Status from verzoektw where vz_Id = %1 and Ind_Id = 100").arg(vz)), "1");
    // One history line with both journal texts.
    ASSERT_EQ(Count("clienthistory"), 1);
    EXPECT_EQ(Value("select Omschrijving from clienthistory"), "Verzoek om wijziging (" + ref + ") is aangemaakt.");
    const QString remark = Value("select Opmerking from clienthistory");
    EXPECT_TRUE(remark.startsWith("Verzoek om wijziging (VOW)\rBericht: " + ref + "\rOntvanger: Amersfoort\r\r"));
    EXPECT_TRUE(remark.contains("=====[ Verzoek om wijziging (" + Dmy(Today()) + ") ]====="));
    EXPECT_TRUE(remark.contains("=====[ Verzoek om een nieuwe toewijzing (" + Dmy(Today()) + ") ]====="));
    EXPECT_TRUE(remark.contains("\rToewijzing: 100\r"));
    // For this message Ind_Id in vecozo_out holds the Ident of the request, not that of an
    // allocation.
    EXPECT_EQ(Value("select concat(BerichtType, '|', Ind_Id) from vecozo_out"), QString("WMO317|%1").arg(vz));
}

// Follows two lines from entry to submission, then deletes the request after one of its lines has
// been allocated.
TEST_F(VerzoekWindowTest, AllocationRequestWithTwoLinesAndItsDeletion) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFWMO_VOT_VOW>([&](TFWMO_VOT_VOW& f) {
        EXPECT_EQ(f.cbOpdr->currentText(), "Utrecht");
        // Each trigger opens one editor and waits for it, so the two editor callbacks below are
        // used up in the order in which they are registered.
        f.Toewijzingtoevoegen1->trigger();
        f.Toewijzingtoevoegen1->trigger();
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 2);
        f.PopupMenu1Popup();
        // Undoing changes has no place in an allocation request, where each line is new; removing
        // a line does.
        EXPECT_FALSE(f.Herstelwijzigingen1->isVisible());
        EXPECT_TRUE(f.Toewijzingverwijderen1->isEnabled());
        drive::Click(f.rbAkkoord);
        messages->Expect(ui::MessageKind::Information, kQueued315, ui::mrOk);
        drive::Click(f.BGenereer);
    });
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_TRUE(e.PVerwijzer->isVisibleTo(&e));
        // Unlike in a change request, a begin date of today is accepted: this callback leaves both
        // proposed dates alone and OK closes the editor.
        EXPECT_EQ(e.EBeginDate->Date(), Today());
        EXPECT_EQ(e.EEndDate->Date(), Today().addMonths(6));
        // The choices are made by their visible texts but stored as codes, checked further down:
        // uren becomes 1, per week becomes 2 and the referrer type Huisarts becomes 2.
        drive::Choose(e.cbOnderst, "07A02  Begeleiding individueel");
        drive::Choose(e.cbEenheid, "uren");
        drive::Choose(e.cbFrequentie, "per week");
        drive::Type(e.eVolume, "4");
        drive::Type(e.EVerwijzer, "Huisarts de Vries");
        drive::Choose(e.cbVerwijzerType, "Huisarts");
        drive::Click(e.BOK);
    });
    // The second line starts as a copy of the first: a standard product fills its defaults.
    driver.ExpectForm<TFEditVOT_VOW>([&](TFEditVOT_VOW& e) {
        EXPECT_EQ(e.cbOnderst->currentText(), "07A02  Begeleiding individueel");
        // The search takes part of a code and ignores case: 07b finds 07B01.
        drive::Type(e.EZoek, "07b");
        drive::Click(e.sbZoek);
        EXPECT_EQ(e.cbOnderst->currentText(), "07B01  Dagbesteding");
        EXPECT_EQ(e.cbEenheid->currentText(), "dagdeel");
        // The category comes from the product, not from the first digits of its code: 07B01
        // belongs to category 02 here. The volume of 4 copied from the first line is replaced by
        // the product's 6 as well.
        EXPECT_EQ(e.cbVProdCat->currentData().toString(), "02");
        EXPECT_EQ(e.eVolume->value(), 6);
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(window->InsertVOT(1, 0, 4));
    const int vz = LastVerzoek();
    EXPECT_EQ(Value(QString("select Status from verzoek where Ident = %1").arg(vz)), "3");
    // Every line of an allocation request has a reference of its own, whereas the new allocation
    // of the change request above carries the reference of the request. The rest of this test uses
    // r1 and r2 to tell the two allocations apart.
    const QString r1 = Line(vz, 0, "Referentie"), r2 = Line(vz, 1, "Referentie");
    EXPECT_FALSE(r1.isEmpty());
    EXPECT_NE(r1, r2);
    EXPECT_TRUE(r1.endsWith("_1"));
    // Rounding the volume drops its decimals, so the comparison does not depend on the scale of
    // the column.
    EXPECT_EQ(Line(vz, 0, "concat(ProdCode, '|', Eenheid, '|', Frequentie, '|', round(Volume), '|', VerwijzerType, '|', Verwijzer)"),
              "07A02|1|2|4|2|Huisarts de Vries");
    EXPECT_EQ(Line(vz, 1, "concat(ProdCode, '|', Eenheid, '|', ProdCat, '|', round(Volume))"), "07B01|2|02|6");
    // Submission made one allocation in status 1 per line, linked by the reference of that line.
    EXPECT_EQ(Count("indhistory", "twStatus = 1 and Opdr_Id = 4 and twVerzoekRef = '" + r1 + "'"), 1);
    EXPECT_EQ(Count("indhistory", "twStatus = 1 and Opdr_Id = 4 and twVerzoekRef = '" + r2 + "'"), 1);
    EXPECT_TRUE(Value("select Opmerking from clienthistory").contains("\rBerichtreferentie: " + r2 + "\r"));

    // The municipality has honoured one line in the meantime: that allocation stays.
    CustomerExec("update indhistory set twStatus = 3, ToewijzingNummer = '555' where twVerzoekRef = '" + r2 + "'");
    // The first argument is the kind of request, 0 for an allocation request and 1 for a change
    // request, as in the Verzoek column. Only the allocation still waiting under r1 goes; the
    // request and both lines disappear whatever became of their allocations.
    EXPECT_TRUE(window->Delete(0, vz));
    EXPECT_EQ(Count("indhistory", "twVerzoekRef = '" + r1 + "'"), 0);
    EXPECT_EQ(Count("indhistory", "twVerzoekRef = '" + r2 + "' and twStatus = 3"), 1);
    EXPECT_EQ(Count("verzoek"), 0);
    EXPECT_EQ(Count("verzoektw"), 0);
}

// The marked allocations are seeded with a status and dates only, so the status to return to has
// to follow from those dates. From 5, a start date alone gives 4, one with twTijdGestopt gives 9
// and one with twGestopt gives 7; from 6 without a start date it is 3.
TEST_F(VerzoekWindowTest, DeletingASubmittedChangeRequestUndoesItsMarks) {
    const QString d = "'" + Iso(Today().addDays(-10)) + "'";
    Allocation(101, 5, "twGestart = " + d);                                 // back to 4
    Allocation(102, 5, "twGestart = " + d + ", twTijdGestopt = " + d);      // 9
    Allocation(103, 5, "twGestart = " + d + ", twGestopt = " + d);          // 7
    Allocation(104, 6);                                                     // 3
    Allocation(105, 3, "twGestart = " + d);                                 // unchanged copy: left alone
    Allocation(106, 1, "ToewijzingNummer = ''");                            // requested, never allocated: gone
    Allocation(107, 3, "ToewijzingNummer = '777'");                         // requested and since allocated: kept
    Allocation(108, 5, "twGestart = " + d);                                 // another client's row: untouched
    // Allocation 108 moves to client 2 while a line of client 1's request still points at it,
    // which proves that the undo checks the client as well as the line. The last line has Ind_Id
    // 0, so it points at no allocation and must not stop the deletion.
    CustomerExec("update indhistory set Client_Id = 2 where Ident = 108;"
                 "insert into verzoek (Ident, Client_Id, Verzoek, Status, Referentie) values (20, 1, 1, 3, '9_1');"
                 "insert into verzoektw (vz_Id, Ind_Id, Status) values (20, 101, 1), (20, 102, 1), (20, 103, 1),"
                 " (20, 104, 1), (20, 105, 0), (20, 106, 2), (20, 107, 2), (20, 108, 1), (20, 0, 2);");
    EXPECT_TRUE(window->Delete(1, 20));
    EXPECT_EQ(Alloc(101, "twStatus"), "4");
    EXPECT_EQ(Alloc(102, "twStatus"), "9");
    EXPECT_EQ(Alloc(103, "twStatus"), "7");
    EXPECT_EQ(Alloc(104, "twStatus"), "3");
    EXPECT_EQ(Alloc(105, "twStatus"), "3");
    // For a line with status 2 the allocation number decides: 106 has none and is deleted, 107 has
    // 777 and stays.
    EXPECT_EQ(Count("indhistory", "Ident = 106"), 0);
    EXPECT_EQ(Alloc(107, "twStatus"), "3");
    EXPECT_EQ(Alloc(108, "twStatus"), "5");
    EXPECT_EQ(Count("verzoek"), 0);
    EXPECT_EQ(Count("verzoektw"), 0);
}

// Edits in this window go straight to the database, so cancelling cannot simply drop them: the
// request has to be put back as it was, lines included.
TEST_F(VerzoekWindowTest, CancellingAnEditRestoresTheRequest) {
    // The references 5_1 and 6_1 identify the lines after the restore, when their Idents can no
    // longer be relied on.
    CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Status, Aangemaakt, Volwassen) values"
                 " (30, 1, 4, 0, 0, '2026-01-05', 1);"
                 "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, ProdCat, ProdCode, o_Ident, Volume, Eenheid,"
                 " Frequentie, Referentie) values (30, 2, '2031-01-01', '2031-06-30', '07', '07A02', 21, 4, 1, 2, '5_1'),"
                 " (30, 2, '2032-01-01', '2032-06-30', '02', '07B01', 22, 6, 2, 2, '6_1');");
    ui::ModalDriver driver;
    driver.ExpectForm<TFWMO_VOT_VOW>([&](TFWMO_VOT_VOW& f) {
        EXPECT_EQ(f.windowTitle(), "Verzoek om toewijzing (VOT): Jansen, van, Jan");
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 2);
        messages->Expect(ui::MessageKind::Confirmation, "Verwijder de geselecteerde toewijzing?", ui::mrYes);
        f.Toewijzingverwijderen1->trigger();
        // The line is gone from the table while the window is still open; the same goes for the
        // commissioner cleared below.
        EXPECT_EQ(Count("verzoektw", "vz_Id = 30"), 1);
        f.BClearOpdr1->click();
        EXPECT_EQ(Value("select Opdr_Id from verzoek where Ident = 30"), "0");
        messages->Expect(ui::MessageKind::Error, "Verzoek wijzigen annuleren?", ui::mrYes);
        drive::Click(f.BNOK);
    });
    window->Edit(30);
    EXPECT_EQ(Count("verzoek", "Ident = 30"), 0);
    const int vz = LastVerzoek();
    // The restored request is a new row with a new Ident, so an Ident kept from before the edit no
    // longer finds it.
    EXPECT_NE(vz, 30);
    // The creation date must be the original one and not today, and the commissioner is 4 again
    // after being cleared to 0.
    EXPECT_EQ(Value(QString("select concat(Client_Id, '|', Opdr_Id, '|', Aangemaakt, '|', Status) from verzoek where Ident = %1")
                        .arg(vz)),
              "1|4|2026-01-05|0");
    // Sorting inside group_concat keeps the result independent of the order in which the lines
    // were put back.
    EXPECT_EQ(Value(QString("select group_concat(Referentie order by Referentie) from verzoektw where vz_Id = %1").arg(vz)),
              "5_1,6_1");
    // Counts the whole table: the line left under request 30 must be gone too, or there would be
    // three.
    EXPECT_EQ(Count("verzoektw"), 2);
}

TEST_F(VerzoekWindowTest, ReadOnlyWithoutRightsOrAfterSubmission) {
    // Three requests that differ only in status: 31 is made (0), 33 approved (2) and 32 submitted
    // (3).
    CustomerExec("insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Status, Volwassen) values"
                 " (31, 1, 4, 0, 0, 1), (32, 1, 4, 0, 3, 1), (33, 1, 4, 0, 2, 1);");
    struct Case {
        const char* what;
        int vz;
        std::initializer_list<int> rights;
        bool editable, aangemaakt, akkoord, genereer;
    };
    // Status and rights both have to allow a control. Right 19 alone is enough to edit a made
    // request but not to approve it. BGenereer needs status 2 and right 21, as the two rows for
    // request 33 show, and status 3 locks everything even with all three rights.
    const Case cases[] = {
        {"made, every right", 31, {19, 20, 21}, true, true, true, false},
        {"made, right 19 only", 31, {19}, true, true, false, false},
        {"made, no right", 31, {}, false, false, false, false},
        {"approved, every right", 33, {19, 20, 21}, true, false, true, true},
        {"approved, without right 21", 33, {19, 20}, true, false, true, false},
        {"submitted", 32, {19, 20, 21}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fatal failure inside Rights would only leave that function; without this wrapper the
        // case would go on with the wrong rights.
        ASSERT_NO_FATAL_FAILURE(Rights(c.rights));
        ui::ModalDriver driver;
        driver.ExpectForm<TFWMO_VOT_VOW>([&](TFWMO_VOT_VOW& f) {
            EXPECT_EQ(f.PGewijzigd->isEnabled(), c.editable);
            EXPECT_EQ(f.PVOT->isEnabled(), c.editable);
            EXPECT_EQ(f.rbAangemaakt->isEnabled(), c.aangemaakt);
            EXPECT_EQ(f.rbAkkoord->isEnabled(), c.akkoord);
            EXPECT_EQ(f.BGenereer->isEnabled(), c.genereer);
            // Disabled in all cases: the submitted state is reached through BGenereer, not by
            // choosing this button.
            EXPECT_FALSE(f.rbIngediend->isEnabled());
            drive::CloseWindow(&f);
        });
        // A cancelled edit of a request before submission asks; after it nothing is asked.
        if (c.vz != 32) messages->Expect("Verzoek wijzigen annuleren?", ui::mrNo);
        window->Edit(c.vz);
    }
}

}  // namespace
