// The message window against MariaDB and the VECOZO test peer: lists, texts, colours and badges,
// the menus per row, manual status changes, sending, message files and the details window.
#include "messaging/berichten/edit_bericht.h"
#include "messaging/berichten/fr_vecozo_berichten.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_berichten.h"

#include "core/tests/core_db_fixture.h"
#include "messaging/obj_wmo.h"
#include "messaging/tests/vecozo_peer.h"
#include "tests/support/test_env.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using coretest::CoreDbTest;
using vecozotest::Peer;

// The password goes with the certificate that InstallVecozo hands to the peer's InstallClient, so
// it has to be the one the client uses to open that file.
const QByteArray kVecozoBerichtenTestPass = "Vz-geheim#1";
// SetUp writes this name into syspar.Vecozo_Cert and InstallVecozo gives the same name to
// InstallClient. Both sides must keep using the constant, because the settings and the installed
// certificate are tied together by it.
const QString kVecozoBerichtenTestCertName = QStringLiteral("VZTEST00000001 - 01-01-2026");
// A pattern fragment for the shape of a shown time, such as 02-12-2026 14:05:09. It has no
// anchors, so the tests add ^ and $ themselves, and it checks digits and separators, not whether
// the date exists.
const QString kDate = QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");

// Gives each test empty message tables, one opdrachtgever with Ident 7 and known settings, then
// lets the test add rows and open the window. The windows and the API object live in globals, so
// TearDown has to clear them for the next test.
class VecozoBerichtenTest : public CoreDbTest {
public:
    void SetUp() override {
        CoreDbTest::SetUp();
        Start();
        Connect();
        FSettings->FirstInit(Host());
        // AddOut and AddIn hang their rows on opdrachtgever 7, whose GemCode 0385 comes back later
        // in the headers of a submission. Vecozo_Bericht is the moment the label above the inbox
        // must show.
        CustomerExec(QStringLiteral(
            "delete from vecozo_out; delete from vecozo_in; delete from opdrachtgevers; delete from syslog;"
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Ëdam', '0385', 1);"
            "update syspar set Vecozo_Cert='%1', Vecozo_Test=0, Vecozo_LogLevel=0, Vecozo_Rol=1, "
            "AGBCode='87654321', Vecozo_Bericht='2026-12-01 08:30:05'")
                          .arg(kVecozoBerichtenTestCertName));
        // FirstInit ran before syspar was changed, so the settings object is replaced and
        // initialised again. Without this a test could run with the values from before the update.
        delete FSettings;
        FSettings = new TFSettings;
        FSettings->FirstInit(Host());
        // A query still open from earlier would hold the opdrachtgevers from before the delete.
        // Closing it makes the next user open it on the new row.
        if (FData->QOpdr) FData->QOpdr->Close();
        messages->AnswerAll(1);
    }
    void TearDown() override {
        // The message window goes first, because closing it also closes the details window, and
        // the API object was made before it in Open. Each pointer is set to null, so a test that
        // does not call Open can pass through here too: deleting null does nothing.
        delete FVecozoBerichten;
        FVecozoBerichten = nullptr;
        delete FEditBericht;
        FEditBericht = nullptr;
        delete FVecozoAPI;
        FVecozoAPI = nullptr;
        delete FObj_WMO;
        FObj_WMO = nullptr;
        CoreDbTest::TearDown();
    }

    // The [Vecozo] section of orvat.ini and a valid system certificate of the peer's CA.
    void InstallVecozo(bool withCert = true) {
        // Without a certificate an empty path is passed, which leaves the client configured but
        // with nothing to sign on with. The ASSERT macro needs a function that returns void, so
        // this helper cannot return a result.
        ASSERT_TRUE(vecozotest::InstallClient(TFInstallSettings::FileName(), InstallPath("certificates/vecozo-ca.pem"),
                                              withCert ? InstallPath("certificates/vecozo.pem") : QString(), kVecozoBerichtenTestCertName,
                                              kVecozoBerichtenTestPass));
    }

    // The window opened as the menu item opens it.
    TFrVecozoBerichten& Open() {
        // Call this after InstallVecozo and after adding the first rows: the certificate state and
        // the lists are read while opening. A row added later shows up after RefreshOut or
        // Vernieuwen1. The returned frame belongs to the global window and is valid until
        // TearDown.
        FVecozoAPI = new TFVecozoAPI;
        FVecozoBerichten = new TFVecozoBerichten;
        FVecozoBerichten->Start();
        return *FVecozoBerichten->Frame();
    }

