// TFEditClient: the client editor, and client creation, deletion and service membership.
#include "clients/record/edit_client.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/procs/postcode.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/enum.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/procs/select_regio.h"
#include "documents/records/edit_doc.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/rich_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

// Runs a modal editor on one row of clienten, and creates, deletes and flags clients around it.
// The Build methods make the controls once. Edit then puts a row in edit state and lets
// LoadControls fill what is not bound through DS, with Starting set so the change handlers stay
// quiet. CanAccept checks the row, has WriteControls copy the unbound controls back, and posts it;
// a dialog that is not accepted cancels the row. InsertInRegio stores a row first, adds its
// service row, then runs the same editor and deletes the client again when Edit returns false.
TFEditClient* FEditClient = nullptr;

namespace {

// Key column of clienten, used for the record lookups and for reading the ids of clients that
// share a BSN.
const QString kEditClientIdent = QStringLiteral("Ident");

// The bytes of what() are read as UTF-8, so accented text in a message keeps its letters.
QString EditClientWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Without the data module there is nowhere to log, so the text is dropped and the caller simply
// goes on.
void EditClientLog(const QString& where, const QString& text) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFEditClient.") + where + QStringLiteral(">: ") + text);
}

// The pick lists; the stored value is the position in the list (the income kinds excepted,
// which are stored as text and also take free text).
const QStringList kGeslacht{QStringLiteral("X"), QStringLiteral("M"), QStringLiteral("V")};
// This list and kGeslacht are matched on their text: LoadControls looks the stored word up and
// WriteControls stores the word again. Rewording an entry therefore makes rows with the old word
// show no choice, while changing the order does no harm.
const QStringList kBurgelijkestaat{QStringLiteral("Alleenstaand"), QStringLiteral("Gehuwd"),
                                   QStringLiteral("Partnerschap"), QStringLiteral("Samenwonend"),
                                   QStringLiteral("Ongehuwd"),     QStringLiteral("Weduwe/weduwnaar")};
// Stored by position, as are the debt, administrator and ger_ lists below. New entries belong at
// the end: inserting one in the middle would change the meaning of the numbers already stored in
// clienten.
const QStringList kNaamCode{QStringLiteral("Onbekend"), QStringLiteral("Eigen naam"), QStringLiteral("Naam partner"),
                            QStringLiteral("Naam partner, eigen naam"), QStringLiteral("Eigen naam, partner naam")};
// Suggestions for two editable boxes. The text itself is stored, so entries can be moved or
// reworded without touching stored rows.
const QStringList kInkomen{QStringLiteral("---"),
                           QStringLiteral("Salaris"),
                           QStringLiteral("WW"),
                           QStringLiteral("WAJONG"),
                           QStringLiteral("Participatiewet"),
                           QStringLiteral("WIA/WAO"),
                           QStringLiteral("Studiefinanciering"),
                           QStringLiteral("IAOW"),
                           QStringLiteral("ZW (ziektewet)"),
                           QStringLiteral("AOW/Pensioen"),
                           QStringLiteral("Studietoeslag"),
                           QStringLiteral("Stagevergoeding")};
const QStringList kStadsBank{QStringLiteral("Geen stadsbank betrokken"), QStringLiteral("Minnelijk traject"),
                             QStringLiteral("Gerechtelijke bewindvoering"), QStringLiteral("WSNP"),
                             QStringLiteral("Budgetbeheer"), QStringLiteral("Intakefase")};
const QStringList kBewindvoerder{QStringLiteral("Geen bewindvoerder betrokken"),
                                 QStringLiteral("Vrijwillig budgetbeheer"), QStringLiteral("Gerechtelijk bewind"),
                                 QStringLiteral("WSNP")};
const QStringList kGerAnswer{QStringLiteral("Nog invullen"), QStringLiteral("Ja"), QStringLiteral("Nee"),
                             QStringLiteral("N.v.t.")};
// Used for ger_Bij80 alone; the other ger_ questions take kGerAnswer. Both lists have "Nog
// invullen" at 0, the position ListIndex falls back to, so an unusable stored value reads as not
// yet answered.
const QStringList kGerBij80{QStringLiteral("Nog invullen"), QStringLiteral("WGA"), QStringLiteral("IVA"),
                            QStringLiteral("N.v.t.")};

// Ties a product number to its flag column in clienten. ProductFlag, FlagColumn and Delete all
// walk this one table, so a new service needs a row here as well as a case in the switch of
// InsertInRegio.
struct ProductInfo {
    int product;
    const char* flag;
};
// Products 0 to 7 and their flags in clienten.
const ProductInfo kProducts[] = {{0, "pZin"}, {1, "pPGB"}, {2, "pJob"}, {3, "pUWV"},
                                 {4, "pPPT"}, {5, "pUWVJob"}, {6, "pOMD"}, {7, "pAlg"}};

// The object name is given here because a combo is not bound to a field; LoadControls and
// WriteControls move its value by hand. With editable set, the box also accepts text that is not
// in items.
QComboBox* EditClientCombo(QWidget* parent, const QString& name, const QStringList& items, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

QRadioButton* EditClientRadio(QWidget* parent, const QString& name, const QString& text) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

// A Ja/Nee pair in a group of its own.
QWidget* JaNee(QWidget* parent, const QString& name, QRadioButton** ja, QRadioButton** nee) {
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    *ja = EditClientRadio(box, QStringLiteral("RB") + name + QStringLiteral("Ja"), QStringLiteral("Ja"));
    *nee = EditClientRadio(box, QStringLiteral("RB") + name + QStringLiteral("Nee"), QStringLiteral("Nee"));
    // The button group makes the two exclusive, so checking one clears the other. LoadControls
    // depends on that when the form is reused for a next client, and WriteControls reads only the
    // "Ja" button.
    auto* group = new QButtonGroup(box);
    group->addButton(*ja);
    group->addButton(*nee);
    l->addWidget(*ja);
    l->addWidget(*nee);
    l->addStretch();
    return box;
}

// Puts several controls in one grid cell. Each is moved under the new box, so widgets made with
// the page as parent, or labels made with none, end up owned and laid out by the row.
QWidget* EditClientRow(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(box);
        l->addWidget(w);
    }
    return box;
}

// Label and control rows of a tab.
struct Grid {
    QGridLayout* grid;
    int row = 0;
    void Add(const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption);
        label->setBuddy(w);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(w, row, 1);
        ++row;
    }
};

// Turns a stored position into one the list can show. With the four entries of kGerAnswer, 3 stays
// 3, while 4 or -1 becomes 0. The count comes from the combo itself, so the list has to be filled
// before this is called.
int ListIndex(const db::Query& Q, const QString& field, int count) {
    const int v = Q.FieldByName(field).AsInteger();
    return v >= 0 && v < count ? v : 0;
}

}  // namespace

// --- construction -------------------------------------------------------------------------------

