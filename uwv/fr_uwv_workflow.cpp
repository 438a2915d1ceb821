// TFrUWVWorkFlow: the workflow panel of a UWV re-integration trajectory and its invoices.
#include "uwv/fr_uwv_workflow.h"
#include "hours/uwv_kind.h"
#include "uwv/uwv_traject_parts.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_datum.h"
#include "clients/dossier_parts/edit_kto.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_long_text.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/format.h"
#include "tasks/taken_def.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace {

// Shows the steps of one trajectory as check boxes with unfolding bands, keeps them in its
// uwvtraject row and makes or removes its five invoices. Start binds the host's row and LoadSteps
// fills the boxes; Stop with Accept runs StoreSteps and CommitTrajectory. The DBEdit fields work
// on the row directly through DS, while check boxes, dates and choices are copied by way of
// flags_, dates_ and choices_. Invoice clicks post the row, write flag and number in a locked
// transaction of their own and re-read the row. InitStatus mutes the handlers while no trajectory
// is loaded.
const QString kFrUwvWorkflowIdent = QStringLiteral("Ident");
const QString kFrUwvWorkflowCR = QStringLiteral("\r");
constexpr int kNoteGroup = 3;

// The one value for "no date". RowDate turns an invalid date into it, so an empty column and a
// cleared date box compare as equal.
QDate Empty() { return db::NoDate(); }

// True when Message returns 6, which the callers take as consent; any other result counts as a no,
// so nothing is made or removed.
bool FrUwvWorkflowAsk(const QString& text) { return FMess->Message(text, 3, 1) == 6; }

QString FrUwvWorkflowMoney(double v) { return ui::FormatFloat(QStringLiteral("#,##0.00"), v); }
QString FrUwvWorkflowDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Another workstation changed the invoice of this trajectory since the page read it.
class Conflict : public std::runtime_error {
public:
    // A type of its own, so that the invoice transactions can tell a changed row from a failed
    // write: the user is told to look again and nothing is logged as an error. It derives from
    // std::runtime_error, so its catch must stand before the one for std::exception.
    Conflict() : std::runtime_error("invoice changed elsewhere") {}
};
const QString kConflict = QStringLiteral(
    "De factuur van dit traject is intussen op een andere werkplek gewijzigd. Het traject is opnieuw ingelezen.");
const QString kNoUwvOpdr = QStringLiteral(
    "De UWV-opdrachtgever (waar de factuur naar toe moet gaan) is niet ingesteld bij: Programme instellingen");
const QString kNotMade = QStringLiteral("De factuur is niet aangemaakt.");
const QString kNotRemoved = QStringLiteral("De factuur is niet verwijderd.");

// The columns and texts of one invoice.
struct InvoiceDef {
    // Column that holds the invoice state. This name, like the number column, is pasted into SQL
    // text because identifiers cannot be bound as parameters; it must stay a literal from this
    // table.
    const char* flag;
    const char* number;
    // Column the order number on the invoice is read from; the bonus has an order number of its
    // own, the other four share OrderNr.
    const char* order;
    // Category of the notification written after making or deleting the invoice. The end invoice
    // and the late-success invoice share 20.
    int category;
    // Asked before anything is undone. A no here leaves both the trajectory and the invoice list
    // as they are.
    const char* remove1;
    const char* remove2;  // + number + ") ?"
    const char* made;     // the end invoice has two, see Texts
    // Text of the notification, to which the client's name is appended.
    const char* removed;
};

// The entries are function statics, so the returned reference stays valid and callers may hold it
// through a whole transaction. The bonus is returned after the switch, which gives the function a
// result on every path.
const InvoiceDef& Def(TFrUWVWorkFlow::Invoice inv) {
    using I = TFrUWVWorkFlow::Invoice;
    static const InvoiceDef start{"StartFact", "StartFactNr", "OrderNr", 19,
                                  "Wil je de gegenereerde factuur uit dit traject verwijderen ?",
                                  "De UWV re-integratie startfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                                  "Facturering: De startfactuur is aangemaakt voor UWV re-integratie van Client: ",
                                  "Facturering: De UWV re-integratie startfactuur is verwijderen van Client: "};
    static const InvoiceDef eind{"EindFact", "EindFactNr", "OrderNr", 20,
                                 "Wil je de gegenereerde factuur uit dit traject verwijderen?",
                                 "De UWV re-integratie eindfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                                 "", "Facturering: De UWV re-integratie eindfactuur is verwijderd van Client:"};
    static const InvoiceDef bijstel{
        "BijstelFact", "BijstelFactNr", "OrderNr", 23, "Wil je de gegenereerde factuur uit dit traject verwijderen ?",
        "De UWV re-integratie bijstellingfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
        "Facturering: De bijstelfactuur is aangemaakt voor UWV re-integratie van Client: ",
        "Facturering: De UWV re-integratie bijstellingfactuur is verwijderd van Client: "};
    static const InvoiceDef toch{"TochSuccesFact", "TochSuccesFactNr", "OrderNr", 20,
                                 "Wil je de gegenereerde factuur uit dit traject verwijderen?",
                                 "De UWV re-integratie factuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                                 "Facturering: De \"Alsnog succesvol\" factuur is aangemaakt voor UWV re-integratie van Client: ",
                                 "Facturering: UWV re-integratie factuur is verwijderd van Client:"};
    static const InvoiceDef bonus{"BonusFact", "BonusFactNr", "OrderNrBonus", 21,
                                  "Wil je de gegenereerde factuur uit dit traject verwijderen?",
                                  "De UWV re-integratie bonusfactuur ook verwijderen uit het facturen overzicht (Factuurnr = ",
                                  "Facturering: Er is een factuur aangemaakt voor UWV re-integratie van Client: ",
                                  "Facturering: De UWV re-integratie bonusfactuur is verwijderen van Client: "};
    switch (inv) {
    case I::Start: return start;
    case I::Eind: return eind;
    case I::Bijstel: return bijstel;
    case I::TochSucces: return toch;
    case I::Bonus: break;
    }
    return bonus;
}

// The amount and product-code columns of an invoice (the end invoice by its result).
std::pair<const char*, const char*> AmountAndCode(TFrUWVWorkFlow::Invoice inv, bool succes) {
    using I = TFrUWVWorkFlow::Invoice;
    // The result matters for the end invoice alone; the other four ignore succes. An end invoice
    // with succes false takes its amount from GeenSuccesFactBedrag and its code from
    // GeenSProdCode.
    switch (inv) {
    case I::Start: return {"StartFactBedrag", "UWVProdCode"};
    case I::Eind: return succes ? std::pair{"SuccesFactBedrag", "EindProdCode"} : std::pair{"GeenSuccesFactBedrag", "GeenSProdCode"};
    case I::Bijstel: return {"BijstelFactBedrag", "BijstelProdCode"};
    case I::TochSucces: return {"TochSuccesBedrag", "TochSuccesProdCode"};
    case I::Bonus: break;
    }
    return {"BonusFactBedrag", "BonusProdCode"};
}

// Documents offered by a ticked step: category and the title per kind ("" none).
struct DocOffer {
    int category;
    // Indexed by the kind, 0 to 6, so the order of the texts is fixed by the stored kind numbers.
    // OfferDoc checks the range before it uses the index.
    std::array<const char*, 7> titles;
};

const DocOffer kConceptDoc{90, {"Conceptplan Naar Werk", "Conceptplan WerkFit", "Conceptplan Interventie", "Conceptplan Deelname",
                                "Conceptplan Assessment", "Conceptplan Scholing", ""}};
const DocOffer kWerkplanDoc{90, {"Werkplan Naar Werk", "Werkplan WerkFit", "Werkplan Interventie", "Werkplan Deelname",
                                 "Werkplan Assessment", "Werkplan Scholing", ""}};
const DocOffer kOpdrachtDoc{91, {"Opdracht Naar Werk", "Opdracht WerkFit", "Opdracht Interventie", "Opdracht Deelname",
                                 "Opdracht Assessment", "Opdracht Scholing", ""}};
// Kind 1 has an empty title here, so ticking the plan step for it offers no document; its cover
// page in the next table is still offered.
const DocOffer kReintegratieDoc{92, {"Reintegratie Naar Werk", "", "Reintegratie Interventie", "Reintegratie Deelname",
                                     "Reintegratie Assessment", "Reintegratie Scholing", ""}};
const DocOffer kVoorbladDoc{92, {"Naar Werk Reintegratievoorblad", "WerkFit Reintegratievoorblad",
                                 "Interventie Reintegratievoorblad", "Deelname Reintegratievoorblad",
                                 "Assessment Reintegratievoorblad", "Scholing Reintegratievoorblad", ""}};
// The one table with a title for kind 6: the concept, assignment and plan steps are hidden for
// that kind, and its other offers are empty.
const DocOffer kBeschikkingDoc{93, {"Beschikking Naar Werk", "Beschikking WerkFit", "Beschikking Interventie",
                                    "Beschikking Deelname", "Beschikking Assessment", "Beschikking Scholing",
                                    "Beschikking Werkbehoud"}};
const DocOffer kEindVoorbladDoc{94, {"Naar Werk voorblad", "Werkfit voorblad", "Interventie voorblad", "Deelname voorblad",
                                     "Assessment voorblad", "Scholing voorblad", ""}};


}  // namespace

// --- UwvChoice -----------------------------------------------------------------------------------

UwvChoice::UwvChoice(QWidget* parent, const QString& title, const QStringList& captions) : QGroupBox(title, parent) {
    // The button ids are the positions of the captions, so the order of the captions decides the
    // numbers that Value returns and that end up in the row.
    Group = new QButtonGroup(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        Group->addButton(b, i);
        l->addWidget(b);
    }
    l->addStretch();
}

// Gives -1 while no button is checked. StoreSteps relies on that to leave the stored value alone.
int UwvChoice::Value() const { return Group->checkedId(); }

