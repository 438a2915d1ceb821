// TFrBibliotheek: one document library: its sections as tabs, the subjects of the current
// section and their documents, with every action the user's library right and section level allow.
//
// Sections as tabs, subjects and documents under the library right and the section levels of
// bib_recht; drops refused in a read-only frame; exports under a safe base name kept inside the
// chosen folder; a subject's documents deleted for good through the document service. Its overview
// report is TFBibRep, the template picker TFSelectForm. The main window's four library tabs host
// the frame.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabBar;
class QWidget;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrBibliotheek : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrBibliotheek(QWidget* parent = nullptr);
    ~TFrBibliotheek() override;

    // Once, after creating the frame. ReadOnly: no menus, no opening by double-click, no
    // dragging and no dropping of files.
    void Init(int BibId, int Source, int Master, bool ReadOnly, int FormType);
    using ui::Frame::Init;
    void Start(int MasterId, const QString& SubTitel);
    // Filter: an extra SQL condition on the documents, written by the caller's code.
    void StartAndFilter(const QString& Filter, int MasterId, const QString& SubTitel);
    void Stop();
    int GetSelectedDocId() const { return SelectedId; }

    // The library's right (36, 49, 37, 34 for libraries 1 to 4; none for library 5).
    static int LibraryRight(int BibId);
    // The library tab test of the main window: the right, or a section level in the library.
    static bool ShowLibrary(int BibId);

    // --- loading ---
    void LoadSecties();
    void LoadCats();
    void LoadDocs();
    void SetMenus();
    void TabChanged(int index);
    int CurrentSectie() const;
    int CurrentCat() const;  // 0 for the all-subjects row and without rows
    bool AllCatsRow() const;

    // --- rights ---
    bool HasLibRight() const { return LibRight; }
    bool CanAdd() const { return LibRight || SectieRecht >= 2; }
    bool CanManage() const { return LibRight || SectieRecht >= 3; }

    // --- documents ---
    void DocToevoegenClick();
    // Files dropped on the document list (also called by the drop itself).
    void DropFiles(const QStringList& Files);
    void DocGegevensClick();
    void OpenClick();
    void DocWijzigenClick();
    void DocVerwijderenClick();
    void PrullenbakClick();
    void MailClick();
    void ExportClick();
    void ExportCatClick();
    void ExportSectieClick();
    void SortClick(bool ByDate);
    void NewFormClick();
    void EditFormClick();
    void FillinClick();
    // --- subjects and sections ---
    void CatToevoegenClick();
    void CatWijzigenClick();
    void CatVerwijderenClick();
    void PrintClick();
    void SectiesBeherenClick();
    // Dragging: the selected documents onto the subject of that row; the current subject onto
    // the section of that tab. False when nothing changed.
    bool DropDocsOnCat(int CatRow);
    bool DropCatOnTab(int TabIndex);

    // --- exports ---
    // The local name a document is exported under: the base name of DocName without folders,
    // "..", separators or characters a file name cannot hold; "document" when nothing is left.
    static QString SafeExportName(const QString& DocName);
    // Folder + the safe name, made unique; "" when the result would not lie inside Folder.
    static QString ExportPath(const QString& Folder, const QString& DocName);

    // The folder dialog (starting in the home folder); tests set their own.
    std::function<QString(QWidget* parent, const QString& Caption)> ChooseFolder;
    // Opens the marker list editor of a form in place of the marker editor (tests).
    static inline std::function<void(int DocId)> EditMarkers;

    // --- state ---
    int BibId = 0;
    int Source = 0;
    int Master = 0;
    int MasterId = 0;
    bool ReadOnly = false;
    int FormType = 0;
    bool Revisie = false;
    QString Filter;
    QList<int> Items;
    int SectieRecht = 0;
    bool LibRight = false;
    bool SortDate = false;
    bool Running = false;
    int SelectedId = 0;
    QString Titel;

    // --- controls ---
    QLabel* LTitel;
    QWidget* PContent;
    QTabBar* TabSecties;
    ui::DBGrid* GridCat;
    ui::DBGrid* GridDocs;
    TFrSearch* FrSearchCat;
    TFrSearch* FrSearchDocs;
    db::Query* QSecties;
    db::Query* QCat;
    db::Query* QDocs;
    db::Query* QRechten;
    db::DataSource DSCat;
    db::DataSource DSDocs;

    // The four menus; which is attached where follows from the rights (SetMenus).
    QMenu* PopupOpen;
    QMenu* PopupDocs;
    QMenu* PopupCat;
    QMenu* PopupSectie;
    QMenu* TabMenu = nullptr;    // attached to the tab bar
    QMenu* TitelMenu = nullptr;  // attached to the title
    QMenu* CatMenu = nullptr;    // attached to the subject list
    QMenu* DocsMenu = nullptr;   // attached to the document list

    QAction* ActDocToevoegen;
    QAction* ActDocGegevens;
    QAction* ActDocVerwijderen;
    QAction* ActDocWijzigen;
    QAction* ActDocMail;
    QAction* ActDocExport;
    QAction* ActPrullenbak;
    QAction* ActNewForm;
    QAction* ActEditForm;
    QAction* ActFillin;
    QAction* ActFormSep;
    QAction* ActSortNaam;
    QAction* ActSortDatum;
    QAction* ActOpenOpen;
    QAction* ActOpenMail;
    QAction* ActOpenSortNaam;
    QAction* ActOpenSortDatum;
    QAction* ActCatToevoegen;
    QAction* ActCatWijzigen;
    QAction* ActCatVerwijderen;
    QAction* ActCatExport;
    QAction* ActCatPrint;
    QAction* ActSectieBeheren;
    QAction* ActSectieExport;
    QAction* ActSectiePrint;

    static inline const QString kAllCats = QStringLiteral("*** Alle onderwerpen ***");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void UpdateDocMenu();
    void UpdateCatMenu();
    void LoadRechten();
    int LevelOf(int Sectie) const;
    void PositionBibCat();
    void ReleaseBibCat();
    QList<int> SelectedDocRows() const;  // the selected rows, or the current one
    void SelectDoc(int DocId);
    bool ExportCat(const QString& Folder, int CatId, const QString& CatName);
    void StartDrag(QWidget* source);
    QString AskFolder();

    QPoint dragStart_;
    QWidget* dragFrom_ = nullptr;
    QList<int> rechtSecties_;
    QList<int> rechtLevels_;
};
