// TFrAanmelden: the registration page of a service dossier.
#include "indications/registration/fr_aanmelden.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_post.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/rich_edit.h"
#include "trajectories/select_opdrachtgever.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// Shows and stores the registration of one client for one product. Start opens the row in QProd
// and puts it in edit mode; bound controls write into it through DS, while LoadControls fills the
// radio buttons and check boxes and StoreRegistration writes them back. Stop stores first and
// closes the page only when that worked. The waiting list, the reporting process and the Status
// field depend on each other, and status moves are reported through ChangeStatus as the row is
// stored. BSaveClick turns the registration into a history remark and empties the fields, which
// the next store then saves.
const QString kFrAanmeldenCR = QStringLiteral("\r");

QString FrAanmeldenDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// A missing date comes in two forms, an invalid QDate and the database's NoDate value. Code that
// tests only one of them would print or calculate with the other.
bool IsEmptyDate(const QDate& d) { return !d.isValid() || d == db::NoDate(); }

// Gives back the widget with its own type, so naming it fits inside the assignment to the member.
template <class T>
T* FrAanmeldenNamed(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TFrAanmelden::TFrAanmelden(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrAanmelden1"));
    QProd = new db::Query(this);
    DS.SetDataSet(QProd);

    PAanmelden = FrAanmeldenNamed(new QWidget(this), "PAanmelden");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PAanmelden);
    auto* pl = new QVBoxLayout(PAanmelden);
    pl->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = FrAanmeldenNamed(new QScrollArea(PAanmelden), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    pl->addWidget(ScrollBox1);
    auto* body = new QWidget(ScrollBox1);
    ScrollBox1->setWidget(body);
    auto* grid = new QGridLayout(body);
    int row = 0;
    // Adds a label with a bound text box and moves the caller's row counter on. The counter and
    // the grid are parameters because the main grid and the reporting group each keep their own.
    // The box spans columns 1 and 2.
    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field, const char* label, QGridLayout* g, int& r) {
        e = FrAanmeldenNamed(new ui::DBEdit, name);
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        g->addWidget(new QLabel(QString::fromUtf8(label)), r, 0);
        g->addWidget(e, r++, 1, 1, 2);
    };
    // Works like edit above, but the date box takes only column 1. Column 2 stays free for
    // something beside it, such as the calculate buttons or the time box.
    auto date = [&](ui::DBDateEdit*& e, const char* name, const char* field, const char* label, QGridLayout* g, int& r) {
        e = FrAanmeldenNamed(new ui::DBDateEdit, name);
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        g->addWidget(new QLabel(QString::fromUtf8(label)), r, 0);
        g->addWidget(e, r++, 1);
    };

    date(eDatum, "eDatum", "amDatum", "Datum aanmelding:", grid, row);
    edit(eInstantie, "eInstantie", "amInstantie", "Instantie naam:", grid, row);
    edit(eContactPers, "eContactPers", "amContactPers", "Contact pers.:", grid, row);
    edit(eFunctie, "eFunctie", "amFunctie", "Functie:", grid, row);
    edit(eTel, "eTel", "amTel", "Tel.:", grid, row);
    edit(eEmail, "eEmail", "amEmail", "e-Mail:", grid, row);
    DBMemo = FrAanmeldenNamed(new ui::TMyDBRichEdit, "DBMemo");
    DBMemo->SetDataSource(&DS);
    DBMemo->SetDataField(QStringLiteral("amNote"));
    DBMemo->setMinimumHeight(90);
    // Mouse events of a scrolling text control arrive at its viewport, so the filter has to sit
    // there to see the double click.
    DBMemo->viewport()->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Reden van aanmelding:")), row, 0, Qt::AlignTop);
    grid->addWidget(DBMemo, row++, 1, 1, 2);

    PJeugd = FrAanmeldenNamed(new QWidget, "PJeugd");
    auto* jl = new QHBoxLayout(PJeugd);
    jl->setContentsMargins(0, 0, 0, 0);
    jl->addWidget(new QLabel(QStringLiteral("Jeugdhulp:")));
    rbJeugdNee = FrAanmeldenNamed(new QRadioButton(QStringLiteral("Nee")), "rbJeugdNee");
    rbJeugd = FrAanmeldenNamed(new QRadioButton(QStringLiteral("Ja, Jeugdhulpgegevens invullen !")), "rbJeugd");
    // The filter sees the mouse press before the radio button does, so eventFilter can let the
    // youth care dialog decide whether "Ja" gets checked.
    rbJeugd->installEventFilter(this);
    BJeugd = FrAanmeldenNamed(new QPushButton(QStringLiteral("Jeugdhulpgegevens")), "BJeugd");
    jl->addWidget(rbJeugdNee);
    jl->addWidget(rbJeugd);
    jl->addWidget(BJeugd);
    jl->addStretch();
    grid->addWidget(PJeugd, row++, 0, 1, 3);

    cbInPP = FrAanmeldenNamed(new QCheckBox(QStringLiteral("Opnemen in het ondersteuningsplan")), "cbInPP");
    grid->addWidget(cbInPP, row++, 0, 1, 3);
    cbWachtlijst = FrAanmeldenNamed(new QCheckBox(QStringLiteral("Wachtlijst")), "cbWachtlijst");
    grid->addWidget(cbWachtlijst, row++, 0, 1, 3);
    cbGeenMeldingproces = FrAanmeldenNamed(new QCheckBox(QStringLiteral("Meldingsproces niet aan de orde")), "cbGeenMeldingproces");
    grid->addWidget(cbGeenMeldingproces, row++, 0, 1, 3);

    gbMelding = FrAanmeldenNamed(new QGroupBox(QStringLiteral("Meldingsproces")), "gbMelding");
    auto* mg = new QGridLayout(gbMelding);
    int mr = 0;
    // Stores the Ident of the chosen opdrachtgever in Main_Opdr_Id and shows its Naam. The list
    // stays without data until OpenData connects DSOpdr.
    cbOpdr = FrAanmeldenNamed(new ui::DBLookupComboBox, "cbOpdr");
    cbOpdr->SetDataSource(&DS);
    cbOpdr->SetDataField(QStringLiteral("Main_Opdr_Id"));
    cbOpdr->SetListSource(&DSOpdr);
    cbOpdr->SetKeyField(QStringLiteral("Ident"));
    cbOpdr->SetListField(QStringLiteral("Naam"));
    BSelectOpdr1 = FrAanmeldenNamed(new QToolButton, "BSelectOpdr1");
    BSelectOpdr1->setText(QStringLiteral("..."));
    BClearOpdr1 = FrAanmeldenNamed(new QToolButton, "BClearOpdr1");
    BClearOpdr1->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    auto* opdr = new QHBoxLayout;
    opdr->addWidget(cbOpdr, 1);
    opdr->addWidget(BSelectOpdr1);
    opdr->addWidget(BClearOpdr1);
    mg->addWidget(new QLabel(QStringLiteral("Opdrachtgever:")), mr, 0);
    mg->addLayout(opdr, mr++, 1, 1, 2);
    date(eQirDate, "eQirDate", "QirDate", "Datum 1st contact gemeente:", mg, mr);
    SBCalcDate = FrAanmeldenNamed(new QToolButton, "SBCalcDate");
    SBCalcDate->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SBCalcDate->setToolTip(QStringLiteral("Bereken deze datums op basis van het eerste contact met de gemeente"));
    BInfo = FrAanmeldenNamed(new QToolButton, "BInfo");
    BInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    auto* calc = new QHBoxLayout;
    calc->addWidget(SBCalcDate);
    calc->addWidget(BInfo);
    calc->addStretch();
    // The date call has already moved mr on, so mr - 1 is the row of eQirDate. The opdrachtgever
    // takes row 0 and eQirDate row 1; mr is then 2, and the buttons land in row 1, column 2. The
    // time box further down is placed beside eWMODate in the same way.
    mg->addLayout(calc, mr - 1, 2);
    edit(eAanmeldCP, "eAanmeldCP", "AanmeldCP", "Naam contactpersoon:", mg, mr);
    edit(eWijzeMelding, "eWijzeMelding", "WijzeMelding", "Wijze van melding (Tel, eMail, Balie):", mg, mr);
    date(eWMODate, "eWMODate", "WMODate", "Datum gesprek WMO consulent:", mg, mr);
    eWMOTijd = FrAanmeldenNamed(new ui::DBEdit, "eWMOTijd");
    eWMOTijd->SetDataSource(&DS);
    eWMOTijd->SetDataField(QStringLiteral("WMOTijd"));
    auto* tijd = new QHBoxLayout;
    tijd->addWidget(new QLabel(QStringLiteral("Tijd:")));
    tijd->addWidget(eWMOTijd);
    mg->addLayout(tijd, mr - 1, 2);
    edit(eWMOPlaats, "eWMOPlaats", "WMOPlaats", "Plaats gesprek WMO consulent:", mg, mr);
    edit(eWMOConsulent, "eWMOConsulent", "WMOConsulent", "Naam WMO consulent:", mg, mr);
    date(eEndDateOnderz, "eEndDateOnderz", "EndDateOnderz", "Datum einde onderzoeksperiode:", mg, mr);
    date(eBeginDateInd, "eBeginDateInd", "BeginDateInd", "Ingangsdatum indicatie:", mg, mr);
    grid->addWidget(gbMelding, row++, 0, 1, 3);

    PToezegging = FrAanmeldenNamed(new QWidget, "PToezegging");
    auto* tl = new QHBoxLayout(PToezegging);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(new QLabel(QStringLiteral("Toezegging indicatie:")));
    BToezegging = FrAanmeldenNamed(new QPushButton(QStringLiteral("Toezegging")), "BToezegging");
    tl->addWidget(BToezegging);
    tl->addStretch();
    grid->addWidget(PToezegging, row++, 0, 1, 3);

    BSave = FrAanmeldenNamed(new QPushButton(QStringLiteral("Opslaan / leegmaken")), "BSave");
    BHelp = FrAanmeldenNamed(new QToolButton, "BHelp");
    BHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    auto* sl = new QHBoxLayout;
    sl->addWidget(BSave);
    sl->addWidget(new QLabel(QStringLiteral("(Aanmeldgegevens in historie opslaan en leeg maken)")));
    sl->addStretch();
    sl->addWidget(BHelp);
    grid->addLayout(sl, row++, 0, 1, 3);
    // The empty row after the last one takes the spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // The check boxes use clicked and not toggled, so setChecked calls in the code don't run these
    // handlers. Only an action of the user does.
    connect(cbWachtlijst, &QCheckBox::clicked, this, [this] { cbWachtlijstClick(); });
    connect(cbGeenMeldingproces, &QCheckBox::clicked, this, [this] { cbGeenMeldingprocesClick(); });
    connect(cbInPP, &QCheckBox::clicked, this, [this] { cbGeenMeldingprocesClick(); });
    connect(SBCalcDate, &QToolButton::clicked, this, [this] { SBCalcDateClick(); });
    connect(BInfo, &QToolButton::clicked, this, [this] { BInfoClick(); });
    connect(BHelp, &QToolButton::clicked, this, [this] { BHelpClick(); });
    connect(BSelectOpdr1, &QToolButton::clicked, this, [this] { BSelectOpdr1Click(); });
    connect(BClearOpdr1, &QToolButton::clicked, this, [this] { BClearOpdr1Click(); });
    connect(BJeugd, &QPushButton::clicked, this, [this] { BJeugdClick(); });
    connect(BToezegging, &QPushButton::clicked, this, [this] { BToezeggingClick(); });
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
}

