// TFrConDienst: the dossier of one client in the contract service (product 1).
//
// The contract member follows the OZL/OMD protocol with the pages responsible employees,
// registration, "Trajecten" (TFrConIndicatie, the frame indications/ registers for the page), end
// of care, documents, employer, support plan and hours (TFrLogboek), and writes no main
// commissioner at Stop. The client dossier hosts it for product 1, and so does the services tab's
// contract list.
#pragma once

#include "clients/dossier/fr_dienst.h"

class TFrConIndicatie;

// The OZL member's protocol with the contract pages: responsibles, registration, trajectories,
// end of care, documents and employer. It writes no main commissioner at Stop.
class TFrConDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrConDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return {}; }

    TFrConIndicatie* FrConIndicatie1 = nullptr;

protected:
    void CreateSubFrames() override;
};
