// Tests of the UWV re-integration plan and end report documents on MariaDB and the test sshd:
// every mapped field of each kind's template read back from the filled copy, the hours question,
// the three signature layouts and who may sign with the stored signature, filing as a client
// document, and the failures (no template row, a .doc template, too few fields, a refused upload).
#include "uwv/uwv_report_gen.h"

#include "core/procs/progress.h"
#include "core/data/settings.h"
#include "documents/library/tests/library_fixture.h"
#include "documents/office/word_procs.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_package.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/signature_pad.h"
#include "tests/support/extra_sshd.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Row stores the trajectory under this id, Generate asks for it, and the filing test expects it
// back as MasterId of the client document.
constexpr int kUwvReportTestTraject = 50;
// Has two roles: Fields returns this text for a ticked box, and an Expected entry with this value
// makes the fill test put a check box at that number. A text answer may therefore not read "[x]"
// itself.
const QString kTick = "[x]";
// Both names are expected as composed from separate columns: SetUp stores 'P.', 'de' and 'Vries'
// for the client, and sets the initials 'J.' for employee 1.
const QString kClient = "P. de Vries";
const QString kEmployee = "J. Jansen";

// The answer columns of the plan and the end report, each filled with its own name.
const char* const kTextColumns[] = {
    "R_Toelichting", "R_IntBelemmer", "R_IntMogelijk", "R_IntOndersteun", "R_DeelBelemmer", "R_DeelMogelijk",
    "R_DeelOndersteun", "R_SchOpleiding", "R_SchPeriode", "R_SchBehoefte", "R_Activiteiten", "R_AanvullingKost",
    "R_WerkSit", "R_KlantTest", "R_Aanpak", "R_UWVAanpak", "R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur",
    "R_VerwachtKlant", "R_Visie", "R_VerwachtRes", "R_ExpMotiv", "R_ExpTariefMotiv", "E_EvalMoment", "E_Vervolg",
    "E_RedenAndersNL", "E_RedenToelichting", "E_RedenBesproken", "E_Vordering", "E_WaaromWF", "E_KlantWF",
    "E_PASituatie", "E_PAWerkvorm", "E_PAMogelijk", "E_PAWanneer", "E_PAKLMogelijk", "E_PAVaardig", "E_PALeven",
    "E_PLGegevens", "E_PLToelichting", "E_PLAdvies", "E_PLKlant", "E_ResMod", "E_vvAndersNL", "E_vvAdvies", "E_vvKlant",
    "E_klOordeel", "E_klBereikt", "E_klToelichting"};

// A template of `count` fields, each in a paragraph of its own: text fields whose result reads
// "#n" until written, and check boxes at the numbers in `boxes`.
QByteArray FieldsBody(int count, const QSet<int>& boxes) {
    QByteArray body;
    // Counts from 1 because the form fields are read by 1-based number, so the name, the label and
    // the "#n" text of a field all carry the number the tests use.
    for (int n = 1; n <= count; ++n) {
        const QByteArray nr = QByteArray::number(n);
        QByteArray field;
        if (boxes.contains(n)) {
            // Boxes start unticked, so a tick read back can come from the generator alone.
            field = docxtest::CheckBox("Selectievakje" + nr, false);
        } else {
            // A legacy form field is a sequence of runs: begin with its ffData, the instruction,
            // separate, the result, end. The text between separate and end is what gets replaced,
            // and PictureIn splits the document at the begin marks.
            field = "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Tekst" + nr +
                    "\"/><w:enabled/><w:calcOnExit w:val=\"0\"/><w:textInput/></w:ffData></w:fldChar></w:r>"
                    "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>#" + nr + "</w:t></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
        }
        // The label stands before the begin mark, outside the field, so it isn't part of the text
        // that is read back.
        body += "<w:p>" + docxtest::R("Veld " + nr + ": ") + field + "</w:p>";
    }
    return body;
}

// A picture with enough detail to count as a stored signature (more than 500 bytes).
QByteArray Png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // Neighbouring pixels differ in all three channels, because PNG would compress an even picture
    // to very few bytes. The pixel at x=1, y=0 gets red 37, green 0, blue 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes` and must be open before the image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Delivers the event synchronously: the widget has handled it when this returns. sendEvent takes
