// The writes of the declarations tab on MariaDB (and the sshd for the documents): approving and
// rejecting by hand with the marks of the hours, deleting lines and whole declarations (one
// transaction, server files only after the commit), region and history moves.
#include "declarations/frame/decl_ops.h"
#include "declarations/frame/tests/decl_frame_fixture.h"

#include "documents/records/edit_doc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using declframetest::DeclOpsTest;
using declframetest::kCredited;
using declframetest::kData;

TEST_F(DeclOpsTest, ApprovingAndRejectingByHandMarkTheHours) {
    struct Step {
        int line, error;
        bool changed;
    };
    struct Case {
        const char* what;
        const char* setup;
        int status;  // of both declarations
        std::vector<Step> steps;
        const char* marks;
        const char* alert;  // of declaration 200
    } cases[] = {
        {"rejecting an ordinary line frees its hours", "", 1, {{11, 1, true}}, "1:0 2:0 3:0", "0"},
        {"a repeated reject changes nothing more", "", 1, {{11, 1, true}, {11, 1, false}}, "1:0 2:0 3:0", "0"},
        {"approving it again marks its 5 hours, the open hour stays open", "", 1, {{11, 1, true}, {11, 0, true}},
         "1:11 2:11 3:0", "0"},
        // Marking an approved line again would tie the open hour to it.
        {"approving an approved line leaves the open hour alone", "", 1, {{11, 0, false}}, "1:11 2:11 3:0", "0"},
        {"rejecting a line of an answered declaration raises the alert", "", 2, {{11, 1, true}}, "1:0 2:0 3:0", "1"},
        {"approving the last rejected line lowers it", "", 2, {{11, 1, true}, {11, 0, true}}, "1:11 2:11 3:0", "0"},
        {"rejecting a credit line declares the credited line's hours again", kCredited, 1, {{12, 1, true}},
         "1:11 2:11 3:0", "0"},
        {"approving the credit line gives them back", kCredited, 1, {{12, 1, true}, {12, 0, true}}, "1:0 2:0 3:0", "0"},
        {"a credit line without a line reference changes no hours",
         "update wmoreg set Crediet=1 where Ident=11; update weeklogboek set Gedeclareerd=0, Decl_Id=0, Declared=0;"
         "update wmoreg set RefNrCredit='200' where Ident=12",
         1, {{12, 1, true}, {12, 0, true}}, "1:0 2:0 3:0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmoreg; delete from weeklogboek; delete from wmo; delete from indhistory; "
                     "delete from ondersteuning; delete from syslog;");
        CustomerExec(kData);
        if (*c.setup) CustomerExec(c.setup);
        CustomerExec(QString("update wmo set Status = %1").arg(c.status));
        for (const Step& s : c.steps) {
            bool changed = !s.changed;
            EXPECT_TRUE(TFWMODeclOps::SetLineError(s.line, s.error, &changed));
            EXPECT_EQ(changed, s.changed) << s.line << "->" << s.error;
        }
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(Alert(200), c.alert);
        const Step& last = c.steps.back();
        const QString line = Line(last.line);
        if (last.error)
            EXPECT_EQ(line, "1|" + TFWMODeclOps::RejectedText("Piet Test"));
        else
            EXPECT_EQ(line, "0|");
    }
    // The missing reference is in the log.
    EXPECT_TRUE(LogRows().join("\n").contains("creditregel 12 verwijst niet naar een declaratieregel (\"200\")"))
        << LogRows().join("\n").toStdString();
}

TEST_F(DeclOpsTest, TheCreditReferenceNamesTheCreditedLine) {
    struct Case {
        const char* ref;
        int line;
    } cases[] = {{"200_11", 11}, {"200_ 7", 7}, {"200", 0}, {"", 0}, {"200_x", 0}, {"200_0", 0}, {"_12", 12}};
    for (const Case& c : cases) EXPECT_EQ(TFWMODeclOps::CreditedLine(c.ref), c.line) << c.ref;
}

