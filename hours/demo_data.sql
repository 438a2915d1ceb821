-- Demo rows of the hours registration: OZL journal entries of the demo client Marieke Visser
-- (client 1) against her current allocation (indication 901), with their goals and agreements.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren,
  DirecteUren, IndirecteUren, NoShowAct, Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd) VALUES
  (901, 1, 2, 0, 901, '2026-11-24', '10:00', 2026, 48, 0.5, 1.5, 0.25, 0, 'Huisbezoek',
   'Post doorgenomen en het kasboek van de afgelopen week bijgewerkt.', 0, 0, 0),
  (902, 1, 2, 0, 901, '2026-12-01', '10:00', 2026, 49, 0.5, 1.0, 0.25, 0, 'Huisbezoek',
   'Weekmenu gemaakt; boodschappenlijst samen opgesteld.', 0, 1, 0),
  (903, 1, 3, 0, 901, '2026-12-08', '14:00', 2026, 50, 0.25, 1.0, 0, 0, 'Buurtsoos',
   'Samen naar de buurtsoos; Marieke bleef het hele middagprogramma.', 0, 0, 0),
  (904, 1, 2, 0, 901, '2026-12-15', '10:00', 2026, 51, 0.5, 0, 0.25, 1, 'Huisbezoek',
   'Niet thuis; telefonisch een nieuwe afspraak gemaakt.', 1, 0, 0);
INSERT IGNORE INTO lg_doel (Ident, log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) VALUES
  (901, 901, 901, 901, 1, 1, 0), (902, 902, 903, 909, 9, 1, 0), (903, 903, 904, 910, 10, 1, 0),
  (904, 904, 905, 912, 12, 1, 0);
INSERT IGNORE INTO lg_afs (Ident, log_Id, afs_Id, Client_Id) VALUES
  (901, 901, 901, 1), (902, 903, 902, 1);