TFEditClient::TFEditClient(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditClient"));
    setWindowTitle(QStringLiteral("Clientgegevens"));
    // Both queries are children of the form and live as long as it does. They get no connection
    // here: Edit and ShowMailDoc set it when they need it, so the form can be built before the
    // database is there.
    QClient = new db::Query(this);
    QMailDoc = new db::Query(this);
    QClient->setObjectName(QStringLiteral("QClient"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Creates a scrolling tab, stores the area through the pointer and returns the inner widget
    // that the Build method fills. The area has to be kept in its member because eventFilter and
    // Edit use it later.
    auto scrolled = [this](QScrollArea** area, const QString& name) {
        *area = new QScrollArea(PageControl1);
        (*area)->setObjectName(name);
        (*area)->setWidgetResizable(true);
        auto* inner = new QWidget(*area);
        (*area)->setWidget(inner);
        return inner;
    };
    auto plain = [this](const QString& name) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(name);
        return page;
    };
    QWidget* algemeen = scrolled(&SBAlgemeen, QStringLiteral("SBAlgemeen"));
    // Wheel events reach the viewport and not the scroll area, so the filter has to sit there;
    // eventFilter compares the watched object with this same viewport.
    SBAlgemeen->viewport()->installEventFilter(this);
    BuildAlgemeen(algemeen);
    PageControl1->addTab(SBAlgemeen, QStringLiteral("Algemene gegevens"));
    QWidget* fin = plain(QStringLiteral("TabFinancieel"));
    BuildFinancieel(fin);
    PageControl1->addTab(fin, QStringLiteral("Financiële gegevens"));
    QWidget* kind = scrolled(&SBKinderen, QStringLiteral("SBKinderen"));
    SBKinderen->viewport()->installEventFilter(this);
    BuildKinderen(kind);
    PageControl1->addTab(SBKinderen, QStringLiteral("Kinderen"));
    QWidget* info = plain(QStringLiteral("TabInfo"));
    BuildInfo(info);
    PageControl1->addTab(info, QStringLiteral("Extra informatie"));
    QWidget* ger = plain(QStringLiteral("TabGerechtigheid"));
    BuildGerechtigheid(ger);
    PageControl1->addTab(ger, QStringLiteral("Gerechtigheid"));

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kHelpTopic);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    buttons->insertWidget(0, BHelp);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EAchterNaam);
    SetLastControl(BOK);
    resize(760, 640);
}

// Makes an edit bound to a column through the shared DS. The binding is set once, and Edit
// attaches the row of the moment to DS, so these controls need no line in LoadControls or
// WriteControls. The object name is "E" plus the column, for example EAchterNaam.
ui::DBEdit* TFEditClient::Field(QWidget* parent, const QString& field) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("E") + field);
    e->SetDataSource(&DS);
    e->SetDataField(field);
    return e;
}

ui::DBDateEdit* TFEditClient::DateField(QWidget* parent, const QString& field) {
    auto* e = new ui::DBDateEdit(parent);
    e->setObjectName(QStringLiteral("E") + field);
    e->SetDataSource(&DS);
    e->SetDataField(field);
    e->setMaximumWidth(130);
    return e;
}

ui::TMyDBRichEdit* TFEditClient::TextField(QWidget* parent, const QString& field) {
    auto* m = new ui::TMyDBRichEdit(parent);
    m->setObjectName(QStringLiteral("M") + field);
    m->SetDataSource(&DS);
    m->SetDataField(field);
    m->setMinimumHeight(60);
    // The double click that opens the large editor arrives at the viewport. The property set on it
    // next is how eventFilter tells these memos from the other objects it watches.
    m->viewport()->installEventFilter(this);
    m->viewport()->setProperty("clientField", field);
    return m;
}