// no ownership, which is why the event can live on the stack.
void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// Draws one stroke on the pad as press, two moves and release. Qt reports a move with no button of
// its own but the left one held, and a release with the left button as cause and none held any
// more; the arguments follow that.
void Draw(TFEditSign& f) {
    const QList<QPointF> points{{20, 100}, {200, 30}, {400, 100}};
    Mouse(f.Signature, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < points.size(); ++i) Mouse(f.Signature, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    Mouse(f.Signature, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

using Expected = QMap<int, QString>;

// The header block of a plan (13 fields) or an end report (9).
void PlanHeader(Expected& e) {
    // Position i in the list is field i + 1. The address is expected twice, at 5 and 6, and field
    // 11 as an empty text. That differs from leaving 11 out, which would mean it still reads
    // "#11".
    const QStringList v{kClient, "123456782", "Karin", "Zorg BV", "Kerkstraat 1", "Kerkstraat 1", "1234 AB", "Utrecht",
                        kEmployee, "Jobcoach", "", "jan@zorg.example", "ORD-1"};
    for (int i = 0; i < v.size(); ++i) e[i + 1] = v[i];
}
void EndHeader(Expected& e) {
    // The end report has no address fields, so the employee moves up from 9 to 5 and the numbers
    // that differ per kind start at 10 instead of 14.
    const QStringList v{kClient, "123456782", "Karin", "Zorg BV", kEmployee, "Jobcoach", "", "jan@zorg.example", "ORD-1"};
    for (int i = 0; i < v.size(); ++i) e[i + 1] = v[i];
}
// Results with hours as the fixture row holds them (1,5 / 2 / 3 / 4 / 5 hours, total 15,5).
void Results(Expected& e, int n, const QString& p) {
    // Hours are shown with a decimal comma and one decimal, so the stored 2 is expected as "2,0".
    const QStringList hours{"1,5", "2,0", "3,0", "4,0", "5,0"};
    // Takes eleven numbers: result and hours alternate from n, then the total. With n = 15 the
    // results are at 15, 17, 19, 21 and 23, their hours at 16 to 24, and the total at 25.
    for (int i = 0; i < 5; ++i) {
        e[n + 2 * i] = p + QString("Res%1").arg(i + 1);
        e[n + 2 * i + 1] = hours[i];
    }
    // 1,5 + 2 + 3 + 4 + 5 = 15,5, which is also the BegeleidingsUren that Row stores. The two
    // being equal keeps the hours question away in the tests that don't want it.
    e[n + 10] = "15,5";
}
// Puts the texts at consecutive numbers from n. A column name can serve as the expected value
// because Row stores each answer column's own name in it; formatted values such as "12,5" are
// passed literally.
void Texts(Expected& e, int n, const QStringList& columns) {
    for (const QString& c : columns) e[n++] = c;
}

// A test puts a template on the server with Template, stores the trajectory with Row, queues the
// answers and then calls Generate, since the questions are asked during that call. Afterwards it
// reads the filled copy back with Fields and PictureIn.
class UwvReportTest : public libtest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure or skip in the base SetUp doesn't stop this function by itself, and the
        // steps below need the database and the server.
        if (HasFailure() || IsSkipped()) return;
        // The parent folder comes first in the list, as the second one is made inside it.
        // PutTemplate writes its files there.
        for (const char* dir : {"/accounts/common", "/accounts/common/documents"})
            ASSERT_NO_FATAL_FAILURE(testsupport::MakeServerFolder(scratch_ + dir));
        // The ids link up: uwv row 31 ties client 1 to employee 1 as the responsible one, Functie
        // 3 leads to 'Jobcoach', contact 7 is the CP_Id that Row stores, and Row chooses results
        // 11 and 13 out of 11 to 13. Emptying the tables first keeps rows of earlier tests from
        // clashing with these ids or being counted.
        CustomerExec(
            "delete from uwvtraject; delete from uwv; delete from uwv_res; delete from uwv_resultaat; delete from clienten;"
            " delete from opdr_cp; delete from templates; delete from medewerkersign; delete from enum_functies;"
            " delete from syslog; delete from syspar;"
            "insert into syspar (Ident, BdrNaam, BdrAdres, BdrPC, BdrPlaats) values (1, 'Zorg BV', 'Kerkstraat 1', '1234 AB', 'Utrecht');"
            "insert into clienten (Ident, Voorletters, AchternaamTv, Achternaam, Roepnaam, BSN, Regio_Id, Active, pUWV) values"
            " (1, 'P.', 'de', 'Vries', 'Piet', '123456782', 1, 1, 1);"
            "insert into uwv (Ident, Client_Id, Verantw1_Id) values (31, 1, 1);"
            "update medewerkers set Voorletters = 'J.', EMailWerk = 'jan@zorg.example', Functie = 3 where Ident = 1;"
            "insert into enum_functies (Ident, Nr, Functie) values (3, 1, 'Jobcoach');"
            "insert into opdr_cp (Ident, Opdr_Id, Naam) values (7, 3, 'Karin');"
            "insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (11, 1, 1, 'Werkfit a'), (12, 1, 2, 'Werkfit b'),"
            " (13, 1, 3, 'Werkfit c');");
        // Employee 1 is the responsible employee of uwv row 31, so by default the stored signature
        // may be placed.
        StoreSignature(1);
        // An open dataset would go on showing the rows it read before; once closed it has to read
        // the new ones.
        FData->QTemplates->Close();
        FSettings->QSysPar->Close();
    }
    void TearDown() override {
        // The document is closed without saving before the forms are deleted and the base clears
        // up.
        if (FWordProcs) FWordProcs->CloseDoc(false);
        for (QObject** p : {reinterpret_cast<QObject**>(&FUWVReportGen), reinterpret_cast<QObject**>(&FEditSign),
                            reinterpret_cast<QObject**>(&FProgress)}) {
            // Deleting a null pointer does nothing, so a form the test didn't use is no problem.
            // Resetting the pointer keeps the next test from finding a deleted object.
            delete *p;
            *p = nullptr;
        }
        // Comes last, so that the forms are gone before the base takes down what it set up for
        // them.
        LibraryTest::TearDown();
    }

    // The picture is bound as a parameter because PNG data can't be pasted into SQL text. Its
    // width of 120 pixels is what the layout test expects back in the document.
    void StoreSignature(int medw) {
        ASSERT_TRUE(FData->WriteQuery("insert into medewerkersign (Medw_Id, HandTekening) values (:M, :H)",
                                      {{"M", medw}, {"H", Png(120, 40)}}));
    }
    // The trajectory row: every answer text its own column name, five results with hours.
    void Row(int kind, const QString& extra = {}) {
        // Both tables are emptied, so a test can call Row again for each case and still have one
        // trajectory with one set of chosen results.
        CustomerExec("delete from uwvtraject; delete from uwv_res");
        QStringList sets;
        // arg replaces both occurrences of %1, giving for example R_Visie = 'R_Visie'. A column
        // written into the wrong field then shows up by name.
        for (const char* c : kTextColumns) sets << QString("%1 = '%1'").arg(c);
        for (int i = 1; i <= 5; ++i)
            sets << QString("R_Res%1 = 'R_Res%1', E_Res%1 = 'E_Res%1', E_ResToelichting%1 = 'E_ResToelichting%1'").arg(i);
        sets << "R_ResUren1 = 1.5, R_ResUren2 = 2, R_ResUren3 = 3, R_ResUren4 = 4, R_ResUren5 = 5"
             << "E_ResUren1 = 1.5, E_ResUren2 = 2, E_ResUren3 = 3, E_ResUren4 = 4, E_ResUren5 = 5"
             << "R_ExpUren = 12.5, R_ExpTarief = 85.25";
        // The extra choices must come last: MariaDB works through the assignments from left to
        // right, so a later one overrides an earlier one. In this way E_Res5 = '' beats the E_Res5
        // = 'E_Res5' set above.
        if (!extra.isEmpty()) sets << extra;
        // Inserts the fixed columns first and then updates the same row with the long list of
        // answers. Results 11 and 13 are chosen and 12 is left out, so a test can tell a chosen
        // result from one that isn't.
        CustomerExec(QString("insert into uwvtraject (Ident, Client_Id, Traject, CP_Id, OrderNr, BegeleidingsUren, IndicatieTijd)"
                             " values (%1, 1, %2, 7, 'ORD-1', 15.5, 6); update uwvtraject set %3 where Ident = %1;"
                             "insert into uwv_res (Client_Id, Traject_Id, Source_Id) values (1, %1, 11), (1, %1, 13)")
                         .arg(kUwvReportTestTraject)
                         .arg(kind)
                         .arg(sets.join(", ")));
    }
    // The template `ident` on the file server: `count` fields, check boxes at `boxes`.
    void Template(int ident, int count, const QSet<int>& boxes = {}) {
        // Builds the file locally and hands its bytes to PutTemplate. A failed ASSERT here leaves
        // this helper only, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const QString local = local_.filePath(QString("tpl%1.docx").arg(ident));
        ASSERT_TRUE(docxtest::WriteBody(local, FieldsBody(count, boxes)));
        PutTemplate(ident, QString("Sjabloon %1.docx").arg(ident), testsupport::ReadAll(local));
    }
    // Stores content under a document name without looking at it, so a test can also put a binary
    // .doc here. The file goes directly into the server's folder on disk and not over SFTP.
    void PutTemplate(int ident, const QString& docName, const QByteArray& content) {
        // Template 11 becomes "tpl_11_Sjabloon 11.docx": the id keeps the names apart and the
        // extension of the document name is kept.
        const QString bestand = QString("tpl_%1_%2").arg(ident).arg(QFileInfo(docName).fileName());
        QFile f(testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/common/documents/" + bestand);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Replaces a row with the same id, so the cases that share template 13 can each store it
        // again with their own check boxes.
        CustomerExec(QString("replace into templates (Ident, DocName, Bestand) values (%1, '%2', '%3')").arg(ident).arg(docName, bestand));
        FData->QTemplates->Close();
    }
    // The questions of a run in their order, with the answers Yes (true) or No.
    void Answers(bool plan, bool selfSign, bool clientSign, bool file) {
        // The expected messages are queued in the order of asking: own signature, client's
        // signature, filing.
        messages->Expect("Wil je zelf het formulier digitaal ondertekenen?", selfSign ? ui::mrYes : ui::mrNo);
        ExpectClientAndFile(plan, clientSign, file);
    }
    // Stands apart from the first question because the notice about who may sign comes in between;
    // the test of the responsible employee queues that notice itself and then calls this.
    void ExpectClientAndFile(bool plan, bool clientSign, bool file) {
        messages->Expect("Wil je het formulier door de cliënt digitaal laten ondertekenen?", clientSign ? ui::mrYes : ui::mrNo);
        messages->Expect(plan ? "Het re-integratieplan opslaan in orvat en afsluiten?" : "De eindrapportage opslaan in orvat en afsluiten?",
                         file ? ui::mrYes : ui::mrNo);
    }
    // A run that signs nothing and files nothing.
    void Declined(bool plan) { Answers(plan, false, false, false); }
    // The kind has to be the one given to Row, as that is the Traject stored with the trajectory.
    void Generate(bool plan, int kind) {
        if (plan)
            UWVReportGen()->GenReintPlan(kUwvReportTestTraject, kind);
        else
            UWVReportGen()->GenEindRapport(kUwvReportTestTraject, kind);
    }
    // Each field as read back: its text, "[x]" / "[ ]" for a check box.
    static QStringList Fields(const QString& path) {
        // Opens the file anew from disk, so it sees what was saved. The fields are numbered from 1
        // and the list from 0: field n is at n - 1.
        office::Document doc;
        doc.Open(path);
        QStringList out;
        for (int i = 1; i <= doc.FormFieldCount(); ++i)
            out << (doc.FormFieldKind(i) == office::FieldKind::CheckBox ? (doc.FormFieldChecked(i) ? kTick : QString("[ ]"))
                                                                        : doc.FormFieldText(i));
        return out;
    }
    // The picture width (EMU) in field n's result, 0 without one.
    static qint64 PictureIn(const QString& path, int n) {
        office::Package p;
        p.Load(path);
        // Part 0 is the text before the first field, so part n runs from the start of field n to
        // the start of the next one. This works because the templates have no field inside
        // another.
        const QStringList parts = QString::fromUtf8(p.Read("word/document.xml")).split("w:fldCharType=\"begin\"");
        // A number past the last field gives 0 as well, just like a field without a picture.
        if (n >= parts.size()) return 0;
        const QString seg = parts[n];
        // Takes the cx of the first extent after the drawing starts. The space or > after the tag
        // name keeps longer tag names from matching.
        const auto m = QRegularExpression("<w:drawing[ >].*?<wp:extent cx=\"(\\d+)\"").match(seg);
        return m.hasMatch() ? m.captured(1).toLongLong() : 0;
    }
    // Every field not in `e` still reads "#n"; every one in it reads its value.
    static void ExpectFields(const QStringList& got, int count, const Expected& e) {
        // Stops here on a wrong number of fields, which also keeps the index in the loop within
        // the list.
        ASSERT_EQ(got.size(), count);
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(n);
            // An entry with an empty text and no entry at all are different demands: the first
            // wants the field cleared, the second wants the template's "#n" left alone.
            EXPECT_EQ(got[n - 1], e.value(n, QString("#%1").arg(n)));
        }
    }
    // The messages in the order they were logged, as the ids rise with each insert.
    QStringList Log() const {
        QStringList rows;
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, "select Mess from syslog order by Ident");
        for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName("Mess").AsString();
        return rows;
    }
};

