// TFWMO_VOT_VOW: the request window: opening, showing, saving and restoring a request, its lines,
// the creation rules, the stacking check and the submission.
#include "indications/requests/wmo_vot_vow.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/verzoek_util.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "trajectories/select_opdrachtgever.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Drives a request about a client's allocations from creation to submission: a VOT (Verzoek 0)
// asks for a first allocation, a VOW (Verzoek 1) for a change to running ones. InsertVOT and
// InsertVOW write the verzoek row before the window opens and Edit loads an existing one;
// OpenVerzoek, ShowVerzoek and ShowModal follow, then a save or an undo, then CloseVerzoek. Lines
// go straight into verzoektw and are reread with ReopenLines, so cancelling has to remove or
// restore real rows. Status moves the request on (0 made, 2 approved, 3 submitted), and
// ArrangePanels derives from it and the user's rights what can be edited.
TFWMO_VOT_VOW* FWMO_VOT_VOW = nullptr;

using namespace verzoek;

namespace {

const QString kWmoVotVowHelpPage = QStringLiteral("Zelt:_WMO_-_Jeugdzorg/Indicatie#Verzoeken_(VOT/VOW)");
const QString kStapeling =
    QStringLiteral("Dezelfde producten mogen niet voor dezelfde periode (overlappend) aangevraagd worden (niet stapelen)!");

// The query behind QVerzoekTw, with a text column beside each coded one. MySQL's elt counts from 1
// while the codes start at 0, hence the + 1: status 0 gives Ongewijzigd, 2 gives Nieuw. Both enum
// lists go into one arg call, so a percent sign in the first list cannot be taken for the second
// placeholder. Sorting by Status puts unchanged lines first and new ones last.
QString LinesSql() {
    if (!FEnum) FEnum = new TFEnum;
    return QStringLiteral(
               "select verzoektw.*, elt(verzoektw.Status + 1, 'Ongewijzigd', 'Gewijzigd', 'Nieuw') as StatusStr, "
               "elt(verzoektw.Eenheid + 1, %1) as EenheidStr, elt(verzoektw.Frequentie + 1, %2) as FrequentieStr "
               "from verzoektw where verzoektw.vz_Id = :Id order by verzoektw.Status, verzoektw.EndDate desc")
        .arg(FEnum->GetEltStr(Enum_Eenheid), FEnum->GetEltStr(Enum_Frequentie));
}

// Gives both grids the same layout so the current and the changed situation can be compared column
// by column. The field names differ because the lines come from LinesSql and the allocations from
// OpenToewijzingen, which name their status, volume and unit columns differently.
void AddColumns(ui::DBGrid* g, bool lines) {
    if (lines) g->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Wijzigstatus"), 90);
    else g->AddColumn(QStringLiteral("twStr"), QStringLiteral("Status"), 90);
    g->AddColumn(QStringLiteral("ToewijzingNummer"), QStringLiteral("Toewijzingsnr."), 100);
    g->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 85, {}, QStringLiteral("dd-mm-yyyy"));
    g->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 85, {}, QStringLiteral("dd-mm-yyyy"));
    g->AddColumn(lines ? QStringLiteral("Volume") : QStringLiteral("VolumeStr"), QStringLiteral("Volume"), 70, {},
                 QStringLiteral("#,##0.##"));
    g->AddColumn(lines ? QStringLiteral("EenheidStr") : QStringLiteral("EhStr"), QStringLiteral("Eenheid"), 70);
    g->AddColumn(QStringLiteral("FrequentieStr"), QStringLiteral("Frequentie"), 80);
    g->AddColumn(QStringLiteral("ProdCode"), QStringLiteral("Productcode"), 80);
    g->AddColumn(QStringLiteral("Ondersteuning"), QStringLiteral("Ondersteuning"), 200);
}

}  // namespace