    // An outbox row; the creation times go back a minute per row, so the list shows them in the
    // order they were added.
    int AddOut(const QString& type, int status, const QString& naam, const QString& payload = QStringLiteral("<b><Header/></b>"),
               int client = 0, int deleted = 0, const QString& extra = {}, const QString& extraValues = {}) {
        // The counter runs on across tests in the same process, so each row is a minute older than
        // the one before. The first is dated one minute back and the second two, and a list sorted
        // newest first then shows them in the order of the calls.
        static int minute = 0;
        ++minute;
        // Each arg() fills the lowest placeholder still open, so the calls must stay in the order
        // %1 to %9. The texts are pasted in unescaped, so a quote in a name or payload would break
        // the statement. Both extra and extraValues must start with a comma.
        CustomerExec(QStringLiteral("insert into vecozo_out (Aangemaakt, PayLoad, BerichtType, Naam, Client_Id, "
                                    "Opdr_Id, Status, Log, RetourBericht, Deleted%1) values "
                                    "(now() - interval %2 minute, '%3', '%4', '%5', %6, 7, %7, 'oud\r', '', %8%9)")
                         .arg(extra)
                         .arg(minute)
                         .arg(payload, type, naam)
                         .arg(client)
                         .arg(status)
                         .arg(deleted)
                         .arg(extraValues));
        // Taking the highest Ident relies on the numbers growing with each insert and on nothing
        // else adding rows between the two statements.
        return coretest::CustomerValue(QStringLiteral("select max(Ident) from vecozo_out")).toInt();
    }
    // Inbox rows all get the current time, so their order in the list is not fixed. The tests find
    // them by Ident instead of by position.
    int AddIn(int status, const QString& naam, int client = 0) {
        CustomerExec(QStringLiteral("insert into vecozo_in (Datum, BerichtType, Naam, Opdr_Id, PayLoad, Status, Log, "
                                    "Client_Id, RetourBericht) values (now(), 'WMO301', '%1', 7, '<t/>', %2, '', %3, '')")
                         .arg(naam)
                         .arg(status)
                         .arg(client));
        return coretest::CustomerValue(QStringLiteral("select max(Ident) from vecozo_in")).toInt();
    }
    // Reads the stored value straight from the table, past the window and its datasets. Numbers
    // come back as text, which is why the tests compare a status with "6" and not with 6.
    static QString Value(const QString& table, int ident, const QString& column) {
        return coretest::CustomerValue(QStringLiteral("select %1 from %2 where Ident=%3").arg(column, table).arg(ident));
    }
    // Selects the visible rows of the grid as Ctrl-clicks would.
    static void Select(ui::DBGrid* grid, const QList<int>& rows) {
        // The rows are positions in the grid, not Idents, so callers convert with RowOf just
        // before. The old selection is cleared first, and each range spans the full width of the
        // row. The current row is not moved by this; Locate does that.
        grid->clearSelection();
        QAbstractItemModel* m = grid->model();
        for (int r : rows)
            grid->selectionModel()->select(QItemSelection(m->index(r, 0), m->index(r, m->columnCount() - 1)),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Looks the row up by its Ident each time, because positions shift after a refresh, a deletion
    // or a new row. It gives -1 when the row is not listed.
    static int RowOf(ui::DBGrid* grid, int ident) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->Value(r, QStringLiteral("Ident")).toInt() == ident) return r;
        return -1;
    }
    // Returns the text as the grid shows it, with lookups and date formatting applied, where Value
    // gives the raw column. The column is found by field name, so the order of the columns does
    // not matter.
    static QString Cell(ui::DBGrid* grid, int ident, const QString& field) {
        return grid->CellText(RowOf(grid, ident), grid->ColumnOfField(field));
    }
    // Collects the error messages shown since the last Clear, in the order they appeared, and
    // leaves out questions and other kinds. A test that looks at one step must therefore clear the
    // messages before it.
    QStringList Errors() const {
        QStringList out;
        for (const auto& m : messages->Shown())
            if (m.kind == ui::MessageKind::Error) out << m.text;
        return out;
    }
    // Asks the peer for its state at each call, so the result shows what arrived there up to now,
    // including attempts that the client saw as failed.
    static QJsonArray Submissions() { return Peer::State().object().value("submissions").toArray(); }
};

