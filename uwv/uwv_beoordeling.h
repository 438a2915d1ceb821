// TFEditUWVJob_Beoordeling: "UWV jobcoach beoordelingen", the assessment of one jobcoaching
// trajectory: the employee's questionnaire (TFrUWVJob_wnBoordeling) and the employer's
// (TFrUWVJob_wgBoordeling), one row of uwvjob_beoordeling per trajectory.
//
// The employee's and employer's questionnaires on the trajectory's uwvjob_beoordeling row (made
// once with the decision period); choices are copied in and out as positions, -1 when none is
// chosen, and the visible tab is saved however the dialog closes.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

// What both questionnaires share: their own query on the trajectory's row, the dates and texts
// bound to it, and the choices and grades copied in at Start and out at Stop. A choice without a
// stored answer shows nothing selected and is stored as -1 ("nothing selected").
class TFrUWVJob_Boordeling : public QWidget {
    Q_OBJECT
public:
    explicit TFrUWVJob_Boordeling(QWidget* parent = nullptr);
    ~TFrUWVJob_Boordeling() override;

    // Opens the row of the trajectory in edit and shows its answers; false without a row.
    bool Start(int IndId);
    // Accept: the choices and grades into the row, posted, the query closed. Otherwise the
    // pending edit is cancelled.
    void Stop(bool Accept);
    bool Started() const { return started_; }

    QComboBox* Choice(const QString& Column) const { return choices_.value(Column); }
    QDoubleSpinBox* Grade(const QString& Column) const { return grades_.value(Column); }
    ui::DBMemo* Explanation(const QString& Column) const { return memos_.value(Column); }

    static const QStringList& ThreeScale();
    static const QStringList& FourScale();
    static const QStringList& NoYes();

    int IndId = 0;
    db::Query* QB;
    db::DataSource DSB;
    QScrollArea* ScrollBox;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEndDate;
    ui::DBDateEdit* EHandtekening;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The question blocks, top to bottom.
    QWidget* Period();
    QComboBox* AddChoice(const QString& Column, const QString& Question, const QStringList& Answers);
    QDoubleSpinBox* AddGrade(const QString& Column, const QString& Question);
    ui::DBMemo* AddExplanation(const QString& Column);
    ui::DBEdit* AddEdit(const QString& Column, const QString& Question);
    void AddHeading(const QString& Text);
    ui::DBDateEdit* AddSignDate(const QString& Column);
    QVBoxLayout* body_;

private:
    QMap<QString, QComboBox*> choices_;
    QMap<QString, QDoubleSpinBox*> grades_;
    QMap<QString, ui::DBMemo*> memos_;
    bool started_ = false;
};

class TFrUWVJob_wnBoordeling : public TFrUWVJob_Boordeling {
    Q_OBJECT
public:
    explicit TFrUWVJob_wnBoordeling(QWidget* parent = nullptr);
};

class TFrUWVJob_wgBoordeling : public TFrUWVJob_Boordeling {
    Q_OBJECT
public:
    explicit TFrUWVJob_wgBoordeling(QWidget* parent = nullptr);
    // The employer picker: the chosen employer's name into WgNaam; nothing when none is chosen.
    void sbClearBEMClick();

    ui::DBEdit* EWgNaam;
    QToolButton* sbClearBEM;
};

class TFEditUWVJob_Beoordeling : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditUWVJob_Beoordeling(QWidget* parent = nullptr);

    // The assessment of trajectory IndId of the client, made with the trajectory's decision
    // period when missing; modal. The visible questionnaire is saved however the dialog closes.
    bool Edit(int ClientId, int IndId);
    void BOKClick();
    void BHelpClick();

    int ClientId = 0;
    int IndId = 0;
    bool Started = false;
    QTabWidget* pcBeoordeling;
    TFrUWVJob_wnBoordeling* FrUWVJob_wnBoordeling1;
    TFrUWVJob_wgBoordeling* FrUWVJob_wgBoordeling1;
    QPushButton* BOK;
    QPushButton* BHelp;

private:
    TFrUWVJob_Boordeling* FrameOf(int Index) const;
    void EnsureRow();
    int shown_ = 0;
};

extern TFEditUWVJob_Beoordeling* FEditUWVJob_Beoordeling;
TFEditUWVJob_Beoordeling& EditUWVJob_Beoordeling();
