-- Customer database: tables of the declarations subsystem (completed as it lands).

-- The declaration period and target group of a WMO/youth-care declaration, read by the invoice
-- markers of fill-in forms (the table itself comes with the indications).
ALTER TABLE wmo
  ADD COLUMN IF NOT EXISTS Volwassen TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS VanDatum  DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS TotDatum  DATE NOT NULL DEFAULT '2000-01-01';