// A value without a button, such as -1 or an unexpected number from the database, clears the whole
// group and is not an error.
void UwvChoice::SetValue(int value) {
    if (QAbstractButton* b = Group->button(value)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the moment of clearing and restored right after.
    Group->setExclusive(false);
    for (QAbstractButton* b : Group->buttons()) b->setChecked(false);
    Group->setExclusive(true);
}

// Null when no button has this id; the callers here pass ids that they have just created or that
// are fixed by the captions.
QRadioButton* UwvChoice::Button(int value) const { return qobject_cast<QRadioButton*>(Group->button(value)); }

// --- building --------------------------------------------------------------------------------------

TFrUWVWorkFlow::TFrUWVWorkFlow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrUWVWorkFlow1"));
    // A private query on the same table. Row falls back on it when the host's dataset no longer
    // stands on this trajectory.
    own_ = new db::Query(this);
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setWidgetResizable(true);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(Scroll);
    stack_ = new QVBoxLayout(inner);
    stack_->setContentsMargins(2, 2, 2, 2);
    stack_->setSpacing(2);
    Scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* head = new QLabel(QStringLiteral("Workflow"), this);
    head->setStyleSheet(QStringLiteral("font-weight: bold"));
    outer->addWidget(head);
    outer->addWidget(Scroll, 1);

    // One step: a frame with its check box and the band that unfolds below it.
    auto step = [this, inner](const char* name, const QString& caption, QCheckBox** box, QWidget** band) {
        // The object names are built from one stem: "InTake" gives cbInTake for the box and
        // PInTake for the band. The frame is returned so that ArrangeSteps can hide the step as a
        // whole.
        auto* frame = new QFrame(inner);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(4, 2, 4, 2);
        *box = new QCheckBox(caption, frame);
        (*box)->setObjectName(QStringLiteral("cb") + QLatin1String(name));
        l->addWidget(*box);
        *band = new QWidget(frame);
        (*band)->setObjectName(QStringLiteral("P") + QLatin1String(name));
        auto* form = new QFormLayout(*band);
        form->setContentsMargins(12, 0, 0, 2);
        l->addWidget(*band);
        stack_->addWidget(frame);
        // Registering the pair here is what gives a step its click handler and its folding; both
        // run over steps_.
        steps_.push_back({*box, *band});
        return frame;
    };
    // The cast holds because each band is given a QFormLayout when it is made, by step or, for the
    // late-success band, by hand.
    auto form = [](QWidget* band) { return static_cast<QFormLayout*>(band->layout()); };
    auto date = [this](QWidget* band, const char* name, const QString& caption, const char* column) {
        QDateEdit* d = uwv::NewDateEdit(band, name);
        static_cast<QFormLayout*>(band->layout())->addRow(caption, d);
        // A date without a column is left out of the general loading and storing. That is used for
        // the initial and the definitive end date, which StoreSteps has to compare before writing.
        if (column) dates_.push_back({column, d});
        return d;
    };
    auto edit = [this](QWidget* band, const char* name, const char* column, bool readOnly = false) {
        auto* e = new ui::DBEdit(band);
        e->setObjectName(QLatin1String(name));
        // These edits read and write the row through DS, so LoadSteps and StoreSteps do not touch
        // them. When DS is pointed at another dataset they all follow.
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(column));
        // Used for the invoice numbers, which are written by the invoice transactions and must not
        // be typed over.
        if (readOnly) uwv::KeepReadOnly(e);
        return e;
    };
    auto row = [](QWidget* band, const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, band);
        static_cast<QFormLayout*>(band->layout())->addRow(label, w);
        return label;
    };
    // A data-aware edit with its caption.
    auto field = [&edit, &row](QWidget* band, const char* name, const QString& caption, const char* column,
                               QLabel** label = nullptr, bool readOnly = false) {
        ui::DBEdit* e = edit(band, name, column, readOnly);
        QLabel* l = row(band, caption, e);
        if (label) *label = l;
        return e;
    };
    auto tick = [this](QWidget* band, const char* name, const QString& caption, const char* column) {
        auto* c = new QCheckBox(caption, band);
        c->setObjectName(QLatin1String(name));
        static_cast<QFormLayout*>(band->layout())->addRow(c);
        if (column) flags_.push_back({column, c});
        return c;
    };
    auto choice = [this](QWidget* band, const char* name, const QString& caption, const QStringList& buttons,
                         const char* column) {
        auto* c = new UwvChoice(band, caption, buttons);
        c->setObjectName(QLatin1String(name));
        // The position becomes part of the name: the "Nee" button of rgStartFact is called
        // rgStartFact_0 and "Ja" rgStartFact_1.
        for (int i = 0; i < buttons.size(); ++i) c->Button(i)->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        static_cast<QFormLayout*>(band->layout())->addRow(c);
        // Choices without a column need a translation between button and row, as TrajectKeer does,
        // or are written elsewhere, as the invoice flags are.
        if (column) choices_.push_back({column, c});
        return c;
    };
    // The order carries meaning: "Nee" is stored as 0 and "Ja" as 1.
    const QStringList neeJa{QStringLiteral("Nee"), QStringLiteral("Ja")};

    BInTake = step("InTake", QStringLiteral("Kennismaking/Intake? "), &cbInTake, &PInTake);
    flags_.push_back({"InTake", cbInTake});
    deIntake = date(PInTake, "deIntake", QStringLiteral("Aanmelddatum:"), "IntakeDate");
    deKennisMaking = date(PInTake, "deKennisMaking", QStringLiteral("Kennismakingsdatum:"), "KennisMaking");
    eVerwachteLoad = field(PInTake, "eVerwachteLoad", QStringLiteral("Verwachte caseload uren:"), "Verwachte_load");
    rgTrajectKeer = choice(PInTake, "rgTrajectKeer", QStringLiteral("Traject:"),
                           {QStringLiteral("1st keer"), QStringLiteral("2de keer")}, nullptr);

    BConceptPlan = step("ConceptPlan", QStringLiteral("Conceptplan verstuurd? "), &cbConceptPlan, &PConceptPlan);
    flags_.push_back({"ConceptPlan", cbConceptPlan});
    deConceptPlan = date(PConceptPlan, "deConceptPlan", QStringLiteral("Datum:"), "ConceptPlanDate");
    eArbeidsDeskundige = field(PConceptPlan, "eArbeidsDeskundige", QStringLiteral("Arbeidsdeskundige:"), "CPArbeidsDeskundige");

    BWerkplan = step("Werkplan", QStringLiteral("Werkplan ontvangen? "), &cbWerkplan, &PWerkplan);
    flags_.push_back({"Werkplan", cbWerkplan});
    deWerkPlan = date(PWerkplan, "deWerkPlan", QStringLiteral("Datum ontvangen:"), "WerkPlanDate");
    eBegeleidingsUren = field(PWerkplan, "eBegeleidingsUren", QStringLiteral("Aantal begeleidingsuren:"), "BegeleidingsUren");
    eIndicatieTijd = field(PWerkplan, "eIndicatieTijd", QStringLiteral("Indicatie doorlooptijd [Maanden]:"), "IndicatieTijd");

    BOpdracht = step("Opdracht", QStringLiteral("Opdrachtverstrekking ontvangen? "), &cbOpdracht, &POpdracht);
    flags_.push_back({"Opdracht", cbOpdracht});
    deOpdracht = date(POpdracht, "deOpdracht", QStringLiteral("Datum ontvangen:"), "OpdrachtDate");
    eOrderNr = field(POpdracht, "eOrderNr", QStringLiteral("Ordernummer:"), "OrderNr");
    deReintegratieGereed = date(POpdracht, "deReintegratieGereed", QStringLiteral("Uiterlijke verzenddatum re-integratieplan:"),
                                "ReintegratieGereedDate");

    BReintegratie = step("Reintegratie", QStringLiteral("Reintegratieplan verzonden? "), &cbReintegratie, &PReintegratie);
    flags_.push_back({"Reintegratie", cbReintegratie});
    deReintegratie = date(PReintegratie, "deReintegratie", QStringLiteral("Datum verzonden:"), "ReintegratieDate");
    cbPlanVoorblad = tick(PReintegratie, "cbPlanVoorblad", QStringLiteral("Reintegratievoorblad?"), "PlanVoorblad");

    BBeschikking = step("Beschikking", QStringLiteral("Beschikking ontvangen? "), &cbBeschikking, &PBeschikking);
    // cbBeschikking is not added to flags_, unlike the other step boxes. StoreSteps must still see
    // the old stored value next to the new tick to know that a decision was withdrawn.
    deBeschikkingDate = date(PBeschikking, "deBeschikkingDate", QStringLiteral("Datum ontvangen:"), "BeschikkingDate");
    rgBeschikkingType = choice(PBeschikking, "rgBeschikkingType", QStringLiteral("Beschikking type"),
                               {QStringLiteral("SMZ"), QStringLiteral("Werkbedrijf")}, nullptr);
    cbCovid = tick(PBeschikking, "cbCovid", QStringLiteral("COVID-19 crisisdienstverlening:"), "Covid");
    deBeschikkingStart = date(PBeschikking, "deBeschikkingStart", QStringLiteral("Startdatum beschikking:"), "BeschikkingStart");
    // No column is given, because a change of this date also resets the definitive end date; the
    // general loop would overwrite the old value before it could be compared.
    deOrgBeschEind = date(PBeschikking, "deOrgBeschEind", QStringLiteral("Orginele einddatum beschikking:"), nullptr);
    // Shows the same OrderNr column as eOrderNr. Kind 6 has no assignment step, so its order
    // number is entered here; for other kinds this field is hidden.
    eOrderNr6 = field(PBeschikking, "eOrderNr6", QStringLiteral("Ordernummer:"), "OrderNr", &LOrderNr6);
    form(PBeschikking)->addRow(new QLabel(QStringLiteral("- Factureringsbedragen (incl. BTW):"), PBeschikking));
    eStartBedrag = field(PBeschikking, "eStartBedrag", QStringLiteral("Startbedrag:"), "StartFactBedrag");
    eStartCode = field(PBeschikking, "eStartCode", QStringLiteral("Start productcode UWV:"), "UWVProdCode");
    rgStartFact = choice(PBeschikking, "rgStartFact", QStringLiteral("Startfactuur"), neeJa, nullptr);
    eStartNr = field(PBeschikking, "eStartNr", QStringLiteral("Factuurnummer:"), "StartFactNr", nullptr, true);
    eSuccesBedrag = field(PBeschikking, "eSuccesBedrag", QStringLiteral("Eindbedrag bij Succes:"), "SuccesFactBedrag", &LSuccesBedrag);
    eEindCode = field(PBeschikking, "eEindCode", QStringLiteral("Eind productcode UWV (succes):"), "EindProdCode", &LEindCode);
    eGeenSBedrag = field(PBeschikking, "eGeenSBedrag", QStringLiteral("Eindbedrag bij Geen succes/Neutraal:"), "GeenSuccesFactBedrag", &LGeenSBedrag);
    eGeenSCode = field(PBeschikking, "eGeenSCode", QStringLiteral("Eind productcode UWV (geen succes):"), "GeenSProdCode", &LGeenSCode);
    // The third button stands for flag value 2, "n.v.t.": no end invoice, yet the matter is
    // settled. ShowAverageRate then gives a rate without an end amount.
    rgEindFact = choice(PBeschikking, "rgEindFact", QStringLiteral("Eindfactuur"),
                        {QStringLiteral("Nee"), QStringLiteral("Ja"), QStringLiteral("n.v.t.")}, nullptr);
    eEindNr = field(PBeschikking, "eEindNr", QStringLiteral("Factuurnummer:"), "EindFactNr", nullptr, true);

    BBijstelling = step("Bijstelling", QStringLiteral("Bijstelling"), &cbBijstelling, &PBijstelling);
    flags_.push_back({"Bijstelling", cbBijstelling});
    rgBijstelUren = choice(PBijstelling, "rgBijstelUren", QStringLiteral("Bijstelling in uren:"), neeJa, "BijstelUren");
    rgBijstelTijd = choice(PBijstelling, "rgBijstelTijd", QStringLiteral("Bijstelling in doorlooptijd:"), neeJa, "BijstelTijd");
    rgBijstelVerstuurd =
        choice(PBijstelling, "rgBijstelVerstuurd", QStringLiteral("Bijstelling verstuurd:"), neeJa, "BijstelVerstuurd");
    rgBijstelBeschikking =
        choice(PBijstelling, "rgBijstelBeschikking", QStringLiteral("Beschikking ontvangen:"), neeJa, "BijstelBeschikking");
    deBijstelDate = date(PBijstelling, "deBijstelDate", QStringLiteral("Bijstelling verstuurd op:"), "BijstelDate");
    deBijstelStart = date(PBijstelling, "deBijstelStart", QStringLiteral("Bijstelling startdatum:"), "BijstelStartDate");
    // The same date as deEindEind in the final report step; both are loaded from BeschikkingEind
    // and are kept equal by the dateChanged connections below.
    deEindBijstel = date(PBijstelling, "deEindBijstel", QStringLiteral("Definitieve einddatum traject:"), nullptr);
    eBijstelBedrag = field(PBijstelling, "eBijstelBedrag", QStringLiteral("Bijstellingbedrag:"), "BijstelFactBedrag");
    eBijstelCode = field(PBijstelling, "eBijstelCode", QStringLiteral("Bijstelling productcode UWV:"), "BijstelProdCode");
    rgBijstelFact = choice(PBijstelling, "rgBijstelFact", QStringLiteral("Bijstellingfactuur"), neeJa, nullptr);
    eBijstelNr = field(PBijstelling, "eBijstelNr", QStringLiteral("Factuurnummer:"), "BijstelFactNr", nullptr, true);

    BGeplaatst = step("Geplaatst", QStringLiteral("Naar werk geplaatst"), &cbGeplaatst, &PGeplaatst);
    flags_.push_back({"Geplaatst", cbGeplaatst});
    dePlaatsing = date(PGeplaatst, "dePlaatsing", QStringLiteral("Plaatsingsdatum:"), "PlaatsingDate");
    form(PGeplaatst)->addRow(new QLabel(QStringLiteral("Rapport verstuurd"), PGeplaatst));
    // The two report boxes share the column RapSuc, stored as 2 for successful, 1 for not
    // successful and 0 for neither, so neither box has a column of its own.
    cbRapSuc = tick(PGeplaatst, "cbRapSuc", QStringLiteral("Succesvolle rapportage verstuurd "), nullptr);
    cbRapNietSuc = tick(PGeplaatst, "cbRapNietSuc", QStringLiteral("Niet succesvolle rapportage verstuurd "), nullptr);
    deRapDate = date(PGeplaatst, "deRapDate", QStringLiteral("Verstuurd op:"), "RapDate");
    form(PGeplaatst)->addRow(new QLabel(QStringLiteral("Doorlooptijd verlopen"), PGeplaatst));
    LVerlopen = new QLabel(PGeplaatst);
    LVerlopen->setObjectName(QStringLiteral("LVerlopen"));
    row(PGeplaatst, QStringLiteral("Verlopen op:"), LVerlopen);
    cbRapAlsNogSuc =
        tick(PGeplaatst, "cbRapAlsNogSuc", QStringLiteral("Succesvolle rapportage (alsnog) verstuurd "), "RapAlsNogSuc");
    deRapAlsnogDate = date(PGeplaatst, "deRapAlsnogDate", QStringLiteral("Verstuurd op:"), "RapAlsnogDate");

    // The late-success band has no check box of its own: it follows "(alsnog) verstuurd".
    {
        auto* frame = new QFrame(inner);
        frame->setFrameShape(QFrame::StyledPanel);
        BTochSucces = frame;
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(new QLabel(QStringLiteral(" Naar werk alsnog succesvol facturering:"), frame));
        PTochSucces = new QWidget(frame);
        PTochSucces->setObjectName(QStringLiteral("PTochSucces"));
        // Needed although nothing keeps the pointer: field and choice cast the band's layout to a
        // QFormLayout and add their rows to it.
        new QFormLayout(PTochSucces);
        l->addWidget(PTochSucces);
        stack_->addWidget(frame);
        eTochBedrag = field(PTochSucces, "eTochBedrag", QStringLiteral("Extra bedrag bij alsnog succesvol:"), "TochSuccesBedrag");
        eTochCode = field(PTochSucces, "eTochCode", QStringLiteral("Product code alsnog succesvol:"), "TochSuccesProdCode");
        rgTochSuccesFact = choice(PTochSucces, "rgTochSuccesFact", QStringLiteral("Alsnog successvol factuur"), neeJa, nullptr);
        eTochNr = field(PTochSucces, "eTochNr", QStringLiteral("Factuurnummer:"), "TochSuccesFactNr", nullptr, true);
    }

    BEindRapport = step("EindRapport", QStringLiteral("Eindrapportage verstuurd? "), &cbEindRapport, &PEindRapport);
    // The column has a different name from the box. It records that the final report was sent;
    // completion itself is shown by cbGereed and stored as Status 4.
    flags_.push_back({"EindRapportGereed", cbEindRapport});
    deEindrapport = date(PEindRapport, "deEindrapport", QStringLiteral("Datum verstuurd:"), "EindrapportDate");
    deEindEind = date(PEindRapport, "deEindEind", QStringLiteral("Definitieve einddatum traject:"), nullptr);
    deEindrapportMax = date(PEindRapport, "deEindrapportMax", QStringLiteral("Maximale verzenddatum UWV:"), "EindrapportDateMax");
    cbEindVoorblad = tick(PEindRapport, "cbEindVoorblad", QStringLiteral("Voorblad?"), "EindRapportVoorblad");
    cbGereed = tick(PEindRapport, "cbGereed", QStringLiteral("Gereed (klik voor eindresultaat)"), nullptr);
    // Here 0 is the good result, the reverse of the no/yes choices: 0 "Succes", 1 "Geen succes", 2
    // "Netraal". Tests for success compare with 0.
    rgSucces = choice(PEindRapport, "rgSucces", QStringLiteral("Resultaat"),
                      {QStringLiteral("Succes"), QStringLiteral("Geen succes"), QStringLiteral("Netraal")}, "Succes");
    LAverage = new QLabel(PEindRapport);
    LAverage->setObjectName(QStringLiteral("LAverage"));
    row(PEindRapport, QStringLiteral("Gemiddeld uurtarief:"), LAverage);
    deBevestigRes = date(PEindRapport, "deBevestigRes", QStringLiteral("Bevestiging resultaat:"), "BevestigResDate");
    rgVroegTijdig = choice(PEindRapport, "rgVroegTijdig", QStringLiteral("Vroegtijdig beeindigd:"), neeJa, "VroegTijdig");
    rgVoorEval = choice(PEindRapport, "rgVoorEval", QStringLiteral("Beëindigd voor/op evaluatiemoment:"), neeJa, "VoorEval");

    BBonus = step("Bonus", QStringLiteral("Bonus mogelijkheid"), &cbBonus, &PBonus);
    flags_.push_back({"Bonus", cbBonus});
    deBonus = date(PBonus, "deBonus", QStringLiteral("Bonusdatum:"), "BonusDate");
    cbBeschikkingToev = tick(PBonus, "cbBeschikkingToev", QStringLiteral("Beschikking toevoegen: "), "BeschikkingToev");
    deBeschikkingToev = date(PBonus, "deBeschikkingToev", QString(), "BeschikkingToevDate");
    cbBonusAfg = tick(PBonus, "cbBonusAfg", QStringLiteral("Bonusclaim Afgehandeld: "), "BonusAfg");
    deBonusAfg = date(PBonus, "deBonusAfg", QString(), "BonusAfgDate");
    eBonusBedrag = field(PBonus, "eBonusBedrag", QStringLiteral("Bonusbedrag:"), "BonusFactBedrag");
    eBonusCode = field(PBonus, "eBonusCode", QStringLiteral("Product code bonus:"), "BonusProdCode");
    eOrderNrBonus = field(PBonus, "eOrderNrBonus", QStringLiteral("Ordernummer bonus:"), "OrderNrBonus");
    rgBonusFact = choice(PBonus, "rgBonusFact", QStringLiteral("Bonusfactuur"), neeJa, nullptr);
    eBonusNr = field(PBonus, "eBonusNr", QStringLiteral("Factuurnummer:"), "BonusFactNr", nullptr, true);

    BKTO = new QPushButton(QStringLiteral("Klanttevredenheid"), inner);
    BKTO->setObjectName(QStringLiteral("BKTO"));
    stack_->addWidget(BKTO);
    cbAfgewezen = new QCheckBox(QStringLiteral("Afgewezen (rechts-klik voor reden)"), inner);
    cbAfgewezen->setObjectName(QStringLiteral("cbAfgewezen"));
    // With this policy a right click emits customContextMenuRequested, which opens the reason for
    // rejection without changing the tick.
    cbAfgewezen->setContextMenuPolicy(Qt::CustomContextMenu);
    stack_->addWidget(cbAfgewezen);
    stack_->addStretch();

    using uwv::Guarded;
    for (auto& [box, band] : steps_) {
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // copied into a plain variable first.
        QCheckBox* b = box;
        // clicked is emitted for the user's clicks and not by setChecked, so loading the boxes or
        // clearing one from code does not run a step.
        connect(b, &QCheckBox::clicked, this, Guarded("TFrUWVWorkFlow.Step", [this, b] { StepClicked(b); }));
    }
    connect(cbPlanVoorblad, &QCheckBox::clicked, this, Guarded("TFrUWVWorkFlow.Voorblad", [this] {
                if (!InitStatus) OfferDoc(cbPlanVoorblad);
            }));
    connect(cbEindVoorblad, &QCheckBox::clicked, this, Guarded("TFrUWVWorkFlow.Voorblad", [this] {
                if (!InitStatus) OfferDoc(cbEindVoorblad);
            }));
    // The two reports exclude each other.
    connect(cbRapSuc, &QCheckBox::clicked, this, [this] {
        // Ticking this box clears the other one. When the other box is not ticked nothing is
        // changed, so both may end up empty, which is stored as RapSuc 0.
        if (!InitStatus && cbRapNietSuc->isChecked()) cbRapNietSuc->setChecked(!cbRapSuc->isChecked());
    });
    connect(cbRapNietSuc, &QCheckBox::clicked, this, [this] {
        if (!InitStatus && cbRapSuc->isChecked()) cbRapSuc->setChecked(!cbRapNietSuc->isChecked());
    });
    connect(cbRapAlsNogSuc, &QCheckBox::clicked, this, [this] {
        if (!InitStatus) ArrangeSteps();
    });
    connect(cbGereed, &QCheckBox::clicked, this, Guarded("TFrUWVWorkFlow.Gereed", [this] { GereedClicked(); }));
    connect(cbAfgewezen, &QCheckBox::clicked, this, Guarded("TFrUWVWorkFlow.Afgewezen", [this] { AfgewezenClicked(); }));
    connect(cbAfgewezen, &QWidget::customContextMenuRequested, this, Guarded("TFrUWVWorkFlow.Afgewezen", [this] {
                if (InitStatus) return;
                db::Dataset* r = Row();
                if (!r) return;
                if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
                FEditAfwijzing->Edit(*r);
            }));
    connect(BKTO, &QPushButton::clicked, this, Guarded("TFrUWVWorkFlow.KTO", [this] {
                db::Dataset* r = Row();
                if (InitStatus || !r) return;
                if (!FEditKTO) FEditKTO = new TFEditKTO;
                FEditKTO->Edit(*r);
            }));
    connect(cbBonusAfg, &QCheckBox::clicked, this, [this] {
        if (!InitStatus) deBonusAfg->setDate(QDate::currentDate());
    });
    connect(rgBijstelBeschikking->Group, &QButtonGroup::idClicked, this, [this](int id) {
        // Id 1 is "Ja": once the decision on the adjustment is in, its start date is taken over
        // from the date it was sent. The user can still change it afterwards.
        if (!InitStatus && id == 1) deBijstelStart->setDate(deBijstelDate->date());
    });
    connect(rgSucces->Group, &QButtonGroup::idClicked, this, Guarded("TFrUWVWorkFlow.Succes", [this] {
                if (InitStatus) return;
                if (rgSucces->Value() == 0) ShowAverageRate();
                ArrangeSteps();
            }));
    // The two definitive end dates show one value.
    connect(deEindBijstel, &QDateEdit::dateChanged, this, [this](const QDate& d) { deEindEind->setDate(d); });
    // The two connections do not chase each other: QDateEdit emits dateChanged on a real change,
    // so the second setDate with the same date ends it.
    connect(deEindEind, &QDateEdit::dateChanged, this, [this](const QDate& d) { deEindBijstel->setDate(d); });
    connect(deBeschikkingDate, &QDateEdit::editingFinished, this,
            Guarded("TFrUWVWorkFlow.BeschikkingDate", [this] { BeschikkingDateExit(); }));
    connect(eIndicatieTijd, &QLineEdit::editingFinished, this,
            Guarded("TFrUWVWorkFlow.IndicatieTijd", [this] { IndicatieTijdExit(); }));
    // These values are saved at once.
    for (ui::DBEdit* e : {eBegeleidingsUren, eOrderNr, eOrderNr6})
        connect(e, &QLineEdit::editingFinished, this, Guarded("TFrUWVWorkFlow.Post", [this] {
                    // Typing is posted as soon as the field is left, without waiting for Stop.
                    // This saves what is in the row; the check boxes and dates on screen are
                    // written at Stop.
                    if (!InitStatus) PostNow();
                }));
    // Ties each choice to the invoice it controls, so one handler serves all five groups.
    const std::pair<UwvChoice*, Invoice> invoices[] = {{rgStartFact, Invoice::Start},
                                                       {rgEindFact, Invoice::Eind},
                                                       {rgBijstelFact, Invoice::Bijstel},
                                                       {rgTochSuccesFact, Invoice::TochSucces},
                                                       {rgBonusFact, Invoice::Bonus}};
    for (const auto& [group, inv] : invoices) {
        const Invoice which = inv;
        // idClicked is emitted for a click and not when SetValue checks a button, so
        // ShowInvoiceChoices can put a group back without starting a new invoice.
        connect(group->Group, &QButtonGroup::idClicked, this, [this, which](int id) {
            // Guarded wraps a function without arguments, while the button id is known per click;
            // so the wrapper is made here and called on the spot.
            Guarded("TFrUWVWorkFlow.Invoice", [this, which, id] { InvoiceClicked(which, id); })();
        });
    }
    // Stays disabled until Start binds a trajectory.
    setEnabled(false);
}

