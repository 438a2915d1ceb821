// TFrWMOLogging: the hours tab of the OZL and OMD dossiers: the client's weekly registrations
// with their declaration state and documents, and for the chosen indication the weekly budget
// use, two gauges and the timeline.
//
// Page "Urenregistratie" of TFrDienst in the OZL and OMD dossiers; reaches
// TFEditLogWMO/TFEditLogOMD (made on first use). The client's weeklogboek rows (another employee's
// confidential text is blanked in the list query itself without right 13, so neither the memo nor
// the search bar can show it), the hours still to declare (right 15), blocking and allowing a
// registration (right 22; written only over the state the list showed), the registration's
// documents, and for the current indication the week table, the bundle and average gauges
// (ui::ArcGauge) and the timeline; the arithmetic is ozl_uren_budget.h (ozluren::).
#pragma once

#include "hours/ozl_uren_budget.h"
#include "platform/db/datasource.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QSplitter;
class TFrSearch;
namespace db {
class MemTable;
class Query;
}  // namespace db
namespace ui {
class ArcGauge;
class DBGrid;
class TabPager;
class Timeline;
}  // namespace ui

class TFrWMOLogging : public QWidget {
    Q_OBJECT
public:
    explicit TFrWMOLogging(QWidget* parent = nullptr);
    ~TFrWMOLogging() override;

    // Product 0 (OZL) or 6 (OMD), and the source and detail of the documents stored here.
    void Init(int Product, int DocSource, int DocDetail);
    void Start(int ClientId);
    void Stop();
    // Re-reads the registrations when they changed elsewhere.
    void Refresh();
    // Shows the content at the registration of declaration line DeclId.
    void GotoLogReg(int ClientId, int DeclId);

    virtual bool OpenClient(int ClientId);
    // The registrations list (ForDeclaration false) or its declaration variant.
    virtual bool OpenLog(db::Query& Query, int ClientId, bool ForDeclaration);
    virtual void CalcBudgetInzet();
    virtual void ShowBundel(double Used);
    void ShowTimeLine(const QDate& BeginDate, const QDate& EndDate, double Total, double Used);
    void CalcToDeclare();
    virtual void CheckRegistratie();

    // The menu items, as the user chooses them.
    virtual void RegistratieToevoegen();
    virtual void RegistratieWijzigen();
    virtual void RegistratieVerwijderen();
    void NavigeerNaarDeclaratie();
    void DeclaratieBlokkeren();
    virtual void UrenOverzicht(bool LogText);
    void RapportageWijzigen();
    void DocToevoegen();
    void DocGegevens();
    void DocVerwijderen();
    void DocOpenen();
    void DocMailen();
    void DocOndertekenen();
    void DocSignToWord();
    void DocSignPrint();
    void DocPrullenbak();
    virtual void FilesDropped(const QStringList& Files);

    // A fixed today for the tests; an invalid date returns to the clock.
    static void SetToday(const QDate& Today);
    static QDate Today();

    int Product = 0;
    int Source = 0;
    int Detail = 0;
    int DefaultCat = 0;
    // What the logboek tab sets apart: its table, the documents' master type and area, the
    // project of the mail recipients, and the names of its help page and log lines.
    QString LogTable = QStringLiteral("weeklogboek");
    int DocMasterType = 1;
    int Area = 0;
    int SourceId = 0;
    QString HelpPage = QStringLiteral("Algemene_functies/Urenregistratie_(WMO-Jeugdzorg)");
    QString LogName = QStringLiteral("TFrWMOLogging");
    QString DBase;
    int ClientId = 0;
    bool Started = false;
    bool ReadOnly = true;
    QDateTime VanDate, TotDate;
    int BudgetHeight = 0;
    // The figures last computed, for what the boxes show.
    double TotBudget = 0, TotInzet = 0, ToDeclare = 0;

    db::Query* QProd;
    db::Query* QLog;
    db::Query* QLog2;
    db::Query* QInd;
    db::Query* QInzet;
    db::Query* QDoc;
    db::Query* QDocAvail;
    db::Query* QCount;
    db::MemTable* TBudgetInzet;
    db::DataSource DSLog, DSInd, DSDoc, DSBudget;

    QWidget* PContent;
    QSplitter* Splitter;
    QLabel* LCaption;
    QToolButton* BSearch;
    QToolButton* BHelp;
    QToolButton* BSize;
    TFrSearch* FrSearch1;
    ui::DBGrid* GridLog;
    QWidget* PToDeclare;
    QLabel* LToDeclare;
    QLabel* EToDeclare;
    ui::TabPager* pcLog;
    QWidget* TabRapportage;
    QWidget* TabDocumenten;
    QPlainTextEdit* MRapportage;
    ui::DBGrid* GridDoc;
    QLabel* LVertrouwelijk;
    QWidget* PBudget;
    ui::DBGrid* GridInd;
    ui::DBGrid* GridBudget;
    QLabel* ETotBudget;
    QLabel* ETotInzet;
    QLabel* ETotDelta;
    QWidget* PGauges;
    QLabel* LBundel;
    ui::ArcGauge* GaugeBundel;
    ui::ArcGauge* GaugeGem;
    QLabel* LEenheid;
    QLabel* LEenheidWeek;
    QLabel* EBudget;
    QLabel* LInzet;
    QLabel* EInzet;
    QLabel* EVerschil;
    QLabel* EGemBudget;
    QLabel* EGemInzet;
    QLabel* EGemVerschil;
    QWidget* PTimeLine;
    ui::Timeline* TimeLine;
    QLabel* LTimeLine;
    QLabel* LRegistraties;
    QLabel* LUrenFig;
    QLabel* LDagenFig;

    QMenu* PopupLog;
    QAction* ActToevoegen;
    QAction* ActWijzigen;
    QAction* ActVerwijderen;
    QAction* ActNavSep;
    QAction* ActNavigeer;
    QAction* ActBlokkeren;
    QAction* ActOverzicht;
    QAction* ActOverzichtZonder;
    QMenu* PopupInd;
    QAction* ActDeclOverzicht;
    QAction* ActRegDeclOverzicht;
    QMenu* PopupDoc;
    QAction* ActDocToevoegen;
    QAction* ActDocGegevens;
    QAction* ActDocVerwijderen;
    QAction* ActDocOpenen;
    QAction* ActDocMailen;
    QAction* ActDocOndertekenen;
    QAction* ActDocSignToWord;
    QAction* ActDocSignPrint;
    QAction* ActDocPrullenbak;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool HasLog() const;
    int LogId() const;
    void ReReadLog(int LocateId);
    void AfterChange(int LocateId);
    void RefreshDocs();
    void ShowLogText();
    virtual void LogMenuShow();
    // The registrations counted on the timeline.
    virtual int RegistrationCount();
    // The hours of the declaration list's current row that count as still to declare.
    virtual double DeclHours(db::Query& Q);
    void Guard(const char* Where, const std::function<void()>& Run);
    void SetGaugesVisible(bool visible);
    // The week table from Weeks, with TotBudget and TotInzet; the totals under it.
    void FillBudgetTable(const QList<ozluren::TWeek>& Weeks);
    void ShowTotals(bool PartDays);
    // The gauges, the boxes and the timeline of a total T against Used from B to E.
    void ShowGauges(double T, double Used, const QDate& B, const QDate& E, bool PartDays, bool VerschilColour);

private:
    void DocMenuShow();
    bool PartDays() const;
};