// Builds the widgets once; the window is then reused for one request after another. The queries
// get their connection and SQL later, in OpenVerzoek, so nothing here needs an open database.
TFWMO_VOT_VOW::TFWMO_VOT_VOW(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFWMO_VOT_VOW"));
    QVerzoek = new db::Query(this);
    QVerzoekTw = new db::Query(this);
    QOldVerzoek = new db::Query(this);
    QOldVerzoekTw = new db::Query(this);
    QToewijzingen = new db::Query(this);
    DSVerzoek.SetDataSet(QVerzoek);
    DSVerzoekTw.SetDataSet(QVerzoekTw);
    DSToewijzingen.SetDataSet(QToewijzingen);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    PHuidig = named(new QGroupBox(QStringLiteral("Huidige situatie"), this), "PHuidig");
    DBGrid2 = named(new ui::DBGrid(PHuidig), "DBGrid2");
    DBGrid2->SetDataSource(&DSToewijzingen);
    AddColumns(DBGrid2, false);
    (new QVBoxLayout(PHuidig))->addWidget(DBGrid2);

    PGewijzigd = named(new QGroupBox(QStringLiteral("Gewijzigde situatie"), this), "PGewijzigd");
    DBGrid1 = named(new ui::DBGrid(PGewijzigd), "DBGrid1");
    DBGrid1->SetDataSource(&DSVerzoekTw);
    AddColumns(DBGrid1, true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(PGewijzigd))->addWidget(DBGrid1);
    // Font by line status; the selected row on light blue.
    DBGrid1->SetRowStyle([this](int row, ui::CellStyle& style) {
        const int st = DBGrid1->Value(row, QStringLiteral("Status")).toInt();
        style.foreground = st == 0 ? QColor(255, 81, 81) : st == 1 ? QColor(Qt::darkGreen) : QColor(13, 83, 134);
        if (row == DBGrid1->Row()) style.background = QColor(113, 187, 242);
    });

    PVOT = named(new QGroupBox(QStringLiteral("Verzoek om toewijzing"), this), "PVOT");
    auto* vot = new QGridLayout(PVOT);
    cbOpdr = named(new ui::DBLookupComboBox(PVOT), "cbOpdr");
    cbOpdr->SetDataSource(&DSVerzoek);
    cbOpdr->SetDataField(QStringLiteral("Opdr_Id"));
    cbOpdr->SetListSource(&DSOpdr);
    cbOpdr->SetKeyField(QStringLiteral("Ident"));
    cbOpdr->SetListField(QStringLiteral("Naam"));
    cbOpdr->setEnabled(false);  // chosen with the pick button
    BSelectOpdr1 = named(new QToolButton(PVOT), "BSelectOpdr1");
    BSelectOpdr1->setText(QStringLiteral("..."));
    BClearOpdr1 = named(new QToolButton(PVOT), "BClearOpdr1");
    BClearOpdr1->setText(QStringLiteral("X"));
    rgJeugd = named(new QComboBox(PVOT), "rgJeugd");
    rgJeugd->addItems({QStringLiteral("Jeugd"), QStringLiteral("Volwassen")});
    vot->addWidget(new QLabel(QStringLiteral("Opdrachtgever:"), PVOT), 0, 0);
    vot->addWidget(cbOpdr, 0, 1);
    vot->addWidget(BSelectOpdr1, 0, 2);
    vot->addWidget(BClearOpdr1, 0, 3);
    vot->addWidget(new QLabel(QStringLiteral("Jeugd/Volwassen:"), PVOT), 1, 0);
    vot->addWidget(rgJeugd, 1, 1);

    PVOW = named(new QGroupBox(QStringLiteral("Verzoek om wijziging"), this), "PVOW");
    auto* vow = new QGridLayout(PVOW);
    cbReden = named(new QComboBox(PVOW), "cbReden");
    cbReden->addItems({QStringLiteral("Verandering in cliëntsituatie"), QStringLiteral("Wijziging in zorgplan")});
    EGesprek = named(new ui::DBDateEdit(PVOW), "EGesprek");
    EGesprek->SetDataSource(&DSVerzoek);
    EGesprek->SetDataField(QStringLiteral("Gesprek"));
    BClearDate = named(new QToolButton(PVOW), "BClearDate");
    BClearDate->setText(QStringLiteral("X"));
    cbHer = named(new QCheckBox(QStringLiteral("Herindicatie"), PVOW), "cbHer");
    cbIndPlus = named(new QCheckBox(QStringLiteral("Indicatie +"), PVOW), "cbIndPlus");
    cbIndMin = named(new QCheckBox(QStringLiteral("Indicatie -"), PVOW), "cbIndMin");
    cbUrenPlus = named(new QCheckBox(QStringLiteral("Uren +"), PVOW), "cbUrenPlus");
    cbUrenMin = named(new QCheckBox(QStringLiteral("Uren -"), PVOW), "cbUrenMin");
    cbEind = named(new QCheckBox(QStringLiteral("Beeindigen"), PVOW), "cbEind");
    MOnderbouwing = named(new ui::DBMemo(PVOW), "MOnderbouwing");
    MOnderbouwing->SetDataSource(&DSVerzoek);
    MOnderbouwing->SetDataField(QStringLiteral("Onderbouwing"));
    MOnderbouwing->setPlaceholderText(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    MOnderbouwing->setMaximumHeight(90);
    vow->addWidget(new QLabel(QStringLiteral("Reden van wijzigingsverzoek:"), PVOW), 0, 0);
    vow->addWidget(cbReden, 0, 1, 1, 2);
    vow->addWidget(new QLabel(QStringLiteral("Datum herindicatiegesprek:"), PVOW), 1, 0);
    vow->addWidget(EGesprek, 1, 1);
    vow->addWidget(BClearDate, 1, 2);
    auto* ticks = new QHBoxLayout;
    for (QCheckBox* c : {cbHer, cbIndPlus, cbIndMin, cbUrenPlus, cbUrenMin, cbEind}) ticks->addWidget(c);
    vow->addLayout(ticks, 2, 0, 1, 3);
    vow->addWidget(new QLabel(QStringLiteral("Onderbouwing:"), PVOW), 3, 0);
    vow->addWidget(MOnderbouwing, 4, 0, 1, 3);

    rbAangemaakt = named(new QRadioButton(QStringLiteral("Verzoek Aangemaakt"), this), "rbAangemaakt");
    rbAkkoord = named(new QRadioButton(QStringLiteral("Akkoord"), this), "rbAkkoord");
    rbIngediend = named(new QRadioButton(QStringLiteral("Bericht aangemaakt"), this), "rbIngediend");
    LBusy = named(new QLabel(QStringLiteral("Bezig..."), this), "LBusy");
    LBusy->hide();
    BGenereer = named(new QPushButton(QStringLiteral("Bericht aanmaken"), this), "BGenereer");
    BOK = named(new QPushButton(QStringLiteral("Accepteren"), this), "BOK");
    BNOK = named(new QPushButton(QStringLiteral("Annuleren"), this), "BNOK");
    BHelp = named(new QToolButton(this), "BHelp");
    BHelp->setText(QStringLiteral("?"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rbAangemaakt);
    bottom->addWidget(rbAkkoord);
    bottom->addWidget(rbIngediend);
    bottom->addWidget(LBusy);
    bottom->addStretch();
    bottom->addWidget(BGenereer);
    bottom->addWidget(BOK);
    bottom->addWidget(BNOK);
    bottom->addWidget(BHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PHuidig, 1);
    layout->addWidget(PGewijzigd, 1);
    layout->addWidget(PVOT);
    layout->addWidget(PVOW);
    layout->addLayout(bottom);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{BGenereer, BOK, BNOK})
        static_cast<QPushButton*>(b)->setAutoDefault(false);

    PopupMenu1 = new QMenu(this);
    Toewijzingtoevoegen1 = PopupMenu1->addAction(QStringLiteral("Toewijzing toevoegen"));
    Toewijzingwijzigen1 = PopupMenu1->addAction(QStringLiteral("Toewijzing wijzigen"));
    Toewijzingverwijderen1 = PopupMenu1->addAction(QStringLiteral("Toewijzing verwijderen"));
    N1 = PopupMenu1->addSeparator();
    Herstelwijzigingen1 = PopupMenu1->addAction(QStringLiteral("Wijziging ongedaan maken"));
    // The items are enabled each time the menu is about to show, because they depend on the line
    // selected at that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // ArrangePanels stores the editable state in PGewijzigd itself, so its enabled flag is
        // what the menu, the double-click and Writable consult.
        if (PGewijzigd->isEnabled()) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (PGewijzigd->isEnabled()) RunGuarded(QStringLiteral("DBGrid1DblClick"), [this] { Toewijzingwijzigen1Click(); });
    });
    // Wraps a handler in RunGuarded under its name. The connected lambda takes no arguments, so Qt
    // drops the checked flag of clicked and triggered, and one wrapper serves actions, buttons and
    // radio buttons alike.
    auto guarded = [this](auto* sender, auto signal, const char* name, void (TFWMO_VOT_VOW::*fn)()) {
        connect(sender, signal, this, [this, name, fn] { RunGuarded(QString::fromLatin1(name), [this, fn] { (this->*fn)(); }); });
    };
    guarded(Toewijzingtoevoegen1, &QAction::triggered, "Toewijzingtoevoegen1Click", &TFWMO_VOT_VOW::Toewijzingtoevoegen1Click);
    guarded(Toewijzingwijzigen1, &QAction::triggered, "Toewijzingwijzigen1Click", &TFWMO_VOT_VOW::Toewijzingwijzigen1Click);
    guarded(Toewijzingverwijderen1, &QAction::triggered, "Toewijzingverwijderen1Click",
            &TFWMO_VOT_VOW::Toewijzingverwijderen1Click);
    guarded(Herstelwijzigingen1, &QAction::triggered, "Herstelwijzigingen1Click", &TFWMO_VOT_VOW::Herstelwijzigingen1Click);
    guarded(BGenereer, &QPushButton::clicked, "BGenereerClick", &TFWMO_VOT_VOW::BGenereerClick);
    guarded(BHelp, &QToolButton::clicked, "BHelpClick", &TFWMO_VOT_VOW::BHelpClick);
    guarded(BSelectOpdr1, &QToolButton::clicked, "BSelectOpdr1Click", &TFWMO_VOT_VOW::BSelectOpdr1Click);
    guarded(BClearOpdr1, &QToolButton::clicked, "BClearOpdr1Click", &TFWMO_VOT_VOW::BClearOpdr1Click);
    guarded(BClearDate, &QToolButton::clicked, "BClearDateClick", &TFWMO_VOT_VOW::BClearDateClick);
    guarded(rbAangemaakt, &QRadioButton::clicked, "rbAangemaaktClick", &TFWMO_VOT_VOW::rbAangemaaktClick);
    // Both radio buttons share one handler, since it looks at the resulting choice and not at the
    // sender. rbIngediend has no handler: ArrangePanels keeps it disabled, and it is ticked from
    // code.
    guarded(rbAkkoord, &QRadioButton::clicked, "rbAangemaaktClick", &TFWMO_VOT_VOW::rbAangemaaktClick);

    // Held as replaceable functions so another writer can be put in their place. Indienen tests
    // them before the call and treats an empty one like a writer that returned no reference.
    GenereerVOT = [](db::Query& Q, db::Query& QTw, int P, bool InFile) { return WriteVOT(Q, QTw, P, InFile); };
    GenereerVOW = [](db::Query& Q, db::Query& QTw, int P, bool InFile) { return WriteVOW(Q, QTw, P, InFile); };
    resize(900, 600);
}

