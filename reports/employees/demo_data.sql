-- The demo login's caseload: load percentages on the service rows it is responsible for (Anna de
-- Vries shares the OZL care of Marieke Visser, with a remark on the deviating deployment), its
-- contract hours of 36:45 a week and the remark on them. Its internal work is in hours/.
UPDATE zin SET Load1 = 60, Verantw2_Id = 2, Load2 = 40, AfwInzetOpm = 'Extra begeleiding rond de verhuizing'
  WHERE Ident = 1 AND Verantw1_Id = 1 AND Load1 = 0;
UPDATE omd SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE pgb SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE job SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE alg SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE uwv SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE uwvjob SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE ppt SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE traject_deeln SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
INSERT IGNORE INTO medw_contract (Ident, Medw_Id, Datum, ContractUren, ZiektePerc, Opmerking) VALUES
  (941, 1, '2019-03-01', 2205, 0, 'Start dienstverband');
UPDATE medewerkers SET BeginDatumContract = '2019-03-01', OnbepaaldContract = 1,
  ContractUrenOpm = 'Vier dagen – maandag t/m donderdag'
  WHERE Ident = 1 AND BeginDatumContract IS NULL;

-- The HR reports: certificates of conduct (one of 29 February, valid until 28 February three years
-- on), expertise levels of two more employees for the profile search, and an open signal of an
-- employee reported some weeks ago for the incident statistics of the previous month.
UPDATE medewerkers SET DatumVOG = '2020-02-29' WHERE Ident = 2 AND DatumVOG IS NULL;
UPDATE medewerkers SET DatumVOG = '2024-10-27' WHERE Ident = 3 AND DatumVOG IS NULL;
INSERT IGNORE INTO medw_exp (Ident, Medw_Id, Source_Id, Niveau, GeenVoorkeur, OplWens) VALUES
  (941, 3, 1, 3, 0, ''), (942, 3, 3, 2, 0, 'Budgetcoaching voor jongeren'), (943, 1, 1, 1, 0, '');
INSERT IGNORE INTO incident (Ident, Type, Medw_Id, Client_Id, Datum, Tijd, Melding, Soort, Ernst, Locatie, Plaats,
                             Oms, Betrokkenen, Verbetering, Gereed, GereedDate, Opm, Deleted) VALUES
  (9211, 1, 2, 2, CURDATE() - INTERVAL 45 DAY, '08:10:00', 3, 2, 3, 'Kantoor Noord', 'Assen',
   'Nooduitgang geblokkeerd door dozen.', NULL, NULL, 0, '2000-01-01', NULL, 0);

-- The demo login's deployment in week 51 of 2026: 2:13 and 0:47 on Marieke Visser's OZL
-- indication (65,12 an hour), 0:47 on no indication, and an afternoon of leave.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren, DirecteUren,
  IndirecteUren, Onderwerp) VALUES
  (9431, 1, 1, 0, 901, '2026-12-14', '09:00', 2026, 51, 0.25, 1.5, 0.466667, 'Huisbezoek'),
  (9432, 1, 1, 0, 901, '2026-12-16', '14:00', 2026, 51, 0, 0.783333, 0, 'Telefonisch contact'),
  (9433, 1, 1, 0, 0, '2026-12-17', '11:00', 2026, 51, 0, 0.783333, 0, 'Overleg wijkteam');
INSERT IGNORE INTO verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren, Beschrijving) VALUES
  (9431, 1, 1, '2026-12-18', '13:00', 3.666667, 'Vrije middag');

-- The employee lists: buddies, a tenth service jubilee within the half year, two holidays of Petra
-- Jansen in one week (one approved, one not yet judged) for the holiday-weeks grid, and a former
-- colleague whose contract ended more than ten years ago for the retention term.
UPDATE medewerkers SET BudyId = 1, Budy2Id = 4 WHERE Ident = 2 AND BudyId = 0;
UPDATE medewerkers SET BudyId = 2 WHERE Ident = 3 AND BudyId = 0;
UPDATE medewerkers SET BeginDatumContract = CURDATE() - INTERVAL 10 YEAR + INTERVAL 3 MONTH, OnbepaaldContract = 1, SalarisSchaal = '7'
  WHERE Ident = 4 AND BeginDatumContract IS NULL;
