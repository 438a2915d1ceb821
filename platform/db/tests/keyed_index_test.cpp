// Tests of db::KeyedIndex over rows held in memory: the rows of a key in the dataset's order,
// a NULL key cell counting as 0, keys that hold nothing, a filtered view, and an unknown field.
#include "platform/db/keyed_index.h"

#include "platform/db/connection.h"
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> KeyedIndexRows(const db::KeyedIndex& ix, std::initializer_list<qint64> key) {
    const auto rows = ix.Rows(key);
    return {rows.begin(), rows.end()};
}

TEST(KeyedIndexTest, TheRowsOfAKeyInTheDatasetsOrder) {
    db::MemTable t;
    t.AddField("Client_Id", db::FieldType::Integer);
    t.AddField("Product", db::FieldType::Integer);
    t.AddField("Ind_Id", db::FieldType::Integer);
    t.AddField("Uren", db::FieldType::Float);
    t.CreateDataSet();
    t.AppendRecord({7, 0, 11, 0.78});
    t.AppendRecord({7, 6, 11, 2.2});
    t.AppendRecord({8, 0, 11, 1.0});
    t.AppendRecord({7, 0, 11, 2.216667});
    t.AppendRecord({7, 0, QVariant(), 0.5});  // no indication: key 0
    t.AppendRecord({-3, 0, 0, 0.25});
    const db::KeyedIndex ix(t, {"Client_Id", "Product", "Ind_Id"});
    const struct {
        std::initializer_list<qint64> key;
        std::vector<int> rows;
    } cases[] = {
        {{7, 0, 11}, {0, 3}}, {{7, 6, 11}, {1}}, {{8, 0, 11}, {2}}, {{7, 0, 0}, {4}},
        {{-3, 0, 0}, {5}},    {{7, 0, 12}, {}},  {{7, 0}, {}},      {{7, 0, 11, 0}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyedIndexRows(ix, c.key), c.rows);
    EXPECT_EQ(ix.KeyCount(), 5);

    // Over a filtered view the rows are the visible ones.
    t.SetFilter("Product=0");
    t.SetFiltered(true);
    const db::KeyedIndex filtered(t, {"Client_Id", "Product", "Ind_Id"});
    EXPECT_EQ(KeyedIndexRows(filtered, {7, 0, 11}), (std::vector<int>{0, 2}));
    EXPECT_TRUE(KeyedIndexRows(filtered, {7, 6, 11}).empty());

    EXPECT_THROW(db::KeyedIndex(t, {"Client_Id", "Onbekend"}), db::DbError);
}

}  // namespace
