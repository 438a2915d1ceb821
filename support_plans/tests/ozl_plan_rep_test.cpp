// The printed OZL plans on MariaDB and the loopback sshd: each mode's sections through the text
// dump, the signature block over NoSign, the organisation's and the client's signature, the
// completeness rule, the newest evaluation, the extended plan's cover and page numbers, and
// storing the printed plan as a client document (and what happens when that fails).
#include "indications/registration/tests/registration_fixture.h"

#include "core/ui/fr_search.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/report/composite_report.h"
#include "platform/report/items.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/recycle_bin.h"
#include "platform/office/tests/docx_reader.h"
#include "platform/sys/documents.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/mail_compose.h"
#include "support_plans/fr_ozl_ondersteuning.h"
#include "support_plans/onderst_behoefte.h"
#include "tasks/dossier_taak_afh.h"
#include "tests/support/mime_reader.h"
#include "support_plans/ozl_pp_basis_rep.h"
#include "support_plans/ozl_pp_ext_rep.h"
#include "support_plans/plan_records.h"
#include "documents/mail/tests/test_mail.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ozlreptest {

using coretest::Count;
using Mode = TFOZL_PP_Basis_Rep::TMode;

// The seeded goals are dated around this day. 'Nieuwe baan' starts on it and prints as Nieuw,
// 'Later beginnen' starts on 2026-06-01 and prints as Nog beginnen, and 'Oud doel' lapsed on
// 2026-03-01. Moving the day changes those expectations, as well as the date at the top of the
// agreements and goals reports.
const QDate kToday(2026, 5, 4);

