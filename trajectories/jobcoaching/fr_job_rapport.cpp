// TFrJobRapport: the client's job-coaching progress and end reports.
#include "trajectories/jobcoaching/fr_job_rapport.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/sel_dates.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_rich_text_edit.h"
#include "trajectories/jobcoaching/fr_job_plan.h"
#include "trajectories/jobcoaching/job_coaching_rep.h"
#include "trajectories/jobcoaching/job_plan.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Lists a client's reports in a grid and binds six rich-text answers to the selected row, which
// stays in edit state while it can be typed in. Start loads the list through Refresh. RowChanged
// then carries the row's type to the radio buttons and captions, and ApplyType carries the buttons
// back to the row and posts it. Because a post can itself signal a row change, shownIdent_,
// applying_ and Filled keep these two from calling each other in circles. Init has to set the
// connection before Start, and Stop stores the last changes and closes the list.
const QString kJobRepIdent = QStringLiteral("Ident");
// The position ties three things together: the column, its caption and its slot in Answers.
// Positions 0 and 3 have captions that depend on the report type; the other captions are fixed.
const char* const kJobRepColumns[6] = {"Aanleiding", "Activiteit", "HuidigeStand", "Voortgang", "KlantErvaring", "Verzuim"};

template <class T>
T& JobRepObj(T*& global) {
    // The dialog is made on first use, without a parent, and kept in its global, so later calls
    // and other users of that global share one instance.
    if (!global) global = new T;
    return *global;
}

}  // namespace

