-- Demo data of the general trajectories (scripts/demo; the tests load it too): Samira El Amrani
-- (client 3) has a running trajectory with an amount, an hour budget and chosen results, a
-- trajectory that starts next month, a rejected one over the current period and the two of the
-- definition demo; Gemeente Assen (902) is her main commissioner, with a contact person.
INSERT IGNORE INTO opdr_cp (Ident, Opdr_Id, Nr, Naam, eMail, Tel, Deleted) VALUES
  (951, 902, 1, 'Karin Mulder', 'k.mulder@assen.example', '0592-366911', 0);
UPDATE alg SET Main_Opdr_Id = 902 WHERE Client_Id = 3 AND Main_Opdr_Id = 0;
UPDATE algtraject SET OrderNr = 'ASN-2025-114', TrajectType = 0, Tarief = 2450.00 WHERE Ident = 1 AND OrderNr = '';
UPDATE algtraject SET OrderNr = 'ASN-2024-087', TrajectType = 1, Tarief = 68.50 WHERE Ident = 2 AND OrderNr = '';
INSERT IGNORE INTO algtraject (Ident, Client_Id, Omschrijving, Soort_Id, BeginDate, EndDate, Deleted, Status,
  WeekBudget, Opdr_Id, CP_Id, Wg_Id, amDatum, OrderNr, TrajectType, Tarief, UrenPerWeek) VALUES
  (951, 3, 'Begeleiding naar een vaste dagstructuur', 2, CURDATE() - INTERVAL 2 MONTH,
   CURDATE() + INTERVAL 4 MONTH, 0, 3, 2.333333, 902, 951, 4, CURDATE() - INTERVAL 10 WEEK, 'ASN-2026-031', 1, 72.35, 1),
  (952, 3, 'Vervolg schuldhulpverlening', 1, CURDATE() + INTERVAL 1 MONTH, CURDATE() + INTERVAL 7 MONTH, 0, 0,
   1.5, 902, 0, 0, CURDATE(), '', 0, 1833.33, 0),
  (953, 3, 'Budgetcursus in de groep', 1, CURDATE() - INTERVAL 1 MONTH, CURDATE() + INTERVAL 2 MONTH, 0, 2,
   0, 902, 0, 0, CURDATE() - INTERVAL 6 WEEK, '', 0, 0, 0);
UPDATE algtraject SET AfgewDate = CURDATE() - INTERVAL 3 WEEK, AfgewezenIndex = 1,
  AfgewReden = 'Cliënt volgt de cursus bij de gemeente.' WHERE Ident = 953 AND AfgewDate IS NULL;
INSERT IGNORE INTO alg_res (Ident, Client_Id, Traject_Id, Source_Id, Item) VALUES
  (951, 3, 951, 3, 'Vaste dagstructuur'), (952, 3, 951, 0, 'Drie dagdelen per week op de zorgboerderij');
INSERT IGNORE INTO alg_act (Ident, Client_Id, Traject_Id, Source_Id, Item) VALUES
  (951, 3, 951, 3, 'Kennismaking op de locatie'), (952, 3, 951, 0, 'Wekelijks evaluatiegesprek met de begeleider');
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Onderwerp, Beschrijving) VALUES
  (953, 3, 1, 7, 951, CURDATE() - INTERVAL 7 DAY, '10:00', 1.333333, 'Begeleiding', 'Dagritme en vervoer besproken.');
-- The ISO week-year and week of each registration, as the program stores them.
UPDATE logboek SET Jaar = YEARWEEK(Datum, 3) DIV 100, Week = YEARWEEK(Datum, 3) MOD 100
  WHERE Ident IN (953) AND Jaar = 0;
