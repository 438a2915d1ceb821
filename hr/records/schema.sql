-- Customer database: sickness reports, meetings with an employee and work agreements.

-- Sickness reports; the employee column is Medew_Id (stored data relies on it).
CREATE TABLE IF NOT EXISTS medew_ziek (
  Ident             INT NOT NULL AUTO_INCREMENT,
  Medew_Id          INT NOT NULL DEFAULT 0,
  Datum             DATE NULL,
  DatumBeter        DATE NULL,
  Gereed            TINYINT NOT NULL DEFAULT 0,
  Melding           TINYINT NOT NULL DEFAULT 0,
  InSysteem         TINYINT NOT NULL DEFAULT 0,
  SysteemText       VARCHAR(255) NULL,
  Arbo              TEXT NULL,
  Reden             TEXT NULL,
  Afspraak          TEXT NULL,
  Duur              TEXT NULL,
  Werkzaamheden     TEXT NULL,
  Verpleging        TEXT NULL,
  Arbeidsongeval    TEXT NULL,
  Aansprakelijkheid TEXT NULL,
  Vangnet           TEXT NULL,
  `Update`          TEXT NULL,
  Aantekening       TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_medew_ziek_medw (Medew_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Meetings with an employee; Gereed makes them visible to the employee, who signs them off.
CREATE TABLE IF NOT EXISTS medw_gesprek (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Medw_Id     INT NOT NULL DEFAULT 0,
  Mngt_Id     INT NOT NULL DEFAULT 0,
  Datum       DATE NULL,
  Soort       VARCHAR(255) NULL,
  Notitie     TEXT NULL,
  Gereed      TINYINT NOT NULL DEFAULT 0,
  Getekend    TINYINT NOT NULL DEFAULT 0,
  TekenDatum  DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_medw_gesprek_medw (Medw_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Agreements about the work; Gereed: carried out.
CREATE TABLE IF NOT EXISTS medw_werkafspraken (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medw_Id       INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  Omschrijving  TEXT NULL,
  Gereed        TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_medw_werkafspraken_medw (Medw_Id, Gereed, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
