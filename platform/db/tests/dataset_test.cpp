// Tests of the dataset behaviour every Query and MemTable shares: cursor, Locate, bookmarks, local
// sort and filter, editing, events, calculated fields, master-detail and the control signals.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using db::Dataset;
using db::DatasetState;
using db::DbError;
using db::FieldType;
using db::MemTable;

namespace {

// Comparing as std::string lets a failed expectation print readable text.
std::string DatasetTestStr(const QString& s) { return s.toStdString(); }

// Ident, Naam, Groep, Active, Deleted, Datum, Bedrag; row 5 has no name and no date.
std::unique_ptr<MemTable> People() {
    // The fields come first, because an open table refuses new ones; CreateDataSet opens it and
    // only then can rows be appended. Several tests rely on details of these rows: Jansen and
    // jansen differ only in case, rows 1 and 3 share a date, and row 5 has NULL in three fields.
    auto t = std::make_unique<MemTable>();
    // The object name appears in the text of a DbError, which the test of unknown fields checks.
    t->setObjectName("People");
    t->AddField("Ident", FieldType::Integer);
    t->AddField("Naam", FieldType::String, 50);
    t->AddField("Groep", FieldType::Integer);
    t->AddField("Active", FieldType::Boolean);
    t->AddField("Deleted", FieldType::Integer);
    t->AddField("Datum", FieldType::Date);
    t->AddField("Bedrag", FieldType::Decimal);
    t->CreateDataSet();
    t->AppendRecord({1, "Jansen", 1, true, 0, QDate(2024, 1, 5), "10.50"});
    t->AppendRecord({2, "de Vries", 2, false, 0, QDate(2023, 6, 1), "7.25"});
    t->AppendRecord({3, "Bakker", 3, true, 1, QDate(2024, 1, 5), "100"});
    t->AppendRecord({4, "jansen", 1, true, 0, QDate(2022, 3, 9), "0.5"});
    t->AppendRecord({5, QVariant(), 2, true, 0, QVariant(), QVariant()});
    // Appending leaves the cursor on the new row, so it is put back to let each test start on row
    // 1 with Bof set.
    t->First();
    return t;
}

// The Ident of every visible row in display order, read without moving the cursor.
std::vector<int> Idents(const Dataset& ds) {
    std::vector<int> out;
    const int f = ds.FieldByName("Ident").Index();
    // CellValue counts rows from 0, while RecNo counts from 1. As the cursor stays where it is,
    // tests can call this and still check the current row afterwards.
    for (int r = 0; r < ds.VisibleRowCount(); ++r) out.push_back(ds.CellValue(r, f).toInt());
    return out;
}

int CurrentIdent(const Dataset& ds) { return ds.FieldByName("Ident").AsInteger(); }

// --- navigation -----------------------------------------------------------------------------

TEST(DatasetNavigation, WalkVisitsEveryRowOnceAndSetsEofAndBof) {
    // Eof becomes true only when Next is tried on the last row, not on arrival there. That is why
    // the loop still handles row 5 before it stops.
    auto t = People();
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    std::vector<int> seen;
    while (!t->Eof()) {
        seen.push_back(CurrentIdent(*t));
        t->Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t->RecNo(), 5);  // Next at the last row stays there
    // Last sets Eof at once, though the cursor is on a real row. The backward walk therefore tests
    // Bof, which turns true only after Prior is tried on the first row.
    t->Last();
    EXPECT_TRUE(t->Eof());
    EXPECT_FALSE(t->Bof());
    std::vector<int> back;
    while (!t->Bof()) {
        back.push_back(CurrentIdent(*t));
        t->Prior();
    }
    EXPECT_EQ(back, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(DatasetNavigation, MoveByClampsAndReportsTheDistanceMoved) {
    auto t = People();
    // The return value is the distance really travelled, with its sign. From row 3 a move of 10
    // can go only 2 further and sets Eof; from row 5 a move of -10 gives -4 and sets Bof.
    EXPECT_EQ(t->MoveBy(2), 2);
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->MoveBy(10), 2);
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->MoveBy(-10), -4);
    EXPECT_TRUE(t->Bof());
    // Going to a row by number clears both end flags, and a number past the end goes to the last
    // row.
    t->SetRecNo(4);
    EXPECT_EQ(CurrentIdent(*t), 4);
    EXPECT_FALSE(t->Bof());
    EXPECT_FALSE(t->Eof());
    t->SetRecNo(99);
    EXPECT_EQ(t->RecNo(), 5);
}

TEST(DatasetNavigation, EmptyDatasetIsAtBothEndsAndReadsNull) {
    MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.CreateDataSet();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(t.RecordCount(), 0);
    // Moves on an empty open dataset are harmless and do nothing, unlike on a closed one, where
    // they throw. Delete still throws, since there is no row to take.
    t.First();
    t.Next();
    t.Last();
    EXPECT_EQ(t.MoveBy(1), 0);
    // With no current row a field reads as NULL and converts to its type's empty value, so display
    // code need not test for an empty dataset first.
    EXPECT_TRUE(t.FieldByName("Ident").IsNull());
    EXPECT_EQ(t.FieldByName("Ident").AsInteger(), 0);
    EXPECT_FALSE(t.Locate("Ident", 1));
    EXPECT_THROW(t.Delete(), DbError);
    EXPECT_FALSE(t.CellValue(0, 0).isValid());
}

TEST(DatasetNavigation, ClosedDatasetRefusesToMove) {
    auto t = People();
    // Closing keeps the field definitions: moves and edits throw, but a field can still be looked
    // up and reads as empty.
    t->Close();
    EXPECT_FALSE(t->Active());
    EXPECT_THROW(t->First(), DbError);
    EXPECT_THROW(t->Next(), DbError);
    EXPECT_THROW(t->Edit(), DbError);
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->FieldByName("Naam").AsString().isEmpty());
}

TEST(DatasetFields, FieldByNameIgnoresCaseAndNamesTheUnknownField) {
    auto t = People();
    // Addresses are compared, so this proves that both spellings give the same Field object and
    // not merely an equal one.
    EXPECT_EQ(&t->FieldByName("naam"), &t->FieldByName("NAAM"));
    EXPECT_EQ(t->FindField("Nope"), nullptr);
    try {
        // FindField returns null for an unknown name, while FieldByName throws. The message must
        // hold both the field asked for and the name of the dataset, so that an error can be
        // traced to its table.
        t->FieldByName("Klant_Id");
        FAIL() << "no exception";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().contains("Klant_Id")) << DatasetTestStr(e.Message());
        EXPECT_TRUE(e.Message().contains("People")) << DatasetTestStr(e.Message());
    }
    // The table has seven fields, numbered 0 to 6, so 7 is the first index outside.
    EXPECT_THROW(t->Fields(7), DbError);
}

