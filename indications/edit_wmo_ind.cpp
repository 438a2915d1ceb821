// TFEditWMOInd: the indication editor, its allocation states and its dialog.
#include "indications/edit_wmo_ind.h"

#include "clients/dossier_parts/edit_eval.h"
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/format.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "trajectories/select_opdrachtgever.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

// Creates, edits, shows and deletes indications, the rows of indhistory, through one modal dialog.
// An edit first reads the stored row into QInd, lets the dialog change the caller's dataset, and
// then turns the differences into a journal entry and a client history line. Within the dialog
// cycle row_ points to the dataset between OpenData and FinishEdit; the handlers do nothing while
// it is null. Part of the widgets is bound to the row through DS, the rest is copied in by
// LoadFields and out by StoreFields. A changed status is kept apart in statusChange_ and written
// last, by its own update, so it cannot overwrite one set elsewhere. stored_ carries a failed save
// from the inner steps back to Edit.
TFEditWMOInd* FEditWMOInd = nullptr;

namespace indtasks {
// Runs inside the caller's transaction: a failed delete throws so the indication stays too.
void DelAllTraject(int Product, int IndId, int ClientId) {
    if (!EditDossierTaak().DelAllTraject(Product, IndId, ClientId))
        throw db::DbError(QStringLiteral("failed: dossier tasks"));
}
void UpdateTraject(int ClientId, int Product, int IndId) { TakenDef().UpdateTraject(ClientId, Product, IndId); }
bool TaskManagerAvailable() { return true; }
}  // namespace indtasks

namespace {

const QString kEditWmoIndIdent = QStringLiteral("Ident");
const QString kEditWmoIndCR = QStringLiteral("\r");
// The window colour of read-only fields and made declarations.
const QString kWhite = QStringLiteral("background-color: white;");
const QString kEditWmoIndWindow = QStringLiteral("background-color: #e4f0fc;");  // 16576996 as BGR

QString EditWmoIndDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Turns a false result into an exception. Inside a transaction block this skips the steps that
// follow, the Commit among them.
void EditWmoIndMust(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

// Without FData there is no log to write to and the error text is dropped, so callers still have
// to tell the user or return false themselves.
void EditWmoIndLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// Creates the shared object on first use and keeps it in the global pointer, so later calls work
// with the same one.
TFObj_WMO& EditWmoIndWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

TFEditHist& EditWmoIndHist() {
    if (!FEditHist) FEditHist = new TFEditHist;
    return *FEditHist;
}

// The entry is stamped with today at midnight, so it carries a day and no time. Delete insists on
// the result; Insert and Edit go on without it.
bool EditWmoIndHistory(int ClientId, int Cat, const QString& text, const QString& remark = {}) {
    return EditWmoIndHist().InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), text, Cat, remark);
}

void FirstEval(int ClientId, int Product) {
    if (!FEditEval) FEditEval = new TFEditEval;
    FEditEval->SetFirstEval(ClientId, Product);
}

// Searches inactive entries too, so an old value still gets its text in the journal. An unknown
// value gives an empty string.
QString EnumText(EnumTable table, int value) {
    for (const TEnum& e : table)
        if (e.Enum == value) return e.Text.toString();
    return QString();
}

// Inactive entries are left out, so a row holding one finds no position in the list. The item data
// is the code as text or the number, and findData must be given the same kind.
void EditWmoIndFillCombo(QComboBox* cb, EnumTable table, bool byCode) {
    cb->clear();
    for (const TEnum& e : table)
        if (e.Active) cb->addItem(e.Text.toString(), byCode ? QVariant(e.Code.toString()) : QVariant(e.Enum));
}

void SetBackground(QWidget* w, bool editable) { w->setStyleSheet(editable ? kWhite : kEditWmoIndWindow); }

// The columns a follow-on copy takes over from its source.
const char* const kEditWmoIndCopyFields[] = {"Client_Id", "ZinPGB",  "O_Ident",   "BB_Ident",   "Volwassen", "Bandbreedte", "ProdCode",
                                   "ProdCat",   "Opdr_Id", "MinUren",   "BudgetUren", "UurTarief", "KlantNrZK",   "KlantNrSVB",
                                   "Zorg",      "DebNr",   "Aantal",    "Eh",         "Volume",    "Frequentie"};
// Taken over only from a generic (budget) source, whose copy stays within the same period and
// allocation. Another source gets a new period instead, so its allocation number and status dates
// are not carried along.
const char* const kBudgetCopyFields[] = {"BeginDate",    "EndDate",   "ToewijzingNummer", "twStatus",
                                         "twToegewezen", "twGestart", "twGestopt",        "twTijdGestopt",
                                         "twJournaal"};

}  // namespace