INSERT IGNORE INTO vakantie (Ident, Medw_Id, BeginDatum, EindDatum, Akkoord, AkkoordDoor) VALUES
  (941, 4, CURDATE() + INTERVAL (7 - WEEKDAY(CURDATE())) + 14 DAY, CURDATE() + INTERVAL (7 - WEEKDAY(CURDATE())) + 15 DAY, 2, 1),
  (942, 4, CURDATE() + INTERVAL (7 - WEEKDAY(CURDATE())) + 17 DAY, CURDATE() + INTERVAL (7 - WEEKDAY(CURDATE())) + 18 DAY, 0, 0);
INSERT IGNORE INTO medewerkers (Ident, Naam, Roepnaam, Voorletters, Rol_Id, Groep_Id, Team_Id, Active, EindDatumContract, EindContractOpm)
VALUES (941, 'Mulder', 'Henk', 'H.', 2, 1, 1, 0, CURDATE() - INTERVAL 11 YEAR - INTERVAL 2 MONTH, 'Met pensioen');

-- The caseload of all employees: the counsellors' role counts in the reports on caseload and
-- deployment (right 41), so their lines show beside the administrator's; read-only users do not.
INSERT IGNORE INTO rol_rechten (Rol_Id, Rechten_Id) VALUES (2, 41);

-- The deployment of all employees in week 51 of 2026: Anna de Vries's share of Marieke Visser's
-- OZL care (2:13) and an hour and a half of work meeting beside the demo login's hours.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren, DirecteUren,
  IndirecteUren, Onderwerp) VALUES
  (9441, 1, 2, 0, 901, '2026-12-15', '10:00', 2026, 51, 0.25, 1.966667, 0, 'Huisbezoek');
INSERT IGNORE INTO intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren, Beschrijving) VALUES
  (9441, 2, 901, '2026-12-15', '13:30', 1.5, 'Werkoverleg team');

-- The hours registration reports of the demo login in week 51 of 2026: a visit to Marieke Visser
-- that was a no-show, an employer's and a commissioner's hour and a half and three quarters.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren, DirecteUren,
  IndirecteUren, NoShowAct, Onderwerp) VALUES
  (9451, 1, 1, 0, 901, '2026-12-18', '09:30', 2026, 51, 0.25, 0, 0.216667, 1, 'Niet thuis');
INSERT IGNORE INTO actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Omschrijving, Uren) VALUES
  (9451, 0, 1, 1, '2026-12-14', '13:00', 'Werkplekbezoek bakkerij', 1.5),
  (9452, 4, 901, 1, '2026-12-17', '15:00', 'Overleg Wmo-consulent', 0.75);

-- The no-shows of last month (the launcher's default period): the demo login found Marieke Visser
-- not at home once beside a visit of 2:13, on days inside last month whatever today is.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren, DirecteUren,
  IndirecteUren, NoShowAct, Onderwerp)
SELECT 9461, 1, 1, 0, 901, d, '09:30', YEAR(d), WEEK(d, 3), 0.25, 0, 0.216667, 1, 'Niet thuis'
  FROM (SELECT DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-03') + INTERVAL 0 DAY d) m
UNION ALL
SELECT 9462, 1, 1, 0, 901, d + INTERVAL 7 DAY, '09:30', YEAR(d + INTERVAL 7 DAY), WEEK(d + INTERVAL 7 DAY, 3), 0.25, 2.216667, 0, 0, 'Huisbezoek'
  FROM (SELECT DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-03') + INTERVAL 0 DAY d) m;