// Look-ups remember the strings they were asked with by address; a string whose text changed in
// place, many strings at once and fields defined anew must still find the field the name names.
TEST(DatasetFields, FieldByNameFollowsTheTextNotTheString) {
    MemTable t;
    const QStringList names{"Naam", "Code", "Plaats", "Groep", "Datum", "Bedrag", "Opmerking", "Ident"};
    for (const QString& n : names) t.AddField(n, FieldType::String);
    t.CreateDataSet();
    // An independent answer to compare with: a plain search in the name list that ignores case and
    // gives -1 for an unknown name.
    auto named = [&](const QString& text) {
        for (int k = 0; k < names.size(); ++k)
            if (names[k].compare(text, Qt::CaseInsensitive) == 0) return k;
        return -1;
    };
    // One buffer, its text rewritten between look-ups of the same address and length.
    QString buffer(4, Qt::Uninitialized);
    // The address is kept to prove that rewriting the characters does not move the buffer. If it
    // moved, the look-ups below would no longer share one address and the test would lose its
    // point.
    const QChar* const address = buffer.constData();
    // All texts have four characters, so neither address nor length tells them apart. "Xyzw" names
    // no field, so a remembered answer from the text before it would show up as a wrong hit.
    for (const char* text : {"Naam", "Code", "code", "NAAM", "Xyzw", "Naam"}) {
        SCOPED_TRACE(text);
        for (int i = 0; i < 4; ++i) buffer[i] = QLatin1Char(text[i]);
        ASSERT_EQ(buffer.constData(), address);
        // Asking several times covers the first look-up of a text as well as the repeated ones,
        // which may be answered from memory.
        for (int round = 0; round < 3; ++round) EXPECT_EQ(t.FieldIndex(buffer), named(buffer));
    }
    // Far more strings than are remembered, asked for over and over in turn.
    QStringList asked;
    // Forty copies of eight names make 320 separate strings, alternately in upper and lower case.
    // They are added in field order, so the string at position i must find field i modulo 8.
    for (int copy = 0; copy < 40; ++copy)
        for (const QString& n : names) asked << (copy % 2 ? n.toLower() : n.toUpper());
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < asked.size(); ++i) ASSERT_EQ(t.FieldIndex(asked[i]), i % names.size()) << DatasetTestStr(asked[i]);
    // A field's own name and FieldNames() find it by its shared text.
    for (int i = 0; i < t.FieldCount(); ++i) EXPECT_EQ(t.FieldIndex(t.Fields(i).FieldName()), i);
    const QStringList own = t.FieldNames();
    for (int i = 0; i < own.size(); ++i) EXPECT_EQ(&t.FieldByName(own[i]), &t.Fields(i));
    // Fields defined anew: the strings asked with before now name other fields or none.
    t.Close();
    // Redefining happens on the closed table. It must also drop every remembered look-up: the
    // strings in the asked list still live at their old addresses, but their answers have changed.
    t.ClearFieldDefs();
    t.AddField("Ident", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.CreateDataSet();
    for (int i = 0; i < asked.size(); ++i) {
        const QString& n = asked[i];
        // Ident was field 7 and is now 0, Naam was 0 and is now 1, and the other six names must
        // give -1.
        const int want = n.compare("Ident", Qt::CaseInsensitive) == 0 ? 0 : n.compare("Naam", Qt::CaseInsensitive) == 0 ? 1 : -1;
        ASSERT_EQ(t.FieldIndex(n), want) << DatasetTestStr(n);
    }
    // The buffer last held this same text when Naam was field 0, so a stale answer would give 0
    // here.
    for (int i = 0; i < 4; ++i) buffer[i] = QLatin1Char("Naam"[i]);
    EXPECT_EQ(t.FieldIndex(buffer), 1);
    EXPECT_EQ(t.FindField(QStringLiteral("Code")), nullptr);
}

TEST(DatasetFields, FieldByNameOfACStringFollowsItsText) {
    MemTable t;
    // "Naa" is the start of "Naam", so a comparison that stops early would mix them up. The name
    // with accents checks that the bytes are read as UTF-8 and that case is ignored beyond ASCII
    // too.
    const QStringList names{"Naam", "Naa", "Code", QString::fromUtf8("Één"), "Ident"};
    for (const QString& n : names) t.AddField(n, FieldType::String);
    t.CreateDataSet();
    // One buffer, its text rewritten between look-ups at the same address.
    char buffer[16] = {};
    struct Case {
        const char* text;
        int field;  // -1: unknown
    };
    // "Naam" follows longer and shorter texts and returns at the end, so each look-up meets an
    // address whose previous text had another length, or the same length with another case.
    const std::vector<Case> cases = {
        {"Naam", 0}, {"Naa", 1}, {"NAAM", 0}, {"naa", 1}, {"Naamx", -1}, {"Code", 2},
        {"\xc3\x89\xc3\xa9n", 3}, {"\xc3\xa9\xc3\xa9N", 3}, {"Na", -1}, {"", -1}, {"ident", 4}, {"Naam", 0},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Each text is written over the one before it. The closing zero matters: after "Naam",
            // writing "Naa" changes only the fourth byte.
            std::snprintf(buffer, sizeof buffer, "%s", c.text);
            for (int again = 0; again < 2; ++again) {
                if (c.field < 0) {
                    EXPECT_THROW(t.FieldByName(static_cast<const char*>(buffer)), DbError);
                } else {
                    // The cast passes a plain pointer instead of a char array. The next check asks
                    // with the literal itself, whose address and text stay the same for the whole
                    // test.
                    EXPECT_EQ(&t.FieldByName(static_cast<const char*>(buffer)), &t.Fields(c.field));
                    EXPECT_EQ(&t.FieldByName(c.text), &t.Fields(c.field));
                }
            }
        }
    }
    // Fields defined anew: a literal asked with before names another field or none.
    t.Close();
    t.ClearFieldDefs();
    t.AddField("Code", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.CreateDataSet();
    // Naam moved from field 0 to 1 and Code from 2 to 0, so an answer remembered for either
    // literal would now be wrong. The two names that were dropped must throw.
    EXPECT_EQ(&t.FieldByName("Naam"), &t.Fields(1));
    EXPECT_EQ(&t.FieldByName("Code"), &t.Fields(0));
    EXPECT_THROW(t.FieldByName("Naa"), DbError);
    EXPECT_THROW(t.FieldByName("Ident"), DbError);
}

// --- field values -----------------------------------------------------------------------------