// DS is a member and is destroyed before the child widgets and own_, which the QWidget destructor
// deletes, so it lets go of its dataset first.
TFrUWVWorkFlow::~TFrUWVWorkFlow() { DS.SetDataSet(nullptr); }

void TFrUWVWorkFlow::Init(TIntStrProc SaveDoc, NewTrajectProc NewTraject) {
    saveDoc_ = std::move(SaveDoc);
    newTraject_ = std::move(NewTraject);
    // own_ must have its connection before Row can read the trajectory by itself, so Init belongs
    // before the first Start.
    if (FData) own_->SetConnection(&FData->DBConnection);
}

// --- the held row ----------------------------------------------------------------------------------

db::Dataset* TFrUWVWorkFlow::Row() {
    // Finds the dataset that stands on this trajectory, in order of preference: the host's as it
    // is, the host's after a Locate, own_ when it already holds the row, and own_ after a fresh
    // read. Null means there is no trajectory or it could not be read. Callers ask again after
    // each call that can move the host and do not keep an old pointer.
    if (Ident <= 0) return nullptr;
    auto holds = [this](db::Dataset* d) {
        // Compares the Ident and not just the presence of a row: an open dataset on another
        // trajectory must not receive this one's steps.
        return d && d->Active() && !d->IsEmpty() && d->FieldByName(kFrUwvWorkflowIdent).AsInteger() == Ident;
    };
    if (holds(traject_)) return traject_;
    // The host moved to another row (a follow-up was inserted): back to ours when it can.
    if (traject_ && traject_->Active() && !traject_->InEditMode() && traject_->Locate(kFrUwvWorkflowIdent, Ident)) return traject_;
    if (holds(own_)) return own_;
    if (!FData) return nullptr;
    FData->SetSQL(*own_, QStringLiteral("select * from uwvtraject where Ident = :I"), {{QStringLiteral("I"), Ident}});
    if (!holds(own_)) return nullptr;
    // The data-aware edits have to move along to the substitute row. Left on the host's dataset,
    // they would show and change the trajectory it now stands on.
    DS.SetDataSet(own_);
    return own_;
}

