// The end-of-care page on MariaDB (ratings, marking the report ready once, the history line it
// may replace, the final-declaration reset) and the end-of-care report (its text and its filing
// as a PDF document on the sshd).
#include "indications/registration/tests/registration_fixture.h"

#include "indications/registration/fr_uitzorg.h"
#include "indications/registration/uitzorg_rep.h"
#include "documents/records/edit_sign.h"
#include "platform/ui/signature_pad.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace regtest;
using coretest::Count;

// Tests the end-of-care page and its report separately. The page tests click choices and compare
// what Stop wrote to the service row, the client history, the notes and the indication; the
// warning text below is matched literally to count how often the page complained. The report tests
// fill the row with SQL and need no page: Build yields a text dump to search, while Print runs
// through the questions and the preview. Answers and form handlers are queued before the call that
// opens a dialog, because a modal dialog blocks that call until it closes.
const QString kWarning = QStringLiteral("Waarschuwing: Bij Uit-zorg zijn niet alle keuze velden ingevuld!");

class UitzorgTest : public RegistrationTest {
protected:
    // Init fixes the product for the life of this page and Start takes only the client, so a test
    // that needs another product opens a new page.
    void Open(int product) {
        page = std::make_unique<TFrUitzorg>();
        page->Init(product);
        page->Start(1);
    }
    // Every choice made, so leaving gives no warning.
    void ChooseAll(int reason = 0) {
        // The first question goes first: its button 1 brings up the second question, while button
        // 0 would clear and hide it. Button 8 of the rating row is the rating 8, since index 0 is
        // "n.v.t.".
        page->rgDaginvulling1->Button(1)->click();
        page->rgDaginvulling2->Button(1)->click();
        page->rgCijfer->Button(8)->click();
        page->cbReden->setCurrentIndex(reason);
    }
    void TearDown() override {
        page.reset();
        RegistrationTest::TearDown();
    }
    std::unique_ptr<TFrUitzorg> page;
};

// A rating is stored one lower than shown: choosing 7 stores 6, and a stored 6 opens as 7.
// "n.v.t." sets only the UitzorgGeenCijfer flag and leaves the 6 in place, yet the page then shows
// index 0. Clearing the row stores -1 with the flag off.
TEST_F(UitzorgTest, RatingAndAnswersRoundTrip) {
    struct Case {
        const char* name;
        int choice;  // index of the rating row: 0 "n.v.t.", r the rating r; -1 none
        const char* stored;
        int shown;
    } cases[] = {
        {"rating 7", 7, "6|0", 7},
        {"n.v.t. keeps the number", 0, "6|1", 0},
        {"none", -1, "-1|0", -1},
    };
    CustomerExec("update zin set UitzorgCijfer = 6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0);
        if (c.choice < 0)
            page->SpeedButton2->click();
        else
            page->rgCijfer->Button(c.choice)->click();
        page->rgDaginvulling1->Button(0)->click();
        page->cbReden->setCurrentIndex(1);
        // The case without a rating raises the warning, so a standing answer is needed here to let
        // Stop finish.
        messages->AnswerAll(1);
        page->Stop();
        EXPECT_EQ(Row("zin", "UitzorgCijfer, UitzorgGeenCijfer"), c.stored);
        page->Start(1);
        EXPECT_EQ(page->rgCijfer->ItemIndex(), c.shown);
        EXPECT_EQ(page->rgDaginvulling1->ItemIndex(), 0);
        EXPECT_TRUE(page->PDaginvulling2->isHidden());
        EXPECT_EQ(page->cbReden->currentIndex(), 1);
        // This second Stop warns again when the rating is missing, so that one case accounts for
        // both warnings counted after the loop.
        page->Stop();
    }
    // Only the missing rating warned.
    EXPECT_EQ(messages->Texts().count(kWarning), 2);
}

