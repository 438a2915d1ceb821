// TFrUWVTraject: the page of one UWV re-integration trajectory (commissioner, contact person,
// kind, documents, main activities and activities), and the making, re-kinding and deleting of
// trajectories for the trajectory list.
//
// The page shows commissioner and contact person (phone and e-mail only while the contact is active
// for the commissioner), kind, documents (master type 3, area 8, detail 3), and the standard and
// specific main activities and activities. Insert writes the row, the five default product codes
// (TFObj_UWV), the links to the kind's non-deleted standard items and the history line in one
// transaction. Delete detaches the trajectory's hours, deletes its tasks, writes the history line
// and the row in one transaction, and refuses a trajectory carrying any of its five invoice numbers
// or named by an invoice in the invoice list (checked again, under a row lock, inside the
// transaction), because stored invoices find their product code through it; for the same reason a
// kind change, which rewrites the product codes, is refused while the trajectory has an invoice.
//
// Its tabs "Re-integratieplan" (not for kind 6), "Eindrapportage" and "Rapportage" host
// TFrUWVPlanReports, TFrUWVEindReports and TFrUWVRapport.
#pragma once

#include "platform/db/datasource.h"
#include "uwv/traject_page.h"
#include <QWidget>

#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFrItems;
class TFrUWVWorkFlow;
class TFrUWVAnswers;
class TFrUWVEindReports;
class TFrUWVPlanReports;
class TFrUWVRapport;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

// Init once, then Start(ClientId, TrajectId) and Stop as the host shows and leaves the page.
// Between them the trajectory row (QTraject) stays in edit state; Stop posts it. A refused post
// keeps the page started with the change, its answer and workflow pages bound: Stop says false.
class TFrUWVTraject : public uwv::TrajectPage {
    Q_OBJECT
public:
    static constexpr int Product = 3;
    // The fixed numbers of the trajectory's documents.
    static constexpr int kMasterType = 3, kDocArea = 8, kDocSource = 0, kDocDetail = 3;

    explicit TFrUWVTraject(QWidget* parent = nullptr);
    ~TFrUWVTraject() override;

    void Init(ReturnProcT ReturnProc, bool Terug);
    // TrajectId 0: the client's trajectory with the latest decision start; without any, the
    // offer to make one.
    void Start(int ClientId, int TrajectId);
    bool Stop();

    // A new trajectory of kind Traject for the client, taking the commissioner and contact of Q's
    // current row, with its default product codes, the kind's standard items and a history line,
    // all in one transaction, with what Records writes (a notification). Q (over uwvtraject) is
    // refreshed onto it. The new Ident; 0 when nothing was made.
    static int Insert(db::Dataset& Q, int ClientId, int Traject, const std::function<void()>& Records = {});
    // Deletes Q's current trajectory after "UWV-traject Verwijderen?": its hours detached, its
    // tasks removed, a history line, the row; one transaction. Refused with a message while the
    // trajectory carries an invoice number or an invoice in the invoice list names it. True when
    // deleted.
    static bool Delete(db::Dataset& Q);
    // The five default product codes of a kind (the kind-6 codes follow TrajectKeer).
    static void WriteProductCodes(int TrajectId, int Traject, int TrajectKeer);
    // Werkbehoud (kind 6) has no re-integration plan.
    static bool HasPlanTab(int Traject) { return Traject != 6; }
    // The text refusing the deletion of an invoiced trajectory.
    static QString InvoicedText(const QString& FactNr);
    // Why the kind cannot change: the trajectory has an invoice.
    static QString KindLockedText(const QString& FactNr);

    // The kind chosen in the pick list differs from the row's: re-kind the trajectory, refused
    // with a message (the pick list back) while it has an invoice.
    void ChangeKind(int Traject);
    void BClearOpdrClick();
    void BHelpClick();
    // The workflow's callbacks: offer to file a document of a category; make a follow-up.
    void SaveDoc(int Category, const QString& Title);
    void NewTraject();

    // Main activities (Hoofd true) and activities.
    void LoadItems(bool Hoofd);
    void SelectItemsClick(bool Hoofd);
    void SpecItemAdd(bool Hoofd);
    void SpecItemEdit(bool Hoofd);
    void SpecItemDelete(bool Hoofd);

    int Traject = 0;

    db::Query* QHoofdAct;
    db::Query* QAct;
    db::Query* QSpecHoofdAct;
    db::Query* QSpecAct;
    db::DataSource DSSpecHoofdAct;
    db::DataSource DSSpecAct;

    QTabWidget* pcTraject;
    QWidget* TabDocumenten;
    QWidget* TabHoofdAct;
    QWidget* TabAct;
    QWidget* TabPlan;
    QWidget* TabEind;
    TFrUWVPlanReports* FrUWVPlanReports1;
    TFrUWVEindReports* FrUWVEindReports1;
    QWidget* TabRapport;  // "Rapportage": the progress report
    TFrUWVRapport* FrUWVRapport1;
    TFrItems* HoofdActTree1;
    TFrItems* ActTree1;
    ui::DBGrid* SpecHoofdActGrid;
    ui::DBGrid* SpecActGrid;
    TFrUWVWorkFlow* FrUWVWorkFlow1;

private:
    bool OpenTraject(int Ident);
    // The boxes are filled without their activation taken for a choice.
    void FillOpdr() override;
    void FillCP() override;
    void ShowPlanTab();
    // The answer page of the current tab is started on entering it and stopped on leaving it.
    void SwitchAnswers();
    // False when the active answer page refused its post; it then stays active.
    bool StopAnswers();

    bool filling_ = false;
    TFrUWVAnswers* activeAnswers_ = nullptr;
};
