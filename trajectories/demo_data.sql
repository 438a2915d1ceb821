-- Demo data of the trajectory definition lists (scripts/demo; the tests load it too): the
-- standard job-coaching goals and activities, and two general trajectory types with their
-- standard results and activities.
INSERT IGNORE INTO job_doel (Ident, Nr, Oms) VALUES
  (1, '1', 'Zelfstandig de werkzaamheden uitvoeren'), (2, '2', 'Werktijden en afspraken nakomen'),
  (3, '3', 'Samenwerken met collega''s');
INSERT IGNORE INTO job_activiteit (Ident, Nr, Oms) VALUES
  (1, '1', 'Werkplekbezoek'), (2, '2', 'Gesprek met de leidinggevende'), (3, '3', 'Evaluatiegesprek');
INSERT IGNORE INTO alg_soort (Ident, Nr, Oms) VALUES (1, '1', 'Schuldhulpverlening'), (2, '2', 'Dagbesteding');
INSERT IGNORE INTO alg_resultaat (Ident, Traject, Nr, Oms) VALUES
  (1, 1, '1', 'Overzicht van alle schulden'), (2, 1, '2', 'Betalingsregeling getroffen'),
  (3, 2, '1', 'Vaste dagstructuur');
INSERT IGNORE INTO alg_activiteit (Ident, Traject, Nr, Oms) VALUES
  (1, 1, '1', 'Intakegesprek'), (2, 1, '2', 'Budgetplan opstellen'), (3, 2, '1', 'Kennismaking op de locatie');

-- A running project in the region Zuid with one participant (client 3).
INSERT IGNORE INTO ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id) VALUES
  (1, 'Werkervaringsproject Zuid', CURDATE() - INTERVAL 3 MONTH, CURDATE() + INTERVAL 9 MONTH, 2, 3);
INSERT IGNORE INTO traject_deeln (Ident, Client_Id, Traject_Id, Actief, Verantw1_Id) VALUES (1, 3, 1, 1, 3);
-- Employers for the client's employer tab; the third is deleted and no longer offered.
INSERT IGNORE INTO werkgevers (Ident, Naam, Adres, PostCode, Woonplaats, Beschrijving, Manager, Tel, eMail, Active) VALUES
  (1, 'Bakkerij De Korenaar', 'Dorpsstraat 12', '9711 AB', 'Groningen', 'Bakkerij', 'Jan Bakker', '050-1234567',
   'info@korenaar.example', 1),
  (2, 'Groenvoorziening Het Park', 'Parklaan 3', '8011 CD', 'Zwolle', 'Hoveniersbedrijf', 'Els de Groot', '038-7654321',
   'contact@hetpark.example', 1),
  (3, 'Drukkerij Oud', 'Molenweg 8', '7411 EF', 'Deventer', 'Drukkerij', 'Piet Oud', '0570-111222', '', 0);

-- Municipalities as commissioners of the WMO and youth-care services.
INSERT IGNORE INTO opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, eMail, Tel, GemCode, Active) VALUES
  (901, 'Gemeente Groningen', 'Team Wmo', 'Kreupelstraat 1', '9712 HW', 'Groningen', 'wmo@groningen.example',
   '14 050', '0014', 1),
  (902, 'Gemeente Assen', 'Team Jeugd', 'Noordersingel 33', '9401 JW', 'Assen', 'jeugd@assen.example', '14 0592',
   '0106', 1);

-- The general trajectory of Samira El Amrani (client 3): a debt-counselling trajectory that is
-- running, with its results and activities, and an earlier day-activities trajectory.
INSERT IGNORE INTO algtraject (Ident, Client_Id, Omschrijving, Soort_Id, BeginDate, EndDate, Deleted, Status,
  WeekBudget, Opdr_Id, amDatum) VALUES
  (1, 3, 'Schuldhulpverlening 2025-2027', 1, '2025-09-15', '2027-09-14', 0, 3, 2, 902, '2025-09-01'),
  (2, 3, 'Dagbesteding op de zorgboerderij', 2, '2025-01-06', '2025-06-30', 0, 4, 8, 902, '2024-12-10');
INSERT IGNORE INTO alg_res (Ident, Client_Id, Traject_Id, Source_Id, Item) VALUES
  (1, 3, 1, 1, 'Overzicht van alle schulden'), (2, 3, 1, 2, 'Betalingsregeling getroffen'),
  (3, 3, 2, 3, 'Vaste dagstructuur');
INSERT IGNORE INTO alg_act (Ident, Client_Id, Traject_Id, Source_Id, Item) VALUES
  (1, 3, 1, 1, 'Intakegesprek'), (2, 3, 1, 2, 'Budgetplan opstellen'), (3, 3, 2, 3, 'Kennismaking op de locatie');
