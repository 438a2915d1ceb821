// Tests of the readable rendering of iWMO/iJW messages on MariaDB (commissioner and client names,
// retour-code texts) with stored documents on the loopback sshd: a golden text per message kind
// from the writers' golden files and received-message fixtures, the previews through the report
// engine's page text, plain XML for other codes and releases, the notice block, and the
// failures a user can meet.
#include "messaging/render/wmo_format_gen.h"

#include "core/data/enum.h"
#include "core/ui/info_print.h"
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/writer/tests/writer_fixture.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/xml/xml.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

namespace drive = ui::drive;
using testsupport::Env;

// Runs the message renderer over fixtures and golden files and checks the text it returns, the
// previews it opens and the messages it raises. File, Write and Declaration put a message on disk,
// with chosen values swapped. ReadinFile then gives the text without a preview, while Previewed
// goes through Readin with a ModalDriver that copies what each preview held into shown. The tests
// share one renderer instance through Gen, whose fields and file picker stay set between calls
// within a test; TearDown deletes it together with the print form made in SetUp.
const QString kDagtekening = QStringLiteral("2025-01-20");

// A fixture of the source tree: "render/x.xml", "writer/x.xml" or "readers/x.xml".
QString Source(const QString& name) {
    // The part before the slash picks the module: "render/wmo301.xml" becomes
    // messaging/render/tests/data/wmo301.xml under the source folder.
    const QString dir = name.section(u'/', 0, 0);
    return testsupport::TestEnv::Get().SourceDir() + "/messaging/" + dir + "/tests/data/" + name.section(u'/', 1);
}

