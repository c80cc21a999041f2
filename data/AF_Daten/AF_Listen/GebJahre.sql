SELECT a.PN, a.FName, a.VName, a.GebDat, a.GebOrt
FROM Ahnen a
WHERE CAST(SUBSTRING(a.GebDat FROM 1 FOR 4) AS INTEGER) BETWEEN :VonJahr AND :BisJahr
  AND a.Punt <> 'ja'
ORDER BY a.GebDat, a.FName, a.VName
