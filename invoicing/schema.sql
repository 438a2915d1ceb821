-- Customer database: tables of the invoicing subsystem (completed as it lands).

-- invoices: the region of an invoice (the invoicing subsystem completes the row).
CREATE TABLE IF NOT EXISTS factuur (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Regio_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_factuur_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- look-ups: the invoice number, the invoice lines and the logbook lines invoiced on them.
ALTER TABLE factuur
  ADD COLUMN IF NOT EXISTS FactNum  VARCHAR(30) NOT NULL DEFAULT '',
  ADD KEY IF NOT EXISTS ix_factuur_factnum (FactNum);

CREATE TABLE IF NOT EXISTS factreg (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Fact_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_factreg_fact (Fact_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fact_log (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Fact_Id  INT NOT NULL DEFAULT 0,
  Log_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_fact_log_fact (Fact_Id),
  KEY ix_fact_log_log (Log_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Read by the invoice markers of fill-in forms: the commissioner, the invoice kind, the VAT
-- rate, the trajectory invoiced and the order of the lines.
ALTER TABLE factuur
  ADD COLUMN IF NOT EXISTS Client_Id  INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Opdr_Id    INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS FactType   INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS `BTW%`     DECIMAL(10,4) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Traject_Id INT NOT NULL DEFAULT 0;

ALTER TABLE factreg
  ADD COLUMN IF NOT EXISTS vlgNr INT NOT NULL DEFAULT 0;

-- The rest of the invoice head and its lines.
ALTER TABLE factuur
  ADD COLUMN IF NOT EXISTS Product      INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS OrderNr      VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS FactDate     DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateVan      DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateTot      DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS MFact        MEDIUMTEXT NULL,
  ADD COLUMN IF NOT EXISTS MNote        MEDIUMTEXT NULL,
  ADD COLUMN IF NOT EXISTS Naam         VARCHAR(150) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Contact      VARCHAR(150) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS ContactEmail VARCHAR(150) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Adres        VARCHAR(150) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Postcode     VARCHAR(20) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Woonplaats   VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Verstuurd    TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Betaald      TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS BetBedrag    DOUBLE NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS BetDate      DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Tegen_Rek    VARCHAR(50) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Signed       TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS SignedBy     VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Sign         MEDIUMBLOB NULL,
  ADD COLUMN IF NOT EXISTS SignDate     DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Debit_Id     INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Generated    TINYINT NOT NULL DEFAULT 0,
  ADD KEY IF NOT EXISTS ix_factuur_traject (Traject_Id);

ALTER TABLE factreg
  ADD COLUMN IF NOT EXISTS Aantal       DOUBLE NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Prijs        DOUBLE NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Omschrijving VARCHAR(255) NOT NULL DEFAULT '';

-- Amounts and quantities are exact: four decimals hold every amount the program computes.
ALTER TABLE factreg
  MODIFY COLUMN Aantal DECIMAL(15,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN Prijs  DECIMAL(15,4) NOT NULL DEFAULT 0;
ALTER TABLE factreg
  ADD KEY IF NOT EXISTS ix_factreg_fact_nr (Fact_Id, vlgNr);
ALTER TABLE factuur
  MODIFY COLUMN BetBedrag DECIMAL(15,4) NOT NULL DEFAULT 0;

-- An hours registration is linked to an invoice once.
ALTER TABLE fact_log DROP COLUMN IF EXISTS Ident, DROP KEY IF EXISTS ix_fact_log_fact;
ALTER TABLE fact_log ADD PRIMARY KEY IF NOT EXISTS (Fact_Id, Log_Id);

-- A freed base number is in the pool once; the pool editor edits rows by their number.
ALTER TABLE factnum_pool DROP COLUMN IF EXISTS Ident, DROP KEY IF EXISTS ix_factnum_pool_num;
ALTER TABLE factnum_pool ADD PRIMARY KEY IF NOT EXISTS (FactNum);

-- Two invoices never share a number: the unique key holds every number given; a row without
-- one yet (empty text) is left out of it. The column is stored: InnoDB's purge of an index on a
-- virtual column computes it anew, opening the table, and on a Galera node, beside tables being
-- dropped, that purge was seen to grow without bound. A database made with the column virtual
-- gets it stored.
SET @factuur_virtual = (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()
                        AND TABLE_NAME = 'factuur' AND COLUMN_NAME = 'FactNumKey' AND EXTRA LIKE 'VIRTUAL%');
SET @factuur_sql = IF(@factuur_virtual = 0, 'DO 0',
  'ALTER TABLE factuur DROP INDEX IF EXISTS ux_factuur_factnum, DROP COLUMN FactNumKey');
PREPARE factuur_stmt FROM @factuur_sql;
EXECUTE factuur_stmt;
DEALLOCATE PREPARE factuur_stmt;
ALTER TABLE factuur
  ADD COLUMN IF NOT EXISTS FactNumKey VARCHAR(30) AS (NULLIF(FactNum, '')) PERSISTENT,
  ADD UNIQUE KEY IF NOT EXISTS ux_factuur_factnum (FactNumKey);

-- The price list: items put on an invoice by hand.
CREATE TABLE IF NOT EXISTS factprijslijst (
  Ident        INT NOT NULL AUTO_INCREMENT,
  VlgNr        INT NOT NULL DEFAULT 0,
  Omschrijving TEXT NULL,
  ArtNr        VARCHAR(50) NOT NULL DEFAULT '',
  Prijs        DECIMAL(15,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_factprijslijst_vlgnr (VlgNr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