TEST_F(DeclOpsTest, DeletingALineUndoesItsHoursInOneStep) {
    struct Case {
        const char* what;
        const char* setup;
        int line;
        const char* marks;
    } cases[] = {
        {"an ordinary line frees its hours", "", 11, "1:0 2:0 3:0"},
        {"a credit line declares the credited line's hours again", kCredited, 12, "1:11 2:11 3:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmoreg; delete from weeklogboek; delete from wmo; delete from indhistory; delete from ondersteuning;");
        CustomerExec(kData);
        if (*c.setup) CustomerExec(c.setup);
        CustomerExec("update wmo set Status = 0");  // not sent yet
        EXPECT_TRUE(TFWMODeclOps::DeleteLine(c.line));
        EXPECT_EQ(Count("wmoreg", QString("Ident = %1").arg(c.line)), 0);
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(CustomerValue("select Vol from indhistory where Ident = 100"), "1");  // untouched
    }
    // A refused delete leaves line and marks as they were.
    CustomerExec("delete from wmoreg; delete from weeklogboek; delete from wmo; delete from indhistory; delete from ondersteuning;");
    CustomerExec(kData);
    CustomerExec("update wmo set Status = 0");
    CustomerExec("create trigger wmoreg_del_fails before delete on wmoreg for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    EXPECT_FALSE(TFWMODeclOps::DeleteLine(11));
    CustomerExec("drop trigger wmoreg_del_fails");
    EXPECT_EQ(Count("wmoreg", "Ident = 11"), 1);
    EXPECT_EQ(Marks(), "1:11 2:11 3:0");
}

// A line of a sent declaration is part of the claim the commissioner holds: it is credited,
// not deleted. Only a declaration still being made, or refused whole, gives up its lines.
TEST_F(DeclOpsTest, ALineOfASentDeclarationIsNotDeleted) {
    struct Case {
        const char* what;
        int status;
        const char* setup;
        bool deleted;
    } cases[] = {
        {"created", 0, "", true},
        {"sent", 1, "", false},
        {"answered", 2, "", false},
        {"refused whole", 3, "", true},
        {"answered and invoiced", 2, "update wmo set FactNum = '2025007/200', Fact_Id = 500 where Ident = 200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmoreg; delete from weeklogboek; delete from wmo; delete from indhistory; delete from ondersteuning;");
        CustomerExec(kData);
        CustomerExec(QString("update wmo set Status = %1").arg(c.status));
        if (*c.setup) CustomerExec(c.setup);
        QString refusal;
        EXPECT_EQ(TFWMODeclOps::DeleteLine(11, &refusal), c.deleted);
        EXPECT_EQ(Count("wmoreg", "Ident = 11"), c.deleted ? 0 : 1);
        EXPECT_EQ(Marks(), c.deleted ? "1:0 2:0 3:0" : "1:11 2:11 3:0");
        EXPECT_EQ(refusal, c.deleted ? QString() : TFWMODeclOps::SentText());
    }
}

class DeclDeleteTest : public DeclOpsTest {
protected:
    void SetUp() override {
        DeclOpsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Declaration 200 also holds credit line 13 for line 21 of February's declaration 199,
        // whose registration 5 was given back when the credit was made; it has an invoice and
        // two documents, one of them in the recycle bin.
        CustomerExec(
            "insert into wmo (Ident, Opdr_Id, Year, Period, Status) values (199, 3, 2025, 2, 2);"
            "insert into wmoreg (Ident, WMO_Id, Client_Id, Ind_Id, O_Ident, Eenheid, ProdAantal, FactuurBedrag, Crediet, "
            "RefNrCredit, BeginDate, EndDate) values "
            "(21, 199, 1, 100, 4, 1, 4, 240, 1, '', '2025-02-01', '2025-02-28'),"
            "(13, 200, 1, 100, 4, 1, 4, -240, 2, '199_21', '2025-02-01', '2025-02-28');"
            "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, ToDeclare) values "
            "(5, 1, 0, 100, '2025-02-10', 4, 4);"
            "insert into factuur (Ident, FactNum, Opdr_Id) values (500, '2025007/200', 3);"
            "insert into factreg (Fact_Id) values (500), (500);"
            "update wmo set FactNum = '2025007/200', Fact_Id = 500, Status = 0 where Ident = 200;");  // not sent yet
        ASSERT_TRUE(files_.isValid());
        for (const char* name : {"brief.pdf", "oud.pdf"}) {
            QFile f(files_.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 declaratie");
        }
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        doc_ = FEditDoc->Ins(200, 0, 4, 0, 9, 3, 4, 0, "Wmo", files_.filePath("brief.pdf"), false, false, true, false);
        binned_ = FEditDoc->Ins(200, 0, 4, 0, 9, 3, 4, 0, "Wmo", files_.filePath("oud.pdf"), false, false, true, false);
        ASSERT_GT(doc_, 0);
        ASSERT_GT(binned_, 0);
        CustomerExec(QString("update documenten set Deleted = 1 where Ident = %1").arg(binned_));
        ASSERT_EQ(ServerFiles().size(), 2);
    }
    QTemporaryDir files_;
    int doc_ = 0, binned_ = 0;
};

TEST_F(DeclDeleteTest, DeletingADeclarationTakesItsInvoiceLinesMarksAndDocuments) {
    EXPECT_TRUE(TFWMODeclOps::DeleteDecl(200));
    EXPECT_EQ(Count("wmo", "Ident = 200"), 0);
    EXPECT_EQ(Count("wmoreg", "WMO_Id = 200"), 0);
    EXPECT_EQ(Count("factuur", "Ident = 500"), 0);
    EXPECT_EQ(Count("factreg", "Fact_Id = 500"), 0);
    // The ordinary line's hours are open again; the credit line's credited hours declared again.
    EXPECT_EQ(Marks(), "1:0 2:0 3:0 5:21");
    EXPECT_EQ(CustomerValue("select Vol from indhistory where Ident = 100"), "0");
    // The listed document is gone with its file; the one in the recycle bin stays.
    EXPECT_EQ(Count("documenten", QString("Ident = %1").arg(doc_)), 0);
    EXPECT_EQ(Count("documenten", QString("Ident = %1").arg(binned_)), 1);
    EXPECT_EQ(ServerFiles().size(), 1);
    // The other declarations stay.
    EXPECT_EQ(Count("wmo"), 2);
}

TEST_F(DeclDeleteTest, AFailureOnTheWayLeavesTheDeclarationWhole) {
    const QString marks = Marks();
    // The header is the last row to go: everything before it must come back.
    CustomerExec("create trigger wmo_del_fails before delete on wmo for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    EXPECT_FALSE(TFWMODeclOps::DeleteDecl(200));
    EXPECT_EQ(Count("wmo", "Ident = 200 and FactNum = '2025007/200'"), 1);
    EXPECT_EQ(Count("wmoreg", "WMO_Id = 200"), 2);
    EXPECT_EQ(Count("factreg", "Fact_Id = 500"), 2);
    EXPECT_EQ(Marks(), marks);
    EXPECT_EQ(CustomerValue("select Vol from indhistory where Ident = 100"), "1");
    EXPECT_EQ(Count("documenten", QString("Ident = %1").arg(doc_)), 1);
    // No file was removed before the commit that never came.
    EXPECT_EQ(ServerFiles().size(), 2);
    EXPECT_TRUE(LogRows().join("\n").contains("<TFWMODeclOps.DeleteDecl>")) << LogRows().join("\n").toStdString();
}

TEST_F(DeclOpsTest, RegionAndHistoryMovesTakeTheWholeSelection) {
    CustomerExec("insert into wmo (Ident, Opdr_Id, Regio_Id, Year, Period) values (202, 3, 1, 2025, 5)");
    EXPECT_TRUE(TFWMODeclOps::SetHistory({200, 202}, true));
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie order by Ident) from wmo"), "200:1,201:0,202:1");
    EXPECT_TRUE(TFWMODeclOps::SetHistory({202}, false));
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie order by Ident) from wmo"), "200:1,201:0,202:0");
    EXPECT_TRUE(TFWMODeclOps::MoveToRegion({201, 202}, 1, 2));
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Regio_Id order by Ident) from wmo"), "200:1,201:2,202:2");
    // A refused write moves none of them.
    CustomerExec("create trigger wmo_upd_fails before update on wmo for each row begin "
                 "if new.Ident = 202 then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end");
    QString refusal;
    EXPECT_FALSE(TFWMODeclOps::SetHistory({201, 202}, true, &refusal));
    EXPECT_FALSE(TFWMODeclOps::MoveToRegion({201, 202}, 2, 1, &refusal));
    EXPECT_EQ(refusal, "");
    CustomerExec("drop trigger wmo_upd_fails");
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie, ':', Regio_Id order by Ident) from wmo"),
              "200:1:1,201:0:2,202:0:2");
}

