-- Customer database: indications and requests to change (minimal; the indications subsystem completes them).

-- The indications of a client per service (ZinPGB).
CREATE TABLE IF NOT EXISTS indhistory (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  ZinPGB       INT NOT NULL DEFAULT 0,
  BeginDate    DATE NULL,
  EndDate      DATE NULL,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  Budget       TINYINT NOT NULL DEFAULT 0,
  BudgetUren   DOUBLE NOT NULL DEFAULT 0,
  twStatus     INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_indhistory_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Requests to the municipality.
CREATE TABLE IF NOT EXISTS verzoek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_verzoek_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The product lines of a request.
CREATE TABLE IF NOT EXISTS verzoektw (
  Ident        INT NOT NULL AUTO_INCREMENT,
  vz_Id        INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_verzoektw_vz (vz_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- declarations: the region of a declaration (the declarations subsystem completes the row).
CREATE TABLE IF NOT EXISTS wmo (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Client_Id  INT NOT NULL DEFAULT 0,
  Regio_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_client (Client_Id),
  KEY ix_wmo_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
