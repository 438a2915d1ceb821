// TFrPPTDienst: the dossier of one participant in one project: the responsibles, the participant
// report ("Rapportage"), the hours of the participation and the participant's documents, or the
// confidentiality notice for a user who may not see the client. The project member of the service
// dossier family, started with a project and a client; the project list frame hosts one.
#pragma once

#include "clients/dossier/fr_dienst.h"

#include <functional>

class QPushButton;
class TFrPPT_Rapport;

class TFrPPTDienst : public TFrDienst {
    Q_OBJECT
public:
    using ProjectFunctiesProc = std::function<void(int ClientId, int ProjectId)>;

    explicit TFrPPTDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return {}; }

    // NoReturn: the host has its own way back, the "Projecten" button is hidden.
    void Init(bool NoReturn, StoppedProc Stopped, ProjectFunctiesProc SetProjectFuncties);
    // True when the user may see the participant. A project that is gone counts as a client not
    // found.
    bool Start(int ProjectId, int ClientId);
    // Leaves the dossier; the host's functions get client 0.
    bool Stop();
    // The project's name, for the report's title.
    QString ProjectNaam() const { return projectNaam_; }

    int ProjectId = 0;
    QPushButton* BReturn = nullptr;
    TFrPPT_Rapport* FrPPT_Rapport1 = nullptr;

protected:
    void CreateSubFrames() override;
    QWidget* StartPage() const override { return TabLogging; }

private:
    ProjectFunctiesProc setProjectFuncties_;
    QString projectNaam_;
};

// The pages of the participant dossier, registered for the project service (product 4).
void RegisterParticipantDossierPages();
