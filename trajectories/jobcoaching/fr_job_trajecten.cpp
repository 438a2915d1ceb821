// TFrJobTrajecten: the job-coaching trajectory list of a client.
#include "trajectories/jobcoaching/fr_job_trajecten.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/help.h"
#include "documents/library/form_gen.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "trajectories/jobcoaching/edit_job_traject.h"
#include "trajectories/jobcoaching/job_rules.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Shows a client's job-coaching status and trajectories and lets an authorised user change them.
// Start loads the service row into QZP first, because the trajectory list in QIndHist is opened
// with the client found in that row. The status travels from the row to the buttons in ShowStatus
// and back in WriteStatus, which runs at Stop and before a re-indication. The menu actions pass
// the current rows to one shared trajectory dialog. Init must precede Start, as it connects both
// queries and settles what the user may do.
const char* const kJobStatusText[5] = {"Intake", "In aanvraag", "Afgewezen (klik voor reden)", "Actief", "Inactief"};

// Lets the handlers catch an exception and keep the page usable; without FData the message is
// dropped. The exception text is added after arg has run, so a percent sign in it is not taken for
// a place marker.
void JobTrajectenLog(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrJobTrajecten.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// Gives green for result 1 of IsActual, blue for 2 and light red for anything else.
QColor JobPeriodColour(const QDate& b, const QDate& e) {
    switch (TFCvsComProc::IsActual(b, e)) {
        case 1: return QColor(0, 128, 0);
        case 2: return QColor(13, 83, 134);
        default: return QColor(255, 81, 81);
    }
}

// The dialog has no parent and is created on first request, which for this page is at the latest
// in Init.
TFEditJobTraject& JobDialog() {
    if (!FEditJobTraject) FEditJobTraject = new TFEditJobTraject;
    return *FEditJobTraject;
}

}  // namespace

