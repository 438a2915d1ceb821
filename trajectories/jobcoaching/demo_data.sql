-- A job-coaching client with a past and a running trajectory for the municipality, and hours on
-- the running one.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pJob, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, BSN, GebDatum) VALUES
  (31, 1, 1, '2026-01-12', 1, 'Jansen', '', 'D.', 'Daan', 'Daan', 'M', 'Stationsweg', '21', '9726 AC', 'Groningen',
   '284719560', '1998-04-14');
INSERT IGNORE INTO job (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) VALUES (1, 31, 3, 1, 901);
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeginDate, EndDate, BudgetUren, UurTarief,
                               Ondersteuning, Bandbreedte) VALUES
  (971, 31, 2, 901, CURDATE() - INTERVAL 120 DAY, CURDATE() - INTERVAL 36 DAY, 24, 62.50, 'Job', '---'),
  (972, 31, 2, 901, CURDATE() - INTERVAL 35 DAY, CURDATE() + INTERVAL 49 DAY, 7.333333, 64.25, 'Job', '---');
INSERT IGNORE INTO lastclient (Ident, Medw_Id, Client_Id, Product, Datum) VALUES (31, 1, 31, 2, '2025-09-30 09:00:00');
