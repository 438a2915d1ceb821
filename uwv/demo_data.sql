-- Demo data of the UWV re-integration catalogues (scripts/demo; the tests load it too): the
-- standard main activities and activities of the kinds "Naar werk" (0) and "Werkbehoud" (6).
INSERT IGNORE INTO uwv_resultaat (Ident, Traject, Nr, Oms, Deleted) VALUES
  (1, 0, 1, 'Arbeidsmarktoriëntatie', 0), (2, 0, 2, 'Sollicitatietraining', 0), (3, 0, 3, 'Bemiddeling naar werk', 0),
  (4, 6, 1, 'Begeleiding op de werkplek', 0), (5, 6, 2, 'Afspraken met de werkgever', 0);
INSERT IGNORE INTO uwv_activiteit (Ident, Traject, Nr, Oms, Deleted) VALUES
  (1, 0, 1, 'Cv opstellen', 0), (2, 0, 2, 'Vacatures zoeken', 0), (3, 0, 3, 'Sollicitatiegesprek oefenen', 0),
  (4, 6, 1, 'Gesprek met de werkgever', 0), (5, 6, 2, 'Werkplekbezoek', 0), (6, 6, 3, 'Evaluatie', 0);

-- A UWV re-integration client of the demo login's region with one trajectory "Naar werk",
-- decided from the first of last month for half a year; its workflow is at the decision, with
-- the start invoice's amount and codes filled in.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pUWV, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, BSN, GebDatum) VALUES
  (5, 1, 1, '2025-10-01', 1, 'Kok', '', 'I.', 'Ilse', 'Ilse', 'V', 'Herestraat', '40', '9711 LM', 'Groningen',
   '645290415', '1980-05-04');
-- A demo made while she shared the contract client's number gets a number of her own.
UPDATE clienten SET BSN = '645290415' WHERE Ident = 5 AND BSN = '111222333';
INSERT IGNORE INTO uwv (Ident, Client_Id, Status, Verantw1_Id) VALUES (1, 5, 1, 1);
INSERT IGNORE INTO uwvtraject (Ident, Client_Id, Traject, TrajectKeer, Status, IntakeDate, Beschikking, BeschikkingStart,
                               BeschikkingEind, UWVProdCode, EindProdCode, GeenSProdCode, InTake, KennisMaking,
                               Verwachte_load, Werkplan, WerkPlanDate, BegeleidingsUren, IndicatieTijd, Opdracht,
                               OpdrachtDate, OrderNr, Reintegratie, ReintegratieDate, BeschikkingDate, OrgBeschEind,
                               EindrapportDateMax, StartFactBedrag, SuccesFactBedrag, GeenSuccesFactBedrag,
                               BijstelProdCode, TochSuccesProdCode) VALUES
  (1, 5, 0, 1, 1, '2026-10-15', 1, '2026-11-01', '2027-04-30', '700', '701', '702', 1, '2026-10-20', 4, 1, '2026-10-22',
   60, 6, 1, '2026-10-27', 'UWV-2026-0815', 1, '2026-10-29', '2026-10-31', '2027-04-30', '2027-05-20', 1210, 2420, 605,
   '660', '489');
INSERT IGNORE INTO lastclient (Ident, Medw_Id, Client_Id, Product, Datum) VALUES (4, 1, 5, 3, '2025-09-30 09:00:00');

-- The demo trajectory's plan and end report answers (left alone once the demo user changed them).
UPDATE uwvtraject SET
  IndicatieTijd = 6, BegeleidingsUren = 40, OrderNr = 'UWV-2026-0412',
  R_Activiteiten = 'Cv opstellen\rVacatures zoeken\rSollicitatiegesprek oefenen\r',
  R_Res1 = 'Arbeidsmarktoriëntatie', R_ResUren1 = 12, R_Res2 = 'Sollicitatietraining', R_ResUren2 = 16,
  R_Res3 = 'Bemiddeling naar werk', R_ResUren3 = 12,
  R_BeginAct = 'Binnen 5 dagen na akkoord op dit plan.',
  R_Afspraak = 'Wekelijks een gesprek op maandag; mevrouw Kok solliciteert minstens twee keer per week.',
  R_Afwijking = 'Hier wordt niet van afgeweken.', R_MaxDuur = '6 maanden.',
  R_VerwachtKlant = 'Mevrouw verwacht binnen een half jaar werk in de zorg te vinden, met steun bij het solliciteren.',
  R_Visie = 'Mevrouw is gemotiveerd en heeft relevante ervaring als helpende; de kans op plaatsing is goed.',
  R_VerwachtRes = 'Een plaatsing van minstens 24 uur per week.', R_SpecTarief = 0,
  E_EindSituatie = 0, E_Plaatsing = 0,
  E_Res1 = 'Arbeidsmarktoriëntatie', E_ResUren1 = 10, E_Res2 = 'Sollicitatietraining', E_ResUren2 = 18,
  E_PLGegevens = 'Werkhervatting per 1 april bij Zorggroep Noord, jaarcontract van 28 uur per week.',
  E_klOordeel = 'Mevrouw vond de begeleiding prettig en praktisch.', E_klAkkoord = 0