TFrJobTrajecten::TFrJobTrajecten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrJobTrajecten1"));
    QIndHist = new db::Query(this);
    QIndHist->setObjectName(QStringLiteral("QIndHist"));
    QIndHist->SetUpdateTable(QStringLiteral("indhistory"));
    QIndHist->SetKeyFields(QStringLiteral("Ident"));
    QZP = new db::Query(this);
    QZP->setObjectName(QStringLiteral("QZP"));
    QZP->SetUpdateTable(QStringLiteral("job"));
    QZP->SetKeyFields(QStringLiteral("Ident"));
    DSIndHist.SetDataSet(QIndHist);

    gbStatus = new QGroupBox(QStringLiteral("Client status"), this);
    gbStatus->setObjectName(QStringLiteral("gbStatus"));
    auto* sl = new QHBoxLayout(gbStatus);
    // Shown from "Inactief" to "Intake", as the group lists them.
    for (int i = 4; i >= 0; --i) {
        // The index is the Status value as well as the position of the text: rbStatus[3] is
        // "Actief" and stands for 3, wherever the button appears in the row.
        rbStatus[i] = new QRadioButton(QString::fromUtf8(kJobStatusText[i]), gbStatus);
        rbStatus[i]->setObjectName(QStringLiteral("rbStatus%1").arg(i));
        sl->addWidget(rbStatus[i]);
    }
    sl->addStretch();
    // released comes from the user and not from setChecked, so showing a rejected client does not
    // open the dialog. It also comes when the button was already chosen, which lets the user open
    // the reason again.
    connect(rbStatus[2], &QRadioButton::released, this, [this] {
        if (!InitStatus || !EditAfwijzing || !db::HasRows(QZP)) return;
        try {
            EditAfwijzing(*QZP);
            // The dialog may have posted the row, and the page expects it in edit state until
            // Stop.
            if (!QZP->InEditMode()) QZP->Edit();
        } catch (const std::exception& e) {
            JobTrajectenLog("rbAfgewezen", e);
        }
    });
    gbTraject = new QGroupBox(QStringLiteral("Traject status"), this);
    gbTraject->setObjectName(QStringLiteral("gbTraject"));
    BHerindicatie = new QPushButton(QStringLiteral("Herindicatie"), gbTraject);
    BHerindicatie->setObjectName(QStringLiteral("BHerindicatie"));
    connect(BHerindicatie, &QPushButton::clicked, this, &TFrJobTrajecten::BHerindicatieClick);
    auto* tl = new QHBoxLayout(gbTraject);
    tl->addWidget(BHerindicatie);

    GridTraject = new ui::DBGrid(this);
    GridTraject->setObjectName(QStringLiteral("GridTraject"));
    GridTraject->SetDataSource(&DSIndHist);
    GridTraject->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref.nr."), 60, Qt::AlignRight | Qt::AlignVCenter);
    GridTraject->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTraject->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTraject->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 220);
    GridTraject->AddColumn(QStringLiteral("Uren"), QStringLiteral("Uren"), 60, Qt::AlignRight | Qt::AlignVCenter);
    GridTraject->AddColumn(QStringLiteral("UurTarief"), QStringLiteral("Uurtarief"), 80, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("#,##0.00"));
    GridTraject->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTraject->SetRowStyle([this](int row, ui::CellStyle& style) {
        // The dates are read by grid row and not from the query's current record, so colouring the
        // list does not move the selection.
        style.foreground = JobPeriodColour(GridTraject->Value(row, QStringLiteral("BeginDate")).toDate(),
                                           GridTraject->Value(row, QStringLiteral("EndDate")).toDate());
    });
    connect(GridTraject, &ui::DBGrid::rowDoubleClicked, this, [this](int) { TrajectWijzigenClick(); });

    PopupTraject = new QMenu(this);
    PopupTraject->setObjectName(QStringLiteral("PopupTraject"));
    ActToevoegen = PopupTraject->addAction(QStringLiteral("Traject toevoegen"), this, &TFrJobTrajecten::TrajectToevoegenClick);
    ActKopieren =
        PopupTraject->addAction(QStringLiteral("Traject aansluitend kopieren"), this, &TFrJobTrajecten::TrajectKopierenClick);
    ActWijzigen = PopupTraject->addAction(QStringLiteral("Traject wijzigen"), this, &TFrJobTrajecten::TrajectWijzigenClick);
    ActVerwijderen =
        PopupTraject->addAction(QStringLiteral("Traject verwijderen"), this, &TFrJobTrajecten::TrajectVerwijderenClick);
    PopupTraject->addSeparator();
    ActFormulier =
        PopupTraject->addAction(QStringLiteral("Formulier invullen en opslaan"), this, &TFrJobTrajecten::FormulierClick);
    // Checked each time the menu opens. Adding needs an open list and a service row but no
    // trajectory, so the first one can be added to an empty list; the other actions need a current
    // trajectory.
    connect(PopupTraject, &QMenu::aboutToShow, this, [this] {
        const bool rows = db::HasRows(QIndHist);
        for (QAction* a : {ActKopieren, ActWijzigen, ActVerwijderen, ActFormulier}) a->setEnabled(rows);
        ActToevoegen->setEnabled(QIndHist->Active() && db::HasRows(QZP));
    });

    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Jobcoaching#Jobcoaching_trajecten"));
    });

    auto* top = new QHBoxLayout;
    top->addWidget(gbStatus, 1);
    top->addWidget(gbTraject);
    top->addWidget(BHelp, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridTraject, 1);
}

