// TFrAlgTrajectGeg: the page "Traject-gegevens" of a general trajectory: type, period, commissioner
// and contact person, employer, description, order number, invoicing type and amount, the hour
// budget per trajectory or per week, the rejected and finished marks and client satisfaction.
#pragma once

#include <QWidget>

#include <QDate>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFrEditTime;

namespace db {
class Dataset;
class Query;
}  // namespace db

// Init once; Start(TrajectId) loads the row, Stop writes it back: the status from the marks and the
// begin date, the registration date when empty, the week budget, then removes the chosen standard
// items of another type, relinks the registered hours and recomputes the dossier tasks. A write the
// database refuses, or an amount that is no amount, keeps the page with what was typed: false.
class TFrAlgTrajectGeg : public QWidget {
    Q_OBJECT
public:
    explicit TFrAlgTrajectGeg(QWidget* parent = nullptr);

    void Init();
    void Start(int TrajectId);
    bool Stop();
    bool Loaded() const { return TrajectId != 0; }

    // The two budgets follow each other; Week says which one the user keeps.
    void WeekBudgetChanged();
    void TrajectBudgetChanged();
    void DatesChanged();
    void UrenPerChanged();
    void TrajectTypeChanged();
    // The commissioner, contact person and employer buttons.
    void BSearchOpdrClick();
    void BClearOpdrClick();
    void BSearchCPClick();
    void BClearCPClick();
    void BSearchWgClick();
    void BKTOClick();
    void RejectedReason();
    // The contact panel after a change of commissioner or contact person.
    void ShowContact();

    int TrajectId = 0;
    int ClientId = 0;
    bool Started = false;
    bool TrajectFlag = false;
    bool WeekFlag = false;

    db::Query* QTraject;
    db::Query* QOpdr;
    db::Query* QCP;
    db::Query* QSoort;
    db::Query* QWg;

    QWidget* PContent;
    QDateEdit* EBegin;
    QDateEdit* EEnd;
    QComboBox* cbSoort;
    QLineEdit* EOmschrijving;
    QLineEdit* EOrderNr;
    QComboBox* cbOpdr;
    QToolButton* BSearchOpdr;
    QToolButton* BClearOpdr;
    QWidget* PContact;
    QComboBox* cbCP;
    QToolButton* BSearchCP;
    QToolButton* BClearCP;
    QLabel* LEmail;
    QLabel* LTel;
    QComboBox* cbWg;
    QToolButton* BSearchWg;
    QRadioButton* RTotaal;
    QRadioButton* RUurtarief;
    QGroupBox* GTotaal;
    QLineEdit* ETotaal;
    QGroupBox* GUurtarief;
    QLineEdit* EUurtarief;
    QRadioButton* RTraject;
    QRadioButton* RWeek;
    TFrEditTime* FrTrajectUren;
    TFrEditTime* FrWeekUren;
    QCheckBox* CBAfgewezen;
    QCheckBox* CBGereed;
    QPushButton* BKTO;
    QPushButton* BHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillBoxes();
    void LoadScreen();
    void EnableBudgets();
    void SetBudgetMinutes(TFrEditTime* editor, int minutes);
    int BudgetMinutes(const TFrEditTime* editor) const;
    int CurrentId(const QComboBox* box) const;
    void SelectId(QComboBox* box, int id);
    void FillCP(int current);
    void FillOpdr(int current);
    void FillWg(int current);
};