WHERE Ident = 1 AND R_Visie IS NULL;

-- The UWV office that commissions the demo trajectory, also the settings' UWV commissioner of
-- the invoices; the plan's send deadline and the client's last child check.
INSERT IGNORE INTO opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, eMail, Tel, GemCode, DebNr, Active)
  VALUES (903, 'UWV Groningen', 'Afdeling Re-integratie', 'Kempkensberg 12', '9722 TB', 'Groningen',
          're-integratie@uwv.example', '088 898 92 94', '', 1020, 1);
UPDATE syspar SET UWVOpdr_Id = 903 WHERE COALESCE(UWVOpdr_Id, 0) = 0;
UPDATE uwvtraject SET Opdr_Id = 903 WHERE Ident = 1 AND Opdr_Id = 0;
UPDATE uwvtraject SET ReintegratieGereedDate = '2026-11-24' WHERE Ident = 1 AND ReintegratieGereedDate = '2000-01-01';
UPDATE clienten SET k_Datum = '2026-09-14' WHERE Ident = 5 AND k_Datum = '2000-01-01';

-- A UWV jobcoaching client of the demo login's region with one decided trial placement; the
-- jobcoach portal brought in four registrations of November, for the first-period invoice of
-- twelve hours, and the portal import wrote three runs.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pUWVJob, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Straatnaam, HuisNr, PostCode, Woonplaats, BSN, GebDatum) VALUES
  (7, 1, 1, '2026-09-01', 1, 'Smit', '', 'M.', 'Mila', 'Mila', 'V', 'Oosterstraat', '8', '9711 NR', 'Groningen',
   '123456782', '1994-06-07');
INSERT IGNORE INTO uwvjob (Ident, Client_Id, Status, Verantw1_Id) VALUES (1, 7, 3, 1);
INSERT IGNORE INTO uwvjobtraject (Ident, Client_Id, Traject, Status, Opdr_Id, Omschrijving, Intake, IntakeDate, InAanvraag,
                                  InAanvraagDate, Aanvraagnummer, DocAanvraag, BudgetUren, Toekenning, ToekenningStart,
                                  ToekenningEind, Beschikking, BeschikkingStart, BeschikkingEind, OrderNr, DeclaratieNr,
                                  UWVProdCode, EindProdCode, Factuur1Uren, Factuur1Per, Fact1VanDate, Fact1TotDate,
                                  Factuur2Per, Factuur3Per) VALUES
  (1, 7, 0, 3, 903, 'Jobcoaching proefplaatsing', 1, '2026-09-15', 1, '2026-09-20', 'JC-2026-0412', 1, 60, 1, '2026-10-01',
   '2027-03-31', 1, '2026-10-01', '2027-03-31', 'UWV-JC-0412', 'D-88120', 'JC01', 'JC02', 12,
   '01-10-2026 t/m 31-03-2027', '2026-11-01', '2026-11-30', '01-10-2026 t/m 31-03-2027', '01-10-2026 t/m 31-03-2027');
INSERT IGNORE INTO product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, MaandDeclDag) VALUES
  (11, 0, 5, '2026-01-01', 61.5000, 0, 0, 0);
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Type, Datum, Uren, Onderwerp) VALUES
  (501, 7, 1, 5, 1, 1, '2026-11-04', 3.5, 'Werkplekbezoek'), (502, 7, 1, 5, 1, 1, '2026-11-11', 4, 'Werkplekbezoek'),
  (503, 7, 1, 5, 1, 1, '2026-11-18', 3, 'Gesprek werkgever'), (504, 7, 1, 5, 1, 1, '2026-11-25', 2.5, 'Werkplekbezoek');
-- The ISO week-year and week of each registration, as the program stores them.
UPDATE logboek SET Jaar = YEARWEEK(Datum, 3) DIV 100, Week = YEARWEEK(Datum, 3) MOD 100
  WHERE Ident IN (501, 502, 503, 504) AND Jaar = 0;
INSERT IGNORE INTO uwvjob_importlog (Ident, `Date`, `Time`, LogStr, LogMess) VALUES
  (1, '2026-11-30', '06:00', 'Import jobcoach-portaal: 4 registraties', 'Cliënt Smit, M.: 4 registraties ingelezen (13:00 uur).'),
  (2, '2026-12-07', '06:00', 'Import jobcoach-portaal: geen nieuwe registraties', 'Geen nieuwe registraties gevonden.'),
  (3, '2026-12-14', '06:00', 'Import jobcoach-portaal: aanmelden mislukt', 'Het portaal weigerde de aanmelding; de volgende run probeert het opnieuw.');