// The queries are children of the form and are deleted by the QObject base after the data source
// members are gone, so the links are cut first. DSOpdr points at a query belonging to FData, which
// this window must not keep watching. The global pointer is cleared when it refers to this very
// instance.
TFWMO_VOT_VOW::~TFWMO_VOT_VOW() {
    DSVerzoek.SetDataSet(nullptr);
    DSVerzoekTw.SetDataSet(nullptr);
    DSToewijzingen.SetDataSet(nullptr);
    DSOpdr.SetDataSet(nullptr);
    if (FWMO_VOT_VOW == this) FWMO_VOT_VOW = nullptr;
}

// --- small helpers ---------------------------------------------------------------------------------

int TFWMO_VOT_VOW::Verzoek() const {
    // With no row loaded this gives 0, which is also the code of a VOT. Callers for whom the
    // difference matters test QVerzoek for emptiness first; Status and Ident follow the same rule.
    return QVerzoek->Active() && !QVerzoek->IsEmpty() ? QVerzoek->FieldByName(QStringLiteral("Verzoek")).AsInteger() : 0;
}
int TFWMO_VOT_VOW::Status() const {
    return QVerzoek->Active() && !QVerzoek->IsEmpty() ? QVerzoek->FieldByName(QStringLiteral("Status")).AsInteger() : 0;
}
int TFWMO_VOT_VOW::Ident() const {
    return QVerzoek->Active() && !QVerzoek->IsEmpty() ? QVerzoek->FieldByName(QStringLiteral("Ident")).AsInteger() : 0;
}
bool TFWMO_VOT_VOW::Writable() const { return PGewijzigd->isEnabled(); }

// Creates the shared helper form on first use, as is done for the other global forms here, so the
// order in which windows are opened does not matter.
QString TFWMO_VOT_VOW::ClientName(int id) {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return FCvsComProc->GetClientName(id);
}

void TFWMO_VOT_VOW::OpenLines(db::Query& Q, int vzId) {
    Q.SetConnection(&FData->DBConnection);
    FData->SetSQL(Q, LinesSql(), {{QStringLiteral("Id"), vzId}});
}

// Reruns the line query, needed after each write that goes to verzoektw past the dataset. A
// positive keepIdent puts the cursor back on that line; with 0, or a line that has been deleted,
// no line is singled out.
void TFWMO_VOT_VOW::ReopenLines(int keepIdent) {
    OpenLines(*QVerzoekTw, Ident());
    if (keepIdent > 0) QVerzoekTw->Locate(QStringLiteral("Ident"), keepIdent);
}

// --- entry points ----------------------------------------------------------------------------------

