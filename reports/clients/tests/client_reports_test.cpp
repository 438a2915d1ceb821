// Tests of the report form family and the general client lists on MariaDB (its session in
// ONLY_FULL_GROUP_BY, as a stricter server runs): the print sequence's title suffixes, period,
// footer and region caption, totals that stay equal over generations and exports, the client-filter
// clause joined with a table of its own Regio_Id, each list over a small fixture of the cases that
// tell it, the exports read back, a refused query, and the chooser offscreen.
#include "reports/clients/client_adres_rep.h"
#include "reports/clients/client_bewaar_rep.h"
#include "reports/clients/client_layout.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/client_verjaardag_rep.h"
#include "reports/clients/taken_leeg_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/obj_clients.h"
#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/query.h"
#include "platform/office/tests/xlsx_openpyxl.h"
#include "platform/report/exports.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using coretest::CustomerValue;

// Taken once at program start, so fixture rows and the texts expected of them work from the same
// day even when midnight passes during a run.
const QDate kToday = QDate::currentDate();

// Builds the ISO form for dates inside SQL literals. The reports print dd-MM-yyyy, so expected
// texts use their own format and not this helper.
QString Db(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// The detail lines of a dump that hold a text, in order.
QStringList LinesWith(const QString& dump, const QString& text) {
    // The match is a case-sensitive substring test over every line, titles and footer included.
    // Callers pass a text that tells the rows apart, such as "Oud, R2" or "| Jansen" with its
    // leading bar.
    QStringList out;
    for (const QString& l : dump.split('\n'))
        if (l.contains(text)) out << l;
    return out;
}

// The fixture rebuilds the customer tables, the signed-in user, the role's rights and the global
// region object for each test. Tests add clients through Client(), then prepare a report and
// compare its text dump. A test that changes regions or rights has to go through InitRegions() or
// SetRights(), because the program keeps its own copy of both in memory.
class ClientReportsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Regions 1 and 2 are the user's, 3 is not. The user (Jan de Vries, 5) is in team 7 of
        // region 1; Piet Bakker (11) is a colleague.
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from dossier_taken;"
            " delete from weeklogboek; delete from logboek; delete from factuur; delete from teams; delete from medewerkers;"
            " delete from regios; delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (8, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);");
        // An ASSERT inside a called function ends just that function. The wrapper makes SetUp stop
        // too, so the lines below do not run without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // These four values have to match the rows above: employee 5, team 7, region 1, and group
        // 5, which groep_regios gives regions 1 and 2. Change one side and the "own client" cases
        // lose their meaning.
        FUser->UserData.Ident = 5;
        FUser->UserData.TeamId = 7;
        FUser->UserData.RegioId = 1;
        FUser->UserData.GroepId = 5;
        // Starts each test with no rights at all; a test that needs one calls SetRights() again,
        // which replaces the whole set.
        SetRights({});
        FSettings->FirstInit(Host());
        // Runs after the region rows and the user's group are in place, since the region object is
        // filled from them.
        InitRegions();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        // The mode is appended to the session's current value, so the modes already in force stay
        // on. It holds for this one connection, the one the report queries are checked on.
        FData->DBConnection.Execute("set session sql_mode = concat(@@session.sql_mode, ',ONLY_FULL_GROUP_BY')");
        // Reads the mode back. If the setting had not taken effect, queries that break the
        // grouping rule would pass unnoticed in all the tests below.
        db::Query mode(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(mode, "select @@session.sql_mode m"));
        ASSERT_TRUE(mode.FieldByName("m").AsString().contains("ONLY_FULL_GROUP_BY"));
    }
    // GoogleTest calls TearDown even when SetUp stopped early, so the table may be dropped only if
    // the database service is up, and the globals may still be null here.
    void TearDown() override {
        if (testsupport::TestEnv::Get().ServiceUp("mariadb"))
            CustomerExec("drop table if exists weeklogboek_weg_test;");
        for (QObject** p : {reinterpret_cast<QObject**>(&FObj_Regio), reinterpret_cast<QObject**>(&FObj_Clients),
                            reinterpret_cast<QObject**>(&FClientLayout), reinterpret_cast<QObject**>(&FCvsComProc)}) {
            // Deleting and clearing go together. SetUp creates FCvsComProc only when the pointer
            // is null, and InitRegions deletes whatever FObj_Regio points to, so a stale pointer
            // would be used or deleted a second time in the next test.
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // Replaces the region object by a new one that reads the tables again. Call it after every
    // change to regios or groep_regios; it also drops the region selected before.
    void InitRegions() {
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    // Role 3 is the role of both fixture employees. The table is emptied first, so the list passed
    // in is the complete set of rights and not an addition.
    void SetRights(const QList<int>& rights) {
        CustomerExec("delete from rol_rechten");
        for (int r : rights) CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
        // Has to come after the inserts: it brings the rights held in memory into step with the
        // table.
        coretest::ReadRoleRights(3);
    }
    // SetIndex takes a position in the list, not a region id, so the id is looked up first. Id 0
    // is the entry for all the user's regions together.
    void SelectRegion(int regioId) {
        const auto& regios = FObj_Regio->Regios();
        for (int i = 0; i < regios.size(); ++i)
            if (regios[i].Regio_Id == regioId) FObj_Regio->SetIndex(i);
        // Catches an id that is not in the list, which would leave the earlier selection standing.
        // The assertion ends this helper and marks the test failed, but the calling test runs on.
        ASSERT_EQ(FObj_Regio->GetRegioId(), regioId);
    }
    // A client with an address; extra sets more columns ("pZin = 1, GebDatum = '1992-02-29'").
    static void Client(int ident, const QString& name, int regio, const QString& extra = {}) {
        // First name, house number and phone are derived from the ident, so a printed line shows
        // which client it is: ident 2 gives "R2", "Laan 2" and "0592-2". Active = 1 is written
        // only when extra does not mention Active, because naming a column twice in one insert is
        // an error. With "pZin = 1, Active = 0" the fifth placeholder therefore stays empty.
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = %3,%5"
                    " Straatnaam = 'Laan', HuisNr = '%1', PostCode = '1234AB', Woonplaats = 'Assen', Tel = '0592-%1'%4")
                .arg(ident)
                .arg(name)
                .arg(regio)
                .arg(extra.isEmpty() ? QString() : ", " + extra)
                .arg(extra.contains("Active") ? QString() : QString(" Active = 1,")));
    }
    // Every call generates the report anew, so two calls on one form are two generations, which
    // the totals test relies on.
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
};