TEST_F(VecozoBerichtenTest, ListsShowTextsColoursDatesAndBadges) {
    // Without a peer the certificate check simply finds none; the lists do not need one.
    for (int i = 0; i < 10; ++i) AddOut("WMO305", 0, QStringLiteral("Start %1").arg(i), "<b/>", 0, i < 2 ? 1 : 0);
    const int sent = AddOut("WMO307", 1, "Stop", "<b/>", 0, 0, ", Datum", ", '2026-12-02 14:05:09'");
    const int back = AddOut("WMO315", 6, "Verzoek", "<b/>", 0, 0, ", Datum, RetourDatum",
                            ", '2026-12-02 14:05:09', '2026-12-03 09:00:01'");
    QList<int> statusRows;
    for (int s = 2; s <= 5; ++s) statusRows << AddOut("JW317", s, QStringLiteral("Wijziging %1").arg(s));
    const int inNew = AddIn(0, "Toewijzing Piet");
    const int inRead = AddIn(1, "Toewijzing Jan");
    TFrVecozoBerichten& f = Open();

    // Eight of the ten start rows are left, plus the submitted and the answered row, plus the four
    // with status 2 to 5. The badge counts the rows with status 0, which gives 8 out of these 14.
    EXPECT_EQ(f.QOut->RecordCount(), 8 + 2 + 4);
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 8);
    EXPECT_EQ(f.PageControl->Badge(f.TSOntvangen), 1);
    EXPECT_EQ(f.PageControl->CurrentPage(), f.TSVerzenden);
    // The moment is Vecozo_Bericht from syspar in the local notation. The text in brackets is
    // there because this test does not install a certificate.
    EXPECT_EQ(f.LOntvangen->text(), "Berichten opgehaald: 01-12-2026 08:30:05 (geen certificaat aanwezig)");

    // Newest first.
    EXPECT_EQ(f.OutGrid->Value(0, "Naam").toString(), "Start 2");
    ui::DBGrid* g = f.OutGrid;
    const int first = f.OutGrid->Value(0, "Ident").toInt();
    EXPECT_EQ(Cell(g, first, "StatusStr"), "Aangemaakt");
    // AddOut gave this row no Datum and no RetourDatum, so both columns show dashes instead of a
    // default date.
    EXPECT_EQ(Cell(g, first, "VerzondenStr"), "---");
    EXPECT_EQ(Cell(g, first, "RetourStr"), "---");
    EXPECT_EQ(Cell(g, first, "Opdrachtgever"), QStringLiteral("Gemeente Ëdam"));
    EXPECT_TRUE(QRegularExpression("^" + kDate + "$").match(Cell(g, first, "Aangemaakt")).hasMatch())
        << Cell(g, first, "Aangemaakt").toStdString();
    EXPECT_EQ(Cell(g, sent, "StatusStr"), "Ingediend");
    EXPECT_EQ(Cell(g, sent, "VerzondenStr"), "02-12-2026 14:05:09");
    EXPECT_EQ(Cell(g, sent, "RetourStr"), "---");  // submitted, nothing came back yet
    EXPECT_EQ(Cell(g, back, "StatusStr"), "Onderzoek");
    EXPECT_EQ(Cell(g, back, "RetourStr"), "03-12-2026 09:00:01");
    // The numeric status stays in the grid as a hidden column beside its text.
    EXPECT_TRUE(g->isColumnHidden(g->ColumnOfField("Status")));
    EXPECT_EQ(g->model()->headerData(g->ColumnOfField("Ident"), Qt::Horizontal).toString(), "Ref. nr.");

    struct Colour {
        int ident;
        QString text;
        QColor colour;  // invalid: the grid's own
    };
    // The statuses 3, 4 and 5 share one colour, so only the text tells them apart. A row that is
    // just created has no colour of its own.
    const QList<Colour> colours{{first, "Aangemaakt", {}},
                                {sent, "Ingediend", QColor(0x71, 0xBB, 0xF2)},
                                {statusRows[0], "Gereed", QColor(0x63, 0xC7, 0xB0)},
                                {statusRows[1], "Afgekeurd", QColor(0xFF, 0x9B, 0x9B)},
                                {statusRows[2], "Fout", QColor(0xFF, 0x9B, 0x9B)},
                                {statusRows[3], "Afgewezen", QColor(0xFF, 0x9B, 0x9B)},
                                {back, "Onderzoek", QColor(0x3D, 0xA2, 0xED)}};
    for (const Colour& c : colours) {
        const int row = RowOf(g, c.ident);
        EXPECT_EQ(Cell(g, c.ident, "StatusStr"), c.text);
        // An invalid QColor equals another invalid one, so the same comparison covers the row
        // without a colour. The check on Naam shows that the colour belongs to the status cell and
        // does not fill the whole row.
        EXPECT_EQ(g->Model()->StyleOf(row, g->ColumnOfField("StatusStr")).background, c.colour) << c.text.toStdString();
        EXPECT_FALSE(g->Model()->StyleOf(row, g->ColumnOfField("Naam")).background.isValid());
    }

    ui::DBGrid* in = f.InGrid;
    EXPECT_EQ(Cell(in, inNew, "StatusStr"), "Ontvangen");
    EXPECT_EQ(Cell(in, inRead, "StatusStr"), "Ingelezen");
    // The inbox colours the other way round from the outbox: status 0, a message still to be read
    // in, stands out, and the one already read in is plain.
    EXPECT_EQ(in->Model()->StyleOf(RowOf(in, inNew), in->ColumnOfField("StatusStr")).background, QColor(0x71, 0xBB, 0xF2));
    EXPECT_FALSE(in->Model()->StyleOf(RowOf(in, inRead), in->ColumnOfField("StatusStr")).background.isValid());
    EXPECT_EQ(Cell(in, inNew, "RetourStr"), "---");

    // A row queued while the window is open shows after "Vernieuwen", with its badge.
    ASSERT_TRUE(TFVecozoBerichten::SetBericht("<x/>", "WMO305", "Nieuw", 0, 0, 7));
    f.Vernieuwen1->trigger();
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 9);
    // Closing the window closes the lists.
    FVecozoBerichten->close();
    // Closing the window ends the datasets but leaves the object alive, so f can still be used
    // here. TearDown deletes it.
    EXPECT_FALSE(f.QOut->Active());
    EXPECT_FALSE(f.QIn->Active());
}

TEST_F(VecozoBerichtenTest, SetBerichtQueuesWithoutTheWindow) {
    // SetBericht is static and must work while no message window exists. The quotes and the
    // accented letters are there to prove that the text reaches the table unchanged.
    ASSERT_TRUE(TFVecozoBerichten::SetBericht(QStringLiteral("<Bericht>Eën 'x'</Bericht>"), "JW307",
                                              QStringLiteral("Stop jeugdhulp O'Neill"), 12, 34, 7));
    // A new row gets 2000-01-01 as Datum and RetourDatum, standing for not sent and not answered.
    // The selects below need no condition because SetUp emptied the table and this is its one row.
    EXPECT_EQ(coretest::Count("vecozo_out", "Status=0 and Deleted=0 and BerichtType='JW307' and Client_Id=12 and "
                                            "Ind_Id=34 and Opdr_Id=7 and Datum='2000-01-01' and RetourDatum='2000-01-01' "
                                            "and Aangemaakt > now() - interval 1 minute"),
              1);
    EXPECT_EQ(coretest::CustomerValue("select PayLoad from vecozo_out"), QStringLiteral("<Bericht>Eën 'x'</Bericht>"));
    EXPECT_EQ(coretest::CustomerValue("select Naam from vecozo_out"), QStringLiteral("Stop jeugdhulp O'Neill"));
}

