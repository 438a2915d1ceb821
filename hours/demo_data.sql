-- Demo rows of the hours registration: OZL journal entries of the demo client Marieke Visser
-- (client 1) against her current allocation (indication 901), with their goals and agreements.
INSERT IGNORE INTO weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren,
  DirecteUren, IndirecteUren, NoShowAct, Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd) VALUES
  (901, 1, 2, 0, 901, '2026-11-24', '10:00', 2026, 48, 0.5, 1.5, 0.25, 0, 'Huisbezoek',
   'Post doorgenomen en het kasboek van de afgelopen week bijgewerkt.', 0, 0, 0),
  (902, 1, 2, 0, 901, '2026-12-01', '10:00', 2026, 49, 0.5, 1.0, 0.25, 0, 'Huisbezoek',
   'Weekmenu gemaakt; boodschappenlijst samen opgesteld.', 0, 1, 0),
  (903, 1, 3, 0, 901, '2026-12-08', '14:00', 2026, 50, 0.25, 1.0, 0, 0, 'Buurtsoos',
   'Samen naar de buurtsoos; Marieke bleef het hele middagprogramma.', 0, 0, 0),
  (904, 1, 2, 0, 901, '2026-12-15', '10:00', 2026, 51, 0.5, 0, 0.25, 1, 'Huisbezoek',
   'Niet thuis; telefonisch een nieuwe afspraak gemaakt.', 1, 0, 0);
INSERT IGNORE INTO lg_doel (Ident, log_Id, dl_Id, hd_Id, lg_Id, Client_Id, Product) VALUES
  (901, 901, 901, 901, 1, 1, 0), (902, 902, 903, 909, 9, 1, 0), (903, 903, 904, 910, 10, 1, 0),
  (904, 904, 905, 912, 12, 1, 0);
INSERT IGNORE INTO lg_afs (Ident, log_Id, afs_Id, Client_Id) VALUES
  (901, 901, 901, 1), (902, 903, 902, 1);