QString ReadText(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty string, which File reports as a failure.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Shown {
    QString title;
    QStringList lines;  // the page lines below the page header
};

class FormatGenTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before its fixture is used.
        if (IsSkipped() || HasFatalFailure()) return;
        messages->AnswerAll(ui::mrOk);
        FInfoPrint = new TFInfoPrint;
        // A fixed print date keeps the pages the same whatever day the tests run.
        FInfoPrint->QuickRep().SetPrintDate(QDate(2025, 6, 2));
    }
    void TearDown() override {
        delete FWMOBericht_FormatGen;
        delete FInfoPrint;
        // The pointer is global and outlives the test, so it must not keep the address of the
        // deleted form.
        FInfoPrint = nullptr;
        WriterDbTest::TearDown();
    }
    static TFWMOBericht_FormatGen& Gen() { return *TFWMOBericht_FormatGen::Instance(); }

    // A copy of the fixture under name, the writers' date placeholder filled in, then each
    // replacement in turn.
    QString File(const QString& source, const QString& name, const QList<std::pair<QString, QString>>& replace = {}) {
        QString text = ReadText(Source(source));
        EXPECT_FALSE(text.isEmpty()) << source.toStdString();
        text.replace(QStringLiteral("DAGTEKENING"), kDagtekening);
        // The pairs run in turn over the changed text, so a later pair also sees what an earlier
        // one put in, and each replaces every occurrence. The check on from makes a pair that
        // matches nothing fail, where the test would otherwise run on an unchanged fixture.
        for (const auto& [from, to] : replace) {
            EXPECT_TRUE(text.contains(from)) << source.toStdString() << ": " << from.toStdString();
            text.replace(from, to);
        }
        return Write(name, text.toUtf8());
    }
    QString Write(const QString& name, const QByteArray& data) {
        const QString path = PickedPath(name);
        // Truncate lets a test write the same name again, as the status loop does with s.xml. The
        // file closes when f goes out of scope, so the bytes are on disk before the caller uses
        // the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        return path;
    }

    // A declaration from the writer's golden body (it holds no header) under a header of kind.
    QString Declaration(const QString& source, const QString& kind,
                        const QList<std::pair<QString, QString>>& replace = {}) {
        // The kind is both the prefix of the message's own elements and the switch between the
        // standards: "jw323" gives ijw, code 490 and receiver 0344, "wmo323" gives iwmo, code 484
        // and receiver 0363.
        const bool youth = kind.startsWith("jw");
        const QString b = youth ? "ijw" : "iwmo";
        const QString std = youth ? "ijw" : "iwmo";
        QString body = ReadText(Source(source));
        // A golden file that is a whole message needs no header of ours.
        if (body.startsWith(QStringLiteral("<?xml"))) return File(source, "bericht.xml", replace);
        body.replace(QStringLiteral("DAGTEKENING"), kDagtekening);
        for (const auto& [from, to] : replace) {
            EXPECT_TRUE(body.contains(from)) << from.toStdString();
            body.replace(from, to);
        }
        // The root element is opened here and not closed, because its end tag comes with the body
        // that is appended. %1 is the message's prefix, %2 the base schema's prefix and %3 the
        // standard's name in the namespace, so "jw323" opens with jw323:Bericht and declares ijw
        // beside it.
        const QString head =
            QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1:Bericht xmlns:%2=\"http://www.istandaarden.nl/%3/3_2/"
                    "basisschema/schema\" xmlns:%1=\"http://www.istandaarden.nl/%3/3_2/%1/schema\">\n  <%1:Header>\n"
                    "    <%1:BerichtCode>%4</%1:BerichtCode>\n    <%1:BerichtVersie>3</%1:BerichtVersie>\n"
                    "    <%1:BerichtSubversie>2</%1:BerichtSubversie>\n    <%1:Afzender>98765432</%1:Afzender>\n"
                    "    <%1:Ontvanger>%5</%1:Ontvanger>\n    <%1:BerichtIdentificatie>\n"
                    "      <%2:Identificatie>42_123</%2:Identificatie>\n      <%2:Dagtekening>%6</%2:Dagtekening>\n"
                    "    </%1:BerichtIdentificatie>\n  </%1:Header>\n")
                .arg(kind, b, std, youth ? "490" : "484", youth ? "0344" : "0363", kDagtekening);
        return Write(kind + ".xml", (head + body).toUtf8());
    }

    // Expects `count` previews and keeps what each showed.
    void ExpectPreviews(ui::ModalDriver& driver, int count) {
        for (int i = 0; i < count; ++i)
            driver.Expect("FPreview", [this](ui::Form& form) {
                auto& preview = dynamic_cast<report::PreviewForm&>(form);
                Shown s;
                for (int p = 0; p < preview.PageCount(); ++p) {
                    QStringList lines = preview.Model().PageLines(p);
                    // A page's first line is its header, and the part before " | Datum:" is the
                    // title. The remaining lines of the pages are joined into one list, so a text
                    // that runs over a page break still compares as a whole.
                    if (!lines.isEmpty()) s.title = lines.takeFirst().section(QStringLiteral(" | Datum:"), 0, 0);
                    s.lines << lines;
                }
                shown.push_back(s);
                // Closing comes last, after everything the test needs has been copied out of the
                // form.
                drive::Click(&form, "BClose");
            });
    }
    // Readin with a preview: the text, with the previews it opened in `shown`.
    QString Previewed(const QString& path, int previews = 1) {
        // Loops call this repeatedly; clearing first makes shown[0] belong to the present call.
        shown.clear();
        ui::ModalDriver driver;
        ExpectPreviews(driver, previews);
        const QString text = Gen().Readin(path, true);
        // A preview that was expected but did not open would still be pending here.
        EXPECT_EQ(driver.Pending(), 0);
        return text;
    }

    std::vector<Shown> shown;
};

// The non-empty lines of a text, as the preview sets them (an empty line has no text to show).
QStringList Printed(const QString& text) {
    QStringList out;
    // "A\n\nB" gives two entries, so the empty lines between blocks are proved by the comparison
    // with the golden text and not by that with the preview.
    for (const QString& l : text.split(u'\n'))
        if (!l.isEmpty()) out << l;
    return out;
}

