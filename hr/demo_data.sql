-- Demo data of employees and teams (scripts/demo; the tests load it too). Employee 1 is the demo
-- login "demo": an administrator role, the access group of all regions and a team. Its password
-- is not here: scripts/demo sets the one it generated.
INSERT IGNORE INTO enum_functies (Ident, Nr, Functie, IntFunctie) VALUES
  (1, 1, 'Ambulant begeleider', 'Begeleider'),
  (2, 2, 'Teamleider', 'Leidinggevende'),
  (3, 3, 'Applicatiebeheerder', 'Beheer'),
  (4, 4, 'Jobcoach', 'Begeleider');

INSERT IGNORE INTO teams (Ident, Naam, Regio_Id, Beschrijving, MICManager, MICAfhandelaar, Active) VALUES
  (1, 'Team Noord', 1, 'Ambulante begeleiding in de regio Noord', 2, 1, 1),
  (2, 'Team Zuid', 2, 'Ambulante begeleiding en jobcoaching in de regio Zuid', 2, 1, 1);

INSERT INTO medewerkers (Ident, Naam, Roepnaam, Voorletters, Gebruiker, PWDate, Rol_Id, Groep_Id, Team_Id,
                         EMailWerk, Functie, Active)
VALUES (1, 'Beheerder', 'Demo', 'D.', 'demo', CURDATE() + INTERVAL 90 DAY, 1, 1, 1, 'demo@demo-zorg.example', 3, 1)
ON DUPLICATE KEY UPDATE Rol_Id = 1, Groep_Id = 1, Team_Id = IF(Team_Id = 0, 1, Team_Id), Active = 1;
INSERT IGNORE INTO medewerkers (Ident, Naam, Roepnaam, NaamTV, Voorletters, Gebruiker, Rol_Id, Groep_Id, Team_Id,
                                EMailWerk, Functie, Active) VALUES
  (2, 'Vries', 'Anna', 'de', 'A.', NULL, 2, 2, 1, 'anna.devries@demo-zorg.example', 2, 1),
  (3, 'Bakker', 'Youssef', NULL, 'Y.', NULL, 2, 1, 2, 'youssef.bakker@demo-zorg.example', 1, 1),
  (4, 'Jansen', 'Petra', NULL, 'P.', NULL, 3, 1, 2, 'petra.jansen@demo-zorg.example', 4, 1);

-- Holidays: an approved one of employee 2 that is running, one of employee 3 still to be judged.
INSERT IGNORE INTO vakantie (Ident, Medw_Id, BeginDatum, EindDatum, Akkoord, AkkoordDoor) VALUES
  (1, 2, CURDATE() - INTERVAL 3 DAY, CURDATE() + INTERVAL 11 DAY, 2, 1),
  (2, 3, CURDATE() + INTERVAL 30 DAY, CURDATE() + INTERVAL 44 DAY, 0, 0);

-- The leave categories whose numbers the leave card, the registration editor and the leave
-- reports rely on.
INSERT IGNORE INTO enum_verlof (Ident, Cat, Nr, Vrijgeven, NoBudget, ExtraBudget, Optellen, VerlofType) VALUES
  (1, 'Verlof', 1, 0, 0, 0, 1, 0),
  (2, 'Bovenwettelijk verlof', 2, 0, 0, 0, 1, 0),
  (3, 'Vitaliteitsuren', 3, 1, 0, 0, 0, 0),
  (4, 'Verlof vorig jaar', 4, 0, 0, 0, 1, 0),
  (5, 'Ziekte', 5, 0, 1, 0, 0, 0),
  (6, 'Overwerk', 6, 0, 0, 1, 0, 2),
  (9, 'Vitaliteitsuren vorig jaar', 9, 1, 0, 0, 0, 0);
