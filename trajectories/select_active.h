// TFSelectActive: the modal picker of one active row of a table, by name.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The active rows of one table ordered by name; only "Selecteer" chooses (a
// double click is left to the row's own editor, so it never picks by accident).
// The pickers of commissioners and employers add their columns.
class TFSelectActive : public ui::Form {
  Q_OBJECT
public:
  ~TFSelectActive() override;

  db::Query *Q;
  db::DataSource DS;
  ui::DBGrid *DBGrid1;
  QPushButton *BOK;
  QPushButton *BNOK;

protected:
  // Table is a fixed name of the code, never input.
  TFSelectActive(QWidget *parent, const QString &objectName,
                 const QString &caption, const QString &table);
  // The chosen row's Ident; 0 when cancelled or the list is empty.
  int SelectRow();
  // The same on a list of the caller's (the pickers of one relation's or region's rows).
  int SelectRow(const QString &sql, const db::Params &params);

private:
  QString table_;
};
