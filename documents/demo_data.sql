-- Demo data of the document libraries (scripts/demo; the tests load it too): the four libraries
-- with their sections and categories, and the demo login's level (3: manage) on every section.
INSERT IGNORE INTO bib (Ident, BibNaam) VALUES
  (1, 'Administratie'), (2, 'Mediatheek'), (3, 'Formulieren'), (4, 'KMS');
INSERT IGNORE INTO bib_sectie (Ident, Bib_Id, SectieNaam, Active) VALUES
  (1, 1, 'Facturen en contracten', 1), (2, 1, 'Personeelszaken', 1),
  (3, 2, 'Voorlichtingsmateriaal', 1), (4, 2, 'Scholing', 1),
  (5, 3, 'Intake en aanmelding', 1), (6, 3, 'Toestemmingsformulieren', 1),
  (7, 4, 'Protocollen', 1), (8, 4, 'Werkinstructies', 1);
INSERT IGNORE INTO bib_recht (Sectie_Id, Medw_Id, Recht) SELECT Ident, 1, 3 FROM bib_sectie WHERE Ident BETWEEN 1 AND 8;
INSERT IGNORE INTO bib_recht (Sectie_Id, Medw_Id, Recht) VALUES (3, 2, 1), (5, 2, 2), (7, 2, 1), (8, 3, 1);
INSERT IGNORE INTO bib_cat (Ident, Sectie_Id, Cat) VALUES
  (1, 5, 'Aanmeldformulieren'), (2, 6, 'Privacy'), (3, 7, 'Veiligheid'), (4, 7, 'Kwaliteit'), (5, 8, 'Dossiervoering');
