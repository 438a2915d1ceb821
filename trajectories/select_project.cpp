// TFSelectProject: the modal picker of one current project of a region.
#include "trajectories/select_project.h"

#include "core/procs/select_regio.h"
#include "platform/ui/db_grid.h"

TFSelectProject* FSelectProject = nullptr;

namespace {
QDate today_;
}

TFSelectProject& SelectProject() {
    if (!FSelectProject) FSelectProject = new TFSelectProject;
    return *FSelectProject;
}

QDate TFSelectProject::Today() { return today_.isValid() ? today_ : QDate::currentDate(); }
void TFSelectProject::SetToday(const QDate& date) { today_ = date; }

TFSelectProject::TFSelectProject(QWidget* parent)
    : TFSelectActive(parent, QStringLiteral("FSelectProject"), QStringLiteral("Selecteer project"), QStringLiteral("ppt")) {
    resize(512, 512);
    DBGrid1->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref.nr."), 50, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("strPPT"), QStringLiteral("Status"), 60);
    DBGrid1->AddColumn(QStringLiteral("BeginDatum"), QStringLiteral("Begin"), 75);
    DBGrid1->AddColumn(QStringLiteral("EindDatum"), QStringLiteral("Eind"), 75);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { AcceptClicked(); });
}

TFSelectProject::~TFSelectProject() {
    if (FSelectProject == this) FSelectProject = nullptr;
}

int TFSelectProject::Select(int opdrType, int opdrId) {
    int regio = 0;
    if (!FObj_Regio || !FObj_Regio->GetSelectedRegio(regio)) return 0;
    return SelectInRegio(regio, opdrType, opdrId);
}

int TFSelectProject::SelectInRegio(int RegioId, int opdrType, int opdrId) {
    OpdrType = opdrType;
    OpdrId = opdrId;
    return SelectRow(QStringLiteral("select p.*, if(p.BeginDatum<=:D, 'Actief', 'Gepland') strPPT from ppt p "
                                    "where p.EindDatum>=:D and p.Regio_Id=:R order by p.BeginDatum, p.Ident"),
                     {{QStringLiteral("D"), Today()}, {QStringLiteral("R"), RegioId}});
}
