// The program block: names the application, creates the single instances in their fixed order
// under the load-phase splash, then runs the message loop.
#include "startup/program.h"
#include "platform/sys/ready_report.h"
#include "trajectories/contracts/edit_contracten.h"
#include "trajectories/jobcoaching/edit_job_traject.h"
#include "trajectories/jobcoaching/fr_job_trajecten.h"
#include "trajectories/tarieven.h"
#include "startup/client_data_owners.h"

#include "clients/dossier/edit_proj_verantw.h"
#include "clients/dossier_parts/dossier_card.h"
#include "clients/dossier_parts/alerts.h"
#include "clients/dossier_parts/client_netwerk.h"
#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_datum.h"
#include "clients/dossier_parts/edit_eval.h"
#include "clients/dossier_parts/edit_kto.h"
#include "clients/dossier_parts/edit_pp.h"
#include "clients/dossier_parts/get_text2.h"
#include "clients/record/edit_client.h"
#include "clients/dossier_parts/obj_ppt.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/lists/select_client.h"
#include "core/data/app_info.h"
#include "core/procs/com_proc.h"
#include "core/ui/console.h"
#include "core/data/data_module.h"
#include "core/data/data_module_connect.h"
#include "core/ui/edit_cp.h"
#include "core/ui/edit_datum_gereed.h"
#include "core/ui/edit_def.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_logo.h"
#include "core/ui/edit_long_text.h"
#include "core/ui/edit_memo.h"
#include "core/ui/edit_nr_text.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/edit_text.h"
#include "core/data/enum.h"
#include "core/ui/fr_items.h"
#include "core/data/get_text.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/data/install_settings.h"
#include "core/ui/kto_results.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/ui/navigation.h"
#include "core/ui/notes.h"
#include "core/data/obj_clients.h"
#include "core/procs/obj_traject.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_dienst.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/data/session.h"
#include "core/data/settings.h"
#include "core/ui/settings_dialog.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "documents/bib_rechten.h"
#include "documents/core_hooks.h"
#include "documents/frame/fr_documenten.h"
#include "documents/frame/sel_traject.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/library/select_form.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "documents/records/signature_rep.h"
#include "documents/export_email.h"
#include "documents/forms/form_tags.h"
#include "documents/office/excel_procs.h"
#include "documents/records/edit_sync.h"
#include "documents/records/recycle_bin.h"
#include "documents/mail/email.h"
#include "documents/office/word_procs.h"
#include "documents/portal/client_portaal.h"
#include "documents/portal/edit_cp_account.h"
#include "documents/portal/edit_portaal_afs.h"
#include "documents/portal/edit_portaal_taken.h"
#include "documents/portal/cp_account.h"
#include "documents/portal/edit_cp_login.h"
#include "documents/portal/select_portaal.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_teams.h"
#include "hr/leave/registration.h"
#include "hr/claims/fr_medw_vergoedingen.h"
#include "startup/employee_list_registration.h"
#include "startup/training_registration.h"
#include "startup/employee_report_hooks.h"
#include "hr/medw_personalia.h"
#include "indications/catalog/wmo_ob.h"
#include "indications/edit_start_ind.h"
#include "indications/edit_stop_ind.h"
#include "indications/contract/edit_con_ind.h"
#include "indications/edit_wmo_ind.h"
#include "indications/edit_tarief.h"
#include "indications/registrations.h"
#include "support_plans/registrations.h"
#include "messaging/obj_wmo.h"
#include "declarations/frame/edit_wmo.h"
#include "declarations/registrations.h"
#include "declarations/wmo325_reader.h"
#include "declarations/wmo_gen_decl.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/edit_fact_reg.h"
#include "invoicing/fact_afboeken.h"
#include "invoicing/fact_num_pool.h"
#include "messaging/writer/wmo323.h"
#include "indications/ondersteuning.h"
#include "indications/ondersteuning_edit.h"
#include "messaging/berichten/edit_bericht.h"
#include "indications/registration/fr_aanmelden.h"
#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/wmo_vot_vow.h"
#include "indications/tab/edit_bb_ind.h"
#include "indications/tab/edit_her_ind.h"
#include "indications/tab/edit_ind_verhoging.h"
#include "indications/tab/edit_toezegging.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_berichten.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "messaging/readers/read_antw.h"
#include "messaging/readers/read_mess.h"
#include "messaging/readers/read_toewijzing.h"
#include "messaging/readers/xml_view.h"
#include "messaging/render/wmo_format_gen.h"
#include "notifications/edit_incident.h"
#include "reports/employees/show_medw.h"
#include "notifications/daily/notes_check.h"
#include "startup/auth.h"
#include "startup/check_token.h"
#include "startup/db_convert.h"
#include "startup/definitions.h"
#include "startup/document_providers.h"
#include "startup/dossier_registrations.h"
#include "startup/edit_login.h"
#include "startup/functies.h"
#include "startup/groep.h"
#include "startup/invoicing_hooks.h"
#include "startup/dashboard_hooks.h"
#include "startup/report_launcher_hooks.h"
#include "reports/launcher/overzichten.h"
#include "reports/clients/client_layout.h"
#include "reports/clients/dashboard.h"
#include "startup/main_window.h"
#include "startup/meldingen_instel.h"
#include "startup/new_pw.h"
#include "startup/onderhoud.h"
#include "startup/portaal_instel.h"
#include "startup/prepare.h"
#include "startup/prikbord_def.h"
#include "startup/rechten.h"
#include "startup/regios.h"
#include "startup/service_settings.h"
#include "startup/signaal_instel.h"
#include "startup/splash.h"
#include "startup/totp.h"
#include "startup/update.h"
#include "startup/version_info.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "tasks/taken_rep.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_werkgever.h"

#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/screenshot.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace startup {

