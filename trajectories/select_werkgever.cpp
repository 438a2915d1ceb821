// TFSelectWerkgever: the modal picker of an active employer.
#include "trajectories/select_werkgever.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

// Offers the active rows of werkgevers, by name, and returns the chosen Ident or 0. The
// constructor supplies table and columns, and the base's SelectRow runs the dialog. Afterwards
// Select also refreshes the data module's shared employer list.
TFSelectWerkgever *FSelectWerkgever = nullptr;

TFSelectWerkgever::TFSelectWerkgever(QWidget *parent)
    : TFSelectActive(parent, QStringLiteral("FSelectWerkgever"),
                     QStringLiteral("Selecteer werkgever"),
                     QStringLiteral("werkgevers")) {
  resize(760, 480);
  // Another name for the base's query; the shared list FData->QWerkg is a different object.
  QWerkg = Q;
  DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 180);
  DBGrid1->AddColumn(QStringLiteral("Beschrijving"),
                     QStringLiteral("Soort bedrijf"), 120);
  DBGrid1->AddColumn(QStringLiteral("Adres"), QStringLiteral("Adres"), 140);
  DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"),
                     100);
  DBGrid1->AddColumn(QStringLiteral("PostCode"), QStringLiteral("Postcode"),
                     70);
  DBGrid1->AddColumn(QStringLiteral("Tel"), QStringLiteral("Telefoon"), 90);
  DBGrid1->AddColumn(QStringLiteral("Manager"), QStringLiteral("Manager"), 110);
  DBGrid1->AddColumn(QStringLiteral("eMail"), QStringLiteral("eMail"), 140);
  DBGrid1->AddColumn(QStringLiteral("Ident"), QStringLiteral("Nr."), 50,
                     Qt::AlignRight);
}

TFSelectWerkgever::~TFSelectWerkgever() {
  // Only the shared instance resets the pointer, so destroying another picker does not disturb it.
  if (FSelectWerkgever == this)
    FSelectWerkgever = nullptr;
}

int TFSelectWerkgever::Select() {
  // The Ident is kept first, so the refresh below cannot affect the result. That refresh also
  // follows a cancel, but a shared list that is closed stays closed.
  const int id = SelectRow();
  // Pick lists elsewhere show a changed list of employers.
  if (FData && FData->QWerkg && FData->QWerkg->Active())
    TFData::ReFresh(*FData->QWerkg);
  return id;
}
