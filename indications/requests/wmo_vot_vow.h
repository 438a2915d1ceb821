// TFWMO_VOT_VOW: the window of one allocation request (VOT) or change request (VOW) with its
// product lines, and the application of a submitted request to the client's allocations.
//
// Tables verzoek and verzoektw. Applying a submitted request to indhistory and the deletion that
// undoes it (wmo_vot_vow_apply.cpp) are one transaction each; the undo removes only allocations
// never allocated (states 1, 2 and 8) and returns marked ones (5 and 6) to the state their dates
// give. The 315 and 317 are written by TFWMOVerzoekBericht (messaging/writer/wmo315_317.h).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
}  // namespace ui

// The values of one request line that the stacking check compares.
struct TVerzoekRegel {
    int Ident = 0;
    QString ProdCat;
    QString ProdCode;
    QDate BeginDate;
    QDate EndDate;
    bool OnlyBudget = false;
};

// A single long-lived modal window. The request row and its lines are written as the user works
// (line changes, commissioner picks); the rest of the row on acceptance. A cancelled edit is
// undone from the snapshot taken at opening.
class TFWMO_VOT_VOW : public ui::Form {
    Q_OBJECT
public:
    explicit TFWMO_VOT_VOW(QWidget* parent = nullptr);
    ~TFWMO_VOT_VOW() override;

    // Creates and opens a new allocation request; true when it was accepted or submitted.
    bool InsertVOT(int ClientId, int Product, int OpdrId);
    // Creates and opens a new change request; true when accepted or submitted.
    bool InsertVOW(int ClientId, int Product);
    // Opens the window on request vzId.
    void Edit(int vzId);
    // Deletes the request with its lines and undoes what its submission did to the allocations,
    // in one transaction. Always true, as callers expect; a failure is logged and told.
    bool Delete(int Verzoek, int vzId);

    // --- inside the window ---
    void OpenVerzoek(int vzId);
    void CloseVerzoek();
    void ShowVerzoek();
    void SaveVerzoek();
    void ArrangePanels();
    void OpenToewijzingen(int ClientId);
    void CopyToewijzingen();
    // OpdrId -1: any commissioner.
    bool HasOpenVerzoek(int ClientId, int OpdrId = -1);
    bool HasToewijzing(int ClientId, int OpdrId = -1);
    void AddVOTRegel();
    void AddVOWRegel();
    void SetRegelStatus();
    bool HasWijziging();
    bool CheckStapeling();
    void Indienen(bool InFile);
    void RestoreVerzoek();

    // The rules behind HasWijziging and CheckStapeling, on plain values.
    static bool HasWijziging(const QVector<int>& Statuses);
    static bool CheckStapeling(const QVector<TVerzoekRegel>& Regels);

    // --- applying a submitted request (the allocations of indhistory) ---
    // Applies the open request, just submitted under Referentie, in one transaction; false when
    // it was rolled back (logged and told).
    bool VerwerkVerzoek(const QString& Referentie);
    QString JournaalWijziging(const QString& Referentie);
    QString JournaalNieuw(const QString& Referentie, const QString& VerzoekRef);

    // Handlers.
    void BGenereerClick();
    void BHelpClick();
    void BSelectOpdr1Click();
    void BClearOpdr1Click();
    void BClearDateClick();
    void rbAangemaaktClick();
    void PopupMenu1Popup();
    void Toewijzingtoevoegen1Click();
    void Toewijzingwijzigen1Click();
    void Toewijzingverwijderen1Click();
    void Herstelwijzigingen1Click();

    // The message writer of a submission (315 or 317): the reference of the written message, or
    // "" when nothing was written. Set to the iWMO/iJW writer by default.
    using Writer = std::function<QString(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile)>;
    Writer GenereerVOT;
    Writer GenereerVOW;

    int Product = 0;
    int ClientId = 0;

    db::Query* QVerzoek;
    db::Query* QVerzoekTw;
    db::Query* QOldVerzoek;
    db::Query* QOldVerzoekTw;
    db::Query* QToewijzingen;
    db::DataSource DSVerzoek;
    db::DataSource DSVerzoekTw;
    db::DataSource DSToewijzingen;
    db::DataSource DSOpdr;

    QGroupBox* PHuidig;
    ui::DBGrid* DBGrid2;
    QGroupBox* PGewijzigd;
    ui::DBGrid* DBGrid1;
    QGroupBox* PVOT;
    ui::DBLookupComboBox* cbOpdr;
    QToolButton* BSelectOpdr1;
    QToolButton* BClearOpdr1;
    QComboBox* rgJeugd;
    QGroupBox* PVOW;
    QComboBox* cbReden;
    ui::DBDateEdit* EGesprek;
    QToolButton* BClearDate;
    QCheckBox* cbHer;
    QCheckBox* cbIndPlus;
    QCheckBox* cbIndMin;
    QCheckBox* cbUrenPlus;
    QCheckBox* cbUrenMin;
    QCheckBox* cbEind;
    ui::DBMemo* MOnderbouwing;
    QRadioButton* rbAangemaakt;
    QRadioButton* rbAkkoord;
    QRadioButton* rbIngediend;
    QLabel* LBusy;
    QPushButton* BGenereer;
    QPushButton* BOK;
    QPushButton* BNOK;
    QToolButton* BHelp;
    QMenu* PopupMenu1;
    QAction* Toewijzingtoevoegen1;
    QAction* Toewijzingwijzigen1;
    QAction* Toewijzingverwijderen1;
    QAction* N1;
    QAction* Herstelwijzigingen1;

protected:
    bool CanAccept() override;

private:
    int Verzoek() const;
    int Status() const;
    int Ident() const;
    void OpenLines(db::Query& Q, int vzId);
    void ReopenLines(int keepIdent);
    QString ClientName(int id);
    bool Writable() const;

    bool opening_ = false;
};

extern TFWMO_VOT_VOW* FWMO_VOT_VOW;
