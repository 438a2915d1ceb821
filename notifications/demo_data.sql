-- Demo data: client incidents of Marieke Visser (client 1) with a note, and employee incidents
-- with a distribution list. The demo login handles the incidents of team Noord and is the
-- employee-incident manager.
UPDATE syspar SET MIM_Id = 1 WHERE MIM_Id IS NULL OR MIM_Id = 0;

INSERT IGNORE INTO incident (Ident, Type, Medw_Id, Client_Id, Datum, Tijd, Melding, Soort, Ernst, Locatie, Plaats,
                             Oms, Betrokkenen, Verbetering, Gereed, GereedDate, Opm, Deleted) VALUES
  (9201, 0, 2, 1, CURDATE() - INTERVAL 5 DAY, '07:20:00', 1, 4, 5, 'Woonkamer', 'Assen',
   'Cliënt werd boos tijdens het huisbezoek en gooide met een kopje.', 'Anna de Vries, de buurvrouw',
   'Huisbezoeken voortaan met z''n tweeën.', 0, '2000-01-01', NULL, 0),
  (9202, 0, 1, 1, CURDATE() - INTERVAL 40 DAY, '14:05:00', 3, 2, 5, 'Trappenhuis', 'Assen',
   'Losliggende traptreden bij de voordeur.', NULL, 'Woningcorporatie ingeschakeld.', 1,
   CURDATE() - INTERVAL 30 DAY, 'Trap is gerepareerd.', 0),
  (9203, 1, 3, 3, CURDATE() - INTERVAL 2 DAY, '16:45:00', 2, 8, 1, 'Kantoor Zuid', 'Emmen',
   'Planning klopte niet met de afspraken in het rooster.', NULL, NULL, 0, '2000-01-01', NULL, 0),
  (9204, 1, 1, 1, CURDATE() - INTERVAL 12 DAY, '09:30:00', 1, 1, 3, 'Parkeerplaats', 'Assen',
   'Bijna aangereden bij het uitstappen.', NULL, 'Parkeervak verplaatst.', 0, '2000-01-01', NULL, 0);

INSERT IGNORE INTO incident_log (Ident, Inc_Id, Log_Datum, Log_Tijd, Manager_Id, Log_Oms, Log_Acties) VALUES
  (9201, 9201, CURDATE() - INTERVAL 4 DAY, '10:00:00', 1, 'Gesprek met Anna over het huisbezoek.',
   'Tweede begeleider ingepland voor de komende bezoeken.');

INSERT IGNORE INTO inc_verdeling (Ident, Inc_Id, Medw_Id) VALUES (9201, 9203, 4);
