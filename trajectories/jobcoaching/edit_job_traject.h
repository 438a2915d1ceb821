// TFEditJobTraject: the modal trajectory dialog ("Jobcoachingtraject") of job coaching, with its
// container TFrJobTraject. TFEditJobTraject also adds, copies and deletes trajectories.
#pragma once

#include <QVariant>

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

class QLabel;
class TFrJobCoachingPlan;
class TFrJobRapport;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class TabPager;
}  // namespace ui

// The trajectory's pages. The trajectory data (period, hours, rate) is edited here by users with
// right 27 and read-only by others; leaving it stores them and relinks the client's hours to the
// trajectory's period.
class TFrJobTraject : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrJobTraject(QWidget* parent = nullptr);

    void Init();
    void Start(db::Query& QTraject, db::Query& QJob);
    // Stores the trajectory data and relinks the hours; false when the database refused.
    bool Stop();

    // Whether the hours and the rate as typed may be stored; tells the user otherwise and puts
    // the cursor in the field, everything typed staying as it is.
    bool FieldsValid();
    // The hours field's text as whole minutes; -1 when it is not a time.
    static int ParseMinutes(const QString& Text);
    static QString FormatMinutes(int Minutes);

    db::Query* QTraject = nullptr;
    db::Query* QJob = nullptr;
    bool Started = false;
    bool ReadOnly = false;
    // The text of a field refused when the trajectory is left anyway.
    static inline const QString kRefusedFields =
        QStringLiteral("Uren (u:mm) en uurtarief moeten geldig en niet negatief zijn. De andere gegevens zijn opgeslagen.");

    db::DataSource DSTraject;
    ui::TabPager* PageControl1;
    QWidget* TabPlan;
    QLabel* LOpdrachtgever;
    ui::DBDateEdit* EBeginDate;
    ui::DBDateEdit* EEindDate;
    QLineEdit* EUren;
    ui::DBEdit* EUurTarief;
    TFrJobCoachingPlan* FrJobCoachingPlan1;
    QWidget* TabRapport;
    TFrJobRapport* FrJobRapport1;

private:
    QVariant storedRate_;  // the rate as stored when the trajectory was opened
};

class TFEditJobTraject : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditJobTraject(QWidget* parent = nullptr);

    void Init();
    // "Traject toevoegen": continues the trajectory with the latest end date, or makes the first
    // (today + 84 days, "Job", "---", OpdrId); then the dialog on the new row.
    bool Insert(db::Query& QTraject, db::Query& QJob, int ClientId, int OpdrId);
    // "Traject aansluitend kopieren": continues the selected trajectory.
    bool Copy(db::Query& QTraject, db::Query& QJob);
    bool Edit(db::Query& QTraject, db::Query& QJob);
    // Asks, then unlinks the trajectory's hours and deletes it in one transaction.
    bool Delete(db::Query& QTraject);

    static inline const QString DeleteQuestion = QStringLiteral("Jobcoachingtraject Verwijderen?");
    static inline const QString NotMade = QStringLiteral("Het traject is niet aangemaakt.");

    TFrJobTraject* FrJobTraject1 = nullptr;
    QWidget* PClient;
    QPushButton* BSluiten;
    QToolButton* BHelp;
};

extern TFEditJobTraject* FEditJobTraject;
