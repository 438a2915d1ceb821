// TFrPPT: the participant page and the participant operations of the project list frame.
#include "trajectories/projects/fr_ppt.h"

#include "clients/dossier_parts/client_netwerk.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/lists/select_client.h"
#include "clients/record/edit_client.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/procs/select_regio.h"
#include "documents/export_email.h"
#include "documents/frame/fr_documenten.h"
#include "documents/mail/email.h"
#include "documents/portal/client_portaal.h"
#include "hours/all_week_reg.h"
#include "hours/copy_dienst.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "reports/clients/client_layout.h"
#include "tasks/act_planning.h"
#include "tasks/taken_def.h"
#include "trajectories/projects/fr_ppt_dienst.h"
#include "trajectories/projects/ppt_deeln.h"
#include "trajectories/projects/ppt_layout.h"
#include "trajectories/projects/ppt_rules.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Adds a page for one participant beside the project list, plus the participant menu and the
// project documents tab. BuildDeelnParts creates the widgets and InitDeelnParts then configures
// them, so they must run in that order. Nearly all handlers work on the current row of QDeeln,
// where key 0 means no participant. Double-clicking a row leads through OpenParticipant to
// FrPPTDienst1, and BackToProjects stops that dossier before the list returns. Changes go through
// the ppt rule functions, after which the list is reloaded and the cursor placed again.
const QString kDeelnClient = QStringLiteral("clIdent");

// Takes the last step for an exception caught in a button or menu handler, because Qt does not
// support exceptions leaving a slot. Without FData there is nowhere to log and the error is
// dropped.
void DeelnLog(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrPPT.") + QLatin1String(where) + QStringLiteral(">: ") + QString::fromUtf8(e.what()));
}

// A missing, closed or empty query all count as "no rows". Handlers test this before FieldByName,
// so no field is read without a current row.
bool DeelnRows(const db::Query* q) { return q && q->Active() && !q->IsEmpty(); }

}  // namespace