TEST_F(VecozoBerichtenTest, MenusFollowTheCurrentRow) {
    // The status doubles as the index into OutStatusItems. The last field tells whether the two
    // answer items, 5 and 6, belong in the menu for this type of message.
    struct Case {
        QString type;
        int status;
        int client;
        bool answers;
    };
    // The answer items depend on the type and not on the status: the 315 and 317 messages have
    // them, for WMO and JW alike, and the 305 and 307 messages do not.
    const QList<Case> cases{{"WMO305", 4, 5, false}, {"WMO307", 0, 0, false}, {"WMO315", 6, 5, true},
                            {"JW315", 1, 0, true},   {"WMO317", 5, 5, true},  {"JW317", 2, 0, true},
                            {"JW305", 3, 5, false}};
    QList<int> idents;
    for (const Case& c : cases) idents << AddOut(c.type, c.status, c.type, "<b/>", c.client);
    const int in0 = AddIn(0, "Toewijzing A", 5);
    const int in2 = AddIn(2, "Toewijzing B");
    TFrVecozoBerichten& f = Open();

    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type.toStdString());
        ASSERT_TRUE(f.QOut->Locate("Ident", idents[i]));
        // The menu is prepared from the current row, so Locate has to come first. The test calls
        // the preparation itself because no menu is popped up on the screen.
        f.PrepareOutMenu();
        // Exactly one item may be checked. For the first case, with status 4, that is item 4, and
        // the other six must be clear.
        for (int s = 0; s < 7; ++s) EXPECT_EQ(f.OutStatusItems[size_t(s)]->isChecked(), s == c.status) << s;
        EXPECT_EQ(f.OutStatusItems[5]->isVisible(), c.answers);
        EXPECT_EQ(f.OutStatusItems[6]->isVisible(), c.answers);
        EXPECT_EQ(f.Navigeer1->isVisible(), c.client > 0);
    }
    QStringList items;
    // The last row looked at was a JW305, whose answer items are hidden, yet they appear here
    // because actions() also returns hidden actions. The menu order differs from the numbering:
    // the status items stand as 0, 1, 6, 5, 2, 4, 3.
    for (QAction* a : f.HandmatigeActies1->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, QStringList({"Berichtbestand(en) inlezen", "Berichtbestand vertonen", "XML-bestand vertonen",
                                  "Berichtbestand(en) aanmaken", "Aangemaakt", "Ingediend", "Antwoord: Onderzoek",
                                  "Antwoord: Afgewezen", "Gereed", "Fout", "Afgekeurd"}));
    items.clear();
    for (QAction* a : f.PopupOut->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, QStringList({"Bericht(en) versturen naar Vecozo (geen certificaat aanwezig)",
                                  "Berichtgegevens bekijken", "Bericht(en) verwijderen", "Handmatige acties",
                                  QStringLiteral("Navigeer naar het cliëntdossier"), "Vernieuwen"}));

    ASSERT_TRUE(f.QIn->Locate("Ident", in0));
    f.PrepareInMenu();
    EXPECT_TRUE(f.InOntvangen->isChecked());
    EXPECT_FALSE(f.InGereed->isChecked());
    EXPECT_TRUE(f.Navigeer2->isVisible());
    ASSERT_TRUE(f.QIn->Locate("Ident", in2));
    f.PrepareInMenu();
    EXPECT_FALSE(f.InOntvangen->isChecked());
    EXPECT_TRUE(f.InGereed->isChecked());
    EXPECT_FALSE(f.Navigeer2->isVisible());
}

TEST_F(VecozoBerichtenTest, NavigationGoesToTheClientsWmoService) {
    // Client 901 has a row in zin and client 902 one in omd, while 903 has neither. This decides
    // where the navigation ends up: product 0 for the first, 6 for the second.
    CustomerExec("delete from zin; delete from omd; delete from indhistory;"
                 "insert into zin (Client_Id) values (901); insert into omd (Client_Id) values (902);");
    const int wmo = AddOut("WMO305", 0, "OZL", "<b/>", 901);
    const int omd = AddOut("WMO305", 0, "OMD", "<b/>", 902);
    const int none = AddOut("WMO305", 0, "Geen dienst", "<b/>", 903);
    const int noClient = AddOut("WMO305", 0, "Geen client", "<b/>", 0);
    const int in = AddIn(0, "Toewijzing", 902);
    TFrVecozoBerichten& f = Open();
    QList<QPair<int, int>> went;
    // Replaces the jump to the dossier by a list of the requested targets, so the test needs no
    // dossier window.
    f.NavToDossier = [&](int client, int product) { went << qMakePair(client, product); };
    for (int ident : {wmo, omd, none, noClient}) {
        ASSERT_TRUE(f.QOut->Locate("Ident", ident));
        f.Navigeer1->trigger();
    }
    ASSERT_TRUE(f.QIn->Locate("Ident", in));
    f.Navigeer2->trigger();
    // Five triggers give three jumps. The client without a service and the row without a client
    // add nothing, and the last pair comes from the inbox row of client 902.
    EXPECT_EQ(went, (QList<QPair<int, int>>{{901, 0}, {902, 6}, {902, 6}}));
}

