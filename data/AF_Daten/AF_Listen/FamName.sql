SELECT a.PN, a.FName, a.VName, a.GebDat, a.GebOrt, a.SterDat
FROM Ahnen a
WHERE LOWER(a.FName) LIKE LOWER(:Familienname)
  AND a.Punt <> 'ja'
ORDER BY a.FName, a.VName, a.GebDat
