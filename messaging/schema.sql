-- Customer database: tables of the messaging subsystem (completed as it lands).
-- An empty date is 2000-01-01.

-- Outbox: one row per outgoing iWMO/iJW message, queued by the writers and submitted later.
CREATE TABLE IF NOT EXISTS vecozo_out (
  Ident        INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Aangemaakt   DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  Datum        DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  PayLoad      MEDIUMTEXT,
  BerichtType  VARCHAR(16) NOT NULL DEFAULT '',
  Naam         VARCHAR(255) NOT NULL DEFAULT '',
  Client_Id    INT NOT NULL DEFAULT 0,
  Ind_Id       INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  Status       INT NOT NULL DEFAULT 0,
  Conv_Id      VARCHAR(64) NOT NULL DEFAULT '',
  Traceer_Id   VARCHAR(64) NOT NULL DEFAULT '',
  Log          MEDIUMTEXT,
  RetourBericht MEDIUMTEXT,
  RetourDatum  DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  Deleted      TINYINT NOT NULL DEFAULT 0,
  KEY vecozo_out_traceer (Traceer_Id),
  KEY vecozo_out_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Inbox: one row per received allocation.
CREATE TABLE IF NOT EXISTS vecozo_in (
  Ident        INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Datum        DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  BerichtType  VARCHAR(16) NOT NULL DEFAULT '',
  Conv_Id      VARCHAR(64) NOT NULL DEFAULT '',
  Traceer_Id   VARCHAR(64) NOT NULL DEFAULT '',
  AntwOp_Id    VARCHAR(64) NOT NULL DEFAULT '',
  Naam         VARCHAR(255) NOT NULL DEFAULT '',
  Opdr_Id      INT NOT NULL DEFAULT 0,
  PayLoad      MEDIUMTEXT,
  Status       INT NOT NULL DEFAULT 0,
  Log          MEDIUMTEXT,
  Client_Id    INT NOT NULL DEFAULT 0,
  RetourBericht MEDIUMTEXT,
  RetourDatum  DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  Deleted      TINYINT NOT NULL DEFAULT 0,
  KEY vecozo_in_traceer (Traceer_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
