-- Customer database: support plans (minimal; the support-plan subsystem completes them).

-- Plan header of service codes 0 and 1.
CREATE TABLE IF NOT EXISTS persoonlijkplan (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  VerloopDate  DATE NULL,
  EvalDate     DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_persoonlijkplan_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Plan header of the OMD service.
CREATE TABLE IF NOT EXISTS omd_pp (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  VerloopDate  DATE NULL,
  EvalDate     DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_omd_pp_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support needs selected in a plan.
CREATE TABLE IF NOT EXISTS persoonlijkplan_ob (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Detail_Id    INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_persoonlijkplan_ob_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The life areas of the OZL and contract plans, in the order of Nr; area 12 holds the default
-- goal "Overige".
CREATE TABLE IF NOT EXISTS enum_leefgebieden (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Nr           INT NOT NULL DEFAULT 0,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_enum_leefgebieden_nr (Nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The main goal of one life area in a client's plan.
CREATE TABLE IF NOT EXISTS hoofddoelen (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Lg_Id        INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_hoofddoelen_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A goal under a main goal.
CREATE TABLE IF NOT EXISTS doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  HD_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Doel         TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Result agreements.
CREATE TABLE IF NOT EXISTS afspraken (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Oms          TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_afspraken_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Planned evaluations of a client in a service.
CREATE TABLE IF NOT EXISTS eval (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Gereed       TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_eval_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Free texts per life area.
CREATE TABLE IF NOT EXISTS lg_item (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Lg_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Beschrijving TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_lg_item_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support needs of a WMO plan.
CREATE TABLE IF NOT EXISTS wmo_pp_ob (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Detail_Id    INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_pp_ob_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- definition lists: the situation-sketch themes of the WMO/JW dossier; soft deleted.
CREATE TABLE IF NOT EXISTS leefgebieden (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Nr       VARCHAR(10) NOT NULL DEFAULT '',
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The dates and status of a goal that the WMO rules read (0 open, 1 achieved, 2 not achieved).
ALTER TABLE doel ADD COLUMN IF NOT EXISTS StartDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS VervalDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DoelStatus INT NOT NULL DEFAULT 0;

-- The support-need items a personal plan picks from (persoonlijkplan_ob.Detail_Id): Num 1 the
-- first list, 2 the second, each ordered by Niveau and Nr. Read by the list markers of fill-in forms.
CREATE TABLE IF NOT EXISTS enum_ob (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Num      INT NOT NULL DEFAULT 1,
  Niveau   INT NOT NULL DEFAULT 0,
  Nr       INT NOT NULL DEFAULT 0,
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
