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
  (901, 1, 0, 901, 'B-2026-118', '202600001', '02', '02A01', 1, 'Individuele begeleiding', '2026-01-01', '2026-12-31',
   4, 1, 2, 4, 3, '2025-12-15', '', 0),
  (902, 1, 0, 901, 'B-2025-042', '202500007', '02', '02A01', 1, 'Individuele begeleiding', '2025-03-01', '2025-12-31',
   3, 1, 2, 3, 7, '2025-02-20', '', 0);

-- Bandwidths of the two types of support, a support product of type 1, and an earlier OZL
-- indication of Marieke Visser kept in a bandwidth (its declaration lines are in
-- declarations/demo_data.sql).
INSERT IGNORE INTO bandbreedtes (Ident, bb_Beschrijving, Type, bb_Minuren, Deleted) VALUES
  (901, 'Bandbreedte A (2 tot 4 uur)', 1, 2, 0),
  (902, 'Bandbreedte B (4 tot 8 uur)', 1, 4, 0),
  (903, 'Groep dagdeel', 2, 0, 0);
INSERT IGNORE INTO ondersteuning (Ident, Beschrijving, Uren_ProdCode, Niveau, Active, Product, Volwassen,
  ReisTijdDeclareren, IndirecteTijdDecl, Standaard, ProdCat, Volume, Eenheid, Frequentie, IndType, Type, Deleted) VALUES
  (4, 'Begeleiding in bandbreedte', '02A05', 3, 1, 0, 1, 1, 0, 0, '02', 3, 1, 2, 1, 1, 0);
INSERT IGNORE INTO product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, MaandDeclDag) VALUES
  (5, 4, 9, '2024-01-01', 60.0000, 1, 0, 0);
INSERT IGNORE INTO indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeschikkingsNr, ToewijzingNummer, ProdCat, ProdCode,
  O_Ident, Ondersteuning, BeginDate, EndDate, Volume, Eh, Frequentie, Aantal, BudgetUren, UrenBB, BB_Ident, Bandbreedte,
  Weken, twStatus, twToegewezen, twJournaal, Deleted) VALUES
  (903, 1, 0, 901, 'B-2024-305', '202400019', '02', '02A05', 4, 'Begeleiding in bandbreedte', '2024-07-01', '2025-02-28',
   3, 1, 2, 105, 3, 1, 901, 'Bandbreedte A (2 tot 4 uur)', 1, 7, '2024-06-20', '', 0);

-- A small support-needs catalogue.
INSERT IGNORE INTO wmo_ob (Ident, Nr, Oms, Deleted) VALUES
  (901, 1, 'Dagbesteding', 0), (902, 2, 'Wonen', 0), (903, 3, 'Financiën', 0);
INSERT IGNORE INTO wmo_ob_kenmerk (Ident, OB_Id, Nr, Oms, Deleted) VALUES
  (901, 901, 1, 'Structuur in de week: vaste dagen en tijden, afspraken nakomen.', 0),
  (902, 901, 2, 'Sociale contacten in een groep onderhouden.', 0),
  (903, 902, 1, 'Het huishouden zelfstandig bijhouden.', 0),
  (904, 903, 1, 'Overzicht over inkomsten en uitgaven.', 0);
INSERT IGNORE INTO wmo_ob_subkenmerk (Ident, Kenmerk_Id, Nr, Oms, Deleted) VALUES
  (901, 901, 1, 'Een weekplanning maken en volgen.', 0),
  (902, 901, 2, 'Op tijd vertrekken naar de dagbesteding.', 0),
  (903, 903, 1, 'Boodschappen plannen.', 0),
  (904, 904, 1, 'Post openen en ordenen.', 0);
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
-- A change request (317) of Marieke Visser, made and not yet sent: more hours of individual
-- support on her current allocation.
INSERT IGNORE INTO verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Status, Aangemaakt, Volwassen, Reden, Gesprek,
  Onderbouwing, svUrenPlus, Referentie) VALUES
  (901, 1, 901, 1, 0, '2026-02-02', 1, 1, '2026-01-28',
   'Na het evaluatiegesprek is meer begeleiding nodig bij de administratie.', 1, 'VZ-2026-001');
INSERT IGNORE INTO verzoektw (Ident, vz_Id, Ind_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat,
  ProdCode, Ondersteuning, o_Ident, ToewijzingNummer, Referentie) VALUES
  (901, 901, 901, 1, '2026-03-01', '2026-12-31', 6, 1, 2, '02', '02A01', 'Individuele begeleiding', 1, '202600001',
   'VZ-2026-001-1');