void TFrUWVWorkFlow::EditRow() {
    db::Dataset* r = Row();
    // Edit is called just when the row is not in edit yet, so input that is waiting to be posted
    // is kept.
    if (r && !r->InEditMode()) r->Edit();
}

int TFrUWVWorkFlow::RowInt(const char* column) {
    db::Dataset* r = Row();
    // Without a row the readers give 0 or an empty text, which the callers treat as "not set", so
    // they need no null check of their own.
    return r ? r->FieldByName(QLatin1String(column)).AsInteger() : 0;
}
double TFrUWVWorkFlow::RowFloat(const char* column) {
    db::Dataset* r = Row();
    return r ? r->FieldByName(QLatin1String(column)).AsFloat() : 0;
}
QString TFrUWVWorkFlow::RowText(const char* column) {
    db::Dataset* r = Row();
    return r ? r->FieldByName(QLatin1String(column)).AsString() : QString();
}
QDate TFrUWVWorkFlow::RowDate(const char* column) {
    db::Dataset* r = Row();
    if (!r) return Empty();
    const QDate d = r->FieldByName(QLatin1String(column)).AsDate();
    // An invalid date becomes the "no date" value, so results can be compared and put into a date
    // box without a further test.
    return d.isValid() ? d : Empty();
}

// Saves the row now (pending typing included) and keeps it in edit. False when refused.
void TFrUWVWorkFlow::PostNow() {
    db::Dataset* r = Row();
    if (!r) return;
    try {
        // The result is not returned: the invoice methods recognise a refused post by Modified()
        // still being true on the row.
        if (r->InEditMode()) r->Post();
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVWorkFlow.Post", e);
        FMess->Message(editdlg::NotSavedText(e), 1);
        // Leaves the row as it is, with the typed values in it, so the user can correct them.
        return;
    }
    // Post ends the edit state, while the page expects its row to be in edit for as long as it is
    // shown.
    r->Edit();
}

// --- start and stop ----------------------------------------------------------------------------------

