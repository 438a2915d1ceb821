// TFEditPPT: the project editor "Projectgegevens": inserts, edits and deletes projects on the
// caller's project list, and makes the participant report row of a participant.
#pragma once

#include <QPair>
#include <QVariant>
#include <QVector>

#include "platform/ui/form.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace db {
class Dataset;
}

// Hours and minutes of a budget (may exceed a day).
class TPPTHoursEdit : public QWidget {
    Q_OBJECT
public:
    explicit TPPTHoursEdit(const QString& name, QWidget* parent = nullptr);
    int Minutes() const;
    void SetMinutes(int minutes);
    QSpinBox* EHours;
    QSpinBox* EMinutes;
signals:
    void changed();
};

// The editor works on the caller's dataset (a project list with key Ident); it writes the row by
// its key and reads the list again, positioned on the row. Edit on an empty list returns false
// without showing. A project deleted meanwhile by another workstation is told, nothing written.
class TFEditPPT : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPPT(QWidget* parent = nullptr);
    ~TFEditPPT() override;

    // A new project in the selected region (asked when all are selected; cancelled: false,
    // nothing made), dated today to three months on, paid by OpdrType/OpdrId, the user first
    // responsible; cancelling the editor deletes it again.
    bool Insert(db::Dataset& Q, int OpdrType, int OpdrId);
    bool Edit(db::Dataset& Q);
    // Asks, then deletes the current project of Q with its cascade in one transaction (ppt_rules.h).
    bool Delete(db::Dataset& Q);
    bool InsertProfiel(int ProjectId, int ClientId);

    // The payer pickers of the commissioners and the employers (0: cancelled), set by the
    // program: they live in the relations of this subsystem.
    static inline std::function<int()> SelectCommissioner;
    static inline std::function<int()> SelectEmployer;

    void BSelectOpdr1Click();
    void BClearOpdr1Click();
    void rgOpdrClick();
    void rgTypeClick();
    void rgUrenClick();
    void DatesChanged();
    void BudgetChanged();

    int OpdrId() const;
    void SetOpdrId(int id);

    QLineEdit* ENaam;
    QLineEdit* EOms;
    QDateEdit* BDate;
    QDateEdit* EDate;
    QComboBox* cbOpdr;
    QPushButton* BSelectOpdr1;
    QPushButton* BClearOpdr1;
    QRadioButton* rbOpdr;
    QRadioButton* rbWerkg;
    QLineEdit* EOrderNr;
    QRadioButton* rbTotaal;
    QRadioButton* rbUurtarief;
    QGroupBox* GTarief;
    QLabel* LTarief;
    QLineEdit* eTarief;
    QRadioButton* rbBudgetProject;
    QRadioButton* rbBudgetWeek;
    QRadioButton* rbUrenProject;
    QRadioButton* rbUrenClient;
    QGroupBox* GBudget;
    TPPTHoursEdit* eBudgetTime1;
    TPPTHoursEdit* ePMBudgetTime1;
    QCheckBox* cbDeclarabel;
    QLabel* LBudgetInfo;
    QLabel* LClientUren;
    QLabel* LFactuur;
    QPushButton* BOK;
    QPushButton* BNOK;

    bool Started = false;

    static inline const QString kGone = QStringLiteral("Het project is intussen verwijderd; er is niets opgeslagen.");
    static inline const QString kNotSaved = QStringLiteral("Het project is niet opgeslagen.");
    static inline const QString kNameRequired = QStringLiteral("Vul de projectnaam in.");
    static inline const QString kChanged =
        QStringLiteral("Het project is intussen op een andere werkplek gewijzigd; er is niets opgeslagen. Het project is "
                       "opnieuw gelezen.");

protected:
    bool CanAccept() override;

private:
    void FillParties(int keep);
    int BudgetType() const;
    int UrenType() const;
    double PickerWeeks() const;
    bool Store(db::Dataset& Q, int ident);
    // The columns the dialog writes, with the values its controls hold.
    QVector<QPair<QString, QVariant>> Values() const;
    QVector<QPair<QString, QVariant>> shown_;  // Values() as the dialog opened
};

extern TFEditPPT* FEditPPT;
TFEditPPT& EditPPT();
