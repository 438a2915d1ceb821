// The project overviews: the chooser TFPPTLayout ("Project overzichten") of the project list, the
// participants report TFPPTTrajectRep and the project hours report TFProjectLogRep (with or without
// the registration texts). The reports follow the report-form family: a failure is logged and
// told, an empty result is previewed with its header.
#pragma once

#include "platform/ui/form.h"
#include "reports/clients/rep_form.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFrSelDates;

// "Project: <naam>", "Projectperiode: ...", one line per active participant of the project when
// the project passes the region filter (region 0 selected: any region of the user or none).
class TFPPTTrajectRep : public repform::TFRepForm {
public:
    TFPPTTrajectRep();
    void Print(int TrajectId);
    Outcome Prepare(int TrajectId);
    static QString BuildQuery(int RegioId);

    int TrajectId = 0;
    int Nr = 0;

protected:
    void ResetTotals() override { Nr = 0; }

private:
    std::vector<repform::Column> cols_;
};

// "Project-<naam>": the project's registrations of the period grouped by client (a change of the
// client key starts a group; the hours without client are "Project management"), with group and
// project totals in whole minutes shown as decimal hours.
class TFProjectLogRep : public repform::TFRepForm {
public:
    TFProjectLogRep();
    void Print(int ProjId, int Product, const QString& ProjNaam, const QDate& DateVan, const QDate& DateTot);
    void PrintText(int ProjId, int Product, const QString& ProjNaam, const QDate& DateVan, const QDate& DateTot);
    Outcome Prepare(int ProjId, int Product, const QString& ProjNaam, const QDate& DateVan, const QDate& DateTot, bool Text);
    static QString BuildQuery();
    // Minutes as "#,##0.00" hours.
    static QString Hours(qint64 Minutes);

    bool TextRep = false;
    int clId = -1;
    qint64 SubUren = 0;
    qint64 TotUren = 0;

protected:
    void ResetTotals() override;

private:
    std::vector<repform::Column> cols_;
    QString groupName_;
};

class TFPPTLayout : public ui::Form {
    Q_OBJECT
public:
    explicit TFPPTLayout(QWidget* parent = nullptr);

    // The items by their number in the chooser.
    enum Item { ProjectOverzicht = 1, TijdBudget = 2, Woonplaats = 3, Logboek = 4, LogboekTekst = 5, NogKoppelen = 6, ZonderTaken = 7 };

    void Overzichten(int Ident, const QString& ProjNaam);
    // What "Weergeven" starts for the chosen item.
    void PrintSelected();
    int ItemIndex() const;
    void SetItemIndex(int Item);
    bool HasItem(int Item) const;

    int ProjectId = 0;
    QString ProjNaam;
    QGroupBox* RGLayout;
    QButtonGroup* Items;
    QGroupBox* GbPeriode;
    TFrSelDates* FrSelDates1;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    void RGLayoutClick();
    QRadioButton* AddItem(const QString& Text, int Id);
};

TFPPTLayout& PPTLayout();
extern TFPPTLayout* FPPTLayout;
