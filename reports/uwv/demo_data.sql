-- The UWV reports. The work in progress: Jan Kramer's running "Naar werk" trajectory with its start invoice
-- (one line of 2 x 302,50 and an adjustment), and a "Werkfit maken" one whose end report is ready.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pUWV, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, GebDatum) VALUES
  (1481, 1, 1, '2026-07-01', 1, 'Kramer', '', 'J.', 'Jan', 'Jan', 'M', 'Oosterstraat', '12', '9711 NR', 'Groningen',
   '1977-02-28');
INSERT IGNORE INTO uwv (Ident, Client_Id, Status, Verantw1_Id) VALUES (1481, 1481, 3, 1);
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, Beschikking, BeschikkingStart, BeschikkingEind,
                               StartFactBedrag, SuccesFactBedrag, GeenSuccesFactBedrag, BijstelFactBedrag, StartFactNr,
                               EindRapportGereed, Succes) VALUES
  (1481, 1481, 0, 1, 1, 1, '2026-08-03', '2027-02-02', 1210, 2420, 605, 121, 'UWV-26-1481', 0, 0),
  (1482, 1481, 1, 1, 1, 1, '2026-06-01', '2026-11-30', 0, 1210, 333.33, 0, '', 1, 2);
INSERT IGNORE INTO factuur (Ident, Regio_Id, Client_Id, Product, FactNum, `BTW%`, FactDate, Omschrijving) VALUES
  (1481, 1, 1481, 3, 'UWV-26-1481', 21, '2026-08-14', 'Startfactuur Naar werk');
INSERT IGNORE INTO factreg (Ident, Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) VALUES
  (1481, 1481, 1, 2, 302.50, 'Start traject (2 delen)');

-- The UWV results reports: ended trajectories of the demo's UWV client (Ilse Kok) in November
-- 2026, two to work (one successful, one neutral and stopped early) and one work-fit trajectory
-- ended before its evaluation, not successful.
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, Beschikking, BeschikkingStart, BeschikkingEind,
                               Succes, VroegTijdig, VoorEval) VALUES
  (9401, 5, 0, 1, 4, 1, '2026-05-01', '2026-11-02', 0, 0, 0),
  (9402, 5, 0, 2, 4, 1, '2026-06-01', '2026-11-30', 2, 1, 0),
  (9403, 5, 1, 1, 4, 1, '2026-03-01', '2026-11-16', 1, 0, 1);

-- The service overview: the "Naar werk" decision is a "Werkbedrijf" one, with 2:13 booked on it.
UPDATE uwvtraject SET BeschikkingType = 1, BegeleidingsUren = 36.75 WHERE Ident = 1481 AND BeschikkingType = 0;
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Type, Datum, Jaar, Week, Uren, Onderwerp) VALUES
  (1481, 1481, 1, 3, 1481, 0, '2026-11-12', 2026, 46, 2.216667, 'Intakegesprek werkgever');

-- The successful one earned a bonus, invoiced and settled; the neutral one's bonus is not yet invoiced.
UPDATE uwvtraject SET Bonus = 1, BonusDate = '2026-11-20', BonusAfg = 1, BonusAfgDate = '2026-12-04', BonusFact = 1,
  BonusFactNr = 'UWV-26-9401', BonusFactBedrag = 605 WHERE Ident = 9401 AND Bonus = 0;
UPDATE uwvtraject SET Bonus = 1, BonusDate = '2026-12-01' WHERE Ident = 9402 AND Bonus = 0;
-- A rejected trajectory of the demo's UWV client, with a reason of two lines.
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, IntakeDate, AfgewDate, AfgewReden) VALUES
  (9404, 5, 2, 1, 2, '2026-11-30', '2026-12-07', 'Geen beschikking van UWV\nCliënt kiest een andere aanbieder');

