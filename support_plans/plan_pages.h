// TPlanPages: the two pages that tie a support plan to the dossier, shared by the plan frames:
// the plan and evaluation tasks with the report choosers ("Datum / Planning"), and the plan and
// evaluation documents with their actions ("Documenten").
//
// Set up per frame by fr_ozl_planning.cpp and the OMD and WMO-style frames. The plan and evaluation
// tasks (dossier_taken Cat 1 and 2, latest first, handled through TFEditDossierTaakAfh, managed
// through TFTakenDef::Start) with the report choosers "Ondersteuningsplan overzichten" and
// "Evaluatie overzichten" ("Weergeven", "Zonder handtekening") on "Datum / Planning"; the page
// "Documenten": the plan (category 4) and evaluation (13) documents of the frame's source and
// detail, Deleted=0 as the list's filter so the recycle bin takes the list's own statement, with
// open, delete to the bin, form fill-in, document data, mail (download, TFSelectEmailTo, the
// compose window of TFEmail), signing, signature sheet and the bin; a click on a list's column
// title opens that list's own search bar (FrSearchDocs). Both pages hold the plan panel above the
// evaluation panel, each with a "Vergroten / verkleinen" corner button acting on the upper panel
// (PlanningSize, DocSize: shrink to 25 px and back, grow to the page less 60 px and back); every
// frame's Start gives both panels an even share again (ResetPanels). Test:
// platform/ui/tests/plan_panels_test.cpp.
#pragma once

#include "platform/db/datasource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TFrSearch;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
}  // namespace ui

class TPlanPages : public QObject {
    Q_OBJECT
public:
    // A generate item of a document menu; it prints and re-reads what it needs itself.
    struct Generate {
        QString Text, Name, Where;
        std::function<void()> Run;
    };
    struct Setup {
        QString LogClass;           // the frame's class in log lines
        QWidget* Panels[2] = {};    // the planning page's plan and evaluation panels, each ending in a stretch
        ui::TabPager* Pager = nullptr;  // gets the "Documenten" page
        QString PlanTasksItem;      // the plan planning's manage item
        QStringList Choosers[2];    // the items of "Ondersteuningsplan overzichten" and "Evaluatie overzichten"
        QList<Generate> Generates[2];
        QString PlanDataItem;       // the plan documents' data item
        bool EvalFormArea0 = false; // the document area set to 0 before an evaluation form
        int MailProduct = 0;        // the service code of the e-mail address choice
        bool PlanBinWhenOpen = false;  // the plan documents' bin opens on an empty list too
        QString DocCaptions[2] = {QStringLiteral(" Ondersteuningsplan documenten"), QStringLiteral(" Evaluatie documenten")};
        int Product = 0, Source = 0, Detail = 0;
        std::function<int()> ClientId;
        std::function<bool()> Save;
        // "Weergeven": the chooser's item, with the panel's "Zonder handtekening".
        std::function<void(int List, int Item, bool NoSign)> Show;
    };

    TPlanPages(QObject* owner, Setup setup);
    // What every frame sets: the planning panels are the date pickers' panels, the pages go into
    // Pager, the lists are those of the frame's service and document source and detail.
    static Setup For(const QString& LogClass, QWidget* PlanDate, QWidget* EvalDate, ui::TabPager* Pager, int Product,
                     int Source, int Detail, std::function<int()> ClientId, std::function<bool()> Save);

    // List: 0 plan, 1 evaluation.
    void RefreshPlanning();
    void RefreshDocs(int List, int LocateId = 0);
    void Close();
    void TaakAfhandelen(int List);
    void TakenBeheren();
    // The frame saved, the chosen print, the documents re-read.
    void Weergeven(int List);
    void DocOpenen(int List);
    void DocVerwijderen(int List);
    void FormulierInvullen(int List);
    void DocGegevens(int List);
    void DocMailen(int List);
    void DocOndertekenen(int List);
    void HandtekeningPrinten(int List);
    void Prullenbak(int List);
    // The size state of a page's upper panel: Client its height before it grew, Fixed before it
    // shrank, Min its smallest height.
    struct PanelSize {
        int Client = 0, Fixed = 0, Min = 25, Max = 0;
    };
    // "Vergroten / verkleinen" of a page (0 planning, 1 documents): the upper panel's button
    // shrinks the upper panel to Min or gives it back its height; the lower panel's button grows
    // it to the page's height less Min and 35 pixels or gives it back its height.
    void SizeUpper(int Page);
    void SizeLower(int Page);
    // The new height of the upper panel for each button.
    static int UpperHeight(int Height, PanelSize& Size);
    static int LowerHeight(int Height, int ParentHeight, PanelSize& Size);
    // At a client's start: on both pages the two panels share the page evenly again.
    void ResetPanels();
    PanelSize& SizeOf(int Page) { return Page == 0 ? PlanningSize : DocSize; }

    // The document list statement of a category; its "Deleted=0" is the filter, as the recycle
    // bin expects.
    static QString DocSql();
    // Runs a handler; an exception is logged with the frame's prefix.
    void Guard(const QString& where, const std::function<void()>& run) const;

    db::Query* QTaken[2];
    db::Query* QDocs[2];
    db::DataSource DSTaken[2], DSDocs[2];
    ui::DBGrid* GridTaken[2];
    ui::DBGrid* GridDocs[2];
    TFrSearch* FrSearchDocs[2] = {};
    QMenu* PopupTaken[2];
    QMenu* PopupDocs[2];
    QButtonGroup* Chooser[2];
    QCheckBox* cbNoSign[2];
    QPushButton* BWeergeven[2];
    QWidget* TabDocumenten;
    PanelSize PlanningSize, DocSize;
    QWidget* Upper[2];         // of the planning and the documents page
    QWidget* Lower[2];
    QToolButton* BSize[2][2];  // page, then upper and lower panel

private:
    void AddSizeButtons(int Page, QWidget* upper, QWidget* lower);
    void BuildPlanning();
    void BuildDocuments();
    Setup s_;
};