// The page of a client who is not ending care is left without a word; once end of care is
// started (the service's flag, or anything filled in on the page), missing choices are told.
TEST_F(UitzorgTest, OnlyAStartedEndOfCareWarnsOfMissingChoices) {
    struct Case {
        const char* what;
        int flag;
        std::function<void(TFrUitzorg&)> act;
        bool warned;
    };
    const Case cases[] = {
        {"untouched, not ending care", 0, {}, false},
        {"untouched, end of care started", 1, {}, true},
        {"only a reason chosen", 0, [](TFrUitzorg& p) { p.cbReden->setCurrentIndex(0); }, true},
        {"only a summary typed", 0, [](TFrUitzorg& p) { ui::drive::Type(p.mSamenvatting, "Doelen behaald."); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The choices and the summary are put back to empty, because the earlier cases store a
        // reason and a summary in the same row.
        CustomerExec(QString("update zin set Uitzorg = %1, UitzorgIndex = -1, UitzorgPart = -1, UitzorgPart2 = -1, "
                             "UitzorgCijfer = -1, UitzorgGeenCijfer = 0, UitzorgSamenvatting = '' where Client_Id = 1")
                         .arg(c.flag));
        Open(0);
        page->show();
        if (c.act) c.act(*page);
        if (c.warned) messages->Expect(kWarning, ui::mrOk);
        page->Stop();
        // Nothing pending means that the expected warning was really shown; the count below also
        // catches one that was not expected.
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(messages->Texts().count(kWarning), c.warned ? 1 : 0);
        messages->Clear();
    }
}

// The second question is answered before the first goes back to no, so there is an answer to throw
// away. The -1 it leaves raises no warning, since a hidden question need not be answered.
TEST_F(UitzorgTest, AnsweringNoClearsTheSecondQuestion) {
    Open(0);
    page->rgDaginvulling1->Button(1)->click();
    EXPECT_FALSE(page->PDaginvulling2->isHidden());
    page->rgDaginvulling2->Button(1)->click();
    page->rgDaginvulling1->Button(0)->click();
    EXPECT_TRUE(page->PDaginvulling2->isHidden());
    EXPECT_EQ(page->rgDaginvulling2->ItemIndex(), -1);
    page->rgCijfer->Button(5)->click();
    page->cbReden->setCurrentIndex(0);
    page->Stop();
    EXPECT_EQ(Row("zin", "UitzorgPart, UitzorgPart2"), "0|-1");
    EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(UitzorgTest, MarkingReadyWritesHistoryAndNotificationOnce) {
    // The page replaces its own history line, and the extra line shares the client, date and
    // category with it. Only the description tells them apart, so a replacement that matched on
    // less would overwrite it. QString::arg fills both places marked %1 with the same date.
    CustomerExec(QString("update zin set UitzorgDate = '%1', UitzorgReden = 'Doelen bereikt', UitzorgSamenvatting = 'Samen!',"
                         " UitzorgAdvies = 'Blijf''s actief', UitzorgPartReden = 'Vrijwilligerswerk',"
                         " UitzorgPartReden2 = 'Behouden';"
                         // A line of the same day and service that is no end of care.
                         "insert into clienthistory (Client_Id, Datum, Omschrijving, Opmerking, Cat) values"
                         " (1, '%1', 'Aanvraaggegevens opgeslagen en gewist', 'Aanmelddatum: 01-03-2026.', 0)")
                     .arg(Iso(QDate::currentDate())));
    Open(0);
    ChooseAll();
    page->cbGereed->click();
    page->Stop();
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    EXPECT_EQ(Value("select Opmerking from clienthistory where Omschrijving like 'Aanvraag%'"), "Aanmelddatum: 01-03-2026.");
    EXPECT_EQ(Value("select Omschrijving from clienthistory where Omschrijving like 'Uit-Zorg%'"),
              "Uit-Zorg: WMO/JW-OZL-einde zorg melding aangezet.");
    // The remark shows the rating as chosen, 8, while the row below holds 7.
    EXPECT_EQ(Value("select Opmerking from clienthistory where Omschrijving like 'Uit-Zorg%'"),
              "Einde zorg vastgesteld voor " + today +
                  ".\r\rReden: \rLevering volgens plan beeindigd\r\rToelichting:\rDoelen bereikt\r\rSamenvatting:\rSamen!\r\r"
                  "Advies:\rBlijf's actief\r\rToelichting daginvulling/maatschappelijke deelname:\rVrijwilligerswerk\r\r"
                  "Toelichting behoud van daginvulling/maatschappelijke deelname:\rBehouden\r\r"
                  "Cijfer voor ondersteuning:8");
    // 11 is the Ident of the zin row, so the notification points to the service row and not to the
    // client.
    EXPECT_EQ(Value("select concat_ws('|', Cat, SourceId, Beschrijving) from notes"),
              "17|11|Uit-zorg: WMO/JW-OZL Uit-zorg melding voor client Jansen, van, Jan aangezet met ingang van " + today + ".");
    // UitzorgIndex holds the position in the reason list, here 0 for the first entry.
    EXPECT_EQ(Row("zin", "UitzorgGereed, UitzorgCijfer, UitzorgPart, UitzorgPart2, UitzorgIndex"), "1|7|1|1|0");

    // Leaving and returning writes nothing more.
    page->Start(1);
    EXPECT_TRUE(page->cbGereed->isChecked());
    page->Stop();
    EXPECT_EQ(Count("clienthistory"), 2);
    EXPECT_EQ(Count("notes"), 1);

    // After clearing everything, marking ready again writes both again (the line is replaced).
    page->Start(1);
    messages->Expect("Wil je alle uitzorggegevens wissen?", 6);
    page->BClearAll->click();
    EXPECT_FALSE(page->cbGereed->isChecked());
    EXPECT_EQ(page->rgCijfer->ItemIndex(), -1);
    ChooseAll(3);
    page->cbGereed->click();
    page->Stop();
    // The count stays at 2 because the new line takes the place of the old one beside the
    // unrelated registration line. Notifications are not replaced, so their count grows from 1 to
    // 2.
    EXPECT_EQ(Count("clienthistory"), 2);
    EXPECT_EQ(Count("notes"), 2);
    // Clearing also emptied the explanation, so its label stays in the remark with nothing under
    // it.
    EXPECT_TRUE(Value("select Opmerking from clienthistory where Omschrijving like 'Uit-Zorg%'").contains("\rToelichting:\r\r"));
    EXPECT_EQ(Row("zin", "UitzorgReden, UitzorgGereed, UitzorgIndex"), "|1|3");
}

TEST_F(UitzorgTest, JobCoachingWritesNoNotification) {
    Open(2);
    ChooseAll();
    page->cbGereed->click();
    page->Stop();
    EXPECT_EQ(Count("clienthistory", "Cat = 2 and Omschrijving = 'Uit-Zorg: JOB-einde zorg melding aangezet.'"), 1);
    EXPECT_EQ(Count("notes"), 0);
}

// The share drops from 40 to 0 only when all the conditions meet. The first four cases vary the
// reason for adults and youth; the last three keep a reason other than the plan and change one
// part of the indication each, and the 40 stays.
TEST_F(UitzorgTest, AReasonOtherThanThePlanResetsTheFinalDeclarationShare) {
    struct Case {
        const char* name;
        int volwassen;
        int reason;  // position in the page's list
        const char* indication;  // Eh, Frequentie, EindDecl_Id
        const char* perc;
    } cases[] = {
        {"WMO plan reason", 1, 0, "82, 6, 0", "40"},
        {"WMO other reason", 1, 1, "82, 6, 0", "0"},
        {"youth plan reason", 0, 0, "83, 6, 0", "40"},
        {"youth other reason", 0, 1, "83, 6, 0", "0"},
        {"time unit", 1, 1, "1, 6, 0", "40"},
        {"not per term", 1, 1, "82, 2, 0", "40"},
        {"finally declared", 1, 1, "82, 6, 9", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second placeholder takes a text such as "82, 6, 0" and so fills three columns at
        // once: Eh, Frequentie and EindDecl_Id.
        CustomerExec(QString("delete from indhistory; insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate,"
                             " Volwassen, twStatus, Eh, Frequentie, EindDecl_Id, EindDeclPerc) values"
                             " (70, 1, 0, '2026-01-01', '2026-12-31', %1, 3, %2, 40)")
                         .arg(c.volwassen)
                         .arg(QLatin1String(c.indication)));
        Open(0);
        EXPECT_EQ(page->Jeugd, c.volwassen == 0);
        // Youth and adults have separate lists with slightly different spelling, but the plan
        // reason comes first in both. That is why position 0 means the plan in each case of the
        // table.
        EXPECT_EQ(page->cbReden->itemText(0),
                  c.volwassen == 0 ? QStringLiteral("Levering is volgens plan beëindigd") : QStringLiteral("Levering volgens plan beeindigd"));
        ChooseAll(c.reason);
        page->Stop();
        EXPECT_EQ(Value("select EindDeclPerc from indhistory where Ident = 70"), c.perc);
    }
}

// Declining the question must leave the row untouched: the choices are on screen, yet both columns
// still hold -1 until Stop.
TEST_F(UitzorgTest, PrintingBeforeReadyAsksFirst) {
    Open(0);
    ChooseAll();
    messages->Expect("Uit-zorg is nog niet gereed. Toch de uit-zorg melding printen?", 7);
    page->BPrint->click();
    EXPECT_EQ(Row("zin", "UitzorgIndex, UitzorgCijfer"), "-1|-1");
    EXPECT_EQ(messages->Pending(), 0);
    page->Stop();
}

// --- the report ---------------------------------------------------------------------------------

class UitzorgRepTest : public RegistrationTest {
protected:
    // The rating caption is returned apart from the dump because a single digit proves little
    // there: the "7" also occurs in the client number 123456782.
    QString Dump(const QString& values, QString* rating = nullptr) {
        CustomerExec("update zin set " + values);
        TFClientUitzorgRep rep;
        EXPECT_TRUE(rep.Build(0, 1, false));
        if (rating) *rating = rep.QuickRep().ItemAs<report::Label>("QRCijfer").Caption();
        return rep.QuickRep().Generate()->TextDump();
    }
};

// The label adds one to the stored number, so 6 prints as "7" and a missing rating of -1 as "0".
// The "n.v.t." flag wins over a stored 6. A text of nothing but spaces counts as empty and hides
// its band.
TEST_F(UitzorgRepTest, TextShowsRatingAndOptionalBands) {
    struct Case {
        const char* name;
        const char* values;
        const char* rating;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"rating and both questions",
         "UitzorgCijfer = 6, UitzorgGeenCijfer = 0, UitzorgPart = 1, UitzorgPart2 = 0, UitzorgSamenvatting = 'Goed verlopen',"
         " UitzorgIndex = 1, UitzorgDate = '2026-03-31', UitzorgGeenCijferReden = 'Tevreden'",
         "7",
         {"Beoordelingscijfer voor de algehele ondersteuning die is ontvangen:", "7", "Samenvatting geleverde zorg",
          "Goed verlopen", "Heeft de ondersteuning geleid tot", "Geinitieerd door de gemeente", "31-03-2026",
          "Toelichting beoordelingscijfer", "Tevreden", "Uit-zorg melding Jansen, van, Jan", "123456782"},
         {"Advies:"}},
        {"n.v.t., first answer no, blank summary",
         "UitzorgCijfer = 6, UitzorgGeenCijfer = 1, UitzorgPart = 0, UitzorgSamenvatting = '   ', UitzorgAdvies = 'Rust',"
         " UitzorgGeenCijferReden = ' '",
         "n.v.t.",
         {"n.v.t.", "Nee", "Advies:", "Rust"},
         {"Heeft de ondersteuning geleid tot", "Samenvatting geleverde zorg", "Toelichting beoordelingscijfer"}},
        {"no rating, not answered", "UitzorgCijfer = -1, UitzorgGeenCijfer = 0, UitzorgPart = -1", "0",
         {"Niet ingevuld"}, {"n.v.t."}},
    };
    // Each case updates only the columns it names, so the others keep their values from the case
    // before. In the second case UitzorgPart2 is still 0, and its band disappears because the
    // first answer is now no.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString rating;
        const QString dump = Dump(QString::fromUtf8(c.values), &rating);
        EXPECT_EQ(rating, QString::fromLatin1(c.rating));
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString();
    }
}

// The slashes and the question mark become underscores while dots, comma and spaces stay, so the
// leading ".." is just part of a file name inside the work folder.
TEST_F(UitzorgRepTest, TheFileNameStaysInTheDocumentsFolder) {
    const QString name = TFClientUitzorgRep::PdfFileName("../Jansen/van?, J.");
    EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(WorkFolder()).absolutePath());
    EXPECT_EQ(QFileInfo(name).fileName(), ".._Jansen_van_, J. Uitzorgmelding.pdf");
}

TEST_F(UitzorgRepTest, StoredAsAClientDocumentOnlyAfterYes) {
    CustomerExec("update zin set UitzorgCijfer = 3, UitzorgDate = '2026-03-31'");
    // No comes before Yes, so the first round can expect empty tables and the second exactly one
    // document.
    for (const int answer : {7, 6}) {
        SCOPED_TRACE(answer);
        ui::ModalDriver driver;
        // Closing the preview with mrCancel does not skip the question about storing; that
        // question alone decides whether a document is made.
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) {
            EXPECT_GE(f.PageCount(), 1);
            f.SetModalResult(ui::mrCancel);
        });
        messages->Expect("Document voorzien van een digitale handtekening namens " + FSettings->BdrNaam() + "?", 7)
            .Expect("Document digitaal laten ondertekenen door de cliënt?", 7)
            .Expect("De Uitzorgmelding opslaan in orvat?", answer);
        TFClientUitzorgRep rep;
        rep.Print(0, 1, false);
        EXPECT_EQ(rep.TotalPages, 1);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("documenten"), answer == 6 ? 1 : 0);
        EXPECT_EQ(ServerFiles().size(), answer == 6 ? 1 : 0);
    }
    EXPECT_EQ(Value("select concat_ws('|', Client_Id, Cat) from documenten"), "1|4");
}

