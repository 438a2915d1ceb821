// TFrWMODeclaraties: the declarations tab of the main window, a pager with the current
// declarations and the history, each page one TFrWMO.
// TFrWMO: one declaration list with its lines, documents and remark, and every action on them.
//
// TFrWMODeclaraties is registered in startup/main_window_tabs.cpp and is the GoToDecl navigation
// target; the history page shows a chosen year. A frame lists the headers (region filter, status
// colours, total of the error-free lines) and, as details of the current header, its lines, its
// documents (area 9, dropped files stored through TFEditDoc::InsertDocs) and its remark
// (spell-checked, stored when the declaration changes or the box is left), with counters and
// badges. The header viewer TFEditWMO and the line editor TFEditDeclReg (edit_wmo.h) are single
// instances of the program block. "WMO/JW declaratie overzichten" opens the report chooser. While a
// send or fetch runs the frame refuses its other actions and pumps no user input. The log on
// wmo.Log is CR-only, newest entry first.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TFrSearch;
class TFWMODeclVecozo;
struct TBericht;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrWMO : public ui::Frame {
    Q_OBJECT
public:
    // History: the history list (year picker, the history line menu) instead of the current one.
    explicit TFrWMO(bool History, QWidget* parent = nullptr);
    ~TFrWMO() override;

    // The main window's navigation to a client's registration (client, line, service).
    std::function<void(int ClientId, int RegId, int Product)> NavToLog;

    // Positions on declaration WMOId and its line RegId, selecting the declaration's year.
    void GotoDecl(int WMOId, int RegId);

    // --- lists ---
    // The declaration list's statement for the frame's region (and year); values in Params.
    QString DeclSql(db::Params& Params) const;
    void Reload();
    void RefreshCounters(bool WithTotal);
    void RefreshDocs();
    // The selected declarations (their Idents), or the current one.
    QList<int> SelectedDecls() const;

    // --- the actions of the menus ---
    void GenereerClientClick();
    void GenereerOpdrClick();
    void GenereerAllClick();
    void DeleteDeclClick();
    void RegioClick();
    void GegevensClick();
    void BerichtVertonenClick();
    void MakeFactClick();
    void DelFactClick();
    void HistorieClick();
    void OverzichtenClick();

    // --- the exchange with VECOZO (fr_wmo_vecozo.cpp) ---
    void VerzendClick();
    void FetchClick();
    void BerichtAanmakenClick();
    void RetourInlezenClick();
    // Sets the status by hand on the selected declarations.
    void SetStatusClick(int Status);
    // The maintenance window's path: an answer read from a file, applied as a fetched one.
    void VerwerkTestDeclRetour(const TBericht& RetourBericht, const QString& Bericht);
    // True while a send or fetch runs: every other action of the frame is refused.
    bool Busy() const;

    void RegelToevoegenClick();
    void RegelWijzigenClick();
    void RegelVerwijderenClick();
    void AfkeurClick();
    // Error 0 approves, 1 rejects the current line.
    void SetErrorClick(int Error);
    void CreditClick();
    void RegDeclRepClick();
    void NavigeerClick();

    void DocToevoegenClick();
    void DocGegevensClick();
    void DocVerwijderenClick();
    void DocOpenClick();
    void DocBerichtClick();
    void PrullenbakClick();
    void StoreDroppedFiles(const QStringList& Files);

    // Stores the remark of the current declaration when it changed; false when refused.
    bool SaveRemark();

    void UpdateDeclMenu();
    void UpdateRegMenu();
    void UpdateDocMenu();

    static QString DeleteDeclQuestion(const QString& Naam, int Ident);
    static QString NoInvoiceQuestion(const QString& Naam, int Ident);

    static inline const QString kNoIndication = QStringLiteral("Geen bijbehorende beschikking gevonden.");
    static inline const QString kNotChanged = QStringLiteral("De declaratie is niet gewijzigd; er is niets veranderd.");
    static inline const QString kNotDeleted = QStringLiteral("De declaratie is niet verwijderd; er is niets veranderd.");
    static inline const QString kFactNotMade = QStringLiteral("De factuur van declaratie %1 is niet aangemaakt.");
    static inline const QString kDelFactQuestion = QStringLiteral("Geselecteerde declaraties-facturen verwijderen?");
    static inline const QString kRemarkNotSaved = QStringLiteral("De opmerking is niet opgeslagen.");
    // %1 the remark as stored now, %2 the text typed here.
    static inline const QString kRemarkChanged = QStringLiteral(
        "De opmerking is intussen op een andere werkplek gewijzigd en is niet opgeslagen.\n\nNu opgeslagen:\n%1\n\n"
        "Jouw tekst:\n%2");
    // %1 the text typed here.
    static inline const QString kRemarkDeclGone = QStringLiteral(
        "De declaratie is intussen op een andere werkplek verwijderd; de opmerking is niet opgeslagen.\n\nJouw tekst:\n%1");