// Both sources let go of their datasets before the rest of the frame is taken down. DSOpdr points
// at a query of FData, which lives apart from this frame.
TFrAanmelden::~TFrAanmelden() {
    DS.SetDataSet(nullptr);
    DSOpdr.SetDataSet(nullptr);
}

// The page stays hidden until Start has data for it. Without a user, or without the right
// Recht::Aanmelden, the waiting list box still shows the state but can't be changed.
void TFrAanmelden::Init() {
    ui::Frame::Init();
    PAanmelden->hide();
    cbWachtlijst->setEnabled(FUser && FUser->IsBevoegd(Recht::Aanmelden));
}

// True only while the row is open for changes. The handlers that write fields directly test this
// first, since a page without a row can still be visible.
bool TFrAanmelden::Editing() const {
    return QProd->Active() &&
           (QProd->State() == db::DatasetState::Edit || QProd->State() == db::DatasetState::Insert);
}

// ClientId and Product have to be set before OpenData, which picks the row by them, and
// LoadControls needs that row. Remarks left from an earlier dossier are dropped, so they can't end
// up in the history of this client.
void TFrAanmelden::Start(int ClientId_, int Product_) {
    ClientId = ClientId_;
    Product = Product_;
    clearedRemarks_.clear();
    ui::Frame::Start();
    OpenData();
    LoadControls();
    // Product 2 works without the reporting process and without the youth care choice, so both
    // parts are hidden.
    const bool job = Product == 2;
    if (job) {
        gbMelding->hide();
        cbGeenMeldingproces->hide();
    }
    // The dialogs come with the indications tab; without them their buttons stay hidden.
    PJeugd->setVisible(!job);
    BJeugd->setVisible(static_cast<bool>(EditJeugdhulp));
    PToezegging->setVisible(Product == 0 && static_cast<bool>(EditToezegging));
    cbInPP->setVisible(Product == 0 || Product == 1 || Product == 6);
    PAanmelden->show();
    eDatum->setFocus();
}

