-- Customer database: actions with a due date, of an employer (ActieType 0), a project (1), an
-- employer sales trajectory (2), an employee personally (3), a commissioner (4) or a commissioner
-- sales trajectory (5); Source_Id is the owner's key. The daily run reports the open ones from
-- MeldDagen days before Datum.
CREATE TABLE IF NOT EXISTS acties (
  Ident        INT NOT NULL AUTO_INCREMENT,
  ActieType    INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Omschrijving VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving TEXT NULL,
  Gereed       TINYINT NOT NULL DEFAULT 0,
  MeldDagen    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_acties_source (ActieType, Source_Id),
  KEY ix_acties_open (Gereed, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The trajectory frames list the relations that have trajectories of their kind.
ALTER TABLE wgtraject ADD KEY IF NOT EXISTS ix_wgtraject_type (TrajectType, Wg_Id);
