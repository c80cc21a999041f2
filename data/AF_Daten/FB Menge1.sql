-- Familienbuch, Menge1: Personen, die an den Orten der Ortsliste geboren, getauft, gestorben oder begraben sind
SELECT a.PN, a.GebOrt AS Ort FROM "Ahnen.db" a
WHERE a.GebOrt LIKE :Ort OR a.TaufOrt LIKE :Ort OR a.SterOrt LIKE :Ort OR a.BestOrt LIKE :Ort
ORDER BY a.PN