// A drawn signature large enough to be taken for one (small blobs count as none).
QByteArray SignaturePng(int seed) {
    // Sixty random lines compress badly, which keeps the PNG well above the size of a blank
    // picture. A plain white image of these measures could shrink to a blob that is not taken for
    // a signature.
    QImage image(240, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // A fixed seed gives the same drawing on every run, and seeding by employee key gives the two
    // employees different drawings.
    QRandomGenerator gen(seed);
    for (int i = 0; i < 60; ++i)
        p.drawLine(gen.bounded(240), gen.bounded(90), gen.bounded(240), gen.bounded(90));
    // The painter has to let go of the image before it is saved; the local p would otherwise stay
    // active on it until the function returns.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Shared ground for the report cases and, through PlanPagesTest, for the cases on the plan frame:
// a fixed day, one fully seeded client and helpers that turn a report or a stored file into text
// to search.
class PlanRepTest : public regtest::RegistrationTest {
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before the database is touched.
    void SetUp() override {
        RegistrationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TFPlanRecords::SetToday(kToday);
        Seed();
    }
    // The plan of client 1 in OZL, as the plan frame leaves it; again for every case that changes it.
    void Seed() {
        // The deletes come first because the inserts use fixed keys and would collide on a second
        // run. The evaluations are laid out to test the choice of the newest: 4 has the latest
        // date but is deleted, 2 and 3 share 2026-04-20, so 3 wins on its key. Among the tasks of
        // Cat 2 just the one of 2026-09-01 is both open and active, which makes it the next
        // evaluation date; the one of 2026-07-01 is earlier but inactive.
        CustomerExec(
            "delete from documenten; delete from syslog; delete from medewerkers where Ident in (20, 21);"
            "delete from persoonlijkplan; delete from hoofddoelen; delete from doel; delete from afspraken;"
            " delete from eval; delete from enum_leefgebieden; delete from dossier_taken; delete from medewerkersign;"
            " delete from enum_ob; delete from persoonlijkplan_ob;"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'),"
            " (11, 11, 'Daginvulling/ Maatschappelijke deelname'), (12, 12, 'Overige');"
            "update clienten set k_Datum = '2026-02-01', Voornamen = 'Jan Pieter', Straatnaam = 'Dorpsstraat',"
            " HuisNr = '4', PostCode = '3811 AB', Woonplaats = 'Amersfoort', SoortInkomen = '---',"
            " SoortInkomen2 = 'Bijstand', Schulden = 1, StadsBankIndex = 6, BewindvoerderIndex = 2,"
            " SchuldenOms = 'Twee leningen', Email = 'jan@orvat.test' where Ident = 1;"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Functie, Active) values"
            " (20, 'Vries', 'Els', 'els', 0, 1), (21, 'Bos', 'Kees', 'kees', 0, 1);"
            "update zin set Verantw1_Id = 20, Verantw5_Id = 21, amInPP = 1, amNote = 'Via de huisarts',"
            " amJeugd = 1, JeugdWerk = 5 where Client_Id = 1;"
            "insert into persoonlijkplan (Ident, Client_Id, Product, Datum, NoHulp, cp2_Naam, cp2_Organisatie,"
            " NoDiagnose, Onderzoeker, Diagnose, Med, HuidigeSituatie, BioSchets, VerwachtBudget, WetVoorzieningen,"
            " Begeleiding) values (50, 1, 0, '2026-04-01', 0, 'Wijkteam Noord', 'Gemeente', 0, 'Dr. Smit', 'ADHD', 1,"
            " 'Woont alleen', '   ', '6 uur', 'Wmo', 'Wekelijks');"
            "insert into afspraken (Client_Id, Product, Source_Id, Item, Actie, ResStand, ResDoen, PercGereed) values"
            " (1, 0, 0, 'Zelf de post openen', 'Samen oefenen', 'Gaat beter', 'Doorgaan', 50);"
            "insert into hoofddoelen (Ident, Client_Id, Product, LG_Id, HuidigeSituatie, Activiteiten, Evaluatie) values"
            " (101, 1, 0, 1, 'Schulden', 'Budget maken', 'Stabiel'), (111, 1, 0, 11, 'Thuis', 'Werk zoeken', ''),"
            " (112, 1, 0, 12, '', '', '');"
            "insert into doel (HD_Id, Client_Id, Product, Doel, StartDate, VervalDate, Evaluatie) values"
            " (101, 1, 0, 'Schulden op orde', '2026-01-01', '2026-12-31', 'Op schema'),"
            " (101, 1, 0, 'Nieuwe baan', '2026-05-04', '2026-12-31', ''),"
            " (101, 1, 0, 'Oud doel', '2025-01-01', '2026-03-01', ''),"
            " (101, 1, 0, 'Later beginnen', '2026-06-01', '2026-12-31', ''),"
            " (111, 1, 0, 'Vrijwilligerswerk', '2026-01-01', '2026-12-31', ''),"
            " (112, 1, 0, 'Overige', '2026-01-01', '2100-01-01', '');"
            "insert into eval (Ident, Client_Id, Product, Datum, HulpStand, Deleted, MedGebruik, Voortzetting,"
            " ToelichtingOB) values (1, 1, 0, '2026-03-01', 'Oude stand', 0, '', '', ''),"
            " (2, 1, 0, '2026-04-20', 'Tweede stand', 0, '', '', ''),"
            " (3, 1, 0, '2026-04-20', 'Nieuwste stand', 0, 'Trouw', 'Ja', 'Meer uren'),"
            " (4, 1, 0, '2026-05-01', 'Verwijderd', 1, '', '', '');"
            "insert into dossier_taken (Client_Id, Product, Cat, Datum, Gereed, GereedDatum, Active) values"
            " (1, 0, 2, '2026-09-01', 0, '2000-01-01', 1), (1, 0, 2, '2026-07-01', 0, '2000-01-01', 0),"
            " (1, 0, 2, '2026-02-10', 1, '2026-02-15', 1), (1, 0, 1, '2026-04-01', 1, '2026-04-01', 1);");
        // Employees 20 and 21 are the ones entered for the client in zin as Verantw1_Id and
        // Verantw5_Id, so both can appear in the signature block.
        for (int medw : {20, 21}) {
            db::Query q(&FData->DBConnection);
            // The picture is binary, so it goes in as a bound parameter instead of as part of the
            // SQL text.
            FData->WriteQuery(QStringLiteral("insert into medewerkersign (Medw_Id, HandTekening) values (:M, :H)"),
                              {{QStringLiteral("M"), medw}, {QStringLiteral("H"), SignaturePng(medw)}});
        }
    }
    void TearDown() override {
        // The fixed day is held outside the fixture object and would otherwise carry over into the
        // next test.
        TFPlanRecords::SetToday(QDate());
        // This form hangs from a global pointer. Deleting it is harmless when it was never made,
        // and clearing the pointer keeps a later test from using a destroyed form.
        delete FOnderstBehoefte;
        FOnderstBehoefte = nullptr;
        RegistrationTest::TearDown();
    }

    // The document is generated again on every call, so the text also shows what was set after
    // Build, such as the result of FillSignatures.
    static QString Dump(TFOZLPlanRep& rep) { return rep.Document().Generate()->TextDump(); }
    // A picture has no text of its own; the dump marks it as [image], and counting the marks tells
    // how many signatures were printed.
    static int Images(const QString& dump) { return dump.count(QStringLiteral("[image]")); }
    // A stored document's file, fetched back from the sshd.
    QString Fetch(const QString& bestand) {
        // Just the last part of the name is kept, so the file lands directly in the scratch folder
        // even when bestand contains a path.
        const QString local = QDir(scratch_.path()).filePath(QFileInfo(bestand).fileName());
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failed download the path is still returned, and the checks on the content then fail too.
        EXPECT_FALSE(FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, local, true).isEmpty());
        return local;
    }
    static QString PdfText(const QString& file) {
        QProcess p;
        // The last argument, a dash, makes pdftotext write to standard output, so no text file has
        // to be cleaned up.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // A tool that does not start, or is not done within 30 seconds, gives an empty text. The
        // contains checks of the callers then fail instead of the test hanging.
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Every test gets its own fixture object and so its own folder, which is removed with its
    // files when the fixture is destroyed.
    QTemporaryDir scratch_;
};

// --- sections per mode --------------------------------------------------------------------------

TEST_F(PlanRepTest, EachModePrintsItsSections) {
    // The texts are matched against the dump, in which a bar separates the cells of a row: "Naam:
    // | Jan van Jansen" is a label with its value. The absent texts matter as much as the present
    // ones, because they tell the modes apart. 'Oud doel', for instance, is left out of the plan
    // of 2026-04-01 but appears as Vervallen in the evaluation, and the biography is missing from
    // the plan because the seed holds nothing but spaces there.
    struct Case {
        Mode mode;
        const char* name;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {Mode::PPKort,
         "basis plan",
         {"Ondersteuningsplan (basis) Jan van Jansen", "Datum opgesteld: 01-04-2026", "Naam: | Jan van Jansen",
          "BSN: | 123456782", "Volgende evaluatie: | 01-09-2026", "Kind-check: | Gedaan op 01-02-2026, zie dossier.",
          "Instantie / Contactpersoon: | Wijkteam Noord", "Diagnose gegevens 1:", "Datum onderzoek: | Nog onbekend",
          "Medicatie: | Ja, zie dossier voor BEM", "Reden van aanmelden", "Via de huisarts", "Woont alleen",
          "Resultaatafspraak: Zelf de post openen", "Ondersteuningsbehoefte: Wat gaan we doen?", "Samen oefenen",
          "- Schulden op orde (Actief)", "- Nieuwe baan (Nieuw)", "- Later beginnen (Nog beginnen)",
          "Van welke wettelijke voorzieningen maakt de client reeds gebruik?", "Bijzonderheden/afspraken",
          "Tekenen voor gezien en akkoord", "specialistisch behandelaar", "Pagina 1", "Blz.: 1"},
         {"Biografische schets", "Oud doel", "Huidige stand van zaken resultaat", "Nieuwe doelen:", "Doelen: | Overige",
          "Verwachte uren per week:", "Evaluatie hulpverlening", "Nieuwste stand"}},
        {Mode::Eval,
         "extended evaluation, the newest by date then key",
         {"Evaluatie Jan van Jansen", "Datum opgesteld: 20-04-2026", "Kind-check:", "Nieuwste stand",
          "Huidige stand van zaken resultaat", "Gaat beter", "Resultaat voortgang: 50%", "0% | 100%",
          "Wat gaan we de komende periode doen?", "Doorgaan", "Nieuwe doelen:", "- Nieuwe baan (Nieuw)",
          "- Oud doel (Vervallen)", "Evaluatie doel: Schulden op orde", "Evaluatie algemeen:", "Stabiel",
          "Evaluatie medicatiegebruik", "Toelichting op gewijzigde ondersteuningsbehoefte:",
          "Voortzetting van de huidige ondersteuning gewenst?", "Tekenen voor gezien en akkoord"},
         {"Oude stand", "Tweede stand", "Verwijderd", "Later beginnen", "Reden van aanmelden",
          "Van welke wettelijke voorzieningen", "Ondersteuningsbehoefte: Wat gaan we doen?"}},
        {Mode::EvalKort,
         "basis evaluation",
         {"Evaluatie Jan van Jansen", "Algemene gegevens", "Resultaat voortgang: 50%", "Nieuwe doelen:",
          "Toelichting op gewijzigde ondersteuningsbehoefte:", "Tekenen voor gezien en akkoord"},
         {"Kind-check:", "Nieuwste stand", "Voortzetting", "Medicatie:", "Diagnose gegevens", "Woont alleen"}},
        {Mode::EvalRes,
         "evaluation of the agreements",
         {"Evaluatie resultaatafspraken Jan van Jansen", "Resultaat voortgang: 50%", "Ondersteuningsbehoefte: Wat gaan we doen?"},
         {"Algemene gegevens", "Financiën", "Tekenen voor gezien", "Nieuwe doelen:", "specialistisch"}},
        {Mode::Resultaten,
         "agreements",
         {"Resultaatafspraken Jan van Jansen", "Datum opgesteld: 04-05-2026", "Resultaatafspraak: Zelf de post openen",
          "Ondersteuningsbehoefte: Wat gaan we doen?"},
         {"Resultaat voortgang", "Financiën", "Algemene gegevens", "Tekenen voor gezien"}},
        {Mode::Doelen,
         "goals",
         {"Doelen Jan van Jansen", "Datum opgesteld: 04-05-2026", "Doelen: | Financiën", "Nieuwe doelen:",
          "- Schulden op orde (Actief)", "Ondersteuningsbehoefte (Wat gaan we doen?/Activiteiten):", "Budget maken"},
         {"Evaluatie doel:", "Later beginnen", "Tekenen voor gezien", "Algemene gegevens"}},
    };
    for (const Case& c : cases) {
        // The case name is added to every failure below, which the shared assertion lines could
        // not tell apart by themselves.
        SCOPED_TRACE(c.name);
        TFOZL_PP_Basis_Rep rep;
        // Without a built report the checks below mean nothing, so a failure here ends the whole
        // test and the remaining modes are not tried.
        ASSERT_TRUE(rep.Build(c.mode, 1, 0, false));
        const QString dump = Dump(rep);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        // Dump has just generated the document, so Model holds its pages and the count worked out
        // by Build can be compared with the real one.
        EXPECT_EQ(rep.TotalPages, rep.Document().Model()->PageCount());
        // The line breaks on both sides make the number match as a whole line: with one page, "van
        // 1" must not be satisfied by a line "van 12".
        EXPECT_TRUE(dump.contains(QString("\nvan %1\n").arg(rep.TotalPages)));
    }
}

TEST_F(PlanRepTest, WithoutAgreementsTheReportsSayTheyAreNotKnownYet) {
    // The seed has a single agreement, so this leaves the client with none.
    CustomerExec("delete from afspraken");
    // These are three modes that print the agreements as a section of their own, so each has to
    // show the replacement text there.
    for (Mode m : {Mode::PPKort, Mode::EvalRes, Mode::Resultaten}) {
        TFOZL_PP_Basis_Rep rep;
        ASSERT_TRUE(rep.Build(m, 1, 0, false));
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains("Resultaatafspraken: | De resultaatafspraken zijn nog niet bekend.")) << dump.toStdString();
        // The singular with its colon is the heading of one agreement. It is not contained in the
        // plural label checked above, so that line cannot trip this check.
        EXPECT_FALSE(dump.contains("Resultaatafspraak: "));
    }
}

