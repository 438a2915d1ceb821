-- Demo data of the support plans (scripts/demo; the tests load it too): the situation-sketch
-- themes of the WMO/JW dossier.
INSERT IGNORE INTO leefgebieden (Ident, Nr, Oms, Deleted) VALUES
  (1, '1', 'Financiën', 0), (2, '2', 'Wonen', 0), (3, '3', 'Gezondheid', 0), (4, '4', 'Sociaal netwerk', 0),
  (5, '5', 'Dagbesteding en werk', 0);
-- The life areas of a client's plan; area 12 holds the default goal "Overige".
INSERT IGNORE INTO enum_leefgebieden (Ident, Nr, Naam) VALUES
  (1, 1, 'Financiën'), (2, 2, 'Dagbesteding'), (3, 3, 'Huisvesting'), (4, 4, 'Huiselijke relaties'),
  (5, 5, 'Geestelijke gezondheid'), (6, 6, 'Lichamelijke gezondheid'), (7, 7, 'Middelengebruik'),
  (8, 8, 'Basale ADL'), (9, 9, 'Instrumentele ADL'), (10, 10, 'Sociaal netwerk'),
  (11, 11, 'Maatschappelijke participatie'), (12, 12, 'Overige');
-- The OZL plan of the demo client Marieke Visser (client 1): the header, a main goal per life area,
-- goals under four of them (one expired), the default goal "Overige", two result agreements and
-- an evaluation.
INSERT IGNORE INTO persoonlijkplan (Ident, Client_Id, Product, Datum, NoDiagnose, DiagTekst, NoHulp, Med,
  HuidigeSituatie, VerwachtBudget, Begeleiding) VALUES
  (901, 1, 0, '2026-01-12', 1, 0, 1, 0, 'Woont zelfstandig met partner; overzicht over geldzaken is weg.',
   '4 uur', 'Wekelijks huisbezoek op dinsdag.');
INSERT IGNORE INTO hoofddoelen (Ident, Client_Id, Lg_Id, Product, HuidigeSituatie) VALUES
  (901, 1, 1, 0, 'Rekeningen blijven liggen.'), (902, 1, 2, 0, ''), (903, 1, 3, 0, ''), (904, 1, 4, 0, ''),
  (905, 1, 5, 0, ''), (906, 1, 6, 0, ''), (907, 1, 7, 0, ''), (908, 1, 8, 0, ''),
  (909, 1, 9, 0, 'Boodschappen en koken lukken met hulp.'), (910, 1, 10, 0, 'Weinig contacten buiten het gezin.'),
  (911, 1, 11, 0, ''), (912, 1, 12, 0, '');
INSERT IGNORE INTO doel (Ident, HD_Id, Client_Id, Product, Nr, Doel, StartDate, VervalDate, DoelStatus) VALUES
  (901, 901, 1, 0, 1, 'Post wekelijks openen en sorteren', '2026-01-12', '2100-01-01', 0),
  (902, 901, 1, 0, 2, 'Vaste lasten automatisch laten betalen', '2026-01-12', '2026-06-30', 1),
  (903, 909, 1, 0, 1, 'Zelf een weekmenu maken', '2026-02-01', '2100-01-01', 0),
  (904, 910, 1, 0, 1, 'Eens per week naar de buurtsoos', '2026-03-01', '2100-01-01', 0),
  (905, 912, 1, 0, 1, 'Overige', '2026-01-12', '2100-01-01', 0),
  (906, 911, 1, 0, 1, 'Twee dagdelen vrijwilligerswerk bij de kringloop', '2026-02-01', '2100-01-01', 0);
-- What the printed plan tells about her life areas.
UPDATE hoofddoelen SET Activiteiten = 'Samen de post doornemen en een kasboek bijhouden.' WHERE Ident = 901 AND Activiteiten IS NULL;
UPDATE hoofddoelen SET Activiteiten = 'Meegaan naar de kennismaking bij de kringloop.' WHERE Ident = 911 AND Activiteiten IS NULL;
INSERT IGNORE INTO afspraken (Ident, Client_Id, Product, Source_Id, Item, Actie, PercGereed) VALUES
  (901, 1, 0, 0, 'Marieke heeft over zes maanden overzicht over haar inkomsten en uitgaven.',
   'Samen een kasboek bijhouden.', 40),
  (902, 1, 0, 0, 'Marieke heeft een vast dagritme met één vaste activiteit buitenshuis.',
   'Begeleiding bij de eerste bezoeken aan de buurtsoos.', 25);
