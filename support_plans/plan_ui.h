// Small pieces the support-plan screens share: memos that open the text editor on a double-click.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QButtonGroup;
class QGroupBox;
class QVBoxLayout;
class QWidget;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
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

// The layout pieces of the plan pages.
QWidget* NewPage(QWidget* parent, const char* name);
// A plan panel beside an evaluation panel, " Ondersteuningsplan - " / " Evaluatie - " + subject.
std::pair<QGroupBox*, QGroupBox*> Split(QWidget* page, const QString& subject);
// A panel caption naming a long text keeps the panel's width: the text is cut, whole in the hint.
void SetCaption(QGroupBox* box, const QString& caption);
QVBoxLayout* Box(QWidget* w);
void Labelled(QWidget* panel, const QString& label, QWidget* control, int stretch = 1);
// Radio buttons in a row (or a column); the id is the index.
QButtonGroup* Radio(QWidget* panel, const QString& title, const QStringList& texts, const char* name, bool column = false);
void SetIndex(QButtonGroup* g, int index);
int Index(QButtonGroup* g);
ui::DBEdit* Edit(QWidget* parent, const QString& field, db::DataSource* ds);

}  // namespace planui
