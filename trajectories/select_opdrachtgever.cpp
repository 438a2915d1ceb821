// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#include "trajectories/select_opdrachtgever.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

// Offers the active rows of opdrachtgevers, by name, and returns the chosen Ident or 0. The
// constructor gives the base its table and columns; Select leaves the query, the dialog and the
// result to the base's SelectRow.
TFSelectOpdrachtgever *FSelectOpdrachtgever = nullptr;

TFSelectOpdrachtgever::TFSelectOpdrachtgever(QWidget *parent)
    : TFSelectActive(parent, QStringLiteral("FSelectOpdrachtgever"),
                     QStringLiteral("Selecteer opdrachtgever"),
                     QStringLiteral("opdrachtgevers")) {
  resize(640, 420);
  // A second name for the base's query, which the base constructor has already made; it is not a
  // separate list.
  QOpdr = Q;
  DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
  DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"),
                     120);
  DBGrid1->AddColumn(QStringLiteral("GemCode"), QStringLiteral("Gemeentecode"),
                     90);
  DBGrid1->AddColumn(QStringLiteral("Contact"), QStringLiteral("Contact"), 120);
  DBGrid1->AddColumn(QStringLiteral("Ident"), QStringLiteral("Nr."), 50,
                     Qt::AlignRight);
}

TFSelectOpdrachtgever::~TFSelectOpdrachtgever() {
  // Another instance going away leaves the shared pointer alone.
  if (FSelectOpdrachtgever == this)
    FSelectOpdrachtgever = nullptr;
}

int TFSelectOpdrachtgever::Select() {
  const int id = SelectRow();
  return id;
}
