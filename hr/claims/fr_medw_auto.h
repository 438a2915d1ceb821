// TFrMedw_Auto: the insurance records of the car an employee uses for work (medew_auto), newest
// first; the licence plate and the two descriptions are edited in place (Omschrijving holds the
// insurance, Verzekering the car). TFEditAuto asks a record's start date. The employee page's tab
// "Autoverzekering", read-only where the page is.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
}

class TFEditAuto : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditAuto(QWidget* parent = nullptr);

    // A new record of the employee starting today; removed again when not accepted.
    bool Insert(db::Dataset& Q, int MedewId);
    // The start date of Q's current record; the caller's reload saves it.
    bool Edit(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    QPushButton* BOK;
    QPushButton* BNOK;
};

class TFrMedw_Auto : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMedw_Auto(QWidget* parent = nullptr);

    void Init(bool ReadOnly);
    void Start(int MedwId);
    void Stop();

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();

    static constexpr int kReadOnlyColour = 16509653;  // BGR, light blue

    bool RO = false;
    int MedwId = 0;
    QString MwNaam;
    db::Query* QAuto;
    db::DataSource DS;
    QLabel* LCaption;
    QPushButton* BHelp;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QScrollArea* SBDetail;
    ui::DBEdit* EKenteken;
    ui::DBMemo* MOmschrijving;  // "Omschrijving verzekering:"
    ui::DBMemo* MVerzekering;   // "Omschrijving auto:"

private:
    void Load(int RecNo = 0, int LocateId = 0);
};

TFEditAuto& EditAuto();
