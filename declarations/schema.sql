-- Customer database: tables of the declarations subsystem.

-- wmo: the header of a WMO (adults) or youth-care declaration, one per commissioner, month and
-- target group. The table starts in the indications schema; its columns are completed here so a
-- database made before this schema keeps its rows.
ALTER TABLE wmo
  ADD COLUMN IF NOT EXISTS Volwassen TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS VanDatum  DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS TotDatum  DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE wmo MODIFY COLUMN VanDatum DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000';
ALTER TABLE wmo MODIFY COLUMN TotDatum DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000';
ALTER TABLE wmo
  ADD COLUMN IF NOT EXISTS Opdr_Id     INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Year        INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Period      INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Month       TINYINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS DeclDatum   DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  -- 0 created, 1 submitted, 2 answered, 3 rejected, 4 error
  ADD COLUMN IF NOT EXISTS Status      INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Historie    TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Alert       TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS FactNum     VARCHAR(30) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Fact_Id     INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Opmerking   TEXT NULL,
  ADD COLUMN IF NOT EXISTS Log         MEDIUMTEXT NULL,
  ADD COLUMN IF NOT EXISTS Conv_Id     VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Traceer_Id  VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS Payload     MEDIUMTEXT NULL,
  ADD COLUMN IF NOT EXISTS RetourBericht MEDIUMTEXT NULL,
  ADD COLUMN IF NOT EXISTS RetourDatum DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  -- The identity of the last 323 written for the declaration (at most 12 characters); the 325
  -- answer finds its declaration through it.
  ADD COLUMN IF NOT EXISTS BerichtId   VARCHAR(12) NOT NULL DEFAULT '',
  -- Set while a workstation submits the stored message to VECOZO (server time), so another one
  -- does not submit it a second time meanwhile; NULL otherwise.
  ADD COLUMN IF NOT EXISTS Verzenden   DATETIME NULL,
  ADD KEY IF NOT EXISTS ix_wmo_opdr (Opdr_Id, Year, Period, Volwassen),
  ADD KEY IF NOT EXISTS ix_wmo_bericht (BerichtId);

-- wmoreg: a declaration line, one per indication and declared stretch of the header's month,
-- with a copy of the client's data as it was when the line was made.
CREATE TABLE IF NOT EXISTS wmoreg (
  Ident            INT NOT NULL AUTO_INCREMENT,
  WMO_Id           INT NOT NULL DEFAULT 0,
  Client_Id        INT NOT NULL DEFAULT 0,
  BSN              VARCHAR(20) NOT NULL DEFAULT '',
  GebDatum         DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  Geslacht         VARCHAR(10) NOT NULL DEFAULT '',
  GebNaam          VARCHAR(100) NOT NULL DEFAULT '',
  Voorvoegsel      VARCHAR(30) NOT NULL DEFAULT '',
  AchterNaam       VARCHAR(100) NOT NULL DEFAULT '',
  AchterNaamTV     VARCHAR(100) NOT NULL DEFAULT '',
  Voorletters      VARCHAR(30) NOT NULL DEFAULT '',
  NaamPartner      VARCHAR(100) NOT NULL DEFAULT '',
  VoorvoegselPartner VARCHAR(30) NOT NULL DEFAULT '',
  PostCode         VARCHAR(10) NOT NULL DEFAULT '',
  Huisnr           VARCHAR(10) NOT NULL DEFAULT '',
  HuisnrToev       VARCHAR(10) NOT NULL DEFAULT '',
  Overleden        TINYINT NOT NULL DEFAULT 0,
  ToewijzingNummer VARCHAR(30) NOT NULL DEFAULT '',
  Ind_Id           INT NOT NULL DEFAULT 0,
  ProdCat          VARCHAR(10) NOT NULL DEFAULT '',
  ProdCode         VARCHAR(10) NOT NULL DEFAULT '',
  O_Ident          INT NOT NULL DEFAULT 0,
  BB_Ident         INT NOT NULL DEFAULT 0,
  Frequentie       INT NOT NULL DEFAULT 0,
  BeginDate        DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  EndDate          DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  Eenheid          INT NOT NULL DEFAULT 0,
  TijdsEenheidCode VARCHAR(4) NOT NULL DEFAULT '',
  ProdAantal       DECIMAL(15,4) NOT NULL DEFAULT 0,
  Tarief           DECIMAL(15,4) NOT NULL DEFAULT 0,
  FactuurBedrag    DECIMAL(15,4) NOT NULL DEFAULT 0,
  IndBTW           DECIMAL(15,4) NOT NULL DEFAULT 0,
  BTWPerc          DECIMAL(15,4) NOT NULL DEFAULT 0,
  BTWBedrag        DECIMAL(15,4) NOT NULL DEFAULT 0,
  -- 0 ordinary, 1 ordinary and credited, 2 credit line
  Crediet          INT NOT NULL DEFAULT 0,
  -- on a credit line: "<header id>_<line id>" of the credited line
  RefNrCredit      VARCHAR(30) NOT NULL DEFAULT '',
  Error            TINYINT NOT NULL DEFAULT 0,
  ErrorMsg         TEXT NULL,
  Uitzorg          TINYINT NOT NULL DEFAULT 0,
  UitzorgDate      DATETIME(3) NOT NULL DEFAULT '2000-01-01 00:00:00.000',
  PRIMARY KEY (Ident),
  KEY ix_wmoreg_wmo (WMO_Id),
  KEY ix_wmoreg_client (Client_Id),
  KEY ix_wmoreg_ind (Ind_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The indication's bundle or budget was found full at the last declaration run.
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Vol TINYINT NOT NULL DEFAULT 0;

-- Work one workstation at a time may do, claimed by one UPDATE of its row (GET_LOCK would hold
-- on one node of a Galera cluster only). Houder is the run's own token; a claim runs out at Tot
-- on the server's clock unless its run renews it, so a workstation stopped mid-run keeps the
-- others out for minutes, not for ever.
CREATE TABLE IF NOT EXISTS werkclaim (
  Naam    VARCHAR(64) NOT NULL,
  Houder  VARCHAR(64) NOT NULL DEFAULT '',
  Tot     DATETIME NULL,
  PRIMARY KEY (Naam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT IGNORE INTO werkclaim (Naam) VALUES ('declaratie');
