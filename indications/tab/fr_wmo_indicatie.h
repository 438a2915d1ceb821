// TFrWMOIndicatie: the indications page of the OZL and OMD dossiers: the client's status in the
// service, the indication status with its requests, the indications, requests and documents.
//
// Statuses, re-indication, raise and lower, the indications list with start and stop of care and
// the indication editor, the requests sub-page (TFrVerzoek) and the indication documents; the
// dossier members host it (clients/dossier/fr_dienst.h). A bandwidth indication (UrenBB 1) opens in
// the read-only view TFEditBBInd.
#pragma once

#include "indications/tab/ind_common.h"
#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;
class TFrVerzoek;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

// One frame per dossier container: Init(Product) once, Start(ClientId, clName) when the page is
// entered, Stop when it is left. The client's service row stays in edit state from Start to Stop;
// the chosen status reaches it at Stop (and before each request; "Actief" at once).
class TFrWMOIndicatie : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrWMOIndicatie(QWidget* parent = nullptr);
    ~TFrWMOIndicatie() override;

    void Init(int Product);
    void Start(int ClientId, const QString& clName);
    // False when the server refused the status: the page stays open with the change.
    bool Stop();

    void OpenData(int ClientId);
    void OpenIndicaties();
    void OpenDocumenten();
    void ShowStatus();
    void StoreStatus();
    void CloseData();
    void ShowHerindicatie();

    // The status buttons: 5 Wachtlijst, 0 Intake, 1 In aanvraag, 3 Actief, 2 Afgewezen.
    void StatusClick(int n);
    void LInactiefClick();
    // The re-indication (1), raise (2) and lower (3) requests.
    void IndRequest(int kind);
    void ToewijzingJournaalClick();
    void StartberichtClick();
    void StopberichtClick();
    void DeclOverzichtClick();
    void RegDeclOverzichtClick();
    // The reports behind these two: the declared lines of an indication and the registrations
    // against the declarations of the indications shown; set by the declarations at start.
    static inline std::function<void(int IndId)> PrintDeclOverview;
    static inline std::function<void(db::Dataset& QInd)> PrintRegDeclOverview;
    void IndToevoegenClick();
    void IndWijzigenClick();
    void IndGridDblClick();
    void IndVerwijderenClick();
    void PopupMenuPopup();
    void DocToevoegenClick();
    void DropFiles(const QStringList& Files);
    void DocWijzigenClick();
    void DocVerwijderenClick();
    void DocOpenenClick();
    void PrullenbakClick();

    int Product = 0;
    int DocDetail = 0;
    int ClientId = 0;
    QString clName;
    bool InitStatus = false;
    indtab::PendingStatus pendingStatus;

    db::Query* QProd;
    db::Query* QInd;
    db::Query* QDoc;
    db::DataSource DSInd;
    db::DataSource DSDoc;

    QWidget* PStatus;
    QGroupBox* gbStatus;
    QRadioButton* cbIntake;
    QRadioButton* cbInAanvraag;
    QRadioButton* cbAfgewezen;
    QRadioButton* cbActief;
    QRadioButton* cbWachtlijst;
    QWidget* PInactief;
    QRadioButton* cbInactief;
    QLabel* LInactief;
    QPushButton* BInfo;
    QPushButton* BHelp;
    QGroupBox* gbHerindicatie;
    QPushButton* BHer1;
    QPushButton* BHerHoog1;
    QPushButton* BHerLaag1;

    ui::TabPager* PcIndicatie1;
    QWidget* TSIndicaties;
    QWidget* TSVerzoeken;
    QWidget* TSDocumenten;
    ui::DBGrid* IndGrid;
    ui::DBGrid* DocGrid;
    TFrVerzoek* FrVerzoek1;

    QMenu* PopupMenu;
    QAction* ToewijzingJournaal1;
    QAction* Startbericht1;
    QAction* Stopbericht1;
    QAction* SepStartStop;
    QAction* DeclOverzicht1;
    QAction* RegDeclOverzicht1;
    QMenu* HandmatigeActies;
    QAction* HandmatigeActies1;
    QAction* IndToevoegen1;
    QAction* IndWijzigen1;
    QAction* IndVerwijderen1;
    QMenu* PopupMenuDoc;
    QAction* DocToevoegen1;
    QAction* DocWijzigen1;
    QAction* DocVerwijderen1;
    QAction* DocOpenen1;
    QAction* Prullenbak1;

    // The font colour of an indication row by its period and allocation status.
    static QColor RowColour(const QDate& Begin, const QDate& End, int twStatus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* StatusButton(int n) const;
    void Refresh();
};
