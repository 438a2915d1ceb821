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
-- The job-coaching plan of that client: reason, goals and activities, a progress and an end
-- report, a current employer assignment and an earlier one.
INSERT IGNORE INTO job_doel (Ident, Nr, Oms) VALUES (1, '1', 'Werkritme opbouwen'), (2, '2', 'Zelfstandig reizen'),
  (3, '3', 'Omgaan met feedback');
INSERT IGNORE INTO job_activiteit (Ident, Nr, Oms) VALUES (1, '1', 'Werkplekbezoek'), (2, '2', 'Evaluatiegesprek met werkgever');
INSERT IGNORE INTO job_rep_doel (Ident, Client_Id, Source_Id, Report_Id, Item) VALUES (1, 31, 1, 0, ''), (2, 31, 3, 0, ''),
  (3, 31, 0, 0, 'Vier dagen per week werken');
INSERT IGNORE INTO job_rep_act (Ident, Client_Id, Source_Id, Report_Id, Item) VALUES (1, 31, 1, 0, ''),
  (2, 31, 0, 0, 'Wekelijks contact met de leidinggevende');
UPDATE job SET Aanleiding = '{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Calibri;}}\\pard Daan is na zijn opleiding gestart bij een {\\b bakkerij} en heeft begeleiding nodig bij:\\par\\pard{\\*\\pn\\pnlvlblt} het vasthouden van zijn werkritme\\par\\pard{\\*\\pn\\pnlvlblt} de omgang met collega''s\\par}',
  VoortgangOms = 'Elke acht weken', OfferteBedrag = 2433.33, InzorgDate = CURDATE() - INTERVAL 120 DAY,
  JCWerkg_Id = 4, JCStartDatum = CURDATE() - INTERVAL 35 DAY, JCEindDatum = CURDATE() + INTERVAL 49 DAY, JCUren = 7.333333
  WHERE Ident = 1 AND (Aanleiding IS NULL OR Aanleiding = '');
INSERT IGNORE INTO jobreport (Ident, Client_Id, RapportDate, TypeReport, Gereed, Aanleiding, HuidigeStand, Voortgang) VALUES
  (1, 31, CURDATE() - INTERVAL 36 DAY, 0, 1, '{\\rtf1 Evaluatie na de eerste periode.\\par}',
   '{\\rtf1 Daan werkt {\\i drie} dagen per week.\\par}', '{\\rtf1 Uitbreiden naar vier dagen.\\par}'),
  (2, 31, CURDATE(), 1, 0, '{\\rtf1 De doelen zijn grotendeels behaald.\\par}', '', '');
INSERT IGNORE INTO opdrhistory (Ident, Client_Id, Werkg_Id, StartDate, EndDate, Uren) VALUES
  (1, 31, 4, CURDATE() - INTERVAL 120 DAY, CURDATE() - INTERVAL 36 DAY, 4);
