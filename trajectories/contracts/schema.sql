-- Contract management: the organisation's contracts with contracting parties and their work
-- agreements; a contract's documents are documenten rows with MasterType 10.
CREATE TABLE IF NOT EXISTS contracten (
  Ident          INT NOT NULL AUTO_INCREMENT,
  Opdrachtgever  VARCHAR(150) NOT NULL DEFAULT '',
  Contract       VARCHAR(250) NOT NULL DEFAULT '',
  Startdatum     DATE NOT NULL DEFAULT '2000-01-01',
  Einddatum      DATE NOT NULL DEFAULT '2000-01-01',
  PRIMARY KEY (Ident),
  KEY ix_contracten_eind (Einddatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS contracten_werkafspraken (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Contract_Id   INT NOT NULL DEFAULT 0,
  Datum         DATE NOT NULL DEFAULT '2000-01-01',
  Omschrijving  VARCHAR(250) NOT NULL DEFAULT '',
  Gereed        TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_contracten_werkafspraken_contract (Contract_Id, Gereed, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