// Relies on PPages, pcProject, DBGrid2, both popup menus, MSorteren and Vernieuwen2, which must
// exist before this call. The new widgets and actions get a Qt parent, which deletes them along
// with itself.
void TFrPPT::BuildDeelnParts() {
    TabDeelnemer = new QWidget(PPages);
    TabDeelnemer->setObjectName(QStringLiteral("TabDeelnemer"));
    auto* dl = new QVBoxLayout(TabDeelnemer);
    dl->setContentsMargins(0, 0, 0, 0);
    PHeader = new QWidget(TabDeelnemer);
    PHeader->setObjectName(QStringLiteral("PHeader"));
    auto* hl = new QHBoxLayout(PHeader);
    hl->setContentsMargins(2, 2, 2, 2);
    BTerug = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Terug naar projecten"), PHeader);
    BTerug->setObjectName(QStringLiteral("BTerug"));
    hl->addWidget(BTerug);
    auto* service = new QLabel(QStringLiteral("Projecten"), PHeader);
    service->setObjectName(QStringLiteral("LDienst"));
    hl->addWidget(service);
    PClient = new QWidget(PHeader);
    PClient->setObjectName(QStringLiteral("PClient"));
    auto* cl = new QHBoxLayout(PClient);
    cl->setContentsMargins(0, 0, 0, 0);
    LClient = new QLabel(PClient);
    LClient->setObjectName(QStringLiteral("LClient"));
    LVerantw = new QLabel(PClient);
    LVerantw->setObjectName(QStringLiteral("LVerantw"));
    cl->addWidget(LClient);
    cl->addWidget(LVerantw);
    hl->addWidget(PClient);
    hl->addStretch();
    PFuncties = new QWidget(PHeader);
    PFuncties->setObjectName(QStringLiteral("PFuncties"));
    auto* fl = new QHBoxLayout(PFuncties);
    fl->setContentsMargins(0, 0, 0, 0);
    // The click handler keeps the name pointer itself, not a copy of the text, so callers must
    // pass a string literal or something else that outlives the button. Only exceptions derived
    // from std::exception are caught and logged.
    auto button = [this, fl](const char* name, const QString& hint, QStyle::StandardPixmap icon, void (TFrPPT::*slot)()) {
        auto* b = new QPushButton(style()->standardIcon(icon), QString(), PFuncties);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        fl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, slot, name] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                DeelnLog(name, e);
            }
        });
        return b;
    };
    BClient = button("BClient", QString::fromUtf8("Cliëntgegevens"), QStyle::SP_FileDialogInfoView, &TFrPPT::BClientClick);
    BSocials = button("BSocials", QString::fromUtf8("Cliënt sociale omgeving"), QStyle::SP_DirHomeIcon, &TFrPPT::BSocialsClick);
    BPortaal = button("BPortaal", QString::fromUtf8("Cliëntportaal"), QStyle::SP_DriveNetIcon, &TFrPPT::BPortaalClick);
    BClientHist = button("BClientHist", QString::fromUtf8("Cliënt-historie"), QStyle::SP_FileDialogContentsView, &TFrPPT::BClientHistClick);
    BDossiertaken = button("BDossiertaken", QStringLiteral("Dossiertaken"), QStyle::SP_FileDialogListView, &TFrPPT::BDossiertakenClick);
    BGrActiviteit = button("BGrActiviteit", QStringLiteral("Groepsactiviteiten planning"), QStyle::SP_FileDialogDetailedView,
                           &TFrPPT::BGrActiviteitClick);
    BGrRegistratie = button("BGrRegistratie", QStringLiteral("Groepsactiviteiten uren-registraties"), QStyle::SP_BrowserReload,
                            &TFrPPT::BGrRegistratieClick);
    hl->addWidget(PFuncties);
    dl->addWidget(PHeader);
    FrPPTDienst1 = new TFrPPTDienst(TabDeelnemer);
    dl->addWidget(FrPPTDienst1, 1);
    PPages->addWidget(TabDeelnemer);
    connect(BTerug, &QPushButton::clicked, this, [this] { BackToProjects(); });
    connect(DBGrid2, &ui::DBGrid::rowDoubleClicked, this, [this] { OpenParticipant(); });

    TabDocumenten = new QWidget(pcProject);
    TabDocumenten->setObjectName(QStringLiteral("TabDocumenten"));
    auto* docs = new QVBoxLayout(TabDocumenten);
    docs->setContentsMargins(0, 0, 0, 0);
    FrDocumenten1 = new TFrDocumenten(TabDocumenten);
    docs->addWidget(FrDocumenten1);
    const int docTab = pcProject->addTab(TabDocumenten, QStringLiteral("Documenten"));
    pcProject->setTabToolTip(docTab, QStringLiteral("Project documenten"));
    // Connected after addTab, so adding the tab cannot trigger a load while the page is still
    // being built.
    connect(pcProject, &QTabWidget::currentChanged, this, [this](int) { LoadDocuments(); });

    // The participant menu above its "Sorteren" submenu.
    QAction* before = MSorteren->menuAction();
    // Each entry is inserted directly before the "Sorteren" submenu, so entries appear in the
    // order of the calls below. Moving a call moves its menu entry. As with the buttons, the name
    // must be a string literal.
    auto item = [this, before](const char* name, const QString& text, std::function<void()> run) {
        auto* a = new QAction(text, PopupMenu2);
        a->setObjectName(QLatin1String(name));
        PopupMenu2->insertAction(before, a);
        connect(a, &QAction::triggered, this, [run, name] {
            try {
                run();
            } catch (const std::exception& e) {
                DeelnLog(name, e);
            }
        });
        return a;
    };
    // Uses the same insertion point as item, so the line lands under the entry added last.
    auto sep = [this, before] { PopupMenu2->insertSeparator(before); };
    ClientToevoegen = item("ClientToevoegen", QStringLiteral("Deelnemer toevoegen aan het Project"), [this] { ClientToevoegenClick(); });
    Selecteerclient1 = item("Selecteerclient1", QStringLiteral("Bestaande deelnemer toevoegen aan het Project"),
                            [this] { Selecteerclient1Click(); });
    Deelnemernaaranderprojectoverplaatsen1 = item("Deelnemernaaranderprojectoverplaatsen1", QStringLiteral("Deelnemer naar ander project overplaatsen"),
                                                  [this] { Deelnemernaaranderprojectoverplaatsen1Click(); });
    CopyDienst1 = item("CopyDienst1", QStringLiteral("Urenregistraties en groepsactiviteiten verplaatsen "), [this] { CopyDienst1Click(); });
    DeelnVerwijderen = item("DeelnVerwijderen", QStringLiteral("Deelnemer verwijderen van het Project"), [this] { DeelnVerwijderenClick(); });
    sep();
    Actief1 = item("Actief1", QStringLiteral("Actief"), [this] { Actief1Click(true); });
    NietActief1 = item("NietActief1", QStringLiteral("Niet actief"), [this] { Actief1Click(false); });
    // A QActionGroup is exclusive by default: choosing one of the two states clears the mark on
    // the other.
    auto* group = new QActionGroup(PopupMenu2);
    for (QAction* a : {Actief1, NietActief1}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    sep();
    // A name of its own: the service lists' week-grid item is looked up by its name.
    Weekregistratievooralleclienten1 = item("WeekregProjectclienten1", QStringLiteral("Groepsactiviteiten-registratie voor alle Project-clienten"),
                                            [this] { Weekregistratievooralleclienten1Click(); });
    ZendeMailnaardeelnemer1 = item("ZendeMailnaardeelnemer1", QStringLiteral("Zend eMail naar deelnemer"), [this] { ZendeMailnaardeelnemer1Click(); });
    ExporteereMailadressen1 = item("ExporteereMailadressen1", QStringLiteral("Exporteer eMail adressen"), [this] { ExporteereMailadressen1Click(); });
    sep();
    Algemeneoverzichten1 = item("Algemeneoverzichten1", QStringLiteral("Algemene overzichten"), [this] { Algemeneoverzichten1Click(); });
    Vernieuwen1 = item("Vernieuwen1", QStringLiteral("Vernieuwen"), [this] { Vernieuwen1Click(); });
    sep();
    // Rights and the current row can differ each time the menu opens, so its state is computed
    // just before showing and not kept up to date in between.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(); });

    // The project overviews in the project menu, before its last "Vernieuwen".
    Projectoverzichten1 = new QAction(QStringLiteral("Project overzichten"), PopupMenu1);
    Projectoverzichten1->setObjectName(QStringLiteral("Projectoverzichten1"));
    PopupMenu1->insertAction(Vernieuwen2, Projectoverzichten1);
    PopupMenu1->insertSeparator(Vernieuwen2);
    connect(Projectoverzichten1, &QAction::triggered, this, [this] {
        try {
            Projectoverzichten1Click();
        } catch (const std::exception& e) {
            DeelnLog("Projectoverzichten1", e);
        }
    });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { Projectoverzichten1->setEnabled(GetProjectId() != 0); });
}