// The rendered text of a kind against its golden text; the same text without a preview, and
// the preview with its title showing that text with its tabs.
struct Golden {
    const char* source;
    QList<std::pair<QString, QString>> replace;
    // A bare file name, to which the test adds "render/"; source carries its own folder.
    const char* golden;
    const char* title;
    const char* head = nullptr;  // "wmo323"/"jw323": the writer's golden body, given a header
};

TEST_F(FormatGenTest, EveryMessageKindRendersItsGoldenTextAndPreviewsItUnderItsTitle) {
    // Makes a youth allocation of the WMO fixture: code 436 for 414, and categories 45 and 47 for
    // 02 and 10.
    const QList<std::pair<QString, QString>> youth301 = {
        {"<m:BerichtCode>414", "<m:BerichtCode>436"}, {"<b:Categorie>02", "<b:Categorie>45"}, {"<b:Categorie>10", "<b:Categorie>47"}};
    // Codes 419, 441 and 445 share one fixture and one golden text: the code changes the title and
    // leaves the body as it is. The allocation and the declaration answer have a golden text per
    // standard instead.
    const std::vector<Golden> cases = {
        {"render/wmo301.xml", {}, "wmo301.txt", "Retourbericht WMO301"},
        {"render/wmo301.xml", youth301, "jw301.txt", "Retourbericht JW301"},
        {"writer/wmo305.xml", {}, "wmo305.txt", "Startbericht WMO305"},
        {"writer/jw305.xml", {}, "jw305.txt", "Startbericht JW305"},
        {"render/wmo306.xml", {}, "wmo306.txt", "Retourbericht Start-bericht (WMO306): "},
        {"render/wmo306.xml", {{">419<", ">441<"}}, "wmo306.txt", "Retourbericht Stop-bericht (JW308): "},
        {"render/wmo306.xml", {{">419<", ">445<"}}, "wmo306.txt", "Retourbericht VOT (WMO316): "},
        {"writer/wmo307.xml", {}, "wmo307.txt", "Stopbericht WMO307"},
        {"writer/jw307_herhaald.xml", {}, "jw307.txt", "Stopbericht JW307"},
        {"render/jw315.xml", {}, "jw315.txt", "VOT-bericht JW315"},
        {"render/wmo317.xml", {}, "wmo317.txt", "VOW-bericht WMO317"},
        {"render/jw318.xml", {}, "jw318.txt", "Retourbericht VOW (JWO318): "},
        {"render/wmo319.xml", {}, "wmo319.txt", "Antwoord-bericht WMO319"},
        {"readers/jw320.xml", {}, "jw320.txt", "Retourbericht antwoordbericht (JW320): "},
        {"writer/wmo323.xml", {}, "wmo323.txt", "Declaratie-bericht WMO323", "wmo323"},
        {"writer/jw323_credit.xml", {}, "jw323.txt", "Declaratie-bericht JW323", "jw323"},
        {"render/wmo325.xml", {}, "wmo325.txt", "Declaratie-retourbericht WMO325"},
        {"render/wmo325.xml", {{">485<", ">491<"}}, "jw325.txt", "Declaratie-retourbericht JW325"},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.title);
        // A case with a head goes through Declaration without its replace list, so replacements
        // take effect only in cases that have no head.
        const QString path = c.head ? Declaration(c.source, c.head) : File(c.source, "bericht.xml", c.replace);
        const QString golden = ReadText(Source(QStringLiteral("render/") + c.golden));
        QString text;
        {
            // The inner scope ends this driver before Previewed makes its own.
            ui::ModalDriver none;  // a preview here is reported
            text = Gen().ReadinFile(path);
        }
        // The golden files end with a line break that the rendered text lacks, so one is added
        // both for comparing and for the kept copy. The failure is not fatal, so the loop goes on
        // to the other kinds; cases sharing a golden file also share the kept copy, and the last
        // one to differ stays.
        if (text + u'\n' != golden) {
            const QString keep = QDir::tempPath() + "/render-golden/" + c.golden;
            testsupport::WriteFile(keep, (text + u'\n').toUtf8());
            ADD_FAILURE() << c.golden << " differs; actual in " << keep.toStdString();
        }
        EXPECT_EQ(Previewed(path), text);
        // An ASSERT, because the next lines index shown[0] and would read past the end of an empty
        // list.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QString(c.title));
        EXPECT_EQ(shown[0].lines, Printed(text));
    }
}

