-- Demo data of the support plans (scripts/demo; the tests load it too): the situation-sketch
-- themes of the WMO/JW dossier.
INSERT IGNORE INTO leefgebieden (Ident, Nr, Oms, Deleted) VALUES
  (1, '1', 'Financiën', 0), (2, '2', 'Wonen', 0), (3, '3', 'Gezondheid', 0), (4, '4', 'Sociaal netwerk', 0),
  (5, '5', 'Dagbesteding en werk', 0);
