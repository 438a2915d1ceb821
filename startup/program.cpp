// The program block: names the application, creates the single instances in their fixed order
// under the load-phase splash, then runs the message loop.
#include "startup/program.h"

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
#include "clients/lists/sel_dienst.h"
#include "clients/lists/select_client.h"
#include "core/app_info.h"
#include "core/com_proc.h"
#include "core/console.h"
#include "core/data_module.h"
#include "core/edit_cp.h"
#include "core/edit_datum_gereed.h"
#include "core/edit_def.h"
#include "core/edit_hist.h"
#include "core/edit_logo.h"
#include "core/edit_long_text.h"
#include "core/edit_memo.h"
#include "core/edit_nr_text.h"
#include "core/edit_opdr.h"
#include "core/edit_text.h"
#include "core/enum.h"
#include "core/fr_items.h"
#include "core/get_text.h"
#include "core/help.h"
#include "core/icons.h"
#include "core/install_settings.h"
#include "core/kto_results.h"
#include "core/mess.h"
#include "core/meta_data.h"
#include "core/notes.h"
#include "core/obj_clients.h"
#include "core/obj_traject.h"
#include "core/sel_dates.h"
#include "core/sel_period.h"
#include "core/sel_week.h"
#include "core/select_medw.h"
#include "core/select_regio.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/settings_dialog.h"
#include "core/sftp_unit.h"
#include "core/user.h"
#include "documents/bib_rechten.h"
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
#include "hr/fr_teams.h"
#include "indications/edit_start_ind.h"
#include "indications/edit_stop_ind.h"
#include "indications/edit_wmo_ind.h"
#include "indications/edit_tarief.h"
#include "indications/obj_wmo.h"
#include "indications/ondersteuning.h"
#include "indications/ondersteuning_edit.h"
#include "messaging/berichten/edit_bericht.h"
#include "indications/requests/edit_vot_vow.h"
#include "indications/requests/wmo_vot_vow.h"
#include "messaging/vecozo_api.h"
#include "messaging/vecozo_berichten.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "notifications/edit_incident.h"
#include "startup/auth.h"
#include "startup/check_token.h"
#include "startup/db_convert.h"
#include "startup/definitions.h"
#include "startup/edit_login.h"
#include "startup/functies.h"
#include "startup/groep.h"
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
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_werkgever.h"

#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/screenshot.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace startup {

namespace {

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

}  // namespace

