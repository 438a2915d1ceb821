// TFrUWVWorkFlow: the "Workflow" panel of a UWV re-integration trajectory: its steps with their
// dates and choices, the document offers, the two deadlines, the end result and the refusal,
// the five UWV invoices and the average hourly rate; leaving the page stores the steps and
// commits the trajectory (status, hours, service status, dossier tasks).
//
// The "Workflow" panel left of the page's tabs: a band per step (check box, then the dates,
// data-aware numbers and "Nee"/"Ja" choices of UwvChoice), folded and shown by tick and kind; the
// document offers through the page's SaveDoc, the two deadlines, "Gereed"/"Afgewezen" and the
// follow-up through the page's NewTraject. It holds its row by Ident: when the host's dataset has
// moved to another row (a follow-up) it locates its own again, or reads it on a query of its own,
// so the steps on screen are never stored into another trajectory. LoadSteps loads the date
// controls and StoreSteps writes them when the page is left (not the invoice flags); the row posts
// only changed columns, so the answers other pages post meanwhile stay.
//
// CommitTrajectory derives the status, posts, sets the client's UWV service status, relinks the
// hours of product 3 (CheckLogboek, after the post so the trajectory valid on a date sees the new
// period) and recomputes the dossier tasks only when the intake or the decision start or end
// changed. The five invoices (start, end, adjustment, late success, bonus) go to the settings' UWV
// commissioner; each is made or removed in one transaction that locks the trajectory row, checks
// that its flag or number is still what the page showed (a second workstation gets a message and
// the row read again), takes the number, writes the invoice and its line (the amount without VAT)
// or deletes it, and writes the trajectory's flag and number; the notification follows the commit.
// Another invoice of a kind still in the invoice list (taken off the trajectory, not credited) is
// made only after a warning that asks to go on. The panel shows the average hourly rate over the
// invoiced amounts and the logged hours.
#pragma once

#include "platform/db/datasource.h"

#include <QDate>
#include <QGroupBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
}

// A row of radio buttons ("Nee" / "Ja", ...) whose button ids are the stored values.
class UwvChoice : public QGroupBox {
public:
    UwvChoice(QWidget* parent, const QString& title, const QStringList& captions);
    int Value() const;           // -1 when none is chosen
    void SetValue(int value);    // -1 clears
    QRadioButton* Button(int value) const;
    QButtonGroup* Group;
};

class TFrUWVWorkFlow : public QWidget {
    Q_OBJECT
public:
    using TIntStrProc = std::function<void(int, const QString&)>;
    using NewTrajectProc = std::function<void()>;
    static constexpr int Product = 3;

    // The five invoices of a trajectory.
    enum class Invoice { Start, Eind, Bijstel, TochSucces, Bonus };

    explicit TFrUWVWorkFlow(QWidget* parent = nullptr);
    ~TFrUWVWorkFlow() override;

    void Init(TIntStrProc SaveDoc, NewTrajectProc NewTraject);
    // Binds the trajectory row (the current row of QTraject) and holds it by its Ident: a row
    // inserted into QTraject later never receives these steps. QUWV may be null; the client
    // then comes from the trajectory row.
    void Start(db::Dataset* QUWV, db::Dataset* QTraject);
    // Accept: the steps are written into the held row, which is committed. Otherwise its
    // pending changes are cancelled. A refused commit is told and keeps the page bound to the row
    // in edit, with the steps as shown: false.
    bool Stop(db::Dataset* QUWV, db::Dataset* QTraject, bool Accept);
    void SetTraject(int Traject);

    // The latest date to send the end report: WerkPlan + Months calendar months (clamped to the
    // month's end), plus 14 days for kind 1 and 28 for the others.
    static QDate EindrapportMax(const QDate& WerkPlan, int Months, int Traject);
    // The invoice's texts and columns, by kind (label of TrajectToStr2, months IndicatieTijd).
    struct InvoiceTexts {
        QString Product;   // the memo's product description
        QString Line;      // the invoice line
        QString Question;  // the generation question, without the amount part
    };
    static InvoiceTexts Texts(Invoice inv, int Traject, bool Succes, int Months);

    // Handlers, public for the tests as the controls are.
    void StepClicked(QCheckBox* box);
    void GereedClicked();
    void AfgewezenClicked();
    void EindRapportClicked();
    void IndicatieTijdExit();
    void BeschikkingDateExit();
    void InvoiceClicked(Invoice inv, int button);
    void ShowAverageRate();
    // The Ident of the factuur row with that number; 0 for none or an empty number.
    static int FindInvoiceId(const QString& FactNum);
    // Makes one invoice and writes the trajectory's flag and number with it, in one
    // transaction with the number taken from the pool inside it. The number; "" when none.
    QString MakeUWVInvoice(Invoice inv, const QString& Oms, const QString& ProdOms, const QString& Line,
                           const QString& OrderNr, const QString& ProdCode, double Bedrag);

