-- Demo data of the training records (scripts/demo; the tests load it too): the three catalogues,
-- registrations and diplomas of the demo employees (one diploma with a document, one without
-- documents needed), and expertise levels of employee 2 with a training wish.
INSERT IGNORE INTO registraties (Ident, Kind, Oms) VALUES
  (1, 1, 'SKJ-registratie jeugd- en gezinsprofessional'),
  (2, 0, 'BIG-registratie'),
  (3, 0, 'Kwaliteitsregister V&VN');

INSERT IGNORE INTO diplomas (Ident, Niveau, Oms) VALUES
  (1, 4, 'MBO Maatschappelijke Zorg'),
  (2, 5, 'HBO Social Work'),
  (3, 8, 'Master Orthopedagogiek'),
  (4, 0, 'BHV-certificaat'),
  (5, 7, 'Psychologie');

INSERT IGNORE INTO expertises (Ident, Oms) VALUES
  (1, 'Autisme'),
  (2, 'Licht verstandelijke beperking'),
  (3, 'Schuldhulpverlening'),
  (4, 'Verslavingszorg'),
  (5, 'Jeugd en gezin');

INSERT IGNORE INTO medw_reg (Ident, Medw_Id, Source_Id, RegNummer, BeginDate, EndDate) VALUES
  (1, 2, 1, 'SKJ110012345', '2022-01-01', CURDATE() + INTERVAL 2 MONTH),
  (2, 3, 3, 'VVN-884512', '2023-05-01', '2028-04-30');

INSERT IGNORE INTO medw_dipl (Ident, Medw_Id, Source_Id, Datum, Behaald, DocNvt) VALUES
  (1, 2, 2, '2024-04-15', '2019-07-01', 0),
  (2, 2, 4, '2024-04-15', '2024-03-01', 1),
  (3, 3, 3, '2025-01-10', '2021-06-30', 0);

-- The document of employee 2's HBO diploma (scripts/demo puts its file on the file server).
INSERT IGNORE INTO documenten (Ident, Client_Id, Datum, RevDatum, Medw_Id, MasterType, MasterId, Source, Detail, Cat,
                               DocName, Bestand, Signed, SignedBy, Sign, SignDate, Deleted, DelDate) VALUES
  (931, 2, '2024-04-15', '2025-04-15', 1, 17, 1, 1, 9, 145, 'Diploma HBO Social Work.pdf', 'Mw_2_Doc_17_1_931.pdf', 0,
   '', NULL, '2000-01-01', 0, '2000-01-01');

INSERT IGNORE INTO medw_exp (Ident, Medw_Id, Source_Id, Niveau, GeenVoorkeur, OplWens) VALUES
  (1, 2, 1, 2, 0, 'Verdieping "autisme en werk", bij voorkeur in het voorjaar.'),
  (2, 2, 3, 1, 0, ''),
  (3, 2, 4, 0, 1, '');