TEST_F(PlanRepTest, TheExtendedPlanPrintsThePersonalDataAfterItsCover) {
    TFOZL_PP_Ext_Rep rep;
    ASSERT_TRUE(rep.Build(1, 0, false));
    // One generated model serves both the checks per page and the search through the full text, so
    // they look at the same layout.
    const auto model = rep.Document().Generate();
    // Page index 1 is read below, so fewer than two pages has to stop the test here.
    ASSERT_GE(model->PageCount(), 2);
    EXPECT_EQ(rep.TotalPages, model->PageCount());
    // Pages are indexed from 0, while the printed numbers count from 1. The cover is index 0 and
    // shows no number, but it does count: the page after it, index 1, prints as "Pagina 2", and
    // the total after "van" includes the cover as well.
    const QString cover = model->PageLines(0).join('\n');
    EXPECT_TRUE(cover.contains("Ondersteuningsplan (uitgebreid)"));
    EXPECT_TRUE(cover.contains("Jan van Jansen"));
    EXPECT_FALSE(cover.contains("Pagina"));
    EXPECT_FALSE(cover.contains("Blz.:"));
    const QString first = model->PageLines(1).join('\n');
    EXPECT_TRUE(first.contains("Ondersteuningsplan (uitgebreid) Jan van Jansen"));
    EXPECT_TRUE(first.contains("Pagina 2")) << first.toStdString();
    EXPECT_TRUE(first.contains(QString("van %1").arg(model->PageCount())));
    EXPECT_TRUE(first.contains("Datum opgesteld: 01-04-2026"));
    const QString dump = model->TextDump();
    // Several of these values are derived from the seed. Street, number, postcode and town are
    // joined into one address, BewindvoerderIndex 2 prints as "Gerechtelijk bewind", and
    // StadsBankIndex 6 prints as "---" with its label kept.
    for (const char* s : {"Voornaam: | Jan Pieter", "Adres en postcode/woonplaats: | Dorpsstraat 4 3811 AB Amersfoort",
                          "Soort inkomen 2: | Bijstand", "Stadsbank betrokken: | ---", "Externe bewindvoerder: | Gerechtelijk bewind",
                          "Schulden informatie: | Twee leningen", "Diagnosegegevens 1", "Medicatie gebruik: | Ja, zie dossier voor BEM.",
                          "- Zelf de post openen", "Wat gaan we doen?", "Huidige situatie: | Schulden", "Doelen: ",
                          "Vrijwilligerswerk", "specialistisch behandelaar"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(s))) << s << "\n" << dump.toStdString();
    // The first income is seeded as "---" and its line is dropped altogether, whereas the second,
    // 'Bijstand', is printed.
    EXPECT_FALSE(dump.contains("Soort inkomen 1:"));
    EXPECT_FALSE(dump.contains("Oud doel"));  // lapsed before the plan date
}

// --- the signature block ----------------------------------------------------------------------------

