-- Demo data of the central account database (scripts/demo; the tests load it too): a few
-- announcements of program versions. The account row and the file-server settings hold the
-- demo's generated secrets; scripts/demo writes those itself.
INSERT IGNORE INTO messages (Ident, Active, Major, Minor, Rel, datum, Titel, Oms, Link) VALUES
  (1, 1, 0, 9, 0, '2026-09-01 09:00:00', 'Versie 0.9.0: regio''s en toegangsgroepen',
   'Regio''s, toegangsgroepen en de controle op toegang tot cliënten van een regio.', ''),
  (2, 1, 0, 9, 5, '2026-10-15 09:00:00', 'Versie 0.9.5: meldingen en signalering',
   'Meldingen per rol instellen en dossiersignalering per meldingscategorie.', ''),
  (3, 1, 1, 0, 0, '2026-12-01 09:00:00', 'Versie 1.0.0: prikbord en bibliotheekrechten',
   'Het prikbord op de startpagina, de rechten per bibliotheek en de definitielijsten.', '');
