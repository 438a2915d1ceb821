-- Demo rows of the care overviews (scripts/demo; the tests load it too): an OZL client on the
-- waiting list, one in request still to be linked to a responsible employee, one rejected last
-- month, and the running project and its participant still to be linked.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pZin, AchterNaam, AchterNaamTV, Voorletters, Roepnaam,
  Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, GebDatum) VALUES
  (961, 1, 1, '2026-09-14', 1, 'Hoekstra', '', 'L.', 'Lisa', 'V', 'Vismarkt', '21', '9712 CB', 'Groningen', '2008-03-10'),
  (962, 1, 1, '2026-11-02', 1, 'Mulder', '', 'K.', 'Kees', 'M', 'Oosterstraat', '5', '9711 NN', 'Groningen', '1979-10-27'),
  (963, 1, 1, '2026-08-03', 1, 'Dijkstra', '', 'A.', 'Anouk', 'V', 'Brink', '2', '9401 HS', 'Assen', '1990-12-31');
INSERT IGNORE INTO zin (Ident, Client_Id, Status, Verantw1_Id, amDatum, NogKoppelen, iaBeginDate, iaEndDate, iaProdCode,
  iaBudgetUren, iaOpdr_Id, AfgewDate, AfgewezenIndex, AfgewReden, AfwInzetOpm) VALUES
  (961, 961, 5, 1, CURDATE() - INTERVAL 95 DAY, 0, '2000-01-01', '2000-01-01', '', 0, 0, '2000-01-01', 0, '', ''),
  (962, 962, 1, 0, CURDATE() - INTERVAL 45 DAY, 1, CURDATE() + INTERVAL 14 DAY, CURDATE() + INTERVAL 1 YEAR, '02A01',
   3, 901, '2000-01-01', 0, '', 'Voorkeur voor een begeleider met ervaring in schuldhulp.'),
  (963, 963, 2, 1, CURDATE() - INTERVAL 2 MONTH, 0, '2000-01-01', '2000-01-01', '', 0, 0,
   CURDATE() - INTERVAL 1 MONTH, 1, 'Cliënt koos een aanbieder dichter bij huis.', '');
UPDATE ppt SET NogKoppelen = 1 WHERE Ident = 951;
UPDATE traject_deeln SET NogKoppelen = 1 WHERE Ident = 951;

-- The management dashboard: OZL indications of the two years before this one, so its graph
-- compares three years.
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, twStatus, Volwassen, Opdr_Id) VALUES
  (9710, 1, 0, 0, 0, MAKEDATE(YEAR(CURDATE()) - 2, 1) + INTERVAL 2 MONTH, MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 5 MONTH, 2, 1, 0),
  (9711, 1, 0, 0, 0, MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 4 MONTH, MAKEDATE(YEAR(CURDATE()), 1) + INTERVAL 3 MONTH, 2, 0, 0);

-- The OZL overviews: a client whose care ended last month after two allocations with a short gap,
-- with her end-of-care registration, and two of her visits that month blocked from declaration.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pZin, AchterNaam, AchterNaamTV, Voorletters, Roepnaam,
  Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, GebDatum) VALUES
  (964, 1, 1, '2026-01-12', 1, 'Bosma', '', 'T.', 'Tineke', 'V', 'Kerkstraat', '8', '9401 AB', 'Assen', '1961-05-20');
INSERT IGNORE INTO zin (Ident, Client_Id, Status, Verantw1_Id, amDatum, NogKoppelen, iaBeginDate, iaEndDate, iaProdCode,
  iaBudgetUren, iaOpdr_Id, AfgewDate, AfgewezenIndex, AfgewReden, AfwInzetOpm, Uitzorg, UitzorgDate, UitzorgIndex,
  UitzorgReden, UitzorgCijfer, UitzorgGeenCijfer, UitzorgGeenCijferReden, UitzorgSamenvatting, UitzorgAdvies, UitzorgPart,
  UitzorgPartReden, UitzorgPart2, UitzorgPartReden2) VALUES
  (964, 964, 4, 1, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 8 MONTH, 0, '2000-01-01', '2000-01-01', '', 0, 0,
   '2000-01-01', 0, '', '', 1, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 5 DAY, 0,
   'De doelen van het ondersteuningsplan zijn bereikt.', 7, 0, '', 'Wekelijkse begeleiding bij post, geldzaken en het huishouden.',
   'Het maandoverzicht van de bank blijven bijhouden met de dochter.', 1, 'Twee ochtenden per week vrijwilligerswerk in de bibliotheek.',
   1, 'Het vrijwilligerswerk loopt door na het einde van de begeleiding.');
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, twStatus, Volwassen, Opdr_Id, ProdCode) VALUES
  (9640, 964, 0, 0, 0, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 8 MONTH, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 4 MONTH,
   6, 1, 901, '02A01'),
  (9641, 964, 0, 0, 0, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 4 MONTH + INTERVAL 3 DAY,
   LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 5 DAY, 6, 1, 901, '02A01');
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren,
  DirecteUren, IndirecteUren, NoShowAct, Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd) VALUES
  (9640, 964, 1, 0, 9641, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 19 DAY, '10:00',
   YEAR(LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 19 DAY), WEEK(LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 19 DAY, 3),
   0.5, 1.333333, 0.25, 0, 'Huisbezoek', 'Afsluitend gesprek voorbereid.', 0, 0, 2),
  (9641, 964, 1, 0, 9641, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 12 DAY, '10:00',
   YEAR(LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 12 DAY), WEEK(LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 12 DAY, 3),
   0.5, 1.0, 0, 0, 'Huisbezoek', 'Eindevaluatie met de dochter.', 0, 0, 2);