// Sets what depends on the user, the host and the metadata. The host must have set ClientInfo,
// SelectTargetProject and SetProjectFuncties by now, since their values are read here. The enabled
// states are only a starting point, as PopupMenu2Popup computes them again with the current row.
void TFrPPT::InitDeelnParts() {
    const bool right = FUser && FUser->IsBevoegd(ppt::kParticipantRight);
    ClientToevoegen->setEnabled(right);
    CopyDienst1->setEnabled(right);
    Deelnemernaaranderprojectoverplaatsen1->setVisible(static_cast<bool>(SelectTargetProject));
    // Inside a client dossier the participant dossier's own "Projecten" button returns.
    PHeader->setVisible(ClientInfo);
    BPortaal->setVisible(FMetaData && FMetaData->ClientPortaal());
    // ClientInfo is passed as NoReturn: where the header with BTerug is shown, the frame hides its
    // own return button, and the other way round, so there is one way back. If the host supplies
    // no function of its own, the client key serves as the flag for ShowClientPanels, where 0
    // hides the panels.
    FrPPTDienst1->Init(ClientInfo, [this] { BackToProjects(); },
                       SetProjectFuncties ? SetProjectFuncties : ProjectFunctiesProc([this](int ClientId, int) { ShowClientPanels(ClientId); }));
    PPages->setCurrentWidget(TabProject);
    FrDocumenten1->Init(QStringLiteral("Proj"), ppt::kProduct, 13, 1, 5, 12, false);
    // The project key is read when the frame asks for the condition, not at Init, so the list
    // follows the current project. The assignment replaces the whole parameter list; P is the
    // single parameter and serves both halves of the condition.
    FrDocumenten1->OwnerCondition = [this](db::Params& p) {
        p = {{QStringLiteral("P"), GetProjectId()}};
        return QStringLiteral("(doc.Source=5 and doc.Detail=5 and doc.MasterType=13 and doc.MasterId=:P) or "
                              "(doc.MasterType=14 and doc.Source_Id=:P)");
    };
    // Also evaluated on request, so the address belongs to the project that is current at that
    // moment.
    FrDocumenten1->MailRecipient = [this] { return PayerEMail(); };
    // Together with the tab's currentChanged signal this covers both ways the wanted documents can
    // change: another project, or another tab.
    connect(&DSProjects, &db::DataSource::rowChanged, this, [this] { LoadDocuments(); });
}