// The end report of kinds 2, 3 and 5 (one template; the kind ticks its own box).
const char* const kModularChoices = "E_EindSituatie = 0, E_BereiktMod = 0, E_vvNaarwerk = 1, E_vvWerkfit = 1";
std::function<void(Expected&)> ModularEnd(int kindBox) {
    // The box number is captured by value, because the function is called long after ModularEnd
    // has returned.
    return [kindBox](Expected& e) {
        EndHeader(e);
        e[10] = kTick;
        e[kindBox] = kTick;
        // Covers 24 to 34, total included, so the next answer is at 35.
        Results(e, 24, "E_");
        e[35] = "E_Vordering";
        e[36] = kTick;
        e[38] = "E_ResMod";
        e[40] = e[44] = kTick;
        Texts(e, 47, {"E_vvAdvies", "E_vvKlant", "E_klOordeel", "E_klBereikt"});
        e[51] = kTick;
        // Here the client's name comes three numbers after the employee's, where most other
        // templates have four; the fields between them are for a signature and a date.
        e[54] = kEmployee;
        e[57] = kClient;
    };
}

struct FillCase {
    const char* name;
    bool plan;
    int kind;
    // The id of the template the generator looks up for this kind. Several kinds can share one, as
    // plan kinds 2, 3 and 5 share 13.
    int tmpl;
    // All fields of the template, including those the kind leaves alone; these are checked too.
    int count;
    const char* extra;  // the row's choices
    // Fills in the expected values, from which the test also derives where the template needs
    // check boxes.
    std::function<void(Expected&)> fields;
};

