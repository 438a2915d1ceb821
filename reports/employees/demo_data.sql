-- The demo login's caseload: load percentages on the service rows it is responsible for (Anna de
-- Vries shares the OZL care of Marieke Visser, with a remark on the deviating deployment), its
-- contract hours of 36:45 a week and the remark on them. Its internal work is in hours/.
UPDATE zin SET Load1 = 60, Verantw2_Id = 2, Load2 = 40, AfwInzetOpm = 'Extra begeleiding rond de verhuizing'
  WHERE Ident = 1 AND Verantw1_Id = 1 AND Load1 = 0;
UPDATE omd SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE pgb SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE job SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE alg SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE uwv SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE uwvjob SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE ppt SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
UPDATE traject_deeln SET Load1 = 100 WHERE Verantw1_Id = 1 AND Load1 = 0;
INSERT IGNORE INTO medw_contract (Ident, Medw_Id, Datum, ContractUren, ZiektePerc, Opmerking) VALUES
  (941, 1, '2019-03-01', 2205, 0, 'Start dienstverband');
UPDATE medewerkers SET BeginDatumContract = '2019-03-01', OnbepaaldContract = 1,
  ContractUrenOpm = 'Vier dagen – maandag t/m donderdag'
  WHERE Ident = 1 AND BeginDatumContract IS NULL;
