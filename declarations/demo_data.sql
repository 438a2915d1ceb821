-- Demo rows of the declarations subsystem: two answered monthly declarations of the demo OZL
-- client Marieke Visser's bandwidth indication, one line crediting an earlier one.
INSERT IGNORE INTO wmo (Ident, Client_Id, Regio_Id, Volwassen, Opdr_Id, Year, Period, Month, Status) VALUES
  (901, 0, 1, 1, 901, 2024, 9, 1, 2),
  (902, 0, 1, 1, 901, 2024, 10, 1, 2);
INSERT IGNORE INTO wmoreg (Ident, WMO_Id, Client_Id, ToewijzingNummer, Ind_Id, ProdCat, ProdCode, O_Ident, BB_Ident,
  Frequentie, BeginDate, EndDate, Eenheid, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit, Error) VALUES
  (901, 901, 1, 'TW2024019', 903, '02', '02A05', 4, 901, 2, '2024-09-01', '2024-09-30', 1, 12, 60, 720, 1, '', 0),
  (902, 902, 1, 'TW2024019', 903, '02', '02A05', 4, 901, 2, '2024-10-01', '2024-10-31', 1, 13, 60, 780, 0, '', 0),
  (903, 902, 1, 'TW2024019', 903, '02', '02A05', 4, 901, 2, '2024-09-01', '2024-09-30', 1, 12, 60, -720, 2, '901_901', 0),
  (904, 902, 1, 'TW2024019', 903, '02', '02A05', 4, 901, 2, '2024-09-01', '2024-09-30', 1, 11, 60, 660, 0, '', 0);
-- The client's name as the declaration lines keep it, the moment the declarations were made and
-- a remark, so the declarations tab shows them as the office sees them; a third declaration,
-- made but not yet sent, carries a rejected line.
UPDATE wmoreg SET AchterNaam = 'Visser', Voorletters = 'M.J.' WHERE Ident BETWEEN 901 AND 905 AND AchterNaam = '';
UPDATE wmo SET DeclDatum = '2024-10-03 09:15:00' WHERE Ident = 901 AND DeclDatum < '2001-01-01';
UPDATE wmo SET DeclDatum = '2024-11-04 10:30:00', Opmerking = 'Creditregel voor september meegestuurd.'
  WHERE Ident = 902 AND DeclDatum < '2001-01-01';
INSERT IGNORE INTO wmo (Ident, Client_Id, Regio_Id, Volwassen, Opdr_Id, Year, Period, Month, Status, DeclDatum) VALUES
  (903, 0, 1, 1, 901, 2024, 11, 1, 0, '2024-12-02 11:00:00');
INSERT IGNORE INTO wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, ToewijzingNummer, Ind_Id, ProdCat, ProdCode,
  O_Ident, BB_Ident, Frequentie, BeginDate, EndDate, Eenheid, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit,
  Error, ErrorMsg) VALUES
  (905, 903, 1, 'Visser', 'M.J.', 'TW2024019', 903, '02', '02A05', 4, 901, 2, '2024-11-01', '2024-11-30', 1, 14, 60,
   840, 0, '', 1, 'Handmatig op afgekeurd gezet op 03-12-2024 door Demo Gebruiker');
-- How the two answered declarations went to VECOZO and came back, as their logs keep it (newest
-- entry first, lines ending in a carriage return).
UPDATE wmo SET Conv_Id = '6f1d2c3a-9b8e-4c7d-a1f0-2b3c4d5e6f70', Traceer_Id = '6f1d2c3a-9b8e-4c7d-a1f0-2b3c4d5e6f70',
  RetourDatum = '2024-10-10 08:12:00',
  Log = concat('Datum: 10-10-2024 08:12:00 / Opgehaald: 10-10-2024 09:02:41\rBericht Status: DeclarerenRetour\r',
               'Conversatie id.: 6f1d2c3a-9b8e-4c7d-a1f0-2b3c4d5e6f70\rTraceer id.: 0b7e1a22-5c4d-4e3f-8a9b-1c2d3e4f5a6b\r',
               '----------\rVan declaratie 901 zijn alle declaratieregels goed gekeurd en er is een factuur gemaakt.\r',
               '----------\r\r',
               'Datum: 03-10-2024 09:15:00\rBericht Status: Ingediend\rConversatie id.: 6f1d2c3a-9b8e-4c7d-a1f0-2b3c4d5e6f70\r',
               'Traceer id.: 6f1d2c3a-9b8e-4c7d-a1f0-2b3c4d5e6f70\r\r')
  WHERE Ident = 901 AND Log IS NULL;
