-- Customer database: documents, their categories, and the client-portal tables.

CREATE TABLE IF NOT EXISTS documenten (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Client_Id   INT NOT NULL DEFAULT 0,
  Datum       DATE NULL,
  RevDatum    DATE NULL,
  Medw_Id     INT NOT NULL DEFAULT 0,
  MasterType  INT NOT NULL DEFAULT 0,
  MasterId    INT NOT NULL DEFAULT 0,
  Source_Id   INT NOT NULL DEFAULT 0,
  Source      INT NOT NULL DEFAULT 0,
  Detail      INT NOT NULL DEFAULT 0,
  FormType    INT NOT NULL DEFAULT 0,
  Cat         INT NOT NULL DEFAULT 0,
  DocName     VARCHAR(255) NOT NULL DEFAULT '',
  Bestand     VARCHAR(255) NOT NULL DEFAULT '',
  Signed      TINYINT NOT NULL DEFAULT 0,
  SignedBy    VARCHAR(255) NOT NULL DEFAULT '',
  Sign        MEDIUMBLOB NULL,
  SignDate    DATE NULL,
  Deleted     TINYINT NOT NULL DEFAULT 0,
  DelDate     DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_documenten_client (Client_Id, Source)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The last document key handed out (TFSettings::TakeDocKey): a document's file is named after
-- its key before its row is inserted, and the key comes from this row, moved in one statement,
-- never from an insert that is undone again (a Galera cluster replicates such an insert as done).
CREATE TABLE IF NOT EXISTS documenten_sleutel (
  Ident    TINYINT NOT NULL,
  Laatste  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT IGNORE INTO documenten_sleutel (Ident, Laatste) VALUES (1, 0);

-- Document categories per area; Default 1 marks the area's default category.
CREATE TABLE IF NOT EXISTS enum_doccat (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Cat        VARCHAR(100) NOT NULL DEFAULT '',
  Area       INT NOT NULL DEFAULT 0,
  `Default`  TINYINT NOT NULL DEFAULT 0,
  Sort       INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_enum_doccat_area (Area, Sort)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE documenten
  ADD KEY IF NOT EXISTS ix_documenten_master (MasterType, MasterId);

-- The categories every database holds: one default per document area, and the rows of fixed
-- Ident that the program stores documents into (3 indications and messages, 4 and 13 support
-- plans, evaluations and end-of-care reports, 6 the client record, 92/94/97 UWV plan, end and
-- progress reports, 137 indication journal, 140/141 general-trajectory reports, 145 employee
-- training, 999 employee expenses and mileage). Areas: 0 care services and the client record,
-- 1 projects, commissioners and employers, 8 UWV, 9 declarations and settings templates,
-- 10 function profiles, 11 UWV job coaching, 12 contracts, 14 general trajectories, 15 employee
-- documents, 17 appraisal meetings, 18 incidents.
INSERT IGNORE INTO enum_doccat (Ident, Cat, Area, `Default`, Sort) VALUES
  (1, 'Algemeen', 0, 1, 1),
  (2, 'Correspondentie', 0, 0, 2),
  (3, 'Indicatie en berichten', 0, 0, 3),
  (4, 'Ondersteuningsplan', 0, 0, 4),
  (5, 'Rapportage', 0, 0, 5),
  (6, 'Cliëntgegevens', 0, 0, 6),
  (7, 'Toestemmingsverklaring', 0, 0, 7),
  (13, 'Evaluatie en eindrapportage', 0, 0, 8),
  (137, 'Indicatie logboek', 0, 0, 9),
  (20, 'Algemeen', 1, 1, 1),
  (21, 'Overeenkomst', 1, 0, 2),
  (90, 'Algemeen', 8, 1, 1),
  (92, 'Re-integratieplan', 8, 0, 2),
  (94, 'Eindrapportage', 8, 0, 3),
  (97, 'Voortgangsrapportage', 8, 0, 4),
  (100, 'Declaraties en berichten', 9, 1, 1),
  (101, 'Sjablonen', 9, 0, 2),
  (110, 'Functieprofiel', 10, 1, 1),
  (120, 'Algemeen', 11, 1, 1),
  (121, 'Jobcoachplan', 11, 0, 2),
  (130, 'Contract', 12, 1, 1),
  (139, 'Algemeen', 14, 1, 1),
  (140, 'Trajectplan', 14, 0, 2),
  (141, 'Trajectrapportage', 14, 0, 3),
  (146, 'Algemeen', 15, 1, 1),
  (145, 'Opleiding en diploma', 15, 0, 2),
  (999, 'Declaraties en kilometers', 15, 0, 9),
  (170, 'Beoordelingsgesprek', 17, 1, 1),
  (180, 'Incident', 18, 1, 1);

-- Client portal, shared with the portal's web application. A new account is inactive and
-- belongs to no client (Client_Id 0: an account of another person); 2000-01-01 is the empty date.
CREATE TABLE IF NOT EXISTS cp_accounts (
  Ident          INT NOT NULL AUTO_INCREMENT,
  Client_Id      INT NOT NULL DEFAULT 0,
  Naam           VARCHAR(100) NOT NULL DEFAULT '',
  Adres          VARCHAR(100) NOT NULL DEFAULT '',
  Postcode       VARCHAR(10) NOT NULL DEFAULT '',
  Woonplaats     VARCHAR(100) NOT NULL DEFAULT '',
  Tel            VARCHAR(30) NOT NULL DEFAULT '',
  EMail          VARCHAR(255) NOT NULL DEFAULT '',
  Active         TINYINT NOT NULL DEFAULT 0,
  ActivatieDate  DATE NOT NULL DEFAULT '2000-01-01',
  Password       VARCHAR(64) NOT NULL DEFAULT '',
  PWDate         DATE NOT NULL DEFAULT '2000-01-01',
  Token2FA       VARCHAR(64) NOT NULL DEFAULT '',
  LastLogin      DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_cp_accounts_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE cp_accounts
  ADD COLUMN IF NOT EXISTS Adres          VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Postcode       VARCHAR(10) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Woonplaats     VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Tel            VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS ActivatieDate  DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS PWDate         DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Token2FA       VARCHAR(64) NOT NULL DEFAULT '';
-- LastLogin was created without a default: a database of before holds NULL for "never".
UPDATE cp_accounts SET LastLogin = '2000-01-01' WHERE LastLogin IS NULL;
ALTER TABLE cp_accounts
  MODIFY COLUMN LastLogin DATE NOT NULL DEFAULT '2000-01-01';

CREATE TABLE IF NOT EXISTS cp_toegang (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Account_Id  INT NOT NULL DEFAULT 0,
  Client_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_cp_toegang_client (Client_Id),
  KEY ix_cp_toegang_account (Account_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE cp_toegang
  ADD INDEX IF NOT EXISTS ix_cp_toegang_account (Account_Id);

-- Shares: Item 0 document, 1 appointment, 2 task, 3 client upload. Status belongs to the daily
-- background run: new shares start at 0.
CREATE TABLE IF NOT EXISTS cp_rechten (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Item        INT NOT NULL DEFAULT 0,
  Client_Id   INT NOT NULL DEFAULT 0,
  Account_Id  INT NOT NULL DEFAULT 0,
  Item_Id     INT NOT NULL DEFAULT 0,
  Recht       INT NOT NULL DEFAULT 1,
  Status      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_cp_rechten_item (Item, Item_Id),
  KEY ix_cp_rechten_client (Client_Id),
  KEY ix_cp_rechten_account (Account_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE cp_rechten
  ADD INDEX IF NOT EXISTS ix_cp_rechten_account (Account_Id);

CREATE TABLE IF NOT EXISTS portaal_afs (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Client_Id     INT NOT NULL DEFAULT 0,
  VanDate       DATETIME NULL,
  TotDate       DATETIME NULL,
  Oms           VARCHAR(255) NOT NULL DEFAULT '',
  Locatie       VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving  TEXT NULL,
  Bevestigd     TINYINT NOT NULL DEFAULT 0,
  BevestigDate  DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_portaal_afs_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE portaal_afs
  ADD COLUMN IF NOT EXISTS Locatie       VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Beschrijving  TEXT NULL,
  ADD COLUMN IF NOT EXISTS Bevestigd     TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS BevestigDate  DATE NOT NULL DEFAULT '2000-01-01';

CREATE TABLE IF NOT EXISTS portaal_taken (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Client_Id     INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Oms           VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving  TEXT NULL,
  Gereed        TINYINT NOT NULL DEFAULT 0,
  GereedDate    DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_portaal_taken_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE portaal_taken
  ADD COLUMN IF NOT EXISTS Beschrijving  TEXT NULL,
  ADD COLUMN IF NOT EXISTS GereedDate    DATE NOT NULL DEFAULT '2000-01-01';

-- Shared templates: files in the shared templates folder of the file server ("accounts/common/documents/").
CREATE TABLE IF NOT EXISTS templates (
  Ident      INT NOT NULL AUTO_INCREMENT,
  DocName    VARCHAR(255) NOT NULL DEFAULT '',
  Bestand    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- library rights: the document libraries, their sections, the employees' level per section
-- (0 none .. 3 manage; one row per section and employee) and the subjects of a section.
CREATE TABLE IF NOT EXISTS bib (
  Ident    INT NOT NULL AUTO_INCREMENT,
  BibNaam  VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS bib_sectie (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Bib_Id      INT NOT NULL DEFAULT 0,
  SectieNaam  VARCHAR(100) NOT NULL DEFAULT '',
  Active      TINYINT NOT NULL DEFAULT 1,
  PRIMARY KEY (Ident),
  KEY ix_bib_sectie_bib (Bib_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS bib_recht (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Sectie_Id  INT NOT NULL DEFAULT 0,
  Medw_Id    INT NOT NULL DEFAULT 0,
  Recht      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_bib_recht_sectie_medw (Sectie_Id, Medw_Id),
  KEY ix_bib_recht_medw (Medw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS bib_cat (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Sectie_Id  INT NOT NULL DEFAULT 0,
  Cat        VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_bib_cat_sectie (Sectie_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- look-ups: whether a library document is under revision.
ALTER TABLE bib
  ADD COLUMN IF NOT EXISTS Revisie  TINYINT NOT NULL DEFAULT 0;

-- The markers of fill-in forms: data of the installation, read by the form generator and the
-- marker editor. Table and Field name the look-up; the program checks both against the
-- catalogue before use. Sub-markers (TagCat 2) name their list marker in Master_Id.
CREATE TABLE IF NOT EXISTS formtags (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Tag        VARCHAR(100) NOT NULL DEFAULT '',
  TagCat     INT NOT NULL DEFAULT 0,
  Functie    INT NOT NULL DEFAULT 0,
  TagType    INT NOT NULL DEFAULT 1,
  `Table`    VARCHAR(100) NOT NULL DEFAULT '',
  Field      VARCHAR(1000) NOT NULL DEFAULT '',
  FormatStr  VARCHAR(100) NOT NULL DEFAULT '',
  Master_Id  INT NOT NULL DEFAULT 0,
  Oms        VARCHAR(255) NOT NULL DEFAULT '',
  Sort       INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_formtags_cat (TagCat, Sort),
  KEY ix_formtags_master (Master_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