void TFrUWVWorkFlow::Start(db::Dataset* QUWV, db::Dataset* QTraject) {
    // Set before anything is bound and lifted at the end of LoadSteps. Handlers that fire in
    // between return at once and cannot write half-loaded values.
    InitStatus = true;
    traject_ = QTraject;
    // Drops the row of an earlier trajectory, so Row starts with the host's dataset again.
    own_->Close();
    const bool rows = QTraject && QTraject->Active() && !QTraject->IsEmpty();
    Ident = rows ? QTraject->FieldByName(kFrUwvWorkflowIdent).AsInteger() : 0;
    DS.SetDataSet(rows ? QTraject : nullptr);
    setEnabled(rows);
    // Returns with InitStatus still set and Ident 0: the panel stays disabled, its handlers stay
    // mute and Row gives null.
    if (!rows) return;
    Traject = QTraject->FieldByName(QStringLiteral("Traject")).AsInteger();
    // The service row decides the client; without one the trajectory's own Client_Id is used.
    // Invoices, hours and notifications are all booked on this number.
    ClientId = QUWV && QUWV->Active() && !QUWV->IsEmpty() ? QUWV->FieldByName(QStringLiteral("Client_Id")).AsInteger()
                                                          : QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    clName = FCvsComProc->GetClientNameVl(ClientId);
    Scroll->ensureVisible(0, 0);
    if (!QTraject->InEditMode()) QTraject->Edit();
    LoadSteps();
    // Has to follow LoadSteps, because ArrangeSteps does nothing while InitStatus is set.
    SetTraject(Traject);
}

bool TFrUWVWorkFlow::Stop(db::Dataset* QUWV, db::Dataset* QTraject, bool Accept) {
    Q_UNUSED(QUWV);
    // Taken from the caller again, since the host may have another dataset to offer than at Start;
    // Row checks whether it holds this trajectory.
    traject_ = QTraject;
    db::Dataset* r = Row();
    if (r) {
        bool committed = true;
        try {
            if (Accept) {
                if (!r->InEditMode()) r->Edit();
                // The screen is first copied into the row and then the row is committed, as
                // CommitTrajectory works out status and period from the row's fields.
                StoreSteps();
                committed = CommitTrajectory();
            } else if (r->InEditMode()) {
                // Without Accept the unsaved changes are dropped. What PostNow or an invoice has
                // already saved is not undone by this.
                r->Cancel();
            }
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVWorkFlow.Stop", e);
            FMess->Message(editdlg::NotSavedText(e), 1);
            // An error while saving keeps the page open; an error while cancelling does not, since
            // there was nothing left to keep.
            committed = !Accept;
        }
        // Returns before anything is released, so row, edits and Ident stay bound and the user can
        // try again.
        if (!committed) return false;
    }
    DS.SetDataSet(nullptr);
    traject_ = nullptr;
    own_->Close();
    Ident = 0;
    // Mutes the handlers until the next Start has loaded its trajectory, so a late click does not
    // act on nothing.
    InitStatus = true;
    setEnabled(false);
    return true;
}

void TFrUWVWorkFlow::SetTraject(int Traject_) {
    Traject = Traject_;
    // Done here as well because ArrangeSteps returns early while the steps are being loaded.
    BGeplaatst->setVisible(Traject == 0);
    ArrangeSteps();
}

// --- loading and storing ---------------------------------------------------------------------------

void TFrUWVWorkFlow::LoadSteps() {
    InitStatus = true;
    db::Dataset* r = Row();
    if (!r) return;
    auto F = [r](const char* c) -> db::Field& { return r->FieldByName(QLatin1String(c)); };
    for (const FlagColumn& f : flags_) f.box->setChecked(F(f.column).AsInteger() != 0);
    // Loaded apart from flags_ for the same reason it is stored apart, see StoreSteps.
    cbBeschikking->setChecked(F("Beschikking").AsInteger() != 0);
    const int status = F("Status").AsInteger();
    // Gereed and Afgewezen have no columns of their own: they are read back from Status, 4 and 2,
    // and CommitTrajectory turns the ticks into those numbers again.
    cbGereed->setChecked(status == 4);
    cbAfgewezen->setChecked(status == 2);
    const int rapSuc = F("RapSuc").AsInteger();
    cbRapSuc->setChecked(rapSuc == 2);
    cbRapNietSuc->setChecked(rapSuc == 1);
    rgTrajectKeer->SetValue(F("TrajectKeer").AsInteger() == 0 ? 0 : 1);
    // A stored value other than 0 or 1 leaves both buttons empty, and StoreSteps then keeps what
    // is in the row.
    rgBeschikkingType->SetValue(F("BeschikkingType").AsInteger());
    for (const ChoiceColumn& c : choices_) c.choice->SetValue(F(c.column).AsInteger());
    // Werkbehoud knows no "Geen succes".
    if (Traject == 6 && rgSucces->Value() == 1) rgSucces->SetValue(0);
    ShowInvoiceChoices();
    for (const DateColumn& d : dates_) d.edit->setDate(RowDate(d.column));
    deOrgBeschEind->setDate(RowDate("OrgBeschEind"));
    deEindBijstel->setDate(RowDate("BeschikkingEind"));
    deEindEind->setDate(RowDate("BeschikkingEind"));
    // The intake band is shown whether its box is ticked or not, so the first dates can be entered
    // straight away.
    for (auto& [box, band] : steps_) band->setVisible(box == cbInTake || box->isChecked());
    if (cbEindRapport->isChecked()) ShowAverageRate();
    const QDate eind = RowDate("BeschikkingEind");
    // Twelve weeks after the definitive end: an end date of 01-01-2024 shows 25-03-2024. Without a
    // decision or an end date the label is empty.
    LVerlopen->setText(cbBeschikking->isChecked() && eind != Empty() ? FrUwvWorkflowDmy(eind.addDays(84)) : QString());
    // The three dates as they were when loaded. CommitTrajectory compares with them to see whether
    // the tasks have to move.
    OldIntakeDate = RowDate("IntakeDate");
    OldBeschikkingStart = RowDate("BeschikkingStart");
    OldBeschikkingEnd = eind;
    InitStatus = false;
}

void TFrUWVWorkFlow::ShowInvoiceChoices() {
    // The groups are set from the row and not from the last click, so a click that was declined or
    // failed jumps back to the stored state. A value other than 1, or 2 for the end invoice, is
    // shown as "Nee".
    rgStartFact->SetValue(RowInt("StartFact") == 1 ? 1 : 0);
    const int eind = RowInt("EindFact");
    rgEindFact->SetValue(eind == 1 ? 1 : eind == 2 ? 2 : 0);
    rgBijstelFact->SetValue(RowInt("BijstelFact") == 1 ? 1 : 0);
    rgTochSuccesFact->SetValue(RowInt("TochSuccesFact") == 1 ? 1 : 0);
    rgBonusFact->SetValue(RowInt("BonusFact") == 1 ? 1 : 0);
}

void TFrUWVWorkFlow::StoreSteps() {
    db::Dataset* r = Row();
    if (!r) return;
    auto F = [r](const char* c) -> db::Field& { return r->FieldByName(QLatin1String(c)); };
    // Writes into the row's fields and does not post; CommitTrajectory does that afterwards.
    for (const FlagColumn& f : flags_) F(f.column).SetAsInteger(f.box->isChecked() ? 1 : 0);
    F("TrajectKeer").SetAsInteger(rgTrajectKeer->Value() == 0 ? 0 : 1);
    // An unticked decision loses its dates.
    if (!cbBeschikking->isChecked() && F("Beschikking").AsInteger() == 1) {
        // Must come before the line that overwrites Beschikking and before the loop over dates_.
        // The boxes are emptied here, and the code below carries the empty dates into the row.
        for (QDateEdit* d : {deBeschikkingDate, deBeschikkingStart, deOrgBeschEind, deEindBijstel, deEindEind})
            d->setDate(Empty());
    }
    F("Beschikking").SetAsInteger(cbBeschikking->isChecked() ? 1 : 0);
    // No button chosen gives -1; the stored value is then left as it was.
    if (rgBeschikkingType->Value() >= 0) F("BeschikkingType").SetAsInteger(rgBeschikkingType->Value());
    // The invoice flags are not written here: each invoice writes its flag and number in the
    // transaction that makes or removes it.
    for (const ChoiceColumn& c : choices_)
        if (c.choice->Value() >= 0) F(c.column).SetAsInteger(c.choice->Value());
    for (const DateColumn& d : dates_) F(d.column).SetAsDate(d.edit->date());
    // A new initial end date resets the definitive one.
    if (deOrgBeschEind->date() != RowDate("OrgBeschEind")) {
        // Example: the stored initial end is 30-06 and the box now says 31-08. Both columns become
        // 31-08, even when the definitive end had been set to another date. With an unchanged
        // initial end, the definitive one follows its own box.
        F("OrgBeschEind").SetAsDate(deOrgBeschEind->date());
        F("BeschikkingEind").SetAsDate(deOrgBeschEind->date());
    } else {
        F("BeschikkingEind").SetAsDate(deEindEind->date());
    }
    int rapSuc = 0;
    if (cbRapNietSuc->isChecked()) rapSuc = 1;
    // Tested last, so "successful" wins if both boxes should be ticked.
    if (cbRapSuc->isChecked()) rapSuc = 2;
    F("RapSuc").SetAsInteger(rapSuc);
}

void TFrUWVWorkFlow::ArrangeSteps() {
    if (InitStatus) return;
    // Folds the bands by their ticks; runs after a click as well as at the end of Start, so it
    // must give the same picture from any starting state.
    for (auto& [box, band] : steps_) band->setVisible(box == cbInTake || box->isChecked());
    const bool werkbehoud = Traject == 6;
    // Kind 6 goes without concept plan, assignment and plan, so these steps vanish as a whole,
    // whatever their ticks are.
    for (QWidget* w : {BConceptPlan, BOpdracht, BReintegratie}) w->setVisible(!werkbehoud);
    BGeplaatst->setVisible(Traject == 0);
    // Late success exists for kind 0 and opens when the late report has been ticked as sent.
    BTochSucces->setVisible(Traject == 0 && cbRapAlsNogSuc->isChecked());
    rgTrajectKeer->setVisible(werkbehoud);
    LOrderNr6->setVisible(werkbehoud);
    eOrderNr6->setVisible(werkbehoud);
    LSuccesBedrag->setText(werkbehoud ? QStringLiteral("Eindbedrag:") : QStringLiteral("Eindbedrag bij Succes:"));
    LEindCode->setText(werkbehoud ? QStringLiteral("Eind productcode UWV:") : QStringLiteral("Eind productcode UWV (succes):"));
    // Label and edit are separate widgets in the form, so both have to be hidden or an orphaned
    // caption would remain.
    for (QWidget* w : std::initializer_list<QWidget*>{LGeenSBedrag, eGeenSBedrag, LGeenSCode, eGeenSCode})
        w->setVisible(!werkbehoud);
    rgSucces->Button(1)->setVisible(!werkbehoud);
    // The button for 1 has just been hidden. A choice that still stood on it would be stored
    // without the user being able to see it, so it moves to 0.
    if (werkbehoud && rgSucces->Value() == 1) rgSucces->SetValue(0);
    rgVoorEval->setVisible(Traject == 1);
}

