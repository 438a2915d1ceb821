-- Customer database: incidents (Type 0 a client incident, 1 an employee incident), their notes
-- and the distribution list of an employee incident.

CREATE TABLE IF NOT EXISTS incident (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Type         INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Tijd         TIME NULL,
  Melding      INT NOT NULL DEFAULT 99,
  Soort        INT NOT NULL DEFAULT 99,
  Ernst        INT NOT NULL DEFAULT 99,
  Locatie      VARCHAR(255) NOT NULL DEFAULT '',
  Plaats       VARCHAR(255) NOT NULL DEFAULT '',
  Oms          TEXT NULL,
  Betrokkenen  TEXT NULL,
  Verbetering  TEXT NULL,
  Gereed       TINYINT NOT NULL DEFAULT 0,
  GereedDate   DATE NULL,
  Opm          TEXT NULL,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_incident_subject (Type, Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS incident_log (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Inc_Id      INT NOT NULL DEFAULT 0,
  Log_Datum   DATE NULL,
  Log_Tijd    TIME NULL,
  Manager_Id  INT NOT NULL DEFAULT 0,
  Log_Oms     TEXT NULL,
  Log_Acties  TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_incident_log_inc (Inc_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS inc_verdeling (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Inc_Id   INT NOT NULL DEFAULT 0,
  Medw_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_inc_verdeling (Inc_Id, Medw_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