TEST_F(FormatGenTest, AnAllocationShowsEachProductUnderOneHeadingWithItsListsAndBudget) {
    const QString wmo = Gen().ReadinFile(File("render/wmo301.xml", "wmo301.xml"));
    // The fixture holds two products, 4000900 and 4000901, so a count of one shows that the
    // heading is not repeated per product.
    EXPECT_EQ(wmo.count("TOEGEWEZEN PRODUCT(EN)"), 1);
    EXPECT_EQ(wmo.count("CLIENTGEGEVENS"), 1);
    EXPECT_TRUE(wmo.contains("Toewijzingnummer: \t4000900\n")) << wmo.toStdString();
    EXPECT_TRUE(wmo.contains("Toewijzingnummer: \t4000901\n"));
    // Each product block ends with an empty line.
    EXPECT_TRUE(wmo.contains("Reden wijziging: " + TFEnum().CodeToStr(Enum_RedenWijziging, "01") + "\n\nToewijzingnummer: \t4000901"));
    EXPECT_TRUE(wmo.endsWith("Commentaar: \t\tEenmalig budget\n"));
    // The message has the budget in cents: 12345 is shown as 123,45 with a decimal comma.
    EXPECT_TRUE(wmo.contains("Budget: \t\t\u20AC 123,45\n"));
    EXPECT_TRUE(wmo.contains("Afzender: Amsterdam(0363)\t\tWMO aanbieder: 98765432\t\tVerzenddatum: 01-03-2025"));

    struct Case {
        const char* code;
        EnumTable list;
    };
    // Both rounds set the second category to 45 and differ in the message code alone, so the code
    // must decide which list the text comes from.
    for (const Case& c : {Case{"414", Enum_ProdCatWMO}, Case{"436", Enum_ProdCatJW}}) {
        SCOPED_TRACE(c.code);
        const QString text = Gen().ReadinFile(File("render/wmo301.xml", "cat.xml",
                                                   {{"<m:BerichtCode>414", QString("<m:BerichtCode>") + c.code},
                                                    {"<b:Categorie>10", "<b:Categorie>45"}}));
        EXPECT_TRUE(text.contains("Categorie: \t\t" + TFEnum().CodeToStr(c.list, "45") + "\n")) << text.toStdString();
        // Jeugd keeps its value after the read and tells which standard the last message belonged
        // to.
        EXPECT_EQ(Gen().Jeugd, QString(c.code) == "436");
    }
    // The loop proves something only if 45 has a different text in each list; with equal texts it
    // would pass even when one list served both codes.
    EXPECT_NE(TFEnum().CodeToStr(Enum_ProdCatWMO, "45"), TFEnum().CodeToStr(Enum_ProdCatJW, "45"));

    // A budget that is no number counts as nothing; a missing one gives no line.
    const QString bad = Gen().ReadinFile(File("render/wmo301.xml", "b.xml", {{">12345<", ">12,3<"}}));
    EXPECT_TRUE(bad.contains("Budget: \t\t\u20AC 0,00\n"));
    const QString none = Gen().ReadinFile(File("render/wmo301.xml", "n.xml", {{"<m:Budget>12345</m:Budget>", ""}}));
    EXPECT_FALSE(none.contains("Budget"));
    // Elements left out leave their lines or parts out.
    const QString sparse = Gen().ReadinFile(File("render/wmo301.xml", "s.xml",
                                                 {{"<b:Voorvoegsel>van den</b:Voorvoegsel>", ""},
                                                  {"<b:Straatnaam>Keizersgracht</b:Straatnaam>", ""},
                                                  {"<m:Commentaar>Sleutel bij de buren</m:Commentaar>", ""}}));
    EXPECT_TRUE(sparse.contains("Naam: \t\t\tBerg\t\tVoorletters: AB\n")) << sparse.toStdString();
    // The leading line break shows that the house number starts the line when the street is left
    // out, with no empty label before it.
    EXPECT_TRUE(sparse.contains("\nHuisnummer: 12\tToevoeging: A\n"));
    EXPECT_TRUE(sparse.contains("Plaatsnaam: Amsterdam\n\n---"));
}

