// Fixture of the request tests.
#include "indications/requests/tests/requests_fixture.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/ui/notes.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/wmo_vot_vow.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "tests/support/test_files.h"
#include "trajectories/select_opdrachtgever.h"
#include "core/tests/test_sftp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>


namespace reqtest {

// Builds the state that a request test starts from and takes it down again. SetUp empties the
// request, client, outbox and document tables, seeds clients, commissioners and support products
// with fixed keys, and only then connects, loads the settings, opens the document store and
// creates the window. TearDown goes the other way: windows first, then the store, then the base
// fixture. In between, Allocation adds rows, Alloc and LastPayLoad read back what was stored, and
// Golden supplies the XML to compare with.
QDate Today() { return QDate::currentDate(); }
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }
QString Dmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }

void RequestsTest::SetUp() {
    CoreDbTest::SetUp();
    ORVAT_REQUIRE_SERVICE("mariadb");
    ORVAT_REQUIRE_SERVICE("sftp");
    // The gaps in this data are deliberate: client 2 has no BSN and commissioner 5 no municipality
    // code, which the refusal tests need. MessId 40 makes 41 the first message number a test can
    // draw.
    CustomerExec(
        "delete from verzoek; delete from verzoektw; delete from indhistory; delete from opdrachtgevers;"
        " delete from ondersteuning; delete from clienthistory; delete from clienten; delete from vecozo_out;"
        " delete from documenten; delete from notes; delete from syslog;"
        "update syspar set AGBCode = '12345678', MessId = 40;"
        "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Voorletters, Geslacht, BSN, GebDatum, Regio_Id,"
        " Active) values (1, 'Jansen', 'van', 'Jan', 'J.', 'M', '123456782', '1980-05-01', 1, 1),"
        " (2, 'Pietersen', '', 'Piet', 'P.', 'M', '', '2015-03-01', 1, 1);"
        "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Amersfoort', '307', 1),"
        " (4, 'Utrecht', '344', 1), (5, 'Zonder code', '', 1);"
        "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Active, Product, Volwassen, Standaard, ProdCat,"
        " Volume, Eenheid, Frequentie) values (21, 'Begeleiding individueel', '07A02', 1, 0, 1, 0, '07', 0, 1, 2),"
        " (22, 'Dagbesteding', '07B01', 1, 0, 1, 1, '02', 6, 2, 2),"
        " (23, 'Jeugdhulp ambulant', '45A53', 1, 0, 0, 0, '45', 0, 1, 2),"
        " (24, 'Huishoudelijke hulp', '01A01', 1, 6, 1, 0, '01', 0, 1, 2);");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 7;
    FUser->UserData.LongName = "Piet Test";
    ASSERT_NO_FATAL_FAILURE(store_.Open("rq"));
    ASSERT_NO_FATAL_FAILURE(Rights({19, 20, 21}));
    // Both lookup sets are read again after the seeding, so that they hold the rows inserted
    // above.
    TFData::ReFresh(*FData->QOndersteuning);
    TFData::ReFresh(*FData->QOpdr);
    // The global pointer is only an alias: the unique_ptr owns the window, and TearDown clears
    // both.
    window = std::make_unique<TFWMO_VOT_VOW>();
    FWMO_VOT_VOW = window.get();
}

void RequestsTest::TearDown() {
    window.reset();
    FWMO_VOT_VOW = nullptr;
    delete FEditVOT_VOW;
    FEditVOT_VOW = nullptr;
    for (QObject** p : {reinterpret_cast<QObject**>(&FWMOBericht_GenBericht), reinterpret_cast<QObject**>(&FEditDoc),
                        reinterpret_cast<QObject**>(&FEditHist), reinterpret_cast<QObject**>(&FObj_WMO),
                        reinterpret_cast<QObject**>(&FCvsComProc), reinterpret_cast<QObject**>(&FNotes),
                        reinterpret_cast<QObject**>(&FNotesGen), reinterpret_cast<QObject**>(&FSelectOpdrachtgever)}) {
        // Deleting a null pointer does nothing, so forms that were not created need no check.
        // Setting null keeps the next test from finding a dangling form.
        delete *p;
        *p = nullptr;
    }
    store_.Close();
    CoreDbTest::TearDown();
}

void RequestsTest::Allocation(int ident, int status, const QString& extra) {
    // The period runs from 30 days ago to 60 days ahead, so the allocation is current on whatever
    // day the test runs. The number in %1 is used twice: ident 100 also gets ToewijzingNummer
    // '100'.
    CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, ToewijzingNummer,"
                         " ProdCat, ProdCode, O_Ident, Ondersteuning, Volume, Eh, Frequentie, Volwassen, twStatus) values"
                         " (%1, 1, 0, '%2', '%3', 3, '%1', '07', '07A02', 21, 'Begeleiding individueel', 4, 1, 2, 1, %4)")
                     .arg(ident)
                     .arg(Iso(Today().addDays(-30)), Iso(Today().addDays(60)))
                     .arg(status));
    // The extra text is a list of SQL assignments that overrides the defaults above.
    if (!extra.isEmpty()) CustomerExec(QString("update indhistory set %1 where Ident = %2").arg(extra).arg(ident));
}

QString RequestsTest::Alloc(int ident, const char* column) const {
    return Value(QString("select %1 from indhistory where Ident = %2").arg(QLatin1String(column)).arg(ident));
}

QString RequestsTest::LastPayLoad(const QString& identity) const {
    QString xml = Value("select PayLoad from vecozo_out order by Ident desc limit 1");
    xml.replace(identity, "{ID}");
    xml.replace(Iso(Today()), "{DATE}");
    return xml;
}

QString RequestsTest::Golden(const QString& name) const {
    // A missing golden file fails here by EXPECT, because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    QFile f(testsupport::TestEnv::Get().SourceDir() + "/indications/requests/tests/golden/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

}  // namespace reqtest
