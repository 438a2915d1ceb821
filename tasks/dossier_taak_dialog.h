// TFDossierTaakDialog: the dialog of the task editor (TFEditDossierTaak::Edit and its profile
// variant): number, category, descriptions, assignee, date rule, notification, repetition and
// dependency of one dossier_taken or taken_profielreg row.
#pragma once

#include "platform/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

namespace db {
class Dataset;
}

class TFDossierTaakDialog : public ui::Form {
    Q_OBJECT
public:
    explicit TFDossierTaakDialog(QWidget* parent = nullptr);

    // The dialog run on Q's current row; true when accepted and stored.
    bool EditDialog(db::Dataset& Q, bool Profiel);

    bool Started = false;
    bool Profiel = false;

    static inline const QString InfoCat = QStringLiteral(
        "Afhankelijk van de categorie wordt de taak in het dossier zichtbaar in de planningslijst van de Trajectplan, "
        "Evaluatie/rapportage of Facturering.");
    static inline const QString InfoKoppel =
        QStringLiteral("Deze taak wordt pas actief, als de taak waarvan hij afhankelijk is, gereed gemeld is.");
    static inline const QString InfoRepeat =
        QStringLiteral("Deze taak wordt herhaald tot het eind van het traject. Deze taak blijft de hoofdtaak.");
    // The date rule's information: the text of the product (and for 0 and 6 whether it is bound to
    // an indication), then the two rules relative to another task.
    static QString InfoWhen(int Product, int TrajectId);
    static inline const QString CycleText = QStringLiteral(
        "De gekozen taak wacht (direct of via andere taken) al op deze taak. Zo zouden beide taken nooit actief worden; "
        "kies een andere taak of geen koppeling.");

    QLineEdit* ENr;
    QComboBox* CCat;
    QLineEdit* EOmschrijving;
    QPlainTextEdit* EBeschrijving;
    QComboBox* CToegekend;
    QComboBox* CVerantw;
    QComboBox* CTeam;
    QComboBox* CMedw;
    QCheckBox* CUrgent;
    QComboBox* CWhen;
    QDateEdit* DDatum;
    QWidget* PRelatief;
    QLabel* LTaakNr;
    QComboBox* CTaakNr;
    QSpinBox* EDelta;
    QComboBox* CEenheid;
    QCheckBox* CAdvanced;
    QWidget* PAdvanced;
    QCheckBox* CMelding;
    QSpinBox* EMeldDelta;
    QCheckBox* CRepeat;
    QWidget* PRepeat;
    QSpinBox* ERepeatDelta;
    QComboBox* CRepeatEh;
    QLabel* LRepeatEh;
    QLabel* LHoofdtaak;
    QCheckBox* CKoppel;
    QComboBox* CKoppelTaak;
    // The information buttons of the category, the date rule, the repetition and the dependency.
    QToolButton* BInfoCat;
    QToolButton* BInfoWhen;
    QToolButton* BInfoRepeat;
    QToolButton* BInfoKoppel;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    int Rule() const;
    void SetRule(int rel);
    static void SetNr(QComboBox* c, int nr);
    static int NrOf(const QComboBox* c);
    void LoadLookups(db::Dataset& Q);
    void LoadControls(db::Dataset& Q);
    void StoreControls(db::Dataset& Q);
    void UpdateLayout();
    void ShowRepeatHead();
    int FirstOther() const;
    void RuleChanged();
    void KindChanged();

    db::Dataset* q_ = nullptr;
    int oldToegekend_ = 0, oldTeamId_ = 0, priorWhen_ = 5, ident_ = 0, repeatId_ = 0, repeatNr_ = 0;
    bool inLayout_ = false;
};

extern TFDossierTaakDialog* FDossierTaakDialog;
TFDossierTaakDialog& DossierTaakDialog();
