// TFDossierCard: a modal overview of one client in one service: its trajectory timeline and,
// read-only, its alerts of that service.
#pragma once

#include "platform/ui/form.h"

class QGroupBox;
class QPushButton;
class TFrTimeline;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}  // namespace ui

class TFDossierCard : public ui::Form {
    Q_OBJECT
public:
    explicit TFDossierCard(QWidget* parent = nullptr);

    // Shows the card of the client in the service modally; closing stops both parts.
    void ShowDossier(int ClientId, int Product);

    // The alerts of the client in the service, oldest first; a project's alerts (service 4)
    // share the source numbers of clients, so they are never listed for a client.
    void StartAlerts(int Product, int ClientId);
    void StopAlerts();

    QGroupBox* GTijdlijn;
    QGroupBox* GSignalering;
    TFrTimeline* FrTimeline;
    db::Query* QAlerts;
    db::DataSource* DSAlerts;
    ui::DBGrid* GAlerts;
    QPushButton* BHelp;
    QPushButton* BSluiten;

    void done(int result) override;

private:
    bool initialized_ = false;
};

extern TFDossierCard* FDossierCard;
