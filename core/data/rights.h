// The numbers of the rights that the code tests with TFUser::IsBevoegd. The rights themselves
// (name, category, explanation) are rows of `rechten`; roles hold them through `rol_rechten`.
// Where several rights gate the same screen without a distinction of their own, the name carries
// the number.
#pragma once

namespace Recht {

// Main window: buttons, tabs and administration menus.
inline constexpr int Management = 1;         // management button and dashboard
inline constexpr int TabMeldingen = 2;       // notifications tab
inline constexpr int Meldingenlijst = 3;     // notification list frame
inline constexpr int TabOpdrachtgevers = 4;  // commissioners tab
inline constexpr int TabWerkgevers = 5;      // employers tab
inline constexpr int TabFacturering = 6;     // invoicing tab
inline constexpr int TabPersoonlijk = 7;     // personal tab
// Functions, teams, regions and client-portal accounts; also the employee list, training frame
// and report launcher.
inline constexpr int Organisatiebeheer = 8;
inline constexpr int Medewerkers = 9;  // employee list, training frame, report launcher
inline constexpr int Medewerkerslijst10 = 10;
inline constexpr int Medewerkerslijst44 = 44;
inline constexpr int Medewerkerslijst48 = 48;

// Clients and services.
inline constexpr int Clientlijsten = 11;  // per-service client lists, all-clients list, layout
inline constexpr int Logboek = 12;        // client logbook, general trajectories
inline constexpr int Journaal13 = 13;     // journal frames and editors
inline constexpr int Journaal14 = 14;     // journal frames
inline constexpr int JournaalWijzigen = 15;  // the journal editors
inline constexpr int OZL = 16;
inline constexpr int Aanmelden = 17;  // registration and indication frames
inline constexpr int WMOIndicatie18 = 18;
inline constexpr int Wijzigingsverzoek19 = 19;
inline constexpr int Wijzigingsverzoek20 = 20;
inline constexpr int Wijzigingsverzoek21 = 21;
inline constexpr int TabWMODeclaraties = 22;  // WMO declarations tab
inline constexpr int WMOInstellingen = 23;    // WMO/JW settings, contract and UWV job-coaching tariffs
inline constexpr int ContractIndicatie = 24;
inline constexpr int Contract25 = 25;
inline constexpr int Jobcoaching26 = 26;
inline constexpr int JobcoachingPlan = 27;
inline constexpr int Jobcoaching28 = 28;
inline constexpr int UWVTrajecten = 29;
inline constexpr int UWVJob31 = 31;
inline constexpr int UWVJob32 = 32;
inline constexpr int WMOIndicatie33 = 33;

// Document libraries: the library's tab and the management of its subjects and categories.
inline constexpr int BibliotheekKMS = 34;            // library 4
inline constexpr int BibliotheekAdministratie = 36;  // library 1
inline constexpr int BibliotheekFormulieren = 37;    // library 3
inline constexpr int BibliotheekMediatheek = 49;     // library 2

// Settings and administration.
inline constexpr int Programmainstellingen = 38;  // program settings, client relations, portal settings
inline constexpr int TabContractbeheer = 39;      // contract management tab
inline constexpr int Schrijven = 40;              // changing data; without it the read-only login
inline constexpr int RolRapporten = 41;           // tested per role by the caseload and deployment reports
inline constexpr int Rechteninstellingen = 42;    // rights settings and region access groups
inline constexpr int AlleClientenlijst = 43;      // all-clients list, report launcher
inline constexpr int Meldingeninstellingen = 45;
inline constexpr int Signaleringinstellingen = 46;
inline constexpr int Bibliotheekrechten = 47;

// All clients of one service (service order OZL, OMD, contract, job coaching, general
// trajectory, UWV re-integration, UWV job coaching, projects).
inline constexpr int AlleClientenOZL = 50;
inline constexpr int AlleClientenOMD = 51;
inline constexpr int AlleClientenContract = 52;
inline constexpr int AlleClientenJob = 53;
inline constexpr int AlleClientenAlg = 54;
inline constexpr int AlleClientenUWV = 55;
inline constexpr int AlleClientenUWVJob = 56;
inline constexpr int AlleClientenProjecten = 57;

inline constexpr int VoorgedefinieerdeTaken = 58;
inline constexpr int Dossiertaken = 59;
inline constexpr int KostenKilometers = 60;       // expenses and mileage frames
inline constexpr int TakenAnderen = 61;           // dossier tasks of other employees
inline constexpr int WMOBerichten = 62;           // WMO/JW message management
inline constexpr int Verantwoordelijken = 63;     // responsible employees frame

// The clients of one service within the user's region, same service order as above.
inline constexpr int RegioClientenOZL = 64;
inline constexpr int RegioClientenOMD = 65;
inline constexpr int RegioClientenContract = 66;
inline constexpr int RegioClientenJob = 67;
inline constexpr int RegioClientenAlg = 68;
inline constexpr int RegioClientenUWV = 69;
inline constexpr int RegioClientenUWVJob = 70;
inline constexpr int RegioClientenProjecten = 71;

inline constexpr int Projecten = 72;  // project frame

}  // namespace Recht