// Builds the first tab. Controls made by Field and DateField move their own data; the combos, the
// Ja/Nee pairs and the BSN check box do not, so a new control of that kind also needs a line in
// both LoadControls and WriteControls.
void TFEditClient::BuildAlgemeen(QWidget* page) {
    Grid g{new QGridLayout(page)};
    EAchterNaam = Field(page, QStringLiteral("AchterNaam"));
    g.Add(QStringLiteral("Achternaam:"), EAchterNaam);
    EAanHef = Field(page, QStringLiteral("AanHef"));
    g.Add(QStringLiteral("Aanhef:"), EAanHef);
    EAchterNaamTV = Field(page, QStringLiteral("AchterNaamTV"));
    EVoorletters = Field(page, QStringLiteral("Voorletters"));
    g.Add(QStringLiteral("Tussenv./Voorletters:"), EditClientRow(page, {EAchterNaamTV, EVoorletters}));
    EVoornamen = Field(page, QStringLiteral("Voornamen"));
    g.Add(QStringLiteral("Voornamen:"), EVoornamen);
    ERoepnaam = Field(page, QStringLiteral("Roepnaam"));
    g.Add(QStringLiteral("Roepnaam:"), ERoepnaam);
    CBGeslacht = EditClientCombo(page, QStringLiteral("CBGeslacht"), kGeslacht);
    CBBurgelijkestaat = EditClientCombo(page, QStringLiteral("CBBurgelijkestaat"), kBurgelijkestaat);
    g.Add(QStringLiteral("Geslacht / Burgelijke staat:"), EditClientRow(page, {CBGeslacht, CBBurgelijkestaat}));
    CBNaamCode2 = EditClientCombo(page, QStringLiteral("CBNaamCode2"), kNaamCode);
    g.Add(QStringLiteral("Volgorde van de naamgeving:"), CBNaamCode2);
    EStraatnaam = Field(page, QStringLiteral("Straatnaam"));
    g.Add(QStringLiteral("Straatnaam:"), EStraatnaam);
    EHuisNr = Field(page, QStringLiteral("HuisNr"));
    EHuisNrToev = Field(page, QStringLiteral("HuisNrToev"));
    g.Add(QStringLiteral("Huisnr./ toevoegsel:"), EditClientRow(page, {EHuisNr, EHuisNrToev}));
    EPostCode = Field(page, QStringLiteral("PostCode"));
    EWoonplaats = Field(page, QStringLiteral("Woonplaats"));
    g.Add(QStringLiteral("PC / Woonplaats:"), EditClientRow(page, {EPostCode, EWoonplaats}));
    ETel = Field(page, QStringLiteral("Tel"));
    g.Add(QStringLiteral("Telefoon:"), ETel);
    EBSN = Field(page, QStringLiteral("BSN"));
    EBSN->setMaxLength(9);
    g.Add(QStringLiteral("BSN:"), EBSN);
    // editingFinished also fires when the field merely loses focus. The tests on Starting and
    // isVisible keep the warning away while a client is being loaded and when the form is not on
    // screen. CanAccept repeats the check, so nothing depends on this handler having run.
    connect(EBSN, &QLineEdit::editingFinished, this, [this] {
        if (!Starting && isVisible()) CheckBSN(EBSN->text().trimmed());
    });
    CBBSNCheck = new QCheckBox(page);
    CBBSNCheck->setObjectName(QStringLiteral("CBBSNCheck"));
    EBSNCheckDate = DateField(page, QStringLiteral("BSNCheckDate"));
    g.Add(QStringLiteral("Gecontroleerd met ID op:"), EditClientRow(page, {CBBSNCheck, EBSNCheckDate}));
    // Only shows or hides the date; a date already entered stays in its field when the box is
    // unticked.
    connect(CBBSNCheck, &QCheckBox::toggled, this, [this](bool on) { EBSNCheckDate->setVisible(on); });
    EGebDatum = DateField(page, QStringLiteral("GebDatum"));
    ELeeftijd = new QLineEdit(page);
    ELeeftijd->setObjectName(QStringLiteral("ELeeftijd"));
    ELeeftijd->setReadOnly(true);
    ELeeftijd->setFocusPolicy(Qt::NoFocus);
    ELeeftijd->setMaximumWidth(90);
    auto* lLeeftijd = new QLabel(QStringLiteral("Leeftijd:"));
    g.Add(QStringLiteral("Geboortedatum:"), EditClientRow(page, {EGebDatum, lLeeftijd, ELeeftijd}));
    // Not guarded by Starting, because the age is only shown and never stored, so it may follow
    // the date during loading too.
    connect(EGebDatum, &QLineEdit::textChanged, this, [this] { ShowAge(); });
    CBOverleden = new ui::DBCheckBox(page);
    CBOverleden->setObjectName(QStringLiteral("CBOverleden"));
    CBOverleden->SetDataSource(&DS);
    CBOverleden->SetDataField(QStringLiteral("Overleden"));
    g.Add(QStringLiteral("Cliënt overleden:"), CBOverleden);
    EGebNaam = Field(page, QStringLiteral("GebNaam"));
    g.Add(QStringLiteral("Geboortenaam:"), EGebNaam);
    EGebPlaats = Field(page, QStringLiteral("GebPlaats"));
    g.Add(QStringLiteral("Geboorteplaats:"), EGebPlaats);
    EGebLand = Field(page, QStringLiteral("GebLand"));
    g.Add(QStringLiteral("Geboorteland:"), EGebLand);
    g.Add(QStringLiteral("Auto:"), JaNee(page, QStringLiteral("Auto"), &RBAutoJa, &RBAutoNee));
    g.Add(QStringLiteral("Rijbewijs:"), JaNee(page, QStringLiteral("Rijbewijs"), &RBRijbewijsJa, &RBRijbewijsNee));
    EAndervervoer = Field(page, QStringLiteral("Andervervoer"));
    g.Add(QStringLiteral("Vervoersmogelijkheden:"), EAndervervoer);
    EeMail = Field(page, QStringLiteral("eMail"));
    g.Add(QStringLiteral("e-Mail:"), EeMail);
    CBMailing = new QCheckBox(QStringLiteral("Toestemming mailing"), page);
    CBMailing->setObjectName(QStringLiteral("CBMailing"));
    // Unlike the other check box, this one writes its field at once, which is why WriteControls
    // has no line for it. Without the test on Starting, LoadControls ticking the box for a client
    // with consent would open the file dialog as soon as the editor starts.
    connect(CBMailing, &QCheckBox::toggled, this, [this](bool on) {
        if (Starting || !QClient->InEditMode()) return;
        QClient->FieldByName(QStringLiteral("Mailing")).SetAsInteger(on ? 1 : 0);
        // Unticking leaves the document in place.
        if (on) AddMailDoc();
    });
    PMailDoc = new QWidget(page);
    PMailDoc->setObjectName(QStringLiteral("PMailDoc"));
    LMailDoc = new QLabel(PMailDoc);
    LMailDoc->setObjectName(QStringLiteral("LMailDoc"));
    BMailDocAdd = new QPushButton(QStringLiteral("Toevoegen"), PMailDoc);
    BMailDocAdd->setObjectName(QStringLiteral("BMailDocAdd"));
    BMailDocAdd->setToolTip(QStringLiteral("Toestemmings document toevoegen"));
    BMailDocOpen = new QPushButton(QStringLiteral("Openen"), PMailDoc);
    BMailDocOpen->setObjectName(QStringLiteral("BMailDocOpen"));
    BMailDocOpen->setToolTip(QStringLiteral("Open toestemmings document  (alleen lezen)"));
    BMailDocDel = new QPushButton(QStringLiteral("Verwijderen"), PMailDoc);
    BMailDocDel->setObjectName(QStringLiteral("BMailDocDel"));
    BMailDocDel->setToolTip(QStringLiteral("Toestemmings document verwijderen"));
    // These buttons need no guard of their own: each method returns by itself when the row is not
    // in edit state or no document is loaded.
    connect(BMailDocAdd, &QPushButton::clicked, this, [this] { AddMailDoc(); });
    connect(BMailDocOpen, &QPushButton::clicked, this, [this] { OpenMailDoc(); });
    connect(BMailDocDel, &QPushButton::clicked, this, [this] { RemoveMailDoc(); });
    auto* mailDocRow = new QHBoxLayout(PMailDoc);
    mailDocRow->setContentsMargins(0, 0, 0, 0);
    mailDocRow->addWidget(LMailDoc, 1);
    mailDocRow->addWidget(BMailDocAdd);
    mailDocRow->addWidget(BMailDocOpen);
    mailDocRow->addWidget(BMailDocDel);
    g.Add(QString(), EditClientRow(page, {CBMailing, PMailDoc}));
    EOuder1 = Field(page, QStringLiteral("Ouder1"));
    g.Add(QStringLiteral("Ouder 1:"), EOuder1);
    EOuder1Tel = Field(page, QStringLiteral("Ouder1Tel"));
    g.Add(QStringLiteral("Ouder 1 tel.:"), EOuder1Tel);
    EOuder1EMail = Field(page, QStringLiteral("Ouder1EMail"));
    g.Add(QStringLiteral("Ouder 1 e-mail:"), EOuder1EMail);
    EOuder2 = Field(page, QStringLiteral("Ouder2"));
    g.Add(QStringLiteral("Ouder 2:"), EOuder2);
    EOuder2Tel = Field(page, QStringLiteral("Ouder2Tel"));
    g.Add(QStringLiteral("Ouder 2 tel.:"), EOuder2Tel);
    EOuder2EMail = Field(page, QStringLiteral("Ouder2EMail"));
    g.Add(QStringLiteral("Ouder 2 e-mail:"), EOuder2EMail);
    ENaamPartner = Field(page, QStringLiteral("NaamPartner"));
    g.Add(QStringLiteral("Naam partner:"), ENaamPartner);
    EVoorvoegselPartner = Field(page, QStringLiteral("VoorvoegselPartner"));
    g.Add(QStringLiteral("Voorvoegsel partner:"), EVoorvoegselPartner);
    ETelPartner = Field(page, QStringLiteral("TelPartner"));
    g.Add(QStringLiteral("Partner tel.:"), ETelPartner);
    ENaamContactPers = Field(page, QStringLiteral("NaamContactPers"));
    g.Add(QStringLiteral("Contactpers.:"), ENaamContactPers);
    ETelContactPers = Field(page, QStringLiteral("TelContactPers"));
    g.Add(QStringLiteral("Contactpers. tel.:"), ETelContactPers);
    EEMailContactPers = Field(page, QStringLiteral("EMailContactPers"));
    g.Add(QStringLiteral("Contactpers. e-mail:"), EEMailContactPers);
    ERelContactPers = Field(page, QStringLiteral("RelContactPers"));
    g.Add(QStringLiteral("Contactpers. relatie:"), ERelContactPers);
    EHuisArts = Field(page, QStringLiteral("HuisArts"));
    g.Add(QStringLiteral("Huisarts:"), EHuisArts);
    EHuisArtsTel = Field(page, QStringLiteral("HuisArtsTel"));
    g.Add(QStringLiteral("Huisarts tel.:"), EHuisArtsTel);
    EKenmerk = Field(page, QStringLiteral("Kenmerk"));
    g.Add(QStringLiteral("Filter-kenmerk:"), EKenmerk);
    EKenmerk2 = Field(page, QStringLiteral("Kenmerk2"));
    g.Add(QStringLiteral("Filter-kenmerk2:"), EKenmerk2);
}

