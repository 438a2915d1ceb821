// TFrUWVJobTraject: the page of one UWV jobcoaching trajectory (product 5): commissioner and
// contact person, kind, the workflow column (start, application, award, decision, strip card,
// end, refusal) with the three invoices, and the trajectory's documents; and the making and
// deleting of trajectories for the trajectory list.
//
// Commissioner, kind, the workflow column (start, application, award, decision, strip card, end,
// refusal), documents. Leaving the page stores the controls (the definitive decision date when its
// picker changed, else the provisional one), derives the status, posts, sets the service status,
// recomputes the tasks when the dates changed and relinks the hand-entered hours (Type 0). Deleting
// refuses a trajectory with an invoice number or named by an invoice in the invoice list, and
// otherwise detaches the hours and removes assessments, tasks and the row in one transaction.
#pragma once

#include "platform/db/datasource.h"
#include "uwv/traject_page.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class UwvChoice;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui
namespace uwvjob {
enum class Fact;
}

// Init once, then Start(ClientId, TrajectId) and Stop as the host shows and leaves the page.
// Between them the trajectory row (QTraject) stays in edit state; Stop stores the controls,
// derives the status and posts it. A refused post keeps the page started with the change: false.
class TFrUWVJobTraject : public uwv::TrajectPage {
    Q_OBJECT
public:
    static constexpr int Product = 5;
    // The fixed numbers of the trajectory's documents.
    static constexpr int kMasterType = 11, kDocArea = 11, kDocSource = 0, kDocDetail = 6;

    explicit TFrUWVJobTraject(QWidget* parent = nullptr);
    ~TFrUWVJobTraject() override;

    void Init(ReturnProcT ReturnProc, bool Terug);
    // TrajectId 0: the client's newest trajectory; without any, the offer to make one.
    void Start(int ClientId, int TrajectId);
    bool Stop();

    // A new trajectory of kind Traject for the client, taking the commissioner and contact of Q's
    // current row, with its history line and what Records writes (a notification), in one
    // transaction; Q (over uwvjobtraject) is refreshed onto it. The new Ident; 0 when nothing was made.
    static int Insert(db::Dataset& Q, int ClientId, int Traject, const std::function<void()>& Records = {});
    // Deletes Q's current trajectory after "UWV-Jobcoaching traject Verwijderen?": its hours
    // detached, its assessments and tasks removed, a history line, the row; one transaction.
    // Refused with a message while the trajectory carries an invoice number or an invoice in the
    // invoice list names it. True when deleted.
    static bool Delete(db::Dataset& Q);
    static QString InvoicedText(const QString& FactNr);

    // The status a finished trajectory gets; Beeindigd is set when the decision period is past.
    struct StatusInput {
        bool Afgewezen = false;
        bool Beschikking = false;
        bool InAanvraag = false;
        bool Beeindigd = false;
        QDate BeschikkingStart, BeschikkingEind, IntakeDate, InAanvraagDate;
        int Status = 0;  // the stored one
    };
    static int DeriveStatus(StatusInput& in, const QDate& Today);
    // The decision date stored at saving: the definitive picker when it was changed, else the
    // provisional one.
    static QDate DecisionDate(const QDate& Definitive, const QDate& Provisional, const QDate& Stored);

    // Handlers, public for the tests as the controls are.
    void StepClicked(QCheckBox* box);
    void AfgewezenClicked();
    void BeeindigdClicked();
    void InvoiceClicked(uwvjob::Fact f);
    void BClearOpdrClick();
    void BHelpClick();
    void BKTOClick();
    // The controls into the row (saving); the row stays in edit state.
    void StoreControls();

    QString clName;
    bool InitStatus = true;
    QDate OldIntakeDate, OldBeschikkingStart, OldBeschikkingEnd;

    db::DataSource DS;

    QScrollArea* Scroll;
    QWidget* PWorkflow;

    QCheckBox *cbIntake, *cbInAanvraag, *cbDocAanvraag, *cbDocAO, *cbToekenning, *cbBeschikking, *cbStrippenkaart,
        *cbDocStripOrder, *cbDocStripBeslissing, *cbBeeindigd, *cbDocWG, *cbDocWN, *cbDocRapport, *cbAfgewezen;
    QWidget *PIntake, *PAanvraag, *PToekenning, *PBeschikking, *PStrippenkaart, *PBeeindigd;
    QDateEdit *deIntakeDate, *deInAanvraagDate, *deVoorlStart, *deVoorlEind, *deToekenningStart, *deToekenningEind,
        *deBeschikkingStart, *deBeschikkingEind, *deFact1Van, *deFact1Tot, *deFact2Van, *deFact2Tot, *deStripDate,
        *deFact3Van, *deFact3Tot, *deBeeindigdDate;
    ui::DBEdit *eVerwachteLoad, *eAanvraagnummer, *eBudgetUren, *eBudgetUren2, *eOmschrijving, *eOrderNr, *eDeclaratieNr,
        *eDeclaratieNr2, *eUWVProdCode, *eEindProdCode, *eFactuur1Uren, *eFactuur1Nr, *eFactuur2Uren, *eFactuur2Nr,
        *eFactuur3Uren, *eDeclaratieNr3, *eStripProdCode, *eFactuur3Nr;
    UwvChoice *rgFact1, *rgFact2, *rgFact3;
    QLabel *LFact1Bedrag, *LFact2Bedrag, *LFact3Bedrag;
    QPushButton* BKTO;

private:
    struct FlagColumn {
        const char* column;
        QCheckBox* box;
    };
    struct DateColumn {
        const char* column;
        QDateEdit* edit;
    };
    bool OpenTraject(int Ident);
    void FillControls();
    void ShowPanels();
    void ShowInvoices();
    bool Finish();
    void OfferDoc(int Category, const QString& Title);
    void NewFollowUp();
    void GenerateInvoice(uwvjob::Fact f);
    void RemoveInvoice(uwvjob::Fact f);
    bool PostNow();
    void ReloadRow();
    void Notify(int Category, int Source, const QString& Text);
    QDate RowDate(const char* field) const;
    int Kind() const;

    std::vector<FlagColumn> flags_;
    std::vector<DateColumn> dates_;
    std::vector<std::pair<QCheckBox*, QWidget*>> steps_;
    QVBoxLayout* stack_ = nullptr;
};
