-- Customer database: what the daily background run and the notes page need beyond the tables
-- they share with the rest of the program.

-- The day from which a note the employee deleted may be purged.
ALTER TABLE notes ADD COLUMN IF NOT EXISTS VervalDatum DATE NULL;

-- The invoice date, from which the run drops the hour links of old invoices.
ALTER TABLE factuur ADD COLUMN IF NOT EXISTS factDate DATE NOT NULL DEFAULT '2000-01-01';

-- The client-portal digest of one account about one client on one day: written before the mail
-- goes out (0), marked when the server took it (1) and settled with the items' statuses (2).
-- Items: the "Ident:Status" pairs the digest settles, so a mark left unsettled by a refused
-- write, a lost link or a killed program is settled by the next run without mailing it again.
CREATE TABLE IF NOT EXISTS cp_digest (
  Account_Id  INT NOT NULL,
  Client_Id   INT NOT NULL,
  Datum       DATE NOT NULL,
  Status      INT NOT NULL DEFAULT 0,
  Items       TEXT NOT NULL,
  PRIMARY KEY (Account_Id, Client_Id, Datum),
  KEY ix_cp_digest_status (Status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
