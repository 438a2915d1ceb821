-- Customer database: hours registration (minimal; the hours subsystem completes them).

-- Journal entries of products 1 to 5 and 7.
CREATE TABLE IF NOT EXISTS logboek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Uren         DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_logboek_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Weekly entries of products 0 and 6.
CREATE TABLE IF NOT EXISTS weeklogboek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Ind_Id       INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  PRIMARY KEY (Ident),
  KEY ix_weeklogboek_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Goals worked on in a journal entry.
CREATE TABLE IF NOT EXISTS lg_doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  log_Id       INT NOT NULL DEFAULT 0,
  dl_Id        INT NOT NULL DEFAULT 0,
  hd_Id        INT NOT NULL DEFAULT 0,
  lg_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_lg_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Result agreements worked on in a journal entry.
CREATE TABLE IF NOT EXISTS lg_afs (
  Ident        INT NOT NULL AUTO_INCREMENT,
  log_Id       INT NOT NULL DEFAULT 0,
  afs_Id       INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_lg_afs_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Job-coaching goals worked on in a journal entry.
CREATE TABLE IF NOT EXISTS job_log_doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  log_Id       INT NOT NULL DEFAULT 0,
  doel_Id      INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_job_log_doel_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV activities worked on in a journal entry.
CREATE TABLE IF NOT EXISTS uwv_log_act (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Log_Id       INT NOT NULL DEFAULT 0,
  Act_Id       INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_uwv_log_act_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- UWV main activities worked on in a journal entry.
CREATE TABLE IF NOT EXISTS uwv_log_res (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Log_Id       INT NOT NULL DEFAULT 0,
  Res_Id       INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  Traject_Id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_uwv_log_res_client (Client_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