// Loads only while the frame is started and the documents tab is in front. In other cases an open
// list is closed, so walking through the projects with another tab in front does not load
// documents for each row.
void TFrPPT::LoadDocuments() {
    if (!FrDocumenten1 || !Started || pcProject->currentWidget() != TabDocumenten) {
        // The pointer is tested again because a missing frame also leads into this branch.
        if (FrDocumenten1 && FrDocumenten1->QDocs->Active()) FrDocumenten1->Stop();
        return;
    }
    const int project = GetProjectId();
    // Without a project there is no owner to select on, so the list is closed and does not keep
    // the documents of the previous project.
    if (project == 0) {
        FrDocumenten1->Stop();
        return;
    }
    // Client 0: the project's own documents; the owner condition decides the list.
    FrDocumenten1->Start(0, project, 5);
}

// Gives an empty address when there is no project row. Opdr_Id means nothing without OpdrType: key
// 25 with type 1 goes to GetWgEMail(25), and with another type to GetOpdrEMail(25).
QString TFrPPT::PayerEMail() {
    if (!DeelnRows(QProjects)) return {};
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const int payer = QProjects->FieldByName(QStringLiteral("Opdr_Id")).AsInteger();
    // The key names an employer or a commissioner by the payer type, never both.
    return QProjects->FieldByName(QStringLiteral("OpdrType")).AsInteger() == 1 ? FCvsComProc->GetWgEMail(payer)
                                                                              : FCvsComProc->GetOpdrEMail(payer);
}

bool TFrPPT::ParticipantPageShown() const { return PPages && PPages->currentWidget() == TabDeelnemer; }

// Key of the client, with 0 for no row. Handlers use that 0 as their signal to do nothing.
int TFrPPT::ParticipantId() const { return DeelnRows(QDeeln) ? QDeeln->FieldByName(kDeelnClient).AsInteger() : 0; }

// Key of the link between client and project, not of the client. Removing a participant and
// changing the active state need this one; passing the client key there would address another
// record.
int TFrPPT::ParticipationId() const { return DeelnRows(QDeeln) ? QDeeln->FieldByName(QStringLiteral("relIdent")).AsInteger() : 0; }

// Flag is a client key used as a yes or no. Outside ClientInfo the whole header is hidden already,
// so there is nothing to switch.
void TFrPPT::ShowClientPanels(int Flag) {
    if (!ClientInfo) return;
    for (QWidget* w : {PClient, PFuncties}) w->setVisible(Flag != 0);
}

