// TFEditDossierTaakAfh: reporting a dossier task done (or not done again) with a date and a
// remark; TFShowDossierTaak: the read-only view of a task for users who may not complete it.
#pragma once

#include "platform/ui/form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace db {
class Dataset;
}

class TFEditDossierTaakAfh : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDossierTaakAfh(QWidget* parent = nullptr);

    // The dialog on Q's current dossier_taken row; on acceptance the row is stored and the
    // activation rule applied to the tasks that wait for it. False at once for an empty Q.
    bool AfHandelen(db::Dataset& Q);

    bool Started = false;
    QLineEdit* EOmschrijving;
    QPlainTextEdit* EBeschrijving;
    QLabel* LDatum;
    QLabel* LMedw;
    QPlainTextEdit* EAfhandeling;
    QCheckBox* CGereed;
    QDateEdit* EGereedDatum;
    QLabel* LGereedDoor;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    int gereedMedw_ = 0;
};

class TFShowDossierTaak : public ui::Form {
    Q_OBJECT
public:
    explicit TFShowDossierTaak(QWidget* parent = nullptr);

    // Shows Q's current task, nothing changeable; nothing for an empty Q.
    void Show(db::Dataset& Q);

    // The head label of a repeating task: "(Hoofdtaak)", "Hoofdtaak: <its head's Nr>" or
    // "Hoofdtaak: ---" when the head is gone.
    static QString HeadLabel(int Ident, int Repeat_Id);

    QLabel* LText;  // every setting, one per line
    QLabel* LHoofdtaak;
    QLabel* LGereedOp;
    QPushButton* BSluiten;
};

extern TFEditDossierTaakAfh* FEditDossierTaakAfh;
extern TFShowDossierTaak* FShowDossierTaak;
TFEditDossierTaakAfh& EditDossierTaakAfh();
TFShowDossierTaak& ShowDossierTaak();
