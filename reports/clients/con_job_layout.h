// The overview choosers of the contract list ("Zorgcontract overzichten", TFConLayout), the
// job-coaching list ("Cliënten overzichten", TFJobLayout) and the general-trajectory list
// ("Traject overzichten", TFAlgLayout): a modal dialog of items, each showing the pickers it
// needs; "Weergeven" prints the chosen overview with the list's client filter.
//
// One instance of each per run (ConLayout(), JobLayout(), AlgLayout()): the first opening sets the
// defaults (the first item, the previous calendar month, today, the current year), later ones keep
// the choices. The items of overviews this program does not offer (yet) are not shown.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFrSelDates;

// What the three choosers share: the items in two columns, the buttons and the modal run.
class TFServiceLayout : public ui::Form {
    Q_OBJECT
public:
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The ids of the items offered, in their order.
    QList<int> ItemIds() const;

    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QPushButton* BOK;
    QPushButton* BNOK;

    int Cl_Filter = 2;
    int Product = 0;

    // What "Weergeven" runs.
    virtual void PrintSelected() = 0;

protected:
    TFServiceLayout(const QString& name, const QString& caption, int columns, QWidget* parent);
    // Adds an item at its id when offered is true; a hidden item is not added at all.
    void AddItem(int id, const QString& text, bool offered = true);
    // Lays out the items, the pickers and the buttons.
    void Finish(const QList<QWidget*>& pickers);
    void Run(int clFilter, int product);
    virtual void RGLayoutClick() = 0;
    virtual void PrepareLayout() = 0;

    bool first_ = true;

private:
    int columns_;
};

// The contract (1) and job-coaching (2) choosers: a reference date, a period and a year.
class TFConJobLayout : public TFServiceLayout {
    Q_OBJECT
public:
    QGroupBox* GbDatum;
    QDateEdit* EDatum;
    QGroupBox* GbPeriode;
    TFrSelDates* FrSelDates1;
    QGroupBox* GBYear;
    QComboBox* cbYears;

protected:
    TFConJobLayout(const QString& name, const QString& caption, int columns, QWidget* parent);
    void PrepareLayout() override;
    // The pickers of an item: 'd' date, 'p' period, 'y' year.
    virtual char Picker(int item) const = 0;
    void RGLayoutClick() override;
    int Year() const;
};

class TFConLayout : public TFConJobLayout {
    Q_OBJECT
public:
    enum Item {
        IndActueel = 0, IndAflopend = 1, IndHerindicatie = 2, IndTijdBudget = 3, IndJaar = 4, Aanmeld = 5, Uitzorg = 6,
        Woonplaats = 7, Jeugd = 8, Omzet = 9, Tegoed = 10, Koppelen = 11, TakenLeeg = 12, UrenZonderTraject = 13
    };
    explicit TFConLayout(QWidget* parent = nullptr);
    void Overzichten(int ClFilter, int Product);
    void PrintSelected() override;

protected:
    char Picker(int item) const override;
};

class TFJobLayout : public TFConJobLayout {
    Q_OBJECT
public:
    enum Item { IndActueel = 0, IndAflopend = 1, IndHerindicatie = 2, IndTijdBudget = 3, IndJaar = 4, Woonplaats = 5, Koppelen = 6 };
    explicit TFJobLayout(QWidget* parent = nullptr);
    void Overzichten(int ClFilter, int Product, int ClientId);
    void PrintSelected() override;

    int ClientId = 0;  // the list's client; no item uses it

protected:
    char Picker(int item) const override;
};

// The general-trajectory chooser: a period and, for the satisfaction item, the comment choice.
class TFAlgLayout : public TFServiceLayout {
    Q_OBJECT
public:
    enum Item {
        TijdBudget = 0, Woonplaats = 1, Planning = 2, Facturatie = 3, Omzet = 4, OHW = 5, Koppelen = 6, KTO = 7, TakenLeeg = 8,
        UrenZonderTraject = 9, Opdrachtgevers = 10
    };
    explicit TFAlgLayout(QWidget* parent = nullptr);
    void Overzichten(int Cl_Filter, int Product);
    void PrintSelected() override;

    QGroupBox* gbDates;
    TFrSelDates* FrSelDates1;
    QGroupBox* rgToelichting;
    QRadioButton* rbNee;
    QRadioButton* rbJa;

protected:
    void PrepareLayout() override;
    void RGLayoutClick() override;
};

TFConLayout& ConLayout();
TFJobLayout& JobLayout();
TFAlgLayout& AlgLayout();
extern TFConLayout* FConLayout;
extern TFJobLayout* FJobLayout;
extern TFAlgLayout* FAlgLayout;
