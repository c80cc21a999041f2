SELECT e.EN, m.FName AS Mann, m.VName AS MannVorname, f.FName AS Frau, f.VName AS FrauVorname, e.Datum, e.Ort
FROM Ehen e
JOIN Ahnen m ON m.PN = e.PNM
JOIN Ahnen f ON f.PN = e.PNF
WHERE m.Punt <> 'ja' AND f.Punt <> 'ja'
ORDER BY e.EN