-- The overrun reports: Jan Kramer's intake of 3 November 2026 still waits for its assignment.
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, InTake, IntakeDate, Opdracht) VALUES
  (1483, 1481, 2, 1, 0, 1, '2026-11-03', 0);
UPDATE syspar SET UWVOpdrachtPer = 14 WHERE UWVOpdrachtPer IS NULL;
-- 30 days for the decision after the plan, 21 for the decision on an adjustment.
UPDATE syspar SET UWVBeschikkingPer = 30 WHERE UWVBeschikkingPer IS NULL;
UPDATE syspar SET UWVBijstelPer = 21 WHERE UWVBijstelPer IS NULL;

-- The UWV job coaching punch cards: one invoiced for December 2026, one not yet invoiced.
UPDATE uwvjobtraject SET Strippenkaart = 1, StripDate = '2026-12-01', Fact3VanDate = '2026-12-01', Fact3TotDate = '2026-12-31'
  WHERE Strippenkaart = 0 AND StripDate = '2000-01-01' AND Ident = (SELECT MIN(Ident) FROM (SELECT Ident FROM uwvjobtraject) t);

-- The trajectory lists: Jan Kramer's "Werkbehoud" trajectory ended successfully in November 2026,
-- invoiced, with 39:45 booked on it; Sara Smits in intake and Tom Mulder applied for, both since
-- December 2026.
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, Beschikking, OrderNr, BeschikkingStart,
                               BeschikkingEind, EindRapportGereed, EindrapportDate, Succes, EindFact, StartFact,
                               StartFactBedrag, SuccesFactBedrag) VALUES
  (1484, 1481, 6, 1, 4, 1, 'UWV-26-1484', '2026-03-02', '2026-11-27', 1, '2026-11-20', 0, 1, 1, 1210, 1815);
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Type, Datum, Jaar, Week, Uren, Onderwerp) VALUES
  (1484, 1481, 1, 3, 1484, 0, '2026-11-16', 2026, 47, 39.75, 'Begeleiding op de werkplek');
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pUWV, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, GebDatum) VALUES
  (1485, 1, 1, '2026-11-25', 1, 'Smits', '', 'S.', 'Sara', 'Sara', 'V', 'Herestraat', '8', '9711 LC', 'Groningen',
   '1990-10-25'),
  (1486, 1, 1, '2026-11-25', 1, 'Mulder', '', 'T.', 'Tom', 'Tom', 'M', 'Vismarkt', '3', '9711 KR', 'Groningen',
   '1984-03-29');
INSERT IGNORE INTO uwv (Ident, Client_Id, Status, Verantw1_Id, AfwInzet, AfwInzetOpm) VALUES
  (1485, 1485, 0, 1, 7.333333, 'Twee ochtenden per week'),
  (1486, 1486, 1, 1, 0, '');
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, InTake, IntakeDate, KennisMaking, OpdrachtDate,
                               ReintegratieGereedDate, ReintegratieDate) VALUES
  (1485, 1485, 0, 1, 0, 1, '2026-12-01', '2026-12-08', '2000-01-01', '2000-01-01', '2000-01-01'),
  (1486, 1486, 1, 1, 1, 1, '2026-11-24', '2000-01-01', '2026-12-02', '2026-12-16', '2026-12-15');

-- The UWV overview chooser's satisfaction report: Ilse Kok rated her successful trajectory on
-- the last day of November 2026, with a comment.
UPDATE uwvtraject SET KTO = 1, KTODatum = '2026-11-30', KTORes_Id = 1, KTOOms = 'Binnen drie maanden aan het werk'
  WHERE Ident = 9401 AND KTO = 0;

