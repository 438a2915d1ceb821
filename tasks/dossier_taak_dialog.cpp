// TFDossierTaakDialog and the editor entry points of TFEditDossierTaak.
#include "tasks/dossier_taak_dialog.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/task_sql.h"
#include "tasks/taken_profiel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIntValidator>
#include <QSet>
#include <QVBoxLayout>

// Edits one task row of a dataset in a modal form, either a dossier task or a task of a profile,
// and adds new rows with their starting values. The insert entry points pick the next number, fill
// the defaults and pass on to the edit entry points, which share one dialog. EditDialog loads the
// lookups, then the controls, shows the form and, once accepted, writes the controls back to the
// row and saves it. The handlers that apply rules between controls do nothing until Started is
// set, so loading does not trigger them. While the form is open, q_ points at the caller's
// dataset.
TFDossierTaakDialog* FDossierTaakDialog = nullptr;

// The instance is made at the first call and reused, so its members keep the values of the
// previous task until EditDialog and LoadControls set them again.
TFDossierTaakDialog& DossierTaakDialog() {
    if (!FDossierTaakDialog) FDossierTaakDialog = new TFDossierTaakDialog;
    return *FDossierTaakDialog;
}

namespace {

using tasksql::Int;
using tasksql::Named;

// The position in this list is the stored value of Eenheid and RepeatEh: 0 for dagen, 1 for weken,
// 2 for maanden. Reordering it would change the meaning of stored rows.
const QStringList kUnits{QStringLiteral("dagen"), QStringLiteral("weken"), QStringLiteral("maanden")};

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = Named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// A field that the dataset does not have is skipped silently, so a misspelt field name gives no
// error here.
void Set(db::Dataset& Q, const char* f, const QVariant& v) {
    if (db::Field* field = Q.FindField(QString::fromLatin1(f))) field->SetValue(v);
}

// Rules 2 and 4 take their date from another task. They need a Taak_Nr and force a dependency on
// that same task.
bool IsRef(int rel) { return rel == 2 || rel == 4; }

}  // namespace

// --- the code tables --------------------------------------------------------------------------------

const QVector<int>& TFEditDossierTaak::RuleOrder() {
    // This is the display order, not the codes themselves: rule 5 comes first in CWhen. Each item
    // carries its code as data, so read the rule through Rule() and not from the combo's index.
    static const QVector<int> order{5, 0, 1, 4, 2, 3};
    return order;
}

// The case numbers are the values stored in RelDatum, so they must stay as they are. An unknown
// code gives an empty text.
QString TFEditDossierTaak::RuleText(int RelDatum) {
    switch (RelDatum) {
        case 0: return QStringLiteral("T.o.v. trajectstart");
        case 1: return QStringLiteral("T.o.v. trajecteind");
        case 2: return QStringLiteral("T.o.v. gereeddatum andere taak");
        case 3: return QStringLiteral("Absolute datum");
        case 4: return QStringLiteral("T.o.v. plandatum andere taak");
        case 5: return QStringLiteral("T.o.v. aanmelddatum");
        default: return {};
    }
}

const QStringList& TFEditDossierTaak::VerantwTexts() {
    // VerantwNr is the position in this list plus one, so "Regievoerder" at index 4 is stored as
    // 5.
    static const QStringList texts{QStringLiteral("1ste verantwoordelijke"), QStringLiteral("2de verantwoordelijke"),
                                   QStringLiteral("3de verantwoordelijke"), QStringLiteral("4de verantwoordelijke"),
                                   QStringLiteral("Regievoerder")};
    return texts;
}

// --- the entry points -------------------------------------------------------------------------------

bool TFEditDossierTaak::Insert(db::Dataset& Q, int Product, int TrajectId, int ClientId) {
    // The number is fixed before the insert starts, so the new row itself plays no part in it. A
    // highest number of 7 gives 8.
    const int nr = MaxNr(Product, TrajectId, ClientId) + 1;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            Set(q, "Nr", nr);
            Set(q, "Product", Product);
            Set(q, "Traject_Id", TrajectId);
            Set(q, "Client_Id", ClientId);
            // Rule 5 needs neither a reference task nor an absolute date, so the new row is
            // consistent before the user has chosen anything.
            Set(q, "RelDatum", 5);
            Set(q, "Active", 1);
            // AltijdActief is the inverse of the dependency tick: 1 makes LoadControls leave
            // CKoppel unticked.
            Set(q, "AltijdActief", 1);
            Set(q, "Datum", db::NoDate());
            Set(q, "GereedDatum", db::NoDate());
        },
        [&] { return Edit(Q); });
}

bool TFEditDossierTaak::Edit(db::Dataset& Q) { return DossierTaakDialog().EditDialog(Q, false); }