INSERT IGNORE INTO eval (Ident, Client_Id, Product, Datum, Deleted, Voortzetting) VALUES
  (901, 1, 0, '2026-07-06', 0, 'Voortzetting van de begeleiding is gewenst.');

-- The plan's own documents: a stored plan and an evaluation of the OZL service of client 1, so
-- the plan's "Documenten" page lists them (scripts/demo writes their files); and the client's
-- last child check.
INSERT IGNORE INTO documenten (Ident, Client_Id, Datum, RevDatum, Medw_Id, MasterType, MasterId, Source, Detail, Cat,
                               DocName, Bestand, Deleted, DelDate) VALUES
  (920, 1, '2026-02-09', '2000-01-01', 1, 0, 0, 0, 0, 4, 'Ondersteuningsplan Marieke Visser.pdf', 'Cl_1_Doc_0_0_920.pdf',
   0, '2000-01-01'),
  (921, 1, '2026-11-30', '2000-01-01', 1, 0, 0, 0, 0, 13, 'Evaluatie november 2026.pdf', 'Cl_1_Doc_0_0_921.pdf', 0,
   '2000-01-01');
UPDATE clienten SET k_Datum = '2026-10-05' WHERE Ident = 1 AND k_Datum = '2000-01-01';

-- The WMO-style plan of the same client (shown when the setting OZLOndersteuning2 is on): dated
-- reports of the situation sketch, the situation of her agreements and two chosen support needs.
INSERT IGNORE INTO lg_item (Ident, Lg_Id, Client_Id, Product, Datum, Beschrijving) VALUES
  (901, 1, 1, 0, '2026-09-14', 'Post ligt ongeopend op tafel; twee aanmaningen van de energieleverancier.'),
  (902, 1, 1, 0, '2026-11-02', 'Samen de post geopend; betalingsregeling getroffen.'),
  (903, 4, 1, 0, '2026-10-20', 'Gaat sinds twee weken op donderdag naar de buurtsoos.');
UPDATE afspraken SET Situatie = 'Rekeningen blijven liggen en er komen aanmaningen.' WHERE Ident = 901 AND Situatie IS NULL;
UPDATE afspraken SET Situatie = 'Komt weinig buiten de deur.' WHERE Ident = 902 AND Situatie IS NULL;
INSERT IGNORE INTO wmo_pp_ob (Ident, Client_Id, Product, Detail_Id, Source_Id) VALUES
  (901, 1, 0, 901, 901), (902, 1, 0, 901, 904);
-- The OMD plan of the demo client Tom van den Berg (client 2): the header with his day care, two
-- result agreements of the OMD service and an evaluation.
INSERT IGNORE INTO omd_pp (Ident, Client_Id, Datum, NoDiagnose, DiagTekst, NoHulp, cp1_Naam, cp1_Organisatie,
  VerwachtBudget, Locatie, Begeleiding, DagBesteding_Ja, DagBesteding_Nee) VALUES
  (931, 2, '2026-01-19', 1, 1, 0, 'Anouk Verbeek', 'Wijkteam Eindhoven-Zuid', '4 dagdelen', 'Werkplaats De Schakel',
   'Vaste begeleider op maandag en donderdag.', '',
   'Toewerken naar twee dagdelen vrijwilligerswerk bij de fietsenmaker.');
INSERT IGNORE INTO afspraken (Ident, Client_Id, Product, Source_Id, Item, Actie, ResStand, ResDoen) VALUES
  (931, 2, 6, 0, 'Tom reist zelfstandig met de bus naar de werkplaats.', 'Route samen oefenen.',
   'Lukt op maandag zonder begeleiding.', 'Donderdag ook zelf reizen.'),
  (932, 2, 6, 0, 'Tom komt op tijd en meldt zich af bij ziekte.', 'Afspraken op een weekkaart.', '', '');
INSERT IGNORE INTO eval (Ident, Client_Id, Product, Datum, Deleted, HulpStand, VerwachtBudget, Voortzetting) VALUES
  (931, 2, 6, '2026-07-13', 0, 'Het wijkteam blijft betrokken bij de schulden.', '4 dagdelen',
   'Voortzetting van de dagbesteding is gewenst.');
-- The OMD demo client's last child check, so the plan's reminder names a real date.
UPDATE clienten SET k_Datum = '2026-09-01' WHERE Ident = 2 AND k_Datum = '2000-01-01';
