// TFSelVerkoopTraject: the modal picker of one sales trajectory of an employer or commissioner.
#include "trajectories/sel_verkoop_traject.h"

#include "platform/ui/db_grid.h"

// Lets the user pick one wgtraject row of a single relation and kind. SelVerkoopTraject() makes
// the shared picker on first use; Select stores the relation and kind and passes its own statement
// to the base's SelectRow, which shows the dialog and returns the Ident or 0.
TFSelVerkoopTraject* FSelVerkoopTraject = nullptr;

TFSelVerkoopTraject& SelVerkoopTraject() {
    if (!FSelVerkoopTraject) FSelVerkoopTraject = new TFSelVerkoopTraject;
    return *FSelVerkoopTraject;
}

TFSelVerkoopTraject::TFSelVerkoopTraject(QWidget* parent)
    : TFSelectActive(parent, QStringLiteral("FSelVerkoopTraject"), QStringLiteral("Selecteer Verkoop-traject"),
                     QStringLiteral("wgtraject")) {
    resize(560, 420);
    DBGrid1->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80);
    DBGrid1->AddColumn(QStringLiteral("strType"), QStringLiteral("Inkoop van"), 100);
    DBGrid1->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 300);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { AcceptClicked(); });
}

TFSelVerkoopTraject::~TFSelVerkoopTraject() {
    // Only the shared instance clears the pointer, so the next SelVerkoopTraject() makes a new
    // picker instead of returning a deleted one.
    if (FSelVerkoopTraject == this) FSelVerkoopTraject = nullptr;
}

int TFSelVerkoopTraject::Select(int wgId, int trType) {
    WgId = wgId;
    TrType = trType;
    // Trajectories with the same date are ordered by the higher Ident first.
    return SelectRow(QStringLiteral("select t.*, if(t.TrajectType=0, 'Werkgever', 'Opdrachtgever') strType from wgtraject t "
                                    "where t.Wg_Id=:Wg and t.TrajectType=:Tp order by t.Datum desc, t.Ident desc"),
                     {{QStringLiteral("Wg"), WgId}, {QStringLiteral("Tp"), TrType}});
}