// --- step handlers -----------------------------------------------------------------------------------

void TFrUWVWorkFlow::StepClicked(QCheckBox* box) {
    if (InitStatus) return;
    // The cover page belongs to the plan as sent, so each click on the step starts it unticked.
    // setChecked does not emit clicked, so no document is offered by this.
    if (box == cbReintegratie) cbPlanVoorblad->setChecked(false);
    if (box == cbEindRapport) cbEindVoorblad->setChecked(false);
    ArrangeSteps();
    OfferDoc(box);
    // Comes last, because it opens dialogs and may make the host insert another trajectory; the
    // bands are in order by then.
    if (box == cbEindRapport) EindRapportClicked();
}

void TFrUWVWorkFlow::OfferDoc(QCheckBox* box) {
    // Unticking offers nothing. The range check protects the index into titles, which has seven
    // entries for kinds 0 to 6.
    if (!box->isChecked() || !saveDoc_ || Traject < 0 || Traject > 6) return;
    const DocOffer* offer = box == cbConceptPlan    ? &kConceptDoc
                            : box == cbWerkplan     ? &kWerkplanDoc
                            : box == cbOpdracht     ? &kOpdrachtDoc
                            : box == cbReintegratie ? &kReintegratieDoc
                            : box == cbPlanVoorblad ? &kVoorbladDoc
                            : box == cbBeschikking  ? &kBeschikkingDoc
                            : box == cbEindVoorblad ? &kEindVoorbladDoc
                                                    : nullptr;
    // Steps without a table, such as intake, adjustment and final report, pass through here
    // without an offer.
    if (!offer) return;
    const QString title = QString::fromUtf8(offer->titles[static_cast<size_t>(Traject)]);
    if (!title.isEmpty()) saveDoc_(offer->category, title);
}

void TFrUWVWorkFlow::GereedClicked() {
    if (InitStatus) return;
    if (cbGereed->isChecked()) {
        // Completed and rejected exclude each other, and both would claim Status. AfgewezenClicked
        // does the reverse.
        cbAfgewezen->setChecked(false);
        ShowAverageRate();
    }
    db::Dataset* r = Row();
    if (!r) return;
    // The dialog gets the row to work on, so the row is put into edit first.
    EditRow();
    // The dialog is made on first use and kept in a global, so later calls use the same one.
    if (!FEditLongText) FEditLongText = new TFEditLongText;
    FEditLongText->Edit(*r, QStringLiteral("EindResultaat"), QStringLiteral("Eindresultaat ") + TFObj_UWV::TrajectToStr2(Traject));
}

void TFrUWVWorkFlow::AfgewezenClicked() {
    if (InitStatus) return;
    if (cbAfgewezen->isChecked()) cbGereed->setChecked(false);
    db::Dataset* r = Row();
    if (!r) return;
    EditRow();
    if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
    FEditAfwijzing->Edit(*r);
}

void TFrUWVWorkFlow::EindRapportClicked() {
    if (InitStatus) return;
    if (!cbEindRapport->isChecked()) {
        // A trajectory whose final report is withdrawn cannot stay completed; the next commit then
        // works out the status anew.
        cbGereed->setChecked(false);
        return;
    }
    if (!FEditDatum) FEditDatum = new TFEditDatum;
    QDate eind = deEindEind->date();
    // The dialog changes eind in place, and the result is taken over when it reports true. A
    // cancelled dialog leaves both end dates as they were.
    if (FEditDatum->Edit(QStringLiteral("Einddatum traject aanpassen"), eind)) {
        deEindEind->setDate(eind);
        deEindBijstel->setDate(eind);
    }
    if (!FrUwvWorkflowAsk(QStringLiteral("Wil je een vervolgtraject aanmaken ?")) || !newTraject_) return;
    // The host reloads its list for the follow-up: what was typed must be saved first; the
    // steps on screen stay this trajectory's and are stored into it when the page is left.
    if (db::Dataset* r = Row(); r && r->InEditMode()) {
        try {
            // Posts the row as it is, without StoreSteps. If this is refused, no follow-up is
            // made, because reloading the host's list could lose the input.
            r->Post();
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVWorkFlow.NewTraject", e);
            FMess->Message(editdlg::NotSavedText(e), 1);
            return;
        }
    }
    newTraject_();
    // Called for its effect: the host now stands on the follow-up, and Row brings its dataset back
    // to this trajectory or switches the edits to own_. EditRow then restores the edit state that
    // the post ended.
    Row();
    EditRow();
}

void TFrUWVWorkFlow::IndicatieTijdExit() {
    if (InitStatus || !Row()) return;
    bool ok = false;
    // Read from the box, so the calculation goes by what has been typed. A text that is not a
    // whole number leaves the latest report date unchanged.
    const int months = eIndicatieTijd->text().trimmed().toInt(&ok);
    if (!ok) return;
    deEindrapportMax->setDate(EindrapportMax(deWerkPlan->date(), months, Traject));
}

void TFrUWVWorkFlow::BeschikkingDateExit() {
    if (InitStatus || !Row()) return;
    // Fills the start date when the decision date was changed and no start has been entered; a
    // start date that is already there is kept.
    if (deBeschikkingDate->date() != RowDate("BeschikkingDate") && deBeschikkingStart->date() == Empty())
        deBeschikkingStart->setDate(deBeschikkingDate->date());
}

// Work plan date plus the duration, plus two weeks for kind 1 or four weeks for the others. Work
// plan 31-01-2024 and 1 month gives 29-02-2024, and so 14-03-2024 for kind 1 and 28-03-2024 for
// kind 0.
QDate TFrUWVWorkFlow::EindrapportMax(const QDate& WerkPlan, int Months, int Traject_) {
    // QDate::addMonths keeps the day of the month, clamped to the last day of a shorter month.
    return WerkPlan.addMonths(Months).addDays(Traject_ == 1 ? 14 : 28);
}

// --- committing ---------------------------------------------------------------------------------------

bool TFrUWVWorkFlow::CommitTrajectory() {
    db::Dataset* r = Row();
    // No row means nothing to save, which counts as success, so that the page can be left.
    if (!r) return true;
    auto F = [r](const char* c) -> db::Field& { return r->FieldByName(QLatin1String(c)); };
    auto D = [&F](const char* c) {
        const QDate d = F(c).AsDate();
        return d.isValid() ? d : Empty();
    };
    const QDate today = QDate::currentDate();
    const QDate intake = D("IntakeDate"), start = D("BeschikkingStart"), eind = D("BeschikkingEind");
    // Read from the row, where StoreSteps has just put the tick; the dates above come from there
    // too.
    const bool decided = F("Beschikking").AsInteger() != 0;
    // With both ticks set there is no single answer, so the stored status is left alone.
    if (r->InEditMode() && !(cbGereed->isChecked() && cbAfgewezen->isChecked())) {
        int status = F("Status").AsInteger();
        const int opdracht = F("Opdracht").AsInteger();
        // The tests run from weak to strong and a later one overrules an earlier one: nothing
        // received gives 0, an assignment 1, a decision goes by its period, and the ticks for
        // completed and rejected have the last word.
        if (opdracht == 0 && !decided) status = 0;
        if (opdracht == 1) status = 1;
        if (F("Beschikking").AsInteger() == 1) {
            if (eind < today && F("EindRapportGereed").AsInteger() == 0) {
                // The period is over but the final report has not been sent, so the trajectory
                // stays on 3, "Beschikking". With the report sent, the switch below decides.
                status = 3;
            } else {
                // IsActual sorts today's position against the period: 0 makes the trajectory
                // inactive (4), 1 keeps it running (3). For any other result intake and assignment
                // dates decide, and the assignment has precedence because it is tested second.
                switch (TFCvsComProc::IsActual(start, eind)) {
                case 0: status = 4; break;
                case 1: status = 3; break;
                default:
                    if (intake < today) status = 0;
                    if (D("OpdrachtDate") < today) status = 1;
                    break;
                }
            }
        }
        if (cbGereed->isChecked()) status = 4;
        if (cbAfgewezen->isChecked()) status = 2;
        F("Status").SetAsInteger(status);
    }
    // Saved before the hours follow, so the look-up of the trajectory valid on a date sees the new period.
    if (r->InEditMode()) {
        try {
            r->Post();
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVWorkFlow.CommitTrajectory", e);
            FMess->Message(editdlg::NotSavedText(e), 1);
            // Nothing after this may run on a refused post: hours and tasks would follow a period
            // that was not saved.
            return false;
        }
        if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
        FObj_UWV->SetUWVStatus(ClientId);
    }
    // With a decision the window for the hours runs from the earlier of intake and start to three
    // months past the end: intake 10-01, start 01-02 and end 31-07 give 10-01 to 31-10. Without a
    // decision it is six months from the intake.
    if (decided)
        TFCvsComProc::CheckLogboek(ClientId, Ident, Product, intake < start ? intake : start, eind.addMonths(3), start, eind);
    else
        TFCvsComProc::CheckLogboek(ClientId, Ident, Product, intake, intake.addMonths(6), intake, intake.addMonths(6));
    // The tasks hang on these dates, so they are updated when at least one of the three differs
    // from what LoadSteps found.
    if (intake != OldIntakeDate || start != OldBeschikkingStart || eind != OldBeschikkingEnd)
        TakenDef().UpdateTraject(ClientId, Product, Ident);
    return true;
}

// --- invoices ------------------------------------------------------------------------------------------

