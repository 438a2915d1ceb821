// TFrVecozoBerichten: the outbox and the inbox of the VECOZO exchange, with their list actions,
// manual status changes, message files and the sending of queued messages.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QString>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TFrSearch;
struct TBericht;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrVecozoBerichten : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrVecozoBerichten(QWidget* parent = nullptr);

    // The texts of a status (0-6): what the grid shows and what a manual change writes in the log.
    static QString OutListText(int Status);
    static QString OutLogText(int Status);
    static QString InText(int Status);
    // The background of the "Status" cell; invalid for the grid's own colour.
    static QColor StatusColour(bool Outbox, int Status);

    // Queues one outbox row (status 0); true when it was inserted. Uses no state of the frame.
    static bool SetBericht(const QString& PayLoad, const QString& BerichtType, const QString& Naam, int ClientId,
                           int IndId, int OpdrId);

    // Submits the current row of Q; true when it was submitted or had been before.
    bool VerzendBericht(db::Query& Q);
    // "Bericht(en) versturen naar Vecozo": false when refused because a send already runs.
    bool BerichtenversturennaarVecozo1Click();
    bool Busy() const { return busy_; }

    void Vernieuwen1Click();
    void OpenOutList();
    void OpenInList();
    void RefreshOut();
    void RefreshIn();
    void SetLabel();

    // The list actions, on the outbox (Outbox true) or the inbox.
    void BerichtgegevensBekijken(bool Outbox);
    void BerichtenVerwijderen(bool Outbox);
    // "Bericht inlezen in orvat": InlezenToewijzing for each selected inbox row.
    bool BerichtInlezenClick();
    void SetStatus(bool Outbox, int Status);
    void NavigeerNaarDossier(bool Outbox);
    // "Berichtbestand(en) aanmaken": one file per row in the folder the user picks.
    void BerichtbestandAanmaken1Click() { BerichtbestandAanmaken(true); }
    void Berichtbestandaanmaken2Click() { BerichtbestandAanmaken(false); }
    void BerichtbestandAanmaken(bool Outbox);
    // The file a row's name is written to in Folder ("" when the name gives none).
    static QString MessageFileName(const QString& Folder, const QString& Naam);
    // Whether an inbox row of this type is an allocation the reader takes ("WMO301", "JW301").
    static bool IsToewijzing(const QString& BerichtType);
    void BHelpClick();

    // ---- Fetching and processing received messages (fr_vecozo_verwerk.cpp) ----
    // "Vecozo berichten ophalen": lists, downloads and processes the new messages of the
    // enabled families. False when refused because a fetch or send already runs.
    bool BOntvangenClick();
    // Hands each listed message to its processing; the number handed over.
    int ProcessFetchedMessages(const QList<TBericht>& List);
    // The processing of one received message with its payload ("" after a failed download).
    // Each confirms the receipt to VECOZO only once the message has been dealt with.
    // What a message causes is stored in one transaction, remembered by its trace id (a second
    // delivery is only confirmed), and confirmed after the commit; false when it could not be
    // stored (the user told which one): it stays at VECOZO for the next fetch.
    bool VerwerkAfkeur(db::Query& Q, const TBericht& Bericht, const QString& Payload);
    bool VerwerkRetour(db::Query& Q, const TBericht& Bericht, const QString& Payload);
    bool VerwerkToewijzing(db::Query& Q, const TBericht& Bericht, const QString& Payload);
    bool VerwerkAntwoord(db::Query& Q, const TBericht& Bericht, const QString& Payload);
    // Reads the current inbox row's allocation in and submits its 302 at once; false when
    // refused or not applied. Exceptions reach the caller.
    bool InlezenToewijzing();
    // Files a retour message in the dossier of what the answered outbox row (SentType, IndId,
    // ClientId) was about; the client, 0 when there is nothing to file it under, -1 when storing
    // the document failed.
    int ArchiveerRetour(const TBericht& Bericht, const QString& Payload, const QString& SentType, int IndId,
                        int ClientId);
    // A message read from disk through the processing as if fetched (confirmation included).
    void VerwerkTestAfkeur(const TBericht& Bericht, const QString& Payload);
    void VerwerkTestRetour(const TBericht& Bericht, const QString& Payload);
    void VerwerkTestToewijzing(const TBericht& Bericht, const QString& Payload);
    void VerwerkTestAntwoord(const TBericht& Bericht, const QString& Payload);

    // Sets the marks and visibility of a pop-up menu's items for the current row.
    void PrepareOutMenu();
    void PrepareInMenu();

    // The folder picker of the file export; tests replace it.
    std::function<QString()> ChooseFolder;
    // Opens a client's dossier on a service (the main window's); tests replace it.
    std::function<void(int ClientId, int Product)> NavToDossier;

    QLabel* LOntvangen;
    QLabel* WaitSymbol;
    QPushButton* BOntvangen;
    QToolButton* BHelp;
    ui::TabPager* PageControl;
    QWidget* TSVerzenden;
    QWidget* TSOntvangen;
    TFrSearch* FrSearchOut;
    TFrSearch* FrSearchIn;
    ui::DBGrid* OutGrid;
    ui::DBGrid* InGrid;
    db::Query* QOut;
    db::Query* QIn;
    db::DataSource DSOut;
    db::DataSource DSIn;

    QMenu* PopupOut;
    QAction* BerichtenversturennaarVecozo1;
    QAction* Berichtgegevensbekijken1;
    QAction* Berichtverwijderen1;
    QMenu* HandmatigeActies1;
    QAction* Berichtbestandaanmaken1;
    std::array<QAction*, 7> OutStatusItems{};  // by status value
    QAction* Navigeer1;
    QAction* Vernieuwen1;

    QMenu* PopupIn;
    QAction* Berichtgegevensbekijken2;
    QAction* BerichtInlezen2;  // "Bericht inlezen in orvat": received allocations (301)
    QAction* Berichtverwijderen2;
    QMenu* HandmatigeActies2;
    QAction* Berichtbestandaanmaken2;
    QAction* InOntvangen;  // status 0
    QAction* InGereed;     // status 2
    QAction* Navigeer2;
    QAction* Vernieuwen2;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;

private:
    db::Query& Q(bool Outbox) const { return Outbox ? *QOut : *QIn; }
    ui::DBGrid& Grid(bool Outbox) const { return Outbox ? *OutGrid : *InGrid; }
    // The keys the list actions work on: the selection when it holds more than one row, else the
    // current row.
    QList<int> Selection(bool Outbox) const;
    void ClearSelection(bool Outbox);
    void SetBadge(bool Outbox);
    // While a send runs the list actions are off: a second run inside the first would reload
    // the list under the first one's selection.
    void SetBusy(bool on);
    void ShowWait(bool on);
    // The lists reopened when the window was closed while messages were processed.
    void EnsureLists();
    // Submits again, under their ids, the answers (302, 320) whose outcome was not known; a 302
    // taken now is recorded on its inbox row.
    void VerstuurOpenAntwoorden();

    bool busy_ = false;
    bool certAvailable_ = false;
    int notStored_ = 0;  // messages of the running fetch that could not be stored
};