// Builds the financial tab in two blocks, each with its own grid. Four of its combos are made
// empty and get their entries from Edit on first use.
void TFEditClient::BuildFinancieel(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* top = new QWidget(page);
    Grid g{new QGridLayout(top)};
    EZorgverz = Field(top, QStringLiteral("Zorgverz"));
    g.Add(QStringLiteral("Zorgverzekeraar:"), EZorgverz);
    // Editable, so LoadControls uses setEditText and WriteControls reads currentText. An income
    // kind outside kInkomen passes through both unchanged.
    CBSoortInkomen = EditClientCombo(top, QStringLiteral("CBSoortInkomen"), {}, true);
    g.Add(QStringLiteral("Soort inkomen 1:"), CBSoortInkomen);
    CBSoortInkomen2 = EditClientCombo(top, QStringLiteral("CBSoortInkomen2"), {}, true);
    g.Add(QStringLiteral("Soort inkomen 2:"), CBSoortInkomen2);
    EPremieAchterstand = Field(top, QStringLiteral("PremieAchterstand"));
    g.Add(QStringLiteral("Premie achterstand:"), EPremieAchterstand);
    EBankRekNr = Field(top, QStringLiteral("BankRekNr"));
    g.Add(QStringLiteral("Bankrek.nr:"), EBankRekNr);
    MInkomenToelichting = TextField(top, QStringLiteral("InkomenToelichting"));
    g.Add(QStringLiteral("Toelichting inkomen:"), MInkomenToelichting);
    outer->addWidget(top);
    auto* group = new QWidget(page);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(new QLabel(QStringLiteral("Financiële ondersteuning"), group));
    auto* inner = new QWidget(group);
    Grid f{new QGridLayout(inner)};
    f.Add(QStringLiteral("Schulden:"), JaNee(inner, QStringLiteral("Schulden"), &RBSchuldenJa, &RBSchuldenNee));
    CBStadsBank = EditClientCombo(inner, QStringLiteral("CBStadsBank"), {});
    f.Add(QStringLiteral("Stadsbank betrokken:"), CBStadsBank);
    CBBewindvoerder = EditClientCombo(inner, QStringLiteral("CBBewindvoerder"), {});
    f.Add(QStringLiteral("Externe bewindvoerder:"), CBBewindvoerder);
    MSchuldenOms = TextField(inner, QStringLiteral("SchuldenOms"));
    f.Add(QString(), MSchuldenOms);
    gl->addWidget(inner);
    outer->addWidget(group);
}

void TFEditClient::BuildKinderen(QWidget* page) {
    Grid g{new QGridLayout(page)};
    EKinderen = Field(page, QStringLiteral("Kinderen"));
    g.Add(QStringLiteral("Kinderen:"), EKinderen);
    Mk_Info = TextField(page, QStringLiteral("k_Info"));
    g.Add(QStringLiteral("Extra informatie m.b.t. kinderen:"), Mk_Info);
    Mk_InHuis = TextField(page, QStringLiteral("k_InHuis"));
    g.Add(QStringLiteral("Wonen er minderjarige kinderen in huis?"), Mk_InHuis);
    Mk_ZorgDelen = TextField(page, QStringLiteral("k_ZorgDelen"));
    g.Add(QStringLiteral("Wordt de zorg met iemand gedeeld?"), Mk_ZorgDelen);
    Mk_VoldoendeZorg = TextField(page, QStringLiteral("k_VoldoendeZorg"));
    g.Add(QStringLiteral("Lukt het om de kinderen voldoende verzorging, zorg en veiligheid te bieden? Wenst cliënt "
                         "hierbij ondersteuning?"),
          Mk_VoldoendeZorg);
    Mk_Contact = TextField(page, QStringLiteral("k_Contact"));
    g.Add(QStringLiteral("Komt cliënt in contact met de kinderen van de (ex)partner? Hoe vaak worden de kinderen "
                         "gezien?"),
          Mk_Contact);
    Mk_Zwanger = TextField(page, QStringLiteral("k_Zwanger"));
    g.Add(QStringLiteral("Is de client mogelijk zwanger?"), Mk_Zwanger);
    Ek_Datum = DateField(page, QStringLiteral("k_Datum"));
    g.Add(QStringLiteral("Kindcheck ingevuld:"), Ek_Datum);
    // Some captions here are whole questions. Once all rows exist, the labels in column 0 are made
    // to wrap at 260 pixels, so that the memos beside them keep their width.
    for (int r = 0; r < g.row; ++r)
        if (auto* item = g.grid->itemAtPosition(r, 0))
            if (auto* label = qobject_cast<QLabel*>(item->widget())) {
                label->setWordWrap(true);
                label->setMaximumWidth(260);
            }
}

void TFEditClient::BuildInfo(QWidget* page) {
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Extra informatie:"), page));
    MInfoOms = TextField(page, QStringLiteral("InfoOms"));
    l->addWidget(MInfoOms);
    l->addWidget(new QLabel(QStringLiteral("Belangrijke informatie:"), page));
    MInfoAantek = TextField(page, QStringLiteral("InfoAantek"));
    l->addWidget(MInfoAantek);
    LInfoDate = new QLabel(page);
    LInfoDate->setObjectName(QStringLiteral("LInfoDate"));
    l->addWidget(LInfoDate);
    // Shared by both memos. The text is compared with the copies LoadControls took, because
    // textChanged can also fire when the wording is the same, and InfoDate should move only for a
    // real change. Once set, the mark stays for this session, even if the old text is typed back.
    auto changed = [this] {
        if (Starting || !QClient->InEditMode()) return;
        if (MInfoOms->toPlainText() != infoOms_ || MInfoAantek->toPlainText() != infoAantek_) SetInfoChanged();
    };
    connect(MInfoOms, &QPlainTextEdit::textChanged, this, changed);
    connect(MInfoAantek, &QPlainTextEdit::textChanged, this, changed);
}

// The ger_ columns in the order of CBGer: position i here belongs to CBGer[i] and to captions[i]
// in BuildGerechtigheid. The three have to change together, since loading and storing go by
// position. The list is built on the first call, so the returned reference stays valid.
const QStringList& TFEditClient::GerLists() {
    static const QStringList lists{QStringLiteral("ger_Doelgroep"), QStringLiteral("ger_Bijstand"),
                                   QStringLiteral("ger_Wajong"),    QStringLiteral("ger_WW"),
                                   QStringLiteral("ger_WIA"),       QStringLiteral("ger_LGU"),
                                   QStringLiteral("ger_LAU"),       QStringLiteral("ger_VU"),
                                   QStringLiteral("ger_Ziektewet"), QStringLiteral("ger_Spoor2"),
                                   QStringLiteral("ger_Bij80")};
    return lists;
}

