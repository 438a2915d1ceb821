-- Demo data: notes of the demo login on the notes tab, of several groups and states.
INSERT IGNORE INTO notes (Ident, Groep, Type, Cat, OwnerId, ClientId, SourceId, Datum, Beschrijving, State, Deleted) VALUES
  (9101, 0, 0, 1, 1, 1, 0, CURDATE(), 'De indicatie van Marieke Visser loopt over 30 dagen af.', 0, 0),
  (9102, 0, 1, 1, 1, 1, 0, CURDATE() - INTERVAL 2 DAY, 'Het ondersteuningsplan van Marieke Visser is ondertekend.', 2, 0),
  (9103, 6, 0, 2, 1, 2, 0, CURDATE() - INTERVAL 1 DAY, 'Evaluatie van het OMD-plan van Tom van den Berg plannen.', 1, 0),
  (9104, 3, 0, 3, 1, 5, 0, CURDATE() - INTERVAL 3 DAY, 'De voortgangsrapportage van Ilse Kok moet deze week naar het UWV.', 0, 0),
  (9105, 10, 1, 4, 1, 0, 0, CURDATE(), 'Verjaardag: Piet Bakker is vandaag jarig.', 0, 0),
  (9106, 17, 0, 5, 1, 0, 0, CURDATE() - INTERVAL 5 DAY, 'Het verlof van week 53 is goedgekeurd.', 2, 0);

-- Categories of the daily run's client checks, for the demo login's role: the demo's change
-- request of Marieke Visser waits for approval, and the OMD intake of Tom van den Berg moves to
-- request on its interview date, after which its ended investigation period is noted.
INSERT IGNORE INTO meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) VALUES
  (1514, 14, 2, 6, 14, 'Onderzoekperiode OMD verlopen', 1),
  (1517, 17, 2, 0, 17, 'Einde indicatie OZL', 1),
  (1575, 75, 2, 0, 75, 'Verzoek OZL nog niet geaccordeerd', 1),
  (1576, 76, 2, 0, 76, 'Verzoek OZL nog niet ingediend', 1);
INSERT IGNORE INTO rol_meldingen (Rol_Id, Melding_Id, Recht) VALUES
  (1, 1514, 0), (1, 1517, 0), (1, 1575, 0), (1, 1576, 0);

-- Categories of the daily run's trajectory checks, for the demo login's role: Samira El Amrani's
-- short budgeting course begins today, so the run starts it and notes the start.
INSERT IGNORE INTO meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) VALUES
  (1521, 21, 2, 3, 21, 'Bonusfactuur UWV', 1),
  (1538, 38, 1, 4, 38, 'Urenverbruik project', 1),
  (1540, 40, 2, 3, 40, 'Start UWV-traject', 0),
  (1541, 41, 2, 5, 41, 'Start UWV-jobcoaching', 0),
  (1556, 56, 2, 5, 56, 'Urenverbruik UWV-jobcoaching', 1),
  (1559, 59, 2, 3, 59, 'Urenverbruik UWV-traject', 1),
  (1582, 82, 2, 11, 82, 'Urenverbruik algemeen traject', 1),
  (1583, 83, 2, 11, 83, 'Start algemeen traject', 0);
INSERT IGNORE INTO rol_meldingen (Rol_Id, Melding_Id, Recht) VALUES
  (1, 1521, 0), (1, 1538, 0), (1, 1540, 0), (1, 1541, 0), (1, 1556, 0), (1, 1559, 0), (1, 1582, 0), (1, 1583, 0);
INSERT IGNORE INTO algtraject (Ident, Client_Id, Omschrijving, Soort_Id, BeginDate, EndDate, Deleted, Status,
  WeekBudget, Opdr_Id, TrajectType, Tarief, UrenPerWeek) VALUES
  (959, 3, 'Korte budgettraining', 1, CURDATE(), CURDATE() + INTERVAL 6 WEEK, 0, 1, 1.333333, 902, 0, 433.33, 1);

-- Categories of the daily run's office checks, for the demo login's role: declarations
-- without an answer, expiring contracts (the pilot of Almere ends in eleven weeks) and their open
-- actions, and overdue dossier tasks.
INSERT IGNORE INTO meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) VALUES
  (1573, 73, 2, 7, 73, 'Declaratie zonder antwoord', 0),
  (1560, 60, 1, 15, 60, 'Contract verloopt', 0),
  (1562, 62, 1, 15, 62, 'Contract-actie niet gereed', 0),
  (1648, 148, 2, 0, 148, 'Dossiertaak OZL niet gereed', 1),
  (1649, 149, 2, 6, 149, 'Dossiertaak OMD niet gereed', 1),
  (1651, 151, 2, 11, 151, 'Dossiertaak algemeen traject niet gereed', 1);
INSERT IGNORE INTO rol_meldingen (Rol_Id, Melding_Id, Recht) VALUES
  (1, 1573, 0), (1, 1560, 0), (1, 1562, 0), (1, 1648, 0), (1, 1649, 0), (1, 1651, 0);
INSERT IGNORE INTO contracten (Ident, Opdrachtgever, Contract, Startdatum, Einddatum) VALUES
  (91, 'Gemeente Almere', 'Pilot schuldhulp', DATE_SUB(CURDATE(), INTERVAL 9 MONTH), DATE_ADD(CURDATE(), INTERVAL 77 DAY));

-- Categories of the client-portal digest, for the demo login's role, and a document that the
-- partner of Marieke Visser uploaded in her portal: the daily run mails the partner what is new
-- and tells the staff of the upload.
INSERT IGNORE INTO meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) VALUES
  (1719, 119, 2, 0, 119, 'Afspraak bevestigd in het portaal', 0),
  (1720, 120, 2, 0, 120, 'Taak gereed gemeld in het portaal', 0),
  (1721, 121, 2, 0, 121, 'Document geupload in het portaal', 0);
INSERT IGNORE INTO rol_meldingen (Rol_Id, Melding_Id, Recht) VALUES (1, 1719, 0), (1, 1720, 0), (1, 1721, 0);
INSERT IGNORE INTO cp_rechten (Ident, Item, Client_Id, Account_Id, Item_Id, Recht, Status) VALUES (941, 3, 1, 2, 901, 1, 0);