TEST_F(VecozoBerichtenTest, ManualStatusChangeWritesItsLogLine) {
    const int in = AddIn(0, "Toewijzing");
    const int a = AddOut("WMO315", 4, "Een");
    const int b = AddOut("WMO315", 1, "Twee");
    const int c = AddOut("WMO315", 3, "Drie");
    TFrVecozoBerichten& f = Open();

    ASSERT_TRUE(f.QIn->Locate("Ident", in));
    f.PageControl->SetCurrentPage(f.TSOntvangen);
    f.InGereed->trigger();
    EXPECT_EQ(Value("vecozo_in", in, "Status"), "2");
    const QString log = Value("vecozo_in", in, "Log");
    // The lines of a log entry end in a single carriage return, and an extra one closes the entry.
    // This row started with an empty log, so nothing may follow.
    EXPECT_TRUE(QRegularExpression("^Datum: " + kDate +
                                   "\rBerichtstatus handmatig aangepast van: Ontvangen naar Gereed\r\r$")
                    .match(log)
                    .hasMatch())
        << log.toStdString();
    // The inbox badge counts status 0, and its one row has just moved to 2.
    EXPECT_EQ(f.PageControl->Badge(f.TSOntvangen), 0);

    // A selection of two: both change, each from its own status, the old log kept behind.
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, c)});
    // The test does not switch back to the outbox page first: the items of the outbox menu work on
    // the outbox grid. Row b is left out of the selection and has to keep status 1.
    f.OutStatusItems[6]->trigger();
    EXPECT_EQ(Value("vecozo_out", a, "Status"), "6");
    EXPECT_EQ(Value("vecozo_out", c, "Status"), "6");
    EXPECT_EQ(Value("vecozo_out", b, "Status"), "1");
    for (auto [ident, from] : {std::pair{a, QStringLiteral("Fout")}, std::pair{c, QStringLiteral("Afgekeurd")}}) {
        const QString l = Value("vecozo_out", ident, "Log");
        // The old status is named as the list shows it, the new one as the menu item is called,
        // hence "Antwoord: Onderzoek" with its prefix. The new entry goes in front, so the "oud"
        // that AddOut wrote ends up last.
        EXPECT_TRUE(QRegularExpression("^Datum: " + kDate + "\rBerichtstatus handmatig aangepast van: " + from +
                                       " naar Antwoord: Onderzoek\r\roud\r$")
                        .match(l)
                        .hasMatch())
            << l.toStdString();
    }
    // At most one row may stay selected after the change, so that a next action does not hit the
    // old selection again.
    EXPECT_TRUE(f.OutGrid->SelectedRows().size() <= 1);
    // Back to Aangemaakt: counted in the badge again.
    ASSERT_TRUE(f.QOut->Locate("Ident", b));
    f.OutStatusItems[0]->trigger();
    EXPECT_EQ(Value("vecozo_out", b, "Status"), "0");
    EXPECT_TRUE(Value("vecozo_out", b, "Log").contains("van: Ingediend naar Aangemaakt\r\r"));
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 1);
}

TEST_F(VecozoBerichtenTest, DeletingASelectionAsksFirst) {
    const int a = AddOut("WMO305", 2, "Een");
    const int b = AddOut("WMO305", 0, "Twee");
    const int c = AddOut("WMO305", 0, "Drie");
    TFrVecozoBerichten& f = Open();
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b)});
    // The answer has to be set before the trigger, since the question is asked and answered within
    // that call.
    messages->Expect("Geselecteerde berichten verwijderen?", ui::mrNo);
    f.Berichtverwijderen1->trigger();
    EXPECT_EQ(coretest::Count("vecozo_out"), 3);
    // The selection is made anew after the refusal, so the second round does not depend on what
    // the first one left selected.
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b)});
    messages->Expect("Geselecteerde berichten verwijderen?", ui::mrYes);
    f.Berichtverwijderen1->trigger();
    // The count has no condition on Deleted, so it shows that the rows really leave the table and
    // are not just marked. The deleted pair also shows that a finished message, status 2, can go
    // as well as a queued one.
    EXPECT_EQ(coretest::Count("vecozo_out"), 1);
    EXPECT_EQ(coretest::Count("vecozo_out", QStringLiteral("Ident=%1").arg(c)), 1);
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 1);
    EXPECT_EQ(f.QOut->RecordCount(), 1);
}

TEST_F(VecozoBerichtenTest, SendingASelectionSubmitsEachQueuedRowAtThePeer) {
    if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    // The certificate must be in place before Open, because the window decides then whether
    // sending is possible and what the menu item says.
    InstallVecozo();
    const int a = AddOut("WMO305", 0, "Start", QStringLiteral("<Bericht><Header/>Eën</Bericht>"));
    const int b = AddOut("WMO307", 1, "Al verstuurd");
    const int c = AddOut("JW317", 0, "Wijziging", QStringLiteral("<Bericht><Header/>JW</Bericht>"));
    TFrVecozoBerichten& f = Open();
    ASSERT_TRUE(f.BerichtenversturennaarVecozo1->isEnabled());
    EXPECT_EQ(f.BerichtenversturennaarVecozo1->text(), "Bericht(en) versturen naar Vecozo");
    EXPECT_FALSE(f.LOntvangen->text().contains("geen certificaat"));
    EXPECT_FALSE(f.BOntvangen->isHidden());

    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b), RowOf(f.OutGrid, c)});
    // Called directly instead of through the action to get at its result. The row that was already
    // sent gives an error but does not stop the run: the row after it still goes out and the
    // result is true.
    EXPECT_TRUE(f.BerichtenversturennaarVecozo1Click());
    EXPECT_EQ(Errors(), QStringList({QStringLiteral("Het bericht met ref.nr.: %1 is al verzonden. Dit kan niet nogmaals "
                                                    "verzonden worden!")
                                         .arg(b)}));
    const QJsonArray subs = Submissions();
    ASSERT_EQ(subs.size(), 2);
    struct Expect {
        int ident;
        QString family, subtype, action, payload;
    };
    // The rows go out in the order of the list, newest first, so a comes before c. The family and
    // the action are both expected to follow from the message type, such as WMO and
    // StartOndersteuning for WMO305.
    const QList<Expect> expected{{a, "WMO", "WMO305", "StartOndersteuning", QStringLiteral("<Bericht><Header/>Eën</Bericht>")},
                                 {c, "JW", "JW317", "VerzoekWijziging", "<Bericht><Header/>JW</Bericht>"}};
    for (int i = 0; i < 2; ++i) {
        const Expect& e = expected[i];
        SCOPED_TRACE(e.subtype.toStdString());
        const QJsonObject s = subs[i].toObject();
        const QJsonObject h = s.value("headers").toObject();
        const QString conv = Value("vecozo_out", e.ident, "Conv_Id");
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(conv).hasMatch());
        // A message that starts a conversation uses one new id for both the conversation and the
        // trace. AlsAntwoordOp stays null because it answers nothing.
        EXPECT_EQ(Value("vecozo_out", e.ident, "Traceer_Id"), conv);
        EXPECT_EQ(h.value("ConversatieId").toString(), conv);
        EXPECT_EQ(h.value("TraceerId").toString(), conv);
        EXPECT_TRUE(h.value("AlsAntwoordOp").isNull());
        EXPECT_EQ(h.value("Berichttype").toString(), e.family);
        EXPECT_EQ(h.value("Berichtsubtype").toString(), e.subtype);
        EXPECT_EQ(h.value("Actie").toString(), e.action);
        EXPECT_EQ(h.value("GemeenteCode").toString(), "0385");
        // The payload arrives with a line end added that the stored text does not have; the
        // message files further on get the same ending.
        EXPECT_EQ(s.value("payload").toString(), e.payload + "\r\n");
        EXPECT_EQ(Value("vecozo_out", e.ident, "Status"), "1");
        EXPECT_EQ(coretest::Count("vecozo_out", QStringLiteral("Ident=%1 and Datum > now() - interval 1 minute").arg(e.ident)), 1);
        const QString log = Value("vecozo_out", e.ident, "Log");
        EXPECT_TRUE(QRegularExpression("^Datum: " + kDate + "\rConversatie id\\.: " + conv + "\rTraceer id\\.: " + conv +
                                       "\rBericht: " + e.subtype + "\rBericht Status: Ingediend\r\roud\r$")
                        .match(log)
                        .hasMatch())
            << log.toStdString();
        EXPECT_EQ(Cell(f.OutGrid, e.ident, "StatusStr"), "Ingediend");
        EXPECT_NE(Cell(f.OutGrid, e.ident, "VerzondenStr"), "---");
    }
    // The refused row must be left exactly as it was, without a log entry about the attempt.
    EXPECT_EQ(Value("vecozo_out", b, "Log"), "oud\r");
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 0);
    EXPECT_TRUE(f.OutGrid->SelectedRows().size() <= 1);
    EXPECT_TRUE(f.WaitSymbol->isHidden());

    // The details of a submitted row show its conversation id and send time.
    ASSERT_TRUE(f.QOut->Locate("Ident", a));
    f.Berichtgegevensbekijken1->trigger();
    ASSERT_TRUE(FEditBericht->isVisible());
    EXPECT_EQ(FEditBericht->LConvId->text(), Value("vecozo_out", a, "Conv_Id"));
    EXPECT_TRUE(QRegularExpression("^" + kDate + "$").match(FEditBericht->LDatum->text()).hasMatch());
}

