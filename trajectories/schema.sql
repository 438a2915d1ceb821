-- Customer database: trajectories, projects and job coaching (minimal; the trajectories subsystem completes them).

-- Participation of a client in a project, one per client and project.
CREATE TABLE IF NOT EXISTS traject_deeln (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Traject_Id   INT NOT NULL,
  Actief       TINYINT NOT NULL DEFAULT 1,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  Verantw2_Id  INT NOT NULL DEFAULT 0,
  Verantw3_Id  INT NOT NULL DEFAULT 0,
  Verantw4_Id  INT NOT NULL DEFAULT 0,
  Verantw5_Id  INT NOT NULL DEFAULT 0,
  Load1        DOUBLE NOT NULL DEFAULT 0,
  Load2        DOUBLE NOT NULL DEFAULT 0,
  Load3        DOUBLE NOT NULL DEFAULT 0,
  Load4        DOUBLE NOT NULL DEFAULT 0,
  Load5        DOUBLE NOT NULL DEFAULT 0,
  vvGeen1      INT NOT NULL DEFAULT 0,
  vvGeen2      INT NOT NULL DEFAULT 0,
  vvGeen3      INT NOT NULL DEFAULT 0,
  vvGeen4      INT NOT NULL DEFAULT 0,
  vvGeen5      INT NOT NULL DEFAULT 0,
  Vervanger    INT NOT NULL DEFAULT 0,
  Vervanger2   INT NOT NULL DEFAULT 0,
  Vervanger3   INT NOT NULL DEFAULT 0,
  Vervanger4   INT NOT NULL DEFAULT 0,
  Vervanger5   INT NOT NULL DEFAULT 0,
  vvPreset     INT NOT NULL DEFAULT 0,
  vvPreset2    INT NOT NULL DEFAULT 0,
  vvPreset3    INT NOT NULL DEFAULT 0,
  vvPreset4    INT NOT NULL DEFAULT 0,
  vvPreset5    INT NOT NULL DEFAULT 0,
  vvAfspraak   VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak2  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak3  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak4  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak5  VARCHAR(255) NOT NULL DEFAULT '',
  Team1_Id     INT NOT NULL DEFAULT 0,
  Team2_Id     INT NOT NULL DEFAULT 0,
  Team3_Id     INT NOT NULL DEFAULT 0,
  vw2_Meld     TINYINT NOT NULL DEFAULT 0,
  vw3_Meld     TINYINT NOT NULL DEFAULT 0,
  vw4_Meld     TINYINT NOT NULL DEFAULT 0,
  vw5_Meld     TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_traject_deeln (Client_Id, Traject_Id),
  KEY ix_traject_deeln_traject (Traject_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Participant report, one per project and client.
CREATE TABLE IF NOT EXISTS profiel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Project_Id   INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_profiel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- General trajectories.
CREATE TABLE IF NOT EXISTS algtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  Soort_Id     INT NOT NULL DEFAULT 0,
  BeginDate    DATE NULL,
  EndDate      DATE NULL,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  Status       INT NOT NULL DEFAULT 0,
  WeekBudget   DOUBLE NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  CP_Id        INT NOT NULL DEFAULT 0,
  Wg_Id        INT NOT NULL DEFAULT 0,
  amDatum      DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_algtraject_client (Client_Id),
  KEY ix_algtraject_soort (Soort_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Past commissioner assignments.
CREATE TABLE IF NOT EXISTS opdrhistory (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_opdrhistory_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Job-coaching reports.
CREATE TABLE IF NOT EXISTS jobreport (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_jobreport_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Goals of a job-coaching report.
CREATE TABLE IF NOT EXISTS job_rep_doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Source_Id    INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  Report_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_job_rep_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Activities of a job-coaching report.
CREATE TABLE IF NOT EXISTS job_rep_act (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Source_Id    INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_job_rep_act_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Action logs; Source_Id is the row the log belongs to (a client for LogType 3).
CREATE TABLE IF NOT EXISTS actlog (
  Ident        INT NOT NULL AUTO_INCREMENT,
  LogType      INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_actlog_source (LogType, Source_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Projects: the projects clients take part in (traject_deeln.Traject_Id), each in a region, with
-- their name and running period.
CREATE TABLE IF NOT EXISTS ppt (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  BeginDatum   DATE NOT NULL DEFAULT '2000-01-01',
  EindDatum    DATE NOT NULL DEFAULT '2000-01-01',
  Regio_Id     INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  Verantw2_Id  INT NOT NULL DEFAULT 0,
  Verantw3_Id  INT NOT NULL DEFAULT 0,
  Verantw4_Id  INT NOT NULL DEFAULT 0,
  Verantw5_Id  INT NOT NULL DEFAULT 0,
  Load1        DOUBLE NOT NULL DEFAULT 0,
  Load2        DOUBLE NOT NULL DEFAULT 0,
  Load3        DOUBLE NOT NULL DEFAULT 0,
  Load4        DOUBLE NOT NULL DEFAULT 0,
  Load5        DOUBLE NOT NULL DEFAULT 0,
  vvGeen1      INT NOT NULL DEFAULT 0,
  vvGeen2      INT NOT NULL DEFAULT 0,
  vvGeen3      INT NOT NULL DEFAULT 0,
  vvGeen4      INT NOT NULL DEFAULT 0,
  vvGeen5      INT NOT NULL DEFAULT 0,
  Vervanger    INT NOT NULL DEFAULT 0,
  Vervanger2   INT NOT NULL DEFAULT 0,
  Vervanger3   INT NOT NULL DEFAULT 0,
  Vervanger4   INT NOT NULL DEFAULT 0,
  Vervanger5   INT NOT NULL DEFAULT 0,
  vvPreset     INT NOT NULL DEFAULT 0,
  vvPreset2    INT NOT NULL DEFAULT 0,
  vvPreset3    INT NOT NULL DEFAULT 0,
  vvPreset4    INT NOT NULL DEFAULT 0,
  vvPreset5    INT NOT NULL DEFAULT 0,
  vvAfspraak   VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak2  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak3  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak4  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak5  VARCHAR(255) NOT NULL DEFAULT '',
  Team1_Id     INT NOT NULL DEFAULT 0,
  Team2_Id     INT NOT NULL DEFAULT 0,
  Team3_Id     INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  OpdrType     INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_ppt_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
ALTER TABLE ppt
  ADD COLUMN IF NOT EXISTS Naam       VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS BeginDatum DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS EindDatum  DATE NOT NULL DEFAULT '2000-01-01',
  -- The project's commissioner: a commissioner (OpdrType 0) or an employer (otherwise).
  ADD COLUMN IF NOT EXISTS Opdr_Id    INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS OpdrType   INT NOT NULL DEFAULT 0;

-- Commissioners and their contact persons (commissioner and contact-person editors).
-- A debtor number belongs to one commissioner only; rows without one (NULL) do not collide.
CREATE TABLE IF NOT EXISTS opdrachtgevers (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Naam        VARCHAR(100) NOT NULL DEFAULT '',
  Contact     VARCHAR(100) NOT NULL DEFAULT '',
  Adres       VARCHAR(100) NOT NULL DEFAULT '',
  PostCode    VARCHAR(10) NOT NULL DEFAULT '',
  Woonplaats  VARCHAR(60) NOT NULL DEFAULT '',
  eMail       VARCHAR(100) NOT NULL DEFAULT '',
  Tel         VARCHAR(30) NOT NULL DEFAULT '',
  GemCode     VARCHAR(10) NOT NULL DEFAULT '',
  DebNr       INT NULL DEFAULT NULL,
  eMailFact   VARCHAR(100) NOT NULL DEFAULT '',
  VAT         VARCHAR(30) NOT NULL DEFAULT '',
  OIN         VARCHAR(30) NOT NULL DEFAULT '',
  Active      TINYINT NOT NULL DEFAULT 1,
  PRIMARY KEY (Ident),
  UNIQUE KEY ux_opdr_debnr (DebNr),
  KEY ix_opdr_naam (Naam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS opdr_cp (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Opdr_Id  INT NOT NULL DEFAULT 0,
  Nr       INT NULL DEFAULT 0,
  Naam     VARCHAR(100) NOT NULL DEFAULT '',
  eMail    VARCHAR(100) NOT NULL DEFAULT '',
  Tel      VARCHAR(30) NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_opdr_cp_opdr (Opdr_Id, Deleted)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- definition lists: general trajectory types with their standard results and activities, and the
-- standard job-coaching goals and activities. Rows are removed for real (no Deleted column).
CREATE TABLE IF NOT EXISTS alg_soort (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     VARCHAR(10) NOT NULL DEFAULT '',
  Oms    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS alg_resultaat (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Traject  INT NOT NULL DEFAULT 0,
  Nr       VARCHAR(10) NOT NULL DEFAULT '',
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_alg_resultaat_traject (Traject)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS alg_activiteit (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Traject  INT NOT NULL DEFAULT 0,
  Nr       VARCHAR(10) NOT NULL DEFAULT '',
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_alg_activiteit_traject (Traject)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS job_doel (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     VARCHAR(10) NOT NULL DEFAULT '',
  Oms    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS job_activiteit (
  Ident  INT NOT NULL AUTO_INCREMENT,
  Nr     VARCHAR(10) NOT NULL DEFAULT '',
  Oms    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- look-ups: employers with their e-mail addresses and those of two contacts.
CREATE TABLE IF NOT EXISTS werkgevers (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Naam      VARCHAR(100) NOT NULL DEFAULT '',
  eMail     VARCHAR(100) NOT NULL DEFAULT '',
  cp1Email  VARCHAR(100) NOT NULL DEFAULT '',
  cp2Email  VARCHAR(100) NOT NULL DEFAULT '',
  Active    TINYINT NOT NULL DEFAULT 1,
  PRIMARY KEY (Ident),
  KEY ix_werkgevers_naam (Naam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Employers: the full record (the picker and the client's employer tab read it); the table above
-- holds the first columns, these complete it on new and existing databases.
ALTER TABLE werkgevers
  ADD COLUMN IF NOT EXISTS Adres VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS PostCode VARCHAR(10) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Woonplaats VARCHAR(60) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Website VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Beschrijving VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS GemContact VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Manager VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Tel VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS ContactPers1 VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Functie1 VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1Tel VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS ContactPers2 VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Functie2 VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2Tel VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Medw_Id INT NOT NULL DEFAULT 0;

-- Results and activities of one general trajectory: Source_Id names an alg_resultaat or
-- alg_activiteit row, 0 a free item. Read by the list markers of fill-in forms.
CREATE TABLE IF NOT EXISTS alg_res (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Client_Id   INT NOT NULL DEFAULT 0,
  Traject_Id  INT NOT NULL DEFAULT 0,
  Source_Id   INT NOT NULL DEFAULT 0,
  Item        TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_alg_res_traject (Traject_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS alg_act (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Client_Id   INT NOT NULL DEFAULT 0,
  Traject_Id  INT NOT NULL DEFAULT 0,
  Source_Id   INT NOT NULL DEFAULT 0,
  Item        TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_alg_act_traject (Traject_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
