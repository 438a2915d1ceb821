// What the tests of the hours reports that file themselves as a PDF document share.
#pragma once

#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_doc.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace logtest {

// The report of client 1 that print makes, its preview closed, answered "Yes" to "Urenregistratie-
// rapportage opslaan in orvat?": filed as pdf with detail and its file on the server. A PDF that
// cannot be written and a file server that refuses: told, logged as "<Where.SavePDF>: " and
// "<Where.Store>: ", nothing filed. The local work folder is workFolder before and after.
template <class Rep>
void ExpectFiledOrTold(ui::ScriptedMessages& messages, const QString& workFolder, const std::function<QStringList()>& serverFiles,
                       const std::function<QStringList()>& logRows, const QString& pdf, int detail, const QString& where,
                       const std::function<void(Rep&)>& print) {
    using coretest::Count;
    using coretest::CustomerValue;
    TFCvsComProc::SetLocalWorkFolder(workFolder);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages.Expect("Urenregistratie-rapportage opslaan in orvat?", 6);
        Rep rep;
        print(rep);
        EXPECT_EQ(messages.Pending(), 0);
        ASSERT_NE(rep.StoredIdent, 0);
        EXPECT_EQ(QFileInfo(rep.PdfName()).fileName(), pdf);
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Client_Id, MasterType, MasterId, Source, Detail, DocName)"
                                        " from documenten where Ident = %1").arg(rep.StoredIdent)),
                  QString("1|0|0|0|%1|%2").arg(detail).arg(pdf));
        const QString bestand = CustomerValue(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent));
        EXPECT_TRUE(serverFiles().contains(QFileInfo(bestand).fileName())) << serverFiles().join("\n").toStdString();
    }
    coretest::Databases::Get().customer->Exec("delete from documenten");
    {
        // The PDF cannot be written: the user is told, nothing is filed.
        QFile blocker(workFolder + "/geen_map");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        TFCvsComProc::SetLocalWorkFolder(blocker.fileName());
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages.Expect("Urenregistratie-rapportage opslaan in orvat?", 6);
        messages.Expect("Het rapport kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd.", 1);
        Rep rep;
        print(rep);
        EXPECT_EQ(messages.Pending(), 0);
        EXPECT_EQ(rep.StoredIdent, 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(logRows().join("\n").contains("<" + where + ".SavePDF>: ")) << logRows().join("\n").toStdString();
        TFCvsComProc::SetLocalWorkFolder(workFolder);
    }
    {
        // The file server refuses: the user is told, nothing is filed.
        auto server = FSFtpUnit->ServerSource();
        server.Port = 1;
        FSFtpUnit->ServerSource = [server] { return server; };
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages.Expect("Urenregistratie-rapportage opslaan in orvat?", 6);
        messages.Expect("Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je "
                        "het nogmaals proberen?",
                        7);
        messages.Expect(TFEditDoc::kStoreFailed.arg(pdf), 1);
        Rep rep;
        print(rep);
        EXPECT_EQ(messages.Pending(), 0);
        EXPECT_EQ(rep.StoredIdent, 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(logRows().join("\n").contains("<" + where + ".Store>: ")) << logRows().join("\n").toStdString();
    }
}

}  // namespace logtest