namespace {

// Makes a deferred instance unless a caller has made one already.
template <class T, T*& Global>
void Make(const TFInstallSettings&) {
    if (!Global) Global = new T;
}

constexpr Making Deferred = Making::Deferred;

template <class T, T*& Global>
void Free() {
    T* p = Global;
    Global = nullptr;
    delete p;
}

QStringList& Created() {
    static QStringList created;
    return created;
}

// The deferred instances of the current load phase.
struct Deferral {
    bool loaded = false;   // between LoadForms and FreeForms
    int left = 0;          // not made yet
    int generation = 0;    // a step scheduled before FreeForms finds a newer one and does nothing
    TFInstallSettings install;
};

Deferral& Deferrals() {
    static Deferral deferral;
    return deferral;
}

// Makes the next deferred instance in the list's order; false when none is left. The
// last one connects the hooks again, for the instances that were missing at load.
bool MakeNextDeferred() {
    Deferral& deferral = Deferrals();
    if (!deferral.loaded || deferral.left == 0) return false;
    for (const SingleInstance& s : SingleInstances()) {
        const QString name = QString::fromLatin1(s.className);
        if (s.making != Making::Deferred || Created().contains(name)) continue;
        s.create(deferral.install);
        TraceMark(s.className);
        Created() << name;
        if (--deferral.left == 0) ConnectHooks();
        return true;
    }
    deferral.left = 0;
    return false;
}

void ScheduleDeferredStep(int generation) {
    QTimer::singleShot(0, qApp, [generation] {
        if (generation != Deferrals().generation) return;
        try {
            if (MakeNextDeferred()) ScheduleDeferredStep(generation);
        } catch (const std::exception&) {
            // The login's MakeDeferred makes it again, where a failure stops the start.
        }
    });
}

}  // namespace

void TraceMark(const char* what) {
    // The steady clock's reading (ns) at the start of the process, from whoever started it.
    static const qint64 start = [] {
        bool ok = false;
        const qint64 ns = qgetenv("ORVAT_STARTUP_TRACE").toLongLong(&ok);
        return ok && ns > 0 ? ns : -1;
    }();
    if (start < 0) return;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    std::fprintf(stderr, "orvat-trace %.3f %s\n", double(now - start) / 1e6, what);
}

