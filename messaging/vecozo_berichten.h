#pragma once

#include "platform/ui/form.h"

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;
class TFrVecozoBerichten;
struct TBericht;

// The message window "Vecozo berichten verzenden en ontvangen": hosts the outbox and inbox frame,
// made at the first Init of the run. The writers queue their outgoing iWMO/iJW messages through
// SetBericht, which works whether or not the window has been opened in this run.
class TFVecozoBerichten : public ui::Form {
    Q_OBJECT
public:
    explicit TFVecozoBerichten(QWidget* parent = nullptr);

    // Stores one message in the outbox (status 0 Aangemaakt); true when the row was inserted.
    static bool SetBericht(const QString& Bericht, const QString& BType, const QString& Naam, int ClientId,
                           int IndId, int OpdrId);

    // The first call of the run makes the frame and initialises it; later calls do nothing.
    void Init();
    // Init, the frame's lists, then the window, not modal.
    void Start();
    void BInfoClick();

    // A message read from disk through the processing of a fetched one; the caller calls Init
    // first.
    void VerwerkTestAfkeur(const TBericht& RetourBericht, const QString& Bericht);
    void VerwerkTestRetour(const TBericht& RetourBericht, const QString& Bericht);
    void VerwerkTestToewijzing(const TBericht& ToewijzingBericht, const QString& Bericht);
    void VerwerkTestAntwoord(const TBericht& AntwoordBericht, const QString& Bericht);

    TFrVecozoBerichten* Frame() const { return frame_; }
    QWidget* PClient;
    QToolButton* BInfo;
    QPushButton* BOK;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FormClose();
    TFrVecozoBerichten* frame_ = nullptr;
};

extern TFVecozoBerichten* FVecozoBerichten;
