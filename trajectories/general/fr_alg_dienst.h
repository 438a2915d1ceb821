// TFrAlgDienst: the dossier of one client in the general-trajectory service (product 7).
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrAlgTraject;
class TFrAlgTrajecten;

// Responsibles, the trajectory list ("Trajecten"), the latest trajectory ("Ondersteuning"), hours,
// documents and employer; a user with access starts on the hours. Leaving it writes the
// commissioner of the trajectory with the latest end date as the service's main commissioner.
class TFrAlgDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrAlgDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("alg"); }
    int LastOpdr() override;

    // The pages by their names in the service.
    QWidget* TabTrajecten() const { return TabIndicatie; }
    QWidget* TabTraject() const { return TabOndersteuning; }

    TFrAlgTrajecten* FrAlgTrajecten1 = nullptr;
    TFrAlgTraject* FrAlgTraject1 = nullptr;

protected:
    void CreateSubFrames() override;
    QWidget* StartPage() const override { return TabLogging; }
};
