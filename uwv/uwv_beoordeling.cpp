// TFEditUWVJob_Beoordeling: the employee's and the employer's assessment of a jobcoach.
#include "uwv/uwv_beoordeling.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/format.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/spell_check.h"
#include "trajectories/select_werkgever.h"
#include "hours/uwv_kind.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// Shows and stores the employee's and the employer's questionnaire about a jobcoach, two tabs over
// the same uwvjob_beoordeling row. Edit makes sure the row exists, starts the first frame and runs
// the dialog; a tab switch stops the frame being left before it starts the other. Each frame has
// its own query: dates, texts and plain edits are bound to it through DSB, while choices and
// grades sit in maps keyed by column name, loaded in Start and written back in Stop. Without Stop
// those answers are lost.
TFEditUWVJob_Beoordeling* FEditUWVJob_Beoordeling = nullptr;

// Made on the first call and reused after that, so the chosen tab and the fields survive from one
// Edit to the next and Edit has to reset them.
TFEditUWVJob_Beoordeling& EditUWVJob_Beoordeling() {
    if (!FEditUWVJob_Beoordeling) FEditUWVJob_Beoordeling = new TFEditUWVJob_Beoordeling;
    return *FEditUWVJob_Beoordeling;
}

namespace {

const QString kHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");
const QString kToelichting = QStringLiteral("Toelichting:");

QString UwvBeoordelingS(const char* s) { return QString::fromUtf8(s); }

bool UwvBeoordelingHasRow(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

}  // namespace

// --- the shared frame ---------------------------------------------------------------------------

const QStringList& TFrUWVJob_Boordeling::ThreeScale() {
    // The position in this list is what goes into the database, and the report counts by it: 1 is
    // "Niet helemaal" here and lands in the counters ending in _Bijna. Reordering the answers
    // changes the meaning of rows already stored.
    static const QStringList l{UwvBeoordelingS("Nee"), UwvBeoordelingS("Niet helemaal"), UwvBeoordelingS("Ja")};
    return l;
}
const QStringList& TFrUWVJob_Boordeling::FourScale() {
    static const QStringList l{UwvBeoordelingS("Onvoldoende"), UwvBeoordelingS("Matig"), UwvBeoordelingS("Voldoende"), UwvBeoordelingS("Goed")};
    return l;
}
const QStringList& TFrUWVJob_Boordeling::NoYes() {
    static const QStringList l{UwvBeoordelingS("Nee"), UwvBeoordelingS("Ja")};
    return l;
}

// DSB is linked to the query before any question is added, so the controls made by a derived
// constructor can bind at once, though the query gets its connection only in Start. The questions
// are stacked in body_, the layout of the widget inside the scroll area.
TFrUWVJob_Boordeling::TFrUWVJob_Boordeling(QWidget* parent) : QWidget(parent) {
    QB = new db::Query(this);
    DSB.SetDataSet(QB);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox->setWidgetResizable(true);
    auto* inner = new QWidget(ScrollBox);
    body_ = new QVBoxLayout(inner);
    ScrollBox->setWidget(inner);
    ScrollBox->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
}

// The query is a child widget's object and is deleted by the QWidget destructor, after the member
// DSB is gone; the link is cut here while both still exist.
TFrUWVJob_Boordeling::~TFrUWVJob_Boordeling() { DSB.SetDataSet(nullptr); }

// Returns the row so that the employer's questionnaire can add its own controls to it. EndDate
// matters beyond this screen: the report selects assessments by it.
QWidget* TFrUWVJob_Boordeling::Period() {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    l->addWidget(new QLabel(UwvBeoordelingS("Beoordelingsperiode:"), row));
    l->addWidget(new QLabel(UwvBeoordelingS("Van:"), row));
    EBeginDate = new ui::DBDateEdit(row);
    EBeginDate->setObjectName(QStringLiteral("EBeginDate"));
    EBeginDate->SetDataSource(&DSB);
    EBeginDate->SetDataField(QStringLiteral("BeginDate"));
    l->addWidget(EBeginDate);
    l->addWidget(new QLabel(UwvBeoordelingS("t/m"), row));
    EEndDate = new ui::DBDateEdit(row);
    EEndDate->setObjectName(QStringLiteral("EEndDate"));
    EEndDate->SetDataSource(&DSB);
    EEndDate->SetDataField(QStringLiteral("EndDate"));
    l->addWidget(EEndDate);
    l->addStretch();
    body_->addWidget(row);
    return row;
}

void TFrUWVJob_Boordeling::AddHeading(const QString& Text) {
    auto* label = new QLabel(Text, body_->parentWidget());
    label->setWordWrap(true);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    body_->addSpacing(6);
    body_->addWidget(label);
}

// The column name is the key in choices_, and Start and Stop use that key as the field name, so it
// has to be a column of uwvjob_beoordeling. The box is not bound to DSB: its position reaches the
// row only through Stop.
QComboBox* TFrUWVJob_Boordeling::AddChoice(const QString& Column, const QString& Question, const QStringList& Answers) {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(Question, row);
    label->setWordWrap(true);
    auto* box = new QComboBox(row);
    box->setObjectName(QStringLiteral("rg") + Column);
    box->addItems(Answers);
    // Adding items to an empty QComboBox selects the first one; without this reset an untouched
    // question would look answered.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(150);
    l->addWidget(label, 1);
    l->addWidget(box);
    body_->addWidget(row);
    choices_.insert(Column, box);
    return box;
}

// Kept in grades_ and copied like the choices. The range starts at 0, so the 0 that Start shows
// for a missing grade fits in it. The arrows move by half points, but any tenth can be typed.
QDoubleSpinBox* TFrUWVJob_Boordeling::AddGrade(const QString& Column, const QString& Question) {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(Question, row);
    label->setWordWrap(true);
    auto* box = new QDoubleSpinBox(row);
    box->setObjectName(QStringLiteral("e") + Column);
    box->setLocale(ui::DutchLocale());
    box->setDecimals(1);
    box->setRange(0, 10);
    box->setSingleStep(0.5);
    l->addWidget(label, 1);
    l->addWidget(box);
    body_->addWidget(row);
    grades_.insert(Column, box);
    return box;
}

// Bound to DSB, so Start and Stop need not copy the text; memos_ lets eventFilter find the memo
// again by its column.
ui::DBMemo* TFrUWVJob_Boordeling::AddExplanation(const QString& Column) {
    body_->addWidget(new QLabel(kToelichting, body_->parentWidget()));
    auto* memo = new ui::DBMemo(body_->parentWidget());
    memo->setObjectName(QStringLiteral("m") + Column);
    memo->SetDataSource(&DSB);
    memo->SetDataField(Column);
    memo->setToolTip(kHint);
    new ui::SpellHighlighter(memo->document());
    memo->setMinimumHeight(50);
    memo->setMaximumHeight(80);
    // Mouse events of a text edit arrive at its viewport, so both the filter and the column name
    // that eventFilter reads back are put there.
    memo->viewport()->installEventFilter(this);
    memo->viewport()->setProperty("column", Column);
    body_->addWidget(memo);
    memos_.insert(Column, memo);
    return memo;
}

ui::DBEdit* TFrUWVJob_Boordeling::AddEdit(const QString& Column, const QString& Question) {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    l->addWidget(new QLabel(Question, row), 1);
    auto* edit = new ui::DBEdit(row);
    edit->setObjectName(QStringLiteral("e") + Column);
    edit->SetDataSource(&DSB);
    edit->SetDataField(Column);
    edit->setMaximumWidth(80);
    l->addWidget(edit);
    body_->addWidget(row);
    return edit;
}

// Has to be the last block: the stretch after it takes the spare height, and a question added
// later would end up below that gap. The report leaves out a questionnaire without this date.
ui::DBDateEdit* TFrUWVJob_Boordeling::AddSignDate(const QString& Column) {
    auto* row = new QWidget(body_->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 8, 0, 2);
    l->addWidget(new QLabel(UwvBeoordelingS("Datum van ondertekening"), row));
    auto* edit = new ui::DBDateEdit(row);
    edit->setObjectName(QStringLiteral("E") + Column);
    edit->SetDataSource(&DSB);
    edit->SetDataField(Column);
    l->addWidget(edit);
    l->addStretch();
    body_->addWidget(row);
    body_->addStretch();
    return edit;
}

// Reloads everything shown from the database and leaves the row in edit mode for the bound
// controls. Without a row the choices become empty and the grades 0, and started_ stays false so
// that Stop writes nothing.
bool TFrUWVJob_Boordeling::Start(int IndId_) {
    IndId = IndId_;
    started_ = false;
    ScrollBox->verticalScrollBar()->setValue(0);
    if (!FData) return false;
    QB->SetConnection(&FData->DBConnection);
    // Should a trajectory have more than one row, the lowest Ident is taken each time, so loading
    // and saving keep to the same one.
    FData->SetSQL(*QB, QStringLiteral("select * from uwvjob_beoordeling where Ind_Id = :I order by Ident limit 1"),
                  {{QStringLiteral("I"), IndId}});
    const bool row = UwvBeoordelingHasRow(QB);
    if (row) QB->Edit();
    for (auto it = choices_.begin(); it != choices_.end(); ++it) {
        const db::Field* f = row ? QB->FindField(it.key()) : nullptr;
        // A null or out-of-range value becomes -1. With three answers, 2 selects "Ja" while 3
        // matches nothing and shows an empty box.
        const int v = f && !f->IsNull() ? f->AsInteger() : -1;
        it.value()->setCurrentIndex(v >= 0 && v < it.value()->count() ? v : -1);
    }
    for (auto it = grades_.begin(); it != grades_.end(); ++it) {
        // A missing grade is shown as 0, and Stop stores that 0. The spin box also pulls a stored
        // value into 0 to 10 and rounds it to one decimal.
        const db::Field* f = row ? QB->FindField(it.key()) : nullptr;
        it.value()->setValue(f && !f->IsNull() ? f->AsFloat() : 0);
    }
    started_ = row;
    return row;
}

// Accept saves only when Start found a row, and closes the query also after a failed save. An
// exception from the save is logged and told here and not passed on, so the tab switch or the
// closing of the dialog carries on.
void TFrUWVJob_Boordeling::Stop(bool Accept) {
    if (!Accept) {
        if (QB->Active() && QB->InEditMode()) QB->Cancel();
        started_ = false;
        return;
    }
    if (started_ && UwvBeoordelingHasRow(QB)) {
        try {
            // Bound controls may hold typed input that is not in the row yet; it is committed
            // before the post, or the last edit would be missing. Labels and other children are no
            // PendingEdit and are passed over.
            for (QWidget* w : findChildren<QWidget*>())
                if (auto* p = dynamic_cast<ui::PendingEdit*>(w)) p->CommitEdit();
            if (!QB->InEditMode()) QB->Edit();
            // An empty box writes its -1 as it is, which the report counts under no answer.
            for (auto it = choices_.begin(); it != choices_.end(); ++it)
                QB->FieldByName(it.key()).SetAsInteger(it.value()->currentIndex());
            for (auto it = grades_.begin(); it != grades_.end(); ++it)
                QB->FieldByName(it.key()).SetAsFloat(it.value()->value());
            QB->Post();
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVJob_Boordeling.Stop", e);
            // Cancel drops the whole edit, so the row keeps what was last posted and not a part of
            // the new answers.
            if (QB->InEditMode()) QB->Cancel();
            FMess->Message(editdlg::NotSavedText(e), 1);
        }
    }
    started_ = false;
    QB->Close();
}

bool TFrUWVJob_Boordeling::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == ScrollBox->viewport()) {
        auto* w = static_cast<QWheelEvent*>(event);
        if (TFCvsComProc::VertScrollBox(ScrollBox, w->globalPosition().toPoint(), w->angleDelta().y())) return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The scroll area's viewport has no column property, so a double click there finds no memo
        // and is handled as usual.
        const QString column = watched->property("column").toString();
        ui::DBMemo* memo = column.isEmpty() ? nullptr : memos_.value(column);
        if (memo && !memo->isReadOnly() && UwvBeoordelingHasRow(QB)) {
            // Typed text goes into the row first, because the editor is handed the data source and
            // the column, not the memo's own text.
            memo->CommitEdit();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSB, column, kToelichting);
            if (!QB->InEditMode()) QB->Edit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- the two questionnaires ------------------------------------------------------------------

TFrUWVJob_wnBoordeling::TFrUWVJob_wnBoordeling(QWidget* parent) : TFrUWVJob_Boordeling(parent) {
    setObjectName(QStringLiteral("FrUWVJob_wnBoordeling1"));
    // The order of the calls is the order on screen. The report reads the same column names, so a
    // rename has to be made there as well as in the table.
    Period();
    AddChoice(QStringLiteral("wnJcBegeleiding"), UwvBeoordelingS("Bent u tevreden over de begeleiding van de jobcoach?"), ThreeScale());
    AddExplanation(QStringLiteral("wnJcBegeleidingToelichting"));
    AddChoice(QStringLiteral("wnJcBereikbaarheid"),
              UwvBeoordelingS("Bent u tevreden over de bereikbaarheid van de jobcoach (per telefoon/e-mail/sms/app)?"), ThreeScale());
    AddExplanation(QStringLiteral("wnJcBereikbaarheidToelichting"));
    AddGrade(QStringLiteral("wnJcCijfer"),
             UwvBeoordelingS("Welk cijfer zou u willen geven voor de begeleiding van de jobcoach, op een schaal van 1 t/m 10?"));
    AddExplanation(QStringLiteral("wnJcCijferToelichting"));
    AddChoice(QStringLiteral("wnNaarhetzin"), UwvBeoordelingS("Heeft u het naar uw zin op uw werk?"), ThreeScale());
    AddExplanation(QStringLiteral("wnNaarhetzinToelichting"));
    AddChoice(QStringLiteral("wnGesprek"),
              UwvBeoordelingS("Wilt u een gesprek met een arbeidsdeskundige van UWV over de begeleiding door de jobcoach?"), NoYes());
    EHandtekening = AddSignDate(QStringLiteral("wnHandtekeningDate"));
}

TFrUWVJob_wgBoordeling::TFrUWVJob_wgBoordeling(QWidget* parent) : TFrUWVJob_Boordeling(parent) {
    setObjectName(QStringLiteral("FrUWVJob_wgBoordeling1"));
    QWidget* period = Period();
    // Period made this layout, with a stretch as its last item. Inserting at count - 1 keeps the
    // stretch last: with 6 items the label goes in at index 5, and the name field, with 7 items by
    // then, at index 6.
    auto* pl = static_cast<QHBoxLayout*>(period->layout());
    pl->insertWidget(pl->count() - 1, new QLabel(UwvBeoordelingS("Werkgever:"), period));
    EWgNaam = new ui::DBEdit(period);
    EWgNaam->setObjectName(QStringLiteral("EWgNaam"));
    EWgNaam->SetDataSource(&DSB);
    EWgNaam->SetDataField(QStringLiteral("WgNaam"));
    EWgNaam->setMinimumWidth(180);
    pl->insertWidget(pl->count() - 1, EWgNaam);
    sbClearBEM = new QToolButton(period);
    sbClearBEM->setObjectName(QStringLiteral("sbClearBEM"));
    sbClearBEM->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbClearBEM->setToolTip(UwvBeoordelingS("Zoek een werkgever"));
    pl->insertWidget(pl->count() - 1, sbClearBEM);
    connect(sbClearBEM, &QToolButton::clicked, this, uwv::Guarded("TFrUWVJob_wgBoordeling.sbClearBEMClick", [this] {
                sbClearBEMClick();
            }));

    AddChoice(QStringLiteral("wgWnZiek"),
              UwvBeoordelingS("Is de werknemer tijdens de begeleidingsperiode aaneengesloten vier weken of langer ziek geweest?"), NoYes());
    AddEdit(QStringLiteral("wgWnZiekWeken"), UwvBeoordelingS("Zoja, aantal aaneengesloten niet gewerkte weken:"));
    AddExplanation(QStringLiteral("wgWnZiekToelichting"));
    AddChoice(QStringLiteral("wgWnFunct"), UwvBeoordelingS("Functioneert de werknemer naar uw verwachting?"),
              {UwvBeoordelingS("Nee"), UwvBeoordelingS("Enigszins"), UwvBeoordelingS("Ja"), UwvBeoordelingS("Bovenverwachting")});
    AddExplanation(QStringLiteral("wgWnFunctToelichting"));
    AddHeading(UwvBeoordelingS("Wat is uw mening over:"));
    // These five share FourScale and the one explanation after them. The report walks through them
    // by position in its own table, which has the same order.
    const std::pair<const char*, const char*> opinions[] = {
        {"wgJcWnContact", "het aantal keren dat de jobcoach contact heeft gehad met de werknemer?"},
        {"wgJcWgContact", "het aantal keren dat de jobcoach contact heeft gehad met betrokken leidinggevende en collega's?"},
        {"wgJcBereikbaar", "de bereikbaarheid en beschikbaarheid van de jobcoach (per telefoon/e-mail/sms/app)?"},
        {"wgJcBezoek", "het aantal keren dat de jobcoach een bezoek aan uw bedrijf heeft gebracht?"},
        {"wgJcBejegening", "de bejegening door de jobcoach?"}};
    for (const auto& [column, question] : opinions) AddChoice(QLatin1String(column), UwvBeoordelingS(question), FourScale());
    AddExplanation(QStringLiteral("wgJcMeningToelichting"));
    AddHeading(UwvBeoordelingS("Wat vindt u van de aandacht van de jobcoach voor:"));
    const std::pair<const char*, const char*> attention[] = {
        {"wgJcWnPersOntw", "De persoonlijke ontwikkeling van de werknnemer?"},
        {"wgJcWnVaardigheden", "de ontwikkeling van de werknemersvaardigheden?"},
        {"wgJcWerkomgeving", "de werkomgeving?"},
        {"wgJcLoopbaan", "het loopbaanperspectief van de werknemer?"}};
    for (const auto& [column, question] : attention) AddChoice(QLatin1String(column), UwvBeoordelingS(question), FourScale());
    AddExplanation(QStringLiteral("wgJcAandachtToelichting"));
    AddGrade(QStringLiteral("wgJcCijfer"),
             UwvBeoordelingS("Welk cijfer zou u willen geven voor de begeleiding door de jobcoach, op een schaal van 1 t/m 10?"));
    AddExplanation(QStringLiteral("wgJcToelichting"));
    // 0 is no and 1 to 3 ask for less, equal or more support, the order in which the report's
    // WG_Ondersteuning counters stand.
    AddChoice(QStringLiteral("wgOnderst"),
              UwvBeoordelingS("Vindt u dat de persoonlijke ondersteuning in het komend halfjaar moet worden voortgezet?"),
              {UwvBeoordelingS("Nee"), UwvBeoordelingS("Ja, minder intensief"), UwvBeoordelingS("Ja, even intensief"), UwvBeoordelingS("Ja, intensiever")});
    AddExplanation(QStringLiteral("wgOnderstToelichting"));
    AddChoice(QStringLiteral("wgGesprek"),
              UwvBeoordelingS("Wilt u een gesprek met een arbeidsdeskundige van UWV over de begeleiding door de jobcoach?"), NoYes());
    EHandtekening = AddSignDate(QStringLiteral("wgHandtekeningDate"));
}

// The id serves only to look up the name, which is stored as text. EWgNaam is bound to the same
// column, so the name can also be typed there without the picker.
void TFrUWVJob_wgBoordeling::sbClearBEMClick() {
    if (!UwvBeoordelingHasRow(QB)) return;
    if (!FSelectWerkgever) FSelectWerkgever = new TFSelectWerkgever;
    const int id = FSelectWerkgever->Select();
    if (id == 0) return;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!QB->InEditMode()) QB->Edit();
    QB->FieldByName(QStringLiteral("WgNaam")).SetAsString(FCvsComProc->GetWg(id));
}