-- Earlier entries of the same allocation, declared up to September and one blocked, so the hours
-- tab shows a year of weeks against the weekly budget, its gauges and its timeline.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren,
  DirecteUren, IndirecteUren, NoShowAct, Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd, Declared,
  ToDeclare) VALUES
  (905, 1, 2, 0, 901, '2026-01-13', '10:00', 2026, 3, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Kennismaking en afspraken over de begeleiding.', 0, 0, 1, 3.5, 3.5),
  (906, 1, 2, 0, 901, '2026-02-10', '10:00', 2026, 7, 0.5, 2.5, 0.5, 0, 'Telefoon',
   'Telefonisch de brief van de gemeente besproken.', 0, 0, 1, 3.5, 3.5),
  (907, 1, 2, 0, 901, '2026-03-10', '10:00', 2026, 11, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Budgetplan opgesteld.', 0, 0, 1, 3.5, 3.5),
  (908, 1, 2, 0, 901, '2026-04-14', '10:00', 2026, 16, 0.5, 2.5, 0.5, 0, 'Gemeente',
   'Samen naar het gemeenteloket.', 0, 0, 1, 3.5, 3.5),
  (909, 1, 2, 0, 901, '2026-05-12', '10:00', 2026, 20, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Kasboek bijgewerkt.', 0, 0, 1, 3.5, 3.5),
  (910, 1, 2, 0, 901, '2026-06-09', '10:00', 2026, 24, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Administratie geordend.', 0, 0, 1, 3.5, 3.5),
  (911, 1, 2, 0, 901, '2026-07-07', '10:00', 2026, 28, 0.5, 2.5, 0.5, 0, 'Telefoon',
   'Vakantieplanning besproken.', 0, 0, 1, 3.5, 3.5),
  (912, 1, 2, 0, 901, '2026-08-18', '10:00', 2026, 34, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Post doorgenomen.', 0, 0, 1, 3.5, 3.5),
  (913, 1, 2, 0, 901, '2026-09-15', '10:00', 2026, 38, 0.5, 2.5, 0.5, 0, 'Buurtsoos',
   'Samen naar de buurtsoos.', 0, 0, 1, 3.5, 3.5),
  (914, 1, 2, 0, 901, '2026-10-13', '10:00', 2026, 42, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Weekritme geëvalueerd.', 0, 0, 2, 0, 0),
  (915, 1, 2, 0, 901, '2026-11-10', '10:00', 2026, 46, 0.5, 2.5, 0.5, 0, 'Huisbezoek',
   'Kasboek en post doorgenomen.', 0, 0, 0, 0, 0);
-- The demo login's hours calendar (employee 1): registrations of several kinds in the current
-- week, dated from its Monday so the calendar shows them whenever the demo runs.
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Onderwerp, Beschrijving) VALUES
  (951, 3, 1, 7, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY, '09:00', 1.5, 'Budgetgesprek',
   'Afbetalingsregeling met de schuldeisers doorgenomen.'),
  (952, 0, 1, 4, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 1 DAY, '13:00', 3, 'Werkervaring',
   'Begeleiding van de groep op de werkplek.');
INSERT IGNORE INTO wgtraject (Ident, Wg_Id, TrajectType, Datum, Oms, Opdracht, Project) VALUES
  (951, 2, 0, CURDATE() - INTERVAL 30 DAY, 'Leerwerkplekken groenonderhoud', 0, 0);
INSERT IGNORE INTO actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Omschrijving, Uren) VALUES
  (951, 0, 1, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 2 DAY, '10:00', 'Kennismaking', 1),
  (952, 1, 951, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 2 DAY, '14:00', 'Offerte besproken', 1.25),
  (953, 4, 901, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 3 DAY, '11:00', 'Contractoverleg', 2);
INSERT IGNORE INTO enum_intwerkcat (Ident, Cat, Jaar, Deleted) VALUES
  (951, 'Teamoverleg', YEAR(CURDATE()), 0), (952, 'Scholing', YEAR(CURDATE()), 0);
INSERT IGNORE INTO medew_intwerk (Ident, Medew_Id, IntwerkCat_Id, Uren) VALUES (951, 1, 951, 40), (952, 1, 952, 24);
INSERT IGNORE INTO intwerk_logboek (Ident, Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren, Beschrijving) VALUES
  (951, 1, 951, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 3 DAY, '08:30', 1, 'Weekstart');
INSERT IGNORE INTO verlof_logboek (Ident, Medew_Id, VerlofCat_Id, Datum, Tijd, Uren, Beschrijving) VALUES
  (951, 1, 1, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 4 DAY, '13:00', 4, 'Middag vrij'),
  (952, 1, 6, CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY + INTERVAL 1 DAY, '17:00', -1, 'Overuren opgenomen');

-- The week-range hours report and the invoice overview of Samira El Amrani's debt-counselling
-- trajectory (client 3, general trajectory 1): registrations over three weeks and two invoices.
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Jaar, Week, Uren, Onderwerp,
  Beschrijving) VALUES
  (961, 3, 1, 7, 1, '2026-11-16', '09:00', 2026, 47, 1.5, 'Intake schulden', 'Alle brieven van schuldeisers verzameld.'),
  (962, 3, 1, 7, 1, '2026-11-19', '09:00', 2026, 47, 1, 'Intake schulden', 'Schuldenoverzicht opgesteld.'),
  (963, 3, 1, 7, 1, '2026-11-24', '10:00', 2026, 48, 2, 'Budgetplan', 'Maandbudget samen doorgerekend.'),
  (964, 3, 1, 7, 1, '2026-12-01', '10:00', 2026, 49, 1.25, 'Schuldeisers', 'Betalingsvoorstel aan drie schuldeisers verstuurd.');
INSERT IGNORE INTO factuur (Ident, Regio_Id, FactNum, Client_Id, Opdr_Id, Product, Traject_Id, FactDate, DateVan, DateTot,
  Naam) VALUES
  (961, 1, 'ALG-2026-0101', 3, 902, 7, 1, '2026-11-02', '2026-10-01', '2026-10-31', 'Gemeente Assen'),
  (962, 1, 'ALG-2026-0117', 3, 902, 7, 1, '2026-12-01', '2026-11-01', '2026-11-30', 'Gemeente Assen');
INSERT IGNORE INTO factreg (Ident, Fact_Id, vlgNr, Aantal, Prijs, Omschrijving) VALUES
  (961, 961, 1, 6, 68.5, 'Schuldhulpverlening oktober'), (962, 962, 1, 5.75, 68.5, 'Schuldhulpverlening november');

-- The client logbook: UWV re-integration hours of the demo client Ilse Kok (client 5) on her
-- trajectory, and contract hours of Lotte Bakker (client 21) on her current indication, so both
-- dossiers' hours tabs show their week table, gauges and timeline.
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Jaar, Week, Onderwerp,
  Beschrijving) VALUES
  (981, 5, 1, 3, 1, '2026-11-03', '10:00', 2, 2026, 45, 'Intakegesprek',
   'Kennismaking; cv en wensen doorgenomen.'),
  (982, 5, 1, 3, 1, '2026-11-10', '10:00', 1.5, 2026, 46, 'Sollicitatietraining',
   'Brief voor de vacature bij de bibliotheek opgesteld.'),
  (983, 5, 1, 3, 1, '2026-11-24', '14:00', 2.5, 2026, 48, 'Werkgeversbezoek',
   'Samen op gesprek bij de werkgever; proefplaatsing besproken.'),
  (984, 5, 1, 3, 1, '2026-12-08', '10:00', 1, 2026, 50, 'Telefoon',
   'Voortgang van de proefplaatsing besproken.'),
  (985, 5, 1, 3, 1, '2026-12-15', '10:00', 2, 2026, 51, 'Evaluatie',
   'Eerste maand van de proefplaatsing geëvalueerd.'),
  (991, 21, 1, 1, 922, '2026-11-17', '09:00', 3, 2026, 47, 'Huisbezoek',
   'Weekplanning gemaakt en de administratie bijgewerkt.'),
  (992, 21, 1, 1, 922, '2026-11-26', '09:00', 2.5, 2026, 48, 'Begeleiding groep',
   'Groepsactiviteit in de wijk.'),
  (993, 21, 1, 1, 922, '2026-12-03', '09:00', 4, 2026, 49, 'Huisbezoek',
   'Post doorgenomen; afspraak met de huisarts gemaakt.'),
  (994, 21, 1, 1, 922, '2026-12-10', '09:00', 3.5, 2026, 50, 'Begeleiding groep',
   'Kookgroep; Lotte leidde het boodschappen doen.');
-- The ISO week-year and week of each registration, as the program stores them.
UPDATE logboek SET Jaar = YEARWEEK(Datum, 3) DIV 100, Week = YEARWEEK(Datum, 3) MOD 100
  WHERE Ident IN (951, 952, 961, 962, 963, 964, 981, 982, 983, 984, 985, 991, 992, 993, 994) AND Jaar = 0;
