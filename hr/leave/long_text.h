// The description fields of the budget editors: spell-checked, and a double click opens the
// long-text editor on the same column.
#pragma once

#include <QString>

namespace db {
class DataSource;
}
namespace ui {
class DBMemo;
}

namespace leave {

void SetUpDescription(ui::DBMemo* memo, db::DataSource* source, const QString& field, const QString& title);

}  // namespace leave