// False means the row could not be stored; the page then stays open with its data, and the caller
// should not move on. A page that was not started has nothing to store and returns true.
bool TFrAanmelden::Stop() {
    if (!Started()) return true;
    if (!StoreRegistration()) return false;
    PAanmelden->hide();
    CloseData();
    ui::Frame::Stop();
    return true;
}

// Without FData, or when no row is found, QProd is not put in edit mode. LoadControls then shows
// default values and StoreRegistration has nothing to do.
void TFrAanmelden::OpenData() {
    if (!FData) return;
    QProd->SetConnection(&FData->DBConnection);
    // The row goes into edit mode at once, so the handlers that require Editing work from the
    // start.
    if (TFCvsComProc::SetClientToProdQ(*QProd, Product, ClientId) && !QProd->IsEmpty()) QProd->Edit();
    TFData::ReFresh(*FData->QOpdr);
    DSOpdr.SetDataSet(FData->QOpdr);
}

// The check box disappears while the client is on the waiting list, and the group disappears when
// the process does not apply. With product 0 and the waiting list ticked, both are hidden, because
// the waiting list also ticks cbGeenMeldingproces. With both boxes clear, both parts show.
void TFrAanmelden::ShowMelding() {
    cbGeenMeldingproces->setVisible(Product != 2 && !cbWachtlijst->isChecked());
    gbMelding->setVisible(Product != 2 && !cbGeenMeldingproces->isChecked());
}