// Creates the combos in a loop in GerLists order, then places them by hand in a different order on
// the screen. Row placement can change freely, but the numbers in captions and CBGer have to stay
// paired: "Bij 80-100%" is number 10, yet stands above numbers 8 and 9.
void TFEditClient::BuildGerechtigheid(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* top = new QWidget(page);
    Grid g{new QGridLayout(top)};
    const QStringList captions{QStringLiteral("Doelgroep register:"), QStringLiteral("Bijstand:"),
                               QStringLiteral("Wajong:"),
                               QStringLiteral("WW:"),
                               QStringLiteral("WIA:"),
                               QStringLiteral("Loongerelatieerde uitkering  (LGU):"),
                               QStringLiteral("Loonaanvullingsuitkering (LAU):"),
                               QStringLiteral("Vervolguitkering (VU):"),
                               QStringLiteral("Ziektewet:"),
                               QStringLiteral("Spoor2:"),
                               QStringLiteral("Bij 80-100%:")};
    for (int i = 0; i < GerLists().size(); ++i) {
        QComboBox* c = EditClientCombo(top, QStringLiteral("CB") + GerLists()[i],
                             GerLists()[i] == QStringLiteral("ger_Bij80") ? kGerBij80 : kGerAnswer);
        // activated fires only for a choice by the user, not for setCurrentIndex. Picking the
        // entry that was already selected counts as a change as well.
        connect(c, &QComboBox::activated, this, [this] {
            if (!Starting) SetGerChanged();
        });
        CBGer << c;
    }
    Eger_WWDate = DateField(top, QStringLiteral("ger_WWDate"));
    Eger_LGUDate = DateField(top, QStringLiteral("ger_LGUDate"));
    Eger_ZwDate = DateField(top, QStringLiteral("ger_ZwDate"));
    Eger_Spoor2Date = DateField(top, QStringLiteral("ger_Spoor2Date"));
    Eger_Ongeschikt = Field(top, QStringLiteral("ger_Ongeschikt"));
    Eger_RestCap = Field(top, QStringLiteral("ger_RestCap"));
    // The caption label has no parent yet; EditClientRow takes it over together with the two
    // controls.
    auto withLabel = [top](QWidget* w, const QString& caption, QWidget* control) {
        return EditClientRow(top, {w, new QLabel(caption), control});
    };
    g.Add(captions[0], CBGer[0]);
    g.Add(captions[1], CBGer[1]);
    g.Add(captions[2], CBGer[2]);
    g.Add(captions[3], withLabel(CBGer[3], QStringLiteral("Einddatum:"), Eger_WWDate));
    g.Add(captions[4], CBGer[4]);
    // The WIA group.
    g.Add(captions[5], withLabel(CBGer[5], QStringLiteral("Eindatum LGU:"), Eger_LGUDate));
    g.Add(captions[6], CBGer[6]);
    g.Add(captions[7], CBGer[7]);
    g.Add(QStringLiteral("Arbeidongeschiktheidsklasse:"), Eger_Ongeschikt);
    g.Add(QStringLiteral("Restverdiencapaciteit:"), Eger_RestCap);
    g.Add(captions[10], CBGer[10]);
    g.Add(captions[8], withLabel(CBGer[8], QStringLiteral("Eerste ziektedag:"), Eger_ZwDate));
    g.Add(captions[9], withLabel(CBGer[9], QStringLiteral("Eerste ziektedag:"), Eger_Spoor2Date));
    outer->addWidget(top);
    outer->addWidget(new QLabel(QStringLiteral("Extra informatie:"), page));
    Mger_Info = TextField(page, QStringLiteral("ger_Info"));
    outer->addWidget(Mger_Info);
    LGerDate = new QLabel(page);
    LGerDate->setObjectName(QStringLiteral("LGerDate"));
    outer->addWidget(LGerDate);

    // Same order as the loop at the end of LoadControls that fills gerDates_; position i in both
    // has to be the same control, or a date would be compared with the text of another one.
    const QList<ui::DBDateEdit*> dates{Eger_WWDate, Eger_LGUDate, Eger_ZwDate, Eger_Spoor2Date};
    for (int i = 0; i < dates.size(); ++i)
        connect(dates[i], &QLineEdit::textChanged, this, [this, i, e = dates[i]] {
            // The size test covers the time before the first client is loaded, when gerDates_ is
            // still empty. Comparing with the loaded text keeps a refresh that shows the same date
            // from counting as a change.
            if (!Starting && QClient->InEditMode() && i < gerDates_.size() && e->text() != gerDates_[i])
                SetGerChanged();
        });
    // textEdited reports only typing, not text set by the program, so no copy of the loaded value
    // is needed for these two.
    for (ui::DBEdit* e : {Eger_Ongeschikt, Eger_RestCap})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!Starting) SetGerChanged();
        });
    connect(Mger_Info, &QPlainTextEdit::textChanged, this, [this] {
        if (!Starting && QClient->InEditMode() && Mger_Info->toPlainText() != gerInfo_) SetGerChanged();
    });
}

// --- small helpers ------------------------------------------------------------------------------

QString TFEditClient::ProductFlag(int Product) {
    for (const ProductInfo& p : kProducts)
        if (p.product == Product) return QString::fromLatin1(p.flag);
    return {};
}

// Checks a column name from the caller against the flag table and returns the table's own
// spelling: "ppgb" gives "pPGB", an unknown name gives an empty string. SetProduct puts the result
// straight into its SQL text, so nothing outside the table may come back from here.
QString TFEditClient::FlagColumn(const QString& Field) {
    for (const ProductInfo& p : kProducts)
        if (Field.compare(QLatin1String(p.flag), Qt::CaseInsensitive) == 0) return QString::fromLatin1(p.flag);
    return {};
}

// Whole years between two dates, or -1 when there is no usable birth date: invalid, the database's
// empty date, or after today. For someone born 15-06-2000, on 14-06-2024 the years give 24, the
// day is still before the 15th, and the result is 23; a day later it is 24.
int TFEditClient::CalendarAge(const QDate& born, const QDate& today) {
    if (!born.isValid() || born == db::NoDate() || born > today) return -1;
    int years = today.year() - born.year();
    // Not yet this year's birthday: one year less. Someone born on 29 February turns a year
    // older on 1 March in a year without that day.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day())) --years;
    return years;
}

// Tests for below zero and not for zero, since 0 is a real age: a baby shows as "0 jaar", an
// unknown birth date as nothing.
QString TFEditClient::AgeText(const QDate& born, const QDate& today) {
    const int age = CalendarAge(born, today);
    return age < 0 ? QString() : QString::number(age) + QStringLiteral(" jaar");
}

// A client whose information was never dated gets the same text with nothing after the colon.
QString TFEditClient::ChangeDateText(const QDate& date) {
    const QString d = date.isValid() && date != db::NoDate() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    return QStringLiteral("(Informatie wijzigingsdatum: ") + d + QStringLiteral(")");
}

// Collects every objection to a number without showing anything, so that CheckBSN can show them
// one by one and CanAccept can put them in one question. ClientId is the client being edited,
// which is left out of the search; otherwise each stored client would be reported as its own
// duplicate. An empty number gives no warnings.
QStringList TFEditClient::BSNWarnings(const QString& BSN, int ClientId) {
    QStringList warnings;
    if (BSN.isEmpty()) return warnings;
    // A number that fails the check is reported by itself; the search for the same number with
    // other clients is then skipped. This test needs no database, so it works without FData too.
    if (!TFCvsComProc::BSNCheck(BSN)) {
        warnings << kBSNWrong;
        return warnings;
    }
    if (!FData) return warnings;
    // Both sides padded to nine digits, so "12345611" and "012345611" are the same number.
    db::Query Q(&FData->DBConnection);
    if (!FData->SetSQL(Q,
                       QStringLiteral("select Ident, BSN, AchterNaam, Active from clienten "
                                      "where LPAD(TRIM(BSN), 9, '0') = :BSN and Ident <> :Ident order by Ident"),
                       {{QStringLiteral("BSN"), PadZerosLeft(BSN, 9)}, {QStringLiteral("Ident"), ClientId}}))
        return warnings;
    // The ids are gathered before any name is looked up. The fallback below hands Q itself to
    // GetClName, so the walk through its rows has to be finished by then.
    QList<QPair<int, bool>> others;
    for (Q.First(); !Q.Eof(); Q.Next())
        others.append({Q.FieldByName(kEditClientIdent).AsInteger(), Q.FieldByName(QStringLiteral("Active")).AsBoolean()});
    for (const auto& [id, active] : others) {
        const QString name = FCvsComProc ? FCvsComProc->GetClientName(id) : TFCvsComProc::GetClName(Q, id);
        warnings << (active ? QStringLiteral("BSN nummer van deze client komt al voor in orvat (")
                            : QStringLiteral("BSN nummer van deze client komt al voor in het cliënten archief van orvat (")) +
                        name + QStringLiteral("). ");
    }
    return warnings;
}

// Shows each warning as a message of its own and refuses nothing; the choice whether to save is
// put in CanAccept.
void TFEditClient::CheckBSN(const QString& BSN) {
    for (const QString& w : BSNWarnings(BSN, clientId_)) FMess->Message(w, 0);
}

// Marks the information texts as changed and shows today's date at once. The date is stored only
// when WriteControls sees the mark, so cancelling leaves InfoDate as it was.
void TFEditClient::SetInfoChanged() {
    InfoChanged[0] = true;
    LInfoDate->setText(ChangeDateText(QDate::currentDate()));
}

// Counterpart of SetInfoChanged for the Gerechtigheid tab, using the second mark and ger_Date.
void TFEditClient::SetGerChanged() {
    InfoChanged[1] = true;
    LGerDate->setText(ChangeDateText(QDate::currentDate()));
}

