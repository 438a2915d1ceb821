-- Demo data of the client relations (scripts/demo; the tests load it too): the personal
-- (Prof 0) and professional relation types.
INSERT IGNORE INTO client_rel_type (Ident, Nr, Oms, Prof, Deleted) VALUES
  (1, '1', 'Ouder', 0, 0), (2, '2', 'Partner', 0, 0), (3, '3', 'Kind', 0, 0), (4, '4', 'Buurman/buurvrouw', 0, 0),
  (5, '1', 'Huisarts', 1, 0), (6, '2', 'Wijkverpleegkundige', 1, 0), (7, '3', 'Bewindvoerder', 1, 0);

-- Demo clients in both regions: OZL, OMD, a general trajectory and a project participant, one
-- archived client; the demo login (employee 1) has them among its recent clients.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pZin, pOMD, pAlg, pPPT, AchterNaam, AchterNaamTV,
                             Voorletters, Voornamen, Roepnaam, Geslacht, Burgelijkestaat, Straatnaam, HuisNr,
                             PostCode, Woonplaats, Tel, BSN, BSNCheck, BSNCheckDate, GebDatum, eMail, Mailing,
                             SoortInkomen, InfoOms, InfoDate) VALUES
  (1, 1, 1, '2025-03-04', 1, 0, 0, 0, 'Visser', '', 'M.J.', 'Maria Johanna', 'Marieke', 'V', 'Gehuwd',
   'Kerkstraat', '12', '9711 AB', 'Groningen', '050-1234567', '367418253', 1, '2025-03-04', '1961-08-17',
   'marieke.visser@example.nl', 1, 'AOW/Pensioen', 'Woont zelfstandig met partner.', '2025-03-04'),
  (2, 1, 1, '2025-06-20', 0, 1, 0, 0, 'Berg', 'van den', 'T.', 'Thomas', 'Tom', 'M', 'Alleenstaand',
   'Dorpsweg', '3a', '9401 CD', 'Assen', '06-12345678', '209494177', 0, '2000-01-01', '1994-02-05',
   '', 0, 'Participatiewet', '', '2000-01-01'),
  (3, 2, 1, '2025-09-01', 0, 0, 1, 1, 'El Amrani', '', 'S.', 'Samira', 'Samira', 'V', 'Ongehuwd',
   'Markt', '7', '5611 EE', 'Eindhoven', '040-7654321', '762984594', 1, '2025-09-01', '2001-11-30',
   'samira.elamrani@example.nl', 0, 'WAJONG', '', '2000-01-01'),
  (4, 2, 0, '2000-01-01', 0, 0, 0, 0, 'Jong', 'de', 'P.', 'Pieter', 'Piet', 'M', 'Weduwe/weduwnaar',
   'Stationsplein', '1', '5211 AP', '''s-Hertogenbosch', '', '278086998', 0, '2000-01-01', '1948-04-01',
   '', 0, 'AOW/Pensioen', '', '2000-01-01');
INSERT IGNORE INTO zin (Ident, Client_Id, Status, Verantw1_Id) VALUES (1, 1, 3, 1);
INSERT IGNORE INTO omd (Ident, Client_Id, Status, Verantw1_Id) VALUES (1, 2, 0, 1);
INSERT IGNORE INTO alg (Ident, Client_Id, Status, Verantw1_Id) VALUES (1, 3, 3, 3);
INSERT IGNORE INTO lastclient (Ident, Medw_Id, Client_Id, Product, Datum) VALUES
  (1, 1, 1, 0, '2025-10-03 09:00:00'), (2, 1, 2, 6, '2025-10-02 09:00:00'), (3, 1, 3, 7, '2025-10-01 09:00:00');
-- A registration of the OMD client, filled once (a registration the user changed or cleared stays).
UPDATE omd SET amDatum = '2025-09-15', amInstantie = 'Wijkteam Eindhoven-Zuid', amContactPers = 'Anouk Verbeek',
  amFunctie = 'Wijkcoach', amTel = '040-1112233', amEmail = 'a.verbeek@example.nl',
  amNote = 'Cliënt heeft ondersteuning nodig bij het op orde brengen van de administratie.',
  GeenMeldingProces = 0, QirDate = '2025-09-10', AanmeldCP = 'Mark de Wit', WijzeMelding = 'Tel',
  WMODate = '2025-09-24', WMOTijd = '10:30:00', WMOPlaats = 'Stadskantoor', WMOConsulent = 'Mark de Wit',
  EndDateOnderz = '2025-10-22', BeginDateInd = '2025-11-05'
  WHERE Ident = 1 AND Client_Id = 2 AND amDatum = '2000-01-01' AND amInstantie = '';
-- The registration of the OZL client Marieke Visser, filled once in the same way.
UPDATE zin SET amDatum = '2025-02-10', amInstantie = 'Wijkteam Groningen-Centrum', amContactPers = 'Sanne Mulder',
  amFunctie = 'Wijkcoach', amTel = '050-3344556', amEmail = 's.mulder@example.nl',
  amNote = 'Mevrouw wil zelfstandig blijven wonen; hulp bij de weekstructuur en de administratie gevraagd.',
  GeenMeldingProces = 0, QirDate = '2025-02-05', AanmeldCP = 'Jeroen Smit', WijzeMelding = 'Tel',
  WMODate = '2025-02-18', WMOTijd = '14:00:00', WMOPlaats = 'Bij cliënt thuis', WMOConsulent = 'Jeroen Smit',
  EndDateOnderz = '2025-03-18', BeginDateInd = '2025-03-01'
  WHERE Ident = 1 AND Client_Id = 1 AND amDatum = '2000-01-01' AND amInstantie = '';
