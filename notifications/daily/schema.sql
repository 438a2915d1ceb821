-- Customer database: what the daily background run and the notes page need beyond the tables
-- they share with the rest of the program.

-- The day from which a note the employee deleted may be purged.
ALTER TABLE notes ADD COLUMN IF NOT EXISTS VervalDatum DATE NULL;

-- The invoice date, from which the run drops the hour links of old invoices.
ALTER TABLE factuur ADD COLUMN IF NOT EXISTS factDate DATE NOT NULL DEFAULT '2000-01-01';