void TFrJobTrajecten::Init() {
    ui::Frame::Init();
    if (FData) {
        QIndHist->SetConnection(&FData->DBConnection);
        QZP->SetConnection(&FData->DBConnection);
    }
    // Without a user object the right counts as absent.
    const bool mayChange = FUser && FUser->IsBevoegd(kRight);
    for (QRadioButton* b : rbStatus) b->setEnabled(mayChange);
    // Without the right the list has no menu: it is read-only, a double click still shows a trajectory.
    if (mayChange) {
        GridTraject->setContextMenuPolicy(Qt::CustomContextMenu);
        // Init may run more than once. A second connection would open the menu twice for one
        // click, and Qt cannot detect duplicate connections to a lambda.
        if (!menuConnected_)
            connect(GridTraject, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint& pos) { PopupTraject->popup(GridTraject->viewport()->mapToGlobal(pos)); });
        menuConnected_ = true;
    } else {
        GridTraject->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // Decided here, so EditHerInd has to be connected before Init for the button to appear.
    BHerindicatie->setVisible(bool(EditHerInd));
    JobDialog().Init();
}

void TFrJobTrajecten::Start(int ClientId_, const QString& clName_) {
    ui::Frame::Start();
    ClientId = ClientId_;
    clName = clName_;
    QZP->Close();
    TFCvsComProc::SetClientToProdQ(*QZP, jobtraject::kProduct, ClientId);
    if (db::HasRows(QZP)) QZP->Edit();
    OpenList();
    ShowStatus();
}

void TFrJobTrajecten::OpenList() {
    if (!FData) return;
    // Without a service row the list is asked for client 0, not for ClientId.
    const int client = db::HasRows(QZP) ? QZP->FieldByName(QStringLiteral("Client_Id")).AsInteger() : 0;
    FData->SetSQL(*QIndHist, jobtraject::ListSql(), {{QStringLiteral("C"), client}});
}

void TFrJobTrajecten::ShowStatus() {
    // While this is false the handler of the rejection button does nothing.
    InitStatus = false;
    const int status = db::HasRows(QZP) ? QZP->FieldByName(QStringLiteral("Status")).AsInteger() : -1;
    for (int i = 0; i < 5; ++i) {
        // Qt refuses to uncheck the chosen button of an exclusive group. With a change from status
        // 3 to no service row (-1), "Actief" would stay checked; switching exclusiveness off for a
        // moment lets all five be cleared.
        rbStatus[i]->setAutoExclusive(false);
        rbStatus[i]->setChecked(i == status);
        rbStatus[i]->setAutoExclusive(true);
    }
    ShowHerindicatie();
    InitStatus = true;
}