bool TFWMO_VOT_VOW::InsertVOT(int ClientId_, int Product_, int OpdrId) {
    Product = Product_;
    ClientId = ClientId_;
    Accept = false;
    if (!FData) return false;
    setWindowTitle(QStringLiteral("Verzoek om toewijzing (VOT): ") + ClientName(ClientId));
    // A warning and not a refusal: the client may still need a VOT for another commissioner. Which
    // commissioner it will be is settled in the window, so Indienen repeats both checks for that
    // one.
    if (HasOpenVerzoek(ClientId) || HasToewijzing(ClientId)) {
        if (FMess->Message(QStringLiteral("Er is al een verzoek of een toewijzing actief. Voor deze opdrachtgever kan geen VOT "
                                          "meer ingediend worden. Wil je voor een andere opdractgever een VOT indienen?"),
                           1, 1) != 6)
            return false;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The last argument is the Volwassen column, so the answer is turned round: a youth client
    // gives 0, an adult 1. These are also the index values of rgJeugd.
    const int id = InsertRow(ClientId, 0, OpdrId, FCvsComProc->IsClientJeugd(ClientId) ? 0 : 1);
    if (id <= 0) {
        FMess->Message(editdlg::kNotSaved, 1);
        return false;
    }
    OpenVerzoek(id);
    ShowVerzoek();
    ShowModal();
    if (Accept) {
        SaveVerzoek();
    } else {
        // Drops unsaved field edits first, so that Status below reads the stored value.
        if (QVerzoek->InEditMode()) QVerzoek->Cancel();
        // A request without lines holds no work and goes without a question. With lines the user
        // is asked, and any answer but 6 keeps the row for a later Edit. Status 3 has been
        // submitted and is left alone.
        if (QVerzoekTw->IsEmpty()) {
            Delete(0, id);
        } else if (Status() != 3 &&
                   FMess->Message(QStringLiteral("Verzoek on toewijzing annuleren?"), 1, 1) == 6) {
            Delete(0, id);
        }
    }
    CloseVerzoek();
    return Accept;
}

// Follows InsertVOT, but here an open request is a refusal, and so is the absence of an
// allocation, since a change needs something to change. The open-request test must come first: its
// statuses also satisfy HasToewijzing, so the second test alone would let such a client through.
bool TFWMO_VOT_VOW::InsertVOW(int ClientId_, int Product_) {
    Product = Product_;
    ClientId = ClientId_;
    Accept = false;
    if (!FData) return false;
    setWindowTitle(QStringLiteral("Verzoek om wijziging (VOW): ") + ClientName(ClientId));
    if (HasOpenVerzoek(ClientId)) {
        FMess->Message(QStringLiteral("Voor deze client is er al een verzoek ingedient!"), 1);
        return false;
    }
    if (!HasToewijzing(ClientId)) {
        FMess->Message(QStringLiteral("Geen toewijzing aanwezig/gestart voor deze client. Een verzoek om wijziging kan niet "
                                      "gedaan worden."),
                       1);
        return false;
    }
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The commissioner starts as 0 because CopyToewijzingen takes it from the allocation being
    // changed. That copy has to run before ShowVerzoek, which would fill a 0 with a default
    // commissioner.
    const int id = InsertRow(ClientId, 1, 0, FCvsComProc->IsClientJeugd(ClientId) ? 0 : 1);
    if (id <= 0) {
        FMess->Message(editdlg::kNotSaved, 1);
        return false;
    }
    OpenVerzoek(id);
    CopyToewijzingen();
    ShowVerzoek();
    ShowModal();
    if (Accept) {
        SaveVerzoek();
    } else {
        if (QVerzoek->InEditMode()) QVerzoek->Cancel();
        // Emptiness is no measure for a VOW, as its lines are copied in at the start. Without a
        // real change the request is removed silently, for example when it holds nothing but
        // status 0 lines.
        if (!HasWijziging()) {
            Delete(1, id);
        } else if (Status() != 3 && FMess->Message(QStringLiteral("Verzoek om wijziging annuleren?"), 1, 1) == 6) {
            Delete(1, id);
        }
    }
    CloseVerzoek();
    return Accept;
}

// Opens an existing request; an unknown vzId gives an empty row and closes again without a window.
// Unlike the insert methods it never deletes the request on cancel but offers to put back the
// state from before the edit.
void TFWMO_VOT_VOW::Edit(int vzId) {
    Accept = false;
    if (!FData) return;
    OpenVerzoek(vzId);
    if (QVerzoek->IsEmpty()) {
        CloseVerzoek();
        return;
    }
    ClientId = QVerzoek->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    setWindowTitle((Verzoek() == 1 ? QStringLiteral("Verzoek om wijziging (VOW): ")
                                   : QStringLiteral("Verzoek om toewijzing (VOT): ")) +
                   ClientName(ClientId));
    ShowVerzoek();
    ShowModal();
    if (Accept) {
        SaveVerzoek();
    } else {
        // Edits that were not yet saved are dropped here; what was already written, such as added
        // lines or a chosen commissioner, can be undone by RestoreVerzoek alone.
        if (QVerzoek->InEditMode()) QVerzoek->Cancel();
        // From submission on the window is read-only: there is nothing to undo.
        if (Status() < 3 && FMess->Message(QStringLiteral("Verzoek wijzigen annuleren?"), 1, 1) == 6) RestoreVerzoek();
    }
    CloseVerzoek();
}

// --- opening, showing and saving --------------------------------------------------------------------

void TFWMO_VOT_VOW::OpenVerzoek(int vzId) {
    opening_ = true;
    for (db::Query* q : {QVerzoek, QVerzoekTw, QOldVerzoek, QOldVerzoekTw, QToewijzingen})
        q->SetConnection(&FData->DBConnection);
    const db::Params id{{QStringLiteral("Id"), vzId}};
    FData->SetSQL(*QOldVerzoek, QStringLiteral("select * from verzoek where Ident = :Id"), id);
    // Plain table columns, without the text columns of LinesSql, because RestoreVerzoek passes
    // these rows to CopyRow, which inserts the row's columns into verzoektw. Ordering by Ident
    // keeps the lines in their original sequence when they are inserted again.
    FData->SetSQL(*QOldVerzoekTw, QStringLiteral("select * from verzoektw where vz_Id = :Id order by Ident"), id);
    FData->SetSQL(*QVerzoek, QStringLiteral("select * from verzoek where Ident = :Id"), id);
    OpenLines(*QVerzoekTw, vzId);
    // The window is reused, so the allocations of the previous client must go. They are loaded
    // again here for a VOW; for a VOT the query stays closed until Indienen opens it.
    QToewijzingen->Close();
    if (Verzoek() == 1) OpenToewijzingen(QVerzoek->FieldByName(QStringLiteral("Client_Id")).AsInteger());
    if (FData->QOpdr) {
        // The commissioner list is shared through FData and may not have been opened yet; running
        // its own SQL text fills it. RefreshList comes after the link so that the combo box reads
        // the filled list.
        if (!FData->QOpdr->Active()) FData->SetSQL(*FData->QOpdr, FData->QOpdr->SQL());
        DSOpdr.SetDataSet(FData->QOpdr);
    }
    cbOpdr->RefreshList();
    opening_ = false;
}

// The last step of each session, since Ident and Status both read 0 afterwards. Cancelling before
// closing discards an edit left open, for example when SaveVerzoek could not store the row.
void TFWMO_VOT_VOW::CloseVerzoek() {
    for (db::Query* q : {QVerzoek, QVerzoekTw, QOldVerzoek, QOldVerzoekTw, QToewijzingen}) {
        if (q->InEditMode()) q->Cancel();
        q->Close();
    }
    LBusy->hide();
}

// Copies into the controls what is not data-bound: the two combo boxes, the radio buttons and the
// ticks. SaveVerzoek is its mirror, so a field added here needs its counterpart there.
void TFWMO_VOT_VOW::ShowVerzoek() {
    if (QVerzoek->IsEmpty()) return;
    rgJeugd->setCurrentIndex(QVerzoek->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0 ? 1 : 0);
    cbReden->setCurrentIndex(QVerzoek->FieldByName(QStringLiteral("Reden")).AsInteger() == 1 ? 1 : 0);
    // A request without a commissioner gets the one the shared list currently stands on, stored at
    // once so that the lookup and the later checks see the same value. A VOW normally arrives with
    // one from CopyToewijzingen and skips this.
    if (QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).AsInteger() == 0 && FData->QOpdr && FData->QOpdr->Active() &&
        !FData->QOpdr->IsEmpty()) {
        QVerzoek->Edit();
        QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(FData->QOpdr->FieldByName(QStringLiteral("Ident")).AsInteger());
        editdlg::Save(*QVerzoek);
    }
    const int st = Status();
    // The three conditions cover every status and exclude each other, so exactly one call ticks
    // its button. Radio buttons under one parent are auto-exclusive, so that call also clears the
    // others: status 1 shows as made, status 5 as submitted.
    rbAkkoord->setChecked(st == 2);
    rbIngediend->setChecked(st >= 3);
    rbAangemaakt->setChecked(st < 2);
    if (Verzoek() == 1) {
        auto tick = [this](QCheckBox* c, const char* f) {
            c->setChecked(QVerzoek->FieldByName(QString::fromLatin1(f)).AsInteger() != 0);
        };
        tick(cbHer, "svHer");
        tick(cbIndPlus, "svIndPlus");
        tick(cbIndMin, "svIndMin");
        tick(cbUrenPlus, "svUrenPlus");
        tick(cbUrenMin, "svUrenMin");
        tick(cbEind, "svEind");
    }
    ArrangePanels();
}

// Chooses the panels by kind of request and the enabled controls by status and rights. It works
// from the stored status, so ticking Akkoord does not lock anything until the request has been
// saved and opened again.
void TFWMO_VOT_VOW::ArrangePanels() {
    const bool vot = Verzoek() == 0;
    PVOT->setVisible(vot);
    PVOW->setVisible(!vot);
    PHuidig->setVisible(!vot);
    PGewijzigd->setVisible(true);
    const int h = vot ? PGewijzigd->sizeHint().height() + 250
                      : PGewijzigd->sizeHint().height() + PHuidig->sizeHint().height() + 250;
    // The height has a floor of 420. A VOT with a grid hint of 150 gives 150 + 250 = 400 and
    // becomes 420; a VOW with hints of 150 and 180 gives 580 and stays so.
    resize(width(), std::max(h, 420));

    // Everything starts disabled and is switched on by right, so without a logged-in user all of
    // it stays off.
    for (QWidget* w : std::initializer_list<QWidget*>{rbAangemaakt, rbAkkoord, rbIngediend, BGenereer}) w->setEnabled(false);
    const int st = Status();
    bool editable = false;
    if (FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek19) && st == 0) {
        rbAangemaakt->setEnabled(true);
        editable = true;
    }
    // This right also covers status 2, so its holder can still change an approved request. A user
    // with just the previous right sees that request read-only.
    if (FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek20) && (st == 0 || st == 2)) {
        rbAkkoord->setEnabled(true);
        editable = true;
    }
    // A user without these rights, or a request past approval, sees it read-only.
    for (QWidget* w : std::initializer_list<QWidget*>{PHuidig, PGewijzigd, PVOT, PVOW}) w->setEnabled(editable);
    // Independent of the editable flag: someone who may submit but not edit gets this button
    // beside disabled panels.
    if (FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek21) && st == 2) BGenereer->setEnabled(true);
}

