// Tests of db::MemTable: field definitions, creating, emptying and copying rows held in memory.
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using db::DatasetState;
using db::DbError;
using db::FieldType;
using db::MemTable;

namespace {

// Reads cells by visible row number instead of walking with First and Next, so the dataset's
// cursor and any edit in progress stay as they were. toInt turns a NULL cell into 0, so a 0 in the
// result doesn't prove a stored zero.
std::vector<int> Column(const db::Dataset& ds, const char* field) {
    std::vector<int> out;
    const int f = ds.FieldByName(field).Index();
    for (int r = 0; r < ds.VisibleRowCount(); ++r) out.push_back(ds.CellValue(r, f).toInt());
    return out;
}

TEST(MemTableTest, FieldsAreDefinedWhileClosed) {
    MemTable t;
    EXPECT_THROW(t.CreateDataSet(), DbError);  // nothing to hold
    t.AddField("Ident", FieldType::Integer);
    t.AddField("Naam", FieldType::String, 40);
    t.CreateDataSet();
    EXPECT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.FieldByName("Naam").Size(), 40);
    EXPECT_EQ(t.FieldByName("Naam").DataType(), FieldType::String);
    EXPECT_TRUE(t.IsEmpty());
    // While the table is open its definitions are fixed, so both calls throw. Further down, Close
    // comes before ClearFieldDefs for the same reason.
    EXPECT_THROW(t.AddField("Extra", FieldType::Integer), DbError);
    EXPECT_THROW(t.ClearFieldDefs(), DbError);

    t.AppendRecord({1, "Jansen"});
    t.CreateDataSet();  // recreating starts empty
    EXPECT_TRUE(t.IsEmpty());
    t.Close();
    t.ClearFieldDefs();
    t.AddField("Code", FieldType::String);
    // Open brings up the redefined table just as CreateDataSet would. A count of 1 shows that
    // Ident and Naam went with ClearFieldDefs.
    t.Open();
    EXPECT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.FindField("Ident"), nullptr);
}

TEST(MemTableTest, EmptyDataSetDropsRowsAndAnEditButStaysOpen) {
    MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.CreateDataSet();
    for (int i = 1; i <= 3; ++i) t.AppendRecord({i});
    // The edit is left unposted on purpose: EmptyDataSet has to drop the pending 9 together with
    // rows 1 to 3 and bring the state back to Browse.
    t.Edit();
    t.FieldByName("Ident").SetAsInteger(9);
    t.EmptyDataSet();
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.State(), DatasetState::Browse);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Eof());
    t.AppendRecord({4});
    EXPECT_EQ(Column(t, "Ident"), (std::vector<int>{4}));
}

TEST(MemTableTest, CopyFromTakesFieldsAndTheVisibleRowsInOrder) {
    MemTable src;
    src.AddField("Ident", FieldType::Integer);
    src.AddField("Naam", FieldType::String, 30);
    src.AddField("Bedrag", FieldType::Decimal);
    src.AddCalcField("Dubbel", FieldType::Integer);
    src.OnCalcFields = [](db::Dataset& ds) { ds.FieldByName("Dubbel").SetAsInteger(ds.FieldByName("Ident").AsInteger() * 2); };
    src.CreateDataSet();
    src.AppendRecord({1, "Jansen", "1.50"});
    src.AppendRecord({2, "Bakker", "2"});
    src.AppendRecord({3, "Visser", QVariant()});
    src.FieldByName("Naam").SetDisplayLabel("Naam client");
    src.FieldByName("Bedrag").SetDisplayFormat("#,##0.00");
    // Sorted on Naam the source reads Bakker (2), Jansen (1), Visser (3). The filter then hides 3,
    // so the copy must hold 2, 1 and, for Dubbel, 4, 2.
    src.SetIndexFieldNames("Naam");
    src.SetFilter("Ident <> 3");
    src.SetFiltered(true);

    MemTable copy;
    copy.CopyFrom(src);
    EXPECT_EQ(copy.FieldCount(), 4);
    EXPECT_FALSE(copy.FieldByName("Dubbel").Calculated());  // a plain column in the copy
    EXPECT_EQ(copy.FieldByName("Naam").Size(), 30);
    EXPECT_EQ(copy.FieldByName("Naam").DisplayLabel().toStdString(), "Naam client");
    EXPECT_EQ(copy.FieldByName("Bedrag").DisplayFormat().toStdString(), "#,##0.00");
    EXPECT_EQ(Column(copy, "Ident"), (std::vector<int>{2, 1}));
    EXPECT_EQ(Column(copy, "Dubbel"), (std::vector<int>{4, 2}));
    EXPECT_EQ(copy.Filter().toStdString(), "");  // the copy shows all it holds

    // The copy is independent of its source.
    copy.First();
    // First put the cursor on Bakker, the row with Ident 2. That same row is looked up in the
    // source afterwards to show that its name didn't change there.
    copy.Edit();
    copy.FieldByName("Naam").SetAsString("Anders");
    copy.Post();
    EXPECT_EQ(src.Lookup("Ident", 2, "Naam").toString().toStdString(), "Bakker");
    src.Close();
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_THROW(copy.CopyFrom(src), DbError);  // a closed source
}

TEST(MemTableTest, CopyFromTakesTheRowBeingEditedAsTyped) {
    MemTable src;
    src.AddField("Ident", FieldType::Integer);
    src.CreateDataSet();
    src.AppendRecord({1});
    src.Edit();
    src.FieldByName("Ident").SetAsInteger(5);
    MemTable copy;
    // No Post came before this, so the 5 exists only in the source's edit buffer. The source must
    // still be in Edit afterwards.
    copy.CopyFrom(src);
    EXPECT_EQ(Column(copy, "Ident"), (std::vector<int>{5}));
    EXPECT_EQ(src.State(), DatasetState::Edit);
}

TEST(MemTableTest, GridReadsDoNotMoveTheCursor) {
    MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.CreateDataSet();
    for (int i = 1; i <= 1000; ++i) t.AppendRecord({i});
    t.SetRecNo(10);
    int scrolls = 0;
    // The handler is attached after SetRecNo, so that move isn't counted and any later scroll must
    // come from the reads.
    t.AfterScroll = [&](db::Dataset&) { ++scrolls; };
    qint64 sum = 0;
    for (int r = 0; r < t.VisibleRowCount(); ++r) sum += t.CellValue(r, 0).toLongLong();
    // The sum of 1 to 1000 is 1000 * 1001 / 2 = 500500.
    EXPECT_EQ(sum, 500500);
    EXPECT_EQ(t.RecNo(), 10);
    // RecNo counts from 1 and CurrentRow from 0, so record 10 is row 9.
    EXPECT_EQ(t.CurrentRow(), 9);
    EXPECT_EQ(scrolls, 0);
    // Rows run from 0 to 999 and the single column is 0. One past either end gives an invalid
    // QVariant instead of an exception.
    EXPECT_FALSE(t.CellValue(1000, 0).isValid());
    EXPECT_FALSE(t.CellValue(0, 1).isValid());
}

}  // namespace