const std::vector<SingleInstance>& SingleInstances() {
    static const std::vector<SingleInstance> list = {
        {"TFMain", 1, [](const TFInstallSettings& s) { FMain = new TFMain(s); }, &Free<TFMain, FMain>},
        {"TFData", 1, [](const TFInstallSettings& s) { FData = new TFData(s); }, &Free<TFData, FData>},
        {"TFConsole", 1, [](const TFInstallSettings&) { FConsole = new TFConsole; }, &Free<TFConsole, FConsole>},
        {"TFObj_Regio", 1, [](const TFInstallSettings&) { FObj_Regio = new TFObj_Regio; }, &Free<TFObj_Regio, FObj_Regio>},
        {"TFEditRegios", 1, [](const TFInstallSettings&) { FEditRegios = new TFEditRegios; }, &Free<TFEditRegios, FEditRegios>},
        {"TFRegios", 1, [](const TFInstallSettings&) { FRegios = new TFRegios; }, &Free<TFRegios, FRegios>},
        {"TFSelectRegio", 1, [](const TFInstallSettings&) { FSelectRegio = new TFSelectRegio; }, &Free<TFSelectRegio, FSelectRegio>},
        {"TFGroep", 1, [](const TFInstallSettings&) { FGroep = new TFGroep; }, &Free<TFGroep, FGroep>},
        {"TFEditGroep", 1, [](const TFInstallSettings&) { FEditGroep = new TFEditGroep; }, &Free<TFEditGroep, FEditGroep>},
        {"TFPrepare", 1,
         [](const TFInstallSettings&) {
             FPrepare = new TFPrepare;
             // The start-up report measures from here.
             TFConsole::SetTime();
         },
         &Free<TFPrepare, FPrepare>},
        {"TFVersionInfo", 1, [](const TFInstallSettings&) { FVersionInfo = new TFVersionInfo; }, &Free<TFVersionInfo, FVersionInfo>},
        {"TFSFTPSync", 1, [](const TFInstallSettings&) { FSFTPSync = new TFSFTPSync; }, &Free<TFSFTPSync, FSFTPSync>},
        {"TFSelectItem", 1, [](const TFInstallSettings&) { FSelectItem = new TFSelectItem; }, &Free<TFSelectItem, FSelectItem>},
        // The message box shows every message from here on.
        {"TFPortaalInstel", 2, [](const TFInstallSettings&) { FPortaalInstel = new TFPortaalInstel; }, &Free<TFPortaalInstel, FPortaalInstel>},
        {"TFTOTP", 4, [](const TFInstallSettings&) { FTOTP = new TFTOTP; }, &Free<TFTOTP, FTOTP>},
        {"TFCheckToken", 4, [](const TFInstallSettings&) { FCheckToken = new TFCheckToken; },
         &Free<TFCheckToken, FCheckToken>},
        {"TFAuth", 4, [](const TFInstallSettings&) { FAuth = new TFAuth; }, &Free<TFAuth, FAuth>},
        {"TFFuncties", 5, [](const TFInstallSettings&) { FFuncties = new TFFuncties; }, &Free<TFFuncties, FFuncties>},
        {"TFTeams", 5, [](const TFInstallSettings&) { FTeams = new TFTeams; }, &Free<TFTeams, FTeams>},
        {"TFEditTeam", 5, [](const TFInstallSettings&) { FEditTeam = new TFEditTeam; }, &Free<TFEditTeam, FEditTeam>},
        {"TFMess", 5,
         [](const TFInstallSettings&) {
             FMess = new TFMess;
             ui::MessageBackend::Install(FMess);
         },
         [] {
             if (&ui::MessageBackend::Current() == FMess) ui::MessageBackend::Install(nullptr);
             Free<TFMess, FMess>();
         }},
        {"TFWMOSettings", 5, [](const TFInstallSettings&) { FWMOSettings = new TFWMOSettings; }, &Free<TFWMOSettings, FWMOSettings>},
        {"TFAlgSettings", 5, [](const TFInstallSettings&) { FAlgSettings = new TFAlgSettings; }, &Free<TFAlgSettings, FAlgSettings>},
        {"TFUWVJobSettings", 5, [](const TFInstallSettings&) { FUWVJobSettings = new TFUWVJobSettings; }, &Free<TFUWVJobSettings, FUWVJobSettings>},
        {"TFUWVSettings", 5, [](const TFInstallSettings&) { FUWVSettings = new TFUWVSettings; }, &Free<TFUWVSettings, FUWVSettings>},
        {"TFEditKTO", 6, [](const TFInstallSettings&) { FEditKTO = new TFEditKTO; }, &Free<TFEditKTO, FEditKTO>},
        {"TFKTOResults", 6, [](const TFInstallSettings&) { FKTOResults = new TFKTOResults; }, &Free<TFKTOResults, FKTOResults>},
        {"TFBibInstel", 7, [](const TFInstallSettings&) { FBibInstel = new TFBibInstel; }, &Free<TFBibInstel, FBibInstel>},
        {"TFEditBibRecht", 7, [](const TFInstallSettings&) { FEditBibRecht = new TFEditBibRecht; }, &Free<TFEditBibRecht, FEditBibRecht>},
        {"TFSelectMedw", 8, [](const TFInstallSettings&) { FSelectMedw = new TFSelectMedw; }, &Free<TFSelectMedw, FSelectMedw>},
        {"TFSelectTeam", 8, [](const TFInstallSettings&) { FSelectTeam = new TFSelectTeam; }, &Free<TFSelectTeam, FSelectTeam>},
        {"TFSelectRol", 9, [](const TFInstallSettings&) { FSelectRol = new TFSelectRol; }, &Free<TFSelectRol, FSelectRol>},
        {"TFSetBibRecht", 9, [](const TFInstallSettings&) { FSetBibRecht = new TFSetBibRecht; }, &Free<TFSetBibRecht, FSetBibRecht>},
        {"TFMeldingenInstel", 9, [](const TFInstallSettings&) { FMeldingenInstel = new TFMeldingenInstel; }, &Free<TFMeldingenInstel, FMeldingenInstel>},
        {"TFSignaalInstel", 9, [](const TFInstallSettings&) { FSignaalInstel = new TFSignaalInstel; }, &Free<TFSignaalInstel, FSignaalInstel>},
        {"TFRechten", 9, [](const TFInstallSettings&) { FRechten = new TFRechten; }, &Free<TFRechten, FRechten>},
        {"TFAlgSoortDef", 9, [](const TFInstallSettings&) { FAlgSoortDef = new TFAlgSoortDef; }, &Free<TFAlgSoortDef, FAlgSoortDef>},
        // The generator first: the store hands its work to it.
        {"TFNotesGen", 9, [](const TFInstallSettings&) { FNotesGen = new TFNotesGen; }, &Free<TFNotesGen, FNotesGen>},
        {"TFNotes", 9, [](const TFInstallSettings&) { FNotes = new TFNotes; }, &Free<TFNotes, FNotes>},
        {"TFEnum", 10, [](const TFInstallSettings&) { FEnum = new TFEnum; }, &Free<TFEnum, FEnum>},
        {"TFObj_Clients", 10, [](const TFInstallSettings&) { FObj_Clients = new TFObj_Clients; }, &Free<TFObj_Clients, FObj_Clients>},
        {"TFEditRol", 11, [](const TFInstallSettings&) { FEditRol = new TFEditRol; }, &Free<TFEditRol, FEditRol>},
        {"TFEditMemo", 12, [](const TFInstallSettings&) { FEditMemo = new TFEditMemo; },
         &Free<TFEditMemo, FEditMemo>},
        {"TFEditIncident", 12, [](const TFInstallSettings&) { FEditIncident = new TFEditIncident; },
         &Free<TFEditIncident, FEditIncident>},
        {"TFDefinitions", 12, [](const TFInstallSettings&) { FDefinitions = new TFDefinitions; }, &Free<TFDefinitions, FDefinitions>},
        {"TFHelp", 13, [](const TFInstallSettings&) { FHelp = new TFHelp; }, &Free<TFHelp, FHelp>},
        {"TFExcelProcs", 14, [](const TFInstallSettings&) { FExcelProcs = new TFExcelProcs; }, &Free<TFExcelProcs, FExcelProcs>},
        {"TFObj_UWV", 15, [](const TFInstallSettings&) { FObj_UWV = new TFObj_UWV; }, &Free<TFObj_UWV, FObj_UWV>},
        {"TFObj_UWVJob", 16, [](const TFInstallSettings&) { FObj_UWVJob = new TFObj_UWVJob; }, &Free<TFObj_UWVJob, FObj_UWVJob>},
        {"TFEditFunctie", 16, [](const TFInstallSettings&) { FEditFunctie = new TFEditFunctie; }, &Free<TFEditFunctie, FEditFunctie>},
        {"TFOpdr_CP", 16, [](const TFInstallSettings&) { FOpdr_CP = new TFOpdr_CP; }, &Free<TFOpdr_CP, FOpdr_CP>},
        {"TFEditCP", 17, [](const TFInstallSettings&) { FEditCP = new TFEditCP; }, &Free<TFEditCP, FEditCP>},
        {"TFObj_Alg", 17, [](const TFInstallSettings&) { FObj_Alg = new TFObj_Alg; }, &Free<TFObj_Alg, FObj_Alg>},
        {"TFWordProcs", 22, [](const TFInstallSettings&) { FWordProcs = new TFWordProcs; }, &Free<TFWordProcs, FWordProcs>},
        {"TFEditSign", 22, [](const TFInstallSettings&) { FEditSign = new TFEditSign; }, &Free<TFEditSign, FEditSign>},
        {"TFSelWeek", 23, [](const TFInstallSettings&) { FSelWeek = new TFSelWeek; }, &Free<TFSelWeek, FSelWeek>},
        {"TFGetText2", 23, [](const TFInstallSettings&) { FGetText2 = new TFGetText2; }, &Free<TFGetText2, FGetText2>},
        {"TFEditText", 25, [](const TFInstallSettings&) { FEditText = new TFEditText; },
         &Free<TFEditText, FEditText>},
        {"TFPrikbordDef", 26, [](const TFInstallSettings&) { FPrikbordDef = new TFPrikbordDef; }, &Free<TFPrikbordDef, FPrikbordDef>},
        {"TFEditPrikbord", 26, [](const TFInstallSettings&) { FEditPrikbord = new TFEditPrikbord; }, &Free<TFEditPrikbord, FEditPrikbord>},
        {"TFUser", 26, [](const TFInstallSettings&) { FUser = new TFUser; }, &Free<TFUser, FUser>},
        {"TFEditLogin", 26, [](const TFInstallSettings&) { FEditLogin = new TFEditLogin; }, &Free<TFEditLogin, FEditLogin>},
        {"TFCvsComProc", 26, [](const TFInstallSettings&) { FCvsComProc = new TFCvsComProc; },
         &Free<TFCvsComProc, FCvsComProc>},
        {"TFEditEval", 28, [](const TFInstallSettings&) { FEditEval = new TFEditEval; },
         &Free<TFEditEval, FEditEval>},
        {"TFSettings", 28, [](const TFInstallSettings&) { FSettings = new TFSettings; },
         &Free<TFSettings, FSettings>},
        {"TFDBConvert", 28, [](const TFInstallSettings&) { FDBConvert = new TFDBConvert; }, &Free<TFDBConvert, FDBConvert>},
        {"TFWMO_Product", 29, [](const TFInstallSettings&) { FWMO_Product = new TFWMO_Product; }, &Free<TFWMO_Product, FWMO_Product>},
        {"TFEmail", 30, [](const TFInstallSettings&) { FEmail = new TFEmail; }, &Free<TFEmail, FEmail>},
        {"TFEditOnderst", 30, [](const TFInstallSettings&) { FEditOnderst = new TFEditOnderst; }, &Free<TFEditOnderst, FEditOnderst>},
        {"TFSFtpUnit", 31, [](const TFInstallSettings&) { FSFtpUnit = new TFSFtpUnit; }, &Free<TFSFtpUnit, FSFtpUnit>},
        {"TFEditPP", 31, [](const TFInstallSettings&) { FEditPP = new TFEditPP; }, &Free<TFEditPP, FEditPP>},
        {"TFSelDate", 31, [](const TFInstallSettings&) { FSelDate = new TFSelDate; }, &Free<TFSelDate, FSelDate>},
        {"TFSelDates", 32, [](const TFInstallSettings&) { FSelDates = new TFSelDates; }, &Free<TFSelDates, FSelDates>},
        {"TFUpdate", 32, [](const TFInstallSettings&) { FUpdate = new TFUpdate; }, &Free<TFUpdate, FUpdate>},
        {"TFEditDoc", 33, [](const TFInstallSettings&) { FEditDoc = new TFEditDoc; }, &Free<TFEditDoc, FEditDoc>},
        {"TFClientPortaal", 33, [](const TFInstallSettings&) { FClientPortaal = new TFClientPortaal; },
         &Free<TFClientPortaal, FClientPortaal>},
        {"TFEditCpAccount", 33, [](const TFInstallSettings&) { FEditCpAccount = new TFEditCpAccount; },
         &Free<TFEditCpAccount, FEditCpAccount>},
        {"TFEditPortaalAfs", 33, [](const TFInstallSettings&) { FEditPortaalAfs = new TFEditPortaalAfs; },
         &Free<TFEditPortaalAfs, FEditPortaalAfs>},
        {"TFEditPortaalTaken", 33, [](const TFInstallSettings&) { FEditPortaalTaken = new TFEditPortaalTaken; },
         &Free<TFEditPortaalTaken, FEditPortaalTaken>},
        {"TFEditCpLogin", 33, [](const TFInstallSettings&) { FEditCpLogin = new TFEditCpLogin; },
         &Free<TFEditCpLogin, FEditCpLogin>},
        {"TFCPAccount", 33, [](const TFInstallSettings&) { FCPAccount = new TFCPAccount; }, &Free<TFCPAccount, FCPAccount>},
        {"TFSelectPortaalDoc", 33, [](const TFInstallSettings&) { FSelectPortaalDoc = new TFSelectPortaalDoc; },
         &Free<TFSelectPortaalDoc, FSelectPortaalDoc>},
        {"TFSelectPortaalAfs", 33, [](const TFInstallSettings&) { FSelectPortaalAfs = new TFSelectPortaalAfs; },
         &Free<TFSelectPortaalAfs, FSelectPortaalAfs>},
        {"TFSelectPortaalTaken", 33, [](const TFInstallSettings&) { FSelectPortaalTaken = new TFSelectPortaalTaken; },
         &Free<TFSelectPortaalTaken, FSelectPortaalTaken>},
        {"TFEditClient", 33, [](const TFInstallSettings&) { FEditClient = new TFEditClient; },
         &Free<TFEditClient, FEditClient>},
        {"TFObj_WMO", 33, [](const TFInstallSettings&) { FObj_WMO = new TFObj_WMO; }, &Free<TFObj_WMO, FObj_WMO>},
        {"TFVecozoAPI", 33, [](const TFInstallSettings&) { FVecozoAPI = new TFVecozoAPI; }, &Free<TFVecozoAPI, FVecozoAPI>},
        {"TFSelPeriods", 33, [](const TFInstallSettings&) { FSelPeriods = new TFSelPeriods; }, &Free<TFSelPeriods, FSelPeriods>},
        {"TFEditHist", 34, [](const TFInstallSettings&) { FEditHist = new TFEditHist; }, &Free<TFEditHist, FEditHist>},
        {"TFExportEmail", 34, [](const TFInstallSettings&) { FExportEmail = new TFExportEmail; }, &Free<TFExportEmail, FExportEmail>},
        {"TFdBConsole", 34, [](const TFInstallSettings&) { FdBConsole = new TFdBConsole; }, &Free<TFdBConsole, FdBConsole>},
        {"TFEditDatum", 37, [](const TFInstallSettings&) { FEditDatum = new TFEditDatum; }, &Free<TFEditDatum, FEditDatum>},
        {"TFEditNrText", 37, [](const TFInstallSettings&) { FEditNrText = new TFEditNrText; },
         &Free<TFEditNrText, FEditNrText>},
        {"TFGetText", 37, [](const TFInstallSettings&) { FGetText = new TFGetText; },
         &Free<TFGetText, FGetText>},
        {"TFNewPW", 37,
         [](const TFInstallSettings&) {
             FNewPW = new TFNewPW;
             FNewPW->InstallInUser();
         },
         &Free<TFNewPW, FNewPW>},
        {"TFIcons", 38, [](const TFInstallSettings&) { FIcons = new TFIcons; }, &Free<TFIcons, FIcons>},
        {"TFEditOpdr", 38, [](const TFInstallSettings&) { FEditOpdr = new TFEditOpdr; }, &Free<TFEditOpdr, FEditOpdr>},
        {"TFEditTarief", 39, [](const TFInstallSettings&) { FEditTarief = new TFEditTarief; }, &Free<TFEditTarief, FEditTarief>},
        {"TFEditLongText", 41, [](const TFInstallSettings&) { FEditLongText = new TFEditLongText; },
         &Free<TFEditLongText, FEditLongText>},
        {"TFSessie", 42, [](const TFInstallSettings&) { FSessie = new TFSessie; }, &Free<TFSessie, FSessie>},
        {"TFOnderhoud", 43, [](const TFInstallSettings&) { FOnderhoud = new TFOnderhoud; }, &Free<TFOnderhoud, FOnderhoud>},
        {"TFMetaData", 43, [](const TFInstallSettings& s) { FMetaData = new TFMetaData(s); },
         &Free<TFMetaData, FMetaData>},
        {"TFEditAfwijzing", 44, [](const TFInstallSettings&) { FEditAfwijzing = new TFEditAfwijzing; },
         &Free<TFEditAfwijzing, FEditAfwijzing>},
        {"TFEditDef", 45, [](const TFInstallSettings&) { FEditDef = new TFEditDef; }, &Free<TFEditDef, FEditDef>},
        {"TFEditLogo", 46, [](const TFInstallSettings&) { FEditLogo = new TFEditLogo; }, &Free<TFEditLogo, FEditLogo>},
        {"TFPrullenbak", 47, [](const TFInstallSettings&) { FPrullenbak = new TFPrullenbak; }, &Free<TFPrullenbak, FPrullenbak>},
        {"TFEditDatumGereed", 47, [](const TFInstallSettings&) { FEditDatumGereed = new TFEditDatumGereed; },
         &Free<TFEditDatumGereed, FEditDatumGereed>},
        {"TFSelWeekPeriod", 49, [](const TFInstallSettings&) { FSelWeekPeriod = new TFSelWeekPeriod; }, &Free<TFSelWeekPeriod, FSelWeekPeriod>},
        {"TFSignatureRep", 49, [](const TFInstallSettings&) { FSignatureRep = new TFSignatureRep; },
         &Free<TFSignatureRep, FSignatureRep>},
        {"TFFormTags", 49, [](const TFInstallSettings&) { FFormTags = new TFFormTags; }, &Free<TFFormTags, FFormTags>},
        {"TFObj_PPT", 49, [](const TFInstallSettings&) { FObj_PPT = new TFObj_PPT; }, &Free<TFObj_PPT, FObj_PPT>},
        {"TFSelectWerkgever", 49, [](const TFInstallSettings&) { FSelectWerkgever = new TFSelectWerkgever; },
         &Free<TFSelectWerkgever, FSelectWerkgever>},
        {"TFEditProjVerantw", 49, [](const TFInstallSettings&) { FEditProjVerantw = new TFEditProjVerantw; },
         &Free<TFEditProjVerantw, FEditProjVerantw>},
        {"TFDossierCard", 49, [](const TFInstallSettings&) { FDossierCard = new TFDossierCard; },
         &Free<TFDossierCard, FDossierCard>},
        {"TFSelectOpdrachtgever", 49, [](const TFInstallSettings&) { FSelectOpdrachtgever = new TFSelectOpdrachtgever; },
         &Free<TFSelectOpdrachtgever, FSelectOpdrachtgever>},
        {"TFEditWMOInd", 49, [](const TFInstallSettings&) { FEditWMOInd = new TFEditWMOInd; }, &Free<TFEditWMOInd, FEditWMOInd>},
        {"TFWMOBericht_GenBericht", 49, [](const TFInstallSettings&) { FWMOBericht_GenBericht = new TFWMOBericht_GenBericht; },
         &Free<TFWMOBericht_GenBericht, FWMOBericht_GenBericht>},
        {"TFEditStartInd", 49, [](const TFInstallSettings&) { FEditStartInd = new TFEditStartInd; },
         &Free<TFEditStartInd, FEditStartInd>},
        {"TFEditStopInd", 49, [](const TFInstallSettings&) { FEditStopInd = new TFEditStopInd; }, &Free<TFEditStopInd, FEditStopInd>},
        {"TFEditPersRel", 49, [](const TFInstallSettings&) { FEditPersRel = new TFEditPersRel; },
         &Free<TFEditPersRel, FEditPersRel>},
        {"TFEditProfRel", 49, [](const TFInstallSettings&) { FEditProfRel = new TFEditProfRel; },
         &Free<TFEditProfRel, FEditProfRel>},
        {"TFClientNetwerk", 49, [](const TFInstallSettings&) { FClientNetwerk = new TFClientNetwerk; },
         &Free<TFClientNetwerk, FClientNetwerk>},
        {"TFAlerts", 49, [](const TFInstallSettings&) { FAlerts = new TFAlerts; }, &Free<TFAlerts, FAlerts>},
        {"TFShowHist", 49, [](const TFInstallSettings&) { FShowHist = new TFShowHist; }, &Free<TFShowHist, FShowHist>},
        {"TFVecozoBerichten", 49, [](const TFInstallSettings&) { FVecozoBerichten = new TFVecozoBerichten; },
         &Free<TFVecozoBerichten, FVecozoBerichten>},
        {"TFEditBericht", 49, [](const TFInstallSettings&) { FEditBericht = new TFEditBericht; },
         &Free<TFEditBericht, FEditBericht>},
        {"TFSelectClient", 49, [](const TFInstallSettings&) { FSelectClient = new TFSelectClient; },
         &Free<TFSelectClient, FSelectClient>},
        {"TFSelDienst", 49, [](const TFInstallSettings&) { FSelDienst = new TFSelDienst; }, &Free<TFSelDienst, FSelDienst>},
        {"TFEditVOT_VOW", 49, [](const TFInstallSettings&) { FEditVOT_VOW = new TFEditVOT_VOW; },
         &Free<TFEditVOT_VOW, FEditVOT_VOW>},
        {"TFWMO_VOT_VOW", 49, [](const TFInstallSettings&) { FWMO_VOT_VOW = new TFWMO_VOT_VOW; },
         &Free<TFWMO_VOT_VOW, FWMO_VOT_VOW>},
        {"TFSelectForm", 49, [](const TFInstallSettings&) { FSelectForm = new TFSelectForm; }, &Free<TFSelectForm, FSelectForm>},
        {"TFFormGen", 49, [](const TFInstallSettings&) { FFormGen = new TFFormGen; }, &Free<TFFormGen, FFormGen>},
        {"TFSelectEmailTo", 49, [](const TFInstallSettings&) { FSelectEmailTo = new TFSelectEmailTo; },
         &Free<TFSelectEmailTo, FSelectEmailTo>},
        {"TFSelTraject", 49, [](const TFInstallSettings&) { FSelTraject = new TFSelTraject; }, &Free<TFSelTraject, FSelTraject>},
        {"TFDocumenten", 49, [](const TFInstallSettings&) { FDocumenten = new TFDocumenten; }, &Free<TFDocumenten, FDocumenten>},
    };
    return list;
}

