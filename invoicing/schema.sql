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