TEST_F(FormatGenTest, DeliveryStatusAnswerCodeAndDebitCreditGiveTheirTextsOrNoLine) {
    struct Status {
        const char* value;
        const char* line;  // nullptr: no status line
    };
    // Values 1, 2, 3 and 9 have a text. 4 stands for an unknown value, which must drop the whole
    // line and not leave a bare label.
    for (const Status& s : {Status{"1", "Status: \t\t\t\tEerste aanlevering"}, Status{"2", "Status: \t\t\t\tGewijzigde aanlevering"},
                            Status{"3", "Status: \t\t\t\tVerwijderde aanlevering"},
                            Status{"9", "Status: \t\t\t\tNiet van toepassing (ongewijzigd)"}, Status{"4", nullptr}}) {
        SCOPED_TRACE(s.value);
        const QString text = Gen().ReadinFile(File("writer/wmo305.xml", "s.xml",
                                                   {{"StatusAanlevering>1<", QString("StatusAanlevering>") + s.value + "<"}}));
        // The line has to close the text, and the line break before it shows that it stands on its
        // own.
        if (s.line)
            EXPECT_TRUE(text.endsWith(QString("\n") + s.line)) << text.toStdString();
        else
            EXPECT_FALSE(text.contains("Status:")) << text.toStdString();
    }

    struct Answer {
        const char* value;
        const char* line;  // nullptr: only the reason
    };
    // The fixture's reason for refusal is code 2, and no round changes it, so this line is
    // expected whatever the answer is.
    const QString reason = "Reden van Afwijzing: " + TFEnum().CodeToStr(Enum_RedenAfwijzingVerzoek, "2");
    for (const Answer& a : {Answer{"1", "Antwoord: Verzoek is afgewezen."}, Answer{"2", "Antwoord: Aanvraag in onderzoek."},
                            Answer{"3", nullptr}}) {
        SCOPED_TRACE(a.value);
        const QString text = Gen().ReadinFile(File("render/wmo319.xml", "a.xml",
                                                   {{"VerzoekAntwoord>1<", QString("VerzoekAntwoord>") + a.value + "<"}}));
        // The tail is built as one string, so nothing may come between the reference, the optional
        // answer line and the reason. For value 3 the reason follows the reference directly.
        const QString expected = "\n\nReferentie aanbieder: 45_3\n" + (a.line ? QString(a.line) + "\n" : QString()) + reason;
        EXPECT_TRUE(text.endsWith(expected)) << text.toStdString();
        EXPECT_EQ(text.contains("Antwoord:"), a.line != nullptr);
    }

    // A declaration total without DebetCredit is a debit; "C" shows after "€ -".
    const QString debit = Gen().ReadinFile(Declaration("writer/jw323_credit.xml", "jw323", {{"<ijw:DebetCredit>C</ijw:DebetCredit>", ""}}));
    // A digit must follow the euro sign and its space at once, so a minus sign would fail the
    // match.
    EXPECT_TRUE(debit.contains(QRegularExpression("Totaal ingediend bedrag: \u20AC \\d"))) << debit.toStdString();
    const QString credit = Gen().ReadinFile(Declaration("writer/jw323_credit.xml", "jw323"));
    EXPECT_TRUE(credit.contains(QRegularExpression("\nTotaal ingediend bedrag: \u20AC -\\d"))) << credit.toStdString();
}