namespace {
std::function<void()>& LoginReadyHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void LoginReady() {
    TraceMark("login ready");
    if (LoginReadyHook()) LoginReadyHook()();
}

void SetLoginReadyHook(std::function<void()> hook) { LoginReadyHook() = std::move(hook); }

void ReportReady() { sys::ReportReady(); }

const std::vector<SingleInstance>& SingleInstances() {
    static const std::vector<SingleInstance> list = {
        {"TFMain", 1, [](const TFInstallSettings& s) { FMain = new TFMain(s); }, &Free<TFMain, FMain>},
        // The data module, the account registry and the program folder's housekeeping may have
        // been made before the load phase, for the database link (BeginLinkEarly).
        {"TFData", 1,
         [](const TFInstallSettings& s) {
             if (!FData) FData = new TFData(s);
         },
         &Free<TFData, FData>},
        // Only the maintenance window shows it; its monospaced font costs a font of its own. The
        // start-up stopwatch is the class's own.
        {"TFConsole", 1, &Make<TFConsole, FConsole>, &Free<TFConsole, FConsole>, Deferred},
        {"TFObj_Regio", 1, [](const TFInstallSettings&) { FObj_Regio = new TFObj_Regio; }, &Free<TFObj_Regio, FObj_Regio>},
        {"TFEditRegios", 1, &Make<TFEditRegios, FEditRegios>, &Free<TFEditRegios, FEditRegios>, Deferred},
        {"TFRegios", 1, &Make<TFRegios, FRegios>, &Free<TFRegios, FRegios>, Deferred},
        {"TFSelectRegio", 1, &Make<TFSelectRegio, FSelectRegio>, &Free<TFSelectRegio, FSelectRegio>, Deferred},
        {"TFGroep", 1, &Make<TFGroep, FGroep>, &Free<TFGroep, FGroep>, Deferred},
        {"TFEditGroep", 1, &Make<TFEditGroep, FEditGroep>, &Free<TFEditGroep, FEditGroep>, Deferred},
        {"TFPrepare", 1,
         [](const TFInstallSettings&) {
             if (FPrepare) return;
             FPrepare = new TFPrepare;
             // The start-up report measures from here.
             TFConsole::SetTime();
         },
         &Free<TFPrepare, FPrepare>},
        {"TFVersionInfo", 1, &Make<TFVersionInfo, FVersionInfo>, &Free<TFVersionInfo, FVersionInfo>, Deferred},
        {"TFSFTPSync", 1, [](const TFInstallSettings&) { FSFTPSync = new TFSFTPSync; }, &Free<TFSFTPSync, FSFTPSync>},
        {"TFSelectItem", 1, [](const TFInstallSettings&) { FSelectItem = new TFSelectItem; }, &Free<TFSelectItem, FSelectItem>},
        // The message box shows every message from here on.
        {"TFPortaalInstel", 2, &Make<TFPortaalInstel, FPortaalInstel>, &Free<TFPortaalInstel, FPortaalInstel>, Deferred},
        {"TFTOTP", 4, [](const TFInstallSettings&) { FTOTP = new TFTOTP; }, &Free<TFTOTP, FTOTP>},
        {"TFCheckToken", 4, [](const TFInstallSettings&) { FCheckToken = new TFCheckToken; },
         &Free<TFCheckToken, FCheckToken>},
        {"TFAuth", 4, [](const TFInstallSettings&) { FAuth = new TFAuth; }, &Free<TFAuth, FAuth>},
        {"TFFuncties", 5, &Make<TFFuncties, FFuncties>, &Free<TFFuncties, FFuncties>, Deferred},
        {"TFTeams", 5, &Make<TFTeams, FTeams>, &Free<TFTeams, FTeams>, Deferred},
        {"TFEditTeam", 5, &Make<TFEditTeam, FEditTeam>, &Free<TFEditTeam, FEditTeam>, Deferred},
        {"TFMess", 5,
         [](const TFInstallSettings&) {
             FMess = new TFMess;
             ui::MessageBackend::Install(FMess);
         },
         [] {
             if (&ui::MessageBackend::Current() == FMess) ui::MessageBackend::Install(nullptr);
             Free<TFMess, FMess>();
         }},
        {"TFWMOSettings", 5, &Make<TFWMOSettings, FWMOSettings>, &Free<TFWMOSettings, FWMOSettings>, Deferred},
        {"TFAlgSettings", 5, &Make<TFAlgSettings, FAlgSettings>, &Free<TFAlgSettings, FAlgSettings>, Deferred},
        {"TFUWVJobSettings", 5, &Make<TFUWVJobSettings, FUWVJobSettings>, &Free<TFUWVJobSettings, FUWVJobSettings>, Deferred},
        {"TFUWVSettings", 5, &Make<TFUWVSettings, FUWVSettings>, &Free<TFUWVSettings, FUWVSettings>, Deferred},
        {"TFEditKTO", 6, &Make<TFEditKTO, FEditKTO>, &Free<TFEditKTO, FEditKTO>, Deferred},
        {"TFKTOResults", 6, &Make<TFKTOResults, FKTOResults>, &Free<TFKTOResults, FKTOResults>, Deferred},
        {"TFBibInstel", 7, &Make<TFBibInstel, FBibInstel>, &Free<TFBibInstel, FBibInstel>, Deferred},
        {"TFEditBibRecht", 7, &Make<TFEditBibRecht, FEditBibRecht>, &Free<TFEditBibRecht, FEditBibRecht>, Deferred},
        {"TFSelectMedw", 8, &Make<TFSelectMedw, FSelectMedw>, &Free<TFSelectMedw, FSelectMedw>, Deferred},
        {"TFSelectTeam", 8, &Make<TFSelectTeam, FSelectTeam>, &Free<TFSelectTeam, FSelectTeam>, Deferred},
        {"TFSelectRol", 9, &Make<TFSelectRol, FSelectRol>, &Free<TFSelectRol, FSelectRol>, Deferred},
        {"TFSetBibRecht", 9, &Make<TFSetBibRecht, FSetBibRecht>, &Free<TFSetBibRecht, FSetBibRecht>, Deferred},
        {"TFMeldingenInstel", 9, &Make<TFMeldingenInstel, FMeldingenInstel>, &Free<TFMeldingenInstel, FMeldingenInstel>, Deferred},
        {"TFSignaalInstel", 9, &Make<TFSignaalInstel, FSignaalInstel>, &Free<TFSignaalInstel, FSignaalInstel>, Deferred},
        {"TFRechten", 9, &Make<TFRechten, FRechten>, &Free<TFRechten, FRechten>, Deferred},
        {"TFAlgSoortDef", 9, &Make<TFAlgSoortDef, FAlgSoortDef>, &Free<TFAlgSoortDef, FAlgSoortDef>, Deferred},
        // The generator first: the store hands its work to it.
        {"TFNotesGen", 9, [](const TFInstallSettings&) { FNotesGen = new TFNotesGen; }, &Free<TFNotesGen, FNotesGen>},
        {"TFNotes", 9, [](const TFInstallSettings&) { FNotes = new TFNotes; }, &Free<TFNotes, FNotes>},
        {"TFNotesCheck", 9, [](const TFInstallSettings&) { FNotesCheck = new TFNotesCheck; },
         &Free<TFNotesCheck, FNotesCheck>},
        {"TFEnum", 10, [](const TFInstallSettings&) { FEnum = new TFEnum; }, &Free<TFEnum, FEnum>},
        {"TFObj_Clients", 10, [](const TFInstallSettings&) { FObj_Clients = new TFObj_Clients; }, &Free<TFObj_Clients, FObj_Clients>},
        {"TFEditRol", 11, &Make<TFEditRol, FEditRol>, &Free<TFEditRol, FEditRol>, Deferred},
        {"TFEditMemo", 12, &Make<TFEditMemo, FEditMemo>, &Free<TFEditMemo, FEditMemo>, Deferred},
        {"TFEditIncident", 12, &Make<TFEditIncident, FEditIncident>, &Free<TFEditIncident, FEditIncident>, Deferred},
        {"TFDefinitions", 12, &Make<TFDefinitions, FDefinitions>, &Free<TFDefinitions, FDefinitions>, Deferred},
        {"TFHelp", 13, [](const TFInstallSettings&) { FHelp = new TFHelp; }, &Free<TFHelp, FHelp>},
        {"TFExcelProcs", 14, [](const TFInstallSettings&) { FExcelProcs = new TFExcelProcs; }, &Free<TFExcelProcs, FExcelProcs>},
        {"TFObj_UWV", 15, [](const TFInstallSettings&) { FObj_UWV = new TFObj_UWV; }, &Free<TFObj_UWV, FObj_UWV>},
        {"TFObj_UWVJob", 16, [](const TFInstallSettings&) { FObj_UWVJob = new TFObj_UWVJob; }, &Free<TFObj_UWVJob, FObj_UWVJob>},
        {"TFEditFunctie", 16, &Make<TFEditFunctie, FEditFunctie>, &Free<TFEditFunctie, FEditFunctie>, Deferred},
        {"TFOpdr_CP", 16, &Make<TFOpdr_CP, FOpdr_CP>, &Free<TFOpdr_CP, FOpdr_CP>, Deferred},
        {"TFEditCP", 17, &Make<TFEditCP, FEditCP>, &Free<TFEditCP, FEditCP>, Deferred},
        {"TFObj_Alg", 17, [](const TFInstallSettings&) { FObj_Alg = new TFObj_Alg; }, &Free<TFObj_Alg, FObj_Alg>},
        {"TFWordProcs", 22, [](const TFInstallSettings&) { FWordProcs = new TFWordProcs; }, &Free<TFWordProcs, FWordProcs>},
        {"TFEditSign", 22, &Make<TFEditSign, FEditSign>, &Free<TFEditSign, FEditSign>, Deferred},
        {"TFSelWeek", 23, &Make<TFSelWeek, FSelWeek>, &Free<TFSelWeek, FSelWeek>, Deferred},
        {"TFGetText2", 23, &Make<TFGetText2, FGetText2>, &Free<TFGetText2, FGetText2>, Deferred},
        {"TFEditText", 25, &Make<TFEditText, FEditText>, &Free<TFEditText, FEditText>, Deferred},
        {"TFPrikbordDef", 26, &Make<TFPrikbordDef, FPrikbordDef>, &Free<TFPrikbordDef, FPrikbordDef>, Deferred},
        {"TFEditPrikbord", 26, &Make<TFEditPrikbord, FEditPrikbord>, &Free<TFEditPrikbord, FEditPrikbord>, Deferred},
        {"TFUser", 26, [](const TFInstallSettings&) { FUser = new TFUser; }, &Free<TFUser, FUser>},
        {"TFEditLogin", 26, &Make<TFEditLogin, FEditLogin>, &Free<TFEditLogin, FEditLogin>, Deferred},
        {"TFCvsComProc", 26, [](const TFInstallSettings&) { FCvsComProc = new TFCvsComProc; },
         &Free<TFCvsComProc, FCvsComProc>},
        {"TFEditEval", 28, &Make<TFEditEval, FEditEval>, &Free<TFEditEval, FEditEval>, Deferred},
        {"TFSettings", 28, [](const TFInstallSettings&) { FSettings = new TFSettings; },
         &Free<TFSettings, FSettings>},
        {"TFDBConvert", 28, [](const TFInstallSettings&) { FDBConvert = new TFDBConvert; }, &Free<TFDBConvert, FDBConvert>},
        {"TFWMO_Product", 29, &Make<TFWMO_Product, FWMO_Product>, &Free<TFWMO_Product, FWMO_Product>, Deferred},
        {"TFEmail", 30, [](const TFInstallSettings&) { FEmail = new TFEmail; }, &Free<TFEmail, FEmail>},
        {"TFEditOnderst", 30, &Make<TFEditOnderst, FEditOnderst>, &Free<TFEditOnderst, FEditOnderst>, Deferred},
        {"TFSFtpUnit", 31, [](const TFInstallSettings&) { FSFtpUnit = new TFSFtpUnit; }, &Free<TFSFtpUnit, FSFtpUnit>},
        {"TFEditPP", 31, &Make<TFEditPP, FEditPP>, &Free<TFEditPP, FEditPP>, Deferred},
        {"TFSelDate", 31, &Make<TFSelDate, FSelDate>, &Free<TFSelDate, FSelDate>, Deferred},
        {"TFSelDates", 32, &Make<TFSelDates, FSelDates>, &Free<TFSelDates, FSelDates>, Deferred},
        {"TFUpdate", 32, [](const TFInstallSettings&) { FUpdate = new TFUpdate; }, &Free<TFUpdate, FUpdate>},
        {"TFEditDoc", 33, &Make<TFEditDoc, FEditDoc>, &Free<TFEditDoc, FEditDoc>, Deferred},
        {"TFClientPortaal", 33, &Make<TFClientPortaal, FClientPortaal>, &Free<TFClientPortaal, FClientPortaal>, Deferred},
        {"TFEditCpAccount", 33, &Make<TFEditCpAccount, FEditCpAccount>, &Free<TFEditCpAccount, FEditCpAccount>, Deferred},
        {"TFEditPortaalAfs", 33, &Make<TFEditPortaalAfs, FEditPortaalAfs>, &Free<TFEditPortaalAfs, FEditPortaalAfs>, Deferred},
        {"TFEditPortaalTaken", 33, &Make<TFEditPortaalTaken, FEditPortaalTaken>, &Free<TFEditPortaalTaken, FEditPortaalTaken>, Deferred},
        {"TFEditCpLogin", 33, &Make<TFEditCpLogin, FEditCpLogin>, &Free<TFEditCpLogin, FEditCpLogin>, Deferred},
        {"TFCPAccount", 33, &Make<TFCPAccount, FCPAccount>, &Free<TFCPAccount, FCPAccount>, Deferred},
        {"TFSelectPortaalDoc", 33, &Make<TFSelectPortaalDoc, FSelectPortaalDoc>, &Free<TFSelectPortaalDoc, FSelectPortaalDoc>, Deferred},
        {"TFSelectPortaalAfs", 33, &Make<TFSelectPortaalAfs, FSelectPortaalAfs>, &Free<TFSelectPortaalAfs, FSelectPortaalAfs>, Deferred},
        {"TFSelectPortaalTaken", 33, &Make<TFSelectPortaalTaken, FSelectPortaalTaken>, &Free<TFSelectPortaalTaken, FSelectPortaalTaken>, Deferred},
        {"TFEditClient", 33, &Make<TFEditClient, FEditClient>, &Free<TFEditClient, FEditClient>, Deferred},
        {"TFObj_WMO", 33, [](const TFInstallSettings&) { FObj_WMO = new TFObj_WMO; }, &Free<TFObj_WMO, FObj_WMO>},
        {"TFVecozoAPI", 33, [](const TFInstallSettings&) { FVecozoAPI = new TFVecozoAPI; }, &Free<TFVecozoAPI, FVecozoAPI>},
        {"TFSelPeriods", 33, &Make<TFSelPeriods, FSelPeriods>, &Free<TFSelPeriods, FSelPeriods>, Deferred},
        {"TFEditHist", 34, &Make<TFEditHist, FEditHist>, &Free<TFEditHist, FEditHist>, Deferred},
        {"TFExportEmail", 34, &Make<TFExportEmail, FExportEmail>, &Free<TFExportEmail, FExportEmail>, Deferred},
        {"TFdBConsole", 34, [](const TFInstallSettings&) { FdBConsole = new TFdBConsole; }, &Free<TFdBConsole, FdBConsole>},
        {"TFEditDatum", 37, &Make<TFEditDatum, FEditDatum>, &Free<TFEditDatum, FEditDatum>, Deferred},
        {"TFEditNrText", 37, [](const TFInstallSettings&) { FEditNrText = new TFEditNrText; },
         &Free<TFEditNrText, FEditNrText>},
        // Its field's font is one of its own; the account question before the login makes it
        // itself when it has to ask.
        {"TFGetText", 37, &Make<TFGetText, FGetText>, &Free<TFGetText, FGetText>, Deferred},
        {"TFNewPW", 37,
         [](const TFInstallSettings&) {
             FNewPW = new TFNewPW;
             FNewPW->InstallInUser();
         },
         &Free<TFNewPW, FNewPW>},
        // Its pictures are drawn with fonts of their own; nothing before the login needs them (the
        // message box and the update window draw their own without it).
        {"TFIcons", 38, &Make<TFIcons, FIcons>, &Free<TFIcons, FIcons>, Deferred},
        {"TFEditOpdr", 38, &Make<TFEditOpdr, FEditOpdr>, &Free<TFEditOpdr, FEditOpdr>, Deferred},
        {"TFEditTarief", 39, &Make<TFEditTarief, FEditTarief>, &Free<TFEditTarief, FEditTarief>, Deferred},
        {"TFEditLongText", 41, &Make<TFEditLongText, FEditLongText>, &Free<TFEditLongText, FEditLongText>, Deferred},
        {"TFSessie", 42, [](const TFInstallSettings&) { FSessie = new TFSessie; }, &Free<TFSessie, FSessie>},
        {"TFOnderhoud", 43, &Make<TFOnderhoud, FOnderhoud>, &Free<TFOnderhoud, FOnderhoud>, Deferred},
        {"TFMetaData", 43,
         [](const TFInstallSettings& s) {
             if (!FMetaData) FMetaData = new TFMetaData(s);
         },
         &Free<TFMetaData, FMetaData>},
        {"TFEditAfwijzing", 44, &Make<TFEditAfwijzing, FEditAfwijzing>, &Free<TFEditAfwijzing, FEditAfwijzing>, Deferred},
        {"TFEditDef", 45, &Make<TFEditDef, FEditDef>, &Free<TFEditDef, FEditDef>, Deferred},
        {"TFEditLogo", 46, &Make<TFEditLogo, FEditLogo>, &Free<TFEditLogo, FEditLogo>, Deferred},
        {"TFPrullenbak", 47, &Make<TFPrullenbak, FPrullenbak>, &Free<TFPrullenbak, FPrullenbak>, Deferred},
        {"TFEditDatumGereed", 47, &Make<TFEditDatumGereed, FEditDatumGereed>, &Free<TFEditDatumGereed, FEditDatumGereed>, Deferred},
        {"TFSelWeekPeriod", 49, &Make<TFSelWeekPeriod, FSelWeekPeriod>, &Free<TFSelWeekPeriod, FSelWeekPeriod>, Deferred},
        {"TFSignatureRep", 49, &Make<TFSignatureRep, FSignatureRep>, &Free<TFSignatureRep, FSignatureRep>, Deferred},
        {"TFFormTags", 49, &Make<TFFormTags, FFormTags>, &Free<TFFormTags, FFormTags>, Deferred},
        {"TFObj_PPT", 49, [](const TFInstallSettings&) { FObj_PPT = new TFObj_PPT; }, &Free<TFObj_PPT, FObj_PPT>},
        {"TFSelectWerkgever", 49, &Make<TFSelectWerkgever, FSelectWerkgever>, &Free<TFSelectWerkgever, FSelectWerkgever>, Deferred},
        {"TFEditProjVerantw", 49, &Make<TFEditProjVerantw, FEditProjVerantw>, &Free<TFEditProjVerantw, FEditProjVerantw>, Deferred},
        {"TFDossierCard", 49, &Make<TFDossierCard, FDossierCard>, &Free<TFDossierCard, FDossierCard>, Deferred},
        {"TFSelectOpdrachtgever", 49, &Make<TFSelectOpdrachtgever, FSelectOpdrachtgever>, &Free<TFSelectOpdrachtgever, FSelectOpdrachtgever>, Deferred},
        {"TFEditWMOInd", 49, &Make<TFEditWMOInd, FEditWMOInd>, &Free<TFEditWMOInd, FEditWMOInd>, Deferred},
        {"TFWMOBericht_GenBericht", 49, [](const TFInstallSettings&) { FWMOBericht_GenBericht = new TFWMOBericht_GenBericht; },
         &Free<TFWMOBericht_GenBericht, FWMOBericht_GenBericht>},
        {"TFWMOBericht_ReadToewijzing", 49, &Make<TFWMOBericht_ReadToewijzing, FWMOBericht_ReadToewijzing>,
         &Free<TFWMOBericht_ReadToewijzing, FWMOBericht_ReadToewijzing>, Deferred},
        {"TFWMOBericht_ReadAntw", 49, &Make<TFWMOBericht_ReadAntw, FWMOBericht_ReadAntw>,
         &Free<TFWMOBericht_ReadAntw, FWMOBericht_ReadAntw>, Deferred},
        {"TFWMOBericht_ReadMess", 49, &Make<TFWMOBericht_ReadMess, FWMOBericht_ReadMess>,
         &Free<TFWMOBericht_ReadMess, FWMOBericht_ReadMess>, Deferred},
        {"TFInfo", 49, &Make<TFInfo, FInfo>, &Free<TFInfo, FInfo>, Deferred},
        {"TFEditStartInd", 49, &Make<TFEditStartInd, FEditStartInd>, &Free<TFEditStartInd, FEditStartInd>, Deferred},
        {"TFEditStopInd", 49, &Make<TFEditStopInd, FEditStopInd>, &Free<TFEditStopInd, FEditStopInd>, Deferred},
        {"TFEditPersRel", 49, &Make<TFEditPersRel, FEditPersRel>, &Free<TFEditPersRel, FEditPersRel>, Deferred},
        {"TFEditProfRel", 49, &Make<TFEditProfRel, FEditProfRel>, &Free<TFEditProfRel, FEditProfRel>, Deferred},
        {"TFClientNetwerk", 49, &Make<TFClientNetwerk, FClientNetwerk>, &Free<TFClientNetwerk, FClientNetwerk>, Deferred},
        {"TFAlerts", 49, &Make<TFAlerts, FAlerts>, &Free<TFAlerts, FAlerts>, Deferred},
        {"TFShowHist", 49, &Make<TFShowHist, FShowHist>, &Free<TFShowHist, FShowHist>, Deferred},
        {"TFVecozoBerichten", 49, &Make<TFVecozoBerichten, FVecozoBerichten>, &Free<TFVecozoBerichten, FVecozoBerichten>, Deferred},
        {"TFEditBericht", 49, &Make<TFEditBericht, FEditBericht>, &Free<TFEditBericht, FEditBericht>, Deferred},
        {"TFSelectClient", 49, &Make<TFSelectClient, FSelectClient>, &Free<TFSelectClient, FSelectClient>, Deferred},
        {"TFSelDienst", 49, &Make<TFSelDienst, FSelDienst>, &Free<TFSelDienst, FSelDienst>, Deferred},
        {"TFEditVOT_VOW", 49, &Make<TFEditVOT_VOW, FEditVOT_VOW>, &Free<TFEditVOT_VOW, FEditVOT_VOW>, Deferred},
        {"TFWMO_VOT_VOW", 49, &Make<TFWMO_VOT_VOW, FWMO_VOT_VOW>, &Free<TFWMO_VOT_VOW, FWMO_VOT_VOW>, Deferred},
        {"TFSelectForm", 49, &Make<TFSelectForm, FSelectForm>, &Free<TFSelectForm, FSelectForm>, Deferred},
        {"TFTakenDef", 49, &Make<TFTakenDef, FTakenDef>, &Free<TFTakenDef, FTakenDef>, Deferred},
        {"TFEditDossierTaak", 49, &Make<TFEditDossierTaak, FEditDossierTaak>, &Free<TFEditDossierTaak, FEditDossierTaak>, Deferred},
        {"TFTakenLayout", 49, &Make<TFTakenLayout, FTakenLayout>, &Free<TFTakenLayout, FTakenLayout>, Deferred},
        {"TFFormGen", 49, [](const TFInstallSettings&) { FFormGen = new TFFormGen; }, &Free<TFFormGen, FFormGen>},
        {"TFEditFactuur", 49, [](const TFInstallSettings&) { FEditFactuur = new TFEditFactuur; },
         &Free<TFEditFactuur, FEditFactuur>},
        {"TFEditFactReg", 49, &Make<TFEditFactReg, FEditFactReg>, &Free<TFEditFactReg, FEditFactReg>, Deferred},
        {"TFFactNumPool", 49, &Make<TFFactNumPool, FFactNumPool>, &Free<TFFactNumPool, FFactNumPool>, Deferred},
        {"TFFactAfboeken", 49, &Make<TFFactAfboeken, FFactAfboeken>, &Free<TFFactAfboeken, FFactAfboeken>, Deferred},
        {"TFWMO_GenDecl", 49, [](const TFInstallSettings&) { FWMO_GenDecl = new TFWMO_GenDecl; },
         &Free<TFWMO_GenDecl, FWMO_GenDecl>},
        {"TFWMODecl323", 49, [](const TFInstallSettings&) { FWMODecl323 = new TFWMODecl323; },
         &Free<TFWMODecl323, FWMODecl323>},
        {"TFWMOBericht_ReadDeclRetour", 49,
         [](const TFInstallSettings&) { FWMOBericht_ReadDeclRetour = new TFWMOBericht_ReadDeclRetour; },
         &Free<TFWMOBericht_ReadDeclRetour, FWMOBericht_ReadDeclRetour>},
        {"TFWMOBericht_FormatGen", 49, [](const TFInstallSettings&) { FWMOBericht_FormatGen = new TFWMOBericht_FormatGen; },
         &Free<TFWMOBericht_FormatGen, FWMOBericht_FormatGen>},
        {"TFEditHerInd", 49, &Make<TFEditHerInd, FEditHerInd>, &Free<TFEditHerInd, FEditHerInd>, Deferred},
        {"TFTarieven", 49, &Make<TFTarieven, FTarieven>, &Free<TFTarieven, FTarieven>, Deferred},
        {"TFEditContracten", 49, &Make<TFEditContracten, FEditContracten>, &Free<TFEditContracten, FEditContracten>, Deferred},
        {"TFEditWerkafspr", 49, &Make<TFEditWerkafspr, FEditWerkafspr>, &Free<TFEditWerkafspr, FEditWerkafspr>, Deferred},
        {"TFEditJobTraject", 49, &Make<TFEditJobTraject, FEditJobTraject>, &Free<TFEditJobTraject, FEditJobTraject>, Deferred},
        {"TFEditIndVerhoging", 49, &Make<TFEditIndVerhoging, FEditIndVerhoging>, &Free<TFEditIndVerhoging, FEditIndVerhoging>, Deferred},
        {"TFEditIndVerlaging", 49, &Make<TFEditIndVerlaging, FEditIndVerlaging>, &Free<TFEditIndVerlaging, FEditIndVerlaging>, Deferred},
        {"TFEditOZLToezegging", 49, &Make<TFEditOZLToezegging, FEditOZLToezegging>, &Free<TFEditOZLToezegging, FEditOZLToezegging>, Deferred},
        {"TFEditJeugdhulp", 49, &Make<TFEditJeugdhulp, FEditJeugdhulp>, &Free<TFEditJeugdhulp, FEditJeugdhulp>, Deferred},
        {"TFSelectEmailTo", 49, &Make<TFSelectEmailTo, FSelectEmailTo>, &Free<TFSelectEmailTo, FSelectEmailTo>, Deferred},
        {"TFSelTraject", 49, &Make<TFSelTraject, FSelTraject>, &Free<TFSelTraject, FSelTraject>, Deferred},
        {"TFDocumenten", 49, &Make<TFDocumenten, FDocumenten>, &Free<TFDocumenten, FDocumenten>, Deferred},
        {"TFEditBBInd", 49, &Make<TFEditBBInd, FEditBBInd>, &Free<TFEditBBInd, FEditBBInd>, Deferred},
        {"TFWMO_OB", 49, &Make<TFWMO_OB, FWMO_OB>, &Free<TFWMO_OB, FWMO_OB>, Deferred},
        {"TFEditConInd", 49, &Make<TFEditConInd, FEditConInd>, &Free<TFEditConInd, FEditConInd>, Deferred},
        {"TFEditWMO", 49, &Make<TFEditWMO, FEditWMO>, &Free<TFEditWMO, FEditWMO>, Deferred},
        {"TFEditDeclReg", 49, &Make<TFEditDeclReg, FEditDeclReg>, &Free<TFEditDeclReg, FEditDeclReg>, Deferred},
        {"TFDashboard", 49, &Make<TFDashboard, FDashboard>, &Free<TFDashboard, FDashboard>, Deferred},
        {"TFOverzichten", 49, &Make<TFOverzichten, FOverzichten>, &Free<TFOverzichten, FOverzichten>, Deferred},
    };
    return list;
}

void LoadForms(const TFInstallSettings& install, TFSplash& splash) {
    // The subsystems' pages and buttons of the client dossier and the service lists, before any
    // frame that shows them is made.
    RegisterDossierContributions();
    splash.SetProgress(5);
    splash.Start(QStringLiteral("orvat Cliëntvolgsysteem wordt geladen..."), 2);
    TraceMark("load-phase splash painted");
    splash.StepProgress();
    // The main form's task-bar button: a Qt main window has one of its own.
    splash.StepProgress();
    Deferral& deferral = Deferrals();
    deferral.install = install;
    deferral.left = 0;
    const std::vector<SingleInstance>& list = SingleInstances();
    auto next = list.begin();
    for (int group = 1; group <= CreationGroups; ++group) {
        for (; next != list.end() && next->group == group; ++next) {
            if (next->making == Making::Deferred) {
                ++deferral.left;
                continue;
            }
            next->create(install);
            TraceMark(next->className);
            Created() << QString::fromLatin1(next->className);
        }
        if (group < CreationGroups) splash.StepProgress();
    }
    deferral.loaded = true;
    RegisterClientDataOwners();
    RegisterDocumentsHooks();
    ConnectHooks();
    splash.SetProgress(100);
}

void MakeDeferred() {
    while (MakeNextDeferred()) {
    }
}

void MakeDeferredAfterPaint(QWidget* window) {
    if (!window || !Deferrals().loaded || Deferrals().left == 0) return;
    // Removes itself at the first paint; the steps start once that paint is done.
    class AtFirstPaint : public QObject {
    public:
        explicit AtFirstPaint(QWidget* w) : QObject(w) { w->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                ScheduleDeferredStep(Deferrals().generation);
                deleteLater();
            }
            return false;
        }
    };
    new AtFirstPaint(window);
}

