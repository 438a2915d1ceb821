-- Demo data of the start page (scripts/demo; the tests load it too): bulletin-board messages
-- that are current on the day the demo runs.
INSERT INTO prikbord (Ident, Datum, EindDatum, Onderwerp, Tekst, Medw_Id) VALUES
  (1, CURDATE() - INTERVAL 1 DAY, CURDATE() + INTERVAL 30 DAY, 'Welkom in de demo',
   'Dit is de demo-omgeving van orvat. Alle gegevens zijn verzonnen; probeer gerust alles uit.', 1),
  (2, CURDATE(), CURDATE() + INTERVAL 14 DAY, 'Teamoverleg Noord verplaatst',
   'Het teamoverleg van Team Noord is deze week op donderdag om 10.00 uur.', 2),
  (3, CURDATE() - INTERVAL 3 DAY, CURDATE() + INTERVAL 7 DAY, 'Nieuwe versie geïnstalleerd',
   'Bekijk de versie-informatie onderaan het scherm voor wat er nieuw is.', 1)
ON DUPLICATE KEY UPDATE Datum = VALUES(Datum), EindDatum = VALUES(EindDatum);