void TFrAanmelden::LoadControls() {
    // While this is set, the click handlers of the waiting list and the reporting process return
    // at once, so filling the controls can't set off their mutual changes.
    Starting = true;
    const bool row = QProd->Active() && !QProd->IsEmpty();
    auto intOf = [&](const char* f) { return row ? QProd->FieldByName(QLatin1String(f)).AsInteger() : 0; };
    // Kept as the date at opening; CloseData compares it with the final one to see whether the
    // tasks need an update.
    AanmeldDate = row ? QProd->FieldByName(QStringLiteral("amDatum")).AsDate() : db::NoDate();
    (intOf("amJeugd") != 0 ? rbJeugd : rbJeugdNee)->setChecked(true);
    cbInPP->setChecked(intOf("amInPP") != 0);
    cbGeenMeldingproces->setChecked(intOf("GeenMeldingProces") != 0);
    // Only products 0 and 6 know a waiting list, and Status 5 stands for it. For the others the
    // box is cleared as well as hidden, because StoreRegistration reads it whatever the product.
    if (Product == 0 || Product == 6) {
        cbWachtlijst->show();
        cbWachtlijst->setChecked(intOf("Status") == 5);
        // The tick is only on screen here. While the client stays on the waiting list,
        // StoreRegistration leaves GeenMeldingProces as it was stored.
        if (cbWachtlijst->isChecked()) cbGeenMeldingproces->setChecked(true);
    } else {
        cbWachtlijst->hide();
        cbWachtlijst->setChecked(false);
    }
    ShowMelding();
    Starting = false;
}