// Fills the header from the current row and starts the dossier with the keys of that same row. A
// dossier still running from an earlier participant is stopped first, so Start does not run on top
// of it.
void TFrPPT::OpenParticipant() {
    if (!DeelnRows(QDeeln)) return;
    LClient->setText(QDeeln->FieldByName(QStringLiteral("clName")).AsString());
    LVerantw->setText(QDeeln->FieldByName(QStringLiteral("LongName")).AsString());
    if (FrPPTDienst1->Started) FrPPTDienst1->Stop();
    PPages->setCurrentWidget(TabDeelnemer);
    FrPPTDienst1->Start(GetProjectId(), ParticipantId());
}

void TFrPPT::BackToProjects() {
    // Stop can refuse by returning false; the participant page then stays in front and nothing
    // else changes. If the list is already in front, Stop is not asked and only the tab and the
    // focus are reset.
    if (ParticipantPageShown() && FrPPTDienst1->Started && !FrPPTDienst1->Stop()) return;
    PPages->setCurrentWidget(TabProject);
    pcProject->setCurrentIndex(0);
    DBGrid2->setFocus();
}

void TFrPPT::RefreshLog() {
    if (ParticipantPageShown()) FrPPTDienst1->RefreshLog();
}

// Reloads the list and finds the client by key, since a row number may point to someone else after
// an insert or a status change. With ClientId 0 the list is only reloaded. The count comes last so
// that it reflects the new rows.
void TFrPPT::RefreshParticipants(int ClientId) {
    LoadParticipants();
    if (ClientId > 0 && QDeeln->Active()) QDeeln->Locate(kDeelnClient, ClientId);
    ShowParticipantCount();
}

void TFrPPT::ClientToevoegenClick() {
    const int project = GetProjectId();
    if (!FData || project == 0) return;
    if (!FEditClient) FEditClient = new TFEditClient;
    const int client = FEditClient->InsertInRegio(QProjects->FieldByName(QStringLiteral("Regio_Id")).AsInteger(), ppt::kProduct, project);
    // Key 0 means that no client was created, so neither the list nor the history is touched.
    if (client == 0) return;
    RefreshParticipants(client);
    QString hist = QStringLiteral("Client toegevoegd aan project (Ref.nr.: %1).").arg(project);
    if (!FEditHist) FEditHist = new TFEditHist;
    // The item carries today's date with time 00:00, so the hour of adding is not recorded. For
    // project 120 the text ends in "(Ref.nr.: 120)."
    FEditHist->InsertItem(client, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), hist, 4, QString());
}

void TFrPPT::Selecteerclient1Click() {
    const int project = GetProjectId();
    if (!FData || project == 0) return;
    if (!FSelectClient) FSelectClient = new TFSelectClient;
    const int client = FSelectClient->SelectInRegio(ppt::kProduct, QProjects->FieldByName(QStringLiteral("Regio_Id")).AsInteger());
    if (client == 0) return;
    // Both unsuccessful results return before the refresh, which leaves the list and its cursor as
    // they were.
    switch (ppt::AddParticipant(*FData, project, client)) {
    case ppt::DeelnResult::AlreadyAdded: FMess->Message(ppt::kAlreadyAdded, 1); return;
    case ppt::DeelnResult::Failed: FMess->Message(ppt::kDeelnNotSaved, 1); return;
    case ppt::DeelnResult::Done: break;
    }
    RefreshParticipants(client);
}

