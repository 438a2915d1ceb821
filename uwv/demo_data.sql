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
   '111222333', '1980-05-04');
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