TFrJobRapport::TFrJobRapport(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrJobRapport1"));
    QReport = new db::Query(this);
    DSReport.SetDataSet(QReport);

    GReports = new ui::DBGrid(this);
    GReports->setObjectName(QStringLiteral("GReports"));
    GReports->SetDataSource(&DSReport);
    GReports->AddColumn(QStringLiteral("RapportDate"), QStringLiteral("Datum"), 90);
    GReports->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 60);
    GReports->setMaximumWidth(190);
    GReports->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    connect(PopupMenu->addAction(QStringLiteral("Rapportage toevoegen")), &QAction::triggered, this, &TFrJobRapport::AddReport);
    connect(PopupMenu->addAction(QStringLiteral("Rapportage wijzigen")), &QAction::triggered, this, &TFrJobRapport::EditReport);
    connect(PopupMenu->addAction(QStringLiteral("Rapportage verwijderen")), &QAction::triggered, this, &TFrJobRapport::DeleteReport);
    PopupMenu->addSeparator();
    connect(PopupMenu->addAction(QStringLiteral("Printen")), &QAction::triggered, this, &TFrJobRapport::PrintReport);
    connect(GReports, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(GReports->mapToGlobal(p)); });
    connect(GReports, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditReport(); });

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto* body = new QWidget(ScrollBox);
    auto* v = new QVBoxLayout(body);
    auto* caption = new QLabel(QStringLiteral(" Jobcoaching rapport"), body);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(caption);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("Voortgangsrapport / Eindrapport:"), body));
    rbVoortgang = new QRadioButton(QStringLiteral("Voortgangsrapport"), body);
    rbVoortgang->setObjectName(QStringLiteral("rbVoortgang"));
    rbEind = new QRadioButton(QStringLiteral("Eindrapport"), body);
    rbEind->setObjectName(QStringLiteral("rbEind"));
    rgType = new QButtonGroup(this);
    rgType->addButton(rbVoortgang, 0);
    rgType->addButton(rbEind, 1);
    rbVoortgang->setChecked(true);
    typeRow->addWidget(rbVoortgang);
    typeRow->addWidget(rbEind);
    typeRow->addStretch();
    v->addLayout(typeRow);
    PReport = new QWidget(body);
    PReport->setObjectName(QStringLiteral("PReport"));
    auto* rv = new QVBoxLayout(PReport);
    rv->setContentsMargins(0, 0, 0, 0);
    LAanleiding = new QLabel(ProgressReason, PReport);
    LAanleiding->setObjectName(QStringLiteral("LAanleiding"));
    LVoortgang = new QLabel(ProgressNext, PReport);
    LVoortgang->setObjectName(QStringLiteral("LVoortgang"));
    const QString titles[6] = {QString(), QStringLiteral("Jobcoaching; Beschrijving activiteiten: "),
                               QStringLiteral("Jobcoaching; Huidige stand van zaken: "), QString(),
                               QStringLiteral("Hoe ervaart de klant het traject (tot nu toe)?"),
                               QStringLiteral("Hoe was het verzuim gedurende het traject (tot nu toe)?")};
    for (int i = 0; i < 6; ++i) {
        // Positions 0 and 3 use the member labels, so their text can be replaced later; that is
        // why their entries in titles are empty.
        if (i == 0) rv->addWidget(LAanleiding);
        else if (i == 3) rv->addWidget(LVoortgang);
        else rv->addWidget(new QLabel(titles[i], PReport));
        auto* e = new ui::DBRichTextEdit(PReport);
        e->setObjectName(QStringLiteral("E") + QLatin1String(kJobRepColumns[i]));
        e->SetDataSource(&DSReport);
        e->SetDataField(QLatin1String(kJobRepColumns[i]));
        e->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
        e->setMinimumHeight(80);
        const QString column = QLatin1String(kJobRepColumns[i]);
        const QString title = i == 0 ? QString() : titles[i].trimmed();
        connect(e, &ui::DBRichTextEdit::DoubleClicked, this, [this, e, column, title, i] {
            if (e->isReadOnly() || !db::HasRows(QReport)) return;
            // Text still in the small editor goes to the field first, so the large editor starts
            // from what was just typed.
            e->CommitEdit();
            // The captions of positions 0 and 3 are read at the moment of the double click,
            // because they may have changed with the type since the editor was built.
            const QString t = i == 0 ? LAanleiding->text() : i == 3 ? LVoortgang->text() : title;
            JobRepObj(FEditJobRichText).EditDSField(&DSReport, column, t);
            // Accepting the large editor posts the row and so ends edit state; it is entered again
            // so that the small editors stay usable.
            if (db::HasRows(QReport) && !QReport->InEditMode()) QReport->Edit();
        });
        rv->addWidget(e);
        Answers[static_cast<size_t>(i)] = e;
    }
    v->addWidget(PReport);
    BPrint = new QPushButton(QStringLiteral("Printen"), body);
    BPrint->setObjectName(QStringLiteral("BPrintRapport"));
    BPrint->setToolTip(QStringLiteral("Jobcoaching-rapport printen"));
    auto* printRow = new QHBoxLayout;
    printRow->addStretch();
    printRow->addWidget(BPrint);
    v->addLayout(printRow);
    v->addStretch();
    ScrollBox->setWidget(body);
    ScrollBox->viewport()->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GReports);
    layout->addWidget(ScrollBox, 1);

    // idClicked follows a click by the user and not setChecked, so RowChanged can set the buttons
    // without starting ApplyType through this connection.
    connect(rgType, &QButtonGroup::idClicked, this, [this](int) { ApplyType(); });
    connect(BPrint, &QPushButton::clicked, this, &TFrJobRapport::PrintReport);
    connect(&DSReport, &db::DataSource::rowChanged, this, [this](int) { RowChanged(); });
}

void TFrJobRapport::Init() {
    ui::Frame::Init();
    if (FData) QReport->SetConnection(&FData->DBConnection);
}

int TFrJobRapport::TypeIndex() const { return rbEind->isChecked() ? jobplan::kEndReport : jobplan::kProgressReport; }

