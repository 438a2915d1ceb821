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

TFViewIntWerk* FViewIntWerk = nullptr;

TFViewIntWerk& ViewIntWerk() {
    if (!FViewIntWerk) FViewIntWerk = new TFViewIntWerk;
    return *FViewIntWerk;
}

namespace {

const QString kIntWerkHelp = QStringLiteral("Zelt:_Basis/Medewerkers/Interne_werkzaamheden");
const QString kIntWerkCat = QStringLiteral("IntWerkCat_Id");

TFEditIntUrenReg& IntUrenReg() {
    if (!FEditIntUrenReg) FEditIntUrenReg = new TFEditIntUrenReg;
    return *FEditIntUrenReg;
}

}  // namespace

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
    FData->SetSQL(*QCat,
                  QStringLiteral("select c.Ident, c.Cat, c.Ident CatId, m.Uren, %1 JaarStr, %2 WeekStr from "
                                 "medew_intwerk m join enum_intwerkcat c on c.Ident=m.IntwerkCat_Id where "
                                 "m.Medew_Id=:M and c.Jaar=:J and c.Deleted=0 order by c.Cat, c.Ident")
                      .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(m.Uren, 0)")),
                           TFCvsComProc::DBHrsToTime(QStringLiteral("coalesce(m.Uren, 0) / %1")
                                                         .arg(TFCvsComProc::DBFloatToStr(TFEditUren::Weken())))),
                  key);
}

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
    IntUrenReg().Insert(*QUrenreg, MedwID, CurrentCat(), kIntWerkCat, false);
    Totals();
}

void TFrIntWerkzaamheden::Wijzigen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    IntUrenReg().Edit(*QUrenreg, kIntWerkCat, false);
    Totals();
}

void TFrIntWerkzaamheden::Verwijderen() {
    if (!QCat->Active() || QCat->IsEmpty() || !Editable) return;
    IntUrenReg().Delete(*QUrenreg);
    Totals();
}

void TFrIntWerkzaamheden::GotoIntWerk(int MedwId, int CatId) {
    Activate(true, MedwId);
    GotoCat(CatId);
}

// --- TFViewIntWerk -------------------------------------------------------------------------------

TFViewIntWerk::TFViewIntWerk(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFViewIntWerk"));
    setWindowTitle(QStringLiteral("Interne werkzaamheden"));
    setWindowFlag(Qt::Tool);
    resize(1001, 590);
    SetCentreOnShow(true);
    FrIntWerkzaamheden1 = new TFrIntWerkzaamheden(this);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("BHelpView"));
    help->setText(QStringLiteral("?"));
    connect(help, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kIntWerkHelp);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrIntWerkzaamheden1, 1);
    layout->addLayout(buttons);
    SetCancelButton(BSluiten);
    SetEnterAccepts(false);
}

void TFViewIntWerk::GoToIntWerk(int MedwId, int CatId) {
    if (!FrameReady) {
        FrIntWerkzaamheden1->CleanPanel();
        FrIntWerkzaamheden1->Init();
        FrameReady = true;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(QStringLiteral("Interne werkzaamheden ") + FCvsComProc->GetMedwName(MedwId));
    FrIntWerkzaamheden1->Activate(true, MedwId);
    if (CatId != 0) FrIntWerkzaamheden1->GotoCat(CatId);
    ShowModal();
    FrIntWerkzaamheden1->Activate(false, MedwId);
}