// Being on the waiting list means the reporting process does not apply, so that box is ticked too.
// Taking the client off again does not untick it. Nothing reaches the row before
// StoreRegistration.
void TFrAanmelden::cbWachtlijstClick() {
    if (Starting) return;
    if (cbWachtlijst->isChecked()) cbGeenMeldingproces->setChecked(true);
    ShowMelding();
}

// The reverse of the rule in cbWachtlijstClick: once the reporting process applies again, the
// client can't remain on the waiting list.
void TFrAanmelden::cbGeenMeldingprocesClick() {
    if (Starting) return;
    if (!cbGeenMeldingproces->isChecked()) cbWachtlijst->setChecked(false);
    ShowMelding();
}

void TFrAanmelden::SBCalcDateClick() {
    if (!Editing()) return;
    // A date still being typed has to be taken over first, or the calculation would use the
    // previous one.
    eQirDate->CommitEdit();
    const QDate first = eQirDate->Date();
    if (!first.isValid()) return;
    // The investigation period ends 42 days after the first contact and the indication starts 14
    // days after that. A first contact on 1 March gives 12 April and 26 April. Both fields are
    // overwritten, also when they were filled in by hand.
    const QDate end = first.addDays(42);
    QProd->FieldByName(QStringLiteral("EndDateOnderz")).SetAsDate(end);
    QProd->FieldByName(QStringLiteral("BeginDateInd")).SetAsDate(end.addDays(14));
}

void TFrAanmelden::BInfoClick() {
    FMess->Message(QStringLiteral("Deze gegevens kan je handmatig invullen of via de knop door zelt laten berekenen "
                                  "relatief t.o.v. de datum 1ste contact."),
                   2);
}

void TFrAanmelden::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Aanmelden"));
}

void TFrAanmelden::BSelectOpdr1Click() {
    if (!Editing()) return;
    // The window is created at first use and kept in the global for later calls.
    if (!FSelectOpdrachtgever) FSelectOpdrachtgever = new TFSelectOpdrachtgever;
    const int id = FSelectOpdrachtgever->Select();
    // An id of 0 or less means nothing was chosen, and the present opdrachtgever stays.
    if (id > 0) QProd->FieldByName(QStringLiteral("Main_Opdr_Id")).SetAsInteger(id);
}

void TFrAanmelden::BClearOpdr1Click() {
    // The value 0 stands for no opdrachtgever; RegistrationRemark names one only for an id above
    // 0.
    if (Editing()) QProd->FieldByName(QStringLiteral("Main_Opdr_Id")).SetAsInteger(0);
}

// The dialog decides: "Ja" is checked only when EditJeugdhulp returns true, otherwise the choice
// becomes "Nee". Outside edit mode nothing happens and the choice stays as it was.
void TFrAanmelden::rbJeugdMouseDown() {
    if (rbJeugd->isChecked() || !EditJeugdhulp || !Editing()) return;
    (EditJeugdhulp(*QProd) ? rbJeugd : rbJeugdNee)->setChecked(true);
}

void TFrAanmelden::BJeugdClick() {
    if (!EditJeugdhulp || !QProd->Active() || QProd->IsEmpty()) return;
    // Pending changes are posted and a new edit is opened, so the dialog starts from a stored row.
    // The dialog's result is not used here, and the radio buttons stay as they are.
    if (Editing()) QProd->Post();
    QProd->Edit();
    EditJeugdhulp(*QProd);
}

void TFrAanmelden::BToezeggingClick() {
    if (!EditToezegging || !Editing()) return;
    EditToezegging(*QProd, QDate::currentDate(), QProd->FieldByName(QStringLiteral("WMOConsulent")).AsString());
}

// Opens the reason for registration in the separate memo editor. It works on the same field
// through DS, and a read-only memo or a missing row gives no editor.
void TFrAanmelden::DBMemoDblClick() {
    if (DBMemo->isReadOnly() || !QProd->Active() || QProd->IsEmpty()) return;
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->EditDSField(&DS, QStringLiteral("amNote"), QStringLiteral("Reden van aanmelding"));
}

