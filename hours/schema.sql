-- Customer database: hours registration. Hours are decimal hours (1.5 is 1:30), stored exactly
-- so that sums and the declared parts add up.

-- Journal entries of products 1 to 5 and 7.
CREATE TABLE IF NOT EXISTS logboek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Source_Id    INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Uren         DECIMAL(12,6) NOT NULL DEFAULT 0,
  Tijd         TIME NULL,
  Jaar         INT NOT NULL DEFAULT 0,
  Week         INT NOT NULL DEFAULT 0,
  Onderwerp    VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving TEXT NULL,
  Vertrouwelijk TINYINT NOT NULL DEFAULT 0,
  Belangrijk   TINYINT NOT NULL DEFAULT 0,
  State        INT NOT NULL DEFAULT 0,
  -- product 5: nonzero when imported from the job-coaching portal
  Type         INT NOT NULL DEFAULT 0,
  -- nonzero once declared or invoiced
  Gedeclareerd INT NOT NULL DEFAULT 0,
  NotDeclared  DECIMAL(12,6) NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_logboek_client (Client_Id),
  KEY ix_logboek_source (Client_Id, Product, Source_Id, Datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Weekly entries of products 0 and 6.
CREATE TABLE IF NOT EXISTS weeklogboek (
  Ident        INT NOT NULL AUTO_INCREMENT,
  Client_Id    INT NOT NULL DEFAULT 0,
  Medw_Id      INT NOT NULL DEFAULT 0,
  Product      INT NOT NULL DEFAULT 0,
  Ind_Id       INT NOT NULL DEFAULT 0,
  Datum        DATE NULL,
  Tijd         TIME NULL,
  Jaar         INT NOT NULL DEFAULT 0,
  Week         INT NOT NULL DEFAULT 0,
  ReisUren     DECIMAL(12,6) NOT NULL DEFAULT 0,
  DirecteUren  DECIMAL(12,6) NOT NULL DEFAULT 0,
  IndirecteUren DECIMAL(12,6) NOT NULL DEFAULT 0,
  NoShowAct    TINYINT NOT NULL DEFAULT 0,
  Onderwerp    VARCHAR(255) NOT NULL DEFAULT '',
  Beschrijving TEXT NULL,
  Vertrouwelijk TINYINT NOT NULL DEFAULT 0,
  Belangrijk   TINYINT NOT NULL DEFAULT 0,
  -- 0 open, 1 declared by the line Decl_Id, 2 blocked from declaration
  Gedeclareerd INT NOT NULL DEFAULT 0,
  Decl_Id      INT NOT NULL DEFAULT 0,
  Declared     DECIMAL(12,6) NOT NULL DEFAULT 0,
  ToDeclare    DECIMAL(12,6) NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_weeklogboek_client (Client_Id),
  KEY ix_weeklogboek_ind (Client_Id, Product, Ind_Id, Datum),
  KEY ix_weeklogboek_decl (Decl_Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Goals worked on in a journal entry.
CREATE TABLE IF NOT EXISTS lg_doel (
  Ident        INT NOT NULL AUTO_INCREMENT,
  log_Id       INT NOT NULL DEFAULT 0,
  dl_Id        INT NOT NULL DEFAULT 0,
  hd_Id        INT NOT NULL DEFAULT 0,
  lg_Id        INT NOT NULL DEFAULT 0,
  Client_Id    INT NOT NULL DEFAULT 0,
  -- 0 for weeklogboek entries, 1 for logboek entries
  Product      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ident),
  KEY ix_lg_doel_client (Client_Id),
  KEY ix_lg_doel_log (log_Id, Product)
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

-- job_log_doel: 1 when the report goal has no standard goal behind it.
ALTER TABLE job_log_doel
  ADD COLUMN IF NOT EXISTS ExtraDoel TINYINT NOT NULL DEFAULT 0;

-- Databases made before the hours were exact.
ALTER TABLE logboek MODIFY COLUMN Uren DECIMAL(12,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN NotDeclared DECIMAL(12,6) NOT NULL DEFAULT 0;
ALTER TABLE weeklogboek MODIFY COLUMN ReisUren DECIMAL(12,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN DirecteUren DECIMAL(12,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN IndirecteUren DECIMAL(12,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN Declared DECIMAL(12,6) NOT NULL DEFAULT 0,
  MODIFY COLUMN ToDeclare DECIMAL(12,6) NOT NULL DEFAULT 0;

-- The look-ups of the hours tab, the calendar, the declarations and the relinking: a client's
-- entries of a service by date, an employee's by date, an indication's and a declaration line's.
ALTER TABLE weeklogboek ADD KEY IF NOT EXISTS ix_weeklogboek_client_date (Client_Id, Product, Datum),
  ADD KEY IF NOT EXISTS ix_weeklogboek_medw (Medw_Id, Datum),
  ADD KEY IF NOT EXISTS ix_weeklogboek_ind_id (Ind_Id),
  ADD KEY IF NOT EXISTS ix_weeklogboek_decl (Decl_Id);
ALTER TABLE logboek ADD KEY IF NOT EXISTS ix_logboek_medw (Medw_Id, Datum);
-- The links of an entry, found by its key.
ALTER TABLE lg_afs ADD KEY IF NOT EXISTS ix_lg_afs_log (log_Id);
ALTER TABLE lg_afs ADD KEY IF NOT EXISTS ix_lg_afs_afs (afs_Id);
ALTER TABLE lg_doel ADD KEY IF NOT EXISTS ix_lg_doel_dl (dl_Id);
ALTER TABLE job_log_doel ADD KEY IF NOT EXISTS ix_job_log_doel_log (log_Id);
ALTER TABLE uwv_log_res ADD KEY IF NOT EXISTS ix_uwv_log_res_log (Log_Id);
ALTER TABLE uwv_log_act ADD KEY IF NOT EXISTS ix_uwv_log_act_log (Log_Id);
