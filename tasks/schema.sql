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

-- The rest of a dossier task: number, date rule, dependency, assignee, notification, repetition.
-- A new row starts active and not done; generated repeat copies rely on that.
ALTER TABLE dossier_taken ADD COLUMN IF NOT EXISTS Nr INT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS Beschrijving TEXT NULL,
  ADD COLUMN IF NOT EXISTS Urgent TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS RelDatum INT NOT NULL DEFAULT 5,
  ADD COLUMN IF NOT EXISTS DatumDelta INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Eenheid INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Taak_Nr INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS AltijdActief TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS KoppelTaak INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Active TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS GereedMedw_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Afhandeling TEXT NULL,
  ADD COLUMN IF NOT EXISTS Melding TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS MeldDelta INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Planned TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Repeat_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Repeat_Nr INT NULL,
  ADD COLUMN IF NOT EXISTS RepeatToEnd TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS RepeatDelta INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS RepeatEh INT NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS ix_dossier_taken_traject ON dossier_taken (Product, Client_Id, Traject_Id);
-- The task tab: an employee's and a team's lists and due counts, and the due counts of every
-- employee and every team.
CREATE INDEX IF NOT EXISTS ix_dossier_taken_medw ON dossier_taken (Medw_Id, Gereed, Active, Datum);
CREATE INDEX IF NOT EXISTS ix_dossier_taken_team ON dossier_taken (Team_Id, Toegekend, Gereed, Active, Datum);
CREATE INDEX IF NOT EXISTS ix_dossier_taken_due ON dossier_taken (Gereed, Active, Datum);

-- Task profiles: named sets of predefined tasks, added to a trajectory in one go.
CREATE TABLE IF NOT EXISTS taken_profiel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Nr           INT NOT NULL DEFAULT 0,
  Oms          VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS taken_profielreg (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Profiel_Id   INT NOT NULL DEFAULT 0,
  Nr           INT NOT NULL DEFAULT 1,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving TEXT NULL,
  Datum        DATE NOT NULL DEFAULT '2000-01-01',
  Cat          INT NOT NULL DEFAULT 0,
  Urgent       TINYINT NOT NULL DEFAULT 0,
  RelDatum     INT NOT NULL DEFAULT 5,
  DatumDelta   INT NOT NULL DEFAULT 0,
  Eenheid      INT NOT NULL DEFAULT 0,
  Taak_Nr      INT NOT NULL DEFAULT 0,
  AltijdActief TINYINT NOT NULL DEFAULT 1,
  KoppelTaak   INT NOT NULL DEFAULT 0,
  Toegekend    INT NOT NULL DEFAULT 0,
  VerantwNr    INT NOT NULL DEFAULT 1,
  Team_Id      INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Melding      TINYINT NOT NULL DEFAULT 0,
  MeldDelta    INT NOT NULL DEFAULT 0,
  RepeatToEnd  TINYINT NOT NULL DEFAULT 0,
  RepeatDelta  INT NOT NULL DEFAULT 0,
  RepeatEh     INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_taken_profielreg_profiel (Profiel_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The registration date of a service (`amDatum`, the base of "T.o.v. aanmelddatum" and of the pseudo
-- trajectory) comes with the service rows in clients/schema.sql.

-- Group activities, shared by every service and region. An empty MaxAantal is an unlimited number
-- of places.
CREATE TABLE IF NOT EXISTS activiteiten (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Oms          VARCHAR(50) NOT NULL DEFAULT '',
  MaxAantal    INT NULL,
  Product      INT NOT NULL DEFAULT 0,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The planned occurrences: attendance of an activity (Aanwezig 1) or an absence (Aanwezig 0) of a
-- client service, single or generated by a weekly series; Log_Id is set once it is registered.
ALTER TABLE actafw CHANGE COLUMN IF EXISTS Activiteit_Id Act_Id INT NOT NULL DEFAULT 0;
ALTER TABLE actafw ADD COLUMN IF NOT EXISTS Act_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Product INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Project_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS BeginTime TIME NOT NULL DEFAULT '00:00:00',
  ADD COLUMN IF NOT EXISTS EndTime TIME NOT NULL DEFAULT '00:00:00',
  ADD COLUMN IF NOT EXISTS Aanwezig TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS Reden VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Serie_Id INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Log_Id INT NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS ix_actafw_datum ON actafw (Datum, Act_Id);
CREATE INDEX IF NOT EXISTS ix_actafw_serie ON actafw (Serie_Id);

-- Weekly patterns of planned occurrences: every PerWeken weeks on the ticked weekdays.
CREATE TABLE IF NOT EXISTS planserie (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Project_Id   INT NOT NULL DEFAULT 0,
  Aanwezig     TINYINT NOT NULL DEFAULT 1,
  Act_Id       INT NOT NULL DEFAULT 0,
  Reden        VARCHAR(100) NOT NULL DEFAULT '',
  VanDatum     DATE NULL,
  TotDatum     DATE NULL,
  BeginTime    TIME NOT NULL DEFAULT '00:00:00',
  EndTime      TIME NOT NULL DEFAULT '00:00:00',
  PerWeken     INT NOT NULL DEFAULT 1,
  MaO          TINYINT NOT NULL DEFAULT 0,
  DiO          TINYINT NOT NULL DEFAULT 0,
  WoO          TINYINT NOT NULL DEFAULT 0,
  DoO          TINYINT NOT NULL DEFAULT 0,
  VrijO        TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_planserie_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Journal rows made by the activity week grid: Type 1, SubType 0 hours, 1 a 12-hour report, 2 a
-- zero registration, and the activity registered.
ALTER TABLE weeklogboek ADD COLUMN IF NOT EXISTS Type INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS SubType INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Act_Id INT NOT NULL DEFAULT 0;
ALTER TABLE logboek ADD COLUMN IF NOT EXISTS SubType INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Act_Id INT NOT NULL DEFAULT 0;
-- The week grid reads a week's registrations and occurrences by date.
ALTER TABLE weeklogboek ADD KEY IF NOT EXISTS ix_weeklogboek_type_date (Type, Datum);
ALTER TABLE logboek ADD KEY IF NOT EXISTS ix_logboek_type_date (Type, Datum);