void TFrPPT::Deelnemernaaranderprojectoverplaatsen1Click() {
    const int client = ParticipantId();
    if (!FData || client == 0 || !SelectTargetProject) return;
    // The source project comes from the participant's own row, so the move starts from the
    // participation that was selected.
    const int from = QDeeln->FieldByName(QStringLiteral("trIdent")).AsInteger();
    const int target = SelectTargetProject(QDeeln->FieldByName(QStringLiteral("Regio_Id")).AsInteger());
    if (target == 0) return;
    switch (ppt::MoveParticipant(*FData, client, from, target)) {
    case ppt::DeelnResult::AlreadyAdded: FMess->Message(ppt::kAlreadyAdded, 1); return;
    case ppt::DeelnResult::Failed: FMess->Message(ppt::kDeelnNotSaved, 1); return;
    case ppt::DeelnResult::Done: break;
    }
    // The participant now shows under the target project.
    LoadParticipants();
    // The order matters: first the project row, then the participant filter on that project, then
    // the client. Looking for the client earlier would search the participants of the old project.
    // If the target is not in this project list, the cursor stays out of it and only the count is
    // updated.
    if (QProjects->Locate(QStringLiteral("Ident"), target)) {
        QDeeln->SetFilterKey(QStringLiteral("trIdent"), target);
        QDeeln->Locate(kDeelnClient, client);
    }
    ShowParticipantCount();
}

void TFrPPT::CopyDienst1Click() {
    const int client = ParticipantId();
    if (client == 0) return;
    if (!FCopyDienst) FCopyDienst = new TFCopyDienst;
    FCopyDienst->Start(client, ppt::kProduct, GetProjectId());
    // Runs whatever happened in the dialog, as Start gives no result that is looked at here.
    RefreshParticipants(client);
}

void TFrPPT::DeelnVerwijderenClick() {
    const int client = ParticipantId();
    if (!FData || client == 0) return;
    const QString naam = QDeeln->FieldByName(QStringLiteral("AchterNaam")).AsString();
    // Any answer other than 6 leaves the participant in the project.
    if (FMess->Message(QStringLiteral("Deelnemer \"") + naam + QStringLiteral("\"  verwijderen van het project"), 3, 1) != 6) return;
    const int row = QDeeln->RecNo();
    const int project = GetProjectId();
    if (ppt::RemoveParticipant(*FData, ParticipationId(), client, project, QProjects->FieldByName(QStringLiteral("Naam")).AsString()) !=
        ppt::DeelnResult::Done) {
        FMess->Message(ppt::kDeelnNotSaved, 1);
        return;
    }
    LoadParticipants();
    // Puts the cursor where the removed row was. Removing row 2 of 5 leaves 4 rows, so row 2 is
    // selected again and now holds the next participant. Removing row 5 of 5 leaves 4, which is
    // less than 5, so the last row is taken.
    if (QDeeln->RecordCount() < row)
        QDeeln->Last();
    else
        QDeeln->SetRecNo(row);
    ShowParticipantCount();
}

void TFrPPT::PopupMenu2Popup() {
    const bool row = DeelnRows(QDeeln);
    for (QAction* a : {Deelnemernaaranderprojectoverplaatsen1, DeelnVerwijderen, Actief1, NietActief1, ZendeMailnaardeelnemer1,
                       ExporteereMailadressen1})
        a->setEnabled(row);
    const bool right = FUser && FUser->IsBevoegd(ppt::kParticipantRight);
    CopyDienst1->setEnabled(row && right);
    ClientToevoegen->setEnabled(right && GetProjectId() != 0);
    Selecteerclient1->setEnabled(GetProjectId() != 0);
    // The state is compared as text, so any other value counts as not active. Testing row first
    // prevents a field read on an empty list; without a row neither state gets a mark.
    const bool actief = row && QDeeln->FieldByName(QStringLiteral("Actief")).AsString() == QStringLiteral("Actief");
    // setChecked emits toggled but not triggered, so showing the state does not call Actief1Click
    // and writes nothing.
    Actief1->setChecked(actief);
    NietActief1->setChecked(row && !actief);
}

// Changes the participation, not the client, so the state in other projects is not addressed here.
// After a failure the clicked mark is put right when the menu next opens, because PopupMenu2Popup
// reads the row again.
void TFrPPT::Actief1Click(bool Actief) {
    const int client = ParticipantId();
    if (!FData || client == 0) return;
    if (!ppt::SetActive(*FData, ParticipationId(), Actief)) {
        FMess->Message(ppt::kDeelnNotSaved, 1);
        return;
    }
    RefreshParticipants(client);
}

