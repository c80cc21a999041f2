-- Familienbuch, Menge2 (Paare): Ehen, die an den Orten der Ortsliste geschlossen wurden
SELECT a.PNM, a.PNF FROM "Ehen.db" a
WHERE a.Ort LIKE :Ort
ORDER BY a.EN
