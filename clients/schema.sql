-- Customer database: the client record and the per-service client rows (one row per client and
-- service; the unique key keeps two workstations from adding the same service twice).

CREATE TABLE IF NOT EXISTS clienten (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Voornaam  VARCHAR(100) NOT NULL DEFAULT '',
  NaamTV    VARCHAR(30) NOT NULL DEFAULT '',
  Naam      VARCHAR(100) NOT NULL DEFAULT '',
  Regio_Id  INT NOT NULL DEFAULT 0,
  Active    TINYINT NOT NULL DEFAULT 1,
  pZin      TINYINT NOT NULL DEFAULT 0,
  pOMD      TINYINT NOT NULL DEFAULT 0,
  pPGB      TINYINT NOT NULL DEFAULT 0,
  pJob      TINYINT NOT NULL DEFAULT 0,
  pAlg      TINYINT NOT NULL DEFAULT 0,
  pUWV      TINYINT NOT NULL DEFAULT 0,
  pUWVJob   TINYINT NOT NULL DEFAULT 0,
  pPPT      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_clienten_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- OZL
CREATE TABLE IF NOT EXISTS zin (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_zin_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- OMD
CREATE TABLE IF NOT EXISTS omd (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_omd_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Contract
CREATE TABLE IF NOT EXISTS pgb (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_pgb_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Job coaching
CREATE TABLE IF NOT EXISTS job (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_job_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- General trajectory
CREATE TABLE IF NOT EXISTS alg (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  Main_Opdr_Id INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_alg_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV job coaching
CREATE TABLE IF NOT EXISTS uwvjob (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_uwvjob_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