-- The service overviews: satisfaction measured on two general trajectories last month, with
-- and without a comment, and a trajectory plan due last month.
UPDATE algtraject SET KTO = 1, KTODatum = LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 4 DAY, KTORes_Id = 2,
  KTOOms = 'De afspraken waren duidelijk; graag vaker een vaste begeleider.' WHERE Ident = 1 AND KTO = 0;
UPDATE algtraject SET KTO = 1, KTODatum = LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 11 DAY, KTORes_Id = 1,
  KTOOms = '' WHERE Ident = 951 AND KTO = 0;
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Cat, RelDatum, Datum, Gereed, Active, Omschrijving) VALUES
  (9601, 3, 7, 1, 1, 3, LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 9 DAY, 0, 1, 'Trajectplan bijstellen');
UPDATE dossier_taken SET RelDatum = 3, Datum = LAST_DAY(CURDATE() - INTERVAL 1 MONTH) - INTERVAL 9 DAY
  WHERE Ident = 9601 AND Gereed = 0 AND RelDatum <> 3;
-- The CBS youth-care file ("Jeugdhulpgegevens genereren voor het CBS" in the OZL, OMD and contract
-- lists): the correspondence number, and two youth clients with care in the last completed
-- half-year, the OZL one ending within it, the OMD one running on.
UPDATE syspar SET CBSCorrNr = COALESCE(NULLIF(CBSCorrNr, ''), 'CBS-0001'), KvKNummer = COALESCE(NULLIF(KvKNummer, ''), '12345678')
WHERE Ident = 1;
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pZin, pOMD, AchterNaam, AchterNaamTV, Voorletters, Roepnaam,
  Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, GebDatum, BSN) VALUES
  (9851, 1, 1, '2025-01-06', 1, 0, 'Smit', '', 'J.', 'Julia', 'V', 'Herestraat', '12', '9711 LM', 'Groningen', '2011-05-31', '234567892'),
  (9852, 1, 1, '2025-02-03', 0, 1, 'Visser', 'de', 'T.', 'Thijs', 'M', 'Zuiderdiep', '40', '9711 HL', 'Groningen', '2013-10-27', '');
INSERT IGNORE INTO zin (Ident, Client_Id, Status, Verantw1_Id, amJeugd, amCrisis, amVerwijzer, amHulpvorm, UitzorgIndex) VALUES
  (9851, 9851, 4, 1, 1, 0, 2, 3, 0);
INSERT IGNORE INTO omd (Ident, Client_Id, Status, Verantw1_Id, amJeugd, amCrisis, amVerwijzer, amHulpvorm) VALUES
  (9852, 9852, 3, 1, 1, 1, 4, 6);
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, Volwassen, twStatus, BeginDate, EndDate, Opdr_Id) VALUES
  (9851, 9851, 0, 0, 0, 0, 7,
   IF(MONTH(CURDATE()) > 6, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 6 MONTH) - INTERVAL 2 MONTH,
   IF(MONTH(CURDATE()) > 6, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 6 MONTH) + INTERVAL 3 MONTH - INTERVAL 1 DAY,
   901),
  (9852, 9852, 6, 0, 0, 0, 4,
   IF(MONTH(CURDATE()) > 6, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 6 MONTH) + INTERVAL 1 MONTH,
   IF(MONTH(CURDATE()) > 6, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()) - 1, 1) + INTERVAL 6 MONTH) + INTERVAL 1 YEAR,
   901);
-- Thijs's youth indication carries its product code, so the time-budget lists name his trajectory.
UPDATE indhistory SET ProdCode = '45A53' WHERE Ident = 9852 AND COALESCE(ProdCode, '') = '';