bool TFEditDossierTaak::InsertProfielTaak(db::Dataset& Q, int ProfielId) {
    // A profile task cannot exist without its profile, so id 0 ends here before anything is
    // inserted.
    if (ProfielId == 0) return false;
    const int nr = MaxProfielNr(ProfielId) + 1;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            // Unlike a dossier task, this row gets no client, Active or GereedDatum value; it is
            // tied to the profile alone.
            Set(q, "Nr", nr);
            Set(q, "Profiel_Id", ProfielId);
            Set(q, "RelDatum", 5);
            Set(q, "AltijdActief", 1);
            Set(q, "Datum", db::NoDate());
        },
        [&] { return EditProfielTaak(Q); });
}

bool TFEditDossierTaak::EditProfielTaak(db::Dataset& Q) { return DossierTaakDialog().EditDialog(Q, true); }

bool TFEditDossierTaak::InsertProfielTaken(db::Dataset& Q, int Product, int TrajectId, int ClientId) {
    int profielId = 0;
    QList<int> list;
    // Select fills both the profile and the list of chosen tasks; when it returns false nothing is
    // added.
    if (!TakenProfiel().Select(profielId, list)) return false;
    const int added = AddProfielTaken(profielId, list, Product, TrajectId, ClientId);
    // AddProfielTaken does not receive Q, so an open dataset has to be refreshed to show the added
    // rows. The result is true only if at least one task was added.
    if (Q.Active()) Q.Refresh();
    return added > 0;
}

// --- the dialog ---------------------------------------------------------------------------------------

QString TFDossierTaakDialog::InfoWhen(int Product, int TrajectId) {
    // The explanation of the date rules depends on the product, and for products 0 and 6 also on
    // whether the task has a Traject_Id. The closing paragraphs about other tasks are the same for
    // every product.
    QStringList parts;
    switch (Product) {
        case 0:
        case 6:
            if (TrajectId == 0)
                parts = {QStringLiteral("Dossiertaak is niet aan een indicatie gebonden:"),
                         QStringLiteral("   T.o.v. Aanmelddatum = T.o.v. aanmelddatum."),
                         QStringLiteral("   T.o.v. Trajectstart = T.o.v. aanmelddatum+ 3 maand."),
                         QStringLiteral("T.o.v. Trajecteind = T.o.v. aanmelddatum + 1 jaar.")};
            else
                parts = {QStringLiteral("Dossiertaak is aan een indicatie gebonden:"),
                         QStringLiteral("T.o.v. Aanmelddatum = T.o.v. aanmelddatum."),
                         QStringLiteral("T.o.v. Trajectstart = T.o.v. begindatum van de indicatie."),
                         QStringLiteral("T.o.v. Trajecteind = T.o.v. einddatum van de indicatie.")};
            break;
        case 1:
        case 7:
            parts = {QStringLiteral("T.o.v. Aanmelddatum = T.o.v. aanmelddatum."),
                     QStringLiteral("T.o.v. Trajectstart = T.o.v. begindatum van het traject."),
                     QStringLiteral("T.o.v. Trajecteind = T.o.v. einddatum van het traject.")};
            break;
        case 3:
        case 5:
            parts = {QStringLiteral("T.o.v. Aanmelddatum = T.o.v. Aanmelddatum."),
                     QStringLiteral("T.o.v. Trajectstart = T.o.v. begindatum van de beschikking.  Als er geen beschikking is wordt "
                                    "de einddatum de begindatum + 3 maand."),
                     QStringLiteral("T.o.v. Trajecteind = T.o.v. einddatum van de beschikking. Als er geen beschikking is wordt de "
                                    "einddatum de begindatum + 1 jaar.")};
            break;
        case 4:
            parts = {QStringLiteral("T.o.v. Aanmelddatum = T.o.v. begindatum van het traject."),
                     QStringLiteral("T.o.v. Trajectstart = T.o.v. begindatum van het traject."),
                     QStringLiteral("T.o.v. Trajecteind = T.o.v. einddatum van het traject.")};
            break;
        // An unlisted product has no lines of its own; the text then consists of the separators
        // and the two general paragraphs.
        default: break;
    }
    const QString br2 = QStringLiteral("\r\r");
    return parts.join(br2) + br2 +
           QStringLiteral("T.o.v. andere taak gepland = Deze taak wordt pas actief als de andere taak gereed is. De datum van "
                          "de taak is t.o.v de plandatum van de andere taak.") +
           br2 +
           QStringLiteral("T.o.v. andere taak gereed = Deze taak wordt pas actief als de andere taak gereed is. De datum van "
                          "de taak is t.o.v de gereed datum van de andere taak.");
}