void Draw(TFEditSign& f) {
    // A mouse move carries NoButton as its own button and the held left button in the button
    // state, as Qt does for a real drag.
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    // The height zigzags between 20 and 129: x = 30 gives 20 + 210 % 110 = 120, and x = 45 gives
    // 115.
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(UitzorgRepTest, BothSidesSignTheSummary) {
    CustomerExec("insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Functie, Active) values (20, 'Vries', 'Els',"
                 " 'els', 0, 1); update zin set Verantw1_Id = 20, UitzorgCijfer = 3");
    ui::ModalDriver driver;
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        // The form proposes the client's name. Another name is typed over it so that the preview
        // can prove it prints the signer and not the client.
        EXPECT_EQ(f.eSignedBy->text(), "Jansen, van, Jan");
        f.eSignedBy->setText("Moeder Jansen");
        Draw(f);
        f.BOK->click();
    });
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) {
        const QString dump = f.Model().TextDump();
        EXPECT_TRUE(dump.contains("Moeder Jansen")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Datum: " + QDate::currentDate().toString("dd-MM-yyyy")));
        EXPECT_TRUE(dump.contains("van 1"));
        f.SetModalResult(ui::mrCancel);
    });
    messages->Expect("Document voorzien van een digitale handtekening namens " + FSettings->BdrNaam() + "?", 6)
        .Expect("Document digitaal laten ondertekenen door de cliënt?", 6)
        .Expect("De Uitzorgmelding opslaan in orvat?", 7);
    TFClientUitzorgRep rep;
    rep.Print(0, 1, false);
    EXPECT_TRUE(rep.mwSigned);
    EXPECT_TRUE(rep.Signed);
    EXPECT_FALSE(rep.ClientSign.isNull());
    EXPECT_FALSE(rep.QuickRep().ItemAs<report::Label>("QRMwNaam").Caption().isEmpty());
    // A bare "Naam:" would mean that the label was printed without the employee's name.
    EXPECT_NE(rep.QuickRep().ItemAs<report::Label>("QRMwNaam").Caption(), "Naam:");
    EXPECT_EQ(messages->Pending(), 0);
}

// No form handler is queued, since Print has to stop at the error message before any preview for
// the missing client 99.
TEST_F(UitzorgRepTest, AClientWithoutRowGivesTheError) {
    messages->Expect("Fout bij voorbereiding overzicht", 1);
    TFClientUitzorgRep rep;
    rep.Print(0, 99, false);
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
