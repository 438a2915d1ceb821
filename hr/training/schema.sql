-- Training: the diploma and expertise catalogues, the diplomas an employee obtained and the
-- employee's expertise levels (the registrations and their catalogue stand in hr/schema.sql).

-- Diplomas and certificates (catalogue); Niveau is a stored value of the education levels.
CREATE TABLE IF NOT EXISTS diplomas (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Niveau    INT NOT NULL DEFAULT 0,
  Oms       VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Expertises (catalogue).
CREATE TABLE IF NOT EXISTS expertises (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Oms       VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An employee's diplomas; Source_Id is the diploma in diplomas. Datum: the day the row was made;
-- DocNvt 1: no documents are needed. Documents: documenten with MasterType 17, Detail 9 and
-- MasterId this row.
CREATE TABLE IF NOT EXISTS medw_dipl (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Medw_Id    INT NOT NULL DEFAULT 0,
  Source_Id  INT NOT NULL DEFAULT 0,
  Datum      DATE NOT NULL DEFAULT '2000-01-01',
  Behaald    DATE NOT NULL DEFAULT '2000-01-01',
  DocNvt     TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_medw_dipl_medw (Medw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An employee's level of an expertise: Niveau 0 none, 1 to 3; GeenVoorkeur 1: no preference;
-- OplWens the training wish without semicolons. One row per employee and expertise: the save
-- writes as an upsert on this key, so two workstations never store one expertise twice.
CREATE TABLE IF NOT EXISTS medw_exp (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medw_Id       INT NOT NULL DEFAULT 0,
  Source_Id     INT NOT NULL DEFAULT 0,
  Niveau        INT NOT NULL DEFAULT 0,
  GeenVoorkeur  TINYINT NOT NULL DEFAULT 0,
  OplWens       TEXT NULL,
  PRIMARY KEY (Ident),
  UNIQUE KEY ux_medw_exp_medw_source (Medw_Id, Source_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