void TFrPPT::Weekregistratievooralleclienten1Click() {
    // Client 0: every client of the project service the user may see, not one whose key happens
    // to equal the project's.
    AllWeekReg().Registreer(0, 3, ppt::kProduct, 0);
    RefreshLog();
}

void TFrPPT::ZendeMailnaardeelnemer1Click() {
    if (!DeelnRows(QDeeln)) return;
    if (!FEmail) FEmail = new TFEmail;
    FEmail->OpenMail(QDeeln->FieldByName(QStringLiteral("email")).AsString());
}

void TFrPPT::ExporteereMailadressen1Click() {
    if (!DeelnRows(QDeeln)) return;
    if (!FExportEmail) FExportEmail = new TFExportEmail;
    // Hands over the names of QDeeln columns: first three for the name, then four that can hold an
    // address. Renaming a column in the participant query means changing it here too.
    FExportEmail->ExportClientEmail(*QDeeln, QStringLiteral("eMailadressen clienten"), QStringLiteral("RoepNaam"),
                                    QStringLiteral("AchterNaamTV"), QStringLiteral("AchterNaam"), QStringLiteral("eMail"),
                                    QStringLiteral("EMailContactPers"), QStringLiteral("Ouder1EMail"), QStringLiteral("Ouder2EMail"));
}

void TFrPPT::Algemeneoverzichten1Click() { ClientLayout().Overzichten(0); }

// The key is read before the reload starts, so the same participant can be selected again
// afterwards. On an empty list it is 0 and only the reload remains.
void TFrPPT::Vernieuwen1Click() { RefreshParticipants(ParticipantId()); }

void TFrPPT::Projectoverzichten1Click() {
    const int project = GetProjectId();
    if (project != 0) PPTLayout().Overzichten(project, QProjects->FieldByName(QStringLiteral("Naam")).AsString());
}

// Follows the pattern of the other header buttons: take the client key, stop on 0, create the
// shared dialog on first use and keep it for later calls.
void TFrPPT::BClientClick() {
    const int client = ParticipantId();
    if (client == 0) return;
    if (!FEditClient) FEditClient = new TFEditClient;
    FEditClient->Edit(client);
}

void TFrPPT::BSocialsClick() {
    const int client = ParticipantId();
    if (client == 0) return;
    if (!FClientNetwerk) FClientNetwerk = new TFClientNetwerk;
    FClientNetwerk->ShowNetwerk(client, ppt::kProduct);
}

void TFrPPT::BPortaalClick() {
    const int client = ParticipantId();
    if (client == 0) return;
    if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
    FClientPortaal->Start(client, ppt::kProduct);
    RefreshParticipants(client);
    // PortaalActive is asked after Start has returned, so the icon reflects the state Start left
    // behind.
    BPortaal->setIcon(style()->standardIcon(FClientPortaal->PortaalActive(client) ? QStyle::SP_DialogApplyButton : QStyle::SP_DriveNetIcon));
}

void TFrPPT::BClientHistClick() {
    const int client = ParticipantId();
    if (client == 0) return;
    if (!FShowHist) FShowHist = new TFShowHist;
    FShowHist->ClientHist(client);
}

void TFrPPT::BDossiertakenClick() {
    const int client = ParticipantId();
    if (client != 0) TakenDef().Start(false, client, ppt::kProduct, GetProjectId());
}

void TFrPPT::BGrActiviteitClick() {
    const int client = ParticipantId();
    if (client != 0) ActPlanning().Edit(client, ppt::kProduct, GetProjectId());
}

void TFrPPT::BGrRegistratieClick() {
    const int client = ParticipantId();
    if (client != 0) AllWeekReg().Registreer(client, 3, ppt::kProduct, GetProjectId());
    // Goes straight to the dossier frame, because this button sits on the participant page itself.
    FrPPTDienst1->RefreshLog();
}
