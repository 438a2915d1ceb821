-- Customer database: indications, requests to change, return codes and bandwidths.

-- The indications of a client per service (ZinPGB): WMO and youth-care allocations (0 OZL,
-- 6 OMD), contract indications (1) and the indication rows of other services. Dates are never
-- NULL: 2000-01-01 stands for no date. Money is DECIMAL.
CREATE TABLE IF NOT EXISTS indhistory (
  Ident             INT NOT NULL AUTO_INCREMENT,
  Client_Id         INT NOT NULL DEFAULT 0,
  ZinPGB            INT NOT NULL DEFAULT 0,
  Deleted           TINYINT NOT NULL DEFAULT 0,
  BeginDate         DATE NOT NULL DEFAULT '2000-01-01',
  EndDate           DATE NOT NULL DEFAULT '2000-01-01',
  Opdr_Id           INT NOT NULL DEFAULT 0,
  ToewijzingNummer  VARCHAR(30) NOT NULL DEFAULT '',
  BeschikkingsNr    VARCHAR(30) NOT NULL DEFAULT '',
  ProdCat           VARCHAR(5) NOT NULL DEFAULT '',
  ProdCode          VARCHAR(10) NOT NULL DEFAULT '',
  O_Ident           INT NOT NULL DEFAULT 0,
  Ondersteuning     VARCHAR(100) NOT NULL DEFAULT '',
  Volume            DOUBLE NOT NULL DEFAULT 0,
  Eh                INT NOT NULL DEFAULT 1,
  Frequentie        INT NOT NULL DEFAULT 2,
  Aantal            DOUBLE NOT NULL DEFAULT 0,
  Budget            DECIMAL(15,4) NOT NULL DEFAULT 0,
  BudgetUren        DOUBLE NOT NULL DEFAULT 0,
  IndUren           DOUBLE NOT NULL DEFAULT 0,
  MinUren           DOUBLE NOT NULL DEFAULT 0,
  UurTarief         DECIMAL(15,4) NOT NULL DEFAULT 0,
  Volwassen         INT NOT NULL DEFAULT 1,
  UrenBB            INT NOT NULL DEFAULT 0,
  BB_Ident          INT NOT NULL DEFAULT 0,
  Bandbreedte       VARCHAR(100) NOT NULL DEFAULT '---',
  Weken             INT NOT NULL DEFAULT 1,
  Decl_Ind          TINYINT NOT NULL DEFAULT 0,
  StartDeclPerc     DOUBLE NOT NULL DEFAULT 0,
  EindDeclPerc      DOUBLE NOT NULL DEFAULT 0,
  StartDecl_Id      INT NOT NULL DEFAULT 0,
  EindDecl_Id       INT NOT NULL DEFAULT 0,
  KlantNrZK         VARCHAR(30) NOT NULL DEFAULT '',
  KlantNrSVB        VARCHAR(30) NOT NULL DEFAULT '',
  Zorg              VARCHAR(100) NOT NULL DEFAULT '',
  DebNr             INT NOT NULL DEFAULT 0,
  ContractType      INT NOT NULL DEFAULT 0,
  IndType           INT NOT NULL DEFAULT 0,
  WijzigReden       INT NOT NULL DEFAULT 0,
  twStatus          INT NOT NULL DEFAULT 0,
  twVerzoek         DATE NOT NULL DEFAULT '2000-01-01',
  twToegewezen      DATE NOT NULL DEFAULT '2000-01-01',
  twGestart         DATE NOT NULL DEFAULT '2000-01-01',
  twWijzigen        DATE NOT NULL DEFAULT '2000-01-01',
  twGestopt         DATE NOT NULL DEFAULT '2000-01-01',
  twTijdGestopt     DATE NOT NULL DEFAULT '2000-01-01',
  twAfgewezen       DATE NOT NULL DEFAULT '2000-01-01',
  twJournaal        MEDIUMTEXT NOT NULL DEFAULT '',
  twStopIndex       INT NOT NULL DEFAULT 0,
  twVerzoekRef      VARCHAR(40) NOT NULL DEFAULT '',
  twWijzigenRef     VARCHAR(40) NOT NULL DEFAULT '',
  twStopBegin       DATE NOT NULL DEFAULT '2000-01-01',
  twStopEinde       DATE NOT NULL DEFAULT '2000-01-01',
  twStopReden       VARCHAR(2) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_indhistory_client (Client_Id),
  KEY ix_indhistory_client_prod (Client_Id, ZinPGB, EndDate),
  KEY ix_indhistory_toewijzing (ToewijzingNummer)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An older indhistory: its dates get the empty date instead of NULL, Budget becomes an amount.
UPDATE indhistory SET BeginDate='2000-01-01' WHERE BeginDate IS NULL;
UPDATE indhistory SET EndDate='2000-01-01' WHERE EndDate IS NULL;
ALTER TABLE indhistory MODIFY COLUMN BeginDate DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory MODIFY COLUMN EndDate DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory MODIFY COLUMN Budget DECIMAL(15,4) NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS ToewijzingNummer VARCHAR(30) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS BeschikkingsNr VARCHAR(30) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS ProdCat VARCHAR(5) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS ProdCode VARCHAR(10) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS O_Ident INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Ondersteuning VARCHAR(100) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Volume DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Eh INT NOT NULL DEFAULT 1;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Frequentie INT NOT NULL DEFAULT 2;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Aantal DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS IndUren DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS MinUren DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS UurTarief DECIMAL(15,4) NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Volwassen INT NOT NULL DEFAULT 1;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS UrenBB INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS BB_Ident INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Bandbreedte VARCHAR(100) NOT NULL DEFAULT '---';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Weken INT NOT NULL DEFAULT 1;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Decl_Ind TINYINT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS StartDeclPerc DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS EindDeclPerc DOUBLE NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS StartDecl_Id INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS EindDecl_Id INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS KlantNrZK VARCHAR(30) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS KlantNrSVB VARCHAR(30) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS Zorg VARCHAR(100) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS DebNr INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS ContractType INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS IndType INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS WijzigReden INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twVerzoek DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twToegewezen DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twGestart DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twWijzigen DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twGestopt DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twTijdGestopt DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twAfgewezen DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twJournaal MEDIUMTEXT NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twStopIndex INT NOT NULL DEFAULT 0;
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twVerzoekRef VARCHAR(40) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twWijzigenRef VARCHAR(40) NOT NULL DEFAULT '';
-- The stop record as last sent in a stop message: a correction removes exactly that record.
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twStopBegin DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twStopEinde DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE indhistory ADD COLUMN IF NOT EXISTS twStopReden VARCHAR(2) NOT NULL DEFAULT '';
ALTER TABLE indhistory ADD INDEX IF NOT EXISTS ix_indhistory_client_prod (Client_Id, ZinPGB, EndDate);
ALTER TABLE indhistory ADD INDEX IF NOT EXISTS ix_indhistory_toewijzing (ToewijzingNummer);

-- Requests to the municipality: allocation requests (Verzoek 0, message 315) and change
-- requests (Verzoek 1, message 317). Status 0 Aangemaakt, 2 Akkoord, 3 Ingediend, 4 Onderzoek,
-- 5 Afgewezen, 6 Gehonoreerd. Dates are never NULL: 2000-01-01 stands for no date.
CREATE TABLE IF NOT EXISTS verzoek (
  Ident         INT NOT NULL AUTO_INCREMENT,
  Client_Id     INT NOT NULL DEFAULT 0,
  Opdr_Id       INT NOT NULL DEFAULT 0,
  Verzoek       INT NOT NULL DEFAULT 0,
  Status        INT NOT NULL DEFAULT 0,
  Aangemaakt    DATE NOT NULL DEFAULT '2000-01-01',
  Akkoord       DATE NOT NULL DEFAULT '2000-01-01',
  Ingediend     DATE NOT NULL DEFAULT '2000-01-01',
  Volwassen     INT NOT NULL DEFAULT 1,
  Reden         INT NOT NULL DEFAULT 0,
  Gesprek       DATE NOT NULL DEFAULT '2000-01-01',
  Onderbouwing  TEXT NULL,
  svHer         TINYINT NOT NULL DEFAULT 0,
  svIndPlus     TINYINT NOT NULL DEFAULT 0,
  svIndMin      TINYINT NOT NULL DEFAULT 0,
  svUrenPlus    TINYINT NOT NULL DEFAULT 0,
  svUrenMin     TINYINT NOT NULL DEFAULT 0,
  svEind        TINYINT NOT NULL DEFAULT 0,
  Referentie    VARCHAR(40) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_verzoek_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE verzoek DROP COLUMN IF EXISTS Datum;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Opdr_Id INT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Verzoek INT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Status INT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Aangemaakt DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Akkoord DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Ingediend DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Volwassen INT NOT NULL DEFAULT 1;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Reden INT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Gesprek DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Onderbouwing TEXT NULL;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svHer TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svIndPlus TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svIndMin TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svUrenPlus TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svUrenMin TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS svEind TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoek ADD COLUMN IF NOT EXISTS Referentie VARCHAR(40) NOT NULL DEFAULT '';

-- The product lines of a request. Status 0 Ongewijzigd (copy of a current allocation), 1
-- Gewijzigd, 2 Nieuw; Ind_Id is the allocation the line copies, or the one made for a new line.
CREATE TABLE IF NOT EXISTS verzoektw (
  Ident             INT NOT NULL AUTO_INCREMENT,
  vz_Id             INT NOT NULL DEFAULT 0,
  Ind_Id            INT NOT NULL DEFAULT 0,
  Status            INT NOT NULL DEFAULT 0,
  BeginDate         DATE NOT NULL DEFAULT '2000-01-01',
  EndDate           DATE NOT NULL DEFAULT '2000-01-01',
  Volume            DECIMAL(15,4) NOT NULL DEFAULT 0,
  Eenheid           INT NOT NULL DEFAULT 1,
  Frequentie        INT NOT NULL DEFAULT 2,
  ProdCat           VARCHAR(5) NOT NULL DEFAULT '',
  ProdCode          VARCHAR(10) NOT NULL DEFAULT '',
  Ondersteuning     VARCHAR(255) NOT NULL DEFAULT '',
  o_Ident           INT NOT NULL DEFAULT 0,
  OnlyBudget        TINYINT NOT NULL DEFAULT 0,
  ToewijzingNummer  VARCHAR(30) NOT NULL DEFAULT '',
  Referentie        VARCHAR(40) NOT NULL DEFAULT '',
  Verwijzer         VARCHAR(100) NOT NULL DEFAULT '',
  VerwijzerType     INT NOT NULL DEFAULT 1,
  PRIMARY KEY (Ident),
  KEY ix_verzoektw_vz (vz_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Ind_Id INT NOT NULL DEFAULT 0;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Status INT NOT NULL DEFAULT 0;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS BeginDate DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS EndDate DATE NOT NULL DEFAULT '2000-01-01';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Volume DECIMAL(15,4) NOT NULL DEFAULT 0;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Eenheid INT NOT NULL DEFAULT 1;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Frequentie INT NOT NULL DEFAULT 2;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS ProdCat VARCHAR(5) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS ProdCode VARCHAR(10) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Ondersteuning VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS o_Ident INT NOT NULL DEFAULT 0;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS OnlyBudget TINYINT NOT NULL DEFAULT 0;
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS ToewijzingNummer VARCHAR(30) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Referentie VARCHAR(40) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS Verwijzer VARCHAR(100) NOT NULL DEFAULT '';
ALTER TABLE verzoektw ADD COLUMN IF NOT EXISTS VerwijzerType INT NOT NULL DEFAULT 1;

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
  -- the type of support: the bandwidths of this type (bandbreedtes.Type) apply to the product
  Type               INT NOT NULL DEFAULT 0,
  Deleted            TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_ondersteuning_product (Deleted, Product, Beschrijving)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
ALTER TABLE ondersteuning ADD COLUMN IF NOT EXISTS Type INT NOT NULL DEFAULT 0;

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

-- The return codes of the iWMO/iJW 3.2 messages with their descriptions. The texts are those of
-- the standard's code list WJ001, the same in iWMO and iJW (the two differ only in the rule a
-- code refers to, which is not kept here).
CREATE TABLE IF NOT EXISTS wmo_code (
  RetourCode  VARCHAR(10) NOT NULL,
  Oms         VARCHAR(400) NOT NULL DEFAULT '',
  PRIMARY KEY (RetourCode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The list is the standard's, not the user's (no screen edits it): a database made with older or
-- shortened texts gets the standard's wording when the schema is applied again.
INSERT INTO wmo_code (RetourCode, Oms) VALUES
  ('0001', 'Bericht is afgekeurd om technische redenen.'),
  ('0200', 'Geen opmerking over deze berichtklasse.'),
  ('0233', 'Berichtklasse is niet beoordeeld.'),
  ('0611', 'Het ingediende tarief komt niet overeen met het contractuele tarief'),
  ('8001', 'Declaratie is volledig toegewezen.'),
  ('8017', 'Van deze credit prestatie is geen debet prestatie bekend.'),
  ('8021', 'Referentienummer prestatie is reeds aangeleverd.'),
  ('8187', 'De prestatie hoort niet bij deze cliënt.'),
  ('8214', 'DeclaratiePeriode is niet de kalendermaand die volgt op voorgaande DeclaratiePeriode terwijl iedere declaratieperiode zorg geleverd is.'),
  ('8848', 'Dagtekening moet gelijk zijn aan of voor de systeemdatum liggen.'),
  ('9019', 'Het regiebericht kan niet gekoppeld worden aan een toewijzing.'),
  ('9056', 'Identificatie moet per berichtsoort uniek zijn voor de verzendende partij.'),
  ('9063', 'Het bericht kan niet verwerkt worden omdat geen eerder bericht ontvangen is.'),
  ('9069', 'Er is geen actueel startbericht met dezelfde sleutel.'),
  ('9071', 'Het eerdere startbericht kan niet verwijderd worden omdat de zorg al beëindigd is.'),
  ('9074', 'Er is al een eerder bericht ontvangen met dezelfde sleutel.'),
  ('9307', 'Begindatum prestatie ligt niet tussen de ingangsdatum en einddatum toewijzing'),
  ('9308', 'Einddatum prestatie ligt niet tussen de ingangsdatum en einddatum toewijzing'),
  ('9319', 'De ProductPeriode valt niet geheel binnen een DeclaratiePeriode.'),
  ('9321', 'Het ingediende volume overschrijdt het toegewezen volume.'),
  ('9322', 'De som van de ingediende volumes overschrijdt het toegewezen volume.'),
  ('9326', 'De actuele levering is nog niet gestopt met een Stopbericht.'),
  ('9332', 'Toewijzing heeft geen uniek nummer binnen wettelijk domein.'),
  ('9333', 'Declaratienummer is niet uniek.'),
  ('9338', 'Niet iedere prestatie in een declaratiebericht is gerelateerd aan een toegewezen product op basis van het toewijzingsnummer.'),
  ('9339', 'ProductCategorie in de prestatie is niet gelijk aan ProductCategorie in het ToegewezenProduct.'),
  ('9340', 'ProductCode in de Prestatie is niet gelijk aan ProductCode in het ToegewezenProduct.'),
  ('9341', 'Eenheid in de Prestatie past niet bij Eenheid in het ToegewezenProduct.'),
  ('9346', 'Eenheid is ongelijk aan waarde 83 (Euro''s), maar IngediendBedrag is niet gelijk aan GeleverdVolume × ProductTarief.'),
  ('9347', 'ReferentieAanbieder is niet uniek voor de aanbieder binnen het wettelijk domein.'),
  ('9349', 'Het VOW-bericht bevat niet alle actuele toegewezen producten van de cliënt.'),
  ('9350', 'OngewijzigdProduct is niet gerelateerd aan een actueel toegewezen product.'),
  ('9351', 'TeWijzigenProduct is niet gerelateerd aan een actuele toewijzing.'),
  ('9355', 'ReferentieAanbieder in het antwoordbericht komt niet voor in een eerder verzoek om toewijzing of wijziging.'),
  ('9357', 'GewensteIngangsdatum is kleiner dan of gelijk aan de dagtekening, maar niet gelijk aan de ingangsdatum van het originele ToegewezenProduct.'),
  ('9359', 'Er is al een toewijzing gestuurd met deze ReferentieAanbieder.'),
  ('9360', 'Er is al een antwoordbericht met deze ReferentieAanbieder, terwijl het antwoordbericht "aanvraag in onderzoek" heeft.'),
  ('9361', 'Het product komt vaker voor met overlappende zorgperiodes.'),
  ('9365', 'Er is al een antwoordbericht met dezelfde ReferentieAanbieder waar VerzoekAntwoord niet "aanvraag in onderzoek" is.'),
  ('9366', 'ProductReferentie komt niet voor in een Declaratiebericht.'),
  ('9367', 'De waarde komt niet overeen met de waarde uit het heenbericht met gelijke ProductReferentie.'),
  ('9369', 'Budget is meegegeven, maar de geleverde volumes passen niet binnen het toegewezen budget.'),
  ('9373', 'Budget is gewijzigd, maar GewensteIngangsdatum is niet gelijk aan die in de actuele toewijzing.'),
  ('9374', 'Er is al een verzoek onderhanden.'),
  ('9375', 'Omvang is gevuld terwijl Product in toewijzing leeg is en einddatum > 31-12-2020 of leeg.'),
  ('9379', 'ReferentieAanbieder refereert niet naar een verzoek om toewijzing of wijziging, onterecht gevuld.'),
  ('9384', 'Declaratie op toewijzing met RedenWijziging "13" (Verwijderd).'),
  ('9385', 'Toewijzing heeft goedgekeurde declaratieregels.'),
  ('9387', 'Begindatum van de ProductPeriode is niet eerste dag van de kalendermaand en ingangsdatum toewijzing ligt niet later in die maand.'),
  ('9388', 'Einddatum van de ProductPeriode is niet laatste dag van de kalendermaand en einddatum toewijzing ligt niet eerder in die maand.'),
  ('9389', 'Deze prestatie heeft een debetprestatie zonder bijbehorende creditprestatie.'),
  ('9390', 'Er is al een Prestatie met gelijk ProductReferentie met waarde Credit.'),
  ('9411', 'Omvang is leeg, terwijl Code in Product bij de toewijzing gevuld is.'),
  ('9412', 'Omvang is niet leeg, terwijl Code in Product bij de toewijzing leeg is en einddatum > 31-12-2020 of leeg.'),
  ('9413', 'StatusAanlevering = 1 of 2 en RedenBeeindiging = 20, terwijl er al een ander StopProduct met dezelfde sleutel is.'),
  ('9414', 'Einddatum is niet ≥ aan Einddatum uit actueel StopProduct met dezelfde sleutel.'),
  ('9415', 'Er is al een StopProduct met dezelfde sleutel en RedenBeeindiging ≠ 20 terwijl StatusAanlevering = 1 of 2.'),
  ('S300', 'Gemeentecode komt niet voor in de lijst van CBS.'),
  ('S329', 'ProductCode hoort niet bij de ProductCategorie.')
ON DUPLICATE KEY UPDATE Oms = VALUES(Oms);

-- Codes of earlier releases that old answers still carry; not in the 3.2 list.
INSERT IGNORE INTO wmo_code (RetourCode, Oms) VALUES
  ('9103', 'StatusAanlevering heeft de waarde 2 (Gewijzigde aanlevering), maar er is geen eerdere aanlevering voor de betreffende client met dezelfde sleutel.'),
  ('9104', 'Een eerder met StatusAanlevering 3 verwijderd bericht kan niet worden gewijzigd met StatusAanlevering 2.');

-- Bandwidths of OZL indications: a band of hours tied to a type of support.
CREATE TABLE IF NOT EXISTS bandbreedtes (
  Ident            INT NOT NULL AUTO_INCREMENT,
  bb_Beschrijving  VARCHAR(100) NOT NULL DEFAULT '',
  Type             INT NOT NULL DEFAULT 0,
  bb_Minuren       DOUBLE NOT NULL DEFAULT 0,
  Deleted          TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The tariff and product code of a support product in a bandwidth.
CREATE TABLE IF NOT EXISTS bbtarief (
  Ident        INT NOT NULL AUTO_INCREMENT,
  o_Ident      INT NOT NULL DEFAULT 0,
  bb_Ident     INT NOT NULL DEFAULT 0,
  BB_Tarief    DECIMAL(15,4) NOT NULL DEFAULT 0,
  BB_ProdCode  VARCHAR(10) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_bbtarief_o_bb (o_Ident, bb_Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The indications page on the OZL and OMD service rows: the re-indication, raise and lower
-- requests and the reason texts of the inactive and rejected states. The end-of-care, commitment
-- and youth-help columns come with the service rows in clients/schema.sql, Herindicatie with the
-- dossier's columns.
ALTER TABLE zin
  ADD COLUMN IF NOT EXISTS DateAanvraag DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerInd DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerIndGesprek DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS HerIndConsulent VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS HerIndToezegging MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS SuccesReden MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS AfgewDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS AfgewezenIndex INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS AfgewReden MEDIUMTEXT NOT NULL DEFAULT '';

ALTER TABLE omd
  ADD COLUMN IF NOT EXISTS DateAanvraag DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerInd DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerIndGesprek DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS HerIndConsulent VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS HerIndToezegging MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS SuccesReden MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS AfgewDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS AfgewezenIndex INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS AfgewReden MEDIUMTEXT NOT NULL DEFAULT '';

-- The support-needs catalogue: care products, their characteristics and sub-characteristics.
-- Removal is soft (Deleted 1); each level is listed by Nr, then Oms.
CREATE TABLE IF NOT EXISTS wmo_ob (
  Ident    INT NOT NULL AUTO_INCREMENT,
  Nr       INT NOT NULL DEFAULT 0,
  Oms      VARCHAR(255) NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS wmo_ob_kenmerk (
  Ident    INT NOT NULL AUTO_INCREMENT,
  OB_Id    INT NOT NULL DEFAULT 0,
  Nr       INT NOT NULL DEFAULT 0,
  Oms      MEDIUMTEXT NOT NULL DEFAULT '',
  Deleted  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_ob_kenmerk_ob (OB_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS wmo_ob_subkenmerk (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Kenmerk_Id  INT NOT NULL DEFAULT 0,
  Nr          INT NOT NULL DEFAULT 0,
  Oms         MEDIUMTEXT NOT NULL DEFAULT '',
  Deleted     TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wmo_ob_subkenmerk_kenmerk (Kenmerk_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
-- The contract service row: the re-indication of the trajectories page and the reason texts of
-- the inactive and rejected states (Herindicatie comes with the dossier's columns).
ALTER TABLE pgb
  ADD COLUMN IF NOT EXISTS DateAanvraag DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerInd DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerIndGesprek DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS HerIndConsulent VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS HerIndToezegging MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS SuccesReden MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS AfgewDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS AfgewezenIndex INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS AfgewReden MEDIUMTEXT NOT NULL DEFAULT '';
-- The job-coaching service row: the re-indication and rejection of its trajectories page.
ALTER TABLE job
  ADD COLUMN IF NOT EXISTS Herindicatie INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS DateAanvraag DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerInd DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS DateHerIndGesprek DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS HerIndConsulent VARCHAR(100) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS HerIndToezegging MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS SuccesReden MEDIUMTEXT NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS AfgewDate DATE NOT NULL DEFAULT '2000-01-01',
  ADD COLUMN IF NOT EXISTS AfgewezenIndex INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS AfgewReden MEDIUMTEXT NOT NULL DEFAULT '';
