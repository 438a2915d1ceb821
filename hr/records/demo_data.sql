-- Demo: sickness reports, meetings and work agreements of the demo employees.

INSERT IGNORE INTO medew_ziek (Ident, Medew_Id, Datum, DatumBeter, Gereed, Melding, InSysteem, SysteemText, Arbo, Reden,
                               Afspraak, Duur, Werkzaamheden, `Update`) VALUES
  (901, 2, CURDATE() - INTERVAL 40 DAY, CURDATE() - INTERVAL 33 DAY, 1, 1, 1, 'Verzuimmelding 2026-114',
   'ArboNed, bedrijfsarts mevr. Jansen', 'Griep', 'Telefonisch contact op maandag en donderdag', 'Ongeveer een week',
   'Cliëntafspraken zijn overgedragen aan Youssef Bakker', 'Hersteld en weer volledig aan het werk.'),
  (902, 2, CURDATE() - INTERVAL 3 DAY, CURDATE() - INTERVAL 3 DAY, 0, 1, 0, NULL, NULL, 'Rugklachten',
   'Vervolgafspraak met de bedrijfsarts over twee weken', 'Twee tot drie weken', NULL, NULL);

INSERT IGNORE INTO medw_gesprek (Ident, Medw_Id, Mngt_Id, Datum, Soort, Notitie, Gereed, Getekend, TekenDatum) VALUES
  (901, 3, 2, CURDATE() - INTERVAL 60 DAY, 'Functioneringsgesprek',
   'Youssef werkt zelfstandig en wordt door cliënten gewaardeerd.\nAfspraak: in het komende half jaar de training motiverende gespreksvoering volgen.',
   1, 1, CURDATE() - INTERVAL 55 DAY),
  (902, 3, 2, CURDATE() - INTERVAL 5 DAY, 'Voortgangsgesprek', 'Caseload besproken; twee nieuwe cliënten in Zuid.', 1, 0, NULL),
  (903, 3, 2, CURDATE() + INTERVAL 14 DAY, 'Beoordelingsgesprek', 'Voorbereiding: doelen van vorig jaar nalopen.', 0, 0, NULL),
  (904, 1, 2, CURDATE() - INTERVAL 10 DAY, 'Voortgangsgesprek', 'Beheer van de applicatie loopt goed.', 1, 0, NULL);

INSERT IGNORE INTO medw_werkafspraken (Ident, Medw_Id, Datum, Omschrijving, Gereed) VALUES
  (901, 3, CURDATE() - INTERVAL 60 DAY, 'Training motiverende gespreksvoering volgen', 0),
  (902, 3, CURDATE() - INTERVAL 30 DAY, 'Rapportages binnen een week na het gesprek afronden', 1),
  (903, 3, CURDATE() - INTERVAL 7 DAY, 'Maandelijks overleg met de jobcoach van Zuid', 0),
  (904, 2, CURDATE() - INTERVAL 20 DAY, 'Teamoverleg Noord voorzitten', 0),
  (905, 1, CURDATE() - INTERVAL 10 DAY, 'Back-up procedure documenteren', 0);
