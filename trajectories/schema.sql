-- Customer database: trajectories, projects and job coaching (minimal; the trajectories subsystem completes them).

-- Participation of a client in a project, one per client and project.
CREATE TABLE IF NOT EXISTS traject_deeln (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Traject_Id   INT NOT NULL,
  Actief       TINYINT NOT NULL DEFAULT 1,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_traject_deeln (Client_Id, Traject_Id),
  KEY ix_traject_deeln_traject (Traject_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Participant report, one per project and client.
CREATE TABLE IF NOT EXISTS profiel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Traject_Id   INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_profiel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- General trajectories.
CREATE TABLE IF NOT EXISTS algtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  BeginDate    DATE NULL,
  EndDate      DATE NULL,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_algtraject_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Past commissioner assignments.
CREATE TABLE IF NOT EXISTS opdrhistory (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_opdrhistory_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Job-coaching reports.
CREATE TABLE IF NOT EXISTS jobreport (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_jobreport_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Goals of a job-coaching report.
CREATE TABLE IF NOT EXISTS job_rep_doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Source_Id    INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_job_rep_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Activities of a job-coaching report.
CREATE TABLE IF NOT EXISTS job_rep_act (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Source_Id    INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_job_rep_act_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Action logs; Source_Id is the row the log belongs to (a client for LogType 3).
CREATE TABLE IF NOT EXISTS actlog (
  Ident        INT NOT NULL AUTO_INCREMENT,
  LogType      INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_actlog_source (LogType, Source_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
