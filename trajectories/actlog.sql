-- Customer database: the action log lines' time, report and hours. Hours are decimal hours
-- (1.5 is 1:30), stored exactly as the hours registration stores them.
ALTER TABLE actlog
  ADD COLUMN IF NOT EXISTS Tijd TIME NULL AFTER Datum,
  ADD COLUMN IF NOT EXISTS Beschrijving TEXT NULL AFTER Omschrijving,
  ADD COLUMN IF NOT EXISTS Uren DECIMAL(12,6) NOT NULL DEFAULT 0 AFTER Beschrijving;
ALTER TABLE actlog MODIFY COLUMN Uren DECIMAL(12,6) NOT NULL DEFAULT 0;
-- The hours calendar: an employee's registrations by date.
ALTER TABLE actlog ADD KEY IF NOT EXISTS ix_actlog_medw (Medw_Id, Datum);
