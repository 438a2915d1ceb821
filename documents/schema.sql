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
