-- Demo data of the client portal (scripts/demo; the tests load it too): the own account of the
-- demo client Marieke Visser, not yet active (the login editor sets its one-time password and
-- sends the invitation), her partner's account with access to her portal, and one appointment
-- and one task that both accounts see.
INSERT IGNORE INTO cp_accounts (Ident, Client_Id, Naam, Adres, Postcode, Woonplaats, Tel, EMail, Active, ActivatieDate)
VALUES
  (1, 1, '', '', '', '', '', 'marieke.visser@example.nl', 0, '2000-01-01'),
  (2, 0, 'Visser, Henk', 'Kerkstraat 12', '9711 AB', 'Groningen', '050-1234567', 'henk.visser@example.nl', 1,
   '2026-12-31');
INSERT IGNORE INTO cp_toegang (Ident, Account_Id, Client_Id) VALUES (1, 2, 1);
INSERT IGNORE INTO portaal_afs (Ident, Client_Id, VanDate, TotDate, Oms, Locatie, Beschrijving) VALUES
  (1, 1, '2026-06-02 10:00:00', '2026-06-02 11:00:00', 'Evaluatiegesprek', 'Kerkstraat 12', 'Partner is erbij.');
INSERT IGNORE INTO portaal_taken (Ident, Client_Id, Datum, Oms, Beschrijving) VALUES
  (1, 1, '2026-05-15', 'Huishoudboekje bijhouden', '');
INSERT IGNORE INTO cp_rechten (Ident, Item, Client_Id, Account_Id, Item_Id, Recht) VALUES
  (1, 1, 1, 1, 1, 2), (2, 1, 1, 2, 1, 1), (3, 2, 1, 1, 1, 2);