// Stores the controls and moves the status on according to the radio buttons. Called after the
// window closed with Accept set, from the two insert methods and from Edit.
void TFWMO_VOT_VOW::SaveVerzoek() {
    if (QVerzoek->IsEmpty()) return;
    // Brings what is still being typed in the bound controls into the row before it is edited
    // further.
    CommitEdits();
    const QDate today = QDate::currentDate();
    const QString name = ClientName(ClientId);
    QVerzoek->Edit();
    QVerzoek->FieldByName(QStringLiteral("Volwassen")).SetAsInteger(rgJeugd->currentIndex() == 1 ? 1 : 0);
    QVerzoek->FieldByName(QStringLiteral("Reden")).SetAsInteger(cbReden->currentIndex() == 1 ? 1 : 0);
    if (Verzoek() == 1) {
        auto tick = [this](QCheckBox* c, const char* f) {
            QVerzoek->FieldByName(QString::fromLatin1(f)).SetAsInteger(c->isChecked() ? 1 : 0);
        };
        tick(cbHer, "svHer");
        tick(cbIndPlus, "svIndPlus");
        tick(cbIndMin, "svIndMin");
        tick(cbUrenPlus, "svUrenPlus");
        tick(cbUrenMin, "svUrenMin");
        tick(cbEind, "svEind");
    }
    // Read before the status column is changed below, since the branches compare the choice with
    // the status the request came in with. The Ident is taken here for the notice.
    const int st = Status();
    const int ident = Ident();
    QString melding;
    int type = 0, cat = 0;
    // Approval acts once: a request already in status 2 keeps its approval date and sends no
    // second notice. The submission date is emptied because an approved request has not been sent
    // yet.
    if (rbAkkoord->isChecked() && st != 2) {
        QVerzoek->FieldByName(QStringLiteral("Akkoord")).SetAsDate(today);
        QVerzoek->FieldByName(QStringLiteral("Ingediend")).SetAsDate(db::NoDate());
        QVerzoek->FieldByName(QStringLiteral("Status")).SetAsInteger(2);
        melding = QStringLiteral("WMO/JW-verzoek: Er is een WMO/JW-verzoek voor client ") + name +
                  QStringLiteral(" goegekeurd en kan ingediend worden.");
        type = 0;
        cat = Product == 0 ? 76 : 116;
    } else if (rbIngediend->isChecked() && (st < 3 || st > 6)) {
        // A request can go from 0 straight to 3 when Akkoord is ticked and the message is made in
        // the same session. The approval date is then still empty and gets the same day as the
        // submission.
        if (!HasDate(QVerzoek->FieldByName(QStringLiteral("Akkoord")).AsDate()))
            QVerzoek->FieldByName(QStringLiteral("Akkoord")).SetAsDate(today);
        QVerzoek->FieldByName(QStringLiteral("Ingediend")).SetAsDate(today);
        QVerzoek->FieldByName(QStringLiteral("Status")).SetAsInteger(3);
        melding = QStringLiteral("WMO/JW-verzoek: Het WMO/JW-verzoek voor client ") + name + QStringLiteral(" is ingediend.");
        type = 1;
        cat = Product == 0 ? 24 : 25;
    }
    // The notice waits for a successful save, so nobody is told of an approval or submission that
    // was not stored.
    if (!editdlg::Save(*QVerzoek)) return;
    if (!melding.isEmpty()) {
        if (!FNotes) FNotes = new TFNotes;
        FNotes->InsertMelding(7, type, cat, ClientId, ident, QDateTime(today, QTime(0, 0)), melding);
    }
}

// Loads the client's running allocations that a change can refer to: not deleted, ending today or
// later and in one of the listed statuses. VolumeStr shows the budget when there is one: budget
// 500 with volume 4 shows 500, budget 0 with volume 4 shows 4. The latest end date comes first,
// which CopyToewijzingen and AddVOWRegel rely on when they take the first row.
void TFWMO_VOT_VOW::OpenToewijzingen(int Client) {
    if (!FEnum) FEnum = new TFEnum;
    QToewijzingen->SetConnection(&FData->DBConnection);
    FData->SetSQL(
        *QToewijzingen,
        QStringLiteral("select indhistory.*, ondersteuning.Beschrijving, elt(indhistory.twStatus + 1, %1) as twStr, "
                       "elt(indhistory.Eh + 1, %2) as EhStr, elt(indhistory.Frequentie + 1, %3) as FrequentieStr, "
                       "if(indhistory.Budget <> 0, indhistory.Budget, indhistory.Volume) as VolumeStr "
                       "from indhistory left join ondersteuning on ondersteuning.Ident = indhistory.O_Ident "
                       "where indhistory.Deleted = 0 and indhistory.Client_Id = :C "
                       "and (indhistory.EndDate > indhistory.BeginDate or indhistory.WijzigReden not in (13, 1)) "
                       "and indhistory.EndDate >= curdate() and indhistory.ZinPGB in (0, 6) "
                       "and indhistory.twStatus in (3, 4, 5, 6) order by indhistory.EndDate desc, indhistory.Ident desc")
            .arg(FEnum->GetEltStr(Enum_twStatus), FEnum->GetEltStr(Enum_Eenheid), FEnum->GetEltStr(Enum_Frequentie)),
        {{QStringLiteral("C"), Client}});
}

