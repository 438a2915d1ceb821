// The text pages of a general trajectory: the intake (TFrAlgTrajectIntake, page "Intake"), the
// trajectory plan (TFrAlgPlan, "Trajectplan") and the evaluation (TFrAlgTrajectEval, "Evaluatie").
//
// Each page opens the trajectory's algtraject row in a query of its own, held in edit while the
// page is shown, with a scroll box of captioned plain-text editors bound to its columns
// (double-click opens the large text editor, the wheel scrolls the box) and a help button. A post
// writes only the columns changed on the page, so another page's or another workstation's changes
// to the row stay. A refused post is told and keeps the page with what was typed (Stop false); a
// row another workstation deleted meanwhile lets the page go after telling the user.
//
// The intake recomputes the trajectory's dossier tasks when its registration date changed. Plan and
// evaluation list the trajectory's dossier tasks of their category (1 plan, 2 evaluation), complete
// them (a task done just now offers to file the printed document as a client document), open the
// task manager and print through TFAlgTrajectRep; the print panel shows only with the setting
// TFSettings::AlgPrint. Test: trajectories/general/tests/plan_pages_test.cpp.
#pragma once

#include "platform/db/datasource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class TMyDBRichEdit;
}  // namespace ui

// What the three pages share. Init once; Start(TrajectId) when the page is entered, Stop when it
// is left (false: refused, the page stays).
class TFrAlgTexts : public QWidget {
    Q_OBJECT
public:
    ~TFrAlgTexts() override;

    virtual void Init();
    virtual void Start(int TrajectId);
    virtual bool Stop();
    bool Loaded() const;
    int ClientId() const;
    // The editor of a text column.
    ui::TMyDBRichEdit* Memo(const QString& Column) const;
    void BHelpClick();

    static inline const QString kHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");

    int TrajectId = 0;
    db::Query* QTraject;
    db::DataSource DSTraject;
    QWidget* PText;  // the date row, the fields and the bottom row
    QScrollArea* ScrollBox;
    QPushButton* BHelp;

protected:
    TFrAlgTexts(const QString& Name, QWidget* Parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Scrolls back to the top and opens the row in edit; false when it is not there.
    bool OpenRow(int TrajectId);
    // Writes the typed text and posts. False when refused (told, the row stays in edit); a row
    // deleted elsewhere is told and counts as done.
    bool PostRow();
    // PostRow and back into edit mode.
    bool PostKeepEditing();
    void CloseRow();
    void CommitPending();
    ui::TMyDBRichEdit* AddMemo(const QString& Caption, const char* Column);

    QHBoxLayout* top_;
    QVBoxLayout* fields_;
    QHBoxLayout* bottom_;
};

class TFrAlgTrajectIntake : public TFrAlgTexts {
    Q_OBJECT
public:
    explicit TFrAlgTrajectIntake(QWidget* parent = nullptr);

    void Start(int TrajectId) override;
    // Posts; when the registration date changed the trajectory's task dates are recomputed.
    bool Stop() override;

    QDate IntakeDate;
    ui::DBDateEdit* EAmDatum;
    ui::DBEdit* EVerwachteLoad;
};

// Plan and evaluation: the texts with the task panel and the print panel.
class TFrAlgTaskTexts : public TFrAlgTexts {
    Q_OBJECT
public:
    ~TFrAlgTaskTexts() override;

    void Init() override;
    void Start(int TrajectId) override;
    bool Stop() override;

    // The trajectory's active tasks of the category, newest first; the selection kept.
    void OpenTaken();
    // "Dossiertaak afhandelen": completes the selected task; done just now offers to file the
    // printed document.
    void TaakAfhandelen();
    // "Dossiertaken beheren": the task manager on the trajectory.
    void TakenBeheren();
    void PrintClick();

    const int Cat;
    db::Query* QTaken;
    db::DataSource DSTaken;
    QWidget* PTaken;
    ui::DBGrid* TakenGrid;
    QMenu* PopupMenu;
    QAction* Dossiertaakafhandelen1;
    QAction* Dossiertakenbeheren1;
    QWidget* PPrint;
    QComboBox* cbTitel;  // "Rapport-titel:"
    QPushButton* BPrint;

protected:
    TFrAlgTaskTexts(const QString& Name, int Cat, QWidget* Parent);

    // What the page writes into the row before it posts (the evaluation's date).
    virtual void WriteBack() {}
    virtual void PrintDocument() = 0;
    virtual void SaveDocument() = 0;
    virtual QString SaveQuestion() const = 0;
    void SetTitles(const QStringList& Items, const QString& Default);
};

class TFrAlgPlan : public TFrAlgTaskTexts {
    Q_OBJECT
public:
    explicit TFrAlgPlan(QWidget* parent = nullptr);

    ui::DBDateEdit* ERapportDatum;
    QCheckBox* CBTarief;  // "Inclusief tarief"

protected:
    void PrintDocument() override;
    void SaveDocument() override;
    QString SaveQuestion() const override;
};

class TFrAlgTrajectEval : public TFrAlgTaskTexts {
    Q_OBJECT
public:
    explicit TFrAlgTrajectEval(QWidget* parent = nullptr);

    void Start(int TrajectId) override;

    // Not bound: Start shows EvalDatum (today when it has none), Stop and the print write it back.
    QDateEdit* EEvalDatum;

protected:
    void WriteBack() override;
    void PrintDocument() override;
    void SaveDocument() override;
    QString SaveQuestion() const override;
};