void TFEditClient::ShowAge() {
    const QDate born = EGebDatum->Date();
    ELeeftijd->setText(born.isValid() ? AgeText(born) : QString());
}

// Handles two things for the watched viewports: wheel scrolling of the two long tabs, and a double
// click in a memo, which opens its text in the large editor. What is not used here goes on to the
// base class.
bool TFEditClient::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        for (QScrollArea* area : {SBAlgemeen, SBKinderen}) {
            if (watched != area->viewport()) continue;
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Returning true ends the event, so the area does not scroll a second time on the same
            // wheel step.
            if (TFCvsComProc::VertScrollBox(area, wheel->globalPosition().toPoint(), wheel->angleDelta().y()))
                return true;
        }
    }
    // Outside edit state the double click keeps its normal meaning, since a changed text could not
    // be written to the row then.
    if (event->type() == QEvent::MouseButtonDblClick && QClient->InEditMode()) {
        const QString field = watched->property("clientField").toString();
        // A viewport's parent is the memo it belongs to. The cast gives null for any other kind of
        // parent.
        auto* memo = watched->parent() ? qobject_cast<ui::TMyDBRichEdit*>(watched->parent()) : nullptr;
        if (!field.isEmpty() && memo && !memo->isReadOnly()) {
            // The large editor works on the text; the row stays in edit state, so cancelling this
            // dialog still leaves the stored row as it was.
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            QString text = memo->toPlainText();
            // Setting the text fires textChanged, so the change marks of the Info and
            // Gerechtigheid tabs follow this route just as they follow typing.
            if (FEditMemo->EditField(text, QString())) memo->setPlainText(text);
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// --- the editor ---------------------------------------------------------------------------------

void TFEditClient::LoadControls() {
    const db::Query& Q = *QClient;
    const QDate created = Q.FieldByName(QStringLiteral("Created")).AsDate();
    const QString name = TFCvsComProc::MakeClientName(Q);
    setWindowTitle(QStringLiteral("Clientgegevens ") + name +
                   (!created.isValid() || created == db::NoDate()
                        ? QStringLiteral(" (creatie datum onbekend)")
                        : QStringLiteral(" (gecreëerd op ") + created.toString(QStringLiteral("dd-MM-yyyy")) +
                              QStringLiteral(")")));
    // "Nee" is checked explicitly, because the form is reused: otherwise the "Ja" of the previous
    // client would remain.
    auto janee = [&Q](const char* field, QRadioButton* ja, QRadioButton* nee) {
        if (Q.FieldByName(QLatin1String(field)).AsBoolean()) ja->setChecked(true);
        else nee->setChecked(true);
    };
    janee("Rijbewijs", RBRijbewijsJa, RBRijbewijsNee);
    janee("Auto", RBAutoJa, RBAutoNee);
    janee("Schulden", RBSchuldenJa, RBSchuldenNee);
    ShowAge();
    CBSoortInkomen->setEditText(Q.FieldByName(QStringLiteral("SoortInkomen")).AsString());
    CBSoortInkomen2->setEditText(Q.FieldByName(QStringLiteral("SoortInkomen2")).AsString());
    // A stored word that is not in the list gives -1 and an empty box. WriteControls skips a combo
    // at -1, so opening and saving such a client keeps the old word.
    CBGeslacht->setCurrentIndex(int(kGeslacht.indexOf(Q.FieldByName(QStringLiteral("Geslacht")).AsString().trimmed())));
    CBBurgelijkestaat->setCurrentIndex(
        int(kBurgelijkestaat.indexOf(Q.FieldByName(QStringLiteral("Burgelijkestaat")).AsString().trimmed())));
    CBNaamCode2->setCurrentIndex(ListIndex(Q, QStringLiteral("NaamCode2"), CBNaamCode2->count()));
    CBStadsBank->setCurrentIndex(ListIndex(Q, QStringLiteral("StadsBankIndex"), CBStadsBank->count()));
    CBBewindvoerder->setCurrentIndex(ListIndex(Q, QStringLiteral("BewindvoerderIndex"), CBBewindvoerder->count()));
    for (int i = 0; i < CBGer.size(); ++i) CBGer[i]->setCurrentIndex(ListIndex(Q, GerLists()[i], CBGer[i]->count()));
    CBMailing->setChecked(Q.FieldByName(QStringLiteral("Mailing")).AsInteger() != 0);
    CBBSNCheck->setChecked(Q.FieldByName(QStringLiteral("BSNCheck")).AsInteger() != 0);
    // toggled fires only when the state changes, so a box that was and stays unticked would leave
    // the date's visibility untouched; it is set here for both cases.
    EBSNCheckDate->setVisible(CBBSNCheck->isChecked());
    ShowMailDoc();
    // Shows the stored date; SetInfoChanged replaces it with today's as soon as something changes.
    LInfoDate->setText(ChangeDateText(Q.FieldByName(QStringLiteral("InfoDate")).AsDate()));
    LGerDate->setText(ChangeDateText(Q.FieldByName(QStringLiteral("ger_Date")).AsDate()));
    // Copies are taken from the controls and not from the fields, so that the later comparison is
    // between two texts read in the same way.
    infoOms_ = MInfoOms->toPlainText();
    infoAantek_ = MInfoAantek->toPlainText();
    gerInfo_ = Mger_Info->toPlainText();
    gerDates_.clear();
    for (ui::DBDateEdit* e : {Eger_WWDate, Eger_LGUDate, Eger_ZwDate, Eger_Spoor2Date}) gerDates_ << e->text();
}

// Copies the unbound controls into the edit buffer of QClient, the reverse of LoadControls;
// CanAccept posts the row right after it. The row has to be in edit state.
void TFEditClient::WriteControls() {
    db::Query& Q = *QClient;
    auto set = [&Q](const QString& field, const QVariant& v) { Q.FieldByName(field).SetValue(v); };
    set(QStringLiteral("Rijbewijs"), RBRijbewijsJa->isChecked() ? 1 : 0);
    set(QStringLiteral("Auto"), RBAutoJa->isChecked() ? 1 : 0);
    set(QStringLiteral("Schulden"), RBSchuldenJa->isChecked() ? 1 : 0);
    set(QStringLiteral("SoortInkomen"), CBSoortInkomen->currentText());
    set(QStringLiteral("SoortInkomen2"), CBSoortInkomen2->currentText());
    // An empty box is skipped, leaving a stored word outside the list as it was. The list
    // positions below have no such case and store 0 instead of -1.
    if (CBGeslacht->currentIndex() >= 0) set(QStringLiteral("Geslacht"), CBGeslacht->currentText());
    if (CBBurgelijkestaat->currentIndex() >= 0) set(QStringLiteral("Burgelijkestaat"), CBBurgelijkestaat->currentText());
    set(QStringLiteral("NaamCode2"), std::max(CBNaamCode2->currentIndex(), 0));
    set(QStringLiteral("StadsBankIndex"), std::max(CBStadsBank->currentIndex(), 0));
    set(QStringLiteral("BewindvoerderIndex"), std::max(CBBewindvoerder->currentIndex(), 0));
    for (int i = 0; i < CBGer.size(); ++i) set(GerLists()[i], std::max(CBGer[i]->currentIndex(), 0));
    set(QStringLiteral("BSNCheck"), CBBSNCheck->isChecked() ? 1 : 0);
    // The number is stored in nine digits, so "12345611" becomes "012345611". An empty field is
    // left alone, because padding it would turn "no number" into nine zeros.
    const QString bsn = Q.FieldByName(QStringLiteral("BSN")).AsString().trimmed();
    if (!bsn.isEmpty()) set(QStringLiteral("BSN"), PadZerosLeft(bsn, 9));
    // The two dates move only for the tab that changed; saving a new phone number leaves both as
    // they were.
    if (InfoChanged[0]) set(QStringLiteral("InfoDate"), QDate::currentDate());
    if (InfoChanged[1]) set(QStringLiteral("ger_Date"), QDate::currentDate());
}

bool TFEditClient::DutchPostcode(const QString& PostCode) { return IsDutchPostcode(PostCode); }

// Decides whether the dialog may close on OK, and does the saving itself. False keeps the dialog
// open with the row still in edit state. When the row is not being edited there is nothing to
// check or store.
bool TFEditClient::CanAccept() {
    if (!QClient->InEditMode()) return true;
    // Has to come first: the checks below read the fields of QClient and not the controls.
    if (!CommitEdits()) return false;
    // A client without a surname shows as "," in every list.
    if (QClient->FieldByName(QStringLiteral("AchterNaam")).AsString().trimmed().isEmpty()) {
        FMess->Message(kSurnameRequired, 0);
        PageControl1->setCurrentIndex(0);
        EAchterNaam->setFocus();
        return false;
    }
    // Warnings come before the row is stored, while the user can still correct the number.
    QStringList warnings = BSNWarnings(QClient->FieldByName(QStringLiteral("BSN")).AsString(), clientId_);
    const QString postcode = QClient->FieldByName(QStringLiteral("PostCode")).AsString().trimmed();
    // An empty postcode is accepted; a filled one of another form, such as a foreign one, only
    // adds a warning and can still be saved.
    if (!postcode.isEmpty() && !DutchPostcode(postcode)) warnings << kPostcodeWrong;
    // All warnings go into a single question, and only answer 6 carries on to saving. Otherwise
    // focus goes to the postcode if that is the sole warning, and to the BSN in every other case:
    // a duplicate BSN together with a wrong postcode starts at the BSN.
    if (!warnings.isEmpty() && FMess->Message(warnings.join(QString()) + kSaveAnyway, 3, 1) != 6) {
        PageControl1->setCurrentIndex(0);
        (warnings.size() == 1 && warnings[0] == kPostcodeWrong ? EPostCode : EBSN)->setFocus();
        return false;
    }
    // Only Post ends the edit state, so an exception from it or from WriteControls arrives here
    // before the dialog has given anything up.
    try {
        WriteControls();
        QClient->Post();
        return true;
    } catch (const std::exception& e) {
        // The row keeps its edit buffer: the dialog stays open with everything typed in it.
        EditClientLog(QStringLiteral("Edit"), EditClientWhat(e));
        FMess->Message(editdlg::NotSavedText(e), 1);
        return false;
    }
}

// Shows the dialog for one client and returns whether it was accepted. Saving happens inside
// CanAccept while the dialog is open; this method prepares the row, and afterwards cancels what
// was not posted and closes the query. InsertInRegio relies on false to remove a client it has
// just made.
bool TFEditClient::Edit(int ClientId) {
    Accept = false;
    Starting = true;
    clientId_ = ClientId;
    // The form is reused, so the long tabs would otherwise open where the previous client was
    // left.
    for (QScrollArea* area : {SBAlgemeen, SBKinderen}) area->verticalScrollBar()->setValue(0);
    if (!FData) return false;
    if (QClient->Connection() != &FData->DBConnection) QClient->SetConnection(&FData->DBConnection);
    // Without a record there is nothing to show; Starting is reset so the handlers work again the
    // next time.
    if (!FData->GetRecord(*QClient, QStringLiteral("clienten"), ClientId, kEditClientIdent)) {
        QClient->Close();
        Starting = false;
        return false;
    }
    try {
        // Edit state is needed before LoadControls, since ShowMailDoc may clear a link to a
        // document that no longer exists, and it writes that to the row only while it is being
        // edited.
        QClient->Edit();
        // A local of the try block, so it is destroyed before QClient is closed below, and also
        // before the catch block cancels the row.
        editdlg::Attach attach(DS, *QClient);
        InfoChanged[0] = InfoChanged[1] = false;
        // Filled once, as a second addItems would double the entries. It has to be done before
        // LoadControls: ListIndex tests against the number of entries, and with an empty list each
        // stored position would come out as 0.
        if (!listsFilled_) {
            CBSoortInkomen->addItems(kInkomen);
            CBSoortInkomen2->addItems(kInkomen);
            CBStadsBank->addItems(kStadsBank);
            CBBewindvoerder->addItems(kBewindvoerder);
            listsFilled_ = true;
        }
        LoadControls();
        // From here on a change comes from the user and may set the change marks.
        Starting = false;
        PageControl1->setCurrentIndex(0);
        ShowModal();
        // After a successful CanAccept the row is already posted and no longer in edit state. What
        // is left here is the cancelled dialog, whose typed changes are thrown away.
        if (!Accept && QClient->InEditMode()) {
            QClient->Cancel();
        }
    } catch (const std::exception& e) {
        // An exception can come before Starting was reset, so that is done again here, and the
        // result is forced to false.
        Starting = false;
        EditClientLog(QStringLiteral("Edit"), EditClientWhat(e));
        if (QClient->InEditMode()) QClient->Cancel();
        Accept = false;
    }
    QClient->Close();
    return Accept;
}

// --- creation, deletion, service membership -----------------------------------------------------

int TFEditClient::Insert(int Product, int TrajectId) {
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    int regio = 0;
    if (!FObj_Regio->GetSelectedRegio(regio)) return 0;
    return InsertInRegio(regio, Product, TrajectId);
}

// Creates a client and returns its id, or 0 when nothing remains of it. The row has to exist
// before the editor opens, because the service row and the plan need its id. From then on, each
// path that does not end in an accepted editor goes through RemoveCreated.
int TFEditClient::InsertInRegio(int RegioId, int Product, int TrajectId) {
    if (!FData) return 0;
    const QString flag = ProductFlag(Product);
    const db::Params values{{QStringLiteral("Regio"), RegioId}, {QStringLiteral("Created"), QDate::currentDate()}};
    bool inserted = false;
    // Three kinds of insert: a known product sets its flag to 1 in the same statement, product 99
    // makes a client in a region without a service, and any other number stores only the creation
    // date. The flag comes from kProducts and is put in the text because a column name cannot be a
    // parameter.
    if (!flag.isEmpty())
        inserted = FData->WriteQuery(
            QStringLiteral("insert into clienten (%1, Regio_Id, Created) values (1, :Regio, :Created)").arg(flag), values);
    else if (Product == 99)
        inserted = FData->WriteQuery(
            QStringLiteral("insert into clienten (Regio_Id, Created) values (:Regio, :Created)"), values);
    else
        inserted = FData->WriteQuery(QStringLiteral("insert into clienten (Created) values (:Created)"),
                                     {{QStringLiteral("Created"), QDate::currentDate()}});
    // A failed insert is turned into 0, so it and an unusable id end in the same message.
    const int id = inserted ? FData->GetLastIdent() : 0;
    if (id <= 0) {
        FMess->Message(kInsertFailed, 1);
        return 0;
    }

    // Starts as true because product 99 and unknown numbers have no service row to make; they go
    // straight on to the editor.
    bool made = true;
    switch (Product) {
        case 0: made = FData->OZLCheckAdd(id); break;
        case 1: made = FData->ConCheckAdd(id); break;
        case 2: made = FData->JobCheckAdd(id); break;
        case 3: made = FData->UwvCheckAdd(id); break;
        case 4: made = FData->PPTCheckAdd(id, TrajectId); break;
        case 5: made = FData->UwvJobCheckAdd(id); break;
        case 6: made = FData->OMDCheckAdd(id); break;
        case 7: made = FData->AlgCheckAdd(id); break;
        default: break;
    }
    // Only these three products get an entry through FEditPP, and only once their service row
    // exists.
    if (made && (Product == 0 || Product == 1 || Product == 6)) {
        if (!FEditPP) FEditPP = new TFEditPP;
        FEditPP->Insert(id, Product);
    }
    // A client without the service row it was made for would be a half creation.
    if (!made) {
        RemoveCreated(id, Product, TrajectId);
        FMess->Message(kInsertFailed, 1);
        return 0;
    }
    // False covers both a cancelled dialog and one that could not be opened; in either case the
    // new client is removed again.
    if (Edit(id)) return id;
    if (!RemoveCreated(id, Product, TrajectId))
        FMess->Message(QStringLiteral("De nieuwe cliënt kon niet verwijderd worden."), 1);
    return 0;
}

// Removes a client made by InsertInRegio, writes out the deferred log whether or not that worked,
// and records a failure with the client's number. The caller decides what the user is told.
bool TFEditClient::RemoveCreated(int ClientId, int Product, int TrajectId) {
    const bool removed = RemoveCreatedRows(ClientId, Product, TrajectId);
    FData->FlushDeferredLog();
    if (!removed) EditClientLog(QStringLiteral("InsertInRegio"), QStringLiteral("Cliënt %1 is niet verwijderd.").arg(ClientId));
    return removed;
}

// Product and TrajectId are not used: the client's number is enough for DeleteClient.
bool TFEditClient::RemoveCreatedRows(int ClientId, int, int) {
    // A client that was never accepted goes with everything made for it meanwhile (the plan rows,
    // the service row, a signed consent document and its server file): the whole delete, in one
    // transaction, files after the commit.
    return FData->DeleteClient(ClientId);
}

// Deletes an existing client on request. It returns false without touching anything when the
// client is still in a service or the question is not answered with 6.
bool TFEditClient::Delete(int ClientId) {
    if (!FData) return false;
    db::Query Q(&FData->DBConnection);
    if (!FData->GetRecord(Q, QStringLiteral("clienten"), ClientId, kEditClientIdent)) return false;
    for (const ProductInfo& p : kProducts) {
        // One flag that is not 0 is enough to refuse, for example pPGB = 1 while the other seven
        // are 0. SetProduct is the way to clear the flags first.
        if (Q.FieldByName(QLatin1String(p.flag)).AsInteger() != 0) {
            FMess->Message(kStillInService, 0);
            return false;
        }
    }
    const QString question = QStringLiteral("Client \"") + TFCvsComProc::MakeClientName(Q) +
                             QStringLiteral("\" verwijderen uit orvat ?");
    if (FMess->Message(question, 3, 1) != 6) return false;
    if (FData->DeleteClient(ClientId)) return true;
    FMess->Message(editdlg::kNotDeleted, 1);
    return false;
}

// Switches one service flag of a client on or off. It changes the flag column only; the service
// row that InsertInRegio makes is not created or removed here.
bool TFEditClient::SetProduct(int ClientId, int Value, const QString& Field) {
    if (!FData) return false;
    const QString column = FlagColumn(Field);
    if (column.isEmpty()) {
        EditClientLog(QStringLiteral("SetProduct"), QStringLiteral("geen dienstkolom: ") + Field);
        return false;
    }
    db::Query Q(&FData->DBConnection);
    if (!FData->GetRecord(Q, QStringLiteral("clienten"), ClientId, kEditClientIdent)) return false;
    // Switching off asks for confirmation, switching on does not, and a value other than 0 or 1 is
    // refused, so the flag columns get no other number from here.
    if (Value == 0) {
        const QString question = QStringLiteral("Client \"") + TFCvsComProc::MakeClientName(Q) +
                                 QStringLiteral("\" verwijderen van deze dienst ?");
        if (FMess->Message(question, 3, 1) != 6) return false;
    } else if (Value != 1) {
        return false;
    }
    // The column name goes into the text because it cannot be a parameter; it is the spelling from
    // kProducts, not the one the caller passed. The value and the id are bound.
    return FData->WriteQuery(QStringLiteral("update clienten set %1=:Value where Ident=:Ident").arg(column),
                             {{QStringLiteral("Value"), Value}, {QStringLiteral("Ident"), ClientId}});
}

// --- the mailing consent document --------------------------------------------------------------

void TFEditClient::ShowMailDoc() {
    LMailDoc->clear();
    QMailDoc->Close();
    if (!QClient->Active() || QClient->IsEmpty()) return;
    const int id = QClient->FieldByName(QStringLiteral("MailDocId")).AsInteger();
    // 0 means no document is linked; the label is already empty and QMailDoc closed.
    if (id == 0) return;
    QMailDoc->SetConnection(&FData->DBConnection);
    // A document marked as deleted is treated as absent, although its row still exists.
    if (FData->SetSQL(*QMailDoc, QStringLiteral("Select * from documenten where Ident=:Ident and Deleted=0"),
                      {{QStringLiteral("Ident"), id}}) &&
        !QMailDoc->IsEmpty()) {
        LMailDoc->setText(QMailDoc->FieldByName(QStringLiteral("DocName")).AsString());
        return;
    }
    // The linked document is gone: the link goes too.
    if (QClient->InEditMode()) QClient->FieldByName(QStringLiteral("MailDocId")).SetAsInteger(0);
}

// Links a chosen file as the consent document, from the button as well as from ticking the mailing
// box. A client has one such document, so an existing one is first dealt with by RemoveMailDoc,
// including its question.
void TFEditClient::AddMailDoc() {
    if (!QClient->InEditMode()) return;
    if (QClient->FieldByName(QStringLiteral("MailDocId")).AsInteger() != 0) RemoveMailDoc();
    if (QClient->FieldByName(QStringLiteral("MailDocId")).AsInteger() != 0) return;
    // ChooseFile, when set, takes the place of the file dialog. An empty name means nothing was
    // chosen, and the link is left as it is.
    const QString file = ChooseFile ? ChooseFile(this)
                                    : ui::GetOpenFileName(this, QStringLiteral("Toestemmings document toevoegen"));
    if (file.isEmpty()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int id = FEditDoc->Ins(QClient->FieldByName(QStringLiteral("Ident")).AsInteger(), 0, 7, 6, 0, 0, 99, 0,
                                 QStringLiteral("Cl"), file, false, false, true, true);
    if (id == 0) return;
    // The link goes into the edit buffer and reaches the client's row only when CanAccept posts
    // it.
    QClient->FieldByName(QStringLiteral("MailDocId")).SetAsInteger(id);
    ShowMailDoc();
}

// Takes the document off the client and, if the user agrees, deletes it too. The question is asked
// only when the document's row is loaded; otherwise just the link is cleared.
void TFEditClient::RemoveMailDoc() {
    if (!QClient->InEditMode()) return;
    if (QMailDoc->Active() && !QMailDoc->IsEmpty()) {
        const QString question = QStringLiteral("Document \"%1\" verwijderen?")
                                     .arg(QMailDoc->FieldByName(QStringLiteral("DocName")).AsString());
        if (FMess->Message(question, 3, 1) == 6) {
            if (!FEditDoc) FEditDoc = new TFEditDoc;
            FEditDoc->Del(*QMailDoc);
        }
    }
    // "Nee" only unlinks the document.
    QClient->FieldByName(QStringLiteral("MailDocId")).SetAsInteger(0);
    // With the link at 0 this empties the label and closes QMailDoc, so the Open button no longer
    // finds a row.
    ShowMailDoc();
}

// Opens the linked document read-only. It depends on the row ShowMailDoc left open and does
// nothing when there is none.
void TFEditClient::OpenMailDoc() {
    if (!QMailDoc->Active() || QMailDoc->IsEmpty()) return;
    TFCvsComProc::OpenFtpDocRO(QMailDoc->FieldByName(QStringLiteral("Bestand")).AsString(),
                               QMailDoc->FieldByName(QStringLiteral("DocName")).AsString());
}
