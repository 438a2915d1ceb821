-- Customer database: support plans (minimal; the support-plan subsystem completes them).

-- Plan header of service codes 0 and 1.
CREATE TABLE IF NOT EXISTS persoonlijkplan (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  VerloopDate  DATE NULL,
  EvalDate     DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_persoonlijkplan_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Plan header of the OMD service.
CREATE TABLE IF NOT EXISTS omd_pp (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  VerloopDate  DATE NULL,
  EvalDate     DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_omd_pp_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support needs selected in a plan.
CREATE TABLE IF NOT EXISTS persoonlijkplan_ob (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Detail_Id    INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_persoonlijkplan_ob_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The life areas of the OZL and contract plans, in the order of Nr; area 12 holds the default
-- goal "Overige".
CREATE TABLE IF NOT EXISTS enum_leefgebieden (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Nr           INT NOT NULL DEFAULT 0,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_enum_leefgebieden_nr (Nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The main goal of one life area in a client's plan.
CREATE TABLE IF NOT EXISTS hoofddoelen (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Lg_Id        INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_hoofddoelen_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A goal under a main goal.
CREATE TABLE IF NOT EXISTS doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  HD_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Doel         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Result agreements.
CREATE TABLE IF NOT EXISTS afspraken (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Oms          TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_afspraken_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Planned evaluations of a client in a service.
CREATE TABLE IF NOT EXISTS eval (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Gereed       TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_eval_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Free texts per life area.
CREATE TABLE IF NOT EXISTS lg_item (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Lg_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Beschrijving TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_lg_item_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support needs of a WMO plan.
CREATE TABLE IF NOT EXISTS wmo_pp_ob (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Detail_Id    INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_pp_ob_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- definition lists: the situation-sketch themes of the WMO/JW dossier; soft deleted.
CREATE TABLE IF NOT EXISTS leefgebieden (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Nr       VARCHAR(10) NOT NULL DEFAULT '',
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The dates and status of a goal that the WMO rules read (0 open, 1 achieved, 2 not achieved).
ALTER TABLE doel ADD COLUMN IF NOT EXISTS StartDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS VervalDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DoelStatus INT NOT NULL DEFAULT 0;

-- The support-need items a personal plan picks from (persoonlijkplan_ob.Detail_Id): Num 1 the
-- first list, 2 the second, each ordered by Niveau and Nr. Read by the list markers of fill-in forms.
CREATE TABLE IF NOT EXISTS enum_ob (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Num      INT NOT NULL DEFAULT 1,
  Niveau   INT NOT NULL DEFAULT 0,
  Nr       INT NOT NULL DEFAULT 0,
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The plan header's free texts, diagnoses and contact persons. Dates read 2000-01-01 when not
-- yet known ("Nog onbekend").
ALTER TABLE persoonlijkplan ADD COLUMN IF NOT EXISTS NoDiagnose TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS DiagTekst INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Onderzoeker VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Onderzoeker2 VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Onderzoeker3 VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS OnderzoekDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS OnderzoekDate2 DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS OnderzoekDate3 DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Diagnose TEXT NULL,
  ADD COLUMN IF NOT EXISTS Diagnose2 TEXT NULL,
  ADD COLUMN IF NOT EXISTS Diagnose3 TEXT NULL,
  ADD COLUMN IF NOT EXISTS NoHulp TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cp1_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Med TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS MedGebruik TEXT NULL,
  ADD COLUMN IF NOT EXISTS HuidigeSituatie TEXT NULL,
  ADD COLUMN IF NOT EXISTS BioSchets TEXT NULL,
  ADD COLUMN IF NOT EXISTS WetVoorzieningen TEXT NULL,
  ADD COLUMN IF NOT EXISTS Mantelzorg TEXT NULL,
  ADD COLUMN IF NOT EXISTS EigenKracht TEXT NULL,
  ADD COLUMN IF NOT EXISTS AlgVoorzieningen TEXT NULL,
  ADD COLUMN IF NOT EXISTS VerwachtBudget VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Begeleiding TEXT NULL;

-- The OMD plan header: the same diagnoses and contacts, and the day-care texts.
ALTER TABLE omd_pp ADD COLUMN IF NOT EXISTS NoDiagnose TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS DiagTekst INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Onderzoeker VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Onderzoeker2 VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Onderzoeker3 VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS OnderzoekDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS OnderzoekDate2 DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS OnderzoekDate3 DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Diagnose TEXT NULL,
  ADD COLUMN IF NOT EXISTS Diagnose2 TEXT NULL,
  ADD COLUMN IF NOT EXISTS Diagnose3 TEXT NULL,
  ADD COLUMN IF NOT EXISTS NoHulp TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cp1_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp1_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp2_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Naam VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Adres VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Tel VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_eMail VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Organisatie VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS cp3_Functie VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS VerwachtBudget VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Begeleiding TEXT NULL,
  ADD COLUMN IF NOT EXISTS DagBesteding_Ja TEXT NULL,
  ADD COLUMN IF NOT EXISTS DagBesteding_Nee TEXT NULL;

-- A main goal's texts: situation, activities and evaluation of its life area.
ALTER TABLE hoofddoelen ADD COLUMN IF NOT EXISTS HuidigeSituatie TEXT NULL,
  ADD COLUMN IF NOT EXISTS Activiteiten TEXT NULL,
  ADD COLUMN IF NOT EXISTS Evaluatie TEXT NULL;

-- A goal's order and evaluation; Gehaald and Vervalt are older flags nothing writes any more.
ALTER TABLE doel ADD COLUMN IF NOT EXISTS Nr INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Evaluatie TEXT NULL,
  ADD COLUMN IF NOT EXISTS Gehaald TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Vervalt TINYINT NOT NULL DEFAULT 0,
  ADD KEY IF NOT EXISTS ix_doel_hd (HD_Id);

-- A result agreement. Source_Id 0 marks the plan's own agreements, the only ones the plan frames
-- list, so a new row must read 0.
ALTER TABLE afspraken ADD COLUMN IF NOT EXISTS Source_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Item TEXT NULL,
  ADD COLUMN IF NOT EXISTS Actie TEXT NULL,
  ADD COLUMN IF NOT EXISTS Situatie TEXT NULL,
  ADD COLUMN IF NOT EXISTS ResStand TEXT NULL,
  ADD COLUMN IF NOT EXISTS ResDoen TEXT NULL,
  ADD COLUMN IF NOT EXISTS PercGereed INT NOT NULL DEFAULT 0;

-- The evaluation texts of a plan; rows with Deleted other than 0 are ignored, so a new one reads 0.
ALTER TABLE eval ADD COLUMN IF NOT EXISTS Deleted TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS HulpStand TEXT NULL,
  ADD COLUMN IF NOT EXISTS DiaBehandeling TEXT NULL,
  ADD COLUMN IF NOT EXISTS DiaStand TEXT NULL,
  ADD COLUMN IF NOT EXISTS MedGebruik TEXT NULL,
  ADD COLUMN IF NOT EXISTS MedDoen TEXT NULL,
  ADD COLUMN IF NOT EXISTS Voortzetting TEXT NULL,
  ADD COLUMN IF NOT EXISTS ToelichtingOB TEXT NULL,
  ADD COLUMN IF NOT EXISTS VerwachtBudget VARCHAR(255) NOT NULL DEFAULT '';

-- Support-need definitions are removed softly; a new one is listed.
ALTER TABLE enum_ob ADD COLUMN IF NOT EXISTS Deleted TINYINT NOT NULL DEFAULT 0;
ALTER TABLE persoonlijkplan_ob ADD KEY IF NOT EXISTS ix_persoonlijkplan_ob_detail (Detail_Id);
ALTER TABLE wmo_pp_ob ADD KEY IF NOT EXISTS ix_wmo_pp_ob_detail (Detail_Id);

-- One plan header per client and service (OMD: per client) and one main goal per client, service
-- and life area, so two workstations adding a plan at once make one. A database that already
-- holds a duplicate keeps its rows (nothing is removed unasked) and gets the key once they are
-- cleared up.
SET @pp_dup = (SELECT COUNT(*) FROM (SELECT Client_Id FROM persoonlijkplan GROUP BY Client_Id, Product
               HAVING COUNT(*) > 1) d);
SET @pp_sql = IF(@pp_dup = 0,
  'ALTER TABLE persoonlijkplan ADD UNIQUE KEY IF NOT EXISTS uq_persoonlijkplan_client (Client_Id, Product)', 'DO 0');
PREPARE pp_stmt FROM @pp_sql;
EXECUTE pp_stmt;
DEALLOCATE PREPARE pp_stmt;
SET @omdpp_dup = (SELECT COUNT(*) FROM (SELECT Client_Id FROM omd_pp GROUP BY Client_Id HAVING COUNT(*) > 1) d);
SET @omdpp_sql = IF(@omdpp_dup = 0,
  'ALTER TABLE omd_pp ADD UNIQUE KEY IF NOT EXISTS uq_omd_pp_client (Client_Id)', 'DO 0');
PREPARE omdpp_stmt FROM @omdpp_sql;
EXECUTE omdpp_stmt;
DEALLOCATE PREPARE omdpp_stmt;
SET @hd_dup = (SELECT COUNT(*) FROM (SELECT Client_Id FROM hoofddoelen GROUP BY Client_Id, Product, Lg_Id
               HAVING COUNT(*) > 1) d);
SET @hd_sql = IF(@hd_dup = 0,
  'ALTER TABLE hoofddoelen ADD UNIQUE KEY IF NOT EXISTS uq_hoofddoelen_area (Client_Id, Product, Lg_Id)', 'DO 0');
PREPARE hd_stmt FROM @hd_sql;
EXECUTE hd_stmt;
DEALLOCATE PREPARE hd_stmt;

-- The place where the OMD day care is given, printed in the plan's general data.
ALTER TABLE omd_pp ADD COLUMN IF NOT EXISTS Locatie VARCHAR(255) NOT NULL DEFAULT '';