// ---- the print sequence -------------------------------------------------------------------------

TEST_F(ClientReportsTest, TheTitleCarriesTheSuffixOfEachClientFilterKindAndTheFooterTheCompany) {
    // The user is this client's first responsible and there is no second one. Jansen therefore
    // belongs in every list except that of secondary clients.
    Client(1, "Jansen", 1, "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5)");
    struct Case {
        int kind;
        const char* title;
    };
    const Case cases[] = {{0, "Adressenlijst (primaire clienten)"},
                          {1, "Adressenlijst (secondaire clienten)"},
                          {2, "Adressenlijst (alle eigen clienten)"},
                          {3, "Adressenlijst (alle clienten)"},
                          // The archive kind of the clients tab is no licence to see everyone.
                          {4, "Adressenlijst (alle clienten)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TFClientAdresRep rep;
        ASSERT_EQ(rep.Prepare(c.kind), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        // The line break after the title proves that the suffix ends the line, so a second suffix
        // or other trailing text would fail.
        EXPECT_TRUE(dump.contains(QString(c.title) + "\n")) << dump.toStdString();
        EXPECT_EQ(rep.QuickRep1().Title(), c.title);
        EXPECT_TRUE(dump.contains("Zorggroep Drenthe")) << "the footer";
        EXPECT_EQ(dump.contains("Jansen"), c.kind != 1) << dump.toStdString();
    }
}

TEST_F(ClientReportsTest, TheRegionCaptionNamesTheSelectedRegionAllAccessibleOrNone) {
    Client(1, "Jansen", 1, "pZin = 1");
    Client(2, "Zuidema", 2, "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5)");
    // Prepares a new report for the region selected at that moment. The footer is the first line
    // with the company name; value(0) gives an empty string when there is none, so the caller's
    // check fails instead of the index.
    const auto run = [](QString& footer) {
        TFClientAdresRep rep;
        rep.Prepare(0);
        const QString dump = Dump(rep);
        footer = LinesWith(dump, "Zorggroep Drenthe").value(0);
        return dump;
    };
    QString footer;
    SelectRegion(0);
    QString dump = run(footer);
    // Region 3 is missing from the caption because group 5 has no row for it in groep_regios.
    EXPECT_TRUE(footer.endsWith("| Noord & Zuid")) << footer.toStdString();
    EXPECT_TRUE(dump.contains("Jansen") && dump.contains("Zuidema"));
    SelectRegion(2);
    dump = run(footer);
    EXPECT_TRUE(footer.endsWith("| Zuid")) << footer.toStdString();
    EXPECT_FALSE(dump.contains("Jansen"));
    EXPECT_TRUE(dump.contains("Zuidema"));
    // One region in use: no caption.
    CustomerExec("delete from regios where Ident <> 1; delete from groep_regios where Regio_Id = 2");
    // The region list is held in memory, so the deleted rows take effect only after this rebuild.
    // Region 1 is then the single one left.
    InitRegions();
    dump = run(footer);
    EXPECT_FALSE(footer.contains("Noord")) << footer.toStdString();
    EXPECT_TRUE(dump.contains("Jansen"));
}

TEST_F(ClientReportsTest, TotalsStartAfreshAtEveryGenerationAndAgreeInPreviewAndExports) {
    Client(1, "Jansen", 1, "pAlg = 1");
    CustomerExec("insert into alg (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into algtraject (Client_Id, BeginDate, EndDate) values (1, '2024-01-01', '2024-12-31');"
                 // 7:20 and 33,33 minutes' worth: 7,33 h + 0,55 h, and a third of 33,33 hours.
                 "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
                 " (1, 7, 0, '2024-03-31', 7.333333), (1, 7, 0, '2024-03-31', 0.5555), (1, 7, 0, '2024-10-27', 11.11)");
    TFClientRegNoTrajectRep rep;
    // The first argument is the client filter kind, 3 for all clients. The second picks the
    // service, where 100 stands for all services together.
    ASSERT_EQ(rep.Prepare(3, 100, QDate(2024, 3, 1), QDate(2024, 10, 31)), repform::TFRepForm::Outcome::Show);
    // Two generations of the same prepared form. If the total were carried over, the second dump
    // would end with 38,0 instead of 19,0.
    const QString first = Dump(rep);
    const QString second = Dump(rep);
    EXPECT_EQ(first, second);
    // 440 + 33 + 667 minutes.
    EXPECT_EQ(rep.TotUren, 1140);
    // 0.5555 hours is 33.33 minutes and 11.11 hours is 666.6, which gives the 33 and 667 above.
    // The sum of 1140 minutes divided by 60 prints as 19,0, with a decimal comma.
    EXPECT_EQ(LinesWith(first, "Totaal:"), QStringList{"Totaal:  | 19,0"});
    EXPECT_TRUE(first.contains("Periode van 01-03-2024 t/m 31-10-2024")) << first.toStdString();
    EXPECT_TRUE(first.contains("Overzicht urenregistraties zonder traject (alle clienten)"));

    const QString csv = WorkPath("uren.csv");
    rep.QuickRep1().Export(report::ExportFormat::Csv, csv);
    const QString text = ReadTextFile(csv);
    EXPECT_TRUE(text.contains("Totaal: ,\"19,0\"") || text.contains("Totaal: ,19,0")) << text.toStdString();
    // The export must leave the total as it was; one that added to the earlier result would show
    // at least 2280 here.
    EXPECT_EQ(rep.TotUren, 1140);
}

TEST_F(ClientReportsTest, ACsvExportHoldsTheHeaderOnceWhilePdfAndXlsxRepeatItOnEveryPage) {
    // Seventy clients are enough to pass one page. The number is padded to three digits so that
    // sorting by name gives the same order as sorting by number: Klant001 has ident 101 and
    // Klant070 has ident 170.
    for (int i = 1; i <= 70; ++i) Client(100 + i, QString("Klant%1").arg(i, 3, 10, QChar('0')), 1, "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) select Ident, 3, 5 from clienten");
    // A name that a spreadsheet would take for a formula stays text.
    CustomerExec("update clienten set AchterNaam = '=SUM(A1:A9)' where Ident = 101");
    TFClientAdresRep rep;
    ASSERT_EQ(rep.Prepare(3), repform::TFRepForm::Outcome::Show);
    const auto model = rep.QuickRep1().Generate();
    // With a single page the repeated header could not be told from a header printed once, so the
    // rest of the test would prove nothing.
    ASSERT_GE(model->PageCount(), 2);
    for (int p = 0; p < model->PageCount(); ++p)
        EXPECT_EQ(model->PageLines(p).count("Adressenlijst (alle clienten)"), 1) << "page " << p + 1;

    const QString csv = WorkPath("adressen.csv");
    rep.QuickRep1().Export(report::ExportFormat::Csv, csv);
    const QString text = ReadTextFile(csv);
    // The same report has at least two pages, each with its own title, yet the CSV text holds the
    // title once.
    EXPECT_EQ(text.count("Adressenlijst (alle clienten)"), 1) << text.toStdString();
    EXPECT_EQ(text.count("Achternaam,Adres,Postcode"), 1);
    // The name cell contains a comma and is therefore quoted. This is the last client in the list,
    // so the check also shows that rows after the page break reach the file.
    EXPECT_TRUE(text.contains("\"Klant070, R170\",Laan 170,1234AB,Assen,0592-170")) << text.toStdString();

    const QString pdf = WorkPath("adressen.pdf");
    rep.QuickRep1().Export(report::ExportFormat::Pdf, pdf);
    QProcess p;
    // The -layout switch keeps the text of a printed line together, and the final "-" sends the
    // result to standard output, where it is read below.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Returns false after 30 seconds and also when pdftotext could not be started, so a missing
    // tool stops the test here rather than giving empty text to compare.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(pdfText.count("Adressenlijst (alle clienten)"), model->PageCount());
    EXPECT_TRUE(pdfText.contains("Klant070, R170"));

    // Stands below the CSV and PDF checks, so those have already run whatever this requirement
    // decides.
    XLSX_REQUIRE_READER();
    const QString xlsx = WorkPath("adressen.xlsx");
    rep.QuickRep1().Export(report::ExportFormat::Xlsx, xlsx);
    const QJsonArray book = xlsxtest::ReadWorkbook(xlsx);
    ASSERT_EQ(book.size(), 1);
    const QJsonObject sheet = book[0].toObject();
    int titles = 0;
    bool formulaText = false;
    const QJsonObject cells = sheet.value("cells").toObject();
    // Goes through the cells by value, not by address, so the test does not depend on the row
    // where a page starts.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        if (c.value("value").toString() == "Adressenlijst (alle clienten)") ++titles;
        // The flag starts as false and is set only from a cell that starts with "=SUM". A missing
        // cell fails the test just as a formula cell would; "s" is the reader's type for a string.
        if (c.value("value").toString().startsWith("=SUM")) formulaText = c.value("type").toString() == "s";
    }
    EXPECT_EQ(titles, model->PageCount());
    EXPECT_TRUE(formulaText) << "a name that starts with \"=\" is a text cell, not a formula";
}

TEST_F(ClientReportsTest, TheClientFilterJoinsATableWithARegionColumnOfItsOwn) {
    // The region right of the OZL without its all-clients right: kind 3 limits to the own region.
    SetRights({Recht::Clientlijsten, 64});
    Client(1, "Jansen", 1, "pZin = 1");
    Client(2, "Zuidema", 2, "pZin = 1");
    // The user is not responsible for either client, so only the region can let one through. The
    // invoice regions are crossed on purpose: client 1 of region 1 has an invoice in region 2 and
    // client 2 the reverse. A filter that looked at factuur.Regio_Id would find Zuidema instead of
    // Jansen.
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 11), (2, 3, 11);"
                 "insert into factuur (Client_Id, Regio_Id) values (1, 2), (2, 1)");
    QString bare;
    // Creates the global object when no earlier code has done so; TearDown deletes it either way.
    FObj_Clients = FObj_Clients ? FObj_Clients : new TFObj_Clients;
    FObj_Clients->GetClientFilter(0, 3, bare);
    ASSERT_TRUE(bare.contains("Regio_Id")) << bare.toStdString();
    // The condition 1=1 gives the filter fragment something to follow, so it can be added directly
    // to the end of the text, whether it is empty or not.
    const QString from =
        "select cl.AchterNaam from zin zp join clienten cl on cl.Ident = zp.Client_Id join factuur f on f.Client_Id = cl.Ident"
        " where 1=1";
    db::Query q(&FData->DBConnection);
    // The service's own fragment is ambiguous next to factuur.Regio_Id.
    messages->AnswerAll(ui::mrOk);
    EXPECT_FALSE(FData->SetSQL(q, from + bare));
    // After the refusal the same query object is used again for the qualified text, so it must not
    // be left open.
    EXPECT_FALSE(q.Active());
    QString qualified;
    // The call has two results: the title suffix as its return value and the clause in the last
    // argument, here with the alias cl that the query gives to clienten.
    EXPECT_EQ(repform::ClientFilter(0, 3, qualified), " (alle clienten)");
    EXPECT_TRUE(qualified.contains("cl.Regio_Id")) << qualified.toStdString();
    ASSERT_TRUE(FData->SetSQL(q, from + qualified + " order by cl.AchterNaam"));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("AchterNaam").AsString(), "Jansen");
}

