-- Demo data of the client relations (scripts/demo; the tests load it too): the personal
-- (Prof 0) and professional relation types.
INSERT IGNORE INTO client_rel_type (Ident, Nr, Oms, Prof, Deleted) VALUES
  (1, '1', 'Ouder', 0, 0), (2, '2', 'Partner', 0, 0), (3, '3', 'Kind', 0, 0), (4, '4', 'Buurman/buurvrouw', 0, 0),
  (5, '1', 'Huisarts', 1, 0), (6, '2', 'Wijkverpleegkundige', 1, 0), (7, '3', 'Bewindvoerder', 1, 0);
