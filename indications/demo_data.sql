-- Demo rows of the indications subsystem: a few support products with dated tariffs.
INSERT IGNORE INTO ondersteuning (Ident, Beschrijving, Uren_ProdCode, Niveau, Active, Product, Volwassen,
  ReisTijdDeclareren, IndirecteTijdDecl, Standaard, ProdCat, Volume, Eenheid, Frequentie, IndType, Deleted) VALUES
  (1, 'Individuele begeleiding', '02A01', 3, 1, 0, 1, 1, 1, 1, '02', 4, 1, 2, 1, 0),
  (2, 'Begeleiding groep', '07A02', 4, 1, 6, 1, 0, 0, 0, '07', 0, 82, 4, 1, 0),
  (3, 'Jeugdhulp ambulant', '45A53', 6, 1, 0, 0, 1, 0, 1, '45', 120, 0, 2, 1, 0);

INSERT IGNORE INTO product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, MaandDeclDag) VALUES
  (1, 1, 9, '2025-01-01', 62.5000, 1, 0, 0),
  (2, 1, 9, '2026-01-01', 65.1200, 1, 0, 0),
  (3, 2, 9, '2026-01-01', 48.7500, 82, 312.4000, 15),
  (4, 3, 9, '2026-01-01', 1.2075, 0, 0, 0);

-- The demo OZL client Marieke Visser (client 1) has a current allocation of individual support
-- from Groningen, allocated and not yet started, and an earlier one that has ended.
INSERT IGNORE INTO opdrachtgevers (Ident, Naam, GemCode, Active) VALUES (901, 'Gemeente Groningen', '0014', 1);
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeschikkingsNr, ToewijzingNummer, ProdCat, ProdCode,
  O_Ident, Ondersteuning, BeginDate, EndDate, Volume, Eh, Frequentie, BudgetUren, twStatus, twToegewezen, twJournaal,
  Deleted) VALUES
  (901, 1, 0, 901, 'B-2026-118', 'TW2026001', '02', '02A01', 1, 'Individuele begeleiding', '2026-01-01', '2026-12-31',
   4, 1, 2, 4, 3, '2025-12-15', '', 0),
  (902, 1, 0, 901, 'B-2025-042', 'TW2025007', '02', '02A01', 1, 'Individuele begeleiding', '2025-03-01', '2025-12-31',
   3, 1, 2, 3, 7, '2025-02-20', '', 0);

-- The demo contract client Lotte Bakker (client 21): a personal-budget trajectory that has ended
-- and the current subcontracting trajectory in half-days that followed it.
INSERT IGNORE INTO clienten (Ident, Regio_Id, Active, Created, pPGB, AchterNaam, AchterNaamTV, Voorletters, Voornamen,
                             Roepnaam, Geslacht, Burgelijkestaat, Straatnaam, HuisNr, PostCode, Woonplaats, Tel, BSN,
                             BSNCheck, BSNCheckDate, GebDatum, eMail, Mailing, SoortInkomen, InfoOms, InfoDate) VALUES
  (21, 1, 1, '2025-06-02', 1, 'Bakker', '', 'L.', 'Lotte', 'Lotte', 'V', 'Ongehuwd', 'Vismarkt', '21', '9712 CB',
   'Groningen', '050-7654321', '111222333', 0, '2000-01-01', '1988-09-14', '', 0, 'Loondienst', '', '2000-01-01');
INSERT IGNORE INTO pgb (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) VALUES (21, 21, 3, 1, 921);
INSERT IGNORE INTO lastclient (Ident, Medw_Id, Client_Id, Product, Datum) VALUES (21, 1, 21, 1, '2025-09-30 09:00:00');
INSERT IGNORE INTO opdrachtgevers (Ident, Naam, GemCode, Active) VALUES (921, 'Zorgkantoor Noord', '', 1);
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, ContractType, BeschikkingsNr, KlantNrZK, Zorg,
  ProdCode, Ondersteuning, Bandbreedte, BeginDate, EndDate, BudgetUren, Volume, Eh, Frequentie, UurTarief, IndType,
  Budget, Volwassen, Deleted) VALUES
  (921, 21, 1, 921, 0, 'PGB-2025-031', 'ZK-88121', 'Begeleiding individueel', 'H300', 'PGB', '---', '2025-07-01',
   '2025-12-31', 4.5, 4.5, 1, 2, 52.5000, 0, 0, 1, 0),
  (922, 21, 1, 921, 1, 'OA-2026-007', 'ZK-88121', 'Begeleiding groep', 'H531', 'PGB', '---', '2026-01-01',
   '2027-06-30', 8, 2, 2, 2, 12.5000, 0, 0, 1, 0);
