-- Demo data of the employer and commissioner relations (scripts/demo; the tests load it too): a
-- fourth employer with its contacts, a commissioner, the action logs of both with hours and a
-- sales trajectory of each with a log line and an open action.
INSERT IGNORE INTO werkgevers (Ident, Naam, Adres, PostCode, Woonplaats, Website, Beschrijving, GemContact, Manager,
  Functie, Tel, eMail, ContactPers1, Functie1, cp1Tel, cp1Email, Medw_Id, Active) VALUES
  (4, 'Zorgboerderij De Hoeve', 'Hoeveweg 21', '9451 TA', 'Rolde', 'www.dehoeve.example', 'Zorgboerderij',
   'Team Werk en Inkomen', 'Marieke Smit', 'Bedrijfsleider', '0592-241188', 'info@dehoeve.example', 'Henk Smit',
   'Werkbegeleider', '06-12345678', 'henk@dehoeve.example', 2, 1);
INSERT IGNORE INTO opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, eMail, Tel, GemCode, DebNr,
  eMailFact, Active) VALUES
  (940, 'Gemeente Zwolle', 'Team Participatie', 'Grote Kerkplein 15', '8011 PK', 'Zwolle', 'participatie@zwolle.example',
   '14 038', '0193', 940, 'facturen@zwolle.example', 1);

-- Sales trajectories: work placements at the bakery, and day activities bought by Zwolle.
INSERT IGNORE INTO wgtraject (Ident, Wg_Id, TrajectType, Datum, Oms, Opdracht, Project) VALUES
  (1, 1, 0, '2025-09-01', 'Leerwerkplekken bakkerij 2026', 1, 0),
  (2, 940, 1, '2025-10-27', 'Inkoop dagbesteding 2026', 0, 0);

-- Action-log lines: hours in decimal hours (0.5 is 0:30).
INSERT IGNORE INTO actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Omschrijving, Beschrijving, Uren) VALUES
  (1, 0, 1, 2, '2025-08-29', '10:00', 'Kennismaking met de bedrijfsleider',
   'Rondleiding door de bakkerij; mogelijkheden voor twee leerwerkplekken besproken.', 1.5),
  (2, 0, 4, 3, '2025-11-03', '14:30', 'Telefonisch contact', 'Interesse in een werkervaringsplaats.', 0.25),
  (3, 1, 1, 2, '2025-09-15', '09:00', 'Offerte besproken', 'Voorstel voor begeleiding op de werkvloer.', 2),
  (4, 4, 940, 4, '2025-10-01', '11:00', 'Overleg contractmanager', 'Jaargesprek over de Wmo-inkoop.', 1),
  (5, 5, 2, 4, '2025-10-31', '13:15', 'Inschrijving aanbesteding', 'Stukken voor de aanbesteding ingediend.', 3.5),
  -- The confidential log of employee 2 (the employee list's tab "Logboek").
  (6, 2, 2, 1, '2026-03-31', '16:00', 'Gesprek over werkdruk',
   'Werkdruk besproken; afgesproken de caseload tot de zomer op twaalf cliënten te houden.', 0);

-- Actions with their due dates.
INSERT IGNORE INTO acties (Ident, ActieType, Source_Id, Medw_Id, Datum, Omschrijving, Beschrijving, Gereed, MeldDagen)
VALUES
  (1, 0, 1, 2, '2026-01-15', 'Evaluatie leerwerkplekken plannen', '', 0, 7),
  (2, 2, 1, 2, '2025-12-31', 'Getekende offerte ontvangen', '', 0, 3),
  (3, 4, 940, 4, '2025-11-28', 'Jaarrapportage aanleveren', '', 1, 14);
