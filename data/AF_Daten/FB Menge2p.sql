-- Familienbuch, Menge2 (Personen): an den Orten der Ortsliste Gestorbene und Begrabene, Herkunft
SELECT a.PN FROM "Ahnen.db" a
WHERE a.SterOrt LIKE :Ort OR a.BestOrt LIKE :Ort OR a.Herkunft LIKE :Ort
ORDER BY a.PN
