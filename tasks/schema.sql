-- Customer database: dossier tasks and activity planning (minimal; the tasks subsystem completes them).

-- Dossier tasks of a client's trajectory.
CREATE TABLE IF NOT EXISTS dossier_taken (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Team_Id      INT NOT NULL DEFAULT 0,
  Toegekend    TINYINT NOT NULL DEFAULT 0,
  verantwNr    INT NOT NULL DEFAULT 1,
  Gereed       TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_dossier_taken_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Planned occurrences of group activities.
CREATE TABLE IF NOT EXISTS actafw (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Activiteit_Id INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_actafw_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The kind of a dossier task (2 evaluation) and the day it was completed.
ALTER TABLE dossier_taken ADD COLUMN IF NOT EXISTS Cat INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS GereedDatum DATE NOT NULL DEFAULT '2000-01-01';

-- The planned date and text of a dossier task, marked on the dossier card's timeline.
ALTER TABLE dossier_taken ADD COLUMN IF NOT EXISTS Datum DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS Omschrijving VARCHAR(255) NOT NULL DEFAULT '';
