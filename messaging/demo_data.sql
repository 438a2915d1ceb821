-- Demo rows of the messaging subsystem (scripts/demo; the tests load them too): a few outbox
-- messages in their states and one allocation waiting in the inbox.
INSERT IGNORE INTO vecozo_out (Ident, Aangemaakt, Datum, PayLoad, BerichtType, Naam, Client_Id, Ind_Id, Opdr_Id,
                               Status, Conv_Id, Traceer_Id, Log, RetourBericht, RetourDatum, Deleted) VALUES
  (1, '2025-10-06 10:12:00', '2000-01-01 00:00:00',
   '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>416</BerichtCode></Header></Bericht>',
   'WMO305', 'Start ondersteuning Marieke Visser', 1, 0, 901, 0, '', '', '', '', '2000-01-01 00:00:00', 0),
  (2, '2025-10-01 14:30:00', '2025-10-01 15:02:11',
   '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>418</BerichtCode></Header></Bericht>',
   'WMO307', 'Stop ondersteuning Marieke Visser', 1, 0, 901, 1, '3f0c2a9e-5d1b-4c7a-9e2f-7b8a6c5d4e31',
   '3f0c2a9e-5d1b-4c7a-9e2f-7b8a6c5d4e31',
   'Datum: 01-10-2025 15:02:11\rConversatie id.: 3f0c2a9e-5d1b-4c7a-9e2f-7b8a6c5d4e31\rTraceer id.: 3f0c2a9e-5d1b-4c7a-9e2f-7b8a6c5d4e31\rBericht: WMO307\rBericht Status: Ingediend\r\r',
   '', '2000-01-01 00:00:00', 0),
  (3, '2025-09-22 09:05:00', '2025-09-22 09:20:40',
   '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>486</BerichtCode></Header></Bericht>',
   'JW315', 'Verzoek om toewijzing Tom van den Berg', 2, 0, 902, 3, '8d2e4f60-1a3b-4c5d-8e9f-0a1b2c3d4e5f',
   '8d2e4f60-1a3b-4c5d-8e9f-0a1b2c3d4e5f',
   'Datum: 22-09-2025 11:47:03\rBericht afgekeurd door de gemeente.\r\rDatum: 22-09-2025 09:20:40\rConversatie id.: 8d2e4f60-1a3b-4c5d-8e9f-0a1b2c3d4e5f\rTraceer id.: 8d2e4f60-1a3b-4c5d-8e9f-0a1b2c3d4e5f\rBericht: JW315\rBericht Status: Ingediend\r\r',
   '<MeldingCollection><Melding><Code>AF001</Code><Omschrijving>Afgekeurd</Omschrijving><Toelichting>Ongeldige gemeentecode</Toelichting></Melding></MeldingCollection>',
   '2025-09-22 11:47:03', 0);

INSERT IGNORE INTO vecozo_in (Ident, Datum, BerichtType, Conv_Id, Traceer_Id, AntwOp_Id, Naam, Opdr_Id, PayLoad,
                              Status, Log, Client_Id, RetourBericht, RetourDatum, Deleted) VALUES
  (1, '2025-10-03 08:41:27', 'WMO301', 'c1d2e3f4-0000-4000-8000-000000000301', 'c1d2e3f4-0000-4000-8000-000000000302',
   '', 'Toewijzing Samira El Amrani', 901,
   '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>414</BerichtCode></Header></Bericht>',
   0, '', 0, '', '2000-01-01 00:00:00', 0);
