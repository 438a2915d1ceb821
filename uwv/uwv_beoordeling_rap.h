// TFEditUWVJob_Rapport: a statistics report over the jobcoaching assessments of a period, kept as
// one row of uwvjob_beoordeling_rep: generated (Insert), its name, date, conclusion and actions
// edited (Edit) and deleted (Delete), all on the report list's dataset.
//
// The counts of the signed questionnaires whose EndDate lies in the period and region, kept in
// uwvjob_beoordeling_rep and never recomputed.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

class QPushButton;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
}  // namespace ui

namespace uwv {

// One multiple-choice question: its source column and the counter of each answer position.
struct AnswerCounters {
    const char* source;
    QVector<const char*> counters;
};
const QVector<AnswerCounters>& EmployeeCounters();
const QVector<AnswerCounters>& EmployerCounters();

// Grade histogram: k for k - 1 <= g < k (k = 1..9), 10 for 9 <= g <= 10, 0 outside 0..10.
int GradeBucket(double Grade);
// "##0.0" with a decimal comma.
QString Grade1(double Value);
// A non-empty explanation joins the collection after two CRs; an empty one adds nothing.
void AppendExplanation(QString& Collection, const QString& Explanation);

// The counts of the assessments fed to Add; Write puts them into a report row in edit mode.
class AssessmentStats {
public:
    // One selected assessment row (uwvjob_beoordeling with the trajectory's Aanvraagnummer,
    // BeschikkingStart and BeschikkingEind); ClientName as last name, infix and initials.
    void Add(const db::Dataset& Row, const QString& ClientName);
    void Write(db::Dataset& Rep) const;

    int Count(const QString& Column) const { return ints_.value(Column.toLower()); }
    QString Text(const QString& Column) const { return texts_.value(Column.toLower()); }
    double Average(bool Employee) const;

private:
    void Inc(const QString& Column) { ++ints_[Column.toLower()]; }
    void Append(const QString& Column, const QString& Text) { texts_[Column.toLower()] += Text; }
    void Explain(const db::Dataset& Row, const char* Source, const char* Collection);
    void Answer(const db::Dataset& Row, const AnswerCounters& Question);
    QHash<QString, int> ints_;
    QHash<QString, QString> texts_;
    double wnSum_ = 0, wgSum_ = 0;
};

}  // namespace uwv

class TFEditUWVJob_Rapport : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditUWVJob_Rapport(QWidget* parent = nullptr);
    ~TFEditUWVJob_Rapport() override;

    // Asks the period, adds a report row to Q and computes it; false when the period is cancelled.
    bool Insert(db::Dataset& Q);
    // Name, date, conclusion and actions of Q's current row; true when accepted.
    bool Edit(db::Dataset& Q);
    // Q's current row after "Verwijder het geselecteerde beoordelingsrapport?".
    void Delete(db::Dataset& Q);
    // The statistics into the row under DS; false (the row kept with its period) on a failure.
    bool BuildReport();

    // The proposed period: the last twelve whole months before Today's month.
    static void ProposedPeriod(const QDate& Today, QDate& Van, QDate& Tot);
    static QString DeleteQuestion() { return QStringLiteral("Verwijder het geselecteerde beoordelingsrapport?"); }

    db::DataSource DS;
    db::Query* QSel;
    ui::DBEdit* EOms;
    ui::DBDateEdit* EDatum;
    ui::DBMemo* MConclusie;
    ui::DBMemo* MActies;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEditUWVJob_Rapport* FEditUWVJob_Rapport;
TFEditUWVJob_Rapport& EditUWVJob_Rapport();
