-- Customer database: general trajectories. The first columns of algtraject, alg_res and alg_act and
-- the type catalogues stand in trajectories/schema.sql; these complete the trajectory record on new
-- and existing databases. Money is DECIMAL; hours are decimal hours.
ALTER TABLE algtraject
  ADD COLUMN IF NOT EXISTS OrderNr        VARCHAR(50) NOT NULL DEFAULT '',
  -- 0 an amount for the whole trajectory, 1 an hourly rate; Tarief holds that amount or rate.
  ADD COLUMN IF NOT EXISTS TrajectType    INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Tarief         DECIMAL(15,4) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS UrenPerWeek    TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS Verwachte_load DOUBLE NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS amReden        TEXT NULL,
  ADD COLUMN IF NOT EXISTS OpdrOms        TEXT NULL,
  ADD COLUMN IF NOT EXISTS AmResultaat    TEXT NULL,
  ADD COLUMN IF NOT EXISTS RapportDatum   DATE NULL,
  ADD COLUMN IF NOT EXISTS Aanleiding     TEXT NULL,
  ADD COLUMN IF NOT EXISTS Situatie       TEXT NULL,
  ADD COLUMN IF NOT EXISTS Ervaring       TEXT NULL,
  ADD COLUMN IF NOT EXISTS Conclusie      TEXT NULL,
  ADD COLUMN IF NOT EXISTS EvalDatum      DATE NULL,
  ADD COLUMN IF NOT EXISTS EvalResultaat  TEXT NULL,
  ADD COLUMN IF NOT EXISTS EvalActiviteit TEXT NULL,
  ADD COLUMN IF NOT EXISTS EvalVerzuim    TEXT NULL,
  ADD COLUMN IF NOT EXISTS EvalVervolg    TEXT NULL,
  ADD COLUMN IF NOT EXISTS AfgewDate      DATE NULL,
  ADD COLUMN IF NOT EXISTS AfgewReden     TEXT NULL,
  ADD COLUMN IF NOT EXISTS AfgewezenIndex INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS KTO            TINYINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS KTODatum       DATE NULL,
  ADD COLUMN IF NOT EXISTS KTORes_Id      INT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS KTOOms         TEXT NULL;

-- Invoice plan of a trajectory: an amount (or the hourly rate of an hourly trajectory) to invoice
-- on a date for a period; FactNum once the invoice is made.
CREATE TABLE IF NOT EXISTS alg_factplan (
  Ident       INT NOT NULL AUTO_INCREMENT,
  Traject_Id  INT NOT NULL DEFAULT 0,
  FactDatum   DATE NULL,
  VanDate     DATE NULL,
  TotDate     DATE NULL,
  Bedrag      DECIMAL(15,4) NOT NULL DEFAULT 0,
  FactNum     VARCHAR(30) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_alg_factplan_traject (Traject_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
