-- Customer database: UWV re-integration and job coaching (minimal; the UWV subsystem completes them).

-- The client's UWV re-integration service row, one per client.
CREATE TABLE IF NOT EXISTS uwv (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  Verantw2_Id  INT NOT NULL DEFAULT 0,
  Verantw3_Id  INT NOT NULL DEFAULT 0,
  Verantw4_Id  INT NOT NULL DEFAULT 0,
  Verantw5_Id  INT NOT NULL DEFAULT 0,
  Load1        DOUBLE NOT NULL DEFAULT 0,
  Load2        DOUBLE NOT NULL DEFAULT 0,
  Load3        DOUBLE NOT NULL DEFAULT 0,
  Load4        DOUBLE NOT NULL DEFAULT 0,
  Load5        DOUBLE NOT NULL DEFAULT 0,
  vvGeen1      INT NOT NULL DEFAULT 0,
  vvGeen2      INT NOT NULL DEFAULT 0,
  vvGeen3      INT NOT NULL DEFAULT 0,
  vvGeen4      INT NOT NULL DEFAULT 0,
  vvGeen5      INT NOT NULL DEFAULT 0,
  Vervanger    INT NOT NULL DEFAULT 0,
  Vervanger2   INT NOT NULL DEFAULT 0,
  Vervanger3   INT NOT NULL DEFAULT 0,
  Vervanger4   INT NOT NULL DEFAULT 0,
  Vervanger5   INT NOT NULL DEFAULT 0,
  vvPreset     INT NOT NULL DEFAULT 0,
  vvPreset2    INT NOT NULL DEFAULT 0,
  vvPreset3    INT NOT NULL DEFAULT 0,
  vvPreset4    INT NOT NULL DEFAULT 0,
  vvPreset5    INT NOT NULL DEFAULT 0,
  vvAfspraak   VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak2  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak3  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak4  VARCHAR(255) NOT NULL DEFAULT '',
  vvAfspraak5  VARCHAR(255) NOT NULL DEFAULT '',
  Team1_Id     INT NOT NULL DEFAULT 0,
  Team2_Id     INT NOT NULL DEFAULT 0,
  Team3_Id     INT NOT NULL DEFAULT 0,
  vw2_Meld     TINYINT NOT NULL DEFAULT 0,
  vw3_Meld     TINYINT NOT NULL DEFAULT 0,
  vw4_Meld     TINYINT NOT NULL DEFAULT 0,
  vw5_Meld     TINYINT NOT NULL DEFAULT 0,
  NogKoppelen  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_uwv_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV re-integration trajectories.
CREATE TABLE IF NOT EXISTS uwvtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  BeschikkingStart DATE NULL,
  BeschikkingEind DATE NULL,
  Status       INT NOT NULL DEFAULT 0,
  Traject      INT NOT NULL DEFAULT 0,
  TrajectKeer  INT NOT NULL DEFAULT 0,
  Beschikking  TINYINT NOT NULL DEFAULT 0,
  BegeleidingsUren DOUBLE NOT NULL DEFAULT 0,
  IntakeDate   DATE NULL,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  CP_Id        INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_uwvtraject_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Main activities of a trajectory.
CREATE TABLE IF NOT EXISTS uwv_res (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_uwv_res_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Activities of a trajectory.
CREATE TABLE IF NOT EXISTS uwv_act (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Item         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_uwv_act_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV job-coaching trajectories.
CREATE TABLE IF NOT EXISTS uwvjobtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject      INT NOT NULL DEFAULT 0,
  BeschikkingStart DATE NULL,
  BeschikkingEind DATE NULL,
  Status       INT NOT NULL DEFAULT 0,
  Beschikking  TINYINT NOT NULL DEFAULT 0,
  BudgetUren   DOUBLE NOT NULL DEFAULT 0,
  IntakeDate   DATE NULL,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  CP_Id        INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  DocAO        INT NOT NULL DEFAULT 0,
  DocProefPlaats INT NOT NULL DEFAULT 0,
  KEY ix_uwvjobtraject_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The assessment of a job-coaching trajectory.
CREATE TABLE IF NOT EXISTS uwvjob_beoordeling (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_uwvjob_beoordeling_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
