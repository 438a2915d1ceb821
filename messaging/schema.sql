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
-- The message's own identity (Header/BerichtIdentificatie/Identificatie) as written: retours
-- repeat it, and it is matched as stored, never taken apart.
ALTER TABLE vecozo_out ADD COLUMN IF NOT EXISTS BerichtId VARCHAR(64) NOT NULL DEFAULT '',
  ADD INDEX IF NOT EXISTS vecozo_out_berichtid (BerichtId);

-- Received messages whose processing was stored: a second delivery (its confirmation lost) is
-- recognised by its trace id and only confirmed.
CREATE TABLE IF NOT EXISTS vecozo_verwerkt (
  Traceer_Id   VARCHAR(64) NOT NULL PRIMARY KEY,
  BerichtType  VARCHAR(16) NOT NULL DEFAULT '',
  Verwerkt     DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The answers (302, 320) to received messages, kept before they are submitted: a retry after
-- an unknown outcome sends the same one under the same ids. Verzonden once VECOZO took it; a
-- refused one is removed so a later try starts afresh.
CREATE TABLE IF NOT EXISTS vecozo_antwoord (
  AntwOp_Id    VARCHAR(64) NOT NULL,
  BerichtType  VARCHAR(16) NOT NULL,
  Traceer_Id   VARCHAR(64) NOT NULL,
  Conv_Id      VARCHAR(64) NOT NULL DEFAULT '',
  GemCode      VARCHAR(8) NOT NULL DEFAULT '',
  PayLoad      MEDIUMTEXT,
  Verzonden    TINYINT NOT NULL DEFAULT 0,
  Datum        DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  PRIMARY KEY (AntwOp_Id, BerichtType)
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
  -- The trace id where there is one: rows without (typed in or imported) stay apart. Stored:
  -- InnoDB's purge of an index on a virtual column computes it anew, opening the table, and on
  -- a Galera node, beside tables being dropped, that purge was seen to grow without bound.
  Traceer_Uniek VARCHAR(64) AS (NULLIF(Traceer_Id, '')) PERSISTENT,
  KEY vecozo_in_traceer (Traceer_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
-- A database made with the column virtual gets it stored (its index is added again below).
SET @vecozo_in_virtual = (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()
                          AND TABLE_NAME = 'vecozo_in' AND COLUMN_NAME = 'Traceer_Uniek' AND EXTRA LIKE 'VIRTUAL%');
SET @vecozo_in_sql = IF(@vecozo_in_virtual = 0, 'DO 0',
  'ALTER TABLE vecozo_in DROP INDEX IF EXISTS vecozo_in_traceer_uniek, DROP COLUMN Traceer_Uniek');
PREPARE vecozo_in_stmt FROM @vecozo_in_sql;
EXECUTE vecozo_in_stmt;
DEALLOCATE PREPARE vecozo_in_stmt;
ALTER TABLE vecozo_in ADD COLUMN IF NOT EXISTS Traceer_Uniek VARCHAR(64) AS (NULLIF(Traceer_Id, '')) PERSISTENT;
-- A received message is stored once. A database that already holds a message twice keeps its
-- rows (nothing is removed unasked) and gets the index once they are cleared up; the program
-- finds a message's row by its trace id either way.
SET @vecozo_in_dup = (SELECT COUNT(*) FROM (SELECT Traceer_Uniek FROM vecozo_in WHERE Traceer_Uniek IS NOT NULL
                      GROUP BY Traceer_Uniek HAVING COUNT(*) > 1) d);
SET @vecozo_in_sql = IF(@vecozo_in_dup = 0,
  'ALTER TABLE vecozo_in ADD UNIQUE INDEX IF NOT EXISTS vecozo_in_traceer_uniek (Traceer_Uniek)', 'DO 0');
PREPARE vecozo_in_stmt FROM @vecozo_in_sql;
EXECUTE vecozo_in_stmt;
DEALLOCATE PREPARE vecozo_in_stmt;