// Builds the form once for repeated use. The status, the allocation number, the category, the
// volume, the unit, the frequency and cbDeclInd are not bound to a column; a new field of that
// kind needs a line in both LoadFields and StoreFields.
TFEditWMOInd::TFEditWMOInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditWMOInd"));
    setWindowTitle(QStringLiteral("Indicatie"));
    // The queries are children of the form and are deleted with it. They get their connection
    // later, just before use.
    QInd = new db::Query(this);
    QOnderst = new db::Query(this);
    QSrc = new db::Query(this);
    DSOnderst.SetDataSet(QOnderst);

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto dbedit = [&](const char* name, const char* field) {
        auto* e = named(new ui::DBEdit(this), name);
        e->SetDataSource(&DS);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };

    // Upper field panel.
    PUpper = named(new QWidget(this), "PUpper");
    auto* upper = new QGridLayout(PUpper);
    upper->setContentsMargins(0, 0, 0, 0);
    EBeginDate = named(new ui::DBDateEdit(PUpper), "EBeginDate");
    EBeginDate->SetDataSource(&DS);
    EBeginDate->SetDataField(QStringLiteral("BeginDate"));
    EEndDate = named(new ui::DBDateEdit(PUpper), "EEndDate");
    EEndDate->SetDataSource(&DS);
    EEndDate->SetDataField(QStringLiteral("EndDate"));
    cbStatus = named(new QComboBox(PUpper), "cbStatus");
    EStatusDate = named(new QDateEdit(PUpper), "EStatusDate");
    EStatusDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EStatusDate->setCalendarPopup(true);
    auto* dates = new QHBoxLayout;
    dates->addWidget(EBeginDate);
    dates->addWidget(EEndDate);
    dates->addWidget(label("Status:"));
    dates->addWidget(cbStatus);
    dates->addWidget(EStatusDate);
    upper->addWidget(label("Ingangsdatum / Einddatum:"), 0, 0);
    upper->addLayout(dates, 0, 1);

    cbOpdr = named(new ui::DBLookupComboBox(PUpper), "cbOpdr");
    cbOpdr->SetDataSource(&DS);
    cbOpdr->SetDataField(QStringLiteral("Opdr_Id"));
    cbOpdr->SetListSource(&DSOpdr);
    cbOpdr->SetKeyField(kEditWmoIndIdent);
    cbOpdr->SetListField(QStringLiteral("Naam"));
    BSelectOpdr1 = named(new QPushButton(QStringLiteral("..."), PUpper), "BSelectOpdr1");
    BSelectOpdr1->setAutoDefault(false);
    auto* opdr = new QHBoxLayout;
    opdr->addWidget(cbOpdr, 1);
    opdr->addWidget(BSelectOpdr1);
    upper->addWidget(label("Opdrachtgever:"), 1, 0);
    upper->addLayout(opdr, 1, 1);

    eToewijzing = named(new QLineEdit(PUpper), "eToewijzing");
    // Allows digits only, but also an empty number. The value stays text, so leading zeros are
    // kept.
    eToewijzing->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eToewijzing));
    eBeschikking = dbedit("eBeschikking", "BeschikkingsNr");
    upper->addWidget(label("Toewijzingnummer:"), 2, 0);
    upper->addWidget(eToewijzing, 2, 1);
    upper->addWidget(label("Beschikkingsnummer:"), 3, 0);
    upper->addWidget(eBeschikking, 3, 1);

    cbVProdCat = named(new QComboBox(PUpper), "cbVProdCat");
    cbjProdCat = named(new QComboBox(PUpper), "cbjProdCat");
    cbVProdCat->setMaxVisibleItems(25);
    cbjProdCat->setMaxVisibleItems(25);
    auto* cats = new QHBoxLayout;
    cats->addWidget(cbVProdCat, 1);
    cats->addWidget(cbjProdCat, 1);
    upper->addWidget(label("Productcategorie:"), 4, 0);
    upper->addLayout(cats, 4, 1);

    PBudget = named(new QWidget(PUpper), "PBudget");
    auto* budget = new QHBoxLayout(PBudget);
    budget->setContentsMargins(0, 0, 0, 0);
    eBudget = named(new ui::DBEdit(PBudget), "eBudget");
    eBudget->SetDataSource(&DS);
    eBudget->SetDataField(QStringLiteral("Budget"));
    budget->addWidget(new QLabel(QStringLiteral("Budget [euro's]:"), PBudget));
    budget->addWidget(eBudget);
    budget->addWidget(new QLabel(QStringLiteral("(Generieke indicatie)"), PBudget));
    upper->addWidget(PBudget, 5, 0, 1, 2);

    PSpecifiek = named(new QWidget(PUpper), "PSpecifiek");
    auto* specific = new QGridLayout(PSpecifiek);
    specific->setContentsMargins(0, 0, 0, 0);
    cbOnderst1 = named(new ui::DBLookupComboBox(PSpecifiek), "cbOnderst1");
    cbOnderst1->SetDataSource(&DS);
    cbOnderst1->SetDataField(QStringLiteral("O_Ident"));
    cbOnderst1->SetListSource(&DSOnderst);
    cbOnderst1->SetKeyField(kEditWmoIndIdent);
    cbOnderst1->SetListField(QStringLiteral("Beschrijving"));
    eProdCode = named(new ui::DBEdit(PSpecifiek), "eProdCode");
    eProdCode->SetDataSource(&DS);
    eProdCode->SetDataField(QStringLiteral("ProdCode"));
    eVolume = named(new QDoubleSpinBox(PSpecifiek), "eVolume");
    // The number of decimals is not fixed here; ShowPanels sets it from the chosen unit.
    eVolume->setRange(0, 1e9);
    eVolume->setLocale(ui::DutchLocale());
    eVolume->setGroupSeparatorShown(true);
    cbEenheid = named(new QComboBox(PSpecifiek), "cbEenheid");
    cbFrequentie = named(new QComboBox(PSpecifiek), "cbFrequentie");
    specific->addWidget(new QLabel(QStringLiteral("Ondersteuning:"), PSpecifiek), 0, 0);
    specific->addWidget(cbOnderst1, 0, 1, 1, 3);
    specific->addWidget(new QLabel(QStringLiteral("Productcode:"), PSpecifiek), 1, 0);
    specific->addWidget(eProdCode, 1, 1);
    specific->addWidget(new QLabel(QStringLiteral("Volume:"), PSpecifiek), 2, 0);
    specific->addWidget(eVolume, 2, 1);
    specific->addWidget(new QLabel(QStringLiteral("Eenheid:"), PSpecifiek), 3, 0);
    specific->addWidget(cbEenheid, 3, 1);
    specific->addWidget(new QLabel(QStringLiteral("Frequentie:"), PSpecifiek), 3, 2);
    specific->addWidget(cbFrequentie, 3, 3);
    upper->addWidget(PSpecifiek, 6, 0, 1, 2);

    // Overviews.
    GOverzicht = named(new QGroupBox(QStringLiteral("Overzicht"), this), "GOverzicht");
    auto* ov = new QFormLayout(GOverzicht);
    LVolLooptijd = named(new QLabel(GOverzicht), "LVolLooptijd");
    LTariefEh = named(new QLabel(GOverzicht), "LTariefEh");
    LUurtarief = named(new QLabel(GOverzicht), "LUurtarief");
    LWeken = named(new QLabel(GOverzicht), "LWeken");
    LPerWeek = named(new QLabel(GOverzicht), "LPerWeek");
    ov->addRow(QStringLiteral("Volume in looptijd:"), LVolLooptijd);
    ov->addRow(QStringLiteral("Tarief/Eenheid:"), LTariefEh);
    ov->addRow(QStringLiteral("Uurtarief:"), LUurtarief);
    ov->addRow(QStringLiteral("Weken:"), LWeken);
    ov->addRow(QStringLiteral("Per week:"), LPerWeek);

    GOverzicht2 = named(new QGroupBox(QStringLiteral("Overzicht"), this), "GOverzicht2");
    auto* ov2 = new QGridLayout(GOverzicht2);
    LWeken2 = named(new QLabel(GOverzicht2), "LWeken2");
    LPerWeek2 = named(new QLabel(GOverzicht2), "LPerWeek2");
    eUrenvolume = dbedit("eUrenvolume", "IndUren");
    BCalcUurvolume = named(new QPushButton(QStringLiteral("Bereken urenbudget"), GOverzicht2), "BCalcUurvolume");
    BInfo3 = named(new QPushButton(QStringLiteral("?"), GOverzicht2), "BInfo3");
    PStuksbedrag = named(new QWidget(GOverzicht2), "PStuksbedrag");
    auto* stuks = new QHBoxLayout(PStuksbedrag);
    stuks->setContentsMargins(0, 0, 0, 0);
    LStuksbedrag = named(new QLabel(PStuksbedrag), "LStuksbedrag");
    stuks->addWidget(new QLabel(QStringLiteral("Stuksbedrag:"), PStuksbedrag));
    stuks->addWidget(LStuksbedrag, 1);
    ov2->addWidget(new QLabel(QStringLiteral("Weken:"), GOverzicht2), 0, 0);
    ov2->addWidget(LWeken2, 0, 1);
    ov2->addWidget(new QLabel(QStringLiteral("Per week:"), GOverzicht2), 1, 0);
    ov2->addWidget(LPerWeek2, 1, 1);
    ov2->addWidget(new QLabel(QStringLiteral("Urenbudget:"), GOverzicht2), 2, 0);
    ov2->addWidget(eUrenvolume, 2, 1);
    ov2->addWidget(BCalcUurvolume, 2, 2);
    ov2->addWidget(BInfo3, 2, 3);
    ov2->addWidget(PStuksbedrag, 3, 0, 1, 4);

    GDecl = named(new QGroupBox(QStringLiteral("Declaratie verdeling over de looptijd"), this), "GDecl");
    auto* decl = new QGridLayout(GDecl);
    eStartPerc = dbedit("eStartPerc", "StartDeclPerc");
    eEindPerc = dbedit("eEindPerc", "EindDeclPerc");
    AdvGlowButton1 = named(new QPushButton(QStringLiteral("Naar 100%"), GDecl), "AdvGlowButton1");
    BInfo = named(new QPushButton(QStringLiteral("?"), GDecl), "BInfo");
    decl->addWidget(new QLabel(QStringLiteral("Startdeclaratie [%]:"), GDecl), 0, 0);
    decl->addWidget(eStartPerc, 0, 1);
    decl->addWidget(new QLabel(QStringLiteral("Einddeclaratie [%]:"), GDecl), 1, 0);
    decl->addWidget(eEindPerc, 1, 1);
    decl->addWidget(AdvGlowButton1, 1, 2);
    decl->addWidget(BInfo, 0, 2);

    cbDeclInd = named(new QCheckBox(QStringLiteral("Declaratie baseren op de indicatie"), this), "cbDeclInd");
    BInfo2 = named(new QPushButton(QStringLiteral("?"), this), "BInfo2");
    auto* declInd = new QHBoxLayout;
    declInd->addWidget(cbDeclInd);
    declInd->addWidget(BInfo2);
    declInd->addStretch();

    BTaken = named(new QPushButton(QStringLiteral("Dossiertaken"), this), "BTaken");
    BTaken->setVisible(indtasks::TaskManagerAvailable());
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    buttons->insertWidget(0, BTaken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PUpper);
    layout->addWidget(GOverzicht);
    layout->addWidget(GOverzicht2);
    layout->addWidget(GDecl);
    layout->addLayout(declInd);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBeginDate);
    // In a Qt dialog an auto-default button can react to Enter. Switching that off leaves Enter to
    // BOK.
    for (QPushButton* b : {BSelectOpdr1, BCalcUurvolume, BInfo3, AdvGlowButton1, BInfo, BInfo2, BTaken})
        b->setAutoDefault(false);

    connect(BSelectOpdr1, &QPushButton::clicked, this, [this] { RunGuarded("BSelectOpdr1Click", [this] { BSelectOpdr1Click(); }); });
    connect(BCalcUurvolume, &QPushButton::clicked, this,
            [this] { RunGuarded("BCalcUurvolumeClick", [this] { BCalcUurvolumeClick(); }); });
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { RunGuarded("AdvGlowButton1Click", [this] { AdvGlowButton1Click(); }); });
    connect(BInfo, &QPushButton::clicked, this, [this] { BInfoClick(); });
    connect(BInfo2, &QPushButton::clicked, this, [this] { BInfo2Click(); });
    connect(BInfo3, &QPushButton::clicked, this, [this] { BInfo3Click(); });
    // activated reports a user's choice only, so refreshing the product list does not overwrite
    // the product code in the row.
    connect(cbOnderst1, qOverload<int>(&QComboBox::activated), this,
            [this] { RunGuarded("cbOnderst1CloseUp", [this] { cbOnderst1CloseUp(); }); });
    // currentIndexChanged also fires when the code sets the list. loading_ keeps LoadFields from
    // triggering this on half-filled widgets, and row_ is null outside a dialog run.
    auto overviewAndPanels = [this] {
        if (loading_ || !row_) return;
        RunGuarded("cbEenheidCloseUp", [this] {
            UpdateOverview();
            ShowPanels();
        });
    };
    connect(cbEenheid, qOverload<int>(&QComboBox::currentIndexChanged), this, overviewAndPanels);
    connect(cbFrequentie, qOverload<int>(&QComboBox::currentIndexChanged), this, overviewAndPanels);
    // Needs the same guard, as valueChanged fires for setValue too. The panels are left alone
    // because volume, dates and percentages do not decide which of them show.
    auto overview = [this] {
        if (loading_ || !row_) return;
        RunGuarded("UpdateOverview", [this] { UpdateOverview(); });
    };
    connect(eVolume, qOverload<double>(&QDoubleSpinBox::valueChanged), this, overview);
    connect(EEndDate, &QLineEdit::editingFinished, this, overview);
    connect(EBeginDate, &QLineEdit::editingFinished, this, overview);
    connect(eUrenvolume, &QLineEdit::editingFinished, this, overview);
    connect(eStartPerc, &QLineEdit::editingFinished, this, overview);
    connect(eEindPerc, &QLineEdit::editingFinished, this, overview);
    // A typed "." is the decimal comma in the percentage fields.
    for (QLineEdit* e : {static_cast<QLineEdit*>(eStartPerc), static_cast<QLineEdit*>(eEindPerc)})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (!t.contains(QLatin1Char('.'))) return;
            // setText moves the cursor to the end, so its position is put back. One character
            // replaces one, which keeps the position right: "12.5" becomes "12,5" with the cursor
            // where it was. setText does not emit textEdited, so this does not call itself.
            const int pos = e->cursorPosition();
            e->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
            e->setCursorPosition(pos);
        });
    // Keeps the chosen code in ProdCat, which ShowProdCat uses to find the entry again when the
    // lists are switched.
    auto choose = [this](QComboBox* cb) {
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb] { ProdCat = cb->currentData().toString(); });
    };
    choose(cbVProdCat);
    choose(cbjProdCat);
    resize(620, 640);
}