TFDossierTaakDialog::TFDossierTaakDialog(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDossierTaak"));
    ENr = Named(new QLineEdit(this), "ENr");
    // The validator still lets an empty text or a lone minus sign stand while typing. toInt turns
    // those into 0, which CanAccept refuses along with negative numbers.
    ENr->setValidator(new QIntValidator(-99999, 99999, ENr));
    // The index is stored directly as Cat, so new categories belong at the end.
    CCat = Combo(this, "CCat",
                 {QStringLiteral("Algemeen"), QStringLiteral("Trajectplan"), QStringLiteral("Evaluatie/Rapportage"),
                  QStringLiteral("Facturering")});
    CCat->setToolTip(QStringLiteral("Afhankelijk van de categorie wordt de taak zichtbaar in de planlijstjes van het dossier"));
    EOmschrijving = Named(new QLineEdit(this), "EOmschrijving");
    EBeschrijving = Named(new QPlainTextEdit(this), "EBeschrijving");
    EBeschrijving->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    EBeschrijving->setMaximumHeight(70);
    // The index is stored as Toegekend and decides which of the three combos next to it is
    // visible: 0 CVerantw, 1 CTeam, 2 CMedw.
    CToegekend = Combo(this, "CToegekend", {QStringLiteral("Een verantwoordelijke"), QStringLiteral("Team"), QStringLiteral("Medewerker")});
    CVerantw = Combo(this, "CVerantw", TFEditDossierTaak::VerantwTexts());
    CTeam = Combo(this, "CTeam", {});
    CMedw = Combo(this, "CMedw", {});
    CUrgent = Named(new QCheckBox(QStringLiteral("Urgent:"), this), "CUrgent");
    CWhen = Named(new QComboBox(this), "CWhen");
    for (int rel : TFEditDossierTaak::RuleOrder()) CWhen->addItem(TFEditDossierTaak::RuleText(rel), rel);
    CWhen->setToolTip(QStringLiteral("De datum dat de taak gereed moet zijn kan een absolute datum zijn of relatief ten opzichte van een "
                                     "andere datum. "));
    DDatum = Named(new QDateEdit(this), "DDatum");
    DDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DDatum->setCalendarPopup(true);
    PRelatief = Named(new QWidget(this), "PRelatief");
    LTaakNr = new QLabel(QStringLiteral("Taaknr.:"), PRelatief);
    CTaakNr = Combo(PRelatief, "CTaakNr", {});
    EDelta = Named(new QSpinBox(PRelatief), "EDelta");
    // A spin box clamps what it is given, so a stored DatumDelta outside this range would be
    // loaded as the nearest limit. Negative offsets are allowed.
    EDelta->setRange(-10000, 10000);
    CEenheid = Combo(PRelatief, "CEenheid", kUnits);
    auto* rl = new QHBoxLayout(PRelatief);
    rl->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{LTaakNr, CTaakNr, EDelta, CEenheid}) rl->addWidget(w);

    CAdvanced = Named(new QCheckBox(QStringLiteral("Geavanceerde instellingen: "), this), "CAdvanced");
    PAdvanced = Named(new QGroupBox(this), "PAdvanced");
    CMelding = Named(new QCheckBox(QStringLiteral("Meldinggeven: "), PAdvanced), "CMelding");
    EMeldDelta = Named(new QSpinBox(PAdvanced), "EMeldDelta");
    EMeldDelta->setRange(0, 1000);
    CRepeat = Named(new QCheckBox(QStringLiteral("Taken herhaald toevoegen: "), PAdvanced), "CRepeat");
    CRepeat->setToolTip(QStringLiteral("Naast deze hoofdtaken worden er periodiek  taken toegevoegd tot het eind van het traject."));
    PRepeat = Named(new QWidget(PAdvanced), "PRepeat");
    ERepeatDelta = Named(new QSpinBox(PRepeat), "ERepeatDelta");
    ERepeatDelta->setRange(0, 1000);
    CRepeatEh = Combo(PRepeat, "CRepeatEh", kUnits);
    LRepeatEh = Named(new QLabel(PRepeat), "LRepeatEh");
    LHoofdtaak = Named(new QLabel(PAdvanced), "LHoofdtaak");
    auto* pr = new QHBoxLayout(PRepeat);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->addWidget(new QLabel(QStringLiteral("elke"), PRepeat));
    pr->addWidget(ERepeatDelta);
    pr->addWidget(CRepeatEh);
    pr->addWidget(LRepeatEh);
    pr->addWidget(new QLabel(QStringLiteral("tot het eind van het traject."), PRepeat));
    CKoppel = Named(new QCheckBox(QStringLiteral("Afhankelijk van een andere taak:"), PAdvanced), "CKoppel");
    CKoppel->setToolTip(
        QStringLiteral("Het actief zijn van deze taak kan afhankelijk gemaakt worden van het gereed zijn van een andere taak."));
    CKoppelTaak = Combo(PAdvanced, "CKoppelTaak", {});
    auto* adv = new QFormLayout(PAdvanced);
    auto* ml = new QHBoxLayout;
    ml->addWidget(CMelding);
    ml->addWidget(EMeldDelta);
    ml->addWidget(new QLabel(QStringLiteral("(aantal dagen voor datum gereed)"), PAdvanced));
    adv->addRow(ml);
    auto* rpl = new QHBoxLayout;
    rpl->addWidget(CRepeat);
    rpl->addWidget(PRepeat);
    rpl->addWidget(LHoofdtaak);
    adv->addRow(rpl);
    auto* kl = new QHBoxLayout;
    kl->addWidget(CKoppel);
    kl->addWidget(new QLabel(QStringLiteral("Alleen actief als taaknr. "), PAdvanced));
    kl->addWidget(CKoppelTaak);
    kl->addWidget(new QLabel(QStringLiteral("gereed is of niet aanwezig is."), PAdvanced));
    adv->addRow(kl);
    auto info = [](QWidget* parent, const char* name) {
        auto* b = Named(new QToolButton(parent), name);
        b->setText(QStringLiteral("i"));
        return b;
    };
    BInfoCat = info(this, "BInfoCat");
    BInfoWhen = info(this, "BInfoWhen");
    BInfoRepeat = info(PAdvanced, "BInfoRepeat");
    BInfoKoppel = info(PAdvanced, "BInfoKoppel");
    rpl->addWidget(BInfoRepeat);
    kl->addWidget(BInfoKoppel);
    connect(BInfoCat, &QToolButton::clicked, this, [] { FMess->Message(InfoCat, 2); });
    connect(BInfoKoppel, &QToolButton::clicked, this, [] { FMess->Message(InfoKoppel, 2); });
    connect(BInfoRepeat, &QToolButton::clicked, this, [] { FMess->Message(InfoRepeat, 2); });
    connect(BInfoWhen, &QToolButton::clicked, this, [this] {
        // q_ is set only while EditDialog is running, hence the test before reading the row.
        if (q_) FMess->Message(InfoWhen(Int(*q_, "Product"), Int(*q_, "Traject_Id")), 2);
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Taaknr.:"), ENr);
    auto* cat = new QHBoxLayout;
    cat->addWidget(CCat);
    cat->addWidget(BInfoCat);
    form->addRow(QStringLiteral("Categorie:"), cat);
    form->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
    form->addRow(QStringLiteral("Beschrijving:"), EBeschrijving);
    auto* who = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CToegekend, CVerantw, CTeam, CMedw}) who->addWidget(w);
    form->addRow(QStringLiteral("Taak toegekend aan:"), who);
    form->addRow(CUrgent);
    auto* when = new QHBoxLayout;
    when->addWidget(CWhen);
    when->addWidget(DDatum);
    when->addWidget(PRelatief);
    when->addWidget(BInfoWhen);
    form->addRow(QStringLiteral("Taak moet gereed zijn:"), when);
    form->addRow(CAdvanced);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PAdvanced);
    layout->addStretch();
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetEnterAccepts(false);
    resize(640, 350);

    connect(CWhen, &QComboBox::currentIndexChanged, this, [this] {
        if (Started) RuleChanged();
    });
    // Ticking needs a task to wait for: the task already used for the date if there is one,
    // otherwise the first other task. Unticking resets the number to 0, so no hidden reference is
    // left behind.
    connect(CKoppel, &QCheckBox::toggled, this, [this](bool on) {
        if (!Started) return;
        if (on) {
            if (NrOf(CKoppelTaak) == 0) SetNr(CKoppelTaak, NrOf(CTaakNr) != 0 ? NrOf(CTaakNr) : FirstOther());
        } else {
            SetNr(CKoppelTaak, 0);
        }
        UpdateLayout();
    });
    connect(CToegekend, &QComboBox::currentIndexChanged, this, [this] {
        if (Started) KindChanged();
    });
    connect(CRepeat, &QCheckBox::toggled, this, [this](bool on) {
        if (!Started) return;
        // Only a stored member of a repeat group asks for confirmation; profile tasks and tasks
        // without a group do not. Any answer other than 6 puts the tick back, with signals blocked
        // so that this handler does not run again.
        if (!on && !Profiel && repeatId_ != 0 &&
            FMess->Message(QStringLiteral("Deze taak uit de groep van heraal-taken verwijderen?"), 3, 1) != 6) {
            const QSignalBlocker block(CRepeat);
            CRepeat->setChecked(true);
            return;
        }
        // Forgetting the group here means that ticking CRepeat again makes the task the head of a
        // new group, as StoreControls treats repeatId_ 0 that way.
        if (!on) repeatId_ = 0;
        ShowRepeatHead();
        UpdateLayout();
    });
    // UpdateLayout has to follow these combos because it copies CTaakNr to CKoppelTaak and shows
    // the CEenheid text as the repeat unit.
    for (QComboBox* c : {CTaakNr, CKoppelTaak, CEenheid})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (Started) UpdateLayout();
        });
    connect(CAdvanced, &QCheckBox::toggled, this, [this] {
        if (Started) UpdateLayout();
    });
    // This link works without the Started test. LoadControls still sets the visibility itself,
    // because toggled is not emitted when the tick does not change.
    connect(CMelding, &QCheckBox::toggled, EMeldDelta, &QWidget::setVisible);
}

