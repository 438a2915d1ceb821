-- Customer database: employees and teams.

-- The employees; Gebruiker is the login name (empty: no login), Password the salted hash.
-- The first ten columns are the ones a deleted employee keeps (MedwKeptColumns in
-- hr/medw_personalia.cpp): what older lists still show of a former colleague. Everything after
-- them is cleared by the delete.
CREATE TABLE IF NOT EXISTS medewerkers (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  Roepnaam     VARCHAR(50) NULL,
  NaamTV       VARCHAR(20) NULL,
  Voorletters  VARCHAR(30) NULL,
  Voornaam     VARCHAR(100) NULL,
  GetrNaam     VARCHAR(100) NULL,
  Team_Id      INT NOT NULL DEFAULT 0,
  Active       TINYINT NOT NULL DEFAULT 1,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  Gebruiker    VARCHAR(50) NULL,
  Pincode      VARCHAR(20) NULL,
  Password     VARCHAR(100) NULL,
  PWDate       DATE NULL,
  Rol_Id       INT NOT NULL DEFAULT 0,
  Groep_Id     INT NOT NULL DEFAULT 0,
  EMailWerk    VARCHAR(100) NULL,
  Functie      INT NOT NULL DEFAULT 0,
  HW_Id        VARCHAR(100) NULL,
  Datum2FA     DATE NULL,
  Token2FA     VARCHAR(100) NULL,
  -- time step of the last two-factor code accepted: a code is taken once only
  Step2FA      BIGINT NOT NULL DEFAULT 0,
  LastMessage  INT NOT NULL DEFAULT 0,
  -- The login name as the unique key sees it: case ignored by the collation, and an empty name
  -- (a blocked login) as NULL, so any number of employees can be without a login. Invisible, so
  -- "select *" and the datasets never see or write it.
  GebruikerUniek VARCHAR(50) COLLATE utf8mb4_general_ci AS (NULLIF(Gebruiker, '')) PERSISTENT INVISIBLE,
  PRIMARY KEY (Ident),
  KEY ix_medewerkers_gebruiker (Gebruiker),
  UNIQUE KEY uq_medewerkers_gebruiker (GebruikerUniek)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS teams (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Naam      VARCHAR(100) NOT NULL DEFAULT '',
  Regio_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- job functions: medewerkers.Functie refers to Ident; Doc_Id is the function profile in documenten (0: none).
CREATE TABLE IF NOT EXISTS enum_functies (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Nr          INT NOT NULL DEFAULT 0,
  Functie     VARCHAR(100) NOT NULL DEFAULT '',
  IntFunctie  VARCHAR(100) NOT NULL DEFAULT '',
  Doc_Id      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_enum_functies_nr (Nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- teams list: the description, the incident manager and handler, and retirement (teams are never deleted).
ALTER TABLE teams
  ADD COLUMN IF NOT EXISTS Beschrijving    VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS MICManager      INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS MICAfhandelaar  INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Active          TINYINT NOT NULL DEFAULT 1;

-- look-ups: the employee's initials (the name with initials).
ALTER TABLE medewerkers
  ADD COLUMN IF NOT EXISTS Voorletters  VARCHAR(30) NULL;

-- Professional registrations (catalogue): Kind 0 "---", 1 "SKJ" (the ones listed for youth care).
CREATE TABLE IF NOT EXISTS registraties (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Kind      INT NOT NULL DEFAULT 0,
  Oms       VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An employee's registrations; Source_Id is the registration in registraties.
CREATE TABLE IF NOT EXISTS medw_reg (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Medw_Id    INT NOT NULL DEFAULT 0,
  Source_Id  INT NOT NULL DEFAULT 0,
  RegNummer  VARCHAR(100) NOT NULL DEFAULT '',
  BeginDate  DATE NOT NULL DEFAULT '2000-01-01',
  EndDate    DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_medw_reg_medw (Medw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Holiday periods an employee asks for; Akkoord: 0 not judged yet, 1 rejected, 2 approved, with
-- the judge in AkkoordDoor (0 when not judged). EindDatum is the last day of the holiday.
CREATE TABLE IF NOT EXISTS vakantie (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Medw_Id      INT NOT NULL DEFAULT 0,
  BeginDatum   DATE NOT NULL DEFAULT '2000-01-01',
  EindDatum    DATE NOT NULL DEFAULT '2000-01-01',
  Akkoord      INT NOT NULL DEFAULT 0,
  AkkoordDoor  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_vakantie_medw (Medw_Id),
  KEY ix_vakantie_eind (Akkoord, EindDatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Leave, sickness and overtime categories. Fixed numbers: 1 leave, 2 above-statutory leave,
-- 3 vitality hours, 4 leave carried over, 6 overtime, 9 vitality hours carried over.
CREATE TABLE IF NOT EXISTS enum_verlof (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Cat          VARCHAR(100) NOT NULL DEFAULT '',
  Nr           INT NOT NULL DEFAULT 0,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  -- a release category: UrenVast is the yearly budget, Uren what was released of it
  Vrijgeven    TINYINT NOT NULL DEFAULT 0,
  NoBudget     TINYINT NOT NULL DEFAULT 0,
  ExtraBudget  TINYINT NOT NULL DEFAULT 0,
  Optellen     TINYINT NOT NULL DEFAULT 0,
  -- 2: overtime, whose registrations carry a sign
  VerlofType   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One budget row per employee, category and year; hours are decimal hours.
CREATE TABLE IF NOT EXISTS medew_verlof (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Medew_Id     INT NOT NULL DEFAULT 0,
  VerlofCat_Id INT NOT NULL DEFAULT 0,
  Jaar         INT NOT NULL DEFAULT 0,
  Uren         DECIMAL(12,6) NULL,
  UrenVast     DECIMAL(12,6) NULL,
  Omschrijving TEXT NULL,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_medew_verlof (Medew_Id, VerlofCat_Id, Jaar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Leave, sickness and overtime registrations; the date's calendar year is the budget year.
CREATE TABLE IF NOT EXISTS verlof_logboek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Medew_Id     INT NOT NULL DEFAULT 0,
  VerlofCat_Id INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Tijd         TIME NULL,
  Uren         DECIMAL(12,6) NOT NULL DEFAULT 0,
  Beschrijving VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_verlof_logboek_medw (Medew_Id, VerlofCat_Id, Datum),
  KEY ix_verlof_logboek_datum (Medew_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Internal-work categories, one list per year.
CREATE TABLE IF NOT EXISTS enum_intwerkcat (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Cat          VARCHAR(100) NOT NULL DEFAULT '',
  Jaar         INT NOT NULL DEFAULT 0,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_enum_intwerkcat_jaar (Jaar, Cat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Hours of the year assigned to an employee on a category.
CREATE TABLE IF NOT EXISTS medew_intwerk (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medew_Id      INT NOT NULL DEFAULT 0,
  IntwerkCat_Id INT NOT NULL DEFAULT 0,
  Uren          DECIMAL(12,6) NULL,
  Omschrijving  TEXT NULL,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_medew_intwerk (Medew_Id, IntwerkCat_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Internal-work registrations.
CREATE TABLE IF NOT EXISTS intwerk_logboek (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medew_Id      INT NOT NULL DEFAULT 0,
  IntwerkCat_Id INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Tijd          TIME NULL,
  Uren          DECIMAL(12,6) NOT NULL DEFAULT 0,
  Beschrijving  VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_intwerk_logboek_medw (Medew_Id, Datum),
  KEY ix_intwerk_logboek_cat (IntwerkCat_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One stored signature picture per employee, printed where documents are signed in the
-- employee's name.
CREATE TABLE IF NOT EXISTS medewerkersign (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Medw_Id      INT NOT NULL DEFAULT 0,
  HandTekening MEDIUMBLOB NULL,
  PRIMARY KEY (Ident),
  UNIQUE KEY ux_medewerkersign_medw (Medw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The employee record: personal data, availability per half day (O morning, M afternoon; flags),
-- emergency contacts, employment and function data. The availability calculation reads
-- BeginDatumContract, EindDatumContract and OnbepaaldContract.
ALTER TABLE medewerkers
  ADD COLUMN IF NOT EXISTS Geslacht           VARCHAR(5) NULL,
  ADD COLUMN IF NOT EXISTS Burgelijkestaat    VARCHAR(30) NULL,
  ADD COLUMN IF NOT EXISTS BSN                VARCHAR(20) NULL,
  ADD COLUMN IF NOT EXISTS StraatNaam         VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS HuisNr             VARCHAR(10) NULL,
  ADD COLUMN IF NOT EXISTS HuisNrTV           VARCHAR(10) NULL,
  ADD COLUMN IF NOT EXISTS PostCode           VARCHAR(10) NULL,
  ADD COLUMN IF NOT EXISTS Woonplaats         VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS Tel                VARCHAR(30) NULL,
  ADD COLUMN IF NOT EXISTS TelWerk            VARCHAR(30) NULL,
  ADD COLUMN IF NOT EXISTS EMail              VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS GebDate            DATE NULL,
  ADD COLUMN IF NOT EXISTS GebNaam            VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS GebPlaats          VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS GebLand            VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS IDGeldig           DATE NULL,
  ADD COLUMN IF NOT EXISTS RekNum             VARCHAR(40) NULL,
  ADD COLUMN IF NOT EXISTS DatumVOG           DATE NULL,
  ADD COLUMN IF NOT EXISTS ZiektePerc         INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awMaO              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awMaM              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awDiO              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awDiM              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awWoO              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awWoM              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awDoO              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awDoM              TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awVrijO            TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awVrijM            TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS awOpm              TEXT NULL,
  ADD COLUMN IF NOT EXISTS NoodCP1            VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS NoodTel1           VARCHAR(30) NULL,
  ADD COLUMN IF NOT EXISTS NoodCP2            VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS NoodTel2           VARCHAR(30) NULL,
  ADD COLUMN IF NOT EXISTS BeginDatumContract DATE NULL,
  ADD COLUMN IF NOT EXISTS EindDatumContract  DATE NULL,
  ADD COLUMN IF NOT EXISTS OnbepaaldContract  TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS EindContractOpm    TEXT NULL,
  ADD COLUMN IF NOT EXISTS ContractUrenOpm    TEXT NULL,
  ADD COLUMN IF NOT EXISTS CAO                VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS SalarisSchaal      VARCHAR(50) NULL,
  ADD COLUMN IF NOT EXISTS HoogsteOpl         VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS SoortOpl           TEXT NULL,
  ADD COLUMN IF NOT EXISTS SoortReg           VARCHAR(100) NULL,
  ADD COLUMN IF NOT EXISTS Expertise          VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS InzetZorg          TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS InzetReInt         TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS InzetJobCoach      TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS InzetAdvies        TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Functie2           INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS BudyId             INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Budy2Id            INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS PeriodiekDatum     DATE NULL;

-- Contract hours history: a row is in force from Datum until the day before the next row's
-- Datum. ContractUren is weekly hours in whole minutes; ZiektePerc 0..100 of them not available.
CREATE TABLE IF NOT EXISTS medw_contract (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medw_Id       INT NOT NULL DEFAULT 0,
  Datum         DATE NOT NULL DEFAULT '2000-01-01',
  ContractUren  INT NOT NULL DEFAULT 0,
  ZiektePerc    INT NOT NULL DEFAULT 0,
  Opmerking     TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_medw_contract_medw (Medw_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
