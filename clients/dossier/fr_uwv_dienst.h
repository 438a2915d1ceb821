// TFrUWVDienst: the dossier of one client in the UWV re-integration service (product 3).
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrUWVTrajecten;

// Responsibles, trajectories, hours and documents. The registration and end-of-care pages of the
// other services are not offered here. Leaving it writes the commissioner of the trajectory with the
// latest intake as the service's main commissioner.
class TFrUWVDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrUWVDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("uwv"); }
    int LastOpdr() override;

    TFrUWVTrajecten* FrUWVTrajecten1 = nullptr;

protected:
    void CreateSubFrames() override;
    // The hours tab, once the user may see the client.
    QWidget* StartPage() const override;
};