void LoadForms(const TFInstallSettings& install, TFSplash& splash) {
    splash.SetProgress(5);
    splash.Start(QStringLiteral("orvat Cliëntvolgsysteem wordt geladen..."), 2);
    splash.StepProgress();
    // The main form's task-bar button: a Qt main window has one of its own.
    splash.StepProgress();
    const std::vector<SingleInstance>& list = SingleInstances();
    auto next = list.begin();
    for (int group = 1; group <= CreationGroups; ++group) {
        for (; next != list.end() && next->group == group; ++next) {
            next->create(install);
            Created() << QString::fromLatin1(next->className);
        }
        if (group < CreationGroups) splash.StepProgress();
    }
    ConnectHooks();
    splash.SetProgress(100);
}

void ConnectHooks() {
    // What escapes a dialog's handler is logged and shown; the dialog stays open.
    ui::Form::SetHandlerErrorLog([](const QString& line) {
        if (FData) FData->SysLog(1, line);
    });
    // A blocked login loses its library rights.
    if (FEditLogin) FEditLogin->DelBibRecht = [](int MedwId) { TFEditBibRecht::DelMedw(MedwId); };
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
    Free<TFSplash, FSplash>();
    const std::vector<SingleInstance>& list = SingleInstances();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (Created().contains(QString::fromLatin1(it->className))) it->free();
    }
    Created().clear();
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
            auto splash = std::make_unique<TFSplash>();
            struct StopSplash {
                TFSplash* s;
                ~StopSplash() { s->Stop(); }
            } stop{splash.get()};
            LoadForms(TFInstallSettings::Load(), *splash);
        }
        FSplash = new TFSplash;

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
