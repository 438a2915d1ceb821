// TFrMedewerkers: the employees tab of the main window: the current and archived employees of
// the regions the user may see, sorted by first name, surname or team, and one employee at a
// time on the employee page (employee administration, right 8) with the tabs "Medewerker"
// (TFrMedw), "Ziekmelding", "Documenten" (the personal library 5), "Overleg" (right 9) and
// "Werkafspraken". Users without right 8 see the current
// list only, with the columns Team, Naam, eMail and Telefoon, and open the read-only card; their
// list reads no more than those columns and the card need, so what they may not see never
// reaches their workstation.
//
// The HR menu creates, archives, restores and deletes employees through TFrMedw; login data,
// the read-only card, the hours calendar and the employee's history are other subsystems' windows
// that the program sets here (EditLogin, BlockAccount, ShowCard, HoursCalendar, MedwHistorie); an
// item whose window is not set stays hidden. Other tabs of the employee page, such as the
// confidential log "Logboek" (right 10), are registered pages (RegisterPage). "Ziekte perc." is
// the percentage in force today in the contract history.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <functional>
#include <vector>

class TFrSearch;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QWidget;
class TFrBibliotheek;
class TFrMedw;
class TFrMedw_PG;
class TFrMedw_Werkafs;
class TFrMedw_Ziek;
namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TFrMedewerkers : public ui::Frame {
    Q_OBJECT
public:
    enum class TSortType { Voornaam, Achternaam, Team };

    explicit TFrMedewerkers(QWidget* parent = nullptr);

    // The employee page of the current row (right 8), else the read-only card.
    void OpenMedw();
    // Back to the list, the employee page's tab stopped.
    void BackToList();
    void LoadList(int LocateId = 0);
    // The list statement for this user: every column with right 8, else only what the grid and
    // the card show (and only current employees).
    static QString ListSql(bool Hr, TSortType Sort);
    void SetSortType(TSortType Sort);
    void ShowArchive(bool Archive);
    void FillRegios();
    void RegioChosen(int Index);
    // "Medewerker urenregistratie": the row's hours calendar, read-only.
    void ShowUrenReg();
    void Toevoegen();
    void NaarArchief();
    void Terugzetten();
    void Verwijderen();
    void LoginEdit();
    void LoginVerwijderen();
    // "Zend eMail naar medewerker": a new mail to the private address of "e-Mail:".
    void MailMedw();
    // "Exporteer eMail adressen": the list's addresses to a workbook.
    void ExportEmail();

    // Windows of other subsystems, set by the program.
    static inline std::function<void(int MwId)> HoursCalendar;
    // "Medewerker historie": the employee's history lines (the clients' history window).
    static inline std::function<void(int MwId)> MedwHistorie;
    static inline std::function<bool(db::Dataset& Q)> EditLogin;
    static inline std::function<void(db::Dataset& Q)> BlockAccount;
    static inline std::function<void(db::Dataset& Q)> ShowCard;
    // The leave card's budgets and registrations, internal work's assignments and registrations.
    static inline std::function<void(int MwId)> VerlofBudget;
    static inline std::function<void(int MwId)> VerlofKaart;
    static inline std::function<void(int MwId)> IntWerkBudget;
    static inline std::function<void(int MwId)> IntWerkKaart;
    // The training catalogues of the HR menu ("Diploma's/Certificaten beheren", "Medewerker
    // registraties beheren", "Medewerker expertises beheren"); an item whose window is not set
    // stays hidden.
    static inline std::function<void()> DiplomasBeheren;
    static inline std::function<void()> RegistratiesBeheren;
    static inline std::function<void()> ExpertisesBeheren;
    // The claim windows over all employees ("KM-declaraties", "Onkosten declaraties"), shown
    // while claims are in use (InUseDecl) to users with right 60.
    static inline std::function<void()> KmDeclaraties;
    static inline std::function<void()> OnkostenDeclaraties;
    static inline std::function<bool()> InUseDecl;
    // The report choosers ("Medewerkers overzichten", "HR overzichten" with the row's Ident;
    // "Eigen medewerker overzichten" with the logged-in user's, right 48); unset stays hidden.
    static inline std::function<void(int MwId)> MedwOverzichten;
    static inline std::function<void(int MwId)> HROverzichten;
    static inline std::function<void(int MwId)> EigenOverzichten;
    // The employee incident statistics (with the list's period as the suggestion) and the search
    // by expertise profile, offered in MenuMw; unset stays hidden.
    static inline std::function<void(const QDate& Van, const QDate& Tot)> MIMStatistiek;
    static inline std::function<void()> ZoekExpertiseProfiel;
    // "Archief overzicht" of the archive's menu: the list of the former employees; unset stays hidden.
    static inline std::function<void()> ArchiefOverzicht;

    // A tab of the employee page that another subsystem hosts: made once on its page when the
    // list is initialised, started with the employee's Ident when entered, stopped when left.
    struct MedwPart {
        QWidget* widget = nullptr;
        std::function<void(int MedwId)> start;
        std::function<void()> stop;
    };
    struct MedwPage {
        QString name;     // the tab's object name
        QString caption;
        // Its place among the tabs: "Medewerker" 0, "Declaraties" 10, "Ziekmelding" 20,
        // "Documenten" 30, "Opleidingen" 40, "Overleg" 50, "Werkafspraken" 60, "Logboek" 70.
        int position = 0;
        int right = 0;    // besides right 8 the page needs this right (0: none)
        std::function<MedwPart(QWidget* page)> make;
        // Besides the rights, whether the page is in use at all (unset: always).
        std::function<bool()> inUse{};
    };
    // Registered by the program before the list is initialised; a second registration of a name
    // replaces the first.
    static void RegisterPage(MedwPage page);
    static const std::vector<MedwPage>& Pages();
    // The hosted pages made by Init, in tab order.
    struct HostedPage {
        QWidget* tab = nullptr;
        MedwPart part;
    };
    std::vector<HostedPage> Hosted;

    bool Hr() const;
    int CurrentId() const;

    bool Started_ = false;
    TSortType SortType = TSortType::Team;
    QDate VanDate, TotDate;
    db::Query* QMedw;
    db::DataSource DS;
    QStackedWidget* pcMedewerkers;
    QWidget* TabMedewerkers;
    ui::TabPager* PCAllMedw;
    QWidget* TabHuidige;
    QWidget* TabArchief;
    QWidget* PRegio1;
    QWidget* PRegio2;
    QComboBox* cbRegios;
    QComboBox* cbRegios2;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    // The search bars of the current and the archive grid, opened by a click on a column title.
    TFrSearch* FrSearch1;
    TFrSearch* FrSearch2;
    QWidget* TabMedw;
    QPushButton* BMedewerkers;
    QLineEdit* ENaam;
    ui::TabPager* pcMedwTabs;
    QWidget* TabMedwGegevens;
    QWidget* TabBib;
    TFrMedw* FrMedw1;
    TFrBibliotheek* FrBibliotheek1;
    // Sickness reports, meetings (hidden without right 9) and work agreements.
    QWidget* TabZiek;
    QWidget* TabOverleg;
    QWidget* TabWerkAfs;
    TFrMedw_Ziek* FrMedw_Ziek1;
    TFrMedw_PG* FrMedw_PG1;
    TFrMedw_Werkafs* FrMedw_WerkAfs1;
    QMenu* MenuHR;       // the current list, right 8
    QMenu* MenuMw;       // the current list, without right 8
    QMenu* MenuArchief;  // the archive
    QAction* MIToevoegen;
    QAction* MIArchief;
    QAction* MIHistorie;
    QAction* MIUrenReg;
    QAction* MIVerlofBudget;
    QAction* MIVerlofKaart;
    QAction* MIIntWerk;
    QAction* MIIntWerkReg;
    QAction* MIDiplomas;
    QAction* MIRegistraties;
    QAction* MIExpertises;
    QAction* SepCatalogi;
    QAction* SepDecl;
    QAction* MIKMDecl;
    QAction* MIOnkostenDecl;
    QAction* MILogin;
    QAction* MILoginWeg;
    QAction* MIGegevens;
    QAction* MIMail;
    QAction* MIExport;
    QAction* SepOverzichten;
    QAction* MIMedwOverzichten;
    QAction* MIHROverzichten;
    QAction* MIEigenOverzichten;
    QAction* MIMIMStat;
    QAction* MIMIMStatHR;
    QAction* MIExpFilter;
    QAction* SepEigenMw;
    QAction* MIEigenMw;
    QAction* MIMailArchief;
    QAction* MIArchiefOverzicht;
    QAction* MITerug;
    QAction* MIVerwijder;
    QList<QMenu*> SortMenus;
    QList<QAction*> SortActions;  // per menu: voornaam, achternaam, team

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void AddHostedPages();
    void StartTab(QWidget* page);
    void StopTab(QWidget* page);
    QMenu* AddSortMenu(QMenu* menu, const QString& achternaam);
};
