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
