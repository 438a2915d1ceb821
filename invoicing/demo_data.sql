-- Demo data of the invoicing subsystem (scripts/demo; the tests load it too): the invoice
-- number settings where still empty, invoices entered by hand with their lines (one open and not
-- sent yet, so it may still be changed, one partly paid, one paid in full for the history) and two
-- freed numbers in the reuse pool.
-- Fixed keys and INSERT IGNORE: loading it again keeps what the demo user changed.

UPDATE syspar SET
  FactJaar   = COALESCE(FactJaar, 2),
  FactSep    = COALESCE(NULLIF(FactSep, ''), '-'),
  FactDigits = COALESCE(NULLIF(FactDigits, 0), 4),
  `BTW%`     = COALESCE(`BTW%`, 21),
  FactVoet   = COALESCE(NULLIF(FactVoet, ''), 'Betaling binnen 30 dagen na factuurdatum.')
WHERE Ident = 1;

INSERT IGNORE INTO factuur (Ident, Regio_Id, Opdr_Id, FactType, Client_Id, Product, FactNum, OrderNr, `BTW%`, FactDate,
  DateVan, DateTot, Omschrijving, MFact, MNote, Naam, Contact, Adres, Postcode, Woonplaats, Verstuurd, Betaald,
  BetBedrag, BetDate, Tegen_Rek) VALUES
  (971, 1, 902, 0, 0, 99, '26-0031', 'PO-2026-118', 21, '2026-12-01', '2026-11-01', '2026-11-30',
   'Training weerbaarheid november', 'Groepstraining weerbaarheid voor jongeren, vier bijeenkomsten.',
   'Betaling binnen 30 dagen na factuurdatum.', 'Gemeente Assen', 'Team Jeugd', 'Noordersingel 33', '9401 JW', 'Assen',
   0, 0, 0, '2000-01-01', ''),
  (972, 1, 901, 0, 0, 99, '26-0032', '', 21, '2026-11-16', '2026-10-01', '2026-10-31',
   'Voorlichting mantelzorg oktober', 'Twee voorlichtingsavonden mantelzorg.',
   'Betaling binnen 30 dagen na factuurdatum.', 'Gemeente Groningen', 'Team Wmo', 'Kreupelstraat 1', '9712 HW',
   'Groningen', 1, 0, 250.00, '2026-12-07', 'NL91ABNA0417164300'),
  (973, 1, 902, 0, 0, 99, '26-0027', '', 21, '2026-10-05', '2026-09-01', '2026-09-30',
   'Training weerbaarheid september', 'Groepstraining weerbaarheid voor jongeren.',
   'Betaling binnen 30 dagen na factuurdatum.', 'Gemeente Assen', 'Team Jeugd', 'Noordersingel 33', '9401 JW', 'Assen',
   1, 1, 605.00, '2026-10-28', 'NL02RABO0123456789');

-- Quantities and prices that do not divide evenly: 7:20 hours (7,3333) at 33,33, priced by its minutes
-- (244,42), and a travel line.
INSERT IGNORE INTO factreg (Ident, Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) VALUES
  (971, 971, 1, 4, 187.50, 'Bijeenkomst weerbaarheid (4 x)'),
  (972, 971, 2, 7.3333, 33.33, 'Voorbereiding en verslag (7:20 uur)'),
  (973, 971, 3, 1, 42.18, 'Reiskosten'),
  (974, 972, 1, 2, 312.50, 'Voorlichtingsavond mantelzorg'),
  (975, 973, 1, 4, 125.00, 'Bijeenkomst weerbaarheid');