-- The turnover: Ilse Kok's bonus invoice and Jan Kramer's end invoice of his "Werkbehoud"
-- trajectory, both of November 2026, so two kinds with their subtotals.
UPDATE uwvtraject SET EindFactNr = 'UWV-26-1485' WHERE Ident = 1484 AND EindFactNr = '';
INSERT IGNORE INTO factuur (Ident, Regio_Id, Client_Id, Product, FactNum, `BTW%`, FactDate, Omschrijving) VALUES
  (1482, 1, 5, 3, 'UWV-26-9401', 21, '2026-11-20', 'Bonusfactuur Naar werk'),
  (1483, 1, 1481, 3, 'UWV-26-1485', 21, '2026-11-27', 'Eindfactuur Werkbehoud');
INSERT IGNORE INTO factreg (Ident, Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) VALUES
  (1482, 1482, 1, 1, 605, 'Bonus plaatsing'), (1483, 1483, 1, 1, 1500, 'Eindresultaat werkbehoud');

-- The overrun reports' other variants: Jan Kramer's assessment has its plan sent on 2 November 2026
-- and waits for the decision; his running "Naar werk" decision was adjusted (decided on 23 November,
-- not yet invoiced); Ilse Kok's participation trajectory waits for the decision on its adjustment
-- sent on 16 November.
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, InTake, IntakeDate, Opdracht, OpdrachtDate,
                               ReintegratieDate, Beschikking) VALUES
  (1488, 1481, 4, 1, 1, 1, '2026-10-12', 1, '2026-10-20', '2026-11-02', 0);
UPDATE uwvtraject SET Bijstelling = 1, BijstelDate = '2026-11-09', BijstelBeschikking = 1, BijstelStartDate = '2026-11-23'
  WHERE Ident = 1481 AND Bijstelling = 0;
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, InTake, IntakeDate, Opdracht, Beschikking,
                               BeschikkingStart, BeschikkingEind, BegeleidingsUren, Bijstelling, BijstelDate) VALUES
  (1489, 5, 2, 1, 3, 1, '2026-07-06', 1, 1, '2026-09-01', '2027-02-28', 20, 1, '2026-11-16');

-- The report planning: two progress reports of Jan Kramer's "Naar werk" trajectory in November
-- 2026, the first done.
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Cat, Active, Gereed, Datum, Medw_Id) VALUES
  (1481, 1481, 3, 1481, 1, 'Voortgangsrapportage UWV', 2, 1, 1, '2026-11-02', 1),
  (1482, 1481, 3, 1481, 2, 'Voortgangsrapportage UWV', 2, 1, 0, '2026-11-30', 1);

-- Jan Kramer in UWV job coaching too: a contract trajectory with its first period invoice of 7:20
-- at 61,50 (451,00), a punch card of 24 November 2026 not yet invoiced and his satisfaction.
UPDATE clienten SET pUWVJob = 1 WHERE Ident = 1481 AND pUWVJob = 0;
INSERT IGNORE INTO uwvjob (Ident, Client_Id, Status, Verantw1_Id) VALUES (1481, 1481, 3, 1);
INSERT IGNORE INTO uwvjobtraject (Ident, Client_Id, Traject, Status, Omschrijving, Beschikking, BeschikkingStart, BeschikkingEind,
                                  Factuur1, Factuur1Nr, Strippenkaart, StripDate, KTO, KTODatum, KTORes_Id, KTOOms) VALUES
  (1481, 1481, 1, 3, 'Jobcoaching bij de werkgever', 1, '2026-09-01', '2027-02-28', 1, 'UWVJ-26-1481', 1, '2026-11-24', 1,
   '2026-11-26', 2, 'Vaste coach, korte lijnen');
INSERT IGNORE INTO factuur (Ident, Regio_Id, Client_Id, Product, FactNum, `BTW%`, FactDate, Omschrijving) VALUES
  (1484, 1, 1481, 5, 'UWVJ-26-1481', 21, '2026-11-30', '1ste periodefactuur jobcoaching');
INSERT IGNORE INTO factreg (Ident, Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) VALUES
  (1484, 1484, 1, 7.333333, 61.50, 'Jobcoaching november (7:20 uur)');
