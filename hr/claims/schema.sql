-- Customer database: the insurance records of the cars employees use for work.

-- Omschrijving holds the insurance description and Verzekering the car's (stored data relies
-- on that pairing). EndDatum is the day the record was made.
CREATE TABLE IF NOT EXISTS medew_auto (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Medew_Id      INT NOT NULL DEFAULT 0,
  Datum         DATE NULL,
  EndDatum      DATE NULL,
  Kenteken      VARCHAR(20) NULL,
  Omschrijving  TEXT NULL,
  Verzekering   TEXT NULL,
  PRIMARY KEY (Ident),
  KEY ix_medew_auto_medw (Medew_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
