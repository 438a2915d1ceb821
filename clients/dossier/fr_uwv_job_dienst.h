// TFrUWVJobDienst: the dossier of one client in the UWV jobcoaching service (product 5).
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrUWVJobTrajecten;

// Responsibles, trajectories and documents, as the re-integration dossier. Leaving it writes the
// commissioner of the latest trajectory as the service's main commissioner.
class TFrUWVJobDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrUWVJobDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("uwvjob"); }
    int LastOpdr() override;

    TFrUWVJobTrajecten* FrUWVJobTrajecten1 = nullptr;

protected:
    void CreateSubFrames() override;
    // The hours tab, once the user may see the client.
    QWidget* StartPage() const override;
};