bool TFrAanmelden::eventFilter(QObject* watched, QEvent* event) {
    // The memo's filter sees events while the constructor still builds the rest of the frame.
    if (!DBMemo || !rbJeugd) return ui::Frame::eventFilter(watched, event);
    // Returning true swallows the press, so the radio button does not check itself before the
    // dialog has answered. Without a dialog, or when "Ja" is already checked, the press goes on to
    // the button as usual.
    if (watched == rbJeugd && event->type() == QEvent::MouseButtonPress && EditJeugdhulp && !rbJeugd->isChecked()) {
        rbJeugdMouseDown();
        return true;
    }
    if (watched == DBMemo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        DBMemoDblClick();
        return true;
    }
    return ui::Frame::eventFilter(watched, event);
}

// Records one status move twice: as a message through FNotes and as an item in the client history.
// NoteEnd and HistEnd complete the two sentences, so NoteEnd has to begin with a space. The helper
// windows are created when first needed, and both records carry today's date at midnight.
void TFrAanmelden::ChangeStatus(int NoteCat, const QString& NoteEnd, const QString& HistEnd) {
    if (!FNotes) {
        FNotes = new TFNotes;
        FNotes->Init();
    }
    if (!FEditHist) FEditHist = new TFEditHist;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString product = TFCvsComProc::ProductToStr(Product);
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    FNotes->InsertMelding(TFCvsComProc::ProdToNG(Product), 0, NoteCat, ClientId, 0, today,
                          QStringLiteral("Status wijziging: De ") + product + QStringLiteral("-client status van ") +
                              FCvsComProc->GetClientName(ClientId) + NoteEnd);
    FEditHist->InsertItem(ClientId, HisClient, today, QStringLiteral("De ") + product + QStringLiteral("-status is ") + HistEnd,
                          TFEditHist::CatHandmatig, QString());
}

// Takes the unbound controls over into the row, works out the new Status, then posts the row with
// its history and messages. Without a row it returns true, so that Stop can close the page; false
// means the post was refused.
bool TFrAanmelden::StoreRegistration() {
    if (!QProd->Active() || QProd->IsEmpty()) return true;
    // What is still being typed belongs to the row before it is stored.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(w)) pending->CommitEdit();
    if (!Editing()) QProd->Edit();
    auto field = [this](const char* name) -> db::Field& { return QProd->FieldByName(QLatin1String(name)); };
    field("amJeugd").SetAsInteger(rbJeugd->isChecked() ? 1 : 0);
    field("amInPP").SetAsInteger(cbInPP->isChecked() ? 1 : 0);
    const bool ozl = Product == 0;
    // The status moves are told once the row holds them; a refused save moves it back, so the
    // next try tells them again.
    const int statusBefore = field("Status").AsInteger();
    std::vector<std::function<void()>> notices;
    // The texts are captured by value, because the temporaries passed in are gone by the time the
    // notices run.
    auto notice = [&](int cat, const QString& noteEnd, const QString& histEnd) {
        notices.push_back([this, cat, noteEnd, histEnd] { ChangeStatus(cat, noteEnd, histEnd); });
    };
    if (cbWachtlijst->isChecked()) {
        // A notice is made only when Status really changes, so storing the same waiting list
        // client again does not repeat it.
        if (field("Status").AsInteger() != 5)
            notice(ozl ? 46 : 58, QStringLiteral(" is op \"Wachtlijst\" gezet."), QStringLiteral("op \"Wachtlijst\" gezet."));
        field("Status").SetAsInteger(5);
    } else {
        // Leaving the waiting list first returns the client to Status 0, and the step below may
        // move it on at once. After unticking only the waiting list for product 0, the reporting
        // box is still ticked: Status goes from 5 to 0 to 1, and both notices, 64 and 65, are made
        // in that order.
        if (field("Status").AsInteger() == 5) {
            notice(ozl ? 64 : 110, QStringLiteral(" is op \"Intake\" gezet."), QStringLiteral("op \"Intake\" gezet."));
            field("Status").SetAsInteger(0);
        }
        // In the job-coaching dossier the check box is hidden: the stored choice still counts.
        const bool geenMelding = Product == 2 ? field("GeenMeldingProces").AsInteger() == 1 : cbGeenMeldingproces->isChecked();
        if (geenMelding) {
            // Only Status 0 moves on to 1. A client who is already further along, say at Status 3,
            // keeps that status and gets no notice.
            if (field("Status").AsInteger() == 0) {
                field("Status").SetAsInteger(1);
                notice(ozl ? 65 : 112,
                       QStringLiteral(" is van \"Intake\" naar \"In Aanvraag\" gezet omdat het Meldingsproces niet "
                                      "aan de orde is."),
                       QStringLiteral("op \"In Aanvraag\" gezet."));
            }
            field("GeenMeldingProces").SetAsInteger(1);
        } else {
            // Ticking the reporting process back on does not undo the status: a client at 1 stays
            // at 1.
            field("GeenMeldingProces").SetAsInteger(0);
        }
    }
    // The start of the indication follows the investigation period only when none was entered.
    const QDate end = field("EndDateOnderz").AsDate();
    // With an end date of 12 April and no start date, the start becomes 26 April, the same 14 days
    // that SBCalcDateClick uses. A start date already entered is left alone.
    if (IsEmptyDate(field("BeginDateInd").AsDate()) && !IsEmptyDate(end)) field("BeginDateInd").SetAsDate(end.addDays(14));

    QString refusal;
    const bool stored = editdlg::PostWithRecords(*QProd, "TFrAanmelden.StoreRegistration", [&] {
        // Remarks that BSaveClick collected go into the history here, before the status notices.
        // Emptying the registration more than once before storing gives one history item for each
        // time.
        if (!clearedRemarks_.isEmpty()) {
            if (!FEditHist) FEditHist = new TFEditHist;
            for (const QString& remark : std::as_const(clearedRemarks_))
                FEditHist->InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)),
                                      QStringLiteral("Aanvraaggegevens opgeslagen en gewist"), Product, remark);
        }
        for (const auto& n : notices) n();
    }, &refusal);
    if (!stored) {
        if (QProd->InEditMode()) field("Status").SetAsInteger(statusBefore);
        FMess->Message(QStringLiteral("De aanmeldgegevens konden niet worden opgeslagen.") + u' ' + refusal, 1);
        return false;
    }
    // Emptied only after a successful store; after a refusal the remarks wait for the next
    // attempt.
    clearedRemarks_.clear();
    return true;
}

