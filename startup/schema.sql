-- Password history: one row per password set, oldest pruned by the password change.
CREATE TABLE IF NOT EXISTS pwtrace (
  ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  User_Id INT NOT NULL DEFAULT 0,
  PW VARCHAR(128) NOT NULL DEFAULT '',
  KEY pwtrace_user (User_Id, ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
