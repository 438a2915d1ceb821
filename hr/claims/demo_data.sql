-- Demo: car insurance records (Omschrijving: the insurance, Verzekering: the car).

INSERT IGNORE INTO medew_auto (Ident, Medew_Id, Datum, EndDatum, Kenteken, Omschrijving, Verzekering) VALUES
  (901, 2, CURDATE() - INTERVAL 400 DAY, CURDATE() - INTERVAL 400 DAY, 'GH-123-K',
   'Centraal Beheer, all-risk, polis 55.210.883', 'Volkswagen Polo 1.0 TSI, grijs'),
  (902, 2, CURDATE() - INTERVAL 35 DAY, CURDATE() - INTERVAL 35 DAY, 'GH-123-K',
   'Centraal Beheer, WA plus, polis 55.210.883, zakelijk gebruik meeverzekerd', 'Volkswagen Polo 1.0 TSI, grijs'),
  (903, 3, CURDATE() - INTERVAL 90 DAY, CURDATE() - INTERVAL 90 DAY, 'ZT-908-B',
   'Interpolis, WA, polis 7781-22', 'Toyota Yaris Hybrid, wit');
