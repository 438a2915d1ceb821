// KeyedIndex: one pass over the visible rows, keyed by whole numbers.
#include "platform/db/keyed_index.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace db {

KeyedIndex::KeyedIndex(const Dataset& dataset, const QStringList& fields) : fields_(int(fields.size())) {
    std::vector<int> columns;
    for (const QString& name : fields) {
        dataset.FieldByName(name);  // throws when unknown
        columns.push_back(dataset.FieldIndex(name));
    }
    const int count = dataset.VisibleRowCount();
    // One buffer serves all rows, as the map copies it when a key first appears. Rows 0 and 2 both
    // holding 7 and 3 end as {7, 3} -> {0, 2}.
    std::vector<qint64> key(columns.size());
    for (int row = 0; row < count; ++row) {
        for (size_t i = 0; i < columns.size(); ++i) key[i] = dataset.CellValue(row, columns[i]).toLongLong();
        rows_[key].push_back(row);
    }
}

std::span<const int> KeyedIndex::Rows(const std::vector<qint64>& key) const {
    if (int(key.size()) != fields_) return {};
    const auto it = rows_.find(key);
    if (it == rows_.end()) return {};
    // The span points into rows_, so it must not outlive this index or be kept across an
    // assignment to it.
    return it->second;
}

std::span<const int> KeyedIndex::Rows(std::initializer_list<qint64> key) const { return Rows(std::vector<qint64>(key)); }

}  // namespace db
