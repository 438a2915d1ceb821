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
