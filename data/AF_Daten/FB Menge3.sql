-- Häuserchronik, Menge3: Wohnzeiten mit Hausadresse an den Orten der Ortsliste
SELECT a.PN, a.Ort, a.Zusatz, a.V, a.B, a.vonDatum AS vonDat, a.bisDatum AS bisDat, a.Art FROM "LebPhasen.db" a
WHERE a.Ort LIKE :Ort AND a.Zusatz <> ''
ORDER BY a.Ort, a.Zusatz, a.vonDatum