void TFrJobTrajecten::ShowHerindicatie() {
    const bool on = db::HasRows(QZP) && QZP->FieldByName(QStringLiteral("Herindicatie")).AsInteger() == 1;
    BHerindicatie->setIcon(on ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    BHerindicatie->setProperty("Aangevraagd", on);
}

int TFrJobTrajecten::ChosenStatus() const {
    for (int i = 0; i < 5; ++i)
        if (rbStatus[i]->isChecked()) return i;
    return -1;
}

bool TFrJobTrajecten::WriteStatus() {
    if (!db::HasRows(QZP)) return true;
    const int status = ChosenStatus();
    if (!QZP->InEditMode()) QZP->Edit();
    // -1 means that no button is chosen, and the stored value stays. A row with Status 7, for
    // example, checks no button in ShowStatus and keeps its 7 here.
    if (status >= 0) QZP->FieldByName(QStringLiteral("Status")).SetAsInteger(status);
    // Posts the whole row, so changes that a dialog left pending in it are stored along with the
    // status.
    return editdlg::Save(*QZP);
}

bool TFrJobTrajecten::Stop() {
    const bool stored = WriteStatus();
    // On a refusal the queries stay open and the page keeps running, so the user can still correct
    // the row.
    if (!stored) return false;
    QIndHist->Close();
    QZP->Close();
    ui::Frame::Stop();
    return true;
}

void TFrJobTrajecten::BHerindicatieClick() {
    if (!EditHerInd || !db::HasRows(QZP)) return;
    // The end of the trajectory with the latest end date; the empty date without one.
    QDate end(2000, 1, 1);
    if (db::HasRows(QIndHist)) {
        // Relies on the list query putting the latest end date first. It also makes that
        // trajectory the current one.
        QIndHist->First();
        end = QIndHist->FieldByName(QStringLiteral("EndDate")).AsDate();
    }
    // The chosen status is stored before the dialog gets the row; when it is refused the dialog
    // does not open.
    if (!WriteStatus()) return;
    try {
        if (!QZP->InEditMode()) QZP->Edit();
        EditHerInd(*QZP, end, jobtraject::kProduct, clName);
    } catch (const std::exception& e) {
        JobTrajectenLog("BHerindicatieClick", e);
    }
    ShowHerindicatie();
    // The dialog may have set the status to 1, "In aanvraag". The button has to follow: if it
    // still showed 3, the next WriteStatus would put 3 back over the new value.
    if (db::HasRows(QZP) && QZP->FieldByName(QStringLiteral("Status")).AsInteger() == 1) rbStatus[1]->setChecked(true);
    if (db::HasRows(QZP) && QZP->FieldByName(QStringLiteral("Herindicatie")).AsInteger() == 1) {
        if (!QZP->InEditMode()) QZP->Edit();
        // A row marked for re-indication has both of these fields reset, and that is posted at
        // once instead of waiting for Stop.
        QZP->FieldByName(QStringLiteral("Uitzorg")).SetAsInteger(0);
        QZP->FieldByName(QStringLiteral("UitzorgGereed")).SetAsInteger(0);
        editdlg::Save(*QZP);
    }
    // Restores the edit state that the posts above may have ended.
    if (db::HasRows(QZP) && !QZP->InEditMode()) QZP->Edit();
}

void TFrJobTrajecten::TrajectToevoegenClick() {
    if (!QIndHist->Active() || !db::HasRows(QZP)) return;
    try {
        JobDialog().Insert(*QIndHist, *QZP, QZP->FieldByName(QStringLiteral("Client_Id")).AsInteger(),
                           QZP->FieldByName(QStringLiteral("Main_Opdr_Id")).AsInteger());
    } catch (const std::exception& e) {
        JobTrajectenLog("TrajectToevoegenClick", e);
    }
}

void TFrJobTrajecten::TrajectKopierenClick() {
    if (!db::HasRows(QIndHist)) return;
    try {
        JobDialog().Copy(*QIndHist, *QZP);
    } catch (const std::exception& e) {
        JobTrajectenLog("TrajectKopierenClick", e);
    }
}

void TFrJobTrajecten::TrajectWijzigenClick() {
    // A double click in the grid comes here without passing the menu and its greyed-out actions,
    // so the test for a row is needed here too.
    if (!db::HasRows(QIndHist)) return;
    try {
        JobDialog().Edit(*QIndHist, *QZP);
    } catch (const std::exception& e) {
        JobTrajectenLog("TrajectWijzigenClick", e);
    }
}

void TFrJobTrajecten::TrajectVerwijderenClick() {
    if (!db::HasRows(QIndHist)) return;
    try {
        JobDialog().Delete(*QIndHist);
    } catch (const std::exception& e) {
        JobTrajectenLog("TrajectVerwijderenClick", e);
    }
}

void TFrJobTrajecten::FormulierClick() {
    if (!db::HasRows(QIndHist) || !db::HasRows(QZP) || !FData) return;
    TTagInfo info;
    // Clearing first gives the fields not set below a defined value.
    TFFormGen::ClearTagInfo(info);
    info.FormType = TFCvsComProc::ProdToFormType(jobtraject::kProduct);
    info.SourceId = QZP->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    info.Product = jobtraject::kProduct;
    // Two different keys, both called Ident: the dossier is the service row in job, the trajectory
    // is the row in indhistory.
    info.DossierId = QZP->FieldByName(QStringLiteral("Ident")).AsInteger();
    info.TrajectId = QIndHist->FieldByName(QStringLiteral("Ident")).AsInteger();
    FormGen().FillinSaveForm(info, 0, 0, FData->SetDocArea(0), 0, 0, 2, QStringLiteral("Cl"), false);
}