    bool History;
    int SelectedYear;
    bool TotalFlag = false;

    db::Query* QWMO;
    db::Query* QReg;
    db::Query* QDocs;
    db::Query* QInd;
    db::DataSource DSWMO;
    db::DataSource DSReg;
    db::DataSource DSDocs;

    QLabel* PCaption;
    QToolButton* BHelp;
    QWidget* PFilter;
    QWidget* PRegio;
    QComboBox* cbRegio;
    QWidget* PYear;
    QComboBox* cbYear;
    QWidget* PFetch;
    QPushButton* BFetch;
    QLabel* WaitSymbol;
    QLabel* LFetch;
    TFrSearch* FrSearch1;
    ui::DBGrid* GridWMO;
    ui::TabPager* PCRight;
    QWidget* TabRegels;
    QWidget* TabDocs;
    QWidget* TabOpm;
    ui::DBGrid* GridReg;
    ui::DBGrid* GridDocs;
    QPlainTextEdit* MOpmerking;
    QLabel* LAantalDecl;
    QLabel* LAantalRegels;
    QLabel* LTotaal;

    QMenu* PopupWMO;
    QAction* ActGenClient;
    QAction* ActGenOpdr;
    QAction* ActGenAll;
    QAction* ActDelete;
    QAction* ActRegio;
    QAction* ActVersturen;
    QAction* ActGegevens;
    QMenu* MenuHandmatig;
    QAction* ActHandmatig;
    QAction* ActBerichtAanmaken;
    QAction* ActRetourInlezen;
    QAction* ActBerichtVertonen;
    QActionGroup* StatusGroup;
    QList<QAction*> ActStatus;
    QAction* ActMakeFact;
    QAction* ActDelFact;
    QAction* ActNaarHistorie;
    QAction* ActUitHistorie;
    QAction* ActOverzichten;

    QMenu* PopupReg;
    QAction* ActRegToevoegen;
    QAction* ActRegWijzigen;
    QAction* ActRegVerwijderen;
    QAction* ActAfkeur;
    QAction* ActGoed;
    QAction* ActFout;
    QAction* ActCredit;
    QAction* ActRegDeclRep;
    QAction* ActNavigeer;

    QMenu* PopupDocs;
    QAction* ActDocToevoegen;
    QAction* ActDocGegevens;
    QAction* ActDocVerwijderen;
    QAction* ActDocOpenen;
    QAction* ActDocBericht;
    QAction* ActPrullenbak;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void FillRegios();
    void OpenDetails();
    void ShowRemark();
    void UpdateBadges();
    void ReloadAt(int WMOId);
    // The declaration list positioned on WMOId (and its lines on RegId, when found).
    void Locate(int WMOId, int RegId = 0);
    int CurrentDecl() const;
    QString CurrentNaam() const;
    void ChangeDecl();
    void Fail(const char* method, const QString& what);

    void SetBusy(bool on);
    void RefreshAfterExchange(int WMOId);

    TFWMODeclVecozo* vecozo_;
    bool busy_ = false;
    QHash<int, QString> savedRemarks_;
    int remarkId_ = 0;
    QString remarkText_;
    bool loading_ = false;
};

class TFrWMODeclaraties : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrWMODeclaraties(QWidget* parent = nullptr);

    // The navigation target of the main window.
    void GoToDecl(int WMOId, int RegId, bool Hist);
    void SetNavToLog(std::function<void(int ClientId, int RegId, int Product)> nav);

    ui::TabPager* PageControl;
    QWidget* TabCurrent;
    QWidget* TabHistory;
    TFrWMO* FrCurrent;
    TFrWMO* FrHistory;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    TFrWMO* ActiveFrame() const;
    bool started_ = false;
    bool navigating_ = false;
};
