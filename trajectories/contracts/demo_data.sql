-- Sample contracts: two running (one with work agreements), one in the archive.
INSERT IGNORE INTO contracten (Ident, Opdrachtgever, Contract, Startdatum, Einddatum) VALUES
  (1, 'Gemeente Zeewolde', 'Raamovereenkomst Wmo begeleiding', DATE_SUB(CURDATE(), INTERVAL 5 MONTH),
   DATE_ADD(CURDATE(), INTERVAL 7 MONTH)),
  (2, 'UWV Werkbedrijf Lelystad', 'Inkoop jobcoaching', DATE_SUB(CURDATE(), INTERVAL 1 MONTH),
   DATE_ADD(CURDATE(), INTERVAL 11 MONTH)),
  (3, 'Zorgkantoor Flevoland', 'Pilot dagbesteding', DATE_SUB(CURDATE(), INTERVAL 14 MONTH),
   DATE_SUB(CURDATE(), INTERVAL 2 MONTH));
INSERT IGNORE INTO contracten_werkafspraken (Ident, Contract_Id, Datum, Omschrijving, Gereed) VALUES
  (1, 1, DATE_ADD(CURDATE(), INTERVAL 10 DAY), 'Kwartaalrapportage aanleveren', 0),
  (2, 1, DATE_SUB(CURDATE(), INTERVAL 20 DAY), 'Tarieven 2027 indienen', 1),
  (3, 1, DATE_ADD(CURDATE(), INTERVAL 40 DAY), 'Evaluatiegesprek plannen', 0);
-- The dated hourly tariffs of the care contracts (product 1): the older one and the current one.
INSERT IGNORE INTO product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, MaandDeclDag) VALUES
  (101, 0, 1, '2025-01-01', 58.7500, 1, 0, 0),
  (102, 0, 1, '2026-01-01', 61.2500, 1, 0, 0);