// Fills a VOW with one status 0 line per allocation, so the changed situation starts equal to the
// current one. It adds without clearing, so existing lines must be deleted beforehand, as
// Herstelwijzigingen1Click does. Without allocations it does nothing.
void TFWMO_VOT_VOW::CopyToewijzingen() {
    if (!QToewijzingen->Active() || QToewijzingen->IsEmpty() || QVerzoek->IsEmpty()) return;
    QToewijzingen->First();
    QVerzoek->Edit();
    // The request has one commissioner and one Volwassen value for all lines; both come from the
    // first row, the allocation that ends last.
    QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(QToewijzingen->FieldByName(QStringLiteral("Opdr_Id")).AsInteger());
    QVerzoek->FieldByName(QStringLiteral("Volwassen"))
        .SetAsInteger(QToewijzingen->FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0 ? 1 : 0);
    if (!editdlg::Save(*QVerzoek)) return;
    const int vz = Ident();
    for (QToewijzingen->First(); !QToewijzingen->Eof(); QToewijzingen->Next()) {
        auto f = [this](const char* name) -> db::Field& { return QToewijzingen->FieldByName(QString::fromLatin1(name)); };
        const double budget = f("Budget").AsFloat();
        FData->WriteQuery(
            QStringLiteral("insert into verzoektw (vz_Id, Ind_Id, Status, BeginDate, EndDate, Volume, OnlyBudget, Eenheid, "
                           "Frequentie, ProdCat, ProdCode, Ondersteuning, o_Ident, ToewijzingNummer) values (:vz, :ind, 0, "
                           ":b, :e, :vol, :ob, :eh, :fr, :cat, :code, :ond, :o, :nr)"),
            {{QStringLiteral("vz"), vz},
             {QStringLiteral("ind"), f("Ident").AsInteger()},
             {QStringLiteral("b"), f("BeginDate").AsDate()},
             {QStringLiteral("e"), f("EndDate").AsDate()},
             {QStringLiteral("vol"), budget != 0 ? budget : f("Volume").AsFloat()},
             {QStringLiteral("ob"), budget != 0 ? 1 : 0},
             {QStringLiteral("eh"), f("Eh").AsInteger()},
             {QStringLiteral("fr"), f("Frequentie").AsInteger()},
             {QStringLiteral("cat"), f("ProdCat").AsString()},
             {QStringLiteral("code"), f("ProdCode").AsString()},
             {QStringLiteral("ond"), f("Ondersteuning").AsString()},
             {QStringLiteral("o"), f("O_Ident").AsInteger()},
             {QStringLiteral("nr"), f("ToewijzingNummer").AsString()}});
    }
    // The loop ended past the last row, so the cursor is put back for the grid and for later
    // reads.
    QToewijzingen->First();
    ReopenLines(0);
}

// --- creation rules ---------------------------------------------------------------------------------

bool TFWMO_VOT_VOW::HasOpenVerzoek(int Client, int OpdrId) {
    return CountAllocations(Client, OpdrId, QStringLiteral("twStatus in (1, 2, 5, 6)")) > 0;
}

bool TFWMO_VOT_VOW::HasToewijzing(int Client, int OpdrId) {
    return CountAllocations(Client, OpdrId, QStringLiteral("twStatus <> 8")) > 0;
}

// --- lines -------------------------------------------------------------------------------------------

void TFWMO_VOT_VOW::AddVOTRegel() {
    const QDate today = QDate::currentDate();
    QVariantMap copy;
    // A further line starts as a copy of the selected one, as lines of one request tend to differ
    // little. Referentie is left out of the list on purpose, since each line gets its own below.
    if (!QVerzoekTw->IsEmpty()) {
        for (const char* f : {"Status", "BeginDate", "EndDate", "Volume", "Eenheid", "Frequentie", "ProdCat", "ProdCode",
                              "Ondersteuning", "o_Ident", "OnlyBudget", "Verwijzer", "VerwijzerType"})
            copy.insert(QString::fromLatin1(f), QVerzoekTw->FieldByName(QString::fromLatin1(f)).Value());
    } else {
        // Defaults for a first line. Qt's addMonths falls back to the last day of a shorter month:
        // 31 August plus six months gives 28 or 29 February.
        copy = {{QStringLiteral("Status"), 2},
                {QStringLiteral("BeginDate"), today},
                {QStringLiteral("EndDate"), today.addMonths(6)},
                {QStringLiteral("o_Ident"), 0}};
    }
    // Set again after the copy, so the line is new whatever the source line held.
    copy.insert(QStringLiteral("Status"), 2);
    const int line = InsertLine(Ident(), copy);
    if (line <= 0) return;
    ReopenLines(line);
    if (!FEditVOT_VOW) FEditVOT_VOW = new TFEditVOT_VOW;
    if (FEditVOT_VOW->EditVOT(*QVerzoekTw, ClientId, rgJeugd->currentIndex() == 0)) {
        // Answers find their allocation by this reference: one counter draw per line.
        const QString ref = NewReference(ClientId);
        // A line without a stored reference could not be matched to an answer, so both failures
        // remove it and report it as not saved.
        if (ref.isEmpty() || !FData->WriteQuery(QStringLiteral("update verzoektw set Referentie = :R where Ident = :I"),
                                                {{QStringLiteral("R"), ref}, {QStringLiteral("I"), line}})) {
            DeleteLine(line);
            FMess->Message(editdlg::kNotSaved, 1);
        }
    } else {
        DeleteLine(line);
    }
    ReopenLines(line);
}

// Adds a new product to a VOW, prefilled from the allocation that ends last and starting on its
// end date. No Ind_Id is given, as the line belongs to no existing allocation; that is why
// SetRegelStatus leaves it at status 2.
void TFWMO_VOT_VOW::AddVOWRegel() {
    if (!QToewijzingen->Active() || QToewijzingen->IsEmpty()) return;
    QToewijzingen->First();
    auto a = [this](const char* f) { return QToewijzingen->FieldByName(QString::fromLatin1(f)).Value(); };
    const QDate begin = QToewijzingen->FieldByName(QStringLiteral("EndDate")).AsDate();
    const QVariantMap values{{QStringLiteral("Status"), 2},
                             {QStringLiteral("BeginDate"), begin},
                             {QStringLiteral("EndDate"), begin.addMonths(6)},
                             {QStringLiteral("Volume"), a("Volume")},
                             {QStringLiteral("Eenheid"), a("Eh")},
                             {QStringLiteral("Frequentie"), a("Frequentie")},
                             {QStringLiteral("ProdCat"), a("ProdCat")},
                             {QStringLiteral("ProdCode"), a("ProdCode")},
                             {QStringLiteral("Ondersteuning"), a("Ondersteuning")},
                             {QStringLiteral("o_Ident"), a("O_Ident")}};
    const int line = InsertLine(Ident(), values);
    if (line <= 0) return;
    ReopenLines(line);
    if (!FEditVOT_VOW) FEditVOT_VOW = new TFEditVOT_VOW;
    if (!FEditVOT_VOW->EditVOW(*QVerzoekTw, ClientId, rgJeugd->currentIndex() == 0)) {
        DeleteLine(line);
        ReopenLines(0);
        return;
    }
    // Reread before SetRegelStatus, which judges the current row and must see what the dialog
    // stored, and once more afterwards because the status is written past the dataset.
    ReopenLines(line);
    SetRegelStatus();
    ReopenLines(line);
}

// Derives the current line's status by comparing it with its allocation. Moving an end date from
// 31 December to 30 June gives 1; moving it back gives 0 again. A line without Ind_Id, or whose
// allocation is not among the loaded ones, counts as new. The search moves the cursor of
// QToewijzingen.
void TFWMO_VOT_VOW::SetRegelStatus() {
    if (QVerzoekTw->IsEmpty()) return;
    auto l = [this](const char* f) -> db::Field& { return QVerzoekTw->FieldByName(QString::fromLatin1(f)); };
    int status = 2;
    const int ind = l("Ind_Id").AsInteger();
    if (ind > 0 && QToewijzingen->Active() && QToewijzingen->Locate(QStringLiteral("Ident"), ind)) {
        auto a = [this](const char* f) -> db::Field& { return QToewijzingen->FieldByName(QString::fromLatin1(f)); };
        // A budget allocation's line carries the budget as its volume.
        const double budget = a("Budget").AsFloat();
        const double volume = budget != 0 ? budget : a("Volume").AsFloat();
        // Volumes are compared with a margin because they are floating point: 10 and 10.00001 are
        // equal, 10 and 10.0001 are not. The product counts by category, code and o_Ident; the
        // Ondersteuning text takes no part.
        const bool same = l("BeginDate").AsDate() == a("BeginDate").AsDate() && l("EndDate").AsDate() == a("EndDate").AsDate() &&
                          std::abs(l("Volume").AsFloat() - volume) < 0.00005 && l("Eenheid").AsInteger() == a("Eh").AsInteger() &&
                          l("ProdCat").AsString() == a("ProdCat").AsString() &&
                          l("ProdCode").AsString() == a("ProdCode").AsString() &&
                          l("Frequentie").AsInteger() == a("Frequentie").AsInteger() &&
                          l("o_Ident").AsInteger() == a("O_Ident").AsInteger();
        status = same ? 0 : 1;
    }
    FData->WriteQuery(QStringLiteral("update verzoektw set Status = :S where Ident = :I"),
                      {{QStringLiteral("S"), status}, {QStringLiteral("I"), l("Ident").AsInteger()}});
}

