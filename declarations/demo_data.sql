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
-- A processed declaration of January of the current year, so the overviews of the declaration
-- report chooser show turnover, a prognosis and a year report with their default periods.
INSERT IGNORE INTO wmo (Ident, Client_Id, Regio_Id, Volwassen, Opdr_Id, Year, Period, Month, Status, DeclDatum) VALUES
  (904, 0, 1, 1, 901, YEAR(CURDATE()), 1, 1, 2, CONCAT(YEAR(CURDATE()), '-02-03 09:00:00'));
INSERT IGNORE INTO wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, ToewijzingNummer, Ind_Id, ProdCat, ProdCode,
  O_Ident, BB_Ident, Frequentie, BeginDate, EndDate, Eenheid, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit,
  Error) VALUES
  (906, 904, 1, 'Visser', 'M.J.', 'TW2024019', 903, '02', '02A05', 4, 901, 2, CONCAT(YEAR(CURDATE()), '-01-01'),
   CONCAT(YEAR(CURDATE()), '-01-31'), 1, 10, 60, 600, 0, '', 0);
