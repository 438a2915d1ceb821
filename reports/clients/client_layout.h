// TFClientLayout: the "Algemene overzichten" chooser of the all-clients tab and the service
// lists: the general client lists and the control lists over all services.
//
// ClientLayout(), made on first use; item and period kept, the retention item with right 11. In the
// clients tab's menu and every service list's menu (list_items.h, registered from startup/). The
// reports: TFClientAdresRep, TFClientVerjaardagRep (month x 100 + day of both period ends, ordered
// so), TFClientBewaarRep (the youth line under the youth rows of a listed client), TFTakenLeegRep
// (a task counts for the trajectory of its own service) and TFClientRegNoTrajectRep (each
// registration in whole minutes, two equal ones both counted).
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>

class QButtonGroup;
class QComboBox;
class TFrSelMonth;
class TFrSelWeek;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TFrSelDates;

// Made once and kept: its item, period and term stay from one use to the next.
class TFClientLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFClientLayout(QWidget* parent = nullptr);

    // The items, by position in RGLayout.
    enum Item {
        Adressen = 0,
        Verjaardagen = 1,
        TakenLeeg = 2,
        UrenZonderTraject = 3,
        Bewaartermijn = 4,
        // The care and per-service overviews (RGZorg).
        Indicaties = 5,
        IndicatiesJaar = 6,
        BudgetInzet = 7,
        WeekInzet = 8,
        StatusWachtlijst = 9,
        StatusIntake = 10,
        StatusAanvraag = 11,
        Afgewezen = 12,
        Woonplaats = 13,
        NogKoppelen = 14,
        NoShowClient = 15,
        NoShowAlle = 16,
        Leeftijd = 17,
        Ondersteuning = 18
    };
    // The services an item offers in cbDienst (none for the general items).
    static QList<int> Services(int item);
    // The service chosen in cbDienst; -1 when the item offers none.
    int Dienst() const;
    void SetDienst(int Product);

    // Shows the chooser for the caller's client-filter kind and, on "Weergeven", prints the chosen
    // overview.
    void Overzichten(int clFilter);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemCount() const;

    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QGroupBox* GbPeriode;
    TFrSelDates* FrSelDates1;
    QGroupBox* gbBewaartermijn;
    QLabel* LJaren;
    QSpinBox* eJaren;
    QGroupBox* RGZorg;
    QGroupBox* gbDienst;
    QComboBox* cbDienst;
    QGroupBox* gbIndicatie;
    QComboBox* cbJV;
    QComboBox* cbIndFilter;
    QGroupBox* gbJaar;
    QSpinBox* eJaar;
    QGroupBox* gbWeek;
    QRadioButton* rbWeek;
    QRadioButton* rbMaand;
    TFrSelWeek* FrSelWeek1;
    TFrSelMonth* FrSelMonth1;
    QPushButton* BOK;
    QPushButton* BNOK;

    int clFilter = 3;

    // What PrintSelected runs; tests and the demo see the reports through the preview.
    void PrintSelected();

private:
    void PrepareLayout();
    void RGLayoutClick();
    QRadioButton* AddItem(const QString& text, int id, QGroupBox* box = nullptr);
    void FillDiensten();
    void PrintZorg(int item, const QDate& van, const QDate& tot);

    bool first_ = true;
};

// The single instance, made on first use.
TFClientLayout& ClientLayout();
extern TFClientLayout* FClientLayout;
