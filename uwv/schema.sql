-- Customer database: UWV re-integration and job coaching (minimal; the UWV subsystem completes them).

-- The client's UWV re-integration service row, one per client.
CREATE TABLE IF NOT EXISTS uwv (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL,
  Status       INT NOT NULL DEFAULT 0,
  Verantw1_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_uwv_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV re-integration trajectories.
CREATE TABLE IF NOT EXISTS uwvtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  BeschikkingStart DATE NULL,
  BeschikkingEind DATE NULL,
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
  PRIMARY KEY (Ident),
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
