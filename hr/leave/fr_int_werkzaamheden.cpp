// TFrIntWerkzaamheden and TFViewIntWerk: an employee's internal work of one year.
#include "hr/leave/fr_int_werkzaamheden.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/edit_medw_int_werk.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Fills the shared hours card with internal work: the base class drives loading, filtering and the
// year rule, and calls back here for the queries, the total and the three menu actions. Activating
// the card or changing the year leads to LoadCard and then Totals; each action hands the
// registration query to the shared editor and then totals again. The window at the end is made
// once, on first request, and reused.
TFViewIntWerk* FViewIntWerk = nullptr;

TFViewIntWerk& ViewIntWerk() {
    if (!FViewIntWerk) FViewIntWerk = new TFViewIntWerk;
    return *FViewIntWerk;
}

namespace {

const QString kIntWerkHelp = QStringLiteral("Zelt:_Basis/Medewerkers/Interne_werkzaamheden");
const QString kIntWerkCat = QStringLiteral("IntWerkCat_Id");

// The leave card uses this same editor instance, so the query and the category column are passed
// along with each call.
TFEditIntUrenReg& IntUrenReg() {
    if (!FEditIntUrenReg) FEditIntUrenReg = new TFEditIntUrenReg;
    return *FEditIntUrenReg;
}

}  // namespace

// The margin of 1 month keeps last year editable during January and opens next year in December.
TFrIntWerkzaamheden::TFrIntWerkzaamheden(QWidget* parent)
    : TFrUrenKaart(parent, QStringLiteral("Interne werkzaamheden; Toegewezen uren"), kIntWerkHelp, 1,
                   QStringLiteral("IntwerkCat_Id")) {
    setObjectName(QStringLiteral("TFrIntWerkzaamheden"));
    LCaption->setText(QStringLiteral("Interne werkzaamheden"));
    GridCat->AddColumn(QStringLiteral("Cat"), QStringLiteral("Categorie"), 200);
    GridCat->AddColumn(QStringLiteral("WeekStr"), QStringLiteral("Uren/week"), 80, Qt::AlignRight);
    GridCat->AddColumn(QStringLiteral("JaarStr"), QStringLiteral("Uren/jaar"), 80, Qt::AlignRight);
    MIToevoegen = PopupReg->addAction(QStringLiteral("Urenregistratie toevoegen"), this, [this] { Toevoegen(); });
    MIToevoegen->setObjectName(QStringLiteral("MIToevoegen"));
    MIWijzig = PopupReg->addAction(QStringLiteral("Uregenregistratie wijzigen"), this, [this] { Wijzigen(); });
    MIWijzig->setObjectName(QStringLiteral("MIWijzig"));
    MIVerwijder = PopupReg->addAction(QStringLiteral("Urenregistratie verwijderen"), this, [this] { Verwijderen(); });
    MIVerwijder->setObjectName(QStringLiteral("MIVerwijder"));
}

void TFrIntWerkzaamheden::OnInit() {
    TFrUrenKaart::OnInit();
    QUrenreg->SetUpdateTable(QStringLiteral("intwerk_logboek"));
}

void TFrIntWerkzaamheden::LoadCard() {
    if (!FData) return;
    const db::Params key{{QStringLiteral("M"), MedwID}, {QStringLiteral("J"), Year}};
    // Every year's registrations: the category fixes the year.
    FData->SetSQL(*QUrenreg,
                  QStringLiteral("select lb.*, %1 UrenStr from intwerk_logboek lb where lb.Medew_Id=:M "
                                 "order by lb.Datum desc, lb.Tijd desc, lb.Ident desc")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("lb.Uren"))),
                  {{QStringLiteral("M"), MedwID}});
    // The inner join lists a category only when the employee has a medew_intwerk row for it. A row
    // without hours counts as 0, and the weekly figure is the yearly one divided by
    // TFEditUren::Weken().
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, c.Ident CatId, m.Uren, %1 JaarStr, %2 WeekStr from "
                                 "medew_intwerk m join enum_intwerkcat c on c.Ident=m.IntwerkCat_Id where "
                                 "m.Medew_Id=:M and c.Jaar=:J and c.Deleted=0 order by c.Cat, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(m.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(m.Uren, 0) / %1")
                                                         .arg(TFCvsComProc::DBFloatToStr(TFEditUren::Weken())))),
                  key);
}

// Walks the rows left by the category filter, so the total covers the current category only. The
// bookmark puts the user's row back afterwards. Hours are added as decimals and rounded once, in
// FormatUren: 1.5 + 2.25 = 3.75 hours, 225 minutes, shown as 03:45 between the brackets.
void TFrIntWerkzaamheden::Totals() {
    double sum = 0;
    if (QUrenreg->Active() && !QUrenreg->IsEmpty()) {
        const db::Bookmark here = QUrenreg->GetBookmark();
        for (QUrenreg->First(); !QUrenreg->Eof(); QUrenreg->Next())
            sum += QUrenreg->FieldByName(QStringLiteral("Uren")).AsFloat();
        if (QUrenreg->BookmarkValid(here)) QUrenreg->GotoBookmark(here);
    }
    LCatTotaal->setText(QStringLiteral("Totaal: ") + TFrVerlofKaart::FormatUren(sum));
}

void TFrIntWerkzaamheden::Toevoegen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    // The result is not used: assigned hours set no limit here, so there is no overrun to report
    // as on the leave card.
    IntUrenReg().Insert(*QUrenreg, MedwID, CurrentCat(), kIntWerkCat, false);
    Totals();
}

void TFrIntWerkzaamheden::Wijzigen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    IntUrenReg().Edit(*QUrenreg, kIntWerkCat, false);
    Totals();
}

void TFrIntWerkzaamheden::Verwijderen() {
    // Editable is tested here too, in line with DeleteWhenLocked() returning false: a locked year
    // loses its deletion as well.
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    IntUrenReg().Delete(*QUrenreg);
    Totals();
}

void TFrIntWerkzaamheden::GotoIntWerk(int MedwId, int CatId) {
    // The card is loaded first because GotoCat searches the open category query. A category of
    // another year than the selected one is not listed, and the current row then stays.
    Activate(true, MedwId);
    GotoCat(CatId);
}

// --- TFViewIntWerk -------------------------------------------------------------------------------

TFViewIntWerk::TFViewIntWerk(QWidget* parent)
    : TFViewUrenKaart(parent, new TFrIntWerkzaamheden, QStringLiteral("Interne werkzaamheden"), QSize(1001, 590)) {
    setObjectName(QStringLiteral("TFViewIntWerk"));
    // The cast holds because the base stores the very frame created in the initialiser above.
    FrIntWerkzaamheden1 = static_cast<TFrIntWerkzaamheden*>(Card);
}