// ---- the address list and the birthday calendar ------------------------------------------------

TEST_F(ClientReportsTest, TheAddressListByKindRegionAndService) {
    Client(1, "Jansen", 1, "pZin = 1, HuisNrToev = 'a'");
    Client(2, "Berg", 1, "pOMD = 1, AchterNaamTV = 'van den'");
    Client(3, "Oosterhuis", 3, "pZin = 1");           // a region the user lacks
    Client(4, "Archief", 1, "pZin = 1, Active = 0");  // archived
    Client(5, "Zonderdienst", 1);                     // no service at all
    Client(6, "Teamlid", 2, "pAlg = 1");              // a client of the user's team
    Client(7, "Projectdeelnemer", 1, "pPPT = 1");     // a project participant
    Client(8, "Intake", 1, "pZin = 1");               // a service in intake still counts here
    // Status 0 for client 8 is the intake case. Client 2 has the user as second responsible and
    // client 6 has neither place filled by the user, only team 7, so each is found by a different
    // part of the filter.
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (3, 3, 5), (4, 3, 5), (8, 0, 5);"
                 "insert into omd (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (2, 3, 11, 5);"
                 "insert into alg (Client_Id, Status, Verantw1_Id, Team1_Id) values (6, 3, 11, 7);"
                 "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (40, 'Buurt', '2020-01-01', '2100-01-01', 1);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (7, 40, 5)");
    struct Case {
        int kind;
        int regio;
        QStringList names;
    };
    // Berg appears for kind 1 and kind 2, Teamlid for kind 2 alone because a team is neither a
    // first nor a second responsible. Oosterhuis, Archief and Zonderdienst are expected in no row.
    // The names are compared in printed order, so the sorting is tested too.
    const Case cases[] = {
        {0, 0, {"Intake", "Jansen", "Projectdeelnemer"}},
        {1, 0, {"Berg"}},
        {2, 0, {"Berg", "Intake", "Jansen", "Projectdeelnemer", "Teamlid"}},
        {2, 1, {"Berg", "Intake", "Jansen", "Projectdeelnemer"}},
        {2, 2, {"Teamlid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("kind %1, region %2").arg(c.kind).arg(c.regio).toStdString());
        SelectRegion(c.regio);
        TFClientAdresRep rep;
        rep.Prepare(c.kind);
        const QString dump = Dump(rep);
        QStringList names;
        // Every fixture address is in the street Laan, which marks the detail lines. The text
        // before the first comma is the surname: "Berg, van den, R2" gives "Berg".
        for (const QString& l : dump.split('\n'))
            if (l.contains("| Laan ")) names << l.section(',', 0, 0);
        EXPECT_EQ(names, c.names) << dump.toStdString();
    }
    SelectRegion(0);
    TFClientAdresRep rep;
    rep.Prepare(0);
    const QString dump = Dump(rep);
    // House number 1 and suffix a are printed as "1-a".
    EXPECT_TRUE(dump.contains("Jansen, R1 | Laan 1-a | 1234AB | Assen | 0592-1")) << dump.toStdString();
    TFClientAdresRep own;
    own.Prepare(1);
    EXPECT_TRUE(Dump(own).contains("Berg, van den, R2 | Laan 2 | 1234AB")) << "without a suffix only the number";
}

TEST_F(ClientReportsTest, TheBirthdayCalendarByPeriodAndCurrentService) {
    Client(1, "Schrikkel", 1, "pZin = 1, GebDatum = '1992-02-29'");
    Client(2, "Maart", 1, "pZin = 1, GebDatum = '1990-03-01'");
    Client(3, "Februari", 1, "pOMD = 1, GebDatum = '1985-02-28'");
    Client(4, "Intake", 1, "pZin = 1, GebDatum = '1980-03-01'");   // only a service in intake
    Client(5, "Oudjaar", 1, "pAlg = 1, GebDatum = '1970-12-31'");
    Client(6, "Project", 1, "pPPT = 1, GebDatum = '2001-03-01'");  // a running project
    // Maart is a client of the user's team without a first responsible; Februari the user's
    // secondary client.
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id, Team1_Id) values (1, 3, 5, 0), (2, 1, 0, 7), (4, 0, 5, 0);"
                 "insert into omd (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (3, 3, 11, 5);"
                 "insert into alg (Client_Id, Status, Verantw1_Id) values (5, 3, 5);"
                 "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id) values (40, 'Buurt', '2020-01-01', '2100-01-01', 11);"
                 "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id, Team1_Id) values (6, 40, 11, 7)");
    // Both ends belong to the period, as the cases of a single day show. The names are in the
    // order in which they must be printed.
    struct Case {
        QDate van, tot;
        QStringList names;
    };
    // The order follows day and month, not the year of birth: in 2026 the person born on 31
    // December 1970 comes last though the oldest. On 1 March two clients share the day and stand
    // in order of name.
    const Case cases[] = {
        // 29 February lies between 28 February and 1 March also in a year without it.
        {QDate(2027, 2, 28), QDate(2027, 3, 1), {"Februari", "Schrikkel", "Maart", "Project"}},
        {QDate(2028, 2, 29), QDate(2028, 2, 29), {"Schrikkel"}},
        {QDate(2027, 3, 1), QDate(2027, 3, 1), {"Maart", "Project"}},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), {"Februari", "Schrikkel", "Maart", "Project", "Oudjaar"}},
        {QDate(2026, 12, 31), QDate(2026, 12, 31), {"Oudjaar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.van.toString("dd-MM-yyyy").toStdString());
        TFClientVerjaardagRep rep;
        ASSERT_EQ(rep.Prepare(2, c.van, c.tot), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        QStringList names;
        // A line starts with the day, so the name is the second part: "29 februari | Schrikkel, R1
        // | ..." gives "Schrikkel".
        for (const QString& l : dump.split('\n'))
            if (l.contains("| Laan ")) names << l.section(" | ", 1, 1).section(',', 0, 0);
        EXPECT_EQ(names, c.names) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Verjaardaglijst (alle eigen clienten)"));
        EXPECT_TRUE(dump.contains("Periode: | van " + c.van.toString("dd-MM-yyyy") + " t/m " + c.tot.toString("dd-MM-yyyy")))
            << dump.toStdString();
    }
    TFClientVerjaardagRep rep;
    rep.Prepare(2, QDate(2027, 2, 28), QDate(2027, 3, 1));
    const QString dump = Dump(rep);
    // The age turned on the birthday in the period, whatever year it is printed in.
    const QString age = QString::number(2027 - 1992);
    // 2027 less 1992 makes 35, also for a birthday on 29 February in a year that has none. The day
    // is still printed as 29 February.
    EXPECT_TRUE(dump.contains("29 februari | Schrikkel, R1 | " + age + " | 29-02-1992 | Laan 1 | 1234AB | Assen | 0592-1 | Jan de Vries"))
        << dump.toStdString();
    // Client 2 has 0 as first responsible and is listed through the team, so the column holds
    // dashes instead of a name.
    EXPECT_TRUE(dump.contains("| 0592-2 | ---")) << "no first responsible";
    EXPECT_TRUE(dump.contains("| 0592-6 | Piet Bakker")) << "the project's responsible";
}

TEST_F(ClientReportsTest, ABirthdayPeriodOverTwoYearsIsRefusedWithoutAQuery) {
    // The expected message is set up before Print, which shows it while running.
    messages->Expect(ui::MessageKind::Information, TFClientVerjaardagRep::YearsDiffer(), ui::mrOk);
    ui::ModalDriver driver;  // a preview would fail the test: no form is expected
    TFClientVerjaardagRep rep;
    // The period is only a week long but its ends lie in different years, and that alone is the
    // ground for the refusal.
    rep.Print(2, QDate(2026, 12, 28), QDate(2027, 1, 3));
    EXPECT_FALSE(rep.Shown());
    // A refusal counts neither as shown nor as failed; callers have to tell these three results
    // apart.
    EXPECT_FALSE(rep.Failed());
    EXPECT_FALSE(rep.QRep->Active());
    EXPECT_EQ(driver.Shown(), 0);
}

// ---- the retention list -------------------------------------------------------------------------

TEST_F(ClientReportsTest, TheRetentionListNamesOnlyClientsWhoseLatestEndPassedTheTerm) {
    const QDate old = QDate(2012, 3, 25);  // the last Sunday of March
    Client(1, "Recent", 1, "GebDatum = '1970-01-01'");
    Client(2, "Oud", 1, "GebDatum = '1960-05-05'");
    Client(3, "Jeugd", 1, "GebDatum = '1995-10-29'");  // 18 on the last Sunday of October 2013
    Client(4, "Oost", 3, "GebDatum = '1960-01-01'");   // a region the user lacks
    Client(5, "Gisteren", 1, "GebDatum = '1960-01-01'");
    // The three dates filled in are the old end, yesterday and a year ago. Client 1 has an end in
    // 2010 and one a year ago, so its latest is within the term. Client 2 has three old ends, one
    // of them a UWV row without a decision, whose date in 2100 must be ignored. Client 3 has an
    // indication until 2030 but is a youth case.
    CustomerExec(QString("insert into algtraject (Client_Id, BeginDate, EndDate) values (1, '2008-01-01', '2010-05-31'),"
                         " (2, '2010-01-01', '%1'), (4, '2001-01-01', '2002-01-01'), (5, '2020-01-01', '%2');"
                         "insert into indhistory (Client_Id, ZinPGB, Volwassen, BeginDate, EndDate) values"
                         " (1, 0, 1, '2023-01-01', '%3'), (3, 0, 0, '2011-01-01', '2030-12-31'),"
                         " (2, 2, 0, '2009-01-01', '2011-06-30');"
                         "insert into uwvtraject (Client_Id, Beschikking, BeschikkingEind, IntakeDate) values"
                         " (2, 0, '2100-01-01', '2011-02-28')")
                     .arg(Db(old), Db(kToday.addDays(-1)), Db(kToday.addYears(-1))));
    TFClientBewaarRep rep;
    ASSERT_EQ(rep.Prepare(10), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_TRUE(dump.contains("Cliënt gegevens bewaartermijn")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Bewaartermijn langer dan 10 jaar"));
    EXPECT_FALSE(dump.contains("Recent")) << "an indication within the term keeps the old trajectory off the list";
    EXPECT_FALSE(dump.contains("Oost"));
    EXPECT_FALSE(dump.contains("Gisteren"));
    // The printed years and months grow with the calendar, so the expected values come from the
    // class's own helper and not from fixed numbers.
    const auto [years, months] = TFClientBewaarRep::YearsMonths(old, kToday);
    // Every end of the client, latest first; the job service's row counts as adult.
    const QStringList oud = LinesWith(dump, "Oud, R2");
    ASSERT_EQ(oud.size(), 3) << dump.toStdString();
    EXPECT_EQ(oud[0], QString("Oud, R2 | 2 | Alg. traject | 25-03-2012 | %1 | %2").arg(years).arg(months));
    EXPECT_TRUE(oud[1].contains("| 30-06-2011 |")) << oud[1].toStdString();
    // This indication has Volwassen = 0, just as the one of client 3, but its ZinPGB is 2, so it
    // gets no youth mark and keeps its own end date.
    EXPECT_FALSE(oud[1].contains("Jeugd"));
    EXPECT_TRUE(oud[2].contains("| 28-02-2011 |")) << "without a decision the intake";
    // A youth client: the 18th birthday is the end, and the youth line follows.
    const QStringList jeugd = LinesWith(dump, "Jeugd");
    // Born on 29-10-1995, the client turned 18 on 29-10-2013. That date replaces the indication's
    // own end in 2030, which would have kept the client off the list.
    ASSERT_EQ(jeugd.size(), 2) << dump.toStdString();
    EXPECT_TRUE(jeugd[0].startsWith("Jeugd, R3 | 3 |") && jeugd[0].contains("| 29-10-2013 |") &&
                jeugd[0].endsWith("| Jeugd indicatie"))
        << jeugd[0].toStdString();
    EXPECT_TRUE(jeugd[1].startsWith("Jeugd, 18 jaar: 29-10-2013")) << jeugd[1].toStdString();

    // A term of 0 years lists every client whose latest end lies before today.
    TFClientBewaarRep zero;
    // Here the ends of a year ago and of yesterday count as passed too, so Recent and Gisteren
    // join the list. The region limit stays in force whatever the term.
    zero.Prepare(0);
    const QString all = Dump(zero);
    for (const char* name : {"Recent", "Oud", "Jeugd", "Gisteren"}) EXPECT_TRUE(all.contains(name)) << name;
    EXPECT_FALSE(all.contains("Oost"));
}

// A UWV trajectory ends with its decision, else with its rejection when that has a date, else
// with the intake; the job-coaching trajectories alike.
TEST_F(ClientReportsTest, TheRetentionListEndsAUwvTrajectoryAtItsDecisionRejectionOrIntake) {
    // The three input dates are written as SQL literals, while the expected end is in the form the
    // report prints.
    struct Case {
        const char* table;
        int status, decision;
        const char *decisionEnd, *rejected, *intake, *end;
    };
    // Beschikking = 1 decides whatever the status, as the sixth case shows with status 2. Without
    // it, status 2 uses the rejection date, except that 2000-01-01 counts as no date. Otherwise
    // the intake date is the end.
    const Case cases[] = {
        {"uwvtraject", 3, 1, "2012-03-25", "2013-10-27", "2010-01-31", "25-03-2012"},  // the decision wins
        {"uwvtraject", 2, 0, "2100-01-01", "2013-10-27", "2010-01-31", "27-10-2013"},  // rejected on a date
        {"uwvtraject", 2, 0, "2100-01-01", "2000-01-01", "2010-01-31", "31-01-2010"},  // rejected, no date
        {"uwvtraject", 1, 0, "2100-01-01", "2013-10-27", "2010-01-31", "31-01-2010"},  // not rejected
        {"uwvjobtraject", 2, 0, "2100-01-01", "2012-02-29", "2011-12-31", "29-02-2012"},
        {"uwvjobtraject", 2, 1, "2013-03-31", "2012-02-29", "2011-12-31", "31-03-2013"},
        {"uwvjobtraject", 0, 0, "2100-01-01", "2012-02-29", "2011-12-31", "31-12-2011"},
    };
    // All clients share one surname and differ by ident, 10 to 16, so each case is found again
    // through its first name, R10 to R16.
    int id = 10;
    for (const Case& c : cases) {
        Client(id, "Uwv", 1, "GebDatum = '1970-01-01'");
        CustomerExec(QString("insert into %1 (Client_Id, Status, Beschikking, BeschikkingEind, AfgewDate, IntakeDate)"
                             " values (%2, %3, %4, '%5', '%6', '%7')")
                         .arg(c.table)
                         .arg(id)
                         .arg(c.status)
                         .arg(c.decision)
                         .arg(c.decisionEnd, c.rejected, c.intake));
        ++id;
    }
    TFClientBewaarRep rep;
    ASSERT_EQ(rep.Prepare(10), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        // The counter moves on inside this expression, after the trace above has taken the current
        // id. The bar after the number makes the match end at the name column.
        const QStringList lines = LinesWith(dump, QString("Uwv, R%1 |").arg(id++));
        ASSERT_EQ(lines.size(), 1) << dump.toStdString();
        EXPECT_TRUE(lines[0].contains(QString("| %1 |").arg(c.end))) << lines[0].toStdString();
    }
}

TEST_F(ClientReportsTest, TheRetentionListShowsNothingWithoutARowAndExportsCsv) {
    // No form is expected yet. The first Print must come back without opening a preview, as there
    // are no rows.
    ui::ModalDriver driver;
    {
        TFClientBewaarRep rep;
        rep.Print(10);
        EXPECT_FALSE(rep.Shown());
        EXPECT_FALSE(rep.Failed());
        EXPECT_EQ(driver.Shown(), 0);
    }
    // No service flag is set on this client: the list goes by ended trajectories and indications,
    // not by the services now in use.
    Client(2, "Oud", 1);
    CustomerExec("insert into algtraject (Client_Id, BeginDate, EndDate) values (2, '2001-01-01', '2004-02-29')");
    QString csv;
    // Set up before Print because the preview is modal: the callback runs while Print waits, and
    // its cancel result is what lets Print return.
    driver.Expect("FPreview", [&](ui::Form& form) {
        auto& preview = dynamic_cast<report::PreviewForm&>(form);
        // The CSV text is made from the model that the preview holds, so it is the same content
        // the user sees on screen.
        csv = QString::fromUtf8(report::CsvText(preview.Model()));
        form.SetModalResult(ui::mrCancel);
    });
    TFClientBewaarRep rep;
    rep.Print(10);
    EXPECT_TRUE(rep.Shown());
    EXPECT_TRUE(csv.contains("Cliënt gegevens bewaartermijn")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"Oud, R2\",2,Alg. traject,29-02-2004")) << csv.toStdString();
}

// ---- trajectories without tasks, hours without trajectory -----------------------------------

TEST_F(ClientReportsTest, TrajectoriesWithoutTasksByStatusEndAndService) {
    Client(1, "Jansen", 1, "pZin = 1, pAlg = 1, pUWV = 1");
    Client(2, "Archief", 1, "pZin = 1, Active = 0");
    // Indications 61 to 64 differ only in twStatus; 65 has a task and 66 belongs to the archived
    // client. Trajectory 81 ended yesterday and 82 ends today, so the pair tests the border.
    // Project 40 has no participant. In dossier_taken the number alone is not enough: 64 is both
    // an indication and a UWV trajectory, and Product tells them apart.
    CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5);"
                         "insert into alg (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (1, 3, 11, 5);"
                         "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                         "insert into indhistory (Ident, Client_Id, ZinPGB, twStatus, BeginDate, EndDate) values"
                         " (61, 1, 0, 7, '2024-01-01', '2100-01-01'), (62, 1, 0, 8, '2024-01-01', '2100-01-01'),"
                         " (63, 1, 0, 9, '2024-01-01', '2100-01-01'), (64, 1, 0, 4, '2024-01-01', '2100-01-01'),"
                         " (65, 1, 0, 4, '2024-01-01', '2100-01-01'), (66, 2, 0, 4, '2024-01-01', '2100-01-01');"
                         "insert into algtraject (Ident, Client_Id, BeginDate, EndDate) values (81, 1, '2024-01-01', '%1'),"
                         " (82, 1, '2024-01-01', '%2');"
                         "insert into uwvtraject (Ident, Client_Id, BeschikkingStart, BeschikkingEind) values"
                         " (64, 1, '2024-02-29', '%2');"
                         // Indication 65 has a task; UWV trajectory 64 has one too, which is not
                         // indication 64's.
                         "insert into dossier_taken (Client_Id, Product, Traject_Id) values (1, 0, 65), (1, 3, 64);"
                         "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id) values"
                         " (40, 'Leeg project', '2024-01-01', '2100-01-01', 5), (41, 'Buurt', '2024-01-01', '2100-01-01', 11);"
                         "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (1, 41, 5)")
                     .arg(Db(kToday.addDays(-1)), Db(kToday)));
    TFTakenLeegRep rep;
    ASSERT_EQ(rep.Prepare(3, 100), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_TRUE(dump.contains("Alle Diensten trajecten zonder dossiertaken (alle clienten)")) << dump.toStdString();
    // Keeps service and number, the second and third part of a line: "Jansen, R1 | Traject | 82 |
    // ..." gives "Traject | 82".
    QStringList refs;
    for (const QString& l : dump.split('\n'))
        if (l.contains("| OZL |") || l.contains("| Traject |") || l.contains("| UWV |") || l.contains("| Project |"))
            refs << l.section(" | ", 1, 2);
    // Statuses 7 and 8 are left out while 9 and 4 stay. A last day of today still counts as
    // running, so 82 is listed and 81 is not. The UWV trajectory is absent because of its task
    // under Product 3.
    EXPECT_EQ(refs, (QStringList{"OZL | 63", "OZL | 64", "Traject | 82", "Project | 41"})) << dump.toStdString();
    // A project line carries the project's name in place of the client's. Its responsible comes
    // from ppt, employee 11, and not from the participant row, which has 5.
    EXPECT_TRUE(dump.contains("Buurt | Project | 41 | 01-01-2024 | 01-01-2100 | Piet Bakker")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Jansen, R1 | Traject | 82 | 01-01-2024 | " + kToday.toString("dd-MM-yyyy") + " | Piet Bakker"));

    // Service 3 is UWV. The single trajectory there has a task, so the dump holds the title of the
    // service but no detail line.
    TFTakenLeegRep uwv;
    uwv.Prepare(3, 3);
    EXPECT_TRUE(Dump(uwv).contains("UWV re-int trajecten zonder dossiertaken")) << Dump(uwv).toStdString();
    EXPECT_TRUE(LinesWith(Dump(uwv), "| UWV |").isEmpty());

    // A service without a branch is nothing to show, not a failure.
    ui::ModalDriver driver;
    TFTakenLeegRep job;
    job.Print(3, 2);
    EXPECT_FALSE(job.Shown());
    EXPECT_FALSE(job.Failed());
    // An empty result for a service gives no message either, unlike the refused query further
    // down.
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(ClientReportsTest, HoursWithoutTrajectoryByLinkPeriodAndService) {
    Client(1, "Jansen", 1, "pZin = 1, pAlg = 1");
    Client(2, "Zondertraject", 1, "pAlg = 1");
    Client(3, "Afgewezen", 1, "pAlg = 1");
    // For Jansen each row that must stay out fails on one point: a link to indication 9, a link to
    // source 5, Gedeclareerd = 2, a date before the period, a date after it. Client 2 has no
    // trajectory at all, and client 3 has one but its service has status 2.
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into alg (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5), (3, 2, 5);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate) values (1, 0, '2024-01-01', '2024-12-31');"
                 "insert into algtraject (Client_Id, BeginDate, EndDate) values (1, '2024-01-01', '2024-12-31'),"
                 " (3, '2024-01-01', '2024-12-31');"
                 "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, ReisUren, DirecteUren, IndirecteUren) values"
                 " (1, 0, 0, '2024-03-31', 0.5, 6, 0.833333), (1, 0, 9, '2024-03-31', 1, 1, 1);"
                 "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren, Gedeclareerd) values"
                 // Two equal unlinked registrations of one day both count.
                 " (1, 7, 0, '2024-10-27', 1.5, 0), (1, 7, 0, '2024-10-27', 1.5, 0),"
                 " (1, 7, 5, '2024-10-27', 4, 0), (1, 7, 0, '2024-10-28', 2, 2),"
                 " (1, 7, 0, '2024-02-29', 3, 0), (1, 7, 0, '2024-11-01', 8, 0),"
                 " (2, 7, 0, '2024-10-27', 5, 0), (3, 7, 0, '2024-10-27', 6, 0)");
    TFClientRegNoTrajectRep rep;
    ASSERT_EQ(rep.Prepare(3, 100, QDate(2024, 3, 1), QDate(2024, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    const QStringList lines = LinesWith(dump, "| Jansen");
    // The weekly row adds travel, direct and indirect hours: 0.5 + 6 + 0.833333 is 7.333333 hours,
    // or 440 minutes, printed as 7,3. The two equal rows must both appear, so the query may not
    // merge duplicates.
    EXPECT_EQ(lines, (QStringList{"OZL | Jansen, R1 | 31-03-2024 | 7,3", "Alg.Traject | Jansen, R1 | 27-10-2024 | 1,5",
                                  "Alg.Traject | Jansen, R1 | 27-10-2024 | 1,5"}))
        << dump.toStdString();
    EXPECT_FALSE(dump.contains("Zondertraject"));
    EXPECT_FALSE(dump.contains("Afgewezen"));
    // 7:20 + 1:30 + 1:30.
    EXPECT_EQ(rep.TotUren, 620);

    TFClientRegNoTrajectRep ozl;
    // Service 0 is OZL. Begin and end are the same day, which shows that both ends of the period
    // are included.
    ozl.Prepare(3, 0, QDate(2024, 3, 31), QDate(2024, 3, 31));
    EXPECT_EQ(LinesWith(Dump(ozl), "| Jansen").size(), 1);
    // Read after the dump above, because the total is built up while the report is generated.
    EXPECT_EQ(ozl.TotUren, 440);

    // Projects have no branch here.
    ui::ModalDriver driver;
    TFClientRegNoTrajectRep project;
    // Service 4 is the project service. Client hours exist in this period, yet the result is the
    // quiet "nothing to show" and not a failure.
    project.Print(3, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_FALSE(project.Shown());
    EXPECT_FALSE(project.Failed());
}

TEST_F(ClientReportsTest, ARefusedQueryIsLoggedAndToldAndShowsNoReport) {
    Client(1, "Jansen", 1, "pZin = 1");
    // Renaming the table makes the report's query fail in the database itself, with a correct
    // client and service in place, so nothing else can explain the missing report.
    CustomerExec("insert into zin (Client_Id, Status) values (1, 3);"
                 "insert into indhistory (Client_Id, ZinPGB) values (1, 0);"
                 "rename table weeklogboek to weeklogboek_weg_test");
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    ui::ModalDriver driver;  // no preview is expected
    TFClientRegNoTrajectRep rep;
    rep.Print(3, 100, QDate(2024, 1, 1), QDate(2024, 12, 31));
    // Put back before the checks, so the table has its own name again whatever they find.
    CustomerExec("rename table weeklogboek_weg_test to weeklogboek");
    EXPECT_FALSE(rep.Shown());
    // Here Failed is true, in contrast to a report without rows, which leaves both flags false.
    EXPECT_TRUE(rep.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    bool logged = false;
    // Only the start of the row is compared, with the class and method that failed; what follows
    // the colon is left open. SetUp emptied syslog, so rows of earlier tests cannot satisfy this.
    for (const QString& row : LogRows()) logged = logged || row.startsWith("1|<TFClientRegNoTrajectRep.Print>: ");
    EXPECT_TRUE(logged) << LogRows().join('\n').toStdString();
}

// ---- the chooser --------------------------------------------------------------------------------

TEST_F(ClientReportsTest, TheChooserKeepsItsChoicesOffersTheRetentionListWithRight11AndCancelRunsNothing) {
    Client(1, "Jansen", 1, "pZin = 1, GebDatum = '1992-02-29'");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5)");
    ui::ModalDriver driver;
    // addMonths falls back to the last day of a shorter month, so 31 January still leads to
    // February and not to March.
    const QDate next = kToday.addMonths(1);
    {
        // Without right 11: four items; the default period is the whole next month.
        TFClientLayout layout;
        // The callback is queued first and runs inside Overzichten, which does not return until
        // the chooser is closed.
        driver.ExpectForm<TFClientLayout>([&](TFClientLayout& l) {
            EXPECT_EQ(l.ItemCount(), 4);
            EXPECT_EQ(l.ItemIndex(), TFClientLayout::Adressen);
            // isVisibleTo asks whether the group would be seen within the form, so the answer does
            // not depend on the form itself being on screen.
            EXPECT_FALSE(l.GbPeriode->isVisibleTo(&l));
            EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(next.year(), next.month(), 1));
            EXPECT_EQ(l.FrSelDates1->GetEndDate(), QDate(next.year(), next.month(), next.daysInMonth()));
            // A click, not a change of the checked state, so the same signals go out as when the
            // user picks the item.
            l.Items->button(TFClientLayout::Verjaardagen)->click();
            EXPECT_TRUE(l.GbPeriode->isVisibleTo(&l));
            EXPECT_FALSE(l.gbBewaartermijn->isVisibleTo(&l));
            l.FrSelDates1->SetDate(QDate(2028, 2, 1), QDate(2028, 2, 29));
            ui::drive::Click(l.BNOK);
        });
        layout.Overzichten(0);
        // Pending at 0 proves that the callback with its checks really ran. The count of one shown
        // form is the chooser alone.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(driver.Shown(), 1) << "\"Annuleren\" runs no report";

        // The second opening keeps item and period, and "Weergeven" prints the birthday list.
        QString dump;
        // The choices live in the layout object, not in the settings of the test: the same object
        // is opened again, and the period set before the cancel is still there.
        driver.ExpectForm<TFClientLayout>([&](TFClientLayout& l) {
            EXPECT_EQ(l.ItemIndex(), TFClientLayout::Verjaardagen);
            EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(2028, 2, 1));
            EXPECT_EQ(l.FrSelDates1->GetEndDate(), QDate(2028, 2, 29));
            EXPECT_EQ(l.ItemCount(), 4);
            ui::drive::Click(l.BOK);
        });
        // Two forms are queued for one call: the chooser first, then the preview that its OK
        // button leads to.
        driver.Expect("FPreview", [&](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
        layout.Overzichten(0);
        // The 0 passed to Overzichten is the client filter kind and returns here as the title
        // suffix for primary clients.
        EXPECT_TRUE(dump.contains("Verjaardaglijst (primaire clienten)")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("29 februari | Jansen")) << dump.toStdString();
    }
    // The right is set before a new chooser is made, so the fifth item is tested on an object that
    // has not been opened without it.
    SetRights({Recht::Clientlijsten});
    TFClientLayout layout;
    QString dump;
    driver.ExpectForm<TFClientLayout>([&](TFClientLayout& l) {
        EXPECT_EQ(l.ItemCount(), 5);
        l.Items->button(TFClientLayout::Bewaartermijn)->click();
        EXPECT_TRUE(l.gbBewaartermijn->isVisibleTo(&l));
        EXPECT_FALSE(l.GbPeriode->isVisibleTo(&l));
        EXPECT_EQ(l.eJaren->value(), 10);
        // A term of 0 years is the widest choice, so an empty result cannot be blamed on the term:
        // the client has no trajectory or indication.
        l.eJaren->setValue(0);
        ui::drive::Click(l.BOK);
    });
    // Nothing ended: the retention list shows nothing.
    layout.Overzichten(3);
    EXPECT_EQ(driver.Pending(), 0);
    // Opens the same chooser once more: the number of years must still be the 0 entered before,
    // not the default of 10.
    driver.ExpectForm<TFClientLayout>([&](TFClientLayout& l) {
        EXPECT_EQ(l.ItemCount(), 5) << "the item is added once";
        EXPECT_EQ(l.eJaren->value(), 0);
        ui::drive::Click(l.BNOK);
    });
    layout.Overzichten(3);
    EXPECT_EQ(driver.Pending(), 0);
}

}  // namespace