void TFrAanmelden::CloseData() {
    // StoreRegistration stored the row; what is left in edit has nothing to store.
    if (Editing()) QProd->Cancel();
    // The registration date is read after the cancel above and before the query closes, so it is
    // the stored one. If it differs from the date at opening, the tasks are updated. Clearing a
    // registration dated 1 March counts as such a change; without a row the dates are taken as
    // equal.
    const bool row = QProd->Active() && !QProd->IsEmpty();
    const QDate shown = row ? QProd->FieldByName(QStringLiteral("amDatum")).AsDate() : AanmeldDate;
    if (row && shown != AanmeldDate && UpdateTasks) UpdateTasks(ClientId, Product);
    QProd->Close();
    DSOpdr.SetDataSet(nullptr);
}

// Builds the history text from the row, so pending input must be committed before the call and the
// fields may be cleared only after it. The waiting list state and the name of the opdrachtgever
// come from the controls instead.
QString TFrAanmelden::RegistrationRemark() const {
    auto text = [this](const char* f) { return QProd->FieldByName(QLatin1String(f)).AsString(); };
    auto date = [this](const char* f) { return QProd->FieldByName(QLatin1String(f)).AsDate(); };
    QStringList lines;
    lines << QStringLiteral("Aanmelddatum: ") + FrAanmeldenDmy(date("amDatum")) + QLatin1Char('.');
    const std::pair<const char*, const char*> parts[] = {{"Instantie: ", "amInstantie"},
                                                         {"Contactpersoon: ", "amContactPers"},
                                                         {"Functie: ", "amFunctie"},
                                                         {"Telefoon: ", "amTel"},
                                                         {"e-Mail: ", "amEmail"}};
    // Empty values get no line, so the remark holds only what was filled in.
    for (const auto& [label, f] : parts)
        if (!text(f).isEmpty()) lines << QLatin1String(label) + text(f) + QLatin1Char('.');
    lines << QStringLiteral("Reden van aanmelden: ") << text("amNote");
    if (cbWachtlijst->isChecked()) lines << QStringLiteral("Status: Wachtlijst");
    lines << QString();
    if (QProd->FieldByName(QStringLiteral("GeenMeldingProces")).AsInteger() == 1) {
        lines << QStringLiteral("Meldingproces: Meldingproces is niet aan de orde.");
    } else {
        lines << QStringLiteral("Meldingproces");
        if (QProd->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger() > 0)
            lines << QStringLiteral("Opdrachtgever: ") + cbOpdr->DisplayText();
        if (!IsEmptyDate(date("QirDate"))) lines << QStringLiteral("Datum eeste contact: ") + FrAanmeldenDmy(date("QirDate"));
        if (!text("AanmeldCP").isEmpty()) lines << QStringLiteral("Naam contactpersoon: ") + text("AanmeldCP");
        if (!text("WijzeMelding").isEmpty()) lines << QStringLiteral("Wijze van melding: ") + text("WijzeMelding");
        // The time is printed only together with a date, since the time field alone can't show
        // whether an appointment was made.
        if (!IsEmptyDate(date("WMODate")))
            lines << QStringLiteral("Datum gesprek WMO-consulent: ") + FrAanmeldenDmy(date("WMODate")) + QStringLiteral(", Tijd: ") +
                         QProd->FieldByName(QStringLiteral("WMOTijd")).AsTime().toString(QStringLiteral("hh:mm"));
        if (!text("WMOPlaats").isEmpty()) lines << QStringLiteral("Plaats gesprek WMO-consulent: ") + text("WMOPlaats");
        if (!text("WMOConsulent").isEmpty()) lines << QStringLiteral("Naam WMO-consulent: ") + text("WMOConsulent");
    }
    return lines.join(kFrAanmeldenCR);
}

