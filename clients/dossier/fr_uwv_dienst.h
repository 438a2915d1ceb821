// TFrUWVDienst: the dossier of one client in the UWV re-integration service (product 3).
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrUWVTrajecten;

// Responsibles, trajectories and documents. The registration and end-of-care pages of the other
// services are not offered here. It writes no main commissioner at Stop.
class TFrUWVDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrUWVDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return {}; }

    TFrUWVTrajecten* FrUWVTrajecten1 = nullptr;

protected:
    void CreateSubFrames() override;
    bool StartOwnPage(QWidget* page) override;
    bool StopOwnPage(QWidget* page) override;
};