TEST(DatasetFields, NullReadsAsTheEmptyValueOfEachType) {
    MemTable t;
    t.AddField("I", FieldType::Integer);
    t.AddField("L", FieldType::LargeInt);
    t.AddField("F", FieldType::Float);
    t.AddField("D", FieldType::Decimal);
    t.AddField("S", FieldType::String);
    t.AddField("B", FieldType::Boolean);
    t.AddField("Dt", FieldType::Date);
    t.AddField("Ts", FieldType::DateTime);
    t.AddField("Tm", FieldType::Time);
    t.AddField("Bl", FieldType::Blob);
    t.CreateDataSet();
    // Posting an untouched row gives one record with NULL in each field, here one field for each
    // type under test.
    t.Append();
    t.Post();
    for (int i = 0; i < t.FieldCount(); ++i) {
        const db::Field& f = t.Fields(i);
        SCOPED_TRACE(DatasetTestStr(f.FieldName()));
        EXPECT_TRUE(f.IsNull());
        EXPECT_EQ(f.AsString(), QString());
        EXPECT_EQ(f.AsInteger(), 0);
        EXPECT_EQ(f.AsLargeInt(), 0);
        EXPECT_EQ(f.AsFloat(), 0.0);
        EXPECT_FALSE(f.AsBoolean());
        // A missing date reads as 1 January 2000, which is also a valid date. Code that must tell
        // the two apart has to ask IsNull.
        EXPECT_EQ(f.AsDate(), QDate(2000, 1, 1));
        EXPECT_EQ(f.AsDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        EXPECT_EQ(f.AsTime(), QTime(0, 0));
        EXPECT_TRUE(f.AsBytes().isEmpty());
    }
}

TEST(DatasetFields, ValuesConvertOnWriteAndReadInDutchNotation) {
    struct Case {
        FieldType type;
        QVariant written;
        QString asString;
        double asFloat;
    };
    // As a number, a date is the count of days since 30 December 1899, so 17 May 2024 is 45429,
    // and half past nine adds 9.5 / 24. A Date field drops the time it is given, and a DateTime at
    // midnight prints without one. Numbers are written with a decimal comma but without thousands
    // points.
    const std::vector<Case> cases = {
        {FieldType::Decimal, "12,50", "12,5", 12.5},
        {FieldType::Decimal, 3.0, "3", 3.0},
        {FieldType::Decimal, "1.234,56", "1234,56", 1234.56},
        {FieldType::Float, 0.25, "0,25", 0.25},
        {FieldType::Integer, "42", "42", 42.0},
        {FieldType::Integer, 2.5, "2", 2.0},  // rounds half to even
        {FieldType::Boolean, true, "True", 1.0},
        {FieldType::Boolean, 7, "True", 1.0},
        {FieldType::Date, "17-05-2024", "17-05-2024", 45429.0},
        {FieldType::Date, QDateTime(QDate(2024, 5, 17), QTime(9, 30)), "17-05-2024", 45429.0},
        {FieldType::DateTime, QDate(2024, 5, 17), "17-05-2024", 45429.0},
        {FieldType::DateTime, "2024-05-17 09:30:00", "17-05-2024 09:30:00", 45429.0 + 9.5 / 24},
        {FieldType::String, 12, "12", 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DatasetTestStr(c.written.toString()) + " -> " + DatasetTestStr(c.asString));
        // The field type differs for each case, so each gets its own one-column table.
        MemTable t;
        t.AddField("X", c.type);
        t.CreateDataSet();
        t.Append();
        t.FieldByName("X").SetValue(c.written);
        t.Post();
        EXPECT_EQ(DatasetTestStr(t.FieldByName("X").AsString()), DatasetTestStr(c.asString));
        // The day fraction of 9:30 has no exact binary form, hence the small tolerance.
        EXPECT_NEAR(t.FieldByName("X").AsFloat(), c.asFloat, 1e-9);
    }
}

TEST(DatasetFields, BadValuesAndEmptyTextOnNumbers) {
    MemTable t;
    t.AddField("N", FieldType::Integer);
    t.AddField("S", FieldType::String);
    t.AddField("D", FieldType::Date);
    t.CreateDataSet();
    t.Append();
    // A value that cannot be converted is refused at the moment it is set, not at Post. The row
    // stays in insert state, so the lines after this can go on using it.
    EXPECT_THROW(t.FieldByName("N").SetValue("abc"), DbError);
    EXPECT_THROW(t.FieldByName("D").SetValue("31-02-2024"), DbError);
    t.FieldByName("N").SetAsString("");
    EXPECT_TRUE(t.FieldByName("N").IsNull());  // empty text on a number is NULL
    // An empty string is a value of its own in a text field, so it does not become NULL as it does
    // on a number.
    t.FieldByName("S").SetAsString("");
    EXPECT_FALSE(t.FieldByName("S").IsNull());
    t.FieldByName("S").SetAsString("x12");
    // Text fields take anything, so here the conversion error comes on reading. The Dutch word for
    // yes counts as true.
    EXPECT_THROW(t.FieldByName("S").AsInteger(), DbError);
    t.FieldByName("S").SetAsString("Ja");
    EXPECT_TRUE(t.FieldByName("S").AsBoolean());
}

// --- Locate, Lookup and bookmarks --------------------------------------------------------------

TEST(DatasetLocate, FindsByOneOrSeveralFieldsWithOptions) {
    auto t = People();
    struct Case {
        const char* fields;
        // One value for each name in the semicolon list. A list of another length throws, as
        // checked after the loop.
        QVariantList values;
        db::LocateOptions options;
        int ident;  // 0: not found
    };
    // The first match in display order wins: ignoring case, JANSEN finds row 1 before row 4. For
    // group 2 with Active true, row 2 fails on the second field and row 5 is found. A NULL value
    // finds a NULL field, and a value the field type cannot hold is simply not found, without an
    // exception.
    const std::vector<Case> cases = {
        {"Ident", {3}, {}, 3},
        {"Ident", {"4"}, {}, 4},  // converted to the field's type
        {"Naam", {"jansen"}, {}, 4},
        {"Naam", {"JANSEN"}, {}, 0},
        {"Naam", {"JANSEN"}, db::loCaseInsensitive, 1},
        {"Naam", {"Bak"}, {}, 0},
        {"Naam", {"Bak"}, db::loPartialKey, 3},
        {"Naam", {"de v"}, {db::loPartialKey, db::loCaseInsensitive}, 2},
        {"Groep;Active", {2, true}, {}, 5},
        {"Groep;Naam", {1, "jansen"}, {}, 4},
        {"Naam", {QVariant()}, {}, 5},
        {"Bedrag", {10.5}, {}, 1},
        {"Datum", {QDate(2024, 1, 5)}, {}, 1},
        {"Ident", {"abc"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " = " + DatasetTestStr(c.values.value(0).toString()));
        // Starting on row 2 shows two things: matches on row 1 prove that the search begins at the
        // top and not at the cursor, and a failed search must leave the cursor on 2.
        t->SetRecNo(2);
        const bool found = t->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.ident != 0);
        EXPECT_EQ(CurrentIdent(*t), c.ident != 0 ? c.ident : 2);  // stays put when not found
    }
    EXPECT_THROW(t->Locate("Groep;Naam", QVariantList{1}), DbError);
    EXPECT_THROW(t->Locate("Nope", 1), DbError);
}

TEST(DatasetLocate, SearchesOnlyVisibleRowsInDisplayOrder) {
    auto t = People();
    // The display order is now 5, 4, 3, 2, 1, so jansen in row 4 comes before Jansen in row 1.
    t->SetIndexFieldNames("Ident:D");
    ASSERT_TRUE(t->Locate("Naam", "jansen", db::loCaseInsensitive));
    EXPECT_EQ(CurrentIdent(*t), 4);  // first in the sorted order
    t->SetFilter("Ident <> 4");
    t->SetFiltered(true);
    ASSERT_TRUE(t->Locate("Naam", "jansen", db::loCaseInsensitive));
    EXPECT_EQ(CurrentIdent(*t), 1);
    // Row 4 still exists in the table, but a row hidden by the filter cannot be located.
    EXPECT_FALSE(t->Locate("Ident", 4));
}

TEST(DatasetLocate, LookupReadsWithoutMoving) {
    auto t = People();
    t->SetRecNo(2);
    // One result field gives its plain value and several give a list in the order asked. An
    // invalid variant means no row matched.
    EXPECT_EQ(t->Lookup("Ident", 3, "Naam").toString(), "Bakker");
    const QVariantList both = t->Lookup("Groep;Active", QVariantList{1, 1}, "Ident;Naam").toList();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].toInt(), 1);
    EXPECT_EQ(both[1].toString(), "Jansen");
    EXPECT_FALSE(t->Lookup("Ident", 99, "Naam").isValid());
    EXPECT_EQ(CurrentIdent(*t), 2);
}

TEST(DatasetBookmarks, SurviveSortAndFilterChanges) {
    auto t = People();
    ASSERT_TRUE(t->Locate("Ident", 4));
    // A bookmark stands for the row itself and not for its position, so it holds when sorting
    // moves the row.
    const db::Bookmark mark = t->GetBookmark();
    t->SetIndexFieldNames("Naam:D");
    t->First();
    EXPECT_TRUE(t->BookmarkValid(mark));
    t->GotoBookmark(mark);
    EXPECT_EQ(CurrentIdent(*t), 4);

    // Row 4 is in group 1, so this filter hides it. The bookmark is refused only for as long as
    // the row is hidden and works again once the filter is off.
    t->SetFilter("Groep=2");
    t->SetFiltered(true);
    EXPECT_FALSE(t->BookmarkValid(mark));  // filtered out: cannot go there
    EXPECT_THROW(t->GotoBookmark(mark), DbError);
    EXPECT_EQ(t->RecordCount(), 2);
    t->SetFiltered(false);
    t->GotoBookmark(mark);
    EXPECT_EQ(CurrentIdent(*t), 4);

    // Deleting the row ends its bookmark for good. A default-constructed bookmark is never valid.
    t->Delete();
    EXPECT_FALSE(t->BookmarkValid(mark));
    EXPECT_FALSE(t->BookmarkValid(db::Bookmark{}));
}

// --- local sort -------------------------------------------------------------------------------