// Empties the registration for a new one after asking. The row is not posted here: it stays in
// edit mode, and its remark waits in clearedRemarks_ until StoreRegistration saves them.
void TFrAanmelden::BSaveClick() {
    if (!QProd->Active() || QProd->IsEmpty()) return;
    // Any answer other than 6 leaves the registration untouched.
    if (FMess->Message(QStringLiteral("De aanmeldgegevens verwijderen en in de cliënt-historie opslaan, om een nieuwe "
                                      "aanmelding aan te maken?"),
                       3, 1) != 6)
        return;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(w)) pending->CommitEdit();
    if (!Editing()) QProd->Edit();
    // The remark has to be made before anything below is cleared, including the waiting list box,
    // because it reads them.
    const QString remark = RegistrationRemark();
    auto field = [this](const char* name) -> db::Field& { return QProd->FieldByName(QLatin1String(name)); };
    field("amJeugd").SetAsInteger(rbJeugd->isChecked() ? 1 : 0);
    cbWachtlijst->setChecked(false);
    cbGeenMeldingproces->setVisible(Product != 2);
    gbMelding->setVisible(Product != 2 && !cbGeenMeldingproces->isChecked());
    // The remark goes in as written when the cleared row is stored (the statement binds it).
    clearedRemarks_ << remark;
    for (const char* f : {"amInstantie", "amContactPers", "amFunctie", "amTel", "amEmail", "amNote", "AanmeldCP",
                          "WijzeMelding", "WMOPlaats", "WMOConsulent"})
        field(f).SetAsString(QString());
    // The dates get the NoDate value, which IsEmptyDate recognises, so later remarks and
    // calculations skip them.
    for (const char* f : {"amDatum", "QirDate", "WMODate"}) field(f).SetAsDate(db::NoDate());
    field("WMOTijd").SetAsTime(QTime(0, 0));
    field("GeenMeldingProces").SetAsInteger(1);
    // The same two products that have a waiting list also carry these extra fields. For other
    // products they are not touched.
    if (Product == 0 || Product == 6) {
        for (const char* f : {"amCrisis", "amVerwijzer", "amHulpvorm", "iaOpdr_Id"}) field(f).SetAsInteger(0);
        field("iaBudgetUren").SetAsFloat(0);
        field("iaNaam").SetAsString(QString());
        field("iaProdCode").SetAsString(QString());
        field("iaBeginDate").SetAsDate(db::NoDate());
        field("iaEndDate").SetAsDate(db::NoDate());
    }
    cbWachtlijst->setChecked(false);
}