TEST_F(PlanRepTest, SignaturesFollowNoSignTheOrganisationAndTheClient) {
    // The three flags decide the block together: noSign removes it whatever the others say,
    // mwSigned fills in the organisation's side and signed_ the client's. The trailing underscore
    // is there because signed is a C++ keyword.
    struct Case {
        bool noSign, mwSigned, signed_;
    };
    // Three flags give eight combinations and all of them are listed. With the two reports that
    // makes sixteen rounds.
    const Case cases[] = {{false, false, false}, {false, true, false}, {false, false, true}, {false, true, true},
                          {true, false, false},  {true, true, false},  {true, false, true},  {true, true, true}};
    // The client's signature is handed to the report as an image in memory, unlike those of the
    // employees, which come from the database.
    QImage drawn(200, 80, QImage::Format_RGB32);
    drawn.fill(Qt::darkBlue);
    for (int ext = 0; ext < 2; ++ext)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (ext ? "extended" : "basis") << " NoSign " << c.noSign << " MwSigned "
                                            << c.mwSigned << " Signed " << c.signed_);
            // Build takes different arguments in the two reports, so it is called on the concrete
            // type. From there on the pointer to the base is enough, since the signature fields
            // and FillSignatures are reached through it for both.
            std::unique_ptr<TFOZLPlanRep> rep;
            if (ext) {
                auto r = std::make_unique<TFOZL_PP_Ext_Rep>();
                ASSERT_TRUE(r->Build(1, 0, c.noSign));
                rep = std::move(r);
            } else {
                auto r = std::make_unique<TFOZL_PP_Basis_Rep>();
                ASSERT_TRUE(r->Build(Mode::PPKort, 1, 0, c.noSign));
                rep = std::move(r);
            }
            // The order counts: Build first, then the flags, name and image, then FillSignatures
            // to carry them into the report, and only then the dump. Flags set after
            // FillSignatures would not be in the text.
            rep->MwSigned = c.mwSigned;
            rep->Signed = c.signed_;
            rep->SignedBy = "Moeder Jansen";
            rep->ClientSign = drawn;
            rep->FillSignatures();
            const QString dump = Dump(*rep);
            // Every expectation below is combined with this value. Without NoSign and with both
            // flags set, three images are expected: two from the employees and one from the
            // client. With NoSign the same flags give none.
            const bool block = !c.noSign;
            EXPECT_EQ(dump.contains("Tekenen voor gezien en akkoord"), block);
            EXPECT_EQ(dump.contains("Els Vries"), block && c.mwSigned);
            // With two spaces after the colon this is the empty name line, still to be filled in
            // by hand. The client's own "Naam: | Jan van Jansen" has one space and does not match.
            EXPECT_EQ(dump.contains("Naam:  | "), block && !c.mwSigned) << dump.toStdString();
            EXPECT_EQ(dump.contains("Kees Bos"), block && c.mwSigned);
            EXPECT_EQ(dump.contains("(regievoerder)"), block && c.mwSigned);
            EXPECT_EQ(dump.contains("Moeder Jansen"), block && c.signed_);
            // The client's date of signing is the fixed day, not the plan date of 2026-04-01, and
            // it appears only along with the client's signature.
            EXPECT_EQ(dump.contains("Datum: " + kToday.toString("dd-MM-yyyy")), block && c.signed_);
            // Both employees' stored signatures only for a user who signed for the organisation.
            EXPECT_EQ(Images(dump), block ? (c.mwSigned ? 2 : 0) + (c.signed_ ? 1 : 0) : 0);
            // The youth-care text prints without the signatures too.
            EXPECT_TRUE(dump.contains("specialistisch behandelaar"));
        }
}

// --- completeness, "Overige" and life area 11 ------------------------------------------------------