TEST_F(VecozoBerichtenTest, SendingStopsAtTheFirstFailure) {
    if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    InstallVecozo();
    const int a = AddOut("WMO305", 0, "Een");
    // The empty payload makes this row fail on the client's side, before anything reaches the
    // peer. It stands in the middle to show that the row before it is sent and the one after it is
    // not tried.
    const int b = AddOut("WMO305", 0, "Leeg", "");
    const int c = AddOut("WMO305", 0, "Drie");
    TFrVecozoBerichten& f = Open();
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b), RowOf(f.OutGrid, c)});
    f.BerichtenversturennaarVecozo1Click();
    EXPECT_EQ(Errors(), QStringList({QStringLiteral("Er is een fout opgetreden bij het verzenden van het bericht met "
                                                    "ref.nr.: %1 naar Vecozo. Er is geen bericht verzonden. Probeer het "
                                                    "later nog een keer.")
                                         .arg(b)}));
    EXPECT_EQ(Submissions().size(), 1);
    EXPECT_EQ(Value("vecozo_out", a, "Status"), "1");
    EXPECT_EQ(Value("vecozo_out", b, "Status"), "0");
    EXPECT_EQ(Value("vecozo_out", c, "Status"), "0");  // not attempted
    // The failed row and the one not attempted both keep status 0 and so stay in the badge.
    EXPECT_EQ(f.PageControl->Badge(f.TSVerzenden), 2);

    // Refused by the peer: one message with its cause, and the row as it was.
    messages->Clear();
    // A SOAP fault is a definite refusal, unlike the unknown outcomes in the next test. The row
    // may therefore go back to its old state, with empty ids and no log entry.
    Peer::Config({{"submit", "fault"}});
    ASSERT_TRUE(f.QOut->Locate("Ident", c));
    // With no selection the send falls back on the current row, which Locate has just set to c.
    f.OutGrid->clearSelection();
    f.BerichtenversturennaarVecozo1Click();
    EXPECT_EQ(Errors(), QStringList({QStringLiteral("Er is een fout opgetreden bij het verzenden van bericht met "
                                                    "ref.nr.: %1 naar Vecozo. Er is geen bericht verzonden! Probeer het "
                                                    "later nog een keer.\rOorzaak: SOAP-fout: Bericht kan niet worden "
                                                    "verwerkt")
                                         .arg(c)}));
    EXPECT_EQ(coretest::Count("vecozo_out", QStringLiteral("Ident=%1 and Status=0 and Conv_Id='' and Traceer_Id='' and "
                                                           "Datum='2000-01-01' and Log='oud\r'")
                                                .arg(c)),
              1);
}