TFEditWMOInd::~TFEditWMOInd() {
    // The data sources let go of their datasets first, because the query children are deleted only
    // after this body, in the base class.
    DS.SetDataSet(nullptr);
    DSOpdr.SetDataSet(nullptr);
    DSOnderst.SetDataSet(nullptr);
    // The global is cleared only when it points to this form, so destroying another instance
    // leaves it intact.
    if (FEditWMOInd == this) FEditWMOInd = nullptr;
}

// --- entry points --------------------------------------------------------------------------------

bool TFEditWMOInd::CopyInd(db::Query& Q) {
    // The row Q stands on is the source. It is read into QSrc before Append, since Append moves Q
    // to the new row.
    const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
    QSrc->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QSrc, QStringLiteral("select * from indhistory where Ident = :Ident and Deleted = 0"),
                       {{kEditWmoIndIdent, ident}}) ||
        QSrc->IsEmpty())
        return false;
    // A budget other than 0 marks a generic indication. This is noted before copying because the
    // copy itself always gets budget 0.
    const bool budget = QSrc->FieldByName(QStringLiteral("Budget")).AsFloat() != 0;
    Q.Append();
    for (const char* f : kEditWmoIndCopyFields) {
        const QString name = QString::fromLatin1(f);
        Q.FieldByName(name).SetValue(QSrc->FieldByName(name).Value());
    }
    // Hours and budget start at 0, so the copy of a generic indication is a specific one and opens
    // with the fields for a product and volume.
    Q.FieldByName(QStringLiteral("UrenBB")).SetAsInteger(0);
    Q.FieldByName(QStringLiteral("Budget")).SetAsFloat(0);
    if (budget) {
        // A specific indication under the same allocation.
        for (const char* f : kBudgetCopyFields) {
            const QString name = QString::fromLatin1(f);
            Q.FieldByName(name).SetValue(QSrc->FieldByName(name).Value());
        }
    } else {
        // The new period starts the day after the old one ends. A source ending 31-03-2024 gives
        // 01-04-2024 to 24-06-2024, which is 85 days with both ends counted, as long as the
        // default period in Insert.
        const QDate end = QSrc->FieldByName(QStringLiteral("EndDate")).AsDate();
        Q.FieldByName(QStringLiteral("BeginDate")).SetAsDate(end.addDays(1));
        Q.FieldByName(QStringLiteral("EndDate")).SetAsDate(end.addDays(85));
        // Not copied from a generic source, because StoreFields gives such a row a fixed text in
        // this column instead of a product description.
        Q.FieldByName(QStringLiteral("Ondersteuning")).SetValue(QSrc->FieldByName(QStringLiteral("Ondersteuning")).Value());
    }
    QSrc->Close();
    return true;
}

