-- Demo: car insurance records (Omschrijving: the insurance, Verzekering: the car).

INSERT IGNORE INTO medew_auto (Ident, Medew_Id, Datum, EndDatum, Kenteken, Omschrijving, Verzekering) VALUES
  (901, 2, CURDATE() - INTERVAL 400 DAY, CURDATE() - INTERVAL 400 DAY, 'GH-123-K',
   'Centraal Beheer, all-risk, polis 55.210.883', 'Volkswagen Polo 1.0 TSI, grijs'),
  (902, 2, CURDATE() - INTERVAL 35 DAY, CURDATE() - INTERVAL 35 DAY, 'GH-123-K',
   'Centraal Beheer, WA plus, polis 55.210.883, zakelijk gebruik meeverzekerd', 'Volkswagen Polo 1.0 TSI, grijs'),
  (903, 3, CURDATE() - INTERVAL 90 DAY, CURDATE() - INTERVAL 90 DAY, 'ZT-908-B',
   'Interpolis, WA, polis 7781-22', 'Toyota Yaris Hybrid, wit');

-- Demo: employee claims switched on at 0,19 euro per kilometre; open, approved and rejected
-- expense and mileage claims of the demo user and two colleagues.
UPDATE syspar SET MedwDeclaraties = 1, KMVergoeding = 0.19 WHERE COALESCE(MedwDeclaraties, 0) = 0;

INSERT IGNORE INTO medw_onkosten (Ident, Medw_Id, Datum, Omschrijving, Bedrag, Opmerking, Akkoord, Akkoord_Id, Akkoord_Datum) VALUES
  (901, 1, CURDATE() - INTERVAL 3 DAY, 'Parkeren ziekenhuis Utrecht', 7.33, NULL, 0, 0, '2000-01-01'),
  (902, 2, CURDATE() - INTERVAL 12 DAY, 'Treinkaartje Amersfoort v.v.', 33.33, NULL, 0, 0, '2000-01-01'),
  (903, 2, CURDATE() - INTERVAL 40 DAY, 'Lunch teamoverleg', 18.50, 'Bon klopt', 1, 1, CURDATE() - INTERVAL 35 DAY),
  (904, 3, CURDATE() - INTERVAL 20 DAY, 'Vakliteratuur', 42.00, 'Niet vooraf afgestemd', 2, 1, CURDATE() - INTERVAL 18 DAY);

INSERT IGNORE INTO medw_km (Ident, Medw_Id, Datum, Van, Naar, KM, Opmerking, Akkoord, Akkoord_Id, Akkoord_Datum) VALUES
  (901, 1, CURDATE() - INTERVAL 2 DAY, 'Utrecht', 'Zeist', 33.3, NULL, 0, 0, '2000-01-01'),
  (902, 2, CURDATE() - INTERVAL 9 DAY, 'Amersfoort', 'Soest', 100.0, NULL, 0, 0, '2000-01-01'),
  (903, 3, CURDATE() - INTERVAL 30 DAY, 'Zeist', 'Bunnik', 12.5, 'Akkoord', 1, 1, CURDATE() - INTERVAL 28 DAY);