UPDATE wmo SET Conv_Id = '9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d', Traceer_Id = '9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d',
  RetourDatum = '2024-11-12 14:40:00',
  Log = concat('Datum: 12-11-2024 14:40:00 / Opgehaald: 13-11-2024 08:30:12\rBericht Status: DeclarerenRetour\r',
               'Conversatie id.: 9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d\rTraceer id.: 4c3b2a19-0f8e-4d7c-b6a5-948372615f4e\r',
               '----------\rVan declaratie 902 zijn alle declaratieregels goed gekeurd en er is een factuur gemaakt.\r',
               '----------\r\r',
               'Datum: 04-11-2024 10:30:00\rBericht Status: Ingediend\rConversatie id.: 9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d\r',
               'Traceer id.: 9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d\r\r')
  WHERE Ident = 902 AND Log IS NULL;
-- A processed declaration of January of the current year, so the overviews of the declaration
-- report chooser show turnover, a prognosis and a year report with their default periods.
INSERT IGNORE INTO wmo (Ident, Client_Id, Regio_Id, Volwassen, Opdr_Id, Year, Period, Month, Status, DeclDatum) VALUES
  (904, 0, 1, 1, 901, YEAR(CURDATE()), 1, 1, 2, CONCAT(YEAR(CURDATE()), '-02-03 09:00:00'));
INSERT IGNORE INTO wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, ToewijzingNummer, Ind_Id, ProdCat, ProdCode,
  O_Ident, BB_Ident, Frequentie, BeginDate, EndDate, Eenheid, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit,
  Error) VALUES
  (906, 904, 1, 'Visser', 'M.J.', 'TW2024019', 903, '02', '02A05', 4, 901, 2, CONCAT(YEAR(CURDATE()), '-01-01'),
   CONCAT(YEAR(CURDATE()), '-01-31'), 1, 10, 60, 600, 0, '', 0);
-- A declaration of December 2024 ready to send to VECOZO: two lines of the bandwidth indication
-- as its allocation numbers them, so the demo's peer can answer it with a 325 (the first line
-- approved, the second rejected with a retour code).
INSERT IGNORE INTO wmo (Ident, Client_Id, Regio_Id, Volwassen, Opdr_Id, Year, Period, Month, Status, VanDatum,
  TotDatum) VALUES
  (905, 0, 1, 1, 901, 2024, 12, 1, 0, '2024-12-01', '2024-12-31 23:59:59.999');
INSERT IGNORE INTO wmoreg (Ident, WMO_Id, Client_Id, BSN, GebDatum, Geslacht, AchterNaam, Voorletters, PostCode, Huisnr,
  ToewijzingNummer, Ind_Id, ProdCat, ProdCode, O_Ident, BB_Ident, Frequentie, BeginDate, EndDate, Eenheid,
  TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit, Error) VALUES
  (907, 905, 1, '367418253', '1961-08-17', 'V', 'Visser', 'M.J.', '9711 AB', '12', '202400019', 903, '02', '02A05', 4,
   901, 2, '2024-12-01', '2024-12-15', 1, '04', 7, 60, 420, 0, '', 0),
  (908, 905, 1, '367418253', '1961-08-17', 'V', 'Visser', 'M.J.', '9711 AB', '12', '202400019', 903, '02', '02A05', 4,
   901, 2, '2024-12-16', '2024-12-31', 1, '04', 6, 60, 360, 0, '', 0);