TEST_F(FormatGenTest, TheAnswerRetourSwapsTheSenderAndReceiverLines) {
    // One fixture is read under codes 489 and 447, so the swap of the two lines can come from the
    // code alone.
    const QString swapped = Gen().ReadinFile(File("readers/jw320.xml", "320.xml"));
    EXPECT_TRUE(swapped.startsWith("Retour op een bericht gestuurd aan: Utrecht(0344)\nRetour op een bericht van: 98765432\n"))
        << swapped.toStdString();
    const QString plain = Gen().ReadinFile(File("readers/jw320.xml", "316.xml", {{">489<", ">447<"}}));
    // Under 447 the line "van" comes first with a bare 0344, and 98765432 stands in brackets with
    // no name before them. Under 489 it is 0344 that gets its brackets, after the name Utrecht.
    EXPECT_TRUE(plain.startsWith("Retour op een bericht van: 0344\nRetour op een bericht gestuurd aan: (98765432)\n"))
        << plain.toStdString();
}

TEST_F(FormatGenTest, OtherCodesAndReleasesAreShownAsTheirXml) {
    struct Case {
        const char* source;
        QList<std::pair<QString, QString>> replace;
        bool releaseError;
    };
    // An unknown code or one that is no number falls back to the XML without a word; the older
    // release does the same but tells the user.
    const std::vector<Case> cases = {
        {"readers/wmo302.xml", {}, false},                                  // the retour on an allocation
        {"render/wmo301.xml", {{">414<", ">499<"}}, false},                  // an unknown code
        {"render/wmo301.xml", {{">414<", ">abc<"}}, false},                  // no number
        {"render/wmo301.xml", {{"BerichtSubversie>2<", "BerichtSubversie>1<"}}, true},  // release 3.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString path = File(c.source, "bericht.xml", c.replace);
        QString xmlText = ReadText(path);
        // The renderer gives the XML without its closing line break, so the expected text loses
        // one character.
        xmlText.chop(1);  // the final line break
        // Messages are counted per case, so those of the case before must go first. The count is
        // taken before Previewed, which reads the file again.
        messages->Clear();
        QString text;
        {
            ui::ModalDriver none;
            text = Gen().ReadinFile(path);
        }
        EXPECT_EQ(text, xmlText);
        EXPECT_EQ(messages->Texts().size(), c.releaseError ? 1 : 0);
        if (c.releaseError) {
            // Version 3 and subversion 1 from the header are joined to 3.1 in the text.
            EXPECT_TRUE(messages->Texts().value(0).startsWith("De versie van dit bericht is 3.1"))
                << messages->Texts().join("|").toStdString();
        }
        EXPECT_EQ(Previewed(path), xmlText);
        ASSERT_EQ(shown.size(), 1u);
        // With no message kind to name it, the preview takes the file's name as its title.
        EXPECT_EQ(shown[0].title, "Bestand: bericht.xml");
        // Long XML lines wrap in the preview: the same words in the same order.
        EXPECT_EQ(shown[0].lines.join(u' ').simplified(), xmlText.simplified());
    }
}