TEST(DatasetSort, IndexFieldNamesSortsStablyWithNullsFirst) {
    auto t = People();
    struct Case {
        const char* index;
        std::vector<int> order;
    };
    // In "Datum;Ident:D" rows 1 and 3 share a date, so the second key decides and puts 3 first.
    // For Bedrag the order is 0.5, 7.25, 10.50, 100, where a comparison as text would place 100
    // before 7.25. The empty index at the end brings back the order in which the rows were added.
    const std::vector<Case> cases = {
        {"Naam", {5, 3, 2, 1, 4}},        // NULL first; text ignores case, ties keep their order
        {"Naam:D", {1, 4, 2, 3, 5}},      // descending: NULL last, ties still in order
        {"Groep", {1, 4, 2, 5, 3}},       // stable within a group
        {"Groep:D;Naam", {3, 5, 2, 1, 4}},
        {"Datum;Ident:D", {5, 4, 2, 3, 1}},
        {"Bedrag", {5, 4, 2, 1, 3}},      // decimals by value, not as text
        {"", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        t->SetIndexFieldNames(c.index);
        EXPECT_EQ(Idents(*t), c.order);
    }
    // The unknown field is refused before anything changes. The setting before it was the empty
    // one, so that is what remains.
    EXPECT_THROW(t->SetIndexFieldNames("Nope"), DbError);
    EXPECT_EQ(DatasetTestStr(t->IndexFieldNames()), "");  // the old order stays
}

TEST(DatasetSort, KeepsTheCurrentRowAndMovesAPostedRowIntoPlace) {
    auto t = People();
    ASSERT_TRUE(t->Locate("Ident", 2));
    t->SetIndexFieldNames("Naam");
    EXPECT_EQ(CurrentIdent(*t), 2);
    // Sorted by name the order is 5, 3, 2, 1, 4, so the current row is now third. The cursor
    // follows the row, not the position.
    EXPECT_EQ(t->RecNo(), 3);

    // Changing the sorted field moves the row at Post: Aalders comes before Bakker, so row 2 goes
    // from third to second place and the cursor goes along. A walk that edits the field it is
    // sorted by can therefore skip rows or meet them twice.
    t->Edit();
    t->FieldByName("Naam").SetAsString("Aalders");
    t->Post();
    EXPECT_EQ(Idents(*t), (std::vector<int>{5, 2, 3, 1, 4}));
    EXPECT_EQ(CurrentIdent(*t), 2);
    EXPECT_EQ(t->RecNo(), 2);

    // Append puts the new row at the end, but Post sorts it in: Bos lands between Bakker and
    // Jansen.
    t->Append();
    t->FieldByName("Ident").SetAsInteger(6);
    t->FieldByName("Naam").SetAsString("Bos");
    t->Post();
    EXPECT_EQ(Idents(*t), (std::vector<int>{5, 2, 3, 6, 1, 4}));
    EXPECT_EQ(CurrentIdent(*t), 6);
}

// --- local filter -----------------------------------------------------------------------------

TEST(DatasetFilter, ExpressionsOfTheLists) {
    auto t = People();
    struct Case {
        const char* filter;
        std::vector<int> rows;
    };
    // A boolean field can be compared with 1. Row 5 has no amount, and a NULL does not satisfy
    // "Bedrag > 10", so it drops out of that view.
    const std::vector<Case> cases = {
        {"Active=1", {1, 3, 4, 5}},
        {"Deleted=0", {1, 2, 4, 5}},
        {"(Groep=1) or (Groep=2)", {1, 2, 4, 5}},
        {"Naam like '%ans%'", {1, 4}},
        {"Active=1 and Deleted=0 and Groep=1", {1, 4}},
        {"Bedrag > 10", {1, 3}},
        {"Naam is null", {5}},
        {"", {1, 2, 3, 4, 5}},
    };
    // Switched on before the loop, so each new filter text takes effect as soon as it is set.
    t->SetFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t->SetFilter(c.filter);
        EXPECT_EQ(Idents(*t), c.rows);
        EXPECT_EQ(t->RecordCount(), static_cast<int>(c.rows.size()));
        // Setting a filter goes to the first visible row, where sorting keeps the current one.
        // After "Naam is null" the cursor is on row 5, yet the empty filter that follows starts at
        // the top again.
        EXPECT_EQ(t->RecNo(), 1);
    }
    t->SetFilter("Active=1");
    // Switching Filtered off keeps the filter text, so switching it on again needs no new
    // SetFilter.
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 5);
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 4);
}

TEST(DatasetFilter, SearchTextStaysALiteral) {
    MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.CreateDataSet();
    t.AppendRecord({1, "O'Brien"});
    t.AppendRecord({2, "100% zeker"});
    t.AppendRecord({3, "Jansen"});
    t.AppendRecord({4, "x' or Naam like '%"});
    // The order of the steps matters. LikeEscape first makes any percent sign or underscore in the
    // search text literal, then the two real wildcards are put around it, and Quote comes last to
    // deal with apostrophes in the whole pattern.
    const auto search = [&](const QString& text) {
        t.SetFilter("Naam like " + db::FilterExpr::Quote("%" + db::FilterExpr::LikeEscape(text) + "%"));
        t.SetFiltered(true);
        return Idents(t);
    };
    EXPECT_EQ(search("o'b"), std::vector<int>{});  // case matters until the option says otherwise
    // From here on the comparison ignores case, so "o'b" finds O'Brien.
    t.SetFilterOptions(true);
    EXPECT_EQ(search("o'b"), (std::vector<int>{1}));
    EXPECT_EQ(search("' or '1'='1"), std::vector<int>{});
    EXPECT_EQ(search("x' or Naam like '%"), (std::vector<int>{4}));
    // Only rows 2 and 4 contain a percent sign. Taken as a wildcard it would have matched all four
    // rows, and an underscore would have matched any character.
    EXPECT_EQ(search("%"), (std::vector<int>{2, 4}));
    EXPECT_EQ(search("_"), std::vector<int>{});
}

TEST(DatasetFilter, MalformedFilterThrowsAndTheOldOneStays) {
    auto t = People();
    t->SetFilter("Groep=1");
    t->SetFiltered(true);
    // Both texts fail while being parsed, so the filter in force is not touched.
    EXPECT_THROW(t->SetFilter("Groep = = 1"), DbError);
    EXPECT_THROW(t->SetFilter("(Groep=1"), DbError);
    EXPECT_EQ(DatasetTestStr(t->Filter()), "Groep=1");
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4}));
    // A field the rows do not have fails when applied; the old filter is back in force.
    EXPECT_THROW(t->SetFilter("Onbekend=1"), DbError);
    EXPECT_EQ(DatasetTestStr(t->Filter()), "Groep=1");
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4}));
}

TEST(DatasetFilter, OnFilterRecordReadsTheRowUnderTest) {
    auto t = People();
    // The handler gets the dataset itself, and during the call its fields read the row being
    // judged, not the row under the cursor.
    t->SetOnFilterRecord([](Dataset& ds) { return ds.FieldByName("Ident").AsInteger() % 2 == 1; });
    EXPECT_EQ(t->RecordCount(), 5);  // only while Filtered
    t->SetFiltered(true);
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 3, 5}));
    // The text and the handler must both accept a row. Rows 1, 3 and 5 are all active, so this
    // text removes nothing more, while Groep=1 leaves only row 1.
    t->SetFilter("Active=1");
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 3, 5}));
    t->SetFilter("Groep=1");
    EXPECT_EQ(Idents(*t), (std::vector<int>{1}));
    // An empty function removes the handler, and the text alone decides again.
    t->SetOnFilterRecord({});
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4}));
}

TEST(DatasetFilter, PostedRowThatNoLongerMatchesLeavesTheView) {
    auto t = People();
    t->SetFilter("Active=1");
    t->SetFiltered(true);
    ASSERT_TRUE(t->Locate("Ident", 3));
    t->Edit();
    t->FieldByName("Active").SetAsBoolean(false);
    // The view was 1, 3, 4, 5. Posting judges the row again, and row 3 leaves the view although it
    // stays in the table.
    t->Post();
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(CurrentIdent(*t), 4);  // the row that took its place
}

TEST(DatasetFilterKey, NarrowsTogetherWithTheFilterTextAndTheRowTest) {
    auto t = People();
    struct Case {
        const char* field;
        QVariant key;
        const char* filter;
        bool oddOnly;  // OnFilterRecord: odd Idents
        std::vector<int> rows;
    };
    // The key is converted to the field's type first, so the text "2" matches the number 2. Text
    // is compared with case, unlike in sorting: "jansen" finds row 4 and not row 1. Key, filter
    // text and handler are combined, so a row must pass all three.
    const std::vector<Case> cases = {
        {"Groep", 1, "", false, {1, 4}},
        {"groep", 2, "", false, {2, 5}},  // the name in any case
        {"Groep", QStringLiteral("2"), "", false, {2, 5}},
        {"Groep", 2, "Active=1", false, {5}},
        {"Groep", 1, "Naam like 'J%'", false, {1}},
        {"Groep", 1, "", true, {1}},
        {"Groep", 2, "Active=1", true, {5}},
        {"Groep", 9, "", false, {}},
        {"Groep", QVariant(), "", false, {}},  // NULL holds no row
        {"Groep", QStringLiteral("twee"), "", false, {}},  // nor does a value the field cannot hold
        {"Naam", QStringLiteral("jansen"), "", false, {4}},
        {"Naam", QStringLiteral("Jansen"), "Groep=1", false, {1}},
        {"Active", true, "Groep=2", false, {5}},
        {"Datum", QDate(2024, 1, 5), "", false, {1, 3}},
        {"Bedrag", QStringLiteral("7.25"), "", false, {2}},
        {"", 1, "Groep=1", false, {1, 4}},  // no key: the filter alone
    };
    t->SetFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + DatasetTestStr(c.key.toString()) + " / " + c.filter);
        // The key of the case before is still set at this point. The view is checked only after
        // all three settings are replaced, so no case depends on another.
        t->SetFilter(c.filter);
        if (c.oddOnly) t->SetOnFilterRecord([](Dataset& ds) { return ds.FieldByName("Ident").AsInteger() % 2 == 1; });
        else t->SetOnFilterRecord({});
        t->SetFilterKey(c.field, c.key);
        EXPECT_EQ(Idents(*t), c.rows);
        // RecNo is 0 when no row is visible, and otherwise the cursor is on the first one.
        EXPECT_EQ(t->RecNo(), c.rows.empty() ? 0 : 1);
    }
    // Only while Filtered, as the filter text.
    t->SetFilter("");
    t->SetFilterKey("Groep", 1);
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 5);
    t->SetFiltered(true);
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4}));
    // An unknown field is refused and the key stays.
    EXPECT_THROW(t->SetFilterKey("Onbekend", 1), DbError);
    EXPECT_EQ(DatasetTestStr(t->FilterKeyField()), "Groep");
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 4}));
    // Set on a closed table, it holds from the next open on.
    t->Close();
    // A key can be set without any rows present. It then applies to rows added after opening, so
    // Mol in group 1 is stored but not shown.
    t->SetFilterKey("Groep", 3);
    t->Open();
    t->EmptyDataSet();
    t->AppendRecord({7, "Smit", 3, true, 0, QDate(2024, 12, 31), "33.33"});
    t->AppendRecord({8, "Mol", 1, true, 0, QDate(2024, 12, 31), "33.33"});
    EXPECT_EQ(Idents(*t), (std::vector<int>{7}));
}

