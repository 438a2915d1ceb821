-- Demo data of the form markers (scripts/demo; the tests load it too): a set of markers for the
-- organisation, the client, the user, the responsible employee, fixed values and the life areas
-- with their goals as a repeating region, so the marker editor and the fill-in have something to offer.
INSERT IGNORE INTO formtags (Ident, Tag, TagCat, Functie, TagType, `Table`, Field, FormatStr, Master_Id, Oms, Sort) VALUES
  (1, 'Bedrijfsnaam', 0, 0, 1, 'syspar', 'BdrNaam', '', 0, 'Naam van de organisatie', 1),
  (2, 'Bedrijfsadres', 0, 0, 1, 'syspar', 'BdrAdres', '', 0, 'Adres van de organisatie', 2),
  (3, 'Bedrijfsplaats', 0, 0, 1, 'syspar', 'concat(BdrPC, '' '', BdrPlaats)', '', 0, 'Postcode en plaats van de organisatie', 3),
  (4, 'Logo', 0, 11, 8, '', '', '150', 0, 'Logo van de organisatie', 4),
  (10, 'ClientNaam', 1, 0, 1, 'clienten', 'trim(replace(concat(Roepnaam, '' '', AchterNaamTV, '' '', AchterNaam), ''  '', '' ''))', '', 0, 'Naam van de cliënt', 1),
  (11, 'ClientAdres', 1, 0, 1, 'clienten', 'concat_ws('' '', Straatnaam, HuisNr, HuisNrToev)', '', 0, 'Adres van de cliënt', 2),
  (12, 'ClientPostcode', 1, 0, 1, 'clienten', 'PostCode', '', 0, 'Postcode van de cliënt', 3),
  (13, 'ClientWoonplaats', 1, 0, 1, 'clienten', 'Woonplaats', '', 0, 'Woonplaats van de cliënt', 4),
  (14, 'ClientGeboortedatum', 1, 0, 4, 'clienten', 'GebDatum', 'dd-mm-yyyy', 0, 'Geboortedatum van de cliënt', 5),
  (15, 'ClientBSN', 1, 0, 1, 'clienten', 'BSN', '', 0, 'Burgerservicenummer', 6),
  (16, 'ClientTekentNu', 1, 10, 8, '', '', '200', 0, 'De cliënt tekent op het scherm', 7),
  (20, 'Gebruiker', 4, 0, 1, 'medewerkers', 'trim(concat(Roepnaam, '' '', Naam))', '', 0, 'Naam van de ingelogde medewerker', 1),
  (21, 'GebruikerFunctie', 4, 15, 1, 'medewerkers', 'Functie', '', 0, 'Functie van de ingelogde medewerker', 2),
  (25, 'Verantwoordelijke', 5, 0, 1, 'medewerkers', 'trim(concat(Roepnaam, '' '', Naam))', '', 0, 'Eerste verantwoordelijke', 1),
  (26, 'Regievoerder', 19, 0, 1, 'medewerkers', 'trim(concat(Roepnaam, '' '', Naam))', '', 0, 'Regievoerder van de cliënt', 1),
  (30, 'Datum', 9, 1, 4, '', '', 'd mmmm yyyy', 0, 'Datum van vandaag', 1),
  (31, 'Week', 9, 3, 1, '', '', '', 0, 'Weeknummer van vandaag', 2),
  (32, 'Jaar', 9, 4, 1, '', '', '', 0, 'Jaar van vandaag', 3),
  (33, 'Dag', 9, 5, 1, '', '', '', 0, 'Naam van de dag van vandaag', 4),
  (40, 'Opdrachtgever', 8, 0, 1, 'opdrachtgevers', 'Naam', '', 0, 'Naam van de opdrachtgever', 1),
  (50, 'Leefgebieden', 10, 13, 12, '', '', '', 0, 'Leefgebieden met hun doelen', 1),
  (51, 'Leefgebied', 2, 0, 1, 'enum_leefgebieden', 'Naam', '', 50, 'Naam van het leefgebied', 1),
  (52, 'Doelen', 2, 13, 13, 'enum_leefgebieden', '', '', 50, 'Doelen van het leefgebied', 2),
  (53, 'Doel', 2, 0, 1, 'doel', 'Doel', '', 52, 'Omschrijving van het doel', 1);
