-- Häuserbuch, Menge1: Personen mit einer Lebensphase an den Orten der Ortsliste (Zusatz = Hausadresse)
SELECT a.PN, a.Ort, a.Zusatz FROM "LebPhasen.db" a
WHERE a.Ort LIKE :Ort
ORDER BY a.Ort, a.Zusatz, a.PN