// The job query is borrowed and must stay alive until Stop. It is set before Refresh, which reads
// the client from it. With Filled false, loading sets buttons and captions without writing to a
// report; the single ApplyType at the end then brings the row into edit state.
void TFrJobRapport::Start(db::Query& Job) {
    ui::Frame::Start();
    ScrollBox->verticalScrollBar()->setValue(0);
    Filled = false;
    QJob = &Job;
    Refresh();
    Filled = true;
    ApplyType();
}

void TFrJobRapport::Refresh(int LocateId) {
    // -1 matches neither a report nor the 0 of an empty list, so the next RowChanged runs in full.
    // Without it, reloading while report 12 stays current would count as no change, and the row
    // would not return to edit state.
    shownIdent_ = -1;
    const int client = db::HasRows(QJob) ? QJob->FieldByName(QStringLiteral("Client_Id")).AsInteger() : 0;
    if (FData) FData->SetSQL(*QReport, jobplan::ReportListSql(), {{QStringLiteral("C"), client}});
    if (LocateId > 0 && QReport->Active()) QReport->Locate(kJobRepIdent, LocateId);
    // If the reload has already signalled the new row, this call finds the same ident and returns
    // at once.
    RowChanged();
    ShowArea();
}

void TFrJobRapport::ShowArea() { PReport->setVisible(db::HasRows(QReport)); }

void TFrJobRapport::RowChanged() {
    // Signals that arise while ApplyType writes and posts are ignored; otherwise the post could
    // lead back into ApplyType.
    if (applying_) return;
    const int id = db::HasRows(QReport) ? QReport->FieldByName(kJobRepIdent).AsInteger() : 0;
    if (id == shownIdent_) return;
    // Stored before the buttons and ApplyType are touched, so a repeated signal for this row ends
    // at the test above.
    shownIdent_ = id;
    // Any type other than kEndReport, and an empty list, selects the progress button. For a row
    // with some other value, ApplyType then finds a difference and writes kProgressReport into it.
    const bool end = id > 0 && QReport->FieldByName(QStringLiteral("TypeReport")).AsInteger() == jobplan::kEndReport;
    (end ? rbEind : rbVoortgang)->setChecked(true);
    if (Filled) ApplyType();
    else {
        LAanleiding->setText(end ? EndReason : ProgressReason);
        LVoortgang->setText(end ? EndNext : ProgressNext);
    }
}

// True also when there is no report or nothing to post. The answers are committed before the edit
// state is tested, so that text still in an editor is part of the post.
bool TFrJobRapport::PostCurrent() {
    if (!db::HasRows(QReport)) return true;
    for (auto* e : Answers) e->CommitEdit();
    return !QReport->InEditMode() || editdlg::Save(*QReport);
}

void TFrJobRapport::ApplyType() {
    const bool end = TypeIndex() == jobplan::kEndReport;
    LAanleiding->setText(end ? EndReason : ProgressReason);
    LVoortgang->setText(end ? EndNext : ProgressNext);
    // The captions above follow the buttons even without a report; everything below needs a row.
    if (!db::HasRows(QReport)) return;
    applying_ = true;
    const db::Field& type = QReport->FieldByName(QStringLiteral("TypeReport"));
    // Writing only on a difference keeps a row whose type already fits from being put into edit
    // state just for this.
    if (type.AsInteger() != TypeIndex()) {
        if (!QReport->InEditMode()) QReport->Edit();
        QReport->FieldByName(QStringLiteral("TypeReport")).SetAsInteger(TypeIndex());
    }
    PostCurrent();
    applying_ = false;
    if (db::HasRows(QReport) && !QReport->InEditMode()) QReport->Edit();
}

// The type is compared once more, so that the stored row agrees with the buttons. The list closes
// and the page stops whatever the result; a refusal reaches the caller through the return value.
bool TFrJobRapport::Stop() {
    bool stored = true;
    if (db::HasRows(QReport)) {
        if (QReport->FieldByName(QStringLiteral("TypeReport")).AsInteger() != TypeIndex()) {
            if (!QReport->InEditMode()) QReport->Edit();
            QReport->FieldByName(QStringLiteral("TypeReport")).SetAsInteger(TypeIndex());
        }
        stored = PostCurrent();
    }
    QReport->Close();
    QJob = nullptr;
    Filled = false;
    ui::Frame::Stop();
    return stored;
}

