-- Demo data of the projects (scripts/demo; the tests load it too): a running hourly project of
-- the region Zuid for a municipality with two participants, a participant report, last month's
-- hours and an open alert, a fixed-amount project that has ended (the archive), and a running
-- project in Noord, the region the project list opens on.
INSERT IGNORE INTO ppt (Ident, Naam, Omschrijving, OrderNr, BeginDatum, EindDatum, Regio_Id, Verantw1_Id, Opdr_Id, OpdrType,
  ProjectType, Tarief, BudgetType, UrenType, WeekBudget, ClientenWeekBudget, Declarabel) VALUES
  (951, 'Werkplaats Groen', 'Werkervaring in het groenonderhoud', 'GRN-2026-14', CURDATE() - INTERVAL 2 MONTH,
   CURDATE() + INTERVAL 4 MONTH, 2, 1, 901, 0, 1, 45.50, 1, 0, 8, 6.5, 1),
  (952, 'Zomerproject', 'Dagbesteding in de zomermaanden', 'ZMR-01', CURDATE() - INTERVAL 8 MONTH,
   CURDATE() - INTERVAL 5 MONTH, 2, 1, 2, 1, 0, 2500.00, 0, 0, 4, 4, 0),
  (953, 'Buurtwerkplaats Noord', 'Klussen en reparaties in de wijkwerkplaats', 'BWN-2026-03', CURDATE() - INTERVAL 1 MONTH,
   CURDATE() + INTERVAL 5 MONTH, 1, 1, 901, 0, 1, 38.75, 1, 0, 6, 4.5, 1);
INSERT IGNORE INTO traject_deeln (Ident, Client_Id, Traject_Id, Actief, Verantw1_Id) VALUES
  (951, 3, 951, 1, 1), (952, 3, 952, 0, 1);
UPDATE clienten SET pPPT = 1 WHERE Ident = 3;
INSERT IGNORE INTO profiel (Ident, Project_Id, Client_Id, Start_Datum, Start_Aanleiding) VALUES
  (951, 951, 3, CURDATE() - INTERVAL 1 MONTH, 'Tussentijdse rapportage voor de gemeente.');
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Onderwerp, Beschrijving) VALUES
  (9611, 3, 1, 4, 951, DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-10'), '09:00', 7.333333, 'Groenonderhoud',
   'Snoeiwerk in het park.'),
  (9612, 0, 1, 4, 951, LAST_DAY(CURDATE() - INTERVAL 1 MONTH), '13:00', 1.5, 'Projectoverleg',
   'Planning met de gemeente.');
-- The ISO week-year and week of each registration, as the program stores them.
UPDATE logboek SET Jaar = YEARWEEK(Datum, 3) DIV 100, Week = YEARWEEK(Datum, 3) MOD 100
  WHERE Ident IN (9611, 9612) AND Jaar = 0;
INSERT IGNORE INTO alerts (Ident, Product, Traject_Id, Source_Id, Cat, Created, Datum, Alert, AlertMess) VALUES
  (9511, 4, 951, 0, 0, CURDATE(), CURDATE() + INTERVAL 7 DAY, 1, 'Tussenrapportage naar de gemeente sturen.');
-- The participant report's texts, shown on the participant's "Rapportage" page and in its print.
UPDATE profiel SET Start_Activiteiten = 'Twee dagen per week snoei- en maaiwerk in het stadspark.',
  Start_Situatie = 'Komt op tijd en werkt zelfstandig aan de toegewezen vakken.',
  Start_Ervaring = 'Vindt het werk buiten prettig en wil graag een derde dag.',
  Start_Conclusie = 'Voortzetten; na drie maanden een stageplaats bij de gemeente onderzoeken.'
  WHERE Ident = 951 AND Start_Activiteiten IS NULL;
