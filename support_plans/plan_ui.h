// Small pieces the support-plan screens share: memos that open the text editor on a double-click.
#pragma once

#include <QString>

#include <functional>

class QWidget;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBMemo;
class Form;
}  // namespace ui

namespace planui {

inline const QString kMemoHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

// A memo on Field of DS with the hint above; a double-click on it, unless it is read-only, opens
// the text editor on the same column (no title).
ui::DBMemo* Memo(QWidget* parent, const QString& name, db::DataSource* DS, const QString& Field);

// The editor round on the current row of Q: false at once without a row; otherwise DS is bound
// to Q while the row is edited, show (the values the controls cannot take from DS) runs, and the
// form opens modally. Accepted: the row is put back into edit mode when needed and accepted()
// gives the result (it writes and posts); not accepted: the changes are undone, false.
bool EditRow(ui::Form& form, db::DataSource& DS, db::Query& Q, const std::function<void()>& show,
             const std::function<bool()>& accepted);

}  // namespace planui
