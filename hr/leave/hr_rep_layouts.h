// The employee list's report choosers as far as their reports exist: "HR overzichten" (the
// leave reports: the year's budget with and without the vitality hours, the hours taken in a
// period) and "Medewerkers overzichten" (the internal-work budget of a year, one employee's
// internal work and the deployment of all or one picked category in a period). Each is a
// modal chooser with a radio list "Overzichten", the boxes "Jaar" and "Periode" shown for the
// reports that need them, "Weergeven" and "Sluiten"; the items keep the numbers of the full
// choosers so later reports take their own places. The choices stay between openings.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class TFrSelDates;

class TFHRRepLayout : public ui::Form {
    Q_OBJECT
public:
    enum class Needs { Nothing, Year, Period };
    struct Entry {
        int nr;
        QString caption;
        Needs needs;
        // MwId is the employee of the list row the chooser was opened on.
        std::function<void(int MwId, int Jaar, const QDate& Van, const QDate& Tot)> print;
    };
    TFHRRepLayout(const QString& name, const QString& caption, QList<Entry> entries, QWidget* parent = nullptr);

    void Overzichten(int AMwId);
    void SetItemIndex(int nr);
    int ItemIndex() const;
    void RunReport();
    // Today for the defaults; tests fix it (invalid: the system date).
    static inline QDate FixedToday;

    int MwId = 0;
    bool Initialised = false;
    QList<Entry> Entries;
    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QGroupBox* GBJaar;
    QComboBox* cbYears;
    QGroupBox* GBPeriode;
    TFrSelDates* FrSelDates1;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    void InitLayout();
    void RGLayoutClick();
    const Entry* Chosen() const;
};

// The single instances, made at the first use.
TFHRRepLayout& MedwHRLayout();
TFHRRepLayout& MedwLayout();
