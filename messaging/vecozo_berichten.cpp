/*
 * Builds the message window around one frame and forwards work to it. The constructor lays out an
 * empty host panel; Init puts the frame there on first need, and the other entry points that need
 * the frame run Init first. Start and the hide event drive the frame's Start and Stop as a pair,
 * while the VerwerkTest methods use the frame without starting it. Queueing a message goes through
 * a static call and needs no window.
 */
#include "messaging/vecozo_berichten.h"

#include "core/data/mess.h"
#include "messaging/berichten/fr_vecozo_berichten.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFVecozoBerichten* FVecozoBerichten = nullptr;

TFVecozoBerichten::TFVecozoBerichten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFVecozoBerichten"));
    setWindowTitle(QStringLiteral("Vecozo berichten verzenden en ontvangen"));
    ResizeWithinScreen(1059, 549);
    SetEnterNavigation(false);
    SetEnterAccepts(false);

    PClient = new QWidget(this);
    PClient->setObjectName(QStringLiteral("PClient"));
    // Init reaches this layout through PClient->layout(), so it must exist before the frame is
    // made.
    auto* client = new QVBoxLayout(PClient);
    client->setContentsMargins(0, 0, 0, 0);
    BInfo = new QToolButton(this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    BInfo->setText(QStringLiteral("i"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    connect(BInfo, &QToolButton::clicked, this, &TFVecozoBerichten::BInfoClick);
    BOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    // Closing hides the window, and hideEvent then stops the frame.
    connect(BOK, &QPushButton::clicked, this, [this] { close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PClient, 1);
    layout->addLayout(buttons);
}

bool TFVecozoBerichten::SetBericht(const QString& Bericht, const QString& BType, const QString& Naam, int ClientId,
                                   int IndId, int OpdrId) {
    return TFrVecozoBerichten::SetBericht(Bericht, BType, Naam, ClientId, IndId, OpdrId);
}

void TFVecozoBerichten::Init() {
    // frame_ doubles as the "already initialised" flag. It is set before the frame's own Init
    // runs, so a nested call returns here.
    if (frame_) return;
    frame_ = new TFrVecozoBerichten(PClient);
    PClient->layout()->addWidget(frame_);
    frame_->Init();
}

void TFVecozoBerichten::Start() {
    Init();
    // When the window is still open the frame is already running; stopping it first keeps each
    // Start matched by a Stop.
    if (frame_->Started()) frame_->Stop();
    frame_->Start();
    show();
    raise();
    activateWindow();
}

void TFVecozoBerichten::BInfoClick() {
    if (FMess)
        FMess->Message(QStringLiteral("Berichten die afgehandeld zijn (Status: Gereed, Afgekeurd of Fout) kunnen worden "
                                      "verwijderd."),
                       2);
}

void TFVecozoBerichten::VerwerkTestAfkeur(const TBericht& RetourBericht, const QString& Bericht) {
    Init();
    frame_->VerwerkTestAfkeur(RetourBericht, Bericht);
}

void TFVecozoBerichten::VerwerkTestRetour(const TBericht& RetourBericht, const QString& Bericht) {
    Init();
    frame_->VerwerkTestRetour(RetourBericht, Bericht);
}

void TFVecozoBerichten::VerwerkTestToewijzing(const TBericht& ToewijzingBericht, const QString& Bericht) {
    Init();
    frame_->VerwerkTestToewijzing(ToewijzingBericht, Bericht);
}

void TFVecozoBerichten::VerwerkTestAntwoord(const TBericht& AntwoordBericht, const QString& Bericht) {
    Init();
    frame_->VerwerkTestAntwoord(AntwoordBericht, Bericht);
}

void TFVecozoBerichten::FormClose() {
    // The window can be hidden before Init made a frame, or after a Stop, hence both tests.
    if (frame_ && frame_->Started()) frame_->Stop();
}

void TFVecozoBerichten::hideEvent(QHideEvent* event) {
    ui::Form::hideEvent(event);
    FormClose();
}