// Rows in groups 1..4, one in seven without a group; names that sort otherwise than the Idents.
std::unique_ptr<MemTable> Grouped() {
    auto t = std::make_unique<MemTable>();
    t->AddField("Ident", FieldType::Integer);
    t->AddField("Groep", FieldType::Integer);
    t->AddField("Naam", FieldType::String, 20);
    t->AddField("Active", FieldType::Boolean);
    t->CreateDataSet();
    // The group is 1 + (i x 5) modulo 4, which runs 2, 3, 4, 1 and repeats. Multiples of 7 get
    // NULL instead, and each third row is inactive. As 61 is prime, the 60 names are all
    // different, so sorting by name leaves no ties.
    for (int i = 1; i <= 60; ++i)
        t->AppendRecord({i, i % 7 == 0 ? QVariant() : QVariant(1 + (i * 5) % 4), QStringLiteral("N%1").arg((i * 37) % 61), i % 3 != 0});
    return t;
}

// The view under the key against the same rows picked by a filter text, for every group and
// with and without more conditions; the key and filter are put back afterwards.
void ExpectKeyAgreesWithFilterText(MemTable& t) {
    // Only the value of the key is saved, and it is put back on Groep. A step that needs a certain
    // view must set or clear the key itself.
    const QVariant key = t.FilterKeyValue();
    const QString filter = t.Filter();
    // Group 9 has no rows, so it checks that both ways give an empty view.
    for (const int group : {1, 2, 3, 4, 9}) {
        for (const char* more : {"", " and Active=1", " and Naam like 'N1%'"}) {
            SCOPED_TRACE("Groep " + std::to_string(group) + more);
            // Without a key the filter text alone picks the rows, which gives the expected list.
            // The order is compared too, so the key must respect the sort in force.
            t.SetFilterKey({}, {});
            t.SetFilter(QStringLiteral("Groep=%1").arg(group) + QString::fromLatin1(more));
            const std::vector<int> expected = Idents(t);
            // Removes the five characters of " and ", so " and Active=1" becomes a complete
            // condition. The empty string stays empty and leaves the key as the only condition.
            t.SetFilter(QString::fromLatin1(more).remove(0, 5));
            t.SetFilterKey("Groep", group);
            EXPECT_EQ(Idents(t), expected);
        }
    }
    t.SetFilter(filter);
    t.SetFilterKey("Groep", key);
}

TEST(DatasetFilterKey, FollowsInsertsEditsOfTheKeyDeletesAndAReload) {
    struct Step {
        const char* what;
        std::function<void(MemTable&)> run;
    };
    // The key is cleared first because Locate finds only visible rows.
    const auto toIdent = [](MemTable& t, int ident) {
        t.SetFilterKey({}, {});
        ASSERT_TRUE(t.Locate("Ident", ident));
    };
    // All steps run in turn on one table and build on each other: row 101 is added in the third
    // and deleted again in a later one. Changing the order or leaving one out can break those
    // after it.
    const std::vector<Step> steps = {
        {"as loaded", [](MemTable&) {}},
        {"an insert before row 10 (every later row moves up one)",
         [&](MemTable& t) {
             toIdent(t, 10);
             t.Insert();
             t.FieldByName("Ident").SetAsInteger(100);
             t.FieldByName("Groep").SetAsInteger(3);
             t.FieldByName("Naam").SetAsString("N100");
             t.FieldByName("Active").SetAsBoolean(true);
             t.Post();
         }},
        {"an insert at the end, in the narrowed view", [](MemTable& t) {
             // The new row has the key of the narrowed view, so it stays visible after posting.
             t.SetFilterKey("Groep", 2);
             t.AppendRecord({101, 2, "N101", true});
         }},
        {"an insert cancelled", [&](MemTable& t) {
             // The row never gets stored, so its group 1 must leave no trace in any view.
             toIdent(t, 3);
             t.Insert();
             t.FieldByName("Ident").SetAsInteger(102);
             t.FieldByName("Groep").SetAsInteger(1);
             t.Cancel();
         }},
        {"a key edited in the narrowed view", [](MemTable& t) {
             t.SetFilterKey("Groep", 1);
             ASSERT_FALSE(t.IsEmpty());
             // The Ident is remembered because the cursor moves to another row once this one
             // leaves the view.
             const int first = t.FieldByName("Ident").AsInteger();
             t.Edit();
             t.FieldByName("Groep").SetAsInteger(4);
             t.Post();  // it leaves the view
             EXPECT_FALSE(t.Locate("Ident", first));
         }},
        {"a key cleared", [&](MemTable& t) {
             toIdent(t, 11);
             t.Edit();
             t.FieldByName("Groep").Clear();
             t.Post();
         }},
        {"a key given to a row without one", [&](MemTable& t) {
             // 14 is a multiple of 7, so this row was loaded without a group. It must now appear
             // under group 2.
             toIdent(t, 14);
             t.Edit();
             t.FieldByName("Groep").SetAsInteger(2);
             t.Post();
         }},
        {"another field edited", [&](MemTable& t) {
             // The key does not change here, but the view of this group with Active=1 loses the
             // row.
             toIdent(t, 5);
             t.Edit();
             t.FieldByName("Active").SetAsBoolean(false);
             t.Post();
         }},
        {"a delete in the narrowed view", [](MemTable& t) {
             t.SetFilterKey("Groep", 2);
             ASSERT_TRUE(t.Locate("Ident", 101));
             t.Delete();
         }},
        {"a delete of the first row", [&](MemTable& t) {
             // Removing the first row moves every later row up one place, the counterpart of the
             // insert near the start.
             toIdent(t, 1);
             t.Delete();
         }},
        {"sorted by name, descending", [](MemTable& t) { t.SetIndexFieldNames("Naam:D"); }},
        {"emptied and filled anew", [](MemTable& t) {
             t.EmptyDataSet();
             // The groups are now only 1, 2 and 3, so group 4 must come out empty and not show
             // rows from before. The descending sort of the step before still applies.
             for (int i = 1; i <= 30; ++i) t.AppendRecord({i, 1 + i % 3, QStringLiteral("M%1").arg(i), i % 2 == 0});
         }},
    };
    auto t = Grouped();
    t->SetFiltered(true);
    t->SetFilterKey("Groep", 2);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run(*t);
        // The check runs after each step, so a failure names the first change that was not
        // followed.
        ExpectKeyAgreesWithFilterText(*t);
    }
}

// --- editing ----------------------------------------------------------------------------------

TEST(DatasetEditing, EditBufferHoldsNewValuesUntilPostOrCancel) {
    auto t = People();
    ASSERT_TRUE(t->Locate("Ident", 2));
    const int naam = t->FieldByName("Naam").Index();
    t->Edit();
    EXPECT_EQ(t->State(), DatasetState::Edit);
    // Entering edit state is no change in itself. Modified turns true with the first value
    // written.
    EXPECT_FALSE(t->Modified());
    t->FieldByName("Naam").SetAsString("Visser");
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(DatasetTestStr(t->FieldByName("Naam").AsString()), "Visser");
    EXPECT_EQ(DatasetTestStr(t->CellValue(1, naam).toString()), "Visser");  // the grid shows what is typed
    // Cancel throws the buffer away, and both the field and the state go back to what they were
    // before Edit.
    t->Cancel();
    EXPECT_EQ(t->State(), DatasetState::Browse);
    EXPECT_EQ(DatasetTestStr(t->FieldByName("Naam").AsString()), "de Vries");

    t->Edit();
    t->FieldByName("Naam").SetAsString("Visser");
    t->Post();
    EXPECT_EQ(DatasetTestStr(t->FieldByName("Naam").AsString()), "Visser");
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_THROW(t->FieldByName("Naam").SetAsString("x"), DbError);  // not editing
}

