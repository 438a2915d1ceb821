-- Customer database: tables of the core services (system log, recent clients, alerts, client
-- history, role rights).

CREATE TABLE IF NOT EXISTS syslog (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Datum    DATETIME NOT NULL,
  User_Id  INT NOT NULL DEFAULT 0,
  Cat      INT NOT NULL DEFAULT 0,
  Mess     MEDIUMTEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_syslog_datum (Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The clients an employee opened last (start page cards).
CREATE TABLE IF NOT EXISTS lastclient (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Medw_Id    INT NOT NULL DEFAULT 0,
  Client_Id  INT NOT NULL DEFAULT 0,
  Product    INT NOT NULL DEFAULT 0,
  Datum      DATETIME NULL,
  PRIMARY KEY (Ident),
  KEY ix_lastclient_medw (Medw_Id),
  KEY ix_lastclient_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Client alerts shown in the dossier; Source_Id is the client.
CREATE TABLE IF NOT EXISTS alerts (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Product     INT NOT NULL DEFAULT 0,
  Traject_Id  INT NOT NULL DEFAULT 0,
  Source_Id   INT NOT NULL DEFAULT 0,
  Cat         INT NOT NULL DEFAULT 0,
  Created     DATE NULL,
  Datum       DATE NULL,
  Alert       TINYINT NOT NULL DEFAULT 1,
  AlertMess   TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_alerts_source (Source_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS clienthistory (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Client_Id     INT NOT NULL DEFAULT 0,
  Medw_Id       INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Omschrijving  TEXT NULL,
  Opmerking     TEXT NULL,
  Cat           INT NOT NULL DEFAULT 99,
  PRIMARY KEY (Ident),
  KEY ix_clienthistory_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The rights a role holds.
CREATE TABLE IF NOT EXISTS rol_rechten (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Rol_Id      INT NOT NULL,
  Rechten_Id  INT NOT NULL,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_rol_rechten (Rol_Id, Rechten_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The organisation's pictures: one row.
CREATE TABLE IF NOT EXISTS logos (
  Ident          INT NOT NULL AUTO_INCREMENT,
  TitleLogo      LONGBLOB NULL,
  FrontPageLogo  LONGBLOB NULL,
  FactuurBG      LONGBLOB NULL,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The numbered rights that roles hold through rol_rechten.
CREATE TABLE IF NOT EXISTS rechten (
  Ident        INT NOT NULL,
  Cat          INT NOT NULL DEFAULT 0,
  Nr           INT NOT NULL DEFAULT 0,
  Oms          VARCHAR(100) NOT NULL DEFAULT '',
  Uitleg       TEXT NULL,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per program run of a logged-in user (also refused and failed logins).
-- Times are the server's clock.
CREATE TABLE IF NOT EXISTS sessies (
  Ident        INT NOT NULL AUTO_INCREMENT,
  User_Id      INT NOT NULL DEFAULT 0,
  Naam         VARCHAR(150) NULL,
  Hardware_Id  VARCHAR(100) NULL,
  App          INT NOT NULL DEFAULT 0,
  MajorNr      INT NOT NULL DEFAULT 0,
  MinorNr      INT NOT NULL DEFAULT 0,
  ReleaseNr    INT NOT NULL DEFAULT 0,
  StartTime    DATETIME NULL,
  EndTime      DATETIME NULL,
  StartStatus  INT NOT NULL DEFAULT 1,
  StopStatus   INT NOT NULL DEFAULT 0,
  QuitCmd      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_sessies_user (User_Id, StopStatus),
  KEY ix_sessies_end (EndTime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The settings row: exactly one row, shared by every workstation. Columns are nullable without
-- defaults: an empty column reads as 0, false, empty text or no date.
CREATE TABLE IF NOT EXISTS syspar (
  Ident              INT NOT NULL,
  DBVersion          INT NULL,
  MajorNr            INT NULL,
  MinorNr            INT NULL,
  ReleaseNr          INT NULL,
  BdrNaam            VARCHAR(150) NULL,
  BdrAdres           VARCHAR(150) NULL,
  BdrPostAdres       VARCHAR(150) NULL,
  BdrPC              VARCHAR(20) NULL,
  BdrPlaats          VARCHAR(100) NULL,
  BdrTel             VARCHAR(50) NULL,
  BdrEMail           VARCHAR(150) NULL,
  BdrWebSite         VARCHAR(150) NULL,
  BdrBankRek         VARCHAR(50) NULL,
  KvKNummer          VARCHAR(30) NULL,
  VAT                VARCHAR(30) NULL,
  SysLogLevel        INT NULL,
  LogInTimeOut       INT NULL,
  PWPeriod           INT NULL,
  SaveUser           INT NULL,
  Desktop2FA         INT NULL,
  Days2FA            INT NULL,
  SignatureId        INT NULL,
  MIM_Id             INT NULL,
  WerkWekenPerJaar   DECIMAL(19,4) NULL,
  MedwDeclaraties    INT NULL,
  KMVergoeding       DECIMAL(19,4) NULL,
  EMailHost          VARCHAR(150) NULL,
  EMailPort          INT NULL,
  EMailAdres         VARCHAR(150) NULL,
  EMailUser          VARCHAR(150) NULL,
  EMailPW            VARCHAR(150) NULL,
  `BTW%`             DECIMAL(19,4) NULL,
  FactVoet           TEXT NULL,
  FactHer1           INT NULL,
  FactHer2           INT NULL,
  FactHer3           INT NULL,
  FactLogo           INT NULL,
  FactTemp_Id        INT NULL,
  FactJaar           INT NULL,
  FactSep            VARCHAR(5) NULL,
  FactDigits         INT NULL,
  FactNumYear        INT NULL,
  FactNum            INT NULL,
  BoekhoudEMail      VARCHAR(150) NULL,
  BoekhoudPDF        INT NULL,
  BoekhoudUBL        INT NULL,
  AGBCode            VARCHAR(20) NULL,
  CBSCorrNr          VARCHAR(30) NULL,
  Vecozo_Cert        VARCHAR(50) NULL,
  Vecozo_Rol         INT NULL,
  Vecozo_WMO         INT NULL,
  Vecozo_JW          INT NULL,
  Vecozo_Vanaf       DATETIME NULL,
  Vecozo_Test        INT NULL,
  Vecozo_LogLevel    INT NULL,
  Vecozo_Bericht     DATETIME NULL,
  Vecozo_Decl        DATETIME NULL,
  MessId             INT NULL,
  BEMTemp_Id         INT NULL,
  OZLOndersteuning2  INT NULL,
  OZLOnderstLevel    INT NULL,
  NoOZLProgress      INT NULL,
  WMOKladblaadje     MEDIUMTEXT NULL,
  WMOEvalPeriode     INT NULL,
  CheckZorgId        INT NULL,
  AlgNoPrint         INT NULL,
  UWVOpdr_Id         INT NULL,
  UWVOpdrachtPer     INT NULL,
  UWVBeschikkingPer  INT NULL,
  UWVBijstelPer      INT NULL,
  CheckUWVId         INT NULL,
  UWVJobImport       INT NULL,
  UWVJobUser         VARCHAR(150) NULL,
  UWVJobPw           VARCHAR(150) NULL,
  UWVJobStartDate    DATETIME NULL,
  cp_Doc             INT NULL,
  cp_Afspraken       INT NULL,
  cp_Taken           INT NULL,
  CheckNoteDate      DATETIME NULL,
  CheckNoteStart     DATETIME NULL,
  CheckZorgDate      DATETIME NULL,
  CheckUWVDate       DATETIME NULL,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
-- A new organisation starts with a login time-out of 15 minutes (0 locks after any idle second).
INSERT IGNORE INTO syspar (Ident, LogInTimeOut) VALUES (1, 15);

-- Invoice numbers freed by deleted invoices, handed out again before the yearly counter moves.
CREATE TABLE IF NOT EXISTS factnum_pool (
  Ident    INT NOT NULL AUTO_INCREMENT,
  FactNum  VARCHAR(30) NOT NULL,
  PRIMARY KEY (Ident),
  KEY ix_factnum_pool_num (FactNum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- roles: every employee has one role (medewerkers.Rol_Id); a role holds rights through rol_rechten.
CREATE TABLE IF NOT EXISTS rol (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     INT NOT NULL DEFAULT 0,
  Naam   VARCHAR(100) NOT NULL DEFAULT '',
  Oms    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- regions and access groups: the organisation's regions, the region access groups and their
-- regions (Regio_Id 0 in groep_regios is the entry for all regions together), and the employee
-- history that region repairs write.
CREATE TABLE IF NOT EXISTS regios (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     INT NOT NULL DEFAULT 0,
  Regio  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS groep (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     INT NOT NULL DEFAULT 0,
  Groep  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS groep_regios (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Groep_Id  INT NOT NULL DEFAULT 0,
  Regio_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_groep_regios_groep (Groep_Id),
  KEY ix_groep_regios_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS medwhistory (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Mw_Id         INT NOT NULL DEFAULT 0,
  Medw_Id       INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Omschrijving  TEXT NULL,
  Opmerking     TEXT NULL,
  Cat           INT NOT NULL DEFAULT 99,
  PRIMARY KEY (Ident),
  KEY ix_medwhistory_mw (Mw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- notification store: the notes of employees, the notification catalogue and the settings per role.
-- One row per note per recipient. Beschrijving is cut to its width before every write.
CREATE TABLE IF NOT EXISTS notes (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Groep         INT NOT NULL DEFAULT 0,
  Type          INT NOT NULL DEFAULT 0,
  Cat           INT NOT NULL DEFAULT 0,
  OwnerId       INT NOT NULL DEFAULT 0,
  ClientId      INT NOT NULL DEFAULT 0,
  SourceId      INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Beschrijving  VARCHAR(1000) NOT NULL DEFAULT '',
  State         INT NOT NULL DEFAULT 0,
  Deleted       TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_notes_owner (OwnerId, State),
  KEY ix_notes_match (Cat, OwnerId, ClientId, SourceId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The catalogue: one row per category (data of the customer database). NoteArea 1 general,
-- 2 client, 3 employee; Alarm 1 when the category raises a dossier signal.
CREATE TABLE IF NOT EXISTS meldingen (
  Ident      INT NOT NULL AUTO_INCREMENT,
  NoteCat    INT NOT NULL DEFAULT 0,
  NoteArea   INT NOT NULL DEFAULT 1,
  NoteGroep  INT NOT NULL DEFAULT 0,
  Nr         INT NOT NULL DEFAULT 0,
  Oms        VARCHAR(255) NOT NULL DEFAULT '',
  Alarm      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_meldingen_cat (NoteCat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The categories a role subscribes to; Recht 0 "Altijd", 1 "Eigen", 2 "Teams".
CREATE TABLE IF NOT EXISTS rol_meldingen (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Rol_Id      INT NOT NULL DEFAULT 0,
  Melding_Id  INT NOT NULL DEFAULT 0,
  Recht       INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_rol_meldingen (Rol_Id, Melding_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The teams selected for a role and category under "Teams".
CREATE TABLE IF NOT EXISTS rol_team (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Rol_Id      INT NOT NULL DEFAULT 0,
  Melding_Id  INT NOT NULL DEFAULT 0,
  Team_Id     INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_rol_team (Rol_Id, Melding_Id, Team_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- rights: the numbered rights the program tests, delivered with the database (category of
-- LstRechtCat, order within the category, name, explanation). INSERT IGNORE keeps rows that exist.
INSERT IGNORE INTO rechten (Ident, Cat, Nr, Oms, Uitleg) VALUES
  (1, 0, 1, 'Management functies', 'Knop "Management functies" en het management dashbord.'),
  (2, 0, 2, 'Tabblad meldingen', 'Het tabblad "Meldingen" in het hoofdscherm.'),
  (3, 0, 3, 'Meldingenlijst', 'De lijst met meldingen.'),
  (4, 0, 4, 'Tabblad opdrachtgevers', 'Het tabblad "Opdrachtgevers" in het hoofdscherm.'),
  (5, 0, 5, 'Tabblad werkgevers', 'Het tabblad "Werkgevers" in het hoofdscherm.'),
  (6, 0, 6, 'Tabblad facturering', 'Het tabblad "Facturering" in het hoofdscherm.'),
  (7, 0, 7, 'Tabblad persoonlijke gegevens', 'Het tabblad "Persoonlijke gegevens" in het hoofdscherm.'),
  (8, 0, 8, 'Organisatie beheren', 'Functies, teams, regio''s en cliëntportaal-accounts beheren; ook in de medewerkerslijst, opleidingen en overzichten.'),
  (38, 0, 9, 'Programma instellingen', 'Programma instellingen, cliëntrelatie types en cliëntportaal instellingen.'),
  (40, 0, 10, 'Gegevens wijzigen', 'Gegevens wijzigen en bestanden op de bestandsserver opslaan of verwijderen; zonder dit recht alleen inzien.'),
  (42, 0, 11, 'Rechten instellingen', 'Rollen en rechten instellen en de toegang tot regio''s beheren.'),
  (45, 0, 12, 'Meldingen instellingen', 'De meldingen per rol instellen.'),
  (46, 0, 13, 'Signalering instellingen', 'De signalering in het cliëntdossier instellen.'),
  (47, 0, 14, 'Bibliotheekrechten instellen', 'De rechten op de documentbibliotheken instellen.'),
  (58, 0, 15, 'Profielen voor dossiertaken', 'Profielen voor dossiertaken definiëren.'),
  (59, 0, 16, 'Dossiertaken', 'De dossiertaken.'),
  (61, 0, 17, 'Dossiertaken van anderen', 'Dossiertaken van andere medewerkers afhandelen.'),
  (11, 1, 1, 'Cliëntlijsten', 'De cliëntlijsten per dienst, het cliëntenoverzicht, de cliëntindeling en de overzichten.'),
  (12, 1, 2, 'Logboek', 'Het logboek van de cliënt en de algemene trajecten.'),
  (13, 1, 3, 'Journaal (13)', 'Het journaal en de journaalregels.'),
  (14, 1, 4, 'Journaal (14)', 'Het journaal.'),
  (15, 1, 5, 'Journaalregels wijzigen', 'De journaalregels invoeren en wijzigen.'),
  (43, 1, 6, 'Cliëntenoverzicht', 'Het overzicht van alle cliënten en de overzichten.'),
  (63, 1, 7, 'Verantwoordelijken', 'De verantwoordelijke medewerkers van een cliënt.'),
  (16, 2, 1, 'OZL', 'De OZL cliëntlijst.'),
  (17, 2, 2, 'Aanmelden', 'Aanmelden en indicaties.'),
  (18, 2, 3, 'WMO indicatie (18)', 'WMO/JW indicaties, OMD en OZL.'),
  (19, 2, 4, 'Wijzigingsverzoek (19)', 'Wijzigingsverzoeken.'),
  (20, 2, 5, 'Wijzigingsverzoek (20)', 'Wijzigingsverzoeken en verzoeken.'),
  (21, 2, 6, 'Wijzigingsverzoek (21)', 'Wijzigingsverzoeken.'),
  (22, 2, 7, 'WMO/JW declaraties', 'Het tabblad "WMO/JW declaraties", de WMO logging en indicaties.'),
  (23, 2, 8, 'WMO/JW instellingen', 'WMO/JW instellingen, zorgcontract tarieven en UWVJob tarieven wijzigen.'),
  (33, 2, 9, 'WMO indicatie (33)', 'WMO/JW indicaties.'),
  (62, 2, 10, 'WMO/JW berichten beheren', 'De WMO/JW berichten beheren.'),
  (50, 2, 11, 'Alle cliënten OZL', 'Alle cliënten van OZL.'),
  (51, 2, 12, 'Alle cliënten OMD', 'Alle cliënten van OMD.'),
  (64, 2, 13, 'Cliënten OZL eigen regio', 'De cliënten van OZL in de eigen regio.'),
  (65, 2, 14, 'Cliënten OMD eigen regio', 'De cliënten van OMD in de eigen regio.'),
  (24, 3, 1, 'Contract indicaties', 'De indicaties van zorgcontracten.'),
  (25, 3, 2, 'Zorgcontract', 'Het zorgcontract, de indicaties en het logboek.'),
  (52, 3, 3, 'Alle cliënten zorgcontract', 'Alle cliënten van zorgcontracten.'),
  (66, 3, 4, 'Cliënten zorgcontract eigen regio', 'De cliënten van zorgcontracten in de eigen regio.'),
  (26, 4, 1, 'Jobcoaching (26)', 'Jobcoaching.'),
  (27, 4, 2, 'Jobcoachingsplan', 'Het jobcoachingsplan en de jobcoaching trajecten.'),
  (28, 4, 3, 'Jobcoaching (28)', 'Jobcoaching.'),
  (53, 4, 4, 'Alle cliënten jobcoaching', 'Alle cliënten van jobcoaching.'),
  (67, 4, 5, 'Cliënten jobcoaching eigen regio', 'De cliënten van jobcoaching in de eigen regio.'),
  (54, 11, 1, 'Alle cliënten algemeen traject', 'Alle cliënten van algemene trajecten.'),
  (68, 11, 2, 'Cliënten algemeen traject eigen regio', 'De cliënten van algemene trajecten in de eigen regio.'),
  (29, 5, 1, 'UWV re-integratie', 'UWV re-integratie trajecten en het logboek.'),
  (55, 5, 2, 'Alle cliënten UWV re-integratie', 'Alle cliënten van UWV re-integratie.'),
  (69, 5, 3, 'Cliënten UWV re-integratie eigen regio', 'De cliënten van UWV re-integratie in de eigen regio.'),
  (31, 6, 1, 'UWV jobcoaching (31)', 'UWV jobcoaching.'),
  (32, 6, 2, 'UWV jobcoaching (32)', 'UWV jobcoaching trajecten en het logboek.'),
  (56, 6, 3, 'Alle cliënten UWV jobcoaching', 'Alle cliënten van UWV jobcoaching.'),
  (70, 6, 4, 'Cliënten UWV jobcoaching eigen regio', 'De cliënten van UWV jobcoaching in de eigen regio.'),
  (72, 7, 1, 'Projecten', 'De projecten.'),
  (57, 7, 2, 'Alle cliënten projecten', 'Alle cliënten van projecten.'),
  (71, 7, 3, 'Cliënten projecten eigen regio', 'De cliënten van projecten in de eigen regio.'),
  (9, 12, 1, 'Medewerkers', 'De medewerkerslijst, opleidingen en de overzichten.'),
  (10, 12, 2, 'Medewerkerslijst (10)', 'De medewerkerslijst.'),
  (44, 12, 3, 'Medewerkerslijst (44)', 'De medewerkerslijst.'),
  (48, 12, 4, 'Medewerkerslijst (48)', 'De medewerkerslijst.'),
  (60, 12, 5, 'Kosten en kilometers', 'Onkosten en kilometers van medewerkers.'),
  (41, 12, 6, 'Rapportages per rol', 'Opnemen in de rapportages over caseload en inzet van medewerkers.'),
  (34, 8, 1, 'KMS', 'Het tabblad "Kwaliteit management systeem (KMS)" en het beheer van de onderwerpen en categorieën.'),
  (49, 8, 2, 'Mediatheek', 'Het tabblad "Mediatheek" en het beheer van de onderwerpen en categorieën.'),
  (37, 8, 3, 'Formulieren', 'Het tabblad "Formulieren" en het beheer van de onderwerpen en categorieën.'),
  (36, 9, 1, 'Administratie', 'Het tabblad "Administratie" en het beheer van de onderwerpen en categorieën.'),
  (39, 10, 1, 'Contractbeheer', 'Het tabblad "Contractbeheer".');

-- Client-satisfaction results offered by the satisfaction reports, in the order of Nr.
CREATE TABLE IF NOT EXISTS ktores (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Nr       INT NOT NULL DEFAULT 0,
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_ktores_nr (Deleted, Nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
