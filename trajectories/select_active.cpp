// TFSelectActive: the modal picker of one active row of a table, by name.
#include "trajectories/select_active.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and runs a modal grid from which one row's Ident is returned. The constructor wires
// query, data source, grid and buttons; derived pickers add the columns and call one of the two
// SelectRow forms. Q and DS live as long as the dialog, but the list is open only during a run.
TFSelectActive::TFSelectActive(QWidget *parent, const QString &objectName,
                               const QString &caption, const QString &table)
    : ui::Form(parent), table_(table) {
  setObjectName(objectName);
  setWindowTitle(caption);
  Q = new db::Query(this);
  DS.SetDataSet(Q);
  DBGrid1 = new ui::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->SetDataSource(&DS);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  SetWantsReturn(DBGrid1);

  BOK = new QPushButton(QStringLiteral("Selecteer"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
  BNOK->setObjectName(QStringLiteral("BNOK"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BOK);
  buttons->addWidget(BNOK);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  SetAcceptButton(BOK);
  SetCancelButton(BNOK);
  SetEnterAccepts(false);
  SetFirstControl(DBGrid1);
}

TFSelectActive::~TFSelectActive() { DS.SetDataSet(nullptr); }

int TFSelectActive::SelectRow() {
  // The table name is spliced into the text because a bound parameter cannot stand for a table;
  // Ident orders rows with equal names.
  return SelectRow(
      QStringLiteral("select * from %1 where Active=true order by Naam, Ident")
          .arg(table_),
      {});
}

int TFSelectActive::SelectRow(const QString &sql, const db::Params &params) {
  // The dialog can be run repeatedly, so an accept left from an earlier run must not count for
  // this one.
  Accept = false;
  if (!FData)
    return 0;
  Q->SetConnection(&FData->DBConnection);
  FData->SetSQL(*Q, sql, params);
  ShowModal();
  int id = 0;
  // Accepting an empty list still gives 0. The Ident has to be read before Close ends the list.
  if (Accept && Q->Active() && !Q->IsEmpty())
    id = Q->FieldByName(QStringLiteral("Ident")).AsInteger();
  Q->Close();
  return id;
}
