-- Demo data of the dossier tasks (scripts/demo): the tasks of Marieke Visser's current OZL
-- indication (client 1, indication 901), one done, one waiting for it done and dated after it,
-- an evaluation before the end and an urgent one-off check; and the task profile "Intake WMO".
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Cat, RelDatum, DatumDelta,
  Eenheid, Taak_Nr, AltijdActief, KoppelTaak, Active, Gereed, Datum, GereedDatum, GereedMedw_Id, Afhandeling,
  Toegekend, VerantwNr, Medw_Id, Urgent) VALUES
  (901, 1, 0, 901, 1, 'Intakegesprek voeren', 1, 0, 14, 0, 0, 1, 0, 1, 1, '2026-01-15', '2026-01-12', 1,
   'Kennismaking bij cliënt thuis.', 0, 1, 1, 0),
  (902, 1, 0, 901, 2, 'Ondersteuningsplan opstellen', 1, 2, 4, 1, 1, 0, 1, 1, 0, '2026-02-09', '2026-02-09', 0, '',
   0, 1, 1, 0),
  (903, 1, 0, 901, 3, 'Evaluatie met cliënt', 2, 1, -1, 2, 0, 1, 0, 1, 0, '2026-11-30', '2026-11-30', 0, '', 0, 1, 1, 0),
  (904, 1, 0, 901, 4, 'Declaraties controleren', 3, 3, 0, 0, 0, 1, 0, 1, 0, '2026-12-20', '2026-12-20', 0, '', 0, 1, 1, 1);
-- The task tab of the demo user (employee 1, team Noord): an own task due today (planned and
-- urgent), a task of the project, an open team task and one a colleague took, and tasks of
-- employees of the other team, dated from today so the badges always show them.
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Cat, RelDatum, Active, Gereed,
  Datum, Toegekend, Medw_Id, Team_Id, Urgent, Planned) VALUES
  (905, 1, 0, 901, 5, 'Rapportage schrijven voor de gemeente', 1, 3, 1, 0, CURDATE(), 0, 1, 0, 1, 1),
  (906, 0, 4, 1, 1, 'Projectoverleg voorbereiden', 0, 3, 1, 0, CURDATE() + INTERVAL 9 DAY, 0, 1, 0, 0, 0),
  (907, 1, 0, 901, 6, 'Huisbezoek inplannen', 0, 3, 1, 0, CURDATE() - INTERVAL 2 DAY, 1, 0, 1, 0, 0),
  (908, 1, 0, 901, 7, 'Zorgplan bespreken met het netwerk', 0, 3, 1, 0, CURDATE() + INTERVAL 3 DAY, 1, 2, 1, 0, 0),
  (909, 21, 2, 0, 1, 'Evaluatiegesprek voorbereiden', 2, 3, 1, 0, CURDATE() - INTERVAL 1 DAY, 0, 3, 0, 0, 0),
  (910, 21, 2, 0, 2, 'Budgetoverzicht controleren', 3, 3, 1, 0, CURDATE() + INTERVAL 5 DAY, 1, 0, 2, 0, 0);
INSERT IGNORE INTO taken_profiel (Ident, Nr, Oms) VALUES (901, 1, 'Intake WMO');
INSERT IGNORE INTO taken_profielreg (Ident, Profiel_Id, Nr, Omschrijving, Cat, RelDatum, DatumDelta, Eenheid, Taak_Nr,
  AltijdActief, KoppelTaak) VALUES
  (901, 901, 1, 'Kennismakingsgesprek', 0, 5, 7, 0, 0, 1, 0),
  (902, 901, 2, 'Ondersteuningsplan opstellen', 1, 2, 4, 1, 1, 0, 1),
  (903, 901, 3, 'Evaluatie met cliënt', 2, 1, -1, 2, 0, 1, 0);

-- The group activities of the demo provider: two with a limit of places, one without.
INSERT IGNORE INTO activiteiten (Ident, Oms, MaxAantal, Product) VALUES
  (1, 'Dagbesteding creatief', 8, 0), (2, 'Kookgroep', 6, 0), (3, 'Wandelgroep', NULL, 0);
-- The week the activity week grid opens on (the week of a week ago): Marieke Visser's planned
-- kitchen group, creative day and walk, and a sick report covering Thursday's walk.
INSERT IGNORE INTO actafw (Ident, Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id, Reden) VALUES
  (901, 1, 0, CURDATE() - INTERVAL 7 DAY - INTERVAL WEEKDAY(CURDATE() - INTERVAL 7 DAY) DAY, '09:30', '12:00', 1, 2, ''),
  (902, 1, 0, CURDATE() - INTERVAL 7 DAY - INTERVAL WEEKDAY(CURDATE() - INTERVAL 7 DAY) DAY + INTERVAL 2 DAY, '13:00',
   '15:30', 1, 1, ''),
  (903, 1, 0, CURDATE() - INTERVAL 7 DAY - INTERVAL WEEKDAY(CURDATE() - INTERVAL 7 DAY) DAY + INTERVAL 3 DAY, '10:00',
   '12:00', 1, 3, ''),
  (904, 1, 0, CURDATE() - INTERVAL 7 DAY - INTERVAL WEEKDAY(CURDATE() - INTERVAL 7 DAY) DAY + INTERVAL 3 DAY, '08:00',
   '17:00', 0, 0, 'Ziek gemeld');