// A line's return codes, up to the ten the schema allows, each with the standard's text, in
// iWMO and iJW alike.
TEST_F(FormatGenTest, ADeclarationAnswerShowsEachReturnCodeWithTheStandardsText) {
    const QString codes = "<m:RetourCode>0611</m:RetourCode><m:RetourCode>9339</m:RetourCode><m:RetourCode>9307</m:RetourCode>";
    for (const char* code : {">485<", ">491<"}) {
        SCOPED_TRACE(code);
        // In the first round >485< is replaced by itself, so both standards run through the same
        // call.
        const QString path = File("render/wmo325.xml", "r.xml", {{"<m:RetourCode>0001</m:RetourCode>", codes}, {">485<", code}});
        QString text;
        {
            ui::ModalDriver none;
            text = Gen().ReadinFile(path);
        }
        // The codes appear in the order of the message, 0611, 9339, 9307, and not sorted by
        // number.
        EXPECT_TRUE(text.contains("Prestatie retourcode: 0611; Het ingediende tarief komt niet overeen met het contractuele tarief\n"
                                  "Prestatie retourcode: 9339; ProductCategorie in de prestatie is niet gelijk aan "
                                  "ProductCategorie in het ToegewezenProduct.\n"
                                  "Prestatie retourcode: 9307; Begindatum prestatie ligt niet tussen de ingangsdatum en "
                                  "einddatum toewijzing\n"))
            << text.toStdString();
        EXPECT_FALSE(text.contains("Onbekend"));
    }
}

TEST_F(FormatGenTest, ANoticeUnderTheRootIsAddedAndShownInASecondPreview) {
    // This text takes the place of the root's end tag and so closes with that tag itself, which
    // leaves the notice as the last element under the root.
    const QString melding =
        "<m:Melding><m:Code>M01</m:Code><m:Omschrijving>Bericht onvolledig</m:Omschrijving>"
        "<m:Toelichting>Bsn ontbreekt</m:Toelichting></m:Melding></m:Bericht>";
    const QString path = File("render/wmo306.xml", "m.xml", {{"</m:Bericht>", melding}});
    const QString text = Previewed(path, 2);
    const QString block = "Meldingcode: M01\n\nOmschrijving:\nBericht onvolledig\n\nToelichting:\nBsn ontbreekt";
    EXPECT_TRUE(text.endsWith("Client retourcode: 0200; Geen opmerking over deze berichtklasse.\n" + block)) << text.toStdString();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Retourbericht Start-bericht (WMO306): ");
    // The first preview holds the message alone. The second holds message and notice together, the
    // same text that Readin returns.
    EXPECT_FALSE(shown[0].lines.contains("Meldingcode: M01"));
    EXPECT_EQ(shown[1].title, "Melding");
    EXPECT_EQ(shown[1].lines, Printed(text));

    // A notice in a message shown as XML: the XML, then the notice.
    const QString xmlPath = File("render/wmo306.xml", "x.xml", {{"</m:Bericht>", melding}, {">419<", ">415<"}});
    // Code 415 has no readable form here, so the notice follows the XML, one line break after the
    // root's end tag.
    const QString xmlText = Previewed(xmlPath, 2);
    EXPECT_TRUE(xmlText.startsWith("<?xml"));
    EXPECT_TRUE(xmlText.endsWith("</m:Bericht>\n" + block));
    EXPECT_EQ(shown[0].title, "Bestand: x.xml");
}

TEST_F(FormatGenTest, BothListMenusOfTheMessageWindowShowAPickedMessageFile) {
    const QString path = File("writer/wmo307.xml", "stop.xml");
    // The menu items end up at this shared instance, so the picker set here answers in place of a
    // file dialog.
    Gen().ChooseFile = [path](QWidget*) { return path; };
    TFrVecozoBerichten frame;
    for (const char* name : {"Berichtbestandvertonen1", "Berichtbestandvertonen2"}) {
        SCOPED_TRACE(name);
        QAction* item = frame.findChild<QAction*>(name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "Berichtbestand vertonen");
        shown.clear();
        ui::ModalDriver driver;
        ExpectPreviews(driver, 1);
        item->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Stopbericht WMO307");
    }
}

