// TFDossierCard: a modal overview of one client in one service: its trajectory timeline and,
// read-only, its alerts of that service.
#include "clients/dossier_parts/dossier_card.h"

#include "clients/dossier_parts/fr_timeline.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFDossierCard* FDossierCard = nullptr;

TFDossierCard::TFDossierCard(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFDossierCard"));
    setWindowTitle(QStringLiteral("Clientdossier overzicht"));
    resize(1012, 627);

    GTijdlijn = new QGroupBox(QStringLiteral("Traject tijdlijn"), this);
    FrTimeline = new TFrTimeline(GTijdlijn);
    (new QVBoxLayout(GTijdlijn))->addWidget(FrTimeline);

    GSignalering = new QGroupBox(QStringLiteral("Signalering"), this);
    QAlerts = new db::Query(this);
    DSAlerts = new db::DataSource(QAlerts, this);
    GAlerts = new ui::DBGrid(GSignalering);
    GAlerts->setObjectName(QStringLiteral("GAlerts"));
    GAlerts->SetDataSource(DSAlerts);
    GAlerts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GAlerts->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (column != 0) return;
        style.foreground = Qt::white;
        style.background = GAlerts->Value(row, QStringLiteral("Alert")).toInt() == 1 ? QColor(235, 203, 20)
                                                                                     : QColor(0, 128, 0);
    });
    (new QVBoxLayout(GSignalering))->addWidget(GAlerts);

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    SetCancelButton(BSluiten);
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Dossier_overzicht"));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch(1);
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GTijdlijn, 3);
    layout->addWidget(GSignalering, 1);
    layout->addLayout(buttons);
}

void TFDossierCard::StartAlerts(int Product, int ClientId) {
    QAlerts->Close();
    GAlerts->ClearColumns();
    if (!FData) return;
    QString prodStr = QStringLiteral("case Product");
    const QString names[] = {QStringLiteral("OZL"), QStringLiteral("Con"),    QStringLiteral("Job"),
                             QStringLiteral("UWV"), QStringLiteral("Project"), QStringLiteral("UWVJob"),
                             QStringLiteral("OMD"), QStringLiteral("Traject")};
    for (int i = 0; i < 8; ++i) prodStr += QStringLiteral(" when %1 then '%2'").arg(i).arg(names[i]);
    prodStr += QStringLiteral(" else '' end");
    if (!FData->SetSQL(*QAlerts,
                       QStringLiteral("select Ident, AlertMess, Alert, Created, %1 ProdStr, "
                                      "if(Alert=1, 'Open', 'Gereed') AlertStr, left(AlertMess, 255) Melding "
                                      "from alerts where Source_Id=:Source and Product=:Product and Product<>4 "
                                      "order by Created, Ident")
                           .arg(prodStr),
                       {{QStringLiteral("Source"), ClientId}, {QStringLiteral("Product"), Product}}))
        return;
    GAlerts->AddColumn(QStringLiteral("AlertStr"), QStringLiteral("Status"), 70);
    GAlerts->AddColumn(QStringLiteral("ProdStr"), QStringLiteral("Dienst"), 50);
    GAlerts->AddColumn(QStringLiteral("Created"), QStringLiteral("Datum"), 0, {}, ui::ListDateFormat());
    GAlerts->AddColumn(QStringLiteral("Melding"), QStringLiteral("Melding"), 1000);
}

void TFDossierCard::StopAlerts() { QAlerts->Close(); }

void TFDossierCard::ShowDossier(int ClientId, int Product) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    setWindowTitle(TFCvsComProc::ProductToStr(Product) + QStringLiteral(" Clientdossier overzicht: ") +
                   FCvsComProc->GetClientName(ClientId));
    if (!initialized_) {
        FrTimeline->init();
        if (FData) QAlerts->SetConnection(&FData->DBConnection);
        initialized_ = true;
    }
    FrTimeline->Start(Product, ClientId);
    StartAlerts(Product, ClientId);
    ShowModal();
}

void TFDossierCard::done(int result) {
    // Closing, by whatever way, frees the markers and closes the lists.
    FrTimeline->Stop();
    StopAlerts();
    ui::Form::done(result);
}
