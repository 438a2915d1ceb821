-- Customer database: employees and teams.

-- The employees; Gebruiker is the login name (empty: no login), Password the salted hash.
CREATE TABLE IF NOT EXISTS medewerkers (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Naam         VARCHAR(100) NOT NULL DEFAULT '',
  Roepnaam     VARCHAR(50) NULL,
  NaamTV       VARCHAR(20) NULL,
  Gebruiker    VARCHAR(50) NULL,
  Pincode      VARCHAR(20) NULL,
  Password     VARCHAR(100) NULL,
  PWDate       DATE NULL,
  Rol_Id       INT NOT NULL DEFAULT 0,
  Groep_Id     INT NOT NULL DEFAULT 0,
  Team_Id      INT NOT NULL DEFAULT 0,
  EMailWerk    VARCHAR(100) NULL,
  Functie      INT NOT NULL DEFAULT 0,
  Active       TINYINT NOT NULL DEFAULT 1,
  HW_Id        VARCHAR(100) NULL,
  Datum2FA     DATE NULL,
  Token2FA     VARCHAR(100) NULL,
  LastMessage  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_medewerkers_gebruiker (Gebruiker)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS teams (
  Ident     INT NOT NULL AUTO_INCREMENT,
  Naam      VARCHAR(100) NOT NULL DEFAULT '',
  Regio_Id  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