INSERT IGNORE INTO lastclient (Ident, Medw_Id, Client_Id, Product, Datum) VALUES (5, 1, 7, 5, '2025-09-29 09:00:00');
UPDATE clienten SET k_Datum = '2026-09-14' WHERE Ident = 7 AND k_Datum = '2000-01-01';

-- The progress report of the demo UWV trajectory: a written report with its answers and two
-- report tasks, the first done.
UPDATE uwvtraject SET VR_RapportType = 0, VR_RapportDate = '2026-12-01',
  VR_Aanleiding = 'Halverwege het traject: de afgesproken tussentijdse rapportage.',
  VR_Activiteit = 'Sollicitatietraining en twee gesprekken met werkgevers in de zorg.',
  VR_HuidigeStand = 'Een proefplaatsing bij een verpleeghuis is in voorbereiding.',
  VR_Voortgang = 'Naar verwachting start de proefplaatsing in januari.',
  VR_KlantErvaring = 'De klant is gemotiveerd en waardeert de begeleiding.',
  VR_Verzuim = 'Geen verzuim.'
  WHERE Ident = 1 AND VR_Aanleiding IS NULL;
INSERT IGNORE INTO dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, Omschrijving, Cat, RelDatum, Active, Gereed,
  Datum, GereedDatum, Medw_Id) VALUES
  (920, 5, 3, 1, 1, 'Voortgangsrapportage UWV', 2, 0, 1, 1, '2026-10-01', '2026-10-02', 1),
  (921, 5, 3, 1, 2, 'Voortgangsrapportage UWV', 2, 0, 1, 0, '2027-01-04', '2027-01-04', 1);

-- The assessment of the demo jobcoaching trajectory, both questionnaires signed, and a statistics
-- report over the last year.
INSERT IGNORE INTO uwvjob_beoordeling (Ident, Ind_Id, Client_Id, BeginDate, EndDate, WgNaam, wnHandtekeningDate,
  wgHandtekeningDate, wnJcBegeleiding, wnJcBereikbaarheid, wnNaarhetzin, wnGesprek, wnJcCijfer, wnJcCijferToelichting,
  wgWnZiek, wgWnFunct, wgJcWnContact, wgJcWgContact, wgJcBereikbaar, wgJcBezoek, wgJcBejegening, wgJcWnPersOntw,
  wgJcWnVaardigheden, wgJcWerkomgeving, wgJcLoopbaan, wgJcCijfer, wgJcToelichting, wgOnderst, wgGesprek) VALUES
  (1, 1, 7, '2026-10-01', '2026-11-30', 'Bakkerij De Korenschoof', '2026-11-27', '2026-11-28', 2, 2, 2, 0, 8.5,
   'De jobcoach is altijd bereikbaar.', 0, 2, 3, 2, 3, 2, 3, 2, 2, 3, 1, 8, 'Prettige samenwerking.', 1, 0);
INSERT IGNORE INTO uwvjob_beoordeling_rep (Ident, Datum, VanDatum, TotDatum, Oms, WN_Aantal, WG_Aantal, WN_Begeleiding_Ja,
  WN_Bereikbaar_Ja, WN_Zin_Ja, WN_Gesprek_Nee, WG_Ziek_Nee, WG_Functioneren_Ja, WGMening_ContactWN_Goed,
  WGMening_Contact_Vol, WGMening_Bereikbaar_Goed, WGMening_Bezoek_Vol, WGMening_Bejegening_Goed,
  WGAandacht_Ontwikkeling_Vol, WGAandacht_Vaardigheid_Vol, WGAandacht_Omgeving_Goed, WGAandacht_Loopbaan_Matig,
  WG_Ondersteuning_JaMinder, WG_Gesprek_Nee, WN_9, wg_9, wnGemCijfer, wgGemCijfer, WN_Toelichting, wg_Toelichting, WNers,
  WNCijfers, WGers, WGCijfers, Conclusie, Acties) VALUES
  (1, '2026-12-14 09:30:00', '2025-12-01', '2026-11-30', 'UWV Job-coaching rapport van 01-12-2025 t/m 30-11-2026', 1, 1,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8.5, 8,
   CONCAT(CHAR(13), CHAR(13), 'De jobcoach is altijd bereikbaar.'), CONCAT(CHAR(13), CHAR(13), 'Prettige samenwerking.'),
   CONCAT('Smit, M.    (JC-2026-0412:   01-10-2026   t/m   31-03-2027)', CHAR(13)), CONCAT('8,5', CHAR(13)),
   CONCAT('Bakkerij De Korenschoof', CHAR(13)), CONCAT('8,0', CHAR(13)),
   'Werknemer en werkgever zijn tevreden over de begeleiding.', 'De begeleiding in het komend halfjaar minder intensief voortzetten.');