TEST_F(PlanRepTest, CompletenessAndTheOverigeLifeArea) {
    // Each case changes the seed with one statement and states the verdict and the texts for both
    // reports; an empty statement leaves the seed as it is. Life area 112 carries a goal that is
    // itself called 'Overige', with no situation and no activities, and that goal alone does not
    // get the area printed.
    struct Case {
        const char* name;
        const char* sql;
        bool complete;
        QStringList present, absent;          // basis plan
        QStringList extPresent, extAbsent;    // extended plan
    } cases[] = {
        {"as seeded", "", true, {}, {"Doelen: | Overige"}, {}, {"Overige"}},
        {"life area 11 without goals", "delete from doel where HD_Id = 111", false, {}, {"Vrijwilligerswerk"}, {}, {}},
        {"no expected hours", "update persoonlijkplan set VerwachtBudget = ''", false, {}, {}, {}, {}},
        {"Overige with activities", "update hoofddoelen set Activiteiten = 'Sporten' where Ident = 112", true,
         {"Doelen: | Overige", "Sporten"}, {},
         // Without a situation the extended plan prints the heading and nothing of its goals or activities.
         {"Overige", "Huidige situatie:"}, {"Sporten"}},
        {"Overige with a situation", "update hoofddoelen set HuidigeSituatie = 'Hobby', Activiteiten = 'Sporten' where Ident = 112",
         true, {}, {}, {"Huidige situatie: | Hobby", "Sporten"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change or delete different rows, so each has to begin from the full seed and
        // not from what the previous one left behind.
        Seed();
        // This looks at the first character, so the empty string of the first case sends no
        // statement to the database.
        if (*c.sql) CustomerExec(c.sql);
        TFOZL_PP_Basis_Rep basis;
        ASSERT_TRUE(basis.Build(Mode::PPKort, 1, 0, false));
        // Two things are needed for completeness: a goal in life area 11 and the expected hours.
        // Deleting the goals of HD_Id 111 breaks the first, an empty VerwachtBudget the second,
        // and either is enough for false. The cases on Overige touch neither and stay complete.
        EXPECT_EQ(basis.Complete(), c.complete);
        const QString dump = Dump(basis);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString();
        // The extended plan is built from the same rows and must reach the same verdict, even
        // though it prints the Overige area by a rule of its own.
        TFOZL_PP_Ext_Rep ext;
        ASSERT_TRUE(ext.Build(1, 0, false));
        EXPECT_EQ(ext.Complete(), c.complete);
        const QString extDump = Dump(ext);
        for (const QString& s : c.extPresent) EXPECT_TRUE(extDump.contains(s)) << s.toStdString() << "\n" << extDump.toStdString();
        for (const QString& s : c.extAbsent) EXPECT_FALSE(extDump.contains(s)) << s.toStdString();
    }
}

TEST_F(PlanRepTest, DecliningTheCompletenessQuestionShowsAndStoresNothing) {
    // One missing item is enough for the question; the goal in life area 11 is still there.
    CustomerExec("update persoonlijkplan set VerwachtBudget = ''");
    const QString question = QString::fromUtf8(
        "Rapport is niet compleet omdat er geen doelen gedefinieerd zijn bij leefgebied \"Daginvulling/ Maatschappelijke "
        "deelname\" of \"Verwachte uren per week\" niet volledig zijn ingevuld. Het rapport toch printen?");
    ui::ModalDriver driver;  // a preview would be an unexpected window
    // The second argument is the answer the test gives: 7 declines, while 6 is used in the storing
    // cases to agree. Each question is queued before the call that asks it.
    messages->Expect(question, 7);
    TFOZL_PP_Basis_Rep basis;
    basis.PrintPPShort(1, 0, false);
    messages->Expect(question, 7);
    TFOZL_PP_Ext_Rep ext;
    ext.Print(1, 0, false);
    // The evaluation asks the same question with another subject. The replacements work on a copy
    // because replace changes the string in place, and they turn "Rapport is niet compleet" into
    // "De evaluatie is niet compleet" and "Het rapport toch printen?" into "De evaluatie toch
    // printen?".
    messages->Expect(QString(question).replace("Rapport is", "De evaluatie is").replace("Het rapport", "De evaluatie"), 7);
    TFOZL_PP_Basis_Rep eval;
    eval.PrintEval(1, 0, false);
    // Nothing shown and nothing pending together prove the order: all three questions were asked,
    // and no preview opened after the refusal.
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(PlanRepTest, AnEvaluationReportWithoutEvaluationWarnsAndShowsNothing) {
    // Deleted evaluations do not count, so marking them all has the same effect as having none.
    CustomerExec("update eval set Deleted = 1");
    ui::ModalDriver driver;
    for (auto print : {&TFOZL_PP_Basis_Rep::PrintEvalRes}) {
        messages->Expect("Er is geen evaluatie aanwezig.", 1);
        TFOZL_PP_Basis_Rep rep;
        (rep.*print)(1, 0);
    }
    // PrintEval takes the NoSign argument as a third parameter and so does not fit the member
    // pointer in the loop.
    messages->Expect("Er is geen evaluatie aanwezig.", 1);
    TFOZL_PP_Basis_Rep rep;
    rep.PrintEval(1, 0, false);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(PlanRepTest, TheProgressBarFillsItsShareOfTheOutline) {
    // The full outline is 600 wide, so each percent takes 6: 33 gives 33 * 6 = 198 and 50 gives
    // 300.
    EXPECT_EQ(TFOZLPlanRep::ProgressWidth(50), 300);
    EXPECT_EQ(TFOZLPlanRep::ProgressWidth(0), 0);
    EXPECT_EQ(TFOZLPlanRep::ProgressWidth(33), 198);
    EXPECT_EQ(TFOZLPlanRep::ProgressWidth(100), 600);
}

// --- storing ----------------------------------------------------------------------------------------

TEST_F(PlanRepTest, ThePlanSignedAtThePreviewIsStoredAsThatPdf) {
    // The text is copied while the preview is open, because the form and its model need not
    // outlive the handler.
    QString previewed;
    ui::ModalDriver driver;
    // Closing the preview with mrCancel does not stop the storing; the question whether to store
    // still follows.
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        previewed = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // The answers sign for the organisation, leave out the client and agree to store. The signing
    // comes before the preview, as the check on the previewed text below shows.
    messages->Expect("Document voorzien van een digitale handtekening namens " + FSettings->BdrNaam() + "?", 6)
        .Expect(QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?"), 7)
        .Expect("Het Ondersteuningsplan (basis) opslaan in orvat?", 6);
    TFOZL_PP_Basis_Rep rep;
    rep.PrintPPShort(1, 0, false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(previewed.contains("Els Vries")) << previewed.toStdString();
    // The key is used in all the queries below, and 0 means nothing was stored, so the test ends
    // here in that case.
    ASSERT_NE(rep.StoredIdent, 0);
    // The document is filed under client 1 in Cat 4. Its Medw_Id is 7 and not 20 or 21, although
    // those two are the employees whose signatures it carries.
    EXPECT_EQ(Value(QString("select concat_ws('|', Client_Id, Cat, Detail, Source, Medw_Id, Deleted) from documenten where "
                            "Ident = %1").arg(rep.StoredIdent)),
              "1|4|0|0|7|0");
    // The name is made up of the client's name with the surname first, the title of the report and
    // the date of the plan record, 2026-04-01, rather than the day of printing.
    EXPECT_EQ(Value(QString("select DocName from documenten where Ident = %1").arg(rep.StoredIdent)),
              "Jansen, van, J. Ondersteuningsplan(basis) 01-04-2026.pdf");
    // Exactly one file on the server shows that the record and its file were made together,
    // without a leftover copy.
    ASSERT_EQ(ServerFiles().size(), 1);
    // The file is fetched back and read as a PDF, so the names are proven to be in what was stored
    // and not just in the preview.
    const QString text = PdfText(Fetch(Value(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent))));
    EXPECT_TRUE(text.contains("Ondersteuningsplan (basis) Jan van Jansen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Els Vries"));
    EXPECT_TRUE(text.contains("Kees Bos"));
}

TEST_F(PlanRepTest, AStoredEvaluationOffersThePlanAndTheExtendedPlanStoresItsCover) {
    ui::ModalDriver driver;
    // Three previews follow one another: the evaluation, the basis plan generated after it, and
    // the extended plan printed separately.
    for (int i = 0; i < 3; ++i)
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    const QString sign = "Document voorzien van een digitale handtekening namens " + FSettings->BdrNaam() + "?";
    const QString client = QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?");
    // Storing the evaluation leads to the offer to make the plan as well. Agreeing starts that
    // plan's own round of signing questions, so the same two texts are expected twice. The plan
    // itself is then not stored.
    messages->Expect(sign, 7).Expect(client, 7).Expect("Het evaluatierapport opslaan in orvat?", 6)
        .Expect("Naar aanleiding van dit evaluatierapport ook het bijbehorende ondersteuningsplan genereren?", 6)
        .Expect(sign, 7).Expect(client, 7).Expect("Het Ondersteuningsplan (basis) opslaan in orvat?", 7);
    TFOZL_PP_Basis_Rep eval;
    eval.PrintEvalShort(1, 0, false);
    // These are queued after the first print has finished; the extended plan goes through the same
    // round with its own title in the last question.
    messages->Expect(sign, 7).Expect(client, 7).Expect("Het ondersteuningsplan (uitgebreid) opslaan in orvat?", 6);
    TFOZL_PP_Ext_Rep ext;
    ext.Print(1, 0, false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 3);
    // Two documents remain out of three previews, because the basis plan was declined. The
    // evaluation is in Cat 13 and carries the date of the newest evaluation; the name of the
    // extended plan has no date.
    EXPECT_EQ(Value("select group_concat(concat_ws('|', Cat, DocName) order by Ident separator ' / ') from documenten"),
              "13|Jansen, van, J. Evaluatie 20-04-2026.pdf / 4|Jansen, van, J. Ondersteuningsplan(uitgebreid).pdf");
    EXPECT_EQ(ServerFiles().size(), 2);
    // Cat 4 gives a single row here, the extended plan, since the basis plan of the same category
    // was not stored.
    const QString text = PdfText(Fetch(Value("select Bestand from documenten where Cat = 4")));
    EXPECT_TRUE(text.contains("Ondersteuningsplan (uitgebreid)"));
    EXPECT_TRUE(text.contains("Pagina 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Voornaam:"));
}

TEST_F(PlanRepTest, AFailedExportOrUploadIsShownAndLoggedAndLeavesNoDocument) {
    // breakIt spoils one step before the print, shown lists the messages that must follow the
    // storing question, and logged is the entry that names the step that failed.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QList<QPair<QString, int>> shown;  // the messages with the answers given
        QString logged;
    } cases[] = {
        {"the PDF cannot be written",
         [this] {
             // A file where the documents folder should be: nothing can be written below it.
             QFile blocker(WorkFolder() + "/geen_map");
             // Opening for writing creates the file, and it stays on disk when the lambda ends.
             // Used as the work folder it makes every path below it impossible. The ASSERT leaves
             // just the lambda, not the test.
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             TFCvsComProc::SetLocalWorkFolder(blocker.fileName());
         },
         {{"Het rapport kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd.", 1}},
         "<TFOZL_PP_Basis_Rep.SavePDF>: "},
        {"the file server refuses",
         [] {
             // The settings are copied, changed and captured by value, because the local variable
             // is gone by the time the connection asks for them. Port 1 is expected to have no
             // server behind it, so the upload fails after the PDF was written normally.
             auto server = FSFtpUnit->ServerSource();
             server.Port = 1;
             FSFtpUnit->ServerSource = [server] { return server; };
         },
         // The user gives up retrying.
         {{"Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je het "
           "nogmaals proberen?", 7},
          {TFEditDoc::kStoreFailed.arg("Jansen, van, J. Ondersteuningsplan(basis) 01-04-2026.pdf"), 1}},
         "<TFOZL_PP_Basis_Rep.Store>: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case points the work folder at a file, so it is set back before each case;
        // otherwise the second would fail on writing the PDF and never reach the upload.
        TFCvsComProc::SetLocalWorkFolder(WorkFolder());
        c.breakIt();
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        // Both cases begin with agreeing to store, since the failure can only arise after that.
        messages->Expect("Het Ondersteuningsplan (basis) opslaan in orvat?", 6);
        for (const auto& [text, answer] : c.shown) messages->Expect(text, answer);
        TFOZL_PP_Basis_Rep rep;
        // With NoSign set no signing questions are asked, so the storing question is the first
        // message after the preview.
        rep.PrintPPShort(1, 0, true);
        EXPECT_EQ(messages->Pending(), 0);
        // A failure must leave no key in the report and no row in the table. The log entry then
        // tells the steps apart: SavePDF for the file that could not be written, Store for the
        // refused upload.
        EXPECT_EQ(rep.StoredIdent, 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(LogRows().join("\n").contains(c.logged)) << LogRows().join("\n").toStdString();
    }
}

// --- the pages of the plan frame ----------------------------------------------------------------------

QStringList Rows(db::Dataset& q, const QStringList& fields) {
    // The chosen fields of each record are joined with a bar, in the order of the dataset, so one
    // comparison covers the content and the sorting of a list.
    QStringList rows;
    // A dataset that is not open reads as an empty list instead of being walked through.
    if (!q.Active()) return rows;
    // The walk moves the dataset's own position and leaves it at the end. Callers that then act on
    // the current record go back with First.
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList row;
        for (const QString& f : fields) row << q.FieldByName(f).AsString();
        rows << row.join('|');
    }
    return rows;
}

class PlanPagesTest : public PlanRepTest {
protected:
    // The frame needs the seeded client and the category names to exist before it starts, so the
    // order is base, categories, Init and then Start for client 1.
    void SetUp() override {
        PlanRepTest::SetUp();
        // The same check as in the base class is needed again, because its early return does not
        // stop this function.
        if (IsSkipped() || HasFatalFailure()) return;
        // Both lists show the name of the category, so the two they use, 4 for plans and 13 for
        // evaluations, get a known text. Deleting the keys first avoids a collision with rows that
        // are already there.
        CustomerExec("delete from enum_doccat where Ident in (4, 13);"
                     "insert into enum_doccat (Ident, Cat, Area) values (4, 'Ondersteuningsplan', 0), (13, 'Evaluatie', 0)");
        window = std::make_unique<QWidget>();
        // The window is the parent and so the owner of the frame, which is why the frame is kept
        // as a plain pointer.
        frame = new TFrOZLOndersteuning(window.get());
        frame->Init(0, 0, 0);
        frame->Start(1);
    }
    void TearDown() override {
        // The frame is stopped while it and the database still exist. It is null when SetUp ended
        // early, hence the check.
        if (frame) frame->Stop();
        frame = nullptr;
        // This destroys the frame together with its window; its pointer was cleared just before so
        // that it never points at a deleted object.
        window.reset();
        // These forms hang from global pointers and outlive the window. Deleting and clearing them
        // means a later case does not find a form left over from this one.
        for (QObject** p : {reinterpret_cast<QObject**>(&FPrullenbak), reinterpret_cast<QObject**>(&FEditDossierTaakAfh),
                            reinterpret_cast<QObject**>(&FEmail)}) {
            delete *p;
            *p = nullptr;
        }
        PlanRepTest::TearDown();
    }
    // A document of the client stored through the document service, its file on the sshd.
    int StoreDocument(int cat, const QString& name, const QByteArray& content) {
        const QString file = QDir(WorkFolder()).filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing writes out what is still in the buffer; the document service would otherwise
        // read an empty or partial file.
        f.close();
        // The form is global and may already have been made, so it is created only when it is
        // missing.
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        // The key of the new document is returned; the caller takes 0 as a failure.
        return FEditDoc->Ins(1, 0, 0, cat, 0, 0, 0, 0, "Cl", file, false, false, true, false);
    }
    std::unique_ptr<QWidget> window;
    TFrOZLOndersteuning* frame = nullptr;
};

TEST_F(PlanPagesTest, PlanningListsShowOpenAndFinishedTasksAndHandleThem) {
    const QStringList fields{"Datum", "GereedStr"};
    // List 0 shows the tasks of Cat 1 and list 1 those of Cat 2, as the seeded dates tell.
    EXPECT_EQ(Rows(*frame->QTaken[0], fields), QStringList({"01-04-2026|Ja"}));
    // Latest first; the inactive task is not listed.
    EXPECT_EQ(Rows(*frame->QTaken[1], fields), QStringList({"01-09-2026|Nee", "10-02-2026|Ja"}));
    // Rows has left the dataset at its end; the first record is the open task of 2026-09-01, the
    // one to be handled.
    frame->QTaken[1]->First();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& f) {
        f.CGereed->setChecked(true);
        f.BOK->click();
    });
    // The modal form opens inside this call and the handler above ticks and confirms it, so the
    // list can be checked as soon as the call returns.
    frame->TaakAfhandelen(1);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(Rows(*frame->QTaken[1], fields), QStringList({"01-09-2026|Ja", "10-02-2026|Ja"}));
    // The table is checked besides the list, to show that the change was saved and not merely
    // displayed.
    EXPECT_EQ(Count("dossier_taken", "Cat = 2 and Datum = '2026-09-01' and Gereed = 1"), 1);
    // An empty list handles nothing, and still offers managing the tasks.
    CustomerExec("delete from dossier_taken where Cat = 1");
    // The rows were deleted behind the frame's back, so the list has to be read again before it is
    // really empty.
    frame->RefreshPlanning();
    frame->TaakAfhandelen(0);
    // The count is still 1 from the first task: no second form was opened for the empty list.
    EXPECT_EQ(driver.Shown(), 1);
    QMenu* menu = frame->PopupTaken[0];
    // The menu adapts its entries when it is about to open. Emitting the signal does that without
    // a menu on screen waiting for a click.
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        EXPECT_EQ(a->isEnabled(), a->text() == "Dossiertaak beheren") << a->text().toStdString();
}

TEST_F(PlanPagesTest, DocumentListsRecycleBinAndTheChoosers) {
    // One row per rule: 901 belongs in the plan list, 902 is deleted, 903 is an evaluation, and
    // 904 has Cat 4 but a Detail of 7, which keeps it out of the plan list.
    CustomerExec("insert into documenten (Ident, Client_Id, Cat, Source, Detail, Medw_Id, Datum, DocName, Signed, Deleted,"
                 " Bestand) values (901, 1, 4, 0, 0, 20, '2026-04-01', 'plan a.pdf', 1, 0, 'x1.pdf'),"
                 " (902, 1, 4, 0, 0, 20, '2026-03-01', 'oud.pdf', 0, 1, 'x2.pdf'),"
                 " (903, 1, 13, 0, 0, 20, '2026-04-20', 'eval.pdf', 0, 0, 'x3.pdf'),"
                 " (904, 1, 4, 0, 7, 20, '2026-04-02', 'omd.pdf', 0, 0, 'x4.pdf')");
    frame->RefreshDocs(0);
    frame->RefreshDocs(1);
    const QStringList fields{"DocName", "StrSigned", "LongName", "DocCat"};
    // Signed prints as "Ja" or as an empty text, and the name comes from employee 20.
    EXPECT_EQ(Rows(*frame->QDocs[0], fields), QStringList({"plan a.pdf|Ja|Els Vries|Ondersteuningsplan"}));
    EXPECT_EQ(Rows(*frame->QDocs[1], fields), QStringList({"eval.pdf||Els Vries|Evaluatie"}));

    // Deleting asks, then moves the document to the bin; declining leaves it.
    frame->QDocs[0]->First();
    messages->Expect("Document \"plan a.pdf\" verwijderen?", 7);
    frame->DocVerwijderen(0);
    // The answer 7 must leave the record untouched; the same question answered with 6 then sets
    // Deleted to 1, without removing the row.
    EXPECT_EQ(Count("documenten", "Deleted = 0 and Ident = 901"), 1);
    messages->Expect("Document \"plan a.pdf\" verwijderen?", 6);
    frame->DocVerwijderen(0);
    EXPECT_EQ(Count("documenten", "Deleted = 1 and Ident = 901"), 1);
    EXPECT_TRUE(Rows(*frame->QDocs[0], fields).isEmpty());
    // The bin of the plan documents opens on the empty list and puts it back.
    ui::ModalDriver driver;
    driver.ExpectForm<TFPrullenbak>([this](TFPrullenbak& bin) {
        // The bin holds the document just deleted and 902, which was deleted from the start, with
        // the latest date first.
        EXPECT_EQ(Rows(*bin.QDoc, {"DocName"}), QStringList({"plan a.pdf", "oud.pdf"}));
        bin.QDoc->First();
        messages->Expect("Document \"plan a.pdf\" terug zetten?", 6);
        bin.DocTerugzetten1Click();
        // The bin is modal, so it must be closed here for the call to Prullenbak to return.
        bin.BSluiten->click();
    });
    frame->Prullenbak(0);
    EXPECT_EQ(driver.Shown(), 1);
    // The restored document is back without a refresh by the test, so the frame reads its list
    // again after the bin closes.
    EXPECT_EQ(Rows(*frame->QDocs[0], {"DocName"}), QStringList({"plan a.pdf"}));
    EXPECT_EQ(messages->Pending(), 0);

    // "Weergeven": the chosen report, without signatures when ticked.
    QString shown;
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        shown = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // Button 2 of this group chooses the agreements report. No message is queued for it, just the
    // preview.
    frame->rgPlan->button(2)->setChecked(true);
    frame->BPlanWeergeven->click();
    EXPECT_TRUE(shown.contains("Resultaatafspraken Jan van Jansen")) << shown.toStdString();
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        shown = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // The evaluation is stored and the plan offered after it declined. No signing questions are
    // queued, because the box ticked below prints the report without signatures.
    messages->Expect("Het evaluatierapport opslaan in orvat?", 6)
        .Expect("Naar aanleiding van dit evaluatierapport ook het bijbehorende ondersteuningsplan genereren?", 7);
    frame->cbNoEvalSign->setChecked(true);
    frame->rgEval->button(0)->setChecked(true);
    frame->BEvalWeergeven->click();
    EXPECT_FALSE(shown.contains("Tekenen voor gezien en akkoord"));
    EXPECT_EQ(messages->Pending(), 0);
    // The frame saved first (the evaluation it edits is dated today), and the stored evaluation is
    // in the evaluation list at once.
    EXPECT_EQ(Rows(*frame->QDocs[1], {"DocName"}),
              QStringList({"Jansen, van, J. Evaluatie 04-05-2026.pdf", "eval.pdf"}));
}

// A click on a document list's column title opens that list's own search bar on the column.
TEST_F(PlanPagesTest, AColumnTitleOpensItsListsSearchBar) {
    CustomerExec("insert into documenten (Ident, Client_Id, Cat, Source, Detail, Medw_Id, Datum, DocName, Signed, Deleted,"
                 " Bestand) values (911, 1, 4, 0, 0, 20, '2026-04-01', 'plan a.pdf', 0, 0, 'y1.pdf'),"
                 " (912, 1, 4, 0, 0, 20, '2026-04-03', 'plan b.pdf', 0, 0, 'y2.pdf')");
    frame->RefreshDocs(0);
    frame->RefreshDocs(1);
    // The bar must start closed, or the check after the click would prove nothing.
    ASSERT_FALSE(frame->FrSearchDocs[0]->IsOpen());
    // The signal is emitted directly, as a click on that column title would do. The field name
    // travels with it and becomes the search field of the bar.
    emit frame->GridDocs[0]->titleClicked(4, QStringLiteral("DocName"));
    EXPECT_TRUE(frame->FrSearchDocs[0]->IsOpen());
    EXPECT_FALSE(frame->FrSearchDocs[1]->IsOpen());
    EXPECT_EQ(frame->FrSearchDocs[0]->DataSet(), frame->QDocs[0]);
    EXPECT_EQ(frame->FrSearchDocs[0]->SearchField(), "DocName");
    // The label is built from the title of the column, "Document naam", and not from the field
    // name DocName.
    EXPECT_EQ(frame->FrSearchDocs[0]->LSearch->text(), "Zoek/Filter Document naam:");
}

// A long document name has the room the list has: its column reaches the list's right edge.
TEST_F(PlanPagesTest, TheDocumentNameTakesTheListsWidth) {
    CustomerExec("insert into documenten (Ident, Client_Id, Cat, Source, Detail, Medw_Id, Datum, DocName, Signed, Deleted,"
                 " Bestand) values (913, 1, 4, 0, 0, 20, '2026-04-01',"
                 " 'Visser, M.J. Ondersteuningsplan(basis) 17-12-2026.pdf', 0, 0, 'y3.pdf')");
    // The frame is a child without a layout of the window around it, so it has to be given its
    // size separately.
    window->resize(1100, 700);
    frame->resize(1100, 700);
    // Column widths follow from the real geometry. The window has to be shown, the documents tab
    // brought to the front and the pending events handled before the header can be measured.
    window->show();
    frame->RefreshDocs(0);
    frame->pcOnderst->SetCurrentPage(frame->TabDocumenten);
    QApplication::processEvents();
    for (ui::DBGrid* g : frame->GridDocs) {
        QHeaderView* header = g->horizontalHeader();
        // The column furthest to the right is looked up by its visual position, which can differ
        // from the order in which the columns were defined.
        const int last = header->logicalIndex(header->count() - 1);
        EXPECT_EQ(g->Column(last).title, "Document naam");
        // Start plus width has to equal the visible width: a column that starts at 600 in a view
        // of 1000 must be 400 wide. Less leaves a gap, more makes the list scroll sideways.
        EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), header->viewport()->width())
            << g->objectName().toStdString();
    }
}

TEST_F(PlanPagesTest, APlanDocumentIsMailedWithItsFile) {
    ORVAT_REQUIRE_SERVICE("smtp");
    // The mail settings are rows in the database, so FSettings reads them again after they are
    // written.
    CustomerExec(mailtest::SmtpSysparSql());
    FSettings->Init();
    // An ASSERT inside a helper leaves just that helper; this wrapper makes its failure end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(mailtest::UseTestMailCa());

    // These few bytes need not be a valid PDF, because the test compares the content and never
    // opens it.
    const QByteArray content = "%PDF-1.4 plan van Jan";
    ASSERT_NE(StoreDocument(4, "Plan Jan.pdf", content), 0);
    frame->RefreshDocs(0);
    ASSERT_EQ(Rows(*frame->QDocs[0], {"DocName"}), QStringList({"Plan Jan.pdf"}));
    // A unique subject separates this mail from any that earlier runs left behind, and it is what
    // the search goes by.
    const QString subject = "Plan " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ui::ModalDriver driver;
    driver.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
        // The address is filled in from the client's Email, as seeded; the test types nothing but
        // the subject.
        EXPECT_EQ(w.ETo->text(), "jan@orvat.test");
        EXPECT_EQ(w.LBAttachments->count(), 1);
        ui::drive::Type(w.ESubject, subject);
        ui::drive::Click(w.BSend);
    });
    frame->DocMailen(0);
    EXPECT_EQ(driver.Shown(), 1);
    // The mail arrives at the SMTP server with the document as its attachment.
    const testsupport::MimeEntity found = mailtest::AwaitMail(subject);
    ASSERT_FALSE(found.headers.isEmpty()) << "the mail did not arrive";
    EXPECT_EQ(found.Header("x-orvat-rcpt-to"), "jan@orvat.test");
    // The attachment is recognised by its decoded bytes, so it does not matter in which part of
    // the message it sits.
    bool attached = false;
    for (const testsupport::MimeEntity& part : testsupport::MimeLeaves(found))
        if (part.Decoded() == content) attached = true;
    EXPECT_TRUE(attached);

    // A document whose file is gone from the server: the error, and no mail window.
    CustomerExec("update documenten set Bestand = 'verdwenen.pdf'");
    // The list still holds the old file name, so it is read again before mailing.
    frame->RefreshDocs(0);
    messages->Expect("Het bestand is niet gevonden op de server!", 1).Expect("Geen document gevonden.", 1);
    frame->DocMailen(0);
    // Still 1 from the successful mail: after the two messages no compose window was opened.
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(PlanPagesTest, AFormIsFilledInAndStoredAmongThePlanOrTheEvaluationDocuments) {
    ORVAT_REQUIRE_DOCX_READER();
    // The tag cl_naam stands for the AchterNaam of the client, so the template text should come
    // out with "Jansen". Table is a reserved word in SQL and therefore stands in backticks.
    CustomerExec("delete from formtags; insert into formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field,"
                 " FormatStr, Master_Id) values (1, 'cl_naam', 1, 0, 1, 'clienten', 'AchterNaam', '', 0)");
    // The template of the OZL form type in the forms library, on the file server.
    const QString local = QDir(scratch_.path()).filePath("sjabloon.docx");
    // The template is made on the spot with python-docx and holds one paragraph with the tag, the
    // least that shows the filling in.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import docx, sys\nd = docx.Document()\nd.add_paragraph('Plan van {cl_naam}')\n"
                                            "d.save(sys.argv[1])", local});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    // The template belongs to client 0 and has FormType 6. Its Bestand must be exactly the name
    // used for the upload below, since that is how the record finds its file.
    CustomerExec("insert into documenten (Ident, Client_Id, Source, Cat, Detail, DocName, Bestand, Datum, Medw_Id, Deleted,"
                 " FormType) values (950, 0, 4, 311, 31, 'Plan.docx', 'Bib_0_Doc_0_0_950.docx', '2024-02-01', 20, 0, 6)");
    ASSERT_TRUE(FSFtpUnit->UploadFile(local, FData->AccountDocFolder() + "Bib_0_Doc_0_0_950.docx"));
    QStringList opened;
    // The opener is replaced so that no word processor starts. It records the path and returns
    // true, as if the document had opened.
    sys::SetDocumentOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    TFCvsComProc::SyncFiles = [](const QString&, const QString&) {};
    // The chooser is replaced by a fixed answer: the template inserted above for form type 6, and
    // 0 for another type. The test thus also shows which type the frame asks for.
    FormGen().PickTemplate = [](int formType) { return formType == 6 ? 950 : 0; };
    // List 0 must file the filled-in form under Cat 4 and list 1 under Cat 13, in both cases for
    // client 1 and with Detail 0, not the 31 of the template.
    for (int list : {0, 1}) {
        SCOPED_TRACE(list);
        ui::ModalDriver driver;
        // The form is expected by its class name and handed over as the base type, hence the cast.
        driver.Expect("TFEditDoc", [](ui::Form& form) { static_cast<TFEditDoc&>(form).BOK->click(); });
        frame->FormulierInvullen(list);
        EXPECT_EQ(driver.Shown(), 1);
        ASSERT_EQ(Rows(*frame->QDocs[list], {"DocName", "Cat", "Detail", "Client_Id"}),
                  QStringList({QString("Plan.docx|%1|0|1").arg(list == 0 ? 4 : 13)}));
        const QString bestand = frame->QDocs[list]->FieldByName("Bestand").AsString();
        // The stored file is fetched from the server and read, so this checks the document that
        // was kept and not a local copy.
        EXPECT_EQ(docxtest::Strings(docxtest::ReadWithPythonDocx(Fetch(bestand))["paragraphs"]).value(0), "Plan van Jansen");
    }
    EXPECT_EQ(opened.size(), 2);  // each opened for editing
    // These hooks outlast the test, and the opener refers to the local list opened, so they are
    // removed before that list goes out of scope.
    sys::SetDocumentOpener(nullptr);
    TFCvsComProc::SyncFiles = nullptr;
    FormGen().PickTemplate = nullptr;
}

}  // namespace ozlreptest