void ConnectHooks() {
    // The care subsystems' marker texts, message view and mail look-ups for the documents.
    RegisterDocumentProviders();
    // The declarations' reports on the indications' page and their answers among the messages.
    RegisterDeclarationHooks();
    // The indications' recording of received allocations for the message readers, and what
    // the hours pages show of the indications and the support plans.
    RegisterIndicationHooks();
    RegisterSupportPlanHooks();
    // What escapes a dialog's handler is logged and shown; the dialog stays open.
    ui::Form::SetHandlerErrorLog([](const QString& line) {
        if (FData) FData->SysLog(1, line);
    });
    // The registration page's youth-help and commitment dialogs (deferred: looked up when used).
    TFrAanmelden::EditJeugdhulp = [](db::Dataset& Row) { return FEditJeugdhulp && FEditJeugdhulp->Edit(Row); };
    TFrAanmelden::EditToezegging = [](db::Dataset& Row, const QDate& Datum, const QString& Naam) {
        return FEditOZLToezegging && FEditOZLToezegging->Edit(Row, Datum, Naam);
    };
    TFrAanmelden::UpdateTasks = [](int ClientId, int Product) { TakenDef().UpdateAll(ClientId, Product); };
    // The job-coaching page's re-indication and rejection dialogs, the tariffs window's row editor.
    TFrJobTrajecten::EditHerInd = [](db::Dataset& Row, const QDate& EndDate, int ZP, const QString& clName) {
        if (!FEditHerInd) FEditHerInd = new TFEditHerInd;
        return FEditHerInd->Edit(Row, EndDate, ZP, clName);
    };
    TFrJobTrajecten::EditAfwijzing = [](db::Dataset& Row) {
        if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
        return FEditAfwijzing->Edit(Row);
    };
    TFTarieven::Editor = {[](db::Dataset& Q, int Product) {
                              if (!FEditTarief) FEditTarief = new TFEditTarief;
                              return FEditTarief->Insert(Q, Product);
                          },
                          [](db::Dataset& Q) {
                              if (!FEditTarief) FEditTarief = new TFEditTarief;
                              return FEditTarief->Edit(Q);
                          },
                          [](db::Dataset& Q) {
                              if (!FEditTarief) FEditTarief = new TFEditTarief;
                              return FEditTarief->Delete(Q);
                          }};
    // A blocked login loses its library rights.
    if (FEditLogin) FEditLogin->DelBibRecht = [](int MedwId) { TFEditBibRecht::DelMedw(MedwId); };
    // The employee list's login dialog and read-only card; an employee deleted for good takes
    // their incidents along.
    TFrMedewerkers::EditLogin = [](db::Dataset& Q) { return FEditLogin && FEditLogin->Edit(Q); };
    TFrMedewerkers::BlockAccount = [](db::Dataset& Q) {
        if (FEditLogin) FEditLogin->BlockAccount(Q);
    };
    TFrMedewerkers::ShowCard = [](db::Dataset& Q) { ShowMedw().Show(Q); };
    // Leave, internal work and holiday requests on the employee list and page.
    RegisterLeaveHooks();
    // Training: the employee page's "Opleidingen" tab and the catalogue items.
    RegisterTrainingHooks();
    // The employee's history and the confidential action log on the employee list.
    RegisterEmployeeListHooks();
    // Expense and mileage claims: the employee page's "Declaraties" tab and the claim windows.
    RegisterClaimsHooks();
    // The own-reports chooser's time budget.
    RegisterEmployeeReportHooks();
    // Invoices by hand: the commissioner picker; the settings' pool of freed invoice numbers.
    ConnectInvoicingHooks();
    // The management dashboard in the management menu.
    ConnectDashboardHooks();
    // The report launcher behind "Overzichten".
    ConnectReportLauncher();
    TFrMedw_Personalia::DelIncidents = [](int MedwId) {
        if (!FEditIncident) FEditIncident = new TFEditIncident;
        FEditIncident->DelAllMIM(MedwId);
    };
    // The caption names the region picked.
    if (FObj_Regio)
        FObj_Regio->OnSelectionChanged = [] {
            if (FMain) FMain->SetCaption();
        };
    // The re-login's "Minimaliseren".
    if (FUser)
        FUser->MinimizeMain = [] {
            if (FMain) FMain->showMinimized();
        };
    // The B.E.M. form of the settings is stored as a settings template document.
    if (FEditDoc)
        TSettingsServices::StoreBEMDocument = [](const QString& FileName) {
            return FEditDoc ? FEditDoc->Ins(0, 0, 23, 0, 9, 0, 0, 0, QStringLiteral("Temp"), FileName, false, false, true,
                                            true)
                            : 0;
        };
    // The portal settings' "Cliëntportaal beheer" and the accounts window's way to a dossier.
    if (FCPAccount) {
        TSettingsServices::EditCPAccounts = [] {
            if (FCPAccount) FCPAccount->Edit();
        };
        TFCPAccount::NavToDossier = [](int ClientId, int Product) {
            if (FMain) FMain->NavToDossier(ClientId, Product);
        };
    }
    // Navigation from the subsystems goes to the main window.
    nav::ToClient = [](int ClientId) {
        if (FMain) FMain->NavToClient(ClientId);
    };
    nav::ToDossier = [](int ClientId, int Product) {
        if (FMain) FMain->NavToDossier(ClientId, Product);
    };
    nav::ToDeclaration = [](int WMOId, int RegId, bool Hist) {
        if (FMain) FMain->NavToWMO(WMOId, RegId, Hist);
    };
    nav::ToLog = [](int ClientId, int RegId, int Product) {
        if (FMain) FMain->NavToLog(ClientId, RegId, Product);
    };
    // The daily background run: started after login, waited for at logout.
    mainwin::AfterLogin() = [] {
        if (FNotesCheck) FNotesCheck->Check();
    };
    if (FNotesCheck)
        FNotesCheck->OnFinished = [] {
            if (FMain) FMain->UpdateNotesBadge();
        };
    mainwin::AtLogout() = [] {
        if (FNotesCheck) FNotesCheck->WaitOnTerminate();
    };
    if (FMain) FMain->SetArguments(Arguments());
}