TEST_F(FormatGenTest, AFileThatIsNoMessageIsReportedAndNothingIsShown) {
    const QString broken = Write("kapot.xml", "<Bericht><Header></Bericht>");
    const QString empty = Write("leeg.xml", "");
    // Broken tags, an empty file and a path that does not exist must fail alike: ReadinFile throws
    // to its caller, whereas Print turns the same fault into a single error message.
    for (const QString& path : {broken, empty, PickedPath("bestaat-niet.xml")}) {
        SCOPED_TRACE(path.toStdString());
        ui::ModalDriver none;
        EXPECT_THROW(Gen().ReadinFile(path), xml::XmlError);
        // From the menu: the error text for the user, no preview.
        messages->Clear();
        Gen().ChooseFile = [path](QWidget*) { return path; };
        Gen().Print();
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown()[0].kind, ui::MessageKind::Error);
    }
    // Cancelling the picker does nothing.
    messages->Clear();
    // An empty path stands for a cancel, which must raise neither a preview nor a message.
    Gen().ChooseFile = [](QWidget*) { return QString(); };
    {
        ui::ModalDriver none;
        Gen().Print();
    }
    EXPECT_TRUE(messages->Shown().empty());
}

TEST_F(FormatGenTest, AMessageWithADocumentTypeIsRefused) {
    const QString secret = Write("geheim.txt", "GEHEIME-INHOUD");
    QString text = ReadText(Source("render/wmo306.xml"));
    // The document type declares an entity that points to the local text file, and the second edit
    // uses it in an element. If the first edit matched nothing, there would be no DOCTYPE for the
    // message text to name, and the check on it would fail.
    text.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE m:Bericht [<!ENTITY geheim SYSTEM \"file://" + secret +
                     "\">]>\n");
    text.replace("<m:IdentificatieRetour>42_100", "<m:IdentificatieRetour>&geheim;42_100");
    const QString path = Write("entiteit.xml", text.toUtf8());
    // Refused whole, the user told which file.
    EXPECT_THROW(Gen().ReadinFile(path), xml::XmlError);
    messages->Clear();
    Gen().ChooseFile = [&](QWidget*) { return path; };
    {
        ui::ModalDriver none;
        Gen().Print();
    }
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_TRUE(messages->Shown()[0].text.startsWith("Het bestand entiteit.xml kan niet gelezen worden: "))
        << messages->Shown()[0].text.toStdString();
    // The text must name the DOCTYPE, which shows that the refusal is about the document type and
    // not another fault. The marker from the text file would appear here if the entity's content
    // had reached the message.
    EXPECT_TRUE(messages->Shown()[0].text.contains("DOCTYPE"));
    EXPECT_FALSE(messages->Shown()[0].text.contains("GEHEIME-INHOUD"));
}

TEST_F(FormatGenTest, AStoredDocumentIsDownloadedReadOnlyAndPreviewed) {
    const QString server = Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/Cl_2_301.xml";
    // The document is copied straight into the folder that the server serves. QFile::copy does not
    // overwrite, so a file left there under this name would also stop the test.
    ASSERT_TRUE(QFile::copy(Source("render/wmo301.xml"), server));
    ui::ModalDriver driver;
    ExpectPreviews(driver, 1);
    Gen().ShowDocument("Cl_2_301.xml", "Toewijzing WMO301.xml");
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_EQ(shown.size(), 1u);
    // The title follows the message kind and not the document name passed to ShowDocument.
    EXPECT_EQ(shown[0].title, "Retourbericht WMO301");
    EXPECT_TRUE(shown[0].lines.contains("Budget: \t\t\u20AC 123,45"));
    EXPECT_EQ(Gen().FN.right(4), ".xml");
    // The local copy is in the session folder, and the server file unchanged.
    EXPECT_FALSE(SessionFiles().isEmpty());
    // Compared byte for byte with the fixture, so a change written back to the server would show.
    EXPECT_EQ(ServerFile("Cl_2_301.xml"), testsupport::ReadAll(Source("render/wmo301.xml")));

    // A document that is not on the server shows nothing.
    shown.clear();
    ui::ModalDriver none;
    Gen().ShowDocument("Cl_2_weg.xml", "Weg.xml");
    EXPECT_TRUE(shown.empty());
}

}  // namespace