// A submission whose outcome is not known (HTTP 500 after the payload was taken, another
// conversation id, no answer within the time-out) keeps its ids; the retry sends the same
// message under the same ids, never a second copy under new ones.
TEST_F(VecozoBerichtenTest, ASubmissionWithAnUnknownOutcomeIsRetriedUnderItsStoredIds) {
    if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    InstallVecozo();
    {
        // The client gives up well before the slow peer answers.
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        // Replacing text that is not there would go unnoticed and leave the time-out at 5 seconds,
        // longer than the 4 the peer waits. The slow case would then simply succeed, so the line
        // is checked first.
        ASSERT_TRUE(text.contains("\nTimeout=5\n"));
        text.replace("\nTimeout=5\n", "\nTimeout=2\n");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed and written out when the block ends, which has to happen before Open
        // below reads the settings.
        ini.write(text);
    }
    TFrVecozoBerichten& f = Open();
    for (const char* mode : {"http500", "other", "slow"}) {
        SCOPED_TRACE(mode);
        // Each round starts with an empty peer, so the counts of submissions below do not add up
        // over the three modes.
        Peer::Reset();
        Peer::Config({{"submit", mode}, {"seconds", 4}});
        messages->Clear();
        const int row = AddOut("WMO305", 0, QStringLiteral("Start %1").arg(QLatin1String(mode)));
        // The window is already open in this test, so the new row must be loaded before Locate can
        // find it.
        f.RefreshOut();
        ASSERT_TRUE(f.QOut->Locate("Ident", row));
        f.OutGrid->clearSelection();
        f.BerichtenversturennaarVecozo1Click();
        const QString conv = Value("vecozo_out", row, "Conv_Id");
        ASSERT_FALSE(conv.isEmpty());
        // The status stays 0 although the ids are stored. That combination marks a message that
        // was sent without a confirmed result and lets the user send it again.
        EXPECT_EQ(Value("vecozo_out", row, "Status"), "0");
        const QStringList errors = Errors();
        ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Het is nog niet bekend of Vecozo het bericht met ref.nr.: %1 "
                                                        "heeft ontvangen (conversatie id.: %2).")
                                             .arg(row)
                                             .arg(conv)))
            << errors[0].toStdString();
        EXPECT_TRUE(Value("vecozo_out", row, "Log").contains("Verzending niet bevestigd: "));

        // From here on the peer answers with the conversation id it was given, so the second
        // attempt is confirmed.
        Peer::Config({{"submit", "same"}});
        messages->Clear();
        ASSERT_TRUE(f.QOut->Locate("Ident", row));
        f.BerichtenversturennaarVecozo1Click();
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
        EXPECT_EQ(Value("vecozo_out", row, "Status"), "1");
        EXPECT_EQ(Value("vecozo_out", row, "Conv_Id"), conv);
        const QJsonArray subs = Submissions();
        // The peer counts the unconfirmed attempt as well, so there are two submissions. The loop
        // below shows that they carry the same ids and the same payload.
        ASSERT_EQ(subs.size(), 2);
        for (const QJsonValue& s : subs) {
            const QJsonObject h = s.toObject().value("headers").toObject();
            EXPECT_EQ(h.value("ConversatieId").toString(), conv);
            EXPECT_EQ(h.value("TraceerId").toString(), conv);
            EXPECT_EQ(s.toObject().value("payload").toString(), "<b><Header/></b>\r\n");
        }
        // Once sent it is never sent again.
        messages->Clear();
        ASSERT_TRUE(f.QOut->Locate("Ident", row));
        f.BerichtenversturennaarVecozo1Click();
        EXPECT_EQ(Submissions().size(), 2);
    }
}

TEST_F(VecozoBerichtenTest, ASendStartedWhileOneRunsIsRefused) {
    if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    InstallVecozo();
    const int a = AddOut("WMO305", 0, "Een");
    const int b = AddOut("WMO305", 0, "Twee");
    TFrVecozoBerichten& f = Open();
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b)});
    // Runs inside the first send's loop, as a click would.
    int nested = -1;
    bool actionsOff = false;
    // A timer of zero fires as soon as events are handled, and that happens while the send below
    // waits for the peer. It has to be set before that call.
    QTimer::singleShot(0, &f, [&] {
        actionsOff = !f.BerichtenversturennaarVecozo1->isEnabled() && !f.Vernieuwen1->isEnabled() &&
                     !f.Berichtverwijderen1->isEnabled() && !f.OutStatusItems[0]->isEnabled();
        nested = f.BerichtenversturennaarVecozo1Click() ? 1 : 0;
    });
    EXPECT_TRUE(f.BerichtenversturennaarVecozo1Click());
    // The inner call is refused without an error message, and the two selected rows arrive once
    // each, which makes 2 submissions.
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(actionsOff);
    EXPECT_EQ(Submissions().size(), 2);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    // The actions must come back after the run, or the window would have to be reopened before the
    // next send.
    EXPECT_TRUE(f.BerichtenversturennaarVecozo1->isEnabled());
    EXPECT_TRUE(f.Vernieuwen1->isEnabled());
}

TEST_F(VecozoBerichtenTest, WithoutACertificateNothingCanBeSentOrFetched) {
    if (!Peer::Up()) ORVAT_MISSING() << "VECOZO test peer not running (scripts/test-services start)";
    InstallVecozo(false);
    AddOut("WMO305", 0, "Een");
    TFrVecozoBerichten& f = Open();
    // The menu item stays in place and gives the reason in its text, while the button for fetching
    // disappears altogether.
    EXPECT_FALSE(f.BerichtenversturennaarVecozo1->isEnabled());
    EXPECT_EQ(f.BerichtenversturennaarVecozo1->text(), "Bericht(en) versturen naar Vecozo (geen certificaat aanwezig)");
    EXPECT_TRUE(f.BOntvangen->isHidden());
    EXPECT_TRUE(f.LOntvangen->text().endsWith(" (geen certificaat aanwezig)"));
    f.BerichtenversturennaarVecozo1->trigger();  // a disabled item does nothing
    EXPECT_TRUE(Submissions().isEmpty());
}

