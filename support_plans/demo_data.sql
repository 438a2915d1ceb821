-- Demo data of the support plans (scripts/demo; the tests load it too): the situation-sketch
-- themes of the WMO/JW dossier.
INSERT IGNORE INTO leefgebieden (Ident, Nr, Oms, Deleted) VALUES
  (1, '1', 'Financiën', 0), (2, '2', 'Wonen', 0), (3, '3', 'Gezondheid', 0), (4, '4', 'Sociaal netwerk', 0),
  (5, '5', 'Dagbesteding en werk', 0);
-- The life areas of a client's plan; area 12 holds the default goal "Overige".
INSERT IGNORE INTO enum_leefgebieden (Ident, Nr, Naam) VALUES
  (1, 1, 'Financiën'), (2, 2, 'Dagbesteding'), (3, 3, 'Huisvesting'), (4, 4, 'Huiselijke relaties'),
  (5, 5, 'Geestelijke gezondheid'), (6, 6, 'Lichamelijke gezondheid'), (7, 7, 'Middelengebruik'),
  (8, 8, 'Basale ADL'), (9, 9, 'Instrumentele ADL'), (10, 10, 'Sociaal netwerk'),
  (11, 11, 'Maatschappelijke participatie'), (12, 12, 'Overige');
