-- Customer database: sales trajectories towards an employer (TrajectType 0, Wg_Id in werkgevers)
-- or a commissioner (TrajectType 1, Wg_Id in opdrachtgevers). Their action-log lines are actlog
-- rows of LogType 1 and 5 with the trajectory as Source_Id.
CREATE TABLE IF NOT EXISTS wgtraject (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Wg_Id        INT NOT NULL DEFAULT 0,
  TrajectType  INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Oms          VARCHAR(255) NOT NULL DEFAULT '',
  Opdracht     TINYINT NOT NULL DEFAULT 0,
  Project      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_wgtraject_wg (Wg_Id, TrajectType)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