// --- the dialog --------------------------------------------------------------------------------

TFEditUWVJob_Beoordeling::TFEditUWVJob_Beoordeling(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditUWVJob_Beoordeling"));
    setWindowTitle(UwvBeoordelingS("UWV jobcoach beoordelingen"));
    resize(820, 680);
    pcBeoordeling = new QTabWidget(this);
    pcBeoordeling->setObjectName(QStringLiteral("pcBeoordeling"));
    FrUWVJob_wnBoordeling1 = new TFrUWVJob_wnBoordeling(pcBeoordeling);
    FrUWVJob_wgBoordeling1 = new TFrUWVJob_wgBoordeling(pcBeoordeling);
    pcBeoordeling->addTab(FrUWVJob_wnBoordeling1, UwvBeoordelingS("Werknemers beoordeling"));
    pcBeoordeling->addTab(FrUWVJob_wgBoordeling1, UwvBeoordelingS("Werkgevers beoordeling"));
    BOK = new QPushButton(UwvBeoordelingS("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BHelp = new QPushButton(UwvBeoordelingS("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(UwvBeoordelingS("Help informatie"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcBeoordeling, 1);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    // The tab being left is posted before the new one reads the row.
    connect(pcBeoordeling, &QTabWidget::currentChanged, this, [this](int index) {
        // Edit goes back to tab 0 while Started is false. That switch then only records the index;
        // otherwise the frame left over from the previous trajectory would be stopped and the new
        // one started twice.
        if (Started) {
            FrameOf(shown_)->Stop(true);
            FrameOf(index)->Start(IndId);
        }
        shown_ = index;
    });
}

// Index 1 is the employer's tab, as added in the constructor; any other value, also the -1 of a
// tab widget without tabs, gives the employee's. The cast gives both branches a common base type.
TFrUWVJob_Boordeling* TFEditUWVJob_Beoordeling::FrameOf(int Index) const {
    return Index == 1 ? static_cast<TFrUWVJob_Boordeling*>(FrUWVJob_wgBoordeling1) : FrUWVJob_wnBoordeling1;
}

// Has to run before a frame starts, because Start only reads and never inserts. The first look-up
// decides whether a row is needed, the second fetches the decision period for it.
void TFEditUWVJob_Beoordeling::EnsureRow() {
    db::Query q(&FData->DBConnection);
    // A failed look-up makes nothing: a second row would split the answers.
    FData->SetSQL(q, QStringLiteral("select Ident from uwvjob_beoordeling where Ind_Id = :I"), {{QStringLiteral("I"), IndId}});
    if (!q.Active() || !q.IsEmpty()) return;
    // When the trajectory cannot be read or found, the row is made without dates rather than not
    // at all, so the questionnaire can still be filled in.
    if (FData->SetSQL(q, QStringLiteral("select BeschikkingStart, BeschikkingEind from uwvjobtraject where Ident = :I"),
                      {{QStringLiteral("I"), IndId}}) &&
        !q.IsEmpty()) {
        FData->WriteQuery(QStringLiteral("insert into uwvjob_beoordeling (Ind_Id, Client_Id, BeginDate, EndDate) values (:I, :C, :B, :E)"),
                          {{QStringLiteral("I"), IndId},
                           {QStringLiteral("C"), ClientId},
                           {QStringLiteral("B"), q.FieldByName(QStringLiteral("BeschikkingStart")).AsDate()},
                           {QStringLiteral("E"), q.FieldByName(QStringLiteral("BeschikkingEind")).AsDate()}});
    } else {
        FData->WriteQuery(QStringLiteral("insert into uwvjob_beoordeling (Ind_Id, Client_Id) values (:I, :C)"),
                          {{QStringLiteral("I"), IndId}, {QStringLiteral("C"), ClientId}});
    }
}

// Returns false only when there is no data module. True says that the dialog ran, not that the
// answers were stored, since Stop reports a failed save itself.
bool TFEditUWVJob_Beoordeling::Edit(int ClientId_, int IndId_) {
    ClientId = ClientId_;
    IndId = IndId_;
    Started = false;
    if (!FData) return false;
    EnsureRow();
    // No signal comes when tab 0 is already current, so shown_ is set and the first frame started
    // by hand.
    pcBeoordeling->setCurrentIndex(0);
    shown_ = 0;
    FrUWVJob_wnBoordeling1->Start(IndId);
    Started = true;
    try {
        ShowModal();
    } catch (...) {
        Started = false;
        // The answers are saved on this way out as well, before the exception goes on to the
        // caller.
        FrameOf(shown_)->Stop(true);
        throw;
    }
    // Whichever way the dialog closed, the visible questionnaire is kept.
    Started = false;
    FrameOf(pcBeoordeling->currentIndex())->Stop(true);
    return true;
}

// Only closes the dialog. The saving is done in Edit once ShowModal returns and does not look at
// this result.
void TFEditUWVJob_Beoordeling::BOKClick() { SetModalResult(ui::mrOk); }

void TFEditUWVJob_Beoordeling::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_jobcoaching#Jobcoaching_trajecten"));
}