    bool InitStatus = true;
    int Traject = 0;
    int ClientId = 0;
    int Ident = 0;  // the held trajectory
    QString clName;
    QDate OldIntakeDate, OldBeschikkingStart, OldBeschikkingEnd;

    // Steps (check box and band).
    QCheckBox *cbInTake, *cbConceptPlan, *cbWerkplan, *cbOpdracht, *cbReintegratie, *cbBeschikking, *cbBijstelling,
        *cbGeplaatst, *cbEindRapport, *cbBonus;
    QWidget *PInTake, *PConceptPlan, *PWerkplan, *POpdracht, *PReintegratie, *PBeschikking, *PBijstelling, *PGeplaatst,
        *PTochSucces, *PEindRapport, *PBonus;
    QWidget *BInTake, *BConceptPlan, *BWerkplan, *BOpdracht, *BReintegratie, *BBeschikking, *BBijstelling, *BGeplaatst,
        *BTochSucces, *BEindRapport, *BBonus;  // the whole step (hidden by kind)
    // Other ticks.
    QCheckBox *cbPlanVoorblad, *cbCovid, *cbRapSuc, *cbRapNietSuc, *cbRapAlsNogSuc, *cbEindVoorblad, *cbGereed,
        *cbAfgewezen, *cbBeschikkingToev, *cbBonusAfg;
    UwvChoice *rgTrajectKeer, *rgBeschikkingType, *rgBijstelUren, *rgBijstelTijd, *rgBijstelVerstuurd,
        *rgBijstelBeschikking, *rgSucces, *rgVroegTijdig, *rgVoorEval;
    UwvChoice *rgStartFact, *rgEindFact, *rgBijstelFact, *rgTochSuccesFact, *rgBonusFact;
    // Dates.
    QDateEdit *deIntake, *deKennisMaking, *deConceptPlan, *deWerkPlan, *deOpdracht, *deReintegratieGereed,
        *deReintegratie, *deBeschikkingDate, *deBeschikkingStart, *deOrgBeschEind, *deBijstelDate, *deBijstelStart,
        *deEindBijstel, *dePlaatsing, *deRapDate, *deRapAlsnogDate, *deEindrapport, *deEindEind, *deEindrapportMax,
        *deBevestigRes, *deBonus, *deBeschikkingToev, *deBonusAfg;
    // Fields that edit the row directly.
    ui::DBEdit *eVerwachteLoad, *eArbeidsDeskundige, *eBegeleidingsUren, *eIndicatieTijd, *eOrderNr, *eOrderNr6,
        *eStartBedrag, *eStartCode, *eStartNr, *eSuccesBedrag, *eEindCode, *eGeenSBedrag, *eGeenSCode, *eEindNr,
        *eBijstelBedrag, *eBijstelCode, *eBijstelNr, *eTochBedrag, *eTochCode, *eTochNr, *eBonusBedrag, *eBonusCode,
        *eOrderNrBonus, *eBonusNr;
    QLabel *LVerlopen, *LAverage, *LSuccesBedrag, *LEindCode, *LGeenSBedrag, *LGeenSCode, *LOrderNr6;
    QPushButton* BKTO;
    QScrollArea* Scroll;
    db::DataSource DS;

private:
    struct DateColumn {
        const char* column;
        QDateEdit* edit;
    };
    struct FlagColumn {
        const char* column;
        QCheckBox* box;
    };
    struct ChoiceColumn {
        const char* column;
        UwvChoice* choice;
    };
    db::Dataset* Row();  // the held row, the dataset positioned on it; nullptr when gone
    void EditRow();
    void LoadSteps();
    void StoreSteps();
    void ArrangeSteps();
    bool CommitTrajectory();
    void OfferDoc(QCheckBox* box);
    void PostNow();
    bool Ticked(QWidget* band) const;
    void ShowInvoiceChoices();
    bool RemoveInvoice(Invoice inv, int newFlag);
    void GenerateInvoice(Invoice inv, bool succes);
    // No uncredited invoice of this kind is kept in the invoice list (one taken off the
    // trajectory with "Nee"), or the user wants another all the same.
    bool KeptInvoiceAccepted(Invoice inv);
    int RowInt(const char* column);
    double RowFloat(const char* column);
    QString RowText(const char* column);
    QDate RowDate(const char* column);

    std::vector<DateColumn> dates_;
    std::vector<FlagColumn> flags_;
    std::vector<ChoiceColumn> choices_;
    std::vector<std::pair<QCheckBox*, QWidget*>> steps_;
    QVBoxLayout* stack_ = nullptr;
    db::Dataset* traject_ = nullptr;
    db::Query* own_ = nullptr;  // the held row, when the host's dataset no longer shows it
    TIntStrProc saveDoc_;
    NewTrajectProc newTraject_;
};