void TFrJobRapport::AddReport() {
    if (!db::HasRows(QJob)) return;
    // A refused post ends the action here, before the reload in Refresh could discard the unsaved
    // answers.
    if (!PostCurrent()) return;
    QDate date = QDate::currentDate();
    if (JobRepObj(FSelDate).GetDate(date)) {
        const int id = jobplan::InsertReport(QJob->FieldByName(QStringLiteral("Client_Id")).AsInteger(), date);
        Refresh();
        // The first report of that date in list order.
        if (id > 0 && QReport->Active())
            for (QReport->First(); !QReport->Eof(); QReport->Next())
                if (QReport->FieldByName(QStringLiteral("RapportDate")).AsDate() == date) break;
        // Refresh has already marked a row as shown. Clearing the mark makes RowChanged set type,
        // captions and edit state for the row where the search ended.
        shownIdent_ = -1;
        RowChanged();
    }
    ShowArea();
    // Also reached when the date dialog was cancelled: PostCurrent may have ended edit state by
    // then.
    if (db::HasRows(QReport) && !QReport->InEditMode()) QReport->Edit();
}

void TFrJobRapport::EditReport() {
    if (!db::HasRows(QReport) || !PostCurrent()) return;
    // Taken before the dialog and the reload, so that Refresh can return to the same report.
    const int id = QReport->FieldByName(kJobRepIdent).AsInteger();
    JobRepObj(FEditDatumGereed).Edit(*QReport, QStringLiteral("Jobcoaching rapportage"), QStringLiteral("RapportDate"),
                                     QStringLiteral("Rapportdatum"), QStringLiteral("Gereed"), QStringLiteral("Gereed"));
    Refresh(id);
    if (db::HasRows(QReport) && !QReport->InEditMode()) QReport->Edit();
}

void TFrJobRapport::DeleteReport() {
    if (!db::HasRows(QReport)) return;
    const QString date = QReport->FieldByName(QStringLiteral("RapportDate")).AsDate().toString(QStringLiteral("dd-MM-yyyy"));
    if (!editdlg::AskDelete(QStringLiteral("Rapport van \"") + date + QStringLiteral("\" verwijderen?"))) return;
    // Once the user has confirmed, unsaved answers are dropped rather than posted, since the row
    // is about to go.
    if (QReport->InEditMode()) QReport->Cancel();
    if (!editdlg::Remove(*QReport)) return;
    Refresh();
    if (db::HasRows(QReport) && !QReport->InEditMode()) QReport->Edit();
}

void TFrJobRapport::PrintReport() {
    if (!db::HasRows(QJob) || !db::HasRows(QReport)) return;
    // The chosen type and the answers go to the print as they stand.
    if (QReport->FieldByName(QStringLiteral("TypeReport")).AsInteger() != TypeIndex()) {
        if (!QReport->InEditMode()) QReport->Edit();
        QReport->FieldByName(QStringLiteral("TypeReport")).SetAsInteger(TypeIndex());
    }
    // The typed text moves into the open row that Print receives. This method posts nothing, so
    // the changes still wait for the next PostCurrent.
    for (auto* e : Answers) e->CommitEdit();
    TFJobVoortgangsRep rep;
    rep.Print(*QJob, *QReport);
}

// Returning true consumes the wheel event once VertScrollBox reports it handled; otherwise it
// takes the normal route. A usual mouse wheel gives an angleDelta of 120 per notch, negative when
// turned towards the user.
bool TFrJobRapport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == ScrollBox->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (TFCvsComProc::VertScrollBox(ScrollBox, wheel->globalPosition().toPoint(), wheel->angleDelta().y())) return true;
    }
    return ui::Frame::eventFilter(watched, event);
}
