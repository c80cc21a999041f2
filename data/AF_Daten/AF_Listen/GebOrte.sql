SELECT a.GebOrt, COUNT(*) AS Anzahl
FROM Ahnen a
WHERE a.GebOrt IS NOT NULL AND a.Punt <> 'ja'
GROUP BY a.GebOrt
ORDER BY a.GebOrt