TFrUWVWorkFlow::InvoiceTexts TFrUWVWorkFlow::Texts(Invoice inv, int Traject_, bool Succes, int Months) {
    // The product description returned here goes into the memo of the stored invoice, and
    // KeptInvoiceAccepted searches for that same text later. Rewording one means that invoices
    // made before are no longer recognised.
    const QString label = TFObj_UWV::TrajectToStr2(Traject_);
    // Starts with a line break, so it can be glued behind a line text: 6 months adds a second line
    // "Aantal maanden: 6".
    const QString months = kFrUwvWorkflowCR + QStringLiteral("Aantal maanden: ") + QString::number(Months);
    switch (inv) {
    case Invoice::Start:
        return {QStringLiteral("Start, opstellen plan"), QStringLiteral("Start traject: ") + label, QStringLiteral("startfactuur")};
    case Invoice::Bijstel:
        return {QStringLiteral("Bijstelling traject"), QStringLiteral("Bijstelling traject: ") + label,
                QStringLiteral("bijstellingfactuur")};
    case Invoice::Eind:
        if (Succes)
            return {QStringLiteral("Uitstroom met succes"),
                    QStringLiteral("Traject: ") + label + QStringLiteral(", Uitstroom met succes") + months,
                    QStringLiteral("eindfactuur (succes)")};
        return {QStringLiteral("Uitstroom zonder succes"),
                QStringLiteral("Traject: ") + label + QStringLiteral(", Uitstroom zonder succes") + months,
                QStringLiteral("eindfactuur (zonder succes)")};
    case Invoice::TochSucces:
        return {QStringLiteral("Uitstroom alsnog met succes "),
                QStringLiteral("Traject: ") + label + QStringLiteral(", Uitstroom als nog met succes") + months, QString()};
    case Invoice::Bonus: break;
    }
    // Ordered by kind, 0 to 5, so the rows must keep the order of the stored kind numbers.
    static const char* const bonus[][2] = {{"Bonus, Naar werk", "Traject Naar werk, Bonus"},
                                           {"Bonus, werkfit maken", "Traject Werkfit maken, Bonus"},
                                           {"Bonus, Interventie", "Traject Interventie, Bonus"},
                                           {"Bonus, Deelname", "Traject Deelname, Bonus"},
                                           {"Bonus, Assessment", "Traject Assessment, Bonus"},
                                           {"Bonus, Scholing", "Traject Scholing, Bonus"}};
    if (Traject_ >= 0 && Traject_ < 6)
        return {QString::fromUtf8(bonus[Traject_][0]), QString::fromUtf8(bonus[Traject_][1]) + months,
                QStringLiteral("bonusfactuur")};
    // A kind outside the table gets no product description and a line with just the number of
    // months.
    return {QString(), months, QStringLiteral("bonusfactuur")};
}

int TFrUWVWorkFlow::FindInvoiceId(const QString& FactNum) {
    // A blank number finds nothing by definition; searched for, it could match an invoice that has
    // no number yet. The result 0 means "not in the list".
    if (!FData || FactNum.trimmed().isEmpty()) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident from factuur where FactNum = :N"), {{QStringLiteral("N"), FactNum}}) ||
        q.IsEmpty())
        return 0;
    return q.FieldByName(kFrUwvWorkflowIdent).AsInteger();
}

// Makes the invoice and ties it to the trajectory in one transaction, and gives its number. An
// empty result means nothing was made, and the user has been told when a check on the customer, a
// conflict or a failed write was the cause.
QString TFrUWVWorkFlow::MakeUWVInvoice(Invoice inv, const QString& Oms, const QString& ProdOms, const QString& Line,
                                       const QString& OrderNr, const QString& ProdCode, double Bedrag) {
    if (!FData || !FSettings || !Row()) return {};
    db::Query opdr(&FData->DBConnection);
    FData->SetSQL(opdr, QStringLiteral("select * from opdrachtgevers where Ident = :I and Active = 1"),
                  {{QStringLiteral("I"), FSettings->UWVOpdr_Id()}});
    // Covers a setting that was left at 0, an unknown customer and one that is no longer active,
    // since the query asks for Active = 1.
    if (!opdr.Active() || opdr.IsEmpty() || FSettings->UWVOpdr_Id() == 0) {
        FMess->Message(kNoUwvOpdr, 0);
        return {};
    }
    auto O = [&opdr](const char* c) { return opdr.FieldByName(QLatin1String(c)).AsString(); };
    QString contact = O("Contact"), email = O("eMail");
    db::Query cp(&FData->DBConnection);
    if (FData->SetSQL(cp, QStringLiteral("select Naam, eMail from opdr_cp where Ident = :I"),
                      {{QStringLiteral("I"), RowInt("CP_Id")}}) &&
        !cp.IsEmpty()) {
        // The contact person chosen in the trajectory takes precedence; the customer's own contact
        // and address remain when CP_Id finds no row.
        contact = cp.FieldByName(QStringLiteral("Naam")).AsString();
        email = cp.FieldByName(QStringLiteral("eMail")).AsString();
    }
    // The product description must stay the last item. KeptInvoiceAccepted looks for a memo that
    // ends in it, so text added behind it would hide the invoice from that search.
    const QString memo = QStringLiteral("Vervaldatum: ") + FrUwvWorkflowDmy(QDate::currentDate().addDays(30)) + kFrUwvWorkflowCR + QStringLiteral("Klant: ") +
                         clName + kFrUwvWorkflowCR + kFrUwvWorkflowCR + QStringLiteral("Inkoopordernummer: ") + OrderNr + kFrUwvWorkflowCR +
                         QStringLiteral("Productcode UWV: ") + ProdCode + kFrUwvWorkflowCR + QStringLiteral("Productomschrijving: ") + ProdOms;
    const db::Currency btw = FSettings->BTW();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const int regio = FCvsComProc->GetClientRegio(ClientId);
    const InvoiceDef& def = Def(inv);
    // Whatever was typed is saved first: the row is read again after the invoice.
    PostNow();
    db::Dataset* r = Row();
    // A row that is still modified after PostNow was refused. Going on would lose the typed
    // values, because the row is read again at the end.
    if (!r || r->Modified()) return {};
    QString number;
    try {
        // From here to Commit is one unit: the invoice, its line and the trajectory's flag and
        // number. Each failure is thrown, so Commit is not reached with a part missing.
        db::Transaction transaction(FData->DBConnection);
        db::Query lock(&FData->DBConnection);
        // The row is locked with "for update", so a second workstation making the same invoice
        // waits here and then sees the flag that the first one wrote. The panel's own copy may be
        // old and is not used for this test.
        if (!FData->SetSQL(lock,
                           QStringLiteral("select %1 F from uwvtraject where Ident = :I for update").arg(QLatin1String(def.flag)),
                           {{QStringLiteral("I"), Ident}}) ||
            lock.IsEmpty())
            throw db::DbError(QStringLiteral("trajectory row not read"));
        if (lock.FieldByName(QStringLiteral("F")).AsInteger() == 1) throw Conflict();
        // Taken after the conflict test, so a click that comes too late does not ask for a number.
        // The number and the debtor number are joined with a slash.
        number = TFSettings::TakeFactNum(*FData) + u'/' + O("DebNr");
        const int factId = TFEditFactuur::Instance()->MakeFactuur(
            0, regio, opdr.FieldByName(kFrUwvWorkflowIdent).AsInteger(), ClientId, Product, Ident, number, OrderNr, Oms, memo,
            FSettings->FactVoet(), O("Naam"), contact, email, O("Adres"), O("PostCode"), O("Woonplaats"), btw);
        // The amount is with VAT; the line holds it without, in cents.
        const db::Currency hundred = db::Currency::FromInt(100);
        // Takes the VAT out: amount × 100 / (100 + rate). With a rate of 21, an amount of 121.00
        // gives a line of 100.00. The amount is rounded to cents before the division and the
        // result again after it.
        TFEditFactuur::Instance()->FillFactReg(
            1, factId, Line, db::Currency::FromInt(1),
            db::Currency::FromDouble(Bedrag).RoundTo(2).MulDiv(hundred, hundred + btw, 2));
        // The failure count is compared around the write as well, so an error that was counted
        // while the call still returned true stops the commit too.
        const int failsBefore = FData->FailCount();
        if (!FData->WriteQuery(QStringLiteral("update uwvtraject set %1 = 1, %2 = :N where Ident = :I")
                                   .arg(QLatin1String(def.flag), QLatin1String(def.number)),
                               {{QStringLiteral("N"), number}, {QStringLiteral("I"), Ident}}) ||
            FData->FailCount() != failsBefore)
            throw db::DbError(QStringLiteral("trajectory invoice not written"));
        transaction.Commit();
    } catch (const Conflict&) {
        FMess->Message(kConflict, 0);
        // The number may have been assigned before the error, so it is cleared; the caller sees an
        // empty text as "not made".
        number.clear();
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVWorkFlow.MakeUWVInvoice", e);
        FMess->Message(kNotMade, 1);
        number.clear();
    }
    FData->FlushDeferredLog();
    // Done after success and failure alike. The update went past the dataset, so without this the
    // row would still hold the old flag and number, and a later post could work from them.
    FData->RefreshLocate(*r, kFrUwvWorkflowIdent);
    EditRow();
    return number;
}

bool TFrUWVWorkFlow::KeptInvoiceAccepted(Invoice inv) {
    // The kind of an invoice in the list is its memo's product description (an end invoice with
    // or without success alike); a credited one asks for nothing.
    QStringList ends;
    // Both outcomes are tried because the stored invoice may have been made with the other result.
    // For the other kinds of invoice the two texts are equal, and removeDuplicates leaves one.
    for (bool succes : {true, false})
        ends << QStringLiteral("Productomschrijving: ") + Texts(inv, Traject, succes, RowInt("IndicatieTijd")).Product;
    ends.removeDuplicates();
    QStringList conditions;
    db::Params params;
    // Taken by value, because the text is changed below. The parameters are named by their
    // position, D0 and then D1, to match the placeholders.
    for (QString end : ends) {
        const QString name = QStringLiteral("D%1").arg(params.size());
        conditions << QStringLiteral("MFact like :") + name;
        // The backslash has to be escaped first; done later, it would double the ones put in front
        // of % and _. A text "a_b" becomes "a\_b" and then matches a real underscore, not any
        // character.
        end.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"));
        end.replace(QLatin1Char('_'), QStringLiteral("\\_"));
        // A wildcard in front and none behind: the memo must end in the description.
        params.append({name, QLatin1Char('%') + end});
    }
    QString kept;
    try {
        kept = uwv::InvoiceInList(Product, Ident,
                                  QLatin1Char('(') + conditions.join(QStringLiteral(" or ")) + QStringLiteral(") and ") +
                                      uwv::kNotCredited,
                                  params);
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVWorkFlow.GenerateInvoice", e);
        FMess->Message(kNotMade, 1);
        // When the list cannot be searched nothing is made, since an earlier invoice could go
        // unnoticed.
        return false;
    }
    // Nothing found passes without a question. When an invoice is still in the list, the user has
    // to agree to making another one.
    return kept.isEmpty() || FMess->Message(uwv::KeptInvoiceText(kept), 0, 1) == 6;
}

