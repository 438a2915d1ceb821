// KeyedIndex: the rows of a buffered result found by the values of a few whole-number fields,
// built once in one pass, where Dataset::Locate scans from the top for every look-up.
//
// The index holds visible row numbers, in the dataset's order per key; it is a snapshot: rows
// that come, go or move afterwards are not followed (build it again). A NULL cell counts as 0.
#pragma once

#include <QStringList>

#include <initializer_list>
#include <map>
#include <span>
#include <vector>

namespace db {

class Dataset;

class KeyedIndex {
public:
    KeyedIndex() = default;
    // Throws DbError when a field is unknown.
    KeyedIndex(const Dataset& dataset, const QStringList& fields);

    // The visible rows whose key fields hold these values (in the fields' order); empty when
    // none or when the count of values differs from the count of fields.
    std::span<const int> Rows(std::initializer_list<qint64> key) const;
    std::span<const int> Rows(const std::vector<qint64>& key) const;
    int KeyCount() const { return int(rows_.size()); }

private:
    std::map<std::vector<qint64>, std::vector<int>> rows_;
    int fields_ = 0;
};

}  // namespace db