// Decides whether the statuses add up to a change: one changed line is enough, and a new line
// counts next to an unchanged one. So {1} and {0, 2} give true, while {0}, {2} and an empty list
// give false.
bool TFWMO_VOT_VOW::HasWijziging(const QVector<int>& Statuses) {
    if (Statuses.isEmpty()) return false;
    if (Statuses.contains(1)) return true;
    return Statuses.contains(0) && Statuses.contains(2);
}

// Collects the statuses by row number, so the selected line stays selected. A closed query gives
// an empty list and so false.
bool TFWMO_VOT_VOW::HasWijziging() {
    QVector<int> statuses;
    if (QVerzoekTw->Active())
        for (int r = 0; r < QVerzoekTw->RecordCount(); ++r)
            statuses << QVerzoekTw->CellValue(r, QVerzoekTw->FieldIndex(QStringLiteral("Status"))).toInt();
    return HasWijziging(statuses);
}

// Returns false as soon as two lines ask for the same product in overlapping periods. Budget lines
// are left out on both sides, and a line in one of the aid categories is not used as the starting
// point of a comparison.
bool TFWMO_VOT_VOW::CheckStapeling(const QVector<TVerzoekRegel>& Regels) {
    static const QStringList aids{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
    for (const TVerzoekRegel& L : Regels) {
        if (L.OnlyBudget || aids.contains(L.ProdCat)) continue;
        // Each pair is visited in both orders, which the date test needs. Take A from 1 January to
        // 31 December and B from 1 March to 30 June with the same code: seen from B, both ends of
        // A lie outside, but seen from A, the begin of B lies inside.
        for (const TVerzoekRegel& M : Regels) {
            if (M.Ident == L.Ident || M.OnlyBudget) continue;
            // A line with a product code is compared by code. A line without one stands for its
            // whole category, and two lines without a code match whatever their categories.
            const bool same = !L.ProdCode.isEmpty() ? M.ProdCode == L.ProdCode
                                                    : (M.ProdCat == L.ProdCat || M.ProdCode.isEmpty());
            if (!same) continue;
            // Both ends count: after a period ending 30 June, a next one starting that same day
            // overlaps, and one starting 1 July does not.
            auto inside = [&](const QDate& d) { return d >= L.BeginDate && d <= L.EndDate; };
            if (inside(M.BeginDate) || inside(M.EndDate)) return false;
        }
    }
    return true;
}

// Turns the loaded lines into plain records for the check above, by row number and without moving
// the cursor. A closed query gives no records and passes.
bool TFWMO_VOT_VOW::CheckStapeling() {
    QVector<TVerzoekRegel> regels;
    if (QVerzoekTw->Active()) {
        auto v = [this](int r, const char* f) { return QVerzoekTw->CellValue(r, QVerzoekTw->FieldIndex(QString::fromLatin1(f))); };
        for (int r = 0; r < QVerzoekTw->RecordCount(); ++r)
            regels.push_back({v(r, "Ident").toInt(), v(r, "ProdCat").toString(), v(r, "ProdCode").toString(),
                              v(r, "BeginDate").toDate(), v(r, "EndDate").toDate(), v(r, "OnlyBudget").toInt() != 0});
    }
    return CheckStapeling(regels);
}

// Tests run from commit to content, so they judge what is on screen. A VOT needs at least one
// line; a VOW always begins with copied lines and therefore needs a real change.
bool TFWMO_VOT_VOW::CanAccept() {
    if (!CommitEdits()) return false;
    if (!CheckStapeling()) {
        FMess->Message(kStapeling, 1);
        return false;
    }
    const bool ok = Verzoek() == 0 ? !QVerzoekTw->IsEmpty() : HasWijziging();
    if (!ok) {
        FMess->Message(QStringLiteral("Geen nieuwe of gewijzigde toewijziging aanwezig!"), 1);
        return false;
    }
    return true;
}

// Makes the message and, once it has been processed, closes the window as accepted. Each stop on
// the way leaves the window open so the user can correct the request; those after LBusy was shown
// must hide it again.
void TFWMO_VOT_VOW::Indienen(bool InFile) {
    if (!CommitEdits()) return;
    if (!CheckStapeling()) {
        FMess->Message(kStapeling, 1);
        return;
    }
    const bool vot = Verzoek() == 0;
    if (vot && QVerzoekTw->IsEmpty()) return;
    // The writer reads the row: what the window shows goes in first.
    QVerzoek->Edit();
    QVerzoek->FieldByName(QStringLiteral("Volwassen")).SetAsInteger(rgJeugd->currentIndex() == 1 ? 1 : 0);
    QVerzoek->FieldByName(QStringLiteral("Reden")).SetAsInteger(cbReden->currentIndex() == 1 ? 1 : 0);
    if (!editdlg::Save(*QVerzoek)) return;
    LBusy->show();
    QString ref;
    if (vot) {
        // Taken from the row just saved, so the checks concern the commissioner that goes into the
        // message. InsertVOT merely warned about the client as a whole; here a hit for this
        // commissioner is final.
        const int opdr = QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
        if (HasOpenVerzoek(ClientId, opdr)) {
            LBusy->hide();
            FMess->Message(QStringLiteral("Voor deze cliënt en deze opdrachtgever is er al een verzoek ingedient!"), 1);
            return;
        }
        if (HasToewijzing(ClientId, opdr)) {
            LBusy->hide();
            FMess->Message(QStringLiteral("Er is al een toewijzing voor deze cliënt en opdrachtgever aanwezig!"), 1);
            return;
        }
        // The writer receives the live dataset, so the cursor is moved from the selected line to
        // the first one.
        QVerzoekTw->First();
        ref = GenereerVOT ? GenereerVOT(*QVerzoek, *QVerzoekTw, Product, InFile) : QString();
    } else {
        if (!HasWijziging()) {
            LBusy->hide();
            FMess->Message(QStringLiteral("Geen gewijzigde toewijziging aanwezig!"), 1);
            return;
        }
        QVerzoekTw->First();
        ref = GenereerVOW ? GenereerVOW(*QVerzoek, *QVerzoekTw, Product, InFile) : QString();
    }
    // An empty reference means nothing was written, so the status must not move on.
    if (ref.isEmpty()) {
        LBusy->hide();
        return;
    }
    // OpenVerzoek loads the allocations for a VOW alone; a VOT gets them here, before
    // VerwerkVerzoek runs.
    if (vot) OpenToewijzingen(ClientId);
    const bool applied = VerwerkVerzoek(ref);
    LBusy->hide();
    if (!applied) return;
    // SaveVerzoek runs after the window closes and reads this button to set status 3 and the date.
    // Without it the message would exist while the request stayed in its earlier status.
    rbIngediend->setChecked(true);
    Accept = true;
    SetModalResult(ui::mrOk);
}

// Puts back the request as it was at opening by inserting copies of the QOld rows and deleting the
// edited ones. The restored request and its lines therefore get new Idents, and an Ident kept from
// before no longer finds them. CloseVerzoek has to follow, since the open queries still show the
// deleted rows.
void TFWMO_VOT_VOW::RestoreVerzoek() {
    if (QOldVerzoek->IsEmpty()) return;
    const int old = Ident();
    try {
        db::Transaction transaction(FData->DBConnection);
        // The header goes first, as its new Ident becomes the vz_Id of the copied lines.
        const int id = CopyRow(*QOldVerzoek, QStringLiteral("verzoek"), {});
        for (QOldVerzoekTw->First(); !QOldVerzoekTw->Eof(); QOldVerzoekTw->Next())
            CopyRow(*QOldVerzoekTw, QStringLiteral("verzoektw"), {{QStringLiteral("vz_Id"), id}});
        // Must turns a failed delete into an exception, so Commit is skipped and the old and the
        // restored request cannot both be committed. Lines go before their header.
        Must(FData->WriteQuery(QStringLiteral("delete from verzoektw where vz_Id = :I"), {{QStringLiteral("I"), old}}),
             "lines of the edited request");
        Must(FData->WriteQuery(QStringLiteral("delete from verzoek where Ident = :I"), {{QStringLiteral("I"), old}}),
             "edited request");
        transaction.Commit();
    } catch (const std::exception& e) {
        LogError("TFWMO_VOT_VOW.RestoreVerzoek", e);
        // Log entries held back during the transaction are written once it has ended, on the
        // failing path as well as on success.
        FData->FlushDeferredLog();
        FMess->Message(QStringLiteral("Het herstellen van het verzoek is niet gelukt."), 1);
        return;
    }
    FData->FlushDeferredLog();
}

// --- handlers ---------------------------------------------------------------------------------------

void TFWMO_VOT_VOW::BGenereerClick() { Indienen(false); }

void TFWMO_VOT_VOW::BHelpClick() {
    if (!FHelp) FHelp = new TFHelp;
    FHelp->ShowHelp(kWmoVotVowHelpPage);
}

void TFWMO_VOT_VOW::BSelectOpdr1Click() {
    if (QVerzoek->IsEmpty()) return;
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    QVerzoek->Edit();
    QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(id);
    // Saved at once, so the row is out of edit mode and the disabled combo box shows the stored
    // choice.
    editdlg::Save(*QVerzoek);
}

void TFWMO_VOT_VOW::BClearOpdr1Click() {
    if (QVerzoek->IsEmpty()) return;
    QVerzoek->Edit();
    // 0 means no commissioner; ShowVerzoek replaces it with the default the next time the request
    // is opened.
    QVerzoek->FieldByName(QStringLiteral("Opdr_Id")).SetAsInteger(0);
    editdlg::Save(*QVerzoek);
}

void TFWMO_VOT_VOW::BClearDateClick() {
    if (QVerzoek->IsEmpty()) return;
    QVerzoek->Edit();
    // The row stays in edit mode, unlike after the commissioner buttons: the empty date is stored
    // with the next save and dropped on cancel.
    QVerzoek->FieldByName(QStringLiteral("Gesprek")).SetAsDate(db::NoDate());
}

void TFWMO_VOT_VOW::rbAangemaaktClick() {
    // Lets the user approve and submit in one session: BGenereer follows the tick before status 2
    // has been stored. No status test is needed, as ArrangePanels enables these buttons in status
    // 0 or 2 alone.
    BGenereer->setEnabled(rbAkkoord->isChecked() && FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek21));
}

