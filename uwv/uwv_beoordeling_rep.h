// TFUWVJobBeoordeling: "UWV jobcoaching beoordelingen", the list of generated assessment
// statistics reports; TFUWVJobBeoordelingRep: the printed report of one of them.
//
// Opened by the UWV jobcoaching list's "Beoordelingsrapporten". Generate, edit and delete are
// TFEditUWVJob_Rapport; the print TFUWVJobBeoordelingRep gives shares per answer, grade histograms,
// CR-separated lists and explanations, the page header on every page of the CSV export.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

#include <memory>

class QAction;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace report {
class Report;
}
namespace ui {
class DBGrid;
}

class TFUWVJobBeoordeling : public ui::Form {
    Q_OBJECT
public:
    explicit TFUWVJobBeoordeling(QWidget* parent = nullptr);
    ~TFUWVJobBeoordeling() override;

    // Shows every report, newest first, modally; the query is closed again afterwards.
    void Start();
    void OpenList(int LocateId = 0);
    void Beoordelinggenereren1Click();
    void Beoordelingconclusieenactiesaanpassen1Click();
    void Beoordelingverwijzeren1Click();
    void Beoordelingoverzicht1Click();
    void Beoordelingoverzicht2Click();
    void BHelpClick();
    void BOKClick();
    void MenuPopup();

    db::Query* QRep;
    db::DataSource DSRep;
    ui::DBGrid* RepGrid;
    QMenu* PopupMenu;
    QAction* Beoordelinggenereren1;
    QAction* Beoordelingconclusieenactiesaanpassen1;
    QAction* Beoordelingverwijzeren1;
    QAction* Beoordelingoverzicht1;
    QAction* Beoordelingoverzicht2;
    QPushButton* BHelp;
    QPushButton* BOK;

private:
    void PrintSelected(bool Toelichting);
};

// Made for one Print and freed by its caller.
class TFUWVJobBeoordelingRep {
public:
    TFUWVJobBeoordelingRep();
    ~TFUWVJobBeoordelingRep();

    // Builds the report of the row and shows its preview; an error ends it without a preview.
    void Print(int RapportId, bool Toelichting);
    // The report of the row as it prints, without preview; false when the row is not there.
    bool Build(int RapportId, bool Toelichting);
    report::Report& QuickRep() { return *report_; }

    // c out of n as "75,0 %"; "0,0%" when n is 0.
    static QString Percentage(int c, int n);

    int RapportId = 0;
    bool Toelichting = false;
    int WNAantal = 0;
    int WGAantal = 0;
    db::Query* QRep;

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> q_;
};

extern TFUWVJobBeoordeling* FUWVJobBeoordeling;
TFUWVJobBeoordeling& UWVJobBeoordeling();