-- The intake, plan and evaluation texts: the running debt-counselling trajectory (1) with its intake
-- and plan and an open plan task and evaluation task, the finished day-activities trajectory (2) with
-- its evaluation, completed.
UPDATE algtraject SET Verwachte_load = 2.5,
  amReden = 'Aangemeld door de gemeente: betalingsachterstanden bij de woningcorporatie en de energieleverancier.',
  OpdrOms = 'Schulden in kaart brengen, een budgetplan opstellen en een betalingsregeling treffen.',
  AmResultaat = 'Cliënt is gemotiveerd; start met wekelijkse afspraken.',
  RapportDatum = '2025-10-01',
  Aanleiding = 'Vastleggen van de afspraken na de intake.',
  Situatie = 'Alle schuldeisers zijn aangeschreven; vier van de zes hebben gereageerd.',
  Ervaring = 'Cliënt ervaart rust nu de post samen wordt doorgenomen.',
  Conclusie = 'Doorgaan met budgetbeheer; over drie maanden evalueren.'
  WHERE Ident = 1 AND Aanleiding IS NULL;
UPDATE algtraject SET EvalDatum = '2025-06-23',
  EvalResultaat = 'Ja, cliënt heeft een vaste dagstructuur van drie dagdelen per week.',
  EvalActiviteit = 'De kennismaking en het inwerken op de zorgboerderij verliepen goed.',
  EvalVerzuim = 'Twee dagdelen afgemeld wegens ziekte.',
  EvalVervolg = 'Traject afsluiten; cliënt gaat zelfstandig door als vrijwilliger.'
  WHERE Ident = 2 AND EvalResultaat IS NULL;
-- The open tasks fall in last month, the period the planning overview opens on, on a fixed date
-- (rule 3): a rule from the trajectory's dates would be worked out again into 2025.
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Cat, RelDatum, DatumDelta,
  Eenheid, Active, Gereed, Datum, GereedDatum, Medw_Id) VALUES
  (951, 3, 7, 1, 1, 'Trajectplan opstellen', 1, 3, 0, 0, 1, 0, LAST_DAY(CURDATE() - INTERVAL 2 MONTH) + INTERVAL 4 DAY,
   LAST_DAY(CURDATE() - INTERVAL 2 MONTH) + INTERVAL 4 DAY, 1),
  (952, 3, 7, 1, 2, 'Tussentijdse evaluatie', 2, 3, 0, 0, 1, 0, LAST_DAY(CURDATE() - INTERVAL 1 MONTH),
   LAST_DAY(CURDATE() - INTERVAL 1 MONTH), 1),
  (953, 3, 7, 2, 1, 'Eindevaluatie', 2, 1, -7, 0, 1, 1, '2025-06-23', '2025-06-23', 1);
UPDATE dossier_taken SET RelDatum = 3, DatumDelta = 0, Eenheid = 0,
  Datum = IF(Ident = 951, LAST_DAY(CURDATE() - INTERVAL 2 MONTH) + INTERVAL 4 DAY, LAST_DAY(CURDATE() - INTERVAL 1 MONTH)),
  GereedDatum = Datum WHERE Ident IN (951, 952) AND Product = 7 AND Gereed = 0 AND RelDatum <> 3;
-- The invoice plan: the running trajectory (2.450,00) in two halves, the hourly one month by month
-- at its rate from its begin; all still to be invoiced.
INSERT IGNORE INTO alg_factplan (Ident, Traject_Id, FactDatum, VanDate, TotDate, Bedrag, FactNum) VALUES
  (951, 1, '2026-09-14', '2025-09-15', '2026-09-14', 1225.00, ''),
  (952, 1, '2027-09-14', '2026-09-15', '2027-09-14', 1225.00, ''),
  (953, 951, LAST_DAY(CURDATE() - INTERVAL 2 MONTH), CURDATE() - INTERVAL 2 MONTH, LAST_DAY(CURDATE() - INTERVAL 2 MONTH),
   72.35, ''),
  (954, 951, LAST_DAY(CURDATE() - INTERVAL 1 MONTH), LAST_DAY(CURDATE() - INTERVAL 2 MONTH) + INTERVAL 1 DAY,
   LAST_DAY(CURDATE() - INTERVAL 1 MONTH), 72.35, ''),
  (955, 951, LAST_DAY(CURDATE()), LAST_DAY(CURDATE() - INTERVAL 1 MONTH) + INTERVAL 1 DAY, LAST_DAY(CURDATE()), 72.35, '');