int TFDossierTaakDialog::Rule() const { return CWhen->currentData().toInt(); }

// A code that is not in the list falls back to the first entry, which is rule 5.
void TFDossierTaakDialog::SetRule(int rel) {
    const int i = CWhen->findData(rel);
    CWhen->setCurrentIndex(i < 0 ? 0 : i);
}

void TFDossierTaakDialog::SetNr(QComboBox* c, int nr) {
    // Number 0 finds the "---" entry that LoadLookups puts first, so 0 stands for no task.
    int i = c->findData(nr);
    if (i < 0) {
        // A reference to a number that is not in the list still shows (and is kept).
        c->addItem(QString::number(nr), nr);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// Both "---" and a combo without a selection give 0, so callers can test for 0 alone.
int TFDossierTaakDialog::NrOf(const QComboBox* c) { return c->currentData().toInt(); }

int TFDossierTaakDialog::FirstOther() const {
    const auto& others = EditDossierTaak().Others;
    // With no other tasks the result is 0, which SetNr shows as "---".
    return others.isEmpty() ? 0 : others.first().Nr;
}

// Must run before LoadControls, which looks up the stored team, employee and task numbers in these
// lists. Clearing them also drops entries that SetNr added for an earlier task.
void TFDossierTaakDialog::LoadLookups(db::Dataset& Q) {
    CTeam->clear();
    CMedw->clear();
    for (QComboBox* c : {CTaakNr, CKoppelTaak}) {
        c->clear();
        c->addItem(QStringLiteral("---"), 0);
    }
    for (const auto& o : EditDossierTaak().OpenOthers(false, Profiel, Q))
        for (QComboBox* c : {CTaakNr, CKoppelTaak}) c->addItem(QString::number(o.Nr), o.Nr);
    // Without the data module the task numbers are still filled, but teams and employees stay
    // empty.
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    // A chosen region is bound as a parameter; region 0 takes its condition from GetSQL. Without a
    // region object the condition is "false", so no team is listed.
    const QString where = regio != 0 ? QStringLiteral("Regio_Id = :R")
                                     : (FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("Regio_Id")) : QStringLiteral("false"));
    if (FData->SetSQL(q, QStringLiteral("select Ident, Naam from teams where Active = 1 and ") + where + QStringLiteral(" order by Naam"),
                      regio != 0 ? db::Params{{QStringLiteral("R"), regio}} : db::Params{}))
        for (q.First(); !q.Eof(); q.Next()) CTeam->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
    db::Query m(&FData->DBConnection);
    bool ok;
    // A profile task has no client to take a region from, so its employees come from
    // GetUsersInRegios. For a dossier task the client's region decides, or -1 when FCvsComProc is
    // not there.
    if (Profiel) {
        ok = TFCvsComProc::GetUsersInRegios(m);
    } else {
        const int clientRegio = FCvsComProc ? FCvsComProc->GetClientRegio(Int(Q, "Client_Id")) : -1;
        ok = TFCvsComProc::GetUsersInRegio(m, clientRegio);
    }
    if (ok)
        for (m.First(); !m.Eof(); m.Next())
            CMedw->addItem(m.FieldByName(QStringLiteral("longname")).AsString(), m.FieldByName(QStringLiteral("Ident")).AsInteger());
}

// Copies the row into the controls and keeps the values that StoreControls later compares with.
// Stored indexes are clamped to the range of their combo, so an odd value cannot leave it without
// a selection.
void TFDossierTaakDialog::LoadControls(db::Dataset& Q) {
    setWindowTitle(Profiel ? QStringLiteral("Voorgedefinieerde dossiertaak") : QStringLiteral("Dossiertaak"));
    ident_ = Int(Q, "Ident");
    repeatId_ = Int(Q, "Repeat_Id");
    repeatNr_ = Int(Q, "Repeat_Nr");
    ENr->setText(QString::number(Int(Q, "Nr")));
    EOmschrijving->setText(Q.FieldByName(QStringLiteral("Omschrijving")).AsString());
    EBeschrijving->setPlainText(Q.FieldByName(QStringLiteral("Beschrijving")).AsString());
    CUrgent->setChecked(Int(Q, "Urgent") != 0);
    CKoppel->setChecked(Int(Q, "AltijdActief") == 0);
    CMelding->setChecked(Int(Q, "Melding") != 0);
    EMeldDelta->setValue(Int(Q, "MeldDelta"));
    EMeldDelta->setVisible(CMelding->isChecked());
    CCat->setCurrentIndex(qBound(0, Int(Q, "Cat"), CCat->count() - 1));
    SetRule(Int(Q, "RelDatum"));
    // RuleChanged compares with this to see whether the user leaves a rule that depends on another
    // task, so it has to hold the loaded rule.
    priorWhen_ = Rule();
    const QDate d = Q.FieldByName(QStringLiteral("Datum")).AsDate();
    // QDateEdit ignores an invalid date, which would leave the date of the previously edited task
    // in this reused dialog.
    DDatum->setDate(d.isValid() ? d : db::NoDate());
    EDelta->setValue(Int(Q, "DatumDelta"));
    SetNr(CTaakNr, Int(Q, "Taak_Nr"));
    SetNr(CKoppelTaak, Int(Q, "KoppelTaak"));
    CToegekend->setCurrentIndex(qBound(0, Int(Q, "Toegekend"), 2));
    CEenheid->setCurrentIndex(qBound(0, Int(Q, "Eenheid"), 2));
    // VerantwNr counts from 1: 3 selects index 2, and 0 is raised to index 0.
    CVerantw->setCurrentIndex(qBound(0, Int(Q, "VerantwNr") - 1, 4));
    oldToegekend_ = Int(Q, "Toegekend");
    oldTeamId_ = Int(Q, "Team_Id");
    // A team that is not in the list gives -1 and thus no selection; KindChanged picks the first
    // team only when the user switches to that kind.
    const int team = CTeam->findData(oldTeamId_);
    CTeam->setCurrentIndex(team);
    const int medw = CMedw->findData(Int(Q, "Medw_Id"));
    CMedw->setCurrentIndex(medw);
    CRepeat->setChecked(Int(Q, "RepeatToEnd") != 0);
    ERepeatDelta->setValue(Int(Q, "RepeatDelta"));
    CRepeatEh->setCurrentIndex(qBound(0, Int(Q, "RepeatEh"), 2));
    ShowRepeatHead();
    // The advanced part opens by itself when one of its options is in use, so that a setting in
    // force is not hidden.
    CAdvanced->setChecked(CMelding->isChecked() || CKoppel->isChecked() || CRepeat->isChecked());
}

void TFDossierTaakDialog::ShowRepeatHead() {
    PRepeat->setEnabled(true);
    LHoofdtaak->clear();
    if (!CRepeat->isChecked()) return;
    // A task is the head when it has no group yet or when the group carries its own Ident. With
    // ident_ 12, a repeatId_ of 12 is the head, while 9 with repeatNr_ 3 shows "(Hoofdtaak= 3)"
    // and locks the repetition.
    if (Profiel || repeatId_ == 0 || repeatId_ == ident_) {
        LHoofdtaak->setText(QStringLiteral("(Hoofdtaak)"));
    } else {
        // A copy's repetition belongs to its head.
        LHoofdtaak->setText(QStringLiteral("(Hoofdtaak= %1)").arg(repeatNr_));
        PRepeat->setEnabled(false);
    }
}

void TFDossierTaakDialog::UpdateLayout() {
    // SetNr below changes CKoppelTaak, whose signal calls this method again; the flag stops that
    // nested call.
    if (inLayout_) return;
    inLayout_ = true;
    const int rel = Rule();
    // A task dated after another task also waits for it.
    if (IsRef(rel) && NrOf(CKoppelTaak) != NrOf(CTaakNr)) {
        // With CTaakNr at 4 and CKoppelTaak at 0, the latter becomes 4 and the dependency is
        // ticked. The block keeps the handler of CKoppel from choosing a number of its own.
        SetNr(CKoppelTaak, NrOf(CTaakNr));
        const QSignalBlocker block(CKoppel);
        CKoppel->setChecked(true);
    }
    // Under rules 2 and 4 the dependency follows from the date rule, so the user cannot change it
    // separately.
    CKoppel->setEnabled(!IsRef(rel));
    CKoppelTaak->setEnabled(!IsRef(rel) && CKoppel->isChecked());
    LTaakNr->setVisible(IsRef(rel));
    CTaakNr->setVisible(IsRef(rel));
    DDatum->setVisible(rel == 3);
    PRelatief->setVisible(rel != 3);
    CKoppelTaak->setVisible(CKoppel->isChecked());
    const int kind = CToegekend->currentIndex();
    CVerantw->setVisible(kind == 0);
    CTeam->setVisible(kind == 1);
    CMedw->setVisible(kind == 2);
    PRepeat->setVisible(CRepeat->isChecked());
    // A relative rule repeats in the same unit as its offset, shown as plain text; only an
    // absolute date has its own unit combo. StoreControls makes the same choice for RepeatEh.
    LRepeatEh->setText(CEenheid->currentText());
    LRepeatEh->setVisible(rel != 3);
    CRepeatEh->setVisible(rel == 3);
    PAdvanced->setVisible(CAdvanced->isChecked());
    resize(width(), CAdvanced->isChecked() ? 490 : 350);
    inLayout_ = false;
}

void TFDossierTaakDialog::RuleChanged() {
    const int rel = Rule();
    if (!IsRef(rel)) {
        SetNr(CTaakNr, 0);
        // Leaving rule 2 or 4 also removes the dependency it forced. A change between other rules,
        // say 0 to 3, keeps a dependency the user ticked.
        if (IsRef(priorWhen_)) {
            const QSignalBlocker block(CKoppel);
            CKoppel->setChecked(false);
            SetNr(CKoppelTaak, 0);
        }
    } else {
        // An existing dependency is preferred as the reference: if the task already waited for
        // number 4, its date is now taken from task 4 as well.
        if (NrOf(CTaakNr) == 0) SetNr(CTaakNr, NrOf(CKoppelTaak) != 0 ? NrOf(CKoppelTaak) : FirstOther());
        // The forced dependency is shown in the advanced part, so that part is opened.
        CAdvanced->setChecked(true);
    }
    priorWhen_ = rel;
    UpdateLayout();
}

// Fills only an empty selection, so an earlier choice survives switching back and forth. An empty
// team or employee list keeps index -1.
void TFDossierTaakDialog::KindChanged() {
    switch (CToegekend->currentIndex()) {
        case 0:
            if (CVerantw->currentIndex() < 0) CVerantw->setCurrentIndex(0);
            break;
        case 1:
            if (CTeam->currentIndex() < 0 && CTeam->count() > 0) CTeam->setCurrentIndex(0);
            break;
        case 2:
            if (CMedw->currentIndex() < 0 && CMedw->count() > 0) CMedw->setCurrentIndex(0);
            break;
    }
    UpdateLayout();
}

bool TFDossierTaakDialog::CanAccept() {
    const int nr = ENr->text().toInt();
    // Relies on Others not containing the edited task itself; otherwise keeping its own number
    // would be refused as a duplicate.
    for (const auto& o : EditDossierTaak().Others) {
        if (o.Nr == nr) {
            FMess->Message(QStringLiteral("Het opgegeven taaknr is niet uniek!"), 1);
            return false;
        }
    }
    if (nr <= 0) {
        FMess->Message(QStringLiteral("Het opgegeven taaknr moet groter dan 0 zijn!"), 1);
        return false;
    }
    // A task waiting, along the chain of the stored tasks, for a task that waits for it would
    // leave them all inactive and undated for ever.
    const int koppel = CKoppel->isChecked() ? NrOf(CKoppelTaak) : 0;
    if (koppel != 0) {
        // Maps each task number to the number it waits for. If a number occurs twice, the first
        // task found counts.
        QHash<int, int> waitsFor;
        for (const auto& o : q_ ? EditDossierTaak().OpenOthers(false, Profiel, *q_) : EditDossierTaak().Others)
            if (!waitsFor.contains(o.Nr)) waitsFor.insert(o.Nr, o.KoppelTaak);
        QSet<int> seen;
        // If task 3 is to wait for 5, 5 waits for 7 and 7 for 3, the walk goes 5, 7, 3 and is
        // refused. A number that is not in the map gives 0 and ends the walk; seen ends it in a
        // loop that does not include this task.
        for (int at = koppel; at != 0 && !seen.contains(at); at = waitsFor.value(at, 0)) {
            if (at == nr) {
                FMess->Message(CycleText, 1);
                return false;
            }
            seen.insert(at);
        }
    }
    return true;
}

// Only sets fields: the caller must have put Q in edit mode and has to save it afterwards. Later
// steps overrule earlier ones, so their order matters.
void TFDossierTaakDialog::StoreControls(db::Dataset& Q) {
    const int rel = Rule();
    const int nr = ENr->text().toInt();
    Set(Q, "Nr", nr);
    Set(Q, "Omschrijving", EOmschrijving->text());
    Set(Q, "Beschrijving", EBeschrijving->toPlainText());
    // 1. and 2. Repetition; a step of 0 is no repetition.
    const bool repeat = CRepeat->isChecked() && ERepeatDelta->value() != 0;
    if (repeat) {
        Set(Q, "RepeatToEnd", 1);
        Set(Q, "RepeatDelta", ERepeatDelta->value());
        Set(Q, "RepeatEh", rel == 3 ? CRepeatEh->currentIndex() : CEenheid->currentIndex());
        // A task that starts repeating becomes its own head: ident_ 12 with number 3 stores
        // Repeat_Id 12 and Repeat_Nr 3.
        if (!Profiel && repeatId_ == 0) {
            Set(Q, "Repeat_Id", ident_);
            Set(Q, "Repeat_Nr", nr);
        } else if (!Profiel && repeatId_ == ident_) {
            // The head's number follows a renumbering. For a copy neither group field is touched,
            // so it stays with its head.
            Set(Q, "Repeat_Nr", nr);
        }
    } else {
        Set(Q, "RepeatToEnd", 0);
        Set(Q, "RepeatDelta", 0);
        Set(Q, "RepeatEh", 0);
        // Without repetition the task also leaves its group; profile rows have their group fields
        // left alone.
        if (!Profiel) {
            Set(Q, "Repeat_Id", 0);
            Set(Q, "Repeat_Nr", QVariant());
        }
    }
    Set(Q, "Urgent", CUrgent->isChecked() ? 1 : 0);
    // 3. Dependency.
    int altijd = CKoppel->isChecked() ? 0 : 1;
    // These are provisional values, as step 7 replaces both under rules 2 and 4.
    int koppel = altijd == 1 ? 0 : NrOf(CKoppelTaak);
    // 4. The lists.
    Set(Q, "Melding", CMelding->isChecked() ? 1 : 0);
    Set(Q, "MeldDelta", EMeldDelta->value());
    Set(Q, "RelDatum", rel);
    Set(Q, "Cat", CCat->currentIndex());
    const int kind = CToegekend->currentIndex();
    Set(Q, "Toegekend", kind);
    Set(Q, "Eenheid", CEenheid->currentIndex());
    Set(Q, "DatumDelta", EDelta->value());
    // For relative rules the stored date is left as it was; the hidden DDatum must not overwrite
    // it.
    if (rel == 3) Set(Q, "Datum", DDatum->date());
    const int taakNr = IsRef(rel) ? NrOf(CTaakNr) : 0;
    Set(Q, "Taak_Nr", taakNr);
    // 5. Only the fields of the kind stay.
    const int team = kind == 1 ? CTeam->currentData().toInt() : 0;
    Set(Q, "Team_Id", team);
    // The index goes back to counting from 1; the other kinds store 1.
    Set(Q, "VerantwNr", kind == 0 ? CVerantw->currentIndex() + 1 : 1);
    // 6. The employee of another kind or of the old team does not stay.
    // An employee outside the list (another region) stays as stored.
    if (kind == 2 && CMedw->currentIndex() >= 0) Set(Q, "Medw_Id", CMedw->currentData().toInt());
    // Moving from team 5 to team 8 clears the employee, while keeping team 5 leaves Medw_Id as it
    // was. Leaving the employee kind clears it too.
    if ((kind != oldToegekend_ && kind != 2) || (kind == 1 && team != oldTeamId_)) Set(Q, "Medw_Id", 0);
    // 7. A task dated after another task waits for it.
    if (IsRef(rel)) {
        altijd = 0;
        koppel = taakNr;
    }
    Set(Q, "AltijdActief", altijd);
    Set(Q, "KoppelTaak", koppel);
}

bool TFDossierTaakDialog::EditDialog(db::Dataset& Q, bool profiel) {
    // Accept is reset first because the shared dialog may still hold the answer of the previous
    // task, also when the method returns early.
    Accept = false;
    Started = false;
    Profiel = profiel;
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    q_ = &Q;
    // The explanation is built from Product and Traject_Id, so the button is offered for dossier
    // tasks only.
    BInfoWhen->setVisible(!profiel);
    LoadLookups(Q);
    LoadControls(Q);
    UpdateLayout();
    // Set only after loading and the first layout. Any earlier and filling the controls would run
    // RuleChanged and KindChanged, which could replace stored choices.
    Started = true;
    ShowModal();
    Started = false;
    // Cleared as soon as the form closes, so the reused dialog does not keep a pointer to a
    // dataset that its owner may destroy.
    q_ = nullptr;
    if (!Accept) return false;
    // Kept before saving, because the refresh can move the current row and Locate needs the Ident
    // to return to this task.
    const int ident = Int(Q, "Ident");
    Q.Edit();
    StoreControls(Q);
    // A failed save ends here, so the activation rule and the refresh run only for a stored row.
    if (!editdlg::Save(Q)) return false;
    // Runs after the save because it receives only the Ident, not the new values. Profile tasks
    // skip it.
    if (!Profiel) EditDossierTaak().ApplyKoppeling(ident);
    Q.Refresh();
    Q.Locate(QStringLiteral("Ident"), ident);
    return true;
}