// Moved on another workstation after the list was read (to another region, into or out of the
// history) or deleted there: the selection stays as it is stored, and the user is told.
TEST_F(DeclOpsTest, RegionAndHistoryMovesStartFromWhatTheListShowed) {
    CustomerExec("insert into wmo (Ident, Opdr_Id, Regio_Id, Year, Period) values (202, 3, 1, 2025, 5)");
    struct Case {
        const char* what;
        const char* meanwhile;
        bool history;  // else the move from region 1 to 2
        const char* after;
    } cases[] = {
        {"moved to region 3", "update wmo set Regio_Id = 3 where Ident = 202", false, "200:0:1,201:0:1,202:0:3"},
        {"deleted", "delete from wmo where Ident = 202", false, "200:0:1,201:0:1"},
        {"put in the history", "update wmo set Historie = 1 where Ident = 202", true, "200:0:1,201:0:1,202:1:1"},
    };
    auto other = SecondWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmo where Ident = 202; update wmo set Historie = 0, Regio_Id = 1;"
                     "insert into wmo (Ident, Opdr_Id, Regio_Id, Year, Period) values (202, 3, 1, 2025, 5)");
        ASSERT_TRUE(other->WriteQuery(c.meanwhile));
        QString refusal;
        EXPECT_FALSE(c.history ? TFWMODeclOps::SetHistory({200, 201, 202}, true, &refusal)
                               : TFWMODeclOps::MoveToRegion({200, 201, 202}, 1, 2, &refusal));
        EXPECT_EQ(refusal, TFWMODeclOps::kChangedMeanwhile);
        EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie, ':', Regio_Id order by Ident) from wmo"), c.after);
    }
}

}  // namespace
