// Small pieces the support-plan screens share: memos that open the text editor on a double-click.
#pragma once

#include <QString>

class QWidget;
namespace db {
class DataSource;
}
namespace ui {
class DBMemo;
}

namespace planui {

inline const QString kMemoHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

// A memo on Field of DS with the hint above; a double-click on it, unless it is read-only, opens
// the text editor on the same column (no title).
ui::DBMemo* Memo(QWidget* parent, const QString& name, db::DataSource* DS, const QString& Field);

}  // namespace planui