void TFrUWVWorkFlow::GenerateInvoice(Invoice inv, bool succes) {
    const auto [amountCol, codeCol] = AmountAndCode(inv, succes);
    // Amount, code and months come from the row, into which the data-aware edits write. The amount
    // is shown in the question, so the user can check it before agreeing.
    const double amount = RowFloat(amountCol);
    const InvoiceTexts t = Texts(inv, Traject, succes, RowInt("IndicatieTijd"));
    const QString amountText = QStringLiteral("(Bedrag = € ") + FrUwvWorkflowMoney(amount) + QStringLiteral(")");
    QString question;
    switch (inv) {
    case Invoice::TochSucces:
        question = QStringLiteral("De \"Uitstroom alsnog met succes\" factuur genereren ") + amountText + QStringLiteral(" ?");
        break;
    case Invoice::Bonus:
        question = QStringLiteral("De UWV re-integratie bonusfactuur genereren ") + amountText + QStringLiteral("?");
        break;
    default:
        question = QStringLiteral("De UWV re-integratie ") + t.Question + QStringLiteral(" genereren ") + amountText +
                   QStringLiteral(" ?");
        break;
    }
    // The warning about an earlier invoice comes first, then the confirmation; a no to either ends
    // it before anything is written.
    if (!KeptInvoiceAccepted(inv) || !FrUwvWorkflowAsk(question)) return;
    QString line = t.Line;
    // The start and adjustment texts lack the number of months, which Texts already adds for the
    // other invoices, so it is added here together with the start date from the screen.
    if (inv == Invoice::Start || inv == Invoice::Bijstel)
        line += kFrUwvWorkflowCR + QStringLiteral("Startdatum: ") + FrUwvWorkflowDmy(deBeschikkingStart->date()) + kFrUwvWorkflowCR + QStringLiteral("Aantal maanden: ") +
                QString::number(RowInt("IndicatieTijd"));
    const InvoiceDef& def = Def(inv);
    const QString number = MakeUWVInvoice(inv, QStringLiteral("Re-integratiedienstverlening"), t.Product, line,
                                          RowText(def.order), RowText(codeCol), amount);
    // No notification for an invoice that was not made; MakeUWVInvoice has dealt with the
    // messages.
    if (number.isEmpty()) return;
    QString made = QString::fromUtf8(def.made);
    if (inv == Invoice::Eind)
        made = succes ? QStringLiteral("Facturering: De eindfactuur (succes) is aangemaakt voor UWV re-integratie van Client: ")
                      : QStringLiteral("Facturering: De eindfactuur (zonder succes) is aangemaakt voor UWV re-integratie van Client: ");
    if (!FNotes) {
        // Whichever of the two invoice methods needs the notes first creates and initialises them
        // for both.
        FNotes = new TFNotes;
        FNotes->Init();
    }
    // Written after the transaction has been committed, so a notification that fails does not take
    // the invoice with it.
    FNotes->InsertMelding(kNoteGroup, 0, def.category, ClientId, Ident, QDateTime(QDate::currentDate(), QTime(0, 0)), made + clName);
}

// Unties the invoice from the trajectory and, if the user agrees, also deletes it from the list.
// newFlag is what the trajectory keeps afterwards: 0 for none, or 2 for an end invoice that does
// not apply.
bool TFrUWVWorkFlow::RemoveInvoice(Invoice inv, int newFlag) {
    const InvoiceDef& def = Def(inv);
    const QString number = RowText(def.number);
    const int factId = FindInvoiceId(number);
    // Asked when the number is found in the list. A no keeps the invoice there while the
    // trajectory still loses its flag and number; this is the case in which KeptInvoiceAccepted
    // warns later on.
    const bool del = factId != 0 && FrUwvWorkflowAsk(QString::fromUtf8(def.remove2) + number + QStringLiteral(") ?"));
    PostNow();
    db::Dataset* r = Row();
    if (!r || r->Modified()) return false;
    bool done = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query lock(&FData->DBConnection);
        if (!FData->SetSQL(lock,
                           QStringLiteral("select %1 N from uwvtraject where Ident = :I for update").arg(QLatin1String(def.number)),
                           {{QStringLiteral("I"), Ident}}) ||
            lock.IsEmpty())
            throw db::DbError(QStringLiteral("trajectory row not read"));
        // The question was asked about one particular number. If another workstation has replaced
        // or removed it since, the locked row shows a different one and nothing is touched.
        if (lock.FieldByName(QStringLiteral("N")).AsString() != number) throw Conflict();
        // Inside the transaction, so that deleting the invoice and clearing the trajectory belong
        // together.
        if (del) TFEditFactuur::Instance()->DelFact(factId);
        const int failsBefore = FData->FailCount();
        if (!FData->WriteQuery(QStringLiteral("update uwvtraject set %1 = :F, %2 = '' where Ident = :I")
                                   .arg(QLatin1String(def.flag), QLatin1String(def.number)),
                               {{QStringLiteral("F"), newFlag}, {QStringLiteral("I"), Ident}}) ||
            FData->FailCount() != failsBefore)
            throw db::DbError(QStringLiteral("trajectory invoice not written"));
        transaction.Commit();
        // Set after the commit, so an exception at any earlier point reports failure and
        // suppresses the notification.
        done = true;
    } catch (const Conflict&) {
        FMess->Message(kConflict, 0);
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVWorkFlow.RemoveInvoice", e);
        FMess->Message(kNotRemoved, 1);
    }
    FData->FlushDeferredLog();
    FData->RefreshLocate(*r, kFrUwvWorkflowIdent);
    EditRow();
    // Untying alone is not announced; the notification says that the invoice was deleted, so it
    // needs both.
    if (done && del) {
        if (!FNotes) {
            FNotes = new TFNotes;
            FNotes->Init();
        }
        FNotes->InsertMelding(kNoteGroup, 0, def.category, ClientId, Ident, QDateTime(QDate::currentDate(), QTime(0, 0)),
                              QString::fromUtf8(def.removed) + clName);
    }
    return done;
}

// Decides from the stored flag and the clicked button between making and removing. The button is
// already checked when this runs, so the group itself no longer tells what the state was.
void TFrUWVWorkFlow::InvoiceClicked(Invoice inv, int button) {
    if (InitStatus || !Row()) return;
    const InvoiceDef& def = Def(inv);
    const int flag = RowInt(def.flag);
    if (inv == Invoice::Eind || inv == Invoice::TochSucces) {
        if (flag != 1 && button == 1) {
            // An end result can be billed once the trajectory is marked as completed; the tick on
            // screen counts, even before it has been saved.
            if (!cbGereed->isChecked()) {
                FMess->Message(inv == Invoice::Eind
                                   ? QStringLiteral("De UWV re-integratie eindfactuur kan niet gegenereerd worden omdat dit "
                                                    "traject nog niet gereed gemeld is.")
                                   : QStringLiteral("De UWV re-integratie \"alsnog succesvol\" factuur kan niet gegenereerd "
                                                    "worden omdat dit traject nog niet gereed gemeld is."),
                               2);
            } else {
                // The result on screen picks the amount and code of the end invoice. Kind 6 knows
                // no failure and late success is a success by nature, so these pass true.
                GenerateInvoice(inv, inv == Invoice::TochSucces || rgSucces->Value() == 0 || Traject == 6);
            }
        } else if (FrUwvWorkflowAsk(QString::fromUtf8(def.remove1))) {
            // The end invoice keeps 2 when the click was not on "Nee" (button 0), so "n.v.t." is
            // remembered; the late-success invoice goes back to 0.
            RemoveInvoice(inv, inv == Invoice::Eind && button != 0 ? 2 : 0);
        }
    } else if (flag == 0) {
        // The value true has no effect here: for start, adjustment and bonus neither the amount
        // nor the texts depend on the result.
        GenerateInvoice(inv, true);
    } else if (FrUwvWorkflowAsk(QString::fromUtf8(def.remove1))) {
        RemoveInvoice(inv, 0);
    }
    // Puts each group back on the stored flags. After a no, a refusal or an error the clicked
    // button would otherwise show an invoice that does not exist.
    ShowInvoiceChoices();
    if (cbEindRapport->isChecked()) ShowAverageRate();
}

// Divides the invoiced amounts by the hours booked on this trajectory. An end invoice flag of 0
// gives a text instead of a number, as the total is not known yet.
void TFrUWVWorkFlow::ShowAverageRate() {
    if (!Row() || !FData) return;
    if (RowInt("EindFact") == 0) {
        LAverage->setText(QStringLiteral("Geen eindfactuur"));
        return;
    }
    db::Query q(&FData->DBConnection);
    double hours = 0;
    if (FData->SetSQL(q, QStringLiteral("select ifnull(sum(Uren), 0) U from logboek where Product = :P and Source_Id = :I"),
                      {{QStringLiteral("P"), Product}, {QStringLiteral("I"), Ident}}) &&
        !q.IsEmpty())
        hours = q.FieldByName(QStringLiteral("U")).AsFloat();
    // Also reached when the query fails, because hours then keeps its 0; returning here avoids a
    // division by zero.
    if (hours == 0) {
        LAverage->setText(QStringLiteral("Geen uren"));
        return;
    }
    double amount = 0;
    // Counts what has been invoiced according to the choices, not what was agreed. A start amount
    // of 500 and a success amount of 1500 over 40 hours give 50 per hour.
    if (rgStartFact->Value() == 1) amount += RowFloat("StartFactBedrag");
    if (rgBonusFact->Value() == 1) amount += RowFloat("BonusFactBedrag");
    if (rgBijstelFact->Value() == 1) amount += RowFloat("BijstelFactBedrag");
    // With the flag on 2 no end amount is added, but the rate is still worked out from the other
    // invoices.
    if (rgEindFact->Value() == 1) {
        if (Traject == 6 || rgSucces->Value() == 0) {
            amount += RowFloat("SuccesFactBedrag");
        } else {
            amount += RowFloat("GeenSuccesFactBedrag");
            // Late success is billed on top of the amount without success, so for kind 0 both are
            // added.
            if (Traject == 0 && rgTochSuccesFact->Value() == 1) amount += RowFloat("TochSuccesBedrag");
        }
    }
    LAverage->setText(FrUwvWorkflowMoney(amount / hours));
}
