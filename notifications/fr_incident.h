// TFrIncident: the one view of incidents: the list of incidents with, beside it, the notes and
// the documents of the selected one, and the pop-up menus of every action on them. It serves the
// incident tab of the client dossiers, the window for handling client incidents (TFMIC) and the
// employee-incident window (TFMIM: own incidents, all of them, those of others that concern the
// user).
//
// Who may do what is decided from the stored incident each time a menu opens and again when a
// command runs (another workstation may have completed or deleted it meanwhile): change and
// delete for the reporter of an open incident; complete for the MIC manager of the reporter's
// team or the MIM manager; notes for the managers and handlers of an open incident; documents
// added by the reporter, managers and handlers, and changed by the one who added them.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TFrSearch;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrIncident : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrIncident(QWidget* parent = nullptr);
    ~TFrIncident() override;

    void Init(int IncType, bool AllInc, bool OtherMIM, bool MICManAfh);
    void Start(int BetrokkenId);
    void Stop();
    // For use inside a window: no title, shadow or help button, the dialog background.
    void CleanPanel();

    void LoadIncidents(int LocateId = 0);
    void LoadNotes();
    void LoadDocs();
    void LoadMarks();
    void UpdateIncMenu();
    void UpdateNoteMenu();
    void UpdateDocMenu();

    // The rules, on the stored incident and the current user.
    bool MayChange() const;       // reporter of an open incident, not in the all-subjects window
    bool MayComplete() const;     // the MIC manager of the reporter's team / the MIM manager
    bool MayNote() const;         // open, and a manager or handler
    bool MayAddDocument() const;  // open, and the reporter, a manager or a handler
    bool MayChangeDocument() const;

    // The commands of the menus.
    void IncToevoegen();
    void IncWijzigen();
    void IncVerwijderen();
    void IncGereed();
    void IncOverzicht();
    void AantToevoegen();
    void AantWijzigen();
    void AantVerwijderen();
    void DocToevoegen();
    void DocWijzigen();
    void DocVerwijderen();
    void DocOpenen();
    void Prullenbak();
    void DropFiles(const QStringList& files);

    int CurrentIncident() const;
    int DocCount() const;

    // "Incident toevoegen" in the other-employees window: the subject. Unset: the employee picker.
    std::function<int()> PickSubject;
    // "Incident overzicht": the report of one incident. Unset: the incident report's preview.
    static inline std::function<void(int IncId)> PrintIncident;

    int IncType = 0;
    bool AllInc = false;
    bool OtherMIM = false;
    bool MICManAfh = false;
    int BetrokkenId = 0;
    bool DocWijzig = false;
    QString LastOpened;  // the local copy the last "Document openen" opened

    db::Query* QIncident;
    db::Query* QNotes;
    db::Query* QDocs;
    db::Query* QMarks;
    db::DataSource DSIncident;
    db::DataSource DSNotes;
    db::DataSource DSDocs;
    QWidget* PIncident;
    QLabel* LTitle;
    QPushButton* BHelp;
    TFrSearch* FrSearch1;
    ui::DBGrid* GIncident;
    ui::TabPager* PCPages;
    QWidget* TabAantekening;
    QWidget* TabDocumenten;
    ui::DBGrid* GNotes;
    ui::DBGrid* GDocs;
    QMenu* PopupInc;
    QMenu* PopupNotes;
    QMenu* PopupDocs;
    QAction* MIIncToevoegen;
    QAction* MIIncWijzigen;
    QAction* MIIncVerwijderen;
    QAction* MIIncGereed;
    QAction* MISepOverzicht;
    QAction* MIIncOverzicht;
    QAction* MIAantToevoegen;
    QAction* MIAantWijzigen;
    QAction* MIAantVerwijderen;
    QAction* MIDocToevoegen;
    QAction* MIDocWijzigen;
    QAction* MIDocVerwijderen;
    QAction* MIDocOpenen;
    QAction* MIPrullenbak;

private:
    struct Row {
        int ident = 0, type = 0, reporter = 0, subject = 0;
        bool open = false;
        int micManager = 0, micHandler = 0;
    };
    // The selected incident as stored now; ident 0 when none (or gone).
    Row Current() const;
    bool IsManager(const Row& r) const;
    int User() const;
};

// The window of client incidents to handle ("Melding incident cliënt").
class TFMIC : public ui::Form {
    Q_OBJECT
public:
    explicit TFMIC(QWidget* parent = nullptr);
    void ShowMIC(int ClientId);
    TFrIncident* FrIncident = nullptr;
    QWidget* PFrame;
    QPushButton* BSluiten;
    QPushButton* BHelp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Place(TFrIncident* frame);
};

// The employee-incident window ("Melding incident medewerker").
class TFMIM : public ui::Form {
    Q_OBJECT
public:
    explicit TFMIM(QWidget* parent = nullptr);
    // The employee incidents whose subject is MedwId (0: all of them, for the MIM manager).
    void ShowMIM(int MedwId);
    // The employee incidents that list MedwId, or have the user as subject or reporter.
    void ShowOtherMIM(int MedwId);
    TFrIncident* FrIncident = nullptr;
    QWidget* PFrame;
    QPushButton* BSluiten;
    QPushButton* BHelp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Open(int MedwId, bool other);
};

extern TFMIC* FMIC;
extern TFMIM* FMIM;
TFMIC& MIC();
TFMIM& MIM();
