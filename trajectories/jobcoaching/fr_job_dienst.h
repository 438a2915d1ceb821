// TFrJobDienst: the dossier of one client in the job-coaching service (product 2).
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrJobOpdracht;
class TFrJobTrajecten;

// Responsibles, registration, the trajectories ("Trajecten"), the employer assignments ("Opdracht"), hours, end of care, documents and
// employer; a user with access starts on the hours. Leaving it writes the commissioner of the
// trajectory with the latest end date (deleted ones skipped) as the service's main commissioner.
class TFrJobDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrJobDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("job"); }
    int LastOpdr() override;

    QWidget* TabJobCoaching() const { return TabIndicatie; }

    TFrJobTrajecten* FrJobTrajecten1 = nullptr;
    TFrJobOpdracht* FrJobOpdracht1 = nullptr;
    QWidget* TabOpdracht() const { return TabOndersteuning; }

protected:
    void CreateSubFrames() override;
    QWidget* StartPage() const override { return TabLogging; }
};

// The job-coaching dossier frame and its pages, registered with the client dossier.
void RegisterJobCoachingDossier();
