-- Central account database ("orvat_meta"): one row per customer account, the file-server
-- settings and the announcements for program versions. Rows are maintained outside the program.

CREATE TABLE IF NOT EXISTS accounts (
  Ident            INT NOT NULL AUTO_INCREMENT,
  AccountRef       VARCHAR(50) NOT NULL,
  DBNaam           VARCHAR(64) NOT NULL DEFAULT '',
  DBUser           VARCHAR(76) NOT NULL DEFAULT '',
  DBPassword       VARCHAR(255) NOT NULL DEFAULT '',
  Admin            TINYINT NOT NULL DEFAULT 0,
  WebApp           TINYINT NOT NULL DEFAULT 0,
  f_ClientPortaal  TINYINT NOT NULL DEFAULT 0,
  Naam             VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  UNIQUE KEY uq_accounts_ref (AccountRef)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS syspar (
  Ident    INT NOT NULL AUTO_INCREMENT,
  FtpHost  VARCHAR(255) NOT NULL DEFAULT '',
  FtpPort  INT NOT NULL DEFAULT 22,
  FtpDir   VARCHAR(255) NOT NULL DEFAULT '',
  FtpUser  VARCHAR(100) NOT NULL DEFAULT '',
  FtpPW    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS messages (
  Ident   INT NOT NULL AUTO_INCREMENT,
  Active  TINYINT NOT NULL DEFAULT 1,
  Major   INT NOT NULL DEFAULT 0,
  Minor   INT NOT NULL DEFAULT 0,
  Rel     INT NOT NULL DEFAULT 0,
  datum   DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00',
  Titel   VARCHAR(255) NOT NULL DEFAULT '',
  Oms     MEDIUMTEXT NULL,
  Link    VARCHAR(500) NOT NULL DEFAULT '',
  PRIMARY KEY (Ident),
  KEY ix_messages_version (Active, Major, Minor, Rel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