QStringList& Arguments() {
    static QStringList arguments = QCoreApplication::arguments();
    return arguments;
}

ProgramOptions ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save the first window as PNG and quit."),
                                  QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("session"), QStringLiteral("Parent session identifier."));
    ProgramOptions options;
    // Help and version print and end the process, as a command-line program does.
    if (QCoreApplication::instance()) parser.process(arguments);
    else parser.parse(arguments);
    if (parser.isSet(screenshot)) options.screenshotFile = parser.value(screenshot);
    // The session reads the parent session as the first argument after the program name.
    options.arguments = QStringList{arguments.value(0)} + parser.positionalArguments();
    return options;
}

QStringList CreatedForms() { return Created(); }

void FreeForms() {
    // A link still being made uses the data module and the account registry.
    dataconnect::Drop();
    Deferral& deferral = Deferrals();
    deferral.loaded = false;
    deferral.left = 0;
    ++deferral.generation;
    deferral.install = TFInstallSettings();
    Free<TFSplash, FSplash>();
    // Made on first use, not at the load: it keeps its last choice, which the next run of the
    // program in this process must not find.
    Free<TFClientLayout, FClientLayout>();
    const std::vector<SingleInstance>& list = SingleInstances();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (Created().contains(QString::fromLatin1(it->className))) it->free();
    }
    // Made for the link before a load phase that stopped before their turn.
    Free<TFMetaData, FMetaData>();
    Free<TFPrepare, FPrepare>();
    Free<TFData, FData>();
    Created().clear();
}

