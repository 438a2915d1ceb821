-- Customer database: indications and requests to change (minimal; the indications subsystem completes them).

-- The indications of a client per service (ZinPGB).
CREATE TABLE IF NOT EXISTS indhistory (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  ZinPGB       INT NOT NULL DEFAULT 0,
  BeginDate    DATE NULL,
  EndDate      DATE NULL,
  Deleted      TINYINT NOT NULL DEFAULT 0,
  Budget       TINYINT NOT NULL DEFAULT 0,
  BudgetUren   DOUBLE NOT NULL DEFAULT 0,
  twStatus     INT NOT NULL DEFAULT 0,
  Opdr_Id      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_indhistory_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Requests to the municipality.
CREATE TABLE IF NOT EXISTS verzoek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_verzoek_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The product lines of a request.
CREATE TABLE IF NOT EXISTS verzoektw (
  Ident        INT NOT NULL AUTO_INCREMENT,
  vz_Id        INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_verzoektw_vz (vz_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- declarations: the region of a declaration (the declarations subsystem completes the row).
CREATE TABLE IF NOT EXISTS wmo (
  Ident      INT NOT NULL AUTO_INCREMENT,
  Client_Id  INT NOT NULL DEFAULT 0,
  Regio_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_client (Client_Id),
  KEY ix_wmo_regio (Regio_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support products and their dated tariffs ------------------------------------------------------

-- The WMO and youth-care support products; removed ones stay with Deleted 1.
CREATE TABLE IF NOT EXISTS ondersteuning (
  Ident              INT NOT NULL AUTO_INCREMENT,
  Beschrijving       VARCHAR(255) NOT NULL DEFAULT '',
  Uren_ProdCode      VARCHAR(20) NOT NULL DEFAULT '',
  -- 0 to 11: "1A" to "4C"
  Niveau             INT NOT NULL DEFAULT 0,
  Active             TINYINT NOT NULL DEFAULT 1,
  -- service: 0 OZL, 6 OMD
  Product            INT NOT NULL DEFAULT 0,
  -- 0 youth care, 1 adults
  Volwassen          TINYINT NOT NULL DEFAULT 1,
  ReisTijdDeclareren TINYINT NOT NULL DEFAULT 0,
  IndirecteTijdDecl  TINYINT NOT NULL DEFAULT 0,
  -- the defaults below fill an allocation or change request that names this product
  Standaard          TINYINT NOT NULL DEFAULT 0,
  -- product category code of the adult or youth list (by Volwassen)
  ProdCat            VARCHAR(10) NOT NULL DEFAULT '',
  Volume             INT NOT NULL DEFAULT 0,
  Eenheid            INT NOT NULL DEFAULT 1,
  Frequentie         INT NOT NULL DEFAULT 2,
  IndType            INT NOT NULL DEFAULT 1,
  Deleted            TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_ondersteuning_product (Deleted, Product, Beschrijving)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Dated tariffs: Product 9 rows belong to the support product Source_Id; the contract (1) and
-- UWV job-coaching (5) tariffs live here too. The row that applies at a date is the one with the
-- latest StartDatum on or before it.
CREATE TABLE IF NOT EXISTS product_tarief (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Source_Id     INT NOT NULL DEFAULT 0,
  Product       INT NOT NULL DEFAULT 0,
  StartDatum    DATE NOT NULL DEFAULT '2000-01-01',
  Tarief        DECIMAL(12,4) NOT NULL DEFAULT 0,
  Eenheid       INT NOT NULL DEFAULT 0,
  StuksBedrag   DECIMAL(12,4) NOT NULL DEFAULT 0,
  -- pieces and euros per month: the day that decides whether a starting or stopping month is
  -- declared; 0 always declares
  MaandDeclDag  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_product_tarief_source (Product, Source_Id, StartDatum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