TEST_F(VecozoBerichtenTest, MessageFilesAreWrittenIntoTheChosenFolderOnly) {
    QTemporaryDir out;
    // The folder lies one level below the temporary one, so a file that lands in the parent would
    // be seen by the check on out.path() below.
    const QString folder = out.path() + "/export";
    ASSERT_TRUE(QDir().mkpath(folder));
    const int a = AddOut("WMO305", 0, "Dubbel", "<eerste/>");
    const int b = AddOut("WMO305", 0, "Dubbel", "<tweede/>");
    const int c = AddOut("WMO305", 0, "Start a/b ../../uit", "<pad/>");
    const int d = AddOut("WMO305", 0, "", "<zonder/>");
    const int e = AddOut("WMO305", 0, "..", "<punten/>");
    TFrVecozoBerichten& f = Open();
    int asked = 0;
    // Stands in for the folder dialog and counts the calls: five selected rows may ask for the
    // folder just once.
    f.ChooseFolder = [&] {
        ++asked;
        return folder;
    };
    Select(f.OutGrid, {RowOf(f.OutGrid, a), RowOf(f.OutGrid, b), RowOf(f.OutGrid, c), RowOf(f.OutGrid, d),
                       RowOf(f.OutGrid, e)});
    f.Berichtbestandaanmaken1->trigger();
    EXPECT_EQ(asked, 1);
    // The name ".." plus the extension gives "...xml", which starts with a dot and counts as
    // hidden on Unix. Without the Hidden filter it would be missing from the list.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    // Five rows give three files: the two named Dubbel share one, and the row without a name gives
    // none. Each slash becomes an underscore, so "a/b ../../uit" turns into "a_b .._.._uit" and
    // stays a plain file name.
    EXPECT_EQ(files, QStringList({"...xml", "Dubbel.xml", "Start a_b .._.._uit.xml"}));
    auto read = [&](const QString& name) {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("(missing)");
    };
    // The row written last wins: the list's order, newest first, so the older row.
    EXPECT_EQ(read("Dubbel.xml"), "<tweede/>\r\n");
    EXPECT_EQ(read("Start a_b .._.._uit.xml"), "<pad/>\r\n");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(f.OutGrid->SelectedRows().size() <= 1);

    // A cancelled folder choice writes nothing; the inbox writes its own rows.
    f.ChooseFolder = [] { return QString(); };
    f.Berichtbestandaanmaken1->trigger();
    AddIn(0, "Toewijzing X");
    // Vernieuwen1 reloads the inbox as well as the outbox, so the row just added is there for the
    // second export.
    f.Vernieuwen1->trigger();
    f.ChooseFolder = [&] { return folder; };
    f.Berichtbestandaanmaken2->trigger();
    EXPECT_EQ(read("Toewijzing X.xml"), "<t/>\r\n");

    EXPECT_EQ(TFrVecozoBerichten::MessageFileName(folder, "a/b"), QDir(folder).filePath("a_b.xml"));
    // A name of blanks alone gives an empty path, the sign that there is no file to write.
    EXPECT_EQ(TFrVecozoBerichten::MessageFileName(folder, "  "), QString());
}

TEST_F(VecozoBerichtenTest, DetailsOfARowNeverSentAndOfOneAnswered) {
    const int never = AddOut("WMO305", 0, "Nooit verstuurd", "<nooit/>");
    const int answered = AddOut("WMO305", 3, "Beantwoord", "<b/>", 0, 0, ", Conv_Id, Datum, RetourDatum",
                                ", 'abc-123', '2026-12-02 14:05:09', '2026-12-03 09:00:01'");
    TFrVecozoBerichten& f = Open();
    ASSERT_TRUE(f.QOut->Locate("Ident", never));
    f.Berichtgegevensbekijken1->trigger();
    // The details window is made once and filled again for each row, so this reference also holds
    // for the later triggers.
    TFEditBericht& e = *FEditBericht;
    ASSERT_TRUE(e.isVisible());
    EXPECT_EQ(e.windowTitle(), "WMO/JW berichtgegevens");
    EXPECT_EQ(e.LIdent->text(), QString::number(never));
    EXPECT_EQ(e.LConvId->text(), "");
    EXPECT_EQ(e.LDatum->text(), "---");
    EXPECT_EQ(e.LRetourDatum->text(), "---");
    EXPECT_TRUE(e.BShowRetourbericht->isHidden());
    EXPECT_EQ(e.MLog->toPlainText().trimmed(), "oud");
    // The log is changed behind the window's back, so the list must be refreshed and the row
    // looked up again before the details can show it.
    CustomerExec(QStringLiteral("update vecozo_out set Log='Datum: x\rBericht: y\r\r' where Ident=%1").arg(never));
    f.Vernieuwen1->trigger();
    ASSERT_TRUE(f.QOut->Locate("Ident", never));
    f.Berichtgegevensbekijken1->trigger();
    // A lone carriage return has to show as a line break in the memo, and the double one at the
    // end of an entry as two.
    EXPECT_EQ(e.MLog->toPlainText(), "Datum: x\nBericht: y\n\n");
    EXPECT_TRUE(e.MLog->isReadOnly());

    ASSERT_TRUE(f.QOut->Locate("Ident", answered));
    f.Berichtgegevensbekijken1->trigger();
    EXPECT_EQ(e.LConvId->text(), "abc-123");
    EXPECT_EQ(e.LDatum->text(), "02-12-2026 14:05:09");
    EXPECT_EQ(e.LRetourDatum->text(), "03-12-2026 09:00:01");
    // AddOut stores an empty RetourBericht, so the button appears for an answered row whether or
    // not there is a text to show.
    EXPECT_FALSE(e.BShowRetourbericht->isHidden());

    // Closing the message window closes the details too.
    FVecozoBerichten->close();
    // Closing hides the details window but does not delete it, so e can still be asked here.
    EXPECT_FALSE(e.isVisible());
}

}  // namespace
