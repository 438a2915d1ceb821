-- Password history: one row per password set, oldest pruned by the password change.
CREATE TABLE IF NOT EXISTS pwtrace (
  ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  User_Id INT NOT NULL DEFAULT 0,
  PW VARCHAR(128) NOT NULL DEFAULT '',
  KEY pwtrace_user (User_Id, ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bulletin board: the announcements on the start page, shown from Datum to EindDatum inclusive.
CREATE TABLE IF NOT EXISTS prikbord (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Datum      DATE NULL,
  EindDatum  DATE NULL,
  Onderwerp  VARCHAR(255) NOT NULL DEFAULT '',
  Tekst      TEXT NULL,
  Medw_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_prikbord_datum (Datum, EindDatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
