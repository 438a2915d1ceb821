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

-- Expense and mileage claims of employees. Akkoord: 0 not judged, 1 approved, 2 rejected;
-- Akkoord_Datum is 2000-01-01 while not judged.
CREATE TABLE IF NOT EXISTS medw_onkosten (
  Ident          INT NOT NULL AUTO_INCREMENT,
  Medw_Id        INT NOT NULL DEFAULT 0,
  Datum          DATE NULL,
  Omschrijving   TEXT NULL,
  Bedrag         DECIMAL(19,4) NOT NULL DEFAULT 0,
  Opmerking      TEXT NULL,
  Akkoord        INT NOT NULL DEFAULT 0,
  Akkoord_Id     INT NOT NULL DEFAULT 0,
  Akkoord_Datum  DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_medw_onkosten_medw (Medw_Id, Akkoord, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS medw_km (
  Ident          INT NOT NULL AUTO_INCREMENT,
  Medw_Id        INT NOT NULL DEFAULT 0,
  Datum          DATE NULL,
  Van            VARCHAR(200) NULL,
  Naar           VARCHAR(200) NULL,
  KM             DECIMAL(10,1) NOT NULL DEFAULT 0,
  Opmerking      TEXT NULL,
  Akkoord        INT NOT NULL DEFAULT 0,
  Akkoord_Id     INT NOT NULL DEFAULT 0,
  Akkoord_Datum  DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_medw_km_medw (Medw_Id, Akkoord, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