// Adds a row, saves it and opens the dialog on it. True means accepted and stored; otherwise the
// row is taken out again. An existing list supplies its first row as the source, an empty one gets
// default values.
bool TFEditWMOInd::Insert(db::Query& Q, int Client_Id, int Product) {
    if (!FData || !Q.Active()) return false;
    // Decides which row CopyInd follows on from: the first in the order of the caller's query, not
    // the one selected.
    Q.First();
    const QDate today = QDate::currentDate();
    try {
        if (!Q.IsEmpty()) {
            // Without its source there is nothing to follow on from.
            if (!CopyInd(Q)) return false;
        } else {
            Q.Append();
            Q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(0);
            Q.FieldByName(QStringLiteral("BeginDate")).SetAsDate(today);
            Q.FieldByName(QStringLiteral("EndDate")).SetAsDate(today.addDays(84));
            Q.FieldByName(QStringLiteral("Client_Id")).SetAsInteger(Client_Id);
            Q.FieldByName(QStringLiteral("ZinPGB")).SetAsInteger(Product);
            // The first client in the list is the default; without a usable list it stays 0.
            // Setting the query's own SQL again runs it anew.
            int opdr = 0;
            if (FData->QOpdr) {
                FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
                if (FData->QOpdr->Active() && !FData->QOpdr->IsEmpty()) {
                    FData->QOpdr->First();
                    opdr = FData->QOpdr->FieldByName(kEditWmoIndIdent).AsInteger();
                }
            }
            Q.FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(opdr);
            Q.FieldByName(QStringLiteral("UrenBB")).SetAsInteger(0);
            Q.FieldByName(QStringLiteral("Bandbreedte")).SetAsString(QStringLiteral("---"));
        }
        db::Field& journal = Q.FieldByName(QStringLiteral("twJournaal"));
        // The entry goes before the existing text, so the newest one is on top. After a copy from
        // a generic source the journal of that source follows below it.
        journal.SetAsString(kEditWmoIndCR + TFObj_WMO::JournaalDate(QStringLiteral("Handmatig aangemaakte indicatie"), today) + kEditWmoIndCR +
                            TFObj_WMO::JournaalEndLine() + journal.AsString());
    } catch (const std::exception& e) {
        EditWmoIndLogError("TFEditWMOInd.Insert", e);
        // Discards the half-filled row, so the caller's dataset is not left in insert mode.
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // The row must be in the table before the dialog opens, because Edit reads it back from
    // indhistory by its Ident.
    if (!editdlg::Save(Q)) return false;
    FData->RefreshDB(Q, kEditWmoIndIdent);

    // An accepted Edit has already written its own "gewijzigd" line, so a new indication gets that
    // line as well as the one below.
    if (Edit(Q, true)) {
        const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
        const QString nr = Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
        EditWmoIndHistory(Client_Id, Product,
                TFCvsComProc::ProductToStr(Product) + QStringLiteral(" indicatie met referentie/toewijzingnummer ") +
                    QString::number(ident) + QStringLiteral("/") + nr + QStringLiteral(" is handmatig aangemaakt."));
        FirstEval(Client_Id, Product);
        EditWmoIndWmo().CheckMeldBeginInd(Q.FieldByName(QStringLiteral("BeginDate")).AsDate(), ident, Client_Id,
                                Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger(), nr);
        return true;
    }
    // Reached for every false from Edit, a failed save as well as a cancel. A list that became
    // empty after a refresh has no row left to remove.
    if (Q.IsEmpty()) return false;
    // The tasks and the row go together, or neither does.
    try {
        db::Transaction transaction(FData->DBConnection);
        indtasks::DelAllTraject(Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger(), Q.FieldByName(kEditWmoIndIdent).AsInteger(),
                                Q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
        // Deletes the row itself, unlike the Delete method, which keeps the row and marks it.
        Q.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        EditWmoIndLogError("TFEditWMOInd.Insert", e);
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    // The transaction object went out of scope with the try block, so the log is flushed after it,
    // here as in the catch branch.
    FData->FlushDeferredLog();
    return false;
}

// Returns true only if the dialog was accepted and the row, its status and the journal were
// stored. A status refused because another workstation changed it does not count as a failure.
bool TFEditWMOInd::Edit(db::Query& Q, bool Actual_) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    QInd->SetConnection(&FData->DBConnection);
    // Holds the values from before the dialog. It has to run first, because RunDialog saves the
    // changes and refreshes Q.
    FData->SetSQL(*QInd, QStringLiteral("select * from indhistory where Ident = :Ident and Deleted = 0"),
                  {{kEditWmoIndIdent, Q.FieldByName(kEditWmoIndIdent).AsInteger()}});
    Accept = RunDialog(Q, Actual_);
    if (!Accept) return false;
    // The user accepted but a save failed underway, so no journal entry or history line may claim
    // a change.
    if (!stored_) return false;

    QString changes;
    if (QInd->Active() && !QInd->IsEmpty()) {
        // Adds a sentence only if the two texts differ. An end date moved from 30-06-2024 to
        // 31-07-2024 gives "Einddatum is gewijzigd van 30-06-2024 naar 31-07-2024."
        auto line = [&](const char* what, const QString& o, const QString& n) {
            if (o != n)
                changes += kEditWmoIndCR + QString::fromUtf8(what) + QStringLiteral(" is gewijzigd van ") + o + QStringLiteral(" naar ") +
                           n + QStringLiteral(".");
        };
        auto oldF = [&](const char* f) -> db::Field& { return QInd->FieldByName(QString::fromLatin1(f)); };
        auto newF = [&](const char* f) -> db::Field& { return Q.FieldByName(QString::fromLatin1(f)); };
        // Only a status this dialog wrote: one set on another workstation meanwhile is not this edit.
        if (statusWritten_)
            line("Status", EnumText(Enum_twStatus, oldF("twStatus").AsInteger()),
                 EnumText(Enum_twStatus, newF("twStatus").AsInteger()));
        line("Begindatum", EditWmoIndDmy(oldF("BeginDate").AsDate()), EditWmoIndDmy(newF("BeginDate").AsDate()));
        line("Einddatum", EditWmoIndDmy(oldF("EndDate").AsDate()), EditWmoIndDmy(newF("EndDate").AsDate()));
        line("Toewijzingnr", oldF("ToewijzingNummer").AsString(), newF("ToewijzingNummer").AsString());
        line("ProductCode", oldF("ProdCode").AsString(), newF("ProdCode").AsString());
        // The volumes are compared as formatted text with at most two decimals, so a smaller
        // difference is not reported.
        line("Volume", ui::FormatFloat(QStringLiteral("#,##0.##"), oldF("Volume").AsFloat()),
             ui::FormatFloat(QStringLiteral("#,##0.##"), newF("Volume").AsFloat()));
        line("Eenheid", EnumText(Enum_Eenheid, oldF("Eh").AsInteger()), EnumText(Enum_Eenheid, newF("Eh").AsInteger()));
        line("Frequentie", EnumText(Enum_Frequentie, oldF("Frequentie").AsInteger()),
             EnumText(Enum_Frequentie, newF("Frequentie").AsInteger()));
    }
    // Worked out here because it needs the old dates, which are gone once QInd is closed. If the
    // old row could not be read, the dates count as unchanged.
    const bool datesChanged = QInd->Active() && !QInd->IsEmpty() &&
                              (QInd->FieldByName(QStringLiteral("BeginDate")).AsDate() != Q.FieldByName(QStringLiteral("BeginDate")).AsDate() ||
                               QInd->FieldByName(QStringLiteral("EndDate")).AsDate() != Q.FieldByName(QStringLiteral("EndDate")).AsDate());
    QInd->Close();

    // The entry is written also when nothing changed: it records who accepted the row.
    Q.Edit();
    db::Field& journal = Q.FieldByName(QStringLiteral("twJournaal"));
    // The new entry is put before the older text. The dialog has already posted its own changes,
    // hence a second edit and save for the journal.
    journal.SetAsString(kEditWmoIndCR + TFObj_WMO::JournaalDate(QStringLiteral("Handmatige wijziging doorgevoerd"), QDate::currentDate()) +
                        changes + kEditWmoIndCR + TFObj_WMO::JournaalEndLine() + journal.AsString());
    if (!editdlg::Save(Q)) return false;

    const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
    // The same change text goes along as the remark; it is empty when nothing differed.
    EditWmoIndHistory(client, product,
            TFCvsComProc::ProductToStr(product) + QStringLiteral(" indicatie met referentie/toewijzing ") +
                QString::number(ident) + QStringLiteral("/") + Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString() +
                QStringLiteral(" is handmatig gewijzigd."),
            changes);
    // The trajectory update uses the period, so it runs only for a changed begin or end date and
    // after the row has been saved.
    if (datesChanged) indtasks::UpdateTraject(client, product, ident);
    return true;
}

// Hides the indication by setting Deleted to 1; the row itself stays in the table. Tasks, history
// line, unlinked hours and the mark share one transaction, so a failure in one of them prevents
// the Commit.
bool TFEditWMOInd::Delete(db::Query& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Indicatie verwijderen?"))) return false;
    // Read in advance: after the refresh Q no longer has to stand on this row, and FirstEval still
    // needs the client and the product.
    const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
    const QString nr = Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
    try {
        db::Transaction transaction(FData->DBConnection);
        indtasks::DelAllTraject(product, ident, client);
        EditWmoIndMust(EditWmoIndHistory(client, product,
                     TFCvsComProc::ProductToStr(product) + QStringLiteral(" indicatie met referentie/toewijzing ") +
                         QString::number(ident) + QStringLiteral("/") + nr + QStringLiteral(" is verwijderd.")),
             "history line");
        // The hours in weeklogboek are kept and only lose their link. Without this they would keep
        // pointing to an indication that the queries with Deleted = 0 no longer find.
        EditWmoIndMust(FData->WriteQuery(QStringLiteral("update weeklogboek set Ind_Id = 0 where Product = :P and Ind_Id = :I"),
                               {{QStringLiteral("P"), product}, {QStringLiteral("I"), ident}}),
             "weekly hours unlinked");
        Q.Edit();
        Q.FieldByName(QStringLiteral("Deleted")).SetAsInteger(1);
        // The result of Post is judged by the failure counter: if it has moved, the post failed,
        // and the exception skips the Commit.
        const int fails = FData->FailCount();
        Q.Post();
        EditWmoIndMust(FData->FailCount() == fails, "deletion mark");
        transaction.Commit();
    } catch (const std::exception& e) {
        EditWmoIndLogError("TFEditWMOInd.Delete", e);
        // The row may still be in edit mode with Deleted set to 1; Cancel takes that back before
        // the refresh.
        if (Q.InEditMode()) Q.Cancel();
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    FData->FlushDeferredLog();
    TFData::ReFresh(Q);
    // Comes after the commit, so the first evaluation is set without the deleted indication.
    FirstEval(client, product);
    return true;
}

// The form is shared with normal editing, so the read-only state is switched off again afterwards.
// The result of Edit has no meaning here and is ignored.
void TFEditWMOInd::ShowInd(db::Query& Q) {
    SetReadOnly(true);
    Edit(Q, true);
    SetReadOnly(false);
}

// --- dialog cycle --------------------------------------------------------------------------------

bool TFEditWMOInd::RunDialog(db::Query& Q, bool Actual_) {
    // Runs one dialog from opening to clean-up. Accept has been set to false by Edit, so an empty
    // dataset returns false.
    Actual = Actual_;
    if (!Q.IsEmpty()) {
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        setWindowTitle((Actual ? QStringLiteral("Indicatie") : QStringLiteral("Indicatie (historie)")) +
                       QStringLiteral(" Client: ") +
                       FCvsComProc->GetClientName(Q.FieldByName(QStringLiteral("Client_Id")).AsInteger()));
    }
    if (Q.IsEmpty()) return Accept;
    // Both flags describe a single run and are reset here, or the outcome of the previous dialog
    // would count for this one.
    stored_ = true;
    statusWritten_ = false;
    // The order matters: OpenData sets row_ and opens the product list, and LoadFields needs both.
    OpenData(Q);
    LoadFields();
    ShowModal();
    // A read-only view is stored too when the declaration group shows, because ShowPanels enables
    // a percentage without a declaration even then. Edit still returns false, so no journal entry
    // follows. isHidden is used because isVisible is false for each child once the dialog is
    // closed.
    if (Accept || (!GDecl->isHidden() && RO_Flag)) {
        StoreFields();
    } else if (Q.InEditMode()) {
        Q.Cancel();
    }
    // Runs after acceptance and after a cancel, since it also detaches the row from the form.
    FinishEdit(Q);
    return Accept;
}

// Connects the form to the row and opens the lists it looks up in. The row goes into edit mode at
// once, so the bound fields can write to it.
void TFEditWMOInd::OpenData(db::Query& Q) {
    row_ = &Q;
    DS.SetDataSet(&Q);
    if (!Q.IsEmpty() && !Q.InEditMode()) Q.Edit();
    if (FData->QOpdr) {
        FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
        DSOpdr.SetDataSet(FData->QOpdr);
    }
    QOnderst->SetConnection(&FData->DBConnection);
    // An inactive product that the row still refers to stays visible.
    FData->SetSQL(*QOnderst,
                  QStringLiteral("select * from ondersteuning where Active <> 0 or Ident = :O order by Beschrijving"),
                  {{QStringLiteral("O"), Q.FieldByName(QStringLiteral("O_Ident")).AsInteger()}});
    // Refreshed after the queries have run, so the lists show the new result.
    cbOnderst1->RefreshList();
    cbOpdr->RefreshList();
}

// Fills the lists once and then clears fillLists_. Later runs only move the position, which keeps
// the item data that findData searches.
void TFEditWMOInd::FillLists() {
    if (!fillLists_) return;
    EditWmoIndFillCombo(cbStatus, Enum_twStatus, false);
    EditWmoIndFillCombo(cbVProdCat, Enum_ProdCatWMO, true);
    EditWmoIndFillCombo(cbjProdCat, Enum_ProdCatJW, true);
    EditWmoIndFillCombo(cbEenheid, Enum_Eenheid, false);
    EditWmoIndFillCombo(cbFrequentie, Enum_Frequentie, false);
    fillLists_ = false;
}

// Copies the unbound columns to the widgets. loading_ mutes the change signals meanwhile, so the
// overview and the panels are updated by direct calls.
void TFEditWMOInd::LoadFields() {
    loading_ = true;
    db::Query& Q = *row_;
    FillLists();
    // Only a proposal: the date is used when the status is changed and ignored otherwise.
    EStatusDate->setDate(QDate::currentDate());
    eToewijzing->setText(Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString());
    ProdCat = Q.FieldByName(QStringLiteral("ProdCat")).AsString();
    // A status that is not in the list gives position -1. SetStatusDates takes that as no choice
    // and leaves the status alone.
    cbStatus->setCurrentIndex(cbStatus->findData(Q.FieldByName(QStringLiteral("twStatus")).AsInteger()));
    cbDeclInd->setChecked(Q.FieldByName(QStringLiteral("Decl_Ind")).AsInteger() != 0);
    ShowProdCat();
    if (Q.FieldByName(QStringLiteral("Budget")).AsFloat() == 0) {
        cbEenheid->setCurrentIndex(cbEenheid->findData(Q.FieldByName(QStringLiteral("Eh")).AsInteger()));
        cbFrequentie->setCurrentIndex(cbFrequentie->findData(Q.FieldByName(QStringLiteral("Frequentie")).AsInteger()));
        ShowPanels();  // the volume box's decimals follow the unit
        // Must follow ShowPanels, because the spin box rounds to its decimals: an amount of
        // 1250.75 set while it has none would become 1251.
        eVolume->setValue(Q.FieldByName(QStringLiteral("Volume")).AsFloat());
        UpdateOverview();
    }
    ShowPanels();
    loading_ = false;
}

// Works in two rounds. The visible fields are saved first; then the row is opened again for
// BudgetUren, which FinishEdit saves.
void TFEditWMOInd::StoreFields() {
    db::Query& Q = *row_;
    if (!Q.InEditMode()) Q.Edit();
    Q.FieldByName(QStringLiteral("ToewijzingNummer")).SetAsString(eToewijzing->text());
    Q.FieldByName(QStringLiteral("Decl_Ind")).SetAsInteger(cbDeclInd->isChecked() ? 1 : 0);
    const bool budget = Q.FieldByName(QStringLiteral("Budget")).AsFloat() != 0;
    if (budget) {
        // A generic indication has a fixed description, and its unit, frequency and volume stay as
        // they are, because those fields were hidden.
        Q.FieldByName(QStringLiteral("Ondersteuning")).SetAsString(QStringLiteral("Generieke indicatie"));
    } else {
        Q.FieldByName(QStringLiteral("Volume")).SetAsFloat(eVolume->value());
        Q.FieldByName(QStringLiteral("Ondersteuning")).SetAsString(cbOnderst1->currentIndex() >= 0 ? cbOnderst1->DisplayText()
                                                                                               : QString());
        if (Actual) UpdateOverview();
        // A list without a choice keeps what the row has.
        if (ChosenEh() >= 0) Q.FieldByName(QStringLiteral("Eh")).SetAsInteger(ChosenEh());
        if (ChosenFreq() >= 0) Q.FieldByName(QStringLiteral("Frequentie")).SetAsInteger(ChosenFreq());
        // The volume over the whole period. It uses the frequency from the row, which by now is
        // the chosen one or, without a choice, the one already stored.
        Q.FieldByName(QStringLiteral("Aantal")).SetAsFloat(TFObj_WMO::LooptijdVolume(
            Q.FieldByName(QStringLiteral("Frequentie")).AsInteger(), eVolume->value(), EBeginDate->Date(), EEndDate->Date()));
    }
    const bool adult = Q.FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
    QComboBox* cat = adult ? cbVProdCat : cbjProdCat;
    // Without a choice in the list for this age group the code in ProdCat is kept, so a category
    // that is no longer active survives the edit.
    Q.FieldByName(QStringLiteral("ProdCat")).SetAsString(cat->currentIndex() >= 0 ? cat->currentData().toString() : ProdCat);

    // Returning here leaves no status change pending, and with stored_ false Edit reports a
    // failure.
    if (!editdlg::Save(Q)) {
        stored_ = false;
        return;
    }
    Q.Edit();
    const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
    // Hours per week over the period: 120 hours in 12 weeks gives 10. GetWeeks does not return 0,
    // so the division holds for a single day too. The hours are asked for by ident, after the row
    // was saved.
    if (!budget) Q.FieldByName(QStringLiteral("BudgetUren")).SetAsFloat(EditWmoIndWmo().UrenVolume(ident) / GetWeeks());
    if (Q.FieldByName(QStringLiteral("EndDate")).AsDate() > QDate::currentDate()) {
        const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
        // Only products 0 and 6 have a table with the youth flag here; for others the name stays
        // empty and nothing is written. The flag is the reverse of adult, and it is left alone
        // when the indication ends today or earlier.
        const QString table = product == 0 ? QStringLiteral("zin") : product == 6 ? QStringLiteral("omd") : QString();
        if (!table.isEmpty())
            FData->WriteQuery(QStringLiteral("update ") + table + QStringLiteral(" set amJeugd = :J where Client_Id = :C"),
                              {{QStringLiteral("J"), adult ? 0 : 1},
                               {QStringLiteral("C"), Q.FieldByName(QStringLiteral("Client_Id")).AsInteger()}});
    }
    SetStatusDates();
}

// Works out which dates go with a newly chosen status, but writes nothing to the row; ClaimStatus
// does that later. An unchanged status or an empty choice leaves nothing pending.
void TFEditWMOInd::SetStatusDates() {
    db::Query& Q = *row_;
    statusChange_ = {};
    if (cbStatus->currentIndex() < 0) return;
    const int status = cbStatus->currentData().toInt();
    if (status == Q.FieldByName(QStringLiteral("twStatus")).AsInteger()) return;
    const QDate D = EStatusDate->date();
    const QDate E = db::NoDate();
    QList<QPair<QString, QDate>>& dates = statusChange_.dates;
    // The pairs keep their order, because ClaimStatus numbers its parameters by position.
    auto set = [&](const char* f, const QDate& d) { dates.append({QString::fromLatin1(f), d}); };
    auto clear = [&](std::initializer_list<const char*> fs) {
        for (const char* f : fs) set(f, E);
    };
    // The new status gets the chosen date, later stages are emptied and earlier ones stay. Status
    // 4 on 01-05-2024 sets twGestart to that day, empties twWijzigen, twTijdGestopt and twGestopt,
    // and leaves twVerzoek and twToegewezen alone.
    switch (status) {
        case 0: clear({"twVerzoek", "twToegewezen", "twGestart", "twWijzigen", "twTijdGestopt", "twGestopt"}); break;
        case 1:
            set("twVerzoek", D);
            clear({"twToegewezen", "twGestart", "twWijzigen", "twTijdGestopt", "twGestopt"});
            break;
        // Statuses 2 and 6 have no date to set; they only empty the stages after them.
        case 2: clear({"twToegewezen", "twGestart", "twWijzigen", "twTijdGestopt", "twGestopt"}); break;
        case 3:
            set("twToegewezen", D);
            clear({"twGestart", "twWijzigen", "twTijdGestopt", "twGestopt"});
            break;
        case 4:
            set("twGestart", D);
            clear({"twWijzigen", "twTijdGestopt", "twGestopt"});
            break;
        case 5:
            set("twWijzigen", D);
            clear({"twTijdGestopt", "twGestopt"});
            break;
        case 6: clear({"twTijdGestopt", "twGestopt"}); break;
        // Nothing is emptied here, so the date of an earlier temporary stop stays beside the final
        // one.
        case 7: set("twGestopt", D); break;
        case 9:
            set("twTijdGestopt", D);
            clear({"twGestopt"});
            break;
        // A status without dates of its own is still written; the update then sets twStatus alone.
        default: break;
    }
    statusChange_.pending = true;
    statusChange_.status = status;
    // Records the row as it was when the choice was processed. ClaimStatus compares this with the
    // table before it writes.
    statusChange_.seen = TFEditStartInd::Seen(Q);
}

void TFEditWMOInd::ClaimStatus(db::Query& Q) {
    // The pending change is copied and cleared first, so it is tried once, however this method
    // ends.
    const TStatusChange change = statusChange_;
    statusChange_ = {};
    bool changed = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // Locked from here to the commit: a start or stop on another workstation meanwhile is
        // never overwritten by a status chosen on the row as it was.
        if (!TFEditStartInd::StillAsSeen(change.seen)) {
            changed = true;
        } else {
            // Builds one update for the status and its dates. Status 9 gives "twStatus = :N,
            // twTijdGestopt = :D0, twGestopt = :D1", with the values as parameters. The where
            // clause repeats the old status, so a row with another one is not touched.
            QString sets = QStringLiteral("twStatus = :N");
            db::Params params{{QStringLiteral("N"), change.status},
                              {QStringLiteral("I"), change.seen.Ident},
                              {QStringLiteral("S"), change.seen.Status}};
            // The column names come from the fixed list of SetStatusDates.
            for (qsizetype i = 0; i < change.dates.size(); ++i) {
                const QString name = QStringLiteral("D%1").arg(i);
                sets += QStringLiteral(", ") + change.dates[i].first + QStringLiteral(" = :") + name;
                params.append({name, change.dates[i].second});
            }
            EditWmoIndMust(FData->WriteQuery(QStringLiteral("update indhistory set ") + sets +
                                       QStringLiteral(" where Ident = :I and twStatus = :S"),
                                   params),
                 "status of the indication");
            transaction.Commit();
            // Set after the commit only. Edit reads it to decide whether the status belongs in the
            // journal.
            statusWritten_ = true;
        }
    } catch (const std::exception& e) {
        // The other fields were saved before this, so only the status is missing. stored_ false
        // makes Edit stop without a journal entry.
        EditWmoIndLogError("TFEditWMOInd.ClaimStatus", e);
        FMess->Message(editdlg::NotSavedText(e), 1);
        stored_ = false;
        return;
    }
    // Being overtaken is not an error: stored_ stays true and Edit goes on to record the other
    // changes, without a status line.
    if (changed)
        FMess->Message(QStringLiteral("De status van deze indicatie is intussen op een andere werkplek gewijzigd. De "
                                      "gekozen status is niet opgeslagen; bekijk de indicatie opnieuw."),
                       1);
    const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
    // The update went past Q, so Q still holds the old status. The refresh fetches the new one,
    // and Locate returns to the row, as Edit reads its fields next.
    TFData::ReFresh(Q);
    Q.Locate(kEditWmoIndIdent, ident);
}

// Closes a run: saves what is still open, writes the status, runs the log check and lets go of the
// row. The order keeps the status from being written when the other fields failed.
void TFEditWMOInd::FinishEdit(db::Query& Q) {
    if (!Q.IsEmpty()) {
        // Remembered before the refresh, which can leave Q on another row.
        const int ident = Q.FieldByName(kEditWmoIndIdent).AsInteger();
        // True after StoreFields has opened the row a second time; after a cancel the row is no
        // longer in edit mode and nothing is saved.
        if (Q.InEditMode()) {
            if (editdlg::Save(Q)) {
                TFData::ReFresh(Q);
                Q.Locate(kEditWmoIndIdent, ident);
            } else {
                stored_ = false;
            }
        }
        if (stored_ && statusChange_.pending) ClaimStatus(Q);
        // Drops a change that was not written because the save failed, so it cannot end up on the
        // next row that is edited.
        statusChange_ = {};
        TFCvsComProc::CheckLogInd(Q.FieldByName(QStringLiteral("Client_Id")).AsInteger(), ident,
                                  Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger(),
                                  Q.FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                  Q.FieldByName(QStringLiteral("EndDate")).AsDate());
    }
    // Detaching the source and clearing row_ turn off the handlers until the next OpenData.
    DS.SetDataSet(nullptr);
    row_ = nullptr;
}

bool TFEditWMOInd::CanAccept() {
    // Pending input is committed first, so the check below judges what is on the screen. If that
    // fails the dialog stays open.
    if (!CommitEdits()) return false;
    return EditWmoIndWmo().IsValidToewijzing(ChosenEh(), ChosenFreq(), EBeginDate->Date(), EEndDate->Date());
}

// --- panels and overview -------------------------------------------------------------------------

int TFEditWMOInd::ChosenEh() const { return cbEenheid->currentIndex() < 0 ? -1 : cbEenheid->currentData().toInt(); }
// -1 means that nothing is chosen. StoreFields then keeps the column, and tests such as the one
// for frequency 6 fail.
int TFEditWMOInd::ChosenFreq() const {
    return cbFrequentie->currentIndex() < 0 ? -1 : cbFrequentie->currentData().toInt();
}

// Call it before the dialog starts: ShowPanels runs later and has the last word on the two
// percentage fields.
void TFEditWMOInd::SetReadOnly(bool Flag) {
    RO_Flag = Flag;
    const bool editable = !Flag;
    BNOK->setText(Flag ? QStringLiteral("Sluiten") : QStringLiteral("Annuleren"));
    BOK->setVisible(editable);
    BCalcUurvolume->setVisible(editable);
    // Disabling the panel disables every field on it. The colours below are still set for each
    // field, because a style sheet colour does not follow from that.
    PUpper->setEnabled(editable);
    for (QWidget* w : std::initializer_list<QWidget*>{cbStatus, cbOpdr, eToewijzing, eBeschikking, cbOnderst1, cbVProdCat,
                                                       cbjProdCat, eProdCode, eVolume, cbEenheid, cbFrequentie})
        SetBackground(w, editable);
    // These three are not on PUpper, so they have to be disabled one by one.
    for (QWidget* w : std::initializer_list<QWidget*>{eUrenvolume, eStartPerc, eEindPerc}) {
        SetBackground(w, editable);
        w->setEnabled(editable);
    }
    // With PUpper disabled the date field cannot take the focus, so the close button gets it.
    SetFirstControl(editable ? static_cast<QWidget*>(EBeginDate) : static_cast<QWidget*>(BNOK));
}

// Chooses the panels from the budget, the unit and the frequency. A generic indication shows its
// budget only; a specific one shows one of the two overviews, never both.
void TFEditWMOInd::ShowPanels() {
    if (!row_) return;
    db::Query& Q = *row_;
    if (Q.FieldByName(QStringLiteral("Budget")).AsFloat() != 0) {
        PBudget->setVisible(true);
        PSpecifiek->setVisible(false);
        GOverzicht->setVisible(false);
        GOverzicht2->setVisible(false);
        GDecl->setVisible(false);
        return;
    }
    PSpecifiek->setVisible(true);
    PBudget->setVisible(false);
    const int eh = ChosenEh();
    // A time unit gets the overview computed from the volume, any other unit the one with the
    // hours budget. The piece amount shows for unit 82 only.
    const bool tijd = TFObj_WMO::IsTijdInd(eh);
    GOverzicht->setVisible(tijd);
    GOverzicht2->setVisible(!tijd);
    PStuksbedrag->setVisible(!tijd && eh == 82);
    // Splitting the declaration over start and end applies to frequency 6 with a unit that is not
    // time; a time unit hides the group whatever the frequency.
    const bool decl = !tijd && ChosenFreq() == 6;
    GDecl->setVisible(decl);
    if (decl) {
        auto perc = [&](ui::DBEdit* e, const char* declId) {
            // An id of 0 means that there is no declaration yet, so the percentage can still
            // change. Once an id is filled in, the field is locked and coloured.
            const bool open = Q.FieldByName(QString::fromLatin1(declId)).AsInteger() == 0;
            e->setEnabled(open);
            SetBackground(e, open);
        };
        perc(eStartPerc, "StartDecl_Id");
        perc(eEindPerc, "EindDecl_Id");
    }
    const bool euros = eh == 83;
    // Euros (83) need cents; other units are whole numbers. Lowering the decimals rounds a value
    // already in the box.
    eVolume->setDecimals(euros ? 2 : 0);
}

// Shows the category list for adults or for youth and puts it on ProdCat. The flag of the chosen
// product goes before the one in the row; the row's flag serves when the product is not found.
void TFEditWMOInd::ShowProdCat() {
    if (!row_) return;
    int adult = row_->FieldByName(QStringLiteral("Volwassen")).AsInteger();
    const int o = row_->FieldByName(QStringLiteral("O_Ident")).AsInteger();
    if (QOnderst->Active()) {
        const QVariant v = QOnderst->Lookup(kEditWmoIndIdent, o, QStringLiteral("Volwassen"));
        if (v.isValid() && !v.isNull()) adult = v.toInt();
    }
    cbVProdCat->setVisible(adult != 0);
    cbjProdCat->setVisible(adult == 0);
    QComboBox* cb = adult != 0 ? cbVProdCat : cbjProdCat;
    // A code from the other list is not found and leaves this one without a choice; ProdCat itself
    // keeps the code.
    cb->setCurrentIndex(cb->findData(ProdCat));
}

double TFEditWMOInd::GetWeeks() const {
    // Both dates are days of the indication; a single day counts as a week, as its volume does.
    const qint64 days = std::abs(EBeginDate->Date().daysTo(EEndDate->Date()));
    return days == 0 ? 1 : double(days + 1) / 7.0;
}

// Looks up the tariff for the middle of the period, so an indication running across a tariff
// change gets one tariff. The amounts are turned into doubles for the calculations that follow.
void TFEditWMOInd::TariefOf(double& Tarief, double& Stuks, int& Eh) {
    db::Currency tarief, stuks;
    Eh = 0;
    const QDate mid = TFCvsComProc::MidDate(EBeginDate->Date(), EEndDate->Date()).date();
    EditWmoIndWmo().GetTarief(mid, row_ ? row_->FieldByName(QStringLiteral("O_Ident")).AsInteger() : 0, tarief, stuks, Eh);
    Tarief = tarief.ToDouble();
    Stuks = stuks.ToDouble();
}

// Recomputes the labels from the widgets and the row. It stores nothing, so it can run after each
// change.
void TFEditWMOInd::UpdateOverview() {
    if (!row_) return;
    double tarief = 0, stuks = 0;
    int tEh = 0;
    TariefOf(tarief, stuks, tEh);
    const int eh = ChosenEh();
    // The tariff may be kept in another unit than the one chosen, so it is converted from its own
    // unit tEh to eh. The line below derives the hourly tariff from the same amount.
    LTariefEh->setText(ui::FormatFloat(QStringLiteral("#,##0.00"), TFObj_WMO::ConvertPerEh(tEh, eh, tarief)));
    LUurtarief->setText(ui::FormatFloat(QStringLiteral("#,##0.00"), TFObj_WMO::HoursToEh(tEh, tarief)));
    const double w = GetWeeks();
    const QString weeks = ui::FormatFloat(QStringLiteral("0.0"), w);
    const QString uren = EnumText(Enum_Eenheid, 1);
    if (TFObj_WMO::IsTijdInd(eh)) {
        LWeken->setText(weeks);
        const double v = TFObj_WMO::LooptijdVolume(ChosenFreq(), eVolume->value(), EBeginDate->Date(), EEndDate->Date());
        LVolLooptijd->setText(ui::FormatFloat(QStringLiteral("0"), v) + QStringLiteral("  ") + EnumText(Enum_Eenheid, eh));
        // The volume over the period is divided by the weeks and then converted to hours: 130 over
        // 13 weeks is 10 of the chosen unit per week.
        LPerWeek->setText(TFCvsComProc::HrsToStr(TFCvsComProc::RoundEuro(TFObj_WMO::EhToHours(eh, v / w))) +
                          QStringLiteral("  ") + uren);
    } else {
        LWeken2->setText(weeks);
        // Pieces and euros do not convert to hours, so this uses the hours budget in IndUren,
        // whether typed or calculated.
        LPerWeek2->setText(
            TFCvsComProc::HrsToStr(TFCvsComProc::RoundEuro(row_->FieldByName(QStringLiteral("IndUren")).AsFloat() / w)) +
            QStringLiteral("  ") + uren);
        LStuksbedrag->setText(ui::FormatFloat(QStringLiteral("#,##0.00"), stuks));
    }
}

// --- handlers ------------------------------------------------------------------------------------

void TFEditWMOInd::BSelectOpdr1Click() {
    if (!row_) return;
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    // 0 means that no client was picked, so the row keeps the one it has.
    if (id == 0) return;
    if (!row_->InEditMode()) row_->Edit();
    row_->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(id);
}

// Estimates the hours that the piece amounts pay for. If they add up to 1500 over the period and
// the hourly tariff is 55, 1500 / 55 = 27.27 is stored as 27.3.
void TFEditWMOInd::BCalcUurvolumeClick() {
    if (!row_) return;
    double tarief = 0, stuks = 0;
    int tEh = 0;
    TariefOf(tarief, stuks, tEh);
    double uren = 0;
    // Without both amounts the budget becomes 0. The test on the tariff also prevents a division
    // by zero.
    if (stuks > 0 && tarief > 0)
        uren = TFObj_WMO::LooptijdVolume(ChosenFreq(), stuks, EBeginDate->Date(), EEndDate->Date()) / tarief;
    if (!row_->InEditMode()) row_->Edit();
    row_->FieldByName(QStringLiteral("IndUren")).SetAsFloat(TFCvsComProc::RoundDec(uren, 1));
    // Setting the field in code does not emit editingFinished, so the hours per week are refreshed
    // here.
    UpdateOverview();
}

void TFEditWMOInd::AdvGlowButton1Click() {
    if (!row_) return;
    // A start percentage still being typed has to reach the row first, as the sum reads the field
    // and not the widget. With 40 at the start the end becomes 60.
    CommitEdits();
    if (!row_->InEditMode()) row_->Edit();
    row_->FieldByName(QStringLiteral("EindDeclPerc"))
        .SetAsFloat(100 - row_->FieldByName(QStringLiteral("StartDeclPerc")).AsFloat());
}

void TFEditWMOInd::cbOnderst1CloseUp() {
    if (!row_) return;
    const QVariant key = cbOnderst1->KeyValue();
    // Locate moves the product list to the chosen product, whose code and adult flag then replace
    // those in the row. An unknown key leaves both as they were.
    if (key.isValid() && QOnderst->Locate(kEditWmoIndIdent, key)) {
        if (!row_->InEditMode()) row_->Edit();
        row_->FieldByName(QStringLiteral("ProdCode")).SetAsString(QOnderst->FieldByName(QStringLiteral("Uren_ProdCode")).AsString());
        row_->FieldByName(QStringLiteral("Volwassen")).SetAsInteger(QOnderst->FieldByName(QStringLiteral("Volwassen")).AsInteger());
    }
    // The tariff depends on the product, so the overview is recomputed. ShowProdCat follows
    // because another product can switch between the adult and the youth categories.
    UpdateOverview();
    ShowProdCat();
}

void TFEditWMOInd::BInfoClick() {
    FMess->Message(QStringLiteral("De startdeclaratie vind plaats in de maand dat de indicatie start en de einddeclaratie "
                                  "vind plaats in de maand dat de indicatie afloopt."),
                   2);
}

void TFEditWMOInd::BInfo2Click() {
    FMess->Message(
        QStringLiteral("De declaratie wordt niet bepaald op basis van urenregistratie maar op basis van de indicatie."), 2);
}

void TFEditWMOInd::BInfo3Click() {
    FMess->Message(QStringLiteral("Dit is het geschatte urenbudget dat nodig is voor deze indicatie. Dit wordt gebruikt om "
                                  "de urenregistraties te monitoren. Dit urenbudget kan orvat berekenen op basis van de "
                                  "gegevens in het zorgproduct (stuksbedrag en uurtarief)"),
                   2);
}