// Each template's numbered fields read back: the value or tick at each mapped number, every other
// field as the template had it.
TEST_F(UwvReportTest, EachKindFillsItsTemplatesNumberedFields) {
    // In the cases below a number that isn't mentioned must still read "#n". That is how they show
    // that a kind stays out of the fields of another kind on the same template.
    const FillCase cases[] = {
        {"plan 0, special rate", true, 0, 11, 47, "R_SpecTarief = 1",
         [](Expected& e) {
             PlanHeader(e);
             e[14] = "R_Activiteiten";
             // Runs from 15 to 25 and the texts follow at 26 to 31.
             Results(e, 15, "R_");
             Texts(e, 26, {"R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur", "R_VerwachtKlant", "R_Visie"});
             e[33] = "R_VerwachtRes";  // 32 is not written
             // R_SpecTarief is 1, so the second box of the pair is ticked and the hours, the rate
             // and their reasons follow at 36 to 39. With 0 the first box is ticked and those four
             // stay as they were.
             e[35] = kTick;
             Texts(e, 36, {"12,5", "R_ExpMotiv", "85,25", "R_ExpTariefMotiv"});
             // With signing declined the two names are still written. The signature and date
             // fields at 41 to 43 and 45 to 47 keep their text.
             e[40] = kEmployee;
             e[44] = kClient;
         }},
        {"plan 1, standard results, no special rate", true, 1, 10, 50, "R_SpecTarief = 0",
         [](Expected& e) {
             PlanHeader(e);
             e[14] = e[16] = kTick;  // results 11 and 13 chosen, 12 not
             e[17] = "R_Activiteiten";
             Results(e, 18, "R_");
             Texts(e, 29, {"R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur", "R_VerwachtKlant", "R_Visie"});
             e[36] = "R_VerwachtRes";
             e[37] = kTick;  // only the first box; hours and rate stay as in the template
             e[43] = kEmployee;
             e[47] = kClient;
         }},
        {"plan 4", true, 4, 12, 32, "",
         [](Expected& e) {
             PlanHeader(e);
             // This plan has no results or hours: the eleven texts fill 14 to 24 and the signature
             // block follows directly.
             Texts(e, 14, {"R_WerkSit", "R_KlantTest", "R_Aanpak", "R_UWVAanpak", "R_BeginAct", "R_Afspraak", "R_Afwijking",
                           "R_MaxDuur", "R_VerwachtKlant", "R_Visie", "R_VerwachtRes"});
             e[25] = kEmployee;
             e[29] = kClient;
         }},
        {"plan 2", true, 2, 13, 61, "R_SpecTarief = 1",
         [](Expected& e) {
             PlanHeader(e);
             // Kinds 2, 3 and 5 share this template and tick 14, 15 and 16 respectively.
             e[14] = kTick;
             // Fills 17 to 21. The fields 22 to 28 belong to the other two kinds and must stay
             // untouched.
             Texts(e, 17, {"R_Toelichting", "R_IntBelemmer", "R_IntMogelijk", "R_IntOndersteun", "R_Activiteiten"});
             Texts(e, 29, {"R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur"});
             Results(e, 33, "R_");
             Texts(e, 44, {"R_AanvullingKost", "R_VerwachtKlant", "R_Visie", "R_VerwachtRes"});
             e[49] = kTick;
             Texts(e, 50, {"12,5", "R_ExpMotiv", "85,25", "R_ExpTariefMotiv"});
             e[54] = kEmployee;
             e[58] = kClient;
         }},
        {"plan 3", true, 3, 13, 61, "R_SpecTarief = 0",
         [](Expected& e) {
             PlanHeader(e);
             e[15] = kTick;
             e[17] = "R_Toelichting";
             // Kind 3 has its own answers at 22 to 25, so R_Activiteiten lands on 25 here and on
             // 21 for kind 2. The explanation at 17 is common to the three kinds.
             Texts(e, 22, {"R_DeelBelemmer", "R_DeelMogelijk", "R_DeelOndersteun", "R_Activiteiten"});
             Texts(e, 29, {"R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur"});
             Results(e, 33, "R_");
             Texts(e, 44, {"R_AanvullingKost", "R_VerwachtKlant", "R_Visie", "R_VerwachtRes"});
             e[48] = kTick;
             e[54] = kEmployee;
             e[58] = kClient;
         }},
        {"plan 5", true, 5, 13, 61, "R_SpecTarief = 0",
         [](Expected& e) {
             PlanHeader(e);
             e[16] = kTick;
             e[17] = "R_Toelichting";
             // One run of seven: the answers of kind 5 itself at 26 to 28, joined by the four
             // shared ones that the other two kinds also have at 29 to 32.
             Texts(e, 26, {"R_SchOpleiding", "R_SchPeriode", "R_SchBehoefte", "R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur"});
             Results(e, 33, "R_");
             Texts(e, 44, {"R_AanvullingKost", "R_VerwachtKlant", "R_Visie", "R_VerwachtRes"});
             e[48] = kTick;
             e[54] = kEmployee;
             e[58] = kClient;
         }},
        {"end 0, early return for another reason, no placement", false, 0, 15, 49,
         "E_EindSituatie = 1, E_RedenVoortijdig = 5, E_Plaatsing = 1, E_klAkkoord = 1",
         [](Expected& e) {
             EndHeader(e);
             // The end situation picks the box at 10 plus its value, here 10 + 1 = 11.
             e[11] = kTick;
             // The reasons start at 12, so reason 5 ticks 12 + 5 = 17. Its own text follows at 18.
             e[17] = kTick;
             Texts(e, 18, {"E_RedenAndersNL", "E_RedenToelichting", "E_RedenBesproken"});
             Results(e, 21, "E_");
             // E_Plaatsing 1 ticks 33 and leads to the explanation and advice from 35 on. The
             // value 0 in the next case ticks 32 and fills 34 instead.
             e[33] = kTick;
             Texts(e, 35, {"E_PLToelichting", "E_PLAdvies", "E_PLKlant", "E_klOordeel"});
             // E_klAkkoord 1 ticks 40 and brings the explanation at 41; with 0 the box is 39 and
             // no explanation is written.
             e[40] = kTick;
             e[41] = "E_klToelichting";
             e[42] = kEmployee;
             e[46] = kClient;
         }},
        {"end 0, placed", false, 0, 15, 49, "E_EindSituatie = 0, E_RedenVoortijdig = 2, E_Plaatsing = 0, E_klAkkoord = 0",
         [](Expected& e) {
             EndHeader(e);
             e[10] = kTick;  // no early return: its reason is not written
             Results(e, 21, "E_");
             e[32] = kTick;
             e[34] = "E_PLGegevens";
             e[38] = "E_klOordeel";
             e[39] = kTick;
             e[42] = kEmployee;
             e[46] = kClient;
         }},
        {"end 1, situation 0", false, 1, 14, 65, "E_EindSituatie = 0, E_vvZelf = 1",
         [](Expected& e) {
             EndHeader(e);
             e[10] = kTick;
             e[13] = "E_EvalMoment";
             e[14] = "E_Vervolg";
             // Follows the chosen results 11 and 13, with 25 left out for result 12, in the same
             // way as 14 to 16 on plan 1.
             e[24] = e[26] = kTick;
             Results(e, 27, "E_");  // 38 to 53 untouched
             // E_vvZelf is 1 in this row, yet no advice box is expected: with situation 0 that
             // part of the report is passed over.
             e[54] = "E_klOordeel";
             e[55] = kTick;
             e[58] = kEmployee;
             e[62] = kClient;
         }},
        {"end 1, situation 2", false, 1, 14, 65,
         "E_EindSituatie = 2, E_BereiktWF = 1, E_vvZelf = 1, E_vvNiet = 1, E_vvBegeleiding = 1, E_vvAnders = 1",
         [](Expected& e) {
             EndHeader(e);
             e[12] = kTick;  // early return skipped
             e[24] = e[26] = kTick;
             Results(e, 27, "E_");
             e[38] = "E_Vordering";
             e[40] = kTick;
             e[41] = "E_WaaromWF";
             e[42] = "E_KlantWF";
             // Four advice columns are 1 in this row, and four boxes are expected for them.
             e[43] = e[47] = e[49] = e[50] = kTick;
             Texts(e, 51, {"E_vvAndersNL", "E_vvAdvies", "E_vvKlant", "E_klOordeel"});
             e[55] = kTick;
             e[58] = kEmployee;
             e[62] = kClient;
         }},
        {"end 2", false, 2, 17, 59, kModularChoices, ModularEnd(21)},
        {"end 3", false, 3, 17, 59, kModularChoices, ModularEnd(22)},
        {"end 5", false, 5, 17, 59, kModularChoices, ModularEnd(23)},
        {"end 4", false, 4, 16, 49, "E_EindSituatie = 1, E_RedenVoortijdig = 0, E_vvScholing = 1, E_vvAnders = 1",
         [](Expected& e) {
             EndHeader(e);
             e[11] = kTick;
             e[12] = kTick;
             // Fills 19 to 27. Reason 0 has no text of its own, so 18, where that text would go,
             // is left alone.
             Texts(e, 19, {"E_RedenToelichting", "E_RedenBesproken", "E_PASituatie", "E_PAWerkvorm", "E_PAMogelijk",
                           "E_PAWanneer", "E_PAKLMogelijk", "E_PAVaardig", "E_PALeven"});
             e[31] = e[34] = kTick;
             e[35] = "E_vvAndersNL";
             e[36] = "E_vvAdvies";  // no client's view of the advice
             e[37] = "E_klOordeel";
             e[38] = "E_klBereikt";
             e[39] = kTick;
             e[42] = kEmployee;
             e[46] = kClient;
         }},
        {"end 6, an empty goal", false, 6, 9, 65,
         "E_EindSituatie = 1, E_RedenVoortijdig = 3, E_Res5 = '', E_ResGehaald2 = 1, E_Plaatsing = 0",
         [](Expected& e) {
             EndHeader(e);
             e[11] = kTick;
             e[15] = kTick;
             Texts(e, 16, {"E_RedenAndersNL", "E_RedenToelichting", "E_RedenBesproken"});
             // Each goal takes four numbers: text, two boxes and explanation. E_ResGehaald2 is 1,
             // so the second goal ticks 19 + 4 + 2 = 25 while the others tick the first box, at
             // 20, 28 and 32. The empty fifth goal leaves 35 to 38 untouched.
             for (int i = 0; i < 4; ++i) {
                 e[19 + 4 * i] = QString("E_Res%1").arg(i + 1);
                 e[19 + 4 * i + (i == 1 ? 2 : 1)] = kTick;
                 e[19 + 4 * i + 3] = QString("E_ResToelichting%1").arg(i + 1);
             }
             Results(e, 39, "E_");
             // Results puts the fifth result at 39 + 2 * 4 = 47. It is expected to be written as
             // an empty text, not skipped.
             e[47] = "";
             e.remove(48);  // the empty result leaves its hours alone; the total keeps them
             e[50] = kTick;
             Texts(e, 53, {"E_PLGegevens", "E_PLAdvies", "E_PLKlant", "E_klOordeel"});
             e[57] = kTick;
             e[60] = kEmployee;
             e[63] = kClient;
         }},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Expected e;
        c.fields(e);
        // The template gets check boxes just where a tick is expected; the other fields are text
        // fields, in which an unwanted write would show.
        QSet<int> boxes;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.value() == kTick) boxes.insert(it.key());
        ASSERT_NO_FATAL_FAILURE(Template(c.tmpl, c.count, boxes));
        Row(c.kind, c.extra);
        // The answers must be queued before Generate, which asks while it runs.
        Declined(c.plan);
        Generate(c.plan, c.kind);
        // An answer left over would mean that a question wasn't asked.
        ASSERT_EQ(messages->Pending(), 0);
        const QString file = UWVReportGen()->FileName;
        EXPECT_TRUE(file.startsWith(TFCvsComProc::DocWorkFolder())) << file.toStdString();
        ExpectFields(Fields(file), c.count, e);
        EXPECT_EQ(Count("documenten"), 0);  // not filed on "Nee"
    }
    // Shown through the document opener once per run, never filed.
    EXPECT_EQ(Opened().size(), int(std::size(cases)));
}

