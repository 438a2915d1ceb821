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
  Volgorde     INT NOT NULL DEFAULT 0,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  Toelichting  TEXT NULL,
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
INSERT IGNORE INTO syspar (Ident) VALUES (1);

-- Invoice numbers freed by deleted invoices, handed out again before the yearly counter moves.
CREATE TABLE IF NOT EXISTS factnum_pool (
  Ident    INT NOT NULL AUTO_INCREMENT,
  FactNum  VARCHAR(30) NOT NULL,
  PRIMARY KEY (Ident),
  KEY ix_factnum_pool_num (FactNum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
