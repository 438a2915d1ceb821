// TFEditActAfw: the planning of a client service's group activities and absences: single
// occurrences and weekly series in actafw and planserie, with the absence, overbooking and
// double-booking checks.
//
// Every series save, dissolution and deletion is one transaction (a refused statement rolls all
// back and is told in Dutch); a series without a weekday is refused in the dialog; regeneration
// after a date skips the days where a registered occurrence stays; the pickers go back on the
// occurrence when "Herhalen" is unticked while editing its series. The checks are IsAfwezig,
// IsOverboekt and IsDubbel; SerieDates is the pattern arithmetic. An occurrence planned from a cell
// ends four hours later but at most at 23:59 (DayEnd, drawn as the end of the day).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QPushButton;

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace ui {
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

class TFEditActAfw : public ui::Form {
    Q_OBJECT
public:
    static inline const QString OverboektText = QStringLiteral("De volgende activiteit(en) is/zijn overboekt: ");
    static inline const QString DubbelText = QStringLiteral("Voor deze cliënt is er een dubbele boeking op: ");
    static inline const QString NoDayText =
        QStringLiteral("Vink ten minste één weekdag aan waarop de serie terugkeert.");
    static inline const QString SaveFailed =
        QStringLiteral("De planning is niet opgeslagen; er is niets gewijzigd.");
    static inline const QString DeleteFailed =
        QStringLiteral("Het verwijderen is niet gelukt; er is niets gewijzigd.");
    static inline const QString RegisteredMoveText = QStringLiteral(
        "Deze activiteit is al geregistreerd in de urenregistratie en kan niet naar een andere dag verplaatst worden.");
    static inline const QString SerieDeleteQuestion = QStringLiteral("Serie verwijderen ?");
    static inline const QString ExemplaarDeleteQuestion = QStringLiteral("Exemplaar verwijderen ?");
    // The last time an occurrence can end: the end of its day.
    static inline const QTime DayEnd = QTime(23, 59);

    explicit TFEditActAfw(QWidget* parent = nullptr);

    // Every operation works on Q, an open dataset over actafw rows, at the row concerned.
    bool Insert(db::Dataset& Q, int ClientId, int Product, int ProjectId, const QDate& Datum, const QTime& BeginTime,
                const QTime& EndTime);
    bool InsertAfw(db::Dataset& Q, int ActId, int ClientId, int Product, int ProjectId, const QDate& Datum,
                   const QTime& BeginTime, const QTime& EndTime);
    // Serie false: this occurrence (a single one may become a series); true: its series from
    // the occurrence's date on.
    bool Edit(db::Dataset& Q, bool Serie);
    // Moves the row without a dialog (a drag in the planner); an activity is checked afterwards.
    void Update(db::Dataset& Q, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime);
    bool Delete(db::Dataset& Q, bool Serie);

    // True when an absence row of QAfw covers the activity occurrence; QAfw is then left on it.
    static bool IsAfwezig(db::Dataset& QAfw, const QDate& Datum, const QTime& BTime, const QTime& ETime, int ActId,
                          int ClientId, int Product, int ProjectId);
    bool IsOverboekt(int ActId, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime, QString& Msg);
    bool IsDubbel(int ClientId, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime, QString& Msg);

    // The days a weekly pattern gives from F to L: weeks counted from the Monday of F's week,
    // every PerWeken weeks, on the ticked days (Monday first), leaving out the Skip dates.
    static QList<QDate> SerieDates(const QDate& F, const QDate& L, int PerWeken, const bool Days[5],
                                   const QSet<QDate>& Skip = {});
    // Start + 4 hours, cut at the end of the day.
    static QTime DefaultEnd(const QTime& Start);

    bool Aanwezig = true;
    QString Msg, DblMsg;

    db::DataSource DS;
    db::Query* QAct;
    db::Query* QSerie;
    db::DataSource DSAct;
    QWidget* PAct;
    ui::DBLookupComboBox* CBAct;
    QToolButton* BClearAct;
    QWidget* PAfw;
    ui::DBEdit* EReden;
    QDateEdit* EDatum;
    QTimeEdit* EBeginTime;
    QTimeEdit* EEndTime;
    QCheckBox* CBHerhalen;
    QWidget* PSerie;
    QSpinBox* SEPerWeken;
    QCheckBox* CBDag[5];
    QDateEdit* ETotDatum;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool InsertRow(db::Dataset& Q, bool aanwezig, int ActId, int ClientId, int Product, int ProjectId,
                   const QDate& Datum, const QTime& BeginTime, const QTime& EndTime);
    void OpenAct();
    void HerhalenClicked(bool checked);
    bool Save(db::Dataset& Q);
    void ShowWarnings();
    void CheckBooking(int ActId, int ClientId, const QDate& Datum, const QTime& BeginTime, const QTime& EndTime);

    bool editSerie_ = false;
    int serieId_ = 0;
    QDate rowDate_;
    QTime rowBegin_, rowEnd_;
};

extern TFEditActAfw* FEditActAfw;
// The single instance, made on first use.
TFEditActAfw& EditActAfw();