// The plan adds up the hours of its five results and compares them with the planned
// BegeleidingsUren. The sum is 35 in each case: 40 planned is asked as too few, 30 as too many,
// and 35 isn't asked. Kind 4 has no hours in its document and doesn't ask even with 40 planned.
TEST_F(UwvReportTest, TheHoursQuestionGuardsThePlan) {
    struct Case {
        int kind;
        double planned;
        const char* question;  // nullptr: none asked
        int answer;
        bool generated;
    };
    const QString less = "Het aantal begeleidingsuren is kleiner dan aangegeven in het werkplan! Het re-integratieplan toch printen?";
    const QString more = "Het aantal begeleidingsuren is groter dan aangegeven in het werkplan! Het re-integratieplan toch printen?";
    const Case cases[] = {{0, 40, "less", ui::mrNo, false}, {0, 30, "more", ui::mrYes, true}, {1, 35, nullptr, 0, true},
                          {4, 40, nullptr, 0, true}};
    // No check boxes are needed, since this test looks at whether a document was made and not at
    // its contents.
    ASSERT_NO_FATAL_FAILURE(Template(11, 47));
    ASSERT_NO_FATAL_FAILURE(Template(10, 50));
    ASSERT_NO_FATAL_FAILURE(Template(12, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Hours 10, 10, 10, 5, 0: 35 in all.
        Row(c.kind, QString("BegeleidingsUren = %1, R_ResUren1 = 10, R_ResUren2 = 10, R_ResUren3 = 10, R_ResUren4 = 5, "
                            "R_ResUren5 = 0")
                        .arg(c.planned));
        // The generator keeps the name of its last document, so without this an earlier run would
        // make a refused one look generated.
        UWVReportGen()->FileName.clear();
        if (c.question) messages->Expect(QString(c.question) == "less" ? less : more, c.answer);
        // Answering No to the hours question ends the run before the signing questions, so these
        // are queued for the runs that go on.
        if (c.generated) Declined(true);
        Generate(true, c.kind);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(UWVReportGen()->FileName.isEmpty(), !c.generated);
    }
    // Werkbehoud has no plan: nothing asked, nothing fetched.
    Row(6);
    UWVReportGen()->FileName.clear();
    // Nothing is queued here; the count of messages shown before and after proves that the run was
    // silent.
    const auto shown = messages->Shown().size();
    Generate(true, 6);
    EXPECT_TRUE(UWVReportGen()->FileName.isEmpty());
    EXPECT_EQ(messages->Shown().size(), shown);
}

// The three layouts place the employee's stored signature and date, the client's name, date and
// pad signature at their own numbers, each picture at its own size.
TEST_F(UwvReportTest, TheSignatureLayoutsPlaceBothSignatures) {
    struct Case {
        bool plan;
        int kind, tmpl, count;
        // Field numbers as they stand in the template, counted from 1.
        int first, employeePicture, employeeDate, client, clientPicture, clientDate;
    };
    // Three spacings counted from the employee's name: picture +2, date +3, client +4, then +6 and
    // +7; or +1 to +5 in a row; or picture and date together in one field at +2 and +5, with the
    // client at +3.
    const Case cases[] = {{true, 4, 12, 32, 25, 27, 28, 29, 31, 32},
                          {false, 2, 17, 59, 54, 55, 56, 57, 58, 59},
                          {false, 6, 9, 65, 60, 62, 62, 63, 65, 65}};
    const QString today = "Datum: " + QDate::currentDate().toString("dd-MM-yyyy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        ASSERT_NO_FATAL_FAILURE(Template(c.tmpl, c.count));
        Row(c.kind);
        ui::ModalDriver driver;
        // Runs while the signature form is open inside Generate, so it has to be set up before
        // that call.
        driver.Expect("TFEditSign", [](ui::Form& form) {
            auto& f = dynamic_cast<TFEditSign&>(form);
            EXPECT_EQ(f.eSignedBy->text(), kClient);
            Draw(f);
            drive::Click(f.BOK);
        });
        Answers(c.plan, true, true, false);
        Generate(c.plan, c.kind);
        EXPECT_EQ(messages->Pending(), 0);
        const QString file = UWVReportGen()->FileName;
        const QStringList got = Fields(file);
        ASSERT_EQ(got.size(), c.count);
        EXPECT_EQ(got[c.first - 1], kEmployee);
        EXPECT_EQ(got[c.client - 1], kClient);
        // Word measures in EMU, 914400 to the inch: at 96 dpi that is 9525 for a pixel, so 120
        // pixels make 1143000.
        EXPECT_EQ(PictureIn(file, c.employeePicture), 120 * 9525);  // 120 pixels at 96 dpi
        EXPECT_EQ(PictureIn(file, c.clientPicture), 450 * 9525);    // the pad's drawing
        // Where date and picture share a field its text isn't compared, and the picture check
        // above stands for both.
        if (c.employeeDate != c.employeePicture) {
            EXPECT_EQ(got[c.employeeDate - 1], today);
        }
        if (c.clientDate != c.clientPicture) {
            EXPECT_EQ(got[c.clientDate - 1], today);
        }
    }
}

// Only the responsible employee signs with the stored signature: anyone else is told so and the
// block gets neither date nor picture; without a stored signature nothing is placed either; a
// cancelled pad leaves the client's date without a picture.
TEST_F(UwvReportTest, OnlyTheResponsibleEmployeeSignsWithTheStoredSignature) {
    ASSERT_NO_FATAL_FAILURE(Template(12, 32));
    // Employee 2 has a signature as well, so a block left empty in the first case is due to who is
    // responsible and not to a missing picture.
    StoreSignature(2);
    struct Case {
        const char* name;
        int verantw;
        bool hasSignature;
        // A null pointer means that no notice is expected, whereas an empty text is a notice
        // without a name in it.
        const char* notice;
    };
    db::Query medw(&FData->DBConnection);
    ASSERT_TRUE(TFCvsComProc::GetMedw(medw, 2));
    // Kept in a variable of its own because the case holds a bare pointer into these bytes, which
    // must stay alive through the loop.
    const QByteArray other = medw.FieldByName("VlName").AsString().toUtf8();
    const Case cases[] = {{"another employee's trajectory", 2, true, other.constData()},
                          {"no responsible employee", 0, true, ""},
                          {"no stored signature", 1, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("update uwv set Verantw1_Id = %1").arg(c.verantw));
        // The signature isn't put back, so this case has to stay the last one.
        if (!c.hasSignature) CustomerExec("delete from medewerkersign where Medw_Id = 1");
        Row(4);
        ui::ModalDriver driver;
        driver.Expect("TFEditSign", [](ui::Form& form) { drive::Click(dynamic_cast<TFEditSign&>(form).BNOK); });
        messages->Expect("Wil je zelf het formulier digitaal ondertekenen?", ui::mrYes);
        // The notice comes right after the Yes to signing and before the client is asked, so it
        // has to be queued between the two.
        if (c.notice) messages->Expect(ui::MessageKind::Information, TFUWVReportGen::NotSignerText(c.notice), ui::mrOk);
        ExpectClientAndFile(true, true, false);
        Generate(true, 4);
        EXPECT_EQ(messages->Pending(), 0);
        const QString file = UWVReportGen()->FileName;
        const QStringList got = Fields(file);
        ASSERT_EQ(got.size(), 32);
        EXPECT_EQ(PictureIn(file, 27), 0);
        // The employee's date is left out along with the picture. The client's date at 32 is
        // written although the pad was cancelled.
        EXPECT_EQ(got[28 - 1], "#28");
        EXPECT_EQ(PictureIn(file, 31), 0);
        EXPECT_EQ(got[32 - 1], "Datum: " + QDate::currentDate().toString("dd-MM-yyyy"));
    }
}

// Filed on "Ja": a client document of the trajectory with the plan's or the end report's
// category, its file on the server as filled. A refused upload files nothing, tells the user
// where the filled copy is, and the next run files it once.
TEST_F(UwvReportTest, TheDocumentIsFiledOnceAndARefusedUploadFilesNothing) {
    ASSERT_NO_FATAL_FAILURE(Template(11, 47));
    ASSERT_NO_FATAL_FAILURE(Template(15, 49));
    struct Case {
        bool plan;
        int cat;
    };
    for (const Case& c : {Case{true, 92}, Case{false, 94}}) {
        SCOPED_TRACE(c.cat);
        // Leaves one row to find after each run, so that Bestand can be read below without a
        // condition.
        CustomerExec("delete from documenten");
        Row(0);
        ui::ModalDriver driver;
        // Filing opens the document form; the driver accepts it as it stands.
        driver.Expect("TFEditDoc", [](ui::Form& form) { drive::Click(dynamic_cast<TFEditDoc&>(form).BOK); });
        Answers(c.plan, false, false, true);
        Generate(c.plan, 0);
        EXPECT_EQ(messages->Pending(), 0);
        ASSERT_EQ(Count("documenten", QString("Client_Id = 1 and MasterId = %1 and MasterType = 3 and Cat = %2 and Detail = 3 "
                                              "and Source = 0 and Deleted = 0")
                                          .arg(kUwvReportTestTraject)
                                          .arg(c.cat)),
                  1);
        const QString bestand = CustomerValue("select Bestand from documenten");
        // Compares byte for byte: the server must have the filled copy and not the empty template.
        EXPECT_EQ(testsupport::ReadAll(ServerPath(bestand)), testsupport::ReadAll(UWVReportGen()->FileName));
        EXPECT_EQ(Fields(UWVReportGen()->FileName).value(0), kClient);
    }

    // The account's documents folder refuses the upload.
    CustomerExec("delete from documenten");
    Row(0);
    // The name "x" serves only to get at the folder; no such file is needed.
    const QString folder = QFileInfo(ServerPath("x")).absolutePath();
    // Listed beforehand so that the end of the test can show that no part of a file was left
    // behind.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const QFileDevice::Permissions was = QFile::permissions(folder);
    // Takes away the right to write but keeps reading and entering, so the folder can still be
    // listed.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    Answers(true, false, false, true);
    // Whatever the failed upload asks beyond the queued questions is answered with No.
    messages->AnswerAll(ui::mrNo);
    Generate(true, 0);
    // Restored straight after the run and before any check, so that a failing check can't leave
    // the folder read-only.
    QFile::setPermissions(folder, was);
    messages->AnswerNone();
    const QString kept = UWVReportGen()->FileName;
    EXPECT_TRUE(messages->Texts().contains("Het re-integratieplan is niet in orvat opgeslagen. Het ingevulde document staat in " +
                                           kept + "."))
        << messages->Texts().join("\n").toStdString();
    EXPECT_EQ(Count("documenten"), 0);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);

    // Once the server takes it again a new run files one document.
    ui::ModalDriver driver;
    driver.Expect("TFEditDoc", [](ui::Form& form) { drive::Click(dynamic_cast<TFEditDoc&>(form).BOK); });
    Answers(true, false, false, true);
    Generate(true, 0);
    // Exactly one: the refused run left nothing behind that is filed later on.
    EXPECT_EQ(Count("documenten", "Cat = 92"), 1);
}