TEST(DatasetEditing, InsertGoesBeforeTheCurrentRowAppendAtTheEnd) {
    auto t = People();
    t->SetRecNo(3);
    t->Insert();
    EXPECT_EQ(t->State(), DatasetState::Insert);
    // The new row takes position 3 and pushes the old third row down. It already counts in
    // RecordCount before it is posted.
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->RecordCount(), 6);
    t->FieldByName("Ident").SetAsInteger(10);
    t->Post();
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 2, 10, 3, 4, 5}));

    // Append goes to the end wherever the cursor is, here from the first row.
    t->First();
    t->Append();
    t->FieldByName("Ident").SetAsInteger(11);
    t->Post();
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 2, 10, 3, 4, 5, 11}));
    EXPECT_EQ(t->RecNo(), 7);

    // A cancelled insert leaves no row and returns to the row that was current.
    t->SetRecNo(2);
    t->Insert();
    t->FieldByName("Ident").SetAsInteger(12);
    t->Cancel();
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 2, 10, 3, 4, 5, 11}));
    EXPECT_EQ(CurrentIdent(*t), 2);
}

TEST(DatasetEditing, MovingAwayPostsChangesAndDropsAnUntouchedInsert) {
    auto t = People();
    t->Edit();
    t->FieldByName("Naam").SetAsString("Jansen-Smit");
    // A move first posts pending changes, so the name is stored without an explicit Post.
    t->Next();
    EXPECT_EQ(t->State(), DatasetState::Browse);
    EXPECT_EQ(t->Lookup("Ident", 1, "Naam").toString(), "Jansen-Smit");

    // A row that holds nothing but defaults is dropped on leaving, so merely touching the append
    // button stores no record.
    t->OnNewRecord = [](Dataset& ds) { ds.FieldByName("Groep").SetAsInteger(9); };
    t->Append();
    EXPECT_FALSE(t->Modified());  // defaults do not count
    t->First();
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST(DatasetEditing, OnNewRecordDefaultsArePostedWithTheRow) {
    auto t = People();
    t->OnNewRecord = [](Dataset& ds) {
        ds.FieldByName("Groep").SetAsInteger(9);
        ds.FieldByName("Datum").SetAsDate(QDate(2024, 2, 29));
    };
    t->Append();
    EXPECT_EQ(t->FieldByName("Groep").AsInteger(), 9);
    // An explicit Post stores the row even when nothing was typed, in contrast to moving away,
    // which would drop it.
    t->Post();
    EXPECT_EQ(t->RecordCount(), 6);
    t->Last();
    EXPECT_EQ(t->FieldByName("Groep").AsInteger(), 9);
    EXPECT_EQ(t->FieldByName("Datum").AsDate(), QDate(2024, 2, 29));
}

TEST(DatasetEditing, DeleteMovesToTheNextRowAndEndsAWalkAtTheLast) {
    auto t = People();
    t->SetRecNo(2);
    // The cursor stays at the same position, which now holds the next row.
    t->Delete();
    EXPECT_EQ(CurrentIdent(*t), 3);
    EXPECT_FALSE(t->Eof());
    t->Last();
    // With no next row the cursor goes back to the new last one and Eof is set. Without that flag
    // the walk below would not end when it deletes its last row.
    t->Delete();
    EXPECT_EQ(CurrentIdent(*t), 4);
    EXPECT_TRUE(t->Eof());

    // The usual walk that deletes some rows and skips the others.
    t->First();
    while (!t->Eof()) {
        // Delete has already brought up the next row, so calling Next after it as well would skip
        // one. Rows 1, 3 and 4 are left here, in groups 1, 3 and 1, so only row 3 survives.
        if (t->FieldByName("Groep").AsInteger() == 1) t->Delete();
        else t->Next();
    }
    EXPECT_EQ(Idents(*t), (std::vector<int>{3}));
    t->Delete();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_THROW(t->Delete(), DbError);
}

TEST(DatasetEditing, EditOnAnEmptyDatasetInserts) {
    MemTable t;
    t.AddField("Ident", FieldType::Integer);
    t.CreateDataSet();
    // There is no row to edit, so a new one is started and the caller can write fields without
    // testing for an empty table.
    t.Edit();
    EXPECT_EQ(t.State(), DatasetState::Insert);
    t.FieldByName("Ident").SetAsInteger(1);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST(DatasetEditing, ReadOnlyDatasetAndFieldRefuseWrites) {
    auto t = People();
    // A read-only field blocks writes to itself only, so Edit still works. A read-only dataset
    // refuses Edit, Append and Delete right at the start.
    t->FieldByName("Ident").SetReadOnly(true);
    t->Edit();
    EXPECT_THROW(t->FieldByName("Ident").SetAsInteger(9), DbError);
    t->Cancel();
    t->SetReadOnly(true);
    EXPECT_THROW(t->Edit(), DbError);
    EXPECT_THROW(t->Append(), DbError);
    EXPECT_THROW(t->Delete(), DbError);
    EXPECT_EQ(t->RecordCount(), 5);
}

// A store that refuses writes, as a server does on a duplicate key.
class RefusingTable : public MemTable {
public:
    // Starts as true, so a test must clear it before it can store its first rows.
    bool refuse = true;

protected:
    // Doing nothing accepts the row as it stands. A throw reaches the caller of Post, which must
    // leave the edit open.
    void ApplyUpdate(const QVector<QVariant>&, QVector<QVariant>&) override {
        if (refuse) throw DbError("Duplicate entry", 1062);
    }
    void ApplyInsert(QVector<QVariant>&) override {
        if (refuse) throw DbError("Duplicate entry", 1062);
    }
};

TEST(DatasetEditing, FailedPostKeepsTheEditStateAndWhatWasTyped) {
    RefusingTable t;
    t.AddField("Ident", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.CreateDataSet();
    t.refuse = false;
    t.AppendRecord({1, "Jansen"});
    t.refuse = true;
    int afterPost = 0;
    // Attached after the first row is stored, so the count covers only the posts made below.
    t.AfterPost = [&](Dataset&) { ++afterPost; };

    t.Edit();
    t.FieldByName("Naam").SetAsString("Pietersen");
    EXPECT_THROW(t.Post(), DbError);
    EXPECT_EQ(t.State(), DatasetState::Edit);
    EXPECT_TRUE(t.Modified());
    EXPECT_EQ(DatasetTestStr(t.FieldByName("Naam").AsString()), "Pietersen");
    // A move that cannot post does not happen, so typed text is not lost by leaving the row.
    EXPECT_THROW(t.Next(), DbError);  // moving away tries to post as well
    EXPECT_EQ(t.State(), DatasetState::Edit);
    t.refuse = false;
    // The retry succeeds without typing anything again, because the buffer was kept.
    t.Post();
    EXPECT_EQ(DatasetTestStr(t.FieldByName("Naam").AsString()), "Pietersen");

    t.refuse = true;
    t.Append();
    t.FieldByName("Ident").SetAsInteger(2);
    EXPECT_THROW(t.Post(), DbError);
    EXPECT_EQ(t.State(), DatasetState::Insert);
    EXPECT_EQ(t.FieldByName("Ident").AsInteger(), 2);
    // Of all the attempts only one post succeeded. A failed one must not fire AfterPost.
    EXPECT_EQ(afterPost, 1);
}

// --- events -----------------------------------------------------------------------------------

struct EventLog {
    QStringList log;
    // Takes over every handler slot listed here, replacing what was set before. Field changes are
    // logged with the field's name.
    void Attach(Dataset& ds) {
        const auto rec = [this](const char* name) { return [this, name](Dataset&) { log << name; }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
        ds.OnFieldChange = [this](db::Field& f) { log << "Change:" + f.FieldName(); };
    }
    // Empties the log as it is read, so each step is compared with its own events only.
    QString Take() {
        QString s = log.join(' ');
        log.clear();
        return s;
    }
};

TEST(DatasetEvents, FireInTheirFixedOrder) {
    auto t = People();
    EventLog ev;
    ev.Attach(*t);
    struct Step {
        std::function<void()> action;
        const char* events;
    };
    // The steps share one table and follow on from each other. An insert scrolls to its new row,
    // so BeforeScroll comes between BeforeInsert and OnNewRecord, and AfterScroll closes the
    // sequence. In the step that edits and then moves, the post is complete before BeforeScroll
    // fires, so a scroll handler sees the stored row.
    const std::vector<Step> steps = {
        {[&] { t->Next(); }, "BeforeScroll AfterScroll"},
        {[&] { t->Edit(); }, "BeforeEdit AfterEdit"},
        {[&] { t->FieldByName("Naam").SetAsString("x"); }, "Change:Naam"},
        {[&] { t->Post(); }, "BeforePost AfterPost"},
        {[&] { t->Append(); }, "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
        {[&] { t->Cancel(); }, "BeforeCancel AfterCancel"},
        {[&] { t->Delete(); }, "BeforeDelete BeforeScroll AfterDelete AfterScroll"},
        {[&] { t->Edit(); t->FieldByName("Groep").SetAsInteger(4); t->Next(); },
         "BeforeEdit AfterEdit Change:Groep BeforePost AfterPost BeforeScroll AfterScroll"},
        {[&] { t->Last(); t->Next(); }, "BeforeScroll AfterScroll BeforeScroll"},  // nothing past the end
        {[&] { t->Close(); }, "BeforeClose AfterClose"},
        {[&] { t->Open(); }, "BeforeOpen AfterOpen"},  // a memory table opens empty: no row to scroll to
        {[&] { t->AppendRecord({9}); }, "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll "
                                        "Change:Ident BeforePost AfterPost"},
        {[&] { t->Refresh(); }, ""},
    };
    for (const Step& s : steps) {
        s.action();
        EXPECT_EQ(DatasetTestStr(ev.Take()), s.events);
    }
}

TEST(DatasetEvents, ExceptionInABeforeEventAbortsTheAction) {
    auto t = People();
    t->SetRecNo(2);

    // An exception from a Before event passes through to the caller, and the action has not
    // started: the cursor, row count and state are unchanged.
    t->BeforeScroll = [](Dataset&) { db::Abort(); };
    EXPECT_THROW(t->Next(), db::AbortError);
    EXPECT_EQ(t->RecNo(), 2);
    // Cleared so that the later steps, which also scroll, are stopped only by the handler they are
    // about.
    t->BeforeScroll = nullptr;

    t->BeforeDelete = [](Dataset&) { db::Abort(); };
    EXPECT_THROW(t->Delete(), db::AbortError);
    EXPECT_EQ(t->RecordCount(), 5);

    t->BeforeInsert = [](Dataset&) { throw DbError("no"); };
    EXPECT_THROW(t->Append(), DbError);
    EXPECT_EQ(t->State(), DatasetState::Browse);
    EXPECT_EQ(t->RecordCount(), 5);

    t->BeforeEdit = [](Dataset&) { db::Abort(); };
    EXPECT_THROW(t->Edit(), db::AbortError);
    EXPECT_EQ(t->State(), DatasetState::Browse);
    t->BeforeEdit = nullptr;

    // BeforePost refusing keeps the edit, as a failed write does.
    t->BeforePost = [](Dataset& ds) {
        if (ds.FieldByName("Naam").AsString().isEmpty()) db::Abort();
    };
    t->Edit();
    // Clearing the name makes the handler refuse the post. The edit stays open, so a new name can
    // be given and the same Post then works.
    t->FieldByName("Naam").Clear();
    EXPECT_THROW(t->Post(), db::AbortError);
    EXPECT_EQ(t->State(), DatasetState::Edit);
    t->FieldByName("Naam").SetAsString("Kok");
    t->Post();
    EXPECT_EQ(DatasetTestStr(t->FieldByName("Naam").AsString()), "Kok");

    // Closing is not affected by this handler. A refused open leaves the dataset inactive.
    t->BeforeOpen = [](Dataset&) { db::Abort(); };
    t->Close();
    EXPECT_THROW(t->Open(), db::AbortError);
    EXPECT_FALSE(t->Active());
}

TEST(DatasetEvents, FailingOnNewRecordTakesTheNewRowBack) {
    auto t = People();
    t->SetRecNo(3);
    // The handler runs when the new row is already in place, so the failure has to remove that row
    // again and go back to row 3.
    t->OnNewRecord = [](Dataset&) { throw DbError("no defaults"); };
    EXPECT_THROW(t->Insert(), DbError);
    EXPECT_EQ(t->State(), DatasetState::Browse);
    EXPECT_EQ(Idents(*t), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CurrentIdent(*t), 3);
}

// --- calculated fields ------------------------------------------------------------------------

TEST(DatasetCalcFields, ComputedOnLoadOnChangeAndAfterPost) {
    MemTable t;
    t.AddField("Uren", FieldType::Float);
    t.AddField("Tarief", FieldType::Float);
    t.AddCalcField("Bedrag", FieldType::Float);
    int calls = 0;
    // Inside this handler the calculated field can be written, whereas the same write from outside
    // throws.
    t.OnCalcFields = [&](Dataset& ds) {
        ++calls;
        ds.FieldByName("Bedrag").SetAsFloat(ds.FieldByName("Uren").AsFloat() * ds.FieldByName("Tarief").AsFloat());
    };
    t.CreateDataSet();
    // Only the two data fields get a value. The third is worked out from them: 2 x 50 is 100 and
    // 1.5 x 40 is 60.
    t.AppendRecord({2.0, 50.0});
    t.AppendRecord({1.5, 40.0});
    const int bedrag = t.FieldByName("Bedrag").Index();
    EXPECT_TRUE(t.FieldByName("Bedrag").Calculated());
    EXPECT_DOUBLE_EQ(t.CellValue(0, bedrag).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(t.CellValue(1, bedrag).toDouble(), 60.0);

    t.First();
    t.Edit();
    // Changing one input runs the handler on the edit buffer, giving 3 x 50. Cancel brings back
    // the stored hours and with them the old result.
    t.FieldByName("Uren").SetAsFloat(3);
    EXPECT_DOUBLE_EQ(t.FieldByName("Bedrag").AsFloat(), 150.0);  // while typing
    t.Cancel();
    EXPECT_DOUBLE_EQ(t.FieldByName("Bedrag").AsFloat(), 100.0);

    EXPECT_THROW(t.FieldByName("Bedrag").SetAsFloat(1), DbError);  // only OnCalcFields sets it
    // The table is open, and fields can be added only before that.
    EXPECT_THROW(t.AddCalcField("Other", FieldType::Integer), DbError);

    // Copied rows are computed when loaded.
    MemTable copy;
    // The copy defines only its own calculated field and gets Uren from the source table. Its
    // position after copying depends on the fields brought in, so it is looked up by name below.
    copy.AddCalcField("Dubbel", FieldType::Float);
    copy.OnCalcFields = [](Dataset& ds) { ds.FieldByName("Dubbel").SetAsFloat(ds.FieldByName("Uren").AsFloat() * 2); };
    copy.CopyFrom(t);
    EXPECT_DOUBLE_EQ(copy.CellValue(1, copy.FieldByName("Dubbel").Index()).toDouble(), 3.0);
    EXPECT_GT(calls, 0);
}

TEST(DatasetCalcFields, FilterAndSortSeeCalculatedValues) {
    auto t = std::make_unique<MemTable>();
    t->AddField("Ident", FieldType::Integer);
    t->AddCalcField("Rest", FieldType::Integer);
    t->OnCalcFields = [](Dataset& ds) { ds.FieldByName("Rest").SetAsInteger(ds.FieldByName("Ident").AsInteger() % 3); };
    t->CreateDataSet();
    for (int i = 1; i <= 6; ++i) t->AppendRecord({i});
    // Rest is Ident modulo 3: 6 and 3 give 0, 4 and 1 give 1, 5 and 2 give 2. Within each value
    // the higher Ident comes first.
    t->SetIndexFieldNames("Rest;Ident:D");
    EXPECT_EQ(Idents(*t), (std::vector<int>{6, 3, 4, 1, 5, 2}));
    t->SetFilter("Rest=1");
    t->SetFiltered(true);
    EXPECT_EQ(Idents(*t), (std::vector<int>{4, 1}));
}

// --- master-detail ----------------------------------------------------------------------------

TEST(DatasetMasterDetail, DetailShowsTheRowsOfTheMastersCurrentRow) {
    auto master = People();
    MemTable detail;
    detail.AddField("Ident", FieldType::Integer);
    detail.AddField("Client_Id", FieldType::Integer);
    detail.CreateDataSet();
    detail.AppendRecord({10, 1});
    detail.AppendRecord({11, 2});
    detail.AppendRecord({12, 1});
    detail.AppendRecord({13, 3});
    // The names pair up: Ident of the master against Client_Id of the detail. The detail narrows
    // at once, without waiting for the master to move.
    detail.SetMasterSource(master.get(), "Ident", "Client_Id");
    EXPECT_EQ(Idents(detail), (std::vector<int>{10, 12}));
    master->Next();
    EXPECT_EQ(Idents(detail), (std::vector<int>{11}));
    master->Locate("Ident", 5);
    EXPECT_TRUE(detail.IsEmpty());

    // A new detail row belongs to the master's row.
    master->First();
    // The link field is filled in from the master's current row. Without it the posted row would
    // disappear from the very view it was added in.
    detail.Append();
    EXPECT_EQ(detail.FieldByName("Client_Id").AsInteger(), 1);
    detail.FieldByName("Ident").SetAsInteger(14);
    detail.Post();
    EXPECT_EQ(Idents(detail), (std::vector<int>{10, 12, 14}));

    // The detail follows even while the master's controls are off (a report walk).
    master->DisableControls();
    std::vector<int> counts;
    // Master rows 1 to 5 have 3, 1, 1, 0 and 0 detail rows. Linking uses a path of its own and not
    // the signals that DisableControls silences, or every count would be the same.
    for (master->First(); !master->Eof(); master->Next()) counts.push_back(detail.RecordCount());
    master->EnableControls();
    EXPECT_EQ(counts, (std::vector<int>{3, 1, 1, 0, 0}));

    // A closed master has no current row, so no detail row belongs to it. Unlinking shows all five
    // rows again: the four loaded and the one added.
    master->Close();
    EXPECT_TRUE(detail.IsEmpty());
    detail.SetMasterSource(nullptr, {});
    EXPECT_EQ(detail.RecordCount(), 5);
}

TEST(DatasetMasterDetail, DestroyingEitherSideUnlinks) {
    auto master = People();
    auto detail = People();
    // One field list serves both sides when the names are equal. The master is on row 1, in group
    // 1, so rows 1 and 4 remain.
    detail->SetMasterSource(master.get(), "Groep");
    EXPECT_EQ(Idents(*detail), (std::vector<int>{1, 4}));
    // The master goes first here and must clear the detail's pointer to it. Below, the detail goes
    // first and must take itself off the master's list.
    master.reset();
    EXPECT_EQ(detail->MasterSource(), nullptr);
    auto master2 = People();
    detail->SetMasterSource(master2.get(), "Groep");
    detail.reset();
    master2->Next();  // must not reach the destroyed detail
    EXPECT_EQ(CurrentIdent(*master2), 2);
}

// --- signals for controls and grids -----------------------------------------------------------

struct SignalLog {
    QStringList log;
    // Takes any QObject and finds out which of the two classes it is, so one log serves the
    // dataset as well as the data source in front of it.
    explicit SignalLog(QObject* source) {
        if (auto* ds = qobject_cast<Dataset*>(source)) Attach(ds);
        else if (auto* src = qobject_cast<db::DataSource*>(source)) Attach(src);
    }
    // Both classes declare signals with the same names and arguments, so one template connects
    // either. Each signal is logged as a short word with its numbers, and a state as the number of
    // its enumerator.
    template <typename T>
    void Attach(T* s) {
        QObject::connect(s, &T::layoutReset, [this] { log << "reset"; });
        QObject::connect(s, &T::rowChanged, [this](int r) { log << QStringLiteral("row:%1").arg(r); });
        QObject::connect(s, &T::dataChanged, [this](int a, int b) { log << QStringLiteral("data:%1-%2").arg(a).arg(b); });
        QObject::connect(s, &T::rowInserted, [this](int r) { log << QStringLiteral("ins:%1").arg(r); });
        QObject::connect(s, &T::rowRemoved, [this](int r) { log << QStringLiteral("del:%1").arg(r); });
        QObject::connect(s, &T::fieldChanged, [this](int f) { log << QStringLiteral("field:%1").arg(f); });
        QObject::connect(s, &T::stateChanged, [this](DatasetState st) { log << QStringLiteral("state:%1").arg(int(st)); });
    }
    // Clears the log, so the next call returns only what was sent since this one.
    std::string Take() {
        const std::string s = DatasetTestStr(log.join(' '));
        log.clear();
        return s;
    }
};

TEST(DatasetSignals, EachChangeSendsItsOwnPreciseSignal) {
    auto t = People();
    SignalLog sig(t.get());
    t->Next();
    // Rows and fields count from 0 in the signals: row:1 is the second row, where RecNo would say
    // 2, and field:2 is Groep.
    EXPECT_EQ(sig.Take(), "row:1");
    t->Edit();
    EXPECT_EQ(sig.Take(), "state:2");
    t->FieldByName("Groep").SetAsInteger(7);
    EXPECT_EQ(sig.Take(), "field:2");
    t->Post();
    // Post reports the changed row first, then the cursor and last the state. Only the one row is
    // named, so a grid need not redraw the rest.
    EXPECT_EQ(sig.Take(), "data:1-1 row:1 state:1");
    t->Append();
    EXPECT_EQ(sig.Take(), "ins:5 row:5 state:3");
    t->Cancel();
    // The cancelled row at index 5 is removed again before the cursor is reported back on row 1,
    // so a grid never points at a row that is gone.
    EXPECT_EQ(sig.Take(), "del:5 row:1 state:1");
    t->Delete();
    EXPECT_EQ(sig.Take(), "del:1 row:1");
    t->SetIndexFieldNames("Naam");
    // Sorting can move any row, so it sends a full reset. The current row is Bakker, which is
    // second in the order 5, 3, 1, 4 and so keeps index 1.
    EXPECT_EQ(sig.Take(), "reset row:1");
}

TEST(DatasetSignals, DisabledControlsHearNothingUntilOneFinalReset) {
    auto t = People();
    SignalLog sig(t.get());
    // Disabling is counted, so nested code can switch the controls off and on without waking them
    // too early. Two calls need two EnableControls.
    t->DisableControls();
    t->DisableControls();
    for (t->First(); !t->Eof(); t->Next()) {
        t->Edit();
        t->FieldByName("Groep").SetAsInteger(1);
        t->Post();
    }
    t->Append();
    t->Cancel();
    t->SetFilter("Active=1");
    t->SetFiltered(true);
    // The first of two: the count is still above zero, so nothing is sent yet.
    t->EnableControls();
    EXPECT_TRUE(t->ControlsDisabled());
    EXPECT_EQ(sig.Take(), "");
    t->EnableControls();
    EXPECT_FALSE(t->ControlsDisabled());
    // The whole walk, the cancelled insert and the filter come down to one reset, after which a
    // control reads everything afresh.
    EXPECT_EQ(sig.Take(), "reset");
    t->EnableControls();  // unbalanced: no effect
    EXPECT_EQ(sig.Take(), "");
}

TEST(DataSourceTest, ForwardsWhileEnabledAndAutoEdits) {
    auto t = People();
    db::DataSource ds(t.get());
    SignalLog sig(&ds);
    t->Next();
    EXPECT_EQ(sig.Take(), "row:1");
    // A disabled source looks like a closed dataset to its controls. One reset tells them to
    // redraw, and after that the dataset can move on without them hearing of it.
    ds.SetEnabled(false);
    EXPECT_EQ(ds.State(), DatasetState::Inactive);
    EXPECT_EQ(sig.Take(), "reset");
    t->Next();
    EXPECT_EQ(sig.Take(), "");
    EXPECT_FALSE(ds.Edit());
    // Enabling sends a reset as well, because the cursor has moved in the meantime and that move
    // was not passed on.
    ds.SetEnabled(true);
    EXPECT_EQ(sig.Take(), "reset");

    // Without AutoEdit the call returns false and the dataset stays in browse state, so typing in
    // a control cannot start an edit.
    ds.SetAutoEdit(false);
    EXPECT_FALSE(ds.Edit());
    EXPECT_EQ(t->State(), DatasetState::Browse);
    ds.SetAutoEdit(true);
    EXPECT_TRUE(ds.Edit());
    EXPECT_EQ(t->State(), DatasetState::Edit);
    // The refused calls sent nothing. Only the edit that really started is reported.
    EXPECT_EQ(sig.Take(), "state:2");

    // The source does not own the dataset. When that is destroyed, the pointer becomes null and
    // Edit returns false instead of reaching for it.
    t.reset();
    EXPECT_EQ(ds.DataSet(), nullptr);
    EXPECT_FALSE(ds.Edit());
}

}  // namespace
