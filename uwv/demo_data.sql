-- Demo data of the UWV re-integration catalogues (scripts/demo; the tests load it too): the
-- standard main activities and activities of the kinds "Naar werk" (0) and "Werkbehoud" (6).
INSERT IGNORE INTO uwv_resultaat (Ident, Traject, Nr, Oms, Deleted) VALUES
  (1, 0, 1, 'Arbeidsmarktoriëntatie', 0), (2, 0, 2, 'Sollicitatietraining', 0), (3, 0, 3, 'Bemiddeling naar werk', 0),
  (4, 6, 1, 'Begeleiding op de werkplek', 0), (5, 6, 2, 'Afspraken met de werkgever', 0);
INSERT IGNORE INTO uwv_activiteit (Ident, Traject, Nr, Oms, Deleted) VALUES
  (1, 0, 1, 'Cv opstellen', 0), (2, 0, 2, 'Vacatures zoeken', 0), (3, 0, 3, 'Sollicitatiegesprek oefenen', 0),
  (4, 6, 1, 'Gesprek met de werkgever', 0), (5, 6, 2, 'Werkplekbezoek', 0), (6, 6, 3, 'Evaluatie', 0);