// The file server goes away while the client signs: the plan is not filed, the user is told where
// the filled copy stays, and no document row points at nothing.
TEST_F(UwvReportTest, ALinkLostBeforeFilingFilesNothing) {
    // A server of its own, so that it can be stopped during the test without taking the shared one
    // away from other tests.
    testsupport::ExtraSshd sshd;
    if (!sshd.Running()) ORVAT_MISSING() << "a private sshd: " << sshd.Error().toStdString();
    // Uses the same account and scratch folder as the shared server, so the template that Template
    // writes to disk is found through this one too.
    const TFSFtpUnit::Server server{sshd.Host(), sshd.Port(), testsupport::Env("ORVAT_SFTP_USER"),
                                    testsupport::Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/", QString()};
    FSFtpUnit->ServerSource = [server] { return server; };
    ASSERT_NO_FATAL_FAILURE(Template(12, 32));
    Row(4);
    ui::ModalDriver driver;
    // The form opens after the template has been fetched and before the document is filed.
    // Stopping the server here therefore hits the upload and not the download.
    driver.Expect("TFEditSign", [&sshd](ui::Form& form) {
        sshd.Stop();
        auto& f = dynamic_cast<TFEditSign&>(form);
        Draw(f);
        drive::Click(f.BOK);
    });
    Answers(true, false, true, true);
    // Covers the messages about the lost link, which aren't queued one by one.
    messages->AnswerAll(ui::mrNo);
    Generate(true, 4);
    messages->AnswerNone();
    const QString kept = UWVReportGen()->FileName;
    EXPECT_TRUE(messages->Texts().contains("Het re-integratieplan is niet in orvat opgeslagen. Het ingevulde document staat in " +
                                           kept + "."))
        << messages->Texts().join("\n").toStdString();
    EXPECT_EQ(Count("documenten"), 0);
    EXPECT_EQ(PictureIn(kept, 31), 450 * 9525);  // the filled and signed copy is kept
}

// No template row, a Word 97-2003 template and a template with too few fields: the user is told,
// nothing is filed, and the failure is logged.
TEST_F(UwvReportTest, AMissingBinaryOrShortTemplateIsReportedAndNothingIsFiled) {
    // SetUp has emptied the templates table, so the row to fill from is missing. The error comes
    // before any signing question, which is why no answers are queued in this test.
    Row(0);
    messages->Expect(ui::MessageKind::Error, TFUWVReportGen::NoTemplateText(), ui::mrOk);
    Generate(true, 0);
    EXPECT_EQ(messages->Pending(), 0);

    // End report kind 0 looks for template 15, and this time the row exists but its file is in the
    // old binary format.
    ASSERT_NO_FATAL_FAILURE(PutTemplate(15, "Eindrapportage.doc", docxtest::BinaryDoc()));
    messages->Expect(ui::MessageKind::Error, TFUWVReportGen::BinaryTemplateText(), ui::mrOk);
    Generate(false, 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(UWVReportGen()->FileName));  // the working copy is gone

    // Has 20 of the 47 fields this plan needs: the header fits, but the results run from 15 to 25
    // and reach past the end.
    ASSERT_NO_FATAL_FAILURE(Template(11, 20));
    messages->Expect(ui::MessageKind::Error, "Er is een fout opgetreden tijdens het genereren van het re-integratieplan!", ui::mrOk);
    Generate(true, 0);
    EXPECT_EQ(messages->Pending(), 0);
    // The user gets a general message; the log entry names the method in which it went wrong.
    EXPECT_FALSE(Log().filter("<TFUWVReportGen.GenPlan>: ").isEmpty()) << Log().join("\n").toStdString();
    EXPECT_EQ(Count("documenten"), 0);
}

}  // namespace