namespace {

QString InstallationFolder() { return QFileInfo(TFInstallSettings::FileName()).absolutePath() + QLatin1Char('/'); }

// The data module and the account registry for the link, and where it finds its folder and server.
void MakeLinkInstances(const TFInstallSettings& install, const QString& folder) {
    if (!FData) FData = new TFData(install);
    if (!FMetaData) FMetaData = new TFMetaData(install);
    SetProgramDir(folder);
    SetServerHost(install.Host());
}

// The schema checks of the start-up chain follow the link on its thread.
bool BeginLink(const TFInstallSettings& install) {
    const bool begun = dataconnect::Begin(*FData, install.Host(), &TFDBConvert::CheckOnLink);
    if (begun) TraceMark("link begun");
    return begun;
}

}  // namespace

bool BeginLinkAtStart(int argc, char** argv) {
    // A command line that only asks for the help or the version ends before any window.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all" || a == "-v" || a == "--version") return false;
    }
    const QString folder = InstallationFolder();
    // What the updater replaces, the certificates among it, may be half replaced: the
    // housekeeping finishes or undoes that first (BeginLinkEarly). Its journal is written before
    // any file changes.
    if (QFileInfo::exists(folder + TFUpdate::UpdateFolderName() + TFPrepare::ReplaceJournalName())) return false;
    const TFInstallSettings install = TFInstallSettings::Load();
    MakeLinkInstances(install, folder);
    return BeginLink(install);
}

