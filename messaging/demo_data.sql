-- Demo rows of the messaging subsystem (scripts/demo; the tests load them too). The outbox and
-- the inbox start empty: the demo's scripted run starts care on the demo client's allocation (the
-- start message the program's writer makes), sends it to the demo's VECOZO peer, fetches an
-- allocation from the peer, reads it in and sends the retour message the program writes, so every
-- message there is one the program's own readers and writers made. Rows of earlier demos that held
-- only a stub payload go.
DELETE FROM vecozo_out WHERE Ident IN (1, 2, 3) AND PayLoad LIKE '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>4__</BerichtCode></Header></Bericht>';
DELETE FROM vecozo_in WHERE Ident = 1 AND PayLoad LIKE '<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>4__</BerichtCode></Header></Bericht>';