void TFWMO_VOT_VOW::PopupMenu1Popup() {
    const bool lines = QVerzoekTw->Active() && !QVerzoekTw->IsEmpty();
    Toewijzingwijzigen1->setEnabled(lines);
    // Status 0 and 1 lines of a VOW stand for existing allocations, which can be changed but not
    // removed from the request; a line added in the window can go.
    Toewijzingverwijderen1->setEnabled(lines && QVerzoekTw->FieldByName(QStringLiteral("Status")).AsInteger() == 2);
    N1->setVisible(Verzoek() == 1);
    Herstelwijzigingen1->setVisible(Verzoek() == 1);
}

void TFWMO_VOT_VOW::Toewijzingtoevoegen1Click() {
    if (!Writable()) return;
    if (Verzoek() == 0) AddVOTRegel();
    else AddVOWRegel();
}

void TFWMO_VOT_VOW::Toewijzingwijzigen1Click() {
    if (!Writable() || !QVerzoekTw->Active() || QVerzoekTw->IsEmpty()) return;
    // Remembered because ReopenLines runs the query again and loses the position.
    const int line = QVerzoekTw->FieldByName(QStringLiteral("Ident")).AsInteger();
    if (!FEditVOT_VOW) FEditVOT_VOW = new TFEditVOT_VOW;
    const bool jeugd = rgJeugd->currentIndex() == 0;
    // Lines of a VOT remain new whatever is edited. In a VOW the edit can make a line differ from
    // its allocation or equal to it again, so the status is worked out anew from the reread row.
    if (Verzoek() == 0) {
        FEditVOT_VOW->EditVOT(*QVerzoekTw, ClientId, jeugd);
    } else {
        FEditVOT_VOW->EditVOW(*QVerzoekTw, ClientId, jeugd);
        ReopenLines(line);
        SetRegelStatus();
    }
    ReopenLines(line);
}

void TFWMO_VOT_VOW::Toewijzingverwijderen1Click() {
    if (!Writable() || !QVerzoekTw->Active() || QVerzoekTw->IsEmpty()) return;
    // Repeats the menu's condition, so the rule does not hang on the state of the menu item.
    if (QVerzoekTw->FieldByName(QStringLiteral("Status")).AsInteger() != 2) return;
    if (FMess->Message(QStringLiteral("Verwijder de geselecteerde toewijzing?"), 3, 1) != 6) return;
    DeleteLine(QVerzoekTw->FieldByName(QStringLiteral("Ident")).AsInteger());
    ReopenLines(0);
}

// Throws away all lines, added ones included, and copies the allocations in again. These are the
// rows loaded when the request was opened, so it returns to that situation without rereading them.
void TFWMO_VOT_VOW::Herstelwijzigingen1Click() {
    if (!Writable()) return;
    if (FMess->Message(QStringLiteral("Herstel de gewijzigdesituatie naar de huidigesituatie?"), 3, 1) != 6) return;
    FData->WriteQuery(QStringLiteral("delete from verzoektw where vz_Id = :I"), {{QStringLiteral("I"), Ident()}});
    if (Verzoek() == 1) CopyToewijzingen();
    // CopyToewijzingen can return before it rereads the lines; this makes the grid match the table
    // in that case too.
    ReopenLines(0);
}