bool BeginLinkEarly(const TFInstallSettings& install) {
    const QString folder = InstallationFolder();
    MakeLinkInstances(install, folder);
    if (!FPrepare) {
        FPrepare = new TFPrepare;
        TFConsole::SetTime();
    }
    // An interrupted update is finished or undone before the link reads the certificates: a link
    // begun at the start of main found none.
    FPrepare->ProgramFolder = folder;
    FPrepare->Start();
    TraceMark("TFPrepare.Start");
    return dataconnect::Pending() || BeginLink(install);
}

int RunProgram(QApplication& app, const ProgramOptions& options) {
    QApplication::setApplicationDisplayName(QStringLiteral("orvat Software"));
    Arguments() = options.arguments.isEmpty() ? QCoreApplication::arguments() : options.arguments;
    struct FreeAtEnd {
        ~FreeAtEnd() { FreeForms(); }
    } freeAtEnd;
    // The loop's exit code: 1 when the updater has taken over.
    int rc = 0;
    try {
        {
            // The load-phase splash has no owner and lives only for the load phase.
            const TFInstallSettings install = TFInstallSettings::Load();
            // The database link is made while the load phase runs and the login shows.
            BeginLinkEarly(install);
            TraceMark("before the splash");
            auto splash = std::make_unique<TFSplash>();
            TraceMark("load-phase splash");
            struct StopSplash {
                TFSplash* s;
                ~StopSplash() { s->Stop(); }
            } stop{splash.get()};
            LoadForms(install, *splash);
        }
        TraceMark("before the second splash");
        FSplash = new TFSplash;
        TraceMark("second splash");

        if (!options.screenshotFile.isEmpty()) {
            // Armed before the showing: the start-up chain runs inside it and may open dialogs.
            const QString file = options.screenshotFile;
            QWidget* window = FMain;
            QTimer::singleShot(500, window, [window, file] {
                try {
                    ui::SaveScreenshot(window, file);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "orvat: %s\n", e.what());
                }
                // The start-up chain may be inside a dialog: close every modal window until the
                // chain has ended, then the loop.
                auto* closer = new QTimer(window);
                QObject::connect(closer, &QTimer::timeout, window, [] {
                    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                    QApplication::quit();
                });
                closer->start(50);
                QApplication::quit();
            });
        }
        // The first showing runs the start-up chain; when it ended the program, the loop ends at once.
        TraceMark("load phase done");
        FMain->show();
        rc = app.exec();
    } catch (const std::exception& e) {
        // The unhandled-exception handler of the program: report and end; the program does not
        // start.
        std::fprintf(stderr, "orvat: %s\n", e.what());
        ui::MessageBackend::Install(nullptr);
        if (options.screenshotFile.isEmpty())
            ui::ShowMessage(ui::MessageKind::Error, QString::fromUtf8(e.what()),
                            QApplication::applicationDisplayName(), {ui::mrOk}, ui::mrOk);
    }
    return rc;
}

}  // namespace startup
