// Fixture of the message-writer tests and of the start/stop dialogs: MariaDB scratch rows, the
// account's document folder on the loopback sshd, a session folder of its own, and readers of
// what a message left behind (outbox rows, document rows, server files).
#pragma once

#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"
#include "documents/records/edit_doc.h"
#include "messaging/obj_wmo.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/query.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace writertest {

using testsupport::Env;
using testsupport::MakeServerFolder;

// Two clients and two commissioners: client 1 an adult with an 8-digit BSN, no gender, an
// umlaut in the surname, no surname prefix and dotted initials; client 2 a youth with prefix.
// Municipality 363 is stored without its leading zero.
inline constexpr char kClients[] =
    "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, Geslacht, BSN, GebDatum, Active) "
    "values (1, 'Müller', '', 'J. P.', 'Jan', '', '12345672', '1980-05-17', 1),"
    " (2, 'Berg', 'van den', 'A.B.', 'Anna', 'V', '123456782', '2012-11-02', 1);"
    "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Amsterdam', '363', 1),"
    " (4, 'Utrecht', '0344', 1);";

class WriterDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid() && session_.isValid() && picked_.isValid());
        scratch_ = QString("wr-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        CustomerExec(QString("delete from indhistory; delete from clienthistory; delete from documenten;"
                             " delete from vecozo_out; delete from opdrachtgevers; delete from clienten;"
                             " update syspar set AGBCode='98765432', MessId=41;") +
                     kClients);
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        FUser->UserData.LongName = "Piet Test";
        coretest::UseTestSftp(scratch_, keys_.path());
        TFCvsComProc::SetLocalWorkFolder(session_.path());
        TFCvsComProc::CopyRetryPauseMs = 0;
        Writer().ChooseSaveFile = nullptr;
        // The user may change documents.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id");
        ASSERT_TRUE(FUser->IsBevoegd(40));
    }
    void TearDown() override {
        delete FWMOBericht_GenBericht;
        FWMOBericht_GenBericht = nullptr;
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditDoc), reinterpret_cast<QObject**>(&FEditHist),
                            reinterpret_cast<QObject**>(&FObj_WMO), reinterpret_cast<QObject**>(&FCvsComProc)}) {
            delete *p;
            *p = nullptr;
        }
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    static TFWMOBericht_GenBericht& Writer() { return *TFWMOBericht_GenBericht::Instance(); }

    // The caller's indication list, positioned on the row ident.
    void OpenInd(db::Query& q, int ident) {
        q.SetConnection(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select i.*, o.GemCode from indhistory i left join opdrachtgevers o on "
                                     "o.Ident = i.Opdr_Id where i.Client_Id = (select Client_Id from indhistory "
                                     "where Ident = :I) order by i.Ident",
                                  {{"I", ident}}));
        ASSERT_TRUE(q.Locate("Ident", ident));
    }

    QStringList ServerFiles() const {
        return QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents").entryList(QDir::Files, QDir::Name);
    }
    QByteArray ServerFile(const QString& name) const {
        QFile f(Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList SessionFiles() const { return QDir(session_.path()).entryList(QDir::Files, QDir::Name); }
    // A path the save dialog "picks".
    QString PickedPath(const QString& name) const { return picked_.filePath(name); }

    QString Ind(int ident, const char* column) const {
        return coretest::CustomerValue(QString("select %1 from indhistory where Ident = %2").arg(QLatin1String(column)).arg(ident));
    }

    QString scratch_;
    QTemporaryDir keys_, session_, picked_;
};

// Today's date in a message, as the golden files have it.
inline QByteArray Normalised(QByteArray xml) {
    return xml.replace(QDate::currentDate().toString("yyyy-MM-dd").toUtf8(), "DAGTEKENING");
}

}  // namespace writertest