-- A freed number enters the pool only while no invoice carries it (also with a debtor suffix
-- after "/" or as a credit's "C" number): on a demo run again, the
-- numbers the last run's invoices took stay theirs.
INSERT IGNORE INTO factnum_pool (FactNum)
  SELECT p.FactNum FROM (SELECT '26-0024' AS FactNum UNION ALL SELECT '26-0029') p
  WHERE NOT EXISTS (SELECT 1 FROM factuur f WHERE f.FactNum IN (p.FactNum, CONCAT('C', p.FactNum))
                    OR f.FactNum LIKE CONCAT(p.FactNum, '/%') OR f.FactNum LIKE CONCAT('C', p.FactNum, '/%'));

-- The company's chamber of commerce and VAT numbers and the commissioner's OIN, where still
-- empty, so the open invoice of Gemeente Assen is saved as a complete e-invoice.
UPDATE syspar SET
  KvKNummer  = COALESCE(NULLIF(KvKNummer, ''), '12345678'),
  VAT        = COALESCE(NULLIF(VAT, ''), 'NL123456789B01'),
  BdrBankRek = COALESCE(NULLIF(BdrBankRek, ''), 'NL91ABNA0417164300')
WHERE Ident = 1;
UPDATE opdrachtgevers SET OIN = '00000001001234567000', VAT = 'NL001122334B01' WHERE Ident = 902 AND OIN = '';
UPDATE opdrachtgevers SET OIN = '00000001001299887000', VAT = 'NL009988776B01' WHERE Ident = 901 AND OIN = '';
UPDATE factuur SET OrderNr = 'PO-2026-097' WHERE Ident = 972 AND OrderNr = '';

-- The price list, the commissioners' invoice addresses and the bookkeeping mail where still
-- empty, so invoices are mailed and exported from the invoice list.
INSERT IGNORE INTO factprijslijst (Ident, VlgNr, Omschrijving, ArtNr, Prijs) VALUES
  (901, 1, 'Intakegesprek', 'INT-01', 95.00),
  (902, 2, 'Bijeenkomst weerbaarheid', 'TRW-04', 187.50),
  (903, 3, 'Voorlichtingsavond mantelzorg', 'VLM-02', 312.50),
  (904, 7, 'Reiskosten per kilometer', 'KM-01', 0.23);
UPDATE opdrachtgevers SET eMailFact = 'facturen@assen.example' WHERE Ident = 902 AND COALESCE(eMailFact, '') = '';
UPDATE opdrachtgevers SET eMailFact = 'facturen@groningen.example' WHERE Ident = 901 AND COALESCE(eMailFact, '') = '';
UPDATE syspar SET
  BoekhoudEMail = COALESCE(NULLIF(BoekhoudEMail, ''), 'boekhouding@orvat.example'),
  BoekhoudUBL   = COALESCE(NULLIF(BoekhoudUBL, 0), 1)
WHERE Ident = 1;
-- Hours of last month not invoiced yet, for the invoice runs of the service lists (their period
-- is the previous month): Daan Jansen's job coaching under his two trajectories of one
-- commissioner (one invoice), Lotte Bakker's group support as a sub-contractor, by day parts
-- (7:20 and 3 hours).
INSERT IGNORE INTO logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Onderwerp, Beschrijving) VALUES
  (4181, 31, 1, 2, 971, DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-03'), '09:00', 7.333333, 'Werkplekbezoek',
   'Werkplekbezoek bij de bakkerij.'),
  (4182, 31, 1, 2, 972, LAST_DAY(CURDATE() - INTERVAL 1 MONTH), '13:00', 2, 'Evaluatiegesprek',
   'Evaluatie met de leidinggevende.'),
  (4183, 21, 1, 1, 922, DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-10'), '10:00', 7.333333, 'Groepsbegeleiding',
   'Groepsochtend.'),
  (4184, 21, 1, 1, 922, DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-24'), '10:00', 3, 'Groepsbegeleiding',
   'Groepsochtend.');
-- The ISO week-year and week of each registration, as the program stores them.
UPDATE logboek SET Jaar = YEARWEEK(Datum, 3) DIV 100, Week = YEARWEEK(Datum, 3) MOD 100
  WHERE Ident IN (4181, 4182, 4183, 4184) AND Jaar = 0;
-- Two more freed numbers, which the contract run and a credit invoice of the demo take, and the
-- debtor number of Lotte Bakker's indications.
INSERT IGNORE INTO factnum_pool (FactNum)
  SELECT p.FactNum FROM (SELECT '26-0026' AS FactNum UNION ALL SELECT '26-0028') p
  WHERE NOT EXISTS (SELECT 1 FROM factuur f WHERE f.FactNum IN (p.FactNum, CONCAT('C', p.FactNum))
                    OR f.FactNum LIKE CONCAT(p.FactNum, '/%') OR f.FactNum LIKE CONCAT('C', p.FactNum, '/%'));
-- A demo made before this rule may hold a pooled number an invoice already carries.
DELETE FROM factnum_pool WHERE EXISTS (SELECT 1 FROM factuur f WHERE f.FactNum IN
  (factnum_pool.FactNum, CONCAT('C', factnum_pool.FactNum)) OR f.FactNum LIKE CONCAT(factnum_pool.FactNum, '/%')
  OR f.FactNum LIKE CONCAT('C', factnum_pool.FactNum, '/%'));
UPDATE indhistory SET DebNr = 4120 WHERE Ident IN (921, 922) AND DebNr = 0;
