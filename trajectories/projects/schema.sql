-- Projects: what the project editor, the project list and project invoicing add to the project,
-- participation and participant-report tables.
ALTER TABLE ppt
  ADD COLUMN IF NOT EXISTS Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS OrderNr      VARCHAR(50) NOT NULL DEFAULT '',
  -- 0 one fixed amount for the project, 1 hours times the rate.
  ADD COLUMN IF NOT EXISTS ProjectType  INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Tarief       DECIMAL(12,2) NOT NULL DEFAULT 0,
  -- 0 budget entered per project, 1 per week.
  ADD COLUMN IF NOT EXISTS BudgetType   INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Declarabel   TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS FactNum      VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS FactuurDatum DATE NULL,
  ADD COLUMN IF NOT EXISTS FactuurPer   VARCHAR(60) NOT NULL DEFAULT '';

ALTER TABLE traject_deeln
  ADD COLUMN IF NOT EXISTS AllLogging TINYINT NOT NULL DEFAULT 0;

-- The participant report: at most one per project and client.
ALTER TABLE profiel
  ADD COLUMN IF NOT EXISTS Project_Id         INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Start_Datum        DATE NULL,
  ADD COLUMN IF NOT EXISTS Start_Aanleiding   TEXT NULL,
  ADD COLUMN IF NOT EXISTS Start_Activiteiten TEXT NULL,
  ADD COLUMN IF NOT EXISTS Start_Situatie     TEXT NULL,
  ADD COLUMN IF NOT EXISTS Start_Ervaring     TEXT NULL,
  ADD COLUMN IF NOT EXISTS Start_Conclusie    TEXT NULL,
  ADD UNIQUE KEY IF NOT EXISTS uq_profiel (Project_Id, Client_Id);
